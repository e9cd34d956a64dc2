/*
 * Prints a list type as one line an entry, reading the row Lists stands on while each label
 * prints. The constructor only builds bands and ties handlers to them; what differs between types
 * is decided at print time from MenuUnit. The first page header of a run takes the box location
 * and sets the columns, then clears MenuUnit.SetupPending, so later pages keep that arrangement.
 * The detail handler relies on the location taken there, and the summary handler repeats the
 * header's choice of which types have amounts, so both must agree on the type.
 */
#include "app/reports/ReportList1.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ItemTemplates.h"
#include "schema/ListsFields.h"

namespace app {

namespace {

namespace ls = schema::lists;
using report::TReportLabel;

// Fetched anew at each call, so a handler that prints long after construction reads the table the
// data module holds then.
zdb::TZDBTable& Lists() {
  return *DataMod->Lists;
}

// Shared by the page header and the summary, so that the amount columns and their sums disappear
// together.
bool ListsNoAmounts(TListType letter) {
  return letter == TListType::Condition || letter == TListType::Entity || letter == TListType::Zone;
}

}  // namespace

TReportList1::TReportList1(ui::TComponent* owner)
    : TMenuTemplate(owner, "ReportList1", 33, "Page  ") {
  using namespace report;
  // The report steps through Lists itself; the print handlers below never move the cursor, they
  // read the row it is on.
  QuickRep->SetDataSet(DataMod->Lists);
  QuickRep->SetReportTitle("List Types");
  // "myTitle", like "myType" and "myNumber" below, is a placeholder: this one is replaced while it
  // prints, the other two by the page header and the summary handler.
  QRTitle1 = NewTitle("QRTitle1", "myTitle", 0, 12);
  QRTitle1->OnPrint = [](ui::TObject*, ui::AnsiString& v) { v = MenuUnit.ListTitle; };
  QRTitle2 = NewTitle("QRTitle2", "*** ERROR: LOCATION UNKNOWN ***", 32, 8);
  QRTitle2->SetEnabled(false);
  ReportType = NewLevelLabel("ReportType", "Simple Listing");
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool&) { PageHeaderBand1BeforePrint(); };

  ColumnHeaderBand1 = NewBand(rbColumnHeader, "ColumnHeaderBand1", 20);
  ColumnHeaderBand1->SetColor(ui::RGB(223, 223, 223));
  QRLabel2 = NewLabel(ColumnHeaderBand1, "QRLabel2", 4, 3, "myType", true);
  lblDescription = NewLabel(ColumnHeaderBand1, "lblDescription", 158, 3, "Description", true);
  lblCreated = NewLabel(ColumnHeaderBand1, "lblCreated", 408, 3, "Created", true);
  lblStatus = NewLabel(ColumnHeaderBand1, "lblStatus", 479, 3, "Status", true);
  lblTotalItems = NewLabel(ColumnHeaderBand1, "lblTotalItems", 505, 3, "Total Items", true);
  lblValue = NewLabel(ColumnHeaderBand1, "lblValue", 635, 3, "Value of Items", true);

  DetailBand1 = NewBand(rbDetail, "DetailBand1", 18);
  DetailBand1->BeforePrint = [this](ui::TObject*, bool& p) { DetailBand1BeforePrint(p); };
  QRLabel10 = NewLabel(DetailBand1, "QRLabel10", 4, 3, "");
  QRLabel10->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = rowfields::Text(Lists(), ls::Name);
  };
  QRLabel11 = NewLabel(DetailBand1, "QRLabel11", 158, 3, "");
  QRLabel11->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = rowfields::Text(Lists(), ls::Description);
  };
  CreateDate = NewLabel(DetailBand1, "CreateDate", 408, 3, "");
  CreateDate->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = FormatMenuDate(rowfields::Date(Lists(), ls::CreatedAt));
  };
  Status = NewLabel(DetailBand1, "Status", 482, 3, "");
  Status->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = ClaimStatusWord(rowfields::Letter(Lists(), ls::Status));
  };
  QRLabel12 = NewAmount(DetailBand1, "QRLabel12", 557, 3);
  QRLabel12->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = CountText(rowfields::Int(Lists(), ls::ItemCount));
  };
  QRLabel13 = NewAmount(DetailBand1, "QRLabel13", 706, 3);
  QRLabel13->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = AmountText(rowfields::Money(Lists(), ls::CurrentValue));
  };

  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", 36);
  SummaryBand1->Frame()->DrawTop = true;
  SummaryBand1->BeforePrint = [this](ui::TObject*, bool&) { SummaryBand1BeforePrint(); };
  lblGrandTotals = NewLabel(SummaryBand1, "lblGrandTotals", 0, 4, "GRAND TOTALS", true);
  lblGrandTotals->SetAlignment(ui::taCenter);
  lblGrandTotals->SetAlignToBand(true);
  // The sums are given the same positions as the amounts above them, 557 and 706; the page header
  // moves each pair together afterwards.
  SumItems = NewExpr(SummaryBand1, "SumItems", "SUM(SR0140)", "#,##0", 557, 4);
  SumValue = NewExpr(SummaryBand1, "SumValue", "SUM(SR0150)", "#,##0.00", 706, 4);
  lblType = NewLabel(SummaryBand1, "lblType", 4, 4, "myNumber", true);
  DetailCount = new TReportSysData(this, SummaryBand1);
  DetailCount->SetName("DetailCount");
  DetailCount->SetData(sdDetailCount);
  DetailCount->SetBounds(120, 4, 60, 13);
  DetailCount->Font()->SetStyle({ui::fsBold});
  lblPlaceMsg = NewLabel(SummaryBand1, "lblPlaceMsg", 4, 20,
                         "*Total Items is equal to items plus boxes, but does not include the "
                         "items stored in the boxes.");
  lblPlaceMsg->SetEnabled(false);
}

