// The record index over 100,000 records: inserting their keys through the
// index, finding each record's entry again, scanning the whole index both
// ways, stepping record by record as a cursor does, and record numbers at
// random places (the number of a record, and the record at a number), with
// integer keys and with text keys (names of up to 30 characters, cut to 20
// bytes in the key).
//
// The pages live in memory (bench/common/MemoryPages.h) and inserts are
// committed every 1,000 records; what is measured is the index, not a disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/common/MemoryPages.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/btree/ZDBBTreeRecordIndex.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace {

using namespace zdb;

constexpr int32_t kSession = 0;
constexpr int kRecords = 100000;

// A table of records in memory, record i with the id (i, 0), seen by the
// index as its owner; reading a record copies it.
class Table : public TZDBIndexOwner {
 public:
  explicit Table(bool textKey) {
    TZDBFieldDef* id = fields_.AddFieldDef();
    id->Name = "ID";
    id->SetDataType(dtInteger, 0);
    TZDBFieldDef* name = fields_.AddFieldDef();
    name->Name = "Name";
    name->SetDataType(dtString, 30);
    fields_.CalcOffsets();
    Def.SetColumns({textKey ? "Name" : "ID"}, {"ASC"}, {"NO_CASE"});
    Def.ObjectID = 1;
    std::mt19937 rng(1234);
    static const char* const words[] = {"Lamp",  "Table", "Chair", "Silver", "Ring",
                                        "Watch", "Desk",  "Piano", "Vase",   "Clock"};
    recordSize_ = static_cast<size_t>(fields_.GetRecordSize());
    records_.assign(recordSize_ * kRecords, 0);
    for (int i = 0; i < kRecords; ++i) {
      uint8_t* record = Record(i);
      StoreI32(record + id->MemoryOffset, static_cast<int32_t>(rng()));
      std::string text = words[rng() % 10];
      text += ' ';
      text += words[rng() % 10];
      text += ' ';
      text += std::to_string(rng() % 1000000);
      std::memcpy(record + name->MemoryOffset, text.data(), text.size());
    }
  }

  uint8_t* Record(int i) { return records_.data() + recordSize_ * static_cast<size_t>(i); }

  const TZDBFieldDefs* GetFieldDefs() override { return &fields_; }
  TZDBPageManager* GetIndexPageManager(const TZDBIndexDef&) override { return &Pages; }
  int32_t GetRecordBufferSize() override { return fields_.GetRecordSize(); }
  int32_t GetChangeCounter() override { return ChangeCounter; }
  void ReadRecord(int32_t, TZDBRecordRequest& request) override {
    const int32_t no = request.RecordID.PageNo;
    if (request.Mode != grmCurrent || no < 0 || no >= kRecords) {
      request.Result = grrNotFound;
      return;
    }
    if (request.Buffer != nullptr) std::memcpy(request.Buffer, Record(no), recordSize_);
    request.Result = grrFound;
  }

  TZDBCursorRecord Cursor(int i) {
    TZDBCursorRecord cursor;
    cursor.SessionID = kSession;
    cursor.RecordBuffer = Record(i);
    cursor.RecordID = {i, 0};
    return cursor;
  }

  bench::MemoryPages Pages;
  TZDBIndexDef Def;
  int32_t ChangeCounter = 0;

 private:
  TZDBFieldDefs fields_;
  // The records one after another, recordSize_ bytes each.
  size_t recordSize_ = 0;
  std::vector<uint8_t> records_;
};

// A table with its index filled, records inserted in random key order.
struct Indexed {
  explicit Indexed(bool textKey) : table(textKey), index(&table) {
    index.CreateIndex(kSession, table.Def, TZDBIndexBuild::FromRecords);
    for (int i = 0; i < kRecords; ++i) {
      index.InsertKey(table.Cursor(i));
      ++table.ChangeCounter;
      if (i % 1000 == 999) table.Pages.ApplyChanges(kSession);
    }
    table.Pages.ApplyChanges(kSession);
  }

  Table table;
  TZDBBTreeRecordIndex index;
};

