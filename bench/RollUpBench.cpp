// The roll-ups at 100,000 items in 40 books: an item added, changed and
// deleted on the item road (its row written, then ApplyTotalsDelta and
// ReflectItemUpdate), and a value change posted on the job road
// (PostItemDelta). Each reaches only the rows of the entries the item
// names, by key, so the time per item does not grow with the inventory.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/ReflectItemUpdate.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Today.h"
#include "bench/common/BenchEnd.h"
#include "platform/db/Field.h"
#include "platform/rtl/Clock.h"
#include "schema/DataFolder.h"
#include "schema/KeyName.h"
#include "tests/common/InventoryGenerator.h"
#include "tests/platform/os/TempFolder.h"

namespace {

constexpr int32_t kItems = 100000;
constexpr int kRounds = 300;

// The inventory and the data module over it, made once per run.
class Inventory {
 public:
  static Inventory& Get() {
    // Ended with the run, before the engine shuts down.
    static Inventory* inventory = [] {
      auto* made = new Inventory;
      tallyo::bench::AtBenchEnd([made] { delete made; });
      return made;
    }();
    return *inventory;
  }
  app::TDataMod& DataMod() { return *dataMod_; }

 private:
  Inventory() : folder_("tallyo-rollup-bench") {
    {
      tallyo::test::FixtureDatabase db(folder_.Path());
      tallyo::test::InventoryGenerator({.Seed = 2026, .Items = kItems, .Books = 40}).Write(db);
      db.Close();
    }
    dataMod_ = std::make_unique<app::TDataMod>(nullptr);
    dataMod_->CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(folder_.Path()));
    dataMod_->DataModCreate();
    app::DataMod = dataMod_.get();
    app::CurrentBookset = 0;
    app::TDataMod::OpenOnFirstUse(*dataMod_->Items20, "idxPrimaryKey");
  }

  os::test::TempFolder folder_;
  std::unique_ptr<app::TDataMod> dataMod_;
};

rtl::TManualClock& Clock() {
  static rtl::TManualClock clock(rtl::EncodeDateTime(2024, 6, 15, 12, 0, 0, 0));
  static rtl::TScopedClock scoped(clock);
  return clock;
}

std::string BenchName(int i) {
  return "Bench " + std::to_string(i);
}

// The item of round i: entries of every kind, boxed in every other round.
void Describe(int i) {
  app::TDataMod& dm = Inventory::Get().DataMod();
  app::TCurrentItem& c = app::CurrentItem;
  c = app::TCurrentItem{};
  c.ItemName.New = BenchName(i);
  c.Status.New = "1";
  c.Category.New = 1 + i % 40;
  c.Policy.New = 1 + i % 6;
  c.Warranty.New = 1 + i % 10;
  c.Condition.New = 1 + i % 6;
  c.Merchant.New = 1 + i % 80;
  c.Owner.New = 1 + (i * 7) % 80;
  c.Buyer.New = c.Owner.New;
  if (i % 2 == 0) {
    c.Box.New = 1 + i % 60;
    zdb::TZDBTable& lists = *dm.Lists20;
    app::TDataMod::OpenOnFirstUse(lists, "idxPrimaryKey");
    lists.LocateKey({0, 0, "X", 0, c.Box.New});
    c.Place.New = lists.FieldByName("SR0090")->AsInteger();
    c.Room.New = lists.FieldByName("SR0100")->AsInteger();
    c.Zone.New = lists.FieldByName("SR0110")->AsInteger();
  } else {
    // Rooms are numbered across the places, a place's own in a run.
    c.Place.New = 1 + i % 12;
    c.Room.New = tallyo::test::InventoryGenerator::RoomNumber(tallyo::test::InventoryShape{},
                                                              c.Place.New, 1 + i % 5);
    c.Zone.New = 1 + i % 8;
  }
  c.CurrentValue.New = rtl::Currency::FromInt(100 + i);
  c.PaidAmount.New = rtl::Currency::FromInt(80);
  c.ReplacementValue.New = rtl::Currency::FromInt(120);
  c.HeightFeet.New = c.LengthFeet.New = c.WidthFeet.New = 1;
  c.CubicInches.New = 1728;
  c.Pounds.New = 2;
  c.Ounces.New = 3;
}

void Reload() {
  app::TCurrentItem& c = app::CurrentItem;
  auto keep = [](auto&... pairs) { ((pairs.Old = pairs.New), ...); };
  keep(c.ItemName, c.Status, c.Category, c.Policy, c.Warranty, c.Condition, c.Merchant, c.Owner,
       c.Buyer, c.Box, c.Place, c.Room, c.Zone, c.CurrentValue, c.PaidAmount, c.ReplacementValue,
       c.CubicInches, c.Pounds, c.Ounces);
}

