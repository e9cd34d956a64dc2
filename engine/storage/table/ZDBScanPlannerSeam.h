// What the table data's search needs of the expression layer to scan an
// index for a filter: the comparisons of a filter that can bound an index
// become key conditions, the ones a scan does not use are dropped again,
// and those it uses are taken out of their filters while it runs so that no
// record is tested for them twice.
//
// The expression layer (engine/sql) sits above storage and installs its
// planner once at start-up with SetScanPlanner. Without one, filters are
// evaluated on every record and only ranges, key searches and orderings
// drive index scans.
#pragma once

#include <cstdint>

#include "engine/foundation/ZDBScanCondition.h"

namespace zdb {

class TZDBIndexDefs;

class TZDBScanPlanner {
 public:
  virtual ~TZDBScanPlanner() = default;

  // Appends the key conditions that the expression conditions of
  // conditions yield (marked Derived), extended over further index columns.
  virtual void BuildIndexConditions(TZDBScanSearchConditionArray& conditions,
                                    const TZDBIndexDefs& indexDefs, int32_t sessionID) = 0;
  // Deletes every derived key condition but first and second (-1 = none),
  // which move with the deletions.
  virtual void RemoveUnusedIndexConditions(TZDBScanSearchConditionArray& conditions, int32_t& first,
                                           int32_t& second) = 0;
  // Takes the comparisons the chosen conditions came from out of their
  // expressions; Reattach puts them back.
  virtual void DetachChosenConditions(TZDBScanSearchConditionArray& conditions, int32_t first,
                                      int32_t second) = 0;
  virtual void ReattachChosenConditions(TZDBScanSearchConditionArray& conditions, int32_t first,
                                        int32_t second) noexcept = 0;
};

// The installed planner (not owned), or nullptr.
TZDBScanPlanner* ScanPlanner();
// Installs one (nullptr removes it).
void SetScanPlanner(TZDBScanPlanner* planner);

}  // namespace zdb
