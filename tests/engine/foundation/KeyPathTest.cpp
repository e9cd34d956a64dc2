/*
 * Checks the path from a tree's root to a key, kept as a stack of levels that each hold a page, an
 * entry and an entry count. Paths are built by pushing from the root down, then compared, copied,
 * turned into a fraction of the tree or into a single number, and walked up and down. Depth says
 * how many levels count, while Level is a cursor that moves without changing them. Misuse is
 * expected to raise a native code, which ErrorCodeOf hands back, with 0 for no error.
 */
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBKeyPath.h"

#include <gtest/gtest.h>

#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;

// Pushes in list order, so the first entry is the root and the last is the leaf.
TZDBKeyPath PathOf(std::initializer_list<TZDBKeyPathLevel> levels) {
  TZDBKeyPath path;
  for (const TZDBKeyPathLevel& l : levels) path.Push(l.PageNo, l.EntryNo, l.EntryCount);
  return path;
}

TEST(TZDBKeyPath, CompareOrdersByTheFirstDifferingEntry) {
  // Against the third case the root entries 1 and 0 give 1, although the leaf entries 2 and 4
  // would order the other way.
  const TZDBKeyPath a = PathOf({{5, 1, 4}, {9, 2, 5}});
  struct Case {
    TZDBKeyPath other;
    int32_t expected;  // a against other, or the native code raised
  };
  const Case cases[] = {
      {PathOf({{5, 1, 4}, {9, 2, 5}}), 0},
      {PathOf({{5, 1, 4}, {9, 3, 5}}), -1},
      {PathOf({{5, 0, 4}, {9, 4, 5}}), 1},      // the root entry decides alone
      {PathOf({{5, 1, 4}}), ecKeyPathInvalid},  // depths differ
      {PathOf({{5, 1, 4}, {9, 2, 5}, {3, 0, 1}}), ecKeyPathInvalid},
      {PathOf({{5, 1, 4}, {8, 2, 5}}), ecKeyPathPagesDiffer},  // through another page
  };
  for (const Case& c : cases) {
    int32_t result = 0;
    const int32_t code = ErrorCodeOf([&] { result = a.Compare(c.other); });
    // A raised code takes precedence over the result, which is still 0 when Compare raises, so an
    // error cannot pass for equality.
    EXPECT_EQ(code != 0 ? code : result, c.expected);
  }
}

