#include "engine/storage/record/ZDBLargeBlobValues.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBBlobCache.h"

namespace zdb {

namespace {

[[noreturn]] void RaiseDamagedValue() {
  throw EZDBException(ecBlobValueDamaged, "Cannot read BLOB field value");
}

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

int64_t TZDBLargeBlobValues::DataPageCount(int64_t dataSize) const {
  const int64_t d = pageManager_->PageDataSize();
  const int64_t onFirst = d - kLargeBlobDataOffset;
  if (dataSize <= onFirst) return 1;
  return 1 + (dataSize - onFirst + d - 1) / d;
}

TZDBLargeBlobValues::Value TZDBLargeBlobValues::ReadHeader(int32_t sessionID, int32_t pageNo) {
  Value value;
  {
    TZDBPageRef page =
        pageManager_->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
    value.Header = TZDBLargeBlobHeader::Decode(page->GetData());
    value.Locator =
        TZDBBlobPageListLocator::Decode(page->GetData() + TZDBBlobPageListLocator::kOffset);
  }
  // The data pages are filled one after the other, so the size fixes their
  // count; the list must begin inside a page.
  if (value.Header.DataSize < 0 || value.Header.DataSize > TZDBMemoryManager::kMaxBlockSize ||
      value.Locator.PageCount != DataPageCount(value.Header.DataSize) ||
      value.Locator.ListOffset > pageManager_->PageDataSize()) {
    RaiseDamagedValue();
  }
  return value;
}

void TZDBLargeBlobValues::ReadPageList(int32_t sessionID, const Value& value,
                                       std::vector<int32_t>* listPages) {
  const int32_t d = pageManager_->PageDataSize();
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
        pageManager_->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
    if (listPages != nullptr) listPages->push_back(pageNo);
    const uint8_t* data = page->GetData();
    for (; offset + 4 <= d && pageList_.size() < count; offset += 4) {
      pageList_.push_back(LoadI32(data + offset));
    }
    pageNo = page->NextPageNo();
    offset = 0;
  }
}

void TZDBLargeBlobValues::Read(int32_t sessionID, TZDBBlobCacheEntry& entry,
                               const TZDBBlobReference& ref) {
  const Value value = ReadHeader(sessionID, ref.PageNo);
  ReadPageList(sessionID, value, nullptr);
  if (pageList_.front() != ref.PageNo) RaiseDamagedValue();
  const int32_t d = pageManager_->PageDataSize();
  entry.AllocateData(value.Header.DataSize);
  {
    TZDBOnFailure drop([&] { entry.FreeData(); });
    uint8_t* out = entry.Data;
    int64_t left = value.Header.DataSize;
    int32_t offset = kLargeBlobDataOffset;
    for (int32_t pageNo : pageList_) {
      TZDBPageRef page =
          pageManager_->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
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

TZDBBlobPageListLocator TZDBLargeBlobValues::WritePageList(int32_t sessionID, TZDBPage* start,
                                                           int32_t offset) {
  const int32_t d = pageManager_->PageDataSize();
  TZDBPageRef held;
  TZDBPage* page = start;
  if (offset >= d) {
    held = pageManager_->AddNewPage(sessionID, ptTableBlob);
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
    TZDBPageRef next = pageManager_->AddNewPage(sessionID, ptTableBlob);
    listPages_.push_back(next->PageNo());
    page->SetNextPageNo(next->PageNo());
    held = std::move(next);
    page = held.get();
    offset = 0;
  }
  return locator;
}

void TZDBLargeBlobValues::Write(int32_t sessionID, const TZDBBlobCacheEntry& entry,
                                TZDBBlobReference& ref) {
  const int32_t d = pageManager_->PageDataSize();
  pageList_.clear();
  listPages_.clear();
  // Declared before the pages it gives back, so that they are released
  // first.
  TZDBOnFailure giveBack([&] { GiveBack(sessionID); });
  // Taken from free space together: one pass over the maps instead of
  // one per page.
  pageManager_->ReservePages(LargeBlobPageCount(entry.DataSize, d));
  TZDBPageRef first = pageManager_->AddNewPage(sessionID, ptTableBlob);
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
    held = pageManager_->AddNewPage(sessionID, ptTableBlob);
    pageList_.push_back(held->PageNo());
    page = held.get();
    offset = 0;
  }

  const TZDBBlobPageListLocator locator = WritePageList(sessionID, page, offset);
  locator.Encode(first->GetData() + TZDBBlobPageListLocator::kOffset);
  first->SetDirty(true);
  pageManager_->ReleaseReservedPages();
  ref = {first->PageNo(), TZDBBlobReference::kLargeID};
}

void TZDBLargeBlobValues::GiveBack(int32_t sessionID) noexcept {
  try {
    pageManager_->ReleaseReservedPages();
  } catch (...) {
    // As below.
  }
  try {
    for (int32_t pageNo : pageList_) pageManager_->RemovePage(sessionID, pageNo);
    for (int32_t pageNo : listPages_) pageManager_->RemovePage(sessionID, pageNo);
  } catch (...) {
    // Pages not given back stay allocated and unreferenced: lost, never
    // shared.
  }
}

void TZDBLargeBlobValues::Free(int32_t sessionID, const TZDBBlobReference& ref) {
  const Value value = ReadHeader(sessionID, ref.PageNo);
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
  // A stored record may name the value until the commit stores the pages
  // that let go of it: its pages are freed after those.
  for (int32_t pageNo : sorted_) pageManager_->DeferChange(sessionID, pageNo);
  for (int32_t pageNo : pageList_) pageManager_->RemovePage(sessionID, pageNo);
  for (int32_t pageNo : listPages_) pageManager_->RemovePage(sessionID, pageNo);
}

bool TZDBLargeBlobValues::LooksLikeLarge(int32_t sessionID, const TZDBBlobReference& ref) {
  try {
    TZDBPageRef page =
        pageManager_->GetPage(sessionID, ref.PageNo, TZDBCacheCheck::Validate, ptTableBlob);
    const auto header = TZDBLargeBlobHeader::Decode(page->GetData());
    const auto locator =
        TZDBBlobPageListLocator::Decode(page->GetData() + TZDBBlobPageListLocator::kOffset);
    const int64_t d = pageManager_->PageDataSize();
    return (static_cast<int64_t>(locator.PageCount) - 2) * d < header.DataSize &&
           header.DataSize < static_cast<int64_t>(locator.PageCount) * d;
  } catch (...) {
    return false;
  }
}

}  // namespace zdb
