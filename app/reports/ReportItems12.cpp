/*
 * Prints a listing of one line per item, with totals per room, per place or category, per book and
 * overall. The constructor makes the bands and labels; when page 1's header prints, SetUpRun
 * clears the totals and sets titles, columns and groups from the choices. DetailBand1BeforePrint
 * then fills each line and adds the item to all four totals records, and each group footer prints
 * its record before clearing it. Group keys come from the report's rows, item values from the
 * Items table once ItemToPrint has accepted the row.
 */
#include "app/reports/ReportItems12.h"

#include <algorithm>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ReportWork.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

using report::TReportLabel;
namespace it = schema::items;
namespace rt = schema::reports;

constexpr int kTotalsTop = 4;

// The columns of a detail level after "ITEM": captions and left edges.
struct TLevelColumns {
  const char* Captions[4];
  int Lefts[4];
};
// The row is the detail level: Descriptions, Locations, Amounts. SetColumns uses the lefts for
// both captions and detail labels, so a column moves as a whole.
constexpr TLevelColumns kColumns[3] = {
    {{"DESCRIPTION", "ACQUIRED", "STATUS", "CURRENT VALUE"}, {164, 496, 566, 620}},
    {{"BOX", "PLACE", "ROOM", "ZONE"}, {164, 303, 442, 581}},
    {{"DESCRIPTION", "CURRENT VALUE", "REPLACEMENT", "AMOUNT PAID"}, {164, 416, 530, 638}},
};

bool IsUnassignedKey(const std::string& key) {
  return key == kUnassignedKey;
}

}  // namespace

