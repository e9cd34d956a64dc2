// The navigation check of the table-data suites: a cursor shows exactly the
// expected records (named by their first field), stepping from either end
// both ways, counted, and from the middle both ways with record numbers
// along the way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/engine/storage/TableTestSupport.h"

namespace zdb::test {

inline void ExpectNavigation(TableCursor& cursor, const std::vector<int32_t>& expected) {
  const std::vector<int32_t> backward(expected.rbegin(), expected.rend());
  EXPECT_EQ(StepAll(cursor, true), expected);
  EXPECT_EQ(StepAll(cursor, false), backward);
  ASSERT_EQ(cursor.GetRecordCount(), static_cast<int64_t>(expected.size()));
  if (expected.empty()) return;
  const int64_t middle = static_cast<int64_t>(expected.size() + 1) / 2;
  cursor.SetRecNo(middle);
  ASSERT_EQ(cursor.GetRecord(grmCurrent), grrFound);
  EXPECT_EQ(*cursor.Int(0), expected[middle - 1]);
  EXPECT_EQ(cursor.GetRecNo(), middle);
  std::vector<int32_t> after;
  WalkBound onward;
  while (cursor.GetRecord(grmNext) == grrFound) {
    onward.Step();
    after.push_back(*cursor.Int(0));
    EXPECT_EQ(cursor.GetRecNo(), middle + static_cast<int64_t>(after.size()));
  }
  EXPECT_EQ(after, std::vector<int32_t>(expected.begin() + middle, expected.end()));
  cursor.SetRecNo(middle);
  std::vector<int32_t> before;
  WalkBound back;
  while (cursor.GetRecord(grmPrior) == grrFound) {
    back.Step();
    before.insert(before.begin(), *cursor.Int(0));
  }
  EXPECT_EQ(before, std::vector<int32_t>(expected.begin(), expected.begin() + middle - 1));
}

}  // namespace zdb::test
