// The row fillers of the item reports that walk the items themselves: the
// ALL ITEMS reports (types 1 and 15), the location reports when unassigned
// places are wanted (4, 14, 16), the items without a primary beneficiary
// (11) and the value history (13). Each empties Reports, walks Items in
// index order under a key range of the bookset, looks a book up only when
// the item's book changes, and writes its lines in one transaction. A line
// names its item by key (IT0020) in a group text; the templates find the
// item through Items on "ByItemAll" and print its fields from there.
//
// The lines of each filler, by the choices (ReportChoices.h):
//   ALL ITEMS       RT0010 the book key ("*ALL" consolidated, "*** NOT
//                   FOUND *** " for a missing book), RT0210 the book (0
//                   consolidated), RT0310 its name; by order: ITEM RT0020
//                   the item key; CATEGORY and PLACE RT0020 the entry's
//                   name in upper case (24 "z" unassigned), RT0030 the
//                   item key; ROOM RT0020 the place, RT0030 the room (24
//                   "z" unassigned), RT0040 the item key. Consolidated in
//                   ITEM order writes nothing: the template prints Items.
//   locations       RT0010/RT0310 the book; RT0020 the place, RT0030 and
//                   RT0040 "*ALL" or the room and the zone by the order;
//                   RT0050 the item key; posted by type and box (14 items
//                   not boxed, 16 boxed ones)
//   beneficiaries   items of status OWN or SELL without a primary
//                   beneficiary: RT0020, RT0030 "*UNASSIGNED", RT0040 the
//                   item key
//   value history   RT0010 the book, RT0020 the item key; EXCLUDE HISTORY
//                   one line an item; INCLUDE HISTORY the item's change
//                   lines (RT0030 yyyymmdd) or one "~NONE" line, then its
//                   closing line "99999999"
//
// Threads: the GUI thread only.
#pragma once

#include "app/reports/ReportChoices.h"

namespace app {

// What the options' View and Print run for types 1, 11, 13 and 15: the
// item range, then the type's filler.
void FillReportLines(const TReportChoices& choices);

// Items under the range of the book choice, on its first item:
// consolidated on "ByItemAll" (the bookset's items), otherwise on
// "idxPrimaryKey" from the lowest book (MinBookNo, or the one book) to the
// highest (9999, or the one book).
void SetItemRangeForBook(const TReportChoices& choices);

void FillAllItemLines(const TReportChoices& choices);
void FillLocationLinesFromItems(const TReportChoices& choices);
void FillUnassignedBeneficiaryLines(const TReportChoices& choices);
void FillValueSetupLines(const TReportChoices& choices);
void FillValueHistoryLines(const TReportChoices& choices);

}  // namespace app
