#include "platform/rtl/Collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Cp1252.h"

using rtl::CompareStringAnsi;
using rtl::CompareStringWide;
using rtl::kCompareIgnoreCase;

namespace {

int Sign(int v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// The golden order: each group sorts before the next one, the strings of a
// group compare equal. Strings are code page 1252 bytes.
const std::vector<std::vector<std::string>>& Golden() {
  static const std::vector<std::vector<std::string>> groups = {
      {"", "\x01", "\x81", std::string("\0", 1)},  // ignorable bytes
      {"'"},
      {"'a"},
      {"-"},
      {"\x96"},  // en dash
      {"\x97"},  // em dash
      {"\t"},
      {" "},
      {"\xA0"},  // no-break space
      {"!"},
      {"\""},
      {"#"},
      {"$"},
      {"%"},
      {"&"},
      {"("},
      {")"},
      {"*"},
      {","},
      {"."},
      {"\x85"},  // ellipsis
      {"/"},
      {":"},
      {";"},
      {"?"},
      {"@"},
      {"["},
      {"\\"},
      {"]"},
      {"^"},
      {"_"},
      {"`"},
      {"{"},
      {"|"},
      {"}"},
      {"~"},
      {"+"},
      {"<"},
      {"="},
      {">"},
      {"\x80"},  // euro sign
      {"0"},
      {"01"},
      {"1"},
      {"\xB9"},  // superscript one
      {"1/2"},
      {"\xBD"},  // one half
      {"10"},
      {"2"},
      {"9"},
      {"a"},
      {"A"},
      {"\xE1"},  // a acute
      {"\xC1"},
      {"\xE0"},  // a grave
      {"\xC0"},
      {"\xE2"},  // a circumflex
      {"\xC2"},
      {"\xE5"},  // a ring
      {"\xC5"},
      {"\xE4"},  // a diaeresis
      {"\xC4"},
      {"\xE3"},  // a tilde
      {"\xC3"},
      {"\xAA"},  // feminine ordinal
      {"ab",
       "a\x81"
       "b",
       "a\x01"
       "b"},
      {"aB"},
      {"Ab"},
      {"AB"},
      {"aC"},
      {"ae", "\xE6"},  // ae ligature
      {"AE", "\xC6"},
      {"b"},
      {"co-op"},
      {"co op"},
      {"coop"},
      {"cote"},
      {"cot\xE9"},
      {"c\xF4te"},
      {"c\xF4t\xE9"},
      {"C\xF4t\xE9"},
      {"d"},
      {"D"},
      {"\xF0"},  // eth
      {"\xD0"},
      {"f"},
      {"F"},
      {"\x83"},  // f hook
      {"oe", "\x9C"},
      {"OE", "\x8C"},
      {"resume"},
      {"Resume"},
      {"r\xE9sum\xE9"},
      {"R\xE9sum\xE9"},
      {"resumes"},
      {"s"},
      {"S"},
      {"\x9A"},  // s caron
      {"\x8A"},
      {"ss", "\xDF"},  // sharp s
      {"Strasse",
       "Stra\xDF"
       "e"},
      {"STRASSE"},
      {"y"},
      {"Y"},
      {"\xFD"},  // y acute
      {"\xDD"},
      {"\xFF"},  // y diaeresis
      {"\x9F"},
      {"z"},
      {"Z"},
      {"\x9E"},  // z caron
      {"\x8E"},
      {"\xFE"},  // thorn
      {"\xDE"},
      {"\xB5"},  // micro sign
  };
  return groups;
}

struct Ranked {
  std::string s;
  size_t group;
};

std::vector<Ranked> Flatten() {
  std::vector<Ranked> out;
  const auto& g = Golden();
  for (size_t i = 0; i < g.size(); ++i)
    for (const auto& s : g[i]) out.push_back({s, i});
  return out;
}

std::string Show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return "\"" + out + "\"";
}

}  // namespace

TEST(Collation, GoldenOrderAnsiAndWide) {
  const auto all = Flatten();
  for (const auto& a : all) {
    for (const auto& b : all) {
      const int want = a.group < b.group ? -1 : a.group > b.group ? 1 : 0;
      EXPECT_EQ(Sign(CompareStringAnsi(a.s, b.s)), want) << Show(a.s) << " vs " << Show(b.s);
      // The UTF-16 form of a 1252 string sorts exactly as the 1252 form.
      EXPECT_EQ(Sign(CompareStringWide(rtl::Cp1252ToUtf16(a.s), rtl::Cp1252ToUtf16(b.s))), want)
          << "wide " << Show(a.s) << " vs " << Show(b.s);
    }
  }
}

