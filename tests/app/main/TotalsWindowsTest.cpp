// The totals windows on a small bookset: what each shows of the stored
// totals, the volume and weight texts, the deletion statistics (the record
// totals and percentages, the Books control row left as it was), the
// message and close of a missing row, and the keys.
#include "app/main/TotalsWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/forms/Splash.h"
#include "schema/SystemFields.h"
#include "tests/app/main/MainTestSupport.h"
#include "tests/common/Screenshots.h"

namespace app {
namespace {

using apptest::ExpectMsgBox;
using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;

// Opens one bookset with known totals, mostly different from each other, so that a window showing
// the wrong field is noticed. The tests open a window through Show or ShowTotalsWindow, look at it
// from inside the modal script and then check what it left behind in the tables. The record counts
// and percentages expected further down are worked out from the values set here.
class TotalsWindowsTest : public apptest::BooksetTest {
 protected:
  void SetUp() override {
    Open({{schema::system::BooksetTitle, "Home Bookset"},
          {schema::system::ItemCount, 7},
          {schema::system::CurrentValue, 1234.5},
          {schema::system::PaidAmount, 1000},
          {schema::system::ReplacementValue, 2000},
          {schema::system::CubicFeet, 3},
          {schema::system::CubicInches, 200},
          {schema::system::Pounds, 12},
          {schema::system::Ounces, 5},
          {schema::system::BoxCount, 2},
          {schema::system::EntityCount, 3},
          {schema::system::WarrantyCount, 1},
          {schema::system::SoldAmount, 45.25},
          {schema::system::SoldItems, 2},
          {schema::system::BookCount, 4},
          {schema::system::BooksDeleted, 1},
          {schema::system::ItemsDeleted, 1},
          {schema::system::EntriesDeleted, 2}});
  }

