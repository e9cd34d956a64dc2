// The full data recovery at 100,000 items in 40 books: on the generator's
// file, whose stored totals, counters and snapshots are all missing (the
// recovery rebuilds and writes every entry, book and snapshot), then the
// verifier's Run All on the recovered file, and a second recovery on a file
// that is right already; the verifier also on the one-book file, and in its
// window. Each run
// starts from its own copy of the file (bench/common/RecoveredInventory.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/common/RecoveredInventory.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Forms.h"
#include "schema/DataFolder.h"
#include "verifier/VerifyDM.h"
#include "verifier/VerifyOracle.h"
#include "verifier/forms/Verify.h"

namespace {

using tallyo::bench::CopyOf;
using tallyo::bench::Recover;

void BM_FullRecoveryOfTheGeneratedFile(benchmark::State& state) {
  const std::string& generated = tallyo::bench::GeneratedInventory();
  rtl::TManualClock clock(tallyo::bench::InventoryToday());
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

// The recovered file (of 40 books, or of one): Run All; then a recovery
// that finds nothing to do.
void BM_VerifierOnTheRecoveredFile(benchmark::State& state) {
  const std::string file =
      schema::DatabaseFileIn(state.range(0) == 1 ? tallyo::bench::RecoveredOneBookInventory()
                                                 : tallyo::bench::RecoveredInventory());
  rtl::TManualClock clock(tallyo::bench::InventoryToday());
  bool passed = false;
  for (auto _ : state) passed = verifier::RunAllTests(file, &clock).Passed;
  state.counters["passed"] = passed ? 1 : 0;
}
BENCHMARK(BM_VerifierOnTheRecoveredFile)
    ->ArgName("books")
    ->Arg(40)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same Run All in the verifier's window, as its button runs it: the
// log into the memo, the status line repainted as the tests go; within 1.2
// times the run without a window above.
void BM_VerifierWindowOnTheRecoveredFile(benchmark::State& state) {
  const std::string file = schema::DatabaseFileIn(tallyo::bench::RecoveredInventory());
  rtl::TManualClock clock(tallyo::bench::InventoryToday());
  rtl::TScopedClock scoped(clock);
  std::unique_ptr<verifier::TfrmVerify> form(ui::Create<verifier::TfrmVerify>(nullptr));
  form->Show();
  bool passed = false;
  for (auto _ : state) {
    state.PauseTiming();
    verifier::VerifyDM = new verifier::TVerifyDM(nullptr, file);
    state.ResumeTiming();
    form->cmdRunAll->Click();
    state.PauseTiming();
    passed = form->AllTestsPassed();
    delete verifier::VerifyDM;
    verifier::VerifyDM = nullptr;
    state.ResumeTiming();
  }
  state.counters["passed"] = passed ? 1 : 0;
}
BENCHMARK(BM_VerifierWindowOnTheRecoveredFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SecondRecoveryOfTheRecoveredFile(benchmark::State& state) {
  const std::string& recovered = tallyo::bench::RecoveredInventory();
  rtl::TManualClock clock(tallyo::bench::InventoryToday());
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
