/*
 * Prints the one-line-per-item listing of the grouped item reports, with totals for each group,
 * the book and the run. The constructor builds the bands and attaches their handlers; from then on
 * the report engine drives the work through those handlers. The first page header or detail band
 * of a run calls SetUpRun, which fixes the level, columns, headings and zeroed totals that the
 * later bands rely on. Each detail line then looks up its item in Items, or in History for closed
 * claims, fills the labels and adds to the totals through Count. Footers print their totals first
 * and clear them afterwards. The headings and the page header share PageJustStarted to decide
 * whether a group has to force a new page.
 */
#include "app/reports/ReportItems14.h"

#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ItemBlock.h"
#include "app/reports/ReportWork.h"
#include "platform/rtl/Cp1252.h"
#include "schema/HistoryFields.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

using enum TItemReport;
using report::TReportLabel;
namespace it = schema::items;
namespace xh = schema::history;
namespace rt = schema::reports;

constexpr int kFooterTop = 4;
constexpr int kBoxesTop = 22;
constexpr int kCountEnd = 240;
constexpr int kLineTop = 2;

// A status's word in the listing: "UNKNOWN" for a code that is none.
std::string ListingStatusWord(char status) {
  return StatusWord(status, "UNKNOWN");
}

}  // namespace

// The handlers capture this and read the choices when they run, not here, so one report object can
// serve several runs with different choices. What depends on a run belongs in SetUpRun; only the
// fixed layout belongs here.
TReportItems14::TReportItems14(ui::TComponent* owner)
    : TGroupedTemplate(owner, "ReportItems14", TGroupedKind::Listing) {
  using namespace report;
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool&) {
    // Setup has to come before this page's heading captions are printed. It also sets
    // PageJustStarted to false, so it must run in BeforePrint: the AfterPrint below may then set
    // the flag to true for the first page.
    if (ReportUnit.ReportSetupPending) SetUpRun();
  };
  PageHeaderBand1->AfterPrint = [this](ui::TObject*, bool) {
    const TReportChoices& c = Choices();
    const TItemReport type = c.ReportType;
    // Tells the next group heading that it already stands at the top of a page. For ItemsInBoxes
    // this holds on every page, whatever NewPage says; the other types need NewPage and the
    // choices tested here.
    if (type == ItemsInBoxes ||
        (c.NewPage && IsType(type, {Categories, Claims}) && c.BookIndex > 0 && c.OrderIndex == 0) ||
        (c.NewPage && IsType(type, {Locations, LocationsUnboxed, LocationsBoxed}) &&
         c.Place == TLocationChoice::All))
      PageJustStarted = true;
  };
  ReportType->SetCaption("Simple Listing");

  ColumnHeaderBand1 = NewBand(rbColumnHeader, "ColumnHeaderBand1", 18);
  ColumnHeaderBand1->Frame()->DrawBottom = true;
  colItem = NewLabel(ColumnHeaderBand1, "colItem", 2, 2, "ITEM", true);
  colDescription = NewLabel(ColumnHeaderBand1, "colDescription", 164, 2, "DESCRIPTION", true);
  colCreated = NewLabel(ColumnHeaderBand1, "colCreated", 496, 2, "ACQUIRED", true);
  colStatus = NewLabel(ColumnHeaderBand1, "colStatus", 566, 2, "STATUS", true);
  colValue = NewLabel(ColumnHeaderBand1, "colValue", 620, 2, "CURRENT VALUE", true);

  // The book group takes no room on the page and serves only to break it. Once it has printed, the
  // second group's heading finds PageJustStarted set and, in the tests that look at the flag, does
  // not ask for another page.
  QRBookGroup->SetHeight(0);
  QRBookGroup->BeforePrint = [this](ui::TObject*, bool&) { QRBookGroup->SetForceNewPage(true); };
  QRBookGroup->AfterPrint = [this](ui::TObject*, bool printed) {
    if (printed) PageJustStarted = true;
  };
  QRGroup2Header->BeforePrint = [this](ui::TObject*, bool&) { Group2BeforePrint(); };
  QRGroup3Header->BeforePrint = [this](ui::TObject*, bool&) {
    const TReportChoices& c = Choices();
    bool force = false;
    // Only beneficiaries break pages at this level. With BookIndex 0 a heading forces a page
    // unless one has just started; with a higher BookIndex it also forces one while the page
    // number is 1, even if the flag is set.
    if (c.NewPage && c.ReportType == Beneficiaries && c.OrderIndex == 0) {
      force = (c.BookIndex == 0 && !PageJustStarted) ||
              (c.BookIndex > 0 && (!PageJustStarted || QuickRep->PageNumber() == 1));
    }
    QRGroup3Header->SetForceNewPage(force);
    FillGroup3Heading();
  };
  QRGroup4Header->BeforePrint = [this](ui::TObject*, bool&) { FillGroup4Heading(); };
  // After a heading has printed, the page is no longer fresh, so the next heading of either group
  // may break again. A disabled heading leaves the flag alone; otherwise it would use up the fresh
  // page before the heading that really prints.
  for (report::TReportBand* header :
       std::initializer_list<report::TReportBand*>{QRGroup2Header, QRGroup3Header})
    header->AfterPrint = [this, header](ui::TObject*, bool) {
      if (!header->Enabled()) return;
      PageJustStarted = false;
      header->SetForceNewPage(false);
    };

  DetailBand1 = NewBand(rbDetail, "DetailBand1", 18);
  DetailBand1->BeforePrint = [this](ui::TObject*, bool& print) {
    // The same test as in the page header: whichever band comes first does the setup, and the
    // cleared flag keeps the other from repeating it.
    if (ReportUnit.ReportSetupPending) SetUpRun();
    // A run without lines has no current record to read, so the band is dropped before any field
    // is touched.
    if (QuickRep->DataSet()->IsEmpty()) {
      print = false;
      return;
    }
    if (Type() == ClosedClaims)
      FillClosedClaimListingLine(print);
    else
      FillListingLine(print);
  };
  QRLabel20 = NewLabel(DetailBand1, "QRLabel20", 2, kLineTop, "");
  QRLabel21 = NewLabel(DetailBand1, "QRLabel21", 164, kLineTop, "");
  QRLabel22 = NewLabel(DetailBand1, "QRLabel22", 496, kLineTop, "");
  QRLabel23 = NewLabel(DetailBand1, "QRLabel23", 566, kLineTop, "");
  QRLabel24 = NewLabel(DetailBand1, "QRLabel24", 650, kLineTop, "");
  // Centred over the whole band, for the message that stands in place of the item columns; it is
  // off unless a line has no item to show.
  QRLabel26 = NewLabel(DetailBand1, "QRLabel26", 0, kLineTop, "");
  QRLabel26->SetAlignment(ui::taCenter);
  QRLabel26->SetAlignToBand(true);

  // The title's left edge shows the nesting: 34 for the innermost group, then 24, 14 and 2 for the
  // book and the grand totals.
  zoneLabels_ =
      MakeFooter(QRGroup4Footer, '3', "Totals for Zone", 34, false, "Items:", "Sub Total");
  roomLabels_ =
      MakeFooter(QRGroup3Footer, '4', "Totals for Room", 24, false, "Items:", "Sub Total");
  group2Labels_ =
      MakeFooter(QRGroup2Footer, '5', "Totals for Box", 14, false, "Items:", "Sub Total");
  bookLabels_ = MakeFooter(QRBookFooter, '6', "Item Book Totals", 2, true, "Items:", "Book Value:");
  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", 28);
  summaryLabels_ = MakeFooter(SummaryBand1, '8', "GRAND TOTALS", 2, true, "ITEMS:", "TOTAL VALUE");

  struct TFooter {
    report::TReportBand* Band;
    TFooterLabels* Labels;
    TListingTotals* Totals;
  };
  // The handlers copy f because the list of TFooter values is gone after the loop. The pointers
  // inside it lead to members of the report, which last as long as the handlers need them.
  for (const TFooter& f : {TFooter{QRGroup4Footer, &zoneLabels_, &Group4Totals},
                           TFooter{QRGroup3Footer, &roomLabels_, &Group3Totals},
                           TFooter{QRGroup2Footer, &group2Labels_, &Group2Totals}}) {
    f.Band->BeforePrint = [this, f](ui::TObject*, bool&) { PrintFooter(*f.Labels, *f.Totals); };
    // The box count is not kept below the book.
    f.Band->AfterPrint = [f](ui::TObject*, bool) {
      // Clearing waits until AfterPrint, since the band's captions come from these totals in
      // BeforePrint. The next group then starts from zero while the outer levels keep adding up.
      const int32_t boxes = f.Totals->Boxes;
      *f.Totals = TListingTotals();
      f.Totals->Boxes = boxes;
    };
  }
  QRBookFooter->BeforePrint = [this](ui::TObject*, bool& print) { BookFooterBeforePrint(print); };
  QRBookFooter->AfterPrint = [this](ui::TObject*, bool) { BookTotals = TListingTotals(); };
  SummaryBand1->BeforePrint = [this](ui::TObject*, bool& print) { SummaryBeforePrint(print); };
}

