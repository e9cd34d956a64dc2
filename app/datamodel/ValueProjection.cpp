/*
 * Computes the grid rows of an item's value schedule: its past values, then the steps to come.
 * ComputeValueProjection checks the request, turns the history into rows, builds a TValueSchedule
 * and draws steps from TValueSteps until Next returns false or a value passes the allowed maximum.
 * TValueSteps keeps the running value between calls, so the steps come in order and only once.
 * Standard types take their first step on the start day; business types take it later and may
 * split yearly amounts over fiscal years. A decrease is a negative change, so each step adds its
 * change.
 */
#include "app/datamodel/ValueProjection.h"

#include <algorithm>
#include <cmath>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/TextTools.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"

namespace app {

namespace {

using rtl::Currency;

// (year, month, day) with the month carried into the years and the day cut
// to the month's last day.
TYmd Reduced(int32_t year, int32_t month, int32_t day) {
  // Example: (2023, 14, 31) becomes month 2 of 2024 and the day is cut to 29. Months below 1 are
  // not handled, so callers only count forward.
  while (month > 12) {
    month -= 12;
    ++year;
  }
  const int32_t last = rtl::DaysInAMonth(year, month);
  return {year, month, std::min(day, last)};
}
int32_t DayNumber(const TYmd& d) {
  return DayOf(rtl::EncodeDate(d.Year, d.Month, d.Day));
}
int32_t StepDay(int32_t year, int32_t month, int32_t day) {
  return DayNumber(Reduced(year, month, day));
}

// Rounded: the long double amount in 1/10,000 units to the nearest unit,
// ties to even; to cents, RoundToCents of that.
Currency Rounded(long double scaled) {
  return Currency::FromScaled(static_cast<int64_t>(std::nearbyintl(scaled)));
}
Currency RoundedToCents(long double scaled) {
  // Two roundings in a row: a scaled 49.9996 first becomes 50 (0.0050), and RoundToCents then
  // decides on that tie. Rounding straight to cents would give 0.00.
  return RoundToCents(Rounded(scaled));
}
long double Times(Currency amount, long double factor) {
  // The product stays unrounded in 1/10,000 units, so that Blend can add two of them and round
  // once.
  return static_cast<long double>(amount.Scaled()) * factor;
}
// u/12 x a + p/12 x b, to cents.
Currency Blend(int32_t u, Currency a, int32_t p, Currency b) {
  // Example: u = 9, a = -1,200, p = 3, b = -1,600 gives -900 - 400 = -1,300.
  return RoundedToCents(Times(a, u / 12.0L) + Times(b, p / 12.0L));
}

bool IsDecliningBalance(TValueType t) {
  return t == TValueType::DecliningBalance || t == TValueType::DecliningBalanceToStraightLine ||
         t == TValueType::DoubleDecliningBalance;
}
// The types whose full-year value moves beside the running value.
bool KeepsFullYearValue(TValueType t) {
  return t == TValueType::StraightLine || IsDecliningBalance(t);
}

}  // namespace

// ---- The stepping

TValueSteps::TValueSteps(const TValueSchedule& schedule) : s_(schedule) {
  const TYmd start = YmdOf(s_.StartDay);
  startYear_ = start.Year;
  startMonth_ = start.Month;
  startDayOfMonth_ = start.Day;
  const TValueType t = s_.Type;
  const bool business = IsBusinessType(t);
  // The day an end date must lie before to count: the start's day and
  // month after the schedule's years (29 February: 28 in a common year).
  auto yearsEnd = [&](int32_t year) {
    int32_t day = startDayOfMonth_;
    if (startMonth_ == 2 && day == 29 && !rtl::IsLeapYear(year)) day = 28;
    return StepDay(year, startMonth_, day);
  };
  if (!business) {
    // Example: a start in 2020 with 3 years loops over 2020, 2021 and 2022, and yearsEnd_ is the
    // start's day in 2023. Without a number of years the loop runs through startYear_ +
    // OpenEndedYears.
    endYear_ = s_.Years > 0 ? startYear_ + s_.Years - 1 : startYear_ + s_.OpenEndedYears;
    yearsEnd_ = yearsEnd(endYear_ + 1);
    loopYear_ = startYear_;
    switch (t) {
      case TValueType::IncreaseByBasePercent:
        // Kept to four decimals; the cents are applied to the running value at the end of each
        // step. The types that change by current percent have no fixed change and work it out in
        // NextStandard.
        stepChange_ = Rounded(Times(s_.Base, static_cast<long double>(s_.Percent) * 0.01L));
        break;
      case TValueType::IncreaseByFixedAmount:
        stepChange_ = s_.Fixed;
        break;
      case TValueType::DecreaseByBasePercent:
        stepChange_ = Rounded(Times(s_.Base, static_cast<long double>(s_.Percent) * -0.01L));
        break;
      case TValueType::DecreaseByFixedAmount:
        stepChange_ = -s_.Fixed;
        break;
      default:
        break;
    }
    starting_ = s_.Starting;
  } else {
    // The first loop year is the one after the start, so 3 years from 2020 loop over 2021, 2022
    // and 2023.
    endYear_ = startYear_ + s_.Years;
    yearsEnd_ = yearsEnd(startYear_ + s_.Years);
    loopYear_ = startYear_ + 1;
    const int32_t yearEnd = s_.YearEndMonth >= 1 && s_.YearEndMonth <= 12 ? s_.YearEndMonth : 12;
    s_.YearEndMonth = yearEnd;
    // A year end in December (12) gives January (1), one in June (6) gives July (7). An
    // out-of-range month was set to 12 just before.
    firstFiscalMonth_ = yearEnd % 12 + 1;
    // A start inside a fiscal year needs one loop more. Three years from April with a December
    // year end take 9 months, two whole years and 3 months: four steps. yearsEnd_ was set before
    // this and keeps the plain three years.
    if (s_.Rhythm == 1 && startMonth_ != firstFiscalMonth_) {
      partial_ = true;
      ++endYear_;
    }
    // Negative, like the other business amounts: base 10,000, final 1,000 and 5 years give -1,800.
    if (s_.Years > 0)
      straightLine_ =
          RoundedToCents(static_cast<long double>((s_.Base - s_.Final).Scaled()) / -s_.Years);
    if (t == TValueType::DecliningBalance || t == TValueType::DecliningBalanceToStraightLine)
      rate_ = static_cast<long double>(s_.Percent) / 100;
    if (t == TValueType::DoubleDecliningBalance && s_.Years > 0) rate_ = 2.0L / s_.Years;
    // The digits of 5 years sum to 15. The floor of 1 keeps the later division valid when Years is
    // 0.
    if (t == TValueType::SumOfYearsDigits)
      digitSum_ = std::max<int64_t>(1, int64_t{s_.Years} * (s_.Years + 1) / 2);
    starting_ = s_.Base;
  }
  running_ = previous_ = fullYear_ = starting_;
  periodStart_ = s_.StartDay;
  ended_ = loopYear_ > endYear_;
}

bool TValueSteps::Next(TValueStep& step) {
  if (ended_) return false;
  return IsBusinessType(s_.Type) ? NextBusiness(step) : NextStandard(step);
}

bool TValueSteps::NextStandard(TValueStep& step) {
  const TValueType t = s_.Type;
  const bool yearly = s_.Rhythm == 1;
  // Dates are counted from the start each time, not from the step before, so a start on 31 January
  // gives 28 February and then 31 March again; the cut day does not stick.
  const TYmd date = yearly ? Reduced(loopYear_, startMonth_, startDayOfMonth_)
                           : Reduced(startYear_, startMonth_ + index_, startDayOfMonth_);
  const int32_t day = DayNumber(date);
  Currency change = stepChange_;
  // A percent of the running value is worked out anew at each step: 1,000 at 10 percent rises by
  // 100, then by 110.
  if (t == TValueType::IncreaseByCurrentPercent || t == TValueType::DecreaseByCurrentPercent)
    change = RoundedToCents(
        Times(running_, static_cast<long double>(s_.Percent) *
                            (t == TValueType::DecreaseByCurrentPercent ? -0.01L : 0.01L)));
  running_ = running_ + change;
  bool stop = false;
  const Currency zero;
  // Relies on the order of TValueType, with the increasing types before the decreasing ones.
  const bool increase = t <= TValueType::IncreaseByFixedAmount;
  // A step that would pass the final value is shortened to land on it: from 950, a change of 100
  // with a final value of 1,000 becomes 50 and ends the schedule. A final value of 0 is a floor
  // for decreasing types and no limit for increasing ones.
  if (s_.Final > zero) {
    if (running_ == s_.Final) stop = true;
    if ((increase && running_ > s_.Final) || (!increase && running_ < s_.Final)) {
      change = s_.Final - previous_;
      running_ = s_.Final;
      stop = true;
    }
  } else if (s_.Final == zero && !increase) {
    if (running_ < zero) {
      change = -previous_;
      running_ = zero;
      stop = true;
    } else if (running_ == zero) {
      stop = true;
    }
  }
  if (s_.EndDay != 0 && s_.EndDay < yearsEnd_) {
    const int32_t next = yearly ? StepDay(date.Year + 1, startMonth_, startDayOfMonth_)
                                : StepDay(startYear_, startMonth_ + index_ + 1, startDayOfMonth_);
    // The step is the last one when the next would fall after the end date; a step on the end date
    // itself is still taken.
    if (s_.EndDay < next) stop = true;
  }
  running_ = RoundToCents(running_);

  const bool endOfYear = yearly || month_ == 12;
  step.Year = date.Year;
  step.Month = date.Month;
  step.Day = date.Day;
  step.Date = day;
  step.Change = change;
  step.Value = running_;
  // Marks only the full length of the schedule. A stop at the final value or the end date before
  // that sets Last alone.
  step.EndOfLoop = endOfYear && loopYear_ == endYear_;
  ++index_;
  if (endOfYear) {
    ++loopYear_;
    month_ = 1;
  } else {
    ++month_;
  }
  ended_ = stop || loopYear_ > endYear_;
  step.Last = ended_;
  previous_ = running_;
  periodStart_ = day;
  return true;
}

// Works out a whole year's amount for the type, fits it to the fiscal year when the schedule
// started inside one, bounds it by the final value, and then cuts it to the months before an end
// date. The later stages overwrite what the earlier ones put in *change and running_, so their
// order matters.
bool TValueSteps::NextBusiness(TValueStep& step) {
  const TValueType t = s_.Type;
  const int32_t j = loopYear_;
  const bool first = j == startYear_ + 1;
  const bool yearEnd = s_.Rhythm == 1;
  TYmd date;
  if (yearEnd) {
    if (first) {
      stepYear_ = j;
      const int32_t m = s_.YearEndMonth;
      // u_ is the number of months in the first fiscal year and stepYear_ the year of the step
      // after it. A start in April 2020 with year end June gives 3 months and 1 July 2020; with
      // year end December, 9 months and 1 January 2021. A start in October 2020 with year end June
      // gives 9 months and 1 July 2021.
      if (startMonth_ == firstFiscalMonth_) {
        u_ = 12;
      } else if (m >= startMonth_) {
        u_ = m - startMonth_ + 1;
        if (m != 12) stepYear_ = j - 1;
      } else {
        u_ = m - startMonth_ + 13;
      }
      p_ = u_ == 12 ? 12 : 12 - u_;
    } else {
      ++stepYear_;
    }
    date = {stepYear_, firstFiscalMonth_, 1};
    // The period opens with the fiscal year, which can lie before the start day, so that the end
    // date test below covers the whole first year.
    if (first) periodStart_ = StepDay(stepYear_ - 1, firstFiscalMonth_, 1);
  } else {
    stepYear_ = first ? j : stepYear_ + 1;
    date = Reduced(stepYear_, startMonth_, startDayOfMonth_);
  }
  const int32_t day = DayNumber(date);

  // The year's amounts: the straight line's, the declining balance's (of
  // the running value, and of the full-year value for the whole year), the
  // digits'.
  Currency straight = straightLine_;
  fullYearAmount_ = straightLine_;
  if (t == TValueType::StraightLine && first) previousFullYearAmount_ = straightLine_;
  Currency declining, digits;
  if (t == TValueType::DecliningBalance || t == TValueType::DecliningBalanceToStraightLine) {
    // The change follows the running value, while fullYearAmount_ follows fullYear_, which moves
    // as if the first year had been whole. The two differ only once a part year has been taken.
    declining = RoundedToCents(Times(running_, -rate_));
    fullYearAmount_ = RoundedToCents(Times(fullYear_, -rate_));
  } else if (t == TValueType::DoubleDecliningBalance) {
    declining = RoundedToCents(Times(running_ - s_.Final, -rate_));
    fullYearAmount_ = RoundedToCents(Times(fullYear_ - s_.Final, -rate_));
  }
  if (t == TValueType::DecliningBalanceToStraightLine || t == TValueType::DoubleDecliningBalance) {
    // Both amounts are negative, so >= means that the declining one is no longer the larger
    // decrease. With base 10,000, final 0, 5 years and 40 percent the line is -2,000: the years
    // give -4,000 and -2,400, then -1,440 switches to the line. switched_ keeps it there.
    if (switched_ || fullYearAmount_ >= straightLine_) {
      switched_ = true;
      declining = fullYearAmount_ = straightLine_;
    }
  }
  if (t == TValueType::SumOfYearsDigits) {
    // In the first year `left` equals Years. With 9,000 to spread over 5 years the amounts are
    // 5/15 = -3,000, then 4/15 = -2,400. The extra loop of a part-year schedule reaches 0 and
    // takes its amount from the year before instead.
    const long double left = s_.Years - (j - startYear_) + 1;
    digits = -Rounded(Times(s_.Base - s_.Final, left / digitSum_));
    fullYearAmount_ = digits;
    // Lets the blend for an end date in the first year come out as count/12 of this one amount, as
    // there is no year before.
    if (first) previousFullYearAmount_ = digits;
  }
  // Points at the amount of the schedule's type, so later writes to `straight`, `declining` or
  // `digits` reach the step only when that type is in use.
  Currency* change = t == TValueType::StraightLine ? &straight
                     : IsDecliningBalance(t)       ? &declining
                                                   : &digits;
  const bool proportional = IsDecliningBalance(t) || t == TValueType::SumOfYearsDigits;

  if (yearEnd && partial_) {
    if (first) {
      if (proportional) *change = RoundedToCents(Times(*change, u_ / 12.0L));
      if (t == TValueType::StraightLine)
        straight = RoundedToCents(Times(straightLine_, u_ / 12.0L));
    } else if (j < endYear_) {
      // A fiscal year holds the last p_ months of one schedule year and the first u_ of the next.
      // With base 10,000 at 20 percent and u_ = 9 the first step is -1,500; the second is 9/12 of
      // -1,600 plus 3/12 of -2,000, or -1,700.
      if (proportional) *change = Blend(u_, fullYearAmount_, p_, previousFullYearAmount_);
    } else {
      straight = s_.Final - previous_;
      // Only the p_ months left from the last schedule year remain.
      if (proportional) *change = RoundedToCents(Times(previousFullYearAmount_, p_ / 12.0L));
    }
  }

  bool stop = false;
  if (date.Year == endYear_) {
    // The last year takes whatever is left, which absorbs the cents lost in rounding the yearly
    // amounts. Plain declining balance is not forced to the final value here.
    if (t == TValueType::StraightLine) straight = s_.Final - previous_;
    if (t == TValueType::DecliningBalanceToStraightLine || t == TValueType::DoubleDecliningBalance)
      declining = s_.Final - previous_;
    running_ = running_ + *change;
    if (KeepsFullYearValue(t)) fullYear_ = fullYear_ + *change;
    stop = true;
  } else {
    running_ = running_ + *change;
    // The full-year value takes the whole year's amount even where the step took a part, so the
    // next year's amount is computed from an unbroken yearly series.
    if (KeepsFullYearValue(t)) fullYear_ = fullYear_ + fullYearAmount_;
  }
  if (running_ == s_.Final) {
    stop = true;
  } else if (running_ < s_.Final) {
    // The step is shortened so that the value never ends below the final value.
    stop = true;
    *change = s_.Final - previous_;
    running_ = s_.Final;
  }

  // An end date inside the year: the year's amount for its months.
  if (s_.EndDay != 0 && s_.EndDay < yearsEnd_ && s_.EndDay < day && s_.EndDay >= periodStart_) {
    // A started month counts as a whole one, so the count begins at 1. An end date on the step's
    // own day is not cut here; if the schedule goes on, the next step counts it as one month.
    int32_t count = 1;
    if (yearEnd && first) {
      // Counted from the start month, not from the fiscal year's opening: October to February
      // gives (2 - 10 + 12) % 12 + 1 = 5.
      count = (YmdOf(s_.EndDay).Month - startMonth_ + 12) % 12 + 1;
    } else {
      const TYmd from = YmdOf(periodStart_);
      for (int32_t k = 1; k <= 12; ++k) {
        // Example: a period from 1 July with an end date of 10 September passes 1 August and 1
        // September and stops at 1 October, with a count of 3.
        if (StepDay(from.Year, from.Month + k, from.Day) > s_.EndDay) break;
        ++count;
      }
    }
    const long double months = count / 12.0L;
    auto notBelowFinal = [&] {
      // Starts again from previous_, because running_ already holds the whole year's change.
      running_ = previous_ + *change;
      if (running_ < s_.Final) {
        *change = s_.Final - previous_;
        running_ = s_.Final;
      }
    };
    if (IsDecliningBalance(t) && yearEnd && first) {
      *change = RoundedToCents(Times(fullYearAmount_, months));
      running_ = previous_ + *change;
    } else if (proportional) {
      if (partial_) {
        // The first p_ months of the fiscal year belong to the schedule year before. With p_ = 3
        // and 5 months counted, 2/12 of this year's amount and 3/12 of the earlier one are taken.
        const int32_t before = std::min(p_, count);
        *change = Blend(count - before, fullYearAmount_, before, previousFullYearAmount_);
      } else {
        *change = RoundedToCents(Times(*change, months));
      }
      notBelowFinal();
    } else if (t == TValueType::StraightLine) {
      *change = RoundedToCents(Times(straightLine_, months));
      notBelowFinal();
    }
    stop = true;
  }
  running_ = RoundToCents(running_);

  step.Year = date.Year;
  step.Month = date.Month;
  step.Day = date.Day;
  step.Date = day;
  step.Change = *change;
  step.Value = running_;
  step.EndOfLoop = j == endYear_;
  // Set only after the blends above have used the amount of the year before.
  previousFullYearAmount_ = fullYearAmount_;
  ++loopYear_;
  ended_ = stop || loopYear_ > endYear_;
  step.Last = ended_;
  previous_ = running_;
  periodStart_ = day;
  return true;
}

// ---- The projection

THistoryPart HistoryGridRows(const TValueHistoryRows& history, TValueType type, int32_t cutoff) {
  THistoryPart part;
  TGridRow first;
  if (history.FirstDay != 0) {
    const TYmd d = YmdOf(history.FirstDay);
    first.Year = d.Year;
    first.Month = d.Month;
    first.Day = d.Day;
  }
  first.IsFirst = true;
  first.Value = history.FirstValue;
  part.Rows.push_back(first);
  part.LastDay = history.FirstDay;
  const bool standard = !IsBusinessType(type);
  for (const THistorySlot& slot : history.Slots) {
    // For a business type the schedule itself supplies the values from its start on, so history
    // from that day onward is left out; standard types keep all of it.
    if (!standard && !(slot.Date < cutoff)) continue;
    const TYmd d = YmdOf(slot.Date);
    part.Rows.push_back(
        {d.Year, d.Month, d.Day, false, false, slot.After - slot.Before, slot.After});
    // The day of the last slot kept, not the highest day, so the slots have to come in date order.
    part.LastDay = slot.Date;
  }
  return part;
}

std::string DateMask(bool dayFirst, bool dash) {
  const std::string sep = dash ? "-" : "/";
  return dayFirst ? "dd" + sep + "mm" + sep + "yyyy" : "mm" + sep + "dd" + sep + "yyyy";
}

namespace {

// The day of a date text in the user's format ("-" or "/", day first when
// the option says so); the text is a valid one.
int32_t DayOfText(const std::string& text, bool dayFirst) {
  std::string slashes = DashesToSlashes(text);
  if (dayFirst) slashes = SwapDayMonthText(false, slashes);
  return DayOf(rtl::StrToDate(slashes));
}

std::string Amount(Currency value) {
  return rtl::FormatCurr("###,###,##0.00", value);
}

// DoubleDecliningBalance is not among these, as its rate comes from the number of years.
bool TakesPercent(TValueType t) {
  return ChangesByPercent(t) || t == TValueType::DecliningBalance ||
         t == TValueType::DecliningBalanceToStraightLine;
}

// Field numbers the input at fault: 2 percent, 3 years, 4 base or current value, 5 final value, 6
// fixed amount, 7 start date, 8 end date. Start and End are day numbers, filled only when nothing
// is refused; End 0 means no end date.
struct TChecked {
  bool Refused = false;
  std::string Message, Box;
  int32_t Field = 0;
  int32_t Start = 0, End = 0;
};

TChecked Refuse(std::string message, int32_t field, std::string box = {}) {
  return {true, std::move(message), std::move(box), field};
}

// The start and end texts, the start filled in when empty: the first
// refusal of their rules, or their days.
struct TDateRules {
  const char* StartBox;
  bool ChangedStartFuture;     // standard: a changed schedule starts after today
  bool StartAfterAcquisition;  // standard: after; business: not before
  const char* AcquisitionBox;
  const char* AcquisitionWords;  // " Start date must be later than the "
};

// Each text is tested for validity before DayOfText reads it. The start text is changed in place,
// so the caller also gets the filled-in date back when a later rule refuses it.
TChecked CheckDates(const TProjectionRequest& r, std::string& startText, bool business) {
  const std::string mask = DateMask(r.DayFirst, r.Dash);
  // Tomorrow is the earliest day that passes the future-date rule for a changed standard schedule.
  if (startText.empty()) startText = DateToUserText(r.DayFirst, r.Dash, r.Today + 1);
  if (!IsValidDateText(r.DayFirst, startText))
    return Refuse(" Please enter a valid start date in format: " + mask, 7,
                  business ? "Start date is invalid." : "START DATE IS INVALID!");
  TChecked ok;
  ok.Start = DayOfText(startText, r.DayFirst);
  const std::string what = r.AcquisitionIsPurchase ? "purchase" : "acquisition";
  if (!business) {
    if (r.Changed && ok.Start <= r.Today)
      return Refuse(" Start date must be a future date.", 7, "START DATE IS INVALID");
    // A standard schedule takes its first step on the start day, which must lie after the
    // acquisition; a business one may start on that very day.
    if (ok.Start <= r.AcquisitionDay)
      return Refuse(
          " Start date must be later than the " + what + " date of " + r.AcquisitionText + ".", 7,
          "START DATE IS INVALID");
  } else if (ok.Start < r.AcquisitionDay) {
    return Refuse(
        " Start date cannot be older than the " + what + " date of " + r.AcquisitionText + ".", 7,
        "The start date is invalid.");
  }
  if (r.EndText.empty()) return ok;
  if (!IsValidDateText(r.DayFirst, r.EndText))
    return Refuse(" Enter end date in format: " + mask, 8, "END DATE IS INVALID.");
  ok.End = DayOfText(r.EndText, r.DayFirst);
  if (ok.End <= ok.Start)
    return Refuse(" END DATE must be later than the START DATE.", 8, "END DATE IS INVALID.");
  if (!business && r.Changed && ok.End <= r.Today)
    return Refuse(" End date must be greater than the today's date.", 8, "End Date is invalid.");
  return ok;
}

// The first rule broken decides the message and the field, so the order of the tests is what the
// user sees. The dates come last, after the amounts have passed.
TChecked CheckStandardSchedule(const TProjectionRequest& r, std::string& startText) {
  const TValueType t = r.Type;
  const Currency zero;
  if (ChangesByPercent(t) && !(r.Percent != 0))
    return Refuse(" Value type requires a percentage.", 2);
  if (r.Percent > 0 && ExceedsPercentDigits(3, 3, rtl::FloatToStr(r.Percent)))
    return Refuse("Percent must be no greater than 999.999 and have no more than 3 decimal digits.",
                  2);
  if (ChangesFromBaseValue(t) && r.Base == zero)
    return Refuse(" Value type requires a base value.", 4);
  if (r.Final > zero && t <= TValueType::IncreaseByFixedAmount && r.Current > r.Final)
    return Refuse(
        " Final Value (if not zero) must be greater than the current value for the type "
        "selected.",
        5);
  if (t >= TValueType::DecreaseByBasePercent && r.Final != zero && r.Final > r.Current)
    return Refuse(" Final Value cannot be greater than the item's current value of " +
                      Amount(r.ItemCurrentValue) + ".",
                  5);
  if (ChangesByFixedAmount(t) && !(r.Fixed > zero))
    return Refuse(" Fixed Amount must be greater than zero for value type selected.", 6);
  if (t == TValueType::DecreaseByFixedAmount && r.Fixed > r.Current)
    return Refuse(" Fixed Amount cannot be greater than the current value for the type selected.",
                  6);
  if (ChangesFromCurrentValue(t) && !(r.Current > zero))
    return Refuse(" Current Value must be greater than zero for type selected.", 4);
  return CheckDates(r, startText, false);
}

TChecked CheckBusinessSchedule(const TProjectionRequest& r, std::string& startText) {
  const TValueType t = r.Type;
  const Currency zero;
  if (IsDecliningBalance(t) && !(r.Percent != 0))
    return Refuse(" Value type requires a percentage.", 2);
  // Also keeps zero years away from the yearly division in TValueSteps.
  if (r.Years <= 0)
    return Refuse(" Change In Years must be greater than zero  for value type selected.", 3);
  if (r.Base == zero) return Refuse(" Value type requires a base value.", 4);
  if (r.Final != zero && r.Final > r.Base)
    return Refuse(" Final Value cannot be greater than the base value of " + Amount(r.Base) + ".",
                  5);
  return CheckDates(r, startText, true);
}

const char* GridShows(TValueType t) {
  switch (t) {
    case TValueType::IncreaseByBasePercent:
      return " GRID SHOWS: Value increase based on Percent of Base Value.";
    case TValueType::IncreaseByCurrentPercent:
      return " GRID SHOWS: Value increase based on Percent of Current Value.";
    case TValueType::IncreaseByFixedAmount:
      return " GRID SHOWS: Value increase based on Fixed Amount.";
    case TValueType::DecreaseByBasePercent:
      return " GRID SHOWS: Value decrease based on Percent of Base Value.";
    case TValueType::DecreaseByCurrentPercent:
      return " GRID SHOWS: Value decrease based on Percent of Current Value.";
    case TValueType::DecreaseByFixedAmount:
      return " GRID SHOWS: Value decrease based on Fixed Amount.";
    case TValueType::StraightLine:
      return " GRID SHOWS: Value decrease using Straight-Line method.";
    case TValueType::DecliningBalance:
      return " GRID SHOWS: Value decrease using Declining-Balance method.";
    case TValueType::DecliningBalanceToStraightLine:
      return " GRID SHOWS: Value decrease using Declining-Balance-SL method.";
    case TValueType::DoubleDecliningBalance:
      return " Grid SHOWS: Value decrease using Double-Declining Balance method.";
    case TValueType::SumOfYearsDigits:
      return " GRID SHOWS: Value decrease using Sum-of-Years-Digits method.";
    default:
      return "";
  }
}

}  // namespace

TValueProjection ComputeValueProjection(const TProjectionRequest& r,
                                        const TValueHistoryRows& history) {
  TValueProjection out;
  out.ValueToday = r.Current;
  out.StartText = r.StartText;
  out.EndText = r.EndText;
  const TValueType t = r.Type;
  if (t == TValueType::NoChanges) {
    out.Rows = HistoryGridRows(history, t, 0).Rows;
    out.Message = " GRID SHOWS: Current Value Only (no changes will be made)";
    return out;
  }
  // Tested before the schedule rules, so that a percent text that was refused is reported before
  // its number is used.
  if (TakesPercent(t) && (r.PercentTextRefused || r.Percent >= 1000 || r.Percent == 0)) {
    out.Outcome = TProjectionOutcome::PercentRefused;
    out.Message =
        " Percent cannot be zero, and cannot have more than 3 whole digits and 3 decimal digits.";
    out.ErrorField = 2;
    return out;
  }
  const bool business = IsBusinessType(t);
  const TChecked checked =
      business ? CheckBusinessSchedule(r, out.StartText) : CheckStandardSchedule(r, out.StartText);
  if (checked.Refused) {
    out.Outcome = TProjectionOutcome::ScheduleRefused;
    out.Message = checked.Message;
    out.Box = checked.Box;
    out.ErrorField = checked.Field;
    return out;
  }
  out.Outcome = TProjectionOutcome::Projected;
  out.StartText = DateToUserText(r.DayFirst, r.Dash, checked.Start);
  if (checked.End != 0) out.EndText = DateToUserText(r.DayFirst, r.Dash, checked.End);

  THistoryPart part = HistoryGridRows(history, t, checked.Start);
  out.Rows = std::move(part.Rows);
  const int32_t lastHistory = part.LastDay;

  TValueSchedule schedule;
  schedule.Type = t;
  schedule.Percent = r.Percent;
  schedule.Years = r.Years;
  // A limit outside 1 to 99 counts as 99; it matters only for standard schedules without a number
  // of years.
  schedule.OpenEndedYears = r.GridMaxYears >= 1 && r.GridMaxYears <= 99 ? r.GridMaxYears : 99;
  schedule.Base = r.Base;
  schedule.Final = r.Final;
  schedule.Fixed = RoundToCents(r.Fixed);
  // A schedule already under way is replayed from the work amount, a future one starts from the
  // current value. Business types ignore this and start from the base.
  schedule.Starting = checked.Start <= r.Today ? r.DerivedWorkAmount : r.Current;
  schedule.Rhythm = r.Rhythm;
  schedule.StartDay = checked.Start;
  schedule.EndDay = checked.End;
  schedule.YearEndMonth = r.YearEndMonth;
  TValueSteps steps(schedule);
  // A business schedule's first step lies after its start, so the start value gets its own row
  // with no change.
  if (business) {
    const TYmd s = YmdOf(checked.Start);
    out.Rows.push_back({s.Year, s.Month, s.Day, true, false, Currency(), steps.StartingValue()});
  }
  // The starting value holds until a step on or before today replaces it in the loop.
  if (checked.Start <= r.Today) out.ValueToday = steps.StartingValue();

  int32_t endsDay = checked.Start;
  TValueStep step;
  while (steps.Next(step)) {
    // Days up to the last history row are already shown by the history, so their steps only move
    // the value forward. If the final loop step is still among them and its value differs from the
    // item's, it is shown in a row dated today.
    if (step.Date > lastHistory) {
      out.Rows.push_back({step.Year, step.Month, step.Day, false, false, step.Change, step.Value});
    } else if (step.EndOfLoop && r.ItemCurrentValue != step.Value) {
      const TYmd today = YmdOf(r.Today);
      out.Rows.push_back(
          {today.Year, today.Month, today.Day, false, false, step.Change, step.Value});
    }
    // The row that passes the maximum stays in the grid, but ValueToday and the end date keep the
    // step before it.
    if (step.Value > r.MaxItemValue) {
      out.ExceededOn =
          rtl::FormatDateTime(r.DayFirst ? "dd mmmm yyyy" : "mmmm dd, yyyy", step.Date);
      out.Message =
          " Item exceeded maximum value $" + Amount(r.MaxItemValue) + " on " + out.ExceededOn + ".";
      break;
    }
    if (step.Date <= r.Today) out.ValueToday = step.Value;
    endsDay = step.Date;
  }
  out.EndsText = FormatDateByFlags(r.DayFirst, r.Dash, endsDay);
  out.EndsText.insert(0, 1, ' ');
  // A message about the exceeded maximum takes precedence over the description of the method.
  if (out.Message.empty()) out.Message = GridShows(t);
  return out;
}

}  // namespace app
