// Comma-separated values: the text form spreadsheets read and write.
//
// Grammar (RFC 4180, with the separator a parameter):
//   file   = row *(eol row) [eol]
//   row    = field *(sep field)
//   field  = quoted / plain
//   quoted = '"' *(any byte but '"' / '""') '"'     (separators, CR and LF included)
//   plain  = *(any byte but sep, '"', CR, LF)
//   eol    = CRLF / LF / CR
// A line with no byte at all between two line ends is no row (spreadsheets
// leave one at the end). A UTF-8 byte-order mark before the first row is
// skipped. The reader works on raw bytes; what encoding they are is the
// caller's question (DetectTextEncoding helps).
//
// The reader is a stream: it holds one buffer of input and one row, so a file
// of any size is read in constant memory, and the limits stop a file that
// would grow either without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"

namespace rtl {

// A file that breaks the grammar or a limit. Line() is the 1-based line of
// the input where the fault is (0 where none applies); the message names it.
class ECsvError : public Exception {
 public:
  ECsvError(std::string message, int64_t line) : Exception(std::move(message)), line_(line) {}
  int64_t Line() const noexcept { return line_; }

 private:
  int64_t line_;
};

struct TCsvLimits {
  int64_t maxRows = 1'000'000;    // rows, the header included
  size_t maxRowBytes = 1u << 20;  // bytes of one row's fields together
};

class TCsvReader {
 public:
  // Fills buf with up to size bytes and returns how many; 0 at the end.
  using ReadFn = std::function<size_t(char* buf, size_t size)>;

  TCsvReader(ReadFn read, char separator, TCsvLimits limits = {});
  TCsvReader(const TCsvReader&) = delete;
  TCsvReader& operator=(const TCsvReader&) = delete;

  // The next row's fields into fields (its strings reused); false at the end
  // of the input. Throws ECsvError.
  bool ReadRow(std::vector<std::string>& fields);
  // The line on which the last row read began, and the rows read so far.
  int64_t RowLine() const { return rowLine_; }
  int64_t Rows() const { return rows_; }
  bool HadByteOrderMark() const { return bom_; }

 private:
  int Peek();
  int Get();
  [[noreturn]] void Fail(const char* what, int64_t line) const;

  ReadFn read_;
  char sep_;
  TCsvLimits limits_;
  std::vector<char> buf_;
  size_t at_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool started_ = false;
  bool bom_ = false;
  int64_t line_ = 1;
  int64_t rowLine_ = 0;
  int64_t rows_ = 0;
};

// Writes rows into a text the caller owns (and empties whenever it likes:
// the writer only appends). Rows end with CRLF.
class TCsvWriter {
 public:
  explicit TCsvWriter(std::string& out, char separator = ',') : out_(out), sep_(separator) {}

  // A text a user typed: guarded by CsvGuardFormula, then quoted as needed.
  void Text(std::string_view s);
  // A number, date or other text the program made: quoted as needed only.
  void Plain(std::string_view s);
  void EndRow();

 private:
  void Separate();
  void Put(std::string_view s);

  std::string& out_;
  char sep_;
  int fields_ = 0;
  bool lastEmpty_ = false;
};

// A text that begins with '=', '+', '-' or '@' would be run as a formula by a
// spreadsheet: it gets a leading apostrophe, which spreadsheets show as text
// (so does one that begins with apostrophes and then such a sign).
// CsvFormulaGuard gives the prefix to write ("'" or nothing);
// CsvUnguardFormula takes exactly that apostrophe off again.
std::string_view CsvFormulaGuard(std::string_view s);
void CsvUnguardFormula(std::string& s);

enum class TextEncoding { Utf8, Windows1252 };
// UTF-8 when the sample begins with a byte-order mark or is all UTF-8 (a
// sequence cut by the sample's end allowed), Windows-1252 otherwise.
TextEncoding DetectTextEncoding(std::string_view sample);
// ';' when the sample's first line holds more semicolons than commas outside
// quotes, ',' otherwise.
char DetectCsvSeparator(std::string_view sample);

}  // namespace rtl
