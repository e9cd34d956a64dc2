// A small inventory whose stored totals all agree with its items, for the
// verifier's tests: two books, a category (with a copy in one book), a place
// with a room and a box, an entity in three roles of two items, a policy,
// an open claim and a closed one with its history, and snapshots of this
// year (none of zones, conditions or claims). Tests damage one row of it
// and compare the log.
//
//   Kitchen (25): LAMP     own, category 1, house/cellar, policy 1,
//                          owner and buyer Café; 100.00 / 80.00 / 120.00,
//                          1' x 1' x 1'6" (2592 in3), 10 lb 10 oz
//                 TOASTER  own, category 1, in box 1 (house/cellar), no
//                          policy, beneficiary Café; 50 / 40 / 60, 12 oz
//   Garage (26):  DRILL    claimed on Flood (repair 30.00), policy 1;
//                          75.50 / 70 / 90
//                 SAW      gift, nothing assigned; 20 / 0 / 25, 2 lb
//   Fire (closed claim): KETTLE in the history, 40 / 30 / 45, 1 lb
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "schema/DeliveredRows.h"
#include "schema/KeyName.h"
#include "tests/common/FixtureDatabase.h"

namespace verifier::test {

using tallyo::test::FixtureField;
using tallyo::test::FixtureRow;
using tallyo::test::FixtureTable;
using Rows = std::vector<schema::Row>;

// The day the tests run on: 15 June 2024.
inline rtl::TDateTime FixtureToday() {
  // The time is noon, so the day and the month both stay June for code that drops the time part.
  return rtl::EncodeDateTime(2024, 6, 15, 12, 0, 0, 0);
}

inline schema::Row Make(std::string_view table, std::initializer_list<FixtureField> fields) {
  // The base row is a new one of that table, so a column the caller doesn't name keeps whatever
  // the schema gives a new row.
  return FixtureRow(table, fields, schema::Row(FixtureTable(table)));
}

// Book 0 holds the bookset's own entries, 25 and 26 those of a book. Book, letter, parent and
// number together are what Link and Snapshot repeat to point at an entry.
inline schema::Row Entry(int book, const char* letter, int parent, int number,
                         const std::string& name, std::initializer_list<FixtureField> fields) {
  schema::Row row = schema::ListEntryDefaults(tallyo::test::FixtureNow());
  row.SetInt("SR0000", 0).SetInt("SR0010", book).SetText("SR0020", letter);
  row.SetInt("SR0024", parent).SetInt("SR0030", number);
  // The name is stored twice, as a key and as written, so a test that renames an entry through
  // Change has to give both columns.
  row.SetText("SR0040", schema::KeyName(name)).SetText("SR0050", name);
  // The caller's fields are laid on last and win over the defaults and the key columns set above.
  return FixtureRow("Lists", fields, row);
}

// An item as every road writes one: a quantity of 1, bought on 10 January
// 2024 and its status date that day, unless the fields say otherwise.
inline schema::Row Item(int book, const std::string& name,
                        std::initializer_list<FixtureField> fields) {
  schema::Row row(schema::kItemsTable);
  row.SetInt("IT0000", 0).SetInt("IT0010", book);
  row.SetText("IT0020", schema::KeyName(name)).SetText("IT0030", name);
  const rtl::TDateTime bought = rtl::EncodeDate(2024, 1, 10);
  row.SetInt("IT0220", 1).SetDateTime("IT0065", bought).SetDateTime("IT0170", bought);
  return FixtureRow("Items", fields, row);
}

// Ties the entry (letter, parent, entry) to an item, which is named by its book and name and not
// by a number. Link("R", 1, 1, 25, "Lamp") means room 1 of place 1. No role is stored, so an
// entity has one link to an item however many roles it plays there.
inline schema::Row Link(const char* letter, int parent, int entry, int book, const char* item) {
  return Make("Cross", {{"XR0010", 0},
                        {"XR0020", letter},
                        {"XR0024", parent},
                        {"XR0030", entry},
                        {"XR0040", book},
                        {"XR0050", schema::KeyName(item)},
                        {"XR0060", item}});
}

// The figures of one month of a snapshot row.
struct Month {
  // Counts from 1 for January to 12. A 0 would make Snapshot write the count into XM0010, the book
  // column.
  int Number;
  int Count;
  // The same three amounts, in the same order, as IT0140, IT0150 and IT0160 of an item, summed
  // over the items counted.
  double Value, Paid, Replacement;
};

// Builds one row for an entry, role and year. Months missing from the list keep what Make left in
// them, the flag at offset 35 included. The role is "0" except for entities, which have a row for
// each role.
inline schema::Row Snapshot(int book, const char* letter, int parent, int entry, const char* role,
                            int year, std::initializer_list<Month> months) {
  schema::Row row = Make("Snapshot", {{"XM0010", book},
                                      {"XM0020", letter},
                                      {"XM0024", parent},
                                      {"XM0025", entry},
                                      {"XM0030", role},
                                      {"XM0040", year}});
  for (const Month& m : months) {
    // Each month takes a block of 40 columns, the first starting at 50. June gives 50 + 40 * 5 =
    // 250, so its count is XM0250, its amounts XM0260, XM0270 and XM0280, and its flag XM0285.
    const int base = 50 + 40 * (m.Number - 1);
    auto name = [&](int offset) {
      // Pads the number to four digits: 50 becomes XM0050 and December's last column, 490 + 35,
      // becomes XM0525.
      return "XM" + std::string(4 - std::to_string(base + offset).size(), '0') +
             std::to_string(base + offset);
    };
    row.SetInt(name(0), m.Count);
    row.SetMoney(name(10), rtl::Currency::FromDouble(m.Value));
    row.SetMoney(name(20), rtl::Currency::FromDouble(m.Paid));
    row.SetMoney(name(30), rtl::Currency::FromDouble(m.Replacement));
    row.SetFlag(name(35), true);
  }
  return row;
}

// The consistent inventory, rows in the order they are posted.
inline Rows ConsistentRows() {
  const rtl::TDateTime now = tallyo::test::FixtureNow();
  Rows rows;
  // Totals of the four items, the sums of the two books: 150 + 95.5 = 245.5, 120 + 70 = 190 and
  // 180 + 115 = 295. By status the first amount splits into 150 own, 75.5 claimed and 20 gift.
  // Weight is 11 lb 6 oz plus 2 lb. The kettle of the closed claim is in none of these.
  rows.push_back(FixtureRow(
      "System",
      {{"SC1370", 2},    {"SC1630", 4},   {"SC1640", 245.5}, {"SC1650", 190}, {"SC1660", 295},
       {"SC1610", 1},    {"SC1620", 864}, {"SC3000", 13},    {"SC3010", 6},   {"SC2170", 30},
       {"SC2175", 75.5}, {"SC2180", 1},   {"SC2190", 20},    {"SC2200", 1},   {"SC2230", 150},
       {"SC2240", 2},    {"SC0920", 1},   {"SC0930", 1},     {"SC0950", 1},   {"SC0960", 1},
       {"SC0970", 1},    {"SC0990", 1},   {"SC1120", 2}},
      schema::SystemControlRow()));
  rows.push_back(schema::BooksControlRow());
  // Lamp plus Toaster: 100 + 50, 80 + 40 and 120 + 60. Here the second amount is in BK0340 and the
  // third in BK0330, against the order of the numbers. The volume 2592 is 1 * 1728 + 864, and the
  // weight 10 lb 10 oz + 12 oz carries 16 ounces over to 11 lb 6 oz.
  rows.push_back(Make("Books", {{"BK0000", 0},
                                {"BK0005", 25},
                                {"BK0010", "KITCHEN"},
                                {"BK0020", "Kitchen"},
                                {"BK0260", 2},
                                {"BK0060", 150},
                                {"BK0340", 120},
                                {"BK0330", 180},
                                {"BK0370", 1},
                                {"BK0380", 864},
                                {"BK3000", 11},
                                {"BK3010", 6},
                                {"BK0770", 150},
                                {"BK0780", 2}}));
  // Drill plus Saw: 75.5 + 20, 70 + 0 and 90 + 25. The weight is the Saw's alone, and no volume is
  // given because neither item has a size.
  rows.push_back(Make("Books", {{"BK0000", 0},
                                {"BK0005", 26},
                                {"BK0010", "GARAGE"},
                                {"BK0020", "Garage"},
                                {"BK0260", 2},
                                {"BK0060", 95.5},
                                {"BK0340", 70},
                                {"BK0330", 115},
                                {"BK3000", 2},
                                {"BK0710", 30},
                                {"BK0715", 75.5},
                                {"BK0720", 1},
                                {"BK0730", 20},
                                {"BK0740", 1}}));
  rows.push_back(schema::ListsControlRow(now));
  // Drill and Saw, the two items without a category.
  rows.push_back(FixtureRow("Lists",
                            {{"SR0140", 2}, {"SR0150", 95.5}, {"SR0265", 70}, {"SR0270", 115}},
                            schema::UnassignedCategoryRow(now)));
  // Toaster and Saw, the two items without a policy: 50 + 20, 40 + 0 and 60 + 25. The books' own
  // entries further down split the same sums.
  rows.push_back(FixtureRow("Lists",
                            {{"SR0140", 2}, {"SR0150", 70}, {"SR0265", 40}, {"SR0270", 85}},
                            schema::NotCoveredPolicyRow(now)));
  // Masters.
  const std::initializer_list<FixtureField> lampAndToaster = {
      {"SR0140", 2}, {"SR0150", 150}, {"SR0265", 120}, {"SR0270", 180},
      {"SR0240", 1}, {"SR0250", 864}, {"SR3000", 11},  {"SR3010", 6}};
  // Tools, House and Cellar hold exactly the same two items, so they share one list of totals. A
  // change to Lamp or Toaster has to be carried into that list, and into the Kitchen and System
  // rows.
  rows.push_back(Entry(0, "C", 0, 1, "Tools", lampAndToaster));
  // Lamp and Drill, across both books: 100 + 75.5, 80 + 70 and 120 + 90. No volume or weight is
  // given here, although Lamp has both.
  rows.push_back(Entry(0, "I", 0, 1, "Home Policy",
                       {{"SR0140", 2}, {"SR0150", 175.5}, {"SR0265", 150}, {"SR0270", 210}}));
  rows.push_back(Entry(0, "P", 0, 1, "House", lampAndToaster)
                     .SetInt("SR0100", 1)
                     .SetInt("SR0110", 1)
                     .SetInt("SR1110", 2)
                     .SetInt("SR1120", 1)
                     .SetInt("SR1130", 1));
  // The parent 1 is the number of House. The links and the snapshot of Cellar must carry the same
  // parent.
  rows.push_back(Entry(0, "R", 1, 1, "Cellar", lampAndToaster)
                     .SetInt("SR0090", 1)
                     .SetInt("SR0110", 1)
                     .SetInt("SR1110", 2)
                     .SetInt("SR1120", 1)
                     .SetInt("SR1130", 1));
  // Toaster alone. Its 12 oz make no full pound, so SR3000 is not set.
  rows.push_back(Entry(0, "X", 0, 1, "Box A",
                       {{"SR0090", 1},
                        {"SR0100", 1},
                        {"SR0140", 1},
                        {"SR0150", 50},
                        {"SR0265", 40},
                        {"SR0270", 60},
                        {"SR3010", 12}}));
  // The é is the single byte E9, not UTF-8. Each role has its own count and amounts: the first two
  // groups are Lamp as owner and buyer, the third is Toaster. Lamp is counted twice, so the roles
  // don't add up to the items' totals.
  rows.push_back(Entry(0, "E", 0, 1, "Caf\xE9",
                       {{"SR0660", 1},
                        {"SR0630", 100},
                        {"SR0640", 80},
                        {"SR0650", 120},
                        {"SR0540", 1},
                        {"SR0510", 100},
                        {"SR0520", 80},
                        {"SR0530", 120},
                        {"SR0870", 1},
                        {"SR0840", 50},
                        {"SR0850", 40},
                        {"SR0860", 60}}));
  // Drill alone. SR0285 repeats its repair cost, IT0530.
  rows.push_back(Entry(0, "L", 0, 1, "Flood",
                       {{"SR0140", 1},
                        {"SR0150", 75.5},
                        {"SR0265", 70},
                        {"SR0270", 90},
                        {"SR0285", 30},
                        {"SR0275", 1}}));
  // These totals come from the KETTLE row of the history, as no item stands behind a closed claim.
  // SR0285 is 45 here, equal to the kettle's third amount.
  rows.push_back(Entry(0, "L", 0, 2, "Fire",
                       {{"SR0070", "5"},
                        {"SR0275", 1},
                        {"SR0140", 1},
                        {"SR0150", 40},
                        {"SR0265", 30},
                        {"SR0270", 45},
                        {"SR0285", 45},
                        {"SR3000", 1}}));
  // The books' own entries: their unassigned entries and a copy of the
  // category.
  rows.push_back(Entry(25, "C", 0, 0, "*UNASSIGNED", {}));
  // Equal to the bookset's Tools because both of its items are in this book. Garage needs no copy,
  // having no item in the category.
  rows.push_back(Entry(25, "C", 0, 1, "Tools", lampAndToaster));
  // Toaster alone, as Lamp has a policy.
  rows.push_back(Entry(25, "I", 0, 0, "*NOT COVERED",
                       {{"SR0140", 1}, {"SR0150", 50}, {"SR0265", 40}, {"SR0270", 60}}));
  rows.push_back(Entry(25, "P", 0, 0, "*UNASSIGNED", {}));
  // The unassigned entries keep no size.
  const std::initializer_list<FixtureField> drillAndSaw = {
      {"SR0140", 2}, {"SR0150", 95.5}, {"SR0265", 70}, {"SR0270", 115}};
  rows.push_back(Entry(26, "C", 0, 0, "*UNASSIGNED", drillAndSaw));
  // Saw alone, as Drill has a policy. With Toaster in the Kitchen's entry this makes the bookset's
  // 70, 40 and 85.
  rows.push_back(Entry(26, "I", 0, 0, "*NOT COVERED",
                       {{"SR0140", 1}, {"SR0150", 20}, {"SR0265", 0}, {"SR0270", 25}}));
  rows.push_back(Entry(26, "P", 0, 0, "*UNASSIGNED", drillAndSaw));
  rows.push_back(schema::AddressControlRow());
  rows.push_back(schema::ItemsControlRow());
  // Place and room are stored by number and by name, so renaming House or Cellar touches the items
  // too. The size 12 x 12 x 18 inches gives the 2592 in3 of the totals.
  rows.push_back(Item(25, "Lamp",
                      {{"IT0060", "1"},
                       {"IT0070", 1},
                       {"IT0110", 1},
                       {"IT0130", "House"},
                       {"IT0100", 1},
                       {"IT0120", "Cellar"},
                       {"IT0290", 1},
                       {"IT0450", 1},
                       {"IT0310", 1},
                       {"IT0140", 100},
                       {"IT0150", 80},
                       {"IT0160", 120},
                       {"IT0230", 1},
                       {"IT0250", 1},
                       {"IT0270", 1},
                       {"IT0280", 6},
                       {"IT3000", 10},
                       {"IT3010", 10}}));
  // The box stands in House and Cellar, and the item repeats that place and room beside the box.
  rows.push_back(Item(25, "Toaster",
                      {{"IT0060", "1"},
                       {"IT0070", 1},
                       {"IT0080", 1},
                       {"IT0084", "Box A"},
                       {"IT0110", 1},
                       {"IT0130", "House"},
                       {"IT0100", 1},
                       {"IT0120", "Cellar"},
                       {"IT0430", 1},
                       {"IT0140", 50},
                       {"IT0150", 40},
                       {"IT0160", 60},
                       {"IT3010", 12}}));
  // The claim number, the status "C" and the repair cost go together with the Flood entry, the
  // claimed totals of System and Garage, and the L link below.
  rows.push_back(Item(26, "Drill",
                      {{"IT0060", "C"},
                       {"IT0460", 1},
                       {"IT0470", true},
                       {"IT0530", 30},
                       {"IT0290", 1},
                       {"IT0140", 75.5},
                       {"IT0150", 70},
                       {"IT0160", 90}}));
  // IT0150 is not set and counts as 0 in the totals. The damaged-page tests pick their page by the
  // text SAW, so this item's name must stay.
  rows.push_back(Item(26, "Saw", {{"IT0060", "2"}, {"IT0140", 20}, {"IT0160", 25}, {"IT3000", 2}}));
  // Every number an item carries for an entry needs its link, and every link its item. Saw has
  // none, and entries numbered 0 get none.
  for (const char* item : {"Lamp", "Toaster"}) {
    rows.push_back(Link("C", 0, 1, 25, item));
    rows.push_back(Link("P", 0, 1, 25, item));
    rows.push_back(Link("R", 1, 1, 25, item));
    rows.push_back(Link("E", 0, 1, 25, item));
  }
  rows.push_back(Link("I", 0, 1, 25, "Lamp"));
  rows.push_back(Link("X", 0, 1, 25, "Toaster"));
  rows.push_back(Link("L", 0, 1, 26, "Drill"));
  rows.push_back(Link("I", 0, 1, 26, "Drill"));
  // The claim is found by its key name rather than its number, so renaming Fire means changing
  // this row as well.
  rows.push_back(Make("History", {{"XH0010", "L"},
                                  {"XH0020", "FIRE"},
                                  {"XH0030", "KETTLE"},
                                  {"XH0110", 40},
                                  {"XH0120", 30},
                                  {"XH0130", 45},
                                  {"XH0280", 1}}));
  // This year's snapshots up to June; the bookset's also last year's, and
  // the kitchen's a month after today that does not count yet.
  rows.push_back(Snapshot(0, "0", 0, 0, "0", 2023, {{12, 1, 10, 10, 10}}));
  // June repeats the totals of the System row; March differs from them.
  rows.push_back(
      Snapshot(0, "0", 0, 0, "0", 2024, {{3, 3, 200, 150, 250}, {6, 4, 245.5, 190, 295}}));
  rows.push_back(Snapshot(25, "0", 0, 0, "0", 2024, {{6, 2, 150, 120, 180}, {8, 9, 9, 9, 9}}));
  // The latest month here is May, and it already holds the book's present totals.
  rows.push_back(Snapshot(26, "0", 0, 0, "0", 2024, {{5, 2, 95.5, 70, 115}}));
  for (int book : {0, 25})
    rows.push_back(Snapshot(book, "C", 0, 1, "0", 2024, {{6, 2, 150, 120, 180}}));
  rows.push_back(Snapshot(0, "P", 0, 1, "0", 2024, {{6, 2, 150, 120, 180}}));
  rows.push_back(Snapshot(0, "R", 1, 1, "0", 2024, {{6, 2, 150, 120, 180}}));
  rows.push_back(Snapshot(0, "X", 0, 1, "0", 2024, {{6, 1, 50, 40, 60}}));
  // N and Y carry Lamp's figures; B, below, carries Toaster's.
  for (const char* role : {"N", "Y"})
    rows.push_back(Snapshot(0, "E", 0, 1, role, 2024, {{6, 1, 100, 80, 120}}));
  rows.push_back(Snapshot(0, "E", 0, 1, "B", 2024, {{6, 1, 50, 40, 60}}));
  return rows;
}

// Writes the rows into a new database of the data folder.
inline void WriteRows(const std::string& dataFolder, const Rows& rows) {
  // Nothing is put in beforehand, so the rows must bring the control rows themselves, as
  // ConsistentRows does.
  tallyo::test::FixtureDatabase db(dataFolder, tallyo::test::FixtureDatabase::Start::Empty);
  for (const schema::Row& row : rows) db.Add(row);
  // Closed before returning, so that a test can damage the file or let the verifier open it.
  db.Close();
}

// The row of the table whose fields have those values; raises when none.
inline schema::Row& Find(Rows& rows, std::string_view table,
                         std::initializer_list<FixtureField> key) {
  const schema::TableSpec& spec = FixtureTable(table);
  for (schema::Row& row : rows) {
    // Tables are compared by address, which relies on rows and FixtureTable sharing one spec
    // object for a table.
    if (&row.Table() != &spec) continue;
    bool match = true;
    // Each value is first converted to its column's type, so the key must name columns of this
    // table. An empty key matches the table's first row.
    for (const FixtureField& f : key)
      match = match && row.Get(f.Name) == f.Value.For(*spec.FindField(f.Name));
    // The first match in posting order wins: "Tools" alone finds the bookset's entry, and the
    // Kitchen's copy needs SR0010 = 25 as well. The reference is good until rows are added or
    // erased.
    if (match) return row;
  }
  throw std::invalid_argument("no such fixture row of " + std::string(table));
}

inline void Change(Rows& rows, std::string_view table, std::initializer_list<FixtureField> key,
                   std::initializer_list<FixtureField> fields) {
  schema::Row& row = Find(rows, table, key);
  // The old row is the base, so fields not named keep their values. No total is recomputed, which
  // is what leaves the inventory inconsistent for the test.
  row = FixtureRow(table, fields, row);
}

inline void Drop(Rows& rows, std::string_view table, std::initializer_list<FixtureField> key) {
  schema::Row& row = Find(rows, table, key);
  // Find's reference points into the vector, so its distance from the start is the index to erase.
  rows.erase(rows.begin() + (&row - rows.data()));
}

// Runs `hold` in a child process that keeps what it opened until the parent
// has run `check`; answers the child's exit status (0 only when `hold`
// answered 0 and `check` ran while the child held on).
inline int WithChild(const std::function<int()>& hold, const std::function<void()>& check) {
  // The child writes to ready once hold has returned, and the parent writes to done once check has
  // returned. Index 0 is the reading end.
  int ready[2], done[2];
  if (pipe(ready) != 0 || pipe(done) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    // With its own copy of this end open, the child would never see the end of the pipe if the
    // parent went away.
    close(done[1]);
    // Whatever has to stay open must outlive this call, so hold can't keep it in a local that
    // closes it on return. The byte is sent whatever the status, so check also runs after a failed
    // hold.
    const int status = hold();
    char c = 0;
    if (write(ready[1], &c, 1) != 1) _exit(90);
    if (read(done[0], &c, 1) != 1) _exit(91);
    // Ends without the exit handlers and buffered output inherited from the parent. The parent
    // sees the low 8 bits alone, so 256 would read as 0; 90 and 91 are taken by the pipe failures.
    _exit(status);
  }
  // Must come before the read: while the parent held this end, a child that died in hold would
  // leave it waiting forever.
  close(ready[1]);
  close(done[0]);
  char c = 0;
  if (read(ready[0], &c, 1) == 1) {
    check();
    // The child waits for this byte; it is gone only when it failed.
    [[maybe_unused]] const ssize_t written = write(done[1], &c, 1);
  }
  close(ready[0]);
  close(done[1]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal has no exit status and gives -1, as a failed pipe does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace verifier::test
