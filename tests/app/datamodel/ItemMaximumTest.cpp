// The one check of room for another item: the item table's control row
// does not count, the link table has its own limit.
#include "app/datamodel/ItemMaximum.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ItemMaximumTest, TheItemsWithoutTheControlRowMayNotReachTheMaximum) {
  struct Case {
    int64_t itemRows, crossRows;
    bool itemsFull, linksFull;
  } const cases[] = {
      {2000000000, 0, false, false},  // 1,999,999,999 items: one more fits
      {2000000001, 0, true, false},   // 2,000,000,000 items
      {1, 2000000000, false, false},  // the control row alone; links at their limit
      {1, 2000000001, false, true},   // one link too many
      {0, 0, false, false},           // no control row either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.itemRows) + " " + std::to_string(c.crossRows));
    const app::TItemRoom room = app::ItemRoomFor(c.itemRows, c.crossRows, 2000000000);
    EXPECT_EQ(room.ItemsFull, c.itemsFull);
    EXPECT_EQ(room.LinksFull, c.linksFull);
    EXPECT_EQ(room.Full(), c.itemsFull || c.linksFull);
    EXPECT_EQ(room.ItemRows, c.itemRows);
  }
}

}  // namespace
