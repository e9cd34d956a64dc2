/*
 * Moves one item or one box to a new location and keeps the location totals in step. Both moves
 * follow the same order inside one transaction: the figures leave the old location while the row
 * still names it, the row is rewritten and posted, and the figures enter the location the row
 * names then. The functions share the cursors of DataMod, so a row is located again where a step
 * in between has used its cursor.
 */
#include "app/jobs/RoomMoves.h"

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Today.h"
#include "app/lists/BoxRelocation.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace app {

namespace items = schema::items;
namespace lists = schema::lists;
using rowfields::Int;

namespace {

// The box's master row on Lists.
bool LocateBox(int32_t boxNo) {
  zdb::TZDBTable& row = *DataMod->Lists;
  row.SetIndexName(lists::PrimaryIndex);
  return row.LocateKey({CurrentBookset, 0, "X", 0, boxNo});
}

// Looks through Lists20, a second cursor, so that Lists stays on the box's row during the check.
bool EntryExists(TListType letter, int32_t parent, int32_t number) {
  zdb::TZDBTable& row = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(row, lists::PrimaryIndex.Name);
  row.SetIndexName(lists::PrimaryIndex);
  return row.LocateKey({CurrentBookset, 0, ToText(letter), parent, number});
}

}  // namespace

void ShiftBoxLocationTotals(int32_t boxNo, TShiftPhase phase) {
  TDataMod::OpenOnFirstUse(*DataMod->Snapshot, schema::kPrimaryIndexName);
  if (!LocateBox(boxNo)) AbortRollUp("0112", "BOX '" + std::to_string(boxNo) + "' NOT FOUND.");
  const TBoxContents box = BoxContentsOf(*DataMod->Lists);
  const TBoxLocation at = BoxLocationOf(*DataMod->Lists);
  const bool in = phase == TShiftPhase::PutIn;
  auto shift = [&](TListType letter, int32_t parent, int32_t number) {
    if (in)
      PutBoxIntoLocation(letter, parent, number, box);
    else
      TakeBoxOutOfLocation(letter, parent, number, box);
  };
  // Opens within the transaction of MoveBoxToLocation when called from there.
  TRollUpTransaction transaction;
  if (at.Place > 0) {
    if (!EntryExists(TListType::Place, 0, at.Place))
      AbortRollUp("0113", "PLACE '" + std::to_string(at.Place) + "' NOT FOUND");
    shift(TListType::Place, 0, at.Place);
  }
  // A room is keyed under its place: room 3 of place 7 is looked up with parent 7 and number 3.
  // Without a place there is no such key, hence the abort.
  if (at.Room > 0) {
    if (at.Place < 1)
      AbortRollUp("0116", "PLACE IS INVALID FOR ROOM.",
                  "PLACE: " + std::to_string(at.Place) + " ROOM: " + std::to_string(at.Room));
    if (!EntryExists(TListType::Room, at.Place, at.Room))
      AbortRollUp("0114", "ROOM '" + std::to_string(at.Room) + "' NOT FOUND");
    shift(TListType::Room, at.Place, at.Room);
  }
  // The zone is only checked to exist; no figures are shifted for it.
  if (at.Zone > 0 && !EntryExists(TListType::Zone, 0, at.Zone))
    AbortRollUp("0115", "ZONE '" + std::to_string(at.Zone) + "' NOT FOUND",
                "FOR THE LOCATION OF BOX '" + std::to_string(boxNo) + "'.");
  transaction.Commit();
}

void MoveItemToLocation(const std::string& key, const TLocationTarget& to) {
  TakeToday();
  TRollUpTransaction transaction;
  ShiftItemLocationTotals(key, TShiftPhase::TakeOut);
  zdb::TZDBTable& row = *DataMod->Items;
  TDataMod::OpenOnFirstUse(row, items::ByItemAllIndex.Name);
  row.SetIndexName(items::ByItemAllIndex);
  if (!row.LocateKey({CurrentBookset, key})) AbortRollUp("0110", "ITEM '" + key + "' NOT FOUND");
  row.Edit();
  using rowfields::SetInt, rowfields::SetText;
  // Everything is cleared first, so parts the target lacks end as 0 and empty. Place 5, room 0,
  // zone 2 leaves no room behind; a room given without a place is dropped.
  SetText(row, items::BoxName, "");
  SetText(row, items::ZoneName, "");
  SetText(row, items::RoomName, "");
  SetText(row, items::PlaceName, "");
  SetInt(row, items::Box, 0);
  SetInt(row, items::Zone, 0);
  SetInt(row, items::Room, 0);
  SetInt(row, items::Place, 0);
  if (to.Place > 0) {
    SetInt(row, items::Place, to.Place);
    SetText(row, items::PlaceName, to.PlaceName);
    if (to.Room > 0) {
      SetInt(row, items::Room, to.Room);
      SetText(row, items::RoomName, to.RoomName);
    }
  }
  if (to.Zone > 0) {
    SetInt(row, items::Zone, to.Zone);
    SetText(row, items::ZoneName, to.ZoneName);
  }
  row.Post();
  ShiftItemLocationTotals(key, TShiftPhase::PutIn);
  transaction.Commit();
}

void MoveBoxToLocation(const std::string& key, const TLocationTarget& to) {
  TakeToday();
  const int32_t boxNo = ListEntryNumber(TListType::Box, key);
  TRollUpTransaction transaction;
  if (!LocateBox(boxNo)) AbortRollUp("0111", "BOX '" + key + "' NOT FOUND");
  // Where the box stood: its items' share of the books' copies leaves it.
  const TBoxLocation from = BoxLocationOf(*DataMod->Lists);
  ShiftBoxLocationTotals(boxNo, TShiftPhase::TakeOut);
  // The shift has used the same Lists cursor, and Edit must act on the box's row.
  if (!LocateBox(boxNo)) AbortRollUp("0111", "BOX '" + key + "' NOT FOUND");
  zdb::TZDBTable& box = *DataMod->Lists;
  box.Edit();
  // Unlike for an item, a room without a place is not dropped here: the PutIn shift below aborts
  // on it with "0116".
  rowfields::SetInt(box, lists::BoxPlace, to.Place);
  rowfields::SetInt(box, lists::BoxRoom, to.Room);
  rowfields::SetInt(box, lists::BoxZone, to.Zone);
  box.Post();
  ShiftBoxLocationTotals(boxNo, TShiftPhase::PutIn);
  // The row names the new location by now, so the old one comes from the copy taken before the
  // first shift.
  TBoxItemsMove how;
  how.Shown = &from;
  MoveBoxContentsLocation(boxNo, how);
  transaction.Commit();
}

}  // namespace app
