// The table and index definition statements through the SQL processor,
// over a catalogue of tables kept by a table component of the test's own:
// what CREATE TABLE hands the component (every attribute with its sign),
// CREATE of a table that exists, ALTER's actions, DROP of a table that does
// not exist, the refusals that leave the catalogue as it was, and the
// transaction statements with words after them. The dataset layer's own
// component is tested on a database file in tests/engine/dataset.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLDefinitionTable.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/rtl/Collation.h"

namespace zdb {
namespace {

// A column as the catalogue keeps it: the attributes a statement gave,
// as one line.
std::string ColumnText(const TSQLFieldDef& c) {
  std::ostringstream text;
  text << c.Name << " " << SQLTypeName(c.DataType);
  // The Has flags tell an attribute that was written from one left out, so a MINVALUE of 0 still
  // prints while a missing one prints nothing. The parts come in this fixed order, whatever order
  // the statement used: "DEFAULT -2.5 NULL" reads " null default -2.5".
  if (c.HasSize) text << "(" << c.Size << ")";
  if (c.HasRequired) text << (c.Required ? " not null" : " null");
  if (c.HasDefault) text << " default " << (c.Default.IsNull() ? "NULL" : c.Default.GetAsString());
  if (c.HasMinValue) text << " min " << (c.MinValue.IsNull() ? "NULL" : c.MinValue.GetAsString());
  if (c.HasMaxValue) text << " max " << (c.MaxValue.IsNull() ? "NULL" : c.MaxValue.GetAsString());
  if (c.HasIncrement) text << " step " << c.Increment;
  if (c.HasInitialValue) text << " from " << c.InitialValue;
  if (c.HasMinAutoinc) text << " low " << c.MinAutoinc;
  if (c.HasMaxAutoinc) text << " high " << c.MaxAutoinc;
  // Shown only when given and true, so an explicit false reads the same as no attribute.
  if (c.HasCycled && c.Cycled) text << " cycled";
  return text.str();
}

struct CatalogTable {
  std::vector<std::string> Columns;  // "NAME TYPE ..." lines
  std::vector<std::string> Indexes;  // "name (fields) options n"
  // Counts EmptyTable calls; the catalogue holds no rows, so this is the one trace a TRUNCATE
  // leaves.
  int32_t Emptied = 0;
};
// Orders table names without regard to case, so "t" and "T" are one key of the map. Column and
// index names are matched the same way by AnsiSameText.
struct NameLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return rtl::AnsiCompareText(a, b) < 0;
  }
};
using Catalog = std::map<std::string, CatalogTable, NameLess>;

// The name is the text before the first space: "A INTEGER" gives "A". Without a space find gives
// npos and the whole line is the name. A name that itself held a space would be cut short.
std::string Named(const std::string& line) {
  return line.substr(0, line.find(' '));
}

// The table component: a statement's changes go to working lists that
// CreateTable and RestructureTable commit to the catalogue.
class CatalogDefinitionTable final : public TZDBDefinitionTable {
 public:
  CatalogDefinitionTable(Catalog& catalog, std::string name)
      : catalog_(catalog), name_(std::move(name)) {}