// Builds one footer line and returns its labels. The digit forms the label names: '4' gives
// QRLabel40 for the title, 41 for the items caption, 49 for the count, 42 for the sum's caption
// and 43 to 45 for the sums. The summary differs: its title is lblGrandTotals, and QRLabel80 is
// the items caption.
TReportItems14::TFooterLabels TReportItems14::MakeFooter(report::TReportBand* band, char digit,
                                                         const char* title, int titleLeft,
                                                         bool bold, const char* items,
                                                         const char* caption) {
  const bool summary = band->BandType() == report::rbSummary;
  const std::string base = std::string("QRLabel") + digit;
  band->Frame()->DrawTop = true;
  // The empty braces set all pointers to null. Footers without a box count keep Boxes and
  // BoxesCaption null, and both the bold loop below and PrintFooter test for that.
  TFooterLabels labels{};
  labels.Title =
      NewLabel(band, summary ? "lblGrandTotals" : base + "0", titleLeft, kFooterTop, title, bold);
  NewLabel(band, base + (summary ? "0" : "1"), 152, kFooterTop, items, bold);
  labels.Count = NewAmount(band, base + "9", kCountEnd, kFooterTop);
  labels.Caption = NewLabel(band, base + "2", 496, kFooterTop, caption, true);
  labels.Sums[0] = NewAmount(band, base + "3", 300, kFooterTop);
  labels.Sums[1] = NewAmount(band, base + "4", 412, kFooterTop);
  labels.Sums[2] = NewAmount(band, base + "5", 620, kFooterTop);
  labels.DesignCaption = caption;
  // The book footer and the summary must both get these two labels, because SetUpRun uses them
  // without a null test.
  if (digit == '6' || summary) {
    labels.BoxesCaption = NewLabel(band, summary ? "QRlabel86" : base + "6", 152, kBoxesTop,
                                   summary ? "BOXES:" : "Boxes:", true);
    labels.Boxes = NewAmount(band, base + "7", kCountEnd, kBoxesTop);
  }
  if (bold)
    for (TReportLabel* l :
         {labels.Count, labels.Sums[0], labels.Sums[1], labels.Sums[2], labels.Boxes})
      if (l) l->Font()->SetStyle({ui::fsBold});
  return labels;
}

