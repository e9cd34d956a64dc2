// Keeping totals and links right when locations change or an entry goes,
// outside the item road:
//   - ShiftItemLocationTotals takes one item out of (TakeOut) or puts it
//     into (PutIn) the totals and links of its box, place, room and zone;
//     the movers call it with TakeOut, change the item's location fields
//     and call it again with PutIn.
//   - MoveBoxContentsLocation follows a box given another place, room or
//     zone: every item in it takes the box's new location, its names and
//     links. No total changes.
//   - DeleteListEntryRow deletes an entry's rows (the bookset-level row and
//     every book's copy) and counts them.
//
// Threads: the GUI thread only; the data module's shared cursors.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"

namespace app {

// The two phases of a location shift (their stored numbers 0 and 1).
enum class TShiftPhase : uint8_t { TakeOut = 0, PutIn = 1 };

// TakeOut takes the item out, PutIn puts it in. A boxed item counts at its
// box's place and room (not its zone); a loose one at its place, room and
// zone, or without a place at its book's unassigned place. Serious error
// "0106" when the item is missing; a missing box or bookset-level entry is
// a warning box ("[003]", "[004]") that ends the call.
void ShiftItemLocationTotals(const std::string& itemName, TShiftPhase phase);

// Serious errors: "0121" the box is missing, "0119" an item of its links is
// missing, "0120" an item is in another box, "0117"/"0118" a link to move is
// missing. The call's rows are then undone.
void MoveBoxContentsLocation(int32_t boxNo);

// parent: the place of a room, else 0. Deletes every Lists row of the entry
// (bookset-level and per-book copies, found by "ByTypeNo"), adds their count
// to SC1730 and sets SC1810 (also when nothing was deleted); a missing
// bookset row is the warning "[19]".
void DeleteListEntryRow(int32_t parent, int32_t number, TListType listLetter);

}  // namespace app
