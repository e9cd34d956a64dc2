// Dates and times as the run-time library keeps them.
//
// A TDateTime is a double: the whole part counts days since 1899-12-30, the
// fraction is the time of day. For values below zero the whole part is still
// the day and the fraction's absolute value is the time of day, so -1.25 is
// 1899-12-29 06:00 (not 1899-12-28 18:00). Valid dates run from 0001-01-01
// (-693593) to 9999-12-31 (2958465).
//
// A TTimeStamp splits the same moment into a day number that counts from
// 0001-01-01 = 1 (so 1899-12-30 is 693594) and milliseconds since midnight.
#pragma once

#include <cstdint>

namespace rtl {

using TDateTime = double;

inline constexpr int32_t DateDelta = 693594;  // days from 0001-01-01 (day 1) to 1899-12-30
inline constexpr int32_t HoursPerDay = 24;
inline constexpr int32_t MinsPerDay = 24 * 60;
inline constexpr int32_t SecsPerDay = MinsPerDay * 60;
inline constexpr int32_t MSecsPerDay = SecsPerDay * 1000;
inline constexpr TDateTime MinDateTime = -693593.0;         // 0001-01-01 00:00
inline constexpr TDateTime MaxDateTime = 2958465.99999999;  // 9999-12-31 23:59:59.999

struct TTimeStamp {
  int32_t Time = 0;  // milliseconds since midnight
  int32_t Date = 0;  // days; 1 is 0001-01-01
};

bool IsLeapYear(int year);
// Days of `month` (1 to 12) in `year`; 0 for a month outside 1 to 12.
int DaysInAMonth(int year, int month);
// The month lengths of an ordinary [0] and a leap [1] year, index 0 = January.
extern const uint8_t MonthDays[2][12];

// Years 1 to 9999. The Try forms answer false instead of raising; the others
// raise EConvertError "Invalid argument to date encode" or "Invalid argument
// to time encode".
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
// A date and a time of day together, with the convention for negative values
// (a plain EncodeDate + EncodeTime is wrong before 1899-12-30).
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& value);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

// Year, month and day of the whole part; all 0 for a value outside the valid
// range (NaN included).
void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day);
// As DecodeDate; also tells the day of the week (1 = Sunday) and whether the
// year is a leap year. Answers false (and zeros) outside the valid range.
bool DecodeDateFully(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dow);
// The time of day rounded to whole milliseconds. A time that would round up
// to midnight stays at 23:59:59.999 so that it never leaves its day.
void DecodeTime(TDateTime time, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);

// 1 = Sunday ... 7 = Saturday; 0 outside the valid range.
int DayOfWeek(TDateTime date);

// The same day `months` months on (or back), cut to the last day of a shorter
// month; the time of day is kept. A result outside years 1 to 9999 raises
// EConvertError as EncodeDate does.
TDateTime IncMonth(TDateTime date, int months = 1);

// The date part (whole days) and the time of day (0 to below 1).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
// Puts the time of day of `newTime` onto the day of `dateTime`, or the day of
// `newDate` under the time of day of `dateTime`.
void ReplaceTime(TDateTime& dateTime, TDateTime newTime);
void ReplaceDate(TDateTime& dateTime, TDateTime newDate);

// The time stamp of a moment; the time rounds to milliseconds as DecodeTime.
// Outside the valid range the result is {0, 0}.
TTimeStamp DateTimeToTimeStamp(TDateTime value);
// Raises EConvertError ("Invalid argument to date encode" / "... time
// encode") for a day below 1 or a time outside one day.
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);

// The moment, today's date and the time of day from the current clock
// (Clock.h): the machine's local time unless a test has set a clock.
TDateTime Now();
TDateTime Date();
TDateTime Time();
// The current year by the current clock.
int CurrentYear();

}  // namespace rtl
