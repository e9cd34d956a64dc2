// The box editor's change of a box's location on the 100,000-item file of
// bench/common (RecoveredInventory.h), items of other boxes put into box 1
// until it holds 1,000 and the file then recovered, in the program
// as it runs on the offscreen platform: box 1 moved to another place, room
// and zone and back, in turns, each move one change of its record service
// (the box's totals, the zones, and every item in it with its links and its
// books' place and room copies, in one transaction). The counter gives the
// items the box holds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/lists/Box.h"
#include "app/lists/ListServices.h"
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

void BM_RelocateABoxOfAThousandItems(benchmark::State& state) {
  tallyo::bench::TRunningProgram program(tallyo::bench::ThousandInBoxOneInventory(),
                                         [] { app::AddListServices(); });
  zdb::TZDBTable& boxes = *app::DataMod->Lists30;
  app::TDataMod::OpenOnFirstUse(boxes, lists::PrimaryIndex);
  boxes.SetIndexName(lists::PrimaryIndex);
  if (!boxes.LocateKey({app::CurrentBookset, 0, "X", 0, 1})) std::abort();
  const int32_t items = Int(boxes, lists::ItemCount);
  const app::TBoxLocation home = app::BoxLocationOf(boxes);
  const app::TListEntry box = app::ReadListEntry(boxes);
  const app::TBoxLocation away = tallyo::bench::AnotherLocation(home);
  bool there = false;
  for (auto _ : state) {
    app::TBoxRecords records;
    records.SetCursor(app::DataMod->Lists30);
    if (!app::LocateListEntry(*app::DataMod->Lists30, app::TListType::Box, 0, box.Name))
      std::abort();
    records.Sized = app::ReadSizedFields(*app::DataMod->Lists30);
    records.Location = there ? home : away;
    records.Change(box, box);
    if (!records.Moved.Items) std::abort();
    there = !there;
  }
  state.counters["items"] = items;
}
BENCHMARK(BM_RelocateABoxOfAThousandItems)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
