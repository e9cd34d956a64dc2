/*
 * Lets storage test records against a condition tree and derive index scans from it. The
 * constructor flattens the top-level AND into a list, and a conjunct's position there is the part
 * number stored with the keys it writes. Through that number, later calls find the conjunct behind
 * a key column again. Key conditions start on an index's first column, are extended one column at
 * a time, and can then be refilled with fresh values. The compile functions bind an expression to
 * cursor views before wrapping both in a predicate.
 */
#include "engine/sql/ZDBExprPredicate.h"

#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBCursorFieldSource.h"
#include "engine/sql/ZDBExprScan.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

namespace {

using TSources = std::vector<std::unique_ptr<TZDBCursorFieldSource>>;

TSources OneSource(TZDBCursor& cursor) {
  TSources sources;
  sources.push_back(std::make_unique<TZDBCursorFieldSource>(cursor));
  return sources;
}

}  // namespace

// The choice of expression tests the member owned_, since the parameter has already been moved
// from; this relies on owned_ being declared before expression_. sources_ is declared first and so
// destroyed last, after an owned tree whose field nodes point into it.
TZDBExprPredicate::TZDBExprPredicate(std::unique_ptr<TZDBExpression> owned,
                                     TZDBExpression* borrowed, TSources sources)
    : sources_(std::move(sources)),
      owned_(std::move(owned)),
      expression_(owned_ ? owned_.get() : borrowed) {
  CollectConjuncts(expression_->Root(), parts_);
  // This sets a flag in the tree itself, so a borrowed expression is changed for its owner too.
  for (TZDBExprNode* part : parts_) SettleCaseOfComparison(part);
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
TZDBExprPredicate::~TZDBExprPredicate() = default;

bool TZDBExprPredicate::Test(const TZDBRecordRow& row) const {
  return expression_->GetBooleanValue(row);
}

bool TZDBExprPredicate::TestParts(const TZDBRecordRow& row, std::span<const int32_t> parts) const {
  // As the AND of those parts: a False ends the reading, a NULL does not.
  bool passes = true;
  for (const int32_t part : parts) {
    const int truth = parts_[static_cast<size_t>(part)]->Truth(row);
    // Truth is 0 for False and negative for NULL. Parts giving 1, -1, 1 are all read and fail; 1,
    // 0, 1 stops at the second. An empty list passes.
    if (truth == 0) return false;
    if (truth < 0) passes = false;
  }
  return passes;
}

void TZDBExprPredicate::AddKeyConditions(const TZDBIndexDefs& indexDefs, int32_t sessionID,
                                         TZDBScanSearchConditionArray& conditions) const {
  for (size_t i = 0; i < parts_.size(); ++i) {
    TZDBExprNode* node = parts_[i];
    if (!IsScanCandidate(node)) continue;
    for (int32_t k = 0; k < indexDefs.GetCount(); ++k) {
      const TZDBIndexDef& def = *indexDefs.GetDef(k);
      // skNone is passed because no scan kind exists before the first column is chosen.
      if (node->CanUseIndexColumn(0, skNone, sessionID, def))
        node->AddScanCondition(conditions, def, {this, static_cast<int32_t>(i)});
    }
  }
}

bool TZDBExprPredicate::ExtendKeyCondition(TZDBScanSearchCondition& condition,
                                           const TZDBIndexDef& indexDef) const {
  // KeyFieldCount is also the number of the next column to fill: with one column written, column 1
  // is next.
  if (condition.KeyFieldCount >= indexDef.GetColumnCount()) return false;
  for (size_t i = 0; i < parts_.size(); ++i) {
    TZDBExprNode* node = parts_[i];
    // Session -1 is enough here, as the owner of a temporary index is checked only for column 0.
    // Later columns are accepted only under an skEqual scan.
    if (!IsScanCandidate(node) ||
        !node->CanUseIndexColumn(condition.KeyFieldCount, condition.Kind, -1, indexDef)) {
      continue;
    }
    node->ExtendScanCondition(condition, indexDef, {this, static_cast<int32_t>(i)});
    // The first fitting part wins and fills one column, so a longer key takes further calls.
    return true;
  }
  return false;
}

bool TZDBExprPredicate::RewriteKeyCondition(TZDBScanSearchCondition& condition,
                                            const TZDBIndexDef& indexDef, int32_t sessionID) const {
  const int32_t count = condition.KeyFieldCount;
  // A BETWEEN bound counts a key field but records no key part, so its condition is refused here.
  if (count <= 0 || condition.KeyParts.size() != static_cast<size_t>(count)) return false;
  // Column by column as AddKeyConditions and ExtendKeyCondition asked.
  condition.Answers.clear();
  // Each rewrite stores at KeyFieldCount and increments it, so counting restarts at zero while
  // KeyParts keeps its entries for the loop. A false return from here on leaves the condition
  // partly rebuilt.
  condition.KeyFieldCount = 0;
  for (int32_t k = 0; k < count; ++k) {
    const TZDBPredicatePart part = condition.KeyParts[static_cast<size_t>(k)];
    if (part.Predicate != this || part.Part < 0 || static_cast<size_t>(part.Part) >= parts_.size())
      return false;
    TZDBExprNode* node = parts_[static_cast<size_t>(part.Part)];
    if (!IsScanCandidate(node) ||
        !node->RewriteScanKey(condition, k, k == 0 ? skNone : condition.Kind,
                              k == 0 ? sessionID : -1, indexDef, part)) {
      return false;
    }
  }
  return true;
}

// The rewriter keeps pointers to nodes of this expression, so it must not be used after the tree
// is gone.
std::unique_ptr<TZDBKeyRewriter> TZDBExprPredicate::KeyRewriter(
    const TZDBScanSearchCondition& condition, const TZDBIndexDef& indexDef,
    int32_t sessionID) const {
  std::vector<TZDBExprNode*> columnParts;
  for (const TZDBPredicatePart& part : condition.KeyParts) {
    if (part.Predicate != this || part.Part < 0 || static_cast<size_t>(part.Part) >= parts_.size())
      return nullptr;
    columnParts.push_back(parts_[static_cast<size_t>(part.Part)]);
  }
  return ComparisonKeyRewriter(columnParts, condition, indexDef, sessionID);
}

std::unique_ptr<TZDBExprPredicate> CompileFilter(TZDBCursor& cursor, std::string_view text,
                                                 bool caseInsensitive, bool partialCompare) {
  TSources sources = OneSource(cursor);
  auto expression = std::make_unique<TZDBExpression>();
  expression->ParseCondition(sources[0].get(), text, caseInsensitive, partialCompare);
  // Moving the vector moves only the pointers; the view the field nodes were bound to stays at its
  // address.
  return std::make_unique<TZDBExprPredicate>(std::move(expression), nullptr, std::move(sources));
}

std::unique_ptr<TZDBExprPredicate> CompileKeyCondition(TZDBCursor& cursor,
                                                       std::string_view fieldNames,
                                                       const rtl::Variant& keyValues,
                                                       bool caseInsensitive, bool partialKey) {
  TSources sources = OneSource(cursor);
  auto expression = std::make_unique<TZDBExpression>();
  expression->BuildKeyCondition(sources[0].get(), fieldNames, keyValues, caseInsensitive,
                                partialKey);
  return std::make_unique<TZDBExprPredicate>(std::move(expression), nullptr, std::move(sources));
}

std::unique_ptr<TZDBExprPredicate> CompileFieldCondition(TZDBCursor& cursor,
                                                         std::string_view fieldName,
                                                         const TZDBVariant& value, uint8_t op) {
  TSources sources = OneSource(cursor);
  auto expression = std::make_unique<TZDBExpression>();
  expression->BuildFieldCondition(sources[0].get(), fieldName, value, op);
  return std::make_unique<TZDBExprPredicate>(std::move(expression), nullptr, std::move(sources));
}

std::shared_ptr<TZDBExprPredicate> CompileCondition(TZDBExpression& expression, TZDBCursor& cursor,
                                                    TZDBExprOperator* op, TZDBCursor* outerCursor,
                                                    std::vector<std::string> qualifiers) {
  TSources sources;
  sources.push_back(std::make_unique<TZDBCursorFieldSource>(cursor, std::move(qualifiers)));
  if (outerCursor) sources.push_back(std::make_unique<TZDBCursorFieldSource>(*outerCursor));
  // The order of sources matters: index 0 is the condition's own cursor, index 1 the outer one,
  // present only when given.
  expression.BindToCursor(sources[0].get(), op, outerCursor ? sources[1].get() : nullptr);
  return std::make_shared<TZDBExprPredicate>(nullptr, &expression, std::move(sources));
}

}  // namespace zdb
