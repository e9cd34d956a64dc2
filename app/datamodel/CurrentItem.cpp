/*
 * Holds the one shared item record, registers its reset, and computes an item's volume.
 */
#include "app/datamodel/CurrentItem.h"

#include <limits>

#include "app/datamodel/StateReset.h"
#include "platform/rtl/Exception.h"
#include "schema/UnitPair.h"

namespace app {

TCurrentItem CurrentItem;

namespace {
const TStateReset kCurrentItemReset([] { CurrentItem.Reset(); });
}  // namespace

int32_t ItemCubicInches(int32_t heightFeet, int32_t heightInches, int32_t lengthFeet,
                        int32_t lengthInches, int32_t widthFeet, int32_t widthInches) {
  const int64_t volume = schema::ItemVolume(heightFeet, heightInches, lengthFeet, lengthInches,
                                            widthFeet, widthInches);
  // The product arrives in 64 bits, so one too large for the 32-bit result is still seen here and
  // raises instead of being cut.
  if (volume > std::numeric_limits<int32_t>::max()) throw rtl::EIntOverflow("Integer overflow");
  return static_cast<int32_t>(volume);
}

}  // namespace app
