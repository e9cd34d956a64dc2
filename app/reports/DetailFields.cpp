/*
 * Builds the labels of an item's detail block once and then only moves, switches and refills them.
 * The constructor registers a caption and a value for each field in fields_, which the later
 * passes go through. LayOut switches the whole list off and lets Column and Put switch on and
 * place what the level shows. Fill and Clear touch nothing but value texts, so a layout stays in
 * force from item to item until LayOut is called again.
 */
#include "app/reports/DetailFields.h"

#include <string>

namespace app {

namespace {

using report::TReportLabel;

}  // namespace

// The three report-specific captions are handed over here, but words_ keeps plain pointers and
// Fill still reads Inches, so that text must outlive this object. The block starts in the heavy
// design, so it is placed even if the caller never asks for a level.
TDetailFields::TDetailFields(TItemTemplate& form, report::TReportBand* band, const TWords& words)
    : form_(form), band_(band), words_(words) {
  QRItemName = Add("ITEM:", "QRItemName");
  QRItemName->Font()->SetStyle({ui::fsBold});
  QRBookName = Add("Book:", "QRBookName");
  QRStatus = Add("Status:", "QRStatus");
  QRLabel140 = Add("Current Value:", "QRLabel140", true);
  QRLabel150 = Add("Paid Amount:", "QRLabel150", true);
  QRLabel160 = Add(words.Replacement, "QRLabel160", true);
  QRLabel530 = Add("Claim Amount:", "QRLabel530", true);
  QRDescription = Add("Description:", "QRDescription");
  QRBoxName = Add("Box:", "QRBoxName");
  QRPlaceName = Add("Place:", "QRPlaceName");
  QRRoomName = Add("Room:", "QRRoomName");
  QRZoneName = Add("Zone:", "QRZoneName");
  QRAcquiredDate = Add("Acquired:", "QRAcquiredDate");
  QRAcquiredFrom = Add("Acq-From:", "QRAcquiredFrom");
  QRAcquiredHow = Add(words.AcquiredHow, "QRAcquiredHow");
  QRCategory = Add("Category:", "QRCategory");
  QRModelNo = Add("Model No:", "QRModelNo");
  QRSerialNo = Add("Serial No:", "QRSerialNo");
  QRColor = Add("Color:", "QRColor");
  QRCondition = Add("Condition:", "QRCondition");
  QRPolicyName = Add("Policy:", "QRPolicyName");
  QRClaimName = Add("Claim:", "QRClaimName");
  QRClaimType = Add("Claim Type:", "QRClaimType");
  QRWarranty = Add("Warranty:", "QRWarranty");
  QRPounds = Add("Weight:", "QRPounds");
  // The ounces have an empty caption: their value stands to the right of the pounds on the same
  // row, under the one caption "Weight:".
  QROunces = Add("", "QROunces");
  QRBeneficiary = Add("Beneficiary:", "QRBeneficiary");
  QRContingent = Add("Contingent:", "QRContingent");
  QRHeight = Add("Height:", "QRHeight");
  QRLength = Add("Length:", "QRLength");
  QRWidth = Add("Width:", "QRWidth");
  LayOut(TDetailLevel::HeavyDetail);
}

// The caption's name is the value's with "QR" replaced: "QRItemName" gives "capItemName". The name
// must therefore start with a two-letter prefix. Both labels start at 0, 0 and get their place
// from LayOut.
TReportLabel* TDetailFields::Add(const char* caption, const char* name, bool amount) {
  TField field;
  field.Caption = form_.NewLabel(band_, std::string("cap") + (name + 2), 0, 0, caption);
  field.Value = amount ? form_.NewAmount(band_, name, 0, 0) : form_.NewLabel(band_, name, 0, 0, "");
  field.Amount = amount;
  fields_.push_back(field);
  return field.Value;
}

// Finds the field by the identity of its value label, one after the other. A label that Add didn't
// make would yield the first field, the item name, so pass only the QR members.
const TDetailFields::TField& TDetailFields::FieldOf(const TReportLabel* value) const {
  for (const TField& f : fields_)
    if (f.Value == value) return f;
  return fields_.front();
}

// The `at` means two things: the left edge of a plain value, but the right edge of an amount, so
// that figures of different length line up on their last digit.
void TDetailFields::Put(TReportLabel* value, int left, int at, int top) {
  const TField& f = FieldOf(value);
  f.Caption->SetEnabled(true);
  f.Caption->SetLeft(left);
  f.Caption->SetTop(top);
  f.Value->SetEnabled(true);
  f.Value->SetTop(top);
  if (f.Amount)
    TItemTemplate::EndAt(f.Value, at);
  else
    f.Value->SetLeft(at);
}

// Plain fields and amounts can share one list: each value takes `at` or `amountEnd` by its own
// kind. Columns without amounts pass 0 for `amountEnd`, which is then never used. The rows follow
// the order of the list, so moving a name in it moves the field on the paper.
void TDetailFields::Column(std::initializer_list<TReportLabel*> values, int left, int at,
                           int amountEnd, int top, int step) {
  for (TReportLabel* value : values) {
    Put(value, left, FieldOf(value).Amount ? amountEnd : at, top);
    top += step;
  }
}

void TDetailFields::LayOut(TDetailLevel level) {
  // Everything goes off first because a level names only the fields it shows; without this, fields
  // of the previous level would stay on at their old places.
  for (TField& f : fields_) {
    f.Caption->SetEnabled(false);
    f.Value->SetEnabled(false);
  }
  // Undoes the wrapping that the heavy image level sets below, so that the levels can be changed
  // in any order.
  QRDescription->SetWordWrap(false);
  QRDescription->SetAutoSize(true);
  switch (level) {
    case TDetailLevel::LightDetail:
      // Rows at 3, 20, 37, 54 and 71. In the next column the amounts end at 440 while the
      // description, the fifth row, starts at 345.
      Column({QRItemName, QRBookName, QRStatus, QRAcquiredDate, QRAcquiredFrom}, 6, 70, 0, 3, 17);
      Column({QRLabel140, QRLabel150, QRLabel160, QRLabel530, QRDescription}, 272, 345, 440, 3, 17);
      Column({QRBoxName, QRPlaceName, QRRoomName, QRZoneName}, 480, 520, 0, 3, 17);
      break;
    case TDetailLevel::LightDetailImage:
      // The description stands alone under the picture; the columns beside it run from 7 down to 7
      // + 6 * 19 = 121.
      Put(QRDescription, 6, 70, 160);
      Column({QRItemName, QRBookName, QRStatus, QRBoxName, QRPlaceName, QRRoomName, QRZoneName},
             254, 318, 0, 7, 19);
      Column({QRLabel140, QRLabel150, QRLabel160, QRLabel530, QRAcquiredDate, QRAcquiredFrom,
              QRAcquiredHow},
             538, 608, 710, 7, 19);
      break;
    case TDetailLevel::HeavyDetailImage:
      // Five rows at 160, 176, 192, 208 and 224, all below the picture.
      Column({QRDescription, QRCategory, QRAcquiredDate, QRAcquiredFrom, QRAcquiredHow}, 6, 70, 0,
             160, 16);
      // The description keeps to the room under the picture.
      QRDescription->SetWordWrap(true);
      // Comes after Column, which has already placed the label. The 13 high box ends at 173, above
      // the category's row at 176, and its right edge at 70 + 180 = 250 stays short of the
      // captions at 256.
      QRDescription->SetBounds(70, 160, 180, 13);
      Column({QRItemName, QRBookName, QRStatus, QRPolicyName, QRClaimName, QRBoxName, QRPlaceName,
              QRRoomName, QRZoneName, QRClaimType, QRWarranty, QRBeneficiary, QRContingent},
             256, 320, 0, 7, 18);
      Column({QRLabel140, QRLabel150, QRLabel160, QRLabel530, QRModelNo, QRSerialNo, QRColor,
              QRCondition, QRHeight, QRLength, QRWidth, QRPounds},
             538, 608, 710, 7, 18);
      // Needs the weight's row, so it must follow the Column that places QRPounds: the twelfth
      // field there, at 7 + 11 * 18 = 205. The 0 places an empty caption and shows nothing.
      Put(QROunces, 0, 660, QRPounds->Top());
      break;
    default:  // the form's design: heavy detail
      // Twelve rows from 4 in steps of 15, which puts the description last, at 169, with no field
      // under it.
      Column({QRItemName, QRBookName, QRStatus, QRLabel140, QRLabel150, QRLabel160, QRLabel530,
              QRCategory, QRAcquiredDate, QRAcquiredFrom, QRAcquiredHow, QRDescription},
             6, 76, 196, 4, 15);
      Column({QRBoxName, QRPlaceName, QRRoomName, QRZoneName, QRPolicyName, QRClaimName,
              QRClaimType, QRWarranty, QRBeneficiary, QRContingent, QRCondition},
             272, 335, 0, 4, 15);
      Column({QRModelNo, QRSerialNo, QRColor, QRHeight, QRLength, QRWidth, QRPounds}, 540,
             words_.ThirdColumnValue, 0, 4, 15);
      // The ounces stand 52 to the right of the pounds, wherever the report puts its third column;
      // the row is 4 + 6 * 15 = 94.
      Put(QROunces, 0, words_.ThirdColumnValue + 52, QRPounds->Top());
      break;
  }
  // Keeps the two halves of the weight together: a level that leaves the pounds off shows no
  // ounces either.
  QROunces->SetEnabled(QRPounds->Enabled());
}

void TDetailFields::Clear() {
  // The captions stay, so a cleared block still prints its headings.
  for (const TField& f : fields_) f.Value->SetCaption("");
}

// With `heavy` false the remaining values keep what an earlier call gave them; that doesn't show
// as long as the layout in force is a light one. Pass the flag that fits the level given to
// LayOut.
void TDetailFields::Fill(const TItemBlock& block, const std::string& bookName, bool heavy) {
  QRItemName->SetCaption(block.Name);
  QRBookName->SetCaption(bookName);
  QRStatus->SetCaption(block.Status);
  QRLabel140->SetCaption(AmountText(block.Value));
  QRLabel150->SetCaption(AmountText(block.Paid));
  QRLabel160->SetCaption(AmountText(block.Replacement));
  QRLabel530->SetCaption(AmountText(block.Claim));
  QRDescription->SetCaption(block.Description);
  QRBoxName->SetCaption(block.Box);
  QRPlaceName->SetCaption(block.Place);
  QRRoomName->SetCaption(block.Room);
  QRZoneName->SetCaption(block.Zone);
  QRAcquiredDate->SetCaption(block.AcquiredDate);
  QRAcquiredFrom->SetCaption(block.AcquiredFrom);
  QRAcquiredHow->SetCaption(block.AcquiredHow);
  if (!heavy) return;
  // Five feet and three inches become "5 Ft.  3 " followed by the report's own word for inches.
  // Zeros are printed as well.
  auto size = [&](const TBlockSize& s) {
    return std::to_string(s.Feet) + " Ft.  " + std::to_string(s.Inches) + " " + words_.Inches;
  };
  QRCategory->SetCaption(block.Category);
  QRModelNo->SetCaption(block.ModelNo);
  QRSerialNo->SetCaption(block.SerialNo);
  QRColor->SetCaption(block.Color);
  QRCondition->SetCaption(block.Condition);
  QRPolicyName->SetCaption(block.Policy);
  QRClaimName->SetCaption(block.ClaimName);
  QRWarranty->SetCaption(block.Warranty);
  QRPounds->SetCaption(std::to_string(block.Pounds) + " lbs.");
  QROunces->SetCaption(std::to_string(block.Ounces) + " oz.");
  QRBeneficiary->SetCaption(block.Beneficiary);
  QRContingent->SetCaption(block.Contingent);
  QRHeight->SetCaption(size(block.Height));
  QRLength->SetCaption(size(block.Length));
  QRWidth->SetCaption(size(block.Width));
}

}  // namespace app
