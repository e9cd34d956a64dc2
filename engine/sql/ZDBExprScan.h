// Index scans driven by expressions: the comparisons and null tests of a
// filter's top-level AND become key conditions on the indexes whose first
// column they constrain, equalities extend them over further columns, and the
// comparisons a scan uses are taken out of their expressions while it runs
// (so that they are not tested twice) and put back afterwards.
//
// The node side (CanUseIndexColumn, AddScanCondition, ExtendScanCondition)
// and the expression side (TZDBExpression::ExtractScanConditions and its
// neighbours) live in ZDBExprScan.cpp; the routines below plan over a
// condition array for the table data's search.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/ZDBScanCondition.h"

namespace zdb {

class TZDBExpression;
class TZDBExprNode;
class TZDBIndexDef;
class TZDBIndexDefs;

// For every expression condition of conditions, appends the key conditions
// its expression yields (ExtractScanConditions), then extends every key
// condition over further columns of its index with the equalities of all
// those expressions.
void BuildIndexConditions(TZDBScanSearchConditionArray& conditions, const TZDBIndexDefs& indexDefs,
                          int32_t sessionID);
// Extends the key condition at index by equalities on the index's next
// columns, as long as some expression adds one (indexes of one column: no
// change).
void ExtendMultiColumnCondition(TZDBScanSearchConditionArray& conditions, int32_t index,
                                const TZDBIndexDef& indexDef,
                                const std::vector<TZDBExpression*>& expressions);
// Deletes every derived key condition other than first and second (-1 for
// none), which move with the deletions.
void RemoveUnusedIndexConditions(TZDBScanSearchConditionArray& conditions, int32_t& first,
                                 int32_t& second);
// Takes the nodes the chosen conditions came from out of their expressions,
// and puts them back. Reattach belongs in the clean-up path of the scan.
void DetachChosenConditions(TZDBScanSearchConditionArray& conditions, int32_t first,
                            int32_t second);
void ReattachChosenConditions(TZDBScanSearchConditionArray& conditions, int32_t first,
                              int32_t second) noexcept;

// A constant (or outer field) whose value is text equal to its own upper
// (lower) case.
bool IsUpperCaseConstant(TZDBExprNode* node);
bool IsLowerCaseConstant(TZDBExprNode* node);

}  // namespace zdb
