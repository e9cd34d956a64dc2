#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

using namespace rtl;

namespace {

// The message of the EVariantError that `f` raises, or "no error".
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EVariantError& e) {
    return e.Message();
  }
  return "no error";
}

std::string CastText(const char* from, const char* to) {
  return std::string("Could not convert variant of type (") + from + ") into type (" + to + ")";
}

}  // namespace

TEST(Variant, TypeCodesOfConstructors) {
  char buffer[] = "xy";
  struct Case {
    Variant v;
    TVarType want;
  } cases[] = {
      {Variant(), varEmpty},
      {Null(), varNull},
      {Unassigned(), varEmpty},
      {Variant(int8_t{-1}), varShortInt},
      {Variant(int16_t{1}), varSmallint},
      {Variant(1), varInteger},
      {Variant(int64_t{1}), varInt64},
      {Variant(1LL), varInt64},
      {Variant(uint8_t{1}), varByte},
      {Variant(uint16_t{1}), varWord},
      {Variant(1u), varLongWord},
      {Variant(1.0f), varSingle},
      {Variant(1.0), varDouble},
      {Variant(true), varBoolean},
      {Variant("a"), varString},
      {Variant('a'), varString},
      {Variant(buffer), varString},
      {Variant(std::string("a")), varString},
      {Variant(std::u16string(u"a")), varOleStr},
      {Variant::FromDateTime(1.5), varDate},
      {Variant::FromCurrency(15000), varCurrency},
      {VarArrayOf({1, 2}), varArray | varVariant},
  };
  for (const auto& c : cases) EXPECT_EQ(VarType(c.v), c.want) << VarTypeAsText(c.want);
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_TRUE(VarIsEmpty(Variant()));
  EXPECT_FALSE(VarIsNull(Variant()));
  EXPECT_TRUE(VarIsClear(Null()));
  EXPECT_FALSE(VarIsClear(Variant(0)));
}

TEST(Variant, ConversionsOfScalars) {
  ResetFormatSettings();
  struct Case {
    Variant v;
    const char* text;
    double number;
    int64_t whole;  // with wholeOk
    bool wholeOk;
    bool boolean;
  } cases[] = {
      {Variant(), "", 0, 0, true, false},
      {Variant(42), "42", 42, 42, true, true},
      {Variant(int16_t{-7}), "-7", -7, -7, true, true},
      {Variant(4000000000u), "4000000000", 4e9, 4000000000, true, true},
      {Variant(int64_t{1} << 40), "1099511627776", 1099511627776.0, int64_t{1} << 40, true, true},
      {Variant(true), "True", -1, -1, true, true},
      {Variant(false), "False", 0, 0, true, false},
      {Variant(1.5), "1.5", 1.5, 2, true, true},
      {Variant(2.5), "2.5", 2.5, 2, true, true},  // half to even
      {Variant(-2.5), "-2.5", -2.5, -2, true, true},
      {Variant(0.1), "0.1", 0.1, 0, true, true},
      {Variant(1e300), "1E300", 1e300, 0, false, true},
      {Variant(0.1f), "0.100000001490116", double(0.1f), 0, true, true},
      {Variant::FromCurrency(12345678), "1234.5678", 1234.5678, 1235, true, true},
      {Variant::FromCurrency(25000), "2.5", 2.5, 2, true, true},
      {Variant::FromCurrency(35000), "3.5", 3.5, 4, true, true},
      {Variant::FromCurrency(-25000), "-2.5", -2.5, -2, true, true},
      {Variant::FromCurrency(-1), "-0.0001", -0.0001, 0, true, true},
      {Variant::FromCurrency(100000), "10", 10, 10, true, true},
      {Variant("12"), "12", 12, 12, true, true},
      {Variant(" -7"), " -7", -7, -7, true, true},
      {Variant("1.25"), "1.25", 1.25, 1, true, true},
      {Variant("1e3"), "1e3", 1000, 1000, true, true},
      {Variant("+.5"), "+.5", 0.5, 0, true, true},
      {Variant("true"), "true", -1, -1, true, true},
      {Variant("FALSE"), "FALSE", 0, 0, true, false},
      {Variant("9223372036854775807"), "9223372036854775807", 9223372036854775807.0, INT64_MAX,
       true, true},
      {Variant("1e-400"), "1e-400", 0, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.v.AsString(), c.text);
    EXPECT_DOUBLE_EQ(c.v.AsDouble(), c.number);
    if (c.wholeOk) {
      EXPECT_EQ(c.v.AsInt64(), c.whole);
    } else {
      EXPECT_THROW(c.v.AsInt64(), EVariantError);
    }
    EXPECT_EQ(c.v.AsBoolean(), c.boolean);
  }
}

