// Expressions on the filter path: evaluating a filter over 100,000 records
// held in record buffers (the per-record cost of a filtered scan), and
// parsing 10,000 small expressions (the cost of setting filters, defaults
// and the expressions of SQL statements).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/sql/ZDBExpression.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace {

using namespace zdb;

// Records of the item table's shape in one block: BK0005 INTEGER and Name
// STRING(40), with a NULL here and there.
class TBenchRecords : public TZDBExprFieldSource {
 public:
  explicit TBenchRecords(int32_t count) {
    TZDBFieldDef* bk = defs_.AddFieldDef();
    bk->Name = "BK0005";
    bk->SetDataType(dtInteger, 0);
    TZDBFieldDef* name = defs_.AddFieldDef();
    name->Name = "Name";
    name->SetDataType(dtString, 40);
    defs_.CalcOffsets();
    size_ = defs_.GetRecordSize() + 7;
    data_.assign(static_cast<size_t>(size_) * static_cast<size_t>(count), 0);
    static const char* const names[] = {"bread knife", "Bowl",    "armchair", "bicycle",
                                        "camera",      "Blender", "desk",     "bookcase"};
    uint32_t seed = 12345;
    for (int32_t i = 0; i < count; ++i) {
      uint8_t* r = Record(i);
      seed = seed * 1103515245u + 12345u;
      const int32_t value = static_cast<int32_t>((seed >> 8) % 50);
      if (i % 97 == 0) {
        r[0] |= 1;  // BK0005 NULL
      } else {
        std::memcpy(r + bk->MemoryOffset, &value, 4);
      }
      const char* text = names[(seed >> 16) % 8];
      std::memcpy(r + name->MemoryOffset, text, std::strlen(text));
    }
  }

  const TZDBFieldDefs& GetFieldDefs() const override { return defs_; }
  const TZDBFieldDefs* GetVisibleFieldDefs() const override { return nullptr; }
  const uint8_t* GetRecordBuffer() const override { return data_.data(); }
  int32_t GetRecordBufferSize() const override { return size_; }
  void ReadBlob(const uint8_t*, int32_t, std::string& bytes) override { bytes.clear(); }

  uint8_t* Record(int32_t i) { return data_.data() + static_cast<size_t>(i) * size_; }

 private:
  TZDBFieldDefs defs_;
  int32_t size_ = 0;
  std::vector<uint8_t> data_;
};

// The filter over every record, as a table scan feeds it: each record is
// read into one scratch buffer, the row the filter tests.
void EvaluateFilter(benchmark::State& state, bool caseInsensitive) {
  constexpr int32_t kRecords = 100000;
  TBenchRecords records(kRecords);
  TZDBExpression filter;
  filter.ParseCondition(&records, "BK0005 > 24 AND Name LIKE 'b%'", caseInsensitive, false);
  std::vector<uint8_t> scratch(static_cast<size_t>(records.GetRecordBufferSize()));
  const TZDBRecordRow row{scratch.data(), nullptr};
  int64_t passed = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kRecords; ++i) {
      std::memcpy(scratch.data(), records.Record(i), scratch.size());
      passed += filter.GetBooleanValue(row);
    }
  }
  benchmark::DoNotOptimize(passed);
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["passed"] = static_cast<double>(passed) / static_cast<double>(state.iterations());
}

void BM_EvaluateFilter100k(benchmark::State& state) {
  EvaluateFilter(state, false);
}
BENCHMARK(BM_EvaluateFilter100k)->Unit(benchmark::kMillisecond);

// The same filter ignoring case (the collation without its case level).
void BM_EvaluateFilter100kNoCase(benchmark::State& state) {
  EvaluateFilter(state, true);
}
BENCHMARK(BM_EvaluateFilter100kNoCase)->Unit(benchmark::kMillisecond);

void BM_Parse10kExpressions(benchmark::State& state) {
  static const char* const texts[] = {
      "BK0005 > 24",
      "BK0005 > 24 AND Name LIKE 'b%'",
      "Name = 'Smith' OR Name = 'Jones'",
      "Price * Qty >= 100.5",
      "UPPER(Name) = 'BOWL'",
      "BK0005 IN (1, 2, 3) AND NOT Flag",
      "Bought BETWEEN DATE '2005-01-01' AND DATE '2005-12-31'",
      "SUBSTRING(Name FROM 2 FOR 3) = 'ow'",
      "COALESCE(Price, 0) + 1 > ROUND(Cost, 2)",
      "Name IS NULL OR LENGTH(Name) < 3",
  };
  constexpr int kCount = 10000;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      TZDBExpression e;
      e.ParseCondition(nullptr, texts[i % 10], false, false);
      benchmark::DoNotOptimize(e.Root());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Parse10kExpressions)->Unit(benchmark::kMillisecond);

}  // namespace
