// The order a comma join is planned in, read from the plan itself: each
// rule of the greedy order on WHERE's equalities shown by a FROM list of a
// few small tables whose row counts decide it (the rows of a comma join
// are the same in any order, so the comparisons with SQLite cannot see a
// wrong order, nor a step that joins on fewer of its equalities than it
// has).
#include "engine/sql/ZDBJoinOrder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sql/ZDBExprNode.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "tests/engine/sql/SQLTestSupport.h"

namespace zdb {
namespace {

// The tables, their columns (a key kX, a value vX; "shared" in two of
// them) and their row counts.
struct Table {
  const char* Name;
  int Rows;
  bool Shared = false;
};
constexpr Table kTables[] = {
    {"ja", 5, true}, {"jb", 3}, {"jc", 8}, {"jd", 2}, {"jf", 3}, {"jg", 6, true},
};

TZDBCursorOptions InMemory() {
  TZDBCursorOptions options;
  options.InMemory = true;
  return options;
}

class JoinOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.DatabaseName = "MEMORY";
    session_.SetConnected(true);
    context_ = std::make_unique<TZDBSessionQueryContext>(session_);
    for (const Table& t : kTables) {
      const std::string x(t.Name + 1);
      const std::string key = "k" + x;
      const std::string value = "v" + x;
      std::vector<test::SQLColumn> columns = {{key.c_str(), dtInteger}, {value.c_str(), dtInteger}};
      if (t.Shared) columns.push_back({"shared", dtInteger});
      std::vector<std::vector<test::SQLValue>> rows;
      for (int r = 1; r <= t.Rows; ++r) rows.push_back({r, r % 3, r});
      for (auto& row : rows) row.resize(columns.size());
      test::MakeSQLTable(session_, t.Name, columns, rows);
    }
  }
  void TearDown() override {
    for (const Table& t : kTables) {
      TZDBSQLTable table(session_, t.Name, InMemory());
      try {
        table.Delete();
      } catch (const std::exception&) {
        // Not made: the test failed before.
      }
    }
  }

  // The plan of FROM `from` (names, "name AS alias" for an alias) WHERE
  // `where`: "jb; ja(ka = kb); jc(kb = kc, vc = va)", each reference by
  // the name it was written with and the equalities of its step as
  // written; "" when the written order is kept.
  std::string Plan(const std::vector<std::string>& from, const std::string& where) {
    std::vector<std::unique_ptr<TZDBAO>> owned;
    std::vector<TZDBAO*> references;
    for (const std::string& written : from) {
      const size_t as = written.find(" AS ");
      const std::string name = written.substr(0, as);
      const std::string alias = as == std::string::npos ? "" : written.substr(as + 4);
      auto table = std::make_unique<TZDBSQLTable>(session_, name, InMemory());
      owned.push_back(
          std::make_unique<TZDBAOTable>(*context_, name, alias, std::move(table), nullptr));
      references.push_back(owned.back().get());
    }
    TZDBExpression condition;
    condition.ParseCondition(nullptr, where, true, false);
    auto column = [](const TZDBExprNode* node) {
      const auto& field = *static_cast<const TZDBExprNodeField*>(node);
      return (field.TableName.empty() ? "" : field.TableName + ".") + field.FieldName;
    };
    std::string plan;
    for (const TZDBJoinStep& step : PlanJoinOrder(references, &condition)) {
      if (!plan.empty()) plan += "; ";
      plan += from[step.Reference];
      for (size_t i = 0; i < step.Pairs.size(); ++i)
        plan += (i ? ", " : "(") + column(step.Pairs[i]->Operand(0)) + " = " +
                column(step.Pairs[i]->Operand(1)) + (i + 1 == step.Pairs.size() ? ")" : "");
    }
    return plan;
  }

  TZDBLocalSession session_;
  std::unique_ptr<TZDBSessionQueryContext> context_;
};

TEST_F(JoinOrderTest, EachStepJoinsTheFewestRowsReachedOnAllItsEqualities) {
  const struct {
    const char* What;
    std::vector<std::string> From;
    const char* Where;
    const char* Plan;
  } cases[] = {
      {"the fewest rows first, then the fewest of those reached",
       {"ja", "jb", "jc"},
       "ka = kb AND kb = kc",
       "jb; ja(ka = kb); jc(kb = kc)"},
      {"a step on every equality to the references before it",
       {"ja", "jb", "jc"},
       "ka = kb AND kc = kb AND vc = va",
       "jb; ja(ka = kb); jc(kc = kb, vc = va)"},
      {"a reference reached before a smaller one that is not; that one starts a cross join",
       {"ja", "jb", "jd", "jc"},
       "ka = kb AND kc = kd",
       "jd; jc(kc = kd); jb; ja(ka = kb)"},
      // jc's 8 rows count as 8 / 10 under an equality with a constant, as
      // 8 / 3 under another comparison: below and above jd's 2.
      {"an equality with a constant", {"jd", "jc"}, "kd = kc AND vc = 1", "jc; jd(kd = kc)"},
      {"a range of a constant", {"jd", "jc"}, "kd = kc AND vc > 1", "jd; jc(kd = kc)"},
      {"equal rows in written order", {"jf", "jb"}, "kf = kb", "jf; jb(kf = kb)"},
      {"names in another case, and an alias",
       {"ja", "jb AS x"},
       "KA = x.Kb",
       "jb AS x; ja(KA = x.Kb)"},
      // Nothing to plan: the written order is kept.
      {"an equality inside one table", {"jc", "jb"}, "kc = vc", ""},
      {"a column two references have", {"ja", "jg", "jb"}, "shared = kb AND ka = kg", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Plan(c.From, c.Where), c.Plan) << c.What;
}

}  // namespace
}  // namespace zdb
