/*
 * Builds a listing of books with optional pictures and steers its page breaks and totals from
 * print events. QuickRepBeforePrint resets the state; for each book, DetailBand1BeforePrint then
 * decides on a page break and loads the pictures, and ChildBand1AfterPrint removes them and adds
 * the book's measures. The events communicate through NewPage, PrevHadPictures, Volume, Weight and
 * the bands' new-page settings, so they depend on running in printing order. MenuUnit supplies the
 * choice of one book or all and the picture settings.
 */
#include "app/reports/ReportBook3.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ItemTemplates.h"
#include "app/reports/MenuUnit.h"
#include "platform/rtl/Clock.h"
#include "schema/BooksFields.h"
#include "schema/ImagesFields.h"

namespace app {

namespace {

namespace bk = schema::books;
using report::TReportLabel;

constexpr int kPlainHeight = 76;
// Has to hold every arrangement in kLayouts. The lowest edge there is in the one for six pictures,
// 634 + 240 = 874, so a box placed further down needs a taller band.
constexpr int kPictureHeight = 876;

// The nth entry arranges n pictures, one to eight, each box as left, top, width and height. The
// tops start at 100, which keeps the pictures clear of the figures in the upper 76 of the band. In
// the entry for five, for example, one box stands in the middle above two rows of two.
constexpr TPictureLayouts kLayouts = {{
    {{{40, 200, 640, 480}}},
    {{{160, 135, 400, 300}, {160, 488, 400, 300}}},
    {{{160, 136, 400, 300}, {5, 487, 350, 262}, {365, 487, 350, 262}}},
    {{{5, 148, 350, 262}, {369, 148, 350, 262}, {5, 492, 350, 262}, {369, 492, 350, 262}}},
    {{{200, 100, 320, 240},
      {23, 362, 320, 240},
      {363, 362, 320, 240},
      {23, 624, 320, 240},
      {363, 624, 320, 240}}},
    {{{23, 114, 320, 240},
      {362, 114, 320, 240},
      {23, 374, 320, 240},
      {362, 374, 320, 240},
      {23, 634, 320, 240},
      {362, 634, 320, 240}}},
    {{{239, 100, 241, 180},
      {72, 297, 241, 180},
      {396, 297, 241, 180},
      {72, 494, 241, 180},
      {396, 494, 241, 180},
      {72, 691, 241, 180},
      {396, 691, 241, 180}}},
    {{{72, 100, 241, 180},
      {369, 100, 241, 180},
      {72, 297, 241, 180},
      {369, 297, 241, 180},
      {72, 494, 241, 180},
      {369, 494, 241, 180},
      {72, 691, 241, 180},
      {369, 691, 241, 180}}},
}};

zdb::TZDBTable& Books() {
  return *DataMod->Books;
}

}  // namespace

TReportBook3::TReportBook3(ui::TComponent* owner)
    : TMenuTemplate(owner, "ReportBook3", 36, "Page  ") {
  using namespace report;
  SetHelpContext(1100);
  zdb::TZDBTable* books = DataMod->Books;
  QuickRep->SetDataSet(books);
  QuickRep->SetReportTitle("Item Books");
  QuickRep->BeforePrint = [this](ui::TObject*, bool&) { QuickRepBeforePrint(); };

  QRLabel2 = NewTitle("QRLabel2", "Item Books ", 0, 12);
  QRLabel2->Font()->SetColor(ui::clNavy);
  // SingleFound is read while printing and not in the constructor, so the title follows what the
  // menu has found by then. The other callbacks that test it work the same way.
  QRLabel2->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    if (MenuUnit.SingleFound) v = "Item Book";
  };
  QRLabel1 = NewLevelLabel("QRLabel1", "Detail Listing");
  QRLabel1->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    if (MenuUnit.SingleFound) v = "Detail For One";
  };
  PageHeaderBand1->AfterPrint = [this](ui::TObject*, bool) { PageHeaderBand1AfterPrint(); };

  DetailBand1 = NewBand(rbDetail, "DetailBand1", 20);
  DetailBand1->SetColor(ui::RGB(223, 223, 223));
  NewDBText(DetailBand1, books, bk::Name, 11, 4)->Font()->SetStyle({ui::fsBold});
  NewDBText(DetailBand1, books, bk::Description, 118, 4)->Font()->SetStyle({ui::fsBold});
  NewLabel(DetailBand1, "lblCreated", 447, 4, "Created:");
  CreateDate = NewLabel(DetailBand1, "CreateDate", 496, 4, "");
  CreateDate->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = FormatMenuDate(rowfields::Date(Books(), bk::CreatedAt));
  };
  DetailBand1->BeforePrint = [this](ui::TObject*, bool&) { DetailBand1BeforePrint(); };
  // The break asked for by DetailBand1BeforePrint has been used, so it is withdrawn; otherwise the
  // next book would start a page as well. With this line on the page, the page no longer counts as
  // new.
  DetailBand1->AfterPrint = [this](ui::TObject*, bool) {
    DetailBand1->SetForceNewPage(false);
    NewPage = false;
  };

  ChildBand1 = NewChild(DetailBand1, "ChildBand1", kPlainHeight);
  // The book's figures: caption, value and its right end, per row.
  struct TFigure {
    const char* Caption;
    const schema::FieldSpec* Field;
    const char* Mask;
    int Left, Right, Row;
  };
  const TFigure figures[] = {
      {"Total Items:", &bk::ItemCount, "#,###,###,##0", 11, 230, 0},
      {"Total Value:", &bk::CurrentValue, "", 11, 230, 1},
      {"Total Replacement:", &bk::ReplacementValue, "", 11, 230, 2},
      {"Total Amount Paid:", &bk::PaidAmount, "", 11, 230, 3},
      {"Total Cubic Feet:", &bk::CubicFeet, "###,###,##0", 260, 470, 0},
      {"Total Cubic Inches:", &bk::CubicInches, "###,###,##0", 260, 470, 1},
      {"Total Pounds:", &bk::Pounds, "###,###,##0", 500, 708, 0},
      {"Total Ounces:", &bk::Ounces, "###,###,##0", 500, 708, 1},
  };
  for (const TFigure& f : figures) {
    // Rows are 16 apart, starting at 4: row 2 is at 4 + 16 * 2 = 36 and the last, row 3, at 52,
    // within the plain height of 76.
    const int top = 4 + 16 * f.Row;
    NewLabel(ChildBand1, "lbl" + std::string(f.Field->Name), f.Left, top, f.Caption);
    TReportDBText* value = NewDBText(ChildBand1, books, *f.Field, 0, top);
    value->SetMask(f.Mask);
    value->SetAlignment(ui::taRightJustify);
    EndAt(value, f.Right);
  }
  // Takes the place of row 2 in the middle column, whose two figures use rows 0 and 1. It is built
  // apart from the table because its text is worked out from a month and today's date.
  NewLabel(ChildBand1, "lblYearEnd", 260, 36, "Year End:");
  YearEnd = NewAmount(ChildBand1, "YearEnd", 470, 36);
  YearEnd->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = YearEndText(rowfields::Int(Books(), bk::YearEndMonth), rtl::CurrentClock().Now(),
                    MenuUnit.DayFirst);
  };
  Pictures.Create(this, ChildBand1);
  lblImageError = NewLabel(ChildBand1, "lblImageError", 300, 60, "IMAGE NOT FOUND", true);
  lblImageError->SetEnabled(false);
  ChildBand1->AfterPrint = [this](ui::TObject*, bool) { ChildBand1AfterPrint(); };

  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", 23);
  SummaryBand1->SetColor(ui::clSilver);
  NewLabel(SummaryBand1, "lblGrandTotals", 11, 5, "GRAND TOTALS", true);
  // A single book has nothing to sum up, so the heading is held back; ChildBand2BeforePrint does
  // the same for the totals below it.
  SummaryBand1->BeforePrint = [](ui::TObject*, bool& p) {
    if (MenuUnit.SingleFound) p = false;
  };

  ChildBand2 = NewChild(SummaryBand1, "ChildBand2", 80);
  struct TSum {
    const char* Caption;
    const char* Name;
    const char* Expression;
    const char* Mask;
    int Row;
  };
  const TSum sums[] = {
      {"Total Item Books:", "SumBooks", "COUNT", "#,##0", 0},
      {"Total Items:", "SumItems", "SUM(BK0260)", "#,##0", 1},
      {"Total Value:", "SumValue", "SUM(BK0060)", "$#,##0.00", 2},
      {"Total Replacement:", "SumReplacement", "SUM(BK0330)", "$#,##0.00", 3},
      {"Total Amount Paid:", "SumPaid", "SUM(BK0340)", "$#,##0.00", 4},
  };
  for (const TSum& s : sums) {
    // Rows are 15 apart here, so the last one is at 2 + 15 * 4 = 62 in a band of 80. The measures
    // on the right use the same formula to stay level with the sums.
    const int top = 2 + 15 * s.Row;
    NewLabel(ChildBand2, std::string("lbl") + s.Name, 11, top, s.Caption);
    NewExpr(ChildBand2, s.Name, s.Expression, s.Mask, 250, top);
  }
  // These four are plain labels, not SUM expressions. Each measure is a pair of a whole and a part
  // that Volume and Weight add together, which separate sums of the two columns could not do.
  auto carried = [&](const char* caption, const char* name, int row) {
    const int top = 2 + 15 * row;
    NewLabel(ChildBand2, std::string("lbl") + name, 300, top, caption);
    return NewAmount(ChildBand2, name, 520, top);
  };
  QRLabel4 = carried("Total Cubic Feet:", "QRLabel4", 0);
  QRLabel6 = carried("Total Cubic Inches:", "QRLabel6", 1);
  QRLabel10 = carried("Total Pounds:", "QRLabel10", 2);
  QRLabel12 = carried("Total Ounces:", "QRLabel12", 3);
  ChildBand2->BeforePrint = [this](ui::TObject*, bool& p) { ChildBand2BeforePrint(p); };
  // QuickRepBeforePrint takes the dataset away for a single book; this handler gives the report
  // Books again.
  ChildBand2->AfterPrint = [this](ui::TObject*, bool) { QuickRep->SetDataSet(DataMod->Books); };
}

