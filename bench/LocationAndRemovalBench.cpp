// The location mover and the removal by status on the 100,000-item file of
// bench/common (RecoveredInventory.h), in the program as it runs on the
// offscreen platform:
//   - a box of 1,000 items moved to another place, room and zone and back,
//     in turns, each move one MoveBoxToLocation (the box's figures at both
//     locations with their snapshots, its zones' counts, and every item in
//     it with its links and its books' place and room copies, in one
//     transaction);
//   - 10,000 sold items (each with its sold date and amount, its location
//     given up) removed by status from all item books, each item in its
//     own transaction (links, value history, pictures, its share of every
//     total, its row), on a fresh copy of the file each time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/ItemRemoval.h"
#include "app/jobs/RoomMoves.h"
#include "app/lists/BoxRelocation.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "schema/CrossFields.h"
#include "schema/DataFolder.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/platform/os/TempFolder.h"

namespace {

namespace lists = schema::lists;
namespace it = schema::items;
namespace cross = schema::cross;
using app::rowfields::Int;
using app::rowfields::SetInt;
using app::rowfields::SetText;
using app::rowfields::Text;

// The recovered file (with its value history) changed by `change` on its
// own data module, then recovered again.
template <class Change>
std::string Prepared(const std::string& folder, Change change) {
  const std::string data = tallyo::bench::CopyOf(tallyo::bench::RecoveredInventory(), folder);
  {
    app::TDataMod dataMod(nullptr);
    dataMod.CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(data));
    if (!dataMod.DataModCreate()) std::abort();
    app::DataMod = &dataMod;
    app::CurrentBookset = 0;
    change(dataMod);
    dataMod.CloseTables();
    dataMod.DataModDestroy();
    app::DataMod = nullptr;
  }
  rtl::TManualClock clock(tallyo::bench::InventoryToday());
  rtl::TScopedClock scoped(clock);
  tallyo::bench::Recover(data);
  return data;
}

void BM_MoveABoxOfAThousandItemsBetweenPlaces(benchmark::State& state) {
  tallyo::bench::TRunningProgram program(tallyo::bench::ThousandInBoxOneInventory());
  zdb::TZDBTable& boxes = *app::DataMod->Lists30;
  app::TDataMod::OpenOnFirstUse(boxes, lists::PrimaryIndex);
  boxes.SetIndexName(lists::PrimaryIndex);
  if (!boxes.LocateKey({app::CurrentBookset, 0, "X", 0, 1})) std::abort();
  const int32_t items = Int(boxes, lists::ItemCount);
  const std::string key = Text(boxes, lists::UpperName);
  const app::TBoxLocation home = app::BoxLocationOf(boxes);
  auto target = [](const app::TBoxLocation& at) {
    app::TLocationTarget to;
    to.Place = at.Place;
    to.Room = at.Room;
    to.Zone = at.Zone;
    to.PlaceName = app::ListEntryName(app::TListType::Place, at.Place);
    to.RoomName = app::RoomNameOf(at.Place, at.Room);
    to.ZoneName = app::ListEntryName(app::TListType::Zone, at.Zone);
    return to;
  };
  const app::TLocationTarget there = target(tallyo::bench::AnotherLocation(home));
  const app::TLocationTarget back = target(home);
  bool away = false;
  for (auto _ : state) {
    app::MoveBoxToLocation(key, away ? back : there);
    away = !away;
  }
  state.counters["items"] = items;
}
BENCHMARK(BM_MoveABoxOfAThousandItemsBetweenPlaces)->Unit(benchmark::kMillisecond)->Iterations(6);

// Sold as the item editor sells an owned item: the status SOLD with its
// word and date, the sold date and amount, and the location given up (the
// item's place, room, zone and box, and their cross references).
void Sell(app::TDataMod& dm, rtl::TDateTime day) {
  zdb::TZDBTable& items = *dm.Items;
  const std::string key = Text(items, it::UpperName);
  const int32_t book = Int(items, it::Book);
  items.Edit();
  SetText(items, it::Status, "6");
  SetText(items, it::StatusWord, "SOLD");
  app::rowfields::SetDate(items, it::StatusChangeDate, day);
  app::rowfields::SetDate(items, it::SoldDate, day);
  app::rowfields::SetMoney(items, it::SoldAmount, app::rowfields::Money(items, it::CurrentValue));
  app::rowfields::SetFlag(items, it::Hold, false);
  for (const schema::IntField& number : {it::Box, it::Zone, it::Room, it::Place})
    SetInt(items, number, 0);
  for (const schema::TextField& name : {it::BoxName, it::ZoneName, it::RoomName, it::PlaceName})
    SetText(items, name, "");
  items.Post();
  zdb::TZDBTable& links = *dm.Cross;
  app::TDataMod::OpenOnFirstUse(links, cross::ByItemIndex.Name);
  links.SetIndexName(cross::ByItemIndex);
  if (!links.LocateKey({0, book, key})) return;
  while (!links.Eof() && Int(links, cross::ItemBook) == book &&
         Text(links, cross::ItemKey) == key) {
    const std::string type = Text(links, cross::ListType);
    if (type == "X" || type == "P" || type == "R" || type == "Z") {
      links.Delete();
    } else {
      links.Next();
    }
  }
}

// 10,000 sold items in the item books: the generator's own, and every
// ninth owned item not on a claim sold (in February 2024, after every
// item's purchase or gift) until there are 10,000.
const std::string& TenThousandSold() {
  static const os::test::TempFolder folder("tallyo-bench-sold");
  static const std::string path = Prepared(folder.File("data"), [](app::TDataMod& dm) {
    zdb::TZDBTable& items = *dm.Items;
    app::TDataMod::OpenOnFirstUse(items, it::PrimaryIndex);
    int32_t sold = 0;
    for (items.First(); !items.Eof(); items.Next())
      if (Int(items, it::Book) > 24 && Text(items, it::Status) == "6") ++sold;
    const rtl::TDateTime day = rtl::EncodeDate(2024, 2, 1);
    int32_t seen = 0;
    for (items.First(); !items.Eof() && sold < 10000; items.Next()) {
      if (Int(items, it::Book) <= 24 || Text(items, it::Status) != "1" || ++seen % 9 != 0) continue;
      Sell(dm, day);
      ++sold;
    }
    if (sold < 10000) {
      std::fprintf(stderr, "only %d items to sell\n", sold);
      std::abort();
    }
  });
  return path;
}

void BM_RemoveTenThousandSoldItems(benchmark::State& state) {
  app::TRemovalChoice sold{};
  sold[3] = true;
  int32_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      tallyo::bench::TRunningProgram program(TenThousandSold());
      state.ResumeTiming();
      removed = app::RemoveCheckedItems(0, sold).Items;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  if (removed != 10000) {
    std::fprintf(stderr, "%d items removed\n", removed);
    std::abort();
  }
  state.counters["items"] = removed;
}
BENCHMARK(BM_RemoveTenThousandSoldItems)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
