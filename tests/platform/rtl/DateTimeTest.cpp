/*
 * Checks a date and time held in one double, whose whole part counts days from 1899-12-30 and
 * whose fraction is the time of day. Known days, limits and broken input are tested first, then
 * sweeps over the calendar and the day compare encoding with decoding. The awkward part is values
 * below zero, where the fraction still runs forward from midnight. The last tests cover the
 * replaceable clock behind the current time, tick counts and sleeping, and the system clock
 * itself.
 */
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"

using namespace rtl;

namespace {

// The defaulted comparison lets a test check a decoded date as one value instead of three.
struct Ymd {
  uint16_t y, m, d;
  bool operator==(const Ymd&) const = default;
};

Ymd DecodeYmd(TDateTime v) {
  Ymd r{};
  DecodeDate(v, r.y, r.m, r.d);
  return r;
}

struct Hmsz {
  uint16_t h, n, s, z;
  bool operator==(const Hmsz&) const = default;
};

Hmsz DecodeHmsz(TDateTime v) {
  Hmsz r{};
  DecodeTime(v, r.h, r.n, r.s, r.z);
  return r;
}

// Hands back the error text so that callers can compare it in one line. Another exception type is
// not caught here and fails the test.
std::string EncodeDateError(int y, int m, int d) {
  try {
    EncodeDate(y, m, d);
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return "no error";
}

}  // namespace

TEST(DateTime, EncodeDateKnownDays) {
  struct Case {
    // Day 61 for 1900-03-01 confirms that 1900 has no leap day: January 1 is day 2, and 31 + 28
    // days later is 61.
    int y, m, d;
    TDateTime want;
    int dow;  // 1 = Sunday
  } cases[] = {
      {1899, 12, 30, 0, 7},     {1899, 12, 29, -1, 6},   {1900, 1, 1, 2, 2},
      {1900, 3, 1, 61, 5},      {2000, 2, 29, 36585, 3}, {2024, 3, 5, 45356, 3},
      {1600, 3, 1, -109511, 4}, {1, 1, 1, -693593, 2},   {9999, 12, 31, 2958465, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    TDateTime got = -12345;
    ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, got));
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.want);
    EXPECT_EQ(DecodeYmd(c.want), (Ymd{uint16_t(c.y), uint16_t(c.m), uint16_t(c.d)}));
    EXPECT_EQ(DayOfWeek(c.want), c.dow);
    TDateTime evening = c.want;
    // Sets 18:00 on the same day. For day -1 this gives -1.75, which must still decode to
    // 1899-12-29 and keep its weekday.
    ReplaceTime(evening, 0.75);
    EXPECT_EQ(DayOfWeek(evening), c.dow);
    EXPECT_EQ(DecodeYmd(evening), DecodeYmd(c.want));
  }
}

