// Subqueries in expressions through the SQL processor over MEMORY tables:
// the shape errors of scalar and IN subqueries, NULL IN, ALL and ANY over
// empty and full results, and how often a correlated and a non-correlated
// subquery runs, how often IN searches a kept result, and how often nested
// subqueries are parsed; a correlated search of an index over outer values
// that change what it must test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLSubquery.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "tests/engine/sql/SQLTestSupport.h"

namespace zdb {
namespace {

class SQLSubqueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.DatabaseName = "MEMORY";
    session_.SetConnected(true);
    context_ = std::make_unique<TZDBSessionQueryContext>(session_);
    // T: four rows, B repeating in scan order; U: two values; N: a NULL.
    test::MakeSQLTable(session_, "T", {{"A", dtInteger}, {"B", dtInteger}},
                       {{1, 5}, {2, 5}, {3, 5}, {4, 7}});
    test::MakeSQLTable(session_, "U", {{"X", dtInteger}}, {{2}, {3}});
    test::MakeSQLTable(session_, "N", {{"X", dtInteger}}, {{9}, {test::SQLValue()}});
    test::MakeSQLTable(session_, "E", {{"X", dtInteger}}, {});
  }
  void TearDown() override {
    for (const char* name : {"T", "U", "N", "E", "V", "W", "O"}) {
      if (!session_.TableExists(name)) continue;
      TZDBLocalCursor drop;
      drop.SetSession(&session_);
      drop.SetTableName(name);
      drop.DeleteTable();
    }
    context_.reset();
  }

  // The first column of the last statement's rows, as one text, sorted.
  std::string Column(const std::string& sql) {
    TZDBSQLProcessor processor(*context_);
    processor.SetSQLText(sql);
    processor.Open();
    std::vector<std::string> values;
    for (const auto& row : test::RowsOf(*processor.ResultDataSet())) values.push_back(row[0]);
    std::sort(values.begin(), values.end());
    std::string text;
    for (const std::string& v : values) text += (text.empty() ? "" : " ") + v;
    return text;
  }
  // The native code the script raises (0: none), its message in message_.
  int32_t CodeOf(const std::string& sql) {
    try {
      Column(sql);
    } catch (const EZDBException& e) {
      message_ = e.what();
      return e.NativeError();
    }
    return 0;
  }

  TZDBLocalSession session_;
  std::unique_ptr<TZDBSessionQueryContext> context_;
  std::string message_;
};

