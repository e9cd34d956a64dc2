// Covers: app/lists/BoxRelocation, app/lists/Box, app/datamodel/LocationMoves
// A box changed by its editor's record service takes its totals and its
// items along, each step on the barn's fixture (BoxFixture.h) ending with
// the verifier's Run All and, where it says what a move touches, with the
// exact rows that changed: a box of 1,000 cubic inches into a room of
// 3 cubic feet 900 leaves it at 4 cubic feet 172 and back; another room of
// the same place moves only the rooms and the room links; a place given
// and taken away inserts and deletes a place link per item (the deleted
// counted in SC1760), the books' copies of the new place made for each
// item's book, one copy for two items of one book; a zone alone moves the
// zone links and no zone's count; a rename rewrites the items' box name
// only. An item found elsewhere than its box is warned of and moved all the
// same; a link missing is warned of.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/lists/BoxFixture.h"

namespace app::test {
namespace {

using Changed = std::set<std::string>;

class BoxRelocationTest : public BoxTest {
 protected:
  std::string ItemText(int32_t book, const char* name, const char* field) {
    return At(dm().Items20, {0, book, name}).FieldByName(field)->AsString();
  }
  // A room's volume pair and SR1110/SR1130.
  std::string Volume(int32_t place, int32_t room) {
    zdb::TZDBTable& r = At(dm().Lists, {0, 0, "R", place, room});
    return std::to_string(r.FieldByName("SR0240")->AsInteger()) + " ft3 " +
           std::to_string(r.FieldByName("SR0250")->AsInteger()) + " in3";
  }
};

TEST_F(BoxRelocationTest, TheFixtureIsConsistent) {
  ExpectVerified("the barn with its crate");
  EXPECT_EQ(Volume(3, 4), "3 ft3 900 in3");
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "X", 0, 3}, "SR0250"), 1000);
}

// The crate's 1,000 cubic inches into the hayloft's 3 cubic feet 900 carry
// into a fourth foot; taken out again, the foot is borrowed back.
TEST_F(BoxRelocationTest, TheBoxsVolumeCarriesIntoTheRoomAndIsBorrowedBack) {
  Relocate("Crate", {3, 4, 0});
  EXPECT_EQ(Volume(3, 4), "4 ft3 172 in3");
  EXPECT_EQ(Volume(3, 3), "0 ft3 0 in3");
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 3, 4}, "SR1110"), 3);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 3, 4}, "SR1130"), 2);
  ExpectVerified("into the hayloft");
  Relocate("Crate", {3, 3, 0});
  EXPECT_EQ(Volume(3, 4), "3 ft3 900 in3");
  EXPECT_EQ(Volume(3, 3), "0 ft3 1000 in3");
  ExpectVerified("back to the stall");
}

TEST_F(BoxRelocationTest, AnotherRoomOfThePlaceMovesOnlyTheRoomsAndTheRoomLinks) {
  ExpectStep("stall to hayloft",
             [&] {
               Relocate("Crate", {3, 4, 0});
             },
             {"~Lists 0/0/X/0/3",
              // The two rooms, with their snapshots, at the bookset and in each
              // item's book (book 26 had no hayloft yet).
              "~Lists 0/0/R/3/3", "~Lists 0/0/R/3/4", "~Snapshot 0/R/3/3/0/2024",
              "~Snapshot 0/R/3/4/0/2024", "~Lists 0/25/R/3/3", "~Lists 0/25/R/3/4",
              "~Snapshot 25/R/3/3/0/2024", "~Snapshot 25/R/3/4/0/2024", "~Lists 0/26/R/3/3",
              "+Lists 0/26/R/3/4", "~Snapshot 26/R/3/3/0/2024", "+Snapshot 26/R/3/4/0/2024",
              // The items' room and their room links.
              "~Items 0/25/WIDGET", "~Items 0/26/GADGET", "-Cross 0/R/3/3/25/WIDGET",
              "+Cross 0/R/3/4/25/WIDGET", "-Cross 0/R/3/3/26/GADGET", "+Cross 0/R/3/4/26/GADGET"});
  EXPECT_EQ(ItemText(25, "WIDGET", "IT0120"), "Hayloft");
  EXPECT_EQ(ItemText(26, "GADGET", "IT0100"), "4");
}