  // Asks the catalogue, not the working lists: a table described by SetColumns does not exist
  // until CreateTable.
  bool Exists() override { return catalog_.count(name_) != 0; }
  void SetColumns(const TSQLFieldDefs& columns) override {
    // Replaces the columns of an earlier call, where ApplyIndexes appends to what is there.
    work_.Columns.clear();
    for (int32_t i = 0; i < columns.Count(); ++i)
      work_.Columns.push_back(ColumnText(columns.Items(i)));
  }
  void ApplyIndexes(const std::vector<TZDBIndexDefinition>& indexes) override {
    for (const TZDBIndexDefinition& x : indexes) work_.Indexes.push_back(IndexText(x));
  }
  // Copies the working lists in and would overwrite a table of that name without complaint, so
  // refusing an existing table rests on the caller.
  void CreateTable() override { catalog_[name_] = work_; }
  // Erasing a name the map does not hold does nothing, so no error comes from here for a missing
  // table.
  void DeleteTable() override { catalog_.erase(name_); }
  void EmptyTable() override { ++Stored().Emptied; }
  // Takes a detached copy, or throws if there is no such table. It has to run before the field
  // methods below, which search the working columns, and before RestructureTable, which writes the
  // whole copy back.
  void LoadDefinitions() override { work_ = Stored(); }
  // Looks in the working columns, so a column added earlier in the same statement already counts.
  bool HasField(std::string_view name) override { return Find(name) != work_.Columns.end(); }
  void AddField(const TSQLFieldDef& column) override {
    work_.Columns.push_back(ColumnText(column));
  }
  // A missing field is reported by false, not by an exception as in DeleteField, so the caller
  // words the error. The new line replaces the old one whole and in its place: nothing of the
  // former definition is merged in.
  bool ModifyField(const TSQLFieldDef& column) override {
    auto at = Find(column.Name);
    if (at == work_.Columns.end()) return false;
    *at = ColumnText(column);
    return true;
  }
  void DeleteField(std::string_view name) override {
    auto at = Find(name);
    if (at == work_.Columns.end())
      throw EZDBException::CreateFmt(ecAdvFieldNotFound, "Field '%s' not found", std::string(name));
    work_.Columns.erase(at);
  }
  bool RestructureTable(std::string&) override {
    // The commit step of an ALTER: until this assignment the catalogue still has the old
    // definition, so a statement that fails earlier leaves it alone.
    Stored() = work_;
    return true;
  }
  void RenameField(std::string_view oldName, std::string_view newName) override {
    auto at = Find(oldName);
    if (at == Stored().Columns.end()) throw EZDBException(ecAdvFieldNotFound, "no field");
    *at = std::string(newName) + at->substr(at->find(' '));
    Stored() = work_;
  }
  void RenameTable(std::string_view newName) override {
    // Copied before the erase, which would destroy the entry Stored() refers to. Erasing first
    // also lets a rename that changes only the case take the new spelling as its key. name_ keeps
    // the old name, so Stored() no longer finds the table through this object.
    CatalogTable table = Stored();
    catalog_.erase(name_);
    catalog_[std::string(newName)] = table;
  }
  // Goes straight to the catalogue, unlike ApplyIndexes, and needs neither LoadDefinitions nor
  // RestructureTable.
  void AddIndex(const TZDBIndexDefinition& index) override {
    Stored().Indexes.push_back(IndexText(index));
  }
  void DeleteIndex(std::string_view name) override {
    auto& list = Stored().Indexes;
    // A name that matches no index leaves the list as it was, without an error.
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const std::string& x) { return rtl::AnsiSameText(Named(x), name); }),
        list.end());
  }

 private:
  // The name comes first with a space after it, as Named needs to find it again. A primary key
  // shows as options 1, a unique index as 2 and a plain one as 0.
  static std::string IndexText(const TZDBIndexDefinition& x) {
    return x.Name + " (" + x.Fields + ") desc (" + x.DescFields + ") options " +
           std::to_string(x.Options);
  }
  // The catalogue's own entry, not a copy: writing through it is the commit. The reference holds
  // only until the entry is erased.
  CatalogTable& Stored() {
    auto at = catalog_.find(name_);
    if (at == catalog_.end())
      throw EZDBException::CreateFmt(ecCatalogTableNotFound, "Table %s does not exist", name_);
    return at->second;
  }
  // Searches the working columns only and gives their end() when nothing matches; adding or
  // erasing a column can invalidate the result.
  std::vector<std::string>::iterator Find(std::string_view name) {
    return std::find_if(work_.Columns.begin(), work_.Columns.end(),
                        [&](const std::string& c) { return rtl::AnsiSameText(Named(c), name); });
  }

  Catalog& catalog_;
  std::string name_;
  CatalogTable work_;
};

// Replaces only the opening of definition tables, so statements are parsed and run by the real
// processor while their definitions land in the map.
class CatalogQueryContext final : public TZDBSessionQueryContext {
 public:
  CatalogQueryContext(TZDBLocalSession& session, Catalog& catalog)
      : TZDBSessionQueryContext(session), catalog_(catalog) {}
  std::unique_ptr<TZDBDefinitionTable> OpenDefinitionTable(const TZDBStatementTableName& name,
                                                           std::string_view) override {
    // Each call makes a component with empty working lists; what passes from one statement to the
    // next is the shared catalogue alone.
    return std::make_unique<CatalogDefinitionTable>(catalog_, name.TableName);
  }

 private:
  Catalog& catalog_;
};

class SQLDefinitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.DatabaseName = "MEMORY";
    session_.SetConnected(true);
    context_ = std::make_unique<CatalogQueryContext>(session_, catalog_);
  }
  // The native code the script raises (0: none), its text in message_.
  int32_t CodeOf(const std::string& sql) {
    // Cleared first, so a script that succeeds does not leave the text of an earlier failure.
    message_.clear();
    try {
      // The processor lives for one script, while session and catalogue belong to the fixture: an
      // open transaction and the tables last from call to call.
      TZDBSQLProcessor processor(*context_);
      processor.SetSQLText(sql);
      processor.ExecSQL();
    } catch (const EZDBException& e) {
      message_ = e.what();
      return e.NativeError();
    }
    return 0;
  }
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  void Exec(const std::string& sql) { ASSERT_EQ(CodeOf(sql), 0) << sql << ": " << message_; }
  // A table's columns and indexes, one line each.
  std::string Definitions(const std::string& name) {
    // Uses find, since operator[] would add an empty table just by asking.
    auto at = catalog_.find(name);
    if (at == catalog_.end()) return "(none)";
    std::string text;
    for (const std::string& c : at->second.Columns) text += c + "\n";
    for (const std::string& x : at->second.Indexes) text += "index " + x + "\n";
    return text;
  }

  TZDBLocalSession session_;
  Catalog catalog_;
  // Holds references to the session and the catalogue, so it is declared after them and destroyed
  // before them.
  std::unique_ptr<CatalogQueryContext> context_;
  std::string message_;
};

TEST_F(SQLDefinitionTest, CreateTableHandsEveryAttributeWithItsSign) {
  Exec(
      "CREATE TABLE T (ID AUTOINC(LARGEINT, INCREMENT -1, INITIALVALUE -5, MINVALUE -100, "
      "MAXVALUE -2, CYCLED), A INTEGER NOT NULL MINVALUE -10 MAXVALUE -1, "
      "B VARCHAR(8) DEFAULT 'x' UNIQUE, C FLOAT DEFAULT -2.5 NULL, PRIMARY KEY (ID), "
      "INDEX ByAB (A DESC, B))");
  // Index lines stand in the order the component received them: the column's UNIQUE, then the
  // primary key, then the named index. DESC on A shows in the desc list while A also stays among
  // the fields.
  EXPECT_EQ(Definitions("T"),
            "ID AUTOINCLARGEINT step -1 from -5 low -100 high -2 cycled\n"
            "A INTEGER not null min -10 max -1\n"
            "B STRING(8) default \"x\"\n"
            "C FLOAT null default -2.5\n"
            "index C_Unique$B (B) desc () options 2\n"
            "index C_PK$ID (ID) desc () options 1\n"
            "index ByAB (A,B) desc (A) options 0\n");
}

TEST_F(SQLDefinitionTest, ExistingAndMissingTables) {
  Exec("CREATE TABLE T (A INTEGER)");
  const std::string made = Definitions("T");
  // A second CREATE is refused, or does nothing with IF NOT EXISTS.
  EXPECT_EQ(CodeOf("CREATE TABLE T (B INTEGER)"), ecCreateTableExists);
  EXPECT_NE(message_.find("Table 'T' already exists"), std::string::npos) << message_;
  Exec("CREATE TABLE IF NOT EXISTS T (B INTEGER)");
  EXPECT_EQ(Definitions("T"), made);
  // DROP of a table that does not exist succeeds without effect.
  Exec("DROP TABLE MISSING; DROP TABLE IF EXISTS MISSING");
  EXPECT_EQ(catalog_.size(), 1u);
  Exec("TRUNCATE TABLE T");
  EXPECT_EQ(catalog_.at("T").Emptied, 1);
  Exec("DROP TABLE T");
  EXPECT_TRUE(catalog_.empty());
  // The code is the statement's own, not the ecCatalogTableNotFound that Stored() raises.
  EXPECT_EQ(CodeOf("TRUNCATE TABLE T"), ecTruncateTableFailed);
  EXPECT_EQ(CodeOf("ALTER TABLE T ADD (C INTEGER)"), ecAlterTableFailed);
}

