/*
 * Turns one raw CSV value into a TCell and a TCell back into the text shown to the user. ReadCell
 * leads: it has ImportText bring the value to code page 1252, takes off a formula guard, trims,
 * and then hands the text to the one parser that fits the column's kind. The parsers only report
 * failure; ReadCell words the reason. Nothing is kept between calls, and the one outside setting
 * used is the program's date option.
 */
#include "app/jobs/ImportCells.h"

#include <cctype>

#include "app/datamodel/DateTexts.h"
#include "app/items/EditorState.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"

namespace app {

namespace {

using K = TItemColumnKind;

// Letters and digits only, in lower case.
std::string Letters(std::string_view text) {
  // The loop takes unsigned chars because isalnum and tolower are undefined for negative values,
  // which 1252 letters above 127 would give.
  std::string n;
  for (unsigned char c : text)
    if (std::isalnum(c)) n.push_back(static_cast<char>(std::tolower(c)));
  return n;
}

// An ISO date (yyyy-mm-dd) or one in the program's date setting, as the
// item record's date text; false when it is neither.
bool DateTextOf(const std::string& text, std::string& out) {
  // An empty date is valid and stays empty; it does not become some default day.
  if (text.empty()) {
    out.clear();
    return true;
  }
  // The digits of text[from, from + count), or -1 when one is not a digit.
  const auto number = [&](size_t from, size_t count) {
    // At most four digits are asked for, so the value cannot overflow.
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  rtl::TDateTime date = 0;
  // The length is tested first, which keeps the fixed positions below inside the text.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' && number(0, 4) >= 0 &&
      number(5, 2) >= 0 && number(8, 2) >= 0) {
    // Text of the ISO shape is settled here: 2024-02-30 is refused at once and not tried in the
    // program's date setting.
    if (!rtl::TryEncodeDate(number(0, 4), number(5, 2), number(8, 2), date)) return false;
  } else if (IsValidDateText(RecordDayFirst(), text)) {
    date = UserTextToDate(RecordDayFirst(), text);
  } else {
    return false;
  }
  // Both ways of reading meet here, so the record gets one form whichever way the file wrote the
  // date.
  out = DateToUserText(RecordDayFirst(), DashDatesOption, date);
  return true;
}

// An amount as spreadsheets write it: a currency sign, thousands
// separators, a decimal comma in a file of semicolons, a minus or
// parentheses for a negative one.
bool AmountOf(std::string text, char separator, rtl::Currency& out) {
  bool negative = false;
  // The length test keeps front and back off an empty text.
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  std::string digits;
  for (unsigned char c : text) {
    // Signs and blanks go wherever they stand, before the minus is looked for, so "-$5" and "$-5"
    // both read as -5. The codes are those of 1252, to which ImportText has already brought the
    // text.
    if (c == '$' || c == 0x80 || c == 0xA3 || c == 0xA5 || c == ' ' || c == 0xA0) continue;
    digits.push_back(static_cast<char>(c));
  }
  if (!digits.empty() && digits[0] == '-') {
    negative = !negative;
    digits.erase(0, 1);
  }
  const size_t comma = digits.rfind(',');
  const size_t point = digits.rfind('.');
  char decimal = '.';
  // With both marks present the later one is the decimal: in "1,200.50" the comma is at 1 and the
  // point at 5, so the point wins. A comma alone is decided by the file's separator: "1,200" is
  // 1200 in a file of commas and 1.2 in a file of semicolons.
  if (comma != std::string::npos && (point == std::string::npos ? separator == ';' : comma > point))
    decimal = ',';
  std::string plain;
  for (char c : digits) {
    if (c == decimal) {
      plain.push_back('.');
    } else if (c == ',' || c == '.') {
      continue;  // a thousands separator
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      plain.push_back(c);
    } else {
      return false;
    }
  }
  // A lone sign such as "$" or "-" leaves no digits and is refused. ReadCell keeps empty texts
  // away from here.
  if (plain.empty() || plain == ".") return false;
  rtl::Currency value;
  if (!rtl::TryStrToCurr(plain, value, '.')) return false;
  out = negative ? -value : value;
  return true;
}

// Only letters and digits are compared, so "Yes." and "[x]" count as yes, and a cell holding just
// "-" counts as empty, which is No.
bool FlagOf(const std::string& text, bool& out) {
  const std::string n = Letters(text);
  if (n.empty() || n == "no" || n == "n" || n == "false" || n == "0") {
    out = false;
    return true;
  }
  if (n == "yes" || n == "y" || n == "true" || n == "1" || n == "x") {
    out = true;
    return true;
  }
  return false;
}

// The status code of a word or code; Blank when it names none.
TItemStatus StatusOf(const std::string& text) {
  // An empty cell means Own, so Blank is left free to mark a text that names no status. A code
  // matches only a text of one character; without that test a word would match any status whose
  // code is its first letter.
  const std::string upper = rtl::AnsiUpperCase(text);
  if (upper.empty()) return TItemStatus::Own;
  for (const TStatusName& s : ExportStatuses())
    if (upper == s.Word || (upper.size() == 1 && upper[0] == static_cast<char>(s.Status)))
      return s.Status;
  return TItemStatus::Blank;
}

bool NumberOf(const std::string& text, int32_t& out) {
  if (text.empty()) {
    out = 0;
    return true;
  }
  return rtl::TryStrToInt(text, out);
}

}  // namespace

bool ImportText(const TCellFormat& format, std::string_view value, std::string& out,
                std::string& reason) {
  if (format.Encoding == rtl::TextEncoding::Windows1252) {
    out.assign(value);
    return true;
  }
  switch (rtl::Utf8ToCp1252Exact(value, out)) {
    case rtl::Utf8Fault::None:
      return true;
    case rtl::Utf8Fault::NotUtf8:
      reason = "is not UTF-8 text";
      return false;
    case rtl::Utf8Fault::Not1252:
      reason = "holds a character Tallyo cannot store";
      return false;
  }
  return false;
}

std::string TrimBlanks(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

// The cell must come in fresh: an empty amount or number with decimals leaves its field as it was,
// and the Book and Pictures kinds leave the whole cell alone.
bool ReadCell(const TCellFormat& format, const TItemColumn& c, std::string_view raw, TCell& cell,
              std::string& reason) {
  std::string text;
  if (!ImportText(format, raw, text, reason)) return false;
  // The export guards entry names as it guards texts.
  if (c.Kind == K::Text || c.Kind == K::Entry) rtl::CsvUnguardFormula(text);
  // Texts keep their outer blanks; for the other kinds they would only get in the way of parsing
  // or of matching a name.
  if (c.Kind != K::Text) text = TrimBlanks(text);
  switch (c.Kind) {
    case K::Book:
    case K::Pictures:
      return true;
    case K::Text:
    case K::Entry: {
      // The width is counted after the conversion to 1252, so an accented letter that took two
      // bytes in UTF-8 counts as one. A field size of 0 sets no limit.
      const size_t width = c.Kind == K::Entry ? 24 : static_cast<size_t>(c.Field->Size);
      if (width > 0 && text.size() > width) {
        reason = rtl::Format("is longer than %d characters", static_cast<int32_t>(width));
        return false;
      }
      cell.Text = std::move(text);
      return true;
    }
    case K::Status: {
      const TItemStatus status = StatusOf(text);
      if (status == TItemStatus::Blank) {
        reason = "is not a status (OWN, CLAIM, GIFT, ...)";
        return false;
      }
      // The cell holds the status code even when the file had the word; CellText turns it back
      // into the word.
      cell.Text = ToText(status);
      return true;
    }
    case K::Date:
      if (!DateTextOf(text, cell.Text)) {
        reason = "is not a date (2024-03-01, or as the program's date option writes it)";
        return false;
      }
      return true;
    case K::Flag:
      if (!FlagOf(text, cell.Flag)) {
        reason = "is neither Yes nor No";
        return false;
      }
      return true;
    case K::Number:
      if (!NumberOf(text, cell.Number)) {
        reason = "is not a whole number";
        return false;
      }
      return true;
    case K::Money:
      if (!text.empty() && !AmountOf(text, format.Separator, cell.Money)) {
        reason = "is not an amount";
        return false;
      }
      // A money column would give back another amount (Currency::
      // FitsStoredDouble): the row is refused here rather than at its write.
      if (!cell.Money.FitsStoredDouble()) {
        reason = "is beyond the amounts Tallyo holds exactly (in cents, up to 70,368,744,177,664)";
        return false;
      }
      return true;
    case K::Float:
      if (!text.empty() && !rtl::TryStrToFloat(text, cell.Float)) {
        reason = "is not a number";
        return false;
      }
      return true;
  }
  return true;
}

// Shows what was understood, not what the file said: an empty whole number appears as 0 and "x" in
// a flag column as Yes.
std::string CellText(const TItemColumn& column, const TCell& cell) {
  switch (column.Kind) {
    case K::Flag:
      return cell.Flag ? "Yes" : "No";
    case K::Number:
      return std::to_string(cell.Number);
    case K::Money:
      return rtl::CurrToStr(cell.Money);
    case K::Float:
      return rtl::FloatToStr(cell.Float);
    case K::Status:
      return std::string(StatusWordOf(ItemStatusOf(cell.Text)));
    default:
      return cell.Text;
  }
}

}  // namespace app
