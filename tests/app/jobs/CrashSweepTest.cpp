// The jobs ended at every row write in turn: a child program (JobChild.cpp)
// runs the job on a copy of the start file and the countdown of row writes
// ends it at write 1, 2, ... until a run gets to its end. After each, the
// program starts on the file and ends again (ProgramStart.h: the engine's
// repair question answered Yes, the full recovery after the unclean end,
// the main window's first paint with the job the journal shows, the
// user's exit); the verifier must pass and the tables must equal those of
// an uninterrupted run, time stamps and counters aside.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/MessageBoxes.h"
#include "platform/os/File.h"
#include "tests/app/jobs/JobsTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "verifier/VerifyOracle.h"

extern char** environ;

namespace app::test {
namespace {

using verifier::test::Change;
using verifier::test::Drop;

class CrashSweepTest : public ::testing::Test {
 protected:
  // The start file of the sweep, written from rows.
  void WriteStart(const Rows& rows) { WriteRowsAtOnce(start_, rows); }

  // A fresh copy of the start file to run on.
  void FreshWork() {
    std::filesystem::remove_all(work_);
    std::filesystem::copy(start_, work_, std::filesystem::copy_options::recursive);
  }

  // Runs the child on the work folder; its exit status.
  int RunChild(const std::string& job, int64_t nth, int32_t book = 0) {
    std::vector<std::string> args = {
        TALLYO_JOB_CHILD, work_, instance_.Path(), job, std::to_string(nth), std::to_string(book)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The program started on the folder and ended again by its user.
  void Restart(const std::string& folder) {
    RepairYes repair;
    {
      TProgramOnFolder program(folder, instance_.Path());
      ASSERT_TRUE(program.Start());
      ASSERT_TRUE(program.Exit());
    }
    EXPECT_EQ(repair.Log, "");
  }

  verifier::VerifyRunResult Verify() {
    return verifier::RunAllTests(schema::DatabaseFileIn(work_), &clock_);
  }

  // What the sweep did: the runs made, and how many different files the
  // interrupted runs left (the dumps of the file before its restart).
  struct SweepResult {
    int Runs = 0;
    size_t States = 0;
  };

  // Every write of the job in turn; `check` looks at the file the
  // uninterrupted run left.
  SweepResult Sweep(const std::string& job, int32_t book, const FieldFilter& ignore,
                    const std::function<void(const TableDump&)>& check = {}) {
    FreshWork();
    EXPECT_EQ(RunChild(job, 0, book), 0);
    Restart(work_);
    const verifier::VerifyRunResult whole = Verify();
    EXPECT_TRUE(whole.Passed) << Joined(whole.Lines);
    const TableDump expected = StableDump(work_, ignore);
    if (check) {
      SCOPED_TRACE("uninterrupted");
      check(StableDump(work_));
    }
    SweepResult result;
    std::set<TableDump> states;
    for (int64_t nth = 1; nth < 2000; ++nth) {
      SCOPED_TRACE("ended at write " + std::to_string(nth));
      FreshWork();
      const int status = RunChild(job, nth, book);
      ++result.Runs;
      if (status != 0 && status != os::TFileFaults::kCrashExitCode) {
        ADD_FAILURE() << "the child failed with " << status;
        break;
      }
      if (status != 0) {
        // Read from a copy: the restart is to find the file as the end left it.
        std::filesystem::remove_all(seen_);
        std::filesystem::copy(work_, seen_, std::filesystem::copy_options::recursive);
        states.insert(StableDump(seen_));
      }
      Restart(work_);
      const verifier::VerifyRunResult verified = Verify();
      EXPECT_TRUE(verified.Passed) << Joined(verified.Lines);
      EXPECT_EQ(Differences(expected, StableDump(work_, ignore)), "");
      if (status == 0) break;
    }
    result.States = states.size();
    std::printf("%s: %d runs, %zu files left by the ends\n", job.c_str(), result.Runs,
                result.States);
    return result;
  }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  zdb::test::TempFolder folder_;
  std::string start_ = folder_.File("start");
  std::string work_ = folder_.File("work");
  std::string seen_ = folder_.File("seen");
  zdb::test::TempFolder instance_{"tallyo-instance"};
  rtl::TManualClock clock_{verifier::test::FixtureToday()};
  rtl::TScopedClock scopedClock_{clock_};
};

TEST_F(CrashSweepTest, TheFullRecoveryEndedAtAnyWriteIsFinishedByTheNextStart) {
  // After an unclean end, with much to rebuild: totals, snapshots of the
  // year, links and names gone wrong.
  Rows rows = RollUpRows();
  Change(rows, "System", {{"SC0000", 0}},
         {{"SC1090", true}, {"SC1630", 0}, {"SC0920", 9}, {"SC1380", 3}});
  for (schema::Row& row : rows) {
    // A closed claim keeps the totals it has.
    if (&row.Table() != &schema::kListsTable || std::get<std::string>(row.Get("SR0070")) == "5")
      continue;
    row.SetInt("SR0140", 0).SetMoney("SR0150", rtl::Currency()).SetInt("SR1110", 0);
  }
  std::vector<schema::Row> kept;
  for (schema::Row& row : rows)
    if (&row.Table() != &schema::kSnapshotTable || std::get<int32_t>(row.Get("XM0040")) != 2024)
      kept.push_back(row);
  rows = kept;
  Drop(rows, "Cross", {{"XR0050", "LAMP"}, {"XR0020", "R"}});
  Drop(rows, "Cross", {{"XR0050", "TOASTER"}, {"XR0020", "X"}});
  rows.push_back(verifier::test::Link("W", 0, 1, 26, "Saw"));
  Change(rows, "Items", {{"IT0020", "TOASTER"}}, {{"IT0084", "Box ?"}, {"IT0110", 2}});
  WriteStart(rows);
  const SweepResult sweep = Sweep("recovery", 0, {});
  EXPECT_GT(sweep.Runs, 40);
  // Each write reached the file before the next.
  EXPECT_GT(sweep.States, static_cast<size_t>(sweep.Runs) / 2);
}

TEST_F(CrashSweepTest, ARecoveryFinishingAnItemRenameEndedAtAnyWriteIsFinishedByTheNextStart) {
  // A save stopped half way through renaming the lamp (its item row and one
  // picture, history row and link carry the new name), then an unclean
  // end: the recovery's rename step moves the rest.
  Rows rows = RenameRows("Lamp", "Desk Lamp", "Desk Lamp", true);
  Change(rows, "System", {{"SC0000", 0}}, {{"SC1090", true}});
  WriteStart(rows);
  const SweepResult sweep = Sweep("recovery", 0, {}, [](const TableDump& dump) {
    for (const auto& [key, content] : dump) {
      EXPECT_EQ(key.find("/LAMP/"), std::string::npos) << key;
      EXPECT_EQ(content.find("=LAMP;"), std::string::npos) << key;
    }
    EXPECT_NE(dump.at("System 0").find("SC0090=0;"), std::string::npos);
  });
  EXPECT_GT(sweep.Runs, 40);
  EXPECT_GT(sweep.States, static_cast<size_t>(sweep.Runs) / 2);
}

TEST_F(CrashSweepTest, ABookDeletionEndedAtAnyWriteIsFinishedByTheNextStart) {
  // A whole inventory (recovered once), cleanly closed.
  Rows rows = RollUpRows();
  Change(rows, "System", {{"SC0000", 0}}, {{"SC1090", true}});
  WriteStart(rows);
  Restart(start_);
  // SR1110 outside places and rooms is a figure only the recovery writes.
  const FieldFilter ignore = [](const schema::TableSpec& table, const schema::Row& row,
                                const schema::FieldSpec& field) {
    if (&table != &schema::kListsTable || std::string_view(field.Name) != "SR1110") return false;
    const std::string& letter = std::get<std::string>(row.Get("SR0020"));
    return letter != "P" && letter != "R";
  };
  const SweepResult sweep = Sweep("delete-book", 25, ignore, [](const TableDump& dump) {
    for (const auto& [key, content] : dump) {
      for (const char* gone : {"Books 0/25", "Lists 0/25/", "Snapshot 25/", "Items 0/25/",
                               "Values 0/LAMP/", "Images 0/0/0/0/0/LAMP/"})
        EXPECT_NE(key.rfind(gone, 0), 0u) << key;
      if (key.rfind("Cross ", 0) == 0) {
        EXPECT_EQ(content.find("XR0040=25;"), std::string::npos) << key;
      }
    }
    EXPECT_EQ(dump.count("Books 0/26"), 1u);
    EXPECT_EQ(dump.count("Items 0/26/DRILL"), 1u);
    EXPECT_EQ(dump.count("Images 0/0/0/0/0/RADIO/0"), 1u);
    EXPECT_NE(dump.at("System 0").find("SC0095=2;"), std::string::npos);
  });
  EXPECT_GT(sweep.Runs, 20);
  EXPECT_GT(sweep.States, static_cast<size_t>(sweep.Runs) / 2);
}

}  // namespace
}  // namespace app::test
