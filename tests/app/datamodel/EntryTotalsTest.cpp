// What one item does to one entry row and to the bookset and book rows:
// the place and room counts of a boxed item, the weight pair's borrow, the
// unassigned category without size, an entity in two roles, a missing
// bookset-level entry, and the warnings of totals below zero.
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/LocationMoves.h"
#include "schema/ListsFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

class EntryTotalsTest : public RollUpTest {
 protected:
  int32_t ListInt(int32_t book, const char* letter, int32_t parent, int32_t entry,
                  const char* field) {
    return IntAt(dm().Lists, {0, book, letter, parent, entry}, field);
  }
  rtl::Currency ListMoney(int32_t book, const char* letter, int32_t parent, int32_t entry,
                          const char* field) {
    return MoneyAt(dm().Lists, {0, book, letter, parent, entry}, field);
  }
};

// In either box (Box A at House/Cellar, Box B at Shed/Loft in zone North), a
// boxed item counts in its room and place through its box: in SR1110 and
// SR1130, with its amounts, but not in SR0140; nor in the box's zone.
TEST_F(EntryTotalsTest, ABoxedItemCountsInItsRoomThroughItsBox) {
  for (const int32_t box : {1, 2}) {
    SCOPED_TRACE("box " + std::to_string(box));
    const int32_t place = box, room = box;
    auto count = [&](int32_t book, const char* letter, int32_t parent, int32_t entry,
                     const char* field) {
      TDataMod::OpenOnFirstUse(*dm().Lists, "idxPrimaryKey");
      return dm().Lists->LocateKey({0, book, letter, parent, entry})
                 ? dm().Lists->FieldByName(field)->AsInteger()
                 : 0;
    };
    std::map<std::string, int32_t> before;
    for (int32_t book : {0, 25})
      for (const char* field : {"SR0140", "SR1110", "SR1120", "SR1130"})
        before[std::to_string(book) + field] = count(book, "R", place, room, field);
    const rtl::Currency value = ListMoney(0, "R", place, room, "SR0150");
    TestItem mixer{.Name = "Mixer" + std::to_string(box),
                   .Box = box,
                   .Place = place,
                   .Room = room,
                   .Zone = box == 2 ? 1 : 0,
                   .Value = 30};
    AddItem(mixer);
    for (int32_t book : {0, 25}) {
      const std::string b = std::to_string(book);
      EXPECT_EQ(ListInt(book, "R", place, room, "SR0140"), before[b + "SR0140"]);
      EXPECT_EQ(ListInt(book, "R", place, room, "SR1110"), before[b + "SR1110"] + 1);
      EXPECT_EQ(ListInt(book, "R", place, room, "SR1120"), before[b + "SR1120"]);
      EXPECT_EQ(ListInt(book, "R", place, room, "SR1130"), before[b + "SR1130"] + 1);
      EXPECT_EQ(ListInt(book, "P", 0, place, "SR1130"), ListInt(book, "R", place, room, "SR1130"));
    }
    EXPECT_EQ(ListMoney(0, "R", place, room, "SR0150"), value + rtl::Currency::FromInt(30));
    // The book's copy of the room names its place.
    EXPECT_EQ(ListInt(25, "R", place, room, "SR0090"), place);
    // The box's zone counts no boxed item.
    EXPECT_EQ(ListInt(0, "Z", 0, 1, "SR0140"), 0);
    ExpectVerified("boxed");
  }
}

