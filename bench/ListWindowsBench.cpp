// The list windows at 100,000 items (bench/common/RecoveredInventory.h),
// in the program as it runs on the offscreen platform: the book list
// opened until it is drawn; a book's item list opened until its first page
// is drawn, in 40 books and in one; paging down a book's item list, each
// page drawn; ALL ITEMS opened until drawn; an item saved (changed or
// added through the item services, as the editor's OK saves it) with the
// book's item list open, and with ALL ITEMS open beside it, until the
// lists it repaints are drawn. The item lists read through a cursor of
// their own: the counters give the records that cursor read, per opening
// and per page, and the rows a page shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/items/ItemSave.h"
#include "app/jobs/JobServices.h"
#include "app/main/BookList.h"
#include "app/main/ItemList.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/Startup.h"
#include "bench/common/BenchItems.h"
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
  app::ItemListHandOver.SelectedBookName = books->BookListGrid->Cells(0, 0);
  main.ShowItems();
  ui::testing::Idle();
  return dynamic_cast<app::TItemList*>(
      main.FindChild("Item List: " + app::ItemListHandOver.SelectedBookName));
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

app::TItemList* AllItemsList(app::TMainForm& main) {
  return dynamic_cast<app::TItemList*>(main.FindChild("ALL ITEMS"));
}

void BM_OpenAllItems(benchmark::State& state) {
  TRunningProgram program(Recovered(40));
  int32_t inView = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (ui::TForm* open = AllItemsList(program.Main())) open->Close();
    ui::testing::Idle();
    state.ResumeTiming();
    program.Main().ItemsAllClick();
    ui::testing::Idle();
    app::TItemList* list = AllItemsList(program.Main());
    Draw(list);
    state.PauseTiming();
    inView = list->RowsInView;
    state.ResumeTiming();
  }
  state.counters["items_in_view"] = inView;
}
BENCHMARK(BM_OpenAllItems)->Unit(benchmark::kMillisecond)->Iterations(10);

// A save of an item of the first book, its item list open (and ALL ITEMS
// beside it when all_items is 1): a change of its colour and value, or
// (add 1) a new item; each save until the lists are drawn again.
void BM_SaveItem(benchmark::State& state) {
  const bool allItems = state.range(0) != 0;
  const bool add = state.range(1) != 0;
  TRunningProgram program(Recovered(40));
  app::TMainForm& main = program.Main();
  app::TItemList* book = OpenFirstBook(main);
  app::ItemEditorShown.CurrentBookNo = book->BookNo;
  app::ItemEditorShown.CurrentBookName = app::ItemListHandOver.SelectedBookName;
  app::TDataMod::OpenOnFirstUse(*app::DataMod->Items20, "idxPrimaryKey");
  app::TItemList* all = nullptr;
  if (allItems) {
    main.ItemsAllClick();
    ui::testing::Idle();
    all = AllItemsList(main);
  }
  auto drawLists = [&] {
    Draw(book);
    if (all) Draw(all);
  };
  constexpr int kChanged = 20;
  int n = 0;
  if (!add) {
    for (; n < kChanged; ++n) {
      tallyo::bench::PrepareBenchItem(n + 1);
      app::AddItem();
    }
  }
  ui::testing::Idle();
  drawLists();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (add) {
      tallyo::bench::PrepareBenchItem(++n);
    } else {
      tallyo::bench::LoadBenchItem(i % kChanged + 1);
      app::CurrentItem.Color.New = "Colour " + std::to_string(i);
      tallyo::bench::SetBenchItemValue(25 + i % 7);
    }
    ++i;
    state.ResumeTiming();
    if (add) {
      app::AddItem();
    } else {
      app::ChangeItem();
    }
    ui::testing::Idle();
    drawLists();
  }
  state.counters["items_in_view"] = all ? all->RowsInView : book->RowsInView;
}
BENCHMARK(BM_SaveItem)
    ->ArgNames({"all_items", "add"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

}  // namespace
