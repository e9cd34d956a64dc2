/*
 * Turns a format text into a list of tokens once, in the constructor, and lets the other
 * operations walk that list. Reading steps through the input purely by position, each token
 * consuming its own number of characters, while writing appends one piece of text per token. The
 * greatest length and the SQL type are derived from the same list without looking at a value.
 * After construction the list does not change, so one formatter can read and write many values in
 * turn.
 */
#include "engine/foundation/ZDBDateFormat.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"

namespace zdb {

namespace {

constexpr int LongestTokenText() {
  int longest = 0;
  for (const char* t : DateFormatTokenTexts) {
    int n = 0;
    while (t[n]) ++n;
    longest = std::max(longest, n);
  }
  return longest;
}
// Tokenize tries at most MaxTokenLength characters at a position, so a longer text added to the
// table without raising the constant would never be matched; this stops the build instead.
static_assert(LongestTokenText() == MaxTokenLength);

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The run-time library's Copy: clamped to the text.
std::string_view Copy(std::string_view s, size_t pos, size_t count) {
  // substr throws when pos is past the end. An input shorter than its format yields an empty field
  // here, which then fails as a conversion error or as a missing AM/PM word.
  if (pos >= s.size()) return {};
  return s.substr(pos, count);
}

int MaxNameLength(const auto& names) {
  size_t longest = 0;
  for (const std::string& n : names) longest = std::max(longest, n.size());
  return static_cast<int>(longest);
}

const char* RomanMonth(int month) {
  static const char* const kRoman[] = {"I",   "II",   "III", "IV", "V",  "VI",
                                       "VII", "VIII", "IX",  "X",  "XI", "XII"};
  return month >= 1 && month <= 12 ? kRoman[month - 1] : "";
}

// Reached only when a kind is added to TDateFormatType without a case in the switches below, since
// Tokenize stores no other values.
[[noreturn]] void RaiseUnknownKind() {
  throw rtl::Exception("Unknown DateFormatType");
}

}  // namespace

TDateFormater::TDateFormater(std::string_view format) {
  Tokenize(format);
}

TDateFormatType TDateFormater::FindToken(std::string_view text) {
  // The length check also keeps the text within the buffer below.
  if (text.empty() || text.size() > static_cast<size_t>(MaxTokenLength)) return dfLiteral;
  char up[8];
  for (size_t i = 0; i < text.size(); ++i)
    up[i] = static_cast<char>(rtl::AnsiUpperChar(static_cast<unsigned char>(text[i])));
  std::string_view key(up, text.size());
  // The index is used as the enum value, so the table and TDateFormatType must keep the same
  // order.
  for (int k = 0; k < dfLiteral; ++k)
    if (key == DateFormatTokenTexts[k]) return TDateFormatType(k);
  return dfLiteral;
}

// Splits 'YYYY-MM' like this: 'YYYY-' is no token, 'YYYY' is one, '-' starts no token and is
// collected in pending, and 'MM' first flushes '-' as a literal. Unquoted words are split too:
// 'DATE' becomes the token D and the literal 'ATE', which is why plain words belong in quotes.
void TDateFormater::Tokenize(std::string_view format) {
  tokens_.clear();
  std::string pending;
  auto flush = [&] {
    if (!pending.empty()) tokens_.push_back({dfLiteral, std::move(pending)});
    // A moved-from string has an unspecified value, so it is emptied explicitly before reuse.
    pending.clear();
  };
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      flush();
      // Only the same quote character closes the quotation, so a double quote can stand between
      // single ones and the other way round.
      size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos) {
        // An unterminated quotation runs to the end of the format.
        pending.assign(format.substr(i + 1));
        // The flush after the loop stores this remainder.
        break;
      }
      tokens_.push_back({dfLiteral, std::string(format.substr(i + 1, close - i - 1))});
      i = close + 1;
      continue;
    }
    bool hit = false;
    for (size_t len = std::min<size_t>(MaxTokenLength, n - i); len >= 1; --len) {
      std::string_view text = format.substr(i, len);
      TDateFormatType kind = FindToken(text);
      if (kind != dfLiteral) {
        flush();
        tokens_.push_back({kind, std::string(text)});
        i += len;
        hit = true;
        break;
      }
    }
    if (!hit) {
      pending.push_back(c);
      ++i;
    }
  }
  flush();
}

