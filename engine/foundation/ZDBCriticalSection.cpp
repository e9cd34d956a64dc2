#include "engine/foundation/ZDBCriticalSection.h"

#include <cstdlib>

#include "engine/foundation/ZDBErrorSink.h"

namespace zdb {

void TZDBCriticalSection::WaitToEnter() {
  // Marked as waited for before each sleep, so that the holder's Leave
  // wakes a waiter; taken when it was free (and stays marked: another
  // waiter may sleep still).
  while (state_.exchange(kWaitedFor, std::memory_order_acquire) != kFree)
    state_.wait(kWaitedFor, std::memory_order_relaxed);
}

bool TZDBCriticalSection::TryEnter() {
  if (IsHeldByCurrentThread()) {
    ++depth_;
    return true;
  }
  int expected = kFree;
  if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                      std::memory_order_relaxed))
    return false;
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  depth_ = 1;
  return true;
}

void TZDBCriticalSection::FailNotHeld() {
  ReportError("an operation that needs its database's section ran without it");
  std::abort();
}

TZDBSectionExit::TZDBSectionExit(TZDBCriticalSection& section)
    : section_(section), depth_(section.Depth()) {
  for (int32_t i = 0; i < depth_; ++i) section_.Leave();
}

TZDBSectionExit::~TZDBSectionExit() {
  for (int32_t i = 0; i < depth_; ++i) section_.Enter();
}

}  // namespace zdb
