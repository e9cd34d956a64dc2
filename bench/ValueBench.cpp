// The value changes: the Value page's projection of a 30-year monthly
// schedule (360 steps with the grid's rows; below 1 ms).
#include <benchmark/benchmark.h>

#include "app/datamodel/ValueProjection.h"
#include "platform/rtl/DateTime.h"

namespace {

void BM_ProjectionOfAThirtyYearMonthlySchedule(benchmark::State& state) {
  app::TProjectionRequest r;
  r.Type = app::TValueType::IncreaseByCurrentPercent;
  r.Percent = 0.25;
  r.PercentText = "0.25";
  r.Years = 30;
  r.Current = r.ItemCurrentValue = rtl::Currency::FromInt(1000);
  r.Rhythm = 0;
  r.StartText = "07/01/2024";
  r.Today = static_cast<int32_t>(rtl::EncodeDate(2024, 6, 15));
  r.AcquisitionDay = static_cast<int32_t>(rtl::EncodeDate(2020, 1, 1));
  r.Changed = true;
  r.MaxItemValue = rtl::Currency::FromScaled(9999999900);
  app::TValueHistoryRows history;
  history.FirstDay = r.AcquisitionDay;
  history.FirstValue = r.Current;
  size_t rows = 0;
  for (auto _ : state) {
    const app::TValueProjection p = app::ComputeValueProjection(r, history);
    rows = p.Rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ProjectionOfAThirtyYearMonthlySchedule)->Unit(benchmark::kMicrosecond);

}  // namespace
