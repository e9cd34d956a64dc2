// Covers: app/main/MainForm, app/main/BookList, app/main/ItemList, app/items/EditItem,
//   app/lists/Listing, app/items/PictureWindow
// What every window of Tallyo owes its user on a real display, for each
// window kind in turn (EveryWindow.h): left alone it does not keep
// painting or working, and Tab visits its fields as laid out before its
// buttons, each taking the word typed into it, with accelerators only
// under Alt (tests/common/WindowChecks.h).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/reports/display/EveryWindow.h"
#include "tests/common/Screenshots.h"
#include "tests/common/WindowChecks.h"

namespace apptest {
namespace {

class EveryWindowDisplayTest : public EveryWindowTest,
                               public ::testing::WithParamInterface<TWindowKind> {
 protected:
  // Opens the window, runs `check` on it and closes what is modal.
  void OnTheWindow(const std::function<void(TUser&, ui::TForm*)>& check) {
    ASSERT_TRUE(Started());
    ui::display::AsUser([&](TUser& user) {
      ASSERT_TRUE(MainUp(user));
      ui::TForm* window = GetParam().open(user, *this);
      if (!window) ADD_FAILURE() << "it did not open: " << user.DescribeKeyboard();
      if (window) check(user, window);
      ui::display::CloseModals(user);
    });
  }
};

// Once idle, the screen shows the window as its user sees it (a child in
// its main window), beside the test program.
TEST_P(EveryWindowDisplayTest, LeftAloneItNeitherPaintsNorWorks) {
  OnTheWindow([this](TUser& user, ui::TForm* window) {
    EXPECT_EQ(tallyo::test::IdleReport(user), "");
    const bool child = *user.GuiValue<bool>([&] { return window->FormStyle() == ui::fsMDIChild; });
    ui::TRect rect =
        *user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(child ? Main() : window); });
    // With the title bar and border the window manager draws around it.
    rect = {std::max(0, rect.Left - 6), std::max(0, rect.Top - 30), rect.Right + 6,
            rect.Bottom + 6};
    const std::string name = std::string("every_window_") + GetParam().name;
    ui::testing::SaveImage(user.ScreenImage(rect), tallyo::test::ScreenshotFile(name));
    if (child)
      ui::testing::SaveImage(user.ScreenImage(*user.GuiValue<ui::TRect>(
                                 [&] { return ui::display::ScreenRect(window); })),
                             tallyo::test::ScreenshotFile(name + "_alone"));
  });
}

TEST_P(EveryWindowDisplayTest, TabVisitsItsFieldsAsLaidOutBeforeItsButtonsAndEachTakesAWord) {
  OnTheWindow(
      [](TUser& user, ui::TForm* window) { EXPECT_EQ(tallyo::test::TabReport(user, window), ""); });
}

TEST_P(EveryWindowDisplayTest, ShowsEachControlWhole) {
  OnTheWindow(
      [](TUser& user, ui::TForm* window) { EXPECT_EQ(tallyo::test::FitReport(user, window), ""); });
}

TEST_P(EveryWindowDisplayTest, SpellsItsWordsRightAndItsPictureButtonsSayWhatTheyDo) {
  OnTheWindow([](TUser& user, ui::TForm* window) {
    EXPECT_EQ(tallyo::test::WordsReport(user, window), "");
    EXPECT_EQ(tallyo::test::HintReport(user, window), "");
  });
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryWindowDisplayTest, ::testing::ValuesIn(EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace apptest
