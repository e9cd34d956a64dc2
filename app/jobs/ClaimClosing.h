// Closing a claim: every item on it settled in numbered phases that the
// bookset's job journal records (SC0096), so that a closing cut off by the
// end of the program is finished at the next start.
//
//   "1" a History row per item of the claim (a resumed phase writes only
//       those missing);
//   "2" the items' pictures filed under the claim (IM0020 := claim): a
//       replaced item's rows move, a repaired item's are copied (it stays
//       in the inventory, whose windows read its pictures under 0);
//   "3" the items settled, one item per write unit: a repaired item leaves
//       the claim (IT0460 0, its claim link deleted), a replaced item leaves
//       the inventory; both through the item delta of the roll-ups;
//   "4" the claim's per-book copies deleted;
//   "5" the replaced items' remaining cross references deleted;
//   "6" (resumed closings only) the claim marked closed, SC0095 "2";
//   "7" done.
//
// A fresh closing (Journal.ProcessMode 10002, started by the claim editor,
// which wrote the journal) runs phases 1 to 5 and leaves the claim's status
// and the journal's end to its caller; a resumed one (ProcessMode 2, the
// first paint) runs from the recorded phase to the end and finishes the
// journal itself. A resumed phase 3 or 5 passes over an item another run
// already settled. Serious errors ("0060", "0063" to "0070", "0085",
// "0086") end the program with the journal left at the failed phase.
//
// Threads: the GUI thread only.
#pragma once

#include "app/main/JobPort.h"

namespace app {

// Runs the closing that DataMod->Journal describes (ProcessMode 2 or
// 10002; anything else: nothing). Answers whether it reached its end.
bool RunPendingClaimClose();

// A fresh closing of the request's claim: the data module's job values
// set as for ProcessMode 10002 from phase "1", then RunPendingClaimClose.
bool CloseClaimItems(const TCloseClaimRequest& request);

}  // namespace app
