// Comma joins of 8, 20 and 64 small tables connected by chains of
// equalities (tests/engine/sql/ChainedJoins.h: ten rows a table), run by
// the engine and by SQLite on the same data in one run: each query's time
// is the median of `repeats` runs of the whole statement (parse, plan,
// open, read every row), ours through the query component over a database
// file, SQLite through a statement prepared and stepped each time (both
// files without syncs; the queries write nothing). The rows each engine
// returned are compared as multisets of text lines, so that a ratio is
// never taken over different work.
//
//   sql_joins_vs_sqlite [queries [repeats [tables]]]
//
// 10 queries of each size and 5 repeats by default; tables (8, 20 or 64)
// runs only that size, for a profiler.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/Figures.h"
#include "bench/common/SqliteFile.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/dataset/ZDBQuery.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/db/Field.h"
#include "tests/engine/sql/ChainedJoins.h"

namespace {

using namespace zdb;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

using bench::Load;
using bench::Median;

class Ours {
 public:
  explicit Ours(std::string file) : file_(std::move(file)) {
    std::filesystem::remove(file_);
    database_.SetDatabaseName("joins");
    database_.SetDatabaseFileName(file_);
    database_.CreateDatabase();
    database_.SetConnected(true);
    if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(database_.Handle()->DatabaseData()))
      disk->SetCommitSyncs(false);
  }
  ~Ours() {
    database_.SetConnected(false);
    std::filesystem::remove(file_);
  }
  void Exec(const std::string& sql) {
    TZDBQuery query(nullptr);
    query.SetDatabaseName("joins");
    query.SQL().SetText(sql);
    query.ExecSQL();
  }
  Lines Query(const std::string& sql) {
    TZDBQuery query(nullptr);
    query.SetDatabaseName("joins");
    query.SQL().SetText(sql);
    query.Open();
    Lines lines;
    for (query.First(); !query.Eof(); query.Next()) {
      std::string line;
      for (db::TField* field : query.Fields()) {
        line += field->IsNull() ? "NULL" : field->AsString();
        line += '|';
      }
      lines.push_back(std::move(line));
    }
    return lines;
  }

 private:
  std::string file_;
  TZDBDatabase database_{nullptr};
};

class Lite {
 public:
  explicit Lite(std::string file) : db_(std::move(file)) {}
  void Exec(const std::string& sql) { db_.Exec(sql.c_str()); }
  Lines Query(const std::string& sql) {
    sqlite3_stmt* s = db_.Prepare(sql.c_str());
    Lines lines;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      std::string line;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        line += text ? text : "NULL";
        line += '|';
      }
      lines.push_back(std::move(line));
    }
    sqlite3_finalize(s);
    db_.Check(rc);
    return lines;
  }

 private:
  bench::SqliteFile db_;
};

// The median time of repeats runs of sql, in milliseconds; lines: the
// rows of the first.
template <class Engine>
double Time(Engine& engine, const std::string& sql, int repeats, Lines& lines) {
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    Lines got = engine.Query(sql);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (i == 0) lines = std::move(got);
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  const int queries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const int only = argc > 3 ? std::atoi(argv[3]) : 0;
  zdb::EngineStartup();
  bool same = true;
  {
    const std::string folder = std::filesystem::temp_directory_path().string();
    Ours ours(folder + "/zdb-joins-bench.dbo");
    Lite lite(folder + "/zdb-joins-bench.sqlite");
    const std::vector<std::string> setup = zdb::test::ChainedJoinSetup(20261225);
    // The tables made first, then their rows in one transaction.
    for (const std::string& statement : setup) {
      if (statement.rfind("CREATE", 0) != 0) continue;
      ours.Exec(statement);
      lite.Exec(statement);
    }
    ours.Exec("START TRANSACTION");
    lite.Exec("BEGIN");
    for (const std::string& statement : setup) {
      if (statement.rfind("CREATE", 0) == 0) continue;
      ours.Exec(statement);
      lite.Exec(statement);
    }
    ours.Exec("COMMIT");
    lite.Exec("COMMIT");
    std::printf(
        "comma joins of %d-row tables under chained equalities, %d queries of each size, each "
        "the median of %d runs; load %s\n",
        zdb::test::kChainedJoinRows, queries, repeats, Load().c_str());
    for (const int tables : {8, 20, 64}) {
      if (only != 0 && only != tables) continue;
      double oursTotal = 0;
      double liteTotal = 0;
      size_t rows = 0;
      bool sizeSame = true;
      for (const std::string& sql :
           zdb::test::ChainedJoinQueries(tables, queries, 1000u + static_cast<uint32_t>(tables))) {
        Lines oursLines;
        Lines liteLines;
        oursTotal += Time(ours, sql, repeats, oursLines);
        liteTotal += Time(lite, sql, repeats, liteLines);
        std::sort(oursLines.begin(), oursLines.end());
        std::sort(liteLines.begin(), liteLines.end());
        if (oursLines != liteLines) {
          sizeSame = false;
          std::printf("  different rows (%zu against %zu): %s\n", oursLines.size(),
                      liteLines.size(), sql.c_str());
        }
        rows += liteLines.size();
      }
      std::printf(
          "%2d tables: ours %.3f ms, SQLite %.3f ms a query; ratio %.2f; %zu rows in all; "
          "results %s; load %s\n",
          tables, oursTotal / queries, liteTotal / queries, oursTotal / liteTotal, rows,
          sizeSame ? "same" : "DIFFERENT", Load().c_str());
      same = same && sizeSame;
    }
  }
  zdb::EngineShutdown();
  return same ? 0 : 1;
}
