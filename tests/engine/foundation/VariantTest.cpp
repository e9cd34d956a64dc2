/*
 * Exercises the variant value from setting and converting through arithmetic and comparison to its
 * stream form. Much of it turns on two kinds of state: the null flag, which is separate from the
 * type and the buffer, and whether the buffer is owned or borrowed. Arithmetic cases are built
 * from small setter functions that prepare operands and expected results alike, and the outcome is
 * compared byte by byte. The last test also checks that the shared memory manager has nothing left
 * in use, so a leak in an earlier test can surface there.
 */
#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBMemory.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Variant.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;
using V = TZDBVariant;

// A null variant may have no buffer at all, or one with an old value still in it, so it is read as
// empty without touching Data(). Otherwise the result covers Size() bytes, including the
// terminator of a text and zero bytes inside.
std::string Bytes(const V& v) {
  return v.IsNull()
             ? std::string()
             : std::string(static_cast<const char*>(v.Data()), static_cast<size_t>(v.Size()));
}

// Setting an empty text stores NULL. Reading it as text gives an empty text again, but reading it
// as a number raises, since there is no number to stand for it.
TEST(TZDBVariant, EmptyTextIsNullAndNullHasNoNumber) {
  V v(stString);
  v.SetAsString("");
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(v.GetAsString(), "");
  EXPECT_EQ(v.GetAsWideString(), u"");
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { v.GetAsInteger(); }, &message), ecValueIsNull);
  EXPECT_EQ(message, "Value is Null - Native error: 30016");
  EXPECT_EQ(ErrorCodeOf([&] { v.CheckNotNull(); }), ecValueIsNull);
  v.SetAsString("x");
  v.SetAsString("");  // an existing text is dropped, not kept
  EXPECT_TRUE(v.IsNull());
  // An empty text given to an INTEGER is NULL as well and not a failed conversion. The type stays.
  V w(stInteger);
  w.SetAsWideString(u"");
  EXPECT_TRUE(w.IsNull());
  EXPECT_EQ(w.DataType(), stInteger);
}

// Once a variant has a type, a setter converts the new value to that type and does not take over
// the type of the value.
TEST(TZDBVariant, KeepsItsOwnType) {
  V text(stString);
  text.SetAsInteger(42);
  EXPECT_EQ(text.DataType(), stString);
  // Size counts the terminator and GetStringLength does not: "42" has 3 bytes and 2 characters.
  EXPECT_EQ(text.Size(), 3);
  EXPECT_EQ(text.GetAsString(), "42");
  EXPECT_EQ(text.GetStringLength(), 2);

  V number(stInteger);
  number.SetAsString("17");
  EXPECT_EQ(number.DataType(), stInteger);
  EXPECT_EQ(number.GetAsInteger(), 17);
  EXPECT_EQ(number.GetAsString(), "17");
  // Text that is no number fails in the setter itself, not later when the value is read.
  EXPECT_EQ(ErrorCodeOf([&] { number.SetAsString("x"); }), ecConvertCastFailed);

  V fresh;  // no type yet: it takes the first one given
  fresh.SetAsDouble(2.5);
  EXPECT_EQ(fresh.DataType(), stFloat);
  // Reading 2.5 as an integer cuts off the fraction.
  EXPECT_EQ(fresh.GetAsInteger(), 2);

  // Three characters and a terminator make four units of two bytes, so the size is 8. The
  // character 0xE9 becomes U+00E9 and comes back unchanged.
  V wide(stWideString);
  wide.SetAsString("\xE9t\xE9");
  EXPECT_EQ(wide.Size(), 8);
  EXPECT_EQ(wide.GetAsWideString(), u"\u00e9t\u00e9");
  EXPECT_EQ(wide.GetStringLength(), 3);
  EXPECT_EQ(wide.GetAsString(), "\xE9t\xE9");

  // A DATE has no time, so it lands at midnight. Reading just the date of 45356.75 later drops the
  // three quarters of a day.
  V date(stDateTime);
  date.SetAsDate(45356.0);  // a DATE given to a DATETIME
  EXPECT_EQ(date.GetAsTimeStamp(), (TZDBTimeStamp{kZDBDateDelta + 45356, 0}));
  date.SetAsDateTime(45356.75);
  EXPECT_EQ(date.GetAsDateTime(), 45356.75);
  EXPECT_EQ(date.GetAsDateValue(), kZDBDateDelta + 45356);

  V logical(stLogical);
  logical.SetAsBoolean(true);
  // True is stored as two bytes with every bit set, not as 1. Code that compares stored bytes
  // depends on this form.
  EXPECT_EQ(Bytes(logical), std::string("\xFF\xFF", 2));
  EXPECT_EQ(logical.GetAsString(), "True");

  // One third has no finite binary form, so passing it through a double on the way in or out would
  // change it.
  V ext(stExtended);
  ext.SetAsExtended(1.0L / 3);
  EXPECT_EQ(ext.Size(), 10);
  EXPECT_EQ(ext.GetAsExtended(), 1.0L / 3);
}

