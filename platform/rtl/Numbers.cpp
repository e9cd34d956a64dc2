/*
 * Converts numbers to and from text and rounds doubles to integers. The integer readers all end in
 * ParseInteger and the floating-point ones in ParseFloat, which report failure as false; the Try
 * forms pass that on, the Def forms put in the default, and the plain forms throw with the text
 * quoted. Floating-point output is left to FloatToText and FloatToTextFmt. Where no separator is
 * given, the current one is fetched from FormatSettings at each call.
 */
#include "platform/rtl/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

namespace rtl {
namespace {

[[noreturn]] void InvalidInteger(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

[[noreturn]] void InvalidFloat(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

[[noreturn]] void InvalidOp() {
  throw EInvalidOp("Invalid floating point operation");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads an integer of `bits` bits (32 or 64). Decimal numbers must fit the
// signed range; hexadecimal ones the unsigned range, taken as two's
// complement.
bool ParseInteger(std::string_view s, int bits, int64_t& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  // The sign comes before any hexadecimal prefix, so "-$10" is -16.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Fails for an empty text and for a sign or prefix with no digits after it.
  if (i >= s.size()) return false;
  // A minus sign raises the decimal limit by one, so "-2147483648" fits 32 bits while "2147483648"
  // does not. The hexadecimal limit stays as it is.
  const uint64_t limit = hex ? (bits == 32 ? 0xFFFFFFFFull : ~0ull)
                             : (bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull) + negative;
  const unsigned base = hex ? 16 : 10;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const int d = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return false;
    // Tests before multiplying, so v cannot wrap. With limit 2147483647 and v = 214748364, a 7
    // passes (2147483640 / 10 = 214748364) and an 8 fails (2147483639 / 10 = 214748363).
    if (v > (limit - static_cast<uint64_t>(d)) / base) return false;
    v = v * base + static_cast<uint64_t>(d);
  }
  if (negative) v = 0 - v;
  // For 32 bits the upper half is cut off before the sign is read, so "$80000000" gives
  // -2147483648.
  out = bits == 32 ? static_cast<int32_t>(static_cast<uint32_t>(v)) : static_cast<int64_t>(v);
  return true;
}

// The text of a floating-point number in the form std::from_chars reads, or
// false when the text is not a number.
bool NormalizeFloat(std::string_view s, char separator, std::string& out) {
  size_t i = 0;
  size_t end = s.size();
  while (i < end && s[i] == ' ') ++i;
  while (end > i && s[end - 1] == ' ') --end;
  out.clear();
  if (i < end && (s[i] == '+' || s[i] == '-')) {
    // A plus is dropped, because std::from_chars does not accept one before the number; after the
    // "e" it does.
    if (s[i] == '-') out.push_back('-');
    ++i;
  }
  int digits = 0;
  bool point = false;
  for (; i < end; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      out.push_back(c);
      ++digits;
    } else if (c == separator && !point) {
      point = true;
      out.push_back('.');
    } else {
      break;
    }
  }
  // One digit on either side of the separator is enough: "5." and ".5" pass, "." does not.
  if (digits == 0) return false;
  if (i < end && (s[i] == 'E' || s[i] == 'e')) {
    out.push_back('e');
    ++i;
    if (i < end && (s[i] == '+' || s[i] == '-')) out.push_back(s[i++]);
    int expDigits = 0;
    for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits) out.push_back(s[i]);
    if (expDigits == 0) return false;
  }
  // Whatever stopped the scan, such as a second separator or a letter, is still unread here and
  // makes the text invalid.
  return i == end;
}

bool ParseFloat(std::string_view s, char separator, double& value) {
  std::string text;
  if (!NormalizeFloat(s, separator, text)) return false;
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // std::from_chars leaves v unchanged in this case and does not tell which end was passed, so
  // strtod decides: 1E-400 gives 0, 1E999 gives infinity and fails. strtod expects the "." of the
  // C locale.
  if (r.ec == std::errc::result_out_of_range) {
    // Too small gives zero (or a denormal); too large is an error.
    v = std::strtod(text.c_str(), nullptr);
    if (std::isinf(v)) return false;
  } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    return false;
  }
  // Written only on success, so a failed read leaves the caller's variable alone.
  value = v;
  return true;
}

}  // namespace

std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

std::string UIntToHex(uint64_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Sixteen hexadecimal digits hold all 64 bits.
  char buf[16];
  int n = 0;
  do {
    buf[n++] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::string out;
  // Only pads: 255 with 4 digits gives "00FF", with 1 digit "FF".
  if (digits > n) out.append(digits - n, '0');
  while (n > 0) out.push_back(buf[--n]);
  return out;
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  int64_t v;
  if (!ParseInteger(text, 32, v)) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
  return ParseInteger(text, 64, value);
}

int32_t StrToInt(std::string_view text) {
  int32_t v;
  if (!TryStrToInt(text, v)) InvalidInteger(text);
  return v;
}

int64_t StrToInt64(std::string_view text) {
  int64_t v;
  if (!TryStrToInt64(text, v)) InvalidInteger(text);
  return v;
}

// An overflowing number also gives the default, just as malformed text does.
int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
  int32_t v;
  return TryStrToInt(text, v) ? v : defaultValue;
}

int64_t StrToInt64Def(std::string_view text, int64_t defaultValue) {
  int64_t v;
  return TryStrToInt64(text, v) ? v : defaultValue;
}

bool TryStrToFloat(std::string_view text, double& value, char decimalSeparator) {
  return ParseFloat(text, decimalSeparator, value);
}

bool TryStrToFloat(std::string_view text, double& value) {
  return ParseFloat(text, FormatSettings().DecimalSeparator, value);
}

double StrToFloat(std::string_view text, char decimalSeparator) {
  double v;
  if (!ParseFloat(text, decimalSeparator, v)) InvalidFloat(text);
  return v;
}

double StrToFloat(std::string_view text) {
  return StrToFloat(text, FormatSettings().DecimalSeparator);
}

double StrToFloatDef(std::string_view text, double defaultValue) {
  double v;
  return TryStrToFloat(text, v) ? v : defaultValue;
}

// Fifteen digits do not identify every double, so reading the text back may give a slightly
// different value.
std::string FloatToStr(double value) {
  return FloatToText(value, TFloatFormat::ffGeneral, 15, 0);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToText(value, format, precision, digits);
}

std::string FormatFloat(std::string_view format, double value) {
  return FloatToTextFmt(value, format);
}

int64_t Round(double value) {
  // Follows the current floating-point rounding mode; in the default one 2.5 gives 2 and 3.5 gives
  // 4.
  const double r = std::nearbyint(value);
  // Written as a negated range so that NaN, which fails both comparisons, is caught too. The upper
  // bound is excluded because 2^63 itself does not fit.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) InvalidOp();
  return static_cast<int64_t>(r);
}

int64_t Trunc(double value) {
  const double r = std::trunc(value);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) InvalidOp();
  return static_cast<int64_t>(r);
}

double Int(double value) {
  return std::trunc(value);
}

// Frac(-2.75) is -0.75; an infinity gives NaN.
double Frac(double value) {
  return value - std::trunc(value);
}

}  // namespace rtl
