// The value types' schedules as of a date and in a value run: a table of
// set-ups per type with the value and next change date they give, the
// schedules' ends (final values, 0, the limit date, the end date), the
// refusals, the bookset's next run date, and a run that applies the due
// changes with their report lines, value history and totals.
#include "app/datamodel/ItemValue.h"

#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/ValueHistory.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

namespace items = schema::items;
using rtl::Currency;

rtl::TDateTime Day(int y, int m, int d) {
  return rtl::EncodeDate(y, m, d);
}
Currency Money(double v) {
  return Currency::FromDouble(v);
}

// One set-up of a value type; standard types read Base as the base amount
// and Start as the starting value, business types Base as the cost.
struct ValueSetup {
  int Type = 1;
  double Percent = 0;
  int Years = 0;
  int Update = 1;  // standard: 1 yearly, 0 monthly; business: 0 anniversaries, 1 fiscal year
  double Base = 0, Start = 0, Current = 0, Final = 0, Fixed = 0;
  rtl::TDateTime Purchase = Day(1999, 1, 1);
  rtl::TDateTime StartDate = 0, EndDate = 0;
  int YearEnd = 12;
};

class ItemValueTest : public RollUpTest {
 protected:
  // The set-up in a new Items20 record (insert state).
  void Prepare(const ValueSetup& s) {
    zdb::TZDBTable& item = *dm().Items20;
    if (item.State() == db::dsInsert || item.State() == db::dsEdit) item.Cancel();
    TDataMod::OpenOnFirstUse(item, "idxPrimaryKey");
    item.Insert();
    Fill(item, s);
    rowfields::SetText(item, items::UpperName, "VASE");
  }
  static void Fill(zdb::TZDBTable& item, const ValueSetup& s) {
    const bool business = s.Type > 6;
    rowfields::SetInt(item, items::ValueType, s.Type);
    rowfields::SetFloat(item, items::PercentChange, s.Percent);
    rowfields::SetInt(item, items::ChangeInYears, s.Years);
    rowfields::SetMoney(item, items::CurrentValue, Money(s.Current));
    rowfields::SetMoney(item, items::FinalValue, Money(s.Final));
    rowfields::SetMoney(item, items::FixedAmount, Money(s.Fixed));
    rowfields::SetDate(item, items::PurchaseDate, s.Purchase);
    rowfields::SetInt(item, items::YearEndMonth, s.YearEnd);
    rowfields::SetInt(item, business ? items::UpdateTypeSVC : items::UpdateTypeITX, s.Update);
    if (business) {
      rowfields::SetMoney(item, items::BaseValue, Money(s.Base));
      rowfields::SetDate(item, items::BusinessStartDate, s.StartDate);
      rowfields::SetDate(item, items::BusinessEndDate, s.EndDate);
    } else {
      rowfields::SetMoney(item, items::StandardWorkAmount, Money(s.Base));
      rowfields::SetMoney(item, items::DerivedWorkAmount, Money(s.Start));
      rowfields::SetDate(item, items::StandardStartDate, s.StartDate);
      rowfields::SetDate(item, items::StandardEndDate, s.EndDate);
    }
  }
  // The item (a stored row the cursor stands on) made a monthly fixed step
  // of 5 from 100 starting 10 March 2024, then a value run after the last
  // run of 5 March up to `asOf`, the item posted after it.
  bool RunMonthlyStepsOfFive(zdb::TZDBTable& item, const std::string& bookKey,
                             const std::string& bookName, rtl::TDateTime asOf) {
    item.Edit();
    Fill(item, {.Type = 3,
                .Update = 0,
                .Start = 100,
                .Current = 100,
                .Fixed = 5,
                .StartDate = Day(2024, 3, 10)});
    item.Post();
    ValueSettings.LastRunThroughDate = static_cast<int32_t>(Day(2024, 3, 5));
    item.Edit();
    const bool ran = ComputeItemValue(true, bookKey, bookName, asOf);
    item.Post();
    return ran;
  }
  Currency Value() { return rowfields::Money(*dm().Items20, items::CurrentValue); }
  rtl::TDateTime Next() { return rowfields::Date(*dm().Items20, items::NextChangeDate); }
  rtl::TDateTime NextRun() {
    FindBooksetRecord(0, "");
    return rowfields::Date(*dm().System, schema::system::NextRunDate);
  }
};

