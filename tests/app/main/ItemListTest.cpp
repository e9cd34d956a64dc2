// The item lists in the running program: each view's range and its
// fallback, the box window across books, "ALL ITEMS" without the control
// row, the totals from the stored totals, the re-find after a change, a
// roll-up reaching an open list, and a look at each column mode.
#include "app/main/ItemList.h"

#include <gtest/gtest.h>

#include "app/datamodel/RollUpWindows.h"
#include "app/main/ItemListLayout.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::TItemList;
using ui::testing::ModalScript;

class ItemListTest : public ListWindowsTest {
 protected:
  // The names the window's range holds, in its order.
  static std::string Names(TItemList* list) {
    std::string names;
    zdb::TZDBTable& items = *list->ItemTable;
    items.First();
    for (; !items.Eof(); items.Next()) {
      if (!names.empty()) names += " ";
      names += items.FieldByName("IT0020")->AsString();
    }
    items.First();
    return names;
  }

  // The window's column titles, "|"-separated.
  static std::string Titles(TItemList* list) {
    std::string text;
    ui::TDBGridColumns& columns = *list->ItemsGrid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
      if (i) text += "|";
      text += columns[i]->Title()->Caption();
    }
    return text;
  }
};

TEST_F(ItemListTest, ABooksWindowListsItsItemsWithTheStoredTotals) {
  ASSERT_TRUE(Run());
  TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  EXPECT_EQ(kitchen->ViewKind, app::TItemListView::WholeBook);
  EXPECT_EQ(Names(kitchen), "LAMP TOASTER");
  EXPECT_EQ(kitchen->RowsInView, 2);
  EXPECT_EQ(kitchen->lblTotalItems->Caption(), "Total Items in Book");
  EXPECT_EQ(kitchen->txtTotalItems->Caption(), "2");
  EXPECT_EQ(kitchen->txtTotalValue->Caption(), "150.00");
  EXPECT_EQ(kitchen->ItemsGrid->FixedColor(), ui::clYellow);
  EXPECT_EQ(app::ItemListSelectedName, "LAMP");
  // The totals come from the book's row, not from its items: a count the
  // roll-ups would keep shows as stored.
  Rows rows = StartRows();
  ExitProgram();
}

TEST_F(ItemListTest, GroupedViewsShowTheRangeOfTheirEntryAndFallBackWhenEmpty) {
  // The kitchen's stored view is by box: only the toaster is boxed.
  Rows rows = StartRows();
  verifier::test::Change(rows, "Books", {{schema::books::Book, 25}},
                         {{schema::books::ItemListView, 1}});
  // The garage's stored view is by box, but none of its items is boxed.
  verifier::test::Change(rows, "Books", {{schema::books::Book, 26}},
                         {{schema::books::ItemListView, 1}});
  ASSERT_TRUE(Run(rows));
  TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  EXPECT_EQ(kitchen->ViewKind, app::TItemListView::BoxInBook);
  EXPECT_EQ(kitchen->cbxSelect->Text(), "Box A");
  EXPECT_EQ(Names(kitchen), "TOASTER");
  EXPECT_EQ(kitchen->RowsInView, 1);
  EXPECT_TRUE(kitchen->cbxSelect->Visible());
  EXPECT_EQ(kitchen->lblSelect->Caption(), "Bo&x");
  // By place: the house holds both.
  kitchen->ViewByPlaceClick();
  EXPECT_EQ(kitchen->ViewKind, app::TItemListView::Place);
  EXPECT_EQ(kitchen->cbxSelect->Text(), "House");
  EXPECT_EQ(Names(kitchen), "LAMP TOASTER");
  // By room: the cellar of the house.
  kitchen->ViewByRoomClick();
  EXPECT_EQ(kitchen->ViewKind, app::TItemListView::PlaceAndRoom);
  EXPECT_EQ(kitchen->cbxRoom->Text(), "Cellar");
  EXPECT_EQ(Names(kitchen), "LAMP TOASTER");
  kitchen->ViewAllItemsClick();
  EXPECT_EQ(kitchen->ViewKind, app::TItemListView::WholeBook);
  EXPECT_FALSE(kitchen->cbxSelect->Visible());

  ModalScript script;
  ExpectMsgBox(script, "No boxes designated for this book.", "", app::msganswer::Ok);
  TItemList* garage = OpenBook("Garage");
  ASSERT_NE(garage, nullptr);
  EXPECT_EQ(garage->ViewKind, app::TItemListView::WholeBook);
  EXPECT_EQ(Names(garage), "DRILL SAW");
}

TEST_F(ItemListTest, AnEmptyBookOpensOnAllItemsWithItsMessage) {
  Rows rows = StartRows();
  schema::Row attic = BookRow(0, 27, "Attic");
  attic.SetInt("BK0170", 2);
  rows.push_back(attic);
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::BookCount, 3}});
  ASSERT_TRUE(Run(rows));
  ModalScript script;
  ExpectMsgBox(script, "This book is empty!", "", app::msganswer::Ok);
  TItemList* list = OpenBook("Attic");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ViewKind, app::TItemListView::WholeBook);
  EXPECT_TRUE(list->txtEmptyMsg->Visible());
  EXPECT_EQ(list->txtEmptyMsg->Text(), "BOOK IS EMPTY");
  EXPECT_FALSE(list->lblTotalItems->Visible());
}

TEST_F(ItemListTest, ABoxWindowAndAllItemsSpanTheBooks) {
  // A second boxed item, in the garage.
  Rows rows = StartRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "SAW"}},
                         {{schema::items::Box, 1}, {schema::items::BoxName, "Box A"}});
  ASSERT_TRUE(Run(rows));
  app::ItemListHandOver.RequestedBoxName = "Box A";
  Main()->ShowBoxItems();
  TItemList* box = ItemList("Items In Box: Box A");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->ViewKind, app::TItemListView::BoxInAllBooks);
  EXPECT_EQ(Names(box), "SAW TOASTER");
  EXPECT_EQ(box->ItemsGrid->FixedColor(), ui::clLime);
  EXPECT_EQ(box->lblTotalItems->Caption(), "Total Items in Box");
  // The counts are the box entry's as stored (one item).
  EXPECT_EQ(box->txtTotalItems->Caption(), "1");
  EXPECT_FALSE(box->cmdNew->Visible());
  EXPECT_TRUE(box->cmdAdd->Visible());

  Main()->ItemsAllClick();
  TItemList* all = ItemList("ALL ITEMS");
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(app::OpenWindows.AllItemsOpen);
  EXPECT_EQ(all->ViewKind, app::TItemListView::AllItems);
  // Every item of the bookset, the control row ("000000", book 0) left out.
  EXPECT_EQ(Names(all), "DRILL LAMP SAW TOASTER");
  EXPECT_EQ(all->txtTotalItems->Caption(), "4");
  EXPECT_EQ(all->txtTotalValue->Caption(), "245.50");
  EXPECT_EQ(all->lblTotalValue->Caption(), "Total Value in All Books");
  EXPECT_EQ(all->ItemsGrid->FixedColor(), ui::clAqua);
  all->Close();
  ui::testing::Idle();
  EXPECT_FALSE(app::OpenWindows.AllItemsOpen);
}

TEST_F(ItemListTest, ARefreshRefindsTheItemAndARollUpRepaintsTheLists) {
  ASSERT_TRUE(Run());
  TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  // An item the editor saved: the list re-finds it.
  app::ItemListHandOver.ItemToRefind.Name = "Toaster";
  app::ItemListHandOver.ItemListRefresh = true;
  kitchen->Repaint();
  EXPECT_FALSE(app::ItemListHandOver.ItemListRefresh);
  EXPECT_EQ(kitchen->ItemTable->FieldByName("IT0020")->AsString(), "TOASTER");
  // The roll-ups ask the main window to repaint the item lists: the list
  // recounts from the stored totals.
  zdb::TZDBTable& books = *app::DataMod->Books;
  books.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(books.LocateKey({0, 25}));
  books.Edit();
  books.FieldByName("BK0260")->SetAsInteger(7);
  books.Post();
  app::RollUpWindows().RefreshItemLists();
  EXPECT_EQ(kitchen->txtTotalItems->Caption(), "7");
}

