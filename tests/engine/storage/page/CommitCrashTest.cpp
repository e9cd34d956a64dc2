// A process that dies in the middle of a commit, a rollback or a growth of
// the file: a forked child runs the operation with the file layer set to end
// it at its nth write, then the parent reopens the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/os/File.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::DiskSession;
using test::NativeErrorOf;

class CommitCrashTest : public test::CatalogDiskTest {
 protected:
  // Runs the commit under test in a child that ends at its nth write,
  // keeping `keep` bytes of it; the child's exit status.
  int CommitInChild(int nth, int32_t keep) {
    return test::RunInChild([&] {
      auto r = Open();
      SetFirst(*r.manager, 2, 20);
      SetFirst(*r.manager, 3, 30);
      r.manager->RemovePage(0, 4);
      NewPage(*r.manager, 60);
      os::TFileFaults::CrashAtWrite(nth, keep);
      r.manager->ApplyChanges(0);
    });
  }

  using Step = std::function<void(TZDBDiskPageManager&)>;
  // Runs prepare, then act ending at act's nth write; the child's exit
  // status (0 when act completed).
  int StepsInChild(const Step& prepare, const Step& act, int nth) {
    return test::RunInChild([&] {
      auto r = Open();
      prepare(*r.manager);
      os::TFileFaults::CrashAtWrite(nth, 0);
      act(*r.manager);
    });
  }

  // A file that opens without the need for repair must work: pages of two
  // growths are allocated (none of them found in use already), written and
  // read back, and the file still opens sound.
  void ExpectSound() {
    {
      auto r = Open();
      ASSERT_FALSE(r.needsRepair);
      std::vector<int32_t> pages;
      for (int i = 0; i < 20; ++i) {
        int32_t pageNo = -1;
        ASSERT_EQ(NativeErrorOf([&] { pageNo = NewPage(*r.manager, 7); }), 0) << "page " << i;
        pages.push_back(pageNo);
      }
      r.manager->ApplyChanges(0);
      for (int32_t pageNo : pages) {
        EXPECT_LT(pageNo, r.manager->GetHeader().TotalPageCount);
        EXPECT_EQ(First(*r.manager, pageNo), 7);
      }
    }
    EXPECT_FALSE(Open().needsRepair);
  }

  // Pages 2..5 in use in a file of 6 pages (the first growth).
  static void FourPages(TZDBDiskPageManager& m) {
    for (int i = 0; i < 4; ++i) NewPage(m, 1);
    m.ApplyChanges(0);
  }
};

// Every write position of operations that change the file's size: a crash
// leaves a file that opens (never a refusal that would keep the repair from
// being offered), marked for repair exactly when a commit or a growth was
// cut short, and sound otherwise.
TEST_F(CommitCrashTest, CrashesWhileTheFileGrowsOrShrinksLeaveAnOpenableFile) {
  struct Scenario {
    const char* name;
    Step setUp;    // the file before the operation
    Step prepare;  // in the child, before the counted writes
    Step act;      // the operation whose writes are counted
  };
  const Scenario scenarios[] = {
      {"a commit that frees the last pages and shrinks the file",
       [](TZDBDiskPageManager& m) {
         for (int i = 0; i < 12; ++i) NewPage(m, 1);  // pages 2..13 of 14
         m.ApplyChanges(0);
       },
       [](TZDBDiskPageManager& m) {
         for (int32_t pageNo = 6; pageNo < 14; ++pageNo) m.RemovePage(0, pageNo);
       },
       [](TZDBDiskPageManager& m) { m.ApplyChanges(0); }},
      {"a rollback that frees new pages and shrinks the file", FourPages,
       [](TZDBDiskPageManager& m) {
         for (int i = 0; i < 8; ++i) NewPage(m, 2);  // pages 6..13: the file grows to 14
       },
       [](TZDBDiskPageManager& m) { m.CancelChanges(0); }},
      {"an allocation that grows the file", FourPages, [](TZDBDiskPageManager&) {},
       [](TZDBDiskPageManager& m) { NewPage(m, 3); }},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    {
      auto m = Create();
      s.setUp(*m);
    }
    const std::vector<uint8_t> before = Bytes();
    bool completed = false;
    for (int nth = 1; nth < 100 && !completed; ++nth) {
      SCOPED_TRACE(nth);
      test::WriteWholeFile(path_, before);
      const int status = StepsInChild(s.prepare, s.act, nth);
      completed = status == 0;
      ASSERT_TRUE(completed || status == os::TFileFaults::kCrashExitCode) << status;
      TZDBOpenResult opened;
      {
        TZDBDiskPageManager m;
        ASSERT_EQ(NativeErrorOf([&] { opened = m.OpenDatabase(path_, {}, {}); }), 0);
      }
      if (!opened.NeedsRepair) ExpectSound();
      // A rollback runs outside the commit protocol: its writes, in any
      // order cut short, leave a sound file.
      if (std::string(s.name).find("rollback") != std::string::npos) {
        EXPECT_FALSE(opened.NeedsRepair);
      } else {
        EXPECT_EQ(opened.NeedsRepair, !completed && nth > 1);
      }
    }
    EXPECT_TRUE(completed);
  }
}

