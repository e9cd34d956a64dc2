// The relational operators that execute a query: TZDBAO, their base, and
// the six operators the query builder combines into a tree (a base table,
// joins, set operations, a computed copy, grouping and TOP).
//
// An operator has zero, one or two inputs, a list of result-column links
// and a result table. A table operator's result table is the base table
// itself; every other operator materialises its rows into a temporary
// table of the "TEMP" database when it is prepared, applying its row
// condition, DISTINCT and row limit while it copies, and ordering the copy
// through an index of it. Parents then read that table, and the inputs are
// freed.
//
// Rows are produced by a push loop per operator (ProduceRows): it stands
// the inputs on each row in turn and calls the emitter, which copies the
// row's columns into the result table. Joins, set operations and grouping
// are merges over inputs ordered on their key columns through indexes of
// the inputs' tables (a temporary index where none fits), so a join never
// scans one input once per row of the other unless it has no key pair.
//
// Column values travel without copies where they can: a column that comes
// from a table is copied cursor to cursor, and values read for comparisons
// and expressions borrow the record buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBTypes.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBExprSources.h"
#include "engine/sql/ZDBJoinLookup.h"
#include "engine/sql/ZDBLinkIndex.h"
#include "engine/sql/ZDBOrderTerm.h"

namespace zdb {

class TZDBExpression;
class TZDBExternalDatabase;
class TZDBFieldDefs;
class TZDBNameSet;
class TZDBQueryContext;
class TZDBSQLTable;
struct TZDBCursorOptions;

// One item of a select list, also a column of GROUP BY, USING and
// CORRESPONDING BY lists.
struct TZDBSelectListItem {
  std::string TableName;
  bool IsAll = false;  // * or table.*
  std::string FieldName;
  bool IsExpression = false;
  // A plain column that repeats an earlier item and is therefore computed.
  bool IsRepeated = false;
  // Owned until an operator takes it.
  std::unique_ptr<TZDBExpression> Expression;
  std::string Pseudonym;
  // A computed item without alias is shown as Expr1, Expr2 ... in the
  // list's order: the same names at every run.
  std::string ComputedName;

  TZDBSelectListItem();
  ~TZDBSelectListItem();
  TZDBSelectListItem(TZDBSelectListItem&&) noexcept;
  TZDBSelectListItem& operator=(TZDBSelectListItem&&) noexcept;
};

// A list of plain column references.
struct TZDBFields {
  std::vector<TZDBSelectListItem> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void Add(std::string tableName, std::string fieldName);
};

// A qualified name a result column answers to: a table's alias (or name)
// and the column's name in that table.
struct TZDBQualifiedName {
  std::string Qualifier;
  std::string Column;
};

// One result column of an operator.
struct TZDBFieldLink {
  std::string Name;         // unique among the operator's links
  std::string DisplayName;  // the name shown; empty until selected
  TZDBSQLDataType DataType = dtNone;
  int32_t Size = 0;
  int32_t Precision = 0;
  uint8_t BlobCompressionAlgorithm = 0;
  uint8_t BlobCompressionMode = 0;
  int32_t BlobBlockSize = 102400;
  // Where the value comes from: an input operator's link, a table's field
  // (physical number for base tables, visible number for result tables),
  // or Expression.
  class TZDBAO* SourceOperator = nullptr;
  TZDBSQLTable* SourceTable = nullptr;
  int32_t SourceFieldNo = -1;
  bool SourcePhysical = false;
  bool Hidden = false;
  bool IsExpression = false;
  bool IsAggregate = false;
  std::unique_ptr<TZDBExpression> Expression;
  // The qualified names the column answered to through the operator's
  // inputs, kept when the inputs are freed (a correlated subquery binds
  // to the operator's rows after it is materialised).
  std::vector<TZDBQualifiedName> Qualified;

