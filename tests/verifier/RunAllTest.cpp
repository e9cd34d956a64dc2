// Covers: verifier/VerifyRunner, verifier/VerifyOracle, verifier/VerifyDM, verifier/VerifyTable,
//   verifier/ItemIndex, verifier/VerifyTotals, verifier/VerifyLinks, verifier/VerifyListTypes,
//   verifier/VerifyZeroTypes, verifier/VerifyNames, verifier/VerifySnapshots,
//   verifier/VerifyControlRows, verifier/VerifyStoredForms.
// Run All over the consistent inventory and over single damages to it: the
// whole log is compared, line by line, with what each damage must produce.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/Clock.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/verifier/VerifierFixture.h"
#include "verifier/VerifyOracle.h"

namespace verifier::test {
namespace {

using Lines = std::vector<std::string>;

// The order is the order of the run, and an index here is the key used in the section maps below.
// A header inserted in the middle shifts the keys after it, so the maps must be renumbered with
// it.
const char* const kHeaders[] = {
    "---- VERIFY BOOKSET TOTALS WITH ALL BOOKS ----",
    "---- VERIFY BOOKSET WITH LIST TYPE COUNTS ----",
    "---- VERIFY BOOKSET TOTALS WITH ALL ITEMS ----",
    "---- VERIFY BOOK TOTALS WITH ALL ITEMS ----",
    "---- VERIFY ITEMS WITH ALL CROSS REFERENCES ----",
    "---- VERIFY LIST TYPES WITH ALL ITEMS ----",
    "---- VERIFY ZERO LIST TYPES ----",
    "---- VERIFY SUBJECT CASE ----",
    "---- VERIFY ENTITY TOTALS ----",
    "---- VERIFY MONTHLY SNAPSHOT ----",
    "---- VERIFY ROOM TOTALS ----",
    "------- VERIFY VERSION LOCKING FOR 100 ------",
    "---- VERIFY ROOM PLACES ----",
    "---- VERIFY ITEM STATUS DATES AND QUANTITIES ----",
    "---- VERIFY CLAIM POLICIES ----",
};
// Taken from the array, so a new header lengthens the expected log by itself; WholeLog then needs
// a section at the new position.
constexpr int kTests = static_cast<int>(std::size(kHeaders));

// What each test of the sequence writes on the consistent inventory, by
// its position in the sequence.
std::map<int, Lines> SoundSections() {
  // Holds an entry for each position from 0 to 14, as WholeLog requires. The verdict's place
  // varies by test: it comes last at position 3, after the books, but first at position 4, before
  // the two reference totals.
  return {
      {0, {"Verify Bookset with All Books: PASSED."}},
      {1, {"Verify Bookset with List Types: PASSED."}},
      {2, {"Verify Bookset with All Items: PASSED."}},
      {3,
       {"Verify Book: KITCHEN with All Items: PASSED.",
        "Verify Book: GARAGE with All Items: PASSED.", "Total books processed: 2.",
        "Verify Book Totals with All Items: PASSED"}},
      {4,
       {"Verify Items with All Cross References: PASSED.", "Total cross references = 12.",
        "Total item references = 12."}},
      {5, {"Verify List Types with All Items: PASSED"}},
      {6, {"Verify Zero List Types: PASSED"}},
      {7, {"Verify Subject Case: PASSED"}},
      {8, {"Verify Entity Totals: PASSED"}},
      {9,
       {"Verify Monthly Snapshots (step 1 of 2): PASSED.",
        "Verify Monthly Snapshots(2 of 2): PASSED.", "Verify Monthly Snapshots: PASSED"}},
      {10,
       {"Place HOUSE[1] has 1 rooms - Rooms found = 1.", "Verify Room Totals for Places: PASSED."}},
      {11,
       {"Verify Version Locking for 100 in progress...", "Verify Version Locking 100: PASSED."}},
      {12, {"Verify Room Places: PASSED."}},
      {13, {"Verify Item Status Dates and Quantities: PASSED."}},
      {14, {"Verify Claim Policies: PASSED."}},
  };
}

// Builds the expected log: the opening line, each header followed by its section, then two closing
// lines. The sound sections hold 24 lines, so with 15 headers and the 3 framing lines the log has
// 42. A position missing from the map makes at() throw, while an empty section is valid and leaves
// its header standing alone.
Lines WholeLog(const std::map<int, Lines>& sections, bool passed) {
  Lines log = {"**** RUNNING ALL TESTS AT ONCE ****"};
  for (int i = 0; i < kTests; ++i) {
    log.push_back(kHeaders[i]);
    const Lines& lines = sections.at(i);
    log.insert(log.end(), lines.begin(), lines.end());
  }
  log.push_back("**** RUNNING ALL TESTS COMPLETED ****");
  log.push_back(passed ? "RUNNING ALL TESTS: PASSED" : "RUNNING ALL TESTS: FAILED");
  return log;
}

// Gives the tests a common date and a way to run the verifier over a set of rows. Each call of Run
// writes its own database, so damages cannot leak from one run to the next.
class RunAllTest : public ::testing::Test {
 protected:
  // Writes the rows to a new folder, then reopens that file with Start::Existing to get its path.
  // The FixtureDatabase is a temporary, so it lives until RunAllTests has returned. The folder is
  // removed on return, so callers have just the result to look at.
  VerifyRunResult Run(const Rows& rows) {
    zdb::test::TempFolder folder;
    WriteRows(folder.Path(), rows);
    return RunAllTests(
        tallyo::test::FixtureDatabase(folder.Path(), tallyo::test::FixtureDatabase::Start::Existing)
            .DatabaseFile(),
        &clock_);
  }

