// Integer and floating-point texts and rounding, in the run-time library's
// manner.
//
// Reading integers: blanks (spaces) may precede the number, nothing may
// follow it; an optional sign, then decimal digits or hexadecimal digits
// after "$", "x", "X", "0x" or "0X". A hexadecimal number may fill the whole
// width (StrToInt("$FFFFFFFF") is -1); any other overflow is an error.
// Errors raise EConvertError "'<text>' is not a valid integer value".
//
// Reading floating-point numbers: blanks around the number; an optional
// sign, digits with an optional decimal separator (FormatSettings' unless one
// is given), then optionally "E" or "e", a sign and digits. No thousand
// separators. Errors raise EConvertError
// "'<text>' is not a valid floating point value".
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rtl/FloatText.h"

namespace rtl {

std::string IntToStr(int64_t value);

// Upper-case hexadecimal, at least `digits` digits. A negative value shows
// its two's complement in the width of its type (32 bits for the smaller
// ones).
std::string UIntToHex(uint64_t value, int digits);
template <std::integral T>
std::string IntToHex(T value, int digits) {
  if constexpr (sizeof(T) < 4)
    return UIntToHex(static_cast<uint32_t>(static_cast<int32_t>(value)), digits);
  else
    return UIntToHex(static_cast<std::make_unsigned_t<T>>(value), digits);
}

int32_t StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
int64_t StrToInt64Def(std::string_view text, int64_t defaultValue);
bool TryStrToInt(std::string_view text, int32_t& value);
bool TryStrToInt64(std::string_view text, int64_t& value);

double StrToFloat(std::string_view text);
double StrToFloat(std::string_view text, char decimalSeparator);
double StrToFloatDef(std::string_view text, double defaultValue);
bool TryStrToFloat(std::string_view text, double& value);
bool TryStrToFloat(std::string_view text, double& value, char decimalSeparator);

// General form with 15 significant digits: "1.5", "1E20", "1.5E-7".
std::string FloatToStr(double value);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// Through a mask; see FloatToTextFmt.
std::string FormatFloat(std::string_view format, double value);

// Rounding to an integer: half to even. A NaN or a result outside the 64-bit
// range raises EInvalidOp "Invalid floating point operation".
int64_t Round(double value);
// Toward zero, with the same range check.
int64_t Trunc(double value);
// The integer and fractional parts of a value (both with its sign).
double Int(double value);
double Frac(double value);

}  // namespace rtl