bool TReportItems14::ClaimsReport() const {
  return IsType(Type(), {Claims, ClosedClaims});
}

// True when a location report is ordered by place. The order is recognised by its text, compared
// without regard to case, so a changed wording of that choice would switch this layout off.
bool TReportItems14::LocationsByPlace() const {
  return IsType(Type(), {Locations, LocationsUnboxed, LocationsBoxed}) &&
         rtl::AnsiUpperCase(Choices().OrderText) == "PLACE";
}

// Brings the report to a known state for one run. The order matters: level_ must be set before
// ApplyColumns reads it, the resets must come before the steps that change the same labels, and
// the pending flag is cleared last.
void TReportItems14::SetUpRun() {
  const TReportChoices& c = Choices();
  // 1. The run's level and totals.
  level_ = c.DetailLevel();
  for (TListingTotals* t : {&GrandTotals, &BookTotals, &Group2Totals, &Group3Totals, &Group4Totals})
    *t = TListingTotals();
  ReportType->SetCaption("Simple Listing");
  MyInfo->SetCaption(level_ == TDetailLevel::Locations ? "Locations"
                     : level_ == TDetailLevel::Amounts ? "Amounts"
                                                       : "Descriptions");
  // 2. The start state, whatever an earlier run changed.
  ResetHeadings();
  // ApplyColumns turns the second column off for locations by place, so it has to be turned on
  // again here before each run.
  QRLabel26->SetEnabled(false);
  QRLabel22->SetEnabled(true);
  colCreated->SetEnabled(true);
  for (TReportLabel* l : {QRLabel20, QRLabel21, QRLabel22, QRLabel23, QRLabel24}) l->SetCaption("");
  for (TFooterLabels* f :
       {&zoneLabels_, &roomLabels_, &group2Labels_, &bookLabels_, &summaryLabels_}) {
    // A closed claims run leaves the second group's caption in plain type with another text; both
    // are put back for every footer.
    Style(f->Caption, true);
    f->Caption->SetCaption(f->DesignCaption);
    for (TReportLabel* l : f->Sums) l->SetCaption("");
  }
  // 3. The level's columns and sums.
  ApplyColumns();
  // 4. The headings of the type.
  ApplyHeadings();
  const TGroupedBands& bands = Bands();
  group2Labels_.Title->SetCaption(bands.Group2Footer);
  if (!bands.Group3Footer.empty()) roomLabels_.Title->SetCaption(bands.Group3Footer);
  roomLabels_.Title->SetLeft(24);
  if (!bands.Group4Footer.empty()) zoneLabels_.Title->SetCaption(bands.Group4Footer);
  // Closed claims at this level show the claim amount as their single sum, so the second group's
  // caption names it in place of "Sub Total".
  if (c.ReportType == ClosedClaims && level_ == TDetailLevel::Descriptions) {
    Style(group2Labels_.Caption, false);
    group2Labels_.Caption->SetCaption("Claim Amount:");
  }
  // 5. The book's and the run's boxes.
  const bool boxes = IsType(c.ReportType, {BoxesByLocation, ItemsInBoxes});
  // The box line starts at 22. A height of 26 would cut it off, while 43 leaves 21 for it; without
  // boxes the lower band saves the space.
  QRBookFooter->SetHeight(boxes ? 43 : 26);
  SummaryBand1->SetHeight(boxes ? 46 : 28);
  for (TFooterLabels* f : {&bookLabels_, &summaryLabels_}) {
    f->BoxesCaption->SetEnabled(boxes);
    f->Boxes->SetEnabled(boxes);
  }
  PageJustStarted = false;
  // 6. Done for this run.
  ReportUnit.ReportSetupPending = false;
}

