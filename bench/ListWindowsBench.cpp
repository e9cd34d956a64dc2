// The list windows at 100,000 items (bench/common/RecoveredInventory.h),
// in the program as it runs on the offscreen platform: the book list
// opened until it is drawn; a book's item list opened until its first page
// is drawn, in 40 books and in one; paging down a book's item list, each
// page drawn. The item lists read through a cursor of their own: the
// counters give the records that cursor read, per opening and per page, and
// the rows a page shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app/jobs/JobServices.h"
#include "app/main/BookList.h"
#include "app/main/ItemList.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/Startup.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "tests/platform/os/TempFolder.h"

namespace {

using tallyo::bench::CopyOf;

using tallyo::bench::TRunningProgram;

const std::string& Recovered(int64_t books) {
  return books == 1 ? tallyo::bench::RecoveredOneBookInventory()
                    : tallyo::bench::RecoveredInventory();
}

// The window drawn as the desktop would show it: every visible row painted.
void Draw(ui::TForm* form) {
  benchmark::DoNotOptimize(ui::testing::GrabImage(form).pixels.data());
}

void BM_OpenBookList(benchmark::State& state) {
  TRunningProgram program(Recovered(40));
  for (auto _ : state) {
    state.PauseTiming();
    if (app::TBookList* open = app::OpenBookList()) open->Close();
    ui::testing::Idle();
    state.ResumeTiming();
    program.Main().Open1Click();
    ui::testing::Idle();
    Draw(app::OpenBookList());
  }
  state.counters["books"] = app::BookListState.BookListCount;
}
BENCHMARK(BM_OpenBookList)->Unit(benchmark::kMillisecond)->Iterations(20);

// The item list of the book the book list shows first.
app::TItemList* OpenFirstBook(app::TMainForm& main) {
  app::TBookList* books = app::OpenBookList();
  app::SelectedBookName = books->BookListGrid->Cells(0, 0);
  main.ShowItems();
  ui::testing::Idle();
  return dynamic_cast<app::TItemList*>(main.FindChild("Item List: " + app::SelectedBookName));
}

void BM_OpenItemList(benchmark::State& state) {
  TRunningProgram program(Recovered(state.range(0)));
  uint64_t read = 0;
  int32_t inView = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (ui::TForm* open = program.Main().FindChild("Item List: " +
                                                   app::OpenBookList()->BookListGrid->Cells(0, 0)))
      open->Close();
    ui::testing::Idle();
    state.ResumeTiming();
    app::TItemList* list = OpenFirstBook(program.Main());
    Draw(list);
    state.PauseTiming();
    read = list->ItemTable->RecordsRead();
    inView = list->RowsInView;
    state.ResumeTiming();
  }
  state.counters["rows_read"] = static_cast<double>(read);
  state.counters["items_in_view"] = inView;
}
BENCHMARK(BM_OpenItemList)
    ->ArgName("books")
    ->Arg(40)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_PageDownTheItemList(benchmark::State& state) {
  TRunningProgram program(Recovered(state.range(0)));
  app::TItemList* list = OpenFirstBook(program.Main());
  Draw(list);
  list->ItemsGrid->SetFocus();
  const uint64_t before = list->ItemTable->RecordsRead();
  int64_t pages = 0;
  double slowest = 0;
  for (auto _ : state) {
    if (list->ItemTable->Eof()) {
      state.PauseTiming();
      list->ItemTable->First();
      Draw(list);
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    ui::testing::Keys(list).Press(ui::VK_NEXT);
    Draw(list);
    slowest = std::max(
        slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    ++pages;
  }
  state.counters["rows_read_per_page"] =
      static_cast<double>(list->ItemTable->RecordsRead() - before) / static_cast<double>(pages);
  state.counters["rows_shown"] = list->ItemsGrid->VisibleDataRows();
  state.counters["slowest_ms"] = slowest;
  state.counters["items_in_view"] = list->RowsInView;
}
BENCHMARK(BM_PageDownTheItemList)
    ->ArgName("books")
    ->Arg(40)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);

}  // namespace