void TReportBook3::QuickRepBeforePrint() {
  // One book prints the row the menu located, no rows of the table.
  QuickRep->SetDataSet(MenuUnit.SingleFound ? nullptr : DataMod->Books);
  // The fields below outlive a run, so each run starts them afresh. Without this, the volume and
  // weight of an earlier run would be added to the new grand totals.
  ChildBand1->SetHeight(kPlainHeight);
  Volume = {};
  Weight = {};
  NewPage = false;
  PrevHadPictures = false;
}

void TReportBook3::PageHeaderBand1AfterPrint() {
  // Tells DetailBand1BeforePrint that the next book already stands at the top of a page, so it
  // need not force another one.
  NewPage = true;
  // The setup below is done once and the flag is then lowered. If it ran at each page header, the
  // totals gathered on earlier pages would be lost.
  if (!MenuUnit.SetupPending) return;
  Volume = {};
  Weight = {};
  Pictures.SetStretch(MenuUnit.StretchImages);
  MenuUnit.SetupPending = false;
}

// Decides before the book's line prints whether it starts a page, since later would be too late
// for the break. Take book A with pictures, then B and C without: B gets a page because
// PrevHadPictures is true, and its failed lookup sets that to false, so C follows directly below
// B.
void TReportBook3::DetailBand1BeforePrint() {
  if (!MenuUnit.PrintImages) return;
  if (!NewPage && PrevHadPictures) DetailBand1->SetForceNewPage(true);
  lblImageError->SetEnabled(false);
  zdb::TZDBTable& images = *DataMod->Images;
  TDataMod::OpenOnFirstUse(images, schema::images::PrimaryIndex);
  const int32_t book = rowfields::Int(Books(), bk::Book);
  // No picture for this book: the child band keeps its plain height. A break requested above
  // because of the previous book still stands.
  if (!images.LocateKey({MenuUnit.BooksetNo, 0, "B", 0, book, "", 0})) {
    Pictures.Clear();
    SummaryBand1->SetForceNewPage(false);
    PrevHadPictures = false;
    return;
  }
  // Skipped at the top of a page, where a forced break would leave an empty page behind.
  if (!NewPage) DetailBand1->SetForceNewPage(true);
  PrevHadPictures = true;
  // Must be set before the child band prints, so that it has room for the pictures;
  // ChildBand1AfterPrint sets it back.
  ChildBand1->SetHeight(kPictureHeight);
  // A layout of 1 or more is the book's own choice; 0 or less takes the arrangement by the number
  // of pictures. With layout 0 and an ImageCount of 3, the one for three is used.
  const int32_t layout = rowfields::Int(Books(), bk::PictureLayout);
  Pictures.Apply(kLayouts, layout >= 1 ? layout : MenuUnit.ImageCount);
  Pictures.Load(MenuUnit.ImageCount);
  // The grand totals start on a page of their own after pictures.
  SummaryBand1->SetForceNewPage(true);
}

void TReportBook3::ChildBand1AfterPrint() {
  Pictures.Clear();
  lblImageError->SetEnabled(false);
  lblImageError->SetHeight(0);
  // DetailBand1BeforePrint only ever makes the band taller, so the plain height has to be restored
  // here. Otherwise a following book without pictures would take up 876 as well.
  ChildBand1->SetHeight(kPlainHeight);
  zdb::TZDBTable& books = Books();
  // Adds the measures while Books still stands on the book just printed.
  Volume.Add(rowfields::Int(books, bk::CubicFeet), rowfields::Int(books, bk::CubicInches));
  Weight.Add(rowfields::Int(books, bk::Pounds), rowfields::Int(books, bk::Ounces));
}

void TReportBook3::ChildBand2BeforePrint(bool& printBand) {
  if (MenuUnit.SingleFound) {
    printBand = false;
    return;
  }
  // The totals are complete only after the last book, so the captions are filled right before this
  // band prints.
  QRLabel4->SetCaption(CountText(Volume.Whole));
  QRLabel6->SetCaption(CountText(Volume.Part));
  QRLabel10->SetCaption(CountText(Weight.Whole));
  QRLabel12->SetCaption(CountText(Weight.Part));
}

}  // namespace app
