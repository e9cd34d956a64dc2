// The engine's type vocabulary: storage types (how a value is held in a
// record, a key and a TZDBVariant), SQL types (what a definition or a CAST
// names), the table that binds the language's type names to both, and the
// stored forms of dates and times.
//
// Stored forms (little-endian, as they lie in records, keys and variants):
//
//   type            bytes        form
//   CHAR, STRING    Length + 1   1252 characters, then a zero byte
//   WIDECHAR,       2*(Length+1) UTF-16 code units, then a zero unit
//     WIDESTRING
//   SHORTINT        1            signed            BYTE      1  unsigned
//   SMALLINT        2            signed            WORD      2  unsigned
//   INTEGER         4            signed            CARDINAL  4  unsigned
//   LARGEINT        8            signed
//   SINGLE          4            IEEE single       FLOAT     8  IEEE double
//   EXTENDED        10           80-bit extended: 64-bit mantissa with its
//                                integer bit, then 15-bit exponent and sign
//   DATE            4            Int32 day number, 1 = 0001-01-01
//   TIME            4            Int32 milliseconds since midnight
//   DATETIME        8            Date (Int32 day number), Time (Int32 ms)
//   BLOB, MEMO,     10           the reference of a BLOB value
//     WIDEMEMO
//   LOGICAL         2            16-bit boolean, 0 false, else true
//   CURRENCY        8            IEEE double
//   BYTES, VARBYTES Length + 1   raw bytes
//
// Day number 693594 is 1899-12-30, day zero of TDateTime.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/foundation/ZDBSecret.h"
#include "platform/rtl/DateTime.h"

