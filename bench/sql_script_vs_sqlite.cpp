// One generated SQL script of 10,000 small statements run through zdb-sql
// and through the sqlite3 program, both as whole processes on a new
// database file each (each with its own default durability: every
// statement outside a transaction commits, synced), timed in pairs, the two
// programs alternating; with what both printed compared, so that a ratio
// is never taken over different work.
//
//   sql_script_vs_sqlite [pairs [zdb-sql [sqlite3 [keep-script]]]]
//
// pairs 5 by default; zdb-sql (when not given or empty) defaults to the one built beside this
// program (../tools/zdb-sql), sqlite3 to the one on PATH; a fourth
// argument names a file the script is also written to, for a profiler.
// The databases go to a folder under TMPDIR: on a disk both programs'
// commit syncs weigh in (sqlite3 syncs twice as often), on a memory file
// system (TMPDIR=/dev/shm/...) only their work does.
//
// The script: five tables of seven columns made, 1,000 rows inserted one
// statement each into the first, copied into the other four, indexes made
// on them, then single-table queries with BETWEEN and IN over the indexed
// columns (and over an IN subquery) until 10,000 statements. What the two
// print is compared as a multiset of lines without the result headers (an
// empty result has none in sqlite3).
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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStatements = 10000;
constexpr int kRows = 1000;
constexpr int kTables = 5;

std::string Word(std::mt19937& random) {
  static const char* const kWords[] = {"alpha", "bravo", "charlie", "delta", "echo",
                                       "fox",   "golf",  "hotel",   "india", "juliet",
                                       "kilo",  "lima",  "mike",    "oscar", "papa"};
  std::uniform_int_distribution<size_t> any(0, std::size(kWords) - 1);
  return std::string(kWords[any(random)]) + std::to_string(any(random));
}

std::string Script() {
  std::mt19937 random(20261219);
  std::uniform_int_distribution<int> value(0, 999);
  std::uniform_int_distribution<int> width(1, 60);
  std::uniform_int_distribution<int> table(0, kTables - 1);
  std::ostringstream s;
  int statements = 0;
  auto add = [&](const std::string& statement) {
    s << statement << ";\n";
    ++statements;
  };
  for (int t = 0; t < kTables; ++t)
    add("CREATE TABLE tab" + std::to_string(t) +
        " (pk INTEGER NOT NULL, col0 INTEGER, col1 FLOAT, col2 VARCHAR(40), col3 INTEGER, "
        "col4 FLOAT, col5 VARCHAR(40), PRIMARY KEY (pk))");
  for (int pk = 0; pk < kRows; ++pk) {
    std::ostringstream row;
    row << "INSERT INTO tab0 VALUES (" << pk << ", " << value(random) << ", " << value(random)
        << ".5, '" << Word(random) << "', " << value(random) << ", " << value(random) << ".25, '"
        << Word(random) << "')";
    add(row.str());
  }
  const char* const kIndexed[] = {"col0", "col1", "col3", "col4"};
  for (int t = 1; t < kTables; ++t) {
    const std::string name = "tab" + std::to_string(t);
    add("INSERT INTO " + name + " SELECT * FROM tab0");
    for (int c = 0; c < t && c < 4; ++c)
      add("CREATE INDEX idx_" + name + "_" + std::to_string(c) + " ON " + name + " (" +
          kIndexed[(t + c) % 4] + ")");
  }
  std::uniform_int_distribution<int> shape(0, 5);
  while (statements < kStatements) {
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
    add(q.str());
  }
  return s.str();
}

// Runs program with args, standard input from in and standard output to
// out; the wall time in milliseconds, or -1 when it did not exit with 0.
double Run(const std::vector<std::string>& args, const fs::path& in, const fs::path& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Load() {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) != 3) return "?";
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %.1f %.1f", load[0], load[1], load[2]);
  return text;
}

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
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "script.sql";
  const std::string text = Script();
  std::ofstream(script) << text;
  if (argc > 4) std::ofstream(argv[4]) << text;
  const fs::path oursDb = dir / "ours.dbo";
  const fs::path liteDb = dir / "lite.sqlite";
  const fs::path oursOut = dir / "ours.csv";
  const fs::path liteOut = dir / "lite.csv";

  std::printf(
      "script of %d statements (%zu bytes) through zdb-sql and sqlite3, whole processes, "
      "%d pairs, in %s; load %s\n",
      kStatements, text.size(), pairs, dir.c_str(), Load().c_str());
  std::vector<double> ours, lite, ratios;
  bool same = true;
  for (int i = 0; i < pairs; ++i) {
    // Alternate which goes first, so that neither always meets a warmer
    // cache or a quieter moment.
    double o = 0;
    double l = 0;
    auto runOurs = [&] {
      fs::remove(oursDb);
      o = Run({zdbSql, oursDb.string()}, script, oursOut);
    };
    auto runLite = [&] {
      fs::remove(liteDb);
      l = Run({sqlite3, "-csv", "-header", "-nullvalue", "\\N", liteDb.string()}, script, liteOut);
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
    if (i == 0 && Lines(oursOut) != Lines(liteOut)) same = false;
    std::printf("pair %d: zdb-sql %.0f ms, sqlite3 %.0f ms, ratio %.2f\n", i + 1, o, l, o / l);
    ours.push_back(o);
    lite.push_back(l);
    ratios.push_back(o / l);
  }
  std::printf(
      "median: zdb-sql %.0f ms, sqlite3 %.0f ms; ratio of medians %.2f, median ratio "
      "%.2f; results %s; load %s\n",
      Median(ours), Median(lite), Median(ours) / Median(lite), Median(ratios),
      same ? "same" : "DIFFERENT", Load().c_str());
  fs::remove_all(dir);
  return same ? 0 : 1;
}
