// Writing a row only when it changes: the setters leave a field alone when
// it holds the value already, and PostIfModified posts a row in edit only
// when one of its fields changed (and cancels the edit otherwise), so that
// a job run on rows that are right already writes nothing. Fields are
// named by their constants of schema/ (app/datamodel/RowFields.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "app/datamodel/RowFields.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Currency.h"
#include "schema/Field.h"

namespace app::jobrows {

// An integer field; a value beyond the field's range (16 or 32 bits)
// raises rtl::EIntOverflow and leaves it.
void SetInt(db::TField* field, int64_t value);
inline void SetInt(zdb::TZDBTable& row, const schema::IntField& field, int64_t value) {
  SetInt(rowfields::Field(row, field), value);
}
inline void SetMoney(db::TField* field, rtl::Currency value) {
  if (field->AsCurrency() != value) field->SetAsCurrency(value);
}
inline void SetMoney(zdb::TZDBTable& row, const schema::MoneyField& field, rtl::Currency value) {
  SetMoney(rowfields::Field(row, field), value);
}
void SetText(db::TField* field, std::string_view value);
inline void SetText(zdb::TZDBTable& row, const schema::TextField& field, std::string_view value) {
  SetText(rowfields::Field(row, field), value);
}
inline void SetFlag(zdb::TZDBTable& row, const schema::FlagField& field, bool value) {
  db::TField* f = rowfields::Field(row, field);
  if (f->AsBoolean() != value) f->SetAsBoolean(value);
}

// Posts the row in edit when a field changed, else cancels the edit;
// answers whether it posted.
inline bool PostIfModified(zdb::TZDBTable& row) {
  if (row.Modified()) {
    row.Post();
    return true;
  }
  row.Cancel();
  return false;
}

}  // namespace app::jobrows
