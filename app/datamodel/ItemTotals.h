// The running totals of the items: per bookset in its System row and per
// item book in its Books row (with their monthly snapshots), and the two
// roads by which an item's change reaches them and its list entries.
//
// The item road (the item record services): the Items row is written, then
// ApplyTotalsDelta (bookset and book totals, their snapshots, the book
// list), then ReflectItemUpdate (the list entries, links and status
// totals). The item list's own deletion calls ReflectItemUpdate before it
// deletes the row and ApplyTotalsDelta after.
//
// The job road (claim closing, the claim value form, the movers, removal by
// status, the value calculation): ClearItemDelta, fill DataMod->ItemDelta
// with the item's contribution (negative amounts take out; a move posts
// twice), PostItemDelta.
//
// Totals (System / Books):
//   volume SC1610, SC1620 / BK0370, BK0380 (pair, base 1728)
//   weight SC3000, SC3010 / BK3000, BK3010 (pair, base 16)
//   items SC1630 / BK0260, value SC1640 / BK0060, paid SC1650 / BK0340,
//   replacement SC1660 / BK0330
//   items on claims: claim amount SC2170 / BK0710, value SC2175 / BK0715,
//   count SC2180 / BK0720
//   per status "1" to "8": the items' value and count (StatusTotalsOf)
//   counters SC1770 items deleted, SC1760 links deleted
// Status "C" keeps its totals in the claim fields; "9" (delete) has none.
//
// The roll-ups never refuse a change: a total below 0 is stored as computed
// and warned about. A row that a job needs and cannot find ends the program
// (serious errors "0046", "0047", "0104"); the roll-up's rows are then
// undone (TRollUpTransaction), as they are after a database error, which
// reaches the caller.
//
// Threads: the GUI thread only; the roll-ups use the data module's shared
// cursors and must not be interleaved with other users of System, Books,
// Lists, Lists20 or Snapshot.
#pragma once

#include <cstdint>

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataModRecords.h"
#include "platform/rtl/Currency.h"
#include "schema/Field.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// The fields of one status's totals; null for "C" and unknown codes.
struct TStatusTotals {
  TItemStatus Status;
  schema::MoneyField SystemAmount;
  schema::IntField SystemCount;
  schema::MoneyField BookAmount;
  schema::IntField BookCount;
};
const TStatusTotals* StatusTotalsOf(TItemStatus status);

// Adds the deltas to the bookset's and the book's totals, writes this
// month's (by the clock) bookset and book snapshots, tells the book list,
// and warns about totals below 0. A deletion (itemsDelta below 0) counts
// one deleted item in SC1770. A missing System or Books row is a warning
// ("[27]", "[54]") and ends the call. While a TTotalsBatch is open, the
// deltas are added to it instead.
void ApplyTotalsDelta(int32_t bookNo, int32_t cubicInchesDelta, int32_t ouncesDelta,
                      int32_t itemsDelta, rtl::Currency valueDelta, rtl::Currency paidDelta,
                      rtl::Currency replacementDelta);

// What ApplyTotalsDelta adds: one call's, or the sum of many that a
// TTotalsBatch holds.
struct TTotalsAdds {
  int64_t CubicInches = 0;
  int64_t Ounces = 0;
  int32_t Items = 0;
  rtl::Currency Value, Paid, Replacement;
  int32_t Deletions = 0;  // the calls that took an item out (SC1770)
  // The snapshots of this year are made also for figures all 0 (as
  // TEntryAdds::SnapshotEvenWhenEmpty).
  bool SnapshotEvenWhenEmpty = false;
};
// ApplyTotalsDelta of `adds`, also while a batch is open (the batch's own
// posting).
void PostTotalsAdds(int32_t bookNo, const TTotalsAdds& adds);

// Applies the value, claim amount and count deltas to the status totals of
// the book and the bookset ("1" to "8" by StatusTotalsOf, "C" in the claim
// fields); a missing Books or System row is a warning ("[57]", "[58]").
// While a TTotalsBatch is open, the deltas are added to it instead.
void UpdateStatusTotals(TItemStatus status, int32_t bookNo, rtl::Currency value,
                        rtl::Currency claim, int32_t count);
