// The Value page's projection and the value calculation agree: for random
// schedules of every type, the value the projection gives today is what
// the item record services store, and its value on each of the next run
// dates is what a value run on that date writes.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/ItemValue.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/ValueProjection.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Numbers.h"
#include "schema/ItemsFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

namespace items = schema::items;
using rtl::Currency;

// Turns a calendar date into a whole day number, so that days can be added and compared as plain
// integers.
int32_t Day(int y, int m, int d) {
  return static_cast<int32_t>(rtl::EncodeDate(y, m, d));
}

// Draws a schedule, projects it, stores it on one item and runs the value calculation on that same
// row, so the two results can be set side by side. Draw fills the request, Store copies it into
// the item's fields, and ValueOn reads the projection back for a given day.
class ValueAgreementTest : public RollUpTest {
 protected:
  // The fixed seed repeats the same sequence of draws, so the schedule number in a failure's trace
  // can be found again. An added or removed Pick shifts all draws after it.
  std::mt19937 random_{74};
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A schedule the page could hold, drawn at random.
  TProjectionRequest Draw() {
    TProjectionRequest r;
    r.Type = ValueTypeOf(Pick(1, 12));
    const bool business = IsBusinessType(r.Type);
    static constexpr double kPercents[] = {2.5, 5, 10, 12.345, 20, 33.333, 40, 100};
    if (ChangesByPercent(r.Type) || DeclinesByPercent(r.Type)) r.Percent = kPercents[Pick(0, 7)];
    if (r.Type == TValueType::DoubleDecliningBalance) r.Percent = 200;
    r.PercentText = rtl::FloatToStr(r.Percent);
    r.Years = business ? Pick(1, 6) : Pick(0, 4);
    // Scaled amounts count ten-thousandths, so cents are multiplied by 100: a pick of 1000 is
    // 100000 scaled, or 10.00.
    r.Current = r.ItemCurrentValue = Currency::FromScaled(int64_t{Pick(1000, 500000)} * 100);
    r.DerivedWorkAmount = r.Current;
    r.Base = business ? r.Current : Currency::FromScaled(int64_t{Pick(1000, 300000)} * 100);
    if (ChangesByFixedAmount(r.Type))
      r.Fixed = Currency::FromScaled(int64_t{Pick(100, 20000)} * 100);
    // About one draw in three has a final value. It must lie on the side the schedule moves to, or
    // the projection refuses it: above the current value for types 1 to 3, otherwise from 0 to one
    // cent below it.
    if (Pick(1, 3) == 1) {
      const int64_t current = r.Current.Scaled() / 100;
      const int64_t final = r.Type <= TValueType::IncreaseByFixedAmount
                                ? current + Pick(1, 50000)
                                : Pick(0, static_cast<int>(current) - 1);
      r.Final = Currency::FromScaled(final * 100);
    }
    // For a standard type 0 steps monthly and 1 yearly; for a business type 1 follows the year-end
    // month instead of the start's anniversaries.
    r.Rhythm = Pick(0, 1);
    // Starts fall from 2021 through 2026, later than the 2020 acquisition. An end date is at least
    // one day after the start, since an end on the start day is refused.
    const int32_t start = Day(2021, 1, 1) + Pick(0, 6 * 365);
    r.StartText = FormatDateByFlags(false, false, start);
    if (Pick(1, 3) == 1) r.EndText = FormatDateByFlags(false, false, start + Pick(1, 6 * 365));
    r.Today = static_cast<int32_t>(Today.DayNumber);
    r.AcquisitionDay = Day(2020, 1, 1);
    r.AcquisitionIsPurchase = true;
    r.AcquisitionText = "01/01/2020";
    r.YearEndMonth = Pick(1, 12);
    r.MaxItemValue = ValueSettings.MaxItemValue;
    r.GridMaxYears = 99;
    return r;
  }

