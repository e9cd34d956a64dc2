// Covers: app/jobs/CategoryItems
// The item mover on a real display, as its user runs it from the Edit
// menu: the book mover takes the keyboard, Tab visits its choices and the
// item list before the buttons, every control fits, a letter typed in the
// To choice picks the book, Select All and Apply move the lines by their
// accelerators, and Escape closes it with the keyboard back on the main
// window; the category mover's OK by its accelerator. The pictures are
// taken from the display.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/jobs/CategoryItems.h"
#include "app/jobs/JobServices.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"
#include "tests/common/WindowChecks.h"

namespace apptest {
namespace {

using ui::display::TUser;

class CategoryItemsDisplayTest : public EditorTest {
 protected:
  CategoryItemsDisplayTest() { app::AddJobServices(); }

  static app::TfrmCategoryItems* Mover() {
    return dynamic_cast<app::TfrmCategoryItems*>(ui::Screen->ActiveForm());
  }
};

TEST_F(CategoryItemsDisplayTest, TheBookMoverTakesItsKeysAndMovesTheSelectedLines) {
  ASSERT_TRUE(Run(EditorRows()));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    user.GuiLater([&] { Main()->TransferItemsBetweenBooks1Click(); });
    ASSERT_TRUE(ui::display::WaitForModal(user, "Move Items Between Books"));
    app::TfrmCategoryItems* mover = *user.GuiValue<app::TfrmCategoryItems*>(Mover);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(tallyo::test::FitReport(user, mover), "");
    EXPECT_EQ(tallyo::test::TabReport(user, mover), "");
    // The garage's drill and saw; To on the kitchen by its accelerator and
    // a letter.
    user.Key("alt+o");
    user.Key("k");
    ASSERT_TRUE(user.WaitUntil([&] { return mover->cbxTo->Text() == "Kitchen"; }));
    user.Key("alt+l");
    ASSERT_TRUE(user.WaitUntil([&] { return mover->ItemListBox1->SelCount() == 2; }));
    ui::testing::SaveImage(
        user.ScreenImage(*user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(mover); })),
        tallyo::test::ScreenshotFile("item_mover_display_books"));
    user.Key("alt+a");
    ASSERT_TRUE(user.WaitUntil([&] { return mover->ItemLines.empty(); }));
    EXPECT_EQ(ui::display::ModalCaption(), "Move Items Between Books") << "Apply keeps it open";
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    EXPECT_TRUE(ui::display::GetsKeyboard(user, Main())) << user.DescribeKeyboard();
  });
  zdb::TZDBTable& items = *app::DataMod->Items;
  app::TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
  EXPECT_TRUE(items.LocateKey({0, 25, "DRILL"}));
  EXPECT_TRUE(items.LocateKey({0, 25, "SAW"}));
  ASSERT_TRUE(ExitOnDisplay());
  End();
  ExpectVerifiedClosed("the books' mover");
}

TEST_F(CategoryItemsDisplayTest, TheCategoryMoverShowsItsBookRowAndItsLines) {
  ASSERT_TRUE(Run(EditorRows()));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    user.GuiLater([&] { Main()->TransferItemsBetweenCategories1Click(); });
    ASSERT_TRUE(ui::display::WaitForModal(user, "Move Items Between Categories"));
    app::TfrmCategoryItems* mover = *user.GuiValue<app::TfrmCategoryItems*>(Mover);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(tallyo::test::FitReport(user, mover), "");
    EXPECT_EQ(tallyo::test::TabReport(user, mover), "");
    // From the tools: the lamp and the toaster.
    user.Key("alt+e");
    user.Key("t");
    ASSERT_TRUE(user.WaitUntil([&] {
      return mover->cbxFrom->Text() == "Tools" && mover->ItemLines.size() == 2 &&
             mover->KeyOfLine(0) == "LAMP";
    }));
    ui::testing::SaveImage(
        user.ScreenImage(*user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(mover); })),
        tallyo::test::ScreenshotFile("item_mover_display_categories"));
    // Alt+K is OK's (the book row's label leaves it alone): the lamp, the
    // selected line, goes to the unassigned category and the window closes.
    user.Key("alt+k");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    EXPECT_TRUE(ui::display::GetsKeyboard(user, Main())) << user.DescribeKeyboard();
  });
  zdb::TZDBTable& items = *app::DataMod->Items;
  app::TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
  ASSERT_TRUE(items.LocateKey({0, 25, "LAMP"}));
  EXPECT_EQ(items.FieldByName("IT0070")->AsInteger(), 0);
  ASSERT_TRUE(ExitOnDisplay());
  End();
  ExpectVerifiedClosed("the categories' mover");
}

}  // namespace
}  // namespace apptest
