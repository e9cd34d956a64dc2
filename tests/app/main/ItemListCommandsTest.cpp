// Covers: app/main/ItemSearchContext
// The commands of an item list in the running program: the deletion with
// its totals (from a book and from a box window) judged by Run All, each
// refusal of a deletion, the item maximum at New, the requests that Find,
// Print and Move hand on (and the row Find starts from), and the keys (the type-ahead whose letter
// does not press its button, the function keys that keep their meaning).
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemList.h"
#include "app/main/ItemSearchContext.h"
#include "app/main/MainState.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::TItemList;
using ui::testing::Keys;
using ui::testing::ModalScript;

class ItemListCommandsTest : public ListWindowsTest {
 protected:
  // Whether the item (upper-case name) of the book is on the file.
  static bool ItemThere(int32_t book, const std::string& name) {
    zdb::TZDBTable& items = *app::DataMod->Items;
    items.SetIndexName("idxPrimaryKey");
    return items.LocateKey({app::CurrentBookset, book, name});
  }
  // The count and value of a book's row as stored.
  static std::string BookTotals(int32_t book) {
    zdb::TZDBTable& books = *app::DataMod->Books;
    books.SetIndexName("idxPrimaryKey");
    if (!books.LocateKey({app::CurrentBookset, book})) return "no book";
    return std::to_string(app::rowfields::Int(books, schema::books::ItemCount)) + " " +
           rtl::FormatCurr("0.00", app::rowfields::Money(books, schema::books::CurrentValue));
  }
  // Puts the list on the item (upper-case name) of its range.
  static void Select(TItemList* list, const std::string& name) {
    zdb::TZDBTable& items = *list->ItemTable;
    for (items.First(); !items.Eof(); items.Next())
      if (items.FieldByName("IT0020")->AsString() == name) return;
    ADD_FAILURE() << name << " is not in the list";
  }
  static std::string Current(TItemList* list) {
    return list->ItemTable->FieldByName("IT0020")->AsString();
  }
  // Edits one field of a live row of the data module's cursor.
  template <class F>
  static void EditRow(zdb::TZDBTable& table, std::initializer_list<rtl::Variant> key, F edit) {
    table.SetIndexName("idxPrimaryKey");
    ASSERT_TRUE(table.LocateKey(key));
    table.Edit();
    edit(table);
    table.Post();
  }
};

