// The section "through SQL" of the side-by-side comparison (ThroughSql.h).
//
// The data: ITEMS (ID, LOC, PRICE) with an index on ID and one on LOC,
// inserted in a shuffled order; LOCS (LOC, CODE) with 1,000 rows and an
// index on LOC; BIG (ID, V) with ten times as many rows as ITEMS and an
// index on ID; SMALL (ID, LOC) with 10,000 rows for a correlated
// subquery; NEWT, empty, with an index on ID, for the inserts. Both
// databases are files without syncs. Ours keeps a cursor open on each
// table for the whole section, as a program that also works through its
// table components does; that cursor also shows how many records the range
// queries read.
//
// The queries run first; the changes last, once each: ITEMS's rows
// inserted into NEWT in one transaction by one statement prepared once with
// parameters, then 10% of ITEMS updated and 10% deleted by key, one
// prepared statement each run once per key, each change its own
// transaction; a last query shows both engines left the same rows.
#include "bench/common/ThroughSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/SqliteFile.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBQuery.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"

namespace bench {

namespace {

using namespace zdb;
using Clock = std::chrono::steady_clock;

constexpr int32_t kLocations = 1000;
constexpr int32_t kLookups = 10000;
constexpr int32_t kRanges = 100;
constexpr int32_t kRangeRows = 100;

const char* const kJoin = "SELECT I.ID, L.CODE FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC";
const char* const kGroup = "SELECT LOC, COUNT(*), SUM(PRICE) FROM ITEMS GROUP BY LOC";
const char* const kRange = "SELECT * FROM BIG WHERE ID BETWEEN :A AND :B";
const char* const kLookup = "SELECT ID, PRICE FROM ITEMS WHERE ID = :A";
// Locations whose code is above 1500: about half of SMALL's rows.
const char* const kExists =
    "SELECT S.ID, S.LOC FROM SMALL S WHERE EXISTS (SELECT * FROM LOCS L WHERE L.LOC = S.LOC AND "
    "L.CODE > 1500)";
// The 1,000 codes are the multiples of 3 up to 3,000: a third of the items.
const char* const kIn = "SELECT ID, LOC FROM ITEMS WHERE LOC IN (SELECT CODE FROM LOCS)";
const char* const kInsert = "INSERT INTO NEWT VALUES (:A, :B, :C)";
const char* const kUpdate = "UPDATE ITEMS SET PRICE = PRICE + 1 WHERE ID = :A";
const char* const kDelete = "DELETE FROM ITEMS WHERE ID = :A";
const char* const kWhatIsLeft = "SELECT ID, PRICE FROM ITEMS";
constexpr int32_t kSmallRows = 10000;

// The rows returned: their count and a sum over their first two columns
// that does not depend on their order.
struct Outcome {
  int64_t rows = 0;
  uint64_t checksum = 0;
  void Add(int64_t a, int64_t b) {
    ++rows;
    checksum += static_cast<uint64_t>(a) * 2654435761u + static_cast<uint64_t>(b) * 40503u;
  }
  void Add(const Outcome& other) {
    rows += other.rows;
    checksum += other.checksum;
  }
  bool operator==(const Outcome&) const = default;
};

struct Data {
  int32_t items;
  int32_t bigRows;
  std::vector<int32_t> itemOrder;
  std::vector<int32_t> lookups;
  std::vector<int32_t> rangeStarts;
  explicit Data(int32_t n) : items(n), bigRows(n * 10) {
    std::mt19937 random(20261218);
    for (int32_t i = 1; i <= n; ++i) itemOrder.push_back(i);
    std::shuffle(itemOrder.begin(), itemOrder.end(), random);
    std::uniform_int_distribution<int32_t> anyItem(1, n);
    for (int32_t i = 0; i < kLookups; ++i) lookups.push_back(anyItem(random));
    std::uniform_int_distribution<int32_t> anyStart(1, bigRows - kRangeRows + 1);
    for (int32_t i = 0; i < kRanges; ++i) rangeStarts.push_back(anyStart(random));
  }
  static int32_t Location(int32_t id) { return (id * 7919) % kLocations + 1; }
  static int32_t Price(int32_t id) { return id % 1000; }
  // The items updated and deleted: every tenth, apart.
  static bool Updated(int32_t id) { return id % 10 == 3; }
  static bool Deleted(int32_t id) { return id % 10 == 7; }
};

class Engine {
 public:
  virtual ~Engine() = default;
  virtual void Load(const Data& data) = 0;
  virtual Outcome Query(const char* sql) = 0;
  // The statement prepared once, then run once per list of parameter
  // values (named A, B, ... in ours, bound by position in SQLite).
  virtual Outcome Repeat(const char* sql, const std::vector<std::vector<int32_t>>& runs) = 0;

