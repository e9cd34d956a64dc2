#include "engine/dataset/ZDBQuery.h"

#include <cctype>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBFieldTypes.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/db/Errors.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

// ---------------------------------------------------------------------------
// The query as the SQL statements see it

class TZDBQuery::Context final : public TZDBQueryContext {
 public:
  explicit Context(TZDBQuery& query) : query_(query) {}

  std::string DatabaseName() const override { return query_.DatabaseName(); }
  std::string SessionName() const override { return query_.SessionName(); }
  bool InMemory() const override { return query_.InMemory(); }
  bool MultiUser() const override { return query_.Database() && query_.Database()->MultiUser(); }
  bool DisableTempFiles() const override {
    return query_.Database() && query_.Database()->DisableTempFiles();
  }
  bool ReadOnlyDatabase() const override {
    return query_.Database() && query_.Database()->ReadOnly();
  }

  TZDBLocalSession& SessionOf(std::string_view databaseName, bool inMemory) override {
    TZDBLocalSession* own = query_.Database() ? query_.Database()->Handle() : nullptr;
    auto builtIn = [&](std::unique_ptr<TZDBLocalSession>& slot,
                       std::string_view name) -> TZDBLocalSession& {
      if (own && own->DatabaseName == name) return *own;
      if (!slot) {
        auto session = std::make_unique<TZDBLocalSession>();
        session->DatabaseName = std::string(name);
        session->SetConnected(true);
        slot = std::move(session);
      }
      return *slot;
    };
    if (inMemory || databaseName == TZDBLocalSession::kMemoryDatabase)
      return builtIn(memory_, TZDBLocalSession::kMemoryDatabase);
    if (databaseName == TZDBLocalSession::kTemporaryDatabase)
      return builtIn(temporary_, TZDBLocalSession::kTemporaryDatabase);
    if (own && (databaseName.empty() || rtl::AnsiSameText(databaseName, query_.DatabaseName())))
      return *own;
    throw EZDBException::CreateFmt(10304, "Cannot open table %s, InMemory = %d",
                                   std::string(databaseName), inMemory ? 1 : 0);
  }

  std::unique_ptr<TZDBExternalDatabase> OpenDatabase(std::string_view databaseName,
                                                     std::string_view fileName,
                                                     const TZDBSecret& password) override {
    auto external = std::make_unique<External>();
    TZDBDatabase& db = *external->database;
    if (TZDBDatabase* own = query_.Database()) {
      db.SetMultiUser(own->MultiUser());
      db.SetDisableTempFiles(own->DisableTempFiles());
    }
    db.SetDatabaseFileName(std::string(fileName));
    db.SetSessionName(query_.SessionName());
    try {
      db.SetDatabaseName(std::string(databaseName));
    } catch (const rtl::Exception&) {
      // The name is in use: the caller draws another.
      throw EZDBException(ecSQLNoFreeDatabaseName, "Database name in use");
    }
    db.SetPassword(password);
    db.SetSilentMode(true);
    db.SetConnected(true);
    return external;
  }

  void ImportTable(TZDBSQLTable& source, const TZDBIntoTarget& target) override {
    TZDBDatabase* own = query_.Database();
    const bool silent = own && own->SilentMode();
    if (own) own->SetSilentMode(true);
    TZDBOnExit restore([&] {
      if (own) own->SetSilentMode(silent);
    });
    CopyResultTable(source, SessionOf(target.DatabaseName, target.InMemory), target.TableName,
                    target.InMemory);
  }

  const TZDBRetryPolicy& TableLockRetry() const override { return tableLock_; }
  const TZDBRetryPolicy& StatementLockRetry() const override { return statementLock_; }

 private:
  struct External final : TZDBExternalDatabase {
    std::unique_ptr<TZDBDatabase> database = std::make_unique<TZDBDatabase>(nullptr);
    TZDBLocalSession& Session() override {
      if (!database->Handle()) throw EZDBException(10304, "Cannot open the database");
      return *database->Handle();
    }
    bool DisableTempFiles() const override { return database->DisableTempFiles(); }
  };

  TZDBQuery& query_;
  std::unique_ptr<TZDBLocalSession> memory_;
  std::unique_ptr<TZDBLocalSession> temporary_;
  TZDBRetryPolicy tableLock_{2, 20};
  TZDBRetryPolicy statementLock_{900, 100};
};

// The SQL lines tell the query of every change.
class TZDBQuery::SQLLines final : public rtl::TStringList {
 public:
  explicit SQLLines(TZDBQuery& query) : query_(query) {}

 protected:
  void ChangedHook() override { query_.SQLChanged(); }

 private:
  TZDBQuery& query_;
};

// ---------------------------------------------------------------------------

TZDBQuery::TZDBQuery(rtl::TComponent* owner)
    : TZDBDataSet(owner),
      sql_(std::make_unique<SQLLines>(*this)),
      context_(std::make_unique<Context>(*this)) {}

TZDBQuery::~TZDBQuery() {
  try {
    CloseForDatabase();
  } catch (...) {
    ReportError("closing query failed: %s", CurrentExceptionText());
  }
}

rtl::TStrings& TZDBQuery::SQL() {
  return *sql_;
}

void TZDBQuery::SetSQL(const rtl::TStrings& value) {
  if (value.Text() == sql_->Text()) return;
  CloseForDatabase();
  sql_->BeginUpdate();
  sql_->Assign(value);
  sql_->EndUpdate();
}

void TZDBQuery::SQLChanged() {
  CloseForDatabase();
  if (paramCheck_) {
    // A colon between double quotes names no parameter.
    std::string text = sql_->Text();
    for (size_t at = text.find("\":\""); at != std::string::npos; at = text.find("\":\"", at))
      text.replace(at, 3, "<cut colon>");
    db::TParams parsed;
    parsed.ParseSQL(text, true);
    parsed.AssignValues(params_);
    params_ = parsed;
  }
  DataEvent(db::dePropertyChange);
}

