#include "engine/storage/table/ZDBMemoryEngine.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/page/ZDBMemoryPageManager.h"
#include "engine/storage/record/ZDBMemoryRecordManager.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBSession.h"

namespace zdb {

TZDBMemoryTableData::TZDBMemoryTableData(TZDBDatabaseData* databaseData, std::string tableName,
                                         int32_t delta)
    : TZDBProcessTableData(databaseData, std::move(tableName)), delta_(delta) {
  SetOwnedPageManager(std::make_unique<TZDBMemoryPageManager>());
  DisableTempFiles = true;
}

TZDBMemoryTableData::~TZDBMemoryTableData() {
  ReleaseStorage();
}

TZDBMemoryRecordManager* TZDBMemoryTableData::Records() const {
  return static_cast<TZDBMemoryRecordManager*>(RecordManager.get());
}

// ---------------------------------------------------------------------------
// Definitions and the table

void TZDBMemoryTableData::CreateRecordManager() {
  RecordManager = std::make_unique<TZDBMemoryRecordManager>(GetRecordSize(), delta_);
}

void TZDBMemoryTableData::SetFieldDefs(TZDBFieldDefs& fieldDefs) {
  FieldManager.reset();
  TZDBTableData::SetFieldDefs(fieldDefs);
}

void TZDBMemoryTableData::SetIndexDefs(TZDBIndexDefs& indexDefs) {
  // Temporary indexes live on the table's own pages too.
  IndexManager = std::make_unique<TZDBBaseIndexManager>(this, PageManager);
  TZDBTableData::SetIndexDefs(indexDefs);
}

void TZDBMemoryTableData::SetConstraintDefs(TZDBConstraintDefs& constraintDefs) {
  CheckConstraintKinds(constraintDefs, 30040);
  ConstraintManager.reset();
  TZDBTableData::SetConstraintDefs(constraintDefs);
}

void TZDBMemoryTableData::CreateTable(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs,
                                      TZDBIndexDefs& indexDefs,
                                      TZDBConstraintDefs& constraintDefs) {
  CreateTableFrom(cursor, fieldDefs, indexDefs, constraintDefs, 10025);
}

void TZDBMemoryTableData::EmptyTable(TZDBCursor* cursor) {
  TZDBTableLock lock(*this);
  TZDBTableData::EmptyTable(cursor);
  // Pending values of buffers being edited go too: their handles then name
  // nothing.
  blobs_.Clear();
  RecordManager->EmptyTable(kEngineSessionID);
  ApplyFor(cursor);
  ApplySessionChanges(kEngineSessionID, false);
}

int64_t TZDBMemoryTableData::GetRecordNoLimit(int32_t) {
  // Record numbers are slots, holes included.
  return Records()->RecordCount == 0 ? 0 : int64_t{Records()->LastSlot()} + 1;
}

int64_t TZDBMemoryTableData::RecordIDToRecNo(const TZDBRecordID& recordID) {
  return recordID.PageNo;
}

TZDBRecordID TZDBMemoryTableData::RecNoToRecordID(int64_t recNo) {
  return {static_cast<int32_t>(recNo), 0};
}

// ---------------------------------------------------------------------------
// BLOB values

template <class F>
void TZDBMemoryTableData::ForEachBlobField(F&& f) const {
  if (!FieldManager || !FieldManager->HasBlobFields()) return;
  const TZDBFieldDefs& fields = FieldManager->FieldDefs();
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    if (IsBlobStorageType(fields.GetFieldDef(i)->BaseType)) f(i);
  }
}

uint32_t TZDBMemoryTableData::HandleOf(const uint8_t* buffer, int32_t fieldNo) const {
  if (GetBufferBit(fieldNo, buffer)) return 0;
  return LoadU32(buffer + FieldManager->FieldDefs().GetFieldDef(fieldNo)->MemoryOffset);
}

void TZDBMemoryTableData::SetHandle(uint8_t* buffer, int32_t fieldNo, uint32_t handle) const {
  const TZDBFieldDef& field = *FieldManager->FieldDefs().GetFieldDef(fieldNo);
  uint8_t* at = buffer + field.MemoryOffset;
  std::memset(at, 0, static_cast<size_t>(field.MemorySize));
  StoreU32(at, handle);
  SetBufferBit(handle == 0, fieldNo, buffer);
}

