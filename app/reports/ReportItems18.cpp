/*
 * Prints grouped item reports as blocks of captioned fields, with headings, footers and totals
 * around them. The constructor makes the controls and a table of fields; QuickRepBeforePrint
 * restores the design state before a run, and SetUpRun then applies the type and level, and LayOut
 * places the fields. For each line the detail handler fills a block from the Items or the History
 * table and adds it to the totals records, which the footers print and clear. PageUsedHeight and
 * PageJustStarted carry the state of the page between the handlers, and the headings use them to
 * choose page breaks.
 */
#include "app/reports/ReportItems18.h"

#include <initializer_list>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ReportPicture.h"
#include "app/reports/ReportWork.h"
#include "platform/rtl/Cp1252.h"
#include "schema/HistoryFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

using enum TItemReport;
using report::TReportBand;
using report::TReportLabel;
namespace it = schema::items;
namespace xh = schema::history;
namespace rt = schema::reports;

// This is also the height of the heavy detail block, and it is what SetUpRun falls back on when
// the level is not one of 3 to 6.
constexpr int kDesignBlockHeight = 192;
constexpr int kTotalsHeight = 56;
// Applies to the design only: SetUpRun sets the height to 0, and the band then serves for its page
// break alone.
constexpr int kBookBandHeight = 24;
// An amount ends this far right of where its column's values begin.
constexpr int kAmountWidth = 60;
// The lines of a totals block.
constexpr int kLine1 = 5, kLine2 = 21, kLine3 = 37;

// The block's height at the levels 3 to 6.
constexpr int kBlockHeights[4] = {92, 177, 192, 243};

// The top of line n in the heavy detail layout, counted from 0. Row(0) is 7 and Row(10), the last
// one used, is 167, which leaves room for a line in the block of 192.
int Row(int n) {
  return 7 + 16 * n;
}

// These are the types whose second heading has to reserve room for the headings of the third and
// fourth groups too, when those are on.
bool IsLocation(TItemReport type) {
  return IsType(type, {Locations, LocationsUnboxed, LocationsBoxed});
}

std::string Number(int64_t value) {
  return std::to_string(value);
}

}  // namespace

