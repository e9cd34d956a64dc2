// Comparisons and the Boolean operators: NOT, AND, OR, IN, EXISTS, BETWEEN,
// LIKE and the null tests.
#include <cstring>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBStrings.h"
#include "engine/sql/ZDBExprNode.h"
#include "engine/sql/ZDBExprText.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

// ---- comparisons ----

TZDBExprNodeComparison::TZDBExprNodeComparison(uint8_t op, Ptr left, Ptr right, bool strictNulls,
                                               bool ignoreCase, bool partialCompare,
                                               uint8_t quantifier)
    : TZDBExprNode(TZDBExprNodeKind::Comparison, op, ignoreCase, partialCompare),
      StrictNulls(strictNulls),
      Quantifier(quantifier) {
  AddOperand(std::move(left));
  AddOperand(std::move(right));
}

void TZDBExprNodeComparison::Prepare() {
  // Non-wide text fields meet a wide constant as ANSI text.
  for (size_t f = 0; f < 2; ++f) {
    const TZDBExprNode* field = Operands[f].get();
    TZDBExprNode* constant = Operands[1 - f].get();
    if (field->Kind != TZDBExprNodeKind::Field || constant->Kind != TZDBExprNodeKind::Const)
      continue;
    const TZDBSQLDataType fieldType = static_cast<const TZDBExprNodeField*>(field)->SQLType;
    const bool narrowField = fieldType == dtChar || fieldType == dtString || fieldType == dtGuid;
    if (narrowField && IsWideSQLType(StorageTypeToSQLType(constant->Value.DataType())))
      constant->Value.ConvertTo(stString);
  }
}

TZDBVariant* TZDBExprNodeComparison::GetValue() {
  TZDBVariant* left = Operands[0]->GetValue();
  if (Quantifier != 0) {
    auto* subquery = static_cast<TZDBExprNodeSubquery*>(Operands[1].get());
    SetBoolean(Value, subquery->QuantifiedMatch(Operator, Quantifier, *left));
    return &Value;
  }
  TZDBVariant* right = Operands[1]->GetValue();
  const TZDBCompareResult r = left->Compare(*right, StrictNulls, PartialCompare, IgnoreCase);
  bool result;
  switch (Operator) {
    case ocEqual:
      result = r == crEqual;
      break;
    case ocNotEqual:
      result = StrictNulls ? (r == crLess || r == crGreater) : r != crEqual;
      break;
    case ocGreater:
      result = r == crGreater;
      break;
    case ocLess:
      result = r == crLess;
      break;
    case ocGreaterOrEqual:
      result = r == crEqual || r == crGreater;
      break;
    case ocLessOrEqual:
      result = r == crEqual || r == crLess;
      break;
    default:
      throw EZDBException::CreateFmt(30117, "Unknown operator: '%s'", OperatorName(Operator));
  }
  SetBoolean(Value, result);
  return &Value;
}

// ---- Boolean operators ----

TZDBExprNodeBoolean::TZDBExprNodeBoolean(uint8_t op, bool ignoreCase, std::string escapeText)
    : TZDBExprNode(TZDBExprNodeKind::Boolean, op, ignoreCase, false),
      EscapeText(std::move(escapeText)) {}

int TZDBExprNodeBoolean::Truth(TZDBExprNode& operand) {
  const TZDBVariant* v = operand.GetValue();
  if (v->IsNull()) return -1;
  return v->GetAsBoolean() ? 1 : 0;
}

void TZDBExprNodeBoolean::SetResult(int truth) {
  if (truth < 0)
    Value.SetNull();
  else
    SetBoolean(Value, truth != 0);
}

