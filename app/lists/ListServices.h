// The list types' part of the program: the main window's list port (the
// list browsers) filled by app/lists. The program calls AddListServices
// before it runs.
#pragma once

namespace app {

void AddListServices();

}  // namespace app
