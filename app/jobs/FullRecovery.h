// The full data recovery: after a run of the program that did not end
// normally, every stored total, counter and cross reference of the bookset
// to recover (SC1360 of the first System row) and the current year's
// snapshots are rebuilt from the items, and an interrupted item rename is
// finished. Steps, in this order, each to its end:
//   1. ResetCurrentYearSnapshots  the current year's months from this one
//                                 on are to be zeroed
//   2. RecountBooks               number of books and next book number
//   3. RecountListEntries         entry counts and next numbers per list
//                                 type; every entry's item totals cleared
//   4. RebuildListTotals          the items walked once: entry, book and
//                                 bookset totals, the cross references,
//                                 references to missing entries dropped
//   5. AddBoxesToLocations        each box counts in its place and room
//   6. CountRoomsPerPlace         rooms per place; then the entries whose
//                                 figures changed are written
//   7. FinishItemRename           an interrupted item rename
//   8. RecoverSnapshots           this month's snapshots of the bookset,
//                                 the books, the entries and the roles
// Steps 3 to 6 add up in memory and write each changed Lists row once;
// step 8 writes each snapshot row of the year once, with the figures step 1
// and step 8 together give it. Rows are written in batches (JobWrites.h):
// an interrupted recovery leaves the open flag set, so the next start runs
// it again from the beginning, which finishes it.
//
// The cross references are rebuilt by difference: a link an item still
// has keeps its row (and its creation time), a link no item has goes, a
// missing one is made dated now.
//
// Messages: the serious errors of the steps end the program (the box
// raises; nothing after it runs); warnings are message boxes and the
// recovery goes on.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/jobs/RecoveryEntries.h"

namespace app {

class TfrmRecovery;
class TJobWrites;
struct TSnapshotPlan;

// Runs the eight steps for the window (its labels and bar show the work).
void RunFullRecovery(TfrmRecovery& window);

class TFullRecovery {
 public:
  // bookset: the bookset to recover; the snapshots and the rename work on
  // CurrentBookset (both are 0 at start-up). A claim no longer open keeps
  // the totals it had, but a filed or paid one after a repair that lost
  // rows (afterLoss): its items may be gone.
  TFullRecovery(TfrmRecovery& window, int32_t bookset, bool afterLoss = false);
  ~TFullRecovery();
  TFullRecovery(const TFullRecovery&) = delete;
  TFullRecovery& operator=(const TFullRecovery&) = delete;

  void ResetCurrentYearSnapshots();
  void RecountBooks();
  void RecountListEntries();
  void RebuildListTotals();
  void AddBoxesToLocations();
  void CountRoomsPerPlace();
  // Writes the entries whose figures changed (after step 6).
  void WriteEntries();
  void RecoverSnapshots();

  // The entries as rebuilt so far (after RecountListEntries).
  TRecoveryEntries& Entries() { return entries_; }

 private:
  // RebuildListTotals' parts.
  struct TItemWalk;
  void WalkBookItems(TItemWalk& walk, int32_t book);
  int32_t CheckEntryReference(TItemWalk& walk, TListType letter, int32_t subKey, int32_t number);
  void AddItemToEntries(TItemWalk& walk, TListType letter, int32_t book, int32_t number,
                        int32_t roleIndex = 0);
  void RebuildCrossReferences(TItemWalk& walk);
  void WriteBooksetTotals(TItemWalk& walk);
  // RecoverSnapshots' subjects: the bookset, the books, the entries.
  void WriteSubjects(TJobWrites& writes);
  // The claim of that status takes its totals from its items.
  bool RebuildsClaim(char status) const;

  TfrmRecovery& window_;
  int32_t bookset_;
  bool afterLoss_;
  TRecoveryEntries entries_;
  std::unique_ptr<TSnapshotPlan> snapshots_;
  bool entriesWritten_ = false;
};

}  // namespace app
