#include "platform/rtl/Currency.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

namespace rtl {
namespace {

using Int128 = __int128;

[[noreturn]] void Overflow() {
  throw EIntOverflow("Integer overflow");
}
[[noreturn]] void ZeroDivide() {
  throw EZeroDivide("Floating point division by zero");
}

Currency Checked(Int128 v) {
  if (v > INT64_MAX || v < INT64_MIN) Overflow();
  return Currency::FromScaled(static_cast<int64_t>(v));
}

// n / d rounded to the nearest integer, ties to even.
Int128 DivideHalfEven(Int128 n, Int128 d) {
  Int128 q = n / d;
  const Int128 r = n % d;
  if (r != 0) {
    const Int128 twice = (r < 0 ? -r : r) * 2;
    const Int128 ad = d < 0 ? -d : d;
    if (twice > ad || (twice == ad && (q & 1) != 0)) q += ((n < 0) != (d < 0)) ? -1 : 1;
  }
  return q;
}

// Reads [blanks][sign]digits[separator digits][E[sign]digits][blanks] into a
// count of 1/10,000 units, exactly, rounding further decimals half to even.
bool ParseCurrency(std::string_view s, char separator, int64_t& out) {
  size_t i = 0;
  size_t end = s.size();
  while (i < end && s[i] == ' ') ++i;
  while (end > i && s[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string digits;  // significant digits, leading zeros dropped
  int fraction = 0;    // how many of them (and dropped zeros) follow the separator
  int count = 0;
  bool point = false;
  for (; i < end; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      ++count;
      if (point) ++fraction;
      if (!digits.empty() || c != '0') digits.push_back(c);
    } else if (c == separator && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (count == 0) return false;
  int exponent = 0;
  if (i < end && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < end && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    int expDigits = 0;
    for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits)
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    if (expDigits == 0) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != end) return false;
  if (digits.empty()) {
    out = 0;
    return true;
  }
  // value = digits x 10^shift units of 1/10,000
  const int shift = exponent - fraction + 4;
  const int n = static_cast<int>(digits.size());
  if (n + shift > 20) return false;  // far beyond the range
  uint64_t limit = static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0);
  Int128 v = 0;
  const int whole = n + shift < 0 ? 0 : std::min(n, n + shift);
  for (int k = 0; k < whole; ++k) v = v * 10 + (digits[k] - '0');
  for (int k = n; k < n + shift; ++k) v *= 10;
  if (whole < n) {
    // Dropped digits: round half to even on the first one and the rest.
    const int first = n + shift < 0 ? -1 : whole;  // -1: a zero precedes the dropped digits
    const char d = first < 0 ? '0' : digits[first];
    bool restNonZero = false;
    for (int k = first + 1; k < n; ++k) restNonZero |= digits[k] != '0';
    if (first < 0) restNonZero = true;  // all digits lie below the first dropped place
    if (d > '5' || (d == '5' && (restNonZero || (v & 1) != 0))) ++v;
  }
  if (v > static_cast<Int128>(limit)) return false;
  out = negative ? static_cast<int64_t>(-v) : static_cast<int64_t>(v);
  return true;
}

}  // namespace

Currency Currency::FromInt(int64_t units) {
  return Checked(static_cast<Int128>(units) * kScale);
}

Currency Currency::FromDouble(double value) {
  // The product in doubles rounded to a whole number (adding and taking
  // away 2^52 rounds half to even) is the exact product's unless the
  // product came out a half exactly: rounding to doubles never steps over
  // a half or a whole number, which doubles below 2^52 hold. The rest (a
  // half, a large value, NaN) is settled exactly.
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  const double product = value * kScale;
  if (product > -kWhole && product < kWhole) {
    const double rounded = product >= 0 ? (product + kWhole) - kWhole : (product - kWhole) + kWhole;
    const double off = product - rounded;
    if (off != 0.5 && off != -0.5) return FromScaled(static_cast<int64_t>(rounded));
  }
  return FromDoubleExactly(value);
}

Currency Currency::FromDoubleExactly(double value) {
  // value x 10,000 rounded half to even, computed exactly: the double is
  // m x 2^e with m below 2^53, so m x 10,000 is below 2^67 and the
  // rounding is a shift of it (what rounding the product taken in extended
  // precision would give, which is exact too, without the x87 unit).
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) throw EInvalidOp("Invalid floating point operation");  // NaN, infinity
  if (biased == 0 && m == 0) return Currency();
  int e = -1074;  // subnormal
  if (biased != 0) {
    m |= uint64_t{1} << 52;
    e = biased - 1075;
  }
  using UInt128 = unsigned __int128;
  const UInt128 product = UInt128{m} * static_cast<uint64_t>(kScale);
  // The magnitude allowed: below 2^63, or 2^63 itself for a negative value.
  const UInt128 limit = (UInt128{1} << 63) - (negative ? 0 : 1);
  UInt128 q;
  if (e >= 0) {
    // At least 2^52: its product is past the limit.
    throw EInvalidOp("Invalid floating point operation");
  } else if (-e >= 68) {
    q = 0;  // below a half
  } else {
    const int shift = -e;
    q = product >> shift;
    const UInt128 rest = product & ((UInt128{1} << shift) - 1);
    const UInt128 half = UInt128{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    if (q > limit) throw EInvalidOp("Invalid floating point operation");
  }
  const auto magnitude = static_cast<uint64_t>(q);
  return FromScaled(negative ? static_cast<int64_t>(0 - magnitude)
                             : static_cast<int64_t>(magnitude));
}

Currency Currency::FromStoredDouble(double stored) {
  // Below 2^39 doubles lie closer than 1/10,000: one amount at most has a
  // given double.
  constexpr double kFine = 549755813888.0;  // 2^39
  const Currency nearest = FromDouble(stored);
  if (stored > -kFine && stored < kFine) return nearest;
  // The amounts of this double are a run of counts around the nearest one;
  // a run holding a multiple of `step` holds the multiple below or above
  // the nearest count. Whole units first, then tenths, cents, thousandths.
  const Int128 n = nearest.value_;
  for (const int64_t step : {int64_t{10000}, int64_t{1000}, int64_t{100}, int64_t{10}}) {
    Int128 below = n - n % step;
    if (below > n) below -= step;  // n % step is negative below 0
    if (below == n) return nearest;
    const Int128 above = below + step;
    auto holds = [&](Int128 count) {
      return count >= INT64_MIN && count <= INT64_MAX &&
             FromScaled(static_cast<int64_t>(count)).ToDouble() == stored;
    };
    const bool low = holds(below), high = holds(above);
    if (low && (!high || n - below <= above - n)) return FromScaled(static_cast<int64_t>(below));
    if (high) return FromScaled(static_cast<int64_t>(above));
  }
  return nearest;
}

bool Currency::FitsStoredDouble() const {
  constexpr int64_t kFine = int64_t{549755813888} * kScale;
  if (value_ > -kFine && value_ < kFine) return true;
  // The ends of the range have doubles beyond it.
  constexpr double kBeyond = 9223372036854775808.0 / kScale;
  const double stored = ToDouble();
  return stored > -kBeyond && stored < kBeyond && FromStoredDouble(stored) == *this;
}

double Currency::LargeToDouble(int64_t scaled) {
  // |scaled| / 10,000 rounded once, ties to even: the quotient of the count
  // shifted up by 64 bits (between 2^103 and 2^114) keeps 53 bits, rounded
  // on the bits below them and the remainder.
  using UInt128 = unsigned __int128;
  const bool negative = scaled < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : scaled;
  const UInt128 shifted = UInt128{magnitude} << 64;
  const UInt128 q = shifted / static_cast<uint64_t>(kScale);
  const bool inexact = shifted % static_cast<uint64_t>(kScale) != 0;
  const int bits =
      128 - (static_cast<uint64_t>(q >> 64) != 0 ? __builtin_clzll(static_cast<uint64_t>(q >> 64))
                                                 : 64 + __builtin_clzll(static_cast<uint64_t>(q)));
  const int drop = bits - 53;
  uint64_t kept = static_cast<uint64_t>(q >> drop);
  const UInt128 rest = q & ((UInt128{1} << drop) - 1);
  const UInt128 half = UInt128{1} << (drop - 1);
  if (rest > half || (rest == half && (inexact || (kept & 1) != 0))) ++kept;
  const double value = std::ldexp(static_cast<double>(kept), drop - 64);
  return negative ? -value : value;
}

double StoredCurrency(Currency value, std::string_view fieldName) {
  if (!value.FitsStoredDouble())
    throw ERangeError(CurrToStr(value) + " is not a valid value for field '" +
                      std::string(fieldName) + "'. The field cannot hold it exactly");
  return value.ToDouble();
}

Currency operator+(Currency a, Currency b) {
  int64_t r;
  if (__builtin_add_overflow(a.value_, b.value_, &r)) Overflow();
  return Currency::FromScaled(r);
}

Currency operator-(Currency a, Currency b) {
  int64_t r;
  if (__builtin_sub_overflow(a.value_, b.value_, &r)) Overflow();
  return Currency::FromScaled(r);
}

Currency Currency::operator-() const {
  if (value_ == INT64_MIN) Overflow();
  return FromScaled(-value_);
}

Currency operator*(Currency a, Currency b) {
  return Checked(DivideHalfEven(static_cast<Int128>(a.value_) * b.value_, Currency::kScale));
}

Currency operator/(Currency a, Currency b) {
  if (b.value_ == 0) ZeroDivide();
  return Checked(DivideHalfEven(static_cast<Int128>(a.value_) * Currency::kScale, b.value_));
}

Currency operator*(Currency a, int64_t b) {
  return Checked(static_cast<Int128>(a.value_) * b);
}

Currency operator/(Currency a, int64_t b) {
  if (b == 0) ZeroDivide();
  return Checked(DivideHalfEven(a.value_, b));
}

std::string CurrToStr(Currency value) {
  return CurrToText(value.Scaled(), TFloatFormat::ffGeneral, 19, 0);
}

std::string CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToText(value.Scaled(), format, 19, digits);
}

std::string FormatCurr(std::string_view format, Currency value) {
  return CurrToTextFmt(value.Scaled(), format);
}

bool TryStrToCurr(std::string_view text, Currency& value, char decimalSeparator) {
  int64_t v;
  if (!ParseCurrency(text, decimalSeparator, v)) return false;
  value = Currency::FromScaled(v);
  return true;
}

bool TryStrToCurr(std::string_view text, Currency& value) {
  return TryStrToCurr(text, value, FormatSettings().DecimalSeparator);
}

Currency StrToCurr(std::string_view text) {
  Currency v;
  if (!TryStrToCurr(text, v))
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

Currency StrToCurrDef(std::string_view text, Currency defaultValue) {
  Currency v;
  return TryStrToCurr(text, v) ? v : defaultValue;
}

}  // namespace rtl
