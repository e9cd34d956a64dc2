// Covers: app/main/MainRollUpWindows, app/main/ListWindows
// The book list in the running program: its rows, counts and totals from
// the stored totals, the totals line at the largest amount it shows, the
// type-ahead and its guard on the command buttons, the key for a full
// recovery at the next start, the roll-ups reaching an open list, and a
// look at it as its user sees it.
#include "app/main/BookList.h"

#include <gtest/gtest.h>

#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/Today.h"
#include "app/main/BookDialogs.h"
#include "app/main/BookListLayout.h"
#include "app/main/BooksetSettings.h"
#include "schema/BooksFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::BookListState;
using ui::testing::Keys;

class BookListTest : public ListWindowsTest {};

TEST_F(BookListTest, ListsTheBooksWithTheirValuesCountsAndTotals) {
  // A third book with more than a thousand items, and numbers 1 to 24 that
  // are not books.
  Rows rows = StartRows();
  rows.push_back(verifier::test::Make("Books", {{schema::books::Bookset, 0},
                                                {schema::books::Book, 7},
                                                {schema::books::UpperName, "RESERVED"},
                                                {schema::books::Name, "Reserved"}}));
  ASSERT_TRUE(Run(rows));
  app::TBookList* books = Books();
  ASSERT_NE(books, nullptr);
  EXPECT_EQ(books->Caption(), "Item Books");
  EXPECT_EQ(BookListState.BookListCount, 2);
  // In name order; the count column shows what the hidden one holds.
  EXPECT_EQ(RowText(0), "Garage||95.50|2|2");
  EXPECT_EQ(RowText(1), "Kitchen||150.00|2|2");
  EXPECT_EQ(books->BookListGrid->Cells(0, 2), "");
  EXPECT_EQ(books->txtTotalValue->Caption(), "245.50");
  EXPECT_EQ(books->txtTotalItems->Caption(), "4");
  EXPECT_EQ(BookListState.BookListTotalValue, rtl::Currency::FromDouble(245.5));
  EXPECT_EQ(BookListState.BookListTotalItems, 4);
  EXPECT_EQ(app::ItemListHandOver.SelectedBookName, "Garage");
  // A blank row below the books cannot be selected.
  ui::testing::ClickCell(books->BookListGrid, 0, 3);
  EXPECT_EQ(books->BookListGrid->Row(), 0);
  ui::testing::ClickCell(books->BookListGrid, 0, 1);
  EXPECT_EQ(app::ItemListHandOver.SelectedBookName, "Kitchen");
  EXPECT_EQ(app::ItemListHandOver.SelectedBookKey, "KITCHEN");
  Screenshot(books, "book_list");
}

TEST_F(BookListTest, TheTotalsLineShowsUpToItsLargestAmount) {
  // With the kitchen's 150.00, the largest total the line shows (amounts
  // whose quarters the stored doubles hold exactly).
  Rows rows = StartRows();
  verifier::test::Change(rows, "Books", {{schema::books::Book, 26}},
                         {{schema::books::CurrentValue, 999999999849.75}});
  ASSERT_TRUE(Run(rows));
  EXPECT_EQ(Books()->txtTotalValue->Caption(), "999,999,999,999.75");
  // Half a dollar more, through the roll-up, is more than it shows.
  app::TakeToday();
  app::ApplyTotalsDelta(26, 0, 0, 0, rtl::Currency::FromDouble(0.5), rtl::Currency(),
                        rtl::Currency());
  EXPECT_EQ(Books()->txtTotalValue->Caption(), "*SIZE ERROR");
}

TEST_F(BookListTest, TypingALetterJumpsToItsBookAndPressesNoButton) {
  ASSERT_TRUE(Run());
  app::TBookList* books = Books();
  books->BookListGrid->SetFocus();
  // "K" jumps to the kitchen; "N" (New's letter) to the last book and
  // presses no button: no dialog opens.
  Keys(books).Type("k");
  EXPECT_EQ(books->BookListGrid->Row(), 1);
  Keys(books).Press(ui::VK_HOME);
  EXPECT_EQ(books->BookListGrid->Row(), 0);
  {
    ui::testing::ModalScript script;  // any modal fails the test
    Keys(books).Type("n");
  }
  EXPECT_EQ(books->BookListGrid->Row(), 1);
  // With Alt the letter is New's, right after the jump.
  {
    ui::testing::ModalScript script;
    script.Form<app::TNewBook>(ui::mrCancel);
    Keys(books).Press('N', {ui::ssAlt});
  }
  Keys(books).Type("g");
  EXPECT_EQ(books->BookListGrid->Row(), 0);
}