TEST_F(SQLDefinitionTest, AlterAddsDropsModifiesAndRenames) {
  Exec("CREATE TABLE T (A INTEGER, B VARCHAR(5), C INTEGER)");
  Exec(
      "ALTER TABLE T ADD (D INTEGER DEFAULT -4, INDEX (D));"
      "ALTER TABLE T ADD (IF NOT EXISTS D FLOAT);"
      "ALTER TABLE T DROP (C);"
      "ALTER TABLE T MODIFY (B VARCHAR(10) NOT NULL);"
      "ALTER TABLE T RENAME COLUMN A TO K;"
      "ALTER TABLE T RENAME TO T2;"
      "RENAME TABLE T2 TO T3;"
      "CREATE UNIQUE INDEX ByB ON T3 (B DESC)");
  // D stays INTEGER because IF NOT EXISTS skipped the FLOAT, B keeps its place with its new
  // definition, and the index given without a name is called i$D.
  EXPECT_EQ(Definitions("T3"),
            "K INTEGER\n"
            "B STRING(10) not null\n"
            "D INTEGER default -4\n"
            "index i$D (D) desc () options 0\n"
            "index ByB (B) desc (B) options 2\n");
  Exec("DROP INDEX T3.ByB");
  EXPECT_EQ(Definitions("T3").find("ByB"), std::string::npos);
  EXPECT_EQ(CodeOf("ALTER TABLE T3 ADD (B INTEGER)"), ecAlterTableFailed);
  EXPECT_NE(message_.find("Field by name 'B' already exists"), std::string::npos) << message_;
  EXPECT_EQ(CodeOf("ALTER TABLE T3 MODIFY (Z INTEGER)"), ecAlterTableFailed);
  EXPECT_NE(message_.find("Field 'Z' not found"), std::string::npos) << message_;
}

// A statement refused while it is read changes nothing.
TEST_F(SQLDefinitionTest, RefusalsLeaveTheCatalogueAsItWas) {
  Exec("CREATE TABLE T (A INTEGER)");
  struct Case {
    const char* Sql;
    int32_t Code;
    const char* Text;
  };
  const Case cases[] = {
      // Two columns without a comma are refused at the second.
      {"CREATE TABLE C1 (A INTEGER B INTEGER)", ecDefinitionOption,
       "')' or ',' symbol expected, but 'B' found at line 1, column 28"},
      {"CREATE TABLE C1 (A INTEGER NOT NULL B INTEGER)", ecDefinitionOption, "but 'B' found"},
      {"ALTER TABLE T ADD (B INTEGER DEFAULT 1 C INTEGER)", ecDefinitionOption, "but 'C' found"},
      {"CREATE TABLE C1 (A INTEGER, B VARCHAR)", ecDefinitionSizeOpen, "'(' symbol expected"},
      {"CREATE TABLE C1 (A INTEGER) X", ecSQLUnexpectedToken, "Unexpected token 'X'"},
      {"DROP TABLE T X Y", ecSQLUnexpectedToken, "Unexpected token 'Y'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOf(c.Sql), c.Code) << c.Sql << ": " << message_;
    EXPECT_NE(message_.find(c.Text), std::string::npos) << c.Sql << ": " << message_;
    // Still one table: no C1 was made, and T was not dropped by the DROP with words after it.
    EXPECT_EQ(catalog_.size(), 1u) << c.Sql;
    EXPECT_EQ(Definitions("T"), "A INTEGER\n") << c.Sql;
  }
}

// START TRANSACTION, COMMIT [WORK] [FLUSH] and ROLLBACK [WORK] end where
// they end; a word after them is refused before the transaction changes.
TEST_F(SQLDefinitionTest, TransactionStatementsRefuseWordsAfterThem) {
  Exec("START TRANSACTION; COMMIT WORK FLUSH; START TRANSACTION; COMMIT FLUSH");
  Exec("START TRANSACTION; ROLLBACK WORK; START TRANSACTION; COMMIT");
  struct Case {
    const char* Sql;
    const char* Found;
  };
  const Case cases[] = {
      {"START TRANSACTION NOW", "'NOW'"}, {"COMMIT NOW", "'NOW'"},
      {"COMMIT WORK WORK", "'WORK'"},     {"COMMIT FLUSH FLUSH", "'FLUSH'"},
      {"ROLLBACK TO S", "'TO'"},          {"ROLLBACK WORK FLUSH", "'FLUSH'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOf(c.Sql), ecSQLEndExpected) << c.Sql << ": " << message_;
    EXPECT_NE(message_.find(c.Found), std::string::npos) << c.Sql << ": " << message_;
    // No transaction is open when a case starts, so this shows that START TRANSACTION NOW did not
    // begin one.
    EXPECT_FALSE(session_.InTransaction()) << c.Sql;
  }
  // The refusal comes before the COMMIT: the transaction stays open.
  Exec("START TRANSACTION");
  EXPECT_EQ(CodeOf("COMMIT X"), ecSQLEndExpected);
  EXPECT_TRUE(session_.InTransaction());
  // Ends the transaction the refused COMMIT left open.
  Exec("ROLLBACK");
}

}  // namespace
}  // namespace zdb
