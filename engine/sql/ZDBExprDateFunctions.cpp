// Date functions: the current date and time (from the process clock, which
// tests replace), TODATE, TOSTRING and EXTRACT.
#include <cmath>

#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "platform/rtl/DateTime.h"

namespace zdb {

namespace {

void Retype(TZDBVariant& value, TZDBStorageDataType t) {
  if (value.DataType() != t || value.Borrowed()) value.Clear(t);
}

}  // namespace

TZDBExprNodeDateFunction::TZDBExprNodeDateFunction(uint8_t op)
    : TZDBExprNode(TZDBExprNodeKind::DateFunction, op, true, false) {}

TZDBExprNodeDateFunction::TZDBExprNodeDateFunction(uint8_t op, std::string_view formatText,
                                                   Ptr operand)
    : TZDBExprNodeDateFunction(op) {
  Formatter = std::make_unique<TDateFormater>(formatText);
  AddOperand(std::move(operand));
}

TZDBExprNodeDateFunction::TZDBExprNodeDateFunction(Ptr operand, uint8_t part)
    : TZDBExprNodeDateFunction(ocExtract) {
  Part = part;
  AddOperand(std::move(operand));
}

TZDBVariant* TZDBExprNodeDateFunction::GetValue(const TZDBRecordRow& row) {
  switch (Operator) {
    case ocNow:
      Retype(Value, stDateTime);
      Value.SetAsDateTime(rtl::Now());
      return &Value;
    case ocCurrentDate:
      Retype(Value, stDate);
      Value.SetAsDate(rtl::Now());
      return &Value;
    case ocCurrentTime:
      Retype(Value, stTime);
      Value.SetAsTime(rtl::Now());
      return &Value;
    default:
      break;
  }
  Value.SetNull();
  const TZDBVariant& v = *Operands[0]->GetValue(row);
  if (v.IsNull()) return &Value;
  switch (Operator) {
    case ocToDate: {
      const TDateTime dt = Formatter->TextToDateTime(v.GetAsString());
      // A text without a date gives a TIME, one without a time of day a DATE.
      const double day = std::trunc(dt);
      if (dt - day == 0) {
        Retype(Value, stDate);
        Value.SetAsDate(dt);
      } else if (day == 0) {
        Retype(Value, stTime);
        Value.SetAsTime(dt);
      } else {
        Retype(Value, stDateTime);
        Value.SetAsDateTime(dt);
      }
      return &Value;
    }
    case ocToString:
      Retype(Value, stString);
      Value.SetAsString(Formatter->DateTimeToText(v.GetAsDateTime()));
      return &Value;
    case ocExtract: {
      uint16_t parts[4];
      if (Part <= 2)
        rtl::DecodeDate(v.GetAsDate(), parts[0], parts[1], parts[2]);
      else
        rtl::DecodeTime(v.GetAsTime(), parts[0], parts[1], parts[2], parts[3]);
      Retype(Value, stWord);
      Value.SetAsWord(parts[Part % 3]);
      return &Value;
    }
    default:
      throw EZDBException::CreateFmt(30130, "Unknown operator: '%s'", OperatorName(Operator));
  }
}

TZDBSQLDataType TZDBExprNodeDateFunction::GetDataType() {
  switch (Operator) {
    case ocNow:
      return dtDateTime;
    case ocCurrentDate:
      return dtDate;
    case ocCurrentTime:
      return dtTime;
    case ocToDate:
      return Formatter->GetDataType();
    case ocToString:
      return dtString;
    case ocExtract:
      return dtWord;
    default:
      throw EZDBException::CreateFmt(30287, "Unknown operator: '%s'", OperatorName(Operator));
  }
}

int32_t TZDBExprNodeDateFunction::GetDataSize() {
  return Operator == ocToString ? Formatter->GetMaxLength() : 0;
}

}  // namespace zdb
