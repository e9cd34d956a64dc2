// The one process-wide set of number, currency and date texts.
//
// Initialised to US English and never read from the environment's locale;
// nothing in the system calls setlocale. Programs may change fields at run
// time (the application switches its date format by option); every routine
// of the run-time substitute reads them from here.
#pragma once

#include <array>
#include <string>

namespace rtl {

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ',';

  std::string CurrencyString = "$";
  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  unsigned char CurrencyFormat = 0;
  // 0 "($1)": the run-time library's sixteen negative currency forms
  unsigned char NegCurrFormat = 0;
  unsigned char CurrencyDecimals = 2;

  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";

  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
  // Index 0 is Sunday, as the run-time library's DayOfWeek - 1.
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};

  // Two-digit years typed in date texts: with N above 0 the year is placed in
  // the 100 years that begin N years before the current year; with 0 it is
  // placed in the current century.
  unsigned short TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings (US English at start).
TFormatSettings& FormatSettings();

// Puts every field back to the US English defaults (for tests).
void ResetFormatSettings();

}  // namespace rtl
