// Tallyo's windows on a real display: the program starts as Tallyo does
// (its own start, the item jobs' entries registered), and a user opens each
// window of the main window through its menu or key and closes it in each
// way the window offers; afterwards nothing is modal and keys, clicks and
// menus reach the main window again. A new window gets one line in the
// table below.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main/AboutBox.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/Reminder.h"
#include "app/program/ProgramServices.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "platform/ui/Forms.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/DeliveredRows.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"
#include "tests/app/main/display/Closings.h"
#include "tests/app/main/display/DisplayProgram.h"

namespace {

using ui::display::TUser;

using apptest::Close;
using apptest::Named;

struct WindowCase {
  const char* name;
  // The keys that open it from the main window; then, for a window inside
  // a window, the caption of the outer one and the keys that open the
  // inner one there.
  std::vector<std::string> keys;
  const char* caption;
  // The ways it closes, and the caption of its OK and Cancel buttons.
  std::vector<Close> closings;
  const char* ok = "OK";
  const char* cancel = "Cancel";
  const char* outer = nullptr;
  std::vector<std::string> innerKeys = {};
  // What the window says (its labels, joined by " / "), when it matters.
  std::string text = "";
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<Close> kAll = {Close::Ok, Close::Cancel, Close::Escape, Close::CloseBox};
const std::vector<Close> kOkOnly = {Close::Ok, Close::Escape, Close::CloseBox};

const std::vector<WindowCase> kWindows = {
    {"about", {"ctrl+a"}, "About Tallyo", kOkOnly},
    {"list_font", {"alt+e", "l"}, "List Font", kAll},
    {"options", {"alt+e", "o"}, "Options", {Close::Escape, Close::CloseBox, Close::Ok}, "Close"},
    {"password", {"alt+f", "w"}, "Set Password", {Close::Cancel, Close::Escape, Close::CloseBox}},
    // The toolkit's print dialog, which sets the printer up.
    {"printer_setup",
     {"alt+f", "u"},
     "Print",
     {Close::Cancel, Close::Escape, Close::CloseBox, Close::Ok},
     "Print"},
    // The message window, made once and only hidden between showings; with
    // OK alone it has no Cancel button for Escape.
    {"no_value_run", {"alt+e", "v"}, "Tallyo for Windows", {Close::Ok, Close::CloseBox}},
    {"no_boxes_to_move", {"alt+e", "e"}, "Tallyo for Windows", {Close::Ok, Close::CloseBox}},
    // Options > each of its dialogs, two levels down.
    {"options_backup",
     {"alt+e", "o"},
     "Backup Options",
     kAll,
     "OK",
     "Cancel",
     "Options",
     {"alt+b"}},
    {"options_confirm",
     {"alt+e", "o"},
     "Confirm Options",
     kAll,
     "OK",
     "Cancel",
     "Options",
     {"alt+m"}},
    {"options_current_value",
     {"alt+e", "o"},
     "Current Value Options",
     kAll,
     "OK",
     "Cancel",
     "Options",
     {"alt+v"}},
    {"options_date", {"alt+e", "o"}, "Date Options", kAll, "OK", "Cancel", "Options", {"alt+d"}},
    {"options_entry_defaults",
     {"alt+e", "o"},
     "Entry Defaults",
     kAll,
     "OK",
     "Cancel",
     "Options",
     {"alt+e"}},
    {"options_font", {"alt+e", "o"}, "List Font", kAll, "OK", "Cancel", "Options", {"alt+f"}},
    {"options_general",
     {"alt+e", "o"},
     "General Options",
     kAll,
     "OK",
     "Cancel",
     "Options",
     {"alt+o"}},
    {"options_size",
     {"alt+e", "o"},
     "Size & Location Options",
     kAll,
     "OK",
     "Cancel",
     "Options",
     {"alt+s"}},
    // The totals windows of the View menu, with Close and Help.
    {"totals_bookset", {"alt+v", "b"}, "Bookset Totals", kOkOnly, "Close"},
    {"totals_list_types",
     {"alt+v", "l"},
     "List Type Totals: Household Inventory",
     kOkOnly,
     "Close"},
    {"totals_statuses", {"alt+v", "s"}, "Active Status Totals", kOkOnly, "Close"},
    // The removal by status (OK without choices only closes).
    {"removal_by_status", {"alt+e", "r"}, "Remove Items By Status", kAll},
};

class MainWindowDisplayTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(MainWindowDisplayTest, OpensThroughItsMenuAndEachClosingGivesTheMainWindowItsInputBack) {
  const WindowCase& window = GetParam();
  apptest::TDisplayProgram program;
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.BringUpMain(user));
    for (Close closing : window.closings) {
      SCOPED_TRACE(Named(closing));
      ASSERT_TRUE(apptest::TypeCommand(user, window.keys));
      if (window.outer) {
        ASSERT_TRUE(ui::display::WaitForModal(user, window.outer));
        for (const std::string& key : window.innerKeys) user.Key(key);
      }
      ASSERT_TRUE(ui::display::WaitForModal(user, window.caption))
          << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      if (std::string(window.caption) != "Print") {
        // The program's windows keep their size: no sizing handle under
        // them, no maximising (the toolkit's print dialog sizes).
        const std::string actions = user.ModalWindowActions();
        EXPECT_EQ(actions.find("RESIZE"), std::string::npos) << actions;
        EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
      }
      if (!window.text.empty()) {
        EXPECT_EQ(*user.GuiValue<std::string>(ui::display::ModalText), window.text);
      }
      apptest::CloseModal(user, closing, window.ok, window.cancel);
      if (window.outer) {
        // Back in the outer window, which takes keys again.
        ASSERT_TRUE(ui::display::WaitForModal(user, window.outer))
            << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
        user.Key("Escape");
      }
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
          << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Windows, MainWindowDisplayTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// The main window's windows that open as its children, by their keys.
struct ChildCase {
  const char* name;
  const char* key;
  const char* caption;  // how the child's caption starts
};

void PrintTo(const ChildCase& c, std::ostream* os) {
  *os << c.name;
}

const ChildCase kChildren[] = {
    {"book_list", "ctrl+b", "Item Books"},
    {"box_browser", "ctrl+x", "Boxes"},
    {"category_browser", "ctrl+c", "Categories"},
    {"pictures", "F10", "Pictures"},
};

class ChildWindowDisplayTest : public ::testing::TestWithParam<ChildCase> {};

// With every port installed as the program installs them, the key opens
// its window as the active child, with no box before it; pressed again, it
// brings the same window forward instead of a second.
TEST_P(ChildWindowDisplayTest, ItsKeyOpensItAsTheActiveChildAndAgainBringsTheSameOneForward) {
  const ChildCase& child = GetParam();
  apptest::TDisplayProgram program;
  app::AddProgramServices();
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  auto active = [main, &child]() -> ui::TForm* {
    ui::TForm* form = main->ActiveMDIChild();
    return form && form->Caption().rfind(child.caption, 0) == 0 ? form : nullptr;
  };
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.BringUpMain(user));
    user.Key(child.key);
    ASSERT_TRUE(user.WaitUntil([&] { return active() && ui::display::OnScreen(active()); }))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    EXPECT_EQ(*user.GuiValue<std::string>(ui::display::ModalCaption), "");
    ui::TForm* opened = *user.GuiValue<ui::TForm*>(active);
    const int children = *user.GuiValue<int>([main] { return main->MDIChildCount(); });
    const int taken = *user.GuiValue<int>(ui::display::KeyPressesTaken);
    user.Key(child.key);
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::KeyPressesTaken() > taken; }));
    EXPECT_EQ(user.GuiValue<ui::TForm*>(active), opened);
    EXPECT_EQ(user.GuiValue<int>([main] { return main->MDIChildCount(); }), children);
  });
  zdb::RemovePromptForms();
}

