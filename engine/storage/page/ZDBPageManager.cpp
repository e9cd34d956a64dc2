#include "engine/storage/page/ZDBPageManager.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/rtl/Clock.h"

namespace zdb {

namespace {

// Bytes of available memory per cached page; the cache's ceiling in pages,
// raised for small pages to what kCacheMemoryCeiling holds, so that a table
// of some 100,000 wide rows read in key order stays cached (rows of 1.5 KB,
// two to a 4 KB page, fill 200 MB: a smaller cache evicts every page of
// such a walk before the walk comes back to it).
constexpr int64_t kMemoryPerCachedPage = 65536;
constexpr int64_t kMaxCacheCapacity = 1000;
constexpr int64_t kCacheMemoryCeiling = int64_t{256} << 20;
// Session ids index an array; anything beyond this is not a session.
constexpr int32_t kMaxSessionID = 1 << 20;
// Page objects kept for reuse.
constexpr size_t kSparePages = 32;
// Most pages of a commit handed to WritePages at once.
constexpr size_t kMaxRunPages = 1024;

[[noreturn]] void RaiseInvalidSession() {
  throw EZDBException(ecPageSessionInvalid, "Invalid Session ID");
}

// A different seed for every manager of the process.
uint32_t NewSeed() {
  static std::atomic<uint32_t> managers{0};
  uint64_t counter = rtl::CurrentClock().PerformanceCounter();
  return static_cast<uint32_t>(counter ^ (counter >> 32)) + 0x9E3779B9u * ++managers;
}

}  // namespace

TZDBPageManager::TZDBPageManager() : engine_(NewSeed()) {
  // Clamped while still 64-bit: the figure of a large machine does not fit
  // the 32-bit field before the ceiling is applied.
  int64_t available = ZDBMemoryManager ? ZDBMemoryManager->GetAvailableMemory() : 0;
  availablePages_ = std::max<int64_t>(available / kMemoryPerCachedPage, 0);
  cacheCapacity_ = static_cast<int32_t>(std::min(availablePages_, kMaxCacheCapacity));
  spare_.reserve(kSparePages);
}

TZDBPageManager::~TZDBPageManager() {
  FreeAllPages();
  for (TZDBPage* p : spare_) delete p;
}

int32_t TZDBPageManager::GetPageCount() {
  return pageCount_;
}

void TZDBPageManager::SetPageGeometry(int32_t pageSize, int32_t headerSize) {
  if ((headerSize != 0 && headerSize != kPageHeaderSize) || pageSize <= headerSize ||
      pageSize > 0xFFFF) {
    throw EZDBException(ecPageModificationInvalid, "Invalid page modification");
  }
  pageSize_ = static_cast<uint16_t>(pageSize);
  pageHeaderSize_ = static_cast<uint16_t>(headerSize);
  pageDataSize_ = static_cast<uint16_t>(pageSize - headerSize);
  if (!capacitySet_) {
    const int64_t ceiling = std::max(kMaxCacheCapacity, kCacheMemoryCeiling / pageSize);
    cacheCapacity_ = static_cast<int32_t>(std::min(availablePages_, ceiling));
  }
}

bool TZDBPageManager::IsCachedPageValid(int32_t, const TZDBPage&) {
  return false;
}

void TZDBPageManager::RememberPageValidity(int32_t, TZDBPage&) {}

void TZDBPageManager::LoadFromStream(rtl::TStream&) {}

void TZDBPageManager::SaveToStream(rtl::TStream&) {}

void TZDBPageManager::CheckPageToRead(int32_t) {}

int32_t TZDBPageManager::ReadStoredModificationID(int32_t) {
  return kFreedModificationID;
}

uint32_t TZDBPageManager::Random(uint32_t bound) {
  if (bound == 0) return 0;
  if (random_) return random_(bound) % bound;
  // Draws above 2^31 are not needed: every bound fits an Int32.
  return static_cast<uint32_t>(
      engine_.Next(static_cast<int32_t>(std::min<uint32_t>(bound, 0x7FFFFFFF))));
}

TZDBPageManager::SessionEntry* TZDBPageManager::FindSession(int32_t sessionID) const {
  size_t index = static_cast<size_t>(static_cast<int64_t>(sessionID) + 2);
  if (sessionID < kEngineSessionID || index >= sessions_.size()) return nullptr;
  return sessions_[index].get();
}

TZDBPageManager::SessionEntry* TZDBPageManager::FindOrAddSession(int32_t sessionID) {
  if (sessionID < kEngineSessionID || sessionID > kMaxSessionID) RaiseInvalidSession();
  size_t index = static_cast<size_t>(sessionID + 2);
  if (index >= sessions_.size()) sessions_.resize(index + 1);
  auto& entry = sessions_[index];
  if (!entry) {
    entry = std::make_unique<SessionEntry>();
    entry->SessionID = sessionID;
  }
  return entry.get();
}

bool TZDBPageManager::HasChanges(int32_t sessionID) const {
  const SessionEntry* entry = FindSession(sessionID);
  return entry != nullptr && (entry->ChangedPages.Count() > 0 || !entry->AllocatedPages.empty() ||
                              !entry->RemovedPages.empty());
}

void TZDBPageManager::ForgetCommitOrder(int32_t sessionID) noexcept {
  SessionEntry* entry = FindSession(sessionID);
  if (entry == nullptr) return;
  if (!entry->DeferredPages.empty()) ++changeEpoch_;
  DropLinks(entry);
}

const TZDBSortedPageList* TZDBPageManager::ChangedPagesOf(int32_t sessionID) const {
  const SessionEntry* entry = FindSession(sessionID);
  return entry ? &entry->ChangedPages : nullptr;
}

const std::vector<int32_t>* TZDBPageManager::AllocatedPagesOf(int32_t sessionID) const {
  const SessionEntry* entry = FindSession(sessionID);
  return entry ? &entry->AllocatedPages : nullptr;
}

const std::vector<int32_t>* TZDBPageManager::RemovedPagesOf(int32_t sessionID) const {
  const SessionEntry* entry = FindSession(sessionID);
  return entry ? &entry->RemovedPages : nullptr;
}

TZDBPage* TZDBPageManager::NewPageObject() {
  if (spare_.empty()) return new TZDBPage(this);
  TZDBPage* page = spare_.back();
  spare_.pop_back();
  return page;
}

void TZDBPageManager::DestroyPage(TZDBPage* page) noexcept {
  ++hintGeneration_;
  if (spare_.size() < kSparePages && page->manager_ == this && page->Recycle()) {
    spare_.push_back(page);  // capacity reserved: cannot throw
  } else {
    delete page;
  }
}

TZDBPageRef TZDBPageManager::TakeUse(SessionEntry* entry, TZDBPage* page) {
  if (page->useCount_ == 0 && page->list_ == &sharedCache_) ++entry->SharedInUse;
  page->sessionID_ = entry->SessionID;
  ++page->useCount_;
  return TZDBPageRef(page);
}

TZDBPageRef TZDBPageManager::AddNewPage(int32_t sessionID, int16_t pageType) {
  AssertInSection();
  SessionEntry* entry = FindOrAddSession(sessionID);
  TZDBPage* page = NewPageObject();
  {
    TZDBOnFailure destroy([&] { DestroyPage(page); });
    AllocatePage(page);
    if (page->pageNo_ == -1 || entry->ChangedPages.Find(page->pageNo_) != nullptr) {
      throw EZDBException(ecPageNumberInvalid, "Invalid page number");
    }
  }
  page->dirty_ = true;
  page->isRead_ = false;
  if (pageHeaderSize_ > 0) {
    page->SetPageType(pageType);
    page->SetModificationID(static_cast<int32_t>(Random(kMaxNewModificationID + 1u)));
  }
  page->isNew_ = true;
  // A copy of a page that was freed earlier may still be cached.
  if (TZDBPage* stale = sharedCache_.Find(page->pageNo_)) DropFromSharedCache(stale);
  entry->AllocatedPages.push_back(page->pageNo_);
  entry->ChangedPages.Add(page);
  page->list_ = &entry->ChangedPages;
  return TakeUse(entry, page);
}

TZDBPageRef TZDBPageManager::ReplacePage(int32_t sessionID, int32_t pageNo, const uint8_t* bytes) {
  AssertInSection();
  SessionEntry* entry = FindOrAddSession(sessionID);
  TZDBPage* page = entry->ChangedPages.Find(pageNo);
  if (page == nullptr) {
    if (TZDBPage* cached = sharedCache_.Find(pageNo)) {
      if (cached->useCount_ > 0) {
        throw EZDBException(ecPageUsedByOtherSession, "Page is used by other session");
      }
      DropFromSharedCache(cached);
    }
    CheckPageToRead(pageNo);
    page = NewPageObject();
    page->pageNo_ = pageNo;
    {
      TZDBOnFailure destroy([&] { DestroyPage(page); });
      page->ReserveBuffer();
    }
    entry->ChangedPages.Add(page);
    page->list_ = &entry->ChangedPages;
    ++hintGeneration_;
  } else if (page->useCount_ > 0 && page->sessionID_ != sessionID) {
    throw EZDBException(ecPageUsedByOtherSession, "Page is used by other session");
  }
  std::memcpy(page->buffer_, bytes, pageSize_);
  page->dirty_ = true;
  page->unreadable_ = false;
  return TakeUse(entry, page);
}

TZDBPage* TZDBPageManager::HintedPage(const TZDBPageHint& hint, int32_t sessionID, int32_t pageNo) {
  AssertInSection();
  TZDBPage* page = hint.Page;
  if (page == nullptr || hint.Generation != hintGeneration_ || hint.PageNo != pageNo ||
      hint.SessionID != sessionID || multiUser_ ||
      (page->useCount_ > 0 && page->sessionID_ != sessionID)) {
    return nullptr;
  }
  if (page->list_ == &sharedCache_ && page->useCount_ == 0) sharedCache_.TouchRead(page);
  return page;
}

TZDBPageRef TZDBPageManager::UseHintedPage(const TZDBPageHint& hint, int32_t sessionID,
                                           int32_t pageNo) {
  TZDBPage* page = HintedPage(hint, sessionID, pageNo);
  if (page == nullptr) return {};
  return TakeUse(FindOrAddSession(sessionID), page);
}

TZDBPageRef TZDBPageManager::BorrowHintedPage(const TZDBPageHint& hint, int32_t sessionID,
                                              int32_t pageNo) {
  return TZDBPageRef(HintedPage(hint, sessionID, pageNo), false);
}

TZDBPage* TZDBPageManager::CachedPage(int32_t sessionID, int32_t pageNo, bool* listed) {
  AssertInSection();
  if (listed != nullptr) *listed = true;
  // An unknown session goes to GetPage, which refuses it.
  if (multiUser_ || sessionID < kEngineSessionID || sessionID > kMaxSessionID) return nullptr;
  if (const SessionEntry* entry = FindSession(sessionID)) {
    if (TZDBPage* own = entry->ChangedPages.Find(pageNo)) return own;
  }
  TZDBPage* page = sharedCache_.Find(pageNo);
  if (page == nullptr) {
    if (listed != nullptr) *listed = false;
    return nullptr;
  }
  if (page->useCount_ > 0 && page->sessionID_ != sessionID) return nullptr;
  if (page->useCount_ == 0) sharedCache_.TouchRead(page);
  return page;
}

void TZDBPageManager::PrefetchCachedPage(int32_t pageNo, int32_t dataOffset, int32_t count) const {
  const TZDBPage* page = sharedCache_.Find(pageNo);
  const uint8_t* buffer = page != nullptr ? page->buffer_ : StoredPageIfKnown(pageNo);
  if (buffer == nullptr) return;
  __builtin_prefetch(buffer);
  if (dataOffset < 0 || count <= 0 || dataOffset > pageDataSize_ - count) return;
  const uint8_t* data = buffer + pageHeaderSize_ + dataOffset;
  __builtin_prefetch(data);
  __builtin_prefetch(data + count - 1);
}

TZDBPageRef TZDBPageManager::GetPage(int32_t sessionID, int32_t pageNo, TZDBCacheCheck check,
                                     int16_t expectedType) {
  AssertInSection();
  if (sessionID == kNoSessionID) RaiseInvalidSession();
  SessionEntry* entry = FindOrAddSession(sessionID);

  TZDBPage* page = entry->ChangedPages.Find(pageNo);
  if (page == nullptr) {
    page = sharedCache_.Find(pageNo);
    if (page != nullptr) {
      // Checked before a refresh, which must not rewrite a page that another
      // session is using.
      if (page->useCount_ > 0 && page->sessionID_ != sessionID) {
        throw EZDBException(ecPageUsedByOtherSession, "Page is used by other session");
      }
      if (check == TZDBCacheCheck::Validate && !IsCachedPageValid(sessionID, *page)) {
        RunUndoingOnFailure(
            [&] {
              // A failed read leaves no page in the buffer: this use gets
              // it, the cache does not keep it.
              const bool stamped = pageHeaderSize_ >= kPageHeaderSize && page->buffer_ != nullptr;
              const int32_t seen = stamped ? page->ModificationID() : 0;
              if (!page->RefreshIfChanged()) page->unreadable_ = true;
              // Another process changed the page: so did what sessions see.
              if (stamped && page->ModificationID() != seen) ++changeEpoch_, ++hintGeneration_;
            },
            [&] {
              // The buffer may be half rewritten: it must not stay cached.
              if (page->useCount_ == 0) DropFromSharedCache(page);
            });
        RememberPageValidity(sessionID, *page);
      }
    } else {
      CheckPageToRead(pageNo);
      page = NewPageObject();
      page->pageNo_ = pageNo;
      page->sessionID_ = sessionID;
      sharedCache_.Add(page);
      page->list_ = &sharedCache_;
      RunUndoingOnFailure(
          [&] {
            page->isRead_ = ReadPage(page);
            page->unreadable_ = !page->isRead_;
            if (pageHeaderSize_ > 0 && expectedType != kAnyPageType &&
                page->PageType() != expectedType) {
              throw EZDBException::CreateFmt(
                  ecPageTypeMismatch,
                  "Invalid page type. Possible data corruption. Expecting type %d, but found %d",
                  static_cast<int32_t>(expectedType), static_cast<int32_t>(page->PageType()));
            }
          },
          [&] {
            // A page that failed to read or to match is not kept: the next
            // use must see the same failure, not a cached copy.
            sharedCache_.Delete(pageNo);
            DestroyPage(page);
          });
      RememberPageValidity(sessionID, *page);
    }
  }

  if (page->useCount_ > 0 && page->sessionID_ != sessionID) {
    throw EZDBException(ecPageUsedByOtherSession, "Page is used by other session");
  }
  return TakeUse(entry, page);
}

void TZDBPageManager::ReleasePage(TZDBPage* page) {
  AssertInSection();
  if (page == nullptr || page->useCount_ <= 0) return;
  if (--page->useCount_ == 0) {
    page->isRead_ = false;
    if (page->list_ == nullptr) {
      DestroyPage(page);
      return;
    }
    if (page->list_ == &sharedCache_) {
      if (SessionEntry* owner = FindSession(page->sessionID_)) --owner->SharedInUse;
      if (page->dirty_) {
        // The session's own content now: whatever was read before no longer
        // matters.
        page->unreadable_ = false;
        sharedCache_.Delete(page->pageNo_);
        ++hintGeneration_;
        SessionEntry* entry = FindOrAddSession(page->sessionID_);
        entry->ChangedPages.Add(page);
        page->list_ = &entry->ChangedPages;
        return;
      }
      if (page->unreadable_) {
        // Zeros from a failed read are never handed out again.
        DropFromSharedCache(page);
        return;
      }
      // Its list says it is in the shared cache: no look-up needed.
      sharedCache_.TouchRead(page);
    }
  }
  if (page->list_ != &sharedCache_ || sharedCache_.Count() <= cacheCapacity_) return;
  TrimSharedCache();
}

void TZDBPageManager::TrimSharedCache() {
  TZDBPage* page = sharedCache_.FindOldest();
  while (page != nullptr && sharedCache_.Count() > cacheCapacity_) {
    TZDBPage* next = TZDBSortedPageList::Newer(page);
    if (page->useCount_ == 0) {
      sharedCache_.Delete(page->pageNo_);
      DestroyPage(page);
    }
    page = next;
  }
}

void TZDBPageManager::DropFromSharedCache(TZDBPage* page) {
  sharedCache_.Delete(page->pageNo_);
  ++hintGeneration_;
  if (page->useCount_ == 0) {
    DestroyPage(page);
    return;
  }
  if (SessionEntry* owner = FindSession(page->sessionID_)) --owner->SharedInUse;
  page->list_ = nullptr;
}

void TZDBPageManager::DropSharedCache() {
  ++changeEpoch_, ++hintGeneration_;
  std::vector<TZDBPage*> pages;
  for (TZDBPage* p = sharedCache_.FindOldest(); p; p = TZDBSortedPageList::Newer(p)) {
    pages.push_back(p);
  }
  for (TZDBPage* p : pages) DropFromSharedCache(p);
}

void TZDBPageManager::KeepWrittenPage(TZDBPage* page) {
  // Another session may have read the old version meanwhile.
  if (TZDBPage* stale = sharedCache_.Find(page->pageNo_)) DropFromSharedCache(stale);
  if (sharedCache_.Count() < cacheCapacity_) {
    sharedCache_.Add(page);
    page->list_ = &sharedCache_;
  } else {
    DestroyPage(page);
  }
}

void TZDBPageManager::RemovePage(int32_t sessionID, int32_t pageNo) {
  AssertInSection();
  FindOrAddSession(sessionID)->RemovedPages.push_back(pageNo);
}

void TZDBPageManager::CheckChangesApplicable(int32_t sessionID) const {
  SessionEntry* entry = FindSession(sessionID);
  if (entry == nullptr) return;
  if (entry->SharedInUse > 0)
    throw EZDBException(ecPageSessionPagesHeld, "Some session pages not released");
  for (TZDBPage* p = entry->ChangedPages.FindOldest(); p; p = TZDBSortedPageList::Newer(p)) {
    if (!p->dirty_) throw EZDBException(ecPageWriteNotDirty, "Invalid page");
    if (p->useCount_ > 0) throw EZDBException(ecPageWriteInUse, "Cannot write used page");
  }
}

void TZDBPageManager::WritePages(TZDBPage* const* pages, int32_t count) {
  for (int32_t i = 0; i < count; ++i) WritePage(pages[i]);
}

void TZDBPageManager::WriteChangedPage(SessionEntry* entry, TZDBPage* page) {
  WritePage(page);
  KeepChangedPage(entry, page);
}

void TZDBPageManager::KeepChangedPage(SessionEntry* entry, TZDBPage* page) {
  page->dirty_ = false;
  page->isNew_ = false;
  entry->ChangedPages.Delete(page->pageNo_);
  ++hintGeneration_;
  KeepWrittenPage(page);
}

void TZDBPageManager::ApplyChanges(int32_t sessionID) {
  AssertInSection();
  WriteHeld(sessionID);
  SessionEntry* entry = FindSession(sessionID);
  if (entry == nullptr) return;
  // Everything is checked before the first write, so that a refused commit
  // writes nothing.
  CheckChangesApplicable(sessionID);
  ++changeEpoch_, ++hintGeneration_;

  // Removed pages are not written; their cached copies go.
  for (int32_t pageNo : entry->RemovedPages) {
    if (TZDBPage* p = entry->ChangedPages.Find(pageNo)) {
      entry->ChangedPages.Delete(pageNo);
      DestroyPage(p);
    }
    if (TZDBPage* p = sharedCache_.Find(pageNo)) DropFromSharedCache(p);
  }

  // From the first write on, stored pages may refer to the pages this
  // session allocated: a rollback after a failure must not free them.
  entry->AllocatedPages.clear();

  // 1. The body, ascending; a staged image goes in its page's place.
  std::vector<int32_t>& links = entry->LinkPages;
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());
  const auto isLink = [&](int32_t pageNo) {
    return std::binary_search(links.begin(), links.end(), pageNo);
  };
  const std::unordered_set<int32_t>& deferred = entry->DeferredPages;
  const auto isDeferred = [&](int32_t pageNo) {
    return !deferred.empty() && deferred.count(pageNo) > 0;
  };
  std::vector<TZDBPage*>& staged = entry->StagedPages;
  // A failed commit leaves the copies it wrote as nil.
  staged.erase(std::remove(staged.begin(), staged.end(), nullptr), staged.end());
  std::sort(staged.begin(), staged.end(),
            [](const TZDBPage* a, const TZDBPage* b) { return a->pageNo_ < b->pageNo_; });
  // Something was stored since the last ordering point: the next group
  // that stores anything waits for it.
  bool unordered = false;
  size_t nextStaged = 0;
  const auto writeStagedUpTo = [&](int64_t pageNo) {
    for (; nextStaged < staged.size() && staged[nextStaged]->pageNo_ <= pageNo; ++nextStaged) {
      TZDBPage* copy = staged[nextStaged];
      staged[nextStaged] = nullptr;
      // A page removed since it was staged has nothing left to write.
      if (TZDBPage* later = entry->ChangedPages.Find(copy->pageNo_)) {
        RunUndoingOnFailure([&] { WritePage(copy); }, [&] { DestroyPage(copy); });
        // The page's own write comes after this one and must be told apart
        // from it by other processes.
        later->SetModificationID(copy->ModificationID());
        unordered = true;
      }
      DestroyPage(copy);
    }
  };
  // Pages of consecutive numbers go to the storage together. A run that
  // fails stays whole among the changed pages: some of it may be stored,
  // and the commit is then as unfinished as after any failed write.
  std::vector<TZDBPage*> run;
  const auto writeRun = [&] {
    if (run.empty()) return;
    WritePages(run.data(), static_cast<int32_t>(run.size()));
    for (TZDBPage* p : run) KeepChangedPage(entry, p);
    run.clear();
    unordered = true;
  };
  for (TZDBPage* p : entry->ChangedPages.SortedPages()) {
    if (nextStaged < staged.size() && staged[nextStaged]->pageNo_ <= p->pageNo_) {
      writeRun();
      writeStagedUpTo(p->pageNo_);
    }
    if (isLink(p->pageNo_) || isDeferred(p->pageNo_)) {
      writeRun();
      continue;
    }
    if (!run.empty() && (run.back()->pageNo_ + 1 != p->pageNo_ || run.size() >= kMaxRunPages)) {
      writeRun();
    }
    run.push_back(p);
  }
  writeRun();
  writeStagedUpTo(INT64_MAX);
  staged.clear();
  // A group that stores something waits for what the groups before it
  // stored.
  const auto beginGroup = [&](int32_t nativeError) {
    if (unordered) OrderingPoint(nativeError);
    unordered = false;
  };

