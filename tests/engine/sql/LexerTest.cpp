/*
 * Checks how SQL text is cut into commands and typed tokens, with the line, column, keyword number
 * and parameter value they carry. Most tests build a TZDBLexer from a text and read its finished
 * token lists through Command(i); the navigation test instead moves the lexer's own position
 * through commands and tokens. A bad text already throws in the constructor, so the error cases
 * need no further call. The last test leaves the lexer aside and runs the reserved word table
 * through FindKeyword.
 */
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/sql/ZDBLexer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;

// "kind:text" per token of the first command, keywords as "kw<number>".
std::string Describe(const TZDBLexer& lexer, int32_t command = 0) {
  std::string out;
  for (const TToken& t : lexer.Command(command).Tokens) {
    if (!out.empty()) out += ' ';
    // Keywords appear by number alone, so their letter case is lost; other tokens show the numeric
    // value of their type. The expected strings below therefore depend on the order of both the
    // token types and the reserved words: "t.col" reads "1:t 11:. 1:col".
    if (t.TokenType == tktReservedWord)
      out += "kw" + std::to_string(t.KeywordNo);
    else
      out += std::to_string(t.TokenType) + ":" + t.Text;
  }
  return out;
}

TEST(TZDBLexer, TokenTable) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  // Quotes and brackets are escaped by doubling, back quotes by a backslash. A minus is a token of
  // its own, so "2-1" gives three tokens and no negative number. A block comment left open runs to
  // the end of the text without an error. kw0 is a real keyword, as numbering starts at zero.
  const Case cases[] = {
      {"SELECT a FROM t; ;", "kw179 1:a kw90 1:t"},
      {"'It''s'", "2:It's"},
      {"\"say \"\"hi\"\"\"", "2:say \"hi\""},
      {"[my table]", "3:my table"},
      {"[a]]b]", "3:a]b"},
      {"`select`", "1:select"},
      {"`a\\`b`", "1:a`b"},
      {"select absolute Absolute", "kw179 kw0 kw0"},
      {"1.5e+3 12 .5 7E-2", "5:1.5e+3 4:12 5:.5 5:7E-2"},
      {"a<=b a<>b a>=b a<b", "1:a 1:<= 1:b 1:a 1:<> 1:b 1:a 1:>= 1:b 1:a 1:< 1:b"},
      {"a||b a|b", "1:a 1:|| 1:b 1:a 1:| 1:b"},
      {"t.col t.*", "1:t 11:. 1:col 1:t 11:. 1:*"},
      {"a-b 2-1 x+1", "1:a 1:- 1:b 4:2 1:- 4:1 1:x 1:+ 4:1"},
      {"f(a,b)", "1:f 8:( 1:a 10:, 1:b 9:)"},
      {"a/*x*/b", "1:a 1:b"},
      {"a--x\nb", "1:a 1:b"},
      {"a /* open", "1:a"},
      {"END-EXEC", "kw73 1:- kw78"},
      {"'a;b' -- c;", "2:a;b"},
      {"x_1y2 98765 a.b9 9.75", "1:x_1y2 4:98765 1:a 11:. 1:b9 5:9.75"},
      {"nam\xE9s_2 ok", "1:nam\xE9s_2 1:ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TZDBLexer lexer(c.text, nullptr);
    // Semicolons inside a literal or a comment do not end a command, and an empty command after
    // the last one is not counted, so each row must give exactly one.
    ASSERT_EQ(lexer.CommandCount(), 1);
    EXPECT_EQ(Describe(lexer), c.tokens);
  }
  // A word read in one piece still moves the column by each of its letters.
  EXPECT_EQ(TZDBLexer("long_name_1 next", nullptr).Command(0).Tokens[1].Column, 13);
  // A bracketed or back-quoted word is no keyword.
  TZDBLexer quoted("[select] `from`", nullptr);
  // A back-quoted word has the same token type as a plain one.
  EXPECT_EQ(quoted.Command(0).Tokens[0].KeywordNo, kNoKeyword);
  EXPECT_EQ(quoted.Command(0).Tokens[1].KeywordNo, kNoKeyword);
}

TEST(TZDBLexer, CommandsAndComments) {
  // The empty command between the two semicolons is dropped, which makes "b c" number 1, and the
  // trailing comments add no command.
  TZDBLexer lexer("a;;b c; -- only a comment\n/* and another */", nullptr);
  ASSERT_EQ(lexer.CommandCount(), 2);
  EXPECT_EQ(Describe(lexer, 1), "1:b 1:c");
  EXPECT_EQ(TZDBLexer("-- nothing", nullptr).CommandCount(), 0);
  EXPECT_EQ(TZDBLexer("", nullptr).CommandCount(), 0);
}

