#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/record/ZDBRecordPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/storage/page/ZDBPage.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb::test {
namespace {

TEST(RecordsPerPage, IsTheMostSlotsWhoseBitmapAndRecordsFit) {
  struct Case {
    int32_t pageSize, recordSize, expected;
  };
  const Case cases[] = {
      {4096, 100, 40},    // bitmap 5 bytes
      {4096, 4054, 1},    // the largest record that fits
      {4096, 4055, 0},    // one byte more
      {4096, 1, 3604},    //
      {512, 1, 418},      // the smallest page
      {32767, 10, 3232},  // the largest page
      {4096, 0, 0},       // no record size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordSize);
    EXPECT_EQ(RecordsPerPage(c.pageSize - kPageHeaderSize, c.recordSize), c.expected);
  }
  // Over every record size of a few page sizes: the value the floating-point
  // form gives, and the bitmap and slots fit while one slot more would not
  // satisfy the form.
  for (int32_t pageSize : {512, 1024, 4096, 32767}) {
    const int32_t d = pageSize - kPageHeaderSize;
    for (int32_t r = 1; r <= d; ++r) {
      const int32_t n = RecordsPerPage(d, r);
      ASSERT_EQ(n, static_cast<int32_t>(std::trunc((d - 1) / (r + 0.125)))) << pageSize << " " << r;
      ASSERT_LE((n + 7) / 8 + static_cast<int64_t>(n) * r, d) << pageSize << " " << r;
    }
  }
}

TEST(RecordNumbers, AreSixtyFourBitAndRoundTrip) {
  // Page numbers near the top of Int32 with many records per page pass 2^31.
  const int32_t perPage = 3604;
  const TZDBRecordID id{2000000000, 3603};
  const int64_t recNo = RecordIDToRecNo(id, perPage);
  EXPECT_EQ(recNo, 2000000000LL * 3604 + 3603);
  EXPECT_EQ(RecNoToRecordID(recNo, perPage), id);
  EXPECT_EQ(RecNoToRecordID(0, perPage), (TZDBRecordID{0, 0}));
  EXPECT_EQ(RecordNoLimit(-1, perPage), 1);
  EXPECT_EQ(RecordNoLimit(2000000000, perPage), 2000000001LL * 3604);
}

// A record page of the given record size on a 4096-byte page.
struct PageFixture {
  explicit PageFixture(int32_t recordSize)
      : pages(4096),
        page(pages.AddNewPage(0, ptTableRecord)),
        perPage(RecordsPerPage(pages.PageDataSize(), recordSize)),
        view(page.get(), perPage, recordSize) {}
  ~PageFixture() {
    page.Reset();
    pages.CancelChanges(0);
  }
  MemoryStoragePageManager pages;
  TZDBPageRef page;
  int32_t perPage;
  TZDBSmallRecordPage view;
};

// Random adds and deletes against a model of used slots: every stepping,
// counting and selection answer agrees with the model after each change,
// and each used slot keeps the bytes written into it.
TEST(TZDBSmallRecordPage, RandomChangesMatchAModel) {
  const int32_t recordSize = 109;  // 37 slots: the last bitmap byte is partly used
  PageFixture f(recordSize);
  ASSERT_EQ(f.perPage, 37);
  std::vector<bool> used(f.perPage, false);
  std::vector<uint8_t> stored(recordSize), read(recordSize);
  std::mt19937 rng(5);
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    const auto slot = static_cast<uint16_t>(rng() % f.perPage);
    const TZDBRecordID id{f.page->PageNo(), slot};
    std::memset(stored.data(), slot + 1, stored.size());
    if (rng() % 2 == 0) {
      // Add: the lowest free slot.
      int32_t expected = -1;
      for (int32_t i = 0; i < f.perPage && expected < 0; ++i) {
        if (!used[i]) expected = i;
      }
      if (expected < 0) {
        TZDBRecordID added;
        EXPECT_EQ(NativeErrorOf([&] { f.view.AddRecord(stored.data(), added); }), ecRecordPageFull);
      } else {
        std::memset(stored.data(), expected + 1, stored.size());
        f.page->SetDirty(false);
        TZDBRecordID added;
        f.view.AddRecord(stored.data(), added);
        EXPECT_EQ(added, (TZDBRecordID{f.page->PageNo(), static_cast<uint16_t>(expected)}));
        EXPECT_TRUE(f.page->IsDirty());
        used[expected] = true;
      }
    } else {
      f.page->SetDirty(false);
      EXPECT_EQ(f.view.DeleteRecord(id), used[slot]);
      EXPECT_EQ(f.page->IsDirty(), used[slot]);
      used[slot] = false;
      EXPECT_FALSE(f.view.UpdateRecord(stored.data(), id));
    }

    int64_t count = 0;
    for (int32_t i = 0; i < f.perPage; ++i) {
      const TZDBRecordID at{f.page->PageNo(), static_cast<uint16_t>(i)};
      EXPECT_EQ(f.view.CountRecordsBefore(at), count) << i;
      ASSERT_EQ(f.view.ReadRecord(at, read.data()), used[i]) << i;
      if (used[i]) {
        EXPECT_EQ(read[0], i + 1);
        EXPECT_EQ(read[recordSize - 1], i + 1);
        TZDBRecordID byIndex;
        f.view.GetRecordIDByIndex(count, byIndex);
        EXPECT_EQ(byIndex, at);
        ++count;
      }
      int32_t next = i + 1;
      while (next < f.perPage && !used[next]) ++next;
      TZDBRecordID step = at;
      ASSERT_EQ(f.view.GetNextRecordID(step), next < f.perPage) << i;
      if (next < f.perPage) {
        EXPECT_EQ(step.Slot, next);
      }
      int32_t prior = i - 1;
      while (prior >= 0 && !used[prior]) --prior;
      step = at;
      ASSERT_EQ(f.view.GetPriorRecordID(step), prior >= 0) << i;
      if (prior >= 0) {
        EXPECT_EQ(step.Slot, prior);
      }
    }
    EXPECT_EQ(f.view.GetRecordCount(), count);
    TZDBRecordID edge;
    EXPECT_EQ(NativeErrorOf([&] { f.view.GetRecordIDByIndex(count, edge); }), ecRecordReadFirst);
    if (count == 0) {
      std::string message;
      EXPECT_EQ(NativeErrorOf([&] { f.view.GetFirstRecordID(edge); }, &message),
                ecRecordPageFirstNotFound);
      EXPECT_NE(message.find("PageNo=" + std::to_string(f.page->PageNo()) + ", PageRecordCount=0"),
                std::string::npos)
          << message;
      EXPECT_EQ(NativeErrorOf([&] { f.view.GetLastRecordID(edge); }), ecRecordPageLastNotFound);
    } else {
      f.view.GetFirstRecordID(edge);
      EXPECT_TRUE(used[edge.Slot]);
      EXPECT_EQ(f.view.CountRecordsBefore(edge), 0);
      f.view.GetLastRecordID(edge);
      EXPECT_EQ(f.view.CountRecordsBefore(edge), count - 1);
    }
  }
}

