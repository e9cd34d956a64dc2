#include "engine/storage/record/ZDBDiskRecordManager.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/catalog/ZDBFreeSpaceManager.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/record/ZDBRecordPage.h"
#include "engine/storage/record/ZDBRecordSalvage.h"
#include "engine/storage/table/ZDBFieldManager.h"

namespace zdb {

TZDBDiskRecordManager::TZDBDiskRecordManager(TZDBDiskPageManager* pageManager, int32_t tableID,
                                             const TZDBBaseFieldManager* fieldManager)
    : PageIndex(pageManager),
      pageManager_(pageManager),
      fieldManager_(fieldManager),
      tableID_(tableID),
      inPlace_(pageManager) {}

void TZDBDiskRecordManager::SetRecordLayout(int32_t recordBufferSize, int32_t recordSize,
                                            int32_t /*fieldCount*/) {
  const int32_t n = zdb::RecordsPerPage(pageManager_->PageDataSize(), recordSize);
  if (n <= 0) {
    throw EZDBException(ecRecordTooLargeForPage,
                        "Cannot create table. Record is too large to fit in current database "
                        "page. Please increase page size of database file or decrease record size");
  }
  recordBufferSize_ = recordBufferSize;
  recordSize_ = recordSize;
  recordsPerPage_ = n;
  PageIndex.RecordsPerPage = n;
  recordCount_ = 0;
  changeCounter_ = 0;
}

// ---- storage and counters ----

void TZDBDiskRecordManager::CreateStorage() {
  PageIndex.CreateTree(kEngineSessionID);
}

void TZDBDiskRecordManager::DropStorage(int32_t sessionID) {
  EmptyTable(sessionID);
  PageIndex.DropTree(sessionID);
}

void TZDBDiskRecordManager::SaveToStream(rtl::TStream& stream) const {
  PageIndex.SaveToStream(stream);
}

void TZDBDiskRecordManager::LoadFromStream(rtl::TStream& stream) {
  PageIndex.LoadFromStream(stream);
}

void TZDBDiskRecordManager::SaveCounters(uint8_t* buffer, int32_t& offset) const {
  StoreI32(buffer + offset, changeCounter_);
  StoreI32(buffer + offset + 4, static_cast<int32_t>(static_cast<uint32_t>(recordCount_)));
  offset += 8;
}

void TZDBDiskRecordManager::LoadCounters(const uint8_t* buffer, int32_t size, int32_t& offset) {
  if (offset < 0 || static_cast<int64_t>(offset) + 8 > size) {
    throw EZDBException(ecTableHeaderInvalid, "Invalid table header data");
  }
  changeCounter_ = LoadI32(buffer + offset);
  recordCount_ = LoadI32(buffer + offset + 4);
  offset += 8;
}

// ---- pages ----

bool TZDBDiskRecordManager::IsPageOfTable(const TZDBPage& page) const {
  if (pageManager_->FreeSpaceManager() && pageManager_->FreeSpaceManager()->RepairMode()) {
    return true;
  }
  if (pageManager_->GetHeader().Version < kOldFormatVersion) return true;
  return page.ModificationID() <= kModificationIDWrap && page.PageType() == ptTableRecord &&
         page.TableID() == tableID_;
}

TZDBPageRef TZDBDiskRecordManager::GetAnyPage(int32_t sessionID, int32_t pageNo) {
  return pageManager_->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, kAnyPageType);
}

TZDBPageRef TZDBDiskRecordManager::GetRecordPage(int32_t sessionID, int32_t pageNo) {
  return pageManager_->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableRecord);
}

// ---- changes ----

void TZDBDiskRecordManager::EmptyTable(int32_t sessionID) {
  PageIndex.GetPages(sessionID, pages_);
  for (int32_t pageNo : pages_) pageManager_->RemovePage(sessionID, pageNo);
  PageIndex.ClearTree(sessionID);
  recordCount_ = 0;
  changeCounter_ = 0;
}

