/*
 * Supplies the time of day, millisecond ticks and sleeps, either from the operating system or from
 * a clock that moves only when told to. GetTickCount and Sleep look up the process-wide objects at
 * each call, so a replacement takes effect at once for later calls. Two atomic pointers hold the
 * replacements, and null selects the built-in object. TManualClock guards its state with one mutex
 * and serves as both clock and sleeper, so a sleep on it advances the time it reports.
 */
#include "platform/rtl/Clock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace rtl {

namespace {

TSystemClock& SystemClock() {
  static TSystemClock clock;
  return clock;
}

TThreadSleeper& ThreadSleeper() {
  static TThreadSleeper sleeper;
  return sleeper;
}

// Null stands for the machine's own object. Both are constant-initialised, so they can be read
// even while other statics are still being set up.
std::atomic<TClock*> currentClock{nullptr};
std::atomic<TSleeper*> currentSleeper{nullptr};

}  // namespace

TDateTime TSystemClock::Now() const {
  // One reading supplies both the seconds and the milliseconds, so the two parts cannot straddle a
  // second boundary.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t seconds = ts.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  TDateTime date, time;
  if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date)) return 0;
  // A leap second reads as the last second of its minute.
  int sec = local.tm_sec > 59 ? 59 : local.tm_sec;
  TryEncodeTime(local.tm_hour, local.tm_min, sec, static_cast<int>(ts.tv_nsec / 1000000), time);
  return date + time;
}

uint32_t TSystemClock::TickCount() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // The cast keeps the low 32 bits: 4294967301 ms reads as 5.
  return static_cast<uint32_t>(ms);
}

uint64_t TSystemClock::PerformanceCounter() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

void TThreadSleeper::Sleep(uint32_t milliseconds) {
  // A zero request gives up the time slice instead of sleeping.
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TManualClock::TManualClock(TDateTime now, uint32_t tickCount) : now_(now), ticks_(tickCount) {}

TDateTime TManualClock::Now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_ + static_cast<double>(elapsedMs_) / MSecsPerDay;
}

uint32_t TManualClock::TickCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ticks_;
}

uint64_t TManualClock::PerformanceCounter() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Widened before multiplying; in 32 bits the product would overflow from 4295 ticks on.
  return static_cast<uint64_t>(ticks_) * 1000000u;
}

void TManualClock::Sleep(uint32_t milliseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  sleeps_.push_back(milliseconds);
  totalSlept_ += milliseconds;
  // This 32-bit count wraps, while elapsedMs_ has 64 bits, so Now() keeps moving forward across
  // the wrap.
  ticks_ += milliseconds;
  elapsedMs_ += milliseconds;
}

void TManualClock::SetNow(TDateTime now) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = now;
  // Time already elapsed must not be added to the new start; the tick count is left as it is.
  elapsedMs_ = 0;
}

void TManualClock::SetTickCount(uint32_t tickCount) {
  std::lock_guard<std::mutex> lock(mutex_);
  ticks_ = tickCount;
}

void TManualClock::Advance(uint32_t milliseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  ticks_ += milliseconds;
  elapsedMs_ += milliseconds;
}

std::vector<uint32_t> TManualClock::Sleeps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sleeps_;
}

uint64_t TManualClock::TotalSlept() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return totalSlept_;
}

void TManualClock::ClearSleeps() {
  std::lock_guard<std::mutex> lock(mutex_);
  sleeps_.clear();
  totalSlept_ = 0;
}

TClock& CurrentClock() {
  // The acquire load pairs with the release in the exchange, so a thread that sees the pointer
  // also sees the object's construction.
  TClock* clock = currentClock.load(std::memory_order_acquire);
  return clock ? *clock : SystemClock();
}

TClock* SetCurrentClock(TClock* clock) {
  return currentClock.exchange(clock, std::memory_order_acq_rel);
}

TSleeper& CurrentSleeper() {
  TSleeper* sleeper = currentSleeper.load(std::memory_order_acquire);
  return sleeper ? *sleeper : ThreadSleeper();
}

TSleeper* SetCurrentSleeper(TSleeper* sleeper) {
  return currentSleeper.exchange(sleeper, std::memory_order_acq_rel);
}

TScopedClock::TScopedClock(TManualClock& clock)
    : oldClock_(SetCurrentClock(&clock)), oldSleeper_(SetCurrentSleeper(&clock)) {}

// Restores what the constructor displaced, so nested scopes must end in reverse order.
TScopedClock::~TScopedClock() {
  SetCurrentClock(oldClock_);
  SetCurrentSleeper(oldSleeper_);
}

uint32_t GetTickCount() {
  return CurrentClock().TickCount();
}

void Sleep(uint32_t milliseconds) {
  CurrentSleeper().Sleep(milliseconds);
}

}  // namespace rtl
