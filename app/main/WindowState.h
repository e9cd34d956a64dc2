// The window-state file: which child windows were open at the last exit,
// so that the next start reopens them in the same stacking order.
//
// "wsxqctrl.dfx" in the database folder (DataFolder), delivered with the
// database and never created by the program. Records of 24 bytes in code
// page 1252, no header, no separators, written from the bottom window to
// the top one:
//
//   bytes  content
//   1-12   the bookset's name in upper case, padded with blanks
//   13-24  the window key padded with blanks ("BOOKLIST", "ITEMSALL",
//          "CategoryList", ..., "BOX" + the box's entry number), or the
//          book's name for the item list of a book (cut to 12)
//
// A file of 11 bytes or less holds no record; a last record shorter than
// 24 bytes is dropped. Only the records of the bookset current at the last
// write are in it.
//
// A write first copies the file over "wsxqctrl.xxx", then writes the new
// records to "wsxqctrl.new" beside it, syncs that and renames it over the
// file: a crash at any moment leaves the old records or the new ones.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "schema/Field.h"

namespace app {

inline constexpr size_t kWindowRecordSize = 24;
inline constexpr const char* kWindowStateFile = "wsxqctrl.dfx";
inline constexpr const char* kWindowStateCopy = "wsxqctrl.xxx";
inline constexpr const char* kWindowStateNew = "wsxqctrl.new";

// What a child's caption makes of it at exit.
struct TWindowStateEntry {
  enum class Kind { None, ItemEditor, Geometry, Box, Book };
  Kind kind = Kind::None;
  // Geometry: the window key; Book: the book's name; Box: the box's name.
  std::string key;
  char geometryKind = ' ';  // 'B', 'A', 'C', 'L', 'I', 'P', 'R', 'M', 'Z', 'X', 'W', 'O', 'E'
  char listLetter = ' ';    // the browser whose open flag is cleared, or ' '
};
TWindowStateEntry WindowStateEntryOf(std::string_view caption);

// The four System fields (height, left, top, width) of a geometry kind;
// null for a letter outside the table.
const std::array<schema::IntField, 4>* GeometryFields(char kind);

// A record: the bookset's name upper-cased and padded to 12, then the key,
// padded and cut to 24.
std::string WindowStateRecord(std::string_view booksetName, std::string_view key);

// The records of a file's bytes.
std::vector<std::string> WindowStateRecords(std::string_view bytes);

class TIntroBox;
// The splash of a reload ("program reloading - please wait...") with the
// version text, shown and painted, while the splash is on; else null.
std::unique_ptr<TIntroBox> ShowReloadSplash(const std::string& version);

}  // namespace app
