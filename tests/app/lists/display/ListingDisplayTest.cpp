// Covers: app/lists/Listing
// The list browser on a real display, as a user drives it: the program
// started on the inventory opens the categories window, a typed letter
// moves its selection without firing the button of that accelerator, F12
// turns it to the next view, a mouse press on a button acts at once after a
// typed letter, and Escape closes it; the window is on the screen as the
// layer painted it. Every browser keeps its header's buttons and its grid
// inside the window at each size a user gives it: as opened, Small Window
// (F5), All Columns (F6), dragged narrow or wide, maximised.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/ListingLayout.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/common/Screenshots.h"
#include "tests/common/WindowChecks.h"

namespace apptest {
namespace {

using app::TfrmListing;
using ui::display::TUser;

class TRecordingCommands : public app::TListingCommands {
 public:
  int News = 0;
  void New(TfrmListing&) override { ++News; }
};

class ListingDisplayTest : public ListWindowsTest {
 protected:
  ListingDisplayTest() { app::AddListServices(); }
  ~ListingDisplayTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  TfrmListing* Categories() const {
    return dynamic_cast<TfrmListing*>(Main()->FindChild("Categories"));
  }
};

TEST_F(ListingDisplayTest, TheCategoriesWindowTakesLettersViewsAndClicks) {
  ASSERT_TRUE(Run());
  TRecordingCommands commands;
  app::InstallPort<app::TListingCommands>(&commands);
  Main()->OpenListBrowser(app::TListType::Category);
  TfrmListing* browser = Categories();
  ASSERT_NE(browser, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(browser); }));
    user.Activate(browser);
    user.Gui([&] { browser->ListGrid->SetFocus(); });
    // Lamps, Tools, *unassigned: "n" finds the first name from N on.
    user.Key("n");  // the accelerator of New: the type-ahead only
    ASSERT_TRUE(user.WaitUntil([&] { return browser->ListGrid->Row() == 1; }));
    EXPECT_EQ(user.GuiValue<int>([&] { return commands.News; }).value_or(-1), 0);
    const char before = user.GuiValue<char>([&] { return browser->ViewMode; }).value_or(0);
    user.Key("F12");
    ASSERT_TRUE(user.WaitUntil([&] { return browser->ViewMode != before; }));
    user.Key("l");
    ASSERT_TRUE(user.WaitUntil([&] { return browser->ListGrid->Row() == 0; }));
    user.Click(browser->cmdNew);
    ASSERT_TRUE(user.WaitUntil([&] { return commands.News == 1; }));
    user.Gui([&] { browser->ListGrid->SetFocus(); });
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([&] { return Categories() == nullptr; }));
  });
}

class BrowserSizesDisplayTest : public ListingDisplayTest,
                                public ::testing::WithParamInterface<app::TListType> {};

TEST_P(BrowserSizesDisplayTest, ItsHeaderAndGridStayInsideAtEverySize) {
  const app::TListType letter = GetParam();
  ASSERT_TRUE(Run());
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    user.Gui([&] {
      app::Settings.RoomListPlace = 1;
      Main()->OpenListBrowser(letter);
    });
    TfrmListing* browser = nullptr;
    ASSERT_TRUE(user.WaitUntil([&] {
      browser = dynamic_cast<TfrmListing*>(Main()->ActiveMDIChild());
      return browser && browser->ListLetter == letter && ui::display::OnScreen(browser);
    }));
    user.Activate(browser);
    struct Size {
      const char* name;
      std::function<void()> give;
    };
    const std::vector<Size> sizes = {
        {"opened", [] {}},
        {"small", [&] { browser->sbtnSmallClick(); }},
        {"all_columns", [&] { browser->sbtnAllColumnsClick(); }},
        {"narrow", [&] { browser->SetBounds(browser->Left(), browser->Top(), 260, 240); }},
        {"wide", [&] { browser->SetBounds(0, 0, 760, 420); }},
        {"maximised", [&] { browser->SetWindowState(ui::wsMaximized); }},
        {"restored", [&] { browser->SetWindowState(ui::wsNormal); }},
    };
    for (const Size& size : sizes) {
      SCOPED_TRACE(size.name);
      user.Gui(size.give);
      ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(browser); }));
      EXPECT_EQ(tallyo::test::FitReport(user, browser), "");
      // The view button ends inside the grid's width, which is the window's.
      const auto inside = user.GuiValue<bool>([&] {
        const ui::TRect header = ui::display::ScreenRect(browser->Panel1);
        const ui::TRect window = ui::display::ScreenRect(browser);
        const ui::TRect button = ui::display::ScreenRect(browser->sbtnViewMode);
        return header.Right <= window.Right &&
               (!browser->sbtnViewMode->Showing() || button.Right <= header.Right);
      });
      EXPECT_TRUE(inside.value_or(false));
      ui::testing::SaveImage(
          user.ScreenImage(
              *user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(browser); })),
          tallyo::test::ScreenshotFile(std::string("browser_") + app::ListTypeOf(letter)->Caption +
                                       "_" + size.name));
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserSizesDisplayTest,
                         ::testing::Values(app::TListType::Category, app::TListType::Box,
                                           app::TListType::Claim, app::TListType::Entity,
                                           app::TListType::Room, app::TListType::Zone),
                         [](const auto& info) { return std::string(1, app::ToChar(info.param)); });

}  // namespace
}  // namespace apptest
