// Transactions of a local session on a database file whose commit fails as
// on a full disk: the session stays in its transaction, a rollback takes the
// change back, and nothing of it reaches the file with a later change. The
// same through the session's transaction guard, which also rolls back a
// transaction its scope leaves uncommitted.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBSession.h"
#include "platform/os/File.h"
#include "tests/engine/storage/CursorTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;

class SessionTransactionTest : public ::testing::Test {
 protected:
  ~SessionTransactionTest() override { os::TFileFaults::Reset(); }

  // A new file holding an empty item table, and a session connected to it.
  std::unique_ptr<TZDBLocalSession> NewDatabase() {
    file_ = folder_.File("inventory.dbo");
    test::FileSession(file_)->CreateDatabase();
    auto s = test::FileSession(file_);
    s->SetConnected(true);
    test::CreateItemTable(*s, "Items");
    return s;
  }
  static int32_t Insert(TZDBLocalSession& s, int32_t id) {
    test::OpenCursor items = test::OpenTableCursor(s, "Items");
    return items.InsertItem(id, "item " + std::to_string(id), 1);
  }
  // The ids a new cursor of the session reads, in storage order.
  static std::vector<int32_t> Ids(TZDBLocalSession& s) {
    test::OpenCursor items = test::OpenTableCursor(s, "Items");
    std::vector<int32_t> ids;
    items->First();
    while (items.Next()) ids.push_back(*items.Int(0));
    return ids;
  }
  // The nth write from now fails, and so does the file layer's retry of it.
  static void FailNthWrite(int nth) {
    os::TFileFaults::FailWrite(nth, ENOSPC);
    os::TFileFaults::FailWrite(nth + 1, ENOSPC);
  }

  test::TempFolder folder_;
  std::string file_;
};

// The commit's first write fails (the disk is full): nothing reached the
// file, the session is still in its transaction, and its rollback, once
// the disk has room again, takes the row back.
TEST_F(SessionTransactionTest, AFailedCommitStaysInTheTransactionAndRollsBack) {
  auto s = NewDatabase();
  s->StartTransaction();
  ASSERT_EQ(Insert(*s, 1), rcOK);
  FailNthWrite(1);
  EXPECT_EQ(NativeErrorOf([&] { s->Commit(true); }), ecPageManagerHeaderWrite);
  os::TFileFaults::Reset();
  EXPECT_TRUE(s->InTransaction());
  EXPECT_EQ(NativeErrorOf([&] { s->Rollback(); }), 0);
  EXPECT_FALSE(s->InTransaction());
  EXPECT_TRUE(Ids(*s).empty());
  // The next change, committed at once, carries nothing of the rolled-back
  // one, in the process nor in the file.
  ASSERT_EQ(Insert(*s, 2), rcOK);
  EXPECT_EQ(Ids(*s), std::vector<int32_t>{2});
  s.reset();
  auto reopened = test::FileSession(file_);
  reopened->SetConnected(true);
  EXPECT_FALSE(reopened->NeedsRepair());
  EXPECT_EQ(Ids(*reopened), std::vector<int32_t>{2});
}

TEST_F(SessionTransactionTest, TheGuardCommitsOrRollsBack) {
  auto s = NewDatabase();
  {
    TZDBSessionTransaction transaction(*s);
    ASSERT_EQ(Insert(*s, 1), rcOK);
    transaction.Commit();
  }
  EXPECT_FALSE(s->InTransaction());
  try {
    TZDBSessionTransaction transaction(*s);
    ASSERT_EQ(Insert(*s, 2), rcOK);
    throw std::runtime_error("the job failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(Ids(*s), std::vector<int32_t>{1});

  // A commit that fails is rolled back when the guard goes.
  {
    TZDBSessionTransaction transaction(*s);
    ASSERT_EQ(Insert(*s, 3), rcOK);
    FailNthWrite(1);
    EXPECT_NE(NativeErrorOf([&] { transaction.Commit(true); }), 0);
    os::TFileFaults::Reset();
  }
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(Ids(*s), std::vector<int32_t>{1});

  // A transaction begun elsewhere is not the guard's.
  s->StartTransaction();
  EXPECT_EQ(NativeErrorOf([&] { TZDBSessionTransaction transaction(*s); }),
            ecSessionAlreadyInTransaction);
  EXPECT_TRUE(s->InTransaction());
  s->Rollback();

  // What was committed is in the file.
  s.reset();
  auto reopened = test::FileSession(file_);
  reopened->SetConnected(true);
  EXPECT_EQ(Ids(*reopened), std::vector<int32_t>{1});
}

}  // namespace
}  // namespace zdb
