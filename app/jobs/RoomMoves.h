// Moving an item that is not in a box, or a whole box, to another
// location (a place, a room of that place and a zone, each of which may be
// none): the writes of the location mover (TfrmRoomItems), each move in
// one transaction, so that a failure or a kill leaves the item or the box
// (with everything in it) wholly at its old or wholly at its new location.
//
//   - An item leaves the totals and links of its place, room and zone
//     (ShiftItemLocationTotals), takes the new location's numbers and
//     names (its box and its box name cleared) and enters the new totals
//     and links.
//   - A box's own figures leave the bookset-level rows of its place and
//     room and enter the new ones (ShiftBoxLocationTotals: the box count
//     SR0110, the item count SR0140 (a box counts as one item there), the
//     amounts, the items located and boxed SR1110 and SR1130 by the box's
//     items, the volume and weight pairs carried and borrowed by the
//     pairs' one rule, each row with this month's snapshot); a zone
//     counts no box (nor the items in one), so its row stays; then every
//     item in the box follows it with its links and its share of the
//     books' copies of the places and rooms (MoveBoxContentsLocation).
//
// Serious errors (the program ends, the move's rows are undone): "0110"
// the item is missing, "0111" and "0112" the box, "0113" its place entry,
// "0114" its room entry, "0115" its zone entry, "0116" a room without a
// place.
//
// Threads: the GUI thread only; the data module's cursors.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/LocationMoves.h"

namespace app {

// Where a move goes, with the names the item rows repeat.
struct TLocationTarget {
  int32_t Place = 0, Room = 0, Zone = 0;
  std::string PlaceName, RoomName, ZoneName;
};

// The item of that upper-case name (CurrentBookset) moved to `to`.
void MoveItemToLocation(const std::string& key, const TLocationTarget& to);

// The box of that upper-case name moved to `to`, its items with it.
void MoveBoxToLocation(const std::string& key, const TLocationTarget& to);

// The box's figures out of (TakeOut) or into (PutIn) the entries of the
// location its row names now.
void ShiftBoxLocationTotals(int32_t boxNo, TShiftPhase phase);

}  // namespace app
