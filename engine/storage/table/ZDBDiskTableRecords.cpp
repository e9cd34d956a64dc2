// The record half of the disk table data: reads under the read lock,
// inserts, updates and deletes, record numbers and BLOB values.
#include <algorithm>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/page/ZDBTemporaryPageManager.h"
#include "engine/storage/record/ZDBDiskBlobManager.h"
#include "engine/storage/record/ZDBDiskRecordManager.h"
#include "engine/storage/record/ZDBRecordPage.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBDiskTableData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBSession.h"

namespace zdb {

namespace {

// The read lock of a multi-user read: 2250 tries, 20 to 39 ms apart.
constexpr TZDBRetryPolicy kReadLockBudget{2250, 40};

}  // namespace

// A read in multi-user mode: the table's read lock, the counters read again
// and, for an operation on pages, the table as the session's current one
// (ZDBPagesCacheValidity.h); all given back at the end. Outside multi-user
// mode it does nothing.
class TZDBDiskTableData::ReadLock {
 public:
  // lockedCode: raised when the lock cannot be had (0: Held() is False).
  ReadLock(TZDBDiskTableData& table, int32_t sessionID, int32_t lockedCode, bool onPages)
      : table_(table), sessionID_(sessionID) {
    if (!table.InMultiUser()) {
      held_ = true;
      return;
    }
    locked_ = table.LockTable(sessionID_, ltRead, kReadLockBudget, TZDBEditLocks::Ignore);
    if (!locked_) {
      if (lockedCode != 0) throw EZDBException(lockedCode, "Table is locked");
      return;
    }
    {
      TZDBOnFailure release([&] { Release(); });
      table.LoadMostUpdated(sessionID_);
      if (onPages) {
        Cache().BeginTableOperation(sessionID_, table.tableID_);
        operation_ = true;
      }
    }
    held_ = true;
  }
  ~ReadLock() { Release(); }
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;

  bool Held() const { return held_; }

 private:
  TZDBDiskTablePagesCacheManager& Cache() {
    return table_.disk_->DiskPageManager()->PagesCacheManager();
  }
  void Release() noexcept {
    try {
      if (operation_) Cache().EndTableOperation(sessionID_, table_.tableID_);
      operation_ = false;
      if (locked_) table_.UnlockTable(sessionID_, ltRead, {});
      locked_ = false;
    } catch (...) {
      ReportError("table '%s': %s", table_.TableName(), CurrentExceptionText());
    }
  }

  TZDBDiskTableData& table_;
  int32_t sessionID_;
  bool locked_ = false;
  bool operation_ = false;
  bool held_ = false;
};

void TZDBDiskTableData::RefreshTemporaryIndexes(int32_t sessionID) {
  if (IndexManager()->RefreshTemporaryIndexes(sessionID)) {
    tempPageManager_->ApplyChanges(sessionID);
  }
}

// ---------------------------------------------------------------------------
// Record numbers

int64_t TZDBDiskTableData::GetRecordNoLimit(int32_t sessionID) {
  return DiskRecords()->GetRecordNoLimit(sessionID);
}

int64_t TZDBDiskTableData::RecordIDToRecNo(const TZDBRecordID& recordID) {
  return zdb::RecordIDToRecNo(recordID, DiskRecords()->RecordsPerPage());
}

TZDBRecordID TZDBDiskTableData::RecNoToRecordID(int64_t recNo) {
  return zdb::RecNoToRecordID(recNo, DiskRecords()->RecordsPerPage());
}

// ---------------------------------------------------------------------------
// Reading

uint8_t TZDBDiskTableData::GetRecord(TZDBCursor& cursor, TZDBGetRecordMode mode) {
  TZDBTableLock lock(*this);
  const int32_t sessionID = cursor.SessionID();
  ReadLock read(*this, sessionID, 0, true);
  if (!read.Held()) return grrNotFound;
  if (InMultiUser()) RefreshTemporaryIndexes(sessionID);
  // A walk in storage order with nothing to filter steps on the page it
  // read last without a request; every other case (an end, another page)
  // goes the table data's way.
  if (mode == grmNext && !cursor.bof_ && !cursor.eof_ && cursor.recordBuffer_ &&
      !cursor.IsFiltered() && !cursor.HasIndex() &&
      DiskRecords()->StepOnReadPage(sessionID, cursor.currentRecordID_, cursor.recordBuffer_)) {
    return grrFound;
  }
  return GetRecordLocked(cursor, mode);
}

bool TZDBDiskTableData::VisitRecords(TZDBCursor& cursor, const std::function<bool()>& visit) {
  if (InMultiUser()) {
    cursor.bof_ = true;
    cursor.eof_ = false;
    return VisitStepByStep(cursor, visit);
  }
  return TZDBTableData::VisitRecords(cursor, visit);
}

bool TZDBDiskTableData::LocateRecord(TZDBCursor& cursor, const TZDBRecordPredicate* condition) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor.SessionID(), ecDiskTableLocateLocked, true);
  return TZDBTableData::LocateRecord(cursor, condition);
}

