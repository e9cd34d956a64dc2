// Covers: app/lists/FindType, app/lists/ListEditor, app/lists/Entity, app/lists/NewList,
// app/datamodel/forms/SmallDialogs, app/datamodel/forms/MessageBoxes
// The dialogs of the list windows on a real display, each opened as a user
// opens it and closed in each way it offers; afterwards the window that
// opened it has the keyboard again and typed keys reach it.
// - Over the entity editor (opened by the entities' browser): the entry
//   search by its Find key (a typed name and Find show the entry), the
//   delete notice by the Delete key (OK deletes, then the box about the
//   neighbour's missing address), the warning box of a three-letter name by
//   the Add key. The editor then moves by Ctrl+Home and Ctrl+End, or takes
//   typed letters, and Escape gives the browser the keyboard back.
// - Over a list browser or the main window: the zone editor by the zones'
//   Edit (OK without a change says so first), the condition editor by New
//   (OK adds the typed condition), the colour chooser from the categories'
//   View menu (OK colours the header as clicked), the place chooser
//   by Ctrl+R from the book list (OK opens the rooms of the place, which
//   take the keyboard), the deletion totals from a browser's View menu.
//   The browser or the book list then moves its selection by typed
//   letters.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/forms/SmallDialogs.h"
#include "app/lists/Entity.h"
#include "app/lists/ListEntryRecord.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/ItemList.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/AddressFields.h"
#include "schema/BooksFields.h"
#include "schema/SystemFields.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/app/main/display/Closings.h"
#include "tests/app/main/display/ListWindowsOnDisplay.h"

namespace apptest {
namespace {

using app::TfrmListing;
using app::TListType;
using ui::display::TUser;

class ListDialogsTest : public ListWindowsTest {
 protected:
  ListDialogsTest() { app::AddListServices(); }
  ~ListDialogsTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // The inventory with a second zone and condition and a third entity, so
  // that a browser's typed letters and an editor's jumps have somewhere to go.
  static Rows DialogRows() {
    Rows rows = StartRows();
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextZone, 3},
                            {schema::system::ZoneCount, 2},
                            {schema::system::NextCondition, 3},
                            {schema::system::ConditionCount, 2},
                            {schema::system::NextEntity, 4},
                            {schema::system::EntityCount, 3},
                            {schema::system::NextPlace, 3}});
    rows.push_back(verifier::test::Entry(0, "Z", 0, 2, "South", {}));
    rows.push_back(verifier::test::Entry(0, "O", 0, 2, "Fair", {}));
    rows.push_back(verifier::test::Entry(0, "E", 0, 3, "Dove", {}));
    // Dove's Address row, which its deletion takes with it.
    rows.push_back(verifier::test::Make("Address", {{schema::address::Bookset, 0},
                                                    {schema::address::ListType, "E"},
                                                    {schema::address::Entry, 3},
                                                    {schema::address::UpperName, "DOVE"}}));
    return rows;
  }

  TfrmListing* Browser(const char* caption) const {
    return dynamic_cast<TfrmListing*>(Main()->FindChild(caption));
  }
  // Opens the browser of the letter and brings it up with its grid focused.
  TfrmListing* OpenBrowser(TUser& user, TListType letter, const char* caption) {
    user.Gui([&] { Main()->OpenListBrowser(letter); });
    TfrmListing* browser = nullptr;
    EXPECT_TRUE(user.WaitUntil([&] {
      browser = Browser(caption);
      return browser && ui::display::OnScreen(browser);
    }));
    if (!browser) return nullptr;
    user.Activate(browser);
    user.Click(browser->ListGrid);
    EXPECT_TRUE(ChildHasKeyboard(user, browser, [&] { return TakesKeys(browser); }));
    return browser;
  }
  static bool TakesKeys(TfrmListing* browser) {
    return ui::display::ModalCaption().empty() && ui::display::IsActive(browser) &&
           browser->ListGrid->Focused();
  }
  // The browser has the keyboard and its grid's type-ahead follows a typed
  // letter: `first` when another row is selected, else `second`.
  static void BrowserTakesKeys(TUser& user, TfrmListing* browser, const std::string& first,
                               const std::string& second) {
    ASSERT_TRUE(ChildHasKeyboard(user, browser, [&] { return TakesKeys(browser); }))
        << "the browser has not the keyboard";
    const std::string selected =
        *user.GuiValue<std::string>([&] { return browser->SelectedName(); });
    const std::string wanted = selected == first ? second : first;
    user.Key(std::string(1, static_cast<char>(std::tolower(wanted[0]))));
    ASSERT_TRUE(user.WaitUntil([&] { return browser->SelectedName() == wanted; }))
        << "a typed letter did not reach the browser";
  }
  // The book list has the keyboard and picks a book by a typed letter.
  static void BookListTakesKeys(TUser& user, app::TBookList* books) {
    ASSERT_TRUE(BookListHasKeyboard(user, books)) << "the book list has not the keyboard";
    const bool kitchen =
        *user.GuiValue<bool>([] { return app::ItemListHandOver.SelectedBookName == "Kitchen"; });
    ASSERT_TRUE(Picks(user, kitchen ? "g" : "k", kitchen ? "Garage" : "Kitchen"))
        << "a typed letter did not reach the book list";
  }
  // Types letters and digits as keys.
  static void Type(TUser& user, const std::string& text) {
    for (char c : text) user.Key(c == ' ' ? "space" : std::string(1, c));
  }
  // Picks the row by its first letter in the browser that has the keyboard.
  static void Pick(TUser& user, TfrmListing* browser, const std::string& name) {
    user.Key(std::string(1, static_cast<char>(std::tolower(name[0]))));
    ASSERT_TRUE(user.WaitUntil([&] { return browser->SelectedName() == name; }));
  }
};

