// The reserve of the disk page manager: the runs a transaction takes its new
// pages in, what is left of them after a commit, a rollback, a close, a
// failure and a kill, and two opens of one file taking pages in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/catalog/ZDBFreeSpaceManager.h"
#include "platform/os/File.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;

// What the stored maps and counts say of a file.
struct FreeSpace {
  std::vector<int32_t> used;
  int32_t lastUsedPageNo = -1;
  int32_t totalPageCount = 0;
  bool operator==(const FreeSpace&) const = default;
};

FreeSpace FreeSpaceOf(TZDBDiskPageManager& m) {
  FreeSpace f;
  f.totalPageCount = m.GetPageCount();
  for (int32_t pageNo = 0; pageNo < f.totalPageCount; ++pageNo) {
    if (m.FreeSpaceManager()->IsPageUsed(pageNo)) f.used.push_back(pageNo);
  }
  f.lastUsedPageNo = m.GetHeader().LastUsedPageNo;
  return f;
}

class ReservedPagesTest : public test::DiskTest {
 protected:
  ~ReservedPagesTest() override { os::TFileFaults::Reset(); }

  // Pages 2..41 in use but 5, 9 and 30; 42..45 free at the end.
  static void Populate(TZDBDatabaseFreeSpaceManager& f) {
    for (int i = 0; i < 40; ++i) f.AllocatePage();
    for (int32_t pageNo : {5, 9, 30}) f.FreePage(pageNo);
  }

  // A second file, populated alike, whose pages are taken one at a time.
  std::unique_ptr<TZDBDiskPageManager> Reference() {
    auto r = std::make_unique<TZDBDiskPageManager>();
    r->CreateDatabase(folder_.File("reference.dbo"), {}, 4096, 8);
    Populate(*r->FreeSpaceManager());
    return r;
  }
};

// However a transaction takes its pages, it gets those that taking them one
// at a time gives, in that order, and the file grows at the same pages; at
// its end the maps and counts are those of taking one at a time.
TEST_F(ReservedPagesTest, ATransactionGetsThePagesOneAtATimeGivesAndLeavesNothingTaken) {
  enum class End { Commit, Rollback };
  struct Case {
    int32_t before;   // pages taken first
    int32_t reserve;  // then reserved by a large value (0: none)
    int32_t after;    // pages taken then
    End end;
  };
  const Case cases[] = {
      {1, 0, 0, End::Commit},   {3, 0, 0, End::Rollback},  {8, 0, 0, End::Commit},
      {200, 0, 0, End::Commit}, {70, 0, 0, End::Rollback}, {4, 5, 5, End::Commit},
      {4, 2, 6, End::Rollback}, {0, 9, 12, End::Commit},   {20, 40, 40, End::Commit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + ", " + std::to_string(c.reserve) + ", " +
                 std::to_string(c.after) + (c.end == End::Commit ? ", commit" : ", rollback"));
    auto m = Create();
    Populate(*m->FreeSpaceManager());
    auto ref = Reference();
    TZDBDatabaseFreeSpaceManager& one = *ref->FreeSpaceManager();

    // The file's page count after each page taken.
    std::vector<int32_t> taken, expected, totals, expectedTotals;
    int writes = 0;
    os::TFileFaults::WatchWrites([&](int32_t) { ++writes; });
    const auto take = [&](int32_t count) {
      for (int32_t i = 0; i < count; ++i) {
        taken.push_back(NewPage(*m, 1));
        totals.push_back(StoredHeader().TotalPageCount);
      }
    };
    take(c.before);
    if (c.reserve > 0) m->ReservePages(c.reserve);
    take(c.after);
    os::TFileFaults::WatchWrites({});
    for (int32_t i = 0; i < c.before + c.after; ++i) {
      expected.push_back(one.AllocatePage());
      expectedTotals.push_back(ref->GetPageCount());
    }
    EXPECT_EQ(taken, expected);
    // Grown exactly as one page at a time grows it, also when a run's pages
    // come from the growth (a large value's reserve grows it for all of
    // its pages at once).
    if (c.reserve == 0) {
      EXPECT_EQ(totals, expectedTotals);
    }
    // One page at a time writes the maps and the header for every page; a
    // run writes them once (runs stop at the end of the file, which this
    // small file moves 8 pages at a time).
    if (c.before == 200) {
      EXPECT_LT(writes, 150);
    }

    if (c.end == End::Commit) {
      m->ApplyChanges(0);
    } else {
      m->CancelChanges(0);
      for (int32_t pageNo : expected) one.FreePage(pageNo);
    }
    EXPECT_TRUE(m->ReservedPages().empty());
    EXPECT_EQ(FreeSpaceOf(*m), FreeSpaceOf(*ref));
  }
}

