// Expressions over relational operators and statements, with operators,
// subqueries and tables of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "engine/sql/ZDBExpression.h"
#include "platform/rtl/Cp1252.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/engine/sql/ExprTestSupport.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;
using testing::Shape;

// An operator whose result columns are integers of one current row.
class TFakeOperator : public TZDBExprOperator {
 public:
  struct Column {
    std::string Table, Name;
    int32_t Value;
  };
  explicit TFakeOperator(std::vector<Column> columns, bool grouping = false)
      : columns_(std::move(columns)), grouping_(grouping) {}

  // Counts all matching columns instead of stopping at the first, so a caller can tell a missing
  // name (0) from an ambiguous one (2 or more). An empty table name accepts a column of whichever
  // table: over a.x and b.y, "X" alone gives 1 and "b.x" gives 0.
  int32_t AddResultField(std::string_view fieldName, std::string_view tableName,
                         const TZDBResultFieldSearch&, TZDBExprLink* first) override {
    int32_t found = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const Column& c = columns_[i];
      if (rtl::AnsiUpperCase(c.Name) != rtl::AnsiUpperCase(fieldName)) continue;
      if (!tableName.empty() && rtl::AnsiUpperCase(c.Table) != rtl::AnsiUpperCase(tableName))
        continue;
      if (found++ == 0 && first) {
        first->LinkNo = static_cast<int32_t>(i);
        first->Name = c.Name;
        first->SQLType = dtInteger;
        first->Size = 4;
      }
    }
    return found;
  }
  // linkNo indexes columns_ directly, so it must be one that AddResultField handed out. The value
  // is read at the time of the call, so an expression bound earlier sees a later change to the
  // column.
  void GetFieldValue(TZDBVariant& value, int32_t linkNo, bool) override {
    value.Clear(stInteger);
    value.SetAsInteger(columns_[static_cast<size_t>(linkNo)].Value);
  }
  bool IsGroupingOperator() const override { return grouping_; }
  bool IsOuterJoin() const override { return outer; }
  TZDBExprOperator* LeftInput() const override { return left; }
  TZDBExprOperator* RightInput() const override { return right; }
  // Takes ownership but keeps only the shape text: the condition is destroyed on return, and one
  // entry stands for one call.
  void AddCondition(std::unique_ptr<TZDBExpression> condition) override {
    conditions.push_back(Shape(condition->Root()));
  }

  std::vector<Column> columns_;
  bool grouping_;
  bool outer = false;
  TZDBExprOperator* left = nullptr;
  TZDBExprOperator* right = nullptr;
  std::vector<std::string> conditions;
};

std::unique_ptr<TZDBExpression> Condition(std::string_view text) {
  auto e = std::make_unique<TZDBExpression>();
  e->ParseCondition(nullptr, text, false, false);
  return e;
}

TEST(ExprOperators, BindAndEvaluateOverLinks) {
  TFakeOperator op({{"a", "x", 5}, {"b", "y", 3}});
  TZDBExpression e;
  // With x = 5 and y = 3 this tests 6 > 3 AND 5 = 5. The qualified and the unqualified spelling of
  // x bind to the same column. Setting y to 7 below makes it 6 > 7, with no new binding.
  e.ParseCondition(nullptr, "a.x + 1 > y AND x = 5", false, false);
  e.BindToOperators(&op, nullptr, nullptr);
  EXPECT_TRUE(e.GetBooleanValue());
  op.columns_[1].Value = 7;
  EXPECT_FALSE(e.GetBooleanValue());

  TZDBExpression missing;
  missing.ParseCondition(nullptr, "z = 1", false, false);
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { missing.BindToOperators(&op, nullptr, nullptr); }, &message),
            ecExprQualifiedFieldNotFound);
  EXPECT_EQ(message.substr(0, message.find(" - Native")), "Field '.z' not found");
  // The second operator is asked when the first has no such column.
  TFakeOperator other({{"c", "z", 1}});
  // The expression that just failed to bind is bound again here, so a failed attempt must leave it
  // usable.
  missing.BindToOperators(&op, &other, nullptr);
  EXPECT_TRUE(missing.GetBooleanValue());
}

