// The items of one item book or of all of them as a CSV file for a
// spreadsheet: one row per item of the statuses chosen, after a header row
// of readable column names (ItemColumns), in the books' order and by item
// name in each.
//
// What a column holds: texts as typed, converted from code page 1252 to
// UTF-8 and guarded against formulas (rtl::CsvFormulaGuard); list entries
// by name (empty when none is assigned; the location of an item whose
// status took it away is the one kept aside); dates as ISO 8601 (yyyy-mm-dd,
// empty for none); amounts, sizes and weights as plain numbers with a
// point; the status by its word ("OWN", "CLAIM", ...); flags "Yes" or "No";
// the pictures' file names, relative to the picture folder where they lie
// in it, one a line. Internal fields (keys, time stamps, totals, the value
// run's work fields) are not written.
//
// The file is written beside the target and renamed over it
// (os::TFileOver): a full disk, an error or a kill leaves the target as it
// was.
//
// Threads: the GUI thread only; reads CurrentBookset through cursors of
// its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/datamodel/CsvExport.h"
#include "schema/Field.h"

namespace app {

// What a column of the item file holds and how its text is read back.
enum class TItemColumnKind : uint8_t {
  Book,      // the item book's name
  Text,      // Field, a text
  Status,    // Field (IT0060), by its word
  Date,      // Field
  Flag,      // Field
  Number,    // Field, an integer
  Money,     // Field
  Float,     // Field
  Entry,     // Field holds the number of an entry of Letter (rooms: of the item's place)
  Pictures,  // the item's pictures
};

struct TItemColumn {
  const char* Header;
  TItemColumnKind Kind;
  const schema::FieldSpec* Field;
  TListType Letter;
};

// The columns in the file's order.
const std::vector<TItemColumn>& ItemColumns();

// The status words, in the order of the status boxes of the report options
// (CLAIM, GIFT, LOST, OWN, RECYCLE, SELL, SOLD, STOLEN, TRASH), with their
// codes.
struct TStatusName {
  TItemStatus Status;
  const char* Word;
};
inline constexpr int kExportStatusCount = 9;
const std::array<TStatusName, kExportStatusCount>& ExportStatuses();
// The word of a status code; empty for one without a word.
std::string_view StatusWordOf(TItemStatus status);

struct TItemExportRequest {
  int32_t BookNo = 0;  // 0: every item book
  // Which statuses to write, in the order of ExportStatuses.
  std::array<bool, kExportStatusCount> Statuses{};
  std::string Target;  // the file's path (UTF-8, as the file dialog gives it)
};

// The item books of CurrentBookset in number order, with their item counts
// (only: that book alone).
struct TExportBook {
  int32_t No;
  std::string Name;
  int32_t Items;
};
std::vector<TExportBook> ExportBooks(int32_t only = 0);

// The items of the request's books, whatever their statuses (the books'
// counts): what decides whether a progress bar is worth showing.
int32_t CountExportItems(const TItemExportRequest& request);
TExportResult ExportItems(const TItemExportRequest& request, const TExportProgress& progress = {});

}  // namespace app
