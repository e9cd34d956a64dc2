// Writes that fail as on a full disk, one position at a time: whatever write
// fails, the file afterwards is either consistent (and keeps working) or
// reports at its next open that it needs repair.
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/foundation/ZDBErrorCodes.h"
#include "platform/os/File.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::DiskSession;
using test::NativeErrorOf;

class WriteFailureTest : public test::CatalogDiskTest {
 protected:
  ~WriteFailureTest() override { os::TFileFaults::Reset(); }

  // The nth write from now fails, and so does the file layer's retry of it.
  static void FailNthWrite(int nth) {
    os::TFileFaults::FailWrite(nth, ENOSPC);
    os::TFileFaults::FailWrite(nth + 1, ENOSPC);
  }
};

// A commit that fails part-way is rolled back and followed by one that
// works: that later commit must not store State 2 over the half-written one.
TEST_F(WriteFailureTest, FailedCommitStaysMarkedForRepairThroughLaterCommits) {
  {
    auto m = Create();
    for (int i = 0; i < 4; ++i) NewPage(*m, 1);  // pages 2..5
    m->ApplyChanges(0);
  }
  const std::vector<uint8_t> before = Bytes();

  bool completed = false;
  for (int nth = 1; nth < 60 && !completed; ++nth) {
    test::WriteWholeFile(path_, before);
    {
      auto r = Open();
      SetFirst(*r.manager, 2, 20);
      SetFirst(*r.manager, 3, 30);
      r.manager->RemovePage(0, 4);
      NewPage(*r.manager, 60);
      FailNthWrite(nth);
      completed = NativeErrorOf([&] { r.manager->ApplyChanges(0); }) == 0;
      os::TFileFaults::Reset();
      if (!completed) {
        r.manager->CancelChanges(0);
        SetFirst(*r.manager, 5, 50);
        r.manager->ApplyChanges(0);
      }
    }
    // Only a failure of the first write (State 1 itself) leaves the file as
    // it was.
    EXPECT_EQ(Open().needsRepair, !completed && nth > 1) << nth;
  }
  EXPECT_TRUE(completed);
}

// Adjacent changed pages go to the file in one write. One that stops half
// way, in the middle of a page, leaves every page of the run among the
// session's changes (the commit is not done: the rollback drops them) and
// the file marked for repair; the pages after the cut keep their old bytes.
TEST_F(WriteFailureTest, ARunOfPagesCutHalfWayLeavesTheCommitUndoneAndMarked) {
  {
    auto m = Create();
    for (int i = 0; i < 4; ++i) NewPage(*m, 1);  // pages 2..5
    m->ApplyChanges(0);
  }
  {
    auto r = Open();
    for (int32_t pageNo = 2; pageNo <= 5; ++pageNo) SetFirst(*r.manager, pageNo, 9);
    // The first write of the commit stores State 1; the second is the run,
    // cut a page and a half in, and the file layer's retry of it fails.
    os::TFileFaults::ShortenWrite(2, 4096 + 2048);
    os::TFileFaults::FailWrite(3, ENOSPC);
    EXPECT_EQ(NativeErrorOf([&] { r.manager->ApplyChanges(0); }), ecPageManagerPageWrite);
    os::TFileFaults::Reset();
    const TZDBSortedPageList* changed = r.manager->ChangedPagesOf(0);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Count(), 4);
    for (int32_t pageNo = 2; pageNo <= 5; ++pageNo) {
      ASSERT_NE(changed->Find(pageNo), nullptr) << pageNo;
      EXPECT_TRUE(changed->Find(pageNo)->IsDirty()) << pageNo;
    }
    r.manager->CancelChanges(0);
  }
  EXPECT_EQ(StoredPage(2)[40], 9);
  EXPECT_EQ(StoredPage(4)[40], 1);
  EXPECT_EQ(StoredPage(5)[40], 1);
  EXPECT_TRUE(Open().needsRepair);
}

// An allocation whose growth creates a new map page: the maps and the header
// are stored after the growth, and a failure among those writes must not
// leave a bit set for a page the header does not count (every later growth
// would then fail with "already used") without the mark.
TEST_F(WriteFailureTest, FailedMapWritesOfAGrowthLeaveAWorkingOrMarkedFile) {
  {
    // 512-byte pages: the growth after page 3678 reaches the second PFS page
    // (3776).
    auto m = Create(512, 8);
    while (NewPage(*m, 1) < 3678) {
    }
    m->ApplyChanges(0);
    ASSERT_EQ(m->GetHeader().TotalPageCount, 3679);
  }
  const std::vector<uint8_t> before = Bytes();

  bool completed = false;
  for (int nth = 1; nth < 20 && !completed; ++nth) {
    test::WriteWholeFile(path_, before);
    {
      auto r = Open();
      FailNthWrite(nth);
      int32_t code = NativeErrorOf([&] { NewPage(*r.manager, 2); });
      os::TFileFaults::Reset();
      completed = code == 0;
      if (completed) r.manager->ApplyChanges(0);
    }
    auto r = Open();
    if (r.needsRepair) continue;
    EXPECT_EQ(NativeErrorOf([&] {
                for (int i = 0; i < 120; ++i) NewPage(*r.manager, 3);
                r.manager->ApplyChanges(0);
              }),
              0)
        << nth;
  }
  EXPECT_TRUE(completed);
}

// A disk that fails its syncs: a commit asked to be durable raises 30379 and
// the close that follows reports 30365, which leaves the database closed all
// the same; a commit that was not asked to be durable does not sync.
TEST_F(WriteFailureTest, FailedSyncsOfAFlushedCommitAndOfTheCloseAreRaised) {
  CreateDatabase();
  auto data = NewData();
  DiskSession session(data.get());
  data->ConnectSession(&session);
  // The syncs under test are the flush's and the close's, not a commit's.
  data->SetCommitSyncs(false);
  const int32_t first = NewPageOf(*data, 5);
  os::TFileFaults::FailSync(1, EIO);
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { data->CommitTransaction(0, true); }, &message), ecFileFlush);
  EXPECT_NE(message.find("Input/output error"), std::string::npos) << message;
  EXPECT_EQ(StoredPage(first)[40], 5);  // written, but not known to be durable

  const int32_t second = NewPageOf(*data, 6);
  EXPECT_NO_THROW(data->CommitTransaction(0, false));
  EXPECT_EQ(StoredPage(second)[40], 6);

  EXPECT_EQ(NativeErrorOf([&] { data->DisconnectSession(&session); }), ecFileClose);
  EXPECT_FALSE(data->IsOpen());
  os::TFileFaults::Reset();
  EXPECT_FALSE(Open().needsRepair);
}

// A commit whose ordering sync fails raises it, and the file stays marked
// for repair: nothing it wrote is known to be on the disk.
TEST_F(WriteFailureTest, AFailedCommitSyncIsRaisedAndLeavesTheRepairMark) {
  CreateDatabase();
  for (int failing : {1, 2}) {
    auto data = NewData();
    DiskSession session(data.get());
    data->ConnectSession(&session);
    NewPageOf(*data, 7);
    os::TFileFaults::FailSync(failing, EIO);
    EXPECT_EQ(NativeErrorOf([&] { data->CommitTransaction(0, false); }),
              failing == 1 ? ecCommitSyncBeforePages : ecCommitSyncBeforeHeader);
    os::TFileFaults::Reset();
    data->RollbackTransaction(0);
    data->DisconnectSession(&session);
    EXPECT_TRUE(Open().needsRepair) << failing;
  }
}

}  // namespace
}  // namespace zdb
