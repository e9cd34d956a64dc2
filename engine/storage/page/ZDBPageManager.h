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
// Not thread-safe: callers hold their database's critical section. A manager
// told its section (SetSection) checks, in builds with section checks, that
// the calling thread holds it at the entry of every operation on pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/foundation/ZDBCriticalSection.h"
#include "engine/storage/page/ZDBPage.h"
#include "engine/storage/page/ZDBPageList.h"
#include "platform/rtl/Random.h"

namespace rtl {
class TStream;
}

namespace zdb {

// Session id of the engine's own session (catalogue and map work).
inline constexpr int32_t kEngineSessionID = -2;
// Session id meaning "no session".
inline constexpr int32_t kNoSessionID = -1;

// Whether GetPage checks a page of the shared cache against storage before
// handing it out (multi-user files: another process may have written it).
enum class TZDBCacheCheck : uint8_t { None, Validate };

// A page a reader remembers between calls, to find it again without a
// look-up while nothing could have changed what GetPage would answer (see
// TZDBPageManager::HintedPage). It holds no use: the page may go at any
// time, and the hint then no longer matches.
struct TZDBPageHint {
  TZDBPage* Page = nullptr;
  int32_t PageNo = -1;
  int32_t SessionID = -1;
  uint64_t Generation = 0;
};

// An owner of writes that it holds back in memory for a session (the
// counters a table stores once per transaction): told before the session's
// changes are applied, it stores them in the session's pages first; told
// before they are cancelled, it forgets them.
class TZDBHeldWrites {
 public:
  virtual ~TZDBHeldWrites() = default;
  virtual void WriteHeld(int32_t sessionID) = 0;
  virtual void ForgetHeld(int32_t sessionID) noexcept = 0;
};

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
  virtual bool IsCachedPageValid(int32_t sessionID, const TZDBPage& page);
  virtual void RememberPageValidity(int32_t sessionID, TZDBPage& page);
  virtual void LoadFromStream(rtl::TStream& stream);
  virtual void SaveToStream(rtl::TStream& stream);
  // Gives page a number (SetPageNo) and a buffer.
  virtual void AllocatePage(TZDBPage* page) = 0;
  // A caller about to take count new pages in a row (a large BLOB) may have
  // them set aside in one go; AllocatePage then hands them out first, and
  // ReleaseReservedPages gives back those it did not. A storage may keep
  // such a reserve of its own for the pages a transaction goes on taking;
  // CancelChanges (and the storage's ApplyChanges) give back what is left.
  // Storages whose allocation is cheap ignore both.
  virtual void ReservePages(int32_t count) { (void)count; }
  virtual void ReleaseReservedPages() {}
  // Returns a page number to free space.
  virtual void FreePage(int32_t pageNo) = 0;
  // Fills the page's buffer from storage; False when the read failed.
  virtual bool ReadPage(TZDBPage* page) = 0;
  // Stores the page's buffer.
  virtual void WritePage(TZDBPage* page) = 0;
  // Stores count pages of consecutive numbers, ascending (a run of a
  // commit's body), as WritePage does each; a storage may write them in one
  // go. A failure may leave any of them written or not. The base writes
  // them one by one.
  virtual void WritePages(TZDBPage* const* pages, int32_t count);
  // Records pageNo for release when the session's changes are applied.
  virtual void RemovePage(int32_t sessionID, int32_t pageNo);
  // The page for the session: its own changed copy, else the shared one,
  // else read from storage. expectedType kAnyPageType accepts any type. A
  // page whose read failed is handed out for this use only (zeros, marked
  // freed) and never kept in the shared cache.
  virtual TZDBPageRef GetPage(int32_t sessionID, int32_t pageNo, TZDBCacheCheck check,
                              int16_t expectedType);
  // Commits the session's pages in four groups, each stored before the
  // next begins (OrderingPoint between two groups that both store
  // something):
  //   1. the body: every changed page that is neither a link nor deferred,
  //      and the staged images of links and deferred pages, in ascending
  //      page number;
  //   2. the links, in ascending page number;
  //   3. the removed pages that are not deferred, freed;
  //   4. the deferred pages: written, or freed when removed.
  // A link is a page that makes other pages of the commit reachable: the
  // first page of a chain, holding its size and its first link, the entry
  // of the system directory that names the table list, or a record page
  // naming a BLOB value the commit stored. Written after the body, a commit
  // cut short leaves the link as it was, pointing at pages the commit did
  // not touch; and those pages are freed only once the link that stops
  // pointing at them is stored. A deferred page loses what stored pages of
  // the commit's other groups may still name (a shared BLOB page losing a
  // value, the pages of a value let go): stored last, it still holds that
  // until nothing stored names it any more. A commit without links and
  // without deferred pages has its body and its frees in one group, as they
  // need no order between them; so it has no ordering point of its own.
  virtual void ApplyChanges(int32_t sessionID);
  // Called by GetPage before a page that is in no list is read from
  // storage: a storage refuses here the numbers it never hands out through
  // GetPage (such a page is never in a list, so a page found in one needs
  // no check).
  virtual void CheckPageToRead(int32_t pageNo);
  // The ModificationID stored for a page, for RefreshIfChanged; storages
  // that other processes cannot write answer kFreedModificationID.
  virtual int32_t ReadStoredModificationID(int32_t pageNo);
  // Whether a page as read holds what was written to it; storages that
  // keep no check of their pages answer True. The repair asks it of the
  // pages it takes as the table's data.
  virtual bool IsPageIntact(const TZDBPage& page) const {
    (void)page;
    return true;
  }

