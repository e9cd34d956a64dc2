// Covers: app/reports/PrintBox, app/reports/ReportItems36
// The print box on a real display, as a user reaches it from the kitchen's
// item list: Alt+P opens it with the keyboard on the detail's button,
// Alt+E chooses light detail, Alt+D previews the lamp's detail, Escape
// comes back to the box, Alt+B opens the report options on the kitchen's
// items, Escape comes back again, Escape closes the box and the item list
// takes its input back; the box and the detail's preview pictured.
#include <gtest/gtest.h>

#include "app/reports/PrintBox.h"
#include "platform/report/Preview.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/reports/display/EveryWindow.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using ui::display::TUser;

class PrintBoxDisplayTest : public EveryWindowTest {};

std::string Modal(TUser& user) {
  return *user.GuiValue<std::string>(ui::display::ModalCaption);
}

TEST_F(PrintBoxDisplayTest, FromTheItemListTheDetailAndTheBooksReportAndBackToTheList) {
  ASSERT_TRUE(Started());
  std::shared_ptr<const report::TPageList> detail;
  std::string optionsBook;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(MainUp(user));
    auto* list = dynamic_cast<app::TItemList*>(everywindow::Kitchen(user, *this));
    ASSERT_NE(list, nullptr);
    user.Key("alt+p");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Print Item or Items")) << "shows " << Modal(user);
    app::TfrmPrintBox* box = ModalOf<app::TfrmPrintBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(user.WaitUntil([&] { return box->ActiveControl() == box->bbtnPrintDetail; }));
    user.Gui([&] {
      EXPECT_TRUE(ui::testing::Grab(box, tallyo::test::ScreenshotFile("print_box_display")));
    });
    user.Key("alt+e");
    ASSERT_TRUE(user.WaitUntil([&] { return box->rbtnLightDetail->Checked(); }));
    user.Key("alt+d");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Print Preview - Detail For A Single Item"))
        << "shows " << Modal(user);
    user.Gui([&] {
      auto* preview = dynamic_cast<report::TPreviewForm*>(ui::Screen->ActiveForm());
      ASSERT_NE(preview, nullptr);
      detail = std::make_shared<report::TPageList>(preview->Pages());
      EXPECT_TRUE(
          ui::testing::Grab(preview, tallyo::test::ScreenshotFile("report_items36_display")));
    });
    user.Key("Escape");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Print Item or Items")) << "shows " << Modal(user);
    user.Key("alt+b");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports")) << "shows " << Modal(user);
    optionsBook = *user.GuiValue<std::string>([] {
      auto* options = dynamic_cast<app::TfrmReportItems*>(ui::Screen->ActiveForm());
      return options ? app::ChosenText(options->cbxItemBook) : std::string();
    });
    user.Key("Escape");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Print Item or Items")) << "shows " << Modal(user);
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << "still modal: " << Modal(user);
    EXPECT_EQ(ui::display::TakesInput(user, list, list->ItemsGrid, 0), "");
  });
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->TextOf("ReportType"), "Light Detail w/o Image");
  EXPECT_EQ(detail->TextOf("QRItemName"), "Lamp");
  EXPECT_EQ(optionsBook, "Kitchen");
}

}  // namespace
}  // namespace apptest
