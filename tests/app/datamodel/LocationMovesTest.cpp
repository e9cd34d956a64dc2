// Location shifts of one item (out of its location's totals and links, and
// into the new ones), a box's items following it to a new location, and
// the deletion of an entry's rows with every book's copy.
#include "app/datamodel/LocationMoves.h"
#include "schema/BooksFields.h"
#include "schema/SystemFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using Changed = std::set<std::string>;

class LocationMovesTest : public RollUpTest {
 protected:
  // Sets the item's location fields (and their names) as a mover does.
  void Relocate(int32_t book, const std::string& name, int32_t box, int32_t place, int32_t room,
                int32_t zone) {
    zdb::TZDBTable& items = At(dm().Items20, {0, book, schema::KeyName(name)});
    items.Edit();
    items.FieldByName("IT0080")->SetAsInteger(box);
    items.FieldByName("IT0084")->SetAsString(NameOf("X", 0, box));
    items.FieldByName("IT0110")->SetAsInteger(place);
    items.FieldByName("IT0130")->SetAsString(NameOf("P", 0, place));
    items.FieldByName("IT0100")->SetAsInteger(room);
    items.FieldByName("IT0120")->SetAsString(NameOf("R", place, room));
    items.FieldByName("IT0090")->SetAsInteger(zone);
    items.FieldByName("IT0094")->SetAsString(NameOf("Z", 0, zone));
    items.Post();
  }

  void Move(int32_t book, const std::string& name, int32_t box, int32_t place, int32_t room,
            int32_t zone) {
    ShiftItemLocationTotals(name, TShiftPhase::TakeOut);
    Relocate(book, name, box, place, room, zone);
    ShiftItemLocationTotals(name, TShiftPhase::PutIn);
  }

  std::string ItemText(int32_t book, const char* name, const char* field) {
    return At(dm().Items, {0, book, name}).FieldByName(field)->AsString();
  }
};

// Out and back in again: every total is as it was; the links are new
// (their stamp) and counted as deleted once, and the entries' snapshots
// (which the inventory wrote for June only) hold the same figures from June
// to December.
TEST_F(LocationMovesTest, OutAndBackInLeavesEveryTotalEqual) {
  clock_.SetNow(verifier::test::FixtureToday() + 0.25);
  for (const char* item : {"Lamp", "Toaster", "Saw"}) {
    SCOPED_TRACE(item);
    const TableDump before = DumpNow();
    const int32_t deletedLinks = IntAt(dm().System, {0}, "SC1760");
    ShiftItemLocationTotals(item, TShiftPhase::TakeOut);
    ShiftItemLocationTotals(item, TShiftPhase::PutIn);
    const TableDump after = DumpNow();
    Changed expected;
    if (std::string(item) == "Lamp")
      expected = {"~Cross 0/P/0/1/25/LAMP",
                  "~Cross 0/R/1/1/25/LAMP",
                  "~Snapshot 0/P/0/1/0/2024",
                  "~Snapshot 25/P/0/1/0/2024",
                  "~Snapshot 0/R/1/1/0/2024",
                  "~Snapshot 25/R/1/1/0/2024",
                  "~System 0"};
    else if (std::string(item) == "Toaster")
      expected = {"~Cross 0/X/0/1/25/TOASTER", "~Cross 0/P/0/1/25/TOASTER",
                  "~Cross 0/R/1/1/25/TOASTER", "~Snapshot 0/X/0/1/0/2024",
                  "~Snapshot 25/X/0/1/0/2024", "~System 0"};
    else  // no place and no box: the book's unassigned place alone
      expected = {"+Snapshot 26/P/0/0/0/2024"};
    EXPECT_EQ(Changes(before, after), expected);
    const int32_t links = std::string(item) == "Saw" ? 0 : std::string(item) == "Lamp" ? 2 : 3;
    EXPECT_EQ(IntAt(dm().System, {0}, "SC1760"), deletedLinks + links);
    ExpectVerified(item);
  }
}

