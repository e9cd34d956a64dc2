/*
 * Works out what an item is worth over time and either stores its value as of a date or, in a run,
 * applies the steps that have fallen due. The item row in Items20 is first copied into a plain
 * work record and checked against the rules of its value type; then the schedule's steps are
 * walked in turn, each with the value before it, until one ends the walk. An applied step goes
 * into the item, a report line, the value history and, through the shared ItemDelta, the totals.
 * Items20 must already be in edit or insert state.
 */
#include "app/datamodel/ItemValue.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/ValueChangeBatch.h"
#include "app/datamodel/ValueHistory.h"
#include "app/datamodel/ValueProjection.h"
#include "app/datamodel/ValueTypes.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Numbers.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

namespace items = schema::items;
using rtl::Currency;

// A percent of 0 or less passes here; the types that need one refuse it in their own check.
bool PercentDigitsExceeded(double percent) {
  return percent > 0 && ExceedsPercentDigits(3, 3, rtl::FloatToStr(percent));
}

// What one calculation reads of the item.
struct TWork {
  TValueType Type = TValueType::NoChanges;
  bool Business = false;
  int Years = 0;
  double Percent = 0;
  Currency Current, Final, Fixed, Base, Start;
  int UpdateType = 0;
  int32_t StartDay = 0, EndDay = 0, AcquiredDay = 0;
  int YearEndMonth = 12;
  std::string Key;
};

// The type's group decides which of two sets of fields is read, so one work record serves both
// kinds of schedule. A business schedule starts from its base value, a standard one from
// DerivedWorkAmount. Without a purchase date the acquired date stands in, and a year-end month
// outside 1 to 12, such as 0 or 13, becomes 12.
TWork ReadWork(const zdb::TZDBTable& item) {
  using rowfields::Date;
  using rowfields::Int;
  using rowfields::Money;
  TWork w;
  w.Type = ValueTypeOf(Int(item, items::ValueType));
  w.Business = IsBusinessType(w.Type);
  w.Years = Int(item, items::ChangeInYears);
  w.Percent = rowfields::Float(item, items::PercentChange);
  w.Current = Money(item, items::CurrentValue);
  w.Final = Money(item, items::FinalValue);
  w.Fixed = Money(item, items::FixedAmount);
  w.UpdateType = Int(item, w.Business ? items::UpdateTypeSVC : items::UpdateTypeITX);
  w.Base = Money(item, w.Business ? items::BaseValue : items::StandardWorkAmount);
  w.Start = w.Business ? w.Base : Money(item, items::DerivedWorkAmount);
  w.StartDay = DayOf(Date(item, w.Business ? items::BusinessStartDate : items::StandardStartDate));
  w.EndDay = DayOf(Date(item, w.Business ? items::BusinessEndDate : items::StandardEndDate));
  w.AcquiredDay = DayOf(Date(item, items::PurchaseDate));
  if (w.AcquiredDay == 0) w.AcquiredDay = DayOf(Date(item, items::AcquiredDate));
  const int yearEnd = Int(item, items::YearEndMonth);
  w.YearEndMonth = yearEnd >= 1 && yearEnd <= 12 ? yearEnd : 12;
  w.Key = rowfields::Text(item, items::UpperName);
  return w;
}

// The range comparisons on the type rely on the order of TValueType: increases come first,
// decreases from DecreaseByBasePercent on. A final value of 0 sets no limit; otherwise it may not
// lie on the wrong side of the current value. With a current value of 500, an increase to 400 is
// refused, and so is a decrease to 600. The start must lie after the acquisition day, so a missing
// start date (0) fails as well.
bool StandardValid(const TWork& w) {
  const Currency zero;
  const TValueType t = w.Type;
  if (ChangesByPercent(t) && !(w.Percent > 0)) return false;
  if (PercentDigitsExceeded(w.Percent)) return false;
  if (ChangesFromBaseValue(t) && w.Base == zero) return false;
  if (w.Final > zero && t <= TValueType::IncreaseByFixedAmount && w.Final < w.Current) return false;
  if (w.Final != zero && t >= TValueType::DecreaseByBasePercent && w.Final > w.Current)
    return false;
  if (ChangesByFixedAmount(t) && !(w.Fixed > zero)) return false;
  if (t == TValueType::IncreaseByCurrentPercent && !(w.Current > zero)) return false;
  if (t == TValueType::DecreaseByCurrentPercent && w.Current < zero) return false;
  if (!(w.StartDay > w.AcquiredDay)) return false;
  if (w.EndDay != 0 && !(w.EndDay > w.StartDay)) return false;
  return true;
}

