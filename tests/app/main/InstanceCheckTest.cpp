// The start's single-instance check: the first start hears wake-ups
// through the message loop; a later start says so and wakes the first.
#include "app/main/InstanceCheck.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/os/SingleInstance.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"
#include "tests/app/AppErrorReports.h"
#include "tests/app/main/FirstStart.h"
#include "tests/platform/os/TempFolder.h"

using namespace app;
using ui::testing::ModalScript;

namespace {

// The closing NUL is part of the message: it is added by hand so that the string's size counts it.
const std::string kWake = std::string(kWakeUpText) + '\0';

// Runs the message loop's work until `done` or a generous bound.
void PumpUntil(const std::function<bool()>& done) {
  // Running out of time is not reported here, so callers must check the result themselves
  // afterwards.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    ui::Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST(InstanceCheck, TheFirstStartIsWokenThroughTheMessageLoop) {
  os::test::TempFolder folder;
  int wakes = 0;
  // The callback holds a reference to the counter, which is declared first so that it outlives the
  // claim.
  auto running = ClaimSingleInstance([&] { ++wakes; }, folder.Path());
  ASSERT_NE(running, nullptr);

  struct Case {
    std::string data;
    int wakes;
  } cases[] = {{kWake, 1}, {"Some other program\0", 0}};
  for (const Case& c : cases) {
    wakes = 0;
    std::atomic<bool> answered = false;
    std::optional<int32_t> reply;
    // The send waits for its reply, so it gets a thread of its own while this one keeps the
    // message loop turning.
    std::thread second([&] {
      reply = os::SendToInstance(folder.Path(), kWakeUpId, c.data, 10000);
      // Set last, so the pumping goes on until the reply is stored.
      answered = true;
    });
    PumpUntil([&] { return answered.load(); });
    // Joining comes before the reply is read and before the locals the thread refers to go away.
    second.join();
    EXPECT_EQ(reply, kWakeUpReply) << "every message is answered";
    // The reply can come before the callback has run: with 1 expected this pumps until it is
    // counted, with 0 it returns at once.
    PumpUntil([&] { return wakes >= c.wakes; });
    EXPECT_EQ(wakes, c.wakes);
  }
}

TEST(InstanceCheck, ALaterStartSaysSoWakesTheFirstAndEnds) {
  os::test::TempFolder folder;
  std::unique_ptr<TRunningInstance> second;
  int wakes = 0;
  {
    apptest::TFirstStart first(folder.Path());
    ModalScript script;
    // Scripted before the claim, because the message box opens inside that call.
    script.Message("TALLYO is already running. Please check your Windows Taskbar.", ui::mrOk);
    second = ClaimSingleInstance([] { ADD_FAILURE() << "the later start is never woken"; },
                                 folder.Path());
    script.Verify();
    // The wake-up is served a moment after the reply.
    for (int i = 0; i < 500 && first.Wakes() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Copied out because the first start ends with this block.
    wakes = first.Wakes();
  }
  EXPECT_EQ(second, nullptr) << "the later start ends";
  EXPECT_EQ(wakes, 1);
}

TEST(InstanceCheck, WithoutAPrivateFolderTheProgramRunsUnguarded) {
  os::test::TempFolder folder;
  apptest::TExpectedAppReports reports;
  // The parent folder "missing" was never created, hence the "No such file or directory" in the
  // one expected report.
  auto running = ClaimSingleInstance([] {}, folder.File("missing/deeper"));
  EXPECT_NE(running, nullptr);
  EXPECT_EQ(reports.TakeFailures(),
            std::vector<std::string>{"no single-instance check (No such file or directory)"});
}

TEST(InstanceCheck, AWakeUpRestoresTheMinimizedMainWindow) {
  ui::TForm main(nullptr);
  ui::Application->SetMainForm(&main);
  main.Show();
  main.SetWindowState(ui::wsMinimized);
  RestoreAndRaiseMainWindow();
  EXPECT_EQ(main.WindowState(), ui::wsNormal);
  // The form lives on the stack, so the application must let go of it before it is destroyed.
  ui::Application->SetMainForm(nullptr);
}

}  // namespace
