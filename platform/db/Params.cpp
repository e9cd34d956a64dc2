/*
 * Holds the values of named SQL parameters and finds those names in a statement's text. ParseSQL
 * can create a parameter of unknown type for each new name; the type is then settled by the first
 * value whose kind TypeOfValue knows, or set outright by the typed setters and AssignField. Being
 * bound is separate from being null: SetValue with a null binds the parameter, while Clear leaves
 * it null and unbound.
 */
#include "platform/db/Params.h"

#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace db {

namespace {

// An unsigned 32-bit value goes to ftLargeint because 4294967295 is beyond a signed 32-bit
// integer. A null or a kind not listed gives ftUnknown, which leaves the type open for a later
// value.
TFieldType TypeOfValue(const rtl::Variant& v) {
  switch (v.VarType()) {
    case rtl::varSmallint:
    case rtl::varShortInt:
    case rtl::varByte:
      return ftSmallint;
    case rtl::varInteger:
      return ftInteger;
    case rtl::varWord:
      return ftWord;
    case rtl::varLongWord:
    case rtl::varInt64:
      return ftLargeint;
    case rtl::varSingle:
    case rtl::varDouble:
      return ftFloat;
    case rtl::varCurrency:
      return ftCurrency;
    case rtl::varDate:
      return ftDateTime;
    case rtl::varBoolean:
      return ftBoolean;
    case rtl::varString:
      return ftString;
    case rtl::varOleStr:
      return ftWideString;
    default:
      return ftUnknown;
  }
}

// Bytes from 128 up count, so multi-byte characters stay whole in a name. The argument must be
// unsigned, since a signed char would make them negative.
bool IsNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || c >= 128;
}

}  // namespace

// ---- TParam

void TParam::SetValue(const rtl::Variant& value) {
  // A known type stays: an integer set on an ftString parameter leaves it ftString and is held as
  // an integer.
  if (dataType_ == ftUnknown) dataType_ = TypeOfValue(value);
  value_ = value;
  bound_ = true;
}

void TParam::SetTyped(TFieldType type, rtl::Variant value) {
  dataType_ = type;
  value_ = std::move(value);
  bound_ = true;
}

void TParam::Clear() {
  // The data type is kept, so a later SetValue does not work it out afresh.
  value_ = rtl::Null();
  bound_ = false;
}

rtl::Currency TParam::AsCurrency() const {
  return IsNull() ? rtl::Currency() : rtl::Currency::FromScaled(value_.AsCurrency());
}

void TParam::SetAsCurrency(rtl::Currency value) {
  SetTyped(ftCurrency, rtl::Variant::FromCurrency(value.Scaled()));
}

void TParam::SetAsDateTime(rtl::TDateTime value) {
  SetTyped(ftDateTime, rtl::Variant::FromDateTime(value));
}

void TParam::AssignField(const TField& field) {
  dataType_ = field.DataType();
  value_ = field.AsVariant();
  bound_ = true;
}

// ---- TParams

TParam* TParams::Items(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return items_[static_cast<size_t>(index)].get();
}

// Duplicate names are not checked for; FindParam returns the first of several.
TParam* TParams::CreateParam(TFieldType type, std::string name, TParamType paramType) {
  items_.push_back(std::make_unique<TParam>(std::move(name), type, paramType));
  return items_.back().get();
}

TParam* TParams::FindParam(std::string_view name) const {
  for (const auto& p : items_)
    if (rtl::SameText(p->Name(), name)) return p.get();
  return nullptr;
}

TParam* TParams::ParamByName(std::string_view name) const {
  TParam* p = FindParam(name);
  if (!p) DatabaseErrorFmt(msg::ParameterNotFound, {name});
  return p;
}

void TParams::Assign(const TParams& source) {
  if (&source == this) return;
  items_.clear();
  for (const auto& p : source.items_) items_.push_back(std::make_unique<TParam>(*p));
}

void TParams::AssignValues(const TParams& source) {
  for (const auto& from : source.items_) {
    TParam* to = FindParam(from->Name());
    if (!to) continue;
    // The type goes first, so that SetValue derives one only when the source's type is unknown.
    to->SetDataType(from->DataType());
    if (from->Bound())
      to->SetValue(from->Value());
    else
      to->Clear();
    to->SetBound(from->Bound());
  }
}

// Names come back once per occurrence, in order: a text with :id and later :ID returns two names
// but creates one parameter, as FindParam ignores case. Parameters already in the list stay.
std::vector<std::string> TParams::ParseSQL(std::string_view sql, bool create) {
  std::vector<std::string> names;
  size_t i = 0;
  auto skipQuoted = [&](char quote) {
    // A doubled quote inside a literal stands for the quote itself.
    ++i;
    while (i < sql.size()) {
      if (sql[i] == quote) {
        if (i + 1 < sql.size() && sql[i + 1] == quote) {
          i += 2;
          continue;
        }
        ++i;
        return;
      }
      ++i;
    }
  };
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      skipQuoted(c);
      continue;
    }
    if (c != ':') {
      ++i;
      continue;
    }
    // A doubled colon starts no parameter: in "x::int" both colons are passed over.
    if (i + 1 < sql.size() && sql[i + 1] == ':') {
      i += 2;
      continue;
    }
    size_t start = ++i;
    std::string name;
    if (i < sql.size() && (sql[i] == '"' || sql[i] == '\'')) {
      char quote = sql[i];
      size_t close = sql.find(quote, i + 1);
      // An unclosed quoted name takes the rest of the text.
      if (close == std::string_view::npos) close = sql.size();
      name = std::string(sql.substr(i + 1, close - i - 1));
      i = close < sql.size() ? close + 1 : close;
    } else {
      while (i < sql.size() && IsNameChar(static_cast<unsigned char>(sql[i]))) ++i;
      name = std::string(sql.substr(start, i - start));
    }
    // A bare colon, as in ":=", names nothing; i is already past it, so the walk goes on.
    if (name.empty()) continue;
    names.push_back(name);
    if (create && !FindParam(name)) CreateParam(ftUnknown, name, ptInput);
  }
  return names;
}

}  // namespace db
