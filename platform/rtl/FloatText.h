// Decimal digits of floating-point and currency values, and their texts in
// the run-time library's general, exponent, fixed, number and currency forms
// and through format masks ("#,##0.00;(#,##0.00)").
//
// Doubles are first turned into at most 18 significant decimal digits (the
// exact expansion of the double, correctly rounded); currency amounts (int64
// scaled by 10,000) give their exact digits, up to 19. Either is then rounded
// half away from zero to the precision asked for, as the run-time library
// does. Separators and currency forms come from FormatSettings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

struct TFloatRec {
  // The value is 0.Digits x 10^Exponent. Digits hold no trailing zeros; a
  // value that rounds to zero has no digits, Exponent 0 and no sign.
  int Exponent = 0;
  bool Negative = false;
  bool Nan = false;
  bool Infinite = false;
  std::string Digits;
};

// Rounds to at most `precision` significant digits (1 to 18) and at most
// `decimals` digits after the decimal point (9999 for no limit).
TFloatRec FloatToDecimal(double value, int precision, int decimals);
// The same for a currency amount (int64 scaled by 10,000; precision 1 to 19).
TFloatRec CurrToDecimal(int64_t scaled, int precision, int decimals);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The run-time library's FloatToText: for ffGeneral and ffExponent `digits`
// is the least number of exponent digits, for the others the number of
// decimals (0 to 18). ffFixed and ffNumber fall back to ffGeneral when the
// value has more than `precision` integer digits. Texts of NaN and the
// infinities are "NAN", "INF" and "-INF".
std::string FloatToText(double value, TFloatFormat format, int precision, int digits);
std::string CurrToText(int64_t scaled, TFloatFormat format, int precision, int digits);

// Formatting through a mask, the engine of FormatFloat and FormatCurr.
//
// Up to three sections separated by ';': positive; negative; zero. A missing
// or empty negative section uses the positive one with a leading '-'; a
// missing or empty zero section uses the positive one; a value that rounds
// to zero in its section counts as zero. An empty mask or section gives the
// general form with 15 digits. In a section:
//   0      digit placeholder, always written
//   #      digit placeholder, written when there is a significant digit
//   .      the decimal separator, written when digits follow it (the first
//          '.' only; more are ignored)
//   ,      anywhere in the section: thousand separators in the integer part
//   E+ E- e+ e-  scientific notation; the '0's after it give the least number
//          of exponent digits (at most 4); "+" also shows a positive sign
//   'x' "x"  literal text
// Other characters are written as they are. Integer digits beyond the
// placeholders are written at the first one.
std::string FloatToTextFmt(double value, std::string_view format);
std::string CurrToTextFmt(int64_t scaled, std::string_view format);

}  // namespace rtl
