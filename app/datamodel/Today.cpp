/*
 * Holds one reading of the clock for an operation; ResetProgramState sets it back to zeros.
 */
#include "app/datamodel/Today.h"

#include <cmath>

#include "app/datamodel/StateReset.h"

namespace app {

TodayInfo Today;

namespace {
const TStateReset kTodayReset([] { Today = {}; });
}  // namespace

void TakeToday() {
  // Read once, so that the day number and the decoded date agree even at midnight.
  const rtl::TDateTime now = rtl::Now();
  Today.DateTime = now;
  Today.DayNumber = static_cast<int32_t>(std::trunc(now));
  rtl::DecodeDate(now, Today.Year, Today.Month, Today.Day);
}

}  // namespace app
