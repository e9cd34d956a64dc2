// The table and index definition statements and the transaction statements
// run by a query on a database file: what CREATE TABLE makes (types,
// options, defaults, the generated index names), ALTER, RENAME, TRUNCATE,
// DROP, CREATE and DROP INDEX, their errors, the definitions as a second
// process reads them from the file, and ROLLBACK and COMMIT FLUSH.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dataset/ZDBQuery.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

// Null prints bare and a value prints in single quotes, so an empty string shows as '' and the
// text NULL cannot be taken for a null.
std::string ValueText(const TZDBVariant& value) {
  return value.IsNull() ? "NULL" : "'" + value.GetAsString() + "'";
}

// The fixture gives a test its own temporary folder with a new database file, and one connected
// component, database_, that the helpers reach by name. Statements go through short-lived queries,
// definitions through a table component, so what SQL made is checked by another path than the one
// that made it.
class QueryDefinitionTest : public ::testing::Test {
 protected:
  // A local component under another name creates the file; the tests then work through database_,
  // which Connect opens on the same file.
  QueryDefinitionTest() {
    TZDBDatabase made(nullptr);
    made.SetDatabaseName("Made");
    made.SetDatabaseFileName(file_);
    made.CreateDatabase();
    Connect();
  }

  // Replaces database_ with a new component on the same file. Query and Definitions ask database_
  // for its name when they run, so a test may reconnect under another name without telling them.
  void Connect(const char* name = "Db") {
    database_ = std::make_unique<TZDBDatabase>(nullptr);
    database_->SetDatabaseName(name);
    database_->SetDatabaseFileName(file_);
    database_->SetConnected(true);
  }
  std::unique_ptr<TZDBQuery> Query(const std::string& sql) {
    auto q = std::make_unique<TZDBQuery>(nullptr);
    q->SetDatabaseName(database_->DatabaseName());
    // Switched off before the text is set, so the script goes in with parameter checking already
    // disabled.
    q->SetParamCheck(false);
    q->SQL().SetText(sql);
    return q;
  }
  // Runs a whole script, one statement or several parted by semicolons, on a query that is gone on
  // return. The count is read after the run and covers the script: two rows inserted and one
  // deleted give 3.
  int64_t Exec(const std::string& sql) {
    auto q = Query(sql);
    q->ExecSQL();
    return q->RowsAffected();
  }
  // The native code the script raises (0: none), its text in message_.
  int32_t CodeOf(const std::string& sql) {
    try {
      Exec(sql);
    } catch (const EZDBException& e) {
      message_ = e.what();
      return e.NativeError();
    } catch (const std::exception& e) {
      message_ = e.what();
      // An exception of another kind has no native code, so -1 stands for it; the test of a nested
      // START TRANSACTION relies on this.
      return -1;
    }
    // Success leaves message_ as it was, so a caller that looks at the text afterwards must clear
    // it before the call.
    return 0;
  }
  // Joins one field's values with spaces in the order of the result: rows 1 and 2 give "1 2", no
  // rows give an empty string. A null reads as NULL, the same as a string with that text.
  std::string Column(const std::string& sql, const char* field) {
    auto q = Query(sql);
    q->Open();
    std::string text;
    for (test::DataSetWalk walk(*q); !q->Eof(); walk.Next()) {
      if (!text.empty()) text += ' ';
      text += q->FieldByName(field)->IsNull() ? "NULL" : q->FieldByName(field)->AsString();
    }
    return text;
  }
  // The definitions of a table as the component reads them, one line each.
  std::string Definitions(const std::string& name) {
    // A separate table component opens the table for this listing, so the definitions come from
    // the table itself and not from the query that ran the statement.
    TZDBTable t(nullptr);
    t.SetDatabaseName(database_->DatabaseName());
    t.SetTableName(name);
    t.Open();
    std::ostringstream text;
    for (int32_t i = 0; i < t.AdvFieldDefs().Count(); ++i) {
      const TZDBAdvFieldDef& f = *t.AdvFieldDefs().GetItem(i);
      text << f.Name << " " << SQLTypeName(f.DataType) << "(" << f.Size << ")"
           << (f.Required ? " required" : "") << " default " << ValueText(f.DefaultValue)
           << " check " << ValueText(f.MinValue) << ".." << ValueText(f.MaxValue);
      // The counter settings are printed for autoincrement types alone, as the block settings
      // below are for BLOB types; the expected listings depend on this layout to the character.
      if (IsAutoincSQLType(f.DataType))
        text << " step " << f.AutoIncIncrement << " from " << f.AutoIncInitialValue << " "
             << f.AutoIncMinValue << ".." << f.AutoIncMaxValue
             << (f.AutoIncCycled ? " cycled" : "");
      if (IsBlobSQLType(f.DataType))
        text << " blob " << int{f.BlobCompressionAlgorithm} << "/" << int{f.BlobCompressionMode}
             << "/" << f.BlobBlockSize;
      text << "\n";
    }
    for (int32_t i = 0; i < t.AdvIndexDefs().Count(); ++i) {
      const TZDBAdvIndexDef& x = *t.AdvIndexDefs().GetItem(i);
      text << "index " << x.Name << " (" << x.Fields << ") desc (" << x.DescFields << ") nocase ("
           << x.CaseInsFields << ") options " << int{x.Options} << "\n";
    }
    t.Close();
    return text.str();
  }

