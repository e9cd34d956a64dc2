/*
 * Runs a query's SQL text through a processor and hands the result cursor to the dataset base.
 * ExecSQL and opening (CreateTableCursor) meet in ExecuteStatement, which prepares, takes the
 * master's values, fills the engine parameters and runs, in that order. A change of the text works
 * the other way: the line list reports it to SQLChanged, which closes, unprepares and parses the
 * parameters again. The nested helper classes hold a reference to the query that owns them and
 * keep no copy of its settings. The provider operations at the end split the text into pieces
 * themselves and do not need a prepared statement.
 */
#include "engine/dataset/ZDBQuery.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBDefinitionTable.h"
#include "engine/dataset/ZDBEngineError.h"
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

  // Resolves a name in a fixed order: MEMORY, TEMP, then the query's own database, whose name may
  // be left empty. Any other name raises ecQueryTableOpen, as does an own database without a
  // session.
  TZDBLocalSession& SessionOf(std::string_view databaseName, bool inMemory) override {
    TZDBLocalSession* own = query_.Database() ? query_.Database()->Handle() : nullptr;
    auto builtIn = [&](std::unique_ptr<TZDBLocalSession>& slot,
                       std::string_view name) -> TZDBLocalSession& {
      // A query that already works on the built-in database uses its own session. Otherwise the
      // slot is filled at the first request and kept as long as the context, so the reference
      // handed out stays valid between statements.
      if (own && own->DatabaseName == name) return *own;
      if (!slot) {
        auto session = std::make_unique<TZDBLocalSession>();
        session->DatabaseName = std::string(name);
        session->SetConnected(true);
        // The session moves into the slot only once it is connected; if connecting raises, the
        // slot stays empty and the next request tries again.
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
    throw EZDBException::CreateFmt(ecQueryTableOpen, "Cannot open table %s, InMemory = %d",
                                   std::string(databaseName), inMemory ? 1 : 0);
  }

  std::unique_ptr<TZDBExternalDatabase> OpenDatabase(std::string_view databaseName,
                                                     std::string_view fileName,
                                                     const TZDBSecret& password) override {
    // The external object owns the database component from the start, so an exception in any later
    // step frees both.
    auto external = std::make_unique<External>();
    TZDBDatabase& db = *external->database;
    if (TZDBDatabase* own = query_.Database()) {
      db.SetMultiUser(own->MultiUser());
      db.SetDisableTempFiles(own->DisableTempFiles());
    }
    db.SetDatabaseFileName(std::string(fileName));
    db.SetSessionName(query_.SessionName());
    // Only the naming is inside the try: an error raised while connecting below keeps its own code
    // and is not taken for a name in use.
    try {
      db.SetDatabaseName(std::string(databaseName));
    } catch (const rtl::Exception&) {
      // The name is in use: the caller draws another.
      throw EZDBException(ecSQLNoFreeDatabaseName, "Database name in use");
    }
    db.SetPassword(password);
    // Silent mode must be set before connecting, so that a wrong password or a damaged file ends
    // in an error here and not in a question to the user.
    db.SetSilentMode(true);
    db.SetConnected(true);
    return external;
  }

  // Copies the result into the INTO table with the query's database silent. The guard puts the
  // former mode back on every way out, also when the copy raises.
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
  const TZDBRetryPolicy& DataChangeLockRetry() const override { return dataChangeLock_; }
  const TZDBRetryPolicy& UpdateAttemptRetry() const override { return updateAttempts_; }

  void RaiseRecordResult(const TZDBSQLTable&, int32_t code, const std::string& message) override {
    RaiseEngineError(code, message);
  }

  std::unique_ptr<TZDBDefinitionTable> OpenDefinitionTable(const TZDBStatementTableName& name,
                                                           std::string_view namePrefix) override {
    return MakeDefinitionTable(query_, name, namePrefix);
  }

  void BeginTransaction() override { Database().BeginTransaction(); }
  void CommitTransaction(bool flush) override { Database().CommitTransaction(flush); }
  void RollbackTransaction() override { Database().RollbackTransaction(); }

 private:
  // The query's database component; without one the database is closed.
  TZDBDatabase& Database() const {
    TZDBDatabase* database = query_.Database();
    if (!database) db::DatabaseError("Cannot perform this operation on a closed database");
    return *database;
  }

  // Owns the database component behind an external file; the session it answers must not be used
  // after this object is gone.
  struct External final : TZDBExternalDatabase {
    std::unique_ptr<TZDBDatabase> database = std::make_unique<TZDBDatabase>(nullptr);
    TZDBLocalSession& Session() override {
      if (!database->Handle()) throw EZDBException(ecQueryTableOpen, "Cannot open the database");
      return *database->Handle();
    }
    bool DisableTempFiles() const override { return database->DisableTempFiles(); }
  };

  TZDBQuery& query_;
  std::unique_ptr<TZDBLocalSession> memory_;
  std::unique_ptr<TZDBLocalSession> temporary_;
  TZDBRetryPolicy tableLock_{2, 20};
  TZDBRetryPolicy statementLock_{900, 100};
  TZDBRetryPolicy dataChangeLock_{1125, 80};
  TZDBRetryPolicy updateAttempts_{15, 100};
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

// The link to the master: a new record of the master, or its opening,
// runs the active query again.
class TZDBQuery::MasterLink final : public db::TDetailDataLink {
 public:
  explicit MasterLink(TZDBQuery& query) : query_(query) {}
  db::TDataSet* DetailDataSet() const override { return &query_; }

 protected:
  // Also runs when the master closes; RefreshFromMaster then finds it inactive and leaves the
  // query as it is.
  void ActiveChanged() override {
    if (query_.Active()) query_.RefreshFromMaster();
  }
  void RecordChanged(db::TField* field) override {
    // A null field means that the record as a whole changed. An edit of a single field passes that
    // field and does not run the query again.
    if (!field && query_.Active()) query_.RefreshFromMaster();
  }
  void CheckBrowseMode() override {
    if (query_.Active()) query_.CheckBrowseMode();
  }

 private:
  TZDBQuery& query_;
};

// ---------------------------------------------------------------------------

TZDBQuery::TZDBQuery(rtl::TComponent* owner)
    : TZDBDataSet(owner),
      sql_(std::make_unique<SQLLines>(*this)),
      context_(std::make_unique<Context>(*this)),
      masterLink_(std::make_unique<MasterLink>(*this)) {}

// Closing here, before the members are destroyed, lets the processor go while the context it
// refers to still exists. An exception must not leave a destructor, so a failure is only reported.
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
  // Assigning the same text again changes nothing: the query stays open and prepared, and its
  // parameters keep their state.
  if (value.Text() == sql_->Text()) return;
  CloseForDatabase();
  // The update bracket turns the replacement into one change, so SQLChanged sees the finished text
  // and not each step towards it.
  sql_->BeginUpdate();
  sql_->Assign(value);
  sql_->EndUpdate();
}

// The query closes and unprepares first, because the processor was built from the former text. The
// parameters are then parsed from the new one; with paramCheck_ off they stay as they are.
void TZDBQuery::SQLChanged() {
  CloseForDatabase();
  emptyText_ = sql_->Text().find_first_not_of("\r\n") == std::string::npos;
  if (paramCheck_) {
    // A colon between double quotes names no parameter.
    std::string text = sql_->Text();
    // Works on a copy, so the statement itself keeps its colon. The replacement does not contain
    // the searched sequence, so searching on from the same position comes to an end.
    for (size_t at = text.find("\":\""); at != std::string::npos; at = text.find("\":\"", at))
      text.replace(at, 3, "<cut colon>");
    db::TParams parsed;
    parsed.ParseSQL(text, true);
    // Values move from the old list to the parsed one by name before it replaces the old list; a
    // parameter that the new text no longer names is dropped.
    parsed.AssignValues(params_);
    params_ = parsed;
  }
  DataEvent(db::dePropertyChange);
}

// The order matters: the cursor belongs to the processor, so the dataset closes before the
// processor is freed, and the base comes last.
void TZDBQuery::CloseForDatabase() {
  Close();
  PrepareStatement(false);
  TZDBDataSet::CloseForDatabase();
}

// The check must come before the base call, while the reason is still held. If another one is held
// as well, such as duPrepared beside duStatement, the processor stays, which is how a prepared
// query survives each ExecSQL.
void TZDBQuery::SetDatabaseUse(int32_t reason, bool hold) {
  // The processor's tables live on the database's sessions.
  if (!hold && HoldsDatabaseUse(reason) && HoldsOnlyDatabaseUse(reason)) PrepareStatement(false);
  TZDBDataSet::SetDatabaseUse(reason, hold);
}

// ---------------------------------------------------------------------------
// Master and detail

db::TDataSource* TZDBQuery::DataSource() const {
  return masterLink_->DataSource();
}

void TZDBQuery::SetDataSource(db::TDataSource* source) {
  masterLink_->SetDataSource(source);
}

db::TDataSource* TZDBQuery::GetMasterSource() const {
  return masterLink_->DataSource();
}

void TZDBQuery::DetailLinkFields(std::vector<db::TField*>& masterFields,
                                 std::vector<db::TField*>& detailFields) {
  masterFields.clear();
  detailFields.clear();
  db::TDataSet* master = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!master) return;
  for (int i = 0; i < params_.Count(); ++i) {
    const std::string& name = params_.Items(i)->Name();
    // Both lists stay parallel: a pair only where both fields exist.
    db::TField* field = master->FindField(name);
    db::TField* own = FindField(name);
    if (field && own) {
      masterFields.push_back(field);
      detailFields.push_back(own);
    }
  }
}