TEST(Variant, ImpossibleConversionsRaise) {
  struct Case {
    std::function<void()> f;
    std::string want;
  } cases[] = {
      {[] { Null().AsString(); }, CastText("Null", "String")},
      {[] { Null().AsInteger(); }, CastText("Null", "Integer")},
      {[] { Null().AsDouble(); }, CastText("Null", "Double")},
      {[] { Null().AsBoolean(); }, CastText("Null", "Boolean")},
      {[] { Null().AsWideString(); }, CastText("Null", "OleStr")},
      {[] { Variant("abc").AsInteger(); }, CastText("String", "Integer")},
      {[] { Variant("").AsInteger(); }, CastText("String", "Integer")},
      {[] { Variant("1,000").AsDouble(); }, CastText("String", "Double")},
      {[] { Variant("nan").AsDouble(); }, CastText("String", "Double")},
      {[] { Variant("1e400").AsDouble(); }, CastText("String", "Double")},
      {[] { Variant("12 ab").AsInt64(); }, CastText("String", "Int64")},
      {[] { Variant("yes").AsBoolean(); }, CastText("String", "Boolean")},
      {[] { Variant(int64_t{1} << 40).AsInteger(); }, CastText("Int64", "Integer")},
      {[] { Variant(4000000000u).AsInteger(); }, CastText("LongWord", "Integer")},
      {[] { Variant(std::nan("")).AsInt64(); }, CastText("Double", "Int64")},
      {[] { Variant(3e9).AsInteger(); }, CastText("Double", "Integer")},
      {[] { Variant(1e300).AsCurrency(); }, CastText("Double", "Currency")},
      {[] { Variant(int64_t{1} << 62).AsCurrency(); }, CastText("Int64", "Currency")},
      {[] { Variant("garbage").AsDateTime(); }, CastText("String", "Date")},
      {[] { Variant(1e9).AsDateTime(); }, CastText("Double", "Date")},
      {[] { Variant(300).AsType(varByte); }, CastText("Integer", "Byte")},
      {[] { Variant(-1).AsType(varLongWord); }, CastText("Integer", "LongWord")},
      {[] { Variant(40000).AsType(varSmallint); }, CastText("Integer", "Smallint")},
      {[] { Variant(1e39).AsType(varSingle); }, CastText("Double", "Single")},
      {[] { Null().AsType(varInteger); }, CastText("Null", "Integer")},
      {[] { VarArrayOf({1}).AsInteger(); }, "Invalid variant type conversion"},
      {[] { VarArrayOf({1}).AsString(); }, "Invalid variant type conversion"},
      {[] { Variant(1).AsType(varArray | varVariant); }, "Invalid variant type conversion"},
      {[] { Variant(1).AsType(9); }, "Invalid variant type conversion"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.f), c.want);
}