void TReportItems14::Style(TReportLabel* label, bool bold) {
  label->Font()->SetStyle(bold ? ui::TFontStyles{ui::fsBold} : ui::TFontStyles{});
}

// Sets the headings, places the four detail labels under them and lines the footer sums up with
// the amount columns. Headings are placed first because the amounts are then aligned to where
// those headings end.
void TReportItems14::ApplyColumns() {
  const bool claims = ClaimsReport();
  TReportLabel* captions[4] = {colDescription, colCreated, colStatus, colValue};
  TReportLabel* details[4] = {QRLabel21, QRLabel22, QRLabel23, QRLabel24};
  struct TColumns {
    const char* Captions[4];
    int Lefts[4];
  };
  TColumns columns;
  switch (level_) {
    case TDetailLevel::Locations:
      columns = {{"BOX", "PLACE", "ROOM", "ZONE"}, {164, 303, 442, 581}};
      // Without the PLACE column its space is shared out: ROOM moves from 442 to 351 and ZONE from
      // 581 to 538. BOX then has 187 up to its neighbour instead of 139, which is why
      // FillListingLine need not cut the names in this layout.
      if (LocationsByPlace()) columns.Lefts[2] = 351, columns.Lefts[3] = 538;
      break;
    case TDetailLevel::Amounts:
      columns = {{"DESCRIPTION", "CURRENT VALUE", claims ? "AMOUNT PAID" : "REPLACEMENT",
                  claims ? "CLAIM VALUE" : "AMOUNT PAID"},
                 {164, 416, 530, 638}};
      break;
    default:
      columns = {{"DESCRIPTION", "ACQUIRED", claims ? "TYPE" : "STATUS",
                  claims ? "CLAIM AMOUNT" : "CURRENT VALUE"},
                 {164, 496, 566, 620}};
      break;
  }
  for (int i = 0; i < 4; ++i) {
    captions[i]->SetCaption(columns.Captions[i]);
    captions[i]->SetLeft(columns.Lefts[i]);
    PlaceLeft(details[i], columns.Lefts[i]);
  }
  if (level_ == TDetailLevel::Locations && LocationsByPlace()) {
    colCreated->SetEnabled(false);
    QRLabel22->SetEnabled(false);
  }
  // The amounts end where their headings end.
  std::vector<int> ends;
  if (level_ == TDetailLevel::Descriptions) {
    QRLabel24->SetAlignment(ui::taRightJustify);
    EndAt(QRLabel24, EndOf(colValue));
    ends = {EndOf(colValue)};
  } else if (level_ == TDetailLevel::Amounts) {
    for (TReportLabel* l : {QRLabel22, QRLabel23, QRLabel24}) l->SetAlignment(ui::taRightJustify);
    EndAt(QRLabel22, EndOf(colCreated));
    EndAt(QRLabel23, EndOf(colStatus));
    EndAt(QRLabel24, EndOf(colValue));
    ends = {EndOf(colCreated), EndOf(colStatus), EndOf(colValue)};
  }
  // The length of ends decides which sums show: one at Descriptions, three at Amounts, none at
  // Locations, where only the count is left. The caption is shown only where there is a single sum
  // for it to name.
  for (TFooterLabels* f :
       {&zoneLabels_, &roomLabels_, &group2Labels_, &bookLabels_, &summaryLabels_}) {
    f->Caption->SetEnabled(level_ == TDetailLevel::Descriptions);
    for (size_t i = 0; i < 3; ++i) {
      f->Sums[i]->SetEnabled(i < ends.size());
      if (i < ends.size()) EndAt(f->Sums[i], ends[i]);
    }
  }
}

