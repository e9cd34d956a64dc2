// String functions: concatenation, UPPER, LOWER, the trims, LENGTH, POS and
// SUBSTRING. ANSI text is worked on as 1252 bytes, wide text as UTF-16 units.
#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "engine/sql/ZDBExprText.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

namespace {

// Strips characters with codes 0 to 32 from the chosen ends. The unsigned cast turns a negative
// char into a large number, so 1252 bytes above 127 are kept where char is signed. Neither loop
// passes the other's bound, so text of blanks alone gives an empty view, which SetAnsiResult and
// SetWideResult leave as NULL.
template <class S>
S Trimmed(S s, bool left, bool right) {
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && static_cast<uint32_t>(s[b]) <= ' ') ++b;
  if (right)
    while (e > b && static_cast<uint32_t>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Characters from start (1-based) for count characters, clamped as the
// run-time library's Copy clamps: a start below 1 counts from the first
// character.
template <class V>
V Copy(V s, int64_t start, int64_t count) {
  // Only start is moved; count stays as it is, so start -2 with count 3 on "abcdef" gives "abc".
  // The size test must come before substr, which throws on a position past the end. substr itself
  // cuts a count that is too large: start 5 with count 10 gives "ef".
  if (start < 1) start = 1;
  if (count <= 0 || start > static_cast<int64_t>(s.size())) return V();
  return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

}  // namespace

// Returns the node's own value_, which the next evaluation overwrites. text_ and wide_ receive an
// operand that has to be converted, while result_ and wideResult_ hold the text that value_
// borrows, so they must stay untouched as long as the result is in use.
TZDBVariant* TZDBExprNodeStringFunction::GetValue(const TZDBRecordRow& row) {
  switch (Operator) {
    case ocConcat: {
      const TZDBVariant& first = *operands_[0]->GetValue(row);
      // The first operand decides what the others are added to: a string is taken as it stands,
      // any other type becomes stString text, and a NULL that is no string starts from a cleared
      // stString value.
      if (first.IsString()) {
        CopyValue(value_, first);
      } else {
        value_.Clear(stString);
        if (!first.IsNull()) value_.SetAsString(first.GetAsString());
      }
      for (size_t i = 1; i < operands_.size(); ++i) value_.Add(*operands_[i]->GetValue(row));
      return &value_;
    }
    case ocUpper:
    case ocLower:
    case ocTrim:
    case ocLTrim:
    case ocRTrim: {
      const TZDBVariant& v = *operands_[0]->GetValue(row);
      // Settled before the NULL test, so that a NULL result carries the same type as a text result
      // would.
      const TZDBStorageDataType type = v.IsString() ? v.DataType() : stString;
      if (v.IsNull()) {
        value_.Clear(type);
        return &value_;
      }
      const bool trimLeft = Operator == ocTrim || Operator == ocLTrim;
      const bool trimRight = Operator == ocTrim || Operator == ocRTrim;
      if (IsWideStorageType(type)) {
        const std::u16string_view s = WideTextOf(v, wide_);
        if (Operator == ocUpper || Operator == ocLower) {
          // The view may be the operand's own data, so the case is changed in the node's copy.
          // Characters are mapped one to one, which keeps the length.
          wideResult_.assign(s);
          for (char16_t& c : wideResult_)
            c = Operator == ocUpper ? rtl::WideUpperChar(c) : rtl::WideLowerChar(c);
        } else {
          wideResult_.assign(Trimmed(s, trimLeft, trimRight));
        }
        SetWideResult(type);
      } else {
        const std::string_view s = AnsiTextOf(v, text_);
        if (Operator == ocUpper || Operator == ocLower) {
          result_.assign(s);
          for (char& c : result_) {
            // Through unsigned char, so that a byte above 127 does not reach the case tables as a
            // negative number.
            const auto u = static_cast<unsigned char>(c);
            c = static_cast<char>(Operator == ocUpper ? rtl::AnsiUpperChar(u)
                                                      : rtl::AnsiLowerChar(u));
          }
        } else {
          result_.assign(Trimmed(s, trimLeft, trimRight));
        }
        SetAnsiResult(type);
      }
      return &value_;
    }
    case ocLength: {
      const TZDBVariant& v = *operands_[0]->GetValue(row);
      int32_t length = 0;
      // NULL has length 0 here; the result is not NULL.
      if (!v.IsNull()) {
        length = v.IsWideString() ? static_cast<int32_t>(WideTextOf(v, wide_).size())
                                  : static_cast<int32_t>(AnsiTextOf(v, text_).size());
      }
      // An integer already in place is overwritten row after row; the value is cleared only when
      // it has another type or borrows its data.
      if (value_.DataType() != stInteger || value_.Borrowed()) value_.Clear(stInteger);
      value_.SetAsInteger(length);
      return &value_;
    }
    case ocPos: {
      const TZDBVariant& sub = *operands_[0]->GetValue(row);
      const TZDBVariant& str = *operands_[1]->GetValue(row);
      size_t found = std::string::npos;
      // One wide operand is enough to compare both as UTF-16. Each operand has a buffer of its
      // own, because both may be converted and both views are read together in find.
      if (sub.IsWideString() || str.IsWideString()) {
        std::u16string c1, c2;
        const std::u16string_view s = WideTextOf(sub, c1), t = WideTextOf(str, c2);
        if (!s.empty()) found = t.find(s);
      } else {
        std::string c1, c2;
        const std::string_view s = AnsiTextOf(sub, c1), t = AnsiTextOf(str, c2);
        if (!s.empty()) found = t.find(s);
      }
      if (value_.DataType() != stInteger || value_.Borrowed()) value_.Clear(stInteger);
      // Positions count from 1, and 0 means not found: "b" in "abc" is found at offset 1 and gives
      // 2. Empty or NULL search text is never looked for and gives 0 too.
      value_.SetAsInteger(found == std::string::npos ? 0 : static_cast<int32_t>(found) + 1);
      return &value_;
    }
    case ocSubstring: {
      const TZDBVariant& v = *operands_[0]->GetValue(row);
      // Start and length are read (a NULL one raises) before a NULL text
      // gives NULL.
      const int32_t start = operands_[1]->GetValue(row)->GetAsInteger();
      const bool hasLength = operands_.size() > 2;
      const int64_t length = hasLength ? operands_[2]->GetValue(row)->GetAsInteger() : 0;
      const TZDBStorageDataType type = v.IsString() ? v.DataType() : stString;
      if (v.IsNull()) {
        value_.Clear(type);
        return &value_;
      }
      if (IsWideStorageType(type)) {
        const std::u16string_view s = WideTextOf(v, wide_);
        // Without a length the whole size is passed, which reaches the end from every start:
        // "abcdef" from 3 asks for 6 characters and gets "cdef".
        wideResult_.assign(Copy(s, start, hasLength ? length : static_cast<int64_t>(s.size())));
        SetWideResult(type);
      } else {
        const std::string_view s = AnsiTextOf(v, text_);
        result_.assign(Copy(s, start, hasLength ? length : static_cast<int64_t>(s.size())));
        SetAnsiResult(type);
      }
      return &value_;
    }
    default:
      throw EZDBException::CreateFmt(ecExprStringOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
  }
}

// The result text lives in the node's own string, which the value borrows
// until the next evaluation: no block per record. Empty text is NULL.
void TZDBExprNodeStringFunction::SetAnsiResult(TZDBStorageDataType type) {
  value_.Clear(type);
  if (result_.empty()) return;
  // The terminator counts in the size, so "abc" is handed over as 4 bytes. It must be added before
  // data() is taken, since push_back may move the text.
  result_.push_back('\0');
  value_.SetData(result_.data(), static_cast<int32_t>(result_.size()), false, type);
}

void TZDBExprNodeStringFunction::SetWideResult(TZDBStorageDataType type) {
  value_.Clear(type);
  if (wideResult_.empty()) return;
  wideResult_.push_back(u'\0');
  // The size is in bytes, two for each unit with the terminator included: "ab" gives 3 units and 6
  // bytes.
  value_.SetData(wideResult_.data(), static_cast<int32_t>(wideResult_.size() * 2), false, type);
}

TZDBSQLDataType TZDBExprNodeStringFunction::GetDataType() {
  switch (Operator) {
    case ocLength:
    case ocPos:
      return dtInteger;
    case ocConcat:
      return CombinedOperandType();
    default: {
      const TZDBSQLDataType t = operands_[0]->GetDataType();
      if (IsStringSQLType(t)) return t;
      // The trims, UPPER, LOWER and SUBSTRING turn a MEMO or WIDEMEMO operand into plain string
      // text of the same width.
      const TZDBStorageDataType st = SQLTypeToStorageType(t);
      if (st == stMemo) return dtString;
      if (st == stWideMemo) return dtWideString;
      return t;
    }
  }
}

int32_t TZDBExprNodeStringFunction::GetDataSize() {
  switch (Operator) {
    case ocLength:
    case ocPos:
      return 0;
    case ocConcat: {
      const TZDBSQLDataType type = GetDataType();
      // Asking for the size also changes the node: an operand of another type than the combined
      // one is wrapped in a cast to it, and its size is then the cast's. Operands that are casts
      // already are left alone, so a second call adds no further layer.
      for (auto& o : operands_) {
        if (o->GetDataType() == type || o->Kind == TZDBExprNodeKind::Cast) continue;
        o = std::make_unique<TZDBExprNodeCast>(std::move(o), nullptr, type);
      }
      int32_t size = 0;
      for (auto& o : operands_) size += o->GetDataSize();
      return size;
    }
    case ocSubstring: {
      const int32_t size = operands_[0]->GetDataSize();
      // An operand size that is known serves as the upper bound, whatever start and length are.
      // Only string text of size 0 falls back on the length operand, evaluated without a row, or
      // on 4096 when there is none.
      if (size != 0 || !IsStringSQLType(GetDataType())) return size;
      return operands_.size() > 2 ? operands_[2]->GetValue({})->GetAsInteger() : 4096;
    }
    default:
      return operands_[0]->GetDataSize();
  }
}

}  // namespace zdb
