// The order of band turns and the page breaks of a generation, read from
// the generated pages (event logs, positions, texts) over a small table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/report/ReportTestSupport.h"

namespace reporttest {
namespace {

// The bands every case starts with: page header 40 and column header 20
// (so the body's free space starts at 60), detail D 20, summary S 20.
struct Standard {
  ReportBuilder b;
  TReportBand* PH = b.Band(rbPageHeader, "PH", 40);
  TReportBand* CH = b.Band(rbColumnHeader, "CH", 20);
  TReportBand* D = nullptr;
  TReportBand* S = nullptr;
  // Groups come before the detail in creation order only by convention:
  // turns go by band type, so the tests add them after.
  Standard() {
    D = b.Band(rbDetail, "D", 20);
    S = b.Band(rbSummary, "S", 20);
  }
};

struct TurnCase {
  const char* what;
  const char* rows;  // MakeRows words; nullptr: no data set at all
  std::function<void(Standard&, db::TDataSet*)> setUp;
  const char* log;
  int pages;
};

void OneGroup(Standard& s, db::TDataSet*) {
  s.b.Group("G1", "GRP1", 20, "F1", 20);
}
void TwoGroups(Standard& s, db::TDataSet*) {
  s.b.Group("G1", "GRP1", 20, "F1", 20);
  s.b.Group("G2", "GRP2", 20, "F2", 20);
}

const TurnCase kTurnCases[] = {
    {"no data set: one detail, then the summary", nullptr, OneGroup, "PH CH D S", 1},
    {"an empty data set: one detail, no group bands", "", OneGroup, "PH CH D S", 1},
    {"a group breaks on a change and at the end", "a a b", OneGroup, "PH CH G1 D D F1 G1 D F1 S",
     1},
    {"an outer break ends the inner group though its key stays", "a.x a.y b.y", TwoGroups,
     "PH CH G1 G2 D F2 G2 D F2 F1 G1 G2 D F2 F1 S", 1},
    {"a disabled group header removes its group", "a.x a.y b.y",
     [](Standard& s, db::TDataSet* ds) {
       TwoGroups(s, ds);
       s.b.report->Bands(4)->SetEnabled(false);  // G1
     },
     "PH CH G2 D F2 G2 D D F2 S", 1},
    {"a group expression with the data set's name and two fields", "a.x a.x a.y",
     [](Standard& s, db::TDataSet*) { s.b.Group("G", "Items.GRP1+GRP2", 20, "F", 20); },
     "PH CH G D D F G D F S", 1},
    {"children take their turn after a suppressed parent", "a a",
     [](Standard& s, db::TDataSet* ds) {
       s.b.Child(s.D, "C", 20);
       s.D->BeforePrint = [ds](ui::TObject*, bool& print) { print = NameOf(ds) != "R2"; };
     },
     "PH CH D C (D) C S", 1},
    {"a disabled parent's children get no turn", "a a",
     [](Standard& s, db::TDataSet*) {
       s.b.Child(s.D, "C", 20);
       s.D->SetEnabled(false);
     },
     "PH CH S", 1},
    {"a zero-height band's ForceNewPage counts", "a b",
     [](Standard& s, db::TDataSet* ds) {
       OneGroup(s, ds);
       s.b.report->Bands(4)->SetHeight(0);
       s.b.report->Bands(4)->SetForceNewPage(true);
     },
     "PH CH G1 D F1 PH CH G1 D F1 S", 2},
    {"ForceNewPage set in the band's own BeforePrint", "a a a",
     [](Standard& s, db::TDataSet* ds) {
       s.D->BeforePrint = [&s, ds](ui::TObject*, bool&) {
         s.D->SetForceNewPage(NameOf(ds) == "R2");
       };
     },
     "PH CH D PH CH D D S", 2},
    {"no page holds only headers: a forced band stays on a fresh page", "a",
     [](Standard& s, db::TDataSet* ds) {
       OneGroup(s, ds);
       s.b.report->Bands(4)->SetForceNewPage(true);
     },
     "PH CH G1 D F1 S", 1},
    {"a band that ends exactly at 960 fits", "a a a a a a a a a",
     [](Standard& s, db::TDataSet*) { s.D->SetHeight(100); },  // 60 + 9 x 100 = 960
     "PH CH D D D D D D D D D PH CH S", 2},
    {"a zero-height band needs no room", "a a a a a a a a a",
     [](Standard& s, db::TDataSet*) {
       s.D->SetHeight(100);
       s.S->SetHeight(0);
     },
     "PH CH D D D D D D D D D S", 1},
    {"a band taller than a fresh page is cut, not moved", "a a",
     [](Standard& s, db::TDataSet*) { s.D->SetHeight(1000); }, "PH CH D PH CH D PH CH S", 3},
    {"children kept with their parent move with it", "a a a a a",
     [](Standard& s, db::TDataSet*) {
       s.D->SetHeight(100);
       s.b.Child(s.D, "C", 100, true);
     },
     "PH CH D C D C D C D C PH CH D C S", 2},
    {"children not kept may part from their parent", "a a a a a",
     [](Standard& s, db::TDataSet*) {
       s.D->SetHeight(100);
       s.b.Child(s.D, "C", 100, false);
     },
     "PH CH D C D C D C D C D PH CH C S", 2},
};

TEST(Generator, TurnsAndPageBreaks) {
  for (const TurnCase& c : kTurnCases) {
    SCOPED_TRACE(c.what);
    Standard s;
    std::unique_ptr<dbtest::MemDataSet> ds;
    if (c.rows) {
      ds = MakeRows(c.rows);
      s.b.report->SetDataSet(ds.get());
    }
    c.setUp(s, ds.get());
    auto pages = s.b.report->Prepare();
    EXPECT_EQ(report::testing::EventLog(*pages), c.log);
    EXPECT_EQ(pages->Count(), c.pages);
  }
}

// Footers print on their group's last row, and so do the headers of a page
// that a footer begins; a group header's page is headed on its first row.
TEST(Generator, FootersAndTheirPagesSeeTheGroupsLastRow) {
  Standard s;
  auto ds = MakeRows("a a b b");
  s.b.report->SetDataSet(ds.get());
  TReportGroup* g1 = s.b.Group("G1", "GRP1", 20, "F1", 20);
  std::vector<std::string> seen;
  auto record = [&](const char* band) {
    return [&seen, band, &ds](ui::TObject*, bool&) {
      seen.push_back(std::string(band) + ":" + NameOf(ds.get()));
    };
  };
  s.PH->BeforePrint = record("PH");
  g1->BeforePrint = record("G1");
  g1->FooterBand()->BeforePrint = record("F1");
  g1->SetForceNewPage(true);
  // Two rows of a group fill a page to 960: each footer needs a new page.
  s.D->SetHeight(440);
  auto pages = s.b.report->Prepare();
  EXPECT_EQ(Join(seen), "PH:R1 G1:R1 F1:R2 PH:R2 G1:R3 PH:R3 F1:R4 PH:R4");
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "R4");
  EXPECT_EQ(pages->Count(), 4);
}

// The data set is taken after the report's BeforePrint: dropping it there
// prints one detail band, and giving it back later changes nothing.
TEST(Generator, DataSetIsReadAfterTheReportsBeforePrint) {
  Standard s;
  auto ds = MakeRows("a a a");
  s.b.report->SetDataSet(ds.get());
  s.b.report->BeforePrint = [&](ui::TObject*, bool&) { s.b.report->SetDataSet(nullptr); };
  s.S->AfterPrint = [&](ui::TObject*, bool) { s.b.report->SetDataSet(ds.get()); };
  auto pages = s.b.report->Prepare();
  EXPECT_EQ(report::testing::EventLog(*pages), "PH CH D S");
  EXPECT_EQ(s.b.report->DataSet(), ds.get());
}

TEST(Generator, ReportBeforePrintMayCancelTheReport) {
  Standard s;
  s.b.report->BeforePrint = [](ui::TObject*, bool& print) { print = false; };
  EXPECT_EQ(s.b.report->Prepare()->Count(), 0);
}

// Bands print one under another from the top of the body (48, 48); the
// page header's system data shows the page number on every page.
TEST(Generator, BandsStackDownThePage) {
  Standard s;
  auto ds = MakeRows("a a a a a a a a a a");
  s.b.report->SetDataSet(ds.get());
  auto* page = s.b.Control<TReportSysData>(s.PH, "PageNo", 640, 0);
  page->SetText("Page  ");
  auto* name = s.b.Control<TReportDBText>(s.D, "Name", 2, 3);
  name->SetDataSet(ds.get());
  name->SetDataField("NAME");
  s.D->SetHeight(100);
  s.D->SetColor(ui::RGB(223, 223, 223));
  s.D->Frame()->DrawBottom = true;
  auto pages = s.b.report->Prepare();
  ASSERT_EQ(pages->Count(), 2);
  EXPECT_EQ(pages->TextOf("PageNo", 1), "Page  1");
  EXPECT_EQ(pages->TextOf("PageNo", 2), "Page  2");
  std::vector<const TDisplayItem*> names = pages->TextsOf("Name");
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0]->Box.Top, 48 + 60 + 3);
  EXPECT_EQ(names[8]->Box.Top, 48 + 60 + 800 + 3);
  EXPECT_EQ(names[9]->Box.Top, 48 + 60 + 3);  // R10 on page 2
  EXPECT_EQ(names[9]->Text, "R10");
  // Background first, then the text, then the frame line along the bottom.
  const TPage& first = pages->Pages[0];
  auto band = std::find_if(first.Items.begin(), first.Items.end(),
                           [](const TDisplayItem& i) { return i.Control == "D"; });
  ASSERT_NE(band, first.Items.end());
  EXPECT_EQ(band->Kind, ikRect);
  EXPECT_EQ(band->Box, ui::Bounds(48, 108, 720, 100));
  EXPECT_EQ((band + 1)->Control, "Name");
  EXPECT_EQ((band + 2)->Kind, ikLine);
  EXPECT_EQ((band + 2)->Box, ui::Bounds(48, 207, 720, 1));
}