// Runs for every page but works on the first one of a run only. It restores the common arrangement
// before applying the type's changes, so nothing set for claims or boxes remains if the form
// prints another type later.
void TReportList1::PageHeaderBand1BeforePrint() {
  if (!MenuUnit.SetupPending) return;
  const TListType letter = MenuUnit.ListLetter;
  // 1. The columns of most types.
  lblStatus->SetEnabled(false);
  Status->SetEnabled(false);
  lblTotalItems->SetLeft(505);
  lblTotalItems->SetCaption("Total Items");
  lblValue->SetLeft(635);
  lblValue->SetCaption("Value of Items");
  lblDescription->SetCaption("Description");
  for (TReportLabel* l : {lblDescription, lblTotalItems, lblValue, QRLabel12, QRLabel13})
    l->SetEnabled(true);
  // 2. and 3. The location line of boxes.
  if (letter == TListType::Box) {
    // The filter is copied here, and DetailBand1BeforePrint tests every box against this copy.
    Location = MenuUnit.Boxes;
    PageHeaderBand1->SetHeight(48);
    QRTitle2->SetCaption(BoxLocationLine(Location, false));
    QRTitle2->SetEnabled(true);
  } else {
    // An empty filter replaces that of an earlier run on boxes.
    Location = {};
    PageHeaderBand1->SetHeight(33);
    QRTitle2->SetEnabled(false);
  }
  // 4. The columns by type.
  if (ListsNoAmounts(letter)) {
    for (TReportLabel* l : {lblTotalItems, lblValue, QRLabel12, QRLabel13}) l->SetEnabled(false);
    if (letter == TListType::Entity) lblDescription->SetCaption("Name");
  } else if (letter == TListType::Claim) {
    lblStatus->SetEnabled(true);
    Status->SetEnabled(true);
    // Claims need room for the status heading at 479, so the item heading moves from 505 to 537;
    // the value heading moves by 1 only, from 635 to 636.
    lblTotalItems->SetLeft(537);
    lblValue->SetLeft(636);
    lblValue->SetCaption("Value Claimed");
  }
  // The amounts end where their headings end.
  for (report::TReportText* t :
       {static_cast<report::TReportText*>(QRLabel12), static_cast<report::TReportText*>(SumItems)})
    EndAt(t, EndOf(lblTotalItems));
  // Must follow every change to a heading's caption and left, because the amounts take their right
  // end from the heading. Moving "Value Claimed" later would leave the amounts and the sum out of
  // line.
  for (report::TReportText* t :
       {static_cast<report::TReportText*>(QRLabel13), static_cast<report::TReportText*>(SumValue)})
    EndAt(t, EndOf(lblValue));
  // 5. The first heading.
  QRLabel2->SetCaption(MenuUnit.SingularName);
  // Cleared last; from here on the header handler returns at once until the next run sets the flag
  // again.
  MenuUnit.SetupPending = false;
}

// Only ever turns printing off, so a refusal made before this handler is kept.
void TReportList1::DetailBand1BeforePrint(bool& printBand) {
  // No entry in the range: no line for none.
  if (QuickRep->DataSet() && QuickRep->DataSet()->IsEmpty()) printBand = false;
  // Needs the Location the page header has taken, and reads the box from the current row of Lists.
  if (MenuUnit.ListLetter == TListType::Box && !BoxPassesFilter(Location, Lists()))
    printBand = false;
}

// Sets every label it switches both ways, on or off, so it does not depend on what an earlier type
// left behind.
void TReportList1::SummaryBand1BeforePrint() {
  const bool amounts = !ListsNoAmounts(MenuUnit.ListLetter);
  for (report::TReportText* t :
       {static_cast<report::TReportText*>(SumItems), static_cast<report::TReportText*>(SumValue),
        static_cast<report::TReportText*>(lblGrandTotals)})
    t->SetEnabled(amounts);
  lblPlaceMsg->SetEnabled(MenuUnit.ListLetter == TListType::Place);
  lblType->SetCaption(MenuUnit.ListTitleColon);
  // Placed after the caption is set, since the length of the title decides where the label ends;
  // the count follows 16 further right.
  DetailCount->SetLeft(EndOf(lblType) + 16);
}

}  // namespace app
