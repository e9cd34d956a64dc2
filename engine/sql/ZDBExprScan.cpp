#include "engine/sql/ZDBExprScan.h"

#include <cstring>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

namespace {

bool CaseFormConstant(TZDBExprNode* node, bool upper) {
  if (!node) return false;
  const TZDBVariant& v = node->Value;
  if (v.IsNull() || !v.IsString()) return false;
  if (v.IsWideString()) {
    const std::u16string text = v.GetAsWideString();
    return text == (upper ? rtl::WideUpperCase(text) : rtl::WideLowerCase(text));
  }
  const std::string text = v.GetAsString();
  return text == (upper ? rtl::AnsiUpperCase(text) : rtl::AnsiLowerCase(text));
}

// The field of a field operand (the field inside UPPER or LOWER).
TZDBExprNodeField* InnerField(TZDBExprNode* operand) {
  if (operand->Kind == TZDBExprNodeKind::Field) return static_cast<TZDBExprNodeField*>(operand);
  return static_cast<TZDBExprNodeField*>(operand->Operands[0].get());
}

struct FieldAndConstant {
  TZDBExprNodeField* field = nullptr;
  TZDBExprNode* constant = nullptr;
  bool fieldOnRight = false;
};

// The field and the constant a comparison compares, if any. The last
// operand of each kind wins; UPPER(x) (LOWER(x)) counts as x only against
// upper-case (lower-case) text, and makes the comparison ignore case.
FieldAndConstant FindFieldAndConstant(TZDBExprNodeComparison& comparison) {
  FieldAndConstant found;
  for (auto& o : comparison.Operands)
    if (IsConstantOperand(o.get())) found.constant = o.get();
  for (size_t i = 0; i < comparison.Operands.size(); ++i) {
    TZDBExprNode* o = comparison.Operands[i].get();
    if (!IsFieldOperand(o)) continue;
    if (o->Kind != TZDBExprNodeKind::Field && found.constant) {
      const bool upper = o->Operator == ocUpper;
      if (!CaseFormConstant(found.constant, upper)) return {};
      comparison.IgnoreCase = true;
    }
    found.field = InnerField(o);
    found.fieldOnRight = i == 1;
  }
  return found;
}

// The comparison's operator read as "field <op> constant".
uint8_t FieldOnLeftOperator(uint8_t op, const FieldAndConstant& fc) {
  static const uint8_t mirrored[] = {0,         ocEqual,       ocNotEqual,      ocLess,
                                     ocGreater, ocLessOrEqual, ocGreaterOrEqual};
  return fc.fieldOnRight && op <= ocLessOrEqual ? mirrored[op] : op;
}

// NULL orders below every value in an index (in both directions), so the
// key range of "field < c" and "field <= c" holds the NULL keys, and any
// range taken from a NULL constant is one of NULL keys; a comparison that
// NULL fails (strict NULLs) must then still be tested on the records the
// scan delivers.
bool RangeAdmitsFailingNulls(TZDBExprNode* node) {
  if (node->Kind != TZDBExprNodeKind::Comparison) return false;
  auto& comparison = static_cast<TZDBExprNodeComparison&>(*node);
  if (!comparison.StrictNulls) return false;
  const FieldAndConstant fc = FindFieldAndConstant(comparison);
  if (!fc.field || !fc.constant) return false;
  const uint8_t op = FieldOnLeftOperator(comparison.Operator, fc);
  return op == ocLess || op == ocLessOrEqual || fc.constant->GetValue()->IsNull();
}

bool SameName(const std::string& a, const std::string& b) {
  return rtl::AnsiUpperCase(a) == rtl::AnsiUpperCase(b);
}

bool IndexUsable(int32_t columnNo, int32_t sessionID, const TZDBIndexDef& indexDef,
                 const TZDBExprNodeField& field) {
  if (columnNo < 0 || columnNo >= indexDef.GetColumnCount()) return false;
  if (!SameName(field.FieldName, indexDef.GetColumn(columnNo).FieldName)) return false;
  // A temporary index belongs to the session that made it.
  return columnNo > 0 || !indexDef.Temporary || indexDef.OwnerSessionID == sessionID;
}

// Writes value into field fieldNo of a key buffer: NULL sets the field's
// null bit, any other value is converted to the field's type.
void WriteKeyValue(const TZDBFieldDefs& defs, uint8_t* key, int32_t fieldNo,
                   const TZDBVariant& value) {
  uint8_t& nullByte = key[fieldNo >> 3];
  const auto bit = static_cast<uint8_t>(1u << (fieldNo & 7));
  if (value.IsNull()) {
    nullByte |= bit;
    return;
  }
  const TZDBFieldDef& def = *defs.GetFieldDef(fieldNo);
  TZDBVariant converted(value.DataType());
  converted.Assign(value, true);
  converted.ConvertTo(def.BaseType);
  if (converted.IsNull()) {
    nullByte |= bit;
    return;
  }
  nullByte &= static_cast<uint8_t>(~bit);
  converted.GetData(key + def.MemoryOffset, def.MemorySize);
}

void AddKeyValue(TZDBExprNode* node, const TZDBVariant& value, TZDBExprNodeField& field,
                 TZDBScanSearchCondition& condition, TZDBExpression* expression) {
  WriteKeyValue(field.Cursor->GetFieldDefs(), condition.Key, field.FieldNo, value);
  ++condition.KeyFieldCount;
  condition.Owners.push_back(expression);
  condition.Parts.push_back(node);
}

// A new derived key condition on indexDef's first column for field; its key
// is a record buffer of the field's cursor.
void InitKeyCondition(TZDBScanSearchCondition& condition, TZDBExprNodeField& field,
                      const TZDBIndexDef& indexDef, TZDBScanKind kind, bool partial) {
  condition.Kind = kind;
  condition.KeySize = field.Cursor->GetRecordBufferSize();
  condition.Key = static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(condition.KeySize));
  condition.KeyFieldCount = 0;
  condition.IndexID = indexDef.ObjectID;
  condition.Expression = nullptr;
  condition.Derived = true;
  condition.Partial = partial;
}

