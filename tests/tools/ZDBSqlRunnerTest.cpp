// zdb-sql's runner over a database file made here: the CSV form of every
// type, quoting and NULL, several result sets in one script, a missing file
// created, a read-only one read, and the first failure with its code (the
// engine's also for a row the dataset layer refuses) and passwords masked;
// texts keep every byte or are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "tools/ZDBSqlRunner.h"

namespace zdb {
namespace {

class SqlRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / MakeUniqueName("zdbsql");
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "t.dbo").string();
    TZDBLocalSession session;
    session.DatabaseName = "fixture";
    session.DatabaseFileName = file_;
    session.CreateDatabase();
    session.SetConnected(true);
    {
      TZDBFieldDefs fields;
      const std::pair<const char*, TZDBSQLDataType> columns[] = {
          {"I", dtInteger}, {"F", dtFloat},     {"C", dtCurrency}, {"L", dtLogical}, {"D", dtDate},
          {"T", dtTime},    {"DT", dtDateTime}, {"S", dtString},   {"B", dtBytes}};
      for (const auto& [name, type] : columns) {
        TZDBFieldDef* def = fields.AddFieldDef();
        def->Name = name;
        def->SetDataType(type, type == dtString ? 20 : type == dtBytes ? 2 : 0);
      }
      TZDBIndexDefs indexes;
      TZDBConstraintDefs constraints;
      TZDBSQLTable table(session, "T", {});
      table.Create(fields, indexes, constraints);
      TZDBVariant v;
      auto set = [&](int32_t field) { table.SetFieldValue(v, field, true); };
      table.Append();
      v.SetAsInteger(-42);
      set(0);
      v.Clear(stNone);
      v.SetAsDouble(0.1);
      set(1);
      v.Clear(stNone);
      v.SetAsCurrency(1234.5);
      set(2);
      v.Clear(stNone);
      v.SetAsBoolean(true);
      set(3);
      v.Clear(stNone);
      v.SetAsDateValue(DateTimeToZDBDate(45000));  // 2023-03-15
      set(4);
      v.Clear(stNone);
      v.SetAsTimeValue((13 * 3600 + 5 * 60 + 9) * 1000);
      set(5);
      v.Clear(stNone);
      v.SetAsTimeStamp({DateTimeToZDBDate(45000), (1 * 3600 + 2 * 60 + 3) * 1000 + 45});
      set(6);
      v.Clear(stNone);
      v.SetAsString("a,\"b\"\xe9");
      set(7);
      v.Clear(stNone);
      const uint8_t bytes[] = {0xAB, 0x01};
      v.SetValue(bytes, stBytes, 2);
      set(8);
      table.Post(false);
      table.Append();  // every field NULL
      table.Post(false);
    }
    session.SetConnected(false);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  int Run(const std::string& script) {
    out_.str("");
    err_.str("");
    return RunSqlScript(file_, script, out_, err_);
  }

