// Covers: engine/dataset/forms/ZDBDlgWait, engine/dataset/forms/ZDBPromptForms
// The engine's progress window on a real display, on its own: a program's
// command runs a long operation through the engine's progress interface
// (as a table copy or a repair does), the window comes up half a second
// later with the keyboard and the program's other windows disabled, and
// the user ends it: Abort by a click, by Escape or by Return stops the
// operation; Background Mode hides it and minimises the program, which the
// user brings back from the task bar, and the window comes again; an
// operation that ends by itself takes the window away. Afterwards the
// window the command came from takes keys, clicks and its menu again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/dataset/ZDBPrompts.h"
#include "engine/dataset/forms/ZDBDlgWait.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/platform/ui/display/TestMainWindow.h"

namespace zdb {
namespace {

using ui::display::TUser;

constexpr const char* kCaption = "Please Wait...";

struct Ending {
  const char* name;
  // What the user does once the window has the keyboard; `finish` ends the
  // operation as its last row would.
  std::function<void(TUser&, std::atomic<bool>& finish)> act;
  bool aborted;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

// The progress window that is up, or null.
TfrmWait* WaitWindow() {
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    if (auto* wait = dynamic_cast<TfrmWait*>(ui::Screen->Forms(i)))
      if (wait->Visible()) return wait;
  return nullptr;
}

// Waits until the progress window is up and has the keyboard; answers it.
TfrmWait* WaitWindowWithTheKeyboard(TUser& user) {
  TfrmWait* wait = nullptr;
  if (!user.WaitUntil([&] { return (wait = WaitWindow()) != nullptr; })) return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + ui::display::kWait;
  while (!user.HasKeyboard(wait))
    if (std::chrono::steady_clock::now() > deadline) return nullptr;
  return wait;
}

const std::vector<Ending> kEndings = {
    {"abort_click",
     [](TUser& u, std::atomic<bool>&) {
       TfrmWait* wait = *u.GuiValue<TfrmWait*>(WaitWindow);
       u.Click(wait->btnCancel);
     },
     true},
    {"escape", [](TUser& u, std::atomic<bool>&) { u.Key("Escape"); }, true},
    {"return", [](TUser& u, std::atomic<bool>&) { u.Key("Return"); }, true},
    {"finished", [](TUser&, std::atomic<bool>& finish) { finish = true; }, false},
    {"background_mode",
     [](TUser& u, std::atomic<bool>&) {
       TfrmWait* wait = *u.GuiValue<TfrmWait*>(WaitWindow);
       u.Click(wait->btnBgMode);
       ASSERT_TRUE(u.WaitUntil([] { return WaitWindow() == nullptr; })) << "still shown";
       // The desktop has taken the program off the screen (before that, a
       // pick from the task bar would come too early to bring it back).
       ASSERT_TRUE(u.WaitUntil([] {
         return ui::Application->Minimized() && !ui::display::Exposed(ui::Application->MainForm());
       })) << "the program was not minimised";
       // Back from the task bar: the window comes again and takes the key.
       u.Activate(ui::Application->MainForm());
       ASSERT_NE(WaitWindowWithTheKeyboard(u), nullptr) << "it did not come back";
       u.Key("Escape");
     },
     true},
};

class WaitWindowDisplayTest : public ::testing::TestWithParam<Ending> {
 protected:
  void SetUp() override {
    InstallPromptForms();
    main_ = ui::Create<uitest::TMainWindow>(nullptr);
    ui::Application->SetMainForm(main_);
    main_->AddCommand("&Copy", [this] { RunOperation(); });
    main_->Show();
  }
  void TearDown() override {
    ui::Application->SetMainForm(nullptr);
    delete main_;
    RemovePromptForms();
  }

  // The operation: a row at a time (a millisecond of work each) until the
  // user aborts or `finish_` says the last row was done; the progress
  // stays below half, so that the window shows.
  void RunOperation() {
    std::unique_ptr<TZDBWaitProgress> wait = Prompts().MakeWaitWindow();
    wait->SetProgress(0);
    wait->ShowMessageText("Copy Table...");
    for (int row = 0; !finish_ && !wait->Aborted(); ++row) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      wait->SetProgress(std::min(row / 100, 40));
    }
    aborted_ = wait->Aborted();
    wait->FinishWait();
    ended_ = true;
  }

  uitest::TMainWindow* main_ = nullptr;
  // Set by the user's thread, read by the operation's loop.
  std::atomic<bool> finish_ = false;
  bool aborted_ = false;
  bool ended_ = false;
};

TEST_P(WaitWindowDisplayTest, TheUserEndsItAndTheWindowBelowGetsTheKeyboardBack) {
  const Ending& ending = GetParam();
  ui::display::AsUser([&](TUser& user) {
    // However the user's part ends, the operation ends with it (else the
    // message loop would stay in the operation's loop).
    struct EndOperation {
      std::atomic<bool>& finish;
      ~EndOperation() { finish = true; }
    } endOperation{finish_};
    ASSERT_TRUE(ui::display::BringUp(user, main_));
    user.Key("alt+f");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("c");
    TfrmWait* wait = WaitWindowWithTheKeyboard(user);
    ASSERT_NE(wait, nullptr) << "no progress window with the keyboard";
    EXPECT_EQ(user.GuiValue<std::string>([&] { return std::string(wait->Caption()); }), kCaption);
    EXPECT_EQ(user.GuiValue<bool>([&] { return main_->Enabled(); }), false)
        << "the window below takes input while the operation runs";
    ASSERT_NO_FATAL_FAILURE(ending.act(user, finish_));
    ASSERT_TRUE(user.WaitUntil([&] { return ended_; })) << "the operation goes on";
    ASSERT_TRUE(user.WaitUntil([] { return WaitWindow() == nullptr; })) << "still shown";
    EXPECT_EQ(ui::display::TakesInput(user, main_, main_->panel, 'F'), "");
  });
  EXPECT_EQ(aborted_, ending.aborted);
}

INSTANTIATE_TEST_SUITE_P(Endings, WaitWindowDisplayTest, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zdb
