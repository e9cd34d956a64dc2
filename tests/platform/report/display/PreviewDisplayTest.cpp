// The report preview on a real display: opened from a main window's menu
// and closed with its Close button, Escape and the close box, it leaves
// the main window taking keys, clicks and menus again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/report/Report.h"
#include "platform/ui/Forms.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/platform/ui/display/TestMainWindow.h"

namespace reporttest {
namespace {

using ui::display::TUser;

TEST(PreviewDisplayTest, EachClosingOfThePreviewGivesTheMainWindowItsInputBack) {
  ReportBuilder b;
  std::unique_ptr<dbtest::MemDataSet> ds = MakeRows("a a a a");
  b.report->SetDataSet(ds.get());
  b.report->SetReportTitle("Listing");
  b.Label(b.Band(rbPageHeader, "PH", 30), "Title", 0, 0, "Item Listing");
  std::unique_ptr<uitest::TMainWindow> main(ui::Create<uitest::TMainWindow>(nullptr));
  ui::Application->SetMainForm(main.get());
  main->AddCommand("&Preview", [&] { b.report->Preview(); });
  main->Show();
  const struct {
    const char* name;
    std::function<void(TUser&)> close;
  } closings[] = {
      {"Close", [](TUser& u) { u.ClickModalButton("Close"); }},
      {"Escape", [](TUser& u) { u.Key("Escape"); }},
      {"close box", [](TUser& u) { u.CloseModalBox(); }},
  };
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main.get()));
    for (const auto& closing : closings) {
      SCOPED_TRACE(closing.name);
      user.Key("alt+f");
      ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
      user.Key("p");
      ASSERT_TRUE(ui::display::WaitForModal(user, "Print Preview - Listing"));
      closing.close(user);
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
      EXPECT_EQ(ui::display::TakesInput(user, main.get(), main->panel, 'F'), "");
    }
  });
  ui::Application->SetMainForm(nullptr);
}

}  // namespace
}  // namespace reporttest
