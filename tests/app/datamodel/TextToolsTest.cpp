// Amounts, count texts, percent texts and names.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/TextTools.h"
#include "platform/rtl/Exception.h"

namespace app {
namespace {

using rtl::Currency;

// Pins down the edge cases of the helpers that round amounts, put commas into counts, measure
// percent texts, and check, trim and pad names. Most tests walk a table of inputs and expected
// results and print the input when a row fails, so a new case is usually just a new row. The tests
// share no state and can run in any order.
TEST(TextToolsTest, RoundToCentsTakesHalvesAwayFromZero) {
  struct Case {
    // A cent is 100 of these units: 23450 is 2.3450 and becomes 2.3500. INT64_MAX ends in 5807, so
    // the last whole cent is INT64_MAX - 7, and INT64_MAX - 57, ending in 5750, is a half that
    // still rounds up to it. Adding 50 before dividing would overflow on the topmost rows.
    int64_t amount, rounded;  // in 1/10,000
  } cases[] = {
      {23450, 23500},
      {-23450, -23500},
      {23449, 23400},
      {-23449, -23400},
      {50, 100},
      {-50, -100},
      {49, 0},
      {-49, 0},
      {0, 0},
      {23400, 23400},
      {99999999999950, 100000000000000},
      {INT64_MAX, INT64_MAX - 7},
      {INT64_MIN, INT64_MIN + 8},
      {INT64_MAX - 57, INT64_MAX - 7},
      {INT64_MIN + 58, INT64_MIN + 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToCents(Currency::FromScaled(c.amount)).Scaled(), c.rounded) << c.amount;
  }
}

TEST(TextToolsTest, AddThousandsCommas) {
  struct Case {
    const char* digits;
    const char* text;
  } cases[] = {
      {"1234567", "1,234,567"},
      {" 123 ", "123"},
      {"\t42", "42"},
      {"", ""},
      {"1234", "1,234"},
      {"123456", "123,456"},
      {"1234567890", "1,234,567,890"},
      {"12345678901", "Digits exceeds maximum"},
      // The sign is no digit: never a comma behind it.
      {"-123456", "-123,456"},
      {"-1234", "-1,234"},
      {"-123", "-123"},
      {"-1", "-1"},
      {"-1234567890", "-1,234,567,890"},
      {"-12345678901", "Digits exceeds maximum"},
  };
  // More than ten digits gives a message as the result, not an exception. The sign is left out of
  // that count: "-1234567890" has eleven characters but ten digits and still gets its commas.
  for (const Case& c : cases) EXPECT_EQ(AddThousandsCommas(c.digits), c.text) << c.digits;
  EXPECT_EQ(StripCommas("1,234,567.89"), "1234567.89");
  EXPECT_TRUE(HasDecimalPoint("12.5"));
  EXPECT_FALSE(HasDecimalPoint("125"));
}

TEST(TextToolsTest, ExceedsPercentDigits) {
  // The value counts, not the characters typed: "0999" and "999.990" fit three digits on either
  // side of the point, "1E3" is 1000 and needs four, while "1.5E2" is 150 and fits.
  struct Case {
    const char* text;
    bool exceeds;
  } cases[] = {
      {"", false},        {"0", false},       {"999.999", false}, {"12.5", false},
      {"-5.5", false},    {"999.990", false}, {"0999", false},    {"1000", true},
      {"999.9999", true}, {"1234.5", true},   {"0.0001", true},   {"0.001", false},
      {"1E-5", true},     {"1E3", true},      {"1.5E2", false},   {" 12.75 ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ExceedsPercentDigits(3, 3, c.text), c.exceeds) << c.text;
  EXPECT_TRUE(ExceedsPercentDigits(2, 3, "100"));
  EXPECT_FALSE(ExceedsPercentDigits(3, 4, "0.0001"));
  // Text that is not a number throws instead of returning true, so a caller has to be ready for
  // both outcomes.
  EXPECT_THROW(ExceedsPercentDigits(3, 3, "12,5"), rtl::EConvertError);
}

TEST(TextToolsTest, CheckTextLengthAndIsTextAcceptable) {
  struct Case {
    int32_t minLen, maxLen;
    bool allowBlanks;
    const char* text;
    // '0' means the text passes, '1' empty, '2' too short, '3' too long and '4' a blank where none
    // is allowed. Empty text gets '1' even when the minimum is 0.
    char code;
    bool acceptable;
  } cases[] = {
      {3, 24, true, "", '1', false},
      {0, 0, false, "", '1', false},
      {3, 24, true, "ab", '2', false},
      {3, 5, true, "abcdef", '3', true},  // the maximum is not tested by the other
      {3, 24, false, "a b c", '4', false},
      {3, 24, true, "a b c", '0', true},
      {3, 3, false, "abc", '0', true},
      {4, 2, false, "abc", '2', false},  // shorter comes before longer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckTextLength(c.minLen, c.maxLen, c.allowBlanks, c.text), c.code) << c.text;
    // The maximum passed here is 0, yet "abc" is accepted with a minimum of 3, so 0 must not be
    // applied as a limit.
    EXPECT_EQ(IsTextAcceptable(c.minLen, 0, c.allowBlanks, c.text), c.acceptable) << c.text;
  }
}

// The trims differ in what they take away: Trim every control character,
// the others the blank alone (a tab typed into a field stays).
TEST(TextToolsTest, TrimsTakeAwayTheirOwnCharacters) {
  struct Case {
    const char* text;
    const char* trim;
    const char* blanks;
    const char* right;
  } cases[] = {
      {"  Lamp  ", "Lamp", "Lamp", "  Lamp"},
      {"\tLamp\r\n", "Lamp", "\tLamp\r\n", "\tLamp\r\n"},
      {" \tLamp\t ", "Lamp", "\tLamp\t", " \tLamp\t"},
      {"Desk Lamp", "Desk Lamp", "Desk Lamp", "Desk Lamp"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      // A byte above 0x7F is no blank, whatever its sign as a char.
      {" Caf\xE9\xA0", "Caf\xE9\xA0", "Caf\xE9\xA0", " Caf\xE9\xA0"},
  };
  for (const Case& c : cases) {
    // Where char is signed, \xA0 is -96, so a plain comparison with the blank would wrongly cut it
    // off.
    EXPECT_EQ(Trim(c.text), c.trim) << c.text;
    EXPECT_EQ(TrimSpaces(c.text), c.blanks) << c.text;
    EXPECT_EQ(TrimSpacesRight(c.text), c.right) << c.text;
  }
  EXPECT_EQ(TrimmedHead("Edit Item", 4), "Edit");
  // The cut comes before the trim: the first four characters are "New ", and the blank at their
  // end then goes.
  EXPECT_EQ(TrimmedHead("New  Item", 4), "New");
  EXPECT_EQ(TrimmedHead("ALL", 13), "ALL");
}

// PadRight keeps a longer text whole; FixedWidth cuts it.
TEST(TextToolsTest, PadRightAndFixedWidth) {
  struct Case {
    const char* text;
    size_t width;
    const char* padded;
    const char* fixed;
  } cases[] = {
      {"Lamp", 6, "Lamp  ", "Lamp  "},
      {"Lamp", 4, "Lamp", "Lamp"},
      {"Desk Lamp", 4, "Desk Lamp", "Desk"},
      {"", 3, "   ", "   "},
      {"Lamp", 0, "Lamp", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadRight(c.text, c.width), c.padded) << c.text << " " << c.width;
    EXPECT_EQ(FixedWidth(c.text, c.width), c.fixed) << c.text << " " << c.width;
  }
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(0), "");
  // A negative count gives an empty text; converted unchecked to an unsigned length it would be
  // enormous.
  EXPECT_EQ(Blanks(-2), "");
}

TEST(TextToolsTest, AsciiLettersAndDigits) {
  for (char c : std::string("AZaz09")) EXPECT_TRUE(IsAsciiLetterOrDigit(c)) << c;
  for (char c : std::string("AZaz")) EXPECT_TRUE(IsAsciiLetter(c)) << c;
  // These are the direct neighbours of the ASCII ranges, such as '@' before 'A' and '{' after 'z',
  // which catch a bound that is off by one.
  for (char c : std::string("09@[`{/: \xC9\xE9")) EXPECT_FALSE(IsAsciiLetter(c)) << c;
  for (char c : std::string("@[`{/: \xC9\xE9")) EXPECT_FALSE(IsAsciiLetterOrDigit(c)) << c;
}

TEST(TextToolsTest, IsOnlyZsAndKeyToSearchChar) {
  EXPECT_TRUE(IsOnlyZs("zz z"));
  EXPECT_TRUE(IsOnlyZs("zzzzzzzzzzzzzzzzzzzzzzzz"));
  // Blanks are passed over, so a lone blank counts as only z's, while the empty text and capital Z
  // do not.
  EXPECT_TRUE(IsOnlyZs(" "));
  EXPECT_FALSE(IsOnlyZs("zzy"));
  EXPECT_FALSE(IsOnlyZs("ZZZ"));
  EXPECT_FALSE(IsOnlyZs(""));
  struct Case {
    int16_t key;
    char c;
  } cases[] = {{'A', 'A'}, {'Z', 'Z'}, {'a', 'a'}, {'z', 'z'}, {'0', '0'},
               {'9', '9'}, {'@', ' '}, {'[', ' '}, {'`', ' '}, {'{', ' '},
               {'/', ' '}, {':', ' '}, {0, ' '},   {-65, ' '}, {0x141, ' '}};
  // The key has to be tested at its full width: 0x141 has the low byte 0x41, which is 'A', and
  // would pass as a letter if narrowed to char first.
  for (const Case& c : cases) EXPECT_EQ(KeyToSearchChar(c.key), c.c) << c.key;
}

}  // namespace
}  // namespace app
