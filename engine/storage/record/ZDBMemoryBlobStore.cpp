/*
 * Keeps the BLOB values in a hash map from handle to block, and writes handles and NULL bits into
 * the BLOB fields of record buffers. A write builds the new value first, then lets go of the
 * buffer's old one if that is still pending, then sets the new handle, so a failure part way
 * leaves the buffer naming what it named before. RecordStored, RecordReplaced and RecordDeleted
 * then carry the values along with their records by marking or freeing them. Field offsets come
 * from the definitions given to SetFields, which must be called before a buffer is used.
 */
#include "engine/storage/record/ZDBMemoryBlobStore.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

TZDBMemoryBlobStore::~TZDBMemoryBlobStore() {
  Clear();
}

// The list of BLOB fields is worked out here once, so a change in the definitions needs another
// call. With null the list is empty and the per-record loops do nothing; values already held stay.
void TZDBMemoryBlobStore::SetFields(const TZDBFieldDefs* fields) {
  fields_ = fields;
  blobFields_.clear();
  if (!fields_) return;
  for (int32_t i = 0; i < fields_->GetCount(); ++i) {
    if (IsBlobStorageType(fields_->GetFieldDef(i)->BaseType)) blobFields_.push_back(i);
  }
}

// ---- the values ----

uint32_t TZDBMemoryBlobStore::Add(int32_t blockCount, int64_t uncompressedSize, int64_t dataSize) {
  return Adopt(blockCount, uncompressedSize,
               static_cast<uint8_t*>(ZDBMemoryManager->GetMem(dataSize)), dataSize);
}

uint32_t TZDBMemoryBlobStore::Adopt(int32_t blockCount, int64_t uncompressedSize, uint8_t* block,
                                    int64_t dataSize) {
  // Ownership of the block passes to this call at once: if the map cannot take the entry, the
  // guard releases the block, so callers need no cleanup of their own.
  TZDBOnFailure drop([&] { ZDBMemoryManager->ReleaseMem(block); });
  // Skips 0 and any handle still in use when the counter wraps.
  while (next_ == 0 || values_.count(next_) != 0) ++next_;
  const uint32_t handle = next_;
  Value value;
  value.Block = block;
  value.BlockSize = dataSize;
  value.Blocks = blockCount;
  value.Uncompressed = uncompressedSize;
  values_.emplace(handle, value);
  // The counter moves on only after the entry is in the map. After 4294967295 it becomes 0, which
  // the loop above skips because 0 in a buffer means no value.
  ++next_;
  return handle;
}

uint8_t* TZDBMemoryBlobStore::MutableData(uint32_t handle) {
  auto it = values_.find(handle);
  return it == values_.end() ? nullptr : it->second.Block;
}

// The pointer leads into the map's own entry. It survives later additions, since a rehash does not
// move entries, but ends when this value is freed.
const TZDBMemoryBlobStore::Value* TZDBMemoryBlobStore::Find(uint32_t handle) const {
  auto it = values_.find(handle);
  return it == values_.end() ? nullptr : &it->second;
}

void TZDBMemoryBlobStore::MarkStored(uint32_t handle) {
  auto it = values_.find(handle);
  if (it != values_.end()) it->second.Stored = true;
}

// An unknown handle is ignored, and 0 is never a key, so callers may pass the handle of a NULL
// field without testing it.
void TZDBMemoryBlobStore::Free(uint32_t handle) noexcept {
  auto it = values_.find(handle);
  if (it == values_.end()) return;
  ZDBMemoryManager->ReleaseMem(it->second.Block);
  values_.erase(it);
}

bool TZDBMemoryBlobStore::FreeIfPending(uint32_t handle) noexcept {
  auto it = values_.find(handle);
  if (it == values_.end() || it->second.Stored) return false;
  Free(handle);
  return true;
}

void TZDBMemoryBlobStore::Clear() noexcept {
  for (auto& [handle, value] : values_) ZDBMemoryManager->ReleaseMem(value.Block);
  values_.clear();
}

// ---- fields of record buffers ----

template <class F>
void TZDBMemoryBlobStore::ForEachBlobField(F&& f) const {
  for (const int32_t fieldNo : blobFields_) f(fieldNo);
}

