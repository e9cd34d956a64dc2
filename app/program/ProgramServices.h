// What the program installs before it runs: every port through which the
// main window and the item editor reach the subsystems above them (the
// item editor, the list browsers and editors, the item jobs, the main
// window's list windows, the reports), and the engine's own windows (the
// repair question, the password, the progress of a repair). The main window
// installs its own ports (the roll-ups' windows, the place names) as it is
// made.
#pragma once

namespace app {

void AddProgramServices();

}  // namespace app