TEST_F(ItemValueTest, EachTypeGivesTheValueOfItsLastStepAndTheNextStepAsOfADate) {
  struct Case {
    const char* what;
    ValueSetup setup;
    rtl::TDateTime asOf;
    double value;
    rtl::TDateTime next;
  };
  const rtl::TDateTime march2000 = Day(2000, 3, 1);
  const Case cases[] = {
      // Type 1: +10 % of the base a year from the start date itself.
      {"type 1 yearly, two steps",
       {.Type = 1,
        .Percent = 10,
        .Years = 3,
        .Base = 100,
        .Start = 100,
        .Current = 100,
        .StartDate = march2000},
       Day(2001, 6, 1),
       120,
       Day(2002, 3, 1)},
      {"type 1, the last year's step ends it",
       {.Type = 1,
        .Percent = 10,
        .Years = 3,
        .Base = 100,
        .Start = 100,
        .Current = 100,
        .StartDate = march2000},
       Day(2010, 1, 1),
       130,
       0},
      {"type 1 stops at its final value",
       {.Type = 1,
        .Percent = 10,
        .Years = 0,
        .Base = 100,
        .Start = 100,
        .Current = 100,
        .Final = 115,
        .StartDate = march2000},
       Day(2010, 1, 1),
       115,
       0},
      {"the first step after the as-of date",
       {.Type = 1,
        .Percent = 10,
        .Years = 3,
        .Base = 100,
        .Start = 100,
        .Current = 100,
        .StartDate = Day(2001, 3, 1)},
       Day(2000, 6, 1),
       100,
       Day(2001, 3, 1)},
      // Type 2 compounds yearly; a percent of 12.5 takes half a cent to even cents.
      {"type 2 compounds",
       {.Type = 2, .Percent = 10, .Years = 0, .Start = 100, .Current = 100, .StartDate = march2000},
       Day(2002, 6, 1),
       133.1,
       Day(2003, 3, 1)},
      {"type 2 at 12.5 %",
       {.Type = 2,
        .Percent = 12.5,
        .Years = 0,
        .Start = 0.2,
        .Current = 0.2,
        .StartDate = march2000},
       Day(2000, 6, 1),
       0.23,
       Day(2001, 3, 1)},
      // Type 3 monthly from the 31st steps on the last day of shorter months.
      {"type 3 monthly from the 31st, into February",
       {.Type = 3,
        .Years = 0,
        .Update = 0,
        .Start = 50,
        .Current = 50,
        .Fixed = 10,
        .StartDate = Day(2000, 1, 31)},
       Day(2000, 3, 15),
       70,
       Day(2000, 3, 31)},
      {"type 3 monthly from the 31st, into April",
       {.Type = 3,
        .Years = 0,
        .Update = 0,
        .Start = 50,
        .Current = 50,
        .Fixed = 10,
        .StartDate = Day(2000, 1, 31)},
       Day(2000, 4, 1),
       80,
       Day(2000, 4, 30)},
      // A monthly schedule of Y years makes its twelve steps in each of them,
      // as the Value page's grid shows them: one year is twelve steps.
      {"type 3 monthly, one year: twelve steps",
       {.Type = 3,
        .Years = 1,
        .Update = 0,
        .Start = 50,
        .Current = 50,
        .Fixed = 10,
        .StartDate = Day(2000, 1, 15)},
       Day(2005, 1, 1),
       170,
       0},
      {"type 3 monthly, two years, as of inside the last year",
       {.Type = 3,
        .Years = 2,
        .Update = 0,
        .Start = 50,
        .Current = 50,
        .Fixed = 10,
        .StartDate = Day(2000, 1, 15)},
       Day(2001, 1, 20),
       180,
       Day(2001, 2, 15)},
      {"type 3 monthly, two years, just before the limit date",
       {.Type = 3,
        .Years = 2,
        .Update = 0,
        .Start = 50,
        .Current = 50,
        .Fixed = 10,
        .StartDate = Day(2000, 1, 15)},
       Day(2001, 1, 14),
       170,
       Day(2001, 1, 15)},
      // Type 4 stops at its final value.
      {"type 4 stops at its final value",
       {.Type = 4,
        .Percent = 10,
        .Years = 0,
        .Base = 100,
        .Start = 100,
        .Current = 100,
        .Final = 85,
        .StartDate = march2000},
       Day(2005, 1, 1),
       85,
       0},
      // Type 5: each month takes 10 % of the value reached.
      {"type 5 monthly",
       {.Type = 5,
        .Percent = 10,
        .Years = 0,
        .Update = 0,
        .Start = 500,
        .Current = 500,
        .StartDate = Day(2000, 1, 1)},
       Day(2000, 3, 15),
       364.5,
       Day(2000, 4, 1)},
      // Type 6 with final value 0 never goes below 0.00.
      {"type 6 stops at 0.00",
       {.Type = 6,
        .Years = 0,
        .Update = 0,
        .Start = 100,
        .Current = 100,
        .Fixed = 30,
        .StartDate = Day(2000, 1, 1)},
       Day(2001, 1, 1),
       0,
       0},
      {"type 6 before it reaches 0",
       {.Type = 6,
        .Years = 0,
        .Update = 0,
        .Start = 100,
        .Current = 100,
        .Fixed = 30,
        .StartDate = Day(2000, 1, 1)},
       Day(2000, 3, 2),
       10,
       Day(2000, 4, 1)},
      // The end date ends a standard schedule at the step before it passes.
      {"type 3 with an end date",
       {.Type = 3,
        .Years = 0,
        .Update = 1,
        .Start = 50,
        .Current = 50,
        .Fixed = 10,
        .StartDate = march2000,
        .EndDate = Day(2001, 6, 1)},
       Day(2010, 1, 1),
       70,
       0},
      // Type 7 over three years: -300.00 a year, the last year to the final value.
      {"type 7 after one year",
       {.Type = 7,
        .Years = 3,
        .Update = 0,
        .Base = 1000,
        .Current = 1000,
        .Final = 100,
        .StartDate = Day(2000, 1, 15)},
       Day(2001, 6, 1),
       700,
       Day(2002, 1, 15)},
      {"type 7 after two years",
       {.Type = 7,
        .Years = 3,
        .Update = 0,
        .Base = 1000,
        .Current = 1000,
        .Final = 100,
        .StartDate = Day(2000, 1, 15)},
       Day(2002, 2, 1),
       400,
       Day(2003, 1, 15)},
      {"type 7 at its end",
       {.Type = 7,
        .Years = 3,
        .Update = 0,
        .Base = 1000,
        .Current = 1000,
        .Final = 100,
        .StartDate = Day(2000, 1, 15)},
       Day(2003, 6, 1),
       100,
       0},
      // Bought on its start day: a business type may start then.
      {"type 7, a third of the cost a year in whole cents",
       {.Type = 7,
        .Years = 3,
        .Update = 0,
        .Base = 100,
        .Current = 100,
        .Purchase = Day(2000, 1, 15),
        .StartDate = Day(2000, 1, 15)},
       Day(2002, 2, 1),
       33.34,
       Day(2003, 1, 15)},
      {"type 7, half a cent a year rounds away from zero",
       {.Type = 7,
        .Years = 2,
        .Update = 0,
        .Base = 100.01,
        .Current = 100.01,
        .StartDate = Day(2000, 1, 15)},
       Day(2001, 6, 1),
       50,
       Day(2002, 1, 15)},
      {"type 7 before its first step takes the cost",
       {.Type = 7,
        .Years = 3,
        .Update = 0,
        .Base = 1000,
        .Current = 900,
        .Final = 100,
        .StartDate = Day(2000, 1, 15)},
       Day(2000, 6, 1),
       1000,
       Day(2001, 1, 15)},
      // A June year end with a May start: the fiscal years begin on 1 July,
      // the first in the start year, and the first step takes the two
      // months of May and June: 2/12 of -400.00.
      {"type 7 on fiscal years",
       {.Type = 7,
        .Years = 3,
        .Update = 1,
        .Base = 1200,
        .Current = 1200,
        .StartDate = Day(2000, 5, 10),
        .YearEnd = 6},
       Day(2000, 8, 1),
       1133.33,
       Day(2001, 7, 1)},
      {"type 7 on fiscal years, a December year end",
       {.Type = 7,
        .Years = 3,
        .Update = 1,
        .Base = 1200,
        .Current = 1200,
        .StartDate = Day(2000, 5, 10),
        .YearEnd = 12},
       Day(2000, 8, 1),
       1200,
       Day(2001, 1, 1)},
      // Type 8: 20 % of the value reached, a year.
      {"type 8",
       {.Type = 8,
        .Percent = 20,
        .Years = 5,
        .Update = 0,
        .Base = 1000,
        .Current = 1000,
        .StartDate = Day(2000, 1, 1)},
       Day(2002, 6, 1),
       640,
       Day(2003, 1, 1)},
      // Type 9 gives way to straight line once that is larger: 1000, 40 %,
      // 4 years, final 0: -400, -240, then -250 (straight line), last to 0.
      {"type 9 switching",
       {.Type = 9,
        .Percent = 40,
        .Years = 4,
        .Update = 0,
        .Base = 1000,
        .Current = 1000,
        .StartDate = Day(2000, 1, 1)},
       Day(2003, 6, 1),
       100,
       Day(2004, 1, 1)},
      // Type 10: 2 / 5 of the value above the final value a year (the
      // editor keeps its percent at 200).
      {"type 10",
       {.Type = 10,
        .Percent = 200,
        .Years = 5,
        .Update = 0,
        .Base = 1000,
        .Current = 1000,
        .StartDate = Day(2000, 1, 1)},
       Day(2002, 6, 1),
       360,
       Day(2003, 1, 1)},
      // Type 11: (cost - final) x 3/6, 2/6, 1/6.
      {"type 11",
       {.Type = 11,
        .Years = 3,
        .Update = 0,
        .Base = 600,
        .Current = 450,
        .StartDate = Day(2000, 1, 1)},
       Day(2002, 6, 1),
       100,
       Day(2003, 1, 1)},
      // Type 12 makes no change of its own: the value stays the cost.
      {"type 12",
       {.Type = 12,
        .Years = 3,
        .Update = 0,
        .Base = 1000,
        .Current = 900,
        .StartDate = Day(2000, 1, 15)},
       Day(2001, 6, 1),
       1000,
       Day(2002, 1, 15)},
      // A business year cut short by the end date counts its months.
      {"type 7 with an end date inside a year",
       {.Type = 7,
        .Years = 3,
        .Update = 0,
        .Base = 1200,
        .Current = 1200,
        .StartDate = Day(2000, 1, 1),
        .EndDate = Day(2001, 3, 15)},
       Day(2005, 1, 1),
       700,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.setup);
    ASSERT_TRUE(ComputeItemValue(false, "", "", c.asOf));
    EXPECT_EQ(Value(), Money(c.value));
    EXPECT_EQ(Next(), c.next);
  }
}

