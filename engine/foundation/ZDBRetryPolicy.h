// How the engine waits for a lock that another process or thread holds: a
// bounded number of attempts with sleeps between them.
//
// Every wait of the engine is such a loop, with counts the callers choose
// (the database file's byte locks 4,500 tries 20 ms apart, about 90 seconds;
// a commit's table-lock upgrade 900 tries of 100 ms; a record lock 15 tries
// of 100 ms). The sleeper is injectable, so that no test waits for real: a
// policy without one sleeps through the process-wide sleeper (rtl::
// CurrentSleeper), which tests replace with a manual clock.
//
// Budgets counted in sleeps (the database file's locks: 4,500 sleeps of
// 20 ms) sleep after the last failed attempt too; budgets counted in
// attempts (the table locks) do not.
#pragma once

#include <cstdint>
#include <functional>

namespace rtl {
class TSleeper;
}

namespace zdb {

class TZDBCriticalSection;

// How a retry loop waits between two attempts.
struct TZDBRetryWait {
  // Left fully during each sleep (and entered again as deep), so that other
  // threads can release what this one waits for.
  TZDBCriticalSection* Leave = nullptr;
  // The milliseconds of the next sleep; the policy's SleepMs when empty.
  std::function<uint32_t()> Pause;
  // Asked after each sleep: true ends the attempts (a time budget spent).
  std::function<bool()> GiveUp;
};

struct TZDBRetryPolicy {
  int32_t Tries = 1;
  uint32_t SleepMs = 0;
  // Sleep after the last failed attempt too.
  bool SleepAfterLastTry = false;
  // Where the sleeps go; the process-wide sleeper when null.
  rtl::TSleeper* Sleeper = nullptr;

  // Calls attempt until it answers true, at most Tries times (never for
  // Tries <= 0), sleeping after each failed attempt (but the last, unless
  // SleepAfterLastTry). True when an attempt succeeded.
  bool Run(const std::function<bool()>& attempt, const TZDBRetryWait& wait = {}) const;
  void Sleep(uint32_t ms) const;
};

}  // namespace zdb
