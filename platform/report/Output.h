// Private to the report layer: where generated pages go, after the output
// sink setting and the test mode.
#pragma once

#include <memory>

#include "platform/report/PageList.h"

namespace report::detail {

// Prints the pages with a progress window: to a sink file, to the test
// record or to the printer of the printer set-up.
void PrintPages(const std::shared_ptr<const TPageList>& pages, const AnsiString& title);
// True when the pages went to a sink file instead of the screen.
bool SendToSink(const TPageList& pages, const AnsiString& title);

}  // namespace report::detail
