#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/catalog/ZDBFreeSpaceManager.h"
#include "engine/storage/page/ZDBDatabaseFile.h"
#include "platform/os/File.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::DiskTest;
using test::NativeErrorOf;

constexpr int32_t kFixedArea = 380;
constexpr int32_t kPage = 4096;

TEST_F(DiskTest, NewDatabaseIsTheFixedAreaOnly) {
  Create()->CloseDatabase();
  std::vector<uint8_t> expected(kFixedArea, 0);
  std::memcpy(expected.data(), "ZDBSTOREDATAFILE", 16);
  const uint8_t header[] = {0x4C, 0x00,                                      // HeaderSize 76
                            0xB8, 0x1E, 0x85, 0xEB, 0x51, 0xB8, 0x14, 0x40,  // Version 5.18
                            0x00, 0x10, 0x08, 0x00,                          // 4096, 8
                            0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // 0 pages, -1
                            0x00, 0x00, 0x00, 0x00, 0x02, 0x00};  // counter, State, plain
  std::memcpy(expected.data() + 16, header, sizeof header);
  expected[76] = 0x18;  // encryption header Size 280
  expected[77] = 0x01;
  expected[356] = 0x14;  // lock header Size 20
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(DiskTest, FirstAllocationCreatesTheMapsAndGrowsToSixPages) {
  auto m = Create();
  EXPECT_EQ(NewPage(*m, 0xAB), 2);
  m->ApplyChanges(0);
  m->CloseDatabase();

  EXPECT_EQ(FileSize(), kFixedArea + 6 * kPage);
  TZDBDatabaseFileHeader h = StoredHeader();
  EXPECT_EQ(h.TotalPageCount, 6);
  EXPECT_EQ(h.LastUsedPageNo, 2);
  EXPECT_EQ(h.ChangeCounter, 1);
  EXPECT_EQ(h.State, 2);

  // Map pages: the normal page header, stored plain, written once each.
  std::vector<uint8_t> pfs = StoredPage(0), eam = StoredPage(1), data = StoredPage(2);
  const uint8_t pfsHeader[] = {'Z', 'D', 'B', 'P', 1, 0, 0, 0, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(pfs.data(), pfsHeader, sizeof pfsHeader), 0);
  EXPECT_EQ(pfs[40], 0x07);  // pages 0, 1 and 2 in use
  EXPECT_EQ(pfs[41], 0x00);
  EXPECT_EQ(eam[8], ptEAM);
  EXPECT_EQ(eam[40], 0x01);  // extent 0 has free pages
  EXPECT_EQ(data[8], ptTableRecord);
  EXPECT_EQ(data[40], 0xAB);
}

TEST_F(DiskTest, AllocationTakesTheLowestFreePageAndGrowsByTheSteps) {
  auto m = Create();
  // (page handed out, pages in the file afterwards)
  const std::pair<int32_t, int32_t> steps[] = {{2, 6},   {3, 6},   {4, 6},   {5, 6},   {6, 14},
                                               {13, 14}, {14, 22}, {22, 30}, {86, 94}, {94, 103}};
  int32_t next = 2;
  for (auto [pageNo, total] : steps) {
    while (next < pageNo) {
      NewPage(*m, 0);
      ++next;
    }
    EXPECT_EQ(NewPage(*m, 0), pageNo);
    ++next;
    EXPECT_EQ(m->GetHeader().TotalPageCount, total) << pageNo;
    EXPECT_EQ(FileSize(), kFixedArea + int64_t{total} * kPage) << pageNo;
  }
  m->ApplyChanges(0);
}

TEST_F(DiskTest, FreedPageIsReusedAndRemovedPagesAreFreedOnlyAtCommit) {
  auto m = Create();
  for (int i = 0; i < 5; ++i) NewPage(*m, static_cast<uint8_t>(i));  // pages 2..6
  m->ApplyChanges(0);

  m->RemovePage(0, 3);
  EXPECT_EQ(NewPage(*m, 0), 7);  // 3 is still in use until the commit
  m->ApplyChanges(0);
  EXPECT_EQ(NewPage(*m, 0), 3);
  EXPECT_EQ(NewPage(*m, 0), 8);
  m->ApplyChanges(0);

  // The freed page was marked freed in the file before it was reused.
  m->RemovePage(0, 8);
  m->ApplyChanges(0);
  EXPECT_EQ(LoadI32(StoredPage(8).data() + 4), kFreedModificationID);

  // Its CRC no longer matches the data it keeps: a later write of it torn
  // at a power cut before the CRC field (a new header over the old
  // records) is damage, not the old records passing for the new page's.
  m->RemovePage(0, 4);
  m->ApplyChanges(0);
  m.reset();
  std::vector<uint8_t> bytes = Bytes();
  StoreI32(bytes.data() + kFixedArea + 4 * kPage + TZDBPageHeader::kModificationID, 12);
  test::WriteWholeFile(path_, bytes);
  auto r = Open();
  EXPECT_EQ(
      NativeErrorOf([&] { r.manager->GetPage(0, 4, TZDBCacheCheck::Validate, ptTableRecord); }),
      ecPageDamaged);
}

TEST_F(DiskTest, FileShrinksAtTheGrowthStepAndNotOnePageBefore) {
  auto m = Create();
  while (NewPage(*m, 0) < 102) {
  }
  m->ApplyChanges(0);
  ASSERT_EQ(m->GetHeader().TotalPageCount, 103);
  ASSERT_EQ(m->FreeSpaceManager()->GrowthSize(), 10);

  // Freeing from the end: 9 free pages at the tail keep the size...
  for (int32_t pageNo = 102; pageNo >= 94; --pageNo) {
    m->RemovePage(0, pageNo);
    m->ApplyChanges(0);
  }
  EXPECT_EQ(StoredHeader().LastUsedPageNo, 93);
  EXPECT_EQ(StoredHeader().TotalPageCount, 103);
  EXPECT_EQ(FileSize(), kFixedArea + 103 * kPage);

  // ...the tenth cuts them.
  m->RemovePage(0, 93);
  m->ApplyChanges(0);
  EXPECT_EQ(StoredHeader().LastUsedPageNo, 92);
  EXPECT_EQ(StoredHeader().TotalPageCount, 93);
  EXPECT_EQ(FileSize(), kFixedArea + 93 * kPage);
  EXPECT_EQ(NewPage(*m, 0), 93);
  m->ApplyChanges(0);
}

// A page the file ends inside reads as its stored bytes, then zeros: never
// bytes of the page the recycled buffer held before.
TEST_F(DiskTest, PageCutByTheEndOfTheFileReadsAsZerosBeyondIt) {
  {
    auto m = Create();
    for (uint8_t v : {0xAB, 0x11}) {
      TZDBPageRef page(m->AddNewPage(0, ptTableRecord));  // pages 2 and 3
      std::memset(page->GetData(), v, kPage - 40);
    }
    m->ApplyChanges(0);
  }
  std::vector<uint8_t> bytes = Bytes();
  bytes.resize(kFixedArea + 3 * kPage + 100);
  test::WriteWholeFile(path_, bytes);

  auto r = Open();
  // Shorter than its pages: the file asks for repair, and its cut page is
  // read as what is left of it (a repair judges it).
  EXPECT_TRUE(r.needsRepair);
  r.manager->SetCacheCapacity(0);  // every released page object is recycled
  EXPECT_EQ(First(*r.manager, 2), 0xAB);
  TZDBPageRef page(r.manager->GetPage(0, 3, TZDBCacheCheck::Validate, ptTableRecord));
  EXPECT_EQ(page->GetData()[59], 0x11);  // byte 99 of the page
  EXPECT_EQ(page->GetData()[60], 0x00);
  EXPECT_EQ(page->GetData()[kPage - 41], 0x00);
}

TEST_F(DiskTest, ChangeCounterCountsNonEmptyCommitsOnly) {
  auto m = Create();
  int32_t pageNo = NewPage(*m, 1);
  m->ApplyChanges(0);
  ASSERT_EQ(StoredHeader().ChangeCounter, 1);

  std::vector<uint8_t> before = Bytes();
  m->ApplyChanges(0);  // nothing changed
  First(*m, pageNo);   // read only
  m->ApplyChanges(0);
  m->ApplyChanges(5);  // a session never seen
  // Nor does an order asked for pages that then did not change; it is
  // forgotten with the commit, and the page may take something again, as
  // after any commit (what is built on the epoch looks again).
  const uint64_t epoch = m->ChangeEpoch();
  m->DeferChange(0, pageNo);
  m->ApplyChanges(0);
  EXPECT_FALSE(m->IsDeferred(0, pageNo));
  EXPECT_NE(m->ChangeEpoch(), epoch);
  EXPECT_EQ(Bytes(), before);

  SetFirst(*m, pageNo, 2);
  m->ApplyChanges(0);
  EXPECT_EQ(StoredHeader().ChangeCounter, 2);
  m->RemovePage(0, pageNo);
  m->ApplyChanges(0);
  EXPECT_EQ(StoredHeader().ChangeCounter, 3);
  EXPECT_EQ(StoredHeader().State, 2);
}

TEST_F(DiskTest, OnlyAppliedChangesReachTheFile) {
  auto m = Create();
  int32_t kept = NewPage(*m, 1);
  int32_t other = NewPage(*m, 1);
  m->ApplyChanges(0);

  SetFirst(*m, kept, 2, 0);
  SetFirst(*m, other, 3, 1);
  EXPECT_EQ(First(*m, kept, 1), 1);  // session 1 sees the stored version
  EXPECT_EQ(First(*m, other, 0), 1);
  m->ApplyChanges(0);
  m->CancelChanges(1);
  EXPECT_EQ(First(*m, kept, 1), 2);
  EXPECT_EQ(First(*m, other, 1), 1);
  m->CloseDatabase();

  auto r = Open();
  EXPECT_FALSE(r.needsRepair);
  EXPECT_EQ(First(*r.manager, kept), 2);
  EXPECT_EQ(First(*r.manager, other), 1);
}

TEST_F(DiskTest, CancelReturnsAllocatedPagesToFreeSpace) {
  auto m = Create();
  NewPage(*m, 1);  // 2
  m->ApplyChanges(0);
  for (int i = 0; i < 3; ++i) NewPage(*m, 9);  // 3, 4, 5
  m->CancelChanges(0);
  EXPECT_EQ(StoredHeader().LastUsedPageNo, 2);
  EXPECT_EQ(StoredPage(0)[40], 0x07);  // only pages 0..2 in use
  EXPECT_EQ(NewPage(*m, 1), 3);
  m->ApplyChanges(0);
}

TEST_F(DiskTest, ModificationIDsOfWrittenAndFreedPages) {
  auto m = Create();
  m->SetRandomSource([](uint32_t) { return 0x3FFFFFFEu; });
  int32_t pageNo = NewPage(*m, 1);
  m->ApplyChanges(0);
  EXPECT_EQ(LoadI32(StoredPage(pageNo).data() + 4), 0x3FFFFFFF);  // drawn, + 1 at the write

  {
    TZDBPageRef page(m->GetPage(0, pageNo, TZDBCacheCheck::Validate, ptTableRecord));
    page->SetModificationID(0x7FFFFFFC);
    page->SetDirty(true);
  }
  m->ApplyChanges(0);
  EXPECT_EQ(LoadI32(StoredPage(pageNo).data() + 4), 0);  // never $7FFFFFFD..$7FFFFFFF
}

TEST_F(DiskTest, NextObjectIDCountsAndReadOnlyOpensStoreNothing) {
  auto m = Create();
  EXPECT_EQ(m->GetNextObjectID(), 1);
  EXPECT_EQ(m->GetNextObjectID(), 2);
  m->CloseDatabase();
  EXPECT_EQ(LoadI32(Bytes().data() + 376), 2);

  auto r = Open(/*readOnly=*/true);
  r.manager->SetRandomSource([](uint32_t bound) { return bound - 1; });
  EXPECT_EQ(r.manager->GetNextObjectID(), 3 + 9999);
  r.manager->CloseDatabase();
  EXPECT_EQ(LoadI32(Bytes().data() + 376), 2);
}

TEST_F(DiskTest, SecondOpenWaitsForTheWriteLockThenGivesUp) {
  Create()->CloseDatabase();
  auto a = Open(false, false, true);
  auto b = Open(false, false, true);
  ASSERT_TRUE(a.multiUser);
  int32_t pageNo = NewPage(*b.manager, 5);
  b.manager->ApplyChanges(0);

  ASSERT_TRUE(a.manager->LockWrite());
  SetFirst(*b.manager, pageNo, 6);
  clock_.ClearSleeps();
  EXPECT_EQ(NativeErrorOf([&] { b.manager->ApplyChanges(0); }), ecPageManagerCommitLocked);
  EXPECT_EQ(clock_.Sleeps().size(), 4500u);
  EXPECT_EQ(clock_.TotalSlept(), 4500u * 20);
  EXPECT_EQ(NativeErrorOf([&] { b.manager->GetPageCount(); }), ecDatabaseLocked);
  EXPECT_EQ(StoredHeader().State, 2);  // the refused commit wrote nothing

  ASSERT_TRUE(a.manager->UnlockWrite());
  b.manager->ApplyChanges(0);
  EXPECT_EQ(a.manager->GetPageCount(), 6);

  EXPECT_TRUE(a.manager->LockAllTables());
  EXPECT_FALSE(b.manager->LockAllTables());
  EXPECT_TRUE(a.manager->UnlockAllTables());
  EXPECT_TRUE(b.manager->LockAllTables());
}

TEST_F(DiskTest, MultiUserCachedPagesFollowOtherProcessesUnlessValidated) {
  Create()->CloseDatabase();
  auto a = Open(false, false, true);
  auto b = Open(false, false, true);
  int32_t pageNo = NewPage(*b.manager, 1);
  b.manager->ApplyChanges(0);
  const int32_t table = 7;

  EXPECT_EQ(First(*a.manager, pageNo), 1);  // now cached in a
  SetFirst(*b.manager, pageNo, 2);
  b.manager->ApplyChanges(0);
  EXPECT_EQ(First(*a.manager, pageNo), 2);  // refreshed: its stored ModificationID moved

  // Inside an operation on a locked table whose counter a read already, a
  // page stamped with that counter is taken from the cache as it is.
  TZDBDiskTablePagesCacheManager& validity = a.manager->PagesCacheManager();
  validity.OnReadLocked(0, table);
  validity.SetValue(0, table, 41);
  validity.BeginTableOperation(0, table);
  EXPECT_EQ(First(*a.manager, pageNo), 2);  // stamped 41
  SetFirst(*b.manager, pageNo, 3);
  b.manager->ApplyChanges(0);
  EXPECT_EQ(First(*a.manager, pageNo), 2);
  validity.EndTableOperation(0, table);
  validity.OnReadUnlocked(0, table);
  EXPECT_EQ(First(*a.manager, pageNo), 3);

  // A page another process freed is marked so in the cache.
  b.manager->RemovePage(0, pageNo);
  b.manager->ApplyChanges(0);
  TZDBPageRef page(a.manager->GetPage(0, pageNo, TZDBCacheCheck::Validate, kAnyPageType));
  EXPECT_EQ(page->ModificationID(), kFreedModificationID);
}

TEST_F(DiskTest, RefusesBadPageNumbersRangesAndMapPages) {
  auto m = Create();
  NewPage(*m, 1);
  m->ApplyChanges(0);
  uint8_t buf[8];
  EXPECT_EQ(NativeErrorOf([&] { m->GetPageOffset(-1); }), ecPageManagerPageNumber);
  EXPECT_EQ(NativeErrorOf([&] { m->GetPage(0, -7, TZDBCacheCheck::Validate, ptTableRecord); }),
            ecPageManagerPageNumber);
  EXPECT_EQ(NativeErrorOf([&] { m->ReadFromPage(buf, 2, 8, 4089); }), ecPageManagerPartReadOffset);
  EXPECT_EQ(NativeErrorOf([&] { m->WriteToPage(buf, 2, 8, 4089); }), ecPageManagerPartWriteOffset);
  EXPECT_NO_THROW(m->ReadFromPage(buf, 2, 8, 4088));
  for (int32_t mapPage : {0, 1}) {
    EXPECT_EQ(
        NativeErrorOf([&] { m->GetPage(0, mapPage, TZDBCacheCheck::Validate, kAnyPageType); }),
        ecFreeSpaceDeleteMapPage);
    EXPECT_EQ(NativeErrorOf([&] { m->RemovePage(0, mapPage); }), ecFreeSpaceDeleteMapPage);
  }
  const TZDBDatabaseFreeSpaceManager& fsm = *m->FreeSpaceManager();
  EXPECT_TRUE(fsm.IsMapPage(32448));  // the second PFS page
  EXPECT_FALSE(fsm.IsMapPage(32449));
  EXPECT_TRUE(fsm.IsMapPage(129792));  // PFS page 4...
  EXPECT_TRUE(fsm.IsMapPage(129793));  // ...and EAM page 1 behind it

  // A page past the file's own count is no page of the file (a cursor may
  // still name one a rolled-back transaction took): it reads as nothing, a
  // type error, no crash, and never marks the file damaged; the first
  // number past the count too.
  for (const int32_t past : {m->GetHeader().TotalPageCount, 5000}) {
    EXPECT_EQ(NativeErrorOf([&] { m->GetPage(0, past, TZDBCacheCheck::Validate, ptTableRecord); }),
              ecPageTypeMismatch)
        << past;
  }

  // Releasing a page beyond the file writes nothing there (the file would
  // grow to reach it).
  const int64_t size = FileSize();
  m->RemovePage(0, 100000);
  EXPECT_EQ(NativeErrorOf([&] { m->ApplyChanges(0); }), ecPageNotAddressable);
  EXPECT_EQ(FileSize(), size);
  m->CancelChanges(0);
}

// A growth whose step would end the file on a map page grows one page
// further each time: a file ending on a PFS page without the EAM page behind
// it would make a later growth take that EAM page for one that exists. With
// 512-byte pages and one page per extent, PFS pages stand every 3,776 pages
// with an EAM page behind them, and lone EAM pages every 1,888 between.
TEST_F(DiskTest, GrowthNeverEndsTheFileOnAMapPage) {
  struct Case {
    const char* what;
    int32_t total;    // pages before the growth, all in use
    int32_t mapPage;  // where a plain step of total div 10 pages would end
  };
  const Case cases[] = {
      {"lone EAM page", 1718, 1888},
      {"PFS page of a pair", 3434, 3776},
      {"EAM page of a pair", 3435, 3777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = Create(512, 1);
    TZDBDatabaseFreeSpaceManager& fsm = *m->FreeSpaceManager();
    while (m->GetHeader().LastUsedPageNo < c.total - 1) fsm.AllocatePage();
    m->TruncateFreePages();
    ASSERT_EQ(m->GetHeader().TotalPageCount, c.total);
    ASSERT_TRUE(fsm.IsMapPage(c.mapPage));
    ASSERT_EQ(c.total + c.total / 10 - 1, c.mapPage);  // the growth step is total div 10

    EXPECT_EQ(fsm.AllocatePage(), c.total);
    const int32_t total = m->GetHeader().TotalPageCount;
    EXPECT_GT(total - 1, c.mapPage);
    EXPECT_FALSE(fsm.IsMapPage(total - 1)) << total;
    // Later growths find every map page they need.
    while (m->GetHeader().LastUsedPageNo < 3800) {
      ASSERT_EQ(NativeErrorOf([&] { fsm.AllocatePage(); }), 0);
    }
  }
}

TEST_F(DiskTest, MarkingErrorsStillStoreCountersAndReleaseTheLock) {
  auto m = Create();
  for (int i = 0; i < 4; ++i) NewPage(*m, 1);  // 2..5
  m->ApplyChanges(0);

  EXPECT_EQ(NativeErrorOf([&] { m->FreeSpaceManager()->FreePage(40); }), ecPageNotAddressable);
  m->RemovePage(0, 4);
  m->ApplyChanges(0);
  EXPECT_EQ(NativeErrorOf([&] { m->FreeSpaceManager()->FreePage(4); }), ecFreeSpacePageFree);
  EXPECT_EQ(m->WriteLockCount(), 0);
  EXPECT_EQ(StoredHeader().LastUsedPageNo, 5);

  // A damaged map page stops an allocation; the lock goes all the same.
  test::PatchFile(path_, kFixedArea + 4096 + 8, {0, 0});  // EAM page type
  EXPECT_EQ(NativeErrorOf([&] { m->FreeSpaceManager()->AllocatePage(); }), ecFreeSpaceReadForFree);
  EXPECT_EQ(m->WriteLockCount(), 0);
}

TEST_F(DiskTest, RunsOfPagesAreTakenAndGivenBackAsOneByOne) {
  // Two files, 512-byte pages (a PFS page every 3,776 pages): one takes
  // and frees its pages one at a time, the other in runs under one lock.
  auto single = Create(512, 8);
  const std::string runsPath = folder_.File("runs.dbo");
  TZDBDiskPageManager runs;
  runs.CreateDatabase(runsPath, {}, 512, 8);
  TZDBDatabaseFreeSpaceManager& a = *single->FreeSpaceManager();
  TZDBDatabaseFreeSpaceManager& b = *runs.FreeSpaceManager();

  std::vector<std::vector<int32_t>> taken;
  for (int32_t count : {1, 7, 300, 3500, 12, 40}) {
    std::vector<int32_t> one, run;
    for (int32_t i = 0; i < count; ++i) one.push_back(a.AllocatePage());
    b.AllocatePages(count, run);
    ASSERT_EQ(one, run) << count;
    taken.push_back(run);
  }
  // Give back runs from the middle and the end (the file shrinks), take
  // again (the holes first).
  for (size_t k : {2u, 5u, 3u}) {
    for (int32_t pageNo : taken[k]) a.FreePage(pageNo);
    b.FreePages(taken[k]);
  }
  std::vector<int32_t> one, run;
  for (int32_t i = 0; i < 400; ++i) one.push_back(a.AllocatePage());
  b.AllocatePages(400, run);
  EXPECT_EQ(one, run);

  const TZDBDatabaseFileHeader ha = single->GetHeader();
  const TZDBDatabaseFileHeader hb = runs.GetHeader();
  EXPECT_EQ(ha.TotalPageCount, hb.TotalPageCount);
  EXPECT_EQ(ha.LastUsedPageNo, hb.LastUsedPageNo);
  std::vector<int32_t> mapPages;
  for (int32_t pageNo = 0; pageNo < ha.TotalPageCount; ++pageNo) {
    if (a.IsMapPage(pageNo)) mapPages.push_back(pageNo);
  }
  EXPECT_EQ(mapPages.size(), 3u);  // two PFS pages, one EAM page
  single->CloseDatabase();
  runs.CloseDatabase();
  const std::vector<uint8_t> fileA = Bytes(), fileB = test::ReadWholeFile(runsPath);
  ASSERT_EQ(fileA.size(), fileB.size());
  for (int32_t pageNo : mapPages) {
    const size_t data = 380 + static_cast<size_t>(pageNo) * 512 + kPageHeaderSize;
    EXPECT_TRUE(std::equal(fileA.begin() + data, fileA.begin() + data + 472, fileB.begin() + data))
        << pageNo;
  }
}

TEST_F(DiskTest, AGrowthTakesThePageAfterTheLastOneThePFSMarks) {
  // A power cut may keep an allocation's PFS page and lose its header
  // write: the stored last used page then lags behind the map.
  auto m = Create();
  for (int i = 0; i < 4; ++i) NewPage(*m, 1);  // 2..5, the file full
  m->ApplyChanges(0);
  test::PatchFile(path_, 34, {1, 0, 0, 0});  // LastUsedPageNo
  EXPECT_EQ(m->FreeSpaceManager()->AllocatePage(), 6);
  EXPECT_EQ(StoredHeader().TotalPageCount, 14);
  EXPECT_EQ(StoredHeader().LastUsedPageNo, 6);
  EXPECT_EQ(m->WriteLockCount(), 0);
}

TEST_F(DiskTest, AGrowthMakingAMapPageSyncsItBeforeTheCounts) {
  // 512-byte pages: PFS page 1 is page 3776, EAM page 0 covers it.
  auto m = Create(512, 8);
  TZDBDatabaseFreeSpaceManager& fsm = *m->FreeSpaceManager();
  // Filled up to the growth that reaches the second PFS page.
  const TZDBDatabaseFileHeader& h = m->GetHeader();
  while (h.LastUsedPageNo < h.TotalPageCount - 1 || h.TotalPageCount + fsm.GrowthSize() <= 3776) {
    fsm.AllocatePage();
  }
  const int32_t before = m->GetHeader().TotalPageCount;
  ASSERT_LT(before, 3776);
  ASSERT_GT(before + fsm.GrowthSize(), 3776);

  // The sync fails: the counts never take in the new map page, and the
  // file is marked for repair.
  os::TFileFaults::FailSync(1, EIO);
  EXPECT_EQ(NativeErrorOf([&] { fsm.AllocatePage(); }), ecFreeSpaceSyncBeforeFree);
  os::TFileFaults::Reset();
  EXPECT_EQ(StoredHeader().TotalPageCount, before);
  EXPECT_EQ(StoredHeader().State, kStateCommitting);
  EXPECT_EQ(m->WriteLockCount(), 0);

  // Without the commit syncs there is nothing to wait for.
  m->SetCommitSyncs(false);
  os::TFileFaults::FailSync(1, EIO);
  EXPECT_EQ(NativeErrorOf([&] { fsm.AllocatePage(); }), 0);
  os::TFileFaults::Reset();
  EXPECT_GT(StoredHeader().TotalPageCount, 3777);
}

TEST_F(DiskTest, MapPagesBeyondTheFirstAreCreatedSkippedAndCutWithTheFile) {
  // 512-byte pages: one PFS page covers 3,776 pages.
  auto m = Create(512, 8);
  const int32_t pfs1 = 3776;
  int32_t last = 0;
  for (int32_t i = 0; i < 3800; ++i) last = NewPage(*m, 1);
  m->ApplyChanges(0);
  EXPECT_EQ(last, 3802);  // 3,800 pages from 2 on, skipping page 3776
  EXPECT_EQ(NativeErrorOf([&] { m->GetPage(0, pfs1, TZDBCacheCheck::Validate, kAnyPageType); }),
            ecFreeSpaceDeleteMapPage);
  std::vector<uint8_t> pfsPage = StoredPage(pfs1, 512);
  EXPECT_EQ(pfsPage[8], ptPFS);
  EXPECT_EQ(pfsPage[40], 0xFF);  // its own bit and pages 3777..3783

  // Pages freed deep inside a full map are found again, lowest first.
  m->RemovePage(0, 2001);
  m->RemovePage(0, 1234);
  m->ApplyChanges(0);
  EXPECT_EQ(NewPage(*m, 1), 1234);
  EXPECT_EQ(NewPage(*m, 1), 2001);
  EXPECT_EQ(NewPage(*m, 1), 3803);
  m->RemovePage(0, 3803);
  m->ApplyChanges(0);

  // Free everything from 3000 on: the tail goes, the second PFS page with it.
  for (int32_t pageNo = last; pageNo >= 3000; --pageNo) {
    if (pageNo != pfs1) m->RemovePage(0, pageNo);
  }
  m->ApplyChanges(0);
  const int32_t total = StoredHeader().TotalPageCount;
  EXPECT_LT(total, pfs1);
  EXPECT_EQ(StoredHeader().LastUsedPageNo, 2999);
  EXPECT_EQ(FileSize(), kFixedArea + int64_t{total} * 512);

  // Growing again makes a fresh second PFS page.
  for (int32_t pageNo = 3000; pageNo < 3790; ++pageNo) {
    if (pageNo == pfs1) continue;
    ASSERT_EQ(NewPage(*m, 2), pageNo);
  }
  m->ApplyChanges(0);
  EXPECT_EQ(StoredPage(pfs1, 512)[8], ptPFS);
  m->CloseDatabase();
  auto r = Open();
  EXPECT_EQ(First(*r.manager, 3789), 2);
  EXPECT_EQ(NewPage(*r.manager, 3), 3790);
  r.manager->ApplyChanges(0);
}

// A cut that would leave a PFS page at the end without the EAM page behind
// it. 512-byte pages and 2 pages per extent: PFS page k at k x 3776, EAM page
// k right behind it. The frees below lead the file through 10488, 9440 and
// 7552 pages to a last cut of five growth steps of 755 that would stop at
// page 3776.
TEST_F(DiskTest, ShrinkingNeverEndsTheFileOnAMapPage) {
  auto m = Create(512, 2);
  while (NewPage(*m, 1) < 10487) {
  }
  m->ApplyChanges(0);
  ASSERT_EQ(m->GetHeader().TotalPageCount, 10488);

  // Frees every page of [from, to) but `to - 1` first, then `to - 1`: the
  // last used page drops to from - 1 in one step.
  auto freeRange = [&](int32_t from, int32_t to) {
    for (int32_t pageNo = from; pageNo < to - 1; ++pageNo) {
      if (!m->IsMapPage(pageNo)) m->RemovePage(0, pageNo);
    }
    m->RemovePage(0, to - 1);
    m->ApplyChanges(0);
  };
  freeRange(9435, 10488);
  ASSERT_EQ(m->GetHeader().TotalPageCount, 9440);
  freeRange(7547, 9435);
  ASSERT_EQ(m->GetHeader().TotalPageCount, 7552);
  freeRange(3778, 7547);
  EXPECT_EQ(m->GetHeader().LastUsedPageNo, 3775);
  const int32_t total = m->GetHeader().TotalPageCount;
  EXPECT_FALSE(m->IsMapPage(total - 1)) << total;

  // Growing again finds or makes every map page it needs.
  for (int32_t pageNo = 3778; pageNo < 3900; ++pageNo) ASSERT_EQ(NewPage(*m, 2), pageNo);
  m->ApplyChanges(0);
  m->CloseDatabase();
  auto r = Open();
  EXPECT_FALSE(r.needsRepair);
  EXPECT_EQ(First(*r.manager, 3899), 2);
  EXPECT_EQ(NewPage(*r.manager, 3), 3900);
  r.manager->ApplyChanges(0);
}

TEST_F(DiskTest, HeaderBehindForeignBytesIsFound) {
  Create()->CloseDatabase();
  std::vector<uint8_t> bytes(1000, 0x5A);
  std::vector<uint8_t> db = Bytes();
  bytes.insert(bytes.end(), db.begin(), db.end());
  test::WriteWholeFile(path_, bytes);

  auto r = Open();
  EXPECT_EQ(r.manager->HeaderOffset(), 1000);
  EXPECT_EQ(r.manager->FirstPageOffset(), 1380);
  int32_t pageNo = NewPage(*r.manager, 0x77);
  r.manager->ApplyChanges(0);
  r.manager->CloseDatabase();
  std::vector<uint8_t> now = Bytes();
  EXPECT_EQ(now[1380 + pageNo * kPage + 40], 0x77);
  EXPECT_EQ(now[0], 0x5A);  // the bytes before the header are untouched
}

// Every damaged or foreign file gives an engine error, never a crash.
TEST_F(DiskTest, DamagedOrForeignFilesAreRefused) {
  Create()->CloseDatabase();
  const std::vector<uint8_t> good = Bytes();
  struct Case {
    const char* what;
    int offset;
    std::vector<uint8_t> bytes;
    int32_t code;
  };
  const Case cases[] = {
      {"signature", 0, {'X'}, ecPageManagerSignature},
      {"header size", 16, {77, 0}, ecDatabaseFormatInvalid},
      {"page size 0", 26, {0, 0}, ecDatabaseFormatInvalid},
      {"page size 100", 26, {100, 0}, ecDatabaseFormatInvalid},
      {"negative page size", 26, {0x00, 0x80}, ecDatabaseFormatInvalid},
      {"no pages per extent", 28, {0, 0}, ecDatabaseFormatInvalid},
      {"maps too large", 26, {0xFF, 0x7F, 0xFF, 0xFF}, ecDatabaseFormatInvalid},
      {"encryption header size", 76, {100, 0}, ecDatabaseFormatInvalid},
      {"lock header size", 356, {0, 0}, ecDatabaseFormatInvalid},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
    test::WriteWholeFile(path_, bytes);
    std::string message;
    EXPECT_EQ(NativeErrorOf([&] { Open(); }, &message), c.code) << c.what << ": " << message;
  }

  const std::pair<const char*, std::vector<uint8_t>> foreign[] = {
      {"empty", {}},
      {"text",
       std::vector<uint8_t>(std::begin("Just some text.\n"), std::end("Just some text.\n"))},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 76)},
  };
  for (const auto& [what, bytes] : foreign) {
    test::WriteWholeFile(path_, bytes);
    int32_t code = NativeErrorOf([&] { Open(); });
    EXPECT_TRUE(code == ecPageManagerSignature || code == ecDatabaseFormatInvalid)
        << what << " " << code;
  }
  std::string message;
  test::WriteWholeFile(
      path_, std::vector<uint8_t>(std::begin("Just some text.\n"), std::end("Just some text.\n")));
  NativeErrorOf([&] { Open(); }, &message);
  // The bytes found in hex: a foreign file's bytes may be anything.
  EXPECT_NE(message.find("Found signature: '4A 75 73 74 20 73 6F 6D 65 20 74 65 78 74 2E 0A', "
                         "expected: 'ZDBSTOREDATAFILE'"),
            std::string::npos)
      << message;

  // Any single byte of the fixed area set to 0 or $FF: an open either works
  // or raises an engine error.
  test::WriteWholeFile(path_, good);
  for (int offset = 0; offset < kFixedArea; ++offset) {
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, good[offset]}) {
      test::PatchFile(path_, offset, {value});
      try {
        auto r = Open(/*readOnly=*/true);
        r.manager->GetNextObjectID();
      } catch (const EZDBException&) {
      }
    }
  }
}

