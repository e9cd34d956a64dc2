/*
 * Reads a value as text without copying where it can: string data of the wanted width is viewed in
 * place, the rest is converted into copy. The view is valid only while the value and copy stay
 * unchanged.
 */
#include "engine/sql/ZDBExprText.h"

#include <cstring>

namespace zdb {

std::string_view AnsiTextOf(const TZDBVariant& v, std::string& copy) {
  if (v.IsNull()) return {};
  if (v.DataType() == stString || v.DataType() == stFixedChar) {
    const char* p = static_cast<const char*>(v.Data());
    // Stops at the first zero byte, so a terminator counted in the size drops out: 4 bytes holding
    // "abc" give 3.
    return std::string_view(p, strnlen(p, static_cast<size_t>(v.Size())));
  }
  copy = v.GetAsString();
  return copy;
}

std::u16string_view WideTextOf(const TZDBVariant& v, std::u16string& copy) {
  if (v.IsNull()) return {};
  if (v.IsWideString()) {
    const auto* p = static_cast<const char16_t*>(v.Data());
    size_t n = 0;
    const size_t units = static_cast<size_t>(v.Size()) / 2;
    while (n < units && p[n] != 0) ++n;
    return std::u16string_view(p, n);
  }
  copy = v.GetAsWideString();
  return copy;
}

}  // namespace zdb
