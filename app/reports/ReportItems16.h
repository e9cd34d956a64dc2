// TReportItems16: the item detail of the ALL ITEMS reports (types 1 and
// 15) at the detail levels 3 to 6: one band an item with its labelled
// fields, at levels 4 and 6 its picture, and per room, category or place,
// book and run the item count, the money, the claim amounts and, at levels
// 5 and 6, the weight and the cubic volume.
//
// Layouts (detail band height):
//   3 light detail             92   item, book, status, acquired at the
//                                   left; amounts and the description in
//                                   the middle; box, place, room, zone
//   4 light detail & image    177   the picture (200 x 150) with the
//                                   description under it; item, book,
//                                   status and location at 254; amounts
//                                   and how the item was acquired at 538
//   5 heavy detail            192   three columns at 6, 272 and 540
//   6 heavy detail & image    243   the picture with description,
//                                   category and acquired under it; two
//                                   columns at 256 and 538
// A group heading stays on the page of its first item: it begins a new
// page when less room is left than it takes with one item (the template
// keeps the height it used on the page, as the page header, groups,
// details and footers print).
//
// Threads: the GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "app/reports/DetailFields.h"
#include "app/reports/ItemTemplates.h"

namespace app {

class TReportItems16 : public TItemTemplate {
 public:
  explicit TReportItems16(ui::TComponent* owner);

  // The printable height of a page.
  static constexpr int kPageSpace = 960;

  report::TReportGroup* QRBookGroup;
  report::TReportBand* QRBookFooter;
  report::TReportGroup* QRGroup2Header;
  report::TReportLabel* QRLabel10;
  report::TReportLabel* QRLabel11;
  report::TReportBand* QRGroup2Footer;
  report::TReportGroup* QRGroup3Header;
  report::TReportLabel* QRLabel12;
  report::TReportLabel* QRLabel14;
  report::TReportLabel* QRLabel15;
  report::TReportLabel* QRLabel16;
  report::TReportBand* QRGroup3Footer;
  report::TReportBand* DetailBand1;
  report::TReportImage* QRImage1;
  report::TReportBand* SummaryBand1;
  report::TReportLabel* QRLabel40;

  // The fields of the detail band.
  std::unique_ptr<TDetailFields> Fields;

  TTotalsRecord GrandTotals, BookTotals, Group2Totals, Group3Totals;

  // The height used on the current page, and whether nothing below the
  // headers printed on it yet.
  int UsedHeight() const { return used_; }

 private:
  // A footer's (or the summary's) labels.
  struct TTotalsLabels {
    report::TReportLabel* Title;
    report::TReportLabel* Count;
    report::TReportLabel* Value;
    report::TReportLabel* Paid;
    report::TReportLabel* Replacement;
    std::vector<report::TReportLabel*> Claim;  // caption and sum
    std::vector<report::TReportLabel*> Sizes;  // weight and volume, captions and values
    report::TReportLabel* Weight;
    report::TReportLabel* Volume;
  };

  TTotalsLabels MakeTotals(report::TReportBand* band, const std::string& prefix, const char* title);
  void PrintTotals(const TTotalsLabels& labels, const TTotalsRecord& totals) const;
  rtl::Currency ClaimAmount() const;
  void ShowPicture();
  void KeepHeadingWithItem(report::TReportBand* header, int need);

  void QuickRepBeforePrint();
  void PageHeaderBand1BeforePrint();
  void SetUpRun();
  void QRTitle2Print(ui::AnsiString& value);
  void DetailBand1BeforePrint(bool& printBand);
  void SummaryBand1BeforePrint(bool& printBand);
  // A printed band adds its height to the page's.
  void Used(const report::TReportBand* band, bool printed);

  TTotalsLabels group3Labels_, group2Labels_, bookLabels_, summaryLabels_;
  TDetailLevel level_ = TDetailLevel::HeavyDetail;
  int used_ = 0;
  bool firstOnPage_ = true;
  std::string currentBook_;
  int32_t currentBookNo_ = -1;
};

}  // namespace app
