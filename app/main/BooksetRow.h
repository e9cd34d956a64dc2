// Writing the bookset's System row, as the option dialogs, the entry
// defaults, the list font and the user password do: find the row of
// CurrentBookset by its key, edit it, set the fields, post.
//
// Threads: the GUI thread only.
#pragma once

#include <cstddef>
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

// An option string of "T"/"F" characters: `stored` padded with "F" to
// `width` (a longer one keeps its tail), with each flag set at its 1-based
// position.
std::string WithOptionFlags(std::string_view stored, size_t width,
                            std::initializer_list<std::pair<size_t, bool>> flags);

}  // namespace app
