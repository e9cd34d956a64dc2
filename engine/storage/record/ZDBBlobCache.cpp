/*
 * Gives out 32-bit handles for cached values and turns them back into entries. Add takes a slot
 * from the free list, or a new one at the end of the deque; Find accepts a handle only if its
 * generation matches the slot's; Remove changes that generation, so handles given out earlier stop
 * matching.
 */
#include "engine/storage/record/ZDBBlobCache.h"

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"

namespace zdb {

void TZDBBlobCacheEntry::AllocateData(int64_t size) {
  FreeData();
  if (size <= 0) return;
  Data = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(size));
  DataSize = size;
}

void TZDBBlobCacheEntry::FreeData() noexcept {
  if (Data != nullptr) ZDBMemoryManager->ReleaseMem(Data);
  DataSize = 0;
}

void TZDBBlobCacheEntry::Reset() noexcept {
  FreeData();
  BlockCount = 0;
  UncompressedSize = 0;
  Modified = false;
}

uint32_t TZDBBlobCache::Add(TZDBBlobCacheEntry*& entry) {
  uint32_t index = freeHead_;
  if (index == kNone) {
    // The index goes into 20 bits plus 1, so the last usable index is 1,048,574.
    if (slots_.size() >= kIndexMask) {
      throw EZDBException(ecBlobCacheFull, "Too many BLOB values in memory");
    }
    slots_.emplace_back();
    index = static_cast<uint32_t>(slots_.size() - 1);
  } else {
    freeHead_ = slots_[index].nextFree;
  }
  Slot& slot = slots_[index];
  slot.used = true;
  slot.nextFree = kNone;
  slot.entry.Reset();
  ++count_;
  entry = &slot.entry;
  // Slot index 4 at generation 3 gives 3 x 1,048,576 + 5 = 3,145,733.
  return (slot.generation << kIndexBits) | (index + 1);
}

TZDBBlobCacheEntry* TZDBBlobCache::Find(uint32_t handle) {
  const uint32_t index = (handle & kIndexMask) - 1;  // kNoHandle wraps to beyond every slot
  if (index >= slots_.size()) return nullptr;
  Slot& slot = slots_[index];
  if (!slot.used || slot.generation != handle >> kIndexBits) return nullptr;
  return &slot.entry;
}

void TZDBBlobCache::Remove(uint32_t handle) noexcept {
  if (Find(handle) == nullptr) return;
  const uint32_t index = (handle & kIndexMask) - 1;
  Slot& slot = slots_[index];
  slot.entry.FreeData();
  slot.used = false;
  // Wraps from 4095 to 0, as a larger generation would not fit the handle's 12 bits and Find could
  // not match it.
  slot.generation = (slot.generation + 1) & (0xFFFFFFFFu >> kIndexBits);
  slot.nextFree = freeHead_;
  freeHead_ = index;
  --count_;
}

}  // namespace zdb
