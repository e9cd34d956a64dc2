/*
 * Keeps the process's list of sessions and lets datasets find, open, share and release databases
 * through them. A dataset's open goes through OpenDatabase, which finds or makes the component,
 * connects it and counts a use; ReleaseDatabaseUse takes that use back and closes or frees the
 * database after the last one. Both run under the list's re-entrant lock, as starting and stopping
 * a session do. CreateSessions has to run first: a session constructed without a list is never
 * registered, and the lock guards then hold nothing.
 */
#include "engine/dataset/ZDBSessions.h"

#include <algorithm>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Errors.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Format.h"

namespace zdb {

namespace {

TZDBSessionList* gSessions = nullptr;

}  // namespace

TZDBSessionList* Sessions() {
  return gSessions;
}

void CreateSessions() {
  if (gSessions) return;
  gSessions = new TZDBSessionList();
  // The constructor registers the session through gSessions, so the list has to be assigned
  // before. Being the first one added makes this the default session, and the list's destructor
  // frees it.
  auto* defaultSession = new TZDBSession(nullptr);
  defaultSession->SetSessionName("Default");
}

void FreeSessions() {
  // The pointer is cleared only after the delete: each session's destructor still needs gSessions
  // to leave the list, and the list's destructor loops until the list is empty.
  delete gSessions;
  gSessions = nullptr;
}

TZDBSessionLockGuard::TZDBSessionLockGuard() : lock_(gSessions ? &gSessions->Lock() : nullptr) {
  if (lock_) lock_->lock();
}

TZDBSessionLockGuard::~TZDBSessionLockGuard() {
  if (lock_) lock_->unlock();
}

// ---------------------------------------------------------------------------
// The session list

TZDBSessionList::~TZDBSessionList() {
  // A session leaves the list as it is destroyed.
  while (!sessions_.empty()) delete sessions_.back();
}

void TZDBSessionList::AddSession(TZDBSession* session) {
  std::lock_guard hold(lock_);
  if (sessions_.empty()) defaultSession_ = session;
  sessions_.push_back(session);
}

void TZDBSessionList::RemoveSession(TZDBSession* session) {
  std::lock_guard hold(lock_);
  sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), session), sessions_.end());
  // No other session takes over the role, so an empty name finds nothing until a session is added
  // to an empty list.
  if (defaultSession_ == session) defaultSession_ = nullptr;
}

TZDBSession* TZDBSessionList::FindSession(std::string_view name) {
  std::lock_guard hold(lock_);
  if (name.empty()) return defaultSession_;
  for (TZDBSession* s : sessions_)
    if (rtl::AnsiSameText(s->SessionName(), name)) return s;
  return nullptr;
}

TZDBSession& TZDBSessionList::GetSession(std::string_view name) {
  TZDBSession* session = FindSession(name);
  if (!session)
    throw EZDBException::CreateFmt(ecDatasetInvalidSessionName, "Invalid session name '%s'", name);
  return *session;
}

int32_t TZDBSessionList::Count() {
  std::lock_guard hold(lock_);
  return static_cast<int32_t>(sessions_.size());
}

TZDBSession* TZDBSessionList::Sessions(int32_t index) {
  std::lock_guard hold(lock_);
  // An index out of range throws; a negative one becomes a huge size_t and is refused the same
  // way.
  return sessions_.at(static_cast<size_t>(index));
}

int32_t TZDBSessionList::TakeAutoNumber() {
  std::lock_guard hold(lock_);
  // A number is a position in autoNumbers_: with used, free, used it is 1; with three used the
  // vector grows and it is 3.
  auto free = std::find(autoNumbers_.begin(), autoNumbers_.end(), false);
  if (free == autoNumbers_.end()) free = autoNumbers_.insert(free, false);
  *free = true;
  return static_cast<int32_t>(free - autoNumbers_.begin());
}

void TZDBSessionList::ReturnAutoNumber(int32_t number) {
  std::lock_guard hold(lock_);
  // A number of -1, held by a session that took none, is ignored.
  if (number >= 0 && static_cast<size_t>(number) < autoNumbers_.size())
    autoNumbers_[static_cast<size_t>(number)] = false;
}

// ---------------------------------------------------------------------------
// Sessions

TZDBSession::TZDBSession(rtl::TComponent* owner) : rtl::TComponent(owner) {
  // Comes before the registration, so a session refused here never enters the list.
  CheckSingleSession(false);
  if (gSessions) {
    gSessions->AddSession(this);
    registered_ = true;
  }
}

