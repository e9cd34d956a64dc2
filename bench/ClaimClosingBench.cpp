// The closing of a claim of 1,000 items on the 100,000-item file of
// bench/common (RecoveredInventory.h): items of other claims put on claim 1
// until it holds 1,000 and the file then recovered; each iteration starts
// the program on a fresh copy (not timed) and times the claim editor's
// closing run (the journal, the job's phases with a History row, the
// pictures, the roll-up and the row of every item, the links; then the
// claim closed). The counter gives the items the claim held.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/lists/ClaimClosingRun.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "schema/DataFolder.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/platform/os/TempFolder.h"

namespace {

namespace lists = schema::lists;
namespace it = schema::items;
using app::rowfields::Int;
using app::rowfields::SetInt;

// The generated file with items of other claims on claim 1 until it holds
// 1,000; then recovered (which rebuilds their links and every total).
const std::string& ThousandOnAClaim() {
  static const os::test::TempFolder folder("tallyo-bench-claim");
  static const std::string path =
      tallyo::bench::ChangedInventory(folder.File("data"), [](app::TDataMod& dataMod) {
        zdb::TZDBTable& items = *dataMod.Items;
        app::TDataMod::OpenOnFirstUse(items, it::PrimaryIndex);
        int32_t onClaim = 0;
        for (items.First(); !items.Eof(); items.Next())
          if (Int(items, it::Book) > 0 && Int(items, it::Claim) == 1) ++onClaim;
        for (items.First(); !items.Eof() && onClaim < 1000; items.Next()) {
          if (Int(items, it::Book) <= 0 || Int(items, it::Claim) < 2) continue;
          ++onClaim;
          items.Edit();
          SetInt(items, it::Claim, 1);
          items.Post();
        }
      });
  return path;
}

void BM_CloseAClaimOfAThousandItems(benchmark::State& state) {
  int32_t items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto program = std::make_unique<tallyo::bench::TRunningProgram>(ThousandOnAClaim());
    zdb::TZDBTable& claims = *app::DataMod->Lists;
    claims.SetIndexName(lists::PrimaryIndex);
    if (!claims.LocateKey({app::CurrentBookset, 0, "L", 0, 1})) std::abort();
    items = Int(claims, lists::ItemCount);
    state.ResumeTiming();
    app::WriteClaimClosingJournal(1);
    if (!app::RunClaimClosing(1, items)) std::abort();
    state.PauseTiming();
    program.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
}
BENCHMARK(BM_CloseAClaimOfAThousandItems)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
