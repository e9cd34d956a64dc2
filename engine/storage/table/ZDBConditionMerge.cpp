/*
 * Decides from the kinds of two key conditions, their column counts and the sign c whether one
 * implies the other, the two exclude each other, or both must stay. CanMergeKeyConditions has to
 * be asked first: with c at 0 the merge table answers the pairs it refuses as contradictions.
 * MergeKeyConditionKinds then goes by A's kind and B's kind, and the column counts settle most of
 * the cells where c is 0. Neither function keeps state, and a kind outside the five comparisons
 * gives Keep.
 */
#include "engine/storage/table/ZDBConditionMerge.h"

#include <algorithm>

namespace zdb {

namespace {

constexpr TZDBMergeOutcome kKeep{TZDBMergeOutcome::Keep, false};
constexpr TZDBMergeOutcome kNone{TZDBMergeOutcome::Contradiction, false};
constexpr TZDBMergeOutcome kA{TZDBMergeOutcome::TakeA, false};
constexpr TZDBMergeOutcome kB{TZDBMergeOutcome::TakeB, false};

bool IsStrict(TZDBScanKind kind) {
  return kind == skLess || kind == skGreater;
}

}  // namespace

bool CanMergeKeyConditions(TZDBScanKind kindA, int32_t countA, TZDBScanKind kindB, int32_t countB) {
  if (kindA == skEqual && IsStrict(kindB) && countA < countB) return false;
  if (kindB == skEqual && IsStrict(kindA) && countB < countA) return false;
  return true;
}

TZDBMergeOutcome MergeKeyConditionKinds(TZDBScanKind kindA, int32_t countA, TZDBScanKind kindB,
                                        int32_t countB, int32_t c) {
  const int32_t minCount = std::min(countA, countB);
  const int32_t maxCount = std::max(countA, countB);
  // A when both have the same count.
  const TZDBMergeOutcome shorter = countA <= countB ? kA : kB;
  // For x1 <= 5 as A and (x1, x2) <= (5, 3) as B, c is 0 and the counts are 1 and 2, so longer is
  // kB and shorter is kA.
  const TZDBMergeOutcome longer = countA >= countB ? kA : kB;
  switch (kindA) {
    case skEqual:
      switch (kindB) {
        case skEqual:
          return c == 0 ? longer : kNone;
        case skLess:
          return c < 0 ? kA : kNone;
        case skGreater:
          return c > 0 ? kA : kNone;
        case skLessOrEqual:
          if (c < 0) return kA;
          if (c > 0) return kNone;
          // With x1 = 5 as A and (x1, x2) <= (5, 3) as B, A alone would let (5, 4) through, so
          // both stay.
          return countA == maxCount ? kA : kKeep;
        case skGreaterOrEqual:
          if (c > 0) return kA;
          if (c < 0) return kNone;
          return countA == maxCount ? kA : kKeep;
        default:
          return kKeep;
      }
    case skLess:
      switch (kindB) {
        case skEqual:
          return c > 0 ? kB : kNone;
        case skLess:
          return c < 0 ? kA : c > 0 ? kB : shorter;
        case skGreater:
          return c > 0 ? kKeep : kNone;
        case skLessOrEqual:
          return c <= 0 ? kA : kB;
        case skGreaterOrEqual:
          // (x1, x2) < (5, 3) and x1 >= 5 still admit (5, 2), so at c == 0 nothing is left only
          // when the strict side has no more columns than the other.
          return c < 0 || (c == 0 && countA == minCount) ? kNone : kKeep;
        default:
          return kKeep;
      }
    case skGreater:
      switch (kindB) {
        case skEqual:
          return c < 0 ? kB : kNone;
        case skLess:
          return c < 0 ? kKeep : kNone;
        case skGreater:
          return c > 0 ? kA : c < 0 ? kB : shorter;
        case skLessOrEqual:
          return c > 0 || (c == 0 && countA == minCount) ? kNone : kKeep;
        case skGreaterOrEqual:
          return c >= 0 ? kA : kB;
        default:
          return kKeep;
      }
    case skLessOrEqual:
      switch (kindB) {
        case skEqual:
          if (c > 0) return kB;
          if (c < 0) return kNone;
          return countB == maxCount ? kB : kKeep;
        case skLess:
          return c < 0 ? kA : c > 0 ? kB : kKeep;
        case skGreater:
          return c < 0 || (c == 0 && countB == minCount) ? kNone : kKeep;
        case skLessOrEqual:
          return c < 0 ? kA : c > 0 ? kB : longer;
        case skGreaterOrEqual:
          if (c < 0) return kNone;
          // Equal keys over the same columns: x <= 5 and x >= 5 leave just x = 5. With unequal
          // counts, x1 <= 5 and (x1, x2) >= (5, 3) still leave a range of x2, so both stay.
          if (c == 0 && minCount == maxCount) return {longer.Result, true};
          return kKeep;
        default:
          return kKeep;
      }
    case skGreaterOrEqual:
      switch (kindB) {
        case skEqual:
          if (c < 0) return kB;
          if (c > 0) return kNone;
          return countB == maxCount ? kB : kKeep;
        case skLess:
          return c > 0 || (c == 0 && countB == minCount) ? kNone : kKeep;
        case skGreater:
          return c > 0 ? kA : kB;
        case skLessOrEqual:
          if (c > 0) return kNone;
          if (c == 0 && minCount == maxCount) return {longer.Result, true};
          return kKeep;
        case skGreaterOrEqual:
          return c > 0 ? kA : c < 0 ? kB : longer;
        default:
          return kKeep;
      }
    default:
      return kKeep;
  }
}

}  // namespace zdb
