// Covers: app/program/ProgramServices
// The program's start leaves no port to its defaults: what the program
// installs before it runs fills the slot of every subsystem above the main
// window and the engine's own windows, and the main window, made by the
// start, fills its own. A slot left empty would make a command, button or
// key of the program open nothing.
#include "app/program/ProgramServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/ListLookupPort.h"
#include "app/lists/FindType.h"
#include "app/lists/ListingCommands.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/JobPort.h"
#include "app/main/ListPort.h"
#include "app/main/ListWindows.h"
#include "app/main/ReportPort.h"
#include "engine/dataset/ZDBPrompts.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

// Whether the slot of the port holds an implementation (it is put back).
template <class Port>
bool Installed() {
  Port* installed = InstallPort<Port>(nullptr);
  InstallPort<Port>(installed);
  return installed != nullptr;
}

struct TSlot {
  const char* port;
  std::function<bool()> installed;
};

class ProgramServicesTest : public ProgramFolderTest {
 protected:
  void TearDown() override {
    ProgramFolderTest::TearDown();
    zdb::RemovePromptForms();
  }
};

TEST_F(ProgramServicesTest, TheProgramsStartFillsTheSlotOfEveryPort) {
  ResetPorts();
  zdb::RemovePromptForms();
  AddProgramServices();
  const TSlot beforeTheRun[] = {
      {"TItemEditorPort", Installed<TItemEditorPort>},
      {"TListPort", Installed<TListPort>},
      {"TListingCommands", Installed<TListingCommands>},
      {"TListFindPort", Installed<TListFindPort>},
      {"TListLookups", Installed<TListLookups>},
      {"TJobPort", Installed<TJobPort>},
      {"TListWindowMakers", Installed<TListWindowMakers>},
      {"TReportPort", Installed<TReportPort>},
      {"the engine's prompts",
       [] {
         zdb::TZDBPrompts* installed = zdb::SetPrompts(nullptr);
         zdb::SetPrompts(installed);
         return installed != nullptr;
       }},
  };
  for (const TSlot& slot : beforeTheRun) EXPECT_TRUE(slot.installed()) << slot.port;

  // The main window's own, once the start made it.
  WriteRowsAtOnce(data_, RollUpRows());
  TProgramOnFolder program(data_, instance_.Path());
  ASSERT_TRUE(program.Start());
  const TSlot mainWindow[] = {
      {"TRollUpWindows", Installed<TRollUpWindows>},
      {"TPlaceNames", Installed<TPlaceNames>},
  };
  for (const TSlot& slot : mainWindow) EXPECT_TRUE(slot.installed()) << slot.port;
  EXPECT_TRUE(program.Exit());
}

}  // namespace
}  // namespace app::test
