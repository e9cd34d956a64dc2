/*
 * Cuts an SQL text into commands and tokens in one pass, and keeps the parameter values those
 * tokens refer to. The constructor runs a Tokenizer over the lexer's own copy of the text;
 * StartToken gives a token its first type, Append, PlainRun or QuotedChar grow it, and EndToken
 * settles whether it is a float, a parameter or a keyword. Commands, tokens and slots go straight
 * into the lexer's vectors, through which the parser then moves by command and token index. To run
 * a parsed statement again, TakeNewValues first asks all of the lexer's own slots whether they
 * accept the new values, and then hands these on to their readers.
 */
#include "engine/sql/ZDBLexer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

// A word's position is its keyword number, and the values of TZDBKeyword rest on it: "ADD" stands
// at 2, which is kwAdd. A word put in the middle would shift the numbers of those after it.
// Entries must be upper-case ASCII, the form FindKeyword folds its input to, and there must be
// kReservedWordCount of them, since a missing one would leave a null pointer for strlen.
const char* const SQLReservedWords[kReservedWordCount] = {
    "ABSOLUTE",
    "ACTION",
    "ADD",
    "ALL",
    "ALLOCATE",
    "ALTER",
    "AND",
    "ANY",
    "ARE",
    "AS",
    "ASC",
    "ASSERTION",
    "AT",
    "AUTHORIZATION",
    "AVG",
    "BEGIN",
    "BETWEEN",
    "BIT",
    "BIT_LENGTH",
    "BOTH",
    "BY",
    "CASCADE",
    "CASCADED",
    "CASE",
    "CAST",
    "CATALOG",
    "CHAR",
    "CHARACTER",
    "CHAR_LENGTH",
    "CHARACTER_LENGTH",
    "CHECK",
    "CLOSE",
    "COALESCE",
    "COLLATE",
    "COLLATION",
    "COLUMN",
    "COMMIT",
    "CONNECT",
    "CONNECTION",
    "CONSTRAINT",
    "CONSTRAINTS",
    "CONTINUE",
    "CONVERT",
    "CORRESPONDING",
    "COUNT",
    "CREATE",
    "CROSS",
    "CURRENT",
    "CURRENT_DATE",
    "CURRENT_TIME",
    "CURRENT_TIMESTAMP",
    "CURRENT_USER",
    "CURSOR",
    "DATE",
    "DAY",
    "DEALLOCATE",
    "DEC",
    "DECIMAL",
    "DECLARE",
    "DEFAULT",
    "DEFERRABLE",
    "DEFERRED",
    "DELETE",
    "DESC",
    "DESCRIBE",
    "DESCRIPTOR",
    "DIAGNOSTICS",
    "DISCONNECT",
    "DISTINCT",
    "DOMAIN",
    "DOUBLE",
    "DROP",
    "ELSE",
    "END",
    "END-EXEC",
    "ESCAPE",
    "EXCEPT",
    "EXCEPTION",
    "EXEC",
    "EXECUTE",
    "EXISTS",
    "EXTERNAL",
    "EXTRACT",
    "FALSE",
    "FETCH",
    "FIRST",
    "FLOAT",
    "FOR",
    "FOREIGN",
    "FOUND",
    "FROM",
    "FULL",
    "GET",
    "GLOBAL",
    "GO",
    "GOTO",
    "GRANT",
    "GROUP",
    "HAVING",
    "HOUR",
    "IDENTITY",
    "IMMEDIATE",
    "IN",
    "INDICATOR",
    "INITIALLY",
    "INNER",
    "INPUT",
    "INSENSITIVE",
    "INSERT",
    "INT",
    "INTEGER",
    "INTERSECT",
    "INTERVAL",
    "INTO",
    "IS",
    "ISOLATION",
    "JOIN",
    "KEY",
    "LANGUAGE",
    "LAST",
    "LEADING",
    "LEFT",
    "LEVEL",
    "LIKE",
    "LOCAL",
    "LOWER",
    "MATCH",
    "MAX",
    "MEMORY",
    "MIN",
    "MINUS",
    "MINUTE",
    "MODULE",
    "MONTH",
    "NAMES",
    "NATIONAL",
    "NATURAL",
    "NCHAR",
    "NEXT",
    "NO",
    "NOT",
    "NULL",
    "NULLIF",
    "NUMERIC",
    "OCTET_LENGTH",
    "OF",
    "ON",
    "ONLY",
    "OPEN",
    "OPTION",
    "OR",
    "ORDER",
    "OUTER",
    "OUTPUT",
    "OVERLAPS",
    "PAD",
    "PARTIAL",
    "POSITION",
    "PRECISION",
    "PREPARE",
    "PRESERVE",
    "PRIMARY",
    "PRIOR",
    "PRIVILEGES",
    "PROCEDURE",
    "PUBLIC",
    "READ",
    "REAL",
    "REFERENCES",
    "RELATIVE",
    "RESTRICT",
    "REVOKE",
    "RIGHT",
    "ROLLBACK",
    "ROWS",
    "SCHEMA",
    "SCROLL",
    "SECOND",
    "SECTION",
    "SELECT",
    "SESSION",
    "SESSION_USER",
    "SET",
    "SIZE",
    "SMALLINT",
    "SOME",
    "SPACE",
    "SQL",
    "SQLCODE",
    "SQLERROR",
    "SQLSTATE",
    "SUBSTRING",
    "SUM",
    "SYSTEM_USER",
    "TABLE",
    "TEMPORARY",
    "THEN",
    "TIME",
    "TIMESTAMP",
    "TIMEZONE_HOUR",
    "TIMEZONE_MINUTE",
    "TO",
    "TOP",
    "TRAILING",
    "TRANSACTION",
    "TRANSLATE",
    "TRANSLATION",
    "TRIM",
    "TRUE",
    "UNION",
    "UNIQUE",
    "UNKNOWN",
    "UPDATE",
    "UPPER",
    "USAGE",
    "USER",
    "USING",
    "VALUE",
    "VALUES",
    "VARCHAR",
    "VARYING",
    "VIEW",
    "WHEN",
    "WHENEVER",
    "WHERE",
    "WITH",
    "WORK",
    "WRITE",
    "YEAR",
    "ZONE",
    "PASSWORD",
    "BLOBBLOCKSIZE",
    "BLOBCOMPRESSIONMODE",
    "BLOBCOMPRESSIONALGORITHM",
    "LASTAUTOINC",
    "MODIFY",
    "NEW",
    "INDEX",
    "NOCASE",
    "LTRIM",
    "RTRIM",
    "POS",
    "LENGTH",
    "SYSDATE",
    "NOW",
    "TODATE",
    "TOSTRING",
    "AUTOINDEXES",
    "NOAUTOINDEXES",
    "INCREMENT",
    "LASTVALUE",
    "MAXVALUE",
    "MINVALUE",
    "CYCLED",
    "NOMAXVALUE",
    "NOMINVALUE",
    "NOCYCLED",
    "INITIALVALUE",
    "STARTVALUE",
    "RENAME",
    "START",
    "FLUSH",
    "AUTOINC",
    "MIMETOBIN",
    "ROWNUM",
    "IF",
    "TRUNCATE",
    "ABS",
    "ACOS",
    "ASIN",
    "ATAN",
    "CEIL",
    "COS",
    "EXP",
    "FLOOR",
    "LOG",
    "POWER",
    "RAND",
    "ROUND",
    "SIGN",
    "SIN",
    "SQR",
    "SQRT",
    "HALFEVEN",
    "HALFPOS",
    "HALFNEG",
    "HALFDOWN",
    "HALFUP",
    "RNDNEG",
    "RNDPOS",
    "RNDDOWN",
    "RNDUP",
};

