// The steps of an item's value schedule, and the projection of them that
// the item editor's Value page shows in its grid.
//
// One stepping (TValueSteps) serves both the projection and the value
// calculation (ItemValue.h), so that the grid shows exactly the changes a
// value run will make. A schedule steps
//
//   standard (1-6)  monthly (rhythm 0: from the start date itself, one a
//                   month) or yearly (1: on the start date's day and
//                   month) over the loop years start year .. start year +
//                   years - 1 (open-ended: + OpenEndedYears); the change of
//                   a step is + or - base x percent (1, 4), the running
//                   value x percent to cents (2, 5) or the fixed amount
//                   (3, 6), never past the final value, nor below 0 for the
//                   decreases without one;
//   business (7-12) once a year over start year + 1 .. start year + years:
//                   on the start date's anniversaries (rhythm 0) or on the
//                   first day of the book's fiscal year (1: the month after
//                   its year-end month). A start inside a fiscal year makes
//                   its first step a partial year of u months (u/12 of a
//                   year's amount) and the schedule one year longer, each
//                   later step taking u/12 of its own year's amount and p/12
//                   (p = 12 - u) of the year before's. A "full-year value"
//                   moves beside the running value as if every year were a
//                   whole one; the declining balances (8-10) take their
//                   amounts from it. 7 straight line (cost - final) / years,
//                   8 declining balance by the percent, 9 the same until the
//                   straight line decreases as much, 10 double declining
//                   balance (2 / years of the value above the final value),
//                   then straight line, 11 sum of the years' digits of (cost
//                   - final), 12 no change of its own.
//
// A step's day is the start date's, the last day of a shorter month. An end
// date before the schedule's last date ends it: a standard schedule at the
// last step before it, a business one with the year's amount prorated by the
// months from the year's start to the end date. Values are currency in
// 1/10,000; the running value is kept to cents.
//
// Threads: any; pure functions of their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/datamodel/ValueTypes.h"
#include "platform/rtl/Currency.h"

namespace app {

// ---- The stepping

struct TValueSchedule {
  TValueType Type = TValueType::NoChanges;
  double Percent = 0;
  int32_t Years = 0;
  // The loop years of a standard schedule without years.
  int32_t OpenEndedYears = 100;
  // Standard: the base amount (IT0720); business: the cost (IT0580), which
  // is also the business schedule's starting value.
  rtl::Currency Base;
  rtl::Currency Final;  // 0: none
  rtl::Currency Fixed;
  // Standard: the value the schedule starts from.
  rtl::Currency Starting;
  // Standard: 0 monthly, 1 yearly; business: 0 start date, 1 year end.
  int32_t Rhythm = 0;
  int32_t StartDay = 0;  // day numbers
  int32_t EndDay = 0;    // 0: none
  // The year-end month of the item's book, 1 to 12 (year-end rhythm).
  int32_t YearEndMonth = 12;
};

struct TValueStep {
  int32_t Year = 0, Month = 0, Day = 0;
  int32_t Date = 0;      // day number
  rtl::Currency Change;  // the change as the type computes it
  rtl::Currency Value;   // the running value after the step, to cents
  bool Last = false;     // the schedule ends with this step
  // The step of the end of the last loop year (not an early stop).
  bool EndOfLoop = false;
};

class TValueSteps {
 public:
  explicit TValueSteps(const TValueSchedule& schedule);

  // The value before the first step.
  rtl::Currency StartingValue() const { return starting_; }
  // The next step into `step`; false once the schedule has ended.
  bool Next(TValueStep& step);

 private:
  bool NextStandard(TValueStep& step);
  bool NextBusiness(TValueStep& step);

