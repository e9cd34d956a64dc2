// The fixed cost of one SQL statement, in microseconds per execution: a
// prepared one-row look-up by key and a prepared one-row INSERT, through
// the query component over a database file without commit syncs, each
// beside SQLite's prepared statement on the same data (synchronous OFF,
// journal OFF); and, for the cost per row of a result, a query of every
// row, in milliseconds. ITEMS (ID, LOC, PRICE) holds 100,000 rows with an index on
// ID and one on LOC, as in the side-by-side comparison's section through
// SQL.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/SqliteFile.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBQuery.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"

namespace {

using namespace zdb;

// Also the upper bound of the ids the look-ups draw, so each drawn id from 1 to kRows has its row
// in ITEMS and no look-up is timed on a missing key.
constexpr int32_t kRows = 100000;

// Spreads ids over the locations 1 to 1000. 7919 shares no factor with 1000, so any 1000
// consecutive ids hit each location once, and the rows of ITEMS give 100 per location. Id 1 gives
// 7919 % 1000 + 1 = 920, id 2 gives 839. At id 100,000 the product is 791,900,000, which still
// fits an int32_t.
int32_t Location(int32_t id) {
  return (id * 7919) % 1000 + 1;
}

// The ids 1 to n, each once, in an order fixed by the seed: both engines load the same rows in the
// same sequence, and the index on ID is filled out of key order.
std::vector<int32_t> Shuffled(int32_t n) {
  std::vector<int32_t> ids;
  for (int32_t i = 1; i <= n; ++i) ids.push_back(i);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(20261218));
  return ids;
}

std::string FileFor(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// ---- ours ----

class Ours {
 public:
  Ours() : file_(FileFor("zdb-statement-bench.dbo")) {
    // The shared instance is not deleted at exit, so the file of an earlier run can still be here;
    // removing a missing file is no error.
    std::filesystem::remove(file_);
    database_.SetDatabaseName("statements");
    database_.SetDatabaseFileName(file_);
    database_.CreateDatabase();
    database_.SetConnected(true);
    // Only the disk kind of database data has this setting; for another kind the cast gives null
    // and the step is skipped.
    if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(database_.Handle()->DatabaseData()))
      disk->SetCommitSyncs(false);
    Exec("CREATE TABLE ITEMS (ID INTEGER, LOC INTEGER, PRICE INTEGER)");
    Exec("CREATE INDEX ITEMS_ID ON ITEMS (ID)");
    Exec("CREATE INDEX ITEMS_LOC ON ITEMS (LOC)");
    // The timed inserts go to a table of their own, so ITEMS keeps its 100,000 rows whichever
    // benchmarks run first.
    Exec("CREATE TABLE NEWT (ID INTEGER, LOC INTEGER, PRICE INTEGER)");
    Exec("CREATE INDEX NEWT_ID ON NEWT (ID)");
    // One transaction holds the whole load, and one prepared INSERT is executed for each row with
    // only its parameters changed.
    database_.BeginTransaction();
    TZDBQuery insert(nullptr);
    Prepare(insert, "INSERT INTO ITEMS VALUES (:A, :B, :C)");
    for (int32_t id : Shuffled(kRows)) {
      insert.Params().ParamByName("A")->SetAsInteger(id);
      insert.Params().ParamByName("B")->SetAsInteger(Location(id));
      insert.Params().ParamByName("C")->SetAsInteger(id % 1000);
      insert.ExecSQL();
    }
    database_.CommitTransaction(false);
  }
  ~Ours() {
    database_.SetConnected(false);
    std::filesystem::remove(file_);
  }
  // Ties the query to the database by name alone, so an Ours must have been constructed before
  // this is called.
  static void Prepare(TZDBQuery& query, const char* sql) {
    query.SetDatabaseName("statements");
    query.SQL().SetText(sql);
    query.Prepare();
  }
  void Exec(const char* sql) {
    TZDBQuery query(nullptr);
    Prepare(query, sql);
    query.ExecSQL();
  }
  TZDBDatabase& Database() { return database_; }

 private:
  std::string file_;
  TZDBDatabase database_{nullptr};
};

