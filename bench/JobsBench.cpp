// The full data recovery at 100,000 items in 40 books: on the generator's
// file, whose stored totals, counters and snapshots are all missing (the
// recovery rebuilds and writes every entry, book and snapshot), then the
// verifier's Run All on the recovered file, and a second recovery on a file
// that is right already. Each run starts from its own copy of the file.
// The windows run on the toolkit's offscreen platform.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/MessageBoxes.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/Recovery.h"
#include "engine/dataset/ZDBEngineStartup.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"
#include "schema/DataFolder.h"
#include "tests/common/InventoryGenerator.h"
#include "tests/platform/os/TempFolder.h"
#include "verifier/VerifyOracle.h"

namespace {

constexpr int32_t kItems = 100000;

rtl::TDateTime BenchToday() {
  return rtl::EncodeDateTime(2024, 6, 15, 12, 0, 0, 0);
}

// The generated inventory, written once per run of the program.
const std::string& GeneratedFolder() {
  static std::unique_ptr<os::test::TempFolder> folder;
  if (!folder) {
    folder = std::make_unique<os::test::TempFolder>("tallyo-jobs-bench");
    tallyo::test::FixtureDatabase db(folder->File("generated"));
    tallyo::test::InventoryGenerator({.Seed = 2026, .Items = kItems, .Books = 40}).Write(db);
    db.Close();
  }
  static const std::string path = folder->File("generated");
  return path;
}

// A copy of a data folder to work on.
std::string CopyOf(const std::string& from, const std::string& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
  return to;
}

// The full recovery on the data folder, as the start-up runs it.
void Recover(const std::string& dataFolder) {
  app::TDataMod dataMod(nullptr);
  dataMod.CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(dataFolder));
  if (!dataMod.DataModCreate()) std::abort();
  app::DataMod = &dataMod;
  app::CurrentBookset = 0;
  dataMod.ProcessMode = 0;
  app::RunRecoveryWindow();
  dataMod.CloseTables();
  dataMod.DataModDestroy();
  app::DataMod = nullptr;
}

void BM_FullRecoveryOfTheGeneratedFile(benchmark::State& state) {
  const std::string& generated = GeneratedFolder();
  rtl::TManualClock clock(BenchToday());
  rtl::TScopedClock scoped(clock);
  const std::string work = generated + "-work";
  for (auto _ : state) {
    state.PauseTiming();
    CopyOf(generated, work);
    state.ResumeTiming();
    Recover(work);
  }
  const verifier::VerifyRunResult result =
      verifier::RunAllTests(schema::DatabaseFileIn(work), &clock);
  state.counters["verified"] = result.Passed ? 1 : 0;
}
BENCHMARK(BM_FullRecoveryOfTheGeneratedFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The recovered file: Run All, then a recovery that finds nothing to do.
const std::string& RecoveredFolder() {
  static const std::string path = [] {
    const std::string to = GeneratedFolder() + "-recovered";
    rtl::TManualClock clock(BenchToday());
    rtl::TScopedClock scoped(clock);
    Recover(CopyOf(GeneratedFolder(), to));
    return to;
  }();
  return path;
}

void BM_VerifierOnTheRecoveredFile(benchmark::State& state) {
  const std::string file = schema::DatabaseFileIn(RecoveredFolder());
  rtl::TManualClock clock(BenchToday());
  bool passed = false;
  for (auto _ : state) passed = verifier::RunAllTests(file, &clock).Passed;
  state.counters["passed"] = passed ? 1 : 0;
}
BENCHMARK(BM_VerifierOnTheRecoveredFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SecondRecoveryOfTheRecoveredFile(benchmark::State& state) {
  const std::string& recovered = RecoveredFolder();
  rtl::TManualClock clock(BenchToday());
  rtl::TScopedClock scoped(clock);
  const std::string work = recovered + "-again";
  for (auto _ : state) {
    state.PauseTiming();
    CopyOf(recovered, work);
    state.ResumeTiming();
    Recover(work);
  }
}
BENCHMARK(BM_SecondRecoveryOfTheRecoveredFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The recovery window needs the toolkit; nothing is shown on screen.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ui::TApplication::Initialize(argc, argv);
  // No message is expected: one would end the run with its text.
  ui::testing::Enable();
  ui::testing::SetFailureHandler([](const std::string& message) {
    std::fprintf(stderr, "JobsBench: %s\n", message.c_str());
    std::abort();
  });
  app::CreateMessageWindows();
  zdb::EngineStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  app::FreeMessageWindows();
  zdb::EngineShutdown();
  return 0;
}
