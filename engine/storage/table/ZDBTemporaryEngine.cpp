#include "engine/storage/table/ZDBTemporaryEngine.h"

#include <cstring>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/page/ZDBTemporaryPageManager.h"
#include "engine/storage/record/ZDBTemporaryRecordManager.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"

namespace zdb {

namespace {

constexpr const char* kSeekMessage = "Cannot set stream position to %d. Position = %d, Size = %d";
constexpr const char* kReadMessage =
    "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d";
constexpr const char* kWriteMessage =
    "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d";

// Reads count bytes at the stream's position; fewer raise code.
void ReadExactly(TZDBStream& stream, uint8_t* data, int64_t count, int32_t code) {
  for (int64_t done = 0; done < count;) {
    const int64_t at = stream.Position();
    const auto part = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 30));
    const int32_t read = std::max(stream.Read(data + done, part), 0);
    if (read != part) {
      throw EZDBException::CreateFmt(code, kReadMessage, at, stream.Size(), part, read);
    }
    done += part;
  }
}

void WriteExactly(TZDBStream& stream, const uint8_t* data, int64_t count, int32_t code) {
  for (int64_t done = 0; done < count;) {
    const int64_t at = stream.Position();
    const auto part = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 30));
    const int32_t written = std::max(stream.Write(data + done, part), 0);
    if (written != part) {
      throw EZDBException::CreateFmt(code, kWriteMessage, at, stream.Size(), part, written);
    }
    done += part;
  }
}

void SeekTo(TZDBStream& stream, int64_t position, int32_t code) {
  const int64_t old = stream.Position();
  stream.SetPosition(position);
  if (stream.Position() != position) {
    throw EZDBException::CreateFmt(code, kSeekMessage, position, old, stream.Size());
  }
}

}  // namespace

TZDBTemporaryTableData::TZDBTemporaryTableData(TZDBDatabaseData* databaseData,
                                               std::string tableName, int32_t growthDelta,
                                               int32_t writeBufferRecords)
    : TZDBProcessTableData(databaseData, std::move(tableName)),
      growthDelta_(growthDelta),
      writeBufferRecords_(writeBufferRecords) {}

TZDBTemporaryTableData::~TZDBTemporaryTableData() {
  ReleaseStorage();
  FreeBlobStream();
}

TZDBTemporaryRecordManager* TZDBTemporaryTableData::Records() const {
  return static_cast<TZDBTemporaryRecordManager*>(RecordManager());
}

TZDBTemporaryPageManager* TZDBTemporaryTableData::IndexPages() const {
  return static_cast<TZDBTemporaryPageManager*>(PageManager());
}

// ---------------------------------------------------------------------------
// Definitions and the table

void TZDBTemporaryTableData::CreateRecordManager() {
  SetRecordManager(std::make_unique<TZDBTemporaryRecordManager>(
      GetRecordSize(), DisableTempFiles(), growthDelta_, writeBufferRecords_, AvailableMemory));
}

void TZDBTemporaryTableData::SetFieldDefs(TZDBFieldDefs& fieldDefs) {
  SetFieldManager(nullptr);
  TZDBTableData::SetFieldDefs(fieldDefs);
}

void TZDBTemporaryTableData::SetIndexDefs(TZDBIndexDefs& indexDefs) {
  SetIndexManager(std::make_unique<TZDBBaseIndexManager>(this, PageManager()));
  TZDBTableData::SetIndexDefs(indexDefs);
}

void TZDBTemporaryTableData::SetConstraintDefs(TZDBConstraintDefs& constraintDefs) {
  SetConstraintManager(nullptr);
  TZDBTableData::SetConstraintDefs(constraintDefs);
}

void TZDBTemporaryTableData::CreateTable(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs,
                                         TZDBIndexDefs& indexDefs,
                                         TZDBConstraintDefs& constraintDefs) {
  if (fieldDefs.GetCount() == 0) {
    throw EZDBException(10132, "Error creating table - no fields were specified");
  }
  TZDBTableLock lock(*this);
  if (cursor) SetOpenOptions(RepairOnOpen(), cursor->Options().DisableTempFiles);
  SetOwnedPageManager(
      std::make_unique<TZDBTemporaryPageManager>(DisableTempFiles(), AvailableMemory));
  CreateTableFrom(cursor, fieldDefs, indexDefs, constraintDefs, 10132);
  if (FieldManager()->HasBlobFields()) CreateBlobStream();
}

void TZDBTemporaryTableData::EmptyTable(TZDBCursor* cursor) {
  TZDBTableLock lock(*this);
  // The stored values are given up; a table in use keeps a stream to
  // write new ones into.
  if (blobStream_) CreateBlobStream();
  TZDBTableData::EmptyTable(cursor);
  RecordManager()->EmptyTable(kEngineSessionID);
  ApplyFor(ChangeBy(cursor));
  ApplySessionChanges(kEngineSessionID, false);
}

