// Keeping totals and links right when locations change or an entry goes,
// outside the item road:
//   - ShiftItemLocationTotals takes one item out of (TakeOut) or puts it
//     into (PutIn) the totals and links of its box, place, room and zone;
//     the movers call it with TakeOut, change the item's location fields
//     and call it again with PutIn.
//   - MoveBoxContentsLocation follows a box given another place, room or
//     zone (or name): every item in it takes the box's new location, its
//     names and links. For the movers no total changes; for the box editor
//     the books' copies of the places and rooms follow the items.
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

// Where a box stood: place, room of that place, zone (0: none).
struct TBoxLocation {
  int32_t Place = 0, Room = 0, Zone = 0;
};

// What differs between the box's followers: the movers, and the box
// editor's relocation (Shown: where the box stood before its row changed),
// which warns of an item found elsewhere and moves it all the same, warns
// of a link to move or remove that is missing ("[140]", "[141]") and goes
// on, and moves each item's share from the books' copies of the place and
// room the box left to those it entered (made when missing, serious error
// "0193" without a bookset-level entry), each with its snapshot; a box
// without a place keeps its items' share in their books' unassigned places.
struct TBoxItemsMove {
  const char* MissingItemId = "0119";
  const char* WrongBoxId = "0120";
  const TBoxLocation* Shown = nullptr;
};

// Serious errors: "0121" the box is missing, `MissingItemId` an item of its
// links is missing, `WrongBoxId` an item is in another box, and for the
// movers "0117"/"0118" a link to move or remove is missing. The call's rows
// are then undone.
void MoveBoxContentsLocation(int32_t boxNo, const TBoxItemsMove& how = {});

// parent: the place of a room, else 0. Deletes every Lists row of the entry
// (bookset-level and per-book copies, found by "ByTypeNo"), adds their count
// to SC1730 and sets SC1810 (also when nothing was deleted); a missing
// bookset row is the warning "[19]".
void DeleteListEntryRow(int32_t parent, int32_t number, TListType listLetter);

}  // namespace app
