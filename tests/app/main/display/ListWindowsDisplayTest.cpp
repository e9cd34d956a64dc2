// Covers: app/main/BookList, app/main/ItemList
// The book list and an item list on a real display, as a user drives
// them: the program started on the inventory opens the book list at its
// first paint, a typed letter moves its selection, Enter opens the book's
// item list, F12 turns its columns to the next mode, Escape closes it and
// the book list takes the keyboard again; both windows are on the screen
// as the layer painted them. Del in an item list asks before it deletes;
// Yes deletes the item and gives the list the keyboard back; No (by a key,
// a click, Escape or the close box) keeps it and says so in a second box,
// which takes the same closings. An item list brought forward by the book list's Open takes the
// keys that follow. A double click on the empty book list of a fresh file
// says to create a book; with books, one below the last opens nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/main/BookList.h"
#include "app/main/ItemList.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/app/main/display/ListWindowsOnDisplay.h"

namespace apptest {
namespace {

using ui::display::TUser;

class ListWindowsDisplayTest : public ListWindowsTest {
 protected:
  // The Kitchen's item list, which asks before it deletes.
  app::TItemList* KitchenAskingBeforeDeletions() {
    app::Settings.ConfirmDeletions = true;
    return OpenBook("Kitchen");
  }
  // The program's message box has the keyboard and says `text`.
  static bool BoxSays(TUser& user, const std::string& text) {
    return user.WaitUntil([&] {
      return ui::display::ModalText().find(text) != std::string::npos;
    }) && ui::display::WaitForModal(user, "Tallyo for Windows");
  }
  // Del on the list's first item, the lamp: the question comes.
  static bool DelAsksAboutTheLamp(TUser& user, app::TItemList* list) {
    user.Gui([&] { list->ItemsGrid->SetFocus(); });
    if (!ItemListHasKeyboard(user, list)) return false;
    user.Key("Delete");
    return BoxSays(user, "Are you sure you want to delete the item LAMP?");
  }
};

TEST_F(ListWindowsDisplayTest, TheBookListTakesTypedLettersAndOpensABookWithEnter) {
  ASSERT_TRUE(Run());
  ui::display::AsUser([&](TUser& user) {
    app::TBookList* books = BringUpBookList(user, Main());
    ASSERT_NE(books, nullptr) << "the book list has not the keyboard: " << user.DescribeKeyboard();
    user.Key("k");
    ASSERT_TRUE(user.WaitUntil([&] { return books->BookListGrid->Row() == 1; }));
    EXPECT_EQ(user.GuiValue<std::string>([] { return app::ItemListHandOver.SelectedBookName; })
                  .value_or(""),
              "Kitchen");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([&] { return ItemList("Item List: Kitchen") != nullptr; }));
  });
}

// A new user's first double click, on the empty book list of a fresh
// file, says what to do; the list has the keyboard again after the box.
TEST_F(ListWindowsDisplayTest, ADoubleClickOnTheEmptyBookListSaysToCreateABook) {
  Build();
  ASSERT_TRUE(StartAndShow());
  app::TBookList* books = Books();
  ASSERT_NE(books, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(books); }));
    // Below the first row's place, where the pointer's moves say it is.
    user.Click(books->BookListGrid, 40, 50);
    user.Click(books->BookListGrid, 40, 50);
    ASSERT_TRUE(user.WaitUntil([] {
      return ui::display::ModalText().find("I'm sorry, but there are no Item") != std::string::npos;
    })) << "no box after the double click: "
        << user.DescribeKeyboard();
    user.Key("Return");
    EXPECT_TRUE(BookListHasKeyboard(user, books)) << user.DescribeKeyboard();
  });
}

// With books, a double click below the last one opens nothing; on a book
// it opens the book's items.
TEST_F(ListWindowsDisplayTest, ADoubleClickBelowTheBooksOpensNothingAndOnABookItsItems) {
  ASSERT_TRUE(Run());
  app::TBookList* books = Books();
  ASSERT_NE(books, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(books); }));
    const int pitch =
        user.GuiValue<int>([] { return app::BookListState.BookListRowPitch; }).value_or(0);
    ASSERT_GT(pitch, 0);
    for (int i = 0; i < 2; ++i) user.Click(books->BookListGrid, 40, 3 * pitch + 8);
    ASSERT_TRUE(user.Gui([] {}));  // the clicks handled
    EXPECT_FALSE(user.WaitUntil([&] { return ItemList("Item List: Garage") != nullptr; },
                                std::chrono::milliseconds(500)));
    for (int i = 0; i < 2; ++i) user.Click(books->BookListGrid, 40, pitch / 2);
    EXPECT_TRUE(user.WaitUntil([&] { return ItemList("Item List: Garage") != nullptr; }));
  });
}

