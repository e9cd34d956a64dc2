/*
 * Finds the root of the shipped files once per process, from the running executable's real path or
 * else from the build's TALLYO_SOURCE_FILES, and builds the help and document paths on it.
 */
#include "app/main/ProgramFiles.h"

#include <filesystem>
#include <system_error>

namespace app {

namespace {

namespace fs = std::filesystem;

// The installed folder beside the running program, when it has one.
std::string InstalledFolder() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // Two parents up, so /usr/bin/tallyo gives /usr/share/tallyo; without a help folder there the
  // answer is empty.
  fs::path share = program.parent_path().parent_path() / "share" / "tallyo";
  return fs::is_directory(share / "help", error) ? share.string() : std::string();
}

}  // namespace

std::string ProgramFilesFolder() {
  static const std::string folder = [] {
    std::string installed = InstalledFolder();
    return installed.empty() ? std::string(TALLYO_SOURCE_FILES) : installed;
  }();
  return folder;
}

std::string HelpFolder() {
  return ProgramFilesFolder() + "/help";
}

std::string ProgramDocument(const std::string& name) {
  return ProgramFilesFolder() + "/docs/" + name;
}

}  // namespace app