// Makes the controls and hangs the handlers on them. The order matters in places: the fields need
// DetailBand1, the totals loop needs the footers' labels, and the reset at the end touches nearly
// everything made before it.
TReportItems18::TReportItems18(ui::TComponent* owner)
    : TGroupedTemplate(owner, "ReportItems18", TGroupedKind::Detail) {
  using namespace report;
  QuickRep->BeforePrint = [this](ui::TObject*, bool&) { QuickRepBeforePrint(); };
  // The set-up comes first, so the height of the header is read after the run's changes. The
  // height is assigned and not added, because a new page has nothing else on it yet.
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool&) {
    if (ReportUnit.ReportSetupPending) SetUpRun();
    PageUsedHeight = PageHeaderBand1->Height();
    PageJustStarted = true;
  };

  QRBookGroup->SetHeight(kBookBandHeight);
  QRBookGroup->BeforePrint = [this](ui::TObject*, bool&) { QRBookGroup->SetForceNewPage(true); };
  // A book always begins a page, so the heading after it counts as the first on that page and is
  // not forced to a further one. A book band that is off has started no page and must leave the
  // flag alone.
  QRBookGroup->AfterPrint = [this](ui::TObject*, bool printed) {
    Used(QRBookGroup, printed);
    if (QRBookGroup->Enabled()) PageJustStarted = true;
  };
  QRGroup2Header->BeforePrint = [this](ui::TObject*, bool&) { Group2BeforePrint(); };
  QRGroup3Header->BeforePrint = [this](ui::TObject*, bool&) { Group3BeforePrint(); };
  QRGroup4Header->BeforePrint = [this](ui::TObject*, bool&) { Group4BeforePrint(); };
  // A heading that is switched off changes no flags. After one that is on, the page no longer
  // counts as fresh, and its page break is dropped so that it does not carry over to the next
  // heading.
  for (TReportBand* heading :
       std::initializer_list<TReportBand*>{QRGroup2Header, QRGroup3Header, QRGroup4Header})
    heading->AfterPrint = [this, heading](ui::TObject*, bool printed) {
      Used(heading, printed);
      if (!heading->Enabled()) return;
      PageJustStarted = false;
      heading->SetForceNewPage(false);
    };

  DetailBand1 = NewBand(rbDetail, "DetailBand1", kDesignBlockHeight);
  // Fills the block for one line. The set-up is tried here as well as in the page header; the
  // pending flag makes sure that only the first of the two does it.
  DetailBand1->BeforePrint = [this](ui::TObject*, bool& print) {
    if (ReportUnit.ReportSetupPending) SetUpRun();
    ClearDetailLabels();
    if (QuickRep->DataSet()->IsEmpty()) {
      print = false;
      return;
    }
    if (Type() == ClosedClaims)
      FillClosedClaimDetailBlock(print);
    else
      FillDetailBlock(print);
    // The line on top separates two blocks that follow each other directly. It is left out above
    // the first block of the run and right below a group heading.
    DetailBand1->Frame()->DrawTop = blockPrinted_ && !GroupHeadingPrinted;
  };
  // The flags change only when the block has really printed. An item that was left out therefore
  // does not use up the heading, and the next block still prints without its top line.
  DetailBand1->AfterPrint = [this](ui::TObject*, bool printed) {
    if (!printed) return;
    GroupHeadingPrinted = false;
    blockPrinted_ = true;
    Used(DetailBand1, printed);
    PageJustStarted = false;
  };
  QRImage1 = new TReportImage(this, DetailBand1);
  QRImage1->SetName("QRImage1");
  QRImage1->SetStretch(true);
  QRImage1->SetCenter(true);
  QRImage1->Frame()->DrawTop = true;
  QRImage1->Frame()->DrawBottom = true;

  // The fields are made at 0, 0 and get their places from LayOut. The order of these calls does
  // not set the order on the page, since LayOut finds a field by its value label.
  TField* f = &AddField("ITEM:", QRItemName, "QRItemName");
  f->Value->Font()->SetStyle({ui::fsBold});
  AddField("Book:", QRBookName, "QRBookName");
  AddField("Status:", QRStatus, "QRStatus");
  AddField("Current Value:", QRLabel140, "QRLabel140", true);
  AddField("Paid Amount:", QRLabel150, "QRLabel150", true);
  AddField("Replace Cost:", QRLabel160, "QRLabel160", true);
  AddField("Claim Amount:", QRLabel530, "QRLabel530", true);
  AddField("Model No:", QRModelNo, "QRModelNo", false, true);
  AddField("Serial No:", QRSerialNo, "QRSerialNo", false, true);
  AddField("Condition:", QRCondition, "QRCondition", false, true);
  AddField("Color:", QRColor, "QRColor", false, true);
  AddField("Description:", QRDescription, "QRDescription");
  AddField("Category:", QRCategory, "QRCategory", false, true);
  AddField("Policy:", QRPolicyName, "QRPolicyName", false, true);
  AddField("Claim:", QRClaimName, "QRClaimName", false, true);
  AddField("Claim Type:", QRClaimType, "QRClaimType", false, true);
  AddField("Warranty:", QRWarranty, "QRWarranty", false, true);
  AddField("Box:", QRBoxName, "QRBoxName");
  AddField("Place:", QRPlaceName, "QRPlaceName");
  AddField("Room:", QRRoomName, "QRRoomName");
  AddField("Zone:", QRZoneName, "QRZoneName");
  AddPairField("Weight:", QRPounds, QROunces, "QRPounds", "QROunces", "lbs.", "oz.");
  AddField("Acquired:", QRAcquiredDate, "QRAcquiredDate");
  AddField("Acq-From:", QRAcquiredFRom, "QRAcquiredFRom");
  AddField("Acq-How:", QRAcquiredHow, "QRAcquiredHow");
  AddField("Beneficiary:", QRBeneficiary, "QRBeneficiary", false, true);
  AddField("Contingent:", QRContingent, "QRContingent", false, true);
  AddPairField("Height:", QRHeightFeet, QRHeightInches, "QRHeightFeet", "QRHeightInches", "Ft.",
               "in.");
  AddPairField("Length:", QRLengthFeet, QRLengthInches, "QRLengthFeet", "QRLengthInches", "Ft.",
               "in.");
  AddPairField("Width:", QRWidthFeet, QRWidthInches, "QRWidthFeet", "QRWidthInches", "Ft.", "in.");

  // The child band stands in for the block of an empty box: its handler prints it on exactly the
  // lines for which FillDetailBlock holds the detail band back, as both ask EmptyBoxLine.
  ChildBand1 = new TReportChildBand(this, QuickRep, DetailBand1);
  ChildBand1->SetName("ChildBand1");
  ChildBand1->SetHeight(24);
  QRNONE = NewLabel(ChildBand1, "QRNONE", 0, 5, "**** THERE ARE NO ITEMS IN THIS BOX ****");
  QRNONE->SetAlignment(ui::taCenter);
  QRNONE->SetAlignToBand(true);
  ChildBand1->BeforePrint = [this](ui::TObject*, bool& print) { print = EmptyBoxLine(); };
  ChildBand1->AfterPrint = [this](ui::TObject*, bool printed) { Used(ChildBand1, printed); };

  // The digit keeps the label names of the five sets apart, and '6' and '7' also bring the box
  // count. The group titles are starting values, which SetUpRun replaces with those of the report
  // type.
  zoneLabels_ = MakeTotals(QRGroup4Footer, '3', "QRLabel30", "Totals for Zone", 34, false);
  roomLabels_ = MakeTotals(QRGroup3Footer, '4', "QRLabel40", "Totals for Room", 24, false);
  group2Labels_ = MakeTotals(QRGroup2Footer, '5', "QRLabel50", "Totals for Box", 14, false);
  bookLabels_ = MakeTotals(QRBookFooter, '6', "QRLabel60", "Item Book Totals", 2, true);
  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", kTotalsHeight);
  summaryLabels_ = MakeTotals(SummaryBand1, '7', "lblGrandTotals", "GrandTotals", 2, true);

  struct TFooter {
    TReportBand* Band;
    TTotalsLabels* Labels;
    TTotalsRecord* Totals;
    bool Inner;
  };
  // The handlers copy footer, but it holds pointers to members, so they see the labels and sums as
  // they stand at print time. GrandTotals is left out because it must last until the summary.
  for (const TFooter& footer : {TFooter{QRGroup4Footer, &zoneLabels_, &Group4Totals, true},
                                TFooter{QRGroup3Footer, &roomLabels_, &Group3Totals, true},
                                TFooter{QRGroup2Footer, &group2Labels_, &Group2Totals, true},
                                TFooter{QRBookFooter, &bookLabels_, &BookTotals, false}}) {
    footer.Band->BeforePrint = [this, footer](ui::TObject*, bool&) {
      // The group's footer is drawn off the last block only when it counted
      // an item.
      if (footer.Band == QRGroup2Footer) QRGroup2Footer->Frame()->DrawTop = Group2Totals.Count > 0;
      PrintTotals(*footer.Labels, *footer.Totals);
    };
    footer.Band->AfterPrint = [this, footer](ui::TObject*, bool printed) {
      // The box count is kept for the book and the run only.
      const int32_t boxes = footer.Totals->Boxes;
      footer.Totals->Clear();
      if (footer.Band == QRGroup3Footer || footer.Band == QRGroup4Footer)
        footer.Totals->Boxes = boxes;
      Used(footer.Band, printed);
      // A group footer takes up room on the page, so the page is no longer fresh for the next
      // heading. The book footer is excepted, as the book after it starts a page of its own.
      if (printed && footer.Inner) PageJustStarted = false;
      footer.Band->SetForceNewPage(false);
    };
  }
  SummaryBand1->BeforePrint = [this](ui::TObject*, bool& print) { SummaryBeforePrint(print); };
  QuickRepBeforePrint();
}

