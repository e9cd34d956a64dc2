/*
 * Checks value expressions: the results, types and declared sizes of functions, casts and CASE,
 * the errors they raise, and aggregates fed row by row. Parse binds an expression to the fixture's
 * record and insists that the whole text is consumed; Value, Type and Error each parse afresh and
 * evaluate once. A manual clock fixes the date functions and a set seed makes RAND repeatable.
 * Tests with parameters or several rows bring their own parsing helper.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "engine/sql/ZDBExpression.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Random.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/engine/sql/ExprTestSupport.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;
using testing::Shape;
using testing::TTestRecords;

// One record of NULLs (I INTEGER, S STRING, D DATE) and a few values, read
// by value expressions.
class ExprFunctions : public ::testing::Test {
 protected:
  ExprFunctions()
      : records_({{"I", dtInteger},
                  {"S", dtString, 10},
                  {"D", dtDate},
                  {"Small", dtSmallInt},
                  {"Text", dtString, 10}}),
        clock_(rtl::EncodeDateTime(2005, 3, 1, 10, 30, 0, 0)),
        scoped_(clock_) {
    // Nothing selects a record afterwards, so field names in the expressions read this one, whose
    // fields all stay NULL.
    records_.Add();
  }

  // A failed ASSERT leaves only this function, and the caller carries on with the expression as it
  // is.
  void Parse(TZDBExpression& e, std::string_view text) {
    e.Cursor = &records_;
    TZDBLexer lexer(text, nullptr);
    lexer.NextCommand();
    e.ParseValueExpression(nullptr, &lexer);
    ASSERT_NE(e.Root(), nullptr) << text;
    TToken rest;
    // A token left over means that the parser stopped early; without this check, a text parsed
    // only in part could still give a plausible value.
    ASSERT_FALSE(lexer.GetCurrentToken(rest)) << text << ": stops at " << rest.Text;
  }
  // The value as text, "NULL" for NULL.
  std::string Value(std::string_view text) {
    TZDBExpression e;
    Parse(e, text);
    // The value is reached through a pointer, so its text is taken while e still exists.
    const TZDBVariant* v = e.GetValue(true);
    return v->IsNull() ? "NULL" : v->GetAsString();
  }
  // A NULL has a storage type too, which may be stNone or the type the function would have
  // returned.
  TZDBStorageDataType Type(std::string_view text) {
    TZDBExpression e;
    Parse(e, text);
    return e.GetValue(true)->DataType();
  }
  int32_t Error(std::string_view text) {
    TZDBExpression e;
    // Parsing stays outside ErrorCodeOf, so the code returned can only come from evaluation.
    Parse(e, text);
    return ErrorCodeOf([&] { e.GetValue(true); });
  }

  TTestRecords records_;
  rtl::TManualClock clock_;
  // Declared after clock_: members are built in this order and destroyed in reverse, so the clock
  // exists for as long as it is installed.
  rtl::TScopedClock scoped_;
};

// NULL is not treated alike everywhere: ABS and SQR return it, LENGTH and POS give 0, and || skips
// it, so 'a' || S || 'b' is "ab".
TEST_F(ExprFunctions, Values) {
  struct Case {
    const char* text;
    const char* value;
    TZDBStorageDataType type;
  };
  // ROUND with one argument sends ties to the even neighbour and gives an integer, 2.5 to 2 and
  // 3.5 to 4; with a digit count it gives a float. Positions start at 1, with 0 for not found;
  // SUBSTRING treats a start of 0 like 1, and a start past the end gives NULL, not an empty text.
  // NOW - 1 goes back one day, to 28 February, as 2005 is no leap year. Simple CASE lets NULL
  // match NULL and ignores case.
  const Case cases[] = {
      // math
      {"ROUND(2.5)", "2", stInteger},
      {"ROUND(3.5)", "4", stInteger},
      {"ROUND(2.675, 2)", "2.68", stFloat},
      {"ROUND(1234.5, -2)", "1200", stFloat},
      {"ROUND(-2.5, 0, HALFUP)", "-3", stFloat},
      {"ROUND(-2.5, 0, RNDNEG)", "-3", stFloat},
      {"ROUND(-2.5, 0, RNDPOS)", "-2", stFloat},
      {"ROUND(1234.5, -5000)", "0", stFloat},
      {"ROUND(5, -2147483648)", "0", stFloat},
      {"ABS(-5)", "5", stInteger},
      {"ABS(-2.5)", "2.5", stFloat},
      {"ABS(I)", "NULL", stNone},
      {"SQR(3)", "9", stInteger},
      {"SQR(I)", "NULL", stInteger},
      {"CEIL(2.1)", "3", stInteger},
      {"FLOOR(-2.1)", "-3", stInteger},
      {"SIGN(-3.5)", "-1", stInteger},
      {"SIGN(0)", "0", stInteger},
      {"POWER(2, 10)", "1024", stFloat},
      {"SQRT(16)", "4", stFloat},
      {"7 / 2", "3", stInteger},
      {"7 / 2.0", "3.5", stFloat},
      // strings
      {"LENGTH(S)", "0", stInteger},
      {"LENGTH('abc')", "3", stInteger},
      {"POS('x', S)", "0", stInteger},
      {"POS('b', 'abc')", "2", stInteger},
      {"POSITION('c' IN 'abc')", "3", stInteger},
      {"POS('', 'abc')", "0", stInteger},
      {"UPPER(S)", "NULL", stString},
      {"UPPER('ab\xE9')", "AB\xC9", stString},
      {"LOWER('AB')", "ab", stString},
      {"'a' || S || 'b'", "ab", stString},
      {"'a' + 1", "a1", stString},
      {"SUBSTRING('abcdef' FROM 3)", "cdef", stString},
      {"SUBSTRING('abcdef', 2, 3)", "bcd", stString},
      {"SUBSTRING('abcdef' FROM 2 FOR 100)", "bcdef", stString},
      {"SUBSTRING('abc', 5, 2)", "NULL", stString},
      // From the last character, and from one past it.
      {"SUBSTRING('abcdef' FROM 6)", "f", stString},
      {"SUBSTRING('abcdef', 6, 2)", "f", stString},
      {"SUBSTRING('abcdef' FROM 7)", "NULL", stString},
      {"SUBSTRING('abcdef', 7, 1)", "NULL", stString},
      {"SUBSTRING('abcdef' FROM 0 FOR 2)", "ab", stString},
      {"SUBSTRING(S, 1, 2)", "NULL", stString},
      {"TRIM('  a  ')", "a", stString},
      {"LTRIM('  a ')", "a ", stString},
      {"RTRIM(' a  ')", " a", stString},
      {"CAST(12345 AS CHAR(3))", "123", stFixedChar},
      {"CAST('12' AS INTEGER) + 1", "13", stInteger},
      {"CAST(NULL AS INTEGER)", "NULL", stInteger},
      {"MIMETOBIN('YWJj')", "abc", stString},
      {"MIMETOBIN('YW\r\nJ j')", "abc", stString},
      {"MIMETOBIN('YQ==')", "a", stString},
      // dates (the clock stands at 2005-03-01 10:30)
      {"TODATE('10:30', 'HH24:NN')", "10:30:00 AM", stTime},
      {"TODATE('2005-03-01', 'YYYY-MM-DD')", "3/1/2005", stDate},
      {"TOSTRING(DATE '2005-03-01', 'YYYY/MM/DD')", "2005/03/01", stString},
      {"TOSTRING(D, 'YYYY')", "NULL", stNone},
      {"EXTRACT(MONTH FROM D)", "NULL", stNone},
      {"EXTRACT(MONTH FROM DATE '2005-03-01')", "3", stWord},
      {"EXTRACT(HOUR FROM TIME '10:30:00')", "10", stWord},
      {"EXTRACT(DAY FROM (CURRENT_DATE))", "1", stWord},
      {"EXTRACT(MINUTE FROM (CURRENT_TIME))", "30", stWord},
      {"EXTRACT(DAY FROM (NOW - 1))", "28", stWord},
      {"NOW", "3/1/2005 10:30:00 AM", stDateTime},
      // CASE and COALESCE
      {"COALESCE(NULL, NULL)", "NULL", stInteger},
      {"COALESCE(I, 2, 3)", "2", stInteger},
      {"CASE NULL WHEN NULL THEN 1 END", "1", stInteger},
      {"CASE 2 WHEN 1 THEN 'a' WHEN 2 THEN 'b' ELSE 'c' END", "b", stString},
      {"CASE 'x' WHEN 'X' THEN 1 END", "1", stInteger},
      {"CASE 3 WHEN 1 THEN 1 END", "NULL", stNone},
      {"CASE WHEN 1 > 2 THEN 'a' ELSE 'z' END", "z", stString},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Value(c.text), c.value);
    EXPECT_EQ(Type(c.text), c.type);
  }
}

TEST_F(ExprFunctions, Errors) {
  struct Case {
    const char* text;
    int32_t code;
  };
  // Unlike ABS and SQR, SQRT and ROUND reject a NULL argument. SUBSTRING returns NULL for a NULL
  // text but fails on a NULL start or length, even when the text is NULL too. A CASE condition may
  // not be NULL either: true AND NULL is NULL. The range cases fall outside 32 bits;
  // FLOOR(-2147483648.5) would be -2147483649, one below the smallest integer.
  const Case cases[] = {
      {"SQRT(I)", ecValueIsNull},
      {"ROUND(I)", ecValueIsNull},
      {"SUBSTRING('abc', I)", ecValueIsNull},
      {"SUBSTRING(S, 1, I)", ecValueIsNull},
      {"CASE WHEN 5 > 1 AND NULL THEN 1 END", ecValueIsNull},
      {"CEIL(3e9)", ecExprIntegerRange},
      {"FLOOR(-2147483648.5)", ecExprIntegerRange},
      {"ROUND(3e9)", ecExprIntegerRange},
      {"ROUND(1e300)", ecExprIntegerRange},
      {"RAND(0)", ecExprRandArgument},
      {"RAND(-4)", ecExprRandArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Error(c.text), c.code);
  }
  // Domain errors are the run-time library's floating-point errors.
  TZDBExpression e;
  // The same expression object is parsed again for each case, and each parse replaces the one
  // before.
  Parse(e, "SQRT(-1)");
  EXPECT_THROW(e.GetValue(true), rtl::EInvalidOp);
  Parse(e, "LOG(0)");
  EXPECT_THROW(e.GetValue(true), rtl::EZeroDivide);
  Parse(e, "ASIN(2)");
  EXPECT_THROW(e.GetValue(true), rtl::EInvalidOp);
  Parse(e, "EXP(1000)");
  EXPECT_THROW(e.GetValue(true), rtl::EOverflow);
  // ROUND keeps its digits within 64 bits and its result within a double.
  Parse(e, "ROUND(1, 2147483647)");
  EXPECT_THROW(e.GetValue(true), rtl::EInvalidOp);
  // Rounding up to a multiple of 1e308 would give 2e308, more than the largest double, about
  // 1.797e308.
  Parse(e, "ROUND(1.7e308, -308, RNDUP)");
  EXPECT_THROW(e.GetValue(true), rtl::EOverflow);
}

TEST_F(ExprFunctions, RandAndRowNum) {
  rtl::SetRandSeed(42);
  TZDBExpression e;
  // Parsed once and evaluated many times: each evaluation draws a new number from 0 to 9.
  Parse(e, "RAND(10)");
  for (int i = 0; i < 50; ++i) {
    const int32_t r = e.GetValue(true)->GetAsInteger();
    EXPECT_TRUE(r >= 0 && r < 10) << r;
  }
  rtl::SetRandSeed(42);
  const int32_t first = e.GetValue(true)->GetAsInteger();
  // Setting the same seed again gives the same number from the same parsed expression, so the node
  // keeps no random state of its own.
  rtl::SetRandSeed(42);
  EXPECT_EQ(e.GetValue(true)->GetAsInteger(), first);

  Parse(e, "ROWNUM");
  // ROWNUM advances with each evaluation, so evaluating it twice for one row would count that row
  // twice.
  EXPECT_EQ(e.GetValue(true)->GetAsInteger(), 1);
  EXPECT_EQ(e.GetValue(true)->GetAsInteger(), 2);
}

TEST_F(ExprFunctions, CastLimitsAndSizes) {
  TZDBSQLParams params;
  TZDBSQLParam* p = params.AddParam();
  p->Name = "long";
  // Longer than the 4096 characters to which a cast to STRING without a length cuts its text.
  p->SetAsString(std::string(5000, 'x'));
  TZDBSQLParam* w = params.AddParam();
  w->Name = "wide";
  w->SetAsWideString(u"\u0416\u0416\u0416\u0416");
  // Stands in for the fixture's Parse, which passes no parameters to the lexer and so could not
  // resolve :long and :wide.
  auto parse = [&](TZDBExpression& e, std::string_view text) {
    e.Cursor = &records_;
    TZDBLexer lexer(text, &params);
    lexer.NextCommand();
    e.ParseValueExpression(nullptr, &lexer);
  };
  TZDBExpression e;
  parse(e, "CAST(:long AS STRING)");
  EXPECT_EQ(e.GetValue(true)->GetStringLength(), 4096);
  // Wide text cut to its length stays wide.
  parse(e, "CAST(:wide AS WIDESTRING(2))");
  EXPECT_EQ(e.GetValue(true)->DataType(), stWideString);
  // The length of 2 counts characters: two of the four Cyrillic letters remain.
  EXPECT_EQ(e.GetValue(true)->GetAsWideString(), u"\u0416\u0416");

  struct Case {
    const char* text;
    TZDBSQLDataType type;
    int32_t size;
  };
  // A cast without a length takes the room its source type needs: 11 for an INTEGER such as
  // -2147483648, 6 for -32768. A text field of length 10 reports 11, while literals report their
  // exact length, so 'ab' || 'cde' is 5. SUBSTRING keeps the size of its source, 3 here, whatever
  // length is asked for; CASE and COALESCE take their widest branch. Types other than text report
  // 0.
  const Case sizes[] = {
      {"CAST(I AS STRING)", dtString, 11},
      {"CAST(Small AS STRING)", dtString, 6},
      {"CAST(D AS CHAR)", dtChar, 26},
      {"CAST(I AS STRING(7))", dtString, 7},
      {"CAST(S AS INTEGER)", dtInteger, 0},
      {"'ab' || 'cde'", dtString, 5},
      {"UPPER(Text)", dtString, 11},
      {"SUBSTRING(Text, 2)", dtString, 11},
      {"SUBSTRING('ab' || 'c', 2, 9)", dtString, 3},
      {"TOSTRING(D, 'YYYY-MM-DD')", dtString, 10},
      {"LENGTH(S)", dtInteger, 0},
      {"COALESCE(S, 'abc')", dtString, 11},
      {"CASE WHEN 1 = 1 THEN 'ab' ELSE 'abcd' END", dtString, 4},
      {"I + 1", dtInteger, 0},
      {"NOW", dtDateTime, 0},
      {"ROUND(1.5)", dtInteger, 0},
      {"ROUND(1.5, 1)", dtFloat, 0},
  };
  for (const Case& c : sizes) {
    SCOPED_TRACE(c.text);
    parse(e, c.text);
    // Type and size are asked for without evaluating, so they come from the parsed tree and not
    // from a value.
    EXPECT_EQ(e.GetDataType(), c.type);
    EXPECT_EQ(e.GetDataSize(), c.size);
  }
  // Sizing a concatenation casts its operands of other types, once.
  parse(e, "I || 'x'");
  EXPECT_EQ(e.GetDataSize(), 12);
  EXPECT_EQ(Shape(e.Root()), "concat(CAST(I),'x')");
  EXPECT_EQ(e.GetDataSize(), 12);
  EXPECT_EQ(Shape(e.Root()), "concat(CAST(I),'x')");
  // The target type is rejected while parsing, so here the parse itself runs inside ErrorCodeOf.
  EXPECT_EQ(ErrorCodeOf([&] { parse(e, "CAST(I AS BLOB)"); }), ecExprCastType);
}

// Aggregates as a grouping operator drives them: reset, one accumulation per
// row, the value at the end.
TEST_F(ExprFunctions, Aggregates) {
  TTestRecords rows({{"V", dtSmallInt}, {"T", dtString, 5}, {"F", dtFloat}});
  // Runs one aggregate over all rows and returns its text and type as copies, because the
  // expression ends with the call.
  auto aggregate = [&](std::string_view text) {
    TZDBExpression e;
    e.Cursor = &rows;
    TZDBLexer lexer(text, nullptr);
    lexer.NextCommand();
    e.ParseValueExpression(nullptr, &lexer);
    EXPECT_TRUE(e.HasAggregate());
    // Needed before the first row, and also when there are no rows: the loop then does nothing and
    // the value comes from the reset state alone.
    e.ResetAggregates();
    for (size_t i = 0; i < rows.Count(); ++i) {
      // Accumulate takes no row, so the record it should read has to be made current first.
      rows.Select(i);
      e.Accumulate();
    }
    const TZDBVariant* v = e.GetValue(true);
    return std::make_pair(v->IsNull() ? std::string("NULL") : v->GetAsString(), v->DataType());
  };
  const char* texts[] = {"SUM(V)", "AVG(V)", "MIN(T)", "MAX(T)", "COUNT(V)", "COUNT(*)"};
  // No rows, then only NULLs.
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass runs over an empty set; the second adds two records whose fields are all
    // NULL.
    if (pass == 1) {
      rows.Add();
      rows.Add();
    }
    for (const char* t : texts) {
      SCOPED_TRACE(std::string(t) + (pass ? " over NULLs" : " over no rows"));
      const auto [value, type] = aggregate(t);
      const bool count = std::string(t).rfind("COUNT", 0) == 0;
      // COUNT gives 0 where the others give NULL. Over the two NULL records COUNT(V) stays 0,
      // while COUNT(*) counts rows and gives 2.
      EXPECT_EQ(value, count ? (pass && std::string(t) == "COUNT(*)" ? "2" : "0") : "NULL");
    }
  }
  rows.SetInt(rows.Record(0), "V", 30000);
  rows.SetInt(rows.Record(1), "V", 10000);
  rows.SetText(rows.Record(0), "T", "b");
  rows.SetText(rows.Record(1), "T", "A");
  // Each value fits a SMALLINT, but the sum of 40000 exceeds its limit of 32767, so the result has
  // to be of a wider type.
  EXPECT_EQ(aggregate("SUM(V)"), std::make_pair(std::string("40000"), stLargeInt));
  EXPECT_EQ(aggregate("AVG(V)"), std::make_pair(std::string("20000"), stFloat));
  EXPECT_EQ(aggregate("MIN(T)"), std::make_pair(std::string("A"), stString));
  EXPECT_EQ(aggregate("MAX(T)"), std::make_pair(std::string("b"), stString));
  // The third record stays NULL from here on: COUNT(V) skips it and COUNT(*) does not.
  rows.Add();
  EXPECT_EQ(aggregate("COUNT(V)").first, "2");
  EXPECT_EQ(aggregate("COUNT(*)").first, "3");
  rows.SetInt(rows.Record(0), "V", 1);
  rows.SetInt(rows.Record(1), "V", 2);
  // 3 / 2 = 1.5: the NULL row is left out of the divisor too, which would otherwise give 1.
  EXPECT_EQ(aggregate("AVG(V)").first, "1.5");
  // The aggregate may be part of a larger expression: 1 + 2 is summed first, then 1 is added once.
  EXPECT_EQ(aggregate("SUM(V) + 1").first, "4");
  EXPECT_EQ(ErrorCodeOf([&] { aggregate("SUM(T)"); }), ecExprSumNotNumeric);
  EXPECT_EQ(ErrorCodeOf([&] { aggregate("AVG(T)"); }), ecExprAvgNotNumeric);

  TZDBExpression all;
  all.ParseValueText("COUNT(*)");
  EXPECT_TRUE(all.IsCountAll());
  // COUNT(*) alone can be given its result directly, with no cursor, reset or accumulation;
  // IsCountAll tells when an expression has this form.
  all.SetRowCount(7);
  EXPECT_EQ(all.GetValue(true)->GetAsInteger(), 7);
  EXPECT_EQ(all.GetDataType(), dtInteger);
}

}  // namespace
}  // namespace zdb
