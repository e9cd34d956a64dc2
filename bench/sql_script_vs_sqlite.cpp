// Generated SQL scripts of 10,000 small statements run through zdb-sql
// and through the sqlite3 program, both as whole processes on a new
// database file each (each with its own default durability: every
// statement outside a transaction commits, synced), timed in pairs, the two
// programs alternating; with what both printed compared, so that a ratio
// is never taken over different work.
//
//   sql_script_vs_sqlite [pairs [zdb-sql [sqlite3 [keep-script [shape]]]]]
//
// pairs 5 by default; zdb-sql (when not given or empty) defaults to the one built beside this
// program (../tools/zdb-sql), sqlite3 to the one on PATH; a fourth
// argument names a file the script is also written to, for a profiler (the
// last shape's, unless a fifth names the one shape to run).
// The databases go to a folder under TMPDIR: on a disk both programs'
// commit syncs weigh in (sqlite3 syncs twice as often), on a memory file
// system (TMPDIR=/dev/shm/...) only their work does.
//
// The scripts: five tables of seven columns made, their rows inserted one
// statement each into the first, copied into the other four, indexes made
// on them, then single-table queries until 10,000 statements. "mixed", our
// own: 1,000 rows, BETWEEN and short IN lists over the indexed columns
// (and over an IN subquery), each on a table drawn at random. The shapes
// of a public SQL logic suite's files, each query written for every table
// in turn: "in/10" ten rows and IN lists of up to 40 values, "between/1"
// one row and BETWEEN in AND, OR and NOT, "orderby/100" a hundred rows
// ordered by one to three columns. "processes/400", the shape of a script
// run one process per statement (each process opens and closes the file):
// 400 statements, a hundred rows inserted, indexes made and the queries of
// "mixed". What the two print is compared as a multiset of lines without
// the result headers (an empty result has none in sqlite3).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/Figures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStatements = 10000;
constexpr int kTables = 5;
// Statements of the shape run one process each.
constexpr int kProcessStatements = 400;

std::string Word(std::mt19937& random) {
  static const char* const kWords[] = {"alpha", "bravo", "charlie", "delta", "echo",
                                       "fox",   "golf",  "hotel",   "india", "juliet",
                                       "kilo",  "lima",  "mike",    "oscar", "papa"};
  std::uniform_int_distribution<size_t> any(0, std::size(kWords) - 1);
  return std::string(kWords[any(random)]) + std::to_string(any(random));
}

// The statements of a script as they are written.
class Script {
 public:
  int Count() const { return count_; }
  std::string Text() const { return text_.str(); }
  void Add(const std::string& statement) {
    text_ << statement << ";\n";
    ++count_;
  }

 private:
  std::ostringstream text_;
  int count_ = 0;
};

// Five tables of seven columns: rows inserted one statement each into the
// first, copied into the other four, and indexes made on those (the later
// tables more of them; with varied, some descending and one over two
// columns).
void Tables(Script& script, std::mt19937& random, int rows, int values, bool varied) {
  std::uniform_int_distribution<int> value(0, values - 1);
  for (int t = 0; t < kTables; ++t)
    script.Add("CREATE TABLE tab" + std::to_string(t) +
               " (pk INTEGER NOT NULL, col0 INTEGER, col1 FLOAT, col2 VARCHAR(40), col3 INTEGER, "
               "col4 FLOAT, col5 VARCHAR(40), PRIMARY KEY (pk))");
  for (int pk = 0; pk < rows; ++pk) {
    std::ostringstream row;
    row << "INSERT INTO tab0 VALUES (" << pk << ", " << value(random) << ", " << value(random)
        << ".5, '" << Word(random) << "', " << value(random) << ", " << value(random) << ".25, '"
        << Word(random) << "')";
    script.Add(row.str());
  }
  const char* const kIndexed[] = {"col0", "col1", "col3", "col4"};
  for (int t = 1; t < kTables; ++t) {
    const std::string name = "tab" + std::to_string(t);
    script.Add("INSERT INTO " + name + " SELECT * FROM tab0");
    for (int c = 0; c < t && c < 4; ++c) {
      std::string columns = kIndexed[(t + c) % 4];
      if (varied && c % 2 == 1) columns += " DESC";
      if (varied && t == 4 && c == 3) columns += std::string(", ") + kIndexed[(t + c + 1) % 4];
      script.Add("CREATE INDEX idx_" + name + "_" + std::to_string(c) + " ON " + name + " (" +
                 columns + ")");
    }
  }
}

