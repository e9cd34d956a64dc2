// Covers: app/main/NotBuilt.
// A command whose window is not built yet tells the user so in an
// information box; the windows reopened at the start stay quiet.
#include <gtest/gtest.h>

#include <memory>

#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/MainState.h"
#include "app/main/NotBuilt.h"
#include "app/main/Reminder.h"
#include "platform/ui/Testing.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/main/ProgramFixture.h"

namespace {

using ui::testing::ModalScript;

constexpr const char* kLater = "This part of Tallyo comes in a later version.";

class NotBuiltTest : public apptest::ProgramTest {};

TEST_F(NotBuiltTest, ACommandSaysItsWindowIsNotBuiltAndTheStartsReopeningStaysQuiet) {
  app::CreateMessageWindows();
  const bool restoring = app::RestoringWindows;
  app::RestoringWindows = false;
  {
    ModalScript script;
    apptest::ExpectMsgBox(script, "The backup is not built yet.", kLater, app::msganswer::Ok);
    apptest::ExpectMsgBox(script, "The backup is not built yet.", kLater, app::msganswer::Ok);
    app::ShowNotBuilt("the backup");
    // Every time the user asks, not only the first.
    app::ShowNotBuilt("the backup");
  }
  app::RestoringWindows = true;
  {
    ModalScript script;  // no box
    app::ShowNotBuilt("the item list");
  }
  app::RestoringWindows = restoring;
  app::FreeMessageWindows();
}

}  // namespace
