// The recent record changes of one table, in the order of its change
// counter: the record each change touched, and the indexes it moved an
// entry of. A cursor's record bitmap stamped with a counter value the
// journal still holds catches up by testing those records alone
// (TZDBTableData::RefreshBitmap), instead of every record of the table.
//
// The entries form one chain: each change begins at the counter value the
// one before it ended at. A change that begins anywhere else (the counter
// moved without the journal: another process's changes, changes undone)
// starts the chain anew, and so does Clear, which the table data calls
// whenever changes are undone or its records change in another way.
// Beyond kCapacity changes the oldest go. The chain answers for the
// changes made through this table data only; what the counter says about
// the rest stays the counter's (a bitmap stamped with the current value is
// current).
//
// Indexes are named by a bit of their object id (IndexBit): two indexes
// may share one, which only makes a bitmap rebuild its positions when it
// need not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/storage/record/ZDBRecordID.h"

namespace zdb {

inline uint64_t IndexBit(int32_t indexID) {
  return uint64_t{1} << (static_cast<uint32_t>(indexID) & 63U);
}
// An insert or a delete moves an entry of every index.
inline constexpr uint64_t kEveryIndex = ~uint64_t{0};

class TZDBChangeJournal {
 public:
  struct TEntry {
    int32_t Before = 0;
    int32_t After = 0;
    TZDBRecordID RecordID{};
    uint64_t MovedIndexes = 0;
  };
  static constexpr size_t kCapacity = 4096;

  TZDBChangeJournal() = default;
  TZDBChangeJournal(const TZDBChangeJournal&) = delete;
  TZDBChangeJournal& operator=(const TZDBChangeJournal&) = delete;

  // A change took the counter from before to after.
  void Note(int32_t before, int32_t after, const TZDBRecordID& recordID, uint64_t movedIndexes);
  void Clear();

  // The number of changes from stamp to current, when the journal holds
  // every one of them (0 when stamp is current); -1 when it does not.
  int64_t CountSince(int32_t stamp, int32_t current) const;
  // The i-th of the last count changes (0 = the oldest of them).
  const TEntry& Recent(int64_t count, int64_t i) const;

 private:
  const TEntry& At(size_t i) const { return entries_[(start_ + i) % entries_.size()]; }

  // A ring of at most kCapacity entries, the oldest at start_.
  std::vector<TEntry> entries_;
  size_t start_ = 0;
  size_t size_ = 0;
};

}  // namespace zdb