Indexed& Shared(bool textKey) {
  static std::unique_ptr<Indexed> integers;
  static std::unique_ptr<Indexed> texts;
  std::unique_ptr<Indexed>& it = textKey ? texts : integers;
  if (!it) it = std::make_unique<Indexed>(textKey);
  return *it;
}

std::vector<int> Shuffled(unsigned seed) {
  std::vector<int> order(kRecords);
  for (int i = 0; i < kRecords; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  return order;
}

void Insert(benchmark::State& state) {
  const bool textKey = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto indexed = std::make_unique<Table>(textKey);
    TZDBBTreeRecordIndex index(indexed.get());
    index.CreateIndex(kSession, indexed->Def, TZDBIndexBuild::FromRecords);
    state.ResumeTiming();
    for (int i = 0; i < kRecords; ++i) {
      index.InsertKey(indexed->Cursor(i));
      if (i % 1000 == 999) indexed->Pages.ApplyChanges(kSession);
    }
    indexed->Pages.ApplyChanges(kSession);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void FindRecord(benchmark::State& state) {
  Indexed& x = Shared(state.range(0) != 0);
  const std::vector<int> order = Shuffled(99);
  int64_t found = 0;
  for (auto _ : state) {
    for (int i : order) {
      TZDBKeyPath path;
      found += x.index.FindRecordPath(kSession, {i, 0}, path, x.table.Record(i));
    }
  }
  if (found != state.iterations() * kRecords) state.SkipWithError("a record was not found");
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void Scan(benchmark::State& state) {
  Indexed& x = Shared(state.range(0) != 0);
  const bool forward = state.range(1) != 0;
  int64_t delivered = 0;
  for (auto _ : state) {
    auto scan = x.index.CreateScanState();
    TZDBRecordID id;
    for (TZDBScanStep step = TZDBScanStep::First;
         x.index.ScanNext(kSession, {.Forward = forward}, step, id, scan.get());
         step = TZDBScanStep::Next) {
      ++delivered;
    }
  }
  if (delivered != state.iterations() * kRecords) state.SkipWithError("the scan lost records");
  state.SetItemsProcessed(delivered);
}

// A cursor walking the whole index record by record, reading each record.
void StepRecords(benchmark::State& state) {
  Indexed& x = Shared(state.range(0) != 0);
  std::vector<uint8_t> buffer(static_cast<size_t>(x.table.GetRecordBufferSize()), 0);
  int64_t read = 0;
  for (auto _ : state) {
    TZDBIndexPositionCache cache;
    TZDBRecordRequest request;
    request.Mode = grmNext;
    request.Bof = true;
    request.Buffer = buffer.data();
    for (;;) {
      x.index.GetRecord(kSession, request, x.table.ChangeCounter, cache);
      if (request.Result != grrFound) break;
      ++read;
    }
  }
  if (read != state.iterations() * kRecords) state.SkipWithError("the walk lost records");
  state.SetItemsProcessed(read);
}

// The number of a record, as a grid asks for it on every scroll.
void RecNoOfRecord(benchmark::State& state) {
  Indexed& x = Shared(state.range(0) != 0);
  const std::vector<int> order = Shuffled(7);
  size_t at = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    const int i = order[at++ % order.size()];
    sum += x.index.GetRecNo(kSession, {i, 0}, x.table.Record(i));
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

// The record at a number, as a scroll bar moved to a place asks for it.
void RecordAtRecNo(benchmark::State& state) {
  Indexed& x = Shared(state.range(0) != 0);
  const std::vector<int> order = Shuffled(5);
  size_t at = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    TZDBRecordID id;
    x.index.GetRecordIDAtRecNo(kSession, id, order[at++ % order.size()] + 1);
    sum += id.PageNo;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Insert)->ArgName("text")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FindRecord)->ArgName("text")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Scan)
    ->ArgNames({"text", "forward"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StepRecords)->ArgName("text")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RecNoOfRecord)->ArgName("text")->Arg(0)->Arg(1);
BENCHMARK(RecordAtRecNo)->ArgName("text")->Arg(0)->Arg(1);

}  // namespace