  // 2. The links, once the body is stored.
  const bool linked = !links.empty();
  for (int32_t pageNo : links) {
    if (TZDBPage* p = entry->ChangedPages.Find(pageNo)) run.push_back(p);
  }
  if (!run.empty()) {
    beginGroup(ecCommitSyncBeforeLinks);
    for (TZDBPage* p : run) WriteChangedPage(entry, p);
    run.clear();
    unordered = true;
  }
  links.clear();

  // 3. Freed only now that the pages referring to them are written: a crash
  // in between leaks these pages instead of leaving live data pointing at
  // pages that may be handed out again. Without links the body and these
  // frees need no order between them. The deferred ones go last.
  // A failure leaves the pages not freed yet listed, for a later try.
  std::vector<int32_t>& removed = entry->RemovedPages;
  const auto lastGroup = static_cast<size_t>(
      std::stable_partition(removed.begin(), removed.end(),
                            [&](int32_t pageNo) { return !isDeferred(pageNo); }) -
      removed.begin());
  size_t freed = 0;
  TZDBOnExit forget(
      [&] { removed.erase(removed.begin(), removed.begin() + static_cast<ptrdiff_t>(freed)); });
  if (freed < lastGroup) {
    if (linked) beginGroup(ecCommitSyncBeforeFrees);
    for (; freed < lastGroup; ++freed) FreePage(removed[freed]);
    unordered = true;
  }

