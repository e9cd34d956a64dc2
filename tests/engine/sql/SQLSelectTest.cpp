// SELECT through the SQL processor over MEMORY tables: filters and order,
// TOP and DISTINCT, every join kind with NULL keys, grouping, set
// operations, naming and the statement errors, live and read-only results.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBLexer.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLSelect.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBTableData.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/engine/sql/SQLTestSupport.h"
#include "tests/platform/os/TempFolder.h"

namespace zdb {
namespace {

using Value = test::SQLValue;
using Rows = test::SQLRows;
using Column = test::SQLColumn;

class SQLSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.DatabaseName = "MEMORY";
    session_.SetConnected(true);
    context_ = std::make_unique<TZDBSessionQueryContext>(session_);
    // Items with a location (NULL for some), locations with a name.
    MakeTable("ITEMS", {{"ID", dtInteger}, {"NAME", dtString, 20}, {"LOC", dtInteger}},
              {{1, "lamp", 10},
               {2, "desk", 20},
               {3, "chair", 10},
               {4, "rug", {}},
               {5, "lamp", 30},
               {6, "vase", 99}});
    MakeTable("LOCS", {{"LOC", dtInteger}, {"TITLE", dtString, 20}},
              {{10, "hall"}, {20, "study"}, {30, "attic"}, {40, "cellar"}, {{}, "nowhere"}});
    MakeTable("EMPTY", {{"ID", dtInteger}, {"NAME", dtString, 20}}, {});
  }
  void TearDown() override {
    for (const char* name : {"ITEMS", "LOCS", "EMPTY", "COPY", "A", "B", "B2"}) {
      if (!session_.TableExists(name)) continue;
      TZDBLocalCursor drop;
      drop.SetSession(&session_);
      drop.SetTableName(name);
      drop.DeleteTable();
    }
    context_.reset();
  }

  void MakeTable(const char* name, std::vector<Column> columns,
                 std::vector<std::vector<Value>> rows) {
    test::MakeSQLTable(session_, name, columns, rows);
  }

  // The result of the script's last statement: a header row of visible
  // column names, then one row per record ("NULL" for NULL).
  Rows Run(const std::string& sql, bool live = false) {
    TZDBSQLProcessor processor(*context_);
    processor.RequestLive = live;
    processor.SetSQLText(sql);
    processor.Open();
    Rows rows;
    TZDBSQLTable* table = processor.ResultDataSet();
    if (!table) return rows;
    readOnly_ = processor.ReadOnlyResult;
    const TZDBFieldDefs& fields = table->VisibleFieldDefs();
    std::vector<std::string> header;
    for (int32_t i = 0; i < fields.GetCount(); ++i) header.push_back(fields.GetFieldDef(i)->Name);
    rows.push_back(header);
    for (auto& row : test::RowsOf(*table)) rows.push_back(std::move(row));
    return rows;
  }
  // The rows without the header, sorted (a multiset).
  Rows Sorted(const std::string& sql) {
    Rows rows = Run(sql);
    if (!rows.empty()) rows.erase(rows.begin());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  int32_t ErrorOf(const std::string& sql) {
    return testing::ErrorCodeOf([&] { Run(sql); });
  }

  TZDBLocalSession session_;
  std::unique_ptr<TZDBSessionQueryContext> context_;
  bool readOnly_ = false;
};

TEST_F(SQLSelectTest, FiltersAndOrders) {
  EXPECT_EQ(Run("SELECT ID, NAME FROM ITEMS WHERE LOC = 10 ORDER BY ID DESC"),
            (Rows{{"ID", "NAME"}, {"3", "chair"}, {"1", "lamp"}}));
  // By alias, by column number, then by a column not selected.
  EXPECT_EQ(Run("SELECT NAME AS N, ID FROM ITEMS WHERE ID < 4 ORDER BY N"),
            (Rows{{"N", "ID"}, {"chair", "3"}, {"desk", "2"}, {"lamp", "1"}}));
  EXPECT_EQ(Run("SELECT NAME, ID FROM ITEMS WHERE ID > 3 ORDER BY 2 DESC"),
            (Rows{{"NAME", "ID"}, {"vase", "6"}, {"lamp", "5"}, {"rug", "4"}}));
  EXPECT_EQ(Run("SELECT NAME FROM ITEMS WHERE ID IN (2, 4) ORDER BY ID DESC"),
            (Rows{{"NAME"}, {"rug"}, {"desk"}}));
  EXPECT_EQ(Run("SELECT ID * 2 AS D FROM ITEMS WHERE NAME = 'lamp' ORDER BY D"),
            (Rows{{"D"}, {"2"}, {"10"}}));
  // A derived table, its columns named by its alias.
  EXPECT_EQ(Run("SELECT X.N FROM (SELECT NAME AS N, ID FROM ITEMS WHERE ID < 4) X WHERE X.ID > 1 "
                "ORDER BY X.N"),
            (Rows{{"N"}, {"chair"}, {"desk"}}));
}

// A copied result takes each column from its field at every row, the NULLs
// of one row not left in the next: columns in another order than stored,
// one read twice, through a derived table and TOP.
TEST_F(SQLSelectTest, ACopyTakesEachColumnFromItsFieldAtEveryRow) {
  EXPECT_EQ(
      Run("SELECT LOC, NAME, ID FROM ITEMS WHERE ID BETWEEN 3 AND 5"),
      (Rows{
          {"LOC", "NAME", "ID"}, {"10", "chair", "3"}, {"NULL", "rug", "4"}, {"30", "lamp", "5"}}));
  EXPECT_EQ(
      Run("SELECT LOC, ID, LOC FROM ITEMS WHERE ID > 3"),
      (Rows{{"LOC", "ID", "LOC_1"}, {"NULL", "4", "NULL"}, {"30", "5", "30"}, {"99", "6", "99"}}));
  EXPECT_EQ(Run("SELECT D.L, D.N FROM (SELECT NAME AS N, LOC AS L FROM ITEMS WHERE ID > 2) D"),
            (Rows{{"L", "N"}, {"10", "chair"}, {"NULL", "rug"}, {"30", "lamp"}, {"99", "vase"}}));
  EXPECT_EQ(Run("SELECT TOP 3, 2 LOC, NAME FROM ITEMS"),
            (Rows{{"LOC", "NAME"}, {"20", "desk"}, {"10", "chair"}, {"NULL", "rug"}}));
}

// A copied result holds every row its query gave, in order, at any count
// (results are written in batches: none lost at the end, none twice at a
// batch's edge), with its NULLs and MEMO values, a TOP window across an
// edge, an ordered and a DISTINCT copy; and it keeps the rows it had when
// its table changes afterwards.
TEST_F(SQLSelectTest, ACopyHoldsEveryRowItsQueryGaveAtAnyCount) {
  for (int32_t count : {0, 1, 63, 64, 65, 128, 200}) {
    std::vector<std::vector<Value>> rows;
    for (int32_t i = 1; i <= count; ++i)
      rows.push_back({i, i % 5 == 0 ? Value{} : Value{"n" + std::to_string(i)}});
    MakeTable("COPY", {{"ID", dtInteger}, {"NAME", dtString, 20}, {"NOTE", dtMemo}}, rows);
    Run("UPDATE COPY SET NOTE = NAME || ' noted'");
    auto expected = [&](int32_t first, int32_t last) {
      Rows want{{"ID", "NAME", "NOTE"}};
      for (int32_t i = first; i <= std::min(last, count); ++i) {
        const bool null = i % 5 == 0;
        const std::string name = "n" + std::to_string(i);
        // This engine's || takes a NULL as an empty text.
        want.push_back({std::to_string(i), null ? "NULL" : name, (null ? "" : name) + " noted"});
      }
      return want;
    };
    EXPECT_EQ(Run("SELECT ID, NAME, NOTE FROM COPY"), expected(1, count)) << count;
    EXPECT_EQ(Run("SELECT TOP 70, 60 ID, NAME, NOTE FROM COPY"), expected(60, 129)) << count;
    EXPECT_EQ(Run("SELECT ID, NAME, NOTE FROM COPY ORDER BY ID"), expected(1, count)) << count;
    // A limit with an order writes through the order's index.
    Rows last = expected(std::max(count - 69, 1), count);
    std::reverse(last.begin() + 1, last.end());
    EXPECT_EQ(Run("SELECT TOP 70 ID, NAME, NOTE FROM COPY ORDER BY ID DESC"), last) << count;
    // A MEMO column cannot be part of the unique index DISTINCT makes.
    Rows distinct = expected(1, count);
    for (auto& row : distinct) row.pop_back();
    EXPECT_EQ(Run("SELECT DISTINCT ID, NAME FROM COPY"), distinct) << count;
    // Columns of fixed bytes alone: the record is written again in place.
    EXPECT_EQ(Run("SELECT ID, NAME FROM COPY"), distinct) << count;

    TZDBSQLProcessor processor(*context_);
    processor.SetSQLText("SELECT ID FROM COPY");
    processor.Open();
    Run("DELETE FROM COPY WHERE ID > 1; INSERT INTO COPY (ID) VALUES (1000)");
    TZDBSQLTable* copy = processor.ResultDataSet();
    ASSERT_NE(copy, nullptr);
    const Rows kept = test::RowsOf(*copy);
    ASSERT_EQ(kept.size(), static_cast<size_t>(count)) << count;
    for (int32_t i = 0; i < count; ++i)
      EXPECT_EQ(kept[i], (std::vector<std::string>{std::to_string(i + 1)})) << count;

    TZDBLocalCursor drop;
    drop.SetSession(&session_);
    drop.SetTableName("COPY");
    drop.DeleteTable();
  }
}

// The inner joins of a FROM list join each next table on an equality with
// the tables before it where one exists, whatever order the list names
// them in: the same rows as the list in an order that needs no change, and
// a cross join only where no table shares an equality (an outer join is one
// table of the list).
TEST_F(SQLSelectTest, AFromListJoinsEachTableOnAnEqualityWhereOneExists) {
  MakeTable("A", {{"X", dtInteger}}, {{1}, {2}, {3}});
  MakeTable("B", {{"X", dtInteger}, {"Y", dtInteger}}, {{1, 10}, {2, 20}, {2, 21}, {4, 40}});
  MakeTable("B2", {{"Y", dtInteger}, {"Z", dtInteger}},
            {{10, 100}, {20, 200}, {21, 200}, {21, 201}, {99, 900}});
  struct Case {
    const char* Shape;
    const char* Sql;      // a list the joins reorder
    const char* InOrder;  // the same list needing no change
    int32_t CrossJoins;   // left in the tree
  };
  const Case cases[] = {
      {"chain", "SELECT A.X, B2.Z FROM A, B2, B WHERE A.X = B.X AND B.Y = B2.Y",
       "SELECT A.X, B2.Z FROM A, B, B2 WHERE A.X = B.X AND B.Y = B2.Y", 0},
      {"star", "SELECT B.Y, A.X, B2.Z FROM A, B2, B WHERE B.X = A.X AND B.Y = B2.Y AND B.X < 3",
       "SELECT B.Y, A.X, B2.Z FROM B, A, B2 WHERE B.X = A.X AND B.Y = B2.Y AND B.X < 3", 0},
      {"self join",
       "SELECT I.ID, J.ID FROM ITEMS I, LOCS L, ITEMS J WHERE I.LOC = J.LOC AND J.LOC = L.LOC",
       "SELECT I.ID, J.ID FROM ITEMS I, ITEMS J, LOCS L WHERE I.LOC = J.LOC AND J.LOC = L.LOC", 0},
      {"outer join in the list",
       "SELECT I.ID, L.TITLE, B.Y FROM ITEMS I LEFT JOIN LOCS L ON I.LOC = L.LOC, A, B "
       "WHERE B.X = I.ID AND A.X = B.X",
       "SELECT I.ID, L.TITLE, B.Y FROM ITEMS I LEFT JOIN LOCS L ON I.LOC = L.LOC, B, A "
       "WHERE B.X = I.ID AND A.X = B.X",
       0},
      {"cross join unavoidable", "SELECT A.X, L.LOC FROM A, B2, LOCS L WHERE B2.Y = L.LOC + 10",
       "SELECT A.X, L.LOC FROM A, B2, LOCS L WHERE B2.Y = L.LOC + 10", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sorted(c.Sql), Sorted(c.InOrder)) << c.Shape;
    EXPECT_FALSE(Sorted(c.Sql).empty()) << c.Shape;
    // The tree as the statement builds it.
    TZDBLexer lexer(c.Sql, nullptr);
    lexer.NextCommand();
    TZDBSQLUnion query(lexer, *context_);
    query.Parse();
    std::unique_ptr<TZDBAO> tree = query.BuildOperatorTree({});
    int32_t crossJoins = 0;
    std::vector<TZDBAO*> pending{tree.get()};
    while (!pending.empty()) {
      TZDBAO* op = pending.back();
      pending.pop_back();
      if (auto* join = dynamic_cast<TZDBAOJoin*>(op);
          join && join->JoinKind() == TZDBJoinKind::Cross)
        ++crossJoins;
      for (TZDBAO* input : {op->Left(), op->Right()})
        if (input) pending.push_back(input);
    }
    EXPECT_EQ(crossJoins, c.CrossJoins) << c.Shape;
  }
  // "*" gives the columns in the order the list names the tables, named
  // in that order (the joins took B before B2).
  const Rows all = Run("SELECT * FROM A, B2, B WHERE A.X = B.X AND B.Y = B2.Y AND A.X = 1");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], (std::vector<std::string>{"X", "Y", "Z", "X_1", "Y_1"}));
  EXPECT_EQ(all[1], (std::vector<std::string>{"1", "10", "100", "1", "10"}));
  EXPECT_EQ(Run("SELECT * FROM (SELECT * FROM A, B2, B WHERE A.X = B.X AND B.Y = B2.Y) D WHERE "
                "D.Z = 100"),
            all);
}

// A column of a join of tables is found by its name wherever it is read:
// a join's key column that the select list leaves out still orders, groups,
// filters and feeds a subquery; names match without regard to case, an
// accented one too; a name two tables have is told apart by its table.
TEST_F(SQLSelectTest, AJoinsColumnsAreFoundByTheirNamesWhereverTheyAreRead) {
  MakeTable("A", {{"ID", dtInteger}, {"GR\xD6SSE", dtInteger}}, {{1, 7}, {3, 9}});
  struct Case {
    const char* Sql;
    Rows Expected;  // as a multiset
  };
  const Case cases[] = {
      {"SELECT COUNT(*) AS N FROM ITEMS, LOCS WHERE ITEMS.LOC = LOCS.LOC GROUP BY LOCS.LOC",
       {{"1"}, {"1"}, {"2"}}},
      {"SELECT TITLE FROM ITEMS, LOCS WHERE ITEMS.LOC = LOCS.LOC AND LOCS.LOC > 10",
       {{"study"}, {"attic"}}},
      {"select title, items.loc from items, locs where Items.Loc = locs.LOC and id < 3",
       {{"hall", "10"}, {"study", "20"}}},
      {"SELECT gr\xF6sse, TITLE FROM A, ITEMS, LOCS WHERE A.ID = ITEMS.ID AND ITEMS.LOC = "
       "LOCS.LOC",
       {{"7", "hall"}, {"9", "hall"}}},
      {"SELECT A.ID, ITEMS.NAME FROM A, ITEMS WHERE A.ID = ITEMS.ID",
       {{"1", "lamp"}, {"3", "chair"}}},
      {"SELECT TITLE FROM ITEMS, LOCS WHERE ITEMS.LOC = LOCS.LOC AND ITEMS.ID = (SELECT "
       "MIN(X.ID) FROM ITEMS X WHERE X.LOC = LOCS.LOC)",
       {{"hall"}, {"study"}, {"attic"}}},
      {"SELECT D.LOC FROM (SELECT ITEMS.LOC, TITLE FROM ITEMS, LOCS WHERE ITEMS.LOC = LOCS.LOC) D "
       "WHERE D.TITLE = 'hall'",
       {{"10"}, {"10"}}},
      {"SELECT NAME AS TITLE, LOCS.TITLE AS T2 FROM ITEMS, LOCS WHERE ITEMS.LOC = LOCS.LOC AND ID "
       "= 2",
       {{"desk", "study"}}},
  };
  for (const Case& c : cases) {
    Rows expected = c.Expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(c.Sql), expected) << c.Sql;
  }
  // Ordered by a key column the result does not show.
  EXPECT_EQ(Run("SELECT NAME FROM ITEMS, LOCS WHERE ITEMS.LOC = LOCS.LOC ORDER BY LOCS.LOC DESC, "
                "NAME"),
            (Rows{{"NAME"}, {"lamp"}, {"desk"}, {"chair"}, {"lamp"}}));
  // Two result columns of one name, the accented letters in another case.
  EXPECT_EQ(Run("SELECT gr\xF6sse, A.GR\xD6SSE FROM A WHERE ID = 1"),
            (Rows{{"gr\xF6sse", "GR\xD6SSE_1"}, {"7", "7"}}));
  EXPECT_EQ(Run("SELECT * FROM A, ITEMS WHERE A.ID = ITEMS.ID AND A.ID = 1"),
            (Rows{{"ID", "GR\xD6SSE", "ID_1", "NAME", "LOC"}, {"1", "7", "1", "lamp", "10"}}));
}

