// Covers: app/jobs/RebuildTotals, app/jobs/RecoveryCounts, app/jobs/RecoveryEntries,
//   app/jobs/RecoverySnapshots, app/jobs/ItemFigures, app/jobs/JobRows.
// The full data recovery: the totals, counters, cross references and
// snapshots rebuilt from the items, the cases of the job as a table, the
// steps' progress, and a property test: a consistent inventory damaged at
// random comes out as the undamaged one does, verified, and a second
// recovery writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/datamodel/EntryTotals.h"
#include "app/jobs/FullRecovery.h"
#include "app/jobs/JobWrites.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "schema/BooksFields.h"
#include "schema/DeliveredRows.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SnapshotFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using verifier::test::Change;
using verifier::test::Drop;
using verifier::test::Entry;
using verifier::test::Find;
using verifier::test::Item;
using verifier::test::Make;
using verifier::test::Month;

// Read helpers shared by the recovery tests. Items are keyed by bookset, book and upper-case name,
// and Lists rows by bookset, book, letter, parent and number. The bookset is fixed at 0, so a
// caller passes only the rest of the key.
class FullRecoveryTest : public JobsTest {
 protected:
  int32_t ItemInt(int book, const char* name, const char* field) {
    return IntAt(dm().Items, {0, book, name}, field);
  }
  std::string ItemText(int book, const char* name, const char* field) {
    return At(dm().Items, {0, book, name}).FieldByName(field)->AsString();
  }
  // Book 0 addresses the bookset's own entry, and a book number such as 25 addresses that book's
  // copy of it. The parent is 0 except for rooms, which are keyed under their place: room 1 of
  // place 1 is 0, "R", 1, 1.
  int32_t EntryInt(int book, const char* letter, int parent, int number, const char* field) {
    return IntAt(dm().Lists, {0, book, letter, parent, number}, field);
  }
  rtl::Currency EntryMoney(int book, const char* letter, int parent, int number,
                           const char* field) {
    return MoneyAt(dm().Lists, {0, book, letter, parent, number}, field);
  }
  int32_t SystemInt(const char* field) { return IntAt(dm().System, {0}, field); }
  // Unlike the other keys here, this one has no leading bookset and starts at the book. The role
  // is "0" for rows that are not kept per role; an entity's rows carry the role's own digit, such
  // as "2".
  bool SnapshotExists(int book, const char* letter, int parent, int entry, const char* role,
                      int year) {
    TDataMod::OpenOnFirstUse(*dm().Snapshot, "idxPrimaryKey");
    return dm().Snapshot->LocateKey({book, letter, parent, entry, role, year});
  }
  // Walks the whole table and adds each comparison as 0 or 1. The entry number is not compared, so
  // the result counts every link of that letter for the item, and an expected 1 also rules out a
  // duplicate or a stale link left beside the right one. The cursor is left at the end of the
  // table.
  int32_t CrossRows(const char* letter, int book, const char* item) {
    zdb::TZDBTable& cross = *dm().Cross;
    TDataMod::OpenOnFirstUse(cross, "idxPrimaryKey");
    int32_t n = 0;
    for (cross.First(); !cross.Eof(); cross.Next())
      n += cross.FieldByName("XR0020")->AsString() == letter &&
           cross.FieldByName("XR0040")->AsInteger() == book &&
           cross.FieldByName("XR0050")->AsString() == item;
    return n;
  }
  static rtl::Currency Money(double value) { return rtl::Currency::FromDouble(value); }
};

// ---------------------------------------------------------------------------
// The cases

// The inventory without its item books: no book, item, link, book copy or
// snapshot.
void WithoutBooks(Rows& rows) {
  // The rows to keep are gathered in a second list, so nothing is erased from the list being
  // walked. Rows of book 0 stay in Items, Books and Lists, because they belong to the bookset and
  // not to an item book.
  std::vector<schema::Row> kept;
  for (schema::Row& row : rows) {
    // A row's table is recognised by the address of its table description, so the test works only
    // against the schema's own constants and not against a copy of one. The field is read after
    // that comparison because other tables have no IT0010.
    if (&row.Table() == &schema::kItemsTable && std::get<int32_t>(row.Get("IT0010")) > 0) continue;
    if (&row.Table() == &schema::kBooksTable && std::get<int32_t>(row.Get("BK0005")) > 0) continue;
    // Links and snapshots go whatever their book, including the bookset's own snapshot rows, so
    // the recovery starts with no history at all.
    if (&row.Table() == &schema::kCrossTable) continue;
    if (&row.Table() == &schema::kListsTable && std::get<int32_t>(row.Get("SR0010")) > 0) continue;
    if (&row.Table() == &schema::kSnapshotTable) continue;
    kept.push_back(row);
  }
  rows = kept;
}

// The inventory's books without their items.
void WithoutItems(Rows& rows) {
  // Only the four Items rows are dropped. Their links, snapshots and totals remain in the file as
  // leftovers, which the recovery has to clear or rewrite.
  for (const char* name : {"LAMP", "TOASTER", "DRILL", "SAW"})
    Drop(rows, "Items", {{schema::items::UpperName, name}});
}