  // 4. The deferred pages, once every page that named what they lose is
  // stored or freed.
  if (!deferred.empty()) {
    std::vector<int32_t> last(deferred.begin(), deferred.end());
    std::sort(last.begin(), last.end());
    for (int32_t pageNo : last) {
      if (TZDBPage* p = entry->ChangedPages.Find(pageNo)) run.push_back(p);
    }
    if (!run.empty() || freed < removed.size()) beginGroup(ecCommitSyncBeforeDeferred);
    for (TZDBPage* p : run) WriteChangedPage(entry, p);
    run.clear();
    for (; freed < removed.size(); ++freed) FreePage(removed[freed]);
    entry->DeferredPages.clear();
  }
  entry->ChangedPages.Clear();
}

void TZDBPageManager::DropLinks(SessionEntry* entry) noexcept {
  for (TZDBPage* p : entry->StagedPages) {
    if (p != nullptr) DestroyPage(p);
  }
  entry->StagedPages.clear();
  entry->LinkPages.clear();
  entry->DeferredPages.clear();
}

void TZDBPageManager::CancelChanges(int32_t sessionID) {
  AssertInSection();
  if (heldWrites_ != nullptr) heldWrites_->ForgetHeld(sessionID);
  SessionEntry* entry = FindSession(sessionID);
  if (entry == nullptr) {
    ReleaseReservedPages();
    return;
  }
  ++changeEpoch_, ++hintGeneration_;
  for (TZDBPage* p = entry->ChangedPages.FindOldest(); p; p = TZDBSortedPageList::Newer(p)) {
    if (!p->dirty_) throw EZDBException(ecPageRemoveNotDirty, "Invalid index page");
    if (p->useCount_ > 0) throw EZDBException(ecPageRemoveInUse, "Cannot remove used page");
  }
  DestroyAll(entry->ChangedPages);
  DropLinks(entry);

  // Pages the session allocated return to free space at once. One that
  // cannot be freed (the disk is full, the stamp cannot be written) stays
  // taken, which only wastes it: the rollback goes on and ends, and the
  // storage is marked so that its repair finds such pages.
  std::vector<int32_t> allocated;
  allocated.swap(entry->AllocatedPages);
  entry->RemovedPages.clear();
  TZDBFirstFailure failure;
  failure.Run([&] { ReleaseReservedPages(); });
  for (int32_t pageNo : allocated) failure.Run([&] { FreePage(pageNo); });
  if (failure.Failed()) {
    MarkForRepair();
    failure.Rethrow();
  }
}

