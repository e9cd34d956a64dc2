// The covered-items window on the 100,000-item file of bench/common
// (RecoveredInventory.h): policy 1 made to cover 10,000 items and policies
// 1 and 2 put in force to the end of the year, then the file recovered.
// Each iteration starts the program on a fresh copy (not timed).
//   BM_OpenAPolicyOfTenThousandItems  the window's opening on policy 1 (its
//                                     grid filled from the links) and close
//   BM_AttachAThousandSelectedItems   OK of the selection window of policy
//                                     2 with 1,000 items without a policy
//                                     chosen (each attached in its own
//                                     transaction)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/OpenType.h"
#include "app/jobs/SelectItems.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Testing.h"
#include "schema/DataFolder.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/platform/os/TempFolder.h"

namespace {

namespace lists = schema::lists;
namespace it = schema::items;
using app::rowfields::Int;
using app::rowfields::SetInt;

// The number of items policy 1 is filled up to, and the number of lines the attach benchmark
// selects.
constexpr int32_t kCovered = 10000;
constexpr int32_t kAttached = 1000;

// The statics make the changed file on the first call and hand out its path afterwards. Both
// benchmarks first call this with the timer paused, so the preparation is not measured. The folder
// is declared first because the path's initializer uses it.
const std::string& TenThousandOnAPolicy() {
  static const os::test::TempFolder folder("tallyo-bench-covered");
  static const std::string path =
      tallyo::bench::ChangedInventory(folder.File("data"), [](app::TDataMod& dataMod) {
        zdb::TZDBTable& l = *dataMod.Lists;
        l.SetIndexName(lists::PrimaryIndex);
        for (int32_t policy : {1, 2}) {
          // A missed key must stop the run, since Edit would otherwise change whatever record the
          // cursor stands on.
          if (!l.LocateKey({0, 0, "I", 0, policy})) std::abort();
          l.Edit();
          app::rowfields::SetDate(l, lists::PolicyEnd, rtl::EncodeDate(2024, 12, 31));
          l.Post();
        }
        zdb::TZDBTable& items = *dataMod.Items;
        app::TDataMod::OpenOnFirstUse(items, it::PrimaryIndex);
        // Items already on policy 1 count towards the target: with 1,200 there, the second walk
        // moves 8,800 more.
        int32_t covered = 0;
        for (items.First(); !items.Eof(); items.Next())
          if (Int(items, it::Book) > 0 && Int(items, it::Policy) == 1) ++covered;
        // Stops at the target or at the end of the table, so a file with too few suitable items
        // ends below kCovered; the "rows" counter shows the grid's real size.
        for (items.First(); !items.Eof() && covered < kCovered; items.Next()) {
          if (Int(items, it::Book) <= 0 || Int(items, it::Claim) != 0) continue;
          // Policy 1 items are in the count already, and policy 2 keeps its own for the attach
          // benchmark.
          if (Int(items, it::Policy) <= 2) continue;
          ++covered;
          items.Edit();
          SetInt(items, it::Policy, 1);
          items.Post();
        }
      });
  return path;
}

void BM_OpenAPolicyOfTenThousandItems(benchmark::State& state) {
  size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto program = std::make_unique<tallyo::bench::TRunningProgram>(TenThousandOnAPolicy());
    // The script is set up before the window opens, because ShowCoveredItems returns only after
    // the window's handler has closed it.
    ui::testing::ModalScript script;
    script.Form<app::TfrmOpenType>([&](app::TfrmOpenType& w) {
      rows = w.Entry.Grid.Rows().size();
      return ui::mrCancel;
    });
    // Timing covers the ShowCoveredItems call alone; starting and ending the program stay outside.
    // The timer must run again when the iteration ends, as the library stops it itself after the
    // last one.
    state.ResumeTiming();
    app::ShowCoveredItems({app::TListType::Policy, 1});
    state.PauseTiming();
    script.Verify();
    program.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenAPolicyOfTenThousandItems)->Unit(benchmark::kMillisecond)->Iterations(5);

// The windows nest: ShowCoveredItems opens the first, its handler clicks cmdAddItems, and that
// brings up the selection window, whose handler clicks OK. The timer stays paused through all of
// this except the OK click.
void BM_AttachAThousandSelectedItems(benchmark::State& state) {
  size_t attached = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto program = std::make_unique<tallyo::bench::TRunningProgram>(TenThousandOnAPolicy());
    ui::testing::ModalScript script;
    script.Form<app::TfrmOpenType>([&](app::TfrmOpenType& w) {
      // Taking the difference leaves out the items policy 2 had before.
      const size_t before = w.Entry.Grid.Rows().size();
      ui::testing::Click(w.cmdAddItems);
      attached = w.Entry.Grid.Rows().size() - before;
      return ui::mrCancel;
    });
    script.Form<app::TfrmSelectItems>([&](app::TfrmSelectItems& s) {
      const int lines = static_cast<int>(s.SelectLines.size());
      // With fewer lines the loop below would select past the end of the list.
      if (lines < kAttached) std::abort();
      for (int i = 0; i < kAttached; ++i) s.ItemListBox->SetSelected(i, true);
      state.ResumeTiming();
      ui::testing::Click(s.cmdOk);
      state.PauseTiming();
      // Gives no modal result here, leaving the closing to the OK click.
      return ui::mrNone;
    });
    app::ShowCoveredItems({app::TListType::Policy, 2});
    script.Verify();
    program.reset();
    state.ResumeTiming();
  }
  state.counters["attached"] = static_cast<double>(attached);
}
// The count is fixed because each iteration has a long untimed setup, which the library would
// otherwise repeat until enough timed work had built up.
BENCHMARK(BM_AttachAThousandSelectedItems)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
