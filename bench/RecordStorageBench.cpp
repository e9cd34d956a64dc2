// Records and BLOB values of a disk table on a database file (4096-byte
// pages, no sync).
//
//   BM_InsertRecords       100,000 records of 100 stored bytes, one commit
//   BM_ReadByRecordID      those records read back by record id, in a
//                          scattered order
//   BM_ReadInStorageOrder  the same records walked in storage order
//   BM_Blobs/10240/1000    1,000 values of 10 KB written, committed and read
//                          back (through a record buffer's cache entry)
//   BM_Blobs/10485760/10   ten values of 10 MB likewise
//
// Each reports file bytes per payload byte as "file/payload".
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/record/ZDBDiskBlobManager.h"
#include "engine/storage/record/ZDBDiskRecordManager.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "platform/os/File.h"

namespace {

using namespace zdb;

constexpr int32_t kSession = 0;
constexpr int32_t kRecords = 100000;

std::string BenchFile() {
  return os::TempFolder() + "/zdb-records-bench-" + std::to_string(::getpid()) + ".dbo";
}

int64_t FileSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// A table of an INTEGER and a BYTES field (100 stored bytes a record), or
// of a BLOB field, on a new file.
struct Table {
  explicit Table(bool blob) : path(BenchFile()) {
    TZDBFieldDefs defs;
    TZDBFieldDef* n = defs.AddFieldDef();
    n->Name = std::string("N");
    n->SetDataType(dtInteger, 0);
    TZDBFieldDef* b = defs.AddFieldDef();
    b->Name = std::string("B");
    if (blob) {
      b->SetDataType(dtBlob, 0);
    } else {
      b->SetDataType(dtBytes, 94);
    }
    fields.SetFieldDefs(defs);
    pages = std::make_unique<TZDBDiskPageManager>();
    pages->CreateDatabase(path, {}, 4096, 8);
    records = std::make_unique<TZDBDiskRecordManager>(pages.get(), 5, &fields);
    const TZDBFieldDefs& d = fields.FieldDefs();
    records->SetRecordLayout(d.GetRecordSize() + 7, d.GetStoredRecordSize(), d.GetCount());
    blobs = std::make_unique<TZDBDiskBlobManager>(pages.get(), records.get(), &fields);
    records->CreateStorage();
    blobs->CreateStorage();
    pages->ApplyChanges(kEngineSessionID);
    buffer.assign(static_cast<size_t>(records->RecordBufferSize()), 0);
  }
  ~Table() {
    blobs.reset();
    records.reset();
    pages.reset();
    std::remove(path.c_str());
  }

  std::string path;
  TZDBBaseFieldManager fields{nullptr};
  std::unique_ptr<TZDBDiskPageManager> pages;
  std::unique_ptr<TZDBDiskRecordManager> records;
  std::unique_ptr<TZDBDiskBlobManager> blobs;
  std::vector<uint8_t> buffer;
};

void InsertAll(Table& t, std::vector<TZDBRecordID>* ids) {
  for (int32_t i = 0; i < kRecords; ++i) {
    t.buffer[1] = static_cast<uint8_t>(i);
    t.buffer[5] = static_cast<uint8_t>(i >> 8);
    TZDBRecordID id;
    if (!t.records->InsertRecord(kSession, t.buffer.data(), id)) std::abort();
    if (ids != nullptr) ids->push_back(id);
  }
  t.pages->ApplyChanges(kSession);
}

void BM_InsertRecords(benchmark::State& state) {
  double ratio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Table t(false);
      state.ResumeTiming();
      InsertAll(t, nullptr);
      state.PauseTiming();
      ratio = static_cast<double>(FileSize(t.path)) / (100.0 * kRecords);
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["file/payload"] = ratio;
}
BENCHMARK(BM_InsertRecords)->Unit(benchmark::kMillisecond);

void BM_ReadByRecordID(benchmark::State& state) {
  Table t(false);
  std::vector<TZDBRecordID> ids;
  InsertAll(t, &ids);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(1));
  TZDBRecordRequest request;
  request.Buffer = t.buffer.data();
  for (auto _ : state) {
    for (const TZDBRecordID& id : ids) {
      request.Mode = grmCurrent;
      request.RecordID = id;
      t.records->ReadRecord(kSession, request);
      if (request.Result != grrFound) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadByRecordID)->Unit(benchmark::kMillisecond);

void BM_ReadInStorageOrder(benchmark::State& state) {
  Table t(false);
  InsertAll(t, nullptr);
  for (auto _ : state) {
    TZDBRecordRequest request;
    request.Mode = grmNext;
    request.Bof = true;
    request.Buffer = t.buffer.data();
    int64_t n = 0;
    for (;;) {
      t.records->ReadRecord(kSession, request);
      if (request.Result != grrFound) break;
      ++n;
    }
    if (n != kRecords) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadInStorageOrder)->Unit(benchmark::kMillisecond);

// Values written as a cursor does (a block into the field's cache entry,
// stored before the insert), committed, then read back into the cache.
void BM_Blobs(benchmark::State& state) {
  const int64_t size = state.range(0);
  const auto count = static_cast<int32_t>(state.range(1));
  std::vector<uint8_t> value(static_cast<size_t>(size));
  std::mt19937 rng(3);
  for (uint8_t& b : value) b = static_cast<uint8_t>(rng());
  const TZDBBLOBInfo info{1, size, size};
  double ratio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Table t(true);
      std::vector<TZDBRecordID> ids;
      state.ResumeTiming();
      for (int32_t i = 0; i < count; ++i) {
        // A new record: no stored value named yet.
        std::fill(t.buffer.begin(), t.buffer.end(), 0);
        t.blobs->WriteValue(t.buffer.data(), 1, value.data(), info);
        t.blobs->WriteRecordBlobs(kSession, t.buffer.data());
        TZDBRecordID id;
        if (!t.records->InsertRecord(kSession, t.buffer.data(), id)) std::abort();
        ids.push_back(id);
      }
      t.pages->ApplyChanges(kSession);
      TZDBRecordRequest request;
      request.Buffer = t.buffer.data();
      for (const TZDBRecordID& id : ids) {
        request.Mode = grmCurrent;
        request.RecordID = id;
        t.records->ReadRecord(kSession, request);
        uint8_t* data = nullptr;
        TZDBBLOBInfo read;
        t.blobs->ReadValue(kSession, t.buffer.data(), 1, data, read);
        if (read.DataSize != size || data[size - 1] != value.back()) std::abort();
        t.blobs->FreeCachedField(t.buffer.data(), 1, false);
      }
      state.PauseTiming();
      ratio = static_cast<double>(FileSize(t.path)) / (static_cast<double>(size) * count);
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * size * count);
  state.counters["file/payload"] = ratio;
}
BENCHMARK(BM_Blobs)->Args({10240, 1000})->Args({10485760, 10})->Unit(benchmark::kMillisecond);

}  // namespace
