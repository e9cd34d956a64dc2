/*
 * Converts a stored value from one storage type to another, picks the type in which two different
 * types meet, and compares values across types. ConvertInto branches on the source type and leaves
 * its result in a TZDBConvertedValue; it returns false for a pair it does not support, and
 * ConvertValueInto turns that, or an exception on the way, into an EZDBException. CompareValues
 * settles nulls first, asks PromoteTypes for the common type, converts just the side that differs
 * from it and hands both to CompareStoredValues. ConvertValue runs the same conversion but copies
 * the result into a memory manager block for its caller.
 */
#include "engine/foundation/ZDBConvert.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBValueOrder.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"

namespace zdb {

// ---------------------------------------------------------------------------
// Promotion

namespace {

// Rows: the first type, columns: the second, both 1..24.
// clang-format off
constexpr uint8_t kPromoteArith[24][24] = {
    { 1,  2,  3,  4,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  0,  1,  2,  1,  1,  0,  0},  // CHAR
    { 2,  2,  2,  4,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  0,  2,  2,  2,  2,  0,  0},  // WIDECHAR
    { 3,  2,  3,  4,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  0,  3,  4,  3,  3,  0,  0},  // STRING
    { 4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  0,  4,  4,  4,  4,  0,  0},  // WIDESTRING
    { 1,  2,  3,  4,  5,  6,  7,  8,  6, 10, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0,  5, 22,  0,  0},  // SHORTINT
    { 1,  2,  3,  4,  6,  6,  7,  8,  6, 10, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0,  6, 22,  0,  0},  // SMALLINT
    { 1,  2,  3,  4,  7,  7,  7,  8,  7,  7,  8, 12, 13, 14, 15, 16, 17,  0,  0,  0,  7, 22,  0,  0},  // INTEGER
    { 1,  2,  3,  4,  8,  8,  8,  8,  8,  8,  8, 12, 13, 14, 15, 16, 17,  0,  0,  0,  8, 22,  0,  0},  // LARGEINT
    { 1,  2,  3,  4,  6,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0,  9, 22,  0,  0},  // BYTE
    { 1,  2,  3,  4,  7,  7,  7,  8, 10, 10, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0, 10, 22,  0,  0},  // WORD
    { 1,  2,  3,  4,  8,  8,  8,  8, 11, 11, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0, 11, 22,  0,  0},  // CARDINAL
    { 1,  2,  3,  4, 12, 12, 12, 12, 12, 12, 12, 12, 13, 14, 15, 16, 17,  0,  0,  0, 12, 22,  0,  0},  // SINGLE
    { 1,  2,  3,  4, 13, 13, 13, 13, 13, 13, 13, 13, 13, 14, 15, 16, 17,  0,  0,  0, 13, 22,  0,  0},  // FLOAT
    { 1,  2,  3,  4, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 15, 16, 17,  0,  0,  0, 14, 22,  0,  0},  // EXTENDED
    { 1,  2,  3,  4, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 17, 17,  0,  0,  0,  0,  0,  0,  0},  // DATE
    { 1,  2,  3,  4, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 17, 16, 17,  0,  0,  0,  0,  0,  0,  0},  // TIME
    { 1,  2,  3,  4, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17,  0,  0,  0,  0,  0,  0,  0},  // DATETIME
    { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},  // BLOB
    { 1,  2,  3,  4,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  1,  2,  0,  0,  0,  0},  // MEMO
    { 2,  2,  4,  4,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2,  2,  0,  0,  0,  0},  // WIDEMEMO
    { 1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14,  0,  0,  0,  0,  0,  0, 21,  0,  0,  0},  // LOGICAL
    { 1,  2,  3,  4, 22, 22, 22, 22, 22, 22, 22, 12, 13, 14,  0,  0,  0,  0,  0,  0,  0, 22,  0,  0},  // CURRENCY
    { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},  // BYTES
    { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},  // VARBYTES
};
// clang-format on

// Comparison differs only where a date, time or time stamp meets text: they
// meet as the date type, so that '2024-03-05' equals that date.
constexpr uint8_t PromoteCompareCell(int i, int j) {
  // Types 1 to 4 are the text types and 15 to 17 are DATE, TIME and DATETIME. STRING (3) against
  // DATE (15) gives 15 here, while the arithmetic table gives 3. The two ranges do not overlap, so
  // the order of these two tests does not matter.
  if (i >= 15 && i <= 17 && j >= 1 && j <= 4) return static_cast<uint8_t>(i);
  if (j >= 15 && j <= 17 && i >= 1 && i <= 4) return static_cast<uint8_t>(j);
  return kPromoteArith[i - 1][j - 1];
}

}  // namespace

// Returns the type both operands convert to, or stNone when a type number lies outside the table.
// The result depends on forComparison just for dates and times that meet text.
TZDBStorageDataType PromoteTypes(TZDBStorageDataType t1, TZDBStorageDataType t2,
                                 bool forComparison) {
  // The table has no row or column for type 0 or for numbers above kStorageTypeCount, so this
  // check must come before the lookup, which subtracts 1 from both.
  if (t1 < 1 || t1 > kStorageTypeCount || t2 < 1 || t2 > kStorageTypeCount) return stNone;
  return TZDBStorageDataType(forComparison ? PromoteCompareCell(t1, t2)
                                           : kPromoteArith[t1 - 1][t2 - 1]);
}

// Promotes by way of the storage types. When the result equals an operand's storage type, that
// operand's own SQL type is returned, so it is not replaced by whichever SQL type
// StorageTypeToSQLType picks for that storage type. If both operands match, t1 wins.
TZDBSQLDataType PromoteSQLTypes(TZDBSQLDataType t1, TZDBSQLDataType t2, bool forComparison) {
  TZDBStorageDataType s1 = SQLTypeToStorageType(t1);
  TZDBStorageDataType s2 = SQLTypeToStorageType(t2);
  TZDBStorageDataType r = PromoteTypes(s1, s2, forComparison);
  if (r == s1) return t1;
  if (r == s2) return t2;
  return StorageTypeToSQLType(r);
}

// ---------------------------------------------------------------------------
// Conversion

namespace {

// ---- the run-time library's texts of numbers, dates and times ----

int32_t TextToInt32(std::string_view s) {
  return rtl::StrToInt(s);
}
int64_t TextToInt64(std::string_view s) {
  return rtl::StrToInt64(s);
}

// Floating texts always take '.' as their decimal separator, whatever the
// settings say.
double TextToFloatDot(std::string_view s) {
  return rtl::StrToFloat(s, '.');
}

// CURRENCY texts are read with the settings' own separator.
double TextToCurrency(std::string_view s) {
  return rtl::StrToCurr(s).ToDouble();
}

TDateTime TextToDate(std::string_view s) {
  return rtl::StrToDate(s);
}
TDateTime TextToTime(std::string_view s) {
  return rtl::StrToTime(s);
}
TDateTime TextToDateTime(std::string_view s) {
  return rtl::StrToDateTime(s);
}

std::string FloatText(double v) {
  return rtl::FloatToStr(v);
}

// A CURRENCY double is the amount the run-time library's Currency reads
// from it.
std::string CurrencyText(double v) {
  return rtl::CurrToStr(rtl::Currency::FromStoredDouble(v));
}

std::string DateText(TDateTime v) {
  return rtl::DateToStr(v);
}
std::string TimeText(TDateTime v) {
  return rtl::TimeToStr(v);
}
std::string DateTimeText(TDateTime v) {
  return rtl::DateTimeToStr(v);
}

// Copies the bytes out rather than dereferencing a cast pointer, because a value inside a record
// or key buffer need not be aligned for T.
template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A range test that relies on the order of the type numbers: 5 to 11 are SHORTINT, SMALLINT,
// INTEGER, LARGEINT, BYTE, WORD and CARDINAL. A new type placed between them would count as an
// integer.
constexpr bool IsIntegerType(TZDBStorageDataType t) {
  return (t >= stShortInt && t <= stCardinal);
}
// Covers 12 to 14. CURRENCY is 22 and falls outside, which is why branches that treat it like a
// float test for it separately.
constexpr bool IsFloatType(TZDBStorageDataType t) {
  return t >= stSingle && t <= stExtended;
}
constexpr bool IsAnsiTextType(TZDBStorageDataType t) {
  return t == stFixedChar || t == stString;
}

}  // namespace

// Stores kExtendedSize bytes through WriteExtended, not the memory image of a long double, whose
// size and layout differ between platforms. ConvertInto reads such values back with ReadExtended.
void TZDBConvertedValue::PutExtended(long double v) {
  kind_ = kFixed;
  fixedSize_ = kExtendedSize;
  WriteExtended(fixed_, v);
}

// Takes 1252 text and widens it for a wide target. A target that is not wide is treated as ANSI
// text, so callers must have established that it is a text type.
void TZDBConvertedValue::PutText(TZDBStorageDataType target, std::string s) {
  if (IsWideStorageType(target))
    PutWide(rtl::Cp1252ToUtf16(s));
  else
    PutAnsi(std::move(s));
}

namespace {

[[noreturn]] void RaiseOverflow() {
  throw rtl::EOverflow("Floating point overflow");
}

// Integer targets take the value cut to their width.
void PutInteger(TZDBConvertedValue& r, TZDBStorageDataType t, int64_t v) {
  // Going through unsigned makes the cut a plain modulo: 300 stored as BYTE becomes 44, and -1
  // stored as WORD becomes 65535. Signed and unsigned types of one width share a case because
  // their bit patterns are the same. LARGEINT takes the default.
  auto u = static_cast<uint64_t>(v);
  switch (t) {
    case stShortInt:
    case stByte:
      r.PutFixed(static_cast<uint8_t>(u));
      break;
    case stSmallInt:
    case stWord:
      r.PutFixed(static_cast<uint16_t>(u));
      break;
    case stInteger:
    case stCardinal:
      r.PutFixed(static_cast<uint32_t>(u));
      break;
    default:
      r.PutFixed(u);
      break;
  }
}

void PutFloat(TZDBConvertedValue& r, TZDBStorageDataType t, long double v) {
  switch (t) {
    case stSingle: {
      auto f = static_cast<float>(v);
      // Raises only when the narrowing itself produced the infinity: 1e39 is finite but beyond the
      // range of a float. A source that is already infinite, or is not a number, passes through.
      if (std::isinf(f) && std::isfinite(v)) RaiseOverflow();
      r.PutFixed(f);
      break;
    }
    case stExtended:
      r.PutExtended(v);
      break;
    default: {  // FLOAT, CURRENCY
      auto d = static_cast<double>(v);
      if (std::isinf(d) && std::isfinite(v)) RaiseOverflow();
      r.PutFixed(d);
      break;
    }
  }
}

// True is stored as 16 one bits. Reading a LOGICAL tests for nonzero, so other nonzero values
// count as true as well.
void PutLogical(TZDBConvertedValue& r, bool v) {
  r.PutFixed(static_cast<uint16_t>(v ? 0xFFFF : 0));
}

void PutTimeStamp(TZDBConvertedValue& r, int32_t date, int32_t time) {
  r.PutFixed(TZDBTimeStamp{date, time});
}

// Keeps the low 32 bits: 4294967301 (2 to the 32nd plus 5) becomes 5.
int32_t Cut32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// ---- sources ----

// Text sources: the 1252 text the non-text targets are read from.
bool FromText(std::string_view text, TZDBStorageDataType dt, bool fixedDateLayouts,
              bool largeIntAs32, TZDBConvertedValue& r) {
  if (IsIntegerType(dt)) {
    // LARGEINT uses the 64-bit reader unless largeIntAs32 is set, as it is for memo sources. The
    // narrower types are read as 32 bits and then cut by PutInteger, so "300" becomes 44 in a
    // BYTE.
    int64_t v = dt == stLargeInt && !largeIntAs32 ? TextToInt64(text) : TextToInt32(text);
    PutInteger(r, dt, v);
    return true;
  }
  if (IsFloatType(dt)) {
    PutFloat(r, dt, TextToFloatDot(text));
    return true;
  }
  // Has no initial value: each date branch below fills it either from a parser that reports
  // success or from the run-time library's reader.
  TDateTime value;
  switch (dt) {
    case stDate:
      // With fixedDateLayouts the date-and-time layout is tried first, then the date alone, and
      // the run-time library's reader is the fallback. Without it that reader is used directly.
      if (!fixedDateLayouts ||
          (!TryParseDateTimeText(text, value) && !TryParseDateText(text, value)))
        value = TextToDate(text);
      r.PutFixed(DateTimeToZDBDate(value));
      return true;
    case stTime:
      if (!fixedDateLayouts || !TryParseTimeText(text, value)) value = TextToTime(text);
      r.PutFixed(DateTimeToZDBTime(value));
      return true;
    case stDateTime: {
      if (!fixedDateLayouts ||
          (!TryParseDateTimeText(text, value) && !TryParseDateText(text, value)))
        value = TextToDateTime(text);
      TZDBTimeStamp ts;
      DateTimeToZDBTimeStamp(ts, value);
      r.PutFixed(ts);
      return true;
    }
    case stLogical: {
      // Letter case is ignored, and any text other than "1" or "TRUE" is false, the empty text
      // included. Unlike a number, an unknown word does not fail here. The "True" written for a
      // LOGICAL source reads back as true.
      std::string up = rtl::AnsiUpperCase(text);
      PutLogical(r, up == "1" || up == "TRUE");
      return true;
    }
    case stCurrency:
      r.PutFixed(TextToCurrency(text));
      return true;
    default:
      // Text and BLOB targets end up here, so callers must deal with those before calling.
      return false;
  }
}

// Measures the text up to its first zero byte, so the source must be terminated; the size given to
// ConvertInto is not used for CHAR and STRING.
std::string_view AnsiOf(const void* src) {
  return std::string_view(static_cast<const char*>(src));
}
std::u16string_view WideOf(const void* src) {
  return std::u16string_view(static_cast<const char16_t*>(src));
}

// A MEMO's text: sourceSize bytes, or less up to a zero byte.
std::string_view MemoOf(const void* src, int32_t sourceSize) {
  const char* p = static_cast<const char*>(src);
  // A size below 1, such as the -1 that CompareValues passes, means unknown; the text must then
  // end in a zero byte.
  if (sourceSize < 1) return std::string_view(p);
  return std::string_view(p, strnlen(p, static_cast<size_t>(sourceSize)));
}
std::u16string_view WideMemoOf(const void* src, int32_t sourceSize) {
  const char16_t* p = static_cast<const char16_t*>(src);
  // The size counts bytes, and fewer than 2 cannot hold a UTF-16 unit, so such a size also means
  // unknown and needs a terminated text.
  if (sourceSize < 2) return std::u16string_view(p);
  // An odd last byte is dropped: 7 bytes give at most 3 units. The bound is tested before the unit
  // is read, so a memo without a terminator is not read past its end.
  size_t units = static_cast<size_t>(sourceSize) / 2, n = 0;
  while (n < units && p[n] != 0) ++n;
  return std::u16string_view(p, n);
}

// The zero byte becomes part of the stored data: "abc" makes a BLOB of 4 bytes.
std::string WithTerminator(std::string_view s) {
  std::string r(s);
  r.push_back('\0');
  return r;
}
// The wide counterpart adds a whole zero unit, so 3 characters make 8 bytes.
std::string WideBytesWithTerminator(std::u16string_view s) {
  std::string r(reinterpret_cast<const char*>(s.data()), s.size() * 2);
  r.append(2, '\0');
  return r;
}

// Wide text sources: kept wide for a wide target, stored with their
// terminator in a BLOB, otherwise read as their 1252 text.
bool FromWideText(std::u16string_view wide, TZDBStorageDataType dt, bool largeIntAs32,
                  TZDBConvertedValue& r) {
  if (IsWideStorageType(dt)) {
    r.PutWide(std::u16string(wide));
    return true;
  }
  if (dt == stBlob) {
    r.PutRaw(WideBytesWithTerminator(wide));
    return true;
  }
  // Wide and BLOB targets have returned by now. What remains is ANSI text, or a value that
  // FromText reads from the 1252 form.
  std::string text = rtl::Utf16ToCp1252(wide);
  if (IsStringStorageType(dt)) {
    r.PutAnsi(std::move(text));
    return true;
  }
  // The false turns off the fixed date layouts, so dates in wide text are read by the run-time
  // library alone.
  return FromText(text, dt, false, largeIntAs32, r);
}

bool ConvertInto(const void* src, int32_t sourceSize, TZDBStorageDataType st,
                 TZDBStorageDataType dt, TZDBConvertedValue& r) {
  // Memos, BYTES and VARBYTES are never targets. With them gone, the last else of the number and
  // date branches below is reached just for BLOB and for the pairs a branch leaves out.
  if (dt < 1 || dt > kStorageTypeCount || dt == stMemo || dt == stWideMemo || dt == stBytes ||
      dt == stVarBytes)
    return false;
  const bool textTarget = IsStringStorageType(dt);
  switch (st) {
    case stFixedChar:
    case stString: {
      std::string_view text = AnsiOf(src);
      if (textTarget) {
        r.PutText(dt, std::string(text));
        return true;
      }
      if (dt == stBlob) {
        r.PutRaw(WithTerminator(text));
        return true;
      }
      // CHAR and STRING are the only sources that try the fixed date layouts, and they read
      // LARGEINT in full 64 bits.
      return FromText(text, dt, true, false, r);
    }
    case stFixedWideChar:
    case stWideString:
      return FromWideText(WideOf(src), dt, false, r);
    case stMemo: {
      std::string_view text = MemoOf(src, sourceSize);
      if (IsAnsiTextType(dt)) {
        // A known size is kept byte for byte, zero bytes included.
        if (sourceSize >= 1)
          r.PutAnsi(std::string(static_cast<const char*>(src), static_cast<size_t>(sourceSize)));
        else
          r.PutAnsi(std::string(text));
        return true;
      }
      if (textTarget) {
        // Unlike the ANSI case above, this uses the text cut at the first zero byte. A 5-byte memo
        // holding "ab", a zero and "cd" gives all 5 bytes to a STRING but "ab" to a WIDESTRING.
        r.PutWide(rtl::Cp1252ToUtf16(text));
        return true;
      }
      if (dt == stBlob) {
        r.PutRaw(WithTerminator(text));
        return true;
      }
      // Memo text skips the fixed date layouts and reads LARGEINT through the 32-bit reader, as
      // the wide memo case does too.
      return FromText(text, dt, false, true, r);
    }
    case stWideMemo:
      return FromWideText(WideMemoOf(src, sourceSize), dt, true, r);
    case stShortInt:
    case stSmallInt:
    case stInteger:
    case stLargeInt:
    case stByte:
    case stWord:
    case stCardinal: {
      // Every integer source type fits in 64 signed bits, CARDINAL included, so one set of target
      // branches serves all seven. Each must be loaded with its own width and sign.
      int64_t v = 0;
      switch (st) {
        case stShortInt:
          v = Load<int8_t>(src);
          break;
        case stSmallInt:
          v = Load<int16_t>(src);
          break;
        case stInteger:
          v = Load<int32_t>(src);
          break;
        case stLargeInt:
          v = Load<int64_t>(src);
          break;
        case stByte:
          v = Load<uint8_t>(src);
          break;
        case stWord:
          v = Load<uint16_t>(src);
          break;
        default:
          v = Load<uint32_t>(src);
          break;
      }
      if (textTarget) {
        r.PutText(dt, std::to_string(v));
      } else if (IsIntegerType(dt)) {
        PutInteger(r, dt, v);
      } else if (IsFloatType(dt) || dt == stCurrency) {
        PutFloat(r, dt, static_cast<long double>(v));
      } else if (dt == stDate || dt == stTime) {
        // The integer is taken as the stored form itself: a day number for DATE, milliseconds for
        // TIME.
        r.PutFixed(Cut32(v));
      } else if (dt == stDateTime) {
        PutTimeStamp(r, Cut32(v), 0);
      } else if (dt == stLogical) {
        PutLogical(r, v != 0);
      } else {
        return false;
      }
      return true;
    }
    case stSingle:
    case stFloat:
    case stExtended: {
      // A long double holds SINGLE and FLOAT values exactly, so the three sources can share the
      // branches below.
      long double v = st == stSingle  ? Load<float>(src)
                      : st == stFloat ? Load<double>(src)
                                      : ReadExtended(src);
      if (textTarget) {
        r.PutText(dt, FloatText(static_cast<double>(v)));
      } else if (IsIntegerType(dt)) {
        // The fraction is dropped first, then PutInteger cuts the whole number to the target's
        // width.
        PutInteger(r, dt, TruncChecked(static_cast<double>(v)));
      } else if (IsFloatType(dt) || dt == stCurrency) {
        PutFloat(r, dt, v);
      } else if (dt == stDate) {
        r.PutFixed(Cut32(TruncChecked(static_cast<double>(v))));
      } else if (dt == stTime) {
        // The number counts milliseconds, and the remainder brings it under one day: 90000000 (25
        // hours) becomes 3600000, one hour.
        r.PutFixed(Cut32(TruncChecked(static_cast<double>(v)) % kMSecsPerDay));
      } else if (dt == stDateTime) {
        // The whole part is the day number and the fraction the share of a day: 738000.25 gives
        // day 738000 and 21600000 milliseconds, 6 hours. The DATETIME source does the reverse.
        int64_t whole = TruncChecked(static_cast<double>(v));
        long double frac = v - static_cast<long double>(whole);
        PutTimeStamp(r, Cut32(whole),
                     Cut32(TruncChecked(static_cast<double>(frac * kMSecsPerDay))));
      } else if (dt == stLogical) {
        PutLogical(r, v != 0);
      } else {
        return false;
      }
      return true;
    }
    case stDate: {
      int32_t day = Load<int32_t>(src);
      if (textTarget) {
        // kZDBNoDate marks a missing date. It becomes an empty text and must not reach the date
        // formatting as if it were a day number.
        r.PutText(dt, day == kZDBNoDate ? std::string() : DateText(ZDBDateToDateTime(day)));
      } else if (IsIntegerType(dt)) {
        PutInteger(r, dt, day);
      } else if (IsFloatType(dt) || dt == stCurrency) {
        PutFloat(r, dt, day);
      } else if (dt == stDate) {
        r.PutFixed(day);
      } else if (dt == stTime) {
        r.PutFixed(day % kMSecsPerDay);
      } else if (dt == stDateTime) {
        PutTimeStamp(r, day, 0);
      } else if (dt == stLogical) {
        // A date is true when it is present, whatever its day number.
        PutLogical(r, day != kZDBNoDate);
      } else {
        return false;
      }
      return true;
    }
    case stTime: {
      int32_t ms = Load<int32_t>(src);
      if (textTarget) {
        // Zero milliseconds give an empty text, so midnight is not written out as a time.
        r.PutText(dt, ms == 0 ? std::string() : TimeText(ZDBTimeToDateTime(ms)));
      } else if (IsIntegerType(dt)) {
        PutInteger(r, dt, ms);
      } else if (IsFloatType(dt) || dt == stCurrency) {
        PutFloat(r, dt, ms);
      } else if (dt == stDate || dt == stTime) {
        r.PutFixed(ms);
      } else if (dt == stDateTime) {
        // The time is kept with the no-date mark. The DATETIME source recognises that mark and
        // writes such a value as a time of day.
        PutTimeStamp(r, kZDBNoDate, ms);
      } else if (dt == stLogical) {
        PutLogical(r, ms != 0);
      } else {
        return false;
      }
      return true;
    }
    case stDateTime: {
      auto ts = Load<TZDBTimeStamp>(src);
      const bool noDate = ts.Date == kZDBNoDate;
      if (textTarget) {
        std::string text;
        if (noDate) {
          // A time stamp without a date (a TIME made into one) reads as its
          // time of day.
          if (ts.Time != 0) text = TimeText(ZDBTimeToDateTime(ts.Time));
        } else {
          text = DateTimeText(ZDBTimeStampToDateTime(ts));
        }
        r.PutText(dt, std::move(text));
      } else if (IsIntegerType(dt)) {
        // Integer targets receive the day number alone; the time of day is lost.
        PutInteger(r, dt, ts.Date);
      } else if (IsFloatType(dt) || dt == stCurrency) {
        // Day number plus share of the day: day 738000 at 43200000 milliseconds gives 738000.5. A
        // missing date counts as 0, so the no-date mark does not leak into the sum.
        long double v = (noDate ? 0 : ts.Date) + ts.Time / static_cast<long double>(kMSecsPerDay);
        // CURRENCY keeps four decimals: 8 hours is 0.33333... of a day, which scales to 3333.3,
        // rounds to 3333 and is stored as 0.3333.
        if (dt == stCurrency) v = std::nearbyint(static_cast<double>(v) * 10000.0) / 10000.0;
        PutFloat(r, dt, v);
      } else if (dt == stDate) {
        r.PutFixed(ts.Date);
      } else if (dt == stTime) {
        r.PutFixed(ts.Time);
      } else if (dt == stDateTime) {
        r.PutFixed(ts);
      } else if (dt == stLogical) {
        // True if either part is present; no date together with time 0 is the empty time stamp.
        PutLogical(r, !noDate || ts.Time != 0);
      } else {
        return false;
      }
      return true;
    }
    case stLogical: {
      auto raw = Load<uint16_t>(src);
      bool v = raw != 0;
      if (textTarget) {
        r.PutText(dt, v ? "True" : "False");
      } else if (IsIntegerType(dt)) {
        PutInteger(r, dt, v ? 1 : 0);
      } else if (IsFloatType(dt)) {
        PutFloat(r, dt, v ? 1.0L : 0.0L);
      } else if (dt == stLogical) {
        // Copies the stored word unchanged, so a true value other than 0xFFFF keeps its bits.
        r.PutFixed(raw);
      } else {
        // Dates, times, CURRENCY and BLOB end here, in line with the 0 cells that LOGICAL has for
        // them in kPromoteArith.
        return false;
      }
      return true;
    }
    case stCurrency: {
      double v = Load<double>(src);
      if (textTarget) {
        r.PutText(dt, CurrencyText(v));
      } else if (IsIntegerType(dt)) {
        PutInteger(r, dt, TruncChecked(v));
      } else if (IsFloatType(dt) || dt == stCurrency) {
        PutFloat(r, dt, v);
      } else if (dt == stLogical) {
        PutLogical(r, v != 0);
      } else {
        return false;
      }
      return true;
    }
    default:  // BLOB, BYTES, VARBYTES and unknown types convert to nothing
      return false;
  }
}

}  // namespace

// Both failures carry the same message but different codes: ecConvertCastFailed when the pair is
// supported and this value could not be converted, ecConvertCastUnsupported when there is no such
// conversion, as from LOGICAL to DATE. After an exception r holds no result to rely on.
void ConvertValueInto(const void* src, int32_t sourceSize, TZDBStorageDataType st,
                      TZDBStorageDataType dt, TZDBConvertedValue& r) {
  bool done;
  try {
    done = ConvertInto(src, sourceSize, st, dt, r);
  } catch (const std::exception&) {
    throw EZDBException::CreateFmt(ecConvertCastFailed, "Cannot cast from '%s' to '%s'",
                                   StorageTypeName(st), StorageTypeName(dt));
  }
  if (!done)
    throw EZDBException::CreateFmt(ecConvertCastUnsupported, "Cannot cast from '%s' to '%s'",
                                   StorageTypeName(st), StorageTypeName(dt));
}

// The returned block comes from ZDBMemoryManager and belongs to the caller. destSize is set last,
// so it stays untouched when the conversion throws.
void* ConvertValue(const void* source, int32_t sourceSize, TZDBStorageDataType sourceType,
                   TZDBStorageDataType destType, int32_t& destSize) {
  TZDBConvertedValue r;
  ConvertValueInto(source, sourceSize, sourceType, destType, r);
  int32_t n = r.Size();
  void* block = ZDBMemoryManager->GetMem(n);
  std::memcpy(block, r.Data(), static_cast<size_t>(n));
  destSize = n;
  return block;
}

// For callers that have no use for the size; the block is theirs to release, as with ConvertValue.
void* ConvertValueBuffer(const void* source, int32_t sourceSize, TZDBStorageDataType sourceType,
                         TZDBStorageDataType destType) {
  int32_t size;
  return ConvertValue(source, sourceSize, sourceType, destType, size);
}

// ---------------------------------------------------------------------------
// Comparison

namespace {

TZDBCompareResult FromSign(int32_t c) {
  return c < 0 ? crLess : (c > 0 ? crGreater : crEqual);
}

}  // namespace

// Null flags are looked at before the data pointers, so a value flagged null may come with a null
// pointer. Types that have no common type raise ecCompareIncompatibleTypes.
TZDBCompareResult CompareValues(const void* data1, const void* data2, TZDBStorageDataType type1,
                                TZDBStorageDataType type2, bool null1, bool null2, bool ignoreCase,
                                int32_t length) {
  if (null1 || null2) return null1 ? (null2 ? crBothNull : crLeftNull) : crRightNull;
  if (!data1 || !data2) throw EZDBException(ecCompareNullData, "Value is Null");
  // Equal types need no conversion, and this path also serves BLOB, BYTES and VARBYTES, whose
  // cells in the promotion table are 0. Two memos go on to promotion instead, where MEMO meets
  // MEMO as CHAR and WIDEMEMO meets WIDEMEMO as WIDECHAR.
  if (type1 == type2 && type1 != stMemo && type1 != stWideMemo)
    return FromSign(CompareStoredValues(type1, data1, data2, kUnbounded, ignoreCase, length));
  TZDBStorageDataType common = PromoteTypes(type1, type2, true);
  if (common == stNone)
    throw EZDBException::CreateFmt(ecCompareIncompatibleTypes,
                                   "Cannot compare Incompatible DataTypes: '%s' and '%s'",
                                   StorageTypeName(type1), StorageTypeName(type2));
  // Converted values stay in these locals (short texts and numbers need no
  // heap) and go when the comparison ends, also on failure.
  TZDBConvertedValue c1, c2;
  if (type1 != common) {
    // The size is passed as -1, unknown, so a memo compared here must end in a zero. From here on
    // data1 points into c1, which therefore has to live until the comparison below is done.
    ConvertValueInto(data1, -1, type1, common, c1);
    data1 = c1.Data();
  }
  if (type2 != common) {
    ConvertValueInto(data2, -1, type2, common, c2);
    data2 = c2.Data();
  }
  return FromSign(CompareStoredValues(common, data1, data2, kUnbounded, ignoreCase, length));
}

int32_t CompareValuesSign(const void* data1, const void* data2, TZDBStorageDataType type1,
                          TZDBStorageDataType type2, bool null1, bool null2, bool ignoreCase,
                          int32_t length) {
  // CompareNulls decides the order when a null is involved. CompareValues is then called with both
  // flags false and returns just less, equal or greater, so the null labels in the switch are not
  // reached.
  if (null1 || null2) return CompareNulls(null1, null2);
  switch (CompareValues(data1, data2, type1, type2, false, false, ignoreCase, length)) {
    case crLess:
    case crLeftNull:
      return -1;
    case crGreater:
    case crRightNull:
      return 1;
    default:
      return 0;
  }
}

}  // namespace zdb
