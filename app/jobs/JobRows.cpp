#include "app/jobs/JobRows.h"

#include <limits>
#include <string>

#include "platform/rtl/Exception.h"

namespace app::jobrows {

void SetInt(db::TField* field, int64_t value) {
  const bool narrow = field->DataType() == db::ftSmallint;
  const int64_t low =
      narrow ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
  const int64_t high =
      narrow ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
  if (value < low || value > high) throw rtl::EIntOverflow("Integer overflow");
  if (field->AsInteger() != value) field->SetAsInteger(static_cast<int32_t>(value));
}

void SetText(db::TField* field, std::string_view value) {
  if (field->AsString() == value) return;
  // An empty text is stored as no value, as the rows the program makes
  // store it.
  if (value.empty())
    field->Clear();
  else
    field->SetAsString(std::string(value));
}

}  // namespace app::jobrows
