/*
 * Exercises the date formatter, which splits a format string into tokens and uses them to read a
 * text into a date, write a date as text, and work out the longest output and the SQL type. The
 * tests cover the stages in that order, then feed written text back through the reader. Month and
 * day names, and so some lengths, come from the global format settings.
 */
#include "engine/foundation/ZDBDateFormat.h"
#include "engine/foundation/ZDBErrorCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;

// Puts literals in angle brackets so that the token MM and the quoted text "MM" look different; an
// empty literal shows as <>.
std::string Describe(const TDateFormater& f) {
  std::string s;
  for (const TDateFormatToken& t : f.Tokens()) {
    if (!s.empty()) s += ' ';
    s += t.Kind == dfLiteral ? "<" + t.Text + ">" : t.Text;
  }
  return s;
}

// At each position the longest match wins, so "HH12H24H" splits into HH12, H24 and H, and "DYDWD"
// into DY, DW and D.
TEST(TDateFormater, TokenizeTakesTheLongestTokenAndHonoursQuotes) {
  struct {
    const char* format;
    const char* tokens;
  } cases[] = {
      {"YYYY-MM-DD", "YYYY <-> MM <-> DD"},
      {"MONTH", "MONTH"},  // not MON and a literal TH
      {"month mon", "month < > mon"},
      {"DDD", "DDD"},
      {"HH24", "HH24"},
      {"HH:NN", "HH <:> NN"},
      {"HH12H24H", "HH12 H24 H"},
      {"DYDWD", "DY DW D"},
      {"\"YYYY\"", "<YYYY>"},
      {"'a\"b'Q", "<a\"b> Q"},  // the other quote kind is text inside
      {"x''y", "<x> <> <y>"},   // an empty quotation is an empty literal
      {"YY'abc", "YY <abc>"},   // an unterminated quotation runs to the end
      {"AMPM", "AMPM"},
      {"=*=", "<=*=>"},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(Describe(TDateFormater(c.format)), c.tokens) << c.format;
  // Lookup ignores case and needs the whole word to match: MONTHS is not MONTH plus a letter.
  // dfLiteral doubles as the answer for "no such token".
  EXPECT_EQ(TDateFormater::FindToken("hh24"), dfHH24);
  EXPECT_EQ(TDateFormater::FindToken("MONTHS"), dfLiteral);
  EXPECT_EQ(TDateFormater::FindToken(""), dfLiteral);
}

// Two-digit years turn at 30: 29 is 2029 and 30 is 1930. A quarter supplies its first month when
// no month is read, so quarter 2 with day 15 is April 15, (2 - 1) * 3 + 1 = 4. Before day zero the
// time of day still counts away from zero: 1899-12-29 06:00 is day -1 with a quarter day, stored
// as -1.25.
TEST(TDateFormater, Reading) {
  struct {
    const char* format;
    const char* text;
    rtl::TDateTime expected;
  } cases[] = {
      {"YYYY-MM-DD", "2005-03-01", rtl::EncodeDate(2005, 3, 1)},
      {"HH24:NN", "10:30", rtl::EncodeTime(10, 30, 0, 0)},  // no date parts: 1899-12-30
      {"DD.MM.YY", "01.02.29", rtl::EncodeDate(2029, 2, 1)},
      {"DD.MM.YY", "01.02.30", rtl::EncodeDate(1930, 2, 1)},
      {"D/M/YYYY", "5/3/2005", rtl::EncodeDate(2005, 3, 5)},
      {"D/M/YYYY", "05/03/2005", rtl::EncodeDate(2005, 3, 5)},
      {"Q YYYY", "2 2005", 0.0},  // no day read
      {"DD Q YYYY", "15 2 2005", rtl::EncodeDate(2005, 4, 15)},
      {"YYYYMMDDHH24NNSS", "20050301134501", rtl::EncodeDateTime(2005, 3, 1, 13, 45, 1, 0)},
      // Names are skipped, never read: without a month the date is day zero.
      {"DAY, DD MONTH YYYY", "Tue, 01 March 2005", 0.0},
      {"DD MON YYYY", "01 xyz 2005", 0.0},
      {"DD/MM/YYYY", "01-03-2005 and more", rtl::EncodeDate(2005, 3, 1)},
      {"H:N:S", "9:5:7", rtl::EncodeTime(9, 5, 7, 0)},
      {"YYYY-MM-DD HH24:NN", "1899-12-29 06:00", -1.25},  // right day, positive time
      // AM and PM.
      {"HH:NN AMPM", "00:05 PM", rtl::EncodeTime(12, 5, 0, 0)},
      {"HH:NN AMPM", "12:05 PM", rtl::EncodeTime(12, 5, 0, 0)},
      {"HH:NN AMPM", "12:05 am", rtl::EncodeTime(0, 5, 0, 0)},
      {"HH:NN AMPM", "01:05 pm", rtl::EncodeTime(13, 5, 0, 0)},
      {"AMPM H:NN", "PM 1:05", rtl::EncodeTime(13, 5, 0, 0)},
  };
  // The tolerance is in days: 1e-9 is under a tenth of a millisecond, enough to absorb rounding in
  // the fractions.
  for (auto& c : cases)
    EXPECT_NEAR(TDateFormater(c.format).TextToDateTime(c.text), c.expected, 1e-9)
        << c.format << " reading " << c.text;
}

// Two kinds of failure: a wrong AM/PM word raises the engine's own exception with a code, while
// bad numbers and impossible dates raise the RTL's EConvertError, which ErrorCodeOf would not
// catch.
TEST(TDateFormater, ReadingErrors) {
  std::string message;
  EXPECT_EQ(ErrorCodeOf([] { TDateFormater("HH:NN AMPM").TextToDateTime("00:05 XM"); }, &message),
            ecDateFormatAmPm);
  EXPECT_EQ(message, "AM/PM word expected, but 'XM' found - Native error: 30129");
  struct {
    const char* format;
    const char* text;
  } bad[] = {
      {"YYYY", "abcd"},              // not a number
      {"YYYY-MM-DD", "2005-13-01"},  // month out of range
      {"YYYY-MM-DD", "2005-02-30"},
      {"HH24:NN", "24:00"},
      {"YYYY-MM-DD", "2005-03"},  // the day field is empty
  };
  for (auto& b : bad)
    EXPECT_THROW(TDateFormater(b.format).TextToDateTime(b.text), rtl::EConvertError)
        << b.format << " reading " << b.text;
}

TEST(TDateFormater, Writing) {
  // One-digit minutes and seconds show the padding (N gives 4, NN gives 04), and an hour past noon
  // separates the 12-hour tokens from the 24-hour ones.
  const rtl::TDateTime may15 = rtl::EncodeDateTime(2005, 5, 15, 13, 4, 9, 0);  // a Sunday
  struct {
    const char* format;
    rtl::TDateTime value;
    const char* text;
  } cases[] = {
      {"YYYY-MM-DD HH24:NN:SS", may15, "2005-05-15 13:04:09"},
      {"YY YEAR", may15, "05 2005"},
      {"Q YYYY", may15, "2 2005"},
      {"MONTH MON MM M", may15, "May May 05 5"},
      {"MONTH", rtl::EncodeDate(2005, 9, 1), "September"},
      {"RM", rtl::EncodeDate(2005, 4, 1), "IV"},
      {"RM", rtl::EncodeDate(2005, 12, 1), "XII"},
      {"DAY DDD DD D", may15, "Sunday Sun 15 15"},
      {"DY", rtl::EncodeDate(2024, 12, 31), "366"},
      {"DY", rtl::EncodeDate(2005, 1, 1), "1"},
      {"DW", rtl::EncodeDate(2024, 3, 4), "1"},  // Monday
      {"DW", may15, "7"},                        // Sunday
      {"HH12 HH H12 H H24 HH24", may15, "01 01 1 1 13 13"},
      {"N NN S SS", may15, "4 04 9 09"},
      {"HH:NN AMPM", rtl::EncodeTime(12, 5, 0, 0), "00:05 PM"},
      {"HH:NN AMPM", rtl::EncodeTime(0, 5, 0, 0), "00:05 AM"},
      {"\"YYYY\"", may15, "YYYY"},
      {"'Q'Q", may15, "Q2"},
      {"DD.MM.YYYY", -1.25, "29.12.1899"},
  };
  for (auto& c : cases)
    EXPECT_EQ(TDateFormater(c.format).DateTimeToText(c.value), c.text) << c.format;
}

TEST(TDateFormater, RoundTrips) {
  // These formats all hold a full year, month, day and time to the second; one that dropped any of
  // these could not give the value back.
  const char* formats[] = {"YYYY-MM-DD HH24:NN:SS", "DD.MM.YYYY H24:N:S", "YYYYMMDDHH24NNSS",
                           "D/M/YYYY HH12:NN:SS AMPM", "DDD DD.MM.YYYY H:NN:S AMPM"};
  std::vector<rtl::TDateTime> values;
  // Hour, day, minute and second vary together: hour 23 gives March 24, 23:46:36. This covers one-
  // and two-digit fields as well as noon and midnight. Milliseconds stay 0 because the formats do
  // not write them.
  for (int hour = 0; hour < 24; ++hour)
    values.push_back(rtl::EncodeDateTime(2005, 3, 1 + hour, hour, hour * 2, 59 - hour, 0));
  // A date before day zero is a negative number, where the time fraction is easiest to get wrong.
  values.push_back(rtl::EncodeDateTime(1801, 7, 4, 18, 30, 0, 0));
  for (const char* f : formats) {
    TDateFormater formater(f);
    for (rtl::TDateTime v : values) {
      std::string text = formater.DateTimeToText(v);
      EXPECT_NEAR(formater.TextToDateTime(text), v, 1e-9) << f << ": " << text;
      // GetMaxLength must be an upper bound for the text actually written, including the
      // variable-width fields.
      EXPECT_LE(static_cast<int32_t>(text.size()), formater.GetMaxLength()) << f << ": " << text;
    }
  }
}

// Lengths add up the longest form of each token: "RM Q" is VIII, a space and one digit, 4 + 1 + 1
// = 6. Date parts alone give DATE, time parts alone TIME, and both or neither DATETIME, as for the
// empty format.
TEST(TDateFormater, MaxLengthAndDataType) {
  struct {
    const char* format;
    int32_t maxLength;
    TZDBSQLDataType type;
  } cases[] = {
      {"YYYY-MM-DD", 10, dtDate},
      {"HH24:NN", 5, dtTime},
      {"HH:NN AMPM", 8, dtTime},
      {"YYYY-MM-DD HH24:NN", 16, dtDateTime},
      {"MONTH", 9, dtDate},  // September
      {"DAY", 9, dtDate},    // Wednesday
      {"MON DDD", 7, dtDate},
      {"DY", 3, dtDate},  // up to 366
      {"RM Q", 6, dtDate},
      {"'at' H", 5, dtTime},
      {"'only text'", 9, dtDateTime},
      {"", 0, dtDateTime},
  };
  for (auto& c : cases) {
    TDateFormater f(c.format);
    EXPECT_EQ(f.GetMaxLength(), c.maxLength) << c.format;
    EXPECT_EQ(f.GetDataType(), c.type) << c.format;
  }
  // Names come from the settings.
  rtl::FormatSettings().LongMonthNames[0] = "Januaryyyyyyy";
  EXPECT_EQ(TDateFormater("MONTH").GetMaxLength(), 13);
  // These tests have no fixture to restore the settings, so the long month name has to be undone
  // here. EXPECT does not leave the function, so this runs even after a mismatch.
  rtl::ResetFormatSettings();
}

}  // namespace
}  // namespace zdb
