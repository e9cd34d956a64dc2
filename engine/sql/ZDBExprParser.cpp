// The grammar of the expression language, as TZDBExpression::Parser.
//
// Rules, loosest first (keywords in capitals, [] optional, {} repeated):
//   condition      and-term {OR and-term}                  (one n-ary OR)
//   and-term       not-term {AND not-term}                 (one n-ary AND)
//   not-term       [NOT] truth-test
//   truth-test     boolean-primary [IS [NOT] TRUE|FALSE|UNKNOWN]
//   boolean-primary predicate | "(" condition ")" | operand
//   predicate      TRUE | FALSE | operand comparison-op (ALL|ANY|SOME) subquery
//                  | operand comparison-op operand | operand [NOT] LIKE operand
//                  [ESCAPE x] | operand IS [NOT] NULL | operand [NOT] BETWEEN
//                  operand AND operand | operand [NOT] IN "(" list or subquery
//                  ")" | EXISTS subquery
//   operand        subquery | NULL | value-expression
//   value-expression arithmetic | date-arithmetic | date-value
//                  | string-expression | TRUE | FALSE | NULL | MIMETOBIN(...)
//   arithmetic     term {(+|-) term}                       (one n-ary sum;
//                                                           "-" signs a term)
//   term           signed-factor {(*|/) signed-factor}     (nests left)
//   signed-factor  [+|-] factor
//   factor         primary (not a text or date constant) | numeric function
//   primary        literal | column | aggregate | subquery | CASE | COALESCE
//                  | "(" value-expression ")" | CAST
//   string-expression string-operand {(|| or +) string-operand}
//   string-operand primary | string function | date-value
// Each rule either yields a node, consuming its tokens, or yields nothing
// and leaves the position where it found it; the first alternative that
// yields wins. Errors end the parse at once.
//
// No alternative reads again what an earlier one read at the same place,
// or each level of parentheses would read every level inside it several
// times over: a value expression that yields nothing at a position is
// remembered as such; the first operand of a concatenation, which the sum
// rule reads before it finds "||", is kept for the string rule; a text the
// date rule reads without "- date" after it is the value. CASE and each
// operand of * and / after the first take a level of nesting (ZDBLexer.h).
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExprFunctions.h"
#include "engine/sql/ZDBExpression.h"
#include "platform/rtl/Exception.h"

namespace zdb {

using Ptr = TZDBExprNode::Ptr;

namespace {

// Operator symbols are words to the lexer; only "*" also names a column.
bool IsOperatorSymbol(const TToken& t) {
  // A back-quoted "+" or a quoted '+' is a name or a text, so neither counts as an operator here.
  // ColumnReference() asks this to keep a bare operator from being taken as a column name.
  if (t.TokenType != tktString || t.BackQuoted) return false;
  static const char* const symbols[] = {
      "=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/", "||", "|"};
  for (const char* s : symbols)
    if (t.Text == s) return true;
  return false;
}

}  // namespace

// A recursive-descent parser that backtracks by token index: a rule saves the index, tries its
// tokens and puts the index back when it yields nothing, while the nodes it had built die with its
// local pointers. The caches below are keyed by token index, so a parser serves one run over one
// command; RunParser() makes a fresh one for each parse. Options such as PartialCompare, the
// cursor and the statement are read from the expression e_.
class TZDBExpression::Parser {
 public:
  // Reads no token yet: cur_ points at the empty end_ until the first Sync(). RunParser() calls
  // CurrentToken() before any rule, and a rule run without that would believe the text is at its
  // end.
  Parser(TZDBExpression& e, TZDBLexer& lexer) : e_(e), lx_(lexer) {}

  // Also needed after anything else has moved the lexer: CreateSubquery() reads through the same
  // lexer, and cur_ would still name a token from before the subquery.
  bool CurrentToken() {
    Sync();
    return cur_ != &end_;
  }
  const TToken& Token() const { return *cur_; }

  Ptr Condition();
  Ptr ValueExpression();
  struct SubqueryOptions {
    TZDBSubqueryShape Shape = TZDBSubqueryShape::Table;
    // A ")" missing after EXISTS raises 30492 rather than 30246.
    bool AfterExists = false;
  };
  // Any number of "(", SELECT ..., as many ")"; nothing without SELECT.
  Ptr Subquery(const SubqueryOptions& options);

 private:
  // ---- tokens ----

  // The current token is read in place; past the end it is end_, which
  // keeps the position of the last token for messages.
  const TToken& Tok() const { return *cur_; }
  // Has to follow every move of the lexer's index, as cur_ is a pointer to the lexer's token and
  // not a copy. False ends are harmless: when a rule restores an earlier position, the next Sync()
  // points cur_ back at a real token.
  void Sync() {
    const TToken* t = lx_.CurrentTokenPtr();
    if (t) {
      cur_ = t;
      return;
    }
    // The position is copied just once, on the step from a real token to the end. On a repeated
    // Sync() at the end cur_ is already end_, and the last token's line and column stay as they
    // are.
    if (cur_ != &end_) {
      end_.Line = cur_->Line;
      end_.Column = cur_->Column;
    } else if (const TToken* last = lx_.LastToken(); last && end_.Line == 0) {
      // Begun at the end: the message points at the command's last token.
      end_.Line = last->Line;
      end_.Column = last->Column;
    }
    // Line and Column are the only members of end_ that are set here; its token type stays as
    // constructed, which is what AtEnd() compares with tktNone.
    cur_ = &end_;
  }
  // Afterwards Tok() is another token. Rules therefore copy a text, build a constant or raise an
  // error naming the token before they call this.
  void NextToken() {
    lx_.SetTokenIndexNoFetch(lx_.GetTokenIndex() + 1);
    Sync();
  }
  // Save() and Restore() are the whole of backtracking. They cover the token position alone: a
  // slot already marked with ShapesStatement stays marked, and noValueAt_ and keptPrimary_ keep
  // their contents, which stay right because they are tied to positions.
  int32_t Save() const { return lx_.GetTokenIndex(); }
  void Restore(int32_t position) {
    lx_.SetTokenIndexNoFetch(position);
    Sync();
  }
  bool AtEnd() const { return Tok().TokenType == tktNone; }
  bool IsKw(uint16_t keyword) const { return IsKeyword(Tok(), keyword); }
  // An operator symbol (never a quoted or back-quoted name).
  bool IsOp(std::string_view symbol) const {
    const TToken& t = Tok();
    // The lengths are compared first, so that "<" does not match the token "<=" and the loop below
    // stays inside both texts.
    if (t.TokenType != tktString || t.BackQuoted || t.Text.size() != symbol.size()) return false;
    for (size_t i = 0; i < symbol.size(); ++i)
      if (t.Text[i] != symbol[i]) return false;
    return true;
  }
  bool Is(TZDBTokenType type) const { return Tok().TokenType == type; }
  // A parameter without a value answers False, whatever the predicate, so the callers may use
  // ParamValue after a True.
  bool IsParamOf(bool (*predicate)(TZDBStorageDataType)) const {
    return Is(tktParameter) && Tok().ParamValue && predicate(Tok().ParamValue->DataType());
  }
  // The result 0 is ocNone and means that the token is no comparison, which lets Predicate() use
  // the call as its condition. The order of the table does not matter, because IsOp() compares the
  // whole token.
  uint8_t ComparisonOperator() const {
    static constexpr struct {
      std::string_view text;
      uint8_t op;
    } kOperators[] = {{"=", ocEqual}, {"<>", ocNotEqual},       {">", ocGreater},
                      {"<", ocLess},  {">=", ocGreaterOrEqual}, {"<=", ocLessOrEqual}};
    for (const auto& o : kOperators)
      if (IsOp(o.text)) return o.op;
    return 0;
  }

  // ---- errors (every message names the current token) ----

