// INSERT, UPDATE and DELETE through the SQL processor on a database file:
// the rows each statement affected, a table inserted into itself, an update
// of a key an index scan reads (inside and outside a transaction), the
// refusals (widths, leftovers, joins), MEMO values, the qualifier of SET,
// and an UPDATE whose first attempt fails counting only the attempt that
// succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/sql/SQLTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

class SQLDataChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.DatabaseName = "changes";
    session_.DatabaseFileName = folder_.File("changes.dbo");
    session_.CreateDatabase();
    session_.SetConnected(true);
    // Every statement commits: without waiting for the disk each time.
    if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(session_.DatabaseData()))
      disk->SetCommitSyncs(false);
    context_ = std::make_unique<TZDBSessionQueryContext>(session_);
    test::MakeSQLTable(session_, "T", {{"A", dtInteger}, {"B", dtInteger}},
                       {{1, 10}, {2, 20}, {3, 30}});
    test::MakeSQLTable(session_, "U", {{"X", dtInteger}}, {{2}, {3}, {4}});
  }
  void TearDown() override {
    context_.reset();
    if (session_.InTransaction()) session_.Rollback();
    session_.SetConnected(false);
  }

  // Runs the script; the rows each statement affected.
  std::vector<int64_t> Exec(const std::string& sql) {
    TZDBSQLProcessor processor(*context_);
    std::vector<int64_t> counts;
    processor.OnStatement = [&](const TZDBStatementOutcome& o) {
      counts.push_back(o.RowsAffected);
    };
    processor.SetSQLText(sql);
    processor.ExecSQL();
    total_ = processor.RowsAffected;
    return counts;
  }
  // The rows of a query, each as "a,b", sorted.
  std::vector<std::string> Rows(const std::string& sql) {
    TZDBSQLProcessor processor(*context_);
    processor.SetSQLText(sql);
    processor.Open();
    std::vector<std::string> rows;
    for (const auto& row : test::RowsOf(*processor.ResultDataSet())) {
      std::string text;
      for (const std::string& v : row) text += (text.empty() ? "" : ",") + v;
      rows.push_back(text);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  int32_t CodeOf(const std::string& sql) {
    message_.clear();
    try {
      Exec(sql);
    } catch (const EZDBException& e) {
      message_ = e.what();
      return e.NativeError();
    }
    return 0;
  }
  // A statement refused with the code and a message that holds the text.
  struct Refusal {
    const char* sql;
    int32_t code;
    const char* text;
  };
  void ExpectRefused(const Refusal& r) {
    EXPECT_EQ(CodeOf(r.sql), r.code) << r.sql << ": " << message_;
    EXPECT_NE(message_.find(r.text), std::string::npos) << r.sql << ": " << message_;
  }

  test::TempFolder folder_;
  TZDBLocalSession session_;
  std::unique_ptr<TZDBSessionQueryContext> context_;
  int64_t total_ = 0;
  std::string message_;
};

using Strings = std::vector<std::string>;

TEST_F(SQLDataChangeTest, RowsAffectedOfEachStatement) {
  EXPECT_EQ(Exec("INSERT INTO T VALUES (4, 40), (5, 50);"
                 "INSERT INTO T (B) VALUES (60);"
                 "INSERT INTO T SELECT X, X FROM U WHERE X > 2;"
                 "UPDATE T SET B = B + 1 WHERE A > 3;"
                 "DELETE FROM T WHERE A = 1;"
                 "SELECT * FROM T;"
                 "DELETE FROM T"),
            (std::vector<int64_t>{2, 1, 2, 3, 1, 0, 7}));
  EXPECT_EQ(total_, 16);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM T"), Strings{"0"});
}

TEST_F(SQLDataChangeTest, ATableInsertedIntoItselfDoublesOnce) {
  EXPECT_EQ(Exec("INSERT INTO T SELECT * FROM T"), std::vector<int64_t>{3});
  EXPECT_EQ(Rows("SELECT A, B FROM T"), (Strings{"1,10", "1,10", "2,20", "2,20", "3,30", "3,30"}));
  // Inside a transaction too.
  session_.StartTransaction();
  EXPECT_EQ(Exec("INSERT INTO T SELECT * FROM T WHERE A = 1"), std::vector<int64_t>{2});
  session_.Commit(false);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM T"), Strings{"8"});
}

TEST_F(SQLDataChangeTest, AnUpdateOfAKeyAScanReadsInOrderChangesEachRowOnce) {
  std::vector<std::vector<test::SQLValue>> rows;
  for (int32_t a = 1; a <= 200; ++a) rows.push_back({a, a});
  test::MakeSQLTable(session_, "K", {{"A", dtInteger}, {"B", dtInteger}}, rows, {{"ByA", "A"}});
  // Each changed row moves on in the index the scan follows.
  EXPECT_EQ(Exec("UPDATE K SET A = A + 1 WHERE A > 5"), std::vector<int64_t>{195});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM K WHERE A = B + 1"), Strings{"195"});
  session_.StartTransaction();
  EXPECT_EQ(Exec("UPDATE K SET A = A + 1 WHERE A > 5"), std::vector<int64_t>{195});
  session_.Commit(false);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM K WHERE A = B + 2"), Strings{"195"});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM K WHERE A = B"), Strings{"5"});
}

