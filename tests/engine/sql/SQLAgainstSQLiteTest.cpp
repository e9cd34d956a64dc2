// Standard SQL run by the engine and by SQLite over the same random data:
// the results compared as multisets (or in order where the query orders on
// a unique key). Text is lower-case letters and digits, never empty, so
// that both engines order it alike; keys and groups hold NULLs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "tests/engine/sql/ChainedJoins.h"
#include "tests/engine/sql/SQLTestSupport.h"

namespace zdb {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct Row {
  int32_t id;
  int32_t grp;  // -1: NULL
  std::string name;
};

class SQLAgainstSQLiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(4711);
    auto text = [&] {
      static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
      std::string s(1 + random() % 5, 'a');
      for (char& c : s) c = kChars[random() % 36];
      return s;
    };
    for (int32_t id = 1; id <= 300; ++id)
      t_.push_back({id, random() % 8 == 0 ? -1 : static_cast<int32_t>(random() % 15), text()});
    for (int32_t g = 0; g < 20; g += 2) u_.push_back({g, g == 18 ? -1 : g % 12, text()});

    session_.DatabaseName = "MEMORY";
    session_.SetConnected(true);
    context_ = std::make_unique<TZDBSessionQueryContext>(session_);
    Fill("T", t_, {"ID", "GRP", "NAME"});
    Fill("U", u_, {"K", "GRP", "LABEL"});