TEST_F(ItemValueTest, AValueWrittenAsOfADateCountsOneChange) {
  Prepare({.Type = 1,
           .Percent = 10,
           .Years = 3,
           .Base = 100,
           .Start = 100,
           .Current = 100,
           .StartDate = Day(2000, 3, 1)});
  zdb::TZDBTable& item = *dm().Items20;
  ComputeItemValue(false, "", "", Day(2001, 6, 1));
  EXPECT_EQ(rowfields::Date(item, items::LastAppliedDate), Day(2001, 6, 1));
  EXPECT_EQ(rowfields::Int(item, items::AppliedChanges), 1);
  EXPECT_TRUE(rowfields::Flag(item, items::ChangeApplied));
  // The same date again changes nothing more.
  ComputeItemValue(false, "", "", Day(2001, 6, 1));
  EXPECT_EQ(rowfields::Int(item, items::AppliedChanges), 1);
}

TEST_F(ItemValueTest, TheNextRunDateIsTheEarliestFutureStep) {
  // Today is 15 June 2024.
  auto propose = [this](rtl::TDateTime date) {
    ScheduleNextValueRun(date);
    return NextRun();
  };
  EXPECT_EQ(propose(Day(2024, 5, 1)), 0);                 // the past changes nothing
  EXPECT_EQ(propose(Day(2025, 5, 1)), Day(2025, 5, 1));   // taken: none stored
  EXPECT_EQ(propose(Day(2025, 3, 1)), Day(2025, 3, 1));   // earlier
  EXPECT_EQ(propose(Day(2025, 4, 1)), Day(2025, 3, 1));   // later: kept
  EXPECT_EQ(propose(Day(2024, 6, 15)), Day(2025, 3, 1));  // today is no future
  // A stored date in the past gives way to any future one.
  FindBooksetRecord(0, "");
  dm().System->Edit();
  rowfields::SetDate(*dm().System, schema::system::NextRunDate, Day(2024, 1, 1));
  dm().System->Post();
  EXPECT_EQ(propose(Day(2026, 1, 1)), Day(2026, 1, 1));
  // The item record services propose the step after the as-of date.
  Prepare({.Type = 1,
           .Percent = 10,
           .Years = 0,
           .Base = 100,
           .Start = 100,
           .Current = 100,
           .StartDate = Day(2024, 3, 1)});
  ComputeItemValue(false, "", "", Day(2024, 6, 15));
  EXPECT_EQ(NextRun(), Day(2025, 3, 1));
}

