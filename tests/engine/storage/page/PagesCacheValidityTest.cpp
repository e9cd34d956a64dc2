#include <gtest/gtest.h>

#include "engine/storage/page/ZDBPagesCacheValidity.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb {
namespace {

constexpr int32_t kTable = 17;

class PagesCacheValidityTest : public ::testing::Test {
 protected:
  test::MemoryStoragePageManager manager_;
  TZDBPage page_{&manager_};
  TZDBDiskTablePagesCacheManager cache_;
};

TEST_F(PagesCacheValidityTest, NoPageIsValidOutsideATableOperation) {
  cache_.OnReadLocked(0, kTable);
  cache_.SetValue(0, kTable, 41);
  cache_.RememberPage(0, page_);  // no current value: nothing stamped
  EXPECT_EQ(page_.StampOf(0), nullptr);
  EXPECT_FALSE(cache_.IsPageValid(0, page_));
}

TEST_F(PagesCacheValidityTest, StampFitsOnlyTheCounterOfTheCurrentLockPeriod) {
  cache_.OnReadLocked(0, kTable);
  cache_.BeginTableOperation(0, kTable);
  EXPECT_FALSE(cache_.HasValue(0, kTable));
  cache_.SetValue(0, kTable, 41);
  cache_.SetValue(0, kTable, 99);  // the first value of the period stays
  int32_t value = 0;
  ASSERT_TRUE(cache_.GetCurrentValue(0, value));
  EXPECT_EQ(value, 41);

  cache_.RememberPage(0, page_);
  EXPECT_TRUE(cache_.IsPageValid(0, page_));
  EXPECT_FALSE(cache_.IsPageValid(1, page_));  // another session's stamp is separate
  page_.SetStamp(0, {40, true});
  EXPECT_FALSE(cache_.IsPageValid(0, page_));
  page_.SetStamp(0, {41, true});

  // The last lock released ends the period: the counter must be read again.
  cache_.OnReadUnlocked(0, kTable);
  EXPECT_FALSE(cache_.IsPageValid(0, page_));
  cache_.OnWriteLocked(0, kTable);
  EXPECT_FALSE(cache_.HasValue(0, kTable));
  cache_.SetValue(0, kTable, 41);
  EXPECT_TRUE(cache_.IsPageValid(0, page_));

  cache_.EndTableOperation(0, kTable);
  EXPECT_FALSE(cache_.IsPageValid(0, page_));
}

// A counter read while the session holds no lock on the table (a table
// being opened) may be stale by the time a lock is taken.
TEST_F(PagesCacheValidityTest, AValueReadWithoutALockIsNotKeptForTheNextPeriod) {
  cache_.SetValue(0, kTable, 41);
  EXPECT_FALSE(cache_.HasValue(0, kTable));
  cache_.OnWriteLocked(0, kTable);
  EXPECT_FALSE(cache_.HasValue(0, kTable));
  cache_.SetValue(0, kTable, 42);
  EXPECT_TRUE(cache_.HasValue(0, kTable));
}

TEST_F(PagesCacheValidityTest, InnermostOperationDecidesAndLockCountsNeverGoNegative) {
  cache_.OnReadLocked(0, 1);
  cache_.SetValue(0, 1, 5);
  cache_.BeginTableOperation(0, 1);
  cache_.BeginTableOperation(0, 2);  // table 2 is not locked
  int32_t value;
  EXPECT_FALSE(cache_.GetCurrentValue(0, value));
  cache_.EndTableOperation(0, 2);
  EXPECT_TRUE(cache_.GetCurrentValue(0, value));

  // An unlock without a lock keeps the count at 0; one read lock still ends
  // the period when released once.
  cache_.OnWriteUnlocked(0, 1);
  EXPECT_TRUE(cache_.GetCurrentValue(0, value));
  cache_.OnReadUnlocked(0, 1);
  EXPECT_FALSE(cache_.GetCurrentValue(0, value));
}

TEST_F(PagesCacheValidityTest, SessionIdsMapToArrayIndexes) {
  for (int32_t session : {-2, -1, 0}) {
    cache_.OnReadLocked(session, kTable);
    cache_.SetValue(session, kTable, 100 + session);
    cache_.BeginTableOperation(session, kTable);
    cache_.RememberPage(session, page_);
  }
  EXPECT_EQ(page_.StampOf(1), nullptr);
  EXPECT_EQ(page_.StampOf(-2)->Value, 98);
  EXPECT_EQ(page_.StampOf(-1)->Value, 99);
  EXPECT_EQ(page_.StampOf(0)->Value, 100);
}

}  // namespace
}  // namespace zdb
