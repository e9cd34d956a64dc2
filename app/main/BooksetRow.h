// Writing a row of the data module's cursors in place, and the bookset's
// System row as the option dialogs, the entry defaults, the list font, the
// user password and the main window do: find the row by its key, edit it,
// set the fields, post.
//
// Threads: the GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace zdb {
class TZDBTable;
}

namespace app {

// Finds the bookset's System row (on the index System has); false when it
// is missing, and nothing is written. Otherwise edits the row, lets `write`
// set its fields and posts; a failure on the way cancels the edit and
// travels on, so that the stored row is unchanged.
bool WriteBooksetRow(const std::function<void(zdb::TZDBTable& system)>& write);
// The same for the row of `bookset`, found with the error id: a missing row
// ends the program through the serious-error box (an empty id: nothing is
// written, and the answer is false).
bool WriteSystemRow(int32_t bookset, std::string_view errorId,
                    const std::function<void(zdb::TZDBTable& system)>& write);

// Edits the cursor's current row, lets `write` set its fields and posts; a
// failure on the way cancels the edit and travels on.
void PostRowEdit(zdb::TZDBTable& cursor, const std::function<void()>& write);

// An option string of "T"/"F" characters: `stored` padded with "F" to
// `width` (a longer one keeps its tail), with each flag set at its 1-based
// position.
std::string WithOptionFlags(std::string_view stored, size_t width,
                            std::initializer_list<std::pair<size_t, bool>> flags);

}  // namespace app
