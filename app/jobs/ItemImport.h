// A spreadsheet's CSV file as items of one book: read and checked first
// (ReadItemImport, CheckImportRows: nothing is written), then each row that
// passed added through the item editor's own add path (RunItemImport).
//
// Reading. The file is a stream (rtl::TCsvReader), refused past
// kImportRowLimit rows; a file that is empty, breaks the CSV grammar (the
// line where an open quote starts, say) or whose first line names no column
// is refused with the reason. Its encoding is UTF-8 (with or without a
// byte-order mark) or, when its first 64 KB are not UTF-8, Windows-1252;
// its separator ',' or ';' (detected on the header row; the caller may
// change it and read again). Each header is matched to an item column
// (ItemColumns): by the user's own match of that header when one is
// remembered (TImportMatches), else by name with case, blanks and
// punctuation ignored, else by a table of the names inventory exports use
// ("Name", "Title", "Qty", "Price", "Brand", ...). A prefix every header
// shares ("asset.", "inv_", "item:") is set aside first. A header that
// matches nothing is left out.
//
// Checking (CheckImportRows, one routine for the preview and the import):
// every row with its 1-based line. A ragged row, a value its column cannot
// read (ImportCells.h), an item name missing or given twice in the file or
// taken already in the bookset, an entry that is not in its list and that
// the import cannot make, and every refusal of the item editor's checks of
// an addition refuse the row with a reason that names the column and the
// value. With a name suffix chosen (TImportPlan::NameSuffix) a taken name
// is not refused but renamed (NamedWithSuffix): the suffix appended, the
// base name shortened where the name would not fit, and while that name is
// taken too, the suffix's last number counted on (" (2)", " (3)", ...; a
// suffix without a number gets " 2", " 3", ... after it); a name the file
// itself holds is never given to another row. Category, place, room, zone
// and box names that have no entry are listed once each (MissingEntries);
// their rows are refused unless the import creates the entries, and the
// editor's checks of such a row wait for the import, when the entries are
// there.
//
// Defaults for what the file does not hold: with no current-value column an
// item's current value is its amount paid (ValueFromPaid); with rooms and no
// place column the rooms are of RoomPlace, which the user picks (a new
// place is made like any missing entry).
//
// Importing. The rows go to the file in write units of kImportUnitRows
// rows, each one transaction: each row added as the item editor adds it
// (PrepareNewItem, the row's values, the editor's checks, AddItem with its
// links, pictures and name caches) inside the unit's transaction, its
// totals (the bookset's, the book's, the entries' with their snapshots)
// held in a TTotalsBatch and posted once for the unit before its commit,
// the item lists repainted once at the end. A kill leaves every unit before it
// whole and nothing of the unit it was in, so the file keeps a first part
// of the rows, each once. A row the editor's checks refuse (they run again
// right before each save, on the file as the rows before left it) is
// refused with its reason and the unit goes on; a row whose save fails
// part-way rolls its unit back, and the unit is written again without it. A write refused for lack
// of room on the disk (or any other refused write) stops the import: the units before it are kept,
// and the summary says how many rows were left. A cancel from the progress stops after the unit
// being written.
//
// Pictures and the Book column are not read: the target book is the
// caller's, and a picture is a file the import cannot fetch.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/datamodel/CsvExport.h"
#include "platform/rtl/Csv.h"

namespace app {

class TLookupMemo;

inline constexpr int64_t kImportRowLimit = 100000;

// A unit's commit waits for the disk twice, whatever its size: units of
// 5,000 rows hold a few megabytes of changed pages, and a kill or a cancel
// costs at most one unit (a fraction of a second of work).
inline constexpr int32_t kImportUnitRows = 5000;

// A row's fields as read (UTF-8 or 1252 bytes, as the file has them), in
// one text: 100,000 rows of 70 fields without a string for each field.
class TImportValues {
 public:
  TImportValues() = default;
  TImportValues(const std::vector<std::string>& fields);  // NOLINT: a row is its fields
  size_t size() const { return ends_.size(); }
  std::string_view operator[](size_t i) const {
    const uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string text_;
  std::vector<uint32_t> ends_;
};

struct TImportRow {
  int64_t Line = 0;
  TImportValues Values;
  std::string Refused;    // the reason (1252); empty: the row passed
  std::string Renamed{};  // the item's name with the suffix (1252); empty: as read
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
  // No column gives the current value: each item's is its amount paid.
  bool ValueFromPaid = false;
  // The file has rooms and no place: the name of the place they are of
  // (1252; empty: not chosen, and rows with a room are refused).
  bool RoomsWithoutPlace = false;
  std::string RoomPlace;
  std::vector<TImportRow> Rows;
  // The entries the rows name that do not exist (letter, name; a room with
  // its place's name).
  struct TMissing {
    TListType Letter;
    std::string Name;
    std::string PlaceName;
  };
  std::vector<TMissing> MissingEntries;
  // What the checks looked up (list entries, item names, books), kept from
  // the preview's checks for the import's: each answer is used again only
  // while its table is unchanged.
  std::shared_ptr<TLookupMemo> Lookups;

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
  // The import stopped before its end: why (1252; a refused write, or the
  // user's cancel), the first line not imported, and the rows left.
  std::string Stopped;
  int64_t StoppedAtLine = 0;
  int32_t RowsLeft = 0;
};

// Called after each unit with the rows done and the rows in all; false
// stops the import after that unit (Cancel).
using TImportProgress = std::function<bool(int32_t done, int32_t total)>;

// Adds the rows that passed to the book (creating the missing entries first
// when createEntries, else refusing their rows).
TImportSummary RunItemImport(TImportPlan& plan, int32_t bookNo, bool createEntries,
                             const TImportProgress& progress = {});

// For the tests that compare the two: off, each row's totals are posted
// with the row (as the item editor posts them) instead of once per unit.
void SetImportTotalsPerUnit(bool on);

// The refused rows with their reasons as CSV: the file's headers and a
// "Line" and a "Reason" column first.
TExportResult SaveRefusedRows(const TImportPlan& plan, const TImportSummary& summary,
                              const std::string& target);

}  // namespace app
