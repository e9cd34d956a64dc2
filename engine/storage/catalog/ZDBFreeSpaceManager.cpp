#include "engine/storage/catalog/ZDBFreeSpaceManager.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "engine/foundation/ZDBByteLockGuard.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/page/ZDBPage.h"

namespace zdb {

// The map pages one allocation or release works on. Each is read once per
// operation (the write lock keeps other processes out meanwhile), and the
// changed ones are written together when the operation ends or before the
// file shrinks.
class TZDBDatabaseFreeSpaceManager::MapPages {
 public:
  explicit MapPages(TZDBDiskPageManager* pageManager) : pm_(pageManager) {}

  // The data area of a map page, read when not held yet; the page must have
  // the type (nativeError otherwise).
  uint8_t* Read(int32_t pageNo, int16_t type, int32_t nativeError) {
    Entry* e = Find(pageNo);
    if (e == nullptr) {
      auto page = std::make_unique<TZDBPage>(pm_);
      page->SetPageNo(pageNo);
      page->SetEncrypt(false);
      pm_->ReadPage(page.get());
      entries_.push_back(Entry{pageNo, std::move(page), false});
      e = &entries_.back();
    }
    CheckPageType(e->page->PageType(), type, nativeError);
    return e->page->GetData();
  }

  // A new map page: fresh header, the type, zero data; written at Flush.
  uint8_t* Create(int32_t pageNo, int16_t type) {
    created_ = true;
    auto page = std::make_unique<TZDBPage>(pm_);
    page->SetPageNo(pageNo);
    page->SetEncrypt(false);
    page->AllocateBuffer();
    page->SetPageType(type);
    uint8_t* data = page->GetData();
    if (Entry* e = Find(pageNo)) {
      e->page = std::move(page);
      e->dirty = true;
    } else {
      entries_.push_back(Entry{pageNo, std::move(page), true});
    }
    return data;
  }

  // Whether the page is a map page of the type; never raises for a page
  // that is not.
  bool HasType(int32_t pageNo, int16_t type) {
    try {
      Read(pageNo, type, 0);
      return true;
    } catch (const EZDBException&) {
      return false;
    }
  }

  void MarkDirty(int32_t pageNo) { Find(pageNo)->dirty = true; }
  // Whether this operation made a new map page.
  bool Created() const { return created_; }

  void Flush() {
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.pageNo < b.pageNo; });
    for (Entry& e : entries_) {
      if (!e.dirty) continue;
      pm_->WritePage(e.page.get());
      e.dirty = false;
    }
  }

  // Forgets pages the file no longer holds.
  void DropFrom(int32_t firstPageNo) {
    std::erase_if(entries_, [&](const Entry& e) { return e.pageNo >= firstPageNo; });
  }

 private:
  struct Entry {
    int32_t pageNo;
    std::unique_ptr<TZDBPage> page;
    bool dirty;
  };
  Entry* Find(int32_t pageNo) {
    for (Entry& e : entries_) {
      if (e.pageNo == pageNo) return &e;
    }
    return nullptr;
  }

  TZDBDiskPageManager* pm_;
  std::vector<Entry> entries_;  // a handful per operation
  bool created_ = false;
};

namespace {

constexpr int32_t kFirstGrowth = 6;

// The map scans below skip full bytes eight at a time: a search runs on every
// allocation and release and would otherwise walk a whole map page byte by
// byte once the file is large. Each gives the same byte as a plain walk.

// The first byte for which `isCandidate` holds; size when none.
// `wordCandidate` tells whether any byte of an 8-byte word is one.
template <class Word, class Byte>
int32_t ScanForward(const uint8_t* p, int32_t size, Word wordCandidate, Byte isCandidate) {
  int32_t b = 0;
  for (; b + 8 <= size; b += 8) {
    if (wordCandidate(LoadU64(p + b))) break;
  }
  for (; b < size; ++b) {
    if (isCandidate(p[b])) return b;
  }
  return size;
}

constexpr uint64_t kHighBits = 0xAAAAAAAAAAAAAAAAull;

// First EAM byte holding an extent whose high bit is clear (it may have a
// free page).
int32_t FirstOpenExtentByte(const uint8_t* eam, int32_t size) {
  return ScanForward(
      eam, size, [](uint64_t w) { return (w & kHighBits) != kHighBits; },
      [](uint8_t v) { return (v & 0xAA) != 0xAA; });
}

// First PFS byte with a clear bit (a free page).
int32_t FirstFreeByte(const uint8_t* pfs, int32_t size) {
  return ScanForward(
      pfs, size, [](uint64_t w) { return w != ~0ull; }, [](uint8_t v) { return v != 0xFF; });
}

// The last PFS byte before `end` with a set bit; -1 when none.
int32_t LastUsedByte(const uint8_t* pfs, int32_t end) {
  int32_t b = end;
  for (; b >= 8; b -= 8) {
    if (LoadU64(pfs + b - 8) != 0) break;
  }
  for (--b; b >= 0; --b) {
    if (pfs[b] != 0) return b;
  }
  return -1;
}

[[noreturn]] void RaiseBadCounters() {
  throw EZDBException(ecDatabaseFormatInvalid, "Invalid database format");
}

}  // namespace

