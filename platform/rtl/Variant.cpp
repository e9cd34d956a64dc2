/*
 * Holds a tagged value and converts, copies and compares it according to its type code. The code
 * in type_ decides which union member is alive, so construction, copying, moving and destruction
 * all go through Reset, CopyFrom and MoveFrom, which keep the two in step. The As... conversions
 * switch on the code and end in CastError when no reading fits; AsType picks among them by target
 * code. VarCompareValue uses the same conversions to bring two values of different types to common
 * ground before ordering them.
 */
#include "platform/rtl/Variant.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"

namespace rtl {

namespace {

bool IsIntegral(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

bool IsText(TVarType t) {
  return t == varString || t == varOleStr;
}

// Dates and booleans count as numbers here, which is what lets AsDateTime accept them.
bool IsNumeric(TVarType t) {
  return IsIntegral(t) || t == varSingle || t == varDouble || t == varCurrency || t == varDate ||
         t == varBoolean;
}

// Ignores case, and leaves `value` untouched when the text is neither word.
bool ParseBoolText(std::string_view s, bool& value) {
  std::string u = UpperCase(s);
  if (u == "TRUE") {
    value = true;
  } else if (u == "FALSE") {
    value = false;
  } else {
    return false;
  }
  return true;
}

bool RoundToInt64(double v, int64_t& out) {
  if (!std::isfinite(v)) return false;
  // Under the default rounding mode nearbyint takes halves to the even neighbour: 2.5 gives 2 and
  // 3.5 gives 4.
  double r = std::nearbyint(v);
  // 2^63 is exactly representable; anything at or above it does not fit.
  if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) return false;
  out = static_cast<int64_t>(r);
  return true;
}

// Whether a number is a day of years 1 to 9999.
bool FitsDate(double v) {
  // The upper bound is exclusive so that the last day can still carry a time: 2958465.75 passes,
  // 2958466.0 does not. NaN fails both comparisons and is refused.
  return v > -693594.0 && v < 2958466.0;
}

}  // namespace

// ---- Lifetime -------------------------------------------------------------

Variant Variant::FromDateTime(TDateTime value) noexcept {
  Variant v;
  v.type_ = varDate;
  v.u_.f64 = value;
  return v;
}

Variant Variant::FromCurrency(int64_t scaled) noexcept {
  Variant v;
  v.type_ = varCurrency;
  v.u_.i64 = scaled;
  return v;
}

// type_ starts as varEmpty because CopyFrom builds into storage that holds no live member.
Variant::Variant(const Variant& other) : type_(varEmpty) {
  CopyFrom(other);
}

Variant::Variant(Variant&& other) noexcept : type_(varEmpty) {
  MoveFrom(other);
}

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    // The copy is made before the old value is destroyed. If copying throws, this object is
    // unchanged, and assigning an array one of its own elements works although Reset deletes that
    // element.
    Variant copy(other);
    Reset();
    MoveFrom(copy);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    Reset();
    MoveFrom(other);
  }
  return *this;
}

// The compiler does not destroy union members, so the live one is destroyed by hand, chosen by
// type_. Ending as varEmpty makes a second call harmless, which matters because the destructor
// calls this too.
void Variant::Reset() noexcept {
  if (type_ == varString) {
    u_.str.~basic_string();
  } else if (type_ == varOleStr) {
    u_.wstr.~basic_string();
  } else if (IsArray()) {
    delete u_.arr;
  }
  type_ = varEmpty;
  u_.i64 = 0;
}

void Variant::CopyFrom(const Variant& other) {
  // `this` is empty here.
  if (other.type_ == varString) {
    new (&u_.str) std::string(other.u_.str);
  } else if (other.type_ == varOleStr) {
    new (&u_.wstr) std::u16string(other.u_.wstr);
  } else if (other.IsArray()) {
    // Arrays are copied deeply: each element goes through the copy constructor, nested arrays
    // included, so two Variants never share a vector.
    u_.arr = new std::vector<Variant>(*other.u_.arr);
  } else {
    u_.i64 = other.u_.i64;  // every scalar lives in these eight bytes
  }
  // Set last, so that an allocation that throws above leaves this object marked empty and not
  // claiming a string or array it does not have.
  type_ = other.type_;
}

