#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/page/ZDBPageList.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb {
namespace {

class PageListTest : public ::testing::Test {
 protected:
  TZDBPage* Make(int32_t pageNo) {
    pages_.push_back(std::make_unique<TZDBPage>(&manager_));
    pages_.back()->SetPageNo(pageNo);
    return pages_.back().get();
  }
  static std::vector<int32_t> LruOrder(const TZDBSortedPageList& list) {
    std::vector<int32_t> order;
    for (TZDBPage* p = list.FindOldest(); p; p = TZDBSortedPageList::Newer(p)) {
      order.push_back(p->PageNo());
    }
    return order;
  }

  test::MemoryStoragePageManager manager_;
  std::vector<std::unique_ptr<TZDBPage>> pages_;
};

TEST_F(PageListTest, ErrorsOfDeleteAndTouch) {
  TZDBSortedPageList list;
  EXPECT_EQ(test::NativeErrorOf([&] { list.Delete(5); }), ecPageListDeleteEmpty);
  list.Add(Make(5));
  // The only entry is not removed in place of a number that is not there.
  EXPECT_EQ(test::NativeErrorOf([&] { list.Delete(6); }), ecPageListDeleteNotFound);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(test::NativeErrorOf([&] { list.Touch(Make(7)); }), ecPageListPageNotFound);
  list.Delete(5);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Find(5), nullptr);
}

TEST_F(PageListTest, LeastRecentlyUsedOrderFollowsAddAndTouch) {
  TZDBSortedPageList list;
  for (int32_t no : {30, 10, 20}) list.Add(Make(no));
  EXPECT_EQ(LruOrder(list), (std::vector<int32_t>{30, 10, 20}));
  list.Touch(list.Find(30));
  EXPECT_EQ(LruOrder(list), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(list.FindOldest()->PageNo(), 10);
  list.Delete(20);
  EXPECT_EQ(LruOrder(list), (std::vector<int32_t>{10, 30}));

  std::vector<int32_t> sorted;
  for (TZDBPage* p : list.SortedPages()) sorted.push_back(p->PageNo());
  EXPECT_EQ(sorted, (std::vector<int32_t>{10, 30}));
}

// A read moves a page to the newest end only once it has aged into the
// older half, so the oldest page is still one no read reached since.
TEST_F(PageListTest, AReadMovesOnlyAPageOfTheOlderHalf) {
  TZDBSortedPageList list;
  for (int32_t no : {1, 2, 3, 4, 5, 6}) list.Add(Make(no));
  list.TouchRead(list.Find(5));  // newer half: stays
  EXPECT_EQ(LruOrder(list), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  list.TouchRead(list.Find(2));  // older half: newest
  EXPECT_EQ(LruOrder(list), (std::vector<int32_t>{1, 3, 4, 5, 6, 2}));
  for (int32_t no : {1, 3, 4}) list.TouchRead(list.Find(no));
  EXPECT_EQ(LruOrder(list), (std::vector<int32_t>{5, 6, 2, 1, 3, 4}));
  list.TouchRead(list.Find(4));  // made newest just now
  list.TouchRead(list.Find(2));  // three pages made newest since: older half
  EXPECT_EQ(LruOrder(list), (std::vector<int32_t>{5, 6, 1, 3, 4, 2}));
}

// Many inserts and deletes in random order against a reference map: catches
// probe runs broken by deletion and lost entries on growth.
TEST_F(PageListTest, MatchesReferenceUnderRandomAddAndDelete) {
  TZDBSortedPageList list;
  std::map<int32_t, TZDBPage*> reference;
  std::mt19937 rng(12345);
  for (int step = 0; step < 20000; ++step) {
    int32_t no = static_cast<int32_t>(rng() % 3000) * ((rng() % 4 == 0) ? 1024 : 1);
    if (reference.count(no)) {
      list.Delete(no);
      reference.erase(no);
    } else {
      TZDBPage* p = Make(no);
      list.Add(p);
      reference[no] = p;
    }
    if (step % 997 == 0) {
      ASSERT_EQ(list.Count(), static_cast<int32_t>(reference.size()));
      for (auto [k, p] : reference) ASSERT_EQ(list.Find(k), p) << k;
    }
  }
  ASSERT_EQ(list.Count(), static_cast<int32_t>(reference.size()));
  for (auto [k, p] : reference) ASSERT_EQ(list.Find(k), p) << k;
  std::vector<TZDBPage*> sorted = list.SortedPages();
  ASSERT_EQ(sorted.size(), reference.size());
  auto it = reference.begin();
  for (TZDBPage* p : sorted) EXPECT_EQ(p, (it++)->second);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FindOldest(), nullptr);
  EXPECT_EQ(list.Find(reference.begin()->first), nullptr);
}

}  // namespace
}  // namespace zdb
