// The merge of two key conditions on one index: every cell of the table,
// with equal key column counts (c < 0, c = 0, c > 0) and, for equal keys,
// A over fewer and over more columns than B.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/table/ZDBConditionMerge.h"

namespace zdb {
namespace {

// "-" both stay, "x" contradiction, "A" / "B" that copy, "A=" / "B=" that
// copy made an equality.
std::string Code(const TZDBMergeOutcome& o) {
  switch (o.Result) {
    case TZDBMergeOutcome::Keep:
      return "-";
    case TZDBMergeOutcome::Contradiction:
      return "x";
    case TZDBMergeOutcome::TakeA:
      return o.AsEqual ? "A=" : "A";
    case TZDBMergeOutcome::TakeB:
      return o.AsEqual ? "B=" : "B";
  }
  return "?";
}

struct Cell {
  TZDBScanKind A, B;
  // c < 0, c = 0, c > 0 over equal counts; c = 0 with A over 1 column and B
  // over 2; c = 0 with A over 2 and B over 1.
  const char* less;
  const char* equal;
  const char* greater;
  const char* equalShortA;
  const char* equalLongA;
};

TEST(ConditionMerge, EveryCellOfTheTable) {
  const Cell cells[] = {
      {skEqual, skEqual, "x", "A", "x", "B", "A"},
      {skEqual, skLess, "A", "x", "x", "x", "x"},
      {skEqual, skGreater, "x", "x", "A", "x", "x"},
      {skEqual, skLessOrEqual, "A", "A", "x", "-", "A"},
      {skEqual, skGreaterOrEqual, "x", "A", "A", "-", "A"},
      {skLess, skEqual, "x", "x", "B", "x", "x"},
      {skLess, skLess, "A", "A", "B", "A", "B"},
      {skLess, skGreater, "x", "x", "-", "x", "x"},
      {skLess, skLessOrEqual, "A", "A", "B", "A", "A"},
      {skLess, skGreaterOrEqual, "x", "x", "-", "x", "-"},
      {skGreater, skEqual, "B", "x", "x", "x", "x"},
      {skGreater, skLess, "-", "x", "x", "x", "x"},
      {skGreater, skGreater, "B", "A", "A", "A", "B"},
      {skGreater, skLessOrEqual, "-", "x", "x", "x", "-"},
      {skGreater, skGreaterOrEqual, "B", "A", "A", "A", "A"},
      {skLessOrEqual, skEqual, "x", "B", "B", "B", "-"},
      {skLessOrEqual, skLess, "A", "-", "B", "-", "-"},
      {skLessOrEqual, skGreater, "x", "x", "-", "-", "x"},
      {skLessOrEqual, skLessOrEqual, "A", "A", "B", "B", "A"},
      {skLessOrEqual, skGreaterOrEqual, "x", "A=", "-", "-", "-"},
      {skGreaterOrEqual, skEqual, "B", "B", "x", "B", "-"},
      {skGreaterOrEqual, skLess, "-", "x", "x", "-", "x"},
      {skGreaterOrEqual, skGreater, "B", "B", "A", "B", "B"},
      {skGreaterOrEqual, skLessOrEqual, "-", "A=", "x", "-", "-"},
      {skGreaterOrEqual, skGreaterOrEqual, "B", "A", "A", "B", "A"},
  };
  for (const Cell& cell : cells) {
    SCOPED_TRACE(testing::Message() << "A " << int(cell.A) << ", B " << int(cell.B));
    EXPECT_EQ(Code(MergeKeyConditionKinds(cell.A, 1, cell.B, 1, -1)), cell.less);
    EXPECT_EQ(Code(MergeKeyConditionKinds(cell.A, 1, cell.B, 1, 0)), cell.equal);
    EXPECT_EQ(Code(MergeKeyConditionKinds(cell.A, 1, cell.B, 1, 1)), cell.greater);
    EXPECT_EQ(Code(MergeKeyConditionKinds(cell.A, 1, cell.B, 2, 0)), cell.equalShortA);
    EXPECT_EQ(Code(MergeKeyConditionKinds(cell.A, 2, cell.B, 1, 0)), cell.equalLongA);
  }
}

TEST(ConditionMerge, AnEqualityOverFewerColumnsThanAStrictBoundIsNotMerged) {
  // x1 = 5 and (x1, x2) < (5, 3) leave x2 < 3 open: no single condition.
  EXPECT_FALSE(CanMergeKeyConditions(skEqual, 1, skLess, 2));
  EXPECT_FALSE(CanMergeKeyConditions(skGreater, 2, skEqual, 1));
  EXPECT_TRUE(CanMergeKeyConditions(skEqual, 2, skLess, 1));
  EXPECT_TRUE(CanMergeKeyConditions(skEqual, 1, skLessOrEqual, 2));
  EXPECT_TRUE(CanMergeKeyConditions(skLess, 1, skGreater, 2));
}

}  // namespace
}  // namespace zdb
