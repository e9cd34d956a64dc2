#include "engine/foundation/ZDBCriticalSection.h"

#include <cstdlib>

#include "engine/foundation/ZDBErrorSink.h"

namespace zdb {

void TZDBCriticalSection::Enter() {
  if (IsHeldByCurrentThread()) {
    ++depth_;
    return;
  }
  mutex_.lock();
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  depth_ = 1;
}

bool TZDBCriticalSection::TryEnter() {
  if (IsHeldByCurrentThread()) {
    ++depth_;
    return true;
  }
  if (!mutex_.try_lock()) return false;
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  depth_ = 1;
  return true;
}

void TZDBCriticalSection::Leave() {
  AssertHeld();
  if (--depth_ > 0) return;
  owner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex_.unlock();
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
