// Covers: app/jobs/ClaimClosing, app/lists/ClaimClosingRun
// The claim editor's closing of Flood (DRILL repaired, RADIO replaced)
// ended at every row write of the job and of the editor's last writes: the
// next start resumes it from the journal's phase, and every restarted file
// equals the uninterrupted run's and passes the verifier.
#include "schema/ImagesFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

using verifier::test::Change;

class ClaimClosingCrashTest : public CrashSweep {};

int CountOf(const TableDump& dump, const std::string& prefix, const std::string& part = {}) {
  int n = 0;
  for (const auto& [key, content] : dump)
    n += key.rfind(prefix, 0) == 0 && content.find(part) != std::string::npos;
  return n;
}

TEST_F(ClaimClosingCrashTest, AClosingEndedAtAnyWriteIsFinishedByTheNextStart) {
  // A whole inventory (recovered once), cleanly closed.
  Rows rows = RollUpRows();
  Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::OpenFlag, true}});
  rows.push_back(verifier::test::Make("Images", {{schema::images::Bookset, 0},
                                                 {schema::images::Marker, 0},
                                                 {schema::images::SubjectKind, "0"},
                                                 {schema::images::SubjectItem, "DRILL"},
                                                 {schema::images::Picture, 0}}));
  WriteStart(rows);
  Restart(start_);
  // Each item's settlement is one commit (its roll-up and its row), as is
  // each History row, picture, link and phase: at least 15 files.
  const SweepResult sweep =
      Sweep({"close-claim", {}},
            {.CheckEnd =
                 [](const TableDump& dump) {
                   EXPECT_EQ(CountOf(dump, "History L/FLOOD/"), 2);
                   EXPECT_EQ(CountOf(dump, "Cross 0/L/0/1/"), 0);
                   EXPECT_EQ(CountOf(dump, "Cross ", "XR0050=RADIO;"), 0);
                   EXPECT_EQ(dump.count("Items 0/25/RADIO"), 0u);
                   ASSERT_EQ(dump.count("Items 0/26/DRILL"), 1u);
                   EXPECT_NE(dump.at("Items 0/26/DRILL").find("IT0460=0;"), std::string::npos);
                   EXPECT_EQ(dump.count("Images 0/1/0/0/0/DRILL/0"), 1u);
                   EXPECT_EQ(dump.count("Images 0/0/0/0/0/DRILL/0"), 1u);
                   EXPECT_NE(dump.at("Lists 0/0/L/0/1").find("SR0070=5;"), std::string::npos);
                   EXPECT_NE(dump.at("System 0").find("SC0095=2;"), std::string::npos);
                 },
             .UnitCommits = 15});
  EXPECT_GT(sweep.Runs, 20);
}

}  // namespace
}  // namespace app::test