// Unlike a standard schedule, this one may start on the acquisition day itself. The final value is
// measured against the base value, not the current one, and 0 again sets no limit.
bool BusinessValid(const TWork& w) {
  const Currency zero;
  const TValueType t = w.Type;
  if ((DeclinesByPercent(t) || t == TValueType::DoubleDecliningBalance) && !(w.Percent > 0))
    return false;
  if (PercentDigitsExceeded(w.Percent)) return false;
  if (w.Years <= 0) return false;
  if (!(w.Base > zero)) return false;
  if (w.Final != zero && w.Final > w.Base) return false;
  if (w.StartDay < w.AcquiredDay) return false;
  if (w.EndDay != 0 && !(w.EndDay > w.StartDay)) return false;
  return true;
}

// One walk of an item's schedule (ValueProjection.h's steps, the steps the
// Value page shows), writing what the mode asks.
class TSchedule {
 public:
  TSchedule(zdb::TZDBTable& item, const TWork& w, bool runMode, std::string bookKey,
            std::string bookName, int32_t asOf)
      : item_(item),
        w_(w),
        runMode_(runMode),
        bookKey_(std::move(bookKey)),
        bookName_(std::move(bookName)),
        asOf_(asOf) {}

  // Finish sees each step with running_ as its value and previous_ as the value before it, so
  // previous_ moves on only after Finish has let the walk continue. If the steps run out first,
  // the item's next change date stays as it was.
  void Run() {
    TValueSchedule s;
    s.Type = w_.Type;
    s.Percent = w_.Percent;
    s.Years = w_.Years;
    s.OpenEndedYears = 100;
    s.Base = w_.Base;
    s.Final = w_.Final;
    s.Fixed = RoundToCents(w_.Fixed);
    s.Starting = w_.Start;
    s.Rhythm = w_.UpdateType;
    s.StartDay = w_.StartDay;
    s.EndDay = w_.EndDay;
    s.YearEndMonth = w_.YearEndMonth;
    TValueSteps steps(s);
    previous_ = steps.StartingValue();
    TValueStep step;
    while (steps.Next(step)) {
      running_ = step.Value;
      if (Finish(step.Date, step.Last)) return;
      previous_ = running_;
    }
  }

 private:
  // The end of a step on `day`: the value written as of the date, or the
  // change applied; true when the walk ends here.
  bool Finish(int32_t day, bool last) {
    const Currency max = ValueSettings.MaxItemValue;
    if (!runMode_) {
      // The step lies in the future or passes the maximum, so the value as of the date is the one
      // before it. With steps to 110 in January and 121 in July, a calculation as of March writes
      // 110 and names July as the next change.
      if (day > asOf_ || running_ > max) {
        if (asOf_ >= w_.StartDay && w_.Current != previous_) WriteValue(previous_);
        ScheduleNextValueRun(day);
        rowfields::SetDate(item_, items::NextChangeDate, day);
        return true;
      }
      if (last) {
        if (asOf_ >= w_.StartDay && running_ != w_.Current) WriteValue(running_);
        rowfields::SetDate(item_, items::NextChangeDate, 0);
        return true;
      }
      return false;
    }
    // A step that would pass the item maximum is never applied: the walk
    // ends before it, as the item record services and the Value page end it.
    const bool due = asOf_ >= w_.StartDay && running_ != w_.Current && running_ <= max &&
                     DayOf(rowfields::Date(item_, items::LastAppliedDate)) < day &&
                     DayOf(rowfields::Date(item_, items::LastChangeDate)) <= day &&
                     day > ValueSettings.LastRunThroughDate && day <= asOf_;
    // LastAppliedDate and LastRunThroughDate keep a step from being applied twice. If the last run
    // went through March 31 and this one is as of April 30, a step of March 15 is passed over, one
    // of April 15 is applied and one of May 15 ends the walk. WriteValue also sets
    // LastAppliedDate, so a value stored as of April 20 already covers the April 15 step.
    if (due) Apply(day);
    if (day > asOf_ || last || running_ > max) {
      if (day > asOf_) ScheduleNextValueRun(day);
      rowfields::SetDate(item_, items::NextChangeDate, day);
      return true;
    }
    return false;
  }

