#include "engine/sql/ZDBExprScan.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBErrorCodes.h"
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
  const TZDBVariant& v = node->LastValue();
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
  return static_cast<TZDBExprNodeField*>(operand->Operand(0));
}

struct FieldAndConstant {
  TZDBExprNodeField* field = nullptr;
  TZDBExprNode* constant = nullptr;
  bool fieldOnRight = false;
  // The field is inside UPPER or LOWER: the comparison ignores case
  // (SettleCaseOfComparison).
  bool caseForm = false;
};

// The field and the constant a comparison compares, if any. The last
// operand of each kind wins; UPPER(x) (LOWER(x)) counts as x only against
// upper-case (lower-case) text.
FieldAndConstant FindFieldAndConstant(const TZDBExprNodeComparison& comparison) {
  FieldAndConstant found;
  for (size_t i = 0; i < comparison.OperandCount(); ++i)
    if (IsConstantOperand(comparison.Operand(i))) found.constant = comparison.Operand(i);
  for (size_t i = 0; i < comparison.OperandCount(); ++i) {
    TZDBExprNode* o = comparison.Operand(i);
    if (!IsFieldOperand(o)) continue;
    if (o->Kind != TZDBExprNodeKind::Field && found.constant) {
      // Whether the comparison ignores case is read off the constant's text.
      if (found.constant->Kind == TZDBExprNodeKind::Const)
        static_cast<TZDBExprNodeConst*>(found.constant)->ValueShapesStatement();
      const bool upper = o->Operator == ocUpper;
      if (!CaseFormConstant(found.constant, upper)) return {};
      found.caseForm = true;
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
bool RangeAdmitsFailingNulls(const TZDBExprNodeComparison& comparison, const FieldAndConstant& fc,
                             const TZDBVariant& value) {
  if (!comparison.StrictNulls || !fc.field || !fc.constant) return false;
  const uint8_t op = FieldOnLeftOperator(comparison.Operator, fc);
  return op == ocLess || op == ocLessOrEqual || value.IsNull();
}

bool RangeAdmitsFailingNulls(const TZDBExprNode* node) {
  if (node->Kind != TZDBExprNodeKind::Comparison) return false;
  const auto& comparison = static_cast<const TZDBExprNodeComparison&>(*node);
  if (!comparison.StrictNulls) return false;
  const FieldAndConstant fc = FindFieldAndConstant(comparison);
  return fc.field && fc.constant &&
         RangeAdmitsFailingNulls(comparison, fc, *fc.constant->GetValue({}));
}

bool SameName(const std::string& a, const std::string& b) {
  return rtl::AnsiSameUpperCase(a, b);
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
  nullByte &= static_cast<uint8_t>(~bit);
  if (value.DataType() == def.BaseType) {
    value.GetData(key + def.MemoryOffset, def.MemorySize);
    return;
  }
  TZDBVariant converted(value.DataType());
  converted.Assign(value, true);
  converted.ConvertTo(def.BaseType);
  if (converted.IsNull()) {
    nullByte |= bit;
    return;
  }
  converted.GetData(key + def.MemoryOffset, def.MemorySize);
}

// The next key value of condition, written by part; the key range answers
// the part when answers.
void AddKeyValueOf(const TZDBVariant& value, TZDBExprNodeField& field,
                   TZDBScanSearchCondition& condition, const TZDBPredicatePart& part,
                   bool answers) {
  WriteKeyValue(field.Cursor->GetFieldDefs(), condition.Key, field.FieldNo, value);
  const auto at = static_cast<size_t>(condition.KeyFieldCount);
  if (condition.KeyParts.size() == at) {
    condition.KeyParts.push_back(part);
  } else if (condition.KeyParts.size() > at) {
    condition.KeyParts[at] = part;
  }
  ++condition.KeyFieldCount;
  if (answers) condition.Answers.push_back(part);
}

// The key range answers the part unless records of NULL keys in it may
// fail the part.
void AddKeyValue(const TZDBExprNode* node, const TZDBVariant& value, TZDBExprNodeField& field,
                 TZDBScanSearchCondition& condition, const TZDBPredicatePart& part) {
  AddKeyValueOf(value, field, condition, part, !RangeAdmitsFailingNulls(node));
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
  condition.Predicate = nullptr;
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
  // An integer of the field's own type is a key as it stands.
  if (constant.DataType() == field.StorageType && IsIntegerStorageType(field.StorageType))
    return true;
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

namespace {

// CanUseIndexColumn of the comparison, its field and constant found, but
// for the constant's value.
bool OperandsUseIndexColumn(TZDBExprNodeComparison& c, const FieldAndConstant& fc, int32_t columnNo,
                            TZDBScanKind kind, int32_t sessionID, const TZDBIndexDef& indexDef) {
  if (c.Quantifier != 0 || !fc.field || !fc.constant) return false;
  const TZDBExprNodeField& field = *fc.field;
  if (!IndexUsable(columnNo, sessionID, indexDef, field)) return false;
  if (IsBlobStorageType(field.StorageType)) return false;
  const bool text = IsCharacterField(field);
  const bool ignoreCase = c.IgnoreCase || fc.caseForm;
  if (text && (indexDef.GetColumn(columnNo).CaseInsensitive != 0) != ignoreCase) return false;
  if (c.PartialCompare || c.Operator == ocNotEqual || c.Operator < ocEqual ||
      c.Operator > ocLessOrEqual)
    return false;
  // A constant longer than the field can hold matches no key.
  if (text && fc.constant->GetDataSize() >= field.Size) return false;
  return columnNo == 0 || (kind == skEqual && c.Operator == ocEqual);
}

// CanUseIndexColumn of the comparison, its field and constant found and
// the constant's value read.
bool UsesIndexColumn(TZDBExprNodeComparison& c, const FieldAndConstant& fc,
                     const TZDBVariant& value, int32_t columnNo, TZDBScanKind kind,
                     int32_t sessionID, const TZDBIndexDef& indexDef) {
  return OperandsUseIndexColumn(c, fc, columnNo, kind, sessionID, indexDef) &&
         KeyKeepsConstant(*fc.field, value);
}

// The keys of a condition whose every column a comparison of the index's
// field with a constant or outer field wrote. What the comparisons and the
// index are does not change while the predicate lives, so only the values
// are read again: each is written as it is when it is no NULL (a NULL key's
// range holds records that fail the comparison: the answers differ) and
// the key keeps it.
class TComparisonKeys final : public TZDBKeyRewriter {
 public:
  struct TColumn {
    TZDBExprNodeField* Field;
    TZDBExprNode* Constant;
  };
  explicit TComparisonKeys(std::vector<TColumn> columns) : columns_(std::move(columns)) {}

  bool Rewrite(TZDBScanSearchCondition& condition) override {
    for (const TColumn& c : columns_) {
      // Bound as the comparison was when it wrote the keys.
      if (c.Field->IsOuter || !IsConstantOperand(c.Constant)) return false;
      const TZDBVariant& value = *c.Constant->GetValue({});
      if (value.IsNull() || !KeyKeepsConstant(*c.Field, value)) return false;
      WriteKeyValue(c.Field->Cursor->GetFieldDefs(), condition.Key, c.Field->FieldNo, value);
    }
    return true;
  }

 private:
  std::vector<TColumn> columns_;
};

}  // namespace

std::unique_ptr<TZDBKeyRewriter> ComparisonKeyRewriter(std::span<TZDBExprNode* const> columnParts,
                                                       const TZDBScanSearchCondition& condition,
                                                       const TZDBIndexDef& indexDef,
                                                       int32_t sessionID) {
  if (columnParts.size() != condition.KeyParts.size() ||
      columnParts.size() != static_cast<size_t>(condition.KeyFieldCount))
    return nullptr;
  std::vector<TComparisonKeys::TColumn> columns;
  // What the key range answers for values that are no NULL.
  std::vector<TZDBPredicatePart> answers;
  for (size_t k = 0; k < columnParts.size(); ++k) {
    TZDBExprNode* node = columnParts[k];
    if (node->Kind != TZDBExprNodeKind::Comparison) return nullptr;
    auto& comparison = static_cast<TZDBExprNodeComparison&>(*node);
    // UPPER or LOWER of the field counts only against text of its case:
    // that is read off each value, so such a comparison is not kept.
    const FieldAndConstant fc = FindFieldAndConstant(comparison);
    if (!fc.field || !fc.constant || fc.caseForm || !fc.field->Cursor) return nullptr;
    const auto columnNo = static_cast<int32_t>(k);
    if (!OperandsUseIndexColumn(comparison, fc, columnNo, k == 0 ? skNone : condition.Kind,
                                k == 0 ? sessionID : -1, indexDef))
      return nullptr;
    const uint8_t op = FieldOnLeftOperator(comparison.Operator, fc);
    if (!comparison.StrictNulls || (op != ocLess && op != ocLessOrEqual))
      answers.push_back(condition.KeyParts[k]);
    columns.push_back({fc.field, fc.constant});
  }
  if (!std::equal(answers.begin(), answers.end(), condition.Answers.begin(),
                  condition.Answers.end(),
                  [](const TZDBPredicatePart& a, const TZDBPredicatePart& b) {
                    return a.Predicate == b.Predicate && a.Part == b.Part;
                  }))
    return nullptr;
  return std::make_unique<TComparisonKeys>(std::move(columns));
}

bool TZDBExprNodeComparison::CanUseIndexColumn(int32_t columnNo, TZDBScanKind kind,
                                               int32_t sessionID, const TZDBIndexDef& indexDef) {
  if (Quantifier != 0) return false;
  const FieldAndConstant fc = FindFieldAndConstant(*this);
  if (!fc.field || !fc.constant) return false;
  return UsesIndexColumn(*this, fc, *fc.constant->GetValue({}), columnNo, kind, sessionID,
                         indexDef);
}

bool TZDBExprNodeComparison::RewriteScanKey(TZDBScanSearchCondition& condition, int32_t columnNo,
                                            TZDBScanKind kind, int32_t sessionID,
                                            const TZDBIndexDef& indexDef,
                                            const TZDBPredicatePart& part) {
  if (Quantifier != 0) return false;
  const FieldAndConstant fc = FindFieldAndConstant(*this);
  if (!fc.field || !fc.constant) return false;
  const TZDBVariant& value = *fc.constant->GetValue({});
  if (!UsesIndexColumn(*this, fc, value, columnNo, kind, sessionID, indexDef)) return false;
  AddKeyValueOf(value, *fc.field, condition, part, !RangeAdmitsFailingNulls(*this, fc, value));
  return true;
}

void TZDBExprNodeComparison::AddScanCondition(TZDBScanSearchConditionArray& conditions,
                                              const TZDBIndexDef& indexDef,
                                              const TZDBPredicatePart& part) {
  const FieldAndConstant fc = FindFieldAndConstant(*this);
  if (!fc.field || !fc.constant) throw EZDBException(ecScanRangeOperandMissing, "Pointer is nil");
  if (!fc.field->IsBoundToCursor()) throw EZDBException(ecScanRangeFieldUnbound, "Pointer is nil");
  if (indexDef.GetColumnCount() == 0)
    throw EZDBException(ecScanRangeIndexEmpty, "Invalid index for search");
  // Read as "field <op> constant", in the order of the first index column.
  const uint8_t op = FieldOnLeftOperator(Operator, fc);
  static const TZDBScanKind ascending[] = {skNone, skEqual,          skNone,       skGreater,
                                           skLess, skGreaterOrEqual, skLessOrEqual};
  static const TZDBScanKind descending[] = {skNone,    skEqual,       skNone,          skLess,
                                            skGreater, skLessOrEqual, skGreaterOrEqual};
  const TZDBScanKind kind = indexDef.GetColumn(0).Descending != 0 ? descending[op] : ascending[op];
  auto condition = std::make_unique<TZDBScanSearchCondition>();
  InitKeyCondition(*condition, *fc.field, indexDef, kind, PartialCompare);
  AddKeyValue(this, *fc.constant->GetValue({}), *fc.field, *condition, part);
  conditions.Take(std::move(condition));
}

void TZDBExprNodeComparison::ExtendScanCondition(TZDBScanSearchCondition& condition,
                                                 const TZDBIndexDef&,
                                                 const TZDBPredicatePart& part) {
  const FieldAndConstant fc = FindFieldAndConstant(*this);
  if (fc.field && fc.constant)
    AddKeyValue(this, *fc.constant->GetValue({}), *fc.field, condition, part);
}

// ---- null tests ----

// ---- BETWEEN ----
//
// field BETWEEN low AND high over a field that is no text bounds a scan of
// the first index column from both sides. Either bound alone answers
// nothing whole, so the search may take either or both; the two together
// answer the part when neither bound is NULL (a NULL bound's range holds
// the NULL keys, which fail BETWEEN), and the records in range are then not
// read to test it.

namespace {

bool BetweenUsable(TZDBExprNodeBoolean& node, int32_t columnNo, int32_t sessionID,
                   const TZDBIndexDef& indexDef) {
  if (node.OperandCount() != 3 || columnNo != 0) return false;
  if (node.Operand(0)->Kind != TZDBExprNodeKind::Field) return false;
  const auto& field = *static_cast<TZDBExprNodeField*>(node.Operand(0));
  if (field.IsOuter || !IndexUsable(columnNo, sessionID, indexDef, field)) return false;
  if (IsBlobStorageType(field.StorageType) || IsCharacterField(field)) return false;
  for (size_t i = 1; i < 3; ++i) {
    TZDBExprNode* bound = node.Operand(i);
    if (!IsConstantOperand(bound) || !KeyKeepsConstant(field, *bound->GetValue({}))) return false;
  }
  return true;
}

}  // namespace

bool TZDBExprNodeBoolean::CanUseIndexColumn(int32_t columnNo, TZDBScanKind kind, int32_t sessionID,
                                            const TZDBIndexDef& indexDef) {
  if (Operator == ocBetween) return BetweenUsable(*this, columnNo, sessionID, indexDef);
  if (Operator != ocIsNull && Operator != ocIsNotNull) return false;
  if (operands_.empty() || !IsFieldOperand(operands_[0].get())) return false;
  if (!IndexUsable(columnNo, sessionID, indexDef, *InnerField(operands_[0].get()))) return false;
  return columnNo == 0 || (Operator == ocIsNull && kind == skEqual);
}

void TZDBExprNodeBoolean::AddScanCondition(TZDBScanSearchConditionArray& conditions,
                                           const TZDBIndexDef& indexDef,
                                           const TZDBPredicatePart& part) {
  if (Operator == ocBetween) {
    if (OperandCount() != 3 || operands_[0]->Kind != TZDBExprNodeKind::Field)
      throw EZDBException(ecScanKeyFieldUnbound, "Pointer is nil");
    auto& field = static_cast<TZDBExprNodeField&>(*operands_[0]);
    if (!field.IsBoundToCursor()) throw EZDBException(ecScanKeyFieldUnbound, "Pointer is nil");
    const bool descending = indexDef.GetColumn(0).Descending != 0;
    const bool nullBound =
        operands_[1]->GetValue({})->IsNull() || operands_[2]->GetValue({})->IsNull();
    for (size_t i = 1; i < 3; ++i) {
      const bool low = i == 1;
      auto condition = std::make_unique<TZDBScanSearchCondition>();
      InitKeyCondition(*condition, field, indexDef,
                       low != descending ? skGreaterOrEqual : skLessOrEqual, false);
      WriteKeyValue(field.Cursor->GetFieldDefs(), condition->Key, field.FieldNo,
                    *operands_[i]->GetValue({}));
      ++condition->KeyFieldCount;
      if (!nullBound) condition->PairAnswers.push_back(part);
      conditions.Take(std::move(condition));
    }
    return;
  }
  if (Operator != ocIsNull && Operator != ocIsNotNull) return;
  TZDBExprNodeField* field = operands_.empty() || !IsFieldOperand(operands_[0].get())
                                 ? nullptr
                                 : InnerField(operands_[0].get());
  if (!field || !field->IsBoundToCursor())
    throw EZDBException(ecScanKeyFieldUnbound, "Pointer is nil");
  if (indexDef.GetColumnCount() == 0)
    throw EZDBException(ecScanKeyIndexEmpty, "Invalid index for search");
  // NULL sorts first: IS NOT NULL is "after NULL" in index order.
  TZDBScanKind kind = skEqual;
  if (Operator == ocIsNotNull) kind = indexDef.GetColumn(0).Descending != 0 ? skLess : skGreater;
  auto condition = std::make_unique<TZDBScanSearchCondition>();
  InitKeyCondition(*condition, *field, indexDef, kind, false);
  const TZDBVariant null;
  AddKeyValue(this, null, *field, *condition, part);
  conditions.Take(std::move(condition));
}

void TZDBExprNodeBoolean::ExtendScanCondition(TZDBScanSearchCondition& condition,
                                              const TZDBIndexDef&, const TZDBPredicatePart& part) {
  if (Operator != ocIsNull || operands_.empty() || !IsFieldOperand(operands_[0].get())) return;
  const TZDBVariant null;
  AddKeyValue(this, null, *InnerField(operands_[0].get()), condition, part);
}

// ---- parts ----

void CollectConjuncts(TZDBExprNode* root, std::vector<TZDBExprNode*>& parts) {
  if (!root) return;
  if (root->Kind == TZDBExprNodeKind::Boolean && root->Operator == ocAnd) {
    for (size_t i = 0; i < root->OperandCount(); ++i) CollectConjuncts(root->Operand(i), parts);
  } else {
    parts.push_back(root);
  }
}

bool IsScanCandidate(const TZDBExprNode* node) {
  return node->Kind == TZDBExprNodeKind::Comparison ||
         (node->Kind == TZDBExprNodeKind::Boolean &&
          (node->Operator == ocIsNull || node->Operator == ocIsNotNull ||
           node->Operator == ocBetween));
}

void SettleCaseOfComparison(TZDBExprNode* node) {
  if (node->Kind != TZDBExprNodeKind::Comparison) return;
  auto& comparison = static_cast<TZDBExprNodeComparison&>(*node);
  if (FindFieldAndConstant(comparison).caseForm) comparison.IgnoreCase = true;
}

}  // namespace zdb
