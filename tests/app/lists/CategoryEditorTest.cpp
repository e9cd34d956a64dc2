// Covers: app/lists/ListEditor, app/lists/ListEntryRecord, app/lists/Category
// The list editors' common design on the category editor: the name rules
// (every refusal with its boxes, nothing written), adding (the System pair,
// the row, the journal, the name cache; a failed row leaves the count as it
// was), changing and renaming (the items' stored names, the per-book copy,
// a case-only rename refused, the rename question refused puts the old name
// back), deleting (the refusals in their order, the snapshots, the
// counters, the neighbour shown, the last entry closing the editor), the
// navigation messages at both ends and the keys. Every case that writes
// ends with the verifier's Run All on the closed file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FindDialog.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/lists/Category.h"
#include "app/lists/FindType.h"
#include "app/lists/ListEditors.h"
#include "app/lists/ListJournal.h"
#include "app/lists/Listing.h"
#include "app/main/BooksetSettings.h"
#include "app/main/NameCaches.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;
using verifier::test::Entry;

using Fill = std::function<void(TfrmCategory&)>;

// Each test drives the real editor form: Run opens it modally, the script answers the boxes it
// raises, and the test then reads the tables, the name cache and the journal to see what was
// written. Counters are read before Run and compared after it, so the checks don't depend on how
// many rows the base fixture supplies.
class CategoryEditorTest : public RollUpTest {
 protected:
  Rows StartRows() override {
    // Tools has number 1 and Lamps number 2, so the next number must be 3. An add uses this number
    // as part of the new row's key, and a number already given would make the write fail.
    Rows rows = RollUpRows();
    // Lamps (2) is the last category given.
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextCategory, 3}});
    return rows;
  }
  // The base set-up comes first and the cache reload last. With the confirmations off, an add or
  // change raises no question a test hasn't scripted, and the high maximum keeps the entry limit
  // out of the way. Tests that alter these settings don't restore them; the next test's SetUp
  // does.
  void SetUp() override {
    RollUpTest::SetUp();
    Settings.MaxListEntries = 32000;
    Settings.ConfirmAdditions = Settings.ConfirmChanges = Settings.ConfirmNameChanges = false;
    Settings.EnterMovesFocus = false;
    ReloadNameCaches();
  }

  // Shows the editor in the mode on the name; `fill` acts for the user
  // while it is shown and closes it (Cancel when it is still open).
  // Answers the editor's journal.
  std::vector<std::string> Run(TListEditorMode mode, const std::string& name, const Fill& fill,
                               ModalScript& script) {
    // Opened before the editor so that lines written during the session are caught, and read at
    // the end while the scope still exists.
    TJournalScope journal;
    // The handler must be registered before RunListEditor is called, because the form is shown
    // inside that call. The same script is shared with `fill`, which adds the boxes it expects
    // while the form is up.
    script.Form<TfrmCategory>([&](TfrmCategory& f) {
      fill(f);
      // A `fill` that clicked OK has already set a modal result; Close is only for a form still
      // open without one, such as after Add, Change or Delete.
      if (f.Visible() && f.ModalResult() == ui::mrNone) f.Close();
      return ui::mrNone;
    });
    // The editor hands back the name of the entry it ended on, which may differ from the name
    // passed in after a step, a rename or a find.
    shown_ = RunListEditor(TListType::Category, mode, name);
    return journal.Lines();
  }

  int32_t System(const char* field) { return IntAt(dm().System, {0}, field); }
  // Expects the name in upper case, as the ByName key holds it: the row stored as "Garden" is
  // found by "GARDEN". The lookup moves the Lists20 cursor, so a field read afterwards depends on
  // it.
  bool HasCategory(const std::string& upper) {
    TDataMod::OpenOnFirstUse(*dm().Lists20, "ByName");
    return dm().Lists20->LocateKey({0, 0, "C", 0, upper});
  }
  // Takes the name as displayed, not the upper-case form that HasCategory needs.
  bool Cached(const std::string& name) {
    return NameCache(TNameCacheKind::Category)->Lines().IndexOf(name) >= 0;
  }

  // Overwritten by each Run, so after several runs it holds the result of the last one.
  std::string shown_;
};

