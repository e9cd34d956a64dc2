// Writing a data folder's delivered files: the program tallyo-mkdb with its
// exit codes, a database that exists and is never touched, the files kept
// beside it, a full disk at any write leaving no database behind, and where
// the data folder is when nobody names one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredDatabase.h"
#include "tests/common/EngineErrorReports.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace schema {
namespace {

namespace fs = std::filesystem;

struct MkdbRun {
  int Status = -1;
  std::string Errors;  // the standard error stream
};

// Runs tallyo-mkdb with the arguments.
MkdbRun RunMkdb(const std::vector<std::string>& args) {
  zdb::test::TempFolder scratch;
  const std::string errors = scratch.File("stderr");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> argv = {const_cast<char*>(TALLYO_MKDB)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TALLYO_MKDB, argv.data());
    _exit(127);
  }
  MkdbRun run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  run.Errors.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class DeliveredDatabaseTest : public ::testing::Test {
 protected:
  void TearDown() override { os::TFileFaults::Reset(); }

  zdb::test::TempFolder folder_;
  // A data folder that does not exist yet, below one that does not either.
  std::string data_ = folder_.File("home/tallyo");
  std::string databaseFolder_ = data_ + "/dbolibrary1";
};

// The program writes the database, the empty window-state file and the
// picture folder, and nothing else; a second run finds the database, exits
// 1 and leaves it byte for byte; a wrong call or a folder it cannot make
// exits 2 with the reason.
TEST_F(DeliveredDatabaseTest, TallyoMkdbWritesADataFolderOnce) {
  MkdbRun first = RunMkdb({data_});
  ASSERT_EQ(first.Status, 0) << first.Errors;
  EXPECT_EQ(Entries(data_), (std::set<std::string>{"Images", "dbolibrary1"}));
  EXPECT_EQ(Entries(databaseFolder_), (std::set<std::string>{"wsxqctrl.dfx", "zddata001.dbo"}));
  EXPECT_TRUE(fs::is_directory(data_ + "/Images"));
  EXPECT_EQ(fs::file_size(databaseFolder_ + "/wsxqctrl.dfx"), 0u);
  const std::string database = Contents(DatabaseFileIn(data_));
  EXPECT_GT(database.size(), 4096u);
  const auto written = fs::last_write_time(DatabaseFileIn(data_));

  MkdbRun second = RunMkdb({data_});
  EXPECT_EQ(second.Status, 1);
  EXPECT_NE(second.Errors.find(DatabaseFileIn(data_) + " exists already"), std::string::npos)
      << second.Errors;
  EXPECT_EQ(Contents(DatabaseFileIn(data_)), database);
  EXPECT_EQ(fs::last_write_time(DatabaseFileIn(data_)), written);
  EXPECT_EQ(Entries(databaseFolder_), (std::set<std::string>{"wsxqctrl.dfx", "zddata001.dbo"}));

  EXPECT_EQ(RunMkdb({}).Status, 2);
  EXPECT_EQ(RunMkdb({""}).Status, 2);
  EXPECT_EQ(RunMkdb({data_, data_}).Status, 2);
  std::ofstream(folder_.File("plain")) << "x";
  MkdbRun blocked = RunMkdb({folder_.File("plain")});
  EXPECT_EQ(blocked.Status, 2);
  EXPECT_NE(blocked.Errors.find(folder_.File("plain") + "/dbolibrary1"), std::string::npos)
      << blocked.Errors;
}

// A window-state file and pictures already in the folder are kept; a
// database given by a dangling link counts as there.
TEST_F(DeliveredDatabaseTest, FilesBesideTheDatabaseAreKept) {
  fs::create_directories(databaseFolder_);
  fs::create_directories(data_ + "/Images");
  std::ofstream(databaseFolder_ + "/wsxqctrl.dfx") << "HOUSEHOLD   ITEMS       ";
  std::ofstream(data_ + "/Images/lamp.jpg") << "jpeg";
  WriteDeliveredFiles(data_, tallyo::test::FixtureNow());
  EXPECT_EQ(Contents(databaseFolder_ + "/wsxqctrl.dfx"), "HOUSEHOLD   ITEMS       ");
  EXPECT_EQ(Contents(data_ + "/Images/lamp.jpg"), "jpeg");

  const std::string other = folder_.File("other");
  fs::create_directories(other + "/dbolibrary1");
  fs::create_symlink(folder_.File("nowhere"), DatabaseFileIn(other));
  EXPECT_THROW(WriteDeliveredFiles(other, tallyo::test::FixtureNow()), DatabaseExistsError);
  EXPECT_FALSE(fs::exists(folder_.File("nowhere")));
}

// A write that fails (a full disk) at any point of the database's writing
// gives an error that names the database and the reason, and leaves neither
// a database nor the folder it was built in; without a fault the same run
// writes a sound file.
TEST_F(DeliveredDatabaseTest, AFullDiskAtAnyWriteLeavesNoDatabase) {
  fs::create_directories(databaseFolder_);
  int failures = 0;
  // Every one of the first writes (the file's header and first pages),
  // then every 53rd, to the end.
  for (int nth = 1;; nth += nth < 24 ? 1 : 53) {
    SCOPED_TRACE(nth);
    zdb::testing::TExpectedErrorReports reports;
    // A full disk stays full: the engine's one retry of a write fails too.
    os::TFileFaults::FailWrite(nth, ENOSPC);
    os::TFileFaults::FailWrite(nth + 1, ENOSPC);
    std::optional<std::string> error;
    try {
      WriteDeliveredFiles(data_, tallyo::test::FixtureNow());
    } catch (const DeliveredDatabaseError& e) {
      error = e.what();
    }
    const bool fired = os::TFileFaults::PendingWriteFaults() < 2;
    os::TFileFaults::Reset();
    if (!fired) {
      ASSERT_FALSE(error) << *error;
      break;
    }
    if (error) {
      ++failures;
      EXPECT_NE(error->find("Cannot write the database " + DatabaseFileIn(data_)),
                std::string::npos)
          << *error;
      EXPECT_EQ(Entries(databaseFolder_), (std::set<std::string>{"wsxqctrl.dfx"}));
    } else {
      // A write the engine repeated: the file must be sound.
      tallyo::test::FixtureDatabase(data_, tallyo::test::FixtureDatabase::Start::Existing)
          .CheckIntegrity();
      fs::remove(DatabaseFileIn(data_));
    }
  }
  EXPECT_GT(failures, 40);
  fs::remove(DatabaseFileIn(data_));

  // A disk that cannot sync: the written file is not taken.
  {
    zdb::testing::TExpectedErrorReports reports;
    os::TFileFaults::FailSync(1, EIO);
    EXPECT_THROW(WriteDeliveredFiles(data_, tallyo::test::FixtureNow()), DeliveredDatabaseError);
    os::TFileFaults::Reset();
  }
  EXPECT_EQ(Entries(databaseFolder_), (std::set<std::string>{"wsxqctrl.dfx"}));

  WriteDeliveredFiles(data_, tallyo::test::FixtureNow());
  tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
  db.CheckIntegrity();
  EXPECT_EQ(db.Rows("Lists").size(), 3u);
}

// Where the data folder is when nobody names one.
TEST(DataFolderTest, TheDefaultFolderFollowsTheEnvironment) {
  struct Case {
    const char* tallyoData;
    const char* xdgDataHome;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/inventory", "/x", "/home/ann", "/srv/inventory"},
      {nullptr, "/home/ann/data", "/home/ann", "/home/ann/data/tallyo"},
      {"", "", "/home/ann", "/home/ann/.local/share/tallyo"},
      {nullptr, "relative/data", "/home/ann", "/home/ann/.local/share/tallyo"},
      {nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, "relative", ""},
  };
  const char* names[] = {"TALLYO_DATA", "XDG_DATA_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const Case& c : cases) {
    const char* values[] = {c.tallyoData, c.xdgDataHome, c.home};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(names[i], values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
    EXPECT_EQ(DefaultDataFolder(), c.expected) << c.expected;
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
  EXPECT_EQ(DatabaseFileIn("/d"), "/d/dbolibrary1/zddata001.dbo");
}

}  // namespace
}  // namespace schema
