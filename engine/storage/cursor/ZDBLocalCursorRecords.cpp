// The record operations of the local cursor: editing, posting, deleting
// and cancelling, with the multi-user table and record locks around them.
//
// Each operation hands the table data a TZDBRecordChange and takes the
// answer, the new record id; the table data keeps every cursor's record
// bitmap in step with the change (ZDBChangeJournal.h).
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBRetryPolicy.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/rtl/Exception.h"

namespace zdb {

namespace {

// A copy of a record buffer, put back on request.
class TBufferCopy {
 public:
  TBufferCopy(uint8_t* buffer, int32_t size)
      : buffer_(buffer), copy_(buffer, buffer + (size > 0 ? size : 0)) {}
  const uint8_t* Data() const { return copy_.data(); }
  void Restore() const { std::memcpy(buffer_, copy_.data(), copy_.size()); }

 private:
  uint8_t* buffer_;
  std::vector<uint8_t> copy_;
};

}  // namespace

// The multi-user locks a record operation holds on its table: table locks
// and record locks of the cursor's session, given back in the reverse order
// of their taking. Release gives them back and raises what that raises; a
// hold that goes without Release (an operation that failed) gives them back
// quietly, the failure that passes on being the first one; Keep leaves them
// held beyond the operation (an edit's locks, until the post, delete or
// cancel).
class TZDBLocalCursor::LockHold {
 public:
  LockHold(TZDBTableData& table, int32_t sessionID) : table_(table), sessionID_(sessionID) {}
  ~LockHold() {
    try {
      Release();
    } catch (...) {
      // The operation's own failure is the one to report.
    }
  }
  LockHold(const LockHold&) = delete;
  LockHold& operator=(const LockHold&) = delete;

  // A table lock already taken, to give back.
  void HoldTable(TZDBTableLockType type, TZDBUnlockTableOptions options = {}) {
    held_.push_back({Kind::Table, type, options, {}});
  }
  // Tries for the table lock; True (and held) when taken.
  bool TakeTable(TZDBTableLockType type, const TZDBRetryPolicy& budget) {
    if (!table_.LockTable(sessionID_, type, budget, TZDBEditLocks::Ignore)) return false;
    HoldTable(type);
    return true;
  }
  // Tries for the record lock; True (and held) when taken.
  bool TakeRecord(const TZDBRecordID& recordID, const TZDBRetryPolicy& budget) {
    if (!table_.LockRecord(sessionID_, recordID, budget)) return false;
    HoldRecord(recordID);
    return true;
  }
  void HoldRecord(const TZDBRecordID& recordID) {
    held_.push_back({Kind::Record, ltRecord, {}, recordID});
  }
  void Keep() { held_.clear(); }
  void Release() {
    while (!held_.empty()) {
      const Held lock = held_.back();
      held_.pop_back();
      if (lock.What == Kind::Record) {
        table_.UnlockRecord(sessionID_, lock.RecordID);
      } else {
        table_.UnlockTable(sessionID_, lock.Type, lock.Options);
      }
    }
  }

 private:
  enum class Kind : uint8_t { Table, Record };
  struct Held {
    Kind What;
    TZDBTableLockType Type;
    TZDBUnlockTableOptions Options;
    TZDBRecordID RecordID;
  };

