/*
 * Turns table and index definition statements into field and index definitions, then has the table
 * component from query_.OpenDefinitionTable carry them out. Parse must run before Execute: it
 * leaves its results in members such as FieldDefs, Indexes, DropNames and NewTableName, and
 * Execute reads only those. While parsing, token_ holds the token under examination and lexer_ the
 * position, so code that moves lexer_ directly must call CurrentToken() before token_ is used
 * again. The CREATE TABLE and ALTER TABLE column lists share one parser, which also gathers the
 * indexes declared among or inside the columns. Execute of the table statements wraps failures
 * through AsStatementError.
 */
#include "engine/sql/ZDBSQLDefinition.h"

#include <charconv>
#include <limits>

#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBQueryContext.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

namespace {

// The messages take the offending token's text, line and column, in that order; a new one needs
// the same three placeholders.
constexpr const char* kFieldNameExpected =
    "Field name expected, but '%s' found at line %d, column %d";
constexpr const char* kIndexNameExpected =
    "index name expected, but '%s' found at line %d, column %d";
// After UNIQUE.
constexpr const char* kIndexWordExpected =
    "'INDEX' keyword expected, but '%s' found at line %d, column %d";
// Serves two places: the closing of a type's size and a word or symbol that is no column option.
constexpr const char* kListEndExpected =
    "')' or ',' symbol expected, but '%s' found at line %d, column %d";

// The words a default stores as they are: evaluated for each new record.
bool IsDefaultWord(std::string_view text) {
  // Upper-casing makes the test ignore case, so now, Now and NOW all match.
  const std::string upper = rtl::AnsiUpperCase(text);
  return upper == "NOW" || upper == "CURRENT_TIMESTAMP" || upper == "CURRENT_TIME" ||
         upper == "CURRENT_DATE" || upper == "SYSDATE";
}

// Runs step; any failure is raised as code with message ("...: '%s'"),
// the failure's own message inside, so that the statement's code says
// which statement failed.
template <class Step>
auto AsStatementError(int32_t code, const char* message, Step step) {
  // The step's result, if it has one, is passed through. The original error code is lost and only
  // its text survives, so an error that must keep its own code has to be thrown outside the step,
  // as CREATE TABLE does for a table that already exists.
  try {
    return step();
  } catch (const std::exception& e) {
    throw EZDBException::CreateFmt(code, message, std::string(e.what()));
  }
}

// The index as the table component takes it: the columns, the descending
// and the case-insensitive ones, each list joined by separator.
TZDBIndexDefinition IndexDefinition(std::string name, const std::vector<TZDBIndexField>& fields,
                                    char separator, uint8_t options) {
  // DescFields and CaseInsFields repeat names from Fields. With ',' as separator, (A DESC, B
  // NOCASE) gives Fields "A,B", DescFields "A" and CaseInsFields "B"; a list with no such column
  // stays empty.
  TZDBIndexDefinition def;
  def.Name = std::move(name);
  auto add = [separator](std::string& list, const std::string& fieldName) {
    if (!list.empty()) list += separator;
    list += fieldName;
  };
  for (const TZDBIndexField& f : fields) {
    add(def.Fields, f.FieldName);
    if (f.Descending) add(def.DescFields, f.FieldName);
    if (f.CaseInsensitive) add(def.CaseInsFields, f.FieldName);
  }
  def.Options = options;
  return def;
}

// ASC, DESC, CASE and NOCASE after an index column (the last of each pair
// wins); the lexer moves past them.
void ParseIndexColumnOptions(TZDBLexer& lexer, TZDBIndexField& field) {
  // Reads through the lexer and not through the command's token_, so the caller has to refresh
  // token_ afterwards. The first token that is no option is left for the caller, and the end of
  // the text also ends the loop.
  TToken t;
  while (lexer.GetCurrentToken(t)) {
    if (IsKeyword(t, kwAsc)) {
      field.Descending = false;
    } else if (IsKeyword(t, kwDesc)) {
      field.Descending = true;
    } else if (IsKeyword(t, kwCase)) {
      field.CaseInsensitive = false;
    } else if (IsKeyword(t, kwNoCase)) {
      field.CaseInsensitive = true;
    } else {
      return;
    }
    lexer.GetNextToken(t);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared parsing

void TZDBDDLTableManipulation::ParseTable() {
  // The local flag can only switch InMemory on; a value already set on the command is not cleared
  // when the statement has no MEMORY word.
  bool inMemory = false;
  ParseTableName(DatabaseFileName, TableName, inMemory, Password, Alias);
  if (inMemory) InMemory = true;
}

// Leaves the closing parenthesis behind, so the caller's CheckEnd sees what follows the list. The
// end of the text is tested on each pass, since otherwise a list without ")" would have nothing to
// stop it.
void TZDBDDLTableManipulation::ParseColumnList() {
  if (token_.TokenType != tktLeftParenthesis) RaiseExpected(ecDefinitionParenthesis, "(");
  NextToken();
  while (token_.TokenType != tktRightParenthesis) {
    if (AtEnd()) RaiseExpected(ecDefinitionParenthesis, ")");
    // Reserved words are let through because a constraint starts with one.
    if (!IsName() && token_.TokenType != tktReservedWord)
      RaiseAtToken(ecDefinitionFieldName, kFieldNameExpected);
    // The first word decides: PRIMARY, UNIQUE or INDEX opens a table constraint, which adds to
    // Indexes, and anything else a column, which adds to FieldDefs.
    if (IsKw(kwPrimary) || IsKw(kwUnique) || IsKw(kwIndex)) {
      ParseConstraint();
    } else {
      ParseColumn();
    }
    if (token_.TokenType == tktComma) NextToken();
  }
  NextToken();
}

// Collects the constraint in a local and appends it only once its columns are parsed. A missing
// name stays empty here; ApplyIndexes makes one up later.
void TZDBDDLTableManipulation::ParseConstraint() {
  TZDBSQLIndex index;
  if (IsKw(kwPrimary)) {
    index.Primary = true;
    NextToken();
    if (IsKw(kwKey)) NextToken();
    // The name of a primary key is optional, so it is read only if a word stands before the
    // parenthesis: PRIMARY KEY (ID) has none, PRIMARY KEY K (ID) is named K.
    if (token_.TokenType != tktLeftParenthesis && (IsName() || token_.TokenType == tktReservedWord))
      index.Name = ParseName(ecDefinitionIndexName, kIndexNameExpected);
  } else {
    if (IsKw(kwUnique)) {
      index.Unique = true;
      NextToken();
      CheckKeyword(kwIndex, ecDefinitionUniqueIndex, ecDefinitionPrimaryIndex, kIndexWordExpected);
    }
    // Steps past INDEX for both forms, UNIQUE INDEX and plain INDEX.
    NextToken();
    if (token_.TokenType != tktLeftParenthesis)
      index.Name = ParseName(ecDefinitionIndexName, kIndexNameExpected);
  }
  if (token_.TokenType != tktLeftParenthesis) RaiseExpected(ecDefinitionParenthesis, "(");
  ParseIndexColumns(index);
  Indexes.push_back(std::move(index));
}

void TZDBDDLTableManipulation::ParseIndexColumns(TZDBSQLIndex& index) {
  NextToken();
  while (true) {
    if (AtEnd()) RaiseEnd(ecDefinitionIndexFieldsEnd);
    TZDBIndexField field;
    field.FieldName = ParseName(ecDefinitionIndexField, kFieldNameExpected);
    ParseIndexColumnOptions(lexer_, field);
    // ParseIndexColumnOptions moved the lexer behind token_'s back; without this refresh
    // NextListItem would still look at the column name.
    CurrentToken();
    index.Fields.push_back(std::move(field));
    if (!NextListItem(ecDefinitionIndexListEnd, ecDefinitionIndexFieldsEnd)) break;
  }
  NextToken();
}

// The definition is added to FieldDefs first and filled in place. The name is read before the
// options because a PRIMARY or UNIQUE option copies it into its index.
void TZDBDDLTableManipulation::ParseColumn() {
  TSQLFieldDef& column = *FieldDefs.Add();
  if (IsKw(kwIf)) {
    NextToken();
    if (!IsKw(kwNot)) RaiseExpected(ecCreateIndexIfNot, "NOT");
    NextToken();
    if (!IsKw(kwExists)) RaiseExpected(ecCreateIndexIfExists, "EXISTS");
    NextToken();
    // Kept per column: ALTER TABLE ADD reads it to pass over a column that is already there
    // instead of raising an error.
    column.IfNotExists = true;
  }
  column.Name = ParseName(ecDefinitionFieldName, kFieldNameExpected);
  ParseType(column);
  ParseColumnOptions(column);
}

// Accepts a bare, bracketed or reserved word as the type name. Sized types must carry a size, as
// in name(20); autoincrement types may carry an option list; for others a parenthesis is left to
// ParseColumnOptions.
void TZDBDDLTableManipulation::ParseType(TSQLFieldDef& column) {
  const bool word = (token_.TokenType == tktString && IsName()) ||
                    token_.TokenType == tktBracketedString || token_.TokenType == tktReservedWord;
  if (!word)
    RaiseAtToken(ecDefinitionFieldType,
                 "Field type expected, but '%s' found at line %d, column %d");
  // dtNone means the name is unknown, and the error then shows the word as it was written.
  const TZDBSQLDataType type = SQLTypeByName(token_.Text);
  if (type == dtNone)
    throw EZDBException::CreateFmt(ecDefinitionFieldTypeUnknown,
                                   "Unknown field type '%s' at line %d, column %d", token_.Text,
                                   token_.Line, token_.Column);
  column.HasType = true;
  column.DataType = type;
  NextToken();
  if (IsSizedSQLType(type)) {
    if (token_.TokenType != tktLeftParenthesis)
      RaiseAtToken(ecDefinitionSizeOpen,
                   "'(' symbol expected, but '%s' found at line %d, column %d");
    NextToken();
    int32_t size = 0;
    const std::string& text = token_.Text;
    // text refers to token_.Text, so the number has to be converted before NextToken replaces the
    // token. Requiring end to reach the end of the text refuses partly numeric text, and a value
    // beyond 32 bits fails through error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (token_.TokenType != tktInt || error != std::errc() || end != text.data() + text.size())
      RaiseAtToken(ecDefinitionSizeNumber,
                   "Decimal constant expected, but '%s' found at line %d, column %d");
    column.HasSize = true;
    column.Size = size;
    NextToken();
    if (token_.TokenType != tktRightParenthesis)
      RaiseAtToken(ecDefinitionSizeClose, kListEndExpected);
    NextToken();
  } else if (IsAutoincSQLType(type) && token_.TokenType == tktLeftParenthesis) {
    ParseAutoIncOptions(column);
  }
}

// Leaves token_ on the number itself, so callers can still check its kind and must step past it
// themselves. Only a sign that is a token of its own is handled here.
std::string TZDBDDLTableManipulation::SignedNumberText() {
  std::string text;
  if (token_.TokenType == tktString && (token_.Text == "-" || token_.Text == "+")) {
    // A plus sign is dropped because std::from_chars does not accept one; a minus is kept, so "-"
    // followed by 5 gives "-5".
    text = token_.Text == "-" ? "-" : "";
    NextToken();
  }
  return text + token_.Text;
}

// Called with token_ on the option's word; returns with token_ past the number.
int64_t TZDBDDLTableManipulation::ParseAutoIncInteger() {
  NextToken();
  // Remembers where the value starts, so that an error after a sign points at the sign and not at
  // the token behind it.
  const TToken at = token_;
  const std::string text = SignedNumberText();
  if (token_.TokenType != tktInt) {
    token_ = at;
    RaiseAtToken(ecDefinitionAutoIncInitial,
                 "Integer expected, but '%s' found at line %d, column %d");
  }
  int64_t value = 0;
  // The sign is converted together with the digits, so the lowest 64-bit value,
  // -9223372036854775808, is accepted although its digits alone would overflow.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    RaiseAtToken(ecDefinitionAutoIncIncrement,
                 "Integer expected, but '%s' found at line %d, column %d");
  NextToken();
  return value;
}

// Starts on "(" and ends past ")". Options may come in any order, and a repeated one overwrites
// the earlier value. Each branch must move past its own tokens, or the loop would not advance.
void TZDBDDLTableManipulation::ParseAutoIncOptions(TSQLFieldDef& column) {
  NextToken();
  while (true) {
    if (AtEnd()) RaiseEnd(ecDefinitionColumnEnd);
    if (token_.TokenType == tktRightParenthesis) break;
    // Commas are simply skipped, so options may be separated by commas or by blanks alone.
    if (token_.TokenType == tktComma) {
      NextToken();
      continue;
    }
    const std::string word = rtl::AnsiUpperCase(token_.Text);
    const bool isWord = token_.TokenType == tktReservedWord || token_.TokenType == tktString;
    if (isWord && IsKw(kwIncrement)) {
      column.HasIncrement = true;
      column.Increment = ParseAutoIncInteger();
    } else if (isWord && (IsKw(kwInitialValue) || IsKw(kwStartValue))) {
      column.HasInitialValue = true;
      column.InitialValue = ParseAutoIncInteger();
    } else if (isWord && IsKw(kwMinValue)) {
      column.HasMinAutoinc = true;
      column.MinAutoinc = ParseAutoIncInteger();
    } else if (isWord && IsKw(kwMaxValue)) {
      column.HasMaxAutoinc = true;
      column.MaxAutoinc = ParseAutoIncInteger();
    } else if (isWord && IsKw(kwNoMinValue)) {
      column.HasMinAutoinc = true;
      // No minimum is stored as a given minimum of 0, not as an absent one; no maximum likewise
      // becomes the largest 64-bit value.
      column.MinAutoinc = 0;
      NextToken();
    } else if (isWord && IsKw(kwNoMaxValue)) {
      column.HasMaxAutoinc = true;
      column.MaxAutoinc = std::numeric_limits<int64_t>::max();
      NextToken();
    } else if (isWord && (IsKw(kwCycled) || IsKw(kwNoCycled))) {
      column.HasCycled = true;
      // Has to be read before NextToken, because IsKw looks at the current token: CYCLED gives
      // true, NOCYCLED false.
      column.Cycled = IsKw(kwCycled);
      NextToken();
    } else if (isWord && column.DataType == dtAutoInc && SQLTypeByName(word) != dtNone) {
      // The plain AUTOINC takes its width from a type named among its
      // options.
      static constexpr struct {
        const char* name;
        TZDBSQLDataType type;
      } kWidths[] = {{"SHORTINT", dtAutoIncShortInt}, {"SMALLINT", dtAutoIncSmallInt},
                     {"INTEGER", dtAutoInc},          {"LARGEINT", dtAutoIncLargeInt},
                     {"BYTE", dtAutoIncByte},         {"WORD", dtAutoIncWord},
                     {"CARDINAL", dtAutoIncCardinal}};
      // The ordinary type names are mapped to their autoincrement counterparts first, so WORD
      // gives dtAutoIncWord. A name that is itself an autoincrement type is taken as it is, and
      // any other type is refused.
      TZDBSQLDataType chosen = dtNone;
      for (const auto& w : kWidths)
        if (word == w.name) chosen = w.type;
      const TZDBSQLDataType named = SQLTypeByName(word);
      if (chosen == dtNone && IsAutoincSQLType(named)) chosen = named;
      if (chosen == dtNone)
        throw EZDBException::CreateFmt(
            ecDefinitionAutoIncType,
            "Unsupported Autoinc DataType (%s) found at line %d, column %d", token_.Text,
            token_.Line, token_.Column);
      // Choosing a width other than dtAutoInc also closes this branch: after SHORTINT, a following
      // WORD no longer meets the dtAutoInc condition and is reported as an unexpected token.
      column.DataType = chosen;
      NextToken();
    } else {
      RaiseAtToken(ecDefinitionAutoIncToken, "Unexpected token '%s' found at line %d, column %d");
    }
  }
  NextToken();
}

// Tries the forms in a fixed order: date and time words, quoted text, NULL, then a general
// expression. Each path leaves token_ past the value.
void TZDBDDLTableManipulation::ParseDefault(TSQLFieldDef& column) {
  if (column.HasDefault)
    throw EZDBException::CreateFmt(ecDefinitionDefaultTwice,
                                   "default value for column '%s' declared twice", column.Name);
  NextToken();
  column.HasDefault = true;
  // A word in back quotes is not bare, so it is not taken as one of the date and time words. Text
  // in ordinary quotes is: 'now' and NOW are stored alike.
  const bool bareWord =
      token_.TokenType == tktReservedWord || (token_.TokenType == tktString && !token_.BackQuoted);
  if ((bareWord || token_.TokenType == tktQuotedString) && IsDefaultWord(token_.Text)) {
    column.Default.SetAsString(rtl::AnsiUpperCase(token_.Text));
    NextToken();
    return;
  }
  if (token_.TokenType == tktQuotedString) {
    // Stored as the expression of the text: in double quotes, a double
    // quote inside doubled.
    std::string text = "\"";
    // For example, the text a"b is stored as "a""b", quotes included.
    for (char c : token_.Text) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
    column.Default.SetAsString(text);
    NextToken();
    return;
  }
  if (IsKw(kwNull)) {
    // HasDefault is already set, so an explicit DEFAULT NULL differs from a column with no default
    // at all.
    column.Default.SetNull();
    NextToken();
    return;
  }
  // The starting token and its index are saved before the expression moves the lexer: the token
  // for the error message and the kind of number, the index to count the tokens used.
  const TToken start = token_;
  const int32_t first = lexer_.GetTokenIndex();
  TZDBExpression expression;
  expression.ParseValueExpression(this, &lexer_);
  // The expression parser advanced lexer_, so token_ must catch up before the column's remaining
  // options are read.
  CurrentToken();
  const TZDBVariant* value = nullptr;
  if (expression.Root()) {
    try {
      value = expression.GetValue(true);
    } catch (const std::exception&) {
      // A failed evaluation is treated like an empty expression: both end in the same error,
      // raised at the default's first token.
      value = nullptr;
    }
  }
  if (!value) {
    token_ = start;
    RaiseAtToken(ecDefinitionDefaultValue, "Error parsing parameter '%s' at line %d, column %d");
  }
  // A lone number keeps its kind; anything else is stored as its value's
  // text.
  const bool single = lexer_.GetTokenIndex() == first + 1;
  if (single && start.TokenType == tktInt) {
    TZDBVariant number;
    number.SetAsString(start.Text);
    number.ConvertTo(stLargeInt);
    column.Default.Assign(number, true);
  } else if (single && start.TokenType == tktFloat) {
    TZDBVariant number;
    number.SetAsString(start.Text);
    number.ConvertTo(stFloat);
    column.Default.Assign(number, true);
  } else {
    // A null result becomes an empty string, unlike the NULL keyword, which stores a null.
    column.Default.SetAsString(value->IsNull() ? std::string() : value->GetAsString());
  }
}

// Options come in any order up to the comma or parenthesis that ends the column, which is left for
// ParseColumnList. Most set a Has flag beside the value, so a reader can tell what the statement
// gave from what it left out. Repeating an option overwrites it, except DEFAULT, which raises an
// error.
void TZDBDDLTableManipulation::ParseColumnOptions(TSQLFieldDef& column) {
  while (!AtEnd() && token_.TokenType != tktComma && token_.TokenType != tktRightParenthesis) {
    if (!IsName() && token_.TokenType != tktReservedWord)
      RaiseAtToken(ecDefinitionOption, kListEndExpected);
    // Starts on the option's word and ends past its number. The starting token is kept so that an
    // error points at the sign where there is one.
    auto integer = [&] {
      NextToken();
      const TToken at = token_;
      const std::string text = SignedNumberText();
      int64_t value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (token_.TokenType != tktInt || error != std::errc() || end != text.data() + text.size()) {
        token_ = at;
        RaiseAtToken(ecDefinitionSizeNumber,
                     "Decimal constant expected, but '%s' found at line %d, column %d");
      }
      NextToken();
      return value;
    };
    // Joins sign and number as text and lets the variant convert it to a large integer, so
    // MINVALUE -5 stores -5.
    auto bound = [&](TZDBVariant& value) {
      NextToken();
      if (AtEnd()) RaiseEnd(ecDefinitionOptionEnd);
      value.SetAsString(SignedNumberText());
      value.ConvertTo(stLargeInt);
      NextToken();
    };
    if (IsKw(kwNot)) {
      NextToken();
      if (!IsKw(kwNull))
        RaiseAtToken(ecDefinitionNotNull,
                     "'NULL' expected (for NOT NULL), but '%s' found at line %d, column %d");
      column.HasRequired = true;
      column.Required = true;
      NextToken();
    } else if (IsKw(kwNull)) {
      // An explicit NULL sets HasRequired with Required false, which differs from saying nothing
      // about nulls.
      column.HasRequired = true;
      column.Required = false;
      NextToken();
    } else if (IsKw(kwDefault)) {
      ParseDefault(column);
    } else if (IsKw(kwMinValue)) {
      column.HasMinValue = true;
      bound(column.MinValue);
    } else if (IsKw(kwMaxValue)) {
      column.HasMaxValue = true;
      bound(column.MaxValue);
    } else if (IsKw(kwNoMinValue)) {
      column.HasMinValue = true;
      // A set flag with a null value records that the statement asked for no bound; a clear flag
      // means it said nothing.
      column.MinValue.SetNull();
      NextToken();
    } else if (IsKw(kwNoMaxValue)) {
      column.HasMaxValue = true;
      column.MaxValue.SetNull();
      NextToken();
    } else if (IsKw(kwPrimary)) {
      NextToken();
      if (IsKw(kwKey)) NextToken();
      // The option becomes a one-column index without a name in the same list as the table
      // constraints, so ApplyIndexes names it: column ID gives "C_PK$ID".
      TZDBSQLIndex index;
      index.Primary = true;
      index.Fields.push_back({column.Name});
      Indexes.push_back(std::move(index));
    } else if (IsKw(kwUnique)) {
      NextToken();
      TZDBSQLIndex index;
      index.Unique = true;
      index.Fields.push_back({column.Name});
      Indexes.push_back(std::move(index));
    } else if (IsKw(kwBlobBlockSize)) {
      column.HasBlobBlockSize = true;
      column.BlobBlockSize = static_cast<int32_t>(integer());
    } else if (IsKw(kwBlobCompressionMode)) {
      column.HasBlobCompressionMode = true;
      column.BlobCompressionMode = static_cast<uint8_t>(integer());
    } else if (IsKw(kwBlobCompressionAlgorithm)) {
      NextToken();
      column.HasBlobCompressionAlgorithm = true;
      column.BlobCompressionAlgorithm =
          static_cast<uint8_t>(CompressionAlgorithmFromName(token_.Text));
      NextToken();
    } else {
      // A word that is no option (the next column's name where a comma is
      // missing) is refused where it stands.
      RaiseAtToken(ecDefinitionOption, kListEndExpected);
    }
  }
}

// Makes a new component on each call and hands its ownership to the caller. Only CREATE TABLE
// passes all columns at once; ALTER TABLE adds or modifies them one by one.
std::unique_ptr<TZDBDefinitionTable> TZDBDDLTableManipulation::PrepareTable(bool withColumns) {
  std::unique_ptr<TZDBDefinitionTable> table =
      query_.OpenDefinitionTable({DatabaseFileName, TableName, InMemory, Password}, "ExternalDb");
  if (withColumns) table->SetColumns(FieldDefs);
  return table;
}

// Gathers all definitions first and hands them over in a single call, which is made even when
// Indexes is empty.
void TZDBDDLTableManipulation::ApplyIndexes(TZDBDefinitionTable& table) {
  std::vector<TZDBIndexDefinition> definitions;
  for (const TZDBSQLIndex& index : Indexes) {
    std::string name = index.Name;
    if (name.empty()) {
      // Primary is tested before Unique. A nameless UNIQUE INDEX (A, B) becomes "C_Unique$A$B" and
      // a plain INDEX (A) becomes "i$A".
      name = index.Primary ? "C_PK" : index.Unique ? "C_Unique" : "i";
      for (const TZDBIndexField& f : index.Fields) name += "$" + f.FieldName;
    }
    // Option values add up: 1 marks a primary key and 2 a unique index. CREATE INDEX uses the same
    // 2 for UNIQUE but joins its columns with ';' instead of ','.
    definitions.push_back(
        IndexDefinition(std::move(name), index.Fields, ',',
                        static_cast<uint8_t>((index.Primary ? 1 : 0) + (index.Unique ? 2 : 0))));
  }
  table.ApplyIndexes(definitions);
}

// ---------------------------------------------------------------------------
// CREATE TABLE, DROP TABLE, TRUNCATE

void TZDBDDLCreateTable::Parse() {
  // Loads the first token into token_; the two steps that follow pass the statement's opening
  // words.
  CurrentToken();  // CREATE
  NextToken();     // TABLE
  NextToken();
  if (AtEnd()) throw EZDBException(ecCreateTableBlank, "Blank SQL command");
  if (IsKw(kwIf)) {
    NextToken();
    if (!IsKw(kwNot)) RaiseExpected(ecCreateTableIfNot, "NOT");
    NextToken();
    if (!IsKw(kwExists)) RaiseExpected(ecCreateTableIfExists, "EXISTS");
    NextToken();
    IfNotExists = true;
  }
  ParseTable();
  ParseColumnList();
  CheckEnd();
}

// Opening the component, testing for the table and creating it are wrapped separately, so that the
// error for an existing table can be thrown between them under its own code.
void TZDBDDLCreateTable::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  constexpr const char* kFailed = "Error creating table: '%s'";
  std::unique_ptr<TZDBDefinitionTable> table =
      AsStatementError(ecCreateTableFailed, kFailed, [&] { return PrepareTable(true); });
  if (AsStatementError(ecCreateTableFailed, kFailed, [&] { return table->Exists(); })) {
    // With IF NOT EXISTS an existing table is left as it is: neither its columns nor its indexes
    // are compared with the statement.
    if (IfNotExists) return;
    throw EZDBException::CreateFmt(ecCreateTableExists,
                                   "Cannot create table. Table '%s' already exists", TableName);
  }
  AsStatementError(ecCreateTableFailed, kFailed, [&] {
    // The indexes are handed over before CreateTable so that they are part of the definition the
    // table is created from.
    ApplyIndexes(*table);
    table->CreateTable();
  });
}

void TZDBDDLDropTable::Parse() {
  CurrentToken();  // DROP
  NextToken();     // TABLE
  NextToken();
  if (AtEnd()) throw EZDBException(ecDropTableBlank, "Blank SQL command");
  // IF EXISTS is checked for spelling but not remembered, since Execute passes over a missing
  // table with or without it.
  if (IsKw(kwIf)) {
    NextToken();
    if (!IsKw(kwExists)) RaiseExpected(ecDropTableIfExists, "EXISTS");
    NextToken();
  }
  ParseTable();
  CheckEnd();
}

void TZDBDDLDropTable::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  AsStatementError(ecDropTableFailed, "Error dropping table: '%s'", [&] {
    std::unique_ptr<TZDBDefinitionTable> table = PrepareTable(false);
    if (table->Exists()) table->DeleteTable();
  });
}

