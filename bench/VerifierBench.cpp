// Run All of the verifier over a generated inventory of 100,000 items in 40
// books (its totals not rebuilt, so most tests report differences: they
// still read every row they would read on a sound file).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/rtl/Clock.h"
#include "tests/common/InventoryGenerator.h"
#include "tests/platform/os/TempFolder.h"
#include "verifier/VerifyOracle.h"

namespace {

// The inventory is written once per run of the program.
const std::string& InventoryFile(int32_t items) {
  static std::unique_ptr<os::test::TempFolder> folder;
  static std::string file;
  if (!folder) {
    folder = std::make_unique<os::test::TempFolder>("tallyo-verifier-bench");
    tallyo::test::FixtureDatabase db(folder->Path());
    tallyo::test::InventoryGenerator({.Seed = 2026, .Items = items, .Books = 40}).Write(db);
    file = db.DatabaseFile();
    db.Close();
  }
  return file;
}

void BM_RunAll(benchmark::State& state) {
  const std::string& file = InventoryFile(static_cast<int32_t>(state.range(0)));
  rtl::TManualClock clock(rtl::EncodeDateTime(2024, 6, 15, 12, 0, 0, 0));
  size_t lines = 0;
  for (auto _ : state) {
    const verifier::VerifyRunResult result = verifier::RunAllTests(file, &clock);
    lines = result.Lines.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["log_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_RunAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