void WriteRow(bool insert, int32_t book) {
  zdb::TZDBTable& items = *Inventory::Get().DataMod().Items20;
  const app::TCurrentItem& c = app::CurrentItem;
  if (insert) {
    items.Insert();
  } else {
    items.LocateKey({0, book, schema::KeyName(c.ItemName.Old)});
    items.Edit();
  }
  items.FieldByName("IT0000")->SetAsInteger(0);
  items.FieldByName("IT0010")->SetAsInteger(book);
  items.FieldByName("IT0020")->SetAsString(schema::KeyName(c.ItemName.New));
  items.FieldByName("IT0030")->SetAsString(c.ItemName.New);
  items.FieldByName("IT0070")->SetAsInteger(c.Category.New);
  items.FieldByName("IT0140")->SetAsCurrency(c.CurrentValue.New);
  items.Post();
}

int32_t BookOf(int i) {
  return 25 + i % 40;
}

// Arg 1: the row and its roll-ups in one transaction of the caller, as an
// item save makes it; arg 0: each in a transaction of its own.
void BM_ItemRoadAdd(benchmark::State& state) {
  zdb::TZDBDatabase& database = *Inventory::Get().DataMod().CorvaleDB;
  Clock();
  const bool oneTransaction = state.range(0) != 0;
  static int i = 0;
  for (auto _ : state) {
    Describe(i);
    const app::TCurrentItem& c = app::CurrentItem;
    if (oneTransaction) database.BeginTransaction();
    WriteRow(true, BookOf(i));
    app::TakeToday();
    app::ApplyTotalsDelta(BookOf(i), c.CubicInches.New, c.Pounds.New * 16 + c.Ounces.New, 1,
                          c.CurrentValue.New, c.PaidAmount.New, c.ReplacementValue.New);
    app::ReflectItemUpdate(app::itemupdate::Added, BookOf(i), c.CubicInches.New, c.ItemName.New);
    if (oneTransaction) database.CommitTransaction(false);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ItemRoadAdd)->Arg(0)->Arg(1)->Iterations(kRounds / 2)->Unit(benchmark::kMillisecond);

// A new value and category for an item added above.
void BM_ItemRoadChange(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    Describe(i);
    Reload();
    app::TCurrentItem& c = app::CurrentItem;
    c.CurrentValue.New = c.CurrentValue.Old + rtl::Currency::FromInt(5);
    c.Category.New = 1 + (i + 1) % 40;
    c.OldTotalOunces = c.NewTotalOunces = c.Pounds.New * 16 + c.Ounces.New;
    WriteRow(false, BookOf(i));
    app::TakeToday();
    app::ApplyTotalsDelta(BookOf(i), 0, 0, 0, rtl::Currency::FromInt(5), {}, {});
    app::ReflectItemUpdate(app::itemupdate::Changed, BookOf(i), c.CubicInches.New, c.ItemName.New);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ItemRoadChange)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// A back-dated value change of an item added above, on the job road.
void BM_JobRoadPost(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    Describe(i);
    app::ClearItemDelta();
    app::TItemDelta& d = app::DataMod->ItemDelta;
    const app::TCurrentItem& c = app::CurrentItem;
    d.Status = app::TItemStatus::Own;
    d.Book = BookOf(i);
    d.Value = rtl::Currency::FromInt(1);
    d.Category = 1 + (i + 1) % 40;
    d.Box = c.Box.New;
    d.Place = c.Place.New;
    d.Room = c.Room.New;
    d.Zone = c.Zone.New;
    d.Policy = c.Policy.New;
    d.Warranty = c.Warranty.New;
    d.Merchant = c.Merchant.New;
    d.Owner = d.Buyer = c.Owner.New;
    d.Backdate = true;
    d.Year = 2024;
    d.Month = 2;
    app::TakeToday();
    app::PostItemDelta(2024, 6, 15);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JobRoadPost)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void BM_ItemRoadDelete(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    Describe(i);
    app::TCurrentItem& c = app::CurrentItem;
    c.Category.New = 1 + (i + 1) % 40;
    c.CurrentValue.New = c.CurrentValue.New + rtl::Currency::FromInt(6);
    Reload();
    zdb::TZDBTable& items = *Inventory::Get().DataMod().Items20;
    items.LocateKey({0, BookOf(i), schema::KeyName(c.ItemName.Old)});
    items.Delete();
    app::TakeToday();
    app::ApplyTotalsDelta(BookOf(i), -c.CubicInches.Old, -(c.Pounds.Old * 16 + c.Ounces.Old), -1,
                          -c.CurrentValue.Old, -c.PaidAmount.Old, -c.ReplacementValue.Old);
    app::ReflectItemUpdate(app::itemupdate::DeletedInEditor, BookOf(i), -c.CubicInches.Old,
                           c.ItemName.Old);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ItemRoadDelete)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// For comparison: one row written in a transaction of its own (what a
// commit costs on this disk).
void BM_OneRowCommitted(benchmark::State& state) {
  app::TDataMod& dm = Inventory::Get().DataMod();
  for (auto _ : state) {
    dm.CorvaleDB->BeginTransaction();
    dm.System->LocateKey({0});
    dm.System->Edit();
    db::TField* field = dm.System->FieldByName("SC1760");
    field->SetAsInteger(field->AsInteger() + 1);
    dm.System->Post();
    dm.CorvaleDB->CommitTransaction(false);
  }
}
BENCHMARK(BM_OneRowCommitted)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace
