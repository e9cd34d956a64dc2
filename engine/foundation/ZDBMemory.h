// The engine's allocator of data buffers.
//
// Every block carries a header in front of the caller's bytes and a guard
// word behind them, so that a write past the end is noticed when the block is
// freed:
//
//   offset  width  content
//   0       4      Size: the requested size (Int32)
//   4       8      zero
//   12      4      HeadGuard $ACCACCAC
//   16      Size   the caller's bytes (16-byte aligned, as malloc's blocks are)
//   16+Size 4      TailGuard $ACCEACCE (unaligned)
//
// Built with ZDB_NO_MEMORY_GUARDS the tail guard is left out, so that the
// block ends exactly where the caller's bytes end and the address sanitizer
// sees the true bounds; the header stays (it records the size).
//
// Used counts the requested sizes of the blocks handed out; with a Limit set,
// the test against it and the addition are one atomic step, so concurrent
// callers can never pass the limit together.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/foundation/ZDBScopeGuard.h"

namespace zdb {

class TZDBMemoryManager {
 public:
  // Largest size one block can hold (its header stores it as an Int32).
  static constexpr int64_t kMaxBlockSize = 2147483647 - 32;
  // False in builds that leave out the tail guard.
#ifdef ZDB_NO_MEMORY_GUARDS
  static constexpr bool kGuarded = false;
#else
  static constexpr bool kGuarded = true;
#endif

  TZDBMemoryManager() = default;
  TZDBMemoryManager(const TZDBMemoryManager&) = delete;
  TZDBMemoryManager& operator=(const TZDBMemoryManager&) = delete;

  // A new block of size bytes, contents undefined. Raises 30286 for 0,
  // 30004 when the Limit would be passed, 30015 for a size below 0 or above
  // kMaxBlockSize and when the system has no memory.
  void* GetMem(int64_t size);
  // GetMem with the bytes set to zero.
  void* AllocMem(int64_t size);

  // Releases p's block and sets p to nullptr. Raises 30001 when p is not a
  // block of the manager (p is then left alone) and 30137 when the bytes
  // behind the block were overwritten (the block is released and p is
  // nullptr all the same).
  void FreeAndNillMem(void*& p);
  template <class T>
  void FreeAndNillMem(T*& p) {
    Typed(p, [this](void*& v) { FreeAndNillMem(v); });
  }

  // FreeAndNillMem for destructors and clean-up paths: never raises; a
  // damaged block is reported on the standard error stream instead. A
  // nullptr p is allowed and does nothing.
  void ReleaseMem(void*& p) noexcept;
  template <class T>
  void ReleaseMem(T*& p) noexcept {
    void* v = const_cast<std::remove_const_t<T>*>(p);
    ReleaseMem(v);
    p = nullptr;
  }

  // Gives p's block newSize bytes, keeping the leading min(old, new) bytes;
  // with zeroGrowth the added bytes are zero. Every failure is raised as
  // 30014 with the inner text; p stays valid unless the old block was found
  // overrun (then it is released and p is nullptr).
  void ReallocMem(void*& p, bool zeroGrowth, int64_t newSize);
  void ReallocMemZero(void*& p, int64_t newSize) {
    ReallocMem(p, true, newSize);
  }
  template <class T>
  void ReallocMem(T*& p, bool zeroGrowth, int64_t newSize) {
    Typed(p, [&](void*& v) { ReallocMem(v, zeroGrowth, newSize); });
  }
  template <class T>
  void ReallocMemZero(T*& p, int64_t newSize) {
    ReallocMem(p, true, newSize);
  }

  // The requested size of p's block; 0 for nullptr; 30005 for a pointer that
  // is not a block of the manager.
  int64_t GetMemSize(const void* p) const;

  // Free physical memory, capped by the Limit when one is set; the figure
  // of the system is also kept in LastAvailable. The system is asked at
  // most every 100 ms: every temporary table of a query asks when it is
  // made, and the answer costs a read of the system's memory report.
  int64_t GetAvailableMemory();

  int64_t Limit() const {
    return limit_.load(std::memory_order_relaxed);
  }
  void SetLimit(int64_t limit) {
    limit_.store(limit, std::memory_order_relaxed);
  }
  int64_t Used() const {
    return used_.load(std::memory_order_relaxed);
  }
  int64_t LastAvailable() const {
    return lastAvailable_.load(std::memory_order_relaxed);
  }

 private:
  // Adds size to Used, refusing (30004) when that passes a set Limit.
  void Reserve(int64_t size);
  void Unreserve(int64_t size) {
    used_.fetch_sub(size, std::memory_order_relaxed);
  }

  template <class T, class F>
  static void Typed(T*& p, F&& f) {
    void* v = const_cast<std::remove_const_t<T>*>(p);
    // What f left in v is p's, also when f fails part-way.
    TZDBOnExit back([&]() noexcept { p = static_cast<T*>(v); });
    f(v);
  }

  std::atomic<int64_t> limit_{0};
  std::atomic<int64_t> used_{0};
  std::atomic<int64_t> lastAvailable_{0};
  // Steady-clock nanoseconds when lastAvailable_ was read; 0 never.
  std::atomic<int64_t> availableReadAt_{0};
};

// The process's one manager; exists between FoundationStartup and
// FoundationShutdown.
extern TZDBMemoryManager* ZDBMemoryManager;

// Copies count bytes between ranges that may overlap.
inline void SafeMove(const void* source, void* dest, int32_t count) {
  if (count > 0) std::memmove(dest, source, static_cast<size_t>(count));
}

// Owns one block of the process's manager and releases it when it goes out
// of scope, unless handed over with Release.
class TZDBMemBlock {
 public:
  TZDBMemBlock() = default;
  explicit TZDBMemBlock(int64_t size, bool zeroed = false)
      : p_(zeroed ? ZDBMemoryManager->AllocMem(size) : ZDBMemoryManager->GetMem(size)) {}
  TZDBMemBlock(const TZDBMemBlock&) = delete;
  TZDBMemBlock& operator=(const TZDBMemBlock&) = delete;
  ~TZDBMemBlock() { ZDBMemoryManager->ReleaseMem(p_); }

  uint8_t* data() const { return static_cast<uint8_t*>(p_); }
  // The block is the caller's from now on.
  uint8_t* Release() noexcept {
    auto* p = static_cast<uint8_t*>(p_);
    p_ = nullptr;
    return p;
  }

 private:
  void* p_ = nullptr;
};

}  // namespace zdb
