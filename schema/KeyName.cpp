/*
 * Raises names byte by byte through one shared helper, so that making a key and comparing one
 * agree.
 */
#include "schema/KeyName.h"

namespace schema {

namespace {

char Raised(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string KeyName(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = Raised(c);
  return key;
}

bool IsKeyNameOf(std::string_view key, std::string_view typed) {
  if (key.size() != typed.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    // Only the typed side is raised: key "Ab" fails even against typed "Ab".
    if (key[i] != Raised(typed[i])) return false;
  }
  return true;
}

}  // namespace schema
