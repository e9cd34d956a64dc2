/*
 * Moves BLOB values between the file's pages, a cache whose entries are named by handles in record
 * buffers, and the caller's streams or blocks. A read decodes the reference in the buffer, goes to
 * small or large storage by its ID and mostly leaves the value in Cache for later reads. A write
 * only makes a modified entry and sets the null bit; WriteRecordBlobs must then run before the
 * record itself is stored, because it saves those entries and puts their new references into the
 * buffer. Unforced releases pass over modified entries, so an abandoned buffer needs
 * DiscardPending.
 */
#include "engine/storage/record/ZDBDiskBlobManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBFieldManager.h"

namespace zdb {

namespace {

// Does not return, so ReadValue can use its entry straight after the null test that calls this.
[[noreturn]] void RaiseDamagedValue() {
  throw EZDBException(ecBlobValueDamaged, "Cannot read BLOB field value");
}

}  // namespace

// Both kinds of storage work on the same page manager. The record and field managers are kept as
// plain pointers that the destructor does not delete, so they must outlive every call that uses
// them.
TZDBDiskBlobManager::TZDBDiskBlobManager(TZDBPageManager* pageManager,
                                         TZDBBaseRecordManager* recordManager,
                                         const TZDBBaseFieldManager* fieldManager)
    : small_(pageManager),
      large_(pageManager),
      recordManager_(recordManager),
      fieldManager_(fieldManager) {}

// An exception leaving a destructor would end the program, so entries left over are reported here
// and not raised.
TZDBDiskBlobManager::~TZDBDiskBlobManager() {
  if (Cache.Count() > 0) {
    ReportError("Blob cache not released (%d entries)", Cache.Count());
  }
}

void TZDBDiskBlobManager::CheckCacheReleased() const {
  if (Cache.Count() > 0) throw EZDBException(ecBlobCacheNotReleased, "Blob cache not released");
}

void TZDBDiskBlobManager::CreateStorage() {
  // Only small values have a page index to create; large ones are reached from their reference
  // alone.
  small_.PageIndex().CreateTree(kEngineSessionID);
}

void TZDBDiskBlobManager::DropStorage(int32_t sessionID) {
  if (!fieldManager_->HasBlobFields()) return;
  // The values are found by walking the records, so this must run while the records still exist:
  // once TZDBDiskRecordManager::EmptyTable has set its count to 0, ReadRecord finds nothing and
  // the values would stay allocated.
  FreeAllBlobs(sessionID);
  small_.PageIndex().DropTree(sessionID);
}

void TZDBDiskBlobManager::SaveToStream(rtl::TStream& stream) {
  small_.PageIndex().SaveToStream(stream);
}

void TZDBDiskBlobManager::LoadFromStream(rtl::TStream& stream) {
  small_.PageIndex().LoadFromStream(stream);
}

bool TZDBDiskBlobManager::IsSmallBlobSize(int64_t size) const {
  return small_.Fits(size);
}

// ---- record buffers ----

int32_t TZDBDiskBlobManager::FieldOffset(int32_t fieldNo) const {
  const TZDBFieldDefs& defs = fieldManager_->FieldDefs();
  // The range test comes first because GetFieldDef may only be asked for a field that exists.
  // Callers also use this method purely as a check that fieldNo is a BLOB field.
  if (fieldNo < 0 || fieldNo >= defs.GetCount() ||
      !IsBlobStorageType(defs.GetFieldDef(fieldNo)->BaseType)) {
    throw EZDBException(ecBlobFieldNotFound, "Cannot find blob field");
  }
  return defs.GetFieldDef(fieldNo)->MemoryOffset;
}

// Reads both halves of the field: with a MemoryOffset of 40, the reference is in bytes 40 to 45
// and the handle in 46 to 49. The null bit is not looked at, so callers for whom NULL matters test
// it themselves. ref is a copy; changing it leaves the buffer alone until SetBlobReference.
void TZDBDiskBlobManager::GetBlobField(const uint8_t* buffer, int32_t fieldNo,
                                       TZDBBlobCacheEntry*& entry, TZDBBlobReference& ref) {
  const uint8_t* field = buffer + FieldOffset(fieldNo);
  ref = TZDBBlobReference::Decode(field);
  entry = Cache.Find(LoadU32(field + TZDBBlobReference::kSize));
}

void TZDBDiskBlobManager::SetBlobReference(uint8_t* buffer, int32_t fieldNo,
                                           const TZDBBlobReference& ref) const {
  // Writes the reference only. The handle behind it stays, and WriteFieldBlob relies on that to
  // release the entry afterwards.
  ref.Encode(buffer + FieldOffset(fieldNo));
}

TZDBBlobCacheEntry& TZDBDiskBlobManager::NewCacheEntry(uint8_t* buffer, int32_t fieldNo) {
  TZDBBlobCacheEntry* entry = nullptr;
  const uint32_t handle = Cache.Add(entry);
  ReplaceCacheEntry(buffer, fieldNo, handle);
  return *entry;
}

// Removes the old entry even when it is modified, since the new value supersedes it. The reference
// in front of the handle is left alone: it still names the value in the file, which WriteFieldBlob
// needs in order to free it.
void TZDBDiskBlobManager::ReplaceCacheEntry(uint8_t* buffer, int32_t fieldNo, uint32_t handle) {
  uint8_t* field = buffer + FieldOffset(fieldNo) + TZDBBlobReference::kSize;
  Cache.Remove(LoadU32(field));
  StoreU32(field, handle);
}

void TZDBDiskBlobManager::FreeCacheEntry(uint8_t* buffer, int32_t fieldNo, bool force) {
  uint8_t* field = buffer + FieldOffset(fieldNo) + TZDBBlobReference::kSize;
  const uint32_t handle = LoadU32(field);
  const TZDBBlobCacheEntry* entry = Cache.Find(handle);
  // A modified entry is the only copy of a value not stored yet, so it goes only when forced.
  if (entry != nullptr && entry->Modified && !force) return;
  // A handle that names nothing is cleared too: its slot may name another
  // value one day.
  Cache.Remove(handle);
  StoreU32(field, TZDBBlobCache::kNoHandle);
}

void TZDBDiskBlobManager::FreeCachedField(uint8_t* buffer, int32_t fieldNo, bool force) {
  if (buffer != nullptr) FreeCacheEntry(buffer, fieldNo, force);
}

void TZDBDiskBlobManager::LoadBlobIntoCache(int32_t sessionID, uint8_t* buffer, int32_t fieldNo) {
  TZDBBlobCacheEntry* entry = nullptr;
  TZDBBlobReference ref;
  GetBlobField(buffer, fieldNo, entry, ref);
  // An entry already there wins over the file: it may hold a modified value that a reload would
  // lose.
  if (entry != nullptr || !ref.HasValue()) return;
  TZDBBlobCacheEntry& loaded = NewCacheEntry(buffer, fieldNo);
  // If the read raises, the empty entry goes again; otherwise the next read would find it by its
  // handle and take it for the value.
  TZDBOnFailure drop([&] { FreeCacheEntry(buffer, fieldNo, true); });
  ReadBlobValue(sessionID, loaded, ref);
}

TZDBBlobCacheEntry* TZDBDiskBlobManager::CachedValue(int32_t sessionID, uint8_t* buffer,
                                                     int32_t fieldNo) {
  TZDBBlobCacheEntry* entry = nullptr;
  TZDBBlobReference ref;
  GetBlobField(buffer, fieldNo, entry, ref);
  if (entry != nullptr) return entry;
  LoadBlobIntoCache(sessionID, buffer, fieldNo);
  // The buffer is decoded a second time because LoadBlobIntoCache has written a new handle into
  // it. The entry is still nullptr when the reference names no value.
  GetBlobField(buffer, fieldNo, entry, ref);
  return entry;
}

// The null bit plays no part here: a field just made NULL has a modified entry too, and has to
// pass through so that its old value is freed. In that case the reference ends up empty and the
// result is false. If ReplaceBlobValue raises, the buffer keeps the old reference and the entry
// stays modified.
bool TZDBDiskBlobManager::WriteFieldBlob(int32_t sessionID, uint8_t* buffer, int32_t fieldNo) {
  TZDBBlobCacheEntry* entry = nullptr;
  TZDBBlobReference ref;
  GetBlobField(buffer, fieldNo, entry, ref);
  if (entry == nullptr || !entry->Modified) return false;
  ReplaceBlobValue(sessionID, *entry, ref);
  SetBlobReference(buffer, fieldNo, ref);
  // Clearing the mark is what lets the unforced release below drop the entry.
  entry->Modified = false;
  FreeCachedField(buffer, fieldNo, false);
  return ref.HasValue();
}

bool TZDBDiskBlobManager::WriteRecordBlobs(int32_t sessionID, uint8_t* buffer) {
  bool stored = false;
  // The call stands left of the || so that it runs for every field; the other way round, the first
  // stored value would keep the remaining fields from being written.
  for (const int32_t fieldNo : fieldManager_->BlobFields())
    stored = WriteFieldBlob(sessionID, buffer, fieldNo) || stored;
  return stored;
}

void TZDBDiskBlobManager::FreeFieldBlob(int32_t sessionID, uint8_t* buffer, int32_t fieldNo) {
  if (GetBufferBit(fieldNo, buffer)) return;
  TZDBBlobCacheEntry* entry = nullptr;
  TZDBBlobReference ref;
  GetBlobField(buffer, fieldNo, entry, ref);
  // ref is a local copy, so its reset does not reach the buffer, which goes on naming a value that
  // is now freed.
  if (ref.HasValue()) FreeBlobValue(sessionID, ref);
  // Without the mark, a later ReleaseBuffer can drop the entry, and WriteFieldBlob will not store
  // it again.
  if (entry != nullptr) entry->Modified = false;
}

void TZDBDiskBlobManager::FreeRecordBlobs(int32_t sessionID, uint8_t* buffer) {
  for (const int32_t fieldNo : fieldManager_->BlobFields())
    FreeFieldBlob(sessionID, buffer, fieldNo);
}

void TZDBDiskBlobManager::FreeAllBlobs(int32_t sessionID) {
  if (!fieldManager_->HasBlobFields()) return;
  // One buffer serves the whole walk, so it takes the larger of the two sizes.
  const int32_t size =
      std::max(recordManager_->RecordBufferSize(), fieldManager_->FieldDefs().GetRecordSize());
  TZDBMemBlock buffer(size, true);
  TZDBRecordRequest request;
  request.Mode = grmNext;
  // Bof with grmNext asks for the first record. A successful read clears Bof and sets RecordID, so
  // the same request then steps on from record to record.
  request.Bof = true;
  request.Buffer = buffer.data();
  for (;;) {
    recordManager_->ReadRecord(sessionID, request);
    if (request.Result != grrFound) break;
    FreeRecordBlobs(sessionID, request.Buffer);
  }
  // The index is cleared last, when the walk has no more small values to free.
  small_.PageIndex().ClearTree(sessionID);
}

void TZDBDiskBlobManager::ReadToStream(int32_t sessionID, uint8_t* buffer, rtl::TStream& stream,
                                       TZDBBLOBDescriptor& descriptor, int32_t fieldNo) {
  if (GetBufferBit(fieldNo, buffer)) {
    descriptor.BlockCount = 0;
    descriptor.UncompressedSize = 0;
    return;
  }
  TZDBBlobCacheEntry* entry = nullptr;
  TZDBBlobReference ref;
  GetBlobField(buffer, fieldNo, entry, ref);
  // Gives nullptr for other kinds of stream, which then take the way through the cache.
  auto* temporary = dynamic_cast<TZDBTemporaryStream*>(&stream);
  if (entry == nullptr && ref.HasValue() && temporary != nullptr && temporary->InMemory() &&
      temporary->Size() == 0) {
    // A value no buffer holds yet is read straight into the stream's memory
    // instead of into the cache and then copied: the cache would drop it
    // when the stream closes anyway.
    TZDBBlobCacheEntry read;
    ReadBlobValue(sessionID, read, ref);
    // After a successful AdoptMemory the block belongs to the stream, so read must let go of it;
    // with DataSize at 0, WriteEntryToStream then adds nothing. If the stream declines, read keeps
    // the block and that same call copies it. The seek leaves the position at the end, as writing
    // would have done.
    if (read.Data != nullptr && temporary->AdoptMemory(read.Data)) {
      read.Data = nullptr;
      read.DataSize = 0;
      temporary->Seek(0, rtl::TSeekOrigin::soEnd);
    }
    WriteEntryToStream(&read, stream);
    descriptor.BlockCount = read.BlockCount;
    descriptor.UncompressedSize = read.UncompressedSize;
    return;
  }
  if (entry == nullptr) entry = CachedValue(sessionID, buffer, fieldNo);
  // Reached when the null bit says there is a value but neither the cache nor the reference has
  // one.
  if (entry == nullptr) throw EZDBException(ecBlobValueNotRead, "Cannot read BLOB field value");
  WriteEntryToStream(entry, stream);
  descriptor.BlockCount = entry->BlockCount;
  descriptor.UncompressedSize = entry->UncompressedSize;
}

void TZDBDiskBlobManager::WriteFromStream(uint8_t* buffer, int32_t fieldNo,
                                          const TZDBCompressedBLOBStream& blob, rtl::TStream& inner,
                                          bool modified) {
  if (!modified) return;
  // Called only for its check: a wrong field has to raise before an entry is made and before inner
  // gives up its memory.
  FieldOffset(fieldNo);
  // The new value is made whole before the old one goes.
  TZDBBlobCacheEntry* entry = nullptr;
  const uint32_t handle = Cache.Add(entry);
  {
    // Until ReplaceCacheEntry runs, no buffer names this handle, so on a failure nothing else
    // could remove the entry.
    TZDBOnFailure drop([&] { Cache.Remove(handle); });
    FillEntryFromStream(*entry, blob, inner);
  }
  ReplaceCacheEntry(buffer, fieldNo, handle);
  // An empty value sets the null bit, but its modified entry stays, so that WriteFieldBlob still
  // frees the old stored value.
  SetBufferBit(blob.Descriptor().UncompressedSize == 0, fieldNo, buffer);
}

// ---- the store of the table data ----

const TZDBFieldDef& TZDBDiskBlobManager::StreamField(int32_t fieldNo) {
  return BlobStreamField(fieldManager_->FieldDefs(), fieldNo, ecDiskBlobStreamField);
}

void TZDBDiskBlobManager::ReadStream(int32_t sessionID, uint8_t* buffer, int32_t fieldNo,
                                     TZDBTemporaryStream& inner, TZDBBLOBDescriptor& descriptor) {
  ReadToStream(sessionID, buffer, inner, descriptor, fieldNo);
  if (descriptor.UncompressedSize < 0)
    throw EZDBException(ecDiskBlobSize, "Invalid blob field size");
}

void TZDBDiskBlobManager::ForgetRead(uint8_t* buffer, int32_t fieldNo) {
  FreeCachedField(buffer, fieldNo, true);
}

void TZDBDiskBlobManager::WriteStream(uint8_t* buffer, int32_t fieldNo,
                                      TZDBCompressedBLOBStream& blob, TZDBStream& inner,
                                      bool modified) {
  // Tested before modified is looked at, so a missing buffer raises even when there is nothing to
  // write.
  if (!buffer) throw EZDBException(ecDiskBlobNoBuffer, "Nil pointer occured");
  WriteFromStream(buffer, fieldNo, blob, inner, modified);
}

// data is the cache's own block from ReadValue, so the entry is released and not the pointer. A
// modified entry keeps its block, but the caller loses its pointer either way.
void TZDBDiskBlobManager::FreeValue(uint8_t* buffer, int32_t fieldNo, uint8_t*& data) {
  if (buffer) FreeCacheEntry(buffer, fieldNo, false);
  data = nullptr;
}

void TZDBDiskBlobManager::FreePending(uint8_t* buffer, int32_t fieldNo) {
  FreeCachedField(buffer, fieldNo, false);
}

void TZDBDiskBlobManager::FreeCachedFields(uint8_t* buffer, bool force) {
  // The field manager may be nullptr when only stored values are worked on.
  if (!buffer || !fieldManager_ || !fieldManager_->HasBlobFields()) return;
  // Asked for every record a filter's callback is shown: the BLOB fields
  // alone, not every field's definition.
  for (const int32_t fieldNo : fieldManager_->BlobFields()) FreeCacheEntry(buffer, fieldNo, force);
}

void TZDBDiskBlobManager::DiscardPending(uint8_t* buffer) {
  FreeCachedFields(buffer, true);
}

void TZDBDiskBlobManager::ReleaseBuffer(uint8_t* buffer) {
  FreeCachedFields(buffer, false);
}

void TZDBDiskBlobManager::ReadValue(int32_t sessionID, uint8_t* buffer, int32_t fieldNo,
                                    uint8_t*& data, TZDBBLOBInfo& info) {
  if (!buffer) throw EZDBException(ecDiskBlobNoBuffer, "Nil pointer occured");
  // Cleared first, so that a NULL field or a failed read leaves the caller with no stale pointer
  // or sizes.
  data = nullptr;
  info = {};
  if (GetBufferBit(fieldNo, buffer)) return;
  const TZDBBlobCacheEntry* entry = CachedValue(sessionID, buffer, fieldNo);
  if (entry == nullptr) RaiseDamagedValue();
  info.BlockCount = entry->BlockCount;
  info.UncompressedSize = entry->UncompressedSize;
  info.DataSize = entry->DataSize;
  // The block is lent, not copied: it lasts only as long as the entry, which a later write to the
  // field or a forced release removes.
  data = entry->Data;
}

void TZDBDiskBlobManager::WriteValue(uint8_t* buffer, int32_t fieldNo, const uint8_t* data,
                                     const TZDBBLOBInfo& info) {
  if (!buffer) throw EZDBException(ecDiskBlobNoBuffer, "Nil pointer occured");
  FieldOffset(fieldNo);
  if (info.DataSize > 0 && data == nullptr) throw EZDBException(ecDiskBlobNoData, "Pointer is nil");
  TZDBBlobCacheEntry* entry = nullptr;
  const uint32_t handle = Cache.Add(entry);
  {
    TZDBOnFailure drop([&] { Cache.Remove(handle); });
    entry->AllocateData(info.DataSize);
  }
  // The copy is made before the old entry goes, because data may be the very block ReadValue lent
  // out for this field.
  if (info.DataSize > 0) std::memcpy(entry->Data, data, static_cast<size_t>(info.DataSize));
  entry->BlockCount = info.BlockCount;
  entry->UncompressedSize = info.UncompressedSize;
  entry->Modified = true;
  ReplaceCacheEntry(buffer, fieldNo, handle);
  SetBufferBit(info.DataSize <= 0, fieldNo, buffer);
}

// ---- dispatch on the reference's ID ----

template <class Small, class Large>
void TZDBDiskBlobManager::DispatchAmbiguous(int32_t sessionID, const TZDBBlobReference& ref,
                                            Small small, Large large) {
  // The guess only sets the order of the two tries. A wrong one costs a failed attempt, and an
  // exception from the second try goes on to the caller.
  if (large_.LooksLikeLarge(sessionID, ref)) {
    try {
      large();
    } catch (...) {
      small();
    }
  } else {
    try {
      small();
    } catch (...) {
      large();
    }
  }
}

void TZDBDiskBlobManager::ReadBlobValue(int32_t sessionID, TZDBBlobCacheEntry& entry,
                                        const TZDBBlobReference& ref) {
  if (ref.ID == TZDBBlobReference::kLargeID) {
    large_.Read(sessionID, entry, ref);
  } else if (ref.ID == TZDBBlobReference::kAmbiguousID) {
    DispatchAmbiguous(
        sessionID, ref, [&] { small_.Read(sessionID, entry, ref); },
        [&] { large_.Read(sessionID, entry, ref); });
  } else {
    small_.Read(sessionID, entry, ref);
  }
}

void TZDBDiskBlobManager::WriteBlobValue(int32_t sessionID, const TZDBBlobCacheEntry& entry,
                                         TZDBBlobReference& ref) {
  // The stored size decides, not the uncompressed one, so a long text that compresses well can
  // still be kept small.
  if (small_.Fits(entry.DataSize)) {
    small_.Write(sessionID, entry, ref);
  } else {
    large_.Write(sessionID, entry, ref);
  }
}

void TZDBDiskBlobManager::FreeBlobValue(int32_t sessionID, TZDBBlobReference& ref) {
  if (ref.ID == TZDBBlobReference::kLargeID) {
    large_.Free(sessionID, ref);
  } else if (ref.ID == TZDBBlobReference::kAmbiguousID) {
    DispatchAmbiguous(
        sessionID, ref, [&] { small_.Free(sessionID, ref); }, [&] { large_.Free(sessionID, ref); });
  } else {
    small_.Free(sessionID, ref);
  }
  // Reached only when the release succeeded; the caller's reference then no longer names freed
  // pages.
  ref = TZDBBlobReference{};
}

void TZDBDiskBlobManager::ReplaceBlobValue(int32_t sessionID, const TZDBBlobCacheEntry& entry,
                                           TZDBBlobReference& ref) {
  // The new value first: the old one stays whole until nothing can fail
  // any more but its own release. Not on the old small value's page: that
  // page is rewritten without it after the records, and a torn write of it
  // must not reach the value this change stores.
  if (ref.HasValue() && ref.ID != TZDBBlobReference::kLargeID) small_.WillFree(sessionID, ref);
  TZDBBlobReference stored;
  // An entry with no uncompressed bytes stores nothing; stored keeps its default, and the field
  // ends up without a value.
  if (entry.UncompressedSize > 0) WriteBlobValue(sessionID, entry, stored);
  if (ref.HasValue()) {
    // When the new value cannot be freed either, its pages stay allocated
    // and unreferenced: lost, never shared.
    TZDBOnFailure dropNew([&] {
      if (stored.HasValue()) FreeBlobValue(sessionID, stored);
    });
    // FreeBlobValue changes the reference it is given. Working on a copy keeps ref naming the old
    // value if the release raises.
    TZDBBlobReference old = ref;
    FreeBlobValue(sessionID, old);
  }
  ref = stored;
}

// ---- streams ----

namespace {

// Streams move at most an Int32 of bytes per call.
constexpr int64_t kStreamChunk = 1 << 30;

}  // namespace

void TZDBDiskBlobManager::WriteEntryToStream(const TZDBBlobCacheEntry* entry,
                                             rtl::TStream& stream) {
  if (entry == nullptr) throw EZDBException(ecDiskBlobNoData, "Pointer is nil");
  // A value of 2684354560 bytes goes out in three calls, of 1073741824, 1073741824 and 536870912
  // bytes. An entry with DataSize 0 writes nothing, and its Data is not touched.
  for (int64_t done = 0; done < entry->DataSize;) {
    const auto n = static_cast<int32_t>(std::min(entry->DataSize - done, kStreamChunk));
    WriteStreamChecked(entry->Data + done, n, stream, ecDiskBlobWriteStream);
    done += n;
  }
}

void TZDBDiskBlobManager::FillEntryFromStream(TZDBBlobCacheEntry& entry,
                                              const TZDBCompressedBLOBStream& blob,
                                              rtl::TStream& inner) {
  // Checked before the stream is touched: TakeMemory empties it, and a refused value must leave
  // its block in place.
  const TZDBBLOBDescriptor& descriptor = blob.Descriptor();
  // The stored form keeps the block count in 32 bits.
  if (descriptor.BlockCount < 0 || descriptor.BlockCount > INT32_MAX) {
    throw EZDBException(ecDiskBlobFillFromStream, "Invalid blob field size");
  }
  if (auto* temporary = dynamic_cast<TZDBTemporaryStream*>(&inner)) {
    // A stored form still in memory is handed over whole, not copied.
    const int64_t size = temporary->Size();
    if (temporary->InMemory()) {
      // The size was read beforehand because the stream is empty after this. Without a block
      // DataSize becomes 0, so that it never promises bytes Data lacks.
      uint8_t* block = temporary->TakeMemory();
      entry.FreeData();
      entry.Data = block;
      entry.DataSize = block != nullptr ? size : 0;
      entry.BlockCount = static_cast<int32_t>(descriptor.BlockCount);
      entry.UncompressedSize = descriptor.UncompressedSize;
      entry.Modified = true;
      return;
    }
  }
  entry.AllocateData(inner.Size());
  {
    // A read that stops half-way must not leave a partly filled block. The counts and the modified
    // mark are set only after the loop, once every byte has arrived.
    TZDBOnFailure drop([&] { entry.FreeData(); });
    SeekStreamChecked(inner, ecDiskBlobFillFromStream, 0);
    for (int64_t done = 0; done < entry.DataSize;) {
      const auto n = static_cast<int32_t>(std::min(entry.DataSize - done, kStreamChunk));
      ReadStreamChecked(entry.Data + done, n, inner, ecDiskBlobFillFromStream);
      done += n;
    }
  }
  entry.BlockCount = static_cast<int32_t>(descriptor.BlockCount);
  entry.UncompressedSize = descriptor.UncompressedSize;
  entry.Modified = true;
}

}  // namespace zdb
