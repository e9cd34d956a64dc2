// TReportBook1 ("BOOK1"): the simple listing of the item books, one line a
// book in name order, with the grand total. It prints Books as the report
// menu leaves it: on "ByName", filtered to the books numbered above 24.
//
// Bands in printing order:
//   PageHeaderBand1    33: the menu's page header, "Item Books" (QRLabel2),
//                      "Page   " and the number, "Simple Listing" (QRLabel1)
//   ColumnHeaderBand1  20, grey: "Item Book", "Description", "Created",
//                      "Total Items", "Value of Items"
//   DetailBand1        18: name, description, creation date (CreateDate),
//                      items (ending at 568), value (ending at 708)
//   SummaryBand1       23: "Number of Item Books:" and the count
//                      (DetailCount), "GRAND TOTAL", the sums of the items
//                      (SumItems) and of the value (SumValue)
//
// Threads: the GUI thread only.
#pragma once

#include "app/reports/MenuTemplate.h"

namespace app {

class TReportBook1 : public TMenuTemplate {
 public:
  explicit TReportBook1(ui::TComponent* owner);

  report::TReportLabel* QRLabel2;
  report::TReportLabel* QRLabel1;
  report::TReportBand* ColumnHeaderBand1;
  report::TReportBand* DetailBand1;
  report::TReportLabel* CreateDate;
  report::TReportBand* SummaryBand1;
  report::TReportSysData* DetailCount;
  report::TReportExpr* SumItems;
  report::TReportExpr* SumValue;

  // The report's own description, which the menu shows for all books.
  static constexpr const char* kDescription = "Prints a simple list of your Item Books.";
};

}  // namespace app
