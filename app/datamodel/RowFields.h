// Reading and changing the fields of the row a data module cursor shows, as
// the roll-ups do: numbers, amounts and the volume and weight pairs, each
// change checked (a total that leaves its field's range raises
// rtl::EIntOverflow, and the row keeps its value).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Currency.h"

namespace app::rowfields {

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
// The first character of a text field; a blank when it is empty.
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

// field += delta (32 bits; a 16-bit field keeps to 16 bits).
void AddInt(zdb::TZDBTable& t, std::string_view field, int64_t delta);
// field += delta.
void AddMoney(zdb::TZDBTable& t, std::string_view field, rtl::Currency delta);
// The pair (whole, part) of that base changed by delta in the small unit,
// normalised (ChangePair).
void AddToPair(zdb::TZDBTable& t, std::string_view whole, std::string_view part, int64_t delta,
               int32_t base);

}  // namespace app::rowfields