TEST(TZDBVariant, NullKeepsTypeAndBufferForTheNextValue) {
  V v(stInteger);
  v.SetAsInteger(1);
  // The address is kept so that the check below can tell a reused buffer from a new one of the
  // same size.
  const void* buffer = v.Data();
  // SetNull sets the flag and leaves type, size and buffer in place, which lets the next value of
  // that size go in without a new allocation.
  v.SetNull();
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(v.DataType(), stInteger);
  EXPECT_EQ(v.Size(), 4);
  v.SetAsInteger(2);
  EXPECT_EQ(v.Data(), buffer);
  EXPECT_EQ(v.GetAsInteger(), 2);
  // Clear goes further: it gives up the buffer and sets the new type.
  v.Clear(stWord);
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(v.Data(), nullptr);
  EXPECT_EQ(v.DataType(), stWord);
}

// A variant can point into memory it does not own, such as a field of a record. Changing the
// variant must then move it to a buffer of its own first, or the record would change behind its
// owner's back.
TEST(TZDBVariant, BorrowedBuffersAreNeverWritten) {
  int32_t record = 5;
  V v;
  // The third argument decides ownership: false borrows the memory, true copies it. Borrowed
  // memory must live as long as the variant reads from it.
  v.SetData(&record, 4, false, stInteger);
  EXPECT_TRUE(v.Borrowed());
  EXPECT_EQ(v.GetAsInteger(), 5);
  v.SetAsInteger(6);  // a setter replaces the borrowed buffer
  EXPECT_FALSE(v.Borrowed());
  EXPECT_EQ(record, 5);

  // Arithmetic follows the same rule as the setters: 5 + 1 = 6, negated to -6, while the record
  // still holds 5.
  v.SetData(&record, 4, false, stInteger);
  V one(stInteger);
  one.SetAsInteger(1);
  v.Add(one);
  v.Negate();
  EXPECT_EQ(v.GetAsInteger(), -6);
  EXPECT_EQ(record, 5);

  // Assign offers the same choice between a copy and a borrowed buffer.
  V copy, borrow;
  copy.Assign(one, true);
  borrow.Assign(one, false);
  EXPECT_NE(copy.Data(), one.Data());
  EXPECT_EQ(borrow.Data(), one.Data());
  EXPECT_TRUE(borrow.Borrowed());
  // The new value has the same size and is written into the buffer that borrow shares, so borrow
  // reads 3 as well. Borrowing gives a view and not a snapshot.
  one.SetAsInteger(3);  // in place: borrow sees it
  EXPECT_EQ(borrow.GetAsInteger(), 3);
  // Both operands are read from the same buffer here. The product 3 * 3 = 9 goes into a new one,
  // so one keeps its 3.
  borrow.Multiply(one);
  EXPECT_FALSE(borrow.Borrowed());
  EXPECT_EQ(borrow.GetAsInteger(), 9);
  EXPECT_EQ(one.GetAsInteger(), 3);

  // SetData with a copy reuses an owned buffer of the same size.
  V owned(stInteger);
  owned.SetAsInteger(9);
  const void* buffer = owned.Data();
  int32_t seven = 7;
  owned.SetData(&seven, 4, true, stInteger);
  EXPECT_EQ(owned.Data(), buffer);
  EXPECT_EQ(owned.GetAsInteger(), 7);
}

// GetData returns false for a null or empty value and copies nothing useful. The second argument
// is the room in the buffer, and -1 skips that check.
TEST(TZDBVariant, GetDataAndStringLength) {
  V v(stString);
  char buf[8] = {};
  EXPECT_FALSE(v.GetData(buf, -1));
  v.SetAsString("abc");
  // "abc" needs four bytes with its terminator, so room for three raises and does not cut the
  // text.
  EXPECT_EQ(ErrorCodeOf([&] { v.GetData(buf, 3); }), ecValueBufferTooSmall);
  EXPECT_TRUE(v.GetData(buf, 4));
  EXPECT_STREQ(buf, "abc");
  // This text is just its terminator. It reaches the variant through SetData, past the rule that
  // turns an empty text into NULL in SetAsString, and yet reads as empty.
  v.SetData("", 1, true, stString);  // a text of Size 1 reads as empty
  EXPECT_FALSE(v.GetData(buf, -1));
  EXPECT_EQ(v.GetAsString(), "");
  V n(stInteger);
  n.SetAsInteger(1);
  // -1 means that the value is no text, which keeps it apart from a text of length 0.
  EXPECT_EQ(n.GetStringLength(), -1);
}

TEST(TZDBVariant, BytesKeepTheirDeclaredLength) {
  const unsigned char bytes[5] = {1, 0, 2, 0, 3};
  V v(stBytes);
  // The zeros inside must not end the value, so the length is passed on its own. Size is exactly
  // 5, with no extra byte.
  v.SetValue(bytes, stBytes, 5);
  ASSERT_EQ(v.Size(), 5);
  EXPECT_EQ(std::memcmp(v.Data(), bytes, 5), 0);
  const unsigned char other[5] = {9, 8, 7, 6, 5};
  v.SetNull();
  // Without a length the size from before is used. This works after SetNull because SetNull keeps
  // the size.
  v.SetValue(other, stBytes);  // the size it had
  EXPECT_EQ(Bytes(v), std::string("\x09\x08\x07\x06\x05", 5));
}

