// The monthly snapshots: one Snapshot row per key and year holds, for every
// month, the item count, value, paid and replacement of the key's owner (the
// bookset, a book, a list entry at bookset or book level, an entity in one
// role) as they stood after the last change in that month.
//
// Key (index "idxPrimaryKey") and fields of a row:
//   XM0010 book (0: bookset, bookset-level entries, entities)
//   XM0020 list-type letter ("0": the totals of the bookset or a book)
//   XM0024 parent (the place of a room, else 0)
//   XM0025 entry number (0 for the bookset and book totals)
//   XM0030 entity role letter for entity rows, else "0"
//   XM0040 year
//   XM0043 created (date-time), XM0046 zero date-time
//   month m (1 to 12), from XM0050 + 40 (m - 1): count (int32), value +10,
//   paid +20, replacement +30 (currency), written flag +35 (boolean)
//
// A row is made by the first write of a key in a year whose figures are not
// all 0; it then starts with the December figures of the key's latest
// earlier year in every month, and the write sets its month and every later
// one. The roll-ups never delete a row.
//
// The routines work on DataMod->Snapshot (opened on first use, left on
// "idxPrimaryKey"). Serious errors ("0090" a role on anything but an entity,
// "0171" a month outside 1 to 12, "0203" a back date not before the
// posting) end the program before anything is written; database errors of
// a post reach the caller.
//
// Threads: the GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataModRecords.h"
#include "app/datamodel/KeyHash.h"
#include "platform/rtl/Currency.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// A snapshot row's key, its year aside (Letter "0" for the bookset's and a
// book's own totals, Role "0" but for entities).
struct TSnapshotKey {
  int32_t Book = 0;
  char Letter = '0';
  int32_t Parent = 0;
  int32_t Entry = 0;
  char Role = '0';
  bool operator==(const TSnapshotKey&) const = default;
};

struct TSnapshotKeyHash {
  size_t operator()(const TSnapshotKey& k) const {
    return HashKeyParts({static_cast<uint32_t>(k.Book), static_cast<uint8_t>(k.Letter),
                         static_cast<uint32_t>(k.Parent), static_cast<uint32_t>(k.Entry),
                         static_cast<uint8_t>(k.Role)});
  }
};

// Figures all 0 make no row of a year (UpdateSnapshot).
inline bool NoFigures(const TSnapshotFigures& f) {
  return f.Count == 0 && f.Value == rtl::Currency() && f.Paid == rtl::Currency() &&
         f.Replacement == rtl::Currency();
}

// Writes DataMod->SnapshotFigures into month `month` and every later month
// of the key's row of `year`, making the row when needed (for figures all 0
// only when evenWhenEmpty, as the location shifts do). Nothing for the
// not-covered policy (letter "I", entry 0).
void UpdateSnapshot(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t month,
                    TListType listLetter, char role, bool evenWhenEmpty = false);

// The snapshot (role "0") of the Lists row `lists` stands on, also while it
// is edited: its book, letter, parent and number; its SR0140, SR0150,
// SR0265 and SR0270 written into `month` and the later months of `year`,
// the row made when missing even for figures all 0.
void UpdateEntrySnapshot(const zdb::TZDBTable& lists, int32_t year, int32_t month);

// Leaves in DataMod->SnapshotCarry the December figures of the key's latest
// row before `year` (zeros when there is none); moves Snapshot. `month` is
// not used.
void ReadPriorSnapshot(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t month,
                       TListType listLetter, char role);

// On the Snapshot row in edit or insert state: count, value, paid,
// replacement and the written flag of `month` and every later month set to
// the arguments; nothing is posted. `spare` is not used.
void ResetSnapshotXM(int32_t month, int32_t count, bool flag, rtl::Currency value,
                     rtl::Currency paid, rtl::Currency replacement, int32_t spare = 0);

// For a change back-dated to (ItemDelta.Year, ItemDelta.Month), after
// UpdateSnapshot wrote (year, month): adds ItemDelta.Value to the value of
// the months from the back date up to the month before (year, month), in
// the rows of the key that exist (the back date's own year's row is made
// when missing, from the carried figures).
void UpdateMonthlySnapshot(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t month,
                           TListType listLetter, char role);

// UpdateMonthlySnapshot's walk with the back date and the amount given:
// `value` added to the months from (backYear, backMonth) up to the month
// before (year, month), the back year's row made when missing, also for a
// value of 0. Nothing for the not-covered policy.
void AddBackdatedValue(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t month,
                       TListType listLetter, char role, int32_t backYear, int32_t backMonth,
                       rtl::Currency value);

// Adds ItemDelta.Value to the value of months fromMonth to toMonth of the
// Snapshot row being edited and posts it (also when fromMonth > toMonth).
void AddValueToMonths(int32_t fromMonth, int32_t toMonth);

}  // namespace app
