// The page manager: the page cache shared by every storage and the
// per-session shadow pages that make its transactions.
//
// A storage (the database file, the memory and temporary engines) derives
// from TZDBPageManager and supplies AllocatePage, FreePage, ReadPage and
// WritePage. The base keeps
//   - the shared cache: clean pages that every session sees, at most
//     CacheCapacity of them once released, evicted least recently used first;
//   - per session: ChangedPages (the pages the session changed, private to it
//     until ApplyChanges writes them), AllocatedPages (numbers the session
//     took; CancelChanges gives them back) and RemovedPages (numbers the
//     session dropped; ApplyChanges frees them).
// A page lives in exactly one list. A session sees its own changed pages;
// other sessions see the shared copy until the commit.
//
// Invariants: a page number is at most once in a session's ChangedPages; a
// page in ChangedPages is Dirty; a page with UseCount > 0 belongs to exactly
// one session (its SessionID).
//
// Not thread-safe: callers hold their database's critical section.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/storage/ZDBPage.h"
#include "engine/storage/ZDBPageList.h"
#include "platform/rtl/Random.h"

namespace rtl {
class TStream;
}

namespace zdb {

// Session id of the engine's own session (catalogue and map work).
inline constexpr int32_t kEngineSessionID = -2;
// Session id meaning "no session".
inline constexpr int32_t kNoSessionID = -1;

class TZDBPageManager {
 public:
  TZDBPageManager();
  TZDBPageManager(const TZDBPageManager&) = delete;
  TZDBPageManager& operator=(const TZDBPageManager&) = delete;
  // Frees every page. Changed pages that were never applied are discarded
  // with a report on the standard error stream (a destructor cannot raise);
  // call CheckNoPendingChanges first to have it raised.
  virtual ~TZDBPageManager();

  virtual int32_t GetPageCount();
  virtual bool IsCachedPageValid(int32_t sessionID, TZDBPage* page);
  virtual void RememberPageValidity(int32_t sessionID, TZDBPage* page);
  virtual void LoadFromStream(rtl::TStream& stream);
  virtual void SaveToStream(rtl::TStream& stream);
  // Gives page a number and a buffer.
  virtual void AllocatePage(TZDBPage* page) = 0;
  // Returns a page number to free space.
  virtual void FreePage(int32_t pageNo) = 0;
  // Fills the page's buffer from storage; False when the read failed.
  virtual bool ReadPage(TZDBPage* page) = 0;
  // Stores the page's buffer.
  virtual void WritePage(TZDBPage* page) = 0;
  // Records pageNo for release when the session's changes are applied.
  virtual void RemovePage(int32_t sessionID, int32_t pageNo);
  // The page for the session: its own changed copy, else the shared one,
  // else read from storage. expectedType kAnyPageType accepts any type.
  virtual TZDBPage* GetPage(int32_t sessionID, int32_t pageNo, bool checkValid,
                            int16_t expectedType);
  // Commits the session's pages: writes the changed ones, frees the removed
  // ones.
  virtual void ApplyChanges(int32_t sessionID);
  // The ModificationID stored for a page, for RefreshIfChanged; storages
  // that other processes cannot write answer kFreedModificationID.
  virtual int32_t ReadStoredModificationID(int32_t pageNo);

  // A new page of the given type in the session's changed pages.
  TZDBPage* AddNewPage(int32_t sessionID, int16_t pageType);
  // Gives back a page from GetPage or AddNewPage; exactly once per use.
  void ReleasePage(TZDBPage* page);
  // Rolls back: drops the session's changed pages and frees the page numbers
  // it allocated.
  void CancelChanges(int32_t sessionID);

  // Raises 20097 when a session holds changes that were never applied.
  void CheckNoPendingChanges() const;

  // Pseudo-random numbers of the manager (new pages' ModificationIDs and the
  // disk manager's draws); tests replace the generator. Answers a value in
  // 0 .. bound - 1.
  using TRandomSource = std::function<uint32_t(uint32_t bound)>;
  void SetRandomSource(TRandomSource source) { random_ = std::move(source); }
  uint32_t Random(uint32_t bound);

  // Most clean pages kept in the shared cache.
  int32_t CacheCapacity;
  TZDBSortedPageList SharedCache;
  uint16_t PageSize = 0;
  uint16_t PageHeaderSize = 0;
  uint16_t PageDataSize = 0;
  int32_t PageCount = 0;
  bool MultiUser = false;

  // Pages of a session, for inspection by tests and the storages.
  const TZDBSortedPageList* ChangedPagesOf(int32_t sessionID) const;
  const std::vector<int32_t>* AllocatedPagesOf(int32_t sessionID) const;
  const std::vector<int32_t>* RemovedPagesOf(int32_t sessionID) const;

 protected:
  struct SessionEntry {
    int32_t SessionID = 0;
    TZDBSortedPageList ChangedPages;
    // Plain vectors: a batch may allocate or remove many pages, and appends
    // must stay amortised O(1).
    std::vector<int32_t> AllocatedPages;
    std::vector<int32_t> RemovedPages;
    // Pages of the shared cache this session holds in use; ApplyChanges
    // refuses to run while any are held.
    int32_t SharedInUse = 0;
  };

  SessionEntry* FindSession(int32_t sessionID) const;
  SessionEntry* FindOrAddSession(int32_t sessionID);
  // Any change waiting in the session's lists.
  bool HasChanges(int32_t sessionID) const;
  // Frees every page of every list.
  void FreeAllPages() noexcept;
  // Raises what ApplyChanges would refuse the session for (20152, 20085,
  // 20086), so that a storage can check before it starts a commit.
  void CheckChangesApplicable(int32_t sessionID) const;
  // Takes a page out of the shared cache: destroyed when unused, else
  // detached and destroyed at its last release.
  void DropFromSharedCache(TZDBPage* page);

 private:
  // Page objects come from and go back to a small pool, so that a cache miss
  // does not allocate and zero a fresh buffer.
  TZDBPage* NewPageObject();
  void DestroyPage(TZDBPage* page) noexcept;
  // Empties the list and destroys its pages.
  void DestroyAll(TZDBSortedPageList& list) noexcept;
  void TrimSharedCache();
  // Puts a just-written page into the shared cache, or destroys it when the
  // cache is full.
  void KeepWrittenPage(TZDBPage* page);

  std::vector<std::unique_ptr<SessionEntry>> sessions_;  // index SessionID + 2
  std::vector<TZDBPage*> spare_;
  TRandomSource random_;
  rtl::TRandom engine_;
};

// Holds one use of a page and releases it when it goes out of scope.
class TZDBPageRef {
 public:
  TZDBPageRef() = default;
  explicit TZDBPageRef(TZDBPage* page) : page_(page) {}
  TZDBPageRef(TZDBPageRef&& other) noexcept : page_(other.page_) { other.page_ = nullptr; }
  TZDBPageRef& operator=(TZDBPageRef&& other) noexcept;
  TZDBPageRef(const TZDBPageRef&) = delete;
  TZDBPageRef& operator=(const TZDBPageRef&) = delete;
  ~TZDBPageRef() { Reset(); }

  TZDBPage* get() const { return page_; }
  TZDBPage* operator->() const { return page_; }
  TZDBPage& operator*() const { return *page_; }
  explicit operator bool() const { return page_ != nullptr; }
  // Releases the page now.
  void Reset() noexcept;

 private:
  TZDBPage* page_ = nullptr;
};

}  // namespace zdb