// Pages reserved and never taken go back when the file closes; a failure
// of a run gives back every page of the reserve, whatever the failure cut
// short, and leaves a file that needs no repair.
TEST_F(ReservedPagesTest, ACloseOrAFailedRunGivesBackWhatTheReserveHolds) {
  enum class Step { Close, FailedReserve, FailedGrowthInTransaction };
  for (Step step : {Step::Close, Step::FailedReserve, Step::FailedGrowthInTransaction}) {
    SCOPED_TRACE(static_cast<int>(step));
    FreeSpace before;
    {
      auto m = Create();
      Populate(*m->FreeSpaceManager());
      before = FreeSpaceOf(*m);
      switch (step) {
        case Step::Close:
          NewPage(*m, 1);
          m->ApplyChanges(0);
          before = FreeSpaceOf(*m);
          m->ReservePages(20);  // grows the file
          ASSERT_EQ(m->ReservedPages().size(), 20u);
          break;
        case Step::FailedReserve:
          // Seven free pages, then a growth the full disk refuses.
          os::TFileFaults::FillDisk(0);
          EXPECT_NE(NativeErrorOf([&] { m->ReservePages(10); }), 0);
          break;
        case Step::FailedGrowthInTransaction: {
          // Runs of 1, 2 and 4 pages hold the 7 free ones and one more page
          // needs a growth; then a large value's reserve wants 3 pages.
          for (int i = 0; i < 5; ++i) NewPage(*m, 1);
          ASSERT_EQ(m->ReservedPages().size(), 2u);
          os::TFileFaults::FillDisk(0);
          EXPECT_NE(NativeErrorOf([&] { m->ReservePages(3); }), 0);
          EXPECT_TRUE(m->ReservedPages().empty());
          NewPage(*m, 1);
          NewPage(*m, 1);
          EXPECT_NE(NativeErrorOf([&] { NewPage(*m, 1); }), 0);
          os::TFileFaults::Reset();
          m->CancelChanges(0);
          break;
        }
      }
      os::TFileFaults::Reset();
      EXPECT_TRUE(step == Step::Close || m->ReservedPages().empty());
    }
    auto r = Open();
    EXPECT_FALSE(r.needsRepair);
    FreeSpace after = FreeSpaceOf(*r.manager);
    // A close gives the pages back and may then cut the free end.
    if (step == Step::Close) {
      EXPECT_GE(after.totalPageCount, before.totalPageCount);
    }
    after.totalPageCount = before.totalPageCount;
    EXPECT_EQ(after, before);
  }
}

