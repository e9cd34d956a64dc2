/*
 * Type lookups, value sizes, date and time conversions and the 80-bit float codec that the engine
 * uses on stored values. The lookups all draw on the one table below, so its row order decides
 * which type or name answers for a shared one. Sizes come from GetDataSize, which
 * CopyValueToNewMemory relies on to allocate and copy a value with its terminator. Dates and times
 * go through checked truncation and a shared rounding helper, and the text parsers pass one moving
 * position through successive digit runs. Apart from the constant tables no state is kept between
 * calls.
 */
#include "engine/foundation/ZDBTypes.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

namespace zdb {

// Order matters: the main name of a type must precede its aliases, and INTEGER must precede
// AUTOINC, or stInteger would map back to an autoincrement type. Repeated rows hold their element
// positions. Dropping a row without lowering kSQLFieldTypeCount leaves a zeroed last row with a
// null Name.
const std::array<TSQLFieldType, kSQLFieldTypeCount> SQLFieldTypes = {{
    {"CHAR", dtChar, stFixedChar},
    {"FIXEDCHAR", dtChar, stFixedChar},
    {"STRING", dtString, stString},
    {"VARCHAR", dtString, stString},
    {"VARCHAR2", dtString, stString},
    {"WIDECHAR", dtWideChar, stFixedWideChar},
    {"FIXEDWIDECHAR", dtWideChar, stFixedWideChar},
    {"WIDESTRING", dtWideString, stWideString},
    {"WIDEVARCHAR", dtWideString, stWideString},
    {"SMALLINT", dtSmallInt, stSmallInt},
    {"SIGNEDINT16", dtSmallInt, stSmallInt},
    {"SHORTINT", dtShortInt, stShortInt},
    {"SIGNEDINT8", dtShortInt, stShortInt},
    {"INTEGER", dtInteger, stInteger},
    {"SIGNEDINT32", dtInteger, stInteger},
    {"LARGEINT", dtLargeInt, stLargeInt},
    {"INT64", dtLargeInt, stLargeInt},
    {"SIGNEDINT64", dtLargeInt, stLargeInt},
    {"WORD", dtWord, stWord},
    {"UNSIGNEDINT16", dtWord, stWord},
    {"BYTE", dtByte, stByte},
    {"UNSIGNEDINT8", dtByte, stByte},
    {"CARDINAL", dtCardinal, stCardinal},
    {"UNSIGNEDINT32", dtCardinal, stCardinal},
    {"AUTOINC", dtAutoInc, stInteger},
    {"AUTOINCSHORTINT", dtAutoIncShortInt, stShortInt},
    {"AUTOINCSMALLINT", dtAutoIncSmallInt, stSmallInt},
    {"AUTOINCINTEGER", dtAutoIncInteger, stInteger},
    {"AUTOINCLARGEINT", dtAutoIncLargeInt, stLargeInt},
    {"AUTOINCBYTE", dtAutoIncByte, stByte},
    {"AUTOINCWORD", dtAutoIncWord, stWord},
    {"AUTOINCCARDINAL", dtAutoIncCardinal, stCardinal},
    {"FLOAT", dtFloat, stFloat},
    {"FLOAT", dtFloat, stFloat},
    {"SINGLE", dtSingle, stSingle},
    {"DOUBLE", dtFloat, stFloat},
    {"EXTENDED", dtExtended, stExtended},
    {"LOGICAL", dtLogical, stLogical},
    {"BOOLEAN", dtLogical, stLogical},
    {"BOOL", dtLogical, stLogical},
    {"BIT", dtLogical, stLogical},
    {"CURRENCY", dtCurrency, stCurrency},
    {"MONEY", dtCurrency, stCurrency},
    {"DATE", dtDate, stDate},
    {"TIME", dtTime, stTime},
    {"DATETIME", dtDateTime, stDateTime},
    {"TIMESTAMP", dtTimeStamp, stDateTime},
    {"BYTES", dtBytes, stBytes},
    {"VARBYTES", dtVarBytes, stVarBytes},
    {"BLOB", dtBlob, stBlob},
    {"BLOB", dtBlob, stBlob},
    {"BLOB", dtBlob, stBlob},
    {"BLOB", dtBlob, stBlob},
    {"BLOB", dtBlob, stBlob},
    {"BLOB", dtBlob, stBlob},
    {"GRAPHIC", dtGraphic, stBlob},
    {"MEMO", dtMemo, stMemo},
    {"CLOB", dtMemo, stMemo},
    {"FORMATTEDMEMO", dtFormattedMemo, stMemo},
    {"WIDEMEMO", dtWideMemo, stWideMemo},
    {"WIDECLOB", dtWideMemo, stWideMemo},
    {"GUID", dtGuid, stFixedChar},
}};

namespace {

constexpr const char* kUnknown = "Unknown";

// The returned pointer refers into the constant table, so it stays valid and is not to be freed.
template <class Pred>
const TSQLFieldType* FindRow(Pred pred) {
  for (const TSQLFieldType& row : SQLFieldTypes)
    if (pred(row)) return &row;
  return nullptr;
}

}  // namespace

// Built once, on the first call. With 256 entries every value of the one-byte enum is a valid
// index, and types without a row give stNone.
TZDBStorageDataType SQLTypeToStorageType(TZDBSQLDataType t) {
  // The first row of each type, by the type's number.
  static const std::array<TZDBStorageDataType, 256> byType = [] {
    std::array<TZDBStorageDataType, 256> types;
    types.fill(stNone);
    // Walking backwards lets an earlier row overwrite a later one, which gives the same
    // first-match rule as FindRow.
    for (int i = kSQLFieldTypeCount - 1; i >= 0; --i)
      types[static_cast<uint8_t>(SQLFieldTypes[i].SQLType)] = SQLFieldTypes[i].StorageType;
    return types;
  }();
  return byType[static_cast<uint8_t>(t)];
}

// Not an exact inverse of SQLTypeToStorageType: dtGuid is stored as stFixedChar, which comes back
// as dtChar, and dtTimeStamp comes back as dtDateTime. A type without a row gives dtNone.
TZDBSQLDataType StorageTypeToSQLType(TZDBStorageDataType t) {
  const TSQLFieldType* row = FindRow([t](const TSQLFieldType& r) { return r.StorageType == t; });
  return row ? row->SQLType : dtNone;
}

const char* SQLTypeName(TZDBSQLDataType t) {
  const TSQLFieldType* row = FindRow([t](const TSQLFieldType& r) { return r.SQLType == t; });
  return row ? row->Name : kUnknown;
}

const char* StorageTypeName(TZDBStorageDataType t) {
  const TSQLFieldType* row = FindRow([t](const TSQLFieldType& r) { return r.StorageType == t; });
  return row ? row->Name : kUnknown;
}

// The character cases add room for the terminator: length 20 takes 21 bytes as stString and 42 as
// stWideString. The switch has no default, so stNone and values outside the enum both reach the
// throw.
int32_t GetDataSize(TZDBStorageDataType t, int32_t length) {
  switch (t) {
    case stFixedChar:
    case stString:
    case stBytes:
    case stVarBytes:
      return length + 1;
    case stFixedWideChar:
    case stWideString:
      return 2 * (length + 1);
    case stShortInt:
    case stByte:
      return 1;
    case stSmallInt:
    case stWord:
    case stLogical:
      return 2;
    case stInteger:
    case stCardinal:
    case stSingle:
    case stDate:
    case stTime:
      return 4;
    case stLargeInt:
    case stFloat:
    case stDateTime:
    case stCurrency:
      return 8;
    case stExtended:
    case stBlob:
    case stMemo:
    case stWideMemo:
      return 10;
    case stNone:
      break;
  }
  throw EZDBException::CreateFmt(ecTypeSizeUnknownType, "Unknown DataType: '%s'",
                                 StorageTypeName(t));
}

void CopyValueToNewMemory(TZDBStorageDataType t, const void* value, void*& dest, int32_t& size,
                          int32_t bytesLength) {
  // Cleared first, so dest is null rather than stale if GetDataSize throws; size is then left as
  // it was.
  dest = nullptr;
  int32_t length = 0;
  if (t == stFixedChar || t == stString) {
    length = static_cast<int32_t>(std::strlen(static_cast<const char*>(value)));
  } else if (t == stFixedWideChar || t == stWideString) {
    length = static_cast<int32_t>(
        std::char_traits<char16_t>::length(static_cast<const char16_t*>(value)));
  } else if (t == stBytes || t == stVarBytes) {
    length = bytesLength;
  }
  // The length excludes the terminator and GetDataSize adds it back, so "abc" copies 4 bytes as
  // stString and 8 as stWideString.
  int32_t n = GetDataSize(t, length);
  dest = ZDBMemoryManager->GetMem(n);
  std::memcpy(dest, value, static_cast<size_t>(n));
  size = n;
}

// ---- dates and times ----

int64_t TruncChecked(double v) {
  // 2^63 is exactly representable; anything at or beyond it (and NaN) has no
  // Int64 value.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
    throw rtl::EInvalidOp("Invalid floating point operation");
  // The cast is defined only because the range was checked first; it drops the fraction toward
  // zero, so -1.5 gives -1.
  return static_cast<int64_t>(v);
}

TDateTime ZDBDateToDateTime(int32_t date) {
  // Widened before subtracting, since a date near INT32_MIN, such as kZDBNoDate, would overflow 32
  // bits.
  return static_cast<double>(static_cast<int64_t>(date) - kZDBDateDelta);
}

int32_t DateTimeToZDBDate(TDateTime dt) {
  // Day numbers wrap to 32 bits, as the stored form does.
  return static_cast<int32_t>(static_cast<uint32_t>(TruncChecked(dt)) +
                              static_cast<uint32_t>(kZDBDateDelta));
}

TDateTime ZDBTimeToDateTime(int32_t time) {
  double t = time / static_cast<double>(kMSecsPerDay);
  // Whole days are dropped: 129600000 ms is 1.5 days and gives 0.5.
  return t - std::trunc(t);
}

namespace {

// Milliseconds of the time of day of dt (the fraction taken as positive, as
// the negative convention wants), rounded half to even: 0 .. 86400000.
int64_t TimeOfDayMs(TDateTime dt) {
  if (!std::isfinite(dt)) throw rtl::EInvalidOp("Invalid floating point operation");
  double frac = std::fabs(dt - std::trunc(dt));
  // For -1.25 the fraction is 0.25, hence 21600000 ms. A fraction just below 1 can round to the
  // full 86400000, which callers must handle.
  return static_cast<int64_t>(std::nearbyint(frac * kMSecsPerDay));
}

}  // namespace

// The carried day is lost here, and DateTimeToZDBDate does not add it either. To store both parts
// of one moment use DateTimeToZDBTimeStamp, or a time just before midnight ends up at the start of
// its own day.
int32_t DateTimeToZDBTime(TDateTime dt) {
  int64_t ms = TimeOfDayMs(dt);
  return static_cast<int32_t>(ms >= kMSecsPerDay ? ms - kMSecsPerDay : ms);
}

TDateTime ZDBTimeStampToDateTime(const TZDBTimeStamp& ts) {
  TDateTime d = ZDBDateToDateTime(ts.Date);
  TDateTime t = ZDBTimeToDateTime(ts.Time);
  // Before day zero the fraction counts away from zero: day 693593 at 21600000 ms is -1 - 0.25 =
  // -1.25.
  return d >= 0 ? d + t : d - t;
}

void DateTimeToZDBTimeStamp(TZDBTimeStamp& ts, TDateTime dt) {
  int32_t date = DateTimeToZDBDate(dt);
  int64_t ms = TimeOfDayMs(dt);
  if (ms >= kMSecsPerDay) {
    ms -= kMSecsPerDay;
    // Adding one is right for negative values too: just above -2 the date truncates to -1, and the
    // carry makes it day 0.
    date = static_cast<int32_t>(static_cast<uint32_t>(date) + 1u);
  }
  ts.Date = date;
  ts.Time = static_cast<int32_t>(ms);
}

// ---- texts of fixed layout ----

bool ReadDigitRun(std::string_view s, int count, uint16_t& value, size_t& pos) {
  int digits = 0;
  uint32_t v = 0;
  while (pos <= s.size() && s[pos - 1] >= '0' && s[pos - 1] <= '9') {
    // Further digits are counted but not added, so v cannot overflow; an overlong run then fails
    // the count test.
    if (digits < 5) v = v * 10 + static_cast<uint32_t>(s[pos - 1] - '0');
    ++digits;
    ++pos;
  }
  ++pos;  // over the character that ended the run, or past the end
  if (digits != count) return false;
  value = static_cast<uint16_t>(v);
  return true;
}

namespace {

// Reads `n` runs of the given lengths; true when all succeed and nothing but
// at most one character follows the last.
bool ReadRuns(std::string_view s, const int* counts, int n, uint16_t* values) {
  size_t pos = 1;
  for (int i = 0; i < n; ++i)
    if (!ReadDigitRun(s, counts[i], values[i], pos)) return false;
  // After "2024-01-31" pos is 12. One trailing character makes the size 11, which passes; two make
  // it 12, which fails.
  return pos > s.size();
}

}  // namespace

bool TryParseDateText(std::string_view s, TDateTime& value) {
  static constexpr int kCounts[] = {4, 2, 2};
  uint16_t v[3];
  if (!ReadRuns(s, kCounts, 3, v)) return false;
  value = rtl::EncodeDate(v[0], v[1], v[2]);
  return true;
}

bool TryParseTimeText(std::string_view s, TDateTime& value) {
  static constexpr int kCounts[] = {2, 2, 2};
  uint16_t v[3];
  if (!ReadRuns(s, kCounts, 3, v)) return false;
  value = rtl::EncodeTime(v[0], v[1], v[2], 0);
  return true;
}

// A date alone fails, as the fourth run finds no digits, while "2024-01-31T12:30:45Z" passes.
bool TryParseDateTimeText(std::string_view s, TDateTime& value) {
  static constexpr int kCounts[] = {4, 2, 2, 2, 2, 2};
  uint16_t v[6];
  if (!ReadRuns(s, kCounts, 6, v)) return false;
  value = rtl::EncodeDateTime(v[0], v[1], v[2], v[3], v[4], v[5], 0);
  return true;
}

// ---- 80-bit extended ----

long double ReadExtended(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  if constexpr (LDBL_MANT_DIG == 64 && sizeof(long double) >= 10) {
    long double v = 0;
    std::memcpy(&v, b, 10);
    return v;
  } else {
    uint64_t mant;
    uint16_t se;
    std::memcpy(&mant, b, 8);
    std::memcpy(&se, b + 8, 2);
    bool neg = (se & 0x8000) != 0;
    int exp = se & 0x7FFF;
    long double v;
    if (exp == 0x7FFF) {
      // The shift discards the integer bit, leaving the fraction that tells NaN from infinity.
      v = (mant << 1) ? NAN : INFINITY;
    } else if (exp == 0 && mant == 0) {
      v = 0;
    } else {
      // The mantissa is taken as an integer with 63 fraction bits, hence the extra -63. For 1.0 it
      // is 2^63 with exponent 16383, giving 2^63 * 2^-63. Exponent 0 scales like exponent 1.
      v = std::ldexp(static_cast<long double>(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
    }
    return neg ? -v : v;
  }
}

void WriteExtended(void* p, long double v) {
  auto* b = static_cast<unsigned char*>(p);
  if constexpr (LDBL_MANT_DIG == 64 && sizeof(long double) >= 10) {
    std::memcpy(b, &v, 10);
  } else {
    uint64_t mant = 0;
    // signbit, unlike a comparison with zero, also keeps the sign of -0.0.
    uint16_t se = std::signbit(v) ? 0x8000 : 0;
    if (std::isnan(v)) {
      se |= 0x7FFF;
      mant = 0xC000000000000000ull;
    } else if (std::isinf(v)) {
      se |= 0x7FFF;
      mant = 0x8000000000000000ull;
    } else if (v != 0) {
      int e = 0;
      long double m = std::frexp(std::fabs(v), &e);  // [0.5, 1)
      // Scaling [0.5, 1) by 2^64 sets the top bit, the explicit integer bit of the format. For
      // 1.0, m is 0.5 and e is 1, so mant is 2^63 and the exponent below 16383.
      mant = static_cast<uint64_t>(std::ldexp(m, 64));
      se |= static_cast<uint16_t>(e - 1 + 16383);
    }
    std::memcpy(b, &mant, 8);
    std::memcpy(b + 8, &se, 2);
  }
}

}  // namespace zdb
