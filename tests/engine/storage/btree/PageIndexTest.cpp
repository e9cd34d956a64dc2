#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/btree/ZDBPageIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/btree/ZDBBTree.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb::test {
namespace {

constexpr int32_t kSession = 0;

// A page index on pages of its own: 96-byte pages hold 6 leaf entries and 4
// inner entries, so that a few dozen pages make a tree of three levels.
template <class Index>
struct PageIndexFixture {
  explicit PageIndexFixture(uint16_t pageSize = 96, int32_t headerSize = kPageHeaderSize)
      : pages(pageSize, 1000, headerSize), index(&pages) {
    index.CreateTree(kSession);
  }
  ~PageIndexFixture() {
    try {
      pages.CancelChanges(kSession);
    } catch (...) {
    }
  }

  // Every entry in order, as (page, counter).
  std::map<int32_t, uint16_t> Entries() {
    std::map<int32_t, uint16_t> entries;
    TZDBKeyPath path;
    int32_t last = INT32_MIN;
    for (bool more = index.GoFirst(kSession, path); more; more = index.MoveNext(kSession, path)) {
      const int32_t page = index.GetKeyAt(kSession, path);
      EXPECT_GT(page, last);
      last = page;
      entries[page] = index.GetValueAt(kSession, path);
    }
    return entries;
  }

  int32_t Depth() {
    TZDBKeyPath path;
    index.GoFirst(kSession, path);
    return path.Depth;
  }

