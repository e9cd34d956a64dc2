// TZDBSQLProcessor: runs the SQL script of one query, statement by
// statement, and the statement base classes with the parsing every
// statement shares.
//
// The pipeline, and who owns what at each step:
//
//   1. Lexer (ZDBLexer.h). The processor makes a fresh TZDBLexer over the
//      script and the parameter values on every run and owns it; it splits
//      the text into commands at ";" and copies parameter values into the
//      tokens. Statements and subquery nodes hold positions in it, never
//      copies of it.
//   2. Statement parse (ParseCommand). One statement object per command,
//      made only after the previous statement ran, so a later statement
//      sees what an earlier one did; the processor owns it until the next
//      command. Its parse builds expression trees (TZDBExpression, owning
//      their nodes) for WHERE, HAVING, ON, the select list and the values,
//      and TZDBTableReference trees for FROM. A subquery node keeps where
//      its query starts in the lexer and parses it again when it needs a
//      query.
//   3. Operator tree (TZDBSQLCursorCommand::BuildOperatorTree, in
//      ZDBSQLSelect.h). The statement turns its parse into relational
//      operators (ZDBRelationalAlgebra.h) and owns the tree. Planning
//      consumes the parse: join equalities are taken out of WHERE and ON
//      (ExtractJoinPairs), the other conditions move into the operators
//      that evaluate them (DistributeConditions), and the select list's
//      expressions move into the operators' links. A parsed select is
//      therefore planned once; a subquery plans a fresh parse each time.
//   4. Locks (Execute). Every base table of the tree is opened and
//      read-locked, with retries; the locks are held only while step 5
//      runs and are released however it ends.
//   5. Prepare and materialise (TZDBAO::Prepare). Each operator binds its
//      conditions, compiles a base table's condition into the scan's
//      record predicate, and, except a base table, copies its rows into a
//      temporary result table of "TEMP", ordering and de-duplicating
//      through indexes of it; an operator frees its inputs once it has
//      copied them.
//   6. Result table. The root's result table (a base table itself for a
//      live one-table query) is the statement's result; it lives with the
//      statement's tree, and so with the statement, until the next command
//      is parsed or the processor runs again. The query component reads it
//      through its cursor; INTO copies it into a table of its own.
//
// A hook sees every statement's result (or none) and its affected-row
// count between the statements.
//
// Parameters are values, never SQL text: a parameter that stands where a
// table name goes names a table of the query's own database, and a value
// that would name another file is refused. Passwords written after
// PASSWORD never appear in an error text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBSecret.h"
#include "engine/sql/ZDBExprSources.h"
#include "engine/sql/ZDBLexer.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSpareTables.h"

namespace zdb {

class TZDBAO;
class TZDBCursor;
class TZDBExpression;
class TZDBExternalDatabase;
class TZDBQueryContext;
class TZDBSQLTable;
class TZDBSQLUnion;

struct TZDBSortSpecification {
  std::string TableName;
  // A column name, a select-list alias or a 1-based column number.
  std::string FieldName;
  bool Descending = false;
};

// One table of a FROM clause, or a join of two such references, or a
// derived table.
class TZDBTableReference {
 public:
  enum Kinds : uint8_t { kTable = 0, kJoin = 1, kDerived = 2 };

  TZDBTableReference();
  ~TZDBTableReference();
  TZDBTableReference(const TZDBTableReference&) = delete;
  TZDBTableReference& operator=(const TZDBTableReference&) = delete;

  // The reference becomes a join: its present contents move into Left.
  void MakeJoin(std::unique_ptr<TZDBTableReference> right, TZDBJoinKind joinKind,
                std::unique_ptr<TZDBExpression> onCondition, std::vector<std::string> usingFields,
                bool natural);

