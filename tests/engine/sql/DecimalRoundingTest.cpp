#include "engine/sql/ZDBDecimalRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Exception.h"

namespace zdb {
namespace {

TEST(DecimalRounding, EveryModeOverTiesAndNearTies) {
  // Columns: the modes HALFEVEN, HALFPOS, HALFNEG, HALFDOWN, HALFUP, RNDNEG,
  // RNDPOS, RNDDOWN, RNDUP.
  struct Case {
    double value;
    int32_t digits;
    double expected[9];
  };
  const Case cases[] = {
      {2.5, 0, {2, 3, 2, 2, 3, 2, 3, 2, 3}},
      {-2.5, 0, {-2, -2, -3, -2, -3, -3, -2, -2, -3}},
      {3.5, 0, {4, 4, 3, 3, 4, 3, 4, 3, 4}},
      // 2.675 is stored a little below; the allowance puts it on the tie.
      {2.675, 2, {2.68, 2.68, 2.67, 2.67, 2.68, 2.67, 2.68, 2.67, 2.68}},
      {2.665, 2, {2.66, 2.67, 2.66, 2.66, 2.67, 2.66, 2.67, 2.66, 2.67}},
      {1250, -2, {1200, 1300, 1200, 1200, 1300, 1200, 1300, 1200, 1300}},
      {-2.7, 0, {-3, -3, -3, -3, -3, -3, -2, -2, -3}},
      {2.1, 0, {2, 2, 2, 2, 2, 2, 3, 2, 3}},
      // Exact values stay where they are in every mode.
      {-3.0, 0, {-3, -3, -3, -3, -3, -3, -3, -3, -3}},
      {2.0, 0, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {0.1, 1, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}},
  };
  for (const Case& c : cases) {
    for (uint8_t mode = rmHalfEven; mode <= rmRndUp; ++mode) {
      SCOPED_TRACE(::testing::Message()
                   << c.value << " at " << c.digits << " in mode " << int(mode));
      EXPECT_EQ(static_cast<double>(RoundDoubleByMode(c.digits, mode, c.value)),
                c.expected[mode - 1]);
    }
  }
}

TEST(DecimalRounding, UnchangedValuesAndLimits) {
  EXPECT_EQ(RoundDoubleByMode(2, rmNone, 2.675), 2.675);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(RoundDoubleByMode(0, rmHalfEven, nan)));
  EXPECT_TRUE(std::isinf(RoundDoubleByMode(0, rmHalfUp, INFINITY)));
  EXPECT_TRUE(IsNanOrInfinite(nan));
  EXPECT_FALSE(IsNanOrInfinite(1e308));
  EXPECT_EQ(MaxRelErrDouble, 5.481726184209375e-16);
  // |value| * 10^digits must fit in 64 bits.
  EXPECT_THROW(RoundDoubleByMode(2, rmHalfEven, 1e18), rtl::EInvalidOp);
  EXPECT_EQ(RoundDoubleByMode(-2, rmHalfEven, 1e15), 1e15);
}

}  // namespace
}  // namespace zdb
