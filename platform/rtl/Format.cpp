/*
 * Expands a format text in one pass from left to right, copying plain runs and turning each
 * directive into text from a tagged argument. FormatV keeps the position in the text and the index
 * of the next argument; its two lambdas advance both, so the order in which the parts of a
 * directive are read decides which arguments "*" and the value receive. The helpers check kinds,
 * settle precisions and write digits, while floats and currency amounts go on to FloatToText and
 * CurrToText. A mismatch throws with the whole format quoted, and the text built so far is lost.
 */
#include "platform/rtl/Format.h"

#include <cstdio>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/FormatSettings.h"

namespace rtl {
namespace {

[[noreturn]] void Invalid(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

[[noreturn]] void NoArgument(std::string_view fmt) {
  throw EConvertError("No argument for format '" + std::string(fmt) + "'");
}

// Bool and Char do not count as integers, so "%d" with true raises.
bool IsInteger(const FormatArg& a) {
  return a.kind() == FormatArg::Kind::Int || a.kind() == FormatArg::Kind::Int64;
}

// Integers are not converted: "%f" needs 5.0, and 5 raises.
bool IsFloat(const FormatArg& a) {
  return a.kind() == FormatArg::Kind::Float || a.kind() == FormatArg::Kind::Currency;
}

// An integer argument as unsigned: a 32-bit one reads as its 32 bits.
uint64_t UnsignedOf(const FormatArg& a) {
  // An Int is stored sign-extended to 64 bits, so -1 has to be cut to 32 bits to read as
  // 4294967295 rather than 18446744073709551615.
  return a.kind() == FormatArg::Kind::Int ? static_cast<uint32_t>(a.AsInt())
                                          : static_cast<uint64_t>(a.AsInt());
}

// The precision of E and G: significant digits, 1 to 18 (15 when none is
// given or more are asked for).
int SignificantDigits(int precision) {
  return precision < 0 || precision > 18 ? 15 : (precision == 0 ? 1 : precision);
}

// The precision of F, N and M: decimals, at most 18 (`none` when not given).
int Decimals(int precision, int none) {
  return precision < 0 ? none : (precision > 18 ? 18 : precision);
}

// Every float directive goes through FloatToText; a currency amount keeps its
// exact digits.
std::string FloatArgText(const FormatArg& a, TFloatFormat format, int precision, int digits) {
  // A currency amount keeps its scaled integer in the union that otherwise holds the double, so
  // AsFloat must not be used on it.
  if (a.kind() != FormatArg::Kind::Currency)
    return FloatToText(a.AsFloat(), format, precision, digits);
  // Fixed forms show every digit a currency amount has (up to 19).
  const bool fixed = format != TFloatFormat::ffGeneral && format != TFloatFormat::ffExponent;
  return CurrToText(a.AsInt(), format, fixed ? 19 : precision, digits);
}

std::string Digits(uint64_t v, unsigned base) {
  // The longest text is 20 characters, 2^64 - 1 in base 10. Digits come out lowest first and are
  // reversed below; the do loop makes zero give "0".
  char buf[24];
  int n = 0;
  do {
    unsigned d = static_cast<unsigned>(v % base);
    buf[n++] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
    v /= base;
  } while (v != 0);
  std::string out;
  out.reserve(n);
  while (n > 0) out.push_back(buf[--n]);
  return out;
}

void PadZeros(std::string& digits, int precision) {
  if (precision > 0 && static_cast<int>(digits.size()) < precision)
    digits.insert(0, precision - digits.size(), '0');
}

}  // namespace

std::string FormatV(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16 * args.size());
  size_t argIndex = 0;
  size_t i = 0;
  const size_t n = fmt.size();

  // Steps past the argument it returns, so "%*d" with 5 and 42 takes 5 as the width and then 42 as
  // the value.
  auto takeArg = [&]() -> const FormatArg& {
    if (argIndex >= args.size()) NoArgument(fmt);
    return args[argIndex++];
  };
  // A number of the directive, or "*" taken from the arguments; -1 when absent.
  auto readNumber = [&](bool& found) -> int {
    found = false;
    if (i < n && fmt[i] == '*') {
      ++i;
      found = true;
      const FormatArg& a = takeArg();
      // Only the Int kind will do: a uint32_t or 64-bit argument is tagged Int64 and raises here.
      if (a.kind() != FormatArg::Kind::Int) Invalid(fmt);
      return static_cast<int>(a.AsInt());
    }
    int v = 0;
    while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
      found = true;
      // Keeps v at 999999999 or less, so int cannot overflow; further digits are read but dropped.
      if (v < 100000000) v = v * 10 + (fmt[i] - '0');
      ++i;
    }
    return v;
  };

