// What the item report templates share: the page, the page header's
// labels, the status line and status words, the totals of each level and
// how they are carried and reset, the item of a report line, and the
// filters that leave a line out or print an error line in its place.
//
// Page set-up (every item template): Letter, portrait, one column,
// half-inch margins, the page header on page 1 too, the report printed
// even without rows. Positions are 1/96 inch from a band's left edge;
// bands are 720 wide; text is Arial 8 point unless a label says more.
//
// Page header (57 high):
//   MyDate, MyTime      left, first and second line: ReportDateText,
//                       ReportTimeText (ReportWork.h)
//   QRTitle1            centred, 12 point bold: the report's title
//   QRTitle2            centred, bold: the book line
//   QRTitle3            centred, bold: the status line
//   QRSysData1          right, first line (left 640): "Page  " and the number
//   ReportType          right, second line: the detail level or layout
//
// Totals: one record for the run (grand), one for the book and one for each
// inner group. Each item a detail band prints adds to all of them at once;
// a suppressed line or an error line adds nothing. A footer prints its
// level's record and then zeroes it; the grand record is zeroed only at
// the start of a run.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/reports/ReportChoices.h"
#include "app/reports/TemplateForm.h"
#include "platform/report/Report.h"
#include "platform/rtl/Currency.h"
#include "schema/Field.h"
#include "schema/UnitPair.h"

namespace app {

// One level's totals.
struct TTotalsRecord {
  int32_t Boxes = 0;  // the box reports' box headings
  int32_t Count = 0;
  rtl::Currency Value;        // IT0140
  rtl::Currency Paid;         // IT0150
  rtl::Currency Replacement;  // IT0160
  rtl::Currency ClaimAmount;
  schema::WeightPair Weight;  // pounds and ounces
  schema::VolumePair Volume;  // cubic feet and cubic inches

  void Clear() { *this = TTotalsRecord(); }
};

// "STATUS :  " and the word of every checked box, in the boxes' order,
// each with ", ", trimmed, the final comma a blank: "STATUS :  Gift, Own ".
// With no box checked: "STATUS" and two blanks.
std::string BuildStatusFilterText(const TReportChoices& choices);
// "STATUS:  ALL" when every status is selected, else the text above.
std::string StatusLine(const TReportChoices& choices);

// The word a template prints for a status code: "Own", "Gift", "Lost",
// "Recycle", "Sell", "Sold", "Stolen", "Trash", "Claim", or `other`.
std::string StatusWord(char status, std::string_view other);

// Amounts as "#,##0.00"; counts with a comma every three digits.
std::string AmountText(rtl::Currency amount);
std::string CountText(int64_t count);

// The field of a line that holds its item's key, by print order: RT0020
// (item), RT0030 (category, place), RT0040 (room).
const schema::TextField& ItemKeyColumn(TPrintOrder order);

// What the filters make of a report line (the detail band's steps).
enum class TLineVerdict {
  Print,          // the item, to print and count
  NotFound,       // an error line: the key is no item
  InvalidStatus,  // an error line: the item's status is none of the nine
  Suppressed,     // not printed at all
};

// A template form: never shown, holding the report QuickRep with the page
// header that all item templates print.
class TItemTemplate : public TTemplateForm {
 public:
  report::TReportBand* PageHeaderBand1;
  report::TReportLabel* MyDate;
  report::TReportLabel* MyTime;
  report::TReportLabel* QRTitle1;
  report::TReportLabel* QRTitle2;
  report::TReportLabel* QRTitle3;
  report::TReportSysData* QRSysData1;
  report::TReportLabel* ReportType;

 protected:
  friend class TDetailFields;
  TItemTemplate(ui::TComponent* owner, const std::string& name);

  // The choices of the run in progress.
  static const TReportChoices& Choices();
  // The data set the report prints: the work table, or Items itself.
  bool PrintsItems() const;
  // The line's item (Items on "ByItemAll", found by the key of the line's
  // order, or the current row when the report prints Items), judged by
  // the filters shared by the item templates. `key` receives the key.
  TLineVerdict JudgeLine(std::string& key) const;
  // The detail band's part of the verdict: a suppressed line does not
  // print; an error line shows the key (or the item's name) in `name` and
  // its error in `error`. True for an item to print and count.
  bool ItemToPrint(report::TReportLabel* name, report::TReportLabel* error, bool& printBand) const;
  // A field of the work table's line being printed.
  std::string LineText(const schema::TextField& field) const;
  int32_t LineInt(const schema::IntField& field) const;

  // The title of the ALL ITEMS reports: "ALL ITEMS BY " + the order and
  // the suffix of types 1 and 15.
  static std::string AllItemsTitle(const TReportChoices& choices);

 private:
  void MyDatePrint(ui::AnsiString& value);
  void MyTimePrint(ui::AnsiString& value);
};

}  // namespace app
