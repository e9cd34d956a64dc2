// The class library's Variant: a value that carries its own type code.
//
// Field values, look-up results and search keys of the dataset layer travel
// as Variants. Scalars are held in place (no heap); strings own their text
// (8-bit code page 1252 for varString, UTF-16 for varOleStr); a variant array
// (VarArrayOf) owns a vector of Variants, indexed from 0.
//
// Conversions follow the run-time library: Empty reads as 0, "" or false;
// Null converts to nothing (EVariantError "Could not convert variant of type
// (Null) into type (Integer)"); booleans are -1 and 0 as numbers and "True"
// and "False" as text; texts read as numbers with "." as the decimal
// separator, or as "True"/"False"; floats round half to even to integers;
// currency is an int64 of units of 1/10,000. A conversion that cannot be made
// or whose value does not fit the target raises EVariantError with "Could not
// convert variant of type (%s) into type (%s)"; converting between an array
// and a scalar raises "Invalid variant type conversion".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/DateTime.h"

namespace rtl {

using TVarType = uint16_t;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;

enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
 public:
  Variant() noexcept : type_(varEmpty) { u_.i64 = 0; }
  Variant(int8_t v) noexcept : type_(varShortInt) { u_.i64 = v; }
  Variant(int16_t v) noexcept : type_(varSmallint) { u_.i64 = v; }
  Variant(int32_t v) noexcept : type_(varInteger) { u_.i64 = v; }
  Variant(int64_t v) noexcept : type_(varInt64) { u_.i64 = v; }
  template <class T>
  requires(std::is_same_v<T, long long> && !std::is_same_v<long long, int64_t>) Variant(T v)
  noexcept : type_(varInt64) { u_.i64 = v; }
  Variant(uint8_t v) noexcept : type_(varByte) { u_.i64 = v; }
  Variant(uint16_t v) noexcept : type_(varWord) { u_.i64 = v; }
  Variant(uint32_t v) noexcept : type_(varLongWord) { u_.i64 = v; }
  Variant(float v) noexcept : type_(varSingle) {
    u_.i64 = 0;
    u_.f32 = v;
  }
  Variant(double v) noexcept : type_(varDouble) { u_.f64 = v; }
  Variant(bool v) noexcept : type_(varBoolean) {
    u_.i64 = 0;
    u_.b = v;
  }
  Variant(char v) : Variant(std::string(1, v)) {}
  Variant(const char* v) : Variant(std::string(v ? v : "")) {}
  Variant(char* v) : Variant(static_cast<const char*>(v)) {}
  // Any other pointer would silently become a Boolean.
  template <class T>
  Variant(T*) = delete;
  Variant(std::string_view v) : Variant(std::string(v)) {}
  Variant(std::string v) : type_(varString) { new (&u_.str) std::string(std::move(v)); }
  Variant(std::u16string v) : type_(varOleStr) { new (&u_.wstr) std::u16string(std::move(v)); }

  static Variant FromDateTime(TDateTime value) noexcept;
  // `scaled` is the amount times 10,000.
  static Variant FromCurrency(int64_t scaled) noexcept;

  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() { Reset(); }

  TVarType VarType() const noexcept { return type_; }
  bool IsEmpty() const noexcept { return type_ == varEmpty; }
  bool IsNull() const noexcept { return type_ == varNull; }
  bool IsArray() const noexcept { return (type_ & varArray) != 0; }

  // Conversions; see the top of the file.
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  bool AsBoolean() const;
  std::string AsString() const;
  std::u16string AsWideString() const;
  TDateTime AsDateTime() const;
  int64_t AsCurrency() const;  // times 10,000
  // The value converted to another type code (VarAsType); varEmpty and
  // varNull give Unassigned and Null.
  Variant AsType(TVarType type) const;

  // Variant arrays: elements 0 to ArrayCount() - 1. A scalar raises
  // EVariantError "Variant is not an array"; an index outside the bounds
  // "Variant or safe array index out of bounds".
  int ArrayCount() const;
  const Variant& operator[](int index) const;
  Variant& operator[](int index);

  // Equal as VarCompareValue finds them (Null equals only Null).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  friend Variant Null() noexcept;
  friend Variant VarArrayOf(std::vector<Variant> values);
  friend TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

  void Reset() noexcept;
  void CopyFrom(const Variant& other);
  void MoveFrom(Variant& other) noexcept;
  [[noreturn]] void CastError(TVarType target) const;

  TVarType type_;
  union Storage {
    Storage() {}
    ~Storage() {}
    int64_t i64;  // every integer type, currency
    float f32;
    double f64;  // double, date
    bool b;
    std::string str;
    std::u16string wstr;
    std::vector<Variant>* arr;
  } u_;
};

Variant Null() noexcept;
Variant Unassigned() noexcept;
// A variant array of the values (bounds 0 to size - 1).
Variant VarArrayOf(std::vector<Variant> values);
inline Variant VarArrayOf(std::initializer_list<Variant> values) {
  return VarArrayOf(std::vector<Variant>(values));
}

inline TVarType VarType(const Variant& v) {
  return v.VarType();
}
inline bool VarIsNull(const Variant& v) {
  return v.IsNull();
}
inline bool VarIsEmpty(const Variant& v) {
  return v.IsEmpty();
}
inline bool VarIsArray(const Variant& v) {
  return v.IsArray();
}
// Empty or Null.
inline bool VarIsClear(const Variant& v) {
  return v.IsEmpty() || v.IsNull();
}
// The value as text; Null gives "" instead of raising.
std::string VarToStr(const Variant& v);
Variant VarAsType(const Variant& v, TVarType type);
// Array bounds of dimension 1 (the only one): 0 and count - 1.
int VarArrayLowBound(const Variant& v, int dim);
int VarArrayHighBound(const Variant& v, int dim);
// The name of a type code in conversion errors ("Integer", "String",
// "Array Variant").
std::string VarTypeAsText(TVarType type);

// Orders two values: Empty before everything, Null only equal to Null
// (vrNotEqual otherwise); numbers, dates and booleans (-1 and 0) by value;
// texts by the system's collation, case-sensitive, so texts whose bytes
// differ may still be equal ("Strasse" spelt with and without the sharp s;
// compare raw bytes as strings, not as Variants); a text against a number,
// date or boolean is first converted to that type (raising when it cannot).
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

}  // namespace rtl