void Variant::MoveFrom(Variant& other) noexcept {
  // `this` is empty here; `other` is left empty.
  if (other.type_ == varString) {
    new (&u_.str) std::string(std::move(other.u_.str));
  } else if (other.type_ == varOleStr) {
    new (&u_.wstr) std::u16string(std::move(other.u_.wstr));
  } else if (other.IsArray()) {
    u_.arr = other.u_.arr;
    // Ownership of the vector has passed on. Without the null, the Reset below would delete the
    // array this object now holds.
    other.u_.arr = nullptr;
  } else {
    u_.i64 = other.u_.i64;
  }
  type_ = other.type_;
  // A moved-from string is still a live object, so it is destroyed here while other.type_ still
  // names it.
  other.Reset();
}

Variant Null() noexcept {
  Variant v;
  v.type_ = varNull;
  return v;
}

Variant Unassigned() noexcept {
  return Variant();
}

Variant VarArrayOf(std::vector<Variant> values) {
  Variant v;
  v.u_.arr = new std::vector<Variant>(std::move(values));
  // The type code follows the allocation, so if `new` throws, v is destroyed as an empty value.
  v.type_ = varArray | varVariant;
  return v;
}

// ---- Conversions ----------------------------------------------------------

std::string VarTypeAsText(TVarType type) {
  static const char* const kNames[] = {
      "Empty",   "Null",   "Smallint", "Integer", "Single",  "Double",   "Currency",
      "Date",    "OleStr", "Dispatch", "Error",   "Boolean", "Variant",  "Unknown",
      "Decimal", "$000F",  "ShortInt", "Byte",    "Word",    "LongWord", "Int64"};
  // Masking drops the array flag, which comes back as a prefix: 0x200C gives "Array Variant". The
  // table is indexed by the code itself, so its order must match the constants; a code beyond it
  // other than varString prints in hexadecimal, 0x0015 as "$0015".
  TVarType base = type & varTypeMask;
  std::string name;
  if (base < sizeof kNames / sizeof kNames[0]) {
    name = kNames[base];
  } else if (base == varString) {
    name = "String";
  } else {
    name = Format("$%.4x", static_cast<int32_t>(base));
  }
  return (type & varArray) ? "Array " + name : name;
}

void Variant::CastError(TVarType target) const {
  // When just one side is an array, the general message is raised; otherwise the message names
  // both types.
  if (IsArray() != ((target & varArray) != 0)) {
    throw EVariantError("Invalid variant type conversion");
  }
  throw EVariantError(Format("Could not convert variant of type (%s) into type (%s)",
                             VarTypeAsText(type_), VarTypeAsText(target)));
}

// Reads the value as a whole number, rounding fractions half to even. Null and arrays match no
// case and raise. CastError does not return, so the cases that end in it do not run on into the
// next.
int64_t Variant::AsInt64() const {
  switch (type_) {
    case varEmpty:
      return 0;
    case varBoolean:
      return u_.b ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate: {
      int64_t r;
      if (!RoundToInt64(type_ == varSingle ? u_.f32 : u_.f64, r)) CastError(varInt64);
      return r;
    }
    case varCurrency: {
      // Round half to even on the 1/10,000 units.
      int64_t q = u_.i64 / 10000, r = u_.i64 % 10000;
      // Division truncates towards zero, so the remainder has the sign of the amount and each
      // direction needs its own test. 2.5 is 25000 units: q is 2, already even, and stays. 3.5
      // gives q 3, odd, and becomes 4; -3.5 becomes -4.
      if (r > 5000 || (r == 5000 && (q & 1))) ++q;
      if (r < -5000 || (r == -5000 && (q & 1))) --q;
      return q;
    }
    case varString:
    case varOleStr: {
      std::string text = AsString();
      int64_t i;
      double d;
      bool b;
      // Whole numbers are tried first because a double cannot hold every integer above 2^53. Only
      // then is the text read as a float and rounded, so "2.5" gives 2, and last as a boolean
      // word.
      if (TryStrToInt64(text, i)) return i;
      if (TryStrToFloat(text, d) && RoundToInt64(d, i)) return i;
      if (ParseBoolText(text, b)) return b ? -1 : 0;
      CastError(varInt64);
    }
    default:
      if (IsIntegral(type_)) return u_.i64;
      CastError(varInt64);
  }
}

int32_t Variant::AsInteger() const {
  int64_t v;
  // The failure is caught and raised again so that the message names Integer, the type the caller
  // asked for, and not Int64.
  try {
    v = AsInt64();
  } catch (const EVariantError&) {
    CastError(varInteger);
  }
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    CastError(varInteger);
  }
  return static_cast<int32_t>(v);
}

