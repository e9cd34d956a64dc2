// Covers the start on a real display: the splash is on the screen during
// its wait, the recovery window after an unclean end is painted while it
// works (both while the program handles no message), and a later start's
// wake-up restores and raises the running program whatever minimised it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/InstanceCheck.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/WindowState.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/Forms.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/SystemFields.h"
#include "tests/app/main/display/DisplayProgram.h"

namespace {

using ui::display::TUser;

// What a later start sends the running one.
void SendWakeUp(const std::string& instanceFolder) {
  os::SendToInstance(instanceFolder, app::kWakeUpId, std::string(app::kWakeUpText) + '\0', 3000);
}

// On the user's thread: starts the program on the GUI thread (`started`
// tells when its start has returned) and waits for the watched form's
// first paint at once; `painted` and `match` as TPaintWatch::NextPaint.
bool StartAndWatch(TUser& user, apptest::TDisplayProgram& program, ui::display::TPaintWatch& watch,
                   bool& started, ui::display::TPainted& painted, double& match) {
  user.GuiLater([&] { started = program.Start(false); });
  return watch.NextPaint(user, painted, match);
}

TEST(StartDisplayTest, TheSplashIsOnTheScreenThroughItsWait) {
  apptest::TDisplayProgram program;
  program.RealClock();
  // The splash has no caption: the first form painted at once is it.
  ui::display::TPaintWatch watch("");
  bool started = false;
  ui::display::AsUser([&](TUser& user) {
    ui::display::TPainted painted;
    double match = 0;
    ASSERT_TRUE(StartAndWatch(user, program, watch, started, painted, match));
    EXPECT_EQ(painted.screen.Right - painted.screen.Left, 400);
    EXPECT_GE(match, 0.99) << "as it is painted";
    // Through the next second of the wait, in which the program handles no
    // message, the screen keeps showing it.
    for (int look = 0; look < 10; ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_GE(ui::display::Match(user.ScreenImage(painted.screen), painted.image), 0.99)
          << "during the wait, look " << look;
    }
    EXPECT_TRUE(user.WaitUntil([&] { return started; }, std::chrono::seconds(60)));
  });
}

TEST(StartDisplayTest, TheRecoveryWindowIsPaintedWhileItWorks) {
  // The last run did not end through the main window's close.
  apptest::TDisplayProgram program({{schema::system::OpenFlag, true}});
  ui::display::TPaintWatch watch("Full Data Recovery for Tallyo");
  bool started = false;
  ui::display::AsUser([&](TUser& user) {
    ui::display::TPainted painted;
    double match = 0;
    ASSERT_TRUE(StartAndWatch(user, program, watch, started, painted, match));
    EXPECT_GE(match, 0.99) << "the screen shows " << match << " of the recovery window";
    // The job's own message (no item books) closes.
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo for Windows"));
    user.Key("Return");
    EXPECT_TRUE(user.WaitUntil([&] { return started; }, std::chrono::seconds(60)));
  });
}

TEST(StartDisplayTest, AWakeUpRestoresAndRaisesTheProgramTheWindowManagerMinimised) {
  apptest::TDisplayProgram program;
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.BringUpMain(user));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "minimised by the window manager" : "minimised by the program");
      if (round == 0)
        user.Minimize(main);
      else
        user.GuiLater([] { ui::Application->Minimize(); });
      // Minimised for the program, and off the screen for the window
      // system.
      ASSERT_TRUE(user.WaitUntil(
          [&] { return !ui::display::Exposed(main) && ui::Application->Minimized(); }));
      SendWakeUp(program.InstanceFolder());
      EXPECT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(main); }));
      EXPECT_TRUE(user.WaitUntil([&] { return ui::display::IsActive(main); }));
      EXPECT_TRUE(user.WaitUntil([] { return !ui::Application->Minimized(); }));
    }
  });
}

}  // namespace

namespace {

// Keys typed while a splash is up act on no window: not on the main window
// still hidden behind the start's splash, nor on the windows the reload's
// splash covers (the main window's menu has shortcuts for all of these
// keys). Once the splash has gone the main window takes the keys.
struct SplashCase {
  const char* name;
  bool reload;  // the reload's splash over the main window, else the start's
};

void PrintTo(const SplashCase& c, std::ostream* os) {
  *os << c.name;
}

class SplashKeysDisplayTest : public ::testing::TestWithParam<SplashCase> {};

TEST_P(SplashKeysDisplayTest, KeysTypedOverTheSplashActOnNoWindow) {
  const bool reload = GetParam().reload;
  apptest::TDisplayProgram program;
  ASSERT_TRUE(program.Start(reload));
  app::TMainForm* main = program.Main();
  ui::display::AsUser([&](TUser& user) {
    if (reload) {
      ASSERT_TRUE(program.BringUpMain(user));
    }
    std::unique_ptr<app::TIntroBox> splash;
    ASSERT_TRUE(user.Gui([&] {
      if (reload) {
        splash = app::ShowReloadSplash(app::ProgramVersionText);
      } else {
        splash.reset(ui::Create<app::TIntroBox>(nullptr));
        splash->Show();
      }
    }));
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(ui::display::GetsKeyboard(user, splash.get())) << user.DescribeKeyboard();
    const int children = *user.GuiValue<int>([&] { return main->MDIChildCount(); });
    // None of them would close what another one opened.
    const std::vector<const char*> keys = {"ctrl+a", "ctrl+b", "ctrl+x", "F10", "alt+f", "a"};
    const int before = *user.GuiValue<int>(ui::display::KeyPressesTaken);
    for (const char* key : keys) user.Key(key);
    ASSERT_TRUE(user.WaitUntil(
        [&] { return ui::display::KeyPressesTaken() >= before + static_cast<int>(keys.size()); }));
    EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalCaption).value_or("?"), "");
    EXPECT_EQ(user.GuiValue<bool>(ui::display::MenuOpen), false);
    EXPECT_EQ(user.GuiValue<int>([&] { return main->MDIChildCount(); }), children);
    ASSERT_TRUE(user.Gui([&] {
      splash.reset();
      if (!reload) main->Show();
    }));
    ASSERT_TRUE(program.BringUpMain(user));
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
}

const SplashCase kSplashes[] = {{"start", false}, {"reload", true}};

INSTANTIATE_TEST_SUITE_P(Splashes, SplashKeysDisplayTest, ::testing::ValuesIn(kSplashes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