TEST_F(SQLSelectTest, TopAndDistinct) {
  // Five rows at most, from the third of the scan; the rows are skipped once.
  EXPECT_EQ(Sorted("SELECT TOP 2, 3 ID FROM ITEMS"), (Rows{{"3"}, {"4"}}));
  EXPECT_EQ(Sorted("SELECT TOP 3 ID FROM ITEMS WHERE ID > 1"), (Rows{{"2"}, {"3"}, {"4"}}));
  EXPECT_EQ(Sorted("SELECT TOP 2, 3 ID + 0 AS X FROM ITEMS"), (Rows{{"3"}, {"4"}}));
  // TOP 0 keeps no row, whatever the first row and the shape.
  for (const char* sql :
       {"SELECT TOP 0 ID FROM ITEMS", "SELECT TOP 0, 2 ID FROM ITEMS",
        "SELECT TOP 0 ID FROM ITEMS ORDER BY ID", "SELECT TOP 0 ID + 1 AS X FROM ITEMS",
        "SELECT TOP 0 COUNT(*) AS N FROM ITEMS", "SELECT TOP 0 I.ID FROM ITEMS I, LOCS L"})
    EXPECT_EQ(Sorted(sql), Rows{}) << sql;
  // DISTINCT over one table never keeps duplicates, live or not.
  EXPECT_EQ(Sorted("SELECT DISTINCT NAME FROM ITEMS"),
            (Rows{{"chair"}, {"desk"}, {"lamp"}, {"rug"}, {"vase"}}));
  Rows live = Run("SELECT DISTINCT NAME FROM ITEMS", true);
  EXPECT_EQ(live.size(), 6u);
  // TOP takes the first rows of the order.
  EXPECT_EQ(Run("SELECT TOP 2 NAME FROM ITEMS ORDER BY NAME DESC"),
            (Rows{{"NAME"}, {"vase"}, {"rug"}}));
  EXPECT_EQ(
      Run("SELECT TOP 2, 2 I.ID FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC ORDER BY I.ID DESC"),
      (Rows{{"ID"}, {"3"}, {"2"}}));
  EXPECT_EQ(Run("SELECT DISTINCT NAME FROM ITEMS WHERE ID > 1 ORDER BY NAME"),
            (Rows{{"NAME"}, {"chair"}, {"desk"}, {"lamp"}, {"rug"}, {"vase"}}));
}

TEST_F(SQLSelectTest, Joins) {
  struct Case {
    const char* Sql;
    Rows Expected;
  };
  const Case cases[] = {
      {"SELECT I.ID, L.TITLE FROM ITEMS I, LOCS L WHERE I.LOC = L.LOC",
       {{"1", "hall"}, {"2", "study"}, {"3", "hall"}, {"5", "attic"}}},
      {"SELECT I.ID, L.TITLE FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC AND L.TITLE <> 'hall'",
       {{"2", "study"}, {"5", "attic"}}},
      {"SELECT I.ID, L.TITLE FROM ITEMS I LEFT JOIN LOCS L ON I.LOC = L.LOC",
       {{"1", "hall"},
        {"2", "study"},
        {"3", "hall"},
        {"4", "NULL"},
        {"5", "attic"},
        {"6", "NULL"}}},
      // An extra ON condition pads the rows it refuses.
      {"SELECT I.ID, L.TITLE FROM ITEMS I LEFT OUTER JOIN LOCS L ON I.LOC = L.LOC AND L.TITLE = "
       "'hall'",
       {{"1", "hall"}, {"2", "NULL"}, {"3", "hall"}, {"4", "NULL"}, {"5", "NULL"}, {"6", "NULL"}}},
      {"SELECT I.ID, L.TITLE FROM ITEMS I RIGHT JOIN LOCS L ON I.LOC = L.LOC",
       {{"1", "hall"},
        {"2", "study"},
        {"3", "hall"},
        {"5", "attic"},
        {"NULL", "cellar"},
        {"NULL", "nowhere"}}},
      {"SELECT I.ID, L.TITLE FROM ITEMS I FULL JOIN LOCS L ON I.LOC = L.LOC",
       {{"1", "hall"},
        {"2", "study"},
        {"3", "hall"},
        {"4", "NULL"},
        {"5", "attic"},
        {"6", "NULL"},
        {"NULL", "cellar"},
        {"NULL", "nowhere"}}},
      {"SELECT ID, TITLE FROM ITEMS JOIN LOCS USING (LOC) WHERE ID < 3",
       {{"1", "hall"}, {"2", "study"}}},
      {"SELECT ID, TITLE FROM ITEMS NATURAL JOIN LOCS WHERE ID > 4", {{"5", "attic"}}},
      {"SELECT COUNT(*) FROM ITEMS CROSS JOIN LOCS", {{"30"}}},
      // An expression column of the padded side reads NULL.
      {"SELECT I.ID, L.LOC + 1 AS N FROM ITEMS I LEFT JOIN LOCS L ON I.LOC = L.LOC WHERE I.ID > 3",
       {{"4", "NULL"}, {"5", "31"}, {"6", "NULL"}}},
      // Keys of another type (fractions) looked up among whole numbers find
      // those they equal.
      {"SELECT S.W, I.ID FROM (SELECT LOC / 20.0 AS W FROM LOCS) S, (SELECT ID FROM ITEMS) I "
       "WHERE I.ID = S.W",
       {{"1", "1"}, {"2", "2"}}},
  };
  for (const Case& c : cases) {
    Rows expected = c.Expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(c.Sql), expected) << c.Sql;
  }
  // The temporary tables of the join are gone with the statement.
  TZDBLocalSession temp;
  temp.DatabaseName = "TEMP";
  temp.SetConnected(true);
  std::vector<std::string> names;
  temp.GetTableNames(names);
  EXPECT_TRUE(names.empty());
}

TEST_F(SQLSelectTest, Grouping) {
  EXPECT_EQ(Sorted("SELECT NAME, COUNT(*) AS C, SUM(ID) AS S FROM ITEMS GROUP BY NAME"),
            (Rows{{"chair", "1", "3"},
                  {"desk", "1", "2"},
                  {"lamp", "2", "6"},
                  {"rug", "1", "4"},
                  {"vase", "1", "6"}}));
  EXPECT_EQ(Sorted("SELECT LOC, COUNT(*) FROM ITEMS GROUP BY LOC HAVING COUNT(*) > 1"),
            (Rows{{"10", "2"}}));
  // NULL keys form one group.
  EXPECT_EQ(Sorted("SELECT TITLE, COUNT(LOC) FROM LOCS GROUP BY TITLE HAVING TITLE = 'nowhere'"),
            (Rows{{"nowhere", "0"}}));
  EXPECT_EQ(Sorted("SELECT COUNT(*), COUNT(*) FROM ITEMS"), (Rows{{"6", "6"}}));
  EXPECT_EQ(Sorted("SELECT COUNT(*), SUM(ID) FROM EMPTY"), (Rows{{"0", "NULL"}}));
  EXPECT_EQ(Sorted("SELECT NAME, COUNT(*) FROM EMPTY GROUP BY NAME"), Rows{});
  EXPECT_EQ(Sorted("SELECT MAX(ID) FROM ITEMS WHERE LOC = 10"), (Rows{{"3"}}));
  // The record count of COUNT(*) alone is the filtered one.
  EXPECT_EQ(Sorted("SELECT COUNT(*) FROM ITEMS WHERE LOC = 10"), (Rows{{"2"}}));
  EXPECT_EQ(Sorted("SELECT COUNT(*) FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC"), (Rows{{"4"}}));
  // The NULL locations are one group.
  EXPECT_EQ(Sorted("SELECT LOC, COUNT(*) FROM ITEMS GROUP BY LOC"),
            (Rows{{"10", "2"}, {"20", "1"}, {"30", "1"}, {"99", "1"}, {"NULL", "1"}}));
  EXPECT_EQ(Sorted("SELECT COUNT(*) FROM EMPTY HAVING COUNT(*) > 0"), Rows{});
  EXPECT_EQ(Sorted("SELECT COUNT(*) FROM EMPTY HAVING COUNT(*) = 0"), (Rows{{"0"}}));
  EXPECT_EQ(Sorted("SELECT NAME FROM EMPTY GROUP BY NAME HAVING COUNT(*) >= 0"), Rows{});
  // GROUP BY the alias of a computed item groups by its value.
  EXPECT_EQ(Sorted("SELECT ID - ID + LOC AS G, COUNT(*) FROM ITEMS WHERE LOC < 50 GROUP BY G"),
            (Rows{{"10", "2"}, {"20", "1"}, {"30", "1"}}));
}