double Variant::AsDouble() const {
  switch (type_) {
    case varEmpty:
      return 0;
    case varBoolean:
      return u_.b ? -1 : 0;
    case varSingle:
      return u_.f32;
    case varDouble:
    case varDate:
      return u_.f64;
    case varCurrency:
      return static_cast<double>(u_.i64) / 10000.0;
    case varString:
    case varOleStr: {
      std::string text = AsString();
      double d;
      bool b;
      if (TryStrToFloat(text, d)) return d;
      if (ParseBoolText(text, b)) return b ? -1 : 0;
      CastError(varDouble);
    }
    default:
      // Integers above 2^53 in magnitude may lose their lowest digits here.
      if (IsIntegral(type_)) return static_cast<double>(u_.i64);
      CastError(varDouble);
  }
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty:
      return false;
    case varBoolean:
      return u_.b;
    case varSingle:
      return u_.f32 != 0;
    case varDouble:
    case varDate:
      return u_.f64 != 0;
    case varCurrency:
      return u_.i64 != 0;
    case varString:
    case varOleStr: {
      std::string text = AsString();
      bool b;
      double d;
      // Any number other than zero is true, without rounding first: "0.5" is true here although
      // AsInt64 reads it as 0.
      if (ParseBoolText(text, b)) return b;
      if (TryStrToFloat(text, d)) return d != 0;
      CastError(varBoolean);
    }
    default:
      if (IsIntegral(type_)) return u_.i64 != 0;
      CastError(varBoolean);
  }
}

// Gives the text of any scalar but Null. The other conversions use it to read both string types,
// so a wide string is taken to code page 1252 before it is parsed as a number or date.
std::string Variant::AsString() const {
  switch (type_) {
    case varEmpty:
      return std::string();
    case varString:
      return u_.str;
    case varOleStr:
      return Utf16ToCp1252(u_.wstr);
    case varBoolean:
      return u_.b ? "True" : "False";
    case varSingle:
      return FloatToText(u_.f32, TFloatFormat::ffGeneral, 15, 0);
    case varDouble:
      return FloatToText(u_.f64, TFloatFormat::ffGeneral, 15, 0);
    case varCurrency:
      return CurrToStr(Currency::FromScaled(u_.i64));
    case varDate:
      return DateTimeToStr(u_.f64);
    default:
      if (IsIntegral(type_)) return IntToStr(u_.i64);
      CastError(varString);
  }
}

std::u16string Variant::AsWideString() const {
  // A wide string is returned as it is; going through AsString would put it through code page
  // 1252.
  if (type_ == varOleStr) return u_.wstr;
  try {
    return Cp1252ToUtf16(AsString());
  } catch (const EVariantError&) {
    CastError(varOleStr);
  }
}

TDateTime Variant::AsDateTime() const {
  double v;
  switch (type_) {
    case varDate:
      return u_.f64;
    case varString:
    case varOleStr: {
      std::string text = AsString();
      if (!TryStrToDateTime(text, v)) CastError(varDate);
      return v;
    }
    default:
      // Null and arrays are stopped here so that the error names Date; AsDouble would name Double.
      // Empty passes and becomes day 0.
      if (!IsNumeric(type_) && type_ != varEmpty) CastError(varDate);
      v = AsDouble();
  }
  // Only values that came through AsDouble reach this range check; stored dates and parsed texts
  // have already returned.
  if (!FitsDate(v)) CastError(varDate);
  return v;
}

// Returns units of 1/10,000. Currency and integers stay in integer arithmetic and are exact, while
// floats, dates and texts go through a double: "2.5" becomes 25000.
int64_t Variant::AsCurrency() const {
  switch (type_) {
    case varCurrency:
      return u_.i64;
    case varEmpty:
      return 0;
    case varBoolean:
      return u_.b ? -10000 : 0;
    default:
      if (IsIntegral(type_)) {
        // Tested before multiplying, because signed overflow is undefined. The largest whole
        // amount that fits is 922337203685477.
        if (u_.i64 > std::numeric_limits<int64_t>::max() / 10000 ||
            u_.i64 < std::numeric_limits<int64_t>::min() / 10000) {
          CastError(varCurrency);
        }
        return u_.i64 * 10000;
      }
      break;
  }
  double d;
  try {
    d = AsDouble();
  } catch (const EVariantError&) {
    CastError(varCurrency);
  }
  int64_t r;
  if (!RoundToInt64(d * 10000.0, r)) CastError(varCurrency);
  return r;
}

