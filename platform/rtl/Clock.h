// Clocks and sleeps, injectable so that no test waits for real time.
//
// Code that reads the time of day, measures elapsed milliseconds or sleeps
// goes through a TClock and a TSleeper: either one handed to it, or the
// process-wide ones below (CurrentClock, CurrentSleeper), which are the
// machine's own until a test puts a TManualClock in their place.
//
// Tick counts are 32-bit milliseconds that wrap after about 49.7 days, as the
// system tick count does: measure elapsed time as `now - start` in uint32_t.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/rtl/DateTime.h"

namespace rtl {

class TClock {
 public:
  virtual ~TClock() = default;
  // The local date and time.
  virtual TDateTime Now() const = 0;
  // Milliseconds since an arbitrary start; wraps at 2^32.
  virtual uint32_t TickCount() const = 0;
  // A fine-grained, steadily rising counter (nanoseconds on the machine's
  // clock), for seeds and precise timing.
  virtual uint64_t PerformanceCounter() const = 0;
};

class TSleeper {
 public:
  virtual ~TSleeper() = default;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// The machine's clock: local time by the system's time zone, monotonic ticks.
class TSystemClock final : public TClock {
 public:
  TDateTime Now() const override;
  uint32_t TickCount() const override;
  uint64_t PerformanceCounter() const override;
};

// Sleeps the calling thread for real.
class TThreadSleeper final : public TSleeper {
 public:
  void Sleep(uint32_t milliseconds) override;
};

// A clock for tests: the time stands still until it is set or advanced, and
// sleeping only records the request and moves the clock on by it, so a retry
// loop that measures its budget with this clock ends after the same number of
// rounds as it would in real time, at once. Safe to use from several threads.
class TManualClock final : public TClock, public TSleeper {
 public:
  explicit TManualClock(TDateTime now = 0, uint32_t tickCount = 0);

  TDateTime Now() const override;
  uint32_t TickCount() const override;
  uint64_t PerformanceCounter() const override;
  void Sleep(uint32_t milliseconds) override;

  void SetNow(TDateTime now);
  void SetTickCount(uint32_t tickCount);
  // Moves both the date and time and the tick count on.
  void Advance(uint32_t milliseconds);

  // The sleeps asked for so far, in order.
  std::vector<uint32_t> Sleeps() const;
  uint64_t TotalSlept() const;
  void ClearSleeps();

 private:
  mutable std::mutex mutex_;
  TDateTime now_;
  uint32_t ticks_;
  uint64_t elapsedMs_ = 0;
  std::vector<uint32_t> sleeps_;
  uint64_t totalSlept_ = 0;
};

// The process-wide clock and sleeper. Setting nullptr puts the machine's own
// back; the answer is the one set before (nullptr for the machine's). The
// object set must outlive its use.
TClock& CurrentClock();
TClock* SetCurrentClock(TClock* clock);
TSleeper& CurrentSleeper();
TSleeper* SetCurrentSleeper(TSleeper* sleeper);

// Makes a test clock the process-wide clock and sleeper for a scope.
class TScopedClock {
 public:
  explicit TScopedClock(TManualClock& clock);
  ~TScopedClock();
  TScopedClock(const TScopedClock&) = delete;
  TScopedClock& operator=(const TScopedClock&) = delete;

 private:
  TClock* oldClock_;
  TSleeper* oldSleeper_;
};

// The process-wide tick count and sleep.
uint32_t GetTickCount();
void Sleep(uint32_t milliseconds);

}  // namespace rtl
