/*
 * Checks the type tables, size rules, date and time conversions and raw storage helpers against
 * expected values written out by hand. Most tests walk a local table of cases and add the failing
 * case to the message, so one bad row does not hide the next. Library errors are caught through
 * ErrorCodeOf and compared by code, while run-time library exceptions are expected by class. The
 * type tests rely on the numeric order of the enumerators, so inserting or renumbering a type
 * means changing the arrays and number ranges here too.
 */
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "engine/foundation/ZDBMemory.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;

TEST(ZDBTypes, EveryTypeHasItsNameAndSQLTypesTheirStorage) {
  // The two type lists, as independent of the 62-row table as they can be.
  const char* storageNames[] = {"CHAR",     "WIDECHAR", "STRING",   "WIDESTRING", "SHORTINT",
                                "SMALLINT", "INTEGER",  "LARGEINT", "BYTE",       "WORD",
                                "CARDINAL", "SINGLE",   "FLOAT",    "EXTENDED",   "DATE",
                                "TIME",     "DATETIME", "BLOB",     "MEMO",       "WIDEMEMO",
                                "LOGICAL",  "CURRENCY", "BYTES",    "VARBYTES"};
  // Type numbers start at 1 and the array at 0, hence t - 1: type 24 is checked against
  // storageNames[23], "VARBYTES". The loop bound comes from the library, so a new storage type
  // needs its name added here as well, or the index leaves the array.
  for (int t = 1; t <= kStorageTypeCount; ++t)
    EXPECT_STREQ(StorageTypeName(TZDBStorageDataType(t)), storageNames[t - 1]) << t;

  // Entry t - 1 is the storage type of SQL type t. The autoincrement types 12 to 19 share the
  // storage of the plain integers, with 12 and 15 both on stInteger, and type 36, GUID, is stored
  // as fixed characters.
  const TZDBStorageDataType sqlStorage[] = {
      stFixedChar, stString,   stFixedWideChar, stWideString, stShortInt, stSmallInt,
      stInteger,   stLargeInt, stByte,          stWord,       stCardinal, stInteger,
      stShortInt,  stSmallInt, stInteger,       stLargeInt,   stByte,     stWord,
      stCardinal,  stSingle,   stFloat,         stExtended,   stLogical,  stCurrency,
      stDate,      stTime,     stDateTime,      stDateTime,   stBytes,    stVarBytes,
      stBlob,      stBlob,     stMemo,          stMemo,       stWideMemo, stFixedChar};
  const char* sqlNames[] = {"CHAR",
                            "STRING",
                            "WIDECHAR",
                            "WIDESTRING",
                            "SHORTINT",
                            "SMALLINT",
                            "INTEGER",
                            "LARGEINT",
                            "BYTE",
                            "WORD",
                            "CARDINAL",
                            "AUTOINC",
                            "AUTOINCSHORTINT",
                            "AUTOINCSMALLINT",
                            "AUTOINCINTEGER",
                            "AUTOINCLARGEINT",
                            "AUTOINCBYTE",
                            "AUTOINCWORD",
                            "AUTOINCCARDINAL",
                            "SINGLE",
                            "FLOAT",
                            "EXTENDED",
                            "LOGICAL",
                            "CURRENCY",
                            "DATE",
                            "TIME",
                            "DATETIME",
                            "TIMESTAMP",
                            "BYTES",
                            "VARBYTES",
                            "BLOB",
                            "GRAPHIC",
                            "MEMO",
                            "FORMATTEDMEMO",
                            "WIDEMEMO",
                            "GUID"};
  // Both arrays hold 36 entries in the order of the SQL type numbers, so this one loop checks the
  // storage and the name of each type.
  for (int t = 1; t <= kSQLTypeCount; ++t) {
    EXPECT_EQ(SQLTypeToStorageType(TZDBSQLDataType(t)), sqlStorage[t - 1]) << t;
    EXPECT_STREQ(SQLTypeName(TZDBSQLDataType(t)), sqlNames[t - 1]) << t;
  }
  // Numbers outside the lists still give a printable name, which error messages rely on. 25 is the
  // first number after the last storage type.
  EXPECT_STREQ(SQLTypeName(dtNone), "Unknown");
  EXPECT_STREQ(StorageTypeName(stNone), "Unknown");
  EXPECT_STREQ(StorageTypeName(TZDBStorageDataType(25)), "Unknown");
  EXPECT_EQ(SQLTypeToStorageType(dtNone), stNone);
  // Having no type maps to having no type in both directions.
  EXPECT_EQ(StorageTypeToSQLType(stNone), dtNone);
}

