// Covers: app/main/MainMenu (Help), app/main/AboutBox, app/datamodel/forms/Splash
// The Help menu's commands and the credits window on a real display, opened
// by their keys and menus as a user opens them. Help pages open in the
// desktop's viewer: here a stand-in viewer on the PATH writes down the page
// it was given, and the window the command came from keeps the keyboard.
// Without an opener on the PATH, or with one that finds no program for the
// page, the page shows in the program's own help window; a page that is
// missing is told in a box that names the page.
// The credits window closes at any key or click and gives the window below
// it the keyboard back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/datamodel/forms/Splash.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"
#include "tests/platform/os/TempFolder.h"

namespace {

using ui::display::TUser;

// What stands in for the desktop's opener.
enum class TOpener {
  Opens,           // it shows each page it is given
  Missing,         // there is none on the PATH
  FindsNoProgram,  // it starts and ends as xdg-open does with no browser
};

// The desktop's viewer for the test's time: a script named xdg-open first
// on the PATH that appends each page it is given to a file (or, without an
// opener, a PATH where none is), and help pages for the contexts the
// commands ask for.
class TStandInViewer {
 public:
  explicit TStandInViewer(const std::vector<int>& contexts, TOpener opener = TOpener::Opens) {
    const std::string script = folder_.File("bin/xdg-open");
    std::filesystem::create_directories(folder_.File("bin"));
    if (opener == TOpener::Opens)
      std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << Opened() << "'\n";
    if (opener == TOpener::FindsNoProgram)
      std::ofstream(script)
          << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
          << "exit 3\n";
    if (opener != TOpener::Missing) ::chmod(script.c_str(), 0755);
    std::filesystem::create_directories(Help());
    for (int context : contexts)
      std::ofstream(Help() + "/" + std::to_string(context) + ".html")
          << "<html><head><title>Page " << context << "</title></head><body><p>help</p>"
          << "<p><a href=\"" << contexts.front()
          << ".html\">The first page</a></p></body></html>\n";
    const char* path = std::getenv("PATH");
    before_ = path ? path : "";
    const std::string bin = folder_.File("bin");
    setenv("PATH", (opener != TOpener::Missing ? bin + ":" + before_ : bin).c_str(), 1);
  }
  ~TStandInViewer() { setenv("PATH", before_.c_str(), 1); }
  TStandInViewer(const TStandInViewer&) = delete;
  TStandInViewer& operator=(const TStandInViewer&) = delete;

  std::string Help() const { return folder_.File("help"); }
  std::string Page(int context) const { return Help() + "/" + std::to_string(context) + ".html"; }
  // The pages opened so far, one a line.
  std::string Pages() const {
    std::ifstream in(Opened());
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  std::string Opened() const { return folder_.File("opened.txt"); }
  os::test::TempFolder folder_{"tallyo-viewer"};
  std::string before_;
};

// The program started as Tallyo starts, with the stand-in viewer as the
// desktop's and its help pages as the program's help.
struct THelpProgram {
  explicit THelpProgram(const std::vector<int>& contexts, TOpener opener = TOpener::Opens)
      : viewer(contexts, opener) {}
  bool Start() {
    if (!program.Start()) return false;
    ui::Application->SetHelpFile(rtl::Utf8ToCp1252(viewer.Help()));
    return true;
  }
  TStandInViewer viewer;
  apptest::TDisplayProgram program;
};

struct HelpCase {
  const char* name;
  std::vector<std::string> keys;  // from the main window
  int context;                    // the page it opens
};

void PrintTo(const HelpCase& c, std::ostream* os) {
  *os << c.name;
}

class HelpDisplayTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpDisplayTest, TheCommandOpensItsPageAndTheMainWindowKeepsTheKeyboard) {
  const HelpCase& help = GetParam();
  THelpProgram program({10, 12, 40, 100, 120});
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.program.Main();
  const TStandInViewer& viewer = program.viewer;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.program.BringUpMain(user));
    ASSERT_TRUE(apptest::TypeCommand(user, help.keys));
    ASSERT_TRUE(user.WaitUntil([&] { return !viewer.Pages().empty(); })) << "no page opened";
    EXPECT_EQ(viewer.Pages(), viewer.Page(help.context) + "\n");
    EXPECT_EQ(*user.GuiValue<std::string>(ui::display::ModalCaption), "");
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
}

