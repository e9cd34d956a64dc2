// The records of a temporary table: append-only, in the record layout the
// cursors use (DataSize bytes each), in memory up to a tenth of the memory
// available when the manager is made and beyond that in a temporary file.
//
// Record id: the record's 0-based insertion number k as an unsigned 48-bit
// little-endian integer over the 6 bytes (PageNo holds the low 32 bits,
// Slot the high 16). Record number = k; storage order = insertion order.
//
// Records 0 .. MemoryRecordLimit - 1 live in memory (chunks of GrowthDelta
// records); record k >= MemoryRecordLimit lives in the file:
//
//   offset                               size              content
//   (k - MemoryRecordLimit) x RecordSize RecordBufferSize  record k
//
// The newest file records wait in a write buffer of WriteBufferRecords
// records and go to the file together when it is full or the table is
// read past it, so that a run of inserts costs one file write per buffer,
// and no reads. The file has no name from the moment it is made.
//
// With DisableTempFiles every record stays in memory at any count.
//
// Not thread-safe: the table data's callers hold the database section.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/storage/record/ZDBRecordManager.h"

namespace zdb {

class TZDBFileStream;

// The insertion number a temporary table's record id holds, and back.
inline int64_t TemporaryRecordNumber(const TZDBRecordID& recordID) {
  return static_cast<int64_t>(static_cast<uint32_t>(recordID.PageNo)) |
         (static_cast<int64_t>(recordID.Slot) << 32);
}
inline TZDBRecordID TemporaryRecordID(int64_t number) {
  return {static_cast<int32_t>(static_cast<uint32_t>(number & 0xFFFFFFFF)),
          static_cast<uint16_t>((number >> 32) & 0xFFFF)};
}

class TZDBTemporaryRecordManager : public TZDBBaseRecordManager {
 public:
  // Records of a temporary table cannot outgrow their 48-bit ids.
  static constexpr int64_t kMaxRecords = int64_t{1} << 48;

  // recordBufferSize 0 raises 10124; writeBufferRecords 0 counts as 1;
  // availableMemory -1 asks the memory manager (tests give a small one).
  TZDBTemporaryRecordManager(int32_t recordBufferSize, bool disableTempFiles, int32_t growthDelta,
                             int32_t writeBufferRecords, int64_t availableMemory = -1);
  ~TZDBTemporaryRecordManager() override;

  void EmptyTable(int32_t sessionID) override;
  // False on any failure (no memory, a file that cannot be written).
  bool InsertRecord(int32_t sessionID, const uint8_t* buffer, TZDBRecordID& recordID) override;
  // count records, RecordBufferSize bytes apart, inserted in their order;
  // how many went in (fewer on a failure, as InsertRecord's False).
  int64_t AppendRecords(const uint8_t* records, int64_t count);
  // Records of a temporary table never change: False.
  bool UpdateRecord(int32_t sessionID, const uint8_t* buffer,
                    const TZDBRecordID& recordID) override;
  bool DeleteRecord(int32_t sessionID, const TZDBRecordID& recordID) override;
  // Insertion order; a request without a buffer moves without reading.
  void ReadRecord(int32_t sessionID, TZDBRecordRequest& request) override;
  int32_t CompareRecordIDs(const TZDBRecordID& id1, const TZDBRecordID& id2) override;
  // k + 1, or -1 for a number not below RecordCount.
  int64_t GetApproxRecNo(int32_t sessionID, const TZDBRecordID& recordID) override;

  // Copies record index into buffer: 10127 for a memory record that is not
  // there, 10130 for a short read of the file.
  void ReadRecordAt(uint8_t* buffer, int64_t index);
  // The same for a cursor's step: counted as a record read.
  void ReadNextRecord(uint8_t* buffer, int64_t index) {
    ReadRecordAt(buffer, index);
    ++recordsRead_;
  }

  // Every record lies in memory (none went to the file).
  bool AllInMemory() const { return memoryRecordCount_ == recordCount_; }
  // Record index of the memory, read in place (index below
  // MemoryRecordCount).
  const uint8_t* MemoryRecordAt(int64_t index) const { return MemoryRecord(index); }
  // The records in memory take the order given: record order[k] becomes
  // record k (order holds each number below RecordCount once). Only while
  // AllInMemory, else 10127.
  void Reorder(const std::vector<int64_t>& order);

  bool DisableTempFiles() const { return disableTempFiles_; }
  int32_t MemoryRecordLimit() const { return memoryRecordLimit_; }
  int64_t MemoryCapacity() const { return memoryCapacity_; }
  int64_t MemoryRecordCount() const { return memoryRecordCount_; }
  int32_t BufferedCount() const { return bufferedCount_; }
  bool HasFile() const { return file_ != nullptr; }
  // Bytes written to the file so far.
  int64_t FileSize() const;

 private:
  uint8_t* MemoryRecord(int64_t index) const;
  // Room for one more memory record, growing by a chunk when allowed.
  bool MakeMemoryRoom();
  // Writes the buffered records to the file (10128 / 10125 on failure).
  void WriteBufferOut();
  void FreeMemory() noexcept;

  bool disableTempFiles_;
  int32_t growthDelta_;
  int32_t writeBufferRecords_;
  int32_t memoryRecordLimit_;
  int64_t memoryCapacity_ = 0;
  int64_t memoryRecordCount_ = 0;
  // Blocks of the memory manager, growthDelta_ records each.
  std::vector<uint8_t*> chunks_;
  uint8_t* writeBuffer_ = nullptr;
  int32_t bufferedCount_ = 0;
  std::unique_ptr<TZDBFileStream> file_;
};

}  // namespace zdb
