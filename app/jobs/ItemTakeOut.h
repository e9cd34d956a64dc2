// What an item that leaves the inventory takes out of the totals: the job
// road's delta (ItemTotals.h) filled from its Items row with negative
// figures, so that PostItemDelta takes the item out of the bookset, its
// book, its list entries and entities, and this month's snapshots.
//
// Threads: the GUI thread only.
#pragma once

#include "app/datamodel/DataModRecords.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// Count -1, the amounts, volume and weight negated; the item's book,
// name, status, entries and the eight entity roles; for an item on a
// claim, one claim item, its claim amount (the repair cost when repaired,
// else the replacement) and its value, the claim entry's own totals kept.
// The unassigned place of the book counts an item without a place.
void FillTakeOutDelta(const zdb::TZDBTable& item, TItemDelta& d);

}  // namespace app
