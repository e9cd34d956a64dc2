// Aggregates: SUM, AVG, MIN, MAX, COUNT and COUNT(*).
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExprFunctions.h"

namespace zdb {

TZDBExprNodeAggregated::TZDBExprNodeAggregated()
    : TZDBExprNode(TZDBExprNodeKind::Aggregated, ocAggCountAll, true, false) {}

TZDBExprNodeAggregated::TZDBExprNodeAggregated(uint8_t op, Ptr argument, bool isDistinct)
    : TZDBExprNode(TZDBExprNodeKind::Aggregated, op, true, false), IsDistinct(isDistinct) {
  if (argument) AddOperand(std::move(argument));
}

// Returns the node to the state of an empty group, in which the counts read 0 and the other
// aggregates read null.
void TZDBExprNodeAggregated::ResetAggregates() {
  Count = 0;
  value_.SetNull();
  Sum.SetNull();
  seen_.clear();
}

bool TZDBExprNodeAggregated::ValueLess::Less(const TZDBVariant& a, const TZDBVariant& b) {
  return a.Compare(b, false, false, false) == crLess;
}

// Equality is that of ValueLess: two values of which neither is less count as one. The set keeps
// its own variant, since v belongs to the operand node and changes with the next row.
bool TZDBExprNodeAggregated::FirstInGroup(const TZDBVariant& v) {
  if (seen_.find(v) != seen_.end()) return false;
  auto kept = std::make_unique<TZDBVariant>();
  CopyValue(*kept, v);
  seen_.insert(std::move(kept));
  return true;
}

void TZDBExprNodeAggregated::Accumulate() {
  // The operand reads the operator's current row.
  const TZDBVariant* v = operands_.empty() ? nullptr : operands_[0]->GetValue({});
  // v is a null pointer when the node has no operand. SUM, AVG, MIN, MAX and COUNT dereference it,
  // so they need an argument; COUNT(*) does not.
  switch (Operator) {
    case ocAggSum:
      if (v->IsNull()) return;
      if (!v->IsNumeric())
        throw EZDBException::CreateFmt(ecExprSumNotNumeric,
                                       "Not numeric argument in numeric operator '%s'", "SUM");
      if (IsDistinct && !FirstInGroup(*v)) return;
      // The first value fixes the type of the running total. An INTEGER column starts as a 64-bit
      // integer, so 2000000000 twice can reach 4000000000.
      if (value_.IsNull()) {
        CopyValue(value_, *v);
        value_.ConvertTo(SQLTypeToStorageType(GetDataType()));
      } else {
        value_.Add(*v);
      }
      return;
    case ocAggAvg:
      if (v->IsNull()) return;
      if (!v->IsNumeric())
        throw EZDBException::CreateFmt(ecExprAvgNotNumeric,
                                       "Not numeric argument in numeric operator '%s'", "AVG");
      if (IsDistinct && !FirstInGroup(*v)) return;
      // The total is kept in Sum and not in value_, because GetValue overwrites value_ with the
      // quotient. Reading an average therefore does not disturb the accumulation.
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
      // DISTINCT changes neither: each value is seen anyway.
      if (value_.IsNull()) {
        CopyValue(value_, *v);
        return;
      }
      if (v->IsNull()) return;
      const TZDBCompareResult r = v->Compare(value_, true, false, true);
      if (r == (Operator == ocAggMin ? crLess : crGreater)) CopyValue(value_, *v);
      return;
    }
    case ocAggCount:
      // The null test comes first, so nulls are neither counted nor entered among the seen values.
      if (!v->IsNull() && (!IsDistinct || FirstInGroup(*v))) ++Count;
      return;
    case ocAggCountAll:
      ++Count;
      return;
    default:
      throw EZDBException::CreateFmt(ecExprAggregateOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
  }
}

TZDBVariant* TZDBExprNodeAggregated::GetValue(const TZDBRecordRow&) {
  switch (Operator) {
    case ocAggAvg: {
      CopyValue(value_, Sum);
      // Sum and Count advance together, so a total that is not null has a Count of at least 1 to
      // divide by. For 2 and 3 the result is 5.0 / 2 = 2.5.
      if (!value_.IsNull()) {
        TZDBVariant count(stLargeInt);
        count.SetAsLargeInt(Count);
        value_.Divide(count);
      }
      return &value_;
    }
    case ocAggCount:
    case ocAggCountAll:
      if (value_.DataType() != stInteger || value_.Borrowed()) value_.Clear(stInteger);
      value_.SetAsInteger(static_cast<int32_t>(Count));
      return &value_;
    default:
      return &value_;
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
  if (operands_.empty()) return dtNone;
  const TZDBSQLDataType t = operands_[0]->GetDataType();
  // Accumulate converts the first value to the storage type of this result, so a change here also
  // changes how sums are computed.
  if (Operator == ocAggSum)
    return t == dtSingle || t == dtFloat || t == dtExtended || t == dtCurrency ? t : dtLargeInt;
  return t;
}

int32_t TZDBExprNodeAggregated::GetDataSize() {
  if ((Operator == ocAggMin || Operator == ocAggMax) && !operands_.empty())
    return operands_[0]->GetDataSize();
  return TZDBExprNode::GetDataSize();
}

bool TZDBExprNodeAggregated::CanEvaluateOn(TZDBExprOperator* op, TZDBExprOperator* outerOp, bool,
                                           TZDBExprFieldSource* outerCursor) {
  // An aggregate has a value only where rows are grouped, so any other operator is refused before
  // the operands are asked.
  if (!op || !op->IsGroupingOperator()) return false;
  return TZDBExprNode::CanEvaluateOn(op, outerOp, false, outerCursor);
}

}  // namespace zdb