// A footer or the summary that needs a new page takes the page's closing
// lines along (the last detail band, the group headers right before it,
// the footers after it), as printed, when they all fit there and a band
// stays behind; the pages read "name name | name" per page.
TEST(Generator, TotalsStayWithTheLinesTheyClose) {
  struct Case {
    const char* what;
    const char* rows;
    int detail;
    std::function<void(Standard&)> setUp;
    const char* pages;
  };
  // With a group: header 20, footer 20 (F1 prints "F").
  auto group = [](Standard& s) {
    TReportGroup* g = s.b.Group("G1", "GRP1", 20, "F1", 20);
    s.b.Label(g, "G", 2, 2, "G");
    s.b.Label(g->FooterBand(), "F", 2, 2, "F");
  };
  const Case cases[] = {
      {"the summary that does not fit takes the last line along",
       "a a a a a a a a a",
       100,
       {},
       "R1 R2 R3 R4 R5 R6 R7 R8 | R9 S"},
      {"a footer that fits goes along too", "a a a a a a a a", 100,
       [&](Standard& s) {
         group(s);
         s.S->SetHeight(80);  // 60 + 20 + 800 + 20 = 900: no room for 80
       },
       "G R1 R2 R3 R4 R5 R6 R7 | R8 F S"},
      {"a group header right before the last line goes with it",
       "a a a a a a a a a a a a a a a a a a a a b", 40,
       // 60 + 20 + 20 x 40 + 20 + 20 + 40 = 960: the last footer needs a page
       group,
       "G R1 R2 R3 R4 R5 R6 R7 R8 R9 R10 R11 R12 R13 R14 R15 R16 R17 R18 R19 R20 F | G R21 F S"},
      {"lines that would not fit with the totals stay", "a a a a a a a a a", 100,
       [](Standard& s) { s.S->SetHeight(850); }, "R1 R2 R3 R4 R5 R6 R7 R8 R9 | S"},
      {"a page of its one line keeps it", "a", 880, [](Standard& s) { s.S->SetHeight(40); },
       "R1 | S"},
      {"a summary that forces its page moves nothing", "a a", 100,
       [](Standard& s) { s.S->SetForceNewPage(true); }, "R1 R2 | S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Standard s;
    auto ds = MakeRows(c.rows);
    s.b.report->SetDataSet(ds.get());
    s.D->SetHeight(c.detail);
    auto* name = s.b.Control<TReportDBText>(s.D, "N", 2, 3);
    name->SetDataSet(ds.get());
    name->SetDataField("NAME");
    s.b.Label(s.S, "S", 2, 2, "S");
    if (c.setUp) c.setUp(s);
    auto pages = s.b.report->Prepare();
    std::string shown;
    for (const TPage& page : pages->Pages) {
      if (!shown.empty()) shown += " |";
      for (const TDisplayItem& item : page.Items)
        if (item.Kind == ikText) shown += " " + item.Text;
    }
    EXPECT_EQ(shown.substr(1), c.pages);
    // Each band's turn names the page it is on, and the moved bands stand
    // below the new page's headers in their order.
    int lastDetailPage = 0;
    for (const TBandTurn& turn : pages->Turns)
      if (turn.Band == "D") lastDetailPage = turn.Page;
    const std::vector<const TDisplayItem*> names = pages->TextsOf("N", pages->Count());
    EXPECT_EQ(lastDetailPage, names.empty() ? pages->Count() - 1 : pages->Count());
    if (!names.empty()) {
      const int headerAbove = std::string(c.pages).find("| G") != std::string::npos ? 20 : 0;
      EXPECT_EQ(names.back()->Box.Top, 48 + 60 + headerAbove + 3);
    }
  }
}

// COUNT takes every printed detail band (not suppressed ones); SUM keeps
// the field's type; a resetting expression restarts after its band's turn.
TEST(Generator, CountsAndSums) {
  Standard s;
  auto ds = MakeRows("a a a b b");
  s.b.report->SetDataSet(ds.get());
  TReportGroup* g1 = s.b.Group("G1", "GRP1", 20, "F1", 20);
  s.D->BeforePrint = [&](ui::TObject*, bool& print) { print = NameOf(ds.get()) != "R2"; };
  auto expr = [&](TReportBand* band, const std::string& name, const std::string& text,
                  const std::string& mask, bool reset) {
    auto* e = s.b.Control<TReportExpr>(band, name, 0, 0);
    e->SetExpression(text);
    e->SetMask(mask);
    e->SetResetAfterPrint(reset);
  };
  TReportBand* footer = g1->FooterBand();
  expr(footer, "GroupCount", "COUNT", "", true);
  expr(footer, "GroupValue", "sum( Items.VALUE )", "#,##0.00", true);
  expr(s.S, "AllCount", "COUNT", "", false);
  expr(s.S, "AllValue", "SUM(VALUE)", "$#,##0.00", false);
  expr(s.S, "AllQty", "SUM(QTY)", "", false);
  expr(s.S, "RunningQty", "SUM(QTY)", "", false);
  expr(s.S, "Foreign", "SUM(Lists.SR0140)", "#,##0", false);  // not the report's data set
  auto* running = s.b.Control<TReportSysData>(s.D, "Line", 0, 0);
  running->SetData(sdDetailCount);
  auto pages = s.b.report->Prepare();
  std::vector<const TDisplayItem*> counts = pages->TextsOf("GroupCount");
  std::vector<const TDisplayItem*> values = pages->TextsOf("GroupValue");
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0]->Text, "2");  // R1 and R3; R2 was suppressed
  EXPECT_EQ(counts[1]->Text, "2");
  EXPECT_EQ(values[0]->Text, "5.00");  // 1.25 + 3.75
  EXPECT_EQ(values[1]->Text, "11.25");
  EXPECT_EQ(pages->TextOf("AllCount"), "4");
  EXPECT_EQ(pages->TextOf("AllValue"), "$16.25");
  EXPECT_EQ(pages->TextOf("AllQty"), "13");
  EXPECT_EQ(pages->TextOf("Foreign"), "0");
  std::string lines;
  for (const TDisplayItem* item : pages->TextsOf("Line")) lines += item->Text;
  EXPECT_EQ(lines, "1234");
  // A second generation starts from zero.
  EXPECT_EQ(s.b.report->Prepare()->TextOf("AllCount"), "4");
}

