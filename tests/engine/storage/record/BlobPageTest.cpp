#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/record/ZDBBlobPage.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/storage/page/ZDBPage.h"
#include "engine/storage/record/ZDBBlobCache.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb::test {
namespace {

struct BlobPageFixture {
  explicit BlobPageFixture(uint16_t pageSize = 4096)
      : pages(pageSize), page(pages.AddNewPage(0, ptTableBlob)), view(page.get()) {}
  ~BlobPageFixture() {
    page.Reset();
    pages.CancelChanges(0);
  }
  int16_t Add(int32_t size, uint8_t fill) {
    std::vector<uint8_t> bytes(size, fill);
    return view.AddBlob({7, size * 3LL, size}, bytes.data());
  }
  MemoryStoragePageManager pages;
  TZDBPageRef page;
  TZDBSmallBlobPage view;
};

TEST(TZDBSmallBlobPage, IDsStartAtTheCountAndSkipTakenOnes) {
  BlobPageFixture f;
  EXPECT_EQ(f.Add(10, 1), 0);
  EXPECT_EQ(f.Add(20, 2), 1);
  EXPECT_EQ(f.view.DeleteBlob(0), 22 + 10);
  // The candidate starts at Count = 1, which is taken.
  EXPECT_EQ(f.Add(5, 3), 2);
  EXPECT_EQ(f.view.GetBlobCount(), 2);

  // Entries keep their order and bytes after a delete in the middle.
  TZDBBLOBInfo info;
  const uint8_t* data = nullptr;
  ASSERT_TRUE(f.view.ReadBlob(1, info, data));
  EXPECT_EQ(info.BlockCount, 7);
  EXPECT_EQ(info.DataSize, 20);
  EXPECT_EQ(info.UncompressedSize, 60);
  EXPECT_EQ(data[0], 2);
  EXPECT_EQ(data[19], 2);
  EXPECT_EQ(f.view.GetEntry(1), 2 + 22 + 20);
  EXPECT_EQ(f.view.EntriesEnd(), 2 + 22 + 20 + 22 + 5);
  // The freed tail is zero.
  EXPECT_EQ(f.page->GetData()[f.view.EntriesEnd()], 0);
  EXPECT_FALSE(f.view.ReadBlob(0, info, data));
  EXPECT_EQ(NativeErrorOf([&] { f.view.DeleteBlob(0); }), ecBlobFieldNotFound);
}

// ID 255 is never handed out: a reference with that ID is read by guessing
// its form.
TEST(TZDBSmallBlobPage, NeverHandsOutTheAmbiguousID) {
  struct Case {
    int32_t first, last;  // the page holds entries with IDs first .. last
    int16_t expected;
  };
  const Case cases[] = {
      {0, 254, 256},  // the count, 255, is skipped
      {1, 254, 256},  // the count, 254, is taken; the next one, 255, skipped
      {1, 3, 4},      // counting up from the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    BlobPageFixture f(16384);  // room for 255 empty entries
    for (int32_t id = c.first; id <= c.last; ++id) {
      f.Add(0, 0);
      StoreI16(f.page->GetData() + f.view.GetEntry(f.view.GetBlobCount() - 1),
               static_cast<int16_t>(id));
    }
    EXPECT_EQ(f.view.NewBlobID(), c.expected);
  }
}

// A damaged entry whose size reaches past the page stops every walk with a
// read error instead of reading beyond the page.
TEST(TZDBSmallBlobPage, AnEntryReachingPastThePageIsRefused) {
  BlobPageFixture f;
  f.Add(10, 1);
  f.Add(10, 2);
  StoreU64(f.page->GetData() + 2 + 6, 5000);  // first entry's DataSize
  TZDBBLOBInfo info;
  const uint8_t* data = nullptr;
  EXPECT_EQ(NativeErrorOf([&] { f.view.ReadBlob(1, info, data); }), ecBlobValueDamaged);
  EXPECT_EQ(NativeErrorOf([&] { f.view.EntriesEnd(); }), ecBlobValueDamaged);
  EXPECT_EQ(NativeErrorOf([&] { f.view.DeleteBlob(1); }), ecBlobValueDamaged);
  StoreU64(f.page->GetData() + 2 + 6, static_cast<uint64_t>(-1));
  EXPECT_EQ(NativeErrorOf([&] { f.view.ReadBlob(1, info, data); }), ecBlobValueDamaged);
}

TEST(TZDBBlobCache, HandlesNameOnlyLiveEntries) {
  TZDBBlobCache cache;
  TZDBBlobCacheEntry* a = nullptr;
  TZDBBlobCacheEntry* b = nullptr;
  const uint32_t ha = cache.Add(a);
  const uint32_t hb = cache.Add(b);
  EXPECT_NE(ha, TZDBBlobCache::kNoHandle);
  EXPECT_NE(ha, hb);
  a->AllocateData(100);
  EXPECT_EQ(cache.Find(ha), a);
  EXPECT_EQ(cache.Find(hb), b);
  EXPECT_EQ(cache.Count(), 2);
  for (uint32_t unknown : {TZDBBlobCache::kNoHandle, 0xFFFFFFFFu, hb + 1000}) {
    EXPECT_EQ(cache.Find(unknown), nullptr);
  }

  // A freed entry's handle names nothing, also once its slot is reused.
  cache.Remove(ha);
  EXPECT_EQ(cache.Find(ha), nullptr);
  TZDBBlobCacheEntry* c = nullptr;
  const uint32_t hc = cache.Add(c);
  EXPECT_EQ(c, a);  // the same slot
  EXPECT_NE(hc, ha);
  EXPECT_EQ(cache.Find(ha), nullptr);
  EXPECT_EQ(c->Data, nullptr);
  EXPECT_EQ(c->DataSize, 0);
  cache.Remove(ha);  // stale: nothing happens
  EXPECT_EQ(cache.Count(), 2);
  cache.Remove(hb);
  cache.Remove(hc);
  EXPECT_EQ(cache.Count(), 0);
}

}  // namespace
}  // namespace zdb::test
