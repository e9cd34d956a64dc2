#include "engine/sql/ZDBSQLDataChange.h"

#include <algorithm>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/sql/ZDBCursorFieldSource.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLSelect.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/rtl/Collation.h"

namespace zdb {

namespace {

[[noreturn]] void RaiseWidth(int32_t names, int32_t values, int32_t line, int32_t column) {
  throw EZDBException::CreateFmt(ecInsertValueCount,
                                 "Number of field names does not equal the number of field "
                                 "values: %d <> %d. Found at line %d, column %d",
                                 names, values, line, column);
}

[[noreturn]] void RaiseLeftOver(const TToken& token) {
  throw EZDBException::CreateFmt(
      ecSQLEndExpected, "End of SQL command expected, but '%s' found at line %d, column %d",
      token.Text, token.Line, token.Column);
}

TToken MadeToken(TZDBTokenType type, std::string text, uint16_t keyword, const TToken& at) {
  TToken t;
  t.TokenType = type;
  t.KeywordNo = keyword;
  t.Text = std::move(text);
  t.Line = at.Line;
  t.Column = at.Column;
  return t;
}

TToken KeywordToken(uint16_t keyword, const TToken& at) {
  return MadeToken(tktReservedWord, SQLReservedWords[keyword], keyword, at);
}

// The internal select of UPDATE and DELETE, parsed from its own tokens;
// tokens left after it raise 20260.
std::unique_ptr<TZDBSQLSelect> ParseInternalSelect(TZDBLexer& lexer, TZDBQueryContext& query) {
  lexer.SetTokenIndexNoFetch(0);
  auto select = std::make_unique<TZDBSQLSelect>(lexer, query);
  select->Parse();
  TToken rest;
  if (lexer.GetCurrentToken(rest)) RaiseLeftOver(rest);
  return select;
}

[[noreturn]] void RaiseNotOneTable() {
  throw EZDBException(ecSQLDeleteNotOneTable,
                      "Rows can be changed and deleted only in one table, not in a join, a "
                      "derived table or a grouped query");
}

// Runs the internal select live: its result is the target table itself,
// seen through the statement's condition.
TZDBSQLTable& LiveResult(TZDBSQLSelect& select) {
  bool readOnly = false;
  select.Execute(true, true, readOnly, nullptr, nullptr);
  if (!select.OperatorTree->IsBaseTable()) RaiseNotOneTable();
  return *select.OperatorTree->ResultTable();
}

// The live result of the last run of the internal select, found again
// with the values its parameters hold now.
TZDBSQLTable& RunLiveAgain(TZDBSQLSelect& select) {
  bool readOnly = false;
  select.RunTreeAgain(true, true, readOnly);
  return *select.OperatorTree->ResultTable();
}

// An UPDATE or DELETE of the query's own database, without a subquery, in
// a database of one user, keeps its internal select's table and the one it
// changes rows through open for its next run.
bool KeepsTables(const TZDBSQLCommand& statement, const TZDBSQLSelect& select) {
  return !statement.Query().MultiUser() && !statement.HasSubqueries() && !select.UsesSubqueries() &&
         select.TableReferences.size() == 1 && select.TableReferences[0]->DatabaseFileName.empty();
}

// A second table on the result's database, session and table, opened,
// through which the rows are changed.
std::unique_ptr<TZDBSQLTable> ChangedTable(TZDBSQLTable& result) {
  TZDBCursorOptions options;
  options.InMemory = result.InMemory();
  auto table = std::make_unique<TZDBSQLTable>(result.Session(), result.TableName(), options);
  table->Open();
  return table;
}

// The ids of the rows the live result shows, taken before any changes.
std::vector<TZDBCursorPosition> MatchingRows(TZDBSQLTable& result) {
  std::vector<TZDBCursorPosition> rows;
  for (result.First(); !result.Eof(); result.Next()) rows.push_back(result.Bookmark());
  return rows;
}

// The table's write lock and, when it is free, its transaction lock, held
// while the object lives. Inside a statement that holds the table's data
// lock the tries are single and the section is left between them; else the
// lock manager tries with its own back-off.
class TWriteLock {
 public:
  TWriteLock(TZDBSQLTable& table, const TZDBRetryPolicy& budget, bool leaveSection, int32_t code)
      : cursor_(table.Cursor()) {
    bool held;
    if (leaveSection) {
      TZDBRetryWait wait;
      if (TZDBTableData* data = cursor_.GetTableData()) wait.Leave = &data->Database().Section();
      held = budget.Run(
          [&] {
            return cursor_.LockTable(ltWrite, TZDBRetryPolicy{1, 0}, TZDBEditLocks::Ignore);
          },
          wait);
    } else {
      held = cursor_.LockTable(ltWrite, budget, TZDBEditLocks::Ignore);
    }
    if (!held) throw EZDBException(code, "Table is locked");
    transaction_ = cursor_.LockTable(ltTransaction, TZDBRetryPolicy{1, 0}, TZDBEditLocks::Ignore);
  }
  ~TWriteLock() {
    try {
      if (transaction_) cursor_.UnlockTable(ltTransaction, {});
      cursor_.UnlockTable(ltWrite, {});
    } catch (const std::exception& e) {
      ReportError("releasing a table's write lock: %s", e.what());
    }
  }
  TWriteLock(const TWriteLock&) = delete;
  TWriteLock& operator=(const TWriteLock&) = delete;

