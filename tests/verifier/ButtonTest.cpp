// The tests as their buttons run them: the frame around each (begin line,
// status, tables opened and closed), the tests outside Run All, the one
// test that writes, and what an engine error inside a test leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "platform/db/Errors.h"
#include "platform/rtl/Clock.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/verifier/VerifierFixture.h"
#include "verifier/Verifier.h"

namespace verifier::test {
namespace {

using Lines = std::vector<std::string>;

// Each test gets one folder, one fixed clock and one log, and drives the verifier through them.
// Open or RunOn writes rows to a database file, Reopen builds the data module and the verifier
// over it, and Contents lets both go and reads the file back. After Contents the two pointers are
// empty, so a test must call Reopen before it runs another button.
class ButtonTest : public ::testing::Test {
 protected:
  // Writes the rows and opens the verifier's data module on them.
  void Open(const Rows& rows) {
    // The file has to exist before the data module is built, because the module refuses a missing
    // one.
    WriteRows(folder_->Path(), rows);
    Reopen();
  }
  // The verifier opens the file again.
  void Reopen() {
    // The new module is built before the pointer drops an old one, so callers release the old one
    // first, through NewFolder or Contents. The verifier comes second because it is made over
    // *dm_.
    dm_ = std::make_unique<TVerifyDM>(nullptr, File());
    verifier_ = std::make_unique<Verifier>(*dm_, log_, &clock_);
  }
  // A new folder for the next file (the verifier let go of the last).
  void NewFolder() {
    // The verifier goes before the module it was made over, and both go before the folder holding
    // their file is replaced.
    verifier_.reset();
    dm_.reset();
    folder_ = std::make_unique<zdb::test::TempFolder>();
  }
  std::string File() const { return folder_->Path() + "/" + std::string(schema::kDatabasePath); }
  // The log of the test's button on a new file of the rows.
  Lines RunOn(const Rows& rows, VerifyTest test) {
    // A new folder for each call keeps one case's damage out of the next. The lines returned
    // belong to this test alone, since a button clears the log when it starts.
    NewFolder();
    Open(rows);
    verifier_->RunTest(test);
    return log_.Lines();
  }
  void ExpectAllTablesClosed() {
    for (VerifyTable* t : {&dm_->Bookset, &dm_->Books, &dm_->Lists, &dm_->Lists20, &dm_->Items,
                           &dm_->CrossRef, &dm_->History, &dm_->Snapshot, &dm_->Address}) {
      // The component's name goes into the failure message, as the loop would not otherwise say
      // which table stayed open.
      EXPECT_FALSE(t->Active()) << t->Component();
    }
    // The database's own count also catches an open dataset that is not among the tables listed
    // above.
    EXPECT_EQ(dm_->CorvaleDB->DataSetCount(), 0);
  }
  // The rows of every table, read back after the verifier let go.
  std::vector<Rows> Contents() {
    dm_.reset();
    verifier_.reset();
    std::vector<Rows> tables;
    // Start::Existing opens the file the verifier has just left. The result has one entry per
    // table in the order of schema::Tables(), so two calls can be compared index by index.
    tallyo::test::FixtureDatabase db(folder_->Path(),
                                     tallyo::test::FixtureDatabase::Start::Existing);
    for (const schema::TableSpec* table : schema::Tables()) tables.push_back(db.Rows(table->Name));
    db.Close();
    return tables;
  }