TZDBDatabaseFreeSpaceManager::TZDBDatabaseFreeSpaceManager(TZDBDiskPageManager* pageManager)
    : pageManager_(pageManager) {
  const TZDBDatabaseFileHeader& h = pageManager->GetHeader();
  int64_t d = pageManager->PageDataSize();
  pagesPerExtent_ = h.PagesPerExtent;
  int64_t eamCoverage = d * 4 * pagesPerExtent_;
  // The page manager refuses page sizes and extents whose coverage does not
  // fit; this guards the arithmetic below all the same.
  if (d <= 0 || pagesPerExtent_ <= 0 || eamCoverage > std::numeric_limits<int32_t>::max()) {
    RaiseBadCounters();
  }
  pfsCoverage_ = static_cast<int32_t>(d * 8);
  extentsPerEAM_ = static_cast<int32_t>(d * 4);
  eamCoverage_ = static_cast<int32_t>(eamCoverage);
  lastUsedPageNo_ = h.LastUsedPageNo;
  totalPageCount_ = h.TotalPageCount;
}

TZDBDatabaseFreeSpaceManager::~TZDBDatabaseFreeSpaceManager() = default;

int32_t TZDBDatabaseFreeSpaceManager::GrowthSize() const {
  if (totalPageCount_ == 0) return kFirstGrowth;
  return std::max(totalPageCount_ / 10, pagesPerExtent_);
}

bool TZDBDatabaseFreeSpaceManager::IsMapPage(int32_t pageNo) const {
  if (pageNo < 0) return false;
  if (pageNo % pfsCoverage_ == 0 || pageNo % eamCoverage_ == 0) return true;
  int32_t before = pageNo - 1;
  return before % pfsCoverage_ == 0 && before % eamCoverage_ == 0;
}

void TZDBDatabaseFreeSpaceManager::CheckNotMapPage(int32_t pageNo) const {
  if (IsMapPage(pageNo)) {
    throw EZDBException::CreateFmt(ecFreeSpaceDeleteMapPage,
                                   "Cannot delete PFS or EAM page. PageNo=%d", pageNo);
  }
}

int32_t TZDBDatabaseFreeSpaceManager::EAMPageNo(int32_t index) const {
  int64_t pageNo = static_cast<int64_t>(index) * eamCoverage_;
  if (pageNo % pfsCoverage_ == 0) ++pageNo;
  return static_cast<int32_t>(std::min<int64_t>(pageNo, std::numeric_limits<int32_t>::max()));
}

int32_t TZDBDatabaseFreeSpaceManager::LastPFSIndex() const {
  return std::max(totalPageCount_ - 1, 0) / pfsCoverage_;
}

int32_t TZDBDatabaseFreeSpaceManager::LastEAMIndex() const {
  return std::max(totalPageCount_ - 1, 0) / eamCoverage_;
}

void TZDBDatabaseFreeSpaceManager::LoadCounters(MapPages& maps) {
  pageManager_->ReadHeader();
  const TZDBDatabaseFileHeader& h = pageManager_->GetHeader();
  if (h.HasPossibleCounts()) {
    lastUsedPageNo_ = h.LastUsedPageNo;
    totalPageCount_ = h.TotalPageCount;
    return;
  }
  // Counters that do not describe a file would send the arithmetic below
  // astray: a damaged header is reported, not followed, until the database
  // is being repaired. Then they are taken from what the file holds.
  if (!repairMode_) RaiseBadCounters();
  MendCounters(maps);
}

