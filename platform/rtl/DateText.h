// Date and time texts in the run-time library's manner: FormatDateTime with
// its format tokens, and the readers of dates and times typed by the user.
//
// Format tokens (letters in either case):
//   c        ShortDateFormat, then " " and LongTimeFormat unless the time is 00:00:00.000
//   d dd     day without / with a leading zero; ddd dddd short / long day name;
//            ddddd ShortDateFormat; dddddd LongDateFormat
//   m mm     month without / with a leading zero; mmm mmmm short / long month name;
//            right after an h or hh token, m and mm are minutes instead
//   yy yyyy  two-digit / four-digit year
//   h hh     hour without / with a leading zero, 12-hour when an am/pm token
//            follows before the next h
//   n nn     minute; s ss second; z zzz millisecond
//   t tt     ShortTimeFormat / LongTimeFormat
//   am/pm    "am" or "pm" in the case written; a/p one letter; ampm the
//            TimeAMString or TimePMString of the settings
//   aaa aaaa short / long day name
//   /  :     the settings' DateSeparator / TimeSeparator
//   "xx" 'xx' literal text; any other character stands for itself
// An empty format means "c".
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace rtl {

std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings& settings = FormatSettings());

// ShortDateFormat; LongTimeFormat; "c".
std::string DateToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
std::string TimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());

// Readers. A date is two or three numbers joined by DateSeparator, in the
// order of ShortDateFormat (month-day-year for "M/d/yyyy"); without a year
// the current year is taken, and a year of one or two digits is placed by
// TwoDigitYearCenturyWindow. A time is hours[:minutes[:seconds[.ms]]] with an
// optional AM or PM before or after it ("12:05 AM" is 00:05). Blanks around
// the parts are allowed; anything else left over makes the text invalid.
// The StrTo forms raise EConvertError "'%s' is not a valid date" / "... time"
// / "... date and time".
bool TryStrToDate(std::string_view text, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings());
bool TryStrToTime(std::string_view text, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings());
bool TryStrToDateTime(std::string_view text, TDateTime& value,
                      const TFormatSettings& settings = FormatSettings());
TDateTime StrToDate(std::string_view text, const TFormatSettings& settings = FormatSettings());
TDateTime StrToTime(std::string_view text, const TFormatSettings& settings = FormatSettings());
TDateTime StrToDateTime(std::string_view text, const TFormatSettings& settings = FormatSettings());

}  // namespace rtl
