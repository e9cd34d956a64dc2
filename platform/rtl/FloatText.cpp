/*
 * Turns doubles and scaled 64-bit currency amounts into text, either in one of five standard forms
 * or through a mask. Both kinds of value are wrapped in one small type, so the text code is
 * written once and asks for a rounded digit record where it needs one. Rounding comes before
 * layout: a form or mask section first settles how many digits to keep, then the record is written
 * out. Precision and decimals are clamped on the way, and NaN and infinities leave early as fixed
 * words. Separators and currency layouts are read from the shared format settings during each
 * call, so the same value can give different text after they change.
 */
#include "platform/rtl/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/rtl/FormatSettings.h"

namespace rtl {
namespace {

// Rounds the significant digits of |value| = 0.digits x 10^exponent half away
// from zero to `precision` digits and `decimals` decimals.
TFloatRec RoundDigits(std::string digits, int exponent, bool negative, int precision,
                      int decimals) {
  TFloatRec rec;
  int keep = precision;
  // Digits up to the last allowed decimal number exponent + decimals. For 123.45 (digits 12345,
  // exponent 3) with 1 decimal that is 4, so the dropped 5 turns 1234 into 1235, or 123.5.
  if (decimals < 9999 && exponent + decimals < keep) keep = exponent + decimals;
  // Below zero even the first dropped place is a zero in front of the digits, so nothing can round
  // up. Zero itself must go on: 0.06 to 1 decimal keeps no digits, yet its 6 rounds up to 0.1.
  if (keep < 0) return rec;  // rounds to zero
  const bool roundUp = static_cast<size_t>(keep) < digits.size() && digits[keep] >= '5';
  if (static_cast<size_t>(keep) < digits.size()) digits.resize(keep);
  if (roundUp) {
    // The carry runs left through nines. 9.99 to 1 decimal keeps 99, which becomes 00 and then 100
    // with the exponent raised from 1 to 2, that is 10.
    int i = keep - 1;
    while (i >= 0 && digits[i] == '9') {
      digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      ++exponent;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Returning the untouched record keeps the rule that zero has no sign and exponent 0.
  if (digits.empty()) return rec;
  rec.Digits = std::move(digits);
  rec.Exponent = exponent;
  rec.Negative = negative;
  return rec;
}

}  // namespace

TFloatRec FloatToDecimal(double value, int precision, int decimals) {
  TFloatRec rec;
  if (std::isnan(value)) {
    rec.Nan = true;
    return rec;
  }
  if (std::isinf(value)) {
    rec.Infinite = true;
    rec.Negative = value < 0;
    return rec;
  }
  // Negative zero compares equal to zero too, so it also loses its sign here.
  if (value == 0) return rec;
  // The conversion below yields 18 digits, so a larger precision would have nothing to work on.
  precision = std::clamp(precision, 1, 18);

  // 18 significant digits, correctly rounded from the exact binary value.
  char buf[40];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
  *r.ptr = '\0';
  // to_chars writes no terminator; the one stored above is what stops the loop and atoi. The loop
  // drops the decimal point, and p ends on the 'e'.
  std::string digits;
  digits.reserve(19);
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  // The text has one digit before its point while the record has none, hence the + 1: 123.45 is
  // 1.2345e+02 and gets exponent 3.
  const int exponent = std::atoi(p + 1) + 1;  // value = 0.digits x 10^exponent
  // The second rounding sees the 18 digits, not the shortest text of the double. 1.005 is stored
  // as 1.00499999999999989, so 2 decimals give 1.00, while 0.125 is exact and gives 0.13.
  return RoundDigits(std::move(digits), exponent, value < 0, precision, decimals);
}

TFloatRec CurrToDecimal(int64_t scaled, int precision, int decimals) {
  if (scaled == 0) return TFloatRec{};
  precision = std::clamp(precision, 1, 19);
  // Negating in unsigned arithmetic keeps the lowest int64 valid, whose magnitude does not fit a
  // signed int64.
  const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : scaled;
  std::string digits = std::to_string(magnitude);
  // Four of the digits are decimals. 12345 stands for 1.2345 and gets exponent 1; 5 stands for
  // 0.0005 and gets exponent -3.
  const int exponent = static_cast<int>(digits.size()) - 4;
  return RoundDigits(std::move(digits), exponent, scaled < 0, precision, decimals);
}

namespace {

// A value whose digits a text needs: a double or a currency amount.
class Decimal {
 public:
  static Decimal OfFloat(double v) {
    Decimal d;
    d.float_ = v;
    return d;
  }
  static Decimal OfCurr(int64_t scaled) {
    Decimal d;
    d.isCurr_ = true;
    d.curr_ = scaled;
    return d;
  }

  // Both branches return a record of the same shape, so callers need not know which kind of value
  // they format.
  TFloatRec Rec(int precision, int decimals) const {
    return isCurr_ ? CurrToDecimal(curr_, precision, decimals)
                   : FloatToDecimal(float_, precision, decimals);
  }
  int MaxPrecision() const { return isCurr_ ? 19 : 18; }
  bool Special() const { return !isCurr_ && !std::isfinite(float_); }
  // The sign before rounding: -0.001 answers -1 even where its text will show zero. NaN fails both
  // comparisons and answers 0.
  int Sign() const {
    if (isCurr_) return curr_ < 0 ? -1 : curr_ > 0 ? 1 : 0;
    return float_ < 0 ? -1 : float_ > 0 ? 1 : 0;
  }

 private:
  // Selects which of the two fields below holds the value; the other stays 0.
  bool isCurr_ = false;
  double float_ = 0;
  int64_t curr_ = 0;
};

// Supplies the zeros a record leaves out: those after its last digit, and, for a negative index,
// those between the decimal point and the first digit.
char DigitAt(const TFloatRec& rec, int i) {
  return i >= 0 && static_cast<size_t>(i) < rec.Digits.size() ? rec.Digits[i] : '0';
}

// Integer part and `decimals` fraction digits of a rounded record.
std::string FixedBody(const TFloatRec& rec, int decimals, bool thousands) {
  const TFormatSettings& fs = FormatSettings();
  const bool group = thousands && fs.ThousandSeparator != '\0';
  std::string out;
  // May be zero or negative for values below 1. 0.05 has exponent -1, so a single 0 is written
  // first and the fraction starts at index -1, giving 0 and then 5.
  const int n = rec.Exponent;  // integer digits
  if (n <= 0) out.push_back('0');
  for (int i = 0; i < n; ++i) {
    // A separator goes before a digit when a multiple of three digits is left, that digit
    // included: 1234567 is split before the second and the fifth digit.
    if (group && i > 0 && (n - i) % 3 == 0) out.push_back(fs.ThousandSeparator);
    out.push_back(DigitAt(rec, i));
  }
  if (decimals > 0) {
    out.push_back(fs.DecimalSeparator);
    for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(rec, rec.Exponent + i));
  }
  return out;
}

// minDigits pads with zeros and does not cut: 3 with a minimum of 2 gives 03, and a minimum of 0
// still writes one digit.
void AppendExponent(std::string& out, int exponent, int minDigits, bool plusSign) {
  if (exponent < 0) {
    out.push_back('-');
    exponent = -exponent;
  } else if (plusSign) {
    out.push_back('+');
  }
  const std::string d = std::to_string(exponent);
  if (static_cast<int>(d.size()) < minDigits) out.append(minDigits - d.size(), '0');
  out += d;
}

// Call this for a NaN or infinite record only, since a finite one would come out as INF.
std::string SpecialText(const TFloatRec& rec) {
  if (rec.Nan) return "NAN";
  return rec.Negative ? "-INF" : "INF";
}

// body must come without a sign, because the negative layouts place the minus or parentheses
// themselves. The default branches serve layout 0 and also catch values outside the listed ones.
std::string CurrencyText(bool negative, const std::string& body) {
  const TFormatSettings& fs = FormatSettings();
  const std::string& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1:
        return body + c;
      case 2:
        return c + " " + body;
      case 3:
        return body + " " + c;
      default:
        return c + body;
    }
  }
  switch (fs.NegCurrFormat) {
    case 1:
      return "-" + c + body;
    case 2:
      return c + "-" + body;
    case 3:
      return c + body + "-";
    case 4:
      return "(" + body + c + ")";
    case 5:
      return "-" + body + c;
    case 6:
      return body + "-" + c;
    case 7:
      return body + c + "-";
    case 8:
      return "-" + body + " " + c;
    case 9:
      return "-" + c + " " + body;
    case 10:
      return body + " " + c + "-";
    case 11:
      return c + " " + body + "-";
    case 12:
      return c + " -" + body;
    case 13:
      return body + "- " + c;
    case 14:
      return "(" + c + " " + body + ")";
    case 15:
      return "(" + body + " " + c + ")";
    default:
      return "(" + c + body + ")";
  }
}

std::string GeneralText(const TFloatRec& rec, int precision, int digits) {
  const TFormatSettings& fs = FormatSettings();
  if (rec.Digits.empty()) return "0";
  std::string out = rec.Negative ? "-" : "";
  const int n = static_cast<int>(rec.Digits.size());
  // Scientific form starts when the integer part needs more digits than precision, or when more
  // than three zeros follow the decimal point: 0.0001 has exponent -3 and is written out, 0.00001
  // has -4 and becomes 1E-5.
  if (rec.Exponent > precision || rec.Exponent < -3) {
    out.push_back(rec.Digits[0]);
    if (n > 1) {
      out.push_back(fs.DecimalSeparator);
      out.append(rec.Digits, 1, std::string::npos);
    }
    out.push_back('E');
    AppendExponent(out, rec.Exponent - 1, digits, false);
    return out;
  }
  if (rec.Exponent <= 0) {
    out += "0";
    out.push_back(fs.DecimalSeparator);
    out.append(-rec.Exponent, '0');
    return out + rec.Digits;
  }
  // Trailing zeros are not stored, so they are filled in here: digits 15 with exponent 4 give
  // 1500.
  for (int i = 0; i < rec.Exponent; ++i) out.push_back(DigitAt(rec, i));
  if (n > rec.Exponent) {
    out.push_back(fs.DecimalSeparator);
    out.append(rec.Digits, rec.Exponent, std::string::npos);
  }
  return out;
}

std::string DecimalToText(const Decimal& v, TFloatFormat format, int precision, int digits) {
  const TFormatSettings& fs = FormatSettings();
  precision = std::clamp(precision, 1, v.MaxPrecision());
  switch (format) {
    case TFloatFormat::ffGeneral: {
      // 9999 switches off the limit on decimals, leaving precision as the sole bound.
      const TFloatRec rec = v.Rec(precision, 9999);
      if (rec.Nan || rec.Infinite) return SpecialText(rec);
      return GeneralText(rec, precision, std::clamp(digits, 0, 4));
    }
    case TFloatFormat::ffExponent: {
      const TFloatRec rec = v.Rec(precision, 9999);
      if (rec.Nan || rec.Infinite) return SpecialText(rec);
      std::string out = rec.Negative ? "-" : "";
      out.push_back(DigitAt(rec, 0));
      // The mantissa is padded to the full precision, unlike the general form: 1500 with precision
      // 4 and 2 exponent digits gives 1.500E+03.
      if (precision > 1) {
        out.push_back(fs.DecimalSeparator);
        for (int i = 1; i < precision; ++i) out.push_back(DigitAt(rec, i));
      }
      out.push_back('E');
      // Zero has exponent 0, so subtracting 1 would print it as E-1.
      AppendExponent(out, rec.Digits.empty() ? 0 : rec.Exponent - 1, std::clamp(digits, 0, 4),
                     true);
      return out;
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
      digits = std::clamp(digits, 0, 18);
      const TFloatRec rec = v.Rec(precision, digits);
      if (rec.Nan || rec.Infinite) return SpecialText(rec);
      // Beyond precision the integer digits would be zeros that merely fill places, so the general
      // form takes over.
      if (rec.Exponent > precision) return GeneralText(rec, precision, 0);
      std::string body = FixedBody(rec, digits, format == TFloatFormat::ffNumber);
      // The sign comes from the rounded record, so -0.001 with 2 decimals is 0.00 without a minus.
      return rec.Negative ? "-" + body : body;
    }
    case TFloatFormat::ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      // There is no fallback to the general form here; integer digits beyond precision are written
      // as zeros.
      const TFloatRec rec = v.Rec(precision, digits);
      if (rec.Nan || rec.Infinite) return SpecialText(rec);
      return CurrencyText(rec.Negative, FixedBody(rec, digits, true));
    }
  }
  return {};
}

