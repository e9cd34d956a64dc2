/*
 * Translates stored font names into installed font families through one constant table, ignoring
 * case, and lists the table's desktop names for callers.
 */
#include "platform/ui/FontMap.h"

#include "platform/rtl/Cp1252.h"

namespace ui {

namespace {

struct FontMapping {
  const char* desktop;
  const char* installed;
};

constexpr FontMapping kFonts[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"System", "DejaVu Sans"},
    {"Comic Sans MS", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "DejaVu Serif"},
    {"Georgia", "DejaVu Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "DejaVu Sans Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
};

}  // namespace

AnsiString MapFontName(const AnsiString& name) {
  // Both sides are upper-cased, so "arial" and "ARIAL" each give "Liberation Sans". A name has to
  // match in full: "Arial Black" is not in the table and comes back as it was passed.
  std::string key = rtl::AnsiUpperCase(name);
  for (const auto& f : kFonts)
    if (rtl::AnsiUpperCase(f.desktop) == key) return f.installed;
  return name;
}

const std::vector<AnsiString>& DesktopFontNames() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<AnsiString> names = [] {
    std::vector<AnsiString> v;
    for (const auto& f : kFonts) v.push_back(f.desktop);
    return v;
  }();
  return names;
}

}  // namespace ui