void TZDBDDLTruncateTable::Parse() {
  CurrentToken();  // TRUNCATE
  NextToken();
  // TABLE is optional here, so TRUNCATE T and TRUNCATE TABLE T parse alike.
  if (IsKw(kwTable)) NextToken();
  if (AtEnd()) throw EZDBException(ecTruncateTableBlank, "Blank SQL command");
  ParseTable();
  CheckEnd();
}

void TZDBDDLTruncateTable::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  // Unlike DROP TABLE, there is no test for the table first; what happens to a missing one is up
  // to the component, and its failure is raised as this statement's.
  AsStatementError(ecTruncateTableFailed, "Error truncating table: '%s'",
                   [&] { PrepareTable(false)->EmptyTable(); });
}

// ---------------------------------------------------------------------------
// ALTER TABLE, RENAME TABLE

void TZDBDDLAlterTable::Parse() {
  CurrentToken();  // ALTER
  NextToken();     // TABLE
  NextToken();
  if (AtEnd()) throw EZDBException(ecAlterTableBlank, "Blank SQL command");
  ParseTable();
  ParseAction();
  CheckEnd();
}

// Sets Action and fills only the members that action uses; Execute switches on it. Each branch
// returns with token_ past its last token, ready for CheckEnd.
void TZDBDDLAlterTable::ParseAction() {
  constexpr const char* kActionExpected =
      "ADD, DROP or MODIFY keyword expected, but '%s' found at line %d, column %d";
  if (token_.TokenType != tktReservedWord) RaiseAtToken(ecAlterTableActionWord, kActionExpected);
  if (IsKw(kwAdd) || IsKw(kwModify)) {
    Action = IsKw(kwAdd) ? kAdd : kModify;
    NextToken();
    // ADD and MODIFY take the same parenthesised list as CREATE TABLE, so they can also declare
    // indexes.
    ParseColumnList();
    return;
  }
  if (IsKw(kwDrop)) {
    Action = kDrop;
    NextToken();
    // Two forms are accepted, DROP (A, B) and DROP COLUMN A. The step below passes either the
    // parenthesis or the word COLUMN, and only the first form needs a closing parenthesis.
    const bool parenthesised = token_.TokenType == tktLeftParenthesis;
    if (!parenthesised && !IsKw(kwColumn)) RaiseExpected(ecDefinitionParenthesis, "(");
    NextToken();
    ParseFieldNameList(DropNames);
    if (parenthesised) {
      if (token_.TokenType != tktRightParenthesis) RaiseExpected(ecDefinitionParenthesis, ")");
      NextToken();
    }
    return;
  }
  if (IsKw(kwRename)) {
    NextToken();
    // TO directly after RENAME means the table itself is renamed; otherwise a column name follows,
    // with or without the word COLUMN before it.
    if (IsKw(kwTo)) {
      Action = kRenameTable;
      NextToken();
      NewTableName = ParseName(ecSQLTableNameExpected,
                               "Table name expected, but '%s' found at line %d, column %d");
      return;
    }
    Action = kRenameColumn;
    if (IsKw(kwColumn)) NextToken();
    // OldNames and NewNames run in parallel: the entry at an index in one belongs to the same
    // index in the other.
    OldNames.push_back(ParseName(ecDefinitionFieldName, kFieldNameExpected));
    if (!IsKw(kwTo)) RaiseExpected(ecAlterTableRenameTo, "TO");
    NextToken();
    NewNames.push_back(ParseName(ecDefinitionFieldName, kFieldNameExpected));
    return;
  }
  RaiseAtToken(ecAlterTableAction, kActionExpected);
}

