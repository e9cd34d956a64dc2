/*
 * Checks a money type that keeps an amount as a 64-bit count of ten-thousandths, so 1.5 is held as
 * 15000. The tests push amounts through conversion, arithmetic, formatting and parsing, then
 * compare the resulting count, double or text with a known value. Where a table cannot cover
 * enough, pseudo-random values are judged by a second calculation in wider arithmetic. Separators
 * come from process-wide format settings, so the tests that change them run in a fixture that
 * restores the defaults.
 */
#include "platform/rtl/Currency.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"

using namespace rtl;

namespace {

// Takes the raw count, not units: C(15000) is 1.5 and C(1) is 0.0001, the smallest step.
Currency C(int64_t scaled) {
  return Currency::FromScaled(scaled);
}

class CurrencyTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a comma left as the decimal separator cannot alter the
  // texts that later tests in the same process expect.
  void TearDown() override { ResetFormatSettings(); }
};

}  // namespace

// Input is scaled by 10,000 and rounded to a whole count: -1.23456 becomes -12345.6 and then
// -12346. 1.03125 and 1.09375 are exact in binary, so their products 10312.5 and 10937.5 are true
// ties and go to the even counts 10312 and 10938.
TEST(Currency, ConversionsFromDoubleRoundHalfToEven) {
  struct Case {
    double value;
    int64_t scaled;
  } cases[] = {
      {1.5, 15000},     {-1.23456, -12346},
      {1.03125, 10312},  // exactly x.xxxx5: ties go to even
      {1.09375, 10938}, {-1.03125, -10312},
      {0.00004, 0},     {922337203685477.0, 9223372036854770000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Currency::FromDouble(c.value).Scaled(), c.scaled) << c.value;
  EXPECT_EQ(C(12345).ToDouble(), 1.2345);
  EXPECT_EQ(Currency::FromInt(-7).Scaled(), -70000);

  EXPECT_THROW(Currency::FromDouble(1e15), EInvalidOp);
  EXPECT_THROW(Currency::FromDouble(-1e15), EInvalidOp);
  EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
  // The largest whole amount is 922337203685477; one more would need the count
  // 9223372036854780000, just above the int64 maximum. The integer path reports this as an
  // overflow, not as an invalid operation.
  EXPECT_THROW(Currency::FromInt(std::numeric_limits<int64_t>::max() / 10000 + 1), EIntOverflow);
}

TEST(Currency, ConversionFromDoubleIsTheExactProductRoundedHalfToEven) {
  // The product of a double and 10,000 is exact in extended precision (at
  // most 63 significant bits), so rounding it there is the reference; the
  // conversion must agree at every magnitude, on ties, near the ends of
  // the range and on the smallest values.
  auto reference = [](double v, int64_t& out) {
    const long double r = std::rintl(static_cast<long double>(v) * 10000);
    // Written as a negated in-range test so that a NaN, which fails both comparisons, is refused
    // as well. The upper bound is exclusive because 2^63 is not an int64 and the cast below would
    // be undefined for it.
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) return false;
    out = static_cast<int64_t>(r);
    return true;
  };
  std::vector<double> values = {0.0,
                                -0.0,
                                0.00005,
                                -0.00005,
                                0.00015,
                                0.000049999999999999996,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::min(),
                                922337203685477.5807,
                                922337203685477.58,
                                -922337203685477.5808,
                                -922337203685477.59,
                                4503599627370496.0,
                                1e300,
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 next(88172645463325252ull);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns over the magnitudes that matter (2^-80 to 2^60),
    // and exact ties: an odd number of half ten-thousandths.
    uint64_t bits = (next() & 0x800FFFFFFFFFFFFFull) | ((next() % 140 + 943) << 52);
    double v;
    // The mask kept the sign and the 52 mantissa bits, and the exponent field was drawn from 943
    // to 1082, which is -80 to 59 after the bias of 1023. Copying the bytes turns that pattern
    // into a double without breaking the aliasing rules.
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
    values.push_back(static_cast<double>(static_cast<int64_t>(next() % 2000000001) - 1000000000) /
                         10000 +
                     0.00005);
  }
  for (double v : values) {
    int64_t expected = 0;
    if (reference(v, expected))
      EXPECT_EQ(Currency::FromDouble(v).Scaled(), expected) << Format("%g", {v});
    else
      EXPECT_THROW(Currency::FromDouble(v), EInvalidOp) << Format("%g", {v});
  }
}