TEST_F(SQLDataChangeTest, RefusalsLeaveTheTablesAsTheyWere) {
  const Refusal cases[] = {
      // Widths: every VALUES row and a query against the column list.
      {"INSERT INTO T (A, B) VALUES (1)", ecInsertValueCount, "2 <> 1"},
      {"INSERT INTO T (A) VALUES (7), (8, 9)", ecInsertValueCount, "1 <> 2"},
      {"INSERT INTO T (A, B) VALUES (7, 8), (9)", ecInsertValueCount, "2 <> 1"},
      {"INSERT INTO T VALUES (1, 2, 3)", ecInsertValueCount, "2 <> 3"},
      {"INSERT INTO T (A) SELECT A, B FROM T", ecInsertValueCount, "1 <> 2"},
      {"INSERT INTO T SELECT A, B, A FROM T", ecInsertValueCount, "2 <> 3"},
      {"INSERT INTO T (A, C) VALUES (1, 2)", ecSQLColumnNotFound, "'C'"},
      // A misspelt or stray clause never changes every row.
      {"DELETE FROM T WERE A = 1", ecSQLEndExpected, "'A'"},
      {"UPDATE T SET B = 0 WERE A = 1", ecUpdateComma, "'WERE'"},
      {"UPDATE T SET B = 0 WHERE A = 1 B = 2", ecSQLEndExpected, "'B'"},
      {"UPDATE T SET (A, B) = (SELECT X, X FROM U WHERE X = 2) WERE A = 1", ecSQLEndExpected,
       "'WERE'"},
      {"INSERT INTO T VALUES (1, 2) JUNK", ecSQLEndExpected, "'JUNK'"},
      // An operator without its operand ends the value before it.
      {"INSERT INTO T (A) VALUES (7 +)", ecInsertListSeparator, "'+'"},
      {"INSERT INTO T (A) VALUES (7 + 1 -)", ecInsertListSeparator, "'-'"},
      {"UPDATE T SET B = 1 + WHERE A = 1", ecUpdateComma, "'+'"},
      {"UPDATE T SET B = B || WHERE A = 1", ecUpdateComma, "'||'"},
      {"DELETE FROM T WHERE A = 1 +", ecExprEndAfterOperator, "line 1, column 27"},
      // DELETE works on the rows of one table.
      {"DELETE FROM T, U", ecSQLDeleteNotOneTable, "one table"},
      {"DELETE FROM T JOIN U ON T.A = U.X", ecSQLDeleteNotOneTable, "one table"},
      {"DELETE FROM (SELECT * FROM T) D", ecSQLDeleteNotOneTable, "one table"},
      {"DELETE FROM T GROUP BY A", ecSQLDeleteNotOneTable, "one table"},
      {"DELETE FROM T WHERE A IN (SELECT X FROM U) UNION SELECT * FROM U", ecSQLEndExpected,
       "UNION"},
      // SET's qualifier is the table's name, not its alias.
      {"UPDATE T Z SET Z.B = 0", ecSQLUpdateQualifier, "'Z'"},
      {"UPDATE T SET (A, B) (SELECT X, X FROM U)", ecUpdateRowAssign, "'='"},
      {"UPDATE T SET (A B) = (SELECT X, X FROM U)", ecUpdateRowClose, "')'"},
  };
  const Strings before = Rows("SELECT A, B FROM T");
  for (const Refusal& c : cases) {
    ExpectRefused(c);
    EXPECT_EQ(Rows("SELECT A, B FROM T"), before) << c.sql;
  }
}

