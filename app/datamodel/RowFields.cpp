/*
 * Changes fields of the row a cursor shows, named by typed constant or by stored name. Both kinds
 * of overload look up their db::TField and pass it to the same private helpers, so the range check
 * and the pair arithmetic exist once. Only field values are set; posting the row is left to the
 * caller.
 */
#include "app/datamodel/RowFields.h"

#include <limits>

#include "app/datamodel/Measures.h"
#include "platform/rtl/Exception.h"

namespace app::rowfields {

namespace {

char FirstLetter(const db::TField* f) {
  const std::string text = f->AsString();
  return text.empty() ? ' ' : text[0];
}

// Callers skip a zero delta before they look the field up.
void AddTo(db::TField* f, int64_t delta) {
  // The limits follow the stored type: a 16-bit field at 32760 refuses a delta of 10, since 32770
  // exceeds 32767, while a 32-bit field takes it.
  const bool narrow = f->DataType() == db::ftSmallint;
  const int64_t low =
      narrow ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
  const int64_t high =
      narrow ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
  // Summed in 64 bits, so 2147483647 + 1 shows up as out of range instead of wrapping to a
  // negative total. The check comes before the set, which is why a refused change leaves the field
  // as it was.
  const int64_t value = int64_t{f->AsInteger()} + delta;
  if (value < low || value > high) throw rtl::EIntOverflow("Integer overflow");
  f->SetAsInteger(static_cast<int32_t>(value));
}

void AddTo(db::TField* f, rtl::Currency delta) {
  f->SetAsCurrency(f->AsCurrency() + delta);
}

void AddToPair(db::TField* w, db::TField* p, int64_t delta, int32_t base) {
  int32_t wholeValue = w->AsInteger();
  int32_t partValue = p->AsInteger();
  // ChangePair works on local copies, so if it raises, neither field has been touched and the two
  // still belong together.
  ChangePair(wholeValue, partValue, delta, base);
  w->SetAsInteger(wholeValue);
  p->SetAsInteger(partValue);
}

}  // namespace

char Letter(const zdb::TZDBTable& t, const schema::TextField& field) {
  return FirstLetter(Field(t, field));
}

void ClearToEmpty(db::TField* field) {
  switch (field->DataType()) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftMemo:
    case db::ftFmtMemo:
      field->SetAsString("");
      break;
    case db::ftBoolean:
      field->SetAsBoolean(false);
      break;
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftLargeint:
    case db::ftAutoInc:
      field->SetAsInteger(0);
      break;
    case db::ftCurrency:
    case db::ftBCD:
      field->SetAsCurrency(rtl::Currency());
      break;
    case db::ftFloat:
      field->SetAsFloat(0);
      break;
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime:
      field->SetAsDateTime(0);
      break;
    default:
      break;
  }
}

void AddInt(zdb::TZDBTable& t, const schema::IntField& field, int64_t delta) {
  // A zero delta returns before the look-up, so the field is neither searched for nor written.
  if (delta == 0) return;
  AddTo(Field(t, field), delta);
}

void AddMoney(zdb::TZDBTable& t, const schema::MoneyField& field, rtl::Currency delta) {
  if (delta == rtl::Currency()) return;
  AddTo(Field(t, field), delta);
}

void AddToPair(zdb::TZDBTable& t, const schema::IntField& whole, const schema::IntField& part,
               int64_t delta, int32_t base) {
  AddToPair(Field(t, whole), Field(t, part), delta, base);
}

char Letter(const zdb::TZDBTable& t, std::string_view field) {
  return FirstLetter(t.FieldByName(field));
}

void AddInt(zdb::TZDBTable& t, std::string_view field, int64_t delta) {
  if (delta == 0) return;
  AddTo(t.FieldByName(field), delta);
}

void AddMoney(zdb::TZDBTable& t, std::string_view field, rtl::Currency delta) {
  if (delta == rtl::Currency()) return;
  AddTo(t.FieldByName(field), delta);
}

void AddToPair(zdb::TZDBTable& t, std::string_view whole, std::string_view part, int64_t delta,
               int32_t base) {
  AddToPair(t.FieldByName(whole), t.FieldByName(part), delta, base);
}

}  // namespace app::rowfields
