// TZDBExpression: a parsed expression tree and what its users do with it.
//
// Filters, key searches, field defaults, CHECK constraints and every
// expression of an SQL statement go through it: the text is parsed from the
// tokens of a TZDBLexer into nodes (ZDBExprNode.h, ZDBExprFunctions.h), the
// tree is bound to a cursor's fields or to relational operators, evaluated
// per record or row, split up for the operators, and compiled into the
// record predicates storage tests and plans index scans with
// (ZDBExprPredicate.h).
//
// The parser is a recursive descent with backtracking: every grammar rule
// yields a node, consuming its tokens, or yields nothing and leaves the
// position where it was. Errors end the whole parse. Parsing stops at the
// first token that cannot continue the expression and leaves it current for
// the caller.
//
// Planning a query consumes its conditions: DistributeConditions and
// ExtractJoinPairs move conjuncts out of the tree into the operators (or
// free the join equalities they turn into key pairs), so what stays in a
// WHERE, ON or HAVING expression after planning is what no operator took.
//
// Without a statement (TZDBExprStatementContext) the parser refuses
// subqueries and LASTAUTOINC: a filter, or a default or CHECK text read from
// a database file, never runs a query or opens a table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sql/ZDBExprNode.h"
#include "engine/sql/ZDBLexer.h"

namespace rtl {
class Variant;
}

namespace zdb {

// A (qualifier, column) pair taken out of a join condition.
struct TZDBFieldRef {
  std::string TableName;
  std::string FieldName;
};

// Where DistributeConditions may place a condition.
struct TZDBDistributeOptions {
  // The enclosing query's operator and cursor: a field found there reads
  // the enclosing row (it counts as a constant of the inner query).
  TZDBExprOperator* OuterOperator = nullptr;
  TZDBExprFieldSource* OuterCursor = nullptr;
  // Only the operators' visible columns count.
  bool VisibleOnly = false;
  // The operator's inputs first (an outer join keeps its conditions), so
  // that each condition settles at the deepest operator that can evaluate
  // it.
  bool Descend = true;
  // The root of the condition's query block: the fields it has a column
  // for are the block's own, never the enclosing query's (nullptr: the
  // fields are not marked).
  TZDBExprOperator* Block = nullptr;
};

class TZDBExpression {
 public:
  TZDBExpression();
  // Takes root (CreateFromNode).
  explicit TZDBExpression(TZDBExprNode::Ptr root);
  TZDBExpression(const TZDBExpression&) = delete;
  TZDBExpression& operator=(const TZDBExpression&) = delete;
  ~TZDBExpression();

  TZDBExprNode* Root() const { return root_.get(); }
  // Frees the tree.
  void Clear();

  // ---- parsing ----

  // A cursor's filter: 30119 for a text without a command; otherwise as
  // ParseBooleanExpression without a statement. Field nodes are bound to
  // cursor as they are made.
  void ParseCondition(TZDBExprFieldSource* cursor, std::string_view text, bool caseInsensitive,
                      bool partialCompare);
  // A condition from the lexer's current token; 30118 at the end of the
  // command, 30066 when nothing parses.
  void ParseBooleanExpression(TZDBExprStatementContext* query, TZDBLexer* lexer);
  // A value expression from the lexer's current token (30136 at the end of
  // the command); Root stays empty when none parses.
  void ParseValueExpression(TZDBExprStatementContext* query, TZDBLexer* lexer);
  // A subquery returning any number of rows and columns (30497 at the end).
  void ParseRowSubquery(TZDBExprStatementContext* query, TZDBLexer* lexer);
  // True when text is exactly one value expression and nothing else; any
  // error gives false.
  bool ParseValueText(std::string_view text);

  // The condition of a record search: fieldNames ";"-separated, keyValues
  // one value or a variant array of as many values (30112 otherwise).
  void BuildKeyCondition(TZDBExprFieldSource* cursor, std::string_view fieldNames,
                         const rtl::Variant& keyValues, bool caseInsensitive, bool partialKey);
  // fieldName <op> value (op 1 to 6).
  void BuildFieldCondition(TZDBExprFieldSource* cursor, std::string_view fieldName,
                           const TZDBVariant& value, uint8_t op);

