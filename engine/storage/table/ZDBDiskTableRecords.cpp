// The record half of the disk table data: reads under the read lock,
// inserts, updates and deletes, record numbers and BLOB values.
#include <algorithm>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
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
  ReadLock(TZDBDiskTableData& table, TZDBCursor& cursor, int32_t lockedCode, bool onPages)
      : table_(table), sessionID_(table.SessionOf(&cursor)) {
    if (!table.InMultiUser()) {
      held_ = true;
      return;
    }
    locked_ = table.LockTable(sessionID_, ltRead, kReadLockBudget, TZDBEditLocks::Ignore);
    if (!locked_) {
      if (lockedCode != 0) throw EZDBException(lockedCode, "Table is locked");
      return;
    }
    try {
      table.LoadMostUpdated(sessionID_);
      if (onPages) {
        Cache().BeginTableOperation(sessionID_, table.TableID);
        operation_ = true;
      }
    } catch (...) {
      Release();
      throw;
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
      if (operation_) Cache().EndTableOperation(sessionID_, table_.TableID);
      operation_ = false;
      if (locked_) table_.UnlockTable(sessionID_, ltRead, {});
      locked_ = false;
    } catch (...) {
      ReportError("table '%s': %s", table_.TableName, CurrentExceptionText());
    }
  }

  TZDBDiskTableData& table_;
  int32_t sessionID_;
  bool locked_ = false;
  bool operation_ = false;
  bool held_ = false;
};

void TZDBDiskTableData::RefreshTemporaryIndexes(TZDBCursor& cursor) {
  if (IndexManager->RefreshTemporaryIndexes(cursor)) {
    TempPageManager->ApplyChanges(SessionOf(&cursor));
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

void TZDBDiskTableData::ReleaseRecordBuffer(uint8_t* buffer) {
  TZDBTableLock lock(*this);
  if (BlobManager) FreeRecordBLOBCaches(buffer);
}

// ---------------------------------------------------------------------------
// Reading

uint8_t TZDBDiskTableData::GetRecord(TZDBCursor& cursor, TZDBGetRecordMode mode) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor, 0, true);
  if (!read.Held()) return grrNotFound;
  if (InMultiUser()) RefreshTemporaryIndexes(cursor);
  return TZDBTableData::GetRecord(cursor, mode);
}

bool TZDBDiskTableData::LocateRecord(TZDBCursor& cursor, TZDBExpression* condition) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor, 20214, true);
  return TZDBTableData::LocateRecord(cursor, condition);
}

bool TZDBDiskTableData::FindKey(TZDBCursor& cursor, TZDBScanKind mode) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor, 20215, true);
  return TZDBTableData::FindKey(cursor, mode);
}

void TZDBDiskTableData::SetRecNo(TZDBCursor& cursor, int64_t recNo) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor, 20216, true);
  TZDBTableData::SetRecNo(cursor, recNo);
}

int64_t TZDBDiskTableData::GetRecNo(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor, 20217, true);
  return TZDBTableData::GetRecNo(cursor);
}

int64_t TZDBDiskTableData::GetPhysicalRecordCount(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor, 20218, false);
  return RecordManager->RecordCount;
}

void TZDBDiskTableData::GotoPhysicalRecNo(TZDBCursor& cursor, int64_t recNo) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor, 20219, true);
  DiskRecords()->GotoPhysicalRecNo(SessionOf(&cursor), cursor.CurrentRecordID, recNo);
}

int64_t TZDBDiskTableData::GetPhysicalRecNo(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  ReadLock read(*this, cursor, 20220, true);
  return DiskRecords()->GetPhysicalRecNo(SessionOf(&cursor), cursor.CurrentRecordID);
}

// ---------------------------------------------------------------------------
// Changing records

bool TZDBDiskTableData::ReadStored(int32_t sessionID, const TZDBRecordID& recordID) {
  spare_.assign(static_cast<size_t>(RecordManager->RecordBufferSize + 7), 0);
  TZDBRecordRequest request;
  request.Mode = grmCurrent;
  request.RecordID = recordID;
  request.Buffer = spare_.data();
  try {
    RecordManager->ReadRecord(sessionID, request);
  } catch (const EZDBException&) {
    // A record id that names no record of the table.
    return false;
  }
  return request.Result == grrFound;
}

bool TZDBDiskTableData::InsertRecord(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!RecordManager) throw EZDBException(20135, "Nil pointer occured");
  if (!cursor.RecordBuffer) throw EZDBException(20136, "Nil pointer occured");
  const int32_t sessionID = SessionOf(&cursor);
  try {
    if (InMultiUser()) RefreshTemporaryIndexes(cursor);
    BlobManager->WriteRecordBlobs(sessionID, cursor.RecordBuffer);
    if (!StoreCursorRecord(cursor, sessionID)) {
      UndoFailedChange(cursor);
      return false;
    }
    SaveMostUpdated(sessionID);
    FinishChange(cursor);
  } catch (...) {
    UndoFailedChange(cursor);
    throw;
  }
  return true;
}