void TZDBDDLAlterTable::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  // The errors thrown inside are wrapped as well, so an existing or missing field reaches the
  // caller under ecAlterTableFailed with the specific message as text.
  AsStatementError(ecAlterTableFailed, "Error altering table: '%s'", [&] {
    std::unique_ptr<TZDBDefinitionTable> table = PrepareTable(false);
    // The existing definitions are loaded before any change, since the steps below look up and
    // alter fields by name.
    table->LoadDefinitions();
    switch (Action) {
      case kAdd:
        for (int32_t i = 0; i < FieldDefs.Count(); ++i) {
          const TSQLFieldDef& column = FieldDefs.Items(i);
          if (!table->HasField(column.Name)) {
            table->AddField(column);
          } else if (!column.IfNotExists) {
            // Thrown before RestructureTable is reached, so in ADD (A, B) with B already present,
            // A is not restructured in either.
            throw EZDBException::CreateFmt(ecAlterTableFieldExists,
                                           "Field by name '%s' already exists", column.Name);
          }
        }
        ApplyIndexes(*table);
        break;
      case kDrop:
        for (const std::string& name : DropNames) table->DeleteField(name);
        break;
      case kModify:
        for (int32_t i = 0; i < FieldDefs.Count(); ++i) {
          const TSQLFieldDef& column = FieldDefs.Items(i);
          if (!table->ModifyField(column))
            throw EZDBException::CreateFmt(ecAlterTableFieldNotFound, "Field '%s' not found",
                                           column.Name);
        }
        ApplyIndexes(*table);
        break;
      case kRenameColumn:
        for (size_t i = 0; i < OldNames.size(); ++i) table->RenameField(OldNames[i], NewNames[i]);
        break;
      case kRenameTable:
        table->RenameTable(NewTableName);
        break;
    }
    // Relies on the order of the Actions values: add, drop and modify (0 to 2) only prepare
    // changes that RestructureTable then applies, while the two renames (3 and 4) do without it. A
    // new action has to be numbered to suit.
    if (Action <= kModify) {
      std::string log;
      // A restructure can fail by returning false instead of throwing; the log it filled becomes
      // the error's text.
      if (!table->RestructureTable(log))
        throw EZDBException::CreateFmt(ecAlterTableRestructure, "Restructure table error: '%s'",
                                       log);
    }
  });
}