// ---- Dialogs over the entity editor.

struct EditorDialog {
  const char* name;
  // The browser row the editor opens on ("" for New), and its caption.
  const char* entry;
  const char* editor;
  // The keys typed in the editor once it is up, and those that open the
  // dialog each time.
  std::vector<std::string> setup;
  std::vector<std::string> keys;
  const char* caption;
  std::vector<Close> closings;
  const char* ok = "OK";
  const char* cancel = "Cancel";
  // What the user types in the dialog before closing it.
  const char* typed = "";
  // The box that follows OK ("" for none); what the editor shows after OK,
  // or whether OK closes it.
  const char* thenOk = "";
  const char* shownAfterOk = "";
  bool okClosesEditor = false;
};

void PrintTo(const EditorDialog& d, std::ostream* os) {
  *os << d.name;
}

const std::vector<Close> kAll = {Close::Cancel, Close::Escape, Close::CloseBox, Close::Ok};

const std::vector<EditorDialog> kEditorDialogs = {
    {"find",
     "Bob",
     " Edit Entity",
     {},
     {"alt+i"},
     "Find Entity",
     kAll,
     "Find",
     "Cancel",
     "dove",
     "",
     "Dove"},
    {"delete_notice",
     "Dove",
     " Edit Entity",
     {},
     {"alt+d"},
     "DELETE ENTITY: Dove",
     kAll,
     "OK",
     "Cancel",
     "",
     "Address for location not found[44].",
     "Caf\xE9"},
    // The three letters stay in the name box between the closings.
    {"warning_box",
     "",
     " New Entity",
     {"a", "b", "c"},
     {"alt+a"},
     "Tallyo For Windows",
     {Close::Ok, Close::CloseBox}},
    // Escape over a changed entry asks before the typing is lost; Yes
    // closes the editor without saving.
    {"data_loss",
     "Bob",
     " Edit Entity",
     {"End", "x"},
     {"Escape"},
     "CONFIRM?",
     kAll,
     "Yes",
     "No",
     "",
     "",
     "",
     true},
};

class EditorDialogsDisplayTest : public ListDialogsTest,
                                 public ::testing::WithParamInterface<EditorDialog> {};

// The entity editor that has the keyboard, or null.
app::TfrmEntity* Editor() {
  return dynamic_cast<app::TfrmEntity*>(ui::Screen->ActiveForm());
}
std::string EditorName() {
  app::TfrmEntity* editor = Editor();
  return editor ? std::string(editor->txtName->Text()) : std::string("(none)");
}

// The editor in edit mode moves by its keys: from the first entry to the
// last and back, or from anywhere else to the first and back to the last.
void EditorJumps(TUser& user, const std::string& first) {
  const std::string shown = *user.GuiValue<std::string>(EditorName);
  if (shown == first) {
    user.Key("ctrl+End");
    ASSERT_TRUE(user.WaitUntil([&] { return EditorName() != first; })) << "Ctrl+End was lost";
    user.Key("ctrl+Home");
    ASSERT_TRUE(user.WaitUntil([&] { return EditorName() == first; })) << "Ctrl+Home was lost";
  } else {
    user.Key("ctrl+Home");
    ASSERT_TRUE(user.WaitUntil([&] { return EditorName() == first; })) << "Ctrl+Home was lost";
    user.Key("ctrl+End");
    ASSERT_TRUE(user.WaitUntil([&] { return EditorName() == shown; })) << "Ctrl+End was lost";
  }
}

