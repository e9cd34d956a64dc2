// Table and record locks between the connections of a database file.
//
// Every table has a lock file: a direct internal file (ZDBInternalFile.h) of
// page type ptTableLocks with 12 bytes per connection slot (Slots = the
// sessions file's slot count):
//
//   content position        bytes  meaning
//   t * Slots + s (t 0..5)  1      lock byte of type t for slot s; type 5 is
//                                  the slot's record-lock flag
//   6 * Slots + 6 * s       6      record id the slot has locked (PageNo
//                                  Int32, Slot UInt16)
//
// A lock is held by holding the byte lock of its byte; the byte values never
// change, and a process that ends loses its locks with its file handle. An
// exclusive table lock has no byte: it is the lock file's own lock, which
// every test-and-set sequence on the table also takes. A table is known to
// the lock manager by the first page of its lock file.
//
// Within the process the lock manager remembers what each slot holds, counts
// nested locks and grants a lock that a stronger lock of the same slot on
// the same table implies without touching the file. Its section is entered
// inside the database data's section and left during every back-off sleep.
// Waits are randomised (half the back-off plus a random half) so that
// competing processes do not retry in step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/storage/ZDBInternalFile.h"
#include "engine/storage/ZDBRecordID.h"

namespace rtl {
class TClock;
class TSleeper;
}  // namespace rtl

namespace zdb {

class TZDBDiskPageManager;

enum TZDBTableLockType : uint8_t {
  ltShared = 0,       // a table open in shared mode
  ltRead = 1,         // reading in multi-user mode
  ltEdit = 2,         // a record being edited
  ltTransaction = 3,  // changes made inside a transaction
  ltWrite = 4,        // writing changes (post, delete, commit)
  ltRecord = 5,       // a record lock (the slot's record-lock flag)
  ltExclusive = 6,    // a table open exclusively (the lock file's own lock)
};
inline constexpr int kTableLockTypes = 7;

// Compatibility of a type held by another slot (row) with the type
// requested (column). Symmetric: read conflicts with write, edit with
// transaction, transaction with transaction and write, write with write,
// exclusive with everything.
inline constexpr std::array<std::array<bool, kTableLockTypes>, kTableLockTypes>
    TableLockCompatibility = {{
        {1, 1, 1, 1, 1, 1, 0},
        {1, 1, 1, 1, 0, 1, 0},
        {1, 1, 1, 0, 1, 1, 0},
        {1, 1, 0, 0, 0, 1, 0},
        {1, 0, 1, 0, 0, 1, 0},
        {1, 1, 1, 1, 1, 1, 0},
        {0, 0, 0, 0, 0, 0, 0},
    }};

// A is at least as strong as B: every type compatible with A is also
// compatible with B.
constexpr bool Covers(TZDBTableLockType a, TZDBTableLockType b) {
  for (int t = 0; t < kTableLockTypes; ++t) {
    if (TableLockCompatibility[a][t] && !TableLockCompatibility[b][t]) return false;
  }
  return true;
}

class TZDBTableLocksFile {
 public:
  explicit TZDBTableLocksFile(TZDBDiskPageManager* pageManager);

  // A new lock file for `slots` slots (pages of session -2); its first page.
  int32_t CreateFile(int32_t slots);
  // Slots := stored size div 12.
  void Open(int32_t startPageNo);
  void Close();
  // Removes the pages of the open file.
  void DeleteFile();

  int32_t GetStartPageNo() const;
  bool LockFile();
  bool UnlockFile();
  // 20200 for a slot beyond the file; False for ltExclusive (no byte).
  bool LockType(int32_t slot, TZDBTableLockType type);
  bool UnlockType(int32_t slot, TZDBTableLockType type);
  // Another slot holds the type's byte.
  bool IsTypeLockedByOthers(int32_t slot, TZDBTableLockType type);
  // No other slot holds a type that conflicts with `type`; with ignoreEdit,
  // edit locks do not stop a transaction lock.
  bool IsCompatible(int32_t slot, TZDBTableLockType type, bool ignoreEdit);
  // Sets the slot's record-lock flag and stores the record id beside it.
  bool SetRecordLock(int32_t slot, const TZDBRecordID& recordID);
  bool ClearRecordLock(int32_t slot, const TZDBRecordID& recordID);
  // Another slot's flag is held for the same record id.
  bool IsRecordLockedByOthers(int32_t slot, const TZDBRecordID& recordID);

  TZDBDiskPageManager* PageManager;
  std::unique_ptr<TZDBInternalDBDirectAccessFile> File;
  int32_t Slots = 0;