// Two items of one book in the crate: moved into the garage, they make one
// copy of it in their book, which takes both their amounts and counts.
TEST_F(BoxRelocationTest, TwoItemsOfOneBookMakeOneCopyOfTheNewPlaceWithBothFigures) {
  TestItem sprocket{
      .Name = "Sprocket", .Box = 3, .Place = 3, .Room = 3, .Value = 7, .Paid = 5, .Replacement = 9};
  AddItem(sprocket);
  ExpectVerified("a second item of book 25 in the crate");
  Relocate("Crate", {4, 0, 0});
  zdb::TZDBTable& copy = At(dm().Lists, {0, 25, "P", 0, 4});
  EXPECT_EQ(copy.FieldByName("SR0150")->AsCurrency(), rtl::Currency::FromInt(17));
  EXPECT_EQ(copy.FieldByName("SR0265")->AsCurrency(), rtl::Currency::FromInt(13));
  EXPECT_EQ(copy.FieldByName("SR0270")->AsCurrency(), rtl::Currency::FromInt(21));
  EXPECT_EQ(copy.FieldByName("SR1110")->AsInteger(), 2);
  EXPECT_EQ(copy.FieldByName("SR1130")->AsInteger(), 2);
  EXPECT_EQ(IntAt(dm().Lists, {0, 26, "P", 0, 4}, "SR1110"), 1);
  // The bookset's garage: the box as one item, its three items located.
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 4}, "SR0140"), 1);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 4}, "SR1110"), 3);
  EXPECT_EQ(ItemText(25, "SPROCKET", "IT0130"), "Garage");
  ExpectVerified("the crate in the garage");
}

// Out of every place and into the garage: each item gains a place link,
// all with one time stamp, and the garage a copy in each item's book.
TEST_F(BoxRelocationTest, APlaceGivenAndTakenAwayInsertsAndDeletesThePlaceLinks) {
  Relocate("Crate", {0, 0, 0});
  ExpectVerified("nowhere");
  EXPECT_EQ(ItemText(25, "WIDGET", "IT0130"), "");
  EXPECT_EQ(ItemText(25, "WIDGET", "IT0110"), "0");
  const int32_t deleted = IntAt(dm().System, {0}, "SC1760");
  ExpectStep(
      "into the garage",
      [&] {
        Relocate("Crate", {4, 0, 0});
      },
      {"~Lists 0/0/X/0/3", "~Lists 0/0/P/0/4", "+Snapshot 0/P/0/4/0/2024", "+Lists 0/25/P/0/4",
       "+Lists 0/26/P/0/4", "+Snapshot 25/P/0/4/0/2024", "+Snapshot 26/P/0/4/0/2024",
       // Without a place the items' amounts stood in their books'
       // unassigned places.
       "~Lists 0/25/P/0/0", "~Lists 0/26/P/0/0", "~Snapshot 25/P/0/0/0/2024",
       "~Snapshot 26/P/0/0/0/2024", "~Items 0/25/WIDGET", "~Items 0/26/GADGET",
       "+Cross 0/P/0/4/25/WIDGET", "+Cross 0/P/0/4/26/GADGET"});
  EXPECT_EQ(MoneyAt(dm().Lists, {0, 25, "P", 0, 0}, "SR0150"), rtl::Currency())
      << "Bale has a place";
  EXPECT_EQ(At(dm().Cross, {0, "P", 0, 4, 25, "WIDGET"}).FieldByName("XR0070")->AsDateTime(),
            At(dm().Cross, {0, "P", 0, 4, 26, "GADGET"}).FieldByName("XR0070")->AsDateTime());
  EXPECT_EQ(MoneyAt(dm().Lists, {0, 25, "P", 0, 4}, "SR0150"), rtl::Currency::FromInt(10));
  EXPECT_EQ(IntAt(dm().Lists, {0, 26, "P", 0, 4}, "SR1130"), 1);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 4}, "SR0110"), 1);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1760"), deleted);

  Relocate("Crate", {0, 0, 0});
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1760"), deleted + 2) << "the two place links";
  EXPECT_FALSE(dm().Cross->LocateKey({0, "P", 0, 4, 25, "WIDGET"}));
  ExpectVerified("out of the garage");
}

