// Covers: app/main/ToolGlyphs (looked at).
// Pictures of the main window's small dialogs, written into the build
// folder (tests/common/Screenshots.h), to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/AboutBox.h"
#include "app/main/EntryDefaults.h"
#include "app/main/ListFonts.h"
#include "app/main/OptionDialogs.h"
#include "app/main/Reminder.h"
#include "app/main/UserPassword.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/main/MainTestSupport.h"
#include "tests/app/main/ProgramFixture.h"
#include "tests/common/Screenshots.h"

using namespace app;
using namespace ui;
using apptest::Screenshot;

namespace {

// Dialogs that work without a bookset are made here with no owner and held by unique_ptr, so each
// is freed when the test ends. The fixture tests below first open a bookset or start the whole
// program, and their forms are pictured in the same way.
TEST(Screenshots, MainWindowDialogs) {
  std::unique_ptr<TAboutBox> about(Create<TAboutBox>(nullptr));
  about->lblVersion->SetCaption("Version 1.08  +0003");
  Screenshot(about.get(), "about");

  std::unique_ptr<TfrmInstallWarning> warning(Create<TfrmInstallWarning>(nullptr));
  Screenshot(warning.get(), "install_warning");

  TFont font = LoadListFont("Times New Roman", clBlack, 12, true, false);
  // The dialog is given the address of the local font. The font is declared first and so outlives
  // the dialog.
  std::unique_ptr<TfrmListFonts> fonts(Create<TfrmListFonts>(nullptr, &font));
  Screenshot(fonts.get(), "list_font");
}

class OptionScreenshots : public apptest::BooksetTest {
 protected:
  void SetUp() override {
    DetectListFonts();
    Open();
  }
  void TearDown() override {
    // The font table is program state rather than a part of the form under test, so it is emptied
    // here and does not reach the next test.
    ListFontInstalled = {};
    BooksetTest::TearDown();
  }
  // The form lives only for this call. Whatever it is to show must therefore be in place before
  // the call, as the entry defaults are below.
  template <class T>
  void Shoot(const std::string& name) {
    std::unique_ptr<T> form(Create<T>(nullptr));
    Screenshot(form.get(), name);
  }
};

TEST_F(OptionScreenshots, PasswordOptionsAndEntryDefaults) {
  // A new form for each mode keeps one mode's state out of the next picture; mode 'S' goes into
  // "password_S".
  for (char mode : {'S', 'C', 'X', 'A'}) {
    std::unique_ptr<TfrmPassword> password(Create<TfrmPassword>(nullptr));
    password->Mode = mode;
    Screenshot(password.get(), std::string("password_") + mode);
  }
  Shoot<TfrmOptions>("options");
  Shoot<TfrmBackupOptionsZDB>("options_backup");
  Shoot<TfrmConfirmOptions>("options_confirm");
  Shoot<TfrmCurrentValue>("options_current_value");
  Shoot<TfrmDateOptions>("options_dates");
  Shoot<TfrmGeneralOptions>("options_general");
  Shoot<TfrmSizeLocOptions>("options_size_location");
  Settings.EntryDefaults.Place = 1;
  Settings.EntryDefaults.UsePlace = true;
  Settings.EntryDefaults.UseRoom = true;
  Shoot<TfrmGlobalDefaults>("entry_defaults");
}

}  // namespace

namespace apptest {
namespace {

// The main window as its user sees it at start, with a few windows open,
// its menus opened one by one, and the reminder and credits windows.
class ProgramScreenshots : public ProgramTest {
 protected:
  void Shoot(ui::TForm* form, const std::string& name) { tallyo::test::Screenshot(form, name); }
};

TEST_F(ProgramScreenshots, MainWindowMenusReminderAndCredits) {
  Build({{schema::system::LastBackup, 45821.0}}, {BookRow(0, 25, "Attic")});
  ASSERT_TRUE(StartAndShow());
  app::TMainForm* main = Main();
  Shoot(main, "main_window");
  // ShowItems takes no argument, so the book's name has to be handed over before the call.
  app::ItemListHandOver.SelectedBookName = "Attic";
  main->ShowItems();
  main->OpenListBrowser(TListType::Category);
  main->ItemsAllClick();
  main->CascadeWindowsClick();
  Shoot(main, "main_window_children");
  ui::TMenuItem* bar = main->MainMenu1->Items();
  // Only the top level of the menu bar is walked. "&Reports" loses its hotkey mark and gives the
  // file name "menu_Reports"; a submenu needs its own call, as below.
  for (int i = 0; i < bar->Count(); ++i) {
    std::string name = ui::StripHotkey(bar->Items(i)->Caption());
    EXPECT_TRUE(
        ui::testing::GrabMenu(main, bar->Items(i), tallyo::test::ScreenshotFile("menu_" + name)));
  }
  EXPECT_TRUE(ui::testing::GrabMenu(main, main->MenuItem({"&Reports", "Print List &Types"}),
                                    tallyo::test::ScreenshotFile("menu_Reports_list_types")));
  std::unique_ptr<app::TfrmReminder> reminder(ui::Create<app::TfrmReminder>(nullptr));
  Shoot(reminder.get(), "reminder");
  reminder->Hide();
  std::unique_ptr<app::TIntroClick> credits(ui::Create<app::TIntroClick>(nullptr));
  credits->lblVersion->SetCaption("Version 1.08");
  credits->lblWinOS->SetCaption("7");
  // The labels are aligned after both captions are set, so that their final texts are what gets
  // placed.
  credits->AlignLabels();
  Shoot(credits.get(), "credits");
  credits->Hide();
}

}  // namespace
}  // namespace apptest