TEST(DateTime, EncodeRejectsOutOfRangeParts) {
  struct Case {
    int y, m, d;
  } dates[] = {{0, 1, 1},    {10000, 1, 1}, {2023, 2, 29}, {1900, 2, 29}, {2000, 13, 1},
               {2000, 0, 1}, {2000, 4, 31}, {2000, 1, 0},  {2000, 1, 32}, {-1, 1, 1}};
  for (const auto& c : dates) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    TDateTime untouched = 7;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, untouched));
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(EncodeDateError(c.y, c.m, c.d), "Invalid argument to date encode");
  }
  struct TimeCase {
    int h, n, s, z;
  } times[] = {{24, 0, 0, 0},   {0, 60, 0, 0}, {0, 0, 60, 0},
               {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
  for (const auto& c : times) {
    SCOPED_TRACE(testing::Message() << c.h << ":" << c.n << ":" << c.s << "." << c.z);
    TDateTime t;
    EXPECT_FALSE(TryEncodeTime(c.h, c.n, c.s, c.z, t));
    try {
      EncodeTime(c.h, c.n, c.s, c.z);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to time encode");
    }
  }
  TDateTime t;
  // A bad date with a good time fails, and so does the reverse below, so neither half can hide the
  // other's error.
  EXPECT_FALSE(TryEncodeDateTime(2023, 2, 29, 0, 0, 0, 0, t));
  EXPECT_FALSE(TryEncodeDateTime(2024, 2, 29, 24, 0, 0, 0, t));
}

// Every day of the calendar decodes to the day after the one before it and
// encodes back to itself: catches slips at month, year, century and 400-year
// boundaries anywhere in the range.
TEST(DateTime, EveryDayRoundTrips) {
  Ymd prev = DecodeYmd(-693593);
  ASSERT_EQ(prev, (Ymd{1, 1, 1}));
  for (int32_t day = -693592; day <= 2958465; ++day) {
    Ymd cur = DecodeYmd(day);
    // Works out the expected day from the previous one with DaysInAMonth alone, so the decoder is
    // not judged by its own result.
    Ymd next = prev;
    if (prev.d < DaysInAMonth(prev.y, prev.m)) {
      ++next.d;
    } else if (prev.m < 12) {
      ++next.m;
      next.d = 1;
    } else {
      ++next.y;
      next.m = next.d = 1;
    }
    // FAIL leaves the test at the first wrong day; otherwise one slip could be reported again for
    // a great many of the 3.6 million days that follow.
    if (cur != next) {
      FAIL() << "day " << day << " decodes to " << cur.y << "-" << cur.m << "-" << cur.d;
    }
    TDateTime back;
    if (!TryEncodeDate(cur.y, cur.m, cur.d, back) || back != day) FAIL() << "day " << day;
    prev = cur;
  }
  EXPECT_EQ(prev, (Ymd{9999, 12, 31}));
}

TEST(DateTime, OutOfRangeValuesDecodeToZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The first two values are the day before 0001-01-01 and the day after 9999-12-31. The others
  // cannot be turned into a day number, so the range has to be checked before any conversion to an
  // integer.
  for (TDateTime v : {-693594.0, 2958466.0, 1e300, -1e300, nan, inf}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(DecodeYmd(v), (Ymd{0, 0, 0}));
    EXPECT_EQ(DayOfWeek(v), 0);
    TTimeStamp ts = DateTimeToTimeStamp(v);
    EXPECT_EQ(ts.Date, 0);
    EXPECT_EQ(ts.Time, 0);
  }
  EXPECT_EQ(DecodeHmsz(std::numeric_limits<double>::quiet_NaN()), (Hmsz{0, 0, 0, 0}));
  // The last moment of the range is still valid.
  EXPECT_EQ(DecodeYmd(2958465.9999), (Ymd{9999, 12, 31}));
  // Numerically below the first day's number, yet valid: it is noon on 0001-01-01, because the
  // fraction adds time to a negative day.
  EXPECT_EQ(DecodeYmd(-693593.5), (Ymd{1, 1, 1}));
}

TEST(DateTime, NegativeValuesKeepDayAndTimeApart) {
  // -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
  EXPECT_EQ(DecodeYmd(-1.25), (Ymd{1899, 12, 29}));
  EXPECT_EQ(DecodeHmsz(-1.25), (Hmsz{6, 0, 0, 0}));
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 30, 6, 0, 0, 0), 0.25);
  // -0.75 and 0.75 name the same moment, since day 0 has no sign of its own.
  EXPECT_EQ(DecodeYmd(-0.75), (Ymd{1899, 12, 30}));  // day 0, 18:00
  EXPECT_EQ(DecodeHmsz(-0.75), (Hmsz{18, 0, 0, 0}));
  EXPECT_EQ(DateOf(-1.25), -1);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
  EXPECT_EQ(TimeOf(45356.75), 0.75);

  TDateTime v = -3.5;  // 1899-12-27 12:00
  // Day -3 stays and the quarter day is attached with the day's sign, giving -3.25. Simply adding
  // it to the day would give -2.75, which is 18:00 on day -2.
  ReplaceTime(v, 0.25);
  EXPECT_EQ(v, -3.25);
  ReplaceDate(v, 45356.9);  // the date of a positive value, the time kept
  EXPECT_EQ(v, 45356.25);
  ReplaceDate(v, -2);
  EXPECT_EQ(v, -2.25);
  ReplaceTime(v, -7.5);  // a negative time source gives its time of day
  EXPECT_EQ(v, -2.5);
}

