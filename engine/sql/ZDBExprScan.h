// Index scans driven by expressions: the parts of a condition (the
// conjuncts of its top-level AND) that are comparisons or null tests of a
// field with a constant become key conditions on the indexes whose first
// column they constrain, and equalities extend key conditions over further
// columns (ZDBExprPredicate.h offers them to storage). A key condition names
// the parts its key range answers whole; the condition itself never
// changes while a scan runs.
//
// The node side (CanUseIndexColumn, AddScanCondition, ExtendScanCondition)
// lives in ZDBExprScan.cpp with the routines below.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/storage/table/ZDBRecordPredicate.h"

namespace zdb {

class TZDBExprNode;
class TZDBIndexDef;

// The parts of the condition rooted at root, in order: the operands of an
// AND, nested ANDs flattened; a root that is no AND is the one part; no
// root, or an AND without operands, has none.
void CollectConjuncts(TZDBExprNode* root, std::vector<TZDBExprNode*>& parts);
// A comparison, IS NULL or IS NOT NULL: a part that may bound a key range.
bool IsScanCandidate(const TZDBExprNode* node);
// A comparison of UPPER(field) (LOWER(field)) with upper-case (lower-case)
// text compares ignoring case from now on, as the case-insensitive index
// it may use orders. Done once, when a condition is compiled.
void SettleCaseOfComparison(TZDBExprNode* node);

// A rewriter of condition's keys (TZDBKeyRewriter), whose column k the
// comparison columnParts[k] wrote: a field of indexDef compared with a
// constant or an outer field (not through UPPER or LOWER), usable for that
// column. Null when a part is no such comparison, or when condition's
// Answers are not what a scan answers for values that are no NULL.
std::unique_ptr<TZDBKeyRewriter> ComparisonKeyRewriter(std::span<TZDBExprNode* const> columnParts,
                                                       const TZDBScanSearchCondition& condition,
                                                       const TZDBIndexDef& indexDef,
                                                       int32_t sessionID);

// A constant (or outer field) whose value is text equal to its own upper
// (lower) case.
bool IsUpperCaseConstant(TZDBExprNode* node);
bool IsLowerCaseConstant(TZDBExprNode* node);

}  // namespace zdb