TEST_F(CategoryEditorTest, NamesThatBreakARuleAreRefusedWithTheirBoxesAndNothingIsWritten) {
  // The boxes are listed in the order they must appear; `line` is the message left on the form
  // afterwards, with its leading space.
  struct Case {
    const char* typed;
    std::vector<std::string> boxes;
    const char* line;
  };
  // "a$" breaks two rules, and the message of the later length check is the one that stays. "ok!x"
  // is four characters long, so it meets only the character rule. "  lamps " shows that blanks are
  // trimmed and letter case is ignored before the name is compared with Lamps.
  const Case cases[] = {
      {"#ab", {"First character is invalid."}, " First character must be an alpha letter."},
      {"zzz",
       {"A category name cannot consist of only lowercase 'z's."},
       " Please enter a valid name for the new category."},
      {"ab",
       {"Category name entered is invalid. At least 3 characters are required."},
       " CATEGORY name is invalid - min. length required is 3 characters."},
      // Two boxes: the bad character, then the length.
      {"a$",
       {"Special characters not valid for name",
        "Category name entered is invalid. At least 3 characters are required."},
       " CATEGORY name is invalid - min. length required is 3 characters."},
      {"ok!x",
       {"Special characters not valid for name"},
       " Special characters invalid for category name."},
      {"  lamps ", {"Category already exists."}, " Category already exists..."},
  };
  const int32_t count = System("SC0920"), next = System("SC0840");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ModalScript script;
    std::string line;
    const auto journal = Run(
        TListEditorMode::Add, "",
        [&](TfrmCategory& f) {
          f.edtCategory->SetText(c.typed);
          // The boxes are queued before the click, since the click returns only after they have
          // been answered.
          for (const std::string& box : c.boxes)
            apptest::ExpectMsgBox(script, box, "", msganswer::Ok);
          Click(f.cmdAdd);
          line = f.txtMessage->Text();
        },
        script);
    EXPECT_EQ(line, c.line);
    EXPECT_TRUE(journal.empty());
  }
  // Checked once after all the cases: a single refused name that took a number or raised the count
  // would show here.
  EXPECT_EQ(System("SC0920"), count);
  EXPECT_EQ(System("SC0840"), next);
  ExpectVerified("nothing added");
}

