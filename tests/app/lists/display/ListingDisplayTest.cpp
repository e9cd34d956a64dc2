// Covers: app/lists/Listing
// The list browser on a real display, as a user drives it: the program
// started on the inventory opens the categories window, a typed letter
// moves its selection without firing the button of that accelerator, F12
// turns it to the next view, a mouse press on a button acts at once after a
// typed letter, and Escape closes it; the window is on the screen as the
// layer painted it.
#include <gtest/gtest.h>

#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/ListWindowsFixture.h"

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

}  // namespace
}  // namespace apptest
