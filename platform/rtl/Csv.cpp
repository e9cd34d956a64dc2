/*
 * Reads delimited text as a stream of rows, writes rows in the same form, and guesses the encoding
 * and separator of a sample. The reader takes its input through Peek and Get, which refill one
 * buffer, so ReadRow can look one byte ahead even across a buffer's end. The writer collects
 * fields until EndRow, which must close each row. Its formula guard and CsvUnguardFormula are a
 * pair: one adds an apostrophe, the other takes it off.
 */
#include "platform/rtl/Csv.h"

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Format.h"

namespace rtl {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool NeedsQuotes(std::string_view s, char sep) {
  for (char c : s)
    if (c == sep || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

}  // namespace

TCsvReader::TCsvReader(ReadFn read, char separator, TCsvLimits limits)
    : read_(std::move(read)), sep_(separator), limits_(limits), buf_(kBufferBytes) {}

int TCsvReader::Peek() {
  if (at_ == end_) {
    // The end is remembered, so the source is not called again once it has returned 0. Bytes still
    // in the buffer are served first.
    if (eof_) return -1;
    at_ = 0;
    end_ = read_(buf_.data(), buf_.size());
    if (end_ == 0) {
      eof_ = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(buf_[at_]);
}

int TCsvReader::Get() {
  const int c = Peek();
  if (c >= 0) ++at_;
  return c;
}

void TCsvReader::Fail(const char* what, int64_t line) const {
  throw ECsvError(Format("Line %d: %s.", line, what), line);
}

bool TCsvReader::ReadRow(std::vector<std::string>& fields) {
  if (!started_) {
    started_ = true;
    // The mark is looked for in the first buffer, read until it holds three bytes.
    while (!eof_ && end_ < kBom.size()) {
      // A source may return fewer bytes than asked for, so one call need not bring the whole mark.
      const size_t n = read_(buf_.data() + end_, buf_.size() - end_);
      if (n == 0) eof_ = true;
      end_ += n;
    }
    bom_ = std::string_view(buf_.data(), end_).substr(0, kBom.size()) == kBom;
    if (bom_) at_ = kBom.size();
  }
  // Skip lines with nothing on them.
  for (;;) {
    const int c = Peek();
    if (c < 0) return false;
    if (c == '\n') {
      Get();
      ++line_;
    } else if (c == '\r') {
      Get();
      if (Peek() == '\n') Get();
      ++line_;
    } else {
      break;
    }
  }
  // Tested only after a further row is known to begin, so a file of exactly maxRows rows passes,
  // blank lines at its end included.
  if (rows_ == limits_.maxRows)
    throw ECsvError(Format("The file has more than %d rows.", limits_.maxRows), line_);
  rowLine_ = line_;
  size_t count = 0;
  size_t rowBytes = 0;
  auto field = [&]() -> std::string& {
    if (count == fields.size()) fields.emplace_back();
    std::string& f = fields[count++];
    f.clear();
    return f;
  };
  auto grow = [&](std::string& f, char c) {
    // Counts field content only, without separators and enclosing quotes; a doubled quote counts
    // as one byte.
    if (++rowBytes > limits_.maxRowBytes)
      throw ECsvError(Format("Line %d: a row longer than %d bytes.", rowLine_,
                             static_cast<int64_t>(limits_.maxRowBytes)),
                      rowLine_);
    f.push_back(c);
  };
  for (;;) {
    std::string& f = field();
    int c = Peek();
    if (c == '"') {
      // An unclosed quote runs to the end of the input, so the error names the line where it
      // opened.
      const int64_t opened = line_;
      Get();
      for (;;) {
        c = Get();
        if (c < 0) Fail("a quoted field is not closed", opened);
        if (c == 0) Fail("a zero byte: this is not a text file", line_);
        if (c == '"') {
          if (Peek() != '"') break;
          Get();
        } else if (c == '\n' || (c == '\r' && Peek() != '\n')) {
          ++line_;
        }
        grow(f, static_cast<char>(c));
      }
      c = Peek();
      if (c >= 0 && c != sep_ && c != '\r' && c != '\n') Fail("text after a closing quote", line_);
    } else {
      while (c >= 0 && c != sep_ && c != '\r' && c != '\n') {
        if (c == '"') Fail("a quote inside a field that does not begin with one", line_);
        if (c == 0) Fail("a zero byte: this is not a text file", line_);
        grow(f, static_cast<char>(c));
        Get();
        c = Peek();
      }
    }
    c = Get();
    // A separator always opens another field, even at the end of the input: "a," gives two fields,
    // the second empty.
    if (c == sep_) continue;
    if (c == '\r') {
      if (Peek() == '\n') Get();
      ++line_;
    } else if (c == '\n') {
      ++line_;
    }
    break;
  }
  // Drops strings left over from a longer earlier row.
  fields.resize(count);
  ++rows_;
  return true;
}

void TCsvWriter::Separate() {
  if (fields_ != 0) out_.push_back(sep_);
  ++fields_;
}

void TCsvWriter::Put(std::string_view s) {
  lastEmpty_ = s.empty();
  if (!NeedsQuotes(s, sep_)) {
    out_.append(s);
    return;
  }
  out_.push_back('"');
  // Quotes within the text are doubled: a"b is written as "a""b".
  for (char c : s) {
    if (c == '"') out_.push_back('"');
    out_.push_back(c);
  }
  out_.push_back('"');
}

void TCsvWriter::Text(std::string_view s) {
  Separate();
  // A typed -5 is written as '-5, while Plain leaves a negative number as it is.
  if (!CsvFormulaGuard(s).empty()) {
    // The apostrophe goes inside the quotes where the text needs them.
    std::string guarded = "'";
    guarded.append(s);
    Put(guarded);
    return;
  }
  Put(s);
}

void TCsvWriter::Plain(std::string_view s) {
  Separate();
  Put(s);
}

void TCsvWriter::EndRow() {
  // A row of one empty field would be a blank line, which is no row.
  if (fields_ == 1 && lastEmpty_) out_.append("\"\"");
  out_.append("\r\n");
  fields_ = 0;
}

namespace {

// The text begins with a formula's sign once its leading apostrophes are
// passed: "'=x" is guarded too, so that taking one apostrophe off on import
// gives every text back.
bool FormulaAfterApostrophes(std::string_view s) {
  const size_t at = s.find_first_not_of('\'');
  if (at == std::string_view::npos) return false;
  const char c = s[at];
  return c == '=' || c == '+' || c == '-' || c == '@';
}

}  // namespace

std::string_view CsvFormulaGuard(std::string_view s) {
  return FormulaAfterApostrophes(s) ? "'" : "";
}

void CsvUnguardFormula(std::string& s) {
  // The guard turned '=x into ''=x, and one apostrophe comes off again. A text such as 'abc was
  // never guarded and keeps its own.
  if (!s.empty() && s[0] == '\'' && FormulaAfterApostrophes(s)) s.erase(0, 1);
}

TextEncoding DetectTextEncoding(std::string_view sample) {
  if (sample.substr(0, kBom.size()) == kBom) return TextEncoding::Utf8;
  // Pure ASCII and an empty sample also count as UTF-8.
  return IsUtf8(sample, true) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

char DetectCsvSeparator(std::string_view sample) {
  size_t commas = 0;
  size_t semicolons = 0;
  bool quoted = false;
  for (char c : sample) {
    if (c == '"') {
      // A doubled quote flips the state twice and so leaves it unchanged. In "a;b;c",d only the
      // comma is counted.
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '\r' || c == '\n') break;
      commas += c == ',';
      semicolons += c == ';';
    }
  }
  return semicolons > commas ? ';' : ',';
}

}  // namespace rtl
