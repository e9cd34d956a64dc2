// The list browser on the recovered 100,000-item file
// (bench/common/RecoveredInventory.h) with 10,000 more entries of one list
// type (boxes, located in the file's places, rooms and zones; or
// categories), in the program as it runs on the offscreen platform: the
// browser opened until its first page is drawn, and paging down through
// it, each page drawn. The counters give the entries listed, the rows a
// page shows and the slowest page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/JobServices.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/Startup.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Testing.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/platform/os/TempFolder.h"

namespace {

using tallyo::bench::CopyOf;

constexpr int32_t kMoreEntries = 10000;

// The program started on a copy of the recovered file with 10,000 more
// entries of the letter, its main window shown.
class TRunningProgram : public tallyo::bench::TRunningProgram {
 public:
  explicit TRunningProgram(char letter)
      : tallyo::bench::TRunningProgram(tallyo::bench::RecoveredInventory(),
                                       [] { app::AddListServices(); }) {
    AddEntries(letter);
  }

 private:
  // Numbers after the file's own, names that sort among theirs; the count
  // of the type in System follows.
  static void AddEntries(char letter) {
    zdb::TZDBTable& lists = *app::DataMod->Lists;
    const std::string type(1, letter);
    const schema::IntField& countField =
        letter == 'X' ? schema::system::BoxCount : schema::system::CategoryCount;
    zdb::TZDBTable& system = *app::DataMod->System;
    if (!app::FindBooksetRecord(app::CurrentBookset, "")) std::abort();
    const int32_t before = app::rowfields::Int(system, countField);
    for (int32_t n = 1; n <= kMoreEntries; ++n) {
      const std::string name = (letter == 'X' ? "Crate " : "Kind ") + std::to_string(n);
      lists.Insert();
      app::DataMod->SetListRecordDefaults();
      app::rowfields::SetInt(lists, schema::lists::Bookset, app::CurrentBookset);
      app::rowfields::SetText(lists, schema::lists::ListType, type);
      app::rowfields::SetInt(lists, schema::lists::Entry, 1000 + n);
      app::rowfields::SetText(lists, schema::lists::UpperName, rtl::AnsiUpperCase(name));
      app::rowfields::SetText(lists, schema::lists::Name, name);
      app::rowfields::SetText(lists, schema::lists::Description, "Added for the benchmark");
      if (letter == 'X') {
        app::rowfields::SetInt(lists, schema::lists::BoxPlace, 1 + n % 12);
        app::rowfields::SetInt(lists, schema::lists::BoxRoom, 1 + n % 5);
        app::rowfields::SetInt(lists, schema::lists::BoxZone, n % 9);
      }
      lists.Post();
    }
    if (!app::FindBooksetRecord(app::CurrentBookset, "")) std::abort();
    system.Edit();
    app::rowfields::SetInt(system, countField, before + kMoreEntries);
    system.Post();
  }
};

app::TListType Letter(int64_t arg) {
  return arg == 0 ? app::TListType::Box : app::TListType::Category;
}

app::TfrmListing* OpenBrowser(app::TMainForm& main, app::TListType letter) {
  main.OpenListBrowser(letter);
  ui::testing::Idle();
  for (int i = 0; i < main.MDIChildCount(); ++i)
    if (auto* browser = dynamic_cast<app::TfrmListing*>(main.MDIChildren(i)))
      if (browser->ListLetter == letter && !browser->Released()) return browser;
  std::abort();
}

// The window drawn as the desktop would show it: every visible row painted.
void Draw(ui::TForm* form) {
  benchmark::DoNotOptimize(ui::testing::GrabImage(form).pixels.data());
}

void BM_OpenListBrowser(benchmark::State& state) {
  const app::TListType letter = Letter(state.range(0));
  TRunningProgram program(app::ToChar(letter));
  int32_t listed = 0;
  for (auto _ : state) {
    app::TfrmListing* browser = OpenBrowser(program.Main(), letter);
    Draw(browser);
    state.PauseTiming();
    listed = browser->LastRow + 1;
    browser->Close();
    ui::testing::Idle();
    state.ResumeTiming();
  }
  state.counters["entries"] = listed;
}
BENCHMARK(BM_OpenListBrowser)
    ->ArgName("categories")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_PageDownTheListBrowser(benchmark::State& state) {
  const app::TListType letter = Letter(state.range(0));
  TRunningProgram program(app::ToChar(letter));
  app::TfrmListing* browser = OpenBrowser(program.Main(), letter);
  if (letter == app::TListType::Box) browser->ChooseView('2');  // the locations
  Draw(browser);
  browser->ListGrid->SetFocus();
  double slowest = 0;
  for (auto _ : state) {
    if (browser->ListGrid->Row() >= browser->LastRow) {
      state.PauseTiming();
      browser->SelectRow(0);
      browser->ListGrid->SetTopRow(0);
      Draw(browser);
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    ui::testing::Keys(browser).Press(ui::VK_NEXT);
    Draw(browser);
    slowest = std::max(
        slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  state.counters["rows_shown"] = browser->VisibleRows;
  state.counters["slowest_ms"] = slowest;
  state.counters["entries"] = browser->LastRow + 1;
}
BENCHMARK(BM_PageDownTheListBrowser)
    ->ArgName("categories")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

}  // namespace
