// The one order of stored values. Index keys (ZDBKeyRef) and CompareValues
// (ZDBConvert) both compare through it, so that a filter and an index scan
// over the same values can never disagree.
//
// The rules, for two values of one storage type in their stored form
// (ZDBTypes.h):
//
//   NULL       sorts before every value and equals NULL (CompareNulls).
//   integers   numeric order; BYTE, WORD and CARDINAL unsigned; DATE and
//              TIME by their Int32.
//   floating   SINGLE, FLOAT, EXTENDED and CURRENCY in one total order:
//              -0 equals +0; NaN (of any sign or payload) equals NaN and
//              sorts after every number, +infinity included. A damaged or
//              computed NaN thus has one place, in a tree as in a filter.
//   DATETIME   by its date, then by its time.
//   LOGICAL    false before true; any non-zero Word is true.
//   texts      CHAR, STRING and BYTES (1252) and WIDECHAR, WIDESTRING
//              (UTF-16, read byte by byte: no alignment is needed) through
//              the collation, ignoring case on request. A text ends at its
//              terminator or after `avail` bytes, whichever comes first (a
//              cut key column holds no terminator); kUnbounded: at its
//              terminator.
//   partial    `length` >= 0 compares at most that many characters of each
//              text (each clamped to its own text); kWholeText the whole
//              texts. Types other than texts ignore it.
//   prefixes   CompareStoredTextBasePrefix orders a prefix (the first
//              `length` characters of a text) against whole texts by their
//              base characters alone: 0 for every text that begins with it
//              whatever its accents and case. The texts a partial
//              comparison finds equal to the prefix lie among those, and
//              those lie together in the order above.
//   others     BLOB, MEMO, WIDEMEMO, VARBYTES and unknown types have no
//              order: 30047 "Unknown DataType".
//
// The numeric cases are inline: they sit on every key comparison.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/foundation/ZDBTypes.h"

namespace zdb {

inline constexpr int32_t kWholeText = -1;  // `length`: compare whole texts
inline constexpr int32_t kUnbounded = -1;  // `avail`: texts end at their terminator

// -1, 0 or 1 for two values of which at least one is NULL: NULL first.
constexpr int32_t CompareNulls(bool null1, bool null2) {
  return static_cast<int32_t>(null2) - static_cast<int32_t>(null1);
}

// Characters of a stored text of `type` (a string type) in at most `avail`
// bytes, up to its terminator.
int32_t StoredTextLength(TZDBStorageDataType type, const void* value, int32_t avail);

// Sign of the first `length` characters of `prefix` against the whole text
// `value` in the base-character order of prefixes (above); both of string
// type `type`, each ending at its terminator or after `avail` bytes.
int32_t CompareStoredTextBasePrefix(TZDBStorageDataType type, const void* prefix, const void* value,
                                    int32_t avail, int32_t length);

// Two stored 1252 texts of at most limit bytes each (up to a zero byte),
// looked at up to the first place where they differ: kTextsSame when they
// end alike, -1 or 1 when the two characters there decide the order alone
// (rtl::CompareAnsiDifference), kTextsUndecided when the rest of the texts
// does (the comparison of CompareStoredValues answers then). Case does not
// matter to the answer.
inline constexpr int32_t kTextsSame = 0;
inline constexpr int32_t kTextsUndecided = 2;
int32_t QuickTextOrder(const uint8_t* a, const uint8_t* b, size_t limit);

namespace detail {

int32_t CompareStoredText(TZDBStorageDataType type, const void* a, const void* b, int32_t avail,
                          bool ignoreCase, int32_t length);
int32_t CompareStoredExtended(const void* a, const void* b);
[[noreturn]] void RaiseNoOrder(TZDBStorageDataType type);

template <class T>
inline T LoadAs(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
inline int32_t OrderOf(T a, T b) {
  return (a > b) - (a < b);
}

// The total order of floating values: NaN equals NaN, after every number.
template <class T>
inline int32_t OrderOfFloating(T a, T b) {
  if (a < b) return -1;
  if (a > b) return 1;
  if (a == b) return 0;
  return static_cast<int32_t>(a != a) - static_cast<int32_t>(b != b);
}

}  // namespace detail

// Sign (-1, 0 or 1) of a against b, two present values of `type`.
inline int32_t CompareStoredValues(TZDBStorageDataType type, const void* a, const void* b,
                                   int32_t avail, bool ignoreCase, int32_t length) {
  using namespace detail;
  switch (type) {
    case stShortInt:
      return OrderOf(LoadAs<int8_t>(a), LoadAs<int8_t>(b));
    case stSmallInt:
      return OrderOf(LoadAs<int16_t>(a), LoadAs<int16_t>(b));
    case stInteger:
    case stDate:
    case stTime:
      return OrderOf(LoadAs<int32_t>(a), LoadAs<int32_t>(b));
    case stLargeInt:
      return OrderOf(LoadAs<int64_t>(a), LoadAs<int64_t>(b));
    case stByte:
      return OrderOf(LoadAs<uint8_t>(a), LoadAs<uint8_t>(b));
    case stWord:
      return OrderOf(LoadAs<uint16_t>(a), LoadAs<uint16_t>(b));
    case stCardinal:
      return OrderOf(LoadAs<uint32_t>(a), LoadAs<uint32_t>(b));
    case stSingle:
      return OrderOfFloating(LoadAs<float>(a), LoadAs<float>(b));
    case stFloat:
    case stCurrency:
      return OrderOfFloating(LoadAs<double>(a), LoadAs<double>(b));
    case stDateTime: {
      const auto* pa = static_cast<const uint8_t*>(a);
      const auto* pb = static_cast<const uint8_t*>(b);
      const int32_t r = OrderOf(LoadAs<int32_t>(pa), LoadAs<int32_t>(pb));
      return r != 0 ? r : OrderOf(LoadAs<int32_t>(pa + 4), LoadAs<int32_t>(pb + 4));
    }
    case stLogical:
      return OrderOf(LoadAs<uint16_t>(a) != 0, LoadAs<uint16_t>(b) != 0);
    case stExtended:
      return CompareStoredExtended(a, b);
    case stFixedChar:
    case stString:
    case stBytes:
    case stFixedWideChar:
    case stWideString:
      return CompareStoredText(type, a, b, avail, ignoreCase, length);
    default:
      RaiseNoOrder(type);
  }
}

}  // namespace zdb
