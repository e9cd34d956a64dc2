// The book list's Delete with the deletion job (app/main
// BookList.cpp through the job port, app/jobs DeleteBook.cpp).
// A book deleted from the book list of the running program, as its user
// confirms it: the journal, the job in the recovery window, the list
// rebuilt with the selection moved up, the verifier's Run All on the
// closed file.
#include <gtest/gtest.h>

#include "app/main/BookList.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using BookListDeleteTest = ProgramFolderTest;

TEST_F(BookListDeleteTest, AConfirmedDeleteRunsTheJobAndTheVerifierPasses) {
  // The inventory recovered once, so that every entry has its snapshot.
  Rows rows = RollUpRows();
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::OpenFlag, true}});
  WriteRowsAtOnce(data_, rows);
  {
    RepairYes repair;
    TProgramOnFolder program(data_, instance_.Path());
    ASSERT_TRUE(program.Start());
    TBookList* books = OpenBookList();
    ASSERT_NE(books, nullptr);
    ASSERT_EQ(BookListState.BookListCount, 2);
    // The kitchen is the last row; deleted, the selection moves up.
    ASSERT_TRUE(DeleteBookFromTheBookList(25));
    EXPECT_EQ(BookListState.BookListCount, 1);
    EXPECT_EQ(books->BookListGrid->Cells(0, 0), "Garage");
    EXPECT_EQ(books->BookListGrid->Row(), 0);
    EXPECT_EQ(ItemListHandOver.SelectedBookName, "Garage");
    EXPECT_EQ(books->txtTotalValue->Caption(), "95.50");
    EXPECT_EQ(books->txtTotalItems->Caption(), "2");
    ASSERT_TRUE(program.Exit());
  }
  const TableDump after = StableDump(data_);
  EXPECT_EQ(after.count("Books 0/25"), 0u);
  EXPECT_EQ(after.count("Items 0/25/LAMP"), 0u);
  EXPECT_NE(after.at("System 0").find("SC0095=2;"), std::string::npos);
  ExpectFileVerified(data_, &clock_);
}

}  // namespace
}  // namespace app::test