TEST_F(BookListTest, CtrlF12AsksForAFullRecoveryAtTheNextStartAndTheExitKeepsTheFlag) {
  ASSERT_TRUE(Run());
  app::TBookList* books = Books();
  {
    ui::testing::ModalScript script;
    script.Message("Force Full Data Recovery upon restart?", ui::mrNo);
    Keys(books).Press(ui::VK_F12, {ui::ssCtrl});
  }
  EXPECT_FALSE(app::StartUp.ForceFullRecovery);
  {
    ui::testing::ModalScript script;
    script.Message("Force Full Data Recovery upon restart?", ui::mrYes);
    Keys(books).Press(ui::VK_F12, {ui::ssCtrl});
  }
  EXPECT_TRUE(app::StartUp.ForceFullRecovery);
  ExitProgram();
  EXPECT_TRUE(Flag(SystemRow(0), "SC1090"));
}

TEST_F(BookListTest, ARollUpReachesTheOpenListsRowAndTotals) {
  ASSERT_TRUE(Run());
  // The totals roll-up of a new item of 12.34 in the kitchen.
  app::TakeToday();
  app::ApplyTotalsDelta(25, 0, 0, 1, rtl::Currency::FromDouble(12.34), rtl::Currency(),
                        rtl::Currency());
  EXPECT_EQ(RowText(1),
            "Kitchen||162.34|" + app::RightAlignText("3", BookListState.BookListCountWidth) + "|3");
  EXPECT_EQ(Books()->txtTotalValue->Caption(), "257.84");
  EXPECT_EQ(Books()->txtTotalItems->Caption(), "5");
  // A change of value alone leaves the count as it is.
  app::ApplyTotalsDelta(25, 0, 0, 0, rtl::Currency::FromDouble(-2.34), rtl::Currency(),
                        rtl::Currency());
  EXPECT_EQ(Books()->BookListGrid->Cells(2, 1), "160.00");
  EXPECT_EQ(Books()->txtTotalValue->Caption(), "255.50");
  // Closed, the list's running totals still follow.
  Books()->Close();
  ui::testing::Idle();
  app::ApplyTotalsDelta(26, 0, 0, 0, rtl::Currency::FromDouble(1), rtl::Currency(),
                        rtl::Currency());
  EXPECT_EQ(BookListState.BookListTotalValue, rtl::Currency::FromDouble(256.5));
}

TEST_F(BookListTest, ADoubleClickWithNoBooksSaysToCreateOneAndBelowTheBooksDoesNothing) {
  // The delivered file: no item book, the list empty.
  Build();
  ASSERT_TRUE(StartAndShow());
  app::TBookList* books = Books();
  ASSERT_NE(books, nullptr);
  ASSERT_EQ(BookListState.BookListCount, 0);
  // Wherever the click lands: every place is below the last book.
  for (int y : {2, 200}) {
    SCOPED_TRACE(y);
    BookListState.LastGridMouseY = y;
    ui::testing::ModalScript script;
    app::test::ExpectWarningBox(script, "I'm sorry, but there are no Item",
                                "Books. You will need to create one.");
    ui::testing::DblClick(books->BookListGrid);
    script.Verify();
  }
  EXPECT_TRUE(books->BookListGrid->Focused());
}

TEST_F(BookListTest, ADoubleClickOnABookOpensItsItemsAndBelowTheBooksNothing) {
  ASSERT_TRUE(Run());
  app::TBookList* books = Books();
  ASSERT_NE(books, nullptr);
  {
    ui::testing::ModalScript script;  // no box
    BookListState.LastGridMouseY = 2 * BookListState.BookListRowPitch + 5;
    ui::testing::DblClick(books->BookListGrid);
    ui::testing::Idle();
  }
  EXPECT_EQ(ItemList("Item List: Garage"), nullptr);
  BookListState.LastGridMouseY = 5;
  ui::testing::DblClick(books->BookListGrid);
  ui::testing::Idle();
  EXPECT_NE(ItemList("Item List: Garage"), nullptr);
}

// A backup closes the windows and opens them again in the running program:
// the book list made again at its stored size is laid out as before (its
// help button in the lower right corner), though no size change reaches it.
TEST_F(BookListTest, TheBookListReopenedByABackupIsLaidOutAsBefore) {
  ASSERT_TRUE(Run());
  auto help = [this] {
    app::TBookList* books = Books();
    return books ? std::make_pair(books->sbtnHelp->Left(), books->sbtnHelp->Top())
                 : std::make_pair(-1, -1);
  };
  const auto before = help();
  ASSERT_GT(before.first, 0);
  app::Settings.BackupDescriptionsOn = false;
  ui::testing::ModalScript script;
  script.SaveFile(folder_.File("set.dbo"));
  ExpectMsgBox(script, "Backup completed successfully.", "", app::msganswer::Ok);
  Main()->BackupZDBClick();
  script.Verify();
  EXPECT_EQ(help(), before);
}

}  // namespace
}  // namespace apptest
