/*
 * Runs the full rebuild of one bookset's stored counts, totals and snapshots in a fixed order.
 * RunFullRecovery first reads the bookset number from the system record and readies the shared
 * cursors, then drives a single TFullRecovery through its steps. That object carries the list
 * entries' results in entries_ from step to step until WriteEntries commits them together.
 */
#include "app/jobs/FullRecovery.h"

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/jobs/ItemRename.h"
#include "app/jobs/JobWrites.h"
#include "app/jobs/Recovery.h"
#include "app/jobs/RecoverySnapshots.h"
#include "platform/ui/Forms.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

// The screen cursor of the caller comes back however the recovery ends.
class THourGlass {
 public:
  // Without a Screen nothing is changed, and saved_ keeps its default.
  THourGlass() {
    if (!ui::Screen) return;
    saved_ = ui::Screen->Cursor();
    ui::Screen->SetCursor(ui::crHourGlass);
  }
  ~THourGlass() {
    if (ui::Screen) ui::Screen->SetCursor(saved_);
  }
  // A copy would restore the cursor a second time, possibly too early.
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

 private:
  ui::TCursor saved_ = ui::crDefault;
};

}  // namespace

TFullRecovery::TFullRecovery(TfrmRecovery& window, int32_t bookset, bool afterLoss)
    : window_(window), bookset_(bookset), afterLoss_(afterLoss), entries_(bookset) {}

// Open claims are rebuilt in every run, Filed and Paid ones only when afterLoss_ is set; for any
// other status the answer is false.
bool TFullRecovery::RebuildsClaim(char status) const {
  const auto s = static_cast<TClaimStatus>(status);
  return s == TClaimStatus::Open ||
         (afterLoss_ && (s == TClaimStatus::Filed || s == TClaimStatus::Paid));
}

TFullRecovery::~TFullRecovery() = default;

void TFullRecovery::WriteEntries() {
  if (entriesWritten_) return;
  TJobWrites writes;
  entries_.Write(writes);
  writes.Commit();
  // Set only after Commit, so an exception on the way leaves the entries marked as unwritten,
  // while a repeated call after success does nothing.
  entriesWritten_ = true;
}

void RunFullRecovery(TfrmRecovery& window) {
  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(schema::system::PrimaryIndex);
  // The control record is the one with key 0 in the primary index.
  if (!system.LocateKey({0})) {
    BeepForMessage();
    ShowAbortBox("0023", "FATAL ERROR HAS OCCURRED.", "SYSTEM CONTROL RECORD NOT FOUND.");
  }
  window.BooksetToRecover = rowfields::Field(system, schema::system::BooksetCopy)->AsInteger();
  if (window.BooksetToRecover < 0) {
    BeepForMessage();
    ShowAbortBox("0024", "FATAL ERROR HAS OCCURRED.", "BOOKSET TO RECOVER INVALID.");
  }
  // These cursors are shared through DataMod and may be closed or on another index, so both are
  // settled before the first step.
  for (zdb::TZDBTable* cursor : {DataMod->Items, DataMod->Lists, DataMod->Lists20}) {
    if (!cursor->Active()) cursor->Open();
    cursor->SetIndexName(std::string(schema::kPrimaryIndexName));
  }
  // Created after the checks, so their error boxes appear under the normal cursor.
  THourGlass hourGlass;
  TFullRecovery recovery(window, window.BooksetToRecover, DataMod->RepairLostRows);
  recovery.ResetCurrentYearSnapshots();
  recovery.RecountBooks();
  recovery.RecountListEntries();
  recovery.RebuildListTotals();
  recovery.AddBoxesToLocations();
  recovery.CountRoomsPerPlace();
  // Comes after the counting steps, and before the rename and snapshot steps, so those start with
  // the entries already committed.
  recovery.WriteEntries();
  FinishItemRename();
  recovery.RecoverSnapshots();
  window.Flush();
}

}  // namespace app
