// TReportItems12: the simple listing of the ALL ITEMS reports (types 1
// and 15) at the detail levels 0 to 2, one line an item, with totals per
// room, per category or place, per book and for the run.
//
// Bands in printing order:
//   PageHeaderBand1   the common header (ItemTemplates.h) and MyInfo
//   ColumnHeaderBand1 every page: "ITEM" and the level's columns
//   QRBookGroup       on RT0010, no text: each book after the first begins
//                     a new page; footer QRBookFooter "Item Book Totals"
//   QRGroup2Header    on RT0020 ("CATEGORY:" or "PLACE:" and the name);
//                     footer QRGroup2Footer
//   QRGroup3Header    on RT0030 ("ROOM:" and "For Place:"); footer
//                     QRGroup3Footer "Totals for Room"
//   DetailBand1       the item's line (QRLabel20 to QRLabel24)
//   SummaryBand1      "GRAND TOTALS": the count of printed lines (error
//                     lines too) and the money of the items
// Which groups print: the book group for all item books and one book, the
// second group for the orders CATEGORY, PLACE and ROOM, the room group for
// ROOM. The summary prints for "CONSOLIDATED", for all item books only
// with Print Grand Totals, never for one book.
//
// Threads: the GUI thread only.
#pragma once

#include "app/reports/ItemTemplates.h"

namespace app {

class TReportItems12 : public TItemTemplate {
 public:
  explicit TReportItems12(ui::TComponent* owner);

  report::TReportLabel* MyInfo;
  report::TReportBand* ColumnHeaderBand1;
  report::TReportLabel* colItem;
  report::TReportLabel* colDescription;
  report::TReportLabel* colCreated;
  report::TReportLabel* colStatus;
  report::TReportLabel* colValue;
  report::TReportGroup* QRBookGroup;
  report::TReportGroup* QRGroup2Header;
  report::TReportLabel* QRLabel10;
  report::TReportLabel* QRLabel11;
  report::TReportGroup* QRGroup3Header;
  report::TReportLabel* QRLabel5;
  report::TReportLabel* QRLabel14;
  report::TReportLabel* QRLabel7;
  report::TReportLabel* QRLabel8;
  report::TReportBand* DetailBand1;
  report::TReportLabel* QRLabel20;
  report::TReportLabel* QRLabel21;
  report::TReportLabel* QRLabel22;
  report::TReportLabel* QRLabel23;
  report::TReportLabel* QRLabel24;
  report::TReportBand* QRGroup3Footer;
  report::TReportBand* QRGroup2Footer;
  report::TReportLabel* QRLabel40;
  report::TReportBand* QRBookFooter;
  report::TReportBand* SummaryBand1;
  report::TReportExpr* QRExpr1;

  // The totals of the run, the book, the second group and the room group.
  TTotalsRecord GrandTotals, BookTotals, Group2Totals, Group3Totals;

 private:
  // A footer's (or the summary's) count, caption and three sums.
  struct TTotalsLabels {
    report::TReportLabel* Title;
    report::TReportText* Count;
    report::TReportLabel* Caption;
    report::TReportLabel* Value;
    report::TReportLabel* Replacement;
    report::TReportLabel* Paid;
    const char* DesignCaption;
  };
  TTotalsLabels MakeTotals(report::TReportBand* band, const char* title, bool boldTitle,
                           const char* itemsCaption, const char* first, const char* caption);
  void SetUpRun();
  void SetColumns(TDetailLevel level);
  void PrintTotals(const TTotalsLabels& labels, const TTotalsRecord& totals);

  void PageHeaderBand1BeforePrint(bool& printBand);
  void QRTitle2Print(ui::AnsiString& value);
  void QRBookGroupBeforePrint(bool& printBand);
  void QRLabel11Print(ui::AnsiString& value);
  void QRLabel14Print(ui::AnsiString& value);
  void DetailBand1BeforePrint(bool& printBand);
  void SummaryBand1BeforePrint(bool& printBand);

  TTotalsLabels group3Labels_, group2Labels_, bookLabels_, summaryLabels_;
  TDetailLevel level_ = TDetailLevel::Descriptions;
};

}  // namespace app
