// The records of a memory table: fixed-size slots in the record layout the
// cursors use (null bitmap and field values, DataSize bytes), and a bit per
// slot that says whether it holds a record.
//
// Record id: PageNo = the slot number, Slot = 0. Record number = the slot
// number; storage order = slot order.
//
// Slots are appended after the last one in use (a new slot is LastSlot + 1,
// slot 0 when the table is empty): a deleted slot stays a hole until the
// table empties. The slots live in chunks of Delta slots each, one chunk
// added whenever every slot is taken, so that growing never moves a record.
//
// Invariants: every slot from FirstSlot to LastSlot is a record (bit 0) or
// a hole (bit 1); every slot outside that range has bit 1; RecordCount is
// the number of records; while NoDeletions, slot n holds the (n + 1)-th
// record.
//
// Not thread-safe: the table data's callers hold the database section.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/record/ZDBRecordManager.h"

namespace zdb {

class TZDBMemoryRecordManager : public TZDBBaseRecordManager {
 public:
  // recordBufferSize 0 raises 10011; delta is the chunk size in slots (at
  // least 1).
  TZDBMemoryRecordManager(int32_t recordBufferSize, int32_t delta);
  ~TZDBMemoryRecordManager() override;

  void EmptyTable(int32_t sessionID) override;
  // False when no slot or no memory is left.
  bool InsertRecord(int32_t sessionID, const uint8_t* buffer, TZDBRecordID& recordID) override;
  // False for a slot that holds no record.
  bool UpdateRecord(int32_t sessionID, const uint8_t* buffer,
                    const TZDBRecordID& recordID) override;
  bool DeleteRecord(int32_t sessionID, const TZDBRecordID& recordID) override;
  // Storage order; a request without a buffer moves without reading (but
  // grmCurrent raises 10019 without one).
  void ReadRecord(int32_t sessionID, TZDBRecordRequest& request) override;
  int32_t CompareRecordIDs(const TZDBRecordID& id1, const TZDBRecordID& id2) override;
  // The record's 1-based place estimated from its slot between FirstSlot
  // and LastSlot; -1 outside them or on an empty table.
  int64_t GetApproxRecNo(int32_t sessionID, const TZDBRecordID& recordID) override;
  // Asks the processor for the slot's bytes (records read in key order lie
  // scattered over the chunks).
  void PrefetchRecord(const TZDBRecordID& recordID) override;

  // The slot of the (n + 1)-th record in slot order; -1 when n is not in
  // 0 .. RecordCount - 1.
  int64_t SlotOfPosition(int64_t n) const;
  // The records in slots 0 .. slot (for a record: its 1-based position);
  // -1 beyond Capacity.
  int64_t PositionOfSlot(int64_t slot) const;

  // The slot holds a record.
  bool IsRecord(int64_t slot) const;
  // The slot's bytes (RecordBufferSize of them); the slot must exist.
  const uint8_t* SlotData(int32_t slot) const;

  int32_t Delta() const { return delta_; }
  int32_t Capacity() const { return capacity_; }
  int32_t FirstSlot() const { return firstSlot_; }
  int32_t LastSlot() const { return lastSlot_; }
  bool NoDeletions() const { return noDeletions_; }

 private:
  uint8_t* Slot(int32_t slot) const;
  void SetHole(int32_t slot, bool hole);
  // Adds one chunk; False when the slot numbers or the memory run out.
  bool Grow();
  // The nearest record after (before) slot, or -1.
  int32_t NextRecord(int32_t slot) const;
  int32_t PriorRecord(int32_t slot) const;
  void FreeChunks() noexcept;

  int32_t delta_;
  int32_t capacity_ = 0;
  int32_t firstSlot_ = 0;
  int32_t lastSlot_ = 0;
  bool noDeletions_ = true;
  // Blocks of the memory manager, delta_ slots each.
  std::vector<uint8_t*> chunks_;
  // Bit i of word i / 64 set = slot i holds no record; capacity_ bits.
  std::vector<uint64_t> holes_;
};

}  // namespace zdb
