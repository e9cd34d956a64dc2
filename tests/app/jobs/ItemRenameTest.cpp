// Covers: app/jobs/JobServices.
// Finishing an interrupted item rename: the pictures, cross references and
// value history follow whichever name the item row has, and the journal
// becomes idle; a journal that names both items, or neither, is cleared and
// ends the program with its serious error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/jobs/ItemRename.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using verifier::test::Change;

// Each test builds table rows with RenameRows, loads them through Restart, lets the rename finish,
// then reads the tables back through these helpers. The helpers compare upper-case keys exactly,
// so callers pass "DESK LAMP", not "Desk Lamp".
class ItemRenameTest : public JobsTest {
 protected:
  // The rows under one upper-case name: pictures, links, history.
  struct Keyed {
    // The order matters to the braced expectations: Keyed{3, 5, 2} is three images, five links and
    // two values.
    int Images = 0, Links = 0, Values = 0;
    bool operator==(const Keyed&) const = default;
  };
  // Scans each table from first row to last instead of seeking, so a row left under the wrong name
  // is counted wherever it sorts. A name without rows gives Keyed{}, all zeros.
  Keyed RowsUnder(const std::string& key) {
    Keyed k;
    auto count = [&](zdb::TZDBTable* cursor, const char* field) {
      TDataMod::OpenOnFirstUse(*cursor, "idxPrimaryKey");
      int n = 0;
      for (cursor->First(); !cursor->Eof(); cursor->Next())
        n += cursor->FieldByName(field)->AsString() == key;
      return n;
    };
    k.Images = count(dm().Images, "IM0045");
    k.Links = count(dm().Cross, "XR0050");
    k.Values = count(dm().Values, "CV0030");
    return k;
  }
  // Returns the name as typed from the last link under the key, or an empty string when no link
  // matches. Links that disagree among themselves would not show here.
  std::string TypedNameOfLinks(const std::string& key) {
    zdb::TZDBTable& cross = *dm().Cross;
    TDataMod::OpenOnFirstUse(cross, "idxPrimaryKey");
    std::string typed;
    for (cross.First(); !cross.Eof(); cross.Next())
      if (cross.FieldByName("XR0050")->AsString() == key)
        typed = cross.FieldByName("XR0060")->AsString();
    return typed;
  }

  void ExpectJournalIdle() {
    zdb::TZDBTable& system = At(dm().System, {0});
    EXPECT_EQ(system.FieldByName("SC0090")->AsInteger(), 0);
    EXPECT_EQ(system.FieldByName("SC0095")->AsString(), "0");
    EXPECT_EQ(system.FieldByName("SC0100")->AsInteger(), 0);
    EXPECT_EQ(system.FieldByName("SC0140")->AsString(), "");
    EXPECT_EQ(system.FieldByName("SC0150")->AsString(), "");
    // Phase and letter are not the rename's.
    EXPECT_EQ(system.FieldByName("SC0096")->AsString(), "7");
    EXPECT_EQ(system.FieldByName("SC0114")->AsString(), "Q");
  }
};

TEST_F(ItemRenameTest, TheRowsFollowTheNameTheItemRowHas) {
  const struct {
    const char* Name;
    const char* ItemName;  // the item row's name
    // With true, dependent rows are split between the two names. When the item row still has the
    // old name, the rows already moved must therefore come back.
    bool SomeMoved;
    const char* Target;
    const char* Typed;
  } cases[] = {
      {"interrupted after the item row was written", "Desk Lamp", true, "DESK LAMP", "Desk Lamp"},
      {"interrupted before the item row was written", "Lamp", true, "LAMP", "Lamp"},
      {"the item row renamed, nothing else yet", "Desk Lamp", false, "DESK LAMP", "Desk Lamp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Loads fresh rows for each case, so one case's finished rename cannot help the next.
    Restart(RenameRows("Lamp", "Desk Lamp", c.ItemName, c.SomeMoved));
    FinishItemRename();
    // The name the item row does not have: for target "LAMP" it is "DESK LAMP". Finding nothing
    // there shows that the rows were moved, not copied.
    const std::string stale = std::string(c.Target) == "LAMP" ? "DESK LAMP" : "LAMP";
    EXPECT_EQ(RowsUnder(stale), Keyed{});
    // Three pictures, two history rows, five links.
    EXPECT_EQ(RowsUnder(c.Target), (Keyed{3, 5, 2}));
    EXPECT_EQ(TypedNameOfLinks(c.Target), c.Typed);
    ExpectJournalIdle();
    // The radio's leftover picture is not the lamp's.
    EXPECT_EQ(RowsUnder("RADIO").Images, 1);
  }
}

TEST_F(ItemRenameTest, AChangeOfCaseOnlyClearsTheJournal) {
  // Both names have the upper-case form "LAMP", so either one leads to the same item row. That
  // must not count as both items existing, and the rows keep their key.
  Restart(RenameRows("Lamp", "LAMP", "Lamp", false));
  FinishItemRename();
  ExpectJournalIdle();
  EXPECT_EQ(RowsUnder("LAMP"), (Keyed{3, 5, 2}));
}

TEST_F(ItemRenameTest, AJournalOfAnotherKindOrWithoutBothNamesIsLeftAlone) {
  const struct {
    int Kind;
    const char* Old;
    const char* New;
  } cases[] = {{1, "Lamp", "Desk Lamp"}, {4, "", "Desk Lamp"}, {4, "Lamp", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Kind) + " '" + c.Old + "' '" + c.New + "'");
    Rows rows = RenameRows(c.Old, c.New, "Desk Lamp", true);
    // Set after RenameRows so the case's kind wins. Kind 1 has both names and tests the kind
    // alone; the kind 4 cases each lack one name.
    Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::JobKind, c.Kind}});
    Restart(rows);
    // Armed after Restart, so that loading the rows does not add to the count checked below.
    zdb::TZDBRowWrites::Arm(0, nullptr);
    FinishItemRename();
    EXPECT_EQ(zdb::TZDBRowWrites::Counted(), 0);
    EXPECT_EQ(At(dm().System, {0}).FieldByName("SC0090")->AsInteger(), c.Kind);
  }
}

