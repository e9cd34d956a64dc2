/*
 * Turns date and time values into text under a format string, and reads such texts back. On the
 * way out, FormatDateTime hands the value to a DateTimeWriter, which splits it once into numbers
 * and then walks the format, calling itself for tokens that stand for a whole format from the
 * settings. On the way in, a Scanner moves a single position through the text while ScanDate and
 * ScanTime take numbers, separators and AM/PM words from it. Range checks are left to
 * TryEncodeDate and TryEncodeTime. A text is accepted only if the scanner has reached its end.
 */
#include "platform/rtl/DateText.h"

#include <cstdint>

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace rtl {

namespace {

// Changes ASCII letters only, whatever the locale, so an accented code page 1252 letter in a
// format is never taken for a token.
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Case-insensitive test that `text` at `pos` begins with `word` (ASCII word).
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
  // `pos` must not exceed text.size(): the subtraction is unsigned and would wrap to a huge
  // length.
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Upper(text[pos + i]) != Upper(word[i])) return false;
  }
  return true;
}

// Holds one value, already split, and the text built from it so far. Nested formats append to the
// same out_ and share lastToken_, so a token can be influenced by a letter read in an outer or
// inner format.
class DateTimeWriter {
 public:
  DateTimeWriter(TDateTime value, const TFormatSettings& settings) : settings_(settings) {
    // A value outside the years 0001 to 9999 leaves all four date fields 0. Numeric tokens then
    // print zeros, while month and day names are skipped because 0 would index before the first
    // name.
    DecodeDateFully(value, year_, month_, day_, dow_);
    DecodeTime(value, hour_, min_, sec_, msec_);
  }

