// What the leak checker of a sanitizer build is told to pass by in a
// program that runs the toolkit: the font library, the message bus the
// toolkit's X platform talks to and the X client libraries keep caches for
// the life of the process and free nothing at exit (the bus's connection
// only where no session bus answers), which would show as leaks at every
// end. Nothing of ours is named. Each program's main returns it from its
// __lsan_default_suppressions; tests/lsan-third-party.supp holds the same
// lines for the programs' process tests.
#pragma once

namespace ui {

inline constexpr const char* kLibraryLeakSuppressions =
    "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libxcb\nleak:libX11\n";

}  // namespace ui