void TZDBDatabaseFreeSpaceManager::MendCounters(MapPages& maps) {
  // Every page a commit wrote lies inside the file, and the PFS marks it.
  totalPageCount_ = pageManager_->FilePageCount();
  // The file may hold the first pages of a growth whose map pages never
  // reached the disk: it then ends before them, and never on a map page.
  for (bool changed = true; changed && totalPageCount_ > 0;) {
    changed = false;
    const int32_t pfs = PFSPageNo(LastPFSIndex());
    const int32_t eam = EAMPageNo(LastEAMIndex());
    if (!maps.HasType(pfs, ptPFS)) {
      totalPageCount_ = pfs;
      changed = true;
    } else if (eam < totalPageCount_ && !maps.HasType(eam, ptEAM)) {
      totalPageCount_ = eam;
      changed = true;
    }
    while (totalPageCount_ > 0 && IsMapPage(totalPageCount_ - 1)) {
      --totalPageCount_;
      changed = true;
    }
  }
  lastUsedPageNo_ = 0;
  lastUsedPageNo_ = totalPageCount_ > 0 ? FindLastUsedPage(maps) : -1;
}

void TZDBDatabaseFreeSpaceManager::SaveCounters(bool endGrowth) {
  pageManager_->StoreCounters(lastUsedPageNo_, totalPageCount_, endGrowth);
}

namespace {

// Stores the changed map pages and the counters. When a write fails, the
// maps and the header may no longer agree (a bit set for a page the header
// does not count yet makes every later growth fail): the file is marked as
// needing repair, as an interrupted commit marks it, before the error goes on.
template <class Finish>
void StoreOrMarkForRepair(TZDBDiskPageManager* pm, Finish& finish) {
  TZDBOnFailure mark([&] { pm->MarkForRepair(); });
  finish();
}

// Runs an allocation or release under the database write lock: whatever
// happens, the changed map pages and the counters are stored and the lock is
// released.
template <class Body, class Finish>
auto UnderWriteLock(TZDBDiskPageManager* pm, int32_t lockError, Body&& body, Finish&& finish) {
  TZDBByteLockGuard lock(*pm, &TZDBDiskPageManager::LockWrite, &TZDBDiskPageManager::UnlockWrite,
                         pm->LockRetry());
  if (!lock.Held()) throw EZDBException(lockError, "Database is locked");
  auto result = [&] {
    TZDBOnFailure store([&] { StoreOrMarkForRepair(pm, finish); });
    return body();
  }();
  StoreOrMarkForRepair(pm, finish);
  lock.Release();
  return result;
}

}  // namespace

template <class Take>
void TZDBDatabaseFreeSpaceManager::AllocateRun(int32_t count, bool growOnlyForFirst, Take&& take) {
  MapPages maps(pageManager_);
  bool grew = false;
  int32_t loadedLast = 0, loadedTotal = 0;
  UnderWriteLock(
      pageManager_, ecFreeSpaceAllocateLocked,
      [&] {
        LoadCounters(maps);
        loadedLast = lastUsedPageNo_;
        loadedTotal = totalPageCount_;
        for (int32_t i = 0; i < count; ++i) {
          int32_t result = FindFreePage(maps);
          if (result == -1) {
            if (growOnlyForFirst && i > 0) break;
            grew = true;
            result = ExtendAndAllocate(maps);
          }
          lastUsedPageNo_ = std::max(lastUsedPageNo_, result);
          take(result);
        }
        return 0;
      },
      [&] {
        // The maps of a growth describe pages the stored counts do not hold
        // yet: a process cut short between the two leaves the repair mark.
        // The counts clear it in the same write.
        const bool marked = grew && pageManager_->BeginUnsafeChange();
        maps.Flush();
        // Counts that take in a new map page must never reach the disk
        // before the page itself: after a power cut it would read as
        // nothing, and every later allocation would stop at it. Such a
        // growth comes once in PFSCoverage pages, so one sync costs little.
        if (maps.Created()) {
          // The repair mark goes with the counts the maps are sure of.
          TZDBOnFailure store([&] { pageManager_->StoreCounters(loadedLast, loadedTotal); });
          pageManager_->SyncOrderingPoint(ecFreeSpaceSyncBeforeFree);
        }
        SaveCounters(marked);
      });
}

int32_t TZDBDatabaseFreeSpaceManager::AllocatePage() {
  int32_t pageNo = -1;
  AllocateRun(1, false, [&](int32_t p) { pageNo = p; });
  return pageNo;
}

