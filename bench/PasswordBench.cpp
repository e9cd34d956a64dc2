// The cost of checking the user password at start: one hash of the stored
// form's rounds (about 100 ms is the aim), and a stored form's making.
#include <benchmark/benchmark.h>

#include "app/main/UserPassword.h"

namespace {

constexpr std::array<uint8_t, app::kPasswordSaltSize> kSalt = {1, 2, 3, 4, 5, 6, 7, 8};

void BM_VerifyUserPassword(benchmark::State& state) {
  const std::string stored = app::StoredPasswordForm("Attic#2024", kSalt);
  for (auto _ : state) benchmark::DoNotOptimize(app::VerifyUserPassword("Attic#2024", stored));
  state.counters["rounds"] = app::kPasswordIterations;
}
BENCHMARK(BM_VerifyUserPassword)->Unit(benchmark::kMillisecond)->Repetitions(9);

}  // namespace
