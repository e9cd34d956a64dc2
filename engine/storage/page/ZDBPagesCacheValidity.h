// Validity of cached table pages in multi-user mode.
//
// Another process may change any page of a shared file, so a cached page is
// normally checked against its stored ModificationID on every use. While a
// session holds a read or write lock on a table, no other process can change
// that table: a page read under an earlier lock period with the same value of
// the table's change counter is still current. This manager keeps, per
// session and table, the lock counts and the counter value of the current
// lock period; each page keeps, per session, the counter value it was read
// under (TZDBPage::SessionValidity, index SessionID + 2).
//
// A lock period starts with the first read or write lock counted and ends
// when both counts are back at 0, which forgets the value.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zdb {

class TZDBPage;

// One table as seen by one session.
class TZDBDTPCTableInfo {
 public:
  explicit TZDBDTPCTableInfo(int32_t tableID) : TableID(tableID) {}

  void IncReadLocks() { ++ReadLocks; }
  void IncWriteLocks() { ++WriteLocks; }
  void DecReadLocks();
  void DecWriteLocks();
  void Reset();
  // Keeps the first value seen in the lock period.
  void SetValueOnce(int32_t value);
  bool IsActive() const { return ReadLocks + WriteLocks > 0; }

  int32_t TableID;
  int32_t ReadLocks = 0;
  int32_t WriteLocks = 0;
  bool HasValue = false;
  int32_t Value = -1;
};

class TZDBDTPCSessionInfo {
 public:
  TZDBDTPCTableInfo* FindOrAddTable(int32_t tableID);
  void BeginTableOperation(int32_t tableID) { ActiveTables.push_back(tableID); }
  // Removes the first occurrence of the table.
  void EndTableOperation(int32_t tableID);
  // The value of the innermost active table; True only while that table is
  // locked and its value known.
  bool GetCurrentValue(int32_t& value);

  // In order of first use; a session uses few tables, so a linear search is
  // the cheapest lookup.
  std::vector<std::unique_ptr<TZDBDTPCTableInfo>> Tables;
  std::vector<int32_t> ActiveTables;
};

class TZDBDiskTablePagesCacheManager {
 public:
  void OnReadLocked(int32_t sessionID, int32_t tableID);
  void OnReadUnlocked(int32_t sessionID, int32_t tableID);
  void OnWriteLocked(int32_t sessionID, int32_t tableID);
  void OnWriteUnlocked(int32_t sessionID, int32_t tableID);
  bool HasValue(int32_t sessionID, int32_t tableID);
  void SetValue(int32_t sessionID, int32_t tableID, int32_t value);
  void BeginTableOperation(int32_t sessionID, int32_t tableID);
  void EndTableOperation(int32_t sessionID, int32_t tableID);
  bool GetCurrentValue(int32_t sessionID, int32_t& value);

  // The page's stamp for the session fits the current value.
  bool IsPageValid(int32_t sessionID, const TZDBPage& page);
  // Stamps the page for the session with the current value, when one is
  // known.
  void RememberPage(int32_t sessionID, TZDBPage& page);

 private:
  TZDBDTPCSessionInfo& Session(int32_t sessionID);

  std::vector<std::unique_ptr<TZDBDTPCSessionInfo>> sessions_;  // index SessionID + 2
};

}  // namespace zdb