bool TZDBDiskTableData::UpdateRecord(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!RecordManager) throw EZDBException(20138, "Nil pointer occured");
  if (!cursor.RecordBuffer) throw EZDBException(20139, "Nil pointer occured");
  const int32_t sessionID = SessionOf(&cursor);
  const TZDBRecordID recordID = cursor.CurrentRecordID;
  uint8_t* const oldBuffer = cursor.OldRecordBuffer;
  bool updated = false;
  try {
    if (InMultiUser()) {
      LoadMostUpdated(sessionID);
      RefreshTemporaryIndexes(cursor);
    }
    // The keys taken out are those of the record as stored, whatever the
    // cursor thinks it was; a record that is gone answers False before
    // anything changes.
    if (!ReadStored(sessionID, recordID)) return false;
    cursor.OldRecordBuffer = spare_.data();
    const int32_t counterBefore = RecordManager->ChangeCounter;
    IndexManager->UpdateKeys(cursor, true);
    BlobManager->WriteRecordBlobs(sessionID, cursor.RecordBuffer);
    updated = RecordManager->UpdateRecord(sessionID, cursor.RecordBuffer, recordID);
    if (updated) {
      IndexManager->UpdateKeys(cursor, false);
    } else {
      // The old keys go back in.
      std::swap(cursor.OldRecordBuffer, cursor.RecordBuffer);
      IndexManager->UpdateKeys(cursor, false);
      std::swap(cursor.OldRecordBuffer, cursor.RecordBuffer);
    }
    cursor.OldRecordBuffer = oldBuffer;
    if (!updated) {
      UndoFailedChange(cursor);
      return false;
    }
    UpdateCursorBitmap(cursor, recordID, counterBefore, true);
    SaveMostUpdated(sessionID);
    FinishChange(cursor);
  } catch (...) {
    cursor.OldRecordBuffer = oldBuffer;
    UndoFailedChange(cursor);
    throw;
  }
  return true;
}

bool TZDBDiskTableData::DeleteRecord(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!RecordManager) throw EZDBException(20137, "Nil pointer occured");
  const int32_t sessionID = SessionOf(&cursor);
  const TZDBRecordID recordID = cursor.CurrentRecordID;
  uint8_t* const buffer = cursor.RecordBuffer;
  try {
    if (InMultiUser()) {
      LoadMostUpdated(sessionID);
      RefreshTemporaryIndexes(cursor);
    }
    // Where the cursor stands afterwards: the next record it sees, else
    // the prior one, else before the first.
    const TZDBCursorPosition position = cursor.SavePosition();
    std::vector<uint8_t>& spare = neighbour_;
    spare.assign(
        static_cast<size_t>(std::max(cursor.RecordBufferSize, RecordManager->RecordBufferSize + 7)),
        0);
    cursor.RecordBuffer = spare.data();
    bool hasNeighbour = false;
    TZDBRecordID neighbour;
    try {
      hasNeighbour = TZDBTableData::GetRecord(cursor, grmNext) == grrFound;
      if (!hasNeighbour) {
        cursor.RestorePosition(position);
        hasNeighbour = TZDBTableData::GetRecord(cursor, grmPrior) == grrFound;
      }
      neighbour = cursor.CurrentRecordID;
      DropBlobCaches(spare.data());
    } catch (...) {
      cursor.RecordBuffer = buffer;
      cursor.RestorePosition(position);
      throw;
    }
    cursor.RecordBuffer = buffer;
    cursor.RestorePosition(position);

    // The BLOB values of the record as stored go.
    if (!ReadStored(sessionID, recordID)) {
      UndoFailedChange(cursor);
      return false;
    }
    if (buffer) FreeRecordBLOBCaches(buffer);
    BlobManager->FreeRecordBlobs(sessionID, spare_.data());
    if (!buffer) cursor.RecordBuffer = spare_.data();
    try {
      IndexManager->DeleteKeys(cursor);
    } catch (...) {
      cursor.RecordBuffer = buffer;
      throw;
    }
    cursor.RecordBuffer = buffer;
    const int32_t counterBefore = RecordManager->ChangeCounter;
    if (!RecordManager->DeleteRecord(sessionID, recordID)) {
      UndoFailedChange(cursor);
      return false;
    }
    SaveMostUpdated(sessionID);
    FinishChange(cursor);
    UpdateCursorBitmap(cursor, recordID, counterBefore, false);
    if (hasNeighbour) {
      cursor.Bof = false;
      cursor.Eof = false;
      cursor.CurrentRecordID = neighbour;
    } else {
      cursor.Bof = true;
      cursor.Eof = false;
    }
  } catch (...) {
    cursor.RecordBuffer = buffer;
    UndoFailedChange(cursor);
    throw;
  }
  return true;
}

