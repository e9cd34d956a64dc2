/*
 * Decides whether one more item fits: ItemRoom takes the row counts from the open tables and
 * ItemRoomFor compares them with the limits.
 */
#include "app/datamodel/ItemMaximum.h"

#include <algorithm>

#include "app/datamodel/DataMod.h"
#include "engine/dataset/ZDBTable.h"

namespace app {

TItemRoom ItemRoomFor(int64_t itemRows, int64_t crossRows, int64_t maxItemRecords) {
  TItemRoom room;
  room.ItemRows = itemRows;
  room.LinksFull = crossRows > kMaxCrossRecords;
  // At a maximum of 100, 101 rows mean 100 items: full. An empty table counts as 0 items.
  room.ItemsFull = std::max<int64_t>(itemRows - 1, 0) >= maxItemRecords;
  return room;
}

TItemRoom ItemRoom(int64_t maxItemRecords) {
  TDataMod& dm = *DataMod;
  // Neither cursor carries a range: their counts are the tables'.
  if (!dm.Items->Active()) dm.Items->Open();
  if (!dm.Cross->Active()) dm.Cross->Open();
  return ItemRoomFor(dm.Items->RecordCount(), dm.Cross->RecordCount(), maxItemRecords);
}

}  // namespace app
