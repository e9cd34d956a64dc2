// Start-up and shut-down of the engine's process-wide objects.
//
// The engine's start-up (EngineStartup, engine/dataset/ZDBEngineStartup.h),
// which every program, test and benchmark main calls, runs FoundationStartup
// first and FoundationShutdown last. Nothing of the engine allocates before
// start-up.
#pragma once

namespace zdb {

// Creates the process-wide objects in their fixed order; a second call does
// nothing.
void FoundationStartup();

// Releases them in the reverse order; blocks still allocated at that moment
// are not examined. Does nothing when start-up has not run.
void FoundationShutdown();

}  // namespace zdb