TEST(ExprOperators, DistributeConditionsSettleDeepest) {
  TFakeOperator a({{"a", "x", 1}}), b({{"b", "y", 2}});
  // The join exposes the columns of both inputs and could evaluate all four parts itself, so a
  // part found at an input shows that it really moved down.
  TFakeOperator join({{"a", "x", 1}, {"b", "y", 2}});
  join.left = &a;
  join.right = &b;
  auto where = Condition("a.x = 1 AND b.y = 2 AND a.x = b.y AND a.x < b.y");
  where->DistributeConditions(&join, {});
  EXPECT_EQ(a.conditions, std::vector<std::string>{"=!(a.x,1)"});
  EXPECT_EQ(b.conditions, std::vector<std::string>{"=!(b.y,2)"});
  EXPECT_EQ(join.conditions, std::vector<std::string>{"AND(=!(a.x,b.y),<!(a.x,b.y))"});
  // Parts are moved, not copied: nothing may remain to be tested a second time.
  EXPECT_TRUE(where->IsEmptyCondition());

  // An outer join keeps every condition; one no operator can evaluate stays.
  TFakeOperator c({{"a", "x", 1}}), d({{"b", "y", 2}});
  TFakeOperator outer({{"a", "x", 1}, {"b", "y", 2}});
  outer.outer = true;
  outer.left = &c;
  outer.right = &d;
  // Input c has a.x and could test the first part, but filtering an input before an outer join can
  // change the join's result, so the part stops at the join. No operator here knows q.z.
  auto on = Condition("a.x = 1 AND q.z = 2");
  on->DistributeConditions(&outer, {});
  EXPECT_TRUE(c.conditions.empty());
  EXPECT_EQ(outer.conditions, std::vector<std::string>{"=!(a.x,1)"});
  EXPECT_EQ(Shape(on->Root()), "AND(=!(q.z,2))");
}

TEST(ExprOperators, ExtractJoinPairs) {
  TFakeOperator a({{"a", "x", 1}, {"a", "k", 1}}), b({{"b", "y", 2}, {"b", "k", 2}});
  // Only equalities between a column of each operator become pairs; the comparison with a constant
  // stays in the condition. Entries with the same index in left and right form one pair.
  auto where = Condition("a.x = b.y AND a.x = 1 AND b.k = a.k");
  std::vector<TZDBFieldRef> left, right;
  EXPECT_EQ(where->ExtractJoinPairs(&a, &b, left, right), 2);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].TableName + "." + left[0].FieldName, "a.x");
  EXPECT_EQ(right[0].TableName + "." + right[0].FieldName, "b.y");
  // Written with the second operator's column first: kept in that order.
  EXPECT_EQ(left[1].TableName, "b");
  EXPECT_EQ(Shape(where->Root()), "AND(=!(a.x,1))");

  auto single = Condition("a.x = b.y");
  EXPECT_EQ(single->ExtractJoinPairs(&a, &b, left, right), 1);
  // When the whole condition is a single pair, no AND node is left over and the root becomes null.
  EXPECT_EQ(single->Root(), nullptr);

  // Both operators have a column k, so the bare name cannot be assigned to one of them. The code
  // tells which side of the equality was ambiguous.
  auto ambiguous = Condition("k = b.y");
  EXPECT_EQ(ErrorCodeOf([&] { ambiguous->ExtractJoinPairs(&a, &b, left, right); }),
            ecExprAmbiguousFieldLeft);
  auto ambiguous2 = Condition("a.x = k");
  EXPECT_EQ(ErrorCodeOf([&] { ambiguous2->ExtractJoinPairs(&a, &b, left, right); }),
            ecExprAmbiguousFieldRight);
}

