// TfrmReportItems40: "Automatic Value Changes" (RP0400), the item values
// the last value run changed, book by book: each book's changes, its
// total value before the run (BK0575) and now (BK0060), and the bookset's
// (SC2015, SC1640). It prints the value run's lines of Reports (one a
// changed item: RT0010 the book's key, RT0020 the item's, RT0210 the book,
// RT0310 its name, RT0320 the item's, RT0400 the value before, RT0410
// after, RT0420 the change, RT0600 its date); the request is the data
// module's report fields (the bookset, the two date flags).
//
// Bands in printing order (positions in 1/96 inch):
//   PageHeaderBand1    57: myDate, myTime; QRTitle1 (14 point bold),
//                      QRTitle2 the book line (10 point bold), QRSysData1,
//                      ReportID "RP0400"
//   ColumnHeaderBand1  every page, bold 9 point: "Item / Description" 1,
//                      "Date Changed" 230, "Old Value" 356, "New Value"
//                      472, "Change" 592, "Percent" 666
//   QRGroup1           on RT0010, no text: each book on a page of its own
//   DetailBand1        22: the item, the date (centred at 231), old, new,
//                      change and percent right-aligned, "%" at 704
//   ChildBand1         36, kept with it: the description at 12, the value
//                      type at 448
//   QRBookFooter       87: the book's description, changes, totals
//   SummaryBand1       67: the bookset's
// Without lines it prints one empty line saying "*** NO VALUE UPDATES
// PENDING ***" and zero totals.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/reports/ItemTemplates.h"
#include "platform/rtl/Currency.h"

namespace app {

class TfrmReportItems40 : public TItemTemplate {
 public:
  explicit TfrmReportItems40(ui::TComponent* owner);

  // The set-up of the coming run is due (RunReportById sets it).
  bool SetupPending = false;

  report::TReportLabel* ReportID;
  report::TReportBand* ColumnHeaderBand1;
  report::TReportGroup* QRGroup1;
  report::TReportBand* QRBookFooter;
  report::TReportBand* DetailBand1;
  report::TReportChildBand* ChildBand1;
  report::TReportBand* SummaryBand1;
  // The line and its child.
  report::TReportLabel *lblItem, *lblDate, *lblOldValue, *lblNewValue, *lblChange, *lblPercent,
      *lblPercentSign, *lblDescription, *lblValueType;
  // The book footer's and the summary's figures.
  struct TFigures {
    report::TReportLabel *Changes, *TotalChange, *OldTotal, *NewTotal, *Percent;
  };
  report::TReportLabel *lblBookName, *lblBookDesc;
  TFigures BookFigures, GrandFigures;

 private:
  TFigures MakeFigures(report::TReportBand* band, const std::string& prefix, int top, bool summary);
  void PageHeaderBand1BeforePrint();
  void QRTitle2Print(ui::AnsiString& value);
  void DetailBand1BeforePrint();
  void ChildBand1BeforePrint();
  void QRBookFooterBeforePrint();
  void SummaryBand1BeforePrint();
  std::string DateText(rtl::TDateTime date) const;

  // The book's lines since its last footer.
  struct TBookTotals {
    int32_t Count = 0;
    rtl::Currency Old, New;
  } book_;
  int32_t grandCount_ = 0;
  bool noLines_ = false;
  int32_t bookset_ = 0;
  bool dayFirst_ = false, dashDates_ = false;
  int32_t currentBookNo_ = -1;
  std::string currentBook_;
};

// The value type of an item as this report words it: 0 "*No Changes",
// 1 to 11 the type's name, any other "*** Value Type is Unknown ***".
std::string ValueChangeTypeText(int32_t valueType);

// (after - before) x 100 / before as "##0.0"; "0.0" for before 0.
std::string ChangePercentText(rtl::Currency before, rtl::Currency after);

}  // namespace app
