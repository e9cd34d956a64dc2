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
using app::rowfields::SetInt;
using app::rowfields::SetText;

// The generated file with items of other boxes in box 1, at its place, room
// and zone, until it holds 1,000; then recovered.
const std::string& ThousandInABox() {
  static const os::test::TempFolder folder("tallyo-bench-box");
  static const std::string path = [] {
    const std::string data =
        tallyo::bench::CopyOf(tallyo::bench::GeneratedInventory(), folder.File("data"));
    {
      app::TDataMod dataMod(nullptr);
      dataMod.CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(data));
      if (!dataMod.DataModCreate()) std::abort();
      app::DataMod = &dataMod;
      app::CurrentBookset = 0;
      zdb::TZDBTable& items = *dataMod.Items;
      app::TDataMod::OpenOnFirstUse(items, it::PrimaryIndex);
      int32_t inBox = 0;
      for (items.First(); !items.Eof(); items.Next())
        if (Int(items, it::Book) > 0 && Int(items, it::Box) == 1) ++inBox;
      zdb::TZDBTable& box = *dataMod.Lists;
      box.SetIndexName(lists::PrimaryIndex);
      if (!box.LocateKey({0, 0, "X", 0, 1})) std::abort();
      const int32_t place = Int(box, lists::BoxPlace), room = Int(box, lists::BoxRoom),
                    zone = Int(box, lists::BoxZone);
      const std::string boxName = app::rowfields::Text(box, lists::Name);
      const std::string placeName = app::ListEntryName(app::TListType::Place, place);
      const std::string roomName = app::RoomNameOf(place, room);
      const std::string zoneName = zone > 0 ? app::ListEntryName(app::TListType::Zone, zone) : "";
      for (items.First(); !items.Eof() && inBox < 1000; items.Next()) {
        if (Int(items, it::Book) <= 0 || Int(items, it::Box) < 2) continue;
        ++inBox;
        items.Edit();
        SetInt(items, it::Box, 1);
        SetText(items, it::BoxName, boxName);
        SetInt(items, it::Place, place);
        SetText(items, it::PlaceName, placeName);
        SetInt(items, it::Room, room);
        SetText(items, it::RoomName, roomName);
        SetInt(items, it::Zone, zone);
        SetText(items, it::ZoneName, zoneName);
        items.Post();
      }
      dataMod.CloseTables();
      dataMod.DataModDestroy();
      app::DataMod = nullptr;
    }
    rtl::TManualClock clock(tallyo::bench::InventoryToday());
    rtl::TScopedClock scoped(clock);
    tallyo::bench::Recover(data);
    return data;
  }();
  return path;
}

void BM_RelocateABoxOfAThousandItems(benchmark::State& state) {
  tallyo::bench::TRunningProgram program(ThousandInABox(), [] { app::AddListServices(); });
  zdb::TZDBTable& boxes = *app::DataMod->Lists30;
  app::TDataMod::OpenOnFirstUse(boxes, lists::PrimaryIndex);
  boxes.SetIndexName(lists::PrimaryIndex);
  if (!boxes.LocateKey({app::CurrentBookset, 0, "X", 0, 1})) std::abort();
  const int32_t items = Int(boxes, lists::ItemCount);
  const app::TBoxLocation home = app::BoxLocationOf(boxes);
  const app::TListEntry box = app::ReadListEntry(boxes);
  // Another place (its room of the same number is another room), room and
  // zone.
  const app::TBoxLocation away = {home.Place % 12 + 1, home.Room % 5 + 1, home.Zone % 8 + 1};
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
