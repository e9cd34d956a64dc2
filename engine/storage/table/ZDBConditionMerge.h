// Merging two key conditions on one index into one, or proving that no
// record can meet both.
//
// A key condition says how a record's key relates to the condition's key
// over the condition's first KeyFieldCount index columns (=, <, >, <=, >=).
// Two conditions A and B are merged from c, the sign of A's key against B's
// over the columns both give, and their column counts: the result is the
// condition that implies the other (it replaces A), a contradiction, or no
// merge (both stay). Where the counts differ the condition over more
// columns is the narrower one for equalities and for <= and >=, the one
// over fewer columns for < and >.
#pragma once

#include <cstdint>

#include "engine/foundation/ZDBScanCondition.h"

namespace zdb {

struct TZDBMergeOutcome {
  enum Kind : uint8_t {
    Keep,           // no merge: both conditions stay
    Contradiction,  // no record meets both
    TakeA,          // A implies B: a copy of A replaces A
    TakeB,          // B implies A: a copy of B replaces A
  };
  Kind Result = Keep;
  // The copy becomes an equality (x >= k and x <= k).
  bool AsEqual = false;

  bool operator==(const TZDBMergeOutcome&) const = default;
};

// The merge table; c is -1, 0 or 1.
TZDBMergeOutcome MergeKeyConditionKinds(TZDBScanKind kindA, int32_t countA, TZDBScanKind kindB,
                                        int32_t countB, int32_t c);

// False only when one condition is an equality over fewer columns than the
// other, a strict inequality: x1 = 5 and (x1, x2) < (5, 3) leave room that
// no single condition describes.
bool CanMergeKeyConditions(TZDBScanKind kindA, int32_t countA, TZDBScanKind kindB, int32_t countB);

}  // namespace zdb