const TZDBMemoryBlobStore::Value& TZDBMemoryTableData::ValueOf(const uint8_t* buffer,
                                                               int32_t fieldNo,
                                                               int32_t missingCode) const {
  const TZDBMemoryBlobStore::Value* value = blobs_.Find(HandleOf(buffer, fieldNo));
  if (!value) throw EZDBException(missingCode, "Nil pointer occured");
  return *value;
}

void TZDBMemoryTableData::MarkBlobsStored(const uint8_t* buffer) {
  ForEachBlobField([&](int32_t i) { blobs_.MarkStored(HandleOf(buffer, i)); });
}

void TZDBMemoryTableData::FreeBLOBCache(uint8_t* buffer, int32_t fieldNo) {
  if (!buffer || GetBufferBit(fieldNo, buffer)) return;
  TZDBTableLock lock(*this);
  if (blobs_.FreeIfPending(HandleOf(buffer, fieldNo))) SetHandle(buffer, fieldNo, 0);
}

void TZDBMemoryTableData::DiscardRecordBLOBCaches(uint8_t* buffer) {
  FreeRecordBLOBCaches(buffer);
}

std::unique_ptr<TZDBLocalBLOBStream> TZDBMemoryTableData::OpenBLOBStream(TZDBCursor& cursor, bool,
                                                                         uint8_t mode,
                                                                         int32_t fieldNo) {
  TZDBTableLock lock(*this);
  const TZDBFieldDef& field = BLOBStreamField(fieldNo, 10420);
  auto inner = std::make_unique<TZDBTemporaryStream>(true);
  uint8_t* buffer = cursor.RecordBuffer;
  if (BLOBStreamStartsEmpty(mode, buffer, fieldNo)) {
    return TZDBLocalBLOBStream::Open(field, std::move(inner), true, 0, 0, buffer, mode, fieldNo);
  }
  const TZDBMemoryBlobStore::Value& value = ValueOf(buffer, fieldNo, 10112);
  for (int64_t done = 0; done < value.DataSize();) {
    const auto part = static_cast<int32_t>(std::min<int64_t>(value.DataSize() - done, 1 << 30));
    inner->WriteBuffer(value.Data() + done, part);
    done += part;
  }
  return TZDBLocalBLOBStream::Open(field, std::move(inner), false, value.BlockCount(),
                                   value.UncompressedSize(), buffer, mode, fieldNo);
}

void TZDBMemoryTableData::WriteBLOBFromStream(TZDBCursor& cursor, int32_t fieldNo,
                                              TZDBLocalBLOBStream& stream) {
  if (!stream.Modified) return;
  TZDBTableLock lock(*this);
  uint8_t* buffer = cursor.RecordBuffer;
  if (!buffer) throw EZDBException(10118, "Nil pointer occured");
  if (stream.Value().Size() == 0) {
    blobs_.FreeIfPending(HandleOf(buffer, fieldNo));
    SetHandle(buffer, fieldNo, 0);
    return;
  }
  TZDBStream& inner = stream.Inner();
  const int64_t size = inner.Size();
  const TZDBBLOBDescriptor& descriptor = stream.Value().Descriptor();
  const uint32_t handle =
      blobs_.Add(static_cast<int32_t>(descriptor.BlockCount), descriptor.UncompressedSize, size);
  try {
    const int64_t position = inner.Position();
    inner.SetPosition(0);
    uint8_t* data = blobs_.MutableData(handle);
    for (int64_t done = 0; done < size;) {
      const auto part = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 30));
      const int32_t read = inner.Read(data + done, part);
      if (read != part) {
        throw EZDBException::CreateFmt(10117,
                                       "Cannot read from stream. Position = %d, Stream size = "
                                       "%d, Block size = %d, Bytes Read = %d",
                                       int64_t{0}, size, size, done + std::max(read, 0));
      }
      done += part;
    }
    inner.SetPosition(position);
  } catch (...) {
    blobs_.Free(handle);
    throw;
  }
  blobs_.FreeIfPending(HandleOf(buffer, fieldNo));
  SetHandle(buffer, fieldNo, handle);
}

