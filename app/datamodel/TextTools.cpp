/*
 * Helpers without state of their own: they round amounts, trim, pad and test texts, and check
 * number texts for the windows. Lengths count bytes. The trimming routines that return a view
 * point into the caller's text, which has to outlive the result; the others return a new string or
 * a plain value.
 */
#include "app/datamodel/TextTools.h"

#include <algorithm>

#include "platform/rtl/Numbers.h"

namespace app {

rtl::Currency RoundToCents(rtl::Currency amount) {
  // In unsigned units, so that the most negative amount has a magnitude.
  const int64_t scaled = amount.Scaled();
  // Rounding the magnitude and restoring the sign at the end takes halves away from zero on both
  // sides. Scaled -12350 has the magnitude 12350: 123 cents with 50 left over, so 124, giving
  // -12400.
  const uint64_t magnitude =
      scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  uint64_t cents = magnitude / 100;
  if (magnitude % 100 >= 50) ++cents;
  // No overflow: a magnitude that rounds up is at least 50 below the end of
  // the range.
  const uint64_t rounded = cents * 100;
  return rtl::Currency::FromScaled(scaled < 0 ? static_cast<int64_t>(0 - rounded)
                                              : static_cast<int64_t>(rounded));
}

std::string_view Trim(std::string_view text) {
  // The cast matters where char is signed: a byte from 0x80 up would be negative there and be cut
  // off as a blank.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return TrimSpacesRight(text);
}

std::string_view TrimSpacesRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string TrimmedHead(std::string_view text, size_t length) {
  // substr cuts at the end of a shorter text by itself. The trimming follows the cut, so "Box 12"
  // with length 4 gives "Box".
  return std::string(TrimSpacesRight(text.substr(0, length)));
}

std::string PadRight(std::string_view text, size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string FixedWidth(std::string_view text, size_t width) {
  std::string fixed(text.substr(0, width));
  fixed.resize(width, ' ');
  return fixed;
}

std::string Blanks(int32_t count) {
  // A negative count converted straight to size_t would ask for a huge string.
  return std::string(count > 0 ? static_cast<size_t>(count) : 0, ' ');
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiLetterOrDigit(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

// The characters are not checked to be digits. The limits of 10 and 4 apply to the length without
// the sign, so a "-" does not use up a place.
std::string AddThousandsCommas(std::string_view digits) {
  const std::string_view trimmed = Trim(digits);
  const bool negative = !trimmed.empty() && trimmed[0] == '-';
  const std::string_view number = negative ? trimmed.substr(1) : trimmed;
  if (number.size() > 10) return "Digits exceeds maximum";
  if (number.size() < 4) return std::string(trimmed);
  std::string result = negative ? "-" : "";
  for (size_t i = 0; i < number.size(); ++i) {
    // A comma goes in where the characters still to come, this one included, make whole groups of
    // three: "1234567" gets them at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567". The
    // test i > 0 keeps "123456" from starting with one.
    if (i > 0 && (number.size() - i) % 3 == 0) result += ',';
    result += number[i];
  }
  return result;
}

std::string StripCommas(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != ',') result += c;
  }
  return result;
}

bool HasDecimalPoint(std::string_view text) {
  return text.find('.') != std::string_view::npos;
}

bool ExceedsPercentDigits(int32_t maxIntegerDigits, int32_t maxDecimals, std::string_view text) {
  if (text.empty()) return false;
  // The shortest text is the general form of 15 digits: "999.999", "1E20",
  // "1.5E-7".
  const std::string shortest = rtl::FloatToStr(rtl::StrToFloat(text));
  std::string_view mantissa = shortest;
  int32_t exponent = 0;
  if (const size_t e = mantissa.find('E'); e != std::string_view::npos) {
    exponent = rtl::StrToInt(mantissa.substr(e + 1));
    mantissa = mantissa.substr(0, e);
  }
  if (!mantissa.empty() && mantissa[0] == '-') mantissa.remove_prefix(1);
  const size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  const int32_t fractionDigits =
      point == std::string_view::npos ? 0 : static_cast<int32_t>(mantissa.size() - point - 1);
  // Digits before the point: the whole part's significant digits moved by
  // the exponent; after it: the fraction's moved the other way.
  const bool wholeIsZero = whole.find_first_not_of('0') == std::string_view::npos;
  // A whole part of 0 counts no digit, so "0.25" has 0 before the point and 2 after it. "1E20" has
  // 1 + 20 = 21 before it; "1.5E-7" has none before it and 1 + 7 = 8 after it.
  const int32_t integerDigits =
      wholeIsZero ? 0 : std::max(0, static_cast<int32_t>(whole.size()) + exponent);
  const int32_t decimals = std::max(0, fractionDigits - exponent);
  return integerDigits > maxIntegerDigits || decimals > maxDecimals;
}

char CheckTextLength(int32_t minLen, int32_t maxLen, bool allowBlanks, std::string_view text) {
  if (text.empty()) return '1';
  // Both lengths are compared as signed 64-bit numbers; a negative minLen would otherwise turn
  // into a huge unsigned one and refuse every text.
  if (static_cast<int64_t>(text.size()) < minLen) return '2';
  if (static_cast<int64_t>(text.size()) > maxLen) return '3';
  if (!allowBlanks && text.find(' ') != std::string_view::npos) return '4';
  return '0';
}

bool IsTextAcceptable(int32_t minLen, int32_t, bool allowBlanks, std::string_view text) {
  return !text.empty() && static_cast<int64_t>(text.size()) >= minLen &&
         (allowBlanks || text.find(' ') == std::string_view::npos);
}

bool IsOnlyZs(std::string_view text) {
  // A text of blanks alone also gives true, while a capital "Z" makes it false.
  return !text.empty() && text.find_first_not_of("z ") == std::string_view::npos;
}

char KeyToSearchChar(int16_t key) {
  // The range is tested before the cast, since narrowing could turn a larger key code into a
  // letter: 0x141 would become "A".
  return key >= 0 && key <= 0x7F && IsAsciiLetterOrDigit(static_cast<char>(key))
             ? static_cast<char>(key)
             : ' ';
}

}  // namespace app
