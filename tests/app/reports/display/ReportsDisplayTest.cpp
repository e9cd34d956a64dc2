// Covers: app/reports/ReportOptions, app/reports/ReportLaunch
// The options of an item report on a real display, as a user drives them:
// the main window's Reports menu opens ALL ITEMS, the arrow key chooses
// CONSOLIDATED, Alt+V previews the listing of the items under the report's
// title, Escape closes the preview and the options take keys again, Escape
// closes them, and the main window takes its input back; in a location
// report's options the place list in its group box drops down at a click;
// a report of the items in categories previews its grouped listing and, at
// a detail level, its item blocks; the value history previews an item's
// changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/main/MainForm.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportServices.h"
#include "platform/report/Preview.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ValuesFields.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"
#include "tests/verifier/VerifierFixture.h"

namespace {

using ui::display::TUser;

// The cast gives null whenever the active form is something else, such as the main window or a
// preview in front of the options. The answer therefore depends on the moment of the call, and the
// tests ask for it inside WaitUntil or GuiValue rather than straight from the user's lambda.
app::TfrmReportItems* Options() {
  return dynamic_cast<app::TfrmReportItems*>(ui::Screen->ActiveForm());
}

TEST(ReportsDisplayTest, TheOptionsPreviewAListingAndGiveTheMainWindowItsInputBack) {
  apptest::TDisplayProgram program;
  app::AddReportServices();
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main));
    // The window being up is not enough: the first menu key is held back until the program has
    // cleared its FirstPaint flag.
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    user.Key("alt+r");
    // The letters that follow are menu choices, so they must not be sent before the menu is there
    // to take them.
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("a");
    user.Key("o");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    // Options() is tested for null before its control is read, since the active form may not be
    // the options yet. Once this wait has succeeded, the next two steps use Options() without
    // testing it again.
    ASSERT_TRUE(user.WaitUntil(
        [] { return Options() && Options()->ActiveControl() == Options()->cbxItemBook; }));
    user.Key("Down");
    // The description is read only after the list has moved to its second entry; read straight
    // after the key, it could still describe the first one.
    ASSERT_TRUE(user.WaitUntil([] { return Options()->cbxItemBook->ItemIndex() == 1; }));
    // GuiValue returns an optional. With value_or a missing answer becomes an empty text that
    // fails the expectation, where a plain dereference would be undefined. The search lets the
    // sentence stand anywhere in the description's first line.
    EXPECT_NE(user.GuiValue<std::string>([] { return (*Options()->Description->Lines())[0]; })
                  .value_or("")
                  .find("Item Books will be CONSOLIDATED."),
              std::string::npos);
    user.Key("alt+v");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Print Preview - ALL ITEMS (Includes Boxed Items)"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    // The preview with the title bar the window manager draws for it.
    const auto framed = user.GuiValue<ui::TRect>([] {
      ui::TRect r = ui::display::ScreenRect(ui::Screen->ActiveForm());
      // The top is raised first because the bottom is measured from the raised top. A form from
      // 100 to 900 gives a strip from 70 to 230: 30 pixels above the form and 130 of the form
      // itself. A form at 10 is held at 0, as the strip may not start above the screen.
      r.Top = std::max(0, r.Top - 30);
      r.Bottom = std::min(r.Bottom, r.Top + 160);
      return r;
    });
    // A failed ASSERT returns from the user's lambda, so the dereference below is reached only
    // with a rectangle to use.
    ASSERT_TRUE(framed.has_value());
    ui::testing::SaveImage(user.ScreenImage(*framed),
                           tallyo::test::ScreenshotFile("report_items12_preview_caption_display"));
    user.Key("Escape");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    // Fetched only now that the preview is closed and the options are the active form again. While
    // the preview was in front, Options() would have given null.
    app::TfrmReportItems* options = *user.GuiValue<app::TfrmReportItems*>(Options);
    ASSERT_NE(options, nullptr);
    // TakesInput answers with a text, and the empty one is the pass; anything else is printed by
    // the failed expectation.
    EXPECT_EQ(ui::display::TakesInput(user, options, options->Description, 0), "");
    // The options as the display shows them, beside the test program.
    user.Gui([&] {
      EXPECT_TRUE(
          ui::testing::Grab(options, tallyo::test::ScreenshotFile("report_options_display")));
    });
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
}

