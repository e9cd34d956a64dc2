/*
 * Checks type promotion, value conversion and value comparison on raw stored bytes. Small builders
 * turn C++ values into a Stored, a storage type paired with its bytes, and tables of these drive
 * the larger tests. Conversions mostly go through the Convert helper, which catches the engine
 * error, checks the block size, copies the result and frees the block. Comparisons mostly go
 * through Cmp, which passes bare pointers without sizes. Text results depend on process-wide
 * format settings, so the conversion tests share a fixture that resets them afterwards.
 */
#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBErrorCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/ZDBMemory.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;

// A stored value built in a test: its bytes and its storage type.
struct Stored {
  TZDBStorageDataType type;
  std::string bytes;
  // Points into `bytes`, so it is valid no longer than this object. Temporaries built inside a
  // call's argument list last until that call has finished.
  const void* data() const { return bytes.data(); }
  // Includes the terminator when the builder added one: Text("abc") has size 4, Raw(stMemo, "12")
  // has size 2.
  int32_t size() const { return static_cast<int32_t>(bytes.size()); }
};

// T alone decides how many bytes are stored, so the argument must already have the width of the
// storage type. Bool casts to uint16_t for this reason: a plain int would make a four-byte
// LOGICAL.
template <class T>
Stored Fixed(TZDBStorageDataType t, T v) {
  Stored s{t, std::string(sizeof(T), '\0')};
  std::memcpy(s.bytes.data(), &v, sizeof v);
  return s;
}
Stored I8(int8_t v) {
  return Fixed(stShortInt, v);
}
Stored I16(int16_t v) {
  return Fixed(stSmallInt, v);
}
Stored I32(int32_t v) {
  return Fixed(stInteger, v);
}
Stored I64(int64_t v) {
  return Fixed(stLargeInt, v);
}
Stored U8(uint8_t v) {
  return Fixed(stByte, v);
}
Stored U16(uint16_t v) {
  return Fixed(stWord, v);
}
Stored U32(uint32_t v) {
  return Fixed(stCardinal, v);
}
Stored F32(float v) {
  return Fixed(stSingle, v);
}
Stored F64(double v) {
  return Fixed(stFloat, v);
}
Stored Cur(double v) {
  return Fixed(stCurrency, v);
}
// Cannot use Fixed, because the stored size is kExtendedSize, which need not equal sizeof(long
// double). WriteExtended fills the buffer and ReadExtended turns it back into a number.
Stored Ext(long double v) {
  Stored s{stExtended, std::string(kExtendedSize, '\0')};
  WriteExtended(s.bytes.data(), v);
  return s;
}
Stored Day(int32_t v) {
  return Fixed(stDate, v);
}
// Milliseconds since midnight: 12:30:00 is 12.5 * 3600000 = 45000000, the value used throughout
// the tables.
Stored Ms(int32_t v) {
  return Fixed(stTime, v);
}
// A time without a date carries kZDBNoDate in the date field, which is what the TIME to DATETIME
// row of Matrix expects.
Stored TS(int32_t date, int32_t time) {
  return Fixed(stDateTime, TZDBTimeStamp{date, time});
}
// True is 0xFFFF here. Matrix compares bytes, so a conversion that stored 1 for true would fail
// there, although CompareValues takes any non-zero word as true.
Stored Bool(bool v) {
  return Fixed(stLogical, static_cast<uint16_t>(v ? 0xFFFF : 0));
}
// The terminator belongs to the value, so an expected text built here also checks that the
// conversion wrote one. Inner zeros are kept: the five bytes of "ab\0cd" become six.
Stored Text(std::string_view s, TZDBStorageDataType t = stString) {
  return Stored{t, std::string(s) + '\0'};
}
// Two bytes per code unit in the host's byte order, then a two-byte terminator: u"hello" takes (5
// + 1) * 2 = 12 bytes.
Stored Wide(std::u16string_view s, TZDBStorageDataType t = stWideString) {
  std::string b(reinterpret_cast<const char*>(s.data()), s.size() * 2);
  b.append(2, '\0');
  return Stored{t, b};
}
// MEMO and BLOB values: their bytes as they are, no terminator.
Stored Raw(TZDBStorageDataType t, std::string_view bytes) {
  // A plain literal ends at its first zero when it becomes a string_view, so callers pass a
  // std::string with an explicit length when the value has inner or trailing zeros.
  return Stored{t, std::string(bytes)};
}