TEST_F(ItemValueTest, SetUpsItsTypeRefusesAreSeriousErrors) {
  struct Case {
    const char* what;
    ValueSetup setup;
    const char* id;
    const char* line1;
  };
  const rtl::TDateTime start = Day(2000, 3, 1);
  const Case cases[] = {
      {"type 13", {.Type = 13, .StartDate = start}, "0129", "VALUE TYPE FOR ITEM IS INVALID."},
      {"type 0", {.Type = 0, .StartDate = start}, "0129", "VALUE TYPE FOR ITEM IS INVALID."},
      {"type 1 without a percent",
       {.Type = 1, .Base = 100, .StartDate = start},
       "0147",
       "STANDARD TYPE FAILED FOR ITEM."},
      {"type 1 with four decimals",
       {.Type = 1, .Percent = 1.2345, .Base = 100, .StartDate = start},
       "0147",
       "STANDARD TYPE FAILED FOR ITEM."},
      {"type 2 with no value",
       {.Type = 2, .Percent = 5, .StartDate = start},
       "0147",
       "STANDARD TYPE FAILED FOR ITEM."},
      {"type 3 starting before the purchase",
       {.Type = 3, .Current = 10, .Fixed = 1, .Purchase = Day(2001, 1, 1), .StartDate = start},
       "0147",
       "STANDARD TYPE FAILED FOR ITEM."},
      {"type 3 starting on the purchase day",
       {.Type = 3, .Current = 10, .Fixed = 1, .Purchase = start, .StartDate = start},
       "0147",
       "STANDARD TYPE FAILED FOR ITEM."},
      {"type 4 with a final value above the value",
       {.Type = 4, .Percent = 5, .Base = 100, .Current = 100, .Final = 150, .StartDate = start},
       "0147",
       "STANDARD TYPE FAILED FOR ITEM."},
      {"type 7 without years",
       {.Type = 7, .Base = 100, .StartDate = start},
       "0148",
       "BUSINESS TYPE FAILED FOR ITEM."},
      {"type 8 without a percent",
       {.Type = 8, .Years = 3, .Base = 100, .StartDate = start},
       "0148",
       "BUSINESS TYPE FAILED FOR ITEM."},
      {"type 7 with a final value above the cost",
       {.Type = 7, .Years = 3, .Base = 100, .Final = 200, .StartDate = start},
       "0148",
       "BUSINESS TYPE FAILED FOR ITEM."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.setup);
    {
      ui::testing::ModalScript script;
      ExpectAbort(script, c.id, c.line1,
                  std::string(c.id == std::string("0129") ? "ITEM" : "Item") + ": VASE.");
      EXPECT_THROW(ComputeItemValue(false, "", "", Day(2002, 1, 1)), ESeriousError);
    }
    ui::testing::Reset();
    // The abort cancels the record.
    EXPECT_NE(dm().Items20->State(), db::dsInsert);
  }
}