  [[noreturn]] void RaiseExpected(int32_t code, std::string_view expected) const {
    // Past the end Tok() is end_, so the message then gives the position of the last token.
    throw EZDBException::CreateFmt(code,
                                   "Token '%s' expected, but '%s' found at line %d, column %d",
                                   std::string(expected), Tok().Text, Tok().Line, Tok().Column);
  }
  [[noreturn]] void RaiseFound(int32_t code, std::string_view format) const {
    throw EZDBException::CreateFmt(code, format, Tok().Text, Tok().Line, Tok().Column);
  }
  [[noreturn]] void RaiseArgument(int32_t code, std::string_view function) const {
    throw EZDBException::CreateFmt(code,
                                   "Argument expected for function '%s' at line %d, column %d",
                                   std::string(function), Tok().Line, Tok().Column);
  }
  [[noreturn]] void RaiseStringArgument(int32_t code, std::string_view function) const {
    throw EZDBException::CreateFmt(
        code, "String argument expected for function '%s', but '%s' found at line %d, column %d",
        std::string(function), Tok().Text, Tok().Line, Tok().Column);
  }
  // The type is tested before the token is passed, so the error names the token that stands in the
  // wrong place.
  void Expect(TZDBTokenType type, int32_t code, std::string_view text) {
    if (!Is(type)) RaiseExpected(code, text);
    NextToken();
  }
  void ExpectOpen(int32_t code) { Expect(tktLeftParenthesis, code, "("); }
  // A closing parenthesis that the grammar would take unseen: anything else
  // there is an unexpected token.
  void ExpectClosing() {
    if (!Is(tktRightParenthesis))
      RaiseFound(ecSQLUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
    NextToken();
  }
  void ExpectClose(int32_t code) { Expect(tktRightParenthesis, code, ")"); }
  // An operator the command ends after.
  [[noreturn]] void RaiseOperatorEnd() const {
    RaiseCommandEnd(ecExprEndAfterOperator, Tok().Line, Tok().Column);
  }
  // Only a statement can run a subquery or open a table.
  void RequireStatement(int32_t code, std::string_view what) const {
    // Query is null for the texts parsed by ParseCondition() and ParseValueText(). The rules that
    // dereference e_.Query call this first, which turns a subquery in such a text into an error
    // instead of a null access.
    if (e_.Query) return;
    throw EZDBException::CreateFmt(
        code, "%s is not allowed here: there is no SQL statement to run it at line %d, column %d",
        std::string(what), Tok().Line, Tok().Column);
  }

  // ---- node makers ----

  static Ptr Boolean(uint8_t op, bool ignoreCase = true, std::string escape = {}) {
    return std::make_unique<TZDBExprNodeBoolean>(op, ignoreCase, std::move(escape));
  }
  // Takes over both nodes and returns the parent, so a one-operand node can be built and returned
  // in a single expression.
  static Ptr Unary(std::unique_ptr<TZDBExprNode> parent, Ptr operand) {
    parent->AddOperand(std::move(operand));
    return parent;
  }
  static Ptr Negate(Ptr operand) {
    return Unary(std::make_unique<TZDBExprNodeArithmetic>(ocNegate), std::move(operand));
  }
  static Ptr Constant(const TZDBVariant& value) {
    return std::make_unique<TZDBExprNodeConst>(value);
  }
  // A parameter's constant: it reads the values the statement is run with.
  Ptr ParamConstant() const {
    // The callers have checked that ParamValue is there, and they pass the token themselves
    // afterwards. Without a slot there is nothing that could deliver a later value, so a plain
    // constant with a copy of the current value does.
    if (!Tok().ParamSlot) return Constant(*Tok().ParamValue);
    return std::make_unique<TZDBExprNodeParam>(TZDBLexer::SlotOf(Tok()));
  }
  // The type matters even for a NULL: Comparison() looks at it to tell a null test on a text or
  // date from an ordinary comparison.
  static Ptr NullConstant(TZDBStorageDataType type) {
    auto node = std::make_unique<TZDBExprNodeConst>();
    node->Constant().Clear(type);
    return node;
  }

  // ---- rules ----

  Ptr AndTerm();
  Ptr NotTerm();
  Ptr TruthTest();
  Ptr BooleanPrimary();
  Ptr Predicate();
  Ptr Comparison(uint8_t op, Ptr left, Ptr right);
  Ptr Like(Ptr left, bool negated, int32_t start);
  Ptr In(Ptr left, bool negated, int32_t start);
  Ptr Exists();
  Ptr Operand();
  Ptr Arithmetic();
  Ptr Term();
  Ptr SignedFactor();
  Ptr Factor();
  Ptr Primary();
  Ptr PrimaryRead();
  Ptr Literal();
  Ptr TypedLiteral();
  Ptr ColumnReference();
  Ptr Aggregate();
  Ptr NumericFunction();
  Ptr MathFunction();
  Ptr StringExpression();
  Ptr StringOperand();
  Ptr StringFunction();
  Ptr DateValue();
  Ptr DateArithmetic();
  Ptr BooleanLiteral();
  Ptr NullLiteral();
  Ptr CaseOrCoalesce();
  Ptr CaseBody(std::unique_ptr<TZDBExprNodeCase> node, bool searched);
  Ptr MimeToBin();
  Ptr Cast();
  Ptr Extract();
  Ptr LastAutoInc();

  TZDBExpression& e_;
  TZDBLexer& lx_;
  TToken end_;
  const TToken* cur_ = &end_;
  // The token positions where a value expression yields nothing.
  std::unordered_set<int32_t> noValueAt_;
  // The last primary read, and one that the sum rule read and gave up
  // (it is the first operand of a concatenation), kept for the string rule
  // that reads it next at the same place.
  struct ReadPrimary {
    // Node is there to be compared, not followed: the node it names may be gone by the time
    // another rule looks. Start and End must match as well, so that an equal address alone proves
    // nothing.
    int32_t Start = -1, End = -1;
    const TZDBExprNode* Node = nullptr;
  };
  ReadPrimary lastPrimary_;
  // Set by Arithmetic() when it meets "||" and taken by the next Primary() at the same start,
  // which jumps to the end position instead of reading the tokens again.
  int32_t keptPrimaryStart_ = -1, keptPrimaryEnd_ = -1;
  Ptr keptPrimary_;
};

// ---- conditions ----

Ptr TZDBExpression::Parser::Condition() {
  // "a OR b OR c" becomes one ocOr node with three operands, and a single term is returned as it
  // is, without a node around it. When the first term yields nothing the position is untouched, so
  // the caller can try another rule.
  Ptr first = AndTerm();
  if (!first || !IsKw(kwOr)) return first;
  Ptr orNode = Boolean(ocOr);
  orNode->AddOperand(std::move(first));
  while (IsKw(kwOr)) {
    NextToken();
    Ptr term = AndTerm();
    // Once OR has been read there is no other way to read the text, so a missing term is an error
    // here and not a reason to backtrack.
    if (!term)
      RaiseFound(ecExprOrTermExpected,
                 "Boolean expression expected, but '%s' found at line %d, column %d");
    orNode->AddOperand(std::move(term));
  }
  return orNode;
}

// Called by Condition() for each of its terms, which makes AND bind tighter: "a OR b AND c" gives
// OR(a, AND(b, c)). The AND inside a BETWEEN does not arrive here, because Predicate() has
// consumed it already.
Ptr TZDBExpression::Parser::AndTerm() {
  Ptr first = NotTerm();
  if (!first || !IsKw(kwAnd)) return first;
  Ptr andNode = Boolean(ocAnd);
  andNode->AddOperand(std::move(first));
  while (IsKw(kwAnd)) {
    NextToken();
    Ptr term = NotTerm();
    if (!term)
      RaiseFound(ecExprAndTermExpected,
                 "Boolean expression expected, but '%s' found at line %d, column %d");
    andNode->AddOperand(std::move(term));
  }
  return andNode;
}

// NOT covers one truth test and no more: "NOT a = 1 AND b = 2" gives AND(NOT(a = 1), b = 2). It
// takes one NOT; a second one needs parentheses, as in "NOT (NOT x)", because the truth test does
// not begin with NOT.
Ptr TZDBExpression::Parser::NotTerm() {
  if (!IsKw(kwNot)) return TruthTest();
  const int32_t start = Save();
  NextToken();
  Ptr test = TruthTest();
  if (!test) {
    Restore(start);
    return nullptr;
  }
  return Unary(Boolean(ocNot), std::move(test));
}

// "x IS NULL" has already been taken by Predicate(). For "x IS TRUE" that rule reads x and IS,
// finds no NULL and goes back; BooleanPrimary() then reads x alone as an operand, and IS is still
// the current token here. That is why anything but a truth value after IS is an error at this
// point.
Ptr TZDBExpression::Parser::TruthTest() {
  Ptr primary = BooleanPrimary();
  if (!primary || !IsKw(kwIs)) return primary;
  NextToken();
  bool negated = false;
  if (IsKw(kwNot)) {
    negated = true;
    NextToken();
  }
  Ptr result;
  if (IsKw(kwTrue) || IsKw(kwFalse)) {
    // IS TRUE and IS NOT FALSE keep the primary; IS FALSE and IS NOT TRUE
    // negate it.
    const bool keep = IsKw(kwTrue) != negated;
    result = keep ? std::move(primary) : Unary(Boolean(ocNot), std::move(primary));
  } else if (IsKw(kwUnknown)) {
    // UNKNOWN is the NULL of three-valued logic, so the test becomes a null test on the primary.
    result = Unary(Boolean(negated ? ocIsNotNull : ocIsNull), std::move(primary));
  } else {
    RaiseExpected(ecExprTruthValueExpected, "TRUE, FALSE or UNKNOWN");
  }
  // The branches above have only looked at TRUE, FALSE or UNKNOWN; this passes it.
  NextToken();
  return result;
}

// The order decides what an opening parenthesis means. "(a + 1) = 2" has to be tried as a
// predicate first, since the parenthesis belongs to its operand. "(a = 1 OR b = 2)" fails there,
// because no value expression ends before the "=", and is then read as a condition in parentheses.
// A lone operand, such as a LOGICAL column, comes last.
Ptr TZDBExpression::Parser::BooleanPrimary() {
  if (Ptr predicate = Predicate()) return predicate;
  if (Is(tktLeftParenthesis)) {
    const int32_t start = Save();
    NextToken();
    if (Ptr condition = Condition()) {
      ExpectClosing();
      return condition;
    }
    // Goes back to the parenthesis, so that Operand() sees the same token the two earlier attempts
    // saw.
    Restore(start);
  }
  return Operand();
}

// Reads the left operand, then chooses the form by the next token. Whichever branch fails returns
// to the start, before the left operand, and yields nothing, so that BooleanPrimary() can try its
// other readings.
Ptr TZDBExpression::Parser::Predicate() {
  if (Ptr literal = BooleanLiteral()) return literal;
  if (IsKw(kwExists)) return Exists();
  // Every other predicate begins with an operand; it is read once and the
  // token after it decides (reading it again would give the same node).
  const int32_t start = Save();
  Ptr left = Operand();
  if (!left) return nullptr;
  if (const uint8_t op = ComparisonOperator()) {
    NextToken();
    // An operator at the very end gets its own error; an operator followed by something that is no
    // operand merely makes the rule yield nothing.
    if (AtEnd()) RaiseOperatorEnd();
    if (IsKw(kwAll) || IsKw(kwAny) || IsKw(kwSome)) {
      // ANY and SOME mean the same and share the code 2 of TZDBExprNodeComparison::Quantifier.
      const uint8_t quantifier = IsKw(kwAll) ? 1 : 2;
      NextToken();
      if (Ptr subquery = Subquery({.Shape = TZDBSubqueryShape::Column})) {
        // Built directly and not through Comparison(): the right side is a subquery, so there is
        // no constant to turn into a null test or a prefix, and the expression's own StrictNulls
        // and PartialCompare go in unchanged.
        return std::make_unique<TZDBExprNodeComparison>(op, std::move(left), std::move(subquery),
                                                        e_.StrictNulls, e_.CaseInsensitive,
                                                        e_.PartialCompare, quantifier);
      }
    } else if (Ptr right = Operand()) {
      return Comparison(op, std::move(left), std::move(right));
    }
    // Reached when no subquery follows ALL, ANY or SOME, or when no operand follows the operator.
    Restore(start);
    return nullptr;
  }
  bool negated = false;
  // NOT is read before it is known what follows. If it is none of LIKE, IN and BETWEEN, the
  // Restore() at the end of the rule gives it back together with the left operand.
  if (IsKw(kwNot)) {
    negated = true;
    NextToken();
  }
  // Like() and In() take over the left operand even when they yield nothing, so their result is
  // returned at once. They get start to be able to go back to before that operand.
  if (IsKw(kwLike)) return Like(std::move(left), negated, start);
  if (IsKw(kwIn)) return In(std::move(left), negated, start);
  if (IsKw(kwBetween)) {
    NextToken();
    // Operand() does not read AND, so the first AND after it separates the bounds. In "x BETWEEN 1
    // AND 5 AND y = 2" the bounds are 1 and 5, and the second AND is left to AndTerm().
    Ptr low = Operand();
    if (low && IsKw(kwAnd)) {
      NextToken();
      if (Ptr high = Operand()) {
        Ptr node = Boolean(negated ? ocNotBetween : ocBetween);
        node->AddOperand(std::move(left));
        node->AddOperand(std::move(low));
        node->AddOperand(std::move(high));
        return node;
      }
    }
    Restore(start);
    return nullptr;
  }
  // NOT has its place after IS, so "x NOT IS NULL" does not match. When something other than NULL
  // follows IS, the position goes back and TruthTest() looks at the IS again.
  if (!negated && IsKw(kwIs)) {
    NextToken();
    bool not_ = false;
    if (IsKw(kwNot)) {
      not_ = true;
      NextToken();
    }
    if (IsKw(kwNull)) {
      NextToken();
      return Unary(Boolean(not_ ? ocIsNotNull : ocIsNull), std::move(left));
    }
  }
  Restore(start);
  return nullptr;
}

// Turns two finished operands into a node without reading a token. The steps build on each other:
// the "*" is cut off first, then the null tests are looked for in the values as they now stand,
// and what remains becomes a comparison.
Ptr TZDBExpression::Parser::Comparison(uint8_t op, Ptr left, Ptr right) {
  // With partial compare a text constant ending in "*" is a prefix.
  bool partial = false;
  if (e_.PartialCompare) {
    // Either side may hold the prefix. With partial compare on, "name = 'Ab*'" keeps 'Ab' in its
    // constant and sets partial, which the node receives as its PartialCompare.
    for (TZDBExprNode* node : {left.get(), right.get()}) {
      if (node->Kind != TZDBExprNodeKind::Const) continue;
      TZDBVariant& v = static_cast<TZDBExprNodeConst*>(node)->Constant();
      if (v.IsNull() || !v.IsString()) continue;
      // Marked before the ending is tested: a parameter without a "*" now may have one in the next
      // run, and the node built here could not follow that change.
      static_cast<TZDBExprNodeConst*>(node)->ValueShapesStatement();
      // Each kind of text is cut and stored in its own form, so the constant does not change
      // between STRING and wide text.
      if (v.IsWideString()) {
        std::u16string text = v.GetAsWideString();
        if (text.empty() || text.back() != u'*') continue;
        text.pop_back();
        v.SetAsWideString(text);
      } else {
        std::string text = v.GetAsString();
        if (text.empty() || text.back() != '*') continue;
        text.pop_back();
        v.SetAsString(text);
      }
      partial = true;
    }
  }
  const bool leftField = left->Kind == TZDBExprNodeKind::Field;
  const bool rightField = right->Kind == TZDBExprNodeKind::Field;
  const bool leftConst = left->Kind == TZDBExprNodeKind::Const;
  const bool rightConst = right->Kind == TZDBExprNodeKind::Const;
  auto textOrDate = [](const TZDBVariant& v) {
    return IsStringStorageType(v.DataType()) || IsDateTimeStorageType(v.DataType());
  };
  // "x = ''" and "x <> ''" (or a NULL text or date parameter) are null tests.
  if (op == ocEqual || op == ocNotEqual) {
    // A null test needs a field on one side and a constant on the other; for two fields, two
    // constants or a computed side this stays null and the comparison is built.
    TZDBExprNode* constant = leftField && rightConst   ? right.get()
                             : rightField && leftConst ? left.get()
                                                       : nullptr;
    // The type is asked too: the keyword NULL is an INTEGER NULL from NullLiteral(), so "x = NULL"
    // passes this test by and becomes a comparison with a NULL constant, while "x = ''" becomes IS
    // NULL.
    if (constant && constant->LastValue().IsNull() && textOrDate(constant->LastValue())) {
      Ptr field = leftField ? std::move(left) : std::move(right);
      return Unary(Boolean(op == ocEqual ? ocIsNull : ocIsNotNull), std::move(field));
    }
  }
  // Strict NULLs: a NULL value is neither less, greater, equal nor unequal
  // to a value, whatever its type. Only a NULL constant (an empty text is
  // NULL) compares as the lowest value, so that "x > ''" asks for a
  // non-empty x.
  const bool nullConstant =
      (leftConst && left->LastValue().IsNull()) || (rightConst && right->LastValue().IsNull());
  return std::make_unique<TZDBExprNodeComparison>(op, std::move(left), std::move(right),
                                                  !nullConstant, e_.CaseInsensitive, partial);
}

// Yields either a pattern match or, for a simple prefix pattern, an equality with partial compare.
// Only a missing pattern makes it yield nothing; a wrong ESCAPE text is an error.
Ptr TZDBExpression::Parser::Like(Ptr left, bool negated, int32_t start) {
  NextToken();
  Ptr pattern = Operand();
  if (!pattern) {
    Restore(start);
    return nullptr;
  }
  std::string escape;
  bool hasEscape = false;
  if (IsKw(kwEscape)) {
    NextToken();
    hasEscape = true;
    // The token is taken whatever its type. At the end of the text it is empty, so the length test
    // below also catches an ESCAPE with nothing after it.
    escape = Is(tktParameter) && Tok().ParamValue ? Tok().ParamValue->GetAsString() : Tok().Text;
    // The escape text is copied into the node as a fixed string, so a new value of this parameter
    // would not reach it.
    if (Tok().ParamSlot) Tok().ParamSlot->ShapesStatement = true;
    if (escape.size() != 1) {
      throw EZDBException::CreateFmt(
          ecExprLikeEscapeLength,
          "Invalid escape character length (should be a single character) at line %d, column %d",
          Tok().Line, Tok().Column);
    }
    NextToken();
  }
  // A constant prefix pattern ("Ab%") is a prefix comparison, which an index
  // can answer.
  const TZDBVariant& value = pattern->LastValue();
  if (!hasEscape && pattern->Kind == TZDBExprNodeKind::Const && !value.IsNull() &&
      value.IsString()) {
    TZDBVariant& p = static_cast<TZDBExprNodeConst&>(*pattern).Constant();
    // As in Comparison(), marked before the pattern's form is known, because another value could
    // need the other kind of node.
    static_cast<TZDBExprNodeConst&>(*pattern).ValueShapesStatement();
    const std::string text = p.GetAsString();
    // The first "%" must also be the last character, and one character at least must stand before
    // it: 'Ab%' has its "%" at 2 and size 3, so it qualifies. 'A%b%' has the first one at 1 of
    // size 4 and does not, nor does '%' alone. A "_" is a wildcard too and rules the short form
    // out.
    if (text.size() >= 2 && text.find('%') == text.size() - 1 &&
        text.find('_') == std::string::npos) {
      if (p.IsWideString()) {
        std::u16string wide = p.GetAsWideString();
        wide.pop_back();
        p.SetAsWideString(wide);
      } else {
        p.SetAsString(text.substr(0, text.size() - 1));
      }
      // The constant now holds the prefix without its "%", and the last argument, partial compare,
      // is what makes the equality match longer texts. Without it, 'Ab%' would find 'Ab' alone.
      return std::make_unique<TZDBExprNodeComparison>(negated ? ocNotEqual : ocEqual,
                                                      std::move(left), std::move(pattern), false,
                                                      e_.CaseInsensitive, true);
    }
  }
  Ptr node = Boolean(negated ? ocNotLike : ocLike, e_.CaseInsensitive, escape);
  node->AddOperand(std::move(left));
  node->AddOperand(std::move(pattern));
  return node;
}

// The node's first operand is the value tested; the list items, or one subquery, follow it. The
// left operand has moved into the node before the list is known to be good, so when the rule fails
// it is lost and has to be read again from start.
Ptr TZDBExpression::Parser::In(Ptr left, bool negated, int32_t start) {
  NextToken();
  if (!Is(tktLeftParenthesis)) {
    Restore(start);
    return nullptr;
  }
  NextToken();
  Ptr node = Boolean(negated ? ocNotIn : ocIn);
  node->AddOperand(std::move(left));
  // SELECT directly after the one parenthesis makes the subquery the whole list. In "IN ((SELECT
  // ...), 2)" the inner parenthesis comes first, so the subquery is read below as an ordinary
  // item.
  if (IsKw(kwSelect)) {
    RequireStatement(ecExprSubqueryOutsideStatement, "A subquery");
    node->AddOperand(e_.Query->CreateSubquery(lx_, TZDBSubqueryShape::Column));
    CurrentToken();
    if (Is(tktRightParenthesis)) NextToken();
    return node;
  }
  // Items may go without commas; an item that does not parse ends the
  // predicate.
  while (true) {
    // Tested on each round, as a list that is never closed would otherwise have no end.
    if (AtEnd()) {
      Restore(start);
      return nullptr;
    }
    if (Is(tktRightParenthesis)) {
      NextToken();
      return node;
    }
    // "(1, 2, 3)" and "(1 2 3)" give the same node with four operands, counting the tested value.
    Ptr item = ValueExpression();
    if (!item) {
      Restore(start);
      return nullptr;
    }
    node->AddOperand(std::move(item));
    if (Is(tktComma)) NextToken();
  }
}

// Called with EXISTS as the current token. When no subquery follows, the position returns to
// EXISTS.
Ptr TZDBExpression::Parser::Exists() {
  const int32_t start = Save();
  NextToken();
  Ptr subquery = Subquery({.Shape = TZDBSubqueryShape::Table, .AfterExists = true});
  if (!subquery) {
    Restore(start);
    return nullptr;
  }
  return Unary(Boolean(ocExists), std::move(subquery));
}

// Opening parentheses are counted before SELECT is looked for, because the rule cannot know sooner
// whether they belong to a subquery; without SELECT all of them are given back. The options carry
// the shape the caller needs and how a missing ")" is reported.
Ptr TZDBExpression::Parser::Subquery(const SubqueryOptions& options) {
  const int32_t start = Save();
  int32_t open = 0;
  while (Is(tktLeftParenthesis)) {
    ++open;
    NextToken();
  }
  if (!IsKw(kwSelect)) {
    Restore(start);
    return nullptr;
  }
  RequireStatement(ecExprSubqueryOutsideStatement, "A subquery");
  Ptr node = e_.Query->CreateSubquery(lx_, options.Shape);
  // CreateSubquery() has moved the lexer, so cur_ is brought up to date before the parentheses are
  // looked at.
  CurrentToken();
  if (!options.AfterExists && open > 1) {
    // Parentheses the query's closing ones do not match belong to an
    // enclosing rule ("((SELECT ...) = 1 OR ...)"): the rule yields nothing
    // and the enclosing one reads them.
    const int32_t after = Save();
    int32_t closing = 0;
    while (closing < open && Is(tktRightParenthesis)) {
      ++closing;
      NextToken();
    }
    Restore(after);
    // For "((SELECT ...) = 1 OR ...)" open is 2 and closing is 1: the outer parenthesis is not the
    // subquery's, so the rule gives up and the inner subquery is read again by an enclosing rule.
    // With no ")" at all the loop below raises the error.
    if (closing > 0 && closing < open) {
      Restore(start);
      return nullptr;
    }
  }
  for (; open > 0; --open) {
    if (!options.AfterExists) {
      ExpectClosing();
    } else if (Is(tktRightParenthesis)) {
      NextToken();
    } else {
      throw EZDBException::CreateFmt(ecExprSubqueryCloseParen,
                                     "Missing symbol ')' at line %d, column %d", Tok().Line,
                                     Tok().Column);
    }
  }
  return node;
}

// The subquery is tried first as a single value. If an arithmetic operator or "||" follows, it is
// dropped and read again through ValueExpression(), where it is one primary among others.
Ptr TZDBExpression::Parser::Operand() {
  const int32_t start = Save();
  if (Ptr subquery = Subquery({.Shape = TZDBSubqueryShape::Value})) {
    // A subquery followed by an operator is a part of a value expression
    // ("(SELECT ...) + 1"), which the value rule reads.
    if (!IsOp("+") && !IsOp("-") && !IsOp("*") && !IsOp("/") && !IsOp("||")) return subquery;
    Restore(start);
  }
  // Asked before the value rule: a text or numeric parameter whose value is NULL becomes a plain
  // NULL constant here, whereas Literal() would make a parameter's constant of it.
  if (Ptr null = NullLiteral()) return null;
  return ValueExpression();
}

// ---- values ----

Ptr TZDBExpression::Parser::ValueExpression() {
  // The order of the alternatives matters. Arithmetic comes first and steps back from text and
  // dates; date arithmetic has to precede the bare date value, or "NOW - 1" would end after NOW;
  // the string rule follows and takes what is neither.
  const int32_t start = Save();
  if (!noValueAt_.empty() && noValueAt_.contains(start)) return nullptr;
  if (Ptr node = Arithmetic()) return node;
  if (Ptr node = DateArithmetic()) return node;
  if (Ptr node = DateValue()) return node;
  if (Ptr node = StringExpression()) return node;
  if (Ptr node = BooleanLiteral()) return node;
  if (Ptr node = NullLiteral()) return node;
  if (Ptr node = MimeToBin()) return node;
  // The outcome depends on the tokens from this position alone, so it holds for every later
  // attempt. Predicate, parenthesis and operand rules may all ask at the same place; without the
  // memory, each further level of parentheses would multiply the work.
  noValueAt_.insert(start);
  return nullptr;
}

// There is no operator code for subtraction: "a - b + c" becomes one ocSum over a, Negate(b) and
// c. The "-" is left in place for SignedFactor(), which reads it as the sign of b, while a "+" is
// passed here.
Ptr TZDBExpression::Parser::Arithmetic() {
  const int32_t start = Save();
  Ptr first = Term();
  if (!first) return nullptr;
  if (IsOp("+") || IsOp("-")) {
    Ptr sum = std::make_unique<TZDBExprNodeArithmetic>(ocSum);
    sum->AddOperand(std::move(first));
    while (IsOp("+") || IsOp("-")) {
      if (IsOp("+")) {
        NextToken();  // a "-" stays: it signs the next term
        if (AtEnd()) RaiseOperatorEnd();
      }
      Ptr term = Term();
      // Not an error, because the text may be a concatenation written with "+": in "name + 'x'"
      // the quoted text is no term, so the sum is dropped and StringExpression() reads it all
      // again.
      if (!term) {
        Restore(start);
        return nullptr;
      }
      sum->AddOperand(std::move(term));
    }
    first = std::move(sum);
  }
  if (IsOp("||")) {  // a concatenation: the string rule reads it
    // Kept only if the whole of what was read is that one primary, from start to here. For "a * b
    // || c" the node is a product and fits neither, so its operands are read again.
    if (first.get() == lastPrimary_.Node && lastPrimary_.Start == start &&
        lastPrimary_.End == Save()) {
      keptPrimaryStart_ = start;
      keptPrimaryEnd_ = Save();
      // The next alternatives of ValueExpression() find no date value here and reach
      // StringExpression(), whose first Primary() collects this node.
      keptPrimary_ = std::move(first);
    }
    Restore(start);
    return nullptr;
  }
  return first;
}

// Builds from the left: "a / b * c" gives (a / b) * c, each finished node becoming the left
// operand of the next.
Ptr TZDBExpression::Parser::Term() {
  const int32_t start = Save();
  Ptr left = SignedFactor();
  if (!left) return nullptr;
  // Each operand after the first nests the product one level deeper.
  TZDBNestingLevel nesting(lx_);
  while (IsOp("*") || IsOp("/")) {
    const uint8_t op = IsOp("*") ? ocMultiply : ocDivide;
    // A long chain without any parentheses still makes a tree as deep as the chain, and walking a
    // tree recurses, so the depth is counted here as well.
    nesting.Deepen(Tok());
    NextToken();
    if (AtEnd()) RaiseOperatorEnd();
    Ptr right = SignedFactor();
    // "a * 'x'" ends here: a quoted text is no factor, and the product already built is dropped.
    if (!right) {
      Restore(start);
      return nullptr;
    }
    Ptr node = std::make_unique<TZDBExprNodeArithmetic>(op);
    node->AddOperand(std::move(left));
    node->AddOperand(std::move(right));
    left = std::move(node);
  }
  return left;
}

// Reads one sign at most. A minus makes an ocNegate node even over a literal, so "-5" read as two
// tokens is Negate over the constant 5 and not a Const node. A "+" leaves no trace.
Ptr TZDBExpression::Parser::SignedFactor() {
  const int32_t start = Save();
  bool negate = false;
  if (IsOp("+")) {
    NextToken();
    if (AtEnd()) RaiseOperatorEnd();
  } else if (IsOp("-")) {
    negate = true;
    NextToken();
    if (AtEnd()) RaiseOperatorEnd();
  }
  Ptr factor = Factor();
  if (!factor) {
    Restore(start);
    return nullptr;
  }
  return negate ? Negate(std::move(factor)) : std::move(factor);
}

// What a sum or product may have as an operand. Yielding nothing for a text or date constant is
// what lets ValueExpression() go on to the date and string rules.
Ptr TZDBExpression::Parser::Factor() {
  // A text or typed date literal always reads as a constant that is no
  // number: the string and date rules take it, so it is not read here.
  if (Is(tktQuotedString) || IsKw(kwDate) || IsKw(kwTime) || IsKw(kwTimestamp)) return nullptr;
  const int32_t start = Save();
  if (Ptr primary = Primary()) {
    // Text and date constants belong to the string and date rules.
    if (primary->Kind != TZDBExprNodeKind::Const || primary->LastValue().IsNumeric())
      return primary;
    // A text parameter or a text in parentheses, such as "('x')", comes this far, since the test
    // at the top sees only the first token.
    Restore(start);
  }
  return NumericFunction();
}

Ptr TZDBExpression::Parser::Primary() {
  const int32_t start = Save();
  if (keptPrimary_ && keptPrimaryStart_ == start) {
    // Jumps forward over the tokens of the kept node, as if they had just been read. Moving the
    // pointer out leaves keptPrimary_ empty, so the node is handed over once.
    Restore(keptPrimaryEnd_);
    return std::move(keptPrimary_);
  }
  Ptr node = PrimaryRead();
  // Set after the nested primaries have been read, so for "(a)" it describes the outer one, with
  // the parentheses inside Start and End.
  if (node) lastPrimary_ = {.Start = start, .End = Save(), .Node = node.get()};
  return node;
}

// The subquery comes before the plain parenthesis because both begin with "(". If a value in
// parentheses is not followed by ")", as in "(a = 1)", the position goes back and the condition
// rules read the parenthesis.
Ptr TZDBExpression::Parser::PrimaryRead() {
  if (Ptr node = Literal()) return node;
  if (Ptr node = ColumnReference()) return node;
  if (Ptr node = Aggregate()) return node;
  if (Ptr node = Subquery({.Shape = TZDBSubqueryShape::Column})) return node;
  if (Ptr node = CaseOrCoalesce()) return node;
  if (Is(tktLeftParenthesis)) {
    const int32_t start = Save();
    NextToken();
    Ptr inner = ValueExpression();
    if (inner && Is(tktRightParenthesis)) {
      NextToken();
      return inner;
    }
    Restore(start);
  }
  return Cast();
}

Ptr TZDBExpression::Parser::Literal() {
  switch (Tok().TokenType) {
    case tktInt: {
      // LARGEINT, or INTEGER below 2147483647. A number's digits are read
      // here; the variant's own reading is left the text that does not fit.
      const std::string& text = Tok().Text;
      int64_t n = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
      // Both parts are needed: a number too large for 64 bits sets the error, and a text with
      // something left after its digits stops short of the end. Either way the variant reads the
      // text itself below.
      const bool read = error == std::errc() && end == text.data() + text.size();
      // The bounds are exclusive on both sides: 2147483646 is stored as INTEGER, 2147483647
      // already as LARGEINT.
      const auto narrow = [](int64_t value) {
        return value < std::numeric_limits<int32_t>::max() &&
               value > -std::numeric_limits<int32_t>::max();
      };
      TZDBVariant v(read && narrow(n) ? stInteger : stLargeInt);
      if (read && narrow(n)) {
        v.SetAsInteger(static_cast<int32_t>(n));
      } else if (read) {
        v.SetAsLargeInt(n);
      } else {
        v.SetAsString(text);
        if (narrow(v.GetAsLargeInt())) v.ConvertTo(stInteger);
      }
      NextToken();
      return Constant(v);
    }
    case tktFloat: {
      TZDBVariant v(stFloat);
      v.SetAsString(Tok().Text);
      NextToken();
      return Constant(v);
    }
    case tktQuotedString: {
      TZDBVariant v(stString);
      v.SetAsString(Tok().Text);  // '' is NULL: an empty text is never stored
      NextToken();
      return Constant(v);
    }
    case tktParameter: {
      if (!Tok().ParamValue) return nullptr;
      const TZDBStorageDataType t = Tok().ParamValue->DataType();
      // Date and LOGICAL parameters are left to DateValue() and BooleanLiteral(), so they do not
      // pass for a primary.
      if (!IsNumericStorageType(t) && !IsStringStorageType(t) && !IsBlobStorageType(t))
        return nullptr;
      Ptr node = ParamConstant();
      NextToken();
      return node;
    }
    default:
      return TypedLiteral();
  }
}

// Once DATE, TIME or TIMESTAMP has been read the rule is committed: anything but a quoted text in
// the right layout is an error. The table holds for each keyword its two error codes, its reader
// and the type of the constant.
Ptr TZDBExpression::Parser::TypedLiteral() {
  struct Form {
    uint16_t keyword;
    int32_t notText, bad;
    const char* layout;
    bool (*parse)(std::string_view, TDateTime&);
    TZDBStorageDataType type;
    const char* notTextMessage;
  };
  static const Form forms[] = {
      {kwDate, ecExprDateLiteralNotText, ecExprDateLiteralBad, "YYYY-MM-DD", TryParseDateText,
       stDate, "Date string expected \"YYYY-MM-DD\", but found \"%s\" at line %d, column %d"},
      {kwTime, ecExprTimeLiteralNotText, ecExprTimeLiteralBad, "HH:MM:SS", TryParseTimeText, stTime,
       "Time string expected \"HH:MM:SS\", but found \"%s\" at line %d, column %d"},
      {kwTimestamp, ecExprTimestampLiteralNotText, ecExprTimestampLiteralBad, "YYYY-MM-DD HH:MM:SS",
       TryParseDateTimeText, stDateTime,
       "Timestamp string expected \"YYYY-MM-DD HH:MM:SS\", but found \"%s\" at line %d, column "
       "%d"},
  };
  for (const Form& form : forms) {
    if (!IsKw(form.keyword)) continue;
    NextToken();
    if (!Is(tktQuotedString)) RaiseFound(form.notText, form.notTextMessage);
    TDateTime value = 0;
    bool ok;
    try {
      ok = form.parse(Tok().Text, value);
    } catch (const rtl::EConvertError&) {
      ok = false;  // a part out of range
    }
    // The text is still the current token, so the message shows it next to the layout it should
    // have had.
    if (!ok) RaiseExpected(form.bad, form.layout);
    TZDBVariant v(form.type);
    if (form.type == stDate)
      v.SetAsDate(value);
    else if (form.type == stTime)
      v.SetAsTime(value);
    else
      v.SetAsDateTime(value);
    NextToken();
    return Constant(v);
  }
  return nullptr;
}

// Reads "name", "table.name" and "*". After a dot the next token is taken as the column whatever
// its type, so "t.*" passes too. Whether the column exists is not asked here.
Ptr TZDBExpression::Parser::ColumnReference() {
  const bool name =
      (Is(tktString) && (!IsOperatorSymbol(Tok()) || Tok().Text == "*")) || Is(tktBracketedString);
  if (!name) return nullptr;
  const int32_t start = Save();
  std::string table, field = Tok().Text;
  NextToken();
  if (Is(tktDot)) {
    NextToken();
    if (AtEnd()) {
      Restore(start);
      return nullptr;
    }
    table = std::move(field);
    field = Tok().Text;
    NextToken();
  }
  // Giving the position back lets the other rules look at the name, and if none takes it the
  // caller reports it.
  if (Is(tktLeftParenthesis)) {  // an unknown function, not a column
    Restore(start);
    return nullptr;
  }
  // Without a cursor the node stays unbound and has to be bound later, by BindToOperators() or
  // BindToCursor().
  return std::make_unique<TZDBExprNodeField>(e_.Cursor, std::move(field), std::move(table));
}

Ptr TZDBExpression::Parser::Aggregate() {
  uint8_t op;
  if (IsKw(kwCount))
    op = ocAggCount;
  else if (IsKw(kwAvg))
    op = ocAggAvg;
  else if (IsKw(kwMax))
    op = ocAggMax;
  else if (IsKw(kwMin))
    op = ocAggMin;
  else if (IsKw(kwSum))
    op = ocAggSum;
  else
    return nullptr;
  // From here on the aggregate's name is passed and every failure is an error; only a first token
  // that is no aggregate yields nothing.
  NextToken();
  if (op == ocAggCount && Is(tktLeftParenthesis)) {
    const int32_t open = Save();
    NextToken();
    if (IsOp("*")) {
      NextToken();
      ExpectClose(ecExprCountStarClose);
      return std::make_unique<TZDBExprNodeAggregated>();
    }
    // The parenthesis was read just to look for "*"; going back lets COUNT(x) take the same path
    // as the other aggregates.
    Restore(open);
  }
  // DISTINCT (or ALL) stands inside the parentheses or before them.
  bool distinct = false;
  auto quantifier = [&] {
    if (IsKw(kwDistinct)) {
      distinct = true;
      NextToken();
    } else if (IsKw(kwAll)) {
      NextToken();
    }
  };
  quantifier();
  ExpectOpen(ecExprAggregateOpen);
  // "SUM(DISTINCT x)" and "SUM DISTINCT (x)" give the same node. After a DISTINCT in front, a
  // second one inside is not looked for.
  if (!distinct) quantifier();
  Ptr argument = ValueExpression();
  if (!argument) RaiseArgument(ecExprAggregateArgument, OperatorName(op));
  ExpectClose(ecExprAggregateClose);
  return std::make_unique<TZDBExprNodeAggregated>(op, std::move(argument), distinct);
}

// ---- functions ----

Ptr TZDBExpression::Parser::NumericFunction() {
  // These read text but give a number, so they have to be reachable from the sum rule too:
  // "LENGTH(a) + 1" would otherwise find no first term.
  if (IsKw(kwPos) || IsKw(kwPosition) || IsKw(kwLength)) return StringFunction();
  if (IsKw(kwExtract)) return Extract();
  if (IsKw(kwLastAutoInc)) return LastAutoInc();
  if (IsKw(kwRowNum)) {
    NextToken();
    return std::make_unique<TZDBExprNodeSystem>();
  }
  return MathFunction();
}

// Covers the keywords from kwAbs to kwSqrt, which must stand in the same order as the operator
// codes from ocAbs to ocSqrt: the keyword three places after kwAbs gives 50 + 3 = 53, ocAtan. A
// function added to one list and not the other shifts those behind it.
Ptr TZDBExpression::Parser::MathFunction() {
  if (!Is(tktReservedWord) || Tok().KeywordNo < kwAbs || Tok().KeywordNo > kwSqrt) return nullptr;
  const uint16_t keyword = Tok().KeywordNo;
  const std::string name = SQLReservedWords[keyword];
  auto node =
      std::make_unique<TZDBExprNodeArithmetic>(static_cast<uint8_t>(ocAbs + (keyword - kwAbs)));
  NextToken();
  if (keyword == kwPower) {
    ExpectOpen(ecExprPowerOpen);
    // The arguments are read by the sum rule and not as any value, so a quoted text is refused
    // while parsing.
    Ptr base = Arithmetic();
    if (!base) RaiseArgument(ecExprPowerBase, "POWER");
    if (!Is(tktComma)) {
      throw EZDBException::CreateFmt(ecExprPowerComma,
                                     "comma (\",\") expected but not found at line %d, column %d",
                                     Tok().Line, Tok().Column);
    }
    NextToken();
    Ptr exponent = Arithmetic();
    if (!exponent) RaiseArgument(ecExprPowerExponent, "POWER");
    ExpectClose(ecExprPowerClose);
    node->AddOperand(std::move(base));
    node->AddOperand(std::move(exponent));
    return node;
  }
  if (keyword == kwRound) {
    ExpectOpen(ecExprRoundOpen);
    Ptr value = Arithmetic();
    if (!value) RaiseArgument(ecExprRoundValue, "ROUND");
    node->AddOperand(std::move(value));
    if (Is(tktComma)) {
      NextToken();
      Ptr digits = Arithmetic();
      if (!digits) RaiseArgument(ecExprRoundDigits, "ROUND");
      node->AddOperand(std::move(digits));
      if (Is(tktComma)) {
        NextToken();
        // Any keyword is read here; evaluation accepts only the modes.
        if (!Is(tktReservedWord)) RaiseArgument(ecExprRoundMode, "ROUND");
        // The rounding mode travels as its keyword number in an INTEGER constant, the third
        // operand. The operand count thus tells the node which arguments were written: one, two or
        // three.
        TZDBVariant mode(stInteger);
        mode.SetAsInteger(Tok().KeywordNo);
        node->AddOperand(Constant(mode));
        NextToken();
      }
    }
    ExpectClose(ecExprRoundClose);
    return node;
  }
  ExpectOpen(ecExprMathOpen);
  Ptr argument = Arithmetic();
  if (!argument) RaiseArgument(ecExprMathArgument, name);
  ExpectClose(ecExprMathClose);
  node->AddOperand(std::move(argument));
  return node;
}

// "a || b || c" becomes one ocConcat with three operands, and a single operand comes back without
// a node around it. "+" joins texts here too; it arrives when the sum rule has given up on the
// same tokens.
Ptr TZDBExpression::Parser::StringExpression() {
  Ptr first = StringOperand();
  if (!first || !(IsOp("||") || IsOp("+"))) return first;
  Ptr concat = std::make_unique<TZDBExprNodeStringFunction>(ocConcat);
  concat->AddOperand(std::move(first));
  while (IsOp("||") || IsOp("+")) {
    const int32_t before = Save();
    NextToken();
    if (AtEnd()) RaiseOperatorEnd();
    Ptr next = StringOperand();
    if (!next) {
      // An operator without its operand ends the expression before it: the
      // caller finds it where it expects the next part of its statement.
      Restore(before);
      break;
    }
    concat->AddOperand(std::move(next));
  }
  // The first operator had no operand after it, so there is nothing to join; the operand is taken
  // out and the node dropped.
  if (concat->OperandCount() == 1) return concat->TakeOperand(0);
  return concat;
}

// Primary comes first, so columns, numbers and values in parentheses can be joined as well as
// texts.
Ptr TZDBExpression::Parser::StringOperand() {
  if (Ptr node = Primary()) return node;
  if (Ptr node = StringFunction()) return node;
  return DateValue();
}

Ptr TZDBExpression::Parser::StringFunction() {
  if (IsKw(kwUpper) || IsKw(kwLower) || IsKw(kwTrim) || IsKw(kwLTrim) || IsKw(kwRTrim)) {
    const uint8_t op = IsKw(kwUpper)   ? ocUpper
                       : IsKw(kwLower) ? ocLower
                       : IsKw(kwTrim)  ? ocTrim
                       : IsKw(kwLTrim) ? ocLTrim
                                       : ocRTrim;
    NextToken();
    ExpectOpen(ecExprStringFunctionOpen);
    Ptr argument = StringExpression();
    if (!argument) RaiseStringArgument(ecExprStringFunctionArgument, OperatorName(op));
    ExpectClose(ecExprStringFunctionClose);
    return Unary(std::make_unique<TZDBExprNodeStringFunction>(op), std::move(argument));
  }
  if (IsKw(kwSubstring)) {
    NextToken();
    ExpectOpen(ecExprSubstringOpen);
    Ptr text = StringExpression();
    if (!text) RaiseArgument(ecExprSubstringText, "SUBSTRING");
    // "SUBSTRING(s, 2, 3)" and "SUBSTRING(s FROM 2 FOR 3)" give the same node with three operands;
    // without a length it has two.
    if (!Is(tktComma) && !IsKw(kwFrom)) RaiseExpected(ecExprSubstringFrom, ",' or 'from");
    NextToken();
    Ptr start = Arithmetic();
    if (!start) RaiseArgument(ecExprSubstringBound, "SUBSTRING");
    auto node = std::make_unique<TZDBExprNodeStringFunction>(ocSubstring);
    node->AddOperand(std::move(text));
    node->AddOperand(std::move(start));
    if (Is(tktComma) || IsKw(kwFor)) {
      NextToken();
      Ptr length = Arithmetic();
      if (!length) RaiseArgument(ecExprSubstringBound, "SUBSTRING");
      node->AddOperand(std::move(length));
      ExpectClose(ecExprSubstringClose);
    } else if (Is(tktRightParenthesis)) {
      NextToken();
    } else {
      RaiseExpected(ecExprSubstringFor, ")' or ',' or 'FOR");
    }
    return node;
  }
  if (IsKw(kwToString)) {
    NextToken();
    ExpectOpen(ecExprToStringOpen);
    Ptr value = ValueExpression();
    if (!value) RaiseArgument(ecExprToStringValue, "TOSTRING");
    if (!Is(tktComma) && !IsKw(kwFrom)) RaiseExpected(ecExprToStringComma, ",");
    NextToken();
    // The format must be written as a quoted text, as it is stored in the node as a fixed string.
    // A parameter is refused.
    if (!Is(tktQuotedString))
      RaiseFound(ecExprToStringFormat,
                 "Const DateFormat string expected, but '%s' found at line %d, column %d");
    const std::string format = Tok().Text;
    NextToken();
    ExpectClose(ecExprToStringClose);
    return std::make_unique<TZDBExprNodeDateFunction>(ocToString, format, std::move(value));
  }
  if (IsKw(kwPos) || IsKw(kwPosition)) {
    NextToken();
    ExpectOpen(ecExprPosOpen);
    Ptr sub = StringExpression();
    if (!sub) RaiseArgument(ecExprPosPart, "POS");
    // IN can serve as a separator because the string rule reads no predicates and stops in front
    // of it. The operands keep the written order: the part looked for, then the text searched.
    if (!Is(tktComma) && !IsKw(kwIn)) RaiseExpected(ecExprPosIn, ",' or 'IN");
    NextToken();
    Ptr text = StringExpression();
    if (!text) RaiseArgument(ecExprPosText, "POS");
    ExpectClose(ecExprPosClose);
    auto node = std::make_unique<TZDBExprNodeStringFunction>(ocPos);
    node->AddOperand(std::move(sub));
    node->AddOperand(std::move(text));
    return node;
  }
  if (IsKw(kwLength)) {
    NextToken();
    ExpectOpen(ecExprLengthOpen);
    Ptr text = StringExpression();
    if (!text) RaiseArgument(ecExprLengthArgument, "LENGTH");
    ExpectClose(ecExprLengthClose);
    return Unary(std::make_unique<TZDBExprNodeStringFunction>(ocLength), std::move(text));
  }
  return nullptr;
}

// The three names for the current date and time share ocNow. Typed literals such as DATE '...' are
// not read here but by TypedLiteral(), as primaries.
Ptr TZDBExpression::Parser::DateValue() {
  if (IsKw(kwSysDate) || IsKw(kwNow) || IsKw(kwCurrentTimestamp)) {
    NextToken();
    return std::make_unique<TZDBExprNodeDateFunction>(ocNow);
  }
  if (IsKw(kwCurrentTime)) {
    NextToken();
    return std::make_unique<TZDBExprNodeDateFunction>(ocCurrentTime);
  }
  if (IsKw(kwCurrentDate)) {
    NextToken();
    return std::make_unique<TZDBExprNodeDateFunction>(ocCurrentDate);
  }
  if (IsKw(kwToDate)) {
    NextToken();
    ExpectOpen(ecExprToDateOpen);
    Ptr text = StringExpression();
    if (!text) RaiseArgument(ecExprToDateText, "ToDate");
    Expect(tktComma, ecExprToDateComma, ",");
    if (!Is(tktQuotedString))
      RaiseFound(ecExprToDateFormat,
                 "Const DateFormat string expected, but '%s' found at line %d, column %d");
    const std::string format = Tok().Text;
    NextToken();
    ExpectClose(ecExprToDateClose);
    return std::make_unique<TZDBExprNodeDateFunction>(ocToDate, format, std::move(text));
  }
  // The place where a date, time or timestamp parameter is taken, after Literal() has passed it
  // by.
  if (IsParamOf(IsDateTimeStorageType)) {
    Ptr node = ParamConstant();
    NextToken();
    return node;
  }
  return nullptr;
}

Ptr TZDBExpression::Parser::DateArithmetic() {
  const int32_t start = Save();
  if (Ptr date = DateValue()) {
    const bool minus = IsOp("-");
    if (minus || IsOp("+")) {
      NextToken();
      if (Ptr value = ValueExpression()) {
        Ptr sum = std::make_unique<TZDBExprNodeArithmetic>(ocSum);
        sum->AddOperand(std::move(date));
        // Subtraction is again a sum with a negated operand, so "NOW - 1" is ocSum over NOW and
        // Negate(1).
        sum->AddOperand(minus ? Negate(std::move(value)) : std::move(value));
        return sum;
      }
    }
    // Also the way out for a date with no operator after it: ValueExpression() asks DateValue()
    // next, and that returns it alone.
    Restore(start);
    return nullptr;
  }
  // A text without "- date" after it is what the string rule would read
  // here next (no date value begins here): it is kept, not read again.
  if (Ptr text = StringExpression()) {
    const int32_t end = Save();
    if (IsOp("-")) {
      NextToken();
      if (Ptr date = DateValue()) {
        Ptr sum = std::make_unique<TZDBExprNodeArithmetic>(ocSum);
        sum->AddOperand(std::move(text));
        sum->AddOperand(Negate(std::move(date)));
        return sum;
      }
      // The "-" is given back, as it may belong to whatever follows the text.
      Restore(end);
    }
    return text;
  }
  Restore(start);
  return nullptr;
}

Ptr TZDBExpression::Parser::BooleanLiteral() {
  if (IsKw(kwTrue) || IsKw(kwFalse)) {
    TZDBVariant v(stLogical);
    // The keyword is asked a second time here, so the value has to be set before the token is
    // passed.
    v.SetAsBoolean(IsKw(kwTrue));
    NextToken();
    return Constant(v);
  }
  if (IsParamOf([](TZDBStorageDataType t) { return t == stLogical; })) {
    Ptr node = ParamConstant();
    NextToken();
    return node;
  }
  return nullptr;
}

Ptr TZDBExpression::Parser::NullLiteral() {
  if (IsKw(kwNull)) {
    NextToken();
    // The keyword says nothing of a type, so INTEGER stands in; a NULL parameter keeps its own
    // type, and takes INTEGER only when it has none.
    return NullConstant(stInteger);
  }
  if (Is(tktParameter) && Tok().ParamValue && Tok().ParamValue->IsNull()) {
    const TZDBStorageDataType t = Tok().ParamValue->DataType();
    NextToken();
    return NullConstant(t == stNone ? stInteger : t);
  }
  return nullptr;
}

// Reads COALESCE, or the head of a CASE whose rest CaseBody() reads. After either keyword the rule
// is committed and raises its errors.
Ptr TZDBExpression::Parser::CaseOrCoalesce() {
  if (IsKw(kwCoalesce)) {
    NextToken();
    if (!Is(tktLeftParenthesis)) RaiseExpected(ecExprCoalesceOpen, "(");
    NextToken();
    std::vector<Ptr> items;
    while (!Is(tktRightParenthesis)) {
      // Commas are passed wherever they stand, so "(a, b)" and "(a b)" give the same list.
      if (Is(tktComma)) {
        NextToken();
        continue;
      }
      // The end of the text counts as a missing item, which raises the error instead of looping
      // for a ")" that does not come.
      Ptr item = AtEnd() ? nullptr : ValueExpression();
      if (!item) {
        RaiseFound(ecExprCoalesceArgument,
                   "Expression expected in COALESCE, but '%s' found at line %d, column %d");
      }
      items.push_back(std::move(item));
    }
    if (items.empty()) {
      throw EZDBException::CreateFmt(ecExprCoalesceEmpty,
                                     "COALESCE arguments are missing at line %d, column %d",
                                     Tok().Line, Tok().Column);
    }
    NextToken();
    return TZDBExprNodeCase::CreateCoalesce(std::move(items));
  }
  if (!IsKw(kwCase)) return nullptr;
  TZDBNestingLevel nesting(lx_);
  nesting.Deepen(Tok());
  NextToken();
  // WHEN directly after CASE means there is no input value to compare, which the node is told by a
  // null input.
  if (IsKw(kwWhen)) return CaseBody(std::make_unique<TZDBExprNodeCase>(nullptr), true);
  Ptr input = ValueExpression();
  if (!input) {
    RaiseFound(ecExprCaseInput,
               "Input expression for CASE function expected, but '%s' found at line %d, column %d");
  }
  return CaseBody(std::make_unique<TZDBExprNodeCase>(std::move(input)), false);
}

// {WHEN x THEN value} [ELSE value] END; x is a condition in a searched CASE
// and a value in a simple one, which reports its errors under other codes.
Ptr TZDBExpression::Parser::CaseBody(std::unique_ptr<TZDBExprNodeCase> node, bool searched) {
  struct Codes {
    int32_t when, item, then, result, otherwise, end;
  };
  static constexpr Codes kSimple{ecExprSimpleCaseWhen,  ecExprSimpleCaseValue, ecExprSimpleCaseThen,
                                 ecExprSimpleCaseValue, ecExprSimpleCaseElse,  ecExprSimpleCaseEnd};
  static constexpr Codes kSearched{ecExprSearchedCaseWhen, ecExprSearchedCaseCondition,
                                   ecExprSearchedCaseThen, ecExprSearchedCaseResult,
                                   ecExprSearchedCaseElse, ecExprSearchedCaseEnd};
  static constexpr const char* kWhenMessage =
      "When Expression for CASE function expected, but '%s' found at line %d, column %d";
  static constexpr const char* kSearchMessage =
      "Search Condition for CASE function expected, but '%s' found at line %d, column %d";
  static constexpr const char* kElseMessage =
      "'Else Result Expression' for CASE function expected, but '%s' found at line %d, column %d";
  const Codes& codes = searched ? kSearched : kSimple;
  // One WHEN at least is required; the loop below would otherwise accept "CASE END".
  if (!IsKw(kwWhen)) RaiseExpected(codes.when, "WHEN");
  while (IsKw(kwWhen)) {
    NextToken();
    Ptr when = searched ? Condition() : ValueExpression();
    if (!when) RaiseFound(codes.item, searched ? kSearchMessage : kWhenMessage);
    if (!IsKw(kwThen)) RaiseExpected(codes.then, "THEN");
    NextToken();
    Ptr result = ValueExpression();
    if (!result) RaiseFound(codes.result, kWhenMessage);
    // Added only when both parts have been read, so the node's WHEN and THEN lists stay of equal
    // length.
    node->AddWhen(std::move(when));
    node->AddThen(std::move(result));
  }
  if (IsKw(kwElse)) {
    NextToken();
    Ptr otherwise = ValueExpression();
    if (!otherwise) RaiseFound(codes.otherwise, kElseMessage);
    node->SetElse(std::move(otherwise));
  }
  if (!IsKw(kwEnd)) RaiseExpected(codes.end, "END");
  NextToken();
  return node;
}

Ptr TZDBExpression::Parser::MimeToBin() {
  if (!IsKw(kwMimeToBin)) return nullptr;
  NextToken();
  ExpectOpen(ecExprMimeToBinOpen);
  if (!Is(tktQuotedString)) RaiseStringArgument(ecExprMimeToBinText, "MimeToBin()");
  TZDBVariant text(stString);
  text.SetAsString(Tok().Text);
  NextToken();
  ExpectClose(ecExprMimeToBinClose);
  return std::make_unique<TZDBExprNodeBlob>(Constant(text));
}

// Yields nothing without "(" or without an argument; from the type name on, failures are errors.
Ptr TZDBExpression::Parser::Cast() {
  if (!IsKw(kwCast)) return nullptr;
  const int32_t start = Save();
  NextToken();
  if (!Is(tktLeftParenthesis)) {
    Restore(start);
    return nullptr;
  }
  NextToken();
  // NULL is looked for first, so that it keeps the type NullLiteral() gives it and is not tried as
  // a column or value.
  Ptr argument = NullLiteral();
  if (argument) {
    NextToken();  // the separator
  } else {
    argument = ValueExpression();
    if (!argument) {
      Restore(start);
      return nullptr;
    }
    if (Is(tktComma) || IsKw(kwAs)) NextToken();
  }
  // The type name is the token's text, looked up without regard to case. The table decides, so the
  // token may be a keyword or a plain word.
  const TZDBSQLDataType type = SQLTypeByName(Tok().Text);
  if (!IsCastableSQLType(type)) {
    throw EZDBException::CreateFmt(
        ecExprCastType, "Cannot convert an expression to specified type: '%s'", SQLTypeName(type));
  }
  NextToken();
  Ptr length;
  if (Is(tktLeftParenthesis)) {
    NextToken();
    length = Arithmetic();
    if (!length) RaiseArgument(ecExprCastLength, "CAST");
    // The first ")" closes the length and the second closes the CAST, as in "CAST(x AS
    // VARCHAR(20))". Without a length the node gets a null pointer for it.
    ExpectClosing();
    ExpectClose(ecExprCastLength);
  } else {
    ExpectClose(ecExprCastClose);
  }
  return std::make_unique<TZDBExprNodeCast>(std::move(argument), std::move(length), type);
}

Ptr TZDBExpression::Parser::Extract() {
  NextToken();
  if (!Is(tktLeftParenthesis)) RaiseExpected(ecExprExtractOpen, "(");
  NextToken();
  static constexpr const char* kParts = "YEAR or MONTH or DAY or HOUR or MINUTE or SECOND";
  if (!Is(tktReservedWord)) RaiseExpected(ecExprExtractPartMissing, kParts);
  // The position in this list is what the node stores as the part: YEAR is 0, MONTH 1, up to
  // SECOND with 5. Reordering the list would change which part is extracted, and 6 means that none
  // matched.
  static const uint16_t keywords[] = {kwYear, kwMonth, kwDay, kwHour, kwMinute, kwSecond};
  uint8_t part = 0;
  while (part < 6 && Tok().KeywordNo != keywords[part]) ++part;
  if (part == 6) RaiseExpected(ecExprExtractPartUnknown, kParts);
  NextToken();
  if (!IsKw(kwFrom)) RaiseExpected(ecExprExtractFrom, "FROM");
  NextToken();
  // Just one primary is read, so a sum or a word such as NOW has to stand in parentheses:
  // "EXTRACT(YEAR FROM (a + 1))".
  Ptr operand = Primary();
  if (!operand) RaiseArgument(ecExprExtractOperand, "EXTRACT (... FROM ...)");
  ExpectClose(ecExprExtractClose);
  return std::make_unique<TZDBExprNodeDateFunction>(std::move(operand), part);
}

Ptr TZDBExpression::Parser::LastAutoInc() {
  // A default or CHECK text read from a file must not open tables.
  RequireStatement(ecExprLastAutoIncOutsideStatement, "LASTAUTOINC");
  NextToken();
  ExpectOpen(ecExprLastAutoIncOpen);
  std::string table = Tok().Text;
  NextToken();
  // The expression's own setting is the default; the word MEMORY after the table name switches it
  // on for this call alone.
  bool inMemory = e_.InMemory;
  if (IsKw(kwMemory)) {
    inMemory = true;
    NextToken();
  }
  Expect(tktComma, ecExprLastAutoIncComma, ",");
  std::string field = Tok().Text;
  NextToken();
  if (!Is(tktRightParenthesis)) RaiseExpected(ecExprLastAutoIncClose, ")");
  auto node =
      std::make_unique<TZDBExprNodeSystem>(*e_.Query, std::move(table), std::move(field), inMemory);
  NextToken();
  return node;
}

// ---- the expression's parse entry points ----

void TZDBExpression::ParseCondition(TZDBExprFieldSource* cursor, std::string_view text,
                                    bool caseInsensitive, bool partialCompare) {
  // The settings are made after this Clear(), but ParseBooleanExpression() calls Clear() once
  // more, so they count only as long as Clear() leaves Cursor and the two flags alone.
  Clear();
  Cursor = cursor;
  CaseInsensitive = caseInsensitive;
  PartialCompare = partialCompare;
  TZDBLexer lexer(text, nullptr);
  if (lexer.CommandCount() == 0) throw EZDBException(ecExprConditionBlank, "Blank SQL command");
  lexer.NextCommand();
  // Passing no statement means that subqueries and LASTAUTOINC in the text are refused by
  // RequireStatement().
  ParseBooleanExpression(nullptr, &lexer);
}

// Runs one rule from the lexer's current token and leaves the lexer on the first token the rule
// did not take, where the calling statement goes on. An empty rest raises endCode. If the rule
// yields nothing, that is an error for a condition only; the other callers get a null root and
// decide themselves.
template <class Rule>
TZDBExprNode::Ptr TZDBExpression::RunParser(TZDBLexer& lexer, int32_t endCode, Rule rule) {
  Parser parser(*this, lexer);
  if (!parser.CurrentToken()) RaiseCommandEnd(endCode, parser.Token().Line, parser.Token().Column);
  TZDBExprNode::Ptr root = rule(parser);
  if (!root && endCode == ecExprConditionEnd) {
    const TToken& t = parser.Token();
    throw EZDBException::CreateFmt(
        ecExprConditionExpected,
        "Boolean expression expected, but '%s' found at line %d, column %d", t.Text, t.Line,
        t.Column);
  }
  return root;
}

// Without a statement the database and session names keep what they hold.
void TZDBExpression::TakeStatement(TZDBExprStatementContext* query) {
  Query = query;
  if (!query) return;
  DatabaseName = query->DatabaseName();
  SessionName = query->SessionName();
}

// The root is not null after RunParser(), which raises for a condition that yields nothing.
// Prepare() comes after FlattenAnd(), so it works on the final tree, and it runs only with a
// cursor, as the fields are not bound without one.
void TZDBExpression::ParseBooleanExpression(TZDBExprStatementContext* query, TZDBLexer* lexer) {
  Clear();
  Query = query;
  root_ = RunParser(*lexer, ecExprConditionEnd, [](Parser& p) { return p.Condition(); });
  FlattenAnd();
  if (Cursor) root_->Prepare();
}

// Unlike ParseBooleanExpression() this does not clear the expression first; ParseValueText() does
// so itself. The root is null when no value begins at the current token.
void TZDBExpression::ParseValueExpression(TZDBExprStatementContext* query, TZDBLexer* lexer) {
  TakeStatement(query);
  root_ = RunParser(*lexer, ecExprValueEnd, [](Parser& p) { return p.ValueExpression(); });
}

// A null root means that no SELECT, with or without parentheses before it, stands at the current
// token.
void TZDBExpression::ParseRowSubquery(TZDBExprStatementContext* query, TZDBLexer* lexer) {
  TakeStatement(query);
  root_ = RunParser(*lexer, ecExprRowSubqueryEnd,
                    [](Parser& p) { return p.Subquery({.Shape = TZDBSubqueryShape::Table}); });
}

// True only when the text is exactly one value: one command, a root, and no token left over, so "1
// + 2 x" answers False. Errors of the parse are turned into False as well.
bool TZDBExpression::ParseValueText(std::string_view text) {
  try {
    Clear();
    TZDBLexer lexer(text, nullptr);
    if (lexer.CommandCount() != 1) return false;
    lexer.NextCommand();
    ParseValueExpression(nullptr, &lexer);
    TToken rest;
    if (root_ && !lexer.GetCurrentToken(rest)) return true;
  } catch (const std::exception&) {
  }
  // Reached on each failure after the text was taken in, so a half-read tree does not stay behind
  // a False.
  Clear();
  return false;
}

}  // namespace zdb