// Running again means closing and opening, which takes the master's present values on the way
// through ExecuteStatement. The controls are enabled again on both ways out, since each disabling
// needs its counterpart.
void TZDBQuery::RefreshFromMaster() {
  DisableControls();
  try {
    db::TDataSet* master = DataSource() ? DataSource()->DataSet() : nullptr;
    if (master && master->Active() && master->State() != db::dsSetKey) {
      Close();
      Open();
    }
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TZDBQuery::TakeMasterValues() {
  db::TDataSet* master = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!master) return;
  for (int i = 0; i < params_.Count(); ++i) {
    db::TParam& param = *params_.Items(i);
    if (param.Bound()) continue;
    // FieldByName raises when the master has no such field, so an unbound parameter without a
    // counterpart stops the run here.
    param.AssignField(*master->FieldByName(param.Name()));
    // Marks the value as the master's and not the program's; left bound, it would be skipped at
    // the next run and keep the value of the former record.
    param.SetBound(false);
    // Gives a NULL a definite type, so that FillProcessorParams passes a NULL integer and not a
    // parameter without a type.
    if (param.IsNull()) param.SetDataType(db::ftInteger);
  }
}

// The use is taken only after the processor exists; an empty text or an open query raises first
// and leaves no duPrepared behind.
void TZDBQuery::Prepare() {
  PrepareStatement(true);
  SetDatabaseUse(duPrepared, true);
}

void TZDBQuery::Unprepare() {
  // Giving back the last use unprepares; a query still open or running
  // is unprepared here.
  SetDatabaseUse(duPrepared, false);
  PrepareStatement(false);
}

int64_t TZDBQuery::RowsAffected() const {
  return processor_ ? processor_->RowsAffected : rowsAffected_;
}

// Makes or frees the processor, and does nothing when the query is already in the wanted state, so
// ExecuteStatement can call it before every run. With a cursor present, preparing raises, while
// unpreparing frees the cursor first because the processor owns it.
void TZDBQuery::PrepareStatement(bool value) {
  if (Cursor()) {
    if (value)
      throw EZDBException(ecQuerySQLWhileOpen, "Cannot perform this operation on an open dataset");
    FreeTableCursor();
  }
  if (value == Prepared()) return;
  if (value) {
    rowsAffected_ = -1;
    const std::string text = sql_->Text();
    // The lines' own breaks do not count.
    const size_t length = text.find_last_not_of("\r\n") + 1;
    // For "x" followed by a line break, the last other character is at 0, so the length is 1 and
    // this raises. A text of breaks alone gives npos + 1, which is 0.
    if (length < 2) throw EZDBException(ecQueryNoStatement, "No SQL statement available");
    auto processor = std::make_unique<TZDBLocalSQLProcessor>(*context_);
    // These settings are read once, here: a later change of requestLive_ reaches only the next
    // processor, not one already prepared.
    processor->RequestLive = requestLive_;
    processor->InMemory = InMemory();
    processor->SetSQLText(text);
    // Stored last, so an error in SetSQLText leaves the query unprepared.
    processor_ = std::move(processor);
    return;
  }
  // The count must be saved before the processor goes. After a run that gave a cursor it is not
  // saved, and RowsAffected answers the -1 set when preparing.
  if (noResult_) rowsAffected_ = processor_->RowsAffected;
  processor_.reset();
}

namespace {

// A text value holds no NUL byte: one cut there would be stored shorter
// than it was given. BLOB parameters keep every byte.
void CheckTextParam(const db::TParam& p) {
  const rtl::Variant& v = p.Value();
  size_t at = std::string::npos;
  if (v.VarType() == rtl::varOleStr) {
    at = v.AsWideString().find(u'\0');
  } else if (v.VarType() == rtl::varString) {
    at = v.AsString().find('\0');
  }
  if (at == std::string::npos) return;
  // The position counts from 1: a NUL found at index 2, after "ab", is reported as position 3.
  throw EZDBException::CreateFmt(
      ecSQLParamNulCharacter,
      "Parameter '%s' holds a NUL character (#0) at position %d: a text value cannot hold it",
      p.Name(), static_cast<int32_t>(at + 1));
}

}  // namespace

// Carries Params over to the processor before each run. The lists count as the same only with
// equal length and the same names in the same order; otherwise the target is built anew.
void TZDBQuery::FillProcessorParams() {
  TZDBSQLParams& target = processor_->Params;
  // The same parameters as for the last run (a statement run again): their
  // engine values are set again in place.
  bool same = target.Count() == params_.Count();
  for (int i = 0; same && i < params_.Count(); ++i)
    same = target.Items(i)->Name == params_.Items(i)->Name();
  if (!same) target.Clear();
  for (int i = 0; i < params_.Count(); ++i) {
    const db::TParam& p = *params_.Items(i);
    TZDBSQLParam& param = same ? *target.Items(i) : *target.AddParam();
    if (!same) param.Name = p.Name();
    // Without a declared type the value itself decides. This case must be taken before the lookup
    // below, which raises for a field type that has no row.
    if (p.DataType() == db::ftUnknown) {
      param.Clear(stNone);
      if (!p.IsNull()) {
        CheckTextParam(p);
        param.SetAsVariant(p.Value());
      }
      continue;
    }
    const TZDBStorageDataType type = SQLTypeToStorageType(FieldTypeToSQLType(p.DataType()));
    // A number or date of the type the parameter already holds is written
    // into its buffer (a statement run again per row); anything else starts
    // from a NULL of the type.
    const bool fixedSize = IsNumericStorageType(type) || IsDateTimeStorageType(type);
    // An integer parameter going from 5 to 6 keeps its buffer and is overwritten below. A string
    // is cleared each time, as is a number that was NULL in the run before.
    if (p.IsNull() || !fixedSize || param.DataType() != type || param.IsNull() || param.Borrowed())
      param.Clear(type);
    if (p.IsNull()) continue;
    if (p.DataType() == db::ftTime) {
      param.SetAsTime(p.AsDateTime());
    } else if (p.DataType() == db::ftBlob || p.DataType() == db::ftGraphic) {
      // The length goes along explicitly, so zero bytes inside the data count as content; this is
      // why the NUL check is left to the other branch.
      const std::string bytes = p.AsString();
      param.SetValue(bytes.data(), stBlob, static_cast<int32_t>(bytes.size()));
    } else {
      CheckTextParam(p);
      param.SetAsVariant(p.Value());
    }
  }
}

// Preparing comes first because the steps after it use processor_, and it refuses a query that
// still has a cursor. The master's values must be in Params before they are copied to the
// processor. The hook is passed on at each run, so one set after preparing still takes effect.
TZDBCursor* TZDBQuery::ExecuteStatement(bool wantResult) {
  // Only a text without a character is empty: one of blanks reaches the
  // processor, whose rule says "Blank SQL command" (30145).
  if (emptyText_) throw EZDBException(ecQueryExecuteNoStatement, "No SQL statement available");
  PrepareStatement(true);
  processor_->OnStatement = OnStatement;
  TakeMasterValues();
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
  // An opened text whose last statement gives no result also ends with a null cursor and is
  // treated like ExecSQL. An exception above leaves the flag as the run before set it.
  noResult_ = cursor == nullptr;
  return cursor;
}

// Holds the database for the length of the run. If the program did not prepare the query and
// nothing else holds the database, the release also unprepares, and RowsAffected then answers the
// saved count.
void TZDBQuery::ExecSQL() {
  CheckInactive();
  SetDatabaseUse(duStatement, true);
  TZDBOnExit release([&] { SetDatabaseUse(duStatement, false); });
  ExecuteStatement(false);
}

// Called to open the dataset. The database is silent meanwhile and returns to the mode it had, not
// simply to off.
TZDBCursor* TZDBQuery::CreateTableCursor() {
  TZDBDatabase* database = Database();
  const bool silent = database && database->SilentMode();
  if (database) database->SetSilentMode(true);
  TZDBOnExit restore([&] {
    if (database) database->SetSilentMode(silent);
  });
  // A cursor attached beforehand is shown as it is, without running the text.
  if (TZDBCursor* attached = AttachedCursor()) return attached;
  return ExecuteStatement(true);
}

// A read-only result is brought up to date only by running the text again; for others the base
// refreshes the cursor in place.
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

namespace {

// A piece of SQL text outside quotes, brackets and comments: a word, or a
// character of punctuation, with its parenthesis depth.
struct TextPiece {
  std::string Text;
  int32_t Depth = 0;
};

// Splits the text in one pass, dropping blanks and comments. For example, SELECT (a) FROM "My T"
// gives SELECT, (, a, ), FROM and My T, where only a has depth 1.
std::vector<TextPiece> PiecesOf(const std::string& text) {
  std::vector<TextPiece> pieces;
  int32_t depth = 0;
  size_t i = 0;
  // Bytes from 0x80 up count as letters, so a name with accented characters stays in one piece.
  // The cast keeps a negative char away from isalnum, which is undefined for it.
  auto isWord = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      // A comment that is never closed runs to the end of the text.
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '\'' || c == '"' || c == '[' || c == '`') {
      // A quoted name keeps its text without the quotes.
      const char close = c == '[' ? ']' : c;
      std::string name;
      for (++i; i < text.size(); ++i) {
        if (text[i] == close) {
          // A doubled closing character stands for one of itself: 'it''s' gives it's. Square
          // brackets have no such doubling and end at the first closing one.
          if (close != ']' && i + 1 < text.size() && text[i + 1] == close) {
            name += close;
            ++i;
            continue;
          }
          ++i;
          break;
        }
        name += text[i];
      }
      pieces.push_back({std::move(name), depth});
    } else if (isWord(c)) {
      const size_t start = i;
      while (i < text.size() && isWord(text[i])) ++i;
      pieces.push_back({text.substr(start, i - start), depth});
    } else {
      // The depth falls before a closing parenthesis is stored and rises after an opening one, so
      // both carry the depth of the text around them.
      if (c == ')') --depth;
      pieces.push_back({std::string(1, c), depth});
      if (c == '(') ++depth;
      ++i;
    }
  }
  return pieces;
}