TEST(TZDBKeyPath, SameRouteAsksEveryLevelAndAssignCopiesItWhole) {
  // The second to fourth cases each change one number of this path, so a comparison that skipped
  // that field would answer true and fail.
  const TZDBKeyPath a = PathOf({{5, 1, 4}, {9, 2, 5}, {3, 0, 7}});
  struct Case {
    TZDBKeyPath other;
    bool same;
  };
  const Case cases[] = {
      {PathOf({{5, 1, 4}, {9, 2, 5}, {3, 0, 7}}), true},
      {PathOf({{5, 1, 4}, {9, 2, 5}, {4, 0, 7}}), false},  // the leaf's page
      {PathOf({{5, 1, 4}, {9, 3, 5}, {3, 0, 7}}), false},  // an entry above it
      {PathOf({{5, 1, 3}, {9, 2, 5}, {3, 0, 7}}), false},  // the root's count
      {PathOf({{5, 1, 4}, {9, 2, 5}}), false},             // shallower
      {TZDBKeyPath(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(a.SameRoute(c.other), c.same);
  EXPECT_TRUE(TZDBKeyPath().SameRoute(TZDBKeyPath()));

  // A longer path assigned over: nothing of its deeper levels counts.
  TZDBKeyPath copy = PathOf({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
  // The cursor is moved up first, so the copy has Depth 3 but Level 2. SameRoute and Compare still
  // find it equal to the original, since neither looks at the cursor.
  TZDBKeyPath climbed = a;
  climbed.LevelUp();
  copy.Assign(climbed);
  EXPECT_TRUE(copy.SameRoute(a));
  EXPECT_EQ(copy.Depth, 3);
  EXPECT_EQ(copy.Level, 2);
  EXPECT_EQ(copy.Compare(a), 0);
}

TEST(TZDBKeyPath, RelativePositionWeighsEachLevelByTheCountsBelowIt) {
  // Entry 1 of 4 at the root and 2 of 5 below give (1 * 5 + 2) / (4 * 5) = 7 / 20 = 0.35.
  EXPECT_DOUBLE_EQ(PathOf({{1, 1, 4}, {2, 2, 5}}).RelativePosition(), 0.35);
  EXPECT_DOUBLE_EQ(PathOf({{1, 0, 4}, {2, 0, 5}}).RelativePosition(), 0.0);
  EXPECT_DOUBLE_EQ(PathOf({{1, 3, 4}, {2, 4, 5}}).RelativePosition(), 19.0 / 20.0);
  EXPECT_DOUBLE_EQ(TZDBKeyPath().RelativePosition(), 0.0);
  // Six levels of 60,000 entries pass 64 bits: the middle entry of every
  // level is just past the middle of the tree.
  TZDBKeyPath wide;
  for (int32_t level = 0; level < 6; ++level) wide.Push(level + 1, 30000, 60000);
  // Each level adds half of its own share, 30000 / 60000 of ever smaller parts, and this series
  // sums to 30000 / 59999 within the precision of a double.
  EXPECT_DOUBLE_EQ(wide.RelativePosition(), 30000.0 / 59999.0);
}

TEST(TZDBKeyPath, PositionsRoundTripAndPassTwoToTheThirtyFirst) {
  // Entries are digits in base capacity + 1, each stored one higher: (0 + 1) * 10 + (2 + 1) = 13.
  // The added one keeps a leading entry 0 from vanishing, so {0, 2} and {2} get different numbers
  // and the depth can be recovered.
  EXPECT_EQ(PathOf({{1, 0, 4}, {2, 2, 5}}).ToPosition(9), 13);
  struct Case {
    std::vector<int32_t> entries;
    int32_t capacity;
  };
  const Case cases[] = {
      {{0}, 9},
      {{0, 2}, 9},
      {{3, 0, 7, 8}, 9},
      {{399, 399, 399, 399}, 400},  // depth 4 at 400 entries a page: beyond 2^31
      {{12, 0, 250, 3, 17}, 300},
  };
  for (const Case& c : cases) {
    TZDBKeyPath path;
    // The page number 77 is arbitrary, because a position carries neither pages nor counts; the
    // way back fills them with -1 and 0.
    for (int32_t e : c.entries) path.Push(77, e, c.capacity);
    const int64_t position = path.ToPosition(c.capacity);
    EXPECT_GT(position, 0);
    TZDBKeyPath back;
    back.FromPosition(position, c.capacity);
    // Stops here on a wrong depth, since the loop below indexes the expected entries by it.
    ASSERT_EQ(back.Depth, path.Depth);
    for (int32_t i = 0; i < back.Depth; ++i) {
      EXPECT_EQ(back.Levels[i].EntryNo, c.entries[i]);
      EXPECT_EQ(back.Levels[i].PageNo, -1);
      EXPECT_EQ(back.Levels[i].EntryCount, 0);
    }
  }
  TZDBKeyPath deep;
  for (int i = 0; i < 4; ++i) deep.Push(1, 399, 400);
  // Four digits of 400 in base 401 make 401^4 - 1 = 25,856,961,600, far beyond 2,147,483,648.
  EXPECT_GT(deep.ToPosition(400), int64_t{1} << 31);
}

TEST(TZDBKeyPath, MoreThanThirtyTwoLevelsRaise) {
  TZDBKeyPath path;
  for (int i = 0; i < TZDBKeyPath::kMaxLevels; ++i) path.Push(i, 0, 1);
  EXPECT_EQ(ErrorCodeOf([&] { path.Push(99, 0, 1); }), ecKeyPathInvalid);
  // The refused push left the depth as it was.
  EXPECT_EQ(path.Depth, TZDBKeyPath::kMaxLevels);
  // A number of more than 32 digits in base 2.
  TZDBKeyPath fromNumber;
  EXPECT_EQ(ErrorCodeOf([&] { fromNumber.FromPosition(int64_t{1} << 40, 1); }), ecKeyPathInvalid);
  fromNumber.FromPosition(0, 9);
  EXPECT_EQ(fromNumber.Depth, 0);
}

TEST(TZDBKeyPath, LevelsMoveWhileASplitClimbs) {
  TZDBKeyPath path = PathOf({{10, 0, 3}, {20, 1, 4}, {30, 2, 5}});
  EXPECT_TRUE(path.ContainsPage(20));
  EXPECT_FALSE(path.ContainsPage(40));
  // After the pushes the cursor stands at 3, one past the leaf. The first step up reaches page 30
  // and the second page 20.
  path.LevelUp();
  path.LevelUp();
  EXPECT_EQ(path.CurrentPageNo(), 20);
  path.LevelDown();
  EXPECT_EQ(path.CurrentPageNo(), 30);
  // Back past the leaf there is no current page, so asking for one raises.
  path.LevelDown();
  EXPECT_EQ(ErrorCodeOf([&] { path.CurrentPageNo(); }), ecKeyPathInvalid);
  TZDBKeyPath copy;
  copy.Assign(path);
  EXPECT_EQ(copy.Compare(path), 0);
  // Searching stops at Depth, so page 30 is gone as soon as its level is popped.
  path.Pop();
  EXPECT_FALSE(path.ContainsPage(30));
  path.Clear();
  EXPECT_EQ(path.Depth, 0);
  EXPECT_FALSE(path.ContainsPage(10));
}

}  // namespace
}  // namespace zdb