// The location lists inside their group box take the user's click: the
// place list drops down.
TEST(ReportsDisplayTest, TheLocationListsDropDownAtAClick) {
  apptest::TDisplayProgram program;
  app::AddReportServices();
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  // Declared outside the user's lambda because the handler set on the list below holds a reference
  // to it for as long as the box is open.
  bool dropped = false;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    user.Key("alt+r");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("l");
    user.Key("x");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    app::TfrmReportItems* options = *user.GuiValue<app::TfrmReportItems*>(Options);
    ASSERT_NE(options, nullptr);
    user.Gui([&] {
      // The handler has to be in place before the click, or the drop would go unrecorded. Being
      // assigned, it takes the place of any handler the list already had for this event.
      options->cbxPlace->OnDropDown = [&](ui::TObject*) { dropped = true; };
      EXPECT_TRUE(ui::testing::Grab(
          options, tallyo::test::ScreenshotFile("report_options_locations_display")));
    });
    user.Click(options->cbxPlace);
    EXPECT_TRUE(user.WaitUntil([&] { return dropped; }));
    // Escape closes the list, then the options: the second Escape waits
    // until the list is up and then closed, so that it reaches the form.
    ASSERT_TRUE(user.WaitUntil([&] { return options->cbxPlace->DroppedDown(); }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([&] { return !options->cbxPlace->DroppedDown(); }));
    // The options must still be up here, which shows that the first Escape closed the list alone.
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
  });
}

// A book with two tools in it: the items in categories, listed, then in
// light detail.
TEST(ReportsDisplayTest, TheItemsInCategoriesPreviewTheirListingAndTheirDetail) {
  apptest::TDisplayProgram program;
  {
    using verifier::test::Entry;
    using verifier::test::Item;
    using verifier::test::Link;
    using verifier::test::Make;
    // The records go into the program's data folder after the program object has made it known and
    // before Start, so they are already there when the program comes up.
    tallyo::test::FixtureDatabase db(program.DataFolder(),
                                     tallyo::test::FixtureDatabase::Start::Existing);
    db.Add(Make("Books", {{schema::books::Bookset, 0},
                          {schema::books::Book, 25},
                          {schema::books::UpperName, "KITCHEN"},
                          {schema::books::Name, "Kitchen"}}));
    db.Add(Entry(0, "C", 0, 1, "Tools", {}));
    // The numbers tie the records together: 25 is the book added above and 1 the category "Tools".
    // Each item names the category in its own fields and also gets a link from category 1 to its
    // book and name, so a change to either number must be made in all of these places.
    for (const char* name : {"Lamp", "Toaster"}) {
      db.Add(Item(25, name,
                  {{schema::items::Status, "1"},
                   {schema::items::Category, 1},
                   {schema::items::CategoryName, "Tools"},
                   {schema::items::CurrentValue, 10}}));
      db.Add(Link("C", 0, 1, 25, name));
    }
    db.Close();
  }
  app::AddReportServices();
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  // Holds one page list for each detail level, in the order of the loop: index 0 is the listing,
  // index 1 the light detail.
  std::vector<std::shared_ptr<const report::TPageList>> runs;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.BringUpMain(user));
    ASSERT_TRUE(apptest::TypeCommand(user, {"alt+r", "c"}));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    app::TfrmReportItems* options = *user.GuiValue<app::TfrmReportItems*>(Options);
    ASSERT_NE(options, nullptr);
    // The level also picks the picture's name: level 0 saves report_items14_preview_display and
    // level 3 report_items18_preview_display.
    for (int level : {0, 3}) {
      user.Gui([&] { options->cbxDetailLevel->SetItemIndex(level); });
      user.Key("alt+v");
      ASSERT_TRUE(ui::display::WaitForModal(user, "Print Preview - ITEMS IN CATEGORIES"))
          << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      user.Gui([&] {
        auto* preview = dynamic_cast<report::TPreviewForm*>(ui::Screen->ActiveForm());
        ASSERT_NE(preview, nullptr);
        // A page list of its own is made while the preview is open, so the texts can be checked
        // after the preview and the options have closed.
        runs.push_back(std::make_shared<report::TPageList>(preview->Pages()));
        EXPECT_TRUE(ui::testing::Grab(
            preview, tallyo::test::ScreenshotFile(
                         "report_items" + std::string(level ? "18" : "14") + "_preview_display")));
      });
      user.Key("Escape");
      // The options must be in front again before the next round sets another level and sends
      // Alt+V to them.
      ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"))
          << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    }
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
  // A failed ASSERT inside AsUser leaves only the lambda it stands in, and the test goes on from
  // here. The count is checked before the indexing, as a run that stopped early leaves fewer than
  // two lists.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]->TextOf("QRTitle1"), "ITEMS IN ALL CATEGORIES");
  EXPECT_EQ(runs[0]->TextOf("QRLabel20"), "Lamp");
  EXPECT_EQ(runs[1]->TextOf("ReportType"), "Light Detail");
  EXPECT_EQ(runs[1]->TextOf("QRItemName"), "Lamp");
}