  std::filesystem::path dir_;
  std::string file_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(SqlRunnerTest, ResultSetsAsCsv) {
  ASSERT_EQ(Run("SELECT * FROM T; SELECT I, S AS \"x,y\" FROM T WHERE I IS NOT NULL"), 0)
      << err_.str();
  EXPECT_EQ(out_.str(),
            "I,F,C,L,D,T,DT,S,B\n"
            "-42,0.1,1234.5,1,2023-03-15,13:05:09,2023-03-15 01:02:03.045,\"a,\"\"b\"\"\xc3\xa9\","
            "ab01\n"
            "\\N,\\N,\\N,\\N,\\N,\\N,\\N,\\N,\\N\n"
            "I,\"x,y\"\n"
            "-42,\"a,\"\"b\"\"\xc3\xa9\"\n");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(SqlRunnerTest, FirstFailureEndsTheRun) {
  EXPECT_EQ(Run("SELECT I FROM T; SELECT X FROM MISSING; SELECT I FROM T"), 1);
  EXPECT_EQ(out_.str(), "I\n-42\n\\N\n");
  EXPECT_EQ(err_.str().rfind("error 10303: ", 0), 0u) << err_.str();
  // A password never shows, quoted or not.
  EXPECT_EQ(Run("SELECT I FROM T PASSWORD 'hunter2' junk"), 1);
  EXPECT_EQ(err_.str(),
            "error 20260: End of SQL command expected, but 'junk' found at line 1, "
            "column 36\n");
  EXPECT_EQ(Run("SELECT I FROM T PASSWORD hunter2"), 1);
  EXPECT_EQ(err_.str().find("hunter2"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("error 30178: "), std::string::npos) << err_.str();
}

// A result of many rows comes out whole and in order, the integers of
// either width at their ends among them (the lines are written in blocks).
TEST_F(SqlRunnerTest, ALongResultComesOutWhole) {
  // One transaction: no commit per row.
  std::string script = "CREATE TABLE W (K INTEGER, L LARGEINT, S VARCHAR(20)); START TRANSACTION;";
  std::string expected = "K,L,S\n";
  const std::pair<const char*, const char*> ends[] = {{"-2147483648", "-9223372036854775807"},
                                                      {"2147483647", "9223372036854775807"}};
  for (const auto& [k, l] : ends) {
    script += std::string("INSERT INTO W VALUES (") + k + ", " + l + ", NULL);";
    expected += std::string(k) + "," + l + ",\\N\n";
  }
  for (int i = 0; i < 6000; ++i) {
    const std::string k = std::to_string(i - 3000);
    const std::string l = std::to_string(int64_t{i} * 1000000000007);
    script += "INSERT INTO W VALUES (" + k + ", " + l + ", 'row " + k + "');";
    expected += k + "," + l + ",row " + k + "\n";
  }
  ASSERT_EQ(Run(script + "COMMIT; SELECT K, L, S FROM W"), 0) << err_.str();
  ASSERT_GT(expected.size(), size_t{2 * 64 * 1024});
  EXPECT_EQ(out_.str(), expected);
}

// A row the dataset layer refuses shows the engine's native code and its
// message, as every other failure does.
TEST_F(SqlRunnerTest, RefusedRowsShowTheEnginesCode) {
  ASSERT_EQ(Run("CREATE TABLE K (A INTEGER NOT NULL, B INTEGER UNIQUE, PRIMARY KEY (A));"
                "INSERT INTO K VALUES (1, 1)"),
            0)
      << err_.str();
  struct Case {
    const char* Sql;
    const char* Line;
  };
  const Case cases[] = {
      {"INSERT INTO K VALUES (1, 2)",
       "error 30319: Primary Key constraint 'C_PK$A' violated. Duplicate found.\n"},
      {"INSERT INTO K VALUES (2, 1)",
       "error 30320: Constraint unique 'C_Unique$B' violated. Duplicate found.\n"},
      {"INSERT INTO K (B) VALUES (3)",
       "error 30026: Constraint '$C_NotNull$K$A' violated. Value in field 'A' cannot be null\n"},
      {"UPDATE K SET A = NULL",
       "error 30026: Constraint '$C_NotNull$K$A' violated. Value in "
       "field 'A' cannot be null\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.Sql), 1) << c.Sql;
    EXPECT_EQ(err_.str(), c.Line) << c.Sql;
  }
}

// A text value keeps every byte a script gives it: a NUL, which no text
// value holds, refuses the statement at its place and stores nothing; the
// other control bytes are kept.
TEST_F(SqlRunnerTest, AStringWithANulIsRefusedAndControlBytesAreKept) {
  using namespace std::string_literals;
  ASSERT_EQ(Run("CREATE TABLE N (S VARCHAR(20), M MEMO)"), 0) << err_.str();
  const std::string memo = std::string(118, 'm') + "\0"s + std::string(1000, 'n');
  const std::string refused[] = {
      "INSERT INTO N VALUES ('ab\0cd', NULL)"s,
      "INSERT INTO N VALUES ('ab', '"s + memo + "')",
      "SELECT LENGTH('ab\0cd') AS N FROM T"s,
  };
  for (const std::string& sql : refused) {
    EXPECT_EQ(Run(sql), 1) << sql;
    EXPECT_EQ(err_.str().rfind("error 30545: A NUL character (#0) cannot be part of a command: "
                               "line 1, column ",
                               0),
              0u)
        << err_.str();
    EXPECT_EQ(err_.str().find("rows affected"), std::string::npos) << err_.str();
  }
  const std::string control = "a\x01\x02\x1b\x1f\x7f\tz";
  ASSERT_EQ(Run("INSERT INTO N VALUES ('" + control + "', '" + control + control +
                "'); SELECT LENGTH(S) AS A, LENGTH(M) AS B, S, M FROM N"),
            0)
      << err_.str();
  EXPECT_EQ(out_.str(), "A,B,S,M\n8,16," + control + "," + control + control + "\n");
}

// A read-only file opens for reading: its queries run, and a statement
// that writes is refused with the reason, the file as it was.
TEST_F(SqlRunnerTest, AReadOnlyFileIsReadAndAWriteSaysItIsReadOnly) {
  const std::vector<uint8_t> before = [&] {
    std::ifstream in(file_, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
  EXPECT_EQ(Run("SELECT COUNT(*) AS N FROM T"), 0) << err_.str();
  EXPECT_EQ(out_.str(), "N\n2\n");
  const char* const writes[] = {"INSERT INTO T (I) VALUES (7)", "DELETE FROM T",
                                "CREATE TABLE U (A INTEGER)"};
  for (const char* sql : writes) {
    EXPECT_EQ(Run(sql), 1) << sql;
    EXPECT_NE(err_.str().find("Cannot Write to file: '" + file_ + "': the file is read-only"),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(err_.str().find("Bad file descriptor"), std::string::npos) << err_.str();
  }
  std::ifstream in(file_, std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), before);
}

TEST_F(SqlRunnerTest, AMissingFileIsCreated) {
  const std::string other = (dir_ / "new.dbo").string();
  std::ostringstream out, err;
  EXPECT_EQ(RunSqlScript(other, "SELECT I FROM T", out, err), 1);
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_EQ(err.str().rfind("error 10303: ", 0), 0u) << err.str();
}

}  // namespace
}  // namespace zdb
