// The date texts of the user: the four formats, the check of a typed date
// with the two-digit-year window, and the rewrites of such texts.
#include <gtest/gtest.h>

#include "app/datamodel/DateTexts.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

namespace app {
namespace {

TEST(DateTextsTest, TheFourFormatsWriteTheDatesOwnYear) {
  struct Case {
    rtl::TDateTime date;
    const char* mdSlash;
    const char* mdDash;
    const char* dmSlash;
    const char* dmDash;
  } cases[] = {
      {rtl::EncodeDate(2009, 3, 5), "03/05/2009", "03-05-2009", "05/03/2009", "05-03-2009"},
      // A time late on the last day of 1999 is still 1999.
      {rtl::EncodeDateTime(1999, 12, 31, 23, 0, 0, 0), "12/31/1999", "12-31-1999", "31/12/1999",
       "31-12-1999"},
      {rtl::EncodeDate(2100, 1, 1), "01/01/2100", "01-01-2100", "01/01/2100", "01-01-2100"},
      {rtl::EncodeDate(1850, 11, 22), "11/22/1850", "11-22-1850", "22/11/1850", "22-11-1850"},
      {rtl::EncodeDate(99, 6, 7), "06/07/0099", "06-07-0099", "07/06/0099", "07-06-0099"},
      {0, "12/30/1899", "12-30-1899", "30/12/1899", "30-12-1899"},
      {rtl::EncodeDate(9999, 12, 31), "12/31/9999", "12-31-9999", "31/12/9999", "31-12-9999"},
      {rtl::EncodeDate(1, 1, 1), "01/01/0001", "01-01-0001", "01/01/0001", "01-01-0001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateToUserText(false, false, c.date), c.mdSlash);
    EXPECT_EQ(DateToUserText(false, true, c.date), c.mdDash);
    EXPECT_EQ(DateToUserText(true, false, c.date), c.dmSlash);
    EXPECT_EQ(DateToUserText(true, true, c.date), c.dmDash);
    EXPECT_EQ(FormatDateByFlags(true, true, c.date), c.dmDash);
  }
  DayFirstOption = true;
  DashDatesOption = false;
  EXPECT_EQ(DateToOptionText(rtl::EncodeDate(2009, 3, 5)), "05/03/2009");
  DayFirstOption = DashDatesOption = false;
  EXPECT_EQ(DateToYmdNumber(rtl::EncodeDateTime(2009, 3, 5, 18, 0, 0, 0)), 20090305);
  EXPECT_EQ(DateToYmdNumber(rtl::EncodeDate(1, 1, 1)), 10101);
}

class DateWindowTest : public ::testing::Test {
 protected:
  // Today is 1 June 2025: with the window of 85 two-digit years run from
  // 1940 to 2039.
  void SetUp() override { rtl::FormatSettings().TwoDigitYearCenturyWindow = 50; }
  void TearDown() override { rtl::ResetFormatSettings(); }
  rtl::TManualClock clock_{rtl::EncodeDate(2025, 6, 1)};
  rtl::TScopedClock scoped_{clock_};
};

TEST_F(DateWindowTest, IsValidDateText) {
  struct Case {
    bool dayFirst;
    const char* text;
    bool valid;
  } cases[] = {
      {false, "02/29/2000", true},  {false, "02/29/1900", false},
      {false, "13/01/2000", false}, {false, "12/00/2000", false},
      {false, "12/32/2000", false}, {false, "04/31/2000", false},
      {false, "1-1-99", true},      {false, "1-1/1999", true},  // either separator, mixed
      {false, "1.1.1999", false},   {false, "1/1/1", false},    // five characters
      {false, "1/1/01", true},      {false, "01/01/1999", true},
      {false, "001/1/1999", false},                               // a first run of three digits
      {false, "1/001/1999", false}, {false, "1//1999", false},    // an empty run
      {false, "1/1/", false},       {false, "/1/1/1999", false},  // three separators
      {false, "1/1/1999/", false},  {false, " 1/1/1999", false},
      {false, "1/1/999", false},  // years 100 to 999
      {false, "1/1/099", true},   // a year of value 99
      {false, "1/1/1000", true},    {false, "12/31/2999", true},
      {false, "1/1/3000", false},   {false, "1/1/12345", false},
      {false, "2/29/00", true},   // 2000
      {false, "2/29/39", false},  // 2039
      {false, "2/29/40", true},   // 1940
      {false, "2/29/96", true},   // 1996
      {true, "31/12/2009", true},   {true, "12/31/2009", false},
      {true, "29-2-2004", true},    {true, "29-2-2005", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidDateText(c.dayFirst, c.text), c.valid) << c.text;
  }
  EXPECT_EQ(rtl::FormatSettings().TwoDigitYearCenturyWindow, 85);
}

TEST_F(DateWindowTest, TheWindowIsSetOnlyWhenTheYearIsReached) {
  EXPECT_FALSE(IsValidDateText(false, "13/1/2000"));
  EXPECT_EQ(rtl::FormatSettings().TwoDigitYearCenturyWindow, 50);
  EXPECT_FALSE(IsValidDateText(false, "2/30/2000"));
  EXPECT_EQ(rtl::FormatSettings().TwoDigitYearCenturyWindow, 85);
}

// The window in force completes the year, whoever set it last.
TEST_F(DateWindowTest, NormalizeDateText) {
  struct Case {
    const char* text;
    bool dash;
    bool dayFirst;
    const char* result;
  } cases[] = {
      {"1-2-99", false, false, "01/02/1999"},    {"1-2-99", true, true, "01-02-1999"},
      {"12/31/2009", true, false, "12-31-2009"}, {"31/12/09", false, true, "31/12/2009"},
      {"2/29/40", false, false, "02/29/1940"},
  };
  rtl::FormatSettings().TwoDigitYearCenturyWindow = 85;
  for (const Case& c : cases) EXPECT_EQ(NormalizeDateText(c.text, c.dash, c.dayFirst), c.result);
  // The calendar's window of 30: two-digit years from 1995.
  rtl::FormatSettings().TwoDigitYearCenturyWindow = 30;
  EXPECT_EQ(NormalizeDateText("1/1/94", false, false), "01/01/2094");
  EXPECT_THROW(NormalizeDateText("2/30/2000", false, false), rtl::EConvertError);
}

// Typing into a date box: digits always, a separator while the whole text
// holds fewer than two, nothing else (Backspace is the box's own).
TEST(DateTextsTest, ADateBoxTakesDigitsAndTwoSeparators) {
  struct Case {
    const char* text;
    const char* keys;  // each typed on `text`
    const char* allowed;
  } cases[] = {
      {"", "0123456789-/", "yyyyyyyyyyyy"}, {"03/15", "-/5", "yyy"},
      {"03/15/2024", "-/4", "nny"},         {"1-2-", "/", "n"},
      {"12", "aZ .,+\b", "nnnnnnnn"},
  };
  for (const Case& c : cases)
    for (size_t i = 0; c.keys[i]; ++i)
      EXPECT_EQ(IsDateKeyAllowed(c.text, c.keys[i]), c.allowed[i] == 'y')
          << "'" << c.keys[i] << "' on \"" << c.text << "\"";
}

// A period's two boxes in the user's order: each must be a date, the end
// not before the start; both dates are read once both are dates.
TEST_F(DateWindowTest, APeriodIsTwoDatesTheEndNotBeforeTheStart) {
  using P = TPeriodCheck;
  const rtl::TDateTime mar25 = rtl::EncodeDate(2024, 3, 25), apr2 = rtl::EncodeDate(2024, 4, 2);
  struct Case {
    bool dayFirst;
    const char* start;
    const char* end;
    P check;
    rtl::TDateTime startDate, endDate;
  } cases[] = {
      {false, "03/25/2024", "04-02-2024", P::Valid, mar25, apr2},
      {true, "25/03/2024", "2-4-2024", P::Valid, mar25, apr2},
      {false, "03/25/2024", "3/25/24", P::Valid, mar25, mar25},  // the same day
      {false, "04/02/2024", "04/01/2024", P::EndBeforeStart, apr2, apr2 - 1},
      {true, "12/31/2024", "01/01/2025", P::BadStart, 0, 0},  // no month 31
      {false, "", "04/02/2024", P::BadStart, 0, 0},
      {false, "03/25/2024", "", P::BadEnd, 0, 0},
      {true, "25/03/2024", "04/31/2024", P::BadEnd, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end);
    const TEnteredPeriod period = CheckEnteredPeriod(c.dayFirst, c.start, c.end);
    EXPECT_EQ(period.Check, c.check);
    EXPECT_EQ(period.Start, c.startDate);
    EXPECT_EQ(period.End, c.endDate);
  }
  EXPECT_EQ(UserTextToDate(true, ""), 0);
  EXPECT_THROW(UserTextToDate(false, "13/13/2024"), rtl::EConvertError);
}

TEST(DateTextsTest, APolicyExpiresTheDayAfterItsEnd) {
  const rtl::TDateTime today = rtl::EncodeDateTime(2024, 6, 15, 9, 30, 0, 0);
  const rtl::TDateTime end = rtl::EncodeDate(2024, 6, 15);
  EXPECT_FALSE(IsPolicyExpired(end, today));
  EXPECT_FALSE(IsPolicyExpired(end + 0.9, today + 0.5));
  EXPECT_TRUE(IsPolicyExpired(end - 1, today));
  EXPECT_TRUE(IsPolicyExpired(end - 0.5, today));  // 14 June, noon
  EXPECT_FALSE(IsPolicyExpired(0, today)) << "no end date";
}

TEST(DateTextsTest, SwapsAndSeparators) {
  struct Case {
    bool dash;
    const char* text;
    const char* swapped;
  } cases[] = {
      {true, "12/31/2009", "31-12-2009"},
      {false, "31-12-2009", "12/31/2009"},
      {false, "1a/2b-3c", "2/1/3"},  // other characters skipped
      {false, "1/2/3/4", "2/1/3"},   // digits after a third separator
      {true, "5", "-5-"},
      {false, "", "//"},
  };
  for (const Case& c : cases) EXPECT_EQ(SwapDayMonthText(c.dash, c.text), c.swapped) << c.text;
  EXPECT_EQ(SlashesToDashes("1/2/3-4"), "1-2-3-4");
  EXPECT_EQ(DashesToSlashes("1-2-3/4"), "1/2/3/4");
}

}  // namespace
}  // namespace app
