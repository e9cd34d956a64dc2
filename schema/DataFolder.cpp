/*
 * Works out paths from the environment on every call, without caching them or checking that
 * anything exists on disk.
 */
#include "schema/DataFolder.h"

#include <cstdlib>

namespace schema {

namespace {

// An unset variable and an empty one both give an empty string, so callers need only one test.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string DefaultDataFolder() {
  const std::string named = Environment("TALLYO_DATA");
  // Taken as given, even when relative.
  if (!named.empty()) return named;
  // XDG_DATA_HOME counts only when it is an absolute path.
  const std::string xdg = Environment("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/tallyo";
  const std::string home = Environment("HOME");
  if (!home.empty() && home.front() == '/') return home + "/.local/share/tallyo";
  return std::string();
}

std::string DatabaseFileIn(const std::string& dataFolder) {
  return dataFolder + "/" + std::string(kDatabasePath);
}

}  // namespace schema
