// The item mover's book move on the 100,000-item file of bench/common
// (RecoveredInventory.h), in the program as it runs on the offscreen
// platform: 1,000 lines of one book selected and moved by Apply to another
// book, then back, in turns (each item with its links and both books'
// totals in a transaction of its own, the book list told, the dialog's
// list loaded again). The counter gives the items moved per Apply.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/jobs/CategoryItems.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "platform/ui/Testing.h"

namespace {

constexpr int kMoved = 1000;

void BM_MoveAThousandItemsBetweenBooks(benchmark::State& state) {
  tallyo::bench::TRunningProgram program(tallyo::bench::RecoveredInventory());
  app::TfrmCategoryItems window(nullptr);
  window.Request.MoveMode = app::TMoveMode::Books;
  window.FormShow();
  if (window.cbxFrom->Items()->Count() < 2) std::abort();
  int from = 0, to = 1;
  for (auto _ : state) {
    state.PauseTiming();
    ui::testing::Choose(window.cbxFrom, from);
    ui::testing::Choose(window.cbxTo, to);
    const int lines = window.ItemListBox1->Items()->Count();
    if (lines < kMoved) std::abort();
    for (int i = 0; i < lines; ++i) window.ItemListBox1->SetSelected(i, i < kMoved);
    state.ResumeTiming();
    window.cmdApplyClick();
    state.PauseTiming();
    if (window.ItemListBox1->Items()->Count() != lines - kMoved) std::abort();
    std::swap(from, to);
    state.ResumeTiming();
  }
  state.counters["items"] = kMoved;
}
BENCHMARK(BM_MoveAThousandItemsBetweenBooks)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
