#include "platform/os/Sleep.h"

#include <atomic>

#include "platform/rtl/Clock.h"

namespace os {

namespace {

// The process-wide sleeper of the run-time library, so that a test clock set
// there (rtl::TScopedClock) also governs these sleeps and the tick count moves
// with them.
void RealSleep(uint32_t milliseconds) { rtl::Sleep(milliseconds); }

std::atomic<TSleepFunction> sleepFunction{&RealSleep};

}  // namespace

void Sleep(uint32_t milliseconds) {
  sleepFunction.load(std::memory_order_relaxed)(milliseconds);
}

TSleepFunction SetSleepFunction(TSleepFunction function) {
  return sleepFunction.exchange(function != nullptr ? function : &RealSleep);
}

}  // namespace os