  uint8_t Kind = kTable;
  std::string DatabaseFileName;
  std::string TableName;
  std::string Alias;
  TZDBSecret Password;
  bool InMemory = false;
  bool Natural = false;
  TZDBJoinKind JoinKind = TZDBJoinKind::Cross;
  std::unique_ptr<TZDBTableReference> Left;
  std::unique_ptr<TZDBTableReference> Right;
  std::vector<std::string> UsingFields;
  std::unique_ptr<TZDBExpression> OnCondition;
  std::unique_ptr<TZDBSQLUnion> Subquery;
  // The connection to DatabaseFileName while the statement runs.
  std::unique_ptr<TZDBExternalDatabase> ExternalDatabase;
};

class TZDBSQLCommand : public TZDBExprStatementContext {
 public:
  TZDBSQLCommand(TZDBLexer& lexer, TZDBQueryContext& query);
  ~TZDBSQLCommand() override;
  TZDBSQLCommand(const TZDBSQLCommand&) = delete;
  TZDBSQLCommand& operator=(const TZDBSQLCommand&) = delete;

  // Reads the statement from the lexer's current token.
  virtual void Parse() = 0;
  virtual void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
                       TZDBExprFieldSource* outerCursor) = 0;
  virtual TZDBCursor* GetResultCursor() { return nullptr; }
  virtual TZDBSQLTable* GetResultDataSet() { return nullptr; }

  // ---- running again (a prepared statement) ----
  // The statement can run again as it stands, its lexer's slots holding the
  // new parameter values: it kept what its last run built (its operator
  // tree, its open tables, its result table) and only runs it again. False
  // for a kind that keeps nothing, after a run that failed, once a table it
  // kept was given up to another user of it (TZDBCursor::SetIdleRelease),
  // in a multi-user database, and for a result wanted live or not live
  // other than last time.
  virtual bool CanRunAgain(bool /*requestLive*/) const { return false; }
  // Runs the statement again (after CanRunAgain).
  virtual void RunAgain(bool /*open*/, bool /*requestLive*/, bool& /*readOnly*/) {}
  // A subquery was parsed for this statement (its query's own, not those
  // of derived tables).
  bool HasSubqueries() const { return hasSubqueries_; }

  int32_t RowsAffected = 0;
  bool InMemory = false;

  // ---- the statement an expression is parsed for ----
  std::string DatabaseName() const override;
  std::string SessionName() const override;
  // A subquery node (ZDBSQLSubquery.h) over the lexer, which must outlive
  // it.
  std::unique_ptr<TZDBExprNode> CreateSubquery(TZDBLexer& lexer, TZDBSubqueryShape shape) override;
  std::unique_ptr<TZDBExprAutoIncTable> OpenAutoIncTable(std::string_view tableName,
                                                         bool inMemory) override;

  TZDBQueryContext& Query() const { return query_; }
  TZDBLexer& Lexer() const { return lexer_; }

  // ---- the names a subquery's query may read ----
  // A qualifier resolves innermost first, against the aliases and the
  // names of unaliased tables of each query block; a table with an alias
  // answers to its own name only where neither its block nor an enclosing
  // one names a table so (ZDBSQLSelect.cpp).

  // The statement a subquery of which this one's query is (nullptr at the
  // top of the script).
  const TZDBSQLCommand* EnclosingScope = nullptr;
  // A table this statement reads is named qualifier: by its alias, or by
  // its own name when it has none.
  virtual bool NamesTable(std::string_view qualifier) const;
  // This statement or an enclosing one names a table so.
  bool ScopeNamesTable(std::string_view qualifier) const;

 protected:
  // ---- the run a statement keeps ----
  // A run begins: nothing of an earlier one is kept.
  void ForgetRun() {
    keptRun_ = false;
    gaveUp_ = false;
    kept_.clear();
  }
  // The run ends, kept: the tables stay open between runs, idle, so that
  // another user of one may have it closed (then the statement does not
  // run again).
  void KeepRun(const std::vector<TZDBSQLTable*>& tables);
  // The kept run can be run again: no table of it was given up.
  bool KeptRun() const { return keptRun_ && !gaveUp_; }
  // Runs again the run kept: its tables in use meanwhile; a run that
  // fails leaves the statement to be parsed again.
  template <class Body>
  void RunKept(Body body) {
    RowsAffected = 0;
    keptRun_ = false;
    SetKeptTablesIdle(false);
    body();
    SetKeptTablesIdle(true);
    keptRun_ = true;
  }