TDateTime TDateFormater::TextToDateTime(std::string_view text) const {
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  enum { kNone, kAM, kPM } half = kNone;
  // Reads a digit field of `count` characters and steps over it.
  auto field = [&](size_t count) {
    // A field cut short by the end of the text is still read: '7' where two digits are expected
    // gives 7.
    int v = rtl::StrToInt(Copy(text, pos, count));
    pos += count;
    return v;
  };
  // One character, or two when the second is a digit.
  auto oneOrTwo = [&] { return pos + 1 < text.size() && IsDigit(text[pos + 1]) ? 2u : 1u; };

  for (const TDateFormatToken& t : tokens_) {
    switch (t.Kind) {
      case dfYYYY:
      case dfYEAR:
        year = field(4);
        break;
      case dfYY: {
        int v = field(2);
        // '29' becomes 2029 and '30' becomes 1930.
        year = v < 30 ? 2000 + v : 1900 + v;
        break;
      }
      case dfQ:
        // Quarter 3 gives (3 - 1) * 3 + 1 = 7, July.
        month = (field(1) - 1) * 3 + 1;
        break;
      case dfMONTH:
        pos += 5;
        break;
      case dfMON:
      case dfDDD:
      case dfDAY:
        pos += 3;
        break;
      case dfMM:
        month = field(2);
        break;
      case dfM:
        // With M/D/YYYY, '5/12/2024' gives a month of one character, because '/' follows it, and a
        // day of two. Without separators the first field takes what it can: MD reads '112' as
        // month 11, day 2.
        month = field(oneOrTwo());
        break;
      case dfRM:
      case dfDY:
      case dfDW:
        pos += 2;
        break;
      case dfDD:
        day = field(2);
        break;
      case dfD:
        day = field(oneOrTwo());
        break;
      case dfHH24:
        hour = field(2);
        break;
      case dfHH12:
      case dfHH:
      case dfH12:
      case dfH24:
      case dfH:
        hour = field(oneOrTwo());
        break;
      case dfNN:
        minute = field(2);
        break;
      case dfN:
        minute = field(oneOrTwo());
        break;
      case dfSS:
        second = field(2);
        break;
      case dfS:
        second = field(oneOrTwo());
        break;
      // The half is only noted here, since the hour may come later in the format; it is applied
      // after the loop.
      case dfAMPM: {
        std::string word(Copy(text, pos, 2));
        std::string up = rtl::AnsiUpperCase(word);
        if (up == "AM") {
          half = kAM;
        } else if (up == "PM") {
          half = kPM;
        } else {
          throw EZDBException::CreateFmt(ecDateFormatAmPm, "AM/PM word expected, but '%s' found",
                                         word);
        }
        pos += 2;
        break;
      }
      case dfLiteral:
        pos += t.Text.size();
        break;
      default:
        RaiseUnknownKind();
    }
  }
  // Twelve o'clock is the first hour of its half of the day.
  if (half == kPM && hour < 12) hour += 12;
  // 12 PM stays 12 because only smaller hours are raised: 3 PM becomes 15, and 15 with PM stays
  // 15.
  if (half == kAM && hour == 12) hour = 0;
  // One missing part replaces the whole date, so MM/YYYY loses its month and year as well.
  // 1899-12-30 is day zero of TDateTime, which leaves a time-only format with just the time of
  // day.
  if (year == 0 || month == 0 || day == 0) {
    year = 1899;
    month = 12;
    day = 30;
  }
  // The loop checks no ranges; a month of 13 gets as far as this call.
  return rtl::EncodeDateTime(year, month, day, hour, minute, second, 0);
}