// Every pair of 1252 characters at the first difference of two strings, the
// tails after it in either order: the 1252 comparison (which decides most
// such pairs from the two characters alone) gives what the UTF-16 forms
// give, whose comparison looks at every element.
TEST(Collation, EveryCharacterPairAtTheFirstDifference) {
  const std::string tails[] = {"", "b", "\xE9z", "-"};
  for (int x = 1; x < 256; ++x) {
    for (int y = 1; y < 256; ++y) {
      const int decided =
          rtl::CompareAnsiDifference(static_cast<unsigned char>(x), static_cast<unsigned char>(y));
      for (const std::string& t1 : tails) {
        for (const std::string& t2 : tails) {
          const std::string a = "k" + std::string(1, static_cast<char>(x)) + t1;
          const std::string b = "k" + std::string(1, static_cast<char>(y)) + t2;
          const int want = Sign(CompareStringWide(rtl::Cp1252ToUtf16(a), rtl::Cp1252ToUtf16(b)));
          ASSERT_EQ(Sign(CompareStringAnsi(a, b)), want) << Show(a) << " vs " << Show(b);
          if (decided != 0) {
            ASSERT_EQ(decided, want) << Show(a) << " vs " << Show(b);
          }
        }
      }
    }
  }
}

TEST(Collation, IgnoreCaseDropsOnlyTheCaseLevel) {
  struct Case {
    std::string a, b;
    int want;
  } cases[] = {
      {"a", "A", 0},
      {"ab", "AB", 0},
      {"Ab", "aC", -1},
      {"\xE6", "AE", 0},  // ae ligature against upper-case letters
      {"\xDF", "SS", 0},  // sharp s
      {"stra\xDF"
       "e",
       "STRASSE", 0},
      {"\x9A", "\x8A", 0},  // s caron both cases
      {"\xFF", "\x9F", 0},  // y diaeresis both cases
      {"a", "\xC1", -1},    // the diacritic level stays
      {"\xE9", "E", 1},
      {"R\xE9sum\xE9", "resume", 1},
      {"co-op", "COOP", -1},  // the hyphen still counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareStringAnsi(c.a, c.b, kCompareIgnoreCase)), c.want)
        << Show(c.a) << " vs " << Show(c.b);
    EXPECT_EQ(Sign(rtl::AnsiCompareText(c.a, c.b)), c.want);
    EXPECT_EQ(rtl::AnsiSameText(c.a, c.b), c.want == 0);
  }
  // Ignoring case never reverses the golden order.
  const auto all = Flatten();
  for (const auto& a : all) {
    for (const auto& b : all) {
      if (a.group < b.group) {
        EXPECT_LE(CompareStringAnsi(a.s, b.s, kCompareIgnoreCase), 0);
      }
    }
  }
}

TEST(Collation, PartialLengthsCountPerStringAndClamp) {
  struct Case {
    std::string a, b;
    int lenA, lenB, want;
  } cases[] = {
      {"abcX", "abcY", 3, 3, 0}, {"abcX", "abcY", 4, 4, -1},   {"abcX", "abc", 3, -1, 0},
      {"abc", "abcd", -1, 3, 0}, {"ab", "ab", 10, 10, 0},       // longer than the strings: clamped
      {"abc", "ab", 100, -1, 1}, {"abc", "abd", 0, 0, 0},       // nothing to compare
      {"", "a", 5, 0, 0},        {"Zebra", "apple", 0, 5, -1},  // the empty prefix sorts first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareStringAnsi(c.a, c.b, 0, c.lenA, c.lenB)), c.want)
        << Show(c.a) << "," << c.lenA << " vs " << Show(c.b) << "," << c.lenB;
    EXPECT_EQ(Sign(CompareStringWide(rtl::Cp1252ToUtf16(c.a), rtl::Cp1252ToUtf16(c.b), 0, c.lenA,
                                     c.lenB)),
              c.want);
  }
}

