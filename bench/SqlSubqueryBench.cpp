// Chains of correlated subqueries: EXISTS nested depth times, each level
// reading the one around it, through the SQL processor over MEMORY tables
// (T, 100 rows; U, 10 rows). Per query: the time of its whole run, parse
// to result, and the counter "parses", how often the subqueries were
// parsed; both should grow with the depth, not with its square.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLSubquery.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace {

using namespace zdb;

class Tables {
 public:
  Tables() {
    session_.DatabaseName = "MEMORY";
    session_.SetConnected(true);
    context_ = std::make_unique<TZDBSessionQueryContext>(session_);
    MakeTable("T", "A", 100);
    MakeTable("U", "X", 10);
  }
  // A MEMORY table of one integer column holding 1 .. rows.
  void MakeTable(const char* name, const char* column, int32_t rows) {
    TZDBFieldDefs fields;
    TZDBFieldDef* def = fields.AddFieldDef();
    def->Name = column;
    def->SetDataType(dtInteger, 0);
    TZDBIndexDefs indexes;
    TZDBConstraintDefs constraints;
    TZDBCursorOptions options;
    options.InMemory = true;
    TZDBSQLTable table(session_, name, options);
    table.Create(fields, indexes, constraints);
    TZDBVariant value;
    for (int32_t n = 1; n <= rows; ++n) {
      table.Append();
      value.SetAsInteger(n);
      table.SetFieldValue(value, 0, true);
      table.Post(false);
    }
  }
  // The rows of the last statement.
  int64_t Run(const std::string& sql) {
    TZDBSQLProcessor processor(*context_);
    processor.SetSQLText(sql);
    processor.Open();
    TZDBSQLTable* result = processor.ResultDataSet();
    return result ? result->RecordCount() : 0;
  }

 private:
  TZDBLocalSession session_;
  std::unique_ptr<TZDBSessionQueryContext> context_;
};

Tables& Data() {
  static Tables* tables = new Tables();
  return *tables;
}

// L0 ... L(depth-1) over T, the innermost over U; every level equal to the
// one around it, so each answers the same ten rows.
std::string Chain(int32_t depth) {
  auto level = [](int32_t k) {
    std::string name = "L";
    name += std::to_string(k);
    return name;
  };
  std::string q = "SELECT * FROM U WHERE U.X = ";
  q += level(depth - 1);
  q += ".A";
  for (int32_t k = depth - 1; k > 0; --k) {
    std::string outer = "SELECT * FROM T ";
    outer += level(k);
    outer += " WHERE ";
    outer += level(k);
    outer += ".A = ";
    outer += level(k - 1);
    outer += ".A AND EXISTS (";
    outer += q;
    outer += ")";
    q = std::move(outer);
  }
  std::string top = "SELECT A FROM T L0 WHERE EXISTS (";
  top += q;
  top += ")";
  return top;
}

void BM_CorrelatedExistsChain(benchmark::State& state) {
  Tables& tables = Data();
  const std::string sql = Chain(static_cast<int32_t>(state.range(0)));
  const int64_t before = SubqueryStats().Parses;
  int64_t rows = 0;
  for (auto _ : state) rows += tables.Run(sql);
  state.counters["parses"] = benchmark::Counter(
      static_cast<double>(SubqueryStats().Parses - before), benchmark::Counter::kAvgIterations);
  state.counters["rows"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CorrelatedExistsChain)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
