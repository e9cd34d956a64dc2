#include "engine/storage/table/ZDBMemoryEngine.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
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
  SetOpenOptions(false, true);
}

TZDBMemoryTableData::~TZDBMemoryTableData() {
  ReleaseStorage();
}

TZDBMemoryRecordManager* TZDBMemoryTableData::Records() const {
  return static_cast<TZDBMemoryRecordManager*>(RecordManager());
}

// ---------------------------------------------------------------------------
// Definitions and the table

void TZDBMemoryTableData::CreateRecordManager() {
  SetRecordManager(std::make_unique<TZDBMemoryRecordManager>(GetRecordSize(), delta_));
}

void TZDBMemoryTableData::SetFieldDefs(TZDBFieldDefs& fieldDefs) {
  SetFieldManager(nullptr);
  TZDBTableData::SetFieldDefs(fieldDefs);
}

void TZDBMemoryTableData::SetIndexDefs(TZDBIndexDefs& indexDefs) {
  // Temporary indexes live on the table's own pages too.
  SetIndexManager(std::make_unique<TZDBBaseIndexManager>(this, PageManager()));
  TZDBTableData::SetIndexDefs(indexDefs);
}

void TZDBMemoryTableData::SetConstraintDefs(TZDBConstraintDefs& constraintDefs) {
  CheckConstraintKinds(constraintDefs, 30040);
  SetConstraintManager(nullptr);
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
  RecordManager()->EmptyTable(kEngineSessionID);
  ApplyFor(ChangeBy(cursor));
  ApplySessionChanges(kEngineSessionID, false);
}

int64_t TZDBMemoryTableData::GetRecordNoLimit(int32_t) {
  // Record numbers are slots, holes included.
  return Records()->RecordCount() == 0 ? 0 : int64_t{Records()->LastSlot()} + 1;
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
  if (!FieldManager() || !FieldManager()->HasBlobFields()) return;
  const TZDBFieldDefs& fields = FieldManager()->FieldDefs();
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    if (IsBlobStorageType(fields.GetFieldDef(i)->BaseType)) f(i);
  }
}

uint32_t TZDBMemoryTableData::HandleOf(const uint8_t* buffer, int32_t fieldNo) const {
  if (GetBufferBit(fieldNo, buffer)) return 0;
  return LoadU32(buffer + FieldManager()->FieldDefs().GetFieldDef(fieldNo)->MemoryOffset);
}

