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
// Every item of the chosen books whose status is chosen is written; an
// item whose status has no word (a blank or unknown code, only in a damaged
// file) is never written, and the result counts it.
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

#include "app/datamodel/CsvExport.h"
#include "app/jobs/ItemColumns.h"

namespace app {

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

struct TItemExportResult : TExportResult {
  int32_t WithoutStatus = 0;  // items of the chosen books left out: a status without a word
};
TItemExportResult ExportItems(const TItemExportRequest& request,
                              const TExportProgress& progress = {});

}  // namespace app
