// Query statements: SELECT and the UNION / INTERSECT / EXCEPT trees of
// them, parsed into statement objects and turned into trees of relational
// operators (ZDBRelationalAlgebra.h) that the execute frame prepares.
//
// The execute frame of every result-producing statement lives here too:
// build the tree, read-lock its base tables, prepare (materialise) it,
// unlock, decide whether the result may be edited, and copy an INTO
// result into its table.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLProcessor.h"

namespace zdb {

// How a query's operator tree is built.
struct TZDBTreeOptions {
  // The result may be the base table itself, seen through its condition
  // and a projection, where the query allows it.
  bool RequestLive = false;
  // The enclosing query's operator and cursor, whose row a subquery's
  // references read.
  TZDBExprOperator* Outer = nullptr;
  TZDBExprFieldSource* OuterCursor = nullptr;
  // Conditions no operator of the tree can evaluate stay unplaced instead
  // of raising (a subquery's references to its enclosing query).
  bool AllowOpenConditions = false;
};

class TZDBSQLCursorCommand : public TZDBSQLCommand {
 public:
  using TZDBSQLCommand::TZDBSQLCommand;
  ~TZDBSQLCursorCommand() override;

  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;
  TZDBCursor* GetResultCursor() override;
  TZDBSQLTable* GetResultDataSet() override;
  // A query whose result is a copy keeps its tree, its tables and its
  // result table and runs again with new parameter values (a live result
  // is the table itself, kept by the query while it is open: no).
  bool CanRunAgain(bool requestLive) const override;
  void RunAgain(bool open, bool requestLive, bool& readOnly) override;
  // The tree of the last Execute, rewound and run again (the live select a
  // data change statement keeps).
  void RunTreeAgain(bool open, bool requestLive, bool& readOnly);
  // Runs tree, built from this statement's parse with requestLive and the
  // enclosing operator outer (nullptr: none), as Execute runs the tree it
  // builds (never kept).
  void ExecuteTree(std::unique_ptr<TZDBAO> tree, bool open, bool requestLive, bool& readOnly,
                   TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor);

  virtual bool IsSimpleQuery() = 0;
  virtual std::unique_ptr<TZDBAO> BuildOperatorTree(const TZDBTreeOptions& options) = 0;
  // The statement or a query of its FROM parsed a subquery.
  virtual bool UsesSubqueries() const = 0;

  std::string IntoDatabaseName;
  std::string IntoTableName;
  bool IntoImmediate = false;
  std::vector<TZDBSortSpecification> OrderBy;
  std::unique_ptr<TZDBAO> OperatorTree;

 protected:
  // ORDER BY spec, spec...; the lexer on ORDER.
  void ParseOrderBy();
  // 20243 a column number beyond the visible columns, 30195 a column not
  // found.
  void ResolveOrderBy(TZDBAO& tree);
  // The statement's parse can be run again from its tree (one SELECT).
  virtual bool KeepsItsRun() const { return false; }

 private:
  // Locks, prepares and unlocks the tree, and settles the result.
  void RunTree(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor);

  bool keptRequestLive_ = false;
};

class TZDBSQLSelect : public TZDBSQLCursorCommand {
 public:
  using TZDBSQLCursorCommand::TZDBSQLCursorCommand;
  ~TZDBSQLSelect() override;

  void Parse() override;
  bool IsSimpleQuery() override;
  bool UsesSubqueries() const override;
  std::unique_ptr<TZDBAO> BuildOperatorTree(const TZDBTreeOptions& options) override;
  bool NamesTable(std::string_view qualifier) const override;

  bool Distinct = false;
  int32_t TopCount = -1;
  int32_t TopFirst = -1;
  bool SelectAll = false;
  std::vector<TZDBSelectListItem> SelectList;
  std::vector<std::unique_ptr<TZDBTableReference>> TableReferences;
  std::unique_ptr<TZDBExpression> Where;
  TZDBFields GroupBy;
  std::unique_ptr<TZDBExpression> Having;
  bool HasComplexSource = false;

