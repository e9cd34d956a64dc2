// A box carries its items with it. When the box editor has written a box's
// new place, room, zone or name into its row, RelocateBox brings up to date
// everything that depends on where the box is, in this order:
//
//   1. the box's own totals leave the bookset-level rows of the place and
//      room it stood in and enter those of its new ones (a box moved to
//      another room of the same place leaves the place rows alone):
//        SR0110 boxes +-1, SR0140 items +-1 (a box counts as one),
//        SR0150/SR0265/SR0270 the box's amounts, SR1110 and SR1130 +- the
//        box's items (SR0140 of the box), the volume and weight pairs by
//        the box's own (carried and borrowed by the pairs' rule)
//      each row with its snapshot; a row that is missing is skipped;
//   2. when the name or the location changed, every item of the box
//      follows (MoveBoxItems): its box name, location numbers and names,
//      its "P", "R" and "Z" links, and its share of the books' copies of
//      the place and room (MoveBoxContentsLocation, LocationMoves.h).
//
// A zone counts neither a box nor the items in it (SR0140 of a zone counts
// its loose items, as the full recovery does): a box changing zone changes
// no zone's row, only its items' "Z" links and zone fields.
//
// All of it runs inside the caller's transaction: the box editor's change
// is in the file whole or not at all.
//
// Threads: the GUI thread only; DataMod->Lists and the item cursors (the
// box editor keeps its box on Lists30).
#pragma once

#include <cstdint>

#include "app/datamodel/Codes.h"
#include "app/datamodel/LocationMoves.h"
#include "platform/rtl/Currency.h"
#include "schema/UnitPair.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// What a box holds, as its row keeps it.
struct TBoxContents {
  int32_t Items = 0;  // SR0140
  rtl::Currency Value, Paid, Replacement;
  schema::VolumePair Volume;
  schema::WeightPair Weight;
};
TBoxContents BoxContentsOf(const zdb::TZDBTable& box);
TBoxLocation BoxLocationOf(const zdb::TZDBTable& box);

// The bookset-level place or room row (CurrentBookset, 0, letter, parent,
// number) without (Take) or with (Put) the box; false when there is none.
bool TakeBoxOutOfLocation(TListType letter, int32_t parent, int32_t number,
                          const TBoxContents& box);
bool PutBoxIntoLocation(TListType letter, int32_t parent, int32_t number, const TBoxContents& box);

// Every item of the box follows it from `shown` (serious errors "0071" an
// item of its links is missing, "0072" an item is in another box).
void MoveBoxItems(int32_t boxNo, const TBoxLocation& shown);

// What a relocation moved.
struct TBoxMoved {
  bool Place = false;  // the place changed
  bool Room = false;   // the room changed (or the place)
  bool Zone = false;
  bool Items = false;  // the items followed
};

// Steps 1 and 2 above, for the box whose row now holds `chosen`; `renamed`:
// its upper-case name changed.
TBoxMoved RelocateBox(int32_t boxNo, const TBoxLocation& shown, const TBoxLocation& chosen,
                      bool renamed, const TBoxContents& contents);

}  // namespace app