TEST(ExprOperators, PseudonymsGroupingAndAggregates) {
  auto pseudo = Condition("total > 5 AND t.total < 9 AND u.total = 1");
  // TOTAL matches total without regard to case. Both the bare name and t.total become t.amount,
  // while u.total names another table and is left alone.
  const TZDBPseudonymItem items[] = {{"TOTAL", "t", "amount", false}, {"other", "", "x", true}};
  pseudo->ResolvePseudonyms(items, 1, {});
  EXPECT_EQ(Shape(pseudo->Root()), "AND(>!(t.amount,5),<!(t.amount,9),=!(u.total,1))");

  TZDBExpression value;
  ASSERT_TRUE(value.ParseValueText("x + SUM(y)"));
  EXPECT_TRUE(value.HasAggregate());
  // Only x has to be in the list, since y is inside SUM. The list is split at semicolons and
  // compared without case.
  EXPECT_TRUE(value.IsGroupedBy("a; X"));
  EXPECT_FALSE(value.IsGroupedBy("z"));

  // Aggregates are evaluated only where rows are grouped.
  TFakeOperator plain({{"", "y", 1}}), grouping({{"", "y", 1}}, true);
  auto having = Condition("SUM(y) > 1");
  having->DistributeConditions(&plain, {.Descend = false});
  // The refused condition stays in having, so the same expression can be offered to the grouping
  // operator next. Both operators have y; only the grouping flag differs.
  EXPECT_TRUE(plain.conditions.empty());
  having->DistributeConditions(&grouping, {.Descend = false});
  EXPECT_EQ(grouping.conditions, std::vector<std::string>{">!(SUM(y),1)"});
}

// A subquery of the test's making: a list of integers.
class TFakeSubquery : public TZDBExprNodeSubquery {
 public:
  explicit TFakeSubquery(std::vector<int32_t> values) : values_(std::move(values)) {}
  // The result points to a member that the next call overwrites. The first value serves as the
  // scalar result, and an empty list leaves the value as Clear set it.
  TZDBVariant* GetValue(const TZDBRecordRow&) override {
    value_.Clear(stInteger);
    if (!values_.empty()) value_.SetAsInteger(values_[0]);
    return &value_;
  }
  bool HasRows(const TZDBRecordRow&) override { return !values_.empty(); }
  bool Contains(const TZDBVariant& v, const TZDBRecordRow&) override {
    for (int32_t x : values_)
      if (!v.IsNull() && v.GetAsInteger() == x) return true;
    return false;
  }
  // Quantifier 1 means ALL and other numbers mean ANY. An operator without a case of its own is
  // compared as less-than.
  bool QuantifiedMatch(uint8_t op, uint8_t quantifier, const TZDBVariant& v,
                       const TZDBRecordRow&) override {
    const int32_t left = v.GetAsInteger();
    // These starting values settle the empty list: ALL holds and ANY fails. Over 1, 2, 3 the test
    // 2 > x gives true, false, false, so ANY holds and ALL does not.
    bool any = false, all = true;
    for (int32_t x : values_) {
      const bool ok = op == ocGreater    ? left > x
                      : op == ocEqual    ? left == x
                      : op == ocNotEqual ? left != x
                                         : left < x;
      any = any || ok;
      all = all && ok;
    }
    return quantifier == 1 ? all : any;
  }

 private:
  std::vector<int32_t> values_;
};

class TFakeTable : public TZDBExprAutoIncTable {
 public:
  TZDBSQLDataType FindFieldType(std::string_view name) const override {
    return rtl::AnsiUpperCase(name) == "ID" ? dtAutoInc : dtNone;
  }
  // Counts up on each read, 42 then 43, so a test can see that an evaluation went back to the
  // table.
  int64_t GetLastAutoInc(std::string_view) override { return 41 + ++reads; }
  int reads = 0;
};