TEST_F(DiskTest, InterruptedOrOldFilesNeedRepair) {
  Create()->CloseDatabase();
  const std::vector<uint8_t> good = Bytes();
  struct Case {
    const char* what;
    int offset;
    std::vector<uint8_t> bytes;
    bool needsRepair;
  };
  uint8_t oldVersion[8];
  StoreF64(oldVersion, 2.5);
  const Case cases[] = {
      {"consistent", 42, {2}, false},
      {"commit interrupted", 42, {1}, true},
      {"unknown state", 42, {0}, true},
      {"old format", 18, std::vector<uint8_t>(oldVersion, oldVersion + 8), true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
    test::WriteWholeFile(path_, bytes);
    EXPECT_EQ(Open().needsRepair, c.needsRepair) << c.what;
  }

  // Counts no file can have (a crash between two header writes left them so)
  // are reported, not refused, so that the repair can be offered; the file
  // has 6 pages, page 2 in use. Allocation refuses to work with them.
  {
    auto m = Create();
    NewPage(*m, 1);
    m->ApplyChanges(0);
  }
  std::vector<uint8_t> bytes = Bytes();
  const Case counts[] = {
      {"last page in use just below the count", 34, {5, 0, 0, 0}, false},
      {"no page in use", 34, {0xFF, 0xFF, 0xFF, 0xFF}, false},
      {"last page in use equal to the count", 34, {6, 0, 0, 0}, true},
      {"last page in use beyond the count", 34, {7, 0, 0, 0}, true},
      {"last page in use below -1", 34, {0xFE, 0xFF, 0xFF, 0xFF}, true},
      {"negative page count", 30, {0xFF, 0xFF, 0xFF, 0xFF}, true},
  };
  for (const Case& c : counts) {
    std::vector<uint8_t> damaged = bytes;
    std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + c.offset);
    test::WriteWholeFile(path_, damaged);
    auto r = Open();
    EXPECT_EQ(r.needsRepair, c.needsRepair) << c.what;
    if (c.needsRepair) {
      EXPECT_EQ(NativeErrorOf([&] { NewPage(*r.manager, 1); }), ecDatabaseFormatInvalid) << c.what;
      // Being repaired, the allocation takes the counts from the file's
      // length and its PFS, and stores them.
      r.manager->FreeSpaceManager()->SetRepairMode(true);
      EXPECT_EQ(NewPage(*r.manager, 1), 3) << c.what;
      EXPECT_EQ(StoredHeader().TotalPageCount, 6) << c.what;
      EXPECT_EQ(StoredHeader().LastUsedPageNo, 3) << c.what;
      r.manager->CancelChanges(0);
    }
  }

  // A file cut short of the pages its header counts.
  test::WriteWholeFile(path_, bytes);
  EXPECT_FALSE(Open().needsRepair);
  bytes.resize(bytes.size() - 1);
  test::WriteWholeFile(path_, bytes);
  EXPECT_TRUE(Open().needsRepair);
}

TEST_F(DiskTest, OpenModes) {
  Create()->CloseDatabase();
  {
    auto exclusive = Open(false, /*exclusive=*/true, /*multiUser=*/true);
    EXPECT_FALSE(exclusive.multiUser);
    EXPECT_TRUE(exclusive.manager->IsExclusive());
    EXPECT_EQ(NativeErrorOf([&] { Open(); }), ecFileOpen);
  }
  {
    auto shared = Open(false, false, true);
    EXPECT_TRUE(shared.multiUser);
    EXPECT_FALSE(shared.readOnly);
    EXPECT_EQ(NativeErrorOf([&] { shared.manager->OpenDatabase(path_, {}, {.MultiUser = true}); }),
              ecPageManagerHeaderWrite);
  }
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  auto r = Open(false, false, true);
  EXPECT_TRUE(r.readOnly);
  EXPECT_FALSE(r.multiUser);
  EXPECT_EQ(r.manager->DatabaseFile().AccessMode(), os::TFileAccess::Read);
}

}  // namespace
}  // namespace zdb
