// The transaction of one roll-up: the rows a roll-up writes reach the file
// together or not at all.
//
//   TRollUpTransaction transaction;
//   ... edits and posts on the data module's cursors ...
//   transaction.Commit();
//
// Leaving the scope without Commit (a serious error, a database error)
// cancels every pending edit of the data module's cursors, so that no later
// move of a cursor posts a half-written row, rolls the transaction back and
// reads the cursors' rows again. When the caller runs a transaction of its
// own already (an item save with its roll-ups), the roll-up's rows join it:
// Commit leaves the commit to the caller, and a failure only cancels the
// pending edits before the error travels on to the caller's guard.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

namespace app {

class TRollUpTransaction {
 public:
  TRollUpTransaction();
  ~TRollUpTransaction();
  TRollUpTransaction(const TRollUpTransaction&) = delete;
  TRollUpTransaction& operator=(const TRollUpTransaction&) = delete;

  void Commit();

 private:
  bool owned_ = false;
  bool finished_ = false;
};

// Cancels the pending edit or insert of every cursor of the data module.
void CancelPendingEdits();

// Transactions rolled back since the program started. A rollback takes a
// table's change counter back to what it was at the transaction's start,
// so a reader that keeps what it read while the counter stays (Lookups.h)
// starts again after one.
uint64_t RolledBackTransactions();

// A serious inconsistency found by a roll-up: the pending edits are
// cancelled, then the serious-error box ends the program (ShowAbortBox
// raises, so nothing after it runs and no row of the caller is posted).
[[noreturn]] void AbortRollUp(const std::string& errorId, const std::string& line1,
                              const std::string& line2 = {});

}  // namespace app
