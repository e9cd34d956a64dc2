// The font names the forms store, mapped to the fonts of the Debian
// packages the programs depend on (fonts-liberation2, fonts-dejavu-core).
// Liberation fonts keep the widths of the fonts they stand for, so that
// texts measured by the forms fit as designed.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace ui {

// The installed family for a stored font name (case ignored); a name not in
// the table is returned unchanged.
AnsiString MapFontName(const AnsiString& name);
// The desktop font names of the table, in table order.
const std::vector<AnsiString>& DesktopFontNames();

}  // namespace ui
