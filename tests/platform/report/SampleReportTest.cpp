// A sample report as the application's look: two pages of items grouped
// by category, with a picture and notes under one item, group totals and
// grand totals. Written as "sample_report_1.png", "sample_report_2.png"
// and "sample_report.pdf" beside the test program (the build's tests
// folder), to be looked at; the PDF's text is checked with pdftotext.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/report/Painter.h"
#include "platform/rtl/DateTime.h"
#include "tests/common/JpegEncode.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace reporttest {
namespace {

// One row of the sample table. The texts are pointers to string literals, so a row owns nothing
// and the table needs no set-up code.
struct Item {
  const char* category;
  const char* name;
  const char* description;
  int year, month, day;
  const char* status;
  // Whole cents, so 8999 stands for 89.99; MakeItems scales it to the currency field's own unit.
  int64_t cents;
  // "" means no notes. It must not be a null pointer, since MakeItems reads its first character.
  const char* notes;
};

// Rows of one category stand together, because the report groups on a change of CATEGORY and the
// data set is filled in this order. The test's figures come from here: four categories of 11, 11,
// 13 and 5 rows make 40 items, and the cents add up to 3164337, printed as $31,643.37. Adding,
// removing or repricing a row means working these out again, and a longer list or longer notes may
// also upset the two-page count.
const Item kItems[] = {
    {"APPLIANCES", "Blender", "Glass jar, five speeds", 2019, 3, 2, "Own", 8999, ""},
    {"APPLIANCES", "Coffee maker", "Twelve cups, programmable", 2020, 11, 27, "Own", 12950, ""},
    {"APPLIANCES", "Dishwasher", "Built in, stainless steel", 2017, 6, 14, "Own", 64900, ""},
    {"APPLIANCES", "Dryer", "Electric, front loading", 2016, 4, 9, "Own", 58800, ""},
    {"APPLIANCES", "Freezer", "Chest freezer, 7 cubic feet", 2018, 8, 30, "Own", 27999, ""},
    {"APPLIANCES", "Microwave oven", "Countertop, 1100 watts", 2021, 1, 15, "Own", 15900, ""},
    {"APPLIANCES", "Mixer", "Stand mixer with dough hook", 2015, 12, 24, "Gift", 34999, ""},
    {"APPLIANCES", "Refrigerator", "French doors, ice maker", 2019, 5, 5, "Own", 189900, ""},
    {"APPLIANCES", "Toaster", "Four slices", 2014, 2, 11, "Sell", 3995, ""},
    {"APPLIANCES", "Vacuum cleaner", "Upright, bagless", 2022, 9, 3, "Own", 24999, ""},
    {"APPLIANCES", "Washer", "Top loading, 4.5 cubic feet", 2016, 4, 9, "Own", 61200, ""},
    {"ELECTRONICS", "Camera", "Mirrorless body and two lenses", 2021, 7, 19, "Own", 129900, ""},
    {"ELECTRONICS", "Desktop computer", "Tower, 32 GB memory", 2022, 2, 28, "Own", 154999, ""},
    {"ELECTRONICS", "Game console", "With two controllers", 2020, 12, 25, "Gift", 49999, ""},
    {"ELECTRONICS", "Headphones", "Noise cancelling", 2023, 3, 8, "Own", 29900, ""},
    {"ELECTRONICS", "Laptop", "14 inch, aluminium case", 2023, 1, 20, "Own", 119900, ""},
    {"ELECTRONICS", "Monitor", "27 inch, adjustable stand", 2022, 2, 28, "Own", 38999, ""},
    {"ELECTRONICS", "Printer", "Colour laser", 2018, 10, 2, "Own", 42900, ""},
    {"ELECTRONICS", "Receiver", "Seven channels", 2015, 5, 16, "Sell", 39900, ""},
    {"ELECTRONICS", "Speakers", "Pair of bookshelf speakers", 2015, 5, 16, "Own", 59900, ""},
    {"ELECTRONICS", "Tablet", "10 inch, 256 GB", 2021, 11, 26, "Own", 64900, ""},
    {"ELECTRONICS", "Television", "65 inch, wall mounted", 2020, 11, 27, "Own", 139999, ""},
    {"FURNITURE", "Antique clock", "Mantel clock, walnut case", 1998, 6, 20, "Own", 185000,
     "Bought at an estate sale in 1998. The movement was cleaned and the case refinished in "
     "2012; the appraisal of March 2024 puts its value at $1,850.00. Keep away from damp "
     "and direct sun."},
    {"FURNITURE", "Armchair", "Leather, dark brown", 2013, 9, 21, "Own", 89900, ""},
    {"FURNITURE", "Bookcase", "Oak, five shelves", 2010, 3, 13, "Own", 45000, ""},
    {"FURNITURE", "Coffee table", "Glass top, steel frame", 2017, 8, 5, "Own", 32500, ""},
    {"FURNITURE", "Desk", "Standing desk, motorised", 2022, 2, 28, "Own", 69900, ""},
    {"FURNITURE", "Dining table", "Extending, seats eight", 2011, 10, 1, "Own", 120000, ""},
    {"FURNITURE", "Dresser", "Six drawers, pine", 2009, 4, 18, "Own", 38000, ""},
    {"FURNITURE", "Nightstand", "Pair, white lacquer", 2019, 1, 12, "Own", 24000, ""},
    {"FURNITURE", "Office chair", "Mesh back, lumbar support", 2022, 2, 28, "Own", 42900, ""},
    {"FURNITURE", "Queen bed", "Frame and mattress", 2018, 7, 7, "Own", 149900, ""},
    {"FURNITURE", "Sideboard", "Teak, 1960s", 2016, 11, 19, "Own", 95000,
     "Inherited. Marked on the back by its maker; one door was replaced in 2019."},
    {"FURNITURE", "Sofa", "Three seats, grey fabric", 2020, 3, 14, "Own", 129900, ""},
    {"FURNITURE", "TV stand", "Walnut veneer", 2020, 11, 27, "Own", 27900, ""},
    {"JEWELLERY", "Gold necklace", "18 carat, 45 cm", 2012, 12, 25, "Own", 210000, ""},
    {"JEWELLERY", "Pearl earrings", "Freshwater pearls", 2015, 2, 14, "Gift", 35000, ""},
    {"JEWELLERY", "Silver bracelet", "Sterling silver charms", 2018, 5, 13, "Own", 18500, ""},
    {"JEWELLERY", "Watch", "Automatic, steel case", 2019, 6, 16, "Own", 325000, ""},
    {"JEWELLERY", "Wedding ring", "Platinum band", 2008, 8, 23, "Own", 150000, ""},
};

// Builds the table in memory and hands it to the caller already open. AppendRow takes its values
// by position, so their order must follow the AddColumn calls.
std::unique_ptr<dbtest::MemDataSet> MakeItems() {
  auto ds = std::make_unique<dbtest::MemDataSet>();
  ds->SetName("Items");
  ds->AddColumn("CATEGORY", db::ftString, 24);
  ds->AddColumn("NAME", db::ftString, 24);
  ds->AddColumn("DESCRIPTION", db::ftString, 40);
  ds->AddColumn("ACQUIRED", db::ftDate);
  ds->AddColumn("STATUS", db::ftString, 10);
  ds->AddColumn("VALUE", db::ftCurrency);
  ds->AddColumn("NOTES", db::ftMemo);
  // Currency is counted in ten-thousandths, hence cents times 100: 8999 becomes 899900, which is
  // 89.99. Empty notes are stored as null rather than as "", because the report's BeforePrint
  // handler tests IsNull to decide whether the notes band prints.
  for (const Item& item : kItems)
    ds->AppendRow({rtl::Variant(item.category), rtl::Variant(item.name),
                   rtl::Variant(item.description),
                   rtl::Variant::FromDateTime(rtl::EncodeDate(item.year, item.month, item.day)),
                   rtl::Variant(item.status), rtl::Variant::FromCurrency(item.cents * 100),
                   *item.notes ? rtl::Variant(item.notes) : rtl::Null()});
  ds->Open();
  return ds;
}

// A landscape photograph stand-in: sky, sun, hills.
std::string WritePicture(const std::string& file) {
  // Four to three, the same shape as the 128 by 96 image control, so stretching the picture to the
  // control does not distort it.
  const int w = 320, h = 240;
  std::vector<uint8_t> jpeg = fixtures::EncodeJpeg(w, h, false, 90, [](int x, int y, uint8_t* p) {
    // The skyline for this column. The two waves move it at most 32 either way from 165, so it
    // stays between 133 and 197 and each column has both sky and ground. The sun, centred on (236,
    // 62) with radius 26, ends near y = 88, clear of the hills.
    double hill = 165 + 22 * std::sin(x / 37.0) + 10 * std::sin(x / 11.0);
    double sun = std::hypot(x - 236, y - 62);
    if (y > hill) {
      // The green grows with the depth below the skyline: with the hill at 165, y = 200 gives 110
      // + 17.5, cut to 127. Even the deepest point, y = 239 under a hill at 133, gives 163, so the
      // cast to a byte cannot overflow.
      p[0] = 46, p[1] = static_cast<uint8_t>(110 + (y - hill) / 2), p[2] = 52;
    } else if (sun < 26) {
      p[0] = 250, p[1] = 214, p[2] = 90;
    } else {
      // The sky pales towards the horizon. At y = 197, the lowest it can reach, red is 175 and
      // green 199, still within a byte.
      p[0] = static_cast<uint8_t>(110 + y / 3), p[1] = static_cast<uint8_t>(160 + y / 5),
      p[2] = 236;
    }
  });
  // The stream is a temporary, closed at the end of this statement, so the file is flushed before
  // its path is returned and the report loads it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  return file;
}

const ui::TColor kGrey = ui::RGB(223, 223, 223);

// Lays out the whole report in its constructor; the caller then runs it through b.report. The
// BeforePrint handler captures `this`, so an instance must stay where it was built for as long as
// its report may run.
class SampleReport {
 public:
  explicit SampleReport(db::TDataSet* ds, const std::string& picture) : ds_(ds) {
    TReport* report = b.report;
    report->SetDataSet(ds);
    report->SetReportTitle("Items by Category");

    TReportBand* header = b.Band(rbPageHeader, "PageHeader", 58);
    b.Label(header, "MyDate", 0, 2, "03/14/2024");
    b.Label(header, "MyTime", 0, 15, "10:30 am");
    TReportLabel* title1 = Centred(header, "QRTitle1", 2, "ITEMS BY CATEGORY");
    title1->Font()->SetSize(12);
    title1->Font()->SetStyle({ui::fsBold});
    title1->Font()->SetColor(ui::clNavy);
    Centred(header, "QRTitle2", 22, "ALL ITEM BOOKS :  HOME")->Font()->SetStyle({ui::fsBold});
    Centred(header, "QRTitle3", 37, "STATUS:  ALL")->Font()->SetStyle({ui::fsBold});
    auto* page = b.Control<TReportSysData>(header, "QRSysData1", 640, 2);
    page->SetText("Page  ");
    b.Label(header, "ReportType", 640, 15, "Simple Listing");

    TReportBand* columns = b.Band(rbColumnHeader, "ColumnHeader", 20);
    columns->SetColor(kGrey);
    Heading(columns, "colItem", 2, "ITEM");
    Heading(columns, "colDescription", 164, "DESCRIPTION");
    Heading(columns, "colCreated", 496, "ACQUIRED");
    Heading(columns, "colStatus", 566, "STATUS");
    TReportLabel* valueHeading = Heading(columns, "colValue", 620, "CURRENT VALUE");
    valueHeading->SetAlignment(ui::taRightJustify);
    // The value column runs from 620 to 716. The heading, detail, group footer and summary all use
    // this left and width with right justification, which is what lines the figures up under each
    // other.
    valueHeading->SetWidth(716 - 620);

    // Makes the header and the footer band together; the footer's controls are added further down,
    // through FooterBand().
    TReportGroup* group = b.Group("QRGroup2Header", "CATEGORY", 26, "QRGroup2Footer", 26);
    TReportLabel* caption = b.Label(group, "QRLabel10", 14, 8, "CATEGORY:");
    caption->Font()->SetStyle({ui::fsBold, ui::fsItalic});
    auto* name = Field<TReportDBText>(group, "QRLabel11", 0, 8, "CATEGORY");
    // The 0 given as left was only provisional: the category name starts 16 past the end of the
    // caption. The caption's width is read after its font style is set, as bold italic text can
    // measure differently from plain.
    name->SetLeft(caption->Left() + caption->Width() + 16);
    name->Font()->SetStyle({ui::fsBold});

    TReportBand* detail = b.Band(rbDetail, "DetailBand1", 18);
    Field<TReportDBText>(detail, "QRLabel20", 2, 2, "NAME");
    Field<TReportDBText>(detail, "QRLabel21", 164, 2, "DESCRIPTION");
    Field<TReportDBText>(detail, "QRLabel22", 496, 2, "ACQUIRED");
    Field<TReportDBText>(detail, "QRLabel23", 566, 2, "STATUS");
    auto* value = Field<TReportDBText>(detail, "QRLabel24", 620, 2, "VALUE");
    value->SetMask("#,##0.00");
    value->SetAlignment(ui::taRightJustify);
    value->SetWidth(716 - 620);

    // Kept with its item: the detail switches it on for items with notes,
    // before its own fit test counts it.
    TReportChildBand* more = b.Child(detail, "ChildBand1", 112, true);
    // Sets the band both ways on each item, so an item without notes switches off what the one
    // before it switched on.
    detail->BeforePrint = [this, more](ui::TObject*, bool&) {
      more->SetEnabled(!ds_->FieldByName("NOTES")->IsNull());
    };
    auto* image = b.Control<TReportImage>(more, "QRImage1", 24, 6);
    image->SetBounds(24, 6, 128, 96);
    image->SetStretch(true);
    image->Frame()->DrawTop = image->Frame()->DrawBottom = true;
    image->Frame()->DrawLeft = image->Frame()->DrawRight = true;
    image->Frame()->Color = ui::clGray;
    image->Picture()->LoadFromFile(picture);
    b.Label(more, "lblNotes", 164, 6, "Notes:")->Font()->SetStyle({ui::fsBold});
    auto* notes = Field<TReportDBMemo>(more, "QRNotes", 164, 21, "NOTES");
    // Replaces the position given above and adds a size. The memo ends at 21 + 78 = 99 and the
    // picture at 6 + 96 = 102, both inside the band's 112. The width of 400 decides where the
    // notes wrap, and so the number of lines the test expects.
    notes->SetBounds(164, 21, 400, 13 * 6);

    TReportBand* footer = group->FooterBand();
    footer->Frame()->DrawTop = true;
    b.Label(footer, "QRLabel40", 14, 7, "Totals for Category");
    b.Label(footer, "QRLabel41", 164, 7, "Items:");
    // Reset after printing, so each footer counts its own group: ELECTRONICS shows 11, where a
    // running count would show 22.
    Expr(footer, "QRLabel49", 200, 7, "COUNT", "#,##0", true)->SetWidth(40);
    b.Label(footer, "QRLabel42", 496, 7, "Sub Total")->Font()->SetStyle({ui::fsBold});
    Expr(footer, "QRLabel43", 620, 7, "SUM(VALUE)", "#,##0.00", true)->SetWidth(716 - 620);

    TReportBand* summary = b.Band(rbSummary, "SummaryBand1", 34);
    summary->Frame()->DrawTop = true;
    summary->Frame()->Width = 2;
    b.Label(summary, "lblGrandTotals", 2, 12, "GRAND TOTALS")->Font()->SetStyle({ui::fsBold});
    b.Label(summary, "QRLabel80", 164, 12, "ITEMS:")->Font()->SetStyle({ui::fsBold});
    // Not reset, unlike the group's expressions, so the count runs through all the groups to 40.
    Expr(summary, "QRLabel89", 200, 12, "COUNT", "#,##0", false)->SetWidth(40);
    b.Label(summary, "QRLabel82", 496, 12, "TOTAL VALUE")->Font()->SetStyle({ui::fsBold});
    auto* total = Expr(summary, "QRLabel83", 620, 12, "SUM(VALUE)", "$#,##0.00", false);
    total->SetWidth(716 - 620);
    total->Font()->SetStyle({ui::fsBold});
  }

