// The data change statements: INSERT, UPDATE and DELETE.
//
// They change rows through the SQL layer's table (ZDBSQLTable.h), so every
// change is the cursor's record operation with its constraint checks and
// locks, as an edit through a dataset is; a refused operation raises what
// the query's context raises for it (the dataset layer's engine error).
//
// UPDATE and DELETE find their rows with an internal SELECT over the
// target table run live, and collect the matching rows' ids before they
// change any, so a scan in the order of an index over a changed column
// never meets a row twice. INSERT takes its rows from VALUES lists, or
// from a query whose result is a materialised copy, so a target that is
// also a source is read as it was. Outside a transaction each statement
// holds the table's write lock (and, when free, its transaction lock) and
// its changes in a batch that a failure cancels; inside one it relies on
// the transaction.
//
// Refused instead of guessed at: a VALUES row or a query whose width is not
// the column list's (20259), a DELETE over anything but one table
// (ecSQLDeleteNotOneTable), and tokens left after a statement's last
// clause (20260), so that a misspelt WHERE never changes every row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBSecret.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBSQLProcessor.h"

namespace zdb {

class TZDBCursorFieldSource;
class TZDBSQLSelect;
struct TZDBCursorPosition;

// Writes value into field fieldNo (visible number) of the record table is
// changing: a missing value raises 30359; NULL clears the field; a BLOB or
// GRAPHIC field takes the value's bytes, a MEMO its text without the
// final terminator, a WIDEMEMO its UTF-16 text likewise; every other field
// the value converted to its type. scratch is reused for the conversion.
void AssignVariantToField(const TZDBVariant* value, TZDBSQLTable& table, int32_t fieldNo,
                          TZDBVariant& scratch);

class TZDBSQLInsert : public TZDBSQLCommand {
 public:
  using TZDBSQLCommand::TZDBSQLCommand;
  ~TZDBSQLInsert() override;

  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;
  // INSERT ... VALUES keeps its table open and runs again with new values.
  bool CanRunAgain(bool requestLive) const override;
  void RunAgain(bool open, bool requestLive, bool& readOnly) override;

  std::string TableName;
  std::string DatabaseFileName;
  TZDBSecret Password;
  // The columns written; empty: the table's, in order.
  std::vector<std::string> FieldNames;
  std::vector<std::vector<std::unique_ptr<TZDBExpression>>> ValueRows;
  std::unique_ptr<TZDBSQLSelect> Select;

 private:
  void ParseColumnList();
  void ParseValues();
  // The target's field number of each column written, for width columns.
  std::vector<int32_t> TargetFields(TZDBSQLTable& target, size_t width) const;
  void InsertValues(TZDBSQLTable& target);
  void CopyRows(TZDBSQLTable& source, TZDBSQLTable& target);

  // Where the statement began, for the width error of a query.
  int32_t line_ = 0;
  int32_t column_ = 0;
  TZDBVariant scratch_;
  // The table kept open between runs of INSERT ... VALUES.
  std::unique_ptr<TZDBSQLTable> keptTable_;
  // The target's field number of each value of a VALUES row.
  std::vector<int32_t> targetFields_;
};

class TZDBSQLUpdate : public TZDBSQLCommand {
 public:
  TZDBSQLUpdate(TZDBLexer& lexer, TZDBQueryContext& query);
  ~TZDBSQLUpdate() override;

  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;
  // The target, for the subqueries of SET.
  bool NamesTable(std::string_view qualifier) const override;
  // Runs again with new values, its select and its second table kept.
  bool CanRunAgain(bool requestLive) const override;
  void RunAgain(bool open, bool requestLive, bool& readOnly) override;

  std::string DatabaseFileName;
  std::string TableName;
  TZDBSecret Password;
  std::string Alias;
  std::vector<std::string> FieldNames;
  std::vector<std::unique_ptr<TZDBExpression>> Values;
  bool RowForm = false;
  std::unique_ptr<TZDBExpression> RowExpression;
  // The tokens of the internal select, which its expressions refer to: it
  // goes after the select.
  std::unique_ptr<TZDBLexer> SelectLexer;
  std::unique_ptr<TZDBSQLSelect> Select;

 private:
  // A column of SET, its qualifier (the table's name) dropped.
  std::string ParseColumnName();
  // The changes of the rows collected; the count.
  int32_t ChangeRows(const std::vector<TZDBCursorPosition>& rows, TZDBSQLTable& target);
  // The rows result shows changed through the second table, with the
  // statement's locks and attempts.
  void ChangeMatchingRows(TZDBSQLTable& result);

  std::vector<std::unique_ptr<TZDBVariant>> newValues_;
  TZDBVariant scratch_;
  // The second table and the view of its row the values read.
  std::unique_ptr<TZDBSQLTable> changed_;
  std::unique_ptr<TZDBCursorFieldSource> row_;
};

class TZDBSQLDelete : public TZDBSQLCommand {
 public:
  using TZDBSQLCommand::TZDBSQLCommand;
  ~TZDBSQLDelete() override;

  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;
  bool CanRunAgain(bool requestLive) const override;
  void RunAgain(bool open, bool requestLive, bool& readOnly) override;

  std::unique_ptr<TZDBLexer> SelectLexer;
  std::unique_ptr<TZDBSQLSelect> Select;

 private:
  void DeleteMatchingRows(TZDBSQLTable& result);

  std::unique_ptr<TZDBSQLTable> changed_;
};

}  // namespace zdb
