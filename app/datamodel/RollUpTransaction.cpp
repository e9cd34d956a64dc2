/*
 * Runs one roll-up's writes inside a database transaction, or joins one that is already running.
 * The constructor begins a transaction only when none is open, Commit marks the guard finished,
 * and the destructor undoes the work when Commit did not complete. Cancelling and refreshing walk
 * the same list of shared cursors, so a cursor missing from that list would keep its half-written
 * edit or its outdated rows.
 */
#include "app/datamodel/RollUpTransaction.h"

#include <array>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/ErrorSink.h"
#include "app/datamodel/Messages.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBScopeGuard.h"

namespace app {

namespace {

std::array<zdb::TZDBTable*, 17> Cursors(TDataMod& dm) {
  return {dm.System,   dm.Books,    dm.Lists,   dm.Lists20, dm.Lists30, dm.Lists40,
          dm.Items,    dm.Items20,  dm.Address, dm.Cross,   dm.Cross20, dm.Images,
          dm.Images20, dm.Snapshot, dm.Values,  dm.History, dm.Reports};
}

uint64_t rollbacks = 0;

}  // namespace

uint64_t RolledBackTransactions() {
  return rollbacks;
}

void CancelPendingEdits() {
  for (zdb::TZDBTable* cursor : Cursors(*DataMod)) {
    const db::TDataSetState state = cursor->State();
    if (state == db::dsEdit || state == db::dsInsert) cursor->Cancel();
  }
}

void AbortRollUp(const std::string& errorId, const std::string& line1, const std::string& line2) {
  CancelPendingEdits();
  ShowAbortBox(errorId, line1, line2);
}

TRollUpTransaction::TRollUpTransaction() {
  zdb::TZDBDatabase& database = *DataMod->CorvaleDB;
  // owned_ stays false here, so neither Commit nor the destructor ends the outer transaction.
  if (database.InTransaction()) return;
  database.BeginTransaction();
  owned_ = true;
}

TRollUpTransaction::~TRollUpTransaction() {
  if (finished_) return;
  // Every step runs although one fails; a destructor must not raise, so
  // the first failure goes to the application's error sink.
  zdb::TZDBFirstFailure undo;
  // Cancelling comes before the rollback and the refreshes, which must not meet a row still being
  // edited.
  undo.Run([] { CancelPendingEdits(); });
  if (owned_) {
    ++rollbacks;
    undo.Run([] {
      zdb::TZDBDatabase& database = *DataMod->CorvaleDB;
      if (database.InTransaction()) database.RollbackTransaction();
    });
    // The rows the cursors hold may be rows the rollback took back.
    for (zdb::TZDBTable* cursor : Cursors(*DataMod))
      undo.Run([cursor] {
        if (cursor->Active()) cursor->Refresh();
      });
  }
  try {
    undo.Rethrow();
  } catch (...) {
    ReportError("undoing a roll-up: " + zdb::CurrentExceptionText());
  }
}

void TRollUpTransaction::Commit() {
  if (owned_) DataMod->CorvaleDB->CommitTransaction(false);
  // Reached only when the commit did not raise; otherwise the destructor still rolls back.
  finished_ = true;
}

}  // namespace app
