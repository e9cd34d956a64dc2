// Covers: app/lists/NewList
// The zone and condition editor: its name rules as a table (one letter is
// enough, a digit first or a comma is refused), an existing name in any
// case refused, the journal lines of an addition, a rename and a changed
// description (none for an unchanged entry, which still says so), a
// zone's new name in its items, the zone the item editor shows locked
// against a rename, and a refused write of an addition with the box that
// names it. Every case that writes ends with Run All on the
// closed file.
#include "app/lists/NewList.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/datamodel/TextTools.h"
#include "app/lists/ListJournal.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "platform/db/Errors.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;

class NewListTest : public RollUpTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextZone, 2}, {schema::system::NextCondition, 2}});
    return rows;
  }
  void SetUp() override {
    RollUpTest::SetUp();
    Settings.ConfirmAdditions = Settings.ConfirmChanges = Settings.ConfirmNameChanges = false;
    Settings.EnterMovesFocus = false;
  }
  // Shows the editor; `fill` types and presses OK (or closes it).
  std::vector<std::string> Run(TListType letter, TListEditorMode mode, const std::string& name,
                               const std::string& description,
                               const std::function<void(TfrmNewList&)>& fill, ModalScript& script) {
    TJournalScope journal;
    TfrmNewList form(nullptr);
    form.ListLetter = letter;
    form.EditorMode = mode;
    form.BooksetNo = 0;
    form.txtName->SetText(name);
    form.txtDescription->SetText(description);
    script.Form<TfrmNewList>([&](TfrmNewList& f) {
      fill(f);
      if (f.ModalResult() == ui::mrNone) f.Close();
      return ui::mrNone;
    });
    form.ShowModal();
    return journal.Lines();
  }
  bool Has(const char* letter, const std::string& upper) {
    TDataMod::OpenOnFirstUse(*dm().Lists20, "ByName");
    return dm().Lists20->LocateKey({0, 0, letter, 0, upper});
  }
};

TEST_F(NewListTest, NamesAreCheckedByTheirRules) {
  struct Case {
    const char* typed;
    const char* refusal;  // null: added
  };
  const Case cases[] = {
      {"Q", nullptr},
      {"Top (left)-2", nullptr},
      {"2nd", "First character is invalid."},
      {"   ", "Please enter the name."},
      {"zz z", "The Zone name cannot consist of only lowercase 'z'."},
      {"East, west", "Special characters not valid for name."},
      {"north", "Zone already exists!"},
  };
  int added = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ModalScript script;
    const auto journal = Run(
        TListType::Zone, TListEditorMode::Add, "", "",
        [&](TfrmNewList& f) {
          f.txtName->SetText(c.typed);
          if (c.refusal) apptest::ExpectMsgBox(script, c.refusal, "", msganswer::Ok);
          Click(f.cmdOkay);
        },
        script);
    if (c.refusal) {
      EXPECT_TRUE(journal.empty());
    } else {
      ++added;
      EXPECT_EQ(journal, std::vector<std::string>{JournalAddLine(std::string(Trim(c.typed)), "")});
      EXPECT_TRUE(Has("Z", schema::KeyName(c.typed)));
    }
  }
  EXPECT_EQ(IntAt(dm().System, {0}, "SC0980"), 1 + added);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC0900"), 2 + added);
  ExpectVerified("zones added");
}

