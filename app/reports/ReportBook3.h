// TReportBook3 ("BOOK3"): the detail listing of the item books, of all of
// them in name order or of the one book the menu found ("DETAIL FOR ONE"),
// each with its totals, volume, weight, year end and, when the menu asks
// for them, up to eight of its pictures. It prints Books as the menu
// leaves it (on "ByName", filtered to the books numbered above 24); for
// one book it prints no rows, only the detail of the book the menu
// located, and no grand totals.
//
// Bands in printing order:
//   PageHeaderBand1   36: the menu's page header, "Item Books " or for one
//                     book "Item Book" (QRLabel2), "Page  " and the number,
//                     "Detail Listing" or "Detail For One" (QRLabel1)
//   DetailBand1       20, grey: the name and description (bold), "Created:"
//   ChildBand1        76, or 876 with pictures: the book's totals in three
//                     columns; the pictures QRImage1 to QRImage8
//   SummaryBand1      23, silver: "GRAND TOTALS"
//   ChildBand2        80: the count of books, the sums of the items and
//                     money, the volume and weight carried (QRLabel4,
//                     QRLabel6, QRLabel10, QRLabel12)
// A book with pictures starts a new page, and so do the book after it and
// the grand totals.
//
// Threads: the GUI thread only.
#pragma once

#include "app/reports/MenuTemplate.h"
#include "schema/UnitPair.h"

namespace app {

class TReportBook3 : public TMenuTemplate {
 public:
  explicit TReportBook3(ui::TComponent* owner);

  report::TReportLabel* QRLabel2;
  report::TReportLabel* QRLabel1;
  report::TReportBand* DetailBand1;
  report::TReportLabel* CreateDate;
  report::TReportChildBand* ChildBand1;
  report::TReportLabel* YearEnd;
  report::TReportLabel* lblImageError;
  TMenuPictures Pictures;
  report::TReportBand* SummaryBand1;
  report::TReportChildBand* ChildBand2;
  report::TReportLabel* QRLabel4;   // cubic feet
  report::TReportLabel* QRLabel6;   // cubic inches
  report::TReportLabel* QRLabel10;  // pounds
  report::TReportLabel* QRLabel12;  // ounces

  static constexpr const char* kDescription = "Prints a detailed list of your Item Books.";

  // The volume and weight of the books printed in this run.
  schema::VolumePair Volume;
  schema::WeightPair Weight;
  // A page header has printed since the last book line.
  bool NewPage = false;
  // The book printed last printed pictures.
  bool PrevHadPictures = false;

 private:
  void QuickRepBeforePrint();
  void PageHeaderBand1AfterPrint();
  void DetailBand1BeforePrint();
  void ChildBand1AfterPrint();
  void ChildBand2BeforePrint(bool& printBand);
};

}  // namespace app