INSTANTIATE_TEST_SUITE_P(Children, ChildWindowDisplayTest, ::testing::ValuesIn(kChildren),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The exit's backup reminder on a file never backed up offers the backup;
// its Exit button's key ends the program without one.
TEST(ExitDisplayTest, TheReminderOffersTheBackupAndItsExitEndsTheProgram) {
  apptest::TDisplayProgram program({{schema::system::BackupReminderOn, true}});
  ASSERT_TRUE(program.Start());
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.BringUpMain(user));
    ASSERT_TRUE(apptest::TypeCommand(user, {"alt+f", "x"}));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Backup Reminder"));
    const auto offered = user.GuiValue<bool>([] {
      auto* reminder = dynamic_cast<app::TfrmReminder*>(ui::Screen->ActiveForm());
      return reminder && reminder->cmdBackup->Enabled();
    });
    EXPECT_EQ(offered, true);
    user.Key("alt+x");
    EXPECT_TRUE(user.WaitUntil([] { return ui::Application->Terminated(); }));
    EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalCaption).value_or("no answer"), "");
  });
}

}  // namespace

namespace {

// The backup warning of a new installation comes before anything else,
// over the main window as it first activates; a tick in its box stops it
// for later starts. It has OK and a close box (no Cancel for Escape).
struct WarningClosing {
  const char* name;
  bool tick;  // "Do not show this message again."
  std::function<void(TUser&)> close;
};

void PrintTo(const WarningClosing& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<WarningClosing> kWarningClosings = {
    {"ok_after_a_tick", true, [](TUser& u) { u.ClickModalButton("OK"); }},
    {"return", false, [](TUser& u) { u.Key("Return"); }},
    {"close_box", false, [](TUser& u) { u.CloseModalBox(); }},
};

class InstallWarningDisplayTest : public ::testing::TestWithParam<WarningClosing> {};

// The delivered options with the installation warning on.
std::string OptionsWithTheInstallWarning() {
  for (const schema::Row& row : schema::DeliveredRows(tallyo::test::FixtureNow()))
    if (&row.Table() == &schema::kSystemTable) {
      std::string options = std::get<std::string>(row.Get("SC2070"));
      options[13] = 'T';  // the warning
      options[17] = 'F';  // no first-run help
      return options;
    }
  return {};
}

TEST_P(InstallWarningDisplayTest, ItComesFirstAndEachClosingGivesTheMainWindowItsInputBack) {
  const WarningClosing& closing = GetParam();
  apptest::TDisplayProgram program({{schema::system::Options, OptionsWithTheInstallWarning()}});
  ASSERT_TRUE(program.Start(false));
  app::TMainForm* main = program.Main();
  ui::display::AsUser([&](TUser& user) {
    // The main window shows in the message loop: its first activation
    // shows the warning modally.
    user.GuiLater([main] { main->Show(); });
    ASSERT_TRUE(ui::display::WaitForModal(user, "PLEASE READ THIS WARNING CAREFULLY"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    if (closing.tick) {
      auto* warning = dynamic_cast<app::TfrmInstallWarning*>(
          *user.GuiValue<ui::TForm*>([] { return ui::Screen->ActiveForm(); }));
      ASSERT_NE(warning, nullptr);
      user.Click(warning->ckbNotAgain);
      ASSERT_TRUE(user.WaitUntil([&] { return warning->ckbNotAgain->Checked(); }));
    }
    closing.close(user);
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
  EXPECT_EQ(app::Settings.InstallWarningOn, !closing.tick);
}

INSTANTIATE_TEST_SUITE_P(Closings, InstallWarningDisplayTest, ::testing::ValuesIn(kWarningClosings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