TEST_F(SQLSubqueryTest, ResultsOfEachKind) {
  struct Case {
    const char* sql;
    const char* rows;
  };
  const Case cases[] = {
      // A scalar subquery as a primary: no row gives NULL.
      {"SELECT A + (SELECT X FROM E) AS S FROM T", "NULL NULL NULL NULL"},
      {"SELECT A FROM T WHERE A = (SELECT MAX(X) FROM U)", "3"},
      // NULL IN finds a NULL row.
      {"SELECT A FROM T WHERE NULL IN (SELECT X FROM N)", "1 2 3 4"},
      {"SELECT A FROM T WHERE NULL IN (SELECT X FROM U)", ""},
      {"SELECT A FROM T WHERE A IN (SELECT X FROM U)", "2 3"},
      {"SELECT A FROM T WHERE A NOT IN (SELECT X FROM U)", "1 4"},
      // IN over a kept result of integers, searched by number, with a value
      // of another integer width, of a float, and a float result.
      {"SELECT A FROM T WHERE CAST(A AS LARGEINT) IN (SELECT X FROM U)", "2 3"},
      {"SELECT A FROM T WHERE CAST(A AS SMALLINT) IN (SELECT CAST(X AS LARGEINT) FROM U)", "2 3"},
      {"SELECT A FROM T WHERE A * 0.5 IN (SELECT X - 1 FROM U)", "2 4"},
      {"SELECT A FROM T WHERE A IN (SELECT X * 0.5 FROM U)", "1"},
      {"SELECT A FROM T WHERE B IN (SELECT X FROM N)", ""},
      // Integers close together ({-1, 63}: a bit each, looked for below,
      // inside and above them), and far apart ({2, 100002}).
      {"SELECT A FROM T WHERE A - 2 IN (SELECT X * 64 - 129 FROM U)", "1"},
      {"SELECT A FROM T WHERE A + 60 IN (SELECT X * 64 - 129 FROM U)", "3"},
      {"SELECT A FROM T WHERE A + 62 IN (SELECT X * 64 - 129 FROM U)", "1"},
      {"SELECT A FROM T WHERE A IN (SELECT X * 100000 - 199998 FROM U)", "2"},
      // ALL over no rows holds, ANY over no rows does not.
      {"SELECT A FROM T WHERE A > ALL (SELECT X FROM E)", "1 2 3 4"},
      {"SELECT A FROM T WHERE A > ANY (SELECT X FROM E)", ""},
      {"SELECT A FROM T WHERE A > ANY (SELECT X FROM U)", "3 4"},
      {"SELECT A FROM T WHERE A > ALL (SELECT X FROM U)", "4"},
      {"SELECT A FROM T WHERE A <= ALL (SELECT X FROM U)", "1 2"},
      {"SELECT A FROM T WHERE A = ALL (SELECT X FROM U WHERE X = 3)", "3"},
      {"SELECT A FROM T WHERE A <> ANY (SELECT X FROM U WHERE X = 3)", "1 2 4"},
      {"SELECT A FROM T WHERE EXISTS (SELECT * FROM E)", ""},
      // A subquery among parentheses of the condition, and in a value.
      {"SELECT A FROM T WHERE ((SELECT MAX(X) FROM U) = 3 OR A = 1)", "1 2 3 4"},
      {"SELECT A FROM T WHERE (((SELECT MIN(X) FROM U)) + 1 = A)", "3"},
      {"SELECT A FROM T WHERE (SELECT MAX(X) FROM U) - A = 1", "2"},
      {"SELECT A FROM T WHERE NOT EXISTS (SELECT * FROM E)", "1 2 3 4"},
      // Correlated, through an alias, and nested.
      {"SELECT A FROM T WHERE EXISTS (SELECT * FROM U WHERE U.X = T.A + 1)", "1 2"},
      {"SELECT A FROM T R WHERE B > (SELECT COUNT(*) FROM T S WHERE S.A < R.A)", "1 2 3 4"},
      {"SELECT A FROM T WHERE A IN (SELECT X FROM U WHERE X IN (SELECT A FROM T WHERE B = 5))",
       "2 3"},
      {"SELECT (SELECT COUNT(*) FROM U WHERE U.X < T.A) AS C FROM T", "0 0 1 2"},
      // A correlated result read again for each row answers for that row.
      {"SELECT A FROM T WHERE A IN (SELECT X FROM U WHERE X < T.B - 2)", "2"},
      {"SELECT A FROM T WHERE A > ALL (SELECT X FROM U WHERE X <= T.A)", "1 4"},
      {"SELECT A FROM T R WHERE B = (SELECT MAX(B) FROM T S WHERE S.A <= R.A + 1)", "1 2 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Column(c.sql), c.rows) << c.sql;
}

// A quantified comparison and NOT IN compare as the comparisons written
// out would: a NULL value, or a NULL row, compares to nothing.
TEST_F(SQLSubqueryTest, NullsInQuantifiedComparisonsAndNotIn) {
  test::MakeSQLTable(session_, "V", {{"X", dtInteger}}, {{10}, {test::SQLValue()}, {30}});
  test::MakeSQLTable(session_, "W", {{"X", dtInteger}}, {{10}});
  struct Case {
    const char* sql;
    const char* rows;
  };
  const Case cases[] = {
      // The direct comparison: a NULL row is in no answer.
      {"SELECT X FROM V WHERE X < 10", ""},
      {"SELECT X FROM V WHERE X < ANY (SELECT X FROM W)", ""},
      {"SELECT X FROM V WHERE X <= ALL (SELECT X FROM W)", "10"},
      {"SELECT X FROM V WHERE X >= ANY (SELECT X FROM W)", "10 30"},
      {"SELECT X FROM V WHERE X <> ALL (SELECT X FROM W)", "30"},
      {"SELECT X FROM V WHERE X NOT IN (SELECT X FROM W)", "30"},
      {"SELECT X FROM V WHERE X = ANY (SELECT X FROM W)", "10"},
      // Over no row ALL and NOT IN hold, also for NULL.
      {"SELECT X FROM V WHERE X NOT IN (SELECT X FROM E)", "10 30 NULL"},
      {"SELECT X FROM V WHERE X > ALL (SELECT X FROM E)", "10 30 NULL"},
      // A NULL row: ANY passes over it, ALL and NOT IN fail on it.
      {"SELECT X FROM W WHERE X > ANY (SELECT X FROM N)", "10"},
      {"SELECT X FROM W WHERE X < ANY (SELECT X FROM N)", ""},
      {"SELECT X FROM W WHERE X < ALL (SELECT X FROM N)", ""},
      {"SELECT X FROM W WHERE X NOT IN (SELECT X FROM N)", ""},
      {"SELECT X FROM W WHERE X <> ANY (SELECT X FROM N)", "10"},
      // IN keeps its rule: a NULL finds a NULL row.
      {"SELECT X FROM V WHERE X IN (SELECT X FROM N)", "NULL"},
      // Correlated: each row's own result.
      {"SELECT X FROM V WHERE X NOT IN (SELECT X FROM W WHERE W.X < V.X)", "10 30 NULL"},
      {"SELECT X FROM V WHERE X NOT IN (SELECT X FROM W WHERE W.X <= V.X)", "30 NULL"},
      {"SELECT X FROM V WHERE X > ALL (SELECT X FROM V AS P WHERE P.X < V.X)", "10 30 NULL"},
      {"SELECT X FROM V WHERE X > ALL (SELECT X FROM V AS P WHERE P.X <> 30)", "30"},
  };
  for (const Case& c : cases) EXPECT_EQ(Column(c.sql), c.rows) << c.sql;
}

TEST_F(SQLSubqueryTest, ShapeErrors) {
  struct Case {
    const char* sql;
    int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {"SELECT A FROM T WHERE A = (SELECT X FROM U)", ecSubqueryManyRows, "must have only one row"},
      {"SELECT A FROM T WHERE A = (SELECT X FROM E)", ecSubqueryNoRow, "contains 0 rows"},
      {"SELECT A FROM T WHERE A IN (SELECT X, X FROM U)", ecSubqueryFieldCount, "FieldCount=2"},
      {"SELECT A FROM T WHERE A = (SELECT * FROM T)", ecSubqueryFieldCount, "FieldCount=2"},
      {"SELECT A FROM T WHERE A IN (SELECT X FROM MISSING)", ecAOTableOpen, "MISSING"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOf(c.sql), c.code) << c.sql;
    EXPECT_NE(message_.find(c.text), std::string::npos) << c.sql << ": " << message_;
  }
}

TEST_F(SQLSubqueryTest, ACorrelatedSubqueryRunsPerRowAnotherOnce) {
  TZDBSubqueryStats& stats = SubqueryStats();
  int64_t before = stats.Runs;
  EXPECT_EQ(Column("SELECT A FROM T WHERE EXISTS (SELECT * FROM U WHERE U.X = T.A)"), "2 3");
  EXPECT_EQ(stats.Runs - before, 4);
  before = stats.Runs;
  EXPECT_EQ(Column("SELECT A FROM T WHERE EXISTS (SELECT * FROM U)"), "1 2 3 4");
  EXPECT_EQ(stats.Runs - before, 1);
  before = stats.Runs;
  EXPECT_EQ(Column("SELECT (SELECT MAX(X) FROM U WHERE X < T.A) AS M FROM T"), "2 3 NULL NULL");
  EXPECT_EQ(stats.Runs - before, 4);
}

TEST_F(SQLSubqueryTest, ACorrelatedSearchOfAnIndexFollowsEachOuterValue) {
  // The inner table's search keeps its plan from row to row and takes the
  // new key values; an outer NULL (whose key range holds W's NULL key but
  // answers nothing), a value no INTEGER key holds (2.5) and a NULL beside
  // a value in a two-column key each change what the next row's search
  // must test.
  test::MakeSQLTable(session_, "W", {{"K", dtInteger}, {"M", dtInteger}},
                     {{1, 10}, {3, 30}, {test::SQLValue(), 40}, {5, test::SQLValue()}},
                     {{.Name = "WK", .Column = "K"},
                      {.Name = "WM", .Column = "M"},
                      {.Name = "WKM", .Column = "K", .Column2 = "M"}});
  test::MakeSQLTable(session_, "O", {{"ID", dtInteger}, {"V", dtFloat}, {"M", dtInteger}},
                     {{1, 1, 10},
                      {2, test::SQLValue(), 40},
                      {3, "2.5", 0},
                      {4, 3, 31},
                      {5, 3, 30},
                      {6, 5, test::SQLValue()},
                      {7, 1, 11},
                      {8, test::SQLValue(), test::SQLValue()}});
  struct Case {
    const char* condition;
    const char* rows;
  };
  const Case cases[] = {
      {"EXISTS (SELECT * FROM W WHERE W.K = O.V)", "1 4 5 6 7"},
      {"EXISTS (SELECT * FROM W WHERE W.K = O.V AND W.M = O.M)", "1 5"},
      {"EXISTS (SELECT * FROM W WHERE W.M = O.M AND W.K = O.V)", "1 5"},
      {"EXISTS (SELECT * FROM W WHERE W.K >= O.V AND W.K <= O.V)", "1 4 5 6 7"},
      {"NOT EXISTS (SELECT * FROM W WHERE W.K < O.V)", "1 2 7 8"},
      {"EXISTS (SELECT * FROM W WHERE W.K IS NULL AND W.M = O.M)", "2"},
      {"EXISTS (SELECT * FROM W WHERE W.K BETWEEN O.V AND O.M)", "1 4 5 7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Column(std::string("SELECT ID FROM O WHERE ") + c.condition), c.rows) << c.condition;
}

TEST_F(SQLSubqueryTest, AKeptSearchTakesTheNextOuterValueAsItsKeyOnlyWhenTheKeyHoldsIt) {
  // From the third row of one plan on, the kept search writes the outer
  // values into its keys without finding its comparisons again; row 3 and
  // row 7 bring a NULL (whose key range holds W's NULL key but answers
  // nothing) and 2.5 (no INTEGER key) to such a search, which must then
  // test the records again or plan anew.
  test::MakeSQLTable(
      session_, "W", {{"K", dtInteger}, {"M", dtInteger}},
      {{1, 10}, {2, 20}, {3, 30}, {test::SQLValue(), 40}, {5, test::SQLValue()}},
      {{.Name = "WK", .Column = "K"}, {.Name = "WKM", .Column = "K", .Column2 = "M"}});
  test::MakeSQLTable(session_, "O",
                     {{"ID", dtInteger}, {"N", dtInteger}, {"V", dtFloat}, {"M", dtInteger}},
                     {{1, 1, 1, 10},
                      {2, 3, 3, 30},
                      {3, test::SQLValue(), "2.5", 40},
                      {4, 5, 5, test::SQLValue()},
                      {5, 2, 2, 20},
                      {6, 1, 1, 11},
                      {7, test::SQLValue(), "2.5", test::SQLValue()}});
  struct Case {
    const char* condition;
    const char* rows;
  };
  const Case cases[] = {
      {"EXISTS (SELECT * FROM W WHERE W.K = O.N)", "1 2 4 5 6"},
      {"EXISTS (SELECT * FROM W WHERE W.K = O.V)", "1 2 4 5 6"},
      {"EXISTS (SELECT * FROM W WHERE W.K = O.N AND W.M = O.M)", "1 2 5"},
      {"EXISTS (SELECT * FROM W WHERE W.M = O.M AND W.K = O.V)", "1 2 5"},
      {"NOT EXISTS (SELECT * FROM W WHERE W.K < O.N)", "1 3 6 7"},
      {"NOT EXISTS (SELECT * FROM W WHERE O.V > W.K)", "1 6"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Column(std::string("SELECT ID FROM O WHERE ") + c.condition), c.rows) << c.condition;
}

TEST_F(SQLSubqueryTest, ACorrelatedQueryReadsAColumnOfAJoinNothingElseShows) {
  // The column the subquery reads of the query around it is shown where
  // the subquery is placed, so that the join's rows carry it: neither the
  // select list nor another condition names it.
  struct Case {
    const char* query;
    const char* rows;
  };
  const Case cases[] = {
      {"SELECT A FROM T JOIN U ON T.A = U.X WHERE EXISTS (SELECT * FROM N WHERE N.X > T.B)", "2 3"},
      {"SELECT T.A FROM T LEFT JOIN U ON T.A = U.X WHERE EXISTS (SELECT * FROM N WHERE N.X = U.X + "
       "7)",
       "2"},
      // Placed above the outer joins, on the rows of the join of the two.
      {"SELECT DISTINCT X0.B FROM T X0 FULL OUTER JOIN T X1 ON 1 = 1 LEFT JOIN U ON 1 = 1 WHERE "
       "EXISTS (SELECT * FROM N WHERE N.X = X1.A + 5)",
       "5 7"},
  };
  for (const Case& c : cases) EXPECT_EQ(Column(c.query), c.rows) << c.query;
}

TEST_F(SQLSubqueryTest, InOverKeptIntegersFindsNegativeNarrowValuesInAnyOrder) {
  // The subquery's SMALLINT values are kept as numbers, the INTEGER rows
  // looked for among them: negative ones are numbers below zero, and a row
  // asks for a number below (or above) the last one asked and the kept
  // ones' least (greatest). Close values are kept as bits, far ones sorted.
  struct Case {
    std::vector<int32_t> kept;
    const char* rows;
  };
  const Case cases[] = {
      {{-3, -1, 2, 40}, "-1 -3 2 2 40"},
      {{-30000, -3, 2, 30000}, "-3 -30000 2 2 30000"},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<test::SQLValue>> kept;
    for (const int32_t v : c.kept) kept.push_back({v});
    test::MakeSQLTable(session_, "K", {{"S", dtSmallInt}}, kept);
    // In scan order: down through the kept values and past the least,
    // then up past the greatest and back to one asked before.
    test::MakeSQLTable(
        session_, "O", {{"A", dtInteger}},
        {{40}, {30000}, {2}, {-1}, {-2}, {-3}, {-4}, {-30000}, {-30001}, {41}, {30001}, {2}});
    EXPECT_EQ(Column("SELECT A FROM O WHERE A IN (SELECT S FROM K)"), c.rows) << c.rows;
    for (const char* name : {"K", "O"}) {
      TZDBLocalCursor drop;
      drop.SetSession(&session_);
      drop.SetTableName(name);
      drop.DeleteTable();
    }
  }
}

TEST_F(SQLSubqueryTest, InOverAKeptResultSearchesOncePerValueInARow) {
  // B reads 5, 5, 5, 7 in the scan: the repeated value is answered from
  // the last search.
  TZDBSubqueryStats& stats = SubqueryStats();
  const int64_t runs = stats.Runs;
  const int64_t searches = stats.Searches;
  EXPECT_EQ(Column("SELECT A FROM T WHERE B IN (SELECT X + 4 FROM U)"), "4");
  EXPECT_EQ(stats.Runs - runs, 1);
  EXPECT_EQ(stats.Searches - searches, 2);
}

TEST_F(SQLSubqueryTest, NestedQueriesAreParsedOnceEachUnlessTheyReadTheOneAroundThem) {
  // Each shape nested depth times around an innermost query; the answer
  // does not depend on the depth. A subquery parsed again for its type,
  // its size, its correlation and its run, each parse making the nested
  // ones again, grew by a factor at every level; one parsed again for its
  // run after the plan that found it not correlated cost the square of the
  // depth. A correlated one is placed by the names it reads of the query
  // around it, found once; it is planned for the operator it is bound to.
  struct Shape {
    const char* name;
    std::string (*nest)(int32_t depth);
    const char* rows;
    bool correlated = false;
  };
  const Shape shapes[] = {
      {"scalar in the select list",
       [](int32_t depth) {
         std::string q = "SELECT MAX(X) FROM U";
         for (int32_t i = 0; i < depth; ++i) q = "SELECT (" + q + ") AS V FROM U";
         return q;
       },
       "3 3"},
      {"scalar in an expression",
       [](int32_t depth) {
         std::string q = "SELECT X FROM U";
         for (int32_t i = 0; i < depth; ++i)
           q = "SELECT X FROM U WHERE X = (SELECT MAX(X) FROM (" + q + ") D" + std::to_string(i) +
               ")";
         return q;
       },
       "3"},
      {"IN",
       [](int32_t depth) {
         std::string q = "SELECT X FROM U";
         for (int32_t i = 0; i < depth; ++i) q = "SELECT A FROM T WHERE A IN (" + q + ")";
         return q;
       },
       "2 3"},
      {"correlated EXISTS, each level with the one around it",
       [](int32_t depth) {
         auto level = [](int32_t k) { return "L" + std::to_string(k); };
         std::string q = "SELECT * FROM U WHERE U.X = " + level(depth - 1) + ".A";
         for (int32_t k = depth - 1; k > 0; --k)
           q = "SELECT * FROM T " + level(k) + " WHERE " + level(k) + ".A = " + level(k - 1) +
               ".A AND EXISTS (" + q + ")";
         return "SELECT A FROM T L0 WHERE EXISTS (" + q + ")";
       },
       "2 3", true},
      {"scalar in the select list, each level reading the one around it",
       [](int32_t depth) {
         auto level = [](int32_t k) { return "L" + std::to_string(k); };
         std::string q = "SELECT " + level(depth - 1) + ".A FROM V " + level(depth);
         for (int32_t k = depth - 1; k > 0; --k)
           q = "SELECT (" + q + ") * " + level(k - 1) + ".A AS P FROM V " + level(k);
         return "SELECT (" + q + ") AS P FROM V L0";
       },
       "1", true},
  };
  test::MakeSQLTable(session_, "V", {{"A", dtInteger}}, {{1}});
  for (const Shape& shape : shapes) {
    int64_t parses[2] = {0, 0};
    for (int32_t round = 0; round < 2; ++round) {
      const int32_t depth = round == 0 ? 4 : 8;
      const int64_t before = SubqueryStats().Parses;
      EXPECT_EQ(Column(shape.nest(depth)), shape.rows) << shape.name << " at " << depth;
      parses[round] = SubqueryStats().Parses - before;
      if (!shape.correlated) {
        EXPECT_EQ(parses[round], depth) << shape.name << " at " << depth;
      }
    }
    // Correlated, twice the depth: at most twice the parses (each level a
    // few times; the square of the depth when each placement of a level
    // was answered by a plan that parsed it again).
    EXPECT_LE(parses[1], 2 * parses[0]) << shape.name << ": " << parses[0] << " then " << parses[1];
  }
}

}  // namespace
}  // namespace zdb
