/*
 * Repeats an attempt until it succeeds, the tries run out or the caller gives up, sleeping in
 * between.
 */
#include "engine/foundation/ZDBRetryPolicy.h"

#include <optional>

#include "engine/foundation/ZDBCriticalSection.h"
#include "platform/rtl/Clock.h"

namespace zdb {

void TZDBRetryPolicy::Sleep(uint32_t ms) const {
  (Sleeper != nullptr ? *Sleeper : rtl::CurrentSleeper()).Sleep(ms);
}

bool TZDBRetryPolicy::Run(const std::function<bool()>& attempt, const TZDBRetryWait& wait) const {
  if (Tries <= 0) return false;
  for (int32_t done = 1;; ++done) {
    if (attempt()) return true;
    // With Tries = 3 and every attempt failing there are two sleeps, or three with
    // SleepAfterLastTry.
    const bool last = done >= Tries;
    if (last && !SleepAfterLastTry) return false;
    const uint32_t ms = wait.Pause ? wait.Pause() : SleepMs;
    {
      // Its scope ends before GiveUp is asked, so the section is held again by then.
      std::optional<TZDBSectionExit> away;
      if (wait.Leave != nullptr) away.emplace(*wait.Leave);
      Sleep(ms);
    }
    if (last || (wait.GiveUp && wait.GiveUp())) return false;
  }
}

}  // namespace zdb
