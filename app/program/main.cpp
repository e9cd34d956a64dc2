// tallyo: the household inventory program.
//
// The subsystems above the main window (the item editor, the list types,
// the item jobs, the reports) give the main window their windows and jobs
// before the run starts (AddProgramServices), each installing its port
// (app/main/MainServices.h) through its own folder's Add...Services. The
// engine asks the user through its own windows (the repair question, the
// password, the progress of a repair).
#include "app/main/Startup.h"
#include "app/program/ProgramServices.h"
#include "platform/ui/LibraryLeaks.h"

// The toolkit's libraries keep caches for the life of the process: not
// leaks of ours (see platform/ui/LibraryLeaks.h).
extern "C" const char* __lsan_default_suppressions() {
  return ui::kLibraryLeakSuppressions;
}

int main(int argc, char** argv) {
  app::AddProgramServices();
  return app::RunTallyo(argc, argv);
}