// Several SQL types can share one storage type, so the way back is ambiguous and the order of the
// rows decides. CHAR is type 1 and GUID type 36, both stored as stFixedChar, and the answer has to
// be CHAR. Reordering the rows can therefore change results.
TEST(ZDBTypes, LookupsTakeTheFirstMatchingRow) {
  EXPECT_EQ(StorageTypeToSQLType(stFixedChar), dtChar);   // not GUID
  EXPECT_EQ(StorageTypeToSQLType(stInteger), dtInteger);  // not AUTOINC
  EXPECT_EQ(StorageTypeToSQLType(stBlob), dtBlob);        // not GRAPHIC
  EXPECT_EQ(StorageTypeToSQLType(stMemo), dtMemo);
}

TEST(ZDBTypes, PredicatesCoverExactlyTheirTypes) {
  using S = std::set<int>;
  // Both ends are included: range(1, 4) is {1, 2, 3, 4}.
  auto range = [](int a, int b) {
    S s;
    for (int i = a; i <= b; ++i) s.insert(i);
    return s;
  };
  // The set is taken by value, so adding the stragglers changes a copy: with(range(5, 14), {22})
  // is the run of number types plus CURRENCY.
  auto with = [](S s, std::initializer_list<int> more) {
    s.insert(more);
    return s;
  };
  struct {
    const char* name;
    // The predicates take two different enumerations. A lambda without captures converts to this
    // plain function pointer and casts the int to the right one, so both kinds fit in one table.
    bool (*pred)(int);
    S expected;
  } cases[] = {
      {"IsStringStorageType", [](int t) { return IsStringStorageType(TZDBStorageDataType(t)); },
       range(1, 4)},
      {"IsWideStorageType",
       [](int t) { return IsWideStorageType(TZDBStorageDataType(t)); },
       {2, 4}},
      {"IsNumericStorageType", [](int t) { return IsNumericStorageType(TZDBStorageDataType(t)); },
       with(range(5, 14), {22})},
      {"IsDateTimeStorageType", [](int t) { return IsDateTimeStorageType(TZDBStorageDataType(t)); },
       range(15, 17)},
      {"IsBlobStorageType", [](int t) { return IsBlobStorageType(TZDBStorageDataType(t)); },
       range(18, 20)},
      {"IsStringSQLType", [](int t) { return IsStringSQLType(TZDBSQLDataType(t)); },
       with(range(1, 4), {36})},
      {"IsWideSQLType", [](int t) { return IsWideSQLType(TZDBSQLDataType(t)); }, {3, 4}},
      {"IsAutoincSQLType", [](int t) { return IsAutoincSQLType(TZDBSQLDataType(t)); },
       range(12, 19)},
      {"IsBytesSQLType", [](int t) { return IsBytesSQLType(TZDBSQLDataType(t)); }, {29, 30}},
      {"IsBlobSQLType", [](int t) { return IsBlobSQLType(TZDBSQLDataType(t)); }, range(31, 35)},
      {"IsSizedSQLType", [](int t) { return IsSizedSQLType(TZDBSQLDataType(t)); },
       with(range(1, 4), {29, 30})},
      {"IsCastableSQLType", [](int t) { return IsCastableSQLType(TZDBSQLDataType(t)); },
       with(range(1, 28), {33, 34, 35})},
  };
  // The loop runs from 0 to 40, beyond the 24 storage types and the 36 SQL types, so a predicate
  // must also answer false for numbers that name no type. A predicate written as an open-ended
  // comparison would fail here.
  for (auto& c : cases)
    for (int t = 0; t <= 40; ++t)
      EXPECT_EQ(c.pred(t), c.expected.count(t) == 1) << c.name << "(" << t << ")";
}

