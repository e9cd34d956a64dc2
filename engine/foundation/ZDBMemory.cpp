/*
 * Hands out, resizes and takes back heap blocks that carry their own size and guard words. A
 * request is first counted in used_ by Reserve, then taken from the C heap, then stamped by
 * Finish, which returns the address behind the header; when the heap call fails, the count is
 * given back. Freeing and resizing step back to the header, compare the head guard before using
 * the size stored there, and use that size to find the tail guard and to lower used_. The counters
 * are relaxed atomics: they carry numbers, not ordering between threads.
 */
#include "engine/foundation/ZDBMemory.h"

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "platform/os/Memory.h"

namespace zdb {

TZDBMemoryManager* ZDBMemoryManager = nullptr;

namespace {

constexpr uint32_t kHeadGuard = 0xACCACCAC;
constexpr uint32_t kTailGuard = 0xACCEACCE;
constexpr size_t kHeaderSize = 16;
constexpr size_t kHeadGuardOffset = 12;
constexpr size_t kTailSize = TZDBMemoryManager::kGuarded ? sizeof(kTailGuard) : 0;

struct BlockHeader {
  int32_t size;
  uint8_t zero[8];
  uint32_t headGuard;
};
static_assert(sizeof(BlockHeader) == kHeaderSize);
static_assert(offsetof(BlockHeader, headGuard) == kHeadGuardOffset);

// Plain address arithmetic without a check of its own: callers test p for nullptr first.
inline BlockHeader* HeaderOf(const void* p) {
  return reinterpret_cast<BlockHeader*>(static_cast<uint8_t*>(const_cast<void*>(p)) - kHeaderSize);
}

// With the tail guard a request of 100 bytes takes 16 + 100 + 4 = 120.
inline size_t GrossSize(int64_t size) {
  return kHeaderSize + static_cast<size_t>(size) + kTailSize;
}

// Also run after a realloc, where it records the new size and puts the tail guard at the new end.
inline void* Finish(void* raw, int64_t size) {
  auto* h = static_cast<BlockHeader*>(raw);
  h->size = static_cast<int32_t>(size);
  std::memset(h->zero, 0, sizeof h->zero);
  h->headGuard = kHeadGuard;
  uint8_t* data = static_cast<uint8_t*>(raw) + kHeaderSize;
  if constexpr (TZDBMemoryManager::kGuarded) std::memcpy(data + size, &kTailGuard, kTailSize);
  return data;
}

// Finds the tail through the stored size, so the head guard has to be compared first. The copy is
// needed because the tail may stand at an unaligned address.
inline bool TailIntact(const BlockHeader* h) {
  if constexpr (!TZDBMemoryManager::kGuarded) return true;
  uint32_t tail;
  std::memcpy(&tail, reinterpret_cast<const uint8_t*>(h) + kHeaderSize + h->size, sizeof tail);
  return tail == kTailGuard;
}

[[noreturn]] void BadSize(int64_t size) {
  if (size == 0) throw EZDBException(ecMemoryZeroSize, "Cannot allocate 0 bytes");
  throw EZDBException::CreateFmt(ecMemoryGetMem, "GetMem error: %s",
                                 rtl::Format("Invalid block size %d", size));
}

}  // namespace

// A limit of 0 means none. With a limit of 1000 and 900 in use, 100 more bytes are granted and 101
// are refused; a refusal leaves used_ as it was.
void TZDBMemoryManager::Reserve(int64_t size) {
  int64_t limit = limit_.load(std::memory_order_relaxed);
  if (limit == 0) {
    used_.fetch_add(size, std::memory_order_relaxed);
    return;
  }
  int64_t used = used_.load(std::memory_order_relaxed);
  // A failed exchange reloads used, so the limit is tested again with the count another thread has
  // just stored.
  do {
    if (used + size > limit) {
      throw EZDBException::CreateFmt(ecMemoryLimitExceeded,
                                     "Memory limit exceeded (Limit = %d bytes)", limit);
    }
  } while (!used_.compare_exchange_weak(used, used + size, std::memory_order_relaxed));
}

void* TZDBMemoryManager::GetMem(int64_t size) {
  if (size <= 0 || size > kMaxBlockSize) BadSize(size);
  Reserve(size);
  void* raw = std::malloc(GrossSize(size));
  if (raw == nullptr) {
    Unreserve(size);
    throw EZDBException::CreateFmt(ecMemoryGetMem, "GetMem error: %s", "Out of memory");
  }
  return Finish(raw, size);
}

void* TZDBMemoryManager::AllocMem(int64_t size) {
  if (size <= 0 || size > kMaxBlockSize) BadSize(size);
  Reserve(size);
  // calloc can hand out fresh zero pages without touching them.
  void* raw = std::calloc(1, GrossSize(size));
  if (raw == nullptr) {
    Unreserve(size);
    throw EZDBException::CreateFmt(ecMemoryGetMem, "GetMem error: %s", "Out of memory");
  }
  return Finish(raw, size);
}

void TZDBMemoryManager::FreeAndNillMem(void*& p) {
  if (p == nullptr || HeaderOf(p)->headGuard != kHeadGuard) {
    throw EZDBException(ecMemoryFreeInvalidPointer, "Invalid pointer");
  }
  BlockHeader* h = HeaderOf(p);
  // Read while the block still exists but raised last, so that a damaged block is uncounted and
  // freed all the same.
  bool intact = TailIntact(h);
  Unreserve(h->size);
  h->headGuard = 0;  // a second free of the same pointer is then refused
  std::free(h);
  p = nullptr;
  if (!intact) throw EZDBException(ecMemoryOverrun, "Memory overrun detected");
}

void TZDBMemoryManager::ReleaseMem(void*& p) noexcept {
  if (p == nullptr) return;
  BlockHeader* h = HeaderOf(p);
  // Without the guard the size field means nothing, so such a pointer is dropped: no memory is
  // freed and used_ stays.
  if (h->headGuard != kHeadGuard) {
    ReportError("release of an invalid pointer %p ignored", static_cast<const void*>(p));
    p = nullptr;
    return;
  }
  if (!TailIntact(h)) {
    ReportError("memory overrun detected behind %p", static_cast<const void*>(p));
  }
  Unreserve(h->size);
  h->headGuard = 0;
  std::free(h);
  p = nullptr;
}

void TZDBMemoryManager::ReallocMem(void*& p, bool zeroGrowth, int64_t newSize) {
  try {
    if (p == nullptr || HeaderOf(p)->headGuard != kHeadGuard) {
      throw EZDBException(ecMemoryReallocInvalidPointer, "Invalid pointer");
    }
    if (newSize <= 0 || newSize > kMaxBlockSize) BadSize(newSize);
    BlockHeader* h = HeaderOf(p);
    int64_t oldSize = h->size;
    // This has to come before the realloc: Finish writes a fresh tail guard, after which an
    // earlier overrun would go unnoticed.
    if (!TailIntact(h)) {
      Unreserve(oldSize);
      h->headGuard = 0;
      std::free(h);
      p = nullptr;
      throw EZDBException(ecMemoryOverrun, "Memory overrun detected");
    }
    // The new size is counted while the old block still is, as a fresh
    // block would be.
    Reserve(newSize);
    // A failed realloc leaves the old block in place, so p remains valid and only the new
    // reservation is taken back.
    void* raw = std::realloc(h, GrossSize(newSize));
    if (raw == nullptr) {
      Unreserve(newSize);
      throw EZDBException::CreateFmt(ecMemoryGetMem, "GetMem error: %s", "Out of memory");
    }
    Unreserve(oldSize);
    uint8_t* data = static_cast<uint8_t*>(Finish(raw, newSize));
    // The old tail guard now lies in the first bytes of the growth, and this clears it too. The
    // fill ends at newSize, just before the new tail guard.
    if (zeroGrowth && newSize > oldSize) {
      std::memset(data + oldSize, 0, static_cast<size_t>(newSize - oldSize));
    }
    p = data;
  } catch (const std::exception& e) {
    throw EZDBException::CreateFmt(ecMemoryReallocMem, "ReallocMem error: %s",
                                   std::string(e.what()));
  }
}

int64_t TZDBMemoryManager::GetMemSize(const void* p) const {
  if (p == nullptr) return 0;
  const BlockHeader* h = HeaderOf(p);
  if (h->headGuard != kHeadGuard)
    throw EZDBException(ecMemorySizeInvalidPointer, "Invalid pointer");
  return h->size;
}

int64_t TZDBMemoryManager::GetAvailableMemory() {
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  const int64_t readAt = availableReadAt_.load(std::memory_order_relaxed);
  int64_t available = lastAvailable_.load(std::memory_order_relaxed);
  // A figure of 0 or less is not reused, however recent. Threads that find the figure stale at the
  // same time may each ask the system.
  if (readAt == 0 || now - readAt >= 100'000'000 || available <= 0) {
    available = os::GetAvailablePhysicalMemory();
    lastAvailable_.store(available, std::memory_order_relaxed);
    availableReadAt_.store(now, std::memory_order_relaxed);
  }
  int64_t limit = Limit();
  return (limit != 0 && limit < available) ? limit : available;
}

}  // namespace zdb