  TZDBFieldLink();
  ~TZDBFieldLink();
  TZDBFieldLink(TZDBFieldLink&&) noexcept;
  TZDBFieldLink& operator=(TZDBFieldLink&&) noexcept;
  // The column as described (name, type, size, visibility), without where
  // its values come from.
  TZDBFieldLink Description() const;
};

// Where CopyFieldToResult reads a column of the current row.
struct TZDBLinkSource {
  enum Kind : uint8_t { Null, FromTable, Value } Kind = Value;
  TZDBSQLTable* Table = nullptr;
  int32_t FieldNo = -1;
  bool Physical = false;
};

// Where the per-row timing lines of materialising go (row number, ": ",
// milliseconds); none by default. Diagnostic only.
using TZDBOperatorTimingHook = std::function<void(std::string_view line)>;
void SetOperatorTimingHook(TZDBOperatorTimingHook hook);

class TZDBAO : public TZDBExprOperator {
 public:
  using Ptr = std::unique_ptr<TZDBAO>;

  TZDBAO(TZDBQueryContext& context, Ptr left, Ptr right, std::string tableName, std::string alias);
  ~TZDBAO() override;
  TZDBAO(const TZDBAO&) = delete;
  TZDBAO& operator=(const TZDBAO&) = delete;

  // ---- the expression layer's view ----

  int32_t AddResultField(std::string_view fieldName, std::string_view tableName,
                         const TZDBResultFieldSearch& search, TZDBExprLink* first) override;
  // 10307 out of range, 10309 a link without source, 10310 hidden.
  void GetFieldValue(TZDBVariant& value, int32_t linkNo, bool allowHidden) override;
  bool IsGroupingOperator() const override { return false; }
  bool IsOuterJoin() const override { return false; }
  // No input of an operator that shows a query's result under its result
  // names: conditions of the enclosing query stop there.
  TZDBExprOperator* LeftInput() const override { return resultNamesOnly_ ? nullptr : left_.get(); }
  TZDBExprOperator* RightInput() const override {
    return resultNamesOnly_ ? nullptr : right_.get();
  }
  // ANDs the condition into the operator's own.
  void AddCondition(std::unique_ptr<TZDBExpression> condition) override;

  // ---- reading the result (after Prepare) ----

  void First();
  void Next();
  bool Eof() const;
  int64_t RecordCount();

  // ---- building ----

  // Names taken again from the sources; clashes get "_1", then counter
  // digits ("name_1", "name_12", "name_123").
  virtual void MakeFieldNamesUnique();
  // Binds the condition, prepares the inputs and materialises.
  virtual void Prepare(uint8_t level, TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor);
  // Ignored with DISTINCT or an order; firstRow < 0 keeps from the first.
  virtual void SetRowLimit(int64_t firstRow, int64_t count);
  virtual void SetSelectList(std::span<TZDBSelectListItem> items, bool distinct);
  // The select list of an operator that copies a query's result: every
  // column as it comes, under its own name.
  void SetSelectListFromInput(bool distinct);
  // The enclosing query's operator and cursor, whose columns the select
  // list's expressions may read (a subquery's select list).
  void SetOuterContext(TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) {
    outer_ = outer;
    outerCursor_ = outerCursor;
  }
  // The links matching tableName.name ("*" for all); their numbers are
  // appended to found.
  virtual int32_t MatchResultFields(std::string_view name, std::string_view tableName,
                                    const TZDBResultFieldSearch& search,
                                    std::vector<int32_t>* found);
  // The order of the result (replacing any order set before).
  void SetOrderBy(TZDBOrderTerms terms);

  void Materialize();

  // ---- preparing the tree again ----

  // Every operator of the tree can be prepared again (RunsAgain), after
  // Rewind, to make its rows again from what the tables and the statement's
  // parameters hold then.
  bool CanRunAgain() const;
  // From now on the tree keeps what materialising frees (each operator's
  // inputs, and the links and expressions that made its rows), so that it
  // can be rewound; before the first Prepare.
  void KeepForRunningAgain();
  // The tree as it was before Prepare, with its result tables kept and
  // emptied at the next Materialize; a base table forgets what its scan
  // found.
  virtual void Rewind();

