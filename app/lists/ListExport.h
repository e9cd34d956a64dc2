// The list browser's Export...: the bookset's entries of the browser's list
// type as a CSV file for a spreadsheet, written as the item export writes
// its file (app/datamodel/CsvExport.h): a header row of readable names,
// then one row per entry in name order, texts in UTF-8 and guarded against
// formulas, dates as ISO 8601, amounts as plain numbers. The columns are
// the name and description, what the type keeps of its own (a room's
// place, a box's location, a policy's number, cover and dates, a claim's
// policy, number, dates and status, a warranty's contract and dates, an
// entity's roles) and the entry's item totals. The unassigned rows are not
// entries and are left out.
//
// Threads: the GUI thread only.
#pragma once

#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/CsvExport.h"

namespace app {

class TfrmListing;

// The entries of the letter into the file at target (UTF-8).
TExportResult ExportListEntries(TListType letter, const std::string& target);

// The browser's command: asks for the file (a save dialog in the documents
// folder, ".csv" added when missing), writes it and says how many entries
// it holds; a failure is shown, the old file as it was.
void ExportBrowserEntries(TfrmListing& browser);

}  // namespace app