// ---- Format masks ----

// The sections of a mask, split at ';' outside quotes.
std::vector<std::string_view> SplitSections(std::string_view fmt) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // Holds the open quote character, so the other kind of quote inside is plain text. An unclosed
  // quote keeps every later ';' in its section.
  char quote = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    const char c = fmt[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(fmt.substr(start, i - start));
      start = i + 1;
    }
  }
  // Runs even for an empty mask, so the result has at least one section. The sections are views
  // into fmt and live no longer than its text.
  out.push_back(fmt.substr(start));
  return out;
}

// An E without a sign after it is ordinary text. The index i must lie inside s.
bool IsExponentAt(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// What a section asks for, gathered before any digit is rounded. For #,##0.0# it holds 4 integer
// places with the first zero at index 3, 2 fraction places with the last zero at index 0, and
// thousands set; -1 means there is no such zero.
struct MaskInfo {
  int intPlaces = 0;      // digit placeholders before the decimal point
  int fracPlaces = 0;     // digit placeholders after it
  int firstIntZero = -1;  // index of the first '0' among the integer placeholders
  int lastFracZero = -1;  // index of the last '0' among the fraction placeholders
  bool thousands = false;
  bool scientific = false;
};

MaskInfo ScanSection(std::string_view s) {
  MaskInfo m;
  bool point = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const size_t close = s.find(c, i + 1);
      // Quoted text is skipped just as the rendering skips it. If the two disagreed, the
      // placeholder counts would not match the placeholders written.
      i = close == std::string_view::npos ? s.size() : close;
    } else if (m.scientific) {
      // Placeholders after the exponent are not digits of the value.
    } else if (c == '.') {
      point = true;
    } else if (c == ',') {
      m.thousands = true;
    } else if (c == '0' || c == '#') {
      if (point) {
        if (c == '0') m.lastFracZero = m.fracPlaces;
        ++m.fracPlaces;
      } else {
        if (c == '0' && m.firstIntZero < 0) m.firstIntZero = m.intPlaces;
        ++m.intPlaces;
      }
    } else if (IsExponentAt(s, i)) {
      m.scientific = true;
      ++i;
    }
  }
  return m;
}

