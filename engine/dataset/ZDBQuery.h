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
// string. A detail query (DataSource set) fills every parameter the
// program did not bind from the master's field of its name, and runs again
// when the master moves to another record or opens.
//
// Preparing makes the processor (a text shorter than 2 characters is
// 30142); opening runs the text and attaches the result cursor, which the
// processor owns: ReadOnly follows the processor's read-only result (and a
// read-only database). ExecSQL runs it without a result. RowsAffected is
// -1 until a statement ran and keeps the last count after unpreparing.
// Giving back the last use of the database unprepares first, so that the
// processor's tables never outlive the database they were opened on; a
// query the program prepared holds a use of its own until it unprepares
// (or the database closes), and its statement runs again from what its
// last run built (TZDBSQLProcessor).
//
// The component is made in code: the stored "Data" and "ParamData"
// properties of a form file have no form file to come from here.
//
// The processor reaches the query's database through TZDBQueryContext:
// the database component's session, the process's MEMORY and TEMP
// databases, another file through a database component of its own, and
// INTO through a copy of the result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDataSet.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDefs.h"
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
  // The master whose fields fill the unbound parameters; the query itself
  // is refused ("Circular datalinks are not allowed").
  db::TDataSource* DataSource() const;
  void SetDataSource(db::TDataSource* source);
  // Called after each statement of a run, before the next is parsed.
  TZDBStatementHook OnStatement;

  // ---- Operations
  // Runs the text without a result set; the query must be closed.
  void ExecSQL();
  // The processor's count while prepared, else the last one (-1: none).
  int64_t RowsAffected() const;
  // Prepared by the program, the query holds its database (a use reason of
  // its own) and stays prepared when it closes, so that its statement runs
  // again with new parameter values without being parsed again; prepared
  // only for a run, it is unprepared when it gives the database back.
  void Prepare();
  void Unprepare();
  bool Prepared() const { return processor_ != nullptr; }
  // Closes and opens the active query again when the master is active and
  // not entering a key, with the query's controls disabled meanwhile.
  void RefreshFromMaster();

  // ---- The database's view
  bool IsQuery() const override { return true; }
  // Closes and unprepares.
  void CloseForDatabase() override;
  // Giving back the last use reason unprepares first.
  void SetDatabaseUse(int32_t reason, bool hold) override;
  db::TDataSource* GetMasterSource() const override;
  // For each parameter named like a field of the master: that field and
  // this query's field of the same name (when the query has one).
  void DetailLinkFields(std::vector<db::TField*>& masterFields,
                        std::vector<db::TField*>& detailFields) override;

  // ---- Provider operations
  // The table the text selects from (the first name after FROM).
  std::string ProviderTableName() const;
  // A non-empty text becomes the SQL text.
  void ProviderSetCommandText(const std::string& text);
  void ProviderExecute() { ExecSQL(); }
  // An unnamed index over the columns of the text's last ORDER BY
  // (descending ones in DescFields; a column number names that field of
  // the result); none without an ORDER BY.
  std::optional<db::TIndexDef> ProviderDefaultOrder();
  db::TParams& ProviderParams() { return params_; }
  // Non-empty parameters are assigned, then the query closes.
  void ProviderSetParams(const db::TParams& value);
  // Runs one statement text (the dataset's provider statement): through a
  // query of this query's database and session.
  int64_t ProviderExecuteSql(const std::string& text, const db::TParams* params);

 protected:
  TZDBCursor* CreateTableCursor() override;
  void RefreshCursor() override;
  bool CursorKeepsItsShape() const override { return processor_ && processor_->RanAgain(); }

 private:
  class Context;
  class SQLLines;
  class MasterLink;

  void SQLChanged();
  void PrepareStatement(bool value);
  TZDBCursor* ExecuteStatement(bool wantResult);
  void FillProcessorParams();
  // Unbound parameters take the master's field values.
  void TakeMasterValues();

  std::unique_ptr<SQLLines> sql_;
  db::TParams params_;
  bool paramCheck_ = true;
  bool requestLive_ = false;
  std::unique_ptr<Context> context_;
  std::unique_ptr<MasterLink> masterLink_;
  std::unique_ptr<TZDBLocalSQLProcessor> processor_;
  int64_t rowsAffected_ = -1;
  bool noResult_ = false;
  // The text holds no character but line breaks (kept as it changes).
  bool emptyText_ = true;
};

}  // namespace zdb
