// What the row fillers of the item reports share to write their lines into
// Reports (ReportWork.h): a line inserted blank and posted or cancelled, the
// walk of a fill in one transaction, setting the line's fields, the group
// key of an entry, and the book of the current line looked up once per
// book number.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ReportWork.h"
#include "platform/rtl/Cp1252.h"

namespace app::lines {

// Inserts a blank line (ClearReportLine), lets `fill` set it and posts it,
// unless `fill` answers false: then the insert is cancelled.
template <class Fill>
void WriteLine(Fill fill) {
  zdb::TZDBTable& reports = *DataMod->Reports;
  reports.Insert();
  ClearReportLine();
  if (fill())
    reports.Post();
  else
    reports.Cancel();
}

// Runs the walk of a fill inside one transaction: a walk that fails takes
// back every line it wrote.
template <class Walk>
void InOneTransaction(Walk walk) {
  TRollUpTransaction transaction;
  walk();
  transaction.Commit();
}

// The fields of the line being written.
inline void SetText(const schema::TextField& field, std::string_view value) {
  rowfields::SetText(*DataMod->Reports, field, value);
}
inline void SetInt(const schema::IntField& field, int32_t value) {
  rowfields::SetInt(*DataMod->Reports, field, value);
}
inline void SetDate(const schema::DateField& field, rtl::TDateTime value) {
  rowfields::SetDate(*DataMod->Reports, field, value);
}

// An entry's group text: its name in upper case, or the unassigned key
// when its number is below 1.
inline std::string GroupKey(int32_t number, std::string_view name) {
  return number < 1 ? std::string(kUnassignedKey) : rtl::AnsiUpperCase(name);
}

// The book of a line: its number, its name as typed and its key (the name
// in upper case), from BookNameOf, each book looked up once per fill.
struct TLineBook {
  int32_t Number = -1;
  std::string Name;
  std::string Key;
};
class TBookNames {
 public:
  const TLineBook& Of(int32_t bookNo) {
    auto found = books_.find(bookNo);
    if (found == books_.end()) {
      TLineBook book;
      book.Number = bookNo;
      book.Name = BookNameOf(bookNo);
      book.Key = rtl::AnsiUpperCase(book.Name);
      found = books_.emplace(bookNo, std::move(book)).first;
    }
    return found->second;
  }

 private:
  std::unordered_map<int32_t, TLineBook> books_;
};

}  // namespace app::lines
