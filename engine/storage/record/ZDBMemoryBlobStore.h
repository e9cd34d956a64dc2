// The BLOB values of a memory table, each in a block of its own, named in
// record buffers by a 32-bit handle.
//
// A BLOB field of a memory table's record (10 bytes in the record buffer):
//
//   offset  size  content
//   0       4     handle of the value (UInt32); 0 = none
//   4       6     zero
//
// The field's NULL bit says whether it has a value. A value: its block count
// and uncompressed size (as the stream's descriptor gives them), and a block
// of the memory manager holding the stored bytes of the compressed BLOB
// stream (the inner stream's content: the plain bytes for algorithm NONE).
// A value written from a stream still in memory takes over the stream's
// block, so that its bytes are not copied again.
//
// A value is pending from the moment it is written into a buffer until a
// record that names it is stored, and stored from then on. Writing a new
// value into a buffer frees the buffer's old value only when it is pending:
// a stored value belongs to the stored record, which keeps it until an
// update replaces it, so that an edit that is cancelled leaves the record
// whole. Handles are never handed out twice while the store lives (they
// wrap only after four billion values), so a stale handle names nothing:
// reading through it raises 10112 (a stream) or 10511 (stored bytes).
//
// Not thread-safe: the table's callers hold the database section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/storage/record/ZDBBlobStore.h"

namespace zdb {

class TZDBFieldDefs;

class TZDBMemoryBlobStore : public TZDBBlobStore {
 public:
  struct Value {
    // The stored bytes, a block of the memory manager.
    uint8_t* Block = nullptr;
    int64_t BlockSize = 0;
    int32_t Blocks = 0;
    int64_t Uncompressed = 0;
    bool Stored = false;

    int32_t BlockCount() const { return Blocks; }
    int64_t UncompressedSize() const { return Uncompressed; }
    const uint8_t* Data() const { return Block; }
    int64_t DataSize() const { return BlockSize; }
  };

  TZDBMemoryBlobStore() = default;
  TZDBMemoryBlobStore(const TZDBMemoryBlobStore&) = delete;
  TZDBMemoryBlobStore& operator=(const TZDBMemoryBlobStore&) = delete;
  ~TZDBMemoryBlobStore() override;

  // The fields of the table's record buffers (not owned).
  void SetFields(const TZDBFieldDefs* fields);

  // ---- the values of record buffers ----

  // 10420 for a field of block size 0.
  const TZDBFieldDef& StreamField(int32_t fieldNo) override;
  // 10112 for a handle that names nothing.
  void ReadStream(int32_t sessionID, uint8_t* buffer, int32_t fieldNo, TZDBTemporaryStream& inner,
                  TZDBBLOBDescriptor& descriptor) override;
  // The value goes into a block of its own (10117 when the stream gives
  // fewer bytes than its size); the buffer's old value goes when pending.
  // No buffer: 10118.
  void WriteStream(uint8_t* buffer, int32_t fieldNo, TZDBCompressedBLOBStream& blob,
                   TZDBStream& inner, bool modified) override;
  // data: a copy of the stored bytes (10511 for a handle that names
  // nothing).
  void ReadValue(int32_t sessionID, uint8_t* buffer, int32_t fieldNo, uint8_t*& data,
                 TZDBBLOBInfo& info) override;
  // No buffer: 10118.
  void WriteValue(uint8_t* buffer, int32_t fieldNo, const uint8_t* data,
                  const TZDBBLOBInfo& info) override;
  // The copy goes back to the memory manager.
  void FreeValue(uint8_t* buffer, int32_t fieldNo, uint8_t*& data) override;
  // The field's value goes when it is pending; the field becomes NULL.
  void FreePending(uint8_t* buffer, int32_t fieldNo) override;
  void DiscardPending(uint8_t* buffer) override;

  // ---- the values of stored records ----

  // A record stored from buffer: its values are stored.
  void RecordStored(const uint8_t* buffer);
  // A record stored from buffer over the one stored was: the values only
  // the old one named go, the new one's are stored.
  void RecordReplaced(const uint8_t* stored, const uint8_t* buffer);
  // A record deleted: the values it named go.
  void RecordDeleted(const uint8_t* stored);
  // Every value goes, pending ones too (their handles then name nothing).
  void Clear() noexcept;
  size_t Count() const { return values_.size(); }

 private:
  // A new pending value of dataSize stored bytes, left for the caller to
  // fill through MutableData; its handle.
  uint32_t Add(int32_t blockCount, int64_t uncompressedSize, int64_t dataSize);
  // A new pending value whose stored bytes are block (dataSize bytes of the
  // memory manager), taken over; its handle. The block is freed when the
  // value cannot be added.
  uint32_t Adopt(int32_t blockCount, int64_t uncompressedSize, uint8_t* block, int64_t dataSize);
  uint8_t* MutableData(uint32_t handle);
  // nullptr for a handle that names no value.
  const Value* Find(uint32_t handle) const;
  void MarkStored(uint32_t handle);
  void Free(uint32_t handle) noexcept;
  // Frees handle when its value is pending; True when it did.
  bool FreeIfPending(uint32_t handle) noexcept;

  // The handle in a BLOB field of buffer; 0 for a NULL field.
  uint32_t HandleOf(const uint8_t* buffer, int32_t fieldNo) const;
  void SetHandle(uint8_t* buffer, int32_t fieldNo, uint32_t handle) const;
  // The value the field names; missingCode when there is none.
  const Value& ValueOf(const uint8_t* buffer, int32_t fieldNo, int32_t missingCode) const;
  // For every BLOB field of a record buffer.
  template <class F>
  void ForEachBlobField(F&& f) const;

  std::unordered_map<uint32_t, Value> values_;
  uint32_t next_ = 1;
  const TZDBFieldDefs* fields_ = nullptr;
  // The BLOB fields' numbers, so that records of a table without any cost
  // nothing.
  std::vector<int32_t> blobFields_;
};

}  // namespace zdb
