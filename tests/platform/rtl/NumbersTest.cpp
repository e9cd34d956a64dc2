#include "platform/rtl/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

using namespace rtl;

namespace {

// Tests that change the process-wide settings put them back.
class NumbersTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetFormatSettings(); }
};

}  // namespace

TEST(Numbers, IntToStrAndIntToHex) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::max()), "9223372036854775807");

  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0x1234, 2), "1234");  // the digits are a minimum
  EXPECT_EQ(IntToHex(0, 0), "0");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");  // 32-bit two's complement
  EXPECT_EQ(IntToHex(int64_t{-1}, 2), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(int16_t{-2}, 4), "FFFFFFFE");
  EXPECT_EQ(IntToHex(uint8_t{0xAB}, 1), "AB");
  EXPECT_EQ(IntToHex(uint64_t{0xDEADBEEFCAFE}, 16), "0000DEADBEEFCAFE");
}

TEST(Numbers, StrToIntReadsWhatTheLibraryReads) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"123", true, 123},
      {"   42", true, 42},  // leading blanks
      {"-42", true, -42},
      {"+7", true, 7},
      {"0012", true, 12},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<int32_t>::min()},
      {"$FF", true, 255},
      {"0x1f", true, 31},
      {"X10", true, 16},
      {"x10", true, 16},
      {"-$10", true, -16},
      {"$7FFFFFFF", true, 2147483647},
      {"$FFFFFFFF", true, -1},  // hexadecimal fills the width
      {"$80000000", true, std::numeric_limits<int32_t>::min()},
      {"2147483648", false, 0},  // overflow
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"12 ", false, 0},  // trailing blanks are not allowed
      {"1 2", false, 0},
      {"- 5", false, 0},
      {"1.0", false, 0},
      {"1e3", false, 0},
      {"$FG", false, 0},
      {"\t5", false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = -999;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_EQ(StrToInt(c.text), c.value);
      EXPECT_EQ(StrToIntDef(c.text, 77), c.value);
    } else {
      EXPECT_EQ(v, -999) << "untouched on failure: " << c.text;
      EXPECT_EQ(StrToIntDef(c.text, 77), 77);
      try {
        StrToInt(c.text);
        ADD_FAILURE() << c.text;
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid integer value");
      }
    }
  }
}

TEST(Numbers, StrToInt64) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
      {"  4294967296", true, 4294967296},
      {"$FFFFFFFFFFFFFFFF", true, -1},
      {"$8000000000000000", true, std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"$10000000000000000", false, 0},
      {"abc", false, 0},
  };
  for (const auto& c : cases) {
    int64_t v = 0;
    EXPECT_EQ(TryStrToInt64(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_EQ(StrToInt64(c.text), c.value);
    } else {
      EXPECT_THROW(StrToInt64(c.text), EConvertError) << c.text;
      EXPECT_EQ(StrToInt64Def(c.text, -5), -5);
    }
  }
}

TEST_F(NumbersTest, StrToFloat) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},       {"  1.5  ", true, 1.5},  // blanks on both sides
      {"-0.25", true, -0.25},   {"+3", true, 3},
      {".5", true, 0.5},        {"5.", true, 5},
      {"1e3", true, 1000},      {"1E+3", true, 1000},
      {"1.5e-7", true, 1.5e-7}, {"0.1", true, 0.1},  // correctly rounded
      {"2.675", true, 2.675},   {"123456789012345678901234567890", true, 1.2345678901234568e29},
      {"1e-400", true, 0},  // too small to hold: zero
      {"1e400", false, 0},  // too large
      {"", false, 0},           {"  ", false, 0},
      {".", false, 0},          {"-", false, 0},
      {"e5", false, 0},         {"1e", false, 0},
      {"1e+", false, 0},        {"1,5", false, 0},  // not the decimal separator
      {"1,000.5", false, 0},    {"1.2.3", false, 0},
      {"- 1", false, 0},        {"0x10", false, 0},
      {"nan", false, 0},        {"inf", false, 0},
      {"1.5x", false, 0},
  };
  for (const auto& c : cases) {
    double v = -999;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_EQ(StrToFloat(c.text), c.value);
    } else {
      EXPECT_EQ(v, -999) << c.text;
      EXPECT_EQ(StrToFloatDef(c.text, 7.5), 7.5);
      try {
        StrToFloat(c.text);
        ADD_FAILURE() << c.text;
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid floating point value");
      }
    }
  }

  // The separator follows the settings unless the caller names one.
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
  EXPECT_EQ(StrToFloat("3.5", '.'), 3.5);
  double v;
  EXPECT_FALSE(TryStrToFloat("3,5", v, '.'));
}

TEST_F(NumbersTest, FloatToStrUsesFifteenDigitsAndTheGeneralForm) {
  struct Case {
    double value;
    const char* want;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-1.5, "-1.5"},
      {100, "100"},
      {3.14159, "3.14159"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {1e20, "1E20"},
      {1.5e-7, "1.5E-7"},
      {0.0001, "0.0001"},  // fixed down to four leading zeros
      {0.00001, "1E-5"},
      {123456789012345, "123456789012345"},
      {1e15, "1E15"},  // more integer digits than the precision
      {1234567890123456, "1.23456789012346E15"},
      {-1e-300, "-1E-300"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.want) << c.value;
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FloatToStr(2.5e-9), "2,5E-9");
}

