#include "app/datamodel/CurrentItem.h"

#include <limits>

#include "platform/rtl/Exception.h"

namespace app {

TCurrentItem CurrentItem;

int32_t ItemCubicInches(int32_t heightFeet, int32_t heightInches, int32_t lengthFeet,
                        int32_t lengthInches, int32_t widthFeet, int32_t widthInches) {
  const int64_t height = int64_t{heightFeet} * 12 + heightInches;
  const int64_t length = int64_t{lengthFeet} * 12 + lengthInches;
  const int64_t width = int64_t{widthFeet} * 12 + widthInches;
  if (height <= 0 || length <= 0 || width <= 0) return 0;
  int64_t volume;
  if (__builtin_mul_overflow(height, length, &volume) ||
      __builtin_mul_overflow(volume, width, &volume) ||
      volume > std::numeric_limits<int32_t>::max()) {
    throw rtl::EIntOverflow("Integer overflow");
  }
  return static_cast<int32_t>(volume);
}

}  // namespace app
