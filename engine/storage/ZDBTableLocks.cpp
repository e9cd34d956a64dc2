/*
 * Coordinates table and record locks between connection slots by locking single bytes in one lock
 * file per table. TZDBTableLocksFile maps a lock type and slot to a byte and tests the bytes of
 * other slots, while TZDBDatabaseTableLockManager keeps a list of held locks per slot and decides
 * when a byte is needed. A request consults that list first and goes to the file if no held lock
 * implies it. Bytes are tested and set while the lock file's own lock is held, and the lists
 * change under Section. An implied lock gets its own byte before the stronger one goes.
 */
#include "engine/storage/ZDBTableLocks.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/foundation/ZDBException.h"
#include "engine/storage/ZDBDiskPageManager.h"
#include "platform/rtl/Clock.h"

namespace zdb {

namespace {

// Six lock bytes and a six-byte record id: with 10 slots the file has 120 bytes, the lock bytes at
// 0 to 59 and the record ids from 60 on.
constexpr int32_t kBytesPerSlot = 12;
// Content position of the record-lock flags and of the stored record ids.
constexpr int32_t kRecordIDBlock = 6;

[[noreturn]] void RaiseNil(int32_t nativeError) {
  throw EZDBException(nativeError, "Nil pointer occured");
}

[[noreturn]] void RaiseBadSlot() {
  throw EZDBException(
      20200,
      "Cannot set table lock. Try to repair database or to increase number of allowed connections");
}

// Runs `f` while the lock file's own lock is held, then gives that lock
// back, also when `f` raises; answers what `f` answers.
template <class F>
bool ThenUnlockFile(TZDBTableLocksFile& locksFile, F f) {
  bool result;
  try {
    result = f();
  } catch (...) {
    locksFile.UnlockFile();
    throw;
  }
  locksFile.UnlockFile();
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lock files

TZDBTableLocksFile::TZDBTableLocksFile(TZDBDiskPageManager* pageManager)
    : PageManager(pageManager) {}

// The file is sized for a fixed number of slots. The first page number it answers is what Open
// takes and what the lock lists use to tell tables apart.
int32_t TZDBTableLocksFile::CreateFile(int32_t slots) {
  TZDBInternalDBDirectAccessFile file(PageManager, ptTableLocks);
  file.CreateFile(kBytesPerSlot * slots);
  return file.StartPageNo;
}

// The new file is built aside and stored last, so an Open that raises leaves the previous File and
// Slots in place. A stored size of 125 that lies within the chain gives 125 / 12 = 10 slots; a
// negative size gives 0, and CheckSlot then refuses any slot.
void TZDBTableLocksFile::Open(int32_t startPageNo) {
  auto file = std::make_unique<TZDBInternalDBDirectAccessFile>(PageManager, ptTableLocks);
  file->Open(startPageNo);
  int32_t stored = file->GetSize();
  // Every slot's bytes must lie inside the chain (whose usable size is
  // negative when the stored one is).
  Slots = std::max(0, std::min(stored, file->Size)) / kBytesPerSlot;
  File = std::move(file);
}

void TZDBTableLocksFile::Close() {
  File.reset();
  Slots = 0;
}

void TZDBTableLocksFile::DeleteFile() {
  if (!File) return;
  File->DeleteFile();
  Close();
}

void TZDBTableLocksFile::CheckOpen(int32_t nativeError) const {
  if (!File) RaiseNil(nativeError);
}

// Slots comes from the opened file, not from the lock manager, so a file made for fewer
// connections refuses the higher slots instead of reaching into the bytes of the next type.
void TZDBTableLocksFile::CheckSlot(int32_t slot) const {
  if (slot < 0 || slot >= Slots) RaiseBadSlot();
}

int32_t TZDBTableLocksFile::GetStartPageNo() const {
  CheckOpen(10483);
  return File->StartPageNo;
}

bool TZDBTableLocksFile::LockFile() {
  if (!File) {
    throw EZDBException::CreateFmt(
        20156, "Cannot perform this operation (%s) on closed internal file", "LockFile");
  }
  return File->LockFile();
}

bool TZDBTableLocksFile::UnlockFile() {
  if (!File) {
    throw EZDBException::CreateFmt(
        20156, "Cannot perform this operation (%s) on closed internal file", "UnlockFile");
  }
  return File->UnlockFile();
}

// The byte lies in the block of its type: with 10 slots, ltWrite (4) and slot 3 give byte 4 * 10 +
// 3 = 43. ltExclusive must be turned away, because 6 * 10 + 3 = 63 would fall among the stored
// record ids.
bool TZDBTableLocksFile::LockType(int32_t slot, TZDBTableLockType type) {
  CheckOpen(10489);
  CheckSlot(slot);
  if (type == ltExclusive) return false;
  return File->LockByte(type * Slots + slot);
}

bool TZDBTableLocksFile::UnlockType(int32_t slot, TZDBTableLockType type) {
  CheckOpen(10494);
  CheckSlot(slot);
  if (type == ltExclusive) return false;
  return File->UnlockByte(type * Slots + slot);
}

// Tests the type's block on both sides of the slot's own byte, so that a lock of the slot itself
// does not count. With 10 slots, slot 3 and type 4 these are bytes 40 to 42 and 44 to 49; for the
// first or last slot one region has length 0.
bool TZDBTableLocksFile::IsTypeLockedByOthers(int32_t slot, TZDBTableLockType type) {
  CheckOpen(10490);
  CheckSlot(slot);
  if (type == ltExclusive) return false;
  int32_t base = type * Slots;
  return File->IsRegionLocked(base, slot) ||
         File->IsRegionLocked(base + slot + 1, Slots - slot - 1);
}

// Looks for another slot's byte in each type that conflicts with the wanted one. An exclusive lock
// has no byte to find; it shows in LockFile failing, so the caller must hold the file lock before
// asking. Holding it also keeps the answer valid until the caller has set its own byte.
bool TZDBTableLocksFile::IsCompatible(int32_t slot, TZDBTableLockType type, bool ignoreEdit) {
  for (int i = 0; i < kTableLockTypes; ++i) {
    if (TableLockCompatibility[i][type]) continue;
    // A transaction lock granted this way can stand beside edit locks of other slots, which is why
    // LockRecord looks at IgnoreEdit before it relies on a transaction lock.
    if (ignoreEdit && type == ltTransaction && i == ltEdit) continue;
    if (IsTypeLockedByOthers(slot, static_cast<TZDBTableLockType>(i))) return false;
  }
  return true;
}

// The flag is taken first and the id written second. Callers hold the file lock over both, so
// IsRecordLockedByOthers does not meet a new flag with an old id. For slot 3 of 10 the flag is
// byte 53 and the id starts at 6 * 10 + 6 * 3 = 78.
bool TZDBTableLocksFile::SetRecordLock(int32_t slot, const TZDBRecordID& recordID) {
  CheckOpen(10491);
  CheckSlot(slot);
  if (!File->LockByte(ltRecord * Slots + slot)) return false;
  uint8_t bytes[TZDBRecordID::kSize];
  recordID.Encode(bytes);
  File->DirectWriteBuffer(bytes, TZDBRecordID::kSize,
                          kRecordIDBlock * Slots + TZDBRecordID::kSize * slot);
  return true;
}

// The stored id stays behind, which does no harm: ids are read only for slots whose flag is
// locked.
bool TZDBTableLocksFile::ClearRecordLock(int32_t slot, const TZDBRecordID&) {
  CheckOpen(10492);
  CheckSlot(slot);
  return File->UnlockByte(ltRecord * Slots + slot);
}

// One region test settles the case that no other slot has a record lock. Otherwise the id beside
// each locked flag is read and compared.
bool TZDBTableLocksFile::IsRecordLockedByOthers(int32_t slot, const TZDBRecordID& recordID) {
  CheckOpen(10493);
  if (!IsTypeLockedByOthers(slot, ltRecord)) return false;
  for (int32_t other = 0; other < Slots; ++other) {
    if (other == slot || !File->IsByteLocked(ltRecord * Slots + other)) continue;
    uint8_t bytes[TZDBRecordID::kSize];
    File->DirectReadBuffer(bytes, TZDBRecordID::kSize,
                           kRecordIDBlock * Slots + TZDBRecordID::kSize * other);
    if (TZDBRecordID::Decode(bytes) == recordID) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Lock lists

TZDBTableLockEntry* TZDBTableLockList::Find(int32_t table, TZDBTableLockType type) {
  for (auto& e : Entries) {
    if (e.Table == table && e.LockType == type) return &e;
  }
  return nullptr;
}

// entry must point into Entries. The erase moves later elements, so pointers from Find are not to
// be used afterwards; callers that still need the data copy it first.
void TZDBTableLockList::Remove(TZDBTableLockEntry* entry) {
  Entries.erase(Entries.begin() + (entry - Entries.data()));
}

void TZDBTableLockList::CheckEmpty() const {
  if (!Entries.empty()) throw EZDBException(20201, "Some table locks still exist");
}

// ---------------------------------------------------------------------------
// Lock manager

TZDBDatabaseTableLockManager::TZDBDatabaseTableLockManager(int32_t slots,
                                                           TZDBDiskPageManager* pageManager)
    : LockLists(static_cast<size_t>(std::max(slots, 0))),
      Slots(std::max(slots, 0)),
      PageManager(pageManager) {}

// A destructor should not raise, so locks left behind are reported here and not released.
TZDBDatabaseTableLockManager::~TZDBDatabaseTableLockManager() {
  for (size_t slot = 0; slot < LockLists.size(); ++slot) {
    if (!LockLists[slot].Entries.empty()) {
      std::fprintf(stderr, "zdb: slot %zu still holds %zu table locks\n", slot,
                   LockLists[slot].Entries.size());
    }
  }
}

// The reference stays good while the section is left for a sleep, because the manager does not
// resize LockLists after construction. Pointers to single entries do not have that guarantee.
TZDBTableLockList& TZDBDatabaseTableLockManager::ListOf(int32_t slotID) {
  if (slotID < 0 || slotID >= Slots) RaiseBadSlot();
  return LockLists[static_cast<size_t>(slotID)];
}

const TZDBTableLockList& TZDBDatabaseTableLockManager::LocksOf(int32_t slotID) const {
  if (slotID < 0 || slotID >= Slots) RaiseBadSlot();
  return LockLists[static_cast<size_t>(slotID)];
}

void TZDBDatabaseTableLockManager::Sleep(uint32_t ms) {
  (Sleeper ? *Sleeper : rtl::CurrentSleeper()).Sleep(ms);
}

uint32_t TZDBDatabaseTableLockManager::TickCount() {
  return (Clock ? *Clock : rtl::CurrentClock()).TickCount();
}

// The caller must hold Section, which is given back for one level during each sleep, so the slot's
// list may have changed on return. With the default 4500 tries of 20 ms the sleeps add up to 4499
// * 20 ms, about 90 seconds, as none follows the last try.
bool TZDBDatabaseTableLockManager::RetryOnLockFile(TZDBTableLocksFile& locksFile,
                                                   bool (TZDBTableLocksFile::*step)()) {
  for (int32_t attempt = 0; attempt < Budgets.FileLockTries; ++attempt) {
    if ((locksFile.*step)()) return true;
    if (attempt + 1 < Budgets.FileLockTries) {
      Section.unlock();
      Sleep(Budgets.FileLockSleepMs);
      Section.lock();
    }
  }
  return false;
}

// There are three ways to a grant: the type is already held and its count goes up, a stronger lock
// of the slot covers it and an entry without a byte is added, or the byte is taken in the file.
// With tries of 0 only the first two can succeed. Under an exclusive page manager nothing is
// recorded, and UnlockTable returns early to match.
bool TZDBDatabaseTableLockManager::LockTable(int32_t slotID, TZDBTableLockType lockType,
                                             TZDBTableLocksFile& locksFile, int32_t tries,
                                             uint32_t sleepBase, bool inSection, bool ignoreEdit) {
  if (PageManager->Exclusive) return true;
  std::unique_lock<std::recursive_mutex> section(Section, std::defer_lock);
  if (!inSection) section.lock();

  TZDBTableLockList& list = ListOf(slotID);
  const int32_t table = locksFile.GetStartPageNo();
  if (TZDBTableLockEntry* held = list.Find(table, lockType)) {
    // An edit lock does not nest.
    if (lockType == ltEdit) return false;
    ++held->Count;
    return true;
  }
  // A held ltTransaction covers ltEdit, for example, since what conflicts with an edit lock
  // (transaction, exclusive) also conflicts with a transaction lock. Applied is false, so
  // releasing the new entry does not touch the file.
  for (const auto& e : list.Entries) {
    if (e.Table == table && Covers(e.LockType, lockType)) {
      list.Add({lockType, table, 1, false, true, {}});
      return true;
    }
  }

  for (int32_t attempt = 0; attempt < tries; ++attempt) {
    bool granted = false;
    // Test and set must share one hold of the file lock; otherwise two slots could both find the
    // table free and take conflicting bytes.
    if (locksFile.LockFile()) {
      bool keepFileLock = false;
      try {
        if (locksFile.IsCompatible(slotID, lockType, ignoreEdit)) {
          // The exclusive lock is the file lock itself.
          if (lockType == ltExclusive) {
            // From here the file lock stays held until UnlockTable gives it back; that is what
            // keeps other connections off the table.
            keepFileLock = true;
          } else if (!locksFile.LockType(slotID, lockType)) {
            throw EZDBException(20203, "Cannot set table lock");
          }
          list.Add({lockType, table, 1, true, ignoreEdit, {}});
          granted = true;
        }
      } catch (...) {
        locksFile.UnlockFile();
        throw;
      }
      if (!keepFileLock) locksFile.UnlockFile();
    }
    if (granted) return true;
    if (attempt + 1 < tries) {
      // With sleepBase 100 the pause is 50 ms plus a random part drawn from 50.
      uint32_t half = sleepBase / 2;
      uint32_t pause = half + PageManager->Random(half);
      if (!inSection) section.unlock();
      Sleep(pause);
      if (!inSection) section.lock();
    }
  }
  return false;
}

// Gives their own bytes to the entries that relied on the lock being released. UnlockTable calls
// this before it clears the stronger lock, so no other slot can slip in between. It answers false
// when the file lock could not be had within the budget, and then nothing was applied.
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
  const bool takeFileLock = releasedType != ltExclusive;
  auto apply = [&] {
    for (auto& e : list.Entries) {
      if (!covered(e)) continue;
      // A record lock also needs its record id beside the flag.
      e.Applied = e.LockType == ltRecord ? locksFile.SetRecordLock(slotID, e.RecordID)
                                         : locksFile.LockType(slotID, e.LockType);
    }
    return true;
  };
  if (!takeFileLock) return apply();
  return RetryOnLockFile(locksFile, &TZDBTableLocksFile::LockFile) &&
         ThenUnlockFile(locksFile, apply);
}

// Counts down the nesting and works on the file only when the last level of an applied entry goes.
// The entry leaves the list, covered weaker locks get their bytes, then the lock itself is
// cleared. If the file lock cannot be had, the entry returns with Count 1 and the answer is false,
// so the release can be repeated.
bool TZDBDatabaseTableLockManager::UnlockTable(int32_t slotID, TZDBTableLockType lockType,
                                               bool force, bool checkHeld,
                                               TZDBTableLocksFile& locksFile) {
  if (PageManager->Exclusive) return true;
  std::lock_guard<std::recursive_mutex> section(Section);

  TZDBTableLockList& list = ListOf(slotID);
  const int32_t table = locksFile.GetStartPageNo();
  TZDBTableLockEntry* entry = list.Find(table, lockType);
  if (entry == nullptr) {
    if (checkHeld) return true;
    throw EZDBException(20202, "Cannot remove table lock. Lock not found");
  }
  if (force) {
    entry->Count = 0;
  } else {
    --entry->Count;
  }
  if (entry->Count > 0) return true;
  // A copy, because Remove invalidates entry and the data is needed again if the release fails.
  const TZDBTableLockEntry released = *entry;
  list.Remove(entry);
  if (!released.Applied) return true;

  if (ReapplyCoveredLocks(slotID, lockType, locksFile)) {
    // The exclusive lock is the file's own lock; any other is a byte
    // cleared under it.
    if (lockType == ltExclusive) {
      if (RetryOnLockFile(locksFile, &TZDBTableLocksFile::UnlockFile)) return true;
    } else if (RetryOnLockFile(locksFile, &TZDBTableLocksFile::LockFile)) {
      if (!ThenUnlockFile(locksFile, [&] { return locksFile.UnlockType(slotID, lockType); }))
        throw EZDBException(20204, "Cannot unlock table");
      return true;
    }
  }
  // The byte is still held: so is the lock.
  TZDBTableLockEntry back = released;
  back.Count = 1;
  ListOf(slotID).Add(back);
  return false;
}

// A slot has at most one record lock per table: a second request answers false, even for the same
// record.
bool TZDBDatabaseTableLockManager::LockRecord(int32_t slotID, TZDBTableLocksFile& locksFile,
                                              const TZDBRecordID& recordID, int32_t tries,
                                              uint32_t sleepMs) {
  std::unique_lock<std::recursive_mutex> section(Section);
  const uint32_t start = TickCount();
  TZDBTableLockList& list = ListOf(slotID);
  const int32_t table = locksFile.GetStartPageNo();
  if (list.Find(table, ltRecord)) return false;

  const TZDBTableLockEntry* transaction = list.Find(table, ltTransaction);
  // Both locks keep out other slots' edit locks, so the entry needs no flag. A transaction lock
  // taken with ignoreEdit does not, and the record must then be tested in the file.
  if (list.Find(table, ltExclusive) || (transaction && !transaction->IgnoreEdit)) {
    list.Add({ltRecord, table, 1, false, true, recordID});
    return true;
  }

  // Widened to 64 bits before multiplying, so large arguments do not wrap. With tries 5 and
  // sleepMs 100 the loop ends after 500 ms even if attempts are left; with sleepMs 0 the budget is
  // 0 and the first failed attempt is the last.
  const uint64_t budget = static_cast<uint64_t>(std::max(tries, 0)) * sleepMs;
  // Under the lock file's own lock: sets the flag unless another slot
  // holds the record.
  auto setFlag = [&] {
    if (locksFile.IsRecordLockedByOthers(slotID, recordID)) return false;
    if (!locksFile.SetRecordLock(slotID, recordID))
      throw EZDBException(20205, "Cannot lock record");
    return true;
  };
  for (int32_t attempt = 0; attempt < tries; ++attempt) {
    if (locksFile.LockFile() && ThenUnlockFile(locksFile, setFlag)) {
      ListOf(slotID).Add({ltRecord, table, 1, true, true, recordID});
      return true;
    }
    if (attempt + 1 >= tries) break;
    section.unlock();
    Sleep(sleepMs);
    section.lock();
    // The unsigned difference stays right when the tick counter wraps: start 0xFFFFFFF0 and now
    // 0x10 give 32.
    if (static_cast<uint32_t>(TickCount() - start) >= budget) break;
  }
  return false;
}

// The table alone finds the entry, as a slot has one record lock per table. An unapplied entry
// just goes; for an applied one the flag is cleared under the file lock, or the entry returns with
// Count 1 and the answer is false.
bool TZDBDatabaseTableLockManager::UnlockRecord(int32_t slotID, TZDBTableLocksFile& locksFile,
                                                const TZDBRecordID& recordID) {
  std::lock_guard<std::recursive_mutex> section(Section);
  TZDBTableLockList& list = ListOf(slotID);
  const int32_t table = locksFile.GetStartPageNo();
  TZDBTableLockEntry* entry = list.Find(table, ltRecord);
  if (entry == nullptr) return false;
  if (--entry->Count > 0) return true;
  const TZDBTableLockEntry released = *entry;
  list.Remove(entry);
  if (!released.Applied) return true;

  if (RetryOnLockFile(locksFile, &TZDBTableLocksFile::LockFile)) {
    if (!ThenUnlockFile(locksFile, [&] { return locksFile.ClearRecordLock(slotID, recordID); }))
      throw EZDBException(20206, "Cannot unlock record");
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

// If one table's write lock is refused, the slot's write locks are released again and its
// transaction locks stay. With transaction locks on tables 12 and 30 and a refusal at 30, the
// write lock on 12 goes again.
bool TZDBDatabaseTableLockManager::LockModifiedTables(int32_t slotID) {
  std::lock_guard<std::recursive_mutex> section(Section);
  TZDBTableLockList& list = ListOf(slotID);
  if (list.Entries.empty()) return true;

  bool ok = true;
  for (int32_t table : TablesWith(list, ltTransaction)) {
    bool writeCovered = std::any_of(list.Entries.begin(), list.Entries.end(), [&](const auto& e) {
      return e.Table == table && Covers(e.LockType, ltWrite);
    });
    if (writeCovered) continue;
    TZDBTableLocksFile file(PageManager);
    file.Open(table);
    if (!LockTable(slotID, ltWrite, file, Budgets.CommitTries, Budgets.CommitSleepMs, true, true)) {
      ok = false;
      break;
    }
  }
  if (ok) return true;

  for (int32_t table : TablesWith(list, ltWrite)) {
    TZDBTableLocksFile file(PageManager);
    file.Open(table);
    UnlockTable(slotID, ltWrite, false, false, file);
  }
  // One level was released per table, so an entry still here was nested deeper or its byte could
  // not be cleared.
  if (!TablesWith(list, ltWrite).empty()) {
    throw EZDBException(20234, "Some table locks still exist");
  }
  return false;
}

// Edit locks are restored while the transaction locks are still held. A transaction lock covers
// ltEdit, so LockTable merely adds an unapplied entry, and UnlockTable gives it a byte before the
// transaction byte goes. On false no transaction or write lock has been released.
bool TZDBDatabaseTableLockManager::ReleaseTransactionLocks(int32_t slotID) {
  std::lock_guard<std::recursive_mutex> section(Section);
  TZDBTableLockList& list = ListOf(slotID);
  if (list.Entries.empty()) return true;

  // A record still locked keeps its table's edit lock once the transaction
  // lock that implied it is gone.
  bool restored = true;
  for (int32_t table : TablesWith(list, ltRecord)) {
    if (list.Find(table, ltEdit)) continue;
    TZDBTableLocksFile file(PageManager);
    file.Open(table);
    if (!LockTable(slotID, ltEdit, file, Budgets.CommitTries, Budgets.CommitSleepMs, true, true)) {
      restored = false;
      break;
    }
  }
  if (!restored) return false;

  // Collected first, because UnlockTable removes entries from the list.
  std::vector<std::pair<int32_t, TZDBTableLockType>> release;
  for (const auto& e : list.Entries) {
    if (e.LockType == ltTransaction || e.LockType == ltWrite)
      release.push_back({e.Table, e.LockType});
  }
  for (const auto& [table, type] : release) {
    TZDBTableLocksFile file(PageManager);
    file.Open(table);
    UnlockTable(slotID, type, true, false, file);
  }
  return true;
}

}  // namespace zdb