void TZDBQuery::CloseForDatabase() {
  Close();
  PrepareStatement(false);
  TZDBDataSet::CloseForDatabase();
}

int64_t TZDBQuery::RowsAffected() const {
  return processor_ ? processor_->RowsAffected : rowsAffected_;
}

void TZDBQuery::PrepareStatement(bool value) {
  if (Cursor()) {
    if (value) throw EZDBException(30141, "Cannot perform this operation on an open dataset");
    FreeTableCursor();
  }
  if (value == Prepared()) return;
  if (value) {
    rowsAffected_ = -1;
    const std::string text = sql_->Text();
    // The lines' own breaks do not count.
    const size_t length = text.find_last_not_of("\r\n") + 1;
    if (length < 2) throw EZDBException(30142, "No SQL statement available");
    auto processor = std::make_unique<TZDBLocalSQLProcessor>(*context_);
    processor->RequestLive = requestLive_;
    processor->InMemory = InMemory();
    processor->SetSQLText(text);
    processor_ = std::move(processor);
    return;
  }
  if (noResult_) rowsAffected_ = processor_->RowsAffected;
  processor_.reset();
}

void TZDBQuery::FillProcessorParams() {
  TZDBSQLParams& target = processor_->Params;
  target.Clear();
  for (int i = 0; i < params_.Count(); ++i) {
    const db::TParam& p = *params_.Items(i);
    TZDBSQLParam& param = *target.AddParam();
    param.Name = p.Name();
    if (p.DataType() == db::ftUnknown) {
      if (!p.IsNull()) param.SetAsVariant(p.Value());
      continue;
    }
    param.Clear(SQLTypeToStorageType(FieldTypeToSQLType(p.DataType())));
    if (p.IsNull()) continue;
    if (p.DataType() == db::ftTime) {
      param.SetAsTime(p.AsDateTime());
    } else if (p.DataType() == db::ftBlob || p.DataType() == db::ftGraphic) {
      const std::string bytes = p.AsString();
      param.SetValue(bytes.data(), stBlob, static_cast<int32_t>(bytes.size()));
    } else {
      param.SetAsVariant(p.Value());
    }
  }
}

TZDBCursor* TZDBQuery::ExecuteStatement(bool wantResult) {
  if (sql_->Text().find_first_not_of(" \t\r\n") == std::string::npos)
    throw EZDBException(20034, "No SQL statement available");
  PrepareStatement(true);
  processor_->OnStatement = OnStatement;
  FillProcessorParams();
  TZDBCursor* cursor = nullptr;
  if (wantResult) {
    cursor = processor_->Open();
    if (cursor) {
      AttachCursor(cursor);
      SetReadOnly(processor_->ReadOnlyResult || (Database() && Database()->ReadOnly()));
    }
  } else {
    processor_->ExecSQL();
  }
  noResult_ = cursor == nullptr;
  return cursor;
}

void TZDBQuery::ExecSQL() {
  CheckInactive();
  SetDatabaseUse(duStatement, true);
  TZDBOnExit release([&] { SetDatabaseUse(duStatement, false); });
  ExecuteStatement(false);
}

TZDBCursor* TZDBQuery::CreateTableCursor() {
  TZDBDatabase* database = Database();
  const bool silent = database && database->SilentMode();
  if (database) database->SetSilentMode(true);
  TZDBOnExit restore([&] {
    if (database) database->SetSilentMode(silent);
  });
  if (TZDBCursor* attached = AttachedCursor()) return attached;
  return ExecuteStatement(true);
}

void TZDBQuery::RefreshCursor() {
  if (!Active()) return;
  if (ReadOnly()) {
    Close();
    Open();
    return;
  }
  TZDBDataSet::RefreshCursor();
}

// ---------------------------------------------------------------------------
// Provider operations

std::string TZDBQuery::ProviderTableName() const {
  const std::string text = sql_->Text();
  const std::string upper = rtl::AnsiUpperCase(text);
  size_t at = upper.find("FROM");
  while (at != std::string::npos) {
    const bool wordStart = at == 0 || !std::isalnum(static_cast<unsigned char>(upper[at - 1]));
    const bool wordEnd =
        at + 4 >= upper.size() || !std::isalnum(static_cast<unsigned char>(upper[at + 4]));
    if (wordStart && wordEnd) break;
    at = upper.find("FROM", at + 4);
  }
  if (at == std::string::npos) return {};
  size_t i = at + 4;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t end = i;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
         text[end] != ',' && text[end] != ';' && text[end] != ')')
    ++end;
  return text.substr(i, end - i);
}

void TZDBQuery::ProviderSetCommandText(const std::string& text) {
  if (text.empty()) return;
  rtl::TStringList lines;
  lines.SetText(text);
  SetSQL(lines);
}

void TZDBQuery::ProviderSetParams(const db::TParams& value) {
  if (value.Count() > 0) SetParams(value);
  Close();
}

int64_t TZDBDataSet::ProviderExecuteSql(const std::string& text, const db::TParams* params) {
  SetDatabaseUse(duProvider, true);
  TZDBOnExit release([&] { SetDatabaseUse(duProvider, false); });
  TZDBQuery query(nullptr);
  query.SetDatabaseName(DatabaseName());
  query.SetSessionName(SessionName());
  query.SetInMemory(InMemory());
  rtl::TStringList lines;
  lines.SetText(text);
  query.SetSQL(lines);
  if (params) query.SetParams(*params);
  query.ExecSQL();
  return query.RowsAffected();
}

}  // namespace zdb