    ASSERT_EQ(sqlite3_open(":memory:", &lite_), SQLITE_OK);
    Exec("CREATE TABLE T(ID INTEGER, GRP INTEGER, NAME TEXT)");
    Exec("CREATE TABLE U(K INTEGER, GRP INTEGER, LABEL TEXT)");
    for (const auto& [table, rows] : {std::pair{"T", &t_}, std::pair{"U", &u_}}) {
      for (const Row& r : *rows) {
        Exec("INSERT INTO " + std::string(table) + " VALUES(" + std::to_string(r.id) + "," +
             (r.grp < 0 ? std::string("NULL") : std::to_string(r.grp)) + ",'" + r.name + "')");
      }
    }
  }
  void TearDown() override {
    sqlite3_close(lite_);
    for (const char* name : {"T", "U"}) {
      TZDBLocalCursor drop;
      drop.SetSession(&session_);
      drop.SetTableName(name);
      drop.DeleteTable();
    }
  }

  void Fill(const char* name, const std::vector<Row>& rows, std::vector<const char*> columns) {
    std::vector<std::vector<test::SQLValue>> values;
    for (const Row& r : rows)
      values.push_back({r.id, r.grp < 0 ? test::SQLValue() : test::SQLValue(r.grp), r.name});
    test::MakeSQLTable(
        session_, name,
        {{columns[0], dtInteger}, {columns[1], dtInteger}, {columns[2], dtString, 10}}, values);
  }
  void Exec(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(lite_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }

  Rows Ours(const std::string& sql) {
    try {
      return RunOurs(sql);
    } catch (const std::exception& e) {
      ADD_FAILURE() << sql << ": " << e.what();
      return {};
    }
  }
  Rows RunOurs(const std::string& sql) {
    TZDBSQLProcessor processor(*context_);
    processor.SetSQLText(sql);
    processor.Open();
    return test::RowsOf(*processor.ResultDataSet());
  }
  Rows Theirs(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(lite_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
    Rows rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        row.push_back(text ? text : "NULL");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(s);
    return rows;
  }

  // The rows of each query as SQLite gives them: as multisets, or in order.
  void ExpectSameRows(std::span<const char* const> unordered,
                      std::span<const char* const> ordered) {
    for (const char* sql : unordered) {
      Rows ours = Ours(sql);
      Rows theirs = Theirs(sql);
      std::sort(ours.begin(), ours.end());
      std::sort(theirs.begin(), theirs.end());
      EXPECT_EQ(ours, theirs) << sql;
    }
    for (const char* sql : ordered) EXPECT_EQ(Ours(sql), Theirs(sql)) << sql;
  }

  std::vector<Row> t_;
  std::vector<Row> u_;
  TZDBLocalSession session_;
  std::unique_ptr<TZDBSessionQueryContext> context_;
  sqlite3* lite_ = nullptr;
};

TEST_F(SQLAgainstSQLiteTest, SameRowsAsSQLite) {
  const char* const unordered[] = {
      "SELECT ID, NAME FROM T WHERE GRP = 3",
      "SELECT ID FROM T WHERE ID BETWEEN 50 AND 80 AND GRP IS NOT NULL",
      "SELECT DISTINCT GRP FROM T",
      "SELECT DISTINCT GRP, NAME FROM T WHERE ID > 200",
      "SELECT T.ID, U.LABEL FROM T JOIN U ON T.GRP = U.GRP",
      "SELECT T.ID, U.LABEL FROM T, U WHERE T.GRP = U.GRP AND U.K > 4",
      "SELECT T.ID, U.LABEL FROM T LEFT JOIN U ON T.GRP = U.GRP",
      "SELECT T.ID, U.LABEL FROM T LEFT JOIN U ON T.GRP = U.GRP AND U.K < 10",
      "SELECT T.ID, U.K FROM T RIGHT JOIN U ON T.GRP = U.GRP",
      "SELECT T.ID, U.K FROM T FULL JOIN U ON T.GRP = U.GRP",
      // Extra ON conditions over keys that repeat on both sides.
      "SELECT T.ID, U.K FROM T FULL JOIN U ON T.GRP = U.GRP AND U.K > 6",
      "SELECT T.ID, U.K FROM T RIGHT JOIN U ON T.GRP = U.GRP AND T.ID < 100",
      "SELECT U.K, T.ID FROM U LEFT JOIN T ON T.GRP = U.GRP AND T.ID > 150",
      "SELECT X.ID, Y.ID FROM T X JOIN T Y ON X.GRP = Y.GRP AND X.ID < Y.ID WHERE X.ID < 40",
      "SELECT T.ID, U.K FROM T JOIN U ON T.ID = U.K JOIN T X ON X.ID = U.GRP",
      // A comma join on two equalities, the first over values that repeat;
      // and one made again for every row of the enclosing query.
      "SELECT X.ID, Y.ID FROM T X, T Y WHERE X.GRP = Y.GRP AND X.NAME = Y.NAME",
      "SELECT U.K, (SELECT COUNT(*) FROM T X, T Y WHERE X.GRP = Y.GRP AND X.ID = Y.ID AND "
      "Y.ID < U.K * 20) FROM U",
      "SELECT GRP, COUNT(*), SUM(ID), MIN(NAME), MAX(ID) FROM T GROUP BY GRP",
      "SELECT GRP, COUNT(*) FROM T GROUP BY GRP HAVING COUNT(*) > 20",
      "SELECT U.GRP, COUNT(T.ID) FROM U LEFT JOIN T ON T.GRP = U.GRP GROUP BY U.GRP",
      "SELECT COUNT(*), COUNT(GRP), MIN(ID) FROM T",
      "SELECT NAME FROM T UNION SELECT LABEL FROM U",
      "SELECT GRP FROM T UNION ALL SELECT GRP FROM U",
      "SELECT GRP FROM T INTERSECT SELECT GRP FROM U",
      "SELECT GRP FROM T EXCEPT SELECT GRP FROM U",
      "SELECT ID + GRP, NAME FROM T WHERE GRP < 2",
  };
  const char* const ordered[] = {
      "SELECT ID, NAME FROM T WHERE GRP = 5 ORDER BY NAME DESC, ID",
      "SELECT T.ID, U.LABEL FROM T JOIN U ON T.GRP = U.GRP ORDER BY 2, 1 DESC",
  };
  ExpectSameRows(unordered, ordered);
}

// An item's alias that is another column's name: every item reads the
// column it names in the source; WHERE, ON and HAVING read the source's
// column of that name (the alias only where the source has none); ORDER BY
// reads the aliased item.
TEST_F(SQLAgainstSQLiteTest, AnAliasNeverHidesAColumnOfItsName) {
  const char* const unordered[] = {
      "SELECT ID AS GRP, GRP FROM T",
      "SELECT ID AS GRP, GRP AS NAME FROM T",
      "SELECT ID AS GRP, T.GRP FROM T",
      "SELECT ID AS GRP, X.GRP FROM T AS X",
      "SELECT GRP, ID AS GRP FROM T",
      "SELECT ID AS GRP, GRP + 1 FROM T",
      "SELECT ID + 1 AS GRP, GRP FROM T",
      "SELECT NAME AS ID, ID AS NAME, GRP FROM T",
      "SELECT ID AS GRP FROM T WHERE GRP = 3",
      "SELECT ID AS GRP, GRP FROM T WHERE GRP = 3",
      "SELECT ID AS X FROM T WHERE X < 10",
      "SELECT T.ID AS K, U.K FROM T JOIN U ON T.GRP = U.GRP",
      "SELECT T.ID AS K, U.LABEL FROM T JOIN U ON K = U.GRP",
      "SELECT T.ID AS K, U.LABEL FROM T, U WHERE K = U.GRP",
      "SELECT GRP AS ID, COUNT(*) FROM T GROUP BY GRP, ID HAVING ID > 290",
      "SELECT GRP AS X, COUNT(*) FROM T GROUP BY GRP HAVING X > 10",
  };
  const char* const ordered[] = {
      "SELECT ID AS GRP, GRP FROM T ORDER BY GRP",
      "SELECT GRP, ID AS GRP FROM T ORDER BY GRP DESC",
      "SELECT GRP AS ID, ID FROM T WHERE ID < 60 ORDER BY ID, 2",
  };
  ExpectSameRows(unordered, ordered);
}

// A comma join of a few of the chained tables (ChainedJoins.h, with NULLs
// among their bN) under a random tree of equalities between their
// columns and random further conditions, as SQL. Each table is written as
// itself, under an alias, as a derived table or as the right side of a
// LEFT JOIN; a table may be left out of the tree (a cross join); the
// conditions compare with constants, compare two tables otherwise than
// by equality, test for NULL or join two equalities by OR; the select list
// is columns, COUNT(*), DISTINCT columns or *, ordered by every column now
// and then (ordered: true).
std::string RandomChainedJoin(std::mt19937& random, int tables, bool& ordered) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  std::vector<int> all(test::kChainedJoinTables);
  for (int t = 0; t < test::kChainedJoinTables; ++t) all[static_cast<size_t>(t)] = t + 1;
  std::shuffle(all.begin(), all.end(), random);
  const std::vector<int> chosen(all.begin(), all.begin() + tables);
  // How each table is named in the conditions: q for an alias, d for a
  // derived table, t for itself (qualified or not).
  std::vector<char> qualifier(static_cast<size_t>(tables), 't');
  std::vector<std::string> from;
  for (int i = 0; i < tables; ++i) {
    const std::string n = std::to_string(chosen[static_cast<size_t>(i)]);
    switch (pick(8)) {
      case 0:
        qualifier[static_cast<size_t>(i)] = 'q';
        from.push_back("t" + n + " AS q" + n);
        break;
      case 1:
        qualifier[static_cast<size_t>(i)] = 'd';
        from.push_back("(SELECT a" + n + ", b" + n + ", x" + n + " FROM t" + n + " WHERE b" + n +
                       " > " + std::to_string(pick(4)) + ") AS d" + n);
        break;
      case 2:
        // Joined to the table written before it, as a LEFT JOIN: one
        // reference of two tables.
        if (!from.empty()) {
          const std::string m = std::to_string(chosen[static_cast<size_t>(i - 1)]);
          from.back() += " LEFT JOIN t" + n + " ON b" + m + " = a" + n;
          break;
        }
        [[fallthrough]];
      default:
        from.push_back("t" + n);
        break;
    }
  }
  auto column = [&](int i, char name) {
    const std::string n = std::to_string(chosen[static_cast<size_t>(i)]);
    std::string c(1, name);
    c += n;
    const char q = qualifier[static_cast<size_t>(i)];
    std::string written = q != 't' || pick(3) == 0 ? std::string(1, q) + n + "." + c : c;
    // Every fifth table named in capitals: names compare without regard to
    // case, also where a join of many columns finds them by a hash.
    if (chosen[static_cast<size_t>(i)] % 5 == 0)
      for (char& letter : written) letter = static_cast<char>(std::toupper(letter));
    return written;
  };
  std::vector<std::string> conditions;
  const int loose = tables > 2 && tables <= 6 && pick(6) == 0 ? 1 + pick(tables - 1) : -1;
  for (int i = 1; i < tables; ++i) {
    if (i == loose) continue;
    const int j = pick(i);
    switch (pick(8)) {
      case 0:
        conditions.push_back(column(i, 'a') + " = " + column(j, 'a'));
        break;
      case 1:
        conditions.push_back(column(i, 'b') + " = " + column(j, 'b'));
        break;
      case 2:
      case 3:
      case 4:
        conditions.push_back(column(i, 'a') + " = " + column(j, 'b'));
        break;
      default:
        conditions.push_back(column(j, 'a') + " = " + column(i, 'b'));
        break;
    }
  }
  for (int extra = pick(3); extra > 0; --extra) {
    const int i = pick(tables);
    const int j = pick(tables);
    const std::string c = std::to_string(1 + pick(test::kChainedJoinRows));
    const char name = pick(2) ? 'a' : 'b';
    switch (pick(7)) {
      case 0:
        conditions.push_back(column(i, name) + " = " + c);
        break;
      case 1:
        conditions.push_back(column(i, name) + (pick(2) ? " < " : " >= ") + c);
        break;
      case 2:
        conditions.push_back(column(i, name) + " <> " + c);
        break;
      case 3:
        conditions.push_back(column(i, 'a') + " < " + column(j, 'b'));
        break;
      case 4:
        conditions.push_back("(" + column(i, 'a') + " = " + column(j, 'b') + " OR " +
                             column(i, 'b') + " = " + c + ")");
        break;
      case 5:
        conditions.push_back(column(i, 'b') + (pick(2) ? " IS NULL" : " IS NOT NULL"));
        break;
      default:
        conditions.push_back(column(i, 'a') + " + " + column(j, 'a') + " > " + c);
        break;
    }
  }
  std::shuffle(conditions.begin(), conditions.end(), random);
  std::string select;
  ordered = false;
  const int shape = pick(8);
  if (shape == 0) {
    select = "COUNT(*)";
  } else if (shape == 1 && tables <= 3) {
    select = "*";
  } else {
    if (shape == 2) select = "DISTINCT ";
    const int count = 1 + pick(std::min(tables, 5));
    for (int k = 0; k < count; ++k) {
      if (k) select += ", ";
      select += column(pick(tables), "abx"[pick(3)]);
    }
    ordered = pick(4) == 0;
  }
  std::string sql = "SELECT " + select + " FROM ";
  std::shuffle(from.begin(), from.end(), random);
  for (size_t i = 0; i < from.size(); ++i) sql += (i ? ", " : "") + from[i];
  for (size_t i = 0; i < conditions.size(); ++i) sql += (i ? " AND " : " WHERE ") + conditions[i];
  if (ordered) {
    sql += " ORDER BY 1";
    for (int k = 2; k <= 1 + static_cast<int>(std::count(select.begin(), select.end(), ',')); ++k)
      sql += ", " + std::to_string(k);
  }
  return sql;
}