bool TZDBDiskTableData::FindKey(TZDBCursor& cursor, TZDBScanKind mode) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor.SessionID(), ecDiskTableFindKeyLocked, true);
  return TZDBTableData::FindKey(cursor, mode);
}

void TZDBDiskTableData::SetRecNo(TZDBCursor& cursor, int64_t recNo) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor.SessionID(), ecDiskTableSetRecNoLocked, true);
  TZDBTableData::SetRecNo(cursor, recNo);
}

int64_t TZDBDiskTableData::GetRecNo(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor.SessionID(), ecDiskTableGetRecNoLocked, true);
  return TZDBTableData::GetRecNo(cursor);
}

int64_t TZDBDiskTableData::GetPhysicalRecordCount(int32_t sessionID) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, sessionID, ecDiskTableRecordCountLocked, false);
  return RecordManager()->RecordCount();
}

void TZDBDiskTableData::GotoPhysicalRecNo(int32_t sessionID, int64_t recNo,
                                          TZDBRecordID& recordID) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, sessionID, ecDiskTableGotoRecNoLocked, true);
  DiskRecords()->GotoPhysicalRecNo(sessionID, recordID, recNo);
}

int64_t TZDBDiskTableData::GetPhysicalRecNo(int32_t sessionID, const TZDBRecordID& recordID) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, sessionID, ecDiskTablePhysicalRecNoLocked, true);
  return DiskRecords()->GetPhysicalRecNo(sessionID, recordID);
}

// ---------------------------------------------------------------------------
// Changing records

bool TZDBDiskTableData::ReadStored(int32_t sessionID, const TZDBRecordID& recordID) {
  spare_.assign(static_cast<size_t>(RecordManager()->RecordBufferSize() + 7), 0);
  try {
    return RecordManager()->ReadRecordByID(sessionID, recordID, spare_.data());
  } catch (const EZDBException&) {
    // A record id that names no record of the table.
    return false;
  }
}

void TZDBDiskTableData::PrepareChange(const TZDBRecordChange& change) {
  if (!InMultiUser()) return;
  LoadMostUpdated(change.SessionID);
  RefreshTemporaryIndexes(change.SessionID);
}

void TZDBDiskTableData::NamesNewBlobs(int32_t sessionID, const TZDBRecordID& recordID) {
  // Stored before the BLOB pages, the record would name pages that may
  // hold nothing of its values after a crash: the commit writes it as a
  // link, after them.
  PageManager()->MarkLink(sessionID, recordID.PageNo);
}

TZDBRecordChangeResult TZDBDiskTableData::InsertRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(ecDiskTableInsertNoManager, "Nil pointer occured");
  if (!change.Buffer) throw EZDBException(ecDiskBlobNoBuffer, "Nil pointer occured");
  TZDBRecordChangeResult result;
  TZDBOnFailure undo([&] { UndoFailedChange(change); });
  if (InMultiUser()) RefreshTemporaryIndexes(change.SessionID);
  const bool storedBlobs = blobManager_->WriteRecordBlobs(change.SessionID, change.Buffer);
  result = StoreRecord(change);
  if (!result.Done) {
    UndoFailedChange(change);
    return result;
  }
  if (storedBlobs) NamesNewBlobs(change.SessionID, result.RecordID);
  SaveCountersOf(change);
  FinishChange(change);
  return result;
}

