// An item's value history: every change of its current value (typed by the
// user, computed when the item is added or changed, or applied by a value
// run) in the rows of the Values table, twelve slots a row.
//
//   row key     CV0010 bookset, CV0030 the item's upper-case name, CV0040
//               the record number 1, 2, ...
//   CV0050      in record 1: the number of the item's rows; in the others
//               the row's own number
//   slot k      the sixteen fields of schema::values::Slots[k - 1] (change
//               date, flag, start and end dates, value and update types,
//               value before and after, purchase date, percent, years,
//               base, final, fixed, year-end month, in use)
//
// Slots fill from slot 1 upward; a change on a day that a slot of the row
// holds replaces that slot, keeping the value before of the day's first
// change, and a change back to that value frees the slot (the day's change
// is undone); a freed slot takes the next new change. Only the item's last
// row (and record 1, for a day it holds) takes changes: when it is full a
// new row opens and record 1 counts it.
//
// The change is handed over in DataMod->HistoryChange (DataModRecords.h).
//
// Threads: the GUI thread only; uses the data module's Values cursor (left
// on "idxPrimaryKey").
#pragma once

#include "platform/rtl/Currency.h"

namespace app {

// HistoryMode 1: records the change (HistoryResult true unless record 1
// went missing, the serious error "0128"). HistoryMode 4: HistoryResult
// tells whether a slot holds the change (its day, value before and value
// after); a stale count in record 1 is put right ("0144" when record 1 goes
// missing). Other modes do nothing. Database errors reach the caller.
void UpdateHistoricalValues();

// A change a value run applied to the item in the Items20 record (its value
// before and after the step) into the value history, as mode 1.
void ValueRunHistory(rtl::Currency valueBefore, rtl::Currency valueAfter);

}  // namespace app