// The one detail band of an empty data set or of none stands for no row:
// the totals are zero.
TEST(Generator, NoRowsGiveZeroTotals) {
  for (const char* rows : {"", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(rows ? "empty" : "none");
    Standard s;
    std::unique_ptr<dbtest::MemDataSet> ds;
    if (rows) {
      ds = MakeRows(rows);
      s.b.report->SetDataSet(ds.get());
    }
    s.b.Control<TReportExpr>(s.S, "Count", 0, 0)->SetExpression("COUNT");
    auto* sum = s.b.Control<TReportExpr>(s.S, "Sum", 100, 0);
    sum->SetExpression("SUM(Items.VALUE)");
    sum->SetMask("#,##0.00");
    s.b.Control<TReportSysData>(s.S, "Lines", 200, 0)->SetData(sdDetailCount);
    auto pages = s.b.report->Prepare();
    EXPECT_EQ(report::testing::EventLog(*pages), "PH CH D S");
    EXPECT_EQ(pages->TextOf("Count"), "0");
    EXPECT_EQ(pages->TextOf("Sum"), "0.00");
    EXPECT_EQ(pages->TextOf("Lines"), "0");
  }
}

// A line prints only when it lies wholly inside its band: the title lines
// of a page header at 2, 22, 37 and 53 (12 point, then 8 point bold) show
// two, three or four lines by the header's height.
TEST(Generator, TextPrintsOnlyInsideItsBand) {
  struct Case {
    int height;
    int lines;
  };
  for (Case c : {Case{37, 2}, Case{39, 2}, Case{49, 2}, Case{50, 3}, Case{54, 3}, Case{65, 3},
                 Case{66, 4}, Case{68, 4}}) {
    SCOPED_TRACE(c.height);
    Standard s;
    s.PH->SetHeight(c.height);
    s.b.Label(s.PH, "QRTitle1", 0, 2, "ALL ITEMS")->Font()->SetSize(12);
    int tops[] = {22, 37, 53};
    for (int i = 0; i < 3; ++i)
      s.b.Label(s.PH, "QRTitle" + std::to_string(i + 2), 0, tops[i], "Line")
          ->Font()
          ->SetStyle({ui::fsBold});
    auto pages = s.b.report->Prepare();
    int shown = 0;
    for (int i = 1; i <= 4; ++i)
      shown += pages->TextsOf("QRTitle" + std::to_string(i)).empty() ? 0 : 1;
    EXPECT_EQ(shown, c.lines);
  }
}

// Left-aligned labels size to their caption at once; right-aligned and
// centred text keeps its box and grows to the left; AlignToBand aligns in
// the band's 720.
TEST(Generator, AlignmentAndAutoSize) {
  Standard s;
  TReportLabel* caption = s.b.Label(s.D, "Caption", 14, 0, "CATEGORY:");
  caption->Font()->SetStyle({ui::fsBold, ui::fsItalic});
  int width = TextWidth(*caption->Font(), "CATEGORY:");
  EXPECT_EQ(caption->Width(), width);
  TReportLabel* name = s.b.Label(s.D, "Name", 0, 0, "Kitchen");
  name->SetLeft(caption->Left() + caption->Width() + 16);
  caption->Font()->SetSize(10);  // a font change sizes again
  EXPECT_EQ(caption->Width(), TextWidth(*caption->Font(), "CATEGORY:"));

  TReportLabel* right = s.b.Label(s.D, "Right", 500, 0, "1,234.50");
  right->SetAlignment(ui::taRightJustify);
  right->SetWidth(150);
  TReportLabel* wide = s.b.Label(s.D, "Wide", 600, 0, "A text wider than its box");
  wide->SetAlignment(ui::taRightJustify);
  wide->SetWidth(20);
  TReportLabel* centred = s.b.Label(s.D, "Centred", 100, 0, "GRAND TOTAL");
  centred->SetAlignment(ui::taCenter);
  centred->SetWidth(200);
  TReportLabel* title = s.b.Label(s.D, "Title", 0, 0, "Item Books");
  title->SetAlignment(ui::taCenter);
  title->SetAlignToBand(true);

  auto pages = s.b.report->Prepare();
  auto box = [&](const char* control) { return pages->TextsOf(control).at(0)->Box; };
  int body = 48;
  EXPECT_EQ(box("Name").Left, body + 14 + width + 16);
  const ui::TFont& font = *right->Font();
  EXPECT_EQ(box("Right").Right, body + 650);
  EXPECT_EQ(box("Right").Width(), TextWidth(font, "1,234.50"));
  EXPECT_EQ(box("Wide").Right, body + 620);
  EXPECT_LT(box("Wide").Left, body + 600);
  EXPECT_EQ(box("Centred").Left, body + 100 + (200 - TextWidth(font, "GRAND TOTAL")) / 2);
  EXPECT_EQ(box("Title").Left, body + (720 - TextWidth(font, "Item Books")) / 2);
}

TEST(Generator, DataTextsWithMasks) {
  Standard s;
  auto ds = std::make_unique<dbtest::MemDataSet>();
  ds->AddColumn("AMOUNT", db::ftCurrency);
  ds->AddColumn("COUNT", db::ftInteger);
  ds->AddColumn("TEXT", db::ftString, 20);
  ds->AppendRow({rtl::Variant::FromCurrency(12345678912), rtl::Variant(int32_t{1234567}),
                 rtl::Variant("Antique clock")});
  ds->AppendRow({rtl::Null(), rtl::Null(), rtl::Null()});
  ds->Open();
  s.b.report->SetDataSet(ds.get());
  struct Case {
    const char* field;
    const char* mask;
    const char* text;
  };
  const Case cases[] = {
      {"AMOUNT", "$###,###,###,##0.00", "$1,234,567.89"},
      {"AMOUNT", "", "$1,234,567.89"},  // the field's display text
      {"COUNT", "#,###,###,##0", "1,234,567"},
      {"TEXT", "#,##0", "Antique clock"},
  };
  auto name = [](int i) { return std::string(1, static_cast<char>('A' + i)); };
  int n = 0;
  for (const Case& c : cases) {
    auto* text = s.b.Control<TReportDBText>(s.D, name(n++), 0, 0);
    text->SetDataSet(ds.get());
    text->SetDataField(c.field);
    text->SetMask(c.mask);
  }
  s.b.Control<TReportDBText>(s.D, "Unbound", 0, 0)->SetDataField("TEXT");
  auto pages = s.b.report->Prepare();
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].field);
    std::vector<const TDisplayItem*> texts = pages->TextsOf(name(i));
    ASSERT_EQ(texts.size(), 1u);  // the second row's nulls print nothing
    EXPECT_EQ(texts[0]->Text, cases[i].text);
  }
  EXPECT_TRUE(pages->TextsOf("Unbound").empty());
}