// ConvertTo carries the value over to the new type, while SetDataType drops it and leaves NULL.
TEST(TZDBVariant, ConvertToAndSetDataType) {
  V v(stString);
  v.SetAsString("12");
  v.ConvertTo(stSmallInt);
  EXPECT_EQ(v.DataType(), stSmallInt);
  EXPECT_EQ(v.Size(), 2);
  EXPECT_EQ(v.GetAsSmallInt(), 12);

  V memo;
  // A MEMO is stored without a terminator, so its four bytes become five as a STRING. The zero
  // inside stays part of the data.
  memo.SetData("ab\0c", 4, true, stMemo);
  memo.ConvertTo(stString);  // the bytes stay, one zero byte is added
  EXPECT_EQ(Bytes(memo), std::string("ab\0c\0", 5));

  V bad(stString);
  bad.SetAsString("abc");
  // The old value and type must survive a failed conversion, so the new value has to be complete
  // before the old one is replaced.
  EXPECT_EQ(ErrorCodeOf([&] { bad.ConvertTo(stDate); }), ecConvertCastFailed);
  EXPECT_EQ(bad.GetAsString(), "abc");  // unchanged after the failure
  bad.SetDataType(stDate);
  EXPECT_TRUE(bad.IsNull());
  EXPECT_EQ(bad.DataType(), stDate);

  V null(stString);
  // NULL has nothing to convert, so just the type changes and no error can arise.
  null.ConvertTo(stInteger);
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(null.DataType(), stInteger);
}

// ---- arithmetic ----

using Setter = std::function<void(V&)>;
// Clear(t) fixes the type first, so the setter then converts into it. Without it a fresh variant
// would take LARGEINT. This also serves for dates and times, whose stored form is a whole number.
Setter Int(TZDBStorageDataType t, int64_t x) {
  return [t, x](V& v) {
    v.Clear(t);
    v.SetAsLargeInt(x);
  };
}
// The text is captured by value because the setter sits in a table and runs long after its
// argument is gone.
Setter Str(std::string s, TZDBStorageDataType t = stString) {
  return [t, s](V& v) {
    v.Clear(t);
    v.SetAsString(s);
  };
}
Setter Dbl(TZDBStorageDataType t, double x) {
  return [t, x](V& v) {
    v.Clear(t);
    v.SetAsDouble(x);
  };
}
Setter Stamp(int32_t d, int32_t ms) {
  return [d, ms](V& v) {
    v.Clear(stDateTime);
    v.SetAsTimeStamp({d, ms});
  };
}
// The NULL still has a type, and the arithmetic below depends on it.
Setter Null(TZDBStorageDataType t) {
  return [t](V& v) { v.Clear(t); };
}
Setter Logical(bool b) {
  return [b](V& v) {
    v.Clear(stLogical);
    v.SetAsBoolean(b);
  };
}

enum class Op { Add, Mul, Div };

