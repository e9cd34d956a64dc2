/*
 * Holds fixed-size records in memory chunks of delta_ slots each, with a bitmap in which a set bit
 * marks a slot without a record. Inserts append after the last used slot, so slot order is
 * insertion order, and the slot number serves as the record's ID. Deleting only sets the bit and
 * moves the first or last slot inward when needed; reads and position counts then skip holes a
 * 64-bit word at a time. Each successful change also raises changeCounter_, so that anything built
 * over the records can tell it is out of date.
 */
#include "engine/storage/record/ZDBMemoryRecordManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"

namespace zdb {

// A delta below 1 is raised to 1, because Slot divides by it.
TZDBMemoryRecordManager::TZDBMemoryRecordManager(int32_t recordBufferSize, int32_t delta)
    : delta_(delta < 1 ? 1 : delta) {
  if (recordBufferSize <= 0) {
    throw EZDBException::CreateFmt(ecMemoryRecordSize, "Invalid record size = %d",
                                   recordBufferSize);
  }
  recordBufferSize_ = recordBufferSize;
}

TZDBMemoryRecordManager::~TZDBMemoryRecordManager() {
  FreeChunks();
}

void TZDBMemoryRecordManager::FreeChunks() noexcept {
  for (uint8_t*& chunk : chunks_) ZDBMemoryManager->ReleaseMem(chunk);
  chunks_.clear();
  holes_.clear();
  capacity_ = 0;
}

// The slot must be below capacity_; nothing is checked here. With delta_ 100, slot 250 is record
// 50 of chunk 2. Growing adds chunks without moving old ones, so a record's address holds until
// the chunks are freed.
uint8_t* TZDBMemoryRecordManager::Slot(int32_t slot) const {
  return chunks_[static_cast<size_t>(slot / delta_)] +
         static_cast<size_t>(slot % delta_) * static_cast<size_t>(recordBufferSize_);
}

const uint8_t* TZDBMemoryRecordManager::SlotData(int32_t slot) const {
  return Slot(slot);
}

// The range test must come first, since it keeps the bitmap index inside holes_. Slots past the
// last record count as holes, so they are refused as well.
bool TZDBMemoryRecordManager::IsRecord(int64_t slot) const {
  return slot >= 0 && slot < capacity_ &&
         ((holes_[static_cast<size_t>(slot >> 6)] >> (slot & 63)) & 1) == 0;
}

void TZDBMemoryRecordManager::SetHole(int32_t slot, bool hole) {
  uint64_t& word = holes_[static_cast<size_t>(slot >> 6)];
  const uint64_t mask = uint64_t{1} << (slot & 63);
  word = hole ? word | mask : word & ~mask;
}

bool TZDBMemoryRecordManager::Grow() {
  // The sum is made in 64 bits so that it cannot overflow before the test; slot numbers must fit
  // an int32_t.
  const int64_t capacity = int64_t{capacity_} + delta_;
  if (capacity > INT32_MAX) return false;
  const int64_t bytes = int64_t{delta_} * recordBufferSize_;
  if (bytes > TZDBMemoryManager::kMaxBlockSize) return false;
  // The list entry is made before the memory is taken, so a failing push_back cannot leak a chunk.
  // If GetMem fails, the entry is removed again and the table is as it was.
  chunks_.push_back(nullptr);
  try {
    chunks_.back() = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(bytes));
  } catch (const EZDBException&) {
    chunks_.pop_back();
    return false;
  }
  // New slots are holes until a record takes them (the bits past Capacity
  // in the last word are holes from the start).
  holes_.resize(static_cast<size_t>((capacity + 63) / 64), ~uint64_t{0});
  capacity_ = static_cast<int32_t>(capacity);
  return true;
}

void TZDBMemoryRecordManager::EmptyTable(int32_t) {
  FreeChunks();
  recordCount_ = 0;
  firstSlot_ = 0;
  lastSlot_ = 0;
  noDeletions_ = true;
  // Whatever was built over the old records is out of date.
  ++changeCounter_;
}

