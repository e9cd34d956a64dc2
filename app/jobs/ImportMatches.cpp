/*
 * Keeps the user's import choices in one small CSV file that is parsed afresh on each load and
 * rewritten whole on each save. Both Remember functions read the kept file first, change their own
 * part and write everything back, so that saving the matches does not lose the choice for taken
 * names, nor the other way round. Matches are keyed by ImportHeaderKey of the header and stored
 * with the column's header text, which ColumnNamed turns back into an index of ItemColumns.
 */
#include "app/jobs/ImportMatches.h"

#include <fstream>
#include <map>

#include "app/datamodel/CsvExport.h"
#include "app/jobs/ItemExport.h"
#include "app/main/MainState.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Csv.h"

namespace app {

namespace {

// A kept file far past any user's headers is not ours to read.
constexpr int64_t kMaxKeptRows = 10000;

std::string MatchesPath() {
  return StartUp.DataFolder.empty() ? std::string() : StartUp.DataFolder + "/" + kImportMatchesFile;
}

// The item column of a header text; -1 for "(left out)", -2 for none.
int ColumnNamed(const std::string& header) {
  if (header == kLeftOutColumn) return -1;
  const auto& columns = ItemColumns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (header == columns[i].Header) return static_cast<int>(i);
  return -2;
}

// The kept rows by header key: the header as written and the column's text.
using TKept = std::map<std::string, std::pair<std::string, std::string>>;

// The whole kept file: the matches and the taken names' row.
struct TKeptFile {
  TKept Matches;
  std::string TakenNames;  // empty: none kept
};

// A missing folder or file gives an empty result, the same as a file with nothing kept, so callers
// need no error path.
TKeptFile ReadKeptFile() {
  TKeptFile file;
  TKept& kept = file.Matches;
  const std::string path = MatchesPath();
  if (path.empty()) return file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return file;
  rtl::TCsvReader reader(
      [&](char* buf, size_t size) {
        in.read(buf, static_cast<std::streamsize>(size));
        // gcount is what was really read: less than size for the last block, 0 after it.
        return static_cast<size_t>(in.gcount());
      },
      ',', rtl::TCsvLimits{.maxRows = kMaxKeptRows, .maxRowBytes = 64 * 1024});
  try {
    std::vector<std::string> fields;
    if (!reader.ReadRow(fields)) return file;  // the header row
    while (reader.ReadRow(fields)) {
      if (fields.size() != 2) continue;
      std::string header = rtl::Utf8ToCp1252(fields[0]);
      rtl::CsvUnguardFormula(header);
      // Told apart before the header is keyed, so that this row does not end up among the matches.
      if (header == kTakenNamesRow) {
        file.TakenNames = rtl::Utf8ToCp1252(fields[1]);
        rtl::CsvUnguardFormula(file.TakenNames);
        continue;
      }
      const std::string key = ImportHeaderKey(header);
      // Of two rows with the same key the later one wins.
      if (!key.empty()) kept[key] = {header, rtl::Utf8ToCp1252(fields[1])};
    }
  } catch (const rtl::ECsvError&) {
    // Rows read before the error are dropped too, so a damaged file is not used in part.
    return {};
  }
  return file;
}

bool WriteKeptFile(const TKeptFile& kept, std::string& error) {
  TCsvExportFile file;
  if (!file.Open(MatchesPath())) {
    error = file.Error();
    return false;
  }
  file.Plain("Header");
  file.Plain("Column");
  file.EndRow();
  for (const auto& [key, row] : kept.Matches) {
    file.Text(row.first);
    file.Text(row.second);
    if (!file.EndRow()) break;
  }
  if (!kept.TakenNames.empty()) {
    file.Text(kTakenNamesRow);
    file.Text(kept.TakenNames);
    file.EndRow();
  }
  if (!file.Commit()) {
    error = file.Error();
    return false;
  }
  return true;
}

}  // namespace

TImportMatches LoadImportMatches() {
  TImportMatches matches;
  // The loop's range reference binds to a member of the temporary, which keeps the whole TKeptFile
  // alive until the loop ends.
  for (const auto& [key, row] : ReadKeptFile().Matches) {
    const int column = ColumnNamed(row.second);
    if (column >= -1) matches[key] = column;
  }
  return matches;
}

bool RememberImportMatches(const TImportPlan& plan, const std::vector<size_t>& changed,
                           std::string& error) {
  error.clear();
  const std::string path = MatchesPath();
  if (path.empty() || changed.empty()) return true;
  TKeptFile kept = ReadKeptFile();
  for (size_t i : changed) {
    if (i >= plan.Headers.size() || i >= plan.Match.size()) continue;
    const std::string key = ImportHeaderKey(plan.Headers[i]);
    if (key.empty()) continue;
    const int m = plan.Match[i];
    // The column goes in by its text, so that moving a row in ItemColumns leaves kept matches
    // right: 3 is stored as "Category" and -1 as "(left out)".
    kept.Matches[key] = {plan.Headers[i], m < 0 ? std::string(kLeftOutColumn)
                                                : ItemColumns()[static_cast<size_t>(m)].Header};
  }
  return WriteKeptFile(kept, error);
}

TTakenNameChoice LoadTakenNameChoice() {
  const std::string kept = ReadKeptFile().TakenNames;
  if (kept.empty() || kept == kRefuseTakenNames) return {};
  return {true, kept};
}

bool RememberTakenNameChoice(const TTakenNameChoice& choice, std::string& error) {
  error.clear();
  if (MatchesPath().empty()) return true;
  TKeptFile kept = ReadKeptFile();
  // A suffix of spaces only is stored as the refusal.
  const std::string text =
      choice.AddSuffix && choice.Suffix.find_first_not_of(' ') != std::string::npos
          ? choice.Suffix
          : std::string(kRefuseTakenNames);
  if (kept.TakenNames == text) return true;
  kept.TakenNames = text;
  return WriteKeptFile(kept, error);
}

}  // namespace app
