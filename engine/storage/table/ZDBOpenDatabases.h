// The engine-wide list of open databases: the "MEMORY" and "TEMP" database
// datas from start-up to shut-down, and one disk database data per open
// file and session name while sessions are connected to it.
//
// The list owns its database datas. A session finds or adds one and
// connects to it while holding the list (Hold), so that two sessions naming
// the same file share one object; after the last disconnect it asks the
// list to release the object, which is destroyed under the list's lock once
// no session is left. Nothing else destroys a listed database data, and a
// database data never destroys itself.
//
// Lock order: the list before any database data's section (the list's lock
// is re-entrant, so a thread holding it may take it again).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zdb {

class TZDBDatabaseData;
class TZDBExpressionServices;

class TZDBOpenDatabases {
 public:
  TZDBOpenDatabases() = default;
  TZDBOpenDatabases(const TZDBOpenDatabases&) = delete;
  TZDBOpenDatabases& operator=(const TZDBOpenDatabases&) = delete;
  ~TZDBOpenDatabases();

  // Holds the list for a find-or-add and connect, or a release.
  std::unique_lock<std::recursive_mutex> Hold() {
    return std::unique_lock<std::recursive_mutex>(lock_);
  }
  // The first listed database data for which matches answers True.
  TZDBDatabaseData* Find(const std::function<bool(TZDBDatabaseData&)>& matches);
  // Lists data (the list owns it from now on), with the engine's
  // expression services, and answers it.
  TZDBDatabaseData* Add(std::unique_ptr<TZDBDatabaseData> data);
  // The engine's expression services (not owned): set at start-up, before
  // any database data is listed; handed to each one listed from then on.
  TZDBExpressionServices* ExpressionServices();
  void SetExpressionServices(TZDBExpressionServices* services);
  // Destroys data when no session is connected to it; True when it did.
  // Waits for any operation inside the data's section to end first.
  bool ReleaseIfUnused(TZDBDatabaseData* data);
  // Shut-down: destroys every listed database data.
  void Clear();
  int32_t Count();

 private:
  std::recursive_mutex lock_;
  std::vector<std::unique_ptr<TZDBDatabaseData>> items_;
  TZDBExpressionServices* services_ = nullptr;
};

// The process's one list.
TZDBOpenDatabases& OpenDatabases();

}  // namespace zdb