// A money column keeps the double nearest the amount; above 2^39 units a
// double is coarser than 1/10,000, and reading must still give back every
// amount the double can stand for alone, cents up to 2^46 in particular.
TEST(Currency, TheStoredDoubleGivesBackEveryAmountItCanHold) {
  // An empty last column means the double cannot be read back as an amount. Between 2^39 and 2^40
  // doubles lie 2^-13, about 0.000122, apart, so the fractions .0002 and .0003 both land near
  // .000244 and read as .0002. From 2^46 the step is 0.015625, so a fraction of .01 is held as
  // .015625 and reads as .02.
  struct Case {
    const char* amount;
    bool fits;
    const char* reads;  // FromStoredDouble of its double
  } cases[] = {
      {"599091793392.28", true, "599091793392.28"},
      {"757071075412.79", true, "757071075412.79"},
      {"-757071075412.79", true, "-757071075412.79"},
      {"549755813887.9999", true, "549755813887.9999"},  // below 2^39: every amount
      {"600000000000.0002", true, "600000000000.0002"},
      {"600000000000.0003", false, "600000000000.0002"},  // shares .0002's double
      {"70368744177663.99", true, "70368744177663.99"},   // the last cents below 2^46
      {"70368744177664.01", false, "70368744177664.02"},
      {"922337203685477", true, "922337203685477"},
      {"-922337203685477", true, "-922337203685477"},
      {"922337203685477.5807", false, ""},  // its double lies beyond the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const Currency amount = StrToCurr(c.amount);
    EXPECT_EQ(amount.FitsStoredDouble(), c.fits);
    if (*c.reads) {
      // The double for 70368744177663.99 really ends in .9921875. Rounding it to 1/10,000 would
      // give .9922, so FromStoredDouble has to find the cents again rather than convert as
      // FromDouble does.
      EXPECT_EQ(CurrToStr(Currency::FromStoredDouble(amount.ToDouble())), c.reads);
    }
    if (c.fits) {
      EXPECT_EQ(StoredCurrency(amount, "BK0330"), amount.ToDouble());
    } else {
      try {
        StoredCurrency(amount, "BK0330");
        ADD_FAILURE() << "stored";
      } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), std::string(c.amount) +
                                   " is not a valid value for field 'BK0330'. The field "
                                   "cannot hold it exactly");
      }
    }
  }
  // Every amount in cents up to 2^46 and every amount below 2^39 comes back.
  std::mt19937_64 next(7);
  for (int i = 0; i < 200000; ++i) {
    // The remainder is a number of cents below 2^46 units, and the last factor of 100 turns cents
    // into ten-thousandths. The largest result is near 7.04e17, inside int64.
    const int64_t cents = static_cast<int64_t>(next() % ((uint64_t{1} << 46) * 100) * 100);
    const int64_t fine = static_cast<int64_t>(next() % (uint64_t{549755813888} * 10000));
    for (const int64_t scaled : {cents, -cents, fine, -fine}) {
      const Currency amount = C(scaled);
      ASSERT_EQ(Currency::FromStoredDouble(amount.ToDouble()), amount) << scaled;
      ASSERT_TRUE(amount.FitsStoredDouble()) << scaled;
    }
  }
}

