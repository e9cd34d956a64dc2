// The local cursor's multi-user protocol: which table and record locks the
// record operations ask for, with which budgets, what a refusal gives, what
// stays held and what is released. The table is a memory table that calls
// itself a disk table and answers lock requests from a script, so that the
// protocol is seen whole, call by call, and no test sleeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBMemoryEngine.h"
#include "engine/storage/table/ZDBProcessDatabaseData.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/storage/CursorTestSupport.h"

namespace zdb {
namespace {

using test::OpenCursor;

// Record calls have no lock type and are stored with Type -1. The defaults match what UnlockRecord
// stores, so a test may write just {"unlockRecord"}. Equality compares all five fields, so a
// changed budget fails a test as surely as a missing call.
struct Call {
  std::string What;  // "lock", "unlock", "lockRecord", "unlockRecord"
  int32_t Type = -1;
  int32_t Tries = 0;
  int32_t SleepMs = 0;
  bool Flag = false;
  bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << c.What << "(" << c.Type << "," << c.Tries << "," << c.SleepMs << "," << c.Flag
             << ")";
}

// Rows are stored and found by the inherited memory table, but the four lock methods only record
// the call and answer from the script. They never forward to the base, so no real lock is taken
// and a refusal comes only from TableRefusals or RefuseRecord.
class ScriptedTable : public TZDBMemoryTableData {
 public:
  using TZDBMemoryTableData::TZDBMemoryTableData;
  TZDBTableKind Kind() const override { return TZDBTableKind::Disk; }
  // Flag: other slots' edit locks ignored.
  bool LockTable(int32_t, TZDBTableLockType type, const TZDBRetryPolicy& budget,
                 TZDBEditLocks editLocks) override {
    Calls.push_back({"lock", type, budget.Tries, static_cast<int32_t>(budget.SleepMs),
                     editLocks == TZDBEditLocks::Ignore});
    // Taken once, at the first request: -1 means none has come yet, and later requests leave the
    // value alone.
    if (SectionDepthWhileLocking < 0) SectionDepthWhileLocking = Database().Section().Depth();
    // The count runs down over table requests of every lock type: with 2, the first two are
    // refused and the third is granted.
    if (TableRefusals > 0) {
      --TableRefusals;
      return false;
    }
    return true;
  }
  // Flag: a lock not held is no error.
  bool UnlockTable(int32_t, TZDBTableLockType type,
                   const TZDBUnlockTableOptions& options) override {
    Calls.push_back({"unlock", type, 0, 0, options.CheckHeld});
    return true;
  }
  bool LockRecord(int32_t, const TZDBRecordID&, const TZDBRetryPolicy& budget) override {
    Calls.push_back({"lockRecord", -1, budget.Tries, static_cast<int32_t>(budget.SleepMs), false});
    return !RefuseRecord;
  }
  bool UnlockRecord(int32_t, const TZDBRecordID&) override {
    Calls.push_back({"unlockRecord", -1, 0, 0, false});
    return true;
  }

  std::vector<Call> Calls;
  int32_t TableRefusals = 0;
  bool RefuseRecord = false;
  int32_t SectionDepthWhileLocking = -1;
};

class ScriptedDatabase : public TZDBProcessDatabaseData {
 public:
  ScriptedDatabase() : TZDBProcessDatabaseData(TZDBTableKind::Memory) {
    SetDatabaseName("SHARED");
    SetMultiUser(true);
  }
  // Every table the database makes goes through here, which is what makes the fixture's
  // static_cast to ScriptedTable valid. The database takes ownership; the caller gets a plain
  // pointer.
  TZDBTableData* CreateTableData(TZDBCursor& cursor) override {
    return AddTableData(std::make_unique<ScriptedTable>(this, cursor.TableName()));
  }
};

// Sleeps recorded, and the depth of the section held by the sleeping
// thread.
class RecordingSleeper : public rtl::TSleeper {
 public:
  explicit RecordingSleeper(TZDBCriticalSection& section) : section_(section) {}
  // Returns at once. The two vectors grow together, so entry n of each describes the same sleep; a
  // depth of 0 means the thread had left the section before it slept.
  void Sleep(uint32_t ms) override {
    Sleeps.push_back(ms);
    DepthWhileSleeping.push_back(section_.Depth());
  }
  std::vector<uint32_t> Sleeps;
  std::vector<int32_t> DepthWhileSleeping;