void TZDBMemoryTableData::ReadBLOB(TZDBCursor&, int32_t fieldNo, uint8_t*& data, TZDBBLOBInfo& info,
                                   uint8_t* buffer) {
  TZDBTableLock lock(*this);
  data = nullptr;
  info = {};
  if (!buffer || GetBufferBit(fieldNo, buffer)) return;
  const TZDBMemoryBlobStore::Value& value = ValueOf(buffer, fieldNo, 10511);
  info.BlockCount = value.BlockCount();
  info.UncompressedSize = value.UncompressedSize();
  info.DataSize = value.DataSize();
  if (info.DataSize == 0) return;
  data = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(info.DataSize));
  std::memcpy(data, value.Data(), static_cast<size_t>(info.DataSize));
}

void TZDBMemoryTableData::WriteBLOB(TZDBCursor&, int32_t fieldNo, const uint8_t* data,
                                    const TZDBBLOBInfo& info, uint8_t* buffer) {
  TZDBTableLock lock(*this);
  if (!buffer) throw EZDBException(10118, "Nil pointer occured");
  uint32_t handle = 0;
  if (info.DataSize > 0) {
    handle = blobs_.Add(info.BlockCount, info.UncompressedSize, info.DataSize);
    std::memcpy(blobs_.MutableData(handle), data, static_cast<size_t>(info.DataSize));
  }
  blobs_.FreeIfPending(HandleOf(buffer, fieldNo));
  SetHandle(buffer, fieldNo, handle);
}

void TZDBMemoryTableData::FreeBLOB(TZDBCursor&, int32_t, uint8_t*& data, const TZDBBLOBInfo&,
                                   uint8_t*) {
  ZDBMemoryManager->ReleaseMem(data);
}

// ---------------------------------------------------------------------------
// Records

bool TZDBMemoryTableData::InsertRecord(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!RecordManager) throw EZDBException(10010, "Nil pointer occured");
  if (!cursor.RecordBuffer) throw EZDBException(10018, "Nil pointer occured");
  if (!InsertCursorRecord(cursor)) return false;
  MarkBlobsStored(cursor.RecordBuffer);
  return true;
}

bool TZDBMemoryTableData::UpdateRecord(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!RecordManager) throw EZDBException(10014, "Nil pointer occured");
  if (!cursor.RecordBuffer) throw EZDBException(10017, "Nil pointer occured");
  const TZDBRecordID recordID = cursor.CurrentRecordID;
  // A slot without a record answers False before any index is touched.
  if (!Records()->IsRecord(recordID.PageNo)) return false;

  // The keys to take out are those of the stored record.
  std::vector<uint8_t> stored(Records()->SlotData(recordID.PageNo),
                              Records()->SlotData(recordID.PageNo) + Records()->RecordBufferSize);
  stored.resize(std::max<size_t>(stored.size(), static_cast<size_t>(cursor.RecordBufferSize)));
  uint8_t* const oldBuffer = cursor.OldRecordBuffer;
  cursor.OldRecordBuffer = stored.data();
  const int32_t counterBefore = RecordManager->ChangeCounter;
  bool updated = false;
  try {
    IndexManager->UpdateKeys(cursor, true);
    updated = RecordManager->UpdateRecord(SessionOf(&cursor), cursor.RecordBuffer, recordID);
    if (updated) {
      IndexManager->UpdateKeys(cursor, false);
    } else {
      // The old keys go back in.
      std::swap(cursor.OldRecordBuffer, cursor.RecordBuffer);
      IndexManager->UpdateKeys(cursor, false);
      std::swap(cursor.OldRecordBuffer, cursor.RecordBuffer);
    }
  } catch (...) {
    cursor.OldRecordBuffer = oldBuffer;
    throw;
  }
  cursor.OldRecordBuffer = oldBuffer;
  if (!updated) return false;
  // Values the stored record named and the new one does not are freed.
  ForEachBlobField([&](int32_t i) {
    const uint32_t before = HandleOf(stored.data(), i);
    const uint32_t after = HandleOf(cursor.RecordBuffer, i);
    if (before != after) blobs_.Free(before);
    blobs_.MarkStored(after);
  });
  UpdateCursorBitmap(cursor, recordID, counterBefore, true);
  ApplyFor(&cursor);
  return true;
}

