// Covers: app/program/main.cpp
// The program as processes of its own: tallyo starts on a data folder
// without a database, writes the delivered one, shows its main window and
// answers a later start, which says so and ends; killed, it leaves the open
// flag set, and its next start runs the recovery. Started where nobody can
// see it, a start that cannot go on says why on the standard error and
// ends, as on a desktop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main/UserPassword.h"
#include "app/main/WindowState.h"
#include "schema/BooksFields.h"
#include "schema/DeliveredRows.h"
#include "schema/SystemFields.h"
#include "tests/app/main/ProgramFixture.h"
#include "tests/app/main/ProgramProcess.h"

namespace apptest {
namespace {

class ProgramProcessTest : public ::testing::Test {
 protected:
  ProgramProcessTest() {
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::filesystem::create_directories(bin_);
    // The desktop's opener of the first start's help page, recorded.
    std::ofstream opener(bin_ + "/xdg-open");
    opener << "#!/bin/sh\necho \"$@\" >> " << folder_.File("opened") << "\n";
    opener.close();
    std::filesystem::permissions(bin_ + "/xdg-open", std::filesystem::perms::owner_all);
    // A screen of the size the program needs.
    std::ofstream screen(folder_.File("screen.json"));
    screen << R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1280, "height": 1024,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  }
  std::vector<std::string> Environment() const {
    const char* path = std::getenv("PATH");
    return {"QT_QPA_PLATFORM=offscreen:configfile=" + folder_.File("screen.json"),
            "XDG_RUNTIME_DIR=" + runtime_, "TALLYO_DATA=" + data_, "HOME=" + folder_.Path(),
            "PATH=" + bin_ + ":" + (path ? path : "/usr/bin:/bin"),
            // Read by the sanitizer build only: leaks of the font library are not ours.
            "LSAN_OPTIONS=suppressions=" TALLYO_SOURCE_TREE "/tests/lsan-third-party.supp"};
  }
  std::string Out(const char* name) const { return folder_.File(name); }

  zdb::test::TempFolder folder_;
  std::string runtime_ = folder_.File("runtime");
  std::string bin_ = folder_.File("bin");
  std::string data_ = folder_.File("data");
};

TEST_F(ProgramProcessTest, StartsOnceOpensItsWindowAndAKillLeavesTheRunToRecover) {
  {
    Process first(TALLYO_PROGRAM, Environment(), Out("first.out"), Out("first.err"));
    ASSERT_TRUE(first.Started());
    // Its first activation opens the overview of a first run; the first
    // paint's work follows at once (it reopens the windows of the last run:
    // none, so the book list).
    ASSERT_TRUE(WaitForText(folder_.File("opened"), "Overview/100.html"))
        << ReadAll(Out("first.err"));

    Process second(TALLYO_SECOND_START, Environment(), Out("second.out"), Out("second.err"));
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.Wait(), 0) << ReadAll(Out("second.err"));
    EXPECT_EQ(ReadAll(Out("second.out")), "ended 7002\n")
        << "the later start ends; another text gets the reply too";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.Kill();
  }
  EXPECT_NE(ReadAll(folder_.File("opened")).find("Overview/100.html"), std::string::npos)
      << "the first start opened the overview";
  {
    tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
    schema::Row row0 = db.Rows("System").front();
    EXPECT_TRUE(Flag(row0, "SC1090")) << "killed: the run is still open";
    EXPECT_EQ(Int(row0, "SC0260"), 1) << "its first paint finished";
    EXPECT_EQ(Text(row0, "SC2070").substr(17, 1), "F");
    // A book the bookset does not count yet: the recovery counts it.
    db.Add("Books", {{schema::books::Bookset, 0},
                     {schema::books::Book, 25},
                     {schema::books::UpperName, "ATTIC"},
                     {schema::books::Name, "Attic"}});
    db.Close();
    // The window of the last run is the item list of a book that is gone:
    // the next start's first paint says so.
    std::ofstream(data_ + "/dbolibrary1/wsxqctrl.dfx", std::ios::binary)
        << app::WindowStateRecord(Text(row0, "SC0015"), "Garden");
  }
  // The next start recovers first, then paints.
  Process again(TALLYO_PROGRAM, Environment(), Out("again.out"), Out("again.err"));
  ASSERT_TRUE(again.Started());
  EXPECT_TRUE(WaitForText(Out("again.err"), "Unable to find Item Book: Garden"))
      << ReadAll(Out("again.err"));
  again.Kill();
  tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
  const schema::Row row0 = db.Rows("System").front();
  EXPECT_EQ(Int(row0, "SC1370"), 1) << "the books were counted again";
  EXPECT_EQ(Int(row0, "SC1380"), 26);
}

// Offscreen nobody can answer a box: its text goes to the standard error
// with the default button's answer, and the start ends as on a desktop.
struct EndingCase {
  const char* name;
  bool firstRunning;              // a first start runs meanwhile
  bool password;                  // the inventory asks for a password
  const char* platform;           // QT_QPA_PLATFORM; nullptr: none (nor a display)
  std::vector<std::string> says;  // on the standard error
  int status;
};

void PrintTo(const EndingCase& c, std::ostream* os) {
  *os << c.name;
}

class EndingStartTest : public ProgramProcessTest,
                        public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingStartTest, SaysWhyOnTheStandardErrorAndEnds) {
  const EndingCase& c = GetParam();
  std::vector<std::string> env = Environment();
  if (c.password) {
    // The delivered database with a password, which nobody types here.
    tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Empty);
    const std::string stored = app::StoredPasswordForm("Attic#7", {1, 2, 3, 4, 5, 6, 7, 8});
    for (schema::Row row : schema::DeliveredRows(tallyo::test::FixtureNow())) {
      if (&row.Table() == &schema::kSystemTable && Int(row, "SC0000") == 0) {
        const char* pieces[] = {"SC0240", "SC0465", "SC0080", "SC0325", "SC1005", "SC0155"};
        for (size_t i = 0; i < std::size(pieces); ++i)
          row = tallyo::test::FixtureRow("System", {{pieces[i], stored.substr(4 * i, 4)}}, row);
      }
      db.Add(row);
    }
    db.Close();
    std::ofstream(data_ + "/dbolibrary1/wsxqctrl.dfx", std::ios::binary);
  }
  std::unique_ptr<Process> first;
  if (c.firstRunning) {
    first = std::make_unique<Process>(TALLYO_PROGRAM, env, Out("first.out"), Out("first.err"));
    ASSERT_TRUE(first->Started());
    ASSERT_TRUE(WaitForText(folder_.File("opened"), "Overview/100.html"))
        << ReadAll(Out("first.err"));
  }
  env.erase(env.begin());
  if (c.platform)
    env.push_back(std::string("QT_QPA_PLATFORM=") +
                  (std::string(c.platform) == "sized"
                       ? "offscreen:configfile=" + folder_.File("screen.json")
                       : c.platform));
  Process start(TALLYO_PROGRAM, env, Out("start.out"), Out("start.err"));
  ASSERT_TRUE(start.Started());
  const std::optional<int> status = start.WaitToEnd();
  if (!status) start.Kill();
  const std::string said = ReadAll(Out("start.err"));
  ASSERT_TRUE(status) << "still running; said:\n" << said;
  EXPECT_EQ(*status, c.status) << said;
  for (const std::string& text : c.says) EXPECT_NE(said.find(text), std::string::npos) << said;
  if (first) first->Kill();
}

