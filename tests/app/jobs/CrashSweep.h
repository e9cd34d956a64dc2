// The crash sweep of a job or an editor that writes: a child program
// (child/JobChild.cpp, its job kinds in one table there) runs the work on a
// copy of the start file, and the countdown of row writes ends it at write
// 1, 2, ... until a run gets to its end. After each, the program starts on
// the file and ends again (Restart: ProgramStart.h, the engine's repair
// question answered Yes, the full recovery after the unclean end, the main
// window's first paint with the job the journal shows, the user's exit);
// the verifier's Run All must pass on every file so restarted, and the
// file is judged in one of two ways:
//
//   TSweepJudge::AsUninterrupted: the file equals what the uninterrupted
//     run left (time stamps and counters aside, StableDump). For work that
//     the next start finishes, whatever write it ended at: the full
//     recovery, and every job that keeps a journal (a book deletion, a
//     claim closing, a value run).
//   TSweepJudge::ByCheck: every restarted file passes TSweepOptions::
//     CheckEach. For work that, cut short, the next start only puts right
//     in part (an item save without its transaction: its rename is
//     finished, its value history may miss the change).
//   TSweepJudge::BeforeOrAfterEachUnit: the file is as it was before one
//     of the work's units or after it, never between, and never before a
//     unit an earlier end had left done. For work that commits unit by unit
//     and that no start finishes: an item save in one transaction (one
//     unit: the file before the save, or after it), a mover or an editor
//     that commits per item or per line. The states after 1, 2, ... units
//     are the files uninterrupted runs of the work kinds in
//     TSweepOptions::Units leave; without them the work is one unit. The
//     file as the end left it, before any start has recovered it, is judged
//     so too (against the files the uninterrupted runs leave before a
//     start): a unit's write made outside its transaction shows there,
//     though the recovery of the next start would mend it.
//
// All keep a floor of distinct files left by the ends (read before the
// restart), which says that each write, or each unit, reached the file
// before the next: as uninterrupted, more than half the runs (the jobs
// commit every write while swept, TJobWrites::SetBatchRows(1)), or, for a
// job whose commits hold several writes each (a value run commits an item
// with its report line, history and totals), its commits; before or
// after, every unit's before state; by check, the work's commits. A sweep
// under the floor swept less than it says.
//
//   class MyCrashTest : public app::test::CrashSweep {};
//   TEST_F(MyCrashTest, ...) {
//     WriteStart(rows);
//     const SweepResult sweep = Sweep({"delete-book", {"25"}});
//     EXPECT_GT(sweep.Runs, 20);
//   }
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/StateReset.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/JobsTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "verifier/VerifyOracle.h"

extern char** environ;

namespace app::test {

// A kind of work of the child's table (child/JobChild.cpp) and its
// arguments.
struct TSweepJob {
  std::string Kind;
  std::vector<std::string> Args;
};

enum class TSweepJudge { AsUninterrupted, BeforeOrAfterEachUnit, ByCheck };

struct TSweepOptions {
  TSweepJudge Judge = TSweepJudge::AsUninterrupted;
  // BeforeOrAfterEachUnit: the work of the first 1, 2, ... units, the
  // last the work itself; empty: the work is one unit.
  std::vector<TSweepJob> Units = {};
  // Fields besides StableDump's that two runs may leave different.
  FieldFilter Ignore = {};
  // Fields StableDump leaves out that every run of this work leaves the
  // same, compared too (the deletion counters of a work that counts each
  // deletion with it).
  std::set<std::string_view> Keep = {};
  // Looks at the file the uninterrupted run left.
  std::function<void(const TableDump&)> CheckEnd = {};
  // Looks at each restarted file (with every judge); ByCheck's floor, and
  // AsUninterrupted's when not 0: the work's commits (each a different file
  // left by the ends).
  std::function<void(const TableDump&)> CheckEach = {};
  size_t Commits = 0;
  // AsUninterrupted for work whose commits hold several writes each (a
  // roll-up per item): the floor is this many different files instead of
  // more than half the runs.
  size_t UnitCommits = 0;
};

// What the sweep did: the runs made, and how many different files the
// interrupted runs left (the dumps of the file before its restart).
struct SweepResult {
  int Runs = 0;
  size_t States = 0;
};

class CrashSweep : public ::testing::Test {
 protected:
  void TearDown() override { ResetProgramState(); }

