// Typed handles of the stored fields. Every stored field of the twelve
// tables is a constant of its table's header (schema/ItemsFields.h:
// schema::items::CurrentValue, schema/ListsFields.h: schema::lists::Book,
// ...), named for what it holds. A constant is the field's definition: its
// stored name, type, size, required flag and place among the table's stored
// fields (FieldSpec); the table's field list is made of these constants, in
// stored order.
//
// The handle's class says what its value is read and written as, so that a
// row interface given an amount field cannot read it as a number:
//
//   handle       stored types         value in the application
//   IntField     Int16, Int32         int32_t
//   TextField    String, Memo         std::string
//   FlagField    Boolean              bool
//   MoneyField   Currency             rtl::Currency
//   FloatField   Float                double
//   DateField    DateTime, Date       rtl::TDateTime
//
// The row interfaces (app/datamodel/RowFields.h for the data module's
// cursors, verifier/VerifyTable.h, schema/Row.h) take these handles and
// resolve a field once per cursor by its place; code outside schema/ names a
// stored field only through them, never by a literal (scripts/check-includes
// refuses one; a test may keep a literal where the literal is the point).
//
// Who may change what: a stored field is added, retyped or moved only in its
// table's header together with the table's list (and a conversion of stored
// files); a constant may be renamed freely, and a field that means different
// things by list type or in a control row may get a second name (an alias
// constant equal to the first) beside it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "schema/Schema.h"

namespace schema {

// What a field's value is read and written as.
enum class ValueKind : uint8_t { Int, Text, Flag, Money, Float, Date };

constexpr ValueKind KindOf(FieldType type) {
  switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
      return ValueKind::Int;
    case FieldType::String:
    case FieldType::Memo:
      return ValueKind::Text;
    case FieldType::Boolean:
      return ValueKind::Flag;
    case FieldType::Currency:
      return ValueKind::Money;
    case FieldType::Float:
      return ValueKind::Float;
    case FieldType::DateTime:
    case FieldType::Date:
      break;
  }
  return ValueKind::Date;
}

template <ValueKind K>
struct Field : FieldSpec {
  // index: the place among the table's stored fields (-1: calculated).
  constexpr Field(std::string_view name, FieldType type, int16_t index, int32_t size = 0,
                  bool required = false)
      : FieldSpec{name, type, size, required, index} {}
};

using IntField = Field<ValueKind::Int>;
using TextField = Field<ValueKind::Text>;
using FlagField = Field<ValueKind::Flag>;
using MoneyField = Field<ValueKind::Money>;
using FloatField = Field<ValueKind::Float>;
using DateField = Field<ValueKind::Date>;

// True when every field of a table's list stands at its own place.
constexpr bool InStoredOrder(std::span<const FieldSpec> fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].Index != static_cast<int16_t>(i)) return false;
  }
  return true;
}

// Constructors of the tables' constants: name, place, and the size of a
// String field.
namespace fields {
constexpr IntField Int16(std::string_view n, int16_t index) {
  return {n, FieldType::Int16, index};
}
constexpr IntField Int32(std::string_view n, int16_t index) {
  return {n, FieldType::Int32, index};
}
constexpr TextField Str(std::string_view n, int16_t index, int32_t size) {
  return {n, FieldType::String, index, size};
}
constexpr FlagField Bool(std::string_view n, int16_t index) {
  return {n, FieldType::Boolean, index};
}
constexpr MoneyField Money(std::string_view n, int16_t index) {
  return {n, FieldType::Currency, index};
}
constexpr FloatField Float(std::string_view n, int16_t index) {
  return {n, FieldType::Float, index};
}
constexpr DateField DateTime(std::string_view n, int16_t index) {
  return {n, FieldType::DateTime, index};
}
constexpr DateField Date(std::string_view n, int16_t index) {
  return {n, FieldType::Date, index};
}
constexpr TextField Memo(std::string_view n, int16_t index) {
  return {n, FieldType::Memo, index};
}
template <ValueKind K>
constexpr Field<K> Required(Field<K> f) {
  f.Required = true;
  return f;
}
}  // namespace fields

// Typed handles of the stored indexes, the same way: every index of a table
// is a constant of its table's header (schema::items::ByBoxIndex), which is
// the index's definition (IndexSpec), and the table's index list is made of
// these. A cursor asks for an index by its constant, which reads as the
// index's name (SetIndexName, OpenOnFirstUse) and compares with a name;
// code outside schema/ never spells an index's name (scripts/check-includes
// refuses one, tests and benchmarks excepted).
struct Index : IndexSpec {
  constexpr Index(std::string_view name, std::string_view fields, uint8_t options = 0)
      : IndexSpec{name, fields, options} {}
  operator std::string() const { return std::string(Name); }
  constexpr operator std::string_view() const { return Name; }
  friend constexpr bool operator==(const Index& index, std::string_view name) {
    return index.Name == name;
  }
};

}  // namespace schema