namespace {

// Sizes the buffer in FindKeyword, which turns longer words away before hashing: a longer reserved
// word would never be found unless this grows with it.
constexpr size_t kLongestKeyword = 24;  // BLOBCOMPRESSIONALGORITHM

// The words by a hash of their text, in an open-addressed table built once
// (every word is distinct, so the first match of a scan and the table
// agree). The words are ASCII: a word with another byte is none of them,
// and the upper case of an ASCII letter is the 1252 rules' own.
constexpr size_t kKeywordSlots = 1024;  // a power of two, over three times the words

// 32-bit FNV-1a; the product wraps, as unsigned arithmetic may. The text must already be in upper
// case, or a word would hash to another slot than its entry.
uint32_t KeywordHash(const char* upper, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<uint8_t>(upper[i])) * 16777619u;
  return h;
}

// Slots holds keyword numbers, -1 for a free slot. With 292 words in 1024 slots free ones remain,
// and the loops that step through the table rely on that to end.
struct KeywordTable {
  std::array<int16_t, kKeywordSlots> Slots;
  std::array<uint8_t, kReservedWordCount> Sizes;
  KeywordTable() {
    Slots.fill(-1);
    for (int32_t i = 0; i < kReservedWordCount; ++i) {
      const size_t size = std::strlen(SQLReservedWords[i]);
      Sizes[static_cast<size_t>(i)] = static_cast<uint8_t>(size);
      // The mask keeps the low ten bits of the hash. A taken slot sends the word to the next one,
      // from 1023 round to 0; FindKeyword must take the same path.
      size_t at = KeywordHash(SQLReservedWords[i], size) & (kKeywordSlots - 1);
      while (Slots[at] >= 0) at = (at + 1) & (kKeywordSlots - 1);
      Slots[at] = static_cast<int16_t>(i);
    }
  }
};