 private:
  TZDBCursor& cursor_;
  bool transaction_ = false;
};

// Runs change inside a batch update of table's cursor, cancelled when it
// fails.
template <class Change>
auto InBatch(TZDBSQLTable& table, Change change) {
  TZDBCursor& cursor = table.Cursor();
  cursor.BeginBatchUpdate();
  TZDBOnFailure cancel([&] { cursor.CancelBatchUpdate(); });
  auto result = change();
  cursor.EndBatchUpdate();
  return result;
}

int32_t FieldNumber(TZDBSQLTable& table, const std::string& name) {
  const int32_t fieldNo = table.VisibleFieldDefs().IndexOfName(name);
  if (fieldNo < 0)
    throw EZDBException::CreateFmt(ecSQLColumnNotFound, "Field '%s' not found", name);
  return fieldNo;
}

bool InTransaction(TZDBSQLTable& table) {
  return table.Session().InTransaction();
}

}  // namespace

void AssignVariantToField(const TZDBVariant* value, TZDBSQLTable& table, int32_t fieldNo,
                          TZDBVariant& scratch) {
  if (!value) throw EZDBException(ecSQLAssignNoValue, "Value is Null");
  if (value->IsNull()) {
    table.SetFieldNull(fieldNo, false);
    return;
  }
  const int32_t physicalNo = table.PhysicalNo(fieldNo, false);
  const TZDBFieldDef& def = *table.FieldDefs().GetFieldDef(physicalNo);
  auto bytesOf = [](const TZDBVariant& v, int32_t terminator) {
    const int32_t size = v.Size() >= terminator ? v.Size() - terminator : 0;
    return std::string_view(static_cast<const char*>(v.Data()), static_cast<size_t>(size));
  };
  switch (def.AdvancedType) {
    case dtBlob:
    case dtGraphic:
      table.SetBlobBytes(fieldNo, false, bytesOf(*value, 0));
      return;
    case dtMemo:
    case dtFormattedMemo:
    case dtWideMemo: {
      // Text without its terminator; a value of another type as its text.
      const bool wide = def.AdvancedType == dtWideMemo;
      const TZDBStorageDataType text = wide ? stWideString : stString;
      const TZDBVariant* from = value;
      if (value->DataType() != text) {
        CopyValue(scratch, *value);
        scratch.ConvertTo(text);
        from = &scratch;
      }
      table.SetBlobBytes(fieldNo, false, bytesOf(*from, wide ? 2 : 1));
      return;
    }
    default:
      // A value of the field's type goes in as it is (a parameter or a
      // constant of each row of a prepared INSERT); another is converted,
      // in place: on a copy.
      if (value->DataType() == def.BaseType) {
        table.WriteFieldValue(*value, physicalNo, def);
        return;
      }
      CopyValue(scratch, *value);
      table.SetFieldValue(scratch, fieldNo, false);
  }
}

// ---------------------------------------------------------------------------
// INSERT

TZDBSQLInsert::~TZDBSQLInsert() = default;

void TZDBSQLInsert::Parse() {
  CurrentToken();
  if (AtEnd()) throw EZDBException(ecInsertBlank, "Blank SQL command");
  line_ = token_.Line;
  column_ = token_.Column;
  NextToken();
  if (AtEnd()) RaiseEnd(ecInsertEndBeforeInto);
  if (!IsKw(kwInto)) RaiseExpected(ecInsertIntoExpected, "INTO");
  NextToken();
  int32_t nameCode = ecInsertTableName;
  if (IsKw(kwMemory)) {
    InMemory = true;
    nameCode = ecInsertMemoryTableName;
    NextToken();
  }
  TableName = ParseTableNameToken(nameCode);
  if (AtEnd()) RaiseEnd(ecInsertEndAfterTable);
  if (token_.TokenType == tktDot) {
    NextToken();
    DatabaseFileName = std::move(TableName);
    TableName = ParseTableNameToken(ecInsertDatabaseTableName);
  }
  if (IsKw(kwPassword)) {
    ParsePassword(ecInsertPassword, Password);
    if (AtEnd()) RaiseEnd(ecInsertEndAfterPassword);
  }
  auto parseSelect = [&] {
    Select = std::make_unique<TZDBSQLSelect>(lexer_, query_);
    Select->Parse();
    CurrentToken();
  };
  if (token_.TokenType == tktLeftParenthesis) {
    TToken next;
    lexer_.PeekNextToken(next);
    if (IsKeyword(next, kwSelect)) {
      NextToken();
      parseSelect();
      if (token_.TokenType != tktRightParenthesis)
        throw EZDBException::CreateFmt(ecInsertSelectClose,
                                       "Missing symbol ')' at line %d, column %d", token_.Line,
                                       token_.Column);
      NextToken();
    } else {
      ParseColumnList();
    }
  }
  if (!Select) {
    if (IsKw(kwValues)) {
      ParseValues();
    } else {
      if (!AtEnd() && token_.TokenType != tktLeftParenthesis && !IsKw(kwSelect) &&
          token_.TokenType != tktRightParenthesis)
        RaiseEnd(ecInsertEndAfterColumns);
      const bool parenthesised = token_.TokenType == tktLeftParenthesis;
      if (parenthesised) NextToken();
      if (IsKw(kwSelect)) parseSelect();
      if (token_.TokenType == tktRightParenthesis) NextToken();
    }
  }
  RefuseLeftOver();
}

void TZDBSQLInsert::ParseColumnList() {
  NextToken();
  while (true) {
    FieldNames.push_back(
        ParseName(ecInsertColumnName, "Field name expected, but '%s' found at line %d, column %d"));
    if (!NextListItem(ecInsertListSeparator)) break;
  }
  NextToken();
  if (AtEnd()) RaiseEnd(ecInsertEndAfterColumns);
}

void TZDBSQLInsert::ParseValues() {
  NextToken();
  while (true) {
    if (token_.TokenType != tktLeftParenthesis)
      RaiseAtToken(ecInsertValuesOpen, "'(' symbol expected, but '%s' found at line %d, column %d");
    const TToken rowStart = token_;
    NextToken();
    std::vector<std::unique_ptr<TZDBExpression>> row;
    while (true) {
      if (AtEnd()) RaiseEnd(ecInsertValuesEnd);
      row.push_back(
          ParseValue(ecInsertValue, "Error parsing parameter '%s' at line %d, column %d"));
      if (!NextListItem(ecInsertListSeparator)) break;
    }
    NextToken();
    // Every row is as wide as the column list: a value is never written
    // beside its column.
    if (!FieldNames.empty() && row.size() != FieldNames.size())
      RaiseWidth(static_cast<int32_t>(FieldNames.size()), static_cast<int32_t>(row.size()),
                 rowStart.Line, rowStart.Column);
    ValueRows.push_back(std::move(row));
    if (token_.TokenType != tktComma) return;
    NextToken();
  }
}

std::vector<int32_t> TZDBSQLInsert::TargetFields(TZDBSQLTable& target, size_t width) const {
  std::vector<int32_t> fields;
  if (FieldNames.empty()) {
    if (static_cast<int32_t>(width) > target.FieldCount())
      RaiseWidth(target.FieldCount(), static_cast<int32_t>(width), line_, column_);
    for (size_t i = 0; i < width; ++i) fields.push_back(static_cast<int32_t>(i));
    return fields;
  }
  if (width != FieldNames.size())
    RaiseWidth(static_cast<int32_t>(FieldNames.size()), static_cast<int32_t>(width), line_,
               column_);
  for (const std::string& name : FieldNames) fields.push_back(FieldNumber(target, name));
  return fields;
}

void TZDBSQLInsert::Execute(bool, bool, bool&, TZDBExprOperator* outer,
                            TZDBExprFieldSource* outerCursor) {
  RowsAffected = 0;
  ForgetRun();
  keptTable_.reset();
  targetFields_.clear();
  std::unique_ptr<TZDBExternalDatabase> database;
  std::unique_ptr<TZDBSQLTable> target =
      OpenStatementTable(DatabaseFileName, database, InMemory, Password, TableName);
  target->Open();
  if (!Select) {
    InsertValues(*target);
    // VALUES of its own database, without a subquery, in a database of one
    // user: the table stays open for the next run with new values.
    if (outer || outerCursor || !DatabaseFileName.empty() || HasSubqueries() || query_.MultiUser())
      return;
    keptTable_ = std::move(target);
    KeepRun({keptTable_.get()});
    return;
  }
  // The query's result is a copy of its rows (a query that is not live
  // is always materialised): a target that is also a source is read as it
  // was before the first row went in.
  bool readOnly = false;
  Select->Execute(true, false, readOnly, outer, outerCursor);
  TZDBSQLTable& source = *Select->GetResultDataSet();
  if (InTransaction(*target)) {
    CopyRows(source, *target);
    return;
  }
  TWriteLock lock(*target, query_.DataChangeLockRetry(), false, ecSQLInsertTableLocked);
  InBatch(*target, [&] {
    CopyRows(source, *target);
    return true;
  });
}

bool TZDBSQLInsert::CanRunAgain(bool) const {
  return KeptRun();
}

void TZDBSQLInsert::RunAgain(bool, bool, bool&) {
  RunKept([&] { InsertValues(*keptTable_); });
}

void TZDBSQLInsert::InsertValues(TZDBSQLTable& target) {
  // Found again for another table, or for rows of another width; kept for
  // the same table's next run.
  std::vector<int32_t>& fields = targetFields_;
  for (auto& row : ValueRows) {
    if (fields.size() != row.size()) fields = TargetFields(target, row.size());
    target.Append(true);
    TZDBOnFailure cancel([&] { target.CancelChange(true); });
    for (size_t j = 0; j < row.size(); ++j) {
      TZDBVariant* value = row[j]->GetValue(true);
      const int32_t fieldNo = fields[j];
      if (!value) {
        const TZDBFieldDef& def = *target.VisibleFieldDefs().GetFieldDef(fieldNo);
        throw EZDBException::CreateFmt(ecInsertValueUndefined,
                                       "Parameter Value undefined (FieldName='%s', Type='%s')",
                                       def.Name, std::string(SQLTypeName(def.AdvancedType)));
      }
      AssignVariantToField(value, target, fieldNo, scratch_);
    }
    if (const int32_t code = target.PostChange(true))
      query_.RaiseRecordResult(target, code, target.Cursor().ErrorMessage());
    cancel.Dismiss();
    ++RowsAffected;
  }
}

void TZDBSQLInsert::CopyRows(TZDBSQLTable& source, TZDBSQLTable& target) {
  const std::vector<int32_t> fields =
      TargetFields(target, static_cast<size_t>(source.FieldCount()));
  for (source.First(); !source.Eof(); source.Next()) {
    target.Append(true);
    TZDBOnFailure cancel([&] { target.CancelChange(true); });
    for (size_t i = 0; i < fields.size(); ++i)
      source.CopyFieldValueTo(static_cast<int32_t>(i), false, target, fields[i]);
    if (const int32_t code = target.PostChange(true))
      query_.RaiseRecordResult(target, code, target.Cursor().ErrorMessage());
    cancel.Dismiss();
    ++RowsAffected;
  }
}

// ---------------------------------------------------------------------------
// UPDATE

TZDBSQLUpdate::TZDBSQLUpdate(TZDBLexer& lexer, TZDBQueryContext& query)
    : TZDBSQLCommand(lexer, query) {}

TZDBSQLUpdate::~TZDBSQLUpdate() {
  Select.reset();
}

bool TZDBSQLUpdate::NamesTable(std::string_view qualifier) const {
  return rtl::AnsiSameText(Alias.empty() ? TableName : Alias, qualifier);
}

std::string TZDBSQLUpdate::ParseColumnName() {
  constexpr const char* kNameExpected =
      "Field name expected, but expression '%s...' found at line %d, column %d";
  std::string name = ParseName(ecSQLFieldNameExpected, kNameExpected);
  if (token_.TokenType != tktDot) return name;
  // table.column: the qualifier must be the table's name (not its alias).
  const TToken qualifier = token_;
  NextToken();
  std::string column = ParseName(ecSQLFieldNameExpected, kNameExpected);
  if (!rtl::AnsiSameText(name, TableName))
    throw EZDBException::CreateFmt(ecSQLUpdateQualifier,
                                   "Column qualifier '%s' is not the name of table '%s' at line "
                                   "%d, column %d",
                                   name, TableName, qualifier.Line, qualifier.Column);
  return column;
}

void TZDBSQLUpdate::Parse() {
  CurrentToken();
  const TToken start = token_;
  NextToken();
  if (AtEnd()) throw EZDBException(ecUpdateBlank, "Blank SQL command");
  if (!IsName() && token_.TokenType != tktReservedWord && token_.TokenType != tktParameter)
    RaiseAtToken(ecUpdateTableName, "Table name expected, but '%s' found at line %d, column %d");
  bool inMemory = false;
  ParseTableName(DatabaseFileName, TableName, inMemory, Password, Alias);
  if (inMemory) InMemory = true;
  if (!IsKw(kwSet)) RaiseExpected(ecUpdateSetExpected, "SET");
  NextToken();
  if (token_.TokenType == tktLeftParenthesis) {
    RowForm = true;
    NextToken();
    FieldNames.push_back(ParseColumnName());
    while (token_.TokenType == tktComma) {
      NextToken();
      FieldNames.push_back(ParseColumnName());
    }
    if (token_.TokenType != tktRightParenthesis) RaiseExpected(ecUpdateRowClose, ")");
    NextToken();
    if (!(token_.TokenType == tktString && token_.Text == "="))
      RaiseExpected(ecUpdateRowAssign, "=");
    NextToken();
    RowExpression = std::make_unique<TZDBExpression>();
    RowExpression->InMemory = query_.InMemory();
    RowExpression->ParseRowSubquery(this, &lexer_);
    CurrentToken();
    if (!RowExpression->Root()) RaiseExpected(ecUpdateRowAssign, "SELECT");
    // Only WHERE may follow the row.
    if (!IsKw(kwWhere)) RefuseLeftOver();
  } else {
    while (true) {
      FieldNames.push_back(ParseColumnName());
      if (!(token_.TokenType == tktString && token_.Text == "="))
        RaiseExpected(ecUpdateAssign, "=");
      NextToken();
      Values.push_back(ParseValue(ecSQLExpressionExpected,
                                  "Expression expected, but '%s' found at line %d, column %d"));
      if (AtEnd() || IsKw(kwWhere)) break;
      if (token_.TokenType != tktComma) RaiseExpected(ecUpdateComma, ",");
      NextToken();
      if (AtEnd()) RaiseEnd(ecUpdateEndAfterComma);
    }
  }
  // The rows come from SELECT * FROM the table, with the statement's WHERE.
  SelectLexer = std::make_unique<TZDBLexer>("", nullptr);
  SelectLexer->AddCommand();
  SelectLexer->AddToken(KeywordToken(kwSelect, start));
  SelectLexer->AddToken(MadeToken(tktString, "*", kNoKeyword, start));
  SelectLexer->AddToken(KeywordToken(kwFrom, start));
  if (InMemory) SelectLexer->AddToken(KeywordToken(kwMemory, start));
  if (!DatabaseFileName.empty()) {
    SelectLexer->AddToken(MadeToken(tktQuotedString, DatabaseFileName, kNoKeyword, start));
    SelectLexer->AddToken(MadeToken(tktDot, ".", kNoKeyword, start));
  }
  SelectLexer->AddToken(MadeToken(tktBracketedString, TableName, kNoKeyword, start));
  if (!Alias.empty())
    SelectLexer->AddToken(MadeToken(tktBracketedString, Alias, kNoKeyword, start));
  if (!Password.empty()) {
    SelectLexer->AddToken(KeywordToken(kwPassword, start));
    SelectLexer->AddToken(
        MadeToken(tktQuotedString, std::string(std::string_view(Password)), kNoKeyword, start));
  }
  if (IsKw(kwWhere)) {
    for (; !AtEnd(); NextToken()) SelectLexer->AddToken(token_);
  }
  Select = ParseInternalSelect(*SelectLexer, query_);
}

int32_t TZDBSQLUpdate::ChangeRows(const std::vector<TZDBCursorPosition>& rows,
                                  TZDBSQLTable& target) {
  std::vector<int32_t> fields;
  for (const std::string& name : FieldNames) fields.push_back(FieldNumber(target, name));
  const size_t width = fields.size();
  // Every new value is read from the table as it was, all of them before
  // the first row changes: a subquery of a value sees no row the statement
  // changed (whatever the order of the rows), and what it builds to answer
  // (a result, a temporary index) is made outside the changes the
  // statement holds back until its end. The values' slots are kept from
  // one run to the next.
  std::vector<size_t> present;
  std::vector<uint8_t> given;
  for (size_t r = 0; r < rows.size(); ++r) {
    target.GotoBookmark(rows[r]);
    if (target.Eof()) continue;
    present.push_back(r);
    if (RowForm) RowExpression->FetchRow();
    for (size_t i = 0; i < width; ++i) {
      const TZDBVariant* value =
          RowForm ? RowExpression->GetRowValue(static_cast<int32_t>(i)) : Values[i]->GetValue(true);
      const size_t slot = given.size();
      if (newValues_.size() <= slot) newValues_.push_back(std::make_unique<TZDBVariant>());
      if (value) CopyValue(*newValues_[slot], *value);
      given.push_back(value != nullptr);
    }
  }
  int32_t changed = 0;
  std::vector<const TZDBVariant*> values(width, nullptr);
  for (size_t k = 0; k < present.size(); ++k) {
    target.GotoBookmark(rows[present[k]]);
    for (size_t i = 0; i < width; ++i)
      values[i] = given[k * width + i] ? newValues_[k * width + i].get() : nullptr;
    if (const int32_t code = target.Edit())
      query_.RaiseRecordResult(target, code, target.Cursor().ErrorMessage());
    TZDBOnFailure cancel([&] { target.CancelChange(false); });
    for (size_t i = 0; i < width; ++i) AssignVariantToField(values[i], target, fields[i], scratch_);
    if (const int32_t code = target.PostChange(false))
      query_.RaiseRecordResult(target, code, target.Cursor().ErrorMessage());
    cancel.Dismiss();
    ++changed;
  }
  return changed;
}

void TZDBSQLUpdate::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  ForgetRun();
  row_.reset();
  changed_.reset();
  TZDBSQLTable& result = LiveResult(*Select);
  changed_ = ChangedTable(result);
  // The row answers to the table's name and its alias.
  std::vector<std::string> names{TableName};
  if (!Alias.empty()) names.push_back(Alias);
  row_ = std::make_unique<TZDBCursorFieldSource>(changed_->Cursor(), std::move(names));
  for (auto& value : Values) value->BindToCursor(row_.get(), nullptr, nullptr);
  if (RowExpression) RowExpression->BindToCursor(row_.get(), nullptr, nullptr);
  ChangeMatchingRows(result);
  if (KeepsTables(*this, *Select)) KeepRun({&result, changed_.get()});
}