// 45356 is the number of days from 1899-12-30 to 2024-03-05; the delta shifts it to the day
// numbers used in stored dates.
constexpr int32_t kD20240305 = kZDBDateDelta + 45356;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Converts and returns the result as a Stored value (or the error code).
struct Result {
  int32_t error = 0;
  std::string message;
  Stored value{stNone, {}};
};

// Runs one conversion under ErrorCodeOf, which turns an engine exception into its native code. On
// failure the value stays stNone with no bytes, so a test that looks just at the bytes still fails
// when a conversion raises unexpectedly.
Result Convert(const Stored& src, TZDBStorageDataType to) {
  Result r;
  void* block = nullptr;
  // Not a possible size, so a conversion that succeeded without setting it would not pass the size
  // check.
  int32_t size = -1;
  r.error = ErrorCodeOf([&] { block = ConvertValue(src.data(), src.size(), src.type, to, size); },
                        &r.message);
  if (r.error == 0) {
    // ASSERT cannot be used in a function that returns a value. Carrying on after a mismatch also
    // means the block is still freed.
    EXPECT_EQ(ZDBMemoryManager->GetMemSize(block), size);
    // The bytes are copied with their terminator, if any, because the block is gone after the next
    // statement.
    r.value = Stored{to, std::string(static_cast<char*>(block), static_cast<size_t>(size))};
    // The caller owns the block that ConvertValue returns. Leaving it allocated would upset the
    // check in ErrorsNameBothTypes that no memory is in use.
    ZDBMemoryManager->FreeAndNillMem(block);
  }
  return r;
}

class ZDBConvertTest : public ::testing::Test {
 protected:
  // The settings are global, so the decimal comma set by one test would otherwise leak into later
  // ones and change texts such as "1.5" and "12.3457".
  void TearDown() override { rtl::ResetFormatSettings(); }
};

TEST(PromoteTypes, NotableCellsInBothModes) {
  struct {
    // `arith` is expected with the last argument false, `compare` with it true. The order of a and
    // b matters: SHORTINT with WORD gives WORD, but WORD with SHORTINT gives INTEGER.
    TZDBStorageDataType a, b, arith, compare;
  } cases[] = {
      {stShortInt, stWord, stWord, stWord},
      {stWord, stShortInt, stInteger, stInteger},  // not symmetric
      {stByte, stShortInt, stSmallInt, stSmallInt},
      {stCardinal, stInteger, stLargeInt, stLargeInt},
      {stInteger, stCardinal, stLargeInt, stLargeInt},
      {stSingle, stCurrency, stCurrency, stCurrency},
      {stCurrency, stSingle, stSingle, stSingle},
      {stCurrency, stCurrency, stCurrency, stCurrency},
      {stCurrency, stLogical, stNone, stNone},
      {stLogical, stCurrency, stNone, stNone},
      {stLogical, stInteger, stInteger, stInteger},
      {stInteger, stString, stString, stString},  // numbers meet text as text
      {stString, stDate, stString, stDate},       // dates meet it as dates to compare
      {stDateTime, stFixedWideChar, stFixedWideChar, stDateTime},
      {stTime, stFixedChar, stFixedChar, stTime},
      {stDate, stTime, stDateTime, stDateTime},
      {stDate, stLogical, stNone, stNone},
      {stMemo, stMemo, stFixedChar, stFixedChar},
      {stWideMemo, stMemo, stFixedWideChar, stFixedWideChar},
      {stString, stWideMemo, stWideString, stWideString},
      {stMemo, stInteger, stNone, stNone},
      {stBlob, stBlob, stNone, stNone},
      {stBlob, stString, stNone, stNone},
      {stBytes, stBytes, stNone, stNone},
      {stVarBytes, stString, stNone, stNone},
      {stNone, stInteger, stNone, stNone},
      {TZDBStorageDataType(25), stInteger, stNone, stNone},
  };
  for (auto& c : cases) {
    EXPECT_EQ(PromoteTypes(c.a, c.b, false), c.arith) << int(c.a) << "," << int(c.b);
    EXPECT_EQ(PromoteTypes(c.a, c.b, true), c.compare) << int(c.a) << "," << int(c.b);
  }
}

