// Table and record locks between connections: separate opens of one file
// in this process (each has its own handle, as another process would), and
// a forked child for the compatibility matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::CatalogDiskTest;
using test::DiskSession;
using test::NativeErrorOf;

static_assert(Covers(ltWrite, ltRead) && Covers(ltWrite, ltShared) && !Covers(ltRead, ltWrite));
static_assert(Covers(ltTransaction, ltEdit) && !Covers(ltEdit, ltTransaction));

TEST(TableLockMatrixTest, SymmetricAndCoveringAsDefined) {
  for (int a = 0; a < kTableLockTypes; ++a) {
    for (int b = 0; b < kTableLockTypes; ++b) {
      EXPECT_EQ(TableLockCompatibility[a][b], TableLockCompatibility[b][a]) << a << "," << b;
    }
  }
  // Every type covers itself; exclusive covers every type; only exclusive
  // covers exclusive.
  for (int t = 0; t < kTableLockTypes; ++t) {
    auto type = static_cast<TZDBTableLockType>(t);
    EXPECT_TRUE(Covers(type, type));
    EXPECT_TRUE(Covers(ltExclusive, type));
    EXPECT_EQ(Covers(type, ltExclusive), type == ltExclusive);
  }
}

class TableLocksTest : public CatalogDiskTest {
 protected:
  static constexpr int32_t kSlots = 8;

  TableLocksTest() {
    CreateDatabase(kSlots);
    for (auto* open : {&a_, &b_, &c_}) {
      open->data = NewData();
      open->session = std::make_unique<DiskSession>(open->data.get(), true);
      open->data->ConnectSession(open->session.get());
    }
    {
      TZDBSectionGuard inside(a_.data->Section());
      TZDBTableLocksFile creator(a_.data->DiskPageManager());
      start_ = creator.CreateFile(kSlots);
    }
    CommitEngineSession(*a_.data);
    for (auto* open : {&a_, &b_, &c_}) {
      open->file = std::make_unique<TZDBTableLocksFile>(open->data->DiskPageManager());
      open->file->Open(start_);
    }
    // The stored bytes, read through an internal file of the third open.
    view_ =
        std::make_unique<TZDBInternalDBDirectAccessFile>(c_.data->DiskPageManager(), ptTableLocks);
    view_->Open(start_);
  }
  ~TableLocksTest() override {
    view_.reset();
    for (auto* open : {&a_, &b_, &c_}) {
      // Whatever a failed test left held goes with the file handle (the
      // manager reports what it still remembers).
      open->file.reset();
      open->data->DisconnectSession(open->session.get());
    }
  }

  struct Open {
    std::unique_ptr<TZDBDiskDatabaseData> data;
    std::unique_ptr<DiskSession> session;
    std::unique_ptr<TZDBTableLocksFile> file;
    TZDBDatabaseTableLockManager& locks() { return *data->LockManager(); }
    int32_t slot() const { return session->SessionID(); }
    bool Lock(TZDBTableLockType type, int32_t tries = 1, uint32_t sleep = 0) {
      return locks().LockTable(slot(), type, *file, {tries, sleep});
    }
    bool Unlock(TZDBTableLockType type) { return locks().UnlockTable(slot(), type, *file); }
    const TZDBTableLockEntry* Entry(TZDBTableLockType type) {
      auto& list = const_cast<TZDBTableLockList&>(locks().LocksOf(slot()));
      return list.Find(start_of(), type);
    }
    int32_t start_of() const { return file->GetStartPageNo(); }
  };

  // Whether the byte of a type is held for a slot, seen from the third open.
  bool Held(TZDBTableLockType type, int32_t slot) {
    return view_->IsByteLocked(type * kSlots + slot);
  }

  int32_t start_ = -1;
  Open a_, b_, c_;
  std::unique_ptr<TZDBInternalDBDirectAccessFile> view_;
};

// What another connection is granted while one holds a type, written out
// (not taken from the matrix under test): bit t set = type t granted, types
// in the order shared, read, edit, transaction, write, record, exclusive.
// Edit does not stop a transaction: every lock of this system ignores edit
// locks there.
constexpr int kGrantedWhileHeld[kTableLockTypes] = {
    0b0111111,  // shared: all but exclusive
    0b0101111,  // read: not write, not exclusive
    0b0111111,  // edit: all but exclusive (transaction ignores edit locks)
    0b0100011,  // transaction: shared, read, record
    0b0100101,  // write: shared, edit, record
    0b0111111,  // record: all but exclusive
    0b0000000,  // exclusive: nothing
};

// Each held type against each requested type, held in this process and
// requested by a forked child with one try.
TEST_F(TableLocksTest, MatrixBetweenProcesses) {
  ASSERT_EQ(a_.slot(), 0);
  for (int held = 0; held < kTableLockTypes; ++held) {
    SCOPED_TRACE(held);
    ASSERT_TRUE(a_.Lock(static_cast<TZDBTableLockType>(held)));
    int granted = InChild([&] {
      auto data = NewData();
      DiskSession session(data.get(), true);
      data->ConnectSession(&session);
      TZDBTableLocksFile file(data->DiskPageManager());
      file.Open(start_);
      int mask = 0;
      for (int t = 0; t < kTableLockTypes; ++t) {
        auto type = static_cast<TZDBTableLockType>(t);
        if (data->LockManager()->LockTable(session.SessionID(), type, file, {1, 0})) {
          mask |= 1 << t;
          data->LockManager()->UnlockTable(session.SessionID(), type, file);
        }
      }
      return mask;
    });
    EXPECT_EQ(granted, kGrantedWhileHeld[held]);
    ASSERT_TRUE(a_.Unlock(static_cast<TZDBTableLockType>(held)));
  }
  // Nothing is left held by this process.
  for (int t = 0; t < ltExclusive; ++t) EXPECT_FALSE(Held(static_cast<TZDBTableLockType>(t), 0));
  EXPECT_TRUE(c_.file->LockFile());
  EXPECT_TRUE(c_.file->UnlockFile());
}

// A lock implied by a stronger one of the same slot takes no byte until the
// stronger one goes: then its byte is set before the stronger one's is
// cleared, so the table is never left unguarded.
TEST_F(TableLocksTest, CoveredLocksTakeTheirByteWhenTheStrongerGoes) {
  ASSERT_TRUE(a_.Lock(ltWrite));
  ASSERT_TRUE(a_.Lock(ltRead));
  EXPECT_FALSE(a_.Entry(ltRead)->Applied);
  EXPECT_TRUE(Held(ltWrite, 0));
  EXPECT_FALSE(Held(ltRead, 0));

  ASSERT_TRUE(a_.Unlock(ltWrite));
  EXPECT_TRUE(Held(ltRead, 0));
  EXPECT_FALSE(Held(ltWrite, 0));
  EXPECT_TRUE(a_.Entry(ltRead)->Applied);
  EXPECT_FALSE(b_.Lock(ltWrite));
  ASSERT_TRUE(a_.Unlock(ltRead));
  EXPECT_FALSE(Held(ltRead, 0));

  // Under an exclusive lock, the file lock itself stands for every type.
  ASSERT_TRUE(a_.Lock(ltExclusive));
  ASSERT_TRUE(a_.Lock(ltShared));
  EXPECT_FALSE(Held(ltShared, 0));
  EXPECT_FALSE(b_.Lock(ltShared));
  ASSERT_TRUE(a_.Unlock(ltExclusive));
  EXPECT_TRUE(Held(ltShared, 0));
  EXPECT_TRUE(b_.Lock(ltRead));
  EXPECT_FALSE(b_.Lock(ltExclusive));
  ASSERT_TRUE(b_.Unlock(ltRead));
  ASSERT_TRUE(a_.Unlock(ltShared));
}