  ReportBuilder b;

 private:
  // The left of 0 does not matter here: the label is aligned to its band and centred across it.
  TReportLabel* Centred(TReportBand* band, const std::string& name, int top,
                        const std::string& caption) {
    TReportLabel* label = b.Label(band, name, 0, top, caption);
    label->SetAlignment(ui::taCenter);
    label->SetAlignToBand(true);
    return label;
  }
  TReportLabel* Heading(TReportBand* band, const std::string& name, int left,
                        const std::string& caption) {
    TReportLabel* label = b.Label(band, name, left, 4, caption);
    label->Font()->SetStyle({ui::fsBold});
    return label;
  }
  // Binds a data control, text or memo, to a column of the report's data set. T needs SetDataSet
  // and SetDataField.
  template <class T>
  T* Field(TReportBand* band, const std::string& name, int left, int top,
           const std::string& field) {
    T* text = b.Control<T>(band, name, left, top);
    text->SetDataSet(ds_);
    text->SetDataField(field);
    return text;
  }
  // Makes a right-justified expression. Callers set the width themselves, since that fixes the
  // edge the figures end at: left 200 and width 40 end at 240. `reset` chooses between a total per
  // group and one for the whole report.
  TReportExpr* Expr(TReportBand* band, const std::string& name, int left, int top,
                    const std::string& expression, const std::string& mask, bool reset) {
    auto* e = b.Control<TReportExpr>(band, name, left, top);
    e->SetExpression(expression);
    e->SetMask(mask);
    e->SetResetAfterPrint(reset);
    e->SetAlignment(ui::taRightJustify);
    return e;
  }
  // Borrowed from the caller and read by the BeforePrint handler during a run, so the data set
  // must outlive the runs.
  db::TDataSet* ds_;
};

// The data set and the folder are declared before the sample, so they are destroyed after it. The
// pictures and the PDF go to the build folder instead, because the temporary one is removed when
// the test ends.
TEST(SampleReport, TwoTidyPagesAsPngAndPdf) {
  auto ds = MakeItems();
  TempFolder folder("sample");
  SampleReport sample(ds.get(), WritePicture(folder.File("landscape.jpg")));
  auto pages = sample.b.report->Prepare();
  // An assertion that stops the test, since the checks below look for texts on page 2.
  ASSERT_EQ(pages->Count(), 2);
  for (const TPage& page : pages->Pages)
    EXPECT_TRUE(
        SavePng(page, BuildFile("sample_report_" + std::to_string(page.Number) + ".png"), 1.5));
  const std::string pdf = BuildFile("sample_report.pdf");
  sample.b.report->ExportToPdf(pdf);

  // The 2 is a page number. The generated text keeps both spaces of "Page  ", while the PDF's text
  // is searched below with a single one.
  EXPECT_EQ(pages->TextOf("QRSysData1", 2), "Page  2");
  EXPECT_EQ(pages->TextsOf("QRLabel11").size(), 4u);
  EXPECT_EQ(pages->TextOf("QRLabel89"), "40");
  EXPECT_EQ(pages->TextOf("QRLabel83"), "$31,643.37");
  EXPECT_EQ(pages->TextsOf("QRNotes").size(), 4u);  // three lines and one

  std::string text = PdfText(pdf);
  // A part is found only if pdftotext gives it on one line. "refinished in 2012" comes from the
  // middle of the clock's notes, so a change to the memo's width or font could split it and fail
  // the test with the report still sound.
  for (const char* part :
       {"ITEMS BY CATEGORY", "Page 2", "CATEGORY:", "FURNITURE", "Antique clock",
        "refinished in 2012", "Totals for Category", "GRAND TOTALS", "$31,643.37"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
}

}  // namespace
}  // namespace reporttest
