#include "app/datamodel/Measures.h"

#include <limits>

#include "platform/rtl/Exception.h"

namespace app {

namespace {

[[noreturn]] void Overflow() {
  throw rtl::EIntOverflow("Integer overflow");
}

int32_t Narrow(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    Overflow();
  }
  return static_cast<int32_t>(value);
}

// The pair (big, small) with small carried into big until 0 <= small <
// unit; a big part outside 32 bits raises.
void Normalise(int64_t big, int64_t small, int64_t unit, int32_t& outBig, int32_t& outSmall) {
  int64_t carry = small / unit;
  small %= unit;
  if (small < 0) {
    small += unit;
    --carry;
  }
  outBig = Narrow(big + carry);
  outSmall = static_cast<int32_t>(small);
}

}  // namespace

void AccumulateVolume(VolumeWork& work, bool fromSize, bool add) {
  int64_t deltaFeet = work.DeltaCubicFeet;
  int64_t deltaInches = work.DeltaCubicInches;
  if (fromSize) {
    const int64_t length = int64_t{work.LengthFeet} * 12 + work.LengthInches;
    const int64_t width = int64_t{work.WidthFeet} * 12 + work.WidthInches;
    const int64_t height = int64_t{work.HeightFeet} * 12 + work.HeightInches;
    deltaFeet = deltaInches = 0;
    if (length > 0 && width > 0 && height > 0) {
      int64_t cubic;
      if (__builtin_mul_overflow(length, width, &cubic) ||
          __builtin_mul_overflow(cubic, height, &cubic)) {
        Overflow();
      }
      deltaFeet = cubic / 1728;
      deltaInches = cubic % 1728;
    }
  }
  if (!add) {
    deltaFeet = -deltaFeet;
    deltaInches = -deltaInches;
  }
  // Everything is checked before the record changes.
  const int32_t newDeltaFeet = Narrow(deltaFeet);
  const int32_t newDeltaInches = Narrow(deltaInches);
  int32_t feet, inches;
  Normalise(int64_t{work.CubicFeet} + deltaFeet, int64_t{work.CubicInches} + deltaInches, 1728,
            feet, inches);
  work.DeltaCubicFeet = newDeltaFeet;
  work.DeltaCubicInches = newDeltaInches;
  work.CubicFeet = feet;
  work.CubicInches = inches;
}

void AccumulateWeight(WeightWork& work, bool add) {
  int64_t deltaPounds = work.DeltaPounds;
  int64_t deltaOunces = work.DeltaOunces;
  if (!add) {
    deltaPounds = -deltaPounds;
    deltaOunces = -deltaOunces;
  }
  const int32_t newDeltaPounds = Narrow(deltaPounds);
  const int32_t newDeltaOunces = Narrow(deltaOunces);
  int32_t pounds, ounces;
  Normalise(int64_t{work.Pounds} + deltaPounds, int64_t{work.Ounces} + deltaOunces, 16, pounds,
            ounces);
  work.DeltaPounds = newDeltaPounds;
  work.DeltaOunces = newDeltaOunces;
  work.Pounds = pounds;
  work.Ounces = ounces;
}

}  // namespace app
