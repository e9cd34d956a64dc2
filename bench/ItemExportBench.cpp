// The item export at 100,000 items in 40 books (the recovered inventory of
// bench/common): every item of every book and status written as a CSV
// file beside its target and renamed over it, as File > Export Items...
// writes it. Target: below 5 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/ItemExport.h"
#include "bench/common/RecoveredInventory.h"

namespace {

void BM_ExportAllItems(benchmark::State& state) {
  const std::string work = tallyo::bench::CopyOf(tallyo::bench::RecoveredInventory(),
                                                 tallyo::bench::RecoveredInventory() + "-export");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work);
  auto dataMod = std::make_unique<app::TDataMod>(nullptr);
  dataMod->DataModCreate();
  app::DataMod = dataMod.get();
  app::CurrentBookset = 0;
  app::TItemExportRequest request;
  request.Statuses.fill(true);
  request.Target = work + "/items.csv";
  int32_t rows = 0;
  for (auto _ : state) {
    const app::TExportResult result = app::ExportItems(request);
    if (!result.Ok) state.SkipWithError(result.Error.c_str());
    rows = result.Rows;
  }
  state.counters["items"] = rows;
  state.counters["MB"] =
      static_cast<double>(std::filesystem::file_size(request.Target)) / (1024.0 * 1024.0);
  dataMod->DataModDestroy();
  app::DataMod = nullptr;
  std::filesystem::current_path(before);
}
BENCHMARK(BM_ExportAllItems)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
