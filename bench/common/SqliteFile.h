// An SQLite database file of the side-by-side benchmarks, without syncs
// (synchronous OFF, journal OFF): made new (an old file of the name goes
// first, and the file goes when done), with the calls that raise on an
// error.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

class SqliteFile {
 public:
  explicit SqliteFile(std::string file) : file_(std::move(file)) {
    std::filesystem::remove(file_);
    Check(sqlite3_open(file_.c_str(), &db_));
    Exec("PRAGMA synchronous=OFF");
    Exec("PRAGMA journal_mode=OFF");
  }
  ~SqliteFile() {
    sqlite3_close(db_);
    std::filesystem::remove(file_);
  }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  sqlite3* Handle() const { return db_; }
  void Check(int rc) const {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  void Exec(const char* sql) const { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
  sqlite3_stmt* Prepare(const char* sql) const {
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr));
    return s;
  }

 private:
  std::string file_;
  sqlite3* db_ = nullptr;
};

}  // namespace bench