bool TZDBDiskRecordManager::InsertRecord(int32_t sessionID, const uint8_t* buffer,
                                         TZDBRecordID& recordID) {
  int32_t pageNo = -1;
  bool isNew = false;
  try {
    TZDBPageRef page;
    if (PageIndex.FindPageWithRoom(sessionID, pageNo)) {
      page = GetRecordPage(sessionID, pageNo);
    } else {
      page = pageManager_->AddNewPage(sessionID, ptTableRecord);
      pageNo = page->PageNo();
      isNew = true;
      page->SetTableID(tableID_);
    }
    TZDBSmallRecordPage view(page.get(), recordsPerPage_, recordSize_);
    int32_t slot = 0;
    if (!view.FindFreeSlot(slot)) {
      throw EZDBException(ecRecordPageFull, "Cannot add record to page. Page is full");
    }
    // The count first: it is the step that can fail (the index may need a
    // page), and after it nothing can.
    PageIndex.AddRecords(sessionID, pageNo, 1);
    view.TakeFreeSlot(recordID);
    fieldManager_->MemoryToStored(buffer, view.SlotData(recordID.Slot));
  } catch (...) {
    if (isNew) {
      try {
        pageManager_->RemovePage(sessionID, pageNo);
      } catch (...) {
        // The page stays allocated and unused: lost, never shared.
      }
    }
    // The cause (a full disk, say) travels on: a bare refusal would hide it.
    throw;
  }
  ++recordCount_;
  ++changeCounter_;
  return true;
}

bool TZDBDiskRecordManager::UpdateRecord(int32_t sessionID, const uint8_t* buffer,
                                         const TZDBRecordID& recordID) {
  TZDBPageRef page = GetRecordPage(sessionID, recordID.PageNo);
  TZDBSmallRecordPage view(page.get(), recordsPerPage_, recordSize_);
  if (!view.IsSlotUsed(recordID.Slot)) return false;
  fieldManager_->MemoryToStored(buffer, view.SlotData(recordID.Slot));
  page->SetDirty(true);
  ++changeCounter_;
  return true;
}

bool TZDBDiskRecordManager::DeleteRecord(int32_t sessionID, const TZDBRecordID& recordID) {
  TZDBPageRef page = GetRecordPage(sessionID, recordID.PageNo);
  TZDBSmallRecordPage view(page.get(), recordsPerPage_, recordSize_);
  if (!view.IsSlotUsed(recordID.Slot)) return false;
  const auto left = static_cast<int32_t>(view.GetRecordCount() - 1);
  // The count first (a count of 0 removes the entry); the bit after it.
  PageIndex.SetRecordCount(sessionID, recordID.PageNo, left);
  view.DeleteRecord(recordID);
  page.Reset();
  --recordCount_;
  ++changeCounter_;
  if (left == 0) pageManager_->RemovePage(sessionID, recordID.PageNo);
  return true;
}

// ---- reading ----

void TZDBDiskRecordManager::Deliver(const TZDBSmallRecordPage& view, const TZDBRecordID& id,
                                    TZDBRecordRequest& request, int32_t code) const {
  if (!view.IsSlotUsed(id.Slot)) throw EZDBException(code, "Record not found");
  DeliverUsed(view, id, request);
}

void TZDBDiskRecordManager::DeliverUsed(const TZDBSmallRecordPage& view, const TZDBRecordID& id,
                                        TZDBRecordRequest& request) const {
  if (request.Buffer != nullptr) {
    fieldManager_->StoredToMemory(view.SlotData(id.Slot), request.Buffer);
    ++recordsRead_;
  }
  request.RecordID = id;
  request.Bof = false;
  request.Eof = false;
  request.Result = grrFound;
}

TZDBRecordID TZDBDiskRecordManager::EdgeOf(const TZDBSmallRecordPage& view, bool first) {
  TZDBRecordID id;
  if (first) {
    view.GetFirstRecordID(id);
  } else {
    view.GetLastRecordID(id);
  }
  return id;
}

void TZDBDiskRecordManager::ReadEdge(int32_t sessionID, bool first, TZDBRecordRequest& request) {
  request.Result = grrNotFound;
  int32_t pageNo = -1;
  if (!(first ? PageIndex.GetFirstPage(sessionID, pageNo)
              : PageIndex.GetLastPage(sessionID, pageNo))) {
    return;
  }
  TZDBPageRef page = GetAnyPage(sessionID, pageNo);
  if (!IsPageOfTable(*page)) return;
  TZDBSmallRecordPage view(page.get(), recordsPerPage_, recordSize_);
  Deliver(view, EdgeOf(view, first), request, first ? ecRecordReadFirst : ecRecordReadLast);
}