// The queries of our own shape: single-table queries with BETWEEN and
// short IN lists over the indexed columns (and over an IN subquery), each
// on a table drawn at random, until the script has count statements.
void MixedQueries(Script& s, std::mt19937& random, int count) {
  std::uniform_int_distribution<int> value(0, 999);
  std::uniform_int_distribution<int> width(1, 60);
  std::uniform_int_distribution<int> table(0, kTables - 1);
  std::uniform_int_distribution<int> shape(0, 5);
  while (s.Count() < count) {
    const std::string name = "tab" + std::to_string(table(random));
    const int low = value(random);
    const int high = low + width(random);
    std::ostringstream q;
    switch (shape(random)) {
      case 0:
        q << "SELECT pk FROM " << name << " WHERE col0 BETWEEN " << low << " AND " << high;
        break;
      case 1:
        q << "SELECT pk, col0 FROM " << name << " WHERE col3 IN (" << low << ", " << high << ", "
          << value(random) << ", " << value(random) << ")";
        break;
      case 2:
        q << "SELECT pk FROM " << name << " WHERE col4 BETWEEN " << low << " AND " << high
          << ".5 OR col0 IN (" << value(random) << ", " << value(random) << ")";
        break;
      case 3:
        q << "SELECT pk, col2 FROM " << name << " WHERE col1 > " << low << " AND col3 < " << high
          << " AND col0 BETWEEN " << value(random) << " AND " << value(random) << " ORDER BY pk";
        break;
      case 4:
        q << "SELECT pk FROM " << name << " WHERE col3 IN (SELECT col0 FROM " << name
          << " WHERE col4 BETWEEN " << low << " AND " << high << ")";
        break;
      default:
        q << "SELECT pk FROM " << name << " WHERE (col0 BETWEEN " << low << " AND " << high
          << " AND col3 > " << value(random) << ") OR col1 BETWEEN " << value(random) << " AND "
          << value(random) << ".5";
        break;
    }
    s.Add(q.str());
  }
}

// The shape of our own making: 1,000 rows and the queries above.
std::string Mixed() {
  std::mt19937 random(20261219);
  Script s;
  Tables(s, random, 1000, 1000, false);
  MixedQueries(s, random, kStatements);
  return s.Text();
}

// The same on a hundred rows, to be run one process per statement.
std::string Processes() {
  std::mt19937 random(20261223);
  Script s;
  Tables(s, random, 100, 1000, false);
  MixedQueries(s, random, kProcessStatements);
  return s.Text();
}

// The shapes of a public SQL logic suite's files, as far as their
// statements go: each query written once for every table in turn (the
// same condition over tables with other indexes), on small tables.
//
// Ten rows, long IN lists: IN and NOT IN over lists of 1 to 40 values (of
// columns of every type), over a subquery, and beside other conditions.
std::string InLists() {
  std::mt19937 random(20261220);
  Script s;
  Tables(s, random, 10, 100, true);
  std::uniform_int_distribution<int> value(0, 99);
  std::uniform_int_distribution<int> length(1, 40);
  std::uniform_int_distribution<int> shape(0, 4);
  auto list = [&](bool floats) {
    std::ostringstream l;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      if (i > 0) l << ",";
      l << value(random);
      if (floats && random() % 2 == 0) l << ".5";
    }
    return l.str();
  };
  while (s.Count() < kStatements) {
    std::string condition;
    switch (shape(random)) {
      case 0:
        condition = "col0 IN (" + list(false) + ")";
        break;
      case 1:
        condition = "col3 NOT IN (" + list(false) + ")";
        break;
      case 2:
        condition = "col1 IN (" + list(true) + ") OR col4 IN (" + list(true) + ")";
        break;
      case 3:
        condition = "(col0 IN (" + list(false) + ") AND col3 > " + std::to_string(value(random)) +
                    ") OR col4 < " + std::to_string(value(random));
        break;
      default:
        condition = "col3 IN (SELECT col0 FROM tab0 WHERE col0 IN (" + list(false) + "))";
        break;
    }
    for (int t = 0; t < kTables && s.Count() < kStatements; ++t)
      s.Add("SELECT pk FROM tab" + std::to_string(t) + " WHERE " + condition);
  }
  return s.Text();
}

