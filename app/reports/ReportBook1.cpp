/*
 * Lays out a one-line-per-row list over the Books table. The constructor does all the work: it
 * builds the bands and binds the columns to fields, after which the report engine walks the
 * dataset and prints the detail band for each row. Only the creation date is formatted by a
 * callback while printing, and the totals are left to the engine's expressions.
 */
#include "app/reports/ReportBook1.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/MenuUnit.h"
#include "schema/BooksFields.h"

namespace app {

namespace bk = schema::books;

TReportBook1::TReportBook1(ui::TComponent* owner)
    : TMenuTemplate(owner, "ReportBook1", 33, "Page   ") {
  using namespace report;
  SetHelpContext(1100);
  zdb::TZDBTable* books = DataMod->Books;
  QuickRep->SetDataSet(books);
  QuickRep->SetReportTitle("Item Books");

  QRLabel2 = NewTitle("QRLabel2", "Item Books", 0, 12);
  QRLabel2->Font()->SetColor(ui::clNavy);
  QRLabel1 = NewLevelLabel("QRLabel1", "Simple Listing");

  ColumnHeaderBand1 = NewBand(rbColumnHeader, "ColumnHeaderBand1", 20);
  ColumnHeaderBand1->SetColor(ui::RGB(223, 223, 223));
  NewLabel(ColumnHeaderBand1, "colBook", 4, 3, "Item Book", true);
  NewLabel(ColumnHeaderBand1, "colDescription", 148, 3, "Description", true);
  NewLabel(ColumnHeaderBand1, "colCreated", 408, 3, "Created", true);
  NewLabel(ColumnHeaderBand1, "colItems", 505, 3, "Total Items", true);
  NewLabel(ColumnHeaderBand1, "colValue", 627, 3, "Value of Items", true);

  DetailBand1 = NewBand(rbDetail, "DetailBand1", 18);
  NewDBText(DetailBand1, books, bk::Name, 4, 3);
  NewDBText(DetailBand1, books, bk::Description, 148, 3);
  CreateDate = NewLabel(DetailBand1, "CreateDate", 408, 3, "");
  // Runs each time the label prints and replaces its empty caption. It reads the table's current
  // row, so it depends on Books standing on the book being printed.
  CreateDate->OnPrint = [](ui::TObject*, ui::AnsiString& value) {
    value = FormatMenuDate(rowfields::Date(*DataMod->Books, bk::CreatedAt));
  };
  // The left of 0 is only a start value: EndAt moves the field so that it ends at 568. SumItems is
  // given the same 568, which keeps the total under its column; the value column does likewise
  // with 708.
  TReportDBText* items = NewDBText(DetailBand1, books, bk::ItemCount, 0, 3);
  items->SetMask("#,###,###,##0");
  items->SetAlignment(ui::taRightJustify);
  EndAt(items, 568);
  TReportDBText* value = NewDBText(DetailBand1, books, bk::CurrentValue, 0, 3);
  value->SetAlignment(ui::taRightJustify);
  EndAt(value, 708);

  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", 23);
  SummaryBand1->Frame()->DrawTop = true;
  NewLabel(SummaryBand1, "lblCount", 4, 5, "Number of Item Books:", true);
  DetailCount = new TReportSysData(this, SummaryBand1);
  DetailCount->SetName("DetailCount");
  DetailCount->SetData(sdDetailCount);
  DetailCount->SetBounds(134, 5, 60, 13);
  DetailCount->Font()->SetStyle({ui::fsBold});
  TReportLabel* grand = NewLabel(SummaryBand1, "lblGrandTotal", 0, 5, "GRAND TOTAL", true);
  grand->SetAlignment(ui::taCenter);
  // Centred on the band's width, so the left of 0 given above does not place it.
  grand->SetAlignToBand(true);
  // The expressions name their columns as text, so a renamed column would not be noticed by the
  // compiler.
  SumItems = NewExpr(SummaryBand1, "SumItems", "SUM(BK0260)", "#,###,###,##0", 568, 5);
  SumValue = NewExpr(SummaryBand1, "SumValue", "SUM(BK0060)", "$###,###,###,##0.00", 708, 5);
  // The casts give both pointers one type, without which the braced list could not be deduced.
  for (TReportText* t : {static_cast<TReportText*>(SumItems), static_cast<TReportText*>(SumValue)})
    t->Font()->SetStyle({ui::fsBold});
}

}  // namespace app
