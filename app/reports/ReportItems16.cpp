/*
 * Builds the bands of an item-by-item detail report and fills them from handlers that run as the
 * report prints. The constructor makes the controls once; QuickRepBeforePrint restores the design
 * layout before a run, and the next page header applies the run's choices through SetUpRun while
 * ReportSetupPending is set. A detail band finds its item, fills the labels and adds the amounts
 * to four totals records at once, and a group's footer prints its own record and clears it. The
 * page header restarts used_, AfterPrint handlers add to it, and headings read it to place page
 * breaks.
 */
#include "app/reports/ReportItems16.h"

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ItemBlock.h"
#include "app/reports/ReportPicture.h"
#include "app/reports/ReportWork.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

using report::TReportLabel;
namespace it = schema::items;
namespace rt = schema::reports;

// The book band has this height in the design only: SetUpRun brings it down to 0 for a run, and
// QuickRepBeforePrint puts it back.
constexpr int kBookGroupHeight = 24;
constexpr int kDesignDetailHeight = 192;
constexpr int kTotalsHeight = 56;
constexpr int kPictureLeft = 6, kPictureTop = 7, kPictureWidth = 200, kPictureHeight = 150;

// The detail band's height at each level from 3 to 6.
constexpr int kDetailHeights[4] = {92, 177, 192, 243};

}  // namespace

