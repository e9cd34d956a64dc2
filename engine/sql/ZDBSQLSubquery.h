// TZDBSQLSubquery: a SELECT inside an expression, the node behind a scalar
// subquery, a row subquery, EXISTS, IN and the comparisons with ALL, ANY
// and SOME.
//
// The node remembers where its query starts in the statement's token
// stream. Planning consumes a parsed query, so the node parses it again
// from there whenever it needs another plan; the parse made with the node
// serves its first plan, the result's type and size come from one plan,
// taken once, and the plan that answers a question about the query (its
// correlation, or its placement against the operator it is bound to) is
// kept for its first run when that run has the same enclosing operator. A
// subquery whose conditions can all be placed without an enclosing query
// is not correlated: it is parsed and planned once, placed with any
// operator without a plan, runs once, on its first use, and its result is
// kept (and, for IN, the last value searched and its answer); nesting such
// subqueries costs one parse per level. A correlated one learns once, by a
// plan against a stand-in for the query around it that has every column,
// which names it reads there and how; a placement against another
// operator is answered from those names (looked for, and shown, there as
// its plan would), and only the operator it is bound to gets a plan:
// nesting correlated subqueries costs a few parses per level. A query
// that does not take the stand-in is placed by a plan per operator, as
// before. A node made again by a parse of the enclosing query skips the
// tokens of a query parsed there before and parses it when a plan needs
// it. A correlated one is answered again for every
// evaluation, with the enclosing row visible to it: the row under test
// when a table's scan evaluates the condition, else the current row of the
// enclosing operator or cursor. Its query is parsed and run again each
// time, unless its result is live (one table seen through a condition,
// which reads the enclosing row whenever it is tested): that result is kept
// and read again.
//
// IN over a kept result searches the result's first column sorted in
// memory (up to a bound; a larger result is searched through an index of
// it), with the comparison of a search: whole values, case-sensitive, NULL
// equal to NULL; integers looked for among integers by their numbers. A
// correlated subquery keeps its tables open between runs.
//
// The lexer is the enclosing statement's and must outlive the node; the
// node repositions it, so it is used only by the statement that owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBExprNode.h"

namespace zdb {

class TZDBAO;
class TZDBCursorFieldSource;
class TZDBLexer;
class TZDBQueryContext;
class TZDBSQLCommand;
class TZDBSQLTable;
class TZDBSQLUnion;

// Counts of the work subqueries did in this process, for tests and
// diagnostics: executions of a query, and searches of a result for IN.
struct TZDBSubqueryStats {
  int64_t Runs = 0;
  int64_t Searches = 0;
  int64_t Parses = 0;
};
TZDBSubqueryStats& SubqueryStats();

class TZDBSQLSubquery final : public TZDBExprNodeSubquery {
 public:
  // Made at the lexer's current token (the query's SELECT): the query is
  // parsed (the lexer is left after it) and its correlation decided.
  // scope: the statement whose expression holds the node, whose tables
  // the query may name.
  TZDBSQLSubquery(TZDBLexer& lexer, TZDBQueryContext& query, bool singleColumn, bool singleRow,
                  const TZDBSQLCommand* scope);
  ~TZDBSQLSubquery() override;

  // The first column of the first row; NULL without a row.
  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  // The values of the first row (all NULL without one).
  bool FetchRow() override;
  // A value of the fetched row; nullptr beyond its columns.
  TZDBVariant* GetRowValue(int32_t index) override;
  bool HasRows(const TZDBRecordRow& row) override;
  bool Contains(const TZDBVariant& value, const TZDBRecordRow& row) override;
  bool QuantifiedMatch(uint8_t op, uint8_t quantifier, const TZDBVariant& value,
                       const TZDBRecordRow& row) override;

  void BindToOperators(TZDBExprOperator* op, TZDBExprOperator* otherOp,
                       TZDBExprFieldSource* outerCursor) override;
  void BindToCursor(TZDBExprFieldSource* cursor, TZDBExprOperator* op,
                    TZDBExprFieldSource* outerCursor) override;
  // Of the first visible column, from a plan of the query.
  TZDBSQLDataType GetDataType() override;
  int32_t GetDataSize() override;
  // Every condition of the query can be placed with op as the enclosing
  // operator.
  bool CanEvaluateOn(TZDBExprOperator* op, TZDBExprOperator* outerOp, bool visibleOnly,
                     TZDBExprFieldSource* outerCursor) override;

  // Decided at the first use, once the enclosing statement is parsed
  // whole (its FROM follows its select list).
  bool Correlated();

