// The picture window and its dialogs on a real display, in the program as
// it runs (the item services registered): F10 opens it as a child of the
// main window with the keyboard; with no subject it says there is nothing
// to show and offers no picture command; Escape closes it and the main
// window takes input again; F10 again opens a new one. On a book with a
// picture, its View menu opens the add dialog and the print set-up, each
// taking the keyboard and closing with Escape. The restore's warning comes
// from the File menu the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/items/ItemServices.h"
#include "app/items/PictureWindow.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/ui/Forms.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/JpegEncode.h"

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
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      user.Key("F10");
      ASSERT_TRUE(user.WaitUntil([&] {
        app::TfrmImage* w = PictureWindow(main);
        return w && ui::display::OnScreen(w);
      }));
      app::TfrmImage* w = *user.GuiValue<app::TfrmImage*>([&] { return PictureWindow(main); });
      // Its tool buttons show the desktop theme's icons, the window's own
      // names of them as their hints.
      if (round == 0) {
        const std::vector<std::pair<ui::TSpeedButton*, const char*>> tools = {
            {w->sbtnExpandOn, "Image Adjust On [F5-Toggles]"},
            {w->sbtnExpandOff, "Image Adjust Off [F5-Toggles]"},
            {w->sbtnFirst, "First Picture"},
            {w->sbtnPrev, "Previous Picture"},
            {w->sbtnNext, "Next Picture"},
            {w->sbtnLast, "Last Picture"},
            {w->sbtnClingOn, "Autosize On [F6-Toggles]"},
            {w->sbtnClingOff, "Autosize Off [F6-Toggles]"},
            {w->sbtnHelp, "Help [F1]"},
            {w->sbtnClose, "Close Window [Esc]"}};
        for (const auto& [button, hint] : tools) {
          SCOPED_TRACE(hint);
          EXPECT_EQ(user.GuiValue<bool>([&] { return button->Glyph().Empty(); }), false);
          EXPECT_EQ(user.GuiValue<std::string>([&] { return button->Caption(); }), "");
          EXPECT_EQ(user.GuiValue<std::string>([&] { return button->Hint(); }), hint);
        }
      }
      // Keys reach it: F5 turns Adjust Image Size on.
      user.Key("F5");
      EXPECT_TRUE(user.WaitUntil([&] { return w->Adjust; }));
      EXPECT_EQ(*user.GuiValue<std::string>([&] { return w->lblText->Caption(); }),
                "No images to display...");
      EXPECT_EQ(user.GuiValue<bool>([&] { return w->mnuAdd[0]->Enabled(); }), false);
      user.Key("Escape");
      ASSERT_TRUE(user.WaitUntil([] { return !app::PictureWindow.ImageWindowOpen; }));
      EXPECT_EQ(*user.GuiValue<std::string>(ui::display::ModalCaption), "");
      EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
    }
  });
}

// A modal dialog the keys open, with the keyboard, closed by Escape; then
// nothing modal is left (`after`: the caption of a message that follows,
// answered with Return) and the main window takes input, or, when a
// picture window is given, that window does (F5 turns Adjust over).
void OpensAndClosesWithEscape(TUser& user, app::TMainForm* main,
                              const std::vector<std::string>& keys, const std::string& caption,
                              const std::string& after = "", app::TfrmImage* pictures = nullptr) {
  SCOPED_TRACE(caption);
  for (const std::string& key : keys) {
    user.Key(key);
    if (key.rfind("alt+", 0) == 0) {
      ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    }
  }
  ASSERT_TRUE(ui::display::WaitForModal(user, caption))
      << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
  user.Key("Escape");
  if (!after.empty()) {
    ASSERT_TRUE(ui::display::WaitForModal(user, after));
    user.Key("Return");
  }
  ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
      << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
  if (!pictures) {
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
    return;
  }
  // The window manager gives the keyboard back in its own time: a key
  // sent before that reaches no window.
  ASSERT_TRUE(ui::display::GetsKeyboard(user, pictures)) << user.DescribeKeyboard();
  const bool adjust = *user.GuiValue<bool>([&] { return pictures->Adjust; });
  user.Key("F5");
  EXPECT_TRUE(user.WaitUntil([&] { return pictures->Adjust != adjust; }));
}

TEST(PictureWindowDisplayTest, ItsDialogsAndTheRestoreWarningTakeTheKeyboardAndCloseWithEscape) {
  apptest::TDisplayProgram program;
  app::AddItemServices();
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  const std::string photo = program.DataFolder() + "/shelf.jpg";
  {
    const std::vector<uint8_t> jpeg = fixtures::EncodeJpeg(
        60, 40, false, 80, [](int x, int, uint8_t* p) { p[0] = p[1] = p[2] = x * 4; });
    FILE* f = std::fopen(photo.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);
  }
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    OpensAndClosesWithEscape(user, main, {"alt+f", "r"}, "Restore Backup", "Tallyo for Windows");
    // The pictures of book 1, one of them shown.
    ASSERT_TRUE(user.Gui([&] {
      app::PictureWindow.ImageSubject = {0, 'B', 0, 1, ""};
      app::TPicturePlace place;
      app::AddPictureRows(place, app::PictureSubjectNow(), false, {photo, false, "shelf.jpg"});
      main->ShowImageWindow();
    }));
    ASSERT_TRUE(user.WaitUntil([&] {
      app::TfrmImage* w = PictureWindow(main);
      return w && ui::display::OnScreen(w) && w->PictureLoadState == '0';
    }));
    app::TfrmImage* w = *user.GuiValue<app::TfrmImage*>([&] { return PictureWindow(main); });
    OpensAndClosesWithEscape(user, main, {"alt+v", "a"}, "Add Image", "", w);
    OpensAndClosesWithEscape(user, main, {"alt+v", "m"}, "Print Image", "", w);
  });
}

}  // namespace
