// Covers: app/lists/BrowserCommands
// The list browser's Delete on a real display: by Alt+D the confirmation
// of the letter comes up (Escape keeps the entry, OK deletes it), by
// the mouse on the Delete button a refusal's box; after each the browser
// has the keyboard back and its grid takes typed letters (the file is
// judged by the headless cases of BrowserCommandsTest).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/datamodel/forms/SmallDialogs.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/app/main/display/Closings.h"
#include "tests/app/main/display/ListWindowsOnDisplay.h"

namespace apptest {
namespace {

using app::TfrmListing;
using app::TListType;
using ui::display::TUser;

class BrowserCommandsDisplayTest : public ListWindowsTest {
 protected:
  BrowserCommandsDisplayTest() { app::AddListServices(); }
  ~BrowserCommandsDisplayTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  static bool TakesKeys(TfrmListing* browser) {
    return ui::display::ModalCaption().empty() && ui::display::IsActive(browser) &&
           browser->ListGrid->Focused();
  }
  // The browser has the keyboard: a typed letter selects the row of it.
  static void Picks(TUser& user, TfrmListing* browser, const std::string& name) {
    ASSERT_TRUE(ChildHasKeyboard(user, browser, [&] { return TakesKeys(browser); }))
        << "the browser has not the keyboard";
    user.Key(std::string(1, static_cast<char>(std::tolower(name[0]))));
    ASSERT_TRUE(user.WaitUntil([&] { return browser->SelectedName() == name; }))
        << "a typed letter did not reach the browser";
  }
  static std::string Modal(TUser& user) {
    return user.GuiValue<std::string>(ui::display::ModalCaption).value_or("");
  }
};

TEST_F(BrowserCommandsDisplayTest, DeleteAsksByItsKeyAndRefusesByItsButton) {
  ASSERT_TRUE(Run());
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    user.Gui([&] { Main()->OpenListBrowser(TListType::Category); });
    TfrmListing* browser = nullptr;
    ASSERT_TRUE(user.WaitUntil([&] {
      browser = dynamic_cast<TfrmListing*>(Main()->FindChild("Categories"));
      return browser && ui::display::OnScreen(browser);
    }));
    user.Activate(browser);
    user.Click(browser->ListGrid);
    ASSERT_NO_FATAL_FAILURE(Picks(user, browser, "Lamps"));
    // Escape keeps Lamps, OK deletes it.
    for (Close answer : {Close::Escape, Close::Ok}) {
      SCOPED_TRACE(Named(answer));
      user.Key("alt+d");
      ASSERT_TRUE(ui::display::WaitForModal(user, "DELETE CATEGORY: Lamps")) << Modal(user);
      CloseModal(user, answer);
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
          << Modal(user);
      ASSERT_TRUE(ChildHasKeyboard(user, browser, [&] { return TakesKeys(browser); }));
    }
    ASSERT_TRUE(user.WaitUntil([&] { return !browser->FindRow("Lamps"); }));
    ASSERT_NO_FATAL_FAILURE(Picks(user, browser, "Tools"));
    user.Click(browser->cmdDelete);
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo for Windows")) << Modal(user);
    const std::string text = user.GuiValue<std::string>(ui::display::ModalText).value_or("");
    EXPECT_NE(text.find("Category TOOLS is in use."), std::string::npos) << text;
    CloseModal(user, Close::Ok);
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    // The button the user clicked keeps the focus; a click on the grid
    // gives it the keys again.
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::IsActive(browser); }));
    user.Click(browser->ListGrid);
    ASSERT_TRUE(ChildHasKeyboard(user, browser, [&] { return TakesKeys(browser); }));
    user.Key("Down");
    ASSERT_TRUE(user.WaitUntil([&] { return browser->SelectedName() == "*unassigned"; }));
  });
}

}  // namespace
}  // namespace apptest