  // The applied date is the date of the calculation, not of the step. The row is left unposted,
  // and neither history nor totals are touched.
  void WriteValue(Currency value) {
    rowfields::SetMoney(item_, items::CurrentValue, value);
    rowfields::SetDate(item_, items::LastAppliedDate, asOf_);
    rowfields::AddInt(item_, items::AppliedChanges, 1);
    rowfields::SetFlag(item_, items::ChangeApplied, true);
  }

  // A run applies the step of `day`: the item, a report line, the value
  // history and the totals.
  void Apply(int32_t day) {
    // A second change on the same day keeps the earlier "before" value, so the report line spans
    // the whole day's change, while the history and the totals get just this step's difference.
    if (DayOf(rowfields::Date(item_, items::LastChangeDate)) < day)
      rowfields::SetMoney(item_, items::ValueBeforeLastChange, previous_);
    rowfields::SetMoney(item_, items::CurrentValue, running_);
    rowfields::SetDate(item_, items::LastAppliedDate, day);
    rowfields::SetDate(item_, items::LastChangeDate, day);
    rowfields::AddInt(item_, items::AppliedChanges, 1);
    rowfields::SetFlag(item_, items::ChangeApplied, true);

    namespace reports = schema::reports;
    zdb::TZDBTable& report = *DataMod->Reports;
    if (!report.Active()) report.Open();
    report.Insert();
    ClearReportsRow();
    const Currency before = rowfields::Money(item_, items::ValueBeforeLastChange);
    rowfields::SetText(report, reports::Group1, bookKey_);
    rowfields::SetText(report, reports::Group2, w_.Key);
    rowfields::SetText(report, reports::Group3, std::to_string(DateToYmdNumber(day)));
    rowfields::SetInt(report, reports::Number1, rowfields::Int(item_, items::Book));
    rowfields::SetText(report, reports::Text1, bookName_);
    rowfields::SetText(report, reports::Text2, rowfields::Text(item_, items::ItemName));
    rowfields::SetMoney(report, reports::Amount1, before);
    rowfields::SetMoney(report, reports::Amount2, running_);
    rowfields::SetMoney(report, reports::Amount3, running_ - before);
    rowfields::SetDate(report, reports::Date1, day);
    rowfields::SetText(report, reports::ReportId, "RP0400");
    rowfields::SetDate(report, reports::RunAt, asOf_);
    report.Post();

    // The row is posted before its history and totals are written, then put back into edit state
    // because Finish and later steps still set fields on it.
    item_.Post();
    item_.Edit();
    ValueRunHistory(previous_, running_);
    const TYmd at = YmdOf(day);
    PostValueChangeDelta(at.Year, at.Month, running_ - previous_, asOf_);
  }

  zdb::TZDBTable& item_;
  // Refers to the caller's record, which must outlive the walk. Its Current remains the value read
  // before the first step, even after Apply has changed the item.
  const TWork& w_;
  bool runMode_;
  std::string bookKey_, bookName_;
  int32_t asOf_;
  Currency running_, previous_;
};

}  // namespace

