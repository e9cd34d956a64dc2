#include "engine/storage/record/ZDBSmallBlobValues.h"

#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBBlobCache.h"

namespace zdb {

TZDBSmallBlobValues::TZDBSmallBlobValues(TZDBPageManager* pageManager)
    : pageManager_(pageManager), pageIndex_(pageManager) {}

bool TZDBSmallBlobValues::Fits(int64_t size) const {
  return IsSmallBlobSize(size, pageManager_->PageDataSize());
}

void TZDBSmallBlobValues::Read(int32_t sessionID, TZDBBlobCacheEntry& entry,
                               const TZDBBlobReference& ref) {
  TZDBPageRef page =
      pageManager_->GetPage(sessionID, ref.PageNo, TZDBCacheCheck::Validate, ptTableBlob);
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

void TZDBSmallBlobValues::Write(int32_t sessionID, const TZDBBlobCacheEntry& entry,
                                TZDBBlobReference& ref) {
  const int32_t d = pageManager_->PageDataSize();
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
      if (pageIndex_.GetUsedSize(sessionID, pageNo) >= 0) {
        pageIndex_.ChangePageValue(sessionID, n, pageNo, 0);
      }
      pageManager_->RemovePage(sessionID, pageNo);
    } else if (added) {
      TZDBPageRef page =
          pageManager_->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
      TZDBSmallBlobPage(page.get()).DeleteBlob(id);
    }
  });
  TZDBPageRef page;
  if (pageIndex_.FindPageWithRoom(sessionID, n, pageNo)) {
    page = pageManager_->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableBlob);
  } else {
    page = pageManager_->AddNewPage(sessionID, ptTableBlob);
    pageNo = page->PageNo();
    isNew = true;
  }
  TZDBSmallBlobPage blobs(page.get());
  const int32_t end = blobs.EntriesEnd();
  if (static_cast<int64_t>(end) + n > d) {
    const int32_t count = blobs.GetBlobCount();
    page.Reset();
    throw EZDBException::CreateFmt(ecBlobPageFull,
                                   "Cannot add blob. Page is full: BlobCount=%d, BlobOffset=%d, "
                                   "BlobSize=%d, PageDataSize=%d, SizeInBlobPageIndex=%d",
                                   count, end, n, d, pageIndex_.GetUsedSize(sessionID, pageNo));
  }
  id = blobs.AddBlob({entry.BlockCount, entry.UncompressedSize, entry.DataSize}, entry.Data);
  added = true;
  page.Reset();
  pageIndex_.AddUsedSize(sessionID, n, pageNo);
  ref = {pageNo, id};
}

void TZDBSmallBlobValues::Free(int32_t sessionID, const TZDBBlobReference& ref) {
  int32_t freed = 0;
  bool empty = false;
  WillFree(sessionID, ref);
  {
    TZDBPageRef page =
        pageManager_->GetPage(sessionID, ref.PageNo, TZDBCacheCheck::Validate, ptTableBlob);
    TZDBSmallBlobPage blobs(page.get());
    freed = blobs.DeleteBlob(ref.ID);
    empty = blobs.GetBlobCount() == 0;
  }
  if (empty) {
    // The page leaves the index whatever count the index had for it: an
    // entry left behind would hand out a page that is free.
    pageIndex_.ChangePageValue(sessionID, freed, ref.PageNo, 0);
    pageManager_->RemovePage(sessionID, ref.PageNo);
  } else {
    pageIndex_.SubtractUsedSize(sessionID, freed, ref.PageNo);
  }
}

void TZDBSmallBlobValues::WillFree(int32_t sessionID, const TZDBBlobReference& ref) {
  // A stored record may name the value until the commit stores the pages
  // that let go of it: the page keeps it in the file until then.
  pageManager_->DeferChange(sessionID, ref.PageNo);
}

}  // namespace zdb