const std::vector<HelpCase> kHelp = {
    {"getting_started", {"alt+h", "g"}, 40},
    {"contents", {"alt+h", "c"}, 10},
    {"keyboard_shortcuts_menu", {"alt+h", "k"}, 120},
    {"keyboard_shortcuts_key", {"ctrl+k"}, 120},
    // The hidden Help entry's key: the main window's own page.
    {"help_key", {"F1"}, 100},
};

INSTANTIATE_TEST_SUITE_P(Commands, HelpDisplayTest, ::testing::ValuesIn(kHelp),
                         [](const auto& info) { return std::string(info.param.name); });

// The About box's Help button opens the About page; the box keeps the
// keyboard and closes as before. (The box swallows every key it sees, its
// buttons' letters too: its Help has no key.)
TEST(HelpDisplayTest, TheAboutBoxsHelpOpensItsPageAndTheBoxKeepsTheKeyboard) {
  THelpProgram program({12});
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.program.Main();
  const TStandInViewer& viewer = program.viewer;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.program.BringUpMain(user));
    user.Key("ctrl+a");
    ASSERT_TRUE(ui::display::WaitForModal(user, "About Tallyo"));
    user.ClickModalButton("Help");
    ASSERT_TRUE(user.WaitUntil([&] { return !viewer.Pages().empty(); })) << "no page opened";
    EXPECT_EQ(viewer.Pages(), viewer.Page(12) + "\n");
    ASSERT_TRUE(ui::display::WaitForModal(user, "About Tallyo"));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
}

// Help that cannot be shown says so in a box with the page's path; OK
// closes it and the main window has the keyboard back.
struct HelpFailureCase {
  const char* name;
  bool page;  // the page is there
  TOpener opener;
  const char* says;
};

void PrintTo(const HelpFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class HelpFailureDisplayTest : public ::testing::TestWithParam<HelpFailureCase> {};

TEST_P(HelpFailureDisplayTest, ABoxNamesThePageAndTheMainWindowHasTheKeyboardAgain) {
  const HelpFailureCase& c = GetParam();
  THelpProgram program(c.page ? std::vector<int>{100} : std::vector<int>{}, c.opener);
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.program.Main();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.program.BringUpMain(user));
    user.Key("F1");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo"));
    const std::string text = *user.GuiValue<std::string>(ui::display::ModalText);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_NE(text.find(program.viewer.Page(100)), std::string::npos) << text;
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
  EXPECT_EQ(program.viewer.Pages(), "") << "nothing opened";
}

const std::vector<HelpFailureCase> kHelpFailures = {
    {"no_page", false, TOpener::Opens, "The help page was not found:"},
};

