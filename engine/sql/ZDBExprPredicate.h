// A condition expression as storage tests records with and plans index
// scans by (ZDBRecordPredicate.h), and the compilers that make one.
//
// The parts of the predicate are the conjuncts of the expression's
// top-level AND (ZDBExprScan.h). The expression's field nodes are bound to
// views of the storage cursors (ZDBCursorFieldSource.h) that the predicate
// owns, so they live exactly as long as it; a test reads the row's record
// rather than the cursor's, so one predicate serves every cursor of the
// table it was compiled for.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/table/ZDBRecordPredicate.h"

namespace rtl {
class Variant;
}

namespace zdb {

class TZDBCursor;
class TZDBCursorFieldSource;
class TZDBExpression;
class TZDBExprNode;
class TZDBExprOperator;
class TZDBVariant;

class TZDBExprPredicate final : public TZDBRecordPredicate {
 public:
  // The predicate of expression, which it owns (owned) or borrows (the
  // borrowed one must outlive it and keep its tree while it lives); the
  // sources are the cursor views its field nodes are bound to. Comparisons
  // of UPPER or LOWER of a field with text of that case become
  // case-insensitive.
  TZDBExprPredicate(std::unique_ptr<TZDBExpression> owned, TZDBExpression* borrowed,
                    std::vector<std::unique_ptr<TZDBCursorFieldSource>> sources);
  ~TZDBExprPredicate() override;
  TZDBExprPredicate(const TZDBExprPredicate&) = delete;
  TZDBExprPredicate& operator=(const TZDBExprPredicate&) = delete;

  // As the expression's GetBooleanValue over the row (30110 without a
  // tree).
  bool Test(const TZDBRecordRow& row) const override;
  bool TestParts(const TZDBRecordRow& row, std::span<const int32_t> parts) const override;
  int32_t PartCount() const override { return static_cast<int32_t>(parts_.size()); }
  void AddKeyConditions(const TZDBIndexDefs& indexDefs, int32_t sessionID,
                        TZDBScanSearchConditionArray& conditions) const override;
  bool ExtendKeyCondition(TZDBScanSearchCondition& condition,
                          const TZDBIndexDef& indexDef) const override;
  bool RewriteKeyCondition(TZDBScanSearchCondition& condition, const TZDBIndexDef& indexDef,
                           int32_t sessionID) const override;
  // For conditions whose every key value a comparison of a field with a
  // constant or an outer field wrote (ComparisonKeyRewriter).
  std::unique_ptr<TZDBKeyRewriter> KeyRewriter(const TZDBScanSearchCondition& condition,
                                               const TZDBIndexDef& indexDef,
                                               int32_t sessionID) const override;

  TZDBExpression& Expression() const { return *expression_; }

 private:
  std::vector<std::unique_ptr<TZDBCursorFieldSource>> sources_;
  std::unique_ptr<TZDBExpression> owned_;
  TZDBExpression* expression_;
  std::vector<TZDBExprNode*> parts_;
};

// A cursor's filter: text parsed as a condition over the cursor's fields
// (30119 for a blank text, the parser's errors otherwise).
std::unique_ptr<TZDBExprPredicate> CompileFilter(TZDBCursor& cursor, std::string_view text,
                                                 bool caseInsensitive, bool partialCompare);
// The condition of a Locate: fieldNames (";"-separated) equal to keyValues
// (one value, or an array of as many; 30112 otherwise).
std::unique_ptr<TZDBExprPredicate> CompileKeyCondition(TZDBCursor& cursor,
                                                       std::string_view fieldNames,
                                                       const rtl::Variant& keyValues,
                                                       bool caseInsensitive, bool partialKey);
// fieldName <op> value, op the comparison code 1 "=" to 6 "<=".
std::unique_ptr<TZDBExprPredicate> CompileFieldCondition(TZDBCursor& cursor,
                                                         std::string_view fieldName,
                                                         const TZDBVariant& value, uint8_t op);
// An SQL statement's condition on a cursor (TZDBCursor::SetCondition):
// expression is bound to cursor's fields, to op's columns and to the
// current record of outerCursor (a correlated subquery's enclosing table;
// nullptr for none). qualifiers: the names the cursor's table answers to in
// its query (a subquery's qualified field finds it only by them). The
// expression stays the caller's.
std::shared_ptr<TZDBExprPredicate> CompileCondition(TZDBExpression& expression, TZDBCursor& cursor,
                                                    TZDBExprOperator* op, TZDBCursor* outerCursor,
                                                    std::vector<std::string> qualifiers = {});

}  // namespace zdb