TEST_F(ItemRenameTest, BothOrNeitherItemClearsTheJournalAndEndsTheProgram) {
  const struct {
    const char* Name;
    const char* ErrorId;
    const char* Line2;
  } cases[] = {
      {"both", "0057", "BOTH ITEMS EXIST."},
      {"neither", "0058", "BOTH ITEMS DO NOT EXIST."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts with the item under "LAMP" only. The branches below then either add a second item
    // under the new name or rename the only one to "LANTERN", so that neither name is found.
    Rows rows = RenameRows("Lamp", "Desk Lamp", "Lamp", true);
    if (std::string(c.Name) == "both")
      rows.push_back(verifier::test::Item(26, "Desk Lamp", {{schema::items::Status, "1"}}));
    else
      Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
             {{schema::items::UpperName, "LANTERN"}, {schema::items::ItemName, "Lantern"}});
    Restart(rows);
    // Taken before the failing call, because the rows are already split between the names and must
    // stay split exactly so.
    const Keyed oldBefore = RowsUnder("LAMP"), newBefore = RowsUnder("DESK LAMP");
    {
      // The expected dialog is scripted before the call that raises it, and verified before the
      // Reset below.
      ui::testing::ModalScript script;
      ExpectAbort(script, c.ErrorId, "RECOVER IMAGES FAILED.", c.Line2);
      EXPECT_THROW(FinishItemRename(), ESeriousError);
      script.Verify();
    }
    ui::testing::Reset();
    ExpectJournalIdle();
    EXPECT_EQ(RowsUnder("LAMP"), oldBefore);
    EXPECT_EQ(RowsUnder("DESK LAMP"), newBefore);
  }
}

TEST_F(ItemRenameTest, TheFullRecoveryFinishesTheRenameAndIsVerified) {
  Restart(RenameRows("Lamp", "Desk Lamp", "Desk Lamp", true));
  ASSERT_TRUE(RunFullRecoveryWindow());
  ExpectJournalIdle();
  EXPECT_EQ(RowsUnder("DESK LAMP"), (Keyed{3, 5, 2}));
  ExpectVerified("renamed");
}

TEST_F(ItemRenameTest, TheProgramsStartFinishesARenameLeftWithoutAnUncleanEnd) {
  // A save stopped after the journal and half the rows, and the program
  // then ended through its close: no full recovery at the next start.
  Restart(RenameRows("Lamp", "Desk Lamp", "Desk Lamp", true));
  // Guards the premise: with this flag set, the full recovery could finish the rename and the test
  // would no longer prove that a plain start does.
  ASSERT_FALSE(At(dm().System, {0}).FieldByName("SC1090")->AsBoolean());
  // The program opens the same data folder, so the fixture lets go of it first and reopens it
  // after the exit to read what was stored.
  CloseDataModule();
  {
    zdb::test::TempFolder instance("tallyo-instance");
    TProgramOnFolder program(data_, instance.Path());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.Exit());
  }
  OpenDataModule();
  ExpectJournalIdle();
  EXPECT_EQ(RowsUnder("LAMP"), Keyed{});
  EXPECT_EQ(RowsUnder("DESK LAMP"), (Keyed{3, 5, 2}));
  ExpectVerified("renamed at the start");
}

}  // namespace
}  // namespace app::test
