// The item export and the import's preview at 100,000 items in 40 books
// (the recovered inventory of bench/common).
// - The export: every item of every book and status written as a CSV file
//   beside its target and renamed over it, as File > Export Items...
//   writes it. Target: below 5 s.
// - The import's preview: that file read and checked again for one book,
//   as the Import Items window does before it shows. Every name is taken in
//   the bookset, so each row is refused ("exists already"), or with a name
//   suffix chosen renamed, and then every column of it is checked.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/ItemExport.h"
#include "app/jobs/ItemImport.h"
#include "bench/common/RecoveredInventory.h"

namespace {

// A copy of the recovered inventory made the current folder, its data
// module open on bookset 0, and the request of an export of all of it.
struct TOpenInventory {
  explicit TOpenInventory(const std::string& suffix)
      : work(tallyo::bench::CopyOf(tallyo::bench::RecoveredInventory(),
                                   tallyo::bench::RecoveredInventory() + suffix)),
        before(std::filesystem::current_path()) {
    std::filesystem::current_path(work);
    dataMod = std::make_unique<app::TDataMod>(nullptr);
    dataMod->DataModCreate();
    app::DataMod = dataMod.get();
    app::CurrentBookset = 0;
    request.Statuses.fill(true);
    request.Target = work + "/items.csv";
  }
  ~TOpenInventory() {
    dataMod->DataModDestroy();
    app::DataMod = nullptr;
    std::filesystem::current_path(before);
  }
  std::string work;
  std::filesystem::path before;
  std::unique_ptr<app::TDataMod> dataMod;
  app::TItemExportRequest request;
};

void BM_ExportAllItems(benchmark::State& state) {
  TOpenInventory inventory("-export");
  int32_t rows = 0;
  for (auto _ : state) {
    const app::TExportResult result = app::ExportItems(inventory.request);
    if (!result.Ok) state.SkipWithError(result.Error.c_str());
    rows = result.Rows;
  }
  state.counters["items"] = rows;
  state.counters["MB"] =
      static_cast<double>(std::filesystem::file_size(inventory.request.Target)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportAllItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// The inventory exported, for the import's preview of its file.
struct TExportedInventory : TOpenInventory {
  TExportedInventory() : TOpenInventory("-import") {
    const app::TExportResult result = app::ExportItems(request);
    error = result.Ok ? "" : result.Error;
    bookNo = app::ExportBooks().empty() ? 0 : app::ExportBooks().front().No;
  }
  std::string error;
  int32_t bookNo = 0;
};

void Counters(benchmark::State& state, const app::TImportPlan& plan) {
  state.counters["rows"] = static_cast<double>(plan.Rows.size());
  state.counters["refused"] = plan.RefusedRows();
}

void BM_ImportPreviewRefusingTakenNames(benchmark::State& state) {
  TExportedInventory f;
  if (!f.error.empty()) state.SkipWithError(f.error.c_str());
  app::TImportPlan plan;
  for (auto _ : state) {
    plan = app::ReadItemImport(f.request.Target, 0, f.bookNo);
    if (!plan.Error.empty()) state.SkipWithError(plan.Error.c_str());
  }
  Counters(state, plan);
}
BENCHMARK(BM_ImportPreviewRefusingTakenNames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPreviewWithANameSuffix(benchmark::State& state) {
  TExportedInventory f;
  if (!f.error.empty()) state.SkipWithError(f.error.c_str());
  app::TImportPlan plan = app::ReadItemImport(f.request.Target, 0, f.bookNo);
  plan.NameSuffix = " (2)";
  for (auto _ : state) app::CheckImportRows(plan, f.bookNo);
  Counters(state, plan);
}
BENCHMARK(BM_ImportPreviewWithANameSuffix)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