// Sets the fixed design; what hangs on the choices is set by SetUpRun at the start of a run. The
// handlers capture this, so they read labels and totals when a band prints, not when they are
// assigned.
TReportItems12::TReportItems12(ui::TComponent* owner) : TItemTemplate(owner, "ReportItems12") {
  using namespace report;
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool& p) { PageHeaderBand1BeforePrint(p); };
  MyInfo = NewLabel(PageHeaderBand1, "MyInfo", 2, 30, "");
  ReportType->SetCaption("Simple Listing");
  QRTitle2->OnPrint = [this](ui::TObject*, ui::AnsiString& v) { QRTitle2Print(v); };

  ColumnHeaderBand1 = NewBand(rbColumnHeader, "ColumnHeaderBand1", 18);
  ColumnHeaderBand1->Frame()->DrawBottom = true;
  colItem = NewLabel(ColumnHeaderBand1, "colItem", 2, 2, "ITEM", true);
  colDescription = NewLabel(ColumnHeaderBand1, "colDescription", 164, 2, "DESCRIPTION", true);
  colCreated = NewLabel(ColumnHeaderBand1, "colCreated", 496, 2, "ACQUIRED", true);
  colStatus = NewLabel(ColumnHeaderBand1, "colStatus", 566, 2, "STATUS", true);
  colValue = NewLabel(ColumnHeaderBand1, "colValue", 620, 2, "CURRENT VALUE", true);

  QRBookGroup = NewGroup("QRBookGroup", rt::Group1, 0, "QRBookFooter", 22);
  QRBookGroup->BeforePrint = [this](ui::TObject*, bool& p) { QRBookGroupBeforePrint(p); };
  QRBookFooter = QRBookGroup->FooterBand();

  QRGroup2Header = NewGroup("QRGroup2Header", rt::Group2, 22, "QRGroup2Footer", 20);
  QRGroup2Footer = QRGroup2Header->FooterBand();
  QRLabel10 = NewLabel(QRGroup2Header, "QRLabel10", 14, 6, "PLACE:");
  QRLabel10->Font()->SetStyle({ui::fsBold, ui::fsItalic});
  QRLabel11 = NewLabel(QRGroup2Header, "QRLabel11", 0, 6, "QRLabel11", true);
  QRLabel11->OnPrint = [this](ui::TObject*, ui::AnsiString& v) { QRLabel11Print(v); };

  QRGroup3Header = NewGroup("QRGroup3Header", rt::Group3, 18, "QRGroup3Footer", 20);
  QRGroup3Footer = QRGroup3Header->FooterBand();
  QRLabel5 = NewLabel(QRGroup3Header, "QRLabel5", 43, 3, "ROOM:", true);
  QRLabel14 = NewLabel(QRGroup3Header, "QRLabel14", 94, 3, "QRLabel14", true);
  QRLabel14->OnPrint = [this](ui::TObject*, ui::AnsiString& v) { QRLabel14Print(v); };
  QRLabel7 = NewLabel(QRGroup3Header, "QRLabel7", 362, 3, "For Place:");
  QRLabel8 = NewLabel(QRGroup3Header, "QRLabel8", 443, 3, "QRLabel8");
  // Shares the handler of QRLabel11: in room order Group2 holds the place, which is what belongs
  // after "For Place:".
  QRLabel8->OnPrint = [this](ui::TObject*, ui::AnsiString& v) { QRLabel11Print(v); };

  for (TReportGroup* group : {QRBookGroup, QRGroup2Header, QRGroup3Header})
    group->SetEnabled(false);

  DetailBand1 = NewBand(rbDetail, "DetailBand1", 15);
  DetailBand1->BeforePrint = [this](ui::TObject*, bool& p) { DetailBand1BeforePrint(p); };
  QRLabel20 = NewLabel(DetailBand1, "QRLabel20", 2, 1, "");
  QRLabel21 = NewLabel(DetailBand1, "QRLabel21", 164, 1, "");
  QRLabel22 = NewLabel(DetailBand1, "QRLabel22", 496, 1, "");
  QRLabel23 = NewLabel(DetailBand1, "QRLabel23", 566, 1, "");
  QRLabel24 = NewLabel(DetailBand1, "QRLabel24", 650, 1, "");

  group3Labels_ =
      MakeTotals(QRGroup3Footer, "Totals for Room", false, "Items:", "QRLabel3", "Sub Total");
  group2Labels_ =
      MakeTotals(QRGroup2Footer, "Totals For Category", false, "Items:", "QRLabel4", "Sub Total");
  QRLabel40 = group2Labels_.Title;
  bookLabels_ =
      MakeTotals(QRBookFooter, "Item Book Totals", true, "Items:", "QRLabel5", "Book Value:");
  // Each record is cleared after its own footer has printed, so the next group starts from zero.
  // GrandTotals has no such handler and runs to the end. With room A holding items of 100 and 250
  // and room B one of 50, Group3Totals prints 350 and then 50, while GrandTotals reaches 400.
  QRGroup3Footer->AfterPrint = [this](ui::TObject*, bool) { Group3Totals.Clear(); };
  QRGroup2Footer->AfterPrint = [this](ui::TObject*, bool) { Group2Totals.Clear(); };
  QRBookFooter->AfterPrint = [this](ui::TObject*, bool) { BookTotals.Clear(); };
  QRGroup3Footer->BeforePrint = [this](ui::TObject*, bool&) {
    PrintTotals(group3Labels_, Group3Totals);
  };
  QRGroup2Footer->BeforePrint = [this](ui::TObject*, bool&) {
    PrintTotals(group2Labels_, Group2Totals);
  };
  QRBookFooter->BeforePrint = [this](ui::TObject*, bool&) { PrintTotals(bookLabels_, BookTotals); };

  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", 26);
  SummaryBand1->Frame()->DrawTop = true;
  SummaryBand1->Frame()->Width = 2;
  summaryLabels_ =
      MakeTotals(SummaryBand1, "GRAND TOTALS", true, "ITEMS:", "QRLabel7", "TOTAL VALUE");
  SummaryBand1->BeforePrint = [this](ui::TObject*, bool& p) { SummaryBand1BeforePrint(p); };
}

