/*
 * Counts row writes in one process-wide counter and runs an armed action once, when the count
 * reaches the armed number. Note compares two atomics and takes the mutex, which guards the
 * action, only on a match.
 */
#include "engine/dataset/ZDBRowWrites.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace zdb {

namespace {

std::atomic<int64_t> counted{0};
// 0: nothing armed.
std::atomic<int64_t> armedAt{0};
std::mutex actionMutex;
std::function<void()>& Action() {
  static std::function<void()> action;
  return action;
}

}  // namespace

void TZDBRowWrites::Arm(int64_t nth, std::function<void()> reached) {
  std::lock_guard<std::mutex> lock(actionMutex);
  Action() = std::move(reached);
  counted.store(0, std::memory_order_relaxed);
  // An nth of 0 or less arms nothing, though the count still starts again.
  armedAt.store(nth > 0 ? nth : 0, std::memory_order_relaxed);
}

void TZDBRowWrites::Disarm() {
  std::lock_guard<std::mutex> lock(actionMutex);
  armedAt.store(0, std::memory_order_relaxed);
  Action() = nullptr;
}

int64_t TZDBRowWrites::Counted() {
  return counted.load(std::memory_order_relaxed);
}

void TZDBRowWrites::Note() {
  const int64_t now = counted.fetch_add(1, std::memory_order_relaxed) + 1;
  const int64_t at = armedAt.load(std::memory_order_relaxed);
  if (at == 0 || now != at) return;
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> lock(actionMutex);
    // Checked again under the mutex, since Arm or Disarm may have come in between. The action is
    // moved out and runs after the lock is left, so it may itself call Arm or Disarm.
    if (armedAt.load(std::memory_order_relaxed) != at) return;
    armedAt.store(0, std::memory_order_relaxed);
    action = std::move(Action());
    Action() = nullptr;
  }
  if (action) action();
}

}  // namespace zdb
