// Replacing a stored BLOB value while the disk fails at one write after
// another: whichever write fails, the session can go on and commit, and the
// file afterwards holds the old value or the new one, every page that value
// and the page index use marked in use, and (unless the failure left the
// file marked for repair) no other page taken.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>

#include "engine/storage/catalog/ZDBFreeSpaceManager.h"
#include "platform/os/File.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"
#include "tests/engine/storage/record/RecordTestSupport.h"

namespace zdb::test {
namespace {

class BlobWriteFailureTest : public BlobStoreTest {
 protected:
  ~BlobWriteFailureTest() override { os::TFileFaults::Reset(); }

  // The nth write from now fails, and so does the file layer's retry of it.
  static void FailNthWrite(int nth) {
    os::TFileFaults::FailWrite(nth, ENOSPC);
    os::TFileFaults::FailWrite(nth + 1, ENOSPC);
  }

  // The pages a stored value uses, read from its pages as stored.
  std::set<int32_t> PagesOf(const TZDBBlobReference& ref) {
    if (ref.ID != TZDBBlobReference::kLargeID) return {ref.PageNo};
    std::set<int32_t> pages;
    TZDBPageRef first = pages_->GetPage(kSession, ref.PageNo, TZDBCacheCheck::Validate, 11);
    const auto locator =
        TZDBBlobPageListLocator::Decode(first->GetData() + TZDBBlobPageListLocator::kOffset);
    int32_t pageNo = locator.FirstListPage;
    int32_t offset = locator.ListOffset;
    for (int32_t listed = 0; listed < locator.PageCount;) {
      pages.insert(pageNo);
      TZDBPageRef list = pages_->GetPage(kSession, pageNo, TZDBCacheCheck::Validate, 11);
      for (; offset + 4 <= pages_->PageDataSize() && listed < locator.PageCount; offset += 4) {
        pages.insert(LoadI32(list->GetData() + offset));
        ++listed;
      }
      pageNo = list->NextPageNo();
      offset = 0;
    }
    return pages;
  }

  std::set<int32_t> UsedPages() {
    std::set<int32_t> used;
    const int32_t count = pages_->GetPageCount();
    for (int32_t p = 0; p < count; ++p) {
      if (pages_->FreeSpaceManager()->IsPageUsed(p)) used.insert(p);
    }
    return used;
  }
};

TEST_F(BlobWriteFailureTest, AFailedReplaceLeavesNoPageReferencedAndFree) {
  struct Case {
    int64_t from, to;
  };
  for (const Case& c : {Case{300, 30000}, Case{9000, 30000}, Case{30000, 300}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    blobs_.reset();
    pages_.reset();
    OpenStore(Create());
    TZDBBlobReference old = Write(c.from, 1);
    Commit();
    const int32_t root = blobs_->SmallValues().PageIndex().RootPageNo;
    blobs_.reset();
    pages_.reset();
    const std::vector<uint8_t> before = Bytes();

    bool completed = false;
    int failures = 0;
    for (int nth = 1; nth < 200 && !completed; ++nth) {
      SCOPED_TRACE(nth);
      blobs_.reset();
      pages_.reset();
      test::WriteWholeFile(path_, before);
      pages_ = Open().manager;
      blobs_ = std::make_unique<TZDBDiskBlobManager>(pages_.get(), nullptr, nullptr);
      blobs_->SmallValues().PageIndex().SetRootPageNo(root);

      TZDBBlobCacheEntry entry;
      Fill(entry, c.to, 2);
      TZDBBlobReference ref = old;
      FailNthWrite(nth);
      completed = NativeErrorOf([&] { blobs_->ReplaceBlobValue(kSession, entry, ref); }) == 0;
      os::TFileFaults::Reset();
      if (!completed) {
        ++failures;
        EXPECT_EQ(ref, old);
      }
      // The session goes on as if nothing had happened (a transaction that
      // is committed later).
      Commit();
      blobs_.reset();
      pages_.reset();

      auto r = Open();
      pages_ = std::move(r.manager);
      blobs_ = std::make_unique<TZDBDiskBlobManager>(pages_.get(), nullptr, nullptr);
      blobs_->SmallValues().PageIndex().SetRootPageNo(root);
      ExpectValue(ref, completed ? c.to : c.from, completed ? 2 : 1);
      std::set<int32_t> expected = PagesOf(ref);
      expected.insert({0, 1, root});
      const std::set<int32_t> used = UsedPages();
      for (int32_t p : expected) EXPECT_TRUE(used.count(p)) << "page " << p << " is free";
      if (!r.needsRepair) {
        EXPECT_EQ(used, expected);
      }
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(failures, 0);
  }
}

// Every allocation of a replace failing in turn, with the session committed
// afterwards: the old value stays whole, and the storage holds exactly the
// pages of the old value and of the page index, none lost and none freed
// twice.
TEST(BlobWriteFailure, EveryPageTakenByAFailedReplaceIsGivenBack) {
  struct Case {
    int64_t from, to;
  };
  for (const Case& c : {Case{300, 30000}, Case{9000, 30000}, Case{30000, 300}, Case{300, 500}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    bool completed = false;
    for (int nth = 1; !completed; ++nth) {
      SCOPED_TRACE(nth);
      MemoryStoragePageManager pages(4096);
      TZDBDiskBlobManager blobs(&pages, nullptr, nullptr);
      blobs.CreateStorage();
      pages.ApplyChanges(kEngineSessionID);
      TZDBBlobCacheEntry entry;
      FillBlobEntry(entry, c.from, 1);
      TZDBBlobReference ref;
      blobs.WriteBlobValue(0, entry, ref);
      // A small value beside the old one, so that a small write lands on a
      // page that holds another value.
      FillBlobEntry(entry, 100, 3);
      TZDBBlobReference other;
      blobs.WriteBlobValue(0, entry, other);
      pages.ApplyChanges(0);
      std::map<int32_t, bool> before = pages.used;

      FillBlobEntry(entry, c.to, 2);
      const TZDBBlobReference old = ref;
      pages.failAllocationIn = nth;
      completed = NativeErrorOf([&] { blobs.ReplaceBlobValue(0, entry, ref); }) == 0;
      pages.failAllocationIn = 0;
      pages.ApplyChanges(0);
      TZDBBlobCacheEntry read;
      blobs.ReadBlobValue(0, read, ref);
      EXPECT_EQ(read.DataSize, completed ? c.to : c.from);
      if (!completed) {
        EXPECT_EQ(ref, old);
        EXPECT_EQ(pages.used, before);
      }
      blobs.ReadBlobValue(0, read, other);
      EXPECT_EQ(read.DataSize, 100);
    }
  }
}

}  // namespace
}  // namespace zdb::test