// Built at the first call; the language makes the initialization of a local static happen once
// even when several threads arrive together.
const KeywordTable& Keywords() {
  static const KeywordTable table;
  return table;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// Serves the fast path of PlainRun. A byte outside this set, such as an accented letter, still
// belongs to a word, but goes through Append by itself.
bool IsWordChar(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// Other control characters, a form feed for one, do not separate tokens; they are read as token
// text.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Folds the word to upper case in a local buffer and looks it up from its hash slot onwards: "add"
// becomes "ADD" and gives 2.
int32_t FindKeyword(std::string_view word) {
  if (word.empty() || word.size() > kLongestKeyword) return -1;
  char upper[kLongestKeyword];
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (static_cast<unsigned char>(c) >= 0x80) return -1;
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const KeywordTable& table = Keywords();
  for (size_t at = KeywordHash(upper, word.size()) & (kKeywordSlots - 1);;
       at = (at + 1) & (kKeywordSlots - 1)) {
    const int32_t i = table.Slots[at];
    // A free slot ends the search: had the word been inserted, it would have taken this slot at
    // the latest.
    if (i < 0) return -1;
    // The size is compared first, so memcmp stays within the reserved word and a prefix does not
    // match: "IN" is not "INT".
    if (table.Sizes[static_cast<size_t>(i)] == word.size() &&
        std::memcmp(SQLReservedWords[i], upper, word.size()) == 0)
      return i;
  }
}

bool IsKeyword(const TToken& token, uint16_t keywordNo) {
  return token.TokenType == tktReservedWord &&
         (keywordNo == kNoKeyword || token.KeywordNo == keywordNo);
}

// ---- parameters ----

TZDBSQLParam* TZDBSQLParams::AddParam() {
  // Parameters are held by pointer, so the address returned here stays good when the vector grows.
  items_.push_back(std::make_unique<TZDBSQLParam>());
  return items_.back().get();
}

// A linear search. Of two parameters with the same name the later one can be reached through
// Items, not by name.
TZDBSQLParam* TZDBSQLParams::FindParam(std::string_view name) const {
  for (const auto& p : items_)
    if (rtl::AnsiSameUpperCase(p->Name, name)) return p.get();
  return nullptr;
}

// ---- tokenizing ----

// One pass over the text; the state the pass keeps between characters.
class TZDBLexer::Tokenizer {
 public:
  // s_ refers to the lexer's own text_, so text_ must be filled before a Tokenizer is made.
  explicit Tokenizer(TZDBLexer& lexer) : lexer_(lexer), s_(lexer.text_) {}

  void Run() {
    RefuseNul();
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      // '\0' stands for the end of the text; it cannot be confused with a real character because
      // RefuseNul has run.
      const char next = pos_ + 1 < s_.size() ? s_[pos_ + 1] : '\0';
      if (quoteOpen_) {
        QuotedChar(c, next);
        continue;
      }
      if (c == ';') {
        // The ";" makes no token, and with no token since the last one there is no command to end:
        // "a;;b" gives two commands.
        EndCommand();
        Advance(c);
        continue;
      }
      if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
        // A comment ends the token before it: "a/*x*/b" is two names.
        EndToken();
        if (c == '-')
          SkipLineComment();
        else
          SkipBlockComment();
        continue;
      }
      if (IsBlank(c)) {
        EndToken();
      } else if (tokenOpen_ && IsDelimiter(c, next)) {
        // The delimiter both ends the open token and begins its own: "a=1" becomes "a", "=" and
        // "1".
        EndToken();
        StartToken(c, next);
      } else if (!tokenOpen_) {
        StartToken(c, next);
      } else if (const size_t run = PlainRun(); run > 1) {
        // The rest of a word or of an integer's digits in one piece: each of
        // these characters would only be appended. The last one is passed
        // below.
        Token().Text.append(s_, pos_, run);
        // Stops on the last character of the run, so that the Advance below passes it and sets
        // prev_. For "abc", StartToken took "a", the run is "bc", and pos_ moves by one here. A
        // run holds no line break, so adding to column_ is enough.
        pos_ += run - 1;
        column_ += static_cast<int32_t>(run - 1);
      } else {
        Append(c);
      }
      // Reads s_[pos_] rather than c, because StartToken has already passed the first half of a
      // two-character operator. After an opening quote nothing is passed here: StartToken went
      // beyond the quote itself, and the first quoted character would be lost.
      if (pos_ < s_.size() && !quoteJustOpened_) Advance(s_[pos_]);
      quoteJustOpened_ = false;
    }
    EndCommand();
  }

 private:
  TToken& Token() { return lexer_.Current()->Tokens.back(); }

  // No text value holds a NUL, and a literal cut at one would store less
  // than was written: a text with one is refused whole (comments too),
  // with the place of the first.
  void RefuseNul() const {
    const size_t at = s_.find('\0');
    if (at == std::string::npos) return;
    // Counts as Advance does, so that both kinds of error give places in the same terms.
    int32_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
      if (s_[i] == '\n') {
        ++line;
        column = 1;
      } else if (s_[i] != '\r') {
        ++column;
      }
    }
    throw EZDBException::CreateFmt(ecLexerNulCharacter,
                                   "A NUL character (#0) cannot be part of a command: line %d, "
                                   "column %d",
                                   line, column);
  }

  // c must be the character at pos_. A '\r' takes no column, so a CR LF pair counts as one line
  // break. prev_ is what IsDelimiter looks at to tell the sign of an exponent.
  void Advance(char c) {
    ++pos_;
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if (c != '\r') {
      ++column_;
    }
    prev_ = c;
  }

  void SkipLineComment() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      Advance(c);
      if (c == '\n') return;
    }
  }

  void SkipBlockComment() {
    Advance(s_[pos_]);  // '/'
    Advance(s_[pos_]);  // '*'
    while (pos_ < s_.size()) {
      if (s_[pos_] == '*' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        Advance('*');
        Advance('/');
        return;
      }
      Advance(s_[pos_]);
    }
  }

  // Tells whether c ends the open token and starts another. It is asked outside quotes and with a
  // token open, since it reads that token's type.
  bool IsDelimiter(char c, char next) const {
    (void)next;
    switch (c) {
      case '>':
      case '<':
      case '=':
      case '(':
      case ')':
      case ',':
      case '/':
      case '*':
      case ':':
      case '?':
      case '|':
        return true;
      default:
        break;
    }
    const TZDBTokenType kind = lexer_.Current()->Tokens.back().TokenType;
    // A dot waits for the next character: a digit makes it a number (".5"), anything else leaves
    // it a token of its own, as in "t.Name".
    if (kind == tktDot) return !IsDigit(c);
    // Within a number the dot is a decimal point ("1.5"); after a word it separates a qualifier
    // from a name.
    if (c == '.') return kind != tktInt;
    // A sign directly after E belongs to the exponent: "1E-5" is one token, while "1-5" is three.
    if (c == '+' || c == '-') {
      if (kind == tktString) return true;
      if (kind == tktInt || kind == tktFloat) return prev_ != 'E' && prev_ != 'e';
    }
    return false;
  }

  // Called for the first token of a command, so blank or comment-only stretches between semicolons
  // leave no empty command behind. It also makes the command current, on which Token() depends.
  void OpenCommand() {
    if (commandOpen_) return;
    lexer_.commands_.emplace_back();
    lexer_.commands_.back().Tokens.reserve(16);
    lexer_.currentCommand_ = static_cast<int32_t>(lexer_.commands_.size()) - 1;
    commandOpen_ = true;
    depth_ = 0;
  }

  // Begins a token at c. Punctuation and operators are complete at once and clear tokenOpen_;
  // words, numbers, parameter references and a dot stay open for the characters that follow.
  void StartToken(char c, char next) {
    OpenCommand();
    auto& tokens = lexer_.Current()->Tokens;
    tokens.emplace_back();
    TToken& t = tokens.back();
    t.Text.assign(1, c);
    t.Line = line_;
    t.Column = column_;
    // depth_ falls below zero after a surplus ")"; the token's Depth does not.
    t.Depth = std::max(depth_, 0);
    tokenOpen_ = true;

    // A parameter name in quotes, as in :'my name'. The ':' stays in Text, since EndToken knows a
    // parameter by it.
    const bool colonQuote = c == ':' && (next == '\'' || next == '"' || next == '[');
    if (c == '\'' || c == '"' || c == '`' || c == '[' || colonQuote) {
      quoteStartLine_ = line_;
      quoteStartColumn_ = column_;
      quoteOpen_ = true;
      backQuote_ = c == '`';
      t.BackQuoted = backQuote_;
      char opener = colonQuote ? next : c;
      closing_ = opener == '[' ? ']' : opener;
      if (colonQuote) {
        t.TokenType = tktString;
        t.Text.assign(1, ':');
        Advance(c);  // the ':'; the opener follows
      } else {
        // A name in back quotes has the type of a plain word; the BackQuoted flag is what keeps
        // EndToken from reading it as a keyword or a parameter.
        t.TokenType = c == '[' ? tktBracketedString : c == '`' ? tktString : tktQuotedString;
        t.Text.clear();
      }
      Advance(s_[pos_]);  // the opener
      quoteJustOpened_ = true;
      return;
    }
    switch (c) {
      case '(':
        t.TokenType = tktLeftParenthesis;
        // Counted before the test: the 200th nested "(" passes and the 201st is refused.
        if (++depth_ > kMaxSQLNesting) RaiseNestingTooDeep(line_, column_);
        t.Depth = depth_;
        openLine_ = line_;
        openColumn_ = column_;
        tokenOpen_ = false;
        return;
      case ')':
        t.TokenType = tktRightParenthesis;
        // The token took its Depth before this step, so a ")" carries the same Depth as its "(":
        // in "(a)" all three tokens have 1.
        --depth_;
        closeLine_ = line_;
        closeColumn_ = column_;
        tokenOpen_ = false;
        return;
      case ',':
        t.TokenType = tktComma;
        tokenOpen_ = false;
        return;
      case '.':
        t.TokenType = tktDot;
        return;
      default:
        break;
    }
    // Signs are operators here, so "-5" gives "-" and "5"; joining them is left to whoever reads
    // the tokens.
    t.TokenType = IsDigit(c) ? tktInt : tktString;
    switch (c) {
      case '-':
      case '+':
      case '*':
      case '/':
      case '=':
        tokenOpen_ = false;
        return;
      case '|':
      case '<':
      case '>': {
        const bool pair = (c == '|' && next == '|') || (c == '<' && (next == '=' || next == '>')) ||
                          (c == '>' && next == '=');
        if (pair) {
          t.Text.push_back(next);
          // Passes the first character of the pair; Run passes the second.
          Advance(c);
        }
        tokenOpen_ = false;
        return;
      }
      default:
        return;
    }
  }

  // The characters from pos_ on that the open token takes as they are: the
  // letters, digits and underscores of a word, the digits of an integer.
  size_t PlainRun() const {
    const TZDBTokenType kind = lexer_.Current()->Tokens.back().TokenType;
    size_t end = pos_;
    if (kind == tktString) {
      while (end < s_.size() && IsWordChar(s_[end])) ++end;
    } else if (kind == tktInt) {
      while (end < s_.size() && IsDigit(s_[end])) ++end;
    }
    // 0 when the next character is not a plain one or the token is of another type; Run then falls
    // back to Append.
    return end - pos_;
  }

  void Append(char c) {
    TToken& t = Token();
    if (t.TokenType == tktDot && IsDigit(c)) t.TokenType = tktInt;  // ".5" is a number
    // Letters other than E do not delimit a number, so "12x" gets here and fails at the "x". A
    // sign arrives only after an E, as IsDelimiter splits it off otherwise.
    if ((t.TokenType == tktInt || t.TokenType == tktFloat) && !IsDigit(c) && c != '.' && c != 'E' &&
        c != 'e' && c != '+' && c != '-') {
      throw EZDBException::CreateFmt(ecLexerInvalidNumber,
                                     "Invalid numeric symbol '%s' at line %d, column %d",
                                     std::string(1, c), line_, column_);
    }
    t.Text.push_back(c);
  }

  void QuotedChar(char c, char next) {
    TToken& t = Token();
    // A backslash escapes in back quotes alone: `a\`b` is the name a`b. In the other quotes it is
    // an ordinary character.
    if (backQuote_ && c == '\\' && pos_ + 1 < s_.size()) {
      t.Text.push_back(next);
      Advance(c);
      Advance(next);
      return;
    }
    if (c == closing_) {
      // 'it''s' yields it's, and "]]" within brackets yields "]".
      if (next == closing_) {  // written twice: stands for itself
        t.Text.push_back(c);
        Advance(c);
        Advance(next);
        return;
      }
      // The token ends with its closing quote, without waiting for a blank, so what follows starts
      // a new one.
      Advance(c);
      quoteOpen_ = false;
      EndToken();
      return;
    }
    t.Text.push_back(c);
    Advance(c);
  }

  // Settles the type of a token once its whole text is known. Tokens that StartToken completed are
  // no longer open and keep the type they got there.
  void EndToken() {
    if (!tokenOpen_) return;
    tokenOpen_ = false;
    TToken& t = Token();
    if (t.TokenType == tktInt) {
      // An exponent alone makes a float: "1E5" is one, although it has no dot.
      const bool isFloat = t.Text.find('.') != std::string::npos ||
                           t.Text.find('E') != std::string::npos ||
                           t.Text.find('e') != std::string::npos;
      if (isFloat) t.TokenType = tktFloat;
      return;
    }
    // Quoted and bracketed tokens leave here, so a reserved word in them remains text.
    if (t.TokenType != tktString) return;
    if (!t.BackQuoted && !t.Text.empty() && (t.Text[0] == ':' || t.Text[0] == '?')) {
      const TZDBVariant* value = nullptr;
      const bool positional = t.Text[0] == '?';
      int32_t position = -1;
      if (!positional) {
        t.Text.erase(0, 1);
        if (lexer_.params_) value = lexer_.params_->FindParam(t.Text);
      } else {
        // Positions count from 0 and the names in messages from 1: the first "?" has position 0
        // and is called Param1. The counter runs through the whole script and does not restart at
        // a ";".
        position = paramCounter_++;
        t.Text = "Param" + std::to_string(paramCounter_);
        if (lexer_.params_ && position < lexer_.params_->Count())
          value = lexer_.params_->Items(position);
      }
      // Also reached when no parameter list was given at all.
      if (!value)
        throw EZDBException::CreateFmt(ecLexerParameterNotFound,
                                       "Value for parameter '%s' not found", t.Text);
      t.TokenType = tktParameter;
      t.BackQuoted = false;
      // The slot of a "?" keeps an empty name and is found again by position. The two raw pointers
      // in the token stay good while the lexer lives, since it holds the slot through a shared
      // pointer.
      t.ParamSlot = lexer_.KeepValue(*value, positional ? std::string_view() : t.Text, position);
      t.ParamValue = &t.ParamSlot->Value;
      return;
    }
    if (t.BackQuoted) return;
    const int32_t keyword = FindKeyword(t.Text);
    if (keyword >= 0) {
      t.TokenType = tktReservedWord;
      t.KeywordNo = static_cast<uint16_t>(keyword);
    }
  }

  // Runs at each ";" outside quotes and once at the end of the text, and closes whatever is still
  // open.
  void EndCommand() {
    if (quoteOpen_) {
      // Only the end of the text leaves a quote open (";" inside quotes is
      // text): the token is dropped unread and its command fails below.
      quoteOpen_ = false;
      quoteLeftOpen_ = true;
      tokenOpen_ = false;
    }
    EndToken();
    if (!commandOpen_) return;
    commandOpen_ = false;
    if (depth_ != 0) {
      TSQLCommand& command = lexer_.commands_.back();
      // A positive depth means a "(" without its ")", a negative one a ")" too many.
      command.BalanceError = depth_ > 0 ? ecLexerMissingCloseParen : ecLexerUnexpectedCloseParen;
      command.BalanceLine = depth_ > 0 ? openLine_ : closeLine_;
      command.BalanceColumn = depth_ > 0 ? openColumn_ : closeColumn_;
      // With a quote left open the text is refused in any case, so the balance error is raised
      // even when it was to be kept, and takes precedence over the unterminated string.
      if (!lexer_.keepBalanceErrors_ || quoteLeftOpen_)
        lexer_.RaiseBalanceError(lexer_.CommandCount() - 1);
    }
    if (quoteLeftOpen_)
      throw EZDBException::CreateFmt(ecLexerUnterminatedString,
                                     "Unterminated string at line %d, column %d", quoteStartLine_,
                                     quoteStartColumn_);
  }

  TZDBLexer& lexer_;
  const std::string& s_;
  size_t pos_ = 0;
  // The place of the character at pos_, counted from 1.
  int32_t line_ = 1, column_ = 1;
  bool tokenOpen_ = false, quoteOpen_ = false, quoteJustOpened_ = false, quoteLeftOpen_ = false;
  bool commandOpen_ = false, backQuote_ = false;
  char closing_ = 0, prev_ = 0;
  // depth_ restarts with each command, paramCounter_ does not.
  int32_t depth_ = 0, paramCounter_ = 0;
  int32_t openLine_ = 0, openColumn_ = 0, closeLine_ = 0, closeColumn_ = 0;
  int32_t quoteStartLine_ = 0, quoteStartColumn_ = 0;
};

