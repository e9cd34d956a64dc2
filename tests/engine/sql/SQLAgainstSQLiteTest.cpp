// Standard SQL run by the engine and by SQLite over the same random data:
// the results compared as multisets (or in order where the query orders on
// a unique key). Text is lower-case letters and digits, never empty, so
// that both engines order it alike; keys and groups hold NULLs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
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

}  // namespace
}  // namespace zdb
