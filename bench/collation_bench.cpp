// The collation on index-key-like strings, against memcmp as the floor.
//
// Keys are item names as an inventory holds them: a shared prefix (same
// book, same words) followed by a difference a few characters in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"

namespace {

// The generator has a fixed seed, so each run of the program measures the same keys. Nothing
// removes duplicates: two keys that draw the same word and number stay as equal neighbours after
// the sort.
std::vector<std::string> MakeKeys(size_t count, bool accents) {
  static const char* const words[] = {"Lamp",  "Table", "Chair", "Silver", "Ring",
                                      "Watch", "Desk",  "Piano", "Vase",   "Clock"};
  std::mt19937 rng(42);
  std::vector<std::string> keys;
  keys.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string k = "LIVING ROOM ";
    // The 10 must match the length of words, or the index runs past the array or leaves words out.
    k += words[rng() % 10];
    // \xE9 is the single byte for e with acute in code page 1252, so both forms have the same
    // length. The space after it also ends the hex escape, which would take in a following hex
    // digit.
    k += accents ? " caf\xE9 " : " cafe ";
    k += std::to_string(rng() % 100000);
    keys.push_back(std::move(k));
  }
  // std::string orders by byte value, not by the collation; BM_CollateAnsiNeighbours relies on
  // this order for its shared prefixes.
  std::sort(keys.begin(), keys.end());
  return keys;
}

int Memcmp(const std::string& a, const std::string& b) {
  int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  // With an equal common part the shorter string comes first: lengths 18 and 20 give -2. The casts
  // come before the subtraction because size_t would wrap instead of going negative.
  return r != 0 ? r : static_cast<int>(a.size()) - static_cast<int>(b.size());
}

template <class Cmp>
void RunPairs(benchmark::State& state, const std::vector<std::string>& keys, Cmp cmp) {
  size_t i = 0;
  int sink = 0;
  for (auto _ : state) {
    const std::string& a = keys[i % keys.size()];
    // Steps through the keys at another pace than `a`: i = 0 pairs 0 with 1, i = 1 pairs 1 with 8.
    // The two indexes differ by 6i + 1, which is odd, so with 4096 keys a key never meets itself.
    const std::string& b = keys[(i * 7 + 1) % keys.size()];
    sink += cmp(a, b);
    ++i;
  }
  // The sum is used nowhere else; without this the compiler could drop the comparisons.
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}

void BM_Memcmp(benchmark::State& state) {
  // Static, because the library may call the function several times while it settles the iteration
  // count; the keys are built once, before the timed loop.
  static const auto keys = MakeKeys(4096, false);
  RunPairs(state, keys, Memcmp);
}
BENCHMARK(BM_Memcmp);

void BM_CollateAnsi(benchmark::State& state) {
  static const auto keys = MakeKeys(4096, false);
  RunPairs(state, keys,
           [](const std::string& a, const std::string& b) { return rtl::CompareStringAnsi(a, b); });
}
BENCHMARK(BM_CollateAnsi);

void BM_CollateAnsiIgnoreCase(benchmark::State& state) {
  static const auto keys = MakeKeys(4096, true);
  RunPairs(state, keys, [](const std::string& a, const std::string& b) {
    return rtl::CompareStringAnsi(a, b, rtl::kCompareIgnoreCase);
  });
}
BENCHMARK(BM_CollateAnsiIgnoreCase);

// Neighbouring keys of a sorted run: long shared prefixes, as in a B-tree
// search that closes in on its key.
void BM_CollateAnsiNeighbours(benchmark::State& state) {
  static const auto keys = MakeKeys(4096, true);
  size_t i = 0;
  int sink = 0;
  for (auto _ : state) {
    // i % 4095 ends at 4094, so the + 1 reaches at most 4095, the last of the 4096 keys.
    sink += rtl::CompareStringAnsi(keys[i % 4095], keys[i % 4095 + 1]);
    ++i;
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CollateAnsiNeighbours);

void BM_CollateAnsiEqual(benchmark::State& state) {
  static const auto keys = MakeKeys(4096, true);
  // The copies have their own buffers, so equal strings are compared at different addresses.
  static const auto copies = keys;
  size_t i = 0;
  int sink = 0;
  for (auto _ : state) {
    sink += rtl::CompareStringAnsi(keys[i % 4096], copies[i % 4096]);
    ++i;
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CollateAnsiEqual);

void BM_CollateWide(benchmark::State& state) {
  // The conversion to UTF-16 happens once in this initializer and stays out of the timing. The
  // loop below pairs keys as RunPairs does, which takes only std::string.
  static const auto keys = [] {
    std::vector<std::u16string> w;
    for (const auto& k : MakeKeys(4096, true)) w.push_back(rtl::Cp1252ToUtf16(k));
    return w;
  }();
  size_t i = 0;
  int sink = 0;
  for (auto _ : state) {
    sink += rtl::CompareStringWide(keys[i % keys.size()], keys[(i * 7 + 1) % keys.size()]);
    ++i;
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CollateWide);

}  // namespace