  Outcome Ranges(const Data& data) {
    std::vector<std::vector<int32_t>> runs;
    for (int32_t start : data.rangeStarts) runs.push_back({start, start + kRangeRows - 1});
    return Repeat(kRange, runs);
  }
  Outcome Lookups(const Data& data) {
    std::vector<std::vector<int32_t>> runs;
    for (int32_t key : data.lookups) runs.push_back({key});
    return Repeat(kLookup, runs);
  }

  // The change prepared once and run once per list of parameter values,
  // in one transaction when asked; the first value of each run that
  // changed one row.
  virtual Outcome Change(const char* sql, const std::vector<std::vector<int32_t>>& runs,
                         bool oneTransaction) = 0;
  Outcome Inserts(const Data& data) {
    std::vector<std::vector<int32_t>> runs;
    for (int32_t id : data.itemOrder) runs.push_back({id, Data::Location(id), Data::Price(id)});
    return Change(kInsert, runs, true);
  }
  Outcome Updates(const Data& data) { return Change(kUpdate, Keys(data, Data::Updated), false); }
  Outcome Deletes(const Data& data) { return Change(kDelete, Keys(data, Data::Deleted), false); }

 private:
  static std::vector<std::vector<int32_t>> Keys(const Data& data, bool (*chosen)(int32_t)) {
    std::vector<std::vector<int32_t>> runs;
    for (int32_t id = 1; id <= data.items; ++id)
      if (chosen(id)) runs.push_back({id});
    return runs;
  }
};

// ---- ours: the query component over a database component ----

class Ours final : public Engine {
 public:
  explicit Ours(std::string file) : file_(std::move(file)) {
    std::filesystem::remove(file_);
    database_.SetDatabaseName("bench");
    database_.SetDatabaseFileName(file_);
    database_.CreateDatabase();
    database_.SetConnected(true);
    if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(Session().DatabaseData()))
      disk->SetCommitSyncs(false);
  }
  ~Ours() override {
    held_.clear();
    database_.SetConnected(false);
    std::filesystem::remove(file_);
  }

  void Load(const Data& data) override {
    Make("ITEMS", {"ID", "LOC", "PRICE"}, {"ID", "LOC"}, [&](TZDBLocalCursor& c) {
      for (int32_t id : data.itemOrder) Row(c, {id, Data::Location(id), Data::Price(id)});
    });
    Make("LOCS", {"LOC", "CODE"}, {"LOC"}, [&](TZDBLocalCursor& c) {
      for (int32_t l = 1; l <= kLocations; ++l) Row(c, {l, l * 3});
    });
    Make("BIG", {"ID", "V"}, {"ID"}, [&](TZDBLocalCursor& c) {
      for (int32_t id = 1; id <= data.bigRows; ++id) Row(c, {id, id % 97});
    });
    Make("SMALL", {"ID", "LOC"}, {"ID"}, [&](TZDBLocalCursor& c) {
      for (int32_t id = 1; id <= kSmallRows; ++id) Row(c, {id, Data::Location(id)});
    });
    Make("NEWT", {"ID", "LOC", "PRICE"}, {"ID"}, [](TZDBLocalCursor&) {});
  }

  Outcome Query(const char* sql) override {
    TZDBQuery query(nullptr);
    query.SetDatabaseName("bench");
    query.SQL().SetText(sql);
    query.Open();
    return Read(query);
  }