  // Members are built in this order and destroyed in reverse: file_ needs folder_ to exist, and
  // database_ must let go of the file before the folder is removed.
  test::TempFolder folder_;
  std::string file_ = folder_.File("defs.dbo");
  std::unique_ptr<TZDBDatabase> database_;
  std::string message_;
};

TEST_F(QueryDefinitionTest, CreateTableMakesTheColumnsOptionsAndNamedIndexes) {
  Exec(
      "CREATE TABLE T (ID AUTOINC(LARGEINT, INCREMENT 5), NAME VARCHAR(30) NOT NULL DEFAULT 'x', "
      "PRIMARY KEY (ID));"
      "CREATE TABLE U (A INTEGER UNIQUE, B INTEGER, INDEX (B DESC), C CHAR(4) NULL DEFAULT 7, "
      "D FLOAT DEFAULT 2.5 MINVALUE 0 MAXVALUE 10, E DATETIME DEFAULT CURRENT_TIMESTAMP, "
      "F BLOB BLOBCOMPRESSIONALGORITHM ZLIB BLOBCOMPRESSIONMODE 6 BLOBBLOCKSIZE 4096, "
      "G AUTOINC(INITIALVALUE 100, MINVALUE 50, MAXVALUE 1000, CYCLED), "
      "UNIQUE INDEX ByCE (C NOCASE, E DESC))");
  // VARCHAR reads back as STRING. The default keeps quotes of its own: the double ones are stored,
  // the single ones come from ValueText. Without an INITIALVALUE the counter starts from 0, and
  // its upper bound is the largest 64-bit integer. The unnamed primary key gets a name made from
  // its column.
  EXPECT_EQ(Definitions("T"),
            "ID AUTOINCLARGEINT(0) default NULL check NULL..NULL step 5 from 0 "
            "0..9223372036854775807\n"
            "NAME STRING(30) required default '\"x\"' check NULL..NULL\n"
            "index C_PK$ID (ID) desc () nocase () options 1\n");
  // DEFAULT 7 on a CHAR column is kept as text, and CURRENT_TIMESTAMP is kept as the word, not as
  // the time of creation. Unnamed indexes get different prefixes, C_Unique$ for a UNIQUE column
  // and i$ for a plain INDEX. Options read 2 for a unique index, 0 for a plain one and 1 for the
  // primary key of T.
  EXPECT_EQ(Definitions("U"),
            "A INTEGER(0) default NULL check NULL..NULL\n"
            "B INTEGER(0) default NULL check NULL..NULL\n"
            "C CHAR(4) default '7' check NULL..NULL\n"
            "D FLOAT(0) default '2.5' check '0'..'10'\n"
            "E DATETIME(0) default 'CURRENT_TIMESTAMP' check NULL..NULL\n"
            "F BLOB(0) default NULL check NULL..NULL blob 1/6/4096\n"
            "G AUTOINC(0) default NULL check NULL..NULL step 1 from 100 50..1000 cycled\n"
            "index C_Unique$A (A) desc () nocase () options 2\n"
            "index i$B (B) desc (B) nocase () options 0\n"
            "index ByCE (C;E) desc (E) nocase (C) options 2\n");
  // Negative bounds and steps are stored with their sign.
  Exec(
      "CREATE TABLE N (A INTEGER MINVALUE -10 MAXVALUE -1, "
      "ID AUTOINC(INCREMENT -1, INITIALVALUE -5, MINVALUE -100, MAXVALUE 0))");
  EXPECT_EQ(Definitions("N"),
            "A INTEGER(0) default NULL check '-10'..'-1'\n"
            "ID AUTOINC(0) default NULL check NULL..NULL step -1 from -5 -100..0\n");
  // The default and the step work on new rows.
  Exec("INSERT INTO T (ID) VALUES (NULL); INSERT INTO T (NAME) VALUES ('y')");
  EXPECT_EQ(Column("SELECT NAME FROM T ORDER BY NAME", "NAME"), "x y");
  // One row gave ID as NULL and the other left it out, and both draw from the counter. Comparing
  // the difference checks the step of 5 without fixing the first number.
  EXPECT_EQ(Column("SELECT MAX(ID) - MIN(ID) AS D FROM T", "D"), "5");
}