// params is read while the text is cut and not afterwards, because KeepValue copies the values.
TZDBLexer::TZDBLexer(std::string_view text, const TZDBSQLParams* params, bool keepBalanceErrors)
    : text_(text), params_(params), keepBalanceErrors_(keepBalanceErrors) {
  Tokenizer(*this).Run();
  // Before the first command: the caller has to call NextCommand, or set an index, before there is
  // a token to read.
  currentCommand_ = -1;
  for (auto& c : commands_) c.CurrentToken = 0;
}

// The slot must be owned by a shared_ptr from the start, since SlotOf calls shared_from_this on
// it.
TZDBParamSlot* TZDBLexer::KeepValue(const TZDBVariant& value, std::string_view name,
                                    int32_t position) {
  auto slot = std::make_shared<TZDBParamSlot>();
  slot->Value.Clear(value.DataType());
  slot->Value.Assign(value, true);
  slot->Name = std::string(name);
  slot->Position = position;
  paramSlots_.push_back(std::move(slot));
  // Marks where the lexer's own slots end. Those AddToken appends later lie beyond it, and
  // TakeNewValues leaves them to the lexer that cut them.
  ownSlots_ = paramSlots_.size();
  return paramSlots_.back().get();
}

std::shared_ptr<TZDBParamSlot> TZDBLexer::SlotOf(const TToken& token) {
  return token.ParamSlot ? token.ParamSlot->shared_from_this() : nullptr;
}

