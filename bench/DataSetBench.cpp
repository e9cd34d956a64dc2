// The dataset base's own cost per record: moving through the record window
// (with one buffer, and with a grid's twenty) and reading fields by name,
// over the tests' in-memory dataset (whose storage is a memcpy per fetch).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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