TEST_F(ItemListTest, PlacementViewAndModeAreKeptPerBookAndUnchangedWindowsWriteNothing) {
  ASSERT_TRUE(Run());
  TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  int posts = 0;
  app::DataMod->Books->AfterPost = [&posts](db::TDataSet*) { ++posts; };
  kitchen->Close();
  ui::testing::Idle();
  const int afterFirst = posts;  // the never-placed window's cascade place
  kitchen = OpenBook("Kitchen");
  kitchen->Close();
  ui::testing::Idle();
  EXPECT_EQ(posts, afterFirst) << "nothing moved, nothing written";
  kitchen = OpenBook("Kitchen");
  kitchen->SetColumnMode('2');
  kitchen->Close();
  ui::testing::Idle();
  EXPECT_EQ(posts, afterFirst + 1);
  kitchen = OpenBook("Kitchen");
  EXPECT_EQ(kitchen->ColumnMode, '2');
  ExpectVerifiedAfterExit("placements");
}

// A book's window that was never placed opens showing fifteen rows where
// its frame is high enough (a 1280 x 1024 screen), and within a frame too
// low for that; a placement of the user's own is kept as it was.
TEST_F(ItemListTest, ANeverPlacedWindowShowsFifteenRowsAndAStoredOneKeepsItsSize) {
  ASSERT_TRUE(Run());
  ASSERT_NE(app::MainForm, nullptr);
  auto store = [](int height, int left) {
    zdb::TZDBTable& books = *app::DataMod->Books;
    books.SetIndexName("idxPrimaryKey");
    ASSERT_TRUE(books.LocateKey({0, 25}));
    books.Edit();
    books.FieldByName("BK0270")->SetAsInteger(height);
    books.FieldByName("BK0280")->SetAsInteger(left);
    books.Post();
  };
  auto open = [&](int frameHeight) {
    app::MainForm->SetHeight(frameHeight);
    ui::testing::Idle();
    return OpenBook("Kitchen");
  };
  auto close = [](TItemList* list) {
    list->Close();
    ui::testing::Idle();
  };
  // As a new book has it.
  store(app::kItemListSmallHeight, -1);
  TItemList* kitchen = open(968);
  ASSERT_NE(kitchen, nullptr);
  EXPECT_GE(kitchen->ItemsGrid->Height() / kitchen->ItemsGrid->DefaultRowHeight(), 15);
  close(kitchen);
  store(300, 10);
  kitchen = open(968);
  EXPECT_EQ(kitchen->Height(), 300) << "a stored size wins";
  close(kitchen);
  store(app::kItemListSmallHeight, -1);
  kitchen = open(400);
  EXPECT_LE(kitchen->Top() + kitchen->Height(), app::MainForm->MDIClientRect().Height());
  EXPECT_GT(kitchen->Height(), app::kItemListSmallHeight);
  close(kitchen);
  ExpectVerifiedAfterExit("first sizes");
}

TEST_F(ItemListTest, EachColumnModeAsItsUserSeesIt) {
  ASSERT_TRUE(Run());
  TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  // Wide enough for every column of every mode.
  kitchen->SetClientWidth(app::AllColumnsClientWidth(kitchen->ColumnUnit) + 40);
  kitchen->SetClientHeight(260);
  kitchen->Repaint();
  const char* names[] = {"item_list_descriptions", "item_list_locations", "item_list_amounts"};
  const char* titles[] = {"Item|Category|Description|Value", "Item|Box|Place|Room|Zone",
                          "Item|Status|Value|Paid|Replace|Repair"};
  for (int mode = 0; mode < 3; ++mode) {
    kitchen->SetColumnMode(static_cast<char>('0' + mode));
    kitchen->Repaint();
    EXPECT_EQ(Titles(kitchen), titles[mode]);
    Screenshot(kitchen, names[mode]);
  }
  // The small window drops the right-most columns.
  kitchen->sbtnResetClick();
  kitchen->Repaint();
  EXPECT_EQ(Titles(kitchen), "Item|Status|Value");
  Screenshot(kitchen, "item_list_small");
}

}  // namespace
}  // namespace apptest