// Decides whether this heading opens a new page, then fills it and counts boxes. The decision is
// made afresh for every heading, because AfterPrint clears the request. For example, with NewPage,
// Policies, OrderIndex 0 and BookIndex 0, a heading right after a printed book group stays on that
// page; the next one finds PageJustStarted false and breaks.
void TReportItems14::Group2BeforePrint() {
  const TReportChoices& c = Choices();
  const TItemReport type = c.ReportType;
  // Force New Page for Each Entry.
  bool force = false;
  if (c.NewPage) {
    const bool entries =
        IsType(type, {BoxesByLocation, Categories, Claims, Policies, Warranties, Benefactors,
                      Manufacturers, Sellers, Beneficiaries, ItemsInBoxes, Owners});
    if (entries && c.OrderIndex == 0)
      force = (c.BookIndex == 0 && !PageJustStarted) ||
              (c.BookIndex > 0 && (!PageJustStarted || QuickRep->PageNumber() == 1));
    // These two types break at every heading in this order, even when a page has just started.
    if (IsType(type, {Beneficiaries, ClosedClaims}) && c.OrderIndex == 0) force = true;
    if (IsType(type, {Locations, LocationsUnboxed, LocationsBoxed}) &&
        c.Place == TLocationChoice::All && !PageJustStarted)
      force = true;
    // Unlike the test for entries above, this one holds for any OrderIndex, so box reports over
    // BookIndex 0 break in the other orders too.
    if (IsType(type, {BoxesByLocation, ItemsInBoxes}) && c.BookIndex == 0 && !PageJustStarted)
      force = true;
  }
  QRGroup2Header->SetForceNewPage(force);
  FillGroup2Heading();
  // Every box heading counts a box, an empty one too.
  if (IsType(type, {BoxesByLocation, ItemsInBoxes})) {
    ++BookTotals.Boxes;
    ++GrandTotals.Boxes;
  }
}

// Adds one item to the totals. First, Second and Third follow the printed sums, not fixed
// meanings: the claims report passes value, paid and claim at Amounts, but the claim as first at
// Descriptions, where only the first sum shows. With amounts false only the count grows; with
// allLevels false only the run and the second group are touched.
void TReportItems14::Count(rtl::Currency first, rtl::Currency second, rtl::Currency third,
                           bool amounts, bool allLevels) {
  for (TListingTotals* t :
       {&GrandTotals, &BookTotals, &Group2Totals, &Group3Totals, &Group4Totals}) {
    if (!allLevels && t != &GrandTotals && t != &Group2Totals) continue;
    ++t->Count;
    if (!amounts) continue;
    t->First = t->First + first;
    t->Second = t->Second + second;
    t->Third = t->Third + third;
  }
}