bool TZDBExprNodeBoolean::Like(const TZDBVariant& value, const TZDBVariant& pattern) {
  // A NULL value is matched as empty text of the pattern's type.
  const TZDBStorageDataType valueType = value.IsNull() ? pattern.DataType() : value.DataType();
  const TZDBStorageDataType common = PromoteTypes(valueType, pattern.DataType(), false);
  if (!IsStringStorageType(common))
    throw EZDBException::CreateFmt(30120, "Not string argument in function '%s'", "LIKE");
  const bool useEscape = !EscapeText.empty();
  const char escape = useEscape ? EscapeText[0] : '\0';
  if (IsWideStorageType(common)) {
    std::u16string c1, c2;
    return MatchLikeWide(WideTextOf(value, c1), WideTextOf(pattern, c2), useEscape, IgnoreCase,
                         rtl::Cp1252ToUnicode(static_cast<unsigned char>(escape)));
  }
  std::string c1, c2;
  return MatchLikeAnsi(AnsiTextOf(value, c1), AnsiTextOf(pattern, c2), useEscape, IgnoreCase,
                       escape);
}

TZDBVariant* TZDBExprNodeBoolean::GetValue() {
  Value.SetNull();
  switch (Operator) {
    case ocNot: {
      const int t = Truth(*Operands[0]);
      SetResult(t < 0 ? -1 : !t);
      break;
    }
    case ocAnd: {
      int result = 1;
      for (auto& o : Operands) {
        const int t = Truth(*o);
        if (t == 0) {
          result = 0;
          break;
        }
        if (t < 0) result = -1;
      }
      SetResult(result);
      break;
    }
    case ocOr: {
      int result = 0;
      for (auto& o : Operands) {
        const int t = Truth(*o);
        if (t == 1) {
          result = 1;
          break;
        }
        if (t < 0) result = -1;
      }
      SetResult(result);
      break;
    }
    case ocIn:
    case ocNotIn: {
      const TZDBVariant* v = Operands[0]->GetValue();
      int result;
      if (Operands.size() > 1 && Operands[1]->Kind == TZDBExprNodeKind::Subquery) {
        result = static_cast<TZDBExprNodeSubquery*>(Operands[1].get())->Contains(*v);
      } else if (v->IsNull()) {
        result = -1;
      } else {
        result = 0;
        for (size_t i = 1; i < Operands.size() && !result; ++i)
          result = v->Compare(*Operands[i]->GetValue(), true, false, true) == crEqual;
      }
      if (Operator == ocNotIn && result >= 0) result = !result;
      SetResult(result);
      break;
    }
    case ocExists:
      SetResult(static_cast<TZDBExprNodeSubquery*>(Operands[0].get())->HasRows());
      break;
    case ocBetween:
    case ocNotBetween: {
      const TZDBVariant* v = Operands[0]->GetValue();
      const TZDBVariant* low = Operands[1]->GetValue();
      const TZDBVariant* high = Operands[2]->GetValue();
      int result = -1;
      if (!v->IsNull() && !low->IsNull() && !high->IsNull()) {
        const TZDBCompareResult a = v->Compare(*low, true, false, true);
        const TZDBCompareResult b = v->Compare(*high, true, false, true);
        result = (a == crEqual || a == crGreater) && (b == crEqual || b == crLess);
        if (Operator == ocNotBetween) result = !result;
      }
      SetResult(result);
      break;
    }
    case ocLike:
    case ocNotLike: {
      const TZDBVariant* v = Operands[0]->GetValue();
      const TZDBVariant* pattern = Operands[1]->GetValue();
      if (pattern->IsNull()) {
        SetResult(-1);
        break;
      }
      const bool match = Like(*v, *pattern);
      SetResult(Operator == ocLike ? match : !match);
      break;
    }
    case ocIsNull:
      SetResult(Operands[0]->GetValue()->IsNull());
      break;
    case ocIsNotNull:
      SetResult(!Operands[0]->GetValue()->IsNull());
      break;
    default:
      throw EZDBException::CreateFmt(30116, "Unknown operator: '%s'", OperatorName(Operator));
  }
  return &Value;
}

}  // namespace zdb