// Makes the same row of labels for all four totals bands, so that SetColumns can show, hide and
// align them together. The places given to the amounts are provisional: SetColumns moves them
// under their columns at the Descriptions and Amounts levels.
TReportItems12::TTotalsLabels TReportItems12::MakeTotals(report::TReportBand* band,
                                                         const char* title, bool boldTitle,
                                                         const char* itemsCaption,
                                                         const char* first, const char* caption) {
  const std::string base = first;  // "QRLabel3": its labels are QRLabel30 to QRLabel39
  const bool summary = band->BandType() == report::rbSummary;
  band->Frame()->DrawTop = true;
  TTotalsLabels labels;
  labels.Title = NewLabel(band, base + "0", boldTitle ? 2 : 14, kTotalsTop, title, boldTitle);
  NewLabel(band, base + "1", 164, kTotalsTop, itemsCaption, summary);
  // The summary's count comes from the report's COUNT expression, not from GrandTotals.
  // PrintTotals finds a count it must fill by casting it to a label, and the cast fails for this
  // one.
  if (summary) {
    QRExpr1 = new report::TReportExpr(this, band);
    QRExpr1->SetName("QRExpr1");
    QRExpr1->SetBounds(210, kTotalsTop, 80, 13);
    QRExpr1->SetExpression("COUNT");
    QRExpr1->SetMask("#,##0");
    QRExpr1->Font()->SetStyle({ui::fsBold});
    labels.Count = QRExpr1;
  } else {
    labels.Count = NewLabel(band, base + "9", 210, kTotalsTop, "");
  }
  labels.Caption = NewLabel(band, base + "2", 496, kTotalsTop, caption, true);
  labels.Value = NewAmount(band, base + "3", 708, kTotalsTop);
  labels.Replacement = NewAmount(band, base + "4", 606, kTotalsTop);
  labels.Paid = NewAmount(band, base + "5", 712, kTotalsTop);
  if (summary)
    for (TReportLabel* l : {labels.Value, labels.Replacement, labels.Paid})
      l->Font()->SetStyle({ui::fsBold});
  // Kept so that SetUpRun can put the caption back at the start of each run.
  labels.DesignCaption = caption;
  return labels;
}

void TReportItems12::PageHeaderBand1BeforePrint(bool&) {
  // Page 1's header marks the start of a run. Later page headers must not come here, as SetUpRun
  // would clear the running totals.
  if (QuickRep->PageNumber() == 1) SetUpRun();
}

void TReportItems12::SetUpRun() {
  const TReportChoices& c = Choices();
  // 1. The run's choices.
  level_ = c.DetailLevel();
  static constexpr const char* kInfo[] = {"Descriptions", "Locations", "Amounts"};
  const int level = static_cast<int>(level_);
  MyInfo->SetCaption(level >= 0 && level <= 2 ? kInfo[level] : "");
  // 2. The totals and the design captions.
  for (TTotalsRecord* t : {&GrandTotals, &BookTotals, &Group2Totals, &Group3Totals}) t->Clear();
  for (TReportLabel* l : {QRLabel20, QRLabel21, QRLabel22, QRLabel23, QRLabel24}) l->SetCaption("");
  for (const TTotalsLabels* t : {&group3Labels_, &group2Labels_, &bookLabels_, &summaryLabels_})
    t->Caption->SetCaption(t->DesignCaption);
  // 3. Every group off; the summary on.
  for (report::TReportGroup* group : {QRBookGroup, QRGroup2Header, QRGroup3Header})
    group->SetEnabled(false);
  for (report::TReportBand* footer : {QRBookFooter, QRGroup2Footer, QRGroup3Footer})
    footer->SetEnabled(false);
  QRTitle2->Font()->SetSize(8);
  QRLabel10->SetCaption("PLACE:");
  QRLabel10->SetLeft(14);
  SummaryBand1->SetEnabled(true);
  // 4. Titles.
  QRTitle1->SetCaption(AllItemsTitle(c));
  QRTitle2->SetCaption(c.ReportType == TItemReport::AllItemsUnboxed && c.Consolidated()
                           ? "CONSOLIDATED"
                           : "ITEM BOOKS:  CONSOLIDATED");
  QRTitle3->SetCaption(StatusLine(c));
  // 5. Columns and totals by level.
  SetColumns(level_);
  // 6. The groups of the order.
  const TPrintOrder order = c.Order();
  // Item order needs neither group. Category and place use group 2 alone; room adds group 3 within
  // each place, so its group 2 carries the place captions.
  if (order != TPrintOrder::Item) {
    QRGroup2Header->SetEnabled(true);
    QRGroup2Footer->SetEnabled(true);
    const bool category = order == TPrintOrder::Category;
    QRLabel10->SetCaption(category ? "CATEGORY:" : "PLACE:");
    QRLabel40->SetCaption(category ? "Totals For Category" : "Totals For Place");
    if (order == TPrintOrder::Room) {
      QRGroup3Header->SetEnabled(true);
      QRGroup3Footer->SetEnabled(true);
    }
  }
  // Must follow the caption change: the key is placed 16 past the end of QRLabel10, and
  // "CATEGORY:" is longer than "PLACE:".
  QRLabel11->SetLeft(EndOf(QRLabel10) + 16);
  // 7. The book group for all books and one book.
  if (c.AllBooks() || c.SingleBook()) {
    // Consolidated books get no book group. For one book the book footer already gives the whole
    // total, so the summary is turned off; for all books it stays on and SummaryBand1BeforePrint
    // decides.
    QRBookGroup->SetEnabled(true);
    QRBookFooter->SetEnabled(true);
    if (c.SingleBook()) SummaryBand1->SetEnabled(false);
  }
}