// Makes a caption and a value label, stores the value in the form's member through the reference,
// and records both in fields_. The caption's name drops the first two letters of the value's name,
// so "QRStatus" gives "capStatus"; a name must therefore have at least two characters.
TReportItems18::TField& TReportItems18::AddField(const char* caption, TReportLabel*& value,
                                                 const char* name, bool amount, bool heavy) {
  TField field;
  field.Caption = NewLabel(DetailBand1, std::string("cap") + (name + 2), 0, 0, caption);
  value = amount ? NewAmount(DetailBand1, name, 0, 0) : NewLabel(DetailBand1, name, 0, 0, "");
  field.Value = value;
  field.Amount = amount;
  field.Heavy = heavy;
  fields_.push_back(field);
  return fields_.back();
}

// Adds a measure in two units, such as pounds and ounces. The first value goes in as an ordinary
// field; the other three labels are then written through the returned reference, so that they land
// in the entry LayOut reads and not in a copy.
TReportItems18::TField& TReportItems18::AddPairField(const char* caption, TReportLabel*& value,
                                                     TReportLabel*& value2, const char* name,
                                                     const char* name2, const char* unit1,
                                                     const char* unit2) {
  TField& field = AddField(caption, value, name, false, true);
  field.Unit1 = NewLabel(DetailBand1, std::string("unit") + (name + 2), 0, 0, unit1);
  value2 = NewLabel(DetailBand1, name2, 0, 0, "");
  field.Value2 = value2;
  field.Unit2 = NewLabel(DetailBand1, std::string("unit") + (name2 + 2), 0, 0, unit2);
  return field;
}

// Makes the same block of sums for a footer or the summary. The names are built from the digit, so
// '5' gives QRLabel52 for the count and QRLabel51 for the claim amount. The three lines lie at 5,
// 21 and 37 in a band of 56.
TReportItems18::TTotalsLabels TReportItems18::MakeTotals(TReportBand* band, char digit,
                                                         const char* titleName, const char* title,
                                                         int titleLeft, bool bold) {
  const std::string base = std::string("QRLabel") + digit;
  band->SetHeight(kTotalsHeight);
  band->Frame()->DrawTop = true;
  TTotalsLabels l;
  l.Title = NewLabel(band, titleName, titleLeft, kLine1, title, bold);
  NewLabel(band, base + "Items", 129, kLine1, "Items:");
  l.Count = NewAmount(band, base + "2", 230, kLine1);
  l.ClaimCaption = NewLabel(band, base + "J", 68, kLine3, "Claim Amount:");
  l.Claim = NewAmount(band, base + "1", 230, kLine3);
  NewLabel(band, base + "ValueCaption", 257, kLine1, "Current Value:");
  l.Value = NewAmount(band, base + "3", 450, kLine1);
  NewLabel(band, base + "PaidCaption", 257, kLine2, "Paid Amount:");
  l.Paid = NewAmount(band, base + "4", 450, kLine2);
  NewLabel(band, base + "ReplaceCaption", 257, kLine3, "Replace Cost:");
  l.Replacement = NewAmount(band, base + "5", 450, kLine3);
  l.Pounds = NewAmount(band, base + "6", 600, kLine1);
  l.Ounces = NewAmount(band, base + "7", 670, kLine1);
  l.Feet = NewAmount(band, base + "8", 600, kLine2);
  l.Inches = NewAmount(band, base + "9", 670, kLine2);
  // The value labels are listed here next to their captions and units, so that one loop can switch
  // the whole weight and volume part on or off.
  l.Sizes = {NewLabel(band, base + "WeightCaption", 466, kLine1, "Weight:"),
             l.Pounds,
             NewLabel(band, base + "Lbs", 604, kLine1, "LBS."),
             l.Ounces,
             NewLabel(band, base + "Ozs", 674, kLine1, "OZS."),
             NewLabel(band, base + "VolumeCaption", 466, kLine2, "Cubic Volume:"),
             l.Feet,
             NewLabel(band, base + "Ft", 604, kLine2, "FT."),
             l.Inches,
             NewLabel(band, base + "In", 674, kLine2, "IN.")};
  // Only the book footer and the summary show a box count. PrintTotals tests Boxes before it
  // writes, because the group footers have no such label.
  if (digit == '6' || digit == '7') {
    l.BoxesCaption = NewLabel(band, std::string("lblBoxes") + digit + "0", 129, kLine2, "Boxes:");
    l.Boxes = NewAmount(band, std::string("QRBoxes") + digit + "0", 230, kLine2);
  }
  return l;
}