// ToDouble is the double nearest the amount, ties to even, beyond 2^53
// counts too (where the count itself is no double).
TEST(Currency, ToDoubleIsTheNearestDouble) {
  // How far a positive or negative double lies from the amount, exactly:
  // distance / (10,000 x 2^shift), with the double's 53-bit mantissa.
  struct Off {
    // A 53-bit mantissa times 10,000 can need 67 bits, so the distance is kept in a 128-bit
    // integer, where nothing is rounded.
    __int128 distance;
    int shift;
    int64_t mantissa;
  };
  auto off = [](double d, int64_t scaled) {
    int exponent = 0;
    // frexp gives a fraction from 0.5 up to 1, so scaling by 2^53 yields a whole mantissa and d
    // equals mantissa / 2^shift. For 1.5 the fraction is 0.75, the mantissa 3 x 2^51 and the shift
    // 52; times 10,000 that is 15000 x 2^52, at distance 0 from the count 15000.
    const double fraction = std::frexp(std::fabs(d), &exponent);
    const auto mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;  // between 3 and 14 for these counts
    const __int128 magnitude = scaled < 0 ? -static_cast<__int128>(scaled) : scaled;
    const __int128 diff = static_cast<__int128>(mantissa) * 10000 - (magnitude << shift);
    return Off{diff < 0 ? -diff : diff, shift, mantissa};
  };
  std::vector<int64_t> counts = {int64_t{1} << 53, (int64_t{1} << 53) + 1, INT64_MAX, INT64_MIN + 1,
                                 -(int64_t{1} << 53) - 3};
  std::mt19937_64 next(11);
  // Leaves room for the factor 625 below: the odd number can reach 14757395258967641, and 625
  // times that is 9223372036854775625, still under INT64_MAX.
  const uint64_t ties = static_cast<uint64_t>(INT64_MAX) / 625 - (uint64_t{1} << 53);
  for (int i = 0; i < 20000; ++i) {
    const auto count = static_cast<int64_t>(next() >> (next() % 11 + 1));
    counts.push_back(count);
    counts.push_back(-count);
    // 625 x an odd number of 54 bits: an amount halfway between two doubles.
    counts.push_back(static_cast<int64_t>(((uint64_t{1} << 53) + next() % ties) | 1) * 625);
  }
  for (const int64_t scaled : counts) {
    const double d = C(scaled).ToDouble();
    ASSERT_EQ(d < 0, scaled < 0) << scaled;
    const Off here = off(d, scaled);
    // The two adjacent doubles, one towards zero and one away from it; 2 * d points outward for
    // either sign. Comparing with these two is enough, because other doubles lie farther off on
    // the same sides.
    for (const double other : {std::nextafter(d, 0.0), std::nextafter(d, 2 * d)}) {
      const Off there = off(other, scaled);
      // Next to a power of two the neighbour can have another exponent and so another unit of
      // distance. Both distances are brought to the larger shift before they are compared.
      const int shift = std::max(here.shift, there.shift);
      const __int128 a = here.distance << (shift - here.shift);
      const __int128 b = there.distance << (shift - there.shift);
      // A count of 625n is n/16 units. With n odd and 54 bits long it falls midway between two
      // 53-bit mantissas, both distances are equal, and the even mantissa must have been chosen.
      ASSERT_TRUE(a < b || (a == b && here.mantissa % 2 == 0)) << scaled;
    }
  }
}

TEST(Currency, CheckedArithmetic) {
  EXPECT_EQ(C(15000) + C(2500), C(17500));
  EXPECT_EQ(C(15000) - C(20000), C(-5000));
  EXPECT_EQ(Currency::FromInt(2) * Currency::FromInt(3), Currency::FromInt(6));
  EXPECT_EQ(C(12345) * 3, C(37035));
  EXPECT_EQ(-2 * C(12345), C(-24690));
  // Products and quotients round to 1/10,000, ties to even.
  EXPECT_EQ(C(1) * C(5000), C(0));  // 0.00005
  // The counts multiply to 15000, and dividing by the scale of 10,000 gives 1.5, a tie that goes
  // to 2. The line above reaches 0.5 and goes to 0.
  EXPECT_EQ(C(3) * C(5000), C(2));  // 0.00015
  EXPECT_EQ(C(-3) * C(5000), C(-2));
  EXPECT_EQ(C(3333) * C(3333), C(1111));  // 0.11108889
  EXPECT_EQ(Currency::FromInt(1) / Currency::FromInt(3), C(3333));
  EXPECT_EQ(Currency::FromInt(2) / Currency::FromInt(3), C(6667));
  EXPECT_EQ(Currency::FromInt(-2) / Currency::FromInt(3), C(-6667));
  EXPECT_EQ(C(5) / 2, C(2));
  EXPECT_EQ(C(7) / 2, C(4));
  EXPECT_EQ(C(-7) / 2, C(-4));
  EXPECT_EQ(Currency::Max() * Currency::FromInt(1), Currency::Max());  // no overflow on the way

  Currency sum = C(100);
  sum += C(50);
  sum -= C(30);
  sum *= Currency::FromInt(2);
  sum /= Currency::FromInt(4);
  EXPECT_EQ(sum, C(60));

  EXPECT_LT(C(-1), C(0));
  EXPECT_GT(Currency::Max(), Currency::Min());
  EXPECT_EQ(C(5), C(5));

  // Captureless lambdas convert to function pointers, which delays each operation until the loop
  // runs it inside the try block. Negating the minimum belongs here because its magnitude is one
  // count above the maximum.
  const struct {
    const char* what;
    Currency (*op)();
  } overflows[] = {
      {"max + 1", [] { return Currency::Max() + C(1); }},
      {"min - 1", [] { return Currency::Min() - C(1); }},
      {"-min", [] { return -Currency::Min(); }},
      {"big * big", [] { return Currency::FromInt(1000000000) * Currency::FromInt(1000000000); }},
      {"max * 2", [] { return Currency::Max() * 2; }},
      {"max / 0.5", [] { return Currency::Max() / C(5000); }},
  };
  for (const auto& o : overflows) {
    try {
      o.op();
      ADD_FAILURE() << o.what;
    } catch (const EIntOverflow& e) {
      EXPECT_EQ(e.Message(), "Integer overflow") << o.what;
    }
  }
  EXPECT_THROW(Currency::FromInt(1) / Currency(), EZeroDivide);
  EXPECT_THROW(Currency::FromInt(1) / 0, EZeroDivide);
}

