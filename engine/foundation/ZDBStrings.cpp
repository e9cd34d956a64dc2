#include "engine/foundation/ZDBStrings.h"

#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

namespace {

struct AnsiEqual {
  bool ignoreCase;
  bool operator()(char a, char b) const {
    if (a == b) return true;
    return rtl::CompareStringAnsi(std::string_view(&a, 1), std::string_view(&b, 1),
                                  ignoreCase ? uint32_t{rtl::kCompareIgnoreCase} : 0u) == 0;
  }
};

struct WideEqual {
  bool ignoreCase;
  bool operator()(char16_t a, char16_t b) const {
    if (a == b) return true;
    return rtl::CompareStringWide(std::u16string_view(&a, 1), std::u16string_view(&b, 1),
                                  ignoreCase ? uint32_t{rtl::kCompareIgnoreCase} : 0u) == 0;
  }
};

// Greedy matching that, on a mismatch, resumes after the last '%' one text
// character further on: every '%' before the last one has then already
// matched as little as it can, so no other choice needs revisiting.
template <class C, class Eq>
bool MatchLike(std::basic_string_view<C> text, std::basic_string_view<C> pat, bool useEscape, C esc,
               Eq eq) {
  const size_t n = text.size();
  const size_t m = pat.size();
  // '%' and '_' are wildcards before anything else, even when they are also
  // the escape character; an escape character with nothing behind it spoils
  // the whole pattern.
  if (useEscape) {
    for (size_t p = 0; p < m;) {
      C c = pat[p];
      if (c != C('%') && c != C('_') && c == esc) {
        if (p + 1 >= m) return false;
        p += 2;
      } else {
        ++p;
      }
    }
  }
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t t = 0, p = 0;
  size_t starP = kNone, starT = 0;
  while (t < n) {
    if (p < m) {
      C c = pat[p];
      if (c == C('%')) {
        starP = ++p;
        starT = t;
        continue;
      }
      if (c == C('_')) {
        ++p;
        ++t;
        continue;
      }
      size_t len = 1;
      if (useEscape && c == esc) {
        c = pat[p + 1];
        len = 2;
      }
      if (eq(c, text[t])) {
        p += len;
        ++t;
        continue;
      }
    }
    if (starP == kNone) return false;
    p = starP;
    t = ++starT;
  }
  while (p < m && pat[p] == C('%')) ++p;
  return p == m;
}

}  // namespace

bool MatchLikeAnsi(std::string_view text, std::string_view pattern, bool useEscape, bool ignoreCase,
                   char escapeChar) {
  return MatchLike<char>(text, pattern, useEscape, escapeChar, AnsiEqual{ignoreCase});
}

bool MatchLikeWide(std::u16string_view text, std::u16string_view pattern, bool useEscape,
                   bool ignoreCase, char16_t escapeChar) {
  return MatchLike<char16_t>(text, pattern, useEscape, escapeChar, WideEqual{ignoreCase});
}

std::u16string UpperCaseWide(std::u16string_view s) {
  return rtl::WideUpperCase(s);
}
std::u16string LowerCaseWide(std::u16string_view s) {
  return rtl::WideLowerCase(s);
}

}  // namespace zdb