  // The page GetPage(sessionID, pageNo, Validate, any type) would hand out,
  // when hint remembers it and no page has since left a list, been
  // destroyed or been committed or rolled back, and no other session holds
  // it; else nullptr (and always for a multi-user storage, whose pages other
  // processes change). The page is for reading at once, under the section,
  // without a use: nothing that can drop a page may run before the reader
  // is done with it. It counts as just used.
  TZDBPage* HintedPage(const TZDBPageHint& hint, int32_t sessionID, int32_t pageNo);
  // The page HintedPage answers, with a use taken for the session as GetPage
  // takes one (so that it may be held across other reads); an empty
  // reference when the hint does not hold.
  TZDBPageRef UseHintedPage(const TZDBPageHint& hint, int32_t sessionID, int32_t pageNo);
  // The same page borrowed: the reference counts no use and gives none back,
  // so that it costs no more than HintedPage, on HintedPage's terms: nothing
  // that can drop a page (reading another page, a change, a commit) may run
  // while it is held.
  TZDBPageRef BorrowHintedPage(const TZDBPageHint& hint, int32_t sessionID, int32_t pageNo);
  // The page GetPage(sessionID, pageNo, Validate, any type) would hand out
  // when it is cached already (the session's changed copy, else a shared
  // page no other session holds); else nullptr, and always for a multi-user
  // storage. The same terms as HintedPage: for reading at once, under the
  // section, without a use; it counts as just used. When it answers nullptr
  // and listed is given, *listed tells whether a list holds the page all the
  // same (a shared page another session uses), and is true for an unknown
  // session (GetPage refuses it) and a multi-user storage.
  TZDBPage* CachedPage(int32_t sessionID, int32_t pageNo, bool* listed = nullptr);
  // A hint: the page of that number will soon be read at dataOffset, count
  // bytes (its header and those bytes are fetched into the processor's
  // cache), from the shared cache or, when it holds no such page, in place
  // where the storage keeps it (StoredPageIfKnown). Nothing else changes,
  // not even the page's age.
  void PrefetchCachedPage(int32_t pageNo, int32_t dataOffset, int32_t count) const;
  // The stored bytes of a page in place, when the storage has them at hand
  // without any work (a mapped file), for a prefetch only: they may be
  // enciphered or older than a cached copy. nullptr otherwise.
  virtual const uint8_t* StoredPageIfKnown(int32_t pageNo) const {
    (void)pageNo;
    return nullptr;
  }
  // Remembers in hint a page GetPage just handed to the session.
  void RememberPage(TZDBPageHint& hint, TZDBPage* page, int32_t sessionID) const {
    hint = {page, page->PageNo(), sessionID, hintGeneration_};
  }

  // A new page of the given type in the session's changed pages.
  TZDBPageRef AddNewPage(int32_t sessionID, int16_t pageType);
  // The stored page pageNo among the session's changed pages with the
  // PageSize bytes given (a cached copy of it is dropped): the repair's
  // mend of a page that cannot be read as it is stored. 20090 while
  // another session uses the page.
  TZDBPageRef ReplacePage(int32_t sessionID, int32_t pageNo, const uint8_t* bytes);
  // Rolls back: drops the session's changed pages and frees the page numbers
  // it allocated. A page that cannot be freed (a full disk) does not stop
  // it: the rollback ends all the same, the pages left stay taken for the
  // repair to find, the storage is marked for repair (MarkForRepair) and the
  // first failure is raised at the end.
  void CancelChanges(int32_t sessionID);

