// The item record services at 100,000 items in 40 books: adding an item
// with its roll-ups through the real AddItem, changing an item (its value,
// place and category) through ChangeItem, and deleting one through
// DeleteItem, on a copy of the recovered file (bench/common), with the
// commit's sync to the disk on and off. Each item is saved in one
// transaction, so each is one commit.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Today.h"
#include "app/items/EditorState.h"
#include "app/items/ItemSave.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "app/main/Startup.h"
#include "bench/common/BenchItems.h"
#include "bench/common/RecoveredInventory.h"
#include "platform/db/Field.h"
#include "platform/rtl/Clock.h"
#include "schema/DataFolder.h"
#include "verifier/VerifyOracle.h"

namespace {

using tallyo::bench::CopyOf;

// The data module over a copy of the recovered file, made the current
// folder, as the program has it.
class TItemsRun {
 public:
  explicit TItemsRun(bool syncs)
      : work_(CopyOf(tallyo::bench::RecoveredInventory(),
                     tallyo::bench::RecoveredInventory() + "-items")),
        before_(std::filesystem::current_path()) {
    std::filesystem::current_path(work_);
    dataMod_ = std::make_unique<app::TDataMod>(nullptr);
    dataMod_->DataModCreate();
    app::DataMod = dataMod_.get();
    if (!syncs) app::CommitWithoutSyncs(*dataMod_);
    app::CurrentBookset = 0;
    app::Settings.Reset();
    app::EditorState.Reset();
    app::ItemEditorShown.CurrentBookNo = 25;
    app::ItemEditorShown.CurrentBookName = app::BookNameOf(25);
    app::TDataMod::OpenOnFirstUse(*dataMod_->Items20, "idxPrimaryKey");
  }
  ~TItemsRun() { Close(); }
  // The program ends: the data module goes, the folder is left.
  void Close() {
    if (!dataMod_) return;
    dataMod_->DataModDestroy();
    dataMod_.reset();
    app::DataMod = nullptr;
    std::filesystem::current_path(before_);
  }
  const std::string& Folder() const { return work_; }
  // The book's item count.
  int32_t BookItems() {
    zdb::TZDBTable& books = *dataMod_->Books;
    books.SetIndexName("idxPrimaryKey");
    books.LocateKey({0, 25});
    return books.FieldByName("BK0260")->AsInteger();
  }

 private:
  std::string work_;
  std::filesystem::path before_;
  std::unique_ptr<app::TDataMod> dataMod_;
};

void BM_AddItem(benchmark::State& state) {
  rtl::TManualClock clock(tallyo::bench::InventoryToday());
  rtl::TScopedClock scoped(clock);
  TItemsRun run(state.range(0) != 0);
  const int32_t before = run.BookItems();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tallyo::bench::PrepareBenchItem(++n);
    state.ResumeTiming();
    app::AddItem();
  }
  state.counters["syncs"] = static_cast<double>(state.range(0));
  state.counters["added"] = run.BookItems() - before;
  // The file the additions left passes Run All.
  run.Close();
  const verifier::VerifyRunResult result =
      verifier::RunAllTests(schema::DatabaseFileIn(run.Folder()), &clock);
  state.counters["verified"] = result.Passed ? 1 : 0;
}
BENCHMARK(BM_AddItem)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ChangeItem(benchmark::State& state) {
  rtl::TManualClock clock(tallyo::bench::InventoryToday());
  rtl::TScopedClock scoped(clock);
  TItemsRun run(state.range(0) != 0);
  for (int n = 1; n <= 20; ++n) {
    tallyo::bench::PrepareBenchItem(n);
    app::AddItem();
  }
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int n = i++ % 20 + 1;
    tallyo::bench::LoadBenchItem(n);
    app::CurrentItem.Color.New = "Colour " + std::to_string(i);
    tallyo::bench::SetBenchItemValue(25 + i % 7);
    state.ResumeTiming();
    app::ChangeItem();
  }
  state.counters["syncs"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ChangeItem)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_DeleteItem(benchmark::State& state) {
  rtl::TManualClock clock(tallyo::bench::InventoryToday());
  rtl::TScopedClock scoped(clock);
  TItemsRun run(state.range(0) != 0);
  for (int n = 1; n <= 200; ++n) {
    tallyo::bench::PrepareBenchItem(n);
    app::AddItem();
  }
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tallyo::bench::LoadBenchItem(++n);
    state.ResumeTiming();
    app::DeleteItem();
  }
  state.counters["syncs"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DeleteItem)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
