// Comparisons and the Boolean operators: NOT, AND, OR, IN, EXISTS, BETWEEN,
// LIKE and the null tests.
#include <cstring>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBErrorCodes.h"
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
  // The order matters: Truth reads operand 0 as the left side and operand 1 as the right. With a
  // Quantifier, operand 1 must be a subquery node, since Truth casts it without a test.
  AddOperand(std::move(left));
  AddOperand(std::move(right));
}

// Looks at the pair both ways round, so that field = constant and constant = field are treated
// alike. The constant is changed in place, once, before rows are compared. Parameters are
// constants too, and TZDBExprNodeParam::TakeValue converts their later values to match.
void TZDBExprNodeComparison::Prepare() {
  // Non-wide text fields meet a wide constant as ANSI text.
  for (size_t f = 0; f < 2; ++f) {
    const TZDBExprNode* field = operands_[f].get();
    TZDBExprNode* node = operands_[1 - f].get();
    if (field->Kind != TZDBExprNodeKind::Field || node->Kind != TZDBExprNodeKind::Const) continue;
    TZDBVariant& constant = static_cast<TZDBExprNodeConst*>(node)->Constant();
    const TZDBSQLDataType fieldType = static_cast<const TZDBExprNodeField*>(field)->SQLType;
    const bool narrowField = fieldType == dtChar || fieldType == dtString || fieldType == dtGuid;
    if (narrowField && IsWideSQLType(StorageTypeToSQLType(constant.DataType())))
      constant.ConvertTo(stString);
  }
}