// Labels keep their names while their columns change meaning: at Amounts colCreated heads CURRENT
// VALUE, colStatus REPLACEMENT and colValue AMOUNT PAID. Captions are placed first because the
// amounts are then aligned to the captions' ends.
void TReportItems12::SetColumns(TDetailLevel level) {
  const int index = std::min(static_cast<int>(level), 2);
  const TLevelColumns& columns = kColumns[index];
  TReportLabel* captions[4] = {colDescription, colCreated, colStatus, colValue};
  for (int i = 0; i < 4; ++i) {
    captions[i]->SetCaption(columns.Captions[i]);
    captions[i]->SetLeft(columns.Lefts[i]);
  }
  TReportLabel* details[4] = {QRLabel21, QRLabel22, QRLabel23, QRLabel24};
  for (int i = 0; i < 4; ++i) PlaceLeft(details[i], columns.Lefts[i]);
  for (const TTotalsLabels* t : {&group3Labels_, &group2Labels_, &bookLabels_, &summaryLabels_}) {
    // Locations leaves the count without amounts, Descriptions shows the value with its caption,
    // and Amounts shows three amounts without the caption.
    t->Caption->SetEnabled(level == TDetailLevel::Descriptions);
    t->Value->SetEnabled(level != TDetailLevel::Locations);
    t->Replacement->SetEnabled(level == TDetailLevel::Amounts);
    t->Paid->SetEnabled(level == TDetailLevel::Amounts);
  }
  // Moves one kind of total, picked by the member pointer, in all four bands, so that it ends
  // where the amounts of its column end.
  auto endTotals = [&](TReportLabel* TTotalsLabels::*which, const TReportLabel* column) {
    for (TTotalsLabels* t : {&group3Labels_, &group2Labels_, &bookLabels_, &summaryLabels_})
      EndAt(t->*which, EndOf(column));
  };
  if (level == TDetailLevel::Descriptions) {
    // The value at the end of its column.
    QRLabel24->SetAlignment(ui::taRightJustify);
    EndAt(QRLabel24, EndOf(colValue));
    endTotals(&TTotalsLabels::Value, colValue);
  } else if (level == TDetailLevel::Amounts) {
    // Value, replacement and paid at the ends of their columns.
    const TReportLabel* ends[3] = {colCreated, colStatus, colValue};
    TReportLabel* amounts[3] = {QRLabel22, QRLabel23, QRLabel24};
    for (int i = 0; i < 3; ++i) {
      amounts[i]->SetAlignment(ui::taRightJustify);
      EndAt(amounts[i], EndOf(ends[i]));
    }
    endTotals(&TTotalsLabels::Value, colCreated);
    endTotals(&TTotalsLabels::Replacement, colStatus);
    endTotals(&TTotalsLabels::Paid, colValue);
  }
}

void TReportItems12::PrintTotals(const TTotalsLabels& labels, const TTotalsRecord& totals) {
  if (auto* count = dynamic_cast<TReportLabel*>(labels.Count))
    count->SetCaption(CountText(totals.Count));
  labels.Value->SetCaption(AmountText(totals.Value));
  labels.Replacement->SetCaption(AmountText(totals.Replacement));
  labels.Paid->SetCaption(AmountText(totals.Paid));
}

void TReportItems12::QRTitle2Print(ui::AnsiString& value) {
  const TReportChoices& c = Choices();
  // The title is built at print time because Group1 changes from book to book. The consolidated
  // case leaves value as it was passed in.
  if (c.AllBooks())
    value = "ALL ITEM BOOKS :  " + LineText(rt::Group1);
  else if (c.SingleBook())
    value = "ITEM BOOK :  " + LineText(rt::Group1);
  else
    QRTitle2->SetCaption("ITEM BOOKS:  CONSOLIDATED");
}

void TReportItems12::QRBookGroupBeforePrint(bool&) {
  QRBookGroup->SetForceNewPage(true);
}

void TReportItems12::QRLabel11Print(ui::AnsiString& value) {
  const std::string key = LineText(rt::Group2);
  value = IsUnassignedKey(key) ? "*UNASSIGNED" : key;
}

