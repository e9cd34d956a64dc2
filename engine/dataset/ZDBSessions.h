// Sessions of the dataset components: named groups of database components,
// through which datasets find their database by DatabaseName.
//
// Every session lives in the process's one session list (Sessions()),
// which engine start-up makes together with the default session, named
// "Default"; an empty session name means that one. Names are compared
// without regard to case, so "default" names it too, and "A" and "a"
// cannot both exist.
//
// A dataset that names a database no component of its session has gets a
// component the session makes for it (SessionMade, silent: it never asks
// the user anything). The session counts the uses it hands out; when the
// last use ends and KeepConnection is off, a made component is freed and
// any other one disconnected. Stopping a session frees the components it
// made and disconnects the others, which closes their datasets.
//
// The session lock. One re-entrant lock for the whole process, owned by the
// session list: databases are found, made, connected and released under it,
// and it guards the list and each session's list of databases. The thread
// that holds it may take it again (OpenDatabase holds it while the
// database's own open takes it once more). Lock order: the session lock,
// then the engine's list of open databases, then a database's section.
//
// Shut-down frees the session list, which frees every session from the last
// to the first; a database component that outlives its session is
// disconnected and forgets it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Event.h"

namespace zdb {

class TZDBDatabase;
class TZDBLocalSession;
class TZDBSession;

// A component that names the session it belongs to (database components and
// datasets): a session with AutoSessionName gives its name to those of its
// owner.
class TZDBSessionMember {
 public:
  virtual ~TZDBSessionMember() = default;
  virtual const std::string& SessionName() const = 0;
  virtual void SetSessionName(std::string name) = 0;
};

// Notices of a session about its databases (NotifyDatabaseEvent).
enum class TZDBDatabaseEvent : uint8_t { Opened = 0, Closing = 1, Added = 2, Removed = 3 };
using TZDBDatabaseNotifyEvent = rtl::TEvent<TZDBDatabaseEvent, TZDBDatabase*>;

class TZDBSessionList {
 public:
  TZDBSessionList() = default;
  TZDBSessionList(const TZDBSessionList&) = delete;
  TZDBSessionList& operator=(const TZDBSessionList&) = delete;
  // Frees every session, from the last to the first.
  ~TZDBSessionList();

  // Appends; the first session added is the default session.
  void AddSession(TZDBSession* session);
  void RemoveSession(TZDBSession* session);
  // An empty name gives the default session; otherwise the first session
  // whose SessionName equals name without regard to case; nullptr when none.
  TZDBSession* FindSession(std::string_view name);
  // As FindSession; none is engine error 20002 "Invalid session name '%s'".
  TZDBSession& GetSession(std::string_view name);
  TZDBSession* DefaultSession() const { return defaultSession_; }
  int32_t Count();
  TZDBSession* Sessions(int32_t index);

  // The lowest automatic session number not in use, now marked used.
  int32_t TakeAutoNumber();
  void ReturnAutoNumber(int32_t number);

  // The process-wide session lock.
  std::recursive_mutex& Lock() { return lock_; }

 private:
  std::recursive_mutex lock_;
  std::vector<TZDBSession*> sessions_;
  TZDBSession* defaultSession_ = nullptr;
  std::vector<bool> autoNumbers_;
};

// The process's session list; nullptr before engine start-up and after
// shut-down.
TZDBSessionList* Sessions();
// Start-up and shut-down of the session list and the default session.
void CreateSessions();
void FreeSessions();

// Holds the session lock for a scope.
class TZDBSessionLockGuard {
 public:
  TZDBSessionLockGuard();
  ~TZDBSessionLockGuard();
  TZDBSessionLockGuard(const TZDBSessionLockGuard&) = delete;
  TZDBSessionLockGuard& operator=(const TZDBSessionLockGuard&) = delete;

 private:
  std::recursive_mutex* lock_;
};

class TZDBSession : public rtl::TComponent {
 public:
  // Registers with the session list; inactive, KeepConnections on. An owner
  // that holds a session with AutoSessionName on refuses a second one.
  explicit TZDBSession(rtl::TComponent* owner);
  // Stops the session, leaves the list; database components still
  // registered forget it (and, unless it is the default session, its name).
  ~TZDBSession() override;

  bool Active() const { return active_; }
  // Starts (OnStartup, then the default session first) or stops the session.
  void SetActive(bool value);
  bool AutoSessionName() const { return autoSessionName_; }
  // On: the session names itself "<component name>_<n>" with the lowest free
  // number n (from 1) and gives that name to the database components and
  // datasets of its owner. Only while inactive, and only as the owner's one
  // session.
  void SetAutoSessionName(bool value);
  bool KeepConnections() const { return keepConnections_; }
  void SetKeepConnections(bool value) { keepConnections_ = value; }
  const std::string& SessionName() const { return sessionName_; }
  // Refused while AutoSessionName is on, while active, and for a name
  // another session has.
  void SetSessionName(std::string value);
  // A rename renames an automatically named session.
  void SetName(std::string name) override;

  // Called each time the session starts.
  rtl::TNotifyEvent OnStartup;
  // Told when a database is opened, closing, added or removed.
  TZDBDatabaseNotifyEvent OnDatabaseEvent;

  // Takes the session lock and starts the session when it is inactive;
  // when starting fails the lock is left again and the error travels on.
  void LockSession();
  void UnlockSession();

  // The database components registered with the session, in order.
  int32_t DatabaseCount() const { return static_cast<int32_t>(databases_.size()); }
  TZDBDatabase* Databases(int32_t index) const { return databases_.at(static_cast<size_t>(index)); }
  // The first database whose DatabaseName (not empty, or made by the
  // session) equals name without regard to case; nullptr.
  TZDBDatabase* FindDatabase(std::string_view name);
  // The first with that owner, HandleShared on and that name; else
  // FindDatabase(name).
  TZDBDatabase* FindOwnedDatabase(std::string_view name, const rtl::TComponent* owner);

  // For a dataset: the database of that name, made by the session when none
  // exists, connected, with one more use counted.
  TZDBDatabase& OpenDatabase(std::string_view name, rtl::TComponent* owner);
  // A dataset's use ends: one use less; with none left and KeepConnection
  // off, a database made by the session is freed, any other disconnected.
  void ReleaseDatabaseUse(TZDBDatabase& database);

  // The engine handle of a connected database other than `except` with
  // HandleShared on and that name; empty when none.
  std::shared_ptr<TZDBLocalSession> FindSharedHandle(std::string_view name,
                                                     const TZDBDatabase* except);

  // The session of `owner` that has AutoSessionName on, or nullptr: a
  // database component or dataset made on that owner joins it.
  static TZDBSession* AutoNamedSessionOf(const rtl::TComponent* owner);

 private:
  friend class TZDBDatabase;

  void AddDatabase(TZDBDatabase* database);
  void RemoveDatabase(TZDBDatabase* database);
  void NotifyDatabaseEvent(TZDBDatabaseEvent event, TZDBDatabase* database);
  void StartStop(bool start);
  void CheckInactive() const;
  // Refuses a second session on an owner with an automatically named one
  // (enabling: any second session).
  void CheckSingleSession(bool enabling) const;
  void MakeAutoSessionName();
  void PropagateSessionName();
  bool IsDefault() const;

  std::vector<TZDBDatabase*> databases_;
  std::string sessionName_;
  bool active_ = false;
  bool autoSessionName_ = false;
  bool keepConnections_ = true;
  bool renaming_ = false;
  bool registered_ = false;
  int32_t autoNumber_ = -1;
};

}  // namespace zdb
