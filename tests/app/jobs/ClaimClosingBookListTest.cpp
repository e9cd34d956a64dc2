// The claim editor's closing in the running program with the book list
// open (app/lists ClaimClosingRun.cpp through the job port, app/jobs
// ClaimClosing.cpp): a replaced item leaves its book, and the book list's
// row and totals say so at once; the verifier's Run All on the closed file.
#include <gtest/gtest.h>

#include "app/lists/Claim.h"
#include "app/lists/ListEditors.h"
#include "app/lists/ListServices.h"
#include "app/main/BookList.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using ui::testing::Click;

using ClaimClosingBookListTest = ProgramFolderTest;

TEST_F(ClaimClosingBookListTest, AReplacedItemLeavesTheBookListsRowAndTotals) {
  // The drill, on the paid claim Flood, to be replaced; the totals
  // recovered at the start.
  Rows rows = RollUpRows();
  using verifier::test::Change;
  Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::OpenFlag, true}});
  Change(rows, "Items", {{schema::items::UpperName, "DRILL"}},
         {{schema::items::ClaimRepair, false},
          {schema::items::PurchaseDate, rtl::EncodeDate(2022, 12, 15)}});
  Change(rows, "Lists",
         {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
         {{schema::lists::Coverage, 500},
          {schema::lists::PolicyStart, rtl::EncodeDate(2024, 1, 1)},
          {schema::lists::PolicyEnd, rtl::EncodeDate(2024, 12, 31)}});
  Change(rows, "Lists",
         {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
         {{schema::lists::Status, "3"},
          {schema::lists::ClaimNumber, "C-17"},
          {schema::lists::ClaimFiled, rtl::EncodeDate(2024, 5, 2)},
          {schema::lists::RefundDate, rtl::EncodeDate(2024, 5, 20)},
          {schema::lists::RefundAmount, 25.0},
          {schema::lists::ClaimPolicy, 1},  // on Home Policy
          {schema::lists::ClaimEventDate, rtl::EncodeDate(2024, 5, 1)},
          {schema::lists::ClaimAmount, 90.0}});  // the replacement cost claimed
  WriteRowsAtOnce(data_, rows);
  {
    RepairYes repair;
    TProgramOnFolder program(data_, instance_.Path());
    ASSERT_TRUE(program.Start());
    AddListServices();
    TBookList* books = OpenBookList();
    ASSERT_NE(books, nullptr);
    auto garageRow = [&] {
      for (int row = 0; row < books->BookListGrid->RowCount(); ++row)
        if (books->BookListGrid->Cells(0, row) == "Garage") return row;
      return -1;
    };
    ASSERT_GE(garageRow(), 0);
    const std::string items = books->BookListGrid->Cells(4, garageRow());
    const std::string total = books->txtTotalItems->Caption();
    ASSERT_EQ(items, "2");
    ASSERT_EQ(total, "4");
    {
      ui::testing::ModalScript script;
      script.Form<TfrmClaim>([&](TfrmClaim& f) {
        AnswerCloseClaimYes(script);
        Click(f.cmdClosed);
        Click(f.cmdChange);
        EXPECT_EQ(f.txtStatus->Text(), "CLOSED");
        Click(f.cmdOkay);
        return ui::mrNone;
      });
      RunListEditor(TListType::Claim, TListEditorMode::Edit, "Flood");
      script.Verify();
    }
    EXPECT_EQ(books->BookListGrid->Cells(4, garageRow()), "1") << "the drill is gone";
    EXPECT_EQ(books->txtTotalItems->Caption(), "3");
    ASSERT_TRUE(program.Exit());
  }
  ExpectFileVerified(data_, &clock_);
}

}  // namespace
}  // namespace app::test