// A position of 0 or more marks the slot of a "?"; a named one has -1 and is looked up by name.
const TZDBVariant* TZDBLexer::ValueFor(const TZDBParamSlot& slot,
                                       const TZDBSQLParams& params) const {
  if (slot.Position >= 0)
    return slot.Position < params.Count() ? params.Items(slot.Position) : nullptr;
  return params.FindParam(slot.Name);
}

bool TZDBLexer::TakeNewValues(const TZDBSQLParams& params) {
  // Each slot's value is looked up once (by name, a walk of the list).
  newValues_.clear();
  // The first loop checks and the second one stores, so a value refused halfway leaves all slots
  // as they were. The pointers gathered here point into params and are used within this call.
  for (size_t i = 0; i < ownSlots_; ++i) {
    const TZDBVariant* value = ValueFor(*paramSlots_[i], params);
    if (!value || !paramSlots_[i]->Accepts(*value)) return false;
    newValues_.push_back(value);
  }
  for (size_t i = 0; i < ownSlots_; ++i) paramSlots_[i]->Take(*newValues_[i]);
  // What was learned about subqueries was learned under the old values.
  subqueryFacts_.clear();
  return true;
}

// ---- parameter slots ----

void TZDBParamSlot::RemoveReader(Reader* reader) {
  // Readers are not owned. One that goes away before the slot must be removed, as Take calls each
  // of them through its pointer.
  std::erase(readers_, reader);
}