// Memos wrap at blanks in their box and are cut after the last whole line;
// images are drawn whole, clipped by the page or, at natural size, by
// their box.
TEST(Generator, MemosAndImages) {
  Standard s;
  auto ds = MakeRows("a");
  ds->Edit();
  ds->FieldByName("NOTES")->SetAsString(
      "Bought at the estate sale in 1998.\r\nRestored twice; the second time the case was "
      "rebuilt from oak.\nKeep away from damp.");
  ds->Post();
  s.b.report->SetDataSet(ds.get());
  s.D->SetHeight(200);
  auto* memo = s.b.Control<TReportDBMemo>(s.D, "Notes", 10, 10);
  memo->SetDataSet(ds.get());
  memo->SetDataField("NOTES");
  memo->SetWidth(150);
  memo->SetHeight(13 * 5 + 6);  // room for five lines
  ui::TBitmap bitmap;
  bitmap.SetSize(400, 300);
  auto* stretched = s.b.Control<TReportImage>(s.D, "Stretched", 200, 150);
  stretched->SetBounds(200, 150, 200, 150);  // reaches 100 below the band
  stretched->SetStretch(true);
  stretched->Picture()->Assign(bitmap);
  stretched->Frame()->DrawTop = stretched->Frame()->DrawBottom = true;
  auto* centred = s.b.Control<TReportImage>(s.D, "Centred", 440, 72);
  centred->SetBounds(440, 72, 65, 57);
  centred->SetCenter(true);
  centred->Picture()->Assign(bitmap);

  auto pages = s.b.report->Prepare();
  std::vector<const TDisplayItem*> lines = pages->TextsOf("Notes");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]->Text, "Bought at the estate sale in");
  for (const TDisplayItem* line : lines) EXPECT_LE(line->Box.Width(), 150);
  EXPECT_EQ(lines[4]->Box.Top, 48 + 60 + 10 + 4 * 13);
  std::string all;
  for (const TDisplayItem* line : lines) all += line->Text + "/";
  EXPECT_EQ(all.find("damp"), std::string::npos);

  const TPage& page = pages->Pages[0];
  auto image = [&](const char* name) {
    for (const TDisplayItem& item : page.Items)
      if (item.Kind == ikImage && item.Control == name) return item;
    ADD_FAILURE() << name;
    return TDisplayItem();
  };
  TDisplayItem full = image("Stretched");
  EXPECT_EQ(full.Box, ui::Bounds(48 + 200, 108 + 150, 200, 150));
  EXPECT_EQ(full.Clip, ui::Bounds(0, 0, kPageWidth, kPageHeight));
  // Its frame lines go with it, below the band.
  std::vector<ui::TRect> frameLines;
  for (const TDisplayItem& item : page.Items)
    if (item.Kind == ikLine && item.Control == "Stretched") frameLines.push_back(item.Box);
  EXPECT_EQ(frameLines, (std::vector<ui::TRect>{ui::Bounds(248, 258, 200, 1),
                                                ui::Bounds(248, 258 + 149, 200, 1)}));
  TDisplayItem natural = image("Centred");
  EXPECT_EQ(natural.Box,
            ui::Bounds(48 + 440 + (65 - 400) / 2, 108 + 72 + (57 - 300) / 2, 400, 300));
  EXPECT_EQ(natural.Clip, ui::Bounds(48 + 440, 108 + 72, 65, 57));
  EXPECT_EQ(page.Pictures.size(), 2u);
}

