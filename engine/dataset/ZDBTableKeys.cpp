// Key entry of the table: LocateKey and LocateNearestKey, key ranges and
// the range of a detail table that follows its master.
#include <cstring>

#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"

namespace zdb {

namespace {

[[noreturn]] void NilPointer(int32_t code) {
  throw EZDBException(code, "Nil pointer occured");
}

}  // namespace

// The lock is best effort: step runs even when LockTable gives up within KeyLockBudget, and the
// guard then skips the unlock so that a lock that was not taken is not released. The guard also
// unlocks when step throws.
template <class Step>
void TZDBTable::UnderReadLock(Step&& step) {
  TZDBCursor& cursor = *Cursor();
  const bool locked = cursor.LockTable(ltRead, KeyLockBudget, TZDBEditLocks::Ignore);
  TZDBOnExit unlock([&] {
    if (locked) cursor.UnlockTable(ltRead, {});
  });
  step();
}

// ---------------------------------------------------------------------------
// Key entry

void TZDBTable::OpenKeyBuffer(int32_t which, bool clear) {
  if (!Cursor()) NilPointer(ecGuardOpenKeyBuffer);
  CheckBrowseMode();
  uint8_t* key = KeyBuffer(which);
  SetCurrentKeyBuffer(key);
  // Slot 5 holds the key as it was before this edit, for CloseKeyBuffer to put back on a cancel.
  // The copy must come before the clear, or a cancel would restore an empty key.
  std::memcpy(KeyBuffer(5), key, static_cast<size_t>(KeyBufferSize()));
  if (clear) ClearKeyBuffer(key);
  SetState(db::dsSetKey);
  // While a key is being entered the modified flag of the dataset stands for the key: it is loaded
  // here and stored back in the buffer on commit.
  SetModified(KeyModified(key));
  DataEvent(db::deDataSetChange);
}

void TZDBTable::CloseKeyBuffer(bool commit) {
  if (!Cursor()) NilPointer(ecGuardCloseKeyBuffer);
  // Sent while the state is still dsSetKey, so whatever a listener changes in answer is still kept
  // or undone with the key below.
  DataEvent(db::deCheckBrowseMode);
  uint8_t* key = CurrentKeyBuffer();
  if (commit)
    SetKeyModified(key, Modified());
  else
    std::memcpy(key, KeyBuffer(5), static_cast<size_t>(KeyBufferSize()));
  SetState(db::dsBrowse);
  DataEvent(db::deDataSetChange);
}

void TZDBTable::Post() {
  TZDBDataSet::Post();
  if (State() == db::dsSetKey) CloseKeyBuffer(true);
}

void TZDBTable::Cancel() {
  TZDBDataSet::Cancel();
  if (State() == db::dsSetKey) CloseKeyBuffer(false);
}

// Fills a key slot from code without leaving the dataset in key entry. The guard puts back state,
// current key buffer and modified flag even if fill throws; the slot itself is not rolled back.
template <class Fill>
void TZDBTable::EnterKey(int32_t which, Fill&& fill) {
  const db::TDataSetState saved = SetTempState(db::dsSetKey);
  uint8_t* savedKey = CurrentKeyBuffer();
  const bool modified = Modified();
  TZDBOnExit back([&] {
    RestoreState(saved);
    SetCurrentKeyBuffer(savedKey);
    SetModified(modified);
  });
  uint8_t* key = KeyBuffer(which);
  SetCurrentKeyBuffer(key);
  ClearKeyBuffer(key);
  fill(key);
}

void TZDBTable::FillKeyBuffer(int32_t which, const std::vector<rtl::Variant>& values) {
  if (!Cursor()) NilPointer(ecGuardFillKeyBuffer);
  if (IndexFieldNumbers().empty()) db::DatabaseError("No index currently active", this);
  EnterKey(which, [&](uint8_t* key) {
    for (size_t i = 0; i < values.size(); ++i)
      IndexFieldByPosition(static_cast<int32_t>(i))->SetAsVariant(values[i]);
    SetKeyFieldCount(key, static_cast<int32_t>(values.size()));
    // Must be read inside the fill: once EnterKey returns, Modified() is again what it was before.
    SetKeyModified(key, Modified());
  });
}

// ---------------------------------------------------------------------------
// Searching

bool TZDBTable::LocateKey(const std::vector<rtl::Variant>& values) {
  // Searches with slot 0 for an exact match. On a miss it returns before the resync and
  // DoAfterScroll, though DoBeforeScroll has already run.
  CheckBrowseMode();
  FillKeyBuffer(0, values);
  if (!Cursor()) NilPointer(ecGuardLocateKey);
  DoBeforeScroll();
  CursorPosChanged();
  TZDBCursor& cursor = *Cursor();
  uint8_t* key = KeyBuffer(0);
  cursor.SetSearchKey(key, EffectiveKeyFieldCount(key));
  cursor.SetRecordBuffer(reinterpret_cast<uint8_t*>(TempBuffer()));
  if (!cursor.FindKey(skEqual)) return false;
  UnderReadLock([&] { Resync({db::rmExact, db::rmCenter}); });
  DoAfterScroll();
  return true;
}

void TZDBTable::LocateNearestKey(const std::vector<rtl::Variant>& values) {
  CheckBrowseMode();
  FillKeyBuffer(0, values);
  if (!Cursor()) NilPointer(ecGuardLocateNearestKey);
  CursorPosChanged();
  TZDBCursor& cursor = *Cursor();
  uint8_t* key = KeyBuffer(0);
  cursor.SetSearchKey(key, EffectiveKeyFieldCount(key));
  cursor.SetRecordBuffer(reinterpret_cast<uint8_t*>(TempBuffer()));
  UnderReadLock([&] {
    // With no key at or above the wanted one the table goes to its last record: with keys 10, 20
    // and 30 in ascending order, 15 lands on 20 and 35 on 30.
    if (cursor.FindKey(skGreaterOrEqual))
      Resync({db::rmCenter});
    else
      Last();
  });
}

// ---------------------------------------------------------------------------
// Ranges

bool TZDBTable::SetCursorRange() {
  // Slots 1 and 2 hold the range as entered, slots 3 and 4 the range in force. False means that
  // both ends are unchanged and the cursor was left alone.
  if (!Cursor()) NilPointer(ecGuardSetRange);
  TZDBCursor& cursor = *Cursor();
  // The comparison below covers whole buffers byte by byte, so the string fields of all four are
  // brought to the same padded form first.
  for (int32_t i = 1; i <= 4; ++i) cursor.PadStringFields(KeyBuffer(i));
  const auto size = static_cast<size_t>(KeyBufferSize());
  if (std::memcmp(KeyBuffer(1), KeyBuffer(3), size) == 0 &&
      std::memcmp(KeyBuffer(2), KeyBuffer(4), size) == 0)
    return false;
  std::memcpy(KeyBuffer(3), KeyBuffer(1), size);
  std::memcpy(KeyBuffer(4), KeyBuffer(2), size);
  uint8_t* low = KeyBuffer(3);
  uint8_t* high = KeyBuffer(4);
  // An end that was never entered leaves its side open.
  cursor.SetRange(KeyModified(low) ? low : nullptr, KeyModified(high) ? high : nullptr,
                  EffectiveKeyFieldCount(low), EffectiveKeyFieldCount(high), false, false);
  CursorPosChanged();
  return true;
}

void TZDBTable::ApplyKeyRange() {
  CheckBrowseMode();
  if (SetCursorRange()) UnderReadLock([&] { First(); });
}

void TZDBTable::CancelKeyRange() {
  CheckBrowseMode();
  // The cursor is put on the current record before the range goes, so that the resync starts from
  // there.
  UpdateCursorPos();
  if (ResetCursorRange()) UnderReadLock([&] { Resync({}); });
}

// ---------------------------------------------------------------------------
// Master and detail

void TZDBTable::LoadMasterKeys() {
  if (!Cursor()) NilPointer(ecGuardMasterKeys);
  const std::vector<db::TField*>& master = masterLink_.Fields();
  // Both ends get the same key, so a master value of 7 gives the range 7 to 7. The modified flag
  // is forced because SetCursorRange leaves an unmodified end open. The copy to slot 2 comes last,
  // when the low key is complete.
  EnterKey(1, [&](uint8_t* low) {
    SetKeyModified(low, true);
    for (size_t i = 0; i < master.size(); ++i)
      IndexFieldByPosition(static_cast<int32_t>(i))->SetAsVariant(master[i]->AsVariant());
    SetKeyFieldCount(low, static_cast<int32_t>(master.size()));
    std::memcpy(KeyBuffer(2), low, static_cast<size_t>(KeyBufferSize()));
  });
}

void TZDBTable::ApplyMasterRange() {
  // Only sets the range and does not move to the first record, unlike MasterChanged. Without an
  // active link or master fields the range stays as it is.
  if (!masterLink_.Active() || masterLink_.Fields().empty()) return;
  LoadMasterKeys();
  SetCursorRange();
}

void TZDBTable::MasterChanged() {
  // A closed detail takes its master's range when it opens.
  if (!Active()) return;
  // Any pending edit is settled here, before LoadMasterKeys switches the state; the check in
  // ApplyKeyRange would come too late for that.
  CheckBrowseMode();
  LoadMasterKeys();
  ApplyKeyRange();
}

void TZDBTable::MasterDisabled() {
  if (Active()) CancelKeyRange();
}

}  // namespace zdb
