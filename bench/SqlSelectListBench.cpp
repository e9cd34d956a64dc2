// The cost of a wide select list: a query of one row over a MEMORY table
// whose select list repeats one column N times (each repeat is computed and
// named column_n), and the same with N distinct aliases. Parsing, naming,
// planning and materialising the one row are timed together; the time
// should grow in proportion to N. And the cost of a long FROM list: the
// table joined with N copies of itself (a join tree N deep, whose columns
// all repeat two names), up to the deepest a command may nest.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"

namespace {

using namespace zdb;

class TOneRowTable {
 public:
  TOneRowTable() {
    session_.DatabaseName = "MEMORY";
    session_.SetConnected(true);
    context_ = std::make_unique<TZDBSessionQueryContext>(session_);
    TZDBFieldDefs fields;
    TZDBFieldDef* a = fields.AddFieldDef();
    a->Name = "K1";
    a->SetDataType(dtInteger, 0);
    TZDBIndexDefs indexes;
    TZDBConstraintDefs constraints;
    TZDBCursorOptions options;
    options.InMemory = true;
    TZDBSQLTable table(session_, "T", options);
    table.Create(fields, indexes, constraints);
    TZDBVariant v;
    table.Append();
    v.SetAsInteger(1);
    table.SetFieldValue(v, 0, true);
    table.Post(false);
  }
  void Run(const std::string& sql) {
    TZDBSQLProcessor processor(*context_);
    processor.SetSQLText(sql);
    benchmark::DoNotOptimize(processor.Open());
  }

 private:
  TZDBLocalSession session_;
  std::unique_ptr<TZDBSessionQueryContext> context_;
};

std::string SelectList(int64_t columns, bool aliased) {
  std::string sql = "SELECT ";
  for (int64_t i = 0; i < columns; ++i) {
    if (i) sql += ", ";
    sql += "K1";
    if (aliased) {
      sql += " + 0 AS C";
      sql += std::to_string(i);
    }
  }
  sql += " FROM T";
  return sql;
}

void BM_RepeatedColumn(benchmark::State& state) {
  TOneRowTable table;
  const std::string sql = SelectList(state.range(0), false);
  for (auto _ : state) table.Run(sql);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RepeatedColumn)
    ->RangeMultiplier(4)
    ->Range(250, 4000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_DistinctAliases(benchmark::State& state) {
  TOneRowTable table;
  const std::string sql = SelectList(state.range(0), true);
  for (auto _ : state) table.Run(sql);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DistinctAliases)
    ->RangeMultiplier(4)
    ->Range(250, 4000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_SelfJoinedFromList(benchmark::State& state) {
  TOneRowTable table;
  std::string sql = "SELECT COUNT(*) FROM T T0";
  for (int64_t i = 1; i <= state.range(0); ++i) sql += ", T T" + std::to_string(i);
  for (auto _ : state) table.Run(sql);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelfJoinedFromList)
    ->RangeMultiplier(2)
    ->Range(25, 200)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
