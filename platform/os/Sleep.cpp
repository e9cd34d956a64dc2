#include "platform/os/Sleep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace os {

namespace {

void RealSleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::atomic<TSleepFunction> sleepFunction{&RealSleep};

}  // namespace

void Sleep(uint32_t milliseconds) {
  sleepFunction.load(std::memory_order_relaxed)(milliseconds);
}

TSleepFunction SetSleepFunction(TSleepFunction function) {
  return sleepFunction.exchange(function != nullptr ? function : &RealSleep);
}

}  // namespace os