TEST_F(CategoryEditorTest, NamesWithinTheRulesAreAddedTrimmedWithTheirNumbers) {
  windows_.OpenLetters = "C";
  // These sit just inside the rules: one character other than z is enough, a hyphen and a blank
  // may stand within the name, and a digit or a hyphen may come first. "  Garden  " must lose its
  // outer blanks.
  const char* names[] = {"zz1", "a-b c", "1st", "-ab", "  Garden  "};
  const int32_t count = System("SC0920"), next = System("SC0840");
  std::vector<std::string> journal;
  {
    ModalScript script;
    journal = Run(
        TListEditorMode::Add, "",
        [&](TfrmCategory& f) {
          // All five go through one open form, because Add leaves the editor ready for another
          // entry.
          for (const char* name : names) {
            SCOPED_TRACE(name);
            f.edtCategory->SetText(name);
            f.edtDescription->SetText(" some ");
            Click(f.cmdAdd);
            // Emptied for the next entry.
            EXPECT_EQ(f.edtCategory->Text(), "");
            EXPECT_EQ(f.txtMessage->Text(), " " + std::string(Trim(name)) + " added successfully.");
          }
          // The same name again.
          f.edtCategory->SetText("GARDEN");
          // GARDEN equals the stored upper-case name of Garden, so this sixth attempt is refused
          // and both counters rise by five, not six.
          apptest::ExpectMsgBox(script, "Category already exists.", "", msganswer::Ok);
          Click(f.cmdAdd);
        },
        script);
  }
  EXPECT_EQ(System("SC0920"), count + 5);
  EXPECT_EQ(System("SC0840"), next + 5);
  // The browser learns of them by its refresh pass, not the journal.
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(windows_.RefreshLetters, "C");
  EXPECT_EQ(windows_.ListRefreshes, 5);
  EXPECT_EQ(windows_.LastRefresh.Action, TListRefreshAction::Added);
  EXPECT_EQ(windows_.LastRefresh.Name, "Garden");
  // With 3 as the first free number, the five names get 3 to 7, so Garden, the last, has next + 4
  // = 7. IntAt also puts Lists on that row, and the field reads below rely on it staying there.
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "C", 0, next + 4}, "SR0030"), next + 4);
  EXPECT_EQ(dm().Lists->FieldByName("SR0050")->AsString(), "Garden");
  EXPECT_EQ(dm().Lists->FieldByName("SR0040")->AsString(), "GARDEN");
  EXPECT_EQ(dm().Lists->FieldByName("SR0060")->AsString(), "some");
  EXPECT_EQ(dm().Lists->FieldByName("SR0120")->AsString(), "Tallyo");
  EXPECT_TRUE(Cached("Garden"));
  ExpectVerified("five added");
}

TEST_F(CategoryEditorTest, TheLastCategoryUnderTheMaximumIsAddedAndTheNextRefused) {
  const int32_t count = System("SC0920");
  // Leaves room for exactly one more. With a count of 2 the maximum is 3: Books brings the total
  // to 3, and Games is then refused.
  Settings.MaxListEntries = count + 1;
  ModalScript script;
  std::vector<std::string> lines;
  Run(
      TListEditorMode::Add, "",
      [&](TfrmCategory& f) {
        f.edtCategory->SetText("Books");
        Click(f.cmdAdd);
        lines.push_back(f.txtMessage->Text());
        f.edtCategory->SetText("Games");
        // The total in the box already includes Books, so the limit is tested against the count as
        // raised in this same session, not as it was when the form opened.
        apptest::ExpectMsgBox(
            script, "Maximum limit has been reached. No more categories can be added.",
            "Total categories existing = " + std::to_string(count + 1), msganswer::Ok);
        Click(f.cmdAdd);
        lines.push_back(f.txtMessage->Text());
      },
      script);
  EXPECT_EQ(lines, (std::vector<std::string>{" Books added successfully.",
                                             " Add failed - number of category at maximum."}));
  EXPECT_EQ(System("SC0920"), count + 1);
  EXPECT_TRUE(HasCategory("BOOKS"));
  EXPECT_FALSE(HasCategory("GAMES"));
  ExpectVerified("up to the maximum");
}

TEST_F(CategoryEditorTest, OkInAddModeAddsAndCloses) {
  ModalScript script;
  const auto journal = Run(
      TListEditorMode::Add, "",
      [&](TfrmCategory& f) {
        f.edtCategory->SetText("Books");
        // In Add mode OK does the work of the Add button and also ends the form, so Run has
        // nothing left to close.
        Click(f.cmdOkay);
        EXPECT_NE(f.ModalResult(), ui::mrNone);
      },
      script);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(HasCategory("BOOKS"));
  ExpectVerified("added by OK");
}