// Fills the line for one item and counts it at the end. An empty box, an item that is not found
// and an item of an unwanted status all return earlier, so none of them enters the totals; the
// first two still print a message.
void TReportItems14::FillListingLine(bool& printBand) {
  const TReportChoices& c = Choices();
  const TItemReport type = c.ReportType;
  zdb::TZDBTable& items = *DataMod->Items;
  QRLabel26->SetEnabled(false);
  // The labels keep their captions from line to line, so without this an early return would show
  // parts of the previous item.
  for (TReportLabel* l : {QRLabel20, QRLabel21, QRLabel22, QRLabel23, QRLabel24}) l->SetCaption("");
  // 2. A box without items.
  if (EmptyBoxLine()) {
    QRLabel26->SetCaption("**** THERE ARE NO ITEMS IN THIS BOX ****");
    QRLabel26->SetEnabled(true);
    return;
  }
  // 3. The line's item.
  const std::string key = LineItemKey();
  // The key is the book set together with the item's own key. On failure the key itself is
  // printed, so that the broken line can be traced.
  if (!items.LocateKey({c.BooksetNo, key})) {
    QRLabel20->SetCaption(key);
    QRLabel21->SetCaption("*** ERROR: ITEM NOT FOUND ***");
    return;
  }
  // 4. Its amounts; the claim's for the claims report.
  const rtl::Currency value = rowfields::Money(items, it::CurrentValue);
  const rtl::Currency replacement = rowfields::Money(items, it::ReplacementValue);
  const rtl::Currency paid = rowfields::Money(items, it::PaidAmount);
  rtl::Currency claim;
  std::string claimType;
  // Only the claims report needs these, and only for an item with a claim number above zero;
  // otherwise the claim type stays empty.
  if (type == Claims && rowfields::Int(items, it::Claim) > 0) {
    claim = ItemClaimAmount(items);
    claimType = rowfields::Flag(items, it::ClaimRepair) ? "Repair" : "Replace";
  }
  // 5. The status boxes of the reports that have them: a choice of
  // statuses lists those only (an item marked for deletion, whose status
  // has no box, is none of them).
  const char status = rowfields::Letter(items, it::Status);
  // With all statuses selected the test is skipped, so even an item whose status has no box is
  // listed. Setting printBand to false drops the whole line, and returning here keeps it out of
  // the totals as well.
  if (IsType(type, {Categories, Locations, LocationsUnboxed, LocationsBoxed, ItemsInBoxes}) &&
      !c.AllStatusesSelected()) {
    TStatusBox box;
    if (!StatusBoxOf(status, box) || !c.Checked(box)) {
      printBand = false;
      return;
    }
  }
  // 6., 7. The line.
  QRLabel20->SetCaption(rowfields::Text(items, it::ItemName));
  const std::string description = rowfields::Text(items, it::Description);
  switch (level_) {
    case TDetailLevel::Locations: {
      const bool full = LocationsByPlace();
      auto cut = [&](const schema::TextField& field) {
        const std::string text = rowfields::Text(items, field);
        // The limit of 21 characters keeps a name within its narrow column; a shorter or empty
        // text comes back whole.
        return full ? text : text.substr(0, 21);
      };
      QRLabel21->SetCaption(cut(it::BoxName));
      if (!full) QRLabel22->SetCaption(cut(it::PlaceName));
      QRLabel23->SetCaption(cut(it::RoomName));
      QRLabel24->SetCaption(cut(it::ZoneName));
      break;
    }
    case TDetailLevel::Amounts:
      QRLabel21->SetCaption(description.substr(0, 28));
      QRLabel22->SetCaption(AmountText(value));
      QRLabel23->SetCaption(AmountText(type == Claims ? paid : replacement));
      QRLabel24->SetCaption(AmountText(type == Claims ? claim : paid));
      break;
    default: {
      QRLabel21->SetCaption(description.substr(0, 40));
      const rtl::TDateTime purchased = rowfields::Date(items, it::PurchaseDate);
      const rtl::TDateTime acquired = rowfields::Date(items, it::AcquiredDate);
      // The purchase date wins over the acquired date, and a date of zero counts as not given.
      // With purchase 0 and a valid acquired date the latter prints; with neither, "UNKNOWN".
      QRLabel22->SetCaption(purchased > 0  ? FormatReportDate(purchased)
                            : acquired > 0 ? FormatReportDate(acquired)
                                           : "UNKNOWN");
      if (type == Claims) {
        QRLabel23->SetCaption(claimType);
        QRLabel24->SetCaption(AmountText(claim));
      } else {
        QRLabel23->SetCaption(ListingStatusWord(status));
        QRLabel24->SetCaption(AmountText(value));
      }
      break;
    }
  }
  // 8. The totals of every level.
  if (type != Claims)
    Count(value, replacement, paid, true, true);
  else if (level_ == TDetailLevel::Amounts)
    Count(value, paid, claim, true, true);
  else
    Count(claim, {}, {}, level_ != TDetailLevel::Locations, true);
}