void TZDBDDLRenameTable::Parse() {
  CurrentToken();  // RENAME
  NextToken();
  if (IsKw(kwTable)) NextToken();
  if (AtEnd()) throw EZDBException(ecRenameTableBlank, "Blank SQL command");
  ParseTable();
  if (!IsKw(kwTo)) RaiseExpected(ecRenameTableTo, "TO");
  NextToken();
  // Only the parsing differs from ALTER TABLE ... RENAME TO: with Action set, the inherited
  // Execute does the work and reports failures as ALTER TABLE errors.
  Action = kRenameTable;
  NewTableName = ParseName(ecSQLTableNameExpected,
                           "Table name expected, but '%s' found at line %d, column %d");
  CheckEnd();
}

// ---------------------------------------------------------------------------
// CREATE INDEX, DROP INDEX

void TZDBDDLCreateIndex::Parse() {
  CurrentToken();  // CREATE
  NextToken();
  if (AtEnd()) throw EZDBException(ecCreateIndexBlank, "Blank SQL command");
  if (IsKw(kwUnique)) {
    Unique = true;
    NextToken();
    CheckKeyword(kwIndex, ecDefinitionUniqueIndex, ecDefinitionPrimaryIndex, kIndexWordExpected);
  }
  // Passes INDEX, which is the current word both with and without UNIQUE before it.
  NextToken();
  IndexName = ParseName(ecDefinitionIndexName, kIndexNameExpected);
  CheckKeyword(kwOn, ecDefinitionOnExpected, ecDefinitionOnAfterName,
               "'ON' keyword expected, but '%s' found at line %d, column %d");
  NextToken();
  bool inMemory = false;
  ParseTableName(DatabaseFileName, TableName, inMemory, Password, Alias);
  if (inMemory) InMemory = true;
  if (token_.TokenType != tktLeftParenthesis)
    RaiseAtToken(ecDefinitionIndexOpen,
                 "'(' symbol expected, but '%s' found at line %d, column %d");
  NextToken();
  while (true) {
    if (AtEnd()) RaiseEnd(ecDefinitionIndexEnd);
    // PASSWORD may stand as an item among the columns; it fills Password and adds nothing to
    // Fields.
    if (IsKw(kwPassword)) {
      ParsePassword(ecDefinitionIndexPassword, Password);
    } else {
      TZDBIndexField field;
      field.FieldName = ParseName(ecDefinitionIndexField, kFieldNameExpected);
      ParseIndexColumnOptions(lexer_, field);
      // Refreshes token_ after the column options were read through lexer_ directly.
      CurrentToken();
      Fields.push_back(std::move(field));
    }
    if (!NextListItem(ecDefinitionIndexListEnd, ecDefinitionIndexEnd)) break;
  }
  NextToken();
  CheckEnd();
}

