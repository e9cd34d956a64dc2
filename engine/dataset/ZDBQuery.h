// TZDBQuery: the dataset that runs the SQL text of its SQL property through
// the engine's SQL processor (engine/sql/ZDBSQLProcessor.h) on its database
// and shows the last statement's result as an ordinary dataset.
//
// Parameters (":name" in the text) live in Params; with ParamCheck on, a
// change of the text builds them again, keeping the values of parameters of
// the same name. Before each run the processor's parameter list is rebuilt
// from Params: one engine value per parameter, typed through the field-type
// table, NULL of that type when the parameter is, a time parameter by its
// date-time value and a BLOB or graphic parameter as the bytes of its
// string.
//
// Preparing makes the processor (a text shorter than 2 characters is
// 30142); opening runs the text and attaches the result cursor, which the
// processor owns: ReadOnly follows the processor's read-only result (and a
// read-only database). ExecSQL runs it without a result. RowsAffected is
// -1 until a statement ran and keeps the last count after unpreparing.
//
// The processor reaches the query's database through TZDBQueryContext:
// the database component's session, the process's MEMORY and TEMP
// databases, another file through a database component of its own, and
// INTO through a copy of the result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/dataset/ZDBDataSet.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "platform/db/Params.h"
#include "platform/rtl/Classes.h"

namespace zdb {

class TZDBQuery : public TZDBDataSet {
 public:
  explicit TZDBQuery(rtl::TComponent* owner);
  // Closes for the database and frees the processor.
  ~TZDBQuery() override;

  // ---- Properties
  // The statement text; any change closes the query and, with ParamCheck,
  // parses the parameters again.
  rtl::TStrings& SQL();
  void SetSQL(const rtl::TStrings& value);
  db::TParams& Params() { return params_; }
  // Copies the values of parameters with matching names.
  void SetParams(const db::TParams& value) { params_.AssignValues(value); }
  bool ParamCheck() const { return paramCheck_; }
  void SetParamCheck(bool value) { paramCheck_ = value; }
  bool RequestLive() const { return requestLive_; }
  void SetRequestLive(bool value) { requestLive_ = value; }
  // Called after each statement of a run, before the next is parsed.
  TZDBStatementHook OnStatement;

  // ---- Operations
  // Runs the text without a result set; the query must be closed.
  void ExecSQL();
  // The processor's count while prepared, else the last one (-1: none).
  int64_t RowsAffected() const;
  void Prepare() { PrepareStatement(true); }
  void Unprepare() { PrepareStatement(false); }
  bool Prepared() const { return processor_ != nullptr; }

  // ---- The database's view
  bool IsQuery() const override { return true; }
  // Closes and unprepares.
  void CloseForDatabase() override;

  // ---- Provider operations
  // The table the text selects from (the first name after FROM).
  std::string ProviderTableName() const;
  // A non-empty text becomes the SQL text.
  void ProviderSetCommandText(const std::string& text);
  void ProviderExecute() { ExecSQL(); }
  db::TParams& ProviderParams() { return params_; }
  // Non-empty parameters are assigned, then the query closes.
  void ProviderSetParams(const db::TParams& value);
  // Runs one statement text (the dataset's provider statement): through a
  // query of this query's database and session.
  int64_t ProviderExecuteSql(const std::string& text, const db::TParams* params);

 protected:
  TZDBCursor* CreateTableCursor() override;
  void RefreshCursor() override;

 private:
  class Context;
  class SQLLines;

  void SQLChanged();
  void PrepareStatement(bool value);
  TZDBCursor* ExecuteStatement(bool wantResult);
  void FillProcessorParams();

  std::unique_ptr<SQLLines> sql_;
  db::TParams params_;
  bool paramCheck_ = true;
  bool requestLive_ = false;
  std::unique_ptr<Context> context_;
  std::unique_ptr<TZDBLocalSQLProcessor> processor_;
  int64_t rowsAffected_ = -1;
  bool noResult_ = false;
};

}  // namespace zdb