  MemoryStoragePageManager pages;
  Index index;
};

TEST(TZDBBTreeRecordPageIndex, RandomCountsMatchTheModelAndRecordNumbersRoundTrip) {
  PageIndexFixture<TZDBBTreeRecordPageIndex> f;
  f.index.RecordsPerPage = 9;
  std::map<int32_t, uint16_t> model;
  std::mt19937 rng(17);
  int32_t maxDepth = 0;
  // A walk in page order, a step at every change (a scan while records
  // come and go: the steps go through the leaf the last one ended in),
  // forward for a while, then back.
  int32_t walkAt = -100;
  bool forward = true;
  for (int step = 0; step < 1200; ++step) {
    SCOPED_TRACE(step);
    if (step % 300 == 0) forward = !forward;
    int32_t neighbour = 0;
    const bool found = f.index.GetNeighbourPage(kSession, walkAt, forward, neighbour);
    const auto after = model.upper_bound(walkAt);
    const auto before = model.lower_bound(walkAt);
    if (forward ? after == model.end() : before == model.begin()) {
      ASSERT_FALSE(found) << walkAt;
      walkAt = forward ? -100 : 1000;
    } else {
      ASSERT_TRUE(found) << walkAt;
      ASSERT_EQ(neighbour, forward ? after->first : std::prev(before)->first) << walkAt;
      walkAt = neighbour;
    }
    const int32_t page = static_cast<int32_t>(rng() % 160) - 20;
    const int dice = static_cast<int>(rng() % 10);
    auto it = model.find(page);
    if (dice == 0) {
      // A record more where an insert puts it: on a page that has room,
      // counted through the leaf the search found (deletions and splits
      // between such inserts move and free leaves).
      int32_t found = -1;
      if (f.index.FindPageWithRoom(kSession, found)) {
        auto at = model.find(found);
        ASSERT_NE(at, model.end());
        ASSERT_LT(at->second, 9);
        f.index.AddRecords(kSession, found, 1);
        ++at->second;
      }
    } else if (dice < 5) {
      // A record more on the page (when it has room).
      if (it == model.end()) {
        f.index.AddRecords(kSession, page, 1);
        model[page] = 1;
      } else if (it->second < 9) {
        f.index.AddRecords(kSession, page, 1);
        ++it->second;
      } else {
        EXPECT_EQ(NativeErrorOf([&] { f.index.AddRecords(kSession, page, 1); }),
                  ecPageIndexPageFull);
      }
    } else if (it != model.end() && dice < 8) {
      // A record less.
      f.index.SetRecordCount(kSession, page, -1);
      if (--it->second == 0) model.erase(it);
    } else if (it != model.end()) {
      const auto count = static_cast<uint16_t>(rng() % 10);
      f.index.SetRecordCount(kSession, page, count);
      if (count == 0) {
        model.erase(it);
      } else {
        it->second = count;
      }
    }
    if (step % 50 == 0 || step == 1199) {
      ASSERT_EQ(f.Entries(), model);
      maxDepth = std::max(maxDepth, f.Depth());
      {
        TZDBBTreePage root(&f.pages, &f.index.KeyRef);
        root.OpenPage(kSession, f.index.RootPageNo);
        TZDBKeyPath path;
        root.CheckIntegrity(kSession, path);
      }
      // Record numbers: pages in order, records in order on each page.
      int64_t recNo = 0;
      for (const auto& [page, count] : model) {
        for (int32_t offset = 0; offset < count; ++offset, ++recNo) {
          int32_t atPage = -1;
          int32_t atOffset = -1;
          f.index.RecNoToPage(kSession, atPage, atOffset, recNo);
          ASSERT_EQ(atPage, page);
          ASSERT_EQ(atOffset, offset);
          int64_t back = -1;
          f.index.PageToRecNo(kSession, page, back, offset);
          ASSERT_EQ(back, recNo);
        }
      }
      ASSERT_EQ(f.index.CheckRecordCount(kSession, recNo), recNo);
      int32_t p = -1;
      EXPECT_EQ(NativeErrorOf([&] { f.index.RecNoToPage(kSession, p, p, recNo); }),
                ecPageIndexRecNoBeyondCount);
      // Neighbours in page order.
      for (auto at = model.begin(); at != model.end(); ++at) {
        int32_t other = 0;
        const bool hasNext = f.index.GetNextPage(kSession, at->first, other);
        ASSERT_EQ(hasNext, std::next(at) != model.end());
        if (hasNext) {
          ASSERT_EQ(other, std::next(at)->first);
        }
        const bool hasPrior = f.index.GetPriorPage(kSession, at->first, other);
        ASSERT_EQ(hasPrior, at != model.begin());
        if (hasPrior) {
          ASSERT_EQ(other, std::prev(at)->first);
        }
      }
    }
  }
  EXPECT_GE(maxDepth, 3);
}

TEST(TZDBBTreeRecordPageIndex, CountsAtTheirLimits) {
  PageIndexFixture<TZDBBTreeRecordPageIndex> f;
  f.index.RecordsPerPage = 3;
  // A page not yet in the index comes in with its first record.
  f.index.AddRecords(kSession, 10, 1);
  EXPECT_EQ(f.Entries(), (std::map<int32_t, uint16_t>{{10, 1}}));
  f.index.AddRecords(kSession, 10, 1);
  f.index.AddRecords(kSession, 10, 1);
  EXPECT_EQ(NativeErrorOf([&] { f.index.AddRecords(kSession, 10, 1); }), ecPageIndexPageFull);
  int32_t page = -1;
  EXPECT_FALSE(f.index.FindPageWithRoom(kSession, page));

  // A decrement from 1 and a count of 0 both remove the page.
  f.index.AddRecords(kSession, 11, 1);
  f.index.SetRecordCount(kSession, 11, -1);
  f.index.SetRecordCount(kSession, 10, 0);
  EXPECT_TRUE(f.Entries().empty());

  // A page that holds nothing cannot give a record away, nor can a counter
  // go below 0.
  f.index.AddRecords(kSession, 12, 0);
  EXPECT_EQ(NativeErrorOf([&] { f.index.SetRecordCount(kSession, 12, -1); }), ecPageIndexPageEmpty);
  f.index.SetRecordCount(kSession, 12, 2);
  EXPECT_EQ(NativeErrorOf([&] { f.index.ChangePageValue(kSession, 3, 12, -1); }),
            ecPageIndexPageEmpty);
  EXPECT_EQ(f.Entries(), (std::map<int32_t, uint16_t>{{12, 2}}));
  // A counter cannot pass 65535.
  EXPECT_EQ(NativeErrorOf([&] { f.index.SetRecordCount(kSession, 12, 65536); }),
            ecPageIndexPageFull);

  // Record numbers at the ends, and the count check.
  int32_t offset = -1;
  f.index.RecNoToPage(kSession, page, offset, 0);
  EXPECT_EQ(page, 12);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(NativeErrorOf([&] { f.index.RecNoToPage(kSession, page, offset, 2); }),
            ecPageIndexRecNoBeyondCount);
  EXPECT_EQ(NativeErrorOf([&] { f.index.RecNoToPage(kSession, page, offset, -1); }),
            ecPageIndexRecNoBeyondCount);
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { f.index.CheckRecordCount(kSession, 5); }, &message),
            ecPageIndexRecordCount);
  EXPECT_NE(message.find("RecordPageIndex.RecordCount=2, MostUpdated.RecordCount=5"),
            std::string::npos)
      << message;
}

