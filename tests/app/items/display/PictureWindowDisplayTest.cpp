// The picture window on a real display, in the program as it runs (the
// item services registered): F10 opens it as a child of the main window
// with the keyboard; with no subject it says there is nothing to show and
// offers no picture command; Escape closes it and the main window takes
// input again; F10 again opens a new one.
#include <gtest/gtest.h>

#include <string>

#include "app/items/ItemServices.h"
#include "app/items/PictureWindow.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/ui/Forms.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/display/DisplayProgram.h"

namespace {

using ui::display::TUser;

app::TfrmImage* PictureWindow(app::TMainForm* main) {
  for (int i = 0; i < main->MDIChildCount(); ++i)
    if (auto* w = dynamic_cast<app::TfrmImage*>(main->MDIChildren(i))) return w;
  return nullptr;
}

TEST(PictureWindowDisplayTest, F10OpensItWithTheKeyboardAndEscapeClosesIt) {
  apptest::TDisplayProgram program;
  app::AddItemServices();
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main));
    ASSERT_TRUE(user.WaitUntil([] { return !app::FirstPaint; }));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      user.Key("F10");
      ASSERT_TRUE(user.WaitUntil([&] {
        app::TfrmImage* w = PictureWindow(main);
        return w && ui::display::OnScreen(w);
      }));
      app::TfrmImage* w = *user.GuiValue<app::TfrmImage*>([&] { return PictureWindow(main); });
      // Keys reach it: F5 turns Adjust Image Size on.
      user.Key("F5");
      EXPECT_TRUE(user.WaitUntil([&] { return w->Adjust; }));
      EXPECT_EQ(*user.GuiValue<std::string>([&] { return w->lblText->Caption(); }),
                "No images to display...");
      EXPECT_EQ(user.GuiValue<bool>([&] { return w->mnuAdd[0]->Enabled(); }), false);
      user.Key("Escape");
      ASSERT_TRUE(user.WaitUntil([] { return !app::ImageWindowOpen; }));
      EXPECT_EQ(*user.GuiValue<std::string>(ui::display::ModalCaption), "");
      EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
    }
  });
}

}  // namespace