TZDBSession::~TZDBSession() {
  try {
    // An error must not leave the destructor; it is reported, and the session still returns its
    // number and leaves the list.
    SetActive(false);
  } catch (...) {
    ReportError("stopping session '%s' failed: %s", sessionName_, CurrentExceptionText());
  }
  if (autoNumber_ >= 0 && gSessions) gSessions->ReturnAutoNumber(autoNumber_);
  if (registered_ && gSessions) gSessions->RemoveSession(this);
  // Components that stay registered (a stop disconnected them) forget the
  // session.
  auto databases = std::move(databases_);
  // The pointers were moved out of databases_, so a call back into RemoveDatabase cannot disturb
  // this loop.
  for (TZDBDatabase* database : databases) database->SessionGone();
}

bool TZDBSession::IsDefault() const {
  return gSessions && gSessions->DefaultSession() == this;
}

void TZDBSession::CheckInactive() const {
  if (active_) db::DatabaseError(texts::SessionActive, this);
}

void TZDBSession::CheckSingleSession(bool enabling) const {
  const rtl::TComponent* owner = Owner();
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* other = dynamic_cast<TZDBSession*>(owner->Components(i));
    if (!other || other == this) continue;
    if (enabling) db::DatabaseError(texts::AutoSessionNotSingle, this);
    if (other->autoSessionName_)
      db::DatabaseErrorFmt(texts::SessionAddedToAutoNamed, {other->Name()}, this);
  }
}

TZDBSession* TZDBSession::AutoNamedSessionOf(const rtl::TComponent* owner) {
  if (!owner) return nullptr;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* session = dynamic_cast<TZDBSession*>(owner->Components(i));
    if (session && session->autoSessionName_) return session;
  }
  return nullptr;
}

void TZDBSession::SetActive(bool value) {
  if (value == active_) return;
  StartStop(value);
}

void TZDBSession::StartStop(bool start) {
  TZDBSessionLockGuard hold;
  if (start) {
    // Runs before the name is checked and while active_ is still false, so the handler can still
    // set the session name.
    OnStartup(this);
    if (sessionName_.empty()) db::DatabaseError(texts::SessionNameMissing, this);
    // If the default session fails to start, the error leaves here and this session stays
    // inactive.
    if (!IsDefault() && gSessions && gSessions->DefaultSession())
      gSessions->DefaultSession()->SetActive(true);
    active_ = true;
    return;
  }
  // From the last to the first: a made database is freed (it leaves the
  // list), any other one disconnected.
  for (size_t i = databases_.size(); i-- > 0;) {
    // One close may take several databases off the list. With five, if closing index 4 also
    // removes another two, the size is 2 and indexes 3 and 2 are skipped.
    if (i >= databases_.size()) continue;
    TZDBDatabase* database = databases_[i];
    // A database already being destroyed must not be deleted a second time, so it is only closed.
    if (database->SessionMade() && !database->destroying_)
      delete database;
    else
      database->CloseDatabase();
  }
  active_ = false;
}

void TZDBSession::SetAutoSessionName(bool value) {
  if (value == autoSessionName_) return;
  if (value) {
    CheckInactive();
    CheckSingleSession(true);
    // Taken before the name is made, because the name is built from it: number 0 gives the suffix
    // "_1".
    if (gSessions) autoNumber_ = gSessions->TakeAutoNumber();
    autoSessionName_ = true;
    MakeAutoSessionName();
    return;
  }
  // The session keeps the name it has; only its number becomes free for others.
  autoSessionName_ = false;
  if (gSessions) gSessions->ReturnAutoNumber(autoNumber_);
  autoNumber_ = -1;
}

void TZDBSession::SetSessionName(std::string value) {
  // MakeAutoSessionName sets renaming_ to get past this refusal.
  if (autoSessionName_ && !renaming_) db::DatabaseError(texts::SessionAutoNamed, this);
  CheckInactive();
  if (!value.empty() && gSessions) {
    TZDBSession* other = gSessions->FindSession(value);
    // Finding the session itself is allowed, so a name may change in case only, as from "main" to
    // "Main".
    if (other && other != this) db::DatabaseErrorFmt(texts::DuplicateSessionName, {value}, this);
  }
  sessionName_ = std::move(value);
}

void TZDBSession::SetName(std::string name) {
  rtl::TComponent::SetName(std::move(name));
  if (autoSessionName_) MakeAutoSessionName();
}

void TZDBSession::MakeAutoSessionName() {
  {
    // Resets renaming_ also when SetSessionName throws; otherwise later callers could rename an
    // automatically named session.
    TZDBOnExit done([this] { renaming_ = false; });
    renaming_ = true;
    SetSessionName(rtl::Format("%s_%d", {Name(), autoNumber_ + 1}));
  }
  PropagateSessionName();
}