  void Write(std::string_view format, int level) {
    // Nested formats (ddddd, c, t...) may name each other; two levels are
    // enough for every sensible setting and stop a format that names itself.
    if (level >= 2) return;
    size_t i = 0;
    while (i < format.size()) {
      char start = format[i++];
      char token = Upper(start);
      if (token >= 'A' && token <= 'Z') {
        // Only letters update lastToken_, so the colon in "h:mm" does not break the link and mm
        // becomes minutes. The token is then stored as N, so a further m in "h:mm m" is a month
        // again.
        if (token == 'M' && lastToken_ == 'H') token = 'N';
        lastToken_ = token;
      }
      // Consumes the rest of the run and returns its full length, the first letter included. It
      // compares with `start` exactly, so a change of case ends the run: "dD" is two one-letter
      // tokens.
      auto count = [&] {
        int n = 1;
        while (i < format.size() && format[i] == start) {
          ++i;
          ++n;
        }
        return n;
      };
      switch (token) {
        case 'Y': {
          int n = count();
          if (n <= 2) {
            Number(year_ % 100, 2);
          } else {
            Number(year_, 4);
          }
          break;
        }
        case 'M': {
          int n = count();
          if (n <= 2) {
            Number(month_, n);
          } else if (month_ >= 1) {
            out_ += n == 3 ? settings_.ShortMonthNames[month_ - 1]
                           : settings_.LongMonthNames[month_ - 1];
          }
          break;
        }
        case 'D': {
          int n = count();
          if (n <= 2) {
            Number(day_, n);
          } else if (n <= 4) {
            DayName(n == 4);
          } else if (n == 5) {
            Write(settings_.ShortDateFormat, level + 1);
          } else {
            Write(settings_.LongDateFormat, level + 1);
          }
          break;
        }
        case 'H': {
          int n = count();
          int h = hour_;
          // count() has already moved i past the hour letters, so the search starts behind this
          // token and cannot stop at it. On the 12-hour clock 0 becomes 12, 12 stays and 15
          // becomes 3.
          if (TwelveHourAhead(format, i)) {
            if (h == 0) {
              h = 12;
            } else if (h > 12) {
              h -= 12;
            }
          }
          Number(h, n > 2 ? 2 : n);
          break;
        }
        case 'N': {
          int n = count();
          Number(min_, n > 2 ? 2 : n);
          break;
        }
        case 'S': {
          int n = count();
          Number(sec_, n > 2 ? 2 : n);
          break;
        }
        case 'Z': {
          int n = count();
          // The width is a minimum: 5 milliseconds give "5" for z and "005" for zzz, and 120 gives
          // "120" for both.
          Number(msec_, n > 3 ? 3 : n);
          break;
        }
        case 'T': {
          int n = count();
          Write(n == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat, level + 1);
          break;
        }
        case 'C': {
          count();
          Write(settings_.ShortDateFormat, level + 1);
          if (hour_ != 0 || min_ != 0 || sec_ != 0 || msec_ != 0) {
            out_ += ' ';
            Write(settings_.LongTimeFormat, level + 1);
          }
          break;
        }
        case 'A': {
          // i is already past the first letter, so p steps back to it and the whole token can be
          // compared.
          size_t p = i - 1;
          bool pm = hour_ >= 12;
          if (StartsWithNoCase(format, p, "am/pm")) {
            // The letters are copied from the format itself, which keeps their case: at 15:00
            // "AM/PM" gives the two characters at p + 3, "PM", and "am/pm" gives "pm".
            out_.append(format.substr(pm ? p + 3 : p, 2));
            i = p + 5;
          } else if (StartsWithNoCase(format, p, "a/p")) {
            out_ += format[pm ? p + 2 : p];
            i = p + 3;
          } else if (StartsWithNoCase(format, p, "ampm")) {
            out_ += pm ? settings_.TimePMString : settings_.TimeAMString;
            i = p + 4;
          } else if (StartsWithNoCase(format, p, "aaaa")) {
            // Tested before "aaa", which is a prefix of it and would otherwise leave one letter a
            // over.
            DayName(true);
            i = p + 4;
          } else if (StartsWithNoCase(format, p, "aaa")) {
            DayName(false);
            i = p + 3;
          } else {
            // An a that starts none of these tokens is plain text. Only this one letter is
            // consumed, so the next one is examined afresh.
            out_ += start;
          }
          break;
        }
        case '/':
          if (settings_.DateSeparator != '\0') out_ += settings_.DateSeparator;
          break;
        case ':':
          if (settings_.TimeSeparator != '\0') out_ += settings_.TimeSeparator;
          break;
        case '\'':
        case '"': {
          // Only the same kind of quote closes the literal, so "o'clock" in double quotes keeps
          // its apostrophe. Without a closing quote the literal runs to the end of the format.
          size_t end = format.find(start, i);
          if (end == std::string_view::npos) end = format.size();
          out_.append(format.substr(i, end - i));
          i = end < format.size() ? end + 1 : end;
          break;
        }
        default:
          out_ += start;
          break;
      }
    }
  }

  // Moves the text out, so it is called once, after the last Write.
  std::string Take() { return std::move(out_); }