  Outcome Repeat(const char* sql, const std::vector<std::vector<int32_t>>& runs) override {
    Outcome out;
    RunPrepared(sql, runs, [&](TZDBQuery& query, const std::vector<int32_t>&) {
      query.Open();
      out.Add(Read(query));
      query.Close();
    });
    return out;
  }

  Outcome Change(const char* sql, const std::vector<std::vector<int32_t>>& runs,
                 bool oneTransaction) override {
    if (oneTransaction) Exec("START TRANSACTION");
    Outcome out;
    RunPrepared(sql, runs, [&](TZDBQuery& query, const std::vector<int32_t>& values) {
      query.ExecSQL();
      if (query.RowsAffected() == 1) out.Add(values[0], 0);
    });
    if (oneTransaction) Exec("COMMIT");
    return out;
  }

  // Records the storage has read from the table so far.
  int64_t RecordsRead(const char* table) const {
    for (const auto& c : held_)
      if (c->TableName() == table) return c->GetTableData()->RecordsRead();
    return -1;
  }

 private:
  TZDBLocalSession& Session() { return *database_.Handle(); }

  // One query of the text, prepared once, run once per list of values of
  // its parameters A, B, ...
  void RunPrepared(const char* sql, const std::vector<std::vector<int32_t>>& runs,
                   const std::function<void(TZDBQuery&, const std::vector<int32_t>&)>& run) {
    TZDBQuery query(nullptr);
    query.SetDatabaseName("bench");
    query.SQL().SetText(sql);
    query.Prepare();
    std::vector<db::TParam*> params;
    for (size_t i = 0; i < runs.front().size(); ++i)
      params.push_back(query.Params().ParamByName(std::string(1, static_cast<char>('A' + i))));
    for (const std::vector<int32_t>& values : runs) {
      for (size_t i = 0; i < values.size(); ++i) params[i]->SetAsInteger(values[i]);
      run(query, values);
    }
  }
  void Exec(const char* sql) {
    TZDBQuery query(nullptr);
    query.SetDatabaseName("bench");
    query.SQL().SetText(sql);
    query.ExecSQL();
  }

  void Make(const char* name, std::vector<const char*> columns, std::vector<const char*> indexes,
            const std::function<void(TZDBLocalCursor&)>& fill) {
    TZDBFieldDefs fields;
    for (const char* column : columns) {
      TZDBFieldDef* def = fields.AddFieldDef();
      def->Name = column;
      def->SetDataType(dtInteger, 0);
    }
    TZDBIndexDefs indexDefs;
    for (const char* column : indexes) {
      TZDBIndexDef* def = indexDefs.AddIndexDef();
      def->Name = column;
      def->SetColumns({column}, {""}, {""});
    }
    TZDBConstraintDefs constraints;
    auto cursor = std::make_unique<TZDBLocalCursor>();
    cursor->SetSession(&Session());
    cursor->SetTableName(name);
    cursor->CreateTable(fields, indexDefs, constraints);
    cursor->OpenTable(nullptr, nullptr, nullptr);
    cursor->InitFieldDefs();
    buffer_.assign(static_cast<size_t>(cursor->Layout().RecordBufferSize), 0);
    cursor->SetRecordBuffer(buffer_.data());
    Session().StartTransaction();
    fill(*cursor);
    Session().Commit(false);
    held_.push_back(std::move(cursor));
  }
  void Row(TZDBLocalCursor& c, std::initializer_list<int32_t> values) {
    c.InitRecordBuffer(c.RecordBuffer(), false);
    int32_t i = 0;
    for (int32_t v : values) c.SetFieldData(i++, &v, c.RecordBuffer());
    c.PostRecord(true);
    if (c.ResultCode() != rcOK) throw std::runtime_error("insert refused");
  }
  static Outcome Read(TZDBQuery& query) {
    Outcome out;
    db::TField* a = query.Fields()[0];
    db::TField* b = query.Fields()[1];
    for (query.First(); !query.Eof(); query.Next())
      out.Add(a->IsNull() ? 0 : a->AsLargeInt(), b->IsNull() ? 0 : b->AsLargeInt());
    return out;
  }