// UpdateStatusTotals, also while a batch is open.
void PostStatusTotals(TItemStatus status, int32_t bookNo, rtl::Currency value, rtl::Currency claim,
                      int32_t count);

// Resets DataMod->ItemDelta; Backdate, Month and Year keep their values.
void ClearItemDelta();

// The numbers of the item's list entries (box, category, claim, condition,
// place, policy, room, warranty, zone) and of its eight entity roles, from
// its Items row, into the delta.
void SetItemDeltaEntries(const zdb::TZDBTable& item, TItemDelta& d);

// Posts DataMod->ItemDelta into the bookset, the book and the item's list
// entries, dating the snapshots (year, month) and, when ItemDelta.Backdate
// says so, correcting the months since the back date. `day` is not used.
// Status "1" to "8" also changes its status totals; "C" and "9" post the
// general and entry totals only; any other code is the serious error
// "0104" before anything is touched.
void PostItemDelta(int32_t year, int32_t month, int32_t day);

// PostItemDelta's parts, for a caller that sums many deltas before it
// posts them (TValueChangeBatch):
// its refusal of a status without totals ("0104");
void CheckItemDeltaStatus(const TItemDelta& delta);
// the bookset's and the book's totals and snapshots, answering the figures
// the snapshots took;
struct TTotalsFigures {
  TSnapshotFigures Bookset, Book;
};
TTotalsFigures PostBooksetAndBookDelta(int32_t year, int32_t month);
// and the list entries, in their order: post(letter, book, entry) for each
// (PostEntryDelta's arguments).
template <class Post>
void ForEachDeltaEntry(const TItemDelta& d, Post&& post);

// The pair arithmetic of the job road: the work pair changed by
// ItemDelta.CubicInches (ItemDelta.Ounces), normalised, then a warning for
// each part below 0; the values stand all the same.
void AddVolumeDelta(int32_t& cubicFeet, int32_t& cubicInches);
void AddWeightDelta(int32_t& pounds, int32_t& ounces);

// The entity ItemDelta names in role 1 to 8 (the order of TEntityRole).
int32_t ItemDeltaEntity(const TItemDelta& delta, int32_t roleIndex);
// ItemDelta.Backdate is set and its month lies before (year, month).
bool BackdatedBefore(const TItemDelta& delta, int32_t year, int32_t month);
// Names `entity` in role 1 to 8 of the delta.
void SetItemDeltaEntity(TItemDelta& delta, int32_t roleIndex, int32_t entity);

template <class Post>
void ForEachDeltaEntry(const TItemDelta& d, Post&& post) {
  // The bookset level (book 0) is left out with BookLevelOnly except for
  // conditions, zones and entities.
  const bool booksetLevel = !d.BookLevelOnly;
  auto both = [&](TListType letter, int32_t entry) {
    if (booksetLevel) post(letter, 0, entry);
    post(letter, d.Book, entry);
  };
  if (d.Box > 0) both(TListType::Box, d.Box);
  if (d.CountUnassignedPlace && d.Place == 0) post(TListType::Place, d.Book, 0);
  if (d.Place > 0) both(TListType::Place, d.Place);
  if (d.Room > 0) both(TListType::Room, d.Room);
  both(TListType::Category, d.Category);
  if (d.Claim > 0 && booksetLevel && !d.KeepClaimTotals) post(TListType::Claim, 0, d.Claim);
  if (d.Condition != 0 && d.ItemCount != 0) post(TListType::Condition, 0, d.Condition);
  // An uninsured item counts in the not-covered policy (entry 0) on this road
  // too, as the item road and the full recovery count it.
  both(TListType::Policy, d.Policy > 0 ? d.Policy : 0);
  if (d.Warranty > 0 && booksetLevel) post(TListType::Warranty, 0, d.Warranty);
  if (d.Zone > 0 && d.ItemCount != 0) post(TListType::Zone, 0, d.Zone);
  // Each entity once, its roles matched inside the posting.
  for (int32_t role = 1; role <= 8; ++role) {
    const int32_t entity = ItemDeltaEntity(d, role);
    bool earlier = false;
    for (int32_t before = 1; before < role; ++before)
      earlier = earlier || ItemDeltaEntity(d, before) == entity;
    if (entity > 0 && !earlier) post(TListType::Entity, 0, entity);
  }
}

}  // namespace app
