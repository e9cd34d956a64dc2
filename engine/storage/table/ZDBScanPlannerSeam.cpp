/*
 * Holds one planner pointer for the process: the release store shows a complete planner to the
 * acquiring load.
 */
#include "engine/storage/table/ZDBScanPlannerSeam.h"

#include <atomic>

namespace zdb {

namespace {
std::atomic<TZDBScanPlanner*> gPlanner{nullptr};
}  // namespace

TZDBScanPlanner* ScanPlanner() {
  return gPlanner.load(std::memory_order_acquire);
}

void SetScanPlanner(TZDBScanPlanner* planner) {
  gPlanner.store(planner, std::memory_order_release);
}

}  // namespace zdb