// Runs before each run and once at the end of the constructor. SetUpRun changes some settings in
// one direction only, such as switching the summary off or the box counts on, so those have to be
// put back here or they would carry over into the next run.
void TReportItems18::QuickRepBeforePrint() {
  // The layout of the form, whatever an earlier run changed.
  PageUsedHeight = 0;
  GroupHeadingPrinted = false;
  blockPrinted_ = false;
  roomForced_ = false;
  ResetHeadings();
  QRBookGroup->SetHeight(kBookBandHeight);
  DetailBand1->Frame()->DrawTop = false;
  DetailBand1->SetHeight(kDesignBlockHeight);
  ChildBand1->SetEnabled(true);
  // Shows the heavy detail layout until SetUpRun knows the level. LayOut switches the picture off
  // for this level, and the bounds given next hold only until a picture level sets its own.
  LayOut(TDetailLevel::HeavyDetail);
  QRImage1->SetBounds(440, 72, 65, 57);
  QRImage1->SetEnabled(false);
  QRImage1->Picture()->Clear();
  for (TReportBand* band : std::initializer_list<TReportBand*>{
           QRGroup4Footer, QRGroup3Footer, QRGroup2Footer, QRBookFooter, SummaryBand1}) {
    band->SetEnabled(true);
    band->SetForceNewPage(false);
  }
  QRGroup2Footer->Frame()->DrawTop = true;
  for (TTotalsLabels* t :
       {&zoneLabels_, &roomLabels_, &group2Labels_, &bookLabels_, &summaryLabels_}) {
    t->ClaimCaption->SetEnabled(false);
    t->Claim->SetEnabled(false);
    for (TReportLabel* l : t->Sizes) l->SetEnabled(true);
  }
  for (TTotalsLabels* t : {&bookLabels_, &summaryLabels_}) {
    t->BoxesCaption->SetEnabled(false);
    t->Boxes->SetEnabled(false);
  }
}

// Applies the user's choices once a run. It has to finish before the first group heading, because
// the headings read ItemBlockHeight and the state of the bands to work out page breaks.
void TReportItems18::SetUpRun() {
  // 1. The run's choices and totals.
  ReportUnit.ReportSetupPending = false;
  const TReportChoices& c = Choices();
  level_ = c.DetailLevel();
  // Set first to the design height, so that a level outside 3 to 6 still leaves the headings a
  // usable number to reckon with.
  ItemBlockHeight = kDesignBlockHeight;
  for (TTotalsRecord* t : {&GrandTotals, &BookTotals, &Group2Totals, &Group3Totals, &Group4Totals})
    t->Clear();
  // 2. The layout's name.
  static constexpr const char* kLayouts[4] = {"Light Detail", "Light Detail w/Image",
                                              "Heavy Detail", "Heavy Detail w/Image"};
  const int level = static_cast<int>(level_);
  const bool known = level >= 3 && level <= 6;
  ReportType->SetCaption(known ? kLayouts[level - 3] : "*UNKNOWN");
  // The captions of the picture levels are longer by "w/Image", so they begin further left.
  ReportType->SetLeft(WithPictures() ? 612 : 640);
  // 3. The book band prints no text; one book has no grand totals.
  QRBookGroup->SetHeight(0);
  // With one book the book's own totals would equal the grand totals. The band is only switched
  // off here; QuickRepBeforePrint switches it on again.
  if (c.SingleBook()) SummaryBand1->SetEnabled(false);
  // 4. The headings of the type; the boxes of the boxes in an item book.
  ApplyHeadings();
  const TGroupedBands& bands = Bands();
  // The wording comes from the bands chosen for the type, so it is read after ApplyHeadings. An
  // empty text for the third or fourth footer leaves the title as it was.
  group2Labels_.Title->SetCaption(bands.Group2Footer);
  if (!bands.Group3Footer.empty()) roomLabels_.Title->SetCaption(bands.Group3Footer);
  if (!bands.Group4Footer.empty()) zoneLabels_.Title->SetCaption(bands.Group4Footer);
  if (c.ReportType == ItemsInBoxes) {
    bookLabels_.BoxesCaption->SetEnabled(true);
    bookLabels_.Boxes->SetEnabled(true);
  }
  // 5. The item block of the level.
  if (known) ItemBlockHeight = kBlockHeights[level - 3];
  // Level 6, for example, takes entry 3 of kBlockHeights, 243. The band and ItemBlockHeight must
  // agree, as the headings reserve room by the second while the page fills by the first.
  DetailBand1->SetHeight(ItemBlockHeight);
  LayOut(level_);
  if (WithPictures()) TDataMod::OpenOnFirstUse(*DataMod->Images, schema::images::PrimaryIndex);
  for (TTotalsLabels* t :
       {&zoneLabels_, &roomLabels_, &group2Labels_, &bookLabels_, &summaryLabels_})
    for (TReportLabel* l : t->Sizes) l->SetEnabled(Heavy());
  // 6. The claim totals.
  for (TTotalsLabels* t :
       {&zoneLabels_, &roomLabels_, &group2Labels_, &bookLabels_, &summaryLabels_}) {
    // The labels are set both ways here, so the outcome depends only on the type and the CLAIM box
    // of this run.
    t->ClaimCaption->SetEnabled(ClaimTotals());
    t->Claim->SetEnabled(ClaimTotals());
  }
}