TEST_F(TableLocksTest, NestingAndReleaseRules) {
  // Force drops every level at once.
  ASSERT_TRUE(a_.Lock(ltShared));
  ASSERT_TRUE(a_.Lock(ltShared));
  EXPECT_TRUE(Held(ltShared, 0));
  EXPECT_TRUE(a_.locks().UnlockTable(0, ltShared, *a_.file, {.Force = true}));
  EXPECT_FALSE(Held(ltShared, 0));
  EXPECT_EQ(a_.Entry(ltShared), nullptr);

  ASSERT_TRUE(a_.Lock(ltRead));
  ASSERT_TRUE(a_.Lock(ltRead));
  EXPECT_EQ(a_.Entry(ltRead)->Count, 2);
  ASSERT_TRUE(a_.Unlock(ltRead));
  EXPECT_TRUE(Held(ltRead, 0));
  ASSERT_TRUE(a_.Unlock(ltRead));
  EXPECT_FALSE(Held(ltRead, 0));
  EXPECT_EQ(a_.Entry(ltRead), nullptr);

  // An edit lock does not nest.
  ASSERT_TRUE(a_.Lock(ltEdit));
  EXPECT_FALSE(a_.Lock(ltEdit));

  // Releasing a lock that is not held.
  EXPECT_TRUE(a_.locks().UnlockTable(0, ltWrite, *a_.file, {.CheckHeld = true}));
  EXPECT_EQ(NativeErrorOf([&] { a_.Unlock(ltWrite); }), ecTableLocksNotFound);
  ASSERT_TRUE(a_.Unlock(ltEdit));

  // A slot beyond the file.
  EXPECT_EQ(NativeErrorOf([&] {
              a_.locks().LockTable(kSlots, ltRead, *a_.file, {1, 0});
            }),
            ecTableLocksNoSlot);
  EXPECT_EQ(NativeErrorOf([&] { a_.file->LockType(kSlots, ltRead); }), ecTableLocksNoSlot);
  TZDBTableLocksFile closed(a_.data->DiskPageManager());
  EXPECT_EQ(NativeErrorOf([&] { closed.IsTypeLockedByOthers(0, ltRead); }),
            ecTableLocksIsLockedClosed);
}

// A lock file or sessions file whose stored size is negative has no slot:
// every use is refused with an error.
TEST_F(TableLocksTest, DamagedSizeLeavesNoSlots) {
  TZDBDiskPageManager& pm = *a_.data->DiskPageManager();
  int32_t locks, sessions;
  {
    TZDBSectionGuard inside(a_.data->Section());
    TZDBTableLocksFile creator(&pm);
    locks = creator.CreateFile(400);  // two pages
    sessions = TZDBActiveSessionsFile(&pm).CreateFile(5000);
    pm.ApplyChanges(kEngineSessionID);
  }
  const uint8_t minus12[4] = {0xF4, 0xFF, 0xFF, 0xFF};
  for (int32_t first : {locks, sessions}) pm.WriteToPage(minus12, first, 4, 41);

  TZDBTableLocksFile file(&pm);
  file.Open(locks);
  EXPECT_EQ(file.Slots(), 0);
  EXPECT_EQ(NativeErrorOf([&] { file.LockType(0, ltRead); }), ecTableLocksNoSlot);
  TZDBActiveSessionsFile slots(&pm);
  slots.Open(sessions);
  EXPECT_EQ(slots.Slots(), 0);
  EXPECT_EQ(NativeErrorOf([&] { slots.ConnectSlot(); }), ecSessionsNoFreeSlot);
}