namespace zdb {

using rtl::TDateTime;

enum TZDBStorageDataType : uint8_t {
  stNone = 0,
  stFixedChar = 1,
  stFixedWideChar = 2,
  stString = 3,
  stWideString = 4,
  stShortInt = 5,
  stSmallInt = 6,
  stInteger = 7,
  stLargeInt = 8,
  stByte = 9,
  stWord = 10,
  stCardinal = 11,
  stSingle = 12,
  stFloat = 13,
  stExtended = 14,
  stDate = 15,
  stTime = 16,
  stDateTime = 17,
  stBlob = 18,
  stMemo = 19,
  stWideMemo = 20,
  stLogical = 21,
  stCurrency = 22,
  stBytes = 23,
  stVarBytes = 24,
};
constexpr int kStorageTypeCount = 24;

enum TZDBSQLDataType : uint8_t {
  dtNone = 0,
  dtChar = 1,
  dtString = 2,
  dtWideChar = 3,
  dtWideString = 4,
  dtShortInt = 5,
  dtSmallInt = 6,
  dtInteger = 7,
  dtLargeInt = 8,
  dtByte = 9,
  dtWord = 10,
  dtCardinal = 11,
  dtAutoInc = 12,
  dtAutoIncShortInt = 13,
  dtAutoIncSmallInt = 14,
  dtAutoIncInteger = 15,
  dtAutoIncLargeInt = 16,
  dtAutoIncByte = 17,
  dtAutoIncWord = 18,
  dtAutoIncCardinal = 19,
  dtSingle = 20,
  dtFloat = 21,
  dtExtended = 22,
  dtLogical = 23,
  dtCurrency = 24,
  dtDate = 25,
  dtTime = 26,
  dtDateTime = 27,
  dtTimeStamp = 28,
  dtBytes = 29,
  dtVarBytes = 30,
  dtBlob = 31,
  dtGraphic = 32,
  dtMemo = 33,
  dtFormattedMemo = 34,
  dtWideMemo = 35,
  dtGuid = 36,
};
constexpr int kSQLTypeCount = 36;

// A row of the type-name table. The dataset layer adds a field type of its
// dataset base to each row (engine/dataset/ZDBFieldTypes.h).
struct TSQLFieldType {
  const char* Name;
  TZDBSQLDataType SQLType;
  TZDBStorageDataType StorageType;
};

// Rows 1 to 62 are elements 0 to 61. Several names share a type; lookups
// scan in order and the first matching row wins.
constexpr int kSQLFieldTypeCount = 62;
extern const std::array<TSQLFieldType, kSQLFieldTypeCount> SQLFieldTypes;

// The stored form of DATETIME.
struct TZDBTimeStamp {
  int32_t Date = 0;  // day number, 1 = 0001-01-01
  int32_t Time = 0;  // milliseconds since midnight
  friend bool operator==(const TZDBTimeStamp&, const TZDBTimeStamp&) = default;
};
static_assert(sizeof(TZDBTimeStamp) == 8);

// A database's or session's password and cipher; an empty Password means
// the database is not encrypted.
struct TZDBPassword {
  TZDBSecret Password;
  uint8_t CryptoAlgorithm = 0;
};

constexpr int32_t kZDBDateDelta = 693594;  // day number of 1899-12-30
constexpr int32_t kMSecsPerDay = 86400000;
constexpr int32_t kZDBNoDate = INT32_MIN;  // a DATE that holds no date

// ---- lookups over SQLFieldTypes ----

TZDBStorageDataType SQLTypeToStorageType(TZDBSQLDataType t);
TZDBSQLDataType StorageTypeToSQLType(TZDBStorageDataType t);
// "Unknown" when no row matches.
const char* SQLTypeName(TZDBSQLDataType t);
const char* StorageTypeName(TZDBStorageDataType t);

// ---- predicates ----

constexpr bool IsStringStorageType(TZDBStorageDataType t) {
  return t >= 1 && t <= 4;
}
constexpr bool IsWideStorageType(TZDBStorageDataType t) {
  return t == stFixedWideChar || t == stWideString;
}
constexpr bool IsNumericStorageType(TZDBStorageDataType t) {
  return (t >= 5 && t <= 14) || t == stCurrency;
}
constexpr bool IsIntegerStorageType(TZDBStorageDataType t) {
  return t >= stShortInt && t <= stCardinal;
}
constexpr bool IsDateTimeStorageType(TZDBStorageDataType t) {
  return t >= 15 && t <= 17;
}
constexpr bool IsBlobStorageType(TZDBStorageDataType t) {
  return t >= 18 && t <= 20;
}
constexpr bool IsStringSQLType(TZDBSQLDataType t) {
  return (t >= 1 && t <= 4) || t == dtGuid;
}
constexpr bool IsWideSQLType(TZDBSQLDataType t) {
  return t == dtWideChar || t == dtWideString;
}
constexpr bool IsAutoincSQLType(TZDBSQLDataType t) {
  return t >= 12 && t <= 19;
}
constexpr bool IsBytesSQLType(TZDBSQLDataType t) {
  return t == dtBytes || t == dtVarBytes;
}
constexpr bool IsBlobSQLType(TZDBSQLDataType t) {
  return t >= 31 && t <= 35;
}
// The types that take a declared size (GUID has a fixed one).
constexpr bool IsSizedSQLType(TZDBSQLDataType t) {
  return (t >= 1 && t <= 4) || t == dtBytes || t == dtVarBytes;
}
// The types CAST and UNION accept.
constexpr bool IsCastableSQLType(TZDBSQLDataType t) {
  return (t >= 1 && t <= 28) || (t >= 33 && t <= 35);
}

// ---- sizes ----

// Bytes of a stored value; Length is the declared length in characters or
// bytes (ignored by the fixed-size types). Raises 30050 for a type outside
// 1..24.
int32_t GetDataSize(TZDBStorageDataType t, int32_t length);

// A new ZDBMemoryManager block holding a copy of a stored value, and its
// size. For the character types value is the zero-terminated text and the
// copy has the text's own length; BYTES and VARBYTES copy their declared
// length (bytesLength + 1 bytes, as stored); the other types their fixed
// size. The block belongs to the caller.
void CopyValueToNewMemory(TZDBStorageDataType t, const void* value, void*& dest, int32_t& size,
                          int32_t bytesLength = 0);

// ---- dates and times ----

TDateTime ZDBDateToDateTime(int32_t date);
int32_t DateTimeToZDBDate(TDateTime dt);
TDateTime ZDBTimeToDateTime(int32_t time);
// The time of day in milliseconds, rounded half to even; a time that rounds
// up to a whole day is midnight (0): the day belongs to the next date.
int32_t DateTimeToZDBTime(TDateTime dt);
TDateTime ZDBTimeStampToDateTime(const TZDBTimeStamp& ts);
// A time that rounds up to a whole day carries into the next date.
void DateTimeToZDBTimeStamp(TZDBTimeStamp& ts, TDateTime dt);

// Texts of fixed layout: runs of digits separated by one character each
// (a blank, '-', ':', '/', anything but a digit), at most one character
// after the last run. Dates are 4, 2 and 2 digits (year, month, day), times
// 2, 2 and 2 (hour, minute, second), date and time all six runs. False when
// the text does not have that layout; a part out of range raises
// rtl::EConvertError as the date and time encoding does.
bool TryParseDateText(std::string_view s, TDateTime& value);
bool TryParseTimeText(std::string_view s, TDateTime& value);
bool TryParseDateTimeText(std::string_view s, TDateTime& value);
// One run of the layouts above: reads the digits at pos (1-based) up to the
// first non-digit or the end, then steps pos over that character. True
// when exactly count digits were read; value is then their number.
bool ReadDigitRun(std::string_view s, int count, uint16_t& value, size_t& pos);

// Trunc of the run-time library: toward zero; NaN, infinities and values
// outside Int64 raise rtl::EInvalidOp.
int64_t TruncChecked(double v);

// ---- 80-bit extended ----

constexpr int kExtendedSize = 10;
long double ReadExtended(const void* p);
void WriteExtended(void* p, long double v);

}  // namespace zdb