// DISTINCT inside or before the parentheses counts each non-NULL value
// once per group; ALL counts every value.
TEST_F(SQLSelectTest, AggregatesOverDistinctValues) {
  MakeTable("A", {{"G", dtInteger}, {"X", dtInteger}, {"S", dtString, 5}},
            {{1, 1, "a"}, {1, 1, "A"}, {1, 2, "a"}, {2, {}, {}}, {2, 5, "b"}, {2, 5, "b"}});
  struct Case {
    const char* Sql;
    Rows Expected;
  };
  const Case cases[] = {
      {"SELECT COUNT(DISTINCT X), SUM(DISTINCT X), MIN(DISTINCT X), MAX(DISTINCT X) FROM A",
       {{"3", "8", "1", "5"}}},
      {"SELECT AVG(DISTINCT X) * 3 AS V FROM A", {{"8"}}},
      {"SELECT COUNT DISTINCT (X) AS C, SUM DISTINCT (X) AS T FROM A", {{"3", "8"}}},
      {"SELECT COUNT(ALL X) AS C, SUM(ALL X) AS T, COUNT(X) AS D FROM A", {{"5", "14", "5"}}},
      // Text values differ by case.
      {"SELECT COUNT(DISTINCT S) AS C FROM A", {{"3"}}},
      {"SELECT G, COUNT(DISTINCT X) AS C, SUM(DISTINCT X) AS T FROM A GROUP BY G",
       {{"1", "2", "3"}, {"2", "1", "5"}}},
      {"SELECT G FROM A GROUP BY G HAVING COUNT(DISTINCT X) = 1", {{"2"}}},
      {"SELECT G FROM A GROUP BY G HAVING SUM(DISTINCT X) < SUM(X)", {{"1"}, {"2"}}},
      {"SELECT COUNT(DISTINCT X) AS C FROM EMPTY E, A WHERE E.ID = A.X", {{"0"}}},
  };
  for (const Case& c : cases) {
    Rows expected = c.Expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(c.Sql), expected) << c.Sql;
  }
  EXPECT_EQ(ErrorOf("SELECT COUNT(DISTINCT) FROM A"), ecExprAggregateArgument);
  EXPECT_EQ(ErrorOf("SELECT COUNT DISTINCT X FROM A"), ecExprAggregateOpen);
}

TEST_F(SQLSelectTest, SetOperations) {
  MakeTable("A", {{"X", dtInteger}}, {{1}, {1}, {2}, {3}, {{}}});
  MakeTable("B", {{"X", dtInteger}}, {{1}, {3}, {3}, {4}});
  struct Case {
    const char* Sql;
    Rows Expected;
  };
  const Case cases[] = {
      {"SELECT X FROM A UNION SELECT X FROM B", {{"1"}, {"2"}, {"3"}, {"4"}, {"NULL"}}},
      {"SELECT X FROM A UNION ALL SELECT X FROM B",
       {{"1"}, {"1"}, {"1"}, {"2"}, {"3"}, {"3"}, {"3"}, {"4"}, {"NULL"}}},
      {"SELECT X FROM A INTERSECT SELECT X FROM B", {{"1"}, {"3"}}},
      {"SELECT X FROM A INTERSECT ALL SELECT X FROM B", {{"1"}, {"3"}}},
      {"SELECT X FROM A EXCEPT SELECT X FROM B", {{"2"}, {"NULL"}}},
      {"SELECT X FROM A EXCEPT ALL SELECT X FROM B", {{"1"}, {"2"}, {"NULL"}}},
      {"SELECT X FROM A MINUS SELECT ID FROM EMPTY E", {{"2"}, {"NULL"}, {"1"}, {"3"}}},
  };
  for (const Case& c : cases) {
    Rows expected = c.Expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(c.Sql), expected) << c.Sql;
  }
  // Columns without an order are appended by UNION ALL and refused by the
  // set operations that compare rows.
  MakeTable("B2", {{"X", dtInteger}, {"G", dtGuid}},
            {{1, "{00000000-0000-0000-0000-000000000001}"}});
  EXPECT_EQ(Sorted("SELECT X, G FROM B2 UNION ALL SELECT X, G FROM B2").size(), 2u);
  EXPECT_EQ(ErrorOf("SELECT X, G FROM B2 UNION SELECT X, G FROM B2"), ecSQLSetColumnNotComparable);
  EXPECT_EQ(ErrorOf("SELECT G FROM B2 INTERSECT ALL SELECT G FROM B2"),
            ecSQLSetColumnNotComparable);
  // ORDER BY after the last SELECT orders the whole result.
  EXPECT_EQ(Run("SELECT X FROM A WHERE X > 1 UNION SELECT X FROM B ORDER BY X DESC"),
            (Rows{{"X"}, {"4"}, {"3"}, {"2"}, {"1"}}));
}

// A join on either side of a set operation is prepared with the set
// operation's inputs and then again with the tree.
TEST_F(SQLSelectTest, SetOperationsOverJoins) {
  MakeTable("A", {{"X", dtInteger}}, {{10}, {20}, {77}});
  struct Case {
    const char* Sql;
    Rows Expected;
  };
  const Case cases[] = {
      {"SELECT X FROM A UNION SELECT L.LOC FROM ITEMS I, LOCS L WHERE I.LOC = L.LOC",
       {{"10"}, {"20"}, {"30"}, {"77"}}},
      {"SELECT I.LOC FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC UNION SELECT X FROM A",
       {{"10"}, {"20"}, {"30"}, {"77"}}},
      {"SELECT X FROM A UNION ALL SELECT I.LOC FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC",
       {{"10"}, {"10"}, {"10"}, {"20"}, {"20"}, {"30"}, {"77"}}},
      {"SELECT X FROM A INTERSECT SELECT L.LOC FROM ITEMS I, LOCS L WHERE I.LOC = L.LOC",
       {{"10"}, {"20"}}},
      {"SELECT X FROM A EXCEPT SELECT L.LOC FROM LOCS L CROSS JOIN EMPTY E",
       {{"10"}, {"20"}, {"77"}}},
      {"SELECT L.LOC FROM LOCS L CROSS JOIN A WHERE L.LOC = A.X EXCEPT SELECT X FROM A WHERE X = "
       "10",
       {{"20"}}},
      {"SELECT I.ID FROM ITEMS I, LOCS L WHERE I.LOC = L.LOC UNION SELECT J.ID FROM ITEMS J LEFT "
       "JOIN A ON J.LOC = A.X WHERE A.X IS NULL",
       {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}}},
  };
  for (const Case& c : cases) {
    Rows expected = c.Expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(c.Sql), expected) << c.Sql;
  }
}

