/*
 * Connects a database component to the engine and keeps its session membership, dataset list and
 * repair handling in step with that connection. Opening joins and starts the session, then either
 * borrows a shared handle or builds one from the component's settings, asking about passwords and
 * repair on the way. The handle is stored only once it is usable, so a non-null handle_ is what
 * "connected" means to the other methods. Closing runs the other way: the session is told,
 * datasets close while the handle still works, and the last holder disconnects it.
 */
#include "engine/dataset/ZDBDatabase.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/db/Errors.h"
#include "platform/rtl/Collation.h"

namespace zdb {

namespace {

constexpr std::string_view kCannotConvert = "Cannot convert database to the new format.";

// A function-local static is built on first use, so a routine can be installed during static
// initialization of another file. It is empty until SetRepairRoutine is called.
TZDBDatabase::TRepairRoutine& RepairRoutine() {
  static TZDBDatabase::TRepairRoutine routine;
  return routine;
}

bool FileExists(const std::string& path) {
  // The error_code overload makes a path that cannot be examined count as missing instead of
  // raising.
  std::error_code error;
  return !path.empty() && std::filesystem::exists(std::filesystem::path(path), error);
}

// The format version of the file a handle is connected to; a database that
// is not a file is never of an old format.
double FileVersion(const TZDBLocalSession& handle) {
  auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(handle.DatabaseData());
  if (!disk || !disk->DiskPageManager()) return kDatabaseVersion;
  return disk->DiskPageManager()->GetHeader().Version;
}

// Holds the session lock of a started session for a scope.
class TSessionLock {
 public:
  explicit TSessionLock(TZDBSession& session) : session_(session) { session_.LockSession(); }
  ~TSessionLock() { session_.UnlockSession(); }
  TSessionLock(const TSessionLock&) = delete;
  TSessionLock& operator=(const TSessionLock&) = delete;