TEST_F(CategoryEditorTest, ARowThatCannotBeWrittenLeavesTheSystemPairAsItWas) {
  // The next number is one already given: the row's key is taken.
  zdb::TZDBTable& system = At(dm().System, {0});
  // Number 2 belongs to Lamps, so the new row would have the key of an existing one. This is
  // posted before the editor opens, so the add meets the clash.
  system.Edit();
  system.FieldByName("SC0840")->SetAsInteger(2);
  system.Post();
  const int32_t count = System("SC0920");
  ModalScript script;
  std::string line;
  Run(
      TListEditorMode::Add, "",
      [&](TfrmCategory& f) {
        f.edtCategory->SetText("Books");
        script.Message("Add of new category failed!", ui::mrOk);
        Click(f.cmdAdd);
        line = f.txtMessage->Text();
      },
      script);
  EXPECT_EQ(line, " Add of Books failed.");
  EXPECT_EQ(System("SC0920"), count);
  // The number stays at 2 rather than moving on to 3: a failed row must not use up a number or be
  // counted.
  EXPECT_EQ(System("SC0840"), 2);
  EXPECT_FALSE(HasCategory("BOOKS"));
}

TEST_F(CategoryEditorTest, ARenameReachesTheItemsTheCopiesTheCacheAndTheJournal) {
  ModalScript script;
  const auto journal = Run(
      TListEditorMode::Edit, "Tools",
      [&](TfrmCategory& f) {
        EXPECT_EQ(f.Caption(), " Edit Category");
        // The two items are the lamp and the toaster, the same ones whose stored names are checked
        // after the rename.
        EXPECT_EQ(f.DBItems->Text(), "2");
        f.edtCategory->SetText("Hand Tools");
        Click(f.cmdOkay);
      },
      script);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(shown_, "Hand Tools");
  // Each item stores the category's name as well as being linked to it, so a rename has to rewrite
  // every linked item or they would go on showing "Tools".
  for (const char* item : {"LAMP", "TOASTER"}) {
    TDataMod::OpenOnFirstUse(*dm().Items, "ByItemAll");
    // An assertion, not an expectation: if the item were missing, the field read below would come
    // from some other row.
    ASSERT_TRUE(dm().Items->LocateKey({0, item})) << item;
    EXPECT_EQ(dm().Items->FieldByName("IT0074")->AsString(), "Hand Tools") << item;
  }
  // The book's copy.
  zdb::TZDBTable& copy = At(dm().Lists20, {0, 25, "C", 0, 1});
  // The key ends in category number 1 and has 25 where the general row has 0. The number doesn't
  // change with the name, so the copy is still found after the rename.
  EXPECT_EQ(copy.FieldByName("SR0050")->AsString(), "Hand Tools");
  EXPECT_TRUE(Cached("Hand Tools"));
  EXPECT_FALSE(Cached("Tools"));
  ExpectVerified("renamed");
}

TEST_F(CategoryEditorTest, RenamesThatMustNotHappenLeaveEverythingAsItWas) {
  {
    // Letter case only: the name is taken by the entry itself.
    ModalScript script;
    const auto journal = Run(
        TListEditorMode::Edit, "Tools",
        [&](TfrmCategory& f) {
          f.edtCategory->SetText("TOOLS");
          apptest::ExpectMsgBox(script, "Category already exists.", "", msganswer::Ok);
          // Change, unlike OK, leaves the form open after the refusal, and Run closes it.
          Click(f.cmdChange);
        },
        script);
    EXPECT_TRUE(journal.empty());
  }
  {
    // The rename question refused puts the old name back.
    Settings.ConfirmNameChanges = true;
    ModalScript script;
    std::string name, line;
    Run(
        TListEditorMode::Edit, "Tools",
        [&](TfrmCategory& f) {
          f.edtCategory->SetText("Gear");
          script.Message("Are you sure you want to change the category name?", ui::mrNo);
          Click(f.cmdChange);
          name = f.edtCategory->Text();
          line = f.txtMessage->Text();
        },
        script);
    EXPECT_EQ(name, "Tools");
    EXPECT_EQ(line, " TOOLS was not changed.");
  }
  EXPECT_FALSE(HasCategory("GEAR"));
  // There is no seek here: this reads the row Lists20 stands on after the lookup of GEAR found
  // nothing. Another lookup placed between the two could change what is read.
  EXPECT_EQ(dm().Lists20->FieldByName("SR0050")->AsString(), "Tools");
  ExpectVerified("nothing renamed");
}