  while (i < n) {
    char c = fmt[i];
    if (c != '%') {
      size_t next = fmt.find('%', i);
      if (next == std::string_view::npos) next = n;
      out.append(fmt.substr(i, next - i));
      i = next;
      continue;
    }
    ++i;
    if (i >= n) Invalid(fmt);
    if (fmt[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    // ["index:"] ["-"] [width] ["." precision] type
    bool found = false;
    int number = readNumber(found);
    // The number was an index, counted from 0. It moves argIndex for good: after "%1:s" a plain
    // "%s" takes argument 2.
    if (found && i < n && fmt[i] == ':') {
      argIndex = static_cast<size_t>(number < 0 ? 0 : number);
      ++i;
      number = readNumber(found);
    }
    bool left = false;
    // A "-" is accepted only before the width; in "%5-d" it is read as the type and raises.
    if (!found && i < n && fmt[i] == '-') {
      left = true;
      ++i;
      number = readNumber(found);
    }
    int width = found ? number : -1;
    // A negative width can only come from "*": -8 means left-aligned in 8 columns.
    if (width < 0 && found) {
      left = true;
      width = -width;
    }
    int precision = -1;
    if (i < n && fmt[i] == '.') {
      ++i;
      precision = readNumber(found);
      // A "." with no number, or a negative "*", counts as no precision, so the default of the
      // type applies.
      if (!found) precision = -1;
      if (precision < 0) precision = -1;
    }
    if (i >= n) Invalid(fmt);
    char type = fmt[i++];
    if (type >= 'a' && type <= 'z') type = static_cast<char>(type - 'a' + 'A');

    const FormatArg& a = takeArg();
    std::string text;
    switch (type) {
      case 'D':
      case 'U': {
        if (!IsInteger(a)) Invalid(fmt);
        int64_t v = a.AsInt();
        bool negative = false;
        uint64_t magnitude;
        if (type == 'U') {
          magnitude = UnsignedOf(a);
        } else {
          negative = v < 0;
          // Negating as unsigned also works for the lowest int64_t, whose magnitude has no signed
          // form.
          magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        }
        text = Digits(magnitude, 10);
        // Zeros go in before the sign, so precision counts digits alone: "%.4d" with -42 gives
        // "-0042".
        PadZeros(text, precision);
        if (negative) text.insert(0, 1, '-');
        break;
      }
      case 'X': {
        if (!IsInteger(a)) Invalid(fmt);
        text = Digits(UnsignedOf(a), 16);
        PadZeros(text, precision);
        break;
      }
      case 'E':
        if (!IsFloat(a)) Invalid(fmt);
        text = FloatArgText(a, TFloatFormat::ffExponent, SignificantDigits(precision), 3);
        break;
      case 'F':
        if (!IsFloat(a)) Invalid(fmt);
        text = FloatArgText(a, TFloatFormat::ffFixed, 18, Decimals(precision, 2));
        break;
      case 'G':
        if (!IsFloat(a)) Invalid(fmt);
        text = FloatArgText(a, TFloatFormat::ffGeneral, SignificantDigits(precision), 3);
        break;
      case 'N':
        if (!IsFloat(a)) Invalid(fmt);
        text = FloatArgText(a, TFloatFormat::ffNumber, 18, Decimals(precision, 2));
        break;
      case 'M':
        if (!IsFloat(a)) Invalid(fmt);
        // The default number of decimals is read at each call, so a changed setting takes effect
        // at once.
        text = FloatArgText(a, TFloatFormat::ffCurrency, 18,
                            Decimals(precision, FormatSettings().CurrencyDecimals));
        break;
      case 'S':
        if (a.kind() == FormatArg::Kind::String) {
          text = std::string(a.AsString());
        } else if (a.kind() == FormatArg::Kind::Char) {
          text = std::string(1, a.AsChar());
        } else {
          Invalid(fmt);
        }
        // Precision only shortens: "%.3s" turns "abcdef" into "abc", and a precision of 0 gives an
        // empty text.
        if (precision >= 0 && static_cast<size_t>(precision) < text.size()) text.resize(precision);
        break;
      case 'P': {
        if (a.kind() != FormatArg::Kind::Pointer) Invalid(fmt);
        text = Digits(reinterpret_cast<uintptr_t>(a.AsPointer()), 16);
        PadZeros(text, 8);
        break;
      }
      default:
        Invalid(fmt);
    }
    // Width is a minimum; a longer text is kept whole.
    if (width > 0 && static_cast<int>(text.size()) < width) {
      if (left) {
        text.append(width - text.size(), ' ');
      } else {
        text.insert(0, width - text.size(), ' ');
      }
    }
    out += text;
  }
  return out;
}

}  // namespace rtl
