/*
 * Converts between calendar dates, times of day and a TDateTime, a double whose whole part counts
 * days from 1899-12-30 and whose fraction is the time of day. The fraction counts forward from
 * midnight even when the day is negative, so -1.25 is 06:00 on day -1. SplitDateTime and Compose
 * hold this rule for the two directions, and the other functions mostly go through them. Calendar
 * arithmetic uses day numbers with 0001-01-01 as 1, reached by adding DateDelta.
 */
#include "platform/rtl/DateTime.h"

#include <cmath>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace rtl {

// Row 0 is for common years and row 1 for leap years; column 0 is January.
const uint8_t MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                  {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

namespace {

constexpr int32_t kMinDay = -693593;  // 0001-01-01
constexpr int32_t kMaxDay = 2958465;  // 9999-12-31

// Days in 1, 4, 100 and 400 years of the Gregorian calendar.
constexpr int32_t kD1 = 365;
// 1,461 days, one of them a leap day. A century has 36,524, as its last year is normally not a
// leap year, and 400 years have 146,097, as the last one is.
constexpr int32_t kD4 = kD1 * 4 + 1;
constexpr int32_t kD100 = kD4 * 25 - 1;
constexpr int32_t kD400 = kD100 * 4 + 1;

// Splits a value into its day (the whole part) and its time of day in
// milliseconds. False for NaN, infinities and days outside 0001 to 9999.
bool SplitDateTime(TDateTime value, int32_t& day, int32_t& msec) {
  // Written as a negated test because comparisons with NaN are false. It also keeps the cast to
  // int32_t below within range.
  if (!(value > kMinDay - 1.0 && value < kMaxDay + 1.0)) return false;
  double whole = std::trunc(value);
  day = static_cast<int32_t>(whole);
  double ms = std::nearbyint(std::fabs(value - whole) * MSecsPerDay);
  // A time within half a millisecond of midnight can round up to a full day. It is held at
  // 23:59:59.999, so the day already taken stays right.
  msec = ms >= MSecsPerDay ? MSecsPerDay - 1 : static_cast<int32_t>(ms);
  return true;
}

// Year, month and day of a time stamp day number (1 = 0001-01-01).
void DayNumberToDate(int32_t dayNumber, uint16_t& year, uint16_t& month, uint16_t& day) {
  int32_t t = dayNumber - 1;
  int32_t y = 1;
  y += (t / kD400) * 400;
  t %= kD400;
  int32_t i = t / kD100;
  int32_t d = t % kD100;
  // The last century of a cycle is one day longer, so that day divides out as a fifth century. Day
  // number 146,097 gives i = 4 and d = 0, is put back to i = 3 and d = 36,524, and ends as 31
  // December 400.
  if (i == 4) {  // the last day of a 400-year cycle
    --i;
    d += kD100;
  }
  y += i * 100;
  y += (d / kD4) * 4;
  d %= kD4;
  i = d / kD1;
  d %= kD1;
  if (i == 4) {  // the last day of a leap year
    --i;
    d += kD1;
  }
  y += i;
  const uint8_t* days = MonthDays[IsLeapYear(y) ? 1 : 0];
  int m = 0;
  while (d >= days[m]) d -= days[m++];
  year = static_cast<uint16_t>(y);
  month = static_cast<uint16_t>(m + 1);
  day = static_cast<uint16_t>(d + 1);
}

// A day and a time of day joined by the sign convention.
TDateTime Compose(TDateTime date, TDateTime time) {
  // `time` must be 0 or more. Day -1 with 0.25 gives -1.25; adding would give -0.75, which reads
  // as 18:00 on day zero.
  return date < 0 ? date - time : date + time;
}

const char kDateEncodeError[] = "Invalid argument to date encode";
const char kTimeEncodeError[] = "Invalid argument to time encode";

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return MonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  const uint8_t* days = MonthDays[IsLeapYear(year) ? 1 : 0];
  if (day < 1 || day > days[month - 1]) return false;
  // Turns the day into the day of the year: 1 March of a leap year becomes 1 + 31 + 29 = 61.
  for (int i = 0; i < month - 1; ++i) day += days[i];
  int32_t y = year - 1;
  // Days of the y full years before, with their leap days, plus the day of the year. For
  // 0001-01-01 this is day number 1.
  date = static_cast<TDateTime>(y * 365 + y / 4 - y / 100 + y / 400 + day - DateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime date;
  if (!TryEncodeDate(year, month, day, date)) throw EConvertError(kDateEncodeError);
  return date;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
      msec >= 1000) {
    return false;
  }
  // The divisor is a double, as a whole-number division would always give 0. 06:00 is 21,600,000 /
  // 86,400,000 = 0.25.
  time = (hour * 3600000 + min * 60000 + sec * 1000 + msec) / static_cast<double>(MSecsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime time;
  if (!TryEncodeTime(hour, min, sec, msec, time)) throw EConvertError(kTimeEncodeError);
  return time;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& value) {
  TDateTime date, time;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, msec, time)) {
    return false;
  }
  value = Compose(date, time);
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return Compose(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day) {
  uint16_t dow;
  DecodeDateFully(date, year, month, day, dow);
}

// Returns whether the year is a leap year, not whether decoding worked. A date out of range is
// recognised by year 0.
bool DecodeDateFully(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day,
                     uint16_t& dow) {
  int32_t whole, msec;
  if (!SplitDateTime(date, whole, msec)) {
    year = month = day = dow = 0;
    return false;
  }
  int32_t dayNumber = whole + DateDelta;
  DayNumberToDate(dayNumber, year, month, day);
  // Day number 1 was a Monday and gives 2, so 1 is Sunday and 7 Saturday.
  dow = static_cast<uint16_t>(dayNumber % 7 + 1);
  return IsLeapYear(year);
}

void DecodeTime(TDateTime time, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec) {
  hour = min = sec = msec = 0;
  // Only NaN and infinities are refused; the day is not checked, so the time is decoded even where
  // DecodeDateFully gives zeros.
  if (!std::isfinite(time)) return;
  double ms = std::nearbyint(std::fabs(time - std::trunc(time)) * MSecsPerDay);
  int32_t t = ms >= MSecsPerDay ? MSecsPerDay - 1 : static_cast<int32_t>(ms);
  hour = static_cast<uint16_t>(t / 3600000);
  min = static_cast<uint16_t>(t / 60000 % 60);
  sec = static_cast<uint16_t>(t / 1000 % 60);
  msec = static_cast<uint16_t>(t % 1000);
}

int DayOfWeek(TDateTime date) {
  int32_t whole, msec;
  if (!SplitDateTime(date, whole, msec)) return 0;
  return (whole + DateDelta) % 7 + 1;
}

TDateTime IncMonth(TDateTime date, int months) {
  uint16_t y, m, d;
  DecodeDate(date, y, m, d);
  if (y == 0) throw EConvertError(kDateEncodeError);
  // Counts months from January of year 0. 2024-01-31 plus 1 gives 24,289, which is year 2024 and
  // month 2; the day is then cut to 29.
  int64_t total = int64_t{y} * 12 + (m - 1) + months;
  // Rounds down for negative totals too, which keeps the month within 1 to 12: -1 gives year -1,
  // month 12.
  int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
  int month = static_cast<int>(total - year * 12) + 1;
  if (year < 1 || year > 9999) throw EConvertError(kDateEncodeError);
  int days = DaysInAMonth(static_cast<int>(year), month);
  TDateTime result = EncodeDate(static_cast<int>(year), month, d > days ? days : d);
  // Joins the time anew instead of adding the old fraction, since the sign changes when the move
  // crosses day zero.
  ReplaceTime(result, date);
  return result;
}

TDateTime DateOf(TDateTime value) {
  return std::trunc(value);
}

TDateTime TimeOf(TDateTime value) {
  return std::fabs(value - std::trunc(value));
}

void ReplaceTime(TDateTime& dateTime, TDateTime newTime) {
  // Only the time of day of newTime counts; its day is dropped.
  dateTime = Compose(std::trunc(dateTime), TimeOf(newTime));
}

void ReplaceDate(TDateTime& dateTime, TDateTime newDate) {
  TDateTime result = newDate;
  ReplaceTime(result, dateTime);
  dateTime = result;
}

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  TTimeStamp stamp;
  int32_t whole, msec;
  if (SplitDateTime(value, whole, msec)) {
    // Time is the milliseconds since midnight, 0 or more also for days before day zero.
    stamp.Date = whole + DateDelta;
    stamp.Time = msec;
  }
  return stamp;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp) {
  if (stamp.Date < 1 || stamp.Time < 0 || stamp.Time >= MSecsPerDay) {
    throw EConvertError(Format("'%d.%d' is not a valid timestamp", stamp.Date, stamp.Time));
  }
  return Compose(static_cast<TDateTime>(stamp.Date - DateDelta),
                 stamp.Time / static_cast<double>(MSecsPerDay));
}

TDateTime Now() {
  return CurrentClock().Now();
}

// Date and Time each read the clock. Where both must belong to the same moment, call Now once and
// split it, or midnight may fall between the two calls.
TDateTime Date() {
  return DateOf(Now());
}

TDateTime Time() {
  return TimeOf(Now());
}

int CurrentYear() {
  uint16_t y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

}  // namespace rtl
