// The SQL lexer: cuts a script (or one filter, default or CHECK text) into
// commands at ";" and each command into tokens, all at once when it is made.
//
// Comments ("--" to the end of the line, "/*" to "*/") are dropped and end
// the token before them. Words found in SQLReservedWords become keywords
// with their number; names in square brackets or back quotes never do.
// Parameter references (":name", ":'name'", "?") are replaced by copies of
// the values of the given parameter list, typed as they were supplied: a
// parameter value is never read as SQL text.
//
// Parenthesis balance and unterminated quotes are checked per command; every
// error is raised by the constructor, so no lexer exists for a bad text.
//
// Nesting: the parsers are recursive, so one command nests at most
// kMaxSQLNesting levels deep, well inside the stack of every build. The
// lexer refuses parentheses nested deeper (every subquery, derived table,
// list and function argument sits in them); a rule that nests without
// parentheses (CASE, the operands of * and /, of a chain of set operations,
// the tables of a FROM list) takes a level of its own through
// TZDBNestingLevel, on top of the parentheses around its token.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBVariant.h"

namespace zdb {

enum TZDBTokenType : uint8_t {
  tktNone = 0,
  tktString = 1,  // a word, a name in back quotes, or an operator symbol
  tktQuotedString = 2,
  tktBracketedString = 3,
  tktInt = 4,
  tktFloat = 5,
  tktReservedWord = 6,
  tktParameter = 7,
  tktLeftParenthesis = 8,
  tktRightParenthesis = 9,
  tktComma = 10,
  tktDot = 11,
};

// Keyword numbers: the positions of the words in SQLReservedWords. Only the
// ones the parsers test by name are listed.
enum TZDBKeyword : uint16_t {
  kwAdd = 2,
  kwAll = 3,
  kwAlter = 5,
  kwAnd = 6,
  kwAny = 7,
  kwAs = 9,
  kwAsc = 10,
  kwAvg = 14,
  kwBetween = 16,
  kwBy = 20,
  kwCase = 23,
  kwCast = 24,
  kwCoalesce = 32,
  kwColumn = 35,
  kwCommit = 36,
  kwCorresponding = 43,
  kwCount = 44,
  kwCreate = 45,
  kwCross = 46,
  kwCurrentDate = 48,
  kwCurrentTime = 49,
  kwCurrentTimestamp = 50,
  kwDate = 53,
  kwDay = 54,
  kwDefault = 59,
  kwDelete = 62,
  kwDesc = 63,
  kwDistinct = 68,
  kwDrop = 71,
  kwElse = 72,
  kwEnd = 73,
  kwEscape = 75,
  kwExcept = 76,
  kwExists = 80,
  kwExtract = 82,
  kwFalse = 83,
  kwFor = 87,
  kwFrom = 90,
  kwFull = 91,
  kwGroup = 97,
  kwHaving = 98,
  kwHour = 99,
  kwImmediate = 101,
  kwIn = 102,
  kwInner = 105,
  kwInsert = 108,
  kwInteger = 110,
  kwIntersect = 111,
  kwInto = 113,
  kwIs = 114,
  kwJoin = 116,
  kwKey = 117,
  kwLeft = 121,
  kwLike = 123,
  kwLower = 125,
  kwMax = 127,
  kwMemory = 128,
  kwMin = 129,
  kwMinus = 130,
  kwMinute = 131,
  kwMonth = 133,
  kwNatural = 136,
  kwNot = 140,
  kwNull = 141,
  kwOn = 146,
  kwOr = 150,
  kwOrder = 151,
  kwOuter = 152,
  kwPosition = 157,
  kwPrimary = 161,
  kwRight = 172,
  kwRollback = 173,
  kwSecond = 177,
  kwSelect = 179,
  kwSet = 182,
  kwSmallInt = 184,
  kwSome = 185,
  kwSubstring = 191,
  kwSum = 192,
  kwTable = 194,
  kwThen = 196,
  kwTime = 197,
  kwTimestamp = 198,
  kwTo = 201,
  kwTop = 202,
  kwTransaction = 204,
  kwTrim = 207,
  kwTrue = 208,
  kwUnion = 209,
  kwUnique = 210,
  kwUnknown = 211,
  kwUpdate = 212,
  kwUpper = 213,
  kwUsing = 216,
  kwValues = 218,
  kwWhen = 222,
  kwWhere = 224,
  kwWork = 226,
  kwYear = 228,
  kwPassword = 230,
  kwBlobBlockSize = 231,
  kwBlobCompressionMode = 232,
  kwBlobCompressionAlgorithm = 233,
  kwLastAutoInc = 234,
  kwModify = 235,
  kwIndex = 237,
  kwNoCase = 238,
  kwLTrim = 239,
  kwRTrim = 240,
  kwPos = 241,
  kwLength = 242,
  kwSysDate = 243,
  kwNow = 244,
  kwToDate = 245,
  kwToString = 246,
  kwIncrement = 249,
  kwMaxValue = 251,
  kwMinValue = 252,
  kwCycled = 253,
  kwNoMaxValue = 254,
  kwNoMinValue = 255,
  kwNoCycled = 256,
  kwInitialValue = 257,
  kwStartValue = 258,
  kwRename = 259,
  kwStart = 260,
  kwFlush = 261,
  kwAutoInc = 262,
  kwMimeToBin = 263,
  kwRowNum = 264,
  kwIf = 265,
  kwTruncate = 266,
  kwAbs = 267,
  kwAcos = 268,
  kwAsin = 269,
  kwAtan = 270,
  kwCeil = 271,
  kwCos = 272,
  kwExp = 273,
  kwFloor = 274,
  kwLog = 275,
  kwPower = 276,
  kwRand = 277,
  kwRound = 278,
  kwSign = 279,
  kwSin = 280,
  kwSqr = 281,
  kwSqrt = 282,
  kwHalfEven = 283,
  kwHalfPos = 284,
  kwHalfNeg = 285,
  kwHalfDown = 286,
  kwHalfUp = 287,
  kwRndNeg = 288,
  kwRndPos = 289,
  kwRndDown = 290,
  kwRndUp = 291,
};

// 292 words, numbered 0 to 291; the number 292 stands for "no keyword" (and,
// given to IsKeyword, for "any keyword").
inline constexpr int32_t kReservedWordCount = 292;
inline constexpr uint16_t kNoKeyword = 292;
extern const char* const SQLReservedWords[kReservedWordCount];

// One parameter's value as a command's tokens hold it: the lexer copies it
// from the parameter list when it cuts the text. A statement prepared once
// and run again with new values takes each into the same slot
// (TZDBLexer::TakeNewValues), which hands it on to the constants made of
// it, so the parsed statement reads the new values where it read the old.
class TZDBParamSlot : public std::enable_shared_from_this<TZDBParamSlot> {
 public:
  // A constant made of the slot's value.
  class Reader {
   public:
    virtual void TakeValue(const TZDBVariant& value) = 0;