  // Shows the window of `which` for `bookset`; the user's part ends by
  // returning a modal result (mrNone: the part closed it).
  template <class T>
  void Show(int32_t bookset, const std::function<ui::TModalResult(T&)>& act) {
    // The script is filled first, because ShowTotalsWindow returns only after the window has
    // closed. For the same reason the callback can safely hold act by reference.
    ModalScript script;
    script.Form<T>([&](T& w) { return act(w); });
    TTotalsRequest request;
    request.Which = KindOf<T>();
    request.BooksetNo = bookset;
    ShowTotalsWindow(request);
    script.Verify();
  }
  template <class T>
  static TTotalsKind KindOf() {
    // Every form type without a branch of its own falls through to Deletions. A new window needs a
    // branch here, or Show would open the deletions while the script waits for another form.
    if constexpr (std::is_same_v<T, TfrmItemTotals>) return TTotalsKind::Bookset;
    if constexpr (std::is_same_v<T, TfrmListTypes>) return TTotalsKind::ListTypes;
    if constexpr (std::is_same_v<T, TfrmStatusTotals>) return TTotalsKind::Statuses;
    return TTotalsKind::Deletions;
  }
};

TEST_F(TotalsWindowsTest, TheBooksetTotalsShowTheStoredTotalsAndTheSizeTexts) {
  Show<TfrmItemTotals>(apptest::kBookset, [](TfrmItemTotals& w) {
    EXPECT_EQ(w.Caption(), "Bookset Totals");
    EXPECT_EQ(w.Left(), 313);
    EXPECT_EQ(w.Top(), 240);
    EXPECT_EQ(w.edtItems->Text(), "7");
    EXPECT_EQ(w.edtValue->Text(), w.edtValue->Field()->DisplayText());
    // Only the number is looked for, so whatever the field's format puts around it is left open.
    // The line above ties the whole text to the field.
    EXPECT_NE(w.edtValue->Text().find("1,234.50"), std::string::npos) << w.edtValue->Text();
    EXPECT_EQ(w.lblVolume->Caption(), "3 Cubic Ft.   200 Cubic In.");
    EXPECT_EQ(w.lblWeight->Caption(), "12 Pounds   5 Ounces.");
    EXPECT_TRUE(w.edtItems->ReadOnly());
    return ui::mrOk;
  });
  // Showing totals must not write to the table, so no post may have been counted.
  EXPECT_EQ(posts_, 0);
}

TEST_F(TotalsWindowsTest, TheListTypeAndStatusTotalsShowTheirFields) {
  Show<TfrmListTypes>(apptest::kBookset, [](TfrmListTypes& w) {
    EXPECT_EQ(w.Caption(), "List Type Totals: Home Bookset");
    // Boxes, categories, claims, conditions, entities, ... warranties, zones.
    const std::vector<std::string> expected = {"2", "0", "0", "0", "3", "0", "0", "0", "1", "0"};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(w.edtCounts[i]->Text(), expected[i]);
    return ui::mrOk;
  });
  Show<TfrmStatusTotals>(apptest::kBookset, [](TfrmStatusTotals& w) {
    EXPECT_EQ(w.Caption(), "Active Status Totals");
    // The counts and the amounts share one index, so position 5 is the sold items in both.
    EXPECT_EQ(w.edtCounts[5]->Text(), "2");  // sold
    EXPECT_NE(w.edtAmounts[5]->Text().find("45.25"), std::string::npos);
    EXPECT_EQ(w.edtCounts[0]->Text(), "0");
    return ui::mrOk;
  });
}

// A bookset title too long for the window's width widens it to its caption
// with the frame and buttons kept in the middle; a short one leaves the
// window as laid out.
TEST_F(TotalsWindowsTest, ATitledWindowWidensToItsCaptionWithItsContentsInTheMiddle) {
  auto setTitle = [](const std::string& title) {
    // A failing ASSERT leaves only this lambda, not the test, which would then go on with the old
    // title.
    ASSERT_TRUE(FindBooksetRecord(apptest::kBookset, ""));
    DataMod->System->Edit();
    DataMod->System->FieldByName("SC0040")->SetAsString(title);
    DataMod->System->Post();
  };
  auto check = [](ui::TForm& w, ui::TControl* frame, ui::TControl* close, ui::TControl* help,
                  int laidOut) {
    // laidOut is the width inside the frame, so the frame's own width is added before it is
    // compared with what the caption needs. The wider of the two wins.
    const int frameWidth = w.Width() - w.ClientWidth();
    EXPECT_EQ(w.Width(), std::max(laidOut + frameWidth, ui::TitleBarWidth(w.Caption())))
        << w.Caption();
    // Centred to the pixel the halving leaves.
    EXPECT_LE(std::abs(close->Left() + help->Left() + help->Width() - w.ClientWidth()), 1);
    // A centred control has the same space on both sides, so twice its left edge plus its width
    // gives the client width: 20 + 20 + 300 = 340. An odd remainder leaves one pixel over.
    EXPECT_LE(std::abs(2 * frame->Left() + frame->Width() - w.ClientWidth()), 1);
  };
  // Forty-eight wide letters force the widening; "Home" must leave the laid-out width alone.
  for (const std::string& title : {std::string(48, 'W'), std::string("Home")}) {
    SCOPED_TRACE(title);
    setTitle(title);
    Show<TfrmListTypes>(apptest::kBookset, [&](TfrmListTypes& w) {
      check(w, w.gbxTotals, w.cmdClose, w.cmdHelp, 340);
      return ui::mrOk;
    });
    Show<TfrmDeletions>(apptest::kBookset, [&](TfrmDeletions& w) {
      check(w, w.gbxTotals, w.cmdClose, w.cmdHelp, 540);
      return ui::mrOk;
    });
  }
}

TEST_F(TotalsWindowsTest, TheDeletionStatisticsLeaveTheBooksControlRowAsItWas) {
  zdb::TZDBTable& books = *DataMod->Books;
  auto controlRow = [&] {
    // The index is set on every call, because the key {0, 0} fits the primary key only and the
    // window may have left another index behind.
    books.SetIndexName("idxPrimaryKey");
    EXPECT_TRUE(books.LocateKey({0, 0}));
    std::vector<std::string> fields;
    for (const char* f : {"BK0720", "BK0740", "BK0760", "BK0780", "BK0800", "BK0820"})
      fields.push_back(books.FieldByName(f)->AsString());
    return fields;
  };
  const std::vector<std::string> before = controlRow();
  int bookPosts = 0;
  books.AfterPost = [&](db::TDataSet*) { ++bookPosts; };
  Show<TfrmDeletions>(apptest::kBookset, [&](TfrmDeletions& w) {
    EXPECT_EQ(w.Caption(), "Bookset Deletion Totals: Home Bookset");
    // The window keeps the control row in edit mode while it is open. The checks after the close
    // show that the edit was dropped: browse state, no post, the same field texts.
    EXPECT_EQ(books.State(), db::dsEdit);
    // Addresses, books, image pointers, items, item pointers, list types:
    // 0 + 0 - 1, 4 + 1, 0 + 0 (the Images table has no control row of its
    // own), 7 + 1, 0 + 0, 14 + 2 - 1 (the fixture's fourteen entries).
    const std::vector<std::string> records = {"-1", "5", "0", "8", "0", "15"};
    // Each is the deletions over the record count above: 1 of 5 books is 20.0%, 1 of 8 items
    // 12.5%, 2 of 15 list entries 13.3%. The count of -1 gives 0.0%.
    const std::vector<std::string> percent = {"0.0%", "20.0%", "0.0%", "12.5%", "0.0%", "13.3%"};
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(w.edtRecords[i]->Text(), records[i]);
      EXPECT_EQ(w.lblPercent[i]->Caption(), percent[i]);
    }
    EXPECT_EQ(w.edtDeletions[3]->Text(), "1");
    return ui::mrOk;
  });
  EXPECT_EQ(books.State(), db::dsBrowse);
  EXPECT_EQ(bookPosts, 0);
  EXPECT_EQ(controlRow(), before);
  // Escape closes it too, and cancels as well.
  Show<TfrmDeletions>(apptest::kBookset, [&](TfrmDeletions& w) {
    // The key press closes the window, so the callback returns mrNone. The edit has to be dropped
    // on this way out as well.
    Keys(&w).Press(ui::VK_ESCAPE);
    return ui::mrNone;
  });
  EXPECT_EQ(books.State(), db::dsBrowse);
  EXPECT_EQ(controlRow(), before);
}

TEST(DeletionStatistics, Percentages) {
  struct Case {
    int32_t deletions, total;
    const char* text;
  };
  // A total of zero or less gives 0.0% instead of a division. Other results are rounded to one
  // decimal, so 2 of 3 is 66.7% and 1 of 30000 vanishes to 0.0%. There is no upper limit: 5 of 1
  // is 500.0%.
  const Case cases[] = {{0, 0, "0.0%"},     {3, -1, "0.0%"}, {0, 9, "0.0%"},   {1, 8, "12.5%"},
                        {2, 3, "66.7%"},    {1, 3, "33.3%"}, {8, 8, "100.0%"}, {1, 1000, "0.1%"},
                        {1, 30000, "0.0%"}, {5, 1, "500.0%"}};
  for (const Case& c : cases)
    EXPECT_EQ(DeletionPercent(c.deletions, c.total), c.text) << c.deletions << "/" << c.total;
}

TEST_F(TotalsWindowsTest, AMissingRowIsReportedAndClosesTheWindow) {
  struct Case {
    TTotalsKind which;
    const char* message;
  };
  const Case cases[] = {{TTotalsKind::Bookset, "ERROR: Bookset record not found [118]"},
                        {TTotalsKind::ListTypes, "ERROR: Bookset record not found [118]"},
                        {TTotalsKind::Statuses, "ERROR: Bookset record not found [122]"},
                        {TTotalsKind::Deletions, "ERROR: Bookset record not found [119]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ModalScript script;
    ExpectMsgBox(script, c.message, "", msganswer::Ok);
    // The fixture has no row for bookset 9. The script expects the message alone, and the call has
    // to return without any answer given to the window.
    ShowTotalsWindow({c.which, 9});
    script.Verify();
  }
  // Without the Books control row the deletions say so and close.
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(books.LocateKey({0, 0}));
  // The deletion comes last, because the loop above still needs the control row: with it gone, the
  // deletions would stop at the other message.
  books.Delete();
  ModalScript script;
  ExpectMsgBox(script, "ERROR: Zero book record not found [120]", "", msganswer::Ok);
  ShowTotalsWindow({TTotalsKind::Deletions, apptest::kBookset});
  script.Verify();
  // The window gave up before it could edit, so the table must not be left in edit mode.
  EXPECT_EQ(books.State(), db::dsBrowse);
}

TEST_F(TotalsWindowsTest, EscapeClosesAndCtrlSShowsTheCredits) {
  Show<TfrmItemTotals>(apptest::kBookset, [](TfrmItemTotals& w) {
    EXPECT_EQ(w.ActiveControl(), w.cmdClose);
    // As the default button with the focus on it, Close also answers to Enter.
    EXPECT_TRUE(w.cmdClose->Default());
    Keys(&w).Press(ui::VK_ESCAPE);
    return ui::mrNone;
  });
  ModalScript script;
  script.Form<TfrmStatusTotals>([](TfrmStatusTotals& w) {
    Keys(&w).Press('S', {ui::ssCtrl});
    return ui::mrOk;
  });
  // The credits open from within the callback above, while the totals window is still up. The
  // script therefore lists them second, in the order in which the windows appear.
  script.Form<TIntroClick>(ui::mrOk);
  ShowTotalsWindow({TTotalsKind::Statuses, apptest::kBookset});
  script.Verify();
}

TEST_F(TotalsWindowsTest, Screenshots) {
  auto shoot = [](ui::TForm* w, const char* name) {
    tallyo::test::Screenshot(w, name);
    // Each window is closed before the next is made, so what it does at its close, such as
    // dropping the edit of the control row, is done by then.
    w->Close();
  };
  std::unique_ptr<TfrmItemTotals> items(ui::Create<TfrmItemTotals>(nullptr));
  // These windows do not go through ShowTotalsWindow, so the bookset number has to be set by hand
  // before the picture shows the form.
  items->BooksetNo = apptest::kBookset;
  shoot(items.get(), "totals_bookset");
  std::unique_ptr<TfrmListTypes> types(ui::Create<TfrmListTypes>(nullptr));
  types->BooksetNo = apptest::kBookset;
  shoot(types.get(), "totals_list_types");
  std::unique_ptr<TfrmStatusTotals> statuses(ui::Create<TfrmStatusTotals>(nullptr));
  statuses->BooksetNo = apptest::kBookset;
  shoot(statuses.get(), "totals_statuses");
  std::unique_ptr<TfrmDeletions> deletions(ui::Create<TfrmDeletions>(nullptr));
  deletions->BooksetNo = apptest::kBookset;
  shoot(deletions.get(), "totals_deletions");
}

}  // namespace
}  // namespace app
