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

// Adds the delta (negated unless add, and kept so) to the running pair and
// normalises it: small carried into big until 0 <= small < unit. Every
// part is checked before the pair changes; one outside 32 bits raises.
void AddToPair(int32_t& big, int32_t& small, int32_t& deltaBig, int32_t& deltaSmall, int64_t addBig,
               int64_t addSmall, bool add, int64_t unit) {
  if (!add) {
    addBig = -addBig;
    addSmall = -addSmall;
  }
  int64_t total = int64_t{small} + addSmall;
  int64_t carry = total / unit;
  total %= unit;
  if (total < 0) {
    total += unit;
    --carry;
  }
  const int32_t newBig = Narrow(int64_t{big} + addBig + carry);
  const int32_t newDeltaBig = Narrow(addBig);
  const int32_t newDeltaSmall = Narrow(addSmall);
  big = newBig;
  small = static_cast<int32_t>(total);
  deltaBig = newDeltaBig;
  deltaSmall = newDeltaSmall;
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
  AddToPair(work.CubicFeet, work.CubicInches, work.DeltaCubicFeet, work.DeltaCubicInches, deltaFeet,
            deltaInches, add, 1728);
}

void AccumulateWeight(WeightWork& work, bool add) {
  AddToPair(work.Pounds, work.Ounces, work.DeltaPounds, work.DeltaOunces, work.DeltaPounds,
            work.DeltaOunces, add, 16);
}

}  // namespace app