TEST_F(EntryTotalsTest, WeightBorrowsAPoundAndTheUnassignedCategoryKeepsNoSize) {
  TestItem heavy{.Name = "Anvil", .Category = 2, .Pounds = 2, .Ounces = 10};
  AddItem(heavy);
  TestItem light = heavy;
  light.Name = "Feather";
  light.Pounds = 0;
  light.Ounces = 10;
  AddItem(light);
  EXPECT_EQ(ListInt(0, "C", 0, 2, "SR3000"), 3);
  EXPECT_EQ(ListInt(0, "C", 0, 2, "SR3010"), 4);
  DeleteItem();
  EXPECT_EQ(ListInt(0, "C", 0, 2, "SR3000"), 2);
  EXPECT_EQ(ListInt(0, "C", 0, 2, "SR3010"), 10);

  TestItem crate{
      .Name = "Crate", .Value = 7, .HeightFeet = 2, .LengthFeet = 2, .WidthFeet = 2, .Pounds = 5};
  const int32_t count = ListInt(25, "C", 0, 0, "SR0140");
  const int32_t placeless = ListInt(25, "P", 0, 0, "SR0140");
  AddItem(crate);
  // The unassigned category and place keep no size, on the item road and
  // through a location shift.
  auto noSize = [&](const std::string& step) {
    SCOPED_TRACE(step);
    for (const auto& [book, letter] : {std::pair{0, "C"}, std::pair{25, "C"}, std::pair{25, "P"}}) {
      for (const char* field : {"SR0240", "SR0250", "SR3000", "SR3010"})
        EXPECT_EQ(ListInt(book, letter, 0, 0, field), 0) << book << letter << field;
    }
  };
  noSize("added");
  EXPECT_EQ(ListInt(25, "C", 0, 0, "SR0140"), count + 1);
  EXPECT_EQ(ListInt(25, "P", 0, 0, "SR0140"), placeless + 1);
  ShiftItemLocationTotals("Crate", TShiftPhase::TakeOut);
  noSize("shifted out");
  EXPECT_EQ(ListInt(25, "P", 0, 0, "SR0140"), placeless);
  ShiftItemLocationTotals("Crate", TShiftPhase::PutIn);
  noSize("shifted in");
  crate.Pounds = 1;
  ChangeItem(crate);
  noSize("changed");
  ExpectVerified("unassigned category and place");
  DeleteItem();
  noSize("deleted");
  ExpectVerified("placeless item deleted");
}

// SR1110 counts an entry's items in every type that counts them in SR0140
// (for places and rooms the boxed ones too), on every road: the item road's
// addition, change and deletion, the job road, a location shift. Before and
// after each step, SR1110 less SR0140 is the same in every such row.
TEST_F(EntryTotalsTest, EveryEntryThatCountsItsItemsKeepsSR1110WithThem) {
  auto spread = [&] {
    std::map<std::string, int32_t> rows;
    zdb::TZDBTable& lists = *dm().Lists20;
    TDataMod::OpenOnFirstUse(lists, "idxPrimaryKey");
    for (lists.First(); !lists.Eof(); lists.Next()) {
      const std::string letter = lists.FieldByName("SR0020")->AsString();
      if (letter.empty() || std::string("CILOWXZ").find(letter) == std::string::npos) continue;
      const std::string key = lists.FieldByName("SR0010")->AsString() + letter +
                              lists.FieldByName("SR0030")->AsString();
      rows[key] =
          lists.FieldByName("SR1110")->AsInteger() - lists.FieldByName("SR0140")->AsInteger();
    }
    return rows;
  };
  const std::map<std::string, int32_t> start = spread();
  auto same = [&](const std::string& step) {
    SCOPED_TRACE(step);
    std::map<std::string, int32_t> now = spread();
    // Copies made on the way start level.
    for (const auto& [key, d] : now) EXPECT_EQ(d, start.count(key) ? start.at(key) : 0) << key;
  };
  TestItem t{.Name = "Kettle",
             .Status = "C",
             .Category = 2,
             .Condition = 1,
             .Policy = 2,
             .Claim = 1,
             .Warranty = 1,
             .Place = 2,
             .Zone = 1,
             .Value = 10};
  AddItem(t);
  EXPECT_EQ(ListInt(0, "C", 0, 2, "SR1110"), 1);
  same("added");
  t.Status = "1";
  t.Claim = 0;
  t.Category = 0;
  t.Policy = 0;
  t.Warranty = 0;
  t.Condition = 0;
  t.Box = 2;
  t.Room = 2;
  ChangeItem(t);
  same("changed");
  ShiftItemLocationTotals("Kettle", TShiftPhase::TakeOut);
  same("shifted out");
  ShiftItemLocationTotals("Kettle", TShiftPhase::PutIn);
  same("shifted in");
  for (int sign : {-1, 1}) {
    ClearItemDelta();
    TItemDelta& d = DataMod->ItemDelta;
    d.Status = TItemStatus::Own;
    d.Book = 25;
    d.ItemCount = sign;
    d.Value = rtl::Currency::FromInt(10) * sign;
    d.Category = sign < 0 ? 0 : 2;
    d.Zone = 1;
    d.Condition = 1;
    d.Backdate = false;
    PostItemDelta(2024, 6, 15);
  }
  // The item's row and record as the mover leaves them.
  zdb::TZDBTable& items = At(dm().Items20, {0, 25, "KETTLE"});
  items.Edit();
  items.FieldByName("IT0070")->SetAsInteger(2);
  items.Post();
  CurrentItem.Category = {2, 2};
  same("moved to another category on the job road");
  t.Category = 2;
  t.Zone = 0;
  t.Box = 0;
  t.Room = 0;
  t.Place = 2;
  ChangeItem(t);
  same("changed back");
  DeleteItem();
  same("deleted");
  // An emptied category counts no item, so that its editor may delete it.
  EXPECT_EQ(ListInt(0, "C", 0, 2, "SR0140"), 0);
  EXPECT_EQ(ListInt(0, "C", 0, 2, "SR1110"), 0);
  ExpectVerified("every road");
}

