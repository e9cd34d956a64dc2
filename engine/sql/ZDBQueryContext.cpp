/*
 * Gives SQL statements their databases through a local session. SessionOf turns a database name
 * into a session: the context's own, or an in-memory or temporary one made when first needed and
 * then kept. Transactions go to the context's own session alone. ImportTable resolves its target
 * with SessionOf and hands the rows to CopyResultTable, while OpenDatabase gives the caller a
 * separate session that lives as long as the returned object.
 */
#include "engine/sql/ZDBQueryContext.h"

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBSQLDefinitionTable.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/rtl/Collation.h"

namespace zdb {

namespace {

class SessionExternalDatabase final : public TZDBExternalDatabase {
 public:
  SessionExternalDatabase(std::string_view databaseName, std::string_view fileName,
                          const TZDBSecret& password, std::string_view sessionName) {
    // The names and the password are set before the session connects, because connecting uses
    // them. If connecting throws, construction fails and the caller gets no object.
    session_.DatabaseName = std::string(databaseName);
    session_.DatabaseFileName = std::string(fileName);
    session_.Password.Password = password;
    (void)sessionName;
    session_.SetConnected(true);
  }
  TZDBLocalSession& Session() override { return session_; }
  bool DisableTempFiles() const override { return false; }

 private:
  TZDBLocalSession session_;
};

}  // namespace

// Does not return: it turns a result code into an exception that names the table and carries the
// code and message.
void TZDBQueryContext::RaiseRecordResult(const TZDBSQLTable& table, int32_t code,
                                         const std::string& message) {
  throw EZDBException::CreateFmt(ecSQLResultRowRefused,
                                 "Cannot write a row of table %s: result %d %s", table.TableName(),
                                 code, message);
}

TZDBSessionQueryContext::TZDBSessionQueryContext(TZDBLocalSession& session) : session_(session) {}

// Always throws, whatever the name: this context has only a session, and definitions need more
// than that.
std::unique_ptr<TZDBDefinitionTable> TZDBSessionQueryContext::OpenDefinitionTable(
    const TZDBStatementTableName& name, std::string_view) {
  throw EZDBException::CreateFmt(ecSQLDefinitionUnavailable,
                                 "Table %s cannot be defined here: definitions need a database "
                                 "component",
                                 name.TableName);
}

void TZDBSessionQueryContext::BeginTransaction() {
  // Both checks come before the start, so a refused call leaves the session as it was. The
  // connection is tested first, so a closed session is reported as closed.
  if (!session_.IsConnected())
    throw EZDBException(ecSessionNotConnected,
                        "Cannot perform this operation on a closed database");
  if (session_.InTransaction())
    throw EZDBException(ecSessionAlreadyInTransaction, "Database is already within a transaction");
  session_.StartTransaction();
}

// Unlike BeginTransaction, this tests nothing itself; a call with no transaction open is left to
// the session to handle.
void TZDBSessionQueryContext::CommitTransaction(bool flush) {
  session_.Commit(flush);
}

void TZDBSessionQueryContext::RollbackTransaction() {
  session_.Rollback();
}

TZDBSessionQueryContext::~TZDBSessionQueryContext() = default;

std::string TZDBSessionQueryContext::DatabaseName() const {
  return session_.DatabaseName;
}

bool TZDBSessionQueryContext::ReadOnlyDatabase() const {
  return session_.ReadOnly;
}

TZDBLocalSession& TZDBSessionQueryContext::OwnSession(std::unique_ptr<TZDBLocalSession>& slot,
                                                      std::string_view name) {
  if (!slot) {
    auto session = std::make_unique<TZDBLocalSession>();
    session->DatabaseName = std::string(name);
    session->SetConnected(true);
    // The slot is filled only once the session is connected. If connecting throws, the slot stays
    // empty and the next call tries again instead of returning a session that never opened.
    slot = std::move(session);
  }
  return *slot;
}

TZDBLocalSession& TZDBSessionQueryContext::SessionOf(std::string_view databaseName, bool inMemory) {
  // The inMemory flag outweighs the name, so a target with the flag set goes to the memory
  // database whatever database it names. If the context's own session is already that database, it
  // is used and no second one is made.
  if (inMemory || databaseName == TZDBLocalSession::kMemoryDatabase) {
    if (session_.DatabaseName == TZDBLocalSession::kMemoryDatabase) return session_;
    return OwnSession(memory_, TZDBLocalSession::kMemoryDatabase);
  }
  if (databaseName == TZDBLocalSession::kTemporaryDatabase) {
    if (session_.DatabaseName == TZDBLocalSession::kTemporaryDatabase) return session_;
    return OwnSession(temporary_, TZDBLocalSession::kTemporaryDatabase);
  }
  // An empty name means the context's own database. This comparison ignores case, while the memory
  // and temporary names above must match exactly.
  if (databaseName.empty() || rtl::AnsiSameText(databaseName, session_.DatabaseName))
    return session_;
  throw EZDBException::CreateFmt(ecQueryTableOpen, "Cannot open table %s, InMemory = %d",
                                 std::string(databaseName), 0);
}

std::unique_ptr<TZDBExternalDatabase> TZDBSessionQueryContext::OpenDatabase(
    std::string_view databaseName, std::string_view fileName, const TZDBSecret& password) {
  return std::make_unique<SessionExternalDatabase>(databaseName, fileName, password, sessionName_);
}

void TZDBSessionQueryContext::ImportTable(TZDBSQLTable& source, const TZDBIntoTarget& target) {
  CopyResultTable(source, SessionOf(target.DatabaseName, target.InMemory), target.TableName,
                  target.InMemory);
}

void CopyResultTable(
    TZDBSQLTable& source, TZDBLocalSession& session, std::string_view tableName,
    bool inMemory) {  // The target takes the source's visible fields under their visible names.
  TZDBFieldDefs fieldDefs;
  const TZDBFieldDefs& visible = source.VisibleFieldDefs();
  for (int32_t i = 0; i < visible.GetCount(); ++i) {
    // The visible list gives the names and the order; the full definition is found through
    // PhysicalNo. If visible field 0 has PhysicalNo 2, the new table's field 0 is a copy of
    // definition 2 under the visible name.
    const TZDBFieldDef& from = *source.FieldDefs().GetFieldDef(visible.GetFieldDef(i)->PhysicalNo);
    TZDBFieldDef* def = fieldDefs.AddFieldDef();
    def->Assign(from);
    def->Name = visible.GetFieldDef(i)->Name;
    def->ObjectID = 0;
  }
  // These two stay empty, so the new table gets the columns and rows but none of the source's
  // indexes or constraints.
  TZDBIndexDefs indexDefs;
  TZDBConstraintDefs constraintDefs;
  TZDBCursorOptions options;
  options.InMemory = inMemory;
  TZDBSQLTable dest(session, std::string(tableName), options);
  dest.Create(fieldDefs, indexDefs, constraintDefs);
  // The definitions were added in visible order, so number i means the same column on both sides.
  // The loop moves the source's own position and leaves it at the end; an empty source still
  // yields a table, with no rows.
  for (source.First(); !source.Eof(); source.Next()) {
    dest.Append();
    for (int32_t i = 0; i < visible.GetCount(); ++i) source.CopyFieldValueTo(i, false, dest, i);
    dest.Post(false);
  }
}

}  // namespace zdb
