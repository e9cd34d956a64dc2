// Queries through SQL, the engine side by side with SQLite 3: both run the
// same SQL text on the same data (ours through the SQL processor, SQLite
// through prepared statements), and the row counts and checksums of what
// each returned are compared, so that a ratio is never taken over
// different work.
//
//   sql_vs_sqlite [rows [repeats]]
//
// 100,000 items and 1,000 locations by default, plus a table of ten times
// as many rows for the key range. Each query runs `repeats` times (3 by
// default) and reports its median time. Both databases are files without
// syncs (the queries only read).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace {

using namespace zdb;
using Clock = std::chrono::steady_clock;

// Row count and checksum of one run's result. The checksum is a plain sum, so it doesn't depend on
// the order in which an engine returns its rows; the queries have no ORDER BY.
struct Outcome {
  int64_t rows = 0;
  uint64_t checksum = 0;
  void Add(int64_t a, int64_t b) {
    ++rows;
    // The two columns get different factors, so swapped values show: the row (1, 2) adds
    // 2654435761 + 81006 = 2654516767, while (2, 1) adds 5308912025. Unsigned arithmetic makes
    // negative values and overflow wrap in a defined way.
    checksum += static_cast<uint64_t>(a) * 2654435761u + static_cast<uint64_t>(b) * 40503u;
  }
  bool operator==(const Outcome&) const = default;
};

// The one set of input values that both engines load and query. bigRows is ten times items, so
// 100,000 items give 1,000,000 rows in BIG.
struct Data {
  int32_t items;
  int32_t locations = 1000;
  int32_t bigRows;
  std::vector<int32_t> itemOrder;
  std::vector<int32_t> lookups;
  std::vector<int32_t> rangeStarts;
  explicit Data(int32_t n) : items(n), bigRows(n * 10) {
    // A fixed seed gives the same data on a repeated run. The shuffle, the look-up keys and the
    // range starts draw from this one generator in turn, so changing an earlier draw changes the
    // later ones too.
    std::mt19937 random(20261218);
    for (int32_t i = 1; i <= n; ++i) itemOrder.push_back(i);
    std::shuffle(itemOrder.begin(), itemOrder.end(), random);
    std::uniform_int_distribution<int32_t> anyItem(1, n);
    // Keys lie in 1 to n and each id is loaded once, so a look-up finds exactly one row; the same
    // key may be drawn more than once.
    for (int32_t i = 0; i < 10000; ++i) lookups.push_back(anyItem(random));
    // The last start is bigRows - 99, so that start + 99 stays within the table: with 1,000,000
    // rows the highest start is 999,901 and its range ends at 1,000,000.
    std::uniform_int_distribution<int32_t> anyStart(1, bigRows - 99);
    for (int32_t i = 0; i < 100; ++i) rangeStarts.push_back(anyStart(random));
  }
  // Spreads the ids over locations 1 to 1000: id 1 gives 919 + 1 = 920, id 2 gives 838 + 1 = 839.
  // 7919 and 1000 share no factor, so 1000 consecutive ids reach each location once.
  int32_t Location(int32_t id) const { return (id * 7919) % locations + 1; }
  // Prices run from 0 to 999 and repeat every 1000 ids.
  static int32_t Price(int32_t id) { return id % 1000; }
};

// Load gives LOCS one row for each location that Location can return, so the join yields one row
// per item.
const char* const kJoin = "SELECT I.ID, L.CODE FROM ITEMS I JOIN LOCS L ON I.LOC = L.LOC";
// Only LOC and the count enter the checksum; the sum is the third column and is not read.
const char* const kGroup = "SELECT LOC, COUNT(*), SUM(PRICE) FROM ITEMS GROUP BY LOC";
// Of 1000 consecutive ids the 99 with prices 901 to 999 pass, close to a tenth.
const char* const kFilter = "SELECT ID, PRICE FROM ITEMS WHERE PRICE > 900";
const char* const kRange = "SELECT * FROM BIG WHERE ID BETWEEN :A AND :B";
const char* const kLookup = "SELECT ID, PRICE FROM ITEMS WHERE ID = :A";