  // Node becomes Root, or is appended to Root's operands.
  void AddConditionNode(TZDBExprNode::Ptr node);
  // Moves other's tree into this one, ANDed with this one's.
  void AndExpression(TZDBExpression& other);
  // An AND root takes the operands of its AND operands.
  void FlattenAnd();

  // ---- binding and evaluation ----

  void BindToCursor(TZDBExprFieldSource* cursor, TZDBExprOperator* op,
                    TZDBExprFieldSource* outerCursor);
  void BindToOperators(TZDBExprOperator* op, TZDBExprOperator* otherOp,
                       TZDBExprFieldSource* outerCursor);
  // The value over row (ZDBRecordPredicate.h; by default the fields read
  // their cursors' current records); nullptr without a root. A NULL value
  // becomes False unless keepNull.
  TZDBVariant* GetValue(bool keepNull, const TZDBRecordRow& row = {});
  // The value as a truth: NULL counts as False; 30110 without a root.
  bool GetBooleanValue(const TZDBRecordRow& row = {});
  TZDBSQLDataType GetDataType();
  int32_t GetDataSize();
  int32_t GetPrecision();
  bool HasAggregate();
  bool IsCountAll();
  void ResetAggregates();
  void Accumulate();
  void SetRowCount(int64_t count);
  bool FetchRow();
  TZDBVariant* GetRowValue(int32_t index);

  // ---- structure, for the relational layer ----

  bool IsEmptyCondition() const;
  bool IsFieldReference() const;
  bool HasFieldReference() const;
  // 30198 unless Root is a field node.
  void GetFieldName(std::string& tableName, std::string& fieldName) const;
  bool IsGroupedBy(std::string_view fieldNames);
  // A field named as a plain item's alias names that item's column, unless
  // isSourceColumn (when given) finds a column of the name.
  void ResolvePseudonyms(std::span<const TZDBPseudonymItem> items, int32_t highIndex,
                         const TZDBIsSourceColumn& isSourceColumn);
  // Hands every conjunct op (or, descending, an input of it) can evaluate
  // to that operator; the tree keeps the rest.
  void DistributeConditions(TZDBExprOperator* op, const TZDBDistributeOptions& options);
  // Some conjunct is an equality between a column of op1 and one of op2 (a
  // question only: nothing is taken out, no column shown, an ambiguous name
  // counts as no pair).
  bool HasJoinPair(TZDBExprOperator* op1, TZDBExprOperator* op2) const;
  // Takes the equalities between a column of op1 and one of op2 out of the
  // tree; the number of pairs.
  int32_t ExtractJoinPairs(TZDBExprOperator* op1, TZDBExprOperator* op2,
                           std::vector<TZDBFieldRef>& fields1, std::vector<TZDBFieldRef>& fields2);
  // The conjuncts of the top-level AND, or the root alone (none when
  // empty), in their order.
  std::vector<TZDBExprNode*> Conjuncts() const;
  // Takes the conjuncts given, each an equality of two columns (a join
  // pair, IsColumnEquality), out of the tree in the tree's order: their
  // two columns as the pairs' two sides.
  void TakeJoinPairs(std::span<TZDBExprNode* const> conjuncts, std::vector<TZDBFieldRef>& fields1,
                     std::vector<TZDBFieldRef>& fields2);
  // node compares two columns of the query for equality (neither of an
  // enclosing query): what a join pair is made of.
  static bool IsColumnEquality(const TZDBExprNode& node);

  // ---- settings ----

  TZDBExprFieldSource* Cursor = nullptr;
  TZDBExprStatementContext* Query = nullptr;
  bool CaseInsensitive = false;
  bool PartialCompare = false;
  bool StrictNulls = true;
  bool InMemory = false;
  std::string DatabaseName;
  std::string SessionName;

 private:
  class Parser;
  // Runs a grammar rule from the lexer's current token; endCode at the end
  // of the command (30118, the condition's, also refuses an empty result).
  template <class Rule>
  TZDBExprNode::Ptr RunParser(TZDBLexer& lexer, int32_t endCode, Rule rule);
  // Query, and its database and session names.
  void TakeStatement(TZDBExprStatementContext* query);

  TZDBExprNode::Ptr root_;
};

// True when value is text that parses as a value expression without field
// references whose value reads differently from the text itself ("NOW",
// "'abc'"); false for "5" or a column name. Such a stored default is
// evaluated for each new record.
bool IsDefaultExpression(const TZDBVariant& value);

}  // namespace zdb