  // Makes a changed page of the session a link of its commit (see
  // ApplyChanges).
  void MarkLink(int32_t sessionID, int32_t pageNo);
  // For a link changed in two steps, each safe to find stored alone: the
  // page's present bytes are written with the body, and its bytes at the
  // commit as the link. The page must be among the session's changed pages.
  void StageLink(int32_t sessionID, int32_t pageNo);
  // Defers the change of page pageNo in the session's commit, its write or
  // its release, to the commit's last group (see ApplyChanges); to be called
  // before the page changes. The bytes of a page that already changed in the
  // session go with the body as they are now (a staged image), so that
  // what it gained before is stored before the links that name it. From
  // then on the page takes nothing new in this commit (IsDeferred): its
  // write comes after the links. Nothing for a page the session allocated
  // and never stored, which nothing stored names.
  void DeferChange(int32_t sessionID, int32_t pageNo);
  // The change of pageNo is deferred in the session's commit.
  bool IsDeferred(int32_t sessionID, int32_t pageNo) const;
  // The session's changed pages hold pageNo as a page it allocated and that
  // was never stored: nothing stored refers to it.
  bool IsNewPage(int32_t sessionID, int32_t pageNo) const;

  // Raises 20097 when a session holds changes that were never applied.
  void CheckNoPendingChanges() const;

  // The section that every caller holds (nullptr: none is checked).
  void SetSection(const TZDBCriticalSection* section) { section_ = section; }
  // Told at the start of every ApplyChanges and CancelChanges (nullptr:
  // nobody).
  void SetHeldWrites(TZDBHeldWrites* held) { heldWrites_ = held; }

  // Pseudo-random numbers of the manager (new pages' ModificationIDs and the
  // disk manager's draws); tests replace the generator. Answers a value in
  // 0 .. bound - 1.
  using TRandomSource = std::function<uint32_t(uint32_t bound)>;
  void SetRandomSource(TRandomSource source) { random_ = std::move(source); }
  uint32_t Random(uint32_t bound);

  // Page geometry: bytes per page, of which the first PageHeaderSize are the
  // page header (40, or 0 for the header-less pages of the in-memory
  // engines), the rest the data area. Set together by SetPageGeometry.
  uint16_t PageSize() const { return pageSize_; }
  uint16_t PageHeaderSize() const { return pageHeaderSize_; }
  uint16_t PageDataSize() const { return pageDataSize_; }
  // Other processes may write the storage (a file opened multi-user).
  bool IsMultiUser() const { return multiUser_; }
  // Moves on at every commit and every rollback, of any session, when a
  // page that another process changed is read again, and when the shared
  // cache is dropped: what a session sees of the pages may then have
  // changed other than through its own writes. A cache built from
  // pages (an index's leaf counts) is good while it stays the same.
  uint64_t ChangeEpoch() const { return changeEpoch_; }

