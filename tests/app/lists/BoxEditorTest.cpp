// Covers: app/lists/Box, app/lists/SizedEditor, app/lists/ListEditor
// The box editor on the barn's inventory (BoxFixture.h): the name rules as
// one table (a name an item bears refused, any character after the first
// allowed); the location lists (a place's rooms in name order, zones only
// with a room, None); a box added counts in its place and room with their
// snapshots and leaves its zone alone, and the next one starts where it
// went; the limit is MaxBoxes; a change of location relocates the box with
// its items, a rename closes its item list; a change is refused while the
// item editor shows an item of the box; the deletion refusals (full,
// linked) and a deletion that takes the box out of its place and room.
// Every case that writes ends with the verifier's Run All on the closed
// file.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/Lookups.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/lists/Box.h"
#include "app/lists/ListEditors.h"
#include "app/lists/ListJournal.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemSearchContext.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/lists/BoxFixture.h"
#include "tests/common/Screenshots.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;

using Fill = std::function<void(TfrmBox&)>;

class BoxEditorTest : public SizedEditorTest {
 protected:
  std::vector<std::string> Run(TListEditorMode mode, const std::string& name, const Fill& fill,
                               ModalScript& script) {
    TJournalScope journal;
    script.Form<TfrmBox>([&](TfrmBox& f) {
      fill(f);
      if (f.Visible() && f.ModalResult() == ui::mrNone) f.Close();
      return ui::mrNone;
    });
    shown_ = RunListEditor(TListType::Box, mode, name);
    script.Verify();
    return journal.Lines();
  }
  static void Choose(ui::TComboBox* list, const std::string& text) {
    const int index = list->Items()->IndexOf(text);
    ASSERT_GE(index, 0) << text;
    ui::testing::Choose(list, index);
  }
  static std::string Lines(ui::TComboBox* list) {
    std::string lines;
    for (int i = 1; i < list->Items()->Count(); ++i)
      lines += (i > 1 ? "|" : "") + list->Items()->Strings(i);
    return lines;
  }
  std::string shown_;
};

TEST_F(BoxEditorTest, ThePicturesOfTheBoxEditor) {
  ModalScript script;
  Run(
      TListEditorMode::Add, "",
      [](TfrmBox& f) {
        EXPECT_EQ(f.Caption(), " New Box");
        f.txtBox->SetText("Tote 1");
        f.txtDescription->SetText("Winter blankets");
        Choose(f.cbxPlace, "Barn");
        Choose(f.cbxRoom, "Hayloft");
        f.edtFeet[2]->SetText("");
        f.edtFeet[2]->SetFocus();
        ui::testing::Keys(&f).Type("150");
        EXPECT_EQ(f.edtFeet[2]->Text(), "15");
        tallyo::test::Screenshot(&f, "box-editor-add");
      },
      script);
  Run(
      TListEditorMode::Edit, "Crate",
      [](TfrmBox& f) {
        EXPECT_EQ(f.Caption(), " Edit Box");
        EXPECT_EQ(f.cbxPlace->Text(), "Barn");
        EXPECT_EQ(f.cbxRoom->Text(), "Stall");
        EXPECT_EQ(f.DBItems->Text(), "2");
        tallyo::test::Screenshot(&f, "box-editor-edit");
      },
      script);
}

TEST_F(BoxEditorTest, NamesAreCheckedInTheirOrderAndNoItemBearsABoxsName) {
  struct Case {
    const char* typed;
    std::vector<std::string> boxes;  // two lines each: a message box, or "W" first: a warning box
    std::string line;
    bool added;
  };
  std::vector<Case> cases = {
      // After the first character anything goes.
      {"Box.1, top", {}, "BOX.1, TOP added successfully.", true},
      // The first character: a letter or a digit, each class to its ends.
      {"Apple crate", {}, "APPLE CRATE added successfully.", true},
      {"Zinc tub", {}, "ZINC TUB added successfully.", true},
      {"alder chest", {}, "ALDER CHEST added successfully.", true},
      {"zebra case", {}, "ZEBRA CASE added successfully.", true},
      {"0 shelf", {}, "0 SHELF added successfully.", true},
      {"9 (blue)+", {}, "9 (BLUE)+ added successfully.", true},
      {"widget",
       {"An item already exists with that name.", "An item and box cannot have the same name."},
       "",
       false},
      {"crate", {"Box already exists.", ""}, " Box already exists...", false},
      {".Box",
       {"First character is invalid.", ""},
       " First character must be a alpha letter.",
       false},
      {"Bx",
       {"W", "Box name entered is invalid.", "Three characters are required."},
       " BOX name is invalid - min. length required is 3 characters.",
       false},
      {"zzz",
       {"A box name cannot consist of only lowercase 'z's.", ""},
       " Please enter a valid name for the new box.",
       false},
  };
  // Just outside each class, and a letter beyond ASCII.
  for (const char* typed : {"@box", "[box", "`box", "{box", "/box", ":box", "\xC9tag\xE8re"})
    cases.push_back({typed,
                     {"First character is invalid.", ""},
                     " First character must be a alpha letter.",
                     false});
  const int32_t boxes = IntAt(dm().System, {0}, "SC0990");
  int added = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ModalScript script;
    std::string line;
    Run(
        TListEditorMode::Add, "",
        [&](TfrmBox& f) {
          f.txtBox->SetText(c.typed);
          if (!c.boxes.empty() && c.boxes[0] == "W")
            ExpectWarningBox(script, c.boxes[1], c.boxes[2]);
          else if (!c.boxes.empty())
            apptest::ExpectMsgBox(script, c.boxes[0], c.boxes[1], msganswer::Ok);
          Click(f.cmdAdd);
          line = f.txtMessage->Text();
        },
        script);
    EXPECT_EQ(line, c.line);
    added += c.added;
  }
  EXPECT_EQ(IntAt(dm().System, {0}, "SC0990"), boxes + added);
  ExpectVerified("two boxes added");
}

