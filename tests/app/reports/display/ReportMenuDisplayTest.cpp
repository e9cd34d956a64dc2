// Covers: app/reports/ReportMenu, app/reports/MenuChanges, app/reports/MenuLaunch
// The report menu of item books and list types on a real display, as a
// user drives it: opened from the main window's Reports menu by keys (Print
// Item Books, Print List Types > Print Categories), a level chosen with
// the arrow keys and put back by its Home button's click, Alt+V previews
// the report, Escape closes
// the preview and the menu takes keys again, Escape closes the menu and the
// main window takes its input back.
#include <gtest/gtest.h>

#include "app/main/MainForm.h"
#include "app/reports/ReportMenu.h"
#include "app/reports/ReportServices.h"
#include "platform/report/Preview.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/app/reports/display/EveryWindow.h"
#include "tests/common/Screenshots.h"
#include "tests/verifier/VerifierFixture.h"

namespace {

using ui::display::TUser;

app::TfrmReportMenu* Menu() {
  return dynamic_cast<app::TfrmReportMenu*>(ui::Screen->ActiveForm());
}

// Two books and a category to print.
void WriteInventory(apptest::TDisplayProgram& program) {
  using verifier::test::Entry;
  using verifier::test::Make;
  tallyo::test::FixtureDatabase db(program.DataFolder(),
                                   tallyo::test::FixtureDatabase::Start::Existing);
  db.Add(Make("Books", {{schema::books::Bookset, 0},
                        {schema::books::Book, 25},
                        {schema::books::UpperName, "KITCHEN"},
                        {schema::books::Name, "Kitchen"}}));
  db.Add(Make("Books", {{schema::books::Bookset, 0},
                        {schema::books::Book, 26},
                        {schema::books::UpperName, "GARAGE"},
                        {schema::books::Name, "Garage"}}));
  db.Add(Entry(0, "C", 0, 1, "Tools",
               {{schema::lists::ItemCount, 2}, {schema::lists::CurrentValue, 20}}));
  db.Close();
}

struct Opening {
  const char* name;
  // Opens the menu from the main window, the user's way.
  std::function<void(TUser&, app::TMainForm*)> open;
  const char* heading;
  const char* preview;  // a text of the previewed report
  const char* previewCaption;
};

void PrintTo(const Opening& o, std::ostream* os) {
  *os << o.name;
}

class ReportMenuDisplayTest : public ::testing::TestWithParam<Opening> {};

TEST_P(ReportMenuDisplayTest, OpensFromTheMainWindowPreviewsAndGivesTheInputBack) {
  const Opening& o = GetParam();
  apptest::TDisplayProgram program;
  WriteInventory(program);
  app::AddReportServices();
  ASSERT_TRUE(program.Start());
  app::TMainForm* main = program.Main();
  std::shared_ptr<const report::TPageList> pages;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(program.BringUpMain(user));
    o.open(user, main);
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    app::TfrmReportMenu* menu = *user.GuiValue<app::TfrmReportMenu*>(Menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(*user.GuiValue<std::string>([&] { return menu->lblReport->Caption(); }), o.heading);
    // The detail level has the keyboard; Down chooses DETAIL LISTING.
    ASSERT_TRUE(user.WaitUntil([&] {
      return menu->ActiveControl() == menu->cbxDetail || menu->ActiveControl() == menu->cbxListType;
    }));
    user.Gui([&] { menu->cbxDetail->SetFocus(); });
    user.Key("Down");
    ASSERT_TRUE(user.WaitUntil([&] { return menu->cbxDetail->ItemIndex() == 1; }));
    // The level's Home button, clicked, puts it back; Down again.
    user.Click(menu->btnHome2);
    ASSERT_TRUE(user.WaitUntil([&] { return menu->cbxDetail->ItemIndex() == 0; }));
    user.Gui([&] { menu->cbxDetail->SetFocus(); });
    user.Key("Down");
    ASSERT_TRUE(user.WaitUntil([&] { return menu->cbxDetail->ItemIndex() == 1; }));
    EXPECT_TRUE(*user.GuiValue<bool>([&] { return menu->ckbPrintImages->Visible(); }));
    user.Gui([&] {
      EXPECT_TRUE(ui::testing::Grab(
          menu, tallyo::test::ScreenshotFile(std::string("report_menu_display_") + o.name)));
    });
    user.Key("alt+v");
    ASSERT_TRUE(ui::display::WaitForModal(user, o.previewCaption))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    user.Gui([&] {
      auto* preview = dynamic_cast<report::TPreviewForm*>(ui::Screen->ActiveForm());
      ASSERT_NE(preview, nullptr);
      pages = std::make_shared<report::TPageList>(preview->Pages());
      EXPECT_TRUE(ui::testing::Grab(
          preview, tallyo::test::ScreenshotFile(std::string("report_menu_preview_") + o.name)));
    });
    user.Key("Escape");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    EXPECT_EQ(ui::display::TakesInput(user, menu, menu->Description, 0), "");
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    EXPECT_EQ(ui::display::TakesInput(user, main, main->pnlToolBar, 'F'), "");
  });
  ASSERT_TRUE(pages);
  bool found = false;
  for (const report::TPage& page : pages->Pages)
    for (const report::TDisplayItem& item : page.Items) found = found || item.Text == o.preview;
  EXPECT_TRUE(found) << o.preview;
}

