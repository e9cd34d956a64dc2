// How values of different storage types meet: the promotion table (for
// arithmetic and for comparison), conversion of a stored value into another
// storage type, and the ordering of two stored values, NULLs included.
//
// Values are passed as pointers to their stored form (ZDBTypes.h); for the
// character types, MEMO and WIDEMEMO the pointer is the text itself,
// zero-terminated (1252 bytes, or UTF-16 units for the wide types).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/foundation/ZDBTypes.h"

namespace zdb {

enum TZDBCompareResult : uint8_t {
  crEqual = 0,
  crLess = 1,  // left before right
  crGreater = 2,
  crLeftNull = 3,  // only the left value is NULL
  crRightNull = 4,
  crBothNull = 5,
};

// The storage type in which values of t1 and t2 meet; stNone when they do
// not. Not symmetric: (SHORTINT, WORD) is WORD, (WORD, SHORTINT) INTEGER.
// Dates, times and time stamps meet text as text in arithmetic and as the
// date type in comparisons.
TZDBStorageDataType PromoteTypes(TZDBStorageDataType t1, TZDBStorageDataType t2,
                                 bool forComparison);

// PromoteTypes on the SQL types' storage types; the result is the first SQL
// type when the storage type is the first's, else the second when it is
// the second's, else the SQL type of the storage type.
TZDBSQLDataType PromoteSQLTypes(TZDBSQLDataType t1, TZDBSQLDataType t2, bool forComparison);

// A converted value held by the caller (on the stack, say) instead of in a
// new block: fixed-size values inline, texts in strings, so that numbers
// and short texts need no heap. Data() is the value in its stored form
// (texts zero-terminated), Size() its size as a block would have it.
class TZDBConvertedValue {
 public:
  enum Kind : uint8_t { kFixed, kAnsi, kWide, kRaw };

  const void* Data() const {
    switch (kind_) {
      case kFixed:
        return fixed_;
      case kAnsi:
        return ansi_.c_str();
      case kWide:
        return wide_.c_str();
      case kRaw:
        return ansi_.data();
    }
    return nullptr;
  }
  int32_t Size() const {
    switch (kind_) {
      case kFixed:
        return fixedSize_;
      case kAnsi:
        return static_cast<int32_t>(ansi_.size() + 1);
      case kWide:
        return static_cast<int32_t>(2 * (wide_.size() + 1));
      case kRaw:
        return static_cast<int32_t>(ansi_.size());
    }
    return 0;
  }
  Kind kind() const { return kind_; }
  const std::string& Ansi() const { return ansi_; }
  const std::u16string& Wide() const { return wide_; }

  template <class T>
  void PutFixed(const T& v) {
    static_assert(sizeof(T) <= sizeof fixed_);
    kind_ = kFixed;
    fixedSize_ = sizeof(T);
    std::memcpy(fixed_, &v, sizeof v);
  }
  void PutExtended(long double v);
  void PutAnsi(std::string s) {
    kind_ = kAnsi;
    ansi_ = std::move(s);
  }
  void PutWide(std::u16string s) {
    kind_ = kWide;
    wide_ = std::move(s);
  }
  void PutRaw(std::string bytes) {
    kind_ = kRaw;
    ansi_ = std::move(bytes);
  }
  // Text into a character type: wide types get it widened.
  void PutText(TZDBStorageDataType target, std::string s);

 private:
  Kind kind_ = kFixed;
  int32_t fixedSize_ = 0;
  alignas(16) unsigned char fixed_[16];
  std::string ansi_;  // kAnsi: the text; kRaw: the bytes
  std::u16string wide_;
};

// ConvertValue into a caller's TZDBConvertedValue, with the same errors.
void ConvertValueInto(const void* source, int32_t sourceSize, TZDBStorageDataType sourceType,
                      TZDBStorageDataType destType, TZDBConvertedValue& out);

// A new ZDBMemoryManager block holding the value converted into destType,
// its size in destSize; the caller frees it. sourceSize is used only by
// MEMO and WIDEMEMO sources (bytes of text, below 1 when unknown: then the
// text ends at its terminator). Raises 30052 for a pair without a rule and
// 30051 when the conversion itself fails (a text that is no number, a date
// out of range); no block is left behind then.
void* ConvertValue(const void* source, int32_t sourceSize, TZDBStorageDataType sourceType,
                   TZDBStorageDataType destType, int32_t& destSize);
void* ConvertValueBuffer(const void* source, int32_t sourceSize, TZDBStorageDataType sourceType,
                         TZDBStorageDataType destType);

// Orders two stored values. NULLs first: both NULL, left NULL or right NULL
// give crBothNull, crLeftNull, crRightNull. Values of one type (other than
// MEMO and WIDEMEMO) are compared directly; others meet in
// PromoteTypes(type1, type2, true) (30044 when there is none). The order is
// the one of index keys (ZDBValueOrder.h): text through the collation,
// ignoring case on request, `length` >= 0 comparing at most that many
// characters of each text; NaN after every number. BYTES compare as text up
// to their first zero byte, so a BYTES value must hold one within its
// stored size (MEMO and WIDEMEMO likewise; TZDBVariant::Compare sees to
// that). Raises 30047 for types without an order (BLOB, VARBYTES), 30140
// for a nil value not marked NULL.
TZDBCompareResult CompareValues(const void* data1, const void* data2, TZDBStorageDataType type1,
                                TZDBStorageDataType type2, bool null1, bool null2, bool ignoreCase,
                                int32_t length);

// -1 for crLess and crLeftNull, 1 for crGreater and crRightNull, 0 for
// crEqual and crBothNull: the per-column step of key comparisons.
int32_t CompareValuesSign(const void* data1, const void* data2, TZDBStorageDataType type1,
                          TZDBStorageDataType type2, bool null1, bool null2, bool ignoreCase,
                          int32_t length);

}  // namespace zdb
