// The row filler of the item reports that group items under list entries
// (types 2 to 12, 14, 16 to 18): it walks the entries of the report's list
// type in name order (Lists40 on "ByName") and writes one line per item
// linked to an entry, taking the links from Cross on "ByType"; the items
// without a category come from Items, the items closed on a claim from
// History. The lines go into Reports in one transaction (LineWriting.h).
//
// The entries walked, by report type, and where the chosen one comes from
// (an index below the one named means all entries):
//   2  boxes (X)               book list, 1 and above; the boxes of the
//                              chosen place, room and zone
//   3  categories (C)          entry list, 2 and above (1: the items
//                              without a category only)
//   4, 14, 16  places (P), or the rooms (R) of the chosen place when a room
//                              is chosen
//   5  claims (L)              entry list, 4 and above (1 to 3: the open,
//                              filed or paid claims; 0 all three)
//   6, 7  policies (I), warranties (W)            entry list, 1 and above
//   8, 9, 10, 18  the entities (E) by role: benefactor, made by, seller,
//                              owner (the item's field of the role names
//                              the entity)         entry list, 1 and above
//   11 the entities as primary beneficiary        primary list, 2 and above
//   12 closed claims (L in state "5"), items from History; entry list
//   17 boxes (X), all of them                     entry list, 1 and above
//
// The lines (a blank line, ClearReportLine, with):
//   X C L I W  RT0010 the item's book key ("*ALL" consolidated and for
//              type 2) and RT0310 its name; RT0020 the entry's key, RT0320
//              its name, RT0220 its number; RT0030 the item's key, RT0330
//              its name; policies and warranties RT0040/0240/0340 the
//              provider; claims the policy, and RT0350 the claim's state.
//              An empty box of type 2: RT0030 "~NONE".
//   P R        RT0020 the place (24 "z" none), RT0030 the room and RT0040
//              the zone by the print order ("*ALL" otherwise), RT0050 the
//              item's key; the item's place, room and zone numbers
//   roles      as C, the entity in RT0020
//   B          RT0020 the primary, RT0030 the contingent (print order
//              CONTINGENT, else "*ALL"), RT0040 the item's key
//   uncategorized  RT0020 24 "z", RT0030 the item's key
//   closed     RT0020/0030 the History row's claim and item keys, RT0040
//              the claim's policy, RT0320 the claim's name, RT0330 the
//              item's name
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>

#include "app/reports/ReportChoices.h"

namespace app {

// Empties Reports and writes the lines of the report the choices name;
// nothing for a type that groups no entries, or a chosen entry that is no
// longer in the list. Cross gets its index back, whatever happens.
void FillEntryLines(const TReportChoices& choices);

// The chosen place, room and zone as numbers: 0 for ALL, -1 for
// UNASSIGNED, else the entry's number (0 when there is none).
struct TChosenLocation {
  int32_t Place = 0;
  int32_t Room = 0;
  int32_t Zone = 0;
};
TChosenLocation ResolveChosenLocation(const TReportChoices& choices);

// Whether an item (its box, room and zone numbers) passes the location
// reports' choices: type 14 refuses boxed items and 16 the others; in a
// place (`inRoom` false) the UNASSIGNED room passes only items without a
// room; in a room the zone choice decides.
bool ItemInChosenLocation(const TReportChoices& choices, const TChosenLocation& location,
                          bool inRoom, int32_t box, int32_t room, int32_t zone);
// Whether a box (its place, room and zone) is one of the chosen location's
// (type 2); every box passes in type 17.
bool BoxInChosenLocation(const TReportChoices& choices, const TChosenLocation& location,
                         int32_t place, int32_t room, int32_t zone);

}  // namespace app