TEST_F(ListWindowsDisplayTest, AnItemListSwitchesItsColumnsAndClosesWithEscape) {
  ASSERT_TRUE(Run());
  app::TItemList* list = OpenBook("Kitchen");
  ASSERT_NE(list, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(list); }));
    user.Gui([&] { list->ItemsGrid->SetFocus(); });
    ASSERT_TRUE(ItemListHasKeyboard(user, list)) << user.DescribeKeyboard();
    const char before = user.GuiValue<char>([&] { return list->ColumnMode; }).value_or(0);
    user.Key("F12");
    ASSERT_TRUE(user.WaitUntil([&] { return list->ColumnMode != before; }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([&] { return ItemList("Item List: Kitchen") == nullptr; }));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::IsActive(Books()); }));
  });
}

// An item list already open, brought forward by the book list's Open, takes
// the keys that follow (they reached the book list before).
TEST_F(ListWindowsDisplayTest, AnOpenItemListBroughtForwardByOpenTakesTheKeyboard) {
  ASSERT_TRUE(Run());
  app::TItemList* list = OpenBook("Kitchen");
  ASSERT_NE(list, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_NE(BringUpBookList(user, Main()), nullptr)
        << "the book list has not the keyboard: " << user.DescribeKeyboard();
    ASSERT_TRUE(Picks(user, "k", "Kitchen"));
    user.Key("alt+o");
    // The list is the active child with the toolkit's focus, in the window
    // that has the X focus, and its grid has the focus.
    ASSERT_TRUE(ItemListHasKeyboard(user, list)) << user.DescribeKeyboard();
    const char before = user.GuiValue<char>([&] { return list->ColumnMode; }).value_or(0);
    user.Key("F12");
    EXPECT_TRUE(user.WaitUntil([&] { return list->ColumnMode != before; }));
  });
}

TEST_F(ListWindowsDisplayTest, DelInAnItemListAsksBeforeItDeletes) {
  ASSERT_TRUE(Run());
  app::TItemList* list = KitchenAskingBeforeDeletions();
  ASSERT_NE(list, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(list); }));
    ASSERT_TRUE(DelAsksAboutTheLamp(user, list));
    user.ClickModalButton("&Yes");
    ASSERT_TRUE(user.WaitUntil([&] { return list->RowsInView == 1; }));
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(ItemListHasKeyboard(user, list)) << user.DescribeKeyboard();
  });
  zdb::TZDBTable& items = *app::DataMod->Items;
  items.SetIndexName("idxPrimaryKey");
  EXPECT_FALSE(items.LocateKey({0, 25, "LAMP"}));
}

TEST_F(ListWindowsDisplayTest, DelAnsweredNoKeepsTheItemAndTheSecondBoxTakesTheAnswer) {
  ASSERT_TRUE(Run());
  app::TItemList* list = KitchenAskingBeforeDeletions();
  ASSERT_NE(list, nullptr);
  // The user answers both boxes by keys (No is the question's default),
  // then by clicks.
  struct Answers {
    const char* name;
    std::function<void(TUser&)> no, ok;
  };
  const Answers answers[] = {
      {"keys", [](TUser& u) { u.Key("Return"); }, [](TUser& u) { u.Key("Return"); }},
      {"clicks", [](TUser& u) { u.ClickModalButton("&No"); },
       [](TUser& u) { u.ClickModalButton("O&K"); }},
      // Escape and the close box answer No too.
      {"escape", [](TUser& u) { u.Key("Escape"); }, [](TUser& u) { u.Key("Return"); }},
      {"close_box", [](TUser& u) { u.CloseModalBox(); }, [](TUser& u) { u.CloseModalBox(); }},
  };
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(list); }));
    for (const Answers& answer : answers) {
      SCOPED_TRACE(answer.name);
      ASSERT_TRUE(DelAsksAboutTheLamp(user, list));
      answer.no(user);
      ASSERT_TRUE(BoxSays(user, "Item LAMP was not deleted"))
          << "shows " << user.GuiValue<std::string>(ui::display::ModalText).value_or("");
      answer.ok(user);
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
      ASSERT_TRUE(ItemListHasKeyboard(user, list)) << user.DescribeKeyboard();
      EXPECT_EQ(user.GuiValue<int>([&] { return static_cast<int>(list->RowsInView); }), 2);
    }
  });
  zdb::TZDBTable& items = *app::DataMod->Items;
  items.SetIndexName("idxPrimaryKey");
  EXPECT_TRUE(items.LocateKey({0, 25, "LAMP"}));
}

