// A re-entrant critical section that knows who holds it.
//
// One thread at a time holds the section; that thread may enter it again
// (each Enter is matched by one Leave). Unlike a bare recursive mutex, the
// section answers whether the calling thread holds it and how deeply, so
// that code which must only run inside it can say so: AssertHeld stops the
// program in builds with section checks (debug builds, and builds defining
// ZDB_CHECK_SECTIONS) when the calling thread does not hold the section, and
// costs nothing otherwise.
//
// A wait inside the section (a retry loop's sleep) leaves it fully with
// TZDBSectionExit, so that other threads can take it meanwhile, and comes
// back at the same depth.
//
// Lock order of the engine, outermost first: the engine-wide list of open
// databases, a database's section, its table lock manager's section, the
// memory manager's.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#if !defined(NDEBUG) || defined(ZDB_CHECK_SECTIONS)
#define ZDB_SECTION_CHECKS 1
#else
#define ZDB_SECTION_CHECKS 0
#endif

namespace zdb {

class TZDBCriticalSection {
 public:
  TZDBCriticalSection() = default;
  TZDBCriticalSection(const TZDBCriticalSection&) = delete;
  TZDBCriticalSection& operator=(const TZDBCriticalSection&) = delete;

  // Entering and leaving without a wait cost a few instructions each: every
  // read of a record takes its database's section.
  void Enter() {
    const std::thread::id self = std::this_thread::get_id();
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    int expected = kFree;
    if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                        std::memory_order_relaxed))
      WaitToEnter();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }
  void Leave() {
    AssertHeld();
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    if (state_.exchange(kFree, std::memory_order_release) == kWaitedFor) state_.notify_one();
  }
  bool TryEnter();
  // The standard names, so that std::unique_lock and std::scoped_lock work.
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

  bool IsHeldByCurrentThread() const {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
  // How many times the calling thread has entered the section (0 when it
  // does not hold it).
  int32_t Depth() const { return IsHeldByCurrentThread() ? depth_ : 0; }

  // Stops the program (checked builds) when the calling thread does not hold
  // the section.
  void AssertHeld() const {
#if ZDB_SECTION_CHECKS
    if (!IsHeldByCurrentThread()) FailNotHeld();
#endif
  }

 private:
  [[noreturn]] static void FailNotHeld();
  // Enter's wait while another thread holds the section.
  void WaitToEnter();

  // Free, held, or held while another thread waits (whose Leave must wake
  // one): a lock over one word, waited on through the atomic's own wait.
  static constexpr int kFree = 0;
  static constexpr int kHeld = 1;
  static constexpr int kWaitedFor = 2;
  std::atomic<int> state_{kFree};
  // The holder; written only by the thread that holds the section.
  std::atomic<std::thread::id> owner_{};
  // Read and written only by the holder.
  int32_t depth_ = 0;
};

// Holds the section for its own lifetime.
class TZDBSectionGuard {
 public:
  explicit TZDBSectionGuard(TZDBCriticalSection& section) : section_(section) { section_.Enter(); }
  ~TZDBSectionGuard() { section_.Leave(); }
  TZDBSectionGuard(const TZDBSectionGuard&) = delete;
  TZDBSectionGuard& operator=(const TZDBSectionGuard&) = delete;

 private:
  TZDBCriticalSection& section_;
};

// Leaves the section fully (whatever the depth the calling thread held it at)
// for its own lifetime, and enters it again as deep as before. Nothing
// happens for a thread that does not hold the section.
class TZDBSectionExit {
 public:
  explicit TZDBSectionExit(TZDBCriticalSection& section);
  ~TZDBSectionExit();
  TZDBSectionExit(const TZDBSectionExit&) = delete;
  TZDBSectionExit& operator=(const TZDBSectionExit&) = delete;

 private:
  TZDBCriticalSection& section_;
  int32_t depth_;
};

}  // namespace zdb
