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
#include <vector>

#include "engine/foundation/ZDBCriticalSection.h"
#include "engine/foundation/ZDBRetryPolicy.h"
#include "engine/storage/catalog/ZDBInternalFile.h"
#include "engine/storage/record/ZDBRecordID.h"

namespace rtl {
class TClock;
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

// Whether another slot's edit lock keeps a transaction lock out. Every lock
// of this system ignores edit locks there.
enum class TZDBEditLocks : uint8_t { Respect, Ignore };

class TZDBTableLocksFile {
 public:
  explicit TZDBTableLocksFile(TZDBDiskPageManager* pageManager);
  TZDBTableLocksFile(const TZDBTableLocksFile&) = delete;
  TZDBTableLocksFile& operator=(const TZDBTableLocksFile&) = delete;

  // A new lock file for `slots` slots (pages of session -2); its first page.
  int32_t CreateFile(int32_t slots);
  // Slots := stored size div 12.
  void Open(int32_t startPageNo);
  void Close();
  // Removes the pages of the open file.
  void DeleteFile();

  int32_t GetStartPageNo() const;
  // The slots of the open file (0 when closed).
  int32_t Slots() const { return slots_; }
  bool LockFile();
  bool UnlockFile();
  // 20200 for a slot beyond the file; False for ltExclusive (no byte).
  bool LockType(int32_t slot, TZDBTableLockType type);
  bool UnlockType(int32_t slot, TZDBTableLockType type);
  // Another slot holds the type's byte.
  bool IsTypeLockedByOthers(int32_t slot, TZDBTableLockType type);
  // No other slot holds a type that conflicts with `type`.
  bool IsCompatible(int32_t slot, TZDBTableLockType type, TZDBEditLocks editLocks);
  // Sets the slot's record-lock flag and stores the record id beside it.
  bool SetRecordLock(int32_t slot, const TZDBRecordID& recordID);
  // Clears the slot's record-lock flag (the stored record id no longer
  // counts).
  bool ClearRecordLock(int32_t slot);
  // Another slot's flag is held for the same record id.
  bool IsRecordLockedByOthers(int32_t slot, const TZDBRecordID& recordID);

 private:
  void CheckOpen(int32_t nativeError) const;
  void CheckSlot(int32_t slot) const;

  TZDBDiskPageManager* pageManager_;
  std::unique_ptr<TZDBInternalDBDirectAccessFile> file_;
  int32_t slots_ = 0;
};

// One lock of a slot on a table.
struct TZDBTableLockEntry {
  TZDBTableLockType LockType = ltShared;
  int32_t Table = -1;  // first page of the table's lock file
  int32_t Count = 0;   // nesting
  // The type's byte (for ltExclusive the file's own lock) is held.
  bool Applied = false;
  TZDBEditLocks EditLocks = TZDBEditLocks::Ignore;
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
  TZDBRetryPolicy Commit{900, 100};
  // Taking a lock file's own lock to release or re-apply locks.
  TZDBRetryPolicy FileLock{4500, 20};
};

struct TZDBLockTableOptions {
  // The caller holds the manager's section and keeps it during the back-off
  // sleeps (the commit's steps); otherwise LockTable enters it and leaves it
  // fully while it sleeps.
  bool InSection = false;
  TZDBEditLocks EditLocks = TZDBEditLocks::Ignore;
};

struct TZDBUnlockTableOptions {
  // Every nesting level goes at once.
  bool Force = false;
  // A lock the slot does not hold is no error.
  bool CheckHeld = false;
};

class TZDBDatabaseTableLockManager {
 public:
  TZDBDatabaseTableLockManager(int32_t slots, TZDBDiskPageManager* pageManager);
  ~TZDBDatabaseTableLockManager();
  TZDBDatabaseTableLockManager(const TZDBDatabaseTableLockManager&) = delete;
  TZDBDatabaseTableLockManager& operator=(const TZDBDatabaseTableLockManager&) = delete;

  void Lock() { section_.Enter(); }
  void Unlock() { section_.Leave(); }

  // True when granted within the budget's tries, sleeping between two of
  // them half its SleepMs plus a random part below half.
  bool LockTable(int32_t slotID, TZDBTableLockType lockType, TZDBTableLocksFile& locksFile,
                 const TZDBRetryPolicy& budget, TZDBLockTableOptions options = {});
  // Removes one nesting level (every level with Force); the byte goes when
  // the last level goes.
  bool UnlockTable(int32_t slotID, TZDBTableLockType lockType, TZDBTableLocksFile& locksFile,
                   TZDBUnlockTableOptions options = {});
  // One record lock per slot and table; tried as the budget says, and given
  // up once its tries times its sleep have passed.
  bool LockRecord(int32_t slotID, TZDBTableLocksFile& locksFile, const TZDBRecordID& recordID,
                  const TZDBRetryPolicy& budget);
  // Gives the slot's record lock on the table back (one nesting level).
  bool UnlockRecord(int32_t slotID, TZDBTableLocksFile& locksFile);
  // Commit, first step: every transaction lock of the slot becomes a write
  // lock; on failure the slot's write locks are released again.
  bool LockModifiedTables(int32_t slotID);
  // After a commit or at a rollback: edit locks of records still locked are
  // restored, then the transaction and write locks released.
  bool ReleaseTransactionLocks(int32_t slotID);

  // The slot's locks (tests and diagnostics).
  const TZDBTableLockList& LocksOf(int32_t slotID) const;

  TZDBTableLockBudgets Budgets;
  // Where the record-lock time budget is measured; the process-wide clock
  // when not set.
  rtl::TClock* Clock = nullptr;

 private:
  TZDBTableLockList& ListOf(int32_t slotID);
  uint32_t TickCount();
  bool ReapplyCoveredLocks(int32_t slotID, TZDBTableLockType releasedType,
                           TZDBTableLocksFile& locksFile);
  // Tries `step` (taking or giving back the lock file's own lock) up to the
  // file-lock budget, leaving the section during the sleeps.
  bool RetryOnLockFile(TZDBTableLocksFile& locksFile, bool (TZDBTableLocksFile::*step)());

  std::vector<TZDBTableLockList> lockLists_;
  int32_t slots_;
  TZDBCriticalSection section_;
  TZDBDiskPageManager* pageManager_;
};

}  // namespace zdb
