#include "engine/foundation/ZDBRetryPolicy.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/ZDBByteLockGuard.h"
#include "engine/foundation/ZDBCriticalSection.h"
#include "platform/rtl/Clock.h"
#include "tests/common/EngineErrorReports.h"

namespace zdb {
namespace {

// Records each sleep and how deep the watched section was held meanwhile.
class RecordingSleeper : public rtl::TSleeper {
 public:
  explicit RecordingSleeper(TZDBCriticalSection* watched = nullptr) : watched_(watched) {}
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    if (watched_ != nullptr) depths.push_back(watched_->Depth());
  }
  std::vector<uint32_t> sleeps;
  std::vector<int32_t> depths;

 private:
  TZDBCriticalSection* watched_;
};

TEST(RetryPolicy, AttemptsAndSleepsFollowTheBudget) {
  struct Case {
    int32_t tries;
    bool sleepAfterLast;
    int succeedAt;  // attempt that succeeds; 0 = none
    bool result;
    int attempts;
    size_t sleeps;
  };
  const Case cases[] = {
      {5, false, 1, true, 1, 0},   // at once: no sleep
      {5, false, 3, true, 3, 2},   // a sleep after each failure
      {5, false, 0, false, 5, 4},  // no sleep after the last try
      {5, true, 0, false, 5, 5},   // a budget counted in sleeps
      {5, true, 5, true, 5, 4},    // the last try succeeds: no sleep after it
      {1, false, 0, false, 1, 0}, {0, true, 1, false, 0, 0},  // no budget: no attempt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tries << " tries, success at " << c.succeedAt);
    RecordingSleeper sleeper;
    TZDBRetryPolicy policy{c.tries, 20, c.sleepAfterLast, &sleeper};
    int attempts = 0;
    EXPECT_EQ(policy.Run([&] { return ++attempts == c.succeedAt; }), c.result);
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(sleeper.sleeps, std::vector<uint32_t>(c.sleeps, 20));
  }
}

TEST(RetryPolicy, WaitChoosesThePauseGivesUpAndLeavesTheSection) {
  TZDBCriticalSection section;
  RecordingSleeper sleeper(&section);
  TZDBRetryPolicy policy{10, 100, false, &sleeper};
  uint32_t next = 30;
  int attempts = 0;
  TZDBRetryWait wait;
  wait.Leave = &section;
  wait.Pause = [&] { return next++; };
  wait.GiveUp = [&] { return sleeper.sleeps.size() == 3; };
  {
    TZDBSectionGuard outer(section);
    TZDBSectionGuard inner(section);
    EXPECT_FALSE(policy.Run(
        [&] {
          EXPECT_EQ(section.Depth(), 2);
          ++attempts;
          return false;
        },
        wait));
    EXPECT_EQ(section.Depth(), 2);
  }
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(sleeper.sleeps, (std::vector<uint32_t>{30, 31, 32}));
  EXPECT_EQ(sleeper.depths, (std::vector<int32_t>{0, 0, 0}));
}

TEST(RetryPolicy, WithoutASleeperTheProcessWideOneSleeps) {
  rtl::TManualClock clock;
  rtl::TScopedClock scoped(clock);
  TZDBRetryPolicy{3, 7}.Run([] { return false; });
  EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{7, 7}));
}

// A byte lock that answers as told and counts its calls.
struct FakeLock {
  bool Lock() {
    ++locks;
    return grant;
  }
  bool Unlock() {
    ++unlocks;
    if (failUnlock) throw std::runtime_error("unlock failed");
    return unlockAnswer;
  }
  bool grant = true;
  bool unlockAnswer = true;
  bool failUnlock = false;
  int locks = 0;
  int unlocks = 0;
};
using Guard = TZDBByteLockGuard<FakeLock>;

TEST(ByteLockGuard, GivesBackExactlyWhatItTook) {
  FakeLock lock;
  {
    Guard guard(lock, &FakeLock::Lock, &FakeLock::Unlock);
    EXPECT_TRUE(guard.Held());
  }
  EXPECT_EQ(lock.unlocks, 1);

  // Not obtained within the policy: nothing to give back.
  lock = {};
  lock.grant = false;
  RecordingSleeper sleeper;
  {
    Guard guard(lock, &FakeLock::Lock, &FakeLock::Unlock, TZDBRetryPolicy{4, 5, false, &sleeper});
    EXPECT_FALSE(guard.Held());
    EXPECT_FALSE(guard.Release());
  }
  EXPECT_EQ(lock.locks, 4);
  EXPECT_EQ(lock.unlocks, 0);

  // Released on the way out of a failing scope; Release answers the unlock
  // and the guard then gives nothing back again.
  lock = {};
  EXPECT_THROW(
      {
        Guard guard(lock, &FakeLock::Lock, &FakeLock::Unlock);
        throw std::runtime_error("operation failed");
      },
      std::runtime_error);
  EXPECT_EQ(lock.unlocks, 1);
  lock = {};
  lock.unlockAnswer = false;
  {
    Guard guard(lock, &FakeLock::Lock, &FakeLock::Unlock);
    EXPECT_FALSE(guard.Release());
  }
  EXPECT_EQ(lock.unlocks, 1);

  // A lock kept beyond the guard, and one taken over from the caller.
  lock = {};
  {
    Guard guard(lock, &FakeLock::Lock, &FakeLock::Unlock);
    guard.Keep();
  }
  EXPECT_EQ(lock.unlocks, 0);
  {
    Guard guard(lock, &FakeLock::Unlock, TZDBAdoptLock{});
    EXPECT_TRUE(guard.Held());
  }
  EXPECT_EQ(lock.locks, 1);
  EXPECT_EQ(lock.unlocks, 1);

  // An unlock that raises, or answers False, while the guard goes is
  // reported, not raised.
  testing::TExpectedErrorReports reports;
  lock = {};
  lock.failUnlock = true;
  EXPECT_NO_THROW({ Guard guard(lock, &FakeLock::Lock, &FakeLock::Unlock); });
  EXPECT_EQ(lock.unlocks, 1);
  lock = {};
  lock.unlockAnswer = false;
  { Guard guard(lock, &FakeLock::Lock, &FakeLock::Unlock); }
  EXPECT_EQ(lock.unlocks, 1);
  EXPECT_EQ(reports.Take(),
            (std::vector<std::string>{"giving back a byte lock failed: unlock failed",
                                      "a byte lock could not be given back"}));
}

}  // namespace
}  // namespace zdb
