// Covers: app/main/BookList, app/main/ItemList
// The book list and an item list on a real display, as a user drives
// them: the program started on the inventory opens the book list at its
// first paint, a typed letter moves its selection, Enter opens the book's
// item list, F12 turns its columns to the next mode, Escape closes it and
// the book list takes the keyboard again; both windows are on the screen
// as the layer painted them.
#include <gtest/gtest.h>

#include "app/main/BookList.h"
#include "app/main/ItemList.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using ui::display::TUser;

class ListWindowsDisplayTest : public ListWindowsTest {};

TEST_F(ListWindowsDisplayTest, TheBookListTakesTypedLettersAndOpensABookWithEnter) {
  ASSERT_TRUE(Run());
  app::TBookList* books = Books();
  ASSERT_NE(books, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(books); }));
    user.Gui([&] { books->BookListGrid->SetFocus(); });
    user.Key("k");
    ASSERT_TRUE(user.WaitUntil([&] { return books->BookListGrid->Row() == 1; }));
    EXPECT_EQ(user.GuiValue<std::string>([] { return app::SelectedBookName; }).value_or(""),
              "Kitchen");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([&] { return ItemList("Item List: Kitchen") != nullptr; }));
  });
}

TEST_F(ListWindowsDisplayTest, AnItemListSwitchesItsColumnsAndClosesWithEscape) {
  ASSERT_TRUE(Run());
  app::SelectedBookName = "Kitchen";
  Main()->ShowItems();
  app::TItemList* list = ItemList("Item List: Kitchen");
  ASSERT_NE(list, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(list); }));
    user.Gui([&] { list->ItemsGrid->SetFocus(); });
    const char before = user.GuiValue<char>([&] { return list->ColumnMode; }).value_or(0);
    user.Key("F12");
    ASSERT_TRUE(user.WaitUntil([&] { return list->ColumnMode != before; }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([&] { return ItemList("Item List: Kitchen") == nullptr; }));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::IsActive(Books()); }));
  });
}

}  // namespace
}  // namespace apptest