TEST(TZDBLexer, LinesAndColumns) {
  TZDBLexer lexer("a\r\n  bb /* x\ny */ c\n\t'q\nr' d", nullptr);
  const auto& t = lexer.Command(0).Tokens;
  ASSERT_EQ(t.size(), 5u);
  const int32_t expected[][2] = {{1, 1}, {2, 3}, {3, 6}, {4, 2}, {5, 4}};
  for (size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(t[i].Text);
    EXPECT_EQ(t[i].Line, expected[i][0]);
    EXPECT_EQ(t[i].Column, expected[i][1]);
  }
}

TEST(TZDBLexer, Errors) {
  using namespace std::string_view_literals;
  struct Case {
    // A view keeps its length, so a text can hold a NUL; a plain C string would end there.
    std::string_view text;
    int32_t code;
    const char* message;
  };
  // A bad number is reported at the offending letter, an unterminated string at its opening quote.
  // A semicolon ends the command even inside parentheses, so "(a; b)" is an error.
  const Case cases[] = {
      {"12abc", ecLexerInvalidNumber, "Invalid numeric symbol 'a' at line 1, column 3"},
      {"(a))", ecLexerUnexpectedCloseParen, "Unexpected symbol ')' found at line 1, column 4"},
      {"((a)", ecLexerMissingCloseParen, "Missing symbol ')' at line 1, column 2"},
      {"x = 'abc", ecLexerUnterminatedString, "Unterminated string at line 1, column 5"},
      {"x = [abc", ecLexerUnterminatedString, "Unterminated string at line 1, column 5"},
      {"(a; b)", ecLexerMissingCloseParen, "Missing symbol ')' at line 1, column 1"},
      // A carriage return of its own moves neither the line nor the column.
      {"\r12abc", ecLexerInvalidNumber, "Invalid numeric symbol 'a' at line 1, column 3"},
      {"a \r (b))", ecLexerUnexpectedCloseParen, "Unexpected symbol ')' found at line 1, column 7"},
      {"a\n\r\rx = 'q", ecLexerUnterminatedString, "Unterminated string at line 2, column 5"},
      {":missing", ecLexerParameterNotFound, "Value for parameter 'missing' not found"},
      {"?", ecLexerParameterNotFound, "Value for parameter 'Param1' not found"},
      // No text value holds a NUL: a literal is never cut at one.
      {"x = 'ab\0cd'"sv, ecLexerNulCharacter,
       "A NUL character (#0) cannot be part of a command: line 1, column 8"},
      {"a;\n\0"sv, ecLexerNulCharacter,
       "A NUL character (#0) cannot be part of a command: line 2, column 1"},
      {"a -- x\0\nb"sv, ecLexerNulCharacter,
       "A NUL character (#0) cannot be part of a command: line 1, column 7"},
      // A carriage return before it is no column either.
      {"a\r\0"sv, ecLexerNulCharacter,
       "A NUL character (#0) cannot be part of a command: line 1, column 2"},
      {"\r\n\r\0"sv, ecLexerNulCharacter,
       "A NUL character (#0) cannot be part of a command: line 2, column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { TZDBLexer lexer(c.text, nullptr); }, &message), c.code);
    // Without " - Native" in the message, find returns npos and substr keeps the whole text.
    EXPECT_EQ(message.substr(0, message.find(" - Native")), c.message);
  }
}

TEST(TZDBLexer, ParametersAreTypedCopies) {
  TZDBSQLParams params;
  // This pointer is used again after the second AddParam, so adding a parameter must not move the
  // earlier ones.
  TZDBSQLParam* name = params.AddParam();
  name->Name = "NAME";
  name->SetAsString("x' OR 1=1 --");
  TZDBSQLParam* first = params.AddParam();
  first->Name = "first name";
  first->SetAsInteger(7);

  // Names match in any letter case, and a quoted name may hold a space. The token keeps the name
  // as written in the text, not as the parameter spells it.
  TZDBLexer lexer(":Name = :'first name'; ? ?", &params);
  const auto& t = lexer.Command(0).Tokens;
  // Three tokens show that the value stays one parameter token: its quote and its comment dashes
  // are not read as SQL.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].TokenType, tktParameter);
  EXPECT_EQ(t[0].Text, "Name");
  ASSERT_NE(t[0].ParamValue, nullptr);
  EXPECT_EQ(t[0].ParamValue->GetAsString(), "x' OR 1=1 --");
  EXPECT_EQ(t[2].Text, "first name");
  EXPECT_EQ(t[2].ParamValue->GetAsInteger(), 7);

  // Positional marks count across commands.
  const auto& q = lexer.Command(1).Tokens;
  // A question mark takes its parameter by position, whatever that parameter's name. The named
  // references in the first command use up no position, so the first mark gets the first
  // parameter.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].Text, "Param1");
  EXPECT_EQ(q[0].ParamValue->GetAsString(), "x' OR 1=1 --");
  EXPECT_EQ(q[1].Text, "Param2");
  EXPECT_EQ(q[1].ParamValue->GetAsInteger(), 7);

  // Changing a parameter afterwards does not reach the tokens.
  name->SetAsString("changed");
  EXPECT_EQ(t[0].ParamValue->GetAsString(), "x' OR 1=1 --");
  EXPECT_EQ(params.FindParam("FIRST NAME"), first);
  EXPECT_EQ(params.FindParam("other"), nullptr);
}

TEST(TZDBLexer, Navigation) {
  TZDBLexer lexer("a b", nullptr);
  TToken t;
  EXPECT_FALSE(lexer.GetCurrentToken(t));  // no command yet
  ASSERT_TRUE(lexer.NextCommand());
  ASSERT_TRUE(lexer.GetCurrentToken(t));
  EXPECT_EQ(t.Text, "a");
  ASSERT_TRUE(lexer.PeekNextToken(t));
  EXPECT_EQ(t.Text, "b");
  EXPECT_EQ(lexer.GetTokenIndex(), 0);
  ASSERT_TRUE(lexer.GetNextToken(t));
  EXPECT_EQ(lexer.GetTokenIndex(), 1);
  // Failing here still moves the position past the last token and clears t, so GetCurrentToken
  // fails as well until SetTokenIndex goes back.
  EXPECT_FALSE(lexer.GetNextToken(t));
  EXPECT_EQ(t.TokenType, tktNone);
  EXPECT_TRUE(t.Text.empty());
  EXPECT_FALSE(lexer.GetCurrentToken(t));
  EXPECT_EQ(t.TokenType, tktNone);
  EXPECT_TRUE(lexer.SetTokenIndex(0, t));
  EXPECT_EQ(t.Text, "a");
  EXPECT_FALSE(lexer.SetTokenIndexNoFetch(2));
  EXPECT_FALSE(lexer.NextCommand());

  // Commands of the caller's own making copy the tokens' values.
  TZDBSQLParams params;
  params.AddParam()->SetAsInteger(5);
  TToken copied;
  {
    // This lexer is gone before the copied token is read, so the token must keep its value alive
    // by itself.
    TZDBLexer source("?", &params);
    source.NextCommand();
    source.GetCurrentToken(copied);
    // The new command becomes the current one, and its token can be read without NextCommand.
    lexer.AddCommand();
    lexer.AddToken(copied);
  }
  TToken back;
  ASSERT_TRUE(lexer.GetCurrentToken(back));
  EXPECT_EQ(back.ParamValue->GetAsInteger(), 5);
  EXPECT_EQ(FindKeyword("rndup"), 291);
  EXPECT_EQ(FindKeyword("nokeyword"), -1);
  // Asking for kNoKeyword is no way to test for a plain word: the answer is false.
  EXPECT_FALSE(IsKeyword(lexer.Command(0).Tokens[0], kNoKeyword));
}

// Every reserved word is found by its text in any letter case; a word one
// letter short or long of one, or with a byte beyond ASCII (which no
// reserved word holds), is none.
TEST(LexerTest, EveryReservedWordIsFoundInAnyCaseAndNothingElse) {
  for (int32_t i = 0; i < kReservedWordCount; ++i) {
    const std::string word = SQLReservedWords[i];
    std::string lower = word;
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string mixed = word;
    mixed[0] = lower[0];
    for (const std::string& text : {word, lower, mixed}) EXPECT_EQ(FindKeyword(text), i) << text;
    // A longer or shorter word may happen to be another reserved word, so only this word's own
    // number is ruled out; with the extra byte no match is possible, hence -1.
    EXPECT_NE(FindKeyword(word + "S"), i) << word;
    EXPECT_NE(FindKeyword(word.substr(1)), i) << word;
    EXPECT_EQ(FindKeyword(word + "\xE9"), -1) << word;
  }
  for (const char* none : {"", "SELECTED", "S\xC9LECT", "BLOBCOMPRESSIONALGORITHMX"})
    EXPECT_EQ(FindKeyword(none), -1) << none;
  EXPECT_GE(FindKeyword("BLOBCOMPRESSIONALGORITHM"), 0);
}

}  // namespace
}  // namespace zdb