 private:
  // Expects a value of 0 or more and pads it with zeros to at least `digits` places; longer
  // numbers are not cut. Digits come out lowest first, so they are collected in buf and appended
  // backwards. The do loop runs at least once, which makes 0 print as "0".
  void Number(int value, int digits) {
    char buf[16];
    int len = 0;
    do {
      buf[len++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    for (int k = len; k < digits; ++k) out_ += '0';
    while (len > 0) out_ += buf[--len];
  }

  void DayName(bool longName) {
    if (dow_ < 1) return;
    out_ += longName ? settings_.LongDayNames[dow_ - 1] : settings_.ShortDayNames[dow_ - 1];
  }

  // Whether an am/pm token follows (outside quotes) before the next hour
  // token: the hour is then shown on the 12-hour clock.
  static bool TwelveHourAhead(std::string_view format, size_t p) {
    // One flag serves both kinds of quote, so either character opens or closes a quoted stretch
    // here.
    bool quoted = false;
    for (; p < format.size(); ++p) {
      char c = format[p];
      if (c == '\'' || c == '"') {
        quoted = !quoted;
      } else if (!quoted && (c == 'A' || c == 'a')) {
        // The first unquoted a decides. If it begins aaa or another text, the answer is false even
        // when an am/pm token stands further on.
        return StartsWithNoCase(format, p, "am/pm") || StartsWithNoCase(format, p, "a/p") ||
               StartsWithNoCase(format, p, "ampm");
      } else if (!quoted && (c == 'H' || c == 'h')) {
        return false;
      }
    }
    return false;
  }

  // A reference, so the settings must outlive the writer.
  const TFormatSettings& settings_;
  uint16_t year_, month_, day_, dow_;
  uint16_t hour_, min_, sec_, msec_;
  char lastToken_ = ' ';
  std::string out_;
};

// ---- Readers ------------------------------------------------------------

class Scanner {
 public:
  // Keeps a view, not a copy, so the text must outlive the scanner. A failed Number, Char or Word
  // skips blanks at most, which lets the caller try another reading at the same place.
  explicit Scanner(std::string_view s) : s_(s) {}

  bool AtEnd() const { return pos_ >= s_.size(); }
  size_t Pos() const { return pos_; }
  void SetPos(size_t pos) { pos_ = pos; }

  void Blanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }

  // Up to four significant digits; `digits` tells how many were read.
  bool Number(int& value, int& digits) {
    Blanks();
    size_t p = pos_;
    int n = 0;
    // Stops once n has four significant digits, so it cannot overflow. Leading zeros are not
    // significant but do count in `digits`: "0030" gives 30 with 4 digits. Of "12345" the 5 stays
    // unread and makes the next step fail.
    while (p < s_.size() && s_[p] >= '0' && s_[p] <= '9' && n < 1000) {
      n = n * 10 + (s_[p] - '0');
      ++p;
    }
    if (p == pos_) return false;
    digits = static_cast<int>(p - pos_);
    value = n;
    pos_ = p;
    return true;
  }

  bool Char(char c) {
    Blanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // A word in any case (code page 1252 letters included).
  bool Word(std::string_view word) {
    Blanks();
    // An empty word is refused; otherwise an empty AM or PM text in the settings would match
    // everywhere.
    if (word.empty() || s_.size() - pos_ < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
      if (AnsiUpperChar(static_cast<unsigned char>(s_[pos_ + k])) !=
          AnsiUpperChar(static_cast<unsigned char>(word[k]))) {
        return false;
      }
    }
    pos_ += word.size();
    return true;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

enum class DateOrder { MDY, DMY, YMD };

// The first of these letters in the format settles the order: "dd.mm.yyyy" gives DMY. A format
// without any of them counts as MDY.
DateOrder GetDateOrder(std::string_view format) {
  for (char c : format) {
    switch (Upper(c)) {
      case 'E':
      case 'Y':
        return DateOrder::YMD;
      case 'M':
        return DateOrder::MDY;
      case 'D':
        return DateOrder::DMY;
      default:
        break;
    }
  }
  return DateOrder::MDY;
}

bool ScanDate(Scanner& sc, TDateTime& date, const TFormatSettings& settings) {
  DateOrder order = GetDateOrder(settings.ShortDateFormat);
  int n1, n2, n3, l1, l2, l3;
  if (!sc.Number(n1, l1) || !sc.Char(settings.DateSeparator) || !sc.Number(n2, l2)) return false;
  int y, m, d;
  if (sc.Char(settings.DateSeparator)) {
    if (!sc.Number(n3, l3)) return false;
    int yearLen;
    switch (order) {
      case DateOrder::MDY:
        y = n3, yearLen = l3, m = n1, d = n2;
        break;
      case DateOrder::DMY:
        y = n3, yearLen = l3, m = n2, d = n1;
        break;
      default:
        y = n1, yearLen = l1, m = n2, d = n3;
        break;
    }
    // The digits typed decide, not the value: "30" is placed in a century, "0030" stays the year
    // 30. With a window of 50 in 2024, base is 1974: 80 becomes 1980, while 30 becomes 1930, lies
    // before base and moves to 2030. With a window of 0 the year stays in the current century.
    if (yearLen <= 2) {
      int window = settings.TwoDigitYearCenturyWindow;
      int base = CurrentYear() - window;
      y += base / 100 * 100;
      if (window > 0 && y < base) y += 100;
    }
  } else {
    // With two numbers only DMY puts the day first; YMD reads month and day, just as MDY does.
    y = CurrentYear();
    if (order == DateOrder::DMY) {
      d = n1, m = n2;
    } else {
      m = n1, d = n2;
    }
  }
  sc.Char('.');
  sc.Blanks();
  // Impossible dates such as 31 April are turned down here, so the numbers need no check before.
  return TryEncodeDate(y, m, d, date);
}

bool ScanAmPm(Scanner& sc, int& baseHour, const TFormatSettings& settings) {
  if (sc.Word(settings.TimeAMString) || sc.Word("AM")) {
    baseHour = 0;
  } else if (sc.Word(settings.TimePMString) || sc.Word("PM")) {
    baseHour = 12;
  } else {
    return false;
  }
  return true;
}

bool ScanTime(Scanner& sc, TDateTime& time, const TFormatSettings& settings) {
  // -1 means that no AM or PM has been seen; 0 and 12 are the hours to add.
  int baseHour = -1;
  int hour, min = 0, sec = 0, msec = 0, len;
  if (ScanAmPm(sc, baseHour, settings)) sc.Blanks();
  if (!sc.Number(hour, len)) return false;
  if (sc.Char(settings.TimeSeparator)) {
    if (!sc.Number(min, len)) return false;
    if (sc.Char(settings.TimeSeparator)) {
      if (!sc.Number(sec, len)) return false;
      // The number counts milliseconds and is no decimal fraction: ".5" is 5 ms. A decimal
      // separator without digits after it makes the time invalid.
      if (sc.Char(settings.DecimalSeparator) && !sc.Number(msec, len)) return false;
    }
  }
  if (baseHour < 0) ScanAmPm(sc, baseHour, settings);
  if (baseHour >= 0) {
    // With AM or PM the hour must be 1 to 12. Turning 12 into 0 first makes 12 AM 0 and 12 PM 12,
    // while 3 PM becomes 15.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += baseHour;
  }
  sc.Blanks();
  return TryEncodeTime(hour, min, sec, msec, time);
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings& settings) {
  DateTimeWriter writer(value, settings);
  writer.Write(format.empty() ? std::string_view("c") : format, 0);
  return writer.Take();
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.ShortDateFormat, value, settings);
}

std::string TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.LongTimeFormat, value, settings);
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("c", value, settings);
}

bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(text);
  TDateTime date;
  // `value` is assigned only on success, so a caller's earlier value survives a bad text.
  if (!ScanDate(sc, date, settings) || !sc.AtEnd()) return false;
  value = date;
  return true;
}

bool TryStrToTime(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(text);
  TDateTime time;
  if (!ScanTime(sc, time, settings) || !sc.AtEnd()) return false;
  value = time;
  return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(text);
  TDateTime date, time = 0;
  if (ScanDate(sc, date, settings) &&
      (sc.AtEnd() || (ScanTime(sc, time, settings) && sc.AtEnd()))) {
    // Before day zero the time counts away from zero, so it is subtracted: day -1 at 06:00 is
    // -1.25.
    value = date < 0 ? date - time : date + time;
    return true;
  }
  // The text is read again from its start as a time alone, which gives a value on day zero.
  return TryStrToTime(text, value, settings);
}

TDateTime StrToDate(std::string_view text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDate(text, value, settings)) {
    throw EConvertError(Format("'%s' is not a valid date", text));
  }
  return value;
}

TDateTime StrToTime(std::string_view text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToTime(text, value, settings)) {
    throw EConvertError(Format("'%s' is not a valid time", text));
  }
  return value;
}

TDateTime StrToDateTime(std::string_view text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDateTime(text, value, settings)) {
    throw EConvertError(Format("'%s' is not a valid date and time", text));
  }
  return value;
}

}  // namespace rtl