// Makes the same checks as ComputeItemValue but answers false where that one aborts; the two must
// stay in step.
bool ValueSetUpTaken(const zdb::TZDBTable& item) {
  const TWork w = ReadWork(item);
  if (w.Type < TValueType::IncreaseByBasePercent ||
      w.Type > TValueType::GdsDecliningBalance200HalfYear)
    return false;
  return w.Business ? BusinessValid(w) : StandardValid(w);
}

bool ComputeItemValue(bool runMode, const std::string& bookKey, const std::string& bookName,
                      rtl::TDateTime asOf) {
  TDataMod& dm = *DataMod;
  // ClearItemDelta leaves Backdate alone, so a flag left over from another posting has to be reset
  // here.
  dm.ItemDelta.Backdate = false;
  zdb::TZDBTable& item = *dm.Items20;
  const TWork w = ReadWork(item);
  if (w.Type < TValueType::IncreaseByBasePercent ||
      w.Type > TValueType::GdsDecliningBalance200HalfYear)
    AbortRollUp("0129", "VALUE TYPE FOR ITEM IS INVALID.", "ITEM: " + w.Key + ".");
  if (w.Business ? !BusinessValid(w) : !StandardValid(w))
    AbortRollUp(w.Business ? "0148" : "0147",
                w.Business ? "BUSINESS TYPE FAILED FOR ITEM." : "STANDARD TYPE FAILED FOR ITEM.",
                "Item: " + w.Key + ".");
  TSchedule(item, w, runMode, bookKey, bookName, DayOf(asOf)).Run();
  dm.ItemDelta.Backdate = false;
  return true;
}

void ScheduleNextValueRun(rtl::TDateTime date) {
  if (!FindBooksetRecord(CurrentBookset, ""))
    AbortRollUp("0127", "BOOKSET RECORD NOT FOUND.",
                "Bookset: " + std::to_string(CurrentBookset) + ".");
  zdb::TZDBTable& system = *DataMod->System;
  const int32_t today = DayOf(rtl::Date());
  const int32_t proposed = DayOf(date);
  const int32_t stored = DayOf(rowfields::Date(system, schema::system::NextRunDate));
  // The earliest future date wins. If today is May 10 and the stored date May 1, August 1 is
  // taken; July 1 then replaces it, and September 1 changes nothing. The comparison uses the
  // clock's today, not the date of the calculation.
  if (proposed > today && (stored <= today || proposed < stored)) {
    system.Edit();
    rowfields::SetDate(system, schema::system::NextRunDate, proposed);
    system.Post();
  }
}

// The change is dated to the step's month but posted in the run's: a step of February 10 applied
// by a run on April 30 goes into April's posting, back-dated to February.
void PostValueChangeDelta(int32_t year, int32_t month, rtl::Currency valueDelta,
                          rtl::TDateTime postedOn) {
  const zdb::TZDBTable& item = *DataMod->Items20;
  using rowfields::Int;
  ClearItemDelta();
  TItemDelta& d = DataMod->ItemDelta;
  // An item without a place then counts in its book's place entry 0.
  d.CountUnassignedPlace = true;
  d.ItemName = rowfields::Text(item, items::UpperName);
  d.Book = Int(item, items::Book);
  // No item is added or removed, and with a count of 0 ForEachDeltaEntry also skips the condition
  // and zone entries.
  d.ItemCount = 0;
  d.Value = valueDelta;
  d.Status = ItemStatusOf(rowfields::Text(item, items::Status));
  // A claimed item's value is also its claim's value in the book and the
  // bookset.
  if (d.Status == TItemStatus::Claim) d.ClaimValue = valueDelta;
  SetItemDeltaEntries(item, d);
  d.Backdate = true;
  d.Year = year;
  d.Month = month;
  const TYmd on = YmdOf(DayOf(postedOn));
  if (TValueChangeBatch* batch = TValueChangeBatch::Open())
    batch->Add(d, on.Year, on.Month);
  else
    PostItemDelta(on.Year, on.Month, on.Day);
  // Otherwise the next job to post through the shared delta would be back-dated too.
  d.Backdate = false;
}

}  // namespace app