// The common face of the two databases. The workloads in main see only this class, so both engines
// go through the same calls; Ranges and Lookups build the parameter lists and leave the running to
// Repeat.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual void Load(const Data& data) = 0;
  // Every row of the query's two first columns, read as integers.
  virtual Outcome Query(const char* sql) = 0;
  // The query prepared once and run once per list of parameter values
  // (named A, B, ... in ours, bound by position in SQLite).
  virtual Outcome Repeat(const char* sql, const std::vector<std::vector<int32_t>>& runs) = 0;
  Outcome Ranges(const Data& data) {
    std::vector<std::vector<int32_t>> runs;
    // BETWEEN includes both ends, so start to start + 99 is 100 rows; a start of 501 reads ids 501
    // to 600.
    for (int32_t start : data.rangeStarts) runs.push_back({start, start + 99});
    return Repeat(kRange, runs);
  }
  Outcome Lookups(const Data& data) {
    std::vector<std::vector<int32_t>> runs;
    for (int32_t key : data.lookups) runs.push_back({key});
    return Repeat(kLookup, runs);
  }
  // Keeps the tables open in a cursor of their own between the queries,
  // as a program that also reads them through its components does (ours
  // then keeps the tables' definitions loaded between statements).
  virtual void HoldTablesOpen(bool) {}
};

// ---- ours ----

TZDBSQLParam* AddNamed(TZDBSQLParams& params, std::string name) {
  TZDBSQLParam* param = params.AddParam();
  param->Name = std::move(name);
  return param;
}

// The engine under test, driven through a local session on a file of its own. The tables,
// processors and query context all work on session_, which therefore has to outlive them.
class Ours : public Engine {
 public:
  explicit Ours(std::string file) : file_(std::move(file)) {
    // A file left by an earlier run would still hold its tables, so it goes before the database is
    // created.
    std::filesystem::remove(file_);
    session_.DatabaseName = "bench";
    session_.DatabaseFileName = file_;
    session_.CreateDatabase();
    session_.SetConnected(true);
    // The database data is asked for only once the session is connected; the cast leaves other
    // kinds of storage as they are.
    if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(session_.DatabaseData()))
      disk->SetCommitSyncs(false);
    context_ = std::make_unique<TZDBSessionQueryContext>(session_);
  }
  ~Ours() override {
    // The held tables and the query context were made on the session, so they go before it
    // disconnects, and the file is removed only after that.
    held_.clear();
    context_.reset();
    session_.SetConnected(false);
    std::filesystem::remove(file_);
  }

  void Load(const Data& data) override {
    Make("ITEMS", {{"ID", dtInteger}, {"LOC", dtInteger}, {"PRICE", dtInteger}}, {"ID", "LOC"},
         [&](TZDBSQLTable& t) {
           // Items go in shuffled order, so their keys reach the indexes unsorted; LOCS and BIG
           // are filled in ascending order.
           for (int32_t id : data.itemOrder) Row(t, {id, data.Location(id), Data::Price(id)});
         });
    Make("LOCS", {{"LOC", dtInteger}, {"CODE", dtInteger}}, {"LOC"}, [&](TZDBSQLTable& t) {
      for (int32_t l = 1; l <= data.locations; ++l) Row(t, {l, l * 3});
    });
    Make("BIG", {{"ID", dtInteger}, {"V", dtInteger}}, {"ID"}, [&](TZDBSQLTable& t) {
      for (int32_t id = 1; id <= data.bigRows; ++id) Row(t, {id, id % 97});
    });
  }

  Outcome Query(const char* sql) override {
    TZDBSQLProcessor processor(*context_);
    processor.SetSQLText(sql);
    processor.Open();
    return Read(processor);
  }

  Outcome Repeat(const char* sql, const std::vector<std::vector<int32_t>>& runs) override {
    // One processor and one SQL text serve all runs; only the parameter values change between two
    // calls of Open.
    TZDBSQLProcessor processor(*context_);
    processor.SetSQLText(sql);
    std::vector<TZDBSQLParam*> params;
    // The first list sets the number of parameters, so runs must not be empty and its lists must
    // have equal length. Position 0 becomes "A" and position 1 "B", matching :A and :B in the
    // queries.
    for (size_t i = 0; i < runs.front().size(); ++i)
      params.push_back(AddNamed(processor.Params, std::string(1, static_cast<char>('A' + i))));
    Outcome out;
    for (const std::vector<int32_t>& values : runs) {
      for (size_t i = 0; i < values.size(); ++i) params[i]->SetAsInteger(values[i]);
      processor.Open();
      const Outcome part = Read(processor);
      // Rows and checksums add up over the runs; as both are sums, the total equals that of one
      // result holding all the rows.
      out.rows += part.rows;
      out.checksum += part.checksum;
    }
    return out;
  }

  void HoldTablesOpen(bool hold) override {
    // Cursors from an earlier call are dropped first, so a repeated call with true doesn't pile up
    // open tables, and false needs nothing more.
    held_.clear();
    if (!hold) return;
    for (const char* name : {"ITEMS", "LOCS", "BIG"}) {
      held_.push_back(std::make_unique<TZDBSQLTable>(session_, name, TZDBCursorOptions{}));
      held_.back()->Open();
    }
  }

 private:
  struct Column {
    const char* name;
    TZDBSQLDataType type;
  };
  // Creates a table with one single-column index per name in indexes, each named after its column,
  // then lets fill add the rows.
  void Make(const char* name, std::vector<Column> columns, std::vector<const char*> indexes,
            const std::function<void(TZDBSQLTable&)>& fill) {
    TZDBFieldDefs fields;
    for (const Column& c : columns) fields.AddFieldDef()->Name = c.name;
    for (int32_t i = 0; i < fields.GetCount(); ++i)
      fields.GetFieldDef(i)->SetDataType(columns[static_cast<size_t>(i)].type, 0);
    TZDBIndexDefs indexDefs;
    for (const char* column : indexes) {
      TZDBIndexDef* def = indexDefs.AddIndexDef();
      def->Name = column;
      def->SetColumns({column}, {""}, {""});
    }
    TZDBConstraintDefs constraints;
    TZDBSQLTable table(session_, name, {});
    table.Create(fields, indexDefs, constraints);
    // The whole fill is one transaction, begun only after the table exists, so the rows are not
    // committed one by one.
    session_.StartTransaction();
    fill(table);
    session_.Commit(false);
  }
  void Row(TZDBSQLTable& t, std::initializer_list<int32_t> values) {
    t.Append();
    int32_t i = 0;
    for (int32_t v : values) {
      // value_ is shared by all columns and rows, so the former value is cleared before the next
      // is set.
      value_.Clear(stNone);
      value_.SetAsInteger(v);
      t.SetFieldValue(value_, i++, true);
    }
    t.Post(false);
  }
  Outcome Read(TZDBSQLProcessor& processor) {
    Outcome out;
    TZDBSQLTable* table = processor.ResultDataSet();
    for (table->First(); !table->Eof(); table->Next()) {
      table->GetFieldValue(a_, 0, false);
      table->GetFieldValue(b_, 1, false);
      // NULL counts as 0, which is also what sqlite3_column_int64 gives for NULL, so the checksums
      // of both sides stay comparable.
      out.Add(a_.IsNull() ? 0 : a_.GetAsLargeInt(), b_.IsNull() ? 0 : b_.GetAsLargeInt());
    }
    return out;
  }

  std::string file_;
  TZDBLocalSession session_;
  std::unique_ptr<TZDBSessionQueryContext> context_;
  std::vector<std::unique_ptr<TZDBSQLTable>> held_;
  TZDBVariant value_;
  TZDBVariant a_;
  TZDBVariant b_;
};

