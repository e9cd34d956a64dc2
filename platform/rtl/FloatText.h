// Decimal digits of floating-point values, and their texts in the run-time
// library's general, exponent, fixed, number and currency forms.
//
// Values are first turned into at most 18 significant decimal digits (the
// exact expansion of the double, correctly rounded), then rounded half away
// from zero to the precision asked for, as the run-time library does.
#pragma once

#include <string>

namespace rtl {

struct TFloatRec {
  // The value is 0.Digits x 10^Exponent. Digits hold no trailing zeros; a
  // value that rounds to zero has no digits and Exponent 0.
  int Exponent = 0;
  bool Negative = false;
  bool Nan = false;
  bool Infinite = false;
  std::string Digits;
};

// Rounds to at most `precision` significant digits (1 to 18) and at most
// `decimals` digits after the decimal point (a large number for no limit).
TFloatRec FloatToDecimal(double value, int precision, int decimals);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The run-time library's FloatToText: for ffGeneral and ffExponent `digits`
// is the least number of exponent digits, for the others the number of
// decimals. Separators and the currency forms come from FormatSettings.
std::string FloatToText(double value, TFloatFormat format, int precision, int digits);

}  // namespace rtl
