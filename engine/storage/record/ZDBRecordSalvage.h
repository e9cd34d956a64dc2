// What the repair's rebuild of a disk table's record page index found
// (TZDBDiskRecordManager::RebuildPageIndex): the record count the table's
// state stored before, the records the rebuilt index holds, every page of
// the table it could not take whole and why, and the records it kept from
// damaged pages.
//
// A page is the table's when the table's old index lists it, or when its
// header names the table (a record page with its object id). One that
// cannot be taken whole is
//   unreadable  the file does not hold it (it lies past the end) or the
//               read fails;
//   torn        the file ends inside it: only its first bytes are there;
//   check sum   its data does not match the check sum in its header;
//   foreign     the old index lists it, but it is no record page of the
//               table (another table's, another kind of page, a freed page,
//               no page header at all).
// Of a torn page or one that fails its check sum whose slot directory is
// sound (its bits within the slots, as many set as the old index counted)
// every record whose stored form reads back is kept
// (TZDBBaseFieldManager::StoredRecordReadsBack); such records may still
// hold a changed value, so they are listed for the user to look at. Any
// other such page is skipped whole, and so is every such page of a file
// left in the middle of a commit: there it is mostly a page that commit was
// writing, torn, half new and half from its earlier life, whose records
// may never have been the table's.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/storage/record/ZDBRecordID.h"

namespace zdb {

enum class TZDBPageLoss : uint8_t { Unreadable, Torn, CheckSum, Foreign };

// "unreadable", "torn", "check sum", "foreign".
constexpr std::string_view PageLossText(TZDBPageLoss loss) {
  switch (loss) {
    case TZDBPageLoss::Unreadable:
      return "unreadable";
    case TZDBPageLoss::Torn:
      return "torn";
    case TZDBPageLoss::CheckSum:
      return "check sum";
    case TZDBPageLoss::Foreign:
      return "foreign";
  }
  return "?";
}

struct TZDBDamagedPage {
  int32_t PageNo = -1;
  TZDBPageLoss Loss = TZDBPageLoss::Unreadable;
  // Records on the page: as the old index counted them, else as its slot
  // directory shows them; -1 when neither could be read.
  int32_t Records = -1;
  // Of them, the records kept (0: the page was skipped).
  int32_t Kept = 0;
  // The page was the table's and is lost whatever state the file was left
  // in: its own header names the table, or the old index lists it and it
  // is now another page with a header of its own. Else (a page the index
  // lists that is freed, of zeros, or past the end of the file) it may be
  // one that a commit the file was left in had not written yet.
  bool Certain = false;
};

struct TZDBTableSalvage {
  // The record count the table's state stored; -1 when it could not be
  // read.
  int64_t StoredCount = -1;
  // The records the rebuilt index holds.
  int64_t FoundCount = 0;
  // In page order.
  std::vector<TZDBDamagedPage> DamagedPages;
  // The records kept from damaged pages, in page and slot order.
  std::vector<TZDBRecordID> FromDamagedPages;
};

}  // namespace zdb
