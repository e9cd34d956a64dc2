// Covers: app/lists/ClaimClosingRun
// The claim editor's closing run around the job, after the journal: the
// claim closed, the journal finished and the windows told only when the
// job reached its end, else the claim left closing ("4") with its journal
// running for the next start.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/PortSlot.h"
#include "app/lists/ClaimClosingRun.h"
#include "app/main/JobPort.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

class TFakeClosingJob : public TJobPort {
 public:
  bool Reaches = true;
  TCloseClaimRequest Asked;
  std::string JournalSeen;
  bool CloseClaim(const TCloseClaimRequest& request) override {
    Asked = request;
    zdb::TZDBTable& system = *DataMod->System;
    system.SetIndexName("idxPrimaryKey");
    if (system.LocateKey({0}))
      for (const char* field : {"SC0090", "SC0095", "SC0096", "SC0114", "SC0120"})
        JournalSeen += system.FieldByName(field)->AsString() + ";";
    return Reaches;
  }
};

class ClaimClosingRunTest : public RollUpTest {};

TEST_F(ClaimClosingRunTest, TheClaimIsClosedOnlyWhenTheJobReachedItsEnd) {
  for (bool reaches : {false, true}) {
    SCOPED_TRACE(reaches ? "the job ends" : "the job stops");
    TFakeClosingJob job;
    job.Reaches = reaches;
    TPortGuard<TJobPort> installed(job);
    const int refreshes = windows_.ItemListRefreshes;
    WriteClaimClosingJournal(1);
    EXPECT_EQ(RunClaimClosing(1, 1), reaches);
    EXPECT_EQ(job.Asked.ClaimNo, 1);
    EXPECT_EQ(job.Asked.ClaimItemCount, 1);
    EXPECT_EQ(job.JournalSeen, "2;1;1;C;1;") << "the journal the job finds";
    zdb::TZDBTable& system = At(dm().System, {0});
    EXPECT_EQ(system.FieldByName("SC0095")->AsString(), reaches ? "2" : "1");
    zdb::TZDBTable& claim = At(dm().Lists, {0, 0, "L", 0, 1});
    EXPECT_EQ(claim.FieldByName("SR0070")->AsString() == "5", reaches);
    EXPECT_EQ(windows_.ItemListRefreshes, refreshes + (reaches ? 1 : 0));
  }
  EXPECT_EQ(windows_.RefreshLetters, "XCPIRW");
}

}  // namespace
}  // namespace app::test