 private:
  // The query parsed again from its first token.
  std::unique_ptr<TZDBSQLUnion> Reparse();
  // A correlated query's names of the query around it, learnt once for
  // its place in the statement by a plan against an enclosing operator
  // that has every column (TZDBSubqueryFacts::OuterNames).
  void LearnOuterNames();
  // Whether op answers every one of those names as the query's plan
  // against op would find them (showing the columns there as it would).
  bool AnswersOuterNames(TZDBExprOperator& op) const;
  // The parse made with the node when no plan took it yet, else a new one;
  // the lexer left where it was.
  std::unique_ptr<TZDBSQLUnion> TakeParse();
  // Runs the query (or takes the kept result) and answers action's answer
  // over its result table; a correlated query is freed afterwards.
  template <class Action>
  auto Run(const TZDBRecordRow& row, Action action);
  // The result's first column ordered by an index, for the searches of a
  // kept result.
  void IndexFirstColumn(TZDBSQLTable& table);
  // The result's first visible column's type and size, from one plan (not
  // run) with the enclosing operator and cursor, taken once.
  void LearnType();
  // The type and size known; kept for the query's other nodes when it is
  // not correlated.
  void KnowType(TZDBSQLDataType type, int32_t size);
  // The enclosing operator and cursor change.
  void Rebind(TZDBExprOperator* op, TZDBExprFieldSource* cursor);
  // A correlated query's tables stay open between its runs, so that each
  // run finds them loaded.
  void KeepTablesOpen(TZDBSQLUnion& query);
  // The first column of a kept result, sorted, for IN; False (nothing
  // kept) for a result too large to hold.
  bool LoadValues(TZDBSQLTable& result);
  // The first column's values, sorted (when LoadValues kept the result).
  void LoadVariants(TZDBSQLTable& result);
  // The first column's row count, NULLs, least and greatest value: what
  // ALL and ANY compare with (kept with a kept result).
  struct TColumnSummary {
    int64_t Rows = 0;
    bool HasNull = false;
    bool HasValue = false;
    TZDBVariant Least;
    TZDBVariant Greatest;
  };
  const TColumnSummary& Summarize(TZDBSQLTable& result);
  // n is one of the kept integers.
  bool HasInteger(int64_t n) const;
  // Some row's first column equals value (not NULL), by the kept values or
  // a search.
  bool FindEqual(TZDBSQLTable& result, const TZDBVariant& value);

  TZDBLexer& lexer_;
  TZDBQueryContext& query_;
  const bool singleColumn_;
  const bool singleRow_;
  int32_t startCommand_ = 0;
  int32_t startToken_ = 0;
  const TZDBSQLCommand* scope_;
  bool correlationKnown_ = false;
  bool correlated_ = false;
  TZDBExprOperator* outerOperator_ = nullptr;
  // The operator Rebind is binding the query to, while it plans against it.
  TZDBExprOperator* pendingOperator_ = nullptr;
  TZDBExprFieldSource* outerCursor_ = nullptr;
  // outerCursor_ as a view of a storage cursor (whose record buffer a run
  // points at the row under test), else null: found once per binding.
  TZDBCursorFieldSource* outerSource_ = nullptr;
  std::unique_ptr<TZDBSQLUnion> union_;
  std::unique_ptr<TZDBSQLUnion> parsed_;
  // A plan made for a question (CanEvaluateOn), with its parse, kept for
  // the query's first run against the same enclosing operator.
  std::unique_ptr<TZDBSQLUnion> planned_;
  std::unique_ptr<TZDBAO> plannedTree_;
  TZDBExprOperator* plannedOuter_ = nullptr;
  bool typeKnown_ = false;
  TZDBSQLDataType dataType_ = dtNone;
  int32_t dataSize_ = 0;
  bool indexed_ = false;
  bool hasRowsKnown_ = false;
  bool hasRows_ = false;
  bool valuesLoaded_ = false;
  bool valuesKept_ = false;
  bool variantsLoaded_ = false;
  std::vector<std::unique_ptr<TZDBVariant>> values_;
  // The kept values as numbers, when every one is an integer, sorted; and
  // when they lie close together, a bit for each number from the least.
  std::vector<int64_t> integers_;
  std::vector<uint64_t> present_;
  bool integersKept_ = false;
  std::vector<std::unique_ptr<TZDBSQLTable>> keptTables_;
  std::vector<std::unique_ptr<TZDBVariant>> rowValues_;
  TZDBVariant scratch_;
  TZDBVariant lastSearchValue_;
  bool lastFound_ = false;
  bool lastValid_ = false;
  int64_t lastInteger_ = 0;
  bool lastIntegerValid_ = false;
  TColumnSummary summary_;
  bool summaryKept_ = false;
};

}  // namespace zdb