void TZDBMemoryTableData::SetHandle(uint8_t* buffer, int32_t fieldNo, uint32_t handle) const {
  const TZDBFieldDef& field = *FieldManager()->FieldDefs().GetFieldDef(fieldNo);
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

std::unique_ptr<TZDBLocalBLOBStream> TZDBMemoryTableData::OpenBLOBStream(int32_t, uint8_t* buffer,
                                                                         bool, uint8_t mode,
                                                                         int32_t fieldNo) {
  TZDBTableLock lock(*this);
  const TZDBFieldDef& field = BLOBStreamField(fieldNo, 10420);
  auto inner = std::make_unique<TZDBTemporaryStream>(true);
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

void TZDBMemoryTableData::WriteBLOBFromStream(uint8_t* buffer, int32_t fieldNo,
                                              TZDBLocalBLOBStream& stream) {
  if (!stream.Modified) return;
  TZDBTableLock lock(*this);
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
  {
    TZDBOnFailure drop([&] { blobs_.Free(handle); });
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
  }
  blobs_.FreeIfPending(HandleOf(buffer, fieldNo));
  SetHandle(buffer, fieldNo, handle);
}

void TZDBMemoryTableData::ReadBLOB(int32_t, int32_t fieldNo, uint8_t*& data, TZDBBLOBInfo& info,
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

void TZDBMemoryTableData::WriteBLOB(int32_t fieldNo, const uint8_t* data, const TZDBBLOBInfo& info,
                                    uint8_t* buffer) {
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

void TZDBMemoryTableData::FreeBLOB(int32_t, uint8_t*& data, const TZDBBLOBInfo&, uint8_t*) {
  ZDBMemoryManager->ReleaseMem(data);
}

// ---------------------------------------------------------------------------
// Records

TZDBRecordChangeResult TZDBMemoryTableData::InsertRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(10010, "Nil pointer occured");
  if (!change.Buffer) throw EZDBException(10018, "Nil pointer occured");
  TZDBRecordChangeResult result = StoreRecord(change);
  if (!result.Done) return result;
  ApplyFor(change);
  MarkBlobsStored(change.Buffer);
  return result;
}

TZDBRecordChangeResult TZDBMemoryTableData::UpdateRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(10014, "Nil pointer occured");
  if (!change.Buffer) throw EZDBException(10017, "Nil pointer occured");
  TZDBRecordChangeResult result;
  result.RecordID = change.RecordID;
  // A slot without a record is refused before any index is touched.
  if (!Records()->IsRecord(change.RecordID.PageNo)) return result;

  // The keys to take out are those of the stored record.
  const uint8_t* slot = Records()->SlotData(change.RecordID.PageNo);
  std::vector<uint8_t> stored(slot, slot + Records()->RecordBufferSize());
  result.StampBefore = RecordManager()->ChangeCounter();
  if (!ReplaceRecord(change, stored.data())) return result;
  // Values the stored record named and the new one does not are freed.
  ForEachBlobField([&](int32_t i) {
    const uint32_t before = HandleOf(stored.data(), i);
    const uint32_t after = HandleOf(change.Buffer, i);
    if (before != after) blobs_.Free(before);
    blobs_.MarkStored(after);
  });
  result.StampAfter = RecordManager()->ChangeCounter();
  result.Done = true;
  ApplyFor(change);
  return result;
}

TZDBRecordChangeResult TZDBMemoryTableData::DeleteRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(10013, "Nil pointer occured");
  TZDBRecordChangeResult result;
  result.RecordID = change.RecordID;
  if (!Records()->IsRecord(change.RecordID.PageNo)) return result;

  // The record's values, as stored.
  const uint8_t* slot = Records()->SlotData(change.RecordID.PageNo);
  std::vector<uint8_t> stored(slot, slot + Records()->RecordBufferSize());
  IndexManager()->DeleteKeys(change.SessionID, change.RecordID, stored.data());
  result.StampBefore = RecordManager()->ChangeCounter();
  if (!RecordManager()->DeleteRecord(change.SessionID, change.RecordID)) return result;
  ForEachBlobField([&](int32_t i) { blobs_.Free(HandleOf(stored.data(), i)); });
  result.StampAfter = RecordManager()->ChangeCounter();
  result.Done = true;
  ApplyFor(change);
  return result;
}

void TZDBMemoryTableData::GotoPhysicalRecNo(int32_t, int64_t recNo, TZDBRecordID& recordID) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(10074, "Nil pointer occured");
  const int64_t slot = Records()->SlotOfPosition(recNo - 1);
  if (slot >= 0) recordID = {static_cast<int32_t>(slot), 0};
}

int64_t TZDBMemoryTableData::GetPhysicalRecNo(int32_t, const TZDBRecordID& recordID) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(10033, "Nil pointer occured");
  return Records()->PositionOfSlot(recordID.PageNo);
}

int64_t TZDBMemoryTableData::GetPhysicalRecordCount(int32_t) {
  if (!RecordManager()) throw EZDBException(10009, "Nil pointer occured");
  return RecordManager()->RecordCount();
}

int64_t TZDBMemoryTableData::GetLastAutoincValue(int32_t fieldNo, TZDBBaseSession* session) {
  return FieldManager()->GetLastSequenceValue(session, fieldNo);
}

// ---------------------------------------------------------------------------
// The "MEMORY" database

TZDBMemoryDatabaseData::TZDBMemoryDatabaseData() {
  SetDatabaseName("MEMORY");
}

TZDBMemoryDatabaseData::~TZDBMemoryDatabaseData() = default;

TZDBTableData* TZDBMemoryDatabaseData::CreateTableData(TZDBCursor& cursor) {
  TZDBSectionGuard lock(Section());
  return AddTableData(std::make_unique<TZDBMemoryTableData>(this, cursor.TableName()));
}

int32_t TZDBMemoryDatabaseData::GetNextObjectID() {
  TZDBSectionGuard lock(Section());
  return ++objectIDs_;
}

}  // namespace zdb
