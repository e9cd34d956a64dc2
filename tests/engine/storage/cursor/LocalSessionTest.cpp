// The local session: which database data a session binds to, sharing it
// through the list of open databases and freeing a file's with its last
// session, creating files, transactions, and refused connections that leave
// nothing behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/page/ZDBPageCipher.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBOpenDatabases.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/storage/CursorTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;
using test::TempFolder;

class LocalSessionTest : public ::testing::Test {
 protected:
  LocalSessionTest() : scopedClock_(clock_) {}

  std::unique_ptr<TZDBLocalSession> Session(const std::string& file,
                                            const std::string& sessionName = "",
                                            bool multiUser = false) {
    return test::FileSession(file, sessionName, multiUser);
  }
  void CreateFile(const std::string& file, const TZDBPassword& password = {}) {
    auto s = Session(file);
    s->Password = password;
    s->CreateDatabase();
  }
  static int32_t Listed() { return OpenDatabases().Count(); }

  TempFolder folder_;
  std::string file_ = folder_.File("inventory.dbo");
  rtl::TManualClock clock_;
  rtl::TScopedClock scopedClock_;
  const int32_t builtIn_ = Listed();
};

TEST_F(LocalSessionTest, SessionsOfOneFileShareOneDatabaseDataFreedWithTheLast) {
  CreateFile(file_);
  EXPECT_EQ(Listed(), builtIn_);  // a created file is left closed

  auto a = Session(file_);
  auto b = Session(folder_.Path() + "/./inventory.dbo");
  a->SetConnected(true);
  b->SetConnected(true);
  ASSERT_TRUE(a->IsConnected());
  EXPECT_EQ(a->DatabaseData(), b->DatabaseData());
  EXPECT_EQ(Listed(), builtIn_ + 1);
  EXPECT_EQ(a->DatabaseData()->SessionCount(), 2);
  EXPECT_EQ(a->PageSize, 4096);
  EXPECT_EQ(a->MaxConnections, 500);

  a->SetConnected(false);
  EXPECT_FALSE(a->IsConnected());
  EXPECT_EQ(Listed(), builtIn_ + 1);
  EXPECT_EQ(b->DatabaseData()->SessionCount(), 1);
  b->SetConnected(false);
  EXPECT_EQ(Listed(), builtIn_);

  // Connecting again opens the file again; destroying a connected session
  // disconnects it.
  a->SetConnected(true);
  EXPECT_EQ(Listed(), builtIn_ + 1);
  a.reset();
  EXPECT_EQ(Listed(), builtIn_);
}

TEST_F(LocalSessionTest, NamesThatDifferSelectDifferentDatabaseDatas) {
  // File names compare exactly: on this file system a name in other letter
  // case is another file. Multi-user sessions share only under one session
  // name, compared without regard to case.
  const std::string upper = folder_.File("INVENTORY.dbo");
  CreateFile(file_);
  CreateFile(upper);
  auto a = Session(file_);
  auto b = Session(upper);
  a->SetConnected(true);
  b->SetConnected(true);
  EXPECT_NE(a->DatabaseData(), b->DatabaseData());
  b.reset();

  auto m1 = Session(file_, "Main", true);
  auto m2 = Session(file_, "main", true);
  auto other = Session(file_, "Other", true);
  a.reset();
  m1->SetConnected(true);
  m2->SetConnected(true);
  other->SetConnected(true);
  EXPECT_EQ(m1->DatabaseData(), m2->DatabaseData());
  EXPECT_NE(m1->DatabaseData(), other->DatabaseData());
  EXPECT_NE(m1->SessionID(), m2->SessionID());
  EXPECT_EQ(Listed(), builtIn_ + 2);
}

TEST_F(LocalSessionTest, OnlyTheExactBuiltInNamesSelectTheBuiltInDatabases) {
  // "memory" in lower case is a database file named by DatabaseFileName.
  CreateFile(file_);
  auto s = Session(file_);
  s->DatabaseName = "memory";
  s->SetConnected(true);
  auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(s->DatabaseData());
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->DatabaseName(), file_);
}

TEST_F(LocalSessionTest, CreateDatabaseRefusesAnOpenDatabaseAndLeavesNothingWhenItFails) {
  CreateFile(file_);
  auto open = Session(file_);
  open->SetConnected(true);
  EXPECT_EQ(NativeErrorOf([&] { Session(file_)->CreateDatabase(); }), ecSessionDatabaseOpen);

  EXPECT_NE(NativeErrorOf([&] { CreateFile(folder_.File("missing/x.dbo")); }), 0);
  EXPECT_EQ(Listed(), builtIn_ + 1);
}

TEST_F(LocalSessionTest, AFailedConnectLeavesTheSessionDisconnectedAndNothingListed) {
  auto s = Session(folder_.File("absent.dbo"));
  EXPECT_NE(NativeErrorOf([&] { s->SetConnected(true); }), 0);
  EXPECT_FALSE(s->IsConnected());
  EXPECT_EQ(Listed(), builtIn_);
}