bool TZDBSQLUpdate::CanRunAgain(bool) const {
  return KeptRun();
}

void TZDBSQLUpdate::RunAgain(bool, bool, bool&) {
  RunKept([&] { ChangeMatchingRows(RunLiveAgain(*Select)); });
}

void TZDBSQLUpdate::ChangeMatchingRows(TZDBSQLTable& result) {
  TZDBSQLTable& target = *changed_;
  // The table's data lock for the whole statement (left while waiting).
  TZDBCursorLock hold(result.Cursor());
  if (InTransaction(target)) {
    RowsAffected = ChangeRows(MatchingRows(result), target);
    return;
  }
  // A failed attempt is dropped whole (its batch cancelled) and tried
  // again; only the rows of the attempt that succeeds are counted.
  const TZDBRetryPolicy& attempts = query_.UpdateAttemptRetry();
  TZDBRetryWait wait;
  if (TZDBTableData* data = result.Cursor().GetTableData())
    wait.Leave = &data->Database().Section();
  int32_t attempt = 0;
  attempts.Run(
      [&] {
        ++attempt;
        TWriteLock lock(target, query_.DataChangeLockRetry(), true, ecSQLChangeTableLocked);
        try {
          RowsAffected = InBatch(target, [&] { return ChangeRows(MatchingRows(result), target); });
          return true;
        } catch (...) {
          if (attempt >= attempts.Tries) throw;
          return false;
        }
      },
      wait);
}

