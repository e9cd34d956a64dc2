// Covers: app/items/FindItem
// The item search on a real display, as a user drives it: Ctrl+F in the
// main window opens it with the keyboard, a typed text and Enter find the
// item, whose book's item list then opens behind the dialog on it (the
// dialog stays open), and Escape closes the search, giving that list the
// keyboard.
#include <gtest/gtest.h>

#include <string>

#include "app/items/FindItem.h"
#include "app/main/ItemList.h"
#include "platform/ui/Testing.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using ui::display::TUser;

class FindItemDisplayTest : public EditorTest {};

app::TFindItem* OpenSearch() {
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<app::TFindItem*>(ui::Screen->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

TEST_F(FindItemDisplayTest, CtrlFOpensItEnterShowsTheFoundItemAndEscapeClosesIt) {
  ASSERT_TRUE(Run(EditorRows()));
  app::TMainForm* main = Main();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main));
    user.Key("ctrl+f");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Find Item - Global Search"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    // The delivered file closes the search on a find; this user keeps it.
    user.Gui([] { OpenSearch()->ckbClose->SetChecked(false); });
    for (const char* key : {"s", "a", "w", "Return"}) user.Key(key);
    auto garageOnSaw = [&] {
      auto* list = dynamic_cast<app::TItemList*>(main->FindChild("Item List: Garage"));
      return list && ui::display::OnScreen(list) &&
             list->ItemTable->FieldByName("IT0020")->AsString() == "SAW";
    };
    ASSERT_TRUE(user.WaitUntil(garageOnSaw)) << "the found item is not shown";
    ASSERT_TRUE(ui::display::WaitForModal(user, "Find Item - Global Search")) << "it stays open";
    EXPECT_EQ(*user.GuiValue<std::string>([] { return OpenSearch()->StatusBar->SimpleText(); }),
              " FOUND  'Saw'");
    user.Gui([&] {
      EXPECT_TRUE(
          ui::testing::Grab(OpenSearch(), tallyo::test::ScreenshotFile("find_item_display")));
      EXPECT_TRUE(ui::testing::Grab(main, tallyo::test::ScreenshotFile("find_item_found_display")));
    });
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    EXPECT_TRUE(ui::display::GetsKeyboard(user, main->FindChild("Item List: Garage")))
        << "the found item's list has not the keyboard: " << user.DescribeKeyboard();
  });
}

}  // namespace
}  // namespace apptest
