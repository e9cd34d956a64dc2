/*
 * Checks how conditions evaluate against a record: comparisons with NULL, three-valued logic, text
 * matching, wide and MEMO values, key searches and error codes. The fixture keeps one record in
 * records_, and the tests set its fields before evaluating. Eval parses the text into a new
 * expression bound to records_ and reports T, F or NULL. Tests that need a chosen row, a late
 * binding or a repeated evaluation hold a TZDBExpression themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "engine/sql/ZDBExpression.h"
#include "platform/rtl/Variant.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/engine/sql/ExprTestSupport.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;
using testing::Truth;
using testing::TTestRecords;

// One record: BK0005 INTEGER, Name STRING(20), Price FLOAT, Flag LOGICAL.
class ExprEval : public ::testing::Test {
 protected:
  ExprEval()
      : records_({{"BK0005", dtInteger},
                  {"Name", dtString, 20},
                  {"Price", dtFloat},
                  {"Flag", dtLogical},
                  {"Wide", dtWideString, 10},
                  {"Notes", dtMemo},
                  {"WideNotes", dtWideMemo}}) {
    // The tests rely on the fields of a new record being NULL: those that set nothing, or only
    // some fields, count on the rest having no value.
    record_ = records_.Add();
  }

  // The filter's value over the record: "T", "F" or "NULL".
  std::string Eval(std::string_view text, bool caseInsensitive = false) {
    TZDBExpression e;
    e.ParseCondition(&records_, text, caseInsensitive, false);
    return Truth(e);
  }

  // record_ points into records_ and is still used after FieldsReadTheRowsRecord adds a second
  // record, so adding must leave earlier records where they are.
  TTestRecords records_;
  uint8_t* record_;
};

TEST_F(ExprEval, ComparisonsWithNull) {
  // BK0005 and Name are NULL.
  struct Case {
    const char* text;
    const char* result;
  };
  // A plain comparison with one NULL side is F rather than NULL, so NOT BK0005 = 5 turns into T.
  // IN and BETWEEN do pass the NULL on. An empty literal counts as NULL, which makes Name = ''
  // true and Name <> '' false for a NULL Name.
  const Case nulls[] = {
      {"BK0005 = 5", "F"},     {"BK0005 <> 5", "F"},         {"BK0005 > 24", "F"},
      {"BK0005 = NULL", "T"},  {"Name = NULL", "T"},         {"Name < 'B'", "F"},
      {"Name > 'B'", "F"},     {"Name <> 'B'", "F"},         {"Name = ''", "T"},
      {"Name <> ''", "F"},     {"BK0005 IS NULL", "T"},      {"BK0005 + 1 = 1", "F"},
      {"NOT BK0005 = 5", "T"}, {"BK0005 IN (1, 2)", "NULL"}, {"BK0005 BETWEEN 1 AND 2", "NULL"},
      {"Name LIKE '%'", "T"},  {"Name LIKE 'a_'", "F"},      {"Name NOT LIKE 'a_'", "T"},
  };
  for (const Case& c : nulls) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Eval(c.text), c.result);
  }
  records_.SetInt(record_, "BK0005", 30);
  records_.SetText(record_, "Name", "Smith");
  const Case values[] = {
      {"BK0005 > 24", "T"},
      {"24 < BK0005", "T"},
      {"BK0005 = 30.0", "T"},
      {"BK0005 = '30'", "T"},
      {"BK0005 < '4'", "T"},  // a number against text compares as text
      {"Name = 'smith'", "F"},
      {"Name > 'Sm'", "T"},
      {"Name LIKE 'Sm%'", "T"},
      {"Name LIKE 'sm%'", "F"},
      {"Name LIKE 'S_ith'", "T"},
      {"Name LIKE 'x%' OR BK0005 = 30", "T"},
      {"BK0005 IN (1, NULL)", "F"},
      {"BK0005 IN (1, 30)", "T"},
      {"BK0005 NOT IN (1, 30)", "F"},
      {"Name IN ('SMITH')", "T"},  // lists ignore case
      {"Name BETWEEN 'a' AND 'z'", "T"},
      {"BK0005 BETWEEN 1 AND NULL", "NULL"},
      {"BK0005 NOT BETWEEN 31 AND 40", "T"},
      {"Name LIKE NULL", "NULL"},
      {"UPPER(Name) <> ''", "T"},  // '' is NULL, which sorts below text
      {"TRIM(Name) > ''", "T"},
      {"Name LIKE 'S\\%' ESCAPE '\\'", "F"},
  };
  for (const Case& c : values) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Eval(c.text), c.result);
  }
  records_.SetText(record_, "Name", "50%_off");
  // The escaped !% and !_ match the literal % and _, and the final % takes "off". Without that
  // final % in the next pattern, "off" is left over and the match fails.
  EXPECT_EQ(Eval("Name LIKE '50!%!_%' ESCAPE '!'"), "T");
  EXPECT_EQ(Eval("Name LIKE '50!%!_' ESCAPE '!'"), "F");
  EXPECT_EQ(Eval("Name LIKE '5_%'"), "T");
  records_.SetText(record_, "Name", "Smith");
  // The same comparisons gave F above; only the case-insensitive flag differs here.
  EXPECT_EQ(Eval("Name = 'smith'", true), "T");
  EXPECT_EQ(Eval("Name LIKE 'sm%'", true), "T");
  EXPECT_EQ(Eval("Name LIKE 'sm_th'", true), "T");
}

TEST_F(ExprEval, ThreeValuedLogic) {
  // x NULL, y True, z False: every operator over every pair.
  records_.SetNull(record_, "Flag");
  struct Case {
    const char* text;
    const char* result;
  };
  // FALSE settles an AND and TRUE settles an OR even when the other side is NULL; in the remaining
  // pairs with a NULL the result stays NULL.
  const Case cases[] = {
      {"Flag AND FALSE", "F"},
      {"Flag AND TRUE", "NULL"},
      {"Flag OR TRUE", "T"},
      {"Flag OR FALSE", "NULL"},
      {"NOT Flag", "NULL"},
      {"TRUE AND TRUE", "T"},
      {"FALSE OR FALSE", "F"},
      {"NOT FALSE", "T"},
      {"Flag IS UNKNOWN", "T"},
      {"Flag IS NOT UNKNOWN", "F"},
      {"(Flag AND FALSE) OR TRUE", "T"},
      {"FALSE AND Flag", "F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Eval(c.text), c.result);
  }
  // A NULL condition counts as False for a filter.
  TZDBExpression e;
  // Eval reports NULL for this same condition, so the two checks below cover the step that turns
  // NULL into False.
  e.ParseCondition(&records_, "Flag AND TRUE", false, false);
  EXPECT_FALSE(e.GetBooleanValue());
  EXPECT_FALSE(e.GetValue(false)->GetAsBoolean());
  TZDBExpression empty;
  // An expression that was never parsed raises an error instead of counting as False.
  EXPECT_EQ(ErrorCodeOf([&] { empty.GetBooleanValue(); }), ecExprEmpty);
}

// The fields read the record of the row evaluated, else the cursor's current
// record; MEMO values come through the row's reader when it has one.
TEST_F(ExprEval, FieldsReadTheRowsRecord) {
  TZDBExpression e;
  e.ParseCondition(&records_, "BK0005 > 24", false, false);
  uint8_t* second = records_.Add();  // now the current record
  // 10 and 99 lie on either side of 24, so the result tells which record was read.
  records_.SetInt(record_, "BK0005", 10);
  records_.SetInt(second, "BK0005", 99);
  EXPECT_FALSE(e.GetBooleanValue({record_, nullptr}));
  EXPECT_TRUE(e.GetBooleanValue({second, nullptr}));
  EXPECT_TRUE(e.GetBooleanValue());
  // Makes record_ current again; with no row given, the same expression now reads 10 instead of
  // 99.
  records_.Select(0);
  EXPECT_FALSE(e.GetBooleanValue());
  // A changed value in the same buffer is seen at the next evaluation.
  records_.SetInt(second, "BK0005", 1);
  EXPECT_FALSE(e.GetBooleanValue({second, nullptr}));

  // Counts its calls and returns a text that differs from the one stored in the record, so a
  // result shows which path supplied the MEMO.
  struct Reader : TZDBBlobReader {
    void ReadBlob(const uint8_t*, int32_t, std::string& bytes) override {
      ++reads;
      bytes = "from the reader";
    }
    int reads = 0;
  } reader;
  records_.SetText(second, "Notes", "from the cursor");
  TZDBExpression memo;
  memo.ParseCondition(&records_, "Notes = 'from the reader'", false, false);
  EXPECT_TRUE(memo.GetBooleanValue({second, &reader}));
  EXPECT_EQ(reader.reads, 1);
  EXPECT_FALSE(memo.GetBooleanValue({second, nullptr}));
  // One read, from the evaluation without a reader; the one with a reader did not go to records_.
  EXPECT_EQ(records_.blobReads, 1);
}

TEST_F(ExprEval, BindingErrors) {
  TZDBExpression e;
  // With a field source at hand, an unknown field already fails while parsing; without one, as
  // below, the parse succeeds and the evaluation fails.
  EXPECT_EQ(ErrorCodeOf([&] { e.ParseCondition(&records_, "Missing = 1", false, false); }),
            ecExprFieldNotFound);
  // A field node without a binding cannot be read.
  e.ParseCondition(nullptr, "BK0005 = 1", false, false);
  EXPECT_EQ(ErrorCodeOf([&] { e.GetBooleanValue(); }), ecExprNoFieldSource);
  // Nor with a record: it knows no place in it.
  EXPECT_EQ(ErrorCodeOf([&] { e.GetBooleanValue({record_, nullptr}); }), ecExprNoFieldSource);
  EXPECT_EQ(ErrorCodeOf([&] { e.BindToCursor(nullptr, nullptr, nullptr); }), ecExprNoCursor);
  // Binding afterwards makes the tree parsed without a source usable, with no second parse.
  e.BindToCursor(&records_, nullptr, nullptr);
  records_.SetInt(record_, "BK0005", 1);
  EXPECT_TRUE(e.GetBooleanValue());
  EXPECT_EQ(e.GetDataType(), dtInteger);
}

TEST_F(ExprEval, WideConstantAgainstAnsiField) {
  TZDBSQLParams params;
  TZDBSQLParam* p = params.AddParam();
  p->Name = "wide";
  p->SetAsWideString(u"Smith");
  records_.SetText(record_, "Name", "Smith");
  TZDBLexer lexer("Name = :wide", &params);
  lexer.NextCommand();
  TZDBExpression e;
  // Set before parsing, so that the type of Name is known when the constant is handled.
  e.Cursor = &records_;
  e.ParseBooleanExpression(nullptr, &lexer);
  // Checked before the first evaluation: the wide parameter has already been converted to the
  // field's ANSI type by the parse, not once per record.
  EXPECT_EQ(e.Root()->Operand(1)->LastValue().DataType(), stString);
  EXPECT_TRUE(e.GetBooleanValue());
}

TEST_F(ExprEval, MemoAndWideValues) {
  TZDBVariant notes(stString);
  notes.SetAsString("a long note");
  records_.Set(record_, "Notes", notes);
  // The literal is split because a hex escape takes every hex digit that follows, and the "e"
  // would become part of \xDF.
  records_.SetText(record_, "Wide",
                   "Gr\xFC\xDF"
                   "e");  // 1252 text
  EXPECT_EQ(Eval("Notes LIKE '%long%'"), "T");
  // \xFC becomes \xDC in upper case, while the sharp s \xDF stays as it is.
  EXPECT_EQ(Eval("UPPER(Wide) = 'GR\xDC\xDF"
                 "E'"),
            "T");
  EXPECT_EQ(Eval("LOWER(Wide) = 'gr\xFC\xDF"
                 "e'"),
            "T");
  EXPECT_EQ(Eval("Wide = 'Gr\xFC\xDF"
                 "e'"),
            "T");
  EXPECT_EQ(Eval("Wide = 'Gr\xFC"
                 "sse'"),
            "T");  // the collation's sharp s is "ss"
  EXPECT_EQ(Eval("LENGTH(Notes) = 11"), "T");
  // A WIDEMEMO value is UTF-16 text.
  TZDBVariant wide(stWideString);
  // One Cyrillic letter and five more characters make a length of 6, so LENGTH counts characters
  // and not the 12 bytes. The letter has no place in code page 1252, so reading it back unchanged
  // below shows that the value stays wide.
  wide.SetAsWideString(u"\u0416 text");
  records_.Set(record_, "WideNotes", wide);
  EXPECT_EQ(Eval("LENGTH(WideNotes) = 6"), "T");
  EXPECT_EQ(Eval("WideNotes LIKE '%text'"), "T");
  TZDBExpression e;
  e.ParseCondition(&records_, "WideNotes", false, false);
  EXPECT_EQ(e.GetValue(true)->GetAsWideString(), u"\u0416 text");
  records_.SetNull(record_, "WideNotes");
  EXPECT_EQ(Eval("WideNotes IS NULL"), "T");
  EXPECT_GE(records_.blobReads, 2);
}

TEST_F(ExprEval, KeyAndFieldConditions) {
  records_.SetInt(record_, "BK0005", 7);
  records_.SetText(record_, "Name", "Smith");
  TZDBExpression e;
  // Field names are separated by semicolons, matched without regard to case and paired in order
  // with the array's values. The first flag ignores case, so SMITH finds Smith; the second, used
  // in the next call, accepts a leading part, so Sm does too.
  e.BuildKeyCondition(&records_, "bk0005;name", rtl::VarArrayOf({7, "SMITH"}), true, false);
  EXPECT_FALSE(e.StrictNulls);
  EXPECT_TRUE(e.GetBooleanValue());
  e.BuildKeyCondition(&records_, "Name", rtl::Variant("Sm"), false, true);
  EXPECT_TRUE(e.GetBooleanValue());
  e.BuildKeyCondition(&records_, "Price", rtl::Null(), false, false);
  EXPECT_TRUE(e.GetBooleanValue());  // NULL finds NULL
  EXPECT_EQ(ErrorCodeOf([&] {
              // Two fields but a single value: the counts must agree.
              e.BuildKeyCondition(&records_, "Name;BK0005", rtl::Variant("x"), false, false);
            }),
            ecExprKeyValueCount);
  TZDBVariant v(stInteger);
  v.SetAsInteger(5);
  // The value is compared on the right of the field: 7 > 5 holds, and 7 <= 5 below does not.
  e.BuildFieldCondition(&records_, "BK0005", v, ocGreater);
  EXPECT_TRUE(e.GetBooleanValue());
  e.BuildFieldCondition(&records_, "BK0005", v, ocLessOrEqual);
  EXPECT_FALSE(e.GetBooleanValue());
}

TEST_F(ExprEval, UnknownOperatorCodes) {
  // The nodes are built by hand to carry a code that stands for no operator. Construction accepts
  // it; the error comes with GetValue. The other two nodes have no operands, so the code must be
  // rejected before any operand is used.
  auto comparison = std::make_unique<TZDBExprNodeComparison>(
      99, std::make_unique<TZDBExprNodeConst>(), std::make_unique<TZDBExprNodeConst>(), false,
      false, false);
  EXPECT_EQ(ErrorCodeOf([&] { comparison->GetValue({}); }), ecExprComparisonOperator);
  TZDBExprNodeBoolean boolean(99);
  EXPECT_EQ(ErrorCodeOf([&] { boolean.GetValue({}); }), ecExprPredicateOperator);
  TZDBExprNodeArithmetic arithmetic(99);
  EXPECT_EQ(ErrorCodeOf([&] { arithmetic.GetValue({}); }), ecExprArithmeticOperator);
}

TEST_F(ExprEval, LikeNeedsText) {
  TZDBExpression e;
  e.ParseCondition(&records_, "Flag LIKE TRUE", false, false);
  // Gives Flag a value, so that LIKE meets a logical and not a NULL. The parse above accepts the
  // condition; the type is checked on evaluation.
  records_.SetInt(record_, "Flag", 1);
  EXPECT_EQ(ErrorCodeOf([&] { e.GetBooleanValue(); }), ecExprLikeNotString);
}

// Evaluating a filter again allocates nothing: every node reuses its value.
TEST_F(ExprEval, NoAllocationPerRecord) {
  records_.SetInt(record_, "BK0005", 30);
  records_.SetText(record_, "Name", "bob");
  TZDBExpression e;
  TZDBVariant price(stFloat);
  price.SetAsDouble(2.5);
  records_.Set(record_, "Price", price);
  // Every part is true for this record, so no AND can stop early and all nodes run: 30 * 2.5 = 75,
  // 2.5 + 30 - 1 = 31.5 and 30 / 2 = 15.
  e.ParseCondition(&records_,
                   "BK0005 > 24 AND Name LIKE 'b%' AND Flag IS NULL AND BK0005 * Price > 70 AND "
                   "Price + BK0005 - 1 < 32 AND BK0005 / 2 = 15 AND UPPER(Name) = 'BOB' AND "
                   "SUBSTRING(Name FROM 2) = 'ob'",
                   false, false);
  // This evaluation must come before the limit is set, because it lets the nodes allocate what
  // they then reuse.
  ASSERT_TRUE(e.GetBooleanValue());
  // With the limit at what is in use, any new block would raise 30004.
  const int64_t oldLimit = ZDBMemoryManager->Limit();
  ZDBMemoryManager->SetLimit(ZDBMemoryManager->Used());
  int32_t code = ErrorCodeOf([&] {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(e.GetBooleanValue());
  });
  // The limit belongs to the shared memory manager, so it is restored before the result is
  // checked; left in place, it would make later tests fail.
  ZDBMemoryManager->SetLimit(oldLimit);
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace zdb