TEST(TZDBBTreeBlobPageIndex, RoomAtTheExactFillBoundary) {
  // 4096-byte pages: with the page header the data area is 4056 bytes, so a
  // page stays below 4054 used bytes; header-less pages stay below 4094.
  for (const int32_t headerSize : {kPageHeaderSize, 0}) {
    SCOPED_TRACE(headerSize);
    PageIndexFixture<TZDBBTreeBlobPageIndex> f(4096, headerSize);
    const int32_t limit = 4096 - headerSize - 2;
    f.index.AddUsedSize(kSession, limit - 54, 7);
    EXPECT_TRUE(f.index.HasRoom(limit - 54, 53));
    EXPECT_FALSE(f.index.HasRoom(limit - 54, 54));
    int32_t page = -1;
    EXPECT_TRUE(f.index.FindPageWithRoom(kSession, 53, page));
    EXPECT_EQ(page, 7);
    EXPECT_FALSE(f.index.FindPageWithRoom(kSession, 54, page));
    EXPECT_EQ(NativeErrorOf([&] { f.index.AddUsedSize(kSession, 54, 7); }), ecPageIndexPageFull);
    f.index.AddUsedSize(kSession, 53, 7);
    EXPECT_EQ(f.index.GetUsedSize(kSession, 7), limit - 1);
    EXPECT_EQ(NativeErrorOf([&] { f.index.AddUsedSize(kSession, 1, 7); }), ecPageIndexPageFull);

    // Taking off more than is used leaves the counter alone; what reaches 0
    // leaves the index.
    EXPECT_EQ(NativeErrorOf([&] { f.index.SubtractUsedSize(kSession, limit, 7); }),
              ecPageIndexPageEmpty);
    f.index.SubtractUsedSize(kSession, limit - 1, 7);
    EXPECT_EQ(f.index.GetUsedSize(kSession, 7), -1);
    EXPECT_TRUE(f.Entries().empty());
  }
}

TEST(TZDBBTreeBlobPageIndex, FindPageWithRoomSearchesOnlyTheLastAndTheFirstLeaf) {
  PageIndexFixture<TZDBBTreeBlobPageIndex> f;  // 6 entries per leaf
  const int32_t full = 96 - kPageHeaderSize - 3;
  for (int32_t page = 0; page < 30; ++page) f.index.AddUsedSize(kSession, full, page);
  ASSERT_GE(f.Depth(), 2);
  auto leafOf = [&](int32_t page) {
    TZDBKeyPath path;
    EXPECT_TRUE(f.index.FindPage(kSession, page, path));
    return path.Levels[path.Depth - 1].PageNo;
  };
  int32_t found = -1;
  EXPECT_FALSE(f.index.FindPageWithRoom(kSession, 1, found));
  // A page in a middle leaf is not offered.
  const int32_t middle = 15;
  ASSERT_NE(leafOf(middle), leafOf(0));
  ASSERT_NE(leafOf(middle), leafOf(29));
  f.index.SubtractUsedSize(kSession, 10, middle);
  EXPECT_FALSE(f.index.FindPageWithRoom(kSession, 1, found));
  // In the first leaf the first page with room wins, in the last leaf the
  // last one, and the last leaf is searched first.
  f.index.SubtractUsedSize(kSession, 10, 1);
  f.index.SubtractUsedSize(kSession, 10, 2);
  ASSERT_TRUE(f.index.FindPageWithRoom(kSession, 1, found));
  EXPECT_EQ(found, 1);
  const int32_t lastLeaf = leafOf(29);
  int32_t firstOfLast = 29;
  while (leafOf(firstOfLast - 1) == lastLeaf) --firstOfLast;
  f.index.SubtractUsedSize(kSession, 10, firstOfLast);
  f.index.SubtractUsedSize(kSession, 10, 28);
  ASSERT_TRUE(f.index.FindPageWithRoom(kSession, 1, found));
  EXPECT_EQ(found, 28);
  // Room is room for the amount asked.
  EXPECT_FALSE(f.index.FindPageWithRoom(kSession, 11, found));
  // A page whose change the session's commit defers takes nothing new in
  // that commit.
  f.pages.DeferChange(kSession, 28);
  ASSERT_TRUE(f.index.FindPageWithRoom(kSession, 1, found));
  EXPECT_EQ(found, firstOfLast);
  f.pages.DeferChange(kSession, firstOfLast);
  ASSERT_TRUE(f.index.FindPageWithRoom(kSession, 1, found));
  EXPECT_EQ(found, 1);
}

