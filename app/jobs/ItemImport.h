// A spreadsheet's CSV file as items of one book: read and checked first
// (ReadItemImport, CheckImportRows: nothing is written), then each row that
// passed added through the item editor's own add path (RunItemImport).
//
// Reading. The file is a stream (rtl::TCsvReader), refused past
// kImportRowLimit rows. Its encoding is UTF-8 (with or without a
// byte-order mark) or, when its first 64 KB are not UTF-8, Windows-1252;
// its separator ',' or ';' (detected on the header row; the caller may
// change it and read again). Each header is matched to an item column
// (ItemColumns): by the user's own match of that header when one is
// remembered (TImportMatches), else by name with case, blanks and
// punctuation ignored, else by a table of the names spreadsheets use ("Name", "Location", "Price",
// ...); a header that matches nothing is left out.
//
// Checking. Every row with its 1-based line: a ragged row, a text that code
// page 1252 cannot hold, a text longer than its field, a date that is
// neither ISO 8601 (2024-03-01) nor in the program's date setting, an
// amount that does not parse ("$1,200.50", "1.200,50" with ';' files,
// "(5)" are read), a number, flag or status that does not parse, an item
// name missing or given twice in the file, or taken already in the
// bookset, refuse the row with a reason. With a name suffix chosen
// (TImportPlan::NameSuffix) a name taken in the bookset or by an earlier
// row is not refused but renamed (NamedWithSuffix): the suffix appended,
// and while that name is taken too, the suffix's last number counted on
// (" (2)", " (3)", ...; a suffix without a number gets " 2", " 3", ...
// after it); a name the file itself holds is never given to another row.
// A renamed name longer than the item name's field refuses the row. Category, place, room, zone and
// box names that have no entry are listed once each (MissingEntries); their
// rows are refused unless the import creates the entries.
//
// Importing. Each row is one item added as the item editor adds it: a new
// item prepared with the entry defaults (PrepareNewItem), the row's values
// set, the editor's checks of an addition run (their boxes kept, the first
// refusal the row's reason), and AddItem: one transaction with the item's
// roll-ups, snapshots and name caches, so a failure or a kill leaves every
// row imported or not, never half. A refusal of one row goes on with the
// next. Missing entries are created first, each through its list's record
// service, when the caller says so.
//
// Pictures and the Book column are not read: the target book is the
// caller's, and a picture is a file the import cannot fetch.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/datamodel/CsvExport.h"
#include "platform/rtl/Csv.h"

namespace app {

inline constexpr int64_t kImportRowLimit = 100000;

struct TImportRow {
  int64_t Line = 0;
  std::vector<std::string> Values;  // as read (UTF-8 or 1252 bytes, as the file has them)
  std::string Refused;              // the reason (1252); empty: the row passed
  std::string Renamed{};            // the item's name with the suffix (1252); empty: as read
};

// The user's own matches: a header (ImportHeaderKey) to an ItemColumns
// index, -1 left out.
using TImportMatches = std::map<std::string, int>;

struct TImportPlan {
  std::string Path;
  std::string Error;  // the file as a whole cannot be imported
  rtl::TextEncoding Encoding = rtl::TextEncoding::Utf8;
  bool ByteOrderMark = false;
  char Separator = ',';
  std::vector<std::string> Headers;  // as read, in 1252
  std::vector<int> Match;            // per file column: ItemColumns index, -1 left out
  // Appended to an item name taken already (1252); empty: such rows are
  // refused.
  std::string NameSuffix;
  std::vector<TImportRow> Rows;
  // The entries the rows name that do not exist (letter, name; a room with
  // its place's name).
  struct TMissing {
    TListType Letter;
    std::string Name;
    std::string PlaceName;
  };
  std::vector<TMissing> MissingEntries;

  int32_t RefusedRows() const;
  // A text for the user: "UTF-8", "UTF-8 with a byte-order mark", "Windows-1252".
  std::string EncodingName() const;
};

// A header as the matching compares it: letters and digits, lower case.
std::string ImportHeaderKey(const std::string& header);

// The item column a header names (the user's own match first); -1 when
// none.
int MatchImportColumn(const std::string& header, const TImportMatches& own = {});

// Reads the file (separator 0: detected) and matches its headers; the rows
// are then checked for the book.
TImportPlan ReadItemImport(const std::string& path, char separator, int32_t bookNo,
                           const TImportMatches& own = {});

// The rows checked again (after the user changed a match or the book).
void CheckImportRows(TImportPlan& plan, int32_t bookNo);

// The value of a row's column as it would be stored (1252): what the
// preview shows.
std::string ImportValueText(const TImportPlan& plan, const TImportRow& row, size_t column);

struct TImportSummary {
  int32_t Imported = 0;
  std::vector<TImportRow> Refused;  // with their reasons
  std::string Error;                // the entries could not be created
};

// Adds the rows that passed to the book (creating the missing entries first
// when createEntries, else refusing their rows).
TImportSummary RunItemImport(TImportPlan& plan, int32_t bookNo, bool createEntries,
                             const TExportProgress& progress = {});

// The refused rows with their reasons as CSV: the file's headers and a
// "Line" and a "Reason" column first.
TExportResult SaveRefusedRows(const TImportPlan& plan, const TImportSummary& summary,
                              const std::string& target);

}  // namespace app
