// The checks that guard the deletion of a list entry another entry, an item
// or its own totals still name, and the propagation of a renamed entry to
// its per-book copies. Shared by the list browser's delete and the list
// editors: the routine of a letter answers why its entry may not go, and
// each caller words the refusal its own way.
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
// references held only in per-book copies do not count.
//
// The routines of a letter (EntryUse) read the entry's stored totals from
// its Lists row, which the caller stands on, and look for an item's cross
// reference to it (EntryHasItemLinks):
//
//   letter     the reasons, in the order they are tested
//   C          Totals (SR0140, the three amounts, sizes, located, loose and
//              boxed items, weight), ItemLinks
//   E          Referenced (EntityInUse), ItemLinks
//   P          Referenced (PlaceInUse), Totals (rooms, boxes located,
//              SR0140, value, paid, sizes, located, loose and boxed items,
//              weight), ItemLinks
//   I          Totals (SR0140, the three amounts, sizes, located, loose and
//              boxed items, weight), Referenced (PolicyInUse: a claim),
//              ItemLinks
//   W          ItemLinks (a warranty's totals are not tested)
//   L          Totals (SR0140, the three amounts, located, loose and boxed
//              items), ItemLinks
//   R          Totals (boxes located, SR0140, the three amounts, sizes,
//              located, loose and boxed items, weight), Referenced (a box
//              in it: RoomOfPlaceInUse with the room's own place),
//              ItemLinks
//   X          Totals (SR0140, the three amounts, sizes, weight, or the
//              Full flag), ItemLinks
//   others     Free
//
// They open Lists20 when it is closed, and leave it on the index they set ("idxPrimaryKey" for the
// checks, "ByTypeNo" for the propagation) and on the row the scan ended at; they never move Lists,
// on which the editors keep their entry (EntryHasItemLinks moves Cross). A database error reaches
// the caller.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/datamodel/Codes.h"

namespace zdb {
class TZDBTable;
}

namespace app {

bool EntityInUse(int32_t entity);
bool PlaceInUse(int32_t place);
// A room of the place the rooms window shows (Settings.RoomListPlace).
bool RoomInUse(int32_t room);
// A room of that place.
bool RoomOfPlaceInUse(int32_t place, int32_t room);
bool ZoneInUse(int32_t zone);
bool PolicyInUse(int32_t policy);

// A Cross row links an item to the bookset-level entry (Cross on
// "idxPrimaryKey" at the first such row); parent: the place of a room.
bool EntryHasItemLinks(TListType letter, int32_t number, int32_t parent = 0);
// The Cross row `cross` stands on is such a link.
bool IsItemLinkOf(const zdb::TZDBTable& cross, TListType letter, int32_t number,
                  int32_t parent = 0);

// Why an entry may not be deleted.
enum class TEntryUse : char {
  Free = ' ',
  Referenced = 'R',  // another entry names it
  Totals = 'T',      // its stored totals are not all zero
  ItemLinks = 'X',   // an item's cross reference names it
};
// The first reason of the letter's order above; `row` is the entry's
// bookset-level row on a cursor of Lists.
TEntryUse EntryUse(TListType letter, const zdb::TZDBTable& row);
TEntryUse CategoryUse(const zdb::TZDBTable& row);
TEntryUse EntityUse(const zdb::TZDBTable& row);
TEntryUse PlaceUse(const zdb::TZDBTable& row);
TEntryUse PolicyUse(const zdb::TZDBTable& row);
TEntryUse WarrantyUse(const zdb::TZDBTable& row);
TEntryUse ClaimUse(const zdb::TZDBTable& row);
TEntryUse RoomUse(const zdb::TZDBTable& row);
TEntryUse BoxUse(const zdb::TZDBTable& row);

// Writes the name (SR0050, and SR0040 with a to z upper-cased) and the
// description (SR0060) into every per-book copy (book above 0) of the
// entry (letter, subKey, entryNo); the master row is the caller's.
void PropagateListEntryName(std::string_view name, std::string_view description, TListType letter,
                            int32_t subKey, int32_t entryNo);

}  // namespace app
