/*
 * Builds and reads the journal's text lines, and keeps one pointer to the journal now in force. A
 * TJournalScope points it at its own vector, editors append through it, and the browser reads the
 * lines from the scope. The builders and ReadJournalLine share the column positions and must
 * change together.
 */
#include "app/lists/ListJournal.h"

#include <utility>

#include "app/datamodel/TextTools.h"

namespace app {

namespace {

// Borrowed from the innermost live scope, never owned here.
std::vector<std::string>* liveJournal = nullptr;

// The name in its fixed field (padded, and cut at the width so that the
// fields after it keep their positions), then the description.
std::string Line(char action, std::string_view name, std::string_view description) {
  std::string line(1, action);
  line += FixedWidth(name, kJournalNameWidth);
  line.append(description);
  return line;
}

// Positions from..to (1-based, inclusive; to 0 for the end), trailing
// blanks dropped.
std::string Field(std::string_view line, size_t from, size_t to = 0) {
  // A line that ends before the field gives an empty text; substr would throw if the start lay
  // beyond the end.
  if (line.size() < from) return {};
  return std::string(
      TrimSpacesRight(line.substr(from - 1, to ? to - from + 1 : std::string_view::npos)));
}

}  // namespace

std::string JournalAddLine(std::string_view name, std::string_view description) {
  return Line('A', name, description);
}

std::string JournalChangeLine(std::string_view name, std::string_view description) {
  return Line('C', name, description);
}

std::string JournalRenameLine(std::string_view oldName, std::string_view newName,
                              std::string_view description) {
  // 1 + 24 + 24 = 49 characters come first, so the description starts at 50.
  std::string line(1, 'G');
  line += FixedWidth(oldName, kJournalNameWidth);
  line += FixedWidth(newName, kJournalNameWidth);
  line.append(description);
  return line;
}

std::string JournalDeleteLine(std::string_view name) {
  std::string line(1, 'D');
  line.append(name);
  return line;
}

TJournalLine ReadJournalLine(std::string_view line) {
  TJournalLine read;
  if (line.empty()) return read;
  read.Action = line[0];
  switch (read.Action) {
    case 'D':
      read.Name = Field(line, 2);
      break;
    case 'G':
      read.Name = Field(line, 2, 25);
      read.NewName = Field(line, 26, 49);
      read.Description = Field(line, 50);
      break;
    // Covers "A" and "C", which share one layout; an unknown action is read the same way.
    default:
      read.Name = Field(line, 2, 25);
      read.Description = Field(line, 26);
      break;
  }
  return read;
}

std::vector<std::string>* ListChangeJournal() {
  return liveJournal;
}

void AppendJournalLine(std::string line) {
  if (liveJournal) liveJournal->push_back(std::move(line));
}

// The outer journal is remembered, so scopes may nest but must end in reverse order.
TJournalScope::TJournalScope() : before_(std::exchange(liveJournal, &lines_)) {}

TJournalScope::~TJournalScope() {
  liveJournal = before_;
}

}  // namespace app