void TZDBPageManager::MarkLink(int32_t sessionID, int32_t pageNo) {
  AssertInSection();
  std::vector<int32_t>& links = FindOrAddSession(sessionID)->LinkPages;
  // Rows of one page are often changed in a row.
  if (links.empty() || links.back() != pageNo) links.push_back(pageNo);
}

void TZDBPageManager::StagePage(SessionEntry* entry, const TZDBPage* page) {
  for (const TZDBPage* p : entry->StagedPages) {
    if (p != nullptr && p->pageNo_ == page->pageNo_) return;
  }
  TZDBPage* copy = NewPageObject();
  TZDBOnFailure destroy([&] { DestroyPage(copy); });
  copy->pageNo_ = page->pageNo_;
  copy->sessionID_ = entry->SessionID;
  copy->encrypt_ = page->encrypt_;
  copy->AllocateBuffer();
  std::memcpy(copy->buffer_, page->buffer_, pageSize_);
  entry->StagedPages.push_back(copy);
}

void TZDBPageManager::StageLink(int32_t sessionID, int32_t pageNo) {
  AssertInSection();
  SessionEntry* entry = FindOrAddSession(sessionID);
  TZDBPage* page = entry->ChangedPages.Find(pageNo);
  if (page == nullptr || page->buffer_ == nullptr)
    throw EZDBException(ecPageWriteNotDirty, "Invalid page");
  // Staged once: a later change of the same page goes with the link.
  StagePage(entry, page);
  entry->LinkPages.push_back(pageNo);
}