// A conflicting lock is retried with randomised back-off: half the base
// plus a random part below half.
TEST_F(TableLocksTest, ConflictsRetryWithRandomisedBackOff) {
  a_.data->DiskPageManager()->SetRandomSource([](uint32_t bound) { return bound - 1; });
  ASSERT_TRUE(b_.Lock(ltRead));
  clock_.ClearSleeps();
  EXPECT_FALSE(a_.Lock(ltWrite, 5, 40));
  EXPECT_EQ(clock_.Sleeps(), (std::vector<uint32_t>{39, 39, 39, 39}));
  EXPECT_EQ(a_.Entry(ltWrite), nullptr);

  a_.data->DiskPageManager()->SetRandomSource([](uint32_t) { return 0u; });
  clock_.ClearSleeps();
  EXPECT_FALSE(a_.Lock(ltWrite, 3, 40));
  EXPECT_EQ(clock_.Sleeps(), (std::vector<uint32_t>{20, 20}));

  // Edit and transaction go along with read; transaction ignores edit but
  // not another transaction.
  EXPECT_TRUE(a_.Lock(ltEdit));
  EXPECT_TRUE(b_.Lock(ltTransaction));
  EXPECT_FALSE(a_.Lock(ltTransaction));
  ASSERT_TRUE(b_.Unlock(ltTransaction));
  EXPECT_TRUE(a_.Lock(ltTransaction));
  ASSERT_TRUE(a_.Unlock(ltTransaction));
  ASSERT_TRUE(a_.Unlock(ltEdit));
  ASSERT_TRUE(b_.Unlock(ltRead));
  EXPECT_TRUE(a_.Lock(ltWrite));
  ASSERT_TRUE(a_.Unlock(ltWrite));
}

TEST_F(TableLocksTest, RecordLocks) {
  const TZDBRecordID r1{5, 1}, r2{5, 2};
  auto& la = a_.locks();
  auto& lb = b_.locks();
  ASSERT_TRUE(la.LockRecord(0, *a_.file, r1, {15, 100}));
  // One record lock per slot and table.
  EXPECT_FALSE(la.LockRecord(0, *a_.file, r2, {15, 100}));
  // The record id is stored beside the slot's flag.
  uint8_t stored[6];
  view_->DirectReadBuffer(stored, 6, 6 * kSlots + 6 * 0);
  EXPECT_EQ(TZDBRecordID::Decode(stored), r1);

  // The same record from another slot: refused after about 1.5 seconds.
  clock_.ClearSleeps();
  EXPECT_FALSE(lb.LockRecord(b_.slot(), *b_.file, r1, {15, 100}));
  EXPECT_GE(clock_.TotalSlept(), 1400u);
  EXPECT_LE(clock_.TotalSlept(), 1500u);
  EXPECT_TRUE(lb.LockRecord(b_.slot(), *b_.file, r2, {15, 100}));

  EXPECT_TRUE(la.UnlockRecord(0, *a_.file));
  EXPECT_FALSE(la.UnlockRecord(0, *a_.file));
  EXPECT_TRUE(lb.UnlockRecord(b_.slot(), *b_.file));
  EXPECT_TRUE(lb.LockRecord(b_.slot(), *b_.file, r1, {15, 100}));
  EXPECT_TRUE(lb.UnlockRecord(b_.slot(), *b_.file));

  // Under an exclusive table lock a record lock needs no byte.
  ASSERT_TRUE(a_.Lock(ltExclusive));
  ASSERT_TRUE(la.LockRecord(0, *a_.file, r1, {1, 0}));
  EXPECT_FALSE(a_.Entry(ltRecord)->Applied);
  EXPECT_FALSE(Held(ltRecord, 0));
  // When the exclusive lock goes, the record lock takes its flag and id.
  ASSERT_TRUE(a_.Unlock(ltExclusive));
  EXPECT_TRUE(Held(ltRecord, 0));
  EXPECT_FALSE(lb.LockRecord(b_.slot(), *b_.file, r1, {1, 0}));
  EXPECT_TRUE(la.UnlockRecord(0, *a_.file));
  EXPECT_FALSE(Held(ltRecord, 0));
}

