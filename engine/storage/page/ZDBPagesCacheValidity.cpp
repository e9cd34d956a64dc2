/*
 * Tells whether a cached page is still good for a session, by comparing a stamp on the page with a
 * value held for the table being worked on. Lock and unlock calls count a session's locks per
 * table; SetValue fixes the table's value while a lock is held, and the last unlock forgets it.
 * The last entry of the session's active tables selects the value that RememberPage stamps and
 * IsPageValid compares.
 */
#include "engine/storage/page/ZDBPagesCacheValidity.h"

#include <algorithm>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/page/ZDBPage.h"

namespace zdb {

namespace {
// Bounds the session vector, which grows to the highest ID used: at most 1,048,579 slots.
constexpr int32_t kMaxSessionID = 1 << 20;
}

// The value outlives this release while a write lock remains; an unlock without a lock leaves the
// count at 0.
void TZDBDTPCTableInfo::DecReadLocks() {
  if (ReadLocks > 0) --ReadLocks;
  if (ReadLocks == 0 && WriteLocks == 0) Reset();
}

void TZDBDTPCTableInfo::DecWriteLocks() {
  if (WriteLocks > 0) --WriteLocks;
  if (ReadLocks == 0 && WriteLocks == 0) Reset();
}

void TZDBDTPCTableInfo::Reset() {
  HasValue = false;
  Value = -1;
}

// The first value holds until Reset: after 7, a later 9 is ignored, so pages stamped earlier in
// the lock period still match.
void TZDBDTPCTableInfo::SetValueOnce(int32_t value) {
  if (HasValue) return;
  HasValue = true;
  Value = value;
}

// Tables holds pointers, so a returned entry stays in place when later additions grow the vector.
TZDBDTPCTableInfo* TZDBDTPCSessionInfo::FindOrAddTable(int32_t tableID) {
  for (auto& t : Tables) {
    if (t->TableID == tableID) return t.get();
  }
  Tables.push_back(std::make_unique<TZDBDTPCTableInfo>(tableID));
  return Tables.back().get();
}

void TZDBDTPCSessionInfo::EndTableOperation(int32_t tableID) {
  auto it = std::find(ActiveTables.begin(), ActiveTables.end(), tableID);
  if (it != ActiveTables.end()) ActiveTables.erase(it);
}

// Use value only when the answer is True: it may be set to -1 or left untouched otherwise.
bool TZDBDTPCSessionInfo::GetCurrentValue(int32_t& value) {
  if (ActiveTables.empty()) return false;
  TZDBDTPCTableInfo* table = FindOrAddTable(ActiveTables.back());
  value = table->Value;
  return table->IsActive() && table->HasValue;
}

TZDBDTPCSessionInfo& TZDBDiskTablePagesCacheManager::Session(int32_t sessionID) {
  if (sessionID < -2 || sessionID > kMaxSessionID) {
    throw EZDBException(ecPageSessionInvalid, "Invalid Session ID");
  }
  // ID -2 maps to slot 0; skipped slots stay null until their session is first used.
  size_t index = static_cast<size_t>(sessionID + 2);
  if (index >= sessions_.size()) sessions_.resize(index + 1);
  if (!sessions_[index]) sessions_[index] = std::make_unique<TZDBDTPCSessionInfo>();
  return *sessions_[index];
}

void TZDBDiskTablePagesCacheManager::OnReadLocked(int32_t sessionID, int32_t tableID) {
  Session(sessionID).FindOrAddTable(tableID)->IncReadLocks();
}
void TZDBDiskTablePagesCacheManager::OnReadUnlocked(int32_t sessionID, int32_t tableID) {
  Session(sessionID).FindOrAddTable(tableID)->DecReadLocks();
}
void TZDBDiskTablePagesCacheManager::OnWriteLocked(int32_t sessionID, int32_t tableID) {
  Session(sessionID).FindOrAddTable(tableID)->IncWriteLocks();
}
void TZDBDiskTablePagesCacheManager::OnWriteUnlocked(int32_t sessionID, int32_t tableID) {
  Session(sessionID).FindOrAddTable(tableID)->DecWriteLocks();
}
// A value belongs to a lock period: one read while the session held no lock
// on the table (a table being opened) says nothing about the next period.
bool TZDBDiskTablePagesCacheManager::HasValue(int32_t sessionID, int32_t tableID) {
  const TZDBDTPCTableInfo* table = Session(sessionID).FindOrAddTable(tableID);
  return table->IsActive() && table->HasValue;
}
void TZDBDiskTablePagesCacheManager::SetValue(int32_t sessionID, int32_t tableID, int32_t value) {
  TZDBDTPCTableInfo* table = Session(sessionID).FindOrAddTable(tableID);
  if (table->IsActive()) table->SetValueOnce(value);
}
void TZDBDiskTablePagesCacheManager::BeginTableOperation(int32_t sessionID, int32_t tableID) {
  Session(sessionID).BeginTableOperation(tableID);
}
void TZDBDiskTablePagesCacheManager::EndTableOperation(int32_t sessionID, int32_t tableID) {
  Session(sessionID).EndTableOperation(tableID);
}
bool TZDBDiskTablePagesCacheManager::GetCurrentValue(int32_t sessionID, int32_t& value) {
  return Session(sessionID).GetCurrentValue(value);
}

// A page stamped 7 stays valid in a later lock period if the value is again 7, but not if it is 8.
bool TZDBDiskTablePagesCacheManager::IsPageValid(int32_t sessionID, const TZDBPage& page) {
  int32_t value;
  if (!GetCurrentValue(sessionID, value)) return false;
  const TZDBPageStamp* stamp = page.StampOf(sessionID);
  return stamp != nullptr && stamp->Valid && stamp->Value == value;
}

void TZDBDiskTablePagesCacheManager::RememberPage(int32_t sessionID, TZDBPage& page) {
  int32_t value;
  if (!GetCurrentValue(sessionID, value)) return;
  page.SetStamp(sessionID, TZDBPageStamp{value, true});
}

}  // namespace zdb