// Covers the whole grid of 27 * 27 = 729 pairs, so a change to one cell of the promotion rules
// that separates the two modes is caught even if the table above does not list it.
TEST(PromoteTypes, ModesDifferOnlyWhereDatesMeetText) {
  for (int a = 0; a <= 26; ++a)
    for (int b = 0; b <= 26; ++b) {
      auto ta = TZDBStorageDataType(a), tb = TZDBStorageDataType(b);
      bool dateAndText = (IsDateTimeStorageType(ta) && IsStringStorageType(tb)) ||
                         (IsStringStorageType(ta) && IsDateTimeStorageType(tb));
      if (dateAndText) {
        // Comparing picks the date side whichever operand it is, so that '2024-03-05' can equal a
        // DATE. Arithmetic picks the text side. STRING with DATE therefore gives DATE here and
        // STRING on the next line.
        EXPECT_EQ(PromoteTypes(ta, tb, true), IsDateTimeStorageType(ta) ? ta : tb);
        EXPECT_EQ(PromoteTypes(ta, tb, false), IsStringStorageType(ta) ? ta : tb);
      } else {
        EXPECT_EQ(PromoteTypes(ta, tb, true), PromoteTypes(ta, tb, false)) << a << "," << b;
      }
      // BLOBs, BYTES and VARBYTES meet nothing, not even themselves.
      if (a == stBlob || b == stBlob || a == stBytes || b == stVarBytes) {
        // Checking one mode is enough, because the branch above has already tied the other mode to
        // it for pairs outside dates and text.
        EXPECT_EQ(PromoteTypes(ta, tb, true), stNone) << a << "," << b;
      }
    }
}

// The result is an SQL type, so distinctions such as AUTOINC or GUID can survive promotion: GUID
// with CHAR stays GUID, while GUID with STRING becomes STRING. A pair may also give a type that
// neither side had, as DATE with TIME gives DATETIME.
TEST(PromoteTypes, SQLTypesKeepTheOperandWhoseStorageWins) {
  EXPECT_EQ(PromoteSQLTypes(dtAutoInc, dtInteger, false), dtAutoInc);
  EXPECT_EQ(PromoteSQLTypes(dtSmallInt, dtAutoInc, false), dtAutoInc);
  EXPECT_EQ(PromoteSQLTypes(dtWord, dtShortInt, false), dtInteger);  // neither operand's
  EXPECT_EQ(PromoteSQLTypes(dtGuid, dtChar, false), dtGuid);
  EXPECT_EQ(PromoteSQLTypes(dtGuid, dtString, false), dtString);
  EXPECT_EQ(PromoteSQLTypes(dtTimeStamp, dtString, true), dtTimeStamp);
  EXPECT_EQ(PromoteSQLTypes(dtDate, dtTime, false), dtDateTime);
  EXPECT_EQ(PromoteSQLTypes(dtBlob, dtMemo, false), dtNone);
}

