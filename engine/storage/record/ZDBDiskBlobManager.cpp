#include "engine/storage/record/ZDBDiskBlobManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBFieldManager.h"

namespace zdb {

namespace {

[[noreturn]] void RaiseDamagedValue() {
  throw EZDBException(20291, "Cannot read BLOB field value");
}

}  // namespace

TZDBDiskBlobManager::TZDBDiskBlobManager(TZDBPageManager* pageManager,
                                         TZDBBaseRecordManager* recordManager,
                                         const TZDBBaseFieldManager* fieldManager)
    : PageIndex(pageManager),
      PageManager(pageManager),
      recordManager_(recordManager),
      fieldManager_(fieldManager) {}

TZDBDiskBlobManager::~TZDBDiskBlobManager() {
  if (Cache.Count() > 0) {
    ReportError("Blob cache not released (%d entries)", Cache.Count());
  }
}

void TZDBDiskBlobManager::CheckCacheReleased() const {
  if (Cache.Count() > 0) throw EZDBException(20150, "Blob cache not released");
}

void TZDBDiskBlobManager::CreateStorage() {
  PageIndex.CreateTree(kEngineSessionID);
}

void TZDBDiskBlobManager::DropStorage(int32_t sessionID) {
  if (!fieldManager_->HasBlobFields()) return;
  FreeAllBlobs(sessionID);
  PageIndex.DropTree(sessionID);
}

void TZDBDiskBlobManager::SaveToStream(rtl::TStream& stream) {
  PageIndex.SaveToStream(stream);
}

void TZDBDiskBlobManager::LoadFromStream(rtl::TStream& stream) {
  PageIndex.LoadFromStream(stream);
}

bool TZDBDiskBlobManager::IsSmallBlobSize(int64_t size) const {
  return zdb::IsSmallBlobSize(size, PageManager->PageDataSize());
}

int64_t TZDBDiskBlobManager::LargePageCount(int64_t dataSize) const {
  const int64_t d = PageManager->PageDataSize();
  const int64_t onFirst = d - kLargeBlobDataOffset;
  if (dataSize <= onFirst) return 1;
  return 1 + (dataSize - onFirst + d - 1) / d;
}

// ---- record buffers ----

int32_t TZDBDiskBlobManager::FieldOffset(int32_t fieldNo) const {
  const TZDBFieldDefs& defs = fieldManager_->FieldDefs();
  if (fieldNo < 0 || fieldNo >= defs.GetCount() ||
      !IsBlobStorageType(defs.GetFieldDef(fieldNo)->BaseType)) {
    throw EZDBException(20171, "Cannot find blob field");
  }
  return defs.GetFieldDef(fieldNo)->MemoryOffset;
}

void TZDBDiskBlobManager::GetBlobField(const uint8_t* buffer, int32_t fieldNo,
                                       TZDBBlobCacheEntry*& entry, TZDBBlobReference& ref) {
  const uint8_t* field = buffer + FieldOffset(fieldNo);
  ref = TZDBBlobReference::Decode(field);
  entry = Cache.Find(LoadU32(field + TZDBBlobReference::kSize));
}

void TZDBDiskBlobManager::SetBlobReference(uint8_t* buffer, int32_t fieldNo,
                                           const TZDBBlobReference& ref) const {
  ref.Encode(buffer + FieldOffset(fieldNo));
}

TZDBBlobCacheEntry& TZDBDiskBlobManager::NewCacheEntry(uint8_t* buffer, int32_t fieldNo) {
  TZDBBlobCacheEntry* entry = nullptr;
  const uint32_t handle = Cache.Add(entry);
  ReplaceCacheEntry(buffer, fieldNo, handle);
  return *entry;
}

void TZDBDiskBlobManager::ReplaceCacheEntry(uint8_t* buffer, int32_t fieldNo, uint32_t handle) {
  uint8_t* field = buffer + FieldOffset(fieldNo) + TZDBBlobReference::kSize;
  Cache.Remove(LoadU32(field));
  StoreU32(field, handle);
}

void TZDBDiskBlobManager::FreeCacheEntry(uint8_t* buffer, int32_t fieldNo, bool force) {
  uint8_t* field = buffer + FieldOffset(fieldNo) + TZDBBlobReference::kSize;
  const uint32_t handle = LoadU32(field);
  const TZDBBlobCacheEntry* entry = Cache.Find(handle);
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
  if (entry != nullptr || !ref.HasValue()) return;
  TZDBBlobCacheEntry& loaded = NewCacheEntry(buffer, fieldNo);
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
  GetBlobField(buffer, fieldNo, entry, ref);
  return entry;
}

void TZDBDiskBlobManager::WriteFieldBlob(int32_t sessionID, uint8_t* buffer, int32_t fieldNo) {
  TZDBBlobCacheEntry* entry = nullptr;
  TZDBBlobReference ref;
  GetBlobField(buffer, fieldNo, entry, ref);
  if (entry == nullptr || !entry->Modified) return;
  ReplaceBlobValue(sessionID, *entry, ref);
  SetBlobReference(buffer, fieldNo, ref);
  entry->Modified = false;
  FreeCachedField(buffer, fieldNo, false);
}

void TZDBDiskBlobManager::WriteRecordBlobs(int32_t sessionID, uint8_t* buffer) {
  const TZDBFieldDefs& defs = fieldManager_->FieldDefs();
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    if (IsBlobStorageType(defs.GetFieldDef(i)->BaseType)) WriteFieldBlob(sessionID, buffer, i);
  }
}