void TZDBSession::PropagateSessionName() {
  const rtl::TComponent* owner = Owner();
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* member = dynamic_cast<TZDBSessionMember*>(owner->Components(i));
    // Members whose name differs at most in case are left alone, so their setter is not called for
    // nothing.
    if (member && !rtl::AnsiSameText(member->SessionName(), sessionName_))
      member->SetSessionName(sessionName_);
  }
}

void TZDBSession::LockSession() {
  if (!gSessions) return;
  gSessions->Lock().lock();
  // A caller that gets an error does not reach UnlockSession, so the lock has to be left here.
  // After success the same thread must call UnlockSession once for each LockSession.
  TZDBOnFailure leave([] { gSessions->Lock().unlock(); });
  if (!active_) StartStop(true);
}

void TZDBSession::UnlockSession() {
  if (gSessions) gSessions->Lock().unlock();
}

void TZDBSession::AddDatabase(TZDBDatabase* database) {
  {
    TZDBSessionLockGuard hold;
    databases_.push_back(database);
  }
  // Sent after this method's own hold on the lock has ended; a caller that holds the lock still
  // holds it during the event.
  NotifyDatabaseEvent(TZDBDatabaseEvent::Added, database);
}

void TZDBSession::RemoveDatabase(TZDBDatabase* database) {
  {
    TZDBSessionLockGuard hold;
    databases_.erase(std::remove(databases_.begin(), databases_.end(), database), databases_.end());
  }
  NotifyDatabaseEvent(TZDBDatabaseEvent::Removed, database);
}

void TZDBSession::NotifyDatabaseEvent(TZDBDatabaseEvent event, TZDBDatabase* database) {
  OnDatabaseEvent(event, database);
}

TZDBDatabase* TZDBSession::FindDatabase(std::string_view name) {
  TZDBSessionLockGuard hold;
  for (TZDBDatabase* database : databases_) {
    // A component without a name is not found by an empty name, unless the session made it for a
    // dataset that gave none.
    if ((!database->DatabaseName().empty() || database->SessionMade()) &&
        rtl::AnsiSameText(database->DatabaseName(), name))
      return database;
  }
  return nullptr;
}

TZDBDatabase* TZDBSession::FindOwnedDatabase(std::string_view name, const rtl::TComponent* owner) {
  TZDBSessionLockGuard hold;
  for (TZDBDatabase* database : databases_) {
    // A shared database of the dataset's own owner wins over one of the same name that stands
    // earlier in the list.
    if (database->Owner() == owner && database->HandleShared() &&
        rtl::AnsiSameText(database->DatabaseName(), name))
      return database;
  }
  return FindDatabase(name);
}

TZDBDatabase& TZDBSession::OpenDatabase(std::string_view name, rtl::TComponent* owner) {
  TZDBSessionLockGuard hold;
  TZDBDatabase* database = FindOwnedDatabase(name, owner);
  // Owns a new component until it is connected: if the open throws, the component is freed again
  // and no use is counted.
  std::unique_ptr<TZDBDatabase> made;
  if (!database) {
    made = std::make_unique<TZDBDatabase>(this);
    made->databaseName_ = std::string(name);
    made->keepConnection_ = keepConnections_;
    made->sessionMade_ = true;
    made->silentMode_ = true;
    database = made.get();
  }
  database->OpenDatabase();
  ++database->useCount_;
  made.release();  // owned by the session (its owner) from now on
  return *database;
}

void TZDBSession::ReleaseDatabaseUse(TZDBDatabase& database) {
  TZDBSessionLockGuard hold;
  // With two uses the first release leaves 1 and returns; the second reaches 0 and goes on to
  // KeepConnection. A count of 0 stays 0.
  if (database.useCount_ > 0) --database.useCount_;
  if (database.useCount_ > 0 || database.keepConnection_) return;
  if (database.sessionMade_) {
    // The caller's reference is dead after this, so a database must not be touched once its use is
    // released.
    if (!database.destroying_) delete &database;
  } else {
    database.CloseDatabase();
  }
}

// The result shares ownership, so the handle stays alive for the caller even if the database it
// came from lets go of it. A database passes itself as `except` so as not to find its own handle.
std::shared_ptr<TZDBLocalSession> TZDBSession::FindSharedHandle(std::string_view name,
                                                                const TZDBDatabase* except) {
  TZDBSessionLockGuard hold;
  for (TZDBDatabase* database : databases_) {
    if (database != except && database->handle_ && database->handleShared_ &&
        rtl::AnsiSameText(database->DatabaseName(), name))
      return database->handle_;
  }
  return nullptr;
}

}  // namespace zdb