TEST_F(ItemListCommandsTest, DeletesAnItemWithItsTotalsFromABookAndFromABoxWindow) {
  // The drill's claim is open: its items may be deleted.
  Rows rows = StartRows();
  verifier::test::Change(rows, "Lists", {{schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
                         {{schema::lists::Status, "1"}});
  ASSERT_TRUE(Run(rows));
  app::Settings.ConfirmDeletions = true;
  TItemList* garage = OpenBook("Garage");
  ASSERT_NE(garage, nullptr);
  EXPECT_EQ(BookTotals(26), "2 95.50");
  Select(garage, "SAW");
  {
    ModalScript script;
    ExpectMsgBox(script, "Are you sure you want to delete the item SAW?", "", app::msganswer::Yes);
    ui::testing::Click(garage->cmdDelete);
  }
  EXPECT_FALSE(ItemThere(26, "SAW"));
  EXPECT_EQ(BookTotals(26), "1 75.50");
  EXPECT_EQ(garage->RowsInView, 1);
  EXPECT_EQ(garage->txtTotalItems->Caption(), "1");
  EXPECT_EQ(garage->txtTotalValue->Caption(), "75.50");
  // The drill on its open claim goes too, with Del; the book is empty.
  app::Settings.ConfirmDeletions = false;
  garage->ItemsGrid->SetFocus();
  Keys(garage).Press(ui::VK_DELETE);
  EXPECT_FALSE(ItemThere(26, "DRILL"));
  EXPECT_EQ(BookTotals(26), "0 0.00");
  EXPECT_TRUE(garage->txtEmptyMsg->Visible());
  EXPECT_EQ(garage->txtEmptyMsg->Text(), "BOOK IS EMPTY");

  // A box window holds items of any book: the toaster's own book pays.
  app::ItemListHandOver.RequestedBoxName = "Box A";
  Main()->ShowBoxItems();
  ui::testing::Idle();
  TItemList* box = ItemList("Items In Box: Box A");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BookTotals(25), "2 150.00");
  ui::testing::Click(box->cmdDelete);
  EXPECT_FALSE(ItemThere(25, "TOASTER"));
  EXPECT_EQ(BookTotals(25), "1 100.00");
  EXPECT_EQ(BookTotals(26), "0 0.00");
  EXPECT_TRUE(box->txtEmptyMsg->Visible());
  // An empty list has nothing to search: its Find says so, each in its words.
  calls_.clear();
  {
    ModalScript script;
    ExpectMsgBox(script, "This box is empty.", "", app::msganswer::Ok);
    ExpectMsgBox(script, "This book is empty!", "", app::msganswer::Ok);
    ui::testing::Click(box->cmdFind);
    ui::testing::Click(garage->cmdFind);
    script.Verify();
  }
  EXPECT_TRUE(calls_.empty());
  ExpectVerifiedAfterExit("three deletions");
}

TEST_F(ItemListCommandsTest, EachRefusedDeletionSaysWhyAndWritesNothing) {
  ASSERT_TRUE(Run());
  TItemList* garage = OpenBook("Garage");
  ASSERT_NE(garage, nullptr);
  zdb::TZDBTable& items = *app::DataMod->Items;
  zdb::TZDBTable& lists = *app::DataMod->Lists;
  struct Case {
    const char* what;
    const char* item;
    std::function<void()> set, reset;
    std::string line1, line2;
    int32_t answer = app::msganswer::Ok;
  };
  const Case cases[] = {
      {"on hold", "SAW",
       [&] {
         EditRow(items, {0, 26, "SAW"},
                 [](auto& t) { t.FieldByName("IT0810")->SetAsBoolean(true); });
       },
       [&] {
         EditRow(items, {0, 26, "SAW"},
                 [](auto& t) { t.FieldByName("IT0810")->SetAsBoolean(false); });
       },
       "Item is on hold - deletion not allowed.", ""},
      {"open in the editor", "SAW",
       [] {
         app::ItemEditorShown.ItemEditorOpen = true;
         app::ItemEditorShown.CurrentBookNo = 26;
         app::ItemEditorShown.CurrentItemName = "Saw";
       },
       [] { app::ItemEditorShown.ItemEditorOpen = false; },
       "Item is locked by the ITEM DETAIL window", "Please close the ITEM DETAIL window first."},
      {"a filed claim", "DRILL",
       [&] {
         EditRow(lists, {0, 0, "L", 0, 1},
                 [](auto& t) { t.FieldByName("SR0070")->SetAsString("2"); });
       },
       [] {}, "The item is assigned to an Insurance Claim.",
       "It cannot be deleted unless claim is reopened."},
      {"a missing claim", "DRILL",
       [&] {
         EditRow(items, {0, 26, "DRILL"},
                 [](auto& t) { t.FieldByName("IT0460")->SetAsInteger(9); });
       },
       [&] {
         EditRow(items, {0, 26, "DRILL"},
                 [](auto& t) { t.FieldByName("IT0460")->SetAsInteger(1); });
       },
       "ERROR: Claim 9 not found[134]", ""},
      {"the delete guard", "SAW", [] { app::Settings.DeleteGuardOn = true; },
       [] { app::Settings.DeleteGuardOn = false; },
       "DELETE GUARD FEATURE IS ON. DELETE NOT ALLOWED.",
       "Item can only be deleted in the ITEM DETAIL window."},
      {"not confirmed", "SAW", [] { app::Settings.ConfirmDeletions = true; },
       [] { app::Settings.ConfirmDeletions = false; },
       "Are you sure you want to delete the item SAW?", "", app::msganswer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    garage->ItemTable->Refresh();
    Select(garage, c.item);
    {
      ModalScript script;
      ExpectMsgBox(script, c.line1, c.line2, c.answer);
      if (c.answer == app::msganswer::No)
        ExpectMsgBox(script, std::string("Item ") + c.item + " was not deleted", "",
                     app::msganswer::Ok);
      ui::testing::Click(garage->cmdDelete);
    }
    c.reset();
    EXPECT_TRUE(ItemThere(26, c.item));
    EXPECT_EQ(BookTotals(26), "2 95.50");
  }
  // The filed claim stays filed: the verifier does not mind.
  ExpectVerifiedAfterExit("refusals");
}

TEST_F(ItemListCommandsTest, NewRefusesAtTheItemMaximumAndInBoxWindows) {
  ASSERT_TRUE(Run());
  TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  // Four items and the control row: a maximum of four is reached.
  app::Settings.MaxItemRecords = 4;
  {
    ModalScript script;
    ExpectMsgBox(script, "Maximum has been reached. No more items can be added.",
                 "Total Items existing = 4", app::msganswer::Ok);
    ui::testing::Click(kitchen->cmdNew);
  }
  EXPECT_TRUE(calls_.empty());
  app::Settings.MaxItemRecords = 5;
  ui::testing::Click(kitchen->cmdNew);
  EXPECT_EQ(calls_, std::vector<std::string>{"editor A 25 "});

  app::ItemListHandOver.RequestedBoxName = "Box A";
  Main()->ShowBoxItems();
  ui::testing::Idle();
  TItemList* box = ItemList("Items In Box: Box A");
  ASSERT_NE(box, nullptr);
  ModalScript script;
  ExpectMsgBox(script, "Function not available for this display.", "", app::msganswer::Ok);
  box->cmdNewClick();
}

TEST_F(ItemListCommandsTest, FindPrintAndMoveHandTheirCallersTheListsView) {
  ASSERT_TRUE(Run());
  TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  kitchen->ViewByRoomClick();
  ASSERT_EQ(kitchen->ViewKind, app::TItemListView::PlaceAndRoom);
  ui::testing::Click(kitchen->cmdFind);
  EXPECT_EQ(app::ItemSearchContext.StartKey, "LAMP") << "the search starts on the current row";
  EXPECT_EQ(app::ItemSearchContext.StartBook, 25);
  ui::testing::Click(kitchen->cmdPrint);
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"list find Item List: Kitchen 25 view 4 box  0",
                                      "print box Lamp Kitchen 25 view 4 list House 1 Cellar 1"}));
  calls_.clear();
  kitchen->ViewAllItemsClick();
  ui::testing::Click(kitchen->cmdPrint);
  EXPECT_EQ(calls_, std::vector<std::string>{"print box Lamp Kitchen 25 view 0  -1  -1"});

  calls_.clear();
  app::ItemListHandOver.RequestedBoxName = "Box A";
  Main()->ShowBoxItems();
  ui::testing::Idle();
  TItemList* box = ItemList("Items In Box: Box A");
  ASSERT_NE(box, nullptr);
  app::ItemSearchContext.StartKey.clear();
  ui::testing::Click(box->cmdFind);
  EXPECT_EQ(app::ItemSearchContext.StartKey, "TOASTER");
  ui::testing::Click(box->cmdPrint);
  ui::testing::Click(box->cmdAdd);
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"list find Items In Box: Box A 0 view 6 box Box A 1",
                                      "print box Toaster  0 view 6 Box A 1  -1", "move X"}));
  // The mover left the box as it was: its one item still shows.
  EXPECT_EQ(box->RowsInView, 1);
  EXPECT_FALSE(box->txtEmptyMsg->Visible());
}

