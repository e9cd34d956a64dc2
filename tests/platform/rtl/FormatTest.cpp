#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/rtl/Exception.h"

using rtl::Format;

TEST(Format, Integers) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {Format("%d", 42), "42"},
      {Format("%d", -42), "-42"},
      {Format("%d", int64_t{1} << 40), "1099511627776"},
      {Format("%d", std::numeric_limits<int32_t>::min()), "-2147483648"},
      {Format("%d", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Format("%.5d", 42), "00042"},
      {Format("%.5d", -42), "-00042"},
      {Format("%.5d", 1234567), "1234567"},
      {Format("%5d", 42), "   42"},
      {Format("%-5d|", 42), "42   |"},
      {Format("%*d", 4, 7), "   7"},
      {Format("%x", 255), "FF"},
      {Format("%.4x", 255), "00FF"},
      {Format("%x", -1), "FFFFFFFF"},
      {Format("%x", int64_t{-1}), "FFFFFFFFFFFFFFFF"},
      {Format("%u", -1), "4294967295"},
      {Format("%d%%", 50), "50%"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, StringsAndIndexes) {
  EXPECT_EQ(Format("%s and %s", "a", std::string("b")), "a and b");
  EXPECT_EQ(Format("%.3s", "abcdef"), "abc");
  EXPECT_EQ(Format("[%6s]", "ab"), "[    ab]");
  EXPECT_EQ(Format("[%-6s]", "ab"), "[ab    ]");
  EXPECT_EQ(Format("%s", 'c'), "c");
  EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
  EXPECT_EQ(Format("%s", {"list"}), "list");
  // Arguments are data, never format: a percent sign in an argument stays.
  EXPECT_EQ(Format("%s", "100%d"), "100%d");
}

TEST(Format, Floats) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {Format("%f", 1.5), "1.50"},
      {Format("%.2f", 0.125), "0.13"},  // half away from zero
      {Format("%.2f", -0.125), "-0.13"},
      {Format("%.2f", 2.675), "2.67"},  // 2.67499999... in binary
      {Format("%.0f", 2.5), "3"},
      {Format("%.2f", -0.001), "0.00"},
      {Format("%.3f", 1234567.0), "1234567.000"},
      {Format("%n", 1234567.891), "1,234,567.89"},
      {Format("%.0n", -1234.5), "-1,235"},
      {Format("%e", 1234.5), "1.23450000000000E+003"},
      {Format("%.3e", -0.000123), "-1.23E-004"},
      {Format("%g", 0.5), "0.5"},
      {Format("%g", 100.0), "100"},
      {Format("%m", 1234.5), "$1,234.50"},
      {Format("%m", -1234.5), "($1,234.50)"},
      {Format("%8.2f", 3.14159), "    3.14"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, MismatchesRaise) {
  EXPECT_THROW(Format("%d", "x"), rtl::EConvertError);
  EXPECT_THROW(Format("%d", 1.0), rtl::EConvertError);
  EXPECT_THROW(Format("%s", 1), rtl::EConvertError);
  EXPECT_THROW(Format("%f", 1), rtl::EConvertError);
  EXPECT_THROW(Format("%d %d", 1), rtl::EConvertError);
  EXPECT_THROW(Format("%q", 1), rtl::EConvertError);
  EXPECT_THROW(Format("abc %", 1), rtl::EConvertError);
  try {
    Format("%d", "x");
  } catch (const rtl::EConvertError& e) {
    EXPECT_STREQ(e.what(), "Format '%d' invalid or incompatible with argument");
  }
}
