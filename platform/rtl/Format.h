// Type-checked text formatting in the run-time library's manner.
//
//   Format("Page %d of %s", {pageNo, name})  or  Format("...", pageNo, name)
//
// Directives: "%" ["index:"] ["-"] [width] ["." precision] type, with width
// and precision also taken from the arguments by "*". Types:
//   d  signed integer (32 or 64 bit); precision = minimum digits, zero padded
//   u  unsigned integer
//   x  hexadecimal, upper case; precision = minimum digits
//   e  scientific, "-d.ddd...E+ddd" (precision = significant digits, 15 default)
//   f  fixed, precision = decimals (2 default)
//   g  general, the shorter of fixed and scientific (15 significant default)
//   n  fixed with thousand separators (2 decimals default)
//   m  money, with the currency string and forms of FormatSettings
//   s  string (precision = greatest number of characters)
//   p  pointer, 8 hexadecimal digits
//   %% a percent sign
// The arguments are checked against the directives at run time: a mismatch,
// a missing argument or a malformed directive raises EConvertError
// ("Format '...' invalid or incompatible with argument" /
// "No argument for format '...'"). Arguments never become the format.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace rtl {

// One argument of a format: the tagged value of the run-time library's
// "array of const".
class FormatArg {
 public:
  enum class Kind : uint8_t { Int, Int64, Float, Currency, String, Char, Pointer, Bool };

  FormatArg(int32_t v) : kind_(Kind::Int) { u_.i = v; }
  FormatArg(int64_t v) : kind_(Kind::Int64) { u_.i = v; }
  FormatArg(uint32_t v) : kind_(Kind::Int64) { u_.i = v; }
  FormatArg(long long v) : kind_(Kind::Int64) { u_.i = static_cast<int64_t>(v); }
  FormatArg(unsigned long v) : kind_(Kind::Int64) { u_.i = static_cast<int64_t>(v); }
  FormatArg(unsigned long long v) : kind_(Kind::Int64) { u_.i = static_cast<int64_t>(v); }
  FormatArg(int16_t v) : FormatArg(static_cast<int32_t>(v)) {}
  FormatArg(uint16_t v) : FormatArg(static_cast<int32_t>(v)) {}
  FormatArg(uint8_t v) : FormatArg(static_cast<int32_t>(v)) {}
  FormatArg(int8_t v) : FormatArg(static_cast<int32_t>(v)) {}
  FormatArg(double v) : kind_(Kind::Float) { u_.d = v; }
  FormatArg(float v) : FormatArg(static_cast<double>(v)) {}
  FormatArg(long double v) : FormatArg(static_cast<double>(v)) {}
  FormatArg(char v) : kind_(Kind::Char) { u_.c = v; }
  FormatArg(bool v) : kind_(Kind::Bool) { u_.i = v ? 1 : 0; }
  FormatArg(const std::string& v) : kind_(Kind::String) { s_ = v; }
  FormatArg(std::string_view v) : kind_(Kind::String) { s_ = v; }
  FormatArg(const char* v) : kind_(Kind::String) {
    s_ = v ? std::string_view(v) : std::string_view();
  }
  FormatArg(const void* v) : kind_(Kind::Pointer) { u_.p = v; }

  // A currency amount: int64 scaled by 10,000 (see Currency.h).
  static FormatArg FromCurrency(int64_t scaled) {
    FormatArg a(int64_t{0});
    a.kind_ = Kind::Currency;
    a.u_.i = scaled;
    return a;
  }

  Kind kind() const { return kind_; }
  int64_t AsInt() const { return u_.i; }
  double AsFloat() const { return u_.d; }
  char AsChar() const { return u_.c; }
  const void* AsPointer() const { return u_.p; }
  std::string_view AsString() const { return s_; }

 private:
  Kind kind_;
  union {
    int64_t i;
    double d;
    char c;
    const void* p;
  } u_{};
  std::string_view s_;
};

// Formats with the arguments given as a list. The list must outlive the call
// (it always does for a braced list in the call itself).
std::string FormatV(std::string_view fmt, std::span<const FormatArg> args);

inline std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
  return FormatV(fmt, std::span<const FormatArg>(args.begin(), args.size()));
}

template <class... A>
std::string Format(std::string_view fmt, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatV(fmt, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatV(fmt, std::span<const FormatArg>(list, sizeof...(A)));
  }
}

}  // namespace rtl