  void SetIntoTarget(bool inMemory, bool immediate, std::string databaseName,
                     std::string tableName);
  // The rows are told apart by these link names only.
  void SetDistinct(std::vector<std::string> fieldNames);
  // First link whose Name, else DisplayName, equals name (any case); -1.
  int32_t FindFieldLink(std::string_view name) const;
  // 10306 out of range.
  std::string GetFieldName(int32_t linkNo, bool ownName) const;
  // The name the link's column has where it comes from (GetFieldName
  // without own names).
  virtual std::string SourceName(int32_t linkNo) const { return GetFieldName(linkNo, false); }
  // DisplayName of the position-th (0-based) visible column; 20243 beyond.
  std::string GetVisibleColumnName(int32_t position) const;
  // The first column the select list gave name as its alias, else the
  // first visible column shown as name (any case); -1.
  int32_t FindVisibleColumn(std::string_view name) const;

  // Every base table of the tree (Left, then Right): open; read-lock;
  // release. Each answers True when it succeeded for all of them.
  bool OpenTables();
  // The table components of the tree's base tables.
  std::vector<TZDBSQLTable*> BaseTables();
  bool LockTables();
  bool UnlockTables();

  // ---- state ----

  bool IsBaseTable() const { return isBaseTable_; }
  bool IsMaterialised() const { return isMaterialised_; }
  bool HasSelectList() const { return hasSelectList_; }
  bool HasDistinct() const { return hasDistinct_; }
  bool HasOrder() const { return !order_.empty(); }
  const std::string& TableName() const { return tableName_; }
  const std::string& Alias() const { return alias_; }
  void SetAlias(std::string alias) { alias_ = std::move(alias); }
  TZDBSQLTable* ResultTable() const { return resultTable_; }
  // The operator's own temporary table leaves with the caller (INTO).
  int32_t LinkCount() const { return static_cast<int32_t>(links_.size()); }
  const TZDBFieldLink& Link(int32_t linkNo) const { return links_[static_cast<size_t>(linkNo)]; }
  const std::vector<int32_t>& Projection() const { return projection_; }
  TZDBAO* Left() const { return left_.get(); }
  TZDBAO* Right() const { return right_.get(); }
  bool DisableTempFiles() const { return disableTempFiles_; }
  TZDBExpression* Condition() const { return condition_.get(); }
  int64_t RowLimit() const { return rowLimit_; }
  int64_t FirstRowNo() const { return firstRow_; }

  // Where a link's value is read from for the current row.
  virtual TZDBLinkSource ResolveSource(int32_t linkNo);
  // The qualified names a link answers to (appended to names).
  virtual void QualifiedNamesOf(int32_t linkNo, std::vector<TZDBQualifiedName>& names) const;
  // ResolveSource answers alike at every row: no operator on the link's way
  // has two inputs but an inner or cross join (an outer join can make one
  // side NULL, a set operation reads either side).
  bool SourceIsFixed(int32_t linkNo) const;

 protected:
  // Produces the rows of an operator with inputs: for each, the inputs
  // stand on it and emit() is called; emit() answers False to stop.
  virtual void ProduceRows(const std::function<bool()>& emit);
  // Expression links of a grouping operator are evaluated at its rows.
  virtual bool UsesLookAhead() const { return false; }
  // Each link of this operator of two inputs reads the same column of the
  // same input at every row, unless that input is on its NULL row (a join;
  // a set operation reads either side).
  virtual bool LinksKeepTheirInputs() const { return false; }

