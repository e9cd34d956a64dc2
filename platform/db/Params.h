// Parameters of a statement: named values, found without regard to case,
// and the parser that finds ":name" in a statement text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldType.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Variant.h"

namespace db {

class TField;

enum class TParamType : uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
using enum TParamType;

class TParam {
 public:
  TParam() = default;
  TParam(std::string name, TFieldType type, TParamType paramType)
      : name_(std::move(name)), dataType_(type), paramType_(paramType) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type) { dataType_ = type; }
  TParamType ParamType() const { return paramType_; }
  void SetParamType(TParamType type) { paramType_ = type; }
  // Set when a program gave the parameter a value; an unbound parameter of
  // a detail statement takes the master field's value instead.
  bool Bound() const { return bound_; }
  void SetBound(bool on) { bound_ = on; }

  // Setting a value binds the parameter; an unknown type is taken from the
  // value (an integer value makes an integer parameter).
  const rtl::Variant& Value() const { return value_; }
  void SetValue(const rtl::Variant& value);
  bool IsNull() const { return rtl::VarIsClear(value_); }
  // Null value, unbound, type kept.
  void Clear();

  std::string AsString() const { return rtl::VarToStr(value_); }
  void SetAsString(std::string_view value) { SetTyped(ftString, rtl::Variant(value)); }
  int32_t AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
  void SetAsInteger(int32_t value) { SetTyped(ftInteger, rtl::Variant(value)); }
  double AsFloat() const { return IsNull() ? 0 : value_.AsDouble(); }
  void SetAsFloat(double value) { SetTyped(ftFloat, rtl::Variant(value)); }
  rtl::Currency AsCurrency() const;
  void SetAsCurrency(rtl::Currency value);
  bool AsBoolean() const { return IsNull() ? false : value_.AsBoolean(); }
  void SetAsBoolean(bool value) { SetTyped(ftBoolean, rtl::Variant(value)); }
  rtl::TDateTime AsDateTime() const { return IsNull() ? 0 : value_.AsDateTime(); }
  void SetAsDateTime(rtl::TDateTime value);

  // Value and type of a field of the current record.
  void AssignField(const TField& field);
  // Name, types, value and bound state of another parameter.
  void Assign(const TParam& source) { *this = source; }

 private:
  void SetTyped(TFieldType type, rtl::Variant value);

  std::string name_;
  rtl::Variant value_;
  TFieldType dataType_ = ftUnknown;
  TParamType paramType_ = ptUnknown;
  bool bound_ = false;
};

class TParams {
 public:
  TParams() = default;
  TParams(const TParams& other) { Assign(other); }
  TParams& operator=(const TParams& other) {
    Assign(other);
    return *this;
  }

  int Count() const { return static_cast<int>(items_.size()); }
  // Raises rtl::EListError for an index outside the list.
  TParam* Items(int index) const;
  TParam* operator[](int index) const { return Items(index); }
  TParam* CreateParam(TFieldType type, std::string name, TParamType paramType = ptInput);
  // Null when there is none.
  TParam* FindParam(std::string_view name) const;
  // Raises EDatabaseError "Parameter '%s' not found".
  TParam* ParamByName(std::string_view name) const;
  void Clear() { items_.clear(); }
  void Assign(const TParams& source);
  // Copies the value, type and bound state of each parameter of `source`
  // into this list's parameter of the same name (others stay as they are).
  void AssignValues(const TParams& source);

  // The parameter names of a statement text, in order of appearance: a
  // colon followed by a name (letters, digits, "_", "$", "#" and bytes above
  // 127) or by a quoted name (":\"my name\""). Colons inside quoted
  // literals ('...' or "...") and a doubled colon ("::") are not
  // parameters. With `create`, each new name becomes a parameter (once).
  std::vector<std::string> ParseSQL(std::string_view sql, bool create);

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

}  // namespace db