// A result column is named by its alias alone, also where the alias is the
// name of another column; ORDER BY names a result column first, and a
// derived table shows its query's columns under their result names.
TEST_F(SQLSelectTest, ResultColumnsNamedByTheirAliases) {
  MakeTable("A", {{"X", dtInteger}, {"Y", dtInteger}}, {{1, 4}, {3, 2}});
  struct Case {
    const char* Sql;
    Rows Expected;  // the header, then the rows in order
  };
  const Case cases[] = {
      {"SELECT - X AS X FROM A ORDER BY X", {{"X"}, {"-3"}, {"-1"}}},
      {"SELECT Y AS X, X AS Y FROM A ORDER BY X", {{"X", "Y"}, {"2", "3"}, {"4", "1"}}},
      {"SELECT Y AS X, X AS Y FROM A ORDER BY A.X", {{"X", "Y"}, {"4", "1"}, {"2", "3"}}},
      {"SELECT Y, X AS Y FROM A ORDER BY X", {{"Y", "Y_1"}, {"4", "1"}, {"2", "3"}}},
      {"SELECT Y AS q, X AS Q FROM A ORDER BY X", {{"q", "Q_1"}, {"4", "1"}, {"2", "3"}}},
      {"SELECT Y + 0 AS X, X FROM A ORDER BY 1", {{"X", "X_1"}, {"2", "3"}, {"4", "1"}}},
      {"SELECT DISTINCT - A.X AS Y FROM A GROUP BY X ORDER BY Y", {{"Y"}, {"-3"}, {"-1"}}},
      {"SELECT - X AS Y, Y AS X FROM A GROUP BY X, Y ORDER BY Y",
       {{"Y", "X"}, {"-3", "2"}, {"-1", "4"}}},
      {"SELECT X + 1 AS X, COUNT(*) AS N FROM A GROUP BY X ORDER BY X",
       {{"X", "N"}, {"2", "1"}, {"4", "1"}}},
      {"SELECT D.X FROM (SELECT Y AS X, X AS Y FROM A) D WHERE D.Y = 1", {{"X"}, {"4"}}},
      {"SELECT X FROM (SELECT Y AS X, X AS Y FROM A) D WHERE Y = 3", {{"X"}, {"2"}}},
      {"SELECT D.X, E.X FROM (SELECT Y AS X FROM A) D, (SELECT X + 1 AS X FROM A) E WHERE D.X = "
       "E.X ORDER BY 1",
       {{"X", "X_1"}, {"2", "2"}, {"4", "4"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.Sql), c.Expected) << c.Sql;
    EXPECT_EQ(Run(c.Sql, true), c.Expected) << c.Sql << " (live)";
  }
}

// A computed column without alias is named Expr1, Expr2 ... in the order of
// the list's unnamed computed items, the same names at every run, so that
// ORDER BY and a script can name it.
TEST_F(SQLSelectTest, ComputedColumnsWithoutAliasAreNamedInOrder) {
  MakeTable("A", {{"X", dtInteger}, {"Y", dtInteger}}, {{1, 4}, {3, 2}});
  struct Case {
    const char* Sql;
    Rows Expected;  // the header, then the rows in order
  };
  const Case cases[] = {
      {"SELECT COUNT(*), MIN(X), MAX(Y) AS M FROM A", {{"Expr1", "Expr2", "M"}, {"2", "1", "4"}}},
      {"SELECT X, X + 1, Y * 2 FROM A ORDER BY Expr2",
       {{"X", "Expr1", "Expr2"}, {"3", "4", "4"}, {"1", "2", "8"}}},
      {"SELECT Y + 1 AS Expr1, X + 1 FROM A ORDER BY 1",
       {{"Expr1", "Expr1_1"}, {"3", "4"}, {"5", "2"}}},
      {"SELECT X, COUNT(*) FROM A GROUP BY X ORDER BY X", {{"X", "Expr1"}, {"1", "1"}, {"3", "1"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.Sql), c.Expected) << c.Sql;
    EXPECT_EQ(Run(c.Sql), c.Expected) << c.Sql << " (again)";
  }
}

// A derived table's query keeps its own rows: the enclosing query's
// conditions are evaluated on its result, not pushed into it.
TEST_F(SQLSelectTest, DerivedTablesKeepTheirQueries) {
  MakeTable("A", {{"X", dtInteger}}, {{1}, {3}, {5}, {5}});
  MakeTable("B", {{"X", dtInteger}, {"Y", dtInteger}}, {{2, 2}, {5, 7}});
  struct Case {
    const char* Sql;
    Rows Expected;
  };
  const Case cases[] = {
      {"SELECT X FROM (SELECT TOP 1 X FROM A ORDER BY X) D WHERE X > 1", {}},
      {"SELECT X FROM (SELECT X, X AS Y FROM A UNION SELECT X, Y FROM B) D WHERE Y = 7", {{"5"}}},
      {"SELECT X FROM (SELECT X FROM A EXCEPT SELECT X FROM B) D WHERE X > 1", {{"3"}}},
      {"SELECT X FROM (SELECT X, COUNT(*) AS N FROM A GROUP BY X) D WHERE N = 1 AND X < 4",
       {{"1"}, {"3"}}},
      {"SELECT N FROM (SELECT DISTINCT X AS N FROM A) D WHERE N > 1", {{"3"}, {"5"}}},
  };
  for (const Case& c : cases) {
    Rows expected = c.Expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(c.Sql), expected) << c.Sql;
  }
}

// "*" and "D.*" over a derived table give its query's result columns, also
// beside other tables and inside another derived table.
TEST_F(SQLSelectTest, AllColumnsOfADerivedTable) {
  MakeTable("A", {{"X", dtInteger}}, {{1}, {3}});
  MakeTable("B", {{"X", dtInteger}, {"Y", dtInteger}}, {{2, 2}, {5, 7}});
  struct Case {
    const char* Sql;
    Rows Expected;  // the header, then the rows sorted
  };
  const Case cases[] = {
      {"SELECT * FROM (SELECT * FROM (SELECT * FROM B) D0) D1",
       {{"X", "Y"}, {"2", "2"}, {"5", "7"}}},
      {"SELECT * FROM (SELECT * FROM (SELECT Y, X FROM B WHERE X > 2) D0) D1",
       {{"Y", "X"}, {"7", "5"}}},
      {"SELECT Y FROM (SELECT * FROM (SELECT * FROM B) D0) D1", {{"Y"}, {"2"}, {"7"}}},
      {"SELECT D.* FROM (SELECT X + 1 AS Z FROM A) D", {{"Z"}, {"2"}, {"4"}}},
      {"SELECT * FROM (SELECT X FROM A) D, B WHERE D.X = 1",
       {{"X", "X_1", "Y"}, {"1", "2", "2"}, {"1", "5", "7"}}},
      // Named as "D.X" would be: B.X, which the result does not show,
      // takes no name from it.
      {"SELECT B.Y, D.* FROM B, (SELECT X FROM A) D WHERE B.X = 2",
       {{"Y", "X"}, {"2", "1"}, {"2", "3"}}},
      {"SELECT COUNT(*) AS N FROM (SELECT * FROM (SELECT * FROM A) D0) D1", {{"N"}, {"2"}}},
      // Beside a table, by the derived table's result names, not by the
      // names of the table under it.
      {"SELECT * FROM (SELECT X AS Z FROM A) D, B WHERE D.Z = 1",
       {{"Z", "X", "Y"}, {"1", "2", "2"}, {"1", "5", "7"}}},
      {"SELECT * FROM B, (SELECT X AS Z, X AS W FROM A) D WHERE D.Z = 3 AND B.Y = 2",
       {{"X", "Y", "Z", "W"}, {"2", "2", "3", "3"}}},
      {"SELECT B.Y, A.* FROM A, B WHERE B.X = 2 AND A.X = 1", {{"Y", "X"}, {"2", "1"}}},
      {"SELECT B.*, A.* FROM A, B WHERE B.X = 2 AND A.X = 1", {{"X", "Y", "X_1"}, {"2", "2", "1"}}},
  };
  for (const Case& c : cases) {
    Rows expected = c.Expected;
    std::sort(expected.begin() + 1, expected.end());
    Rows rows = Run(c.Sql);
    if (!rows.empty()) std::sort(rows.begin() + 1, rows.end());
    EXPECT_EQ(rows, expected) << c.Sql;
  }
}

// A qualifier names a table by its alias, or by its own name when it has
// none; a table with an alias answers to its own name only where neither
// its query nor an enclosing one names a table so.
TEST_F(SQLSelectTest, QualifiersNameTheTablesTheySay) {
  struct Case {
    const char* Sql;
    Rows Expected;
  };
  const Case cases[] = {
      // Grouping over a qualified column of a multi-table FROM.
      {"SELECT ITEMS.LOC FROM ITEMS, ITEMS AS C WHERE ITEMS.ID = C.ID AND C.ID < 3 GROUP BY "
       "ITEMS.LOC",
       {{"10"}, {"20"}}},
      {"SELECT - C.ID AS M FROM ITEMS, ITEMS AS C WHERE C.ID < 3 GROUP BY C.ID", {{"-1"}, {"-2"}}},
      {"SELECT 5 AS X FROM ITEMS, ITEMS AS C WHERE ITEMS.ID < 3 GROUP BY ITEMS.ID", {{"5"}, {"5"}}},
      // The copy with an alias inside a subquery leaves the outer table's
      // name to the outer table: the subquery is correlated.
      {"SELECT ID, (SELECT COUNT(*) FROM ITEMS AS X WHERE X.ID < ITEMS.ID) AS N FROM ITEMS WHERE "
       "ID < 4",
       {{"1", "0"}, {"2", "1"}, {"3", "2"}}},
      {"SELECT ID FROM ITEMS WHERE EXISTS (SELECT 1 FROM ITEMS AS X WHERE X.ID > ITEMS.ID)",
       {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}},
      {"SELECT ID FROM ITEMS WHERE ID IN (SELECT X.ID FROM ITEMS AS X WHERE X.ID = ITEMS.LOC)", {}},
      {"SELECT ID FROM ITEMS WHERE LOC > ALL (SELECT X.LOC FROM ITEMS AS X WHERE X.ID < "
       "ITEMS.ID AND X.ID < 4)",
       {{"1"}, {"2"}, {"5"}, {"6"}}},
      // With nothing else of the name, the alias's table still answers to
      // it.
      {"SELECT X.ID FROM ITEMS AS X WHERE ITEMS.ID > 4", {{"5"}, {"6"}}},
      {"SELECT TITLE FROM LOCS AS L WHERE EXISTS (SELECT 1 FROM ITEMS AS I WHERE I.LOC = "
       "LOCS.LOC AND I.ID = 2)",
       {{"study"}}},
  };
  for (const Case& c : cases) {
    Rows expected = c.Expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(c.Sql), expected) << c.Sql;
  }
  EXPECT_EQ(ErrorOf("SELECT - C.NAME AS M FROM ITEMS, ITEMS AS C GROUP BY C.ID"),
            ecAOGroupByExpression);
}

