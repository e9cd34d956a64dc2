// Cost of the per-column comparison under every key comparison and filter
// (CompareValuesSign on stored values of one type and of mixed types), of
// the variant's typed access and arithmetic in expression evaluation, and of
// LIKE matching.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBStrings.h"
#include "engine/foundation/ZDBVariant.h"

namespace {

using namespace zdb;

// Two neighbouring values of one type, passed by address as a stored field would be; handing the
// result to DoNotOptimize keeps the call from being dropped.
void BM_CompareInteger(benchmark::State& state) {
  int32_t a = 123456, b = 123457;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CompareValuesSign(&a, &b, stInteger, stInteger, false, false, false, -1));
  }
}
BENCHMARK(BM_CompareInteger);

void BM_CompareDateTime(benchmark::State& state) {
  // The first parts are equal, so only the second, 5000 against 5001, tells the two apart.
  TZDBTimeStamp a{738000, 5000}, b{738000, 5001};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CompareValuesSign(&a, &b, stDateTime, stDateTime, false, false, false, -1));
  }
}
BENCHMARK(BM_CompareDateTime);

// Texts with a common prefix of range(0) characters, case-sensitive or not.
void BM_CompareString(benchmark::State& state) {
  // b copies the prefix before the endings are added. With a prefix of 20 the texts first differ
  // at index 20 ('A' against 'a') when case counts, and at index 22 ('p' against 'r') when it does
  // not.
  std::string a(static_cast<size_t>(state.range(0)), 'k'), b = a;
  a += "Apple";
  b += "apricot";
  const bool ignoreCase = state.range(1) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CompareValuesSign(a.c_str(), b.c_str(), stString, stString, false, false, ignoreCase, -1));
  }
}
BENCHMARK(BM_CompareString)->Args({0, 0})->Args({0, 1})->Args({20, 0})->Args({20, 1});

void BM_CompareStringEqual(benchmark::State& state) {
  // Equal texts in separate buffers: no early difference can end the comparison, so all 18
  // characters count.
  std::string a = "zd018016 item name", b = a;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CompareValuesSign(a.c_str(), b.c_str(), stString, stString, false, false, true, -1));
  }
}
BENCHMARK(BM_CompareStringEqual);

// Values that must meet in a promoted type first (no heap for numbers).
void BM_CompareMixedNumbers(benchmark::State& state) {
  // Compared as integers both would be 5; the order shows only once the integer is promoted to
  // floating point.
  int32_t a = 5;
  double b = 5.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CompareValuesSign(&a, &b, stInteger, stFloat, false, false, false, -1));
  }
}
BENCHMARK(BM_CompareMixedNumbers);

void BM_CompareTextWithDate(benchmark::State& state) {
  // The text goes in as the pointer to its characters, the day number by its address; bringing the
  // two to a common type is part of each timed call.
  const char* a = "2024-03-05";
  int32_t b = 739000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompareValuesSign(a, &b, stString, stDate, false, false, false, -1));
  }
}
BENCHMARK(BM_CompareTextWithDate);

// The value changes with each iteration, so every pass stores and reads back a new integer.
void BM_VariantSetGetInteger(benchmark::State& state) {
  TZDBVariant v(stInteger);
  int32_t i = 0;
  for (auto _ : state) {
    v.SetAsInteger(++i);
    benchmark::DoNotOptimize(v.GetAsInteger());
  }
}
BENCHMARK(BM_VariantSetGetInteger);

// v accumulates over the loop and is read once after it, so only Add is timed; the final value
// equals the number of iterations.
void BM_VariantAddInteger(benchmark::State& state) {
  TZDBVariant v(stInteger), one(stInteger);
  v.SetAsInteger(0);
  one.SetAsInteger(1);
  for (auto _ : state) v.Add(one);
  benchmark::DoNotOptimize(v.GetAsInteger());
}
BENCHMARK(BM_VariantAddInteger);

// As above, but the operand's type differs from the accumulator's, so each Add also has to cope
// with mixed types.
void BM_VariantAddFloatToInteger(benchmark::State& state) {
  TZDBVariant v(stFloat), one(stInteger);
  v.SetAsDouble(0);
  one.SetAsInteger(1);
  for (auto _ : state) v.Add(one);
  benchmark::DoNotOptimize(v.GetAsDouble());
}
BENCHMARK(BM_VariantAddFloatToInteger);

// The texts differ only in the case of the letter at index 7: a case-sensitive comparison could
// stop there, one that ignores case has to go on to the end.
void BM_VariantCompareStrings(benchmark::State& state) {
  TZDBVariant a(stString), b(stString);
  a.SetAsString("Living room");
  b.SetAsString("Living Room");
  for (auto _ : state) benchmark::DoNotOptimize(a.Compare(b, false, false, true));
}
BENCHMARK(BM_VariantCompareStrings);

// The first % takes "Antique ", the second everything between "oak" and "drawer", and the _ the
// final "s", so the pattern fits the whole text and the matcher has to search for both words.
void BM_LikeAnsi(benchmark::State& state) {
  std::string text = "Antique oak writing desk with three drawers";
  for (auto _ : state) {
    benchmark::DoNotOptimize(MatchLikeAnsi(text, "%oak%drawer_", false, true, '\\'));
  }
}
BENCHMARK(BM_LikeAnsi);

}  // namespace
