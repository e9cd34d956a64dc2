// Volume and weight work records and the arithmetic of their pairs.
//
// A volume is held as whole cubic feet and the remaining cubic inches (0 to
// 1727, 1728 to the foot), a weight as pounds and ounces (0 to 15, 16 to
// the pound). The item adders of the policy and claim windows keep running
// totals in these records and add or take away one item's size or weight
// at a time. A running total that leaves the 32-bit range raises
// rtl::EIntOverflow and leaves the record as it was.
#pragma once

#include <cstdint>

#include "schema/UnitPair.h"

namespace app {

struct VolumeWork {
  int32_t CubicFeet = 0;  // running total
  int32_t CubicInches = 0;
  int32_t DeltaCubicFeet = 0;  // one item's volume
  int32_t DeltaCubicInches = 0;
  int32_t LengthFeet = 0;  // one item's size, for AccumulateVolume(true, ...)
  int32_t LengthInches = 0;
  int32_t WidthFeet = 0;
  int32_t WidthInches = 0;
  int32_t HeightFeet = 0;
  int32_t HeightInches = 0;
};

struct WeightWork {
  int32_t Pounds = 0;  // running total
  int32_t Ounces = 0;
  int32_t DeltaPounds = 0;  // one item's weight
  int32_t DeltaOunces = 0;
};

// With fromSize the delta is first computed from the length, width and
// height (feet and inches each): their product in cubic inches when all
// three are above 0, else nothing. Without add the delta is negated (and
// kept so). The delta is then added to the running total, normalised.
void AccumulateVolume(VolumeWork& work, bool fromSize, bool add);

// Without add the delta is negated (and kept so); then it is added to the
// running total, normalised.
void AccumulateWeight(WeightWork& work, bool add);

// Bases of the pairs: cubic inches to the cubic foot, ounces to the pound.
inline constexpr int32_t kCubicInchesPerFoot = schema::kCubicInchesPerFoot;
inline constexpr int32_t kOuncesPerPound = schema::kOuncesPerPound;

// Changes the pair (whole, part) of that base by a signed delta in the
// small unit and stores it normalised by the pairs' one rule
// (schema/UnitPair.h): with T = whole x base + part + delta, whole becomes
// floor(T / base) and part the rest, 0 to base - 1 (so taking 200 from
// (0, 100) of base 1728 gives (-1, 1628)). A whole part outside 32 bits
// raises rtl::EIntOverflow and leaves the pair as it was.
void ChangePair(int32_t& whole, int32_t& part, int64_t delta, int32_t base);

}  // namespace app