// A slot holding the integer 5 takes 7 unless its value shaped the statement, but neither a string
// nor NULL: the statement was parsed for that type and nullness.
bool TZDBParamSlot::Accepts(const TZDBVariant& value) const {
  if (value.DataType() != Value.DataType() || value.IsNull() != Value.IsNull()) return false;
  return !ShapesStatement || value.IsNull() ||
         (value.Size() == Value.Size() && value.Compare(Value, false, false, false) == crEqual);
}

// Expects a value that Accepts has approved; it makes no check of its own.
void TZDBParamSlot::Take(const TZDBVariant& value) {
  // A value that shaped the statement is the same one again (Accepts), and
  // its constants may hold a form of it planning made (a pattern's prefix):
  // they keep it.
  if (ShapesStatement) return;
  // Into the slot's own buffer where it fits.
  if (value.IsNull()) {
    Value.Clear(value.DataType());
  } else {
    Value.SetData(value.Data(), value.Size(), true, value.DataType());
  }
  // After the slot has been set, because the readers are given the slot's Value and not the
  // caller's.
  for (Reader* reader : readers_) reader->TakeValue(Value);
}

void RaiseNestingTooDeep(int32_t line, int32_t column) {
  throw EZDBException::CreateFmt(
      ecSQLNestingTooDeep, "SQL command nested more than %d levels deep at line %d, column %d",
      kMaxSQLNesting, line, column);
}