 private:
  TZDBCriticalSection& section_;
};

// A local session connected to a scripted database, which the list of open
// databases does not hold.
class ScriptedSession : public TZDBLocalSession {
 public:
  void ConnectTo(TZDBDatabaseData& data) {
    data.ConnectSession(this);
    AttachDatabaseData(&data);
  }
};

class LocalCursorLocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.DatabaseName = "SHARED";
    session_.MultiUser = true;
    session_.ConnectTo(db_);
    test::CreateItemTable(session_, "Items");
    items_ = test::OpenTableCursor(session_, "Items");
    table_ = static_cast<ScriptedTable*>(items_->GetTableData());
    TZDBCursorRetryBudgets budgets;
    budgets.SetSleeper(&sleeper_);
    // Only the attempts are set; the pauses stay at their defaults. Post and delete get different
    // counts so that the tests can tell which budget was used: 5 attempts give at most 4 sleeps, 4
    // attempts at most 3.
    budgets.Post.Tries = 5;
    budgets.Delete.Tries = 4;
    items_->SetBudgets(budgets);
    for (int32_t id = 1; id <= 3; ++id) ASSERT_EQ(items_.InsertItem(id, "n", id), rcOK);
    items_->SetIndexName("ByID");
    // Each test starts on the row with id 2 and quantity 2, with its old values kept for the edit
    // to compare.
    ASSERT_TRUE(items_.Seek(0, 2));
    items_.KeepOld();
    // Must come last: the inserts above have recorded lock calls of their own, which would
    // otherwise head every expected list.
    table_->Calls.clear();
  }
  void TearDown() override {
    items_->CloseTable();
    session_.SetConnected(false);
  }

  // Declared first and so destroyed last: the session is attached to this database and the sleeper
  // holds a reference to its section.
  ScriptedDatabase db_;
  ScriptedSession session_;
  OpenCursor items_;
  ScriptedTable* table_ = nullptr;
  RecordingSleeper sleeper_{db_.Section()};
};

using Calls = std::vector<Call>;

TEST_F(LocalCursorLocksTest, AnEditHoldsItsLocksUntilThePost) {
  items_->EditRecord();
  ASSERT_EQ(items_->ResultCode(), rcOK);
  // The whole budget is handed to the table in one request, so the waiting is the table's: up to
  // 900 x 100 ms, or 90 s, for the table lock and 15 x 100 ms, or 1.5 s, for the record.
  EXPECT_EQ(table_->Calls,
            (Calls{{"lock", ltEdit, 900, 100, true}, {"lockRecord", -1, 15, 100, false}}));
  table_->Calls.clear();
  items_.SetInt(2, 20);
  items_->PostRecord(false);
  ASSERT_EQ(items_->ResultCode(), rcOK);
  // The post asks with a single try and no pause because it does the retrying itself, through the
  // sleeper. The write lock goes last, after the record and edit locks are released.
  EXPECT_EQ(table_->Calls, (Calls{{"lock", ltWrite, 1, 0, true},
                                  {"unlockRecord"},
                                  {"unlock", ltEdit, 0, 0, false},
                                  {"unlock", ltWrite, 0, 0, false}}));
  EXPECT_TRUE(sleeper_.Sleeps.empty());
}

TEST_F(LocalCursorLocksTest, RefusedEditLocksReleaseWhatWasTaken) {
  table_->TableRefusals = 1;
  items_->EditRecord();
  EXPECT_EQ(items_->ResultCode(), rcTableLocked);
  // One refusal ends the edit: the cursor does not repeat the request, and with nothing taken
  // there is nothing to unlock.
  EXPECT_EQ(table_->Calls, (Calls{{"lock", ltEdit, 900, 100, true}}));

  table_->Calls.clear();
  table_->RefuseRecord = true;
  items_->EditRecord();
  EXPECT_EQ(items_->ResultCode(), rcRecordLocked);
  EXPECT_EQ(table_->Calls, (Calls{{"lock", ltEdit, 900, 100, true},
                                  {"lockRecord", -1, 15, 100, false},
                                  {"unlock", ltEdit, 0, 0, false}}));

  // A record changed by another session since it was read: -4, and both
  // locks go again.
  table_->Calls.clear();
  table_->RefuseRecord = false;
  // Alters the buffer, not the table: the buffer says 99 while the stored row still holds 2. To
  // EditRecord this looks the same as a row changed by someone else.
  items_.SetInt(2, 99);
  items_->EditRecord();
  EXPECT_EQ(items_->ResultCode(), rcChangedForEdit);
  EXPECT_EQ(*items_.Int(2), 99);  // the buffer as the caller left it
  EXPECT_EQ(table_->Calls, (Calls{{"lock", ltEdit, 900, 100, true},
                                  {"lockRecord", -1, 15, 100, false},
                                  {"unlockRecord"},
                                  {"unlock", ltEdit, 0, 0, false}}));
}

TEST_F(LocalCursorLocksTest, APostRetriesOutsideTheSectionThenGivesUp) {
  // Granted at the third attempt, after two sleeps with the section left.
  table_->TableRefusals = 2;
  ASSERT_EQ(items_.InsertItem(10, "late", 1), rcOK);
  // Refused, sleep 40, refused, sleep 40, granted. Depth 0 in both sleeps shows that other threads
  // can enter the section while this one waits.
  EXPECT_EQ(sleeper_.Sleeps, (std::vector<uint32_t>{40, 40}));
  EXPECT_EQ(sleeper_.DepthWhileSleeping, (std::vector<int32_t>{0, 0}));
  EXPECT_GT(table_->SectionDepthWhileLocking, 0);
  EXPECT_EQ(table_->Calls.back(), (Call{"unlock", ltWrite, 0, 0, false}));

  // Never granted: -13 after the whole budget, nothing written or released.
  table_->Calls.clear();
  sleeper_.Sleeps.clear();
  table_->TableRefusals = 100;
  EXPECT_EQ(items_.InsertItem(11, "never", 1), rcTableLocked);
  // Five refused requests with four sleeps between them; there is no sleep after the last refusal.
  // The exact count also proves that no unlock was recorded.
  EXPECT_EQ(table_->Calls.size(), 5u);
  EXPECT_EQ(sleeper_.Sleeps.size(), 4u);
  // The five attempts used up only 5 of the 100 refusals; the rest are dropped so that they cannot
  // affect the seek or the tear-down.
  table_->TableRefusals = 0;
  EXPECT_FALSE(items_.Seek(0, 11));
}