// Text, numbers, and dates and times each order in their own way; any other
// type orders only with itself.
int32_t OrderClass(TZDBStorageDataType t) {
  if (IsStringStorageType(t)) return -1;
  if (IsNumericStorageType(t)) return -2;
  if (IsDateTimeStorageType(t)) return -3;
  return t;
}

// The key holds the constant converted to the field's type, and the index
// orders the field's values: it answers the comparison only when the
// comparison orders the same way (a number against text compares as text)
// and the constant keeps its value in the field's type (2.5 is no INTEGER
// key). A NULL key is always exact.
bool KeyKeepsConstant(const TZDBExprNodeField& field, const TZDBVariant& constant) {
  if (constant.IsNull()) return true;
  const TZDBStorageDataType common = PromoteTypes(field.StorageType, constant.DataType(), true);
  if (common == stNone || OrderClass(common) != OrderClass(field.StorageType)) return false;
  try {
    TZDBVariant converted(constant.DataType());
    converted.Assign(constant, true);
    converted.ConvertTo(field.StorageType);
    return !converted.IsNull() && constant.Compare(converted, true, false, false) == crEqual;
  } catch (const std::exception&) {
    return false;  // out of the field's range, or no value of its type
  }
}

bool IsCharacterField(const TZDBExprNodeField& field) {
  return IsStringStorageType(field.StorageType);
}

}  // namespace

bool IsUpperCaseConstant(TZDBExprNode* node) {
  return CaseFormConstant(node, true);
}

bool IsLowerCaseConstant(TZDBExprNode* node) {
  return CaseFormConstant(node, false);
}

// ---- comparisons ----

bool TZDBExprNodeComparison::CanUseIndexColumn(int32_t columnNo, TZDBScanKind kind,
                                               int32_t sessionID, const TZDBIndexDef& indexDef) {
  if (Quantifier != 0) return false;
  const FieldAndConstant fc = FindFieldAndConstant(*this);
  if (!fc.field || !fc.constant) return false;
  const TZDBExprNodeField& field = *fc.field;
  if (!IndexUsable(columnNo, sessionID, indexDef, field)) return false;
  if (IsBlobStorageType(field.StorageType)) return false;
  const bool text = IsCharacterField(field);
  if (text && (indexDef.GetColumn(columnNo).CaseInsensitive != 0) != IgnoreCase) return false;
  if (PartialCompare || Operator == ocNotEqual || Operator < ocEqual || Operator > ocLessOrEqual)
    return false;
  // A constant longer than the field can hold matches no key.
  if (text && fc.constant->GetDataSize() >= field.Size) return false;
  if (!KeyKeepsConstant(field, *fc.constant->GetValue())) return false;
  return columnNo == 0 || (kind == skEqual && Operator == ocEqual);
}