 private:
  TZDBSession& session_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The engine handle: every setting the component hands to the local session
// and reads back from it.

std::shared_ptr<TZDBLocalSession> TZDBDatabase::MakeHandle() const {
  // Gives a handle that is not yet connected. Settings reach the engine only through here, so
  // changing a field later does not affect a handle already made.
  auto handle = std::make_shared<TZDBLocalSession>();
  handle->DatabaseName = databaseName_;
  handle->DatabaseFileName = databaseFileName_;
  handle->GetPasswordRecord()->Password = password_;
  handle->GetPasswordRecord()->CryptoAlgorithm = cryptoAlgorithm_;
  handle->PageSize = pageSize_;
  handle->PagesPerExtent = extentPageCount_;
  handle->MaxConnections = maxConnections_;
  handle->ReadOnly = readOnly_;
  handle->Exclusive = exclusive_;
  handle->MultiUser = multiUser_;
  if (multiUser_) handle->SessionName = sessionName_;
  return handle;
}

// The component's own fields are overwritten, so they outlast the connection: one set to a page
// size of 4096 whose handle reports 8192 still has 8192 after disconnecting, and the next
// MakeHandle passes that on.
void TZDBDatabase::ReadBackSettings() {
  readOnly_ = handle_->ReadOnly;
  cryptoAlgorithm_ = handle_->GetPasswordRecord()->CryptoAlgorithm;
  pageSize_ = handle_->PageSize;
  extentPageCount_ = handle_->PagesPerExtent;
  maxConnections_ = handle_->MaxConnections;
}

// ---------------------------------------------------------------------------
// Life

TZDBDatabase::TZDBDatabase(rtl::TComponent* owner) : rtl::TComponent(owner) {
  TZDBSession* session = dynamic_cast<TZDBSession*>(owner);
  if (!session) session = TZDBSession::AutoNamedSessionOf(owner);
  if (!session && Sessions()) session = Sessions()->DefaultSession();
  // Without a session the component stays unregistered; BindSession can still join one by name
  // later.
  if (!session) return;
  session_ = session;
  sessionName_ = session->SessionName();
  session->AddDatabase(this);
}

TZDBDatabase::~TZDBDatabase() {
  // Set first, so that a SetSessionName call during teardown cannot register the dying component
  // with a session.
  destroying_ = true;
  CloseQuietly();
  // CloseDatabase returns early when there is no handle and leaves the list alone, so it is
  // emptied here as well.
  dataSets_.clear();
  if (session_) session_->RemoveDatabase(this);
  session_ = nullptr;
}

void TZDBDatabase::SessionGone() {
  // Must come before session_ is cleared, because closing notifies the session through that
  // pointer.
  CloseQuietly();
  // Compared while session_ is still set. A component of the default session keeps its session
  // name; others lose theirs with the session.
  const bool wasDefault = Sessions() && Sessions()->DefaultSession() == session_;
  session_ = nullptr;
  if (!wasDefault) sessionName_.clear();
}

std::string TZDBDatabase::CurrentVersion() {
  // Two decimals and a point, whatever the format settings say.
  char text[16];
  // to_chars ignores the locale and writes no terminating zero, so the string is cut at end.ptr.
  auto end = std::to_chars(text, text + sizeof text, kDatabaseVersion, std::chars_format::fixed, 2);
  return std::string(text, end.ptr) + " ";
}

// ---------------------------------------------------------------------------
// Properties

void TZDBDatabase::SetConnected(bool value) {
  if (value == Connected()) return;
  if (value)
    OpenDatabase();
  else
    CloseDatabase();
}

void TZDBDatabase::SetDatabaseFileName(std::string value) {
  if (value == databaseFileName_) return;
  CloseDatabase();
  databaseFileName_ = std::move(value);
}

void TZDBDatabase::SetDatabaseName(std::string value) {
  if (value == databaseName_) return;
  CheckCanChange();
  // Checked before the assignment, so a refused name leaves the old one in place. The check may
  // delete an unused component that the session made.
  CheckDuplicateName(value);
  databaseName_ = std::move(value);
}

void TZDBDatabase::SetSessionName(std::string value) {
  // Comes before the comparison, so even setting the same name is refused while connected.
  CheckCanChange();
  if (value == sessionName_) return;
  sessionName_ = std::move(value);
  // A name with no session yet is accepted here and the old membership stays; OpenDatabase looks
  // the name up again and then insists on it.
  if (!destroying_) BindSession(false);
}

void TZDBDatabase::SetKeepConnection(bool value) {
  keepConnection_ = value;
  // Turning the setting off while datasets still use the database disconnects nothing at this
  // point.
  if (!value && useCount_ == 0) CloseDatabase();
}

void TZDBDatabase::SetCryptoAlgorithm(uint8_t value) {
  CheckDisconnected();
  cryptoAlgorithm_ = value;
}

void TZDBDatabase::SetPageSize(int32_t value) {
  CheckDisconnected();
  pageSize_ = value;
}

void TZDBDatabase::SetExtentPageCount(int32_t value) {
  CheckDisconnected();
  extentPageCount_ = value;
}

// ---------------------------------------------------------------------------
// Checks

void TZDBDatabase::CheckDatabaseName() const {
  if (databaseName_.empty() && !sessionMade_) db::DatabaseError(texts::DatabaseNameMissing, this);
}

void TZDBDatabase::CheckConnected() const {
  if (!handle_) db::DatabaseError(texts::DatabaseClosed, this);
}

void TZDBDatabase::CheckDisconnected() const {
  if (handle_) db::DatabaseError(texts::DatabaseOpen, this);
}

void TZDBDatabase::CheckCanChange() const {
  CheckDisconnected();
}

// Names are compared without regard to case. Two components may carry the same name only if both
// share handles. session_ must be set, which CheckDuplicateName makes sure of.
TZDBDatabase* TZDBDatabase::FindNameClash(std::string_view name) const {
  for (TZDBDatabase* other : session_->databases_) {
    if (other == this || (other->databaseName_.empty() && !other->sessionMade_) ||
        !rtl::AnsiSameText(other->databaseName_, name))
      continue;
    if (other->handleShared_ && handleShared_) continue;
    return other;
  }
  return nullptr;
}

void TZDBDatabase::CheckDuplicateName(std::string_view name) {
  if (name.empty() || !session_) return;
  TZDBSessionLockGuard hold;
  // Deleting a component changes the session's list, so the search starts afresh each time instead
  // of continuing an iteration.
  while (TZDBDatabase* other = FindNameClash(name)) {
    // Only a component that the session made and nobody uses may be removed; any other clash is
    // the caller's error.
    if (!other->sessionMade_ || other->useCount_ != 0)
      db::DatabaseErrorFmt(texts::DuplicateDatabaseName, {std::string(name)}, this);
    // An unused component the session made gives way; it leaves the list.
    delete other;
  }
}

void TZDBDatabase::BindSession(bool mustExist) {
  TZDBSession* session = Sessions() ? Sessions()->FindSession(sessionName_) : nullptr;
  if (!session) {
    if (!mustExist) return;
    throw EZDBException::CreateFmt(ecDatasetInvalidSessionName, "Invalid session name '%s'",
                                   sessionName_);
  }
  // The component moves to the new session first, because the duplicate check looks through
  // session_. If the check raises, the component remains in the new session but loses its name.
  if (session != session_) {
    if (session_) session_->RemoveDatabase(this);
    session_ = session;
    session->AddDatabase(this);
    TZDBOnFailure forgetName([this] { databaseName_.clear(); });
    CheckDuplicateName(databaseName_);
  }
  // Also done when the session did not change, since a session already joined may not be started.
  if (mustExist) session->SetActive(true);
}

// ---------------------------------------------------------------------------
// Connecting

void TZDBDatabase::OpenDatabase() {
  if (handle_) return;
  CheckDatabaseName();
  BindSession(true);
  if (handleShared_) {
    // A borrower returns at once: its settings are not read back and the session gets no Opened
    // event, as no new connection was made.
    if (auto shared = session_->FindSharedHandle(databaseName_, this)) {
      handle_ = std::move(shared);
      handleBorrowed_ = true;
      return;
    }
  }
  TSessionLock lock(*session_);
  lastRepair_.reset();
  if (!sessionMade_ && !FileExists(databaseFileName_))
    db::DatabaseErrorFmt(texts::DatabaseFileMissing, {databaseFileName_}, this);
  // Repeats only for a wrong password; other failures leave at once. The exception is kept so that
  // the question is asked outside the handler and a refusal still raises the original error.
  for (;;) {
    std::exception_ptr wrongPassword;
    try {
      ConnectHandle();
      break;
    } catch (const EZDBException& e) {
      if (e.NativeError() != ecPageManagerIncorrectPassword) throw;
      wrongPassword = std::current_exception();
    }
    if (!AskPassword()) std::rethrow_exception(wrongPassword);
  }
  // Done before the event, so that listeners see the settings the connection really has.
  ReadBackSettings();
  session_->NotifyDatabaseEvent(TZDBDatabaseEvent::Opened, this);
}

void TZDBDatabase::ConnectHandle() {
  // A handle that does not get as far as handle_ is freed, and disconnected,
  // on the way out.
  std::shared_ptr<TZDBLocalSession> handle = MakeHandle();
  handle->SetConnected(true);
  if (handle->NeedsRepair() && !silentMode_) {
    // A file of format 2.98 gets the notice, one of 2.99 or later the repair question; either
    // answer decides whether the repair runs.
    const bool repair = FileVersion(*handle) < kOldFormatVersion ? NoticeOldFormat() : AskRepair();
    if (repair) {
      // The file has to be let go before the repair rebuilds it, and the result needs a fresh
      // handle with no state from the old file.
      handle->SetConnected(false);
      handle.reset();
      RepairOnOpen();
      handle = MakeHandle();
      handle->SetConnected(true);
    }
  }
  // Used without the repair it asked for: what its damaged pages hold is
  // refused, never taken for data (a repair reads the file in repair mode).
  if (handle->NeedsRepair()) {
    if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(handle->DatabaseData()))
      disk->RefuseDamagedPages();
  }
  // Last step, so an exception anywhere above leaves the component disconnected.
  handle_ = std::move(handle);
}

bool TZDBDatabase::NoticeOldFormat() {
  // RepairOnOpen sets this flag, so a connection made while it runs declines instead of starting a
  // repair within the repair.
  if (suppressPrompts_) return false;
  return Prompts().NoticeOldFormat();
}

bool TZDBDatabase::AskRepair() {
  // A handler replaces the prompt altogether. One that leaves doRepair alone declines, as it
  // starts out false.
  if (OnNeedRepair) {
    bool doRepair = false;
    OnNeedRepair(this, doRepair);
    return doRepair;
  }
  return PromptRepair();
}

bool TZDBDatabase::PromptRepair() {
  if (suppressPrompts_) return false;
  // A file this run found damaged says so rather than that it was not
  // closed.
  if (const std::string damage = DamagedPageSeen(databaseFileName_); !damage.empty())
    return Prompts().AskRepairDamaged(damage);
  return Prompts().AskRepair();
}

bool TZDBDatabase::AskPassword() {
  if (OnPassword) {
    // Copied before the event, because a handler supplies its answer by changing password_.
    const TZDBSecret tried = password_;
    bool retry = false;
    OnPassword(this, retry);
    // The same password again would fail again, for ever.
    return retry && !(password_ == tried);
  }
  if (silentMode_) return false;
  return Prompts().AskDatabasePassword(*this, "");
}

void TZDBDatabase::RepairOnOpen() {
  // Puts back the earlier value instead of plain false, also when the repair raises.
  TZDBOnExit restore([this, saved = suppressPrompts_] { suppressPrompts_ = saved; });
  suppressPrompts_ = true;
  try {
    std::string log;
    auto report = std::make_unique<TZDBRepairReport>(RepairDatabase(log));
    ForgetDamagedPages(databaseFileName_);
    // Three endings: no new file, where any problems logged are shown; a new file with losses,
    // shown as a summary; and a new file without losses, which gets a short notice.
    if (!report->Replaced) {
      if (!log.empty()) Prompts().ShowRepairLog(log);
    } else if (report->LostAnything()) {
      Prompts().ShowRepairLog(report->Summary());
    } else {
      Prompts().ShowRepairNotice(report->Notice());
    }
    lastRepair_ = std::move(report);
  } catch (const std::exception& e) {
    // An engine error "Disk full - Native error: 10" is cut to "Disk full" and placed on the line
    // after the repair's own text; other exceptions give their what() uncut.
    const auto* engine = dynamic_cast<const EZDBException*>(&e);
    std::string message = engine ? engine->Message() : e.what();
    // A message that already begins with the repair's text is passed on as it is, so the text does
    // not appear twice.
    if (message.rfind(kCannotConvert, 0) == 0) throw;
    // The cause's own code gives way to the repair's, which ends the text.
    if (const size_t code = message.rfind(" - Native error: "); engine && code != std::string::npos)
      message.resize(code);
    // The cause (a full disk, a file in use) stays in the message.
    throw EZDBException(ecDatabaseRepairFailed, std::string(kCannotConvert) + "\n" + message);
  } catch (...) {
    throw EZDBException(ecDatabaseRepairFailed, kCannotConvert);
  }
}

TZDBRepairReport TZDBDatabase::RepairDatabase(std::string& log) {
  log.clear();
  // A copy is called, so installing another routine during the run does not destroy the one
  // executing.
  TRepairRoutine routine = RepairRoutine();
  if (!routine) throw EZDBException(ecDatabaseRepairFailed, kCannotConvert);
  return routine(*this, log);
}

TZDBDatabase::TRepairRoutine TZDBDatabase::SetRepairRoutine(TRepairRoutine routine) {
  // The old routine is handed back so that a caller can reinstall it afterwards.
  TRepairRoutine old = std::move(RepairRoutine());
  RepairRoutine() = std::move(routine);
  return old;
}

// ---------------------------------------------------------------------------
// Disconnecting

void TZDBDatabase::CloseDatabase() {
  if (!handle_) return;
  // Sent while handle_ is still set, so listeners can use the connection one last time; the
  // datasets below need it too.
  if (session_) session_->NotifyDatabaseEvent(TZDBDatabaseEvent::Closing, this);
  CloseDataSets();
  // Moved to a local first, so the component counts as disconnected even if the engine's
  // disconnect raises. With a lender and one borrower the count is 2 at the first close and 1 at
  // the second, which disconnects.
  std::shared_ptr<TZDBLocalSession> handle = std::move(handle_);
  handle_.reset();
  handleBorrowed_ = false;
  useCount_ = 0;
  // The last component holding the handle disconnects it; a failure leaves
  // this component disconnected all the same.
  if (handle.use_count() == 1) handle->SetConnected(false);
}

void TZDBDatabase::CloseQuietly() noexcept {
  try {
    CloseDatabase();
  } catch (...) {
    ReportError("disconnecting database '%s' failed: %s", databaseName_, CurrentExceptionText());
  }
}

void TZDBDatabase::CloseDataSets() {
  // Each dataset leaves the list as it closes; one that does not is taken
  // off, so that both loops end.
  for (size_t i = 0; i < dataSets_.size();) {
    // After a query is removed the next dataset slides into its place, so i stays. For table,
    // query, table: index 0 is passed, index 1 is closed and removed, and index 1 is then the last
    // table.
    TZDBDatabaseUser* dataSet = dataSets_[i];
    if (!dataSet->IsQuery()) {
      ++i;
      continue;
    }
    dataSet->CloseForDatabase();
    RemoveDataSet(dataSet);
  }
  while (!dataSets_.empty()) {
    TZDBDatabaseUser* dataSet = dataSets_.back();
    dataSet->CloseForDatabase();
    RemoveDataSet(dataSet);
  }
}

void TZDBDatabase::AddDataSet(TZDBDatabaseUser* dataSet) {
  TZDBSessionLockGuard hold;
  // A dataset is listed once however often it is added, so a single removal is enough.
  if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
    dataSets_.push_back(dataSet);
}

void TZDBDatabase::RemoveDataSet(TZDBDatabaseUser* dataSet) {
  TZDBSessionLockGuard hold;
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

// ---------------------------------------------------------------------------
// Files, tables and transactions

void TZDBDatabase::CreateDatabase() {
  CheckDatabaseName();
  // Comes before the lock, which needs a session that exists and is started.
  BindSession(true);
  CheckDisconnected();
  TSessionLock lock(*session_);
  // Creating replaces the file: a file that holds anything may hold a
  // database. An empty one (a name reserved for the new file) is taken.
  std::error_code error;
  // A missing file sets error, which here means there is nothing to replace, so creation goes
  // ahead.
  const auto size = std::filesystem::file_size(databaseFileName_, error);
  if (!error && size > 0)
    db::DatabaseErrorFmt(texts::DatabaseFileExists, {databaseFileName_}, this);
  // The new file takes its page size, extent size and cipher from the component's settings. The
  // handle is temporary and handle_ is not touched.
  MakeHandle()->CreateDatabase();
}

void TZDBDatabase::DeleteDatabase() {
  CheckDatabaseName();
  BindSession(true);
  CheckDisconnected();
  std::error_code error;
  std::filesystem::remove(std::filesystem::path(databaseFileName_), error);
}

void TZDBDatabase::GetTableNames(std::vector<std::string>& names) {
  bool connectedHere = false;
  try {
    if (!handle_) {
      OpenDatabase();
      // Set only after a successful open, so a connection that existed beforehand is left open.
      connectedHere = true;
    }
    handle_->GetTableNames(names);
  } catch (...) {
  }
  if (!connectedHere) return;
  try {
    CloseDatabase();
  } catch (...) {
  }
}

bool TZDBDatabase::TableExists(std::string_view name) {
  if (!handle_) OpenDatabase();
  return handle_ && handle_->TableExists(name);
}

void TZDBDatabase::BeginTransaction() {
  CheckConnected();
  // Checked here so that a second start raises the component's own error instead of reaching the
  // engine.
  if (handle_->InTransaction()) db::DatabaseError(texts::DatabaseInTransaction, this);
  handle_->StartTransaction();
}

void TZDBDatabase::CommitTransaction(bool flush) {
  CheckConnected();
  handle_->Commit(flush);
}

void TZDBDatabase::RollbackTransaction() {
  CheckConnected();
  handle_->Rollback();
}

bool TZDBDatabase::InTransaction() const {
  return handle_ && handle_->InTransaction();
}

void TZDBDatabase::TruncateFreePages() {
  CheckDisconnected();
  TZDBOnExit restore([this, saved = exclusive_] { exclusive_ = saved; });
  // Set before OpenDatabase, because MakeHandle copies the value into the new handle.
  exclusive_ = true;
  OpenDatabase();
  // Each step runs on its own, so the database is closed even if truncating failed; the failure is
  // raised afterwards.
  TZDBFirstFailure steps;
  steps.Run([this] { handle_->TruncateFreePages(); });
  steps.Run([this] { CloseDatabase(); });
  steps.Rethrow();
}

}  // namespace zdb
