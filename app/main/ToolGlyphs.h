// The pictures of the main window's tool buttons, drawn in code (the
// program ships no picture files): 20 x 20 on a transparent background.
#pragma once

#include <string_view>

#include "platform/ui/Graphics.h"

namespace app {

// The glyph of a tool button by its name ("sbtnBookList", "sbtnSave",
// ...); an empty bitmap for a name without one.
ui::TBitmap ToolGlyph(std::string_view buttonName);

}  // namespace app
