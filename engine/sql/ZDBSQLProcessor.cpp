/*
 * Runs an SQL script: a processor takes the text, makes one statement object per command by its
 * first keyword, has it parse itself from the lexer, executes it and adds up the affected rows.
 * The statement base keeps a one-token window on the lexer, and the parsing helpers test that
 * window and then move it on, so each helper starts on its first token and leaves the token after
 * its last one current. Statements refer to the lexer without owning it, so a statement has to be
 * freed before the lexer is replaced. When a script holds a single statement that kept its last
 * run, new parameter values are put into the existing lexer and the statement runs again without a
 * parse.
 */
#include "engine/sql/ZDBSQLProcessor.h"

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLDataChange.h"
#include "engine/sql/ZDBSQLDefinition.h"
#include "engine/sql/ZDBSQLSelect.h"
#include "engine/sql/ZDBSQLSubquery.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/sql/ZDBSQLTransaction.h"
#include "engine/storage/cursor/ZDBLocalSession.h"

namespace zdb {

namespace {

[[noreturn]] void RaiseEndAt(int32_t code, const TToken& at) {
  RaiseCommandEnd(code, at.Line, at.Column);
}

}  // namespace

// ---------------------------------------------------------------------------
// TZDBTableReference

TZDBTableReference::TZDBTableReference() = default;
// Defined here rather than in the header, where TZDBSQLUnion, TZDBExpression and
// TZDBExternalDatabase are only declared: a unique_ptr needs the complete type to delete what it
// owns.
TZDBTableReference::~TZDBTableReference() = default;

// The node itself stays at its address and only its contents move down, so whoever holds it need
// not be told. Chained joins therefore grow to the left: for A JOIN B JOIN C, the call with B
// turns A into join(A, B), and the call with C turns that into join(join(A, B), C).
void TZDBTableReference::MakeJoin(std::unique_ptr<TZDBTableReference> right, TZDBJoinKind joinKind,
                                  std::unique_ptr<TZDBExpression> onCondition,
                                  std::vector<std::string> usingFields, bool natural) {
  auto left = std::make_unique<TZDBTableReference>();
  left->Kind = Kind;
  left->DatabaseFileName = std::move(DatabaseFileName);
  left->TableName = std::move(TableName);
  left->Alias = std::move(Alias);
  left->Password = std::move(Password);
  left->InMemory = InMemory;
  left->Natural = Natural;
  left->JoinKind = JoinKind;
  left->Left = std::move(Left);
  left->Right = std::move(Right);
  left->UsingFields = std::move(UsingFields);
  left->OnCondition = std::move(OnCondition);
  left->Subquery = std::move(Subquery);
  left->ExternalDatabase = std::move(ExternalDatabase);
  // A moved-from string has no defined content, so the names are cleared explicitly: a join has no
  // table name or alias of its own. The unique_ptr members need no such step, since moving leaves
  // them null.
  DatabaseFileName.clear();
  TableName.clear();
  Alias.clear();
  Password = TZDBSecret();
  InMemory = false;
  // Kind, JoinKind and Natural may be overwritten only now, after the left node has taken the old
  // values; this is what keeps an earlier join intact when a further one is put on top of it.
  Kind = kJoin;
  Left = std::move(left);
  Right = std::move(right);
  JoinKind = joinKind;
  OnCondition = std::move(onCondition);
  UsingFields = std::move(usingFields);
  Natural = natural;
}

// ---------------------------------------------------------------------------
// TZDBSQLCommand

TZDBSQLCommand::TZDBSQLCommand(TZDBLexer& lexer, TZDBQueryContext& query)
    : lexer_(lexer), query_(query) {
  // Loads the token the lexer stands on, so Parse starts with the statement's first keyword
  // already in token_.
  CurrentToken();
}

TZDBSQLCommand::~TZDBSQLCommand() = default;

std::string TZDBSQLCommand::DatabaseName() const {
  return query_.DatabaseName();
}

std::string TZDBSQLCommand::SessionName() const {
  return query_.SessionName();
}

// Adds to kept_ without clearing it; ForgetRun does that when a run begins. It does not reset
// gaveUp_ either, so a table given up earlier still keeps KeptRun False until ForgetRun.
void TZDBSQLCommand::KeepRun(const std::vector<TZDBSQLTable*>& tables) {
  kept_.insert(kept_.end(), tables.begin(), tables.end());
  SetKeptTablesIdle(true);
  keptRun_ = true;
}

// True hangs a release callback on each kept table's cursor, False takes it off again. RunKept
// takes it off for the length of the run, so that a table in use is not closed under the
// statement.
void TZDBSQLCommand::SetKeptTablesIdle(bool idle) {
  for (TZDBSQLTable* table : kept_) {
    if (!idle) {
      table->Cursor().SetIdleRelease(nullptr);
      continue;
    }
    // The statement outlives its tables: the release never comes after.
    table->Cursor().SetIdleRelease([this, table] {
      // The mark is set before the table closes, so from here on KeptRun is False and the
      // statement has to be parsed again rather than run over a closed table.
      gaveUp_ = true;
      table->Close();
    });
  }
}

// The shape becomes two flags: Table passes false and false, Value passes true and true, and any
// further shape passes true and false. The node gets this statement as well as the lexer, so both
// must outlive it.
std::unique_ptr<TZDBExprNode> TZDBSQLCommand::CreateSubquery(TZDBLexer& lexer,
                                                             TZDBSubqueryShape shape) {
  hasSubqueries_ = true;
  return std::make_unique<TZDBSQLSubquery>(lexer, query_, shape != TZDBSubqueryShape::Table,
                                           shape == TZDBSubqueryShape::Value, this);
}

// A kind of statement that does not override this names no table, and ScopeNamesTable then goes on
// to the enclosing one.
bool TZDBSQLCommand::NamesTable(std::string_view) const {
  return false;
}

// Walks outwards from this statement itself and stops at the first match or after the outermost
// statement, whose EnclosingScope is nullptr. The enclosing statements must still exist when this
// is called.
bool TZDBSQLCommand::ScopeNamesTable(std::string_view qualifier) const {
  for (const TZDBSQLCommand* scope = this; scope; scope = scope->EnclosingScope)
    if (scope->NamesTable(qualifier)) return true;
  return false;
}

namespace {

// Owns a table that is opened on construction and stays held for the object's life, so both
// lookups can use its field definitions and cursor without opening anything.
class AutoIncTable final : public TZDBExprAutoIncTable {
 public:
  explicit AutoIncTable(std::unique_ptr<TZDBSQLTable> table) : table_(std::move(table)) {
    table_->Open();
  }
  TZDBSQLDataType FindFieldType(std::string_view fieldName) const override {
    const int32_t i = table_->FieldDefs().IndexOfName(fieldName);
    return i < 0 ? dtNone : table_->FieldDefs().GetFieldDef(i)->AdvancedType;
  }
  // The position of the field in FieldDefs serves as the cursor's column index. An unknown name
  // gives 0, which a real column may give too; FindFieldType tells them apart, as it returns
  // dtNone for an unknown name.
  int64_t GetLastAutoInc(std::string_view fieldName) override {
    const int32_t i = table_->FieldDefs().IndexOfName(fieldName);
    if (i < 0) return 0;
    return table_->Cursor().GetLastAutoincValue(i);
  }