// Commit: transaction locks become write locks while the pages are written;
// afterwards a record still locked keeps its table's edit lock.
TEST_F(TableLocksTest, CommitUpgradesAndReleases) {
  const TZDBRecordID r{9, 3};
  ASSERT_TRUE(a_.Lock(ltTransaction));
  ASSERT_TRUE(a_.locks().LockRecord(0, *a_.file, r, {1, 0}));
  ASSERT_TRUE(a_.locks().LockModifiedTables(0));
  EXPECT_TRUE(Held(ltWrite, 0));
  EXPECT_TRUE(Held(ltTransaction, 0));

  ASSERT_TRUE(a_.locks().ReleaseTransactionLocks(0));
  EXPECT_EQ(a_.Entry(ltTransaction), nullptr);
  EXPECT_EQ(a_.Entry(ltWrite), nullptr);
  ASSERT_NE(a_.Entry(ltEdit), nullptr);
  EXPECT_TRUE(a_.Entry(ltEdit)->Applied);
  EXPECT_TRUE(Held(ltEdit, 0));
  EXPECT_FALSE(Held(ltWrite, 0));
  EXPECT_FALSE(Held(ltTransaction, 0));
  EXPECT_TRUE(Held(ltRecord, 0));

  // Through the database data, with pages to write.
  ASSERT_TRUE(a_.Lock(ltTransaction));
  int32_t pageNo = NewPageOf(*a_.data, 4);
  a_.data->CommitTransaction(0, false);
  EXPECT_EQ(StoredPage(pageNo)[40], 4);
  EXPECT_EQ(a_.Entry(ltTransaction), nullptr);
  EXPECT_FALSE(Held(ltTransaction, 0));
  EXPECT_TRUE(a_.locks().UnlockRecord(0, *a_.file));
  ASSERT_TRUE(a_.Unlock(ltEdit));
}

// Another connection reading the table outlasts the upgrade's tries: the
// commit is refused and writes nothing; the rollback frees the table.
TEST_F(TableLocksTest, CommitRefusedWhileAnotherConnectionReads) {
  ASSERT_TRUE(b_.Lock(ltRead));
  ASSERT_TRUE(a_.Lock(ltTransaction));
  int32_t pageNo = NewPageOf(*a_.data, 6);
  const int32_t counter = StoredHeader().ChangeCounter;
  clock_.ClearSleeps();
  EXPECT_EQ(NativeErrorOf([&] { a_.data->CommitTransaction(0, false); }),
            ecDiskDatabaseCommitLocks);
  EXPECT_EQ(clock_.Sleeps().size(), 899u);
  for (uint32_t ms : clock_.Sleeps()) {
    EXPECT_GE(ms, 50u);
    EXPECT_LT(ms, 100u);
  }
  EXPECT_EQ(StoredHeader().ChangeCounter, counter);
  EXPECT_EQ(a_.Entry(ltWrite), nullptr);
  EXPECT_FALSE(Held(ltWrite, 0));
  EXPECT_TRUE(Held(ltTransaction, 0));

  a_.data->RollbackTransaction(0);
  EXPECT_FALSE(Held(ltTransaction, 0));
  EXPECT_TRUE(a_.locks().LocksOf(0).Entries.empty());
  EXPECT_TRUE(StoredPage(pageNo).empty() || StoredPage(pageNo)[40] != 6);
  ASSERT_TRUE(b_.Unlock(ltRead));
}

TEST_F(TableLocksTest, ExclusiveDatabaseGrantsEveryLockAtOnce) {
  for (auto* open : {&a_, &b_, &c_}) {
    open->file.reset();
    open->data->DisconnectSession(open->session.get());
    open->session = std::make_unique<DiskSession>(open->data.get());
  }
  a_.session->Exclusive = true;
  a_.data->ConnectSession(a_.session.get());
  TZDBTableLocksFile file(a_.data->DiskPageManager());
  file.Open(start_);
  for (int t = 0; t < kTableLockTypes; ++t) {
    EXPECT_TRUE(a_.locks().LockTable(0, static_cast<TZDBTableLockType>(t), file, {1, 0}));
  }
  EXPECT_TRUE(a_.locks().LocksOf(0).Entries.empty());
}

}  // namespace
}  // namespace zdb
