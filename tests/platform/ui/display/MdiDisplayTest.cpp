// MDI children on a real display: a click on the title bar of a child
// that is not active makes it the active child with the keyboard (keys
// typed then reach it); dragging its title bar moves it, while a drag
// across its client area, where no control takes the mouse, leaves it
// where it is, and so does the mouse moving on with no button held.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Forms.h"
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

}  // namespace
