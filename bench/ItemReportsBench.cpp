// The ALL ITEMS listing at 100,000 items (bench/common/RecoveredInventory.h,
// 40 books), in the program as it runs on the offscreen platform: the fill
// of the work table (one line an item, in one transaction) and the
// generation of the simple listing's pages from it (each line's item read
// from Items by key), timed apart, by item and by category, with the lines
// and the pages as counters; and the consolidated listing by item, which
// prints Items itself. The grouped listing of the items in categories (all
// categories and the items without one: every item) beside it, its fill
// walking the categories' links and its pages read the same way. The value
// history, the detail of a single item and the report menu's templates
// (item books and list types), each previewed as its window's View runs
// it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/JobServices.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "app/main/Startup.h"
#include "app/reports/EntryLines.h"
#include "app/reports/ItemLines.h"
#include "app/reports/PrintBox.h"
#include "app/reports/ReportMenu.h"
#include "app/reports/ReportPlan.h"
#include "app/reports/ReportServices.h"
#include "app/reports/ReportTemplates.h"
#include "app/reports/ReportWork.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/Testing.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "tests/platform/os/TempFolder.h"

namespace {

using tallyo::bench::CopyOf;

// The program started on a copy of the recovered file, the reports' port
// installed; ended, the report templates are freed first.
class TRunningProgram : public tallyo::bench::TRunningProgram {
 public:
  TRunningProgram()
      : tallyo::bench::TRunningProgram(
            tallyo::bench::RecoveredInventory(), [] { app::AddReportServices(); }, false) {}
  ~TRunningProgram() override { app::FreeReportTemplates(); }
};

// ALL ITEMS of every status, all item books (or consolidated), the simple
// listing of descriptions, in the print order.
app::TReportChoices AllItems(app::TPrintOrder order, bool consolidated) {
  app::TReportChoices c;
  c.ReportType = app::TItemReport::AllItems;
  c.BooksetNo = app::CurrentBookset;
  c.MinBookNo = 25;
  c.BookIndex = consolidated ? 1 : 0;
  c.OrderIndex = static_cast<int>(order);
  c.Statuses.fill(true);
  return c;
}

// The run's set-up as View makes it, then the template bound to its data
// set; answers the template's report.
report::TReport* Bind(const app::TReportChoices& c) {
  app::ReportUnit.Choices = c;
  app::ReportUnit.ReportSetupPending = true;
  const app::TItemReportPlan plan = app::PlanItemReport(c);
  report::TReport* report = app::CreateReportForm(plan.Template);
  app::TDataMod& dm = *app::DataMod;
  report->SetDataSet(plan.PrintsItems ? static_cast<db::TDataSet*>(dm.Items)
                                      : static_cast<db::TDataSet*>(dm.Reports));
  if (dm.Items->IndexName() != "ByItemAll") dm.Items->SetIndexName("ByItemAll");
  return report;
}

void BM_FillAllItemLines(benchmark::State& state) {
  TRunningProgram program;
  const app::TReportChoices c = AllItems(static_cast<app::TPrintOrder>(state.range(0)), false);
  for (auto _ : state) app::FillReportLines(c);
  state.counters["lines"] = static_cast<double>(app::DataMod->Reports->RecordCount());
}
BENCHMARK(BM_FillAllItemLines)
    ->ArgName("order")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_GenerateAllItems(benchmark::State& state) {
  TRunningProgram program;
  const app::TReportChoices c = AllItems(static_cast<app::TPrintOrder>(state.range(0)), false);
  app::FillReportLines(c);
  int pages = 0;
  for (auto _ : state) {
    report::TReport* report = Bind(c);
    pages = report->Prepare()->Count();
  }
  state.counters["lines"] = static_cast<double>(app::DataMod->Reports->RecordCount());
  state.counters["pages"] = pages;
}
BENCHMARK(BM_GenerateAllItems)
    ->ArgName("order")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ITEMS IN CATEGORIES of every status, all item books, all categories and
// the items without one, the simple listing of descriptions.
app::TReportChoices AllCategories() {
  app::TReportChoices c;
  c.ReportType = app::TItemReport::Categories;
  c.BooksetNo = app::CurrentBookset;
  c.MinBookNo = 25;
  c.OrderText = "ALL CATEGORIES";
  c.Unassigned = true;
  c.Statuses.fill(true);
  return c;
}

void BM_FillCategoryLines(benchmark::State& state) {
  TRunningProgram program;
  const app::TReportChoices c = AllCategories();
  for (auto _ : state) app::FillEntryLines(c);
  state.counters["lines"] = static_cast<double>(app::DataMod->Reports->RecordCount());
}
BENCHMARK(BM_FillCategoryLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The grouped listing's pages, to the last, beside the ALL ITEMS listing
// by category's (BM_GenerateAllItems/order:1).
void BM_GenerateGroupedByCategory(benchmark::State& state) {
  TRunningProgram program;
  const app::TReportChoices c = AllCategories();
  app::FillEntryLines(c);
  int pages = 0;
  for (auto _ : state) {
    report::TReport* report = Bind(c);
    pages = report->Prepare()->Count();
  }
  state.counters["lines"] = static_cast<double>(app::DataMod->Reports->RecordCount());
  state.counters["pages"] = pages;
}
BENCHMARK(BM_GenerateGroupedByCategory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Consolidated by item: no fill; the listing reads Items on "ByItemAll".
void BM_GenerateConsolidatedByItem(benchmark::State& state) {
  TRunningProgram program;
  const app::TReportChoices c = AllItems(app::TPrintOrder::Item, true);
  int pages = 0;
  for (auto _ : state) {
    app::SetItemRangeForBook(c);
    report::TReport* report = Bind(c);
    pages = report->Prepare()->Count();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_GenerateConsolidatedByItem)->Unit(benchmark::kMillisecond)->Iterations(3);

// An item report previewed as View makes it: the fill its plan names,
// then its pages to the last, timed together, for ALL ITEMS (the simple
// listing, or the item detail at a detail level) beside ITEMS IN
// CATEGORIES over the same items (all categories and the items without
// one; the grouped listing or the grouped detail). Arguments: the report
// type and the detail level (0 descriptions, 3 light, 5 heavy detail).
void BM_PreviewReport(benchmark::State& state) {
  TRunningProgram program;
  const auto type = static_cast<app::TItemReport>(state.range(0));
  app::TReportChoices c = type == app::TItemReport::AllItems
                              ? AllItems(app::TPrintOrder::Category, false)
                              : AllCategories();
  c.DetailIndex = static_cast<int>(state.range(1));
  const app::TItemReportPlan plan = app::PlanItemReport(c);
  int pages = 0;
  for (auto _ : state) {
    switch (plan.Filler) {
      case app::TReportFiller::ItemLines:
        app::FillReportLines(c);
        break;
      case app::TReportFiller::LocationLines:
        app::FillLocationLinesFromItems(c);
        break;
      case app::TReportFiller::EntryLines:
        app::FillEntryLines(c);
        break;
    }
    report::TReport* report = Bind(c);
    pages = report->Prepare()->Count();
  }
  state.SetLabel(plan.Template);
  state.counters["lines"] = static_cast<double>(app::DataMod->Reports->RecordCount());
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewReport)
    ->ArgNames({"type", "detail"})
    ->Args({static_cast<int>(app::TItemReport::AllItems), 0})
    ->Args({static_cast<int>(app::TItemReport::Categories), 0})
    ->Args({static_cast<int>(app::TItemReport::AllItems), 3})
    ->Args({static_cast<int>(app::TItemReport::Categories), 3})
    ->Args({static_cast<int>(app::TItemReport::AllItems), 5})
    ->Args({static_cast<int>(app::TItemReport::Categories), 5})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The value history of every item of every book with the history of each
// (INCLUDE HISTORY), or the schedules only (EXCLUDE HISTORY), previewed as
// View makes it: its fill, then its pages to the last. The file's
// scheduled items have the history of three yearly value runs.
void BM_PreviewValueHistory(benchmark::State& state) {
  TRunningProgram program;
  app::TReportChoices c = AllItems(app::TPrintOrder::Item, false);
  c.ReportType = app::TItemReport::ValueHistory;
  c.OrderIndex = static_cast<int>(state.range(0));
  int pages = 0;
  for (auto _ : state) {
    app::FillReportLines(c);
    report::TReport* report = Bind(c);
    pages = report->Prepare()->Count();
  }
  state.counters["lines"] = static_cast<double>(app::DataMod->Reports->RecordCount());
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewValueHistory)
    ->ArgName("history")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Times the click of `button(f)` in the modal window `Form` that `open`
// brings up, after `prepare(f)` (untimed), to the last page of the report
// it previews (the preview closed with `previewResult`, then the window
// cancelled); answers the pages of the last report.
template <class Form, class Prepare, class Button, class Open>
int TimedPreview(benchmark::State& state, Prepare prepare, Button button,
                 ui::TModalResult previewResult, Open open) {
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ui::testing::ModalScript script;
    script.Form<Form>([&](Form& f) {
      prepare(f);
      script.Form<report::TPreviewForm>(previewResult);
      const size_t before = report::testing::Runs().size();
      state.ResumeTiming();
      ui::testing::Click(button(f));
      state.PauseTiming();
      if (report::testing::Runs().size() > before) pages = report::testing::Runs().back()->Count();
      return ui::mrCancel;
    });
    open();
    state.ResumeTiming();
  }
  return pages;
}

// The detail of a single item (the print box's Print Detail of an item of
// the first book, light or heavy), from the click to its pages in the
// preview (closed at once).
void BM_PreviewSingleItem(benchmark::State& state) {
  TRunningProgram program;
  app::TPrintBoxRequest r = app::BooksetPrintRequest();
  r.ItemName = "Item 1";
  r.BookName = "Book 25";
  r.BookNo = 25;
  const bool heavy = state.range(0) != 0;
  state.counters["pages"] = TimedPreview<app::TfrmPrintBox>(
      state,
      [&](app::TfrmPrintBox& f) {
        (heavy ? f.rbtnHeavyDetail : f.rbtnLightDetail)->SetChecked(true);
      },
      [](app::TfrmPrintBox& f) { return f.bbtnPrintDetail; }, ui::mrOk,
      [&] { app::ReportPort().PrintBox(r); });
}
BENCHMARK(BM_PreviewSingleItem)
    ->ArgName("heavy")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The report menu's templates, each from View Onscreen to its pages in the
// preview (closed at once): the item books' simple listing (BOOK1) and
// detail (BOOK3), a list type's simple listing (LIST1: the entities, the
// categories) and detail (LIST2), and the rooms' listing (LIST4).
// Arguments: the list letter ('B' the item books) and the detail level.
void BM_PreviewMenuReport(benchmark::State& state) {
  TRunningProgram program;
  const char letter = static_cast<char>(state.range(0));
  app::TReportMenuRequest r;
  r.BooksetNo = app::CurrentBookset;
  if (letter == 'B') {
    r.ReportKind = app::TReportKind::ItemBooks;
  } else {
    r.ReportKind = app::TReportKind::ListTypes;
    r.ListLetter = static_cast<app::TListType>(letter);
    r.MaxEntries = 32000;
  }
  const int detail = static_cast<int>(state.range(1));
  state.counters["pages"] = TimedPreview<app::TfrmReportMenu>(
      state, [&](app::TfrmReportMenu& f) { ui::testing::Choose(f.cbxDetail, detail); },
      [](app::TfrmReportMenu& f) { return f.bbtnView; }, ui::mrCancel,
      [&] { app::ReportPort().ReportMenu(r); });
}
BENCHMARK(BM_PreviewMenuReport)
    ->ArgNames({"letter", "detail"})
    ->Args({'B', 0})
    ->Args({'B', 1})
    ->Args({'E', 0})
    ->Args({'C', 0})
    ->Args({'C', 1})
    ->Args({'R', 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
