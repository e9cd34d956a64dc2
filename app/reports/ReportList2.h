// TReportList2 ("LIST2"): the detail listing of a list type, of all its
// entries in the range the report menu put on Lists, or of the one entry
// the menu found ("DETAIL FOR ONE"). Rooms print from the work rows the
// menu writes, each room read from Lists by its place and name.
//
// Bands in printing order:
//   PageHeaderBand1  35, 48 for boxes: the menu's page header, the title
//                    (QRLabel1: "List of " + plural, for rooms "Rooms For "
//                    or "Room For " + the place), "Page  " and the number,
//                    "Detail Listing" or "Detail For One" (ReportType); for
//                    boxes the location line (QRTitle2)
//   DetailBand1      20, light grey: the entry's key (ListName), its
//                    description, "CREATED:" and the date (CreateDate); for
//                    claims "STATUS:" and the status (ItemStatus)
//   ChildBand1       by type (76, 112 for entities and places, 96 for rooms
//                    and warranties, 64 then 62 for policies), 877 with
//                    pictures: the type's captions (QRLabel10 to QRLabel29)
//                    and values (QRLabel30 to QRLabel49), the pictures
//                    QRImage1 to QRImage8
//   SummaryBand1     24, silver: "GRAND TOTALS"
//   ChildBand2       80 (entities 24): "Total " + the list type (QRLabel70)
//                    and the count of entries printed (EntryCount), then the type's
//                    totals (captions Total1 to Total8, values TotalValue1
//                    to TotalValue8)
// One entry and rooms print no grand totals. The box filter of the simple
// listing leaves boxes out, with their details; rooms of another place
// start a new page, and so do an entry with pictures, the entry after it
// and the grand totals after it.
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <string>

#include "app/reports/MenuTemplate.h"
#include "app/reports/MenuUnit.h"
#include "platform/rtl/Currency.h"
#include "schema/UnitPair.h"

namespace app {

class TReportList2 : public TMenuTemplate {
 public:
  explicit TReportList2(ui::TComponent* owner);

  report::TReportLabel* QRLabel1;
  report::TReportLabel* QRTitle2;
  report::TReportLabel* ReportType;
  report::TReportBand* DetailBand1;
  report::TReportLabel* ListName;
  report::TReportLabel* CreateDate;
  report::TReportLabel* lblStatus;
  report::TReportLabel* ItemStatus;
  report::TReportChildBand* ChildBand1;
  std::array<report::TReportLabel*, 20> Captions;  // QRLabel10 to QRLabel29
  std::array<report::TReportLabel*, 20> Values;    // QRLabel30 to QRLabel49
  report::TReportLabel* lblZip;
  report::TReportLabel* lblImageError;
  TMenuPictures Pictures;
  report::TReportBand* SummaryBand1;
  report::TReportChildBand* ChildBand2;
  report::TReportLabel* QRLabel70;
  report::TReportLabel* EntryCount;
  std::array<report::TReportLabel*, 8> TotalCaptions;  // Total1 to Total8
  std::array<report::TReportLabel*, 8> TotalValues;    // TotalValue1 to TotalValue8

  // The grand totals of the run, over the entries printed.
  struct TTotals {
    int64_t Entries = 0;
    int64_t Items = 0;
    rtl::Currency A, B, C, D;
    int64_t Open = 0, Filed = 0, Paid = 0, Closed = 0;
    rtl::Currency OpenSum, FiledSum, PaidSum, ClosedSum;
    schema::VolumePair Volume;
    schema::WeightPair Weight;
    int64_t Rooms = 0, Boxes = 0;
  } Totals;
  // The box location of the run.
  TBoxFilter Location;
  bool NewPage = false;
  bool PrevHadPictures = false;
  // The entry's line printed, so its details print.
  bool DetailPrinted = false;
  // The place of the last room line.
  int32_t CurrentPlace = 0;

 private:
  int PlainHeight(bool firstEntry) const;
  void LayOutDetails();
  void LayOutTotals();
  void QuickRepBeforePrint();
  void PageHeaderBand1BeforePrint();
  void DetailBand1BeforePrint(bool& printBand);
  void ShowPictures();
  void ChildBand1BeforePrint(bool& printBand);
  void ChildBand1AfterPrint(bool printed);
  void ChildBand2BeforePrint(bool& printBand);
  bool GrandTotalsPrint() const;

  // The cells laid out for the run's list type (their count).
  int detailCells_ = 0;
  int totalCells_ = 0;
  // Whether the run's entry has an Address row (entities and places).
  bool hasAddress_ = false;
};

}  // namespace app