  std::string file_;
  TZDBDatabase database_{nullptr};
  std::vector<std::unique_ptr<TZDBLocalCursor>> held_;
  std::vector<uint8_t> buffer_;
};

// ---- SQLite: prepared statements ----

class Lite final : public Engine {
 public:
  explicit Lite(std::string file) : db_(std::move(file)) {}

  void Load(const Data& data) override {
    Exec("CREATE TABLE ITEMS(ID INTEGER, LOC INTEGER, PRICE INTEGER)");
    Exec("CREATE INDEX ITEMS_ID ON ITEMS(ID)");
    Exec("CREATE INDEX ITEMS_LOC ON ITEMS(LOC)");
    Exec("CREATE TABLE LOCS(LOC INTEGER, CODE INTEGER)");
    Exec("CREATE INDEX LOCS_LOC ON LOCS(LOC)");
    Exec("CREATE TABLE BIG(ID INTEGER, V INTEGER)");
    Exec("CREATE INDEX BIG_ID ON BIG(ID)");
    Exec("CREATE TABLE SMALL(ID INTEGER, LOC INTEGER)");
    Exec("CREATE INDEX SMALL_ID ON SMALL(ID)");
    Exec("CREATE TABLE NEWT(ID INTEGER, LOC INTEGER, PRICE INTEGER)");
    Exec("CREATE INDEX NEWT_ID ON NEWT(ID)");
    Exec("BEGIN");
    Insert("INSERT INTO ITEMS VALUES(?,?,?)", data.itemOrder.size(),
           [&](sqlite3_stmt* s, size_t i) {
             const int32_t id = data.itemOrder[i];
             sqlite3_bind_int(s, 1, id);
             sqlite3_bind_int(s, 2, Data::Location(id));
             sqlite3_bind_int(s, 3, Data::Price(id));
           });
    Insert("INSERT INTO LOCS VALUES(?,?)", kLocations, [&](sqlite3_stmt* s, size_t i) {
      sqlite3_bind_int(s, 1, static_cast<int>(i) + 1);
      sqlite3_bind_int(s, 2, (static_cast<int>(i) + 1) * 3);
    });
    Insert("INSERT INTO BIG VALUES(?,?)", static_cast<size_t>(data.bigRows),
           [&](sqlite3_stmt* s, size_t i) {
             sqlite3_bind_int(s, 1, static_cast<int>(i) + 1);
             sqlite3_bind_int(s, 2, (static_cast<int>(i) + 1) % 97);
           });
    Insert("INSERT INTO SMALL VALUES(?,?)", kSmallRows, [&](sqlite3_stmt* s, size_t i) {
      const int32_t id = static_cast<int32_t>(i) + 1;
      sqlite3_bind_int(s, 1, id);
      sqlite3_bind_int(s, 2, Data::Location(id));
    });
    Exec("COMMIT");
    Exec("ANALYZE");
  }

  Outcome Query(const char* sql) override {
    sqlite3_stmt* s = Prepare(sql);
    Outcome out = Read(s);
    sqlite3_finalize(s);
    return out;
  }

