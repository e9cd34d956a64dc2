/*
 * Owns the tree of nodes of one expression and works on it as a whole. A tree is built from key
 * values or a field condition, or handed over as a root, then bound and prepared, and only then
 * evaluated; an empty root stands for no condition. Most structural methods treat a top-level AND
 * as a list of parts: they join such lists, hand parts to the relational operators that can
 * evaluate them, or take out the equalities that join two inputs. Parts taken out leave the tree,
 * so what remains is what still has to be tested elsewhere.
 */
#include "engine/sql/ZDBExpression.h"

#include <algorithm>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "platform/rtl/Variant.h"

namespace zdb {

namespace {

// Null is no AND, so an empty root can be passed without a check.
bool IsAnd(const TZDBExprNode* node) {
  return node && node->Kind == TZDBExprNodeKind::Boolean && node->Operator == ocAnd;
}

TZDBExprNode::Ptr NewAnd() {
  return std::make_unique<TZDBExprNodeBoolean>(ocAnd);
}

}  // namespace

TZDBExpression::TZDBExpression() = default;

TZDBExpression::TZDBExpression(TZDBExprNode::Ptr root) : root_(std::move(root)) {}

TZDBExpression::~TZDBExpression() = default;

void TZDBExpression::Clear() {
  root_.reset();
}

// ---- building ----

void TZDBExpression::BuildKeyCondition(TZDBExprFieldSource* cursor, std::string_view fieldNames,
                                       const rtl::Variant& keyValues, bool caseInsensitive,
                                       bool partialKey) {
  // The old tree goes first, so a wrong number of values leaves the expression empty. A value that
  // is no array counts as one: two names with a single value compare 1 with 2 and raise.
  Clear();
  Cursor = cursor;
  const std::vector<std::string> names = SplitNameList(fieldNames);
  const int32_t count = keyValues.IsArray() ? keyValues.ArrayCount() : 1;
  if (count != static_cast<int32_t>(names.size())) {
    throw EZDBException::CreateFmt(ecExprKeyValueCount,
                                   "Count of FieldNames (%d) not equal counts of KeyValues (%d)",
                                   static_cast<int32_t>(names.size()), count);
  }
  std::vector<TZDBExprNode::Ptr> comparisons;
  for (int32_t i = 0; i < count; ++i) {
    auto field = std::make_unique<TZDBExprNodeField>(cursor, names[static_cast<size_t>(i)], "");
    auto constant = std::make_unique<TZDBExprNodeConst>();
    const rtl::Variant& value = keyValues.IsArray() ? keyValues[i] : keyValues;
    const rtl::TVarType vt = value.VarType();
    const bool number = vt == rtl::varSmallint || vt == rtl::varInteger || vt == rtl::varSingle ||
                        vt == rtl::varDouble || vt == rtl::varShortInt || vt == rtl::varByte ||
                        vt == rtl::varWord || vt == rtl::varLongWord || vt == rtl::varInt64;
    // A number meant for a date or time field is taken as the date-time value of the same double,
    // so that it is compared as a date and not as a plain number.
    if (number && IsDateTimeStorageType(field->StorageType))
      constant->Constant().SetAsVariant(rtl::Variant::FromDateTime(value.AsDouble()));
    else
      constant->Constant().SetAsVariant(value);
    comparisons.push_back(std::make_unique<TZDBExprNodeComparison>(
        ocEqual, std::move(field), std::move(constant), false, caseInsensitive, partialKey));
  }
  // One comparison stands as the root itself. No names with an empty array give an AND without
  // operands, which IsEmptyCondition reports as empty.
  if (comparisons.size() == 1) {
    root_ = std::move(comparisons[0]);
  } else {
    root_ = NewAnd();
    for (auto& c : comparisons) root_->AddOperand(std::move(c));
  }
  StrictNulls = false;
  // Without a cursor the nodes stay unprepared until BindToCursor or BindToOperators prepares
  // them.
  if (Cursor) root_->Prepare();
}

void TZDBExpression::BuildFieldCondition(TZDBExprFieldSource* cursor, std::string_view fieldName,
                                         const TZDBVariant& value, uint8_t op) {
  // Always a single comparison of the field with value. Unlike BuildKeyCondition, it hands the
  // value over without turning numbers into dates.
  Clear();
  Cursor = cursor;
  root_ = std::make_unique<TZDBExprNodeComparison>(
      op, std::make_unique<TZDBExprNodeField>(cursor, std::string(fieldName), ""),
      std::make_unique<TZDBExprNodeConst>(value), false, false, false);
  StrictNulls = false;
  if (Cursor) root_->Prepare();
}

// A second node becomes a further operand of the root, whatever the root is; no AND is put around
// them as in AndExpression. The root therefore has to be a node that takes more operands.
void TZDBExpression::AddConditionNode(TZDBExprNode::Ptr node) {
  if (!root_)
    root_ = std::move(node);
  else
    root_->AddOperand(std::move(node));
}

// Moves the other tree in and leaves other empty. Joining a AND b with c AND d first gives AND(a,
// b, AND(c, d)), which FlattenAnd turns into AND(a, b, c, d).
void TZDBExpression::AndExpression(TZDBExpression& other) {
  if (!other.root_) return;
  if (!root_) {
    root_ = std::move(other.root_);
    return;
  }
  // A root that is no AND has to become the first operand of a new one, or the other condition
  // would be added to the operands of, say, a comparison.
  if (!IsAnd(root_.get())) {
    TZDBExprNode::Ptr node = NewAnd();
    node->AddOperand(std::move(root_));
    root_ = std::move(node);
  }
  root_->AddOperand(std::move(other.root_));
  FlattenAnd();
}

void TZDBExpression::FlattenAnd() {
  if (!IsAnd(root_.get())) return;
  // The index stays put after an operand is taken, because the next one moves into its place.
  // Inner operands go to the end and are still visited, so deeper ANDs dissolve in the same pass.
  // The order can change: AND(AND(a, b), c) becomes AND(c, a, b).
  for (size_t i = 0; i < root_->OperandCount();) {
    if (!IsAnd(root_->Operand(i))) {
      ++i;
      continue;
    }
    TZDBExprNode::Ptr inner = root_->TakeOperand(i);
    while (inner->OperandCount() > 0) root_->AddOperand(inner->TakeOperand(0));
  }
}

// ---- binding and evaluation ----

void TZDBExpression::BindToCursor(TZDBExprFieldSource* cursor, TZDBExprOperator* op,
                                  TZDBExprFieldSource* outerCursor) {
  // Binding comes before Prepare, which works on nodes that know their source; both run again at
  // each new binding. BindToOperators keeps the same order.
  if (!root_) return;
  root_->BindToCursor(cursor, op, outerCursor);
  root_->Prepare();
}

void TZDBExpression::BindToOperators(TZDBExprOperator* op, TZDBExprOperator* otherOp,
                                     TZDBExprFieldSource* outerCursor) {
  if (!root_) return;
  root_->BindToOperators(op, otherOp, outerCursor);
  root_->Prepare();
}

TZDBVariant* TZDBExpression::GetValue(bool keepNull, const TZDBRecordRow& row) {
  if (!root_) return nullptr;
  TZDBVariant* v = root_->GetValue(row);
  // The false is written into the value the root returned, not into a copy, so the caller sees it
  // through the same pointer.
  if (v->IsNull() && !keepNull) SetBoolean(*v, false);
  return v;
}

bool TZDBExpression::GetBooleanValue(const TZDBRecordRow& row) {
  // An empty expression raises here, where the other evaluating methods return null or false, so
  // callers must rule it out first. Every truth value other than 1, such as that of an unknown
  // result, counts as false.
  if (!root_) throw EZDBException(ecExprEmpty, "Value is Null");
  return root_->Truth(row) == 1;
}

// From here to GetRowValue the root does the work, and an empty expression answers with dtNone, 0,
// false or null, or does nothing.
TZDBSQLDataType TZDBExpression::GetDataType() {
  return root_ ? root_->GetDataType() : dtNone;
}
int32_t TZDBExpression::GetDataSize() {
  return root_ ? root_->GetDataSize() : 0;
}
int32_t TZDBExpression::GetPrecision() {
  return root_ ? root_->GetPrecision() : 0;
}
bool TZDBExpression::HasAggregate() {
  return root_ && root_->HasAggregate();
}
bool TZDBExpression::IsCountAll() {
  return root_ && root_->IsCountAll();
}
void TZDBExpression::ResetAggregates() {
  if (root_) root_->ResetAggregates();
}
void TZDBExpression::Accumulate() {
  if (root_) root_->Accumulate();
}
void TZDBExpression::SetRowCount(int64_t count) {
  if (root_) root_->SetRowCount(count);
}
bool TZDBExpression::FetchRow() {
  return root_ && root_->FetchRow();
}
TZDBVariant* TZDBExpression::GetRowValue(int32_t index) {
  return root_ ? root_->GetRowValue(index) : nullptr;
}

// ---- structure ----

bool TZDBExpression::IsEmptyCondition() const {
  return !root_ || (root_->Kind == TZDBExprNodeKind::Boolean && root_->OperandCount() == 0);
}

bool TZDBExpression::IsFieldReference() const {
  return root_ && root_->Kind == TZDBExprNodeKind::Field;
}

// Looks at the root and its direct operands, no deeper.
bool TZDBExpression::HasFieldReference() const {
  if (!root_) return false;
  if (root_->Kind == TZDBExprNodeKind::Field) return true;
  for (size_t i = 0; i < root_->OperandCount(); ++i)
    if (root_->Operand(i)->Kind == TZDBExprNodeKind::Field) return true;
  return false;
}

void TZDBExpression::GetFieldName(std::string& tableName, std::string& fieldName) const {
  // The check also guards the cast below, which is valid only for a field node.
  if (!IsFieldReference()) throw EZDBException(ecExprNotFieldReference, "Node is not a field");
  const auto* field = static_cast<const TZDBExprNodeField*>(root_.get());
  tableName = field->TableName;
  fieldName = field->FieldName;
}

// An empty expression depends on no column and so counts as grouped.
bool TZDBExpression::IsGroupedBy(std::string_view fieldNames) {
  return !root_ || root_->IsGroupedBy(fieldNames);
}

void TZDBExpression::ResolvePseudonyms(std::span<const TZDBPseudonymItem> items, int32_t highIndex,
                                       const TZDBIsSourceColumn& isSourceColumn) {
  if (root_) root_->ResolvePseudonyms(items, highIndex, isSourceColumn);
}

namespace {

// Marks the fields of node (not those of its subqueries, which are other
// blocks) that block has a column for.
void MarkOwnBlockFields(TZDBExprNode& node, TZDBExprOperator& block) {
  if (node.Kind == TZDBExprNodeKind::Field) {
    auto& field = static_cast<TZDBExprNodeField&>(node);
    // The default search leaves the visibility of columns unchanged, and no link is asked for:
    // only the number of matches matters, and several count as well as one.
    field.OfOwnBlock = block.AddResultField(field.FieldName, field.TableName, {}, nullptr) > 0;
    return;
  }
  for (size_t i = 0; i < node.OperandCount(); ++i) MarkOwnBlockFields(*node.Operand(i), block);
}

}  // namespace

// Moves each part of the condition to an operator that can evaluate it. What stays in the root
// afterwards found no place below or at op and remains the caller's to test.
void TZDBExpression::DistributeConditions(TZDBExprOperator* op,
                                          const TZDBDistributeOptions& options) {
  if (!op) return;
  if (options.Block) {
    if (root_) MarkOwnBlockFields(*root_, *options.Block);
    // Fields are marked once for the whole tree. The copy without Block then does the
    // distributing, so the recursion does not mark them again.
    TZDBDistributeOptions marked = options;
    marked.Block = nullptr;
    DistributeConditions(op, marked);
    return;
  }
  // Deeper operators first, so that a condition settles as deep as it can.
  if (options.Descend && !op->IsOuterJoin()) {
    if (TZDBExprOperator* left = op->LeftInput()) DistributeConditions(left, options);
    if (TZDBExprOperator* right = op->RightInput()) DistributeConditions(right, options);
  }
  TZDBExprOperator* const outerOp = options.OuterOperator;
  TZDBExprFieldSource* const outerCursor = options.OuterCursor;
  const bool visibleOnly = options.VisibleOnly;
  // Tested only now because the inputs may have taken the whole condition.
  if (!root_) return;
  TZDBExprNode::Ptr taken;
  if (IsAnd(root_.get())) {
    for (size_t i = 0; i < root_->OperandCount();) {
      if (!root_->Operand(i)->CanEvaluateOn(op, outerOp, visibleOnly, outerCursor)) {
        ++i;
        continue;
      }
      TZDBExprNode::Ptr node = root_->TakeOperand(i);
      // Gathers all parts for op into one condition: the first stands alone, the second puts both
      // under a new AND, and later ones join that AND.
      if (!taken) {
        taken = std::move(node);
      } else if (IsAnd(taken.get())) {
        taken->AddOperand(std::move(node));
      } else {
        TZDBExprNode::Ptr both = NewAnd();
        both->AddOperand(std::move(taken));
        both->AddOperand(std::move(node));
        taken = std::move(both);
      }
    }
    // An AND emptied of its parts is dropped, so that the expression counts as empty for the tests
    // of root_ elsewhere.
    if (root_->OperandCount() == 0) root_.reset();
  } else if (root_->CanEvaluateOn(op, outerOp, visibleOnly, outerCursor)) {
    taken = std::move(root_);
  }
  if (taken) op->AddCondition(std::make_unique<TZDBExpression>(std::move(taken)));
}

bool TZDBExpression::HasJoinPair(TZDBExprOperator* op1, TZDBExprOperator* op2) const {
  if (!root_) return false;
  // The probe flag makes this a mere question: no column becomes visible and an ambiguous name
  // gives false instead of an exception.
  if (!IsAnd(root_.get())) return root_->IsJoinEquality(op1, op2, true);
  for (size_t i = 0; i < root_->OperandCount(); ++i)
    if (root_->Operand(i)->IsJoinEquality(op1, op2, true)) return true;
  return false;
}

int32_t TZDBExpression::ExtractJoinPairs(TZDBExprOperator* op1, TZDBExprOperator* op2,
                                         std::vector<TZDBFieldRef>& fields1,
                                         std::vector<TZDBFieldRef>& fields2) {
  if (!root_) return 0;
  // Relies on IsJoinEquality having found two field operands. fields1 gets the left operand as
  // written and fields2 the right one, whichever of op1 and op2 each belongs to.
  auto take = [&](const TZDBExprNode& comparison) {
    const auto* a = static_cast<const TZDBExprNodeField*>(comparison.Operand(0));
    const auto* b = static_cast<const TZDBExprNodeField*>(comparison.Operand(1));
    fields1.push_back({a->TableName, a->FieldName});
    fields2.push_back({b->TableName, b->FieldName});
  };
  int32_t count = 0;
  if (IsAnd(root_.get())) {
    for (size_t i = 0; i < root_->OperandCount();) {
      if (!root_->Operand(i)->IsJoinEquality(op1, op2)) {
        ++i;
        continue;
      }
      // The detached node lives until the end of this statement, so its names are read before it
      // is destroyed.
      take(*root_->TakeOperand(i));
      ++count;
    }
    if (root_->OperandCount() == 0) root_.reset();
  } else if (root_->IsJoinEquality(op1, op2)) {
    take(*root_);
    root_.reset();
    count = 1;
  }
  return count;
}

// The pointers are borrowed from the tree and hold only until its parts are taken or replaced.
// Nested ANDs are returned as one part.
std::vector<TZDBExprNode*> TZDBExpression::Conjuncts() const {
  std::vector<TZDBExprNode*> conjuncts;
  if (!root_) return conjuncts;
  if (!IsAnd(root_.get())) {
    conjuncts.push_back(root_.get());
    return conjuncts;
  }
  for (size_t i = 0; i < root_->OperandCount(); ++i) conjuncts.push_back(root_->Operand(i));
  return conjuncts;
}

// Nodes are matched by address, so conjuncts must hold pointers that Conjuncts gave for this tree,
// and they dangle once taken. Each must pass IsColumnEquality, because the casts to field nodes
// are unchecked. Pairs are appended in the order of the tree, not of the span.
void TZDBExpression::TakeJoinPairs(std::span<TZDBExprNode* const> conjuncts,
                                   std::vector<TZDBFieldRef>& fields1,
                                   std::vector<TZDBFieldRef>& fields2) {
  auto take = [&](const TZDBExprNode& comparison) {
    const auto* a = static_cast<const TZDBExprNodeField*>(comparison.Operand(0));
    const auto* b = static_cast<const TZDBExprNodeField*>(comparison.Operand(1));
    fields1.push_back({a->TableName, a->FieldName});
    fields2.push_back({b->TableName, b->FieldName});
  };
  auto chosen = [&](const TZDBExprNode* node) {
    return std::find(conjuncts.begin(), conjuncts.end(), node) != conjuncts.end();
  };
  if (!root_ || conjuncts.empty()) return;
  if (!IsAnd(root_.get())) {
    if (chosen(root_.get())) {
      take(*root_);
      root_.reset();
    }
    return;
  }
  for (size_t i = 0; i < root_->OperandCount();) {
    if (!chosen(root_->Operand(i))) {
      ++i;
      continue;
    }
    take(*root_->TakeOperand(i));
  }
  if (root_->OperandCount() == 0) root_.reset();
}

// Judges the form alone: an unquantified equality of two fields, neither of them outer. Which
// inputs the fields belong to is left to IsJoinEquality. The kind is tested first because the cast
// to a comparison depends on it.
bool TZDBExpression::IsColumnEquality(const TZDBExprNode& node) {
  if (node.Kind != TZDBExprNodeKind::Comparison || node.Operator != ocEqual ||
      node.OperandCount() != 2 || static_cast<const TZDBExprNodeComparison&>(node).Quantifier != 0)
    return false;
  for (size_t i = 0; i < 2; ++i) {
    const TZDBExprNode* o = node.Operand(i);
    if (o->Kind != TZDBExprNodeKind::Field || static_cast<const TZDBExprNodeField*>(o)->IsOuter)
      return false;
  }
  return true;
}

// ---- comparisons of join columns (a comparison node's part of the above) ----

bool TZDBExprNodeComparison::IsJoinEquality(TZDBExprOperator* op1, TZDBExprOperator* op2,
                                            bool probe) {
  if (Operator != ocEqual || Quantifier != 0) return false;
  for (const auto& o : operands_) {
    if (o->Kind != TZDBExprNodeKind::Field || static_cast<TZDBExprNodeField*>(o.get())->IsOuter)
      return false;
  }
  auto count = [&](TZDBExprOperator* op, const TZDBExprNodeField& f) {
    // A missing operator matches nothing. Outside a probe the matched columns also become visible,
    // so that the join can read them.
    return op ? op->AddResultField(f.FieldName, f.TableName, {.Show = !probe}, nullptr) : 0;
  };
  const auto& a = *static_cast<TZDBExprNodeField*>(operands_[0].get());
  const auto& b = *static_cast<TZDBExprNodeField*>(operands_[1].get());
  const int32_t a1 = count(op1, a), a2 = count(op2, a);
  // The name must be unique over both inputs together: one match in op1 and one in op2 already
  // make it ambiguous.
  if (a1 + a2 > 1) {
    if (probe) return false;
    throw EZDBException::CreateFmt(ecExprAmbiguousFieldLeft, "Ambiguous field reference to '%s'",
                                   a.FieldName);
  }
  const int32_t b1 = count(op1, b), b2 = count(op2, b);
  if (b1 + b2 > 1) {
    if (probe) return false;
    throw EZDBException::CreateFmt(ecExprAmbiguousFieldRight, "Ambiguous field reference to '%s'",
                                   b.FieldName);
  }
  // The two fields must come from different inputs, in either order. With both in op1, a1 and b1
  // are 1 but a2 and b2 are 0, so the result is false and the comparison stays an ordinary
  // condition.
  return (a1 == 1 && b2 == 1) || (a2 == 1 && b1 == 1);
}

// ---- stored defaults ----

bool IsDefaultExpression(const TZDBVariant& value) {
  // Decides by trial: the text has to parse, name no field and evaluate to something that reads
  // differently from itself. The expression is thus evaluated once here, apart from any later use.
  if (value.IsNull() || !value.IsString()) return false;
  const std::string text = value.GetAsString();
  if (text.empty()) return false;
  TZDBExpression expression;
  if (!expression.ParseValueText(text) || expression.HasFieldReference()) return false;
  try {
    const TZDBVariant* result = expression.GetValue(true);
    // The text 1 + 2 gives 3 and is an expression, while 12 gives 12 again and is a plain
    // constant.
    return result && result->GetAsString() != text;
  } catch (const std::exception&) {
    return false;  // a text that does not evaluate is a constant
  }
}

}  // namespace zdb