  // Members are destroyed in reverse order: first the verifier, then the data module, then the log
  // and clock the verifier was given, and last the folder. Keep the folder first and the verifier
  // last when adding members.
  std::unique_ptr<zdb::test::TempFolder> folder_ = std::make_unique<zdb::test::TempFolder>();
  rtl::TManualClock clock_{FixtureToday()};
  LinesLog log_;
  std::unique_ptr<TVerifyDM> dm_;
  std::unique_ptr<Verifier> verifier_;
};

// All the buttons run in turn on one open file, so this also shows that no button, not even the
// one that writes, spoils the consistent data for those after it.
TEST_F(ButtonTest, EachButtonWritesItsBeginLineAndLeavesNoTableOpen) {
  struct Case {
    VerifyTest Test;
    Lines Log;
    const char* Status;
  };
  // Each log is compared whole, so an extra line fails as surely as a missing one. The status is
  // the last text the test set, which for some is a progress text: the subject case test ends on
  // "begins...".
  const Case cases[] = {
      {VerifyTest::BooksetWithAllBooks,
       {"Verify Bookset Totals with Books has begun...", "Verify Bookset with All Books: PASSED."},
       " Verify bookset totals with all books completed."},
      {VerifyTest::BooksetWithListTypes,
       {"Verify Bookset Totals with List Types has begun...",
        "Verify Bookset with List Types: PASSED."},
       " Verify bookset with list types completed."},
      {VerifyTest::BooksetWithAllItems,
       {"Verify Bookset Totals with All Items has begun...",
        "Verify Bookset with All Items: PASSED."},
       " Verify bookset totals with all items completed."},
      {VerifyTest::BookTotalsWithAllItems,
       {"Verify BOOK TOTALS WITH ITEMS has begun...",
        "Verify Book: KITCHEN with All Items: PASSED.",
        "Verify Book: GARAGE with All Items: PASSED.", "Total books processed: 2.",
        "Verify Book Totals with All Items: PASSED"},
       " Verify book totals with all items completed."},
      {VerifyTest::ItemsWithCrossReferences,
       {"Verify Items with All Cross References has begun...",
        "Verify Items with All Cross References: PASSED.", "Total cross references = 12.",
        "Total item references = 12."},
       " Verify Items with All Cross References completed."},
      {VerifyTest::ListTypesWithAllItems,
       {"Verify List Type Totals with All Items has begun...",
        "Verify List Types with All Items: PASSED"},
       " Verify List Types with All Items completed."},
      {VerifyTest::ZeroListTypes,
       {"VERIFY ZERO LIST TYPES has begun...", "Verify Zero List Types: PASSED"},
       " Verify Zero List Types completed."},
      {VerifyTest::SubjectCase,
       {"Verify subject name uppercase has begun...", "Verify Subject Case: PASSED"},
       " Verify ITEMS subject case test begins..."},
      {VerifyTest::ItemLocationNames,
       {"Verify Item Location Names has begun...", "Verify Item Location Names: PASSED"},
       " Verify Item Location Names completed."},
      {VerifyTest::EntityTotals,
       {"Verify Entity Totals has begun...", "Verify Entity Totals: PASSED"},
       " Verify Entity Totals completed."},
      {VerifyTest::MonthlySnapshots,
       {"Verify Monthly Snapshots V2 has begun...",
        "Verify Monthly Snapshots (step 1 of 2): PASSED.",
        "Verify Monthly Snapshots(2 of 2): PASSED.", "Verify Monthly Snapshots: PASSED"},
       " Verify Monthly Snapshots completed."},
      {VerifyTest::RoomTotalsForPlaces,
       {"Verify Room Totals for Places has begun...",
        "Place HOUSE[1] has 1 rooms - Rooms found = 1.", "Verify Room Totals for Places: PASSED."},
       " Preparing setup for verification..."},
      {VerifyTest::VersionLocking,
       {"Verify Version Locking for 100 in progress...", "Verify Version Locking 100: PASSED."},
       " Verify process for Version Locking is done."},
  };
  Open(ConsistentRows());
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Test));
    // A stale line that the button must clear. If it stayed, the exact comparison below would
    // fail.
    log_.Append("left from before");
    verifier_->RunTest(c.Test);
    EXPECT_EQ(log_.Lines(), c.Log);
    EXPECT_EQ(log_.Status(), c.Status);
    ExpectAllTablesClosed();
    // A single button leaves the database connected.
    EXPECT_TRUE(dm_->CorvaleDB->Connected());
  }
  // Run All alone reads AllTestsPassed; the buttons never set it.
  EXPECT_FALSE(verifier_->AllTestsPassed());
}

// Run All ends by disconnecting the database, unlike a single button. A button pressed afterwards
// must therefore connect again by itself, using the same data module.
TEST_F(ButtonTest, AfterRunAllTheDatabaseIsDisconnectedAndAButtonReconnectsIt) {
  Open(ConsistentRows());
  verifier_->RunAll();
  EXPECT_TRUE(verifier_->AllTestsPassed());
  EXPECT_FALSE(dm_->CorvaleDB->Connected());
  ExpectAllTablesClosed();
  verifier_->RunTest(VerifyTest::RoomTotalsForPlaces);
  EXPECT_TRUE(dm_->CorvaleDB->Connected());
  EXPECT_EQ(log_.Lines().back(), "Verify Room Totals for Places: PASSED.");
}

