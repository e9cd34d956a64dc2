// TReportItems18 ("ITEMS18"): the item reports grouped by list entries
// (types 2 to 12, 14, 16, 17, 18) at the detail levels 3 to 6: each item a
// block of labelled values with, at levels 4 and 6, its picture; per group,
// book and run the items, their money, claim amounts and, at the heavy
// levels, weight and volume. The page header and group headings are the
// grouped reports' (GroupedTemplate.h).
//
// Item block by level (band height; captions / values, in 1/96 inch):
//   3 light   92   item, book, status, acquired, from at 6/76; description
//                  at 252/339; the four amounts at 252/376; box, place,
//                  room, zone at 472/518
//   4 light   177  the picture 200 x 150 at (6, 7), the description under
//   + picture      it; item, book, status and the location at 254/318; the
//                  amounts at 538/656; how the item came at 538/596
//   5 heavy   192  three columns at 6/76, 272/335 (the location at 320) and
//                  540/604, rows 16 apart from 7
//   6 heavy   243  the picture with description, category and how the item
//   + picture      came under it; item, book, status, policy, claim,
//                  location, claim type, warranty and beneficiaries at
//                  256/320; amounts, model, serial, condition, color, sizes
//                  and weight at 538/656
// Amounts end 60 to the right of their column's values; sizes print feet
// "Ft." inches "in.", the weight pounds "lbs." ounces "oz.".
//
// Totals (footers and the summary, 56 high): the title; "Items:" and the
// count; "Claim Amount:" and its sum (the claims, policies and box
// reports, and the category and location reports with CLAIM checked);
// "Current Value:", "Paid Amount:", "Replace Cost:"; at the heavy levels
// "Weight:" pounds and ounces and "Cubic Volume:" feet and inches, carried
// through schema::WeightPair and VolumePair. The box reports count boxes.
//
// A group heading begins a new page when it and the first item block (and
// the room and zone headings under it) would not fit in what is left of
// the page; "Force New Page for Each Entry" breaks by the type's rule.
// Blocks are separated by a line, but for the first of the report and the
// first under a heading. An empty box prints its line in ChildBand1.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "app/reports/GroupedTemplate.h"
#include "app/reports/ItemBlock.h"

namespace app {

class TReportItems18 : public TGroupedTemplate {
 public:
  explicit TReportItems18(ui::TComponent* owner);

  // The printable height of a page.
  static constexpr int kPageSpace = 960;

  report::TReportBand* DetailBand1;
  report::TReportImage* QRImage1;
  report::TReportChildBand* ChildBand1;
  report::TReportLabel* QRNONE;
  report::TReportBand* SummaryBand1;

  // The values of the item block.
  report::TReportLabel *QRItemName, *QRBookName, *QRStatus, *QRLabel140, *QRLabel150, *QRLabel160,
      *QRLabel530, *QRModelNo, *QRSerialNo, *QRCondition, *QRColor, *QRDescription, *QRCategory,
      *QRPolicyName, *QRClaimName, *QRClaimType, *QRWarranty, *QRBoxName, *QRPlaceName, *QRRoomName,
      *QRZoneName, *QRPounds, *QROunces, *QRAcquiredDate, *QRAcquiredFRom, *QRAcquiredHow,
      *QRBeneficiary, *QRContingent, *QRHeightFeet, *QRHeightInches, *QRLengthFeet, *QRLengthInches,
      *QRWidthFeet, *QRWidthInches;

  TTotalsRecord GrandTotals, BookTotals, Group2Totals, Group3Totals, Group4Totals;
  int PageUsedHeight = 0;
  bool PageJustStarted = false;
  bool GroupHeadingPrinted = false;
  int ItemBlockHeight = 192;

 private:
  // A labelled value of the block: its caption, its value and, for a size
  // or the weight, its unit, second value and second unit.
  struct TField {
    report::TReportLabel* Caption;
    report::TReportLabel* Value;
    report::TReportLabel* Unit1 = nullptr;
    report::TReportLabel* Value2 = nullptr;
    report::TReportLabel* Unit2 = nullptr;
    bool Amount = false;
    bool Heavy = false;  // only at levels 5 and 6
  };
  // A footer's (or the summary's) totals block.
  struct TTotalsLabels {
    report::TReportLabel* Title;
    report::TReportLabel* Count;
    report::TReportLabel *ClaimCaption, *Claim;
    report::TReportLabel *Value, *Paid, *Replacement;
    report::TReportLabel *Pounds, *Ounces, *Feet, *Inches;
    std::vector<report::TReportLabel*> Sizes;  // weight and volume, captions and units too
    report::TReportLabel *BoxesCaption = nullptr, *Boxes = nullptr;
  };

  TField& AddField(const char* caption, report::TReportLabel*& value, const char* name,
                   bool amount = false, bool heavy = false);
  TField& AddPairField(const char* caption, report::TReportLabel*& value,
                       report::TReportLabel*& value2, const char* name, const char* name2,
                       const char* unit1, const char* unit2);
  TTotalsLabels MakeTotals(report::TReportBand* band, char digit, const char* titleName,
                           const char* title, int titleLeft, bool bold);

  void QuickRepBeforePrint();
  void SetUpRun();
  // The level's layout: every field off, then the level's ones placed.
  void LayOut(TDetailLevel level);
  void ClearDetailLabels();
  void FillDetailBlock(bool& printBand);
  void FillClosedClaimDetailBlock(bool& printBand);
  void ShowBlock(const TItemBlock& block, bool withBook);
  rtl::Currency LiveClaimAmount() const;
  bool ClaimTotals() const;
  bool Heavy() const;
  bool WithPictures() const;
  void PrintTotals(const TTotalsLabels& labels, const TTotalsRecord& totals) const;
  // Group heading breaks: forced by the option's rule, else when the rest
  // of the page cannot take `need`.
  void BreakUnlessRoom(report::TReportBand* heading, bool forced, int need);
  void Group2BeforePrint();
  void Group3BeforePrint();
  void Group4BeforePrint();
  void SummaryBeforePrint(bool& printBand);
  // A printed band adds its height to the page's.
  void Used(const report::TReportBand* band, bool printed);

  std::vector<TField> fields_;
  TTotalsLabels zoneLabels_, roomLabels_, group2Labels_, bookLabels_, summaryLabels_;
  TDetailLevel level_ = TDetailLevel::HeavyDetail;
  bool blockPrinted_ = false;  // an item block printed in this run
  bool roomForced_ = false;    // the room heading was forced to a new page
};

}  // namespace app