// One row per conversion. The type of `expected` is not compared with `to`, just the bytes, so a
// new row must keep the two in step by hand.
TEST_F(ZDBConvertTest, Matrix) {
  struct Case {
    Stored from;
    TZDBStorageDataType to;
    Stored expected;  // type stNone: expect `error`
    // A non-zero code is what selects the failure branch in the loop. `expected` is then not read,
    // so {} will do.
    int32_t error;
  };
  // Narrowing keeps the low bits: 300 - 256 = 44 in a byte, 0x100000005 gives day 5, and 3e9 -
  // 4294967296 = -1294967296. A float must first fit 64 bits, so 1e20 fails. Fractions of a day
  // become milliseconds: 0.75 * 86400000 = 64800000. Turning a DATE or a float into a TIME wraps
  // at a day, 100000000 - 86400000 = 13600000, whereas the integer 90000000 is stored unchanged.
  // Text turned into a BLOB takes its terminator along, so "abc" gives four bytes.
  const Case cases[] = {
      // From text.
      {Text("300"), stByte, U8(44), 0},  // cut to eight bits
      {Text("300"), stShortInt, I8(44), 0},
      {Text("-1"), stWord, U16(65535), 0},
      {Text("300"), stSmallInt, I16(300), 0},
      {Text("4000000000"), stLargeInt, I64(4000000000), 0},
      {Text("4000000000"), stCardinal, {}, ecConvertCastFailed},  // no 32-bit integer
      {Text("abc"), stInteger, {}, ecConvertCastFailed},
      {Text(""), stInteger, {}, ecConvertCastFailed},
      {Text("3.5"), stFloat, F64(3.5), 0},
      {Text("3.5"), stSingle, F32(3.5f), 0},
      {Text("-2.25e2"), stExtended, Ext(-225.0L), 0},
      {Text("12.5"), stCurrency, Cur(12.5), 0},
      {Text("true"), stLogical, Bool(true), 0},
      {Text("1"), stLogical, Bool(true), 0},
      {Text("yes"), stLogical, Bool(false), 0},
      {Text("2024-03-05"), stDate, Day(kD20240305), 0},
      {Text("2024-03-05 12:30:00"), stDate, Day(kD20240305), 0},
      {Text("3/5/2024"), stDate, Day(kD20240305), 0},  // the short date format
      {Text("2024-13-05"), stDate, {}, ecConvertCastFailed},
      {Text("12:30:00"), stTime, Ms(45000000), 0},
      {Text("2024-03-05"), stDateTime, TS(kD20240305, 0), 0},
      {Text("2024-03-05 12:30:00"), stDateTime, TS(kD20240305, 45000000), 0},
      {Text("abc"), stBlob, Raw(stBlob, std::string("abc", 4)), 0},
      {Text("abc"), stFixedChar, Text("abc", stFixedChar), 0},
      {Text("\xE9t\xE9"), stWideString, Wide(u"\u00e9t\u00e9"), 0},
      {Text("abc"), stMemo, {}, ecConvertCastUnsupported},   // MEMO, WIDEMEMO, BYTES and VARBYTES
      {Text("abc"), stBytes, {}, ecConvertCastUnsupported},  // are never produced
      // From wide text: no fixed date layouts.
      {Wide(u"42"), stInteger, I32(42), 0},
      {Wide(u"\u20ac"), stString, Text("\x80"), 0},
      {Wide(u"3/5/2024"), stDate, Day(kD20240305), 0},
      {Wide(u"2024-03-05"), stDate, {}, ecConvertCastFailed},
      {Wide(u"ab"), stBlob, Raw(stBlob, std::string("a\0b\0\0\0", 6)), 0},
      // From integers: sign or zero extension, then the target's width.
      {I32(INT32_MIN), stString, Text("-2147483648"), 0},
      {I32(INT32_MIN), stSmallInt, I16(0), 0},
      {I32(-1), stCardinal, U32(4294967295u), 0},
      {U32(4294967295u), stLargeInt, I64(4294967295), 0},
      {I8(-1), stLargeInt, I64(-1), 0},
      {U8(200), stFixedWideChar, Wide(u"200", stFixedWideChar), 0},
      {I64(0x100000005), stDate, Day(5), 0},
      {I32(7), stDateTime, TS(7, 0), 0},
      {I32(90000000), stTime, Ms(90000000), 0},
      {I16(-3), stCurrency, Cur(-3), 0},
      {I32(0), stLogical, Bool(false), 0},
      {I32(5), stBlob, {}, ecConvertCastUnsupported},
      // From floats: Trunc, refusing values without an integer.
      {F64(2.7), stInteger, I32(2), 0},
      {F64(-2.7), stInteger, I32(-2), 0},
      {F64(3e9), stInteger, I32(-1294967296), 0},
      {F64(1e20), stInteger, {}, ecConvertCastFailed},
      {F64(1e300), stSingle, {}, ecConvertCastFailed},
      {F64(1.75), stDateTime, TS(1, 64800000), 0},
      {F64(100000000.5), stTime, Ms(13600000), 0},
      {F64(-0.5), stLogical, Bool(true), 0},
      {F32(1.5f), stString, Text("1.5"), 0},
      {Ext(2.5L), stFloat, F64(2.5), 0},
      // From dates and times: MinInt and 0 are empty texts.
      {Day(kZDBNoDate), stString, Text(""), 0},
      {Day(kD20240305), stString, Text("3/5/2024"), 0},
      {Day(100000000), stTime, Ms(13600000), 0},
      {Day(kD20240305), stFloat, F64(kD20240305), 0},
      {Day(kZDBNoDate), stLogical, Bool(false), 0},
      {Ms(0), stString, Text(""), 0},
      {Ms(45000000), stString, Text("12:30:00 PM"), 0},
      {Ms(45000000), stDateTime, TS(kZDBNoDate, 45000000), 0},
      {Ms(45000000), stDate, Day(45000000), 0},
      {TS(kZDBNoDate, 0), stString, Text(""), 0},
      {TS(kZDBNoDate, 0), stWideString, Wide(u""), 0},
      {TS(kZDBNoDate, 45000000), stString, Text("12:30:00 PM"), 0},
      {TS(kD20240305, 45000000), stString, Text("3/5/2024 12:30:00 PM"), 0},
      {TS(1, 43200000), stFloat, F64(1.5), 0},
      {TS(1, 43200000), stSingle, F32(1.5f), 0},
      {TS(1, 43200000), stExtended, Ext(1.5L), 0},
      {TS(kZDBNoDate, 43200000), stFloat, F64(0.5), 0},
      {TS(0, 1000), stCurrency, Cur(0.0), 0},  // 1000 ms is 0.0000116 days
      {TS(9, 1000), stSmallInt, I16(9), 0},
      {TS(kZDBNoDate, 1), stLogical, Bool(true), 0},
      // From MEMO and WIDEMEMO, whose bytes need no terminator.
      {Raw(stMemo, "12"), stInteger, I32(12), 0},
      {Raw(stMemo, std::string("ab\0cd", 5)), stString, Text(std::string("ab\0cd", 5)), 0},
      {Raw(stMemo, "7"), stLargeInt, I64(7), 0},
      {Raw(stMemo, "2024-03-05"), stDate, {}, ecConvertCastFailed},  // no fixed layouts
      {Raw(stMemo, "TRUE"), stLogical, Bool(true), 0},
      {Raw(stMemo, "ab"), stBlob, Raw(stBlob, std::string("ab", 3)), 0},
      {Raw(stWideMemo, std::string("7\0", 2)), stSmallInt, I16(7), 0},
      {Raw(stWideMemo, std::string("h\0i\0", 4)), stString, Text("hi"), 0},
      // From LOGICAL and CURRENCY.
      {Bool(true), stString, Text("True"), 0},
      {Bool(false), stWideString, Wide(u"False"), 0},
      {Bool(true), stInteger, I32(1), 0},
      {Bool(true), stFloat, F64(1.0), 0},
      {Bool(true), stDate, {}, ecConvertCastUnsupported},
      {Bool(true), stCurrency, {}, ecConvertCastUnsupported},
      {Cur(12.34567), stString, Text("12.3457"), 0},
      {Cur(-0.5), stString, Text("-0.5"), 0},
      {Cur(3.0), stString, Text("3"), 0},
      {Cur(-12.9), stInteger, I32(-12), 0},
      // Halves go toward zero too.
      {Cur(2.5), stInteger, I32(2), 0},
      {Cur(-2.5), stInteger, I32(-2), 0},
      {Cur(-3.5), stInteger, I32(-3), 0},
      {Cur(3.5), stInteger, I32(3), 0},
      {Cur(2.5), stDate, {}, ecConvertCastUnsupported},
      // Sources without any rule.
      {Raw(stBlob, "abc"), stBlob, {}, ecConvertCastUnsupported},
      {Raw(stBlob, "abc"), stString, {}, ecConvertCastUnsupported},
      {Raw(stBytes, "ab"), stString, {}, ecConvertCastUnsupported},
      {Raw(stVarBytes, "ab"), stVarBytes, {}, ecConvertCastUnsupported},
  };
  for (const Case& c : cases) {
    Result r = Convert(c.from, c.to);
    // Built before the checks so that a failure names the row by its two types, since the loop
    // itself shows no index.
    std::string what = std::string(StorageTypeName(c.from.type)) + " -> " + StorageTypeName(c.to);
    if (c.error) {
      EXPECT_EQ(r.error, c.error) << what << ": " << r.message;
      // A failed conversion has no value to compare.
      continue;
    }
    // ASSERT ends the whole test here, so rows after the first unexpected error are not run.
    ASSERT_EQ(r.error, 0) << what << ": " << r.message;
    if (c.to == stExtended) {
      // Compared as numbers, so the row does not depend on how the bytes of an EXTENDED are laid
      // out.
      EXPECT_EQ(ReadExtended(r.value.data()), ReadExtended(c.expected.data())) << what;
    } else {
      // Comparing bytes is stricter than comparing values: it also checks the length, the
      // terminator, the exact word stored for true and the sign of a zero.
      EXPECT_EQ(r.value.bytes, c.expected.bytes) << what;
    }
  }
}