TEST_F(SQLSelectTest, NamesAndErrors) {
  EXPECT_EQ(Run("SELECT ID, ID FROM ITEMS WHERE ID = 1"), (Rows{{"ID", "ID_1"}, {"1", "1"}}));
  EXPECT_EQ(Run("SELECT * FROM ITEMS I JOIN ITEMS J ON I.ID = J.ID JOIN ITEMS K ON J.ID = K.ID "
                "WHERE I.ID = 2")[0],
            (std::vector<std::string>{"ID", "NAME", "LOC", "ID_1", "NAME_1", "LOC_1", "ID_12",
                                      "NAME_12", "LOC_12"}));
  struct Case {
    const char* Sql;
    int32_t Code;
  };
  const Case cases[] = {
      {"SELECT ID", ecSelectFromExpected},
      {"SELECT ID FROM ITEMS X Y", ecSQLEndExpected},
      {"   ", ecSQLBlankText},
      {"DROP VIEW V", ecSQLDropObjectExpected},
      {"CREATE", ecSQLCreateObjectEnd},
      {"SELECT NOPE FROM ITEMS", ecAOFieldNotFound},
      {"SELECT NAME FROM ITEMS ORDER BY 5", ecSQLOrderByFieldNumber},
      {"SELECT NAME FROM ITEMS ORDER BY 99999999999", ecSQLOrderByFieldNumber},
      {"SELECT TOP 99999999999 NAME FROM ITEMS", ecSelectTopCount},
      {"SELECT NAME, COUNT(*) FROM ITEMS", ecAOFieldNotGrouped},
      {"SELECT NAME FROM ITEMS HAVING ID > 1", ecSelectHavingNotApplicable},
      {"SELECT ID FROM ITEMS WHERE NOPE = 1", ecSelectWhereNotApplicable},
      {"SELECT ID FROM MISSING", ecAOTableOpen},
      {"(SELECT ID INTO COPY FROM ITEMS) UNION SELECT ID FROM LOCS", ecSelectUnionInto},
      {"SELECT ID FROM ITEMS I JOIN LOCS L PASSWORD secret", ecSelectFromPassword},
      {"SELECT ID FROM", ecSelectFromFirstEnd},
      {"SELECT ID FROM ,", ecSelectFromFirstBad},
      {"SELECT ID FROM ITEMS, ", ecSelectFromNextEnd},
      {"SELECT * FROM ITEMS CROSS LOCS", ecSelectCrossJoin},
      {"SELECT * FROM ITEMS LEFT LOCS", ecSelectLeftJoin},
      {"SELECT * FROM ITEMS INNER OUTER JOIN LOCS", ecSelectJoinExpected},
      {"SELECT * FROM ITEMS JOIN LOCS USING LOC", ecSelectUsingOpen},
      {"SELECT * FROM ITEMS JOIN LOCS USING (1)", ecSQLFieldNameExpected},
      {"SELECT * FROM ITEMS JOIN LOCS USING (LOC, 1)", ecSQLFieldNameAfterComma},
      {"SELECT COUNT(*) FROM ITEMS GROUP BY 1 + 1", ecSQLFieldReferenceExpected},
      {"SELECT COUNT(*) FROM ITEMS GROUP BY NAME, 1", ecSQLFieldReferenceAfterComma},
      {"SELECT COUNT(*) FROM ITEMS GROUP NAME", ecSelectGroupByExpected},
      {"SELECT COUNT(*) FROM ITEMS GROUP BY NOPE", ecAOGroupByField},
      {"SELECT ID + 1 FROM ITEMS GROUP BY NAME", ecAOGroupByExpression},
      {"SELECT X.ID FROM ITEMS I", ecAOTableReference},
      {"SELECT ID FROM ITEMS ORDER ID", ecSelectOrderByExpected},
      {"SELECT ID FROM ITEMS ORDER BY NOPE", ecSelectOrderByColumnNotFound},
      {"SELECT ID FROM ITEMS ORDER BY ID, +", ecSelectOrderByNextField},
      {"SELECT ID FROM ITEMS UNION 5", ecSelectUnionSelect},
      {"SELECT ID FROM ITEMS UNION CORRESPONDING BY ID", ecSelectUnionOpen},
      {"SELECT ID, NAME FROM ITEMS UNION SELECT LOC FROM LOCS", ecAOUnionColumnCount},
      {"SELECT ID FROM ITEMS UNION CORRESPONDING SELECT TITLE FROM LOCS", ecAOUnionNoPairs},
      {"SELECT * FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC AND Q.X = 1", ecSelectOnNotApplicable},
      {"SELECT ID AS 5 FROM ITEMS", ecSelectFieldAlias},
      {"SELECT TOP , ID FROM ITEMS", ecSelectTopCount},
      {"SELECT TOP 1, X ID FROM ITEMS", ecSelectTopFirst},
      {"SELECT ID INTO , FROM ITEMS", ecSelectIntoTableName},
      {"SELECT ID INTO FROM ITEMS", ecSelectFromExpected},
      {"SELECT , FROM ITEMS", ecSQLExpressionExpected},
      {"SELECT ID + FROM ITEMS", ecSelectFromExpected},
      {"SELECT NAME || FROM ITEMS", ecSelectFromExpected},
      {"SELECT ID FROM ITEMS WHERE ID = 1 +", ecExprEndAfterOperator},
      {"SELECT ID FROM ITEMS WHERE ID =", ecExprEndAfterOperator},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Sql), c.Code) << c.Sql;
  // A password written without quotes never shows in the error.
  std::string message;
  EXPECT_EQ(testing::ErrorCodeOf([&] { Run("SELECT ID FROM ITEMS I PASSWORD secret"); }, &message),
            ecSelectFromPassword);
  EXPECT_EQ(message.find("secret"), std::string::npos) << message;
}