// One row: BETWEEN and NOT BETWEEN over the columns of every type, with
// AND, OR and NOT around them; almost every query answers no row or the
// one.
std::string Betweens() {
  std::mt19937 random(20261221);
  Script s;
  Tables(s, random, 1, 100, true);
  std::uniform_int_distribution<int> value(0, 99);
  std::uniform_int_distribution<int> shape(0, 4);
  std::uniform_int_distribution<int> column(0, 3);
  const char* const kColumns[] = {"col0", "col1", "col3", "col4"};
  auto between = [&](bool negated) {
    const int low = value(random);
    return std::string(kColumns[column(random)]) + (negated ? " NOT BETWEEN " : " BETWEEN ") +
           std::to_string(low) + " AND " + std::to_string(low + value(random) / 2);
  };
  while (s.Count() < kStatements) {
    std::string condition;
    switch (shape(random)) {
      case 0:
        condition = between(false);
        break;
      case 1:
        condition = between(true);
        break;
      case 2:
        condition = between(false) + " AND " + between(false);
        break;
      case 3:
        condition = between(false) + " OR (" + between(true) + " AND " + between(false) + ")";
        break;
      default:
        condition = "NOT (" + between(false) + ") OR col0 > " + std::to_string(value(random));
        break;
    }
    for (int t = 0; t < kTables && s.Count() < kStatements; ++t)
      s.Add("SELECT pk FROM tab" + std::to_string(t) + " WHERE " + condition);
  }
  return s.Text();
}

// A hundred rows, ORDER BY: the result ordered by one to three columns
// (ascending and descending, by name and by number), under a condition on
// an indexed column or none.
std::string OrderBys() {
  std::mt19937 random(20261222);
  Script s;
  Tables(s, random, 100, 100, true);
  std::uniform_int_distribution<int> value(0, 99);
  std::uniform_int_distribution<int> shape(0, 3);
  while (s.Count() < kStatements) {
    const int v = value(random);
    std::string query;
    switch (shape(random)) {
      case 0:
        query = "SELECT pk, col0 FROM %t WHERE col0 > " + std::to_string(v) + " ORDER BY 2, 1";
        break;
      case 1:
        query = "SELECT pk, col3, col2 FROM %t WHERE col3 < " + std::to_string(v) +
                " ORDER BY col3 DESC, pk";
        break;
      case 2:
        query = "SELECT pk FROM %t WHERE col4 BETWEEN " + std::to_string(v) + " AND " +
                std::to_string(v + 30) + " ORDER BY col0, col3 DESC, 1";
        break;
      default:
        query = "SELECT pk, col5 FROM %t ORDER BY col5, 1 DESC";
        break;
    }
    for (int t = 0; t < kTables && s.Count() < kStatements; ++t) {
      std::string text = query;
      text.replace(text.find("%t"), 2, "tab" + std::to_string(t));
      s.Add(text);
    }
  }
  return s.Text();
}

struct Shape {
  const char* name;
  std::string (*script)();
  // Each statement is run by a process of its own.
  bool perStatement = false;
};
const Shape kShapes[] = {
    {"mixed", Mixed},
    {"in/10", InLists},
    {"between/1", Betweens},
    {"orderby/100", OrderBys},
    {"processes/400", Processes, true},
};

// Runs program with args, standard input from in and standard output to
// out (appended to when append); the wall time in milliseconds, or -1 when
// it did not exit with 0.
double Run(const std::vector<std::string>& args, const fs::path& in, const fs::path& out,
           bool append = false) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                   O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// The rows printed, sorted: every line but the headers (which begin with
