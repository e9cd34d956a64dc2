#include "engine/storage/record/ZDBMemoryBlobStore.h"

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"

namespace zdb {

int32_t TZDBMemoryBlobStore::Value::BlockCount() const {
  return LoadI32(Block);
}

int64_t TZDBMemoryBlobStore::Value::UncompressedSize() const {
  return static_cast<int64_t>(LoadU64(Block + 4));
}

TZDBMemoryBlobStore::~TZDBMemoryBlobStore() {
  Clear();
}

uint32_t TZDBMemoryBlobStore::Add(int32_t blockCount, int64_t uncompressedSize, int64_t dataSize) {
  // Skips 0 and any handle still in use when the counter wraps.
  while (next_ == 0 || values_.count(next_) != 0) ++next_;
  const uint32_t handle = next_++;
  Value value;
  value.BlockSize = dataSize + kHeadSize;
  value.Block = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(value.BlockSize));
  StoreI32(value.Block, blockCount);
  StoreU64(value.Block + 4, static_cast<uint64_t>(uncompressedSize));
  values_.emplace(handle, value);
  return handle;
}

uint8_t* TZDBMemoryBlobStore::MutableData(uint32_t handle) {
  auto it = values_.find(handle);
  return it == values_.end() ? nullptr : it->second.Block + kHeadSize;
}

const TZDBMemoryBlobStore::Value* TZDBMemoryBlobStore::Find(uint32_t handle) const {
  auto it = values_.find(handle);
  return it == values_.end() ? nullptr : &it->second;
}

void TZDBMemoryBlobStore::MarkStored(uint32_t handle) {
  auto it = values_.find(handle);
  if (it != values_.end()) it->second.Stored = true;
}

void TZDBMemoryBlobStore::Free(uint32_t handle) noexcept {
  auto it = values_.find(handle);
  if (it == values_.end()) return;
  ZDBMemoryManager->ReleaseMem(it->second.Block);
  values_.erase(it);
}

bool TZDBMemoryBlobStore::FreeIfPending(uint32_t handle) noexcept {
  auto it = values_.find(handle);
  if (it == values_.end() || it->second.Stored) return false;
  Free(handle);
  return true;
}

void TZDBMemoryBlobStore::Clear() noexcept {
  for (auto& [handle, value] : values_) ZDBMemoryManager->ReleaseMem(value.Block);
  values_.clear();
}

}  // namespace zdb
