#include "app/datamodel/RowFields.h"

#include <limits>

#include "app/datamodel/Measures.h"
#include "platform/rtl/Exception.h"

namespace app::rowfields {

char Letter(const zdb::TZDBTable& t, std::string_view field) {
  const std::string text = Text(t, field);
  return text.empty() ? ' ' : text[0];
}

void AddInt(zdb::TZDBTable& t, std::string_view field, int64_t delta) {
  if (delta == 0) return;
  db::TField* f = t.FieldByName(field);
  const bool narrow = f->DataType() == db::ftSmallint;
  const int64_t low =
      narrow ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
  const int64_t high =
      narrow ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
  const int64_t value = int64_t{f->AsInteger()} + delta;
  if (value < low || value > high) throw rtl::EIntOverflow("Integer overflow");
  f->SetAsInteger(static_cast<int32_t>(value));
}

void AddMoney(zdb::TZDBTable& t, std::string_view field, rtl::Currency delta) {
  if (delta == rtl::Currency()) return;
  db::TField* f = t.FieldByName(field);
  f->SetAsCurrency(f->AsCurrency() + delta);
}

void AddToPair(zdb::TZDBTable& t, std::string_view whole, std::string_view part, int64_t delta,
               int32_t base) {
  db::TField* w = t.FieldByName(whole);
  db::TField* p = t.FieldByName(part);
  int32_t wholeValue = w->AsInteger();
  int32_t partValue = p->AsInteger();
  ChangePair(wholeValue, partValue, delta, base);
  w->SetAsInteger(wholeValue);
  p->SetAsInteger(partValue);
}

}  // namespace app::rowfields