std::string TDateFormater::DateTimeToText(TDateTime value) const {
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  rtl::DecodeDate(value, year, month, day);
  rtl::DecodeTime(value, hour, minute, second, msec);
  // Called with one specifier at a time, so literal text never reaches FormatDateTime, which could
  // take its letters for specifiers.
  auto format = [value](const char* f) { return rtl::FormatDateTime(f, value); };
  std::string out;
  for (const TDateFormatToken& t : tokens_) {
    switch (t.Kind) {
      case dfYYYY:
      case dfYEAR:
        out += format("yyyy");
        break;
      case dfYY:
        out += format("yy");
        break;
      case dfQ:
        // August gives (8 - 1) / 3 + 1 = 3.
        out += std::to_string((month - 1) / 3 + 1);
        break;
      case dfMONTH:
        out += format("mmmm");
        break;
      case dfMON:
        out += format("mmm");
        break;
      case dfMM:
        out += format("mm");
        break;
      case dfM:
        out += format("m");
        break;
      case dfRM:
        out += RomanMonth(month);
        break;
      case dfDDD:
        out += format("ddd");
        break;
      case dfDD:
        out += format("dd");
        break;
      case dfDAY:
        out += format("dddd");
        break;
      case dfDY: {
        // The difference of whole day numbers plus one: 1 January gives 1, 1 February 32.
        rtl::TDateTime firstOfYear = rtl::EncodeDate(year, 1, 1);
        out += std::to_string(rtl::DateTimeToTimeStamp(value).Date -
                              rtl::DateTimeToTimeStamp(firstOfYear).Date + 1);
        break;
      }
      case dfDW:
        // Day number 1 is 1 January of year 1, a Monday, so Monday gives 1 and Sunday 7. For
        // 1899-12-30 the number is 693594, which gives 6, Saturday.
        out += std::to_string((rtl::DateTimeToTimeStamp(value).Date - 1) % 7 + 1);
        break;
      case dfD:
        out += format("d");
        break;
      case dfHH12:
      case dfHH: {
        char two[3] = {static_cast<char>('0' + hour % 12 / 10),
                       static_cast<char>('0' + hour % 12 % 10), 0};
        out += two;
        break;
      }
      case dfH12:
      case dfH:
        out += std::to_string(hour % 12);
        break;
      case dfHH24:
        out += format("hh");
        break;
      case dfH24:
        out += format("h");
        break;
      case dfNN:
        out += format("nn");
        break;
      case dfN:
        out += format("n");
        break;
      case dfSS:
        out += format("ss");
        break;
      case dfS:
        out += format("s");
        break;
      case dfAMPM:
        out += hour < 12 ? "AM" : "PM";
        break;
      case dfLiteral:
        out += t.Text;
        break;
      default:
        RaiseUnknownKind();
    }
  }
  return out;
}

// An upper bound, not the length of a particular text: with English names 'DD-MON' gives 2 + 1 + 3
// = 6. The name lists are read at each call, so the result holds only for the settings of that
// moment.
int32_t TDateFormater::GetMaxLength() const {
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  int32_t total = 0;
  for (const TDateFormatToken& t : tokens_) {
    switch (t.Kind) {
      case dfYYYY:
      case dfYEAR:
      // The longest Roman month is VIII.
      case dfRM:
        total += 4;
        break;
      case dfQ:
        total += 1;
        break;
      case dfDY:
        total += 3;
        break;
      case dfMONTH:
        total += MaxNameLength(fs.LongMonthNames);
        break;
      case dfMON:
        total += MaxNameLength(fs.ShortMonthNames);
        break;
      case dfDDD:
        total += MaxNameLength(fs.ShortDayNames);
        break;
      case dfDAY:
        total += MaxNameLength(fs.LongDayNames);
        break;
      case dfLiteral:
        total += static_cast<int32_t>(t.Text.size());
        break;
      default:
        // The kinds left over write at most two characters each, and one-digit forms such as M
        // count as two.
        if (t.Kind > dfLiteral) RaiseUnknownKind();
        total += 2;
        break;
    }
  }
  return total;
}

TZDBSQLDataType TDateFormater::GetDataType() const {
  bool hasDate = false, hasTime = false;
  for (const TDateFormatToken& t : tokens_) {
    // Relies on the order of TDateFormatType: date kinds up to dfD, then time kinds up to dfAMPM.
    // A new kind must be placed within its group. Literals count as neither, so a format of
    // literals alone is dtDateTime.
    if (t.Kind <= dfD)
      hasDate = true;
    else if (t.Kind <= dfAMPM)
      hasTime = true;
  }
  if (hasDate && !hasTime) return dtDate;
  if (hasTime && !hasDate) return dtTime;
  return dtDateTime;
}

}  // namespace zdb
