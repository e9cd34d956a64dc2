// Enciphering and deciphering the data area of a 4096-byte page with each
// algorithm: with the database's kept key (what the page manager does) and
// with a key made for the one page (hash and key schedule included).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/storage/page/ZDBPageCipher.h"

namespace {

constexpr int32_t kDataArea = 4096 - 40;

std::vector<uint8_t> Page() {
  std::vector<uint8_t> page(kDataArea);
  for (int32_t i = 0; i < kDataArea; ++i) page[i] = static_cast<uint8_t>(i * 31 + 7);
  return page;
}

void Label(benchmark::State& state) {
  state.SetLabel(std::string(zdb::CryptoAlgorithmName(static_cast<uint8_t>(state.range(0)))));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDataArea);
}

void BM_EncipherPage(benchmark::State& state) {
  const auto algorithm = static_cast<uint8_t>(state.range(0));
  zdb::TZDBPageKeys keys;
  std::vector<uint8_t> page = Page();
  for (auto _ : state) {
    bool ok = keys.Encrypt(algorithm, page.data(), kDataArea, "a database password");
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  Label(state);
}

void BM_DecipherPage(benchmark::State& state) {
  const auto algorithm = static_cast<uint8_t>(state.range(0));
  zdb::TZDBPageKeys keys;
  std::vector<uint8_t> page = Page();
  for (auto _ : state) {
    bool ok = keys.Decrypt(algorithm, page.data(), kDataArea, "a database password");
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  Label(state);
}

void BM_EncipherPageWithANewKey(benchmark::State& state) {
  const auto algorithm = static_cast<uint8_t>(state.range(0));
  std::vector<uint8_t> page = Page();
  for (auto _ : state) {
    bool ok = zdb::EncryptPageData(algorithm, page.data(), kDataArea, "a database password");
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  Label(state);
}

BENCHMARK(BM_EncipherPage)->DenseRange(0, 7);
BENCHMARK(BM_DecipherPage)->DenseRange(0, 7);
BENCHMARK(BM_EncipherPageWithANewKey)->DenseRange(0, 7);

}  // namespace
