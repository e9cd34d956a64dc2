// Date texts and Variants sit on every row the application lists, prints or
// looks up: decoding, formatting and reading dates, and copying and comparing
// field values.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

namespace {

void BM_DecodeDate(benchmark::State& state) {
  double day = 45356.25;
  for (auto _ : state) {
    uint16_t y, m, d;
    rtl::DecodeDate(day, y, m, d);
    // The sum uses all three outputs of DecodeDate, so none can be optimized away.
    benchmark::DoNotOptimize(y + m + d);
    day += 1;
    // After 2957999.25 the next step gives 2958000.25, over the limit, so day restarts at 1 and
    // has no fraction from then on.
    if (day > 2958000) day = 1;
  }
}
BENCHMARK(BM_DecodeDate);

void BM_FormatDateTime(benchmark::State& state) {
  const char* format = state.range(0) == 0 ? "mm/dd/yyyy" : "dd mmm yyyy - hh:mm AM/PM";
  // Adding whole days keeps the .5, so the time part of the longer format stays the same.
  double day = 45356.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rtl::FormatDateTime(format, day));
    day += 1;
  }
}
BENCHMARK(BM_FormatDateTime)->Arg(0)->Arg(1);

void BM_StrToDate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rtl::StrToDate("12/31/2009"));
}
BENCHMARK(BM_StrToDate);

void BM_VariantCopyScalar(benchmark::State& state) {
  std::vector<rtl::Variant> row(16, rtl::Variant(12345));
  for (auto _ : state) {
    // A pass allocates the vector, copies 16 Variants and destroys them: the time is for the whole
    // row.
    std::vector<rtl::Variant> copy = row;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_VariantCopyScalar);

void BM_VariantCopyShortText(benchmark::State& state) {
  std::vector<rtl::Variant> row(16, rtl::Variant("KITCHEN"));
  for (auto _ : state) {
    std::vector<rtl::Variant> copy = row;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_VariantCopyShortText);

// Both pairs are unequal: integers one apart, or 11-character texts differing only in the last,
// which a compare from the front reaches last.
void BM_VariantCompare(benchmark::State& state) {
  rtl::Variant a = state.range(0) == 0 ? rtl::Variant(12345) : rtl::Variant("LIVING ROOM");
  rtl::Variant b = state.range(0) == 0 ? rtl::Variant(12346) : rtl::Variant("LIVING ROOX");
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_VariantCompare)->Arg(0)->Arg(1);

}  // namespace