void TZDBDiskBlobManager::FreeFieldBlob(int32_t sessionID, uint8_t* buffer, int32_t fieldNo) {
  if (GetBufferBit(fieldNo, buffer)) return;
  TZDBBlobCacheEntry* entry = nullptr;
  TZDBBlobReference ref;
  GetBlobField(buffer, fieldNo, entry, ref);
  if (ref.HasValue()) FreeBlobValue(sessionID, ref);
  if (entry != nullptr) entry->Modified = false;
}

void TZDBDiskBlobManager::FreeRecordBlobs(int32_t sessionID, uint8_t* buffer) {
  const TZDBFieldDefs& defs = fieldManager_->FieldDefs();
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    if (IsBlobStorageType(defs.GetFieldDef(i)->BaseType)) FreeFieldBlob(sessionID, buffer, i);
  }
}

void TZDBDiskBlobManager::FreeAllBlobs(int32_t sessionID) {
  if (!fieldManager_->HasBlobFields()) return;
  const int32_t size =
      std::max(recordManager_->RecordBufferSize(), fieldManager_->FieldDefs().GetRecordSize());
  TZDBMemBlock buffer(size, true);
  TZDBRecordRequest request;
  request.Mode = grmNext;
  request.Bof = true;
  request.Buffer = buffer.data();
  for (;;) {
    recordManager_->ReadRecord(sessionID, request);
    if (request.Result != grrFound) break;
    FreeRecordBlobs(sessionID, request.Buffer);
  }
  PageIndex.ClearTree(sessionID);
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
  auto* temporary = dynamic_cast<TZDBTemporaryStream*>(&stream);
  if (entry == nullptr && ref.HasValue() && temporary != nullptr && temporary->InMemory() &&
      temporary->Size() == 0) {
    // A value no buffer holds yet is read straight into the stream's memory
    // instead of into the cache and then copied: the cache would drop it
    // when the stream closes anyway.
    TZDBBlobCacheEntry read;
    ReadBlobValue(sessionID, read, ref);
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
  if (entry == nullptr) throw EZDBException(20162, "Cannot read BLOB field value");
  WriteEntryToStream(entry, stream);
  descriptor.BlockCount = entry->BlockCount;
  descriptor.UncompressedSize = entry->UncompressedSize;
}

void TZDBDiskBlobManager::WriteFromStream(uint8_t* buffer, int32_t fieldNo,
                                          const TZDBCompressedBLOBStream& blob, rtl::TStream& inner,
                                          bool modified) {
  if (!modified) return;
  FieldOffset(fieldNo);
  // The new value is made whole before the old one goes.
  TZDBBlobCacheEntry* entry = nullptr;
  const uint32_t handle = Cache.Add(entry);
  {
    TZDBOnFailure drop([&] { Cache.Remove(handle); });
    FillEntryFromStream(*entry, blob, inner);
  }
  ReplaceCacheEntry(buffer, fieldNo, handle);
  SetBufferBit(blob.Descriptor().UncompressedSize == 0, fieldNo, buffer);
}

void TZDBDiskBlobManager::ReadBlob(int32_t sessionID, uint8_t* buffer, uint8_t*& data,
                                   TZDBBLOBInfo& info, int32_t fieldNo) {
  data = nullptr;
  info = {};
  if (GetBufferBit(fieldNo, buffer)) return;
  const TZDBBlobCacheEntry* entry = CachedValue(sessionID, buffer, fieldNo);
  if (entry == nullptr) RaiseDamagedValue();
  info.BlockCount = entry->BlockCount;
  info.UncompressedSize = entry->UncompressedSize;
  info.DataSize = entry->DataSize;
  data = entry->Data;
}

void TZDBDiskBlobManager::WriteBlob(uint8_t* buffer, const uint8_t* data, const TZDBBLOBInfo& info,
                                    int32_t fieldNo) {
  FieldOffset(fieldNo);
  if (info.DataSize > 0 && data == nullptr) throw EZDBException(20161, "Pointer is nil");
  TZDBBlobCacheEntry* entry = nullptr;
  const uint32_t handle = Cache.Add(entry);
  {
    TZDBOnFailure drop([&] { Cache.Remove(handle); });
    entry->AllocateData(info.DataSize);
  }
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
  if (LooksLikeLargeBlob(sessionID, ref)) {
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
    ReadLargeBlob(sessionID, entry, ref);
  } else if (ref.ID == TZDBBlobReference::kAmbiguousID) {
    DispatchAmbiguous(
        sessionID, ref, [&] { ReadSmallBlob(sessionID, entry, ref); },
        [&] { ReadLargeBlob(sessionID, entry, ref); });
  } else {
    ReadSmallBlob(sessionID, entry, ref);
  }
}

void TZDBDiskBlobManager::WriteBlobValue(int32_t sessionID, const TZDBBlobCacheEntry& entry,
                                         TZDBBlobReference& ref) {
  if (IsSmallBlobSize(entry.DataSize)) {
    WriteSmallBlob(sessionID, entry, ref);
  } else {
    WriteLargeBlob(sessionID, entry, ref);
  }
}

void TZDBDiskBlobManager::FreeBlobValue(int32_t sessionID, TZDBBlobReference& ref) {
  if (ref.ID == TZDBBlobReference::kLargeID) {
    FreeLargeBlob(sessionID, ref);
  } else if (ref.ID == TZDBBlobReference::kAmbiguousID) {
    DispatchAmbiguous(
        sessionID, ref, [&] { FreeSmallBlob(sessionID, ref); },
        [&] { FreeLargeBlob(sessionID, ref); });
  } else {
    FreeSmallBlob(sessionID, ref);
  }
  ref = TZDBBlobReference{};
}

void TZDBDiskBlobManager::ReplaceBlobValue(int32_t sessionID, const TZDBBlobCacheEntry& entry,
                                           TZDBBlobReference& ref) {
  // The new value first: the old one stays whole until nothing can fail
  // any more but its own release.
  TZDBBlobReference stored;
  if (entry.UncompressedSize > 0) WriteBlobValue(sessionID, entry, stored);
  if (ref.HasValue()) {
    // When the new value cannot be freed either, its pages stay allocated
    // and unreferenced: lost, never shared.
    TZDBOnFailure dropNew([&] {
      if (stored.HasValue()) FreeBlobValue(sessionID, stored);
    });
    TZDBBlobReference old = ref;
    FreeBlobValue(sessionID, old);
  }
  ref = stored;
}

void TZDBDiskBlobManager::GiveBack(int32_t sessionID) noexcept {
  try {
    PageManager->ReleaseReservedPages();
  } catch (...) {
    // As below.
  }
  try {
    for (int32_t pageNo : pageList_) PageManager->RemovePage(sessionID, pageNo);
    for (int32_t pageNo : listPages_) PageManager->RemovePage(sessionID, pageNo);
  } catch (...) {
    // Pages not given back stay allocated and unreferenced: lost, never
    // shared.
  }
}

namespace {

// Pages a large value of dataSize stored bytes takes: its data pages, then
// the pages its page list needs beyond the room left on the last of them.
int32_t LargeBlobPageCount(int64_t dataSize, int32_t d) {
  const int64_t firstRoom = d - kLargeBlobDataOffset;
  int64_t dataPages = 1;
  int64_t end = kLargeBlobDataOffset + dataSize;  // where the list starts
  if (dataSize > firstRoom) {
    const int64_t rest = dataSize - firstRoom;
    dataPages += (rest + d - 1) / d;
    end = rest - (dataPages - 2) * d;
  }
  const int64_t room = end + 4 <= d ? (d - end) / 4 : 0;
  const int64_t perPage = d / 4;
  const int64_t listPages = dataPages > room ? (dataPages - room + perPage - 1) / perPage : 0;
  return static_cast<int32_t>(
      std::min<int64_t>(dataPages + listPages, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// ---- streams ----

namespace {

// Streams move at most an Int32 of bytes per call.
constexpr int64_t kStreamChunk = 1 << 30;

}  // namespace

void TZDBDiskBlobManager::WriteEntryToStream(const TZDBBlobCacheEntry* entry,
                                             rtl::TStream& stream) {
  if (entry == nullptr) throw EZDBException(20161, "Pointer is nil");
  for (int64_t done = 0; done < entry->DataSize;) {
    const auto n = static_cast<int32_t>(std::min(entry->DataSize - done, kStreamChunk));
    WriteStreamChecked(entry->Data + done, n, stream, 20178);
    done += n;
  }
}

void TZDBDiskBlobManager::FillEntryFromStream(TZDBBlobCacheEntry& entry,
                                              const TZDBCompressedBLOBStream& blob,
                                              rtl::TStream& inner) {
  const TZDBBLOBDescriptor& descriptor = blob.Descriptor();
  // The stored form keeps the block count in 32 bits.
  if (descriptor.BlockCount < 0 || descriptor.BlockCount > INT32_MAX) {
    throw EZDBException(20184, "Invalid blob field size");
  }
  if (auto* temporary = dynamic_cast<TZDBTemporaryStream*>(&inner)) {
    // A stored form still in memory is handed over whole, not copied.
    const int64_t size = temporary->Size();
    if (temporary->InMemory()) {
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
    TZDBOnFailure drop([&] { entry.FreeData(); });
    SeekStreamChecked(inner, 20184, 0);
    for (int64_t done = 0; done < entry.DataSize;) {
      const auto n = static_cast<int32_t>(std::min(entry.DataSize - done, kStreamChunk));
      ReadStreamChecked(entry.Data + done, n, inner, 20184);
      done += n;
    }
  }
  entry.BlockCount = static_cast<int32_t>(descriptor.BlockCount);
  entry.UncompressedSize = descriptor.UncompressedSize;
  entry.Modified = true;
}

// ---- small values ----

void TZDBDiskBlobManager::ReadSmallBlob(int32_t sessionID, TZDBBlobCacheEntry& entry,
                                        const TZDBBlobReference& ref) {
  TZDBPageRef page =
      PageManager->GetPage(sessionID, ref.PageNo, TZDBCacheCheck::Validate, ptTableBlob);
  TZDBSmallBlobPage blobs(page.get());
  TZDBBLOBInfo info;
  const uint8_t* data = nullptr;
  if (!blobs.ReadBlob(ref.ID, info, data)) return;
  entry.AllocateData(info.DataSize);
  if (info.DataSize > 0) std::memcpy(entry.Data, data, static_cast<size_t>(info.DataSize));
  entry.BlockCount = info.BlockCount;
  entry.UncompressedSize = info.UncompressedSize;
  entry.Modified = false;
}

void TZDBDiskBlobManager::WriteSmallBlob(int32_t sessionID, const TZDBBlobCacheEntry& entry,
                                         TZDBBlobReference& ref) {
  const int32_t d = PageManager->PageDataSize();
  const auto n = static_cast<int32_t>(entry.DataSize + TZDBSmallBlobPage::kEntryHeaderSize);
  int32_t pageNo = -1;
  bool isNew = false;
  bool added = false;
  int16_t id = 0;
  // Whatever was written goes again: a new page back to free space (and out
  // of the index, should the index have taken it before it failed), a new
  // entry off a shared page. Declared before the page, so that the page is
  // released first.
  TZDBOnFailure undo([&] {
    if (isNew) {
      if (PageIndex.GetUsedSize(sessionID, pageNo) >= 0) {
        PageIndex.ChangePageValue(sessionID, n, pageNo, 0);
      }
      PageManager->RemovePage(sessionID, pageNo);
    } else if (added) {
      TZDBPageRef page =
          PageManager->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
      TZDBSmallBlobPage(page.get()).DeleteBlob(id);
    }
  });
  TZDBPageRef page;
  if (PageIndex.FindPageWithRoom(sessionID, n, pageNo)) {
    page = PageManager->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
  } else {
    page = PageManager->AddNewPage(sessionID, ptTableBlob);
    pageNo = page->PageNo();
    isNew = true;
  }
  TZDBSmallBlobPage blobs(page.get());
  const int32_t end = blobs.EntriesEnd();
  if (static_cast<int64_t>(end) + n > d) {
    const int32_t count = blobs.GetBlobCount();
    page.Reset();
    throw EZDBException::CreateFmt(20290,
                                   "Cannot add blob. Page is full: BlobCount=%d, BlobOffset=%d, "
                                   "BlobSize=%d, PageDataSize=%d, SizeInBlobPageIndex=%d",
                                   count, end, n, d, PageIndex.GetUsedSize(sessionID, pageNo));
  }
  id = blobs.AddBlob({entry.BlockCount, entry.UncompressedSize, entry.DataSize}, entry.Data);
  added = true;
  page.Reset();
  PageIndex.AddUsedSize(sessionID, n, pageNo);
  ref = {pageNo, id};
}

void TZDBDiskBlobManager::FreeSmallBlob(int32_t sessionID, const TZDBBlobReference& ref) {
  int32_t freed = 0;
  bool empty = false;
  {
    TZDBPageRef page =
        PageManager->GetPage(sessionID, ref.PageNo, TZDBCacheCheck::Validate, ptTableBlob);
    TZDBSmallBlobPage blobs(page.get());
    freed = blobs.DeleteBlob(ref.ID);
    empty = blobs.GetBlobCount() == 0;
  }
  if (empty) {
    // The page leaves the index whatever count the index had for it: an
    // entry left behind would hand out a page that is free.
    PageIndex.ChangePageValue(sessionID, freed, ref.PageNo, 0);
    PageManager->RemovePage(sessionID, ref.PageNo);
  } else {
    PageIndex.SubtractUsedSize(sessionID, freed, ref.PageNo);
  }
}

// ---- large values ----

TZDBDiskBlobManager::LargeValue TZDBDiskBlobManager::ReadLargeHeader(int32_t sessionID,
                                                                     int32_t pageNo) {
  LargeValue value;
  {
    TZDBPageRef page =
        PageManager->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
    value.Header = TZDBLargeBlobHeader::Decode(page->GetData());
    value.Locator =
        TZDBBlobPageListLocator::Decode(page->GetData() + TZDBBlobPageListLocator::kOffset);
  }
  // The data pages are filled one after the other, so the size fixes their
  // count; the list must begin inside a page.
  if (value.Header.DataSize < 0 || value.Header.DataSize > TZDBMemoryManager::kMaxBlockSize ||
      value.Locator.PageCount != LargePageCount(value.Header.DataSize) ||
      value.Locator.ListOffset > PageManager->PageDataSize()) {
    RaiseDamagedValue();
  }
  return value;
}

void TZDBDiskBlobManager::ReadPageList(int32_t sessionID, const LargeValue& value,
                                       std::vector<int32_t>* listPages) {
  const int32_t d = PageManager->PageDataSize();
  const auto count = static_cast<size_t>(value.Locator.PageCount);
  pageList_.clear();
  pageList_.reserve(count);
  int32_t pageNo = value.Locator.FirstListPage;
  int32_t offset = value.Locator.ListOffset;
  // Every page after the first adds d / 4 entries, so the walk ends even
  // on a chain that loops.
  while (pageList_.size() < count) {
    if (pageNo == -1) RaiseDamagedValue();
    TZDBPageRef page =
        PageManager->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
    if (listPages != nullptr) listPages->push_back(pageNo);
    const uint8_t* data = page->GetData();
    for (; offset + 4 <= d && pageList_.size() < count; offset += 4) {
      pageList_.push_back(LoadI32(data + offset));
    }
    pageNo = page->NextPageNo();
    offset = 0;
  }
}

void TZDBDiskBlobManager::ReadLargeBlob(int32_t sessionID, TZDBBlobCacheEntry& entry,
                                        const TZDBBlobReference& ref) {
  const LargeValue value = ReadLargeHeader(sessionID, ref.PageNo);
  ReadPageList(sessionID, value, nullptr);
  if (pageList_.front() != ref.PageNo) RaiseDamagedValue();
  const int32_t d = PageManager->PageDataSize();
  entry.AllocateData(value.Header.DataSize);
  {
    TZDBOnFailure drop([&] { entry.FreeData(); });
    uint8_t* out = entry.Data;
    int64_t left = value.Header.DataSize;
    int32_t offset = kLargeBlobDataOffset;
    for (int32_t pageNo : pageList_) {
      TZDBPageRef page =
          PageManager->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
      const int64_t n = std::min<int64_t>(left, d - offset);
      std::memcpy(out, page->GetData() + offset, static_cast<size_t>(n));
      out += n;
      left -= n;
      offset = 0;
    }
  }
  entry.BlockCount = value.Header.BlockCount;
  entry.UncompressedSize = value.Header.UncompressedSize;
  entry.Modified = false;
}

TZDBBlobPageListLocator TZDBDiskBlobManager::WritePageList(int32_t sessionID, TZDBPage* start,
                                                           int32_t offset) {
  const int32_t d = PageManager->PageDataSize();
  TZDBPageRef held;
  TZDBPage* page = start;
  if (offset >= d) {
    held = PageManager->AddNewPage(sessionID, ptTableBlob);
    listPages_.push_back(held->PageNo());
    page = held.get();
    offset = 0;
  }
  TZDBBlobPageListLocator locator;
  locator.FirstListPage = page->PageNo();
  locator.ListOffset = static_cast<uint16_t>(offset);
  locator.PageCount = static_cast<int32_t>(pageList_.size());
  size_t i = 0;
  for (;;) {
    uint8_t* data = page->GetData();
    for (; offset + 4 <= d && i < pageList_.size(); offset += 4)
      StoreI32(data + offset, pageList_[i++]);
    page->SetDirty(true);
    if (i == pageList_.size()) break;
    TZDBPageRef next = PageManager->AddNewPage(sessionID, ptTableBlob);
    listPages_.push_back(next->PageNo());
    page->SetNextPageNo(next->PageNo());
    held = std::move(next);
    page = held.get();
    offset = 0;
  }
  return locator;
}

void TZDBDiskBlobManager::WriteLargeBlob(int32_t sessionID, const TZDBBlobCacheEntry& entry,
                                         TZDBBlobReference& ref) {
  const int32_t d = PageManager->PageDataSize();
  pageList_.clear();
  listPages_.clear();
  // Declared before the pages it gives back, so that they are released
  // first.
  TZDBOnFailure giveBack([&] { GiveBack(sessionID); });
  // Taken from free space together: one pass over the maps instead of
  // one per page.
  PageManager->ReservePages(LargeBlobPageCount(entry.DataSize, d));
  TZDBPageRef first = PageManager->AddNewPage(sessionID, ptTableBlob);
  pageList_.push_back(first->PageNo());
  TZDBLargeBlobHeader{entry.BlockCount, entry.DataSize, entry.UncompressedSize}.Encode(
      first->GetData());

  const uint8_t* in = entry.Data;
  int64_t left = entry.DataSize;
  int32_t offset = kLargeBlobDataOffset;
  TZDBPageRef held;
  TZDBPage* page = first.get();
  for (;;) {
    const int64_t n = std::min<int64_t>(left, d - offset);
    if (n > 0) std::memcpy(page->GetData() + offset, in, static_cast<size_t>(n));
    in += n;
    left -= n;
    offset += static_cast<int32_t>(n);
    if (left == 0) break;
    held = PageManager->AddNewPage(sessionID, ptTableBlob);
    pageList_.push_back(held->PageNo());
    page = held.get();
    offset = 0;
  }

  const TZDBBlobPageListLocator locator = WritePageList(sessionID, page, offset);
  locator.Encode(first->GetData() + TZDBBlobPageListLocator::kOffset);
  first->SetDirty(true);
  PageManager->ReleaseReservedPages();
  ref = {first->PageNo(), TZDBBlobReference::kLargeID};
}

void TZDBDiskBlobManager::FreeLargeBlob(int32_t sessionID, const TZDBBlobReference& ref) {
  const LargeValue value = ReadLargeHeader(sessionID, ref.PageNo);
  listPages_.clear();
  ReadPageList(sessionID, value, &listPages_);
  if (pageList_.front() != ref.PageNo) RaiseDamagedValue();
  // The list's first page is the last data page unless the list has a page
  // of its own.
  if (listPages_.front() == pageList_.back()) listPages_.erase(listPages_.begin());
  // A page named twice would be freed twice, and the second release could
  // take a page that meanwhile holds other data: refused before anything
  // is given back.
  sorted_.assign(pageList_.begin(), pageList_.end());
  sorted_.insert(sorted_.end(), listPages_.begin(), listPages_.end());
  std::sort(sorted_.begin(), sorted_.end());
  if (std::adjacent_find(sorted_.begin(), sorted_.end()) != sorted_.end()) RaiseDamagedValue();
  for (int32_t pageNo : pageList_) PageManager->RemovePage(sessionID, pageNo);
  for (int32_t pageNo : listPages_) PageManager->RemovePage(sessionID, pageNo);
}

bool TZDBDiskBlobManager::LooksLikeLargeBlob(int32_t sessionID, const TZDBBlobReference& ref) {
  try {
    TZDBPageRef page =
        PageManager->GetPage(sessionID, ref.PageNo, TZDBCacheCheck::Validate, ptTableBlob);
    const auto header = TZDBLargeBlobHeader::Decode(page->GetData());
    const auto locator =
        TZDBBlobPageListLocator::Decode(page->GetData() + TZDBBlobPageListLocator::kOffset);
    const int64_t d = PageManager->PageDataSize();
    return (static_cast<int64_t>(locator.PageCount) - 2) * d < header.DataSize &&
           header.DataSize < static_cast<int64_t>(locator.PageCount) * d;
  } catch (...) {
    return false;
  }
}

}  // namespace zdb
