// The repair of a database file through the database component's open
// sequence: every table copied into a new file beside the old one, which
// then takes its place, the old one kept beside it under a dated name with
// the repair's log; progress by table; an abort keeps the old file.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabaseRepair.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "tests/common/EngineErrorReports.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"

namespace zdb {
namespace {

class DatabaseRepairTest : public ::testing::Test {
 protected:
  DatabaseRepairTest() {
    for (const char* name : {"A", "B", "C"}) {
      db_.CreateTable(name, {{"Id", dtInteger, 0, true}, {"Note", dtMemo}},
                      {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
      auto t = db_.Table(name);
      t->Open();
      for (int id : {1, 2}) {
        t->Insert();
        t->FieldByName("Id")->SetAsInteger(id);
        t->FieldByName("Note")->SetAsString(std::string(name) + std::to_string(id));
        t->Post();
      }
    }
    file_ = db_.Database()->DatabaseFileName();
    db_.Database()->SetConnected(false);
  }
  // Every table's rows, "A:1=A1,2=A2;B:..." .
  std::string Contents(TZDBDatabase& database) {
    std::vector<std::string> names;
    database.GetTableNames(names);
    std::string text;
    for (const std::string& name : names) {
      TZDBTable t(nullptr);
      t.SetDatabaseName(database.DatabaseName());
      t.SetTableName(name);
      t.SetIndexName("idxPrimaryKey");
      t.Open();
      text += name + ":";
      for (test::DataSetWalk walk(t); !t.Eof(); walk.Next())
        text += t.FieldByName("Id")->AsString() + "=" + t.FieldByName("Note")->AsString() + ",";
      text += ";";
    }
    return text;
  }
  std::vector<std::string> FilesBeside() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(file_).parent_path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The names a repair now leaves beside the file: the file, the file as it
  // was and the log.
  static std::vector<std::string> RepairedFiles() {
    return {"zddata001.dbo", "zddata001.dbo.damaged-20240615-101500",
            "zddata001.dbo.damaged-20240615-101500.txt"};
  }
  std::string Kept() const { return file_ + ".damaged-20240615-101500"; }
  // What the user is told after a repair that lost nothing.
  std::string Notice() const {
    return "notice: The database file was repaired and nothing was lost; the file as it was is "
           "kept as " +
           Kept() + ".";
  }
  // Removes what earlier repairs left beside the file.
  void RemoveKept() {
    std::filesystem::remove(Kept());
    std::filesystem::remove(Kept() + ".txt");
  }

  rtl::TManualClock clock_{rtl::EncodeDateTime(2024, 6, 15, 10, 15, 0, 0)};
  rtl::TScopedClock scopedClock_{clock_};
  test::ScriptedPrompts prompts_;
  test::TableDatabase db_{false};
  std::string file_;
  const std::string expected_ = "A:1=A1,2=A2,;B:1=B1,2=B2,;C:1=C1,2=C2,;";
};

TEST_F(DatabaseRepairTest, AFileMarkedForRepairIsRebuiltWithProgressByTable) {
  test::SetFileState(file_, kStateCommitting);
  // A new file that a crashed repair left behind.
  { std::ofstream(file_ + ".repair-abcdef.tmp") << "half"; }
  prompts_.repairAnswers = {true};
  std::vector<int32_t> progress;
  db_.Database()->OnRepairProgress = [&](rtl::TObject*, int32_t percent, bool&) {
    progress.push_back(percent);
  };
  const std::vector<uint8_t> before = test::ReadWholeFile(file_);
  db_.Database()->SetConnected(true);
  EXPECT_EQ(prompts_.asked, (std::vector<std::string>{"repair", Notice()}));
  EXPECT_EQ(progress, (std::vector<int32_t>{16, 33, 49, 66, 83, 100, 100}));
  EXPECT_EQ(Contents(*db_.Database()), expected_);
  EXPECT_EQ(FilesBeside(), RepairedFiles());
  EXPECT_TRUE(test::ReadWholeFile(Kept()) == before) << "the file as it was";
  ASSERT_NE(db_.Database()->LastRepair(), nullptr);
  EXPECT_FALSE(db_.Database()->LastRepair()->LostAnything());
  db_.Database()->SetConnected(false);
  // The repaired file needs no repair.
  db_.Database()->SetConnected(true);
  EXPECT_EQ(prompts_.asked.size(), 2u);
  EXPECT_EQ(db_.Database()->LastRepair(), nullptr);
}

TEST_F(DatabaseRepairTest, AnAbortKeepsTheOldFileAndShowsTheLog) {
  test::SetFileState(file_, kStateCommitting);
  prompts_.repairAnswers = {true};
  db_.Database()->OnRepairProgress = [&](rtl::TObject*, int32_t percent, bool& go) {
    go = percent < 40;
  };
  db_.Database()->SetConnected(true);
  ASSERT_EQ(prompts_.asked.size(), 2u);
  EXPECT_EQ(prompts_.asked[1], "log: Terminated by User.\n");
  EXPECT_EQ(Contents(*db_.Database()), expected_);
  EXPECT_EQ(FilesBeside(), std::vector<std::string>{"zddata001.dbo"});
}

TEST_F(DatabaseRepairTest, ACopyIntoANewFileOutsideRepairRaisesForAFileItCannotMake) {
  std::string log;
  TZDBDatabase& source = *db_.Database();
  EXPECT_TRUE(CopyDatabaseTo(source, file_ + ".copy", log, false, {}, 0, 4096, 8, 500, {}, {}, {}));
  EXPECT_EQ(log, "");
  TZDBDatabase copy(nullptr);
  copy.SetDatabaseName("Copy");
  copy.SetDatabaseFileName(file_ + ".copy");
  copy.SetConnected(true);
  EXPECT_EQ(Contents(copy), expected_);
  copy.SetConnected(false);
  std::string message;
  EXPECT_EQ(test::NativeErrorOf(
                [&] {
                  CopyDatabaseTo(source, "/nonexistent-folder/x.dbo", log, false, {}, 0, 4096, 8,
                                 500, {}, {}, {});
                },
                &message),
            ecCopyDatabaseCreateFailed);
  EXPECT_EQ(message.rfind("Create database error: '", 0), 0u) << message;
  EXPECT_FALSE(source.Connected());
}

// A table whose definitions cannot be read is left out: named in the log
// and in the repair's answer, the warning shown, the other tables whole.
TEST_F(DatabaseRepairTest, ATableThatCannotBeCopiedIsNamedAndTheOthersAreKept) {
  db_.Database()->SetConnected(true);
  auto* data = dynamic_cast<TZDBDiskDatabaseData*>(db_.Database()->Handle()->DatabaseData());
  ASSERT_NE(data, nullptr);
  const int32_t page = data->FindTable("B").MetaDataFirstPage;
  db_.Database()->SetConnected(false);
  test::PatchFile(file_, 380 + static_cast<size_t>(page) * 4096 + 40,
                  std::vector<uint8_t>(200, 0x5a));
  test::SetFileState(file_, kStateCommitting);
  const std::vector<uint8_t> damaged = test::ReadWholeFile(file_);
  const std::string shown =
      "Problem occured while copying table 'B': 'Table file decompression error";

  std::string log;
  const TZDBRepairReport report = RepairDatabaseFile(*db_.Database(), log);
  ASSERT_EQ(report.Tables.size(), 3u);
  EXPECT_TRUE(report.Replaced);
  EXPECT_TRUE(report.LostAnything());
  EXPECT_FALSE(report.Tables[1].Copied);
  EXPECT_EQ(report.Tables[1].Problems.rfind(shown, 0), 0u) << report.Tables[1].Problems;
  EXPECT_FALSE(report.LostAnything(report.Tables[0]));
  EXPECT_FALSE(report.LostAnything(report.Tables[2]));
  EXPECT_EQ(Contents(*db_.Database()), "A:1=A1,2=A2,;C:1=C1,2=C2,;");
  db_.Database()->SetConnected(false);

  RemoveKept();
  test::WriteWholeFile(file_, damaged);
  prompts_.repairAnswers = {true};
  db_.Database()->SetConnected(true);
  ASSERT_EQ(prompts_.asked.size(), 2u);
  EXPECT_EQ(prompts_.asked[1],
            "log: The database file was repaired, but not all of it could be read:\n"
            "B: could not be read\n"
            "The other tables were kept whole.\n"
            "The file as it was is kept as " +
                Kept() +
                ".\n"
                "The whole log of the repair is in " +
                Kept() + ".txt.");
  EXPECT_EQ(Contents(*db_.Database()), "A:1=A1,2=A2,;C:1=C1,2=C2,;");
  EXPECT_EQ(FilesBeside(), RepairedFiles());
  EXPECT_TRUE(test::ReadWholeFile(Kept()) == damaged) << "the file as it was";
  const std::vector<uint8_t> logged = test::ReadWholeFile(Kept() + ".txt");
  const std::string logText(logged.begin(), logged.end());
  EXPECT_NE(logText.find("\nB: could not be read\n  " + shown), std::string::npos) << logText;
}

// A disk that refuses a write, at each write of the repair in turn (the
// copy of the file, the new file, the tables' mends): the repair ends with
// the system's cause, the file stays byte for byte as it was and no other
// file is left; or, where the refused write did no harm (it was retried, or
// it fitted before the disk filled), the file is repaired whole. The sweep
// ends when the fault comes after the repair's last write.
TEST_F(DatabaseRepairTest, AWriteTheDiskRefusesEndsTheRepairWithTheFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void(int)> fault;
    std::string cause;
  };
  const Case cases[] = {
      {"a full disk", [](int nth) { os::TFileFaults::FillDisk(nth); }, "No space left on device"},
      {"a full disk in the middle of a write", [](int nth) { os::TFileFaults::FillDisk(nth, 100); },
       "No space left on device"},
      // Twice: a lost handle's retry writes once more.
      {"a failing device",
       [](int nth) {
         os::TFileFaults::FailWrite(nth, EIO);
         os::TFileFaults::FailWrite(nth + 1, EIO);
       },
       "Input/output error"},
  };
  test::SetFileState(file_, kStateCommitting);
  const std::vector<uint8_t> start = test::ReadWholeFile(file_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool outlived = false;
    int refused = 0;
    for (int nth = 1; nth < 2000 && !outlived; ++nth) {
      RemoveKept();
      test::WriteWholeFile(file_, start);
      prompts_.repairAnswers = {true};
      prompts_.asked.clear();
      TZDBDatabase database(nullptr);
      database.SetDatabaseName("Full");
      database.SetDatabaseFileName(file_);
      std::string message;
      {
        // What cleans up after a refused write reports what it could not do.
        testing::TExpectedErrorReports reports;
        c.fault(nth);
        const int set = os::TFileFaults::PendingWriteFaults();
        try {
          database.SetConnected(true);
        } catch (const std::exception& e) {
          message = e.what();
        }
        outlived = os::TFileFaults::PendingWriteFaults() == set;
        os::TFileFaults::Reset();
      }
      if (database.Connected()) {
        EXPECT_EQ(prompts_.asked, (std::vector<std::string>{"repair", Notice()})) << nth;
        EXPECT_EQ(FilesBeside(), RepairedFiles()) << nth;
        EXPECT_TRUE(test::ReadWholeFile(Kept()) == start) << nth;
        EXPECT_EQ(message, "");
        EXPECT_EQ(Contents(database), expected_) << nth;
        continue;
      }
      EXPECT_EQ(prompts_.asked, std::vector<std::string>{"repair"}) << nth;
      EXPECT_EQ(FilesBeside(), std::vector<std::string>{"zddata001.dbo"}) << nth;
      ++refused;
      EXPECT_FALSE(outlived);
      EXPECT_NE(message.find(c.cause), std::string::npos) << nth << ": " << message;
      EXPECT_TRUE(test::ReadWholeFile(file_) == start) << "write " << nth << " changed the file";
    }
    EXPECT_TRUE(outlived);
    EXPECT_GT(refused, 50);
  }
}

// What body(folder) answers ("" when all is well), run in a child that
// sees a file system of `bytes` bytes at `folder` (a folder of its own);
// nullopt when the system lets no such file system be made here.
std::optional<std::string> OnASmallFileSystem(const std::string& folder, int64_t bytes,
                                              const std::function<std::string()>& body) {
  std::filesystem::create_directory(folder);
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const int status = test::ForkChild(
      [&] {
        ::close(fds[0]);
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
        // Private, so that the mount stays in this child.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tallyo-test", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return 77;
        const std::string problems = body();
        (void)!::write(fds[1], problems.data(), problems.size());
        return 0;
      },
      2);
  ::close(fds[1]);
  std::string problems;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    problems.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  if (status == 77) return std::nullopt;
  if (status != 0) return "the child ended with " + std::to_string(status) + ": " + problems;
  return problems;
}

// Answers Yes to the repair question, in a child.
class YesToRepair : public TZDBPrompts {
 public:
  YesToRepair() : old_(SetPrompts(this)) {}
  ~YesToRepair() override { SetPrompts(old_); }
  bool AskRepair() override { return true; }
  void ShowRepairLog(std::string_view text) override { log += text; }
  void ShowRepairNotice(std::string_view text) override { notice += text; }
  std::string log;
  std::string notice;