// The two codes tell the cases apart: 30051 means the pair has a rule but this value does not fit
// it, 30052 means the pair has no rule at all.
TEST_F(ZDBConvertTest, ErrorsNameBothTypes) {
  Result r = Convert(Text("abc"), stInteger);
  EXPECT_EQ(r.message, "Cannot cast from 'STRING' to 'INTEGER' - Native error: 30051");
  r = Convert(Bool(true), stDate);
  EXPECT_EQ(r.message, "Cannot cast from 'LOGICAL' to 'DATE' - Native error: 30052");
  // A failed conversion leaves no block behind.
  EXPECT_EQ(ZDBMemoryManager->Used(), 0);
}

// The decimal comma shows which path uses the settings. Text to FLOAT wants a dot and refuses
// "3,5", FLOAT to text writes the comma, and CURRENCY uses the comma in both directions.
TEST_F(ZDBConvertTest, FloatTextsReadWithADotWrittenWithTheSettings) {
  rtl::FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(Convert(Text("3.5"), stFloat).value.bytes, F64(3.5).bytes);
  EXPECT_EQ(Convert(Text("3,5"), stFloat).error, ecConvertCastFailed);
  EXPECT_EQ(Convert(F64(3.5), stString).value.bytes, Text("3,5").bytes);
  // CURRENCY texts keep the settings' separator both ways.
  EXPECT_EQ(Convert(Text("2,25"), stCurrency).value.bytes, Cur(2.25).bytes);
  EXPECT_EQ(Convert(Cur(2.25), stString).value.bytes, Text("2,25").bytes);
  // Conversions must leave the global settings as they found them; one that switched to a dot
  // while reading and did not switch back would be caught here.
  EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, ',');
}