// Every rule that nests takes a level; a command nesting deeper than the
// limit is refused where it goes too deep, and one at the limit runs (and
// parses in time in proportion to its depth: a condition or a concatenation
// in parentheses once cost time exponential in its depth).
TEST_F(SQLSelectTest, NestingBeyondTheLimitIsRefused) {
  auto repeat = [](const std::string& text, int32_t n) {
    std::string out;
    for (int32_t i = 0; i < n; ++i) out += text;
    return out;
  };
  struct Case {
    const char* Name;
    std::function<std::string(int32_t)> Sql;  // nesting n levels deep
    std::string Expected;                     // the one value at the limit
  };
  const Case cases[] = {
      {"parentheses",
       [&](int32_t n) {
         return "SELECT " + repeat("(", n) + "ID" + repeat(")", n) +
                " AS V FROM ITEMS WHERE ID = 2";
       },
       "2"},
      {"parentheses of a condition",
       [&](int32_t n) {
         return "SELECT ID FROM ITEMS WHERE " + repeat("(", n) + "ID = 3" + repeat(")", n);
       },
       "3"},
      {"a concatenation in parentheses",
       [&](int32_t n) {
         return "SELECT LENGTH(" + repeat("(", n - 1) + "NAME" + repeat(" || 'x')", n - 1) +
                ") AS V FROM ITEMS WHERE ID = 4";
       },
       std::to_string(3 + kMaxSQLNesting - 1)},
      {"function arguments",
       [&](int32_t n) {
         return "SELECT " + repeat("ABS(", n) + "-ID" + repeat(")", n) +
                " AS V FROM ITEMS WHERE ID = 5";
       },
       "5"},
      {"derived tables",
       [&](int32_t n) {
         std::string sql = "SELECT ID FROM " + repeat("(SELECT ID FROM ", n) + "ITEMS";
         for (int32_t i = n; i > 0; --i) sql += ") D" + std::to_string(i);
         return sql + " WHERE ID = 6";
       },
       "6"},
      {"CASE",
       [&](int32_t n) {
         return "SELECT " + repeat("CASE WHEN ID = 1 THEN ", n) + "7" + repeat(" END", n) +
                " AS V FROM ITEMS WHERE ID = 1";
       },
       "7"},
      {"products",
       [&](int32_t n) { return "SELECT ID" + repeat(" * 1", n) + " AS V FROM ITEMS WHERE ID = 2"; },
       "2"},
      {"set operations",
       [&](int32_t n) {
         return "SELECT ID FROM ITEMS WHERE ID = 3" +
                repeat(" UNION SELECT ID FROM ITEMS WHERE ID = 3", n);
       },
       "3"},
      // The join tree of a FROM list nests one level per table after the
      // first, whether the list joins on equalities, by JOIN or crosswise.
      {"a FROM list",
       [&](int32_t n) {
         std::string from = "I0", where = "I0.ID = 4";
         for (int32_t i = 1; i <= n; ++i) {
           const std::string name = "I" + std::to_string(i);
           from += ", ITEMS " + name;
           where += " AND " + name + ".ID = I" + std::to_string(i - 1) + ".ID";
         }
         return "SELECT I0.ID FROM ITEMS " + from + " WHERE " + where;
       },
       "4"},
      {"a JOIN chain",
       [&](int32_t n) {
         std::string sql = "SELECT I0.ID FROM ITEMS I0";
         for (int32_t i = 1; i <= n; ++i)
           sql += " JOIN ITEMS I" + std::to_string(i) + " ON I" + std::to_string(i - 1) +
                  ".ID = I" + std::to_string(i) + ".ID";
         return sql + " WHERE I0.ID = 5";
       },
       "5"},
      {"a LEFT JOIN chain",
       [&](int32_t n) {
         std::string sql = "SELECT L0.TITLE FROM LOCS L0";
         for (int32_t i = 1; i <= n; ++i)
           sql += " LEFT JOIN ITEMS I" + std::to_string(i) + " ON L0.LOC = I" + std::to_string(i) +
                  ".LOC + 100";
         return sql + " WHERE L0.LOC = 40";
       },
       "cellar"},
      {"a CROSS JOIN chain in a derived table",
       [&](int32_t n) {
         std::string sql = "SELECT D.ID FROM (SELECT I0.ID FROM ITEMS I0";
         std::string where = " WHERE I0.ID = 6";
         for (int32_t i = 1; i < n; ++i) {
           sql += " CROSS JOIN ITEMS I" + std::to_string(i);
           where += " AND I" + std::to_string(i) + ".ID = 1";
         }
         return sql + where + ") D";
       },
       "6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sorted(c.Sql(kMaxSQLNesting)), (Rows{{c.Expected}})) << c.Name;
    EXPECT_EQ(ErrorOf(c.Sql(kMaxSQLNesting + 1)), ecSQLNestingTooDeep) << c.Name;
    EXPECT_EQ(ErrorOf(c.Sql(20 * kMaxSQLNesting)), ecSQLNestingTooDeep) << c.Name;
  }
  // An OR holds its terms side by side: a long chain nests nothing.
  EXPECT_EQ(
      Sorted("SELECT ID FROM ITEMS WHERE " + repeat("ID = 0 OR ", 20 * kMaxSQLNesting) + "ID = 2"),
      (Rows{{"2"}}));
  // The message names the first "(" too many.
  std::string message;
  EXPECT_EQ(testing::ErrorCodeOf([&] { Run(cases[0].Sql(kMaxSQLNesting + 1)); }, &message),
            ecSQLNestingTooDeep);
  EXPECT_NE(message.find("line 1, column " + std::to_string(8 + kMaxSQLNesting)), std::string::npos)
      << message;
}

TEST_F(SQLSelectTest, TableParameterNamesOwnDatabaseOnly) {
  TZDBSQLProcessor processor(*context_);
  processor.SetSQLText("SELECT ID FROM :T");
  processor.Params.AddParam()->Name = "T";
  processor.Params.Items(0)->SetAsString("ITEMS");
  EXPECT_NE(processor.Open(), nullptr);
  processor.Params.Items(0)->SetAsString("\"other.dbo\".ITEMS");
  EXPECT_EQ(testing::ErrorCodeOf([&] { processor.Open(); }), ecSQLTableNameExpected);
}

// Another file connects under a fresh database name; names that are all
// taken end the statement after a bounded number of draws.
TEST_F(SQLSelectTest, DatabaseNamesAreDrawnABoundedNumberOfTimes) {
  class NamesTaken final : public TZDBSessionQueryContext {
   public:
    using TZDBSessionQueryContext::TZDBSessionQueryContext;
    std::unique_ptr<TZDBExternalDatabase> OpenDatabase(std::string_view name, std::string_view,
                                                       const TZDBSecret&) override {
      EXPECT_EQ(name.substr(0, 8), "TEMP_DB{");
      ++Draws;
      throw EZDBException(ecSQLNoFreeDatabaseName, "Database name in use");
    }
    int32_t Draws = 0;
  };
  NamesTaken context(session_);
  TZDBSQLProcessor processor(context);
  processor.SetSQLText("SELECT * FROM \"other.dbo\".T");
  EXPECT_EQ(testing::ErrorCodeOf([&] { processor.Open(); }), ecSQLNoFreeDatabaseName);
  EXPECT_EQ(context.Draws, 101);
}

TEST_F(SQLSelectTest, LiveAndReadOnlyResults) {
  Run("SELECT ID, NAME FROM ITEMS WHERE LOC = 10", true);
  EXPECT_FALSE(readOnly_);
  Run("SELECT ID, NAME FROM ITEMS WHERE LOC = 10", false);
  EXPECT_TRUE(readOnly_);
  Run("SELECT I.ID FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC", true);
  EXPECT_TRUE(readOnly_);
  // The live result is the base table seen through the condition.
  TZDBSQLProcessor processor(*context_);
  processor.RequestLive = true;
  processor.SetSQLText("SELECT ID, NAME FROM ITEMS WHERE LOC = 10");
  TZDBCursor* cursor = processor.Open();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->TableName(), "ITEMS");
  EXPECT_EQ(cursor->GetRecordCount(), 2);
}

TEST_F(SQLSelectTest, IntoCopiesTheResult) {
  EXPECT_EQ(Run("SELECT ID, NAME INTO COPY FROM ITEMS WHERE ID < 3").size(), 3u);
  EXPECT_EQ(Sorted("SELECT NAME FROM COPY"), (Rows{{"desk"}, {"lamp"}}));
  // IMMEDIATE writes the result into the table itself; a join's result is
  // copied under the selected names.
  EXPECT_EQ(Run("SELECT ID AS N INTO MEMORY IMMEDIATE COPY FROM ITEMS WHERE ID > 4").size(), 3u);
  EXPECT_EQ(Run("SELECT * FROM COPY ORDER BY N"), (Rows{{"N"}, {"5"}, {"6"}}));
  Run("SELECT I.ID, L.TITLE AS T INTO COPY FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC");
  EXPECT_EQ(Run("SELECT * FROM COPY WHERE ID < 3 ORDER BY ID"),
            (Rows{{"ID", "T"}, {"1", "hall"}, {"2", "study"}}));
}

// A condition an index answers reads only the records it returns.
TEST_F(SQLSelectTest, IndexedConditionsReadOnlyTheirRows) {
  TZDBFieldDefs fields;
  for (const char* name : {"K", "V"}) {
    TZDBFieldDef* def = fields.AddFieldDef();
    def->Name = name;
    def->SetDataType(dtInteger, 0);
  }
  TZDBIndexDefs indexes;
  TZDBIndexDef* byKey = indexes.AddIndexDef();
  byKey->Name = "ByK";
  byKey->SetColumns({"K"}, {""}, {""});
  TZDBConstraintDefs constraints;
  TZDBCursorOptions options;
  options.InMemory = true;
  TZDBSQLTable big(session_, "B", options);
  big.Create(fields, indexes, constraints);
  TZDBVariant v;
  for (int32_t k = 1; k <= 1000; ++k) {
    big.Append();
    v.Clear(stNone);
    v.SetAsInteger(1001 - k);
    big.SetFieldValue(v, 0, true);
    v.Clear(stNone);
    v.SetAsInteger(k % 7);
    big.SetFieldValue(v, 1, true);
    big.Post(false);
  }
  struct Case {
    const char* Sql;
    size_t Rows;
    int64_t Reads;
  };
  const Case cases[] = {
      {"SELECT * FROM B WHERE K BETWEEN 201 AND 300", 100, 100},
      {"SELECT * FROM B WHERE K BETWEEN 300 AND 201", 0, 0},
      {"SELECT K, V FROM B WHERE K = 17", 1, 1},
      {"SELECT V FROM B WHERE K >= 990", 11, 11},
      // The four records of the key range are read to test V, the one
      // kept again to return it.
      {"SELECT K FROM B WHERE K > 10 AND K < 15 AND V = 3", 1, 5},
  };
  for (const Case& c : cases) {
    const int64_t before = big.Cursor().GetTableData()->RecordsRead();
    EXPECT_EQ(Run(c.Sql).size() - 1, c.Rows) << c.Sql;
    EXPECT_EQ(big.Cursor().GetTableData()->RecordsRead() - before, c.Reads) << c.Sql;
  }
  // The records an index found come in storage order, as a scan of the
  // table gives them: K falls along it.
  EXPECT_EQ(Run("SELECT K FROM B WHERE K BETWEEN 201 AND 204"),
            (Rows{{"K"}, {"204"}, {"203"}, {"202"}, {"201"}}));
}

