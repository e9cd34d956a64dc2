// The item export and the import's preview at 100,000 items in 40 books
// (the recovered inventory of bench/common).
// - The export: every item of every book and status written as a CSV file
//   beside its target and renamed over it, as File > Export Items...
//   writes it. Target: below 5 s.
// - The import's preview: that file read and checked again for one book,
//   as the Import Items window does before it shows. Every name is taken in
//   the bookset, so each row is refused ("exists already"), or with a name
//   suffix chosen renamed, and then every column of it is checked.
// - The import: a spreadsheet of 100,000 valid rows read, checked and
//   imported into the first book with its new categories made, as the
//   window's Import does: 100,000 new items. Targets:
//   below 5 s, and the process's peak memory less than 150 MB above what
//   it held at the start ("MB above start").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/ItemExport.h"
#include "app/jobs/ItemImport.h"
#include "app/main/BooksetSettings.h"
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

// The process's resident memory now, and its peak since the last reset,
// in MB (/proc/self/status).
double StatusMB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  return 0;
}
void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A spreadsheet of 100,000 valid rows in ten categories the inventory does
// not have yet, beside the inventory.
std::string WriteSpreadsheet(const std::string& folder) {
  const std::string path = folder + "/sheet.csv";
  std::ofstream out(path, std::ios::binary);
  out << "Item,Description,Category,Serial Number,Purchase Date,Amount Paid,Current Value,"
         "Notes\r\n";
  for (int32_t n = 1; n <= tallyo::bench::kInventoryItems; ++n)
    out << "Sheet item " << n << ",\"A thing, bought " << n % 28 + 1 << " March\",Sheet " << n % 10
        << ",SN-" << n * 7919 << ",2023-03-" << (n % 28 + 1 < 10 ? "0" : "") << n % 28 + 1 << ","
        << n % 900 + 10 << ".50," << n % 700 + 5 << ",row " << n << "\r\n";
  return path;
}

void BM_ImportAllRowsOfASpreadsheet(benchmark::State& state) {
  TOpenInventory f("-sheet");
  // The bookset's options and the program's limits, as the start loads them.
  app::LoadBooksetSettings();
  app::SetValueLimits();
  const std::string sheet = WriteSpreadsheet(f.work);
  const int32_t bookNo = app::ExportBooks().empty() ? 0 : app::ExportBooks().front().No;
  app::TImportSummary summary;
  double above = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const double start = StatusMB("VmRSS:");
    app::TImportPlan plan = app::ReadItemImport(sheet, 0, bookNo);
    if (!plan.Error.empty()) state.SkipWithError(plan.Error.c_str());
    summary = app::RunItemImport(plan, bookNo, true);
    above = StatusMB("VmHWM:") - start;
  }
  state.counters["imported"] = summary.Imported;
  state.counters["refused"] = static_cast<double>(summary.Refused.size());
  state.counters["MB above start"] = above;
  if (!summary.Refused.empty()) state.SetLabel(summary.Refused.front().Refused);
}
// Once: a second run would find every name taken.
BENCHMARK(BM_ImportAllRowsOfASpreadsheet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