// The test comes before the counting, so a refusal leaves ruleNesting_ and levels_ in step and the
// destructor gives back what was taken. At Depth 3 with 196 levels held one more makes 200 and
// passes; with 197 held it is refused.
void TZDBNestingLevel::Deepen(const TToken& at) {
  if (at.Depth + lexer_.ruleNesting_ >= kMaxSQLNesting) RaiseNestingTooDeep(at.Line, at.Column);
  ++lexer_.ruleNesting_;
  ++levels_;
}

// The separate exception type lets a handler tell a statement that ran out of tokens from other
// errors under the same code.
void RaiseCommandEnd(int32_t code, int32_t line, int32_t column) {
  throw EZDBCommandEnd(EZDBException::CreateFmt(
      code, "Unexpected end of SQL command found at line %d, column %d", line, column));
}

void TZDBLexer::RaiseBalanceError(int32_t index) const {
  const TSQLCommand& c = Command(index);
  if (c.BalanceError == ecLexerMissingCloseParen)
    throw EZDBException::CreateFmt(ecLexerMissingCloseParen,
                                   "Missing symbol ')' at line %d, column %d", c.BalanceLine,
                                   c.BalanceColumn);
  if (c.BalanceError == ecLexerUnexpectedCloseParen)
    throw EZDBException::CreateFmt(ecLexerUnexpectedCloseParen,
                                   "Unexpected symbol ')' found at line %d, column %d",
                                   c.BalanceLine, c.BalanceColumn);
}