// ---------------------------------------------------------------------------
// DELETE

TZDBSQLDelete::~TZDBSQLDelete() {
  Select.reset();
}

void TZDBSQLDelete::Parse() {
  if (!CurrentToken()) RaiseEnd(ecDeleteBlank);
  // DELETE FROM ... is read as SELECT * FROM ...
  const TToken start = token_;
  SelectLexer = std::make_unique<TZDBLexer>("", nullptr);
  SelectLexer->AddCommand();
  SelectLexer->AddToken(KeywordToken(kwSelect, start));
  SelectLexer->AddToken(MadeToken(tktString, "*", kNoKeyword, start));
  for (NextToken(); !AtEnd(); NextToken()) SelectLexer->AddToken(token_);
  Select = ParseInternalSelect(*SelectLexer, query_);
  const bool oneTable = Select->TableReferences.size() == 1 &&
                        Select->TableReferences[0]->Kind == TZDBTableReference::kTable &&
                        Select->GroupBy.Count() == 0 && !Select->Having && !Select->Distinct &&
                        Select->TopCount < 0 && Select->IntoTableName.empty();
  if (!oneTable) RaiseNotOneTable();
}

void TZDBSQLDelete::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  ForgetRun();
  changed_.reset();
  TZDBSQLTable& result = LiveResult(*Select);
  changed_ = ChangedTable(result);
  DeleteMatchingRows(result);
  if (KeepsTables(*this, *Select)) KeepRun({&result, changed_.get()});
}

bool TZDBSQLDelete::CanRunAgain(bool) const {
  return KeptRun();
}

void TZDBSQLDelete::RunAgain(bool, bool, bool&) {
  RunKept([&] { DeleteMatchingRows(RunLiveAgain(*Select)); });
}

void TZDBSQLDelete::DeleteMatchingRows(TZDBSQLTable& result) {
  TZDBSQLTable& target = *changed_;
  TZDBCursorLock hold(result.Cursor());
  auto deleteRows = [&] {
    for (const TZDBCursorPosition& position : MatchingRows(result)) {
      target.GotoBookmark(position);
      if (target.Eof()) continue;
      if (const int32_t code = target.DeleteCurrent())
        query_.RaiseRecordResult(target, code, target.Cursor().ErrorMessage());
      ++RowsAffected;
    }
    return true;
  };
  if (InTransaction(target)) {
    deleteRows();
    return;
  }
  TWriteLock lock(target, query_.DataChangeLockRetry(), true, ecSQLChangeTableLocked);
  InBatch(target, deleteRows);
}

}  // namespace zdb