bool TReportItems18::Heavy() const {
  return level_ == TDetailLevel::HeavyDetail || level_ == TDetailLevel::HeavyDetailImage;
}

bool TReportItems18::WithPictures() const {
  return level_ == TDetailLevel::LightDetailImage || level_ == TDetailLevel::HeavyDetailImage;
}

// Tells whether footers and summary show a claim total. Three types always do; categories and the
// location reports do so only with CLAIM checked. ItemsInBoxes is not listed, so its blocks can
// show a claim amount while its footers show no sum of them.
bool TReportItems18::ClaimTotals() const {
  const TReportChoices& c = Choices();
  if (IsType(c.ReportType, {BoxesByLocation, Claims, Policies})) return true;
  return IsType(c.ReportType, {Categories, Locations, LocationsUnboxed, LocationsBoxed}) &&
         c.Checked(TStatusBox::Claim);
}

// The claim amount for an item block: the types of ClaimTotals plus ItemsInBoxes, and zero for the
// rest. It reads the current row of Items, so the item has to be located first.
rtl::Currency TReportItems18::LiveClaimAmount() const {
  const TReportChoices& c = Choices();
  const bool counted =
      IsType(c.ReportType, {BoxesByLocation, Claims, Policies, ItemsInBoxes}) ||
      (IsType(c.ReportType, {Categories, Locations, LocationsUnboxed, LocationsBoxed}) &&
       c.Checked(TStatusBox::Claim));
  return counted ? ItemClaimAmount(*DataMod->Items) : rtl::Currency();
}

