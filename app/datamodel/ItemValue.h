// An item's value over time: ComputeItemValue walks the steps of the
// item's value schedule (ValueProjection.h: the steps the item editor's
// Value page shows) on the item in the Items20 record (in edit or insert
// state), and writes the value they give as of a date or applies the steps
// a value run finds due. Types 1 to 12 (12 makes no change of its own).
//
// Threads: the GUI thread only; the data module's cursors (Items20, System,
// Reports, the roll-ups' in a run).
#pragma once

#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// Sets the item's value as of `asOf` (runMode false: the item record
// services, with empty texts and today), or applies every change of its
// schedule that fell due after the last run's date and up to `asOf` (runMode
// true: the value run, with the book's upper-case name and name as typed):
// each applied change posts the item, a report line, its value history and
// its delta into the totals (back-dated to its own month). Writes IT0140 and
// the calculation's bookkeeping (IT0610, IT0640, IT0660, IT0740, in a run
// also IT0840, IT0850) and proposes the next step as the bookset's next run
// date. A value type outside 1 to 12 is the serious error "0129"; a set-up
// its type refuses, "0147" (standard) or "0148" (business). Answers true.
bool ComputeItemValue(bool runMode, const std::string& bookKey, const std::string& bookName,
                      rtl::TDateTime asOf);

// Whether ComputeItemValue takes the value set-up of the item in `item` (a
// type of 1 to 12 with the figures and dates the type needs): false for
// one it would end in a serious error.
bool ValueSetUpTaken(const zdb::TZDBTable& item);

// Proposes `date` as the bookset's next value run date (SC2010): taken when
// it lies after today and the stored date does not, or lies before the
// stored one. A missing bookset row is the serious error "0127".
void ScheduleNextValueRun(rtl::TDateTime date);

// Posts a change a run applied to the item in Items20 into the stored
// totals: `valueDelta` back-dated to (year, month), posted on `postedOn`
// (the run's date); while a TValueChangeBatch is open, added to it.
void PostValueChangeDelta(int32_t year, int32_t month, rtl::Currency valueDelta,
                          rtl::TDateTime postedOn);

}  // namespace app