void TZDBExprNodeComparison::AddScanCondition(TZDBScanSearchConditionArray& conditions,
                                              const TZDBIndexDef& indexDef,
                                              TZDBExpression* expression) {
  const FieldAndConstant fc = FindFieldAndConstant(*this);
  if (!fc.field || !fc.constant) throw EZDBException(20055, "Pointer is nil");
  if (!fc.field->IsBoundToCursor()) throw EZDBException(20054, "Pointer is nil");
  if (indexDef.GetColumnCount() == 0) throw EZDBException(20057, "Invalid index for search");
  // Read as "field <op> constant", in the order of the first index column.
  const uint8_t op = FieldOnLeftOperator(Operator, fc);
  static const TZDBScanKind ascending[] = {skNone, skEqual,          skNone,       skGreater,
                                           skLess, skGreaterOrEqual, skLessOrEqual};
  static const TZDBScanKind descending[] = {skNone,    skEqual,       skNone,          skLess,
                                            skGreater, skLessOrEqual, skGreaterOrEqual};
  const TZDBScanKind kind = indexDef.GetColumn(0).Descending != 0 ? descending[op] : ascending[op];
  TZDBScanSearchCondition condition;
  InitKeyCondition(condition, *fc.field, indexDef, kind, PartialCompare);
  AddKeyValue(this, *fc.constant->GetValue(), *fc.field, condition, expression);
  conditions.Add(condition);
}

void TZDBExprNodeComparison::ExtendScanCondition(TZDBScanSearchCondition& condition,
                                                 const TZDBIndexDef&, TZDBExpression* expression) {
  const FieldAndConstant fc = FindFieldAndConstant(*this);
  if (fc.field && fc.constant)
    AddKeyValue(this, *fc.constant->GetValue(), *fc.field, condition, expression);
}

// ---- null tests ----

bool TZDBExprNodeBoolean::CanUseIndexColumn(int32_t columnNo, TZDBScanKind kind, int32_t sessionID,
                                            const TZDBIndexDef& indexDef) {
  if (Operator != ocIsNull && Operator != ocIsNotNull) return false;
  if (Operands.empty() || !IsFieldOperand(Operands[0].get())) return false;
  if (!IndexUsable(columnNo, sessionID, indexDef, *InnerField(Operands[0].get()))) return false;
  return columnNo == 0 || (Operator == ocIsNull && kind == skEqual);
}

void TZDBExprNodeBoolean::AddScanCondition(TZDBScanSearchConditionArray& conditions,
                                           const TZDBIndexDef& indexDef,
                                           TZDBExpression* expression) {
  if (Operator != ocIsNull && Operator != ocIsNotNull) return;
  TZDBExprNodeField* field = Operands.empty() || !IsFieldOperand(Operands[0].get())
                                 ? nullptr
                                 : InnerField(Operands[0].get());
  if (!field || !field->IsBoundToCursor()) throw EZDBException(20254, "Pointer is nil");
  if (indexDef.GetColumnCount() == 0) throw EZDBException(20255, "Invalid index for search");
  // NULL sorts first: IS NOT NULL is "after NULL" in index order.
  TZDBScanKind kind = skEqual;
  if (Operator == ocIsNotNull) kind = indexDef.GetColumn(0).Descending != 0 ? skLess : skGreater;
  TZDBScanSearchCondition condition;
  InitKeyCondition(condition, *field, indexDef, kind, false);
  const TZDBVariant null;
  AddKeyValue(this, null, *field, condition, expression);
  conditions.Add(condition);
}

void TZDBExprNodeBoolean::ExtendScanCondition(TZDBScanSearchCondition& condition,
                                              const TZDBIndexDef&, TZDBExpression* expression) {
  if (Operator != ocIsNull || Operands.empty() || !IsFieldOperand(Operands[0].get())) return;
  const TZDBVariant null;
  AddKeyValue(this, null, *InnerField(Operands[0].get()), condition, expression);
}

// ---- the expression's side ----

void TZDBExpression::CollectScanCandidates(TZDBExprNode* node,
                                           std::vector<TZDBExprNode*>& out) const {
  if (!node) return;
  if (node->Kind == TZDBExprNodeKind::Boolean && node->Operator == ocAnd) {
    for (auto& o : node->Operands) CollectScanCandidates(o.get(), out);
  } else if (node->Kind == TZDBExprNodeKind::Comparison ||
             (node->Kind == TZDBExprNodeKind::Boolean &&
              (node->Operator == ocIsNull || node->Operator == ocIsNotNull))) {
    out.push_back(node);
  }
}

void TZDBExpression::ExtractScanConditions(const TZDBIndexDefs& indexDefs,
                                           TZDBScanSearchConditionArray& conditions,
                                           int32_t sessionID) {
  std::vector<TZDBExprNode*> candidates;
  CollectScanCandidates(root_.get(), candidates);
  for (TZDBExprNode* node : candidates) {
    for (int32_t i = 0; i < indexDefs.GetCount(); ++i) {
      const TZDBIndexDef& def = *indexDefs.GetDef(i);
      if (node->CanUseIndexColumn(0, skNone, sessionID, def))
        node->AddScanCondition(conditions, def, this);
    }
  }
}