// Switches all fields off and then places and switches on those of the level. Starting from
// nothing means a field that a level does not mention stays hidden, whatever layout was used
// before.
void TReportItems18::LayOut(TDetailLevel level) {
  for (const TField& f : fields_)
    for (TReportLabel* l : {f.Caption, f.Value, f.Unit1, f.Value2, f.Unit2})
      if (l) l->SetEnabled(false);
  // A field's caption at `caption`, its value at `value` (an amount ends
  // kAmountWidth further), and a pair's unit, second value and second unit
  // at the three places of `parts`.
  auto put = [&](TReportLabel* value, int caption, int at, int top,
                 std::initializer_list<int> parts = {}) {
    for (const TField& f : fields_) {
      if (f.Value != value) continue;
      f.Caption->SetBounds(caption, top, f.Caption->Width(), f.Caption->Height());
      f.Caption->SetEnabled(true);
      f.Value->SetTop(top);
      // An amount is placed by its right end, so that figures of different length line up. A value
      // column at 376 makes its amounts end at 436.
      if (f.Amount)
        EndAt(f.Value, at + kAmountWidth);
      else
        f.Value->SetLeft(at);
      f.Value->SetEnabled(true);
      // The three places of parts go to the first unit, the second value and the second unit, in
      // that order. Parts may hold three entries at most, since nothing checks the index against
      // the array; for a plain field the loop stops at the missing first piece.
      TReportLabel* pieces[3] = {f.Unit1, f.Value2, f.Unit2};
      int i = 0;
      for (int left : parts) {
        if (!pieces[i]) break;
        pieces[i]->SetBounds(left, top, pieces[i]->Width(), pieces[i]->Height());
        pieces[i]->SetEnabled(true);
        ++i;
      }
    }
  };
  // Places a list of fields below each other. Tops must have at least as many entries as values,
  // because the iterator moves on without a check.
  auto column = [&](std::initializer_list<TReportLabel*> values, int caption, int at,
                    std::initializer_list<int> tops) {
    auto top = tops.begin();
    for (TReportLabel* value : values) put(value, caption, at, *top++);
  };
  const bool picture =
      level == TDetailLevel::LightDetailImage || level == TDetailLevel::HeavyDetailImage;
  QRImage1->SetEnabled(picture);
  if (picture) QRImage1->SetBounds(6, 7, 200, 150);
  switch (level) {
    case TDetailLevel::LightDetail:
      column({QRItemName, QRBookName, QRStatus, QRAcquiredDate, QRAcquiredFRom}, 6, 76,
             {7, 23, 39, 55, 71});
      put(QRDescription, 252, 339, 7);
      column({QRLabel140, QRLabel150, QRLabel160, QRLabel530}, 252, 376, {23, 39, 55, 71});
      column({QRBoxName, QRPlaceName, QRRoomName, QRZoneName}, 472, 518, {23, 39, 55, 71});
      break;
    case TDetailLevel::LightDetailImage:
      // The picture ends at 7 + 150 = 157, so the description at 160 clears it and still fits into
      // the block of 177.
      put(QRDescription, 6, 70, 160);
      column({QRItemName, QRBookName, QRStatus}, 254, 318, {7, 23, 39});
      column({QRBoxName, QRPlaceName, QRRoomName, QRZoneName}, 254, 318, {94, 110, 126, 142});
      column({QRLabel140, QRLabel150, QRLabel160, QRLabel530}, 538, 656, {23, 39, 55, 71});
      column({QRAcquiredDate, QRAcquiredFRom, QRAcquiredHow}, 538, 596, {94, 110, 126});
      break;
    case TDetailLevel::HeavyDetailImage:
      // These five lines stand below the picture, which ends at 157. The last one, at 224, fits
      // into the block of 243.
      column({QRDescription, QRCategory, QRAcquiredDate, QRAcquiredFRom, QRAcquiredHow}, 6, 72,
             {160, 176, 192, 208, 224});
      column({QRItemName, QRBookName, QRStatus, QRPolicyName, QRClaimName, QRBoxName, QRPlaceName,
              QRRoomName, QRZoneName, QRClaimType, QRWarranty, QRBeneficiary, QRContingent},
             256, 320, {7, 23, 39, 55, 71, 94, 110, 126, 142, 176, 192, 208, 224});
      column({QRLabel140, QRLabel150, QRLabel160, QRLabel530, QRModelNo, QRSerialNo, QRCondition,
              QRColor},
             538, 656, {23, 39, 55, 71, 94, 110, 126, 142});
      put(QRHeightFeet, 538, 602, 176, {634, 667, 694});
      put(QRLengthFeet, 538, 602, 192, {634, 667, 694});
      put(QRWidthFeet, 538, 602, 208, {634, 667, 694});
      put(QRPounds, 538, 595, 224, {634, 657, 694});
      break;
    default:  // the form's design: heavy detail
      // The default also takes levels that have no layout of their own, in step with SetUpRun,
      // which gives them the design height.
      column({QRItemName, QRBookName, QRStatus, QRLabel140, QRLabel150, QRLabel160, QRLabel530,
              QRModelNo, QRSerialNo, QRCondition, QRColor},
             6, 76,
             {Row(0), Row(1), Row(2), Row(3), Row(4), Row(5), Row(6), Row(7), Row(8), Row(9),
              Row(10)});
      column({QRDescription, QRCategory, QRPolicyName, QRClaimName, QRClaimType, QRWarranty}, 272,
             335, {Row(0), Row(1), Row(2), Row(3), Row(4), Row(5)});
      column({QRBoxName, QRPlaceName, QRRoomName, QRZoneName}, 272, 320,
             {Row(6), Row(7), Row(8), Row(9)});
      put(QRPounds, 272, 335, Row(10), {358, 387, 426});
      column({QRAcquiredDate, QRAcquiredFRom, QRAcquiredHow, QRBeneficiary, QRContingent}, 540, 604,
             {Row(3), Row(4), Row(5), Row(6), Row(7)});
      put(QRHeightFeet, 540, 604, Row(8), {632, 651, 678});
      put(QRLengthFeet, 540, 604, Row(9), {632, 651, 678});
      put(QRWidthFeet, 540, 604, Row(10), {632, 651, 678});
      break;
  }
}

// Captions last from one item to the next, and not each path fills them all: an error block writes
// only two, and ShowBlock skips some. Without this, values of the previous item would show up in
// the next block.
void TReportItems18::ClearDetailLabels() {
  for (const TField& f : fields_) {
    f.Value->SetCaption("");
    if (f.Value2) f.Value2->SetCaption("");
  }
  if (WithPictures()) QRImage1->Picture()->Clear();
}

// Copies a block into the labels and leaves the totals to the caller. Without withBook the book
// stays blank, as ClearDetailLabels left it.
void TReportItems18::ShowBlock(const TItemBlock& b, bool withBook) {
  QRItemName->SetCaption(b.Name);
  if (withBook) QRBookName->SetCaption(LineText(rt::Text1));
  QRStatus->SetCaption(b.Status);
  QRDescription->SetCaption(b.Description);
  QRLabel140->SetCaption(AmountText(b.Value));
  QRLabel150->SetCaption(AmountText(b.Paid));
  QRLabel160->SetCaption(AmountText(b.Replacement));
  QRLabel530->SetCaption(AmountText(b.Claim));
  QRBoxName->SetCaption(b.Box);
  QRPlaceName->SetCaption(b.Place);
  QRRoomName->SetCaption(b.Room);
  QRZoneName->SetCaption(b.Zone);
  QRAcquiredDate->SetCaption(b.AcquiredDate);
  QRAcquiredFRom->SetCaption(b.AcquiredFrom);
  QRAcquiredHow->SetCaption(b.AcquiredHow);
  // The labels below are switched off at the light levels, so there is nothing to fill in.
  if (!Heavy()) return;
  QRCategory->SetCaption(b.Category);
  QRModelNo->SetCaption(b.ModelNo);
  QRSerialNo->SetCaption(b.SerialNo);
  QRColor->SetCaption(b.Color);
  QRCondition->SetCaption(b.Condition);
  QRPolicyName->SetCaption(b.Policy);
  QRClaimName->SetCaption(b.ClaimName);
  QRClaimType->SetCaption(b.ClaimType);
  QRWarranty->SetCaption(b.Warranty);
  QRBeneficiary->SetCaption(b.Beneficiary);
  QRContingent->SetCaption(b.Contingent);
  QRPounds->SetCaption(Number(b.Pounds));
  QROunces->SetCaption(Number(b.Ounces));
  QRHeightFeet->SetCaption(Number(b.Height.Feet));
  QRHeightInches->SetCaption(Number(b.Height.Inches));
  QRLengthFeet->SetCaption(Number(b.Length.Feet));
  QRLengthInches->SetCaption(Number(b.Length.Inches));
  QRWidthFeet->SetCaption(Number(b.Width.Feet));
  QRWidthInches->SetCaption(Number(b.Width.Inches));
}

