// Covers: app/lists/BrowserCommands
// The list browser's Delete on a real display: by Alt+D the confirmation
// of the letter comes up (Escape keeps the entry, OK deletes it), by
// the mouse on the Delete button a refusal's box; after each the browser
// has the keyboard back and its grid takes typed letters (the file is
// judged by the headless cases of BrowserCommandsTest). Each of the other
// commands opened as its user opens it, by its button and its key or from
// the View menu: Box and Rooms open their windows, Items, Print and the
// pictures reach their ports, the colour chooser and the place chooser
// (shot as they show) store what OK chose, the status totals show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "app/datamodel/forms/SmallDialogs.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/ListingLayout.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/app/main/display/Closings.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/app/main/display/ListWindowsOnDisplay.h"
#include "tests/common/Screenshots.h"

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
    ASSERT_TRUE(ExitByTheFileMenu(user));
  });
  End();
  ExpectVerifiedClosed("a category deleted");
}

// A command as its user opens it on the selected row of a browser, and
// what it opens: a window (its caption), a modal window (its caption, then
// `Modal` does the user's part in it) or a call of a port (the stubs' log).
struct TOpening {
  const char* Name;
  TListType Letter;
  const char* Row;
  ui::TBitBtn* TfrmListing::*Button;  // null: the keys
  std::vector<std::string> Keys;
  const char* Window;
  const char* ModalCaption;
  const char* Call;
};

void PrintTo(const TOpening& o, std::ostream* os) {
  *os << o.Name;
}

const TOpening kOpenings[] = {
    {"box_button",
     TListType::Box,
     "Box A",
     &TfrmListing::cmdBox,
     {},
     "Items In Box: Box A",
     "",
     ""},
    {"box_key", TListType::Box, "Box A", nullptr, {"alt+b"}, "Items In Box: Box A", "", ""},
    {"rooms_button",
     TListType::Place,
     "House",
     &TfrmListing::cmdRooms,
     {},
     "Rooms in House",
     "",
     ""},
    {"rooms_key", TListType::Place, "Shed", nullptr, {"alt+r"}, "Rooms in Shed", "", ""},
    {"items_button", TListType::Category, "Lamps", &TfrmListing::cmdItems, {}, "", "", "move C"},
    {"items_key", TListType::Box, "Box A", nullptr, {"alt+m"}, "", "", "move X"},
    {"print_button", TListType::Zone, "North", &TfrmListing::cmdPrint, {}, "", "", "report menu"},
    {"print_key", TListType::Zone, "North", nullptr, {"alt+p"}, "", "", "report menu"},
    {"colour_menu", TListType::Category, "Lamps", nullptr, {"alt+v", "o"}, "", "Change Color", ""},
    // P is also View Pictures', below: P picks the first, Return opens it.
    {"place_menu",
     TListType::Room,
     "Cellar",
     nullptr,
     {"alt+v", "p", "Return"},
     "",
     "Select Place",
     ""},
    {"status_totals_menu",
     TListType::Category,
     "Lamps",
     nullptr,
     {"alt+v", "s"},
     "",
     "Active Status Totals",
     ""},
    {"pictures_menu",
     TListType::Category,
     "Lamps",
     nullptr,
     {"alt+v", "p"},
     "Pictures",
     "",
     "pictures C 2"},
};

class BrowserOpeningsDisplayTest : public BrowserCommandsDisplayTest,
                                   public ::testing::WithParamInterface<TOpening> {};

TEST_P(BrowserOpeningsDisplayTest, TheCommandOpensWhatItShould) {
  const TOpening& o = GetParam();
  ASSERT_TRUE(Run());
  const std::string caption =
      app::ListTypeOf(o.Letter)->Caption + std::string(o.Letter == TListType::Room ? "House" : "");
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    user.Gui([&] {
      app::Settings.RoomListPlace = 1;
      Main()->OpenListBrowser(o.Letter);
    });
    TfrmListing* browser = nullptr;
    ASSERT_TRUE(user.WaitUntil([&] {
      browser = dynamic_cast<TfrmListing*>(Main()->FindChild(caption));
      return browser && ui::display::OnScreen(browser);
    })) << caption;
    user.Activate(browser);
    user.Click(browser->ListGrid);
    ASSERT_NO_FATAL_FAILURE(Picks(user, browser, o.Row));
    user.Gui([&] { calls_.clear(); });
    if (o.Button) {
      user.Click(browser->*o.Button);
    } else {
      for (const std::string& key : o.Keys) {
        if (key.rfind("alt+v", 0) == 0) {
          ASSERT_TRUE(ui::display::OpenMenuByKey(user, key));
        } else {
          user.Key(key);
        }
      }
    }
    if (*o.ModalCaption) {
      ASSERT_TRUE(ui::display::WaitForModal(user, o.ModalCaption)) << Modal(user);
      const std::string name = o.Name;
      if (name == "colour_menu") {
        auto* chooser = *user.GuiValue<app::TfrmColor*>(
            [] { return dynamic_cast<app::TfrmColor*>(ui::Screen->ActiveForm()); });
        ASSERT_NE(chooser, nullptr);
        // Another than the delivered file's Navy.
        user.Click(chooser->Panels[6]);
        ASSERT_TRUE(user.WaitUntil([&] { return chooser->pnlColor->Caption() == "Teal"; }));
        user.Gui([&] { tallyo::test::Screenshot(chooser, "browser-colour-display"); });
        user.Click(chooser->cmdOK);
        ASSERT_TRUE(user.WaitUntil([&] { return browser->ColorIndex == 6; }));
        ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
        user.Gui([&] { tallyo::test::Screenshot(browser, "browser-teal-header-display"); });
      } else if (name == "place_menu") {
        auto* chooser = *user.GuiValue<app::TfrmSelectPlace*>(
            [] { return dynamic_cast<app::TfrmSelectPlace*>(ui::Screen->ActiveForm()); });
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(*user.GuiValue<std::string>([&] { return chooser->cbxPlace->Text(); }), "House");
        // The next place of the list.
        user.Key("Down");
        ASSERT_TRUE(user.WaitUntil([&] { return chooser->cbxPlace->Text() == "Shed"; }));
        user.Gui([&] { tallyo::test::Screenshot(chooser, "browser-select-place-display"); });
        user.Click(chooser->cmdOK);
        ASSERT_TRUE(user.WaitUntil([&] { return browser->Caption() == "Rooms in Shed"; }));
      } else {
        CloseModal(user, Close::Escape);
      }
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
          << Modal(user);
    }
    if (*o.Window) {
      ASSERT_TRUE(user.WaitUntil([&] {
        ui::TForm* opened = Main()->FindChild(o.Window);
        return opened && ui::display::OnScreen(opened);
      })) << "no window "
          << o.Window;
    }
    if (*o.Call) {
      ASSERT_TRUE(user.WaitUntil([&] {
        return std::any_of(calls_.begin(), calls_.end(),
                           [&](const std::string& call) { return call.rfind(o.Call, 0) == 0; });
      })) << "no call "
          << o.Call;
    }
    // The browser takes the keyboard again when nothing came over it.
    if (!*o.Window) {
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
      user.Click(browser->ListGrid);
      ASSERT_TRUE(ChildHasKeyboard(user, browser, [&] { return TakesKeys(browser); }));
    }
  });
  if (std::string(o.Name) == "colour_menu") {
    const schema::IntField field = app::ListTypeOf(TListType::Category)->ColorField;
    EXPECT_EQ(Live(std::string(field.Name).c_str())->AsInteger(), 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, BrowserOpeningsDisplayTest, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace apptest
