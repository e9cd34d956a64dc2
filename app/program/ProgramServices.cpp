#include "app/program/ProgramServices.h"

#include "app/items/ItemServices.h"
#include "app/jobs/JobServices.h"
#include "app/lists/ListServices.h"
#include "app/main/ListWindows.h"
#include "app/reports/ReportServices.h"
#include "engine/dataset/forms/ZDBPromptForms.h"

namespace app {

void AddProgramServices() {
  // The item editor, its search and the picture window.
  AddItemServices();
  // The list browsers, their commands and the list editors.
  AddListServices();
  // The recovery window (the full recovery at start, the journal's job at
  // the first paint), the interrupted rename, the value run, the movers,
  // the removal, the covered items, the claim closing, the CSV files.
  AddJobServices();
  zdb::InstallPromptForms();
  // The main window's own list windows: the book list and the item lists.
  AddListWindowServices();
  // The report menu, the report options, the print box.
  AddReportServices();
}

}  // namespace app
