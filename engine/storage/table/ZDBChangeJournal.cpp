#include "engine/storage/table/ZDBChangeJournal.h"

namespace zdb {

void TZDBChangeJournal::Note(int32_t before, int32_t after, const TZDBRecordID& recordID,
                             uint64_t movedIndexes) {
  if (size_ > 0 && At(size_ - 1).After != before) Clear();
  const TEntry entry{before, after, recordID, movedIndexes};
  if (entries_.size() < kCapacity) {
    // Still growing: the ring has not wrapped, start_ is 0.
    entries_.push_back(entry);
    ++size_;
    return;
  }
  if (size_ < kCapacity) {
    entries_[(start_ + size_) % kCapacity] = entry;
    ++size_;
    return;
  }
  entries_[start_] = entry;
  start_ = (start_ + 1) % kCapacity;
}

void TZDBChangeJournal::Clear() {
  // The ring keeps its room: a table that changes often fills it again.
  start_ = 0;
  size_ = 0;
  if (entries_.size() < kCapacity) entries_.clear();
}

int64_t TZDBChangeJournal::CountSince(int32_t stamp, int32_t current) const {
  if (stamp == current) return 0;
  if (size_ == 0 || At(size_ - 1).After != current) return -1;
  for (size_t i = size_; i-- > 0;) {
    if (At(i).Before == stamp) return static_cast<int64_t>(size_ - i);
  }
  return -1;
}

const TZDBChangeJournal::TEntry& TZDBChangeJournal::Recent(int64_t count, int64_t i) const {
  return At(size_ - static_cast<size_t>(count) + static_cast<size_t>(i));
}

}  // namespace zdb
