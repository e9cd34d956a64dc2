#include "app/datamodel/RollUpTransaction.h"

#include <array>
#include <cstdio>
#include <exception>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/MessageBoxes.h"

namespace app {

namespace {

std::array<zdb::TZDBTable*, 16> Cursors(TDataMod& dm) {
  return {dm.System,   dm.Books,    dm.Lists,   dm.Lists20, dm.Lists30, dm.Lists40,
          dm.Items,    dm.Items20,  dm.Address, dm.Cross,   dm.Cross20, dm.Images,
          dm.Images20, dm.Snapshot, dm.Values,  dm.History};
}

}  // namespace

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
  if (database.InTransaction()) return;
  database.BeginTransaction();
  owned_ = true;
}

namespace {

// Destructors never throw: a step of the undo that fails is reported and
// the next one still runs.
template <class Step>
void Undo(Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Tallyo: undoing a roll-up: %s\n", e.what());
  }
}

}  // namespace

TRollUpTransaction::~TRollUpTransaction() {
  if (finished_) return;
  Undo([] { CancelPendingEdits(); });
  if (!owned_) return;
  Undo([] {
    zdb::TZDBDatabase& database = *DataMod->CorvaleDB;
    if (database.InTransaction()) database.RollbackTransaction();
  });
  // The rows the cursors hold may be rows the rollback took back.
  for (zdb::TZDBTable* cursor : Cursors(*DataMod))
    Undo([cursor] {
      if (cursor->Active()) cursor->Refresh();
    });
}

void TRollUpTransaction::Commit() {
  if (owned_) DataMod->CorvaleDB->CommitTransaction(false);
  finished_ = true;
}

}  // namespace app