// The search as it was before it remembered anything: every entry of the
// last leaf from its end, then every entry of the first leaf from its start.
bool SearchEveryEntry(TZDBBTreePageIndex& index, int32_t session, int32_t amount, int32_t& pageNo) {
  for (const bool last : {true, false}) {
    TZDBKeyPath path;
    if (!(last ? index.GoLast(session, path) : index.GoFirst(session, path))) return false;
    TZDBBTreePage leaf(index.PageManager, &index.KeyRef);
    leaf.OpenPage(session, path.Levels[path.Depth - 1].PageNo);
    const int32_t n = leaf.EntryCount();
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = last ? n - 1 - k : k;
      const int32_t page = LoadI32(leaf.EntryKey(i));
      if (index.HasRoom(LoadU16(leaf.EntryValue(i)), amount) &&
          !index.PageManager->IsDeferred(session, page)) {
        pageNo = page;
        return true;
      }
    }
  }
  return false;
}

// After every step, FindPageWithRoom (which passes over what its last
// search without room saw) answers for the step's session and amount what a
// search of every entry answers. Records go three to a page, as an insert
// puts them: on the page found, else on a new page at the end (numbers
// 100, 102, ... leave gaps that free space can fill).
TEST(TZDBBTreePageIndex, ASearchThatRemembersWhereThereWasNoRoomAnswersAsASearchOfEveryEntry) {
  enum class Op {
    Take,         // times x: a page with room for amount gets it, else a new one
    Fill,         // the pages found with room get amount until none is found
    Find,         // only the search after the step
    AddPage,      // page comes in with counter value (a page taken from free space)
    TakeOff,      // amount taken off page's counter
    SetCount,     // page's counter set to value
    SetValueAt,   // the same through the entry's path
    AddNegative,  // value (< 0) added to page's counter
    Defer,        // page's change deferred in the session's commit
    Commit,
    Rollback,
    Clear,
    PerPage,       // value records per page from now on
    OtherProcess,  // another process sets page's stored counter to value
  };
  struct Step {
    Op op;
    int32_t session = 0;
    int32_t page = 0;
    int32_t value = 0;
    int32_t amount = 1;
    int32_t times = 1;
  };
  struct Case {
    const char* name;
    bool blob = false;
    bool multiUser = false;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"pages filled at the end, then room made inside and outside what was seen",
       false,
       false,
       {{Op::Take, 0, 0, 0, 1, 40},
        {Op::Fill},
        // Below both ranges: the last search did not see it, this one does.
        {Op::AddPage, 0, 99, 1},
        {Op::Fill},
        // In the first leaf's range, in a gap between its pages.
        {Op::AddPage, 0, 101, 1},
        {Op::Fill},
        {Op::TakeOff, 0, 100},
        {Op::Fill},
        {Op::SetCount, 0, 124, 2},
        {Op::Fill},
        {Op::SetValueAt, 0, 102, 1},
        {Op::Fill},
        {Op::PerPage, 0, 0, 4},
        {Op::Take, 0, 0, 0, 1, 20},
        {Op::Fill},
        {Op::Commit}}},
      {"a rollback, a commit and deferred pages",
       false,
       false,
       {{Op::Take, 0, 0, 0, 1, 13},
        {Op::Commit},
        {Op::Fill},
        {Op::Rollback},
        {Op::Fill},
        {Op::Commit},
        {Op::TakeOff, 0, 100},
        {Op::Defer, 0, 100},
        {Op::Commit},
        {Op::Fill},
        {Op::Defer, 0, 102},
        {Op::TakeOff, 0, 102},
        {Op::Rollback},
        {Op::Take, 0, 0, 0, 1, 2},
        {Op::Commit}}},
      {"a second session sees the pages as they were committed",
       false,
       false,
       {{Op::Take, 0, 0, 0, 1, 13},
        {Op::Commit},
        {Op::Find, 1},
        {Op::Fill, 0},
        {Op::Find, 1},
        {Op::Find, 0},
        {Op::Rollback, 0},
        {Op::Find, 1}}},
      {"a tree cleared",
       false,
       false,
       {{Op::Take, 0, 0, 0, 1, 24},
        {Op::Fill},
        {Op::Clear},
        {Op::Take, 0, 0, 0, 1, 4},
        {Op::Fill},
        {Op::AddPage, 0, 101, 3},
        {Op::AddPage, 0, 103, 2},
        {Op::Fill}}},
      {"room is room for the amount asked",
       true,
       false,
       {{Op::Take, 0, 0, 0, 20, 11},
        {Op::Fill, 0, 0, 0, 20},
        {Op::Find, 0, 0, 0, 10},
        {Op::Find, 0, 0, 0, 20},
        {Op::Fill, 0, 0, 0, 13},
        {Op::Find, 0, 0, 0, 20},
        {Op::TakeOff, 0, 100, 0, 20},
        {Op::Fill, 0, 0, 0, 5},
        {Op::AddNegative, 0, 102, -5},
        {Op::Fill, 0, 0, 0, 5},
        {Op::Take, 0, 0, 0, 30, 2}}},
      {"another process's change is seen when its page is read again",
       false,
       true,
       {{Op::Take, 0, 0, 0, 1, 15},
        {Op::Commit},
        {Op::OtherProcess, 0, 100, 1},
        {Op::Take, 0, 0, 0, 1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageIndexFixture<TZDBBTreeRecordPageIndex> records;
    records.index.RecordsPerPage = 3;
    PageIndexFixture<TZDBBTreeBlobPageIndex> blobs;
    TZDBBTreePageIndex& index =
        c.blob ? static_cast<TZDBBTreePageIndex&>(blobs.index) : records.index;
    MemoryStoragePageManager& pages = c.blob ? blobs.pages : records.pages;
    pages.ApplyChanges(kSession);
    if (c.multiUser) pages.ShareWithOtherProcesses();
    int32_t newPage = 100;
    // The search after each step, before the one of every entry (which
    // reads the pages again).
    const auto search = [&](int32_t session, int32_t amount) {
      int32_t found = -1;
      int32_t expected = -1;
      const bool got = index.FindPageWithRoom(session, amount, found);
      const bool want = SearchEveryEntry(index, session, amount, expected);
      EXPECT_EQ(got ? found : -1, want ? expected : -1) << "session " << session;
      return got ? found : -1;
    };
    for (size_t at = 0; at < c.steps.size(); ++at) {
      SCOPED_TRACE(at);
      const Step& step = c.steps[at];
      const int32_t s = step.session;
      switch (step.op) {
        case Op::Take:
          for (int32_t time = 0; time < step.times; ++time) {
            const int32_t found = search(s, step.amount);
            if (found >= 0) {
              index.AddToPage(s, step.amount, found);
            } else {
              index.AddToPage(s, step.amount, newPage);
              newPage += 2;
            }
          }
          break;
        case Op::Fill:
          for (int32_t found = search(s, step.amount); found >= 0; found = search(s, step.amount))
            index.AddToPage(s, step.amount, found);
          break;
        case Op::Find:
          break;
        case Op::AddPage:
          index.AddToPage(s, step.value, step.page);
          break;
        case Op::TakeOff:
          index.ChangePageValue(s, step.amount, step.page, -1);
          break;
        case Op::SetCount:
          index.ChangePageValue(s, 1, step.page, step.value);
          break;
        case Op::SetValueAt: {
          TZDBKeyPath path;
          ASSERT_TRUE(index.FindPage(s, step.page, path));
          index.SetValueAt(s, path, static_cast<uint16_t>(step.value));
          break;
        }
        case Op::AddNegative:
          index.AddToPage(s, step.value, step.page);
          break;
        case Op::Defer:
          pages.DeferChange(s, step.page);
          break;
        case Op::Commit:
          pages.ApplyChanges(s);
          break;
        case Op::Rollback:
          pages.CancelChanges(s);
          break;
        case Op::Clear:
          index.ClearTree(s);
          break;
        case Op::PerPage:
          records.index.RecordsPerPage = step.value;
          break;
        case Op::OtherProcess: {
          TZDBKeyPath path;
          ASSERT_TRUE(index.FindPage(s, step.page, path));
          const TZDBKeyPathLevel& level = path.Levels[path.Depth - 1];
          ptrdiff_t offset = 0;
          {
            TZDBBTreePage leaf(&pages, &index.KeyRef);
            leaf.OpenPage(s, level.PageNo);
            offset = leaf.EntryValue(level.EntryNo) - leaf.Page()->GetBuffer();
          }
          std::vector<uint8_t>& stored = pages.stored.at(level.PageNo);
          StoreU16(stored.data() + offset, static_cast<uint16_t>(step.value));
          stored[TZDBPageHeader::kModificationID] ^= 1;
          break;
        }
      }
      search(s, step.amount);
    }
  }
}

TEST(TZDBBTreePageIndex, ErrorsWithoutATreeAndForPagesWithoutAnEntry) {
  PageIndexFixture<TZDBBTreeRecordPageIndex> f;
  f.index.RecordsPerPage = 5;
  f.index.AddRecords(kSession, 3, 1);
  TZDBKeyPath path;
  int32_t page = 0;
  int64_t recNo = 0;
  const std::pair<int32_t, std::function<void()>> withTree[] = {
      {ecPageIndexChangePageNotFound, [&] { f.index.SetRecordCount(kSession, 4, 1); }},
      {ecPageIndexNextPageNotFound, [&] { f.index.GetNextPage(kSession, 4, page); }},
      {ecPageIndexPriorPageNotFound, [&] { f.index.GetPriorPage(kSession, 4, page); }},
      {ecPageIndexPageToRecNo, [&] { f.index.PageToRecNo(kSession, 4, recNo, 0); }},
      {ecPageIndexStepNextEmpty, [&] { f.index.MoveNext(kSession, path); }},
      {ecPageIndexStepPriorEmpty, [&] { f.index.MovePrior(kSession, path); }},
      {ecPageIndexGetValuePosition, [&] { f.index.GetValueAt(kSession, path); }},
      {ecPageIndexSetValuePosition, [&] { f.index.SetValueAt(kSession, path, 1); }},
      {ecPageIndexGetKeyPosition, [&] { f.index.GetKeyAt(kSession, path); }},
  };
  for (const auto& [code, operation] : withTree) EXPECT_EQ(NativeErrorOf(operation), code);

  f.index.DropTree(kSession);
  EXPECT_EQ(f.index.RootPageNo, -1);
  const std::pair<int32_t, std::function<void()>> withoutTree[] = {
      {ecPageIndexFirstNoRoot, [&] { f.index.GoFirst(kSession, path); }},
      {ecPageIndexLastNoRoot, [&] { f.index.GoLast(kSession, path); }},
      {ecPageIndexNoRoot, [&] { f.index.FindPage(kSession, 3, path); }},
      {ecPageIndexAddNoRoot, [&] { f.index.AddRecords(kSession, 3, 1); }},
      {ecPageIndexChangeNoRoot, [&] { f.index.SetRecordCount(kSession, 3, 1); }},
  };
  for (const auto& [code, operation] : withoutTree) EXPECT_EQ(NativeErrorOf(operation), code);

  // A tree made again, then cleared back to an empty root.
  f.index.CreateTree(kSession);
  for (int32_t p = 0; p < 20; ++p) f.index.AddRecords(kSession, p, 2);
  const int32_t root = f.index.RootPageNo;
  f.index.ClearTree(kSession);
  EXPECT_EQ(f.index.RootPageNo, root);
  EXPECT_TRUE(f.Entries().empty());
  EXPECT_FALSE(f.index.GetFirstPage(kSession, page));
  EXPECT_EQ(f.index.CheckRecordCount(kSession, 0), 0);
}

}  // namespace
}  // namespace zdb::test