// The groups are made from the outside in: book, then category or place, then room, each with its
// footer. Many captions given here are only starting values, which SetUpRun, PrintTotals or an
// OnPrint handler replaces with the text of the run.
TReportItems16::TReportItems16(ui::TComponent* owner) : TItemTemplate(owner, "ReportItems16") {
  using namespace report;
  QuickRep->BeforePrint = [this](ui::TObject*, bool&) { QuickRepBeforePrint(); };
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool&) { PageHeaderBand1BeforePrint(); };
  QRTitle2->SetCaption("ITEM BOOKS:  ALL");
  QRTitle2->OnPrint = [this](ui::TObject*, ui::AnsiString& v) { QRTitle2Print(v); };

  QRBookGroup =
      NewGroup("QRBookGroup", rt::Group1, kBookGroupHeight, "QRBookFooter", kTotalsHeight);
  QRBookFooter = QRBookGroup->FooterBand();
  // Each book begins on a new page. This works through the band itself, so the band stays enabled
  // during a run even though its height is then 0.
  QRBookGroup->BeforePrint = [this](ui::TObject*, bool&) { QRBookGroup->SetForceNewPage(true); };
  QRBookGroup->AfterPrint = [this](ui::TObject*, bool printed) { Used(QRBookGroup, printed); };

  QRGroup2Header = NewGroup("QRGroup2Header", rt::Group2, 22, "QRGroup2Footer", kTotalsHeight);
  QRGroup2Footer = QRGroup2Header->FooterBand();
  QRLabel10 = NewLabel(QRGroup2Header, "QRLabel10", 6, 6, "PLACE:");
  QRLabel10->Font()->SetStyle({ui::fsBold, ui::fsItalic});
  QRLabel11 = NewLabel(QRGroup2Header, "QRLabel11", 0, 6, "QRLabel11", true);
  QRLabel11->OnPrint = [this](ui::TObject*, ui::AnsiString& v) {
    const std::string key = LineText(rt::Group2);
    v = key == kUnassignedKey ? "*UNASSIGNED" : key;
  };
  // The second heading must fit together with one item, and in the room order with the room
  // heading that comes between them. At level 3 in the room order the need is 92 + 22 + 20 = 134,
  // so the heading moves to a new page once more than 826 of the 960 is used.
  QRGroup2Header->BeforePrint = [this](ui::TObject*, bool&) {
    int need = DetailBand1->Height() + QRGroup2Header->Height();
    if (Choices().Order() == TPrintOrder::Room) need += QRGroup3Header->Height();
    KeepHeadingWithItem(QRGroup2Header, need);
  };

  QRGroup3Header = NewGroup("QRGroup3Header", rt::Group3, 20, "QRGroup3Footer", kTotalsHeight);
  QRGroup3Footer = QRGroup3Header->FooterBand();
  QRLabel12 = NewLabel(QRGroup3Header, "QRLabel12", 22, 4, "ROOM:", true);
  QRLabel14 = NewLabel(QRGroup3Header, "QRLabel14", 70, 4, "QRLabel14", true);
  // The Group3 key serves only to detect the unassigned room. The printed name is looked up from
  // the two numbers of the line, Number2 and Number3.
  QRLabel14->OnPrint = [this](ui::TObject*, ui::AnsiString& v) {
    v = LineText(rt::Group3) == kUnassignedKey
            ? std::string("*Unassigned")
            : RoomNameOf(LineInt(rt::Number2), LineInt(rt::Number3));
  };
  QRLabel15 = NewLabel(QRGroup3Header, "QRLabel15", 362, 4, "PLACE:");
  QRLabel16 = NewLabel(QRGroup3Header, "QRLabel16", 410, 4, "QRLabel16");
  QRLabel16->OnPrint = [this](ui::TObject*, ui::AnsiString& v) {
    const std::string key = LineText(rt::Group2);
    v = key == kUnassignedKey ? "*UNASSIGNED" : key;
  };
  QRGroup3Header->BeforePrint = [this](ui::TObject*, bool&) {
    KeepHeadingWithItem(QRGroup3Header, DetailBand1->Height() + QRGroup3Header->Height());
  };
  // The page break is dropped as soon as the heading is done. KeepHeadingWithItem returns without
  // touching the flag for the first heading on a page, so a flag left on from an earlier heading
  // would cause a break there.
  for (TReportBand* header : std::initializer_list<TReportBand*>{QRGroup2Header, QRGroup3Header})
    header->AfterPrint = [this, header](ui::TObject*, bool printed) {
      Used(header, printed);
      header->SetForceNewPage(false);
    };

  DetailBand1 = NewBand(rbDetail, "DetailBand1", kDesignDetailHeight);
  DetailBand1->BeforePrint = [this](ui::TObject*, bool& p) { DetailBand1BeforePrint(p); };
  // A detail band that was held back leaves firstOnPage_ as it is, because nothing has taken up
  // room on the page yet.
  DetailBand1->AfterPrint = [this](ui::TObject*, bool printed) {
    Used(DetailBand1, printed);
    if (printed) firstOnPage_ = false;
  };
  QRImage1 = new TReportImage(this, DetailBand1);
  QRImage1->SetName("QRImage1");
  QRImage1->SetBounds(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
  QRImage1->SetStretch(true);
  QRImage1->SetCenter(true);
  QRImage1->SetEnabled(false);
  Fields = std::make_unique<TDetailFields>(
      *this, DetailBand1, TDetailFields::TWords{"Replacement:", "Acq-How:", "In.", 608});

  group3Labels_ = MakeTotals(QRGroup3Footer, "QRLabel3", "Totals for Room");
  group2Labels_ = MakeTotals(QRGroup2Footer, "QRLabel4", "Totals For Category");
  // This title is also kept under its own name, since SetUpRun changes its caption between
  // category and place.
  QRLabel40 = group2Labels_.Title;
  bookLabels_ = MakeTotals(QRBookFooter, "QRLabel5", "Item Book Totals");
  struct TFooter {
    TReportBand* Band;
    TTotalsLabels* Labels;
    TTotalsRecord* Totals;
  };
  // Each handler copies f, but f holds pointers to members, so the handlers reach the labels and
  // totals as they stand at print time. GrandTotals is not in this list: it has to last until the
  // summary and is cleared only in SetUpRun.
  for (const TFooter& f : {TFooter{QRGroup3Footer, &group3Labels_, &Group3Totals},
                           TFooter{QRGroup2Footer, &group2Labels_, &Group2Totals},
                           TFooter{QRBookFooter, &bookLabels_, &BookTotals}}) {
    f.Band->BeforePrint = [this, f](ui::TObject*, bool&) { PrintTotals(*f.Labels, *f.Totals); };
    // The record is cleared after the footer has shown it, whether or not the band printed, so
    // that the next group starts from zero. Clearing it in BeforePrint ahead of PrintTotals would
    // print empty sums.
    f.Band->AfterPrint = [this, f](ui::TObject*, bool printed) {
      Used(f.Band, printed);
      f.Totals->Clear();
    };
  }

  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", kTotalsHeight);
  summaryLabels_ = MakeTotals(SummaryBand1, "QRLabel7", "GRAND TOTALS");
  SummaryBand1->Frame()->Width = 2;
  SummaryBand1->BeforePrint = [this](ui::TObject*, bool& p) { SummaryBand1BeforePrint(p); };
  Fields->LayOut(TDetailLevel::HeavyDetail);
}

