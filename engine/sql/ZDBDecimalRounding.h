// Rounding of binary floating-point values to decimal places in the nine
// modes of the SQL function ROUND.
//
// A decimal fraction such as 2.675 is stored slightly off its decimal value,
// so a plain rounding would break the decimal tie rule for it. The routines
// allow for the value's relative representation error: a value within that
// error of a rounding boundary counts as lying on it, and the mode's tie rule
// decides.
#pragma once

#include <cstdint>

namespace zdb {

enum TZDBRoundingMode : uint8_t {
  rmNone = 0,      // the value is returned unchanged
  rmHalfEven = 1,  // to nearest, ties to the even neighbour
  rmHalfPos = 2,   // to nearest, ties toward positive infinity
  rmHalfNeg = 3,   // to nearest, ties toward negative infinity
  rmHalfDown = 4,  // to nearest, ties toward zero
  rmHalfUp = 5,    // to nearest, ties away from zero
  rmRndNeg = 6,    // toward negative infinity
  rmRndPos = 7,    // toward positive infinity
  rmRndDown = 8,   // toward zero
  rmRndUp = 9,     // away from zero
};

// The relative error allowance of a value that came from a double: the
// double with the bit pattern $3CC3C0000001E5ED (about 2.47 times 2^-52).
extern const double MaxRelErrDouble;

// Rounds value to ndfd decimal fraction digits (2: hundredths, 0: integers,
// -2: hundreds) in the given mode, in 80-bit extended precision. NaN,
// infinities and mode 0 come back unchanged. |value| * 10^ndfd must lie in
// the 64-bit integer range, else rtl::EInvalidOp is raised.
long double RoundByMode(int32_t ndfd, uint8_t mode, double maxRelErr, long double value);
long double RoundDoubleByMode(int32_t ndfd, uint8_t mode, double value);

bool IsNanOrInfinite(long double value);

}  // namespace zdb