TEST_F(CategoryEditorTest, TheUnassignedCategoryIsShownLocked) {
  ModalScript script;
  Run(
      TListEditorMode::Edit, "*unassigned",
      [&](TfrmCategory& f) {
        // The form was opened in Edit mode, so the lock comes from the entry itself and not from
        // the mode.
        EXPECT_TRUE(f.edtCategory->ReadOnly());
        EXPECT_FALSE(f.cmdChange->Enabled());
        EXPECT_FALSE(f.cmdDelete->Enabled());
        EXPECT_EQ(f.txtMessage->Text(), " This category cannot be changed.");
        Click(f.cmdOkay);
        EXPECT_NE(f.ModalResult(), ui::mrNone);
      },
      script);
}

TEST_F(CategoryEditorTest, StepsStopAtBothEndsWithTheirMessages) {
  // In name order: *unassigned, Lamps, Tools.
  ModalScript script;
  std::vector<std::string> seen;
  Run(
      TListEditorMode::View, "Lamps",
      [&](TfrmCategory& f) {
        EXPECT_FALSE(f.cmdChange->Enabled());
        // From Lamps, Next reaches Tools with no message; a second Next stays on Tools and says
        // so. Ctrl+Home then goes to *unassigned, which shows its own locked message, and
        // Ctrl+PageUp finds nothing before it.
        Click(f.cmdNext);
        seen.push_back(f.edtCategory->Text() + "|" + f.txtMessage->Text());
        Click(f.cmdNext);
        seen.push_back(f.edtCategory->Text() + "|" + f.txtMessage->Text());
        ui::testing::Keys(&f).Press(ui::VK_HOME, ui::TShiftState{ui::ssCtrl});
        seen.push_back(f.edtCategory->Text() + "|" + f.txtMessage->Text());
        ui::testing::Keys(&f).Press(ui::VK_PRIOR, ui::TShiftState{ui::ssCtrl});
        seen.push_back(f.edtCategory->Text() + "|" + f.txtMessage->Text());
        const int beeps = ui::testing::Beeps();
        // Function key codes are consecutive, so this is F5. In View mode it must only beep and
        // leave Change disabled.
        ui::testing::Keys(&f).Press(ui::VK_F2 + 3);
        EXPECT_EQ(ui::testing::Beeps(), beeps + 1);
        EXPECT_FALSE(f.cmdChange->Enabled());
      },
      script);
  EXPECT_EQ(seen, (std::vector<std::string>{"Tools|", "Tools| Last category is displayed",
                                            "*unassigned| This category cannot be changed.",
                                            "*unassigned|First category already displayed."}));
  EXPECT_EQ(shown_, "*unassigned");
}

TEST_F(CategoryEditorTest, FindShowsEachEntryTheSearchHandsBack) {
  InstallListEditors();
  ModalScript script;
  std::vector<std::string> seen;
  Run(
      TListEditorMode::Edit, "Lamps",
      [&](TfrmCategory& f) {
        // This handler runs inside the click on Find, with the editor still open beneath the
        // search. A found entry therefore appears in the editor at once, before the search closes.
        script.Form<TfrmFindType>([&](TfrmFindType& finder) {
          EXPECT_EQ(finder.Request.Letter, TListType::Category);
          finder.ShowFoundEntry("TOOLS");
          seen.push_back(f.edtCategory->Text() + "|" + f.txtMessage->Text());
          // No such category exists, so the editor must stay on Tools instead of going blank.
          finder.ShowFoundEntry("NOTHING");
          seen.push_back(f.edtCategory->Text());
          return ui::mrCancel;
        });
        Click(f.cmdFind);
        // Unsaved input: the data-loss question first; No keeps the entry.
        f.edtDescription->SetText("typed");
        // Only the question is scripted, not the search form: refusing it must stop Find before
        // the search opens.
        script.Form<TfrmConfirm>(ui::mrCancel);
        Click(f.cmdFind);
        EXPECT_EQ(f.edtDescription->Text(), "typed");
        // Blank again, so that closing the form finds no unsaved input to ask about.
        f.edtDescription->SetText("");
      },
      script);
  EXPECT_EQ(seen, (std::vector<std::string>{"Tools| Found  TOOLS", "Tools"}));
  EXPECT_EQ(shown_, "Tools");
}