TEST_F(SQLDataChangeTest, ACommandCutShortOrMisSeparatedSaysWhere) {
  // (An open parenthesis is refused before any statement reads it.)
  const Refusal cases[] = {
      {"INSERT", ecInsertEndBeforeInto, "Unexpected end of SQL command found at line 1, column 1"},
      {"INSERT INTO T", ecInsertEndAfterTable,
       "Unexpected end of SQL command found at line 1, column 13"},
      {"INSERT INTO T (A, B)", ecInsertEndAfterColumns,
       "Unexpected end of SQL command found at line 1, column 20"},
      // Neither VALUES nor a query after the table.
      {"INSERT INTO T 5", ecInsertEndAfterColumns,
       "Unexpected end of SQL command found at line 1, column 15"},
      {"INSERT INTO T (A B) VALUES (1, 2)", ecInsertListSeparator,
       "')' or ',' symbol expected, but 'B' found at line 1, column 18"},
      {"INSERT INTO T VALUES (1 2)", ecInsertListSeparator,
       "')' or ',' symbol expected, but '2' found at line 1, column 25"},
      {"UPDATE T SET A = 1,", ecUpdateEndAfterComma,
       "Unexpected end of SQL command found at line 1, column 19"},
      {"START", ecStartTransactionEnd, "Unexpected end of SQL command found at line 1, column 1"},
      // The definitions are refused as they are read, before any table is
      // touched.
      {"DROP", ecSQLDropObjectEnd, "Unexpected end of SQL command found at line 1, column 1"},
      {"DROP INDEX", ecDropIndexEnd, "Unexpected end of SQL command found at line 1, column 6"},
      {"CREATE INDEX I ON T (A = B)", ecDefinitionIndexListEnd,
       "')' or ',' symbol expected, but '=' found at line 1, column 24"},
      // A word where a keyword belongs, and another keyword, have codes of
      // their own.
      {"CREATE UNIQUE I ON T (A)", ecDefinitionUniqueIndex,
       "'INDEX' keyword expected, but 'I' found at line 1, column 15"},
      {"CREATE UNIQUE KEY I ON T (A)", ecDefinitionPrimaryIndex,
       "'INDEX' keyword expected, but 'KEY' found at line 1, column 15"},
      {"CREATE INDEX I T (A)", ecDefinitionOnExpected,
       "'ON' keyword expected, but 'T' found at line 1, column 16"},
      {"CREATE INDEX I FROM T (A)", ecDefinitionOnAfterName,
       "'ON' keyword expected, but 'FROM' found at line 1, column 16"},
      // The end is named at the command's last token.
      {"SELECT A FROM T WHERE", ecExprConditionEnd,
       "Unexpected end of SQL command found at line 1, column 17"},
      {"SELECT A FROM T WHERE A =", ecExprEndAfterOperator,
       "Unexpected end of SQL command found at line 1, column 25"},
      {"UPDATE T SET B =\n  B *", ecExprEndAfterOperator,
       "Unexpected end of SQL command found at line 2, column 5"},
      // A list the command ends inside is the statement's own end; a
      // parenthesis left open elsewhere is the lexer's.
      {"CREATE INDEX I ON T (A", ecDefinitionIndexEnd,
       "Unexpected end of SQL command found at line 1, column 22"},
      {"CREATE INDEX I ON T (A DESC,", ecDefinitionIndexEnd,
       "Unexpected end of SQL command found at line 1, column 28"},
      {"CREATE TABLE V (A INTEGER, PRIMARY KEY (A", ecDefinitionIndexFieldsEnd,
       "Unexpected end of SQL command found at line 1, column 41"},
      {"SELECT (A FROM T", ecLexerMissingCloseParen, "Missing symbol ')' at line 1, column 8"},
      {"SELECT A FROM T WHERE (A = 1", ecLexerMissingCloseParen,
       "Missing symbol ')' at line 1, column 23"},
      {"SELECT A FROM T WHERE A = 1)", ecLexerUnexpectedCloseParen,
       "Unexpected symbol ')' found at line 1, column 28"},
  };
  for (const Refusal& c : cases) ExpectRefused(c);
  // A command whose parenthesis is open ends the script before any
  // statement runs.
  const Strings before = Rows("SELECT A, B FROM T");
  ExpectRefused(
      {"INSERT INTO T VALUES (9, 9); CREATE INDEX I ON T (A", ecDefinitionIndexEnd, "column 51"});
  ExpectRefused({"DELETE FROM T; SELECT (A FROM T", ecLexerMissingCloseParen, "column 23"});
  EXPECT_EQ(Rows("SELECT A, B FROM T"), before);
}