TEST_F(QueryDefinitionTest, ErrorsOfTheDefinitions) {
  Exec(
      "CREATE TABLE T (A INTEGER, B VARCHAR(5));"
      "CREATE INDEX I1 ON T (B)");
  struct Case {
    const char* sql;
    int32_t code;
    // A part of the message to look for. An empty text goes with code 0, since searching for an
    // empty string succeeds at position 0.
    const char* text;
  };
  // The cases run in order on one database, so a refused statement must leave T as it was: DROP
  // INDEX T.NOPE still needs T after DROP TABLE T X Y has failed. Dropping a missing table
  // succeeds with or without IF EXISTS, while truncating one is an error. UNIQUE (A) and UNIQUE
  // KEY (A) give the same text, so only the code tells them apart.
  const Case cases[] = {
      {"CREATE TABLE T (A INTEGER)", ecCreateTableExists, "Table 'T' already exists"},
      {"CREATE TABLE IF NOT EXISTS T (A INTEGER)", 0, ""},
      {"CREATE TABLE V (A VARCHAR)", ecDefinitionSizeOpen, "'(' symbol expected"},
      {"CREATE TABLE V (A NOSUCH)", ecDefinitionFieldTypeUnknown, "Unknown field type 'NOSUCH'"},
      {"CREATE TABLE V (A INTEGER) X", ecSQLUnexpectedToken, "Unexpected token 'X'"},
      {"CREATE TABLE V (A INTEGER DEFAULT 1 DEFAULT 2)", ecDefinitionDefaultTwice,
       "declared twice"},
      {"CREATE TABLE V (A INTEGER NOT 5)", ecDefinitionNotNull, "'NULL' expected"},
      {"CREATE TABLE V (A AUTOINC(STEP 2))", ecDefinitionAutoIncToken, "Unexpected token 'STEP'"},
      {"CREATE TABLE V (A AUTOINC(FLOAT))", ecDefinitionAutoIncType,
       "Unsupported Autoinc DataType (FLOAT)"},
      {"CREATE TABLE V (A INTEGER, UNIQUE (A))", ecDefinitionUniqueIndex,
       "'INDEX' keyword expected"},
      {"CREATE TABLE V (A INTEGER, UNIQUE KEY (A))", ecDefinitionPrimaryIndex,
       "'INDEX' keyword expected"},
      {"ALTER TABLE T ADD (B INTEGER)", ecAlterTableFailed, "Field by name 'B' already exists"},
      {"ALTER TABLE T ADD (IF NOT EXISTS B INTEGER)", 0, ""},
      {"ALTER TABLE T MODIFY (Z INTEGER)", ecAlterTableFailed, "Field 'Z' not found"},
      {"ALTER TABLE T DROP (Z)", ecAlterTableFailed, "Field 'Z' not found"},
      {"ALTER TABLE T DROP (B) X", ecSQLUnexpectedToken, "Unexpected token 'X'"},
      {"ALTER TABLE T DROP B", ecDefinitionParenthesis, "'(' expected"},
      {"ALTER TABLE T DROP (A B)", ecDefinitionParenthesis, "')' expected, but 'B' found"},
      {"CREATE INDEX I2 ON T (A B)", ecDefinitionIndexListEnd,
       "')' or ',' symbol expected, but 'B' found"},
      {"CREATE TABLE V (A INTEGER, PRIMARY KEY (A B))", ecDefinitionIndexListEnd, "but 'B' found"},
      {"ALTER TABLE T AS X FOO", ecAlterTableActionWord, "ADD, DROP or MODIFY keyword expected"},
      {"ALTER TABLE T SELECT", ecAlterTableAction, "ADD, DROP or MODIFY keyword expected"},
      {"ALTER TABLE T RENAME COLUMN A B", ecAlterTableRenameTo, "'TO' expected"},
      {"RENAME TABLE T AS V", ecRenameTableTo, "'TO' expected"},
      {"ALTER TABLE MISSING ADD (C INTEGER)", ecAlterTableFailed, "MISSING"},
      {"TRUNCATE TABLE MISSING", ecTruncateTableFailed, "Error truncating table"},
      {"DROP TABLE MISSING", 0, ""},
      {"DROP TABLE IF EXISTS MISSING", 0, ""},
      {"DROP TABLE T X Y", ecSQLUnexpectedToken, "Unexpected token 'Y'"},
      {"CREATE INDEX I2 ON T AS X B", ecDefinitionIndexOpen, "'(' symbol expected"},
      {"CREATE INDEX I2 ON T (B) X", ecSQLUnexpectedToken, "Unexpected token 'X'"},
      {"CREATE INDEX I2 ON T (Z)", ecAdvIndexFieldMissing, "'Z'"},
      {"DROP INDEX I1", ecDropIndexTableName, "'I1'"},
      {"DROP INDEX T.NOPE", ecCursorIndexNotFound, "NOPE"},
  };
  for (const Case& c : cases) {
    // CodeOf writes message_ on failure only; without this a case would be checked against the
    // text of the one before.
    message_.clear();
    EXPECT_EQ(CodeOf(c.sql), c.code) << c.sql << ": " << message_;
    EXPECT_NE(message_.find(c.text), std::string::npos) << c.sql << ": " << message_;
  }
  // A structure change inside a transaction is the component's refusal.
  Exec("START TRANSACTION");
  // The transaction belongs to the connection, not to the query that started it, so this statement
  // from another query still falls inside it.
  EXPECT_EQ(CodeOf("CREATE TABLE W (A INTEGER)"), ecCreateTableFailed);
  EXPECT_NE(message_.find("in transaction"), std::string::npos) << message_;
  Exec("ROLLBACK WORK");
}

