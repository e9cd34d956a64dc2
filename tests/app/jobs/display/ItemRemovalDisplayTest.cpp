// Covers: app/jobs/ItemRemoval
// The removal by status on a real display, as its user runs it from the
// Edit menu with the keyboard: the book chosen, the sold items checked by
// their accelerator, Apply, No to the listing and Yes to the removal, the
// counts window, and OK closing the window without a second run; the
// keyboard is back on the main window.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/jobs/ItemRemoval.h"
#include "app/jobs/JobServices.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using ui::display::TUser;

class ItemRemovalDisplayTest : public EditorTest {
 protected:
  ItemRemovalDisplayTest() { app::AddJobServices(); }

  template <class Form>
  static Form* Shown() {
    for (int i = 0; i < ui::Screen->FormCount(); ++i)
      if (auto* form = dynamic_cast<Form*>(ui::Screen->Forms(i))) return form;
    return nullptr;
  }
  template <class Form>
  static void Shoot(TUser& user, const std::string& name) {
    const auto rect = user.GuiValue<ui::TRect>([] {
      Form* form = Shown<Form>();
      return form ? ui::display::ScreenRect(form) : ui::TRect{};
    });
    ASSERT_TRUE(rect.has_value());
    ui::testing::SaveImage(user.ScreenImage(*rect), tallyo::test::ScreenshotFile(name));
  }
};

TEST_F(ItemRemovalDisplayTest, TheSoldLampGoesWithTheKeyboardAndOkThenOnlyCloses) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::Status, "6"}});
  // The stored totals of the sold lamp: the start recovers them, as after a
  // run that did not end.
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::OpenFlag, true}});
  ASSERT_TRUE(Run(rows));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    user.Key("alt+e");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("r");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Remove Items By Status"));
    // The book list has the keyboard: Down picks all the item books.
    user.Key("Down");
    ASSERT_TRUE(user.WaitUntil(
        [] { return Shown<app::TfrmItemRemoval>()->cbxItemBook->ItemIndex() == 1; }));
    user.Key("alt+s");
    ASSERT_TRUE(user.WaitUntil([] { return Shown<app::TfrmItemRemoval>()->ckbSold->Checked(); }));
    Shoot<app::TfrmItemRemoval>(user, "item_removal_display_chosen");
    user.Key("alt+a");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo for Windows"));
    EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalText).value_or("").find("Click YES"),
              0u);
    user.Key("alt+n");
    // The second question, in the same box, answered once it has the
    // keyboard.
    ASSERT_TRUE(user.WaitUntil(
        [] { return ui::display::ModalText().find("Click YES to proceed") != std::string::npos; }));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo for Windows"));
    user.Key("alt+y");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Items Removed"));
    EXPECT_EQ(user.GuiValue<std::string>(
                  [] { return Shown<app::TfrmRemoveTotals>()->pnlSold->Caption(); }),
              std::string("1  "));
    Shoot<app::TfrmRemoveTotals>(user, "item_removal_display_counts");
    user.Key("alt+k");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Remove Items By Status"));
    // The same choices were just applied: OK closes without asking again.
    user.Key("alt+k");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    EXPECT_TRUE(ui::display::GetsKeyboard(user, Main())) << user.DescribeKeyboard();
  });
  zdb::TZDBTable& items = *app::DataMod->Items;
  app::TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
  EXPECT_FALSE(items.LocateKey({0, 25, "LAMP"}));
  EXPECT_TRUE(items.LocateKey({0, 25, "TOASTER"}));
  ASSERT_TRUE(ExitOnDisplay());
  End();
  ExpectVerifiedClosed("the removal by status");
}

}  // namespace
}  // namespace apptest
