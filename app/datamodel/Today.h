// The date of the current operation: the roll-ups, snapshots and value
// calculations date their work with it rather than reading the clock each
// time, so that one operation never straddles midnight. TakeToday sets it
// from the run-time library's clock (rtl::Now), which tests replace.
#pragma once

#include <cstdint>

#include "platform/rtl/DateTime.h"

namespace app {

struct TodayInfo {
  rtl::TDateTime DateTime = 0;
  int32_t DayNumber = 0;  // whole days of DateTime
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
};

// Who may change what: TakeToday only, at the start of an operation.
extern TodayInfo Today;

void TakeToday();

}  // namespace app