TEST_F(ZDBConvertTest, ConvertValueIntoKeepsShortValuesOffTheHeap) {
  TZDBConvertedValue v;
  Stored src = I32(-5);
  // -1 stands in for the byte count: the type fixes the width of an INTEGER, and the terminator
  // ends a text.
  ConvertValueInto(src.data(), -1, stInteger, stLargeInt, v);
  EXPECT_EQ(v.Size(), 8);
  int64_t out;
  std::memcpy(&out, v.Data(), 8);
  EXPECT_EQ(out, -5);
  Stored text = Text("hello");
  // The same object takes a second, larger result, so Size and Data must describe the latest
  // conversion and not the earlier eight bytes.
  ConvertValueInto(text.data(), -1, stString, stWideString, v);
  EXPECT_EQ(v.Size(), 12);
  // The string is built from a bare pointer, so it reads up to the terminator and depends on the
  // conversion having written it.
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(v.Data())), u"hello");
}

// ---- CompareValues ----

TZDBCompareResult Cmp(const Stored& a, const Stored& b, bool ignoreCase = false,
                      int32_t length = -1) {
  // No sizes are passed on, so a MEMO or BYTES value has to carry its own zero byte; that is why
  // the rows below build "abc" with length 4. Both null flags are false, and a length of -1
  // compares whole values.
  return CompareValues(a.data(), b.data(), a.type, b.type, false, false, ignoreCase, length);
}

