// Covers: app/lists/ListEditor, app/lists/NewList, app/lists/Entity
// The list editors on a real display, as a user drives them from their
// browsers: the category browser's New opens the editor modally with the
// keyboard in its name box, typed letters and Return add the category and
// close it, the grid shows it; Edit opens it on the selected entry, PgDn
// shows the next one and Escape closes it; the zone browser's New takes a
// typed name and Return the same way; the entity and place editors alike
// from the entities' and places' browsers, F2 switching a place's panels.
#include <gtest/gtest.h>

#include <string>

#include "app/lists/Category.h"
#include "app/lists/Entity.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/NewList.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/SystemFields.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::TfrmListing;
using ui::display::TUser;

// Each test starts the program on the same prepared rows, opens a browser from its own body, then
// passes AsUser a script of keys and clicks. The scripts advance by waiting: after each input that
// matters they wait for a caption, a selection or a field text, so the next key reaches the window
// meant for it. Both tests run two browsers in turn on one running program, so the second script
// relies on the main window the first brought up.
class ListEditorsDisplayTest : public ListWindowsTest {
 protected:
  // Runs before the test body, so the list services are in place when Run starts the program.
  ListEditorsDisplayTest() { app::AddListServices(); }
  // The port is set through a free function and not held by the fixture, so it is emptied here and
  // nothing installed stays for the next test.
  ~ListEditorsDisplayTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // The next numbers must lie past the entries StartRows already holds, or an added entry would
  // take a number in use: Bob is entity 2, so NextEntity is 3.
  static Rows EditorRows() {
    Rows rows = StartRows();
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextCategory, 3},
                            {schema::system::NextZone, 2},
                            {schema::system::NextEntity, 3},
                            {schema::system::NextPlace, 3}});
    return rows;
  }
  // Null when the child found is no TfrmListing, hence the check after each call.
  TfrmListing* Browser(const char* caption) const {
    return dynamic_cast<TfrmListing*>(Main()->FindChild(caption));
  }
  // Each character serves as its own key name, apart from the space. Other punctuation would need
  // its named key added here.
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
    // WaitUntil asks its condition on the GUI thread, so the lambdas may read the controls
    // directly.
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(categories); }));
    user.Activate(categories);
    user.Click(categories->cmdNew);
    // Typing has to wait for the editor: in a browser, a letter moves the grid's selection
    // instead.
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Category"));
    Type(user, "Books");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    // Edit below opens the selected entry, so the new one must be selected first.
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
    // The browser follows the editor: it was opened on Books, stepped to Lamps, and Lamps is what
    // stays selected.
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

TEST_F(ListEditorsDisplayTest, TheEntityAndPlaceEditorsTakeTheirKeysFromTheirBrowsers) {
  ASSERT_TRUE(Run(EditorRows()));
  // Looked up afresh at each call, and null while another form is active. It serves places too,
  // whose editor is the same TfrmEntity.
  auto editor = [] { return dynamic_cast<app::TfrmEntity*>(ui::Screen->ActiveForm()); };
  Main()->OpenListBrowser(app::TListType::Entity);
  TfrmListing* entities = Browser("Entities");
  ASSERT_NE(entities, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(entities); }));
    user.Activate(entities);
    user.Click(entities->cmdNew);
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Entity"));
    Type(user, "Acme");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.WaitUntil([&] { return entities->SelectedName() == "Acme"; }));
    user.Click(entities->cmdEdit);
    ASSERT_TRUE(ui::display::WaitForModal(user, " Edit Entity"));
    user.Key("Next");  // PgDn: Bob after Acme
    ASSERT_TRUE(user.WaitUntil([&] { return editor() && editor()->txtName->Text() == "Bob"; }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.WaitUntil([&] { return entities->SelectedName() == "Bob"; }));
  });
  Main()->OpenListBrowser(app::TListType::Place);
  TfrmListing* places = Browser("Places");
  ASSERT_NE(places, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(places); }));
    user.Activate(places);
    user.Click(places->cmdNew);
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Place"));
    Type(user, "Barn");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.WaitUntil([&] { return places->SelectedName() == "Barn"; }));
    user.Click(places->cmdEdit);
    ASSERT_TRUE(ui::display::WaitForModal(user, " Edit Place"));
    // Read before F2, so the test holds whichever panel the settings start with.
    const bool contact = app::Settings.ContactPanelShown;
    user.Key("F2");
    ASSERT_TRUE(user.WaitUntil([&] { return app::Settings.ContactPanelShown != contact; }));
    // The totals show when the contact panel does not. If contact was true, F2 turns the setting
    // false and dbTotals[0] becomes visible, which equals the old value.
    ASSERT_TRUE(
        user.WaitUntil([&] { return editor() && editor()->dbTotals[0]->Visible() == contact; }));
    // F2 is no change to the entry: Escape must close the editor without a question, or the wait
    // for an empty caption fails.
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
  });
}

}  // namespace
}  // namespace apptest
