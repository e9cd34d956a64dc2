/*
 * Names, lists and thins out the dated copies kept beside a file. KeptName builds a name from the
 * path, a reason and the stamp of KeepStamp, and Order takes the same form apart again, so the
 * stamp's layout must change in both together. Listing and removal both rest on Kept, which finds
 * copies by their names alone.
 */
#include "app/main/KeptCopies.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/rtl/DateText.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The link itself is looked at and not its target, so a dangling link still counts as a taken
// name.
bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// The stamp and its count of a kept name after its prefix, for the order:
// "20250614-103000" before "20250614-103000-2" before "...-10".
std::pair<std::string, long> Order(const std::string& rest) {
  // Searching from 9 skips the stamp's own dash at 8. "20250614-103000-2" splits at 15 into the
  // stamp and the number 2; without a second dash the count is 1.
  const size_t dash = rest.find('-', 9);
  if (dash == std::string::npos) return {rest, 1};
  return {rest.substr(0, dash), std::strtol(rest.c_str() + dash + 1, nullptr, 10)};
}

}  // namespace

std::string KeepStamp(rtl::TDateTime when) {
  return rtl::FormatDateTime("yyyymmdd\"-\"hhnnss", when);
}

std::string KeptName(const std::string& path, std::string_view why, const std::string& stamp) {
  const std::string base = path + "." + std::string(why) + "-" + stamp;
  std::string name = base;
  for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

namespace {

// The kept copies of `path` with their order, oldest first.
std::vector<std::pair<std::pair<std::string, long>, std::string>> Kept(const std::string& path,
                                                                       std::string_view why) {
  const fs::path whole(path);
  const std::string prefix = whole.filename().string() + "." + std::string(why) + "-";
  std::vector<std::pair<std::pair<std::string, long>, std::string>> found;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list and no exception.
  for (const fs::directory_entry& e : fs::directory_iterator(whole.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // A work file of a copy on its way is no kept copy.
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".part") == 0) continue;
    found.push_back({Order(name.substr(prefix.size())), e.path().string()});
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<std::string> KeptCopies(const std::string& path, std::string_view why) {
  std::vector<std::string> copies;
  for (auto& f : Kept(path, why)) copies.push_back(std::move(f.second));
  return copies;
}

void RemoveOlderCopies(const std::string& path, const std::string& companion, std::string_view why,
                       size_t keep) {
  const auto copies = Kept(path, why);
  if (copies.size() <= keep) return;
  // With five copies and keep 3, this is the copy at index 2, and those at 0 and 1 go. The
  // companion's copies are judged by this stamp and not by their number, so those of the same age
  // as a kept copy stay.
  const auto& oldestKept = copies[copies.size() - keep].first;
  std::error_code ignored;
  for (size_t i = 0; i + keep < copies.size(); ++i) fs::remove_all(copies[i].second, ignored);
  for (const auto& c : Kept(companion, why))
    if (c.first < oldestKept) fs::remove_all(c.second, ignored);
}

}  // namespace app