// The movers: out of the old location, the item's fields changed, into the
// new one; the verifier passes after each move.
TEST_F(LocationMovesTest, MovesLooseAndBoxedItems) {
  ExpectStep("Lamp to the shed's loft in zone North", [&] { Move(25, "Lamp", 0, 2, 2, 1); },
             {"~Items 0/25/LAMP",          "~System 0",
              "~Lists 0/0/P/0/1",          "~Lists 0/25/P/0/1",
              "~Lists 0/0/R/1/1",          "~Lists 0/25/R/1/1",
              "~Lists 0/0/P/0/2",          "+Lists 0/25/P/0/2",
              "~Lists 0/0/R/2/2",          "+Lists 0/25/R/2/2",
              "~Lists 0/0/Z/0/1",          "~Snapshot 0/P/0/1/0/2024",
              "~Snapshot 25/P/0/1/0/2024", "~Snapshot 0/R/1/1/0/2024",
              "~Snapshot 25/R/1/1/0/2024", "+Snapshot 0/P/0/2/0/2024",
              "+Snapshot 25/P/0/2/0/2024", "+Snapshot 0/R/2/2/0/2024",
              "+Snapshot 25/R/2/2/0/2024", "-Cross 0/P/0/1/25/LAMP",
              "-Cross 0/R/1/1/25/LAMP",    "+Cross 0/P/0/2/25/LAMP",
              "+Cross 0/R/2/2/25/LAMP",    "+Cross 0/Z/0/1/25/LAMP"});
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"), 1);
  ExpectStep("Toaster from Box A to Box B", [&] { Move(25, "Toaster", 2, 2, 2, 1); },
             {"~Items 0/25/TOASTER",       "~System 0",
              "~Lists 0/0/X/0/1",          "~Lists 0/25/X/0/1",
              "~Lists 0/0/P/0/1",          "~Lists 0/25/P/0/1",
              "~Lists 0/0/R/1/1",          "~Lists 0/25/R/1/1",
              "~Lists 0/0/X/0/2",          "+Lists 0/25/X/0/2",
              "~Lists 0/0/P/0/2",          "~Lists 0/25/P/0/2",
              "~Lists 0/0/R/2/2",          "~Lists 0/25/R/2/2",
              "~Snapshot 0/X/0/1/0/2024",  "~Snapshot 25/X/0/1/0/2024",
              "~Snapshot 0/P/0/1/0/2024",  "~Snapshot 25/P/0/1/0/2024",
              "~Snapshot 0/R/1/1/0/2024",  "~Snapshot 25/R/1/1/0/2024",
              "+Snapshot 0/X/0/2/0/2024",  "+Snapshot 25/X/0/2/0/2024",
              "~Snapshot 0/P/0/2/0/2024",  "~Snapshot 25/P/0/2/0/2024",
              "~Snapshot 0/R/2/2/0/2024",  "~Snapshot 25/R/2/2/0/2024",
              "-Cross 0/X/0/1/25/TOASTER", "-Cross 0/P/0/1/25/TOASTER",
              "-Cross 0/R/1/1/25/TOASTER", "+Cross 0/X/0/2/25/TOASTER",
              "+Cross 0/P/0/2/25/TOASTER", "+Cross 0/R/2/2/25/TOASTER",
              "+Cross 0/Z/0/1/25/TOASTER"});
  // A boxed item counts in its box's zone by its link only.
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"), 1);
}