TEST(TZDBVariant, ArithmeticTable) {
  // A case holds functions and not finished variants, so each run starts from fresh operands. An
  // empty function as the expected result marks a case that must raise.
  struct Case {
    Setter a;
    Op op;
    Setter b;
    Setter expected;  // nullptr: expect `error`
    int32_t error;
  };
  // Sums and products keep the low bits of the promoted type: 30000 + 10000 = 40000 becomes 40000
  // - 65536 = -25536 as SMALLINT, and 100 * 3 = 300 becomes 300 - 256 = 44 as SHORTINT. Division
  // cuts towards zero, so -7 / 2 is -3. The lowest SHORTINT divided by -1 wraps to itself, but for
  // INTEGER and LARGEINT the same division raises.
  const int64_t kMinInt = INT32_MIN, kMaxInt = INT32_MAX;
  // Time stamps carry whole days: 86000000 + 1000000 ms is one day and 600000 ms, so day 10
  // becomes 11. Multiplying works on each part, 10 * 2 = 20 days and 50000000 * 2 = 100000000 ms,
  // which is one more day and 13600000 ms. A plain TIME does not carry, so 90000000 stays although
  // it is longer than a day.
  const Case cases[] = {
      // Integers wrap in the width of the promoted type.
      {Int(stSmallInt, 30000), Op::Add, Int(stSmallInt, 10000), Int(stSmallInt, -25536), 0},
      {Int(stInteger, kMaxInt), Op::Add, Int(stInteger, 1), Int(stInteger, kMinInt), 0},
      {Int(stLargeInt, INT64_MAX), Op::Add, Int(stLargeInt, 1), Int(stLargeInt, INT64_MIN), 0},
      {Int(stByte, 250), Op::Add, Int(stByte, 10), Int(stByte, 4), 0},
      {Int(stShortInt, 100), Op::Mul, Int(stShortInt, 3), Int(stShortInt, 44), 0},
      {Int(stInteger, 65536), Op::Mul, Int(stInteger, 65536), Int(stInteger, 0), 0},
      {Int(stLargeInt, INT64_MAX), Op::Mul, Int(stLargeInt, 2), Int(stLargeInt, -2), 0},
      {Int(stShortInt, 5), Op::Add, Int(stWord, 1), Int(stWord, 6), 0},
      {Int(stInteger, 7), Op::Div, Int(stInteger, 2), Int(stInteger, 3), 0},
      {Int(stInteger, -7), Op::Div, Int(stInteger, 2), Int(stInteger, -3), 0},
      {Int(stWord, 65535), Op::Div, Int(stWord, 2), Int(stWord, 32767), 0},
      {Int(stCardinal, 4000000000), Op::Div, Int(stCardinal, 2), Int(stCardinal, 2000000000), 0},
      {Int(stShortInt, -128), Op::Div, Int(stShortInt, -1), Int(stShortInt, -128), 0},
      // Division errors are raised before dividing.
      {Int(stInteger, 7), Op::Div, Int(stInteger, 0), nullptr, ecValueDivision},
      {Int(stByte, 7), Op::Div, Int(stByte, 0), nullptr, ecValueDivision},
      {Int(stInteger, kMinInt), Op::Div, Int(stInteger, -1), nullptr, ecValueDivision},
      {Int(stLargeInt, INT64_MIN), Op::Div, Int(stLargeInt, -1), nullptr, ecValueDivision},
      {Dbl(stFloat, 1), Op::Div, Dbl(stFloat, 0), nullptr, ecValueDivision},
      {Dbl(stFloat, 0), Op::Div, Dbl(stFloat, 0), nullptr, ecValueDivision},
      {Dbl(stFloat, 1e300), Op::Div, Dbl(stFloat, 1e-300), nullptr, ecValueDivision},
      {Dbl(stSingle, 1), Op::Div, Dbl(stSingle, 0), nullptr, ecValueDivision},
      {Dbl(stFloat, 7), Op::Div, Dbl(stFloat, 2), Dbl(stFloat, 3.5), 0},
      {Dbl(stCurrency, 1.25), Op::Add, Int(stInteger, 2), Dbl(stCurrency, 3.25), 0},
      {Dbl(stSingle, 1.5), Op::Mul, Dbl(stSingle, 2), Dbl(stSingle, 3), 0},
      {Dbl(stExtended, 1.5), Op::Add, Int(stInteger, 1), Dbl(stExtended, 2.5), 0},
      // Dates, times and time stamps.
      {Stamp(10, 86000000), Op::Add, Stamp(0, 1000000), Stamp(11, 600000), 0},
      {Stamp(10, 50000000), Op::Mul, Stamp(2, 2), Stamp(21, 13600000), 0},
      {Int(stDate, 1000), Op::Add, Int(stInteger, 1), Int(stDate, 1001), 0},
      {Int(stTime, 80000000), Op::Add, Int(stTime, 10000000), Int(stTime, 90000000), 0},
      {Int(stDate, 1000), Op::Add, Int(stTime, 3600000), Stamp(1000, 3600000), 0},
      {Int(stTime, 3600000), Op::Add, Int(stDate, 1000), Stamp(1000, 3600000), 0},
      {Int(stDate, 1000), Op::Div, Int(stDate, 0), nullptr, ecValueDivision},
      {Stamp(10, 0), Op::Div, Int(stInteger, 2), nullptr, ecValueDivision},  // times divide by 0
      // LOGICAL is OR for every operator.
      {Logical(true), Op::Add, Logical(false), Logical(true), 0},
      {Logical(false), Op::Mul, Logical(false), Logical(false), 0},
      {Logical(false), Op::Div, Logical(true), Logical(true), 0},
      // Text concatenates; NULL only spoils numbers.
      {Str("ab"), Op::Add, Null(stString), Str("ab"), 0},
      {Int(stInteger, 5), Op::Add, Null(stInteger), Null(stInteger), 0},
      {Null(stString), Op::Add, Str("cd"), Str("cd"), 0},
      {Null(stString), Op::Add, Int(stInteger, 3), Int(stInteger, 3), 0},  // takes other's type
      {Null(stInteger), Op::Add, Int(stInteger, 5), Null(stInteger), 0},
      {Str("ab"), Op::Add, Int(stInteger, 5), Str("ab5"), 0},
      {Int(stInteger, 5), Op::Add, Str("ab"), Str("5ab"), 0},
      {Str("a", stFixedChar), Op::Add, Str("b"), Str("ab"), 0},
      {Str("ab"), Op::Add, Str("\xE9", stWideString), Str("ab\xE9", stWideString), 0},
      {Int(stInteger, 5), Op::Mul, Null(stInteger), Null(stInteger), 0},
      {Null(stFloat), Op::Div, Dbl(stFloat, 2), Null(stFloat), 0},
      {Str("2"), Op::Mul, Int(stInteger, 5), nullptr, ecValueMultiplyNotNumeric},
      {Str("2"), Op::Div, Int(stInteger, 5), nullptr, ecValueDivideNotNumeric},
      {Int(stDate, 1), Op::Add, Logical(true), nullptr, ecValueAddNotNumeric},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    V a, b, expected;
    c.a(a);
    // The operation writes its result into the left operand, so a is both input and outcome.
    c.b(b);
    std::string message;
    // A code of 0 means that nothing was raised. The message is kept to explain a case that fails.
    int32_t code = ErrorCodeOf(
        [&] {
          switch (c.op) {
            case Op::Add:
              a.Add(b);
              break;
            case Op::Mul:
              a.Multiply(b);
              break;
            case Op::Div:
              a.Divide(b);
              break;
          }
        },
        &message);
    if (!c.expected) {
      // After an error just the code is checked, and the operand is not looked at.
      EXPECT_EQ(code, c.error) << "case " << i << ": " << message;
      continue;
    }
    // A wrong error code ends the whole test here, because comparing the result of a failed
    // operation would add misleading failures.
    ASSERT_EQ(code, 0) << "case " << i << ": " << message;
    // The expected value goes through the same setters as the operands, so the byte comparison
    // also covers width, terminator and encoding. Type and null flag are compared separately,
    // since Bytes gives an empty string for any NULL.
    c.expected(expected);
    EXPECT_EQ(a.DataType(), expected.DataType()) << "case " << i;
    EXPECT_EQ(a.IsNull(), expected.IsNull()) << "case " << i;
    EXPECT_EQ(Bytes(a), Bytes(expected)) << "case " << i;
  }
}