// The pointer leads into the command's vector, and a token appended to that command may invalidate
// it.
const TToken* TZDBLexer::LastToken() const {
  const TSQLCommand* c = Current();
  return c && !c->Tokens.empty() ? &c->Tokens.back() : nullptr;
}

// The index stops one past the last command, so further calls go on returning false.
bool TZDBLexer::NextCommand() {
  if (currentCommand_ < CommandCount()) ++currentCommand_;
  return currentCommand_ < CommandCount();
}

// Copies the token. Past the end the text and the other fields of token keep their former content;
// callers must go by the type or the result.
bool TZDBLexer::GetCurrentToken(TToken& token) const {
  const TSQLCommand* c = Current();
  if (!c || c->CurrentToken < 0 || c->CurrentToken >= c->TokenCount()) {
    token.TokenType = tktNone;
    return false;
  }
  token = c->Tokens[static_cast<size_t>(c->CurrentToken)];
  return true;
}

bool TZDBLexer::PeekNextToken(TToken& token) const {
  const TSQLCommand* c = Current();
  const int32_t next = c ? c->CurrentToken + 1 : 0;
  if (!c || next < 0 || next >= c->TokenCount()) {
    token.TokenType = tktNone;
    token.Text.clear();
    return false;
  }
  token = c->Tokens[static_cast<size_t>(next)];
  return true;
}

// The index moves on even when there is nothing to fetch: with two tokens and index 1 the call
// returns false and leaves 2, where GetCurrentToken fails as well.
bool TZDBLexer::GetNextToken(TToken& token) {
  const bool result = PeekNextToken(token);
  if (TSQLCommand* c = Current()) ++c->CurrentToken;
  return result;
}

// The index is stored unchecked; one out of range shows in the result of the fetch.
bool TZDBLexer::SetTokenIndex(int32_t index, TToken& token) {
  if (TSQLCommand* c = Current()) c->CurrentToken = index;
  return GetCurrentToken(token);
}

void TZDBLexer::AddCommand() {
  commands_.emplace_back();
  currentCommand_ = CommandCount() - 1;
}

// Appends to the current command and makes one if there is none, so a fresh lexer can be filled
// without AddCommand.
void TZDBLexer::AddToken(const TToken& token) {
  TSQLCommand* c = Current();
  if (!c) {
    AddCommand();
    c = Current();
  }
  c->Tokens.push_back(token);
  // The slot is kept by this lexer too: a token copied from another lexer
  // still reads its value after that lexer is gone, and takes the new
  // values it is given.
  if (token.ParamSlot) paramSlots_.push_back(SlotOf(token));
  // The token just added becomes the current one; to read the command from its beginning the index
  // must be set back to 0.
  c->CurrentToken = c->TokenCount() - 1;
}

}  // namespace zdb
