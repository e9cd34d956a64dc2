/*
 * Turns dates into user text and typed text back into dates, in four layouts set by day order and
 * separator. Typed text is split into three digit runs, checked as a calendar date, and then
 * either rewritten in full or parsed. Two-digit years depend on a process-wide window that the
 * check sets and the later conversions read, so the check belongs before them. CheckEnteredPeriod
 * follows that order for a pair of dates.
 */
#include "app/datamodel/DateTexts.h"

#include <array>
#include <cmath>

#include "app/datamodel/StateReset.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

namespace app {

bool DayFirstOption = false;
bool DashDatesOption = false;

namespace {
const TStateReset kDateOptionsReset([] { DayFirstOption = DashDatesOption = false; });
}  // namespace

// Truncation goes toward zero, so 45000.75 gives 45000 and -1.25 gives -1.
int32_t DayOf(rtl::TDateTime value) {
  return static_cast<int32_t>(std::trunc(value));
}

TYmd YmdOf(int32_t day) {
  uint16_t y = 0, m = 0, d = 0;
  rtl::DecodeDate(day, y, m, d);
  return {y, m, d};
}

// 7 March 2024 becomes 20240307, so comparing two results as integers compares the dates.
int32_t DateToYmdNumber(rtl::TDateTime date) {
  uint16_t year, month, day;
  rtl::DecodeDate(date, year, month, day);
  return year * 10000 + month * 100 + day;
}

std::string FormatDateByFlags(bool dayFirst, bool dash, rtl::TDateTime date) {
  uint16_t year, month, day;
  rtl::DecodeDate(date, year, month, day);
  const char separator = dash ? '-' : '/';
  // Two digits, two digits, four digits (every year a date holds).
  const auto two = [](unsigned v, char* at) {
    at[0] = static_cast<char>('0' + v / 10 % 10);
    at[1] = static_cast<char>('0' + v % 10);
  };
  // Starting with ten separators leaves positions 2 and 5 already correct; the digit pairs fill
  // the rest, with 2024 written as 20 at position 6 and 24 at position 8.
  std::string text(10, separator);
  two(dayFirst ? day : month, &text[0]);
  two(dayFirst ? month : day, &text[3]);
  two(year / 100u, &text[6]);
  two(year % 100u, &text[8]);
  return text;
}

// Written once: the date's own year, whatever its century.
std::string DateToUserText(bool dayFirst, bool dash, rtl::TDateTime date) {
  return FormatDateByFlags(dayFirst, dash, date);
}

std::string DateToOptionText(rtl::TDateTime date) {
  return FormatDateByFlags(DayFirstOption, DashDatesOption, date);
}

// With a current year of 2024 and a window of 85, base is 1939: 39 becomes 1939, while 38 first
// becomes 1938, falls below base and moves to 2038.
int CompleteTwoDigitYear(int year) {
  const int window = rtl::FormatSettings().TwoDigitYearCenturyWindow;
  const int base = rtl::CurrentYear() - window;
  year += base / 100 * 100;
  if (year < base) year += 100;
  return year;
}

namespace {

// The three digit runs of a date text with exactly two separators and
// nothing but digits besides; false for any other text.
struct DateRuns {
  std::array<int, 3> value{};
  std::array<int, 3> length{};
};

// Adds to the runs it is given, so the caller must pass a zeroed DateRuns. Empty runs still pass:
// "//2024" returns true with two lengths of 0, which is why IsValidDateText checks the lengths
// itself.
bool SplitDateText(std::string_view text, DateRuns& runs) {
  size_t run = 0;
  for (char c : text) {
    if (c == '/' || c == '-') {
      // Leaving at the third separator also keeps run within the three-element arrays.
      if (++run > 2) return false;
    } else if (c >= '0' && c <= '9') {
      // Five digits can neither be a valid run nor overflow.
      if (++runs.length[run] > 4) return false;
      runs.value[run] = runs.value[run] * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return run == 2;
}

}  // namespace

bool IsValidDateText(bool dayFirst, std::string_view text) {
  if (text.size() < 6 || text.size() > 10) return false;
  DateRuns runs;
  if (!SplitDateText(text, runs)) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (runs.length[i] < 1 || runs.length[i] > (i < 2 ? 2 : 4)) return false;
  }
  const int month = runs.value[dayFirst ? 1 : 0];
  const int day = runs.value[dayFirst ? 0 : 1];
  if (month < 1 || month > 12) return false;
  // Must precede CompleteTwoDigitYear, which reads it. The setting outlasts this call, so a later
  // conversion of the same text picks the same century.
  rtl::FormatSettings().TwoDigitYearCenturyWindow = 85;
  int year = runs.value[2];
  // Tests the value, not the digit count, so "0024" is completed just like "24".
  if (year <= 99) {
    year = CompleteTwoDigitYear(year);
  } else if (year < 1000 || year > 2999) {
    return false;
  }
  return day >= 1 && day <= rtl::DaysInAMonth(year, month);
}

std::string NormalizeDateText(std::string_view text, bool dash, bool dayFirst) {
  DateRuns runs;
  SplitDateText(text, runs);
  const int month = runs.value[dayFirst ? 1 : 0];
  const int day = runs.value[dayFirst ? 0 : 1];
  int year = runs.value[2];
  if (year <= 99) year = CompleteTwoDigitYear(year);
  rtl::TDateTime date = 0;
  // Rejects impossible dates such as 31 April.
  if (!rtl::TryEncodeDate(year, month, day, date)) {
    throw rtl::EConvertError("'" + std::string(text) + "' is not a valid date");
  }
  return DateToUserText(dayFirst, dash, date);
}

std::string SwapDayMonthText(bool dash, std::string_view text) {
  std::array<std::string, 3> runs;
  size_t run = 0;
  for (char c : text) {
    if (c == '/' || c == '-') {
      ++run;
    } else if (c >= '0' && c <= '9' && run < 3) {
      // Digits are copied as typed, without padding: "7/3/2024" becomes "3/7/2024".
      runs[run] += c;
    }
  }
  const char separator = dash ? '-' : '/';
  return runs[1] + separator + runs[0] + separator + runs[2];
}

namespace {

std::string Replace(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& c : result) {
    if (c == from) c = to;
  }
  return result;
}

}  // namespace

rtl::TDateTime UserTextToDate(bool dayFirst, std::string_view text) {
  if (text.empty()) return 0;
  std::string slashes = DashesToSlashes(text);
  // The text is brought to month-first order with slashes before StrToDate reads it, whichever
  // order the user typed.
  if (dayFirst) slashes = SwapDayMonthText(false, slashes);
  return rtl::StrToDate(slashes);
}

bool IsDateKeyAllowed(std::string_view text, char key) {
  const bool separator = key == '-' || key == '/';
  if (separator) {
    int count = 0;
    for (char c : text) count += c == '-' || c == '/';
    return count < 2;
  }
  return key >= '0' && key <= '9';
}

TEnteredPeriod CheckEnteredPeriod(bool dayFirst, std::string_view start, std::string_view end) {
  TEnteredPeriod period;
  if (!IsValidDateText(dayFirst, start)) {
    period.Check = TPeriodCheck::BadStart;
    return period;
  }
  if (!IsValidDateText(dayFirst, end)) {
    period.Check = TPeriodCheck::BadEnd;
    return period;
  }
  // Both texts have passed the check by now; on an earlier return Start and End stay 0.
  period.Start = UserTextToDate(dayFirst, start);
  period.End = UserTextToDate(dayFirst, end);
  if (period.End < period.Start) period.Check = TPeriodCheck::EndBeforeStart;
  return period;
}

bool IsPolicyExpired(rtl::TDateTime end, rtl::TDateTime today) {
  const double day = std::trunc(end);
  // Comparing whole days keeps a policy valid throughout its last day, whatever time either value
  // carries.
  return day > 0 && day < std::trunc(today);
}

std::string SlashesToDashes(std::string_view text) {
  return Replace(text, '/', '-');
}
std::string DashesToSlashes(std::string_view text) {
  return Replace(text, '-', '/');
}

}  // namespace app