TEST_F(QueryDefinitionTest, AlterRenameTruncateAndIndexes) {
  // Later statements use the names that earlier ones made, T to T2 to T3 and A to K, so their
  // order matters. The rows go in first so that the structure changes have data to carry over.
  Exec(
      "CREATE TABLE T (A INTEGER, B VARCHAR(5), C INTEGER);"
      "INSERT INTO T VALUES (1, 'one', 10), (2, 'two', 20);"
      "ALTER TABLE T ADD (D INTEGER DEFAULT 4, INDEX (D));"
      "ALTER TABLE T DROP (C);"
      "ALTER TABLE T MODIFY (B VARCHAR(10) NOT NULL);"
      "ALTER TABLE T RENAME COLUMN A TO K;"
      "ALTER TABLE T RENAME TO T2;"
      "RENAME TABLE T2 TO T3;"
      "CREATE UNIQUE INDEX ByB ON T3 (B DESC)");
  // The renamed column keeps its place and the added one comes last. The index on D outlives the
  // later drop, modify and renames.
  EXPECT_EQ(Definitions("T3"),
            "K INTEGER(0) default NULL check NULL..NULL\n"
            "B STRING(10) required default NULL check NULL..NULL\n"
            "D INTEGER(0) default '4' check NULL..NULL\n"
            "index i$D (D) desc () nocase () options 0\n"
            "index ByB (B) desc (B) nocase () options 2\n");
  EXPECT_EQ(Column("SELECT K, B FROM T3 ORDER BY K", "B"), "one two");
  // The rows there before take the new column's default.
  EXPECT_EQ(Column("SELECT K FROM T3 WHERE D = 4 ORDER BY K", "K"), "1 2");
  // The unique index refuses a second 'one'.
  EXPECT_NE(CodeOf("INSERT INTO T3 (K, B) VALUES (3, 'one')"), 0);
  // The same row that was refused goes in once the unique index is gone, which brings the count to
  // 3.
  Exec("DROP INDEX T3.ByB; INSERT INTO T3 (K, B) VALUES (3, 'one')");
  EXPECT_EQ(Column("SELECT COUNT(*) AS N FROM T3", "N"), "3");
  Exec("TRUNCATE TABLE T3");
  EXPECT_EQ(Column("SELECT COUNT(*) AS N FROM T3", "N"), "0");
  Exec("DROP TABLE T3");
  // An empty list also shows that neither rename left T or T2 behind.
  std::vector<std::string> names;
  database_->GetTableNames(names);
  EXPECT_TRUE(names.empty());
}

// A table closed after a statement is kept open for the next; what a
// change in between made of it (its columns, an index, a rolled back row,
// the table dropped or renamed and another made under its name) is what
// the next statement reads.
TEST_F(QueryDefinitionTest, AStatementAfterAChangeOfATableReadsItsNewDefinitions) {
  Exec("CREATE TABLE T (A INTEGER, B VARCHAR(5)); INSERT INTO T VALUES (1, 'one'), (2, 'two')");
  struct Step {
    const char* Change;
    const char* Query;
    const char* Field;     // nullptr: the query refers to what is gone
    const char* Expected;  // the field's values in order
  };
  // Each step starts from the table the one before left: K exists from the third step on, and Z
  // replaces it in the sixth. A step cannot be moved or removed alone.
  const Step steps[] = {
      {"ALTER TABLE T ADD (C INTEGER DEFAULT 7)", "SELECT C FROM T ORDER BY A", "C", "7 7"},
      {"ALTER TABLE T DROP (B)", "SELECT B FROM T", nullptr, ""},
      {"ALTER TABLE T RENAME COLUMN A TO K", "SELECT K FROM T ORDER BY K", "K", "1 2"},
      {"CREATE INDEX ByK ON T (K DESC)", "SELECT K FROM T ORDER BY K DESC", "K", "2 1"},
      {"START TRANSACTION; INSERT INTO T (K) VALUES (3); ROLLBACK", "SELECT K FROM T ORDER BY K",
       "K", "1 2"},
      {"DROP TABLE T; CREATE TABLE T (Z VARCHAR(3)); INSERT INTO T VALUES ('z')", "SELECT Z FROM T",
       "Z", "z"},
      {"RENAME TABLE T TO U; CREATE TABLE T (Q INTEGER); INSERT INTO T VALUES (5)",
       "SELECT Q FROM T", "Q", "5"},
  };
  for (const Step& step : steps) {
    // The table read, and so kept, before the change.
    EXPECT_EQ(CodeOf("SELECT COUNT(*) AS N FROM T"), 0) << step.Change << ": " << message_;
    Exec(step.Change);
    if (step.Field) {
      EXPECT_EQ(Column(step.Query, step.Field), step.Expected) << step.Change;
    } else {
      // Any failure will do here; the point is that the dropped column is not still answered from
      // the table kept open.
      EXPECT_NE(CodeOf(step.Query), 0) << step.Change;
    }
  }
  // U is the table that was called T until the last step. It must keep its own column and row
  // although a new T has taken the name.
  EXPECT_EQ(Column("SELECT Z FROM U", "Z"), "z");
}