// A run applies each step due after the last run's date, up to its date:
// the item posted, a report line, the value history and the totals, each
// step back-dated to its month; the verifier passes on the file.
TEST_F(ItemValueTest, ARunAppliesTheDueStepsWithTheirLinesHistoryAndTotals) {
  zdb::TZDBTable& item = At(dm().Items20, {0, 25, "LAMP"});
  ASSERT_TRUE(RunMonthlyStepsOfFive(item, "KITCHEN", "Kitchen", Day(2024, 6, 15)));
  // 10 March, April, May and June apply.
  EXPECT_EQ(rowfields::Money(item, items::CurrentValue), Money(120));
  EXPECT_EQ(rowfields::Date(item, items::NextChangeDate), Day(2024, 7, 10));
  EXPECT_EQ(rowfields::Date(item, items::LastChangeDate), Day(2024, 6, 10));
  EXPECT_EQ(rowfields::Int(item, items::AppliedChanges), 4);
  EXPECT_EQ(NextRun(), Day(2024, 7, 10));
  zdb::TZDBTable& reports = *dm().Reports;
  int lines = 0;
  for (reports.First(); !reports.Eof(); reports.Next()) ++lines;
  EXPECT_EQ(lines, 4);
  // The history holds the four changes; the book and the bookset the value.
  EXPECT_EQ(MoneyAt(dm().Values, {0, "LAMP", 1}, "CV0090"), Money(100));
  EXPECT_EQ(MoneyAt(dm().Values, {0, "LAMP", 1}, "CV0100"), Money(105));
  EXPECT_EQ(MoneyAt(dm().Values, {0, "LAMP", 1}, "CV0400"), Money(120));
  EXPECT_EQ(MoneyAt(dm().Books, {0, 25}, "BK0060"), Money(170));
  EXPECT_EQ(MoneyAt(dm().System, {0}, "SC1640"), Money(265.5));
  ExpectVerified("after the run");
}

