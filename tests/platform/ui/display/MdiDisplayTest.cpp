// MDI children on a real display: a click on the title bar of a child
// that is not active makes it the active child with the keyboard (keys
// typed then reach it); dragging its title bar moves it, while a drag
// across its client area, where no control takes the mouse, leaves it
// where it is, and so does the mouse moving on with no button held. The
// frame's menu bar shows the active child's menus; one the user has open
// stays open while the program changes its menus, which the bar shows once
// it closes, and building the bar again keeps no old menus.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/display/DisplayTesting.h"

namespace {

using namespace ui;
using ui::display::TUser;

class MdiDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->SetTitle("Display tests");
    frame_ = Create<TForm>(nullptr);
    frame_->SetCaption("Frame");
    frame_->SetFormStyle(fsMDIForm);
    frame_->SetBounds(40, 40, 800, 600);
    Application->SetMainForm(frame_);
    frame_->Show();
    left_ = Child("Left", 10);
    right_ = Child("Right", 360);
  }
  // The frame's File menu, the child's View menu with one item.
  TMenuItem* GiveMenus(TForm* child) {
    auto* own = new TMainMenu(frame_);
    AddMenuItem(AddMenuItem(own->Items(), "&File"), "E&xit", [] {});
    frame_->SetMenu(own);
    auto* menu = new TMainMenu(child);
    TMenuItem* view = AddMenuItem(menu->Items(), "&View");
    view->SetGroupIndex(2);
    child->SetMenu(menu);
    return AddMenuItem(view, "Display &Zero", [] {});
  }
  void TearDown() override {
    Application->SetMainForm(nullptr);
    delete frame_;
  }
  TForm* Child(const char* caption, int left) {
    auto* child = new TForm(frame_);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(caption);
    child->SetBounds(left, 10, 300, 250);
    child->SetKeyPreview(true);
    child->OnKeyDown = [this, child](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_F12) typedInto_ = child->Caption();
    };
    child->Show();
    return child;
  }
  TForm* frame_ = nullptr;
  TForm* left_ = nullptr;
  TForm* right_ = nullptr;
  std::string typedInto_;
};

TEST_F(MdiDisplayTest, AChildPickedByItsTitleBarTakesTheKeyboardAndMovesOnlyByItsTitleBar) {
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, frame_));
    auto at = [&](TForm* child) {
      return *user.GuiValue<TRect>([&] { return child->BoundsRect(); });
    };
    for (TForm* child : {left_, right_, left_}) {
      SCOPED_TRACE(child->Caption());
      const TRect before = at(child);
      user.Activate(child);
      ASSERT_TRUE(ui::display::GetsKeyboard(user, child)) << user.DescribeKeyboard();
      user.Key("F12");
      ASSERT_TRUE(user.WaitUntil([&] { return typedInto_ == child->Caption(); }))
          << "typed into \"" << typedInto_ << "\"";
      user.Gui([&] { typedInto_.clear(); });
      // Across the client area, then a click there after the mouse moved
      // on with no button held.
      user.Drag(child, 100, 120, 180, 200);
      user.Click(child, 150, 150);
      ASSERT_TRUE(user.Gui([] {}));
      EXPECT_EQ(at(child).Left, before.Left);
      EXPECT_EQ(at(child).Top, before.Top);
    }
    // The title bar moves it as far as the mouse went.
    const TRect before = at(right_);
    const int y = *user.GuiValue<int>([&] {
      const TFrameMetrics m = right_->FrameMetrics();
      return m.Border + m.Caption / 2;
    });
    user.Drag(right_, 40, y, 70, y + 20);
    EXPECT_TRUE(user.WaitUntil([&] {
      return right_->Left() == before.Left + 30 && right_->Top() == before.Top + 20;
    })) << "at "
        << at(right_).Left << "," << at(right_).Top;
  });
}

TEST_F(MdiDisplayTest, AnOpenMenuStaysOpenWhileTheProgramChangesItsMenus) {
  TMenuItem* zero = GiveMenus(left_);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, frame_));
    user.Activate(left_);
    ASSERT_TRUE(ui::display::GetsKeyboard(user, left_)) << user.DescribeKeyboard();
    ASSERT_TRUE(ui::display::OpenMenuByKey(user, "alt+v"));
    // Changed twice while it is open, each change waited for by the loop.
    for (bool checked : {true, false, true}) {
      user.Gui([&] { zero->SetChecked(checked); });
      ASSERT_TRUE(user.Gui([] {}));
      EXPECT_TRUE(*user.GuiValue<bool>(ui::display::MenuOpen)) << "the menu closed by itself";
    }
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return !ui::display::MenuOpen(); }));
    // Built again once closed: a change of the title shows.
    user.Gui([&] { zero->Parent()->SetCaption("&Look"); });
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::MenuBarTitles() == "&File &Look"; }))
        << user.GuiValue<std::string>(ui::display::MenuBarTitles).value_or("");
    // However often the bar is built again, it keeps the menus it shows.
    const int menus = *user.GuiValue<int>(ui::display::MenuBarMenuObjects);
    for (int change = 0; change < 50; ++change) {
      user.Gui([&] { zero->SetChecked(change % 2 == 0); });
      ASSERT_TRUE(user.Gui([] {}));
    }
    ASSERT_TRUE(user.Gui([] {}));
    EXPECT_EQ(*user.GuiValue<int>(ui::display::MenuBarMenuObjects), menus);
  });
}

}  // namespace
