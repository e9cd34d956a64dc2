#include "engine/foundation/ZDBStrings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Cp1252.h"

namespace zdb {
namespace {

struct LikeCase {
  const char* text;
  const char* pattern;
  bool useEscape;
  bool ignoreCase;
  bool match;
};

// 1252 bytes; the wide matcher gets the same cases in UTF-16.
const LikeCase kLikeCases[] = {
    {"", "%", false, false, true},
    {"abc", "%", false, false, true},
    {"", "", false, false, true},
    {"a", "", false, false, false},
    {"a", "a%", false, false, true},
    {"abc", "a%", false, false, true},
    {"ba", "a%", false, false, false},
    {"a", "a%%", false, false, true},  // '%' may match nothing, twice
    {"a", "%a%", false, false, true},
    {"abc", "a_c", false, false, true},
    {"ac", "a_c", false, false, false},
    {"a", "_", false, false, true},
    {"", "_", false, false, false},
    {"ab", "_", false, false, false},
    {"xaybzc", "%a%b%c", false, false, true},
    {"abcbd", "%bd", false, false, true},  // the first 'b' is not the one
    {"aaa", "a%a%a", false, false, true},
    {"aa", "a%a%a", false, false, false},
    {"abc", "%b", false, false, false},
    {"10%", "10\\%", true, false, true},
    {"100", "10\\%", true, false, false},
    {"a_b", "a\\_b", true, false, true},
    {"axb", "a\\_b", true, false, false},
    {"a\\b", "a\\\\b", true, false, true},
    {"abc", "abc\\", true, false, false},  // a dangling escape matches nothing
    {"abc\\", "abc\\", true, false, false},
    {"", "\\", true, false, false},
    {"abc\\", "abc\\", false, false, true},  // without escapes it is a character
    {"abc", "ABC", false, false, false},
    {"abc", "ABC", false, true, true},
    {"\xC9t\xE9", "\xE9T\xC9", false, true, true},  // accented letters fold too
    {"\xC9t\xE9", "\xE9T\xC9", false, false, false},
    {"e", "\xE9", false, true, false},  // the accent still counts
    {"x%y", "x%%y", false, false, true},
};

TEST(ZDBStrings, LikeAnsiAndWide) {
  for (const LikeCase& c : kLikeCases) {
    EXPECT_EQ(MatchLikeAnsi(c.text, c.pattern, c.useEscape, c.ignoreCase, '\\'), c.match)
        << "'" << c.text << "' LIKE '" << c.pattern << "'";
    EXPECT_EQ(MatchLikeWide(rtl::Cp1252ToUtf16(c.text), rtl::Cp1252ToUtf16(c.pattern), c.useEscape,
                            c.ignoreCase, u'\\'),
              c.match)
        << "wide '" << c.text << "' LIKE '" << c.pattern << "'";
  }
}

TEST(ZDBStrings, LikeWildcardsWinOverAnEscapeCharacterOfTheirOwn) {
  // With '%' as the escape character it is still a wildcard first.
  EXPECT_TRUE(MatchLikeAnsi("abc", "a%", true, false, '%'));
  EXPECT_TRUE(MatchLikeAnsi("a!", "a!!", true, false, '!'));
  EXPECT_FALSE(MatchLikeAnsi("a!!", "a!!", true, false, '!'));
}

TEST(ZDBStrings, LikeStaysLinearOnManyPercentSigns) {
  // A backtracking matcher tries every split here; this one finishes at once.
  std::string text(20000, 'a');
  EXPECT_FALSE(MatchLikeAnsi(text, "%a%a%a%a%a%a%a%a%a%a%b", false, false, '\\'));
  EXPECT_TRUE(MatchLikeAnsi(text + "b", "%a%a%a%a%a%a%a%a%a%a%b", false, false, '\\'));
  std::u16string wide(20000, u'a');
  EXPECT_FALSE(MatchLikeWide(wide, u"%a%a%a%a%a%a%a%a%_b", false, true, u'\\'));
}

TEST(ZDBStrings, WideCase) {
  EXPECT_EQ(UpperCaseWide(u"abc\u00e9\u0444z1"), u"ABC\u00c9\u0424Z1");
  EXPECT_EQ(LowerCaseWide(u"ABC\u00c9\u0424Z1"), u"abc\u00e9\u0444z1");
  EXPECT_EQ(UpperCaseWide(u""), u"");
}

}  // namespace
}  // namespace zdb
