// The disk table data: tables created, opened, changed, reopened, emptied,
// renamed and dropped in a database file, their stored counters, repair on
// open, batches, transactions and two processes sharing a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/ZDBDiskRecordManager.h"
#include "engine/storage/ZDBInternalFile.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/storage/CatalogTestSupport.h"
#include "tests/engine/storage/DiskTableTestSupport.h"

namespace zdb {
namespace {

using test::CatalogDiskTest;
using test::CheckItems;
using test::DiskCursor;
using test::DiskSession;
using test::ItemModel;
using test::ItemRow;
using test::MakeItem;
using test::NativeErrorOf;

class DiskTableDataTest : public CatalogDiskTest {
 protected:
  void SetUp() override {
    CatalogDiskTest::SetUp();
    CreateDatabase(8);
    Connect();
  }
  void TearDown() override {
    cursors_.clear();
    Disconnect();
    os::TFileFaults::Reset();
    CatalogDiskTest::TearDown();
  }

  void Connect(bool multiUser = false) {
    data_ = NewData(8);
    session_ = std::make_unique<DiskSession>(data_.get(), multiUser);
    data_->ConnectSession(session_.get());
  }
  void Disconnect() {
    if (!data_) return;
    cursors_.clear();
    data_->DisconnectSession(session_.get());
    session_.reset();
    data_.reset();
  }
  void Reopen() {
    Disconnect();
    Connect();
  }
  DiskCursor& Open(const std::string& name = "Items", bool exclusive = false) {
    cursors_.push_back(std::make_unique<DiskCursor>(session_.get(), name));
    cursors_.back()->Open(*data_, exclusive);
    return *cursors_.back();
  }
  void CreateItems(const std::string& name = "Items") {
    test::CreateItemsTable(*data_, *session_, name);
  }
  // Inserts the rows first .. last, each in its own commit.
  static void InsertItems(DiskCursor& cursor, ItemModel& model, int32_t first, int32_t last,
                          int32_t memoEvery = 0) {
    for (int32_t id = first; id <= last; ++id) {
      const ItemRow row = MakeItem(id, 0, memoEvery);
      ASSERT_TRUE(cursor.InsertItem(row)) << id;
      model[id] = row;
    }
  }
  std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    data_->GetTableNames(names);
    return names;
  }

