// The record operations of the local cursor: editing, posting, deleting
// and cancelling, with the multi-user table and record locks around them.
#include <cstring>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBRetryPolicy.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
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

bool TZDBLocalCursor::ReadCurrentRecord() {
  return TableData->GetRecord(*this, grmCurrent) == grrFound;
}

bool TZDBLocalCursor::LockTableWithRetries(TZDBTableLockType lockType,
                                           const TZDBRetryPolicy& budget) {
  TZDBTableData& table = *TableData;
  const int32_t sessionID = SessionID();
  constexpr TZDBRetryPolicy kOneTry{1, 0};
  TZDBRetryWait wait;
  // Other sessions of the process release their locks while this one sleeps.
  wait.Leave = &table.DatabaseData->Section();
  return budget.Run(
      [&] { return table.LockTable(sessionID, lockType, kOneTry, TZDBEditLocks::Ignore); }, wait);
}

// ---------------------------------------------------------------------------
// Edit

void TZDBLocalCursor::EditRecord() {
  TZDBTableLock hold(Table(10260));
  ResultCode = rcOK;
  if (IsTemporaryTable()) {
    ResultCode = rcEditTemporary;
    return;
  }
  if (!(IsDiskTable() && MultiUser())) return;
  const int32_t sessionID = SessionID();
  const TZDBTableLockType lockType = InTransaction() ? ltTransaction : ltEdit;
  if (!TableData->LockTable(sessionID, lockType, Budgets.EditTable, TZDBEditLocks::Ignore)) {
    ResultCode = rcTableLocked;
    return;
  }
  const TZDBRecordID recordID = CurrentRecordID;
  if (!TableData->LockRecord(sessionID, recordID, Budgets.Record)) {
    TableData->UnlockTable(sessionID, lockType, {});
    ResultCode = rcRecordLocked;
    return;
  }
  // Both locks stay held for the post, delete or cancel unless the record
  // cannot be edited.
  const auto release = [&] {
    TableData->UnlockRecord(sessionID, recordID);
    TableData->UnlockTable(sessionID, lockType, {});
  };
  try {
    TBufferCopy copy(RecordBuffer, RecordBufferSize);
    if (!ReadCurrentRecord()) {
      ResultCode = rcVanishedForEdit;
    } else if (!TableData->FieldManager->RecordImagesEqual(RecordBuffer, copy.Data())) {
      ResultCode = rcChangedForEdit;
    }
    copy.Restore();
  } catch (...) {
    try {
      release();
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
  if (ResultCode != rcOK) {
    release();
    return;
  }
  editLock_ = recordID;
  editLockHeld_ = true;
}

void TZDBLocalCursor::ReleaseEditLocks(bool inTransaction) {
  // Only what a successful edit took: a post or cancel after a refused
  // edit has nothing to give back.
  if (!editLockHeld_) return;
  editLockHeld_ = false;
  const int32_t sessionID = SessionID();
  TableData->UnlockRecord(sessionID, editLock_);
  TableData->UnlockTable(sessionID, ltEdit, {.CheckHeld = inTransaction});
}

// ---------------------------------------------------------------------------
// Post

void TZDBLocalCursor::PostRecord(bool isInsert) {
  TZDBTableLock hold(Table(10260));
  ResultCode = rcOK;
  ErrorMessage.clear();
  if (!MultiUser()) {
    WriteRecord(isInsert);
    return;
  }
  const bool disk = IsDiskTable();
  const bool inTransaction = InTransaction();
  if (disk && !LockTableWithRetries(inTransaction ? ltTransaction : ltWrite, Budgets.Post)) {
    ResultCode = rcTableLocked;
    return;
  }
  TZDBFirstFailure failure;
  failure.Run([&] { WriteRecord(isInsert); });
  if (disk) {
    failure.Run([&] {
      // A post refused while preparing keeps the edit's locks for the next
      // try.
      if (!isInsert && ResultCode != rcPrepareFailed) ReleaseEditLocks(inTransaction);
      if (!inTransaction) TableData->UnlockTable(SessionID(), ltWrite, {});
    });
  }
  failure.Rethrow();
}

void TZDBLocalCursor::WriteRecord(bool isInsert) {
  TZDBTableData& table = *TableData;
  try {
    if (isInsert) {
      table.LoadMostUpdated(SessionID());
      table.FieldManager->AssignAutoincValues(Session, RecordBuffer);
    }
    if (!IsTemporaryTable()) {
      table.ConstraintManager->CheckConstraints(SessionID(), RecordBuffer, true, CurrentRecordID,
                                                isInsert, OldRecordBuffer);
    }
  } catch (const rtl::Exception& e) {
    ResultCode = rcPrepareFailed;
    ErrorMessage = e.Message();
    return;
  }
  FreeBLOBs(true);
  if (isInsert) {
    if (!table.InsertRecord(*this)) {
      ResultCode = rcInsertRefused;
      return;
    }
    CurrentRecordID.Encode(RecordBuffer + RecordIDOffset);
    RecordBuffer[RecordIDOffset + TZDBRecordID::kSize] = kInsertedBookmarkFlag;
    return;
  }
  CurrentRecordID = TZDBRecordID::Decode(RecordBuffer + RecordIDOffset);
  TBufferCopy copy(RecordBuffer, RecordBufferSize);
  if (!ReadCurrentRecord()) {
    ResultCode = rcVanishedForEdit;
    copy.Restore();
    return;
  }
  // Without the image editing began with there is nothing to hold the
  // stored record against.
  if (OldRecordBuffer && !table.FieldManager->RecordImagesEqual(RecordBuffer, OldRecordBuffer)) {
    ResultCode = rcChangedForEdit;
    copy.Restore();
    return;
  }
  copy.Restore();
  ResultCode = table.UpdateRecord(*this) ? rcOK : rcUpdateRefused;
}

// ---------------------------------------------------------------------------
// Delete

void TZDBLocalCursor::DeleteRecord() {
  TZDBTableLock hold(Table(10260));
  ResultCode = rcOK;
  if (!(MultiUser() && IsDiskTable())) {
    DeleteLockedRecord();
    return;
  }
  const int32_t sessionID = SessionID();
  const bool inTransaction = InTransaction();
  const TZDBTableLockType lockType = inTransaction ? ltTransaction : ltWrite;
  if (!LockTableWithRetries(lockType, Budgets.Delete)) {
    ResultCode = rcTableLocked;
    return;
  }
  const TZDBRecordID lockedID = CurrentRecordID;
  if (!TableData->LockRecord(sessionID, lockedID, Budgets.Record)) {
    TableData->UnlockTable(sessionID, lockType, {});
    ResultCode = rcRecordLocked;
    return;
  }
  TZDBFirstFailure failure;
  failure.Run([&] { DeleteLockedRecord(); });
  failure.Run([&] {
    TableData->UnlockRecord(sessionID, lockedID);
    if (!inTransaction) TableData->UnlockTable(sessionID, ltWrite, {});
  });
  failure.Rethrow();
}

void TZDBLocalCursor::DeleteLockedRecord() {
  if (IsTemporaryTable()) {
    ResultCode = rcDeleteTemporary;
    return;
  }
  CurrentRecordID = TZDBRecordID::Decode(RecordBuffer + RecordIDOffset);
  TBufferCopy copy(RecordBuffer, RecordBufferSize);
  if (!ReadCurrentRecord()) {
    ResultCode = rcVanishedForDelete;
    copy.Restore();
    return;
  }
  const bool same = CompareRecordBuffers(RecordBuffer, copy.Data(), RecordDataSize);
  copy.Restore();
  if (!same) {
    ResultCode = rcChangedForDelete;
    return;
  }
  ResultCode = TableData->DeleteRecord(*this) ? rcOK : rcDeleteRefused;
}

// ---------------------------------------------------------------------------
// Cancel

void TZDBLocalCursor::CancelRecord(bool wasInserting) {
  TZDBTableLock hold(Table(10260));
  ResultCode = rcOK;
  FreeBLOBs(true);
  TableData->DiscardRecordBLOBCaches(RecordBuffer);
  if (wasInserting) TableData->FreeRecordBLOBCaches(RecordBuffer);
  if (MultiUser() && !wasInserting && IsDiskTable() && editLockHeld_) {
    editLockHeld_ = false;
    const int32_t sessionID = SessionID();
    TableData->UnlockRecord(sessionID, editLock_);
    if (!InTransaction()) TableData->UnlockTable(sessionID, ltEdit, {});
  }
}

}  // namespace zdb