// A zone counts neither the box nor the items in it (as the full recovery
// counts): in, out of and between zones, only the items' zone fields and
// links follow, and no zone's count ever falls below 0.
TEST_F(BoxRelocationTest, AZoneAloneMovesTheZoneLinksAndNoZoneCount) {
  const int32_t north = IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140");
  const int32_t south = IntAt(dm().Lists, {0, 0, "Z", 0, 2}, "SR0140");
  ExpectStep("into the north",
             [&] {
               Relocate("Crate", {3, 3, 1});
             },
             {"~Lists 0/0/X/0/3", "~Items 0/25/WIDGET", "~Items 0/26/GADGET",
              "+Cross 0/Z/0/1/25/WIDGET", "+Cross 0/Z/0/1/26/GADGET"});
  ExpectStep(
      "north to south",
      [&] {
        Relocate("Crate", {3, 3, 2});
      },
      {"~Lists 0/0/X/0/3", "~Items 0/25/WIDGET", "~Items 0/26/GADGET", "-Cross 0/Z/0/1/25/WIDGET",
       "+Cross 0/Z/0/2/25/WIDGET", "-Cross 0/Z/0/1/26/GADGET", "+Cross 0/Z/0/2/26/GADGET"});
  EXPECT_EQ(ItemText(25, "WIDGET", "IT0094"), "South");
  ExpectStep("out of the zones",
             [&] {
               Relocate("Crate", {3, 3, 0});
             },
             {"~Lists 0/0/X/0/3", "~Items 0/25/WIDGET", "~Items 0/26/GADGET",
              "-Cross 0/Z/0/2/25/WIDGET", "-Cross 0/Z/0/2/26/GADGET", "~System 0"});
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"), north);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 2}, "SR0140"), south);
}

TEST_F(BoxRelocationTest, ARenameWithoutAMoveRewritesTheItemsBoxNameOnly) {
  ExpectStep("crate to chest",
             [&] {
               Relocate("Crate", {3, 3, 0}, "Chest");
             },
             {"~Lists 0/0/X/0/3", "~Lists 0/25/X/0/3", "~Lists 0/26/X/0/3", "~Items 0/25/WIDGET",
              "~Items 0/26/GADGET"});
  EXPECT_EQ(ItemText(25, "WIDGET", "IT0084"), "Chest");
  EXPECT_EQ(ItemText(26, "GADGET", "IT0084"), "Chest");
}

// An item whose location is not its box's is warned of and moved along; a
// room link that is missing is warned of and the item moved all the same.
TEST_F(BoxRelocationTest, AnItemElsewhereAndAMissingLinkAreWarnedOf) {
  {
    zdb::TZDBTable& cross = At(dm().Cross, {0, "R", 3, 3, 26, "GADGET"});
    cross.Delete();
  }
  ui::testing::ModalScript script;
  ExpectWarning(script, "Cross Reference not found [140]");
  Relocate("Crate", {3, 4, 0});
  script.Verify();
  EXPECT_EQ(ItemText(26, "GADGET", "IT0100"), "4");

  {
    zdb::TZDBTable& items = At(dm().Items, {0, 25, "WIDGET"});
    items.Edit();
    items.FieldByName("IT0090")->SetAsInteger(1);
    items.Post();
  }
  // The widget has no zone link to move either.
  ExpectWarning(script, "Item mismatch with cross reference for zone.");
  ExpectWarning(script, "Cross Reference not found [140]");
  Relocate("Crate", {3, 4, 2});
  script.Verify();
  EXPECT_EQ(ItemText(25, "WIDGET", "IT0090"), "2");
}

// Room 3 of the garage is another room than room 3 of the barn: the items'
// room links move to it, and the books' copies of the garage's room name
// their place.
class SameRoomNumberTest : public BoxRelocationTest {
 protected:
  Rows StartRows() override {
    Rows rows = BoxRows();
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "P"}, {schema::lists::Entry, 4}},
        {{schema::lists::RoomCount, 1}});
    rows.push_back(verifier::test::Entry(0, "R", 4, 3, "Bench", {{schema::lists::RoomPlace, 4}}));
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::RoomCount, 5}});
    return rows;
  }
};

TEST_F(SameRoomNumberTest, TheRoomLinksMoveToTheRoomOfTheNewPlace) {
  Relocate("Crate", {4, 3, 0});
  for (const auto& [book, name] : {std::pair{25, "WIDGET"}, std::pair{26, "GADGET"}}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(dm().Cross->LocateKey({0, "R", 3, 3, book, name}));
    EXPECT_TRUE(dm().Cross->LocateKey({0, "R", 4, 3, book, name}));
    EXPECT_EQ(IntAt(dm().Lists, {0, book, "R", 4, 3}, "SR0090"), 4);
    EXPECT_EQ(ItemText(book, name, "IT0120"), "Bench");
  }
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 3, 3}, "SR0110"), 0);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 4, 3}, "SR0110"), 1);
  ExpectVerified("into the garage's bench");
}

}  // namespace
}  // namespace app::test
