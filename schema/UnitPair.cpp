/*
 * Does the checked 64-bit arithmetic behind the unit pairs: a pair is joined into one total in the
 * small unit, and SplitTotal turns a total back into a floored whole and a part that is not
 * negative. Sums and products that overflow raise rtl::EIntOverflow before any result is handed
 * back.
 */
#include "schema/UnitPair.h"

#include "platform/rtl/Exception.h"

namespace schema {

namespace {

[[noreturn]] void Overflow() {
  throw rtl::EIntOverflow("Integer overflow");
}

int64_t CheckedProduct(int64_t a, int64_t b) {
  int64_t product;
  if (__builtin_mul_overflow(a, b, &product)) Overflow();
  return product;
}

}  // namespace

int64_t CheckedSum(int64_t a, int64_t b) {
  int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) Overflow();
  return sum;
}

int64_t PairTotal(int64_t whole, int64_t part, int64_t base) {
  return CheckedSum(CheckedProduct(whole, base), part);
}

void SplitTotal(int64_t total, int64_t base, int64_t& whole, int64_t& part) {
  // Division in C++ truncates toward zero, so -100 by 1728 first gives 0 and -100; the correction
  // makes that -1 and 1628.
  int64_t w = total / base;
  int64_t p = total % base;
  if (p < 0) {
    p += base;
    --w;
  }
  whole = w;
  part = p;
}

int64_t ItemVolume(int32_t heightFeet, int32_t heightInches, int32_t lengthFeet,
                   int32_t lengthInches, int32_t widthFeet, int32_t widthInches) {
  const int64_t height = int64_t{heightFeet} * 12 + heightInches;
  const int64_t length = int64_t{lengthFeet} * 12 + lengthInches;
  const int64_t width = int64_t{widthFeet} * 12 + widthInches;
  // Tested before multiplying, since two negative sides would otherwise give a positive volume.
  if (height <= 0 || length <= 0 || width <= 0) return 0;
  return CheckedProduct(CheckedProduct(height, length), width);
}

}  // namespace schema