int64_t TZDBDiskTableData::GetLastAutoincValue(int32_t fieldNo, TZDBBaseSession* session) {
  TZDBTableLock lock(*this);
  return FieldManager->GetLastSequenceValue(session, fieldNo);
}

void TZDBDiskTableData::RollbackTransaction(int32_t sessionID) {
  TZDBTableLock lock(*this);
  if (!RecordManager) return;
  // The rollback gave the stored definitions back; the ones in memory may
  // name trees on pages it freed, or lack an index it kept.
  const bool definitionsChanged = HasDefinitionsChange(sessionID);
  if (definitionsChanged) ReloadMetaData(sessionID);
  LoadMostUpdated(sessionID);
  if (TempPageManager) TempPageManager->CancelChanges(sessionID);
  TZDBTableData::RollbackTransaction(sessionID);
  if (TempPageManager) TempPageManager->ApplyChanges(sessionID);
  if (definitionsChanged) {
    ForgetDefinitionsChange(sessionID);
    RefreshCursorDefinitions();
  }
}

void TZDBDiskTableData::TransactionCommitted(int32_t sessionID) {
  TZDBTableLock lock(*this);
  ForgetDefinitionsChange(sessionID);
}

// ---------------------------------------------------------------------------
// BLOB values

void TZDBDiskTableData::FreeBLOBCache(uint8_t* buffer, int32_t fieldNo) {
  TZDBTableLock lock(*this);
  if (BlobManager) BlobManager->FreeCachedField(buffer, fieldNo, false);
}

void TZDBDiskTableData::DropBlobCaches(uint8_t* buffer) {
  if (!buffer || !BlobManager || !HasBlobFields()) return;
  const TZDBFieldDefs& fields = FieldManager->FieldDefs();
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    if (IsBlobStorageType(fields.GetFieldDef(i)->BaseType)) {
      BlobManager->FreeCachedField(buffer, i, true);
    }
  }
}

void TZDBDiskTableData::DiscardRecordBLOBCaches(uint8_t* buffer) {
  TZDBTableLock lock(*this);
  DropBlobCaches(buffer);
}

std::unique_ptr<TZDBLocalBLOBStream> TZDBDiskTableData::OpenBLOBStream(TZDBCursor& cursor, bool,
                                                                       uint8_t mode,
                                                                       int32_t fieldNo) {
  TZDBTableLock lock(*this);
  const TZDBFieldDef& field = BLOBStreamField(fieldNo, 20149);
  auto inner = std::make_unique<TZDBTemporaryStream>(DisableTempFiles);
  uint8_t* buffer = cursor.RecordBuffer;
  if (BLOBStreamStartsEmpty(mode, buffer, fieldNo)) {
    return TZDBLocalBLOBStream::Open(field, std::move(inner), true, 0, 0, buffer, mode, fieldNo);
  }
  try {
    TZDBBLOBDescriptor descriptor;
    BlobManager->ReadToStream(SessionOf(&cursor), buffer, *inner, descriptor, fieldNo);
    if (descriptor.UncompressedSize < 0) throw EZDBException(20248, "Invalid blob field size");
    return TZDBLocalBLOBStream::Open(field, std::move(inner), false, descriptor.BlockCount,
                                     descriptor.UncompressedSize, buffer, mode, fieldNo);
  } catch (...) {
    BlobManager->FreeCachedField(buffer, fieldNo, true);
    throw;
  }
}

void TZDBDiskTableData::WriteBLOBFromStream(TZDBCursor& cursor, int32_t fieldNo,
                                            TZDBLocalBLOBStream& stream) {
  TZDBTableLock lock(*this);
  if (!cursor.RecordBuffer) throw EZDBException(20136, "Nil pointer occured");
  BlobManager->WriteFromStream(cursor.RecordBuffer, fieldNo, stream.Value(), stream.Inner(),
                               stream.Modified);
}

void TZDBDiskTableData::ReadBLOB(TZDBCursor& cursor, int32_t fieldNo, uint8_t*& data,
                                 TZDBBLOBInfo& info, uint8_t* buffer) {
  TZDBTableLock lock(*this);
  if (!buffer) throw EZDBException(20136, "Nil pointer occured");
  BlobManager->ReadBlob(SessionOf(&cursor), buffer, data, info, fieldNo);
}

void TZDBDiskTableData::WriteBLOB(TZDBCursor&, int32_t fieldNo, const uint8_t* data,
                                  const TZDBBLOBInfo& info, uint8_t* buffer) {
  TZDBTableLock lock(*this);
  if (!buffer) throw EZDBException(20136, "Nil pointer occured");
  BlobManager->WriteBlob(buffer, data, info, fieldNo);
}

void TZDBDiskTableData::FreeBLOB(TZDBCursor&, int32_t fieldNo, uint8_t*& data, const TZDBBLOBInfo&,
                                 uint8_t* buffer) {
  TZDBTableLock lock(*this);
  if (buffer && BlobManager) BlobManager->FreeCacheEntry(buffer, fieldNo, false);
  data = nullptr;
}

}  // namespace zdb
