/*
 * Checks who owns the key bytes of a scan condition, how the array of conditions takes and removes
 * entries, and when a cached index position may be reused. Conditions hold raw key pointers, so
 * the first test compares the memory manager's usage before and after a nested scope: an owned
 * copy has to be freed there, a borrowed stack buffer must not be. Refusals are checked by error
 * code, and once also by the message text.
 */
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBScanCondition.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/ZDBMemory.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;

TEST(TZDBScanSearchCondition, AssignCopiesTheKeyIntoAnOwnedBlock) {
  const int64_t before = ZDBMemoryManager->Used();
  {
    uint8_t borrowed[6] = {1, 2, 3, 4, 5, 6};
    TZDBScanSearchCondition source(true);
    source.Key = borrowed;
    source.KeySize = 6;
    source.KeyFieldCount = 2;
    source.Kind = skLessOrEqual;
    source.IndexID = 17;
    source.Derived = true;
    source.Partial = true;
    // The address serves as an identity to compare. No object lives there, so nothing in this test
    // may dereference it.
    auto* predicate = reinterpret_cast<const TZDBRecordPredicate*>(0x10);
    source.Answers.push_back({predicate, 3});

    TZDBScanSearchCondition copy;
    copy.Assign(source);
    ASSERT_NE(copy.Key, nullptr);
    EXPECT_NE(copy.Key, borrowed);
    EXPECT_EQ(std::memcmp(copy.Key, borrowed, 6), 0);
    EXPECT_FALSE(copy.KeyBorrowed);
    EXPECT_EQ(copy.Kind, skLessOrEqual);
    EXPECT_EQ(copy.KeyFieldCount, 2);
    EXPECT_EQ(copy.IndexID, 17);
    EXPECT_TRUE(copy.Derived);
    EXPECT_TRUE(copy.Partial);
    ASSERT_EQ(copy.Answers.size(), 1u);
    EXPECT_EQ(copy.Answers[0].Predicate, predicate);
    EXPECT_EQ(copy.Answers[0].Part, 3);
    borrowed[0] = 99;  // the copy does not follow its source
    EXPECT_EQ(copy.Key[0], 1);

    // Without a key the copy has none, and its own block is freed.
    TZDBScanSearchCondition empty;
    copy.Assign(empty);
    EXPECT_EQ(copy.Key, nullptr);
  }
  // The borrowed key was never freed; every owned block was.
  EXPECT_EQ(ZDBMemoryManager->Used(), before);
}

TEST(TZDBScanSearchConditionArray, AddCopiesAndRefusesConditionsWithoutAnything) {
  TZDBScanSearchConditionArray conditions;
  auto* predicate = reinterpret_cast<const TZDBRecordPredicate*>(0x10);
  TZDBScanSearchCondition* e = conditions.AddPredicate(predicate);
  EXPECT_EQ(e->Predicate, predicate);
  EXPECT_EQ(e->Kind, skNone);
  EXPECT_EQ(e->IndexID, -1);

  TZDBScanSearchCondition key;
  key.IndexID = 4;
  key.Kind = skEqual;
  key.KeySize = 3;
  key.Key = static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(3));
  TZDBScanSearchCondition* added = conditions.Add(key);
  EXPECT_NE(added, &key);
  EXPECT_NE(added->Key, key.Key);
  EXPECT_EQ(conditions.Count(), 2);

  TZDBScanSearchCondition nothing;
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { conditions.Add(nothing); }, &message), ecScanConditionInvalid);
  // The refused condition still has the default IndexID of -1. The count of 2 is the predicate and
  // the key added above, so the refusal reports the array without the rejected entry.
  EXPECT_NE(message.find("indexID = -1, count = 2"), std::string::npos) << message;
}

TEST(TZDBScanSearchConditionArray, DeleteClosesTheGapAndChecksTheIndex) {
  TZDBScanSearchConditionArray conditions;
  for (int i = 0; i < 3; ++i)
    conditions.AddPredicate(reinterpret_cast<const TZDBRecordPredicate*>(0x10 + i));
  conditions.Delete(1);
  ASSERT_EQ(conditions.Count(), 2);
  // The predicates were 0x10, 0x11 and 0x12; with the middle one gone, 0x12 moves down to slot 1.
  EXPECT_EQ(conditions[1]->Predicate, reinterpret_cast<const TZDBRecordPredicate*>(0x12));
  EXPECT_EQ(ErrorCodeOf([&] { conditions.Delete(2); }), ecScanConditionItemNumber);
  EXPECT_EQ(ErrorCodeOf([&] { conditions.Delete(-1); }), ecScanConditionItemNumber);
  // Emptying the slot directly leaves the index in range, so Delete gets past the bounds check and
  // has to answer with the separate code for a missing item.
  conditions.Items[0].reset();
  EXPECT_EQ(ErrorCodeOf([&] { conditions.Delete(0); }), ecScanConditionNoItem);
}

TEST(TZDBIndexPositionCache, IsValidOnlyForItsIndexAndChangeCount) {
  TZDBIndexPositionCache cache;
  // Asking with -1 for both values must fail as well, so a caller without an index cannot hit a
  // fresh cache by accident.
  EXPECT_FALSE(cache.IsValidFor(-1, -1)) << "a new cache holds no position";
  cache.IndexID = 5;
  cache.SessionValue = 12;
  cache.Path.Push(3, 1, 4);
  EXPECT_TRUE(cache.IsValidFor(5, 12));
  EXPECT_FALSE(cache.IsValidFor(5, 13)) << "the table changed since";
  EXPECT_FALSE(cache.IsValidFor(6, 12));
  cache.Invalidate();
  EXPECT_FALSE(cache.IsValidFor(5, 12));
  EXPECT_EQ(cache.Path.Depth, 0);
}

}  // namespace
}  // namespace zdb