  // The lexer's current token into Token(); False at the end of the command.
  bool CurrentToken();
  // One token on; False at the end.
  bool NextToken();
  const TToken& Token() const { return token_; }
  bool AtEnd() const { return token_.TokenType == tktNone; }
  bool IsKw(uint16_t keyword) const { return IsKeyword(token_, keyword); }
  // The current token is a parameter whose value is read as part of the
  // statement (a name, a count): the statement runs again only with it.
  void NoteValueShapesStatement() const {
    if (token_.ParamSlot) token_.ParamSlot->ShapesStatement = true;
  }
  // A name: an identifier, a quoted or bracketed name.
  bool IsName() const;
  // code with message, formatted with the current token's text (empty at
  // the end of the command), line and column ("%s ... %d ... %d").
  [[noreturn]] void RaiseAtToken(int32_t code, std::string_view message) const;
  // code with message formatted with what, then the token's text, line and
  // column ("Token '%s' expected, but '%s' found ...").
  [[noreturn]] void RaiseExpected(int32_t code, std::string_view what) const;
  // code with "Unexpected end of SQL command found at line %d, column %d"
  // at the current token.
  [[noreturn]] void RaiseEnd(int32_t code) const;
  // The step after an item of a parenthesised list: False at ")" (left
  // current), True at "," (moved past it). Any other token raises listCode
  // ("')' or ',' symbol expected ..."); so does the end of the command,
  // unless endCode names its own code.
  bool NextListItem(int32_t listCode, int32_t endCode = -1);
  // 30246 for a token left over.
  void CheckEnd() const;
  // 20260 for a token left over after a statement that ends there.
  void RefuseLeftOver() const;
  // A name (an identifier, a quoted or bracketed name, or a keyword),
  // moved past; else code with message.
  std::string ParseName(int32_t code, std::string_view message);
  // The current token must be the keyword: a token that is no keyword
  // raises wordCode, another keyword keywordCode, both with message.
  void CheckKeyword(uint16_t keyword, int32_t wordCode, int32_t keywordCode,
                    std::string_view message) const;
  // Advances; at the end raises 30161 (unless code is -1); a token of
  // another kind than allowed raises code with message.
  void ExpectToken(std::initializer_list<TZDBTokenType> allowed, int32_t code,
                   std::string_view message);
  // A value expression from the current token (the token after it made
  // current); none raises code with message ("...'%s'...") at its first
  // token.
  std::unique_ptr<TZDBExpression> ParseValue(int32_t code, std::string_view message);
  // One or more names separated by commas (10408, 10406).
  void ParseFieldNameList(std::vector<std::string>& list);
  // One or more plain column references separated by commas (10409, 10410).
  void ParseFieldList(TZDBFields& fields);
  // A table name (a name, keyword or parameter, else code); a parameter's
  // value with a file part (a quote, a path separator or a dot) raises
  // 30230. Moves past it.
  std::string ParseTableNameToken(int32_t code);
  // [PASSWORD password]: a quoted string or a parameter, else code (the
  // token is shown as "***").
  void ParsePassword(int32_t code, TZDBSecret& password);
  // [MEMORY] [file "."] table [[AS] alias] [PASSWORD password].
  void ParseTableName(std::string& databaseFileName, std::string& tableName, bool& inMemory,
                      TZDBSecret& password, std::string& alias);
  // AS alias, or a bare alias; False, consuming nothing, when none follows.
  bool ParseAlias(std::string& alias);
  // The table component a statement reads or writes; a table of another
  // file connects that file first, into database.
  std::unique_ptr<TZDBSQLTable> OpenStatementTable(std::string_view databaseFileName,
                                                   std::unique_ptr<TZDBExternalDatabase>& database,
                                                   bool inMemory, const TZDBSecret& password,
                                                   std::string_view tableName);

