// The Value page's projection as a function: golden grids per type (the
// changes and values of each step, where it ends, what it leaves for
// today), the refusals of its checks in their order, the history before a
// business start, and the item maximum's stop.
#include "app/datamodel/ValueProjection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/datamodel/DateTexts.h"
#include "platform/rtl/DateTime.h"

namespace app::test {
namespace {

using rtl::Currency;

int32_t Day(int y, int m, int d) {
  return static_cast<int32_t>(rtl::EncodeDate(y, m, d));
}
Currency Money(double v) {
  return Currency::FromDouble(v);
}

// Today is 15 June 2024 in every case; dates are month first with "/".
const int32_t kToday = Day(2024, 6, 15);

TProjectionRequest Request(TValueType type) {
  TProjectionRequest r;
  r.Type = type;
  r.Today = kToday;
  r.AcquisitionDay = Day(2020, 1, 1);
  r.AcquisitionIsPurchase = true;
  r.AcquisitionText = "01/01/2020";
  r.Changed = true;
  r.MaxItemValue = Money(999999.99);
  r.GridMaxYears = 0;
  return r;
}

// A row as the grid shows it: "mm/dd/yyyy", the change and the value.
struct Row {
  std::string Date;
  double Change, Value;
  bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.Date << " " << r.Change << " " << r.Value;
}

std::vector<Row> Rows(const TValueProjection& p) {
  std::vector<Row> rows;
  for (const TGridRow& g : p.Rows) {
    const std::string date =
        g.Year == 0 ? "" : FormatDateByFlags(false, false, rtl::EncodeDate(g.Year, g.Month, g.Day));
    rows.push_back({date, g.Change.ToDouble(), g.Value.ToDouble()});
  }
  return rows;
}

TValueProjection Project(const TProjectionRequest& r) {
  TValueHistoryRows history;
  history.FirstDay = Day(2020, 1, 1);
  history.FirstValue = r.Current;
  return ComputeValueProjection(r, history);
}

TEST(ValueProjectionTest, EachTypeProjectsItsGoldenGrid) {
  struct Case {
    const char* what;
    TProjectionRequest request;
    std::vector<Row> rows;  // after the first value's row
    const char* ends;
  };
  auto make = [](TValueType type, auto fill) {
    TProjectionRequest r = Request(type);
    fill(r);
    return r;
  };
  const Case cases[] = {
      // Monthly from the first of next month, +50.00 until the final value:
      // the third step is cut to 20.00 and ends the projection.
      {"type 3 to its final value",
       make(TValueType::IncreaseByFixedAmount,
            [](TProjectionRequest& r) {
              r.Current = r.ItemCurrentValue = Money(1000);
              r.Fixed = Money(50);
              r.Final = Money(1120);
              r.Rhythm = 0;
              r.StartText = "07/01/2024";
            }),
       {{"07/01/2024", 50, 1050}, {"08/01/2024", 50, 1100}, {"09/01/2024", 20, 1120}},
       " 09/01/2024"},
      // The fixed amount is taken to cents: 5.0051 steps by 5.01.
      {"type 3's fixed amount to cents",
       make(TValueType::IncreaseByFixedAmount,
            [](TProjectionRequest& r) {
              r.Current = r.ItemCurrentValue = Money(100);
              r.Fixed = Currency::FromScaled(50051);
              r.Final = Money(110.02);
              r.Rhythm = 1;
              r.StartText = "07/01/2024";
            }),
       {{"07/01/2024", 5.01, 105.01}, {"07/01/2025", 5.01, 110.02}},
       " 07/01/2025"},
      // Each change is the value before x 10 %, to cents.
      {"type 2 compounds yearly",
       make(TValueType::IncreaseByCurrentPercent,
            [](TProjectionRequest& r) {
              r.Current = r.ItemCurrentValue = Money(100);
              r.Percent = 10;
              r.PercentText = "10";
              r.Years = 3;
              r.Rhythm = 1;
              r.StartText = "01/01/2025";
            }),
       {{"01/01/2025", 10, 110}, {"01/01/2026", 11, 121}, {"01/01/2027", 12.1, 133.1}},
       " 01/01/2027"},
      // 100 % of the value taken at once: the first row is 0.00, the end.
      {"type 5 at 100 %",
       make(TValueType::DecreaseByCurrentPercent,
            [](TProjectionRequest& r) {
              r.Current = r.ItemCurrentValue = Money(250);
              r.Percent = 100;
              r.PercentText = "100";
              r.Rhythm = 0;
              r.StartText = "07/10/2024";
            }),
       {{"07/10/2024", -250, 0}},
       " 07/10/2024"},
      // A base row, then three anniversaries of -300.00, the last to 100.00.
      {"type 7 over three years",
       make(TValueType::StraightLine,
            [](TProjectionRequest& r) {
              r.Base = r.Current = Money(1000);
              r.Final = Money(100);
              r.Years = 3;
              r.Rhythm = 0;
              r.StartText = "07/01/2024";
            }),
       {{"07/01/2024", 0, 1000},
        {"07/01/2025", -300, 700},
        {"07/01/2026", -300, 400},
        {"07/01/2027", -300, 100}},
       " 07/01/2027"},
      // 1000 at 40 % over 4 years: -400, then the straight line's -250 from
      // the year the declining balance's -240 would decrease less, and the
      // last year to the final value.
      {"type 9 switches to the straight line and keeps it",
       make(TValueType::DecliningBalanceToStraightLine,
            [](TProjectionRequest& r) {
              r.Base = r.Current = Money(1000);
              r.Percent = 40;
              r.PercentText = "40";
              r.Years = 4;
              r.Rhythm = 0;
              r.StartText = "07/01/2024";
            }),
       {{"07/01/2024", 0, 1000},
        {"07/01/2025", -400, 600},
        {"07/01/2026", -250, 350},
        {"07/01/2027", -250, 100},
        {"07/01/2028", -100, 0}},
       " 07/01/2028"},
      // A June year end and a May start: 1 July of the same year with 2/12
      // of -400.00, then whole years, one more than the years.
      {"type 7 on a June year end from May",
       make(TValueType::StraightLine,
            [](TProjectionRequest& r) {
              r.Base = r.Current = Money(1200);
              r.Years = 3;
              r.Rhythm = 1;
              r.YearEndMonth = 6;
              r.StartText = "05/10/2025";
            }),
       {{"05/10/2025", 0, 1200},
        {"07/01/2025", -66.67, 1133.33},
        {"07/01/2026", -400, 733.33},
        {"07/01/2027", -400, 333.33},
        {"07/01/2028", -333.33, 0}},
       " 07/01/2028"},
      // The same year end for a declining balance: the partial first year,
      // then each year 2/12 of its own amount and 10/12 of the year before's.
      {"type 8 on a June year end from May",
       make(TValueType::DecliningBalance,
            [](TProjectionRequest& r) {
              r.Base = r.Current = Money(1200);
              r.Percent = 30;
              r.PercentText = "30";
              r.Years = 2;
              r.Rhythm = 1;
              r.YearEndMonth = 6;
              r.StartText = "05/10/2025";
            }),
       {{"05/10/2025", 0, 1200},
        // -360 x 2/12
        {"07/01/2025", -60, 1140},
        // 2/12 x -252 (30 % of the full-year value 840) + 10/12 x -360
        {"07/01/2026", -342, 798},
        // 10/12 x -252
        {"07/01/2027", -210, 588}},
       " 07/01/2027"},
      // An end date inside the second year: 3 of its months (from 1 July:
      // July, August, September 15 -> 1 + 2 dates on or before it).
      {"type 7 prorated by an end date",
       make(TValueType::StraightLine,
            [](TProjectionRequest& r) {
              r.Base = r.Current = Money(1200);
              r.Years = 3;
              r.Rhythm = 0;
              r.StartText = "07/01/2024";
              r.EndText = "09/15/2025";
            }),
       {{"07/01/2024", 0, 1200}, {"07/01/2025", -400, 800}, {"07/01/2026", -100, 700}},
       " 07/01/2026"},
      // An end date on the years' end changes nothing.
      {"type 7 with an end date at its years' end",
       make(TValueType::StraightLine,
            [](TProjectionRequest& r) {
              r.Base = r.Current = Money(1200);
              r.Years = 2;
              r.Rhythm = 0;
              r.StartText = "07/01/2024";
              r.EndText = "07/01/2026";
            }),
       {{"07/01/2024", 0, 1200}, {"07/01/2025", -600, 600}, {"07/01/2026", -600, 0}},
       " 07/01/2026"},
      // A standard schedule's end date stops it at the last step before it.
      {"type 1 monthly to its end date",
       make(TValueType::IncreaseByBasePercent,
            [](TProjectionRequest& r) {
              r.Current = r.Base = Money(200);
              r.Percent = 1.5;
              r.PercentText = "1.5";
              r.Rhythm = 0;
              r.StartText = "07/20/2024";
              r.EndText = "09/25/2024";
            }),
       {{"07/20/2024", 3, 203}, {"08/20/2024", 3, 206}, {"09/20/2024", 3, 209}},
       " 09/20/2024"},
      // An end date on a step's own day keeps that step.
      {"type 1 monthly to an end date on a step",
       make(TValueType::IncreaseByBasePercent,
            [](TProjectionRequest& r) {
              r.Current = r.Base = Money(200);
              r.Percent = 1.5;
              r.PercentText = "1.5";
              r.Rhythm = 0;
              r.StartText = "07/20/2024";
              r.EndText = "09/20/2024";
            }),
       {{"07/20/2024", 3, 203}, {"08/20/2024", 3, 206}, {"09/20/2024", 3, 209}},
       " 09/20/2024"},
      // A step of exactly half a cent rounds away from zero, as the value
      // run writes it: 1 % of 100.50 is 1.005.
      {"type 2 on a half cent",
       make(TValueType::IncreaseByCurrentPercent,
            [](TProjectionRequest& r) {
              r.Current = r.ItemCurrentValue = Money(100.5);
              r.Percent = 1;
              r.PercentText = "1";
              r.Rhythm = 0;
              r.StartText = "07/01/2024";
              r.EndText = "08/15/2024";
            }),
       {{"07/01/2024", 1.01, 101.51}, {"08/01/2024", 1.02, 102.53}},
       " 08/01/2024"},
      {"type 5 on a half cent",
       make(TValueType::DecreaseByCurrentPercent,
            [](TProjectionRequest& r) {
              r.Current = r.ItemCurrentValue = Money(100.5);
              r.Percent = 1;
              r.PercentText = "1";
              r.Rhythm = 0;
              r.StartText = "07/01/2024";
              r.EndText = "08/15/2024";
            }),
       {{"07/01/2024", -1.01, 99.49}, {"08/01/2024", -0.99, 98.5}},
       " 08/01/2024"},
      // From the 31st, monthly: the last day of the shorter months.
      {"type 6 monthly from the 31st",
       make(TValueType::DecreaseByFixedAmount,
            [](TProjectionRequest& r) {
              r.Current = Money(40);
              r.Fixed = Money(10);
              r.Rhythm = 0;
              r.StartText = "01/31/2025";
            }),
       {{"01/31/2025", -10, 30},
        {"02/28/2025", -10, 20},
        {"03/31/2025", -10, 10},
        {"04/30/2025", -10, 0}},
       " 04/30/2025"},
      // Sum of the years' digits of the cost less the final value (not of
      // the current value): 3/6, 2/6, 1/6 of 600.
      {"type 11 from the cost",
       make(TValueType::SumOfYearsDigits,
            [](TProjectionRequest& r) {
              r.Base = Money(700);
              r.Current = Money(450);
              r.Final = Money(100);
              r.Years = 3;
              r.Rhythm = 0;
              r.StartText = "07/01/2024";
            }),
       {{"07/01/2024", 0, 700},
        {"07/01/2025", -300, 400},
        {"07/01/2026", -200, 200},
        {"07/01/2027", -100, 100}},
       " 07/01/2027"},
      // Double declining balance: 2/4 of the value above the final value,
      // then the straight line once it decreases as much.
      {"type 10",
       make(TValueType::DoubleDecliningBalance,
            [](TProjectionRequest& r) {
              r.Base = r.Current = Money(1000);
              r.Percent = 200;
              r.PercentText = "200";
              r.Years = 4;
              r.Rhythm = 0;
              r.StartText = "07/01/2024";
            }),
       {{"07/01/2024", 0, 1000},
        {"07/01/2025", -500, 500},
        {"07/01/2026", -250, 250},
        {"07/01/2027", -250, 0}},
       " 07/01/2027"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TValueProjection p = Project(c.request);
    ASSERT_EQ(p.Outcome, TProjectionOutcome::Projected) << p.Message;
    std::vector<Row> rows = Rows(p);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (Row{"01/01/2020", 0, c.request.Current.ToDouble()}));
    rows.erase(rows.begin());
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(p.EndsText, c.ends);
    EXPECT_TRUE(p.ExceededOn.empty());
  }
}

// What the schedule gives the item today: the current value before the
// start, the starting value from the start on, then each step's value.
TEST(ValueProjectionTest, TheValueTodayIsTheLastStepNotAfterToday) {
  TProjectionRequest r = Request(TValueType::IncreaseByFixedAmount);
  r.Current = r.ItemCurrentValue = Money(130);
  r.DerivedWorkAmount = Money(100);
  r.Fixed = Money(10);
  r.Rhythm = 0;
  r.Changed = false;  // started before today: stored so
  r.StartText = "03/15/2024";
  TValueProjection p = Project(r);
  ASSERT_EQ(p.Outcome, TProjectionOutcome::Projected) << p.Message;
  // From the stored starting value: March to June 15, four steps.
  EXPECT_EQ(p.ValueToday, Money(140));
  // Not started yet: the current value.
  r.Changed = true;
  r.StartText = "07/01/2024";
  p = Project(r);
  EXPECT_EQ(p.ValueToday, Money(130));
  EXPECT_EQ(Rows(p)[1], (Row{"07/01/2024", 10, 140}));
  // A business schedule starting today: its starting value, the cost,
  // though its first step is a year away.
  TProjectionRequest b = Request(TValueType::StraightLine);
  b.Base = Money(1000);
  b.Current = b.ItemCurrentValue = Money(900);
  b.Years = 4;
  b.StartText = "06/15/2024";
  p = Project(b);
  ASSERT_EQ(p.Outcome, TProjectionOutcome::Projected) << p.Message;
  EXPECT_EQ(p.ValueToday, Money(1000));
}

// The item maximum ends the projection at the step that would pass it: its
// date in the message, the last step within it in "Ends".
TEST(ValueProjectionTest, PassingTheItemMaximumEndsTheProjectionAtTheLastStepWithinIt) {
  TProjectionRequest r = Request(TValueType::IncreaseByFixedAmount);
  r.Current = r.ItemCurrentValue = Money(999000);
  r.Fixed = Money(400);
  r.Rhythm = 0;
  r.StartText = "07/01/2024";
  const TValueProjection p = Project(r);
  ASSERT_EQ(p.Outcome, TProjectionOutcome::Projected);
  EXPECT_EQ(p.ExceededOn, "September 01, 2024");
  EXPECT_EQ(p.Message, " Item exceeded maximum value $999,999.99 on September 01, 2024.");
  EXPECT_EQ(p.EndsText, " 08/01/2024");
  // The row of the step that passes it is shown, none after it.
  const std::vector<Row> rows = Rows(p);
  EXPECT_EQ(rows.back(), (Row{"09/01/2024", 400, 1000200}));
  EXPECT_EQ(rows.size(), 4u);
  // Reaching the maximum itself is within it.
  r.Fixed = Money(333.33);
  const TValueProjection exact = Project(r);
  EXPECT_EQ(exact.ExceededOn, "October 01, 2024");
  EXPECT_EQ(exact.EndsText, " 09/01/2024");
}

TEST(ValueProjectionTest, RefusalsComeInTheirOrderWithTheirFieldAndBox) {
  struct Case {
    const char* what;
    TProjectionRequest request;
    TProjectionOutcome outcome;
    const char* message;
    int field;
    const char* box;
  };
  auto make = [](TValueType type, auto fill) {
    TProjectionRequest r = Request(type);
    r.Current = r.ItemCurrentValue = r.Base = Money(100);
    r.Percent = 5;
    r.PercentText = "5";
    r.Years = 3;
    r.StartText = "07/01/2024";
    fill(r);
    return r;
  };
  const char* percentLine =
      " Percent cannot be zero, and cannot have more than 3 whole digits and 3 decimal digits.";
  const Case cases[] = {
      {"percent 1000 with type 1",
       make(TValueType::IncreaseByBasePercent, [](TProjectionRequest& r) { r.Percent = 1000; }),
       TProjectionOutcome::PercentRefused, percentLine, 2, ""},
      {"percent 0 with type 8",
       make(TValueType::DecliningBalance, [](TProjectionRequest& r) { r.Percent = 0; }),
       TProjectionOutcome::PercentRefused, percentLine, 2, ""},
      {"a percent text the editor refuses",
       make(TValueType::IncreaseByCurrentPercent,
            [](TProjectionRequest& r) { r.PercentTextRefused = true; }),
       TProjectionOutcome::PercentRefused, percentLine, 2, ""},
      {"four decimals",
       make(TValueType::IncreaseByBasePercent, [](TProjectionRequest& r) { r.Percent = 1.2345; }),
       TProjectionOutcome::ScheduleRefused,
       "Percent must be no greater than 999.999 and have no more than 3 decimal digits.", 2, ""},
      {"type 4 without a base",
       make(TValueType::DecreaseByBasePercent, [](TProjectionRequest& r) { r.Base = {}; }),
       TProjectionOutcome::ScheduleRefused, " Value type requires a base value.", 4, ""},
      {"type 2 with a final value below the value",
       make(TValueType::IncreaseByCurrentPercent,
            [](TProjectionRequest& r) { r.Final = Money(50); }),
       TProjectionOutcome::ScheduleRefused,
       " Final Value (if not zero) must be greater than the current value for the type "
       "selected.",
       5, ""},
      {"type 5 with a final value above the value",
       make(TValueType::DecreaseByCurrentPercent,
            [](TProjectionRequest& r) {
              r.Final = Money(1500);
              r.ItemCurrentValue = Money(1234.5);
            }),
       TProjectionOutcome::ScheduleRefused,
       " Final Value cannot be greater than the item's current value of 1,234.50.", 5, ""},
      {"type 3 without a fixed amount",
       make(TValueType::IncreaseByFixedAmount, [](TProjectionRequest& r) { r.Percent = 0; }),
       TProjectionOutcome::ScheduleRefused,
       " Fixed Amount must be greater than zero for value type selected.", 6, ""},
      {"type 6 taking more than the value",
       make(TValueType::DecreaseByFixedAmount,
            [](TProjectionRequest& r) {
              r.Percent = 0;  // the page keeps it at 0
              r.Fixed = Money(101);
            }),
       TProjectionOutcome::ScheduleRefused,
       " Fixed Amount cannot be greater than the current value for the type selected.", 6, ""},
      {"type 5 of nothing",
       make(TValueType::DecreaseByCurrentPercent, [](TProjectionRequest& r) { r.Current = {}; }),
       TProjectionOutcome::ScheduleRefused,
       " Current Value must be greater than zero for type selected.", 4, ""},
      {"a start that is no date",
       make(TValueType::IncreaseByBasePercent,
            [](TProjectionRequest& r) { r.StartText = "13/01/2024"; }),
       TProjectionOutcome::ScheduleRefused,
       " Please enter a valid start date in format: mm/dd/yyyy", 7, "START DATE IS INVALID!"},
      {"a changed schedule starting today",
       make(TValueType::IncreaseByBasePercent,
            [](TProjectionRequest& r) { r.StartText = "06/15/2024"; }),
       TProjectionOutcome::ScheduleRefused, " Start date must be a future date.", 7,
       "START DATE IS INVALID"},
      {"a start on the purchase day",
       make(TValueType::IncreaseByBasePercent,
            [](TProjectionRequest& r) {
              r.Changed = false;
              r.StartText = "01/01/2020";
            }),
       TProjectionOutcome::ScheduleRefused,
       " Start date must be later than the purchase date of 01/01/2020.", 7,
       "START DATE IS INVALID"},
      {"an end before the start",
       make(TValueType::IncreaseByBasePercent,
            [](TProjectionRequest& r) { r.EndText = "07/01/2024"; }),
       TProjectionOutcome::ScheduleRefused, " END DATE must be later than the START DATE.", 8,
       "END DATE IS INVALID."},
      {"type 7 without years",
       make(TValueType::StraightLine, [](TProjectionRequest& r) { r.Years = 0; }),
       TProjectionOutcome::ScheduleRefused,
       " Change In Years must be greater than zero  for value type selected.", 3, ""},
      {"type 9 with a final value above its cost",
       make(TValueType::DecliningBalanceToStraightLine,
            [](TProjectionRequest& r) { r.Final = Money(2500); }),
       TProjectionOutcome::ScheduleRefused,
       " Final Value cannot be greater than the base value of 100.00.", 5, ""},
      // A business start may be the acquisition day itself, not before it.
      {"type 7 starting before the acquisition",
       make(TValueType::StraightLine,
            [](TProjectionRequest& r) {
              r.AcquisitionIsPurchase = false;
              r.StartText = "12/31/2019";
            }),
       TProjectionOutcome::ScheduleRefused,
       " Start date cannot be older than the acquisition date of 01/01/2020.", 7,
       "The start date is invalid."},
      {"type 11 with an end that is no date",
       make(TValueType::SumOfYearsDigits, [](TProjectionRequest& r) { r.EndText = "2/30/2026"; }),
       TProjectionOutcome::ScheduleRefused, " Enter end date in format: mm/dd/yyyy", 8,
       "END DATE IS INVALID."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TValueProjection p = Project(c.request);
    EXPECT_EQ(p.Outcome, c.outcome);
    EXPECT_EQ(p.Message, c.message);
    EXPECT_EQ(p.ErrorField, c.field);
    EXPECT_EQ(p.Box, c.box);
    EXPECT_TRUE(p.Rows.empty());
  }
  // A final value equal to the current value is no refusal, for an
  // increase or a decrease.
  for (const TValueType type :
       {TValueType::IncreaseByCurrentPercent, TValueType::DecreaseByCurrentPercent}) {
    SCOPED_TRACE(static_cast<int>(type));
    const TProjectionRequest equal =
        make(type, [](TProjectionRequest& r) { r.Final = Money(100); });
    EXPECT_EQ(Project(equal).Outcome, TProjectionOutcome::Projected) << Project(equal).Message;
  }
  // A business start on the acquisition day projects; an empty start is
  // tomorrow, written back as the field shows it.
  TProjectionRequest r = Request(TValueType::StraightLine);
  r.Base = r.Current = Money(100);
  r.Years = 1;
  r.Changed = false;
  r.StartText = "01/01/2020";
  EXPECT_EQ(Project(r).Outcome, TProjectionOutcome::Projected);
  r.StartText.clear();
  r.DayFirst = r.Dash = true;
  const TValueProjection tomorrow = Project(r);
  EXPECT_EQ(tomorrow.StartText, "16-06-2024");
  EXPECT_EQ(tomorrow.EndsText, " 16-06-2025");
}

// The history shows every recorded change for a standard type; for a
// business type only those before its start, whose steps the projection
// shows instead, and no step on or before the last change shown.
TEST(ValueProjectionTest, TheHistoryComesFirstAndABusinessStartCutsIt) {
  TValueHistoryRows history;
  history.FirstDay = Day(2020, 1, 1);
  history.FirstValue = Money(1000);
  history.Slots = {{Day(2021, 3, 1), Money(1000), Money(900)},
                   {Day(2022, 3, 1), Money(900), Money(800)},
                   {Day(2023, 3, 1), Money(800), Money(700)}};
  const THistoryPart standard =
      HistoryGridRows(history, TValueType::IncreaseByFixedAmount, Day(2022, 1, 1));
  EXPECT_EQ(standard.Rows.size(), 4u);
  EXPECT_EQ(standard.LastDay, Day(2023, 3, 1));
  EXPECT_TRUE(standard.Rows[0].IsFirst);
  EXPECT_EQ(standard.Rows[1].Change, Money(-100));

  TProjectionRequest r = Request(TValueType::StraightLine);
  r.Base = Money(1000);
  r.Current = r.ItemCurrentValue = Money(700);
  r.Years = 5;
  r.Changed = false;
  r.StartText = "03/01/2022";
  const TValueProjection p = ComputeValueProjection(r, history);
  ASSERT_EQ(p.Outcome, TProjectionOutcome::Projected) << p.Message;
  const std::vector<Row> rows = Rows(p);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], (Row{"01/01/2020", 0, 1000}));
  EXPECT_EQ(rows[1], (Row{"03/01/2021", -100, 900}));
  EXPECT_EQ(rows[2], (Row{"03/01/2022", 0, 1000}));  // the base row
  EXPECT_EQ(rows[3], (Row{"03/01/2023", -200, 800}));
  // Started: its two steps up to today give 600.
  EXPECT_EQ(p.ValueToday, Money(600));
}

// A schedule wholly in the recorded past shows a row dated today when the
// item's value is not where the schedule ends.
TEST(ValueProjectionTest, APastScheduleShowsTodaysRowWhenTheValueDiffers) {
  TValueHistoryRows history;
  history.FirstDay = Day(2020, 1, 1);
  history.FirstValue = Money(100);
  history.Slots = {{Day(2021, 3, 1), Money(100), Money(110)},
                   {Day(2022, 3, 1), Money(110), Money(120)}};
  TProjectionRequest r = Request(TValueType::IncreaseByFixedAmount);
  r.Current = r.ItemCurrentValue = r.DerivedWorkAmount = Money(100);
  r.Fixed = Money(10);
  r.Years = 2;
  r.Rhythm = 1;
  r.Changed = false;
  r.StartText = "03/01/2021";
  TValueProjection p = ComputeValueProjection(r, history);
  ASSERT_EQ(p.Outcome, TProjectionOutcome::Projected) << p.Message;
  EXPECT_EQ(Rows(p).back(), (Row{"06/15/2024", 10, 120}));
  r.ItemCurrentValue = Money(120);
  p = ComputeValueProjection(r, history);
  EXPECT_EQ(Rows(p).back(), (Row{"03/01/2022", 10, 120}));
}

TEST(ValueProjectionTest, TypeZeroShowsTheHistoryAlone) {
  TValueHistoryRows history;
  history.FirstDay = Day(2020, 1, 1);
  history.FirstValue = Money(75);
  const TValueProjection p = ComputeValueProjection(Request(TValueType::NoChanges), history);
  EXPECT_EQ(p.Outcome, TProjectionOutcome::NoChanges);
  EXPECT_EQ(p.Message, " GRID SHOWS: Current Value Only (no changes will be made)");
  EXPECT_EQ(Rows(p), (std::vector<Row>{{"01/01/2020", 0, 75}}));
  EXPECT_EQ(p.EndsText, "");
}

}  // namespace
}  // namespace app::test
