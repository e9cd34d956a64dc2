// Covers: app/jobs/Recovery.
// The recovery window: its texts and layout by job, the job run on the
// first activation only, and its pictures.
#include <gtest/gtest.h>

#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/jobs/Recovery.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

// Shows the recovery window once for each job tried and checks its texts, layout, progress and row
// writes. The job is chosen through the shared journal in DataMod, so a test puts whatever else
// its job needs there before it calls Shown. The job runs inside Show, so the checks after Shown
// see the window at the job's end.
class RecoveryWindowTest : public JobsTest {
 protected:
  // The window of the job, shown (the job runs), kept for the test.
  std::unique_ptr<TfrmRecovery> Shown(int32_t mode) {
    // Set before the window is created, which is given no job of its own.
    DataMod->Journal.ProcessMode = mode;
    std::unique_ptr<TfrmRecovery> window(ui::Create<TfrmRecovery>(nullptr));
    window->Show();
    return window;
  }
};

TEST_F(RecoveryWindowTest, TheFullRecoveryShowsItsCaptionHeadlineAndFinishesAtOneHundred) {
  auto window = Shown(0);
  EXPECT_EQ(window->Caption(), "Full Data Recovery for Tallyo");
  EXPECT_TRUE(window->Label1->Visible());
  EXPECT_EQ(window->Label1->Caption(), "Full data recovery in process - please wait...");
  // The centre is worked out in floating point and then cut to a whole pixel: widths of 375 and
  // 200 give 187.5 - 100 = 87.5, so 87.
  EXPECT_EQ(window->Label1->Left(),
            static_cast<int>(window->Width() / 2.0 - window->Label1->Width() / 2.0));
  EXPECT_EQ(window->ProgressBar->Position(), 100);
  EXPECT_TRUE(window->JobDone);
  EXPECT_EQ(window->BooksetToRecover, 0);
  // The last row named: the rooms are counted last, in name order.
  EXPECT_EQ(window->Label2->Caption(), "Room Loft...");
  EXPECT_EQ(window->ClientWidth(), 359);
  EXPECT_EQ(window->ClientHeight(), 111);
  EXPECT_EQ(window->BorderIcons(), ui::TBorderIcons{});
  Screenshot(window.get(), "recovery-full");
}

TEST_F(RecoveryWindowTest, ALaterActivationStartsNothing) {
  auto window = Shown(0);
  // Armed only now, so that the writes of the recovery that ran in Shown are not counted.
  zdb::TZDBRowWrites::Arm(0, nullptr);
  window->OnActivate(window.get());
  EXPECT_EQ(zdb::TZDBRowWrites::Counted(), 0);
}

TEST_F(RecoveryWindowTest, TheOtherJobsShowTheirTextsAndRunNothing) {
  // Mode 4 has the headline text of the full recovery (mode 0), but hidden and with no rows
  // written.
  const struct {
    int32_t Mode;
    const char* Caption;
    const char* Label1;
    bool Label2Visible;
    int Height;  // 0: as designed
  } cases[] = {
      {2, " Closing Claim: Flood", "Claim closing in progress...", true, 0},
      {10002, " Closing Claim: Flood", "Claim closing in progress...", true, 0},
      {5, "", "Restoring dataset restore point - please wait...", false, 76},
      {10005, "", "Creating dataset restore point - please wait...", false, 76},
      {4, "", "Full data recovery in process - please wait...", true, 0},
  };
  DataMod->Journal.ClaimToClose = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    // Armed before Shown here, so the count takes in the first activation too.
    zdb::TZDBRowWrites::Arm(0, nullptr);
    auto window = Shown(c.Mode);
    EXPECT_EQ(zdb::TZDBRowWrites::Counted(), 0);
    // JobDone is set even though nothing was written and the bar stays at 0.
    EXPECT_TRUE(window->JobDone);
    // An empty caption in the table means it is not checked, not that the window has none.
    if (*c.Caption) {
      EXPECT_EQ(window->Caption(), c.Caption);
    }
    EXPECT_EQ(window->Label1->Caption(), c.Label1);
    EXPECT_FALSE(window->Label1->Visible());
    EXPECT_EQ(window->Label2->Visible(), c.Label2Visible);
    EXPECT_EQ(window->Label2->Caption(), "");
    if (c.Height) {
      EXPECT_EQ(window->Height(), c.Height);
    }
    EXPECT_EQ(window->Label1->Left(),
              static_cast<int>(window->Width() / 2.0 - window->Label1->Width() / 2.0));
    EXPECT_EQ(window->ProgressBar->Position(), 0);
  }
}

TEST_F(RecoveryWindowTest, TheBookDeletionShowsTheDeletedBook) {
  // Recovered first, so that every entry has its snapshot.
  ASSERT_TRUE(RunFullRecoveryWindow());
  // Read by the job inside Show, so it has to be set before Shown.
  DataMod->Journal.JobBook = 25;
  auto window = Shown(10001);
  EXPECT_TRUE(window->JobDone);
  // Checked after the deletion has run: the caption still names the book.
  EXPECT_EQ(window->Caption(), "Delete Book Kitchen");
  EXPECT_EQ(window->Label1->Caption(), "Deletion of book in progress...");
  EXPECT_TRUE(window->Label1->Visible());
  EXPECT_EQ(window->Label2->Caption(), "Deletion completed successfully...");
  EXPECT_EQ(window->ProgressBar->Position(), 100);
  Screenshot(window.get(), "recovery-delete-book");
}

}  // namespace
}  // namespace app::test
