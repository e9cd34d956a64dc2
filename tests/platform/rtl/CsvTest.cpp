/*
 * Checks the CSV reader and writer, the guessing of encoding and separator, and the strict UTF-8
 * to 1252 conversion. ReadAll feeds an in-memory string to a TCsvReader through a callback and
 * collects the rows; ErrorOf turns the reader's exception into its message. The writer is checked
 * from both sides: its exact bytes in one test, its output read back through ReadAll in another.
 */
#include "platform/rtl/Csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/Cp1252.h"

using namespace rtl;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads text in pieces of chunk bytes, so that every buffer boundary is crossed.
Rows ReadAll(const std::string& text, char sep = ',', size_t chunk = 1 << 16,
             TCsvLimits limits = {}) {
  size_t at = 0;
  // The callback returns the number of bytes it copied, and 0 once at reaches text.size(), which
  // ends the input. It holds at by reference, so at is declared before the reader.
  TCsvReader reader(
      [&](char* buf, size_t size) {
        const size_t n = std::min({size, chunk, text.size() - at});
        std::memcpy(buf, text.data() + at, n);
        at += n;
        return n;
      },
      sep, limits);
  Rows rows;
  std::vector<std::string> fields;
  while (reader.ReadRow(fields)) rows.push_back(fields);
  return rows;
}

// Gives "" when the whole text is read without an ECsvError. Rows read before an error are lost,
// because the exception leaves ReadAll before it returns.
std::string ErrorOf(const std::string& text, TCsvLimits limits = {}) {
  try {
    ReadAll(text, ',', 1 << 16, limits);
  } catch (const ECsvError& e) {
    return e.Message();
  }
  return "";
}

}  // namespace

TEST(Csv, ReadsTheGrammar) {
  struct Case {
    const char* name;
    std::string text;
    char sep;
    Rows rows;
  } cases[] = {
      {"plain", "a,b,c\r\n1,2,3\r\n", ',', {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"LF and no last line end", "a,b\n1,2", ',', {{"a", "b"}, {"1", "2"}}},
      {"lone CR", "a\rb\r", ',', {{"a"}, {"b"}}},
      {"empty fields", ",,\r\n,", ',', {{"", "", ""}, {"", ""}}},
      {"quoted separator, quote, line breaks",
       "\"a,b\",\"say \"\"hi\"\"\",\"1\r\n2\n3\"\r\nx",
       ',',
       {{"a,b", "say \"hi\"", "1\r\n2\n3"}, {"x"}}},
      {"empty quoted field", "\"\",x", ',', {{"", "x"}}},
      {"blank lines are no rows", "\r\n\na\r\n\r\n\r\nb\n\n", ',', {{"a"}, {"b"}}},
      {"semicolons", "a;\"b;c\";d,e", ';', {{"a", "b;c", "d,e"}}},
      {"byte-order mark skipped", "\xEF\xBB\xBFName\r\n", ',', {{"Name"}}},
      {"half a mark is data", "\xEF\xBBx", ',', {{"\xEF\xBBx"}}},
      {"1252 bytes kept", "Caf\xE9,\x80", ',', {{"Caf\xE9", "\x80"}}},
      {"nothing", "", ',', {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.text, c.sep), c.rows) << c.name;
    // With one byte per call, a CR LF, a doubled quote and the three bytes of the mark arrive
    // split, so the reader has to carry its state from one call to the next.
    EXPECT_EQ(ReadAll(c.text, c.sep, 1), c.rows) << c.name << " byte by byte";
  }
}

TEST(Csv, RowLinesCountLineBreaksInsideQuotes) {
  const std::string text = "h\r\n\"a\r\nb\nc\"\r\n\r\nd\n";
  TCsvReader reader(
      [&, at = size_t{0}](char* buf, size_t size) mutable {
        const size_t n = std::min(size, text.size() - at);
        std::memcpy(buf, text.data() + at, n);
        at += n;
        return n;
      },
      ',');
  std::vector<std::string> f;
  std::vector<int64_t> lines;
  while (reader.ReadRow(f)) lines.push_back(reader.RowLine());
  EXPECT_EQ(lines, (std::vector<int64_t>{1, 2, 6}));
  EXPECT_EQ(reader.Rows(), 3);
}

TEST(Csv, RefusesWhatBreaksTheGrammarOrALimit) {
  struct Case {
    std::string text;
    TCsvLimits limits;
    const char* message;
  } cases[] = {
      {"a\r\n\"open\r\nstill open", {}, "Line 2: a quoted field is not closed."},
      {"a,b\"c\r\n", {}, "Line 1: a quote inside a field that does not begin with one."},
      {"x\n\"a\"b,c", {}, "Line 2: text after a closing quote."},
      {std::string("a\nb\0c", 5), {}, "Line 2: a zero byte: this is not a text file."},
      {std::string("\"a\nb\0\"", 6), {}, "Line 2: a zero byte: this is not a text file."},
      {"a\nb\nc\n", {.maxRows = 2}, "The file has more than 2 rows."},
      {"abc,de\nabcdef,g\n", {.maxRowBytes = 6}, "Line 2: a row longer than 6 bytes."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text, c.limits), c.message) << c.text;
  EXPECT_EQ(ErrorOf("a\nb\n", {.maxRows = 2}), "") << "the limit itself is allowed";
}

TEST(Csv, WriterQuotesAndGuardsSoThatTheReaderGivesTheTextsBack) {
  const std::vector<std::string> texts = {"plain",
                                          "",
                                          "a,b",
                                          "say \"hi\"",
                                          "two\r\nlines\nthree",
                                          "=SUM(A1)",
                                          "+1",
                                          "-5 spare",
                                          "@home",
                                          "'=already",
                                          "''",
                                          "'plain",
                                          "x=y",
                                          " =leading space",
                                          "Caf\xE9 \x80 \x9F",
                                          ";",
                                          "an old\rnote"};
  for (char sep : {',', ';'}) {
    std::string out;
    TCsvWriter w(out, sep);
    for (const std::string& t : texts) w.Text(t);
    w.EndRow();
    // Plain adds no formula guard, so a negative number stays a number, where Text would write
    // '-12.5. It still quotes: "a;b,c" holds both separators and comes back as one field.
    w.Plain("-12.5");
    w.Plain("a;b,c");
    w.EndRow();
    const Rows rows = ReadAll(out, sep);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      std::string back = rows[0][i];
      // A spreadsheet would not see a formula in what was written.
      EXPECT_TRUE(back.empty() || back[0] == '\'' || CsvFormulaGuard(back).empty()) << texts[i];
      // Takes off only an apostrophe that the guard added. "'=already" is written as "''=already"
      // so that removing one restores it, while "'plain" must come back with its own apostrophe.
      CsvUnguardFormula(back);
      EXPECT_EQ(back, texts[i]);
    }
    EXPECT_EQ(rows[1], (std::vector<std::string>{"-12.5", "a;b,c"}));
  }
}

