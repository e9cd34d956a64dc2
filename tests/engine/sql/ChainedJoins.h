// Comma joins of many small tables connected by equalities, the shape SQL
// test suites use: 64 tables tN (aN INTEGER PRIMARY KEY, bN INTEGER, xN
// VARCHAR(40)) of ten rows each, aN 1 to 10 and bN drawn from 1 to 10, and
// queries that join some of them in a random written order under a random
// tree of equalities aI = bJ, each table reached from one before it, with a
// constant condition now and then. The same seed makes the same text, for
// our engine and for SQLite alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zdb::test {

constexpr int kChainedJoinTables = 64;
constexpr int kChainedJoinRows = 10;

// The statements that make and fill the tables; withNulls: bN is NULL in
// about one row of twelve.
inline std::vector<std::string> ChainedJoinSetup(uint32_t seed, bool withNulls = false) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(1, kChainedJoinRows);
  std::vector<std::string> statements;
  for (int t = 1; t <= kChainedJoinTables; ++t) {
    const std::string n = std::to_string(t);
    statements.push_back("CREATE TABLE t" + n + " (a" + n + " INTEGER PRIMARY KEY, b" + n +
                         " INTEGER, x" + n + " VARCHAR(40))");
    for (int row = 1; row <= kChainedJoinRows; ++row)
      statements.push_back(
          "INSERT INTO t" + n + " VALUES (" + std::to_string(row) + ", " +
          (withNulls && random() % 12 == 0 ? std::string("NULL") : std::to_string(value(random))) +
          ", 'table t" + n + " row " + std::to_string(row) + "')");
  }
  return statements;
}

// count queries, each a comma join of `tables` distinct tables (2 to 64):
// SELECT of up to seven xN columns FROM the tables in a random order WHERE
// the equalities of a random tree over them, written in a random order.
inline std::vector<std::string> ChainedJoinQueries(int tables, int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<int> all(kChainedJoinTables);
  for (int t = 0; t < kChainedJoinTables; ++t) all[static_cast<size_t>(t)] = t + 1;
  std::vector<std::string> queries;
  for (int q = 0; q < count; ++q) {
    std::shuffle(all.begin(), all.end(), random);
    const std::vector<int> chosen(all.begin(), all.begin() + tables);
    std::vector<std::string> conditions;
    for (int i = 1; i < tables; ++i) {
      const std::string a = std::to_string(chosen[static_cast<size_t>(i)]);
      const std::string b =
          std::to_string(chosen[std::uniform_int_distribution<size_t>(0, i - 1)(random)]);
      // aI = bJ or bI = aJ, either side written first; mostly the key of
      // the table reached, so that a join of many tables still has rows.
      const bool keyOfNew = random() % 4 != 0;
      std::string keySide = "a";
      keySide += keyOfNew ? a : b;
      std::string otherSide = "b";
      otherSide += keyOfNew ? b : a;
      const bool keyFirst = random() % 2 == 0;
      std::string condition = keyFirst ? keySide : otherSide;
      condition += " = ";
      condition += keyFirst ? otherSide : keySide;
      conditions.push_back(std::move(condition));
    }
    std::shuffle(conditions.begin(), conditions.end(), random);
    if (random() % 3 == 0) {
      std::string constant = "a";
      constant += std::to_string(chosen[random() % chosen.size()]);
      constant += " = ";
      constant += std::to_string(1 + random() % kChainedJoinRows);
      conditions.push_back(std::move(constant));
    }
    std::vector<int> shown = chosen;
    std::shuffle(shown.begin(), shown.end(), random);
    shown.resize(std::min<size_t>(shown.size(), 7));
    std::vector<int> written = chosen;
    std::shuffle(written.begin(), written.end(), random);
    std::string sql = "SELECT ";
    for (size_t i = 0; i < shown.size(); ++i) {
      sql += i ? ", x" : "x";
      sql += std::to_string(shown[i]);
    }
    sql += " FROM ";
    for (size_t i = 0; i < written.size(); ++i) {
      sql += i ? ", t" : "t";
      sql += std::to_string(written[i]);
    }
    sql += " WHERE ";
    for (size_t i = 0; i < conditions.size(); ++i) {
      if (i) sql += " AND ";
      sql += conditions[i];
    }
    queries.push_back(sql);
  }
  return queries;
}

}  // namespace zdb::test