  TZDBTableData& table_;
  int32_t sessionID_;
  std::vector<Held> held_;
};

bool TZDBLocalCursor::ReadCurrentRecord() {
  return tableData_->GetRecord(*this, grmCurrent) == grrFound;
}

bool TZDBLocalCursor::LockTableWithRetries(TZDBTableLockType lockType,
                                           const TZDBRetryPolicy& budget) {
  TZDBTableData& table = *tableData_;
  const int32_t sessionID = SessionID();
  constexpr TZDBRetryPolicy kOneTry{1, 0};
  TZDBRetryWait wait;
  // Other sessions of the process release their locks while this one sleeps.
  wait.Leave = &table.Database().Section();
  return budget.Run(
      [&] { return table.LockTable(sessionID, lockType, kOneTry, TZDBEditLocks::Ignore); }, wait);
}

TZDBRecordChange TZDBLocalCursor::Change() const {
  TZDBRecordChange change;
  change.SessionID = SessionID();
  change.Buffer = recordBuffer_;
  change.OldBuffer = oldRecordBuffer_;
  change.RecordID = currentRecordID_;
  change.InTransaction = InTransaction();
  change.InBatch = batchUpdate_;
  return change;
}

// ---------------------------------------------------------------------------
// Edit

void TZDBLocalCursor::EditRecord() {
  TZDBTableLock hold(Table(ecCursorNoTableData));
  SetResult(rcOK);
  if (IsTemporaryTable()) {
    resultCode_ = rcEditTemporary;
    return;
  }
  if (!(IsDiskTable() && MultiUser())) return;
  const TZDBRecordID recordID = currentRecordID_;
  LockHold locks(*tableData_, SessionID());
  if (!locks.TakeTable(InTransaction() ? ltTransaction : ltEdit, budgets_.EditTable)) {
    resultCode_ = rcTableLocked;
    return;
  }
  if (!locks.TakeRecord(recordID, budgets_.Record)) {
    locks.Release();
    resultCode_ = rcRecordLocked;
    return;
  }
  TBufferCopy copy(recordBuffer_, layout_.RecordBufferSize);
  if (!ReadCurrentRecord()) {
    resultCode_ = rcVanishedForEdit;
  } else if (!tableData_->RecordImagesEqual(recordBuffer_, copy.Data())) {
    resultCode_ = rcChangedForEdit;
  }
  copy.Restore();
  if (resultCode_ != rcOK) {
    locks.Release();
    return;
  }
  // Both locks stay held for the post, delete or cancel.
  locks.Keep();
  editLock_ = recordID;
  editLockHeld_ = true;
}

void TZDBLocalCursor::ReleaseEditLocks(bool inTransaction) {
  // Only what a successful edit took: a post or cancel after a refused
  // edit has nothing to give back.
  if (!editLockHeld_) return;
  editLockHeld_ = false;
  LockHold locks(*tableData_, SessionID());
  locks.HoldTable(ltEdit, {.CheckHeld = inTransaction});
  locks.HoldRecord(editLock_);
  locks.Release();
}

// ---------------------------------------------------------------------------
// Post

void TZDBLocalCursor::PostRecord(bool isInsert) {
  TZDBTableLock hold(Table(ecCursorNoTableData));
  SetResult(rcOK);
  if (!MultiUser()) {
    WriteRecord(isInsert);
    return;
  }
  const bool disk = IsDiskTable();
  const bool inTransaction = InTransaction();
  if (disk && !LockTableWithRetries(inTransaction ? ltTransaction : ltWrite, budgets_.Post)) {
    resultCode_ = rcTableLocked;
    return;
  }
  LockHold locks(*tableData_, SessionID());
  // Inside a transaction its lock stays until the commit or rollback.
  if (disk && !inTransaction) locks.HoldTable(ltWrite);
  TZDBFirstFailure failure;
  failure.Run([&] { WriteRecord(isInsert); });
  // An update gives the edit's locks back with the write lock, unless it
  // was refused while preparing: the edit keeps them for the next try.
  if (disk && !isInsert) {
    failure.Run([&] {
      if (resultCode_ != rcPrepareFailed) ReleaseEditLocks(inTransaction);
    });
  }
  failure.Run([&] { locks.Release(); });
  failure.Rethrow();
}

void TZDBLocalCursor::WriteRecord(bool isInsert) {
  TZDBTableData& table = *tableData_;
  try {
    if (isInsert) {
      table.LoadMostUpdated(SessionID());
      table.AssignAutoincValues(session_, recordBuffer_);
    }
    if (!IsTemporaryTable()) {
      table.CheckConstraints({.SessionID = SessionID(),
                              .Buffer = recordBuffer_,
                              .OldBuffer = oldRecordBuffer_,
                              .RecordID = currentRecordID_,
                              .IsInsert = isInsert,
                              .OnViolation = TZDBViolation::Raise});
    }
  } catch (const rtl::Exception& e) {
    SetResult(rcPrepareFailed, e.Message());
    return;
  }
  FreeBLOBs(true);
  if (isInsert) {
    const TZDBRecordChangeResult result = table.InsertRecord(Change());
    if (!result.Done) {
      resultCode_ = rcInsertRefused;
      return;
    }
    currentRecordID_ = result.RecordID;
    bof_ = false;
    eof_ = false;
    currentRecordID_.Encode(recordBuffer_ + layout_.RecordIDOffset);
    recordBuffer_[layout_.RecordIDOffset + TZDBRecordID::kSize] = kInsertedBookmarkFlag;
    return;
  }
  currentRecordID_ = TZDBRecordID::Decode(recordBuffer_ + layout_.RecordIDOffset);
  TBufferCopy copy(recordBuffer_, layout_.RecordBufferSize);
  if (!ReadCurrentRecord()) {
    resultCode_ = rcVanishedForEdit;
    copy.Restore();
    return;
  }
  // Without the image editing began with there is nothing to hold the
  // stored record against.
  if (oldRecordBuffer_ && !table.RecordImagesEqual(recordBuffer_, oldRecordBuffer_)) {
    resultCode_ = rcChangedForEdit;
    copy.Restore();
    return;
  }
  copy.Restore();
  const TZDBRecordChangeResult result = table.UpdateRecord(Change());
  if (!result.Done) {
    resultCode_ = rcUpdateRefused;
    return;
  }
}

// ---------------------------------------------------------------------------
// Delete

void TZDBLocalCursor::DeleteRecord() {
  TZDBTableLock hold(Table(ecCursorNoTableData));
  SetResult(rcOK);
  if (!(MultiUser() && IsDiskTable())) {
    DeleteLockedRecord();
    return;
  }
  const bool inTransaction = InTransaction();
  const TZDBTableLockType lockType = inTransaction ? ltTransaction : ltWrite;
  if (!LockTableWithRetries(lockType, budgets_.Delete)) {
    resultCode_ = rcTableLocked;
    return;
  }
  LockHold locks(*tableData_, SessionID());
  // Inside a transaction its lock stays until the commit or rollback.
  if (!inTransaction) locks.HoldTable(ltWrite);
  if (!locks.TakeRecord(currentRecordID_, budgets_.Record)) {
    // The level of the transaction lock taken just now goes again.
    if (inTransaction) locks.HoldTable(ltTransaction);
    locks.Release();
    resultCode_ = rcRecordLocked;
    return;
  }
  TZDBFirstFailure failure;
  failure.Run([&] { DeleteLockedRecord(); });
  failure.Run([&] { locks.Release(); });
  failure.Rethrow();
}

void TZDBLocalCursor::DeleteLockedRecord() {
  if (IsTemporaryTable()) {
    resultCode_ = rcDeleteTemporary;
    return;
  }
  currentRecordID_ = TZDBRecordID::Decode(recordBuffer_ + layout_.RecordIDOffset);
  TBufferCopy copy(recordBuffer_, layout_.RecordBufferSize);
  if (!ReadCurrentRecord()) {
    resultCode_ = rcVanishedForDelete;
    copy.Restore();
    return;
  }
  const bool same = CompareRecordBuffers(recordBuffer_, copy.Data(), layout_.RecordDataSize);
  copy.Restore();
  if (!same) {
    resultCode_ = rcChangedForDelete;
    return;
  }
  if (!DeleteAndMove(*tableData_, Change()).Done) resultCode_ = rcDeleteRefused;
}

// ---------------------------------------------------------------------------
// Cancel

void TZDBLocalCursor::CancelRecord(bool wasInserting) {
  TZDBTableLock hold(Table(ecCursorNoTableData));
  SetResult(rcOK);
  FreeBLOBs(true);
  tableData_->DiscardRecordBLOBCaches(recordBuffer_);
  if (wasInserting) tableData_->FreeRecordBLOBCaches(recordBuffer_);
  if (MultiUser() && !wasInserting && IsDiskTable() && editLockHeld_) {
    editLockHeld_ = false;
    LockHold locks(*tableData_, SessionID());
    // Inside a transaction its lock stays until the commit or rollback.
    if (!InTransaction()) locks.HoldTable(ltEdit);
    locks.HoldRecord(editLock_);
    locks.Release();
  }
}

}  // namespace zdb