  // The date comes from the fixture and not from the system, so that 2025 stays a future year in
  // the snapshot case below whenever the tests are run.
  rtl::TManualClock clock_{FixtureToday()};
};

// This is the baseline for the damage cases, which replace single sections of the same log. When
// it fails too, look here first, because a wrong sound section spoils every case that keeps it.
TEST_F(RunAllTest, TheConsistentInventoryPassesEveryTest) {
  const VerifyRunResult result = Run(ConsistentRows());
  EXPECT_EQ(result.Lines, WholeLog(SoundSections(), true));
  EXPECT_TRUE(result.Passed);
  // The leading space is part of the status text.
  EXPECT_EQ(result.Status, " All Tests Completed.");
  EXPECT_EQ(result.Error, "");
}

// One change to the sound rows and its full effect on the log. Sections must name every test the
// change reaches, since a position left out is expected to read as in the sound log.
struct Damage {
  const char* What;
  std::function<void(Rows&)> Apply;
  // The sections that change, by position in the sequence.
  std::map<int, Lines> Sections;
};

// Compares whole logs, so a case proves two things: the tests that should notice the damage write
// exactly these lines, and the others still write their sound ones.
TEST_F(RunAllTest, EachDamageIsReportedWithItsLines) {
  const Damage damages[] = {
      {"a book's value",
       [](Rows& r) {
         // The book now says 151 while its items still add up to 150. The three tests that compare
         // the book's own value fail; GARAGE still passes, and so does the bookset against the
         // items, as neither side of that comparison moved.
         Change(r, "Books", {{"BK0005", 25}}, {{"BK0060", 151}});
       },
       {{0, {"Total current values are not equal...", "Verify Bookset with All Books: FAILED."}},
        {3,
         {"Total current values are not equal...", "Books Total Value = 151.00",
          "Items Total Value = 150.00", "Verify Book: KITCHEN with All Items: FAILED.",
          "Verify Book: GARAGE with All Items: PASSED.", "Total books processed: 2.",
          "Verify Book Totals with All Items: FAILED"}},
        {9,
         {"Book 25 snapshot in error...", "Verify Monthly Snapshots (step 1 of 2): FAILED.",
          "Snapshot for book: Kitchen in error...", "Verify Monthly Snapshots(2 of 2): FAILED.",
          "Verify Monthly Snapshots: FAILED"}}}},
      {"an owned item's status word CLAIM",
       [](Rows& r) {
         // LAMP keeps status 1 but reads CLAIM, so it is listed. The saw's word is changed as
         // well, to one that fits its status, and must not appear in the log.
         Change(r, "Items", {{"IT0020", "LAMP"}}, {{"IT0066", "CLAIM"}});
         // The saw's word is its status's.
         Change(r, "Items", {{"IT0020", "SAW"}}, {{"IT0066", "GIFT"}});
       },
       {{2,
         {"Verify Bookset with All Items: FAILED.", "Status words are not the items' statuses...",
          "Item LAMP reads CLAIM with the status 1..."}}}},
      {"a bookset's box counter",
       [](Rows& r) {
         // The stored counter says 2 while one box entry exists; the log prints both numbers.
         Change(r, "System", {{"SC0000", 0}}, {{"SC0990", 2}});
       },
       {{1,
         {"Box Total is in error...", "Bookset: 2 Actual boxes: 1 ...",
          "Verify Bookset with List Types: FAILED."}}}},
      {"a missing cross reference",
       [](Rows& r) {
         // Removes one of the 12 cross references, so 11 are counted against the 12 references the
         // items still hold. Entity totals fail as well, because that test reaches the items
         // through these rows: without the toaster's, the beneficiary's entry of 1 item worth 50
         // is compared with 0.
         Drop(r, "Cross", {{"XR0020", "E"}, {"XR0050", "TOASTER"}});
       },
       {{4,
         {"Verify Items with All Cross References: FAILED.", "Total cross references = 11.",
          "Total item references = 12."}},
        {8,
         {"Beneficiary totals failed for Entity: CAF\xE9", "List Total = 1 Items = 0",
          "List Value = 50 Items Value = 0", "List Paid = 40 Items Paid = 0",
          "List Replace = 60 Items Replace = 0", "Verify Entity Totals : FAILED"}}}},
      {"an entry's value",
       [](Rows& r) {
         // The entry says 151, its items and its snapshot 150, so it fails against both. In the
         // snapshot test, step 1 prints just the amount that differs, while step 2 prints all four
         // pairs, equal ones included.
         Change(r, "Lists", {{"SR0010", 0}, {"SR0020", "C"}, {"SR0030", 1}}, {{"SR0150", 151}});
       },
       {{5,
         {"Total item & list type amounts are unequal [01]", "0-C-0-1-TOOLS",
          "ListValue: 151 - ItemsValue: 150", "Total current values are not equal...",
          "List Type: C TypeNo: 1 TOOLS BookNo: 0: FAILED.",
          "Verify List Types with All Items: FAILED"}},
        {9,
         {"ListType 0-C-0-1 snapshot in error...", "List Value: 151 Total Value: 150...",
          "Verify Monthly Snapshots (step 1 of 2): FAILED.",
          "Snapshot for ListType: 0-C-0-1-Tools in error...", "List Items = 2 Snapshot Items = 2",
          "List Value = 151 Snapshot Value = 150", "List Paid = 120 Snapshot Paid = 120",
          "List Replace = 180 Snapshot Replace = 180", "Verify Monthly Snapshots(2 of 2): FAILED.",
          "Verify Monthly Snapshots: FAILED"}}}},
      {"a snapshot's replacement cost",
       [](Rows& r) {
         // The reverse of the case above: the snapshot is changed to 181 and the entry keeps 180.
         // The list type test compares entries with items, so it stays sound and the snapshot test
         // alone reports.
         Change(r, "Snapshot", {{"XM0010", 0}, {"XM0020", "C"}, {"XM0025", 1}}, {{"XM0280", 181}});
       },
       {{9,
         {"ListType 0-C-0-1 snapshot in error...", "List Replace: 180 Total Replacement: 181...",
          "Verify Monthly Snapshots (step 1 of 2): FAILED.",
          "Snapshot for ListType: 0-C-0-1-Tools in error...", "List Items = 2 Snapshot Items = 2",
          "List Value = 150 Snapshot Value = 150", "List Paid = 120 Snapshot Paid = 120",
          "List Replace = 180 Snapshot Replace = 181", "Verify Monthly Snapshots(2 of 2): FAILED.",
          "Verify Monthly Snapshots: FAILED"}}}},
      {"a closed claim's value",
       [](Rows& r) {
         // The entry's 41 is compared with the items' 40. Unlike the changed category above, this
         // leaves the snapshot test sound.
         Change(r, "Lists", {{"SR0020", "L"}, {"SR0030", 2}}, {{"SR0150", 41}});
       },
       {{5,
         {"0-L-0-2-FIRE", "ListValue: 41 - ItemsValue: 40", "Total current values are not equal...",
          "List Type: L TypeNo: 2 FIRE BookNo: 0: FAILED.",
          "Verify List Types with All Items: FAILED"}}}},
      {"unassigned entries' values",
       [](Rows& r) {
         // Entries numbered 0 belong to the zero list type test, and the ordinary list type test
         // stays silent about them. Insurance reads 21 against the items' 20; its amounts follow
         // its FAILED line, whereas the category's come before theirs.
         Change(r, "Lists", {{"SR0010", 26}, {"SR0020", "I"}, {"SR0030", 0}}, {{"SR0150", 21}});
         // The category reads 96 against 95.5, so a difference of half a unit is enough to be
         // reported.
         Change(r, "Lists", {{"SR0010", 26}, {"SR0020", "C"}, {"SR0030", 0}},
                {{"SR0150", 96}, {"SR0240", 3}});
       },
       {{6,
         {"List Total Value: 96 ...", "Item Total Value: 95.5 ...", "List Feet: 3 ...",
          "List Pounds: 0 ...", "Total Pounds: 2 ...", "ListType: Category:0 Book: 26: FAILED",
          "ListType: Insurance:0 Book: 26: FAILED", "List Total Value: 21 ...",
          "Items Total Value: 20 ...", "Verify Zero List Types: FAILED"}}}},
      {"an entity role's total",
       [](Rows& r) {
         // Only the paid amount differs, 81 against 80. Both steps of the snapshot test find it
         // and write the same five lines, so the block is expected twice.
         Change(r, "Lists", {{"SR0020", "E"}, {"SR0030", 1}}, {{"SR0640", 81}});
       },
       {{8, {"Owner totals failed for Entity: CAF\xE9", "Verify Entity Totals : FAILED"}},
        {9,
         {"ListType 0-E-0-1 EntityType = N snapshot in error...",
          "List Items = 1 Snapshot Items = 1", "List Value = 100 Snapshot Value = 100",
          "List Paid = 81 Snapshot Paid = 80", "List Replace = 120 Snapshot Replace = 120",
          "Verify Monthly Snapshots (step 1 of 2): FAILED.",
          "ListType 0-E-0-1 EntityType = N snapshot in error...",
          "List Items = 1 Snapshot Items = 1", "List Value = 100 Snapshot Value = 100",
          "List Paid = 81 Snapshot Paid = 80", "List Replace = 120 Snapshot Replace = 120",
          "Verify Monthly Snapshots(2 of 2): FAILED.", "Verify Monthly Snapshots: FAILED"}}}},
      {"an accented capital in a key name",
       [](Rows& r) {
         // Byte C9 is the capital of the small letter E9 that the entity's name ends with
         // elsewhere. Position 8 repeats its sound line, which changes nothing in the expected log
         // but states that entity totals must still pass under the altered name.
         Change(r, "Lists", {{"SR0020", "E"}, {"SR0030", 1}}, {{"SR0040", "CAF\xC9"}});
       },
       {{7,
         {"Bad subject case LIST: CAF\xC9", "Lists verify subject case: FAILED",
          "Verify Subject Case: FAILED"}},
        {8, {"Verify Entity Totals: PASSED"}}}},
      {"a snapshot month",
       [](Rows& r) {
         // Here both steps check the bookset's own snapshot row, so one wrong month is reported
         // twice.
         Change(r, "Snapshot", {{"XM0010", 0}, {"XM0020", "0"}, {"XM0040", 2024}},
                {{"XM0260", 245}});
       },
       {{9,
         {"Bookset snapshot in error...", "Verify Monthly Snapshots (step 1 of 2): FAILED.",
          "Bookset snapshot in error...", "Verify Monthly Snapshots(2 of 2): FAILED.",
          "Verify Monthly Snapshots: FAILED"}}}},
      {"a snapshot in a future year only",
       [](Rows& r) {
         // Step 1 accepts the row although its year is ahead of the clock. Step 2 starts from the
         // list entry and finds no snapshot for Box A, and one failed step fails the whole test.
         Change(r, "Snapshot", {{"XM0020", "X"}}, {{"XM0040", 2025}});
       },
       {{9,
         {"Verify Monthly Snapshots (step 1 of 2): PASSED.",
          "Snapshot for ListType: 0-X-0-1-Box A not found...",
          "Verify Monthly Snapshots(2 of 2): FAILED.", "Verify Monthly Snapshots: FAILED"}}}},
      {"a room count",
       [](Rows& r) {
         // The place stores 2 rooms and one is found. The failing line says "Found" where the
         // passing one says "Rooms found", so the two texts cannot be shared.
         Change(r, "Lists", {{"SR0020", "P"}, {"SR0030", 1}}, {{"SR0100", 2}});
       },
       {{10,
         {"Place HOUSE[1] has 2 rooms - Found = 1.", "Verify Room Totals for Places: FAILED."}}}},
      {"a version key",
       [](Rows& r) {
         // A wrong key adds a line that names the table, which a missing control row, further
         // down, does not.
         Change(r, "Items", {{"IT0010", 0}}, {{"IT1030", 1}});
       },
       {{11,
         {"Verify Version Locking for 100 in progress...", "Verify Version Locking: FAILED.",
          "Items Version Key Invalid."}}}},
      {"a room without its place",
       [](Rows& r) {
         // The room loses its place number, yet the room count at position 10 stays sound, so that
         // test does not count rooms by this field.
         Change(r, "Lists", {{"SR0010", 0}, {"SR0020", "R"}, {"SR0030", 1}}, {{"SR0090", 0}});
       },
       {{12,
         {"Room places are not the places of the rooms...", "0-R-1-1-CELLAR Place: 0",
          "Verify Room Places: FAILED."}}}},
      {"an item without its status date and quantity",
       [](Rows& r) {
         // Both fields are zeroed on one item to show that it is listed once for each fault. The
         // totals elsewhere do not change.
         Change(r, "Items", {{"IT0020", "SAW"}}, {{"IT0065", 0}, {"IT0220", 0}});
       },
       {{13,
         {"Items without a status date or a quantity...", "No status date: SAW Book: 26",
          "No quantity: SAW Book: 26 Quantity: 0",
          "Verify Item Status Dates and Quantities: FAILED."}}}},
      {"a closed claim without a policy",
       [](Rows& r) {
         // Status 5 is past OPEN, so a policy number of 0 is reported.
         Change(r, "Lists", {{"SR0020", "L"}, {"SR0030", 2}}, {{"SR0275", 0}});
       },
       {{14,
         {"Claims past OPEN without their policy...", "0-L-0-2-FIRE Status: 5 Policy: 0",
          "Verify Claim Policies: FAILED."}}}},
      {"a closed claim on a policy that is gone",
       [](Rows& r) {
         // The number is not zero but no such policy exists. The verdict is the same as for 0, so
         // the test looks the policy up and does not merely check that a number is present.
         Change(r, "Lists", {{"SR0020", "L"}, {"SR0030", 2}}, {{"SR0275", 9}});
       },
       {{14,
         {"Claims past OPEN without their policy...", "0-L-0-2-FIRE Status: 5 Policy: 9",
          "Verify Claim Policies: FAILED."}}}},
      {"the books' control row",
       [](Rows& r) {
         // Only version locking needs this row; the tests that add up the books pass without it.
         Drop(r, "Books", {{"BK0005", 0}});
       },
       {{11,
         {"Verify Version Locking for 100 in progress...", "Verify Version Locking: FAILED."}}}},
      {"the bookset row",
       [](Rows& r) {
         // Seven tests depend on this row and each reacts in its own way. Position 2 writes
         // nothing under its header, hence the empty section. The run still goes on to the end,
         // and the missing row counts as a failed test, not as an error of the run.
         Drop(r, "System", {{"SC0000", 0}});
       },
       {{0, {"Verify Bookset with All Books: FAILED."}},
        {1, {"Verify Bookset with List Types: FAILED."}},
        {2, {}},
        {4,
         {"Verify Items with All Cross References: FAILED.", "ERROR: Bookset record not found."}},
        {9,
         {"Bookset not found...", "Verify Monthly Snapshots (step 1 of 2): FAILED.",
          "Bookset not found...", "Verify Monthly Snapshots(2 of 2): FAILED.",
          "Verify Monthly Snapshots: FAILED"}},
        {10, {"Verify Room Totals for Places: FAILED."}},
        {11,
         {"Verify Version Locking for 100 in progress...", "Verify Version Locking: FAILED."}}}},
  };
  // Rows and sections are built anew for each case, so damages do not add up.
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.What);
    Rows rows = ConsistentRows();
    damage.Apply(rows);
    std::map<int, Lines> sections = SoundSections();
    // Replaces the whole section and does not append to it. A position above 14 would be stored
    // but never read by WholeLog, and the case would then compare against the sound log.
    for (const auto& [step, lines] : damage.Sections) sections[step] = lines;
    const VerifyRunResult result = Run(rows);
    EXPECT_EQ(result.Lines, WholeLog(sections, false));
    EXPECT_FALSE(result.Passed);
    EXPECT_EQ(result.Error, "");
  }
}