TEST_F(SQLDataChangeTest, SetFormsAndQualifiers) {
  Exec(
      "UPDATE T SET T.B = 5 WHERE A = 1;"
      "UPDATE T SET (A, B) = (SELECT X, X * 100 FROM U WHERE X = T.A + 1) WHERE A > 1;"
      "UPDATE T SET A = B, B = A WHERE A = 1");
  EXPECT_EQ(Rows("SELECT A, B FROM T"), (Strings{"3,300", "4,400", "5,1"}));
}

// The new values are read from the table as it was before the statement,
// whatever the order of the rows; a subquery that orders a base table
// makes its index outside the changes the statement holds back.
TEST_F(SQLDataChangeTest, UpdateValuesAreReadBeforeAnyRowChanges) {
  struct Case {
    const char* Sql;
    Strings Expected;
  };
  const Case cases[] = {
      {"UPDATE T SET B = (SELECT MAX(B) FROM T AS X WHERE X.A <> T.A)", {"1,30", "2,30", "3,20"}},
      {"UPDATE T SET B = (SELECT COUNT(*) FROM U WHERE U.X > T.A AND U.X IN (SELECT X FROM U "
       "ORDER BY 1))",
       {"1,3", "2,2", "3,1"}},
      {"UPDATE T SET (A, B) = (SELECT T.A + 10, COUNT(*) FROM T AS X WHERE X.A < T.A)",
       {"11,0", "12,1", "13,2"}},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM T; INSERT INTO T VALUES (1, 10), (2, 20), (3, 30)");
    EXPECT_EQ(Exec(c.Sql), std::vector<int64_t>{3}) << c.Sql;
    EXPECT_EQ(Rows("SELECT A, B FROM T"), c.Expected) << c.Sql;
  }
}

TEST_F(SQLDataChangeTest, MemoValuesKeepTheirWholeText) {
  test::MakeSQLTable(session_, "M", {{"ID", dtInteger}, {"NOTE", dtMemo}}, {});
  Exec(
      "INSERT INTO M VALUES (1, 'abc'), (2, 12);"
      "UPDATE M SET NOTE = NOTE || 'de' WHERE ID = 1");
  EXPECT_EQ(Rows("SELECT ID, NOTE FROM M"), (Strings{"1,abcde", "2,12"}));
  EXPECT_EQ(Rows("SELECT LENGTH(NOTE) FROM M"), (Strings{"2", "5"}));
}

// A sleeper that runs an action at its first sleep.
class TActingSleeper final : public rtl::TSleeper {
 public:
  explicit TActingSleeper(std::function<void()> action) : action_(std::move(action)) {}
  void Sleep(uint32_t) override {
    ++sleeps;
    if (action_) std::exchange(action_, nullptr)();
  }
  int sleeps = 0;

 private:
  std::function<void()> action_;
};

TEST_F(SQLDataChangeTest, AnUpdateCountsOnlyTheAttemptThatSucceeded) {
  test::MakeSQLTable(session_, "Q", {{"A", dtInteger}}, {{1}, {2}, {3}, {4}, {5}, {100}},
                     {{"ByA", "A", true}});
  // The first attempt moves 1 to 4 and then meets 100 with 5; between the
  // attempts 100 goes, and the second attempt moves all five.
  TActingSleeper sleeper([&] { Exec("DELETE FROM Q WHERE A = 100"); });
  context_->MutableUpdateAttemptRetry().Sleeper = &sleeper;
  EXPECT_EQ(Exec("UPDATE Q SET A = A + 95 WHERE A <= 5"), std::vector<int64_t>{5});
  EXPECT_EQ(sleeper.sleeps, 1);
  EXPECT_EQ(Rows("SELECT A FROM Q"), (Strings{"100", "96", "97", "98", "99"}));
  // Without the deletion every attempt fails, and the last failure passes.
  Exec("INSERT INTO Q VALUES (1)");
  TActingSleeper idle(nullptr);
  context_->MutableUpdateAttemptRetry().Sleeper = &idle;
  EXPECT_NE(CodeOf("UPDATE Q SET A = 99 WHERE A = 1"), 0);
  EXPECT_EQ(idle.sleeps, 14);
  EXPECT_EQ(Rows("SELECT A FROM Q"), (Strings{"1", "100", "96", "97", "98", "99"}));
}

