// Covers: app/main/BackupRestore.
// The restore ended at every file write in turn (CrashSweep.h; the copies
// are file writes, so the end comes from the file layer's fault injection,
// mid-write): after the restart the database is the one before the
// restore or the restored backup, whole, never a mixture, and Run All
// passes on it.
#include <filesystem>

#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;
using verifier::test::Change;

class RestoreCrashTest : public CrashSweep {
 protected:
  void SetUp() override {
    Rows rows = RollUpRows();
    Change(rows, "System", {{"SC0000", 0}}, {{"SC1090", true}});
    WriteStart(rows);
    Restart(start_);
    // The backup: the same inventory under another title, made and closed
    // by the program, and placed in the start folder.
    Change(rows, "System", {{"SC0000", 0}}, {{"SC0040", "The Backed-Up Set"}});
    WriteRowsAtOnce(made_, rows);
    Restart(made_);
    fs::create_directories(start_ + "/backup");
    fs::copy_file(schema::DatabaseFileIn(made_), start_ + "/backup/set.dbo");
    FILE* state = std::fopen((start_ + "/backup/set.dfx").c_str(), "wb");
    ASSERT_NE(state, nullptr);
    std::fclose(state);
  }
  std::string made_ = folder_.File("made");
};

TEST_F(RestoreCrashTest, ARestoreEndedAtAnyFileWriteLeavesTheOldOrTheRestoredDatabase) {
  const SweepResult sweep =
      Sweep({"restore", {"backup/set.dbo"}},
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit, .CheckEnd = [](const TableDump& dump) {
               EXPECT_NE(dump.at("System 0").find("SC0040=The Backed-Up Set;"), std::string::npos);
             }});
  EXPECT_GT(sweep.Runs, 3);
  EXPECT_GE(sweep.States, 2u) << "ends both before and after the copy over the database";
}

}  // namespace
}  // namespace app::test
