// Aggregates: SUM, AVG, MIN, MAX, COUNT and COUNT(*).
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExprFunctions.h"

namespace zdb {

TZDBExprNodeAggregated::TZDBExprNodeAggregated()
    : TZDBExprNode(TZDBExprNodeKind::Aggregated, ocAggCountAll, true, false) {}

TZDBExprNodeAggregated::TZDBExprNodeAggregated(uint8_t op, Ptr argument, bool isDistinct)
    : TZDBExprNode(TZDBExprNodeKind::Aggregated, op, true, false), IsDistinct(isDistinct) {
  if (argument) AddOperand(std::move(argument));
}

void TZDBExprNodeAggregated::ResetAggregates() {
  Count = 0;
  Value.SetNull();
  Sum.SetNull();
}

void TZDBExprNodeAggregated::Accumulate() {
  // The operand reads the operator's current row.
  const TZDBVariant* v = Operands.empty() ? nullptr : Operands[0]->GetValue({});
  switch (Operator) {
    case ocAggSum:
      if (v->IsNull()) return;
      if (!v->IsNumeric())
        throw EZDBException::CreateFmt(30132, "Not numeric argument in numeric operator '%s'",
                                       "SUM");
      if (Value.IsNull()) {
        CopyValue(Value, *v);
        Value.ConvertTo(SQLTypeToStorageType(GetDataType()));
      } else {
        Value.Add(*v);
      }
      return;
    case ocAggAvg:
      if (v->IsNull()) return;
      if (!v->IsNumeric())
        throw EZDBException::CreateFmt(30133, "Not numeric argument in numeric operator '%s'",
                                       "AVG");
      if (Sum.IsNull()) {
        CopyValue(Sum, *v);
        Sum.ConvertTo(stFloat);
      } else {
        Sum.Add(*v);
      }
      ++Count;
      return;
    case ocAggMin:
    case ocAggMax: {
      if (Value.IsNull()) {
        CopyValue(Value, *v);
        return;
      }
      if (v->IsNull()) return;
      const TZDBCompareResult r = v->Compare(Value, true, false, true);
      if (r == (Operator == ocAggMin ? crLess : crGreater)) CopyValue(Value, *v);
      return;
    }
    case ocAggCount:
      if (!v->IsNull()) ++Count;
      return;
    case ocAggCountAll:
      ++Count;
      return;
    default:
      throw EZDBException::CreateFmt(30134, "Unknown operator: '%s'", OperatorName(Operator));
  }
}

TZDBVariant* TZDBExprNodeAggregated::GetValue(const TZDBRecordRow&) {
  switch (Operator) {
    case ocAggAvg: {
      CopyValue(Value, Sum);
      if (!Value.IsNull()) {
        TZDBVariant count(stLargeInt);
        count.SetAsLargeInt(Count);
        Value.Divide(count);
      }
      return &Value;
    }
    case ocAggCount:
    case ocAggCountAll:
      if (Value.DataType() != stInteger || Value.Borrowed()) Value.Clear(stInteger);
      Value.SetAsInteger(static_cast<int32_t>(Count));
      return &Value;
    default:
      return &Value;
  }
}

TZDBSQLDataType TZDBExprNodeAggregated::GetDataType() {
  switch (Operator) {
    case ocAggCount:
    case ocAggCountAll:
      return dtInteger;
    case ocAggAvg:
      return dtFloat;
    default:
      break;
  }
  if (Operands.empty()) return dtNone;
  const TZDBSQLDataType t = Operands[0]->GetDataType();
  if (Operator == ocAggSum)
    return t == dtSingle || t == dtFloat || t == dtExtended || t == dtCurrency ? t : dtLargeInt;
  return t;
}

int32_t TZDBExprNodeAggregated::GetDataSize() {
  if ((Operator == ocAggMin || Operator == ocAggMax) && !Operands.empty())
    return Operands[0]->GetDataSize();
  return TZDBExprNode::GetDataSize();
}

bool TZDBExprNodeAggregated::CanEvaluateOn(TZDBExprOperator* op, TZDBExprOperator* outerOp, bool,
                                           TZDBExprFieldSource* outerCursor) {
  if (!op || !op->IsGroupingOperator()) return false;
  return TZDBExprNode::CanEvaluateOn(op, outerOp, false, outerCursor);
}

}  // namespace zdb
