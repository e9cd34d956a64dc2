// The user's own column matches of the item import, kept for the next
// import: when the user matched a header of their file to another item
// column (or left it out) and imported, the next file with that header
// gets the same match before the synonyms are tried (MatchImportColumn).
//
// The choice for item names taken already (refuse the row, or add a suffix
// and which) is kept with them.
//
// Kept in "import columns.csv" in the database folder (DataFolder), beside
// the window-state file: one row per header, "Header" as the user's file
// wrote it and "Column" the item column's header or "(left out)"; the row
// "(item names taken already)" holds "(refuse the row)" or the suffix. A row
// naming a column the program no longer has is ignored, and so is a file
// that cannot be read (the matches then start again from the synonyms).
// Written beside and renamed over (TCsvExportFile), so it is whole or not.
//
// Threads: the GUI thread only.
#pragma once

#include <string>

#include "app/jobs/ItemImport.h"

namespace app {

inline constexpr const char* kImportMatchesFile = "import columns.csv";
inline constexpr const char* kLeftOutColumn = "(left out)";
inline constexpr const char* kTakenNamesRow = "(item names taken already)";
inline constexpr const char* kRefuseTakenNames = "(refuse the row)";

struct TTakenNameChoice {
  bool AddSuffix = false;
  std::string Suffix;  // (1252) with AddSuffix
};

// The remembered matches; empty when there are none (or no data folder).
TImportMatches LoadImportMatches();

// Adds the plan's match of each header in `changed` (indexes of
// plan.Headers) to the remembered ones, replacing what a header had;
// false with the reason (1252) when the file could not be written.
bool RememberImportMatches(const TImportPlan& plan, const std::vector<size_t>& changed,
                           std::string& error);

// The kept choice for taken names (refuse the row when none is kept).
TTakenNameChoice LoadTakenNameChoice();
// Keeps the choice; false with the reason when the file could not be
// written.
bool RememberTakenNameChoice(const TTakenNameChoice& choice, std::string& error);

}  // namespace app
