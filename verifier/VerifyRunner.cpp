// The frame around the tests: the common run of a test button, Run All and
// the item values button.
#include <exception>
#include <vector>

#include "engine/foundation/ZDBScopeGuard.h"
#include "schema/Schema.h"
#include "schema/SnapshotFields.h"
#include "verifier/ItemIndex.h"
#include "verifier/Verifier.h"

namespace verifier {

namespace {

// What RunTest needs to run one test by itself. Tables gives the order in which they are opened
// and also closed, and Routine is called on the Verifier that runs the button.
struct ButtonRun {
  VerifyTest Test;
  // Empty: the button writes none.
  const char* BeginLine;
  std::vector<VerifyTable*> Tables;
  void (Verifier::*Routine)();
};

// Ties each test to its first log line, its tables and its routine. RunTest opens no other tables,
// so one that a routine begins to use must be added to its list here, even though Run All has it
// open already: the list types test, for instance, needs CrossRef, Items and History besides
// Lists.
ButtonRun ButtonOf(VerifyTest test, TVerifyDM& dm) {
  switch (test) {
    case VerifyTest::BooksetWithAllBooks:
      return {test,
              "Verify Bookset Totals with Books has begun...",
              {&dm.Bookset, &dm.Books},
              &Verifier::VerifyBooksetWithAllBooks};
    case VerifyTest::BooksetWithListTypes:
      return {test,
              "Verify Bookset Totals with List Types has begun...",
              {&dm.Bookset, &dm.Lists},
              &Verifier::VerifyBooksetWithListTypes};
    case VerifyTest::BooksetWithAllItems:
      return {test,
              "Verify Bookset Totals with All Items has begun...",
              {&dm.Bookset, &dm.Items},
              &Verifier::VerifyBooksetWithAllItems};
    case VerifyTest::BookTotalsWithAllItems:
      return {test,
              "Verify BOOK TOTALS WITH ITEMS has begun...",
              {&dm.Books, &dm.Items},
              &Verifier::VerifyBookTotalsWithAllItems};
    case VerifyTest::ItemsWithCrossReferences:
      return {test,
              "Verify Items with All Cross References has begun...",
              {&dm.Bookset, &dm.Items, &dm.CrossRef},
              &Verifier::VerifyItemsWithCrossReferences};
    case VerifyTest::ListTypesWithAllItems:
      return {test,
              "Verify List Type Totals with All Items has begun...",
              {&dm.Lists, &dm.CrossRef, &dm.Items, &dm.History},
              &Verifier::VerifyListTypesWithAllItems};
    case VerifyTest::ZeroListTypes:
      return {test,
              "VERIFY ZERO LIST TYPES has begun...",
              {&dm.Lists, &dm.Items},
              &Verifier::VerifyZeroListTypes};
    case VerifyTest::SubjectCase:
      return {test,
              "Verify subject name uppercase has begun...",
              {&dm.Bookset, &dm.Books, &dm.Lists, &dm.CrossRef, &dm.Items},
              &Verifier::VerifySubjectCase};
    case VerifyTest::ItemLocationNames:
      return {test,
              "Verify Item Location Names has begun...",
              {&dm.Lists, &dm.Items},
              &Verifier::VerifyItemLocationNames};
    case VerifyTest::EntityTotals:
      return {test,
              "Verify Entity Totals has begun...",
              {&dm.Lists, &dm.CrossRef, &dm.Items},
              &Verifier::VerifyEntityTotals};
    case VerifyTest::MonthlySnapshots:
      return {test,
              "Verify Monthly Snapshots V2 has begun...",
              {&dm.Bookset, &dm.Books, &dm.Lists, &dm.Snapshot},
              &Verifier::VerifyMonthlySnapshots};
    case VerifyTest::RoomTotalsForPlaces:
      return {test,
              "Verify Room Totals for Places has begun...",
              {&dm.Bookset, &dm.Lists, &dm.Lists20},
              &Verifier::VerifyRoomTotalsForPlaces};
    case VerifyTest::VersionLocking:
      return {test,
              "",
              {&dm.Bookset, &dm.Books, &dm.Lists, &dm.Address, &dm.Items},
              &Verifier::VerifyVersionLocking};
    case VerifyTest::RoomPlaces:
      return {test, "Verify Room Places has begun...", {&dm.Lists}, &Verifier::VerifyRoomPlaces};
    case VerifyTest::ItemStatusDates:
      return {test,
              "Verify Item Status Dates and Quantities has begun...",
              {&dm.Items},
              &Verifier::VerifyItemStatusDates};
    case VerifyTest::ClaimPolicies:
      return {test,
              "Verify Claim Policies has begun...",
              {&dm.Lists, &dm.Lists20},
              &Verifier::VerifyClaimPolicies};
  }
  // Reached by a value that matches no case. RunTest asks for the button before it touches the log
  // or a table, so both are then left as they were.
  throw std::invalid_argument("unknown verifier test");
}

// Closes the tables in the order given; the first failure is raised after
// all were tried.
void CloseTables(const std::vector<VerifyTable*>& tables) {
  std::exception_ptr first;
  for (VerifyTable* table : tables) {
    try {
      table->Close();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace

// The module, the log and the clock are kept by pointer and not owned, so they must outlive the
// Verifier.
Verifier::Verifier(TVerifyDM& dm, VerifyLogSink& log, const rtl::TClock* clock)
    : dm_(&dm), log_(&log), clock_(clock ? clock : &rtl::CurrentClock()) {}

// Deleting the index held by the unique_ptr needs the complete type, which this file has from
// ItemIndex.h.
Verifier::~Verifier() = default;

// Outside Run All each call reads Items anew, since rows may have changed between two buttons, and
// a reference from an earlier call is then no longer valid. Within Run All the first call builds
// the index and later ones share it, so the list types and entity tests use the same one. That
// holds only as long as no test between them changes the items.
const ItemIndex& Verifier::LinkedItems() {
  if (!inRunAll_ || !linkedItems_) linkedItems_ = std::make_unique<ItemIndex>(dm_->Items);
  return *linkedItems_;
}

// Runs one test between opening and closing its tables. The log is cleared first, so it holds the
// lines of this test alone, and an error from the routine reaches the caller after the tables were
// closed.
void Verifier::RunTest(VerifyTest test) {
  const ButtonRun run = ButtonOf(test, *dm_);
  log_->ClearLog();
  log_->RepaintLog();
  Status(" Preparing setup for verification...");
  // Tests the first character: the version locking test has an empty begin line and gets a status
  // text further down instead.
  if (*run.BeginLine) {
    Append(run.BeginLine);
    log_->RepaintLog();
  }
  // Engine errors leave no table of the run open.
  zdb::TZDBOnFailure close([&] { CloseTables(run.Tables); });
  // The guard is already in place, so when one table fails to open, those opened before it are
  // closed again.
  for (VerifyTable* table : run.Tables) {
    table->Open();
    // The snapshot table starts on its by-year index and the others on the primary one. Routines
    // that look up by key without naming an index, such as the subject case test on the books,
    // depend on this.
    table->SetIndexName(table == &dm_->Snapshot ? schema::snapshot::ByYearIndex.Name
                                                : schema::kPrimaryIndexName);
  }
  if (test == VerifyTest::VersionLocking) Status(" Verify process has begun...");
  (this->*run.Routine)();
  // Dismissed before the normal close: otherwise an error raised while closing would set off the
  // guard and close the tables a second time.
  close.Dismiss();
  CloseTables(run.Tables);
}

// Opens all tables once and runs the tests in a fixed order on them. An error in one test is
// logged and counts as a failure, and the next test still runs; the first such error is raised
// again at the very end.
void Verifier::RunAll() {
  // The order here is the order in the log. The item location names test is not part of the
  // sequence and is run through RunTest.
  static constexpr struct {
    const char* Header;
    void (Verifier::*Routine)();
  } kSequence[] = {
      {"---- VERIFY BOOKSET TOTALS WITH ALL BOOKS ----", &Verifier::VerifyBooksetWithAllBooks},
      {"---- VERIFY BOOKSET WITH LIST TYPE COUNTS ----", &Verifier::VerifyBooksetWithListTypes},
      {"---- VERIFY BOOKSET TOTALS WITH ALL ITEMS ----", &Verifier::VerifyBooksetWithAllItems},
      {"---- VERIFY BOOK TOTALS WITH ALL ITEMS ----", &Verifier::VerifyBookTotalsWithAllItems},
      {"---- VERIFY ITEMS WITH ALL CROSS REFERENCES ----",
       &Verifier::VerifyItemsWithCrossReferences},
      {"---- VERIFY LIST TYPES WITH ALL ITEMS ----", &Verifier::VerifyListTypesWithAllItems},
      {"---- VERIFY ZERO LIST TYPES ----", &Verifier::VerifyZeroListTypes},
      {"---- VERIFY SUBJECT CASE ----", &Verifier::VerifySubjectCase},
      {"---- VERIFY ENTITY TOTALS ----", &Verifier::VerifyEntityTotals},
      {"---- VERIFY MONTHLY SNAPSHOT ----", &Verifier::VerifyMonthlySnapshots},
      {"---- VERIFY ROOM TOTALS ----", &Verifier::VerifyRoomTotalsForPlaces},
      {"------- VERIFY VERSION LOCKING FOR 100 ------", &Verifier::VerifyVersionLocking},
      {"---- VERIFY ROOM PLACES ----", &Verifier::VerifyRoomPlaces},
      {"---- VERIFY ITEM STATUS DATES AND QUANTITIES ----", &Verifier::VerifyItemStatusDates},
      {"---- VERIFY CLAIM POLICIES ----", &Verifier::VerifyClaimPolicies},
  };
  TVerifyDM& dm = *dm_;
  const std::vector<VerifyTable*> tables = {&dm.Bookset, &dm.Books,    &dm.Address,
                                            &dm.Items,   &dm.CrossRef, &dm.Lists,
                                            &dm.Lists20, &dm.History,  &dm.Snapshot};
  log_->ClearLog();
  log_->RepaintLog();
  Status(" Preparing setup for verification...");
  // However the run ends, no table stays open and the database is
  // disconnected.
  zdb::TZDBOnFailure disconnect([&] {
    CloseTables(tables);
    dm.CorvaleDB->SetConnected(false);
  });
  // Here every table starts on the primary index, the snapshot table too, unlike in RunTest. The
  // indexes are not set again between tests, so each test meets them as the one before left them.
  for (VerifyTable* table : tables) {
    table->Open();
    table->SetIndexName(schema::kPrimaryIndexName);
  }
  // The verdict starts as passed and is cleared below when a test raises.
  allTestsPassed_ = true;
  inRunAll_ = true;
  // Drops the shared index however the run ends, so that a button pressed later does not work on
  // items read during this run. On an exception this guard acts before the one above, as it was
  // created after it.
  zdb::TZDBOnExit endOfRun([&] {
    inRunAll_ = false;
    linkedItems_.reset();
  });
  Status(" Running all tests now...");
  // Cleared once more after the tables are open, so the log of the run begins with the line below.
  log_->ClearLog();
  Append("**** RUNNING ALL TESTS AT ONCE ****");
  std::exception_ptr firstError;
  for (const auto& step : kSequence) {
    Append(step.Header);
    // Only errors derived from std::exception are held back here; anything else ends the run, and
    // the guards clean up.
    try {
      (this->*step.Routine)();
    } catch (const std::exception& e) {
      // The test counts as failed and shows what stopped it (a damaged
      // page: the file and the page); the others still run.
      allTestsPassed_ = false;
      Append(e.what());
      // A test that stopped in the middle of an edit leaves its row in edit state. The edit is
      // cancelled, so the next test neither meets nor stores the half-made change.
      for (VerifyTable* table : tables) {
        if (table->Editing()) table->Cancel();
      }
      // Later errors are found in the log only, through the line appended above.
      if (!firstError) firstError = std::current_exception();
    }
  }
  Append("**** RUNNING ALL TESTS COMPLETED ****");
  Append(allTestsPassed_ ? "RUNNING ALL TESTS: PASSED" : "RUNNING ALL TESTS: FAILED");
  Status(" All Tests Completed.");
  disconnect.Dismiss();
  CloseTables(tables);
  dm.CorvaleDB->SetConnected(false);
  // Raised only now, with the verdict in the log and the tables closed. RunAllTests depends on
  // this: it catches the error and still reads the complete log and the result.
  if (firstError) std::rethrow_exception(firstError);
}

void Verifier::ItemValues() {
  log_->ClearLog();
  Append("Verification of Item Values has not yet been implemented.");
}

}  // namespace verifier