  // Most clean pages kept in the shared cache: one per 64 KB of available
  // memory, at most 1,000 pages until the page size is set, then as many as
  // 256 MB hold. A capacity set here holds from then on.
  int32_t CacheCapacity() const { return cacheCapacity_; }
  void SetCacheCapacity(int32_t capacity) {
    cacheCapacity_ = capacity;
    capacitySet_ = true;
  }
  // Clean pages shared by every session, and the pages of a session, for
  // inspection by tests and the storages.
  const TZDBSortedPageList& SharedCache() const { return sharedCache_; }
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
    // Changed pages written after the body of the commit (few: a handful of
    // chains change at once).
    std::vector<int32_t> LinkPages;
    // Copies of links and deferred pages as they were when staged, written
    // with the body.
    std::vector<TZDBPage*> StagedPages;
    // Pages whose write or release comes last in the commit (DeferChange);
    // a set, as page indexes ask it of every page they offer.
    std::unordered_set<int32_t> DeferredPages;
    // Pages of the shared cache this session holds in use; ApplyChanges
    // refuses to run while any are held.
    int32_t SharedInUse = 0;
  };

  // The one place that sets the page geometry: pageSize bytes per page, the
  // first headerSize of them (kPageHeaderSize or 0) the page header. Raises
  // 20039 for sizes that leave no data area.
  void SetPageGeometry(int32_t pageSize, int32_t headerSize);
  void SetMultiUser(bool multiUser) { multiUser_ = multiUser; }

  SessionEntry* FindSession(int32_t sessionID) const;
  SessionEntry* FindOrAddSession(int32_t sessionID);
  // Stops the program (builds with section checks) when a section was set
  // and the calling thread does not hold it.
  void AssertInSection() const {
#if ZDB_SECTION_CHECKS
    if (section_ != nullptr) section_->AssertHeld();
#endif
  }
  // Any change waiting in the session's lists.
  bool HasChanges(int32_t sessionID) const;
  // The held writes of the session stored in its pages (TZDBHeldWrites).
  void WriteHeld(int32_t sessionID) {
    if (heldWrites_ != nullptr) heldWrites_->WriteHeld(sessionID);
  }
  // Forgets the links and deferred pages of a session whose commit has no
  // change to store: they order the pages of one commit only. Pages no
  // longer deferred may take something new again, which moves the epoch as
  // any commit does.
  void ForgetCommitOrder(int32_t sessionID) noexcept;
  // Between the groups of a commit: a storage that keeps pages for other
  // processes or past a power cut makes every write so far durable before
  // the next (nativeError when it cannot). Nothing by default.
  virtual void OrderingPoint(int32_t nativeError) {
    (void)nativeError;
  }
  // A failure left the stored pages in a state that needs repair (pages
  // that could not be freed): a storage that keeps a repair mark stores it.
  // Raises nothing: the failure that made it necessary is reported.
  virtual void MarkForRepair() noexcept {}
  // Frees every page of every list.
  void FreeAllPages() noexcept;
  // Raises what ApplyChanges would refuse the session for (20152, 20085,
  // 20086), so that a storage can check before it starts a commit.
  void CheckChangesApplicable(int32_t sessionID) const;
  // Takes a page out of the shared cache: destroyed when unused, else
  // detached and destroyed at its last release.
  void DropFromSharedCache(TZDBPage* page);
  // Empties the shared cache (the storage it described is gone).
  void DropSharedCache();

  // Pages the storage holds, for the base GetPageCount (the in-memory
  // storages keep it).
  int32_t pageCount_ = 0;

 private:
  friend class TZDBPageRef;
  // Gives back one use of a page; only a TZDBPageRef calls it.
  void ReleasePage(TZDBPage* page);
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
  // Counts one more use of the page by the session and hands it out.
  TZDBPageRef TakeUse(SessionEntry* entry, TZDBPage* page);
  // Writes a changed page of the session and hands it to the shared cache;
  // it leaves the changed pages first, so that a failure leaves exactly the
  // unwritten pages there.
  void WriteChangedPage(SessionEntry* entry, TZDBPage* page);
  // A changed page of the session that was just stored: clean, out of the
  // changed pages, into the shared cache.
  void KeepChangedPage(SessionEntry* entry, TZDBPage* page);
  // Keeps a copy of a changed page of the session as it is now, for the
  // body of the commit; once per page.
  void StagePage(SessionEntry* entry, const TZDBPage* page);
  // Destroys the staged copies and forgets the links and deferred pages of
  // the session.
  void DropLinks(SessionEntry* entry) noexcept;

  const TZDBCriticalSection* section_ = nullptr;
  TZDBHeldWrites* heldWrites_ = nullptr;
  int32_t cacheCapacity_;
  // Pages the available memory allows (one per 64 KB), as found at
  // construction.
  int64_t availablePages_ = 0;
  bool capacitySet_ = false;
  TZDBSortedPageList sharedCache_;
  uint16_t pageSize_ = 0;
  uint16_t pageHeaderSize_ = 0;
  uint16_t pageDataSize_ = 0;
  bool multiUser_ = false;
  uint64_t changeEpoch_ = 0;
  // Moves on whenever a page leaves a list or is destroyed, and at every
  // commit and rollback: a TZDBPageHint taken before no longer holds.
  uint64_t hintGeneration_ = 0;
  std::vector<std::unique_ptr<SessionEntry>> sessions_;  // index SessionID + 2
  std::vector<TZDBPage*> spare_;
  TRandomSource random_;
  rtl::TRandom engine_;
};

}  // namespace zdb