// The item list at its first size, with more items than its rows show:
// the grid reaches the totals below it, the scroll bar beside its rows is
// drawn, its down arrow moves to the next item and its trough below the
// thumb a page on, and the Close button ends inside the window.
TEST_F(ListWindowsDisplayTest, AtItsFirstSizeTheItemListShowsItsScrollBarAndWholeButtons) {
  Rows rows = StartRows();
  for (const char* name : {"Blender", "Clock", "Mixer", "Radio"})
    rows.push_back(verifier::test::Item(25, name, {}));
  verifier::test::Change(rows, "Books", {{schema::books::Book, 25}},
                         {{schema::books::ItemCount, 6}});
  ASSERT_TRUE(Run(rows));
  app::TItemList* list = OpenBook("Kitchen");
  ASSERT_NE(list, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(list); }));
    user.Gui([&] { list->ItemsGrid->SetFocus(); });
    ASSERT_TRUE(ItemListHasKeyboard(user, list)) << user.DescribeKeyboard();
    struct Geometry {
      int gridBottom, panelTop, closeRight, clientWidth, rows;
    };
    const Geometry g = *user.GuiValue<Geometry>([&] {
      return Geometry{list->ItemsGrid->Top() + list->ItemsGrid->Height(), list->BottomPanel->Top(),
                      list->cmdClose->Left() + list->cmdClose->Width(), list->ClientWidth(),
                      list->ItemsGrid->VisibleDataRows()};
    });
    EXPECT_EQ(g.gridBottom, g.panelTop) << "the grid reaches the totals";
    EXPECT_LE(g.closeRight, g.clientWidth) << "Close ends inside the window";
    ASSERT_LT(g.rows, 6) << "the case wants more items than rows";
    // The bar's strip: the right 16 pixels inside the grid's border.
    const ui::TRect grid =
        *user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(list->ItemsGrid); });
    const ui::TRect strip{grid.Right - 18, grid.Top + 2, grid.Right - 2, grid.Bottom - 2};
    const ui::testing::Image bar = user.ScreenImage(strip);
    int dark = 0;
    for (uint32_t pixel : bar.pixels)
      if ((pixel & 0xFF) < 0x80) ++dark;
    EXPECT_GT(dark, 10) << "the scroll bar's arrows are drawn";
    auto Current = [](app::TItemList* l) {
      return l->ItemTable->FieldByName(std::string(schema::items::UpperName.Name))->AsString();
    };
    auto current = [&] { return *user.GuiValue<std::string>([&] { return Current(list); }); };
    ASSERT_EQ(current(), "BLENDER");
    const int w = grid.Width(), h = grid.Height();
    user.Click(list->ItemsGrid, w - 10, h - 10);
    EXPECT_TRUE(user.WaitUntil([&] { return Current(list) == "CLOCK"; })) << current();
    user.Click(list->ItemsGrid, w - 10, h - 28);
    EXPECT_TRUE(user.WaitUntil([&] { return Current(list) != "CLOCK"; })) << current();
  });
}

// A book's item list that was never placed (a new book's) opens on the
// screen showing fifteen rows of its twenty items, inside the main window.
TEST_F(ListWindowsDisplayTest, ANeverPlacedItemListOpensOnFifteenRowsInsideTheFrame) {
  Rows rows = StartRows();
  for (int n = 1; n <= 18; ++n)
    rows.push_back(verifier::test::Item(25, "Thing " + std::to_string(n), {}));
  verifier::test::Change(rows, "Books", {{schema::books::Book, 25}},
                         {{schema::books::ItemCount, 20},
                          {schema::books::ItemListHeight, 243},
                          {schema::books::ItemListLeft, -1},
                          {schema::books::ItemListTop, -1}});
  ASSERT_TRUE(Run(rows));
  app::TItemList* list = OpenBook("Kitchen");
  ASSERT_NE(list, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(list); }));
    EXPECT_GE(*user.GuiValue<int>([&] { return list->ItemsGrid->VisibleDataRows(); }), 15);
    EXPECT_LE(*user.GuiValue<int>([&] { return list->Top() + list->Height(); }),
              *user.GuiValue<int>([&] { return Main()->MDIClientRect().Height(); }));
    ui::testing::SaveImage(
        user.ScreenImage(*user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(list); })),
        tallyo::test::ScreenshotFile("item_list_first_size_display"));
  });
}

// After a clean exit by the File menu with the book list and an item list
// open, the next start reopens both, the book list active as it was, also
// on a data folder that came without the window-state file (as a tool
// writes one).
TEST_F(ListWindowsDisplayTest, TheNextStartReopensTheWindowsOfACleanExit) {
  verifier::test::WriteRows(data_, StartRows());
  ASSERT_TRUE(StartAndShow());
  ASSERT_NE(OpenBook("Kitchen"), nullptr);
  Books()->BringToFront();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(ExitByTheFileMenu(user));
  });
  End();
  ui::testing::Reset();
  ASSERT_TRUE(StartAndShow());
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    EXPECT_EQ(*user.GuiValue<std::vector<std::string>>([&] {
      std::vector<std::string> captions;
      for (int i = 0; i < Main()->MDIChildCount(); ++i)
        captions.push_back(Main()->MDIChildren(i)->Caption());
      return captions;
    }),
              (std::vector<std::string>{"Item Books", "Item List: Kitchen"}));
    const ui::TRect rect =
        *user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(Main()); });
    ui::testing::SaveImage(user.ScreenImage(rect),
                           tallyo::test::ScreenshotFile("restored_windows_display"));
  });
}

}  // namespace
}  // namespace apptest
