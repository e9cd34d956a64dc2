// Whether one more item fits: the one check of the item table's and the
// link table's sizes that every way of adding an item asks (the item
// list's New, the item editor's add checks).
//
// The item table holds one control row (book 0) beside the items; an item
// is refused once the items alone reach the item maximum, so that the
// table never holds more than the maximum plus its control row. The link
// table (Cross) may not hold more than 2,000,000,000 rows.
//
// Threads: the GUI thread only (the data module's cursors).
#pragma once

#include <cstdint>

namespace app {

inline constexpr int64_t kMaxCrossRecords = 2000000000;

struct TItemRoom {
  bool LinksFull = false;  // Cross holds more than kMaxCrossRecords rows
  bool ItemsFull = false;  // the items (control row left out) reach the maximum
  int64_t ItemRows = 0;    // the rows of the item table, control row included
  bool Full() const { return LinksFull || ItemsFull; }
};

// The check on given row counts.
TItemRoom ItemRoomFor(int64_t itemRows, int64_t crossRows, int64_t maxItemRecords);

// The check on the data module's Items and Cross (opened when closed).
TItemRoom ItemRoom(int64_t maxItemRecords);

}  // namespace app
