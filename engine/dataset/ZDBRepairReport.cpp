/*
 * Turns the figures of a finished repair into the texts shown to the user and written to the log,
 * and decides whether the repair lost anything. The verdict for a table depends on whether its
 * stored count can be relied on: the report passes CountsHold() when it asks about certain loss,
 * and true when it asks about possible loss. Notice, Summary and LogText choose their wording and
 * their tables by those two answers and share the same line builders. The report is only read
 * here, so the texts show the captions and file names it holds at the moment of the call.
 */
#include "engine/dataset/ZDBRepairReport.h"

#include <algorithm>
#include <string_view>

namespace zdb {

namespace {

// 1,894
std::string Count(int64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  // The first digit of a negative number is at index 1, so no comma may come before index 2:
  // -123456 gives "-123,456", not "-,123,456".
  const size_t sign = n < 0 ? 1 : 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > sign && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string Rows(int64_t n) {
  return Count(n) + (n == 1 ? " row" : " rows");
}

// "<caption>: 1,894 of 2,001 rows kept, 2 of them from damaged pages"
std::string TableLine(const TZDBRepairTable& table) {
  if (!table.Copied) return table.Caption + ": could not be read";
  std::string line = table.Caption + ": ";
  // A negative StoredCount means the count could not be read; 0 is a real count and gives "0 of 0
  // rows kept".
  if (table.Salvage.StoredCount >= 0) {
    line += Count(table.Kept) + " of " + Rows(table.Salvage.StoredCount) + " kept";
  } else {
    line += Rows(table.Kept) + " kept (the count it held could not be read)";
  }
  const auto fromDamaged = static_cast<int64_t>(table.Salvage.FromDamagedPages.size());
  if (fromDamaged > 0) {
    line += ", ";
    line += Count(fromDamaged);
    line += " of them from damaged pages";
  }
  if (!table.Problems.empty()) line += ", with problems the log names";
  return line;
}

std::string PageLine(const TZDBDamagedPage& page) {
  std::string line = "page ";
  line += std::to_string(page.PageNo);
  line += " (";
  line += PageLossText(page.Loss);
  line += "): ";
  // Tested first, because a negative Records means unknown and must not be printed as a number.
  if (page.Records < 0) return line + "its records are unknown, none kept";
  if (page.Kept > 0)
    return line + Count(page.Kept) + " of " + Count(page.Records) + " records kept";
  return line + Count(page.Records) + (page.Records == 1 ? " record" : " records") + ", none kept";
}

void AppendIndented(std::string& text, std::string_view lines) {
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    // With no newline left, end is npos and substr takes the rest, so a last line without a
    // newline is still added. Empty lines are dropped: "a\n\nb" becomes two indented lines.
    const std::string_view line = lines.substr(0, end);
    if (!line.empty()) {
      text += "  ";
      text += line;
      text += '\n';
    }
    // Must come before remove_prefix: npos + 1 wraps to 0, nothing would be removed and the loop
    // would not end.
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
}

}  // namespace

bool TZDBRepairTable::LostAnything(bool countsHold) const {
  const auto lostPage = [&](const TZDBDamagedPage& page) { return page.Certain || countsHold; };
  // The count is compared last and only where it holds: 1,894 kept of 2,001 stored is a loss with
  // countsHold and none without it. More rows than stored is no loss, and an unreadable count is
  // not compared.
  return !Copied || !Problems.empty() ||
         std::any_of(Salvage.DamagedPages.begin(), Salvage.DamagedPages.end(), lostPage) ||
         (countsHold && Salvage.StoredCount >= 0 && Kept < Salvage.StoredCount);
}

bool TZDBRepairReport::LostAnything() const {
  return std::any_of(Tables.begin(), Tables.end(),
                     [&](const TZDBRepairTable& t) { return LostAnything(t); });
}

bool TZDBRepairReport::MayHaveLost() const {
  // Where CountsHold() is true both questions are the same, so the answer is false; it can be true
  // only for a file left in a commit with no pages missing.
  return !LostAnything() && std::any_of(Tables.begin(), Tables.end(), [](const TZDBRepairTable& t) {
    return t.LostAnything(true);
  });
}

std::string TZDBRepairReport::Notice() const {
  // MayHaveLost is false for a certain loss too, so this sentence holds only when LostAnything()
  // is false; Summary is the text for the other case.
  if (!MayHaveLost()) {
    return "The database file was repaired and nothing was lost; the file as it was is kept as " +
           KeptFileName + ".";
  }
  std::string text =
      "The database file was repaired. It was left in the middle of a change, which had not "
      "written all of its rows:\n";
  // Asks with true, as MayHaveLost does, so at least one table gets a line here.
  for (const TZDBRepairTable& table : Tables)
    if (table.LostAnything(true)) text += TableLine(table) + "\n";
  text += "The file as it was is kept as " + KeptFileName + ".\n";
  text += "The whole log of the repair is in " + LogFileName + ".";
  return text;
}

std::string TZDBRepairReport::Summary() const {
  std::string text = "The database file was repaired, but not all of it could be read:\n";
  size_t whole = 0;
  for (const TZDBRepairTable& table : Tables) {
    if (LostAnything(table)) {
      text += TableLine(table) + "\n";
    } else {
      ++whole;
    }
  }
  if (whole > 0) text += "The other tables were kept whole.\n";
  text += "The file as it was is kept as " + KeptFileName + ".\n";
  text += "The whole log of the repair is in " + LogFileName + ".";
  return text;
}

std::string TZDBRepairReport::LogText(const std::string& when) const {
  std::string text = "Repair of " + FileName + " on " + when + "\n";
  // The name is empty until the repaired file has taken the file's place, and the line is then
  // left out.
  if (!KeptFileName.empty()) text += "The file as it was is kept as " + KeptFileName + ".\n";
  text += "Its header counts " + Count(HeaderPages) + " pages; the file holds " + Count(FilePages) +
          " whole pages";
  // Pages count from 0, so with 10 whole pages (0 to 9) the one cut short is page 10, which is
  // FilePages itself.
  if (FileEndsInsidePage) {
    text += " and the first bytes of page ";
    text += std::to_string(FilePages);
  }
  text += ".\n";
  text += LostAnything()  ? "Not all of it could be read.\n"
          : MayHaveLost() ? "It was left in the middle of a change, which had not written all "
                            "of its rows.\n"
                          : "Nothing was lost.\n";
  for (const TZDBRepairTable& table : Tables) {
    text += '\n';
    text += TableLine(table);
    text += '\n';
    for (const TZDBDamagedPage& page : table.Salvage.DamagedPages) {
      text += "  ";
      text += PageLine(page);
      text += '\n';
    }
    for (const std::string& row : table.DamagedRows)
      text += "  kept from a damaged page: " + row + "\n";
    AppendIndented(text, table.Problems);
  }
  return text;
}

}  // namespace zdb