TEST_F(LocalSessionTest, AWrongPasswordNeverLeavesAWorkingConnection) {
  const TZDBPassword right{"secret", Twofish_128};
  CreateFile(file_, right);

  // Opening the file with a wrong password is refused by the file itself.
  auto first = Session(file_);
  first->Password = {"wrong", Twofish_128};
  EXPECT_EQ(NativeErrorOf([&] { first->SetConnected(true); }), ecPageManagerIncorrectPassword);
  EXPECT_FALSE(first->IsConnected());
  EXPECT_EQ(Listed(), builtIn_);

  // A file already open under the right password: 20298, and the refused
  // session is disconnected again.
  auto owner = Session(file_);
  owner->Password = right;
  owner->SetConnected(true);
  auto intruder = Session(file_);
  intruder->Password = {"Secret", Twofish_128};
  EXPECT_EQ(NativeErrorOf([&] { intruder->SetConnected(true); }), ecSessionWrongPassword);
  EXPECT_FALSE(intruder->IsConnected());
  EXPECT_EQ(owner->DatabaseData()->SessionCount(), 1);

  auto friendly = Session(file_);
  friendly->Password = {"secret", Rijndael_128};
  friendly->SetConnected(true);
  EXPECT_EQ(friendly->GetPasswordRecord()->CryptoAlgorithm, Twofish_128);  // the file's
  friendly.reset();
  owner.reset();
  EXPECT_EQ(Listed(), builtIn_);
}

TEST_F(LocalSessionTest, TransactionsAndTableNames) {
  CreateFile(file_);
  auto s = Session(file_);
  EXPECT_EQ(NativeErrorOf([&] {
              std::vector<std::string> names;
              s->GetTableNames(names);
            }),
            ecSessionNoOpenDatabase);  // no session has the file open
  s->SetConnected(true);
  std::vector<std::string> names;
  s->GetTableNames(names);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(s->TableExists("Items"));
  // Another session reads the names of the file this process has open.
  EXPECT_FALSE(Session(file_)->TableExists("Items"));

  EXPECT_EQ(NativeErrorOf([&] { s->Commit(false); }), ecSessionNotInTransaction);
  EXPECT_EQ(NativeErrorOf([&] { s->Rollback(); }), ecSessionNotInTransaction);
  s->StartTransaction();
  s->StartTransaction();
  EXPECT_TRUE(s->InTransaction());
  s->Commit(true);
  EXPECT_FALSE(s->InTransaction());
  s->StartTransaction();
  s->Rollback();
  EXPECT_FALSE(s->InTransaction());
  EXPECT_FALSE(s->GetRepairMode());
  s->SetRepairMode(true);
  EXPECT_TRUE(s->GetRepairMode());
  s->SetRepairMode(false);
}

// A disconnect closes the session's cursors first: the file and its tables
// go with the last session, and a cursor left holding them would read freed
// memory when it is closed or used. Another session's cursor stays open.
TEST_F(LocalSessionTest, DisconnectingClosesTheSessionsCursors) {
  CreateFile(file_);
  auto s = Session(file_);
  auto other = Session(file_);
  s->SetConnected(true);
  other->SetConnected(true);
  test::CreateItemTable(*s, "Items");
  test::OpenCursor mine = test::OpenTableCursor(*s, "Items");
  test::OpenCursor theirs = test::OpenTableCursor(*other, "Items");
  ASSERT_EQ(mine.InsertItem(1, "one", 1), 0);

  s->SetConnected(false);
  EXPECT_FALSE(mine->IsOpen());
  EXPECT_EQ(mine->GetTableData(), nullptr);
  EXPECT_TRUE(theirs->IsOpen());
  theirs->First();
  EXPECT_TRUE(theirs.Next());
  other->SetConnected(false);
  EXPECT_FALSE(theirs->IsOpen());
  EXPECT_EQ(Listed(), builtIn_);

  // Closing again, or opening on a new connection, is sound.
  mine->CloseTable();
  s->SetConnected(true);
  mine.Open();
  mine->First();
  EXPECT_TRUE(mine.Next());
  EXPECT_EQ(mine.Int(0), 1);
}

// A commit refused by a full disk leaves the transaction open; its rollback,
// with the disk still full, cannot give the new pages back, but it ends the
// transaction all the same and reports the failure. Later posts are
// committed on their own, not kept in a transaction that is gone.
TEST_F(LocalSessionTest, ARollbackOnAFullDiskStillEndsTheTransaction) {
  CreateFile(file_);
  auto s = Session(file_);
  s->SetConnected(true);
  test::CreateItemTable(*s, "Items");
  test::OpenCursor cursor = test::OpenTableCursor(*s, "Items");
  s->StartTransaction();
  for (int32_t id = 1; id <= 200; ++id) ASSERT_EQ(cursor.InsertItem(id, "row", id), 0);
  for (int nth = 1; nth <= 1000; ++nth) os::TFileFaults::FailWrite(nth, ENOSPC);
  EXPECT_NE(NativeErrorOf([&] { s->Commit(false); }), 0);
  EXPECT_TRUE(s->InTransaction());
  EXPECT_NE(NativeErrorOf([&] { s->Rollback(); }), 0);
  EXPECT_FALSE(s->InTransaction());
  os::TFileFaults::Reset();

  ASSERT_EQ(cursor.InsertItem(500, "after", 1), 0);
  cursor->CloseTable();
  s->SetConnected(false);
  s->SetConnected(true);
  test::OpenCursor again = test::OpenTableCursor(*s, "Items");
  again->First();
  ASSERT_TRUE(again.Next());
  EXPECT_EQ(again.Int(0), 500);
  EXPECT_FALSE(again.Next());
}

}  // namespace
}  // namespace zdb