// What the writer puts in the file, written out: each formula's sign
// guarded, and whatever would end a field or a row quoted.
TEST(Csv, WriterWritesEachTextAsTheTableSays) {
  // A lone CR needs quotes as much as LF does, because the reader ends a row at it: unquoted, "an
  // old\rnote" would come back as two rows.
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"=1+1", "'=1+1"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"'=x", "''=x"},
      {"x=y", "x=y"},
      {"a\"b", "\"a\"\"b\""},
      {"a,b", "\"a,b\""},
      {"an old\rnote", "\"an old\rnote\""},
      {"two\nlines", "\"two\nlines\""},
  };
  for (const auto& c : cases) {
    std::string out;
    TCsvWriter w(out);
    w.Text(c.text);
    w.Plain("x");
    w.EndRow();
    EXPECT_EQ(out, std::string(c.written) + ",x\r\n") << c.text;
  }
}

TEST(Csv, DetectsEncodingAndSeparator) {
  // A sequence cut off by the sample's end does not count against UTF-8, but \xE9 followed by a
  // space does, since a continuation byte would have to follow.
  struct Enc {
    std::string sample;
    TextEncoding expected;
  } encodings[] = {
      {"plain ascii", TextEncoding::Utf8},
      {"\xEF\xBB\xBF"
       "Caf\xE9",
       TextEncoding::Utf8},  // the mark decides
      {"Caf\xC3\xA9", TextEncoding::Utf8},
      {"Caf\xC3", TextEncoding::Utf8},  // cut by the sample's end
      {"Caf\xE9 au lait", TextEncoding::Windows1252},
      {"\x80 euro", TextEncoding::Windows1252},
      {"\xC0\x80", TextEncoding::Windows1252},  // overlong NUL
  };
  for (const Enc& e : encodings) EXPECT_EQ(DetectTextEncoding(e.sample), e.expected) << e.sample;

  struct Sep {
    std::string sample;
    char expected;
  } separators[] = {
      {"a,b,c\n", ','},
      {"a;b;c\n", ';'},
      {"\"x,y,z\";b;c\n1,2,3,4,5", ';'},  // quoted commas and later lines count for nothing
      {"single", ','},
  };
  for (const Sep& s : separators) EXPECT_EQ(DetectCsvSeparator(s.sample), s.expected) << s.sample;
}

TEST(Csv, ExactConversionNamesTheFault) {
  struct Case {
    // The literal "?" in the first text must not be taken for a failed character. U+0080 has no
    // byte because 1252 uses 0x80 for the euro sign.
    std::string utf8;
    Utf8Fault fault;
    std::string cp1252;
  } cases[] = {
      {"Caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8 ?", Utf8Fault::None, "Caf\xE9 \x80 \x9F ?"},
      {"\xC2\x81", Utf8Fault::None, "\x81"},  // the unassigned bytes round-trip
      {"snow \xE2\x98\x83", Utf8Fault::Not1252, ""},
      {"\xC2\x80", Utf8Fault::Not1252, ""},  // a C1 control 1252 has no byte for
      {"Caf\xE9", Utf8Fault::NotUtf8, ""},
      {"\xED\xA0\x80", Utf8Fault::NotUtf8, ""},  // a surrogate
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Utf8ToCp1252Exact(c.utf8, out), c.fault) << c.utf8;
    // On a fault only the code is checked; what out then holds is left open.
    if (c.fault == Utf8Fault::None) {
      EXPECT_EQ(out, c.cp1252);
    }
  }
}