bool TZDBMemoryRecordManager::InsertRecord(int32_t, const uint8_t* buffer, TZDBRecordID& recordID) {
  if (buffer == nullptr) return false;
  const bool empty = recordCount_ == 0;
  // Holes between records are not filled, but slots freed at the end are used again because
  // lastSlot_ moves back on a delete. One Grow is enough, as the slot is at most capacity_.
  const int64_t slot = empty ? 0 : int64_t{lastSlot_} + 1;
  if (slot >= capacity_ && !Grow()) return false;
  const auto at = static_cast<int32_t>(slot);
  std::memcpy(Slot(at), buffer, static_cast<size_t>(recordBufferSize_));
  SetHole(at, false);
  if (empty) {
    // Slots from 0 on, without holes, from here.
    firstSlot_ = at;
    noDeletions_ = true;
  }
  lastSlot_ = at;
  ++recordCount_;
  ++changeCounter_;
  recordID = {at, 0};
  return true;
}

bool TZDBMemoryRecordManager::UpdateRecord(int32_t, const uint8_t* buffer,
                                           const TZDBRecordID& recordID) {
  // A deleted slot is refused: writing it would bring back bytes no index
  // or bitmap knows about.
  if (buffer == nullptr || !IsRecord(recordID.PageNo)) return false;
  std::memcpy(Slot(recordID.PageNo), buffer, static_cast<size_t>(recordBufferSize_));
  ++changeCounter_;
  return true;
}

bool TZDBMemoryRecordManager::DeleteRecord(int32_t, const TZDBRecordID& recordID) {
  const int32_t slot = recordID.PageNo;
  if (recordCount_ == 0 || !IsRecord(slot)) return false;
  SetHole(slot, true);
  --recordCount_;
  if (recordCount_ == 0) {
    firstSlot_ = 0;
    lastSlot_ = 0;
  } else {
    // The bit is already set, so the search passes over this slot. Records remain, so the slot
    // cannot be both first and last, and the search that runs finds one.
    if (slot == firstSlot_) firstSlot_ = NextRecord(slot);
    if (slot == lastSlot_) lastSlot_ = PriorRecord(slot);
  }
  noDeletions_ = false;
  ++changeCounter_;
  return true;
}

// The start need not hold a record, so a cursor can step on from one that was deleted. From slot
// 69 the search starts at 70, in word 1, with bits 0 to 5 masked off; later words are taken whole.
// Returns -1 when no record follows.
int32_t TZDBMemoryRecordManager::NextRecord(int32_t slot) const {
  int64_t from = int64_t{slot} + 1;
  if (from >= capacity_ || slot >= lastSlot_) return -1;
  size_t word = static_cast<size_t>(from >> 6);
  uint64_t records = ~holes_[word] & (~uint64_t{0} << (from & 63));
  const size_t words = holes_.size();
  while (records == 0) {
    if (++word >= words) return -1;
    records = ~holes_[word];
  }
  const int64_t found = static_cast<int64_t>(word) * 64 + std::countr_zero(records);
  return found <= lastSlot_ ? static_cast<int32_t>(found) : -1;
}

int32_t TZDBMemoryRecordManager::PriorRecord(int32_t slot) const {
  if (slot < 1 || slot <= firstSlot_ || capacity_ == 0) return -1;
  int64_t from = std::min<int64_t>(int64_t{slot} - 1, capacity_ - 1);
  size_t word = static_cast<size_t>(from >> 6);
  // Shifting left and back drops the bits above the start. From slot 70 the search starts at 69,
  // bit 5 of word 1, so the shift is 58 and bits 0 to 5 remain, which are slots 64 to 69.
  const int shift = 63 - static_cast<int>(from & 63);
  uint64_t records = (~holes_[word] << shift) >> shift;
  while (records == 0) {
    if (word == 0) return -1;
    records = ~holes_[--word];
  }
  const int64_t found = static_cast<int64_t>(word) * 64 + 63 - std::countl_zero(records);
  return found >= firstSlot_ ? static_cast<int32_t>(found) : -1;
}