INSTANTIATE_TEST_SUITE_P(Failures, HelpFailureDisplayTest, ::testing::ValuesIn(kHelpFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a browser the page shows in the program's own help window, its
// title the caption: a link leads on, Alt+B goes back, Esc closes it, and
// the main window has the keyboard again.
void PrintTo(TOpener opener, std::ostream* os) {
  *os << (opener == TOpener::Missing ? "no opener" : "an opener that finds no browser");
}

class HelpWindowDisplayTest : public ::testing::TestWithParam<TOpener> {};

TEST_P(HelpWindowDisplayTest, WithoutABrowserThePageShowsInTheProgramsOwnWindow) {
  THelpProgram program({10, 100}, GetParam());
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.program.Main();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.program.BringUpMain(user));
    user.Key("F1");
    auto window = [] { return ui::HelpWindow(); };
    ASSERT_TRUE(user.WaitUntil([&] {
      return window() && ui::display::IsActive(window()) && window()->Caption() == "Page 100";
    })) << user.DescribeKeyboard();
    EXPECT_EQ(*user.GuiValue<std::string>(ui::display::ModalCaption), "") << "no box";
    user.Gui([&] { window()->View->FollowLink("10.html"); });
    ASSERT_TRUE(user.WaitUntil([&] { return window()->Caption() == "Page 10"; }));
    user.Gui([&] { tallyo::test::Screenshot(window(), "help_window_display"); });
    user.Key("alt+b");
    ASSERT_TRUE(user.WaitUntil([&] { return window()->Caption() == "Page 100"; }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([&] { return window() == nullptr; }));
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
  EXPECT_EQ(program.viewer.Pages(), "") << "nothing opened by the desktop";
}

INSTANTIATE_TEST_SUITE_P(Openers, HelpWindowDisplayTest,
                         ::testing::Values(TOpener::Missing, TOpener::FindsNoProgram),
                         [](const auto& info) {
                           return std::string(info.param == TOpener::Missing ? "no_opener"
                                                                             : "no_browser");
                         });

// ---- The credits window

// The credits window is up, holds the application's modal and has the
// keyboard (it has no caption).
bool CreditsUp(TUser& user) {
  return user.WaitUntil([] {
    return dynamic_cast<app::TIntroClick*>(ui::Screen->ActiveForm()) != nullptr;
  }) && ui::display::WaitForModal(user, "");
}

enum class Closing { Key, Click };

struct CreditsCase {
  const char* name;
  std::vector<std::string> keys;  // from the main window
  // The window it opens over (its caption) and the key that opens it
  // there; nullptr: the main window.
  const char* over = nullptr;
  const char* overKey = nullptr;
};

void PrintTo(const CreditsCase& c, std::ostream* os) {
  *os << c.name;
}

class CreditsDisplayTest : public ::testing::TestWithParam<CreditsCase> {};

TEST_P(CreditsDisplayTest, AKeyOrAClickClosesItAndTheWindowBelowHasTheKeyboardAgain) {
  const CreditsCase& credits = GetParam();
  apptest::TDisplayProgram program;
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.BringUpMain(user));
    for (Closing closing : {Closing::Key, Closing::Click}) {
      SCOPED_TRACE(closing == Closing::Key ? "key" : "click");
      ASSERT_TRUE(apptest::TypeCommand(user, credits.keys));
      if (credits.over) {
        ASSERT_TRUE(ui::display::WaitForModal(user, credits.over));
        user.Key(credits.overKey);
      }
      ASSERT_TRUE(CreditsUp(user));
      const auto version = user.GuiValue<std::string>([] {
        auto* window = dynamic_cast<app::TIntroClick*>(ui::Screen->ActiveForm());
        return window ? window->lblVersion->Caption() : std::string();
      });
      EXPECT_EQ(version->rfind("Version ", 0), 0u) << *version;
      if (closing == Closing::Key) {
        user.Key("space");
      } else {
        const auto where = user.GuiValue<ui::TRect>(
            [] { return ui::display::ScreenRect(ui::Screen->ActiveForm()); });
        ASSERT_TRUE(where);
        user.Click(where->Left + 40, where->Bottom - 40);
      }
      ASSERT_TRUE(user.WaitUntil([] {
        return dynamic_cast<app::TIntroClick*>(ui::Screen->ActiveForm()) == nullptr;
      })) << "the credits window stays";
      if (credits.over) {
        ASSERT_TRUE(ui::display::WaitForModal(user, credits.over))
            << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
        user.Key("Escape");
      }
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
      EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
    }
  });
}

const std::vector<CreditsCase> kCredits = {
    {"key", {"ctrl+s"}},
    {"menu", {"alt+h", "d"}},
    {"over_the_about_box", {"ctrl+a"}, "About Tallyo", "ctrl+s"},
};

INSTANTIATE_TEST_SUITE_P(Openings, CreditsDisplayTest, ::testing::ValuesIn(kCredits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
