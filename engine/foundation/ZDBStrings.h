// SQL LIKE on 1252 and UTF-16 text, and wide upper and lower case.
#pragma once

#include <string>
#include <string_view>

namespace zdb {

// SQL LIKE: '%' matches any run of characters (the empty one too), '_'
// exactly one character; with useEscape the escape character makes the
// next pattern character literal, and a pattern ending in the escape
// character matches nothing. Characters are equal when the collation finds
// them equal (ignoring case on request). Runs in O(text * pattern) time.
bool MatchLikeAnsi(std::string_view text, std::string_view pattern, bool useEscape, bool ignoreCase,
                   char escapeChar);
bool MatchLikeWide(std::u16string_view text, std::u16string_view pattern, bool useEscape,
                   bool ignoreCase, char16_t escapeChar);

// The SQL UPPER and LOWER of wide text.
std::u16string UpperCaseWide(std::u16string_view s);
std::u16string LowerCaseWide(std::u16string_view s);

}  // namespace zdb
