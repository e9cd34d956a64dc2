// Number texts as grids and reports produce them, one amount at a time.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"

namespace {

// Runs from 0.25 to 1336986.88 (i = 1 gives 13.62) and starts over after 100000 steps, so long
// runs stay within the same range.
double Amount(size_t i) {
  return static_cast<double>(i % 100000) * 13.37 + 0.25;
}

void BM_FormatFloatMask(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rtl::FormatFloat("###,###,##0.00", Amount(i++)));
}
BENCHMARK(BM_FormatFloatMask);

void BM_FormatCurrMask(benchmark::State& state) {
  size_t i = 0;
  // The scaled integer grows by 1337 a pass and does not wrap as Amount does, so later passes
  // format larger amounts.
  for (auto _ : state)
    benchmark::DoNotOptimize(rtl::FormatCurr("#,##0.00", rtl::Currency::FromScaled(i++ * 1337)));
}
BENCHMARK(BM_FormatCurrMask);

void BM_FloatToStr(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rtl::FloatToStr(Amount(i++)));
}
BENCHMARK(BM_FloatToStr);

void BM_CurrToStr(benchmark::State& state) {
  size_t i = 0;
  // Steps through the same amounts as BM_FormatCurrMask, so the two times compare.
  for (auto _ : state)
    benchmark::DoNotOptimize(rtl::CurrToStr(rtl::Currency::FromScaled(i++ * 1337)));
}
BENCHMARK(BM_CurrToStr);

void BM_FormatMoney(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rtl::Format("%m", Amount(i++)));
}
BENCHMARK(BM_FormatMoney);

void BM_StrToFloat(benchmark::State& state) {
  const std::string text = "12345.6789";
  for (auto _ : state) benchmark::DoNotOptimize(rtl::StrToFloat(text));
}
BENCHMARK(BM_StrToFloat);

void BM_StrToCurr(benchmark::State& state) {
  // The same text as in BM_StrToFloat, to keep the two comparable, and built before the loop so
  // that its construction is not timed.
  const std::string text = "12345.6789";
  for (auto _ : state) benchmark::DoNotOptimize(rtl::StrToCurr(text));
}
BENCHMARK(BM_StrToCurr);

}  // namespace