  // The start file of the sweep, written from rows.
  void WriteStart(const Rows& rows) { WriteRowsAtOnce(start_, rows); }
  // The same for a whole inventory, recovered once (an end the next start
  // recovers must find the figures the recovery writes) and cleanly closed.
  void WriteRecoveredStart(Rows rows) {
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::OpenFlag, true}});
    WriteStart(rows);
    Restart(start_);
  }

  // A fresh copy of the start file to run on.
  void FreshWork() {
    std::filesystem::remove_all(work_);
    std::filesystem::copy(start_, work_, std::filesystem::copy_options::recursive);
  }

  // Runs the child on the work folder, ended at its nth row write (0: at
  // none); its exit status (0 the work ran to its end).
  int RunChild(const TSweepJob& job, int64_t nth) {
    std::vector<std::string> args = {TALLYO_JOB_CHILD, work_, instance_.Path(), job.Kind,
                                     std::to_string(nth)};
    args.insert(args.end(), job.Args.begin(), job.Args.end());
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

  // The work ended at every write in turn, each end restarted, verified and
  // judged as the options say.
  SweepResult Sweep(const TSweepJob& job, const TSweepOptions& options = {}) {
    const bool perUnit = options.Judge == TSweepJudge::BeforeOrAfterEachUnit;
    // The files a restarted end may equal, in the order of the work.
    std::vector<TableDump> allowed;
    if (perUnit) {
      allowed.push_back(Uninterrupted({}, options, {}));
      for (size_t u = 0; u + 1 < options.Units.size(); ++u)
        allowed.push_back(Uninterrupted(options.Units[u], options, {}));
    }
    allowed.push_back(Uninterrupted(job, options, options.CheckEnd));
    // The same files as the runs leave them, before a start.
    std::vector<TableDump> left;
    if (perUnit) {
      left.push_back(LeftBy({}, options));
      for (size_t u = 0; u + 1 < options.Units.size(); ++u)
        left.push_back(LeftBy(options.Units[u], options));
      left.push_back(LeftBy(job, options));
    }

    SweepResult result;
    std::set<TableDump> states;
    size_t reached = 0;  // the latest state a restarted end equalled
    for (int64_t nth = 1; nth < 2000; ++nth) {
      SCOPED_TRACE("ended at write " + std::to_string(nth));
      FreshWork();
      const int status = RunChild(job, nth);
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
        if (perUnit) {
          const TableDump raw = StableDump(seen_, options.Ignore, options.Keep);
          if (std::find(left.begin(), left.end(), raw) == left.end())
            ADD_FAILURE() << "the end left a unit half written (before any recovery):\n"
                          << Differences(left[std::min(reached, left.size() - 1)], raw);
        }
      }
      Restart(work_);
      const verifier::VerifyRunResult verified = Verify();
      EXPECT_TRUE(verified.Passed) << Joined(verified.Lines);
      const TableDump now = StableDump(work_, options.Ignore, options.Keep);
      if (options.CheckEach) options.CheckEach(now);
      if (options.Judge == TSweepJudge::AsUninterrupted) {
        EXPECT_EQ(Differences(allowed.back(), now), "");
      } else if (perUnit) {
        size_t state = reached;
        while (state < allowed.size() && allowed[state] != now) ++state;
        if (state == allowed.size()) {
          ADD_FAILURE() << "between units, or back before unit " << reached << ":\n"
                        << Differences(allowed[reached], now);
        } else {
          reached = state;
        }
      }
      if (status == 0) break;
    }
    result.States = states.size();
    std::printf("%s: %d runs, %zu files left by the ends\n", job.Kind.c_str(), result.Runs,
                result.States);
    // The floor.
    if (perUnit) {
      EXPECT_GE(result.States, allowed.size() - 1) << "a unit's start was never seen";
    } else if (options.Judge == TSweepJudge::ByCheck || options.Commits > 0) {
      EXPECT_GT(options.Commits, 0u);
      EXPECT_GE(result.States, options.Commits) << "a commit of the work was never seen";
    } else if (options.UnitCommits > 0) {
      EXPECT_GE(result.States, options.UnitCommits) << "a commit of the work was never seen";
    } else {
      EXPECT_GT(result.States, static_cast<size_t>(result.Runs) / 2)
          << "the writes did not each reach the file before the next";
    }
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

 private:
  // The file an uninterrupted run of the work leaves (no work: the start
  // file), as it left it.
  TableDump LeftBy(const TSweepJob& job, const TSweepOptions& options) {
    SCOPED_TRACE("uninterrupted, not restarted " + (job.Kind.empty() ? "(the start)" : job.Kind));
    FreshWork();
    if (!job.Kind.empty()) {
      EXPECT_EQ(RunChild(job, 0), 0);
    }
    return StableDump(work_, options.Ignore, options.Keep);
  }

  // The file an uninterrupted run of the work leaves (no work: the start
  // file), restarted and verified as the ends are (Run All writes its work
  // totals into the file).
  TableDump Uninterrupted(const TSweepJob& job, const TSweepOptions& options,
                          const std::function<void(const TableDump&)>& check) {
    SCOPED_TRACE("uninterrupted " + (job.Kind.empty() ? "(the start)" : job.Kind));
    FreshWork();
    if (!job.Kind.empty()) {
      EXPECT_EQ(RunChild(job, 0), 0);
    }
    Restart(work_);
    const verifier::VerifyRunResult whole = Verify();
    EXPECT_TRUE(whole.Passed) << Joined(whole.Lines);
    if (check) check(StableDump(work_));
    return StableDump(work_, options.Ignore, options.Keep);
  }
};

}  // namespace app::test
