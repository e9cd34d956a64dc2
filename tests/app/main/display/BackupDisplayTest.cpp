// Covers: app/main/BackupRestore, app/main/BackupDialogs
// A backup and its restore with backup descriptions on, on a real display,
// by keys as a user makes them: the file dialogs typed into, the
// description asked before the backup, and the restore's confirmation
// (which reads the backup's description and date) answered Yes; afterwards
// the restored file is in use and the main window's menu opens again.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/datamodel/DataMod.h"
#include "app/main/BackupDialogs.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/ui/Forms.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/display/DisplayProgram.h"

namespace {

using ui::display::TUser;
using namespace std::chrono_literals;

// Types a text as keys, the way the X server names them.
void Type(TUser& user, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '/':
        user.Key("slash");
        break;
      case '.':
        user.Key("period");
        break;
      case '-':
        user.Key("minus");
        break;
      case '_':
        user.Key("underscore");
        break;
      case ' ':
        user.Key("space");
        break;
      default:
        user.Key(std::string(1, c));
    }
  }
}

// The file dialog with this title has the keyboard: the name typed, Enter.
void ChooseFile(TUser& user, const std::string& title, const std::string& path) {
  ASSERT_TRUE(user.WaitUntil([&] {
    // The file dialog is the toolkit's own: no form of ours is active.
    const ui::TRect cancel = ui::display::ModalButtonRect("Cancel");
    return ui::display::ModalCaption() == title && cancel.Right > cancel.Left &&
           !dynamic_cast<app::TfrmRestoreWarning*>(ui::Screen->ActiveForm());
  })) << title;
  bool keyboard = false;
  for (int i = 0; i < 200 && !keyboard; ++i) {
    keyboard = user.ModalHasKeyboard(title);
    if (!keyboard) std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(keyboard) << title;
  Type(user, path);
  user.Key("Return");
}

// Alt+F opens the main window's File menu. Right after the program's reload
// under its splash the first key at times does not arrive on this display
// (the toolkit and the X server both hold the main window as the one with
// the keyboard); the user presses it again, three times at most.
bool OpenFileMenu(TUser& user) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    user.Key("alt+f");
    if (user.WaitUntil(ui::display::MenuOpen, 3s)) return true;
  }
  return false;
}

TEST(BackupDisplayTest, TheRestoreConfirmationShowsTheBackupsDescriptionAndYesRestoresIt) {
  apptest::TDisplayProgram program;
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  const std::string backup = program.DataFolder() + "/first-day.dbo";
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main));
    ASSERT_TRUE(user.WaitUntil([] { return !app::FirstPaint; }));
    ASSERT_TRUE(user.Gui([] { app::Settings.BackupDescriptionsOn = true; }));

    // The backup: the folder and name typed, the description asked first.
    user.Key("alt+f");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("b");
    ASSERT_NO_FATAL_FAILURE(ChooseFile(user, "Select Backup Folder", backup));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Backup Description"));
    Type(user, "Before the kitchen");
    user.Key("alt+k");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo for Windows"));
    EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalText).value_or(""),
              "Backup completed successfully.");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    // After the box the program reloads its windows under its splash: a
    // call on the GUI thread runs once that is over.
    ASSERT_TRUE(user.Gui([] {}));
    // The restore: the warning continued, the file typed, the confirmation
    // shows what the backup was made as; Yes restores it.
    ASSERT_TRUE(OpenFileMenu(user));
    user.Key("r");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Restore Backup"));
    user.Key("alt+n");
    ASSERT_NO_FATAL_FAILURE(ChooseFile(user, "Restore Backup", backup));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Confirm Restore?"));
    const auto shown = user.GuiValue<std::string>([] {
      auto* ask = dynamic_cast<app::TfrmConfirmRestore*>(ui::Screen->ActiveForm());
      return ask ? ask->edtBackupDesc->Text() : std::string("no confirmation");
    });
    EXPECT_EQ(shown.value_or(""), "Before the kitchen");
    user.Key("alt+y");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo for Windows"));
    EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalText).value_or(""),
              "Backup restored successfully.");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.Gui([] {}));
    EXPECT_TRUE(OpenFileMenu(user)) << "the main window takes keys after the restore";
    user.Key("Escape");
    EXPECT_TRUE(user.WaitUntil([] { return !ui::display::MenuOpen(); }));
  });
}

}  // namespace