TEST_F(ItemListCommandsTest,
       TypedLettersJumpWithoutPressingTheirButtonsAndFunctionKeysKeepTheirMeaning) {
  ASSERT_TRUE(Run());
  TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  kitchen->ItemsGrid->SetFocus();
  {
    // "T" is Close's letter, "P" Print's: each jumps (to the first item at
    // or after the letter, the last when none is) and presses no button.
    ModalScript script;  // any modal fails the test
    Keys(kitchen).Type("t");
    EXPECT_EQ(Current(kitchen), "TOASTER");
    Keys(kitchen).Type("l");
    EXPECT_EQ(Current(kitchen), "LAMP");
    Keys(kitchen).Type("p");
    EXPECT_EQ(Current(kitchen), "TOASTER");
    Keys(kitchen).Type("z");
    EXPECT_EQ(Current(kitchen), "TOASTER");
  }
  EXPECT_EQ(ItemList("Item List: Kitchen"), kitchen);
  EXPECT_TRUE(calls_.empty());
  // With Alt the letter is Print's, right after the jumps.
  Keys(kitchen).Press('P', {ui::ssAlt});
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].rfind("print box Toaster", 0), 0u);

  // The numeric pad's codes are no letters.
  calls_.clear();
  kitchen->ItemsGrid->SetFocus();
  Keys(kitchen).Type("a");
  EXPECT_EQ(Current(kitchen), "LAMP");
  Keys(kitchen).Press(uint16_t{100});  // the pad's 4: "d" as a letter
  EXPECT_EQ(Current(kitchen), "LAMP");

  // F1 shows the window's help, F4 views the item, Enter edits it, F10
  // shows the pictures (in a window of their own, last).
  const size_t helps = ui::testing::HelpCalls().size();
  Keys(kitchen).Press(ui::VK_F1);
  ASSERT_EQ(ui::testing::HelpCalls().size(), helps + 1);
  EXPECT_EQ(ui::testing::HelpCalls().back().kind, "context");
  EXPECT_EQ(ui::testing::HelpCalls().back().context, 150);
  Keys(kitchen).Press(ui::VK_F4);
  Keys(kitchen).Press(ui::VK_RETURN);
  // The other function keys only beep (with the option).
  app::BeepOnMessages = true;
  const int beeps = ui::testing::Beeps();
  Keys(kitchen).Press(ui::VK_F9);
  EXPECT_EQ(ui::testing::Beeps(), beeps + 1);
  app::BeepOnMessages = false;
  Keys(kitchen).Press(ui::VK_F10);
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"editor V 25 Lamp", "editor E 25 Lamp", "pictures 0 0"}));
}

}  // namespace
}  // namespace apptest