void TZDBDiskRecordManager::ReadStep(int32_t sessionID, bool next, TZDBRecordRequest& request) {
  const int32_t pageNo = request.RecordID.PageNo;
  // A walk stays on a page for most of its steps: a step to another record
  // of the page read last goes through that page without a look-up, as a
  // read of the current record does; every other case takes the page with
  // a use below.
  if (TZDBPage* page = CachedReadPage(sessionID, pageNo); page && IsPageOfTable(*page)) {
    const TZDBSmallRecordPage view(page, recordsPerPage_, recordSize_);
    TZDBRecordID id = request.RecordID;
    if (next ? view.GetNextRecordID(id) : view.GetPriorRecordID(id)) {
      Deliver(view, id, request, next ? ecRecordReadNext : ecRecordReadPrior);
      return;
    }
  }
  {
    TZDBPageRef page = GetAnyPage(sessionID, pageNo);
    if (!IsPageOfTable(*page)) {
      // The page left the table: a step forward ends, a step back starts
      // again from the end.
      page.Reset();
      if (next) {
        request.Result = grrAfterLast;
      } else {
        ReadEdge(sessionID, false, request);
      }
      return;
    }
    request.Result = next ? grrAfterLast : grrBeforeFirst;
    TZDBSmallRecordPage view(page.get(), recordsPerPage_, recordSize_);
    TZDBRecordID id = request.RecordID;
    if (next ? view.GetNextRecordID(id) : view.GetPriorRecordID(id)) {
      Deliver(view, id, request, next ? ecRecordReadNext : ecRecordReadPrior);
      return;
    }
  }
  int32_t neighbour = -1;
  if (!PageIndex.GetNeighbourPage(sessionID, pageNo, next, neighbour)) return;
  TZDBPageRef page = GetRecordPage(sessionID, neighbour);
  TZDBSmallRecordPage view(page.get(), recordsPerPage_, recordSize_);
  Deliver(view, EdgeOf(view, next), request, next ? ecRecordReadFirst : ecRecordReadLast);
}

bool TZDBDiskRecordManager::StepOnReadPage(int32_t sessionID, TZDBRecordID& id, uint8_t* buffer) {
  TZDBPage* page = CachedReadPage(sessionID, id.PageNo);
  if (page == nullptr || !IsPageOfTable(*page)) return false;
  const TZDBSmallRecordPage view(page, recordsPerPage_, recordSize_);
  TZDBRecordID next = id;
  if (!view.GetNextRecordID(next)) return false;
  fieldManager_->StoredToMemory(view.SlotData(next.Slot), buffer);
  ++recordsRead_;
  id = next;
  return true;
}

TZDBPage* TZDBDiskRecordManager::CachedReadPage(int32_t sessionID, int32_t pageNo, bool* listed) {
  // Reads one after the other mostly stay on a page (a filtered walk in
  // storage order): the page read last is found again without a look-up.
  // Another cached page is read without a use: nothing below drops pages.
  TZDBPage* page = pageManager_->HintedPage(readHint_, sessionID, pageNo);
  if (page == nullptr) {
    page = pageManager_->CachedPage(sessionID, pageNo, listed);
    if (page != nullptr) pageManager_->RememberPage(readHint_, page, sessionID);
  }
  return page;
}

