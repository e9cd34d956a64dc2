// An item's value over time: the value types that raise or lower its
// current value on a schedule, computed on the item in the Items20 record
// (in edit or insert state).
//
//   type  kind      change of a step
//   1     standard  + B x p / 100, rounded (B the base amount IT0720)
//   2     standard  + R x p / 100, rounded to cents (R the running value)
//   3     standard  + X (the fixed amount IT0630)
//   4-6   standard  as 1-3, taken off
//   7     business  straight line: (B - F) / Y a year (B the cost IT0580)
//   8     business  declining balance: R x p / 100 a year
//   9     business  as 8, then straight line once that is larger
//   10    business  double declining balance: (R - F) x 2 / Y, then
//                   straight line once that is larger
//   11    business  sum of the years' digits: (B - F) x (years left) / N
//
// Standard types step monthly (update type 0: twelve steps a year from the
// start date itself) or yearly (1: on the start date's day and month); the
// business types step once a year, on the start date's anniversaries
// (update type 0) or on the first day of the item's fiscal year (1: the
// month after the year-end month IT0655; the first such day in the start
// year when the start month is not after the year-end month and that is
// not December, else in the year after). A step's day is the start date's,
// the last day of a shorter month. The schedule ends at its last year, at
// the final value F (never passed), at 0 for the decreases without one, or
// at the end date (a business year cut short counts its months).
//
// "Rounded" is to 1/10,000 with ties to even, the products taken in long
// double; "rounded to cents" is RoundToCents.
//
// Threads: the GUI thread only; the data module's cursors (Items20, System,
// Reports, the roll-ups' in a run).
#pragma once

#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace app {

// Sets the item's value as of `asOf` (runMode false: the item record
// services, with empty texts and today), or applies every change of its
// schedule that fell due after the last run's date and up to `asOf` (runMode
// true: the value run, with the book's upper-case name and name as typed):
// each applied change posts the item, a report line, its value history and
// its delta into the totals (back-dated to its own month). Writes IT0140 and
// the calculation's bookkeeping (IT0610, IT0640, IT0660, IT0740, in a run
// also IT0840, IT0850) and proposes the next step as the bookset's next run
// date. A value type outside 1 to 11 is the serious error "0129"; a set-up
// its type refuses, "0147" (standard) or "0148" (business). Answers true.
bool ComputeItemValue(bool runMode, const std::string& bookKey, const std::string& bookName,
                      rtl::TDateTime asOf);

// Proposes `date` as the bookset's next value run date (SC2010): taken when
// it lies after today and the stored date does not, or lies before the
// stored one. A missing bookset row is the serious error "0127".
void ScheduleNextValueRun(rtl::TDateTime date);

// Posts a change a run applied to the item in Items20 into the stored
// totals: `valueDelta` back-dated to (year, month), posted on `postedOn`
// (the run's date).
void PostValueChangeDelta(int32_t year, int32_t month, rtl::Currency valueDelta,
                          rtl::TDateTime postedOn);

}  // namespace app