// A statement whose subqueries read up to their closing parenthesis.
class TFakeStatement : public TZDBExprStatementContext {
 public:
  std::string DatabaseName() const override { return "DB"; }
  std::string SessionName() const override { return "S"; }
  // Leaves the closing parenthesis as the current token for the caller. The text before it is
  // skipped, not parsed; the rows come from values, copied at this moment.
  std::unique_ptr<TZDBExprNode> CreateSubquery(TZDBLexer& lexer, TZDBSubqueryShape shape) override {
    shapes.push_back(shape);
    TToken t;
    int depth = 0;
    // In (SELECT a FROM t WHERE (b = 1)) the inner pair raises depth to 1 and back to 0, and only
    // the next closing parenthesis ends the loop. Running out of tokens ends it too.
    while (lexer.GetCurrentToken(t) && !(t.TokenType == tktRightParenthesis && depth == 0)) {
      depth += t.TokenType == tktLeftParenthesis;
      depth -= t.TokenType == tktRightParenthesis;
      lexer.GetNextToken(t);
    }
    return std::make_unique<TFakeSubquery>(values);
  }
  std::unique_ptr<TZDBExprAutoIncTable> OpenAutoIncTable(std::string_view table,
                                                         bool inMemory) override {
    opened = std::string(table) + (inMemory ? " in memory" : "");
    return std::make_unique<TFakeTable>();
  }
  std::vector<int32_t> values{1, 2, 3};
  std::vector<TZDBSubqueryShape> shapes;
  std::string opened;
};

TEST(ExprOperators, SubqueriesThroughTheStatement) {
  TFakeStatement statement;
  auto truth = [&](std::string_view text) {
    TZDBExpression e;
    TZDBLexer lexer(text, nullptr);
    lexer.NextCommand();
    e.ParseBooleanExpression(&statement, &lexer);
    return e.GetBooleanValue();
  };
  // Each subquery is asked for in the shape its place requires.
  using enum TZDBSubqueryShape;
  struct Case {
    const char* text;
    bool result;
    TZDBSubqueryShape shape;
  };
  // The subqueries all hold 1, 2, 3. Alone on one side of = a subquery is asked for as Value, but
  // as an operand of + as Column; both yield the first value, 1.
  const Case cases[] = {
      {"2 IN (SELECT a FROM t)", true, Column},
      {"5 IN (SELECT a FROM t WHERE (b = 1))", false, Column},
      {"5 NOT IN (SELECT a FROM t)", true, Column},
      {"EXISTS (SELECT * FROM t)", true, Table},
      {"EXISTS ((SELECT * FROM t))", true, Table},
      {"4 > ALL (SELECT a FROM t)", true, Column},
      {"2 > ALL (SELECT a FROM t)", false, Column},
      {"2 > ANY (SELECT a FROM t)", true, Column},
      {"1 = (SELECT a FROM t)", true, Value},
      {"0 + (SELECT a FROM t) = 1", true, Column},
  };
  for (const Case& c : cases) {
    // Emptied per case, so the comparison also proves that a text creates exactly one subquery.
    statement.shapes.clear();
    EXPECT_EQ(truth(c.text), c.result) << c.text;
    EXPECT_EQ(statement.shapes, std::vector<TZDBSubqueryShape>{c.shape}) << c.text;
  }
  statement.values.clear();
  EXPECT_FALSE(truth("EXISTS (SELECT * FROM t)"));
}

TEST(ExprOperators, LastAutoIncThroughTheStatement) {
  TFakeStatement statement;
  TZDBExpression e;
  // Must be set before parsing, because the parser opens the table: opened is already filled in
  // before the first evaluation.
  e.InMemory = true;
  TZDBLexer lexer("LASTAUTOINC(Items, id) + 0", nullptr);
  lexer.NextCommand();
  e.ParseValueExpression(&statement, &lexer);
  EXPECT_EQ(statement.opened, "Items in memory");
  EXPECT_EQ(e.DatabaseName, "DB");
  EXPECT_EQ(e.GetValue(true)->GetAsLargeInt(), 42);
  EXPECT_EQ(e.GetValue(true)->GetAsLargeInt(), 43);

  TZDBExpression bad;
  TZDBLexer other("LASTAUTOINC(Items MEMORY, name)", nullptr);
  other.NextCommand();
  EXPECT_EQ(ErrorCodeOf([&] { bad.ParseValueExpression(&statement, &other); }),
            ecExprSystemFieldNotFound);
  EXPECT_EQ(statement.opened, "Items in memory");
}

}  // namespace
}  // namespace zdb