// Built on the first call and kept for the rest of the process, so the benchmarks share one load,
// made before their timed loops.
Ours& OursData() {
  static Ours* data = new Ours();
  return *data;
}

// One execution each, apart, so that a profiler can count them alone
// (callgrind --toggle-collect).
[[gnu::noinline]] int64_t LookUpOnce(TZDBQuery& query, db::TParam& a, int32_t id) {
  // The parameter must belong to this query. Field 1 is PRICE; one row is read, as an id occurs
  // once in ITEMS.
  a.SetAsInteger(id);
  query.Open();
  const int64_t price = query.Fields()[1]->AsInteger();
  query.Close();
  return price;
}
// Binds the same values as LiteInsertOnce: id 1234 gives location 47 and price 234.
[[gnu::noinline]] void InsertOnce(TZDBQuery& query, db::TParam& a, db::TParam& b, db::TParam& c,
                                  int32_t id) {
  a.SetAsInteger(id);
  b.SetAsInteger(Location(id));
  c.SetAsInteger(id % 1000);
  query.ExecSQL();
}

void BM_LookupOurs(benchmark::State& state) {
  // The result is not needed, but the call is: the database must exist before Prepare names it.
  OursData();
  TZDBQuery query(nullptr);
  Ours::Prepare(query, "SELECT ID, PRICE FROM ITEMS WHERE ID = :A");
  // Fetched once, so that finding the parameter by name stays out of the timed loop.
  db::TParam* a = query.Params().ParamByName("A");
  // The same seed and range as in BM_LookupSqlite, so both engines are asked for the same sequence
  // of ids.
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> anyId(1, kRows);
  int64_t sum = 0;
  for (auto _ : state) sum += LookUpOnce(query, *a, anyId(random));
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_LookupOurs)->Unit(benchmark::kMicrosecond);

// Every row of ITEMS: the cost per row of a result, beside the fixed cost.
[[gnu::noinline]] int64_t ReadAllOnce(TZDBQuery& query) {
  int64_t sum = 0;
  query.Open();
  // The fields are fetched once per execution, not per row, so the loop times stepping and reading
  // values.
  db::TField* id = query.Fields()[0];
  db::TField* price = query.Fields()[1];
  for (query.First(); !query.Eof(); query.Next()) sum += id->AsInteger() + price->AsInteger();
  query.Close();
  return sum;
}

void BM_ReadAllOurs(benchmark::State& state) {
  OursData();
  TZDBQuery query(nullptr);
  Ours::Prepare(query, "SELECT ID, PRICE FROM ITEMS");
  int64_t sum = 0;
  for (auto _ : state) sum += ReadAllOnce(query);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadAllOurs)->Unit(benchmark::kMillisecond);

void BM_InsertOurs(benchmark::State& state) {
  Ours& data = OursData();
  // The framework may call this function several times while it settles the iteration count; each
  // call starts from an empty NEWT with ids from 1 again.
  data.Exec("DELETE FROM NEWT");
  TZDBQuery query(nullptr);
  Ours::Prepare(query, "INSERT INTO NEWT VALUES (:A, :B, :C)");
  db::TParam* a = query.Params().ParamByName("A");
  db::TParam* b = query.Params().ParamByName("B");
  db::TParam* c = query.Params().ParamByName("C");
  int32_t id = 0;
  // Begin and commit lie outside the loop, so the time per iteration is that of the INSERT alone.
  data.Database().BeginTransaction();
  for (auto _ : state) InsertOnce(query, *a, *b, *c, ++id);
  data.Database().CommitTransaction(false);
}
BENCHMARK(BM_InsertOurs)->Unit(benchmark::kMicrosecond);

// ---- SQLite ----