TEST(TZDBVariant, DivisionErrorsSayWhatWentWrong) {
  V a(stInteger), b(stInteger);
  a.SetAsInteger(1);
  b.SetAsInteger(0);
  std::string message;
  // Integer and floating division share one error code, so the text is what tells them apart.
  ErrorCodeOf([&] { a.Divide(b); }, &message);
  EXPECT_EQ(message, "Division error: Division by zero - Native error: 30128");
  V x(stFloat), y(stFloat);
  x.SetAsDouble(1);
  y.SetAsDouble(0);
  ErrorCodeOf([&] { x.Divide(y); }, &message);
  EXPECT_EQ(message, "Division error: Floating point division by zero - Native error: 30128");
  // Outside division a floating overflow is the run-time library's own error.
  x.SetAsDouble(1e308);
  y.SetAsDouble(10);
  // 1e308 * 10 exceeds the largest double, about 1.8e308. Code that catches just the engine's own
  // errors will not see this one.
  EXPECT_THROW(x.Multiply(y), rtl::EOverflow);
  // The failed product leaves the left operand as it was.
  EXPECT_EQ(x.GetAsDouble(), 1e308);
}

// Unsigned types wrap: 5 as BYTE becomes 256 - 5 = 251. The lowest value of a signed type has no
// positive partner and stays as it is. A LOGICAL is inverted. A DATE can be negated, but a TIME, a
// time stamp or a text raises, unless the value is NULL.
TEST(TZDBVariant, Negate) {
  struct {
    Setter value;
    Setter expected;  // nullptr: expect 30123
  } cases[] = {
      {Logical(true), Logical(false)},
      {Logical(false), Logical(true)},
      {Int(stByte, 5), Int(stByte, 251)},
      {Int(stWord, 1), Int(stWord, 65535)},
      {Int(stCardinal, 1), Int(stCardinal, 4294967295)},
      {Int(stShortInt, -128), Int(stShortInt, -128)},
      {Int(stInteger, INT32_MIN), Int(stInteger, INT32_MIN)},
      {Int(stLargeInt, 5), Int(stLargeInt, -5)},
      {Int(stDate, 5), Int(stDate, -5)},
      {Dbl(stFloat, 2.5), Dbl(stFloat, -2.5)},
      {Dbl(stSingle, 2.5), Dbl(stSingle, -2.5)},
      {Dbl(stCurrency, 2.5), Dbl(stCurrency, -2.5)},
      {Dbl(stExtended, 2.5), Dbl(stExtended, -2.5)},
      {Null(stTime), Null(stTime)},  // NULL stays NULL whatever the type
      {Int(stTime, 5), nullptr},
      {Stamp(1, 1), nullptr},
      {Str("a"), nullptr},
  };
  for (auto& c : cases) {
    V v, expected;
    c.value(v);
    std::string message;
    int32_t code = ErrorCodeOf([&] { v.Negate(); }, &message);
    if (!c.expected) {
      EXPECT_EQ(code, ecValueNegateNotNumeric) << StorageTypeName(v.DataType());
      // The message has to name the offending type in quotes. The type can still be read from v
      // because the failed call leaves it unchanged.
      EXPECT_NE(message.find(std::string("'") + StorageTypeName(v.DataType()) + "'"),
                std::string::npos)
          << message;
      continue;
    }
    c.expected(expected);
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(Bytes(v), Bytes(expected)) << StorageTypeName(v.DataType());
  }
}