TEST(Collation, WideCombiningMarksAndOtherScripts) {
  struct Case {
    std::u16string a, b;
    int want;
  } cases[] = {
      {u"\u00E9", u"e\u0301", 0},  // precomposed and combining acute
      {u"caf\u00E9s", u"cafe\u0301s", 0},
      // A mark facing a base letter joins the letter before it: the
      // decomposed form sorts as the precomposed one does.
      {u"Am\u00E9lie", u"Amelia", 1},
      {u"Ame\u0301lie", u"Amelia", 1},
      {u"Ame\u0301lie", u"Amelie", 1},
      {u"Ame\u0301lia", u"Amelie", -1},
      {u"xe\u0301", u"xe\u0300", -1},    // acute before grave
      {u"xe\u0301a", u"xe\u0300b", -1},  // a later base letter decides first
      {u"xe\u0300a", u"xe\u0301b", -1},
      {u"e\u0308\u0304", u"e\u0308", 1},  // a second mark sorts after one
      {u"\u01D6", u"u\u0308\u0304", 0},   // u diaeresis macron, both forms
      {u"\u0301", u"a", -1},              // a lone mark sorts before letters
      {u"\u0161", u"\u0160", -1},         // s caron: lower before upper
      {u"\u0142", u"m", -1},              // l stroke sorts with l
      {u"\u0142", u"l", 1},
      {u"\u0131", u"i", 1},  // dotless i after plain i
      {u"\u0131", u"j", -1},
      {u"z", u"\u03B1", -1},       // Greek after Latin
      {u"\u03B1", u"\u0391", -1},  // alpha before Alpha
      {u"\u03AC", u"\u03B1", 1},   // alpha with tonos next to alpha
      {u"\u03AC", u"\u03B2", -1},
      {u"\u03C2", u"\u03C3", 1},  // final sigma sorts with sigma
      {u"\u0451", u"\u0435", 1},  // io sorts with ie
      {u"\u0451", u"\u0436", -1},
      {u"\u044F", u"\u4E00", -1},  // other code points by code point
      {u"\u4E00", u"\u4E01", -1},
      {u"\uFF21", u"\uFF41", 1},  // full-width letters keep their case
      {u"a\u200Bb", u"ab", 0},    // zero-width space is ignorable
      {u"\u1E9E", u"SS", 0},      // capital sharp s
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareStringWide(c.a, c.b)), c.want)
        << rtl::Utf16ToCp1252(c.a) << " vs " << rtl::Utf16ToCp1252(c.b);
    EXPECT_EQ(Sign(CompareStringWide(c.b, c.a)), -c.want);
  }
}

// Random strings over characters that exercise every level: the order must
// be a consistent total preorder, unaffected by a shared prefix, the same in
// 1252 and UTF-16, and ignoring case may only merge neighbours.
TEST(Collation, RandomStringsFormAConsistentOrder) {
  const std::string alphabet =
      std::string("aAbBeE\xE9\xC9\xE6\xC6sS\xDF\x9A\x8A-' 019\x81\x01.") + std::string(1, '\0');
  std::mt19937 rng(12345);
  auto randomString = [&](size_t maxLen) {
    std::string s;
    size_t n = rng() % (maxLen + 1);
    for (size_t i = 0; i < n; ++i) s.push_back(alphabet[rng() % alphabet.size()]);
    return s;
  };
  std::vector<std::string> words;
  for (int i = 0; i < 400; ++i) words.push_back(randomString(5));

  std::vector<std::string> sorted = words;
  std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return CompareStringAnsi(a, b) < 0;
  });
  for (size_t i = 0; i < sorted.size(); ++i) {
    for (size_t j = i; j < sorted.size(); ++j) {
      const std::string& a = sorted[i];
      const std::string& b = sorted[j];
      const int r = CompareStringAnsi(a, b);
      ASSERT_LE(r, 0) << Show(a) << " vs " << Show(b);  // transitive and total
      ASSERT_EQ(Sign(CompareStringAnsi(b, a)), -Sign(r));
      ASSERT_EQ(Sign(CompareStringWide(rtl::Cp1252ToUtf16(a), rtl::Cp1252ToUtf16(b))), Sign(r));
      const int ic = CompareStringAnsi(a, b, kCompareIgnoreCase);
      ASSERT_LE(ic, 0);
      if (r == 0) {
        ASSERT_EQ(ic, 0);
      }
    }
  }
  for (int k = 0; k < 2000; ++k) {
    const std::string p = randomString(6), a = randomString(4), b = randomString(4);
    ASSERT_EQ(Sign(CompareStringAnsi(p + a, p + b)), Sign(CompareStringAnsi(a, b)))
        << Show(p) << " + " << Show(a) << " / " << Show(b);
  }
}

