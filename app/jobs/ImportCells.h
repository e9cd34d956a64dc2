// One value of an imported CSV row read as the item takes it: the text
// converted to code page 1252 (from UTF-8 when the file is), a formula's
// guard taken off as the export put it on, and by the column's kind a date
// (ISO 8601, or in the program's date setting, written back in the
// record's), an amount as spreadsheets write it ("$1,200.50", "1.200,50" in
// a file of semicolons, "(5)"), a whole number, a yes-flag ("x", "yes",
// "true", "1"; empty, "no", "false", "0" for no) or a status by its word.
// A value that does not read gets its reason (1252), which the caller puts
// after the column's header and the value.
//
// Threads: any; the date setting is the program's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/jobs/ItemColumns.h"
#include "platform/rtl/Csv.h"
#include "platform/rtl/Currency.h"

namespace app {

struct TCell {
  std::string Text;  // texts, names, dates (as the record writes them), a status code
  rtl::Currency Money;
  int32_t Number = 0;
  double Float = 0;
  bool Flag = false;
};

// How the file's values are read.
struct TCellFormat {
  rtl::TextEncoding Encoding = rtl::TextEncoding::Utf8;
  char Separator = ',';
};

// The value in 1252, or false with the reason.
bool ImportText(const TCellFormat& format, std::string_view value, std::string& out,
                std::string& reason);

// Blanks and tabs taken off both ends.
std::string TrimBlanks(std::string_view s);

// The value of a column of that kind; false with the reason.
bool ReadCell(const TCellFormat& format, const TItemColumn& column, std::string_view raw,
              TCell& cell, std::string& reason);

// The cell as the preview shows it (1252).
std::string CellText(const TItemColumn& column, const TCell& cell);

}  // namespace app
