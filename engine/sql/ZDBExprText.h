// The text of a value as the string functions and LIKE read it: ANSI text
// is viewed in place, other values are converted into the caller's string.
#pragma once

#include <string>
#include <string_view>

#include "engine/foundation/ZDBVariant.h"

namespace zdb {

// The 1252 text of v (empty for NULL); copy holds a converted value.
std::string_view AnsiTextOf(const TZDBVariant& v, std::string& copy);
// The UTF-16 text of v (empty for NULL); copy holds a converted value.
std::u16string_view WideTextOf(const TZDBVariant& v, std::u16string& copy);

}  // namespace zdb
