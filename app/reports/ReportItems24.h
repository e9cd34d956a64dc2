// TReportItems24: the value history (report type 13) of the report
// options: for each item its value-change settings and, with INCLUDE
// HISTORY, one line per change of its value. The lines are the value
// history's (ItemLines.h): RT0010 the book, RT0020 the item's key; with the
// history RT0030 tells the line's kind: "~NONE" no history, "99999999" the
// item's closing line, else a change's date (RT0600) with the old value
// (RT0400) and the new (RT0410).
//
// The options' lists mean here: the book list all books, consolidated or
// one book; the detail list ("Items") 0 ALL ITEMS, 1 VALUE CHANGES ONLY;
// the order list ("Report Type") 0 EXCLUDE HISTORY, 1 INCLUDE HISTORY.
//
// Bands in printing order (positions in 1/96 inch):
//   PageHeaderBand1  68: the common header, QRTitle4 the value types,
//                    ReportID "RP0370"
//   QRBookGroup      on RT0010, without the history: each book on a page
//                    of its own; footer QRBookFooter
//   QRBookGroup2     the same with the history; footer QRBookFooter2
//   QRGroup2Header   on RT0020, with the history: the item's block (158)
//                    and the history's column captions
//   DetailBand1      without the history the item's block in a frame (134,
//                    a rule above the first item of a book and every sixth
//                    after it); with it one line of the history (19)
//   SummaryBand1     "Grand Totals", for all books or consolidated, with
//                    Print Grand Totals
// The item's block: three columns at 4, 272 and 524 (see the .cpp). Each
// item found adds 1 and its current value to the book's and the run's
// totals; an item not found prints its name and "*** ITEM NOT FOUND ***".
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/reports/ItemTemplates.h"

namespace app {

// The value type as the value history words it: 0 "*NO SELECTION", 1 to
// 11 the type's name, any other "*** UNKNOWN ***".
std::string ValueTypeWord(int32_t valueType);

class TReportItems24 : public TItemTemplate {
 public:
  explicit TReportItems24(ui::TComponent* owner);

  // The printable height of a page.
  static constexpr int kPageSpace = 960;

  // The labels of an item's block: a caption and a value each.
  struct TBlock {
    report::TReportLabel *Name, *Description, *Book, *Category, *Status, *Condition, *Acquired,
        *Paid, *Replacement, *ValueType, *Percent, *Years, *Final, *BaseCaption, *Base, *Original,
        *Current, *Start, *End, *LastChange, *NextChange, *ChangesCaption, *Changes;
    std::vector<report::TReportLabel*> Captions, Values;
  };

  report::TReportLabel* QRTitle4;
  report::TReportLabel* ReportID;
  report::TReportGroup* QRBookGroup;
  report::TReportBand* QRBookFooter;
  report::TReportGroup* QRBookGroup2;
  report::TReportBand* QRBookFooter2;
  report::TReportGroup* QRGroup2Header;
  TBlock HeaderBlock;
  report::TReportBand* DetailBand1;
  TBlock DetailBlock;
  // The history line.
  report::TReportLabel *lblChanged, *lblOldValue, *lblNewValue, *lblChangeType, *lblValueType;
  report::TReportBand* SummaryBand1;

  TTotalsRecord GrandTotals, BookTotals;

 private:
  TBlock MakeBlock(report::TReportBand* band, const std::string& prefix);
  // The footer's (and the summary's) labels: the count and the value.
  struct TTotalsLabels {
    report::TReportLabel *Count, *Value;
  };
  TTotalsLabels MakeTotals(report::TReportBand* band, const std::string& prefix, const char* title);
  void ClearBlock(TBlock& block);
  // Finds the line's item and fills the block; false, with the name and
  // the error, when there is none.
  bool FillBlock(TBlock& block);
  void PrintTotals(const TTotalsLabels& labels, const TTotalsRecord& totals);

  void QuickRepBeforePrint();
  void PageHeaderBand1BeforePrint();
  void SetUpRun();
  void QRTitle2Print(ui::AnsiString& value);
  void QRGroup2HeaderBeforePrint();
  void DetailBand1BeforePrint();
  void DetailBand1AfterPrint(bool printed);
  void SummaryBand1BeforePrint(bool& printBand);
  void Used(const report::TReportBand* band, bool printed);

  TTotalsLabels bookLabels_, book2Labels_, summaryLabels_;
  bool history_ = false;
  bool newPage_ = false;
  int lineCounter_ = 7;
  int used_ = 0;
  bool firstOnPage_ = true;
  // The item of the history's lines: its value type, none when not found.
  bool itemFound_ = false;
  int32_t itemValueType_ = 0;
  int32_t currentBookNo_ = -1;
  std::string currentBook_;
};

}  // namespace app