void TZDBTemporaryTableData::CreateBlobStream() {
  FreeBlobStream();
  if (DisableTempFiles()) {
    auto stream = std::make_unique<TZDBMemoryStream>();
    blobStream_ = std::move(stream);
  } else {
    blobStream_ = std::make_unique<TZDBTemporaryStream>(false);
  }
}

void TZDBTemporaryTableData::FreeBlobStream() {
  blobStream_.reset();
}

int64_t TZDBTemporaryTableData::GetRecordNoLimit(int32_t) {
  return RecordManager() ? RecordManager()->RecordCount() : 0;
}

int64_t TZDBTemporaryTableData::RecordIDToRecNo(const TZDBRecordID& recordID) {
  return TemporaryRecordNumber(recordID);
}

TZDBRecordID TZDBTemporaryTableData::RecNoToRecordID(int64_t recNo) {
  return TemporaryRecordID(recNo);
}

// ---------------------------------------------------------------------------
// BLOB values

void TZDBTemporaryTableData::SetPosition(uint8_t* buffer, int32_t fieldNo, int64_t position) const {
  const TZDBFieldDef& field = *FieldManager()->FieldDefs().GetFieldDef(fieldNo);
  uint8_t* at = buffer + field.MemoryOffset;
  std::memset(at, 0, static_cast<size_t>(field.MemorySize));
  if (position >= 0) StoreU64(at, static_cast<uint64_t>(position));
  SetBufferBit(position < 0, fieldNo, buffer);
}

TZDBTemporaryTableData::Head TZDBTemporaryTableData::ReadHead(const uint8_t* buffer,
                                                              int32_t fieldNo, int32_t seekCode,
                                                              int32_t readCode) {
  const TZDBFieldDef& field = *FieldManager()->FieldDefs().GetFieldDef(fieldNo);
  Head head;
  head.Position = static_cast<int64_t>(LoadU64(buffer + field.MemoryOffset));
  if (head.Position < 0 || head.Position > blobStream_->Size() - kBlobHeadSize) {
    throw EZDBException::CreateFmt(seekCode, kSeekMessage, head.Position, blobStream_->Position(),
                                   blobStream_->Size());
  }
  SeekTo(*blobStream_, head.Position, seekCode);
  uint8_t bytes[kBlobHeadSize];
  ReadExactly(*blobStream_, bytes, kBlobHeadSize, readCode);
  head.BlockCount = LoadI32(bytes);
  head.UncompressedSize = static_cast<int64_t>(LoadU64(bytes + 4));
  head.DataSize = static_cast<int64_t>(LoadU64(bytes + 12));
  // The bytes must lie inside the stream.
  if (head.DataSize < 0 || head.DataSize > blobStream_->Size() - blobStream_->Position()) {
    throw EZDBException::CreateFmt(readCode, kReadMessage, head.Position, blobStream_->Size(),
                                   kBlobHeadSize, kBlobHeadSize);
  }
  return head;
}

int64_t TZDBTemporaryTableData::AppendValue(int32_t blockCount, int64_t uncompressedSize,
                                            int64_t dataSize, const uint8_t* data,
                                            TZDBStream* source, int32_t seekCode,
                                            int32_t writeCode) {
  const int64_t end = blobStream_->Size();
  SeekTo(*blobStream_, end, seekCode);
  uint8_t head[kBlobHeadSize];
  StoreI32(head, blockCount);
  StoreU64(head + 4, static_cast<uint64_t>(uncompressedSize));
  StoreU64(head + 12, static_cast<uint64_t>(dataSize));
  WriteExactly(*blobStream_, head, kBlobHeadSize, writeCode);
  if (data) {
    WriteExactly(*blobStream_, data, dataSize, writeCode);
  } else if (source) {
    source->SaveToStream(*blobStream_);
    if (blobStream_->Size() != end + kBlobHeadSize + dataSize) {
      throw EZDBException::CreateFmt(writeCode, kWriteMessage, end, blobStream_->Size(), dataSize,
                                     blobStream_->Size() - end - kBlobHeadSize);
    }
  }
  return end;
}

std::unique_ptr<TZDBLocalBLOBStream> TZDBTemporaryTableData::OpenBLOBStream(int32_t,
                                                                            uint8_t* buffer, bool,
                                                                            uint8_t mode,
                                                                            int32_t fieldNo) {
  if (!blobStream_) throw EZDBException(10140, "Nil pointer occured");
  const TZDBFieldDef& field = *FieldManager()->FieldDefs().GetFieldDef(fieldNo);
  auto inner = std::make_unique<TZDBTemporaryStream>(DisableTempFiles());
  // A value written into the buffer of a record being inserted is read
  // back like any other.
  if (mode == TZDBLocalBLOBStream::kWrite || !buffer || GetBufferBit(fieldNo, buffer)) {
    return TZDBLocalBLOBStream::Open(field, std::move(inner), true, 0, 0, buffer, mode, fieldNo);
  }
  const Head head = ReadHead(buffer, fieldNo, 10141, 10142);
  inner->LoadFromStreamRange(*blobStream_, head.Position + kBlobHeadSize, head.DataSize);
  return TZDBLocalBLOBStream::Open(field, std::move(inner), false, head.BlockCount,
                                   head.UncompressedSize, buffer, mode, fieldNo);
}