std::string RenderSection(std::string_view s, const MaskInfo& m, const TFloatRec& rec, bool minus) {
  const TFormatSettings& fs = FormatSettings();
  // The integer and fraction digits to show.
  std::string intDigits;
  std::string fracDigits;
  int exponent = 0;
  if (m.scientific) {
    // All integer places are filled with significant digits and the exponent makes up the
    // difference: 1234.5 through 00.0E+0 rounds to the digits 123 and gives 12.3E+2.
    exponent = rec.Digits.empty() ? 0 : rec.Exponent - m.intPlaces;
    for (int i = 0; i < m.intPlaces; ++i) intDigits.push_back(DigitAt(rec, i));
    for (int i = 0; i < m.fracPlaces; ++i) fracDigits.push_back(DigitAt(rec, m.intPlaces + i));
  } else {
    for (int i = 0; i < rec.Exponent; ++i) intDigits.push_back(DigitAt(rec, i));
    for (int i = 0; i < m.fracPlaces; ++i) fracDigits.push_back(DigitAt(rec, rec.Exponent + i));
  }
  const size_t lead = intDigits.find_first_not_of('0');
  intDigits.erase(0, lead == std::string::npos ? intDigits.size() : lead);
  // Every integer place from the first 0 onwards must show a digit, even a # after it: 0## writes
  // 5 as 005, #,##0 writes it as 5.
  const int minInt = m.firstIntZero < 0 ? 0 : m.intPlaces - m.firstIntZero;
  if (static_cast<int>(intDigits.size()) < minInt)
    intDigits.insert(0, minInt - intDigits.size(), '0');
  while (!fracDigits.empty() && fracDigits.back() == '0') fracDigits.pop_back();
  // Trailing zeros were just removed, and those up to the last 0 of the mask are put back: 1.5
  // through 0.0## gives 1.5, and 1 gives 1.0.
  if (static_cast<int>(fracDigits.size()) < m.lastFracZero + 1)
    fracDigits.append(m.lastFracZero + 1 - fracDigits.size(), '0');

  std::string out;
  if (minus) out.push_back('-');
  const int width = static_cast<int>(intDigits.size());
  const bool group = m.thousands && fs.ThousandSeparator != '\0';
  auto emitInt = [&](int from, int to) {  // integer digits [from, to]
    for (int j = std::max(from, 0); j <= to && j < width; ++j) {
      out.push_back(intDigits[j]);
      // Counts the digits still to come, so the separator follows a digit and its place does not
      // depend on literals in the mask.
      const int rest = width - 1 - j;
      if (group && rest > 0 && rest % 3 == 0) out.push_back(fs.ThousandSeparator);
    }
  };
  // Negative when the value has more integer digits than the mask has places.
  const int offset = m.intPlaces - width;  // placeholders without a digit of their own
  int intSeen = 0;
  int fracSeen = 0;
  bool point = false;
  bool exponentDone = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const size_t close = s.find(c, i + 1);
      const size_t end = close == std::string_view::npos ? s.size() : close;
      out.append(s.substr(i + 1, end - i - 1));
      i = end;
    } else if (exponentDone && (c == '0' || c == '#' || c == '.' || c == ',')) {
      // Not part of the number any more.
    } else if (c == '0' || c == '#') {
      if (!point) {
        const int k = intSeen++;
        // Digits are matched to placeholders from the right, and the first placeholder also takes
        // the surplus. 1234 through 0-0 has offset -2, so the first place writes 123 and the
        // second 4. A place left of the number gets a negative end index and writes nothing.
        emitInt(k == 0 ? 0 : k - offset, k - offset);
      } else {
        const int k = fracSeen++;
        if (k < static_cast<int>(fracDigits.size())) out.push_back(fracDigits[k]);
      }
    } else if (c == '.') {
      if (point) continue;
      point = true;
      // With no integer placeholder to carry them, the integer digits go out at the point: 12.5
      // through .00 gives 12.50.
      if (m.intPlaces == 0) emitInt(0, width - 1);
      // 5 through 0.## has no fraction digits left and so ends without a separator.
      if (!fracDigits.empty()) out.push_back(fs.DecimalSeparator);
    } else if (c == ',') {
      // Only asks for thousand separators.
    } else if (m.scientific && !exponentDone && IsExponentAt(s, i)) {
      exponentDone = true;
      out.push_back(c);
      const bool plus = s[i + 1] == '+';
      i += 1;
      int zeros = 0;
      // Consumes the zeros so that they are not met again as placeholders. 0.00123 through
      // 0.00E+00 has exponent -3 and two zeros, giving 1.23E-03.
      while (i + 1 < s.size() && s[i + 1] == '0') {
        ++zeros;
        ++i;
      }
      AppendExponent(out, exponent, std::min(zeros, 4), plus);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string DecimalToTextFmt(const Decimal& v, std::string_view fmt) {
  if (v.Special()) return SpecialText(v.Rec(15, 9999));
  const std::vector<std::string_view> sections = SplitSections(fmt);
  // A section that is present but empty counts as absent.
  auto has = [&](size_t i) { return sections.size() > i && !sections[i].empty(); };
  const int sign = v.Sign();
  size_t index = 0;
  bool minus = false;
  if (sign < 0) {
    // A negative section brings its own marking, such as parentheses, so no minus is added to it.
    if (has(1)) {
      index = 1;
    } else {
      minus = true;
    }
  } else if (sign == 0 && has(2)) {
    index = 2;
  }
  // Just the first section can still be empty here. The general form takes the value itself and
  // writes its own sign, so minus is not needed.
  if (!has(index)) return DecimalToText(v, TFloatFormat::ffGeneral, 15, 0);

  MaskInfo m = ScanSection(sections[index]);
  // Scientific masks round to their total number of places, others to their fraction places at
  // full precision.
  TFloatRec rec = m.scientific
                      ? v.Rec(std::clamp(m.intPlaces + m.fracPlaces, 1, v.MaxPrecision()), 9999)
                      : v.Rec(v.MaxPrecision(), m.fracPlaces);
  // More than 18 integer digits exceed what a double's record holds, so the general form is used
  // instead. Currency amounts stay well below this.
  if (!m.scientific && rec.Exponent > 18) return DecimalToText(v, TFloatFormat::ffGeneral, 15, 0);
  if (sign != 0 && rec.Digits.empty()) {
    // Rounded to zero: the zero section, else the positive one, never "-0".
    minus = false;
    // -0.001 through 0.00;(0.00) first picks the parentheses, rounds to nothing and ends as 0.00
    // from the positive section.
    index = has(2) ? 2 : 0;
    if (!has(index)) return "0";
    // The section may have changed, and its places must be counted anew or the rendering would use
    // those of the old one.
    m = ScanSection(sections[index]);
    rec = TFloatRec{};
  }
  return RenderSection(sections[index], m, rec, minus);
}

}  // namespace

std::string FloatToText(double value, TFloatFormat format, int precision, int digits) {
  return DecimalToText(Decimal::OfFloat(value), format, precision, digits);
}

// The amount stays an integer all the way to its digits, so no binary rounding creeps in: 12345 as
// ffFixed with 3 decimals is exactly 1.2345 and gives 1.235.
std::string CurrToText(int64_t scaled, TFloatFormat format, int precision, int digits) {
  return DecimalToText(Decimal::OfCurr(scaled), format, precision, digits);
}

std::string FloatToTextFmt(double value, std::string_view format) {
  return DecimalToTextFmt(Decimal::OfFloat(value), format);
}

std::string CurrToTextFmt(int64_t scaled, std::string_view format) {
  return DecimalToTextFmt(Decimal::OfCurr(scaled), format);
}

}  // namespace rtl
