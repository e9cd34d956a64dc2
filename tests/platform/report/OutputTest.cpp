// Where generated pages go: the modal preview (its page buttons, zoom,
// Print of the generated pages and Save as PDF), printing, PDF files and
// the output sink; and that the painter draws text where the measure put it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <fstream>
#include <string>

#include "platform/os/File.h"
#include "platform/report/Painter.h"
#include "platform/report/Preview.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Testing.h"
#include "tests/common/Screenshots.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace reporttest {
namespace {

// A listing of the rows, one 300-high detail band each: three rows a page.
struct Listing {
  ReportBuilder b;
  std::unique_ptr<dbtest::MemDataSet> ds;
  explicit Listing(const std::string& rows) : ds(MakeRows(rows)) {
    b.report->SetDataSet(ds.get());
    b.report->SetReportTitle("Listing");
    TReportBand* header = b.Band(rbPageHeader, "PH", 30);
    auto* title = b.Label(header, "Title", 0, 0, "Item Listing");
    title->SetAlignToBand(true);
    title->SetAlignment(ui::taCenter);
    b.Control<TReportSysData>(header, "PageNo", 640, 0)->SetText("Page  ");
    TReportBand* detail = b.Band(rbDetail, "D", 300);
    auto* name = b.Control<TReportDBText>(detail, "Name", 10, 10);
    name->SetDataSet(ds.get());
    name->SetDataField("NAME");
  }
};

class Output : public ::testing::Test {
 protected:
  void SetUp() override { report::testing::Reset(); }
  void TearDown() override { SetOutputSink(""); }
};

TEST_F(Output, PreviewShowsTheGeneratedPagesAndPrintsThemWithoutGeneratingAgain) {
  Listing listing("a a a a a a a");  // 7 rows: 3 pages
  ui::testing::ModalScript script;
  script.Form<TPreviewForm>([](TPreviewForm& f) {
    EXPECT_EQ(f.Caption(), "Print Preview - Listing");
    EXPECT_EQ(f.Pages().Count(), 3);
    EXPECT_EQ(f.lblPage->Caption(), "Page 1 of 3");
    EXPECT_FALSE(f.btnPrior->Enabled());
    ui::testing::Click(f.btnNext);
    EXPECT_EQ(f.PageIndex(), 1);
    ui::testing::Keys(&f).Press(ui::VK_NEXT);
    EXPECT_EQ(f.lblPage->Caption(), "Page 3 of 3");
    EXPECT_FALSE(f.btnNext->Enabled());
    ui::testing::Keys(&f).Press(ui::VK_HOME, {ui::ssCtrl});
    EXPECT_EQ(f.PageIndex(), 0);
    ui::testing::Choose(f.cbxZoom, 4);  // 100%
    EXPECT_DOUBLE_EQ(f.Zoom(), 1.0);
    EXPECT_EQ(f.imgPage->Width(), kPageWidth);
    EXPECT_EQ(f.imgPage->Picture()->Height(), kPageHeight);
    ui::testing::Grab(&f, tallyo::test::ScreenshotFile("report_preview"));
    ui::testing::Click(f.btnPrint);
    return ui::mrCancel;
  });
  script.Form<TPreviewForm>(ui::mrCancel);  // a second preview, closed at once
  listing.b.report->Preview();
  listing.b.report->Preview();
  script.Verify();
  ASSERT_EQ(report::testing::Runs().size(), 2u);
  ASSERT_EQ(report::testing::Printed().size(), 1u);
  EXPECT_EQ(report::testing::Printed()[0], report::testing::Runs()[0]);
}

TEST_F(Output, PrintRecordsOneJob) {
  Listing listing("a a a a");
  listing.b.report->Print();
  ASSERT_EQ(report::testing::Printed().size(), 1u);
  EXPECT_EQ(report::testing::Printed()[0]->Count(), 2);
  EXPECT_EQ(report::testing::Printed()[0]->TextOf("Name", 2), "R4");
}

TEST_F(Output, SaveAsPdfFromThePreview) {
  Listing listing("a a a a");
  TempFolder folder("save");
  std::string file = folder.File("listing.pdf");
  ui::testing::ModalScript script;
  script
      .Form<TPreviewForm>([](TPreviewForm& f) {
        ui::testing::Click(f.btnSavePdf);
        return ui::mrCancel;
      })
      .SaveFile(file);
  listing.b.report->Preview();
  script.Verify();
  std::string text = PdfText(file);
  EXPECT_TRUE(Has(text, "Item Listing")) << text;
  EXPECT_TRUE(Has(text, "Page 2")) << text;
  EXPECT_TRUE(Has(text, "R4")) << text;
  EXPECT_TRUE(report::testing::Printed().empty());
}

// Save as PDF starts in the user's documents folder, then where the last
// PDF of the run went, never in the program's current folder.
TEST_F(Output, SaveAsPdfStartsInTheDocumentsFolderThenInTheLastOneUsed) {
  Listing listing("a a");
  TempFolder folder("save-again");
  ui::testing::ModalScript script;
  auto save = [&](const std::string& startsIn, const std::string& file) {
    script
        .Form<TPreviewForm>([](TPreviewForm& f) {
          ui::testing::Click(f.btnSavePdf);
          return ui::mrCancel;
        })
        .SaveFileFrom(startsIn, file);
    listing.b.report->Preview();
  };
  save(rtl::Utf8ToCp1252(os::DocumentsFolder()), folder.File("first.pdf"));
  save(folder.Path(), folder.File("second.pdf"));
  script.Verify();
  EXPECT_TRUE(Has(PdfText(folder.File("second.pdf")), "Item Listing"));
}

TEST_F(Output, TheSinkSendsPreviewAndPrintToNumberedPdfFiles) {
  Listing listing("a a a a");
  TempFolder folder("sink");
  SetOutputSink(folder.Path());
  listing.b.report->Preview();  // no modal: the script has nothing to answer
  listing.b.report->Print();
  ASSERT_EQ(report::testing::SinkFiles().size(), 2u);
  EXPECT_EQ(report::testing::SinkFiles()[0], folder.File("report-001.pdf"));
  EXPECT_EQ(report::testing::SinkFiles()[1], folder.File("report-002.pdf"));
  for (const std::string& file : report::testing::SinkFiles()) {
    std::ifstream in(file, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF") << file;
  }
  EXPECT_TRUE(Has(PdfText(folder.File("report-002.pdf")), "R3"));
  EXPECT_TRUE(report::testing::Printed().empty());
}

// A file that cannot be made, and one that cannot be written whole (the
// full device stands for a full disk), raise instead of leaving a bad PDF.
TEST_F(Output, ExportToPdfReportsAFileItCannotWrite) {
  Listing listing("a");
  struct Case {
    const char* file;
    const char* message;
  };
  for (Case c :
       {Case{"/nonexistent-folder/x.pdf", "Cannot create file \"/nonexistent-folder/x.pdf\""},
        Case{"/dev/full", "Cannot write file \"/dev/full\""}}) {
    SCOPED_TRACE(c.file);
    if (std::string(c.file) == "/dev/full" && !std::filesystem::exists(c.file)) continue;
    try {
      listing.b.report->ExportToPdf(c.file);
      ADD_FAILURE() << "no exception";
    } catch (const rtl::EStreamError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// The painter puts every glyph where the advance tables say: the ink of a
// text lies inside its measured box (within a unit for side bearings), and
// reaches its end, in every face and at two sizes.
TEST(Painter, TextInkFillsItsMeasuredBox) {
  const char* text = "Wyoming Mill, 1,234.50 W";
  for (int face = 0; face < 4; ++face)
    for (int size : {8, 12}) {
      SCOPED_TRACE(std::to_string(face) + "/" + std::to_string(size));
      ui::TFont font;
      font.SetSize(size);
      ui::TFontStyles style;
      if (face & 1) style << ui::fsBold;
      if (face & 2) style << ui::fsItalic;
      font.SetStyle(style);
      TPage page;
      TDisplayItem& item = page.Items.emplace_back();
      item.Text = text;
      item.Font.Size = size;
      item.Font.Style = style;
      item.Box = ui::Bounds(100, 100, TextWidth(font, text), LineHeight(font));
      const int zoom = 4;
      QImage image(kPageWidth * zoom, 200 * zoom, QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        Render(page, painter);
      }
      int left = image.width(), right = -1, top = image.height(), bottom = -1;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qGray(image.pixel(x, y)) < 128) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
      ASSERT_GE(right, 0) << "nothing drawn";
      EXPECT_GE(left, (item.Box.Left - 1) * zoom);
      EXPECT_LE(right, (item.Box.Right + 1) * zoom);
      EXPECT_GE(right, (item.Box.Right - 2) * zoom);
      EXPECT_GE(top, item.Box.Top * zoom);
      EXPECT_LE(bottom, item.Box.Bottom * zoom);
    }
}

}  // namespace
}  // namespace reporttest