void TZDBDatabaseFreeSpaceManager::AllocatePages(int32_t count, std::vector<int32_t>& pageNos) {
  pageNos.reserve(pageNos.size() + static_cast<size_t>(std::max(count, 0)));
  AllocateRun(count, false, [&](int32_t p) { pageNos.push_back(p); });
}

void TZDBDatabaseFreeSpaceManager::AllocateFreePages(int32_t count, std::vector<int32_t>& pageNos) {
  pageNos.reserve(pageNos.size() + static_cast<size_t>(std::max(count, 0)));
  AllocateRun(count, true, [&](int32_t p) { pageNos.push_back(p); });
}

template <class Pages>
void TZDBDatabaseFreeSpaceManager::FreeRun(const Pages& pageNos) {
  MapPages maps(pageManager_);
  UnderWriteLock(
      pageManager_, ecFreeSpaceFreeLocked,
      [&] {
        LoadCounters(maps);
        for (int32_t pageNo : pageNos) MarkUsed(maps, pageNo, false);
        lastUsedPageNo_ = FindLastUsedPage(maps);
        ShrinkIfWorthwhile(maps);
        return 0;
      },
      [&] {
        maps.Flush();
        SaveCounters(false);
      });
}

void TZDBDatabaseFreeSpaceManager::FreePage(int32_t pageNo) {
  const int32_t one[] = {pageNo};
  FreeRun(one);
}

void TZDBDatabaseFreeSpaceManager::FreePages(const std::vector<int32_t>& pageNos) {
  if (!pageNos.empty()) FreeRun(pageNos);
}

bool TZDBDatabaseFreeSpaceManager::IsPageUsed(int32_t pageNo) {
  TZDBByteLockGuard lock(*pageManager_, &TZDBDiskPageManager::LockWrite,
                         &TZDBDiskPageManager::UnlockWrite, pageManager_->LockRetry());
  if (!lock.Held()) throw EZDBException(ecFreeSpaceIsUsedLocked, "Database is locked");
  MapPages maps(pageManager_);
  LoadCounters(maps);
  if (pageNo < 0 || pageNo >= totalPageCount_) return false;
  const uint8_t* pfs = maps.Read(PFSPageNo(pageNo / pfsCoverage_), ptPFS, ecFreeSpaceReadPFS);
  const int32_t offset = pageNo % pfsCoverage_;
  return (pfs[offset / 8] >> (offset % 8)) & 1;
}

int32_t TZDBDatabaseFreeSpaceManager::FindFreePage(MapPages& maps) {
  if (lastUsedPageNo_ == -1) return -1;
  int32_t last = LastEAMIndex();
  int32_t result = SearchEAMPage(maps, last);
  for (int32_t k = 0; result == -1 && k < last; ++k) result = SearchEAMPage(maps, k);
  if (result != -1) MarkUsed(maps, result, true);
  return result;
}

int32_t TZDBDatabaseFreeSpaceManager::SearchEAMPage(MapPages& maps, int32_t eamIndex) {
  int32_t eamPageNo = EAMPageNo(eamIndex);
  if (eamPageNo >= totalPageCount_) return -1;
  const uint8_t* eam = maps.Read(eamPageNo, ptEAM, ecFreeSpaceReadForFree);
  const int32_t dataSize = pageManager_->PageDataSize();

  // The first extent, from the low bits of the first byte on, whose high bit
  // is clear.
  const int32_t eamByte = FirstOpenExtentByte(eam, dataSize);
  if (eamByte == dataSize) return -1;
  const int pos = std::countr_zero(static_cast<unsigned>(~eam[eamByte] & 0xAA)) / 2;
  const int64_t extent = static_cast<int64_t>(eamIndex) * extentsPerEAM_ + eamByte * 4 + pos;

  int64_t firstPage = extent * pagesPerExtent_;
  int64_t firstPFS = firstPage / pfsCoverage_;
  int64_t lastPFS = (firstPage + pagesPerExtent_ - 1) / pfsCoverage_;
  while (lastPFS > firstPFS && lastPFS * pfsCoverage_ >= totalPageCount_) --lastPFS;
  if (firstPFS * pfsCoverage_ >= totalPageCount_) return -1;

  for (int64_t k = firstPFS; k <= lastPFS; ++k) {
    int32_t pfsPageNo = static_cast<int32_t>(k * pfsCoverage_);
    const uint8_t* pfs = maps.Read(pfsPageNo, ptPFS, ecFreeSpaceReadForFree);
    const int32_t b = FirstFreeByte(pfs, dataSize);
    if (b == dataSize) continue;
    int bit = std::countr_one(pfs[b]);
    int64_t pageNo = static_cast<int64_t>(pfsPageNo) + b * 8 + bit;
    return pageNo < totalPageCount_ ? static_cast<int32_t>(pageNo) : -1;
  }
  return -1;
}