 private:
  void ParseSelectItem();
  void ParseInto();
  // tables: the levels the FROM list's tables take (one for each after
  // the first, in the list or a join).
  void ParseFrom(TZDBNestingLevel& tables);
  // A reference with the joins that follow it.
  std::unique_ptr<TZDBTableReference> ParseTableReference(TZDBNestingLevel& tables);
  // A table, a derived table or a parenthesised reference, without joins.
  std::unique_ptr<TZDBTableReference> ParseSingleReference(TZDBNestingLevel& tables);
  void ParseJoins(std::unique_ptr<TZDBTableReference>& ref, TZDBNestingLevel& tables);
  // WHERE, HAVING and ON name the select list's aliases where no column
  // of the sources has the name: their aliases are resolved once the
  // sources are known (ResolveAliases).
  std::unique_ptr<TZDBExpression> ParseCondition();
  void ResolveAliases(TZDBExpression& condition, std::span<TZDBAO* const> sources) const;
  std::unique_ptr<TZDBAO> ReferenceTree(TZDBTableReference& ref, const TZDBTreeOptions& options);
  // The reference of rest to join to tree next, taken out of rest.
  std::unique_ptr<TZDBAO> TakeNextToJoin(TZDBAO& tree, std::vector<std::unique_ptr<TZDBAO>>& rest);
  // "*" as "name.*" for each table of the FROM list, in its written order.
  void ListAllInWrittenOrder();

  // The names of the select list so far, for the naming of repeated
  // columns in time linear in the list (keys: table and name, upper-cased).
  struct ItemNames {
    std::unordered_set<std::string> plainColumns;  // plain items' columns
    std::unordered_set<std::string> used;          // column names and aliases
    std::unordered_map<std::string, int32_t> nextSuffix;
    int32_t computed = 0;  // computed items without alias
  };
  ItemNames itemNames_;
  // WHERE's and HAVING's aliases were resolved by an earlier build of the
  // tree.
  bool aliasesResolved_ = false;
};

// A node of a query expression: a leaf SELECT or a set operation.
struct TZDBQueryExprNode {
  enum Kinds : uint8_t { kLeaf = 0, kUnion = 1, kExcept = 2, kIntersect = 3 };

  TZDBQueryExprNode();
  ~TZDBQueryExprNode();
  // The node becomes an operator node; its contents move into Left.
  void Combine(uint8_t kind, std::unique_ptr<TZDBQueryExprNode> right,
               std::vector<std::string> correspondingFields, bool corresponding, bool hasFields,
               bool all);
  bool IsSimple() const;
  bool HasInto() const;

  uint8_t Kind = kLeaf;
  std::unique_ptr<TZDBQueryExprNode> Left;
  std::unique_ptr<TZDBQueryExprNode> Right;
  bool All = false;
  bool Corresponding = false;
  bool HasCorrespondingFields = false;
  std::vector<std::string> CorrespondingFields;
  std::unique_ptr<TZDBSQLSelect> Select;
};

class TZDBSQLUnion : public TZDBSQLCursorCommand {
 public:
  using TZDBSQLCursorCommand::TZDBSQLCursorCommand;
  ~TZDBSQLUnion() override;

  void Parse() override;
  bool IsSimpleQuery() override;
  bool UsesSubqueries() const override;
  std::unique_ptr<TZDBAO> BuildOperatorTree(const TZDBTreeOptions& options) override;

  std::unique_ptr<TZDBQueryExprNode> Root;

 protected:
  bool KeepsItsRun() const override;

 private:
  std::unique_ptr<TZDBQueryExprNode> ParseExpression();
  std::unique_ptr<TZDBQueryExprNode> ParseTerm();
  std::unique_ptr<TZDBQueryExprNode> ParsePrimary();
  // [ALL] [CORRESPONDING [BY (names)]] after a set operator.
  void ParseSetOptions(bool& all, bool& corresponding, bool& hasFields,
                       std::vector<std::string>& fields);
  std::unique_ptr<TZDBAO> NodeTree(TZDBQueryExprNode& node, const TZDBTreeOptions& options);
};

}  // namespace zdb