  // The column the link reads is shown in the operators below that it
  // comes through (each copies only its shown columns); the link itself
  // stays as it is.
  void ShowSource(int32_t linkNo);
  // Appends a link that reads input's link inputLinkNo.
  int32_t AddLinkFromInput(TZDBAO* input, int32_t inputLinkNo, bool hidden);
  // One link per column of input: its projection once a select list was
  // applied (named by display name), else its links (visibleOnly: the
  // visible ones; otherwise all, hidden as they are).
  void LinkInputColumns(TZDBAO& input, bool visibleOnly);
  // Clashing link names get "_1", then counter digits.
  void MakeOwnNamesUnique();
  // The select list's last step: display names made unique, DISTINCT.
  void FinishSelectList(bool distinct);
  TZDBFieldLink& MutableLink(int32_t linkNo) {
    ForgetLinkIndex();
    return links_[static_cast<size_t>(linkNo)];
  }
  std::vector<TZDBFieldLink>& Links() {
    ForgetLinkIndex();
    return links_;
  }
  // Names a link; the index of the links stands while no name changes.
  void SetLinkName(int32_t linkNo, std::string name) {
    std::string& now = links_[static_cast<size_t>(linkNo)].Name;
    if (now == name) return;
    ForgetLinkIndex();
    now = std::move(name);
  }
  // The links changed (their names, sources or number): the index of them
  // is made again when next needed.
  void ForgetLinkIndex();
  // Counts the changes of the links (ForgetLinkIndex): equal counts, the
  // same names.
  uint64_t LinkChanges() const { return linkChanges_; }
  // Orders the result table by the order lists (an index, built when none
  // fits); display names are mapped to link names first.
  void ApplyOrder();
  // The order with display names mapped to link names.
  TZDBOrderTerms MappedOrder() const;
  // The input is materialised or a table: its result table.
  static TZDBSQLTable& InputTable(TZDBAO& input);
  // Evaluates a link's value into value (expression, input or table).
  void ReadLink(TZDBVariant& value, const TZDBFieldLink& link);
  // Frees the inputs once materialised.
  void ReleaseInputs();
  // A fresh result table component of the TEMP database (not created).
  void NewTemporaryResultTable();
  // The options of a result table of the TEMP database.
  TZDBCursorOptions TemporaryResultOptions() const;
  // The result table becomes a table an earlier statement let go of whose
  // fields are fieldDefs, empty and open (TZDBSpareTables); False when
  // none is kept.
  bool TakeSpareResultTable(const TZDBFieldDefs& fieldDefs);
  // The operator itself can be rewound and prepared again (its inputs
  // aside); the operators of more than one input cannot yet.
  virtual bool RunsAgain() const { return false; }
  void SetResultTable(TZDBSQLTable* table, bool owned);

  TZDBQueryContext& context_;
  Ptr left_;
  Ptr right_;
  std::string tableName_;
  std::string alias_;
  uint8_t level_ = 0;
  bool isBaseTable_ = false;
  bool isMaterialised_ = true;
  bool hasSelectList_ = false;
  bool hasExpressionLinks_ = false;
  bool disableTempFiles_ = false;
  bool leftIsNull_ = false;
  bool rightIsNull_ = false;
  bool locked_ = false;
  // The operator shows its input's result (a derived table) and answers
  // only to its own links' names.
  bool resultNamesOnly_ = false;
  // The result table's columns are made: no link is shown any more.
  bool resultFixed_ = false;
  TZDBExprOperator* outer_ = nullptr;
  TZDBExprFieldSource* outerCursor_ = nullptr;
  std::unique_ptr<TZDBExpression> condition_;
  int64_t rowLimit_ = -1;
  int64_t firstRow_ = -1;
  std::vector<TZDBFieldLink> links_;
  std::vector<int32_t> projection_;
  // The aliases the select list gave, with their links, in its order.
  std::vector<std::pair<std::string, int32_t>> givenAliases_;
  bool hasDistinct_ = false;
  std::vector<std::string> distinctFields_;
  std::vector<int32_t> distinctLinks_;
  TZDBOrderTerms order_;
  bool intoSet_ = false;
  bool intoInMemory_ = false;
  bool intoImmediate_ = false;
  std::string intoDatabaseName_;
  std::string intoTableName_;
  TZDBVariant scratch_;

 private:
  void CreateResultTable();
  void FillResultTable();
  // The filled result takes the operator's order: its records sorted in
  // place, or an index of the order made and chosen.
  void OrderResultTable();
  void FinishResultTable();
  void CopyFieldToResult(int32_t linkNo, int32_t resultFieldNo);
  // How FillResultTable copies a visible link into its result column at
  // each row, found at the first row.
  struct TColumnCopy;
  TColumnCopy PlanColumnCopy(int32_t linkNo, int32_t resultFieldNo);