// Makes the same three-line block of labels for a footer or the summary. The prefix keeps the
// names apart: "QRLabel3" gives QRLabel30 for the title and QRLabel39 for the count. The lines lie
// at 4, 20 and 36, inside the band height of 56.
TReportItems16::TTotalsLabels TReportItems16::MakeTotals(report::TReportBand* band,
                                                         const std::string& prefix,
                                                         const char* title) {
  band->Frame()->DrawTop = true;
  auto row = [](int r) { return 4 + 16 * r; };
  TTotalsLabels labels;
  labels.Title = NewLabel(band, prefix + "0", 6, row(0), title, true);
  NewLabel(band, prefix + "1", 6, row(1), "Items:");
  labels.Count = NewLabel(band, prefix + "9", 60, row(1), "");
  NewLabel(band, prefix + "2", 200, row(0), "Current Value:");
  labels.Value = NewAmount(band, prefix + "3", 380, row(0));
  NewLabel(band, prefix + "4", 200, row(1), "Paid Amount:");
  labels.Paid = NewAmount(band, prefix + "5", 380, row(1));
  NewLabel(band, prefix + "6", 200, row(2), "Replace Cost:");
  labels.Replacement = NewAmount(band, prefix + "7", 380, row(2));
  // The order matters here: PrintTotals writes the sum into Claim[1], so the caption has to stay
  // first.
  labels.Claim = {NewLabel(band, prefix + "Claim", 420, row(0), "Claim Amount:"),
                  NewAmount(band, prefix + "8", 600, row(0))};
  labels.Weight = NewLabel(band, prefix + "Weight", 500, row(1), "");
  labels.Volume = NewLabel(band, prefix + "Volume", 500, row(2), "");
  // Weight and Volume are listed here as well as in their own members, so one loop over Sizes
  // switches the values together with their captions.
  labels.Sizes = {NewLabel(band, prefix + "WeightCaption", 420, row(1), "Weight:"), labels.Weight,
                  NewLabel(band, prefix + "VolumeCaption", 420, row(2), "Cubic Volume:"),
                  labels.Volume};
  return labels;
}

// Undoes what an earlier run may have changed. SetUpRun relies on this: it only ever switches the
// summary off and the claim labels on, so without the reset a single-book run would hide the
// summary of the next run, and claim amounts would stay visible after CLAIM was unchecked.
void TReportItems16::QuickRepBeforePrint() {
  used_ = 0;
  for (report::TReportBand* band : std::initializer_list<report::TReportBand*>{
           QRBookGroup, QRGroup2Header, QRGroup3Header, QRBookFooter, QRGroup2Footer,
           QRGroup3Footer, SummaryBand1})
    band->SetEnabled(true);
  QRBookGroup->SetHeight(kBookGroupHeight);
  DetailBand1->SetHeight(kDesignDetailHeight);
  for (report::TReportBand* band : {QRBookFooter, QRGroup2Footer, QRGroup3Footer, SummaryBand1})
    band->SetHeight(kTotalsHeight);
  Fields->LayOut(TDetailLevel::HeavyDetail);
  QRImage1->SetEnabled(false);
  for (TTotalsLabels* t : {&group3Labels_, &group2Labels_, &bookLabels_, &summaryLabels_}) {
    for (TReportLabel* l : t->Claim) l->SetEnabled(false);
    for (TReportLabel* l : t->Sizes) l->SetEnabled(true);
  }
}

// A new page starts with only its header's height in use, so used_ is assigned and not added to.
// The set-up runs from here because the page header comes ahead of the groups and details;
// SetUpRun clears the pending flag, so later pages skip it.
void TReportItems16::PageHeaderBand1BeforePrint() {
  used_ = PageHeaderBand1->Height();
  firstOnPage_ = true;
  if (ReportUnit.ReportSetupPending) SetUpRun();
}