// Comma joins of many tables, planned on their equalities: the same rows
// as SQLite for random trees of equalities over 2 to 8 tables with random
// further conditions, and for chains of 20 and 64 tables (seeded).
TEST_F(SQLAgainstSQLiteTest, CommaJoinsOfManyTablesGiveWhatSQLiteGives) {
  // The tables go again whatever the test finds: the MEMORY database is
  // the process's.
  struct DropAtEnd {
    TZDBLocalSession& session;
    ~DropAtEnd() {
      for (int t = 1; t <= test::kChainedJoinTables; ++t) {
        TZDBLocalCursor drop;
        drop.SetSession(&session);
        drop.SetTableName("t" + std::to_string(t));
        try {
          drop.DeleteTable();
        } catch (const std::exception&) {
          // Not made: the test failed before.
        }
      }
    }
  } dropAtEnd{session_};
  // Our tables made as their CREATE TABLE says (the key unique), their
  // rows inserted by the same statements.
  for (int t = 1; t <= test::kChainedJoinTables; ++t) {
    const std::string n = std::to_string(t);
    const std::string a = "a" + n;
    const std::string b = "b" + n;
    const std::string x = "x" + n;
    test::MakeSQLTable(session_, ("t" + n).c_str(),
                       {{a.c_str(), dtInteger}, {b.c_str(), dtInteger}, {x.c_str(), dtString, 40}},
                       {}, {{"key", a.c_str(), true}});
  }
  for (const std::string& statement : test::ChainedJoinSetup(88, true)) {
    Exec(statement);
    if (statement.rfind("INSERT", 0) != 0) continue;
    TZDBSQLProcessor processor(*context_);
    processor.SetSQLText(statement);
    ASSERT_NO_THROW(processor.ExecSQL()) << statement;
  }
  std::vector<std::pair<std::string, bool>> queries;
  std::mt19937 random(20261225);
  for (int q = 0; q < 300; ++q) {
    bool ordered = false;
    std::string sql = RandomChainedJoin(random, 2 + static_cast<int>(random() % 7), ordered);
    queries.emplace_back(std::move(sql), ordered);
  }
  for (const int tables : {20, 64})
    for (std::string& sql : test::ChainedJoinQueries(tables, 4, static_cast<uint32_t>(tables)))
      queries.emplace_back(std::move(sql), false);
  // Joins of more than fifteen columns, whose names are found by a hash: a
  // column shown twice, and a table joined to itself (two columns of each
  // name).
  queries.emplace_back(
      "SELECT t1.x1, t1.x1 AS again, x2, a6 FROM t1, t2, t3, t4, t5, t6 WHERE a1 = b2 AND "
      "a2 = b3 AND a3 = b4 AND a4 = b5 AND a5 = b6 ORDER BY 1, 2, 3, 4",
      true);
  queries.emplace_back(
      "SELECT q1.x1, q2.x1, x3 FROM t1 AS q1, t1 AS q2, t2, t3, t4, t5 WHERE q1.a1 = q2.b1 AND "
      "q2.a1 = b2 AND a2 = b3 AND a3 = b4 AND a4 = b5 ORDER BY 1, 2, 3",
      true);
  // A derived table of eighteen columns, named in capitals from outside.
  queries.emplace_back(
      "SELECT D.X3, d.A6 FROM (SELECT a1, b1, x1, a2, b2, x2, a3, b3, x3, a4, b4, x4, a5, b5, x5, "
      "a6, b6, x6 FROM t1, t2, t3, t4, t5, t6 WHERE a1 = b2 AND a2 = b3 AND a3 = b4 AND a4 = b5 "
      "AND a5 = b6) AS d WHERE D.B1 > 3 ORDER BY 1, 2",
      true);
  size_t rows = 0;
  for (const auto& [sql, ordered] : queries) {
    Rows ours = Ours(sql);
    Rows theirs = Theirs(sql);
    if (!ordered) {
      std::sort(ours.begin(), ours.end());
      std::sort(theirs.begin(), theirs.end());
    }
    EXPECT_EQ(ours, theirs) << sql;
    rows += theirs.size();
  }
  // The queries find rows, not only empty results.
  EXPECT_GT(rows, queries.size());
}

}  // namespace
}  // namespace zdb
