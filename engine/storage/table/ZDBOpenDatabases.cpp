/*
 * Owns the open database datas and hands out plain pointers to them. A pointer from Find or Add is
 * good only until ReleaseIfUnused or Clear destroys its object, so a caller keeps the list locked
 * from the lookup until its session is connected. The lock is re-entrant, which lets these methods
 * be called while it is held.
 */
#include "engine/storage/table/ZDBOpenDatabases.h"

#include <algorithm>

#include "engine/storage/table/ZDBDatabaseData.h"

namespace zdb {

TZDBOpenDatabases::~TZDBOpenDatabases() {
  Clear();
}

TZDBDatabaseData* TZDBOpenDatabases::Find(const std::function<bool(TZDBDatabaseData&)>& matches) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (const auto& data : items_) {
    if (matches(*data)) return data.get();
  }
  return nullptr;
}

TZDBDatabaseData* TZDBOpenDatabases::Add(std::unique_ptr<TZDBDatabaseData> data) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Done before listing, so that whatever Find meets already has the current services.
  data->SetExpressionServices(services_);
  items_.push_back(std::move(data));
  return items_.back().get();
}

bool TZDBOpenDatabases::ReleaseIfUnused(TZDBDatabaseData* data) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  auto it =
      std::find_if(items_.begin(), items_.end(), [data](const auto& d) { return d.get() == data; });
  // Up to here data is only compared as an address, so a pointer that is no longer listed answers
  // False without being dereferenced.
  if (it == items_.end()) return false;
  {
    // Counted inside the section: an operation still running in it ends
    // first. No session can connect meanwhile, since connecting holds the
    // list.
    TZDBSectionGuard section(data->Section());
    if (data->SessionCount() != 0) return false;
  }
  // The section guard has ended by now, since the section is reached through the object about to
  // go. Unlisting before destroying keeps a re-entrant Find from meeting a half-destroyed entry.
  std::unique_ptr<TZDBDatabaseData> doomed = std::move(*it);
  items_.erase(it);
  doomed.reset();
  return true;
}

TZDBExpressionServices* TZDBOpenDatabases::ExpressionServices() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return services_;
}

void TZDBOpenDatabases::SetExpressionServices(TZDBExpressionServices* services) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  services_ = services;
  for (const auto& data : items_) data->SetExpressionServices(services);
}

void TZDBOpenDatabases::Clear() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Last listed first: the built-in databases were listed first.
  while (!items_.empty()) {
    // Moved out and popped first, so the vector holds no dying entry while the destructor runs.
    std::unique_ptr<TZDBDatabaseData> doomed = std::move(items_.back());
    items_.pop_back();
    doomed.reset();
  }
}

int32_t TZDBOpenDatabases::Count() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return static_cast<int32_t>(items_.size());
}

TZDBOpenDatabases& OpenDatabases() {
  static TZDBOpenDatabases list;
  return list;
}

}  // namespace zdb