// Fills the block for a line that refers to a live item. There are three outcomes: the band is
// held back, an error block prints but is not counted, or the full block prints and goes into the
// totals.
void TReportItems18::FillDetailBlock(bool& printBand) {
  const TReportChoices& c = Choices();
  zdb::TZDBTable& items = *DataMod->Items;
  // 1. An empty box: its child band's line only.
  if (EmptyBoxLine()) {
    printBand = false;
    return;
  }
  // 2., 3. The error blocks.
  if (!items.LocateKey({c.BooksetNo, LineItemKey()})) {
    QRItemName->SetCaption(LineItemName());
    QRDescription->SetCaption("*** ERROR: ITEM NOT FOUND ***");
    return;
  }
  const char status = rowfields::Letter(items, it::Status);
  TStatusBox box;
  // The status box is only usable when the status letter is known, so this check has to come
  // before the test of the user's choices.
  if (!StatusBoxOf(status, box)) {
    QRItemName->SetCaption(rowfields::Text(items, it::ItemName));
    QRDescription->SetCaption("*** ERROR: Item has an invalid status \"" +
                              rowfields::Text(items, it::Status) + "\"");
    return;
  }
  // 4. The status boxes of the reports that have them.
  if (IsType(c.ReportType,
             {Categories, Locations, LocationsUnboxed, LocationsBoxed, ItemsInBoxes}) &&
      !c.AllStatusesSelected() && !c.Checked(box)) {
    // An item whose status was not chosen neither prints nor counts, so the totals match the
    // blocks on the page.
    printBand = false;
    return;
  }
  // 5. to 8. The block.
  TItemBlock block = ItemBlockOf(items, Heavy());
  // The claim amount depends on the report type, so it is set here. It has to be in place before
  // ShowBlock and AddTo, which both use it.
  block.Claim = LiveClaimAmount();
  ShowBlock(block, true);
  if (WithPictures())
    LoadItemPicture(c.BooksetNo, 0, rowfields::Text(items, it::UpperName),
                    ReportUnit.ReportPictureFolder, *QRImage1->Picture());
  // 9. Every level's totals.
  for (TTotalsRecord* t : {&GrandTotals, &BookTotals, &Group2Totals, &Group3Totals, &Group4Totals})
    block.AddTo(*t, Heavy());
}

// Fills the block from the History table. The flag for holding the band back is not used: each
// line prints, either as an item or as an error block that stays out of the totals.
void TReportItems18::FillClosedClaimDetailBlock(bool&) {
  const TReportChoices& c = Choices();
  zdb::TZDBTable& history = *DataMod->History;
  // The line names its History row by the claim's and the item's keys.
  if (!LocateClosedItem(LineText(rt::Group2), LineText(rt::Group3))) {
    QRItemName->SetCaption(LineText(rt::Text3));
    QRDescription->SetCaption("*** ERROR: ITEM NOT FOUND IN HISTORY FILE ***");
    return;
  }
  const TItemBlock block = ClosedItemBlockOf(history);
  ShowBlock(block, false);
  // The closing keeps the pictures of its items under the claim's number.
  if (WithPictures())
    LoadItemPicture(c.BooksetNo, rowfields::Int(history, xh::Claim),
                    rowfields::Text(history, xh::ItemKey), ReportUnit.ReportPictureFolder,
                    *QRImage1->Picture());
  // Only the claim's group and the run are summed for closed claims; the book, room and zone
  // records are not touched.
  for (TTotalsRecord* t : {&GrandTotals, &Group2Totals}) block.AddTo(*t, Heavy());
}

// Writes one record into one set of labels. Labels that are switched off are filled too, so the
// level and the type do not matter here.
void TReportItems18::PrintTotals(const TTotalsLabels& l, const TTotalsRecord& t) const {
  l.Count->SetCaption(CountText(t.Count));
  l.Claim->SetCaption(AmountText(t.ClaimAmount));
  l.Value->SetCaption(AmountText(t.Value));
  l.Paid->SetCaption(AmountText(t.Paid));
  l.Replacement->SetCaption(AmountText(t.Replacement));
  l.Pounds->SetCaption(Number(t.Weight.Whole));
  l.Ounces->SetCaption(Number(t.Weight.Part));
  l.Feet->SetCaption(Number(t.Volume.Whole));
  l.Inches->SetCaption(Number(t.Volume.Part));
  if (l.Boxes) l.Boxes->SetCaption(CountText(t.Boxes));
}

