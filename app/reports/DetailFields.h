// The labelled fields of an item's detail block on a detail band, as the
// item detail (TReportItems16) and the detail of a single item (RP0500)
// print them: each field a caption and a value label (amounts
// right-aligned), laid out for the detail level, filled from the item's
// block (ItemBlock.h).
//
// Layouts (the band's height is the caller's):
//   3 light detail            item, book, status, acquired and from at 6;
//                             the four amounts and the description at
//                             272; box, place, room, zone at 480
//   4 light detail & image    the picture (200 x 150 at 6, 7) with the
//                             description under it at 160; item, book,
//                             status and location at 254 (values 318);
//                             amounts and how the item came at 538
//   5 heavy detail (design)   three columns: captions at 6 (values 76,
//                             amounts ending at 196), 272 (values 335),
//                             540 (values at the caller's third column)
//   6 heavy detail & image    the picture with the description, category
//                             and acquisition under it (160 to 224); two
//                             columns at 256/320 and 538/608
// The fields of the heavy levels (category, model, serial, color,
// condition, policy, claim, claim type, warranty, weight, beneficiaries,
// sizes) are off at levels 3 and 4; how the item came is off at level 3.
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "app/reports/ItemBlock.h"
#include "app/reports/ReportChoices.h"

namespace app {

class TDetailFields {
 public:
  // The words that differ between the reports.
  struct TWords {
    const char* Replacement;  // the replacement's caption
    const char* AcquiredHow;  // how the item came: its caption
    const char* Inches;       // after a size's inches
    int ThirdColumnValue;     // the heavy design's third column of values
  };

  TDetailFields(TItemTemplate& form, report::TReportBand* band, const TWords& words);

  report::TReportLabel *QRItemName, *QRBookName, *QRStatus, *QRLabel140, *QRLabel150, *QRLabel160,
      *QRLabel530, *QRDescription, *QRBoxName, *QRPlaceName, *QRRoomName, *QRZoneName,
      *QRAcquiredDate, *QRAcquiredFrom, *QRAcquiredHow, *QRCategory, *QRModelNo, *QRSerialNo,
      *QRColor, *QRCondition, *QRPolicyName, *QRClaimName, *QRClaimType, *QRWarranty, *QRPounds,
      *QROunces, *QRBeneficiary, *QRContingent, *QRHeight, *QRLength, *QRWidth;

  // Switches on the fields of the level and places them; the others off.
  void LayOut(TDetailLevel level);
  // Every value empty.
  void Clear();
  // The block's values; the heavy levels' fields too when `heavy`.
  void Fill(const TItemBlock& block, const std::string& bookName, bool heavy);

 private:
  struct TField {
    report::TReportLabel* Caption;
    report::TReportLabel* Value;
    bool Amount;
  };
  report::TReportLabel* Add(const char* caption, const char* name, bool amount = false);
  const TField& FieldOf(const report::TReportLabel* value) const;
  // A field's caption at `left` and its value at `at` (an amount ends
  // there), on the row at `top`.
  void Put(report::TReportLabel* value, int left, int at, int top);
  // Fields one under the other from `top`, `step` apart.
  void Column(std::initializer_list<report::TReportLabel*> values, int left, int at, int amountEnd,
              int top, int step);

  TItemTemplate& form_;
  report::TReportBand* band_;
  TWords words_;
  std::vector<TField> fields_;
};

}  // namespace app