TEST_F(CommitCrashTest, ReopenAfterACrashReportsTheNeedForRepair) {
  {
    auto m = Create();
    for (int i = 0; i < 4; ++i) NewPage(*m, 1);  // pages 2..5
    m->ApplyChanges(0);
  }
  const std::vector<uint8_t> before = Bytes();

  bool completed = false;
  for (int nth = 1; nth < 100 && !completed; ++nth) {
    test::WriteWholeFile(path_, before);
    int status = CommitInChild(nth, 0);
    auto r = Open();
    if (status == 0) {
      // The commit had fewer writes than nth: it completed.
      completed = true;
      EXPECT_FALSE(r.needsRepair);
      EXPECT_EQ(First(*r.manager, 2), 20);
      EXPECT_EQ(First(*r.manager, 6), 60);
      EXPECT_EQ(r.manager->GetHeader().ChangeCounter, 2);
      continue;
    }
    ASSERT_EQ(status, os::TFileFaults::kCrashExitCode) << nth;
    // Nothing written before the first write (State 1) ended the process;
    // any later crash leaves State 1 behind.
    EXPECT_EQ(r.needsRepair, nth > 1) << nth;
    EXPECT_EQ(r.manager->GetHeader().ChangeCounter, 1) << nth;
    if (nth == 1) {
      EXPECT_EQ(First(*r.manager, 2), 1);
      EXPECT_EQ(First(*r.manager, 3), 1);
    }
  }
  EXPECT_TRUE(completed);

  // A header write cut right after the State byte also counts.
  test::WriteWholeFile(path_, before);
  ASSERT_EQ(CommitInChild(1, 43), os::TFileFaults::kCrashExitCode);
  EXPECT_TRUE(Open().needsRepair);
}

// A commit that grows the table list to a second page, cut short at every
// write: the file connects whatever the list's pages hold (a first page
// that links to a page never written), reports the need for repair when
// the commit was under way, and otherwise holds the old list or the new one,
// whole.
TEST_F(CommitCrashTest, CrashInACommitOfTheTableListStillConnects) {
  CreateDatabase(8);
  auto addTables = [](TZDBDiskDatabaseData& data, int from, int to) {
    data.LockAllTables();
    for (int i = from; i < to; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "T%d", i);
      data.AddTable(test::ListRecord(i, name, i));
    }
  };
  {
    auto data = NewData();
    DiskSession session(data.get());
    data->ConnectSession(&session);
    addTables(*data, 0, 10);
    CommitEngineSession(*data);
    data->UnlockAllTables();
    data->DisconnectSession(&session);
  }
  const std::vector<uint8_t> before = Bytes();

  bool completed = false;
  for (int nth = 1; nth < 100 && !completed; ++nth) {
    SCOPED_TRACE(nth);
    test::WriteWholeFile(path_, before);
    const int status = InChild([&] {
      auto data = NewData();
      DiskSession session(data.get());
      data->ConnectSession(&session);
      addTables(*data, 10, 16);  // 16 records need a second page
      os::TFileFaults::CrashAtWrite(nth, 0);
      CommitEngineSession(*data);
      return 0;
    });
    completed = status == 0;
    ASSERT_TRUE(completed || status == os::TFileFaults::kCrashExitCode) << status;

    auto data = NewData();
    DiskSession session(data.get());
    ASSERT_EQ(NativeErrorOf([&] { data->ConnectSession(&session); }), 0);
    EXPECT_EQ(session.NeedsRepair(), !completed && nth > 1);
    if (!session.NeedsRepair()) {
      std::vector<std::string> names;
      data->GetTableNames(names);
      EXPECT_EQ(names.size(), completed ? 16u : 10u);
    }
    data->DisconnectSession(&session);
  }
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace zdb
