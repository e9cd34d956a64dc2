// tallyo: the household inventory program.
//
// The subsystems above the main window (the item editor, the list types,
// the item jobs, the reports) give the main window their windows and jobs
// here, each installing its port (app/main/MainServices.h) through its own
// folder's Add...Services before the run starts. The engine asks the user
// through its own windows (the repair question, the password, the progress
// of a repair).
#include "app/items/ItemServices.h"
#include "app/jobs/JobServices.h"
#include "app/lists/ListServices.h"
#include "app/main/ListWindows.h"
#include "app/main/Startup.h"
#include "app/reports/ReportServices.h"
#include "engine/dataset/forms/ZDBPromptForms.h"

// The font library keeps caches for the life of the process, which a
// sanitizer build would report at every normal end: not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  // The item jobs: the recovery window (the full recovery at start, the
  // journal's job at the first paint) and the interrupted rename.
  app::AddItemServices();
  // The list browsers.
  app::AddListServices();
  app::AddJobServices();
  zdb::InstallPromptForms();
  // The main window's own list windows: the book list and the item lists.
  app::AddListWindowServices();
  // The reports: the options of the item reports.
  app::AddReportServices();
  return app::RunTallyo(argc, argv);
}