void TReportItems16::SetUpRun() {
  // 1. The run's choices and totals.
  ReportUnit.ReportSetupPending = false;
  currentBook_.clear();
  currentBookNo_ = -1;
  const TReportChoices& c = Choices();
  level_ = c.DetailLevel();
  for (TTotalsRecord* t : {&GrandTotals, &BookTotals, &Group2Totals, &Group3Totals}) t->Clear();
  // 2. Titles and the layout's name.
  QRTitle1->SetCaption(AllItemsTitle(c));
  QRTitle3->SetCaption(c.AllStatusesSelected() ? "STATUS (ALL)" : BuildStatusFilterText(c));
  static constexpr const char* kLayouts[4] = {"Light Detail", "Light Detail w/Image",
                                              "Heavy Detail", "Heavy Detail w/Image"};
  const int level = static_cast<int>(level_);
  // Levels 3 to 6 map to entries 0 to 3, so level 5 reads "Heavy Detail". A level above 6 shows
  // "*Unknown" and one below 3 shows "Simple List".
  ReportType->SetCaption(level >= 3 && level <= 6 ? kLayouts[level - 3]
                         : level > 6              ? "*Unknown"
                                                  : "Simple List");
  // 3. The book of the first line.
  QRBookGroup->SetHeight(0);
  if ((c.AllBooks() || c.SingleBook()) && !PrintsItems()) {
    currentBook_ = LineText(rt::Text1);
    currentBookNo_ = LineInt(rt::Number1);
  }
  if (c.SingleBook()) SummaryBand1->SetEnabled(false);
  // 4. The groups of the book choice and the order; a group off has its
  //    footer off too.
  const TPrintOrder order = c.Order();
  // All books keep the book band in whatever order is chosen; a single book keeps it in the room
  // order alone, and otherwise the band is off together with its footer.
  const bool bookOn = c.AllBooks() || (c.SingleBook() && order == TPrintOrder::Room);
  const bool secondOn = order != TPrintOrder::Item;
  const bool roomOn = order == TPrintOrder::Room;
  QRBookGroup->SetEnabled(bookOn);
  QRBookFooter->SetEnabled(bookOn);
  QRGroup2Header->SetEnabled(secondOn);
  QRGroup2Footer->SetEnabled(secondOn);
  QRGroup3Header->SetEnabled(roomOn);
  QRGroup3Footer->SetEnabled(roomOn);
  // 5. The second group's captions (the room order's second group is the
  //    place).
  const bool category = order == TPrintOrder::Category;
  QRLabel10->SetCaption(category ? "CATEGORY:" : "PLACE:");
  QRLabel40->SetCaption(category ? "Totals For Category" : "Totals For Place");
  // The key follows its caption with a gap of 8. The place has to be worked out after the caption
  // is set, because "CATEGORY:" and "PLACE:" differ in width.
  QRLabel11->SetLeft(QRLabel10->Left() + QRLabel10->Width() + 8);
  // 6. The level's fields, pictures and sizes.
  const int height = level >= 3 && level <= 6 ? kDetailHeights[level - 3] : kDesignDetailHeight;
  // Level 4 takes entry 1 of kDetailHeights, 177, while a level outside 3 to 6 keeps the design
  // height of 192. The headings read this height when they work out how much room they need, so it
  // has to be right before the first of them prints.
  DetailBand1->SetHeight(height);
  Fields->LayOut(level_);
  const bool pictures =
      level_ == TDetailLevel::LightDetailImage || level_ == TDetailLevel::HeavyDetailImage;
  QRImage1->SetEnabled(pictures);
  // The Images table is needed only at the two picture levels, so the other levels do not open it.
  if (pictures) TDataMod::OpenOnFirstUse(*DataMod->Images, schema::images::PrimaryIndex);
  const bool heavy =
      level_ == TDetailLevel::HeavyDetail || level_ == TDetailLevel::HeavyDetailImage;
  for (TTotalsLabels* t : {&group3Labels_, &group2Labels_, &bookLabels_, &summaryLabels_})
    for (TReportLabel* l : t->Sizes) l->SetEnabled(heavy);
  // 7. The claim amounts when CLAIM is checked.
  if (c.Checked(TStatusBox::Claim))
    for (TTotalsLabels* t : {&group3Labels_, &group2Labels_, &bookLabels_, &summaryLabels_})
      for (TReportLabel* l : t->Claim) l->SetEnabled(true);
}

// The text is worked out as the label prints, so with all books chosen the title names the book of
// the line that is current at that moment.
void TReportItems16::QRTitle2Print(ui::AnsiString& value) {
  const TReportChoices& c = Choices();
  if (c.AllBooks())
    value = "ALL ITEM BOOKS:  " + LineText(rt::Text1);
  else if (c.Consolidated())
    value = "ITEM BOOKS:  CONSOLIDATED";
  else
    value = "ITEM BOOK:  " + c.BookText;
}

