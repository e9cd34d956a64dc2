// Arithmetic nodes: sums, negation, products and quotients, and the math
// functions (ABS to SQRT, ROUND with its modes, RAND).
#include <cmath>
#include <limits>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBDecimalRounding.h"
#include "engine/sql/ZDBExprNode.h"
#include "engine/sql/ZDBLexer.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Variant.h"

namespace zdb {

namespace {

// The value is cleared only when its type differs or its data is borrowed; otherwise the existing
// buffer is reused from record to record.
void SetDouble(TZDBVariant& value, double d) {
  if (value.DataType() != stFloat || value.Borrowed()) value.Clear(stFloat);
  value.SetAsDouble(d);
}

void SetInteger(TZDBVariant& value, int32_t i) {
  if (value.DataType() != stInteger || value.Borrowed()) value.Clear(stInteger);
  value.SetAsInteger(i);
}

// A 32-bit INTEGER result of CEIL, FLOOR and ROUND; beyond that range the
// function fails instead of wrapping.
int32_t ToInteger32(long double r, uint8_t op) {
  // The negated test rejects NaN as well, which must not reach the cast below. The name in the
  // message is found by offset, so the reserved words from kwAbs on must stand in the same order
  // as the operators from ocAbs on.
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
    throw EZDBException::CreateFmt(ecExprIntegerRange,
                                   "Result of function '%s' is out of the INTEGER range",
                                   SQLReservedWords[kwAbs + (op - ocAbs)]);
  return static_cast<int32_t>(r);
}

// The run-time library raises where the processor would trap.
double Checked(double r, uint8_t op, double x) {
  // Covers arguments outside a function's domain, such as SQRT(-1) or ACOS(2).
  if (std::isnan(r)) throw rtl::EInvalidOp("Invalid floating point operation");
  // An infinite result counts as an error only if x was finite. LOG(0) and POWER(0, -1) raise the
  // division error, EXP(1000) the overflow.
  if (std::isinf(r) && !std::isinf(x)) {
    if ((op == ocLog || op == ocPower) && x == 0)
      throw rtl::EZeroDivide("Floating point division by zero");
    throw rtl::EOverflow("Floating point overflow");
  }
  return r;
}

// ABS through the class library's Variant, whose types the result takes:
// integers keep theirs, other numbers become FLOAT, dates DATETIME.
void Abs(const TZDBVariant& argument, TZDBVariant& result) {
  rtl::Variant v;
  argument.GetAsVariant(v);
  switch (v.VarType()) {
    case rtl::varNull:
    case rtl::varBoolean:
      break;
    case rtl::varShortInt:
      if (v.AsInteger() < 0) v = rtl::Variant(static_cast<int8_t>(0u - v.AsInteger()));
      break;
    case rtl::varSmallint:
      if (v.AsInteger() < 0) v = rtl::Variant(static_cast<int16_t>(0u - v.AsInteger()));
      break;
    case rtl::varInteger:
      if (v.AsInteger() < 0)
        v = rtl::Variant(static_cast<int32_t>(0u - static_cast<uint32_t>(v.AsInteger())));
      break;
    case rtl::varInt64:
      // The negation is done in unsigned arithmetic, since negating the lowest 64-bit value as a
      // signed number would be undefined.
      if (v.AsInt64() < 0)
        v = rtl::Variant(static_cast<int64_t>(0u - static_cast<uint64_t>(v.AsInt64())));
      break;
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
      break;
    case rtl::varDate:
      if (v.AsDateTime() < 0) v = rtl::Variant::FromDateTime(-v.AsDateTime());
      break;
    default:
      if (v.AsDouble() < 0) v = rtl::Variant(-v.AsDouble());
      break;
  }
  result.Clear(stNone);
  result.SetAsVariant(v);
}

// Copies the first operand into value already in the type that the first
// operation promotes it to, so that a sum or product of mixed numeric types
// computes in value's own buffer instead of converting into a new block for
// every record. Only where promoting again changes nothing, so the result
// is the one the operation itself gives.
void CopyFirstOperand(TZDBVariant& value, const TZDBVariant& first, const TZDBVariant* second) {
  // Nulls and operands of equal type need no promotion and go straight to the plain copy at the
  // end.
  if (second && !first.IsNull() && !second->IsNull() && first.DataType() != second->DataType()) {
    const TZDBStorageDataType t = PromoteTypes(first.DataType(), second->DataType(), false);
    // Promoting t with the second type must give t again, or the first operation would convert
    // once more. If an integer 2 and a float 0.5 promote to float, value starts as 2.0 and the
    // addition finds its type already right.
    if (t != first.DataType() && IsNumericStorageType(t) &&
        PromoteTypes(t, second->DataType(), false) == t) {
      TZDBConvertedValue converted;
      ConvertValueInto(first.Data(), first.Size(), first.DataType(), t, converted);
      value.SetData(converted.Data(), converted.Size(), true, t);
      return;
    }
  }
  CopyValue(value, first);
}

}  // namespace

// Each result is built in value_ and its address returned, so a caller must use or copy it before
// the node is evaluated again. Operands are copied first and never changed in place.
TZDBVariant* TZDBExprNodeArithmetic::GetValue(const TZDBRecordRow& row) {
  switch (Operator) {
    case ocSum: {
      const TZDBVariant& first = *operands_[0]->GetValue(row);
      // The second operand is evaluated before the copy because its type decides how the first one
      // is stored. The loop reuses this result at i == 1; asking again would do the work twice
      // and, for an operand such as RAND, draw another number.
      TZDBVariant* second = operands_.size() > 1 ? operands_[1]->GetValue(row) : nullptr;
      CopyFirstOperand(value_, first, second);
      for (size_t i = 1; i < operands_.size(); ++i)
        value_.Add(i == 1 ? *second : *operands_[i]->GetValue(row));
      return &value_;
    }
    case ocNegate:
      CopyValue(value_, *operands_[0]->GetValue(row));
      value_.Negate();
      return &value_;
    case ocMultiply:
    case ocDivide: {
      const TZDBVariant& first = *operands_[0]->GetValue(row);
      TZDBVariant& second = *operands_[1]->GetValue(row);
      CopyFirstOperand(value_, first, &second);
      // A quotient uses exactly two operands, while a product runs on over all of them.
      if (Operator == ocDivide) {
        value_.Divide(second);
        return &value_;
      }
      for (size_t i = 1; i < operands_.size(); ++i)
        value_.Multiply(i == 1 ? second : *operands_[i]->GetValue(row));
      return &value_;
    }
    default:
      // The range test relies on the math operators being numbered without foreign entries between
      // ocAbs and ocSqrt.
      if (Operator >= ocAbs && Operator <= ocSqrt) {
        EvaluateMath(row);
        return &value_;
      }
      throw EZDBException::CreateFmt(ecExprArithmeticOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
  }
}

// Works in two stages. ABS, SQR and RAND take the argument as it is, because going through double
// would lose digits of large 64-bit integers; the remaining functions share one conversion to
// double.
void TZDBExprNodeArithmetic::EvaluateMath(const TZDBRecordRow& row) {
  const TZDBVariant& argument = *operands_[0]->GetValue(row);
  switch (Operator) {
    case ocAbs:
      Abs(argument, value_);
      return;
    case ocSqr:
      CopyValue(value_, argument);
      value_.Multiply(argument);
      return;
    case ocRand: {
      const int32_t n = argument.GetAsInteger();
      // The limit is checked here so that the random generator is only asked for a positive range.
      if (n <= 0)
        throw EZDBException::CreateFmt(
            ecExprRandArgument, "Argument of function 'RAND' must be greater than 0, but %d found",
            n);
      SetInteger(value_, rtl::Random(n));
      return;
    }
    default:
      break;
  }
  const double x = argument.GetAsDouble();
  switch (Operator) {
    case ocAcos:
      SetDouble(value_, Checked(std::acos(x), Operator, x));
      return;
    case ocAsin:
      SetDouble(value_, Checked(std::asin(x), Operator, x));
      return;
    case ocAtan:
      SetDouble(value_, Checked(std::atan(x), Operator, x));
      return;
    case ocCos:
      SetDouble(value_, Checked(std::cos(x), Operator, x));
      return;
    case ocSin:
      SetDouble(value_, Checked(std::sin(x), Operator, x));
      return;
    case ocExp:
      SetDouble(value_, Checked(std::exp(x), Operator, x));
      return;
    case ocLog:
      SetDouble(value_, Checked(std::log(x), Operator, x));
      return;
    case ocSqrt:
      SetDouble(value_, Checked(std::sqrt(x), Operator, x));
      return;
    case ocPower: {
      const double y = operands_[1]->GetValue(row)->GetAsDouble();
      SetDouble(value_, Checked(std::pow(x, y), Operator, x));
      return;
    }
    case ocCeil:
      SetInteger(value_, ToInteger32(std::ceil(static_cast<long double>(x)), Operator));
      return;
    case ocFloor:
      SetInteger(value_, ToInteger32(std::floor(static_cast<long double>(x)), Operator));
      return;
    case ocSign:
      // NaN fails both comparisons and gives 0.
      SetInteger(value_, x > 0 ? 1 : x < 0 ? -1 : 0);
      return;
    case ocRound: {
      if (operands_.size() == 1) {
        // Values this large, and NaN, fail here with the INTEGER range error; otherwise the 64-bit
        // limit inside the rounding could raise a different exception first. Values between the
        // INTEGER limit and 4e9 pass, are rounded and then fail in the second ToInteger32.
        if (!(std::fabs(x) < 4e9)) ToInteger32(x, Operator);  // out of range before rounding
        const long double r = RoundDoubleByMode(0, rmHalfEven, x);
        SetInteger(value_, ToInteger32(std::nearbyintl(r), Operator));
        return;
      }
      const int32_t digits = operands_[1]->GetValue(row)->GetAsInteger();
      uint8_t mode = rmHalfEven;
      if (operands_.size() > 2) {
        const int32_t keyword = operands_[2]->GetValue(row)->GetAsInteger();
        // The mode arrives as the number of a reserved word and is mapped by its distance from
        // kwHalfEven: a distance of 3 gives mode 4, rmHalfDown. The keywords must therefore keep
        // the order of TZDBRoundingMode.
        if (keyword < kwHalfEven || keyword > kwRndUp) {
          // The number may be anything the operand yields, so it is checked against the table
          // before its word is looked up for the message.
          const char* word =
              keyword >= 0 && keyword < kReservedWordCount ? SQLReservedWords[keyword] : "?";
          throw EZDBException::CreateFmt(ecExprRoundingMode,
                                         "Unknown rounding mode '%s' in function 'ROUND'", word);
        }
        mode = static_cast<uint8_t>(rmHalfEven + (keyword - kwHalfEven));
      }
      // ROUND(2.675, 2) shows the allowance at work: the stored double scales to slightly below
      // 267.5, the lower trial gives the odd 267, the upper one 268, and the result is 2.68.
      SetDouble(value_,
                Checked(static_cast<double>(RoundDoubleByMode(digits, mode, x)), Operator, x));
      return;
    }
    default:
      throw EZDBException::CreateFmt(ecExprArithmeticOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
  }
}

// The types named here must agree with what EvaluateMath stores through SetInteger and SetDouble.
TZDBSQLDataType TZDBExprNodeArithmetic::GetDataType() {
  switch (Operator) {
    case ocAbs:
    case ocSqr:
      return operands_[0]->GetDataType();
    case ocCeil:
    case ocFloor:
    case ocRand:
    case ocSign:
      return dtInteger;
    case ocRound:
      // ROUND is the one function whose type depends on the number of operands: without a digits
      // operand it yields an integer.
      return operands_.size() == 1 ? dtInteger : dtFloat;
    case ocAcos:
    case ocAsin:
    case ocAtan:
    case ocCos:
    case ocExp:
    case ocLog:
    case ocPower:
    case ocSin:
    case ocSqrt:
      return dtFloat;
    default:
      return CombinedOperandType();
  }
}

}  // namespace zdb