// Runs over a newly created database to which no rows are added. Run is not used because it would
// write a set of rows first.
TEST_F(RunAllTest, TheDeliveredDatabasePassesWhereItHasNothing) {
  zdb::test::TempFolder folder;
  std::string file;
  {
    // The path is copied out because db ends with this scope, before the verifier opens the file.
    tallyo::test::FixtureDatabase db(folder.Path());
    file = db.DatabaseFile();
  }
  const VerifyRunResult result = RunAllTests(file, &clock_);
  // Written out in full, since most sections differ from the sound ones. With no books, position 3
  // has a header and no lines.
  const std::map<int, Lines> sections = {
      {0, {"Verify Bookset with All Books: NO BOOKS FOUND."}},
      {1, {"Verify Bookset with List Types: PASSED."}},
      {2, {"Verify Bookset with All Books: NO ITEMS FOUND."}},
      {3, {}},
      {4,
       {"Verify Items with All Cross References: NO ITEMS FOUND.", "Total cross references = 0.",
        "Total item references = 0."}},
      {5, {"Verify List Types with All Items: PASSED"}},
      {6, {"Verify ZERO List Types: NO ITEMS FOUND."}},
      {7, {"Verify Subject Case: PASSED"}},
      {8, {"No Entity types were found for the bookset"}},
      {9, {"NO SNAPSHOTS FOUND: snapshot table empty..."}},
      {10, {"Bookset Total Places := 0", "Verify Room Totals for Places BYPASSED."}},
      {11,
       {"Verify Version Locking for 100 in progress...", "Verify Version Locking 100: PASSED."}},
      {12, {"Verify Room Places: PASSED."}},
      {13, {"Verify Item Status Dates and Quantities: PASSED."}},
      {14, {"Verify Claim Policies: PASSED."}},
  };
  // Finding nothing to check, or bypassing a test, counts as passed, so the log must close with
  // PASSED.
  EXPECT_EQ(result.Lines, WholeLog(sections, true));
  EXPECT_TRUE(result.Passed);
  EXPECT_EQ(result.Error, "");
}

}  // namespace
}  // namespace verifier::test