void TZDBMemoryRecordManager::ReadRecord(int32_t, TZDBRecordRequest& request) {
  if (recordCount_ == 0) {
    request.Result = grrAfterLast;
    return;
  }
  int32_t found = -1;
  if (request.Bof || request.Eof) {
    bool toFirst = false;
    if (!EntersFromEnd(request, toFirst)) return;
    found = toFirst ? firstSlot_ : lastSlot_;
  } else {
    const int32_t slot = request.RecordID.PageNo;
    switch (request.Mode) {
      case grmCurrent:
        if (!IsRecord(slot)) {
          request.Result = grrNotFound;
          return;
        }
        found = slot;
        break;
      case grmNext:
        // A negative slot stands before all records, so next enters at the first one; likewise,
        // prior from beyond the last slot enters at the last.
        found = slot < 0 ? firstSlot_ : NextRecord(slot);
        if (found < 0) {
          request.Result = grrAfterLast;
          return;
        }
        break;
      case grmPrior:
        found = slot > lastSlot_ ? lastSlot_ : PriorRecord(slot);
        if (found < 0) {
          request.Result = grrBeforeFirst;
          return;
        }
        break;
    }
  }
  // Without a buffer, next and prior still move the position but copy nothing and do not count as
  // a read. Reading the current record without one is an error.
  if (request.Buffer != nullptr) {
    std::memcpy(request.Buffer, Slot(found), static_cast<size_t>(recordBufferSize_));
    ++recordsRead_;
  } else if (request.Mode == grmCurrent) {
    throw EZDBException(ecMemoryRecordRead, "Error retrieving record");
  }
  request.RecordID = {found, 0};
  request.Bof = false;
  request.Eof = false;
  request.Result = grrFound;
}

int32_t TZDBMemoryRecordManager::CompareRecordIDs(const TZDBRecordID& id1,
                                                  const TZDBRecordID& id2) {
  return id1.PageNo == id2.PageNo ? 0 : id1.PageNo > id2.PageNo ? 1 : -1;
}

// The range test keeps Slot inside the chunks. A hole is harmless here, because its memory is
// still allocated. The record's first and last bytes are both hinted, as it may span cache lines.
void TZDBMemoryRecordManager::PrefetchRecord(const TZDBRecordID& recordID) {
  const int32_t slot = recordID.PageNo;
  if (slot < 0 || slot >= capacity_) return;
  const uint8_t* data = Slot(slot);
  __builtin_prefetch(data);
  __builtin_prefetch(data + recordBufferSize_ - 1);
}

int64_t TZDBMemoryRecordManager::GetApproxRecNo(int32_t, const TZDBRecordID& recordID) {
  const int32_t slot = recordID.PageNo;
  if (recordCount_ == 0 || slot < firstSlot_ || slot > lastSlot_) return -1;
  if (recordCount_ == 1 || lastSlot_ == firstSlot_) return 1;
  // The slot's share of the used slots, as a share of the records: exact
  // without holes, and always inside 1 .. RecordCount.
  const double share = static_cast<double>(slot - firstSlot_) / (lastSlot_ - firstSlot_);
  // With 4 records in slots 0 to 9, slot 3 has share 3/9, which gives 1 of 3 steps and so record
  // 2. The first slot gives 1 and the last gives 4.
  return std::llround(share * static_cast<double>(recordCount_ - 1)) + 1;
}

// The result counts from 1. With holes at 3 and 65, slot 70 gives 71 - 2 = 69. Without deletions
// the bitmap need not be read.
int64_t TZDBMemoryRecordManager::PositionOfSlot(int64_t slot) const {
  if (slot < 0 || slot >= capacity_) return -1;
  if (noDeletions_) return slot + 1;
  // Records in slots 0 .. slot: the slots minus the holes among them.
  const auto last = static_cast<size_t>(slot >> 6);
  int64_t holes = 0;
  for (size_t word = 0; word < last; ++word) holes += std::popcount(holes_[word]);
  const int keep = static_cast<int>(slot & 63) + 1;
  // A full word is handled apart, since shifting a 64-bit value by 64 is undefined.
  const uint64_t mask = keep == 64 ? ~uint64_t{0} : (uint64_t{1} << keep) - 1;
  holes += std::popcount(holes_[last] & mask);
  return slot + 1 - holes;
}

// Here n counts from 0, one less than what PositionOfSlot returns. With holes at 3 and 65, n = 68
// passes the 63 records of word 0, leaving 5 to pass in word 1, and ends at slot 70.
int64_t TZDBMemoryRecordManager::SlotOfPosition(int64_t n) const {
  if (n < 0 || n >= recordCount_) return -1;
  if (noDeletions_) return n;
  int64_t left = n;  // records still to pass
  for (size_t word = 0; word < holes_.size(); ++word) {
    uint64_t records = ~holes_[word];
    const int count = std::popcount(records);
    if (left >= count) {
      left -= count;
      continue;
    }
    // Each step clears the lowest set bit, which passes one record; the lowest bit left is the one
    // wanted.
    for (; left > 0; --left) records &= records - 1;
    return static_cast<int64_t>(word) * 64 + std::countr_zero(records);
  }
  return -1;
}

}  // namespace zdb