// A box given a new location takes its items along: their location fields
// and names, and their links of place, room and zone.
TEST_F(LocationMovesTest, ABoxTakesItsItemsAlong) {
  TestItem mixer;
  mixer.Name = "Mixer";
  mixer.Box = 1;
  mixer.Place = 1;
  mixer.Room = 1;
  mixer.Value = 5;
  AddItem(mixer);
  auto locate = [&](int32_t place, int32_t room, int32_t zone) {
    zdb::TZDBTable& box = At(dm().Lists, {0, 0, "X", 0, 1});
    box.Edit();
    box.FieldByName("SR0090")->SetAsInteger(place);
    box.FieldByName("SR0100")->SetAsInteger(room);
    box.FieldByName("SR0110")->SetAsInteger(zone);
    box.Post();
  };
  locate(2, 2, 1);
  TableDump before = DumpNow();
  MoveBoxContentsLocation(1);
  Changed expected;
  for (const char* item : {"MIXER", "TOASTER"}) {
    const std::string tail = std::string("/25/") + item;
    for (const char* line : {"~Items 0/25/", "-Cross 0/P/0/1", "+Cross 0/P/0/2", "-Cross 0/R/1/1",
                             "+Cross 0/R/2/2", "+Cross 0/Z/0/1"})
      expected.insert(std::string(line) + (line[0] == '~' ? item : tail));
  }
  EXPECT_EQ(Changes(before, DumpNow()), expected);
  for (const char* item : {"MIXER", "TOASTER"}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(ItemText(25, item, "IT0110"), "2");
    EXPECT_EQ(ItemText(25, item, "IT0130"), "Shed");
    EXPECT_EQ(ItemText(25, item, "IT0100"), "2");
    EXPECT_EQ(ItemText(25, item, "IT0120"), "Loft");
    EXPECT_EQ(ItemText(25, item, "IT0090"), "1");
    EXPECT_EQ(ItemText(25, item, "IT0094"), "North");
    EXPECT_EQ(ItemText(25, item, "IT0084"), "Box A");
  }

  // Out of all rooms and zones of the shed: the room and zone links go and
  // are counted.
  locate(2, 0, 0);
  before = DumpNow();
  const int32_t deletedLinks = IntAt(dm().System, {0}, "SC1760");
  MoveBoxContentsLocation(1);
  expected = {"~System 0"};
  for (const char* item : {"MIXER", "TOASTER"}) {
    const std::string tail = std::string("/25/") + item;
    expected.insert(std::string("~Items 0/25/") + item);
    expected.insert("-Cross 0/R/2/2" + tail);
    expected.insert("-Cross 0/Z/0/1" + tail);
  }
  EXPECT_EQ(Changes(before, DumpNow()), expected);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1760"), deletedLinks + 4);
  EXPECT_EQ(ItemText(25, "TOASTER", "IT0120"), "");
  EXPECT_EQ(ItemText(25, "TOASTER", "IT0094"), "");
}

class DeleteListEntryRowTest : public RollUpTest {
 protected:
  // A third book, and the category Tools copied into all three.
  Rows StartRows() override {
    using verifier::test::Entry;
    using verifier::test::Make;
    Rows rows = RollUpRows();
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::BookCount, 3}});
    rows.push_back(Make("Books", {{schema::books::Bookset, 0},
                                  {schema::books::Book, 27},
                                  {schema::books::UpperName, "ATTIC"},
                                  {schema::books::Name, "Attic"}}));
    for (int book : {26, 27}) rows.push_back(Entry(book, "C", 0, 1, "Tools", {}));
    return rows;
  }
};

// The entry's row and every book's copy go, whatever lies between them on
// the primary index; the entries next to it stay.
TEST_F(DeleteListEntryRowTest, DeletesTheEntryWithEveryBooksCopyAndCountsThem) {
  const int32_t deleted = IntAt(dm().System, {0}, "SC1730");
  TableDump before = DumpNow();
  DeleteListEntryRow(0, 1, TListType::Category);
  EXPECT_EQ(Changes(before, DumpNow()),
            (Changed{"-Lists 0/0/C/0/1", "-Lists 0/25/C/0/1", "-Lists 0/26/C/0/1",
                     "-Lists 0/27/C/0/1", "~System 0"}));
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1730"), deleted + 4);
  EXPECT_TRUE(At(dm().System, {0}).FieldByName("SC1810")->AsBoolean());
  EXPECT_EQ(dm().Lists20->IndexName(), "idxPrimaryKey");

  // A room: only that room of that place.
  before = DumpNow();
  DeleteListEntryRow(1, 1, TListType::Room);
  EXPECT_EQ(Changes(before, DumpNow()),
            (Changed{"-Lists 0/0/R/1/1", "-Lists 0/25/R/1/1", "~System 0"}));
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1730"), deleted + 6);

  // Nothing left to delete: 0 counted, the flag still set.
  At(dm().System, {0}).Edit();
  dm().System->FieldByName("SC1810")->SetAsBoolean(false);
  dm().System->Post();
  DeleteListEntryRow(0, 1, TListType::Category);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1730"), deleted + 6);
  EXPECT_TRUE(At(dm().System, {0}).FieldByName("SC1810")->AsBoolean());

  // Without the bookset's row: a warning.
  CurrentBookset = 7;
  {
    ui::testing::ModalScript script;
    ExpectWarning(script, "ERROR: Bookset not found [19]");
    DeleteListEntryRow(0, 2, TListType::Category);
  }
  CurrentBookset = 0;
}

}  // namespace
}  // namespace app::test