  Outcome Repeat(const char* sql, const std::vector<std::vector<int32_t>>& runs) override {
    sqlite3_stmt* s = Prepare(sql);
    Outcome out;
    for (const std::vector<int32_t>& values : runs) {
      for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_int(s, static_cast<int>(i) + 1, values[i]);
      out.Add(Read(s));
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return out;
  }

  Outcome Change(const char* sql, const std::vector<std::vector<int32_t>>& runs,
                 bool oneTransaction) override {
    if (oneTransaction) Exec("BEGIN");
    sqlite3_stmt* s = Prepare(sql);
    Outcome out;
    for (const std::vector<int32_t>& values : runs) {
      for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_int(s, static_cast<int>(i) + 1, values[i]);
      Check(sqlite3_step(s));
      sqlite3_reset(s);
      if (sqlite3_changes(db_.Handle()) == 1) out.Add(values[0], 0);
    }
    sqlite3_finalize(s);
    if (oneTransaction) Exec("COMMIT");
    return out;
  }

 private:
  void Check(int rc) const { db_.Check(rc); }
  void Exec(const char* sql) const { db_.Exec(sql); }
  sqlite3_stmt* Prepare(const char* sql) const { return db_.Prepare(sql); }
  void Insert(const char* sql, size_t count,
              const std::function<void(sqlite3_stmt*, size_t)>& bind) {
    sqlite3_stmt* s = Prepare(sql);
    for (size_t i = 0; i < count; ++i) {
      bind(s, i);
      Check(sqlite3_step(s));
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }
  static Outcome Read(sqlite3_stmt* s) {
    Outcome out;
    while (sqlite3_step(s) == SQLITE_ROW)
      out.Add(sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1));
    return out;
  }

  SqliteFile db_;
};

double Median(int32_t repeats, const std::function<void()>& work) {
  std::vector<double> times;
  for (int32_t i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

bool RunThroughSql(int32_t items, int32_t repeats, std::string_view only) {
  const Data data(items);
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  Ours ours((dir / "zdb-bench-sql.dbo").string());
  Lite lite((dir / "zdb-bench-sql.sqlite").string());
  ours.Load(data);
  lite.Load(data);
  struct Workload {
    const char* name;
    std::function<Outcome(Engine&)> run;
  };
  // The changes (C1 to C3) run once, after the queries; C4 reads what they
  // left.
  const Workload workloads[] = {
      {"S1 join items x locations on a key", [](Engine& e) { return e.Query(kJoin); }},
      {"S2 GROUP BY location, COUNT and SUM", [](Engine& e) { return e.Query(kGroup); }},
      {"S3 100 x BETWEEN, 100 rows of BIG each", [&](Engine& e) { return e.Ranges(data); }},
      {"S4 10,000 look-ups by key, prepared once", [&](Engine& e) { return e.Lookups(data); }},
      {"S5 correlated EXISTS over 10,000 rows", [](Engine& e) { return e.Query(kExists); }},
      {"S6 IN over a 1,000-row subquery", [](Engine& e) { return e.Query(kIn); }},
      {"C1 insert 100,000, one transaction", [&](Engine& e) { return e.Inserts(data); }},
      {"C2 update 10% by key, prepared once", [&](Engine& e) { return e.Updates(data); }},
      {"C3 delete 10% by key, prepared once", [&](Engine& e) { return e.Deletes(data); }},
      {"C4 the rows the changes left", [](Engine& e) { return e.Query(kWhatIsLeft); }},
  };
  std::printf(
      "\nthrough SQL: the query component / SQLite prepared statements, files without "
      "syncs (%d items, %d locations, %d rows in BIG; median of %d)\n",
      data.items, kLocations, data.bigRows, repeats);
  std::printf("%-42s %12s %12s %7s %9s  %s\n", "query", "ours (ms)", "SQLite (ms)", "ratio", "rows",
              "results");
  bool same = true;
  for (const Workload& w : workloads) {
    if (!std::string_view(w.name).starts_with(only)) continue;
    Outcome o;
    Outcome l;
    const int64_t readBefore = ours.RecordsRead("BIG");
    // C4 only reads, so it runs as often as the queries.
    const bool change = w.name[0] == 'C' && w.name[1] != '4';
    const int32_t runs = change ? 1 : repeats;
    const double oursMs = Median(runs, [&] { o = w.run(ours); });
    const int64_t readInBig = ours.RecordsRead("BIG") - readBefore;
    const double liteMs = Median(runs, [&] { l = w.run(lite); });
    const bool match = o == l;
    same = same && match;
    std::printf("%-42s %12.1f %12.1f %7.2f %9" PRId64 "  %s\n", w.name, oursMs, liteMs,
                oursMs / liteMs, o.rows, match ? "same" : "DIFFERENT");
    if (readInBig > 0) {
      std::printf("    records of BIG read by ours: %" PRId64 " per run of %d queries\n",
                  readInBig / repeats, kRanges);
    }
    if (!match) {
      std::printf("    ours %" PRId64 " rows, %016" PRIx64 "; SQLite %" PRId64 " rows, %016" PRIx64
                  "\n",
                  o.rows, o.checksum, l.rows, l.checksum);
    }
  }
  return same;
}

}  // namespace bench
