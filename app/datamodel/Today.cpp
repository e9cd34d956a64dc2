#include "app/datamodel/Today.h"

#include <cmath>

namespace app {

TodayInfo Today;

void TakeToday() {
  const rtl::TDateTime now = rtl::Now();
  Today.DateTime = now;
  Today.DayNumber = static_cast<int32_t>(std::trunc(now));
  rtl::DecodeDate(now, Today.Year, Today.Month, Today.Day);
}

}  // namespace app
