/*
 * Parses SQL expressions and checks the resulting tree by its shape text, its value by type and
 * text, or the error that was raised. Most tests run a table of cases, with SCOPED_TRACE naming
 * the text that failed. In a shape, "!" after a comparison marks the strict form, "~" a partial
 * comparison and "i" one that ignores case. ParseCondition raises on bad text while ParseValueText
 * returns false, so failures are checked in two ways. The last tests cover the helpers for name
 * lists, type names and default values, and the merging of two conditions.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "engine/sql/ZDBExpression.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/engine/sql/ExprTestSupport.h"

namespace zdb {
namespace {

using testing::ConditionShape;
using testing::ErrorCodeOf;
using testing::Shape;

TEST(ExpressionParser, ShapesAndPrecedence) {
  struct Case {
    const char* text;
    const char* shape;
  };
  // Subtraction becomes a sum with negated terms, so a - b - c is one flat node. AND and OR are
  // flat too; a parenthesised AND is merged with its parts last, which is why c = 3 comes first in
  // that case. A + with a text literal becomes concat. Commas in an IN list are optional, and a
  // word after a complete condition (xyz) is ignored.
  const Case cases[] = {
      {"BK0005 > 24", ">!(BK0005,24)"},
      {"a - b - c = 1", "=!(sum(a,neg(b),neg(c)),1)"},
      {"2 * 3 + 4 = x", "=!(sum(*(2,3),4),x)"},
      {"a * b / c = 1", "=!(/(*(a,b),c),1)"},
      {"a + -b = 1", "=!(sum(a,neg(b)),1)"},
      {"a = 1 AND b = 2 AND c = 3", "AND(=!(a,1),=!(b,2),=!(c,3))"},
      {"a = 1 OR b = 2 OR c = 3", "OR(=!(a,1),=!(b,2),=!(c,3))"},
      {"a = 1 OR b = 2 AND c = 3", "OR(=!(a,1),AND(=!(b,2),=!(c,3)))"},
      {"(a = 1 AND b = 2) AND c = 3", "AND(=!(c,3),=!(a,1),=!(b,2))"},
      {"NOT a = 1", "NOT(=!(a,1))"},
      {"x IS NOT FALSE", "x"},
      {"x IS TRUE", "x"},
      {"x IS FALSE", "NOT(x)"},
      {"x IS UNKNOWN", "IS NULL(x)"},
      {"x IS NOT UNKNOWN", "IS NOT NULL(x)"},
      {"x IS NULL", "IS NULL(x)"},
      {"x BETWEEN 1 AND 5", "BETWEEN(x,1,5)"},
      {"x NOT BETWEEN 1 AND 5", "NOT BETWEEN(x,1,5)"},
      {"x IN (1 2 3)", "IN(x,1,2,3)"},
      {"x NOT IN (1, 2)", "NOT IN(x,1,2)"},
      {"a || b = 'x'", "=!(concat(a,b),'x')"},
      {"a + 'b' = 'x'", "=!(concat(a,'b'),'x')"},
      {"t.col = 1", "=!(t.col,1)"},
      {"[my col] = 1", "=!(my col,1)"},
      {"BK0005 > 24 xyz", ">!(BK0005,24)"},
      {"TRUE", "True"},
      {"Active", "Active"},
      {"(a = 1)", "=!(a,1)"},
      {"(a + 1) * 2 > 3", ">!(*(sum(a,1),2),3)"},
      {"UPPER(Name) = 'X'", "=!(UPPER(Name),'X')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ConditionShape(c.text), c.shape);
  }
}

TEST(ExpressionParser, IntegerLiteralBoundary) {
  // The largest 32-bit integer, 2147483647, already takes the large type, so stInteger ends one
  // below it.
  EXPECT_EQ(testing::ValueType("2147483646"), stInteger);
  EXPECT_EQ(testing::ValueType("2147483647"), stLargeInt);
  EXPECT_EQ(testing::ValueType("1.5e+3"), stFloat);
  EXPECT_EQ(testing::ValueText("1.5e+3"), "1500");
  EXPECT_EQ(testing::ValueText(".5"), "0.5");
  EXPECT_EQ(testing::ValueText("-2147483648"), "-2147483648");
  // The value would fit 32 bits, but its digits without the sign would not, and the large type is
  // kept.
  EXPECT_EQ(testing::ValueType("-2147483648"), stLargeInt);
  EXPECT_EQ(testing::ValueText("0042"), "42");
  EXPECT_EQ(testing::ValueType("0042"), stInteger);
  EXPECT_EQ(testing::ValueText("9223372036854775807"), "9223372036854775807");
  EXPECT_EQ(testing::ValueType("9223372036854775807"), stLargeInt);
  // A literal beyond 64 bits raises an error instead of turning into a float.
  EXPECT_EQ(ErrorCodeOf([] { testing::ValueText("99999999999999999999"); }), ecConvertCastFailed);
}

// How comparisons treat NULL: strict (a NULL operand makes it False) for
// every type, but where a constant is NULL (an empty text is NULL), which
// compares as the lowest value; "= ''" is a null test.
TEST(ExpressionParser, NullRewritesPerOperandKind) {
  // Clear gives each parameter a type and a NULL value. The type matters below: a NULL text or
  // date turns = into a null test, while a NULL integer stays a comparison.
  TZDBSQLParams params;
  TZDBSQLParam* text = params.AddParam();
  text->Name = "t";
  text->Clear(stString);
  TZDBSQLParam* number = params.AddParam();
  number->Name = "n";
  number->Clear(stInteger);
  TZDBSQLParam* date = params.AddParam();
  date->Name = "d";
  date->Clear(stDate);

  struct Case {
    const char* text;
    const char* shape;
  };
  // The null test also needs a plain column on the other side, so UPPER(Name) <> '' stays a
  // comparison. The word NULL is typed as an integer, which keeps Name = NULL from being rewritten
  // as Name = '' is. Comparisons kept with a NULL constant lose the strict mark.
  const Case cases[] = {
      {"Name = ''", "IS NULL(Name)"},
      {"'' = Name", "IS NULL(Name)"},
      {"Name <> ''", "IS NOT NULL(Name)"},
      {"Name = :t", "IS NULL(Name)"},
      {"Born = :d", "IS NULL(Born)"},
      {"Name < ''", "<(Name,NULL:STRING)"},
      {"Name = NULL", "=(Name,NULL:INTEGER)"},
      {"Qty = :n", "=(Qty,NULL:INTEGER)"},
      {"Name = 'abc'", "=!(Name,'abc')"},
      {"Born = DATE '2005-03-01'", "=!(Born,3/1/2005)"},
      {"Qty = 5", "=!(Qty,5)"},
      {"Qty = Other", "=!(Qty,Other)"},
      {"Qty + 1 = 5", "=!(sum(Qty,1),5)"},
      {"UPPER(Name) = 'A'", "=!(UPPER(Name),'A')"},
      {"UPPER(Name) <> ''", "<>(UPPER(Name),NULL:STRING)"},
      {"'a' = 'b'", "=!('a','b')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TZDBExpression e;
    // The lexer is given the parameters so that :t, :n and :d can be resolved during the parse.
    TZDBLexer lexer(c.text, &params);
    lexer.NextCommand();
    e.ParseBooleanExpression(nullptr, &lexer);
    EXPECT_EQ(Shape(e.Root()), c.shape);
  }
}

TEST(ExpressionParser, LikeAndPartialCompare) {
  struct Case {
    const char* text;
    bool partial;
    const char* shape;
  };
  // LIKE becomes a partial comparison only when the pattern is plain text with one % at its end,
  // which is dropped: 'Ab%' gives 'Ab'. A further wildcard, a lone % or an ESCAPE clause keeps the
  // LIKE node. A trailing * counts as a wildcard only with the partial flag, on either side of the
  // =; otherwise it is an ordinary character.
  const Case cases[] = {
      {"Name LIKE 'Ab%'", false, "=~(Name,'Ab')"},
      {"Name NOT LIKE 'Ab%'", false, "<>~(Name,'Ab')"},
      {"Name LIKE 'A_%'", false, "LIKE(Name,'A_%')"},
      {"Name LIKE '%b'", false, "LIKE(Name,'%b')"},
      {"Name LIKE 'a%b%'", false, "LIKE(Name,'a%b%')"},
      {"Name LIKE '%'", false, "LIKE(Name,'%')"},
      {"Name LIKE 'Ab%' ESCAPE '\\'", false, "LIKE(Name,'Ab%')"},
      {"Name = 'Sm*'", true, "=!~(Name,'Sm')"},
      {"Name = 'Sm*'", false, "=!(Name,'Sm*')"},
      {"'Sm*' = Name", true, "=!~('Sm',Name)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ConditionShape(c.text, false, c.partial), c.shape);
  }
  EXPECT_EQ(ConditionShape("Name LIKE 'Ab%'", true), "=~i(Name,'Ab')");
  TZDBExpression e;
  e.ParseCondition(nullptr, "Name LIKE 'x!%' ESCAPE '!'", true, false);
  // The cast below is valid only for a Boolean node, so another kind must end the test here;
  // EXPECT would go on.
  ASSERT_EQ(e.Root()->Kind, TZDBExprNodeKind::Boolean);
  EXPECT_EQ(static_cast<TZDBExprNodeBoolean*>(e.Root())->EscapeText, "!");
  EXPECT_TRUE(e.Root()->IgnoreCase);
}

TEST(ExpressionParser, SignsAndOperatorsNeedOperands) {
  TZDBExpression e;
  // One sign may precede an operand, also after an operator as in 2 * -3, but a second sign is not
  // accepted as an operand.
  EXPECT_FALSE(e.ParseValueText("- - 1"));
  EXPECT_FALSE(e.ParseValueText("a *"));
  EXPECT_TRUE(e.ParseValueText("2 * -3"));
  EXPECT_EQ(ErrorCodeOf([&] { e.ParseCondition(nullptr, "- - 1 = x", false, false); }),
            ecExprConditionExpected);
}

TEST(ExpressionParser, Errors) {
  // A null message leaves the wording unchecked, and code 0 means that the text must parse.
  struct Case {
    const char* text;
    int32_t code;
    const char* message;
  };
  // Columns count from 1 and point at the offending token. Where the text ends too early, the
  // position is that of the last token: 7 for AND in "a = 1 AND" and for + in "x = 1 + ". A
  // missing AND or OR term has its own code, while a missing operand after =, + or * reports
  // ecExprEndAfterOperator. COALESCE accepts an empty place after a comma but not an empty list.
  const Case cases[] = {
      {"", ecExprConditionBlank, "Blank SQL command"},
      {"-- only a comment", ecExprConditionBlank, "Blank SQL command"},
      {"=", ecExprConditionExpected,
       "Boolean expression expected, but '=' found at line 1, column 1"},
      {"a = 1 AND", ecExprAndTermExpected,
       "Boolean expression expected, but '' found at line 1, column 7"},
      {"a = 1 OR =", ecExprOrTermExpected,
       "Boolean expression expected, but '=' found at line 1, column 10"},
      {"x IS maybe", ecExprTruthValueExpected,
       "Token 'TRUE, FALSE or UNKNOWN' expected, but 'maybe' found at line 1, column 6"},
      {"(a = 1 b) = 2", ecSQLUnexpectedToken, "Unexpected token 'b' found at line 1, column 8"},
      {"CAST(x AS CHAR(3 4)) = 'a'", ecSQLUnexpectedToken,
       "Unexpected token '4' found at line 1, column 18"},
      {"CAST(x AS FOO) = 1", ecExprCastType,
       "Cannot convert an expression to specified type: 'Unknown'"},
      {"CAST(x AS INTEGER = 1", ecLexerMissingCloseParen, nullptr},
      {"Name LIKE 'a' ESCAPE ''", ecExprLikeEscapeLength,
       "Invalid escape character length (should be a single character) at line 1, column 22"},
      {"Name LIKE 'a' ESCAPE 'ab'", ecExprLikeEscapeLength, nullptr},
      {"ABS x = 1", ecExprMathOpen, "Token '(' expected, but 'x' found at line 1, column 5"},
      {"ABS() = 1", ecExprMathArgument, "Argument expected for function 'ABS' at line 1, column 5"},
      {"POWER(1 2) = 1", ecExprPowerComma,
       "comma (\",\") expected but not found at line 1, column 9"},
      {"ROUND(1, 2, 3) = 1", ecExprRoundMode,
       "Argument expected for function 'ROUND' at line 1, column 13"},
      {"UPPER() = 'a'", ecExprStringFunctionArgument,
       "String argument expected for function 'UPPER', but ')' found at line 1, column 7"},
      {"SUBSTRING(a 1) = 'a'", ecExprSubstringFrom,
       "Token ',' or 'from' expected, but '1' found at line 1, "
       "column 13"},
      {"COALESCE(a, ) = 1", 0, nullptr},
      {"COALESCE() = 1", ecExprCoalesceEmpty,
       "COALESCE arguments are missing at line 1, column 10"},
      {"COALESCE(a, =) = 1", ecExprCoalesceArgument,
       "Expression expected in COALESCE, but '=' found at line 1, column 13"},
      {"CASE x WHEN 1 THEN 2 = 1", ecExprSimpleCaseEnd,
       "Token 'END' expected, but '=' found at line 1, column 22"},
      {"CASE WHEN THEN 1 END = 1", ecExprSearchedCaseCondition,
       "Search Condition for CASE function expected, but 'THEN' found at line 1, column 11"},
      {"EXTRACT(WEEK FROM d) = 1", ecExprExtractPartMissing, nullptr},
      {"EXTRACT(TABLE FROM d) = 1", ecExprExtractPartUnknown, nullptr},
      {"d = DATE 5", ecExprDateLiteralNotText,
       "Date string expected \"YYYY-MM-DD\", but found \"5\" at line 1, "
       "column 10"},
      {"d = DATE '2005-13-01'", ecExprDateLiteralBad,
       "Token 'YYYY-MM-DD' expected, but '2005-13-01' found at line 1, column 10"},
      {"d = TIME 'noon'", ecExprTimeLiteralBad, nullptr},
      {"d = TIMESTAMP 5", ecExprTimestampLiteralNotText, nullptr},
      {"COUNT(* = 1", ecLexerMissingCloseParen, nullptr},
      {"SUM x = 1", ecExprAggregateOpen, nullptr},
      {"TODATE(a, b) = 1", ecExprToDateFormat, nullptr},
      // An operator the text ends after is an unfinished expression.
      {"x = 1 + ", ecExprEndAfterOperator,
       "Unexpected end of SQL command found at line 1, column 7"},
      {"x = 8 *", ecExprEndAfterOperator, nullptr},
      {"x = 'a' ||", ecExprEndAfterOperator, nullptr},
      {"x =", ecExprEndAfterOperator, "Unexpected end of SQL command found at line 1, column 3"},
      {"x = -", ecExprEndAfterOperator, nullptr},
      {"Name = 12abc", ecLexerInvalidNumber, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string message;
    TZDBExpression e;
    EXPECT_EQ(ErrorCodeOf([&] { e.ParseCondition(nullptr, c.text, false, false); }, &message),
              c.code);
    if (c.message) {
      EXPECT_EQ(message.substr(0, message.find(" - Native")), c.message);
    }
    // A failed parse must leave no partial tree behind.
    if (c.code != 0) {
      EXPECT_EQ(e.Root(), nullptr);
    }
  }
}

TEST(ExpressionParser, NoSubqueryOrTableWithoutAStatement) {
  const char* texts[] = {"x = (SELECT a FROM t)", "x IN (SELECT a FROM t)",
                         "EXISTS (SELECT * FROM t)", "x > ALL (SELECT a FROM t)",
                         "LASTAUTOINC(t, f) = 1"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    TZDBExpression e;
    // Without a statement there is nobody to create a subquery or open a table, so both must be
    // refused during the parse. Each has its own code, hence the two.
    const int32_t code = ErrorCodeOf([&] { e.ParseCondition(nullptr, text, false, false); });
    EXPECT_TRUE(code == ecExprSubqueryOutsideStatement || code == ecExprLastAutoIncOutsideStatement)
        << code;
  }
  TZDBExpression e;
  EXPECT_FALSE(e.ParseValueText("LASTAUTOINC(t, f)"));
  EXPECT_FALSE(e.ParseValueText("(SELECT 1 FROM t)"));
}

TEST(ExpressionParser, ParseValueText) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The whole text has to be one expression: "1 2" and "a; b" fail on what is left over, whereas
  // ParseCondition ignores a trailing word.
  const Case cases[] = {
      {"NOW", true},   {"'abc'", true},      {"1 + 2", true},
      {"1 2", false},  {"", false},          {"(", false},
      {"a; b", false}, {"UPPER('x')", true}, {"CAST(1 AS CHAR(3))", true},
      {"x =", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TZDBExpression e;
    EXPECT_EQ(e.ParseValueText(c.text), c.ok);
  }
}

TEST(ExpressionParser, IsDefaultExpression) {
  struct Case {
    const char* text;
    bool expression;
  };
  // Quoted text, the current time or date and arithmetic on constants count as expressions. A
  // plain number, a blank text and the texts here that name a column do not, nor does RAND(0),
  // although it names none.
  const Case cases[] = {
      {"NOW", true},          {"'abc'", true},     {"5", false}, {"abc", false},
      {"1 + 2", true},        {"abc + 1", false},  {"", false},  {"RAND(0)", false},
      {"CURRENT_DATE", true}, {"UPPER(x)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TZDBVariant v(stString);
    v.SetAsString(c.text);
    EXPECT_EQ(IsDefaultExpression(v), c.expression);
  }
  TZDBVariant number(stInteger);
  number.SetAsInteger(5);
  EXPECT_FALSE(IsDefaultExpression(number));
}

TEST(ExpressionParser, SplitNameListAndTypeNames) {
  using V = std::vector<std::string>;
  // Names are trimmed and upper-cased. An empty name before a semicolon is kept but none is added
  // after the last one, so ";a" gives two entries and "a;" one. The parentheses around V keep the
  // macro from splitting its argument at the comma inside the braces.
  EXPECT_EQ(SplitNameList(" a ; b"), (V{"A", "B"}));
  EXPECT_EQ(SplitNameList(";a"), (V{"", "A"}));
  EXPECT_EQ(SplitNameList("a;"), (V{"A"}));
  EXPECT_EQ(SplitNameList(""), V{});
  EXPECT_EQ(SQLTypeByName("varchar"), dtString);
  EXPECT_EQ(SQLTypeByName("money"), dtCurrency);
  EXPECT_EQ(SQLTypeByName("foo"), dtNone);
  EXPECT_EQ(OperatorName(ocLike), "LIKE");
  EXPECT_EQ(OperatorName(ocIn), "unknown");
  EXPECT_EQ(OperatorName(ocAggCountAll), "COUNT(*)");
}

TEST(ExpressionParser, RoundTakesAnyKeywordAsMode) {
  TZDBExpression e;
  // The parser takes the keyword without checking it, so a wrong mode surfaces only when the value
  // is computed.
  EXPECT_TRUE(e.ParseValueText("ROUND(2.5, 0, SELECT)"));
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { e.GetValue(true); }, &message), ecExprRoundingMode);
  EXPECT_EQ(message.substr(0, message.find(" - Native")),
            "Unknown rounding mode 'SELECT' in function 'ROUND'");
}

TEST(ExpressionParser, AndExpressionAndFlatten) {
  TZDBExpression a, b, c;
  a.ParseCondition(nullptr, "x = 1", false, false);
  b.ParseCondition(nullptr, "y = 2 AND z = 3", false, false);
  // Moves the other tree instead of copying it: b ends without a root, and the parts of its AND
  // join x = 1 in one flat AND.
  a.AndExpression(b);
  EXPECT_EQ(Shape(a.Root()), "AND(=!(x,1),=!(y,2),=!(z,3))");
  EXPECT_EQ(b.Root(), nullptr);
  a.AndExpression(c);  // nothing to add
  EXPECT_EQ(Shape(a.Root()), "AND(=!(x,1),=!(y,2),=!(z,3))");
  // An empty receiver takes over the whole tree, and a is the one left empty.
  c.AndExpression(a);
  EXPECT_EQ(Shape(c.Root()), "AND(=!(x,1),=!(y,2),=!(z,3))");
  EXPECT_TRUE(a.IsEmptyCondition());
}

}  // namespace
}  // namespace zdb