// A bookset without item books is consistent while its totals say so: the
// delivered database passes, a counter or a total left from books that are
// gone fails.
TEST_F(ButtonTest, ABooksetWithoutBooksPassesWhileItsTotalsAreEmpty) {
  // The rows of a newly made database, gathered from all tables into one list so that WriteRows
  // can write them again for each case, with or without damage.
  Rows delivered;
  {
    zdb::test::TempFolder folder;
    tallyo::test::FixtureDatabase db(folder.Path());
    // The rows are moved out of the temporary that db.Rows returns, which lives until the inner
    // loop ends.
    for (const schema::TableSpec* table : schema::Tables())
      for (schema::Row& row : db.Rows(table->Name)) delivered.push_back(std::move(row));
    db.Close();
  }
  // With no books the sums are all zero, so any total left in the System row is a difference. A
  // counter of 1 against 0 books fails with both numbers shown; a value of 12.5 against 0 fails
  // with its own line.
  const struct {
    const char* What;
    void (*Damage)(Rows&);
    Lines Log;
  } cases[] = {
      {"the delivered database", nullptr, {"Verify Bookset with All Books: NO BOOKS FOUND."}},
      {"a book counted",
       [](Rows& r) {
         Change(r, "System", {{"SC0000", 0}}, {{"SC1370", 1}});
       },
       {"Total books are not equal...", "Bookset total items: 1...", "Books total items: 0...",
        "Verify Bookset with All Books: FAILED."}},
      {"a value left",
       [](Rows& r) {
         Change(r, "System", {{"SC0000", 0}}, {{"SC1640", 12.5}});
       },
       {"Total current values are not equal...", "Verify Bookset with All Books: FAILED."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Rows rows = delivered;
    // The first case has no damage function, and calling the null pointer would crash.
    if (c.Damage) c.Damage(rows);
    Lines expected = {"Verify Bookset Totals with Books has begun..."};
    expected.insert(expected.end(), c.Log.begin(), c.Log.end());
    EXPECT_EQ(RunOn(rows, VerifyTest::BooksetWithAllBooks), expected);
    // The status is the same for the pass and both failures, so only the log tells the verdict.
    EXPECT_EQ(log_.Status(), " Books not found for Bookset: HOUSEHOLD");
  }
}

// This entry point is called directly, not through RunTest. It replaces the log, so "earlier" is
// gone, but leaves the status as it was.
TEST_F(ButtonTest, ItemValuesWritesOneLineAndTouchesNoTable) {
  Open(ConsistentRows());
  log_.Append("earlier");
  log_.SetStatus(" earlier status");
  verifier_->ItemValues();
  EXPECT_EQ(log_.Lines(), Lines{"Verification of Item Values has not yet been implemented."});
  EXPECT_EQ(log_.Status(), " earlier status");
  ExpectAllTablesClosed();
}

// Each case makes one change to a consistent file and expects the exact lines it causes. One
// change can cause two lines: moving the toaster to room 2 makes its room differ from its box's,
// and that room is not found either.
TEST_F(ButtonTest, ItemLocationNamesReportsEachWrongReference) {
  struct Case {
    const char* What;
    std::function<void(Rows&)> Apply;
    Lines Expected;
  };
  const Case cases[] = {
      {"a wrong box name",
       [](Rows& r) {
         Change(r, "Items", {{"IT0020", "TOASTER"}}, {{"IT0084", "Box B"}});
       },
       {"Box name is wrong...", "Verify Item Location Names : FAILED"}},
      {"a place name in another case",
       [](Rows& r) {
         // The stored place is HOUSE, so this case holds the name comparison to being
         // case-sensitive.
         Change(r, "Items", {{"IT0020", "LAMP"}}, {{"IT0130", "house"}});
       },
       {"Place name is wrong...", "Verify Item Location Names : FAILED"}},
      {"a zone that does not exist",
       [](Rows& r) {
         Change(r, "Items", {{"IT0020", "LAMP"}}, {{"IT0090", 3}});
       },
       {"Zone not found for item...", "Verify Item Location Names : FAILED"}},
      {"an item in a box in another room",
       [](Rows& r) {
         Change(r, "Items", {{"IT0020", "TOASTER"}}, {{"IT0100", 2}});
       },
       {"Room for item is not the same for box...", "Room not found for item...",
        "Verify Item Location Names : FAILED"}},
      {"a room without a place is not looked up",
       [](Rows& r) {
         Change(r, "Items", {{"IT0020", "SAW"}}, {{"IT0100", 3}});
       },
       {"Verify Item Location Names: PASSED"}},
      {"a box that does not exist",
       [](Rows& r) {
         // Here the item is left alone and the entry it refers to is removed, so the reference
         // itself dangles.
         Drop(r, "Lists", {{"SR0020", "X"}});
       },
       {"Box not found for item...", "Verify Item Location Names : FAILED"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Rows rows = ConsistentRows();
    c.Apply(rows);
    Lines expected = {"Verify Item Location Names has begun..."};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(RunOn(rows, VerifyTest::ItemLocationNames), expected);
  }
}

// The two steps look from opposite sides. Step 1 goes from the snapshots to their owners, and so
// finds an unknown type or a missing owner. Step 2 goes from the list entries to their snapshots,
// and so finds a total that has none. A failure in step 1 does not keep step 2 from running.
TEST_F(ButtonTest, SnapshotsAreComparedUpToToday) {
  struct Case {
    const char* What;
    std::function<void(Rows&)> Apply;
    Lines Expected;
  };
  auto onlySnapshot = [](Rows& r, schema::Row snapshot) {
    // Rows of all tables share one list, so a row's table is told by the address of its TableSpec,
    // which is one object per table.
    std::erase_if(r,
                  [](const schema::Row& row) { return &row.Table() == &schema::kSnapshotTable; });
    r.push_back(std::move(snapshot));
  };
  const Case cases[] = {
      {"a box written only last year, in December",
       [](Rows& r) {
         Drop(r, "Snapshot", {{"XM0020", "X"}});
         // The latest month is the one that counts. November's sevens contradict December's 1, 50,
         // 40, 60, yet the test passes, and a snapshot of December 2023 still stands for today in
         // 2024.
         r.push_back(Snapshot(0, "X", 0, 1, "0", 2023, {{11, 7, 7, 7, 7}, {12, 1, 50, 40, 60}}));
       },
       {"Verify Monthly Snapshots (step 1 of 2): PASSED.",
        "Verify Monthly Snapshots(2 of 2): PASSED.", "Verify Monthly Snapshots: PASSED"}},
      {"a claim's snapshot",
       [](Rows& r) {
         r.push_back(Snapshot(0, "L", 0, 1, "0", 2024, {{6, 1, 75.5, 70, 90}}));
       },
       {"Snapshot type unknown: L", "Verify Monthly Snapshots (step 1 of 2): FAILED.",
        "Verify Monthly Snapshots(2 of 2): PASSED.", "Verify Monthly Snapshots: FAILED"}},
      {"an entity's borrower total without its snapshot",
       [](Rows& r) {
         // The entity gets totals but no snapshot row. Step 1 has nothing to object to, and only
         // step 2 sees the gap. The space after \xE9 in the expected text also ends the hex
         // escape.
         Change(r, "Lists", {{"SR0020", "E"}}, {{"SR0500", 1}, {"SR0470", 5}});
       },
       {"Verify Monthly Snapshots (step 1 of 2): PASSED.",
        "Snapshot for ListType: 0-E-0-1-Caf\xE9 not found...",
        "Verify Monthly Snapshots(2 of 2): FAILED.", "Verify Monthly Snapshots: FAILED"}},
      {"a snapshot whose owner is gone",
       [](Rows& r) {
         r.push_back(Snapshot(0, "Z", 0, 4, "0", 2024, {{6, 1, 1, 1, 1}}));
       },
       {"ListType 0-Z-0-4not found...", "Verify Monthly Snapshots (step 1 of 2): FAILED.",
        "Verify Monthly Snapshots(2 of 2): PASSED.", "Verify Monthly Snapshots: FAILED"}},
      {"nothing but a row of next year",
       [&](Rows& r) {
         // The year 2025 lies after the fixture's today. With no other snapshot left the test ends
         // early: no line for step 2 and no closing verdict are expected.
         onlySnapshot(r, Snapshot(0, "X", 0, 1, "0", 2025, {{1, 1, 50, 40, 60}}));
       },
       {"ERROR: Future Year Found for Snapshot...", "ERROR: Future snapshot found...",
        "Snapshot: 0-X-0-1", "Verify Monthly Snapshots ended early...",
        "Verify Monthly Snapshots (step 1 of 2): FAILED."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Rows rows = ConsistentRows();
    c.Apply(rows);
    Lines expected = {"Verify Monthly Snapshots V2 has begun..."};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(RunOn(rows, VerifyTest::MonthlySnapshots), expected);
  }
}

TEST_F(ButtonTest, BookTotalsAreWrittenWithThousandsAndEveryDifferenceInOrder) {
  // A status-9 item counts in the general totals only; 10 x 12 x 15 inches
  // is 1 cubic foot and 72 cubic inches, and two ounce figures carry.
  Rows rows = ConsistentRows();
  // The crate goes into book 26, the garage. Its 10 ounces carry a pound: the other items' 13 lb 6
  // oz and its 1 lb 10 oz make 15 lb 0 oz. Its 1,800 cubic inches are 1,728 + 72, which raises the
  // feet by one.
  rows.push_back(Item(26, "Crate",
                      {{"IT0060", "9"},
                       {"IT0140", 1234.5},
                       {"IT0150", 1000},
                       {"IT0160", 1500},
                       {"IT0240", 10},
                       {"IT0260", 12},
                       {"IT0280", 15},
                       {"IT3000", 1},
                       {"IT3010", 10}}));
  // Only the bookset's totals are brought up to date with the crate. The garage's own row in Books
  // keeps its old figures, so the first button passes and the second fails on the same file.
  Change(rows, "System", {{"SC0000", 0}},
         {{"SC1630", 5},
          {"SC1640", 1480},
          {"SC1650", 1190},
          {"SC1660", 1795},
          {"SC1610", 2},
          {"SC1620", 936},
          {"SC3000", 15},
          {"SC3010", 0}});
  Open(rows);
  verifier_->RunTest(VerifyTest::BooksetWithAllItems);
  EXPECT_EQ(log_.Lines(), (Lines{"Verify Bookset Totals with All Items has begun...",
                                 "Verify Bookset with All Items: PASSED."}));
  verifier_->RunTest(VerifyTest::BookTotalsWithAllItems);
  // The kitchen still passes, and the garage reports every total that differs instead of stopping
  // at the first. The crate's 1,234.50 is the whole gap in value: 1,330.00 - 95.50.
  EXPECT_EQ(log_.Lines(),
            (Lines{"Verify BOOK TOTALS WITH ITEMS has begun...",
                   "Verify Book: KITCHEN with All Items: PASSED.", "Total items are not equal...",
                   "Total current values are not equal...", "Books Total Value = 95.50",
                   "Items Total Value = 1,330.00", "Total amounts paid are not equal...",
                   "Books Total Paid = 70.00", "Items Total Paid = 1,070.00",
                   "Total replacement costs are not equal...", "Books Total Replace = 115.00",
                   "Items Total Replace = 1,615.00", "Cubic feet totals are not equal...",
                   "Cubic inch totals are not equal...", "Pound totals are not equal...",
                   "Ounce totals are not equal...", "Verify Book: GARAGE with All Items: FAILED.",
                   "Total books processed: 2.", "Verify Book Totals with All Items: FAILED"}));
}

// The file is read before and after two runs and compared field by field. Running twice would show
// work fields that are added to without being cleared first, as the second run would then sum to
// double.
TEST_F(ButtonTest, ZeroListTypesRewritesOnlyItsWorkFieldsAndGivesTheSameResultTwice) {
  Open(ConsistentRows());
  const std::vector<Rows> before = Contents();
  Reopen();
  verifier_->RunTest(VerifyTest::ZeroListTypes);
  // This must be a copy, because the next run clears and refills the log.
  const Lines first = log_.Lines();
  verifier_->RunTest(VerifyTest::ZeroListTypes);
  EXPECT_EQ(log_.Lines(), first);
  const std::vector<Rows> after = Contents();

  // Only the work fields of the unassigned entries changed; they hold the
  // unassigned items' totals.
  const std::vector<std::string_view> work = {"SR0160", "SR0170", "SR0180", "SR0190",
                                              "SR0800", "SR0810", "SR0820", "SR0830"};
  // The sizes are asserted, not just expected, because the loops below index both sides with the
  // bounds of the first.
  ASSERT_EQ(before.size(), after.size());
  for (size_t t = 0; t < before.size(); ++t) {
    ASSERT_EQ(before[t].size(), after[t].size());
    for (size_t r = 0; r < before[t].size(); ++r) {
      const schema::Row& a = before[t][r];
      const schema::Row& b = after[t][r];
      // An unassigned entry is a Lists row whose SR0030 is 0, apart from those whose letter in
      // SR0020 is "0". Only such rows may differ, and only in the fields named in work.
      const bool zeroEntry = &a.Table() == &schema::kListsTable &&
                             std::get<int32_t>(a.Get("SR0030")) == 0 &&
                             std::get<std::string>(a.Get("SR0020")) != "0";
      for (size_t f = 0; f < a.Values().size(); ++f) {
        const std::string_view name = a.Values()[f].Field->Name;
        const bool isWork = zeroEntry && std::find(work.begin(), work.end(), name) != work.end();
        if (!isWork) {
          EXPECT_EQ(a.Values()[f].Value, b.Values()[f].Value) << name;
        }
      }
    }
  }
  // Index 2 is the place of Lists in schema::Tables(). The assertion below fails at once if that
  // order changes, before any field is read from the wrong table.
  const Rows& lists = after[2];
  ASSERT_EQ(&lists.front().Table(), &schema::kListsTable);
  for (const schema::Row& row : lists) {
    const std::string letter = std::get<std::string>(row.Get("SR0020"));
    if (std::get<int32_t>(row.Get("SR0030")) != 0 || letter == "0") continue;
    EXPECT_EQ(row.Get("SR0830"), row.Get("SR0140")) << std::get<int32_t>(row.Get("SR0010"));
    EXPECT_EQ(row.Get("SR0800"), row.Get("SR0150"));
    // The unassigned entries keep no size (policies none at all); the work
    // fields hold their items' weight all the same (the garage's saw).
    if (letter != "I") {
      // std::get throws when the field holds something other than an integer, which is why the "I"
      // entries, having no size at all, are kept out of this block.
      EXPECT_EQ(std::get<int32_t>(row.Get("SR3000")), 0);
      const int32_t book = std::get<int32_t>(row.Get("SR0010"));
      EXPECT_EQ(std::get<int32_t>(row.Get("SR0170")), book == 26 ? 2 : 0) << book << letter;
    }
  }
}

// The unassigned items of a large book weigh more than the pounds' work
// field holds: the test still runs to its verdict, the field keeps its
// limit, and an entry that fails reports the walk's whole sum.
TEST_F(ButtonTest, ZeroListTypesOfItemsHeavierThanThePoundsWorkFieldHolds) {
  // The same weights are tried with a passing and a failing entry, because the whole sum reaches
  // the log only when an entry fails.
  for (const bool countRight : {true, false}) {
    SCOPED_TRACE(countRight ? "the entry's totals right" : "the entry's count wrong");
    Rows rows = ConsistentRows();
    for (schema::Row& row : rows) {
      // An item's pounds hold 16 bits too: the drill and the saw, both
      // unassigned, weigh 20,000 lb each.
      if (&row.Table() == &schema::kItemsTable &&
          std::get<int32_t>(row.Get(schema::items::Book)) == 26)
        row.SetInt(schema::items::Pounds, 20000);
      // The wrong count is given to one entry only, the unassigned one of type "C" in book 26,
      // which is enough to make the test fail and print that entry's totals.
      if (!countRight && &row.Table() == &schema::kListsTable &&
          std::get<int32_t>(row.Get(schema::lists::Book)) == 26 &&
          std::get<std::string>(row.Get(schema::lists::ListType)) == "C" &&
          std::get<int32_t>(row.Get(schema::lists::Entry)) == 0)
        row.SetInt(schema::lists::ItemCount, 3);
    }
    const Lines lines = RunOn(rows, VerifyTest::ZeroListTypes);
    const auto has = [&](const std::string& line) {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    if (countRight) {
      EXPECT_TRUE(has("Verify Zero List Types: PASSED")) << ::testing::PrintToString(lines);
    } else {
      // 40000 can only come from the running sum; read back from the work field it would be 32767.
      EXPECT_TRUE(has("Total Pounds: 40000 ...")) << ::testing::PrintToString(lines);
      EXPECT_TRUE(has("Verify Zero List Types: FAILED"));
    }
    const std::vector<Rows> tables = Contents();
    for (const schema::Row& row : tables[2]) {
      if (std::get<int32_t>(row.Get(schema::lists::Book)) == 26 &&
          std::get<std::string>(row.Get(schema::lists::ListType)) == "C" &&
          std::get<int32_t>(row.Get(schema::lists::Entry)) == 0) {
        // The field stops at its limit and does not wrap, which would give 40000 - 65536 = -25536.
        // This holds whether the entry passed or failed.
        EXPECT_EQ(std::get<int32_t>(row.Get(schema::lists::WorkPounds)), 32767);
      }
    }
  }
}

// A sink that fails at a given status text, as an engine error inside a
// test would.
class FailingLog final : public VerifyLogSink {
 public:
  explicit FailingLog(LinesLog& log, std::string failAt) : log_(log), failAt_(std::move(failAt)) {}
  void ClearLog() override { log_.ClearLog(); }
  void Append(const std::string& line) override { log_.Append(line); }
  void RepaintLog() override {}
  void SetStatus(const std::string& text) override {
    // rfind with position 0 matches only at the start of the text. The test for empty comes first
    // because an empty prefix matches every text, so a sink that has already failed once would
    // fail again.
    if (!failAt_.empty() && text.rfind(failAt_, 0) == 0) {
      // Cleared before the throw, so the sink fails only once and passes everything on afterwards.
      // Run All needs that to get through the tests after the failing one.
      failAt_.clear();
      throw zdb::EZDBException(10001, "Read error");
    }
    log_.SetStatus(text);
  }
  void RepaintStatus() override {}

 private:
  LinesLog& log_;
  std::string failAt_;
};

// A failure is tried in both ways of running. A single button lets the exception out at once; Run
// All records it, goes on with the remaining tests, and throws only after its closing line.
TEST_F(ButtonTest, AnEngineErrorInsideATestClosesItsTablesAndFailsRunAll) {
  Open(ConsistentRows());
  {
    // A second verifier works on the same data module and forwards to the same log, so the
    // fixture's own verifier can run on that module straight afterwards.
    FailingLog failing(log_, " Processing Item Record: ");
    Verifier v(*dm_, failing, &clock_);
    // Stopped midway through the zero list types, after the work fields
    // were cleared.
    EXPECT_THROW(v.RunTest(VerifyTest::ZeroListTypes), zdb::EZDBException);
    ExpectAllTablesClosed();
    // Run again, it gives what an uninterrupted run gives.
    verifier_->RunTest(VerifyTest::ZeroListTypes);
    EXPECT_EQ(log_.Lines(),
              (Lines{"VERIFY ZERO LIST TYPES has begun...", "Verify Zero List Types: PASSED"}));
  }
  FailingLog failing(log_, " Verify BOOK subject case");
  Verifier v(*dm_, failing, &clock_);
  EXPECT_THROW(v.RunAll(), zdb::EZDBException);
  EXPECT_FALSE(v.AllTestsPassed());
  EXPECT_FALSE(dm_->CorvaleDB->Connected());
  ExpectAllTablesClosed();
  // The subject case test stopped with the error's text; the tests after
  // it ran.
  const Lines& lines = log_.Lines();
  const auto subject = std::find(lines.begin(), lines.end(), "---- VERIFY SUBJECT CASE ----");
  // Asserted because the checks below read the two lines after this one.
  ASSERT_NE(subject, lines.end());
  // The heading is followed by the error's message with its native code, in place of a verdict,
  // and then directly by the next test's heading.
  EXPECT_EQ(*(subject + 1), "Read error - Native error: 10001");
  EXPECT_EQ(*(subject + 2), "---- VERIFY ENTITY TOTALS ----");
  EXPECT_EQ(lines.back(), "RUNNING ALL TESTS: FAILED");
}

// The file is opened in both orders, by the application first and by the verifier first. The first
// lambda opens it in the other process, and the second tries from this one while it is held.
TEST_F(ButtonTest, TheExclusiveOpenIsRefusedWhileAnotherProcessHoldsTheFile) {
  WriteRows(folder_->Path(), ConsistentRows());
  const std::string folder = folder_->Path();
  // The application (another process) has the file open: the verifier is
  // refused, rather than given the file read-only.
  std::unique_ptr<tallyo::test::FixtureDatabase> application;
  int status = WithChild(
      [&] {
        // Assigned to a variable outside the lambda so that the file stays open after the lambda
        // returns. A local object would close it before this process tries.
        application = std::make_unique<tallyo::test::FixtureDatabase>(
            folder, tallyo::test::FixtureDatabase::Start::Existing);
        return 0;
      },
      [&] { EXPECT_THROW(TVerifyDM(nullptr, File()), db::EDatabaseError); });
  // A status of 0 shows that the other process did open the file; otherwise the refusal above
  // could have had another cause.
  EXPECT_EQ(status, 0);
  // The verifier (another process) has it: nobody else opens it.
  std::unique_ptr<TVerifyDM> verifierDM;
  status = WithChild(
      [&] {
        verifierDM = std::make_unique<TVerifyDM>(nullptr, File());
        return 0;
      },
      [&] {
        EXPECT_ANY_THROW(
            tallyo::test::FixtureDatabase(folder, tallyo::test::FixtureDatabase::Start::Existing));
      });
  EXPECT_EQ(status, 0);
  // Once both are gone the verifier opens it.
  TVerifyDM dm(nullptr, File());
  EXPECT_TRUE(dm.CorvaleDB->Connected());
  EXPECT_FALSE(dm.CorvaleDB->ReadOnly());
}

// A sink that ends the process at a status text, as a kill would.
class DyingLog final : public VerifyLogSink {
 public:
  explicit DyingLog(std::string dieAt) : dieAt_(std::move(dieAt)) {}
  void ClearLog() override {}
  void Append(const std::string&) override {}
  void RepaintLog() override {}
  void SetStatus(const std::string& text) override {
    // _exit ends the process without running destructors or exit handlers, so nothing gets to
    // close the tables or the database in order. Status 0 tells the parent that the chosen text
    // was reached.
    if (text.rfind(dieAt_, 0) == 0) _exit(0);
  }
  void RepaintStatus() override {}

 private:
  std::string dieAt_;
};

// The expected rows and log come from a full run. The child then dies partway through a second run
// on the same file, and a third run must give the same rows and log from whatever was left.
TEST_F(ButtonTest, ZeroListTypesKilledMidwayGivesTheSameResultWhenRunAgain) {
  // The work fields as an uninterrupted run leaves them.
  Open(ConsistentRows());
  verifier_->RunTest(VerifyTest::ZeroListTypes);
  const Lines clean = log_.Lines();
  // Reading the contents also lets go of the file, which must happen before the fork so that the
  // child can open it exclusively.
  const std::vector<Rows> expected = Contents();
  // Killed while summing the items, after the work fields were cleared.
  const pid_t child = fork();
  if (child == 0) {
    TVerifyDM dm(nullptr, File());
    DyingLog dying(" Processing Item Record: SAW");
    Verifier(dm, dying, &clock_).RunTest(VerifyTest::ZeroListTypes);
    // Reached only if the test finished without meeting the status text, which the parent then
    // sees as a failure. It also keeps the child from returning into the test framework and
    // running the remaining tests a second time.
    _exit(1);
  }
  int status = 0;
  // The child must be gone before Reopen, as its hold on the file would refuse this process.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Reopen();
  verifier_->RunTest(VerifyTest::ZeroListTypes);
  EXPECT_EQ(log_.Lines(), clean);
  const std::vector<Rows> after = Contents();
  ASSERT_EQ(after.size(), expected.size());
  // No field is exempt here, unlike in the comparison of before and after a run: the work fields
  // too must equal those of the uninterrupted run.
  for (size_t t = 0; t < after.size(); ++t) {
    ASSERT_EQ(after[t].size(), expected[t].size());
    for (size_t r = 0; r < after[t].size(); ++r) {
      for (size_t f = 0; f < after[t][r].Values().size(); ++f)
        EXPECT_EQ(after[t][r].Values()[f].Value, expected[t][r].Values()[f].Value);
    }
  }
}

// Nothing has called Open, so the folder is still empty. The verifier must throw and not start on
// a new, empty database.
TEST_F(ButtonTest, AMissingFileIsRefused) {
  EXPECT_ANY_THROW(TVerifyDM(nullptr, File()));
}

}  // namespace
}  // namespace verifier::test