// the first column's name, pk).
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && (line[0] == 'p' || line[0] == 'P') &&
        (line[1] == 'k' || line[1] == 'K'))
      continue;
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

using bench::Load;
using bench::Median;

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  auto given = [&](int i, std::string fallback) {
    return argc > i && argv[i][0] != '\0' ? std::string(argv[i]) : fallback;
  };
  const std::string zdbSql =
      given(2, (fs::read_symlink("/proc/self/exe").parent_path() / ".." / "tools" / "zdb-sql")
                   .lexically_normal()
                   .string());
  const std::string sqlite3 = given(3, "sqlite3");
  const fs::path dir = fs::temp_directory_path() / "zdb-script-bench";
  const std::string only = argc > 5 ? argv[5] : "";
  bool same = true;
  std::printf(
      "scripts of %d statements (the last shape %d) through zdb-sql and sqlite3, whole "
      "processes, %d pairs, in %s\n",
      kStatements, kProcessStatements, pairs, dir.c_str());
  for (const Shape& shape : kShapes) {
    if (!only.empty() && only != shape.name) continue;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "script.sql";
    const std::string text = shape.script();
    std::ofstream(script) << text;
    if (argc > 4 && argv[4][0] != '\0') std::ofstream(argv[4]) << text;
    const fs::path oursDb = dir / "ours.dbo";
    const fs::path liteDb = dir / "lite.sqlite";
    const fs::path oursOut = dir / "ours.csv";
    const fs::path liteOut = dir / "lite.csv";
    std::vector<fs::path> statements;
    if (shape.perStatement) {
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        statements.push_back(dir / ("statement" + std::to_string(statements.size()) + ".sql"));
        std::ofstream(statements.back()) << line << "\n";
      }
    }
    std::printf("\n%s: %zu bytes%s; load %s\n", shape.name, text.size(),
                shape.perStatement ? ", one process per statement" : "", Load().c_str());
    std::vector<double> ours, lite, ratios;
    bool shapeSame = true;
    for (int i = 0; i < pairs; ++i) {
      // Alternate which goes first, so that neither always meets a warmer
      // cache or a quieter moment.
      double o = 0;
      double l = 0;
      // The whole script, or each statement by a process of its own (the
      // times added up; a failed one fails the pair).
      auto runScript = [&](const std::vector<std::string>& args, const fs::path& db,
                           const fs::path& out) {
        fs::remove(db);
        if (!shape.perStatement) return Run(args, script, out);
        fs::remove(out);
        double total = 0;
        for (const fs::path& statement : statements) {
          const double ms = Run(args, statement, out, true);
          if (ms < 0) return -1.0;
          total += ms;
        }
        return total;
      };
      auto runOurs = [&] { o = runScript({zdbSql, oursDb.string()}, oursDb, oursOut); };
      auto runLite = [&] {
        l = runScript({sqlite3, "-csv", "-header", "-nullvalue", "\\N", liteDb.string()}, liteDb,
                      liteOut);
      };
      if (i % 2 == 0) {
        runOurs();
        runLite();
      } else {
        runLite();
        runOurs();
      }
      if (o < 0 || l < 0) {
        std::printf("pair %d: %s failed\n", i + 1, o < 0 ? "zdb-sql" : "sqlite3");
        return 1;
      }
      if (i == 0 && Lines(oursOut) != Lines(liteOut)) shapeSame = false;
      std::printf("pair %d: zdb-sql %.0f ms, sqlite3 %.0f ms, ratio %.2f\n", i + 1, o, l, o / l);
      ours.push_back(o);
      lite.push_back(l);
      ratios.push_back(o / l);
    }
    std::printf(
        "%s median: zdb-sql %.0f ms, sqlite3 %.0f ms; ratio of medians %.2f, median ratio "
        "%.2f; results %s; load %s\n",
        shape.name, Median(ours), Median(lite), Median(ours) / Median(lite), Median(ratios),
        shapeSame ? "same" : "DIFFERENT", Load().c_str());
    same = same && shapeSame;
  }
  fs::remove_all(dir);
  return same ? 0 : 1;
}