uint32_t TZDBMemoryBlobStore::HandleOf(const uint8_t* buffer, int32_t fieldNo) const {
  if (GetBufferBit(fieldNo, buffer)) return 0;
  return LoadU32(buffer + fields_->GetFieldDef(fieldNo)->MemoryOffset);
}

// The whole field is cleared before the handle goes in, so no old bytes stay behind it. Handle 0
// also sets the NULL bit and any other handle clears it, which keeps the two in step for HandleOf.
void TZDBMemoryBlobStore::SetHandle(uint8_t* buffer, int32_t fieldNo, uint32_t handle) const {
  const TZDBFieldDef& field = *fields_->GetFieldDef(fieldNo);
  uint8_t* at = buffer + field.MemoryOffset;
  std::memset(at, 0, static_cast<size_t>(field.MemorySize));
  StoreU32(at, handle);
  SetBufferBit(handle == 0, fieldNo, buffer);
}

const TZDBMemoryBlobStore::Value& TZDBMemoryBlobStore::ValueOf(const uint8_t* buffer,
                                                               int32_t fieldNo,
                                                               int32_t missingCode) const {
  const Value* value = Find(HandleOf(buffer, fieldNo));
  if (!value) throw EZDBException(missingCode, "Nil pointer occured");
  return *value;
}

const TZDBFieldDef& TZDBMemoryBlobStore::StreamField(int32_t fieldNo) {
  return BlobStreamField(*fields_, fieldNo, ecMemoryBlobStreamField);
}

void TZDBMemoryBlobStore::ReadStream(int32_t, uint8_t* buffer, int32_t fieldNo,
                                     TZDBTemporaryStream& inner, TZDBBLOBDescriptor& descriptor) {
  const Value& value = ValueOf(buffer, fieldNo, ecMemoryBlobReadStream);
  for (int64_t done = 0; done < value.DataSize();) {
    // Stream calls take a 32-bit count, so the bytes go in parts of at most 1 GiB: a value of 2.5
    // GiB would take three calls, of 1, 1 and 0.5 GiB.
    const auto part = static_cast<int32_t>(std::min<int64_t>(value.DataSize() - done, 1 << 30));
    inner.WriteBuffer(value.Data() + done, part);
    done += part;
  }
  descriptor.BlockCount = value.BlockCount();
  descriptor.UncompressedSize = value.UncompressedSize();
}

void TZDBMemoryBlobStore::WriteStream(uint8_t* buffer, int32_t fieldNo,
                                      TZDBCompressedBLOBStream& blob, TZDBStream& inner,
                                      bool modified) {
  // This test comes before the one for a missing buffer, so closing an unmodified stream without a
  // buffer is no error.
  if (!modified) return;
  if (!buffer) throw EZDBException(ecMemoryBlobNoBuffer, "Nil pointer occured");
  // An empty BLOB is kept as NULL, not as a value of no bytes. A stored old value stays in the
  // map, because the stored record still names it.
  if (blob.Size() == 0) {
    FreeIfPending(HandleOf(buffer, fieldNo));
    SetHandle(buffer, fieldNo, 0);
    return;
  }
  const int64_t size = inner.Size();
  const TZDBBLOBDescriptor& descriptor = blob.Descriptor();
  if (auto* temporary = dynamic_cast<TZDBTemporaryStream*>(&inner);
      temporary != nullptr && temporary->InMemory()) {
    // The stream closes after this: its block becomes the value's.
    if (uint8_t* block = temporary->TakeMemory()) {
      // From here the block belongs to Adopt, even when it fails. The old value is freed only
      // afterwards, so a failed Adopt leaves the buffer's handle good.
      const uint32_t handle = Adopt(static_cast<int32_t>(descriptor.BlockCount),
                                    descriptor.UncompressedSize, block, size);
      FreeIfPending(HandleOf(buffer, fieldNo));
      SetHandle(buffer, fieldNo, handle);
      return;
    }
  }
  const uint32_t handle =
      Add(static_cast<int32_t>(descriptor.BlockCount), descriptor.UncompressedSize, size);
  {
    // The new value is in the map but no buffer names it yet, so a failed read has to free it here
    // or it would stay until Clear.
    TZDBOnFailure drop([&] { Free(handle); });
    const int64_t position = inner.Position();
    inner.SetPosition(0);
    uint8_t* data = MutableData(handle);
    for (int64_t done = 0; done < size;) {
      const auto part = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 30));
      const int32_t read = inner.Read(data + done, part);
      if (read != part) {
        throw EZDBException::CreateFmt(ecMemoryBlobWriteStream,
                                       "Cannot read from stream. Position = %d, Stream size = "
                                       "%d, Block size = %d, Bytes Read = %d",
                                       int64_t{0}, size, size, done + std::max(read, 0));
      }
      done += part;
    }
    // The copy began at 0 whatever the stream's position was; the caller gets its position back.
    inner.SetPosition(position);
  }
  FreeIfPending(HandleOf(buffer, fieldNo));
  SetHandle(buffer, fieldNo, handle);
}

