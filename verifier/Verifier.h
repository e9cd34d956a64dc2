// The verifier's tests without a window: each test of bookset 0 reads the
// data module's tables and writes its findings through a log sink, the
// button run opens and closes a test's tables around it, and Run All runs
// the tests of the sequence on one opening of the tables: the twelve of
// the totals and references, then three of what every file of the program
// holds (a room's place, an item's status date and quantity, a filed
// claim's policy).
//
// Only the zero list types test writes to the file (the work fields of the
// unassigned entries); every other test only reads. Inconsistencies are log
// lines and FAILED result lines, never errors. An engine error inside a
// test closes the tables the run opened and goes on to the caller; inside
// Run All it counts as a failed test, the remaining tests still run, and
// the first such error is raised once Run All has closed its tables and
// disconnected.
//
// Amounts are summed in the exact four-decimal Currency and compared for
// equality; counts, volumes and weights in 64 bits, so that no stored value
// overflows a sum.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Clock.h"
#include "verifier/VerifyDM.h"
#include "verifier/VerifyLog.h"

namespace verifier {

class ItemIndex;

// The tests, one per button of the window.
enum class VerifyTest {
  BooksetWithAllBooks,
  BooksetWithListTypes,
  BooksetWithAllItems,
  BookTotalsWithAllItems,
  ItemsWithCrossReferences,
  ListTypesWithAllItems,
  ZeroListTypes,
  SubjectCase,
  ItemLocationNames,
  EntityTotals,
  MonthlySnapshots,
  RoomTotalsForPlaces,
  VersionLocking,
  // What every file of the program holds (VerifyStoredForms.cpp).
  RoomPlaces,
  ItemStatusDates,
  ClaimPolicies,
};

class Verifier {
 public:
  // clock: where the snapshot test takes today from (the process-wide
  // clock when null).
  Verifier(TVerifyDM& dm, VerifyLogSink& log, const rtl::TClock* clock = nullptr);
  ~Verifier();

  // False at the start; Run All sets it before its first test and every
  // FAILED result line clears it.
  bool AllTestsPassed() const { return allTestsPassed_; }

  // The common run of a test button: clears the log, sets the status, writes
  // the begin line, opens the test's tables on their indexes, runs the test
  // and closes the tables (also when the test raises).
  void RunTest(VerifyTest test);
  // Runs the tests of the sequence and writes the overall result;
  // the database is disconnected at its end.
  void RunAll();
  // The item values button: one line, no table.
  void ItemValues();

  // The test routines; each expects its tables open.
  void VerifyBooksetWithAllBooks();
  void VerifyBooksetWithListTypes();
  void VerifyBooksetWithAllItems();
  void VerifyBookTotalsWithAllItems();
  void VerifyItemsWithCrossReferences();
  void VerifyListTypesWithAllItems();
  void VerifyZeroListTypes();
  void VerifySubjectCase();
  void VerifyItemLocationNames();
  void VerifyEntityTotals();
  void VerifyMonthlySnapshots();
  void VerifyRoomTotalsForPlaces();
  void VerifyVersionLocking();
  void VerifyRoomPlaces();
  void VerifyItemStatusDates();
  void VerifyClaimPolicies();

 private:
  void Append(const std::string& line) { log_->Append(line); }
  // Appends a FAILED result line (and clears AllTestsPassed).
  void Failed(const std::string& line) {
    allTestsPassed_ = false;
    log_->Append(line);
  }
  void Status(const std::string& text) {
    log_->SetStatus(text);
    log_->RepaintStatus();
  }
  // Status set without a repaint.
  void StatusOnly(const std::string& text) { log_->SetStatus(text); }

  int32_t CountMasterEntries(const std::string& letter);
  // The items as the link tests look them up: read for each test, once for
  // all of Run All (which writes no item).
  const ItemIndex& LinkedItems();

  TVerifyDM* dm_;
  VerifyLogSink* log_;
  const rtl::TClock* clock_;
  bool allTestsPassed_ = false;
  bool inRunAll_ = false;
  std::unique_ptr<ItemIndex> linkedItems_;
};

}  // namespace verifier