// Sets or clears the break each time, so no earlier decision lingers. A heading that fits exactly
// stays on the page. A need of 0 asks for a break only when the page is already more than full.
void TReportItems18::BreakUnlessRoom(TReportBand* heading, bool forced, int need) {
  heading->SetForceNewPage(forced || kPageSpace - PageUsedHeight < need);
}

void TReportItems18::Group2BeforePrint() {
  const TReportChoices& c = Choices();
  const TItemReport type = c.ReportType;
  // Tells the detail band that a heading stands right above the next block, which then prints
  // without its line on top.
  GroupHeadingPrinted = true;
  // Force New Page for Each Entry.
  bool forced = false;
  // Each type has its own condition for a forced page. Most of them also want something on the
  // page already, as a break on a fresh page would leave it with no entry. ClosedClaims and
  // Beneficiaries do not look at PageJustStarted.
  if (c.NewPage) {
    if (IsType(type,
               {Categories, Policies, Warranties, Benefactors, Manufacturers, Sellers, Owners}))
      forced = c.OrderIndex == 0 && !PageJustStarted;
    else if (type == Claims)
      forced = c.OrderIndex < 4 && !PageJustStarted;
    else if (type == ClosedClaims)
      forced = c.OrderIndex == 0;
    else if (type == Beneficiaries)
      forced = true;
    else if (IsLocation(type))
      forced = c.Place == TLocationChoice::All && !PageJustStarted;
    else
      forced = c.BookIndex == 0 && !PageJustStarted;
  }
  // Else the heading goes with its first block (and its room's and zone's
  // headings).
  int need = QRGroup2Header->Height() + ItemBlockHeight;
  // An empty box has no item block, so the heading is kept together with its footer instead.
  if (EmptyBoxLine()) need = QRGroup2Header->Height() + QRGroup2Footer->Height();
  if (IsLocation(type) && QRGroup3Header->Enabled()) need += QRGroup3Header->Height();
  if (IsLocation(type) && QRGroup4Header->Enabled()) need += QRGroup4Header->Height();
  // In this report a box heading moves to a new page only when that is forced; shortage of room on
  // the page is not considered.
  if (type == ItemsInBoxes && !forced)
    QRGroup2Header->SetForceNewPage(false);
  else
    BreakUnlessRoom(QRGroup2Header, forced, need);
  // The heading's text is filled after the decision on the page break, which uses only heights and
  // choices.
  FillGroup2Heading();
  // Every box heading counts a box, an empty one too.
  if (IsType(type, {BoxesByLocation, ItemsInBoxes})) {
    ++BookTotals.Boxes;
    ++GrandTotals.Boxes;
  }
}

// Only Beneficiaries can force a page here. With a BookIndex above 0 and the first order, the
// heading breaks even on a page just started if that is page 1; in the other cases a fresh page is
// left as it is.
void TReportItems18::Group3BeforePrint() {
  const TReportChoices& c = Choices();
  bool forced = false;
  if (c.NewPage && c.ReportType == Beneficiaries)
    forced =
        (c.NineIndex == 0 && c.BookIndex == 0 && !PageJustStarted) ||
        (c.OrderIndex == 0 && c.BookIndex > 0 && (!PageJustStarted || QuickRep->PageNumber() == 1));
  GroupHeadingPrinted = true;
  int need = 0;
  // Only the location reports reserve room for the block and the next heading. Other types keep a
  // need of 0, so room for the block plays no part in their break.
  if (IsLocation(c.ReportType)) {
    need = QRGroup3Header->Height() + ItemBlockHeight;
    if (QRGroup4Header->Enabled()) need += QRGroup4Header->Height();
  }
  BreakUnlessRoom(QRGroup3Header, forced, need);
  // Remembered for the next heading of the fourth group, whose handler reads this and clears it.
  roomForced_ = QRGroup3Header->ForceNewPage();
  FillGroup3Heading();
}

void TReportItems18::Group4BeforePrint() {
  // A room heading just forced to a new page took its zone's room along.
  const int need = roomForced_ ? 0 : QRGroup4Header->Height() + ItemBlockHeight;
  // The note from the room heading counts once. A second zone under the same room is measured in
  // the normal way, with its own heading and one block.
  roomForced_ = false;
  BreakUnlessRoom(QRGroup4Header, false, need);
  FillGroup4Heading();
}

void TReportItems18::SummaryBeforePrint(bool& printBand) {
  const TReportChoices& c = Choices();
  // (One item book has switched the band off at the set-up.)
  if (!GroupedSummaryPrints(c)) {
    printBand = false;
    return;
  }
  // The run's box count shows for BoxesByLocation, and for ItemsInBoxes unless BookIndex is 0.
  // Both labels are set each time, so the result does not depend on the state they were left in.
  const bool boxes =
      c.ReportType == BoxesByLocation || (c.ReportType == ItemsInBoxes && c.BookIndex != 0);
  summaryLabels_.BoxesCaption->SetEnabled(boxes);
  summaryLabels_.Boxes->SetEnabled(boxes);
  PrintTotals(summaryLabels_, GrandTotals);
}

// Called from the AfterPrint handlers, so that only bands which took up room count. The book band
// calls it too but adds nothing during a run, as its height is then 0.
void TReportItems18::Used(const TReportBand* band, bool printed) {
  if (printed) PageUsedHeight += band->Height();
}

}  // namespace app
