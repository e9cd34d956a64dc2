// Covers: app/datamodel/Measures, app/datamodel/Today, app/datamodel/WindowsVersion.
// The volume and weight pairs with their carries, the date of the current
// operation from the clock, and the system's version code.
#include <gtest/gtest.h>

#include <limits>

#include "app/datamodel/Measures.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/WindowsVersion.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"

namespace app {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A pair changed by a signed delta in its small unit stays normalised: a
// borrow keeps the part 0 to 1727 (0 to 15) and may leave the whole below 0.
TEST(MeasuresTest, APairChangesByASignedDeltaAndStaysNormalised) {
  struct Case {
    int32_t whole, part;
    int64_t delta;
    int32_t base;
    int32_t resultWhole, resultPart;
  } cases[] = {
      {0, 1000, 2000, 1728, 1, 1272}, {1, 1272, -2000, 1728, 0, 1000},
      {0, 100, -200, 1728, -1, 1628}, {-1, 1628, 200, 1728, 0, 100},
      {3, 4, -10, 16, 2, 10},         {0, 10, 22, 16, 2, 0},
      {0, 3, -40, 16, -3, 11},        {5, 0, 0, 16, 5, 0},
      {0, 0, -1728, 1728, -1, 0},     {kMax, 0, 15, 16, kMax, 15},
  };
  for (const Case& c : cases) {
    int32_t whole = c.whole, part = c.part;
    ChangePair(whole, part, c.delta, c.base);
    EXPECT_EQ(whole, c.resultWhole) << c.whole << " " << c.part << " " << c.delta;
    EXPECT_EQ(part, c.resultPart) << c.whole << " " << c.part << " " << c.delta;
  }
  // A whole part beyond 32 bits raises and leaves the pair as it was.
  for (auto [whole, delta] : {std::pair<int32_t, int64_t>{kMax, 16}, {kMin, -1}}) {
    int32_t w = whole, part = 0;
    EXPECT_THROW(ChangePair(w, part, delta, 16), rtl::EIntOverflow);
    EXPECT_EQ(w, whole);
    EXPECT_EQ(part, 0);
  }
  int32_t w = 0, part = 0;
  EXPECT_THROW(ChangePair(w, part, std::numeric_limits<int64_t>::max(), 1728), rtl::EIntOverflow);
}

TEST(MeasuresTest, WeightCarriesAndBorrowsOunces) {
  struct Case {
    int32_t pounds, ounces, deltaPounds, deltaOunces;
    bool add;
    int32_t resultPounds, resultOunces;
  } cases[] = {
      {2, 3, 0, 5, false, 1, 14},  {1, 15, 0, 1, true, 2, 0},
      {0, 0, 3, 40, true, 5, 8},   {0, 3, 1, 5, false, -2, 14},  // below zero, still normalised
      {10, 0, 10, 0, false, 0, 0}, {kMax - 1, 15, 0, 15, true, kMax, 14},
  };
  for (const Case& c : cases) {
    WeightWork w{c.pounds, c.ounces, c.deltaPounds, c.deltaOunces};
    AccumulateWeight(w, c.add);
    EXPECT_EQ(w.Pounds, c.resultPounds) << c.pounds << " " << c.ounces;
    EXPECT_EQ(w.Ounces, c.resultOunces) << c.pounds << " " << c.ounces;
    EXPECT_EQ(w.DeltaPounds, c.add ? c.deltaPounds : -c.deltaPounds);
  }
}

TEST(MeasuresTest, VolumeFromSizeCarriesCubicInches) {
  struct Case {
    int32_t lengthFeet, lengthInches, widthFeet, widthInches, heightFeet, heightInches;
    int32_t deltaFeet, deltaInches;
  } cases[] = {
      {1, 0, 1, 0, 1, 0, 1, 0},   {0, 10, 0, 10, 0, 10, 0, 1000},
      {2, 6, 1, 3, 0, 8, 2, 144},  // 30 x 15 x 8 = 3600
      {0, 0, 5, 0, 5, 0, 0, 0},    // a side of 0: no volume
      {1, -12, 5, 0, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    VolumeWork v;
    v.CubicFeet = 3;
    v.CubicInches = 1700;
    v.LengthFeet = c.lengthFeet;
    v.LengthInches = c.lengthInches;
    v.WidthFeet = c.widthFeet;
    v.WidthInches = c.widthInches;
    v.HeightFeet = c.heightFeet;
    v.HeightInches = c.heightInches;
    AccumulateVolume(v, true, true);
    EXPECT_EQ(v.DeltaCubicFeet, c.deltaFeet);
    EXPECT_EQ(v.DeltaCubicInches, c.deltaInches);
    const int64_t total = int64_t{3 + c.deltaFeet} * 1728 + 1700 + c.deltaInches;
    EXPECT_EQ(v.CubicFeet, total / 1728);
    EXPECT_EQ(v.CubicInches, total % 1728);
    // Taking the same item away again restores the total.
    AccumulateVolume(v, true, false);
    EXPECT_EQ(v.CubicFeet, 3);
    EXPECT_EQ(v.CubicInches, 1700);
  }
  VolumeWork v;
  v.CubicFeet = 1;
  v.CubicInches = 100;
  v.DeltaCubicInches = 200;
  AccumulateVolume(v, false, false);
  EXPECT_EQ(v.CubicFeet, 0);
  EXPECT_EQ(v.CubicInches, 1628);
  EXPECT_EQ(v.DeltaCubicInches, -200);
}

// A total that leaves 32 bits raises and leaves the record as it was.
TEST(MeasuresTest, OverflowRaisesAndChangesNothing) {
  WeightWork w{kMax, 15, 0, 1};
  EXPECT_THROW(AccumulateWeight(w, true), rtl::EIntOverflow);
  EXPECT_EQ(w.Pounds, kMax);
  EXPECT_EQ(w.Ounces, 15);
  EXPECT_EQ(w.DeltaOunces, 1);
  WeightWork negative{kMin, 0, 0, 1};
  EXPECT_THROW(AccumulateWeight(negative, false), rtl::EIntOverflow);
  WeightWork delta{0, 0, kMin, 0};
  EXPECT_THROW(AccumulateWeight(delta, false), rtl::EIntOverflow);
  EXPECT_EQ(delta.DeltaPounds, kMin);

  VolumeWork v;
  v.CubicFeet = kMax;
  v.CubicInches = 1727;
  v.DeltaCubicInches = 1;
  EXPECT_THROW(AccumulateVolume(v, false, true), rtl::EIntOverflow);
  EXPECT_EQ(v.CubicFeet, kMax);
  EXPECT_EQ(v.CubicInches, 1727);
  // Sizes whose volume has more cubic feet than 32 bits hold.
  VolumeWork huge;
  huge.LengthFeet = huge.WidthFeet = huge.HeightFeet = 100000;
  EXPECT_THROW(AccumulateVolume(huge, true, true), rtl::EIntOverflow);
  EXPECT_EQ(huge.DeltaCubicFeet, 0);
  huge.LengthFeet = huge.WidthFeet = huge.HeightFeet = kMax;
  EXPECT_THROW(AccumulateVolume(huge, true, true), rtl::EIntOverflow);
}

TEST(TodayTest, TakeTodayReadsTheClock) {
  rtl::TManualClock clock(rtl::EncodeDateTime(2024, 2, 29, 13, 45, 0, 0));
  rtl::TScopedClock scoped(clock);
  TakeToday();
  EXPECT_EQ(Today.DateTime, rtl::EncodeDateTime(2024, 2, 29, 13, 45, 0, 0));
  EXPECT_EQ(Today.DayNumber, static_cast<int32_t>(rtl::EncodeDate(2024, 2, 29)));
  EXPECT_EQ(Today.Year, 2024);
  EXPECT_EQ(Today.Month, 2);
  EXPECT_EQ(Today.Day, 29);
  // It stays until taken again.
  clock.SetNow(rtl::EncodeDate(2024, 3, 1));
  EXPECT_EQ(Today.Day, 29);
  TakeToday();
  EXPECT_EQ(Today.Month, 3);
  EXPECT_EQ(Today.Day, 1);
}

TEST(WindowsVersionTest, TheCurrentSystemIsNoLegacyOne) {
  // As before the first detection (other tests of the run may have made a
  // data module, which detects it).
  WindowsVersionCode = 0;
  LegacyWindows = true;
  EXPECT_EQ(DetectWindowsVersion(), 10);
  EXPECT_EQ(WindowsVersionCode, 10);
  EXPECT_FALSE(LegacyWindows);
  EXPECT_EQ(WindowsVersionName(10), "7");
  EXPECT_EQ(WindowsVersionName(4), "98SE");
  EXPECT_EQ(WindowsVersionName(0), "");
  EXPECT_EQ(WindowsVersionName(6), "");
}

}  // namespace
}  // namespace app
