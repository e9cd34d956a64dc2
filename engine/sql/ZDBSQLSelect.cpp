/*
 * Turns the text of a SELECT, or of several SELECTs combined by set operations, into a tree of
 * relational operators and runs it. Parsing fills plain members; building the tree then opens the
 * tables, orders the joins, hands conditions to the operators and wraps the result; running it
 * locks, prepares and exposes the result table. Building uses up what parsing left: parts of ON,
 * WHERE and HAVING move into operators, and a remainder is an error unless open conditions are
 * allowed. Parse methods share token_ and stop on the first token after their clause. A lone
 * SELECT is a set expression with one leaf.
 */
#include "engine/sql/ZDBSQLSelect.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBJoinOrder.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLTable.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

namespace {

// A table name and a column name (or alias) as one key, without regard to
// case.
std::string NameKey(std::string_view tableName, std::string_view name) {
  // The separator keeps the two parts apart: without it table "AB" with column "C" and table "A"
  // with column "BC" would give the same key.
  std::string key = rtl::AnsiUpperCase(tableName);
  key += '\x01';
  key += rtl::AnsiUpperCase(name);
  return key;
}

// Digits and nothing else: a sign, a blank or an empty text gives false, so "-1" is handled as a
// name and not as a number.
bool IsInteger(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The digits as a number when it fits an Int32.
bool ToInt32(std::string_view text, int32_t& value) {
  // Both checks are needed: the error code catches a number that is too large, such as
  // 99999999999, and the end pointer catches text that goes on after the digits, such as "12x".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Where a tree's conditions go: with the enclosing query's operator and
// cursor; descend: down to the deepest operator that can evaluate them.
TZDBDistributeOptions Placement(const TZDBTreeOptions& options, bool descend, TZDBAO& block) {
  // The options hold the address of block, so that operator has to outlive their use.
  return {.OuterOperator = options.Outer,
          .OuterCursor = options.OuterCursor,
          .Descend = descend,
          .Block = &block};
}

// The tree's read locks released; any failure is raised as code.
void ReleaseReadLocks(TZDBAO& root, int32_t code) {
  try {
    // The message of the original failure is dropped and replaced by the code passed in, which
    // tells a failed lock attempt from a failure after the tree was prepared.
    root.UnlockTables();
  } catch (const std::exception&) {
    throw EZDBException(code, "Cannot unlock table");
  }
}

// Lets a caller test the pointer alone: a condition with nothing left in it becomes null, and null
// stays null.
std::unique_ptr<TZDBExpression> TakeIfEmpty(std::unique_ptr<TZDBExpression> e) {
  if (e && e->IsEmptyCondition()) return nullptr;
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// The execute frame

TZDBSQLCursorCommand::~TZDBSQLCursorCommand() {
  // The tree goes first, while the other members of the command still exist, whatever order they
  // are declared in.
  OperatorTree.reset();
}

void TZDBSQLCursorCommand::Execute(bool open, bool requestLive, bool& readOnly,
                                   TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) {
  RowsAffected = 0;
  ForgetRun();
  // The old tree is destroyed before the new one is built. The assignment below would otherwise
  // build the new tree while the old one still held its tables.
  OperatorTree.reset();
  OperatorTree =
      BuildOperatorTree({.RequestLive = requestLive, .Outer = outer, .OuterCursor = outerCursor});
  // A statement of its own (no enclosing query) whose result is a copy
  // keeps what it builds, for running again with new parameter values; not
  // in a multi-user database, whose other users could not ask for the
  // tables it keeps open.
  const bool keep = !outer && !outerCursor && !query_.MultiUser() && IntoTableName.empty() &&
                    KeepsItsRun() && !OperatorTree->IsBaseTable() && OperatorTree->CanRunAgain();
  // Has to come before the run, which is what builds the things to be kept. KeepRun comes after
  // it, so a run that throws is not recorded as one that can be repeated.
  if (keep) OperatorTree->KeepForRunningAgain();
  RunTree(open, requestLive, readOnly, outer, outerCursor);
  if (!keep) return;
  KeepRun(OperatorTree->BaseTables());
  keptRequestLive_ = requestLive;
}

// Runs a tree the caller has built and hands over. The run is not recorded for repeating, and an
// earlier recorded one is forgotten, because it belonged to the tree replaced here.
void TZDBSQLCursorCommand::ExecuteTree(std::unique_ptr<TZDBAO> tree, bool open, bool requestLive,
                                       bool& readOnly, TZDBExprOperator* outer,
                                       TZDBExprFieldSource* outerCursor) {
  RowsAffected = 0;
  ForgetRun();
  OperatorTree = std::move(tree);
  RunTree(open, requestLive, readOnly, outer, outerCursor);
}

bool TZDBSQLCursorCommand::CanRunAgain(bool requestLive) const {
  // The kept tree was built for one value of requestLive, which decided whether a bare table had
  // to be copied, so a call with the other value needs a new tree.
  return KeptRun() && requestLive == keptRequestLive_;
}

void TZDBSQLCursorCommand::RunAgain(bool open, bool requestLive, bool& readOnly) {
  RunKept([&] { RunTreeAgain(open, requestLive, readOnly); });
}

void TZDBSQLCursorCommand::RunTreeAgain(bool open, bool requestLive, bool& readOnly) {
  // Takes the kept tree back to its start and sends it through the same steps as a first run. The
  // outer arguments are null because Execute keeps a run only for a statement without an enclosing
  // query.
  OperatorTree->Rewind();
  RunTree(open, requestLive, readOnly, nullptr, nullptr);
}

void TZDBSQLCursorCommand::RunTree(bool open, bool requestLive, bool& readOnly,
                                   TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) {
  // The order matters here: the INTO target is set before the tree produces rows, tables are
  // opened before they are locked, and the result table is touched only after Prepare has
  // succeeded and the locks are gone.
  TZDBAO& root = *OperatorTree;
  const bool hasInto = !IntoTableName.empty();
  const bool intoMemory = InMemory || query_.InMemory();
  std::string intoDatabase = IntoDatabaseName;
  // A target on disk without a database name goes to the query's own database. For a target in
  // memory the name stays as written, even when empty.
  if (hasInto && !intoMemory && intoDatabase.empty()) intoDatabase = query_.DatabaseName();
  if (hasInto && !root.IsBaseTable())
    root.SetIntoTarget(intoMemory, IntoImmediate, intoDatabase, IntoTableName);

  // Read locks on every base table while the tree is materialised; they
  // go again whether or not it could be, a failure to prepare travelling
  // on before one to unlock.
  if (!root.OpenTables()) throw EZDBException(ecSelectTableLocked, "Table is locked");
  // An attempt that gets only some of the locks releases them before it reports failure, so
  // nothing stays locked while waiting for the next attempt. If that release fails, the exception
  // ends the retries.
  const bool locked = query_.StatementLockRetry().Run([&] {
    if (root.LockTables()) return true;
    ReleaseReadLocks(root, ecSelectUnlockFailed);
    return false;
  });
  if (!locked) throw EZDBException(ecSelectTableLocked, "Table is locked");
  TZDBFirstFailure steps;
  steps.Run([&] { root.Prepare(open ? 1 : 0, outer, outerCursor); });
  steps.Run([&] { ReleaseReadLocks(root, ecSQLTableUnlockFailed); });
  steps.Rethrow();

  if (open) {
    // The result can be written to only if a live one was asked for, the database allows writing,
    // and the root is a bare table or INTO is given. A join without INTO is thus read-only even
    // when requestLive is true.
    readOnly = !requestLive || (!root.IsBaseTable() && !hasInto) || query_.ReadOnlyDatabase();
    root.ResultTable()->SetReadOnlyMark(readOnly);
  }
  // An operator given the target above may have written its result there already, which shows in
  // the table name being the target's. A bare table was given no target, and a result under
  // another name did not reach it, so both are copied.
  if (hasInto && (root.IsBaseTable() || root.ResultTable()->TableName() != IntoTableName)) {
    try {
      query_.ImportTable(*root.ResultTable(), {intoDatabase, IntoTableName, intoMemory});
    } catch (const std::exception& e) {
      throw EZDBException::CreateFmt(ecSelectIntoCopyFailed,
                                     "Error importing table. Cannot copy data due to error: %s\r\n",
                                     std::string(e.what()));
    }
  }
}

// The cursor belongs to the result table and that to the operator tree, so the pointer is good
// until the next Execute, ExecuteTree or the end of the command. Before the first run it is null.
TZDBCursor* TZDBSQLCursorCommand::GetResultCursor() {
  TZDBSQLTable* table = GetResultDataSet();
  return table ? &table->Cursor() : nullptr;
}

TZDBSQLTable* TZDBSQLCursorCommand::GetResultDataSet() {
  return OperatorTree ? OperatorTree->ResultTable() : nullptr;
}

// Entered on ORDER and left on the first token after the last term. A term may be a name, a
// qualified name, a column position, a reserved word used as a name, or a parameter; what it
// refers to is settled later by ResolveOrderBy.
void TZDBSQLCursorCommand::ParseOrderBy() {
  NextToken();
  if (!IsKw(kwBy)) RaiseExpected(ecSelectOrderByExpected, "BY");
  NextToken();
  bool first = true;
  while (true) {
    const bool nameLike = IsName() || token_.TokenType == tktInt ||
                          token_.TokenType == tktReservedWord || token_.TokenType == tktParameter;
    if (!nameLike) {
      if (first)
        RaiseAtToken(ecSelectOrderByField,
                     "Field name expected, but '%s' found at line %d, column %d");
      RaiseAtToken(ecSelectOrderByNextField, "Unexpected token '%s' found at line %d, column %d");
    }
    first = false;
    TZDBSortSpecification spec;
    NoteValueShapesStatement();
    // A parameter gives the text of its value as the field name. A value of 2 therefore ends up as
    // "2" and is later read as a column position, just like a 2 written in the statement.
    spec.FieldName = token_.TokenType == tktParameter && token_.ParamValue
                         ? token_.ParamValue->GetAsString()
                         : token_.Text;
    NextToken();
    if (token_.TokenType == tktDot) {
      NextToken();
      if (!IsName() && token_.TokenType != tktReservedWord)
        RaiseAtToken(ecSelectOrderByQualifiedField,
                     "Unexpected token '%s' found at line %d, column %d");
      // The dot shows that the name read first was the table's, so it moves over before FieldName
      // takes the column.
      spec.TableName = std::move(spec.FieldName);
      spec.FieldName = token_.Text;
      NextToken();
    }
    // ASC is the default and leaves no trace in the term.
    if (IsKw(kwAsc)) {
      NextToken();
    } else if (IsKw(kwDesc)) {
      spec.Descending = true;
      NextToken();
    }
    OrderBy.push_back(std::move(spec));
    if (token_.TokenType != tktComma) return;
    NextToken();
  }
}

void TZDBSQLCursorCommand::ResolveOrderBy(TZDBAO& tree) {
  // An empty list leaves the tree's order untouched instead of setting an empty one.
  if (OrderBy.empty()) return;
  TZDBOrderTerms terms;
  for (TZDBSortSpecification& spec : OrderBy) {
    std::string name = spec.FieldName;
    // An unqualified number is a position counted from 1: ORDER BY 2 asks for visible column 1 of
    // the tree. Zero and numbers beyond an Int32 are rejected, while a number after a table name
    // is looked up as a column name.
    if (spec.TableName.empty() && IsInteger(name)) {
      int32_t position = 0;
      if (!ToInt32(name, position) || position < 1)
        throw EZDBException::CreateFmt(ecSQLOrderByFieldNumber,
                                       "Invalid field number in ORDER BY clause: %s", name);
      name = tree.GetVisibleColumnName(position - 1);
    }
    // A result column's name comes first, then the columns it reads.
    int32_t linkNo = spec.TableName.empty() ? tree.FindVisibleColumn(name) : -1;
    if (linkNo < 0) {
      std::vector<int32_t> found;
      const TZDBResultFieldSearch search{.Show = !tree.IsGroupingOperator()};
      if (tree.MatchResultFields(name, spec.TableName, search, &found) == 0)
        throw EZDBException::CreateFmt(ecSelectOrderByColumnNotFound,
                                       "Column '%s' from ORDER BY clause not found", name);
      // Several columns may match a name, and the first of them is used without an error for
      // ambiguity.
      linkNo = found.front();
    }
    // Ordering is case-sensitive.
    terms.push_back({.Field = tree.Link(linkNo).Name, .Descending = spec.Descending});
  }
  tree.SetOrderBy(std::move(terms));
}

// ---------------------------------------------------------------------------
// SELECT: parsing

TZDBSQLSelect::~TZDBSQLSelect() {
  // The tree is a member of the base class, whose destructor runs after the members of this class
  // are gone. Resetting it here lets it go while the select list, references and conditions still
  // exist.
  OperatorTree.reset();
}

// Reads the clauses in their fixed order and stops at the first token that fits none of them. That
// token, for example UNION or a closing parenthesis, is left for the caller. FROM is required; the
// clauses after it are optional.
void TZDBSQLSelect::Parse() {
  CurrentToken();
  if (AtEnd()) throw EZDBException(ecSelectBlank, "Blank SQL command");
  if (!IsKw(kwSelect))
    RaiseAtToken(ecSelectExpected, "SQL token expected, but '%s' found at line %d, column %d");
  NextToken();
  if (IsKw(kwAll)) {
    NextToken();
  } else if (IsKw(kwDistinct)) {
    Distinct = true;
    NextToken();
  }
  if (IsKw(kwTop)) {
    // Accepts a literal or a parameter that has a value, and leaves the token current for the
    // caller to step over. A parameter is read here, at parse time, so a new value takes effect
    // only when the statement is parsed again.
    auto integer = [&](int32_t code) {
      int32_t value = 0;
      if (token_.TokenType == tktInt && ToInt32(token_.Text, value)) return value;
      if (token_.TokenType == tktParameter && token_.ParamValue && !token_.ParamValue->IsNull()) {
        NoteValueShapesStatement();
        return static_cast<int>(token_.ParamValue->GetAsInteger());
      }
      RaiseAtToken(code, "Integer expected, but '%s' found at line %d, column %d");
    };
    NextToken();
    // The count comes first and the starting row second: TOP 10, 5 sets TopCount to 10 and
    // TopFirst to 5. BuildOperatorTree takes a TopCount below zero as no TOP, so TOP 0 is still a
    // limit.
    TopCount = integer(ecSelectTopCount);
    NextToken();
    if (token_.TokenType == tktComma) {
      NextToken();
      TopFirst = integer(ecSelectTopFirst);
      NextToken();
    }
  }
  // A star on its own arrives as a string token; in back quotes it is an ordinary name. Nothing
  // may follow it in the list, so "*, a" fails at the comma where FROM is expected. A qualified
  // "x.*" goes through ParseSelectItem instead.
  if (token_.TokenType == tktString && token_.Text == "*" && !token_.BackQuoted) {
    SelectAll = true;
    NextToken();
  } else {
    ParseSelectItem();
    while (token_.TokenType == tktComma) {
      NextToken();
      ParseSelectItem();
    }
  }
  if (IsKw(kwInto)) ParseInto();
  if (!IsKw(kwFrom)) RaiseExpected(ecSelectFromExpected, "FROM");
  // The join tree nests one level per table after the first; the levels
  // are held to the end of the block, whose conditions run inside it.
  TZDBNestingLevel tables(lexer_);
  ParseFrom(tables);
  if (IsKw(kwWhere)) {
    NextToken();
    Where = ParseCondition();
  }
  if (IsKw(kwGroup)) {
    NextToken();
    if (!IsKw(kwBy)) RaiseExpected(ecSelectGroupByExpected, "BY");
    NextToken();
    ParseFieldList(GroupBy);
  }
  if (IsKw(kwHaving)) {
    NextToken();
    Having = ParseCondition();
  }
  if (IsKw(kwOrder)) ParseOrderBy();
}

std::unique_ptr<TZDBExpression> TZDBSQLSelect::ParseCondition() {
  auto condition = std::make_unique<TZDBExpression>();
  condition->InMemory = query_.InMemory();
  condition->ParseBooleanExpression(this, &lexer_);
  // The expression parser reads from the shared lexer itself, so token_ has to be brought up to
  // where it stopped before the caller looks for the next clause.
  CurrentToken();
  return condition;
}

void TZDBSQLSelect::ResolveAliases(TZDBExpression& condition,
                                   std::span<TZDBAO* const> sources) const {
  // With "*" there is no item list and so no alias to replace.
  if (SelectAll) return;
  std::vector<TZDBPseudonymItem> items;
  for (const TZDBSelectListItem& item : SelectList)
    items.push_back({item.Pseudonym, item.TableName, item.FieldName, item.IsExpression});
  // Tells whether some table in sources has a column of that name, so that an alias can be told
  // from a real column.
  const TZDBIsSourceColumn isSourceColumn = [&](std::string_view tableName,
                                                std::string_view fieldName) {
    for (TZDBAO* source : sources)
      if (source->MatchResultFields(fieldName, tableName, {}, nullptr) > 0) return true;
    return false;
  };
  // The number passed is the index of the last item, so the whole list may be used; for an empty
  // list it would be -1.
  condition.ResolvePseudonyms(items, static_cast<int32_t>(items.size()) - 1, isSourceColumn);
}

// Sorts an item into one of three forms: a plain column, kept as names alone; all columns of a
// table; or a computed value, which keeps its expression. The later steps of BuildOperatorTree
// test these flags, and they may still turn a plain column into a computed one.
void TZDBSQLSelect::ParseSelectItem() {
  if (AtEnd())
    RaiseAtToken(ecSQLExpressionExpected,
                 "Expression expected, but '%s' found at line %d, column %d");
  // Kept so that the error below names the start of the item and not the token where the
  // expression parser gave up.
  const TToken start = token_;
  auto expression = std::make_unique<TZDBExpression>();
  expression->InMemory = query_.InMemory();
  expression->ParseValueExpression(this, &lexer_);
  CurrentToken();
  if (!expression->Root()) {
    token_ = start;
    RaiseAtToken(ecSQLExpressionExpected,
                 "Expression expected, but '%s' found at line %d, column %d");
  }
  TZDBSelectListItem item;
  if (expression->IsFieldReference()) {
    expression->GetFieldName(item.TableName, item.FieldName);
    item.IsAll = item.FieldName == "*";
    // A plain column repeating an earlier plain item is computed.
    if (!item.IsAll &&
        !itemNames_.plainColumns.insert(NameKey(item.TableName, item.FieldName)).second) {
      // In "SELECT a, a" the second item comes here and gets the alias a_1 below. The comparison
      // goes by the written names, so "a" and "x.a" pass as different here and are matched up in
      // BuildOperatorTree.
      item.IsExpression = item.IsRepeated = true;
      item.Expression = std::move(expression);
    }
  } else {
    item.IsExpression = true;
    item.Expression = std::move(expression);
  }
  if (IsKw(kwAs)) {
    NextToken();
    if (!IsName())
      RaiseAtToken(ecSelectFieldAlias,
                   "Field pseudonym expected, but '%s' found at line %d, column %d");
    item.Pseudonym = token_.Text;
    NextToken();
  } else if (IsName() && token_.TokenType != tktReservedWord) {
    // Without AS a reserved word is not taken as an alias; otherwise the FROM or INTO after the
    // last item would be swallowed as its name.
    item.Pseudonym = token_.Text;
    NextToken();
  }
  if (item.IsRepeated && item.Pseudonym.empty()) {
    // column_n with the smallest n no item of the same table uses; names
    // are only ever added, so the search goes on where the last one for
    // this column stopped.
    int32_t& n =
        itemNames_.nextSuffix.try_emplace(NameKey(item.TableName, item.FieldName), 1).first->second;
    for (;; ++n) {
      std::string name = item.FieldName + "_" + std::to_string(n);
      if (itemNames_.used.count(NameKey(item.TableName, name)) == 0) {
        item.Pseudonym = std::move(name);
        // The suffix is not advanced on success. The name is entered as used below, so the next
        // search starts on it, finds it taken and moves on: "SELECT a, a, a" gives a, a_1 and a_2.
        break;
      }
    }
  }
  // The number counts unnamed computed items and not positions: in "SELECT a, b+1, c, d+1" they
  // become Expr1 and Expr2. Repeated columns have their alias by now and do not count.
  if (item.IsExpression && item.Pseudonym.empty())
    item.ComputedName = "Expr" + std::to_string(++itemNames_.computed);
  for (const std::string* name : {&item.FieldName, &item.Pseudonym})
    if (!name->empty()) itemNames_.used.insert(NameKey(item.TableName, *name));
  SelectList.push_back(std::move(item));
}

// Reads INTO, then optionally MEMORY and IMMEDIATE, then a table name with or without a database
// before it. IMMEDIATE is recognised only after MEMORY.
void TZDBSQLSelect::ParseInto() {
  NextToken();
  if (IsKw(kwMemory)) {
    InMemory = true;
    NextToken();
    if (IsKw(kwImmediate)) {
      IntoImmediate = true;
      NextToken();
    }
  }
  IntoTableName = ParseTableNameToken(ecSelectIntoTableName);
  if (token_.TokenType == tktDot) {
    NextToken();
    // The name read first was the database's, which only the dot reveals.
    IntoDatabaseName = std::move(IntoTableName);
    IntoTableName = ParseTableNameToken(ecSelectIntoDatabaseTableName);
  }
}

void TZDBSQLSelect::ParseFrom(TZDBNestingLevel& tables) {
  NextToken();
  // The two codes tell a statement that ends too early from one with a wrong token in the table's
  // place. The check lets reserved words through, since SELECT, MEMORY and names that are also
  // keywords all start a reference.
  auto reference = [&](int32_t endCode, int32_t badCode) {
    if (AtEnd()) RaiseAtToken(endCode, "Table name expected, but '%s' found at line %d, column %d");
    if (!IsName() && token_.TokenType != tktReservedWord && token_.TokenType != tktParameter &&
        token_.TokenType != tktLeftParenthesis)
      RaiseAtToken(badCode, "Table name expected, but '%s' found at line %d, column %d");
    TableReferences.push_back(ParseTableReference(tables));
  };
  reference(ecSelectFromFirstEnd, ecSelectFromFirstBad);
  while (token_.TokenType == tktComma) {
    NextToken();
    // The level is counted before the table is parsed, so that the limit stops a long list before
    // more is built. At the end of the text nothing is counted, and the call below reports the
    // missing table.
    if (!AtEnd()) tables.Deepen(token_);
    reference(ecSelectFromNextEnd, ecSelectFromNextBad);
  }
}

// One reference followed by the joins attached to it. Parentheses come back here through
// ParseSingleReference, which is how a whole join can stand as one input of another.
std::unique_ptr<TZDBTableReference> TZDBSQLSelect::ParseTableReference(TZDBNestingLevel& tables) {
  std::unique_ptr<TZDBTableReference> ref = ParseSingleReference(tables);
  ParseJoins(ref, tables);
  return ref;
}

std::unique_ptr<TZDBTableReference> TZDBSQLSelect::ParseSingleReference(TZDBNestingLevel& tables) {
  auto ref = std::make_unique<TZDBTableReference>();
  // A derived table is met here without its opening parenthesis: the branch below has consumed
  // that and called back, and on return it reads the closing one and the alias. The alias thus
  // lands on the derived table itself.
  if (IsKw(kwSelect)) {
    ref->Kind = TZDBTableReference::kDerived;
    ref->Subquery = std::make_unique<TZDBSQLUnion>(lexer_, query_);
    // A derived table does not see the tables beside it.
    ref->Subquery->EnclosingScope = EnclosingScope;
    ref->Subquery->InMemory = InMemory;
    ref->Subquery->Parse();
    CurrentToken();
    return ref;
  }
  if (token_.TokenType == tktLeftParenthesis) {
    NextToken();
    if (AtEnd() || (!IsName() && token_.TokenType != tktReservedWord &&
                    token_.TokenType != tktParameter && token_.TokenType != tktLeftParenthesis))
      RaiseAtToken(ecSelectFromParenthesised,
                   "Field name expected, but '%s' found at line %d, column %d");
    ref = ParseTableReference(tables);
    if (token_.TokenType == tktRightParenthesis) NextToken();
    ParseAlias(ref->Alias);
    return ref;
  }
  const bool memory = IsKw(kwMemory);
  if (memory) NextToken();
  ref->TableName = ParseTableNameToken(ecSQLTableNameExpected);
  if (token_.TokenType == tktDot) {
    NextToken();
    // As with INTO, a dot turns the first name into the database's.
    ref->DatabaseFileName = std::move(ref->TableName);
    ref->TableName = ParseTableNameToken(ecSQLTableNameExpected);
  }
  // A table of another file is read from that file, also by a query of the
  // MEMORY database.
  ref->InMemory = memory || (ref->DatabaseFileName.empty() && query_.InMemory());
  ParseAlias(ref->Alias);
  ParsePassword(ecSelectFromPassword, ref->Password);
  return ref;
}

// Joins group from the left: "a JOIN b JOIN c" becomes (a JOIN b) JOIN c, because ref stands for
// everything joined so far when the next right input is attached.
void TZDBSQLSelect::ParseJoins(std::unique_ptr<TZDBTableReference>& ref, TZDBNestingLevel& tables) {
  while (true) {
    TZDBJoinKind kind = TZDBJoinKind::Inner;
    bool natural = false;
    if (IsKw(kwCross)) {
      NextToken();
      if (AtEnd() || token_.TokenType != tktReservedWord)
        RaiseAtToken(ecSelectCrossJoin, "Unexpected token '%s' found at line %d, column %d");
      if (!IsKw(kwJoin)) RaiseExpected(ecSelectJoinExpected, "JOIN");
      kind = TZDBJoinKind::Cross;
    } else {
      if (IsKw(kwNatural)) {
        natural = true;
        NextToken();
        if (AtEnd() || token_.TokenType != tktReservedWord)
          RaiseAtToken(ecSelectNaturalJoin, "Unexpected token '%s' found at line %d, column %d");
      }
      // Records the kind and steps over it and an optional OUTER, leaving JOIN as the current
      // token for the common check below.
      auto outerKind = [&](TZDBJoinKind k, int32_t code) {
        kind = k;
        NextToken();
        if (AtEnd() || token_.TokenType != tktReservedWord)
          RaiseAtToken(code, "Unexpected token '%s' found at line %d, column %d");
        if (IsKw(kwOuter)) {
          NextToken();
          if (AtEnd() || token_.TokenType != tktReservedWord)
            RaiseAtToken(ecSelectOuterJoin, "Unexpected token '%s' found at line %d, column %d");
        }
      };
      if (IsKw(kwInner)) {
        NextToken();
        if (AtEnd() || token_.TokenType != tktReservedWord)
          RaiseAtToken(ecSelectInnerJoin, "Unexpected token '%s' found at line %d, column %d");
      } else if (IsKw(kwLeft)) {
        outerKind(TZDBJoinKind::LeftOuter, ecSelectLeftJoin);
      } else if (IsKw(kwRight)) {
        outerKind(TZDBJoinKind::RightOuter, ecSelectRightJoin);
      } else if (IsKw(kwFull)) {
        outerKind(TZDBJoinKind::FullOuter, ecSelectFullJoin);
      } else if (!IsKw(kwJoin)) {
        // No join word here is the normal end of the list, except after NATURAL, which has been
        // consumed and demands a JOIN.
        if (natural) RaiseExpected(ecSelectJoinExpected, "JOIN");
        return;
      }
      if (!IsKw(kwJoin)) RaiseExpected(ecSelectJoinExpected, "JOIN");
    }
    NextToken();
    if (AtEnd() || (!IsName() && token_.TokenType != tktReservedWord &&
                    token_.TokenType != tktParameter && token_.TokenType != tktLeftParenthesis))
      RaiseAtToken(ecSelectJoinTable, "Table name expected, but '%s' found at line %d, column %d");
    // The right input is one reference; further joins bind to the result.
    tables.Deepen(token_);
    std::unique_ptr<TZDBTableReference> right = ParseSingleReference(tables);
    std::unique_ptr<TZDBExpression> on;
    std::vector<std::string> usingFields;
    // A cross or natural join reads no condition. For the other kinds ON and USING may both be
    // missing; an inner join can then still get its key columns from WHERE in ReferenceTree.
    if (kind != TZDBJoinKind::Cross && !natural) {
      if (IsKw(kwOn)) {
        NextToken();
        on = ParseCondition();
      } else if (IsKw(kwUsing)) {
        NextToken();
        if (token_.TokenType != tktLeftParenthesis) RaiseExpected(ecSelectUsingOpen, "(");
        NextToken();
        ParseFieldNameList(usingFields);
        if (token_.TokenType == tktRightParenthesis) NextToken();
      }
    }
    ref->MakeJoin(std::move(right), kind, std::move(on), std::move(usingFields), natural);
  }
}

namespace {

// An alias hides the table's own name, so in "FROM t x" the qualifier t does not match. A derived
// table goes by its alias alone, and a join is searched through both sides without regard to an
// alias of its own.
bool ReferenceNames(const TZDBTableReference& ref, std::string_view qualifier) {
  switch (ref.Kind) {
    case TZDBTableReference::kJoin:
      return ReferenceNames(*ref.Left, qualifier) || ReferenceNames(*ref.Right, qualifier);
    case TZDBTableReference::kDerived:
      return rtl::AnsiSameText(ref.Alias, qualifier);
    default:
      return rtl::AnsiSameText(ref.Alias.empty() ? ref.TableName : ref.Alias, qualifier);
  }
}

}  // namespace

bool TZDBSQLSelect::NamesTable(std::string_view qualifier) const {
  for (const auto& ref : TableReferences)
    if (ReferenceNames(*ref, qualifier)) return true;
  return false;
}

// Looks at the block itself first and then at the derived tables in its FROM list, going down
// through joins with a list of its own instead of by recursion. On this walk a derived table
// counts for what it contains, not for being one.
bool TZDBSQLSelect::UsesSubqueries() const {
  if (HasSubqueries()) return true;
  std::vector<const TZDBTableReference*> pending;
  for (const auto& ref : TableReferences) pending.push_back(ref.get());
  while (!pending.empty()) {
    const TZDBTableReference* ref = pending.back();
    pending.pop_back();
    if (ref->Kind == TZDBTableReference::kJoin) {
      pending.push_back(ref->Left.get());
      pending.push_back(ref->Right.get());
    } else if (ref->Kind == TZDBTableReference::kDerived && ref->Subquery->UsesSubqueries()) {
      return true;
    }
  }
  return false;
}

// To be asked after the tree is built, as ReferenceTree does for a derived table: HasComplexSource
// is set during building, and conditions that operators have taken over no longer count.
bool TZDBSQLSelect::IsSimpleQuery() {
  return !HasComplexSource && (!Where || Where->IsEmptyCondition()) &&
         (!Having || Having->IsEmptyCondition());
}

// ---------------------------------------------------------------------------
// SELECT: the operator tree

std::unique_ptr<TZDBAO> TZDBSQLSelect::ReferenceTree(TZDBTableReference& ref,
                                                     const TZDBTreeOptions& options) {
  // Gives one reference its operator: a bare table is opened, a derived table is built from its
  // own query, and a join first builds both inputs and then settles its key columns and what is
  // left of its condition.
  if (ref.Kind == TZDBTableReference::kTable) {
    // The reference's own database: INTO MEMORY names only the target.
    std::unique_ptr<TZDBSQLTable> table = OpenStatementTable(
        ref.DatabaseFileName, ref.ExternalDatabase, ref.InMemory, ref.Password, ref.TableName);
    auto op = std::make_unique<TZDBAOTable>(query_, ref.TableName, ref.Alias, std::move(table),
                                            ref.ExternalDatabase.get());
    // A table with an alias answers to its own name where nothing else is
    // named so, here or in an enclosing query.
    if (!ref.Alias.empty() && !rtl::AnsiSameText(ref.Alias, ref.TableName))
      op->SetAnswersToTableName(!ScopeNamesTable(ref.TableName));
    return op;
  }
  if (ref.Kind == TZDBTableReference::kDerived) {
    TZDBTreeOptions derived = options;
    // Asking for a live result keeps a derived table over one bare table from being copied first.
    // The operator above reads it anyway, so the copy would be wasted.
    derived.RequestLive = true;
    std::unique_ptr<TZDBAO> tree = ref.Subquery->BuildOperatorTree(derived);
    if (!ref.Subquery->IsSimpleQuery()) HasComplexSource = true;
    return TZDBAOTableExpr::DerivedTable(query_, std::move(tree), ref.Alias);
  }
  std::unique_ptr<TZDBAO> left = ReferenceTree(*ref.Left, options);
  std::unique_ptr<TZDBAO> right = ReferenceTree(*ref.Right, options);
  const bool outerJoin = IsOuterJoinKind(ref.JoinKind);
  TZDBFields keysA;
  TZDBFields keysB;
  // The condition moves out of the reference and into the tree, so a second tree built from the
  // same reference would find no ON here.
  std::unique_ptr<TZDBExpression> on = std::move(ref.OnCondition);
  if (on) {
    TZDBAO* const sides[] = {left.get(), right.get()};
    // Must come before the pairs are extracted: an alias in ON may stand for a column, which
    // counts as a join key only under its real name.
    ResolveAliases(*on, sides);
  }
  if (!ref.Natural && ref.JoinKind != TZDBJoinKind::Cross) {
    if (!ref.UsingFields.empty()) {
      // The qualifier under which an input's columns are found. An input that is not a plain table
      // has its alias and nothing else, so the name is empty when it has none.
      auto nameOf = [](const TZDBTableReference& r) {
        if (r.Kind != TZDBTableReference::kTable) return r.Alias;
        return r.Alias.empty() ? r.TableName : r.Alias;
      };
      for (const std::string& name : ref.UsingFields) {
        keysA.Add(nameOf(*ref.Left), name);
        keysB.Add(nameOf(*ref.Right), name);
      }
    } else {
      std::vector<TZDBFieldRef> a;
      std::vector<TZDBFieldRef> b;
      if (on) on->ExtractJoinPairs(left.get(), right.get(), a, b);
      // WHERE may supply keys only to an inner join. In "a LEFT JOIN b ... WHERE a.id = b.id" a
      // row of a without a match must be dropped by WHERE; with the equality used as a join key,
      // it would come out with nulls instead.
      if (ref.JoinKind == TZDBJoinKind::Inner && Where)
        Where->ExtractJoinPairs(left.get(), right.get(), a, b);
      // The two lists run in parallel: a[i] is the left column and b[i] the right column of one
      // equality.
      for (size_t i = 0; i < a.size(); ++i) {
        keysA.Add(a[i].TableName, a[i].FieldName);
        keysB.Add(b[i].TableName, b[i].FieldName);
      }
    }
  }
  on = TakeIfEmpty(std::move(on));
  // For an outer join the rest of ON stays with the join, because it decides which rows match and
  // not which rows survive. Applied as a filter below, it would lose rows that should appear with
  // nulls.
  auto join = std::make_unique<TZDBAOJoin>(query_, std::move(left), std::move(right), ref.JoinKind,
                                           ref.Natural, &keysA, &keysB,
                                           outerJoin ? std::move(on) : nullptr);
  if (!outerJoin && on) {
    // For an inner join, filtering early gives the same rows, so the rest of ON goes as deep as it
    // can. Whatever no operator under this join can evaluate is an error.
    on->DistributeConditions(join.get(), Placement(options, true, *join));
    if (!on->IsEmptyCondition())
      throw EZDBException(ecSelectOnNotApplicable, "ON condition for JOIN is not applicable");
  }
  return join;
}

std::unique_ptr<TZDBAO> TZDBSQLSelect::TakeNextToJoin(TZDBAO& tree,
                                                      std::vector<std::unique_ptr<TZDBAO>>& rest) {
  // The FROM list in its written order, except where the next table shares
  // no equality of WHERE with the tables before it: then the smallest of
  // those that share one comes first, so that a cross join is made only
  // where no table can join on an equality.
  size_t pick = 0;
  if (Where && !Where->HasJoinPair(&tree, rest.front().get())) {
    int64_t fewest = 0;
    for (size_t i = 1; i < rest.size(); ++i) {
      if (!Where->HasJoinPair(&tree, rest[i].get())) continue;
      const int64_t rows = KnownRows(*rest[i]);
      // Zero doubles as "none found yet", since the search starts at 1. An equal row count keeps
      // the earlier table. If no table shares an equality, pick stays 0 and the written order
      // holds: in "FROM a, b, c WHERE a.x = c.x AND b.y = c.y" the order becomes a, c, b.
      if (pick == 0 || rows < fewest) {
        pick = i;
        fewest = rows;
      }
    }
  }
  std::unique_ptr<TZDBAO> next = std::move(rest[pick]);
  // Erasing, not swapping, keeps the remaining tables in their written order for the next call.
  rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(pick));
  return next;
}

void TZDBSQLSelect::ListAllInWrittenOrder() {
  // The tables and derived tables of the FROM list in their written order,
  // by the names their columns answer to; nothing changes where one has no
  // such name or two have the same.
  std::vector<std::string> names;
  std::function<bool(const TZDBTableReference&)> collect = [&](const TZDBTableReference& ref) {
    // A join with an alias of its own makes the whole rewrite stop, as its tables' names are then
    // not what the columns answer to.
    if (ref.Kind == TZDBTableReference::kJoin)
      return ref.Alias.empty() && collect(*ref.Left) && collect(*ref.Right);
    const std::string& name = ref.Alias.empty() ? ref.TableName : ref.Alias;
    if (name.empty()) return false;
    for (const std::string& other : names)
      if (rtl::AnsiSameText(other, name)) return false;
    names.push_back(name);
    return true;
  };
  for (const auto& ref : TableReferences)
    if (!collect(*ref)) return;
  // Reached only when every name was found and is unique, so an early return above leaves "*" as
  // it was. For "FROM a, b" joined as b, a the list becomes a.*, b.*. The change lasts: a later
  // build sees an ordinary list.
  SelectAll = false;
  SelectList.clear();
  for (std::string& name : names) {
    TZDBSelectListItem item;
    item.IsAll = true;
    item.FieldName.assign(1, '*');
    item.TableName = std::move(name);
    SelectList.push_back(std::move(item));
  }
}

// Works from the tables upwards: sources and joins, computed columns, grouping, select list,
// HAVING, ORDER BY, the rest of WHERE, TOP and a final copy. The variable tree holds the current
// root, and every wrapper takes ownership of the one before. Steps must not be swapped lightly,
// since names and conditions are resolved against the root of the moment.
std::unique_ptr<TZDBAO> TZDBSQLSelect::BuildOperatorTree(const TZDBTreeOptions& options) {
  HasComplexSource = false;
  std::unique_ptr<TZDBAO> tree;
  // WHERE's and HAVING's aliases against the columns of the FROM list,
  // once: the select list is rewritten as the tree is built.
  auto resolveAliases = [&](std::span<const std::unique_ptr<TZDBAO>> sources) {
    if (aliasesResolved_) return;
    std::vector<TZDBAO*> plain;
    for (const auto& source : sources) plain.push_back(source.get());
    for (TZDBExpression* condition : {Where.get(), Having.get()})
      if (condition) ResolveAliases(*condition, plain);
    aliasesResolved_ = true;
  };
  // A single plain table stays the root as it is, which is what allows a live result; everything
  // else goes through the join step, even a lone join or derived table.
  if (TableReferences.size() == 1 && TableReferences[0]->Kind == TZDBTableReference::kTable) {
    tree = ReferenceTree(*TableReferences[0], options);
    resolveAliases({&tree, 1});
  } else {
    std::vector<std::unique_ptr<TZDBAO>> rest;
    for (const auto& ref : TableReferences) rest.push_back(ReferenceTree(*ref, options));
    resolveAliases(rest);
    std::vector<TZDBAO*> references;
    for (const auto& ref : rest) references.push_back(ref.get());
    const std::vector<TZDBJoinStep> plan = PlanJoinOrder(references, Where.get());
    bool reordered = false;
    // Puts one more input on the right of the tree so far. Without column pairs it is a cross
    // join, otherwise an inner join on a[k] = b[k] for all pairs.
    auto joinNext = [&](std::unique_ptr<TZDBAO> next, const std::vector<TZDBFieldRef>& a,
                        const std::vector<TZDBFieldRef>& b) {
      TZDBFields keysA;
      TZDBFields keysB;
      for (size_t k = 0; k < a.size(); ++k) {
        keysA.Add(a[k].TableName, a[k].FieldName);
        keysB.Add(b[k].TableName, b[k].FieldName);
      }
      tree = std::make_unique<TZDBAOJoin>(query_, std::move(tree), std::move(next),
                                          a.empty() ? TZDBJoinKind::Cross : TZDBJoinKind::Inner,
                                          false, &keysA, &keysB, nullptr, true);
    };
    if (!plan.empty()) {
      // The order planned on WHERE's equalities, each join on the pairs
      // that connect its reference to the ones before.
      for (size_t i = 0; i < plan.size(); ++i) {
        const TZDBJoinStep& step = plan[i];
        // With a plan of 0, 2, 1 the second step takes reference 2, so the columns no longer come
        // out as written.
        if (step.Reference != i) reordered = true;
        // The emptied entry stays in rest, because step.Reference is an index into the FROM list
        // and erasing would shift the later ones.
        std::unique_ptr<TZDBAO> next = std::move(rest[step.Reference]);
        if (i == 0) {
          tree = std::move(next);
          continue;
        }
        std::vector<TZDBFieldRef> a;
        std::vector<TZDBFieldRef> b;
        // WHERE is used without a null test: a plan that is not empty rests on its equalities and
        // so requires that there is one.
        Where->TakeJoinPairs(step.Pairs, a, b);
        joinNext(std::move(next), a, b);
      }
    } else {
      tree = std::move(rest.front());
      rest.erase(rest.begin());
      while (!rest.empty()) {
        // Kept for comparison only; the operator it points to is owned by rest and then, if
        // chosen, by next.
        const TZDBAO* written = rest.front().get();
        std::unique_ptr<TZDBAO> next = TakeNextToJoin(*tree, rest);
        if (next.get() != written) reordered = true;
        std::vector<TZDBFieldRef> a;
        std::vector<TZDBFieldRef> b;
        if (Where) Where->ExtractJoinPairs(tree.get(), next.get(), a, b);
        joinNext(std::move(next), a, b);
      }
    }
    // "*" gives the columns in the order of the FROM list, not of the joins.
    if (SelectAll && reordered) ListAllInWrittenOrder();
  }

  // A plain column that names the column of an earlier plain item another
  // way ("b" and "x.b") is a computed copy, as a repeated column is: one
  // column of the tree cannot be shown under two names.
  // A plain column no table of the block has may be the enclosing query's
  // (in a subquery): it is computed, read from there.
  const bool mayReadOuter =
      options.AllowOpenConditions || options.Outer != nullptr || options.OuterCursor != nullptr;
  if (!SelectAll) {
    std::vector<int32_t> claimed;
    for (TZDBSelectListItem& item : SelectList) {
      if (item.IsExpression || item.IsAll || item.FieldName.empty()) continue;
      std::vector<int32_t> found;
      if (tree->MatchResultFields(item.FieldName, item.TableName, {}, &found) == 0) {
        if (!mayReadOuter) continue;
        item.IsExpression = true;
        item.Expression = std::make_unique<TZDBExpression>(
            std::make_unique<TZDBExprNodeField>(nullptr, item.FieldName, item.TableName));
        // The copy takes the column's own name, so the result column is still called what the
        // statement says.
        if (item.Pseudonym.empty()) item.Pseudonym = item.FieldName;
        continue;
      }
      // The comparison uses the number of the matched column, so two spellings of the same column
      // meet here although their names differ.
      if (std::find(claimed.begin(), claimed.end(), found.front()) == claimed.end()) {
        claimed.push_back(found.front());
        continue;
      }
      item.IsExpression = item.IsRepeated = true;
      item.Expression = std::make_unique<TZDBExpression>(
          std::make_unique<TZDBExprNodeField>(nullptr, item.FieldName, item.TableName));
      if (item.Pseudonym.empty()) item.Pseudonym = item.FieldName;
    }
  }

  // An aggregate groups even without GROUP BY: "SELECT count(*) FROM t" makes one group of the
  // whole table. HAVING by itself does not, and is rejected further down.
  bool grouping = GroupBy.Count() > 0;
  if (!SelectAll)
    for (const TZDBSelectListItem& item : SelectList)
      if (item.Expression && item.Expression->HasAggregate()) grouping = true;

  if (grouping || tree->IsBaseTable()) {
    bool computed = false;
    bool aliasGrouped = false;
    // Looks for items that must be computed from the source rows: expressions without an
    // aggregate, and repeated columns. Aggregates are passed over, since the grouping operator
    // produces them.
    for (const TZDBSelectListItem& item : SelectList) {
      if (!(item.IsExpression && item.Expression && !item.Expression->HasAggregate()) &&
          !item.IsRepeated)
        continue;
      computed = true;
      // GROUP BY names the item by its alias only where no column has the
      // name.
      for (const TZDBSelectListItem& g : GroupBy.Items)
        if (!item.Pseudonym.empty() && g.TableName.empty() &&
            rtl::AnsiSameText(item.Pseudonym, g.FieldName) &&
            tree->MatchResultFields(g.FieldName, "", {}, nullptr) == 0)
          aliasGrouped = true;
    }
    // Not grouping means that the root is a bare table here, which has no way to compute a column,
    // so an operator that can goes on top of it.
    if (computed && !grouping) {
      tree = std::make_unique<TZDBAOTableExpr>(query_, std::move(tree));
    } else if (computed && aliasGrouped) {
      // In "SELECT upper(name) AS n, count(*) FROM t GROUP BY n" the value n has to exist as a
      // column before rows can be grouped by it, so it is computed in an operator below the
      // grouping. The outer context is set first because the expressions may read columns of the
      // enclosing query.
      tree = std::make_unique<TZDBAOTableExpr>(query_, std::move(tree));
      tree->SetOuterContext(options.Outer, options.OuterCursor);
      tree->SetSelectList(SelectList, false);
    }
  }
  // First of two passes. It has to come before the grouping operator is added, so that rows are
  // filtered before they are counted and summed. What finds no place here stays in Where for the
  // second pass.
  if (Where) Where->DistributeConditions(tree.get(), Placement(options, true, *tree));
  if (grouping)
    tree = std::make_unique<TZDBAOGroupBy>(query_, std::move(tree), &GroupBy, SelectList);
  // The final select list is set on the root below; a root that already has a list gets a new
  // operator above it to take that one.
  if (tree->HasSelectList()) tree = std::make_unique<TZDBAOTableExpr>(query_, std::move(tree));
  // A one-table DISTINCT is always a de-duplicated copy.
  if (Distinct && tree->IsBaseTable())
    tree = std::make_unique<TZDBAOTableExpr>(query_, std::move(tree));
  // A bare table that was not asked for live must still come out as a copy. The copy is added
  // last, after conditions and order have been set on the table itself. With TOP the limiting
  // operator already stands above the table, so no copy is planned.
  const bool copyLater = !options.RequestLive && tree->IsBaseTable() && TopCount < 0;
  tree->SetOuterContext(options.Outer, options.OuterCursor);
  // Duplicates are removed in one place: here, or by the final copy when there is one.
  tree->SetSelectList(SelectList, Distinct && !copyLater);
  if (Having && !Having->IsEmptyCondition()) {
    if (!grouping)
      throw EZDBException(ecSelectHavingNotApplicable, "'Having' condition is not applicable");
    // Unlike WHERE, HAVING is not sent further down: it judges whole groups, and below this
    // operator there are only single rows.
    Having->DistributeConditions(tree.get(), Placement(options, false, *tree));
    if (!options.AllowOpenConditions && !Having->IsEmptyCondition())
      throw EZDBException(ecSelectHavingNotApplicable, "'Having' condition is not applicable");
  }
  // Comes after the select list, because positions and aliases refer to its columns, and before
  // TOP, so that the rows are in order when the first ones are cut off.
  ResolveOrderBy(*tree);
  if (Where) {
    // Second pass, for conditions that could not be placed before the final operator existed. With
    // open conditions allowed, the remainder stays in Where for the caller; otherwise it is an
    // error.
    Where->DistributeConditions(tree.get(), Placement(options, true, *tree));
    if (!options.AllowOpenConditions && !Where->IsEmptyCondition())
      throw EZDBException(ecSelectWhereNotApplicable, "Search condition is not applicable");
  }
  if (TopCount >= 0) {
    tree = std::make_unique<TZDBAOSQLTopRowCount>(query_, std::move(tree));
    // The starting row goes first here, the reverse of the written order: TOP 10, 5 is passed as
    // 5, 10.
    tree->SetRowLimit(TopFirst, TopCount);
  }
  if (copyLater) {
    tree = std::make_unique<TZDBAOTableExpr>(query_, std::move(tree));
    tree->SetSelectListFromInput(Distinct);
  }
  return tree;
}

// ---------------------------------------------------------------------------
// Query expressions

TZDBQueryExprNode::TZDBQueryExprNode() = default;
TZDBQueryExprNode::~TZDBQueryExprNode() = default;

// Adds an operation on top without changing the address of the node: its present content moves
// into a new left child and the node itself becomes the operation. A caller can go on combining
// through the same pointer, so "a UNION b" followed by EXCEPT c becomes (a UNION b) EXCEPT c.
void TZDBQueryExprNode::Combine(uint8_t kind, std::unique_ptr<TZDBQueryExprNode> right,
                                std::vector<std::string> correspondingFields, bool corresponding,
                                bool hasFields, bool all) {
  auto left = std::make_unique<TZDBQueryExprNode>();
  left->Kind = Kind;
  left->Left = std::move(Left);
  left->Right = std::move(Right);
  left->All = All;
  left->Corresponding = Corresponding;
  left->HasCorrespondingFields = HasCorrespondingFields;
  left->CorrespondingFields = std::move(CorrespondingFields);
  // Moving the SELECT down as well keeps the rule that a leaf has a Select and no children, while
  // an operation has two children and no Select. The methods below follow one or the other without
  // a null test.
  left->Select = std::move(Select);
  Kind = kind;
  Left = std::move(left);
  Right = std::move(right);
  All = all;
  Corresponding = corresponding;
  HasCorrespondingFields = hasFields;
  CorrespondingFields = std::move(correspondingFields);
}

bool TZDBQueryExprNode::IsSimple() const {
  if (Kind == kLeaf) return Select->IsSimpleQuery();
  return Left->IsSimple() && Right->IsSimple();
}

bool TZDBQueryExprNode::HasInto() const {
  if (Kind == kLeaf) return !Select->IntoTableName.empty();
  return Left->HasInto() || Right->HasInto();
}

TZDBSQLUnion::~TZDBSQLUnion() {
  // As in TZDBSQLSelect, the tree has to go while Root and the SELECTs under it still exist.
  OperatorTree.reset();
}

// Entered on the set operator's keyword. The field list is read only after BY, and hasFields tells
// CORRESPONDING BY (...) from plain CORRESPONDING, where the list stays empty.
void TZDBSQLUnion::ParseSetOptions(bool& all, bool& corresponding, bool& hasFields,
                                   std::vector<std::string>& fields) {
  NextToken();
  if (IsKw(kwAll)) {
    all = true;
    NextToken();
  }
  if (IsKw(kwCorresponding)) {
    corresponding = true;
    NextToken();
    if (IsKw(kwBy)) {
      NextToken();
      if (token_.TokenType != tktLeftParenthesis) RaiseExpected(ecSelectUnionOpen, "(");
      NextToken();
      ParseFieldNameList(fields);
      hasFields = true;
      if (token_.TokenType == tktRightParenthesis) NextToken();
    }
  }
}

// One operand: a SELECT, or a whole set expression in parentheses. The parentheses leave no node
// of their own; they work by deciding which operands are combined first.
std::unique_ptr<TZDBQueryExprNode> TZDBSQLUnion::ParsePrimary() {
  if (token_.TokenType == tktLeftParenthesis) {
    NextToken();
    std::unique_ptr<TZDBQueryExprNode> node = ParseExpression();
    if (token_.TokenType == tktRightParenthesis) NextToken();
    return node;
  }
  if (!IsKw(kwSelect)) RaiseExpected(ecSelectUnionSelect, "SELECT");
  auto node = std::make_unique<TZDBQueryExprNode>();
  node->Select = std::make_unique<TZDBSQLSelect>(lexer_, query_);
  node->Select->EnclosingScope = EnclosingScope;
  node->Select->InMemory = InMemory;
  node->Select->Parse();
  CurrentToken();
  return node;
}

// Each operand after the first nests the tree of set operations one level
// deeper.
std::unique_ptr<TZDBQueryExprNode> TZDBSQLUnion::ParseTerm() {
  // INTERSECT is handled one level below UNION and EXCEPT and so binds tighter: "a UNION b
  // INTERSECT c" is a UNION (b INTERSECT c).
  std::unique_ptr<TZDBQueryExprNode> node = ParsePrimary();
  TZDBNestingLevel nesting(lexer_);
  while (IsKw(kwIntersect)) {
    nesting.Deepen(token_);
    bool all = false, corresponding = false, hasFields = false;
    std::vector<std::string> fields;
    ParseSetOptions(all, corresponding, hasFields, fields);
    node->Combine(TZDBQueryExprNode::kIntersect, ParsePrimary(), std::move(fields), corresponding,
                  hasFields, all);
  }
  return node;
}

// Operations of this level group from the left: "a EXCEPT b UNION c" is (a EXCEPT b) UNION c, not
// a EXCEPT (b UNION c), which can give other rows.
std::unique_ptr<TZDBQueryExprNode> TZDBSQLUnion::ParseExpression() {
  std::unique_ptr<TZDBQueryExprNode> node = ParseTerm();
  TZDBNestingLevel nesting(lexer_);
  while (IsKw(kwUnion) || IsKw(kwExcept) || IsKw(kwMinus)) {
    nesting.Deepen(token_);
    // MINUS is a second spelling of EXCEPT.
    const uint8_t kind = IsKw(kwUnion) ? TZDBQueryExprNode::kUnion : TZDBQueryExprNode::kExcept;
    bool all = false, corresponding = false, hasFields = false;
    std::vector<std::string> fields;
    ParseSetOptions(all, corresponding, hasFields, fields);
    node->Combine(kind, ParseTerm(), std::move(fields), corresponding, hasFields, all);
  }
  return node;
}

void TZDBSQLUnion::Parse() {
  CurrentToken();
  Root = ParseExpression();
  if (IsKw(kwOrder)) ParseOrderBy();
  // The last SELECT has already taken a trailing ORDER BY as its own while parsing. In "SELECT a
  // FROM t UNION SELECT a FROM s ORDER BY a" it is meant for the whole result, so it moves up here
  // unless one was read at this level.
  if (OrderBy.empty() && Root->Kind != TZDBQueryExprNode::kLeaf &&
      Root->Right->Kind == TZDBQueryExprNode::kLeaf) {
    OrderBy = std::move(Root->Right->Select->OrderBy);
    Root->Right->Select->OrderBy.clear();
  }
  if (Root->Kind != TZDBQueryExprNode::kLeaf && Root->HasInto())
    throw EZDBException(ecSelectUnionInto,
                        "UNION subselect cannot contain INTO caluse. Use SELECT * INTO table FROM "
                        "(select ... union select ...) instead");
  if (Root->Kind == TZDBQueryExprNode::kLeaf) {
    // RunTree reads the INTO members of the command that is executed, which is this one, so those
    // of a lone SELECT are copied up. InMemory was handed down before parsing, and INTO MEMORY may
    // have turned it on since.
    IntoTableName = Root->Select->IntoTableName;
    IntoDatabaseName = Root->Select->IntoDatabaseName;
    InMemory = Root->Select->InMemory;
    IntoImmediate = Root->Select->IntoImmediate;
  }
}

// Visits the operations with an explicit list, and asks the SELECT at every leaf until one says
// yes.
bool TZDBSQLUnion::UsesSubqueries() const {
  std::vector<const TZDBQueryExprNode*> pending{Root.get()};
  while (!pending.empty()) {
    const TZDBQueryExprNode* node = pending.back();
    pending.pop_back();
    if (node->Kind == TZDBQueryExprNode::kLeaf) {
      if (node->Select->UsesSubqueries()) return true;
      continue;
    }
    pending.push_back(node->Left.get());
    pending.push_back(node->Right.get());
  }
  return false;
}

// Only a single SELECT without subqueries is kept for another run; a set operation is built anew.
bool TZDBSQLUnion::KeepsItsRun() const {
  return Root->Kind == TZDBQueryExprNode::kLeaf && !UsesSubqueries();
}

bool TZDBSQLUnion::IsSimpleQuery() {
  return Root->IsSimple();
}

std::unique_ptr<TZDBAO> TZDBSQLUnion::NodeTree(TZDBQueryExprNode& node,
                                               const TZDBTreeOptions& options) {
  if (node.Kind == TZDBQueryExprNode::kLeaf) return node.Select->BuildOperatorTree(options);
  // The operands are asked for live so that one reading a single bare table is not copied first;
  // the union reads its rows anyway. A lone SELECT above keeps the options as they came.
  TZDBTreeOptions inputs = options;
  inputs.RequestLive = true;
  std::unique_ptr<TZDBAO> left = NodeTree(*node.Left, inputs);
  std::unique_ptr<TZDBAO> right = NodeTree(*node.Right, inputs);
  const uint8_t operation = node.Kind == TZDBQueryExprNode::kUnion       ? TZDBAOUnion::opUnion
                            : node.Kind == TZDBQueryExprNode::kIntersect ? TZDBAOUnion::opIntersect
                                                                         : TZDBAOUnion::opExcept;
  // ALL is passed inverted, as the wish to remove duplicates. A null field list says that no BY
  // list was given, which is different from an empty one.
  return std::make_unique<TZDBAOUnion>(
      query_, std::move(left), std::move(right), operation, options.Outer, options.OuterCursor,
      node.Corresponding, !node.All,
      node.HasCorrespondingFields ? &node.CorrespondingFields : nullptr);
}

std::unique_ptr<TZDBAO> TZDBSQLUnion::BuildOperatorTree(const TZDBTreeOptions& options) {
  std::unique_ptr<TZDBAO> tree = NodeTree(*Root, options);
  // Orders the result of a set operation, or of a SELECT in parentheses followed by ORDER BY. A
  // plain SELECT has resolved its own order while its tree was built, and the list here is then
  // empty.
  ResolveOrderBy(*tree);
  return tree;
}

}  // namespace zdb
