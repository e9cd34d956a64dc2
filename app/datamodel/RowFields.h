// Reading and changing the fields of the row a data module cursor shows, as
// the roll-ups do: numbers, amounts and the volume and weight pairs, each
// change checked (a total that leaves its field's range raises
// rtl::EIntOverflow, and the row keeps its value).
//
// A field is named by its typed constant of schema/ (schema/Field.h:
// schema::lists::Book, schema::items::CurrentValue), found once per cursor
// by its place; the constant's type says what the value is read as. The
// overloads by name serve the tests that name a stored field on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "schema/Field.h"

namespace app::rowfields {

// The cursor's field of that constant: "Field '...' not found" when the
// cursor does not show it.
inline db::TField* Field(const zdb::TZDBTable& t, const schema::FieldSpec& field) {
  return t.FieldByName(field.Name, field.Index);
}

inline int32_t Int(const zdb::TZDBTable& t, const schema::IntField& field) {
  return Field(t, field)->AsInteger();
}
inline rtl::Currency Money(const zdb::TZDBTable& t, const schema::MoneyField& field) {
  return Field(t, field)->AsCurrency();
}
inline std::string Text(const zdb::TZDBTable& t, const schema::TextField& field) {
  return Field(t, field)->AsString();
}
inline bool Flag(const zdb::TZDBTable& t, const schema::FlagField& field) {
  return Field(t, field)->AsBoolean();
}
inline double Float(const zdb::TZDBTable& t, const schema::FloatField& field) {
  return Field(t, field)->AsFloat();
}
inline rtl::TDateTime Date(const zdb::TZDBTable& t, const schema::DateField& field) {
  return Field(t, field)->AsDateTime();
}
// The first character of a text field; a blank when it is empty.
char Letter(const zdb::TZDBTable& t, const schema::TextField& field);

inline void SetInt(zdb::TZDBTable& t, const schema::IntField& field, int32_t value) {
  Field(t, field)->SetAsInteger(value);
}
inline void SetMoney(zdb::TZDBTable& t, const schema::MoneyField& field, rtl::Currency value) {
  Field(t, field)->SetAsCurrency(value);
}
inline void SetText(zdb::TZDBTable& t, const schema::TextField& field, std::string_view value) {
  Field(t, field)->SetAsString(value);
}
inline void SetFlag(zdb::TZDBTable& t, const schema::FlagField& field, bool value) {
  Field(t, field)->SetAsBoolean(value);
}
inline void SetFloat(zdb::TZDBTable& t, const schema::FloatField& field, double value) {
  Field(t, field)->SetAsFloat(value);
}
inline void SetDate(zdb::TZDBTable& t, const schema::DateField& field, rtl::TDateTime value) {
  Field(t, field)->SetAsDateTime(value);
}

// The field's empty value by its type: 0, false, the zero date or the
// empty text (other types keep theirs).
void ClearToEmpty(db::TField* field);

// field += delta (32 bits; a 16-bit field keeps to 16 bits).
void AddInt(zdb::TZDBTable& t, const schema::IntField& field, int64_t delta);
// field += delta.
void AddMoney(zdb::TZDBTable& t, const schema::MoneyField& field, rtl::Currency delta);
// The pair (whole, part) of that base changed by delta in the small unit,
// normalised (ChangePair).
void AddToPair(zdb::TZDBTable& t, const schema::IntField& whole, const schema::IntField& part,
               int64_t delta, int32_t base);

// ---- By stored name.
inline int32_t Int(const zdb::TZDBTable& t, std::string_view field) {
  return t.FieldByName(field)->AsInteger();
}
inline rtl::Currency Money(const zdb::TZDBTable& t, std::string_view field) {
  return t.FieldByName(field)->AsCurrency();
}
inline std::string Text(const zdb::TZDBTable& t, std::string_view field) {
  return t.FieldByName(field)->AsString();
}
inline bool Flag(const zdb::TZDBTable& t, std::string_view field) {
  return t.FieldByName(field)->AsBoolean();
}
char Letter(const zdb::TZDBTable& t, std::string_view field);

inline void SetInt(zdb::TZDBTable& t, std::string_view field, int32_t value) {
  t.FieldByName(field)->SetAsInteger(value);
}
inline void SetMoney(zdb::TZDBTable& t, std::string_view field, rtl::Currency value) {
  t.FieldByName(field)->SetAsCurrency(value);
}
inline void SetText(zdb::TZDBTable& t, std::string_view field, std::string_view value) {
  t.FieldByName(field)->SetAsString(value);
}

void AddInt(zdb::TZDBTable& t, std::string_view field, int64_t delta);
void AddMoney(zdb::TZDBTable& t, std::string_view field, rtl::Currency delta);
void AddToPair(zdb::TZDBTable& t, std::string_view whole, std::string_view part, int64_t delta,
               int32_t base);

}  // namespace app::rowfields