// The value history from the Reports menu: Alt+O reaches its report type,
// the arrow key includes the history, Alt+V previews the lamp's block and
// its change.
TEST(ReportsDisplayTest, TheValueHistoryPreviewsAnItemsChanges) {
  apptest::TDisplayProgram program;
  {
    using verifier::test::Item;
    using verifier::test::Make;
    tallyo::test::FixtureDatabase db(program.DataFolder(),
                                     tallyo::test::FixtureDatabase::Start::Existing);
    db.Add(Make("Books", {{schema::books::Bookset, 0},
                          {schema::books::Book, 25},
                          {schema::books::UpperName, "KITCHEN"},
                          {schema::books::Name, "Kitchen"}}));
    db.Add(Item(25, "Lamp",
                {{schema::items::Status, "1"},
                 {schema::items::CurrentValue, 100},
                 {schema::items::ValueType, 1},
                 {schema::items::PercentChange, 5.0},
                 {schema::items::ChangeApplied, true}}));
    // The change belongs to the lamp through ItemKey, the item's name in capitals. Only the first
    // slot is filled and marked in use: the value goes from 105 to 100, and the 100 agrees with
    // the item's current value.
    db.Add(Make("Values", {{schema::values::Bookset, 0},
                           {schema::values::ItemKey, "LAMP"},
                           {schema::values::Record, 1},
                           {schema::values::Slots[0].ChangeDate, rtl::EncodeDate(2024, 1, 31)},
                           {schema::values::Slots[0].ValueBefore, 105},
                           {schema::values::Slots[0].ValueAfter, 100},
                           {schema::values::Slots[0].InUse, true}}));
    db.Close();
  }
  app::AddReportServices();
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  std::shared_ptr<const report::TPageList> pages;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.BringUpMain(user));
    ASSERT_TRUE(apptest::TypeCommand(user, {"alt+r", "v"}));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    app::TfrmReportItems* options = *user.GuiValue<app::TfrmReportItems*>(Options);
    ASSERT_NE(options, nullptr);
    user.Key("alt+o");
    // The arrow key goes to whichever control has the keyboard, so Down has to wait until Alt+O
    // has moved it to this list.
    ASSERT_TRUE(user.WaitUntil([&] { return options->ActiveControl() == options->cbxPrintOrder; }));
    user.Key("Down");
    ASSERT_TRUE(user.WaitUntil([&] { return options->cbxPrintOrder->ItemIndex() == 1; }));
    user.Key("alt+v");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Print Preview - VALUE HISTORY"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    user.Gui([&] {
      auto* preview = dynamic_cast<report::TPreviewForm*>(ui::Screen->ActiveForm());
      ASSERT_NE(preview, nullptr);
      pages = std::make_shared<report::TPageList>(preview->Pages());
      EXPECT_TRUE(ui::testing::Grab(
          preview, tallyo::test::ScreenshotFile("report_items24_preview_display")));
    });
    user.Key("Escape");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
  // Still null if the user's steps stopped before the preview was copied, so this guards the reads
  // below.
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->TextOf("QRTitle1"), "VALUE HISTORY FOR ITEMS");
  EXPECT_EQ(pages->TextOf("ReportType"), "Include History");
  EXPECT_EQ(pages->TextOf("hdrItem"), "Lamp");
  // The stored date January 31, 2024 is printed month first, and a day above 12 makes a swapped
  // order show.
  EXPECT_EQ(pages->TextOf("lblChanged"), "01/31/2024");
  // This is the slot's ValueAfter, 100, printed with two decimals; the value before the change
  // would read 105.
  EXPECT_EQ(pages->TextOf("lblNewValue"), "100.00");
}

}  // namespace
