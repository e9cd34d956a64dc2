// The item import's preview at 100,000 items in 40 books (the recovered
// inventory of bench/common): the file File > Export Items... writes of
// every item read and checked again for one book, as the Import Items
// window does before it shows. Every name is taken in the bookset, so each
// row is refused ("exists already"), or with a name suffix chosen renamed,
// which takes one look-up of the new name per row.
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

struct TImportFixture {
  TImportFixture() {
    work = tallyo::bench::CopyOf(tallyo::bench::RecoveredInventory(),
                                 tallyo::bench::RecoveredInventory() + "-import");
    before = std::filesystem::current_path();
    std::filesystem::current_path(work);
    dataMod = std::make_unique<app::TDataMod>(nullptr);
    dataMod->DataModCreate();
    app::DataMod = dataMod.get();
    app::CurrentBookset = 0;
    app::TItemExportRequest request;
    request.Statuses.fill(true);
    request.Target = work + "/items.csv";
    const app::TExportResult result = app::ExportItems(request);
    error = result.Ok ? "" : result.Error;
    file = request.Target;
    bookNo = app::ExportBooks().empty() ? 0 : app::ExportBooks().front().No;
  }
  ~TImportFixture() {
    dataMod->DataModDestroy();
    app::DataMod = nullptr;
    std::filesystem::current_path(before);
  }
  std::string work, file, error;
  std::filesystem::path before;
  std::unique_ptr<app::TDataMod> dataMod;
  int32_t bookNo = 0;
};

void Counters(benchmark::State& state, const app::TImportPlan& plan) {
  state.counters["rows"] = static_cast<double>(plan.Rows.size());
  state.counters["refused"] = plan.RefusedRows();
}

void BM_ImportPreviewRefusingTakenNames(benchmark::State& state) {
  TImportFixture f;
  if (!f.error.empty()) state.SkipWithError(f.error.c_str());
  app::TImportPlan plan;
  for (auto _ : state) {
    plan = app::ReadItemImport(f.file, 0, f.bookNo);
    if (!plan.Error.empty()) state.SkipWithError(plan.Error.c_str());
  }
  Counters(state, plan);
}
BENCHMARK(BM_ImportPreviewRefusingTakenNames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPreviewWithANameSuffix(benchmark::State& state) {
  TImportFixture f;
  if (!f.error.empty()) state.SkipWithError(f.error.c_str());
  app::TImportPlan plan = app::ReadItemImport(f.file, 0, f.bookNo);
  plan.NameSuffix = " (2)";
  for (auto _ : state) app::CheckImportRows(plan, f.bookNo);
  Counters(state, plan);
}
BENCHMARK(BM_ImportPreviewWithANameSuffix)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