TZDBRecordChangeResult TZDBDiskTableData::UpdateRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(ecDiskTableUpdateNoManager, "Nil pointer occured");
  if (!change.Buffer) throw EZDBException(ecDiskTableUpdateNoBuffer, "Nil pointer occured");
  TZDBRecordChangeResult result;
  result.RecordID = change.RecordID;
  TZDBOnFailure undo([&] { UndoFailedChange(change); });
  PrepareChange(change);
  // The keys taken out are those of the record as stored, whatever the
  // cursor thinks it was; a record that is gone is refused before
  // anything changes.
  if (!ReadStored(change.SessionID, change.RecordID)) return result;
  result.StampBefore = RecordManager()->ChangeCounter();
  // The BLOB values first: when writing them fails, no key has moved yet.
  const bool storedBlobs = blobManager_->WriteRecordBlobs(change.SessionID, change.Buffer);
  uint64_t movedIndexes = 0;
  result.Done = ReplaceRecord(change, spare_.data(), movedIndexes);
  if (!result.Done) {
    UndoFailedChange(change);
    return result;
  }
  if (storedBlobs) NamesNewBlobs(change.SessionID, change.RecordID);
  result.StampAfter = RecordManager()->ChangeCounter();
  NoteChange(result, movedIndexes);
  SaveCountersOf(change);
  FinishChange(change);
  return result;
}

TZDBRecordChangeResult TZDBDiskTableData::DeleteRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(ecDiskTableDeleteNoManager, "Nil pointer occured");
  TZDBRecordChangeResult result;
  result.RecordID = change.RecordID;
  TZDBOnFailure undo([&] { UndoFailedChange(change); });
  PrepareChange(change);
  // The BLOB values of the record as stored go.
  if (!ReadStored(change.SessionID, change.RecordID)) {
    UndoFailedChange(change);
    return result;
  }
  if (change.Buffer) FreeRecordBLOBCaches(change.Buffer);
  blobManager_->FreeRecordBlobs(change.SessionID, spare_.data());
  IndexManager()->DeleteKeys(change.SessionID, change.RecordID, spare_.data());
  result.StampBefore = RecordManager()->ChangeCounter();
  if (!RecordManager()->DeleteRecord(change.SessionID, change.RecordID)) {
    UndoFailedChange(change);
    return result;
  }
  result.StampAfter = RecordManager()->ChangeCounter();
  result.Done = true;
  NoteChange(result, kEveryIndex);
  SaveCountersOf(change);
  FinishChange(change);
  return result;
}

int64_t TZDBDiskTableData::GetLastAutoincValue(int32_t fieldNo, TZDBBaseSession* session) {
  TZDBTableLock lock(*this);
  return FieldManager()->GetLastSequenceValue(session, fieldNo);
}

void TZDBDiskTableData::RollbackTransaction(int32_t sessionID) {
  TZDBTableLock lock(*this);
  if (parked_.Valid) {
    // Read afresh at the next open.
    ReleaseManagers();
    return;
  }
  if (!RecordManager()) return;
  // The rollback gave the stored definitions back; the ones in memory may
  // name trees on pages it freed, or lack an index it kept.
  const bool definitionsChanged = HasDefinitionsChange(sessionID);
  if (definitionsChanged) ReloadMetaData(sessionID);
  LoadMostUpdated(sessionID);
  if (tempPageManager_) tempPageManager_->CancelChanges(sessionID);
  TZDBTableData::RollbackTransaction(sessionID);
  if (tempPageManager_) tempPageManager_->ApplyChanges(sessionID);
  if (definitionsChanged) {
    ForgetDefinitionsChange(sessionID);
    RefreshCursorDefinitions();
  }
}

void TZDBDiskTableData::TransactionCommitted(int32_t sessionID) {
  TZDBTableLock lock(*this);
  ForgetDefinitionsChange(sessionID);
}

}  // namespace zdb