// Gives 1 or 0 for a plain comparison. A quantified one is handed to the subquery, which applies
// the operator to its own rows.
int TZDBExprNodeComparison::Truth(const TZDBRecordRow& row) {
  const TZDBVariant* left = OperandValue(operands_[0].get(), row);
  if (Quantifier != 0) {
    auto* subquery = static_cast<TZDBExprNodeSubquery*>(operands_[1].get());
    return subquery->QuantifiedMatch(Operator, Quantifier, *left, row);
  }
  const TZDBVariant* right = OperandValue(operands_[1].get(), row);
  const TZDBCompareResult r = left->Compare(*right, StrictNulls, PartialCompare, IgnoreCase);
  switch (Operator) {
    case ocEqual:
      return r == crEqual;
    case ocNotEqual:
      // Compare can give a result that is neither equal, less nor greater. With StrictNulls such a
      // result makes <> false, like the other five operators; without it, anything but crEqual
      // counts as different.
      return StrictNulls ? (r == crLess || r == crGreater) : r != crEqual;
    case ocGreater:
      return r == crGreater;
    case ocLess:
      return r == crLess;
    case ocGreaterOrEqual:
      return r == crEqual || r == crGreater;
    case ocLessOrEqual:
      return r == crEqual || r == crLess;
    default:
      throw EZDBException::CreateFmt(ecExprComparisonOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
  }
}

TZDBVariant* TZDBExprNodeComparison::GetValue(const TZDBRecordRow& row) {
  SetBoolean(value_, Truth(row) != 0);  // a comparison is never NULL
  return &value_;
}

// ---- Boolean operators ----

TZDBExprNodeBoolean::TZDBExprNodeBoolean(uint8_t op, bool ignoreCase, std::string escapeText)
    : TZDBExprNode(TZDBExprNodeKind::Boolean, op, ignoreCase, false),
      EscapeText(std::move(escapeText)) {}

bool TZDBExprNodeBoolean::Like(const TZDBVariant& value, const TZDBVariant& pattern) {
  // A NULL value is matched as empty text of the pattern's type.
  const TZDBStorageDataType valueType = value.IsNull() ? pattern.DataType() : value.DataType();
  // The promoted type decides which matcher runs: if either side makes it wide, both texts are
  // matched as UTF-16, otherwise as ANSI.
  const TZDBStorageDataType common = PromoteTypes(valueType, pattern.DataType(), false);
  if (!IsStringStorageType(common))
    throw EZDBException::CreateFmt(ecExprLikeNotString, "Not string argument in function '%s'",
                                   "LIKE");
  const bool useEscape = !EscapeText.empty();
  // Only the first byte of the escape text counts, and useEscape tells the matcher whether there
  // is one at all.
  const char escape = useEscape ? EscapeText[0] : '\0';
  if (IsWideStorageType(common)) {
    std::u16string c1, c2;
    // The escape is a single Cp1252 byte and is widened here to be comparable with the UTF-16
    // units of the pattern. The buffers c1 and c2 are declared outside the call so that converted
    // text lives until the match ends.
    return MatchLikeWide(WideTextOf(value, c1), WideTextOf(pattern, c2), useEscape, IgnoreCase,
                         rtl::Cp1252ToUnicode(static_cast<unsigned char>(escape)));
  }
  std::string c1, c2;
  return MatchLikeAnsi(AnsiTextOf(value, c1), AnsiTextOf(pattern, c2), useEscape, IgnoreCase,
                       escape);
}

// Three-valued logic: 1 is true, 0 false and -1 NULL. Nodes above rely on exactly these numbers,
// since AND tests for 0 and OR for 1.
int TZDBExprNodeBoolean::Truth(const TZDBRecordRow& row) {
  switch (Operator) {
    case ocNot: {
      const int t = operands_[0]->Truth(row);
      // NOT of NULL stays NULL; a plain !t would turn -1 into 0.
      return t < 0 ? -1 : !t;
    }
    case ocAnd: {
      // False wins and ends the reading; NULL is remembered.
      int result = 1;
      // For NULL, TRUE, FALSE the result goes to -1, stays there, and the third operand returns 0.
      // Operands after the first false one are not evaluated.
      for (auto& o : operands_) {
        const int t = o->Truth(row);
        if (t == 0) return 0;
        if (t < 0) result = -1;
      }
      return result;
    }
    case ocOr: {
      int result = 0;
      // The mirror of AND: FALSE, NULL gives -1, while NULL, TRUE returns 1 at the second operand.
      for (auto& o : operands_) {
        const int t = o->Truth(row);
        if (t == 1) return 1;
        if (t < 0) result = -1;
      }
      return result;
    }
    case ocIn:
    case ocNotIn: {
      const TZDBVariant* v = OperandValue(operands_[0].get(), row);
      int result;
      // A subquery as second operand takes the place of the whole list, so any operands after it
      // are not read.
      if (operands_.size() > 1 && operands_[1]->Kind == TZDBExprNodeKind::Subquery) {
        auto* subquery = static_cast<TZDBExprNodeSubquery*>(operands_[1].get());
        // NOT IN is <> ALL: a NULL value, or a NULL among the rows, makes
        // it False (except over no row), as the comparisons written out
        // would; IN finds a NULL for a NULL.
        if (Operator == ocNotIn) return subquery->QuantifiedMatch(ocNotEqual, 1, *v, row);
        result = subquery->Contains(*v, row);
      } else if (v->IsNull()) {
        // Against a written list, a NULL value gives NULL for both IN and NOT IN.
        return -1;
      } else {
        result = 0;
        // Stops at the first equal item: 3 IN (1, 3, 5) ends at i = 2 and never evaluates the 5.
        // An item that compares as anything but equal is just no match, so from here on the result
        // is 0 or 1.
        for (size_t i = 1; i < operands_.size() && !result; ++i)
          result = v->Compare(*OperandValue(operands_[i].get(), row), true, false, true) == crEqual;
      }
      return Operator == ocNotIn ? !result : result;
    }
    case ocExists:
      return static_cast<TZDBExprNodeSubquery*>(operands_[0].get())->HasRows(row);
    case ocBetween:
    case ocNotBetween: {
      const TZDBVariant* v = OperandValue(operands_[0].get(), row);
      const TZDBVariant* low = OperandValue(operands_[1].get(), row);
      const TZDBVariant* high = OperandValue(operands_[2].get(), row);
      // One NULL among the three makes the result NULL, even where the other bound alone would
      // settle it.
      if (v->IsNull() || low->IsNull() || high->IsNull()) return -1;
      const TZDBCompareResult a = v->Compare(*low, true, false, true);
      const TZDBCompareResult b = v->Compare(*high, true, false, true);
      // Both bounds belong to the range: 5 BETWEEN 5 AND 9 gives equal and less, so it is inside.
      // Bounds are not swapped, so 7 BETWEEN 9 AND 5 is false.
      const bool inside = (a == crEqual || a == crGreater) && (b == crEqual || b == crLess);
      return Operator == ocNotBetween ? !inside : inside;
    }
    case ocLike:
    case ocNotLike: {
      const TZDBVariant* v = operands_[0]->GetValue(row);
      const TZDBVariant* pattern = operands_[1]->GetValue(row);
      // Only a NULL pattern gives NULL. A NULL value goes on to Like, which needs the pattern's
      // type to stand in for it.
      if (pattern->IsNull()) return -1;
      const bool match = Like(*v, *pattern);
      return Operator == ocLike ? match : !match;
    }
    case ocIsNull:
      // The null tests always answer 0 or 1, never NULL.
      return OperandValue(operands_[0].get(), row)->IsNull();
    case ocIsNotNull:
      return !OperandValue(operands_[0].get(), row)->IsNull();
    default:
      throw EZDBException::CreateFmt(ecExprPredicateOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
  }
}

// Truth does the work here and GetValue wraps its answer, the reverse of the base class, where
// Truth reads GetValue. A subclass of the base must override at least one of the two sides this
// way.
TZDBVariant* TZDBExprNodeBoolean::GetValue(const TZDBRecordRow& row) {
  const int t = Truth(row);
  if (t < 0)
    value_.SetNull();  // keeps the type: none before the first result, LOGICAL after
  else
    SetBoolean(value_, t != 0);
  return &value_;
}

}  // namespace zdb