int32_t TZDBDatabaseFreeSpaceManager::ExtendAndAllocate(MapPages& maps) {
  const bool fresh = lastUsedPageNo_ == -1;
  const int32_t oldLastPFS = fresh ? -1 : LastPFSIndex();
  const int32_t oldLastEAM = fresh ? -1 : LastEAMIndex();
  // The stored LastUsedPageNo may lag behind the PFS: an allocation's map
  // page and its header are written apart, unsynced, and a power cut may
  // keep the one without the other. The PFS is what says a page is in use
  // (a page of a returned commit is always marked there, since the
  // commit's first sync follows every allocation made for it), so the new
  // page comes after the last one it marks.
  if (!fresh) lastUsedPageNo_ = std::max(lastUsedPageNo_, FindLastUsedPage(maps));

  int64_t candidate = static_cast<int64_t>(lastUsedPageNo_) + 1;
  while (IsMapPage(static_cast<int32_t>(candidate))) ++candidate;
  int64_t grow = GrowthSize();
  if (candidate >= totalPageCount_ + grow) grow = candidate - totalPageCount_ + 1;
  // A file never ends on a map page.
  while (IsMapPage(static_cast<int32_t>(totalPageCount_ + grow - 1))) ++grow;
  if (totalPageCount_ + grow > std::numeric_limits<int32_t>::max()) RaiseBadCounters();

  pageManager_->GrowFile(static_cast<int32_t>(grow));
  totalPageCount_ = pageManager_->GetHeader().TotalPageCount;

  std::vector<int32_t> newPFS, newEAM;
  const int32_t newLastPFS = LastPFSIndex();
  if (newLastPFS != oldLastPFS || fresh) {
    for (int32_t k = oldLastPFS + 1; k <= newLastPFS; ++k) {
      maps.Create(PFSPageNo(k), ptPFS)[0] = 1;  // its own bit
      newPFS.push_back(k);
    }
  }
  const int32_t newLastEAM = LastEAMIndex();
  if (newLastEAM != oldLastEAM || fresh) {
    for (int32_t k = oldLastEAM + 1; k <= newLastEAM; ++k) {
      maps.Create(EAMPageNo(k), ptEAM)[0] = 1;  // its first extent has free pages
      newEAM.push_back(k);
    }
  }

  lastUsedPageNo_ = static_cast<int32_t>(candidate);
  for (int32_t k : newEAM) MarkMapPage(maps, EAMPageNo(k));
  for (int32_t k : newPFS) MarkEAM(maps, PFSPageNo(k));
  MarkUsed(maps, lastUsedPageNo_, true);
  return lastUsedPageNo_;
}

int32_t TZDBDatabaseFreeSpaceManager::FindLastUsedPage(MapPages& maps) {
  if (lastUsedPageNo_ == -1) return -1;
  const int32_t dataSize = pageManager_->PageDataSize();
  for (int32_t k = LastPFSIndex(); k >= 0; --k) {
    const int32_t pfsPageNo = PFSPageNo(k);
    const uint8_t* pfs = maps.Read(pfsPageNo, ptPFS, ecFreeSpaceReadForLastUsed);
    for (int32_t b = LastUsedByte(pfs, dataSize); b >= 0; b = LastUsedByte(pfs, b)) {
      for (int bit = 7; bit >= 0; --bit) {
        if ((pfs[b] & (1 << bit)) == 0) continue;
        int64_t pageNo = static_cast<int64_t>(pfsPageNo) + b * 8 + bit;
        if (!IsMapPage(static_cast<int32_t>(pageNo))) return static_cast<int32_t>(pageNo);
      }
    }
  }
  return -1;
}

void TZDBDatabaseFreeSpaceManager::ShrinkIfWorthwhile(MapPages& maps) {
  int32_t tail = totalPageCount_ - lastUsedPageNo_ - 1;
  int32_t growth = GrowthSize();
  if (tail < growth) return;
  int32_t count = (tail / growth) * growth;
  // As after a growth, the file must not end on a map page: a PFS page kept
  // without the EAM page behind it would make the next growth take the cut
  // EAM page for one that exists. Such pages lie in the free tail.
  while (count < tail && IsMapPage(totalPageCount_ - count - 1)) ++count;
  // Map pages in the part that goes must not be written back after the cut.
  maps.Flush();
  pageManager_->ShrinkFile(count, lastUsedPageNo_);
  totalPageCount_ = pageManager_->GetHeader().TotalPageCount;
  maps.DropFrom(totalPageCount_);
}

