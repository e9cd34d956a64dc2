// TReportList1 ("LIST1"): the simple listing of a list type, one line an
// entry of the range the report menu put on Lists, with the box location
// filter for boxes and a grand total.
//
// Bands in printing order:
//   PageHeaderBand1   33, 48 for boxes: the menu's page header, the title
//                     "List of " + plural (QRTitle1), "Page  " and the
//                     number, "Simple Listing"; for boxes the location
//                     line (QRTitle2) under the title
//   ColumnHeaderBand1 20, light grey: the singular name (QRLabel2),
//                     "Description" or "Name" (lblDescription), "Created",
//                     "Status" (lblStatus, claims), "Total Items"
//                     (lblTotalItems), "Value of Items" or "Value Claimed"
//                     (lblValue)
//   DetailBand1       18: name (QRLabel10), description (QRLabel11),
//                     CreateDate, Status, items (QRLabel12), value
//                     (QRLabel13); the box filter leaves boxes out
//   SummaryBand1      36: "GRAND TOTALS" with the sums under the two
//                     amount columns; "List of " + plural + ":" (lblType)
//                     and the count (DetailCount); for places the note on
//                     boxes (lblPlaceMsg)
// Conditions, entities and zones print no items, values or sums; the
// columns are set on the first page of a run.
//
// Threads: the GUI thread only.
#pragma once

#include "app/reports/MenuTemplate.h"
#include "app/reports/MenuUnit.h"

namespace app {

class TReportList1 : public TMenuTemplate {
 public:
  explicit TReportList1(ui::TComponent* owner);

  report::TReportLabel* QRTitle1;
  report::TReportLabel* QRTitle2;
  report::TReportLabel* ReportType;
  report::TReportBand* ColumnHeaderBand1;
  report::TReportLabel* QRLabel2;
  report::TReportLabel* lblDescription;
  report::TReportLabel* lblCreated;
  report::TReportLabel* lblStatus;
  report::TReportLabel* lblTotalItems;
  report::TReportLabel* lblValue;
  report::TReportBand* DetailBand1;
  report::TReportLabel* QRLabel10;
  report::TReportLabel* QRLabel11;
  report::TReportLabel* CreateDate;
  report::TReportLabel* Status;
  report::TReportLabel* QRLabel12;
  report::TReportLabel* QRLabel13;
  report::TReportBand* SummaryBand1;
  report::TReportLabel* lblGrandTotals;
  report::TReportExpr* SumItems;
  report::TReportExpr* SumValue;
  report::TReportLabel* lblType;
  report::TReportSysData* DetailCount;
  report::TReportLabel* lblPlaceMsg;

  // The box location of the run, taken on its first page.
  TBoxFilter Location;

 private:
  void PageHeaderBand1BeforePrint();
  void DetailBand1BeforePrint(bool& printBand);
  void SummaryBand1BeforePrint();
};

}  // namespace app