// A typed letter reaches the name box (after End: the box selects its text
// when it gets the focus back), BackSpace takes it away.
void EditorTakesLetters(TUser& user) {
  const std::string before = *user.GuiValue<std::string>(EditorName);
  user.Key("End");
  user.Key("d");
  ASSERT_TRUE(user.WaitUntil([&] { return EditorName() == before + "d"; })) << "d was lost";
  user.Key("BackSpace");
  ASSERT_TRUE(user.WaitUntil([&] { return EditorName() == before; })) << "BackSpace was lost";
}

TEST_P(EditorDialogsDisplayTest, EachClosingGivesTheEditorAndThenTheBrowserTheKeyboardBack) {
  const EditorDialog& dialog = GetParam();
  ASSERT_TRUE(Run(DialogRows()));
  // Typing in the editor: its jumps would ask about the typed text.
  const bool typing = !dialog.setup.empty();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    TfrmListing* entities = OpenBrowser(user, TListType::Entity, "Entities");
    ASSERT_NE(entities, nullptr);
    if (!*dialog.entry) {
      user.Key("alt+n");
    } else {
      ASSERT_NO_FATAL_FAILURE(Pick(user, entities, dialog.entry));
      user.Key("alt+t");
    }
    ASSERT_TRUE(ui::display::WaitForModal(user, dialog.editor));
    for (const std::string& key : dialog.setup) user.Key(key);
    bool editorOpen = true;
    for (Close closing : dialog.closings) {
      SCOPED_TRACE(Named(closing));
      for (const std::string& key : dialog.keys) user.Key(key);
      ASSERT_TRUE(ui::display::WaitForModal(user, dialog.caption))
          << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      Type(user, dialog.typed);
      CloseModal(user, closing, dialog.ok, dialog.cancel);
      if (closing == Close::Ok && *dialog.thenOk) {
        ASSERT_NO_FATAL_FAILURE(AnswerBox(user, dialog.thenOk));
      }
      if (closing == Close::Ok && dialog.okClosesEditor) {
        editorOpen = false;
        break;
      }
      ASSERT_TRUE(ui::display::WaitForModal(user, dialog.editor))
          << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      if (closing == Close::Ok && *dialog.shownAfterOk) {
        ASSERT_TRUE(user.WaitUntil([&] { return EditorName() == dialog.shownAfterOk; }))
            << "shows " << *user.GuiValue<std::string>(EditorName);
      }
      if (typing) {
        ASSERT_NO_FATAL_FAILURE(EditorTakesLetters(user));
      } else {
        ASSERT_NO_FATAL_FAILURE(EditorJumps(user, "Bob"));
      }
    }
    if (editorOpen) {
      // What the setup typed goes again, so that Escape closes at once.
      for (size_t i = 0; i < dialog.setup.size(); ++i) user.Key("BackSpace");
      if (typing) {
        ASSERT_TRUE(user.WaitUntil([] { return EditorName().empty(); }));
      }
      user.Key("Escape");
    }
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    ASSERT_NO_FATAL_FAILURE(BrowserTakesKeys(user, entities, "Bob", "Caf\xE9"));
  });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EditorDialogsDisplayTest, ::testing::ValuesIn(kEditorDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Dialogs over a browser or the main window.

struct WindowDialog {
  const char* name;
  // The browser the dialog is opened over (none: the main window), its
  // caption and two rows its typed letters pick.
  bool overBrowser;
  TListType letter;
  const char* browser;
  const char* first;
  const char* second;
  // How the user opens it: a click on the browser's New or Edit on the
  // `first` row, or keys.
  enum class Open { New, Edit, Keys } open;
  std::vector<std::string> keys;
  const char* caption;
  std::vector<Close> closings;
  const char* typed = "";
  // The box that follows OK ("" for none), and what OK opens or selects:
  // the browser's selected row, or the caption of a window it opens.
  const char* thenOk = "";
  const char* selectedAfterOk = "";
  const char* openedAfterOk = "";
  // The caption of its OK button.
  const char* ok = "OK";
};

void PrintTo(const WindowDialog& d, std::ostream* os) {
  *os << d.name;
}

const std::vector<WindowDialog> kWindowDialogs = {
    {"zone_edit",
     true,
     TListType::Zone,
     "Zones",
     "North",
     "South",
     WindowDialog::Open::Edit,
     {},
     " Edit Zone",
     kAll,
     "",
     "No changes were made!",
     "North"},
    {"condition_new",
     true,
     TListType::Condition,
     "Conditions",
     "Fair",
     "Good",
     WindowDialog::Open::New,
     {},
     " New Condition",
     kAll,
     "Worn",
     "",
     "Worn"},
    // The chooser has no close box.
    {"color",
     true,
     TListType::Category,
     "Categories",
     "Lamps",
     "Tools",
     WindowDialog::Open::Keys,
     {"alt+v", "o"},
     "Change Color",
     {Close::Cancel, Close::Escape, Close::Ok}},
    {"select_place",
     false,
     TListType::Room,
     "",
     "",
     "",
     WindowDialog::Open::Keys,
     {"ctrl+r"},
     "Select Place",
     kAll,
     "",
     "",
     "",
     "Rooms in House"},
    // The browser's View menu, where D also stands for Descriptions (D
    // picks the first, Return opens it); its OK is Close, it has no Cancel.
    {"deletion_totals",
     true,
     TListType::Category,
     "Categories",
     "Lamps",
     "Tools",
     WindowDialog::Open::Keys,
     {"alt+v", "d", "Return"},
     "Bookset Deletion Totals: Household Inventory",
     {Close::Escape, Close::CloseBox, Close::Ok},
     "",
     "",
     "",
     "",
     "Close"},
};

class WindowDialogsDisplayTest : public ListDialogsTest,
                                 public ::testing::WithParamInterface<WindowDialog> {};

TEST_P(WindowDialogsDisplayTest, EachClosingGivesTheWindowBelowTheKeyboardBack) {
  const WindowDialog& dialog = GetParam();
  ASSERT_TRUE(Run(DialogRows()));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    TfrmListing* browser = nullptr;
    app::TBookList* books = nullptr;
    if (dialog.overBrowser) {
      browser = OpenBrowser(user, dialog.letter, dialog.browser);
      ASSERT_NE(browser, nullptr);
    } else {
      books = BringUpBookList(user, Main());
      ASSERT_NE(books, nullptr) << "the book list has not the keyboard";
    }
    for (Close closing : dialog.closings) {
      SCOPED_TRACE(Named(closing));
      switch (dialog.open) {
        case WindowDialog::Open::New:
          user.Key("alt+n");
          break;
        case WindowDialog::Open::Edit:
          ASSERT_NO_FATAL_FAILURE(Pick(user, browser, dialog.first));
          user.Key("alt+t");
          break;
        case WindowDialog::Open::Keys:
          for (const std::string& key : dialog.keys) {
            if (key.rfind("alt+", 0) == 0) {
              ASSERT_TRUE(ui::display::OpenMenuByKey(user, key));
            } else {
              user.Key(key);
            }
          }
          break;
      }
      ASSERT_TRUE(ui::display::WaitForModal(user, dialog.caption))
          << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      Type(user, dialog.typed);
      const bool colour = dialog.caption == std::string("Change Color");
      if (colour) {
        // Its main control: a click on the Teal panel shows it as the sample.
        auto* chooser = dynamic_cast<app::TfrmColor*>(
            *user.GuiValue<ui::TForm*>([] { return ui::Screen->ActiveForm(); }));
        ASSERT_NE(chooser, nullptr);
        user.Click(chooser->Panels[6]);
        ASSERT_TRUE(user.WaitUntil([&] { return chooser->pnlColor->Caption() == "Teal"; }));
      }
      CloseModal(user, closing, dialog.ok, "Cancel");
      if (closing == Close::Ok && *dialog.thenOk) {
        ASSERT_NO_FATAL_FAILURE(AnswerBox(user, dialog.thenOk));
      }
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
          << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      if (colour) {
        // OK takes the colour clicked; Cancel and Escape keep the one before
        // (the delivered Navy).
        EXPECT_EQ(*user.GuiValue<int32_t>([&] { return browser->ColorIndex; }),
                  closing == Close::Ok ? 6 : 4);
      }
      if (closing == Close::Ok && *dialog.openedAfterOk) {
        TfrmListing* opened = nullptr;
        ASSERT_TRUE(user.WaitUntil([&] {
          opened = Browser(dialog.openedAfterOk);
          return opened != nullptr;
        })) << "no window \""
            << dialog.openedAfterOk << "\"";
        ASSERT_TRUE(ChildHasKeyboard(user, opened, [&] { return TakesKeys(opened); }))
            << "the window it opened has not the keyboard";
        continue;
      }
      if (closing == Close::Ok && *dialog.selectedAfterOk) {
        ASSERT_TRUE(user.WaitUntil([&] {
          return browser->SelectedName() == dialog.selectedAfterOk;
        })) << "selected "
            << *user.GuiValue<std::string>([&] { return browser->SelectedName(); });
      }
      if (browser) {
        ASSERT_NO_FATAL_FAILURE(BrowserTakesKeys(user, browser, dialog.first, dialog.second));
      } else {
        ASSERT_NO_FATAL_FAILURE(BookListTakesKeys(user, books));
      }
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, WindowDialogsDisplayTest, ::testing::ValuesIn(kWindowDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The notice of an empty item list.

// Return in the item list of a book without items says there is nothing
// to edit; OK and the close box give the list its keys back (the notice
// has no Cancel for Escape).
TEST_F(ListDialogsTest, TheNoticeOfAnEmptyItemListGivesTheListItsKeysBack) {
  Rows rows = DialogRows();
  rows.push_back(verifier::test::Make("Books", {{schema::books::Bookset, 0},
                                                {schema::books::Book, 27},
                                                {schema::books::UpperName, "ATTIC"},
                                                {schema::books::Name, "Attic"}}));
  ASSERT_TRUE(Run(rows));
  app::TItemList* attic = OpenBook("Attic");
  ASSERT_NE(attic, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(attic); }));
    user.Click(attic->ItemsGrid);
    for (Close closing : {Close::Ok, Close::CloseBox}) {
      SCOPED_TRACE(Named(closing));
      ASSERT_TRUE(ItemListHasKeyboard(user, attic)) << "the item list has not the keyboard";
      user.Key("Return");
      ASSERT_TRUE(ui::display::WaitForModal(user, "Corvale for Windows"))
          << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalText).value_or(""),
                "There are no records to edit!");
      CloseModal(user, closing, "OK", "");
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
          << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      ASSERT_TRUE(ItemListHasKeyboard(user, attic)) << "the item list has not the keyboard";
      const char before = *user.GuiValue<char>([&] { return attic->ColumnMode; });
      user.Key("F12");
      ASSERT_TRUE(user.WaitUntil([&] { return attic->ColumnMode != before; }))
          << "F12 did not reach the item list";
    }
  });
}

