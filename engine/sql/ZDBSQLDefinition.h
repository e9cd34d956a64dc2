// The table and index definition statements: CREATE TABLE, DROP TABLE,
// TRUNCATE TABLE, ALTER TABLE (add, drop, modify and rename columns,
// rename the table), RENAME TABLE, CREATE INDEX and DROP INDEX.
//
// They parse into column and index definitions (ZDBSQLDefinitionTable.h)
// and carry them out through the table component the query's context
// gives (the dataset layer's table), which creates, empties, deletes,
// restructures and renames tables and adds and deletes indexes. CREATE,
// DROP, TRUNCATE and ALTER TABLE raise any failure of the component under
// their own code with the component's message inside; CREATE and DROP
// INDEX pass the component's errors on unchanged.
//
// Every statement is checked to its end: a closing parenthesis that is
// missing and tokens left after the statement are errors (30246), never
// ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBSecret.h"
#include "engine/sql/ZDBSQLDefinitionTable.h"
#include "engine/sql/ZDBSQLProcessor.h"

namespace zdb {

class TZDBDDLTableManipulation : public TZDBSQLCommand {
 public:
  using TZDBSQLCommand::TZDBSQLCommand;

  std::string DatabaseFileName;
  std::string TableName;
  std::string Alias;
  TZDBSecret Password;
  TSQLFieldDefs FieldDefs;
  std::vector<TZDBSQLIndex> Indexes;

 protected:
  // [MEMORY] [file "."] table [alias] [PASSWORD password].
  void ParseTable();
  // "(" column or table constraint, ... ")"; the lexer on "(".
  void ParseColumnList();
  // The table component, its columns set from FieldDefs when asked.
  std::unique_ptr<TZDBDefinitionTable> PrepareTable(bool withColumns);
  // Indexes, named where they have no name ("C_PK", "C_Unique" or "i",
  // then "$" and each column), handed to the table.
  void ApplyIndexes(TZDBDefinitionTable& table);

 private:
  void ParseColumn();
  void ParseType(TSQLFieldDef& column);
  void ParseAutoIncOptions(TSQLFieldDef& column);
  void ParseColumnOptions(TSQLFieldDef& column);
  void ParseDefault(TSQLFieldDef& column);
  // "(" name [ASC|DESC|CASE|NOCASE]..., ... ")" into index; the lexer on
  // "(".
  void ParseIndexColumns(TZDBSQLIndex& index);
  // A table constraint: PRIMARY [KEY], UNIQUE INDEX or INDEX.
  void ParseConstraint();
  // An integer of AUTOINC's options (30292; 30291 beyond 64 bits).
  int64_t ParseAutoIncInteger();
  // A number's text with its sign.
  std::string SignedNumberText();
};

class TZDBDDLCreateTable : public TZDBDDLTableManipulation {
 public:
  using TZDBDDLTableManipulation::TZDBDDLTableManipulation;
  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;

  bool IfNotExists = false;
};

class TZDBDDLDropTable : public TZDBDDLTableManipulation {
 public:
  using TZDBDDLTableManipulation::TZDBDDLTableManipulation;
  void Parse() override;
  // A table that does not exist is no error.
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;
};

class TZDBDDLTruncateTable : public TZDBDDLTableManipulation {
 public:
  using TZDBDDLTableManipulation::TZDBDDLTableManipulation;
  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;
};

class TZDBDDLAlterTable : public TZDBDDLTableManipulation {
 public:
  enum Actions : uint8_t { kAdd = 0, kDrop = 1, kModify = 2, kRenameColumn = 3, kRenameTable = 4 };

  using TZDBDDLTableManipulation::TZDBDDLTableManipulation;
  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;

  uint8_t Action = kAdd;
  std::vector<std::string> DropNames;
  std::vector<std::string> OldNames;
  std::vector<std::string> NewNames;
  std::string NewTableName;

 private:
  void ParseAction();
};

class TZDBDDLRenameTable : public TZDBDDLAlterTable {
 public:
  using TZDBDDLAlterTable::TZDBDDLAlterTable;
  void Parse() override;
};

class TZDBDDLCreateIndex : public TZDBSQLCommand {
 public:
  using TZDBSQLCommand::TZDBSQLCommand;
  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;

  bool Unique = false;
  std::string IndexName;
  std::string DatabaseFileName;
  std::string TableName;
  std::string Alias;
  TZDBSecret Password;
  std::vector<TZDBIndexField> Fields;
};

class TZDBDDLDropIndex : public TZDBSQLCommand {
 public:
  using TZDBSQLCommand::TZDBSQLCommand;
  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;

  std::string IndexName;
  std::string DatabaseFileName;
  std::string TableName;
  std::string Alias;
  TZDBSecret Password;
};

}  // namespace zdb
