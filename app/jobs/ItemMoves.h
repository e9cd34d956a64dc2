// One item moved to another category, item book or box, as the mover of
// categories, books and boxes moves it: the item's row, its links in
// Cross and its share of the stored totals (bookset, books, list entries,
// this month's snapshots) go from the old owner to the new one together,
// in one transaction per item, so that an error or an end of the program
// leaves the item wholly where it was or wholly where it went.
//
//   move          Items row             Cross                 totals
//   category      IT0070, IT0074        the item's "C" link   out of S, into T
//                                       re-numbered; made
//                                       from S 0, deleted to
//                                       T 0
//   book          IT0010                every link of the     out of the old book
//                                       old book              and into the new
//                                                             (book level only)
//   box           box, place, room,     box, place, room,     ShiftItemLocationTotals
//                 zone with names       zone links            out and in
//
// The item is named by its upper-case name (IT0020). A row the move needs
// and cannot find is a serious error (ShowAbortBox) that undoes the item's
// rows. Nothing here asks the item editor or the windows: the mover does.
//
// Threads: the GUI thread only; the data module's shared cursors.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/Currency.h"

namespace app {

// source, target: category numbers (0 "*UNASSIGNED"); targetName the
// target's name as the choice shows it. Serious errors "0095" the item is
// missing, "0096" its link to the source category is missing.
void MoveItemToCategory(const std::string& key, int32_t source, int32_t target,
                        const std::string& targetName);

// The two books' totals after a book move, for the book list.
struct TBookMoveTotals {
  int32_t FromItems = 0, ToItems = 0;
  rtl::Currency FromValue, ToValue, ItemValue;
};

// Serious errors "0101" the item is not in the source book, "0102" and
// "0103" a book row missing after the posts.
TBookMoveTotals MoveItemToBook(const std::string& key, int32_t fromBook, int32_t toBook);

// box: the box to put it in (its place, room and zone with it), 0 out of
// every box (no place, room or zone left). Serious error "0107" the item
// is missing.
void MoveItemToBox(const std::string& key, int32_t box);

}  // namespace app