  // The index of the links of an operator with many (TZDBLinkIndex.h),
  // made by the first search that needs it; nullptr otherwise.
  const TZDBLinkIndex* LinkIndex();
  std::unique_ptr<TZDBLinkIndex> linkIndex_;
  uint64_t linkChanges_ = 0;
  // The names a search could find in this operator or below it, so that a
  // search passes by a subtree that has none of them; its own names made
  // again when its links changed, the whole when any operator's did.
  const TZDBNameFilter& SearchableNames();
  TZDBNameFilter ownSearchable_;
  uint64_t ownSearchableAt_ = 0;  // linkChanges_ + 1 when made
  TZDBNameFilter searchable_;
  uint64_t searchableAt_ = 0;  // the count of every operator's link changes + 1
  // The input links a search found, and the links reading one of them,
  // kept for the next search.
  std::vector<int32_t> inputFound_;
  std::vector<int32_t> reading_;

  TZDBSQLTable* resultTable_ = nullptr;
  std::unique_ptr<TZDBSQLTable> ownedResult_;
  // The result's records stand in the operator's order (no index reads
  // them in it).
  bool orderedInPlace_ = false;
  // Kept for running again: the links as they were before materialising
  // (with their expressions), and the row limit the copy cut at.
  bool keepInputs_ = false;
  std::vector<TZDBFieldLink> producing_;
  // The links that read the result table of the last run, kept by Rewind:
  // a run again into the same table by the same links takes them back.
  std::vector<TZDBFieldLink> readers_;
  bool ReadersStillServe() const;
  int64_t keptRowLimit_ = -1;
  // The names and display names of the projection.
  std::vector<std::string> projectionNames_;
  std::vector<std::string> projectionDisplayNames_;
};

// One base table; its result table is the table itself.
class TZDBAOTable : public TZDBAO {
 public:
  // Opens table (10303 with the table's name and message on failure); one
  // hidden link per field.
  TZDBAOTable(TZDBQueryContext& context, std::string tableName, std::string alias,
              std::unique_ptr<TZDBSQLTable> table, TZDBExternalDatabase* externalDatabase);
  ~TZDBAOTable() override;

  void Prepare(uint8_t level, TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) override;
  void SetSelectList(std::span<TZDBSelectListItem> items, bool distinct) override;
  int32_t MatchResultFields(std::string_view name, std::string_view tableName,
                            const TZDBResultFieldSearch& search,
                            std::vector<int32_t>* found) override;
  // Hands the order over to a copy when no index of the table fits it.
  bool TakeOverOrder(TZDBOrderTerms& order);
  // The scan is made again at the next Prepare.
  void Rewind() override;
  void QualifiedNamesOf(int32_t linkNo, std::vector<TZDBQualifiedName>& names) const override;
  // The qualifiers the table answers to: its alias, and its own name when
  // it has no alias or answers to it as well.
  bool NamedBy(std::string_view qualifier) const;
  void SetAnswersToTableName(bool answers) { answersToTableName_ = answers; }

  TZDBSQLTable& Table() const { return *table_; }
  // Read lock through the table's cursor.
  bool LockTable(const TZDBQueryContext& context);
  void UnlockTable();

 protected:
  bool RunsAgain() const override { return true; }