  std::unique_ptr<TZDBDiskDatabaseData> data_;
  std::unique_ptr<DiskSession> session_;
  std::vector<std::unique_ptr<DiskCursor>> cursors_;
};

TEST_F(DiskTableDataTest, RowsAndBothIndexesSurviveAReopen) {
  CreateItems();
  ItemModel model;
  {
    DiskCursor& cursor = Open();
    InsertItems(cursor, model, 1, 10000, 97);
  }
  Reopen();
  DiskCursor& cursor = Open();
  EXPECT_EQ(CheckItems(cursor, model), "");
  for (int32_t id : {1, 97, 5000, 9991, 10000}) {
    ASSERT_TRUE(cursor.SeekID(id)) << id;
    EXPECT_EQ(cursor.Item(), model[id]) << id;
  }
  EXPECT_FALSE(cursor.SeekID(10001));
}

TEST_F(DiskTableDataTest, UpdatesAndDeletesKeepRecordsIndexesAndMemosInStep) {
  CreateItems();
  ItemModel model;
  DiskCursor& cursor = Open();
  InsertItems(cursor, model, 1, 300, 3);
  for (int32_t id = 1; id <= 300; id += 7) {
    ItemRow row = MakeItem(id, 1, 2);  // memos come, change and go
    ASSERT_TRUE(cursor.UpdateItem(row)) << id;
    model[id] = row;
  }
  for (int32_t id = 2; id <= 300; id += 5) {
    ASSERT_TRUE(cursor.SeekID(id));
    ASSERT_TRUE(cursor.Table()->DeleteRecord(cursor)) << id;
    model.erase(id);
  }
  EXPECT_EQ(CheckItems(cursor, model), "");
  Reopen();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

TEST_F(DiskTableDataTest, DeletingTheOnlyRecordLeavesTheCursorBeforeTheFirst) {
  CreateItems();
  DiskCursor& cursor = Open();
  ASSERT_TRUE(cursor.InsertItem(MakeItem(1)));
  ASSERT_TRUE(cursor.SeekID(1));
  ASSERT_TRUE(cursor.Table()->DeleteRecord(cursor));
  EXPECT_TRUE(cursor.Bof);
  EXPECT_FALSE(cursor.Eof);
  EXPECT_EQ(cursor.Table()->GetPhysicalRecordCount(cursor), 0);
}

// Dropping gives every page of the table back: the free-space map is as it
// was before the table was made.
TEST_F(DiskTableDataTest, DropFreesEveryPageOfTheTable) {
  Disconnect();
  const std::vector<uint8_t> mapBefore = MapPages();
  Connect();
  CreateItems();
  {
    ItemModel model;
    DiskCursor& cursor = Open();
    InsertItems(cursor, model, 1, 2000, 11);
  }
  cursors_.clear();
  {
    DiskCursor cursor(session_.get(), "Items");
    cursor.Open(*data_);
    cursor.Detach();
    data_->GetTableData(cursor)->DropTable(&cursor, false);
    data_->ReleaseTableData(data_->FindTableData(cursor));
  }
  EXPECT_TRUE(TableNames().empty());
  Disconnect();
  EXPECT_TRUE(MapPages() == mapBefore);
}

TEST_F(DiskTableDataTest, EmptyTableResetsTheCountersAndFreesTheRows) {
  CreateItems();
  ItemModel model;
  {
    DiskCursor& cursor = Open();
    InsertItems(cursor, model, 1, 500, 5);
  }
  cursors_.clear();
  {
    DiskCursor cursor(session_.get(), "Items");
    TZDBTableData* table = data_->GetTableData(cursor);
    table->EmptyTable(&cursor);
    data_->ReleaseTableData(table);
  }
  Reopen();
  DiskCursor& cursor = Open();
  EXPECT_EQ(CheckItems(cursor, {}), "");
  EXPECT_EQ(cursor.Table()->RecordManager->ChangeCounter, 0);
  model.clear();
  InsertItems(cursor, model, 1, 10, 2);
  EXPECT_EQ(CheckItems(cursor, model), "");
}

// Names: a rename keeps the rows; a name in use, a name over 255
// characters and a table open elsewhere are refused, and nothing changes.
TEST_F(DiskTableDataTest, RenameAndItsRefusals) {
  CreateItems("Items");
  CreateItems("Other");
  ItemModel model;
  InsertItems(Open("Items"), model, 1, 20, 4);
  cursors_.clear();

  const auto rename = [&](const std::string& from, const std::string& to) {
    DiskCursor cursor(session_.get(), from);
    TZDBTableData* table = data_->GetTableData(cursor);
    struct Release {
      TZDBDatabaseData* data;
      TZDBTableData* table;
      ~Release() { data->ReleaseTableData(table); }
    } release{data_.get(), table};
    table->RenameTable(to, &cursor);
  };
  rename("Items", "Things");
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"Things", "Other"}));
  EXPECT_EQ(CheckItems(Open("Things"), model), "");

  struct Case {
    std::string from, to;
    int32_t code;
  };
  const std::vector<Case> refusals = {
      {"Other", "Things", 30398},
      {"Other", std::string(256, 'x'), 30511},
      {"Things", "Elsewhere", 20242},  // a cursor has it open
  };
  for (const Case& c : refusals) {
    EXPECT_EQ(NativeErrorOf([&] { rename(c.from, c.to); }), c.code) << c.to.substr(0, 12);
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"Things", "Other"}));
  }
  // 255 characters fit, and the long name finds the table again.
  const std::string longest(255, 'L');
  rename("Other", longest);
  EXPECT_EQ(TableNames().back(), longest);
  EXPECT_NO_THROW(Open(longest));
  EXPECT_EQ(NativeErrorOf([&] { CreateItems(std::string(256, 'y')); }), 30510);
  cursors_.clear();
  EXPECT_EQ(NativeErrorOf([&] { CreateItems("Things"); }), 30395);
}

TEST_F(DiskTableDataTest, ExclusiveAccessWhileOtherCursorsHaveTheTable) {
  CreateItems();
  DiskCursor& shared = Open();
  DiskCursor exclusive(session_.get(), "Items");
  EXPECT_EQ(NativeErrorOf([&] { exclusive.Open(*data_, true); }), 20242);
  EXPECT_EQ(shared.Table()->Cursors.size(), 1u);
  // Opened exclusively first, a second cursor of the same session passes.
  cursors_.clear();
  DiskCursor& first = Open("Items", true);
  DiskCursor& second = Open("Items", true);
  EXPECT_EQ(first.Table(), second.Table());
}