// Two opens of one file take pages in turn, in transactions of their own
// that end in commits and rollbacks: no page is handed out twice, none is
// handed out while the other holds it in its reserve, and at the end the
// maps mark exactly the committed pages.
TEST_F(ReservedPagesTest, TwoOpensOfOneFileNeverGetTheSamePage) {
  Create()->CloseDatabase();
  auto a = Open(false, false, true);
  auto b = Open(false, false, true);
  ASSERT_TRUE(a.multiUser);
  TZDBDiskPageManager* opens[] = {a.manager.get(), b.manager.get()};

  struct Turn {
    int open;
    int32_t pages;
    int end;  // 0: goes on, 1: commit, 2: rollback
  };
  const Turn turns[] = {{0, 3, 0},  {1, 5, 0}, {0, 20, 0}, {1, 1, 1}, {0, 2, 2},
                        {1, 40, 0}, {0, 7, 0}, {1, 9, 2},  {0, 1, 1}, {1, 33, 1}};
  std::set<int32_t> live[2], committed;
  for (const Turn& t : turns) {
    TZDBDiskPageManager& m = *opens[t.open];
    const TZDBDiskPageManager& other = *opens[1 - t.open];
    for (int32_t i = 0; i < t.pages; ++i) {
      const int32_t pageNo = NewPage(m, 1);
      EXPECT_FALSE(committed.count(pageNo) || live[0].count(pageNo) || live[1].count(pageNo))
          << pageNo;
      const std::vector<int32_t>& held = other.ReservedPages();
      EXPECT_EQ(std::count(held.begin(), held.end(), pageNo), 0) << pageNo;
      live[t.open].insert(pageNo);
    }
    if (t.end == 1) {
      m.ApplyChanges(0);
      committed.insert(live[t.open].begin(), live[t.open].end());
    } else if (t.end == 2) {
      m.CancelChanges(0);
    }
    if (t.end != 0) {
      live[t.open].clear();
      EXPECT_TRUE(m.ReservedPages().empty());
    }
  }
  std::vector<int32_t> expected = {0, 1};  // the map pages
  expected.insert(expected.end(), committed.begin(), committed.end());
  EXPECT_EQ(FreeSpaceOf(*a.manager).used, expected);
  EXPECT_EQ(FreeSpaceOf(*b.manager).used, expected);
}

// A process killed in a transaction leaves the pages of its reserve marked
// used and never written, as it leaves the pages the transaction took: the
// file opens without asking for repair, and later transactions take other
// pages.
TEST_F(ReservedPagesTest, AKillLeavesTheReserveTakenAndTheFileSound) {
  {
    auto m = Create();
    for (int i = 0; i < 10; ++i) NewPage(*m, 1);  // 2..11
    m->ApplyChanges(0);
  }
  std::vector<int32_t> taken, reserved;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int status = test::RunInChild([&] {
    auto r = Open();
    for (int i = 0; i < 40; ++i) taken.push_back(NewPage(*r.manager, 2));
    taken.insert(taken.end(), r.manager->ReservedPages().begin(), r.manager->ReservedPages().end());
    for (int32_t pageNo : taken) (void)!::write(fds[1], &pageNo, sizeof pageNo);
    ::_exit(0);  // killed: nothing is closed
  });
  ::close(fds[1]);
  for (int32_t pageNo = 0; ::read(fds[0], &pageNo, sizeof pageNo) == sizeof pageNo;) {
    taken.push_back(pageNo);
  }
  ::close(fds[0]);
  ASSERT_EQ(status, 0);
  ASSERT_GT(taken.size(), 40u);  // some were left in the reserve

  auto r = Open();
  EXPECT_FALSE(r.needsRepair);
  for (int32_t pageNo : taken) {
    EXPECT_TRUE(r.manager->FreeSpaceManager()->IsPageUsed(pageNo)) << pageNo;
    const std::vector<uint8_t> stored = StoredPage(pageNo);
    EXPECT_TRUE(std::all_of(stored.begin(), stored.end(), [](uint8_t v) { return v == 0; }))
        << pageNo;
  }
  for (int32_t pageNo = 2; pageNo <= 11; ++pageNo) EXPECT_EQ(First(*r.manager, pageNo), 1);
  for (int i = 0; i < 5; ++i) {
    const int32_t pageNo = NewPage(*r.manager, 3);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), pageNo), 0) << pageNo;
  }
  r.manager->ApplyChanges(0);
}

}  // namespace
}  // namespace zdb