 private:
  std::unique_ptr<TZDBSQLTable> table_;
  bool answersToTableName_ = true;
  // Compiled at Prepare; the expression (condition_) stays this operator's.
  std::shared_ptr<const class TZDBRecordPredicate> predicate_;
};

// The kinds of join, as a FROM clause names them and the join operator
// runs them.
enum class TZDBJoinKind : uint8_t {
  Cross = 0,
  Inner = 1,
  LeftOuter = 2,
  RightOuter = 3,
  FullOuter = 4
};

inline bool IsOuterJoinKind(TZDBJoinKind kind) {
  return kind == TZDBJoinKind::LeftOuter || kind == TZDBJoinKind::RightOuter ||
         kind == TZDBJoinKind::FullOuter;
}

// Cross, inner and outer joins.
//
// A join of a FROM list's chain (chained: the comma joins of a SELECT, each
// of the tables so far with the next) reads its right input through a
// look-up of its key (TZDBJoinLookup) for each row of its left input, and
// a chained inner or cross join on its left, with nothing asked of its
// result (no select list, order, DISTINCT or row limit), is not
// materialised: it hands its rows up as it makes them, so that a chain of
// many joins copies only the rows of the last. Other joins are merges of
// inputs ordered on their keys.
class TZDBAOJoin : public TZDBAO {
 public:
  // keysA and keysB hold the two columns of each pair at the same position
  // (either may name the left one); condition: the rest of an outer join's
  // ON. 10330 / 10332 unequal key lists, 10331 / 10332 a key column not
  // found exactly once, 10334 both columns of one input.
  TZDBAOJoin(TZDBQueryContext& context, Ptr left, Ptr right, TZDBJoinKind kind, bool natural,
             const TZDBFields* keysA, const TZDBFields* keysB,
             std::unique_ptr<TZDBExpression> condition, bool chained = false);
  ~TZDBAOJoin() override;

  bool IsOuterJoin() const override { return IsOuterJoinKind(kind_); }
  void Prepare(uint8_t level, TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) override;
  TZDBJoinKind JoinKind() const { return kind_; }
  bool HasKeys() const { return !leftKeys_.empty(); }
  bool Chained() const { return chained_; }
  // Hands its rows to the join above it instead of materialising them
  // (after Prepare).
  bool Streams() const { return streams_; }
  // A column of a join below takes the name that join found for it when
  // it was made: a deep tree of joins names its columns in time linear in
  // their number.
  std::string SourceName(int32_t linkNo) const override;
  void MakeFieldNamesUnique() override;

 protected:
  void ProduceRows(const std::function<bool()>& emit) override;
  bool LinksKeepTheirInputs() const override { return true; }

 private:
  // The key columns of both inputs' current rows compared: the first
  // comparison that is not equal.
  TZDBCompareResult CompareKeys();
  // Each key of one side's current row is not NULL.
  bool KeysPresent(bool leftSide);
  // The keys of one side's current row become the key of the group being
  // read; KeyEqualsGroup compares them with it.
  void KeepGroupKey(bool leftSide);
  bool KeyEqualsGroup(bool leftSide);
  bool ConditionHolds();
  // Pairs with equal keys; the driving input is Left unless rightDriven.
  void ProduceNestedOrMerge(const std::function<bool()>& emit, bool rightDriven);
  void ProduceFull(const std::function<bool()>& emit);

  // ---- the chain ----
  // Binds the conditions and prepares the inputs (a chained join on the
  // left to stream, the right input's look-up made).
  void PrepareInputs(TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor);
  // The join can hand its rows to a chained join above it.
  bool CanStream() const;
  // The right input's rows by their key.
  void BuildLookup();
  // For each left row, its partners in the right input (every right row
  // without keys); False when emit stopped.
  bool ProduceChained(const std::function<bool()>& emit);
  // ProduceChained with the join's own condition tested first: a streamed
  // join's rows.
  bool StreamRows(const std::function<bool()>& emit);
  // 10328 for a comparison of key values that failed.
  [[noreturn]] void KeyCompareFailed(const std::exception& e) const;

  TZDBJoinKind kind_;
  bool natural_;
  bool chained_;
  bool streams_ = false;
  std::unique_ptr<TZDBExpression> joinCondition_;
  std::vector<int32_t> leftKeys_;   // link numbers of Left
  std::vector<int32_t> rightKeys_;  // link numbers of Right
  TZDBVariant keyA_;
  TZDBVariant keyB_;
  std::vector<uint8_t> matched_;  // rows of a right key group a full join matched
  std::vector<std::unique_ptr<TZDBVariant>> groupKey_;
  // Each link's SourceName as MakeFieldNamesUnique found it.
  std::vector<std::string> sourceNames_;
  // The names MakeFieldNamesUnique gave, kept for the join made over this
  // one, which takes them over with the links it reads from here (its
  // names begin as these do), while LinkChanges is still namesAt_.
  std::unique_ptr<TZDBNameSet> takenNames_;
  uint64_t namesAt_ = 0;
  // A chained join's right rows by key, and a key's values read from a row.
  TZDBJoinLookup lookup_;
  std::vector<std::unique_ptr<TZDBVariant>> keyValues_;
  std::vector<const TZDBVariant*> key_;
};

// UNION, INTERSECT and EXCEPT over two inputs, prepared at once.
class TZDBAOUnion : public TZDBAO {
 public:
  enum Operation : uint8_t { opUnion = 0, opIntersect = 1, opExcept = 2 };