TEST_F(CategoryEditorTest, DeletionsAreRefusedInTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(TfrmCategory&, ModalScript&)> act;
  };
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Tools",
      [&](TfrmCategory& f) {
        // A change not saved.
        f.edtDescription->SetText("changed");
        // One session meets the refusals one after another, each step removing the reason for the
        // previous one so that the next check is reached.
        ExpectWarningBox(script, "Changes have been made.", "Delete not allowed.");
        Click(f.cmdDelete);
        EXPECT_EQ(f.txtMessage->Text(), " Changes have been made - deletion not allowed.");
        f.edtDescription->SetText("");
        // Totals not zero.
        ExpectWarningBox(script, "Category is in use.", "Delete not allowed.");
        Click(f.cmdDelete);
        // Every total zero, the lamp and the toaster still linked to it.
        zdb::TZDBTable& tools = At(dm().Lists, {0, 0, "C", 0, 1});
        // The row is changed in the table while the form is open. The delete has to look at the
        // current totals, or it would stop at the previous refusal and never reach the linked
        // items.
        tools.Edit();
        for (const char* total : {"SR0140", "SR0150", "SR0265", "SR0270", "SR0240", "SR0250",
                                  "SR1110", "SR1120", "SR1130", "SR3000", "SR3010"})
          tools.FieldByName(total)->SetAsInteger(0);
        tools.Post();
        ExpectWarning(script, "Category is in use - delete not allowed.");
        Click(f.cmdDelete);
        EXPECT_EQ(f.txtMessage->Text(), " Category is in use - delete not allowed.");
        // Cancel on the notice.
        f.edtCategory->SetText("Tools");
      },
      script);
  EXPECT_TRUE(HasCategory("TOOLS"));
}

TEST_F(CategoryEditorTest, ADeletionTakesTheRowSnapshotsAndCountsAndShowsANeighbour) {
  const int32_t count = System("SC0920"), deleted = System("SC1730");
  ModalScript script;
  std::string after;
  const auto journal = Run(
      TListEditorMode::Edit, "Lamps",
      [&](TfrmCategory& f) {
        // Deletion goes ahead only because this notice is answered with OK.
        script.Form<TfrmNotifyLong>([](TfrmNotifyLong& n) {
          EXPECT_EQ(n.Caption(), "DELETE CATEGORY: Lamps");
          EXPECT_EQ(n.lblNotify->Caption(), "You are about to permanently delete a category.");
          return ui::mrOk;
        });
        Click(f.cmdDelete);
        // The form stays open after the deletion. Lamps stood between *unassigned and Tools, and
        // the entry after it is shown, not the one before.
        after = f.edtCategory->Text();
        EXPECT_EQ(f.txtMessage->Text(), " Deletion of Lamps was successful.");
      },
      script);
  EXPECT_EQ(after, "Tools");
  // A deletion is journalled with exactly one line, whereas the adds and renames tested above
  // expect an empty journal.
  EXPECT_EQ(journal, std::vector<std::string>{JournalDeleteLine("Lamps")});
  EXPECT_FALSE(HasCategory("LAMPS"));
  EXPECT_EQ(System("SC0920"), count - 1);
  // The count of existing categories falls by one while this separate counter rises by one.
  EXPECT_EQ(System("SC1730"), deleted + 1);
  EXPECT_FALSE(Cached("Lamps"));
  ExpectVerified("deleted");
}

}  // namespace
}  // namespace app::test
