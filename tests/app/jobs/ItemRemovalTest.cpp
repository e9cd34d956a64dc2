// Covers: app/jobs/ItemRemoval, app/jobs/ItemTakeOut
// Removing items by status on the inventory with the lamp (with a
// condition, pictures and value history) and the boxed toaster sold, next
// to each other in the kitchen, the saw given away, and in the garage a
// sold radio on hold, a vase to sell and a jug to delete: what goes, what
// stays, the counts shown, the totals and links left as a full recovery
// would make them, the deletion counters, the refusals, the listing's
// status flags, and OK after Apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/jobs/ItemRemoval.h"
#include "app/main/ReportPort.h"
#include "schema/ItemsFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;
using verifier::test::Change;

class ItemRemovalTest : public JobsTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
           {{schema::items::Status, "6"}, {schema::items::Condition, 1}});
    Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}}, {{schema::items::Status, "6"}});
    using verifier::test::Item;
    rows.push_back(Item(26, "Radio",
                        {{schema::items::Status, "6"},
                         {schema::items::Hold, true},
                         {schema::items::CurrentValue, 15}}));
    rows.push_back(
        Item(26, "Vase", {{schema::items::Status, "5"}, {schema::items::CurrentValue, 12}}));
    rows.push_back(
        Item(26, "Jug", {{schema::items::Status, "9"}, {schema::items::CurrentValue, 3}}));
    return rows;
  }
  void SetUp() override {
    JobsTest::SetUp();
    // The totals of the statuses and items above, as the program keeps them.
    ASSERT_TRUE(RunFullRecoveryWindow());
    ExpectVerified("the inventory to clear out");
    InstallPort<TReportPort>(&reports_);
  }

  bool HasItem(int32_t book, const std::string& key) {
    TDataMod::OpenOnFirstUse(*dm().Items20, "idxPrimaryKey");
    return dm().Items20->LocateKey({0, book, key});
  }
  int32_t Counter(const char* field) { return IntAt(dm().System, {0}, field); }

  // Chooses the book (1: all books) and the boxes (ckbAll for every one).
  static void Choose(TfrmItemRemoval& w, int book, const std::vector<ui::TCheckBox*>& boxes) {
    w.cbxItemBook->UserChoose(book);
    for (ui::TCheckBox* box : boxes) box->Toggle();
  }
  // The two questions of a run answered (no listing, then `proceed`).
  static void Confirm(ModalScript& script, bool proceed) {
    apptest::ExpectMsgBox(script, "Click YES to print a listing of items to be removed.",
                          "Click NO to bypass the print of items to be removed.", msganswer::No);
    apptest::ExpectMsgBox(script, "Click YES to proceed with removing items. Click NO to cancel.",
                          "", proceed ? msganswer::Yes : msganswer::No);
  }
  // The counts window: total, gifts, sold as shown.
  static void ExpectCounts(ModalScript& script, std::string total, std::string gifts,
                           std::string sold) {
    script.Form<TfrmRemoveTotals>([=](TfrmRemoveTotals& t) {
      EXPECT_EQ(t.pnlTotal->Caption(), total);
      EXPECT_EQ(t.pnlGifts->Caption(), gifts);
      EXPECT_EQ(t.pnlSold->Caption(), sold);
      EXPECT_EQ(t.pnlLost->Caption(), "0  ");
      // The sold items' count names what makes an item sold.
      bool named = false;
      for (int i = 0; i < t.ControlCount(); ++i)
        named = named || t.Controls(i)->Caption() == "Items with a Sold Date";
      EXPECT_TRUE(named);
      Click(t.cmdOkay);
      return ui::mrNone;
    });
  }
  void ExpectAsRecovered(const std::string& step) {
    SCOPED_TRACE(step);
    const TRecoveredCopy recovered = RecoverCopy();
    EXPECT_EQ(recovered.Differences, "");
    EXPECT_EQ(recovered.Failures, "");
    ExpectVerified(step);
  }

  TRecordedReportItems reports_;
};