TEST(Generator, ErrorsEndTheGeneration) {
  struct Case {
    const char* what;
    std::function<void(Standard&)> setUp;
    const char* message;
  };
  const Case cases[] = {
      {"unknown expression",
       [](Standard& s) { s.b.Control<TReportExpr>(s.S, "E", 0, 0)->SetExpression("AVG(QTY)"); },
       "E: unsupported expression \"AVG(QTY)\""},
      {"sum of a text field",
       [](Standard& s) { s.b.Control<TReportExpr>(s.S, "E", 0, 0)->SetExpression("SUM(NAME)"); },
       "E: SUM needs a numeric field (SUM(NAME))"},
      {"group on a missing field", [](Standard& s) { s.b.Group("G", "GRP9", 20, "F", 20); },
       "Items: Field 'GRP9' not found"},
      {"a handler's exception",
       [](Standard& s) {
         s.D->BeforePrint = [](ui::TObject*, bool&) { throw rtl::Exception("Boom"); };
       },
       "Boom"},
      {"a generation inside a generation",
       [](Standard& s) { s.D->BeforePrint = [&s](ui::TObject*, bool&) { s.b.report->Prepare(); }; },
       "Report: the report is generating already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Standard s;
    auto ds = MakeRows("a b");
    // A disabled group's fields are not needed.
    s.b.Group("Off", "GRP8", 20, "OffFooter", 20)->SetEnabled(false);
    s.b.report->SetDataSet(ds.get());
    c.setUp(s);
    report::testing::Reset();
    try {
      s.b.report->Preview();  // nothing is shown: no modal is expected
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(report::testing::Runs().empty());
    // The report can generate again once the handler behaves.
    s.D->BeforePrint = nullptr;
  }
}

}  // namespace
}  // namespace reporttest
