// Stepping a cursor through a memory table of 100,000 records from one end
// to the other, as a grid or a report walks a dataset: with no condition
// (storage order and index order), with a range on the order index, and
// with a filter (a record-filter callback, and a filter expression), in
// both directions. Every iteration starts with the cursor's conditions
// just changed, so the record bitmap of a ranged or filtered walk is built
// inside the measured time.
//
// Fields ID, A (0 to 999, indexed by IA) and B (0 to 99); a range keeps
// half the records (A from 250 to 749), a filter half of them (B < 50).
// Items per second are records delivered.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/sql/ZDBExprPredicate.h"
#include "engine/storage/table/ZDBMemoryEngine.h"
#include "engine/storage/table/ZDBProcessDatabaseData.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace {

using namespace zdb;
using test::TableCursor;

constexpr int kRecords = 100000;

struct Table {
  Table() {
    session.SetSessionID(0);
    cursor.SetSession(&session);
    table = &test::CreateIntTable(db, cursor, "T", {"ID", "A", "B"}, {{"IA", {"A"}}});
    std::mt19937 rng(42);
    for (int i = 0; i < kRecords; ++i) {
      test::InsertInts(cursor,
                       {i, static_cast<int32_t>(rng() % 1000), static_cast<int32_t>(rng() % 100)});
    }
    low = cursor.Key({std::nullopt, 250});
    high = cursor.Key({std::nullopt, 749});
  }

  TZDBProcessDatabaseData db{TZDBTableKind::Memory};
  test::TestSession session;
  TableCursor cursor;
  TZDBTableData* table = nullptr;
  std::vector<uint8_t> low, high;
};

Table& Shared() {
  static std::unique_ptr<Table> table;
  if (!table) table = std::make_unique<Table>();
  return *table;
}

bool KeepLowB(void* data, const uint8_t* record) {
  return *static_cast<TableCursor*>(data)->Int(2, record) < 50;
}

enum Condition : int64_t { kNone, kRange, kCallback, kExpression };

// Sets the cursor's order and conditions; the bitmap goes stale.
void Show(Table& t, const std::string& index, Condition condition) {
  TableCursor& c = t.cursor;
  c.UseIndex(index);
  c.CancelRange();
  c.SetRecordFilter({});
  c.TakeFilter(nullptr);
  if (condition == kRange) c.SetRange(t.low.data(), t.high.data(), 1, 1, false, false);
  if (condition == kCallback) c.SetRecordFilter({&KeepLowB, &c});
  if (condition == kExpression) {
    c.TakeFilter(CompileFilter(c, "B < 50", false, false));
  }
}

// Arguments: condition, order index (0 none, 1 IA), forward (1) or not.
void Step(benchmark::State& state) {
  Table& t = Shared();
  const auto condition = static_cast<Condition>(state.range(0));
  const bool forward = state.range(2) != 0;
  Show(t, state.range(1) != 0 ? "IA" : "", condition);
  int64_t delivered = 0;
  for (auto _ : state) {
    t.cursor.ResetRecordBitmap();
    if (forward) {
      t.cursor.First();
    } else {
      t.cursor.Last();
    }
    int64_t n = 0;
    while (t.cursor.GetRecord(forward ? grmNext : grmPrior) == grrFound) ++n;
    delivered += n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(delivered);
  state.counters["records"] =
      static_cast<double>(delivered) / static_cast<double>(state.iterations());
  Show(t, "", kNone);
}

void Arguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"condition", "index", "forward"});
  for (int64_t condition : {kNone, kRange, kCallback, kExpression}) {
    for (int64_t index : {0, 1}) {
      if (condition == kRange && index == 0) continue;  // a range needs its index
      for (int64_t forward : {1, 0}) b->Args({condition, index, forward});
    }
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(Step)->Apply(Arguments);

}  // namespace