TEST(CompareValues, NullsComeFirstWithoutLookingAtTheValues) {
  // The data pointers of NULL values are not looked at (BLOBs would raise).
  EXPECT_EQ(CompareValues(nullptr, nullptr, stBlob, stBlob, true, true, false, -1), crBothNull);
  // The null flags decide before the types do: BLOB and STRING would otherwise be refused as
  // incompatible.
  EXPECT_EQ(CompareValues(nullptr, "x", stBlob, stString, true, false, false, -1), crLeftNull);
  EXPECT_EQ(CompareValues("x", nullptr, stString, stBlob, false, true, false, -1), crRightNull);
  struct {
    bool null1, null2;
    int32_t sign;
  } signs[] = {{true, true, 0}, {true, false, -1}, {false, true, 1}};
  // The sign form folds the null results into an ordinary ordering: both null gives 0, a null on
  // the left -1, a null on the right 1.
  for (auto& s : signs)
    EXPECT_EQ(
        CompareValuesSign(nullptr, nullptr, stInteger, stInteger, s.null1, s.null2, false, -1),
        s.sign);
  // A null pointer whose flag says "not null" is an error, not a NULL value.
  Stored five = I32(5);
  EXPECT_EQ(ErrorCodeOf([&] {
              CompareValues(five.data(), nullptr, stInteger, stInteger, false, false, false, -1);
            }),
            ecCompareNullData);
}

TEST(CompareValues, SameAndMixedTypes) {
  // Rows with mixed types follow the comparing mode of PromoteTypes. INTEGER 10 is less than the
  // text "9" because '1' sorts before '9'. CARDINAL 4000000000 and INTEGER -1 meet in 64 bits,
  // where neither changes its value. 1e4000 is beyond the range of a double, so the EXTENDED rows
  // would fail if the values went through one. The BYTES row is equal because the comparison stops
  // at the zero before the differing bytes.
  struct {
    Stored a, b;
    TZDBCompareResult r;
  } cases[] = {
      {I32(-1), I32(1), crLess},
      {I64(INT64_MIN), I64(INT64_MAX), crLess},
      {U16(65535), U16(1), crGreater},  // unsigned order
      {U32(4000000000u), U32(1), crGreater},
      {I8(-1), I8(1), crLess},
      {U32(4000000000u), I32(-1), crGreater},  // meet as LARGEINT
      {I32(5), U32(4000000000u), crLess},
      {U32(4000000000u), I32(5), crGreater},
      {U8(200), I8(-1), crGreater},  // meet as SMALLINT
      {F64(2.5), I32(2), crGreater},
      {F32(0.5f), F32(0.25f), crGreater},
      {Ext(1e4000L), Ext(1e3999L), crGreater},
      // NaN equals NaN and sorts after every number, as in index keys.
      {F64(kNaN), F64(kInf), crGreater},
      {F64(-1), F64(kNaN), crLess},
      {F64(kNaN), F64(-kNaN), crEqual},
      {F32(float(kNaN)), F32(float(kInf)), crGreater},
      {Ext(kNaN), Ext(1e4000L), crGreater},
      {Cur(kNaN), Cur(0), crGreater},
      {I32(INT32_MAX), F64(kNaN), crLess},  // meet as FLOAT
      {F64(-0.0), F64(0.0), crEqual},
      {Cur(-1), Cur(1), crLess},
      {Day(5), Day(6), crLess},
      {TS(5, 100), TS(5, 99), crGreater},
      {TS(4, 100), TS(5, 99), crLess},
      {TS(5, 0), Day(5), crEqual},
      {Bool(false), Bool(true), crLess},
      {Fixed(stLogical, uint16_t{1}), Bool(true), crEqual},  // any non-zero is true
      {I32(10), Text("9"), crLess},                          // a number meets text as text
      {Text("2024-03-05"), Day(kD20240305), crEqual},        // a date meets text as a date
      {Text("2024-03-06"), Day(kD20240305), crGreater},
      {Text("abc"), Text("abd"), crLess},
      {Wide(u"abc"), Wide(u"abd"), crLess},
      {Text("b"), Wide(u"abc"), crGreater},
      {Raw(stMemo, std::string("abc", 4)), Text("abc"), crEqual},
      {Raw(stMemo, std::string("b", 2)), Raw(stMemo, std::string("a", 2)), crGreater},
      {Raw(stBytes, std::string("ab\0z", 4)), Raw(stBytes, std::string("ab\0y", 4)), crEqual},
  };
  for (auto& c : cases)
    EXPECT_EQ(Cmp(c.a, c.b), c.r) << StorageTypeName(c.a.type) << " vs "
                                  << StorageTypeName(c.b.type);
}