void TZDBPageManager::DeferChange(int32_t sessionID, int32_t pageNo) {
  AssertInSection();
  SessionEntry* entry = FindOrAddSession(sessionID);
  if (entry->DeferredPages.count(pageNo) > 0) return;
  TZDBPage* page = entry->ChangedPages.Find(pageNo);
  if (page != nullptr && page->isNew_) return;
  if (page != nullptr && page->buffer_ != nullptr) StagePage(entry, page);
  entry->DeferredPages.insert(pageNo);
}

bool TZDBPageManager::IsDeferred(int32_t sessionID, int32_t pageNo) const {
  const SessionEntry* entry = FindSession(sessionID);
  return entry != nullptr && !entry->DeferredPages.empty() && entry->DeferredPages.count(pageNo);
}

bool TZDBPageManager::IsNewPage(int32_t sessionID, int32_t pageNo) const {
  const SessionEntry* entry = FindSession(sessionID);
  if (entry == nullptr) return false;
  const TZDBPage* page = entry->ChangedPages.Find(pageNo);
  return page != nullptr && page->isNew_;
}

void TZDBPageManager::CheckNoPendingChanges() const {
  for (const auto& entry : sessions_) {
    if (entry && entry->ChangedPages.Count() > 0) {
      throw EZDBException(ecPageFreeUncommitted, "Cannot free non-commited pages");
    }
  }
}

void TZDBPageManager::FreeAllPages() noexcept {
  for (auto& entry : sessions_) {
    if (!entry) continue;
    if (entry->ChangedPages.Count() > 0) {
      ReportError("%d changed pages of session %d were never applied", entry->ChangedPages.Count(),
                  entry->SessionID);
    }
    DestroyAll(entry->ChangedPages);
    DropLinks(entry.get());
  }
  DestroyAll(sharedCache_);
}

void TZDBPageManager::DestroyAll(TZDBSortedPageList& list) noexcept {
  std::vector<TZDBPage*> pages;
  for (TZDBPage* p = list.FindOldest(); p; p = TZDBSortedPageList::Newer(p)) pages.push_back(p);
  list.Clear();
  for (TZDBPage* p : pages) DestroyPage(p);
}

void TZDBPageRef::Release() noexcept {
  TZDBPage* page = page_;
  page_ = nullptr;
  try {
    page->Manager()->ReleasePage(page);
  } catch (...) {
    // A reference gives its page back in destructors and on unwinding,
    // where nothing may raise.
    ReportError("releasing page %d failed: %s", page->PageNo(), CurrentExceptionText());
  }
}

}  // namespace zdb