// An entity in two roles of one item is posted once per role, keeps its
// link while a role names it, and each role's snapshot follows.
TEST_F(EntryTotalsTest, AnEntityInTwoRolesIsPostedOncePerRole) {
  TestItem clock{.Name = "Clock"};
  clock.Roles = {0, 0, 0, 0, 0, 0, 2, 2};  // merchant and owner Bob
  clock.Value = 40;
  AddItem(clock);
  EXPECT_EQ(ListInt(0, "E", 0, 2, "SR0620"), 1);
  EXPECT_EQ(ListInt(0, "E", 0, 2, "SR0660"), 1);
  EXPECT_EQ(ListMoney(0, "E", 0, 2, "SR0590"), rtl::Currency::FromInt(40));
  EXPECT_EQ(ListMoney(0, "E", 0, 2, "SR0630"), rtl::Currency::FromInt(40));

  // The job road: a value change reaches both roles and both snapshots.
  ClearItemDelta();
  TItemDelta& d = DataMod->ItemDelta;
  d.Status = TItemStatus::Own;
  d.Book = 25;
  d.Value = rtl::Currency::FromInt(5);
  d.Merchant = d.Owner = 2;
  d.CountUnassignedPlace = true;  // the item has no place
  d.Backdate = false;
  PostItemDelta(2024, 6, 15);
  EXPECT_EQ(ListMoney(0, "E", 0, 2, "SR0590"), rtl::Currency::FromInt(45));
  EXPECT_EQ(ListMoney(0, "E", 0, 2, "SR0630"), rtl::Currency::FromInt(45));
  zdb::TZDBTable& items = At(dm().Items20, {0, 25, "CLOCK"});
  items.Edit();
  items.FieldByName("IT0140")->SetAsCurrency(rtl::Currency::FromInt(45));
  items.Post();
  CurrentItem.CurrentValue = {rtl::Currency::FromInt(45), rtl::Currency::FromInt(45)};
  ExpectVerified("both roles posted");

  // No longer the merchant: the owner keeps the link.
  clock.Value = 45;
  clock.Roles[6] = 0;
  const TableDump before = DumpNow();
  ChangeItem(clock);
  EXPECT_EQ(
      Changes(before, DumpNow()),
      (std::set<std::string>{"~Items 0/25/CLOCK", "~Lists 0/0/E/0/2", "~Snapshot 0/E/0/2/M/2024"}));
  EXPECT_EQ(ListInt(0, "E", 0, 2, "SR0620"), 0);
  EXPECT_EQ(ListInt(0, "E", 0, 2, "SR0660"), 1);
  ExpectVerified("merchant role left");
}

class MissingUnassignedCategoryTest : public RollUpTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    verifier::test::Drop(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "C"}, {schema::lists::Entry, 0}});
    return rows;
  }
};

// Without the bookset-level unassigned category the category is warned of
// and left alone, the book's copy too; the item's other entries are rolled.
TEST_F(MissingUnassignedCategoryTest, UpdateEntryTotalsWarnsAndGoesOn) {
  TestItem t{.Book = 26, .Name = "Rake", .Place = 2, .Value = 3};
  const TableDump before = DumpNow();
  {
    ui::testing::ModalScript script;
    ExpectWarning(script, "ERROR: Global list type not found [23]");
    AddItem(t);
  }
  const std::set<std::string> changes = Changes(before, DumpNow());
  EXPECT_FALSE(changes.count("~Lists 0/26/C/0/0"));
  EXPECT_TRUE(changes.count("~Lists 0/0/P/0/2"));
  EXPECT_TRUE(changes.count("~Lists 0/26/I/0/0"));
}

