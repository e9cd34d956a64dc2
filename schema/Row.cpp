/*
 * Builds and guards rows whose values keep to the types their table declares. The constructor
 * gives each stored field a slot with its blank value. Set then finds the slot through a Position
 * overload and passes it to SetAt, which stores only what Fits accepts, and Get uses the same
 * lookups. A row points into its table's definition, so the definition must outlive it.
 */
#include "schema/Row.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace schema {

FieldValue BlankValue(FieldType type) {
  switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
      return int32_t{0};
    case FieldType::Boolean:
      return false;
    case FieldType::Currency:
      return rtl::Currency();
    case FieldType::Float:
    case FieldType::DateTime:
    case FieldType::Date:
      return 0.0;
    case FieldType::String:
    case FieldType::Memo:
      break;
  }
  return std::string();
}

bool Fits(const FieldSpec& field, const FieldValue& value) {
  // The blank value shows which variant alternative the type needs: a double (index 3) offered to
  // an Int32 field (index 0) is refused, not converted.
  if (value.index() != BlankValue(field.Type).index()) return false;
  // Int16 shares the int32_t alternative, so its range needs its own test: 32767 fits, 32768 does
  // not.
  if (field.Type == FieldType::Int16) {
    const int32_t v = std::get<int32_t>(value);
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
  }
  if (field.Type == FieldType::String) {
    return std::get<std::string>(value).size() <= static_cast<size_t>(field.Size);
  }
  return true;
}

Row::Row(const TableSpec& table) : table_(&table) {
  values_.reserve(table.Fields.size());
  for (const FieldSpec& field : table.Fields) values_.push_back({&field, BlankValue(field.Type)});
}

size_t Row::Position(std::string_view field) const {
  const int32_t i = table_->FieldIndex(field);
  if (i < 0) {
    throw std::invalid_argument(std::string(table_->Component) + " has no field " +
                                std::string(field));
  }
  return static_cast<size_t>(i);
}

size_t Row::Position(const FieldSpec& field) const {
  const auto at = static_cast<size_t>(field.Index);
  // The range tests come first to keep the slot access in bounds; a calculated field's -1 stops
  // here. The name test catches another table's constant whose index happens to exist here too.
  if (field.Index < 0 || at >= values_.size() || values_[at].Field->Name != field.Name) {
    throw std::invalid_argument(std::string(table_->Component) + " has no field " +
                                std::string(field.Name));
  }
  return at;
}

Row& Row::SetAt(size_t position, FieldValue value) {
  FieldAssignment& slot = values_[position];
  // Checked before the move, so a refused value leaves the slot unchanged.
  if (!Fits(*slot.Field, value)) {
    throw std::invalid_argument("value does not fit " + std::string(table_->Component) + "." +
                                std::string(slot.Field->Name));
  }
  slot.Value = std::move(value);
  return *this;
}

Row& Row::Set(const FieldSpec& field, FieldValue value) {
  return SetAt(Position(field), std::move(value));
}

Row& Row::Set(std::string_view field, FieldValue value) {
  return SetAt(Position(field), std::move(value));
}

const FieldValue& Row::Get(const FieldSpec& field) const {
  return values_[Position(field)].Value;
}

const FieldValue& Row::Get(std::string_view field) const {
  return values_[Position(field)].Value;
}

}  // namespace schema
