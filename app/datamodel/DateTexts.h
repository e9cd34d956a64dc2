// Dates as the user types and reads them: the four formats chosen by the
// date options (day or month first, "-" or "/"), the check of a typed date
// text, and the small rewrites of such texts.
//
// A date text completes a year of one or two digits (0 to 99) through the
// one process-wide two-digit-year window of the run-time library
// (FormatSettings().TwoDigitYearCenturyWindow): with window W the year
// falls in the hundred years that begin W years before the current year.
// IsValidDateText sets the window to 85 whenever it reaches the year.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

namespace app {

// The date options of the bookset (System SC0180, positions 1 and 2), as the
// bookset settings load them: day before month, "-" instead of "/".
// Who may change what: the bookset's settings load them, the date options
// dialog sets them; the rest of the program reads.
extern bool DayFirstOption;
extern bool DashDatesOption;

// year x 10000 + month x 100 + day.
int32_t DateToYmdNumber(rtl::TDateTime date);

// The whole days of a date and time: its day number, the time of day left
// out.
int32_t DayOf(rtl::TDateTime value);

// The year, month and day of a day number.
struct TYmd {
  int32_t Year = 0, Month = 0, Day = 0;
};
TYmd YmdOf(int32_t day);

// "dd-mm-yyyy", "dd/mm/yyyy", "mm-dd-yyyy" or "mm/dd/yyyy" by the flags:
// day and month of two digits, the date's own year of four.
std::string FormatDateByFlags(bool dayFirst, bool dash, rtl::TDateTime date);
std::string DateToUserText(bool dayFirst, bool dash, rtl::TDateTime date);
// FormatDateByFlags with the bookset's date options.
std::string DateToOptionText(rtl::TDateTime date);

// True only for a text of 6 to 10 characters made of three digit runs
// joined by two separators ("/" or "-" in any mix), the first two runs of 1
// or 2 digits and the third of 1 to 4, naming a real date: month 1 to 12
// (the second run when dayFirst, else the first), year 0 to 99 (completed
// by the window, set to 85 here) or 1000 to 2999, day within its month.
// Never raises.
bool IsValidDateText(bool dayFirst, std::string_view text);

// The date of a text that IsValidDateText accepts, in the user's order,
// rewritten by DateToUserText.
std::string NormalizeDateText(std::string_view text, bool dash, bool dayFirst);

// The first two digit runs of a date text swapped: run 2, run 1, run 3
// joined by "-" (dash) or "/". "/" and "-" end a run, other characters are
// skipped, digits after a third separator are ignored.
std::string SwapDayMonthText(bool dash, std::string_view text);

// The date of a date text in the user's order: "-" and "/" alike, day
// first when dayFirst; 0 for an empty text. A text IsValidDateText refuses
// raises rtl::EConvertError (a two-digit year follows the window last set).
rtl::TDateTime UserTextToDate(bool dayFirst, std::string_view text);

// A character typed into a date box whose whole text (whatever is selected)
// is `text`: a digit, or "-" or "/" while the text holds fewer than two of
// them. Backspace and the box's other keys are its key handler's.
bool IsDateKeyAllowed(std::string_view text, char key);

// The start and end boxes of a period, checked in order: the start is a
// date, the end is a date, the end is not before the start (the same day
// passes). Both dates are read when both texts are dates, also when their
// order fails.
enum class TPeriodCheck { Valid, BadStart, BadEnd, EndBeforeStart };
struct TEnteredPeriod {
  TPeriodCheck Check = TPeriodCheck::Valid;
  rtl::TDateTime Start = 0;  // EnteredStartDate
  rtl::TDateTime End = 0;    // EnteredEndDate
};
TEnteredPeriod CheckEnteredPeriod(bool dayFirst, std::string_view start, std::string_view end);

// A policy has expired when the day of its end lies before today's; one
// without an end date (0 or below) has not.
bool IsPolicyExpired(rtl::TDateTime end, rtl::TDateTime today);

std::string SlashesToDashes(std::string_view text);
std::string DashesToSlashes(std::string_view text);

// A year of 0 to 99 placed by the process-wide two-digit-year window.
int CompleteTwoDigitYear(int year);

}  // namespace app
