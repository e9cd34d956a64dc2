// What the item jobs give the main window (its port TJobPort,
// app/main/JobPort.h): the recovery window, which the start runs after an
// unclean end and the first paint for the journal's job, the finishing of
// an interrupted item rename, the value run's window, and the windows of
// the Edit menu's removal by status and location mover. The program
// installs them before it starts, and so does every test that starts the
// program as it runs.
#pragma once

namespace app {

// Installs the jobs' port, every entry of it.
void AddJobServices();

}  // namespace app