// ---- The serious-error box.

// A zone renamed while one of its links names an item of another zone:
// the serious-error box comes over the zone editor; each way of closing it
// ends the program, and the rename is taken back.
class SeriousErrorDisplayTest : public ListDialogsTest,
                                public ::testing::WithParamInterface<Close> {};

TEST_P(SeriousErrorDisplayTest, EachClosingOfTheBoxEndsTheProgramWithoutTheRename) {
  const Close closing = GetParam();
  Rows rows = DialogRows();
  rows.push_back(verifier::test::Link("Z", 0, 1, 25, "LAMP"));
  ASSERT_TRUE(Run(rows));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    TfrmListing* zones = OpenBrowser(user, TListType::Zone, "Zones");
    ASSERT_NE(zones, nullptr);
    ASSERT_NO_FATAL_FAILURE(Pick(user, zones, "North"));
    user.Key("alt+t");
    ASSERT_TRUE(ui::display::WaitForModal(user, " Edit Zone"));
    user.Key("End");
    Type(user, "ern");
    user.Key("Return");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Confirm"));
    user.Key("y");  // the new name: yes
    ASSERT_TRUE(user.WaitUntil([] {
      return ui::display::ModalText().find("Error Id: 0082") != std::string::npos;
    })) << "shows "
        << user.GuiValue<std::string>(ui::display::ModalText).value_or("");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo "));
    EXPECT_NE(user.GuiValue<std::string>(ui::display::ModalText)
                  .value_or("")
                  .find("ZONE FOR ITEM LAMP IS WRONG."),
              std::string::npos);
    CloseModal(user, closing, "Abort", "Abort");
    EXPECT_TRUE(user.WaitUntil([] { return ui::Application->Terminated(); }))
        << "the program goes on";
    EXPECT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
  });
  EXPECT_TRUE(app::ListEntryNameTaken(TListType::Zone, 0, "North"));
  EXPECT_FALSE(app::ListEntryNameTaken(TListType::Zone, 0, "Northern"));
}

INSTANTIATE_TEST_SUITE_P(Closings, SeriousErrorDisplayTest,
                         ::testing::Values(Close::Ok, Close::Escape, Close::CloseBox),
                         [](const auto& info) {
                           switch (info.param) {
                             case Close::Ok:
                               return std::string("abort");
                             case Close::Escape:
                               return std::string("escape");
                             default:
                               return std::string("close_box");
                           }
                         });

}  // namespace
}  // namespace apptest