 private:
  void CheckOpen(int32_t nativeError) const;
  void CheckSlot(int32_t slot) const;
};

// One lock of a slot on a table.
struct TZDBTableLockEntry {
  TZDBTableLockType LockType = ltShared;
  int32_t Table = -1;  // first page of the table's lock file
  int32_t Count = 0;   // nesting
  // The type's byte (for ltExclusive the file's own lock) is held.
  bool Applied = false;
  bool IgnoreEdit = true;
  // The record of an ltRecord lock, to set its flag again after a stronger
  // lock that implied it goes.
  TZDBRecordID RecordID;
};

// The locks of one slot, in the order taken.
class TZDBTableLockList {
 public:
  TZDBTableLockEntry* Find(int32_t table, TZDBTableLockType type);
  void Add(const TZDBTableLockEntry& entry) { Entries.push_back(entry); }
  void Remove(TZDBTableLockEntry* entry);
  // 20201 when entries remain (the destructor of the manager reports them
  // instead of raising).
  void CheckEmpty() const;

  std::vector<TZDBTableLockEntry> Entries;
};

// Retry budgets of the lock protocol.
struct TZDBTableLockBudgets {
  // The commit's upgrade of transaction locks to write locks, and the edit
  // locks restored after a commit.
  int32_t CommitTries = 900;
  uint32_t CommitSleepMs = 100;
  // Taking a lock file's own lock to release or re-apply locks.
  int32_t FileLockTries = 4500;
  uint32_t FileLockSleepMs = 20;
};

class TZDBDatabaseTableLockManager {
 public:
  TZDBDatabaseTableLockManager(int32_t slots, TZDBDiskPageManager* pageManager);
  ~TZDBDatabaseTableLockManager();
  TZDBDatabaseTableLockManager(const TZDBDatabaseTableLockManager&) = delete;
  TZDBDatabaseTableLockManager& operator=(const TZDBDatabaseTableLockManager&) = delete;

  void Lock() { Section.lock(); }
  void Unlock() { Section.unlock(); }

  // True when granted within `tries` attempts, sleeping about sleepBase ms
  // between them. inSection: the caller holds the section (and it is kept
  // during the sleeps).
  bool LockTable(int32_t slotID, TZDBTableLockType lockType, TZDBTableLocksFile& locksFile,
                 int32_t tries, uint32_t sleepBase, bool inSection, bool ignoreEdit);
  // Removes one nesting level (every level with force); the byte goes when
  // the last level goes. checkHeld: a lock not held is no error.
  bool UnlockTable(int32_t slotID, TZDBTableLockType lockType, bool force, bool checkHeld,
                   TZDBTableLocksFile& locksFile);
  // One record lock per slot and table.
  bool LockRecord(int32_t slotID, TZDBTableLocksFile& locksFile, const TZDBRecordID& recordID,
                  int32_t tries, uint32_t sleepMs);
  bool UnlockRecord(int32_t slotID, TZDBTableLocksFile& locksFile, const TZDBRecordID& recordID);
  // Commit, first step: every transaction lock of the slot becomes a write
  // lock; on failure the slot's write locks are released again.
  bool LockModifiedTables(int32_t slotID);
  // After a commit or at a rollback: edit locks of records still locked are
  // restored, then the transaction and write locks released.
  bool ReleaseTransactionLocks(int32_t slotID);

  // The slot's locks (tests and diagnostics).
  const TZDBTableLockList& LocksOf(int32_t slotID) const;

  TZDBTableLockBudgets Budgets;
  // Where back-off sleeps and the record-lock time budget are measured;
  // the process-wide clock and sleeper when not set.
  rtl::TSleeper* Sleeper = nullptr;
  rtl::TClock* Clock = nullptr;

  std::vector<TZDBTableLockList> LockLists;
  int32_t Slots;
  std::recursive_mutex Section;
  TZDBDiskPageManager* PageManager;

 private:
  TZDBTableLockList& ListOf(int32_t slotID);
  void Sleep(uint32_t ms);
  uint32_t TickCount();
  bool ReapplyCoveredLocks(int32_t slotID, TZDBTableLockType releasedType,
                           TZDBTableLocksFile& locksFile);
  // Tries `step` (taking or giving back the lock file's own lock) up to the
  // file-lock budget, leaving the section during the sleeps.
  bool RetryOnLockFile(TZDBTableLocksFile& locksFile, bool (TZDBTableLocksFile::*step)());
};

}  // namespace zdb