TEST_F(EntryTotalsTest, ApplyTotalsDeltaWarnsOfTotalsBelowZeroAndCountsDeletions) {
  const int32_t deletions = IntAt(dm().System, {0}, "SC1770");
  // A change (no item less) counts no deletion.
  ApplyTotalsDelta(26, 0, 0, 0, rtl::Currency::FromInt(1), {}, {});
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1770"), deletions);
  EXPECT_EQ(windows_.BookLines, std::vector<std::string>{"Garage 0 1 2 96.5"});
  {
    ui::testing::ModalScript script;
    for (const char* line :
         {"Bookset total items < 0 [28]", "Bookset total value < 0 [29]",
          "Bookset total paid < 0 [37]", "Bookset total replacement cost < 0 [38]",
          "Book GARAGE total items < 0 [39]", "Bookset GARAGE total value < 0 [51]",
          "Bookset GARAGE total paid < 0 [52]", "Bookset GARAGE total replacement cost < 0 [53]"})
      ExpectWarning(script, line);
    const rtl::Currency much = rtl::Currency::FromInt(-1000);
    ApplyTotalsDelta(26, -200, -40, -10, much, much, much);
  }
  // Stored as computed; one deletion per call.
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1630"), -6);
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK0260"), -8);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1770"), deletions + 1);
  // (0 ft, 0 in) less 200 in is (-1 ft, 1528 in), without a message here.
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK0370"), -1);
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK0380"), 1528);
  // (2 lb, 0 oz) less 40 oz.
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK3000"), -1);
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK3010"), 8);
}

// The job road's pairs warn of a whole part below zero.
TEST_F(EntryTotalsTest, PostItemDeltaWarnsOfPairsBelowZero) {
  zdb::TZDBTable& book = At(dm().Books, {0, 26});
  book.Edit();
  book.FieldByName("BK0380")->SetAsInteger(100);
  book.Post();
  ClearItemDelta();
  TItemDelta& d = DataMod->ItemDelta;
  d.Status = TItemStatus::Gift;
  d.Book = 26;
  d.CubicInches = -200;
  d.Ounces = -40;
  d.Backdate = false;
  {
    ui::testing::ModalScript script;
    ExpectWarning(script, "ERROR: CubicFeet is less than ZERO!",
                  "Cubic Feet must never be less than ZERO");
    ExpectWarning(script, "ERROR: Pounds is less than ZERO!",
                  "{Pounds must never be less than ZERO");
    PostItemDelta(2024, 6, 15);
  }
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK0370"), -1);
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK0380"), 1628);
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK3000"), -1);
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK3010"), 8);
}

// The bookset and book totals are dated by the clock when they are posted,
// the entries by the date taken for the operation.
TEST_F(EntryTotalsTest, TheBooksetIsDatedByTheClockTheEntriesByToday) {
  clock_.SetNow(rtl::EncodeDateTime(2024, 5, 31, 23, 59, 0, 0));
  TakeToday();
  clock_.SetNow(verifier::test::FixtureToday());
  CurrentItem.Reset();
  TestItem t{.Name = "Fan", .Category = 2, .Value = 9};
  FillNew(t);
  WriteItemRow(true);
  ApplyTotalsDelta(25, 0, 0, 1, rtl::Currency::FromInt(9), {}, {});
  ReflectItemUpdate(itemupdate::Added, 25, 0, "Fan");
  const std::vector<rtl::Currency> bookset = SnapshotValues({0, "0", 0, 0, "0", 2024});
  EXPECT_EQ(bookset[4], rtl::Currency());  // May as the inventory had it
  EXPECT_EQ(bookset[5], MoneyAt(dm().System, {0}, "SC1640"));
  const std::vector<rtl::Currency> category = SnapshotValues({0, "C", 0, 2, "0", 2024});
  EXPECT_EQ(category[3], rtl::Currency());
  EXPECT_EQ(category[4], rtl::Currency::FromInt(9));
}

}  // namespace
}  // namespace app::test