// Group3 serves only to detect the unassigned key. The name is looked up from the row's Number2
// and Number3, so the printed text does not depend on how the key is written.
void TReportItems12::QRLabel14Print(ui::AnsiString& value) {
  if (IsUnassignedKey(LineText(rt::Group3)))
    value = "*Unassigned";
  else
    value = RoomNameOf(LineInt(rt::Number2), LineInt(rt::Number3));
}

void TReportItems12::DetailBand1BeforePrint(bool& printBand) {
  zdb::TZDBTable& items = *DataMod->Items;
  if (QuickRep->DataSet()->IsEmpty()) {
    // A report without rows prints no line for none.
    printBand = false;
    return;
  }
  // Runs for the first row after the flag is raised, then lowers it. The index name is compared
  // first so that an index already in use is not set again.
  if (ReportUnit.ReportSetupPending) {
    ReportUnit.ReportSetupPending = false;
    if (items.IndexName() != schema::items::ByItemAllIndex)
      items.SetIndexName(schema::items::ByItemAllIndex);
  }
  // Cleared before ItemToPrint, so that a row which returns early does not carry the previous
  // item's texts.
  for (TReportLabel* l : {QRLabel20, QRLabel21, QRLabel22, QRLabel23, QRLabel24}) l->SetCaption("");

  // A row turned down here enters no totals record, because the adding comes after it.
  if (!ItemToPrint(QRLabel20, QRLabel21, printBand)) return;

  const rtl::Currency value = rowfields::Money(items, it::CurrentValue);
  const rtl::Currency replacement = rowfields::Money(items, it::ReplacementValue);
  const rtl::Currency paid = rowfields::Money(items, it::PaidAmount);
  QRLabel20->SetCaption(rowfields::Text(items, it::ItemName));
  // All four records take the item even when their group is off, so the print order need not be
  // tested here.
  for (TTotalsRecord* t : {&GrandTotals, &BookTotals, &Group2Totals, &Group3Totals}) {
    ++t->Count;
    t->Value = t->Value + value;
    t->Replacement = t->Replacement + replacement;
    t->Paid = t->Paid + paid;
  }
  const std::string description = rowfields::Text(items, it::Description);
  switch (level_) {
    case TDetailLevel::Descriptions: {
      // At most 40 bytes for the column from 164 to 496. The Amounts level takes 28, as its next
      // column already starts at 416. A shorter text passes whole.
      QRLabel21->SetCaption(description.substr(0, 40));
      const rtl::TDateTime purchased = rowfields::Date(items, it::PurchaseDate);
      const rtl::TDateTime acquired = rowfields::Date(items, it::AcquiredDate);
      // The purchase date wins over the acquired date, and zero or less counts as no date. With no
      // purchase date but an acquired date, the acquired date is printed.
      QRLabel22->SetCaption(purchased > 0  ? FormatReportDate(purchased)
                            : acquired > 0 ? FormatReportDate(acquired)
                                           : "Unknown");
      QRLabel23->SetCaption(StatusWord(rowfields::Letter(items, it::Status), "unknown"));
      QRLabel24->SetCaption(AmountText(value));
      break;
    }
    case TDetailLevel::Locations:
      QRLabel21->SetCaption(rowfields::Text(items, it::BoxName));
      QRLabel22->SetCaption(rowfields::Text(items, it::PlaceName));
      QRLabel23->SetCaption(rowfields::Text(items, it::RoomName));
      QRLabel24->SetCaption(rowfields::Text(items, it::ZoneName));
      break;
    // Levels above Amounts land here too, in line with the capped column row in SetColumns.
    default:
      QRLabel21->SetCaption(description.substr(0, 28));
      QRLabel22->SetCaption(AmountText(value));
      QRLabel23->SetCaption(AmountText(replacement));
      QRLabel24->SetCaption(AmountText(paid));
      break;
  }
}

// The GrandTotals option matters only for all books: a consolidated report prints the summary
// whatever it says, and for one book SetUpRun has turned the band off. The count is not set here,
// since QRExpr1 supplies it.
void TReportItems12::SummaryBand1BeforePrint(bool& printBand) {
  const TReportChoices& c = Choices();
  if (c.AllBooks() && !c.GrandTotals) {
    printBand = false;
    return;
  }
  summaryLabels_.Value->SetCaption(AmountText(GrandTotals.Value));
  summaryLabels_.Replacement->SetCaption(AmountText(GrandTotals.Replacement));
  summaryLabels_.Paid->SetCaption(AmountText(GrandTotals.Paid));
}

}  // namespace app