const std::vector<EndingCase> kEndings = {
    {"a_second_start",
     true,
     false,
     "sized",
     {"Tallyo: TALLYO is already running. Please check your Windows Taskbar.; answered \"OK\""},
     0},
    {"offscreen_without_a_screen_file",
     false,
     false,
     "offscreen",
     {"Screen resolution 1024 x 768 or better required.; answered \"OK\""},
     0},
    {"without_a_display",
     false,
     false,
     nullptr,
     {"no display", "scripts/run", "offscreen-screen.json"},
     1},
    // Enter's answer to the password form is no password: the start ends
    // as a wrong password ends it.
    {"a_password_nobody_types",
     false,
     true,
     "sized",
     {"Tallyo Password: Password for Tallyo",
      "Incorrect password. Program terminated.; answered \"OK\""},
     0},
};

INSTANTIATE_TEST_SUITE_P(Starts, EndingStartTest, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// The running program in this process, minimized; a later start as a
// process of its own brings its window back.
class WakeUpTest : public ProgramTest {};

TEST_F(WakeUpTest, ALaterStartRestoresTheMinimizedMainWindow) {
  zdb::test::TempFolder runtime;
  const std::string instance = runtime.File("tallyo");
  std::filesystem::create_directories(instance);
  std::filesystem::permissions(instance, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  Build({{schema::system::LastBackup, 45821.0}});
  run_ = std::make_unique<app::TProgramRun>();
  app::TStartOptions options;
  options.InstanceFolder = instance;
  options.DataFolder = data_;
  ASSERT_TRUE(run_->Start(options));
  Show();
  Main()->SetWindowState(ui::wsMinimized);
  ASSERT_TRUE(ui::Application->Minimized());

  const char* path = std::getenv("PATH");
  Process second(TALLYO_SECOND_START,
                 {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.Path(),
                  "PATH=" + std::string(path ? path : "/usr/bin:/bin")},
                 runtime.File("second.out"), runtime.File("second.err"));
  ASSERT_TRUE(second.Started());
  // The wake-up arrives through this program's message loop.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ReadAll(runtime.File("second.out")).empty() && std::chrono::steady_clock::now() < giveUp) {
    ui::Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < 100; ++i) ui::Application->ProcessMessages();
  EXPECT_EQ(second.Wait(), 0) << ReadAll(runtime.File("second.err"));
  EXPECT_EQ(ReadAll(runtime.File("second.out")), "ended 7002\n");
  EXPECT_EQ(Main()->WindowState(), ui::wsNormal);
  EXPECT_FALSE(ui::Application->Minimized());
  Exit();
}

}  // namespace
}  // namespace apptest
