// A disk table of 100,000 rows (an integer key, a 40-character name, a
// price, a date) with a unique index on the key and an index on the name,
// in a database file of a temporary folder on the disk:
//   - inserting one commit per row, with the commit syncs on and off (the
//     price of ordering each commit for a power cut: two data syncs);
//   - inserting all rows in one transaction;
//   - point look-ups by key, a range of 1,000 rows on the name index, a full
//     scan in storage order, and reopening the file and the table.
//
// Each benchmark runs once over the whole load (Iterations(1)); the per-row
// figure is the "per_row" counter. The commit-per-row load with syncs is
// measured over fewer rows (its argument): at two syncs per commit it is
// bound by the disk's sync time, which the counter gives.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/platform/os/TempFolder.h"

namespace {

using namespace zdb;
using namespace zdb::test;

constexpr int32_t kRows = 100000;

// A database file with the items table (no memos), and one session on it.
class ItemsFile {
 public:
  ItemsFile() : path_(folder_.Path() + "/bench.zdb") {
    auto data = NewData();
    data->CreateDatabase();
    Connect();
    CreateItemsTable(*data_, *session_);
  }
  ~ItemsFile() { Disconnect(); }

  void Connect() {
    data_ = NewData();
    session_ = std::make_unique<DiskSession>(data_.get(), false);
    data_->ConnectSession(session_.get());
  }
  void Disconnect() {
    cursor_.reset();
    if (data_) data_->DisconnectSession(session_.get());
    session_.reset();
    data_.reset();
  }
  DiskCursor& Cursor() {
    if (!cursor_) {
      cursor_ = std::make_unique<DiskCursor>(session_.get(), "Items");
      cursor_->Open(*data_);
    }
    return *cursor_;
  }
  TZDBDiskDatabaseData& Data() { return *data_; }
  DiskSession& Session() { return *session_; }

  // Rows 1 .. count, each in its own commit or all in one transaction.
  void Insert(int32_t count, bool oneTransaction) {
    DiskCursor& cursor = Cursor();
    if (oneTransaction) session_->StartTransaction();
    for (int32_t id = 1; id <= count; ++id) cursor.InsertItem(MakeItem(id));
    if (oneTransaction) session_->Commit(false);
  }

 private:
  std::unique_ptr<TZDBDiskDatabaseData> NewData() const {
    auto data = std::make_unique<TZDBDiskDatabaseData>();
    data->SetDatabaseName(path_);
    return data;
  }

  os::test::TempFolder folder_{"tallyo-bench"};
  std::string path_;
  std::unique_ptr<TZDBDiskDatabaseData> data_;
  std::unique_ptr<DiskSession> session_;
  std::unique_ptr<DiskCursor> cursor_;
};

// The file the read benchmarks share, filled once.
ItemsFile& Filled() {
  static ItemsFile* file = [] {
    auto* f = new ItemsFile;
    f->Data().SetCommitSyncs(false);
    f->Insert(kRows, true);
    return f;
  }();
  return *file;
}

// Time per row over all iterations.
void PerRow(benchmark::State& state, int64_t rows) {
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(rows * static_cast<int64_t>(state.iterations())),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_InsertCommitPerRow(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  const bool syncs = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto file = std::make_unique<ItemsFile>();
    file->Data().SetCommitSyncs(syncs);
    file->Cursor();
    state.ResumeTiming();
    file->Insert(rows, false);
    state.PauseTiming();
    file.reset();
    state.ResumeTiming();
  }
  PerRow(state, rows);
}
BENCHMARK(BM_InsertCommitPerRow)
    ->ArgNames({"rows", "syncs"})
    ->Args({kRows, 0})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_InsertOneTransaction(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto file = std::make_unique<ItemsFile>();
    file->Cursor();
    state.ResumeTiming();
    file->Insert(kRows, true);
    state.PauseTiming();
    file.reset();
    state.ResumeTiming();
  }
  PerRow(state, kRows);
}
BENCHMARK(BM_InsertOneTransaction)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PointLookup(benchmark::State& state) {
  DiskCursor& cursor = Filled().Cursor();
  std::mt19937 rng(7);
  int64_t found = 0;
  for (auto _ : state) {
    found += cursor.SeekID(1 + static_cast<int32_t>(rng() % kRows)) ? 1 : 0;
  }
  if (found != state.iterations()) state.SkipWithError("a key was not found");
}
BENCHMARK(BM_PointLookup);

void BM_NameRange1000(benchmark::State& state) {
  DiskCursor& cursor = Filled().Cursor();
  std::mt19937 rng(11);
  for (auto _ : state) {
    cursor.UseIndex("idxName");
    std::vector<uint8_t> key = cursor.Key({});
    const ItemRow from = MakeItem(1 + static_cast<int32_t>(rng() % kRows));
    TZDBVariant name;
    name.SetAsString(from.Name.substr(0, 6));
    cursor.SetFieldValue(name, fName, key.data(), true);
    cursor.SetSearchKey(key.data(), 1);
    cursor.Table()->FindKey(cursor, skGreaterOrEqual);
    cursor.SetSearchKey(nullptr, 0);
    int32_t seen = 0;
    while (seen < 1000 && cursor.GetRecord(grmNext) == grrFound) ++seen;
    benchmark::DoNotOptimize(seen);
  }
  PerRow(state, 1000);
}
BENCHMARK(BM_NameRange1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FullScan(benchmark::State& state) {
  DiskCursor& cursor = Filled().Cursor();
  for (auto _ : state) {
    cursor.UseIndex("");
    cursor.First();
    int32_t seen = 0;
    while (cursor.GetRecord(grmNext) == grrFound) ++seen;
    if (seen != kRows) state.SkipWithError("rows missing");
  }
  PerRow(state, kRows);
}
BENCHMARK(BM_FullScan)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReopenFileAndTable(benchmark::State& state) {
  ItemsFile& file = Filled();
  for (auto _ : state) {
    file.Disconnect();
    file.Connect();
    benchmark::DoNotOptimize(
        file.Cursor().Table()->GetPhysicalRecordCount(file.Cursor().SessionID()));
  }
}
BENCHMARK(BM_ReopenFileAndTable)->Unit(benchmark::kMicrosecond);

}  // namespace