bool TZDBExpression::ExtendScanCondition(TZDBScanSearchCondition& condition,
                                         const TZDBIndexDef& indexDef) {
  if (condition.KeyFieldCount >= indexDef.GetColumnCount()) return false;
  std::vector<TZDBExprNode*> candidates;
  CollectScanCandidates(root_.get(), candidates);
  for (TZDBExprNode* node : candidates) {
    if (node->CanUseIndexColumn(condition.KeyFieldCount, condition.Kind, -1, indexDef)) {
      node->ExtendScanCondition(condition, indexDef, this);
      return true;
    }
  }
  return false;
}

void TZDBExpression::DetachNode(TZDBExprNode* node) {
  if (!node || !root_) return;
  if (root_.get() == node) {
    detached_.push_back(std::move(root_));
    return;
  }
  auto& operands = root_->Operands;
  for (size_t i = 0; i < operands.size(); ++i) {
    if (operands[i].get() != node) continue;
    detached_.push_back(std::move(operands[i]));
    operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void TZDBExpression::RemoveScanConditions(const TZDBScanSearchConditionArray& conditions,
                                          int32_t first, int32_t second) {
  for (const int32_t position : {first, second}) {
    if (position < 0 || position >= conditions.Count()) continue;
    const TZDBScanSearchCondition& c = *conditions[position];
    for (size_t k = 0; k < c.Owners.size() && k < c.Parts.size(); ++k)
      if (c.Owners[k] == this && !RangeAdmitsFailingNulls(c.Parts[k])) DetachNode(c.Parts[k]);
  }
}

void TZDBExpression::ReattachScanNode(TZDBExprNode* node) {
  for (size_t i = 0; i < detached_.size(); ++i) {
    if (detached_[i].get() != node) continue;
    TZDBExprNode::Ptr back = std::move(detached_[i]);
    detached_.erase(detached_.begin() + static_cast<std::ptrdiff_t>(i));
    AddConditionNode(std::move(back));
    return;
  }
}

// ---- planning over a condition array ----

void BuildIndexConditions(TZDBScanSearchConditionArray& conditions, const TZDBIndexDefs& indexDefs,
                          int32_t sessionID) {
  std::vector<TZDBExpression*> expressions;
  const int32_t count = conditions.Count();
  for (int32_t i = 0; i < count; ++i) {
    if (TZDBExpression* e = conditions[i]->Expression) expressions.push_back(e);
  }
  for (TZDBExpression* e : expressions) e->ExtractScanConditions(indexDefs, conditions, sessionID);
  for (int32_t i = 0; i < conditions.Count(); ++i) {
    TZDBScanSearchCondition& c = *conditions[i];
    if (c.Expression) continue;
    if (auto* def = static_cast<TZDBIndexDef*>(indexDefs.FindByObjectID(c.IndexID)))
      ExtendMultiColumnCondition(conditions, i, *def, expressions);
  }
}

void ExtendMultiColumnCondition(TZDBScanSearchConditionArray& conditions, int32_t index,
                                const TZDBIndexDef& indexDef,
                                const std::vector<TZDBExpression*>& expressions) {
  if (indexDef.GetColumnCount() < 2) return;
  TZDBScanSearchCondition& condition = *conditions[index];
  bool extended = true;
  while (extended) {
    extended = false;
    for (TZDBExpression* e : expressions)
      if (e->ExtendScanCondition(condition, indexDef)) extended = true;
  }
}

void RemoveUnusedIndexConditions(TZDBScanSearchConditionArray& conditions, int32_t& first,
                                 int32_t& second) {
  for (int32_t i = 0; i < conditions.Count(); ++i) {
    if (!conditions[i]->Derived || i == first || i == second) continue;
    conditions.Delete(i);
    if (first > i) --first;
    if (second > i) --second;
    i = -1;  // start again from the first position
  }
}

void DetachChosenConditions(TZDBScanSearchConditionArray& conditions, int32_t first,
                            int32_t second) {
  for (int32_t i = 0; i < conditions.Count(); ++i)
    if (TZDBExpression* e = conditions[i]->Expression)
      e->RemoveScanConditions(conditions, first, second);
}

void ReattachChosenConditions(TZDBScanSearchConditionArray& conditions, int32_t first,
                              int32_t second) noexcept {
  for (const int32_t position : {first, second}) {
    if (position < 0 || position >= conditions.Count()) continue;
    const TZDBScanSearchCondition& c = *conditions[position];
    for (size_t k = 0; k < c.Owners.size() && k < c.Parts.size(); ++k)
      if (c.Owners[k]) c.Owners[k]->ReattachScanNode(c.Parts[k]);
  }
}

}  // namespace zdb
