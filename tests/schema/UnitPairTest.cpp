// The volume and weight pairs' one rule: a change in the small unit, an
// addition of another pair (whatever the signs of its parts) and a total
// split all leave the part from 0 to base - 1 and the whole floored; checked
// arithmetic; an item's volume from its size.
#include "schema/UnitPair.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/rtl/Exception.h"

namespace schema {
namespace {

TEST(UnitPairTest, EveryChangeLeavesThePartBetweenZeroAndTheBase) {
  const struct {
    int64_t Whole, Part, Delta;
    int64_t WantWhole, WantPart;
  } volumes[] = {
      {0, 1000, 1000, 1, 272},   // 1,000 + 1,000 cubic inches
      {1, 272, -1000, 0, 1000},  //
      {0, 100, -200, -1, 1628},  // taking more than the pair holds
      {-1, 1628, 200, 0, 100},   //
      {0, 0, -1728, -1, 0},      //
      {2, 0, -1, 1, 1727},       //
      {0, 0, 3 * 1728 + 5, 3, 5},
  };
  for (const auto& c : volumes) {
    SCOPED_TRACE(std::to_string(c.Whole) + "/" + std::to_string(c.Part) + " by " +
                 std::to_string(c.Delta));
    VolumePair pair{c.Whole, c.Part};
    pair.Add(c.Delta);
    EXPECT_EQ(pair, (VolumePair{c.WantWhole, c.WantPart}));
    EXPECT_EQ(VolumePair::Of(c.Whole * 1728 + c.Part + c.Delta), pair);
  }
  // A pair with a negative part added (an item of 1 lb -3 oz) is its total
  // in the small unit: 13 ounces, whatever pair it is added to.
  WeightPair weight;
  weight.Add(1, -3);
  EXPECT_EQ(weight, (WeightPair{0, 13}));
  weight.Add(WeightPair{2, 10});
  EXPECT_EQ(weight, (WeightPair{3, 7}));
  weight.Add(-(WeightPair{3, 8}.Total()));
  EXPECT_EQ(weight, (WeightPair{-1, 15}));
  EXPECT_EQ(weight.Total(), -1);
  EXPECT_EQ(WeightPair::Of(-17), (WeightPair{-2, 15}));
  EXPECT_EQ(WeightPair::Of(ItemOunces(1, -3)), (WeightPair{0, 13}));
  // A pair as stored is taken as it is until it changes.
  EXPECT_EQ((WeightPair{1, -3}.Part), -3);
  EXPECT_TRUE(WeightPair{}.IsZero());
  EXPECT_FALSE((WeightPair{0, 1}).IsZero());
}

TEST(UnitPairTest, ArithmeticBeyondSixtyFourBitsRaisesAndLeavesThePair) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  VolumePair pair{1, 1};
  EXPECT_THROW(pair.Add(max), rtl::EIntOverflow);
  EXPECT_EQ(pair, (VolumePair{1, 1}));
  EXPECT_THROW((VolumePair{max / 1000, 0}).Total(), rtl::EIntOverflow);
  EXPECT_THROW(pair.Add(max / 1000, 0), rtl::EIntOverflow);
  EXPECT_EQ(pair, (VolumePair{1, 1}));
}

TEST(UnitPairTest, AnItemHasAVolumeOnlyWhenEveryDimensionIsAboveZero) {
  EXPECT_EQ(ItemVolume(1, 0, 1, 0, 1, 6), 12 * 12 * 18);
  EXPECT_EQ(VolumePair::Of(ItemVolume(0, 10, 1, 0, 1, 3)), (VolumePair{1, 72}));
  EXPECT_EQ(ItemVolume(0, 0, 5, 0, 5, 0), 0);
  EXPECT_EQ(ItemVolume(1, -12, 5, 0, 5, 0), 0);
  EXPECT_EQ(ItemVolume(-1, 0, -1, 0, 1, 0), 0);
  // Beyond 32 bits it is still exact; beyond 64 it raises.
  EXPECT_EQ(ItemVolume(0, 2000, 0, 2000, 0, 2000), int64_t{8'000'000'000});
  const int32_t big = std::numeric_limits<int32_t>::max();
  EXPECT_THROW(ItemVolume(big, 0, big, 0, big, 0), rtl::EIntOverflow);
}

}  // namespace
}  // namespace schema
