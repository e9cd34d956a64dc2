// Covers the end the system asks for, on a real display: tallyo started as
// a process of its own, sent SIGTERM (a logout, a shutdown, `kill`) or
// SIGHUP, ends as File > Exit ends it: no question waits, the window state
// is written, the file is closed and marked closed, and the next start
// runs no recovery.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "schema/BooksFields.h"
#include "schema/SystemFields.h"
#include "tests/app/main/ProgramFixture.h"
#include "tests/app/main/ProgramProcess.h"
#include "tests/verifier/VerifierFixture.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

class EndSignalDisplayTest : public ::testing::Test {
 protected:
  EndSignalDisplayTest() {
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(bin_);
    // The desktop's opener, recorded: the first activation opens the
    // overview of a first run, which tells the test that the start is done.
    std::ofstream opener(bin_ + "/xdg-open");
    opener << "#!/bin/sh\necho \"$@\" >> " << opened_ << "\n";
    opener.close();
    fs::permissions(bin_ + "/xdg-open", fs::perms::owner_all);
  }
  std::vector<std::string> Environment() const {
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime_,
                                    "TALLYO_DATA=" + data_, "HOME=" + folder_.Path(),
                                    "PATH=" + bin_ + ":" + (path ? path : "/usr/bin:/bin")};
    for (const char* name : {"DISPLAY", "XAUTHORITY", "LSAN_OPTIONS", "ASAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
  }
  // The program started, its first paint done, then sent the signal: it
  // ends by itself with status 0.
  void RunUntil(int signal, const std::string& name) {
    fs::remove(opened_);
    Process program(TALLYO_PROGRAM, Environment(), folder_.File(name + ".out"),
                    folder_.File(name + ".err"));
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(WaitForText(opened_, "Overview/100.html")) << ReadAll(folder_.File(name + ".err"));
    program.Signal(signal);
    EXPECT_EQ(program.WaitToEnd(), std::optional<int>(0)) << ReadAll(folder_.File(name + ".err"));
  }
  verifier::test::Rows AllRows() {
    tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
    verifier::test::Rows rows;
    for (const schema::TableSpec* table : schema::Tables())
      for (schema::Row& row : db.Rows(table->Name)) rows.push_back(std::move(row));
    db.Close();
    return rows;
  }

  zdb::test::TempFolder folder_;
  std::string runtime_ = folder_.File("runtime");
  std::string bin_ = folder_.File("bin");
  std::string data_ = folder_.File("data");
  std::string opened_ = folder_.File("opened");
};

TEST_F(EndSignalDisplayTest, TermOrHangUpEndsAsExitDoesAndTheNextStartRecoversNothing) {
  RunUntil(SIGTERM, "first");
  verifier::test::Rows rows = AllRows();
  schema::Row& row0 = verifier::test::Find(rows, "System", {{schema::system::Bookset, 0}});
  EXPECT_FALSE(Flag(row0, "SC1090")) << "the run is marked closed";
  EXPECT_GT(std::get<double>(row0.Get("SC0175")), 0.0) << "the exit stored its time";
  // The book list was open: the window state records it.
  EXPECT_NE(ReadAll(data_ + "/dbolibrary1/wsxqctrl.dfx").find("BOOKLIST"), std::string::npos);

  // A book the bookset does not count: a recovery would count it. The
  // first run's overview is asked for again, to tell when the start is done.
  std::string options = Text(row0, "SC2070");
  options[17] = 'T';
  row0.SetText("SC2070", options);
  rows.push_back(verifier::test::Make("Books", {{schema::books::Bookset, 0},
                                                {schema::books::Book, 25},
                                                {schema::books::UpperName, "ATTIC"},
                                                {schema::books::Name, "Attic"}}));
  fs::remove_all(data_ + "/dbolibrary1/zddata001.dbo");
  verifier::test::WriteRows(data_, rows);

  RunUntil(SIGHUP, "second");
  rows = AllRows();
  const schema::Row& again = verifier::test::Find(rows, "System", {{schema::system::Bookset, 0}});
  EXPECT_EQ(Int(again, "SC1370"), 0) << "no recovery ran";
  EXPECT_FALSE(Flag(again, "SC1090"));
}

}  // namespace
}  // namespace apptest
