// Cost of the catalogue and lock paths of a database file: a table lock
// taken and released through its lock file (every multi-user read does
// this), one implied by a stronger lock (no file access), a record lock,
// a connection slot, and a transacted internal file written and read whole.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/catalog/ZDBInternalFile.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "tests/engine/storage/TableTestSupport.h"
#include "tests/platform/os/TempFolder.h"

namespace {

using namespace zdb;

using BenchSession = test::TestSession;

// A multi-user database with one table lock file, removed at the end.
struct Fixture {
  Fixture() {
    data = std::make_unique<TZDBDiskDatabaseData>();
    data->SetDatabaseName(folder.File("bench.dbo"));
    data->CreateDatabase();
    session.MultiUser = true;
    data->ConnectSession(&session);
    TZDBTableLocksFile creator(data->DiskPageManager());
    int32_t start = creator.CreateFile(data->MaxConnections());
    data->PageManager()->ApplyChanges(kEngineSessionID);
    file = std::make_unique<TZDBTableLocksFile>(data->DiskPageManager());
    file->Open(start);
  }
  ~Fixture() {
    file.reset();
    data->DisconnectSession(&session);
    data.reset();
  }
  TZDBDatabaseTableLockManager& locks() { return *data->LockManager(); }

  os::test::TempFolder folder{"zdbbench"};
  std::unique_ptr<TZDBDiskDatabaseData> data;
  BenchSession session;
  std::unique_ptr<TZDBTableLocksFile> file;
};

void BM_TableReadLockRoundTrip(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.locks().LockTable(0, ltRead, *f.file, {1, 0});
    f.locks().UnlockTable(0, ltRead, *f.file);
  }
}
BENCHMARK(BM_TableReadLockRoundTrip);

void BM_TableLockImpliedByWrite(benchmark::State& state) {
  Fixture f;
  f.locks().LockTable(0, ltWrite, *f.file, {1, 0});
  for (auto _ : state) {
    f.locks().LockTable(0, ltRead, *f.file, {1, 0});
    f.locks().UnlockTable(0, ltRead, *f.file);
  }
  f.locks().UnlockTable(0, ltWrite, *f.file);
}
BENCHMARK(BM_TableLockImpliedByWrite);

void BM_RecordLockRoundTrip(benchmark::State& state) {
  Fixture f;
  const TZDBRecordID id{12, 3};
  for (auto _ : state) {
    f.locks().LockRecord(0, *f.file, id, {1, 0});
    f.locks().UnlockRecord(0, *f.file);
  }
}
BENCHMARK(BM_RecordLockRoundTrip);

void BM_ConnectSlotOf500(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    int32_t slot = f.data->ActiveSessions()->ConnectSlot();
    f.data->ActiveSessions()->DisconnectSlot(slot);
  }
}
BENCHMARK(BM_ConnectSlotOf500);

void BM_TransactedFileWriteRead(benchmark::State& state) {
  Fixture f;
  const int32_t size = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> content(static_cast<size_t>(size), 7);
  TZDBInternalDBTransactedAccessFile file(f.data->PageManager(), ptTableMetaData);
  file.CreateFile(1);
  std::vector<uint8_t> back(static_cast<size_t>(size));
  for (auto _ : state) {
    file.WriteFile(1, content.data(), 0, 0, size);
    file.ReadFile(1, back.data(), TZDBCacheCheck::Validate, size);
  }
  f.data->PageManager()->CancelChanges(1);
  state.SetBytesProcessed(state.iterations() * size * 2);
}
BENCHMARK(BM_TransactedFileWriteRead)->Arg(1000)->Arg(40000);

}  // namespace
