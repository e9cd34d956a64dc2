// Whole scripts (tables made, rows inserted, changed and deleted, queries
// with subqueries, transactions) run through zdb-sql's runner on a new
// database file and through SQLite on the same script, compared result set
// by result set (headers, then rows: in order where the query orders them,
// else as multisets) and statement by statement (the rows each change
// affected).
//
// The table grows with every fault found: a script that once went wrong
// stays here. Scripts keep to SQL that both engines read alike: integers
// and short texts of lower-case letters and digits, computed columns named
// with AS, no NULL on either side of IN (a NULL searched for finds a
// NULL here), no ALL or ANY (SQLite has none), and START TRANSACTION standing
// for SQLite's BEGIN.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "tests/tools/SQLiteOracle.h"
#include "tools/ZDBSqlRunner.h"

namespace zdb {
namespace {

// Each entry of the table becomes one parameterized test, which shares no state with the others:
// both engines start from an empty database. SQLite has to run first, because the runner's output
// is one stream of lines and the headers SQLite gave are what cuts it into result sets. The two
// outcomes then have the same shape and are compared piece by piece. Whether the rows of a set are
// sorted before that is read from the text of the script itself, by finding the query that
// produced the set.
struct Script {
  // Shown as the test's name once everything but letters and digits has become an underscore, so
  // "rows in, changed and out" ends up as rows_in__changed_and_out. Two names must still differ
  // after that change.
  const char* name;
  // Neighbouring literals are joined with nothing between them, so a statement broken over two
  // lines needs a space at the break. Each semicolon must end a statement: Ordered splits the text
  // at every one, even inside a quoted text.
  const char* sql;
};

// Every script makes its own tables, as nothing is left from the one before. Many are built so
// that a wrong method shows in the numbers. In the indexed update, the rows with a above 5 are 6,
// 7, 9 and 20, so four rows change and become 7, 8, 10 and 21; a scan that met a moved key again
// would change a row twice. In the update from the row as it was, (1, 2) and (3, 4) must become
// (2, 1) and (4, 3); using the new a for b would give (2, 2).
const Script kScripts[] = {
    {"rows in, changed and out",
     "CREATE TABLE t (id INTEGER NOT NULL, name VARCHAR(10), grp INTEGER, PRIMARY KEY (id));"
     "INSERT INTO t VALUES (1, 'a', 1), (2, 'b', 1), (3, 'c', 2);"
     "INSERT INTO t (id, name) VALUES (4, 'd');"
     "INSERT INTO t (name, id, grp) VALUES ('e', 5, 3);"
     "SELECT * FROM t ORDER BY id;"
     "UPDATE t SET grp = grp + 10, name = name || 'x' WHERE id > 1;"
     "SELECT id, name, grp FROM t ORDER BY id;"
     "DELETE FROM t WHERE grp IS NULL;"
     "DELETE FROM t WHERE id = 99;"
     "SELECT id, grp FROM t ORDER BY id;"
     "DELETE FROM t;"
     "SELECT COUNT(*) AS n FROM t;"},
    {"a table inserted into itself doubles once",
     "CREATE TABLE t (a INTEGER, b VARCHAR(5));"
     "INSERT INTO t VALUES (1, 'x'), (2, 'y'), (3, 'z');"
     "INSERT INTO t SELECT * FROM t;"
     "INSERT INTO t (a) SELECT a + 10 FROM t WHERE b = 'x';"
     "SELECT a, b FROM t;"},
    {"an update of an indexed key changes each row once",
     "CREATE TABLE t (a INTEGER, b INTEGER);"
     "CREATE INDEX ia ON t (a);"
     "INSERT INTO t VALUES (1, 1), (4, 2), (6, 3), (7, 4), (9, 5), (20, 6);"
     "UPDATE t SET a = a + 1 WHERE a > 5;"
     "SELECT a, b FROM t ORDER BY b;"
     "START TRANSACTION;"
     "UPDATE t SET a = a + 1 WHERE a > 5;"
     "COMMIT;"
     "SELECT a, b FROM t ORDER BY b;"},
    {"an update reads every new value from the row as it was",
     "CREATE TABLE t (a INTEGER, b INTEGER);"
     "INSERT INTO t VALUES (1, 2), (3, 4);"
     "UPDATE t SET a = b, b = a;"
     "SELECT a, b FROM t ORDER BY a;"},
    {"subqueries in conditions",
     "CREATE TABLE t (id INTEGER, grp INTEGER, v INTEGER);"
     "CREATE TABLE u (k INTEGER, w INTEGER);"
     "INSERT INTO t VALUES (1, 1, 10), (2, 1, 20), (3, 2, 30), (4, 3, 40), (5, 3, 50);"
     "INSERT INTO u VALUES (1, 100), (3, 300), (3, 301), (9, 900);"
     "SELECT id FROM t WHERE grp IN (SELECT k FROM u) ORDER BY id;"
     "SELECT id FROM t WHERE grp NOT IN (SELECT k FROM u) ORDER BY id;"
     "SELECT id FROM t a WHERE EXISTS (SELECT * FROM u b WHERE b.k = a.grp) ORDER BY id;"
     "SELECT id FROM t a WHERE NOT EXISTS (SELECT * FROM u b WHERE b.k = a.grp) ORDER BY id;"
     "SELECT id FROM t WHERE v = (SELECT MAX(v) FROM t);"
     "SELECT id FROM t WHERE v > (SELECT AVG(v) FROM t) ORDER BY id;"
     "SELECT id FROM t a WHERE a.v > (SELECT MIN(b.v) FROM t b WHERE b.grp = a.grp) ORDER BY id;"},
    {"subqueries in the select list",
     "CREATE TABLE t (id INTEGER, grp INTEGER);"
     "CREATE TABLE u (k INTEGER, w INTEGER);"
     "INSERT INTO t VALUES (1, 1), (2, 1), (3, 2), (4, 4);"
     "INSERT INTO u VALUES (1, 5), (1, 6), (2, 7);"
     "SELECT id, (SELECT COUNT(*) FROM u WHERE u.k = t.grp) AS n FROM t ORDER BY id;"
     "SELECT id, (SELECT MAX(w) FROM u WHERE u.k = t.grp) AS m FROM t ORDER BY id;"
     "SELECT a.id, (SELECT COUNT(*) FROM t b WHERE b.id <= a.id) AS r FROM t a ORDER BY id;"
     "SELECT id, (SELECT MAX(w) FROM u) AS m FROM t ORDER BY id;"},
    {"changes driven by subqueries",
     "CREATE TABLE t (id INTEGER, grp INTEGER, v INTEGER);"
     "CREATE TABLE u (k INTEGER, w INTEGER);"
     "INSERT INTO t VALUES (1, 1, 0), (2, 1, 0), (3, 2, 0), (4, 3, 0);"
     "INSERT INTO u VALUES (1, 5), (1, 6), (3, 7);"
     "UPDATE t SET v = (SELECT MAX(w) FROM u WHERE u.k = t.grp);"
     "SELECT id, v FROM t ORDER BY id;"
     "DELETE FROM t WHERE grp IN (SELECT k FROM u WHERE w > 6);"
     "SELECT id FROM t ORDER BY id;"
     "DELETE FROM t WHERE NOT EXISTS (SELECT * FROM u WHERE u.k = t.grp);"
     "SELECT id FROM t ORDER BY id;"
     "INSERT INTO t SELECT k + 10, k, w FROM u WHERE w >= 6;"
     "SELECT id, grp, v FROM t ORDER BY id;"},
    {"a rollback undoes, a commit keeps",
     "CREATE TABLE t (id INTEGER, v INTEGER);"
     "INSERT INTO t VALUES (1, 1), (2, 2);"
     "START TRANSACTION;"
     "INSERT INTO t VALUES (3, 3);"
     "UPDATE t SET v = v * 10;"
     "DELETE FROM t WHERE id = 1;"
     "ROLLBACK;"
     "SELECT id, v FROM t ORDER BY id;"
     "START TRANSACTION;"
     "INSERT INTO t VALUES (3, 3);"
     "UPDATE t SET v = v * 10 WHERE id > 1;"
     "COMMIT;"
     "SELECT id, v FROM t ORDER BY id;"},
    {"tables made, dropped and made again",
     "CREATE TABLE IF NOT EXISTS t (a INTEGER);"
     "CREATE TABLE IF NOT EXISTS t (a INTEGER);"
     "INSERT INTO t VALUES (1);"
     "DROP TABLE IF EXISTS t;"
     "DROP TABLE IF EXISTS t;"
     "CREATE TABLE t (a INTEGER, b VARCHAR(3) DEFAULT 'q');"
     "INSERT INTO t (a) VALUES (7);"
     "SELECT a, b FROM t;"},
    {"rows copied from a join and a grouping",
     "CREATE TABLE t (id INTEGER, g INTEGER);"
     "CREATE TABLE u (g INTEGER, name VARCHAR(8));"
     "CREATE TABLE j (id INTEGER, name VARCHAR(8));"
     "CREATE TABLE s (g INTEGER, n INTEGER, total INTEGER);"
     "INSERT INTO t VALUES (1, 1), (2, 1), (3, 2), (4, 5);"
     "INSERT INTO u VALUES (1, 'one'), (2, 'two'), (3, 'three');"
     "INSERT INTO j SELECT t.id, u.name FROM t JOIN u ON t.g = u.g;"
     "INSERT INTO s SELECT g, COUNT(*), SUM(id) FROM t GROUP BY g;"
     "SELECT id, name FROM j ORDER BY id;"
     "SELECT g, n, total FROM s ORDER BY g;"},
    {"NULLs set, tested and kept",
     "CREATE TABLE t (id INTEGER, v INTEGER, w VARCHAR(4));"
     "INSERT INTO t VALUES (1, NULL, 'a'), (2, 2, NULL), (3, 3, 'c');"
     "UPDATE t SET v = NULL WHERE id = 3;"
     "UPDATE t SET w = 'z' WHERE w IS NULL;"
     "UPDATE t SET v = 0 WHERE v IS NULL AND id = 1;"
     "SELECT id, v, w FROM t ORDER BY id;"
     "DELETE FROM t WHERE v IS NULL;"
     "SELECT id FROM t ORDER BY id;"},
    {"a table changed by what it holds itself",
     "CREATE TABLE t (id INTEGER, p INTEGER, v INTEGER);"
     "INSERT INTO t VALUES (1, 0, 5), (2, 1, 7), (3, 1, 2), (4, 2, 9), (5, 9, 1);"
     "DELETE FROM t WHERE p NOT IN (SELECT id FROM t) AND p > 0;"
     "SELECT id FROM t ORDER BY id;"
     "UPDATE t AS a SET v = (SELECT MAX(b.v) FROM t b WHERE b.p = a.id) WHERE EXISTS "
     "(SELECT * FROM t c WHERE c.p = a.id);"
     "SELECT id, v FROM t ORDER BY id;"
     "START TRANSACTION;"
     "DELETE FROM t WHERE v < (SELECT MAX(v) FROM t);"
     "INSERT INTO t SELECT id + 100, p, v FROM t;"
     "COMMIT;"
     "SELECT id, p, v FROM t ORDER BY id;"},
    {"texts changed through an index",
     "CREATE TABLE t (k VARCHAR(6), n INTEGER);"
     "CREATE INDEX tk ON t (k);"
     "INSERT INTO t VALUES ('b', 1), ('a', 2), ('c', 3), ('a', 4);"
     "UPDATE t SET k = k || 'x' WHERE k >= 'b';"
     "UPDATE t SET n = n * 10 WHERE k = 'a';"
     "DELETE FROM t WHERE k = 'cx';"
     "SELECT k, n FROM t ORDER BY n;"},
    {"a table read again by a subquery of its own query",
     "CREATE TABLE t (id INTEGER, v INTEGER);"
     "INSERT INTO t VALUES (1, 30), (2, 10), (3, 20), (4, 10);"
     "SELECT id, (SELECT COUNT(*) FROM t AS x WHERE x.v < t.v) AS r FROM t ORDER BY id;"
     "SELECT id FROM t WHERE EXISTS (SELECT 1 FROM t AS x WHERE x.v > t.v AND x.id > t.id) "
     "ORDER BY id;"
     "UPDATE t SET v = (SELECT MAX(x.v) FROM t AS x WHERE x.id < t.id) WHERE id > 2;"
     "SELECT id, v FROM t ORDER BY id;"},
    // What the random comparison (SqlRandomAgainstSQLiteTest.cpp) found,
    // each shrunk to its case.
    {"a union of an integer and an average keeps the fraction",
     "CREATE TABLE t1 (a INTEGER, b INTEGER);"
     "CREATE TABLE t2 (a INTEGER, b INTEGER);"
     "INSERT INTO t2 VALUES (3, 0), (3, 3);"
     "SELECT COUNT(1) AS c0 FROM t1 UNION SELECT AVG(DISTINCT b) AS c3 FROM t2 AS x2;"},
    {"one column named twice by a derived table",
     "CREATE TABLE t1 (a INTEGER, b INTEGER);"
     "INSERT INTO t1 VALUES (1, 2), (3, 4);"
     "SELECT AVG(d3.c6) AS v FROM (SELECT b AS c5, x4.b AS c6 FROM t1 AS x4) AS d3;"
     "SELECT d.c5, d.c6 FROM (SELECT b AS c5, x4.b AS c6 FROM t1 AS x4) AS d ORDER BY c5;"},
    {"three tables whose first two a condition reads",
     "CREATE TABLE t1 (a INTEGER, b INTEGER);"
     "CREATE TABLE t2 (a INTEGER, b INTEGER, d INTEGER);"
     "INSERT INTO t1 VALUES (4, 0);"
     "INSERT INTO t2 VALUES (4, -1, 1);"
     "SELECT COUNT(*) AS n FROM t1, t2 AS x0, t2 AS x1 WHERE x0.d + t1.b < 3;"
     "SELECT DISTINCT 0 AS c FROM t1, t2, t2 AS x0 WHERE t1.a = t2.a;"
     "SELECT DISTINCT 0 AS c FROM t1, t2, t2 AS x0;"
     "SELECT x0.b AS c FROM t1, t2, t2 AS x0;"},
    {"correlated subqueries over joins",
     "CREATE TABLE t1 (a INTEGER, b INTEGER);"
     "CREATE TABLE t2 (a INTEGER, b INTEGER, d INTEGER);"
     "INSERT INTO t1 VALUES (3, 2), (-1, NULL);"
     "INSERT INTO t2 VALUES (3, 3, NULL), (1, 1, 5);"
     "SELECT x2.a AS q FROM t2 AS x2 WHERE 1 IN (SELECT x6.a FROM t2 AS x5 LEFT JOIN t2 AS x6 ON "
     "x5.a < 2 WHERE x2.a <> x6.a);"
     "SELECT x8.a AS q FROM t1 AS x8 CROSS JOIN t1 AS x9 LEFT JOIN t2 AS x10 ON 4 <= 1 WHERE "
     "EXISTS (SELECT 1 FROM t1 AS x12 WHERE x9.a <> b);"
     "SELECT a AS q FROM t2 WHERE 3 <> (SELECT MAX(1) FROM t1 AS x14, t1 AS x15 WHERE x15.a > -2);"
     "SELECT (SELECT COUNT(*) FROM t2 JOIN t1 AS x4 ON 1 = (t2.a + x4.b)) AS q FROM t2;"
     "SELECT CASE WHEN 1 = (SELECT COUNT(*) FROM t2 AS x2 LEFT JOIN t2 AS x3 ON 1 >= 1 WHERE 1 "
     "<= t2.b) THEN 1 ELSE 0 END AS q FROM t2, t1, t2 AS x0;"
     "SELECT 1 AS q FROM t2 LEFT JOIN (SELECT 1 AS c13, x12.b AS c14 FROM t1 AS x11, t2 AS x12) "
     "AS d10 ON 1 = 1 WHERE NOT EXISTS (SELECT 1 FROM t1 WHERE t2.b = 7);"
     "SELECT CASE WHEN 1 < x1.b THEN 1 ELSE 4 END AS q FROM t1 AS x0 LEFT JOIN t1 AS x1 ON 1 <= "
     "1 JOIN t2 AS x2 ON 6 <> 1 WHERE 1 NOT IN (SELECT d FROM t2 WHERE EXISTS (SELECT 1 FROM t1 "
     "WHERE b > t2.b));"
     "SELECT (SELECT COUNT(*) FROM t2 JOIN t1 ON 1 <= 1 WHERE (SELECT COUNT(*) FROM t1 LEFT JOIN "
     "t1 AS x1 ON 1 > 1 WHERE t2.b < t1.a) > 0) AS q FROM t2;"},
    {"columns of the enclosing row in a subquery's select list",
     "CREATE TABLE t1 (a INTEGER, b INTEGER);"
     "CREATE TABLE t2 (c INTEGER);"
     "INSERT INTO t1 VALUES (1, 10), (2, 20), (3, 30);"
     "INSERT INTO t2 VALUES (5), (6);"
     "SELECT a, (SELECT MAX(c) + t1.b FROM t2) AS z FROM t1 ORDER BY a;"
     "SELECT a, (SELECT t1.b FROM t2 WHERE c = 5) AS z FROM t1 ORDER BY a;"
     "SELECT a FROM t1 WHERE a IN (SELECT t1.a FROM t1 AS y WHERE y.a = t1.a - 1) ORDER BY a;"
     "SELECT a FROM t1 WHERE ((SELECT MAX(c) FROM t2) = 6 AND 1 < a) ORDER BY a;"},
    {"groups over changed rows",
     "CREATE TABLE t (g INTEGER, v INTEGER);"
     "INSERT INTO t VALUES (1, 1), (1, 2), (2, 3), (2, 4), (3, 5);"
     "UPDATE t SET g = 2 WHERE v = 5;"
     "DELETE FROM t WHERE v = 1;"
     "SELECT g, COUNT(*) AS n, SUM(v) AS s FROM t GROUP BY g ORDER BY g;"
     "SELECT g FROM t GROUP BY g HAVING SUM(v) > (SELECT MIN(v) FROM t) ORDER BY g;"},
    {"a set operation pairs items whose aliases are their sources' column names",
     "CREATE TABLE t (id INTEGER, grp INTEGER);"
     "CREATE TABLE u (k INTEGER, grp INTEGER);"
     "INSERT INTO t VALUES (1, 2), (2, 4), (3, 1), (4, 3), (5, 0), (6, 2), (7, 4), (8, 1);"
     "INSERT INTO u VALUES (0, 1), (2, 1), (4, 1);"
     "SELECT (grp + id) - id AS id FROM t INTERSECT SELECT k FROM u;"
     "SELECT (grp + id) - id AS id FROM t EXCEPT SELECT k FROM u;"
     "SELECT id AS grp, grp AS id FROM t WHERE grp < 2 UNION SELECT k, grp FROM u;"},
};

// A script's outcome: each result set (header, rows), the rows each other
// statement affected.
struct Outcome {
  // The first string of each set is the header line and the rest are rows, one line each. The
  // header is there even when a query gives no rows, and the code that cuts and sorts relies on
  // that.
  std::vector<std::vector<std::string>> results;
  // In script order, so a difference at one position points to one statement.
  std::vector<long long> affected;
};

// Replaces every occurrence and is case-sensitive. The search string must not be empty, since an
// empty one is found at every position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the text just put in, so a replacement that contains the search
  // string is not replaced again. With BEGIN put in at position p, the next search starts at p +
  // 5.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Gives the expected outcome. The in-memory database belongs to this one connection and is gone
// when it closes. A failed open or a script error is recorded with EXPECT, not ASSERT, because
// ASSERT can only be used in functions that return void; the test therefore goes on with whatever
// came back.
Outcome OfSQLite(const std::string& script) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  const test::SQLiteOutcome lite =
      test::RunOnSQLite(db, Replace(script, "START TRANSACTION", "BEGIN"));
  // The outcome is held by value, so it can still be read after the connection is closed.
  sqlite3_close(db);
  EXPECT_EQ(lite.Error, "") << "SQLite";
  return {lite.Results, lite.Affected};
}

// Our CSV cut into result sets at the headers SQLite gave.
Outcome OfOurs(const std::string& script, const Outcome& expected, std::string& errors) {
  // The database file gets a directory of its own, so whatever else is written beside it goes away
  // with it, and a script's CREATE TABLE does not meet tables of another run.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / MakeUniqueName("zdbsqlscripts");
  std::filesystem::create_directories(dir);
  std::ostringstream out, err;
  const int status = RunSqlScript((dir / "s.dbo").string(), script, out, err);
  // Only done once the runner has returned; from here on everything needed is in the two string
  // streams.
  std::filesystem::remove_all(dir);
  Outcome outcome;
  std::istringstream lines(out.str());
  std::istringstream notes(err.str());
  std::string line;
  while (std::getline(notes, line)) {
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a test for a prefix.
    if (line.rfind("rows affected: ", 0) == 0) {
      // The prefix is 15 characters long, so "rows affected: 3" leaves "3".
      outcome.affected.push_back(std::stoll(line.substr(15)));
    } else {
      // Any other line on the error stream counts as an error and makes the test fail. The string
      // is added to, not cleared, so the caller passes in an empty one.
      errors += line + "\n";
    }
  }
  // A failure that wrote no message must still fail the test; where there is a message, it says
  // more than the status.
  if (status != 0 && errors.empty()) errors = "exit status " + std::to_string(status);
  size_t next = 0;
  while (std::getline(lines, line)) {
    // Only the next expected header is compared, so a header that occurs twice is no problem. The
    // rollback script gives id,v then two rows, then id,v then three rows, and is cut into sets of
    // three and four lines. A row that reads exactly like the next header would be taken for it,
    // so scripts must avoid that.
    if (next < expected.results.size() && line == expected.results[next].front()) {
      outcome.results.push_back({line});
      ++next;
    } else if (!outcome.results.empty()) {
      // A header that differs from SQLite's also lands here, as if it were a row. The next
      // expected header then stays unmatched and later lines pile up in this set, so the test
      // fails on the number of sets or on their content.
      outcome.results.back().push_back(line);
    } else {
      // Output before the first expected header is kept and marked, so that it shows in the
      // failure instead of being lost.
      outcome.results.push_back({"(no header) " + line});
    }
  }
  return outcome;
}

// Counts from 0 and looks only at statements that begin with SELECT, so an INSERT that takes its
// rows from a SELECT is passed over, as it gives no result set. The keywords are looked for in
// capitals, and ORDER BY anywhere in the statement counts, a subquery included.
bool Ordered(const std::string& script, size_t resultNo) {
  // The resultNo-th statement with a result orders it when it says so.
  size_t seen = 0;
  size_t start = 0;
  while (start < script.size()) {
    size_t end = script.find(';', start);
    // The last statement may lack its semicolon; it then runs to the end of the text.
    if (end == std::string::npos) end = script.size();
    const std::string statement = script.substr(start, end - start);
    if (test::FirstWordOf(statement.c_str()) == "SELECT") {
      if (seen == resultNo) return statement.find("ORDER BY") != std::string::npos;
      ++seen;
    }
    // Steps over the semicolon. After a last statement without one, this lies past the end and
    // stops the loop.
    start = end + 1;
  }
  // With no such query the rows are compared in any order.
  return false;
}

// Holds nothing itself; it is there to hand each test its Script.
class SqlScriptsTest : public ::testing::TestWithParam<Script> {};

TEST_P(SqlScriptsTest, GiveWhatSQLiteGives) {
  const std::string script = GetParam().sql;
  // Comes before our run, which needs these headers.
  const Outcome lite = OfSQLite(script);
  std::string errors;
  const Outcome ours = OfOurs(script, lite, errors);
  EXPECT_EQ(errors, "");
  // EXPECT lets the test go on, so a wrong count and the wrong rows it led to are reported
  // together.
  EXPECT_EQ(ours.affected, lite.affected) << "rows affected, statement by statement";
  // This one has to stop the test, since the loop below uses SQLite's number of sets to index
  // ours.
  ASSERT_EQ(ours.results.size(), lite.results.size());
  for (size_t i = 0; i < lite.results.size(); ++i) {
    // Copies, because sorting changes them and both outcomes are const.
    std::vector<std::string> a = ours.results[i];
    std::vector<std::string> b = lite.results[i];
    if (!Ordered(script, i)) {
      // The header stays in front and only the rows are sorted. They sort as text, 10 before 9,
      // which does no harm as both sides are sorted alike. Repeated rows are kept, so their number
      // counts too: the table inserted into itself must give eight rows, two each for 1, 2, 3 and
      // 11.
      std::sort(a.begin() + 1, a.end());
      std::sort(b.begin() + 1, b.end());
    }
    EXPECT_EQ(a, b) << "result set " << i + 1;
  }
}

// GoogleTest puts the generated name at the end of the full test name, so a single script can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Scripts, SqlScriptsTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) {
                           std::string name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names. The cast is needed because isalnum is undefined for a negative
                           // char.
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace zdb
