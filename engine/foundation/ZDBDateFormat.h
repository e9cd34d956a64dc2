// Format texts of the SQL functions TODATE and TOSTRING, such as
// 'YYYY-MM-DD HH24:NN': split into tokens once, then used to read date texts
// into a TDateTime and to write a TDateTime as text.
//
// Tokens (case-insensitive; the longest one at a position wins, so 'MONTH'
// is not 'MON' plus 'TH'); texts in single or double quotes are literal:
//
//   token  written                          read
//   YYYY   four-digit year                  4 characters
//   YY     two-digit year                   2; below 30 is 20YY, else 19YY
//   YEAR   four-digit year                  4 characters
//   Q      quarter 1 to 4                   1; the quarter's first month
//   MONTH  long month name                  skipped (5 characters)
//   MON    short month name                 skipped (3)
//   MM, M  month, two / one or two digits   2 / 1 or 2 characters
//   RM     month in Roman numerals          skipped (2)
//   DDD    short day name                   skipped (3)
//   DD     day of month, two digits         2 characters
//   DAY    long day name                    skipped (3)
//   DY     day of the year                  skipped (2)
//   DW     day of the week, 1 = Monday      skipped (2)
//   D      day of month, one or two digits  1 or 2 characters
//   HH12, HH   hour of 12, two digits       1 or 2 characters
//   HH24   hour 00 to 23                    2 characters
//   H12, H hour of 12, one or two digits    1 or 2 characters
//   H24    hour 0 to 23                     1 or 2 characters
//   NN, N  minute;  SS, S  second           2 / 1 or 2 characters
//   AMPM   "AM" or "PM"                     2, either case; PM is afternoon
//   other  the text itself                  skipped, as many characters
// "1 or 2 characters" is two when the second one is a digit. Reading checks
// neither literals nor skipped tokens; when no year, month or day was read
// the date is 1899-12-30.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBTypes.h"

namespace zdb {

enum TDateFormatType : uint8_t {
  dfYYYY,
  dfYY,
  dfYEAR,
  dfQ,
  dfMONTH,
  dfMON,
  dfMM,
  dfM,
  dfRM,
  dfDDD,
  dfDD,
  dfDAY,
  dfDY,
  dfDW,
  dfD,
  dfHH12,
  dfHH24,
  dfHH,
  dfH12,
  dfH24,
  dfH,
  dfNN,
  dfN,
  dfSS,
  dfS,
  dfAMPM,
  dfLiteral,  // 26: text that stands for itself
};

// The texts of the 26 tokens, in the order of TDateFormatType.
inline constexpr const char* DateFormatTokenTexts[dfLiteral] = {
    "YYYY", "YY", "YEAR", "Q",    "MONTH", "MON", "MM",  "M", "RM", "DDD", "DD", "DAY", "DY",
    "DW",   "D",  "HH12", "HH24", "HH",    "H12", "H24", "H", "NN", "N",   "SS", "S",   "AMPM",
};
// The length of the longest token text ("MONTH").
inline constexpr int MaxTokenLength = 5;

struct TDateFormatToken {
  TDateFormatType Kind;
  std::string Text;  // as written in the format, or the literal text
};

class TDateFormater {
 public:
  explicit TDateFormater(std::string_view format);

  // The token whose text equals text (any case); dfLiteral when none does.
  static TDateFormatType FindToken(std::string_view text);

  // Reads text by the tokens. Digit fields that are no numbers and parts out
  // of range raise rtl::EConvertError; an AMPM field other than AM or PM
  // raises 30129.
  TDateTime TextToDateTime(std::string_view text) const;
  std::string DateTimeToText(TDateTime value) const;

  // The greatest length of a written text (names as long as the longest of
  // the settings' names).
  int32_t GetMaxLength() const;
  // dtDate when the format has only date tokens, dtTime when only time
  // tokens, else dtDateTime.
  TZDBSQLDataType GetDataType() const;

  const std::vector<TDateFormatToken>& Tokens() const { return tokens_; }

 private:
  void Tokenize(std::string_view format);

  std::vector<TDateFormatToken> tokens_;
};

}  // namespace zdb