 private:
  std::unique_ptr<TZDBSQLTable> table_;
};

}  // namespace

// Looks only in the query's own database. The in-memory choice goes into options first because it
// selects both the session and the way the table is opened; a query that is itself in memory makes
// it so even when inMemory is False.
std::unique_ptr<TZDBExprAutoIncTable> TZDBSQLCommand::OpenAutoIncTable(std::string_view tableName,
                                                                       bool inMemory) {
  TZDBCursorOptions options;
  options.ReadOnly = true;
  options.InMemory = inMemory || query_.InMemory();
  return std::make_unique<AutoIncTable>(std::make_unique<TZDBSQLTable>(
      query_.SessionOf(query_.DatabaseName(), options.InMemory), std::string(tableName), options));
}

bool TZDBSQLCommand::CurrentToken() {
  return lexer_.GetCurrentToken(token_);
}

// Reads the token back through CurrentToken, so the result says whether token_ now holds a token,
// in the same way for both methods.
bool TZDBSQLCommand::NextToken() {
  lexer_.GetNextToken(token_);
  return CurrentToken();
}

// Keywords are not names here; callers that accept them test for tktReservedWord as well. A plain
// string counts by its first character, so _id and item9 are names but 9item is not, unless it was
// back-quoted.
bool TZDBSQLCommand::IsName() const {
  if (token_.TokenType == tktQuotedString || token_.TokenType == tktBracketedString) return true;
  // The test for empty text has to come before front(), which is undefined on an empty string.
  if (token_.TokenType != tktString || token_.Text.empty()) return false;
  const char c = token_.Text.front();
  // Bytes from 0x80 up begin or continue a non-ASCII character in UTF-8 and are accepted as
  // letters. The cast is needed because char may be signed, in which case such a byte is negative
  // and would never reach 0x80.
  return token_.BackQuoted || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         static_cast<unsigned char>(c) >= 0x80;
}

void TZDBSQLCommand::RaiseAtToken(int32_t code, std::string_view message) const {
  // At the end of the command nothing was found (the position is the last
  // token's).
  throw EZDBException::CreateFmt(code, message, AtEnd() ? std::string() : token_.Text, token_.Line,
                                 token_.Column);
}

void TZDBSQLCommand::RaiseExpected(int32_t code, std::string_view what) const {
  throw EZDBException::CreateFmt(code, "Token '%s' expected, but '%s' found at line %d, column %d",
                                 std::string(what), AtEnd() ? std::string() : token_.Text,
                                 token_.Line, token_.Column);
}

void TZDBSQLCommand::RaiseEnd(int32_t code) const {
  RaiseEndAt(code, token_);
}

// For (a, b) the call after a returns True with b current, and the call after b returns False with
// the parenthesis still current, for the caller to move past. Nothing is checked after the comma:
// for (a,) it returns True with the parenthesis current, and the caller's parse of the next item
// has to refuse it.
bool TZDBSQLCommand::NextListItem(int32_t listCode, int32_t endCode) {
  if (endCode != -1 && AtEnd()) RaiseEnd(endCode);
  if (token_.TokenType == tktRightParenthesis) return false;
  if (token_.TokenType != tktComma)
    RaiseAtToken(listCode, "')' or ',' symbol expected, but '%s' found at line %d, column %d");
  NextToken();
  return true;
}

void TZDBSQLCommand::CheckEnd() const {
  if (!AtEnd())
    RaiseAtToken(ecSQLUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
}

void TZDBSQLCommand::RefuseLeftOver() const {
  if (!AtEnd())
    RaiseAtToken(ecSQLEndExpected,
                 "End of SQL command expected, but '%s' found at line %d, column %d");
}

std::string TZDBSQLCommand::ParseName(int32_t code, std::string_view message) {
  if (!IsName() && token_.TokenType != tktReservedWord) RaiseAtToken(code, message);
  // Copied before NextToken, which overwrites token_.
  std::string name = token_.Text;
  NextToken();
  return name;
}

// Does not advance. The end of the command is no reserved word either, so it raises wordCode.
void TZDBSQLCommand::CheckKeyword(uint16_t keyword, int32_t wordCode, int32_t keywordCode,
                                  std::string_view message) const {
  if (token_.TokenType != tktReservedWord) RaiseAtToken(wordCode, message);
  if (!IsKw(keyword)) RaiseAtToken(keywordCode, message);
}

// Moves first and then checks, so it is called on the token before the expected one and leaves the
// accepted token current. An empty allowed list accepts any token but still refuses the end of the
// command; code -1 accepts both.
void TZDBSQLCommand::ExpectToken(std::initializer_list<TZDBTokenType> allowed, int32_t code,
                                 std::string_view message) {
  NextToken();
  if (AtEnd()) {
    if (code == -1) return;
    RaiseEnd(ecSQLTokenEnd);
  }
  if (allowed.size() == 0 || code == -1) return;
  for (TZDBTokenType t : allowed)
    if (token_.TokenType == t) return;
  RaiseAtToken(code, message);
}

std::unique_ptr<TZDBExpression> TZDBSQLCommand::ParseValue(int32_t code, std::string_view message) {
  // Kept because the expression parser moves the lexer on; an error has to show the token where
  // the value should have begun.
  const TToken start = token_;
  auto value = std::make_unique<TZDBExpression>();
  value->InMemory = query_.InMemory();
  value->ParseValueExpression(this, &lexer_);
  // The expression reads from the lexer directly and leaves token_ stale, so the window is loaded
  // again before anyone tests it.
  CurrentToken();
  if (!value->Root()) {
    token_ = start;
    RaiseAtToken(code, message);
  }
  return value;
}

// Appends to list without clearing it and keeps duplicates. Unlike ParseName, it refuses keywords.
void TZDBSQLCommand::ParseFieldNameList(std::vector<std::string>& list) {
  if (!IsName())
    RaiseAtToken(ecSQLFieldNameExpected,
                 "Field name expected, but expression '%s...' found at line %d, column %d");
  list.push_back(token_.Text);
  NextToken();
  while (token_.TokenType == tktComma) {
    NextToken();
    if (!IsName())
      RaiseAtToken(ecSQLFieldNameAfterComma, "Unexpected token '%s' found at line %d, column %d");
    list.push_back(token_.Text);
    NextToken();
  }
}

void TZDBSQLCommand::ParseFieldList(TZDBFields& fields) {
  while (true) {
    // A whole expression is parsed and then accepted only if it is a plain column reference, so
    // t.a passes, while a + 1 is refused with an error at a, the token saved here.
    TToken start = token_;
    TZDBExpression expression;
    expression.ParseValueExpression(this, &lexer_);
    CurrentToken();
    if (!expression.IsFieldReference()) {
      token_ = start;
      RaiseAtToken(ecSQLFieldReferenceExpected,
                   "Field name expected, but expression '%s...' found at line %d, column %d");
    }
    std::string tableName;
    std::string fieldName;
    expression.GetFieldName(tableName, fieldName);
    fields.Add(std::move(tableName), std::move(fieldName));
    if (token_.TokenType != tktComma) return;
    NextToken();
    // Tested before the next expression is parsed, so that a comma followed by something that
    // cannot start a column name gets the code for that place rather than the general one.
    if (!IsName() && token_.TokenType != tktReservedWord)
      RaiseAtToken(ecSQLFieldReferenceAfterComma,
                   "Unexpected token '%s' found at line %d, column %d");
  }
}

std::string TZDBSQLCommand::ParseTableNameToken(int32_t code) {
  if (!IsName() && token_.TokenType != tktReservedWord && token_.TokenType != tktParameter)
    RaiseAtToken(code, "Table name expected, but '%s' found at line %d, column %d");
  std::string name = token_.Text;
  if (token_.TokenType == tktParameter) {
    // The value becomes part of the parsed statement. Without this mark a later run with another
    // value could reuse the statement and read the table named by the first one.
    NoteValueShapesStatement();
    // A parameter without a value gives an empty name.
    name = token_.ParamValue ? token_.ParamValue->GetAsString() : "";
    // A parameter names a table of the query's own database only.
    if (name.find_first_of("\"/\\.") != std::string::npos)
      RaiseAtToken(ecSQLTableNameExpected,
                   "Table name expected, but '%s' found at line %d, column %d");
  }
  NextToken();
  return name;
}

// Without the keyword nothing is consumed and password keeps what the caller put there.
void TZDBSQLCommand::ParsePassword(int32_t code, TZDBSecret& password) {
  if (!IsKw(kwPassword)) return;
  NextToken();
  if (token_.TokenType != tktQuotedString && token_.TokenType != tktParameter) {
    // What follows PASSWORD is never shown.
    if (!AtEnd()) token_.Text = "***";
    RaiseAtToken(code,
                 "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at "
                 "line %d, column %d");
  }
  if (token_.TokenType == tktParameter) NoteValueShapesStatement();
  password = TZDBSecret(token_.TokenType == tktParameter && token_.ParamValue
                            ? token_.ParamValue->GetAsString()
                            : token_.Text);
  NextToken();
}

void TZDBSQLCommand::ParseTableName(std::string& databaseFileName, std::string& tableName,
                                    bool& inMemory, TZDBSecret& password, std::string& alias) {
  databaseFileName.clear();
  alias.clear();
  inMemory = IsKw(kwMemory);
  if (inMemory) NextToken();
  tableName = ParseTableNameToken(inMemory ? ecSQLMemoryTableNameExpected : ecSQLTableNameExpected);
  if (token_.TokenType == tktDot) {
    NextToken();
    // Only the dot shows that the name just read was a file: for other.orders, other is first
    // taken as the table name, then moved to databaseFileName, and orders is read as the table. A
    // second dot is not taken.
    databaseFileName = std::move(tableName);
    tableName = ParseTableNameToken(ecSQLTableNameExpected);
  }
  ParseAlias(alias);
  ParsePassword(ecSQLTablePassword, password);
}

// A bare alias is narrower than one after AS: orders o and orders [o] give an alias, but orders
// "o" returns False, while orders AS "o" is accepted. Keywords are refused in both places, which
// leaves a following PASSWORD for ParsePassword.
bool TZDBSQLCommand::ParseAlias(std::string& alias) {
  if (IsKw(kwAs)) {
    NextToken();
    if (!IsName() && token_.TokenType != tktParameter)
      RaiseAtToken(ecSQLAliasExpected,
                   "Field pseudonym expected, but '%s' found at line %d, column %d");
  } else if (!(token_.TokenType == tktString && IsName()) &&
             token_.TokenType != tktBracketedString && token_.TokenType != tktParameter) {
    return false;
  }
  if (token_.TokenType == tktParameter) NoteValueShapesStatement();
  alias = token_.TokenType == tktParameter && token_.ParamValue ? token_.ParamValue->GetAsString()
                                                                : token_.Text;
  NextToken();
  return true;
}

// The table is made over the session of database, so the caller has to keep database for as long
// as it uses the table. If database is already connected it is used as it is, without opening the
// file again.
std::unique_ptr<TZDBSQLTable> TZDBSQLCommand::OpenStatementTable(
    std::string_view databaseFileName, std::unique_ptr<TZDBExternalDatabase>& database,
    bool inMemory, const TZDBSecret& password, std::string_view tableName) {
  TZDBCursorOptions options;
  // A table named with its file is that file's unless MEMORY was written.
  options.InMemory = inMemory || (databaseFileName.empty() && query_.InMemory());
  // When MEMORY was written the file name plays no part: the table comes from the in-memory
  // session of the query's database, as in the last return.
  if (!databaseFileName.empty() && !options.InMemory) {
    // Another file connects under a database name of its own; a name in
    // use is drawn again, a bounded number of times.
    for (int32_t tries = 0; !database; ++tries) {
      try {
        database = query_.OpenDatabase(MakeUniqueName("TEMP_DB"), databaseFileName, password);
      } catch (const EZDBException& e) {
        // Only a name already in use is worth another try; other errors go straight on. As tries
        // starts at 0, the failure of the 101st attempt is the one passed to the caller.
        if (e.NativeError() != ecSQLNoFreeDatabaseName || tries == 100) throw;
      }
    }
    return std::make_unique<TZDBSQLTable>(database->Session(), std::string(tableName), options);
  }
  return std::make_unique<TZDBSQLTable>(query_.SessionOf(query_.DatabaseName(), options.InMemory),
                                        std::string(tableName), options);
}

// ---------------------------------------------------------------------------
// TZDBSQLProcessor

TZDBStatementStats& StatementStats() {
  static TZDBStatementStats stats;
  return stats;
}

TZDBSQLProcessor::TZDBSQLProcessor(TZDBQueryContext& query) : query_(query) {}

// The statement goes first, while the lexer it refers to and the spare tables that take its result
// tables are still there.
TZDBSQLProcessor::~TZDBSQLProcessor() {
  FreeCommands();
}

// Freeing the statement is what stops RunAgain from running the old text's statement after the
// text has changed. The old lexer stays until the next Run replaces it.
void TZDBSQLProcessor::SetSQLText(std::string_view text) {
  FreeCommands();
  sqlText_ = std::string(text);
}

void TZDBSQLProcessor::FreeCommands() {
  command_.reset();
}

TZDBSQLTable* TZDBSQLProcessor::ResultDataSet() const {
  return command_ ? command_->GetResultDataSet() : nullptr;
}

bool TZDBSQLProcessor::ParseCommand(TZDBLexer& lexer) {
  if (lexer.CommandCount() == 0) throw EZDBException(ecSQLBlankText, "Blank SQL command");
  // At the end of the script the last statement is left in place, so its result can still be read
  // after the loop in Run.
  if (!lexer.NextCommand()) return false;
  // Freed before the new parse, so if that parse raises, no statement is left and ResultDataSet
  // gives nullptr. The parse is counted even when it fails.
  FreeCommands();
  ++StatementStats().Parsed;
  command_ = ParseStatement(lexer);
  return true;
}

// Returns only when no command is unbalanced, and then it has not moved the lexer, so Run can go
// on from the first command. Otherwise it always raises, which is why the lexer may be
// repositioned freely.
void TZDBSQLProcessor::RaiseUnbalancedCommand(TZDBLexer& lexer) {
  for (int32_t i = 0; i < lexer.CommandCount(); ++i) {
    if (lexer.Command(i).BalanceError == 0) continue;
    // A statement that runs out of tokens inside the parenthesis says so
    // with its own code; any other parse ends with the parenthesis.
    lexer.SetCommandIndex(i);
    lexer.SetTokenIndexNoFetch(0);
    try {
      // Parsed only for the error it may raise; the statement is dropped at once and never
      // executed.
      ParseStatement(lexer);
    } catch (const EZDBCommandEnd&) {
      throw;
    } catch (const EZDBException&) {
      // The parenthesis is the fault to name.
    }
    lexer.RaiseBalanceError(i);
  }
}

std::unique_ptr<TZDBSQLCommand> TZDBSQLProcessor::ParseStatement(TZDBLexer& lexer) {
  TToken token;
  if (!lexer.GetCurrentToken(token)) throw EZDBException(ecSQLBlankCommand, "Blank SQL command");
  auto raise = [](int32_t code, const TToken& t) {
    throw EZDBException::CreateFmt(code, "SQL token expected, but '%s' found at line %d, column %d",
                                   t.Text, t.Line, t.Column);
  };
  // A query may begin with a parenthesis, as in (SELECT ...) UNION (SELECT ...), so both starts go
  // to the union, which also handles a single select.
  if (IsKeyword(token, kwSelect) || token.TokenType == tktLeftParenthesis) {
    auto query = std::make_unique<TZDBSQLUnion>(lexer, query_);
    query->InMemory = InMemory;
    query->Parse();
    TToken rest;
    // The union's parse may stop before the command does, so whatever is left over is refused
    // here.
    if (lexer.GetCurrentToken(rest))
      throw EZDBException::CreateFmt(
          ecSQLEndExpected, "End of SQL command expected, but '%s' found at line %d, column %d",
          rest.Text, rest.Line, rest.Column);
    return query;
  }
  if (token.TokenType != tktReservedWord) raise(ecSQLStatementExpected, token);
  // The object keyword after CREATE, DROP and ALTER is checked here.
  TToken next;
  // Only peeks: the statement's own Parse must still find the first keyword current.
  lexer.PeekNextToken(next);
  const bool hasNext = next.TokenType != tktNone;
  // CREATE with nothing after it raises endCode at the position of CREATE, since there is no next
  // token to point at; CREATE followed by a word not in the list raises otherCode at that word.
  auto objectCheck = [&](std::initializer_list<uint16_t> allowed, int32_t otherCode,
                         int32_t endCode) {
    if (!hasNext) RaiseEndAt(endCode, token);
    for (uint16_t kw : allowed)
      if (IsKeyword(next, kw)) return;
    throw EZDBException::CreateFmt(
        otherCode, "Object type keyword expected, but '%s' found at line %d, column %d", next.Text,
        next.Line, next.Column);
  };
  switch (token.KeywordNo) {
    case kwCreate:
      objectCheck({kwTable, kwUnique, kwIndex}, ecSQLCreateObjectExpected, ecSQLCreateObjectEnd);
      break;
    case kwDrop:
      objectCheck({kwTable, kwIndex}, ecSQLDropObjectExpected, ecSQLDropObjectEnd);
      break;
    case kwAlter:
      objectCheck({kwTable}, ecSQLAlterObjectExpected, ecSQLAlterObjectEnd);
      break;
    case kwRename:
      // Only the presence of a next token is checked here; what it is gets checked in the
      // statement's own parse.
      if (!hasNext) RaiseEndAt(ecSQLRenameEnd, token);
      break;
    case kwInsert:
    case kwUpdate:
    case kwDelete:
    case kwTruncate:
    case kwStart:
    case kwCommit:
    case kwRollback:
      break;
    default:
      // The raise lambda always throws, so MakeStatement is reached only with the keywords listed
      // above.
      raise(ecSQLStatementUnknown, token);
  }
  std::unique_ptr<TZDBSQLCommand> statement = MakeStatement(token.KeywordNo, next, lexer);
  // MEMORY of the statement's own target may set it again.
  statement->InMemory = InMemory;
  statement->Parse();
  return statement;
}

// Depends on the checks in ParseStatement: after CREATE, a token other than TABLE can only be
// UNIQUE or INDEX, and after DROP only INDEX. A keyword added there needs a case here too.
std::unique_ptr<TZDBSQLCommand> TZDBSQLProcessor::MakeStatement(uint16_t keyword,
                                                                const TToken& next,
                                                                TZDBLexer& lexer) {
  switch (keyword) {
    case kwInsert:
      return std::make_unique<TZDBSQLInsert>(lexer, query_);
    case kwUpdate:
      return std::make_unique<TZDBSQLUpdate>(lexer, query_);
    case kwDelete:
      return std::make_unique<TZDBSQLDelete>(lexer, query_);
    case kwCreate:
      if (IsKeyword(next, kwTable)) return std::make_unique<TZDBDDLCreateTable>(lexer, query_);
      return std::make_unique<TZDBDDLCreateIndex>(lexer, query_);
    case kwDrop:
      if (IsKeyword(next, kwTable)) return std::make_unique<TZDBDDLDropTable>(lexer, query_);
      return std::make_unique<TZDBDDLDropIndex>(lexer, query_);
    case kwAlter:
      return std::make_unique<TZDBDDLAlterTable>(lexer, query_);
    case kwRename:
      return std::make_unique<TZDBDDLRenameTable>(lexer, query_);
    case kwTruncate:
      return std::make_unique<TZDBDDLTruncateTable>(lexer, query_);
    case kwStart:
      return std::make_unique<TZDBSQLStartTransaction>(lexer, query_);
    case kwCommit:
      return std::make_unique<TZDBSQLCommit>(lexer, query_);
    // Only ROLLBACK gets here; any other keyword not listed above would silently become one.
    default:
      return std::make_unique<TZDBSQLRollback>(lexer, query_);
  }
}

bool TZDBSQLProcessor::RunAgain() {
  // A script of one statement that kept its last run, given parameter
  // values it reads alike: the values go into the lexer's slots and the
  // statement runs again.
  if (!command_ || !lexer_ || lexer_->CommandCount() != 1 || !command_->CanRunAgain(RequestLive))
    return false;
  // Asked last, after the statement has agreed, because it changes the lexer's slots. On False,
  // Run discards both lexer and statement and parses the script afresh.
  if (!lexer_->TakeNewValues(Params)) return false;
  // If the run raises, the statement is freed, so the next Run parses instead of relying on a
  // half-finished one.
  TZDBOnFailure forget([&] { FreeCommands(); });
  command_->RunAgain(true, RequestLive, ReadOnlyResult);
  // Dismissed before the hook is called: an error raised by the hook does not cost the statement,
  // whose run succeeded.
  forget.Dismiss();
  ++StatementStats().RunAgain;
  RowsAffected += command_->RowsAffected;
  if (OnStatement) OnStatement({command_->GetResultDataSet(), command_->RowsAffected});
  return true;
}

void TZDBSQLProcessor::Run() {
  // Declared first so that it covers both paths, including the FreeCommands below, where the old
  // statement lets go of its result table.
  const TZDBSpareTablesScope spares(query_, spares_);
  RowsAffected = 0;
  // Reset before anything can raise, so RanAgain does not report an earlier run after a failed
  // one.
  ranAgain_ = false;
  if (RunAgain()) {
    ranAgain_ = true;
    return;
  }
  // The statement refers to the lexer, so it has to go before the lexer does.
  FreeCommands();
  lexer_.reset();
  lexer_ = std::make_unique<TZDBLexer>(sqlText_, &Params, true);
  // A command with a parenthesis too many or too few ends the script
  // before any statement runs, as the lexer's refusal would.
  RaiseUnbalancedCommand(*lexer_);
  while (ParseCommand(*lexer_)) {
    command_->Execute(true, RequestLive, ReadOnlyResult, nullptr, nullptr);
    // The total covers the script while the hook gets each statement's own count: three statements
    // that affect 2, 0 and 5 rows leave 7 here, and the hook is told 2, 0 and 5. An error ends the
    // script and leaves the total reached so far.
    RowsAffected += command_->RowsAffected;
    if (OnStatement) OnStatement({command_->GetResultDataSet(), command_->RowsAffected});
  }
}

TZDBCursor* TZDBSQLProcessor::Open() {
  Run();
  if (!command_) return nullptr;
  TZDBSQLTable* table = command_->GetResultDataSet();
  if (!table) return nullptr;
  // Rewinds the cursor, which the hook or an earlier reader of a kept result may have moved.
  table->Cursor().First();
  return command_->GetResultCursor();
}

// A result is still built and stays readable through ResultDataSet until the statement is freed.
void TZDBSQLProcessor::ExecSQL() {
  Run();
}

}  // namespace zdb
