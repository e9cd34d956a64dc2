#include "platform/rtl/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

using namespace rtl;

namespace {

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace

TEST(Cp1252, EveryByteSurvivesUtf8AndUtf16) {
  const std::string all = AllBytes();
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
  for (int b = 0; b < 256; ++b) {
    const char16_t cp = Cp1252ToUnicode(static_cast<unsigned char>(b));
    EXPECT_EQ(UnicodeToCp1252(cp), b) << b;
    // ASCII stays one byte, every other byte becomes one 2- or 3-byte sequence.
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Cp1252ToUtf8(one).size(), b < 0x80 ? 1u : cp < 0x800 ? 2u : 3u) << b;
  }
}

TEST(Cp1252, HighHalfCodePoints) {
  struct Case {
    unsigned char byte;
    char16_t cp;
    const char* utf8;
  } cases[] = {
      {0x80, 0x20AC, "\xE2\x82\xAC"},  // euro sign
      {0x81, 0x0081, "\xC2\x81"},      // no character of its own: same code point
      {0x8A, 0x0160, "\xC5\xA0"},      // S caron
      {0x8D, 0x008D, "\xC2\x8D"},
      {0x92, 0x2019, "\xE2\x80\x99"},  // right single quotation mark
      {0x96, 0x2013, "\xE2\x80\x93"},  // en dash
      {0x9F, 0x0178, "\xC5\xB8"},      // Y diaeresis
      {0xA0, 0x00A0, "\xC2\xA0"},      // Latin-1 from here on
      {0xE9, 0x00E9, "\xC3\xA9"},
      {0xFF, 0x00FF, "\xC3\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUnicode(c.byte), c.cp) << int(c.byte);
    EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
  }
}

TEST(Cp1252, CharactersOutsideTheCodePageAndBadUtf8BecomeQuestionMarks) {
  struct Case {
    std::string utf8, want;
  } cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC"
       "5",
       "\x80"
       "5"},
      {"\xCE\xB1", "?"},            // Greek alpha
      {"\xF0\x9F\x98\x80!", "?!"},  // outside the Basic Multilingual Plane
      {"a\xC3", "a?"},              // truncated sequence
      {"\xE2\x82", "??"},
      {"\x80x", "?x"},               // stray continuation byte
      {"\xC0\x80", "??"},            // overlong NUL
      {"\xC1\xBF", "??"},            // overlong DEL
      {"\xE0\x80\xAF", "???"},       // overlong '/'
      {"\xED\xA0\x80", "???"},       // encoded surrogate
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
      {"\xFF", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.want) << c.utf8;

  EXPECT_EQ(Utf16ToCp1252(u"\u20AC\u0160\u00E9"), "\x80\x8A\xE9");
  EXPECT_EQ(Utf16ToCp1252(u"a\u0101b"), "a?b");                      // a macron
  EXPECT_EQ(Utf16ToCp1252(u"x\U0001F600y"), "x?y");                  // one pair, one mark
  EXPECT_EQ(Utf16ToCp1252(std::u16string(u"\xD800") + u"z"), "?z");  // lone surrogate
  EXPECT_EQ(UnicodeToCp1252(0x10FFFF), '?');
}

TEST(Cp1252, CaseTables) {
  // Letters that change case, as lower/upper pairs.
  const std::string lower = "abcxyz\x9A\x9C\x9E\xE0\xE9\xF0\xF6\xF8\xFE\xFF";
  const std::string upper = "ABCXYZ\x8A\x8C\x8E\xC0\xC9\xD0\xD6\xD8\xDE\x9F";
  EXPECT_EQ(AnsiUpperCase(lower), upper);
  EXPECT_EQ(AnsiLowerCase(upper), lower);
  // No single upper-case form in the code page: sharp s, micro sign, f hook,
  // the ordinal indicators; and the two signs among the letters.
  const std::string caseless =
      "\xDF\xB5\x83\xAA\xBA\xD7\xF7"
      "09 _";
  EXPECT_EQ(AnsiUpperCase(caseless), caseless);
  EXPECT_EQ(AnsiLowerCase(caseless), caseless);
  // Equal upper-case forms, without making them: the pairs above, lengths
  // that differ, and the caseless letters only equal to themselves.
  EXPECT_TRUE(AnsiSameUpperCase(lower, upper));
  EXPECT_TRUE(AnsiSameUpperCase("", ""));
  EXPECT_FALSE(AnsiSameUpperCase("abc", "ABCD"));
  EXPECT_FALSE(AnsiSameUpperCase("\xDF", "SS"));
  EXPECT_FALSE(AnsiSameUpperCase("\xFF", "Y"));
  // The ASCII-only forms leave every byte above 0x7F alone.
  EXPECT_EQ(UpperCase("abc\xE9\x9A"), "ABC\xE9\x9A");
  EXPECT_EQ(LowerCase("ABC\xC9\x8A"), "abc\xC9\x8A");

  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    const unsigned char up = AnsiUpperChar(c);
    const unsigned char lo = AnsiLowerChar(c);
    // Case mapping is an involution on the pairs and the identity elsewhere.
    if (up != c) {
      EXPECT_EQ(AnsiLowerChar(up), c) << b;
    }
    if (lo != c) {
      EXPECT_EQ(AnsiUpperChar(lo), c) << b;
    }
    // The wide mapping agrees with the 1252 one wherever its result is a
    // character of the page (the f hook's capital is not).
    auto inPage = [](char16_t u, unsigned char self) {
      const unsigned char back = UnicodeToCp1252(u);
      return Cp1252ToUnicode(back) == u ? back : self;
    };
    EXPECT_EQ(inPage(WideUpperChar(Cp1252ToUnicode(c)), c), up) << b;
    EXPECT_EQ(inPage(WideLowerChar(Cp1252ToUnicode(c)), c), lo) << b;
  }
}

TEST(Cp1252, WideCaseBeyondTheCodePage) {
  struct Case {
    char16_t lower, upper;
  } pairs[] = {
      {0x0101, 0x0100},  // a macron
      {0x013A, 0x0139},  // l acute: the odd-numbered run
      {0x017E, 0x017D},  // z caron
      {0x03B1, 0x0391},  // alpha
      {0x03AC, 0x0386},  // alpha with tonos
      {0x0436, 0x0416},  // zhe
      {0x0451, 0x0401},  // io
      {0xFF41, 0xFF21},  // full-width a
  };
  for (const auto& p : pairs) {
    EXPECT_EQ(WideUpperChar(p.lower), p.upper) << int(p.lower);
    EXPECT_EQ(WideLowerChar(p.upper), p.lower) << int(p.upper);
  }
  EXPECT_EQ(WideUpperChar(0x03C2), 0x03A3);  // final sigma
  EXPECT_EQ(WideUpperChar(0x0131), u'I');    // dotless i
  EXPECT_EQ(WideLowerChar(0x0130), u'i');    // capital I with dot
  EXPECT_EQ(WideUpperChar(0x0138), 0x0138);  // kra has no capital
  EXPECT_EQ(WideUpperChar(0xD800), 0xD800);  // surrogates stay
  EXPECT_EQ(WideUpperCase(u"stra\u00DFe \u00FF"), u"STRA\u00DFE \u0178");
  EXPECT_EQ(WideLowerCase(u"\u0178\u0141\u0416"), u"\u00FF\u0142\u0436");
}
