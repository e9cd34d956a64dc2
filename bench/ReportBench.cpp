// Generating a report: 1,000 rows of an item listing in ten categories, a
// group header and footer per category, six data texts a line (two masked
// amounts), page headers with the page number and grand totals, about
// thirty Letter pages. Measures Prepare() (the generation to display
// items), which every preview, print and PDF file starts with, and the
// painting of those pages into a PDF file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/report/Painter.h"
#include "platform/report/Report.h"
#include "platform/ui/Forms.h"
#include "tests/common/MemDataSet.h"

namespace {

using namespace report;

// Rows come out already in category order, because the listing groups on CATEGORY and nothing here
// sorts them. Each AppendRow passes its six values in the order the columns were added. With zero
// rows the loop body, and so its division by rows, is never reached.
std::unique_ptr<dbtest::MemDataSet> MakeItems(int rows) {
  auto ds = std::make_unique<dbtest::MemDataSet>();
  ds->SetName("Items");
  ds->AddColumn("CATEGORY", db::ftString, 24);
  ds->AddColumn("NAME", db::ftString, 24);
  ds->AddColumn("DESCRIPTION", db::ftString, 40);
  ds->AddColumn("ACQUIRED", db::ftDate);
  ds->AddColumn("STATUS", db::ftString, 10);
  ds->AddColumn("VALUE", db::ftCurrency);
  for (int i = 0; i < rows; ++i) {
    std::string category = "CATEGORY ";
    // Integer division cuts the rows into ten runs: of 1,000 rows, i = 99 gives 990 / 1000 = 0, so
    // 'A'; i = 100 gives 'B' and i = 999 gives 'J'.
    category += static_cast<char>('A' + i * 10 / rows);
    std::string name = "Item number ";
    name += std::to_string(i + 1);
    ds->AppendRow({rtl::Variant(category), rtl::Variant(name),
                   rtl::Variant("A description of the item, forty chars"),
                   rtl::Variant::FromDateTime(40000 + i), rtl::Variant("Own"),
                   rtl::Variant::FromCurrency(int64_t{1234500} + i * 10000)});
  }
  ds->Open();
  return ds;
}

// The layout is built once in the constructor and can then be prepared repeatedly. The data set is
// only borrowed, so callers declare it before the Listing and it is destroyed after it.
struct Listing {
  // Must stay declared before report: members are initialized in declaration order, and report's
  // initializer calls owner.get().
  std::unique_ptr<ui::TComponent> owner = std::make_unique<ui::TComponent>(nullptr);
  TReport* report = new TReport(owner.get());

  explicit Listing(db::TDataSet* ds) {
    // Set before any band is filled, because Field() copies report->DataSet() into each text as it
    // is created.
    report->SetDataSet(ds);
    auto* header = new TReportBand(owner.get(), report, rbPageHeader);
    header->SetHeight(60);
    Label(header, 0, 2, "ITEMS BY CATEGORY")->SetAlignToBand(true);
    Label(header, 0, 22, "ALL ITEM BOOKS")->SetAlignToBand(true);
    auto* page = new TReportSysData(owner.get(), header);
    page->SetLeft(640);
    page->SetText("Page  ");
    auto* columns = new TReportBand(owner.get(), report, rbColumnHeader);
    columns->SetHeight(20);
    columns->SetColor(ui::RGB(223, 223, 223));
    for (const char* heading : {"ITEM", "DESCRIPTION", "ACQUIRED", "STATUS", "VALUE"})
      Label(columns, 2, 4, heading);
    auto* group = new TReportGroup(owner.get(), report);
    group->SetExpression("CATEGORY");
    group->SetHeight(22);
    Field(group, 60, 4, "CATEGORY", "");
    auto* footer = new TReportBand(owner.get(), report, rbGroupFooter);
    footer->SetHeight(24);
    footer->Frame()->DrawTop = true;
    // Ties the footer to this group, whose expression decides where a category ends.
    group->SetFooterBand(footer);
    // Reset after each footer, so a category counts its own 100 of the 1,000 rows; the summary's
    // expressions pass false and run over the whole report.
    Expr(footer, "COUNT", true);
    Expr(footer, "SUM(VALUE)", true);
    auto* detail = new TReportBand(owner.get(), report, rbDetail);
    detail->SetHeight(25);
    Field(detail, 2, 2, "NAME", "");
    Field(detail, 164, 2, "DESCRIPTION", "");
    Field(detail, 496, 2, "ACQUIRED", "");
    Field(detail, 566, 2, "STATUS", "");
    Field(detail, 620, 2, "VALUE", "#,##0.00")->SetAlignment(ui::taRightJustify);
    Field(detail, 680, 2, "VALUE", "$#,##0")->SetAlignment(ui::taRightJustify);
    auto* summary = new TReportBand(owner.get(), report, rbSummary);
    summary->SetHeight(30);
    Expr(summary, "COUNT", false);
    Expr(summary, "SUM(VALUE)", false);
  }