// Text sizes include a terminator: 10 narrow characters take 11 bytes, and 3 wide ones take (3 +
// 1) * 2 = 8. Both byte types also get one extra byte, so 16 gives 17. For types of fixed size the
// length is ignored, as the SHORTINT with length 99 and the BLOB with length 12345 show.
TEST(ZDBTypes, GetDataSize) {
  struct {
    TZDBStorageDataType type;
    int32_t length;
    int32_t size;
  } cases[] = {
      {stFixedChar, 10, 11},  {stString, 10, 11}, {stString, 0, 1},    {stFixedWideChar, 3, 8},
      {stWideString, 10, 22}, {stBytes, 16, 17},  {stVarBytes, 4, 5},  {stShortInt, 99, 1},
      {stSmallInt, 0, 2},     {stInteger, 0, 4},  {stLargeInt, 0, 8},  {stByte, 0, 1},
      {stWord, 0, 2},         {stCardinal, 0, 4}, {stSingle, 0, 4},    {stFloat, 0, 8},
      {stExtended, 0, 10},    {stDate, 0, 4},     {stTime, 0, 4},      {stDateTime, 0, 8},
      {stBlob, 12345, 10},    {stMemo, 0, 10},    {stWideMemo, 0, 10}, {stLogical, 0, 2},
      {stCurrency, 0, 8},
  };
  for (auto& c : cases) EXPECT_EQ(GetDataSize(c.type, c.length), c.size) << int(c.type);
  // The number just below the valid range, the one just above it and the largest byte value all
  // raise, and none returns a size.
  for (int bad : {0, 25, 255}) {
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { GetDataSize(TZDBStorageDataType(bad), 0); }, &message),
              ecTypeSizeUnknownType);
    EXPECT_NE(message.find("'Unknown'"), std::string::npos) << message;
  }
}

TEST(ZDBTypes, DayNumbersAndTimesOfTDateTime) {
  // A TDateTime counts days from 1899-12-30, while a stored date counts from 0001-01-01 as day 1.
  // The two differ by 693594.
  EXPECT_EQ(DateTimeToZDBDate(0.0), 693594);  // 1899-12-30
  EXPECT_EQ(DateTimeToZDBDate(0.75), 693594);
  EXPECT_EQ(ZDBDateToDateTime(693594), 0.0);
  EXPECT_EQ(ZDBDateToDateTime(1), -693593.0);  // 0001-01-01
  // A stored time is in milliseconds of the day: 0.5 * 86400000 = 43200000. The day part is
  // dropped, so 45000.25 gives just its quarter day, 21600000.
  EXPECT_EQ(DateTimeToZDBTime(0.5), 43200000);
  EXPECT_EQ(DateTimeToZDBTime(45000.25), 21600000);
  EXPECT_EQ(ZDBTimeToDateTime(43200000), 0.5);
  EXPECT_EQ(ZDBTimeToDateTime(86400000 + 43200000), 0.5);  // whole days drop out

  // The date comes from the whole part and the time from the size of the fraction, whatever the
  // sign. For -1.25 the day is 693594 - 1 = 693593 and the time is 0.25 * 86400000 = 21600000,
  // that is six in the morning and not six hours before midnight.
  struct {
    TDateTime dt;
    TZDBTimeStamp ts;
  } cases[] = {
      {0.0, {693594, 0}},
      {1.5, {693595, 43200000}},
      {45355.75, {693594 + 45355, 64800000}},  // 2024-03-05 18:00
      // Before day zero the value is negative but the time stays positive.
      {-1.25, {693593, 21600000}},
      {-693593.5, {1, 43200000}},
  };
  for (auto& c : cases) {
    TZDBTimeStamp ts;
    // Each row is checked in both directions, which catches a sign rule applied on one side and
    // forgotten on the other.
    DateTimeToZDBTimeStamp(ts, c.dt);
    EXPECT_EQ(ts, c.ts) << c.dt;
    EXPECT_DOUBLE_EQ(ZDBTimeStampToDateTime(c.ts), c.dt) << c.dt;
  }
}

TEST(ZDBTypes, ATimeThatRoundsToAWholeDayCarriesIntoTheNextDate) {
  TZDBTimeStamp ts;
  // The fraction gives 86399999.99 milliseconds, which rounds to 86400000. That is no valid time
  // of day, so it becomes 0 and the date moves from day 10 to day 11.
  DateTimeToZDBTimeStamp(ts, 10.9999999999);
  EXPECT_EQ(ts, (TZDBTimeStamp{693594 + 11, 0}));
  // Taken alone, the time has no date to carry into and just wraps to 0.
  EXPECT_EQ(DateTimeToZDBTime(10.9999999999), 0);
  // Negative side: 1899-12-29 23:59:59.99999 is 1899-12-30 00:00.
  DateTimeToZDBTimeStamp(ts, -1.9999999999);
  EXPECT_EQ(ts, (TZDBTimeStamp{693594, 0}));
  // Just below the rounding point the time stays on its day.
  DateTimeToZDBTimeStamp(ts, 10.0 + 86399999.0 / 86400000.0);
  EXPECT_EQ(ts, (TZDBTimeStamp{693594 + 10, 86399999}));
}

// Truncation goes towards zero. The lower limit, -2^63, is exact as a double and accepted, while
// 2^63 is one beyond the largest int64 and has to raise, since casting it would be undefined
// behaviour.
TEST(ZDBTypes, TruncRefusesValuesWithoutAnInt64) {
  EXPECT_EQ(TruncChecked(-2.9), -2);
  EXPECT_EQ(TruncChecked(-9223372036854775808.0), INT64_MIN);
  for (double bad :
       {double(NAN), double(INFINITY), -double(INFINITY), 9223372036854775808.0, -1e19})
    EXPECT_THROW(TruncChecked(bad), rtl::EInvalidOp) << bad;
  // The date conversions refuse NaN and infinity in the same way and do not return a meaningless
  // day.
  EXPECT_THROW(DateTimeToZDBDate(NAN), rtl::EInvalidOp);
  TZDBTimeStamp ts;
  EXPECT_THROW(DateTimeToZDBTimeStamp(ts, INFINITY), rtl::EInvalidOp);
}

TEST(ZDBTypes, ExtendedIsStoredInTenBytes) {
  // The buffer is larger than the value and filled with 0xEE, so a write of more than ten bytes
  // shows up in b[10].
  unsigned char b[12];
  std::memset(b, 0xEE, sizeof b);
  WriteExtended(b, 1.0L);
  // The layout is the little-endian 80-bit one: eight bytes of mantissa with its leading 1 stored
  // explicitly (0x80), then two bytes of sign and exponent. For 1.0 the exponent is the bias,
  // 0x3FFF.
  const unsigned char one[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(std::memcmp(b, one, 10), 0);
  EXPECT_EQ(b[10], 0xEE);  // nothing written beyond the ten bytes
  WriteExtended(b, -2.0L);
  // For -2.0 the mantissa is the same, the exponent is one higher at 0x4000, and the sign bit
  // makes it 0xC000.
  const unsigned char minusTwo[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0};
  EXPECT_EQ(std::memcmp(b, minusTwo, 10), 0);
  // 0.1L has more mantissa bits than a double and 5e-320 lies below the normal range of double, so
  // a detour through double would lose digits here.
  for (long double v : {0.0L, 0.1L, -123456.789L, 1e300L, 5e-320L}) {
    WriteExtended(b, v);
    EXPECT_EQ(ReadExtended(b), v);
  }
}

// For text the size is found from the terminator, so bytesLength is 0 there: "abc" gives 4 and
// u"xy" gives 6. Raw bytes have no end mark and need the length, to which one byte is added: 5
// gives 6.
TEST(ZDBTypes, CopyValueToNewMemoryCopiesTheWholeStoredValue) {
  struct Case {
    TZDBStorageDataType type;
    const void* value;
    int32_t bytesLength;
    int32_t size;
  };
  const char text[] = "abc";
  const char16_t wide[] = u"xy";
  const int32_t i = -7;
  const TZDBTimeStamp ts{5, 6};
  // The sixth element is there because the comparison below reads c.size bytes from the source,
  // which is one more than the declared length of 5.
  const unsigned char bytes[6] = {1, 0, 2, 0, 3, 9};
  const Case cases[] = {
      {stString, text, 0, 4},
      {stFixedChar, text, 0, 4},
      {stWideString, wide, 0, 6},
      {stInteger, &i, 0, 4},
      {stDateTime, &ts, 0, 8},
      // Raw bytes take their declared length, zero bytes inside included.
      {stBytes, bytes, 5, 6},
      {stVarBytes, bytes, 3, 4},
  };
  for (const Case& c : cases) {
    // Null and -1 are values that a successful copy cannot leave behind, so both outputs must
    // really be set.
    void* dest = nullptr;
    int32_t size = -1;
    CopyValueToNewMemory(c.type, c.value, dest, size, c.bytesLength);
    ASSERT_NE(dest, nullptr);
    EXPECT_EQ(size, c.size) << int(c.type);
    EXPECT_EQ(ZDBMemoryManager->GetMemSize(dest), c.size);
    EXPECT_EQ(std::memcmp(dest, c.value, static_cast<size_t>(c.size)), 0) << int(c.type);
    // The new memory belongs to the caller, who has to give it back to the same manager.
    ZDBMemoryManager->FreeAndNillMem(dest);
  }
  // Starting from a non-null pointer shows that a refused type resets dest. A caller then never
  // holds a pointer to memory it does not own.
  void* dest = reinterpret_cast<void*>(1);
  int32_t size = 0;
  EXPECT_EQ(ErrorCodeOf([&] { CopyValueToNewMemory(stNone, &i, dest, size); }),
            ecTypeSizeUnknownType);
  EXPECT_EQ(dest, nullptr);
}

}  // namespace
}  // namespace zdb

namespace zdb {
namespace {

TEST(ZDBTypes, TextsOfFixedLayout) {
  struct {
    const char* text;
    int kind;  // 0 date, 1 time, 2 date and time
    bool parses;
    TDateTime value;
  } cases[] = {
      {"2024-03-05", 0, true, 45356.0},
      {"2024/03/05", 0, true, 45356.0},
      {"2024-03-05x", 0, true, 45356.0},  // one character may follow
      {"2024-03-05xy", 0, false, 0},
      {"2024-03-05 12:30:00", 0, false, 0},
      {"20240305", 0, false, 0},  // one run of eight digits
      {"2024-3-05", 0, false, 0},
      {"02024-03-05", 0, false, 0},
      {"", 0, false, 0},
      {"1800-01-01", 0, true, -36522.0},
      {"12:30:00", 1, true, 0.5 + 30.0 / 1440},
      {"12:30", 1, false, 0},
      {"2024-03-05 12:30:00", 2, true, 45356.5 + 30.0 / 1440},
      {"2024-03-05T12:30:00Z", 2, true, 45356.5 + 30.0 / 1440},
      {"2024-03-05", 2, false, 0},
      // Before 1899-12-30 the time is still added as a positive time of day.
      {"1899-12-29 06:00:00", 2, true, -1.25},
  };
  // The kind picks the parser. The value is compared just for texts that parse, so nothing is
  // promised about the output after a false.
  for (auto& c : cases) {
    TDateTime v = -99;
    bool ok = c.kind == 0   ? TryParseDateText(c.text, v)
              : c.kind == 1 ? TryParseTimeText(c.text, v)
                            : TryParseDateTimeText(c.text, v);
    EXPECT_EQ(ok, c.parses) << c.text;
    if (ok && c.parses) {
      // Times are fractions of a day, such as 30.0 / 1440 for half an hour, and may differ in the
      // last bits.
      EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    }
  }
  // The layout fits but a part is out of range: the encoding raises.
  TDateTime v;
  // Text of the wrong layout returns false, but a fitting layout with month 13, hour 25 or year 0
  // raises. Callers of these functions must be ready for both.
  EXPECT_THROW(TryParseDateText("2024-13-05", v), rtl::EConvertError);
  EXPECT_THROW(TryParseTimeText("25:00:00", v), rtl::EConvertError);
  EXPECT_THROW(TryParseDateTimeText("0000-01-01 00:00:00", v), rtl::EConvertError);
}

TEST(ZDBTypes, ReadDigitRunStepsOverItsStopCharacter) {
  uint16_t value = 0;
  // Positions count from 1. The run "12" ends at the colon in position 3, and pos moves past it to
  // 4, ready for the next part.
  size_t pos = 1;
  EXPECT_TRUE(ReadDigitRun("12:345", 2, value, pos));
  EXPECT_EQ(value, 12);
  EXPECT_EQ(pos, 4u);
  // The run "345" is read to its end even though two digits were asked for. It stops at position 7
  // and steps on to 8, so pos may lie beyond the text afterwards.
  EXPECT_FALSE(ReadDigitRun("12:345", 2, value, pos));  // three digits
  EXPECT_EQ(pos, 8u);                                   // past the end
  pos = 1;
  // Twelve digits do not fit the uint16_t value either, and the answer is still a plain false
  // without an error.
  EXPECT_FALSE(ReadDigitRun("123456789012", 4, value, pos));  // no bound on a run
}

}  // namespace
}  // namespace zdb