TEST_F(LocalCursorLocksTest, AFailedPreparationKeepsTheEditLocks) {
  items_->EditRecord();
  ASSERT_EQ(items_->ResultCode(), rcOK);
  table_->Calls.clear();
  items_.SetText(1, "");  // NOT NULL
  items_->PostRecord(false);
  EXPECT_EQ(items_->ResultCode(), rcPrepareFailed);
  // Only the write lock, taken by the post itself, is given back. The record and edit locks belong
  // to the edit, which is still open after the failure.
  EXPECT_EQ(table_->Calls,
            (Calls{{"lock", ltWrite, 1, 0, true}, {"unlock", ltWrite, 0, 0, false}}));
  // The cancel releases them.
  table_->Calls.clear();
  items_->CancelRecord(false);
  EXPECT_EQ(table_->Calls, (Calls{{"unlockRecord"}, {"unlock", ltEdit, 0, 0, false}}));
}

TEST_F(LocalCursorLocksTest, DeletesLockTheTableAndTheRecord) {
  table_->TableRefusals = 100;
  items_->DeleteRecord();
  EXPECT_EQ(items_->ResultCode(), rcTableLocked);
  // Four attempts with three pauses, each at the delete budget's default of 100 ms.
  EXPECT_EQ(sleeper_.Sleeps, (std::vector<uint32_t>{100, 100, 100}));

  table_->TableRefusals = 0;
  table_->RefuseRecord = true;
  table_->Calls.clear();
  items_->DeleteRecord();
  EXPECT_EQ(items_->ResultCode(), rcRecordLocked);
  // The table lock is taken before the record lock, so a refused record has to give the table lock
  // back. The row survives both refusals, and the delete below works on the same one.
  EXPECT_EQ(table_->Calls, (Calls{{"lock", ltWrite, 1, 0, true},
                                  {"lockRecord", -1, 15, 100, false},
                                  {"unlock", ltWrite, 0, 0, false}}));

  table_->RefuseRecord = false;
  table_->Calls.clear();
  items_->DeleteRecord();
  EXPECT_EQ(items_->ResultCode(), rcOK);
  EXPECT_EQ(table_->Calls, (Calls{{"lock", ltWrite, 1, 0, true},
                                  {"lockRecord", -1, 15, 100, false},
                                  {"unlockRecord"},
                                  {"unlock", ltWrite, 0, 0, false}}));
}

TEST_F(LocalCursorLocksTest, InsideATransactionTheTransactionLockStays) {
  session_.StartTransaction();
  items_->EditRecord();
  items_.SetInt(2, 5);
  items_->PostRecord(false);
  ASSERT_EQ(items_->ResultCode(), rcOK);
  // ltTransaction takes the place of both ltEdit and ltWrite, and the post does not unlock it. The
  // edit lock is still released, but with the flag set, since none was taken here.
  EXPECT_EQ(table_->Calls, (Calls{{"lock", ltTransaction, 900, 100, true},
                                  {"lockRecord", -1, 15, 100, false},
                                  {"lock", ltTransaction, 1, 0, true},
                                  {"unlockRecord"},
                                  {"unlock", ltEdit, 0, 0, true}}));
  // Comes after the comparison so that calls made by the rollback cannot get into the expected
  // list.
  session_.Rollback();
}

TEST_F(LocalCursorLocksTest, BrowsedBLOBsAreReadUnderTheReadLock) {
  TZDBLocalBLOBStream* stream = items_->OpenBLOB(3, bmRead, TZDBRecordState::Browsing);
  ASSERT_NE(stream, nullptr);
  // The lock is released before OpenBLOB returns, so the open stream holds none. The budget allows
  // 2250 x 40 ms, again 90 s.
  EXPECT_EQ(table_->Calls,
            (Calls{{"lock", ltRead, 2250, 40, true}, {"unlock", ltRead, 0, 0, false}}));
  items_->CloseBLOB(3);
  // A single refusal is enough, as the cursor leaves the retries to the table. The failed open
  // must not leave a stream registered with the cursor.
  table_->TableRefusals = 1;
  EXPECT_EQ(items_->OpenBLOB(3, bmRead, TZDBRecordState::Browsing), nullptr);
  EXPECT_TRUE(items_->BLOBStreams().empty());
}

}  // namespace
}  // namespace zdb
