#include "engine/foundation/ZDBCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zdb {
namespace {

// Whether another thread can take the section right now.
bool OtherThreadCanEnter(TZDBCriticalSection& section) {
  bool entered = false;
  std::thread([&] {
    entered = section.TryEnter();
    if (entered) section.Leave();
  }).join();
  return entered;
}

TEST(CriticalSection, ReentrantWithItsOwnerAndDepth) {
  TZDBCriticalSection section;
  EXPECT_FALSE(section.IsHeldByCurrentThread());
  EXPECT_EQ(section.Depth(), 0);
  {
    TZDBSectionGuard outer(section);
    TZDBSectionGuard inner(section);
    EXPECT_TRUE(section.IsHeldByCurrentThread());
    EXPECT_EQ(section.Depth(), 2);
    EXPECT_FALSE(OtherThreadCanEnter(section));
    // Another thread does not hold it, whatever this one does.
    bool heldThere = true;
    std::thread([&] { heldThere = section.IsHeldByCurrentThread(); }).join();
    EXPECT_FALSE(heldThere);
  }
  EXPECT_EQ(section.Depth(), 0);
  EXPECT_TRUE(OtherThreadCanEnter(section));
}

// A wait inside the section leaves it at every depth, so that another thread
// gets in, and comes back as deep as it was.
TEST(CriticalSection, ExitLeavesEveryLevelAndComesBackAsDeep) {
  TZDBCriticalSection section;
  TZDBSectionGuard outer(section);
  TZDBSectionGuard inner(section);
  {
    TZDBSectionExit exit(section);
    EXPECT_EQ(section.Depth(), 0);
    EXPECT_TRUE(OtherThreadCanEnter(section));
  }
  EXPECT_EQ(section.Depth(), 2);
  EXPECT_FALSE(OtherThreadCanEnter(section));

  // A thread that does not hold the section leaves nothing.
  TZDBCriticalSection other;
  {
    TZDBSectionExit exit(other);
    EXPECT_EQ(other.Depth(), 0);
  }
  EXPECT_EQ(other.Depth(), 0);
}

TEST(CriticalSection, SerialisesThreads) {
  TZDBCriticalSection section;
  int64_t counter = 0;
  std::atomic<int> inside{0};
  bool overlapped = false;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      TZDBSectionGuard guard(section);
      TZDBSectionGuard again(section);
      if (inside.fetch_add(1) != 0) overlapped = true;
      ++counter;
      inside.fetch_sub(1);
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(counter, 60000);
}

#if ZDB_SECTION_CHECKS
TEST(CriticalSectionDeathTest, AssertHeldStopsAThreadThatDoesNotHoldIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TZDBCriticalSection section;
  {
    TZDBSectionGuard guard(section);
    section.AssertHeld();
  }
  EXPECT_DEATH(section.AssertHeld(), "without it");
}
#endif

}  // namespace
}  // namespace zdb
