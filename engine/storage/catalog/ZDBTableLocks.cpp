/*
 * Table and record locks between sessions, kept as byte locks on a small lock file per table, with
 * a list in memory of what each slot holds. A request is first answered from the slot's list, by
 * nesting or by a stronger lock already held. Otherwise the file's own lock is taken, the other
 * slots' bytes are tested and the slot's byte is locked, so that test and set are one step between
 * processes. An entry's Applied flag tells whether a byte stands behind it; releasing a covering
 * lock first sets the bytes of the entries it covered. The manager's lists are guarded by
 * section_, which the retry waits are given to leave unless the caller must keep it.
 */
#include "engine/storage/catalog/ZDBTableLocks.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/foundation/ZDBByteLockGuard.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "platform/rtl/Clock.h"

namespace zdb {

namespace {

// With N slots the content starts with blocks of N bytes, one block per lock type, and the record
// ids follow from position 6 * N. For 100 slots the file has 1200 bytes and the ids start at 600.
constexpr int32_t kBytesPerSlot = 12;
// Content position of the record-lock flags and of the stored record ids.
constexpr int32_t kRecordIDBlock = 6;

[[noreturn]] void RaiseNil(int32_t nativeError) {
  throw EZDBException(nativeError, "Nil pointer occured");
}

[[noreturn]] void RaiseBadSlot() {
  throw EZDBException(
      ecTableLocksNoSlot,
      "Cannot set table lock. Try to repair database or to increase number of allowed connections");
}

// The lock file's own lock, taken in one attempt, or held already by the
// caller (a guard that holds nothing).
using TLockFileGuard = TZDBByteLockGuard<TZDBTableLocksFile>;

// The attempt may fail without an exception, so callers must test Held() before they rely on the
// lock. The guard gives the lock back on every way out of the scope unless Keep() is called.
TLockFileGuard TakeLockFile(TZDBTableLocksFile& locksFile) {
  return TLockFileGuard(locksFile, &TZDBTableLocksFile::LockFile, &TZDBTableLocksFile::UnlockFile);
}

}  // namespace

// ---------------------------------------------------------------------------
// Lock files

TZDBTableLocksFile::TZDBTableLocksFile(TZDBDiskPageManager* pageManager)
    : pageManager_(pageManager) {}

// The new file is not attached to this object: the caller keeps the returned page number and
// passes it to Open.
int32_t TZDBTableLocksFile::CreateFile(int32_t slots) {
  TZDBInternalDBDirectAccessFile file(pageManager_, ptTableLocks);
  file.CreateFile(kBytesPerSlot * slots);
  return file.GetStartPageNo();
}

// The members change after the last call that reads the file, so a failed open leaves the object
// with the file it had.
void TZDBTableLocksFile::Open(int32_t startPageNo) {
  auto file = std::make_unique<TZDBInternalDBDirectAccessFile>(pageManager_, ptTableLocks);
  file->Open(startPageNo);
  // The stored size decides the slot count because the usable size of a one-page file is the whole
  // data area. A stored size of 1200 gives 100 slots even where the page has room for more; a
  // remainder below 12 bytes is dropped.
  int32_t stored = file->GetSize();
  // Every slot's bytes must lie inside the chain (whose usable size is
  // negative when the stored one is).
  slots_ = std::max(0, std::min(stored, file->UsableSize())) / kBytesPerSlot;
  file_ = std::move(file);
}

void TZDBTableLocksFile::Close() {
  file_.reset();
  slots_ = 0;
}

void TZDBTableLocksFile::DeleteFile() {
  if (!file_) return;
  file_->DeleteFile();
  Close();
}

void TZDBTableLocksFile::CheckOpen(int32_t nativeError) const {
  if (!file_) RaiseNil(nativeError);
}

// Callers run CheckOpen first, so that a closed file is reported as such and not as a bad slot.
void TZDBTableLocksFile::CheckSlot(int32_t slot) const {
  if (slot < 0 || slot >= slots_) RaiseBadSlot();
}

int32_t TZDBTableLocksFile::GetStartPageNo() const {
  CheckOpen(ecTableLocksStartPageClosed);
  return file_->GetStartPageNo();
}

bool TZDBTableLocksFile::LockFile() {
  if (!file_) {
    throw EZDBException::CreateFmt(ecInternalFileClosed,
                                   "Cannot perform this operation (%s) on closed internal file",
                                   "LockFile");
  }
  return file_->LockFile();
}

bool TZDBTableLocksFile::UnlockFile() {
  if (!file_) {
    throw EZDBException::CreateFmt(ecInternalFileClosed,
                                   "Cannot perform this operation (%s) on closed internal file",
                                   "UnlockFile");
  }
  return file_->UnlockFile();
}

// The byte's position depends on slots_, so processes agree on it only because they all derive the
// count from the same stored size. With 100 slots, type value 2 and slot 5 the byte is 205. The
// exclusive type has no byte here and answers false; LockTable keeps the file lock for it instead.
bool TZDBTableLocksFile::LockType(int32_t slot, TZDBTableLockType type) {
  CheckOpen(ecTableLocksSetClosed);
  CheckSlot(slot);
  if (type == ltExclusive) return false;
  return file_->LockByte(type * slots_ + slot);
}

bool TZDBTableLocksFile::UnlockType(int32_t slot, TZDBTableLockType type) {
  CheckOpen(ecTableLocksClearClosed);
  CheckSlot(slot);
  if (type == ltExclusive) return false;
  return file_->UnlockByte(type * slots_ + slot);
}

// The slot's own byte is left out by testing the ranges on either side of it: with 100 slots, type
// value 2 and slot 5 these are 200 to 204 and 206 to 299. The first range is empty for slot 0, the
// second for the last slot. An exclusive holder does not show here but by the file lock, which the
// caller then fails to take.
bool TZDBTableLocksFile::IsTypeLockedByOthers(int32_t slot, TZDBTableLockType type) {
  CheckOpen(ecTableLocksIsLockedClosed);
  CheckSlot(slot);
  if (type == ltExclusive) return false;
  int32_t base = type * slots_;
  return file_->IsRegionLocked(base, slot) ||
         file_->IsRegionLocked(base + slot + 1, slots_ - slot - 1);
}

// The answer holds only while the caller has the file lock; without it another process could set a
// conflicting byte right after the test.
bool TZDBTableLocksFile::IsCompatible(int32_t slot, TZDBTableLockType type,
                                      TZDBEditLocks editLocks) {
  for (int i = 0; i < kTableLockTypes; ++i) {
    // The first index is the type held by others, the second the type asked for.
    if (TableLockCompatibility[i][type]) continue;
    // With Ignore, a transaction lock is granted although other slots hold edit locks on the
    // table.
    if (editLocks == TZDBEditLocks::Ignore && type == ltTransaction && i == ltEdit) continue;
    if (IsTypeLockedByOthers(slot, static_cast<TZDBTableLockType>(i))) return false;
  }
  return true;
}

// The flag is locked before the id is written, so the id area of a slot changes only under that
// slot's flag. The caller holds the file lock, which keeps LockRecord in other processes from
// reading a flag whose id is not written yet.
bool TZDBTableLocksFile::SetRecordLock(int32_t slot, const TZDBRecordID& recordID) {
  CheckOpen(ecTableLocksLockedByOthersClosed);
  CheckSlot(slot);
  if (!file_->LockByte(ltRecord * slots_ + slot)) return false;
  uint8_t bytes[TZDBRecordID::kSize];
  recordID.Encode(bytes);
  file_->DirectWriteBuffer(bytes, TZDBRecordID::kSize,
                           kRecordIDBlock * slots_ + TZDBRecordID::kSize * slot);
  return true;
}

// The id bytes stay in the file; they mean nothing without the flag, as IsRecordLockedByOthers
// reads the id only of slots whose flag is locked.
bool TZDBTableLocksFile::ClearRecordLock(int32_t slot) {
  CheckOpen(ecTableLocksRecordLockClosed);
  CheckSlot(slot);
  return file_->UnlockByte(ltRecord * slots_ + slot);
}

bool TZDBTableLocksFile::IsRecordLockedByOthers(int32_t slot, const TZDBRecordID& recordID) {
  CheckOpen(ecTableLocksRecordLockedClosed);
  // One range test answers the common case of no foreign record lock without a probe per slot.
  if (!IsTypeLockedByOthers(slot, ltRecord)) return false;
  for (int32_t other = 0; other < slots_; ++other) {
    if (other == slot || !file_->IsByteLocked(ltRecord * slots_ + other)) continue;
    uint8_t bytes[TZDBRecordID::kSize];
    file_->DirectReadBuffer(bytes, TZDBRecordID::kSize,
                            kRecordIDBlock * slots_ + TZDBRecordID::kSize * other);
    if (TZDBRecordID::Decode(bytes) == recordID) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Lock lists

TZDBTableLockEntry* TZDBTableLockList::Find(int32_t table, TZDBTableLockType type) {
  // The result points into Entries, so it must not be used after an entry is added or removed; the
  // unlock methods copy the entry before they remove it.
  for (auto& e : Entries) {
    if (e.Table == table && e.LockType == type) return &e;
  }
  return nullptr;
}

void TZDBTableLockList::Remove(TZDBTableLockEntry* entry) {
  // The index comes from the pointer's distance to the first element, so entry must be a current
  // result of Find on this same list.
  Entries.erase(Entries.begin() + (entry - Entries.data()));
}

void TZDBTableLockList::CheckEmpty() const {
  if (!Entries.empty()) throw EZDBException(ecTableLocksRemain, "Some table locks still exist");
}

// ---------------------------------------------------------------------------
// Lock manager

TZDBDatabaseTableLockManager::TZDBDatabaseTableLockManager(int32_t slots,
                                                           TZDBDiskPageManager* pageManager)
    : lockLists_(static_cast<size_t>(std::max(slots, 0))),
      slots_(std::max(slots, 0)),
      pageManager_(pageManager) {}

TZDBDatabaseTableLockManager::~TZDBDatabaseTableLockManager() {
  // Leftover locks are reported, not thrown, since an exception leaving a destructor would end the
  // process.
  for (size_t slot = 0; slot < lockLists_.size(); ++slot) {
    if (!lockLists_[slot].Entries.empty()) {
      ReportError("slot %d still holds %d table locks", slot, lockLists_[slot].Entries.size());
    }
  }
}

TZDBTableLockList& TZDBDatabaseTableLockManager::ListOf(int32_t slotID) {
  if (slotID < 0 || slotID >= slots_) RaiseBadSlot();
  return lockLists_[static_cast<size_t>(slotID)];
}

const TZDBTableLockList& TZDBDatabaseTableLockManager::LocksOf(int32_t slotID) const {
  if (slotID < 0 || slotID >= slots_) RaiseBadSlot();
  return lockLists_[static_cast<size_t>(slotID)];
}

uint32_t TZDBDatabaseTableLockManager::TickCount() {
  return (Clock ? *Clock : rtl::CurrentClock()).TickCount();
}

// The wait is given section_ to leave, so other threads may change the lists meanwhile. Callers
// must not keep entry pointers across this call.
bool TZDBDatabaseTableLockManager::RetryOnLockFile(TZDBTableLocksFile& locksFile,
                                                   bool (TZDBTableLocksFile::*step)()) {
  TZDBRetryWait wait;
  wait.Leave = &section_;
  return Budgets.FileLock.Run([&] { return (locksFile.*step)(); }, wait);
}

bool TZDBDatabaseTableLockManager::LockTable(int32_t slotID, TZDBTableLockType lockType,
                                             TZDBTableLocksFile& locksFile,
                                             const TZDBRetryPolicy& budget,
                                             TZDBLockTableOptions options) {
  // With the database opened exclusively nothing is recorded either; UnlockTable makes the same
  // test, so the pair stays balanced.
  if (pageManager_->IsExclusive()) return true;
  std::unique_lock<TZDBCriticalSection> section(section_, std::defer_lock);
  if (!options.InSection) section.lock();

  TZDBTableLockList& list = ListOf(slotID);
  const int32_t table = locksFile.GetStartPageNo();
  // A repeated lock only raises the count and touches no byte, so it needs as many unlocks, or one
  // with Force.
  if (TZDBTableLockEntry* held = list.Find(table, lockType)) {
    // An edit lock does not nest.
    if (lockType == ltEdit) return false;
    ++held->Count;
    return true;
  }
  // A stronger lock on the same table already keeps the others out, so the entry is recorded with
  // Applied false and no byte is set. ReapplyCoveredLocks sets it when the stronger lock goes.
  for (const auto& e : list.Entries) {
    if (e.Table == table && Covers(e.LockType, lockType)) {
      list.Add({lockType, table, 1, false, TZDBEditLocks::Ignore, {}});
      return true;
    }
  }

  // One attempt: under the lock file's own lock, the type is set when no
  // other slot holds a conflicting one.
  auto attempt = [&] {
    TLockFileGuard fileLock = TakeLockFile(locksFile);
    if (!fileLock.Held() || !locksFile.IsCompatible(slotID, lockType, options.EditLocks)) {
      return false;
    }
    // Keep() stops the guard from releasing the file lock at the end of the attempt. From then on
    // attempts by others fail at TakeLockFile, until UnlockTable releases it.
    if (lockType == ltExclusive) {
      // The exclusive lock is the file lock itself.
      fileLock.Keep();
    } else if (!locksFile.LockType(slotID, lockType)) {
      // Conflicts with other slots were ruled out under the file lock, so a refused byte is an
      // error and not a reason to try again.
      throw EZDBException(ecTableLocksSet, "Cannot set table lock");
    }
    list.Add({lockType, table, 1, true, options.EditLocks, {}});
    return true;
  };
  TZDBRetryWait wait;
  if (!options.InSection) wait.Leave = &section_;
  // The pause is half the budget's sleep plus a random part, for 100 ms 50 + Random(50), so that
  // competing sessions do not keep retrying in step.
  const uint32_t half = budget.SleepMs / 2;
  wait.Pause = [&] { return half + pageManager_->Random(half); };
  return budget.Run(attempt, wait);
}

// Runs before the covering lock is given up, so that the table is not left open to others between
// the two. The released entry must be off the list already; false means the file lock was not
// obtained and no byte was set.
bool TZDBDatabaseTableLockManager::ReapplyCoveredLocks(int32_t slotID,
                                                       TZDBTableLockType releasedType,
                                                       TZDBTableLocksFile& locksFile) {
  TZDBTableLockList& list = ListOf(slotID);
  const int32_t table = locksFile.GetStartPageNo();
  auto covered = [&](const TZDBTableLockEntry& e) {
    return e.Table == table && !e.Applied && Covers(releasedType, e.LockType);
  };
  if (std::none_of(list.Entries.begin(), list.Entries.end(), covered)) return true;

  // The exclusive lock being released is the file lock: it is held already.
  std::optional<TLockFileGuard> fileLock;
  if (releasedType != ltExclusive) {
    if (!RetryOnLockFile(locksFile, &TZDBTableLocksFile::LockFile)) return false;
    fileLock.emplace(locksFile, &TZDBTableLocksFile::UnlockFile, TZDBAdoptLock{});
  }
  // The guard still holds the file lock during this loop, so the bytes are set as one step for the
  // other processes.
  for (auto& e : ListOf(slotID).Entries) {
    if (!covered(e)) continue;
    // A record lock also needs its record id beside the flag.
    e.Applied = e.LockType == ltRecord ? locksFile.SetRecordLock(slotID, e.RecordID)
                                       : locksFile.LockType(slotID, e.LockType);
  }
  return true;
}

bool TZDBDatabaseTableLockManager::UnlockTable(int32_t slotID, TZDBTableLockType lockType,
                                               TZDBTableLocksFile& locksFile,
                                               TZDBUnlockTableOptions options) {
  if (pageManager_->IsExclusive()) return true;
  TZDBSectionGuard section(section_);

  TZDBTableLockList& list = ListOf(slotID);
  const int32_t table = locksFile.GetStartPageNo();
  TZDBTableLockEntry* entry = list.Find(table, lockType);
  if (entry == nullptr) {
    if (options.CheckHeld) return true;
    throw EZDBException(ecTableLocksNotFound, "Cannot remove table lock. Lock not found");
  }
  // With a count of 3, two plain unlocks only count down and the third releases the lock; Force
  // releases it at once.
  if (options.Force) {
    entry->Count = 0;
  } else {
    --entry->Count;
  }
  if (entry->Count > 0) return true;
  const TZDBTableLockEntry released = *entry;
  list.Remove(entry);
  // A covered lock never had a byte, so dropping its entry is the whole release.
  if (!released.Applied) return true;

  if (ReapplyCoveredLocks(slotID, lockType, locksFile)) {
    // The exclusive lock is the file's own lock; any other is a byte
    // cleared under it.
    if (lockType == ltExclusive) {
      if (RetryOnLockFile(locksFile, &TZDBTableLocksFile::UnlockFile)) return true;
    } else if (RetryOnLockFile(locksFile, &TZDBTableLocksFile::LockFile)) {
      TLockFileGuard fileLock(locksFile, &TZDBTableLocksFile::UnlockFile, TZDBAdoptLock{});
      if (!locksFile.UnlockType(slotID, lockType))
        throw EZDBException(ecTableLocksUnlock, "Cannot unlock table");
      return true;
    }
  }
  // The byte is still held: so is the lock.
  TZDBTableLockEntry back = released;
  back.Count = 1;
  ListOf(slotID).Add(back);
  return false;
}

bool TZDBDatabaseTableLockManager::LockRecord(int32_t slotID, TZDBTableLocksFile& locksFile,
                                              const TZDBRecordID& recordID,
                                              const TZDBRetryPolicy& budget) {
  TZDBSectionGuard section(section_);
  const uint32_t start = TickCount();
  TZDBTableLockList& list = ListOf(slotID);
  const int32_t table = locksFile.GetStartPageNo();
  // A slot holds at most one record lock per table; a second request fails at once, even for the
  // same record.
  if (list.Find(table, ltRecord)) return false;

  const TZDBTableLockEntry* transaction = list.Find(table, ltTransaction);
  // These table locks already keep other slots from editing, so no flag is set. The record id is
  // kept in the entry because ReapplyCoveredLocks has to write it if the table lock goes first.
  if (list.Find(table, ltExclusive) ||
      (transaction && transaction->EditLocks == TZDBEditLocks::Respect)) {
    list.Add({ltRecord, table, 1, false, TZDBEditLocks::Ignore, recordID});
    return true;
  }

  // One attempt: under the lock file's own lock, the flag is set unless
  // another slot holds the record.
  auto attempt = [&] {
    TLockFileGuard fileLock = TakeLockFile(locksFile);
    if (!fileLock.Held() || locksFile.IsRecordLockedByOthers(slotID, recordID)) return false;
    if (!locksFile.SetRecordLock(slotID, recordID)) {
      throw EZDBException(ecTableLocksLockRecord, "Cannot lock record");
    }
    ListOf(slotID).Add({ltRecord, table, 1, true, TZDBEditLocks::Ignore, recordID});
    return true;
  };
  // The wait is limited by time as well as by tries: 10 tries of 100 ms give 1000 ms from the
  // start of the call. The product is taken in 64 bits so that it cannot overflow, and a negative
  // number of tries counts as 0.
  const uint64_t timeBudget = static_cast<uint64_t>(std::max(budget.Tries, 0)) * budget.SleepMs;
  TZDBRetryWait wait;
  wait.Leave = &section_;
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  wait.GiveUp = [&] { return static_cast<uint32_t>(TickCount() - start) >= timeBudget; };
  return budget.Run(attempt, wait);
}

bool TZDBDatabaseTableLockManager::UnlockRecord(int32_t slotID, TZDBTableLocksFile& locksFile) {
  TZDBSectionGuard section(section_);
  TZDBTableLockList& list = ListOf(slotID);
  const int32_t table = locksFile.GetStartPageNo();
  TZDBTableLockEntry* entry = list.Find(table, ltRecord);
  if (entry == nullptr) return false;
  if (--entry->Count > 0) return true;
  const TZDBTableLockEntry released = *entry;
  list.Remove(entry);
  if (!released.Applied) return true;

  // The flag is cleared under the file lock, so it cannot change in the middle of another slot's
  // scan in LockRecord.
  if (RetryOnLockFile(locksFile, &TZDBTableLocksFile::LockFile)) {
    TLockFileGuard fileLock(locksFile, &TZDBTableLocksFile::UnlockFile, TZDBAdoptLock{});
    if (!locksFile.ClearRecordLock(slotID))
      throw EZDBException(ecTableLocksUnlockRecord, "Cannot unlock record");
    return true;
  }
  // The flag is still held: so is the lock.
  TZDBTableLockEntry back = released;
  back.Count = 1;
  ListOf(slotID).Add(back);
  return false;
}

namespace {

// The tables of the slot's entries of one type, in the order taken (the
// list changes while they are worked on).
std::vector<int32_t> TablesWith(const TZDBTableLockList& list, TZDBTableLockType type) {
  std::vector<int32_t> tables;
  for (const auto& e : list.Entries) {
    if (e.LockType == type) tables.push_back(e.Table);
  }
  return tables;
}

}  // namespace

// Takes a write lock on every table under a transaction lock, or gives the write locks back and
// answers false. Two sessions that lock the same tables in opposite order thus do not block each
// other for good: the budget runs out and the tables come free.
bool TZDBDatabaseTableLockManager::LockModifiedTables(int32_t slotID) {
  TZDBSectionGuard section(section_);
  TZDBTableLockList& list = ListOf(slotID);
  if (list.Entries.empty()) return true;

  bool ok = true;
  for (int32_t table : TablesWith(list, ltTransaction)) {
    bool writeCovered = std::any_of(list.Entries.begin(), list.Entries.end(), [&](const auto& e) {
      return e.Table == table && Covers(e.LockType, ltWrite);
    });
    if (writeCovered) continue;
    TZDBTableLocksFile file(pageManager_);
    file.Open(table);
    // InSection tells LockTable that section_ is held already; its wait then keeps the section, so
    // no other thread changes the list during this loop.
    if (!LockTable(slotID, ltWrite, file, Budgets.Commit, {.InSection = true})) {
      ok = false;
      break;
    }
  }
  if (ok) return true;

  for (int32_t table : TablesWith(list, ltWrite)) {
    TZDBTableLocksFile file(pageManager_);
    file.Open(table);
    // UnlockTable enters section_ again while it is held here, so the section must allow nested
    // entry by one thread.
    UnlockTable(slotID, ltWrite, file);
  }
  // A write lock remains when it was nested or when its byte could not be released, which put its
  // entry back.
  if (!TablesWith(list, ltWrite).empty()) {
    throw EZDBException(ecTableLocksRemainOnClose, "Some table locks still exist");
  }
  return false;
}

bool TZDBDatabaseTableLockManager::ReleaseTransactionLocks(int32_t slotID) {
  TZDBSectionGuard section(section_);
  TZDBTableLockList& list = ListOf(slotID);
  if (list.Entries.empty()) return true;

  // A record still locked keeps its table's edit lock once the transaction
  // lock that implied it is gone.
  bool restored = true;
  // This comes before any release, so a failure leaves the transaction locks in place. An edit
  // lock covered by the transaction lock is only recorded here; its byte is set when UnlockTable
  // releases that lock.
  for (int32_t table : TablesWith(list, ltRecord)) {
    if (list.Find(table, ltEdit)) continue;
    TZDBTableLocksFile file(pageManager_);
    file.Open(table);
    if (!LockTable(slotID, ltEdit, file, Budgets.Commit, {.InSection = true})) {
      restored = false;
      break;
    }
  }
  if (!restored) return false;

  // The locks are collected first because UnlockTable removes entries from the list being read.
  std::vector<std::pair<int32_t, TZDBTableLockType>> release;
  for (const auto& e : list.Entries) {
    if (e.LockType == ltTransaction || e.LockType == ltWrite)
      release.push_back({e.Table, e.LockType});
  }
  for (const auto& [table, type] : release) {
    TZDBTableLocksFile file(pageManager_);
    file.Open(table);
    UnlockTable(slotID, type, file, {.Force = true});
  }
  return true;
}

}  // namespace zdb
