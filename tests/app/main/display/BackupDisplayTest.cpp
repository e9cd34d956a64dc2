// Covers: app/main/BackupRestore, app/main/BackupDialogs
// A backup and its restore with backup descriptions on, on a real display,
// by keys as a user makes them: the backup's folder dialog starts in the
// home folder, the file dialogs typed into, the description asked before
// the backup, and the restore's confirmation (which reads the backup's
// description and date) answered Yes; the backup carried the picture the
// database names, and a restore without it lists it as missing; afterwards
// the restored file is in use and the main window's menu opens again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/main/BackupDialogs.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/ImagesFields.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/platform/os/TempFolder.h"

namespace {

using ui::display::TUser;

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
  ASSERT_TRUE(ui::display::WaitForModal(user, title)) << title;
  Type(user, path);
  user.Key("Return");
}

// Counts the runs of a menu command that have returned: after a backup or a
// restore the program reloads its windows under a splash, which has the
// keyboard while it is up (a form shown is activated), so a user waits
// until the splash has gone, the command ended, before typing on.
class TCommandEnds {
 public:
  TCommandEnds(TUser& user, ui::TMenuItem* item) : user_(user), item_(item) {
    user_.Gui([this] {
      before_ = item_->OnClick;
      item_->OnClick = [this](ui::TObject* sender) {
        before_(sender);
        ++ended_;
      };
    });
  }
  ~TCommandEnds() {
    user_.Gui([this] { item_->OnClick = before_; });
  }
  TCommandEnds(const TCommandEnds&) = delete;
  TCommandEnds& operator=(const TCommandEnds&) = delete;
  // Waits until the command has returned `times` times in all.
  bool Ended(int times) {
    return user_.WaitUntil([&] { return ended_ >= times; });
  }

 private:
  TUser& user_;
  ui::TMenuItem* item_;
  ui::TNotifyEvent before_;
  int ended_ = 0;
};

// The user's home for the test, as the program finds it.
class THome {
 public:
  THome() {
    if (const char* home = std::getenv("HOME")) before_ = home;
    setenv("HOME", folder_.Path().c_str(), 1);
  }
  ~THome() {
    if (before_.empty())
      unsetenv("HOME");
    else
      setenv("HOME", before_.c_str(), 1);
  }
  const std::string& Path() const { return folder_.Path(); }

 private:
  os::test::TempFolder folder_{"tallyo-display-home"};
  std::string before_;
};

TEST(BackupDisplayTest, TheRestoreConfirmationShowsTheBackupsDescriptionAndYesRestoresIt) {
  THome home;
  apptest::TDisplayProgram program;
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  const std::string backup = home.Path() + "/first-day.dbo";
  // A picture of the picture folder that the database names.
  const std::string picture = program.DataFolder() + "/Images/lamp.jpg";
  std::filesystem::create_directories(program.DataFolder() + "/Images");
  std::FILE* f = std::fopen(picture.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("the lamp", f);
  std::fclose(f);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.BringUpMain(user));
    ASSERT_TRUE(user.Gui([] {
      app::Settings.BackupDescriptionsOn = true;
      zdb::TZDBTable& images = *app::DataMod->Images;
      app::TDataMod::OpenOnFirstUse(images, schema::images::PrimaryIndex);
      images.Insert();
      images.FieldByName("IM0030")->SetAsString("0");
      images.FieldByName("IM0045")->SetAsString("LAMP");
      images.FieldByName("IM0080")->SetAsBoolean(true);
      images.FieldByName("IM0160")->SetAsString("lamp.jpg");
      images.Post();
    }));
    TCommandEnds backups(user, main->MenuItem({"&File", "&Backup..."}));
    TCommandEnds restores(user, main->MenuItem({"&File", "&Restore"}));

    // The backup: the folder and name typed, the description asked first.
    user.Key("alt+f");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("b");
    // Not in the data folder it protects: in the home folder.
    ASSERT_TRUE(user.WaitUntil([] { return !ui::display::ModalFileDialogFolder().empty(); }));
    EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalFileDialogFolder).value_or(""),
              std::filesystem::canonical(home.Path()).string());
    ASSERT_NO_FATAL_FAILURE(ChooseFile(user, "Select Backup Folder", backup));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Backup Description"));
    Type(user, "Before the kitchen");
    user.Key("alt+k");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo for Windows"));
    EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalText).value_or(""),
              "Backup completed successfully.");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    // After the box the program reloads its windows under its splash.
    ASSERT_TRUE(backups.Ended(1));
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/first-day.images/lamp.jpg"));
    // As a backup made before backups kept the pictures, on a new disk.
    std::filesystem::remove_all(home.Path() + "/first-day.images");
    std::filesystem::remove(picture);
    // The restore: the warning continued, the file typed, the confirmation
    // shows what the backup was made as; Yes restores it.
    user.Key("alt+f");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen)) << user.DescribeKeyboard();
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
    // It names the copy of the inventory it replaced, kept beside it.
    const std::string restored = user.GuiValue<std::string>(ui::display::ModalText).value_or("");
    EXPECT_EQ(restored.rfind("Backup restored successfully. / The inventory it replaced is kept "
                             "as zddata001.dbo.before-restore-",
                             0),
              0u)
        << restored;
    user.Key("Return");
    // The picture the restored database names and the folder lacks.
    ASSERT_TRUE(ui::display::WaitForModal(user, "Pictures Not Restored"))
        << user.DescribeKeyboard();
    const std::string listed = user.GuiValue<std::string>(ui::display::ModalText).value_or("");
    EXPECT_NE(listed.find("The restored database names 1 picture that is not in the picture "
                          "folder:"),
              std::string::npos)
        << listed;
    EXPECT_EQ(user.GuiValue<std::string>([] {
                    auto* box = dynamic_cast<app::TfrmMissingPictures*>(ui::Screen->ActiveForm());
                    return box ? (*box->lstPictures->Items())[0] : std::string("no list");
                  })
                  .value_or(""),
              "lamp.jpg");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(restores.Ended(1));
    user.Key("alt+f");
    EXPECT_TRUE(user.WaitUntil(ui::display::MenuOpen))
        << "the main window takes keys after the restore: " << user.DescribeKeyboard();
    user.Key("Escape");
    EXPECT_TRUE(user.WaitUntil([] { return !ui::display::MenuOpen(); }));
  });
}

}  // namespace
