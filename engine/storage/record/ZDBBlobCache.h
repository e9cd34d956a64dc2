// The BLOB values a table holds in memory while record buffers use them.
//
// A record buffer names its field's cached value by a 32-bit handle (in the
// four bytes behind the field's reference, ZDBDiskBlobManager.h), never by
// an address: a buffer copied, kept after its value was freed or read from
// anywhere else carries a handle that either names a live entry or none.
// A handle is the entry's slot (low 20 bits, + 1, so that 0 is never a
// handle) and the slot's generation (high 12 bits), which changes each time
// the slot is freed: a stale handle stops naming anything when its entry
// goes, and names another entry only after its slot was reused 4,096 times.
//
// Slots live in a deque (stable addresses while others are added) and are
// reused through a free list: no allocation per entry once the table has
// held as many at a time before.
#pragma once

#include <cstdint>
#include <deque>

namespace zdb {

struct TZDBBlobCacheEntry {
  TZDBBlobCacheEntry() = default;
  TZDBBlobCacheEntry(const TZDBBlobCacheEntry&) = delete;
  TZDBBlobCacheEntry& operator=(const TZDBBlobCacheEntry&) = delete;
  ~TZDBBlobCacheEntry() { FreeData(); }

  int32_t BlockCount = 0;
  int64_t UncompressedSize = 0;
  // Written by a cursor and not stored yet.
  bool Modified = false;
  // The stored bytes: a block of the engine's memory manager owned by the
  // entry (nullptr when there are none), DataSize bytes long.
  uint8_t* Data = nullptr;
  int64_t DataSize = 0;

  // Replaces Data by a new block of size bytes (none for 0), contents
  // undefined.
  void AllocateData(int64_t size);
  void FreeData() noexcept;
  // Back to a new entry's state: no data, nothing set.
  void Reset() noexcept;
};

class TZDBBlobCache {
 public:
  static constexpr uint32_t kNoHandle = 0;

  TZDBBlobCache() = default;
  TZDBBlobCache(const TZDBBlobCache&) = delete;
  TZDBBlobCache& operator=(const TZDBBlobCache&) = delete;

  // A new empty entry; its handle. Raises 20154 when a million entries are
  // in use at once.
  uint32_t Add(TZDBBlobCacheEntry*& entry);
  // The entry a handle names; nullptr for kNoHandle and for any handle that
  // names no live entry.
  TZDBBlobCacheEntry* Find(uint32_t handle);
  // Frees the entry a handle names (with its data); nothing when it names
  // none.
  void Remove(uint32_t handle) noexcept;
  // Entries in use.
  int32_t Count() const { return count_; }

 private:
  static constexpr uint32_t kIndexBits = 20;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  struct Slot {
    TZDBBlobCacheEntry entry;
    uint32_t generation = 0;
    bool used = false;
    uint32_t nextFree = kNone;
  };

  std::deque<Slot> slots_;
  uint32_t freeHead_ = kNone;
  int32_t count_ = 0;
};

}  // namespace zdb