void TZDBDiskRecordManager::ReadCurrent(int32_t sessionID, TZDBRecordRequest& request) {
  request.Result = grrNotFound;
  const int32_t pageNo = request.RecordID.PageNo;
  TZDBPageRef held;
  bool listed = true;
  TZDBPage* page = CachedReadPage(sessionID, pageNo, &listed);
  if (page == nullptr) {
    // A read by id (a walk through an index) lands on pages in any order,
    // each for one record: a page no list holds is read in place in the
    // file's mapping rather than copied into the cache, which a walk over
    // more records than the cache keeps would only churn. The record is
    // copied out of it below, before anything else runs.
    const uint8_t* stored = listed ? nullptr : pageManager_->StoredPageInPlace(pageNo);
    if (stored != nullptr) {
      // Only read through the view: the mapping is read-only.
      inPlace_.BorrowBuffer(const_cast<uint8_t*>(stored));
      inPlace_.SetPageNo(pageNo);
      page = &inPlace_;
    } else {
      held = GetAnyPage(sessionID, pageNo);
      page = held.get();
      pageManager_->RememberPage(readHint_, page, sessionID);
    }
  }
  if (!IsPageOfTable(*page)) return;
  TZDBSmallRecordPage view(page, recordsPerPage_, recordSize_);
  if (!view.IsSlotUsed(request.RecordID.Slot)) return;
  DeliverUsed(view, request.RecordID, request);
}

void TZDBDiskRecordManager::PrefetchRecord(const TZDBRecordID& recordID) {
  if (recordID.Slot >= recordsPerPage_) return;
  pageManager_->PrefetchCachedPage(
      recordID.PageNo, (recordsPerPage_ + 7) / 8 + recordID.Slot * recordSize_, recordSize_);
}

void TZDBDiskRecordManager::ReadRecord(int32_t sessionID, TZDBRecordRequest& request) {
  if (recordCount_ == 0) {
    request.Result = grrAfterLast;
    return;
  }
  if (request.Bof) {
    if (request.Mode == grmNext) {
      ReadEdge(sessionID, true, request);
    } else {
      request.Result = request.Mode == grmPrior ? grrBeforeFirst : grrNotFound;
    }
    return;
  }
  if (request.Eof) {
    if (request.Mode == grmPrior) {
      ReadEdge(sessionID, false, request);
    } else {
      request.Result = request.Mode == grmNext ? grrAfterLast : grrNotFound;
    }
    return;
  }
  switch (request.Mode) {
    case grmNext:
    case grmPrior:
      ReadStep(sessionID, request.Mode == grmNext, request);
      break;
    default:
      ReadCurrent(sessionID, request);
      break;
  }
}

void TZDBDiskRecordManager::ReadRecords(int32_t sessionID, TZDBRecordRequest& request,
                                        const TRecordVisitor& each) {
  if (request.Mode == grmCurrent) {
    TZDBBaseRecordManager::ReadRecords(sessionID, request, each);
    return;
  }
  const bool next = request.Mode == grmNext;
  for (;;) {
    // The first record of a page, through every rule of a single step
    // (ends of the table, pages that left it, the next page of the index).
    request.Result = grrNotFound;
    ReadRecord(sessionID, request);
    if (request.Result != grrFound) return;
    // The rest of that page while it is held.
    TZDBPageRef page = GetAnyPage(sessionID, request.RecordID.PageNo);
    const TZDBSmallRecordPage view(page.get(), recordsPerPage_, recordSize_);
    for (;;) {
      if (!each(request)) return;
      TZDBRecordID id = request.RecordID;
      if (!(next ? view.GetNextRecordID(id) : view.GetPriorRecordID(id))) break;
      Deliver(view, id, request, next ? ecRecordReadNext : ecRecordReadPrior);
    }
  }
}

int32_t TZDBDiskRecordManager::CompareRecordIDs(const TZDBRecordID& id1, const TZDBRecordID& id2) {
  if (id1.PageNo != id2.PageNo) return id1.PageNo > id2.PageNo ? 1 : -1;
  if (id1.Slot != id2.Slot) return id1.Slot > id2.Slot ? 1 : -1;
  return 0;
}

int64_t TZDBDiskRecordManager::GetApproxRecNo(int32_t, const TZDBRecordID&) {
  return recordCount_ / 2;
}

// ---- positions ----

void TZDBDiskRecordManager::GotoPhysicalRecNo(int32_t sessionID, TZDBRecordID& recordID,
                                              int64_t recNo) {
  int32_t pageNo = -1;
  int32_t offset = 0;
  PageIndex.RecNoToPage(sessionID, pageNo, offset, recNo - 1);
  TZDBPageRef page = GetRecordPage(sessionID, pageNo);
  TZDBSmallRecordPage(page.get(), recordsPerPage_, recordSize_)
      .GetRecordIDByIndex(offset, recordID);
}