TEST_F(BoxEditorTest, ThePlaceChoosesTheRoomsAndARoomTheZones) {
  ModalScript script;
  Run(
      TListEditorMode::Add, "",
      [&](TfrmBox& f) {
        EXPECT_EQ(Lines(f.cbxPlace), "Barn|Garage|House|Shed");
        EXPECT_EQ(Lines(f.cbxRoom), "");
        EXPECT_EQ(Lines(f.cbxZone), "");
        Choose(f.cbxPlace, "Barn");
        EXPECT_EQ(Lines(f.cbxRoom), "Hayloft|Stall") << "in name order";
        EXPECT_EQ(Lines(f.cbxZone), "") << "zones come with a room";
        Choose(f.cbxRoom, "Stall");
        EXPECT_EQ(Lines(f.cbxZone), "North|South");
        Choose(f.cbxZone, "South");
        Choose(f.cbxPlace, "Shed");
        EXPECT_EQ(Lines(f.cbxRoom), "Loft");
        EXPECT_EQ(f.cbxZone->ItemIndex(), 0);
        EXPECT_EQ(Lines(f.cbxZone), "");
        Choose(f.cbxRoom, "Loft");
        Click(f.cmdPlaceNone);
        EXPECT_EQ(f.cbxPlace->ItemIndex(), 0);
        EXPECT_EQ(Lines(f.cbxRoom), "");
        EXPECT_EQ(Lines(f.cbxZone), "");
        // A place is required.
        Settings.RequireBoxLocation = true;
        f.txtBox->SetText("Tote");
        Click(f.cmdAdd);
        EXPECT_EQ(f.txtMessage->Text(), " Box location is required.");
        EXPECT_EQ(f.ActiveControl(), f.cbxPlace);
      },
      script);
}

// The box editor in front hands the item search its box's name as the
// place to search from (no item bears it): a search from the current
// position then starts at the first item, not at an item list's item.
TEST_F(BoxEditorTest, TheEditorInFrontHandsTheItemSearchItsBoxsName) {
  ItemSearchContext.StartBook = 25;
  ItemSearchContext.StartKey = "WIDGET";
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Crate",
      [&](TfrmBox&) {
        EXPECT_EQ(ItemSearchContext.StartKey, "CRATE");
        EXPECT_EQ(ItemSearchContext.StartBook, -1);
      },
      script);
}

// A box added into the barn's hayloft counts in both rows, with their
// snapshots, and not in its zone; the next box starts in the same place.
TEST_F(BoxEditorTest, ABoxAddedCountsInItsPlaceAndRoomAndTheNextStartsThere) {
  windows_.OpenLetters = "XPRZ";
  ModalScript script;
  TableDump before = DumpNow();
  Run(
      TListEditorMode::Add, "",
      [&](TfrmBox& f) {
        f.txtBox->SetText("Tote");
        Choose(f.cbxPlace, "Barn");
        Choose(f.cbxRoom, "Hayloft");
        Choose(f.cbxZone, "North");
        Click(f.cmdAdd);
        EXPECT_EQ(f.txtMessage->Text(), "TOTE added successfully.");
        EXPECT_EQ(f.txtBox->Text(), "");
        EXPECT_EQ(f.cbxPlace->Text(), "Barn");
        EXPECT_EQ(f.cbxRoom->Text(), "Hayloft");
        EXPECT_EQ(f.cbxZone->Text(), "North");
        EXPECT_EQ(f.txtUsage->Caption(), "  0%");
      },
      script);
  EXPECT_EQ(Changes(before, DumpNow()),
            (std::set<std::string>{"~System 0", "+Lists 0/0/X/0/4", "~Lists 0/0/P/0/3",
                                   "~Snapshot 0/P/0/3/0/2024", "~Lists 0/0/R/3/4",
                                   "~Snapshot 0/R/3/4/0/2024"}));
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 3}, "SR0110"), 2);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 3, 4}, "SR0140"), 2);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "X", 0, 4}, "SR0110"), 1);
  EXPECT_EQ(windows_.RefreshLetters, "XPR");
  EXPECT_TRUE(NameCache(TNameCacheKind::Box)->Lines().IndexOf("Tote") > 0);
  ExpectVerified("a tote in the hayloft");
}

TEST_F(BoxEditorTest, TheLimitIsMaxBoxes) {
  Settings.MaxListEntries = 1;  // not the boxes' limit
  Settings.MaxBoxes = IntAt(dm().System, {0}, "SC0990");
  ModalScript script;
  Run(
      TListEditorMode::Add, "",
      [&](TfrmBox& f) {
        f.txtBox->SetText("Tote");
        apptest::ExpectMsgBox(
            script, "Maximum limit for boxes has been reached. Additional boxes are not allowed.",
            "", msganswer::Ok);
        Click(f.cmdAdd);
        EXPECT_EQ(f.txtMessage->Text(), " Add failed - number of boxes at maximum.");
        ++Settings.MaxBoxes;
        Click(f.cmdAdd);
        EXPECT_EQ(f.txtMessage->Text(), "TOTE added successfully.");
      },
      script);
  ExpectVerified("one box more");
}

// The crate moved to the hayloft through the form: the relocation's rows
// (BoxRelocationTest), the item lists refreshed, the windows of P, R, X.
TEST_F(BoxEditorTest, AChangeOfLocationRelocatesTheBoxWithItsItems) {
  windows_.OpenLetters = "XPR";
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Crate",
      [&](TfrmBox& f) {
        Choose(f.cbxRoom, "Hayloft");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
        EXPECT_EQ(f.DBItems->Text(), "2") << "the editor's cursor is on the crate again";
        EXPECT_EQ(f.Cursor().State(), db::dsBrowse);
      },
      script);
  EXPECT_EQ(At(dm().Items, {0, 25, "WIDGET"}).FieldByName("IT0120")->AsString(), "Hayloft");
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 3, 4}, "SR0110"), 1);
  EXPECT_EQ(windows_.ItemListRefreshes, 1);
  EXPECT_EQ(windows_.RefreshLetters, "XR");
  ExpectVerified("the crate in the hayloft");
}

// A renamed box's item list finds it by its old name.
TEST_F(BoxEditorTest, ARenameClosesTheBoxsItemListAndTheItemEditorLocksTheBox) {
  ItemEditorShown.ItemEditorOpen = true;
  ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
  CurrentItem.BoxName.Old = "Crate";
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Crate",
      [&](TfrmBox& f) {
        f.txtBox->SetText("Chest");
        apptest::ExpectMsgBox(
            script,
            "Item in this box locked by ITEM DETAIL window. Box cannot be changed at this time.",
            "", msganswer::Ok);
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Box is locked by Item Detail Window.");
        // Nor is a new room.
        f.txtBox->SetText("Crate");
        Choose(f.cbxRoom, "Hayloft");
        apptest::ExpectMsgBox(
            script,
            "Item in this box locked by ITEM DETAIL window. Box cannot be changed at this time.",
            "", msganswer::Ok);
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Box is locked by Item Detail Window.");
        // The description alone is no change of the items.
        Choose(f.cbxRoom, "Stall");
        f.txtDescription->SetText("Pine");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
      },
      script);
  ItemEditorShown.ItemEditorOpen = false;
  ItemListHandOver.ItemToRefind.BoxName.clear();
  Run(
      TListEditorMode::Edit, "Crate",
      [&](TfrmBox& f) {
        f.txtBox->SetText("Chest");
        Click(f.cmdOkay);
      },
      script);
  EXPECT_EQ(ItemListHandOver.ItemToRefind.BoxName, "Crate");
  EXPECT_EQ(At(dm().Items, {0, 26, "GADGET"}).FieldByName("IT0084")->AsString(), "Chest");
  EXPECT_TRUE(NameCache(TNameCacheKind::Box)->Lines().IndexOf("Chest") > 0);
  EXPECT_FALSE(NameCache(TNameCacheKind::Box)->Lines().IndexOf("Crate") > 0);
  ExpectVerified("the crate renamed chest");
}

TEST_F(BoxEditorTest, AFullOrLinkedBoxIsNotDeletedAndAnEmptyOneLeavesItsPlace) {
  // Box B in the shed's loft: empty, marked full.
  {
    zdb::TZDBTable& box = At(dm().Lists, {0, 0, "X", 0, 2});
    box.Edit();
    box.FieldByName("SR0230")->SetAsBoolean(true);
    box.Post();
  }
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Box B",
      [&](TfrmBox& f) {
        script.Form<TfrmWarning>([](TfrmWarning& w) {
          EXPECT_EQ(w.lblWarning->Caption(), "Box is not empty.");
          EXPECT_EQ(w.lblWarning2->Caption(), "Delete not allowed.");
          EXPECT_EQ(w.HelpContext(), 607);
          Click(w.bbtnOkay);
          return ui::mrNone;
        });
        Click(f.cmdDelete);
      },
      script);
  // A tote added to the shed's loft and deleted again: out of both rows.
  Run(
      TListEditorMode::Add, "",
      [&](TfrmBox& f) {
        f.txtBox->SetText("Tote");
        Choose(f.cbxPlace, "Shed");
        Choose(f.cbxRoom, "Loft");
        Click(f.cmdOkay);
      },
      script);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 2, 2}, "SR0140"), 1);
  // A month of the tote's, to go with it.
  const int32_t tote = ListEntryNumber(TListType::Box, "Tote");
  {
    zdb::TZDBTable& snapshot = *dm().Snapshot;
    TDataMod::OpenOnFirstUse(snapshot, "ByType");
    snapshot.Insert();
    snapshot.FieldByName("XM0010")->SetAsInteger(0);
    snapshot.FieldByName("XM0020")->SetAsString("X");
    snapshot.FieldByName("XM0024")->SetAsInteger(0);
    snapshot.FieldByName("XM0025")->SetAsInteger(tote);
    snapshot.FieldByName("XM0030")->SetAsString("0");
    snapshot.FieldByName("XM0040")->SetAsInteger(2024);
    snapshot.Post();
  }
  const int32_t boxes = IntAt(dm().System, {0}, "SC0990");
  // The places and rooms windows open: they show the tote gone.
  windows_.OpenLetters = "PR";
  windows_.RefreshLetters.clear();
  const int refreshes = windows_.ListRefreshes;
  const std::vector<std::string> journal = Run(
      TListEditorMode::Edit, "Tote",
      [&](TfrmBox& f) {
        script.Form<TfrmNotifyLong>([](TfrmNotifyLong& notice) {
          EXPECT_EQ(notice.Caption(), "DELETE BOX: Tote");
          return ui::mrOk;
        });
        Click(f.cmdDelete);
        EXPECT_EQ(f.txtMessage->Text(), " Deletion of Tote was successful.");
        EXPECT_EQ(f.txtBox->Text(), "Crate") << "the neighbour";
      },
      script);
  EXPECT_EQ(journal, std::vector<std::string>{"DTote"});
  EXPECT_EQ(windows_.RefreshLetters, "PR");
  EXPECT_EQ(windows_.ListRefreshes, refreshes + 1);
  EXPECT_EQ(windows_.LastRefresh.Action, TListRefreshAction::None);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC0990"), boxes - 1);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 2}, "SR0110"), 0);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 2, 2}, "SR0140"), 0);
  EXPECT_EQ(ItemListHandOver.ItemToRefind.BoxName, "Tote");
  dm().Snapshot->SetIndexName("ByType");
  EXPECT_FALSE(dm().Snapshot->LocateKey({"X", 0, tote})) << "its snapshots went with it";
  ExpectVerified("the tote deleted");

  // The crate with its totals gone (a damaged file): its items' links stay.
  {
    zdb::TZDBTable& box = At(dm().Lists, {0, 0, "X", 0, 3});
    box.Edit();
    for (const char* field : {"SR0140", "SR0250", "SR3000", "SR3010"})
      box.FieldByName(field)->SetAsInteger(0);
    for (const char* field : {"SR0150", "SR0265", "SR0270"})
      box.FieldByName(field)->SetAsCurrency(rtl::Currency());
    box.Post();
  }
  Run(
      TListEditorMode::Edit, "Crate",
      [&](TfrmBox& f) {
        ExpectWarning(script, "Box is in use - delete not allowed.");
        Click(f.cmdDelete);
        EXPECT_EQ(f.txtMessage->Text(), " Box is in use - delete not allowed.");
      },
      script);
}

}  // namespace
}  // namespace app::test