void TZDBDatabaseFreeSpaceManager::MarkUsed(MapPages& maps, int32_t pageNo, bool used) {
  MarkPFS(maps, pageNo, used);
  MarkEAM(maps, pageNo);
}

TZDBDatabaseFreeSpaceManager::PFSBit TZDBDatabaseFreeSpaceManager::FindPFSBit(MapPages& maps,
                                                                              int32_t pageNo) {
  if (pageNo < 0 || pageNo >= totalPageCount_) {
    throw EZDBException::CreateFmt(ecPageNotAddressable,
                                   "Page: %d cannot be addressed. TotalPageCount=%d", pageNo,
                                   totalPageCount_);
  }
  const int32_t pfsPageNo = PFSPageNo(pageNo / pfsCoverage_);
  uint8_t* pfs = maps.Read(pfsPageNo, ptPFS, ecFreeSpaceReadPFS);
  const int32_t offset = pageNo % pfsCoverage_;
  return {pfsPageNo, pfs[offset / 8], static_cast<uint8_t>(1 << (offset % 8))};
}

void TZDBDatabaseFreeSpaceManager::MarkPFS(MapPages& maps, int32_t pageNo, bool used) {
  const PFSBit bit = FindPFSBit(maps, pageNo);
  if (used && (bit.byte & bit.mask)) {
    throw EZDBException::CreateFmt(ecFreeSpacePageUsed, "Page: %d already used", pageNo);
  }
  if (!used && !(bit.byte & bit.mask)) {
    throw EZDBException::CreateFmt(ecFreeSpacePageFree, "Page: %d already free", pageNo);
  }
  bit.byte ^= bit.mask;
  maps.MarkDirty(bit.pfsPageNo);
}

void TZDBDatabaseFreeSpaceManager::MarkMapPage(MapPages& maps, int32_t pageNo) {
  // Set whatever it held: a growth whose counts a power cut lost may have
  // marked the page already.
  const PFSBit bit = FindPFSBit(maps, pageNo);
  bit.byte |= bit.mask;
  maps.MarkDirty(bit.pfsPageNo);
}

void TZDBDatabaseFreeSpaceManager::MarkEAM(MapPages& maps, int32_t pageNo) {
  if (pageNo < 0 || pageNo >= totalPageCount_) {
    throw EZDBException::CreateFmt(ecFreeSpaceMarkEAMNotAddressable,
                                   "Page: %d cannot be addressed. TotalPageCount=%d", pageNo,
                                   totalPageCount_);
  }
  const int32_t extent = pageNo / pagesPerExtent_;
  const int32_t eamPageNo = EAMPageNo(extent / extentsPerEAM_);
  uint8_t* eam = maps.Read(eamPageNo, ptEAM, ecFreeSpaceReadEAM);

  int32_t usedCount = 0, freeCount = 0;
  const int64_t first = static_cast<int64_t>(extent) * pagesPerExtent_;
  for (int64_t p = first; p < first + pagesPerExtent_ && !(usedCount && freeCount); ++p) {
    const int64_t pfsPageNo = (p / pfsCoverage_) * pfsCoverage_;
    if (pfsPageNo > lastUsedPageNo_) {
      ++freeCount;
      continue;
    }
    const uint8_t* pfs = maps.Read(static_cast<int32_t>(pfsPageNo), ptPFS, ecPageNotAddressable);
    const int64_t offset = p % pfsCoverage_;
    if (pfs[offset / 8] & (1 << (offset % 8)))
      ++usedCount;
    else
      ++freeCount;
  }

  const uint8_t value = freeCount == 0 ? 3 : 1;
  const int32_t inPage = extent % extentsPerEAM_;
  uint8_t& byte = eam[inPage / 4];
  const int shift = 2 * (inPage % 4);
  const uint8_t updated = static_cast<uint8_t>((byte & ~(3 << shift)) | (value << shift));
  if (updated != byte) {
    byte = updated;
    maps.MarkDirty(eamPageNo);
  }
}

}  // namespace zdb