// A damaged page may have bits set beyond the last slot: they are never
// counted, stepped onto or read, and slot numbers beyond the page are not in
// use.
TEST(TZDBSmallRecordPage, BitsBeyondTheLastSlotAreIgnored) {
  PageFixture f(109);
  std::memset(f.page->GetData(), 0xFF, static_cast<size_t>(f.view.BitmapSize()));
  EXPECT_EQ(f.view.GetRecordCount(), 37);
  int32_t slot = -1;
  EXPECT_FALSE(f.view.FindFreeSlot(slot));
  TZDBRecordID id;
  f.view.GetLastRecordID(id);
  EXPECT_EQ(id.Slot, 36);
  EXPECT_FALSE(f.view.GetNextRecordID(id));
  id.Slot = 39;
  EXPECT_TRUE(f.view.GetPriorRecordID(id));
  EXPECT_EQ(id.Slot, 36);
  std::vector<uint8_t> buffer(109);
  for (uint16_t beyond : {37, 39, 60000}) {
    const TZDBRecordID at{f.page->PageNo(), beyond};
    EXPECT_FALSE(f.view.ReadRecord(at, buffer.data()));
    EXPECT_FALSE(f.view.UpdateRecord(buffer.data(), at));
    EXPECT_FALSE(f.view.DeleteRecord(at));
    EXPECT_EQ(f.view.CountRecordsBefore(at), 37);
  }
  EXPECT_EQ(NativeErrorOf([&] { f.view.GetRecordIDByIndex(37, id); }), ecRecordReadFirst);
}

TEST(TZDBSmallRecordPage, RefusesAPageTooSmallForItsSlots) {
  MemoryStoragePageManager pages(4096);
  {
    TZDBPageRef page = pages.AddNewPage(0, ptTableRecord);
    // 41 records of 100 bytes need 6 + 4100 bytes.
    EXPECT_EQ(NativeErrorOf([&] { TZDBSmallRecordPage(page.get(), 41, 100); }), ecRecordPageCount);
    EXPECT_EQ(NativeErrorOf([&] { TZDBSmallRecordPage(page.get(), 0, 100); }), ecRecordPageCount);
    EXPECT_EQ(NativeErrorOf([&] { TZDBSmallRecordPage(page.get(), 40, 100); }), 0);
  }
  pages.CancelChanges(0);
}

}  // namespace
}  // namespace zdb::test
