#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Clock.h"

using namespace rtl;

TEST(Random, SequenceOfTheOriginalGenerator) {
  const std::vector<int32_t> want = {0, 3, 86, 20, 27, 67, 31, 16};
  SetRandSeed(0);
  std::vector<int32_t> got;
  for (size_t i = 0; i < want.size(); ++i) got.push_back(Random(100));
  EXPECT_EQ(got, want);

  TRandom own(0);
  got.clear();
  for (size_t i = 0; i < want.size(); ++i) got.push_back(own.Next(100));
  EXPECT_EQ(got, want);

  // Floats are the stepped seed over 2^32.
  SetRandSeed(12345);
  EXPECT_DOUBLE_EQ(Random(), 0.3853505323641002);
  EXPECT_DOUBLE_EQ(Random(), 0.2893544191028923);
  EXPECT_EQ(RandSeed(), static_cast<uint32_t>(0.2893544191028923 * 4294967296.0));

  // The top of the seed range and a non-positive range.
  SetRandSeed(0xFFFFFFFFu);
  EXPECT_EQ(Random(10000), 9686);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
}

TEST(Random, DrawsStayInRange) {
  TRandom r(42);
  for (int i = 0; i < 10000; ++i) {
    int32_t v = r.Next(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    double f = r.NextFloat();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
  }
  EXPECT_EQ(TRandom(5).Next(1), 0);
}

TEST(Random, RandomizeSeedsFromTheClock) {
  TManualClock clock(0, 1234);
  TScopedClock scope(clock);
  Randomize();
  uint32_t first = RandSeed();
  Randomize();
  EXPECT_EQ(RandSeed(), first);  // same clock reading, same seed
  clock.Advance(1);
  Randomize();
  EXPECT_NE(RandSeed(), first);
}
