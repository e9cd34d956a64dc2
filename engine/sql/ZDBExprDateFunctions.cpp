// Date functions: the current date and time (from the process clock, which
// tests replace), TODATE, TOSTRING and EXTRACT.
#include <cmath>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "platform/rtl/DateTime.h"

namespace zdb {

namespace {

// Clears the value only when it has another type or borrows memory that belongs to something else,
// so that the setter after it writes to storage the value owns. A value that already owns type t
// is reused from row to row.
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

// The result is the node's own value_, which the next call overwrites. The three clock codes
// return before operands_[0] is read, because a node built for them has no operand.
TZDBVariant* TZDBExprNodeDateFunction::GetValue(const TZDBRecordRow& row) {
  switch (Operator) {
    case ocNow:
      Retype(value_, stDateTime);
      value_.SetAsDateTime(rtl::Now());
      return &value_;
    case ocCurrentDate:
      Retype(value_, stDate);
      value_.SetAsDate(rtl::Now());
      return &value_;
    case ocCurrentTime:
      Retype(value_, stTime);
      value_.SetAsTime(rtl::Now());
      return &value_;
    default:
      break;
  }
  // Set before the operand is read, so a NULL operand gives a NULL result for every code that
  // takes one.
  value_.SetNull();
  const TZDBVariant& v = *operands_[0]->GetValue(row);
  if (v.IsNull()) return &value_;
  switch (Operator) {
    case ocToDate: {
      const TDateTime dt = Formatter->TextToDateTime(v.GetAsString());
      // A text without a date gives a TIME, one without a time of day a DATE.
      const double day = std::trunc(dt);
      // The whole part of the result is the day and the fraction the time: 2.0 gives a DATE, 0.25
      // a TIME and 2.5 a DATETIME. Exactly 0.0 passes this first test and so becomes a DATE.
      if (dt - day == 0) {
        Retype(value_, stDate);
        value_.SetAsDate(dt);
      } else if (day == 0) {
        Retype(value_, stTime);
        value_.SetAsTime(dt);
      } else {
        Retype(value_, stDateTime);
        value_.SetAsDateTime(dt);
      }
      return &value_;
    }
    case ocToString:
      Retype(value_, stString);
      value_.SetAsString(Formatter->DateTimeToText(v.GetAsDateTime()));
      return &value_;
    case ocExtract: {
      uint16_t parts[4];
      // Parts 0 to 2 need the date and parts 3 to 5 the time, so only the half that is asked for
      // is decoded.
      if (Part <= 2)
        rtl::DecodeDate(v.GetAsDate(), parts[0], parts[1], parts[2]);
      else
        rtl::DecodeTime(v.GetAsTime(), parts[0], parts[1], parts[2], parts[3]);
      Retype(value_, stWord);
      // The remainder maps both halves to the same slots: part 1 and part 4 both read parts[1],
      // the month after DecodeDate and the minute after DecodeTime. The fourth slot is filled by
      // DecodeTime but never returned.
      value_.SetAsWord(parts[Part % 3]);
      return &value_;
    }
    default:
      throw EZDBException::CreateFmt(ecExprDateOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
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
      // Comes from the format alone, before a row is read, while GetValue picks the type of each
      // result from the parsed value.
      return Formatter->GetDataType();
    case ocToString:
      return dtString;
    case ocExtract:
      return dtWord;
    default:
      throw EZDBException::CreateFmt(ecExprDateTypeOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
  }
}

int32_t TZDBExprNodeDateFunction::GetDataSize() {
  // Only TOSTRING gives text, so the other codes report no length.
  return Operator == ocToString ? Formatter->GetMaxLength() : 0;
}

}  // namespace zdb