// A run over a claimed item moves the claim's value of its book and the
// bookset with its value, as the item's own change and the recovery do.
TEST_F(ItemValueTest, ARunOverAClaimedItemMovesTheClaimValueToo) {
  TestItem vase;
  vase.Book = 26;
  vase.Name = "VASE";
  vase.Status = "C";
  vase.Claim = 1;
  vase.Value = 100;
  vase.Replacement = 120;
  AddItem(vase);
  const Currency bookClaims = MoneyAt(dm().Books, {0, 26}, "BK0715");
  const Currency booksetClaims = MoneyAt(dm().System, {0}, "SC2175");
  ExpectVerified("the claimed item added");
  zdb::TZDBTable& item = At(dm().Items20, {0, 26, "VASE"});
  ASSERT_TRUE(RunMonthlyStepsOfFive(item, "GARAGE", "Garage", Day(2024, 4, 15)));
  EXPECT_EQ(rowfields::Money(item, items::CurrentValue), Money(110));
  EXPECT_EQ(MoneyAt(dm().Books, {0, 26}, "BK0715"), bookClaims + Money(10));
  EXPECT_EQ(MoneyAt(dm().System, {0}, "SC2175"), booksetClaims + Money(10));
  ExpectVerified("after the run over the claimed item");
}

}  // namespace
}  // namespace app::test
