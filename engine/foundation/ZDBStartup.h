// Start-up and shut-down of the engine's process-wide objects.
//
// Each program's main (and the test main) calls FoundationStartup before any
// engine code runs and FoundationShutdown after the last engine object is
// gone. Nothing of the engine allocates before start-up.
#pragma once

namespace zdb {

// Creates the process-wide objects in their fixed order; a second call does
// nothing.
void FoundationStartup();

// Releases them in the reverse order; blocks still allocated at that moment
// are not examined. Does nothing when start-up has not run.
void FoundationShutdown();

}  // namespace zdb
