// The checks that guard the deletion of a list entry another entry still
// names, and the propagation of a renamed entry to its per-book copies.
// Shared by the list browser's delete and the list editors.
//
// The checks scan the bookset-wide rows (book 0) of the current bookset on
// the data module's cursor Lists20 by "idxPrimaryKey", one pass per letter:
//
//   check        passes      a hit (in use)
//   EntityInUse  I, L, W     policy SR0260, claim SR0350, warranty SR0260
//   PlaceInUse   R, X        room or box SR0090
//   RoomInUse    X           box SR0100 = room and SR0090 = RoomListPlace
//   ZoneInUse    X           box SR0110
//   PolicyInUse  L           claim SR0275
//
// Each answers true when the entry is free (no hit), false when in use;
// references held only in per-book copies do not count. Whether items use
// the entry is the caller's test (stored totals, cross references).
//
// They open Lists20 when it is closed, and leave it on the index they set ("idxPrimaryKey" for the
// checks, "ByTypeNo" for the propagation) and on the row the scan ended at; they never touch Lists,
// on which the editors keep their entry. A database error reaches the caller.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/datamodel/Codes.h"

namespace app {

bool EntityInUse(int32_t entity);
bool PlaceInUse(int32_t place);
// A room of the place the rooms window shows (Settings.RoomListPlace).
bool RoomInUse(int32_t room);
bool ZoneInUse(int32_t zone);
bool PolicyInUse(int32_t policy);

// Writes the name (SR0050, and SR0040 with a to z upper-cased) and the
// description (SR0060) into every per-book copy (book above 0) of the
// entry (letter, subKey, entryNo); the master row is the caller's.
void PropagateListEntryName(std::string_view name, std::string_view description, TListType letter,
                            int32_t subKey, int32_t entryNo);

}  // namespace app
