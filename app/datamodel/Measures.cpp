/*
 * Keeps running volume and weight totals as pairs of a large and a small unit. Both accumulators
 * hand their delta to AddToPair, which goes through ChangePair to turn the pair into one total in
 * the small unit and split it again.
 */
#include "app/datamodel/Measures.h"

#include <limits>

#include "platform/rtl/Exception.h"

namespace app {

namespace {

[[noreturn]] void Overflow() {
  throw rtl::EIntOverflow("Integer overflow");
}

// Sums and negations are made in 64 bits and pass through here before they are stored, so a value
// out of range raises instead of wrapping.
int32_t Narrow(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    Overflow();
  }
  return static_cast<int32_t>(value);
}

// Adds the delta (negated unless add, and kept so) to the running pair and
// normalises it. Every part is checked before the pair changes; one outside
// 32 bits raises.
void AddToPair(int32_t& big, int32_t& small, int32_t& deltaBig, int32_t& deltaSmall, int64_t addBig,
               int64_t addSmall, bool add, int32_t unit) {
  // Taking 2 lb 5 oz from 10 lb 3 oz makes the delta -2 and -5, or -37 oz; 163 - 37 = 126 oz gives
  // 7 lb 14 oz.
  if (!add) {
    addBig = -addBig;
    addSmall = -addSmall;
  }
  const int32_t newDeltaBig = Narrow(addBig);
  const int32_t newDeltaSmall = Narrow(addSmall);
  // Runs before the deltas are stored, so a raise here leaves the whole record unchanged.
  ChangePair(big, small, addBig * unit + addSmall, unit);
  deltaBig = newDeltaBig;
  deltaSmall = newDeltaSmall;
}

}  // namespace

void ChangePair(int32_t& whole, int32_t& part, int64_t delta, int32_t base) {
  int64_t newWhole = 0, newPart = 0;
  schema::SplitTotal(schema::CheckedSum(schema::PairTotal(whole, part, base), delta), base,
                     newWhole, newPart);
  // Narrow may raise, so whole is assigned before part; the part is below base and fits.
  whole = Narrow(newWhole);
  part = static_cast<int32_t>(newPart);
}

void AccumulateVolume(VolumeWork& work, bool fromSize, bool add) {
  int64_t deltaFeet = work.DeltaCubicFeet;
  int64_t deltaInches = work.DeltaCubicInches;
  if (fromSize) {
    const schema::VolumePair volume = schema::VolumePair::Of(
        schema::ItemVolume(work.HeightFeet, work.HeightInches, work.LengthFeet, work.LengthInches,
                           work.WidthFeet, work.WidthInches));
    deltaFeet = volume.Whole;
    deltaInches = volume.Part;
  }
  AddToPair(work.CubicFeet, work.CubicInches, work.DeltaCubicFeet, work.DeltaCubicInches, deltaFeet,
            deltaInches, add, kCubicInchesPerFoot);
}

void AccumulateWeight(WeightWork& work, bool add) {
  AddToPair(work.Pounds, work.Ounces, work.DeltaPounds, work.DeltaOunces, work.DeltaPounds,
            work.DeltaOunces, add, kOuncesPerPound);
}

}  // namespace app
