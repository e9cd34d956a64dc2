/*
 * Carries a claim from closing to closed and keeps the job journal in the System row in step with
 * it. The journal's start is written beforehand, with the claim's change to closing.
 * RunClaimClosing then runs the job, marks the claim and the journal finished in one transaction,
 * and only after the commit updates the journal state in memory and the windows. The row helpers
 * use DataMod's shared cursors and open no transaction of their own.
 */
#include "app/lists/ClaimClosingRun.h"

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/JobJournal.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/JobPort.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Forms.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

namespace sys = schema::system;

// Hands back the shared System cursor itself, standing on the current bookset's row. The caller
// passes the error number, so the message tells which step found the row missing.
zdb::TZDBTable& SystemRow(const char* errorId) {
  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(sys::PrimaryIndex);
  if (!system.LocateKey({CurrentBookset}))
    ShowAbortBox(errorId, "BOOKSET " + std::to_string(CurrentBookset) + " NOT FOUND.", "");
  return system;
}

}  // namespace

void WriteClaimClosingJournal(int32_t claimNo) {
  zdb::TZDBTable& system = SystemRow("0060");
  system.Edit();
  SetJobJournalStart(system, {.Kind = 2, .Phase = '1', .ListLetter = 'C', .Entry = claimNo});
  system.Post();
}

// Status and closing time go out in one Post, so that the row is not left closed without its time.
// The caller supplies the transaction that ties this to the journal.
void MarkClaimClosed(int32_t claimNo) {
  zdb::TZDBTable& entries = *DataMod->Lists;
  entries.SetIndexName(schema::lists::PrimaryIndex);
  if (!entries.LocateKey({CurrentBookset, 0, ToText(TListType::Claim), 0, claimNo}))
    ShowAbortBox("0063", "CLAIM RECORD " + std::to_string(claimNo) + " NOT FOUND.", "");
  entries.Edit();
  rowfields::SetText(entries, schema::lists::Status, "5");
  rowfields::SetDate(entries, schema::lists::ClaimClosedAt, rtl::Now());
  entries.Post();
}

bool RunClaimClosing(int32_t claimNo, int32_t claimItemCount) {
  const ui::TCursor before = ui::Screen->Cursor();
  ui::Screen->SetCursor(ui::crHourGlass);
  // Puts the former cursor back on every way out, the early return below included.
  zdb::TZDBOnExit back([before] { ui::Screen->SetCursor(before); });
  // Nothing below may run for an unfinished job: leaving here keeps the claim's status and the
  // journal as they are, which a later resumption needs.
  if (!JobPort().CloseClaim({claimNo, claimItemCount})) return false;
  {
    // The claim closed and the journal finished together: cut off between
    // them, the next start would resume a closing whose claim is closed.
    TRollUpTransaction transaction;
    MarkClaimClosed(claimNo);
    // Looked up afresh instead of being kept from before the job, since the shared cursor may have
    // moved meanwhile.
    zdb::TZDBTable& system = SystemRow("0068");
    system.Edit();
    rowfields::SetInt(system, sys::JobKind, 2);
    rowfields::SetText(system, sys::JobState, "2");
    // Done, as a resumed closing leaves its journal.
    rowfields::SetText(system, sys::JobPhase, "7");
    system.Post();
    transaction.Commit();
  }
  // Set after the commit, so that memory does not report the job finished before the file does.
  DataMod->Journal.JobStep = '2';
  TRollUpWindows& windows = RollUpWindows();
  windows.RefreshItemLists();
  // The lists are marked first, and the one RefreshListWindows call follows when all six marks are
  // set.
  for (TListType letter : {TListType::Box, TListType::Category, TListType::Place, TListType::Policy,
                           TListType::Room, TListType::Warranty})
    windows.SetListWindowRefresh(letter);
  windows.RefreshListWindows({TListRefreshAction::Changed, {}});
  return true;
}

}  // namespace app
