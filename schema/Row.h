// A row of a schema table as a list of field names and values, one per
// stored field in stored order: what the delivered rows, the list-entry
// defaults and the test fixtures hand to whoever posts them.
//
// Values are held in the application's own types: an integer for Int16 and
// Int32 fields, a flag for Boolean, a Currency, a double for Float and for
// DateTime and Date (a TDateTime; 0 means none) and a text for String and
// Memo. A new row holds the blank value of every field: 0, false, an empty
// text, a zero date. Setting a value of the wrong kind, an integer outside
// its field's range or a text longer than its field raises
// std::invalid_argument, so that a row that exists can be posted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "schema/Field.h"
#include "schema/Schema.h"

namespace schema {

using FieldValue = std::variant<int32_t, bool, rtl::Currency, double, std::string>;

struct FieldAssignment {
  const FieldSpec* Field;
  FieldValue Value;
};

// The blank value of a field of that type.
FieldValue BlankValue(FieldType type);
// True when value can be stored in the field as it stands.
bool Fits(const FieldSpec& field, const FieldValue& value);

class Row {
 public:
  explicit Row(const TableSpec& table);

  const TableSpec& Table() const { return *table_; }
  const std::vector<FieldAssignment>& Values() const { return values_; }

  // By the field's constant (schema/Field.h), found by its place; a
  // constant of another table raises std::invalid_argument.
  Row& Set(const FieldSpec& field, FieldValue value);
  Row& SetInt(const IntField& field, int32_t value) { return Set(field, value); }
  Row& SetFlag(const FlagField& field, bool value) { return Set(field, value); }
  Row& SetMoney(const MoneyField& field, rtl::Currency value) { return Set(field, value); }
  Row& SetFloat(const FloatField& field, double value) { return Set(field, value); }
  Row& SetDateTime(const DateField& field, rtl::TDateTime value) { return Set(field, value); }
  Row& SetText(const TextField& field, std::string value) { return Set(field, std::move(value)); }
  const FieldValue& Get(const FieldSpec& field) const;

  // By stored field name; an unknown name raises std::invalid_argument.
  Row& Set(std::string_view field, FieldValue value);
  Row& SetInt(std::string_view field, int32_t value) { return Set(field, value); }
  Row& SetFlag(std::string_view field, bool value) { return Set(field, value); }
  Row& SetMoney(std::string_view field, rtl::Currency value) { return Set(field, value); }
  Row& SetFloat(std::string_view field, double value) { return Set(field, value); }
  Row& SetDateTime(std::string_view field, rtl::TDateTime value) { return Set(field, value); }
  Row& SetText(std::string_view field, std::string value) { return Set(field, std::move(value)); }

  const FieldValue& Get(std::string_view field) const;

 private:
  size_t Position(std::string_view field) const;
  size_t Position(const FieldSpec& field) const;
  Row& SetAt(size_t position, FieldValue value);

  const TableSpec* table_;
  std::vector<FieldAssignment> values_;
};

}  // namespace schema