  TReportLabel* Label(TReportBand* band, int left, int top, const char* caption) {
    auto* label = new TReportLabel(owner.get(), band);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
  }
  // An empty mask leaves the text unmasked; the returned pointer lets the caller set the alignment
  // of the amounts.
  TReportDBText* Field(TReportBand* band, int left, int top, const char* field, const char* mask) {
    auto* text = new TReportDBText(owner.get(), band);
    text->SetBounds(left, top, 90, 17);
    text->SetDataSet(report->DataSet());
    text->SetDataField(field);
    text->SetMask(mask);
    return text;
  }
  void Expr(TReportBand* band, const char* expression, bool reset) {
    auto* e = new TReportExpr(owner.get(), band);
    e->SetExpression(expression);
    e->SetMask("#,##0.00");
    e->SetResetAfterPrint(reset);
  }
};

void BM_Prepare1000RowReport(benchmark::State& state) {
  auto ds = MakeItems(1000);
  Listing listing(ds.get());
  int pages = 0;
  for (auto _ : state) {
    auto result = listing.report->Prepare();
    // Copied out because result lives for one iteration only, while the counter is set after the
    // loop.
    pages = result->Count();
    benchmark::DoNotOptimize(result);
  }
  state.counters["pages"] = pages;
  // kIsRate divides the total by the measured time: 50 iterations in 2 seconds report 25,000
  // rows/s. The 1000.0 must match the row count given to MakeItems.
  state.counters["rows/s"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Prepare1000RowReport)->Unit(benchmark::kMillisecond);

// The painter needs the toolkit's fonts: an application object on the
// offscreen platform, made once.
void StartToolkit() {
  // The initializer of a local static runs once, so later calls do nothing.
  static bool started = [] {
    // Has to precede Initialize, since Qt reads the platform name when the application object is
    // made; the 1 replaces a value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because Qt keeps referring to argc and argv for as long as the application object
    // lives.
    static int argc = 1;
    static char name[] = "ReportBench";
    static char* argv[] = {name, nullptr};
    ui::TApplication::Initialize(argc, argv);
    return true;
  }();
  (void)started;
}

void BM_WritePdf30Pages(benchmark::State& state) {
  StartToolkit();
  auto ds = MakeItems(1000);
  Listing listing(ds.get());
  // Prepared outside the loop, so that only the painting and writing are timed.
  auto pages = listing.report->Prepare();
  std::string file = (std::filesystem::temp_directory_path() / "tallyo-report-bench.pdf").string();
  // Every iteration writes to the same path, so one removal after the loop is enough.
  for (auto _ : state) WritePdf(*pages, file, "Items");
  std::remove(file.c_str());
  state.counters["pages"] = pages->Count();
}
BENCHMARK(BM_WritePdf30Pages)->Unit(benchmark::kMillisecond);

}  // namespace