// ---- SQLite ----

class Lite : public Engine {
 public:
  explicit Lite(std::string file) : file_(std::move(file)) {
    std::filesystem::remove(file_);
    Check(sqlite3_open(file_.c_str(), &db_));
    // Neither syncs nor a rollback journal: loading is faster, and the file is thrown away at the
    // end in any case.
    Exec("PRAGMA synchronous=OFF");
    Exec("PRAGMA journal_mode=OFF");
  }
  ~Lite() override {
    sqlite3_close(db_);
    std::filesystem::remove(file_);
  }

  void Load(const Data& data) override {
    // ID is a plain INTEGER column and not a primary key, so SQLite keeps it apart from its rowid
    // and finds it through a separate index, as our table does.
    Exec("CREATE TABLE ITEMS(ID INTEGER, LOC INTEGER, PRICE INTEGER)");
    Exec("CREATE INDEX BY_ID ON ITEMS(ID)");
    Exec("CREATE INDEX BY_LOC ON ITEMS(LOC)");
    Exec("CREATE TABLE LOCS(LOC INTEGER, CODE INTEGER)");
    Exec("CREATE INDEX LOCS_LOC ON LOCS(LOC)");
    Exec("CREATE TABLE BIG(ID INTEGER, V INTEGER)");
    Exec("CREATE INDEX BIG_ID ON BIG(ID)");
    // Without an open transaction SQLite would commit after each single INSERT.
    Exec("BEGIN");
    Insert("INSERT INTO ITEMS VALUES(?,?,?)", data.itemOrder.size(),
           [&](sqlite3_stmt* s, size_t i) {
             const int32_t id = data.itemOrder[i];
             sqlite3_bind_int(s, 1, id);
             sqlite3_bind_int(s, 2, data.Location(id));
             sqlite3_bind_int(s, 3, Data::Price(id));
           });
    Insert("INSERT INTO LOCS VALUES(?,?)", static_cast<size_t>(data.locations),
           [&](sqlite3_stmt* s, size_t i) {
             // The counter starts at 0 and the keys at 1, so row i gets key i + 1; SQLite numbers
             // its parameters from 1 as well.
             sqlite3_bind_int(s, 1, static_cast<int>(i) + 1);
             sqlite3_bind_int(s, 2, (static_cast<int>(i) + 1) * 3);
           });
    Insert("INSERT INTO BIG VALUES(?,?)", static_cast<size_t>(data.bigRows),
           [&](sqlite3_stmt* s, size_t i) {
             sqlite3_bind_int(s, 1, static_cast<int>(i) + 1);
             sqlite3_bind_int(s, 2, (static_cast<int>(i) + 1) % 97);
           });
    Exec("COMMIT");
    // Gathers index statistics for SQLite's planner, so it has to follow the loading.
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
      const Outcome part = Read(s);
      out.rows += part.rows;
      out.checksum += part.checksum;
      // A statement must be reset before new values can be bound to it and it can run again; the
      // compiled query is kept.
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return out;
  }

