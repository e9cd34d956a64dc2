// SQLite as the oracle of the SQL tests of zdb-sql's runner: a script run
// statement by statement on an SQLite database, each result set as lines
// in the runner's CSV form (a header of column names, then one line per
// row: NULL as \N, integers in decimal, floating values with 15
// significant digits, text as it is), and the rows each other statement
// affected.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace zdb::test {

struct SQLiteOutcome {
  std::vector<std::vector<std::string>> Results;
  std::vector<long long> Affected;
  // The first statement SQLite refused, with its message (empty: none).
  std::string Error;
};

inline std::string FirstWordOf(const char* sql) {
  while (*sql == ' ' || *sql == '\n') ++sql;
  std::string word;
  while (std::isalpha(static_cast<unsigned char>(*sql)))
    word += static_cast<char>(std::toupper(*sql++));
  return word;
}

// One value of a row in the runner's form.
inline std::string SQLiteValueText(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
      return "\\N";
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: {
      char text[40];
      std::snprintf(text, sizeof text, "%.15g", sqlite3_column_double(s, column));
      return text;
    }
    default:
      return reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  }
}

// Runs script on db; stops at the first statement SQLite refuses.
inline SQLiteOutcome RunOnSQLite(sqlite3* db, const std::string& script) {
  SQLiteOutcome outcome;
  const char* at = script.c_str();
  while (*at) {
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, at, -1, &s, &tail) != SQLITE_OK) {
      outcome.Error = std::string(sqlite3_errmsg(db)) + " in " + at;
      return outcome;
    }
    if (!s) break;  // only blanks left
    const int columns = sqlite3_column_count(s);
    std::vector<std::string> lines;
    if (columns > 0) {
      std::string header;
      for (int c = 0; c < columns; ++c) {
        if (c) header += ',';
        header += sqlite3_column_name(s, c);
      }
      lines.push_back(header);
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      std::string line;
      for (int c = 0; c < columns; ++c) {
        if (c) line += ',';
        line += SQLiteValueText(s, c);
      }
      lines.push_back(line);
    }
    if (rc != SQLITE_DONE) {
      outcome.Error = std::string(sqlite3_errmsg(db)) + " in " + at;
      sqlite3_finalize(s);
      return outcome;
    }
    if (columns > 0) {
      outcome.Results.push_back(lines);
    } else {
      const std::string word = FirstWordOf(at);
      outcome.Affected.push_back(
          word == "INSERT" || word == "UPDATE" || word == "DELETE" ? sqlite3_changes(db) : 0);
    }
    sqlite3_finalize(s);
    at = tail;
  }
  return outcome;
}

}  // namespace zdb::test
