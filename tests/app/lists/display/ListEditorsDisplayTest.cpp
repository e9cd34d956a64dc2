// Covers: app/lists/ListEditor, app/lists/NewList
// The list editors on a real display, as a user drives them from their
// browsers: the category browser's New opens the editor modally with the
// keyboard in its name box, typed letters and Return add the category and
// close it, the grid shows it; Edit opens it on the selected entry, PgDn
// shows the next one and Escape closes it; the zone browser's New takes a
// typed name and Return the same way.
#include <gtest/gtest.h>

#include <string>

#include "app/lists/Category.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/NewList.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::TfrmListing;
using ui::display::TUser;

class ListEditorsDisplayTest : public ListWindowsTest {
 protected:
  ListEditorsDisplayTest() { app::AddListServices(); }
  ~ListEditorsDisplayTest() override { app::InstallListingCommands(nullptr); }

  static Rows EditorRows() {
    Rows rows = StartRows();
    verifier::test::Change(rows, "System", {{"SC0000", 0}}, {{"SC0840", 3}, {"SC0900", 2}});
    return rows;
  }
  TfrmListing* Browser(const char* caption) const {
    return dynamic_cast<TfrmListing*>(Main()->FindChild(caption));
  }
  static void Type(TUser& user, const std::string& text) {
    for (char c : text) user.Key(c == ' ' ? "space" : std::string(1, c));
  }
};

TEST_F(ListEditorsDisplayTest, TheEditorsTakeTheirKeysFromTheirBrowsers) {
  ASSERT_TRUE(Run(EditorRows()));
  Main()->OpenListBrowser(app::TListType::Category);
  TfrmListing* categories = Browser("Categories");
  ASSERT_NE(categories, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(categories); }));
    user.Activate(categories);
    user.Click(categories->cmdNew);
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Category"));
    Type(user, "Books");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.WaitUntil([&] { return categories->SelectedName() == "Books"; }));
    user.Click(categories->cmdEdit);
    ASSERT_TRUE(ui::display::WaitForModal(user, " Edit Category"));
    user.Key("Next");  // PgDn: Lamps after Books
    ASSERT_TRUE(user.WaitUntil([] {
      auto* editor = dynamic_cast<app::TfrmCategory*>(ui::Screen->ActiveForm());
      return editor && editor->edtCategory->Text() == "Lamps";
    }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.WaitUntil([&] { return categories->SelectedName() == "Lamps"; }));
  });
  Main()->OpenListBrowser(app::TListType::Zone);
  TfrmListing* zones = Browser("Zones");
  ASSERT_NE(zones, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(zones); }));
    user.Activate(zones);
    user.Click(zones->cmdNew);
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Zone"));
    Type(user, "Attic");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.WaitUntil([&] { return zones->SelectedName() == "Attic"; }));
  });
}

}  // namespace
}  // namespace apptest