 private:
  void Check(int rc) {
    // sqlite3_step reports success as ROW or DONE, the other calls as OK, so one check serves them
    // all.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr));
    return s;
  }
  void Insert(const char* sql, size_t count,
              const std::function<void(sqlite3_stmt*, size_t)>& bind) {
    sqlite3_stmt* s = Prepare(sql);
    for (size_t i = 0; i < count; ++i) {
      bind(s, i);
      Check(sqlite3_step(s));
      // Makes the statement ready for the next row's values; bind then sets all of its parameters
      // anew.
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

  std::string file_;
  sqlite3* db_ = nullptr;
};

// Runs the work the given number of times and returns the middle time in milliseconds. After
// sorting, three times give index 1; an even count gives the upper of the two middle ones, index 2
// of four.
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

int main(int argc, char** argv) {
  const int32_t rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int32_t repeats = argc > 2 ? std::atoi(argv[2]) : 3;
  // Comes before the first session is made. Both databases live inside the try block, so they are
  // destroyed before EngineShutdown, also after an exception.
  EngineStartup();
  int status = 0;
  try {
    const Data data(rows);
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    Ours ours((dir / "sql_vs_sqlite.dbo").string());
    Lite lite((dir / "sql_vs_sqlite.sqlite").string());
    ours.Load(data);
    lite.Load(data);
    struct Workload {
      const char* name;
      std::function<Outcome(Engine&)> run;
    };
    const Workload workloads[] = {
        {"Q1 join items x locations on a key", [](Engine& e) { return e.Query(kJoin); }},
        {"Q2 GROUP BY location, COUNT and SUM", [](Engine& e) { return e.Query(kGroup); }},
        {"Q3 scan with a filter (10% kept)", [](Engine& e) { return e.Query(kFilter); }},
        {"Q4 100 x BETWEEN, 100 of 10x rows", [&](Engine& e) { return e.Ranges(data); }},
        {"Q5 10,000 look-ups by key, one text", [&](Engine& e) { return e.Lookups(data); }},
        {"Q5b the same, tables held open",
         [&](Engine& e) {
           // Opening and closing the held tables is part of the timed work. For SQLite both calls
           // do nothing.
           e.HoldTablesOpen(true);
           Outcome o = e.Lookups(data);
           e.HoldTablesOpen(false);
           return o;
         }},
        {"Q4b the ranges, tables held open",
         [&](Engine& e) {
           e.HoldTablesOpen(true);
           Outcome o = e.Ranges(data);
           e.HoldTablesOpen(false);
           return o;
         }},
    };
    std::printf("%d items, %d locations, %d rows in BIG; median of %d\n", rows, data.locations,
                data.bigRows, repeats);
    std::printf("%-40s %11s %11s %7s %9s  %s\n", "query", "ours (ms)", "SQLite (ms)", "ratio",
                "rows", "results");
    for (const Workload& w : workloads) {
      Outcome o;
      Outcome l;
      // All runs of one engine come before those of the other. o and l keep the result of the last
      // run, and that is what gets compared.
      const double oursMs = Median(repeats, [&] { o = w.run(ours); });
      const double liteMs = Median(repeats, [&] { l = w.run(lite); });
      std::printf("%-40s %11.1f %11.1f %7.2f %9lld  %s\n", w.name, oursMs, liteMs, oursMs / liteMs,
                  static_cast<long long>(o.rows), o == l ? "same" : "DIFFERENT");
      // A difference does not stop the benchmark; the remaining queries still run and the exit
      // status becomes 1.
      if (!(o == l)) status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sql_vs_sqlite: %s\n", e.what());
    status = 1;
  }
  EngineShutdown();
  return status;
}
