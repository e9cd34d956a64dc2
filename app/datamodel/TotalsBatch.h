// The item road's roll-ups of many item saves posted together: while a
// TTotalsBatch is open, ApplyTotalsDelta, UpdateEntryTotals and
// UpdateStatusTotals (ItemTotals.h, EntryTotals.h) add each save's share to
// the sums of the rows it reaches (the bookset and the book, each list
// entry at both levels and in each role, the status totals) instead of
// posting it; Post then writes each of those rows and its snapshot once.
// Everything else of a save (the item's row, its links, its pictures, its
// value history) is written by the save itself.
//
// The rows Post leaves are the rows the saves posted one by one leave: the
// totals are sums (a size pair is normalised from its whole either way); a
// snapshot row of the month ends with the last figures, and is made also
// for figures all 0 when the figures along the way were not all the same
// (then one of them was not 0, and made it). Warnings of a total below 0 or
// of a missing row come once per Post instead of once per save.
//
// The checks that read a total before a save (a box's or a room's volume
// against its capacity, the book's value against its limit, the book's
// item count the editor shows) add what the open batch holds (Held...), so
// that each save is checked against the file as the saves before it would
// have left it.
//
// For a job that writes in units of many saves (the CSV import): it posts
// the batch inside the unit's transaction, so that a unit's totals reach the
// file with its rows; a unit rolled back drops its batch. Saves of another
// book or month than the held ones are added after the held ones are
// posted. One batch is open at a time.
//
// Threads: the GUI thread only; Post uses the roll-ups' cursors.
#pragma once

#include <cstdint>
#include <memory>

#include "app/datamodel/Codes.h"
#include "platform/rtl/Currency.h"

namespace app {

struct TEntryRoll;
struct TTotalsAdds;

class TTotalsBatch {
 public:
  // The open batch from here to its end.
  TTotalsBatch();
  ~TTotalsBatch();
  TTotalsBatch(const TTotalsBatch&) = delete;
  TTotalsBatch& operator=(const TTotalsBatch&) = delete;

  // The batch the roll-ups add to, or null.
  static TTotalsBatch* Open();

  // ApplyTotalsDelta's deltas of a save.
  void AddTotals(int32_t bookNo, const TTotalsAdds& adds);
  // UpdateEntryTotals's roll of a save; a box's roll gets the box's place
  // and room (BoxPlace, BoxRoom) as UpdateEntryTotals gives them.
  void AddEntry(TEntryRoll& roll);
  // UpdateStatusTotals's deltas of a save.
  void AddStatusTotals(TItemStatus status, int32_t bookNo, rtl::Currency value, rtl::Currency claim,
                       int32_t count);

  // Posts the sums (in the caller's transaction, or in one of its own) and
  // empties the batch.
  void Post();

  // What the held saves add to the book's value and item count, and to the
  // volume (cubic inches) of an entry's bookset-level row.
  rtl::Currency HeldBookValue(int32_t bookNo) const;
  int32_t HeldBookItems(int32_t bookNo) const;
  int64_t HeldVolume(TListType letter, int32_t parent, int32_t entry) const;

 private:
  // Posts what is held first when the save is of another book or month.
  void Hold(int32_t bookNo);

  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace app