   protected:
    ~Reader() = default;
  };

  TZDBVariant Value;
  // Where the value comes from: the parameter's name, or, for "?", its
  // position among them (Name empty).
  std::string Name;
  int32_t Position = -1;
  // The value itself decided something of the statement's shape (it was
  // read as a table name, an alias, a count, an order, an escape, or a
  // pattern or text that planning looked into): the statement runs again
  // only with the same value.
  bool ShapesStatement = false;

  void AddReader(Reader* reader) { readers_.push_back(reader); }
  void RemoveReader(Reader* reader);
  // The statement parsed with Value reads value alike: the same type and
  // nullness, and the same value where the value shaped it.
  bool Accepts(const TZDBVariant& value) const;
  // value becomes the slot's, and every reader's.
  void Take(const TZDBVariant& value);

 private:
  std::vector<Reader*> readers_;
};

struct TToken {
  TZDBTokenType TokenType = tktNone;
  uint16_t KeywordNo = kNoKeyword;
  // For quoted and bracketed tokens the content without the quotes.
  std::string Text;
  // The parameter's value (a copy owned by the lexer), in its slot; nullptr
  // unless the token is a parameter.
  TZDBVariant* ParamValue = nullptr;
  TZDBParamSlot* ParamSlot = nullptr;
  int32_t Line = 0;  // 1-based, where the token begins
  int32_t Column = 0;
  // The token was written in back quotes: a name, never an operator.
  bool BackQuoted = false;
  // The parentheses open around the token (a "(" counts itself).
  int32_t Depth = 0;
};

inline constexpr int32_t kMaxSQLNesting = 200;
// 30544 for a command nesting beyond kMaxSQLNesting at line, column.
[[noreturn]] void RaiseNestingTooDeep(int32_t line, int32_t column);

struct TSQLCommand {
  std::vector<TToken> Tokens;
  int32_t TokenCount() const { return static_cast<int32_t>(Tokens.size()); }
  int32_t CurrentToken = 0;
  // A parenthesis the command leaves open (30059) or closes once too often
  // (30060), kept for its statement when the lexer was asked to (0: none).
  int32_t BalanceError = 0;
  int32_t BalanceLine = 0;
  int32_t BalanceColumn = 0;
};

// The failure of a statement or an expression that ran out of tokens
// ("Unexpected end of SQL command found at line %d, column %d", at the
// command's last token): the SQL processor lets it speak before a
// parenthesis the command leaves open.
class EZDBCommandEnd : public EZDBException {
 public:
  explicit EZDBCommandEnd(const EZDBException& e) : EZDBException(e) {}
};
[[noreturn]] void RaiseCommandEnd(int32_t code, int32_t line, int32_t column);

class TZDBSQLParam : public TZDBVariant {
 public:
  std::string Name;
};

// An owned list of parameters, in order.
class TZDBSQLParams {
 public:
  TZDBSQLParams() = default;
  TZDBSQLParams(const TZDBSQLParams&) = delete;
  TZDBSQLParams& operator=(const TZDBSQLParams&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TZDBSQLParam* Items(int32_t index) const { return items_.at(static_cast<size_t>(index)).get(); }
  // A new parameter (no type, NULL, no name), appended.
  TZDBSQLParam* AddParam();
  void Clear() { items_.clear(); }
  // The first parameter whose name equals name without regard to case.
  TZDBSQLParam* FindParam(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<TZDBSQLParam>> items_;
};

// What was learned of the subquery that begins at a token, for every node
// made of it while the lexer's statements are parsed and run: each parse of
// an enclosing query makes its subquery nodes again, and they ask alike
// (ZDBSQLSubquery.h).
struct TZDBSubqueryFacts {
  bool CorrelationKnown = false;
  bool Correlated = false;
  // The result's type and size (the same wherever the query is bound).
  bool TypeKnown = false;
  TZDBSQLDataType DataType = dtNone;
  int32_t DataSize = 0;
  // Where the lexer stands after the query, once it was parsed there.
  bool EndKnown = false;
  int32_t EndCommand = 0;
  int32_t EndToken = 0;
  // What a correlated query asks of the query around it (a qualifier and
  // a column as written, how the column is looked for, and whether it is
  // bound or placed), found once: where the query can be placed follows
  // from the answers (ZDBSQLSubquery.cpp).
  struct OuterName {
    std::string TableName;
    std::string FieldName;
    bool Show = false;
    bool KeepHidden = false;
    bool SkipHidden = false;
    bool Bound = false;
    bool operator==(const OuterName&) const = default;
  };
  bool OuterNamesTried = false;
  bool OuterNamesKnown = false;
  std::vector<OuterName> OuterNames;
};

class TZDBLexer {
 public:
  // Tokenizes text; params (not owned) may be nullptr. Raises 30059,
  // 30060, 30061, 30062 or 30358 for a bad text; with keepBalanceErrors a
  // command's 30059 or 30060 is kept in the command instead (the SQL
  // processor lets the statement say first where it ended).
  TZDBLexer(std::string_view text, const TZDBSQLParams* params, bool keepBalanceErrors = false);
  TZDBLexer(const TZDBLexer&) = delete;
  TZDBLexer& operator=(const TZDBLexer&) = delete;

  const std::string& Text() const { return text_; }
  int32_t CommandCount() const { return static_cast<int32_t>(commands_.size()); }
  int32_t CurrentCommand() const { return currentCommand_; }
  const TSQLCommand& Command(int32_t index) const {
    return commands_.at(static_cast<size_t>(index));
  }

  // Moves to the next command; false past the last one.
  bool NextCommand();
  // Sets the current command (the subquery seam re-reads from a remembered
  // place).
  void SetCommandIndex(int32_t index) { currentCommand_ = index; }

  // The current token; past the end only token.TokenType becomes tktNone.
  bool GetCurrentToken(TToken& token) const;
  // The token after the current one, without moving; past the end tktNone
  // with an empty text.
  bool PeekNextToken(TToken& token) const;
  // PeekNextToken, then one token on (also past the end).
  bool GetNextToken(TToken& token);
  // The current token in place (no copy); nullptr past the end.
  const TToken* CurrentTokenPtr() const {
    const TSQLCommand* c = Current();
    if (!c || c->CurrentToken < 0 || c->CurrentToken >= c->TokenCount()) return nullptr;
    return &c->Tokens[static_cast<size_t>(c->CurrentToken)];
  }
  // The current command's last token (where a message about its end
  // points); nullptr without one.
  const TToken* LastToken() const;
  // Raises the balance error kept for a command (nothing without one).
  void RaiseBalanceError(int32_t command) const;
  // Inline: the parser asks at every level of an expression.
  int32_t GetTokenIndex() const {
    const TSQLCommand* c = Current();
    return c ? c->CurrentToken : 0;
  }
  bool SetTokenIndex(int32_t index, TToken& token);
  bool SetTokenIndexNoFetch(int32_t index) {
    TSQLCommand* c = Current();
    if (!c) return false;
    c->CurrentToken = index;
    return index < c->TokenCount();
  }

  // Commands of the SQL layer's own making: an empty command made current,
  // and a copy of a token appended to it (a parameter's slot is shared:
  // new values reach both lexers' statements).
  void AddCommand();
  void AddToken(const TToken& token);

  // ---- running a parsed statement again ----

  // The slot of a parameter token, shared with whoever keeps it.
  static std::shared_ptr<TZDBParamSlot> SlotOf(const TToken& token);
  // Every slot this lexer cut from the text takes its parameter's value in
  // params, when all of them accept theirs (TZDBParamSlot::Accepts); else
  // nothing changes and the answer is False.
  bool TakeNewValues(const TZDBSQLParams& params);
  // The parameter of params a slot of this lexer reads (nullptr: none).
  const TZDBVariant* ValueFor(const TZDBParamSlot& slot, const TZDBSQLParams& params) const;

  // The facts of the subquery that begins at a command's token; forgotten
  // when new values are taken.
  TZDBSubqueryFacts& SubqueryFactsAt(int32_t command, int32_t token) {
    return subqueryFacts_[(static_cast<int64_t>(command) << 32) | static_cast<uint32_t>(token)];
  }

 private:
  class Tokenizer;
  TSQLCommand* Current() {
    if (currentCommand_ < 0 || currentCommand_ >= CommandCount()) return nullptr;
    return &commands_[static_cast<size_t>(currentCommand_)];
  }
  const TSQLCommand* Current() const {
    if (currentCommand_ < 0 || currentCommand_ >= CommandCount()) return nullptr;
    return &commands_[static_cast<size_t>(currentCommand_)];
  }
  // A slot holding a copy of value, named or at a position.
  TZDBParamSlot* KeepValue(const TZDBVariant& value, std::string_view name, int32_t position);

  std::string text_;
  const TZDBSQLParams* params_;
  bool keepBalanceErrors_;
  std::vector<TSQLCommand> commands_;
  int32_t currentCommand_ = -1;
  // The slots cut from the text, then those shared by AddToken.
  std::vector<std::shared_ptr<TZDBParamSlot>> paramSlots_;
  size_t ownSlots_ = 0;
  // TakeNewValues' values of the slots, kept for its next call.
  std::vector<const TZDBVariant*> newValues_;
  std::unordered_map<int64_t, TZDBSubqueryFacts> subqueryFacts_;
  // The levels the rules parsing a command hold (TZDBNestingLevel).
  int32_t ruleNesting_ = 0;
  friend class TZDBNestingLevel;
};

// Levels of nesting a rule takes beyond the parentheses around its tokens,
// held until the rule ends: a CASE holds one, a chain that nests one per
// operand after the first.
class TZDBNestingLevel {
 public:
  explicit TZDBNestingLevel(TZDBLexer& lexer) : lexer_(lexer) {}
  TZDBNestingLevel(const TZDBNestingLevel&) = delete;
  TZDBNestingLevel& operator=(const TZDBNestingLevel&) = delete;
  ~TZDBNestingLevel() { lexer_.ruleNesting_ -= levels_; }
  // One more level, at token; 30544 when the parentheses around it and
  // the levels held come to more than kMaxSQLNesting.
  void Deepen(const TToken& at);

 private:
  TZDBLexer& lexer_;
  int32_t levels_ = 0;
};

// Token is a keyword with that number, or any keyword for kNoKeyword.
bool IsKeyword(const TToken& token, uint16_t keywordNo);
// The number of the word (any case) in SQLReservedWords; -1 when absent.
int32_t FindKeyword(std::string_view word);

}  // namespace zdb