// One row of the case table. Before and After are called unconditionally and must be set; Messages
// may be null when no message is expected. Verified comes last with a default, so a case leaves it
// out unless the state it ends in is not to be passed to the verifier.
struct RecoveryCase {
  const char* Name;
  // The file before the recovery.
  std::function<void(Rows&)> Before;
  // The messages the recovery shows.
  std::function<void(ui::testing::ModalScript&)> Messages;
  // What it leaves (the test's fixture and data module).
  std::function<void(FullRecoveryTest&)> After;
  // Whether the verifier passes afterwards.
  bool Verified = true;
};

// Makes the protected helpers public, because the After functions are plain lambdas and not
// members of the fixture. They receive a FullRecoveryTest and cast it down to this class, which is
// valid only while the table is run from a TEST_F on RecoveryCaseTest.
class RecoveryCaseTest : public FullRecoveryTest {
 public:
  using FullRecoveryTest::CrossRows;
  using FullRecoveryTest::EntryInt;
  using FullRecoveryTest::EntryMoney;
  using FullRecoveryTest::ItemInt;
  using FullRecoveryTest::ItemText;
  using FullRecoveryTest::Money;
  using FullRecoveryTest::SnapshotExists;
  using FullRecoveryTest::SystemInt;
  using JobsTest::At;
  using JobsTest::dm;
  using JobsTest::IntAt;
  using JobsTest::MoneyAt;
  using JobsTest::SnapshotValues;
};