class Lite : public bench::SqliteFile {
 public:
  // Mirrors the tables, indexes, values and load order of Ours; a change to one side needs the
  // same change here, or the two timings no longer compare.
  Lite() : SqliteFile(FileFor("zdb-statement-bench.sqlite")) {
    Exec("CREATE TABLE ITEMS(ID INTEGER, LOC INTEGER, PRICE INTEGER)");
    Exec("CREATE INDEX ITEMS_ID ON ITEMS(ID)");
    Exec("CREATE INDEX ITEMS_LOC ON ITEMS(LOC)");
    Exec("CREATE TABLE NEWT(ID INTEGER, LOC INTEGER, PRICE INTEGER)");
    Exec("CREATE INDEX NEWT_ID ON NEWT(ID)");
    Exec("BEGIN");
    sqlite3_stmt* s = Prepare("INSERT INTO ITEMS VALUES(?,?,?)");
    for (int32_t id : Shuffled(kRows)) {
      sqlite3_bind_int(s, 1, id);
      sqlite3_bind_int(s, 2, Location(id));
      sqlite3_bind_int(s, 3, id % 1000);
      Check(sqlite3_step(s));
      // A statement must be reset before it takes new bindings. The old ones survive the reset,
      // but all three are bound again for the next row.
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Exec("COMMIT");
    // Gathers the planner's statistics on the indexes, so it comes after the load.
    Exec("ANALYZE");
  }
};

Lite& LiteData() {
  static Lite* data = new Lite();
  return *data;
}

// Steps until no row is left, so the sum is the one row's price, or 0 for an id not found.
// Parameters count from 1 but columns from 0: column 1 is PRICE.
[[gnu::noinline]] int64_t LiteLookUpOnce(sqlite3_stmt* s, int32_t id) {
  int64_t price = 0;
  sqlite3_bind_int(s, 1, id);
  while (sqlite3_step(s) == SQLITE_ROW) price += sqlite3_column_int64(s, 1);
  sqlite3_reset(s);
  return price;
}
[[gnu::noinline]] void LiteInsertOnce(Lite& data, sqlite3_stmt* s, int32_t id) {
  sqlite3_bind_int(s, 1, id);
  sqlite3_bind_int(s, 2, Location(id));
  sqlite3_bind_int(s, 3, id % 1000);
  data.Check(sqlite3_step(s));
  sqlite3_reset(s);
}

void BM_LookupSqlite(benchmark::State& state) {
  Lite& data = LiteData();
  sqlite3_stmt* s = data.Prepare("SELECT ID, PRICE FROM ITEMS WHERE ID = ?");
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> anyId(1, kRows);
  int64_t sum = 0;
  for (auto _ : state) sum += LiteLookUpOnce(s, anyId(random));
  sqlite3_finalize(s);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_LookupSqlite)->Unit(benchmark::kMicrosecond);

void BM_ReadAllSqlite(benchmark::State& state) {
  Lite& data = LiteData();
  sqlite3_stmt* s = data.Prepare("SELECT ID, PRICE FROM ITEMS");
  int64_t sum = 0;
  for (auto _ : state) {
    while (sqlite3_step(s) == SQLITE_ROW)
      sum += sqlite3_column_int64(s, 0) + sqlite3_column_int64(s, 1);
    // Rewinds the statement, so that the next iteration reads from the first row again.
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadAllSqlite)->Unit(benchmark::kMillisecond);

// Laid out as BM_InsertOurs: NEWT emptied first, one transaction around the loop, ids from 1.
void BM_InsertSqlite(benchmark::State& state) {
  Lite& data = LiteData();
  data.Exec("DELETE FROM NEWT");
  sqlite3_stmt* s = data.Prepare("INSERT INTO NEWT VALUES(?,?,?)");
  int32_t id = 0;
  data.Exec("BEGIN");
  for (auto _ : state) LiteInsertOnce(data, s, ++id);
  data.Exec("COMMIT");
  sqlite3_finalize(s);
}
BENCHMARK(BM_InsertSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace
