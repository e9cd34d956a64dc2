// CAST, CASE and COALESCE.
#include <algorithm>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "engine/sql/ZDBExprText.h"

namespace zdb {

// ---- CAST ----

TZDBExprNodeCast::TZDBExprNodeCast(Ptr operand, Ptr length, TZDBSQLDataType targetType)
    : TZDBExprNode(TZDBExprNodeKind::Cast, ocCast, true, false), TargetType(targetType) {
  // The operand must be added first, since GetValue and GetDataSize read it as operands_[0].
  // Length only points at a node that operands_ owns.
  AddOperand(std::move(operand));
  if (length) Length = AddOperand(std::move(length));
}

TZDBVariant* TZDBExprNodeCast::GetValue(const TZDBRecordRow& row) {
  // The conversion works on a copy, so the operand's own result keeps its type.
  CopyValue(value_, *operands_[0]->GetValue(row));
  const TZDBStorageDataType target = SQLTypeToStorageType(TargetType);
  value_.ConvertTo(target);
  if (IsStringSQLType(TargetType) && !value_.IsNull()) {
    // Without a stated length, text is limited to 4096 characters.
    const int32_t limit = Length ? Length->GetValue(row)->GetAsInteger() : 4096;
    if (value_.GetStringLength() > limit) {
      // Cut to the first limit characters; wide text stays wide.
      if (value_.IsWideString()) {
        std::u16string text;
        // The cut is made into a string of its own before Clear, because the text it is taken from
        // may lie in value_ itself. A negative limit counts as 0 and gives empty text; a limit of
        // 3 turns 'abcdef' into 'abc'.
        const std::u16string cut(WideTextOf(value_, text).substr(0, std::max(limit, 0)));
        value_.Clear(target);
        value_.SetAsWideString(cut);
      } else {
        std::string text;
        const std::string cut(AnsiTextOf(value_, text).substr(0, std::max(limit, 0)));
        value_.Clear(target);
        value_.SetAsString(cut);
      }
    }
  }
  return &value_;
}

int32_t TZDBExprNodeCast::GetDataSize() {
  if (Length) return Length->GetValue({})->GetAsInteger();
  if (!IsStringSQLType(TargetType)) return 0;
  const TZDBSQLDataType t = operands_[0]->GetDataType();
  // With no length given, the size must hold the source type's longest text. For signed integers
  // that includes the sign: -128 takes 4 characters, -32768 takes 6 and -2147483648 takes 11.
  switch (t) {
    case dtChar:
    case dtString:
    case dtWideChar:
    case dtWideString:
    case dtBytes:
    case dtVarBytes:
    case dtBlob:
    case dtGraphic:
      return operands_[0]->GetDataSize();
    case dtShortInt:
    case dtAutoIncShortInt:
      return 4;
    case dtSmallInt:
    case dtAutoIncSmallInt:
      return 6;
    case dtInteger:
    case dtAutoInc:
    case dtAutoIncInteger:
      return 11;
    case dtLargeInt:
    case dtAutoIncLargeInt:
      return 20;
    case dtByte:
    case dtAutoIncByte:
      return 3;
    case dtWord:
    case dtAutoIncWord:
      return 5;
    case dtCardinal:
    case dtAutoIncCardinal:
      return 10;
    case dtSingle:
    case dtFloat:
    case dtExtended:
    case dtDate:
    case dtTime:
    case dtDateTime:
    case dtTimeStamp:
      return 26;
    case dtLogical:
      return 5;
    case dtCurrency:
      return 21;
    case dtMemo:
    case dtFormattedMemo:
    case dtWideMemo:
      return 4096;
    case dtGuid:
      return 38;
    default:
      throw EZDBException::CreateFmt(ecExprCastUnsupportedType, "Unsupported data type '%s'",
                                     SQLTypeName(t));
  }
}

// ---- CASE and COALESCE ----

TZDBExprNodeCase::TZDBExprNodeCase(Ptr input)
    : TZDBExprNode(TZDBExprNodeKind::Case, ocNone, true, false) {
  if (input) Input = AddOperand(std::move(input));
}

std::unique_ptr<TZDBExprNodeCase> TZDBExprNodeCase::CreateCoalesce(std::vector<Ptr> items) {
  auto node = std::make_unique<TZDBExprNodeCase>(nullptr);
  node->IsCoalesce = true;
  // operands_ owns the nodes; Items, like the WHEN, THEN and ELSE members, only points at them.
  for (auto& item : items) node->Items.push_back(node->AddOperand(std::move(item)));
  return node;
}

// WHEN and THEN are matched by position, so each AddWhen needs its AddThen before the node is
// evaluated.
void TZDBExprNodeCase::AddWhen(Ptr node) {
  WhenList.push_back(AddOperand(std::move(node)));
}
void TZDBExprNodeCase::AddThen(Ptr node) {
  ThenList.push_back(AddOperand(std::move(node)));
}
void TZDBExprNodeCase::SetElse(Ptr node) {
  ElseNode = AddOperand(std::move(node));
}

TZDBVariant* TZDBExprNodeCase::GetValue(const TZDBRecordRow& row) {
  // The null stays as the result when no WHEN matches and there is no ELSE.
  value_.SetNull();
  if (IsCoalesce) {
    // Items after the first one that is not null are not evaluated.
    for (TZDBExprNode* item : Items) {
      const TZDBVariant& v = *item->GetValue(row);
      value_.Assign(v, false);
      if (!v.IsNull()) break;
    }
    return &value_;
  }
  TZDBExprNode* selected = ElseNode;
  if (Input) {
    const TZDBVariant& in = *Input->GetValue(row);
    for (size_t i = 0; i < WhenList.size(); ++i) {
      if (in.Compare(*WhenList[i]->GetValue(row), false, false, true) == crEqual) {
        selected = ThenList[i];
        break;
      }
    }
  } else {
    for (size_t i = 0; i < WhenList.size(); ++i) {
      if (WhenList[i]->GetValue(row)->GetAsBoolean()) {
        selected = ThenList[i];
        break;
      }
    }
  }
  // Only the chosen branch is evaluated, so a condition such as b <> 0 can protect a division by b
  // in its THEN.
  if (selected) value_.Assign(*selected->GetValue(row), false);
  return &value_;
}

TZDBSQLDataType TZDBExprNodeCase::GetDataType() {
  const std::vector<TZDBExprNode*>& results = IsCoalesce ? Items : ThenList;
  TZDBSQLDataType t = dtNone;
  bool first = true;
  auto combine = [&](TZDBExprNode* node) {
    const TZDBSQLDataType next = node->GetDataType();
    // The first type is taken as it is, because promoting it with the initial dtNone would bring
    // in a type that no branch has.
    t = first ? next : PromoteSQLTypes(t, next, false);
    first = false;
  };
  for (TZDBExprNode* node : results) combine(node);
  if (!IsCoalesce && ElseNode) combine(ElseNode);
  return t;
}

// Wraps a result in a CAST inside the slot that owns it. The caller must store the returned
// pointer, or its list would still lead to the inner node and bypass the conversion.
TZDBExprNode* TZDBExprNodeCase::CastResult(TZDBExprNode* result, TZDBSQLDataType type) {
  for (auto& slot : operands_) {
    if (slot.get() != result) continue;
    slot = std::make_unique<TZDBExprNodeCast>(std::move(slot), nullptr, type);
    return slot.get();
  }
  return result;
}

// Besides measuring, this call changes the tree: results of another type than the common one are
// wrapped in casts, and later GetValue calls return the converted values.
int32_t TZDBExprNodeCase::GetDataSize() {
  const TZDBSQLDataType type = GetDataType();
  auto fit = [&](TZDBExprNode*& result) {
    // Nodes that are already casts are left alone, so repeated calls do not stack one cast on
    // another.
    if (result->GetDataType() != type && result->Kind != TZDBExprNodeKind::Cast)
      result = CastResult(result, type);
  };
  int32_t size = 0;
  auto& results = IsCoalesce ? Items : ThenList;
  for (TZDBExprNode*& r : results) {
    // The size is taken after fitting, as a new cast may report another size than the node it
    // wraps.
    fit(r);
    size = std::max(size, r->GetDataSize());
  }
  if (!IsCoalesce && ElseNode) {
    fit(ElseNode);
    size = std::max(size, ElseNode->GetDataSize());
  }
  return size;
}

}  // namespace zdb
