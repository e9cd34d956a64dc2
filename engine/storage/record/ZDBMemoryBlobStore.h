// The BLOB values of a memory table, each in a block of its own, named in
// record buffers by a 32-bit handle.
//
// A BLOB field of a memory table's record (10 bytes in the record buffer):
//
//   offset  size  content
//   0       4     handle of the value (UInt32); 0 = none
//   4       6     zero
//
// The field's NULL bit says whether it has a value. A value block:
//
//   offset  size            content
//   0       4               BlockCount (Int32)
//   4       8               UncompressedSize (Int64)
//   12      block size - 12 the stored bytes of the compressed BLOB stream
//
// A value is pending from the moment it is written into a buffer until a
// record that names it is stored, and stored from then on. Writing a new
// value into a buffer frees the buffer's old value only when it is pending:
// a stored value belongs to the stored record, which keeps it until an
// update replaces it, so that an edit that is cancelled leaves the record
// whole. Handles are never handed out twice while the store lives (they
// wrap only after four billion values), so a stale handle names nothing.
//
// Not thread-safe: the table's callers hold the database section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace zdb {

class TZDBMemoryBlobStore {
 public:
  static constexpr int32_t kHeadSize = 12;

  struct Value {
    // The block: head, then the stored bytes.
    uint8_t* Block = nullptr;
    int64_t BlockSize = 0;
    bool Stored = false;

    int32_t BlockCount() const;
    int64_t UncompressedSize() const;
    const uint8_t* Data() const { return Block + kHeadSize; }
    int64_t DataSize() const { return BlockSize - kHeadSize; }
  };

  TZDBMemoryBlobStore() = default;
  TZDBMemoryBlobStore(const TZDBMemoryBlobStore&) = delete;
  TZDBMemoryBlobStore& operator=(const TZDBMemoryBlobStore&) = delete;
  ~TZDBMemoryBlobStore();

  // A new pending value of dataSize stored bytes, left for the caller to
  // fill through Data(); its handle.
  uint32_t Add(int32_t blockCount, int64_t uncompressedSize, int64_t dataSize);
  uint8_t* MutableData(uint32_t handle);
  // nullptr for a handle that names no value.
  const Value* Find(uint32_t handle) const;
  void MarkStored(uint32_t handle);
  void Free(uint32_t handle) noexcept;
  // Frees handle when its value is pending; True when it did.
  bool FreeIfPending(uint32_t handle) noexcept;
  void Clear() noexcept;
  size_t Count() const { return values_.size(); }

 private:
  std::unordered_map<uint32_t, Value> values_;
  uint32_t next_ = 1;
};

}  // namespace zdb