TEST_F(CurrencyTest, Texts) {
  // Formatting rounds ties away from zero, unlike the arithmetic: 2.345 gives 2.35, where ties to
  // even would give 2.34. An amount that rounds to zero loses its sign, so -0.0001 shows as $0.00
  // without the parentheses of a negative amount.
  struct Case {
    int64_t scaled;
    const char* str;       // CurrToStr
    const char* fixed2;    // CurrToStrF ffFixed 2
    const char* number2;   // CurrToStrF ffNumber 2
    const char* currency;  // CurrToStrF ffCurrency 2
  } cases[] = {
      {0, "0", "0.00", "0.00", "$0.00"},
      {15000, "1.5", "1.50", "1.50", "$1.50"},
      {12345678, "1234.5678", "1234.57", "1,234.57", "$1,234.57"},
      {-12345678, "-1234.5678", "-1234.57", "-1,234.57", "($1,234.57)"},
      {-1, "-0.0001", "0.00", "0.00", "$0.00"},
      {23450, "2.345", "2.35", "2.35", "$2.35"},  // exact digits, half away from zero
      {1000000000000000000, "100000000000000", "100000000000000.00", "100,000,000,000,000.00",
       "$100,000,000,000,000.00"},
      {std::numeric_limits<int64_t>::max(), "922337203685477.5807", "922337203685477.58",
       "922,337,203,685,477.58", "$922,337,203,685,477.58"},
      {std::numeric_limits<int64_t>::min(), "-922337203685477.5808", "-922337203685477.58",
       "-922,337,203,685,477.58", "($922,337,203,685,477.58)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrToStr(C(c.scaled)), c.str) << c.scaled;
    EXPECT_EQ(CurrToStrF(C(c.scaled), TFloatFormat::ffFixed, 2), c.fixed2) << c.scaled;
    EXPECT_EQ(CurrToStrF(C(c.scaled), TFloatFormat::ffNumber, 2), c.number2) << c.scaled;
    EXPECT_EQ(CurrToStrF(C(c.scaled), TFloatFormat::ffCurrency, 2), c.currency) << c.scaled;
  }
  EXPECT_EQ(CurrToStrF(C(std::numeric_limits<int64_t>::max()), TFloatFormat::ffFixed, 4),
            "922337203685477.5807");

  // Masks see the exact amount, where a double holding 2.675 lies below it.
  EXPECT_EQ(FormatCurr("#,##0.00", C(26750)), "2.68");
  EXPECT_EQ(FormatFloat("#,##0.00", 2.675), "2.67");
  // Semicolons split the mask into sections for positive, negative and zero amounts. The choice is
  // made after rounding, as the next line shows with 0.0049.
  EXPECT_EQ(FormatCurr("#,##0.00;(#,##0.00)", C(-12345000)), "(1,234.50)");
  EXPECT_EQ(FormatCurr("#,##0.00;(#,##0.00);'none'", C(49)), "none");  // rounds to zero
  EXPECT_EQ(FormatCurr("0.0000", Currency::Max()), "922337203685477.5807");

  // Format takes the amount itself.
  EXPECT_EQ(Format("%m", C(26750)), "$2.68");
  EXPECT_EQ(Format("%m", 2.675), "$2.67");
  EXPECT_EQ(Format("%.2f", C(26750)), "2.68");
  EXPECT_EQ(Format("%f", Currency::Max()), "922337203685477.58");
  EXPECT_EQ(Format("%.4n", Currency::Min()), "-922,337,203,685,477.5808");
  EXPECT_EQ(Format("%g", C(15000)), "1.5");
  EXPECT_EQ(Format("%s: %m", "Total", C(-5000)), "Total: ($0.50)");
  EXPECT_THROW(Format("%d", C(1)), EConvertError);

  // The separators are swapped from here on, so expectations written with the default ones have to
  // stay above this line.
  FormatSettings().DecimalSeparator = ',';
  FormatSettings().ThousandSeparator = '.';
  EXPECT_EQ(CurrToStr(C(15000)), "1,5");
  EXPECT_EQ(CurrToStrF(C(12345678), TFloatFormat::ffNumber, 2), "1.234,57");
}

TEST_F(CurrencyTest, StrToCurrIsExact) {
  // The text is rounded once, from its full digits: 0.00025 is a tie and gives 2, while
  // 0.000250001 lies just above it and gives 3. At the upper limit a fifth decimal of 4 still
  // rounds down into range, but a 5 makes a tie whose even neighbour is one count too high.
  struct Case {
    const char* text;
    bool ok;
    int64_t scaled;
  } cases[] = {
      {"1.5", true, 15000},
      {" -1.23456 ", true, -12346},
      {"0.00005", true, 0},  // ties to even
      {"0.00015", true, 2},
      {"0.00025", true, 2},
      {"0.000250001", true, 3},
      {"-0.00015", true, -2},
      {"0.000049999", true, 0},
      {"00001.50000", true, 15000},
      {"-0", true, 0},
      {".5", true, 5000},
      {"7.", true, 70000},
      {"1e3", true, 10000000},
      {"1.5E-2", true, 150},
      {"12345E-8", true, 1},  // 0.00012345
      {"1e-9", true, 0},
      {"0e999999", true, 0},
      {"922337203685477.5807", true, std::numeric_limits<int64_t>::max()},
      {"-922337203685477.5808", true, std::numeric_limits<int64_t>::min()},
      {"922337203685477.58074", true, std::numeric_limits<int64_t>::max()},
      {"922337203685477.5808", false, 0},   // one unit beyond
      {"922337203685477.58075", false, 0},  // rounds beyond
      {"1e15", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {".", false, 0},
      {"1,5", false, 0},
      {"$5", false, 0},
      {"1 000", false, 0},
      {"1e", false, 0},
      {"abc", false, 0},
  };
  for (const auto& c : cases) {
    // A recognisable start value shows below that a failed conversion leaves the output as it was.
    Currency v = C(-999);
    EXPECT_EQ(TryStrToCurr(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v.Scaled(), c.scaled) << c.text;
      EXPECT_EQ(StrToCurr(c.text).Scaled(), c.scaled) << c.text;
    } else {
      EXPECT_EQ(v.Scaled(), -999) << c.text;
      EXPECT_EQ(StrToCurrDef(c.text, C(42)), C(42));
      try {
        StrToCurr(c.text);
        ADD_FAILURE() << c.text;
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid floating point value");
      }
    }
  }
  // Every amount reads back from its own text.
  for (int64_t s : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{123456789}, int64_t{-50000},
                    std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()})
    EXPECT_EQ(StrToCurr(CurrToStr(C(s))), C(s)) << s;

  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(StrToCurr("1,5"), C(15000));
  Currency v;
  // The point does not count as a decimal separator under the comma setting; a separator passed in
  // the call overrides that setting.
  EXPECT_FALSE(TryStrToCurr("1.5", v));
  EXPECT_TRUE(TryStrToCurr("1.5", v, '.'));
  EXPECT_EQ(v, C(15000));
}