  TValueSchedule s_;
  int32_t startYear_ = 0, startMonth_ = 0, startDayOfMonth_ = 0;
  int32_t endYear_ = 0;
  int32_t yearsEnd_ = 0;  // the day an end date must lie before
  int32_t loopYear_ = 0;  // j
  int32_t month_ = 1;     // i, standard monthly
  int32_t index_ = 0;     // standard: steps made
  int32_t stepYear_ = 0;  // business
  bool ended_ = false;
  rtl::Currency starting_, running_, previous_, fullYear_;
  rtl::Currency stepChange_;    // standard 1, 3, 4, 6
  rtl::Currency straightLine_;  // business
  long double rate_ = 0;
  int64_t digitSum_ = 1;
  bool switched_ = false;
  bool partial_ = false;
  int32_t u_ = 12, p_ = 12;
  int32_t firstFiscalMonth_ = 1;
  rtl::Currency fullYearAmount_, previousFullYearAmount_;
  int32_t periodStart_ = 0;
};

// ---- The projection of the Value page

// One slot of the item's value history: the day of the change, the value
// before and after it.
struct THistorySlot {
  int32_t Date = 0;
  rtl::Currency Before, After;
};

// What the item's value history gives the grid: its first value (IT0670)
// on its acquisition day (0: none yet), and its recorded changes in order.
struct TValueHistoryRows {
  int32_t FirstDay = 0;
  rtl::Currency FirstValue;
  std::vector<THistorySlot> Slots;
};

// A row of the values grid.
struct TGridRow {
  int32_t Year = 0, Month = 0, Day = 0;
  bool IsBase = false;   // "Base Value  " as its change
  bool IsFirst = false;  // "First Value   " as its change
  rtl::Currency Change, Value;
};

// The history part of the grid: the first value, then every change a
// standard type (0 to 6) shows, or the changes before `cutoff` (a day
// number) for a business type; LastDay the day of the last row (the first
// value's without changes).
struct THistoryPart {
  std::vector<TGridRow> Rows;
  int32_t LastDay = 0;
};
THistoryPart HistoryGridRows(const TValueHistoryRows& history, TValueType type, int32_t cutoff);

// The schedule of the page as its controls and the item hold it.
struct TProjectionRequest {
  TValueType Type = TValueType::NoChanges;
  // The percent field: its text refused by the editor's percent-text check
  // (more than three whole or three decimal digits), its value, its text.
  bool PercentTextRefused = false;
  double Percent = 0;
  std::string PercentText;
  int32_t Years = 0;
  rtl::Currency Base;     // standard: IT0720; business: IT0580
  rtl::Currency Final;    // IT0620
  rtl::Currency Fixed;    // IT0630
  rtl::Currency Current;  // IT0140
  // The item's current value as the editor holds it (CurrentItem New).
  rtl::Currency ItemCurrentValue;
  // The standard schedule's value once it has started (IT0730).
  rtl::Currency DerivedWorkAmount;
  int32_t Rhythm = 0;
  std::string StartText, EndText;
  // The editor's date options.
  bool DayFirst = false, Dash = false;
  int32_t Today = 0;
  // The item's purchase date, else its acquired date (0: neither), and
  // whether it is the purchase date, with its text.
  int32_t AcquisitionDay = 0;
  bool AcquisitionIsPurchase = false;
  std::string AcquisitionText;
  // Add mode, or the schedule differs from the stored one.
  bool Changed = false;
  int32_t YearEndMonth = 12;
  rtl::Currency MaxItemValue;
  // The grid's years of a standard schedule without years (outside 1 to
  // 99: 99).
  int32_t GridMaxYears = 0;
};

enum class TProjectionOutcome {
  NoChanges,        // type 0: the history alone
  PercentRefused,   // the percent dialog, the line, the percent focused
  ScheduleRefused,  // Message, Box (may be empty), ErrorField
  Projected,
};

struct TValueProjection {
  TProjectionOutcome Outcome = TProjectionOutcome::NoChanges;
  // The message line: a refusal (error colours), the limit passed (error
  // colours), or what the grid shows (normal style).
  std::string Message;
  // A refused schedule's warning box (empty: none) and field number (1 type,
  // 2 percent, 3 years, 4 base or current value, 5 final, 6 fixed, 7 start,
  // 8 end).
  std::string Box;
  int32_t ErrorField = 0;
  // The start and end as the fields then show them (the start tomorrow when
  // it was empty; both in the user's format once projected).
  std::string StartText, EndText;
  std::vector<TGridRow> Rows;
  // " " + the last step's date (the last within the limit when it was
  // passed), in the user's format; empty for type 0.
  std::string EndsText;
  // The step that would pass MaxItemValue ("dd mmmm yyyy" day first, else
  // "mmmm dd, yyyy"); empty when none did.
  std::string ExceededOn;
  // The value the schedule gives the item today (display only: the page
  // stores what the calculation gives).
  rtl::Currency ValueToday;
};

// The whole projection: the checks, then the history before the start, a
// business type's base row, the schedule's steps and what it leaves.
TValueProjection ComputeValueProjection(const TProjectionRequest& request,
                                        const TValueHistoryRows& history);

// The date mask of the messages: "dd", "mm", "yyyy" day first or month
// first, joined by "-" or "/".
std::string DateMask(bool dayFirst, bool dash);

}  // namespace app
