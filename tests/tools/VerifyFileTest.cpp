// Covers: tools/tallyo-verify-file.cpp
// tallyo-verify-file over data folders made here: the consistent inventory
// passes with the whole log written, a damaged total fails, a folder
// without a database fails with a message; and the program's exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/Clock.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/verifier/VerifierFixture.h"
#include "tools/VerifyFile.h"

extern char** environ;

namespace tallyo {
namespace {

using verifier::test::Change;
using verifier::test::ConsistentRows;
using verifier::test::Rows;

TEST(VerifyFileTest, PassesOnlyASoundFileAndWritesTheLog) {
  struct Case {
    const char* name;
    bool database;
    void (*damage)(Rows&);
    int status;
    const char* lastLine;
    const char* error;  // the start of what goes to the error stream
  } cases[] = {
      {"sound", true, nullptr, 0, " All Tests Completed.", ""},
      {"a book's value", true,
       [](Rows& r) {
         Change(r, "Books", {{"BK0005", 25}}, {{"BK0060", 151}});
       },
       1, " All Tests Completed.", ""},
      {"no database", false, nullptr, 1, nullptr, "no database file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zdb::test::TempFolder folder;
    if (c.database) {
      Rows rows = ConsistentRows();
      if (c.damage) c.damage(rows);
      verifier::test::WriteRows(folder.Path(), rows);
    }
    rtl::TManualClock clock(verifier::test::FixtureToday());
    std::ostringstream out, err;
    EXPECT_EQ(VerifyDataFolder(folder.Path(), out, err, &clock), c.status);
    EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << err.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (!c.lastLine) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "**** RUNNING ALL TESTS AT ONCE ****");
    EXPECT_EQ(lines[lines.size() - 2],
              c.status == 0 ? "RUNNING ALL TESTS: PASSED" : "RUNNING ALL TESTS: FAILED");
    EXPECT_EQ(lines.back(), c.lastLine);
  }
}

// The program's exit status for its arguments.
int RunProgram(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {TALLYO_VERIFY_FILE};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program verifies as of today, when the fixture's snapshots (of 2024)
// no longer agree: its pass is the routine's, above.
TEST(VerifyFileTest, TheProgramExitsOneOnAFailureAndTwoOnBadArguments) {
  zdb::test::TempFolder damaged, empty;
  Rows rows = ConsistentRows();
  Change(rows, "System", {{"SC0000", 0}}, {{"SC0990", 2}});
  verifier::test::WriteRows(damaged.Path(), rows);
  EXPECT_EQ(RunProgram({damaged.Path()}), 1);
  EXPECT_EQ(RunProgram({empty.Path()}), 1);
  EXPECT_EQ(RunProgram({}), 2);
  EXPECT_EQ(RunProgram({damaged.Path(), "again"}), 2);
}

}  // namespace
}  // namespace tallyo
