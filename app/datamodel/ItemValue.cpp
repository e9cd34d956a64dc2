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
#include "app/datamodel/ValueHistory.h"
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

int32_t DayOf(rtl::TDateTime value) {
  return static_cast<int32_t>(std::trunc(value));
}

struct TYmd {
  int Year = 0, Month = 0, Day = 0;
};

TYmd YmdOf(int32_t day) {
  uint16_t y = 0, m = 0, d = 0;
  rtl::DecodeDate(day, y, m, d);
  return {y, m, d};
}

// (year, month, day) with the day cut to the month's last day.
int32_t StepDay(int year, int month, int day) {
  while (month > 12) {
    month -= 12;
    ++year;
  }
  const int last = rtl::DaysInAMonth(year, month);
  return DayOf(rtl::EncodeDate(year, month, day > last ? last : day));
}

// Rounded: the long double amount in 1/10,000 units to the nearest unit,
// ties to even.
Currency Rounded(long double scaled) {
  return Currency::FromScaled(static_cast<int64_t>(std::nearbyintl(scaled)));
}
Currency RoundedToCents(long double scaled) {
  return RoundToCents(Rounded(scaled));
}
// amount x factor, in long double.
long double Times(Currency amount, long double factor) {
  return static_cast<long double>(amount.Scaled()) * factor;
}
Currency Magnitude(Currency amount) {
  return amount < Currency{} ? -amount : amount;
}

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

// One walk of an item's schedule.
class TSchedule {
 public:
  TSchedule(zdb::TZDBTable& item, const TWork& w, bool runMode, std::string bookKey,
            std::string bookName, int32_t asOf)
      : item_(item),
        w_(w),
        runMode_(runMode),
        bookKey_(std::move(bookKey)),
        bookName_(std::move(bookName)),
        asOf_(asOf),
        start_(YmdOf(w.StartDay)) {
    last_ = w.Business ? start_.Year + w.Years
                       : (w.Years > 0 ? start_.Year + w.Years - 1 : start_.Year + 100);
    int limitDay = start_.Day;
    if (start_.Month == 2 && limitDay > 28) limitDay = rtl::IsLeapYear(last_) ? 29 : 28;
    limit_ = StepDay(last_, start_.Month, limitDay);
    switch (w.Type) {
      case TValueType::IncreaseByBasePercent:
        step_ = Rounded(Times(w.Base, static_cast<long double>(w.Percent) / 100));
        break;
      case TValueType::IncreaseByFixedAmount:
        step_ = w.Fixed;
        break;
      case TValueType::DecreaseByBasePercent:
        step_ = Rounded(Times(-w.Base, static_cast<long double>(w.Percent) / 100));
        break;
      case TValueType::DecreaseByFixedAmount:
        step_ = -w.Fixed;
        break;
      default:
        if (w.Business)
          step_ = RoundedToCents(static_cast<long double>((w.Base - w.Final).Scaled()) / -w.Years);
        break;
    }
    if (DeclinesByPercent(w.Type)) rate_ = static_cast<long double>(w.Percent) / 100;
    if (w.Type == TValueType::DoubleDecliningBalance) rate_ = 2.0L / w.Years;
    if (w.Type == TValueType::SumOfYearsDigits)
      digitSum_ = static_cast<int64_t>(w.Years) * (w.Years + 1) / 2;
    running_ = previous_ = book_ = w.Start;
    previousDay_ = w.StartDay;
  }

  void Run() {
    if (w_.Business)
      RunBusiness();
    else
      RunStandard();
  }

 private:
  void RunStandard() {
    const bool yearly = w_.UpdateType == 1;
    int stepIndex = 0;
    for (int year = start_.Year; year <= last_ && !done_; ++year) {
      for (int s = 0; s < 12 && !done_; ++s) {
        if (yearly && s > 0) break;
        const int32_t day = yearly ? StepDay(year, start_.Month, start_.Day)
                                   : StepDay(start_.Year, start_.Month + stepIndex, start_.Day);
        const int32_t next = yearly
                                 ? StepDay(year + 1, start_.Month, start_.Day)
                                 : StepDay(start_.Year, start_.Month + stepIndex + 1, start_.Day);
        ++stepIndex;
        StandardStep(next);
        Finish(day);
      }
    }
  }