TEST(TZDBVariant, Compare) {
  V null(stInteger), five(stInteger), text(stString), prefix(stString);
  five.SetAsInteger(5);
  // With the second argument false, NULL sorts before any value and equals another NULL. With
  // true, the result says which side was NULL and leaves the decision to the caller.
  EXPECT_EQ(null.Compare(five, false, false, false), crLess);
  EXPECT_EQ(null.Compare(five, true, false, false), crLeftNull);
  EXPECT_EQ(five.Compare(null, false, false, false), crGreater);
  EXPECT_EQ(five.Compare(null, true, false, false), crRightNull);
  EXPECT_EQ(null.Compare(null, false, false, false), crEqual);
  EXPECT_EQ(null.Compare(null, true, false, false), crBothNull);

  text.SetAsString("abcd");
  prefix.SetAsString("ABC");
  // The texts differ both in case and in length, so they are equal just when both of the last two
  // flags are set. Either flag alone still finds a difference.
  EXPECT_EQ(text.Compare(prefix, false, true, true), crEqual);  // up to other's 3 characters
  EXPECT_NE(text.Compare(prefix, false, true, false), crEqual);
  EXPECT_EQ(text.Compare(prefix, false, false, true), crGreater);

  // MEMO buffers have no terminator of their own.
  V memo;
  // The length must come from the size here: the four bytes equal a STRING "abcd" that does have a
  // terminator.
  memo.SetData("abcd", 4, true, stMemo);
  EXPECT_EQ(memo.Compare(text, false, false, false), crEqual);
  V bytes;
  bytes.SetData("ab", 2, true, stBytes);
  V bytes2;
  // Bytes compare like text in this respect: the zero after "ab" ends the value, and the x behind
  // it does not count.
  bytes2.SetData("ab\0x", 4, true, stBytes);
  EXPECT_EQ(bytes.Compare(bytes2, false, false, false), crEqual);
}

