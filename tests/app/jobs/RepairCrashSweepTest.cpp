// Covers: app/main/Startup
// The repair at the start ended at its file writes (CrashSweep.h's child,
// its "repair" work: the start on a small inventory left in the middle of a change,
// the repair question answered Yes, then the rest of the start and the
// user's exit): at every write of its first steps and of its last ones, and
// at every 25th between. After each end the database's name holds the file as it
// was, byte for byte, or the repaired one with the file as it was kept whole
// beside it and the repair's whole log: never neither, never a half file.
// Besides those, only the repair's own new files may be left (its copies,
// a log's work file), which the next repair removes. The next start (repairing again while the file
// still asks for it) leaves what an uninterrupted start leaves, the verifier's Run All passes on
// it, and the file as it was is still kept, once. The ends leave the folder in at least three
// states: in the copy of the file and the rebuild (its new files beside), with the file as it was
// kept and the log being written, and replaced.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "schema/SchemaCheck.h"
#include "tests/app/jobs/CrashSweep.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/verifier/VerifierFixture.h"

namespace app::test {
namespace {

class RepairCrashSweepTest : public CrashSweep {
 protected:
  // The names of the database folder of the work folder, by kind.
  struct Beside {
    std::vector<std::string> Kept, Logs, Other;
  };
  Beside BesideTheFile() const {
    Beside beside;
    const std::string folder = work_ + "/" + std::string(schema::kDatabaseFolderName);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name == schema::kDatabaseFileName || name.rfind("wsxqctrl.", 0) == 0) continue;
      const auto ends = [&](std::string_view end) {
        return name.size() > end.size() &&
               name.compare(name.size() - end.size(), end.size(), end) == 0;
      };
      const bool kept = name.rfind(std::string(schema::kDatabaseFileName) + ".damaged-", 0) == 0 &&
                        !ends(".part");
      (kept && ends(".txt") ? beside.Logs : kept ? beside.Kept : beside.Other).push_back(name);
    }
    return beside;
  }
};

TEST_F(RepairCrashSweepTest, ARepairEndedAtAnyWriteLeavesTheFileAsItWasOrTheRepairedOne) {
  // A small consistent inventory, recovered once: every table, few rows
  // (each row the repair copies is a commit of its own, some writes each),
  // and an item book, so that the full recovery after an end in the
  // start's own commits asks nothing.
  WriteRecoveredStart(verifier::test::ConsistentRows());
  const std::string startFile = schema::DatabaseFileIn(start_);
  zdb::test::SetFileState(startFile, zdb::kStateCommitting);
  const std::vector<uint8_t> original = zdb::test::ReadWholeFile(startFile);
  const std::string file = schema::DatabaseFileIn(work_);
  const std::string folder = work_ + "/" + std::string(schema::kDatabaseFolderName) + "/";

  // What an uninterrupted start leaves (and the verifier's Run All, which
  // writes its work totals, as after every end).
  FreshWork();
  ASSERT_EQ(RunChild({"repair", {}}, 0), 0);
  ASSERT_EQ(BesideTheFile().Kept.size(), 1u);
  ASSERT_TRUE(Verify().Passed);
  const TableDump whole = StableDump(work_);

  std::set<std::tuple<bool, bool, bool, bool>> states;
  int runs = 0;
  // One end at write nth, judged, then the next start; whether the end
  // found the file replaced.
  const auto endAt = [&](int64_t nth) {
    SCOPED_TRACE("ended at write " + std::to_string(nth));
    FreshWork();
    const int status = RunChild({"repair", {}}, nth);
    ++runs;
    EXPECT_EQ(status, os::TFileFaults::kCrashExitCode) << "the start ran to its end";
    // The folder as the end left it.
    const Beside beside = BesideTheFile();
    const bool asItWas = zdb::test::ReadWholeFile(file) == original;
    for (const std::string& kept : beside.Kept)
      EXPECT_TRUE(zdb::test::ReadWholeFile(folder + kept) == original) << kept;
    const bool asks = TProgramOnFolder::AsksForRepair(file);
    if (!asItWas) {
      // Replaced: by a whole database of the program, after the file as
      // it was and the log were kept. (The rest of the start may have
      // been ended in one of its own commits, which asks for repair.)
      EXPECT_EQ(beside.Kept.size(), 1u);
      EXPECT_EQ(beside.Logs.size(), 1u);
      zdb::TZDBLocalSession session;
      session.DatabaseName = "Ended";
      session.DatabaseFileName = file;
      session.ReadOnly = true;
      session.SetConnected(true);
      EXPECT_EQ(schema::DatabaseMismatch(session), "");
      session.SetConnected(false);
    }
    for (const std::string& other : beside.Other)
      EXPECT_TRUE(other.find(".repair-") != std::string::npos ||
                  other.compare(other.size() - 5, 5, ".part") == 0)
          << other << " is no file of a repair";
    states.insert({asItWas, !beside.Kept.empty(), !beside.Logs.empty(), !beside.Other.empty()});

    // The next start finishes it.
    Restart(work_);
    const verifier::VerifyRunResult verified = Verify();
    EXPECT_TRUE(verified.Passed) << Joined(verified.Lines);
    EXPECT_EQ(Differences(whole, StableDump(work_)), "");
    // The file as it was kept once; a second repair (of an end in the
    // start's own commits) keeps the file it found.
    const Beside after = BesideTheFile();
    const auto originals = std::count_if(after.Kept.begin(), after.Kept.end(), [&](const auto& k) {
      return zdb::test::ReadWholeFile(folder + k) == original;
    });
    EXPECT_EQ(originals, 1);
    EXPECT_EQ(after.Kept.size(), !asItWas && asks ? 2u : 1u);
    EXPECT_EQ(after.Logs.size(), after.Kept.size());
    EXPECT_EQ(after.Other, std::vector<std::string>{});
    return !asItWas;
  };
  // Every write of the repair's first steps (the copy of the file, the new
  // file made), every 25th of the rebuild, and every write from 25 before
  // the first end that found the file replaced (the file as it was kept,
  // the log, the replacement) to a few after. The engine's own sweep
  // (RepairCrashTest) ends a repair at every write.
  constexpr int64_t kStride = 25;
  int64_t nth = 1;
  for (; nth <= 20; ++nth)
    if (endAt(nth)) break;
  while (nth > 20 && nth < 100000 && !endAt(nth)) nth += kStride;
  ASSERT_LT(nth, 100000) << "no end found the file replaced";
  for (int64_t last = std::max<int64_t>(1, nth - kStride + 1); last < nth + 5; ++last)
    if (last != nth) endAt(last);
  std::printf("repair: %d runs, %zu states of the folder left by the ends\n", runs, states.size());
  // In the copy and the rebuild; the file as it was kept, its log being
  // written; replaced.
  EXPECT_GE(states.size(), 3u);
}

}  // namespace
}  // namespace app::test