Variant Variant::AsType(TVarType type) const {
  // The order of these checks matters. A value already of the wanted type, arrays included, is
  // simply copied. Empty and Null as targets come before the Null check, so a Null can still be
  // turned into Empty, while any other target raises for it.
  if (type == type_) return *this;
  if (IsArray() || (type & varArray)) CastError(type);
  if (type == varEmpty) return Variant();
  if (type == varNull) return Null();
  if (type_ == varNull) CastError(type);
  // Converts through AsInt64 and checks the target's bounds, raising with the requested type in
  // the message in both cases. The casts below then cannot lose bits, and they select the
  // constructor that sets the type code: 300 fits varSmallint but raises for varByte.
  auto ranged = [&](int64_t lo, int64_t hi) {
    int64_t v = 0;
    try {
      v = AsInt64();
    } catch (const EVariantError&) {
      CastError(type);
    }
    if (v < lo || v > hi) CastError(type);
    return v;
  };
  switch (type) {
    case varShortInt:
      return Variant(static_cast<int8_t>(ranged(INT8_MIN, INT8_MAX)));
    case varSmallint:
      return Variant(static_cast<int16_t>(ranged(INT16_MIN, INT16_MAX)));
    case varInteger:
      return Variant(static_cast<int32_t>(ranged(INT32_MIN, INT32_MAX)));
    case varByte:
      return Variant(static_cast<uint8_t>(ranged(0, UINT8_MAX)));
    case varWord:
      return Variant(static_cast<uint16_t>(ranged(0, UINT16_MAX)));
    case varLongWord:
      return Variant(static_cast<uint32_t>(ranged(0, UINT32_MAX)));
    case varInt64:
      return Variant(ranged(INT64_MIN, INT64_MAX));
    case varSingle: {
      double d = AsDouble();
      // Only finite values are range-checked; infinities and NaN have a float form and pass
      // through.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) CastError(type);
      return Variant(static_cast<float>(d));
    }
    case varDouble:
      return Variant(AsDouble());
    case varCurrency:
      return FromCurrency(AsCurrency());
    case varDate:
      return FromDateTime(AsDateTime());
    case varBoolean:
      return Variant(AsBoolean());
    case varString:
      return Variant(AsString());
    case varOleStr:
      return Variant(AsWideString());
    default:
      throw EVariantError("Invalid variant type conversion");
  }
}

std::string VarToStr(const Variant& v) {
  // Only Null is treated specially; an array still raises.
  return v.IsNull() ? std::string() : v.AsString();
}

Variant VarAsType(const Variant& v, TVarType type) {
  return v.AsType(type);
}

// ---- Arrays ---------------------------------------------------------------

int Variant::ArrayCount() const {
  if (!IsArray()) throw EVariantError("Variant is not an array");
  return static_cast<int>(u_.arr->size());
}

const Variant& Variant::operator[](int index) const {
  if (index < 0 || index >= ArrayCount()) {
    throw EVariantError("Variant or safe array index out of bounds");
  }
  return (*u_.arr)[static_cast<size_t>(index)];
}

Variant& Variant::operator[](int index) {
  // Shares the checks of the const overload. Casting const away is sound because this object is
  // not const here.
  return const_cast<Variant&>(std::as_const(*this)[index]);
}

int VarArrayLowBound(const Variant& v, int dim) {
  if (!v.IsArray()) throw EVariantError("Variant is not an array");
  if (dim != 1) throw EVariantError("Variant or safe array index out of bounds");
  return 0;
}

int VarArrayHighBound(const Variant& v, int dim) {
  // Called only for its checks. An empty array gives -1, so a loop from the low to the high bound
  // runs zero times.
  VarArrayLowBound(v, dim);
  return v.ArrayCount() - 1;
}

// ---- Comparison -----------------------------------------------------------

namespace {

template <class T>
TVariantRelationship Order(const T& a, const T& b) {
  if (a == b) return TVariantRelationship::vrEqual;
  return a < b ? TVariantRelationship::vrLessThan : TVariantRelationship::vrGreaterThan;
}

TVariantRelationship FromSign(int c) {
  if (c == 0) return TVariantRelationship::vrEqual;
  return c < 0 ? TVariantRelationship::vrLessThan : TVariantRelationship::vrGreaterThan;
}

TVariantRelationship OrderDoubles(double a, double b) {
  // NaN has no order, not even against itself, so it is neither equal, less nor greater.
  if (std::isnan(a) || std::isnan(b)) return TVariantRelationship::vrNotEqual;
  return Order(a, b);
}

}  // namespace