// Sets a page break before the heading when the page has less room left than need; an exact fit
// stays. With 850 used, 110 is left, so a place heading of 22 with a level 3 item of 92 needs 114
// and moves on. The first heading on a page is exempt, since a break there would leave an empty
// page, and it uses up that exemption for the headings after it.
void TReportItems16::KeepHeadingWithItem(report::TReportBand* header, int need) {
  if (firstOnPage_) {
    firstOnPage_ = false;
    return;
  }
  header->SetForceNewPage(kPageSpace - used_ < need);
}

void TReportItems16::Used(const report::TReportBand* band, bool printed) {
  if (printed) used_ += band->Height();
}

// Gives zero unless the claim status is among those chosen, either through all statuses or through
// the CLAIM box. The amount comes from the row the Items table stands on, so the item has to be
// found first.
rtl::Currency TReportItems16::ClaimAmount() const {
  const TReportChoices& c = Choices();
  if (!(c.AllStatusesSelected() || c.Checked(TStatusBox::Claim))) return {};
  return ItemClaimAmount(*DataMod->Items);
}

// Fills the band for one line, or switches it off. The labels and the picture keep their contents
// from the previous item, so both are cleared before the first early return.
void TReportItems16::DetailBand1BeforePrint(bool& printBand) {
  Fields->Clear();
  QRImage1->Picture()->Clear();
  if (QuickRep->DataSet()->IsEmpty()) {
    printBand = false;
    return;
  }
  if (!PrintsItems() && LineText(rt::Text1) != currentBook_) {
    currentBook_ = LineText(rt::Text1);
    currentBookNo_ = LineInt(rt::Number1);
  }
  zdb::TZDBTable& items = *DataMod->Items;
  // When ItemToPrint refuses the line, the handler stops before the totals, so such a line is not
  // counted. The call has the final word on printBand and may write into the two labels it is
  // given.
  if (!ItemToPrint(Fields->QRItemName, Fields->QRDescription, printBand)) return;

  // The fields of every level; those the level leaves out are off.
  const bool heavy =
      level_ == TDetailLevel::HeavyDetail || level_ == TDetailLevel::HeavyDetailImage;
  TItemBlock block = ItemBlockOf(items, heavy);
  block.Claim = ClaimAmount();
  // The book name comes from the item's own Book number when the report prints items, and from the
  // text of the report line otherwise.
  Fields->Fill(block,
               PrintsItems() ? BookNameOf(rowfields::Int(items, it::Book)) : LineText(rt::Text1),
               heavy);
  if (QRImage1->Enabled()) ShowPicture();
  // The item goes into all four records here, so the footers never have to pass their sums
  // upwards, and clearing one level does not disturb the others.
  for (TTotalsRecord* t : {&GrandTotals, &BookTotals, &Group2Totals, &Group3Totals})
    block.AddTo(*t, heavy);
}

void TReportItems16::ShowPicture() {
  LoadItemPicture(Choices().BooksetNo, 0, rowfields::Text(*DataMod->Items, it::UpperName),
                  ReportUnit.ReportPictureFolder, *QRImage1->Picture());
}

// Writes one record into one set of labels, including those that are switched off, so no test of
// the level is needed. A weight of 12 whole and 5 part reads "12 LBS.  5 OZ.".
void TReportItems16::PrintTotals(const TTotalsLabels& labels, const TTotalsRecord& totals) const {
  labels.Count->SetCaption(CountText(totals.Count));
  labels.Value->SetCaption(AmountText(totals.Value));
  labels.Paid->SetCaption(AmountText(totals.Paid));
  labels.Replacement->SetCaption(AmountText(totals.Replacement));
  labels.Claim[1]->SetCaption(AmountText(totals.ClaimAmount));
  labels.Weight->SetCaption(std::to_string(totals.Weight.Whole) + " LBS.  " +
                            std::to_string(totals.Weight.Part) + " OZ.");
  labels.Volume->SetCaption(std::to_string(totals.Volume.Whole) + " FT.  " +
                            std::to_string(totals.Volume.Part) + " IN.");
}

void TReportItems16::SummaryBand1BeforePrint(bool& printBand) {
  // c.GrandTotals is the user's choice, not the GrandTotals record printed below. It matters only
  // with all books chosen; for a single book SetUpRun has already switched the band off.
  const TReportChoices& c = Choices();
  if (c.AllBooks() && !c.GrandTotals) {
    printBand = false;
    return;
  }
  PrintTotals(summaryLabels_, GrandTotals);
}

}  // namespace app