TEST_F(ItemRemovalTest, AllOfThemRemovesWhatLeftAndKeepsHeldSellDeleteAndClaimItems) {
  const int32_t itemsDeleted = Counter("SC1770"), linksDeleted = Counter("SC1760");
  ModalScript script;
  script.Form<TfrmItemRemoval>([&](TfrmItemRemoval& w) {
    EXPECT_EQ(w.cbxItemBook->Items()->Count(), 4);
    EXPECT_EQ(w.cbxItemBook->Items()->Strings(3), "  Kitchen");
    Choose(w, 1, {w.ckbAll});
    for (ui::TCheckBox* box : w.StatusBoxes()) {
      EXPECT_TRUE(box->Checked());
      EXPECT_FALSE(box->Enabled());
    }
    Confirm(script, true);
    ExpectCounts(script, "3  ", "1  ", "2  ");
    Click(w.cmdApply);
    // The same choices again: OK closes without a second run.
    Click(w.cmdOkay);
    return ui::mrNone;
  });
  RunItemRemoval(nullptr);
  EXPECT_EQ(script.Pending(), 0);

  for (const char* gone : {"LAMP", "TOASTER"}) EXPECT_FALSE(HasItem(25, gone)) << gone;
  EXPECT_FALSE(HasItem(26, "SAW"));
  for (const char* kept : {"RADIO", "VASE", "JUG", "DRILL"}) EXPECT_TRUE(HasItem(26, kept)) << kept;
  // The lamp's pictures and value history went with it; RADIO's picture of
  // an item deleted long ago is another subject's.
  TDataMod::OpenOnFirstUse(*dm().Values, "idxPrimaryKey");
  EXPECT_FALSE(dm().Values->LocateKey({0, "LAMP"}));
  TDataMod::OpenOnFirstUse(*dm().Images, "idxPrimaryKey");
  EXPECT_FALSE(dm().Images->LocateKey({0, 0, "0", 0, 0, "LAMP"}));
  TDataMod::OpenOnFirstUse(*dm().Cross, "ByItem20");
  dm().Cross->SetIndexName("ByItem20");
  EXPECT_FALSE(dm().Cross->LocateKey({0, "LAMP"}));
  // Lamp: category, place, room, entity, policy, condition; toaster:
  // category, place, room, entity and box.
  EXPECT_EQ(Counter("SC1770"), itemsDeleted + 3);
  EXPECT_EQ(Counter("SC1760"), linksDeleted + 11);
  // Every total the three were in (book, bookset, statuses, category,
  // place, room, box, condition, policy, buyer and owner, this month's
  // snapshots) is as the rows left make it.
  ExpectAsRecovered("all of them removed");
}

TEST_F(ItemRemovalTest, SoldInOneBookTakesBothNeighboursAndLeavesTheOtherBooks) {
  ModalScript script;
  script.Form<TfrmItemRemoval>([&](TfrmItemRemoval& w) {
    Choose(w, 3, {w.ckbSold});
    Confirm(script, true);
    ExpectCounts(script, "2  ", "0  ", "2  ");
    Click(w.cmdOkay);
    return ui::mrNone;
  });
  RunItemRemoval(nullptr);
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_FALSE(HasItem(25, "LAMP"));
  EXPECT_FALSE(HasItem(25, "TOASTER"));
  EXPECT_TRUE(HasItem(26, "SAW"));
  EXPECT_TRUE(HasItem(26, "RADIO"));
  EXPECT_EQ(windows_.ItemListRefreshes, 1);
  ExpectAsRecovered("the kitchen's sold items removed");
}

