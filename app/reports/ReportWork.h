// The report work table (Reports) as the item reports use it, and the
// state of the report options unit that the item templates read while a
// report runs.
//
// A report line is one row of Reports. Its group texts RT0010 to RT0050
// are sort keys (names in upper case; the display form of the same name
// in the text column of the same position, RT0310 to RT0350), and the
// templates read the table from its first row in the order of its index
// "idxPrimaryKey": RT0010, then RT0020 ... RT0050, each compared by the
// engine's collation. Under it the marks below sort where the templates
// need them:
//   "*ALL"     consolidated lines and lines not divided by book: before
//              every name and number
//   "~NONE"    an entry or item with nothing under it: before every name
//   digits     a dated line as yyyymmdd: before "99999999", the closing
//              line of an item in the value history
//   24 "z"     an unassigned group: after every name that is not made of
//              the letter z alone (the list editors refuse those)
// Numbers that do not apply are -1, amounts and dates 0, texts empty.
//
// Every writer empties the table first (OpenEmptyReports) and writes its
// lines in one transaction (the data model's TRollUpTransaction: leaving
// it without Commit cancels the line being written and takes the written
// ones back); the rows stay until the next writer.
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <string_view>

#include "app/reports/ReportChoices.h"
#include "platform/rtl/DateTime.h"

namespace report {
class TReport;
}

namespace app {

// The marks of the group texts.
inline constexpr std::string_view kUnassignedKey = "zzzzzzzzzzzzzzzzzzzzzzzz";
inline constexpr std::string_view kAllLinesKey = "*ALL";
inline constexpr std::string_view kNothingKey = "~NONE";
inline constexpr std::string_view kClosingKey = "99999999";

// Closes Reports when it is open, empties the table and opens it again on
// "idxPrimaryKey".
void OpenEmptyReports();

// Blanks the inserted row of Reports as the item fillers want it: the
// group and text columns empty, the numbers RT0210 to RT0250 and the
// integer columns -1, the amounts and dates 0, the flags false.
void ClearReportLine();

// The run-wide state of the report options unit, one object (ReportUnit).
// Who may change what: the options form sets the picture folder when it
// is shown and the choices, the set-up flag and the date texts when View
// or Print starts a run; the item templates clear the set-up flag at their
// first set-up and read the rest.
struct TReportUnit {
  // Today's date in the report date format, and the time "hh:mm am/pm".
  std::string ReportDateText = "myDate";
  std::string ReportTimeText = "myTime";
  // From the start of a run until the template's first set-up.
  bool ReportSetupPending = false;
  // The picture folder (ending in "/"): item pictures are files in it.
  std::string ReportPictureFolder;
  // The choices of the run in progress.
  TReportChoices Choices;

  void Reset();
};
extern TReportUnit ReportUnit;

// Takes the current date-time once (the process clock) and sets the two
// date texts by the choices' date flags.
void SetReportDateTime();
// An item's date in the report date format: "dd-mm-yyyy" (day first and
// dashes), "dd/mm/yyyy" (day first), "mm-dd-yyyy" (dashes), "mm/dd/yyyy".
std::string FormatReportDate(rtl::TDateTime date);
// The same, and nothing for a date that is not after day 0.
std::string FormatReportDateIfAny(rtl::TDateTime date);

// The index names of Items and Lists40 when a run starts, given back when
// it ends (RestoreReportCursors).
struct TReportCursors {
  std::string ItemsIndex;
  std::string Lists40Index;
};
TReportCursors SaveReportCursors();
// Cancels the key range of Items, gives Items and Lists40 back their index
// names, puts Lists on "idxPrimaryKey" and switches the Books filter off.
void RestoreReportCursors(const TReportCursors& saved);

}  // namespace app