TEST(SQLDataChangeLocks, AChangeWaitsForTheWriteLockOfAnotherConnection) {
  test::TempFolder folder;
  const std::string file = folder.File("shared.dbo");
  auto connect = [&](TZDBLocalSession& session, const char* name) {
    session.DatabaseName = name;
    session.DatabaseFileName = file;
    session.MultiUser = true;
    session.SessionName = name;
    session.SetConnected(true);
  };
  TZDBLocalSession maker;
  maker.DatabaseName = "maker";
  maker.DatabaseFileName = file;
  maker.CreateDatabase();
  TZDBLocalSession ours, other;
  connect(ours, "ours");
  connect(other, "other");
  test::MakeSQLTable(ours, "T", {{"A", dtInteger}}, {{1}, {2}});
  TZDBSQLTable held(other, "T", {});
  held.Open();
  // Its transaction lock lets others read the table, not write it.
  ASSERT_TRUE(held.Cursor().LockTable(ltTransaction, {1, 0}, TZDBEditLocks::Ignore));

  TZDBSessionQueryContext context(ours);
  context.MutableStatementLockRetry() = {2, 0};
  TActingSleeper idle(nullptr);
  context.MutableDataChangeLockRetry() = {3, 80};
  context.MutableDataChangeLockRetry().Sleeper = &idle;
  auto code = [&](const char* sql) {
    TZDBSQLProcessor processor(context);
    processor.SetSQLText(sql);
    return test::NativeErrorOf([&] { processor.ExecSQL(); });
  };
  EXPECT_EQ(code("UPDATE T SET A = 0"), ecSQLChangeTableLocked);
  EXPECT_EQ(idle.sleeps, 2);
  EXPECT_EQ(code("DELETE FROM T"), ecSQLChangeTableLocked);
  EXPECT_EQ(code("INSERT INTO T SELECT * FROM T"), ecSQLInsertTableLocked);
  // The other connection lets go while this one waits: the next try has it.
  TActingSleeper release([&] { held.Cursor().UnlockTable(ltTransaction, {}); });
  context.MutableDataChangeLockRetry().Sleeper = &release;
  EXPECT_EQ(code("UPDATE T SET A = A * 10"), 0);
  EXPECT_EQ(release.sleeps, 1);
  TZDBSQLTable check(ours, "T", {});
  check.Open();
  EXPECT_EQ(test::RowsOf(check), (test::SQLRows{{"10"}, {"20"}}));
}

TEST_F(SQLDataChangeTest, TransactionsOnTheQuerysSession) {
  EXPECT_EQ(Exec("START TRANSACTION; INSERT INTO T VALUES (4, 40); UPDATE T SET B = 0;"
                 "ROLLBACK WORK"),
            (std::vector<int64_t>{0, 1, 4, 0}));
  EXPECT_EQ(Rows("SELECT A, B FROM T"), (Strings{"1,10", "2,20", "3,30"}));
  EXPECT_EQ(CodeOf("START TRANSACTION; START TRANSACTION"), ecSessionAlreadyInTransaction);
  Exec("COMMIT FLUSH");
  EXPECT_FALSE(session_.InTransaction());
  EXPECT_EQ(CodeOf("ROLLBACK"), ecSessionNotInTransaction);
  // Tables are defined through a database component only.
  EXPECT_EQ(CodeOf("CREATE TABLE V (A INTEGER)"), ecCreateTableFailed);
  EXPECT_NE(message_.find("need a database component"), std::string::npos) << message_;
  EXPECT_EQ(CodeOf("DROP INDEX T.I"), ecSQLDefinitionUnavailable);
  TZDBLocalSession closed;
  closed.DatabaseName = "closed";
  TZDBSessionQueryContext context(closed);
  TZDBSQLProcessor processor(context);
  processor.SetSQLText("START TRANSACTION");
  EXPECT_EQ(test::NativeErrorOf([&] { processor.ExecSQL(); }), ecSessionNotConnected);
}

}  // namespace
}  // namespace zdb
