/*
 * Checks how dates and times are written as text from a format string and read back from typed
 * text. Both directions follow the process-wide format settings, and reading also asks the current
 * clock for the year when the text has none or gives only two digits. The fixture therefore resets
 * the settings around each test and pins the clock to 2024-06-01. Tables hold the single rules,
 * and a last test runs written texts through the readers across the calendar.
 */
#include "platform/rtl/DateText.h"

#include <gtest/gtest.h>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"

using namespace rtl;

namespace {

// Tuesday 2024-03-05 13:07:09.045.
const TDateTime kAfternoon = EncodeDateTime(2024, 3, 5, 13, 7, 9, 45);

class DateTextTest : public testing::Test {
 protected:
  void SetUp() override { ResetFormatSettings(); }
  void TearDown() override { ResetFormatSettings(); }

  TManualClock clock_{EncodeDateTime(2024, 6, 1, 10, 0, 0, 0)};
  // Declared after clock_ because it is built from it, and members are destroyed in reverse order:
  // the scope ends while the clock it refers to still exists.
  TScopedClock scope_{clock_};
};

}  // namespace

// What a letter means depends on its surroundings. In "mm:ss" no hour comes first, so mm is the
// month 03, while in "hh:mm:ss" it is the minute 07. In "Date: d" the D gives the day 5, a stays
// as it is, t expands to 1:07 PM, and e and the colon are copied.
TEST_F(DateTextTest, FormatTokens) {
  struct Case {
    const char* format;
    const char* want;
  } cases[] = {
      // The application's own date and time layouts.
      {"mm/dd/yyyy", "03/05/2024"},
      {"dd-mm-yyyy", "05-03-2024"},
      {"dd mmmm yyyy", "05 March 2024"},
      {"mmmm dd, yyyy", "March 05, 2024"},
      {"mmmm d, yyyy", "March 5, 2024"},
      {"dd mmm yyyy - hh:mm AM/PM", "05 Mar 2024 - 01:07 PM"},
      {"mmm dd, yyyy - hh:mm AM/PM", "Mar 05, 2024 - 01:07 PM"},
      {"hh:mm am/pm", "01:07 pm"},
      // Single tokens and counts.
      {"d/m/yy", "5/3/24"},
      {"y", "24"},
      {"yyy", "2024"},
      {"ddd dddd", "Tue Tuesday"},
      {"aaa aaaa", "Tue Tuesday"},
      {"ddddd", "3/5/2024"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"hh:nn:ss.zzz", "13:07:09.045"},
      {"h:n:s.z", "13:7:9.45"},
      {"hhh:nnn:sss", "13:07:09"},
      // m is the minute right after an hour token, else the month.
      {"hh:mm:ss", "13:07:09"},
      {"h:m", "13:7"},
      {"mm:ss", "03:09"},
      {"hh 'h' mm", "13 h 07"},
      // The 12-hour clock when an am/pm token follows, in the case written.
      {"h a/p", "1 p"},
      {"h A/P", "1 P"},
      {"h AmPm", "1 PM"},
      {"h Am/Pm", "1 Pm"},
      {"h:nn hh", "13:07 13"},
      {"hh 'am/pm'", "13 am/pm"},  // quoted: not a token, so 24 hours
      // Nested formats and the settings' separators.
      {"c", "3/5/2024 1:07:09 PM"},
      {"", "3/5/2024 1:07:09 PM"},
      {"t", "1:07 PM"},
      {"tt", "1:07:09 PM"},
      // Literals.
      {"'dd' \"mm\" yyyy", "dd mm 2024"},
      {"\"it's\" d", "it's 5"},
      {"yyyy 'open", "2024 open"},
      {"x-q!", "x-q!"},
      // Unquoted letters are tokens where they can be ("t" is the short time).
      {"Date: d", "5a1:07 PMe: 5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateTime(c.format, kAfternoon), c.want) << "format " << c.format;
  }
}

TEST_F(DateTextTest, FormatHoursAroundMidnightAndNoon) {
  struct Case {
    int h, n;
    const char* want;
  } cases[] = {{0, 5, "12:05 AM 00"},   {11, 59, "11:59 AM 11"}, {12, 0, "12:00 PM 12"},
               {12, 30, "12:30 PM 12"}, {23, 59, "11:59 PM 23"}, {1, 0, "01:00 AM 01"}};
  for (const auto& c : cases) {
    TDateTime t = EncodeTime(c.h, c.n, 0, 0);
    // Joins the 12-hour and the 24-hour reading of one time, so that hour 0 must show as 12 AM and
    // 00, and hour 12 as 12 PM and 12.
    EXPECT_EQ(FormatDateTime("hh:nn AM/PM", t) + " " + FormatDateTime("hh", t), c.want);
  }
  EXPECT_EQ(TimeToStr(0), "12:00:00 AM");
  EXPECT_EQ(TimeToStr(0.5), "12:00:00 PM");
}

TEST_F(DateTextTest, FormatUsesTheSettings) {
  TFormatSettings& fs = FormatSettings();
  fs.DateSeparator = '-';
  fs.TimeSeparator = '.';
  fs.TimeAMString = "vm";
  fs.TimePMString = "nm";
  fs.LongMonthNames[2] = "maart";
  // The slash and colon in a format stand for the configured separators and are not copied
  // literally, hence the dashes and the point.
  EXPECT_EQ(FormatDateTime("mm/dd/yyyy hh:nn", kAfternoon), "03-05-2024 13.07");
  EXPECT_EQ(FormatDateTime("mmmm h ampm", kAfternoon), "maart 1 nm");
  // A format that names itself stops instead of recursing for ever.
  fs.ShortDateFormat = "ddddd";
  // The token expands to the short date format, which is again the same token; the inner one
  // yields nothing, so just the brackets remain.
  EXPECT_EQ(FormatDateTime("[ddddd]", kAfternoon), "[]");
  // An explicit settings object wins over the process-wide one.
  TFormatSettings us;
  EXPECT_EQ(DateToStr(kAfternoon, us), "3/5/2024");
}

TEST_F(DateTextTest, ShortTexts) {
  EXPECT_EQ(DateToStr(kAfternoon), "3/5/2024");
  EXPECT_EQ(TimeToStr(kAfternoon), "1:07:09 PM");
  EXPECT_EQ(DateTimeToStr(kAfternoon), "3/5/2024 1:07:09 PM");
  // Midnight shows the date alone.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "3/5/2024");
  // One millisecond past midnight is enough to bring the time back, although the text cannot show
  // the millisecond.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(0, 0, 0, 1)), "3/5/2024 12:00:00 AM");
}

TEST_F(DateTextTest, FormatKeepsNegativeDatesAndLastMillisecond) {
  // For negative values the fraction still counts forward from midnight: -1.25 is day -1 plus a
  // quarter of a day, not a quarter before it.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
  // The value is less than 0.01 ms short of midnight. Rounding up would show 24:00 or move to the
  // next day, so the time stops at the last millisecond.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", 45356.9999999999), "2024-03-05 23:59:59.999");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", 0), "1899-12-30");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", EncodeDate(1, 1, 1)), "0001-01-01");
  // Out of range: zeros and no names, never a crash.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd ddd mmm|", 1e12), "0000-00-00  |");
}

TEST_F(DateTextTest, ReadDates) {
  // The pinned year 2024 puts two-digit years into 1974 to 2073, so 73 reads as 2073 and 74 as
  // 1974. Three digits are taken literally, and five are refused.
  struct Case {
    const char* text;
    int y, m, d;  // y 0: invalid
  } cases[] = {
      {"3/5/2024", 2024, 3, 5},
      {" 3 / 5 / 2024 ", 2024, 3, 5},
      {"03/05/2024.", 2024, 3, 5},
      {"3/5", 2024, 3, 5},  // the current year
      {"12/31/1999", 1999, 12, 31},
      {"2/29/2024", 2024, 2, 29},
      // Two-digit years within the 100 years from 1974 (2024 - 50).
      {"3/5/24", 2024, 3, 5},
      {"3/5/73", 2073, 3, 5},
      {"3/5/74", 1974, 3, 5},
      {"3/5/0", 2000, 3, 5},
      {"3/5/999", 999, 3, 5},
      {"3-5-2024", 0, 0, 0},
      {"13/5/2024", 0, 0, 0},
      {"2/30/2024", 0, 0, 0},
      {"2/29/2023", 0, 0, 0},
      {"3/5/2024x", 0, 0, 0},
      {"3/5/2024 10:00", 0, 0, 0},
      {"3/5/12345", 0, 0, 0},
      {"3//2024", 0, 0, 0},
      {"/5/2024", 0, 0, 0},
      {"3", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A value that none of the dates in the table produces, used to show that a failed read leaves
    // the output alone.
    TDateTime got = -99;
    bool ok = TryStrToDate(c.text, got);
    EXPECT_EQ(ok, c.y != 0);
    if (c.y != 0) {
      EXPECT_EQ(got, EncodeDate(c.y, c.m, c.d));
      EXPECT_EQ(StrToDate(c.text), got);
    } else {
      EXPECT_EQ(got, -99);
      try {
        StrToDate(c.text);
        ADD_FAILURE() << "no error";
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid date");
      }
    }
  }
}

TEST_F(DateTextTest, ReadDatesFollowsSettings) {
  TFormatSettings& fs = FormatSettings();
  fs.ShortDateFormat = "dd/mm/yyyy";
  EXPECT_EQ(StrToDate("5/3/2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("5/3"), EncodeDate(2024, 3, 5));
  fs.ShortDateFormat = "yyyy-MM-dd";
  fs.DateSeparator = '-';
  EXPECT_EQ(StrToDate("2024-3-5"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("3-5"), EncodeDate(2024, 3, 5));  // month-day without a year
  TDateTime v;
  EXPECT_FALSE(TryStrToDate("2024/3/5", v));
  // Back to month-first order and slashes for the cases below. They go on writing through fs, so
  // the reset must leave that reference on the live settings.
  ResetFormatSettings();

  // The century window as the application sets it (85) and at 0.
  fs.TwoDigitYearCenturyWindow = 85;  // from 1939
  EXPECT_EQ(StrToDate("1/1/39"), EncodeDate(1939, 1, 1));
  EXPECT_EQ(StrToDate("1/1/38"), EncodeDate(2038, 1, 1));
  fs.TwoDigitYearCenturyWindow = 0;  // the current century
  // With a window of 0 the century is that of the clock's year: 99 reads as 2099 in 2024, and once
  // the clock is set to 1999, 05 reads as 1905.
  EXPECT_EQ(StrToDate("1/1/99"), EncodeDate(2099, 1, 1));
  clock_.SetNow(EncodeDate(1999, 7, 1));
  EXPECT_EQ(StrToDate("1/1/05"), EncodeDate(1905, 1, 1));
  fs.TwoDigitYearCenturyWindow = 30;  // from 1969
  EXPECT_EQ(StrToDate("1/1/05"), EncodeDate(2005, 1, 1));
  EXPECT_EQ(StrToDate("1/1/70"), EncodeDate(1970, 1, 1));
}

TEST_F(DateTextTest, ReadTimes) {
  struct Case {
    const char* text;
    // With an AM or PM word the hour must be 1 to 12, so "0:05 AM" and "13:05 PM" fail. The word
    // may come before or after the time, and in either case of letters.
    int h, n, s, z;  // h -1: invalid
  } cases[] = {
      {"12:05 AM", 0, 5, 0, 0},
      {"12:05 PM", 12, 5, 0, 0},
      {"1:05 pm", 13, 5, 0, 0},
      {"PM 1:05", 13, 5, 0, 0},
      {"11:59:59 am", 11, 59, 59, 0},
      {"13:05", 13, 5, 0, 0},
      {"13:05:30", 13, 5, 30, 0},
      {"13:05:30.250", 13, 5, 30, 250},
      {"10", 10, 0, 0, 0},
      {" 7 : 08 ", 7, 8, 0, 0},
      {"0:00", 0, 0, 0, 0},
      {"0:05 AM", -1, 0, 0, 0},
      {"13:05 PM", -1, 0, 0, 0},
      {"24:00", -1, 0, 0, 0},
      {"10:", -1, 0, 0, 0},
      {"10:60", -1, 0, 0, 0},
      {"10:05:60", -1, 0, 0, 0},
      {"10:05 XM", -1, 0, 0, 0},
      {"AM", -1, 0, 0, 0},
      {"", -1, 0, 0, 0},
      {"10:05:07.", -1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime got = -99;
    bool ok = TryStrToTime(c.text, got);
    EXPECT_EQ(ok, c.h >= 0);
    if (c.h >= 0) {
      EXPECT_EQ(got, EncodeTime(c.h, c.n, c.s, c.z));
    } else {
      try {
        StrToTime(c.text);
        ADD_FAILURE() << "no error";
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid time");
      }
    }
  }
  FormatSettings().TimePMString = "nm";
  EXPECT_EQ(StrToTime("1:05 NM"), EncodeTime(13, 5, 0, 0));
  EXPECT_EQ(StrToTime("1:05 PM"), EncodeTime(13, 5, 0, 0));  // the English word still reads
}

TEST_F(DateTextTest, ReadDateTimes) {
  EXPECT_EQ(StrToDateTime("3/5/2024 1:05 PM"), EncodeDateTime(2024, 3, 5, 13, 5, 0, 0));
  EXPECT_EQ(StrToDateTime("3/5/2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDateTime("13:05"), EncodeTime(13, 5, 0, 0));
  // Day -1 joined with a quarter day gives -1.25. Plain addition would give -0.75, which is a time
  // on day 0.
  EXPECT_EQ(StrToDateTime("12/29/1899 06:00"), -1.25);
  for (const char* bad : {"3/5/2024 13:05 junk", "3/5/2024 25:00", "3/5/2024 x", "junk", ""}) {
    TDateTime v;
    EXPECT_FALSE(TryStrToDateTime(bad, v)) << bad;
    try {
      StrToDateTime(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + bad + "' is not a valid date and time");
    }
  }
}

// What the texts write, the readers read back.
TEST_F(DateTextTest, WrittenTextsReadBack) {
  for (int32_t day = EncodeDate(1, 1, 1); day <= EncodeDate(9999, 12, 31); day += 3989) {
    TDateTime v = day;
    // Shifts 0001-01-01 to 0, so the remainders below are taken from a non-negative number. They
    // give each sampled day a different mix of hour, minute and second.
    uint32_t u = static_cast<uint32_t>(day + 693593);
    // ReplaceTime handles the sign for days before day 0, where adding the time would land on
    // another day. Milliseconds stay 0 because the written text has no place for them.
    ReplaceTime(v, EncodeTime(u % 24, u % 60, (u / 60) % 60, 0));
    std::string text = DateTimeToStr(v);
    TDateTime back;
    ASSERT_TRUE(TryStrToDateTime(text, back)) << text;
    ASSERT_EQ(back, v) << text;
    ASSERT_EQ(StrToDate(DateToStr(v)), DateOf(v)) << text;
  }
}
