// Covers the start on a real display: the splash is on the screen during
// its wait, the recovery window after an unclean end is painted while it
// works (both while the program handles no message), and a later start's
// wake-up restores and raises the running program whatever minimised it.
#include <gtest/gtest.h>

#include <string>

#include "app/main/InstanceCheck.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/Forms.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/display/DisplayProgram.h"

namespace {

using ui::display::TUser;

// What a later start sends the running one.
void SendWakeUp(const std::string& instanceFolder) {
  os::SendToInstance(instanceFolder, app::kWakeUpId, std::string(app::kWakeUpText) + '\0', 3000);
}

TEST(StartDisplayTest, TheSplashIsOnTheScreenThroughItsWait) {
  apptest::TDisplayProgram program;
  program.RealClock();
  // The splash has no caption: the first form painted at once is it.
  ui::display::TPaintWatch watch("");
  bool started = false;
  ui::display::AsUser([&](TUser& user) {
    user.GuiLater([&] { started = program.Start(false); });
    ui::display::TPainted painted;
    double match = 0;
    ASSERT_TRUE(watch.NextPaint(user, painted, match));
    EXPECT_EQ(painted.screen.Right - painted.screen.Left, 400);
    EXPECT_GE(match, 0.99) << "as it is painted";
    // A second later the program still waits, handling no message.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_GE(ui::display::Match(user.ScreenImage(painted.screen), painted.image), 0.99)
        << "during the wait";
    EXPECT_TRUE(user.WaitUntil([&] { return started; }, std::chrono::seconds(60)));
  });
}

TEST(StartDisplayTest, TheRecoveryWindowIsPaintedWhileItWorks) {
  // The last run did not end through the main window's close.
  apptest::TDisplayProgram program({{"SC1090", true}});
  ui::display::TPaintWatch watch("Full Data Recovery for Tallyo");
  bool started = false;
  ui::display::AsUser([&](TUser& user) {
    user.GuiLater([&] { started = program.Start(false); });
    ui::display::TPainted painted;
    double match = 0;
    ASSERT_TRUE(watch.NextPaint(user, painted, match));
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
    ASSERT_TRUE(ui::display::BringUp(user, main));
    ASSERT_TRUE(user.WaitUntil([] { return !app::FirstPaint; }));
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