bool IsWord(const TextPiece& piece, const char* word) {
  return rtl::AnsiSameText(piece.Text, word);
}

}  // namespace

// Only a FROM at depth 0 counts, so for SELECT (SELECT Max(n) FROM b) FROM a the answer is a.
// Without one the answer is empty.
std::string TZDBQuery::ProviderTableName() const {
  const std::vector<TextPiece> pieces = PiecesOf(sql_->Text());
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (pieces[i].Depth != 0 || !IsWord(pieces[i], "FROM")) continue;
    // The first name after the query's FROM, with its file when it has one.
    std::string name = pieces[i + 1].Text;
    if (i + 3 < pieces.size() && pieces[i + 2].Text == ".") name += "." + pieces[i + 3].Text;
    return name;
  }
  return {};
}

std::optional<db::TIndexDef> TZDBQuery::ProviderDefaultOrder() {
  const std::vector<TextPiece> pieces = PiecesOf(sql_->Text());
  // The last ORDER BY outside parentheses.
  size_t at = pieces.size();
  // The scan does not stop at the first match, so a later ORDER BY replaces an earlier one. The
  // start value, one past the end, means none was found.
  for (size_t i = 0; i + 1 < pieces.size(); ++i)
    if (pieces[i].Depth == 0 && IsWord(pieces[i], "ORDER") && IsWord(pieces[i + 1], "BY"))
      at = i + 2;
  if (at >= pieces.size()) return std::nullopt;
  std::string fields;
  std::string descending;
  std::string name;
  // Finishes the column gathered in name. For ORDER BY a, t.b DESC the fields become "a;b" and the
  // descending ones "b".
  auto add = [&](bool desc) {
    if (name.empty()) return;
    // A column number names that column of the result.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const int n = std::atoi(name.c_str());
      // Column numbers start at 1 and the definitions at 0. A number outside the result's columns
      // stays as written.
      if (n >= 1 && n <= FieldDefs().Count()) name = FieldDefs()[n - 1]->Name();
    }
    if (!fields.empty()) fields += ';';
    fields += name;
    if (desc) {
      if (!descending.empty()) descending += ';';
      descending += name;
    }
    name.clear();
  };
  bool desc = false;
  for (size_t i = at; i < pieces.size() && pieces[i].Depth == 0; ++i) {
    const TextPiece& piece = pieces[i];
    if (piece.Text == ";") break;
    if (piece.Text == ",") {
      add(desc);
      desc = false;
    } else if (IsWord(piece, "DESC")) {
      desc = true;
    } else if (IsWord(piece, "ASC") || piece.Text == ".") {
    } else {
      // A qualified name keeps its column.
      name = piece.Text;
    }
  }
  // No comma follows the last column, so it is added here.
  add(desc);
  if (fields.empty()) return std::nullopt;
  db::TIndexDef def;
  def.SetFields(fields);
  def.SetDescFields(descending);
  return def;
}

void TZDBQuery::ProviderSetCommandText(const std::string& text) {
  // An empty text means no new command, and the present statement stays.
  if (text.empty()) return;
  rtl::TStringList lines;
  lines.SetText(text);
  SetSQL(lines);
}

// An empty list keeps the present values. Closing makes the next opening run with the new ones.
void TZDBQuery::ProviderSetParams(const db::TParams& value) {
  if (value.Count() > 0) SetParams(value);
  Close();
}

int64_t TZDBDataSet::ProviderExecuteSql(const std::string& text, const db::TParams* params) {
  // This dataset holds its database while the temporary query runs, so the query's own release is
  // not the last one.
  SetDatabaseUse(duProvider, true);
  TZDBOnExit release([&] { SetDatabaseUse(duProvider, false); });
  TZDBQuery query(nullptr);
  query.SetDatabaseName(DatabaseName());
  query.SetSessionName(SessionName());
  query.SetInMemory(InMemory());
  rtl::TStringList lines;
  lines.SetText(text);
  query.SetSQL(lines);
  // Must follow SetSQL: the text creates the parameters, and values are copied only to names that
  // exist.
  if (params) query.SetParams(*params);
  query.ExecSQL();
  return query.RowsAffected();
}

}  // namespace zdb