void TZDBMemoryBlobStore::ReadValue(int32_t, uint8_t* buffer, int32_t fieldNo, uint8_t*& data,
                                    TZDBBLOBInfo& info) {
  data = nullptr;
  info = {};
  // A NULL field is not an error: it gives null data and zeroed info. A value of no bytes also
  // gives null data, but with its block count and uncompressed size filled in.
  if (!buffer || GetBufferBit(fieldNo, buffer)) return;
  const Value& value = ValueOf(buffer, fieldNo, ecMemoryBlobReadValue);
  info.BlockCount = value.BlockCount();
  info.UncompressedSize = value.UncompressedSize();
  info.DataSize = value.DataSize();
  if (info.DataSize == 0) return;
  data = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(info.DataSize));
  std::memcpy(data, value.Data(), static_cast<size_t>(info.DataSize));
}

void TZDBMemoryBlobStore::WriteValue(uint8_t* buffer, int32_t fieldNo, const uint8_t* data,
                                     const TZDBBLOBInfo& info) {
  if (!buffer) throw EZDBException(ecMemoryBlobNoBuffer, "Nil pointer occured");
  uint32_t handle = 0;
  if (info.DataSize > 0) {
    handle = Add(info.BlockCount, info.UncompressedSize, info.DataSize);
    // The bytes are copied before the old value is freed below, so data may even point into that
    // old value's block.
    std::memcpy(MutableData(handle), data, static_cast<size_t>(info.DataSize));
  }
  FreeIfPending(HandleOf(buffer, fieldNo));
  SetHandle(buffer, fieldNo, handle);
}

void TZDBMemoryBlobStore::FreeValue(uint8_t*, int32_t, uint8_t*& data) {
  ZDBMemoryManager->ReleaseMem(data);
}

void TZDBMemoryBlobStore::FreePending(uint8_t* buffer, int32_t fieldNo) {
  if (!buffer || GetBufferBit(fieldNo, buffer)) return;
  // A stored value is left alone and the field keeps its handle; the field turns NULL only when
  // its value was really freed.
  if (FreeIfPending(HandleOf(buffer, fieldNo))) SetHandle(buffer, fieldNo, 0);
}

void TZDBMemoryBlobStore::DiscardPending(uint8_t* buffer) {
  ForEachBlobField([&](int32_t i) { FreePending(buffer, i); });
}

// ---- stored records ----

void TZDBMemoryBlobStore::RecordStored(const uint8_t* buffer) {
  ForEachBlobField([&](int32_t i) { MarkStored(HandleOf(buffer, i)); });
}

void TZDBMemoryBlobStore::RecordReplaced(const uint8_t* stored, const uint8_t* buffer) {
  ForEachBlobField([&](int32_t i) {
    const uint32_t before = HandleOf(stored, i);
    const uint32_t after = HandleOf(buffer, i);
    // The old value is freed although it is marked stored, as its record is being replaced. With
    // handle 5 before and 9 after, 5 goes and 9 becomes stored; with 5 in both, the value was not
    // edited and must survive. A field set to NULL gives 0 after, so the old value goes and
    // MarkStored finds nothing.
    if (before != after) Free(before);
    MarkStored(after);
  });
}

void TZDBMemoryBlobStore::RecordDeleted(const uint8_t* stored) {
  ForEachBlobField([&](int32_t i) { Free(HandleOf(stored, i)); });
}

}  // namespace zdb