// Narrows the pair down step by step: same type, Empty, Null, arrays, two texts, a text with a
// number, two numbers. Later steps rely on the earlier ones having returned; from the text steps
// on, neither side is Empty, Null or an array.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  using R = TVariantRelationship;
  const TVarType ta = a.type_, tb = b.type_;
  // The common cases first: two values of one type (key fields).
  if (ta == tb) {
    if (ta == varString) return FromSign(AnsiCompareStr(a.u_.str, b.u_.str));
    if (IsIntegral(ta) || ta == varCurrency) return Order(a.u_.i64, b.u_.i64);
  }
  // Tested before Null, so Empty also sorts before Null.
  if (ta == varEmpty || tb == varEmpty) {
    if (ta == tb) return R::vrEqual;
    return ta == varEmpty ? R::vrLessThan : R::vrGreaterThan;
  }
  if (ta == varNull || tb == varNull) return ta == tb ? R::vrEqual : R::vrNotEqual;
  if (a.IsArray() || b.IsArray()) {
    // Arrays are only equal or not equal, never ordered. Lengths must match and every pair of
    // elements must compare equal; two empty arrays are equal.
    if (!a.IsArray() || !b.IsArray() || a.u_.arr->size() != b.u_.arr->size()) return R::vrNotEqual;
    for (size_t i = 0; i < a.u_.arr->size(); ++i) {
      if (VarCompareValue((*a.u_.arr)[i], (*b.u_.arr)[i]) != R::vrEqual) return R::vrNotEqual;
    }
    return R::vrEqual;
  }
  const bool textA = IsText(ta), textB = IsText(tb);
  if (textA && textB) {
    // Through the system's collation, case-sensitive; a 1252 text meets a
    // wide one in UTF-16, which loses nothing.
    if (ta == varString && tb == varString) return FromSign(AnsiCompareStr(a.u_.str, b.u_.str));
    return FromSign(CompareStringWide(a.AsWideString(), b.AsWideString()));
  }
  if (textA || textB) {
    // The text is read as a value of the other side's type.
    const Variant& text = textA ? a : b;
    const Variant& value = textA ? b : a;
    const TVarType t = value.type_;
    R r;
    try {
      int64_t i;
      if (t == varBoolean) {
        // Any text that reads as a nonzero number becomes true, so "5" equals True.
        r = Order<int64_t>(text.AsBoolean() ? -1 : 0, value.AsInt64());
      } else if (t == varCurrency) {
        r = Order(text.AsCurrency(), value.u_.i64);
      } else if (t == varDate) {
        r = OrderDoubles(text.AsDateTime(), value.u_.f64);
      } else if (IsIntegral(t) && TryStrToInt64(text.AsString(), i)) {
        r = Order(i, value.u_.i64);
      } else {
        r = OrderDoubles(text.AsDouble(), value.AsDouble());
      }
    } catch (const EVariantError&) {
      // Whatever conversion failed, the message names the text's type and the type of the value it
      // met.
      text.CastError(t);
    }
    // r was worked out with the text on the left, so it is turned round when the text is b. For 5
    // against "7", 7 against 5 gives greater, which becomes less. Equal and not equal read the
    // same both ways.
    if (textB && r != R::vrEqual && r != R::vrNotEqual) {
      r = r == R::vrLessThan ? R::vrGreaterThan : R::vrLessThan;
    }
    return r;
  }
  // Two values that are not texts: whole numbers (booleans as -1 and 0)
  // exactly, currency in its units where the other side fits them, the rest
  // by their floating values.
  const bool wholeA = IsIntegral(ta) || ta == varBoolean;
  const bool wholeB = IsIntegral(tb) || tb == varBoolean;
  if (wholeA && wholeB) return Order(a.AsInt64(), b.AsInt64());
  if ((ta == varCurrency || wholeA) && (tb == varCurrency || wholeB)) {
    // Checks that a whole number can be scaled by 10,000, so that AsCurrency below does not raise.
    // One too large sends the pair to the floating comparison instead.
    auto fits = [](const Variant& v, bool whole) {
      if (!whole) return true;
      int64_t w = v.AsInt64();
      return w <= INT64_MAX / 10000 && w >= INT64_MIN / 10000;
    };
    if (fits(a, wholeA) && fits(b, wholeB)) return Order(a.AsCurrency(), b.AsCurrency());
  }
  return OrderDoubles(a.AsDouble(), b.AsDouble());
}

// Can raise, since it compares in full: a text that is no number, such as "abc", against an
// integer throws instead of giving false.
bool operator==(const Variant& a, const Variant& b) {
  return VarCompareValue(a, b) == TVariantRelationship::vrEqual;
}

}  // namespace rtl