TEST_F(QueryDefinitionTest, ASecondProcessReadsTheDefinitionsFromTheFile) {
  Exec(
      "CREATE TABLE T (ID AUTOINC(SMALLINT, INCREMENT 2, STARTVALUE 7, NOCYCLED), "
      "S VARCHAR(12) NOT NULL DEFAULT 'abc', W WIDESTRING(6), M MEMO, N CURRENCY, "
      "L LOGICAL DEFAULT TRUE, V VARBYTES(9), G GUID, PRIMARY KEY P (ID DESC));"
      "ALTER TABLE T ADD (X DATE DEFAULT CURRENT_DATE, UNIQUE INDEX BySX (S, X))");
  const std::string here = Definitions("T");
  // Comparing the two processes would not notice a mistake both make alike, so one line is checked
  // against a fixed text: the named primary key with its descending column.
  EXPECT_NE(here.find("index P (ID) desc (ID) nocase () options 1"), std::string::npos) << here;
  // The parent lets go of the database first, so the child opens the file with a connection of its
  // own.
  database_.reset();
  const std::string dumped = folder_.File("dump.txt");
  const int status = test::RunInChild([&] {
    Connect("Other");
    // The child's variables do not reach the parent, so the listing travels through a file. The
    // unnamed stream is closed at the end of this statement, with the text written out before the
    // child ends.
    std::ofstream(dumped) << Definitions("T");
    database_.reset();
  });
  // Stops the test here, since after a failed child the dump may be absent or incomplete.
  ASSERT_EQ(status, 0);
  std::ifstream in(dumped);
  // The empty braces make the end-of-stream iterator, so the whole file is compared, line ends
  // included.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), here);
}

TEST_F(QueryDefinitionTest, RollbackLeavesTheTableCommitFlushSurvivesAReopen) {
  Exec("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1)");
  // The rolled back rows still count as affected.
  EXPECT_EQ(Exec("START TRANSACTION; INSERT INTO T VALUES (2), (3); DELETE FROM T WHERE A = 1;"
                 "ROLLBACK"),
            3);
  EXPECT_EQ(Column("SELECT A FROM T", "A"), "1");
  // The second START fails, but the first one took effect, so the transaction is still open and
  // the ROLLBACK below has to end it.
  EXPECT_EQ(CodeOf("START TRANSACTION; START TRANSACTION"), -1);
  EXPECT_NE(message_.find("already within a transaction"), std::string::npos) << message_;
  Exec("ROLLBACK");
  // The update comes before the insert, so it turns the 1 into 5 and leaves the new 6 alone.
  Exec("START TRANSACTION; UPDATE T SET A = 5; INSERT INTO T VALUES (6); COMMIT WORK FLUSH");
  // The component is destroyed and the file opened again under another name, so the rows read
  // below come through a new connection.
  database_.reset();
  Connect("Again");
  EXPECT_EQ(Column("SELECT A FROM T ORDER BY A", "A"), "5 6");
}

}  // namespace
}  // namespace zdb