void TZDBTemporaryTableData::WriteBLOBFromStream(uint8_t* buffer, int32_t fieldNo,
                                                 TZDBLocalBLOBStream& stream) {
  if (!blobStream_) throw EZDBException(10144, "Nil pointer occured");
  if (!stream.Modified) return;
  if (!buffer) throw EZDBException(10144, "Nil pointer occured");
  if (stream.Value().Size() == 0) {
    SetPosition(buffer, fieldNo, -1);
    return;
  }
  const TZDBBLOBDescriptor& descriptor = stream.Value().Descriptor();
  const int64_t position =
      AppendValue(static_cast<int32_t>(descriptor.BlockCount), descriptor.UncompressedSize,
                  stream.Value().GetCompressedSize(), nullptr, &stream.Inner(), 10422, 10145);
  SetPosition(buffer, fieldNo, position);
}

void TZDBTemporaryTableData::ReadBLOB(int32_t, int32_t fieldNo, uint8_t*& data, TZDBBLOBInfo& info,
                                      uint8_t* buffer) {
  data = nullptr;
  info = {};
  if (!buffer || GetBufferBit(fieldNo, buffer)) return;
  if (!blobStream_) throw EZDBException(10140, "Nil pointer occured");
  const int64_t position = blobStream_->Position();
  const Head head = ReadHead(buffer, fieldNo, 10509, 10510);
  info.BlockCount = head.BlockCount;
  info.UncompressedSize = head.UncompressedSize;
  info.DataSize = head.DataSize;
  if (head.DataSize > 0) {
    TZDBMemBlock block(head.DataSize);
    ReadExactly(*blobStream_, block.data(), head.DataSize, 10510);
    data = block.Release();
  }
  blobStream_->SetPosition(position);
}

void TZDBTemporaryTableData::WriteBLOB(int32_t fieldNo, const uint8_t* data,
                                       const TZDBBLOBInfo& info, uint8_t* buffer) {
  if (!blobStream_) throw EZDBException(10506, "Nil pointer occured");
  if (!buffer) throw EZDBException(10506, "Nil pointer occured");
  if (info.UncompressedSize == 0) {
    SetPosition(buffer, fieldNo, -1);
    return;
  }
  const int64_t position =
      AppendValue(info.BlockCount, info.UncompressedSize, info.DataSize,
                  data ? data : reinterpret_cast<const uint8_t*>(""), nullptr, 10507, 10508);
  SetPosition(buffer, fieldNo, position);
}

void TZDBTemporaryTableData::FreeBLOB(int32_t, uint8_t*& data, const TZDBBLOBInfo&, uint8_t*) {
  ZDBMemoryManager->ReleaseMem(data);
}

// ---------------------------------------------------------------------------
// Records

TZDBRecordChangeResult TZDBTemporaryTableData::InsertRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(10134, "Nil pointer occured");
  if (!change.Buffer) throw EZDBException(10135, "Nil pointer occured");
  TZDBRecordChangeResult result = StoreRecord(change);
  if (result.Done) ApplyFor(change);
  return result;
}

TZDBRecordChangeResult TZDBTemporaryTableData::DeleteRecord(const TZDBRecordChange& change) {
  return {.RecordID = change.RecordID};
}

TZDBRecordChangeResult TZDBTemporaryTableData::UpdateRecord(const TZDBRecordChange& change) {
  return {.RecordID = change.RecordID};
}

void TZDBTemporaryTableData::GotoPhysicalRecNo(int32_t, int64_t recNo, TZDBRecordID& recordID) {
  if (!RecordManager()) throw EZDBException(10136, "Nil pointer occured");
  recordID = TemporaryRecordID(recNo < 2 ? 0 : recNo - 1);
}

int64_t TZDBTemporaryTableData::GetPhysicalRecNo(int32_t, const TZDBRecordID& recordID) {
  if (!RecordManager()) throw EZDBException(10137, "Nil pointer occured");
  return TemporaryRecordNumber(recordID) + 1;
}

int64_t TZDBTemporaryTableData::GetPhysicalRecordCount(int32_t) {
  if (!RecordManager()) throw EZDBException(10133, "Nil pointer occured");
  return RecordManager()->RecordCount();
}

// ---------------------------------------------------------------------------
// The "TEMP" database

TZDBTemporaryDatabaseData::TZDBTemporaryDatabaseData() {
  SetDatabaseName("TEMP");
}

TZDBTemporaryDatabaseData::~TZDBTemporaryDatabaseData() = default;

TZDBTableData* TZDBTemporaryDatabaseData::CreateTableData(TZDBCursor& cursor) {
  TZDBSectionGuard lock(Section());
  return AddTableData(std::make_unique<TZDBTemporaryTableData>(this, cursor.TableName()));
}

int32_t TZDBTemporaryDatabaseData::GetNextObjectID() {
  TZDBSectionGuard lock(Section());
  return ++objectIDs_;
}

}  // namespace zdb
