// The application's money type: a 64-bit integer count of 1/10,000 units,
// with checked arithmetic.
//
// Sums, differences and integer products that leave the 64-bit range raise
// EIntOverflow "Integer overflow"; division by zero raises EZeroDivide
// "Floating point division by zero". Products and quotients of two amounts
// and amounts made from doubles are rounded to 1/10,000 with ties to even.
// A double that is NaN or beyond the range raises EInvalidOp.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/FloatText.h"
#include "platform/rtl/Format.h"

namespace rtl {

class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;

  // From the stored count of 1/10,000 units.
  static constexpr Currency FromScaled(int64_t scaled) {
    Currency c;
    c.value_ = scaled;
    return c;
  }
  // From whole units (checked).
  static Currency FromInt(int64_t units);
  // From a double, rounded to 1/10,000, ties to even.
  static Currency FromDouble(double value);

  // The engine keeps a CURRENCY column as the double nearest the amount
  // (ToDouble). From 2^39 units on, a double is coarser than 1/10,000 and
  // neighbouring amounts share one: reading takes the one of them with the
  // fewest decimals (the nearest of those), so that an amount in cents comes
  // back as it was written up to 2^46 units (70,368,744,177,664). Below
  // 2^39 this is FromDouble.
  static Currency FromStoredDouble(double stored);

  static constexpr Currency Max() { return FromScaled(INT64_MAX); }
  static constexpr Currency Min() { return FromScaled(INT64_MIN); }

  constexpr int64_t Scaled() const { return value_; }
  // The nearest double, ties to even.
  double ToDouble() const {
    constexpr int64_t kExact = int64_t{1} << 53;  // a count a double holds exactly
    return value_ > -kExact && value_ < kExact ? static_cast<double>(value_) / kScale
                                               : LargeToDouble(value_);
  }
  // Whether a CURRENCY column holds the amount: FromStoredDouble gives it
  // back from its double. Every amount below 2^39 units fits, and every
  // amount in cents below 2^46.
  bool FitsStoredDouble() const;

  friend Currency operator+(Currency a, Currency b);
  friend Currency operator-(Currency a, Currency b);
  friend Currency operator*(Currency a, Currency b);
  friend Currency operator/(Currency a, Currency b);
  friend Currency operator*(Currency a, int64_t b);
  friend Currency operator*(int64_t a, Currency b) { return b * a; }
  friend Currency operator/(Currency a, int64_t b);
  Currency operator-() const;
  Currency& operator+=(Currency b) { return *this = *this + b; }
  Currency& operator-=(Currency b) { return *this = *this - b; }
  Currency& operator*=(Currency b) { return *this = *this * b; }
  Currency& operator/=(Currency b) { return *this = *this / b; }

  friend constexpr bool operator==(Currency, Currency) = default;
  friend constexpr std::strong_ordering operator<=>(Currency, Currency) = default;

  // Passes the exact amount to Format ("%m", "%f", "%n", "%g", "%e").
  operator FormatArg() const { return FormatArg::FromCurrency(value_); }

 private:
  // FromDouble in whole numbers: every value, raising when out of range.
  static Currency FromDoubleExactly(double value);
  // ToDouble of a count beyond 2^53, which a double holds only rounded.
  static double LargeToDouble(int64_t scaled);

  int64_t value_ = 0;
};

// The double a money column keeps for the amount (ToDouble). An amount the
// column would give back as another (FitsStoredDouble) raises ERangeError
// "<amount> is not a valid value for field '<name>'. The field cannot hold
// it exactly": it is refused, never rounded.
double StoredCurrency(Currency value, std::string_view fieldName);

// The general form: no thousand separators, no trailing zeros, at most four
// decimals ("1234.5", "-0.0001", "0").
std::string CurrToStr(Currency value);
std::string CurrToStrF(Currency value, TFloatFormat format, int digits);
// Through a mask, with the amount's exact digits; see FloatToTextFmt.
std::string FormatCurr(std::string_view format, Currency value);

// Reads the text as FloatToStr's reader does (blanks, sign, decimal separator
// of FormatSettings, exponent), exactly: more than four decimals round to
// 1/10,000 with ties to even. Errors raise EConvertError
// "'<text>' is not a valid floating point value".
Currency StrToCurr(std::string_view text);
Currency StrToCurrDef(std::string_view text, Currency defaultValue);
bool TryStrToCurr(std::string_view text, Currency& value);
bool TryStrToCurr(std::string_view text, Currency& value, char decimalSeparator);

}  // namespace rtl