INSTANTIATE_TEST_SUITE_P(
    Callers, ReportMenuDisplayTest,
    ::testing::Values(Opening{"books_by_keys",
                              [](TUser& user, app::TMainForm*) {
                                ASSERT_TRUE(apptest::TypeCommand(user, {"alt+r", "k"}));
                              },
                              "Print Item Books", "Detail Listing", "Print Preview - Item Books"},
                      Opening{"categories",
                              [](TUser& user, app::TMainForm*) {
                                user.Key("alt+r");
                                ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
                                user.Key("t");
                                user.Key("c");
                              },
                              "Print Categories", "TOOLS", "Print Preview - List Types"}),
    [](const auto& info) { return std::string(info.param.name); });

// The book list's Print List and the book editor's Print, clicked: the
// menu opens on all books, or on the edited book with DETAIL FOR ONE; View
// clicked previews, Escape closes the preview and then the menu.
class ReportMenuFromBooksDisplayTest : public apptest::EveryWindowTest {
 protected:
  // On the user's thread: the menu, its preview and back, checking what it
  // opened on.
  void ViewAndLeave(TUser& user, const char* selection, int detail, const std::string& shot) {
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    app::TfrmReportMenu* menu = *user.GuiValue<app::TfrmReportMenu*>(Menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(*user.GuiValue<std::string>([&] { return app::ChosenText(menu->cbxSelection); }),
              selection);
    EXPECT_EQ(*user.GuiValue<int>([&] { return menu->cbxDetail->ItemIndex(); }), detail);
    user.Gui([&] { EXPECT_TRUE(ui::testing::Grab(menu, tallyo::test::ScreenshotFile(shot))); });
    user.Click(menu->bbtnView);
    ASSERT_TRUE(ui::display::WaitForModal(user, "Print Preview - Item Books"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    user.Key("Escape");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Reports"));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption() != "Reports"; }));
  }
};

TEST_F(ReportMenuFromBooksDisplayTest, TheBookListsPrintListOpensTheMenuOnAllBooks) {
  ASSERT_TRUE(Started());
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(MainUp(user));
    auto* books = dynamic_cast<app::TBookList*>(apptest::everywindow::BookList(user, *this));
    ASSERT_NE(books, nullptr);
    user.Click(books->sbtnPrint);
    ViewAndLeave(user, "ALL ITEM BOOKS", 0, "report_menu_display_book_list");
    EXPECT_EQ(ui::display::ModalCaption(), "");
  });
}

TEST_F(ReportMenuFromBooksDisplayTest, TheBookEditorsPrintOpensTheMenuOnItsBook) {
  ASSERT_TRUE(Started());
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(MainUp(user));
    app::TBookList* books = apptest::everywindow::KitchenPicked(user, *this);
    ASSERT_NE(books, nullptr);
    auto* editor = apptest::Modal<app::TEditBook>(user, [books] { books->sbtnEdit->Click(); });
    ASSERT_NE(editor, nullptr);
    user.Click(editor->bbtnPrint);
    ViewAndLeave(user, "Kitchen", 2, "report_menu_display_book_editor");
    // Back in the book editor, its book still found.
    EXPECT_TRUE(ui::display::WaitForModal(
        user, *user.GuiValue<std::string>([&] { return editor->Caption(); })));
    user.Key("Escape");
    EXPECT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
  });
}

}  // namespace