int64_t TZDBDiskRecordManager::GetPhysicalRecNo(int32_t sessionID, const TZDBRecordID& recordID) {
  int64_t before = 0;
  {
    TZDBPageRef page = GetRecordPage(sessionID, recordID.PageNo);
    before =
        TZDBSmallRecordPage(page.get(), recordsPerPage_, recordSize_).CountRecordsBefore(recordID);
  }
  int64_t recNo = 0;
  PageIndex.PageToRecNo(sessionID, recordID.PageNo, recNo, 0);
  return recNo + before + 1;
}

int64_t TZDBDiskRecordManager::GetRecordNoLimit(int32_t sessionID) {
  int32_t lastPageNo = -1;
  if (!PageIndex.GetLastPage(sessionID, lastPageNo)) lastPageNo = -1;
  return RecordNoLimit(lastPageNo, recordsPerPage_);
}

// ---- repair ----

void TZDBDiskRecordManager::RebuildPageIndex(int32_t sessionID, TZDBTableSalvage& salvage) {
  // What the old tree says of the table's pages, as far as it can be read:
  // a page it lists is the table's, whatever the page itself now holds.
  std::vector<std::pair<int32_t, int32_t>> listed;
  try {
    PageIndex.GetEntries(sessionID, listed);
  } catch (const EZDBException&) {
    // The entries before the damage serve.
  }
  size_t nextListed = 0;
  // The old tree may be damaged: it is left as it is, and a new one made.
  PageIndex.CreateTree(sessionID);
  recordCount_ = 0;
  salvage.FoundCount = 0;
  salvage.DamagedPages.clear();
  salvage.FromDamagedPages.clear();
  const int32_t pageCount = pageManager_->GetPageCount();
  const auto lost = [&](int32_t pageNo, TZDBPageLoss loss, int32_t records, bool certain) {
    salvage.DamagedPages.push_back({pageNo, loss, records, 0, certain});
  };
  TZDBPage stored(pageManager_);
  for (int32_t pageNo = 1; pageNo < pageCount; ++pageNo) {
    while (nextListed < listed.size() && listed[nextListed].first < pageNo) ++nextListed;
    const int32_t count = nextListed < listed.size() && listed[nextListed].first == pageNo
                              ? listed[nextListed].second
                              : -1;
    if (pageManager_->IsMapPage(pageNo)) {
      if (count >= 0) lost(pageNo, TZDBPageLoss::Foreign, count, true);
      continue;
    }
    // A page that a list holds already was read through the cache; the
    // others are read as the file holds them.
    int32_t held = 0;
    if (const TZDBPage* cached = pageManager_->CachedPage(sessionID, pageNo)) {
      stored.ReserveBuffer();
      std::memcpy(stored.GetBuffer(), cached->GetBuffer(), pageManager_->PageSize());
      stored.SetPageNo(pageNo);
      held = pageManager_->PageSize();
    } else {
      stored.SetPageNo(pageNo);
      held = pageManager_->ReadStoredPage(stored);
    }
    if (held == 0) {
      if (count >= 0) lost(pageNo, TZDBPageLoss::Unreadable, count, false);
      continue;
    }
    const uint8_t* bytes = stored.GetBuffer();
    const bool zero = std::all_of(bytes, bytes + held, [](uint8_t b) { return b == 0; });
    // A freed page keeps its old records under the freed mark, also when
    // the map already gives it to a commit that never wrote it.
    const bool ours = held >= pageManager_->PageHeaderSize() &&
                      std::memcmp(stored.GetBuffer(), kPageSignature, 4) == 0 &&
                      stored.PageType() == ptTableRecord && stored.TableID() == tableID_ &&
                      stored.ModificationID() <= kModificationIDWrap &&
                      pageManager_->FreeSpaceManager()->IsPageUsed(pageNo);
    if (!ours) {
      if (count < 0) continue;
      // Another page with a header of its own (another table's, another
      // kind) took the listed page's place; a page freed, or never written
      // (zeros), may be one of a commit the file was left in.
      const bool freed = stored.ModificationID() > kModificationIDWrap;
      lost(pageNo,
           held < pageManager_->PageHeaderSize() ? TZDBPageLoss::Torn : TZDBPageLoss::Foreign,
           count, !zero && !freed);
      continue;
    }
    // A page whose data does not match its CRC was stored only in part (a
    // power cut tore its write) or damaged since: only what of it still
    // reads back is the table's.
    if (held < pageManager_->PageSize() || !pageManager_->StoredPageIntact(stored)) {
      SalvagePage(sessionID, stored, held, count, salvage);
      continue;
    }
    const int32_t records = static_cast<int32_t>(
        TZDBSmallRecordPage(&stored, recordsPerPage_, recordSize_).GetRecordCount());
    // A page without records (removed before a crash) stays out of the
    // index: an entry must count at least one record.
    if (records == 0) continue;
    PageIndex.AddRecords(sessionID, pageNo, records);
    recordCount_ += records;
  }
  salvage.FoundCount = recordCount_;
}