TEST(CompareValues, CaseAndPrefixes) {
  EXPECT_NE(Cmp(Text("ABC"), Text("abc")), crEqual);
  // This is not byte order, in which 'A' (65) would come before 'a' (97).
  EXPECT_EQ(Cmp(Text("abc"), Text("ABC")), crLess);  // lower case first
  EXPECT_EQ(Cmp(Text("ABC"), Text("abc"), true), crEqual);
  EXPECT_EQ(Cmp(Wide(u"ABC"), Wide(u"abc"), true), crEqual);
  // The length limits how much is compared: the texts first differ at the fourth character, so
  // three characters are equal.
  EXPECT_EQ(Cmp(Text("abcd"), Text("abcx"), false, 3), crEqual);
  EXPECT_EQ(Cmp(Wide(u"abcd"), Wide(u"abcx"), false, 3), crEqual);
  EXPECT_EQ(Cmp(Text("ABcd"), Text("abcx"), true, 3), crEqual);
  // Each count stops at its own text's end: no reading past the shorter one.
  EXPECT_EQ(Cmp(Text("ab"), Text("abc"), false, 3), crLess);
  // A length beyond both texts acts like no limit, and the longer text is greater.
  EXPECT_EQ(Cmp(Text("abc"), Text("ab"), false, 10), crGreater);
  // A length of 0 compares nothing, so unlike texts are equal; it must not be confused with -1.
  EXPECT_EQ(Cmp(Text("abc"), Text("xyz"), false, 0), crEqual);
}

TEST(CompareValues, TypesWithoutAnOrder) {
  std::string message;
  Stored blob = Raw(stBlob, "abc");
  EXPECT_EQ(ErrorCodeOf([&] { Cmp(blob, Text("abc")); }, &message), ecCompareIncompatibleTypes);
  EXPECT_EQ(message,
            "Cannot compare Incompatible DataTypes: 'BLOB' and 'STRING' - Native error: 30044");
  // PromoteTypes gives stNone for two BLOBs as well, yet the error differs from the one for BLOB
  // and STRING: equal types are reported as having no order, not as incompatible. Two BYTES values
  // also promote to stNone but do compare.
  EXPECT_EQ(ErrorCodeOf([&] { Cmp(blob, blob); }, &message), ecValueOrderUnknownType);
  EXPECT_NE(message.find("'BLOB'"), std::string::npos);
  EXPECT_EQ(ErrorCodeOf([&] { Cmp(Raw(stVarBytes, "a"), Raw(stVarBytes, "a")); }),
            ecValueOrderUnknownType);
  // The pair meets as DATE, so the text is converted first and the conversion's own error comes
  // through.
  EXPECT_EQ(ErrorCodeOf([&] { Cmp(Text("abc"), Day(5)); }),
            ecConvertCastFailed);  // no date in the text
}

}  // namespace
}  // namespace zdb
