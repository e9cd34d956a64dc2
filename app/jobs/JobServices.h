// What the item jobs give the main window (app/main/MainServices.h): the
// recovery window, which the start runs after an unclean end and the first
// paint for the journal's job, and the finishing of an interrupted item
// rename. The program fills its services with these before it starts, and
// so does every test that starts the program as it runs.
#pragma once

namespace app {

struct TMainServices;

// Fills the jobs' entries of `services`; the others stay as they are.
void AddJobServices(TMainServices& services);

}  // namespace app