TEST(Numbers, FloatToStrF) {
  struct Case {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* want;
  } cases[] = {
      // The precision limits the significant digits, the digits give the decimals.
      {1234.5678, TFloatFormat::ffFixed, 4, 2, "1235.00"},
      {1234.5678, TFloatFormat::ffFixed, 15, 2, "1234.57"},
      {33.33333, TFloatFormat::ffFixed, 4, 1, "33.3"},
      {100, TFloatFormat::ffFixed, 4, 1, "100.0"},
      {0.05, TFloatFormat::ffFixed, 15, 1, "0.1"},   // 0.05000000000000000277
      {-0.04, TFloatFormat::ffFixed, 15, 1, "0.0"},  // no "-0.0"
      {1234567.891, TFloatFormat::ffNumber, 15, 2, "1,234,567.89"},
      {-1234.5, TFloatFormat::ffCurrency, 15, 2, "($1,234.50)"},
      {1234.5, TFloatFormat::ffCurrency, 15, 0, "$1,235"},
      {1234.5, TFloatFormat::ffExponent, 4, 2, "1.235E+03"},
      {-0.000123, TFloatFormat::ffExponent, 3, 3, "-1.23E-004"},
      {0, TFloatFormat::ffExponent, 3, 0, "0.00E+0"},
      {0.5, TFloatFormat::ffGeneral, 15, 0, "0.5"},
      {123456, TFloatFormat::ffGeneral, 3, 0, "1.23E5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.want) << c.value;
}

TEST_F(NumbersTest, FormatFloatMasks) {
  struct Case {
    const char* mask;
    double value;
    const char* want;
  } cases[] = {
      // The masks the application uses.
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 0.125, "0.13"},   // exact binary half: away from zero
      {"#,##0.00", 2.675, "2.67"},   // 2.67499999... in binary
      {"#,##0.00", -0.001, "0.00"},  // rounds to zero: no sign
      {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
      {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
      {"#,##0.00;(#,##0.00)", -0.001, "0.00"},
      {"###,###,##0.00;(###,###,##0.00)", -12.5, "(12.50)"},
      {"#,##0.00;(#,##0.00);Nil", 0, "Nil"},
      {"#,##0.00;(#,##0.00);Nil", 0.001, "Nil"},  // rounds to zero: the zero section
      {"0.00;;'zero'", -1.5, "-1.50"},            // empty negative section
      {"$###,###,##0.00", 1234.5, "$1,234.50"},
      {"$###,###,##0.00", -5, "-$5.00"},
      {"###,###,##0.00", 999999.99, "999,999.99"},
      {"#,###,###,##0.00", 1234567890.5, "1,234,567,890.50"},
      {"###,###,##0.00", 12345678901.0, "12,345,678,901.00"},  // more digits than places
      {"##0.0", 33.33333, "33.3"},
      {"##0.0", 99.96, "100.0"},
      // Placeholders.
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 0.4, "0"},
      {"#", 0, ""},
      {"#", 5, "5"},
      {"#.##", 0.5, ".5"},
      {"0.##", 5, "5"},
      {"0.##", 5.1, "5.1"},
      {"0.0#", 5, "5.0"},
      {"00.000", 1.5, "01.500"},
      {".00", 12.5, "12.50"},  // integer digits at the point when there is no place
      {"00-00", 1234, "12-34"},
      {"00-00", 5, "00-05"},
      {"0.0.0", 1.25, "1.25"},  // a second point is ignored
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0", -999.5, "-1,000"},
      {"0,000", 1234, "1,234"},
      // Literals.
      {"'Total: '#,##0", 1234, "Total: 1,234"},
      {"\"#\"0", 5, "#5"},
      {"0' %'", 12, "12 %"},
      {"0%", 12, "12%"},
      {"0 'a;b'", 1, "1 a;b"},  // a quoted ';' does not split
      // Scientific notation.
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00E-00", 0.000123, "1.23E-04"},
      {"0.0e+0", 1e10, "1.0e+10"},
      {"0.00E+00", 0, "0.00E+00"},
      {"##0.0E+0", 1234.5, "123.5E+1"},
      {"0.###E+000", -98765.4321, "-9.877E+004"},
      // Fallbacks.
      {"", 1.5, "1.5"},
      {";", -2, "-2"},
      {"0", 1e20, "1E20"},  // beyond 18 integer digits: the general form
      {"#,##0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {"#,##0.00", -std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.mask, c.value), c.want) << c.mask << " " << c.value;

  FormatSettings().DecimalSeparator = ',';
  FormatSettings().ThousandSeparator = '.';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
  EXPECT_EQ(FormatFloat("0.00E+00", 1234.5), "1,23E+03");
}

TEST(Numbers, RoundTruncIntFrac) {
  struct Case {
    double value;
    int64_t round, trunc;
  } cases[] = {
      {0.5, 0, 0},
      {1.5, 2, 1},
      {2.5, 2, 2},
      {3.5, 4, 3},
      {-0.5, 0, 0},
      {-1.5, -2, -1},
      {-2.5, -2, -2},
      {2.4999, 2, 2},
      {2.7, 3, 2},
      {-2.7, -3, -2},
      {1e15 + 0.5, 1000000000000000, 1000000000000000},
      {-9223372036854775808.0, std::numeric_limits<int64_t>::min(),
       std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.value), c.round) << c.value;
    EXPECT_EQ(Trunc(c.value), c.trunc) << c.value;
  }
  for (double bad : {9223372036854775808.0, -1e19, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Round(bad), EInvalidOp) << bad;
    EXPECT_THROW(Trunc(bad), EInvalidOp) << bad;
  }
  try {
    Round(1e300);
  } catch (const EInvalidOp& e) {
    EXPECT_EQ(e.Message(), "Invalid floating point operation");
  }
  EXPECT_EQ(Int(-2.75), -2.0);
  EXPECT_EQ(Int(2.75), 2.0);
  EXPECT_EQ(Frac(-2.75), -0.75);
  EXPECT_EQ(Frac(2.75), 0.75);
  EXPECT_EQ(Frac(3.0), 0.0);
}
