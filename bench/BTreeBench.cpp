// B-tree record index: inserting 100,000 keys in random order and looking
// each of them up again, with integer keys and with text keys (names of up
// to 30 characters, cut to 20 bytes in the key as every text column is);
// and the key comparison alone.
//
// The pages live in memory and are committed every 1,000 inserts, as a
// batch of posts would; what is measured is the tree and its key
// comparison, not a disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/common/MemoryPages.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/btree/ZDBBTree.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace {

using namespace zdb;

constexpr int32_t kSession = 0;
constexpr int kKeys = 100000;

using bench::MemoryPages;

// One table with an integer and a text field, its records by number.
struct Table {
  explicit Table(bool textKey) {
    TZDBFieldDef* id = fields.AddFieldDef();
    id->Name = "ID";
    id->SetDataType(dtInteger, 0);
    TZDBFieldDef* name = fields.AddFieldDef();
    name->Name = "Name";
    name->SetDataType(dtString, 30);
    fields.CalcOffsets();
    index.SetColumns({textKey ? "Name" : "ID"}, {"ASC"}, {"NO_CASE"});
    std::mt19937 rng(1234);
    static const char* const words[] = {"Lamp",  "Table", "Chair", "Silver", "Ring",
                                        "Watch", "Desk",  "Piano", "Vase",   "Clock"};
    const int32_t size = fields.GetRecordSize();
    for (int i = 0; i < kKeys; ++i) {
      std::vector<uint8_t> record(static_cast<size_t>(size), 0);
      StoreI32(record.data() + id->MemoryOffset, static_cast<int32_t>(rng()));
      std::string text = words[rng() % 10];
      text += ' ';
      text += words[rng() % 10];
      text += ' ';
      text += std::to_string(rng() % 1000000);
      std::memcpy(record.data() + name->MemoryOffset, text.data(), text.size());
      records.push_back(std::move(record));
    }
    keyRef.Init(index, &fields,
                [this](int32_t, const uint8_t* rid, uint8_t* buffer, int32_t bufferSize) {
                  const int32_t no = LoadI32(rid);
                  if (no < 0 || no >= kKeys) return false;
                  std::memcpy(buffer, records[no].data(), static_cast<size_t>(bufferSize));
                  return true;
                });
    keyRef.ValueSize = 6;
    key.resize(static_cast<size_t>(keyRef.KeySize));
  }

  const uint8_t* Key(int i) {
    keyRef.BuildKey(records[i].data(), key.data());
    return key.data();
  }

  static std::array<uint8_t, 6> Rid(int i) {
    std::array<uint8_t, 6> rid{};
    StoreI32(rid.data(), i);
    return rid;
  }

  TZDBFieldDefs fields;
  TZDBIndexDef index;
  TZDBRecordKeyRef keyRef;
  std::vector<std::vector<uint8_t>> records;
  std::vector<uint8_t> key;
};

struct Tree {
  explicit Tree(Table& table) : table(table) {
    TZDBBTreePage root(&pages, &table.keyRef);
    root.NewPage(kSession);
    root.InitRoot();
    rootPageNo = root.GetPageNo();
  }

  void InsertAll() {
    TZDBBTreePage root(&pages, &table.keyRef);
    for (int i = 0; i < kKeys; ++i) {
      root.OpenPage(kSession, rootPageNo);
      TZDBKeyPath path;
      const auto rid = Table::Rid(i);
      root.Insert(kSession, table.Key(i), path, rid.data());
      root.ClosePage();
      if (i % 1000 == 999) pages.ApplyChanges(kSession);
    }
    pages.ApplyChanges(kSession);
  }

  MemoryPages pages;
  Table& table;
  int32_t rootPageNo = -1;
};

void Insert(benchmark::State& state, bool textKey) {
  Table table(textKey);
  for (auto _ : state) {
    Tree tree(table);
    tree.InsertAll();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void Lookup(benchmark::State& state, bool textKey) {
  Table table(textKey);
  Tree tree(table);
  tree.InsertAll();
  std::vector<int> order(kKeys);
  for (int i = 0; i < kKeys; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(99));
  TZDBBTreePage root(&tree.pages, &table.keyRef);
  int64_t found = 0;
  for (auto _ : state) {
    for (int i : order) {
      root.OpenPage(kSession, tree.rootPageNo);
      TZDBKeyPath path;
      found += root.FindByCondition(kSession, {skEqual, table.Key(i), true}, path);
      root.ClosePage();
    }
  }
  if (found != state.iterations() * kKeys) state.SkipWithError("a key was not found");
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_InsertIntegerKeys(benchmark::State& state) {
  Insert(state, false);
}
void BM_InsertTextKeys(benchmark::State& state) {
  Insert(state, true);
}
void BM_LookupIntegerKeys(benchmark::State& state) {
  Lookup(state, false);
}
void BM_LookupTextKeys(benchmark::State& state) {
  Lookup(state, true);
}

// Key comparison alone: every key against its neighbour in a random order,
// as the searches of a tree meet them (cut text columns compare their kept
// bytes; most pairs differ there).
void CompareKeysBench(benchmark::State& state, bool textKey) {
  Table table(textKey);
  std::vector<std::vector<uint8_t>> keys;
  for (int i = 0; i < kKeys; ++i) {
    const uint8_t* k = table.Key(i);
    keys.emplace_back(k, k + table.keyRef.KeySize);
  }
  int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kKeys; ++i) {
      sum += table.keyRef.CompareKeys(keys[i].data(), keys[i + 1].data(), kKeptBytesOnly);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * (kKeys - 1));
}
void BM_CompareIntegerKeys(benchmark::State& state) {
  CompareKeysBench(state, false);
}
void BM_CompareTextKeys(benchmark::State& state) {
  CompareKeysBench(state, true);
}
BENCHMARK(BM_CompareIntegerKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompareTextKeys)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_InsertIntegerKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertTextKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupIntegerKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupTextKeys)->Unit(benchmark::kMillisecond);

}  // namespace