  // The lamp holds the schedule as the item record services store it.
  void Store(zdb::TZDBTable& item, const TProjectionRequest& r, const TValueProjection& p) {
    using namespace rowfields;
    const bool business = IsBusinessType(r.Type);
    // Leaves the row in edit state: the caller runs the calculation on these unposted fields and
    // then posts.
    item.Edit();
    SetInt(item, items::ValueType, ToNumber(r.Type));
    SetFloat(item, items::PercentChange, r.Percent);
    SetInt(item, items::ChangeInYears, r.Years);
    SetMoney(item, items::CurrentValue, r.Current);
    SetMoney(item, items::FinalValue, r.Final);
    SetMoney(item, items::FixedAmount, r.Fixed);
    SetDate(item, items::PurchaseDate, r.AcquisitionDay);
    SetDate(item, items::AcquiredDate, 0);
    SetInt(item, items::YearEndMonth, r.YearEndMonth);
    SetInt(item, business ? items::UpdateTypeSVC : items::UpdateTypeITX, r.Rhythm);
    SetMoney(item, business ? items::BaseValue : items::StandardWorkAmount, r.Base);
    SetMoney(item, items::DerivedWorkAmount, r.DerivedWorkAmount);
    // The dates come from the projection's texts, not the request's, because the projection may
    // write back a start of its own.
    const int32_t start = static_cast<int32_t>(EditorDay(p.StartText));
    const int32_t end = p.EndText.empty() ? 0 : static_cast<int32_t>(EditorDay(p.EndText));
    SetDate(item, business ? items::BusinessStartDate : items::StandardStartDate, start);
    SetDate(item, business ? items::BusinessEndDate : items::StandardEndDate, end);
    // The same row serves every draw, so the other family's dates and the run dates are cleared,
    // or an earlier schedule would show through.
    SetDate(item, business ? items::StandardStartDate : items::BusinessStartDate, 0);
    SetDate(item, business ? items::StandardEndDate : items::BusinessEndDate, 0);
    for (const schema::DateField& field :
         {items::LastAppliedDate, items::LastChangeDate, items::NextChangeDate})
      SetDate(item, field, 0);
  }
  static rtl::TDateTime EditorDay(const std::string& text) { return rtl::StrToDate(text); }

  // The projection's value on `day`: the last step on or before it.
  static Currency ValueOn(const TValueProjection& p, int32_t day, Currency before) {
    // Relies on rows in date order, as the last match wins. With steps of 1050 on 1 July and 1100
    // on 1 August, 15 July gives 1050; a day ahead of the first step gives `before`.
    Currency value = before;
    for (const TGridRow& row : p.Rows) {
      if (row.IsFirst || row.Year == 0) continue;
      if (static_cast<int32_t>(rtl::EncodeDate(row.Year, row.Month, row.Day)) <= day)
        value = row.Value;
    }
    return value;
  }
};

TEST_F(ValueAgreementTest, TheProjectionsValuesAreWhatTheRunsWrite) {
  zdb::TZDBTable& item = At(dm().Items20, {0, 25, "LAMP"});
  // Skipped draws check nothing, so these counts keep the test from passing on an empty
  // comparison.
  int compared = 0, projected = 0;
  for (int n = 0; n < 300; ++n) {
    const TProjectionRequest r = Draw();
    // No change slots are filled, so the rows after the first value come from the schedule alone.
    TValueHistoryRows history;
    history.FirstDay = r.AcquisitionDay;
    history.FirstValue = r.Current;
    const TValueProjection p = ComputeValueProjection(r, history);
    if (p.Outcome != TProjectionOutcome::Projected || !p.ExceededOn.empty()) continue;
    ++projected;
    SCOPED_TRACE("schedule " + std::to_string(n) + ": type " + std::to_string(ToNumber(r.Type)) +
                 " percent " + r.PercentText + " years " + std::to_string(r.Years) + " rhythm " +
                 std::to_string(r.Rhythm) + " start " + p.StartText + " end " + p.EndText +
                 " year end " + std::to_string(r.YearEndMonth));
    Store(item, r, p);
    // As the item record services store it today.
    ComputeItemValue(false, "", "", Today.DateTime);
    EXPECT_EQ(rowfields::Money(item, items::CurrentValue), p.ValueToday);
    item.Post();
    // Then the runs on the next run dates.
    int32_t through = static_cast<int32_t>(Today.DayNumber);
    for (int run = 0; run < 3; ++run) {
      const int32_t next = static_cast<int32_t>(rowfields::Date(item, items::NextChangeDate));
      // Ends the runs when no later change is due; a cleared date, being 0, stops here too.
      if (next <= through) break;
      // Each run is told where the one before it ended: today for the first, then the previous
      // run's date.
      ValueSettings.LastRunThroughDate = through;
      // Read before the run overwrites it, as the expected value when the projection has no step
      // by that day.
      const Currency before = rowfields::Money(item, items::CurrentValue);
      item.Edit();
      ComputeItemValue(true, "KITCHEN", "Kitchen", next);
      item.Post();
      EXPECT_EQ(rowfields::Money(item, items::CurrentValue), ValueOn(p, next, before))
          << "the run of " << FormatDateByFlags(false, false, next);
      ++compared;
      through = next;
    }
  }
  std::printf("%d projected, %d runs compared\n", projected, compared);
  // Most draws project and most of those reach a run.
  EXPECT_GT(projected, 150);
  // At most three runs per projected schedule are counted, fewer when the schedule ends sooner.
  EXPECT_GT(compared, 200);
}

}  // namespace
}  // namespace app::test