  void StandardStep(int32_t nextDay) {
    const Currency zero;
    const TValueType t = w_.Type;
    Currency change = step_;
    if (t == TValueType::IncreaseByCurrentPercent)
      change = RoundedToCents(Times(running_, static_cast<long double>(w_.Percent) / 100));
    if (t == TValueType::DecreaseByCurrentPercent)
      change = RoundedToCents(Times(-running_, static_cast<long double>(w_.Percent) / 100));
    running_ = running_ + change;
    if (w_.Final > zero) {
      if (running_ == w_.Final) done_ = true;
      if (t <= TValueType::IncreaseByFixedAmount && running_ > w_.Final)
        running_ = w_.Final, done_ = true;
      if (t >= TValueType::DecreaseByBasePercent && running_ < w_.Final)
        running_ = w_.Final, done_ = true;
    } else if (w_.Final == zero) {
      if (t >= TValueType::DecreaseByBasePercent && running_ < zero) running_ = zero, done_ = true;
      if (running_ == zero) done_ = true;
    }
    if (w_.EndDay != 0 && w_.EndDay < limit_ && nextDay > w_.EndDay) done_ = true;
  }

  // The k-th business step's day (k from 1).
  int32_t BusinessDay(int k) const {
    if (w_.UpdateType != 1) return StepDay(start_.Year + k, start_.Month, start_.Day);
    const int yearEnd = w_.YearEndMonth;
    const int firstMonth = yearEnd % 12 + 1;
    const int firstYear = start_.Month <= yearEnd && yearEnd != 12 ? start_.Year : start_.Year + 1;
    return StepDay(firstYear + k - 1, firstMonth, 1);
  }

  void RunBusiness() {
    if (w_.UpdateType == 1) limit_ = BusinessDay(w_.Years);
    const Currency zero;
    const TValueType t = w_.Type;
    for (int k = 1; k <= w_.Years && !done_; ++k) {
      const int32_t day = BusinessDay(k);
      const bool lastYear = k == w_.Years;
      Currency amount = step_, bookAmount;
      if (DeclinesByPercent(t)) {
        amount = RoundedToCents(Times(-running_, rate_));
        bookAmount = RoundedToCents(Times(-book_, rate_));
      } else if (t == TValueType::DoubleDecliningBalance) {
        amount = RoundedToCents(Times(-(running_ - w_.Final), rate_));
        bookAmount = RoundedToCents(Times(-(book_ - w_.Final), rate_));
      } else if (t == TValueType::SumOfYearsDigits) {
        // Of the cost less the final value, as the editor's projection
        // takes it: the current value moves with the schedule itself.
        amount = Rounded(
            Times(-(w_.Base - w_.Final), static_cast<long double>(w_.Years - k + 1) / digitSum_));
      }
      if ((t == TValueType::DecliningBalanceToStraightLine ||
           t == TValueType::DoubleDecliningBalance) &&
          (switched_ || Magnitude(bookAmount) <= Magnitude(step_))) {
        switched_ = true;
        amount = bookAmount = step_;
      }
      if (lastYear &&
          (t == TValueType::StraightLine || t == TValueType::DecliningBalanceToStraightLine ||
           t == TValueType::DoubleDecliningBalance))
        amount = w_.Final - previous_;
      running_ = previous_ + amount;
      if (t >= TValueType::DecliningBalance && t <= TValueType::DoubleDecliningBalance)
        book_ = book_ + bookAmount;
      if (running_ == w_.Final) done_ = true;
      if (running_ < w_.Final) running_ = w_.Final, done_ = true;
      if (w_.EndDay != 0 && w_.EndDay < limit_ && w_.EndDay < day && w_.EndDay >= previousDay_) {
        const TYmd from = YmdOf(previousDay_);
        int count = 1;
        for (int m = 1; m <= 12; ++m)
          if (StepDay(from.Year, from.Month + m, from.Day) <= w_.EndDay) ++count;
        const Currency yearAmount = t == TValueType::StraightLine ? step_ : amount;
        running_ = previous_ + RoundedToCents(Times(yearAmount, count / 12.0L));
        if (running_ < w_.Final) running_ = w_.Final;
        done_ = true;
      }
      if (lastYear) done_ = true;
      Finish(day);
    }
  }

  // The common end of a step on `day`: the running value to cents, then
  // the value written as of the date or the change applied.
  void Finish(int32_t day) {
    running_ = RoundToCents(running_);
    const Currency max = ValueSettings.MaxItemValue;
    if (!runMode_) {
      if (day > asOf_ || running_ > max) {
        if (asOf_ >= w_.StartDay && w_.Current != previous_) WriteValue(previous_);
        done_ = true;
        ScheduleNextValueRun(day);
        rowfields::SetDate(item_, items::NextChangeDate, day);
        return;
      }
      // The schedule ends at its limit date, as a run ends it there: the
      // steps after it in the last year change nothing.
      if (done_ || day == limit_) {
        if (asOf_ >= w_.StartDay && running_ != w_.Current) WriteValue(running_);
        rowfields::SetDate(item_, items::NextChangeDate, 0);
        done_ = true;
        return;
      }
    } else {
      const bool due = asOf_ >= w_.StartDay && running_ != w_.Current &&
                       DayOf(rowfields::Date(item_, items::LastAppliedDate)) < day &&
                       DayOf(rowfields::Date(item_, items::LastChangeDate)) <= day &&
                       day > ValueSettings.LastRunThroughDate && day <= asOf_;
      if (due || running_ >= max) Apply(day);
      if (day > asOf_ || day == limit_ || running_ >= max) {
        done_ = true;
        if (day > asOf_) ScheduleNextValueRun(day);
        rowfields::SetDate(item_, items::NextChangeDate, day);
        return;
      }
    }
    previousDay_ = day;
    previous_ = running_;
  }

  void WriteValue(Currency value) {
    rowfields::SetMoney(item_, items::CurrentValue, value);
    rowfields::SetDate(item_, items::LastAppliedDate, asOf_);
    rowfields::AddInt(item_, items::AppliedChanges, 1);
    rowfields::SetFlag(item_, items::ChangeApplied, true);
  }

  // A run applies the step of `day`: the item, a report line, the value
  // history and the totals.
  void Apply(int32_t day) {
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

    item_.Post();
    item_.Edit();
    ValueRunHistory(previous_, running_);
    const TYmd at = YmdOf(day);
    PostValueChangeDelta(at.Year, at.Month, running_ - previous_, asOf_);
  }

  zdb::TZDBTable& item_;
  const TWork& w_;
  bool runMode_;
  std::string bookKey_, bookName_;
  int32_t asOf_;
  TYmd start_;
  int last_ = 0;
  int32_t limit_ = 0;
  Currency step_;
  long double rate_ = 0;
  int64_t digitSum_ = 1;
  Currency running_, previous_, book_;
  int32_t previousDay_ = 0;
  bool done_ = false;
  bool switched_ = false;
};

}  // namespace

bool ComputeItemValue(bool runMode, const std::string& bookKey, const std::string& bookName,
                      rtl::TDateTime asOf) {
  TDataMod& dm = *DataMod;
  dm.ItemDelta.Backdate = false;
  zdb::TZDBTable& item = *dm.Items20;
  const TWork w = ReadWork(item);
  if (w.Type < TValueType::IncreaseByBasePercent || w.Type > TValueType::SumOfYearsDigits)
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
  if (proposed > today && (stored <= today || proposed < stored)) {
    system.Edit();
    rowfields::SetDate(system, schema::system::NextRunDate, proposed);
    system.Post();
  }
}

void PostValueChangeDelta(int32_t year, int32_t month, rtl::Currency valueDelta,
                          rtl::TDateTime postedOn) {
  const zdb::TZDBTable& item = *DataMod->Items20;
  using rowfields::Int;
  ClearItemDelta();
  TItemDelta& d = DataMod->ItemDelta;
  d.CountUnassignedPlace = true;
  d.ItemName = rowfields::Text(item, items::UpperName);
  d.Book = Int(item, items::Book);
  d.ItemCount = 0;
  d.Value = valueDelta;
  d.Status = ItemStatusOf(rowfields::Text(item, items::Status));
  // A claimed item's value is also its claim's value in the book and the
  // bookset.
  if (d.Status == TItemStatus::Claim) d.ClaimValue = valueDelta;
  d.Box = Int(item, items::Box);
  d.Category = Int(item, items::Category);
  d.Claim = Int(item, items::Claim);
  d.Condition = Int(item, items::Condition);
  d.Place = Int(item, items::Place);
  d.Policy = Int(item, items::Policy);
  d.Room = Int(item, items::Room);
  d.Warranty = Int(item, items::Warranty);
  d.Zone = Int(item, items::Zone);
  d.Benefactor = Int(item, items::Benefactor);
  d.Beneficiary = Int(item, items::Beneficiary);
  d.Beneficiary2 = Int(item, items::Beneficiary2);
  d.Borrower = Int(item, items::Borrower);
  d.Buyer = Int(item, items::Buyer);
  d.MadeBy = Int(item, items::MadeBy);
  d.Merchant = Int(item, items::Merchant);
  d.Owner = Int(item, items::Owner);
  d.Backdate = true;
  d.Year = year;
  d.Month = month;
  const TYmd on = YmdOf(DayOf(postedOn));
  PostItemDelta(on.Year, on.Month, on.Day);
  d.Backdate = false;
}

}  // namespace app
