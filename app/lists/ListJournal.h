// The list change journal: how a list editor opened by a list browser's New
// or Edit tells the browser what it changed, one text line per change, which
// the browser applies once the editor has closed. Positions count from 1; a
// name field is the name padded with blanks to 24 characters:
//
//   1    2-25       26-49      50-
//   A    name       description ...      added
//   C    name       description ...      description changed (the name
//                                        changed in letter case at most)
//   G    old name   new name   description  renamed
//   D    name, from 2 on, not padded     deleted
//
// The journal exists only while the browser shows an editor by New or Edit
// (TJournalScope); an editor opened to view, or from elsewhere, finds none
// and writes nothing (AppendJournalLine does nothing then).
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr size_t kJournalNameWidth = 24;

std::string JournalAddLine(std::string_view name, std::string_view description);
std::string JournalChangeLine(std::string_view name, std::string_view description);
std::string JournalRenameLine(std::string_view oldName, std::string_view newName,
                              std::string_view description);
std::string JournalDeleteLine(std::string_view name);

// A line read back: its action character and its fields without trailing
// blanks (NewName for "G" only; Description empty for "D").
struct TJournalLine {
  char Action = ' ';
  std::string Name;
  std::string NewName;
  std::string Description;
};
TJournalLine ReadJournalLine(std::string_view line);

// The journal of the editor being shown; null when there is none.
std::vector<std::string>* ListChangeJournal();
// Appends a line to the journal when there is one.
void AppendJournalLine(std::string line);

// Makes the journal for its own life (the browser, around one editor).
class TJournalScope {
 public:
  TJournalScope();
  ~TJournalScope();
  TJournalScope(const TJournalScope&) = delete;
  TJournalScope& operator=(const TJournalScope&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string>* before_;
};

}  // namespace app