void TZDBDiskRecordManager::SalvagePage(int32_t sessionID, TZDBPage& stored, int32_t held,
                                        int32_t listed, TZDBTableSalvage& salvage) {
  const int32_t pageNo = stored.PageNo();
  TZDBDamagedPage damaged{
      pageNo, held < pageManager_->PageSize() ? TZDBPageLoss::Torn : TZDBPageLoss::CheckSum, listed,
      0, true};
  TZDBSmallRecordPage view(&stored, recordsPerPage_, recordSize_);
  const int32_t directoryEnd = pageManager_->PageHeaderSize() + view.BitmapSize();
  // The slot directory is sound when the file holds it, no bit lies past
  // the last slot, and it counts what the old index counted.
  bool sound = held >= directoryEnd;
  if (sound) {
    const uint8_t* bitmap = stored.GetData();
    for (int32_t bit = recordsPerPage_; bit < view.BitmapSize() * 8; ++bit) {
      if ((bitmap[bit >> 3] >> (bit & 7)) & 1) sound = false;
    }
  }
  const int32_t used = sound ? static_cast<int32_t>(view.GetRecordCount()) : -1;
  // A page without records (removed before the damage) lost nothing.
  if (used == 0 && listed <= 0) return;
  if (damaged.Records < 0) damaged.Records = used;
  // In a file left in a commit such a page is mostly one the commit was
  // writing, torn: a record of it may be one of the page's earlier life
  // (another table's, or one deleted), so none is taken for the table's.
  if (!sound || (listed >= 0 && used != listed) || pageManager_->OpenedInCommit()) {
    salvage.DamagedPages.push_back(damaged);
    return;
  }
  std::vector<TZDBRecordID> kept;
  TZDBRecordID id{pageNo, 0};
  for (int32_t slot = 0; slot < recordsPerPage_; ++slot) {
    if (!view.IsSlotUsed(slot)) continue;
    id.Slot = static_cast<uint16_t>(slot);
    const int64_t end = directoryEnd + static_cast<int64_t>(slot + 1) * recordSize_;
    if (end <= held && fieldManager_->StoredRecordReadsBack(view.SlotData(slot))) {
      kept.push_back(id);
    } else {
      view.DeleteRecord(id);
    }
  }
  damaged.Kept = static_cast<int32_t>(kept.size());
  salvage.DamagedPages.push_back(damaged);
  if (kept.empty()) return;
  // The mended page: its slot directory holds just the records kept, and
  // the commit stores it with its CRC.
  TZDBPageRef mended = pageManager_->ReplacePage(sessionID, pageNo, stored.GetBuffer());
  PageIndex.AddRecords(sessionID, pageNo, damaged.Kept);
  recordCount_ += damaged.Kept;
  salvage.FromDamagedPages.insert(salvage.FromDamagedPages.end(), kept.begin(), kept.end());
}

void TZDBDiskRecordManager::CheckRecordCount(int32_t sessionID) {
  // The stored count keeps 32 bits; when they agree, the index's sum gives
  // back the rest.
  recordCount_ = PageIndex.CheckRecordCount(sessionID, recordCount_);
}

}  // namespace zdb
