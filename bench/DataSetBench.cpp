// The dataset base's own cost per record: moving through the record window
// (with one buffer, and with a grid's twenty) and reading fields by name,
// over the tests' in-memory dataset (whose storage is a memcpy per fetch);
// then the engine's table component over a disk table beside the bare
// cursor on the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/dataset/ZDBAdvDefs.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBDatabaseRepair.h"
#include "engine/dataset/ZDBDefConverters.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/db/DataSource.h"
#include "tests/common/MemDataSet.h"

namespace {

constexpr int kRows = 100000;

std::unique_ptr<dbtest::MemDataSet> MakeItems() {
  auto ds = std::make_unique<dbtest::MemDataSet>();
  ds->AddColumn("IT0000", db::ftInteger);
  ds->AddColumn("IT0020", db::ftString, 24);
  ds->AddColumn("IT0140", db::ftCurrency);
  ds->AddColumn("IT0050", db::ftDateTime);
  for (int i = 0; i < kRows; ++i)
    ds->AppendRow({rtl::Variant(int32_t{i}), rtl::Variant("ITEM " + std::to_string(i)),
                   rtl::Variant::FromCurrency(int64_t{i} * 1234),
                   rtl::Variant::FromDateTime(45000.5)});
  ds->Open();
  return ds;
}

// A walk over every record; the window holds `buffers` records.
void BM_Walk(benchmark::State& state) {
  auto ds = MakeItems();
  db::TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  db::TDataLink link;
  link.SetBufferCount(static_cast<int>(state.range(0)));
  link.SetDataSource(&source);
  for (auto _ : state) {
    for (ds->First(); !ds->Eof(); ds->Next()) {
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  link.SetDataSource(nullptr);
}
BENCHMARK(BM_Walk)->Arg(1)->Arg(20);

// A walk that reads three fields by name on every record, as the roll-ups
// and the reports do.
void BM_WalkReadingFields(benchmark::State& state) {
  auto ds = MakeItems();
  int64_t sum = 0;
  size_t length = 0;
  for (auto _ : state) {
    for (ds->First(); !ds->Eof(); ds->Next()) {
      sum += ds->FieldByName("IT0000")->AsInteger();
      sum += ds->FieldByName("IT0140")->AsCurrency().Scaled();
      length += ds->FieldByName("IT0020")->AsString().size();
    }
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(length);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WalkReadingFields);

// One field read through a field object kept by the program.
void BM_ReadCurrencyField(benchmark::State& state) {
  auto ds = MakeItems();
  db::TField* value = ds->FieldByName("IT0140");
  for (auto _ : state) benchmark::DoNotOptimize(value->AsCurrency());
}
BENCHMARK(BM_ReadCurrencyField);

void BM_FieldByName(benchmark::State& state) {
  auto ds = MakeItems();
  for (auto _ : state) benchmark::DoNotOptimize(ds->FieldByName("it0140"));
}
BENCHMARK(BM_FieldByName);

// Edit, write one field, post: the base's share of a row write.
void BM_EditPost(benchmark::State& state) {
  auto ds = MakeItems();
  db::TField* value = ds->FieldByName("IT0140");
  int64_t i = 0;
  for (auto _ : state) {
    ds->Edit();
    value->SetAsCurrency(rtl::Currency::FromScaled(++i));
    ds->Post();
  }
}
BENCHMARK(BM_EditPost);

}  // namespace

// ---------------------------------------------------------------------------
// The dataset components over a disk table of 100,000 rows, beside the bare
// local cursor on the same file: the component's cost per row over the
// cursor's (a walk in key order reading four fields, and a key search per
// row as the application's LocateKey makes them).

namespace {

class DiskItems {
 public:
  static DiskItems& Get() {
    static DiskItems items;
    return items;
  }
  zdb::TZDBDatabase& Database() { return *database_; }

 private:
  DiskItems() {
    file_ = (std::filesystem::temp_directory_path() /
             ("tallyo-datasetbench-" + std::to_string(::getpid()) + ".dbo"))
                .string();
    database_ = std::make_unique<zdb::TZDBDatabase>(nullptr);
    database_->SetDatabaseName("BenchItems");
    database_->SetDatabaseFileName(file_);
    database_->CreateDatabase();
    database_->SetConnected(true);
    using namespace zdb;
    TZDBAdvFieldDefs fields;
    for (auto [name, type, size] : {std::tuple{"IT0000", dtInteger, 0},
                                    {"IT0020", dtString, 40},
                                    {"IT0140", dtCurrency, 0},
                                    {"IT0050", dtDateTime, 0}}) {
      TZDBAdvFieldDef* def = fields.Add();
      def->Name = name;
      def->DataType = type;
      def->Size = size;
    }
    TZDBAdvIndexDefs indexes;
    TZDBAdvIndexDef* primary = indexes.Add();
    primary->Name = "idxPrimaryKey";
    primary->Fields = "IT0000";
    primary->Options = kIndexPrimary | kIndexUnique;
    TZDBFieldDefs engineFields;
    TZDBIndexDefs engineIndexes;
    TZDBConstraintDefs constraints;
    AdvToEngineDefs(fields, engineFields, engineIndexes, false, constraints);
    AdvIndexListToEngine(indexes, engineFields, engineIndexes);
    AdvToEngineDefs(fields, engineFields, engineIndexes, false, constraints);
    TZDBLocalCursor cursor;
    cursor.SetSession(database_->Handle());
    cursor.SetTableName("Items");
    cursor.CreateTable(engineFields, engineIndexes, constraints);
    cursor.OpenTable(nullptr, nullptr, nullptr);
    cursor.InitFieldDefs();
    std::vector<uint8_t> buffer(static_cast<size_t>(cursor.Layout().RecordBufferSize));
    cursor.SetRecordBuffer(buffer.data());
    database_->BeginTransaction();
    for (int32_t i = 0; i < kRows; ++i) {
      // Keys in a scattered order, as items are added over the years.
      const int32_t id = static_cast<int32_t>((int64_t{i} * 7919) % kRows);
      cursor.InitRecordBuffer(buffer.data(), false);
      const std::string name = "ITEM " + std::to_string(id);
      const double price = id * 1.25;
      const TZDBTimeStamp stamp{693594 + 45000, id};
      cursor.SetFieldData(0, &id, buffer.data());
      cursor.SetFieldData(1, name.c_str(), buffer.data());
      cursor.SetFieldData(2, &price, buffer.data());
      cursor.SetFieldData(3, &stamp, buffer.data());
      cursor.PostRecord(true);
    }
    database_->CommitTransaction(false);
  }
  ~DiskItems() {
    database_.reset();
    std::filesystem::remove(file_);
  }

  std::string file_;
  std::unique_ptr<zdb::TZDBDatabase> database_;
};

// A bare cursor on the table in key order, reading into buffer.
void OpenBareCursor(zdb::TZDBLocalCursor& cursor, std::vector<uint8_t>& buffer) {
  cursor.SetSession(DiskItems::Get().Database().Handle());
  cursor.SetTableName("Items");
  cursor.OpenTable(nullptr, nullptr, nullptr);
  cursor.InitFieldDefs();
  cursor.SetIndexName("idxPrimaryKey");
  buffer.assign(static_cast<size_t>(cursor.Layout().RecordBufferSize), 0);
  cursor.SetRecordBuffer(buffer.data());
}

// The bare cursor's walk in key order, reading the four fields.
void BM_DiskCursorWalk(benchmark::State& state) {
  using namespace zdb;
  TZDBLocalCursor cursor;
  std::vector<uint8_t> buffer;
  OpenBareCursor(cursor, buffer);
  int64_t sum = 0;
  for (auto _ : state) {
    cursor.First();
    while (cursor.GetRecord(grmNext) == grrFound) {
      int32_t id = 0;
      char name[41];
      double price = 0;
      TZDBTimeStamp stamp;
      cursor.GetFieldData(0, &id, buffer.data());
      cursor.GetFieldData(1, name, buffer.data());
      cursor.GetFieldData(2, &price, buffer.data());
      cursor.GetFieldData(3, &stamp, buffer.data());
      sum += id + name[0] + static_cast<int64_t>(price) + stamp.Time;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DiskCursorWalk)->Unit(benchmark::kMillisecond);

std::unique_ptr<zdb::TZDBTable> OpenDiskTable() {
  DiskItems::Get();
  auto table = std::make_unique<zdb::TZDBTable>(nullptr);
  table->SetDatabaseName("BenchItems");
  table->SetTableName("Items");
  table->SetIndexName("idxPrimaryKey");
  table->Open();
  return table;
}

// The table component's walk, reading the four fields by name as the
// application does.
void BM_DiskTableWalk(benchmark::State& state) {
  auto table = OpenDiskTable();
  int64_t sum = 0;
  for (auto _ : state) {
    for (table->First(); !table->Eof(); table->Next()) {
      sum += table->FieldByName("IT0000")->AsInteger();
      sum += static_cast<int64_t>(table->FieldByName("IT0020")->AsString().size());
      sum += table->FieldByName("IT0140")->AsCurrency().Scaled();
      sum += static_cast<int64_t>(table->FieldByName("IT0050")->AsDateTime());
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows);
  table->Close();
}
BENCHMARK(BM_DiskTableWalk)->Unit(benchmark::kMillisecond);

// A key search per row through the bare cursor, reading one field.
void BM_DiskCursorSeek(benchmark::State& state) {
  using namespace zdb;
  TZDBLocalCursor cursor;
  std::vector<uint8_t> buffer;
  OpenBareCursor(cursor, buffer);
  std::vector<uint8_t> key(static_cast<size_t>(cursor.Layout().KeyBufferSize));
  int64_t sum = 0;
  for (auto _ : state) {
    for (int32_t id = 0; id < kRows; ++id) {
      cursor.InitKeyBuffer(key.data());
      cursor.SetFieldData(0, &id, key.data());
      cursor.SetSearchKey(key.data(), 1);
      if (!cursor.FindKey(skEqual) || cursor.GetRecord(grmCurrent) != grrFound) continue;
      double price = 0;
      cursor.GetFieldData(2, &price, buffer.data());
      sum += static_cast<int64_t>(price);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DiskCursorSeek)->Unit(benchmark::kMillisecond);

// LocateKey per row through the table component, reading one field.
void BM_DiskTableLocateKey(benchmark::State& state) {
  auto table = OpenDiskTable();
  db::TField* price = table->FieldByName("IT0140");
  int64_t sum = 0;
  for (auto _ : state) {
    for (int32_t id = 0; id < kRows; ++id) {
      if (table->LocateKey({id})) sum += price->AsCurrency().Scaled();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows);
  table->Close();
}
BENCHMARK(BM_DiskTableLocateKey)->Unit(benchmark::kMillisecond);

}  // namespace

// ---------------------------------------------------------------------------
// The repair's copy of a whole database file: a table of `rows` items (with
// its primary index) copied row by row into a new file in repair mode, as
// the open sequence does with a file that was not closed correctly.

namespace {

void BM_RepairCopy(benchmark::State& state) {
  using namespace zdb;
  const auto rows = static_cast<int32_t>(state.range(0));
  const std::string base = (std::filesystem::temp_directory_path() /
                            ("tallyo-repairbench-" + std::to_string(::getpid())))
                               .string();
  const std::string file = base + ".dbo";
  TZDBDatabase source(nullptr);
  source.SetDatabaseName("RepairSource");
  source.SetDatabaseFileName(file);
  source.CreateDatabase();
  source.SetConnected(true);
  {
    TZDBTable t(nullptr);
    t.SetDatabaseName("RepairSource");
    t.SetTableName("Items");
    t.FieldDefs().Add("IT0000", db::ftInteger, 0, true);
    t.FieldDefs().Add("IT0020", db::ftString, 40);
    t.FieldDefs().Add("IT0140", db::ftCurrency);
    t.IndexDefs().Add("idxPrimaryKey", "IT0000", {db::ixPrimary, db::ixUnique});
    t.CreateTable();
    t.Open();
    source.BeginTransaction();
    for (int32_t i = 0; i < rows; ++i) {
      t.Insert();
      t.FieldByName("IT0000")->SetAsInteger(i);
      t.FieldByName("IT0020")->SetAsString("ITEM " + std::to_string(i));
      t.FieldByName("IT0140")->SetAsFloat(i * 1.25);
      t.Post();
    }
    source.CommitTransaction(true);
  }
  source.SetConnected(false);
  for (auto _ : state) {
    std::string log;
    const std::string copy = base + ".copy.dbo";
    CopyDatabaseTo(source, copy, log, true, {}, 0, 4096, 8, 500, {}, {}, {});
    state.PauseTiming();
    std::filesystem::remove(copy);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  std::filesystem::remove(file);
}
BENCHMARK(BM_RepairCopy)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
