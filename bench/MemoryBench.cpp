// Cost of the engine's guarded allocator against plain malloc/free, of the
// checked stream routines on small fields, and of the bit array's ordinal
// searches (the record bitmap's hot operations).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBStream.h"

namespace {

using namespace zdb;

void BM_GetMemFree(benchmark::State& state) {
  const int64_t size = state.range(0);
  for (auto _ : state) {
    void* p = ZDBMemoryManager->GetMem(size);
    benchmark::DoNotOptimize(p);
    ZDBMemoryManager->FreeAndNillMem(p);
  }
}
BENCHMARK(BM_GetMemFree)->Arg(64)->Arg(4096)->Arg(65536);

void BM_MallocFree(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocFree)->Arg(64)->Arg(4096)->Arg(65536);

void BM_AllocMemPage(benchmark::State& state) {
  for (auto _ : state) {
    void* p = ZDBMemoryManager->AllocMem(4096);
    benchmark::DoNotOptimize(p);
    ZDBMemoryManager->FreeAndNillMem(p);
  }
}
BENCHMARK(BM_AllocMemPage);

// A definition written field by field, as the stored forms are.
void BM_CheckedWritesOfSmallFields(benchmark::State& state) {
  TZDBMemoryStream s(nullptr, 1 << 16);
  const int32_t value = 42;
  for (auto _ : state) {
    s.SetPosition(0);
    for (int i = 0; i < 1000; ++i) WriteStreamChecked(&value, 4, s, 10000);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CheckedWritesOfSmallFields);

void BM_BitsArrayOrdinals(benchmark::State& state) {
  TZDBBitsArray bits;
  bits.SetSize(100000);
  std::mt19937 rng(7);
  for (int32_t i = 0; i < 100000; ++i) bits.SetBit(i, rng() % 4 != 0);
  int32_t n = 0;
  for (auto _ : state) {
    int32_t index = bits.FindNthSetBit(n);
    benchmark::DoNotOptimize(bits.SetBitOrdinal(index));
    n = (n + 7919) % bits.SetCount();
  }
}
BENCHMARK(BM_BitsArrayOrdinals);

}  // namespace