// Numbers of every numeric type against each other compare as the general
// rule (CompareValues over the promoted type) says, NULL, NaN, both zeros
// and the ends of the ranges among them.
TEST(TZDBVariant, NumbersCompareAsTheGeneralRuleSays) {
  // Each variant is held by pointer, so a growing vector moves pointers and never the variants.
  std::vector<std::unique_ptr<V>> values;
  auto add = [&](TZDBStorageDataType type, const std::function<void(V&)>& set) {
    values.push_back(std::make_unique<V>(type));
    set(*values.back());
  };
  // An empty setter leaves the variant NULL, which adds a NULL of an integer type and one of a
  // floating type.
  add(stInteger, [](V&) {});
  add(stFloat, [](V&) {});
  for (const int32_t n :
       {std::numeric_limits<int32_t>::min(), -7, 0, 3, 7, std::numeric_limits<int32_t>::max()}) {
    // The same six numbers are fitted to each integer type. The remainder keeps them in range, and
    // for the unsigned types an offset first lifts negative ones above zero: -7 becomes 93 as
    // BYTE. For LARGEINT the factor 3 takes both extremes beyond 32 bits.
    add(stInteger, [&](V& v) { v.SetAsInteger(n); });
    add(stSmallInt, [&](V& v) { v.SetAsSmallInt(static_cast<int16_t>(n % 30000)); });
    add(stShortInt, [&](V& v) { v.SetAsShortInt(static_cast<int8_t>(n % 100)); });
    add(stWord, [&](V& v) { v.SetAsWord(static_cast<uint16_t>(n % 60000 + 60000)); });
    add(stByte, [&](V& v) { v.SetAsByte(static_cast<uint8_t>(n % 100 + 100)); });
    add(stLargeInt, [&](V& v) { v.SetAsLargeInt(int64_t{n} * 3); });
  }
  for (const double d :
       {-1e300, -7.0, -0.0, 0.0, 2.5, 7.0, 2147483647.0, 1e300,
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    add(stFloat, [&](V& v) { v.SetAsDouble(d); });
  // Each value meets every other in both orders, and also itself, which matters for NaN and for
  // the two zeros.
  for (const auto& pa : values) {
    for (const auto& pb : values) {
      const V& a = *pa;
      const V& b = *pb;
      for (const bool raw : {false, true}) {
        TZDBCompareResult expected = CompareValues(a.Data(), b.Data(), a.DataType(), b.DataType(),
                                                   a.IsNull(), b.IsNull(), true, -1);
        // CompareValues reports NULLs by side. Compare does so just on request, so for the other
        // mode the expected result is translated to the order in which NULL comes first.
        if (!raw) {
          expected = expected == crLeftNull    ? crLess
                     : expected == crRightNull ? crGreater
                     : expected == crBothNull  ? crEqual
                                               : expected;
        }
        EXPECT_EQ(a.Compare(b, raw, false, true), expected)
            << StorageTypeName(a.DataType()) << " " << a.GetAsString() << " / "
            << StorageTypeName(b.DataType()) << " " << b.GetAsString();
      }
    }
  }
}

// ---- the class library's Variant ----

TEST(TZDBVariant, ExchangeWithVariant) {
  // Each row starts from a variant without a type, so the type it takes is decided by the incoming
  // value alone.
  struct {
    rtl::Variant in;
    TZDBStorageDataType type;  // the type a fresh variant takes
  } cases[] = {
      {rtl::Variant(int16_t{-3}), stSmallInt},
      {rtl::Variant(int32_t{70000}), stInteger},
      {rtl::Variant(1.5f), stSingle},
      {rtl::Variant(2.25), stFloat},
      {rtl::Variant::FromCurrency(12345), stCurrency},
      {rtl::Variant::FromDateTime(45356.5), stDateTime},
      {rtl::Variant(std::u16string(u"w")), stWideString},
      {rtl::Variant(true), stLogical},
      {rtl::Variant(int8_t{-8}), stShortInt},
      {rtl::Variant(uint8_t{200}), stByte},
      {rtl::Variant(uint16_t{60000}), stWord},
      {rtl::Variant(uint32_t{4000000000u}), stCardinal},
      {rtl::Variant(int64_t{1} << 40), stLargeInt},
      {rtl::Variant(std::string("s")), stString},
  };
  for (auto& c : cases) {
    V v;
    v.SetAsVariant(c.in);
    EXPECT_EQ(v.DataType(), c.type) << rtl::VarTypeAsText(c.in.VarType());
    rtl::Variant out;
    v.GetAsVariant(out);
    // The type is not preserved on the way back for these two, so the numbers are compared and not
    // the variants.
    if (c.type == stSingle || c.type == stCurrency) {
      EXPECT_EQ(out.AsDouble(), c.in.AsDouble());  // they come back as Double
    } else {
      EXPECT_TRUE(out == c.in) << rtl::VarTypeAsText(c.in.VarType());
    }
  }
  V v(stInteger);
  v.SetAsInteger(1);
  // A Null from outside clears the value but not the type, as SetNull does.
  v.SetAsVariant(rtl::Null());
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(v.DataType(), stInteger);
  // The target starts with a number in it, so the check fails if a NULL leaves the old content
  // standing.
  rtl::Variant out(int32_t{1});
  v.GetAsVariant(out);
  EXPECT_TRUE(out.IsNull());

  std::string message;
  // The type number is taken from the array itself, since the message prints whatever number the
  // library uses for it.
  const rtl::Variant array = rtl::VarArrayOf({1, 2});
  EXPECT_EQ(ErrorCodeOf([&] { v.SetAsVariant(array); }, &message), ecValueFromVariantType);
  EXPECT_EQ(message, "Unsupported Variant Type " + std::to_string(array.VarType()) +
                         " - Native error: 30113");
  V memo;
  // A MEMO holds a value here and still cannot be handed over. The error names its type.
  memo.SetData("m", 1, true, stMemo);
  EXPECT_EQ(ErrorCodeOf([&] { memo.GetAsVariant(out); }, &message), ecValueToVariantType);
  EXPECT_NE(message.find("MEMO"), std::string::npos) << message;
}

// ---- stream form ----

std::string Saved(const V& v) {
  // The bytes are copied into a string before the stream and its memory go away.
  rtl::TMemoryStream s;
  v.SaveToStream(s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// The form is a type byte, a null byte (0xFF for NULL, 0 for a value), a four-byte size with the
// lowest byte first, then the data. INTEGER 5 takes 1 + 1 + 4 + 4 = 10 bytes, while a NULL ends
// after two. Stored data depends on this layout, so a change here breaks reading it.
TEST(TZDBVariant, StreamBytes) {
  V nullInt(stInteger);
  EXPECT_EQ(Saved(nullInt), std::string("\x07\xFF", 2));
  V five(stInteger);
  five.SetAsInteger(5);
  EXPECT_EQ(Saved(five), std::string("\x07\x00\x04\x00\x00\x00\x05\x00\x00\x00", 10));
  V ab(stString);
  ab.SetAsString("ab");
  // The literal is split before "ab" because a and b are hexadecimal digits and would otherwise
  // become part of the \x00 escape.
  EXPECT_EQ(Saved(ab), std::string("\x03\x00\x03\x00\x00\x00"
                                   "ab\x00",
                                   9));
  V none;
  EXPECT_EQ(Saved(none), std::string("\x00\xFF", 2));
}

TEST(TZDBVariant, StreamRoundTripOfEveryType) {
  std::vector<V*> values;
  // The variants are allocated one by one and stay owned by this test, which deletes each after
  // comparing it.
  auto make = [&](TZDBStorageDataType t, const std::function<void(V&)>& set) {
    auto* v = new V(t);
    set(*v);
    values.push_back(v);
  };
  make(stFixedChar, [](V& v) { v.SetAsString("fix"); });
  make(stFixedWideChar, [](V& v) { v.SetAsWideString(u"w"); });
  make(stString, [](V& v) { v.SetAsString("text"); });
  make(stWideString, [](V& v) { v.SetAsWideString(u"wide \u20ac"); });
  make(stShortInt, [](V& v) { v.SetAsShortInt(-5); });
  make(stSmallInt, [](V& v) { v.SetAsSmallInt(-500); });
  make(stInteger, [](V& v) { v.SetAsInteger(-50000); });
  make(stLargeInt, [](V& v) { v.SetAsLargeInt(INT64_MIN); });
  make(stByte, [](V& v) { v.SetAsByte(250); });
  make(stWord, [](V& v) { v.SetAsWord(65000); });
  make(stCardinal, [](V& v) { v.SetAsCardinal(4000000000u); });
  make(stSingle, [](V& v) { v.SetAsSingle(0.1f); });
  make(stFloat, [](V& v) { v.SetAsDouble(0.1); });
  make(stExtended, [](V& v) { v.SetAsExtended(0.1L); });
  make(stDate, [](V& v) { v.SetAsDateValue(kZDBDateDelta); });
  make(stTime, [](V& v) { v.SetAsTimeValue(1234); });
  make(stDateTime, [](V& v) { v.SetAsTimeStamp({5, 6}); });
  // Types without a terminator are set with an explicit byte count, which also lets zero bytes in.
  make(stBlob, [](V& v) { v.SetData("\x00\x01\x02", 3, true, stBlob); });
  make(stMemo, [](V& v) { v.SetData("memo", 4, true, stMemo); });
  make(stWideMemo, [](V& v) { v.SetData("w\0m\0", 4, true, stWideMemo); });
  make(stLogical, [](V& v) { v.SetAsBoolean(true); });
  make(stCurrency, [](V& v) { v.SetAsCurrency(1.2345); });
  make(stBytes, [](V& v) { v.SetData("\x01\x00\x02", 3, true, stBytes); });
  make(stVarBytes, [](V& v) { v.SetData("\x07", 1, true, stVarBytes); });
  make(stFloat, [](V& v) { v.SetNull(); });
  // One value for each of the 24 storage types, and a NULL.
  ASSERT_EQ(values.size(), 25u);

  rtl::TMemoryStream s;
  // The forms follow each other without separators, so each load has to consume exactly its own
  // bytes. One byte too many or too few would spoil the values after it.
  for (V* v : values) v->SaveToStream(s);
  s.SetPosition(0);
  for (V* v : values) {
    // The target begins with another type, which the stream must replace.
    V back(stString);
    back.LoadFromStream(s);
    EXPECT_EQ(back.DataType(), v->DataType());
    EXPECT_EQ(back.IsNull(), v->IsNull()) << StorageTypeName(v->DataType());
    EXPECT_EQ(Bytes(back), Bytes(*v)) << StorageTypeName(v->DataType());
    delete v;
  }
  // Nothing may be left over after the last value.
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(TZDBVariant, DamagedStreamFormsAreRefused) {
  // Each row breaks one step of reading, and the code tells which. A size is checked against the
  // type and against the bytes remaining before any data is read: INTEGER must have 4, a wide text
  // an even number, and a text at least its terminator. A text whose last byte is not zero fails
  // as bad data, since later reads would run past its end.
  struct {
    std::string bytes;
    int32_t code;
  } cases[] = {
      {std::string("", 0), ecValueReadType},                              // no type byte
      {std::string("\x07", 1), ecValueReadMarker},                        // no null byte
      {std::string("\x07\x00\x04\x00", 4), ecValueReadSize},              // short size
      {std::string("\x07\x00\x04\x00\x00\x00\x05", 7), ecValueReadSize},  // size beyond the stream
      {std::string("\x19\xFF", 2), ecValueReadType},                      // type 25
      {std::string("\x07\x00\x02\x00\x00\x00\x05\x00", 8), ecValueReadSize},  // INTEGER of 2 bytes
      {std::string("\x03\x00\x00\x00\x00\x00", 6), ecValueReadSize},          // size 0
      {std::string("\x03\x00\xFF\xFF\xFF\xFF", 6), ecValueReadSize},          // size -1
      {std::string("\x03\x00\x02\x00\x00\x00"
                   "ab",
                   8),
       ecValueReadData},  // no terminator
      {std::string("\x04\x00\x03\x00\x00\x00"
                   "a\0\0",
                   9),
       ecValueReadSize},  // odd wide size
  };
  for (auto& c : cases) {
    rtl::TMemoryStream s;
    s.Write(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    s.SetPosition(0);
    // The variant goes away at the end of each round, so whatever a refused load had allocated
    // must be released by then.
    V v;
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { v.LoadFromStream(s); }, &message), c.code) << message;
  }
  // The count belongs to the shared manager and must be back at zero, so a buffer lost on one of
  // the error paths shows up here.
  EXPECT_EQ(ZDBMemoryManager->Used(), 0);
}

}  // namespace
}  // namespace zdb