void TZDBDDLCreateIndex::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  const TZDBIndexDefinition index = IndexDefinition(IndexName, Fields, ';', Unique ? 2 : 0);
  // The component is a temporary that lives until AddIndex has returned. The call is not wrapped,
  // so its errors keep their own codes.
  query_.OpenDefinitionTable({DatabaseFileName, TableName, InMemory, Password}, "TEMP_DB")
      ->AddIndex(index);
}

void TZDBDDLDropIndex::Parse() {
  CurrentToken();  // DROP
  NextToken();     // INDEX
  NextToken();
  if (AtEnd()) RaiseEnd(ecDropIndexEnd);
  // ParseTableName reads at most two dotted names, which here may be file and table or table and
  // index. They go into locals until the next token shows which it was.
  bool inMemory = false;
  std::string first;
  std::string second;
  ParseTableName(first, second, inMemory, Password, Alias);
  if (inMemory) InMemory = true;
  if (token_.TokenType == tktDot) {
    // file.table.index
    NextToken();
    if (AtEnd()) RaiseEnd(ecDropIndexName);
    DatabaseFileName = std::move(first);
    TableName = std::move(second);
    IndexName = ParseTableNameToken(ecDropIndexName);
  } else if (!first.empty()) {
    TableName = std::move(first);
    IndexName = std::move(second);
  } else {
    throw EZDBException::CreateFmt(ecDropIndexTableName,
                                   "Table name expected, but '%s' found at line %d, column %d",
                                   second, token_.Line, token_.Column);
  }
  // In the three-part form the password comes after the index name, where ParseTableName has not
  // looked.
  ParsePassword(ecDropIndexPassword, Password);
  CheckEnd();
}

void TZDBDDLDropIndex::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  query_.OpenDefinitionTable({DatabaseFileName, TableName, InMemory, Password}, "TEMP_DB")
      ->DeleteIndex(IndexName);
}

}  // namespace zdb