TEST(DateTime, DecodeTimeRoundsToMillisecondsWithinTheDay) {
  struct Case {
    TDateTime value;
    Hmsz want;
  } cases[] = {
      {EncodeTime(10, 20, 30, 400), {10, 20, 30, 400}},
      {EncodeTime(23, 59, 59, 999), {23, 59, 59, 999}},
      {EncodeTime(0, 0, 0, 1), {0, 0, 0, 1}},
      // 12:00:59.9996 rounds to the next minute, never to second 60.
      {(12 * 3600000.0 + 59999.6) / MSecsPerDay, {12, 1, 0, 0}},
      // Just below midnight: held at the last millisecond, not 24:00:00.000.
      {0.9999999999, {23, 59, 59, 999}},
      {45356.9999999999, {23, 59, 59, 999}},
      {-1.9999999999, {23, 59, 59, 999}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DecodeHmsz(c.value), c.want);
  }
  // The day does not move either.
  EXPECT_EQ(DecodeYmd(45356.9999999999), (Ymd{2024, 3, 5}));
  TTimeStamp ts = DateTimeToTimeStamp(45356.9999999999);
  EXPECT_EQ(ts.Date, 45356 + DateDelta);
  EXPECT_EQ(ts.Time, MSecsPerDay - 1);
}

TEST(DateTime, EveryMillisecondOfADayRoundTrips) {
  // The step of 997 shares no factor with 1000, 60 or 24, so some 86,660 samples run through
  // varied hours, minutes, seconds and milliseconds without visiting each one.
  for (int32_t ms = 0; ms < MSecsPerDay; ms += 997) {
    TDateTime t = EncodeTime(ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    // The added day number costs precision in the fraction: doubles near 45356 are about 0.0006 ms
    // apart, still far finer than the millisecond being recovered.
    Hmsz got = DecodeHmsz(45356 + t);
    int32_t back = ((got.h * 60 + got.n) * 60 + got.s) * 1000 + got.z;
    if (back != ms) FAIL() << ms << " came back as " << back;
  }
}

TEST(DateTime, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2023, 12), 31);
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
  EXPECT_EQ(DaysInAMonth(2023, 13), 0);
  EXPECT_EQ(MonthDays[1][1], 29);
}

TEST(DateTime, IncMonthCutsToShorterMonthsAndKeepsTime) {
  // The day is cut to the length of the target month, so January 31 plus one gives February 29 in
  // 2024 and 28 in 2023. The row from 1899 crosses from negative to positive values, where the
  // time's sign has to turn as well.
  struct Case {
    Ymd from;
    int months;
    Ymd want;
  } cases[] = {
      {{2024, 1, 31}, 1, {2024, 2, 29}},    {{2023, 1, 31}, 1, {2023, 2, 28}},
      {{2024, 3, 31}, -1, {2024, 2, 29}},   {{2024, 12, 15}, 1, {2025, 1, 15}},
      {{2024, 1, 15}, -13, {2022, 12, 15}}, {{2024, 5, 31}, 0, {2024, 5, 31}},
      {{2024, 2, 29}, 12, {2025, 2, 28}},   {{2024, 1, 1}, -1, {2023, 12, 1}},
      {{1899, 12, 29}, 2, {1900, 2, 28}},   {{1, 2, 1}, -1, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.from.y << "-" << c.from.m << "-" << c.from.d << " + " << c.months);
    TDateTime from = EncodeDateTime(c.from.y, c.from.m, c.from.d, 6, 30, 0, 0);
    TDateTime got = IncMonth(from, c.months);
    EXPECT_EQ(DecodeYmd(got), c.want);
    EXPECT_EQ(DecodeHmsz(got), (Hmsz{6, 30, 0, 0}));
  }
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_THROW(IncMonth(EncodeDate(1, 1, 31), -1), EConvertError);
  // A step of some 166 million years must end in the same error, not in a wrapped year that
  // happens to look valid.
  EXPECT_THROW(IncMonth(EncodeDate(2000, 1, 1), 2000000000), EConvertError);
}