// A table whose stored record count disagrees with its record pages opens
// repaired when asked to, and the repair is stored.
TEST_F(DiskTableDataTest, RepairOnOpenMendsAWrongRecordCount) {
  CreateItems();
  ItemModel model;
  {
    DiskCursor& cursor = Open();
    InsertItems(cursor, model, 1, 700, 9);
    TZDBSectionGuard inside(data_->Section());
    cursor.Table()->RecordManager->RecordCount += 13;
    cursor.Disk().SaveMostUpdated(session_->SessionID());
    cursor.Disk().ApplySessionChanges(session_->SessionID(), false);
  }
  Reopen();
  {
    DiskCursor& cursor = Open();
    EXPECT_EQ(cursor.Table()->GetPhysicalRecordCount(cursor), 713);
  }
  Reopen();
  {
    DiskCursor cursor(session_.get(), "Items");
    cursor.RepairOnOpen = true;
    cursor.Open(*data_);
    EXPECT_EQ(CheckItems(cursor, model), "");
  }
  Reopen();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

// A batch keeps its changes in the session until it ends: no page the file
// had is written (new pages may be taken, the file grows).
TEST_F(DiskTableDataTest, ABatchWritesNothingToTheFileUntilItsEnd) {
  CreateItems();
  ItemModel model;
  DiskCursor& cursor = Open();
  InsertItems(cursor, model, 1, 5, 2);
  const auto pages = [&](int32_t count) {
    std::vector<std::vector<uint8_t>> stored;
    for (int32_t pageNo = 2; pageNo < count; ++pageNo) {
      if (!data_->DiskPageManager()->IsMapPage(pageNo)) stored.push_back(StoredPage(pageNo));
    }
    return stored;
  };
  const int32_t count = data_->DiskPageManager()->GetHeader().TotalPageCount;
  const auto before = pages(count);
  cursor.BatchUpdate = true;
  InsertItems(cursor, model, 6, 400, 2);
  ASSERT_TRUE(cursor.SeekID(3));
  ASSERT_TRUE(cursor.Table()->DeleteRecord(cursor));
  model.erase(3);
  EXPECT_TRUE(pages(count) == before);
  cursor.BatchUpdate = false;
  {
    TZDBSectionGuard inside(data_->Section());
    cursor.Table()->ApplySessionChanges(session_->SessionID(), false);
  }
  EXPECT_FALSE(pages(count) == before);
  Reopen();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

// A change whose commit fails leaves nothing behind for the next one to
// commit: the session's pages and the counters come back from the file.
TEST_F(DiskTableDataTest, AFailedInsertIsNotCommittedByTheNextOne) {
  CreateItems();
  ItemModel model;
  DiskCursor& cursor = Open();
  InsertItems(cursor, model, 1, 10, 3);
  // A row that fits the table's pages: the commit's first write fails, and
  // so does its second try.
  os::TFileFaults::FailWrite(1, 28);
  os::TFileFaults::FailWrite(2, 28);
  EXPECT_ANY_THROW(cursor.InsertItem(MakeItem(11)));
  os::TFileFaults::Reset();
  EXPECT_EQ(cursor.Table()->GetPhysicalRecordCount(cursor), 10);
  InsertItems(cursor, model, 12, 12, 1);
  Reopen();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

TEST_F(DiskTableDataTest, TransactionsSpanTables) {
  CreateItems("A");
  CreateItems("B");
  DiskCursor& a = Open("A");
  DiskCursor& b = Open("B");
  ItemModel kept;
  InsertItems(a, kept, 1, 3, 2);
  session_->StartTransaction();
  ItemModel dropped;
  InsertItems(a, dropped, 4, 40, 2);
  InsertItems(b, dropped, 1, 40, 2);
  session_->Rollback();
  EXPECT_EQ(CheckItems(a, kept), "");
  EXPECT_EQ(CheckItems(b, {}), "");

  session_->StartTransaction();
  ItemModel inB;
  InsertItems(a, kept, 4, 40, 2);
  InsertItems(b, inB, 1, 40, 2);
  session_->Commit(false);
  Reopen();
  EXPECT_EQ(CheckItems(Open("A"), kept), "");
  EXPECT_EQ(CheckItems(Open("B"), inB), "");
}

TEST_F(DiskTableDataTest, BlobStreamsByMode) {
  CreateItems();
  DiskCursor& cursor = Open();
  const ItemRow row = MakeItem(3, 0, 1);
  ASSERT_FALSE(row.Memo.empty());
  ASSERT_TRUE(cursor.InsertItem(row));
  ASSERT_TRUE(cursor.InsertItem(MakeItem(4)));
  ASSERT_TRUE(cursor.SeekID(3));
  TZDBTableData& table = *cursor.Table();
  for (uint8_t mode : {TZDBLocalBLOBStream::kWrite, TZDBLocalBLOBStream::kRead}) {
    auto stream = table.OpenBLOBStream(cursor, false, mode, test::fMemo);
    EXPECT_EQ(stream->Size(), mode == TZDBLocalBLOBStream::kWrite ? 0 : int64_t(row.Memo.size()));
    stream.reset();
    table.FreeBLOBCache(cursor.RecordBuffer, test::fMemo);
  }
  ASSERT_TRUE(cursor.SeekID(4));
  EXPECT_EQ(table.OpenBLOBStream(cursor, false, TZDBLocalBLOBStream::kRead, test::fMemo)->Size(),
            0);
}

// Two processes insert into one table in multi-user mode, each row under
// the table's write lock as the cursor takes it: no row is lost.
TEST_F(DiskTableDataTest, TwoProcessesInsertingLoseNothing) {
  CreateItems();
  Disconnect();
  constexpr int32_t kRows = 150;
  const auto writer = [this](int32_t first) {
    return [this, first]() -> int {
      try {
        // Between processes the lock waits are real.
        rtl::SetCurrentSleeper(nullptr);
        rtl::SetCurrentClock(nullptr);
        Connect(true);
        data_->SetCommitSyncs(false);
        DiskCursor& cursor = Open();
        for (int32_t id = first; id < first + kRows; ++id) {
          TZDBTableData& table = *cursor.Table();
          const int32_t session = session_->SessionID();
          TZDBSectionGuard inside(data_->Section());
          // The other process holds the lock for a commit at most: waited
          // for in real time (the engine's sleeper is the tests' clock).
          int tries = 0;
          while (!table.LockTable(session, ltWrite, {1, 0}, TZDBEditLocks::Ignore)) {
            if (++tries == 100000) return 1;
            ::usleep(200);
          }
          table.LoadMostUpdated(session);
          const bool inserted = cursor.InsertItem(MakeItem(id, 0, 10));
          table.UnlockTable(session, ltWrite, {});
          if (!inserted) return 2;
        }

        Disconnect();
        return 0;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "writer %d: %s\n", first, e.what());
        return 3;
      }
    };
  };
  pid_t other = ::fork();
  if (other == 0) {
    int status = 254;
    try {
      status = writer(100000)();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "writer: %s\n", e.what());
    }
    ::_exit(status);
  }
  EXPECT_EQ(InChild(writer(1)), 0);
  int status = 0;
  ::waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Connect();
  ItemModel model;
  for (int32_t id = 1; id < 1 + kRows; ++id) model[id] = MakeItem(id, 0, 10);
  for (int32_t id = 100000; id < 100000 + kRows; ++id) model[id] = MakeItem(id, 0, 10);
  EXPECT_EQ(CheckItems(Open(), model), "");
}

// Another process holds the table: open shared with a write lock (a post in
// progress), or open exclusively. Reads that cannot have the read lock
// answer "not found" or raise "Table is locked" after their retries, an
// exclusive open and a drop are refused, and the refused drop drops
// nothing.
TEST_F(DiskTableDataTest, AnotherProcessHoldingTheTableRefusesWhatConflicts) {
  CreateItems();
  ItemModel model;
  InsertItems(Open(), model, 1, 5);
  Disconnect();
  for (const bool exclusive : {false, true}) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
      int status = 1;
      try {
        Connect(true);
        DiskCursor& cursor = Open("Items", exclusive);
        if (!exclusive) {
          TZDBSectionGuard inside(data_->Section());
          if (!cursor.Table()->LockTable(session_->SessionID(), ltWrite, {1, 0},
                                         TZDBEditLocks::Ignore))
            ::_exit(2);
        }
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        char got;
        (void)!::read(done[0], &got, 1);
        status = 0;
      } catch (...) {
      }
      ::_exit(status);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    Connect(true);
    if (exclusive) {
      DiskCursor cursor(session_.get(), "Items");
      EXPECT_EQ(NativeErrorOf([&] { cursor.Open(*data_); }), 20209);
    } else {
      DiskCursor& cursor = Open();
      TZDBTableData& table = *cursor.Table();
      cursor.First();
      EXPECT_EQ(table.GetRecord(cursor, grmNext), grrNotFound);
      std::vector<uint8_t> key = cursor.Key({1});
      cursor.UseIndex("idxPrimary");
      cursor.SearchKey = key.data();
      cursor.SearchKeyFieldCount = 1;
      EXPECT_EQ(NativeErrorOf([&] { table.FindKey(cursor, skEqual); }), 20215);
      cursor.SearchKey = nullptr;
      EXPECT_EQ(NativeErrorOf([&] { table.SetRecNo(cursor, 1); }), 20216);
      EXPECT_EQ(NativeErrorOf([&] { table.GetPhysicalRecordCount(cursor); }), 20218);
      cursors_.clear();
      DiskCursor alone(session_.get(), "Items");
      EXPECT_EQ(NativeErrorOf([&] { alone.Open(*data_, true); }), 20208);
      // A drop needs the table to itself: refused, it drops nothing.
      DiskCursor dropper(session_.get(), "Items");
      TZDBTableData* target = data_->GetTableData(dropper);
      EXPECT_EQ(NativeErrorOf([&] { target->DropTable(&dropper, false); }), 20208);
      data_->ReleaseTableData(target);
      EXPECT_EQ(TableNames(), std::vector<std::string>{"Items"});
    }
    Disconnect();
    (void)!::write(done[1], &byte, 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  }
  Connect();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

}  // namespace
}  // namespace zdb