TEST(Variant, DatesCurrencyAndWideTexts) {
  ResetFormatSettings();
  TDateTime t = EncodeDateTime(2024, 3, 5, 13, 7, 9, 0);
  EXPECT_EQ(Variant::FromDateTime(t).AsString(), "3/5/2024 1:07:09 PM");
  EXPECT_EQ(Variant::FromDateTime(EncodeDate(2024, 3, 5)).AsString(), "3/5/2024");
  EXPECT_EQ(Variant("3/5/2024 1:07:09 PM").AsDateTime(), t);
  EXPECT_EQ(Variant(45356).AsDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(Variant::FromDateTime(t).AsDouble(), t);

  EXPECT_EQ(Variant(1.23456).AsCurrency(), 12346);
  EXPECT_EQ(Variant(3).AsCurrency(), 30000);
  EXPECT_EQ(Variant(true).AsCurrency(), -10000);
  EXPECT_EQ(Variant("2.5").AsCurrency(), 25000);

  // OleStr texts meet code page 1252 at the edge.
  Variant wide(std::u16string(u"Zo\u00EB \u20AC5"));
  EXPECT_EQ(wide.AsString(),
            "Zo\xEB \x80"
            "5");
  EXPECT_EQ(Variant("Zo\xEB").AsWideString(), u"Zo\u00EB");
  EXPECT_EQ(Variant(std::u16string(u"42")).AsInteger(), 42);

  // The typed results of VarAsType.
  Variant b = VarAsType(Variant(255), varByte);
  EXPECT_EQ(VarType(b), varByte);
  EXPECT_EQ(b.AsInteger(), 255);
  Variant i = VarAsType(Variant("42"), varInteger);
  EXPECT_EQ(VarType(i), varInteger);
  EXPECT_EQ(i.AsInteger(), 42);
  EXPECT_EQ(VarAsType(Variant(1.5), varString).AsString(), "1.5");
  EXPECT_EQ(VarType(VarAsType(Variant(), varString)), varString);
  EXPECT_EQ(VarType(VarAsType(Variant(5), varNull)), varNull);
  EXPECT_EQ(VarType(VarAsType(Null(), varNull)), varNull);
  EXPECT_EQ(VarAsType(Variant("3/5/2024"), varDate).AsDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_EQ(VarToStr(Variant(7)), "7");
}

TEST(Variant, ArraysOwnTheirElements) {
  Variant keys = VarArrayOf({Variant(1), Variant("Books"), Null()});
  ASSERT_TRUE(VarIsArray(keys));
  EXPECT_EQ(VarArrayLowBound(keys, 1), 0);
  EXPECT_EQ(VarArrayHighBound(keys, 1), 2);
  EXPECT_EQ(keys.ArrayCount(), 3);
  EXPECT_EQ(keys[1].AsString(), "Books");
  EXPECT_TRUE(VarIsNull(keys[2]));
  EXPECT_EQ(VarTypeAsText(VarType(keys)), "Array Variant");

  Variant copy = keys;
  copy[1] = Variant("Lists");
  EXPECT_EQ(keys[1].AsString(), "Books");  // a deep copy
  Variant moved = std::move(copy);
  EXPECT_TRUE(VarIsEmpty(copy));
  EXPECT_EQ(moved[1].AsString(), "Lists");
  moved = keys;  // assignment over an array frees the old one
  EXPECT_EQ(moved[1].AsString(), "Books");
  moved = moved;
  EXPECT_EQ(moved.ArrayCount(), 3);

  Variant none = VarArrayOf({});
  EXPECT_EQ(VarArrayHighBound(none, 1), -1);

  EXPECT_EQ(ErrorOf([&] { keys[3]; }), "Variant or safe array index out of bounds");
  EXPECT_EQ(ErrorOf([&] { keys[-1]; }), "Variant or safe array index out of bounds");
  EXPECT_EQ(ErrorOf([&] { VarArrayHighBound(keys, 2); }),
            "Variant or safe array index out of bounds");
  EXPECT_EQ(ErrorOf([] { Variant(1)[0]; }), "Variant is not an array");
  EXPECT_EQ(ErrorOf([] { VarArrayLowBound(Variant(1), 1); }), "Variant is not an array");
}

TEST(Variant, CopiesAndMovesOfTexts) {
  Variant a(std::string(100, 'x'));
  Variant b = a;
  EXPECT_EQ(b.AsString(), std::string(100, 'x'));
  Variant c = std::move(a);
  EXPECT_TRUE(VarIsEmpty(a));
  EXPECT_EQ(c.AsString().size(), 100u);
  c = Variant(5);  // a text replaced by a scalar
  EXPECT_EQ(c.AsInteger(), 5);
  c = b;  // and back
  EXPECT_EQ(c.AsString().size(), 100u);
  Variant w(std::u16string(50, u'y'));
  Variant w2 = w;
  w = std::move(w2);
  EXPECT_EQ(w.AsWideString().size(), 50u);
}

TEST(Variant, CompareValues) {
  using R = TVariantRelationship;
  const R eq = R::vrEqual, lt = R::vrLessThan, gt = R::vrGreaterThan, ne = R::vrNotEqual;
  TDateTime day = EncodeDate(2024, 3, 5);
  struct Case {
    Variant a, b;
    R want;
  } cases[] = {
      {Variant(), Variant(), eq},
      {Variant(), Variant(0), lt},
      {Variant(0), Variant(), gt},
      {Variant(), Null(), lt},
      {Null(), Null(), eq},
      {Null(), Variant(0), ne},
      {Variant(""), Null(), ne},
      {Variant(1), Variant(1.0), eq},
      {Variant(int16_t{5}), Variant(uint8_t{5}), eq},
      {Variant(int64_t{1} << 40), Variant(1), gt},
      {Variant(INT64_MAX), Variant(INT64_MAX - 1), gt},  // exact, not through doubles
      {Variant(2), Variant(2.5), lt},
      {Variant("abc"), Variant("abc"), eq},
      {Variant("abc"), Variant("abd"), lt},
      {Variant(std::u16string(u"abc")), Variant("abc"), eq},
      // Texts follow the system's collation, not their bytes.
      {Variant("a"), Variant("B"), lt},
      {Variant("B"), Variant(std::u16string(u"a")), gt},
      {Variant(std::u16string(u"\u00E9t\u00E9")), Variant("\xE9t\xE9"), eq},
      {Variant("Stra\xDF"
               "e"),
       Variant("Strasse"), eq},
      // A text against a number is read as a number.
      {Variant("10"), Variant(9), gt},
      {Variant(9), Variant("10"), lt},
      {Variant("1.5"), Variant(1.5), eq},
      {Variant("1.5"), Variant(2), lt},
      {Variant("9223372036854775807"), Variant(INT64_MAX), eq},
      // Booleans are -1 and 0.
      {Variant(true), Variant("True"), eq},
      {Variant(true), Variant(-1), eq},
      {Variant(true), Variant(1), lt},
      {Variant(false), Variant(0.0), eq},
      // Currency against numbers and texts.
      {Variant::FromCurrency(15000), Variant(1.5), eq},
      {Variant::FromCurrency(15000), Variant(2), lt},
      {Variant::FromCurrency(15000), Variant("1.5"), eq},
      {Variant::FromCurrency(10000), Variant(int64_t{1} << 62), lt},
      // Dates against numbers and texts.
      {Variant::FromDateTime(day), Variant(45356.0), eq},
      {Variant::FromDateTime(day), Variant("3/5/2024"), eq},
      {Variant("3/6/2024"), Variant::FromDateTime(day), gt},
      // Arrays: equal element by element.
      {VarArrayOf({1, "a"}), VarArrayOf({1.0, "a"}), eq},
      {VarArrayOf({1, "a"}), VarArrayOf({1, "b"}), ne},
      {VarArrayOf({1}), VarArrayOf({1, 2}), ne},
      {VarArrayOf({1}), Variant(1), ne},
      {Variant(std::nan("")), Variant(std::nan("")), ne},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VarTypeAsText(VarType(c.a)) + " vs " + VarTypeAsText(VarType(c.b)));
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.want);
    EXPECT_EQ(c.a == c.b, c.want == eq);
    EXPECT_EQ(c.a != c.b, c.want != eq);
  }
  EXPECT_NE(Variant("abc"), Variant("ABC"));  // case matters
  EXPECT_EQ(ErrorOf([] { VarCompareValue(Variant("abc"), Variant(1)); }),
            CastText("String", "Integer"));
  EXPECT_EQ(ErrorOf([] { VarCompareValue(Variant(1.5), Variant("x")); }),
            CastText("String", "Double"));
  EXPECT_EQ(ErrorOf([] { VarCompareValue(Variant("x"), Variant::FromDateTime(1)); }),
            CastText("String", "Date"));
}

TEST(Variant, TypeNames) {
  struct Case {
    TVarType t;
    const char* want;
  } cases[] = {{varEmpty, "Empty"},       {varNull, "Null"},
               {varSmallint, "Smallint"}, {varInteger, "Integer"},
               {varSingle, "Single"},     {varDouble, "Double"},
               {varCurrency, "Currency"}, {varDate, "Date"},
               {varOleStr, "OleStr"},     {varBoolean, "Boolean"},
               {varShortInt, "ShortInt"}, {varByte, "Byte"},
               {varWord, "Word"},         {varLongWord, "LongWord"},
               {varInt64, "Int64"},       {varString, "String"},
               {0x0030, "$0030"},         {varArray | varInteger, "Array Integer"}};
  for (const auto& c : cases) EXPECT_EQ(VarTypeAsText(c.t), c.want);
}
