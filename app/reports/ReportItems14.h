// TReportItems14 ("ITEMS14"): the simple listings of the item reports
// grouped by list entries (types 2 to 12, 14, 16, 17, 18) at the detail
// levels 0 to 2, one line an item, with a heading and a totals footer per
// group (GroupedTemplate.h), item book totals and grand totals.
//
// Bands in printing order: the page header; ColumnHeaderBand1 ("ITEM" and
// the level's columns) on every page; the book band (height 0) and the
// group headings; DetailBand1 (QRLabel20 the item, QRLabel21 to QRLabel24
// the level's columns, QRLabel26 the empty box's line); the footers of the
// zone (QRLabel3x), room (4x), group 2 (5x) and book (6x); SummaryBand1
// (8x). Each footer: its title, "Items:" and the count, the level's sums.
//
// Columns by level (left edges; amounts end where their heading ends):
//   0 descriptions  DESCRIPTION 164, ACQUIRED 496, STATUS (claims: TYPE)
//                   566, CURRENT VALUE (claims: CLAIM AMOUNT) 620
//   1 locations     BOX 164, PLACE 303, ROOM 442, ZONE 581; the location
//                   reports by place: BOX 164, ROOM 351, ZONE 538
//   2 amounts       DESCRIPTION 164, CURRENT VALUE 416, REPLACEMENT (claims:
//                   AMOUNT PAID) 530, AMOUNT PAID (claims: CLAIM VALUE) 638
// Sums: the claims reports (5, 12) the claim amount at level 0 and value,
// paid, claim amount at level 2 (none at level 1); the others value,
// replacement and paid. The box reports (2, 17) count boxes too.
//
// "Force New Page for Each Entry" breaks before a group heading by the
// type's rule, unless the page has just begun (PageJustStarted).
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>

#include "app/reports/GroupedTemplate.h"

namespace app {

class TReportItems14 : public TGroupedTemplate {
 public:
  explicit TReportItems14(ui::TComponent* owner);

  report::TReportBand* ColumnHeaderBand1;
  report::TReportLabel *colItem, *colDescription, *colCreated, *colStatus, *colValue;
  report::TReportBand* DetailBand1;
  report::TReportLabel *QRLabel20, *QRLabel21, *QRLabel22, *QRLabel23, *QRLabel24, *QRLabel26;
  report::TReportBand* SummaryBand1;

  // One level's totals: boxes, items and the three sums of the type.
  struct TListingTotals {
    int32_t Boxes = 0;
    int32_t Count = 0;
    rtl::Currency First, Second, Third;
  };
  TListingTotals GrandTotals, BookTotals, Group2Totals, Group3Totals, Group4Totals;
  bool PageJustStarted = false;

 private:
  struct TFooterLabels {
    report::TReportLabel* Title;
    report::TReportLabel* Count;
    report::TReportLabel* Caption;
    report::TReportLabel* Sums[3];
    report::TReportLabel* BoxesCaption;
    report::TReportLabel* Boxes;
    const char* DesignCaption;
  };
  TFooterLabels MakeFooter(report::TReportBand* band, char digit, const char* title, int titleLeft,
                           bool bold, const char* items, const char* caption);
  static void Style(report::TReportLabel* label, bool bold);
  void SetUpRun();
  void ApplyColumns();
  void PrintFooter(const TFooterLabels& labels, const TListingTotals& totals) const;
  void Group2BeforePrint();
  void FillListingLine(bool& printBand);
  void FillClosedClaimListingLine(bool& printBand);
  void BookFooterBeforePrint(bool& printBand);
  void SummaryBeforePrint(bool& printBand);
  bool ClaimsReport() const;
  // The location reports by place show no place column.
  bool LocationsByPlace() const;
  void Count(rtl::Currency first, rtl::Currency second, rtl::Currency third, bool amounts,
             bool allLevels);

  TFooterLabels zoneLabels_, roomLabels_, group2Labels_, bookLabels_, summaryLabels_;
  TDetailLevel level_ = TDetailLevel::Descriptions;
};

}  // namespace app