 private:
  TZDBPrompts* old_;
};

// A file system too small for the repair's files, at each of its steps:
// the repair ends with the system's cause and the file as it was; with
// room enough it is repaired whole.
TEST_F(DatabaseRepairTest, OnASmallFileSystemTheRepairEndsWithItsCauseOrRepairsWhole) {
  test::SetFileState(file_, kStateCommitting);
  const std::vector<uint8_t> start = test::ReadWholeFile(file_);
  const auto size = static_cast<int64_t>(start.size());
  struct Case {
    const char* name;
    int64_t bytes;
    bool repaired;
  };
  const Case cases[] = {
      {"no room for the copy", size + 4096, false},
      {"no room for the new file", 2 * size + 65536, false},
      {"room enough", 4 << 20, true},
  };
  const std::string folder = std::filesystem::path(file_).parent_path() / "small";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> problems = OnASmallFileSystem(folder, c.bytes, [&] {
      const std::string file = folder + "/zddata001.dbo";
      test::WriteWholeFile(file, start);
      if (test::ReadWholeFile(file) != start) return std::string("no room for the file itself");
      testing::TExpectedErrorReports reports;
      YesToRepair prompts;
      TZDBDatabase database(nullptr);
      database.SetDatabaseName("Small");
      database.SetDatabaseFileName(file);
      std::string message;
      try {
        database.SetConnected(true);
      } catch (const std::exception& e) {
        message = e.what();
      }
      std::string found;
      if (c.repaired) {
        if (!message.empty()) found += "refused: " + message + "; ";
        if (database.Connected() && Contents(database) != expected_) found += "not whole; ";
        if (test::ReadWholeFile(file + ".damaged-20240615-101500") != start)
          found += "the file as it was is not kept; ";
        if (prompts.notice.empty()) found += "not told; ";
      } else {
        if (message.find("No space left on device") == std::string::npos)
          found += "not the cause: '" + message + "'; ";
        if (test::ReadWholeFile(file) != start) found += "the file changed; ";
      }
      database.SetConnected(false);
      if (!prompts.log.empty()) found += "logged: " + prompts.log + "; ";
      std::vector<std::string> beside;
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        beside.push_back(entry.path().filename().string());
      std::sort(beside.begin(), beside.end());
      if (beside != (c.repaired ? RepairedFiles() : std::vector<std::string>{"zddata001.dbo"}))
        for (const std::string& name : beside) found += "beside: " + name + "; ";
      return found;
    });
    if (!problems) GTEST_SKIP() << "no small file system can be made here";
    EXPECT_EQ(*problems, "");
  }
}

}  // namespace
}  // namespace zdb