// LASTAUTOINC reads the last value the session gave the table's field.
TEST_F(SQLSelectTest, LastAutoIncOfATable) {
  MakeTable("A", {{"ID", dtAutoInc}, {"X", dtInteger}}, {{{}, 7}, {{}, 8}, {{}, 9}});
  EXPECT_EQ(Run("SELECT LASTAUTOINC(A, ID) AS L, X FROM A WHERE X = 7"),
            (Rows{{"L", "X"}, {"3", "7"}}));
}

TEST_F(SQLSelectTest, ScriptHookSeesEveryStatement) {
  TZDBSQLProcessor processor(*context_);
  std::vector<int64_t> counts;
  processor.OnStatement = [&](const TZDBStatementOutcome& outcome) {
    counts.push_back(outcome.Result ? outcome.Result->RecordCount() : -1);
  };
  processor.SetSQLText("SELECT ID FROM ITEMS; SELECT LOC FROM LOCS WHERE LOC = 10");
  TZDBCursor* cursor = processor.Open();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(counts, (std::vector<int64_t>{6, 1}));
  EXPECT_EQ(processor.RowsAffected, 0);
}

// An ordered result is put in its order in place (no index to build and
// read through), at the first run of a prepared statement and at every
// run again.
TEST_F(SQLSelectTest, APreparedOrderedQueryIsInOrderAtEveryRun) {
  std::vector<std::vector<Value>> rows;
  for (int32_t id = 1; id <= 40; ++id) rows.push_back({id, (id * 17) % 7});
  MakeTable("A", {{"ID", dtInteger}, {"N", dtInteger}}, rows);
  TZDBSQLProcessor prepared(*context_);
  prepared.SetSQLText("SELECT ID, N FROM A WHERE N >= :P ORDER BY N DESC, ID");
  prepared.Params.AddParam()->Name = "P";
  bool first = true;
  for (int32_t low : {3, 5, 0, 3}) {
    std::vector<std::pair<int32_t, int32_t>> wanted;
    for (int32_t id = 1; id <= 40; ++id)
      if ((id * 17) % 7 >= low) wanted.emplace_back(-((id * 17) % 7), id);
    std::sort(wanted.begin(), wanted.end());
    Rows expected;
    for (const auto& [n, id] : wanted) expected.push_back({std::to_string(id), std::to_string(-n)});
    const int64_t runsAgain = StatementStats().RunAgain;
    prepared.Params.Items(0)->SetAsInteger(low);
    prepared.Open();
    TZDBSQLTable* table = prepared.ResultDataSet();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(test::RowsOf(*table), expected) << low;
    EXPECT_EQ(table->IndexName(), "") << low;
    if (!first) {
      EXPECT_EQ(StatementStats().RunAgain, runsAgain + 1) << low;
    }
    first = false;
  }
}

// A statement of a script whose result has the columns of an earlier
// one's takes that one's emptied table: it shows its own rows, names and
// order alone, whatever the earlier result held or its reader left on its
// cursor (a filter that refuses every record, a read-only mark); columns
// of other names (an alias names its column), types or order make a table
// of their own. Every table goes with the processor.
TEST_F(SQLSelectTest, AStatementTakingAnEarlierResultTableShowsItsOwnResultAlone) {
  MakeTable("COPY", {{"ID", dtInteger}, {"NAME", dtString, 20}, {"NOTE", dtMemo}},
            {{1, "one"}, {2, "two"}, {3, {}}});
  Run("UPDATE COPY SET NOTE = NAME || ' noted' WHERE ID < 3");
  struct Case {
    const char* first;
    const char* second;
    bool taken;
  };
  const Case cases[] = {
      {"SELECT ID, NAME FROM ITEMS WHERE LOC = 10", "SELECT ID, NAME FROM ITEMS WHERE ID = 2",
       true},
      {"SELECT ID, NAME FROM ITEMS", "SELECT ID, NAME FROM ITEMS WHERE ID > 9", true},
      {"SELECT ID AS A, NAME AS B FROM ITEMS", "SELECT ID, NAME AS N FROM ITEMS WHERE ID > 4",
       false},
      {"SELECT ID, NAME FROM ITEMS", "SELECT ID, NAME FROM ITEMS WHERE ID < 4 ORDER BY ID DESC",
       true},
      {"SELECT ID, NOTE FROM COPY WHERE ID < 3", "SELECT ID, NOTE FROM COPY WHERE ID > 1", true},
      {"SELECT ID, NAME FROM ITEMS", "SELECT NAME, ID FROM ITEMS WHERE ID < 3", false},
      {"SELECT ID, LOC FROM ITEMS", "SELECT ID, NAME FROM ITEMS WHERE ID < 3", false},
      {"SELECT LOC FROM ITEMS", "SELECT LOC FROM LOCS WHERE LOC > 15", true},
  };
  TZDBLocalSession& temporary = context_->SessionOf("TEMP", false);
  std::vector<std::string> before;
  temporary.GetTableNames(before);
  for (const Case& c : cases) {
    for (bool leaveState : {false, true}) {
      const Rows alone = Run(c.second);
      std::vector<Rows> results;
      std::vector<std::string> names;
      {
        TZDBSQLProcessor processor(*context_);
        processor.OnStatement = [&](const TZDBStatementOutcome& outcome) {
          TZDBSQLTable& table = *outcome.Result;
          Rows rows{{}};
          for (int32_t i = 0; i < table.FieldCount(); ++i)
            rows[0].push_back(table.VisibleFieldDefs().GetFieldDef(i)->Name);
          for (auto& row : test::RowsOf(table)) rows.push_back(std::move(row));
          results.push_back(std::move(rows));
          names.push_back(table.TableName());
          if (leaveState && results.size() == 1) {
            table.Cursor().SetRecordFilter(
                {.Code = [](void*, const uint8_t*) { return false; }, .Data = nullptr});
            table.SetReadOnlyMark(true);
          }
        };
        processor.SetSQLText(std::string(c.first) + "; " + c.second);
        processor.ExecSQL();
      }
      ASSERT_EQ(results.size(), 2u) << c.second;
      EXPECT_EQ(results[1], alone) << c.first << "; " << c.second;
      EXPECT_EQ(names[0] == names[1], c.taken) << c.first << "; " << c.second;
      std::vector<std::string> after;
      temporary.GetTableNames(after);
      EXPECT_EQ(after, before) << c.first << "; " << c.second;
    }
  }
}

// The read locks of the execute frame: a table another connection is
// writing is "Table is locked" once the attempts are spent, and the same
// statement runs once it is free.
TEST(SQLStatementFrameTest, ALockedTableEndsTheStatement) {
  os::test::TempFolder folder;
  const std::string file = folder.File("locks.dbo");
  auto connect = [&](TZDBLocalSession& session, bool create) {
    session.DatabaseName = "locks";
    session.DatabaseFileName = file;
    session.MultiUser = true;
    if (create) session.CreateDatabase();
    session.SetConnected(true);
  };
  TZDBLocalSession reader;
  connect(reader, true);
  test::MakeSQLTable(reader, "T", {{"ID", dtInteger}}, {{1}, {2}});
  TZDBLocalSession owner;
  connect(owner, false);
  TZDBSQLTable writer(owner, "T", {});
  writer.Open();
  ASSERT_TRUE(writer.Cursor().LockTable(ltWrite, {}, TZDBEditLocks::Respect));
  TZDBSessionQueryContext context(reader);
  context.MutableTableLockRetry() = {.Tries = 1, .SleepMs = 0};
  context.MutableStatementLockRetry() = {.Tries = 3, .SleepMs = 0};
  TZDBSQLProcessor processor(context);
  processor.SetSQLText("SELECT ID FROM T");
  EXPECT_EQ(testing::ErrorCodeOf([&] { processor.Open(); }), ecSelectTableLocked);
  ASSERT_TRUE(writer.Cursor().UnlockTable(ltWrite, {}));
  ASSERT_NE(processor.Open(), nullptr);
  EXPECT_EQ(processor.ResultDataSet()->RecordCount(), 2);
}

}  // namespace
}  // namespace zdb
