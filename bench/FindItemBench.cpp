// The item search over every item book of the recovered 100,000-item file
// (bench/common/RecoveredInventory.h), in the program as it runs on the
// offscreen platform: Find Next from one match to the next of a text that
// twenty items hold ("2345": Item 23450 to 23459 in ten books, Item 2345,
// 12345, ... 92345 in one more), each hit shown in its book's item list,
// the dialog open throughout, and the step from the last of them through
// the remaining fifteen books to the end (37,712 items, the longest walk);
// and a Find of a text no item holds, which reads every item of every book
// once. The counters give the matches, the slowest step (of any kind, onto
// a match, to the end, and in the rounds after the first, whose items are
// cached; and the most processor time of a step) and the items read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "app/items/FindItem.h"
#include "app/items/ItemServices.h"
#include "app/main/ItemSearchContext.h"
#include "app/main/MainForm.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "platform/ui/Testing.h"

namespace {

// The search of the main menu over books, shown, closing on no find.
std::unique_ptr<app::TFindItem> GlobalSearch(app::TMainForm& main) {
  app::ItemSearchContext.ItemFindCaller.clear();
  app::ItemSearchContext.ItemFindGlobal = true;
  app::ItemSearchContext.ItemFindSettings.InBooks = true;
  std::unique_ptr<app::TFindItem> dialog(ui::Create<app::TFindItem>(&main));
  dialog->Show();
  dialog->ckbClose->SetChecked(false);
  return dialog;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The processor time of this thread so far, in ms: a step's work, apart
// from the time a loaded machine gives the other processes meanwhile.
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_FindNextOverEveryBook(benchmark::State& state) {
  tallyo::bench::TRunningProgram program(tallyo::bench::RecoveredInventory(),
                                         [] { app::AddItemServices(); });
  std::unique_ptr<app::TFindItem> dialog = GlobalSearch(program.Main());
  dialog->cbxWhat->SetText("2345");
  dialog->cmdFindClick();
  // The slowest step of each kind: onto a match (the walk there and the
  // hit shown in its book's list) and past the last match to the end.
  // The first round reads the items of the books after the first match
  // from the file; the later ones find them in the page cache.
  double slowestToMatch = 0, slowestToEnd = 0, slowestWork = 0, slowestWarm = 0;
  int64_t matches = 0;
  bool warm = false;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double startWork = ThreadMilliseconds();
    dialog->cmdFindNextClick();
    const double step = MillisecondsSince(start);
    slowestWork = std::max(slowestWork, ThreadMilliseconds() - startWork);
    if (warm) slowestWarm = std::max(slowestWarm, step);
    if (dialog->StatusBar->SimpleText() == " No more items found") {
      slowestToEnd = std::max(slowestToEnd, step);
      warm = true;
      // Past the last book: the next round starts with a Find.
      state.PauseTiming();
      dialog->cmdFindClick();
      state.ResumeTiming();
    } else {
      slowestToMatch = std::max(slowestToMatch, step);
      ++matches;
    }
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["slowest_ms"] = std::max(slowestToMatch, slowestToEnd);
  state.counters["slowest_to_match_ms"] = slowestToMatch;
  state.counters["slowest_to_end_ms"] = slowestToEnd;
  state.counters["slowest_cpu_ms"] = slowestWork;
  state.counters["slowest_warm_ms"] = slowestWarm;
  dialog->Close();
}
BENCHMARK(BM_FindNextOverEveryBook)->Unit(benchmark::kMillisecond)->Iterations(110);

void BM_FindWithoutAHitReadsEveryBook(benchmark::State& state) {
  tallyo::bench::TRunningProgram program(tallyo::bench::RecoveredInventory(),
                                         [] { app::AddItemServices(); });
  std::unique_ptr<app::TFindItem> dialog = GlobalSearch(program.Main());
  dialog->cbxWhat->SetText("no item holds this");
  for (auto _ : state) {
    ui::testing::ModalScript script;
    script.Message("No occurrences were found.", ui::mrOk);
    dialog->cmdFindClick();
  }
  state.counters["items"] = tallyo::bench::kInventoryItems;
  dialog->Close();
}
BENCHMARK(BM_FindWithoutAHitReadsEveryBook)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
