/*
 * Scales a value by a power of ten, rounds it to a whole number and scales it back. The modes
 * differ in how they shift the scaled value by the error allowance before the shared
 * nearest-integer step. Modes that are symmetrical about zero work on the magnitude and get the
 * sign back at the end.
 */
#include "engine/sql/ZDBDecimalRounding.h"

#include <bit>
#include <cmath>

#include "platform/rtl/Exception.h"

namespace zdb {

const double MaxRelErrDouble = std::bit_cast<double>(uint64_t{0x3CC3C0000001E5ED});

bool IsNanOrInfinite(long double value) {
  return std::isnan(value) || std::isinf(value);
}

namespace {

// To the nearest 64-bit integer, ties to even, as the processor rounds.
long double RoundHalfEven(long double t) {
  // 2^63 as an extended value; the range is [-2^63, 2^63).
  constexpr long double kLimit = 9223372036854775808.0L;
  const long double r = std::nearbyintl(t);
  // Written as a negated range test so that NaN, which fails every comparison, raises too.
  if (!(r >= -kLimit && r < kLimit)) throw rtl::EInvalidOp("Invalid floating point operation");
  return r;
}

}  // namespace

long double RoundByMode(int32_t ndfd, uint8_t mode, double maxRelErr, long double value) {
  if (IsNanOrInfinite(value) || mode == rmNone) return value;
  // Beyond 10^4932 the power is infinite: the multiplying stops there.
  long double p = 1.0L;
  for (int64_t i = ndfd < 0 ? -int64_t{ndfd} : ndfd; i > 0 && !std::isinf(p); --i) p *= 10.0L;
  long double x, e;
  if (ndfd >= 0) {
    x = value * p;
    e = std::fabs(value * maxRelErr) * p;
  } else {
    x = value / p;
    e = std::fabs(value * maxRelErr) / p;
  }
  long double r;
  switch (mode) {
    case rmHalfEven:
      // Leaning down first finds the lower neighbour of a tie. For 2.5 this gives 2, which is even
      // and stays; for 3.5 it gives 3, which is odd, so leaning up gives 4.
      r = RoundHalfEven(x - e);
      if (std::fmod(r, 2.0L) != 0) r = RoundHalfEven(x + e);
      break;
    case rmHalfPos:
      r = RoundHalfEven(x + e);
      break;
    case rmHalfNeg:
      r = RoundHalfEven(x - e);
      break;
    case rmHalfDown:
      r = RoundHalfEven(std::fabs(x) - e);
      break;
    case rmHalfUp:
      r = RoundHalfEven(std::fabs(x) + e);
      break;
    case rmRndNeg:
      // The half turns nearest into downward: 2.7 becomes about 2.2 and gives 2. Adding e keeps a
      // whole 3 from landing on the tie 2.5, which would round to 2.
      r = RoundHalfEven(x + (e - 0.5L));
      break;
    case rmRndPos:
      r = RoundHalfEven(x - (e - 0.5L));
      break;
    case rmRndDown:
      r = RoundHalfEven(std::fabs(x) + (e - 0.5L));
      break;
    case rmRndUp:
      r = RoundHalfEven(std::fabs(x) - (e - 0.5L));
      break;
    default:
      r = RoundHalfEven(x);
      break;
  }
  // No digit is kept at all: 0 stays 0 (not 0 times an infinite power).
  long double result = ndfd >= 0 ? r / p : r == 0 ? 0.0L : r * p;
  if ((mode == rmHalfDown || mode == rmHalfUp || mode == rmRndDown || mode == rmRndUp) && value < 0)
    result = -result;
  return result;
}

long double RoundDoubleByMode(int32_t ndfd, uint8_t mode, double value) {
  return RoundByMode(ndfd, mode, MaxRelErrDouble, value);
}

}  // namespace zdb