  TZDBAOUnion(TZDBQueryContext& context, Ptr left, Ptr right, uint8_t operation,
              TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor, bool corresponding,
              bool distinct, const std::vector<std::string>* correspondingFields);

  void GetFieldValue(TZDBVariant& value, int32_t linkNo, bool allowHidden) override;
  TZDBLinkSource ResolveSource(int32_t linkNo) override;

 protected:
  void ProduceRows(const std::function<bool()>& emit) override;

 private:
  // The current rows of the two inputs compared column pair by column
  // pair (NULL before any value); 10335 when values do not compare.
  TZDBCompareResult CompareRows();

  uint8_t operation_;
  bool distinctRows_;
  std::vector<int32_t> leftColumns_;   // visible field numbers of Left's table
  std::vector<int32_t> rightColumns_;  // of Right's
  bool onLeft_ = true;
  TZDBVariant valueA_;
  TZDBVariant valueB_;
};

// A computed copy of its input.
class TZDBAOTableExpr : public TZDBAO {
 public:
  TZDBAOTableExpr(TZDBQueryContext& context, Ptr input);
  // The result of a query as a table of the enclosing query (a derived
  // table): its columns under their result names, qualified by alias; the
  // enclosing query's names and conditions do not reach into the query.
  static std::unique_ptr<TZDBAOTableExpr> DerivedTable(TZDBQueryContext& context, Ptr query,
                                                       std::string alias);
  void SetRowLimit(int64_t firstRow, int64_t count) override;
  void Prepare(uint8_t level, TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) override;

 protected:
  void ProduceRows(const std::function<bool()>& emit) override;
  bool RunsAgain() const override { return true; }
};

// GROUP BY and aggregates, over its input ordered by the group columns.
// The input is read once; a group's row is emitted standing on the
// group's last input row (gone back to by bookmark).
class TZDBAOGroupBy : public TZDBAO {
 public:
  // 20245 a group column not found.
  TZDBAOGroupBy(TZDBQueryContext& context, Ptr input, const TZDBFields* groupFields,
                std::span<TZDBSelectListItem> selectItems);
  ~TZDBAOGroupBy() override;

  bool IsGroupingOperator() const override { return true; }
  // 20269 an expression over other columns, 10341 / 10342 a plain column
  // that is no group column.
  void SetSelectList(std::span<TZDBSelectListItem> items, bool distinct) override;
  void Prepare(uint8_t level, TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) override;
  const std::string& GroupFieldNames() const { return groupFieldNames_; }

 protected:
  bool UsesLookAhead() const override { return true; }
  void ProduceRows(const std::function<bool()>& emit) override;

 private:
  void ResetAggregates();
  void Accumulate();
  // The group columns of the input's row against the group's key; 10340.
  bool SameGroup();

  bool wholeTable_;
  std::vector<int32_t> groupLinks_;
  std::string groupFieldNames_;
  // The group columns of the group's first row.
  std::vector<std::unique_ptr<TZDBVariant>> groupKey_;
  TZDBVariant valueA_;
  TZDBVariant valueB_;
};

// TOP n [, m].
class TZDBAOSQLTopRowCount : public TZDBAO {
 public:
  TZDBAOSQLTopRowCount(TZDBQueryContext& context, Ptr input);
  void SetRowLimit(int64_t firstRow, int64_t count) override;

 protected:
  void ProduceRows(const std::function<bool()>& emit) override;
  bool RunsAgain() const override { return true; }
};

}  // namespace zdb