  TZDBLexer& lexer_;
  TZDBQueryContext& query_;
  TToken token_;
  bool hasSubqueries_ = false;

 private:
  void SetKeptTablesIdle(bool idle);

  std::vector<TZDBSQLTable*> kept_;
  bool keptRun_ = false;
  bool gaveUp_ = false;
};

// Counts of the processors' work in this process, for tests and
// diagnostics: statements parsed, and statements run again from their last
// run without being parsed.
struct TZDBStatementStats {
  int64_t Parsed = 0;
  int64_t RunAgain = 0;
};
TZDBStatementStats& StatementStats();

// What the per-statement hook is told after each statement ran.
struct TZDBStatementOutcome {
  // The statement's result table (nullptr: none); valid during the call.
  TZDBSQLTable* Result = nullptr;
  int64_t RowsAffected = 0;
};
using TZDBStatementHook = std::function<void(const TZDBStatementOutcome& outcome)>;

class TZDBSQLProcessor {
 public:
  explicit TZDBSQLProcessor(TZDBQueryContext& query);
  virtual ~TZDBSQLProcessor();
  TZDBSQLProcessor(const TZDBSQLProcessor&) = delete;
  TZDBSQLProcessor& operator=(const TZDBSQLProcessor&) = delete;

  void SetSQLText(std::string_view text);
  const std::string& SQLText() const { return sqlText_; }
  // Runs the script; the last statement's result cursor before its first
  // record, or nullptr when it has none.
  TZDBCursor* Open();
  // The same run; the result is not asked for.
  void ExecSQL();
  // Moves the lexer to its next command and makes its statement; False
  // when there is none. 30145 for a script without commands.
  bool ParseCommand(TZDBLexer& lexer);
  void FreeCommands();
  // The last statement's result table (nullptr: none).
  TZDBSQLTable* ResultDataSet() const;
  // The last run ran the statement of the run before it again, from what
  // that one built (its result table among it).
  bool RanAgain() const { return ranAgain_; }

  TZDBQueryContext& Query() const { return query_; }

  bool ReadOnlyResult = false;
  bool RequestLive = false;
  bool InMemory = false;
  int64_t RowsAffected = 0;
  TZDBSQLParams Params;
  TZDBStatementHook OnStatement;

 private:
  void Run();
  // The statement object of the lexer's current command, parsed.
  std::unique_ptr<TZDBSQLCommand> ParseStatement(TZDBLexer& lexer);
  // Raises the first command's balance error (30059, 30060), or the error
  // of its statement when that ran out of tokens inside the parenthesis.
  void RaiseUnbalancedCommand(TZDBLexer& lexer);
  // Runs the statement of the last run again when it can (TZDBSQLCommand::
  // CanRunAgain, TZDBLexer::TakeNewValues); False when the script must be
  // parsed again.
  bool RunAgain();
  // The statement object of a command that is no query, by its first
  // keyword (and, after CREATE and DROP, the next token); not yet parsed.
  std::unique_ptr<TZDBSQLCommand> MakeStatement(uint16_t keyword, const TToken& next,
                                                TZDBLexer& lexer);

  TZDBQueryContext& query_;
  std::string sqlText_;
  // Before the statements: the result tables they let go of while the
  // script runs are kept here, and deleted when the processor goes.
  TZDBSpareTables spares_;
  std::unique_ptr<TZDBLexer> lexer_;
  std::unique_ptr<TZDBSQLCommand> command_;
  bool ranAgain_ = false;
};

// TZDBLocalSQLProcessor: the processor a query makes.
class TZDBLocalSQLProcessor : public TZDBSQLProcessor {
 public:
  using TZDBSQLProcessor::TZDBSQLProcessor;
};

}  // namespace zdb
