#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb {
namespace {

using test::MemoryStoragePageManager;
using test::NativeErrorOf;

constexpr int32_t A = 0;  // two sessions
constexpr int32_t B = 1;

// The page cache over pages of the database file (a 40-byte header) and over
// the header-less 4096-byte pages of the in-memory engines.
struct Geometry {
  const char* name;
  uint16_t pageSize;
  int32_t headerSize;
  friend void PrintTo(const Geometry& g, std::ostream* os) { *os << g.name; }
};

class PageCache : public ::testing::TestWithParam<Geometry> {
 protected:
  MemoryStoragePageManager Make(int32_t cacheCapacity = 1000) {
    return MemoryStoragePageManager(GetParam().pageSize, cacheCapacity, GetParam().headerSize);
  }
  bool HasHeader() const { return GetParam().headerSize > 0; }
};

uint8_t FirstByte(TZDBPage* page) {
  return page->GetData()[0];
}

// Reads page pageNo for session s and gives it back at once.
uint8_t Peek(TZDBPageManager& m, int32_t s, int32_t pageNo) {
  TZDBPageRef ref(m.GetPage(s, pageNo, TZDBCacheCheck::Validate, kAnyPageType));
  return FirstByte(ref.get());
}

// Changes page pageNo for session s.
void Poke(TZDBPageManager& m, int32_t s, int32_t pageNo, uint8_t value) {
  TZDBPageRef ref(m.GetPage(s, pageNo, TZDBCacheCheck::Validate, kAnyPageType));
  ref->GetData()[0] = value;
  ref->SetDirty(true);
}

TEST(PageManager, GetPageChecksTheTypeAndDoesNotCacheAMismatch) {
  MemoryStoragePageManager m;
  m.Store(3, ptTableRecord, 1);
  std::string message;
  EXPECT_EQ(
      NativeErrorOf([&] { m.GetPage(A, 3, TZDBCacheCheck::Validate, ptTableIndex); }, &message),
      ecPageTypeMismatch);
  EXPECT_NE(message.find("Expecting type 12, but found 10"), std::string::npos) << message;
  EXPECT_EQ(m.SharedCache().Count(), 0);

  // 255 takes any type; the right type is accepted.
  EXPECT_EQ(Peek(m, A, 3), 1);
  TZDBPageRef ref(m.GetPage(A, 3, TZDBCacheCheck::Validate, ptTableRecord));
  EXPECT_EQ(ref->PageType(), ptTableRecord);
}

TEST_P(PageCache, InvalidSessionAndPageHeldByAnotherSession) {
  MemoryStoragePageManager m = Make();
  m.Store(1, ptTableRecord, 0);
  EXPECT_EQ(
      NativeErrorOf([&] { m.GetPage(kNoSessionID, 1, TZDBCacheCheck::Validate, kAnyPageType); }),
      ecPageSessionInvalid);

  TZDBPageRef held(m.GetPage(A, 1, TZDBCacheCheck::Validate, kAnyPageType));
  EXPECT_EQ(NativeErrorOf([&] { m.GetPage(B, 1, TZDBCacheCheck::Validate, kAnyPageType); }),
            ecPageUsedByOtherSession);
  // The holder may take it again.
  TZDBPageRef again(m.GetPage(A, 1, TZDBCacheCheck::Validate, kAnyPageType));
  EXPECT_EQ(held->UseCount(), 2);
}

TEST_P(PageCache, SessionsSeeOnlyTheirOwnChangesUntilApplied) {
  MemoryStoragePageManager m = Make();
  m.Store(7, ptTableRecord, 10);

  // B has the old version cached before A changes the page.
  EXPECT_EQ(Peek(m, B, 7), 10);
  Poke(m, A, 7, 20);
  EXPECT_EQ(Peek(m, A, 7), 20);
  EXPECT_EQ(Peek(m, B, 7), 10);
  EXPECT_EQ(m.StoredByte(7), 10);
  EXPECT_EQ(m.ChangedPagesOf(A)->Count(), 1);

  m.ApplyChanges(A);
  EXPECT_EQ(m.StoredByte(7), 20);
  // B's cached copy of the old version is gone with the commit.
  EXPECT_EQ(Peek(m, B, 7), 20);
  EXPECT_EQ(m.ChangedPagesOf(A)->Count(), 0);
  EXPECT_EQ(m.SharedCache().Count(), 1);
}

TEST_P(PageCache, ApplyWritesAscendingThenFreesRemovedPages) {
  MemoryStoragePageManager m = Make();
  for (int32_t no : {1, 2, 3, 4}) m.Store(no, ptTableRecord, 0);
  Poke(m, A, 4, 1);
  Poke(m, A, 2, 1);
  Poke(m, A, 3, 1);  // changed, then removed: never written
  m.RemovePage(A, 3);
  m.RemovePage(A, 1);
  m.log.clear();

  m.ApplyChanges(A);
  EXPECT_EQ(m.log, (std::vector<std::string>{"write 2", "write 4", "free 3", "free 1"}));
  EXPECT_TRUE(m.RemovedPagesOf(A)->empty());
  EXPECT_EQ(m.SharedCache().Find(3), nullptr);
}

// The groups of a commit: the body, the links, the frees, the deferred
// pages, each stored before the next, with an ordering point only between
// two groups that both store something. Writes show the page's first byte.
TEST_P(PageCache, ApplyStoresBodyLinksFreesAndDeferredPagesInThatOrder) {
  class Logged : public MemoryStoragePageManager {
   public:
    using MemoryStoragePageManager::MemoryStoragePageManager;
    void WritePage(TZDBPage* page) override {
      MemoryStoragePageManager::WritePage(page);
      log.back() += "=" + std::to_string(page->GetData()[0]);
    }
  };
  using Steps = std::function<void(Logged&)>;
  const auto sync = [](int32_t code) { return "sync " + std::to_string(code); };
  const struct {
    const char* name;
    Steps steps;
    std::vector<std::string> log;
  } cases[] = {
      {"no links, nothing deferred: the body and the frees in one group",
       [](Logged& m) {
         Poke(m, A, 5, 1);
         Poke(m, A, 2, 1);
         m.RemovePage(A, 7);
       },
       {"write 2=1", "write 5=1", "free 7"}},
      {"a link after the body, the frees after the link",
       [](Logged& m) {
         Poke(m, A, 2, 1);
         Poke(m, A, 5, 1);
         m.MarkLink(A, 2);
         m.RemovePage(A, 7);
       },
       {"write 5=1", sync(ecCommitSyncBeforeLinks), "write 2=1", sync(ecCommitSyncBeforeFrees),
        "free 7"}},
      {"a deferred page after the body and the frees",
       [](Logged& m) {
         Poke(m, A, 2, 1);
         m.DeferChange(A, 5);
         Poke(m, A, 5, 1);
         m.RemovePage(A, 7);
       },
       {"write 2=1", "free 7", sync(ecCommitSyncBeforeDeferred), "write 5=1"}},
      {"a page that changed before it was deferred: that image with the body",
       [](Logged& m) {
         Poke(m, A, 5, 1);
         m.DeferChange(A, 5);
         Poke(m, A, 5, 2);
         m.DeferChange(A, 5);
         Poke(m, A, 5, 3);
         Poke(m, A, 2, 1);
       },
       {"write 2=1", "write 5=1", sync(ecCommitSyncBeforeDeferred), "write 5=3"}},
      {"deferred pages removed: freed after the others",
       [](Logged& m) {
         Poke(m, A, 2, 1);
         m.DeferChange(A, 6);
         Poke(m, A, 6, 1);  // changed, then removed: never written
         m.RemovePage(A, 6);
         m.DeferChange(A, 8);
         m.RemovePage(A, 8);
         m.RemovePage(A, 7);
       },
       {"write 2=1", "free 7", sync(ecCommitSyncBeforeDeferred), "free 6", "free 8"}},
      {"every group",
       [](Logged& m) {
         Poke(m, A, 3, 1);
         m.MarkLink(A, 3);
         Poke(m, A, 4, 1);
         m.DeferChange(A, 5);
         Poke(m, A, 5, 1);
         m.RemovePage(A, 7);
         m.DeferChange(A, 8);
         m.RemovePage(A, 8);
       },
       {"write 4=1", sync(ecCommitSyncBeforeLinks), "write 3=1", sync(ecCommitSyncBeforeFrees),
        "free 7", sync(ecCommitSyncBeforeDeferred), "write 5=1", "free 8"}},
      {"only deferred pages: nothing to wait for",
       [](Logged& m) {
         m.DeferChange(A, 5);
         Poke(m, A, 5, 1);
       },
       {"write 5=1"}},
      {"a page the session allocated needs no order: never deferred",
       [](Logged& m) {
         TZDBPageRef fresh = m.AddNewPage(A, ptTableBlob);
         fresh->GetData()[0] = 4;
         const int32_t pageNo = fresh->PageNo();
         fresh.Reset();
         m.DeferChange(A, pageNo);
         EXPECT_FALSE(m.IsDeferred(A, pageNo));
         Poke(m, A, 2, 1);
         m.MarkLink(A, 2);
       },
       {"write 0=4", sync(ecCommitSyncBeforeLinks), "write 2=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Logged m(GetParam().pageSize, 1000, GetParam().headerSize);
    for (int32_t no = 1; no < 10; ++no) m.Store(no, ptTableBlob, 0);
    c.steps(m);
    m.log.clear();
    m.ApplyChanges(A);
    EXPECT_EQ(m.log, c.log);
    for (int32_t no = 0; no < 10; ++no) EXPECT_FALSE(m.IsDeferred(A, no)) << no;
  }
}

// What a session deferred is forgotten when it rolls back, and concerns
// that session alone.
TEST_P(PageCache, DeferredPagesBelongToTheirSessionUntilTheCommitOrRollback) {
  MemoryStoragePageManager m = Make();
  for (int32_t no : {1, 2}) m.Store(no, ptTableBlob, 0);
  Poke(m, A, 1, 1);
  m.DeferChange(A, 1);
  m.DeferChange(A, 2);
  EXPECT_TRUE(m.IsDeferred(A, 1));
  EXPECT_TRUE(m.IsDeferred(A, 2));
  EXPECT_FALSE(m.IsDeferred(B, 1));
  m.CancelChanges(A);
  EXPECT_FALSE(m.IsDeferred(A, 1));
  EXPECT_FALSE(m.IsDeferred(A, 2));
  // The staged image went with the rollback: the next commit writes once.
  Poke(m, A, 1, 2);
  m.log.clear();
  m.ApplyChanges(A);
  EXPECT_EQ(m.log, (std::vector<std::string>{"write 1"}));
  EXPECT_EQ(m.StoredByte(1), 2);
}

TEST_P(PageCache, ApplyRefusesBeforeWritingAnything) {
  MemoryStoragePageManager m = Make();
  m.Store(1, ptTableRecord, 0);
  m.Store(2, ptTableRecord, 0);
  Poke(m, A, 1, 5);

  {
    TZDBPageRef held(
        m.GetPage(A, 2, TZDBCacheCheck::Validate, kAnyPageType));  // a clean shared page in use
    EXPECT_EQ(NativeErrorOf([&] { m.ApplyChanges(A); }), ecPageSessionPagesHeld);
  }
  {
    TZDBPageRef held(
        m.GetPage(A, 1, TZDBCacheCheck::Validate, kAnyPageType));  // a changed page in use
    EXPECT_EQ(NativeErrorOf([&] { m.ApplyChanges(A); }), ecPageWriteInUse);
  }
  EXPECT_EQ(m.StoredByte(1), 0);
  m.ApplyChanges(A);
  EXPECT_EQ(m.StoredByte(1), 5);
}

// Pages of consecutive numbers are written as one run: a failure leaves the
// pages of the runs not stored yet, the failing run whole (some of it may be
// stored), for the next try.
TEST_P(PageCache, FailedWriteLeavesTheUnwrittenRunsChanged) {
  MemoryStoragePageManager m = Make();
  for (int32_t no : {1, 3, 4, 6}) m.Store(no, ptTableRecord, 0);
  for (int32_t no : {1, 3, 4, 6}) Poke(m, A, no, 9);
  m.failWriteOf = 4;
  EXPECT_EQ(NativeErrorOf([&] { m.ApplyChanges(A); }), 1);
  EXPECT_EQ(m.StoredByte(1), 9);
  EXPECT_EQ(m.StoredByte(6), 0);
  const TZDBSortedPageList& changed = *m.ChangedPagesOf(A);
  EXPECT_EQ(changed.Count(), 3);
  for (int32_t no : {3, 4, 6}) EXPECT_NE(changed.Find(no), nullptr) << no;
  m.failWriteOf = -100;
  m.ApplyChanges(A);
  EXPECT_EQ(m.StoredByte(4), 9);
  EXPECT_EQ(m.StoredByte(6), 9);
}

// Once a commit has begun writing, pages written so far may refer to the
// pages it allocated: a rollback after the failure must not hand those out
// again (at worst they stay allocated unused).
TEST_P(PageCache, RollbackAfterAFailedCommitKeepsItsNewPages) {
  MemoryStoragePageManager m = Make();
  m.Store(0, ptTableRecord, 0);
  TZDBPageRef(m.AddNewPage(A, ptTableRecord)).Reset();  // page 1
  Poke(m, A, 0, 5);                                     // written first
  m.failWriteOf = 1;
  EXPECT_EQ(NativeErrorOf([&] { m.ApplyChanges(A); }), 1);
  EXPECT_EQ(m.StoredByte(0), 5);

  m.log.clear();
  m.CancelChanges(A);
  EXPECT_TRUE(m.log.empty());
  EXPECT_EQ(m.used.count(1), 1u);
}

TEST_P(PageCache, CancelDropsChangesAndFreesAllocatedPages) {
  MemoryStoragePageManager m = Make();
  m.Store(0, ptTableRecord, 1);
  m.SetRandomSource([](uint32_t bound) { return bound - 1; });
  Poke(m, A, 0, 2);
  TZDBPageRef fresh = m.AddNewPage(A, ptTableBlob);
  EXPECT_EQ(fresh->PageNo(), 1);
  if (HasHeader()) {
    EXPECT_EQ(fresh->PageType(), ptTableBlob);
    EXPECT_EQ(fresh->ModificationID(), 0x3FFFFFFE);
  }
  EXPECT_TRUE(fresh->IsDirty());
  fresh.Reset();
  m.RemovePage(A, 0);

  m.log.clear();
  m.CancelChanges(A);
  EXPECT_EQ(m.log, (std::vector<std::string>{"free 1"}));
  EXPECT_EQ(m.ChangedPagesOf(A)->Count(), 0);
  EXPECT_TRUE(m.AllocatedPagesOf(A)->empty());
  EXPECT_TRUE(m.RemovedPagesOf(A)->empty());
  EXPECT_EQ(Peek(m, A, 0), 1);  // the stored version again
  EXPECT_EQ(m.used.count(1), 0u);

  // A changed page still in use cannot be cancelled, and nothing is dropped.
  TZDBPageRef held(m.GetPage(A, 0, TZDBCacheCheck::Validate, kAnyPageType));
  held->SetDirty(true);
  held.Reset();
  TZDBPageRef again(m.GetPage(A, 0, TZDBCacheCheck::Validate, kAnyPageType));
  EXPECT_EQ(NativeErrorOf([&] { m.CancelChanges(A); }), ecPageRemoveInUse);
  again.Reset();
  m.CancelChanges(A);
}

TEST_P(PageCache, SharedCacheEvictsLeastRecentlyUsedUnusedPages) {
  MemoryStoragePageManager m = Make(3);
  for (int32_t no = 0; no < 6; ++no) m.Store(no, ptTableRecord, static_cast<uint8_t>(no));
  for (int32_t no : {0, 1, 2}) Peek(m, A, no);
  Peek(m, A, 0);  // 0 is now more recent than 1 and 2
  {
    TZDBPageRef held(
        m.GetPage(A, 1, TZDBCacheCheck::Validate, kAnyPageType));  // in use: never evicted
    Peek(m, A, 3);
    EXPECT_EQ(m.SharedCache().Count(), 3);
    EXPECT_NE(m.SharedCache().Find(1), nullptr);
    EXPECT_EQ(m.SharedCache().Find(2), nullptr);
  }
  Peek(m, A, 4);
  EXPECT_EQ(m.SharedCache().Count(), 3);
  EXPECT_EQ(m.SharedCache().Find(0), nullptr);
  int reads = m.reads;
  Peek(m, A, 4);
  Peek(m, A, 3);
  EXPECT_EQ(m.reads, reads);  // hits
}

TEST_P(PageCache, ZeroCapacityKeepsNoCleanPage) {
  MemoryStoragePageManager m = Make(0);
  m.Store(0, ptTableRecord, 1);
  Peek(m, A, 0);
  Peek(m, A, 0);
  EXPECT_EQ(m.reads, 2);
  EXPECT_EQ(m.SharedCache().Count(), 0);
  Poke(m, A, 0, 2);
  m.ApplyChanges(A);
  EXPECT_EQ(m.SharedCache().Count(), 0);
  EXPECT_EQ(Peek(m, A, 0), 2);
}

TEST_P(PageCache, PendingChangesAreReported) {
  MemoryStoragePageManager m = Make();
  m.Store(0, ptTableRecord, 1);
  EXPECT_NO_THROW(m.CheckNoPendingChanges());
  Poke(m, B, 0, 2);
  EXPECT_EQ(NativeErrorOf([&] { m.CheckNoPendingChanges(); }), ecPageFreeUncommitted);
  m.CancelChanges(B);
  EXPECT_NO_THROW(m.CheckNoPendingChanges());
}

// One cached page per 64 KB of available memory, at most 1000 pages or, once
// the page size is set, what 256 MB hold: figured in 64 bits, so that a large
// machine's figure cannot wrap the 32-bit field. A capacity set by hand
// holds when the page size is set afterwards.
TEST(PageManager, CacheCapacityFollowsAvailableMemoryAndPageSize) {
  struct Bare : TZDBPageManager {
    explicit Bare(int32_t pageSize = 0) {
      if (pageSize > 0) SetPageGeometry(pageSize, kPageHeaderSize);
    }
    void AllocatePage(TZDBPage*) override {}
    void FreePage(int32_t) override {}
    bool ReadPage(TZDBPage*) override { return false; }
    void WritePage(TZDBPage*) override {}
    void SetPageSize(int32_t pageSize) { SetPageGeometry(pageSize, kPageHeaderSize); }
  };
  const int64_t oldLimit = ZDBMemoryManager->Limit();
  ZDBMemoryManager->SetLimit(5 * 65536 + 100);
  const int32_t limited = Bare().CacheCapacity();
  const int32_t limitedSmallPages = Bare(4096).CacheCapacity();
  ZDBMemoryManager->SetLimit(int64_t{2000} * 65536);
  const int32_t midSmallPages = Bare(4096).CacheCapacity();
  ZDBMemoryManager->SetLimit(oldLimit);
  EXPECT_EQ(limited, 5);
  EXPECT_EQ(limitedSmallPages, 5);
  EXPECT_EQ(midSmallPages, 2000);
  // Each ceiling where the machine's memory allows it.
  const struct {
    int32_t pageSize;
    int32_t capacity;
  } cases[] = {{0, 1000}, {4096, 65536}, {1024, 262144}, {32767, 8192}, {65535, 4096}};
  for (const auto& c : cases) {
    if (ZDBMemoryManager->GetAvailableMemory() >= int64_t{c.capacity} * 65536) {
      EXPECT_EQ(Bare(c.pageSize).CacheCapacity(), c.capacity) << c.pageSize;
    }
  }
  Bare set(4096);
  set.SetCacheCapacity(3);
  set.SetPageSize(1024);
  EXPECT_EQ(set.CacheCapacity(), 3);
}

// A read that fails leaves zeros (with a header: the mark of an unreadable
// page); that use gets them, the shared cache never keeps them, so the next
// use reads again. A session that writes such a page keeps its change.
TEST_P(PageCache, AFailedReadIsNeverKeptInTheSharedCache) {
  MemoryStoragePageManager m = Make();
  m.Store(5, ptTableRecord, 7);
  m.failReadOf = 5;
  {
    TZDBPageRef page = m.GetPage(A, 5, TZDBCacheCheck::Validate, kAnyPageType);
    EXPECT_EQ(FirstByte(page.get()), 0);
    if (HasHeader()) {
      EXPECT_EQ(page->ModificationID(), kFreedModificationID);
    }
  }
  EXPECT_EQ(m.SharedCache().Find(5), nullptr);
  m.failReadOf = -100;
  EXPECT_EQ(Peek(m, A, 5), 7);
  EXPECT_EQ(m.reads, 2);

  m.failReadOf = 6;
  m.Store(6, ptTableRecord, 1);
  Poke(m, A, 6, 9);
  EXPECT_EQ(Peek(m, A, 6), 9);
  m.ApplyChanges(A);
  EXPECT_EQ(m.StoredByte(6), 9);

  // A cached page that another process changed is read again; when that
  // read fails, the zeros leave the cache with this use.
  if (!HasHeader()) return;
  m.ShareWithOtherProcesses();
  m.stored[5][TZDBPageHeader::kModificationID] ^= 1;
  m.failReadOf = 5;
  EXPECT_EQ(Peek(m, A, 5), 0);
  EXPECT_EQ(m.SharedCache().Find(5), nullptr);
  m.failReadOf = -100;
  {
    TZDBPageRef page = m.GetPage(A, 5, TZDBCacheCheck::None, kAnyPageType);
    EXPECT_EQ(FirstByte(page.get()), 7);
  }
}

// What a session sees changes at every commit and rollback, and when a page
// that another process wrote is read again; caches built from pages watch
// the epoch. A session's own writes do not move it.
TEST(PageManager, ChangeEpochMovesWheneverWhatASessionSeesMayHaveChanged) {
  MemoryStoragePageManager m;
  m.Store(1, ptTableRecord, 3);
  m.ShareWithOtherProcesses();
  uint64_t epoch = m.ChangeEpoch();
  auto moved = [&] {
    const bool changed = m.ChangeEpoch() != epoch;
    epoch = m.ChangeEpoch();
    return changed;
  };
  EXPECT_EQ(Peek(m, A, 1), 3);
  Poke(m, A, 1, 4);
  EXPECT_FALSE(moved());
  m.ApplyChanges(A);
  EXPECT_TRUE(moved());
  Poke(m, B, 1, 5);
  m.CancelChanges(B);
  EXPECT_TRUE(moved());
  EXPECT_EQ(Peek(m, A, 1), 4);
  EXPECT_FALSE(moved());
  m.stored[1][TZDBPageHeader::kModificationID] ^= 1;
  m.stored[1][kPageHeaderSize] = 6;
  EXPECT_EQ(Peek(m, A, 1), 6);
  EXPECT_TRUE(moved());
}

#if ZDB_SECTION_CHECKS
// A manager told its database's section runs page operations only for a
// thread that holds it, down to the release of a page reference.
TEST(PageManagerDeathTest, PageOperationsOutsideTheSectionStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TZDBCriticalSection section;
  MemoryStoragePageManager m;
  m.Store(1, ptTableRecord, 3);
  m.SetSection(&section);
  {
    TZDBSectionGuard guard(section);
    EXPECT_EQ(Peek(m, A, 1), 3);
    Poke(m, A, 1, 4);
    m.ApplyChanges(A);
  }
  EXPECT_DEATH(m.GetPage(A, 1, TZDBCacheCheck::Validate, kAnyPageType), "without it");
  EXPECT_DEATH(m.AddNewPage(A, ptTableRecord), "without it");
  EXPECT_DEATH(m.RemovePage(A, 1), "without it");
  EXPECT_DEATH(m.ApplyChanges(A), "without it");
  EXPECT_DEATH(m.CancelChanges(A), "without it");
  EXPECT_DEATH(
      {
        TZDBPageRef kept;
        {
          TZDBSectionGuard guard(section);
          kept = m.GetPage(A, 1, TZDBCacheCheck::Validate, kAnyPageType);
        }
      },
      "without it");
}
#endif

INSTANTIATE_TEST_SUITE_P(Pages, PageCache,
                         ::testing::Values(Geometry{"file_pages", 128, kPageHeaderSize},
                                           Geometry{"header_less_pages", 4096, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zdb