TEST_F(ItemRemovalTest, ARunThatFindsNothingOrIsCancelledRemovesNothing) {
  const TableDump before = StableNow();
  const int32_t itemsDeleted = Counter("SC1770"), linksDeleted = Counter("SC1760");
  ModalScript script;
  script.Form<TfrmItemRemoval>([&](TfrmItemRemoval& w) {
    // Only the held radio is sold in the garage; nothing is lost.
    Choose(w, 2, {w.ckbLost});
    Confirm(script, true);
    ExpectCounts(script, "0  ", "0  ", "0  ");
    apptest::ExpectMsgBox(script, "No items were found meeting your selection.",
                          "No items were removed from the database.", msganswer::Ok);
    Click(w.cmdApply);
    EXPECT_EQ(script.Pending(), 0);
    // Another choice, and No at the question.
    w.ckbSold->Toggle();
    Confirm(script, false);
    apptest::ExpectMsgBox(script, "Item removal was cancelled. No items were removed.", "",
                          msganswer::Ok);
    Click(w.cmdApply);
    w.Close();
    return ui::mrNone;
  });
  RunItemRemoval(nullptr);
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(Counter("SC1770"), itemsDeleted);
  EXPECT_EQ(Counter("SC1760"), linksDeleted);
  EXPECT_EQ(Differences(before, StableNow()), "");
}

TEST_F(ItemRemovalTest, MissingChoicesAreRefusedByEachCommand) {
  struct Case {
    const char* name;
    int book;
    bool status;
    const char* line;
  };
  const Case cases[] = {
      {"apply, no book", 0, true, "Please select an Item Book or select ALL ITEM BOOKS."},
      {"apply, no status", 1, false, "No status selected. Please select a valid status."},
      {"print, no book", 0, true, "Please select an Item Book or select ALL ITEM BOOKS."},
      {"print, no status", 1, false, "Please make a status selection."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool print = std::string(c.name).rfind("print", 0) == 0;
    ModalScript script;
    script.Form<TfrmItemRemoval>([&](TfrmItemRemoval& w) {
      if (c.book > 0) w.cbxItemBook->UserChoose(c.book);
      if (c.status) w.ckbStolen->Toggle();
      apptest::ExpectMsgBox(script, c.line, "", msganswer::Ok);
      Click(print ? w.bbtnPrint : w.cmdApply);
      // OK refuses the same way and the window stays.
      if (!print) {
        apptest::ExpectMsgBox(script, c.line, "", msganswer::Ok);
        Click(w.cmdOkay);
        EXPECT_EQ(w.ModalResult(), ui::mrNone);
      }
      w.Close();
      return ui::mrNone;
    });
    RunItemRemoval(nullptr);
    EXPECT_EQ(script.Pending(), 0);
  }
  EXPECT_TRUE(reports_.Requests.empty());
}

TEST_F(ItemRemovalTest, TheListingCarriesTheBookAndTheCheckedStatuses) {
  struct Case {
    int book;
    std::vector<int> boxes;  // indexes into StatusBoxes, 6 for ckbAll
    int bookChoice;
    std::string presetBook;
    std::string flags;
  };
  const Case cases[] = {
      {1, {5}, 0, "", "FFFFFFFFFT"},
      {3, {0, 3}, 2, "Kitchen", "FFTFFFFTFF"},
      {2, {6}, 2, "Garage", "FFTTFTFTTT"},
      {1, {1, 2, 4}, 0, "", "FFFTFTFFTF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    reports_.Requests.clear();
    ModalScript script;
    script.Form<TfrmItemRemoval>([&](TfrmItemRemoval& w) {
      w.cbxItemBook->UserChoose(c.book);
      for (int b : c.boxes) (b == 6 ? w.ckbAll : w.StatusBoxes()[b])->Toggle();
      Click(w.bbtnPrint);
      w.Close();
      return ui::mrNone;
    });
    RunItemRemoval(nullptr);
    ASSERT_EQ(reports_.Requests.size(), 1u);
    const TReportItemsRequest& r = reports_.Requests[0];
    EXPECT_EQ(r.StatusFlags, c.flags);
    EXPECT_EQ(r.BookChoice, c.bookChoice);
    EXPECT_EQ(r.PresetBook, c.presetBook);
    EXPECT_EQ(r.ReportType, TItemReport::AllItems);
    EXPECT_EQ(r.CallerId, TReportCaller::ItemRemoval);
    EXPECT_EQ(r.MinBookNo, 25);
  }
}

}  // namespace
}  // namespace app::test