// The cases do not build on one another: each one's damage is applied to fresh rows. The expected
// figures come from the shared inventory: book 25 holds the lamp (100) and the toaster (50, in box
// 1), book 26 the drill and the saw (20).
std::vector<RecoveryCase> Cases() {
  using T = RecoveryCaseTest;
  return {
      {"a boxed item counts in its box's place and room, and takes the box's location",
       [](Rows& rows) {
         // The place's counts are set to values that cannot be right, so a recovery that left them
         // alone or added to them would fail the checks below.
         Change(
             rows, "Lists",
             {{schema::lists::Book, 0}, {schema::lists::ListType, "P"}, {schema::lists::Entry, 1}},
             {{schema::lists::ItemCount, 9},
              {schema::lists::BoxesLocated, 0},
              {schema::lists::BoxedItems, 0}});
         // The toaster's own row now names a place and room other than its box's. The box decides,
         // so both the numbers and the repeated names have to return to the box's location.
         Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
                {{schema::items::Place, 2},
                 {schema::items::PlaceName, "Shed"},
                 {schema::items::Room, 2},
                 {schema::items::RoomName, "Loft"}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_EQ(c.ItemInt(25, "TOASTER", "IT0110"), 1);
         EXPECT_EQ(c.ItemText(25, "TOASTER", "IT0130"), "House");
         EXPECT_EQ(c.ItemInt(25, "TOASTER", "IT0100"), 1);
         EXPECT_EQ(c.ItemText(25, "TOASTER", "IT0120"), "Cellar");
         for (const char* letter : {"P", "R"}) {
           SCOPED_TRACE(letter);
           // Rooms sit under place 1 and places have no parent, so one set of checks serves both
           // letters.
           const int parent = *letter == 'R' ? 1 : 0;
           EXPECT_EQ(c.EntryInt(0, letter, parent, 1, "SR0140"), 2);  // the lamp and the box
           EXPECT_EQ(c.EntryInt(0, letter, parent, 1, "SR0110"), 1);
           // Two items are here in all, one loose (SR1120) and one boxed (SR1130). SR0140 above is
           // also 2 but is made differently: one loose item plus one box, with the boxed item not
           // counted again.
           EXPECT_EQ(c.EntryInt(0, letter, parent, 1, "SR1110"), 2);
           EXPECT_EQ(c.EntryInt(0, letter, parent, 1, "SR1120"), 1);
           EXPECT_EQ(c.EntryInt(0, letter, parent, 1, "SR1130"), 1);
           // Value follows the items and not the boxes: 100 for the lamp plus 50 for the toaster
           // inside the box.
           EXPECT_EQ(c.EntryMoney(0, letter, parent, 1, "SR0150"), c.Money(150));
         }
         // The box elsewhere holds no item: it counts one in its place.
         EXPECT_EQ(c.EntryInt(0, "P", 0, 2, "SR0140"), 1);
         EXPECT_EQ(c.EntryInt(0, "P", 0, 2, "SR0110"), 1);
       }},
      {"a box moved to another room takes its items' location along",
       [](Rows& rows) {
         // Only the box's row is changed. The toaster still names the old place and room, so its
         // new location can come only from the box.
         Change(
             rows, "Lists",
             {{schema::lists::Book, 0}, {schema::lists::ListType, "X"}, {schema::lists::Entry, 1}},
             {{schema::lists::BoxPlace, 2},
              {schema::lists::BoxRoom, 2},
              {schema::lists::BoxZone, 1}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_EQ(c.ItemInt(25, "TOASTER", "IT0110"), 2);
         EXPECT_EQ(c.ItemText(25, "TOASTER", "IT0130"), "Shed");
         EXPECT_EQ(c.ItemInt(25, "TOASTER", "IT0100"), 2);
         EXPECT_EQ(c.ItemText(25, "TOASTER", "IT0120"), "Loft");
         EXPECT_EQ(c.ItemInt(25, "TOASTER", "IT0090"), 1);
         EXPECT_EQ(c.ItemText(25, "TOASTER", "IT0094"), "North");
         EXPECT_EQ(c.EntryInt(0, "P", 0, 2, "SR0140"), 2);  // both boxes
         // The toaster's 50 has moved with its box; the other box in this place holds nothing and
         // adds no value.
         EXPECT_EQ(c.EntryMoney(0, "P", 0, 2, "SR0150"), c.Money(50));
         EXPECT_EQ(c.EntryInt(0, "P", 0, 1, "SR0140"), 1);  // the lamp alone
         EXPECT_EQ(c.EntryInt(0, "P", 0, 1, "SR0110"), 0);
         // The zone is new to the toaster, so this link did not come with the old location and has
         // to be made by the recovery.
         EXPECT_EQ(c.CrossRows("Z", 25, "TOASTER"), 1);
       }},
      {"a filed claim keeps its totals; an open claim's are rebuilt",
       [](Rows& rows) {
         // The filed claim gets figures that must survive unchanged, while the open claim below
         // gets a false count that must not. Since the kept figures need not agree with the items,
         // the case turns the verifier off.
         Change(
             rows, "Lists",
             {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
             {{schema::lists::Status, "2"},
              {schema::lists::ItemCount, 7},
              {schema::lists::ClaimAmount, 700}});
         Change(
             rows, "Lists",
             {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 2}},
             {{schema::lists::Status, "1"}, {schema::lists::ItemCount, 7}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_EQ(c.EntryInt(0, "L", 0, 1, "SR0140"), 7);
         EXPECT_EQ(c.EntryMoney(0, "L", 0, 1, "SR0285"), c.Money(700));
         // The reopened claim has no items left: its history is not items.
         EXPECT_EQ(c.EntryInt(0, "L", 0, 2, "SR0140"), 0);
         EXPECT_EQ(c.EntryMoney(0, "L", 0, 2, "SR0150"), c.Money(0));
       },
       false},
      {"an entity in roles 2 and 3 of one item has it in both, through one link",
       [](Rows& rows) {
         // Entity 1 already has another role on the toaster, so this change puts the same entity
         // on one item twice.
         Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
                {{schema::items::Beneficiary2, 1}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         // The two roles have separate counters and each counts the toaster once, yet the cross
         // table holds a single link for the pair of entity and item.
         EXPECT_EQ(c.EntryInt(0, "E", 0, 1, "SR0870"), 1);
         EXPECT_EQ(c.EntryInt(0, "E", 0, 1, "SR0910"), 1);
         EXPECT_EQ(c.EntryMoney(0, "E", 0, 1, "SR0880"), c.Money(50));
         EXPECT_EQ(c.CrossRows("E", 25, "TOASTER"), 1);
         EXPECT_TRUE(c.SnapshotExists(0, "E", 0, 1, "2", 2024));
       }},
      {"the items of a deleted category count in the unassigned one",
       [](Rows& rows) {
         // The category is removed from the bookset, from its copy in book 25 and from the
         // snapshots of both, so nothing is left to restore it from. The lamp and the toaster
         // still name category 1.
         Drop(
             rows, "Lists",
             {{schema::lists::Book, 0}, {schema::lists::ListType, "C"}, {schema::lists::Entry, 1}});
         Drop(rows, "Lists",
              {{schema::lists::Book, 25},
               {schema::lists::ListType, "C"},
               {schema::lists::Entry, 1}});
         for (int book : {0, 25})
           Drop(rows, "Snapshot",
                {{schema::snapshot::Book, book},
                 {schema::snapshot::ListType, "C"},
                 {schema::snapshot::Entry, 1}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_EQ(c.ItemInt(25, "LAMP", "IT0070"), 0);
         EXPECT_EQ(c.ItemInt(25, "TOASTER", "IT0070"), 0);
         // Book 25's unassigned category takes the lamp and the toaster, 100 + 50 = 150. The
         // bookset's reaches 4 because the drill and the saw were unassigned already.
         EXPECT_EQ(c.EntryInt(25, "C", 0, 0, "SR0140"), 2);
         EXPECT_EQ(c.EntryMoney(25, "C", 0, 0, "SR0150"), c.Money(150));
         EXPECT_EQ(c.EntryInt(0, "C", 0, 0, "SR0140"), 4);
         EXPECT_EQ(c.CrossRows("C", 25, "LAMP"), 0);
         // Categories 0 and 2 remain, and entry 0 is left out of the count.
         EXPECT_EQ(c.SystemInt("SC0920"), 1);
       }},
      {"counters: categories 0, 1, 3 and 7 count 3 and give 8; rooms count across places",
       [](Rows& rows) {
         // Dropping 2 and adding 3 and 7 leaves gaps in the numbering, so a next number taken from
         // the count (3 + 1 = 4) would differ from the right one, the highest plus one (7 + 1 =
         // 8).
         Drop(
             rows, "Lists",
             {{schema::lists::Book, 0}, {schema::lists::ListType, "C"}, {schema::lists::Entry, 2}});
         rows.push_back(Entry(0, "C", 0, 3, "Three", {}));
         rows.push_back(Entry(0, "C", 0, 7, "Seven", {}));
         rows.push_back(Entry(0, "R", 1, 5, "Attic", {{schema::lists::RoomPlace, 1}}));
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_EQ(c.SystemInt("SC0920"), 3);
         EXPECT_EQ(c.SystemInt("SC0840"), 8);
         // Rooms 1 and 5 of place 1 and room 2 of place 2 make 3. The next room number is 5 + 1 =
         // 6, taken over all places, while SR0100 counts only the 2 rooms of place 1.
         EXPECT_EQ(c.SystemInt("SC0970"), 3);
         EXPECT_EQ(c.SystemInt("SC0890"), 6);
         EXPECT_EQ(c.EntryInt(0, "P", 0, 1, "SR0100"), 2);
         EXPECT_EQ(c.SystemInt("SC1370"), 2);
         // The highest book is 26, so the next is 27.
         EXPECT_EQ(c.SystemInt("SC1380"), 27);
       }},
      {"the prior December is carried into a year without a row",
       [](Rows& rows) {
         // Removes the bookset's own row for 2024, so the recovery has to create it and cannot
         // merely correct its later months.
         Drop(rows, "Snapshot",
              {{schema::snapshot::Book, 0},
               {schema::snapshot::ListType, "0"},
               {schema::snapshot::Year, 2024}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         const std::vector<rtl::Currency> values = c.SnapshotValues({0, "0", 0, 0, "0", 2024});
         // Element m - 1 holds month m. January to May (elements 0 to 4) have the 10 carried from
         // the prior December, and June to December (elements 5 to 11) the recomputed 245.5.
         for (int m = 1; m <= 12; ++m)
           EXPECT_EQ(values[static_cast<size_t>(m - 1)], c.Money(m < 6 ? 10 : 245.5)) << m;
       }},
      {"a condition's, a zone's and a claim's rows of this year are zeroed from this month",
       [](Rows& rows) {
         // Each row has one month before June and one after it, March with 40 and July with 50, so
         // a single row shows both what is kept and what is zeroed.
         for (const char* letter : {"O", "Z", "L"})
           rows.push_back(verifier::test::Snapshot(0, letter, 0, 1, "0", 2024,
                                                   {{3, 4, 40, 40, 40}, {7, 5, 50, 50, 50}}));
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         for (const char* letter : {"O", "Z", "L"}) {
           SCOPED_TRACE(letter);
           const std::vector<rtl::Currency> values = c.SnapshotValues({0, letter, 0, 1, "0", 2024});
           // Element 2 is March, which lies before the current month and keeps its 40. The loop
           // below covers June onwards, including July, where the 50 stood.
           EXPECT_EQ(values[2], c.Money(40));
           for (int m = 6; m <= 12; ++m) EXPECT_EQ(values[static_cast<size_t>(m - 1)], c.Money(0));
         }
       },
       false},
      {"an empty book gets no snapshot row",
       [](Rows& rows) {
         // The book claims 3 items worth 12 but no item names it. Its totals must fall to 0 even
         // though no item leads the recovery to it.
         rows.push_back(Make("Books", {{schema::books::Bookset, 0},
                                       {schema::books::Book, 27},
                                       {schema::books::UpperName, "ATTIC"},
                                       {schema::books::Name, "Attic"},
                                       {schema::books::ItemCount, 3},
                                       {schema::books::CurrentValue, 12}}));
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_FALSE(c.SnapshotExists(27, "0", 0, 0, "0", 2024));
         EXPECT_EQ(c.IntAt(c.dm().Books, {0, 27}, "BK0260"), 0);
         EXPECT_EQ(c.MoneyAt(c.dm().Books, {0, 27}, "BK0060"), c.Money(0));
         // An empty book is still a book: it raises the count from 2 to 3 and the next number from
         // 27 to 28.
         EXPECT_EQ(c.SystemInt("SC1370"), 3);
         EXPECT_EQ(c.SystemInt("SC1380"), 28);
       }},
      {"an item naming entries that are gone is put back to unassigned",
       [](Rows& rows) {
         // No entry exists under any of these numbers. The box also has a name on the item, which
         // must be cleared along with its number.
         Change(rows, "Items", {{schema::items::UpperName, "SAW"}},
                {{schema::items::Category, 99},
                 {schema::items::Warranty, 9},
                 {schema::items::Box, 42},
                 {schema::items::BoxName, "Gone"}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_EQ(c.ItemInt(26, "SAW", "IT0070"), 0);
         EXPECT_EQ(c.ItemInt(26, "SAW", "IT0480"), 0);
         EXPECT_EQ(c.ItemInt(26, "SAW", "IT0080"), 0);
         EXPECT_EQ(c.ItemText(26, "SAW", "IT0084"), "");
         // The saw joins the drill, which makes 2 in book 26. The bookset's figure is also 2, as
         // the items of book 25 keep their category.
         EXPECT_EQ(c.EntryInt(26, "C", 0, 0, "SR0140"), 2);
         EXPECT_EQ(c.EntryInt(0, "C", 0, 0, "SR0140"), 2);
       }},
      {"a missing unassigned category and not-covered policy are made as delivered",
       [](Rows& rows) {
         for (const char* letter : {"C", "I"})
           Drop(rows, "Lists",
                {{schema::lists::Book, 0},
                 {schema::lists::ListType, letter},
                 {schema::lists::Entry, 0}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         // Pairs each letter with the row the schema delivers for it, so the expected texts come
         // from that same source and need no second copy here.
         for (const auto& [letter, row] : {std::pair{"C", schema::UnassignedCategoryRow(0)},
                                           std::pair{"I", schema::NotCoveredPolicyRow(0)}}) {
           SCOPED_TRACE(letter);
           // The reference is to the shared Lists table, placed on the entry just looked up. The
           // fields must be read before another lookup moves that table.
           zdb::TZDBTable& lists = c.At(c.dm().Lists, {0, 0, letter, 0, 0});
           for (const char* field : {"SR0040", "SR0050", "SR0060"})
             EXPECT_EQ(lists.FieldByName(field)->AsString(), std::get<std::string>(row.Get(field)))
                 << field;
         }
         EXPECT_EQ(c.EntryInt(0, "C", 0, 0, "SR0140"), 2);  // the drill and the saw
         // The toaster's 50 and the saw's 20, the two uninsured items.
         EXPECT_EQ(c.EntryMoney(0, "I", 0, 0, "SR0150"), c.Money(70));
       }},
      {"an uninsured item counts in its book's not-covered policy and the bookset's",
       [](Rows& rows) {
         // Zeroes entry 0 of the policies at both levels, the bookset (0) and the two books, so
         // each count has to be rebuilt on its own.
         for (int book : {0, 25, 26})
           Change(rows, "Lists",
                  {{schema::lists::Book, book},
                   {schema::lists::ListType, "I"},
                   {schema::lists::Entry, 0}},
                  {{schema::lists::ItemCount, 0}, {schema::lists::CurrentValue, 0}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_EQ(c.EntryInt(25, "I", 0, 0, "SR0140"), 1);  // the toaster
         EXPECT_EQ(c.EntryMoney(25, "I", 0, 0, "SR0150"), c.Money(50));
         EXPECT_EQ(c.EntryInt(26, "I", 0, 0, "SR0140"), 1);  // the saw
         EXPECT_EQ(c.EntryInt(0, "I", 0, 0, "SR0140"), 2);
         // A policy's copy in the book of its items.
         EXPECT_EQ(c.EntryInt(25, "I", 0, 1, "SR0140"), 1);
       }},
      {"an upper-case name in mixed case is upper-cased",
       [](Rows& rows) {
         // The upper-case name is part of what entries are looked up and ordered by, so the test
         // spoils that field alone and leaves the rest of the entry as it was.
         Change(
             rows, "Lists",
             {{schema::lists::Book, 0}, {schema::lists::ListType, "C"}, {schema::lists::Entry, 2}},
             {{schema::lists::UpperName, "Lamps"}});
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_EQ(c.At(c.dm().Lists, {0, 0, "C", 0, 2}).FieldByName("SR0040")->AsString(),
                   "LAMPS");
       }},
      {"a place with two boxes and three loose items counts five",
       [](Rows& rows) {
         // With box 1, which already stands in place 1, this makes two boxes there; the new one
         // holds nothing.
         rows.push_back(Entry(0, "X", 0, 3, "Box C",
                              {{schema::lists::BoxPlace, 1},
                               {schema::lists::BoxRoom, 1},
                               {schema::lists::BoxZone, 0}}));
         // These two stand loose in place 1 beside the lamp, and give neither a room nor a box.
         for (const char* name : {"Mug", "Vase"})
           rows.push_back(Item(25, name,
                               {{schema::items::Status, "1"},
                                {schema::items::Place, 1},
                                {schema::items::PlaceName, "House"},
                                {schema::items::CurrentValue, 5},
                                {schema::items::PaidAmount, 5},
                                {schema::items::ReplacementValue, 5}}));
       },
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         // Three loose items and two boxes make 5. The items number 4 (SR1110): the lamp, the mug
         // and the vase loose, and the toaster in its box. The value is 100 + 50 + 5 + 5 = 160.
         EXPECT_EQ(c.EntryInt(0, "P", 0, 1, "SR0140"), 5);
         EXPECT_EQ(c.EntryInt(0, "P", 0, 1, "SR0110"), 2);
         EXPECT_EQ(c.EntryInt(0, "P", 0, 1, "SR1110"), 4);
         EXPECT_EQ(c.EntryInt(0, "P", 0, 1, "SR1120"), 3);
         EXPECT_EQ(c.EntryMoney(0, "P", 0, 1, "SR0150"), c.Money(160));
         EXPECT_EQ(c.CrossRows("P", 25, "MUG"), 1);
       }},
      {"a bookset without books counts none and gives book 25 next", WithoutBooks,
       [](ui::testing::ModalScript& script) {
         // The window shows this warning while it runs, so it has to be in the script before the
         // recovery starts.
         ExpectWarning(script, "No item books were found for snapshot recovery.");
       },
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         EXPECT_EQ(c.SystemInt("SC1370"), 0);
         // With no book to take a highest number from, numbering begins at 25 and not at 1.
         EXPECT_EQ(c.SystemInt("SC1380"), 25);
         EXPECT_EQ(c.SystemInt("SC1630"), 0);
         EXPECT_EQ(c.EntryInt(0, "C", 0, 1, "SR0140"), 0);
       },
       true},
      {"books without items have their totals rewritten and the bookset's zeroed", WithoutItems,
       nullptr,
       [](FullRecoveryTest& t) {
         auto& c = static_cast<T&>(t);
         // No item points to either book any more, so their totals can be corrected only by a walk
         // over the books themselves.
         for (int book : {25, 26}) {
           EXPECT_EQ(c.IntAt(c.dm().Books, {0, book}, "BK0260"), 0);
           EXPECT_EQ(c.MoneyAt(c.dm().Books, {0, book}, "BK0060"), c.Money(0));
         }
         EXPECT_EQ(c.SystemInt("SC1630"), 0);
         EXPECT_EQ(c.SystemInt("SC3000"), 0);
         EXPECT_EQ(c.SystemInt("SC1370"), 2);
         // The lamp's old link was still in the file before the run, so this shows that links are
         // cleared even when there is no item to link.
         EXPECT_EQ(c.CrossRows("C", 25, "LAMP"), 0);
       }},
  };
}

// Runs all cases in one test, each from its own freshly built rows, with the case's name in the
// trace of a failure.
TEST_F(RecoveryCaseTest, TheCasesOfTheJob) {
  for (const RecoveryCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    Rows rows = RollUpRows();
    c.Before(rows);
    // The damage must be complete by now: Restart takes the rows as they stand, and later changes
    // to the local list would not count.
    Restart(rows);
    {
      ui::testing::ModalScript script;
      // An empty std::function throws when called, hence the check. The script lives only in this
      // block, so it is finished before After looks at the tables.
      if (c.Messages) c.Messages(script);
      EXPECT_TRUE(RunFullRecoveryWindow());
      script.Verify();
    }
    // The case's own checks go first because the verifier writes to the tables itself.
    c.After(*this);
    if (c.Verified) ExpectVerified(c.Name);
  }
}

// ---------------------------------------------------------------------------
// The steps' progress

TEST_F(FullRecoveryTest, WithoutItemsOrBooksTheBarJumpsToNinetyThenOneHundred) {
  // Runs the steps one at a time on a window that is not shown as a dialog, so the bar can be read
  // between them; a full run would leave only its last position to see.
  const struct {
    const char* Name;
    void (*Damage)(Rows&);
  } files[] = {{"books without items", WithoutItems}, {"no item book", WithoutBooks}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    Rows rows = RollUpRows();
    file.Damage(rows);
    Restart(rows);
    DataMod->Journal.ProcessMode = 0;
    // Declared before the recovery, which refers to it, so that it is destroyed after it.
    std::unique_ptr<TfrmRecovery> window(ui::Create<TfrmRecovery>(nullptr));
    TFullRecovery recovery(*window, 0);
    recovery.ResetCurrentYearSnapshots();
    recovery.RecountBooks();
    recovery.RecountListEntries();
    const int32_t afterRecount = window->ProgressBar->Position();
    // A step for every Lists.RecordCount / 30 rows walked.
    EXPECT_GT(afterRecount, 10);
    EXPECT_LE(afterRecount, 30);
    // There are no items to walk, so this step cannot advance the bar row by row and has to bring
    // it from at most 30 to 90 by itself. The two steps after it add 5 each and end at 100.
    recovery.RebuildListTotals();
    EXPECT_EQ(window->ProgressBar->Position(), 90);
    recovery.AddBoxesToLocations();
    EXPECT_EQ(window->ProgressBar->Position(), 95);
    recovery.CountRoomsPerPlace();
    EXPECT_EQ(window->ProgressBar->Position(), 100);
  }
}

// ---------------------------------------------------------------------------
// Damaged at random

// What a seeded damage does to the rows of the consistent inventory: only
// what the recovery rebuilds (totals, counters, links, this year's months
// from June, the names items repeat, the books' copies of entries).
class Damage {
 public:
  // The seed fixes the whole sequence of choices, so a failure can be repeated from the seed in
  // its trace, given the same compiler and standard library; the distribution's mapping is left to
  // the library.
  explicit Damage(uint32_t seed) : random_(seed) {}

  // Applies one damage, each of the seven kinds being equally likely, and appends a description to
  // the log. Pick returns 0 to 6, so the default branch stands for 6 alone.
  void Apply(Rows& rows, std::string& log) {
    switch (Pick(7)) {
      case 0:
        EntryTotal(rows, log);
        break;
      case 1:
        BookOrBooksetTotal(rows, log);
        break;
      case 2:
        Links(rows, log);
        break;
      case 3:
        SnapshotMonth(rows, log);
        break;
      case 4:
        ItemNames(rows, log);
        break;
      case 5:
        BookCopy(rows, log);
        break;
      default:
        Counter(rows, log);
        break;
    }
  }

 private:
  // Returns 0 to n - 1. It needs n of at least 1, so each list picked from must have something in
  // it.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  int32_t Number() { return Pick(900) + 1; }

  // The pointers lead into the caller's rows and hold only until a row is added or erased. Without
  // a filter, every row of the table is taken.
  std::vector<schema::Row*> RowsOf(Rows& rows, const schema::TableSpec& table,
                                   const std::function<bool(const schema::Row&)>& take = {}) {
    std::vector<schema::Row*> found;
    for (schema::Row& row : rows)
      if (&row.Table() == &table && (!take || take(row))) found.push_back(&row);
    return found;
  }
  static int32_t IntOf(const schema::Row& row, const char* field) {
    return std::get<int32_t>(row.Get(field));
  }
  static std::string TextOf(const schema::Row& row, const char* field) {
    return std::get<std::string>(row.Get(field));
  }
  // Writes a random value that suits the field: a whole amount for money, otherwise an integer,
  // reduced for the two groups of fields that have an upper limit. A draw of 900 stays 900 under
  // the limit of 1728 and becomes 4 under the limit of 16. The field must exist in the row's
  // table, as its description is used unchecked.
  void Set(schema::Row& row, const std::string& field, std::string& log) {
    const schema::FieldSpec* spec = row.Table().FindField(field);
    const int32_t n = Number();
    if (spec->Type == schema::FieldType::Currency)
      row.SetMoney(field, rtl::Currency::FromInt(n));
    else if (field == "SR0250" || field == "BK0380" || field == "SC1620")
      row.SetInt(field, n % 1728);
    else if (field == "SR3010" || field == "BK3010" || field == "SC3010")
      row.SetInt(field, n % 16);
    else
      row.SetInt(field, n);
    log += field + " ";
  }

  void EntryTotal(Rows& rows, std::string& log) {
    // Takes entries of the bookset and copies in the books alike. A claim qualifies only while
    // open (status "1"): a filed one keeps its totals, so damage there would rightly remain and
    // the comparison with the undamaged inventory would fail.
    auto entries = RowsOf(rows, schema::kListsTable, [](const schema::Row& r) {
      const std::string letter = TextOf(r, "SR0020");
      return letter != "0" && (letter != "L" || TextOf(r, "SR0070") == "1");
    });
    schema::Row& row = *entries[static_cast<size_t>(Pick(static_cast<int>(entries.size())))];
    const std::string letter = TextOf(row, "SR0020");
    std::vector<std::string> fields = {"SR0140", "SR0150", "SR0265", "SR0270", "SR0240", "SR0250",
                                       "SR3000", "SR3010", "SR1110", "SR1120", "SR1130"};
    // Some totals are rebuilt for certain letters only, so these fields are offered just for
    // those. Damaging one on another kind of entry could leave a value that no step corrects.
    if (letter == "P") fields.insert(fields.end(), {"SR0100", "SR0110"});
    if (letter == "R") fields.push_back("SR0110");
    if (letter == "L") fields.push_back("SR0285");
    // An entity has a value and a count for each role, and the names come from the role table, so
    // a role added there is damaged here too.
    if (letter == "E")
      for (const TEntityRole& role : kEntityRoles)
        fields.insert(fields.end(), {std::string(role.Value.Name), std::string(role.Count.Name)});
    log += "entry " + letter + std::to_string(IntOf(row, "SR0030")) + " ";
    Set(row, fields[static_cast<size_t>(Pick(static_cast<int>(fields.size())))], log);
  }

  void BookOrBooksetTotal(Rows& rows, std::string& log) {
    static const char* book[] = {"BK0260", "BK0060", "BK0340", "BK0330", "BK0370", "BK0380",
                                 "BK3000", "BK3010", "BK0710", "BK0715", "BK0720", "BK0730",
                                 "BK0740", "BK0770", "BK0780", "BK0850", "BK0860"};
    static const char* system[] = {"SC1630", "SC1640", "SC1650", "SC1660", "SC1610", "SC1620",
                                   "SC3000", "SC3010", "SC2170", "SC2175", "SC2180", "SC2190",
                                   "SC2200", "SC2230", "SC2240", "SC2330", "SC2340"};
    // An even choice between one item book's totals and the bookset's, which are kept in the
    // single System row. Book rows numbered 0 are left out.
    if (Pick(2) == 0) {
      auto books = RowsOf(rows, schema::kBooksTable,
                          [](const schema::Row& r) { return IntOf(r, "BK0005") > 0; });
      Set(*books[static_cast<size_t>(Pick(static_cast<int>(books.size())))],
          book[Pick(std::size(book))], log);
    } else {
      Set(*RowsOf(rows, schema::kSystemTable)[0], system[Pick(std::size(system))], log);
    }
  }

  void Counter(Rows& rows, std::string& log) {
    // Among these are the counts and next numbers of categories, rooms and books that the counters
    // case checks by value.
    static const char* counters[] = {"SC0920", "SC0840", "SC0930", "SC0860", "SC0960",
                                     "SC0970", "SC0890", "SC0990", "SC1120", "SC1130",
                                     "SC1180", "SC1370", "SC1380"};
    Set(*RowsOf(rows, schema::kSystemTable)[0], counters[Pick(std::size(counters))], log);
  }

  void Links(Rows& rows, std::string& log) {
    auto links = RowsOf(rows, schema::kCrossTable);
    schema::Row* link = links[static_cast<size_t>(Pick(static_cast<int>(links.size())))];
    switch (Pick(3)) {
      case 0:
        log += "link dropped ";
        // The pointer's distance from the start of the list gives the position to erase. The link
        // must not be used after this.
        rows.erase(rows.begin() + (link - rows.data()));
        break;
      case 1: {
        log += "link added ";
        // Copied by value first, because push_back may move the rows and leave the link pointing
        // at freed memory.
        schema::Row bogus = *link;
        // The copy keeps the real item but gets another letter and a random entry number, so it is
        // a link that no item accounts for.
        bogus.SetText("XR0020", "W").SetInt("XR0030", Number());
        rows.push_back(bogus);
        break;
      }
      default:
        log += "link renamed ";
        link->SetText("XR0060", "Someone else");
        break;
    }
  }

  void SnapshotMonth(Rows& rows, std::string& log) {
    auto snapshots = RowsOf(rows, schema::kSnapshotTable,
                            [](const schema::Row& r) { return IntOf(r, "XM0040") == 2024; });
    schema::Row& row = *snapshots[static_cast<size_t>(Pick(static_cast<int>(snapshots.size())))];
    // June to December, 6 + 0 to 6 + 6.
    const int month = 6 + Pick(7);
    // Each month's fields start 40 after the month before, and either the first field or the one
    // 10 further on is hit. June gives 250 or 260, December 490 or 500.
    const int base = 50 + 40 * (month - 1) + (Pick(2) ? 0 : 10);
    std::string field = std::to_string(base);
    // Pads the number to four digits: 250 becomes XM0250.
    field = "XM" + std::string(4 - field.size(), '0') + field;
    log += "snapshot " + std::to_string(month) + " ";
    Set(row, field, log);
  }

  void ItemNames(Rows& rows, std::string& log) {
    auto items = RowsOf(rows, schema::kItemsTable,
                        [](const schema::Row& r) { return IntOf(r, "IT0010") > 0; });
    schema::Row& item = *items[static_cast<size_t>(Pick(static_cast<int>(items.size())))];
    const char* names[][2] = {
        {"IT0080", "IT0084"}, {"IT0110", "IT0130"}, {"IT0100", "IT0120"}, {"IT0090", "IT0094"}};
    for (const auto& [number, name] : names) {
      // A number of 0 means the item has no such entry, so there is no name to spoil. The number
      // itself is left as it is, since the right name is found again through it.
      if (IntOf(item, number) <= 0) continue;
      item.SetText(name, "Wrong");
      log += std::string(name) + " ";
    }
    // A boxed item standing somewhere else than its box.
    if (IntOf(item, "IT0080") > 0) item.SetInt("IT0110", 2).SetInt("IT0100", 0);
  }

  void BookCopy(Rows& rows, std::string& log) {
    // Copies the recovery makes as they were (a book's unassigned entries
    // and box copies keep what their first writer gave them).
    auto copies = RowsOf(rows, schema::kListsTable, [](const schema::Row& r) {
      const std::string letter = TextOf(r, "SR0020");
      return IntOf(r, "SR0010") > 0 && IntOf(r, "SR0030") > 0 && letter != "X";
    });
    // Several copies can be dropped in one round, as each call looks at the rows that are left.
    schema::Row* copy = copies[static_cast<size_t>(Pick(static_cast<int>(copies.size())))];
    // The log reads the copy's fields, so it has to come before the erase that invalidates the
    // pointer.
    log += "copy " + TextOf(*copy, "SR0020") + std::to_string(IntOf(*copy, "SR0030")) + " dropped ";
    rows.erase(rows.begin() + (copy - rows.data()));
  }

  // Every choice advances this one generator, so adding or removing a Pick anywhere changes all
  // later damage for the same seed.
  std::mt19937 random_;
};

// The recovered undamaged inventory is the one reference for all sixteen seeds. Each seed must
// arrive at the same tables, then show that a further recovery finds nothing to change.
TEST_F(FullRecoveryTest,
       ADamagedInventoryComesOutAsTheUndamagedOneAndASecondRecoveryWritesNothing) {
  ASSERT_TRUE(RunFullRecoveryWindow());
  // Before the verifier, whose zero-types test writes work fields.
  const TableDump expected = StableNow();
  ExpectVerified("the undamaged inventory recovered");
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    Rows rows = RollUpRows();
    std::string damage;
    Damage random(seed);
    // Four damages pile up on the same rows, and a later one may hit what an earlier one changed
    // or added.
    for (int i = 0; i < 4; ++i) random.Apply(rows, damage);
    // Set only after the damage, because the trace takes its text at this moment and the log is
    // complete only now.
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + damage);
    Restart(rows);
    EXPECT_TRUE(RunFullRecoveryWindow());
    EXPECT_EQ(Differences(expected, StableNow()), "");
    // Counting starts between the two recoveries, so the repairs of the first are not in the
    // figure and only the second run's writes are.
    zdb::TZDBRowWrites::Arm(0, nullptr);
    EXPECT_TRUE(RunFullRecoveryWindow());
    EXPECT_EQ(zdb::TZDBRowWrites::Counted(), 0);
    ExpectVerified("damaged and recovered");
  }
}

// Checks that a job object stays usable after its commit: the later calls must neither fail nor
// disturb what was stored.
TEST_F(FullRecoveryTest, AJobsWritesCountNothingOnceCommitted) {
  Restart(RollUpRows());
  {
    // The inner block ends this object's life before the tables are closed, so whatever its end
    // does has happened by the time the value is read back.
    TJobWrites writes;
    zdb::TZDBTable& system = At(dm().System, {0});
    system.Edit();
    system.FieldByName("SC0040")->SetAsString("Kept");
    system.Post();
    writes.Wrote();
    writes.Commit();
    // Nothing left to count or commit, and nothing to roll back at the end.
    writes.Wrote(TJobWrites::kBatchRows);
    writes.Commit();
  }
  // Closing and reopening makes the check below read the stored row and not one still held by the
  // open table.
  dm().CloseTables();
  dm().ReopenTables();
  EXPECT_EQ(SystemText("SC0040"), "Kept");
}
}  // namespace
}  // namespace app::test