TEST(Collation, BasePrefixOrderFindsEveryPrefixMatchTogether) {
  struct Case {
    std::string prefix, s;
    int want;
  } cases[] = {
      // The strings that begin with "ab" under any accents and case, which
      // the whole order puts around strings that do not.
      {"ab", "aba", 0},
      {"ab",
       "\xE1"
       "ba",
       0},
      {"ab", "abb", 0},
      {"ab", "AB", 0},
      {"ab", "ab", 0},
      {"ab", "aa", 1},
      {"ab", "a", 1},
      {"ab", "ac", -1},
      {"ab", "b", -1},
      {"", "x", 0},
      {"ss",
       "\xDF"
       "a",
       0},  // sharp s = ss
      {"\xDF", "ssa", 0},
      {"a\x01"
       "b",
       "ab", 0},         // ignorable bytes count for nothing
      {"ab", "a-b", 1},  // the hyphen is a base character here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(rtl::CompareBasePrefixAnsi(c.prefix, c.s)), c.want)
        << Show(c.prefix) << " vs " << Show(c.s);
    EXPECT_EQ(
        Sign(rtl::CompareBasePrefixWide(rtl::Cp1252ToUtf16(c.prefix), rtl::Cp1252ToUtf16(c.s))),
        c.want);
  }
  EXPECT_EQ(rtl::CompareBasePrefixWide(u"ame", u"Ame\u0301lie"), 0);

  // In a sorted list the prefix order falls from > 0 through 0 to < 0, and
  // every string whose first characters equal the prefix (with or without
  // case) lies in the 0 part.
  const std::string alphabet = "aAbB\xE1\xC1\xDFsS-'\x01";
  std::mt19937 rng(99);
  auto randomString = [&](size_t maxLen) {
    std::string s;
    const size_t n = rng() % (maxLen + 1);
    for (size_t i = 0; i < n; ++i) s.push_back(alphabet[rng() % alphabet.size()]);
    return s;
  };
  std::vector<std::string> sorted;
  for (int i = 0; i < 500; ++i) sorted.push_back(randomString(5));
  std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return CompareStringAnsi(a, b) < 0;
  });
  for (int k = 0; k < 300; ++k) {
    const std::string prefix = randomString(3);
    const auto n = static_cast<int32_t>(prefix.size());
    int last = 1;
    for (const std::string& s : sorted) {
      const int r = Sign(rtl::CompareBasePrefixAnsi(prefix, s));
      ASSERT_LE(r, last) << Show(prefix) << " at " << Show(s);
      last = r;
      for (const uint32_t flags : {0u, uint32_t{kCompareIgnoreCase}}) {
        if (CompareStringAnsi(prefix, s, flags, n, n) == 0) {
          ASSERT_EQ(r, 0) << Show(prefix) << " begins " << Show(s);
        }
      }
      ASSERT_EQ(Sign(rtl::CompareBasePrefixWide(rtl::Cp1252ToUtf16(prefix), rtl::Cp1252ToUtf16(s))),
                r);
    }
  }
}

TEST(Collation, ResultCodesAndClassLibraryForms) {
  EXPECT_EQ(rtl::CompareStringResult(CompareStringAnsi("a", "b")), rtl::CSTR_LESS_THAN);
  EXPECT_EQ(rtl::CompareStringResult(CompareStringAnsi("a", "a")), rtl::CSTR_EQUAL);
  EXPECT_EQ(rtl::CompareStringResult(CompareStringAnsi("b", "a")), rtl::CSTR_GREATER_THAN);
  EXPECT_EQ(rtl::AnsiCompareStr("abc", "ABC"), -1);
  EXPECT_EQ(rtl::AnsiCompareStr("b", "A"), 1);
  EXPECT_TRUE(
      rtl::AnsiSameStr("Stra\xDF"
                       "e",
                       "Strasse"));
  EXPECT_FALSE(rtl::AnsiSameStr("abc", "ABC"));

  // The ordinal forms compare byte values: upper case before lower case, and
  // 1252 letters after every ASCII character.
  EXPECT_LT(rtl::CompareStr("B", "a"), 0);
  EXPECT_GT(rtl::CompareStr("\xE9", "z"), 0);
  EXPECT_LT(rtl::CompareStr("ab", "abc"), 0);
  EXPECT_EQ(rtl::CompareStr("abc", "abc"), 0);
  EXPECT_EQ(rtl::CompareText("HeLLo", "hello"), 0);
  EXPECT_LT(rtl::CompareText("a", "B"), 0);
  EXPECT_GT(rtl::CompareText("_", "a"), 0);        // '_' above 'A'..'Z' once folded
  EXPECT_NE(rtl::CompareText("\xE9", "\xC9"), 0);  // only a-z fold
  EXPECT_TRUE(rtl::SameText("Item", "ITEM"));
  EXPECT_FALSE(rtl::SameText("Item", "Items"));
}
