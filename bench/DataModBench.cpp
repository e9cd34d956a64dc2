// The data module at 100,000 list entries: a walk of the Lists cursor,
// whose every fetch computes SR7000, beside the same walk on Lists20, which
// has no calculated field, and a key search per entry on Lists.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "bench/common/BenchEnd.h"
#include "platform/db/FieldClasses.h"
#include "schema/DeliveredDatabase.h"
#include "schema/DeliveredRows.h"
#include "schema/Row.h"
#include "schema/SchemaCursor.h"
#include "tests/common/FixtureDatabase.h"

namespace {

constexpr int32_t kEntries = 100000;
// Every type letter in turn; one entry in ten is a policy.
constexpr char kTypes[] = "CIWBPXZOGY";

// A data folder with the delivered rows and kEntries list entries, and the
// data module open on it; made once.
class ListsFolder {
 public:
  static ListsFolder& Get() {
    // Ended with the run, before the engine shuts down.
    static ListsFolder* folder = [] {
      auto* made = new ListsFolder;
      tallyo::bench::AtBenchEnd([made] { delete made; });
      return made;
    }();
    return *folder;
  }
  app::TDataMod& DataMod() { return *dataMod_; }

 private:
  ListsFolder() {
    folder_ = (std::filesystem::temp_directory_path() /
               ("tallyo-datamodbench-" + std::to_string(::getpid())))
                  .string();
    {
      tallyo::test::FixtureDatabase db(folder_);
      zdb::TZDBLocalSession* session = db.Connect();
      schema::SchemaCursor lists(*session, schema::kListsTable);
      session->StartTransaction();
      for (int32_t i = 0; i < kEntries; ++i) {
        schema::Row row = schema::ListEntryDefaults(45000.5);
        const char type = kTypes[i % 10];
        row.SetInt("SR0000", 0)
            .SetText("SR0020", std::string(1, type))
            .SetInt("SR0030", i + 1)
            .SetText("SR0040", "ENTRY " + std::to_string(i))
            .SetMoney("SR0285", rtl::Currency::FromInt(i % 5000))
            .SetMoney("SR0270", rtl::Currency::FromInt(i % 7000));
        lists.Insert(row);
      }
      session->Commit(true);
      db.Close();
    }
    dataMod_ = std::make_unique<app::TDataMod>(nullptr);
    dataMod_->CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(folder_));
    dataMod_->DataModCreate();
    app::TDataMod::OpenOnFirstUse(*dataMod_->Lists20, "idxPrimaryKey");
  }
  ~ListsFolder() {
    dataMod_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::string folder_;
  std::unique_ptr<app::TDataMod> dataMod_;
};

// A walk of every entry reading the policy difference (Lists) or the two
// amounts it is made of (Lists20).
void BM_ListsWalk(benchmark::State& state) {
  app::TDataMod& dm = ListsFolder::Get().DataMod();
  const bool calculated = state.range(0) != 0;
  zdb::TZDBTable& cursor = calculated ? *dm.Lists : *dm.Lists20;
  db::TField* a =
      calculated ? static_cast<db::TField*>(dm.ListsSR7000) : cursor.FieldByName("SR0285");
  for (auto _ : state) {
    rtl::Currency sum;
    for (cursor.First(); !cursor.Eof(); cursor.Next()) sum += a->AsCurrency();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetLabel(calculated ? "Lists with SR7000" : "Lists20 without");
}
BENCHMARK(BM_ListsWalk)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A key search per entry on Lists, as the look-ups do.
void BM_ListsKeySearch(benchmark::State& state) {
  app::TDataMod& dm = ListsFolder::Get().DataMod();
  for (auto _ : state) {
    for (int32_t i = 0; i < kEntries; i += 10) {
      const std::string type(1, kTypes[i % 10]);
      benchmark::DoNotOptimize(dm.Lists->LocateKey({0, 0, type, 0, i + 1}));
    }
  }
  state.SetItemsProcessed(state.iterations() * (kEntries / 10));
}
BENCHMARK(BM_ListsKeySearch)->Unit(benchmark::kMillisecond);

}  // namespace