// A write of an addition refused: the box says which failed, the window
// closes and nothing of the addition is in the file.
TEST_F(NewListTest, AFailedAdditionSaysWhichWriteFailedAndWritesNothing) {
  struct Case {
    const char* what;
    zdb::TZDBTable* TDataMod::*refusing;
    bool databaseError;  // else another failure
    const char* box;
  };
  const Case cases[] = {
      {"the System pair", &TDataMod::System, true, "Update of System table failed!"},
      {"the Lists row", &TDataMod::Lists, true, "Setup of new Zone failed!"},
      {"the Lists row, not by the database", &TDataMod::Lists, false,
       "Fatal Error on SetupRecord."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t next = IntAt(dm().System, {0}, "SC0900");
    const int32_t count = IntAt(dm().System, {0}, "SC0980");
    zdb::TZDBTable& refusing = *(dm().*c.refusing);
    const bool database = c.databaseError;
    refusing.BeforePost = [database](db::TDataSet*) {
      if (database) db::DatabaseError("the disk refused the row");
      throw std::runtime_error("out of memory");
    };
    ModalScript script;
    bool closed = false;
    const auto journal = Run(
        TListType::Zone, TListEditorMode::Add, "", "",
        [&](TfrmNewList& f) {
          f.txtName->SetText("Attic");
          script.Message(c.box, ui::mrOk);
          Click(f.cmdOkay);
          closed = f.ModalResult() != ui::mrNone;
        },
        script);
    refusing.BeforePost = nullptr;
    script.Verify();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(Has("Z", "ATTIC"));
    EXPECT_EQ(IntAt(dm().System, {0}, "SC0900"), next);
    EXPECT_EQ(IntAt(dm().System, {0}, "SC0980"), count);
  }
  ExpectVerified("additions refused");
}

TEST_F(NewListTest, ChangesWriteTheirJournalLines) {
  struct Case {
    const char* what;
    const char* name;
    const char* description;
    std::vector<std::string> journal;
    bool unchanged;
  };
  const Case cases[] = {
      {"nothing changed", "Good", "", {}, true},
      {"letter case only", "GOOD", "", {}, true},
      {"a description", "GOOD", "Fine", {JournalChangeLine("GOOD", "Fine")}, false},
      {"a new name", "Fair", "Fine", {JournalRenameLine("GOOD", "Fair", "Fine")}, false},
  };
  std::string name = "Good", description;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModalScript script;
    const auto journal = Run(
        TListType::Condition, TListEditorMode::Edit, name, description,
        [&](TfrmNewList& f) {
          f.txtName->SetText(c.name);
          f.txtDescription->SetText(c.description);
          if (c.unchanged)
            apptest::ExpectMsgBox(script, "No changes were made!", "", msganswer::Ok);
          Click(f.cmdOkay);
        },
        script);
    EXPECT_EQ(journal, c.journal);
    name = c.name;
    description = c.description;
  }
  EXPECT_TRUE(Has("O", "FAIR"));
  EXPECT_FALSE(Has("O", "GOOD"));
  ExpectVerified("conditions changed");
}

TEST_F(NewListTest, AZonesNewNameReachesItsItemsUnlessTheItemEditorShowsOne) {
  AddItem({.Name = "VASE", .Zone = 1});
  {
    // The item editor shows the vase in edit mode: no rename.
    ItemEditorShown.ItemEditorOpen = true;
    ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
    CurrentItem.ZoneName.Old = "North";
    ModalScript script;
    const auto journal = Run(
        TListType::Zone, TListEditorMode::Edit, "North", "",
        [&](TfrmNewList& f) {
          f.txtName->SetText("Northside");
          apptest::ExpectMsgBox(script,
                                "Item assigned to this zone is locked by the ITEM DETAIL window.",
                                "Zone name cannot be changed at this time.", msganswer::Ok);
          Click(f.cmdOkay);
        },
        script);
    EXPECT_TRUE(journal.empty());
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.ItemEditorMode = TEditorMode::Closed;
  }
  ModalScript script;
  const auto journal = Run(
      TListType::Zone, TListEditorMode::Edit, "North", "",
      [&](TfrmNewList& f) {
        f.txtName->SetText("Northside");
        Click(f.cmdOkay);
      },
      script);
  EXPECT_EQ(journal, std::vector<std::string>{JournalRenameLine("North", "Northside", "")});
  TDataMod::OpenOnFirstUse(*dm().Items, "ByItemAll");
  ASSERT_TRUE(dm().Items->LocateKey({0, "VASE"}));
  EXPECT_EQ(dm().Items->FieldByName("IT0094")->AsString(), "Northside");
  EXPECT_EQ(windows_.ItemListRefreshes, 1);
  ExpectVerified("zone renamed");
}

}  // namespace
}  // namespace app::test
