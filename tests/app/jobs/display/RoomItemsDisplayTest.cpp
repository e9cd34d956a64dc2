// Covers: app/jobs/RoomItems
// The location mover on a real display, as its user moves the lamp from
// the house's cellar to the shed: Edit > Move Items > Move Items Between
// Locations, the cellar chosen with the keyboard, its lamp drawn in the
// list and clicked, the shed chosen on the To side, OK; the keyboard is
// back on the main window and the lamp is in the shed.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/jobs/JobServices.h"
#include "app/jobs/RoomItems.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using ui::display::TUser;

class RoomItemsDisplayTest : public EditorTest {
 protected:
  RoomItemsDisplayTest() { app::AddJobServices(); }

  static app::TfrmRoomItems* Mover() {
    for (int i = 0; i < ui::Screen->FormCount(); ++i)
      if (auto* form = dynamic_cast<app::TfrmRoomItems*>(ui::Screen->Forms(i))) return form;
    return nullptr;
  }
};

TEST_F(RoomItemsDisplayTest, TheLampMovesToTheShedByKeyboardAndMouse) {
  ASSERT_TRUE(Run(EditorRows()));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    user.Key("alt+e");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("m");
    user.Key("l");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Move Items Between Locations"));
    // The first place is chosen; Tab to its rooms and Down to the cellar.
    user.Key("Tab");
    user.Key("Down");
    ASSERT_TRUE(user.WaitUntil([] { return Mover()->ListBox->Items()->Count() == 1; }));
    // To the shed: three fields on, the To side's place.
    for (int i = 0; i < 3; ++i) user.Key("Tab");
    user.Key("Down");
    user.Key("Down");
    ASSERT_TRUE(user.WaitUntil([] { return Mover()->ToPlaceNo == 2; })) << user.DescribeKeyboard();
    app::TfrmRoomItems* mover = *user.GuiValue<app::TfrmRoomItems*>(Mover);
    user.Click(mover->ListBox, 60, 9);
    ASSERT_TRUE(user.WaitUntil([&] { return mover->ListBox->Selected(0); }));
    const auto rect = user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(mover); });
    ui::testing::SaveImage(user.ScreenImage(*rect),
                           tallyo::test::ScreenshotFile("location_mover_display_lamp"));
    user.Key("alt+o");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    EXPECT_TRUE(ui::display::GetsKeyboard(user, Main())) << user.DescribeKeyboard();
  });
  zdb::TZDBTable& items = *app::DataMod->Items;
  app::TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
  ASSERT_TRUE(items.LocateKey({0, 25, "LAMP"}));
  EXPECT_EQ(items.FieldByName("IT0110")->AsInteger(), 2);
  EXPECT_EQ(items.FieldByName("IT0130")->AsString(), "Shed");
  EXPECT_EQ(items.FieldByName("IT0100")->AsInteger(), 0);
  ASSERT_TRUE(ExitOnDisplay());
  End();
  ExpectVerifiedClosed("the location mover");
}

}  // namespace
}  // namespace apptest
