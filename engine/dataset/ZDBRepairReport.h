// What a repair of a database file did (ZDBDatabaseRepair.h): per table the
// record count its state stored, the rows the repaired file holds, the pages
// the rebuild could not take whole and why, and the rows kept from damaged
// pages; where the file as it was is kept, and where the whole log is.
//
// The program sees it before the repaired file takes the file's place
// (TZDBDatabase::OnRepairCheck: it may give the tables their captions, and
// refuse the result), and the user is told after: one line when nothing was
// lost (Notice), else the summary per table (Summary). LogText is the whole
// log, written beside the kept file.
//
// Lost: a table that could not be copied, a row or a value the copy could
// not take, a page of a table that could not be taken whole (rows kept
// from a damaged page count: they are to be looked at), or fewer rows kept
// than the table's state stored. The count, and a page that the table's
// old index lists and that may be one a commit had not written yet
// (TZDBDamagedPage::Certain), only where the stored state holds: in a file
// that was closed correctly, or one that is shorter than its header says.
// A file left in the middle of a commit may store the commit's counts and
// index without all of its pages, or the reverse: its rows as before or as
// after that commit are what it holds (ZDBDiskPageManager.h), and what
// differs by that commit is not a loss.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/record/ZDBRecordSalvage.h"

namespace zdb {

struct TZDBRepairTable {
  std::string Name;
  // How the texts name the table: Name unless the program gives another.
  std::string Caption;
  // The table is in the repaired file.
  bool Copied = false;
  // What the rebuild found (nothing when the table could not be opened).
  TZDBTableSalvage Salvage;
  // Rows of the table in the repaired file.
  int64_t Kept = 0;
  // The key of each row kept from a damaged page, in the order of
  // Salvage.FromDamagedPages ("0, 25, LAMP": the primary index's fields).
  std::vector<std::string> DamagedRows;
  // The copy's own lines of the table: rows and values it could not copy,
  // or why the table could not be copied at all.
  std::string Problems;

  // countsHold: the stored count is a measure of what the table held.
  bool LostAnything(bool countsHold) const;
};

struct TZDBRepairReport {
  // The database file, as an absolute path.
  std::string FileName;
  // Pages the file's header counts, and whole pages the file holds (fewer
  // when it was cut short); FileEndsInsidePage when its last page is there
  // only in part.
  int32_t HeaderPages = 0;
  int32_t FilePages = 0;
  bool FileEndsInsidePage = false;
  // The header marked the file as left in the middle of a commit.
  bool LeftInCommit = false;
  std::vector<TZDBRepairTable> Tables;
  // The repaired file under its own name, closed, until it takes the
  // file's place (for OnRepairCheck to read).
  std::string RepairedFileName;
  // Set once the repaired file has taken the file's place: where the file
  // as it was is kept, and the whole log.
  bool Replaced = false;
  std::string KeptFileName;
  std::string LogFileName;

  // The tables' stored counts measure what they held (see above).
  bool CountsHold() const { return !LeftInCommit || FilePages < HeaderPages; }
  bool LostAnything() const;
  bool LostAnything(const TZDBRepairTable& table) const { return table.LostAnything(CountsHold()); }
  // Nothing was lost for certain, but a table differs from what its stored
  // state says by what the change the file was left in may not have
  // written.
  bool MayHaveLost() const;
  // What a repair that lost nothing for certain tells: "The database file
  // was repaired and nothing was lost; the file as it was is kept as
  // <kept>.", or (MayHaveLost) the tables that differ, each with its line,
  // where the file as it was and the log are.
  std::string Notice() const;
  // The tables that lost anything, each "<caption>: N of M rows kept" (and
  // what else it lost), then where the file as it was and the log are.
  std::string Summary() const;
  // The date, the files, the file's pages, and per table its line, each
  // page it could not take whole with its reason, each row kept from a
  // damaged page and the copy's lines.
  std::string LogText(const std::string& when) const;
};

}  // namespace zdb