TEST(DateTime, TimeStamps) {
  TTimeStamp zero = DateTimeToTimeStamp(0);
  EXPECT_EQ(zero.Date, 693594);
  EXPECT_EQ(zero.Time, 0);
  TTimeStamp neg = DateTimeToTimeStamp(-1.25);
  EXPECT_EQ(neg.Date, 693593);
  EXPECT_EQ(neg.Time, 21600000);
  EXPECT_EQ(TimeStampToDateTime(neg), -1.25);
  // The time in milliseconds comes first in the braces and the day second: 43200000 is noon, and
  // 693595 is one day after day 0.
  EXPECT_EQ(TimeStampToDateTime({43200000, 693595}), 1.5);
  EXPECT_EQ(DateTimeToTimeStamp(EncodeDate(1, 1, 1)).Date, 1);

  // The bad values are a day below 1, a negative time, and a time equal to a full day. The message
  // puts the day before the time, the reverse of the braces.
  for (TTimeStamp bad : {TTimeStamp{0, 0}, TTimeStamp{-1, 5}, TTimeStamp{MSecsPerDay, 5}}) {
    try {
      TimeStampToDateTime(bad);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + std::to_string(bad.Date) + "." + std::to_string(bad.Time) +
                                 "' is not a valid timestamp");
    }
  }
}

TEST(Clock, ManualClockDrivesNowDateTimeAndTicks) {
  TManualClock clock(EncodeDateTime(2024, 3, 5, 13, 45, 10, 0), 1000);
  {
    // Puts the manual clock in place for the time functions and for Sleep until the inner block
    // closes.
    TScopedClock scope(clock);
    EXPECT_EQ(Now(), EncodeDateTime(2024, 3, 5, 13, 45, 10, 0));
    EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(DecodeHmsz(Time()), (Hmsz{13, 45, 10, 0}));
    EXPECT_EQ(CurrentYear(), 2024);
    EXPECT_EQ(GetTickCount(), 1000u);

    // A sleep returns at once, is recorded and moves the clock on.
    Sleep(250);
    Sleep(0);
    // Moves the clock without counting as a sleep: the ticks reach 1000 + 250 + 50 = 1300, while
    // the total slept stays at 250.
    clock.Advance(50);
    EXPECT_EQ(GetTickCount(), 1300u);
    EXPECT_EQ(DecodeHmsz(Now()), (Hmsz{13, 45, 10, 300}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{250, 0}));
    EXPECT_EQ(clock.TotalSlept(), 250u);

    // Ticks wrap as the system's do; elapsed time measured in uint32 survives.
    clock.SetTickCount(0xFFFFFF00u);
    uint32_t start = GetTickCount();
    Sleep(0x200);
    // The counter has wrapped to 0x100 here. Unsigned subtraction of 0xFFFFFF00 works modulo 2^32
    // and still gives 0x200.
    EXPECT_EQ(GetTickCount() - start, 0x200u);

    clock.SetNow(EncodeDate(1999, 12, 31));
    EXPECT_EQ(CurrentYear(), 1999);
  }
  // Outside the scope the machine's clock and sleeper are back.
  EXPECT_EQ(&CurrentClock(), &CurrentClock());
  EXPECT_NE(static_cast<void*>(&CurrentClock()), static_cast<void*>(&clock));
  EXPECT_NE(static_cast<void*>(&CurrentSleeper()), static_cast<void*>(&clock));
}

TEST(Clock, SystemClockReadsLocalTime) {
  // Read around it from the clock it reads: time() reads the kernel's coarse
  // clock, which can still show the second before when the fine one has
  // just passed into the next.
  auto seconds = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  TSystemClock clock;
  // The reading is taken between two others, so the test holds even when a second passes in the
  // middle.
  time_t before = seconds();
  TDateTime now = clock.Now();
  time_t after = seconds();
  tm b{}, a{};
  localtime_r(&before, &b);
  localtime_r(&after, &a);
  // The lower bound is the start of the earlier second and the upper one ends at .999 of the
  // later. A leap second of 60 is cut to 59, because encoding rejects 60.
  TDateTime lo = EncodeDateTime(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min,
                                b.tm_sec > 59 ? 59 : b.tm_sec, 0);
  TDateTime hi = EncodeDateTime(a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour, a.tm_min,
                                a.tm_sec > 59 ? 59 : a.tm_sec, 999);
  EXPECT_GE(now, lo);
  EXPECT_LE(now, hi);
  uint64_t c1 = clock.PerformanceCounter();
  uint64_t c2 = clock.PerformanceCounter();
  // Equal readings are allowed, as two calls may fall within one step of the counter.
  EXPECT_LE(c1, c2);
}
