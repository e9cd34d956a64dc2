// The value changes: the Value page's projection of a 30-year monthly
// schedule (360 steps with the grid's rows; below 1 ms), and the value run
// over the 100,000-item file of bench/common with every item on a
// schedule (below 10 s with its restore point; its window painted at least
// every 0.25 s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/ValueProjection.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/jobs/JobWrites.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Testing.h"
#include "schema/DataFolder.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "tests/platform/os/TempFolder.h"

namespace {

namespace it = schema::items;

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

// The recovered file with every item on a schedule of +1.00 a year from 200
// days before the inventory's day (one step due), not on hold, and the
// booksets' last run through the day before the schedules' start.
const std::string& EveryItemOnASchedule() {
  static const os::test::TempFolder folder("tallyo-bench-value-run");
  static const std::string path = [] {
    const std::string data =
        tallyo::bench::CopyOf(tallyo::bench::RecoveredInventory(), folder.File("data"));
    app::TDataMod dataMod(nullptr);
    dataMod.CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(data));
    if (!dataMod.DataModCreate()) std::abort();
    app::DataMod = &dataMod;
    zdb::TZDBTable& items = *dataMod.Items20;
    app::TDataMod::OpenOnFirstUse(items, it::PrimaryIndex);
    const double start = static_cast<int32_t>(tallyo::bench::InventoryToday()) - 200;
    using namespace app::rowfields;
    // In batches: a transaction per row would sync the file 100,000 times.
    app::TJobWrites writes;
    for (items.First(); !items.Eof(); items.Next()) {
      if (Int(items, it::Book) < 25) continue;
      items.Edit();
      SetInt(items, it::ValueType, 3);
      SetInt(items, it::UpdateTypeITX, 1);
      SetMoney(items, it::FixedAmount, rtl::Currency::FromInt(1));
      SetDate(items, it::StandardStartDate, start);
      SetMoney(items, it::DerivedWorkAmount, Money(items, it::CurrentValue));
      SetFlag(items, it::Hold, false);
      items.Post();
      writes.Wrote();
    }
    // The recovered file's last run went through its own day: the run the
    // benchmark times goes through the steps since the schedules' start.
    zdb::TZDBTable& system = *dataMod.System;
    app::TDataMod::OpenOnFirstUse(system, schema::system::PrimaryIndex);
    for (system.First(); !system.Eof(); system.Next()) {
      system.Edit();
      SetDate(system, schema::system::RunThroughDate, start - 1);
      system.Post();
      writes.Wrote();
    }
    writes.Commit();
    dataMod.CloseTables();
    dataMod.DataModDestroy();
    app::DataMod = nullptr;
    return data;
  }();
  return path;
}

// Each iteration starts the program on a fresh copy (not timed) and times
// the menu's run in its window, from the restore point to OK (no report).
// Counters: the items changed, and the longest time between two paints of
// the window while it ran.
void BM_ValueRunOverAHundredThousandItems(benchmark::State& state) {
  int32_t changed = 0;
  int64_t rows = 0;
  double longestGap = 0;
  int gapFrom = 0, gapTo = 0, position = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto program = std::make_unique<tallyo::bench::TRunningProgram>(EveryItemOnASchedule());
    std::unique_ptr<app::TfrmValueUpdateAuto> window(ui::Create<app::TfrmValueUpdateAuto>(nullptr));
    auto last = std::chrono::steady_clock::now();
    window->OnPaint = [&](rtl::TObject*) {
      const auto now = std::chrono::steady_clock::now();
      const double gap = std::chrono::duration<double>(now - last).count();
      const int at = window->ProgressBar->Visible() ? window->ProgressBar->Position() : -1;
      if (gap > longestGap) {
        longestGap = gap;
        gapFrom = position;
        gapTo = at;
      }
      position = at;
      last = now;
    };
    ui::testing::ModalScript script;
    script.Form<app::TfrmValueUpdateAuto>([&](app::TfrmValueUpdateAuto& w) {
      changed = w.ItemsChanged();
      return ui::mrOk;
    });
    state.ResumeTiming();
    last = std::chrono::steady_clock::now();
    const int64_t before = zdb::TZDBRowWrites::Counted();
    window->ShowModal();
    state.PauseTiming();
    rows = zdb::TZDBRowWrites::Counted() - before;
    window.reset();
    program.reset();
    state.ResumeTiming();
  }
  state.counters["changed"] = changed;
  state.counters["rows_written"] = static_cast<double>(rows);
  state.counters["longest_paint_gap_s"] = longestGap;
  // Where the bar stood before and after that gap (-1: hidden).
  state.counters["gap_from"] = gapFrom;
  state.counters["gap_to"] = gapTo;
}
BENCHMARK(BM_ValueRunOverAHundredThousandItems)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
