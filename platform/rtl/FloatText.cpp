#include "platform/rtl/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/FormatSettings.h"

namespace rtl {

TFloatRec FloatToDecimal(double value, int precision, int decimals) {
  TFloatRec rec;
  if (std::isnan(value)) {
    rec.Nan = true;
    return rec;
  }
  rec.Negative = std::signbit(value);
  if (std::isinf(value)) {
    rec.Infinite = true;
    return rec;
  }
  if (value == 0) {
    rec.Negative = false;
    return rec;
  }
  if (precision > 18) precision = 18;
  if (precision < 1) precision = 1;

  // 18 significant digits, correctly rounded from the exact binary value.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
  std::string digits;
  digits.reserve(19);
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  int exponent = std::atoi(p + 1) + 1;  // value = 0.digits x 10^exponent

  int keep = precision;
  if (decimals < 1000 && exponent + decimals < keep) keep = exponent + decimals;
  if (keep < 0) {
    rec.Negative = false;
    return rec;  // rounds to zero
  }
  bool roundUp = static_cast<size_t>(keep) < digits.size() && digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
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
  if (digits.empty()) {
    rec.Negative = false;
    rec.Exponent = 0;
    return rec;
  }
  rec.Digits = std::move(digits);
  rec.Exponent = exponent;
  return rec;
}

namespace {

char DigitAt(const TFloatRec& rec, int i) {
  return i >= 0 && static_cast<size_t>(i) < rec.Digits.size() ? rec.Digits[i] : '0';
}

// Integer part and `decimals` fraction digits of a rounded record.
std::string FixedBody(const TFloatRec& rec, int decimals, bool thousands) {
  const TFormatSettings& fs = FormatSettings();
  std::string intPart;
  if (rec.Exponent <= 0) {
    intPart = "0";
  } else {
    for (int i = 0; i < rec.Exponent; ++i) intPart.push_back(DigitAt(rec, i));
  }
  std::string out;
  if (thousands && fs.ThousandSeparator != '\0') {
    const int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) out.push_back(fs.ThousandSeparator);
      out.push_back(intPart[i]);
    }
  } else {
    out = intPart;
  }
  if (decimals > 0) {
    out.push_back(fs.DecimalSeparator);
    for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(rec, rec.Exponent + i));
  }
  return out;
}

std::string ExponentText(int exponent, int minDigits, bool plusSign) {
  std::string out = "E";
  if (exponent < 0) {
    out.push_back('-');
    exponent = -exponent;
  } else if (plusSign) {
    out.push_back('+');
  }
  std::string d = std::to_string(exponent);
  if (static_cast<int>(d.size()) < minDigits) out.append(minDigits - d.size(), '0');
  return out + d;
}

std::string SpecialText(const TFloatRec& rec) {
  if (rec.Nan) return "NAN";
  return rec.Negative ? "-INF" : "INF";
}

std::string CurrencyText(bool negative, const std::string& body) {
  const TFormatSettings& fs = FormatSettings();
  const std::string& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return body + c;
      case 2: return c + " " + body;
      case 3: return body + " " + c;
      default: return c + body;
    }
  }
  switch (fs.NegCurrFormat) {
    case 1: return "-" + c + body;
    case 2: return c + "-" + body;
    case 3: return c + body + "-";
    case 4: return "(" + body + c + ")";
    case 5: return "-" + body + c;
    case 6: return body + "-" + c;
    case 7: return body + c + "-";
    case 8: return "-" + body + " " + c;
    case 9: return "-" + c + " " + body;
    case 10: return body + " " + c + "-";
    case 11: return c + " " + body + "-";
    case 12: return c + " -" + body;
    case 13: return body + "- " + c;
    case 14: return "(" + c + " " + body + ")";
    case 15: return "(" + body + " " + c + ")";
    default: return "(" + c + body + ")";
  }
}

}  // namespace

std::string FloatToText(double value, TFloatFormat format, int precision, int digits) {
  const TFormatSettings& fs = FormatSettings();
  switch (format) {
    case TFloatFormat::ffGeneral: {
      TFloatRec rec = FloatToDecimal(value, precision, 9999);
      if (rec.Nan || rec.Infinite) return SpecialText(rec);
      if (rec.Digits.empty()) return "0";
      std::string out = rec.Negative ? "-" : "";
      const int n = static_cast<int>(rec.Digits.size());
      if (rec.Exponent > precision || rec.Exponent < -3) {
        out.push_back(rec.Digits[0]);
        if (n > 1) {
          out.push_back(fs.DecimalSeparator);
          out.append(rec.Digits, 1, std::string::npos);
        }
        return out + ExponentText(rec.Exponent - 1, digits, false);
      }
      if (rec.Exponent <= 0) {
        out += "0";
        out.push_back(fs.DecimalSeparator);
        out.append(-rec.Exponent, '0');
        return out + rec.Digits;
      }
      for (int i = 0; i < rec.Exponent; ++i) out.push_back(DigitAt(rec, i));
      if (n > rec.Exponent) {
        out.push_back(fs.DecimalSeparator);
        out.append(rec.Digits, rec.Exponent, std::string::npos);
      }
      return out;
    }
    case TFloatFormat::ffExponent: {
      TFloatRec rec = FloatToDecimal(value, precision, 9999);
      if (rec.Nan || rec.Infinite) return SpecialText(rec);
      std::string out = rec.Negative ? "-" : "";
      out.push_back(DigitAt(rec, 0));
      if (precision > 1) {
        out.push_back(fs.DecimalSeparator);
        for (int i = 1; i < precision; ++i) out.push_back(DigitAt(rec, i));
      }
      int exponent = rec.Digits.empty() ? 0 : rec.Exponent - 1;
      return out + ExponentText(exponent, digits, true);
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
      TFloatRec rec = FloatToDecimal(value, 18, digits);
      if (rec.Nan || rec.Infinite) return SpecialText(rec);
      if (rec.Exponent > precision) return FloatToText(value, TFloatFormat::ffGeneral, precision, 0);
      std::string body = FixedBody(rec, digits, format == TFloatFormat::ffNumber);
      return rec.Negative ? "-" + body : body;
    }
    case TFloatFormat::ffCurrency: {
      TFloatRec rec = FloatToDecimal(value, 18, digits);
      if (rec.Nan || rec.Infinite) return SpecialText(rec);
      return CurrencyText(rec.Negative, FixedBody(rec, digits, true));
    }
  }
  return {};
}

}  // namespace rtl