bool TZDBMemoryTableData::DeleteRecord(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!RecordManager) throw EZDBException(10013, "Nil pointer occured");
  const TZDBRecordID recordID = cursor.CurrentRecordID;
  if (!Records()->IsRecord(recordID.PageNo)) return false;

  // Where the cursor stands afterwards: the next record it sees, else the
  // prior one, else before the first.
  const TZDBCursorPosition position = cursor.SavePosition();
  uint8_t* const buffer = cursor.RecordBuffer;
  std::vector<uint8_t> spare(
      static_cast<size_t>(std::max(cursor.RecordBufferSize, RecordManager->RecordBufferSize + 7)));
  cursor.RecordBuffer = spare.data();
  bool hasNeighbour = false;
  TZDBRecordID neighbour;
  try {
    hasNeighbour = GetRecord(cursor, grmNext) == grrFound;
    if (!hasNeighbour) {
      cursor.RestorePosition(position);
      hasNeighbour = GetRecord(cursor, grmPrior) == grrFound;
    }
    neighbour = cursor.CurrentRecordID;
  } catch (...) {
    cursor.RecordBuffer = buffer;
    cursor.RestorePosition(position);
    throw;
  }
  cursor.RecordBuffer = buffer;
  cursor.RestorePosition(position);

  // The record's values, as stored.
  std::vector<uint8_t> stored(Records()->SlotData(recordID.PageNo),
                              Records()->SlotData(recordID.PageNo) + Records()->RecordBufferSize);
  stored.resize(spare.size());
  if (!cursor.RecordBuffer) cursor.RecordBuffer = stored.data();
  try {
    IndexManager->DeleteKeys(cursor);
  } catch (...) {
    cursor.RecordBuffer = buffer;
    throw;
  }
  cursor.RecordBuffer = buffer;
  const int32_t counterBefore = RecordManager->ChangeCounter;
  if (!RecordManager->DeleteRecord(SessionOf(&cursor), recordID)) return false;
  ForEachBlobField([&](int32_t i) { blobs_.Free(HandleOf(stored.data(), i)); });
  UpdateCursorBitmap(cursor, recordID, counterBefore, false);
  if (hasNeighbour) {
    cursor.Bof = false;
    cursor.Eof = false;
    cursor.CurrentRecordID = neighbour;
  } else {
    cursor.Bof = true;
    cursor.Eof = false;
  }
  ApplyFor(&cursor);
  return true;
}

void TZDBMemoryTableData::GotoPhysicalRecNo(TZDBCursor& cursor, int64_t recNo) {
  TZDBTableLock lock(*this);
  if (!RecordManager) throw EZDBException(10074, "Nil pointer occured");
  const int64_t slot = Records()->SlotOfPosition(recNo - 1);
  if (slot >= 0) cursor.CurrentRecordID = {static_cast<int32_t>(slot), 0};
}

int64_t TZDBMemoryTableData::GetPhysicalRecNo(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!RecordManager) throw EZDBException(10033, "Nil pointer occured");
  return Records()->PositionOfSlot(cursor.CurrentRecordID.PageNo);
}

int64_t TZDBMemoryTableData::GetPhysicalRecordCount(TZDBCursor&) {
  if (!RecordManager) throw EZDBException(10009, "Nil pointer occured");
  return RecordManager->RecordCount;
}

int64_t TZDBMemoryTableData::GetLastAutoincValue(int32_t fieldNo, TZDBBaseSession* session) {
  return FieldManager->GetLastSequenceValue(session, fieldNo);
}

// ---------------------------------------------------------------------------
// The "MEMORY" database

TZDBMemoryDatabaseData::TZDBMemoryDatabaseData() {
  SetDatabaseName("MEMORY");
}

TZDBMemoryDatabaseData::~TZDBMemoryDatabaseData() = default;

TZDBTableData* TZDBMemoryDatabaseData::CreateTableData(TZDBCursor& cursor) {
  TZDBSectionGuard lock(Section());
  return AddTableData(std::make_unique<TZDBMemoryTableData>(this, cursor.TableName));
}

int32_t TZDBMemoryDatabaseData::GetNextObjectID() {
  TZDBSectionGuard lock(Section());
  return ++objectIDs_;
}

}  // namespace zdb