// The counterpart of FillListingLine for closed claims, read from History instead of Items. It
// drops no line, so the band flag is not used; a line whose row is not found prints an error and
// is not counted.
void TReportItems14::FillClosedClaimListingLine(bool&) {
  zdb::TZDBTable& history = *DataMod->History;
  QRLabel26->SetEnabled(false);
  for (TReportLabel* l : {QRLabel20, QRLabel21, QRLabel22, QRLabel23, QRLabel24}) l->SetCaption("");
  // The line names its History row by the claim's and the item's keys.
  const std::string itemName = LineText(rt::Text3);
  if (!LocateClosedItem(LineText(rt::Group2), LineText(rt::Group3))) {
    QRLabel20->SetCaption(itemName);
    QRLabel21->SetCaption("*** ERROR: ITEM NOT FOUND IN HISTORY ***");
    return;
  }
  const TItemBlock block = ClosedItemBlockOf(history);
  QRLabel20->SetCaption(itemName);
  if (level_ == TDetailLevel::Amounts) {
    QRLabel21->SetCaption(block.Description.substr(0, 28));
    QRLabel22->SetCaption(AmountText(block.Value));
    QRLabel23->SetCaption(AmountText(block.Paid));
    QRLabel24->SetCaption(AmountText(block.Claim));
    // The last argument limits the count to the second group and the run, so the book, room and
    // zone totals stay at zero for closed claims. The three amounts are in the order of the
    // columns just filled.
    Count(block.Value, block.Paid, block.Claim, true, false);
  } else {
    QRLabel21->SetCaption(block.Description.substr(0, 40));
    // The flag in the History row chooses the date, not a test for zero as in FillListingLine.
    QRLabel22->SetCaption(FormatReportDateIfAny(rowfields::Flag(history, xh::HasPurchaseDate)
                                                    ? rowfields::Date(history, xh::BoughtDate)
                                                    : rowfields::Date(history, xh::AcquiredDate)));
    QRLabel23->SetCaption(block.ClaimType);
    QRLabel24->SetCaption(AmountText(block.Claim));
    Count(block.Claim, {}, {}, true, false);
  }
}

// Fills all three sums at every level; ApplyColumns has already disabled those that the level does
// not show. It only reads the totals, and clearing them is left to the AfterPrint handlers.
void TReportItems14::PrintFooter(const TFooterLabels& labels, const TListingTotals& totals) const {
  labels.Count->SetCaption(CountText(totals.Count));
  labels.Sums[0]->SetCaption(AmountText(totals.First));
  labels.Sums[1]->SetCaption(AmountText(totals.Second));
  labels.Sums[2]->SetCaption(AmountText(totals.Third));
  if (labels.Boxes) labels.Boxes->SetCaption(CountText(totals.Boxes));
}

void TReportItems14::BookFooterBeforePrint(bool& printBand) {
  const TReportChoices& c = Choices();
  // A single book of boxes in any order but the first prints no book footer.
  if (c.ReportType == ItemsInBoxes && c.SingleBook() && c.OrderIndex > 0) {
    printBand = false;
    return;
  }
  PrintFooter(bookLabels_, BookTotals);
}

void TReportItems14::SummaryBeforePrint(bool& printBand) {
  // GroupedSummaryPrints decides from the choices alone. The grand totals are gathered in any case
  // and are cleared only by the next SetUpRun.
  if (!GroupedSummaryPrints(Choices())) {
    printBand = false;
    return;
  }
  PrintFooter(summaryLabels_, GrandTotals);
}

}  // namespace app
