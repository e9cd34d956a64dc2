#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/record/ZDBDiskBlobManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBStream.h"
#include "tests/engine/storage/record/RecordTestSupport.h"

namespace zdb::test {
namespace {

// With 4096-byte pages (data area 4056) a large value's first page holds
// 4024 bytes and every further page 4056; the page list follows the value.
TEST_F(BlobStoreTest, ValueSizesDecideTheFormAndWhereThePageListGoes) {
  struct Case {
    int64_t size;
    bool small;
    int32_t dataPages;   // pages holding value bytes
    int32_t pagesTaken;  // with the pages of the list
    int32_t listOffset;  // where the list begins (-1: on a page of its own)
  };
  const Case cases[] = {
      {0, true, 0, 1, 0},
      {1, true, 0, 1, 0},
      {4031, true, 0, 1, 0},              // 4031 + 24 < 4056
      {4032, false, 2, 2, 8},             // the smallest large value
      {8072, false, 2, 2, 4048},          // the list fills the last data page exactly
      {8076, false, 2, 3, 4052},          // one entry fits, the other goes on
      {8079, false, 2, 3, 4055},          // no whole entry fits behind the value
      {8080, false, 2, 3, -1},            // the value fills its last page
      {4194304, false, 1035, 1036, 432},  // 4 MB: the list takes two pages
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(blobs_->IsSmallBlobSize(c.size), c.small);
    const TZDBBlobReference ref = Write(c.size, static_cast<uint32_t>(c.size));
    EXPECT_EQ(PagesTaken(), static_cast<size_t>(c.pagesTaken));
    if (c.small) {
      EXPECT_EQ(ref.ID, 0);  // the first value of a new page
      EXPECT_EQ(blobs_->SmallValues().PageIndex().GetUsedSize(kSession, ref.PageNo), c.size + 22);
    } else {
      EXPECT_EQ(ref.ID, TZDBBlobReference::kLargeID);
      TZDBPageRef first =
          pages_->GetPage(kSession, ref.PageNo, TZDBCacheCheck::Validate, ptTableBlob);
      const auto locator =
          TZDBBlobPageListLocator::Decode(first->GetData() + TZDBBlobPageListLocator::kOffset);
      EXPECT_EQ(locator.PageCount, c.dataPages);
      EXPECT_EQ(locator.ListOffset, std::max(c.listOffset, 0));
      // Pages are numbered in the order they were taken: the list's first
      // page is the last data page or the one after it.
      EXPECT_EQ(locator.FirstListPage, ref.PageNo + c.dataPages - 1 + (c.listOffset < 0 ? 1 : 0));
      EXPECT_FALSE(blobs_->LargeValues().LooksLikeLarge(kSession, {ref.PageNo + 1, 255}));
      EXPECT_TRUE(blobs_->LargeValues().LooksLikeLarge(kSession, ref));
    }
    Commit();
    ExpectValue(ref, c.size, static_cast<uint32_t>(c.size));
    TZDBBlobReference gone = ref;
    blobs_->FreeBlobValue(kSession, gone);
    EXPECT_EQ(gone, (TZDBBlobReference{-1, -1}));
    Commit();
  }
}

// Values written through the compressed BLOB stream, stored, read back and
// opened again give back every byte.
TEST_F(BlobStoreTest, ValuesRoundTripThroughTheCompressedStream) {
  std::mt19937 rng(3);
  static const char* const words[] = {"silver ", "lamp ", "oak ", "chair ", "1897 ", "\x01\xFE"};
  std::vector<uint8_t> text(20 << 20);
  for (size_t i = 0; i < text.size();) {
    for (const char* w = words[rng() % 6]; *w && i < text.size(); ++w) text[i++] = *w;
  }
  for (int64_t size : {0LL, 1LL, 1LL << 20, 20LL << 20}) {
    for (auto algorithm : {TZDBCompressionAlgorithm::NONE, TZDBCompressionAlgorithm::ZLIB}) {
      SCOPED_TRACE(std::to_string(size) + " " + std::to_string(static_cast<int>(algorithm)));
      TZDBBLOBDescriptor descriptor;
      descriptor.BlockSize = 102400;
      descriptor.CompressionAlgorithm = static_cast<uint8_t>(algorithm);
      descriptor.CompressionMode = 1;
      TZDBBlobCacheEntry written;
      {
        TZDBTemporaryStream inner;
        TZDBCompressedBLOBStream blob(inner, false, true, descriptor);
        for (int64_t done = 0; done < size;) {
          const auto n = static_cast<int32_t>(std::min<int64_t>(size - done, 65536));
          ASSERT_EQ(blob.Write(text.data() + done, n), n);
          done += n;
        }
        TZDBDiskBlobManager::FillEntryFromStream(written, blob, inner);
      }
      EXPECT_TRUE(written.Modified);
      EXPECT_EQ(written.UncompressedSize, size);
      if (algorithm == TZDBCompressionAlgorithm::ZLIB && size >= (1 << 20)) {
        EXPECT_LT(written.DataSize, size / 2);
      }
      TZDBBlobReference ref;
      blobs_->ReplaceBlobValue(kSession, written, ref);
      EXPECT_EQ(ref.HasValue(), size > 0);  // an empty value is not stored
      Commit();
      if (size == 0) continue;

      TZDBBlobCacheEntry read;
      blobs_->ReadBlobValue(kSession, read, ref);
      ASSERT_EQ(read.DataSize, written.DataSize);
      TZDBTemporaryStream stored;
      TZDBDiskBlobManager::WriteEntryToStream(&read, stored);
      stored.SetPosition(0);
      descriptor.BlockCount = read.BlockCount;
      descriptor.UncompressedSize = read.UncompressedSize;
      TZDBCompressedBLOBStream blob(stored, false, false, descriptor);
      ASSERT_EQ(blob.Size(), size);
      std::vector<uint8_t> back(static_cast<size_t>(size));
      for (int64_t done = 0; done < size;) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 20));
        ASSERT_EQ(blob.Read(back.data() + done, n), n);
        done += n;
      }
      EXPECT_TRUE(std::equal(back.begin(), back.end(), text.begin()));
      blobs_->FreeBlobValue(kSession, ref);
      Commit();
    }
  }
  EXPECT_EQ(NativeErrorOf([] {
              TZDBTemporaryStream s;
              TZDBDiskBlobManager::WriteEntryToStream(nullptr, s);
            }),
            ecDiskBlobNoData);
}

// Many values of both forms written over several commits and then freed in
// another order leave the free-space maps exactly as they were, and the page
// index empty.
TEST_F(BlobStoreTest, FreeingEveryValueGivesBackEveryPage) {
  const std::vector<uint8_t> before = MapPages();
  std::mt19937 rng(11);
  struct Stored {
    TZDBBlobReference ref;
    int64_t size;
    uint32_t seed;
  };
  std::vector<Stored> values;
  for (uint32_t i = 0; i < 300; ++i) {
    const int64_t size = rng() % 4 == 0 ? 4032 + rng() % 30000 : rng() % 4032;
    values.push_back({Write(size, i), size, i});
    if (i % 25 == 24) Commit();
  }
  Commit();
  EXPECT_NE(MapPages(), before);
  std::shuffle(values.begin(), values.end(), rng);
  for (size_t i = 0; i < values.size(); ++i) {
    ExpectValue(values[i].ref, values[i].size, values[i].seed);
    blobs_->FreeBlobValue(kSession, values[i].ref);
    if (i % 25 == 24) Commit();
  }
  Commit();
  EXPECT_EQ(MapPages(), before);
  TZDBKeyPath path;
  EXPECT_FALSE(blobs_->SmallValues().PageIndex().GoFirst(kSession, path));
}

TEST_F(BlobStoreTest, SmallValuesSharePagesUntilTheLastGoes) {
  const TZDBBlobReference a = Write(1000, 1);
  const TZDBBlobReference b = Write(1000, 2);
  const TZDBBlobReference c = Write(1000, 3);
  EXPECT_EQ(a.PageNo, b.PageNo);
  EXPECT_EQ(b.PageNo, c.PageNo);
  EXPECT_EQ(std::vector<int16_t>({a.ID, b.ID, c.ID}), std::vector<int16_t>({0, 1, 2}));
  const int32_t page = a.PageNo;
  EXPECT_EQ(blobs_->SmallValues().PageIndex().GetUsedSize(kSession, page), 3 * 1022);
  // A fourth does not fit (4 x 1022 is not below 4054): a new page.
  const TZDBBlobReference d = Write(1000, 4);
  EXPECT_NE(d.PageNo, page);
  Commit();

  TZDBBlobReference gone = b;
  blobs_->FreeBlobValue(kSession, gone);
  EXPECT_EQ(blobs_->SmallValues().PageIndex().GetUsedSize(kSession, page), 2 * 1022);
  ExpectValue(a, 1000, 1);
  ExpectValue(c, 1000, 3);
  for (TZDBBlobReference ref : {a, c}) blobs_->FreeBlobValue(kSession, ref);
  EXPECT_EQ(blobs_->SmallValues().PageIndex().GetUsedSize(kSession, page), -1);
  EXPECT_EQ(*pages_->RemovedPagesOf(kSession), std::vector<int32_t>{page});
  Commit();
  EXPECT_FALSE(pages_->FreeSpaceManager()->IsPageUsed(page));
  ExpectValue(d, 1000, 4);
}

TEST_F(BlobStoreTest, ReplacingAValueStoresTheNewOneAndFreesTheOld) {
  struct Case {
    int64_t from, to;
  };
  for (const Case& c : {Case{100, 9000}, Case{9000, 100}, Case{9000, 12000}, Case{9000, 0}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    const std::vector<uint8_t> before = MapPages();
    TZDBBlobReference ref = Write(c.from, 1);
    Commit();
    TZDBBlobCacheEntry entry;
    Fill(entry, c.to, 2);
    if (c.to == 0) entry.UncompressedSize = 0;
    blobs_->ReplaceBlobValue(kSession, entry, ref);
    Commit();
    if (c.to == 0) {
      EXPECT_EQ(ref, (TZDBBlobReference{-1, -1}));
    } else {
      ExpectValue(ref, c.to, 2);
      blobs_->FreeBlobValue(kSession, ref);
      Commit();
    }
    EXPECT_EQ(MapPages(), before);
  }
}

// ID 255 names a small value with that ID or a large value: which one is
// found by looking at the page.
TEST_F(BlobStoreTest, TheAmbiguousIDReadsWhicheverFormThePageHolds) {
  // A small value whose ID is 255 (as a file written elsewhere may hold).
  TZDBBlobReference small = Write(4000, 1);  // alone on its page
  {
    TZDBPageRef page = pages_->GetPage(kSession, small.PageNo, TZDBCacheCheck::Validate, 11);
    StoreI16(page->GetData() + 2, 255);
    page->SetDirty(true);
  }
  small.ID = 255;
  // A large value named with ID 255.
  TZDBBlobReference large = Write(20000, 2);
  large.ID = 255;
  // A small value whose bytes read as a large header that fits its page
  // count, and whose page list then cannot be read: the large read fails
  // and the small read follows.
  TZDBBlobCacheEntry lookalike;
  Fill(lookalike, 100, 3);
  lookalike.BlockCount = 0;            // with DataSize 100: a large DataSize of 100 << 16
  StoreI32(lookalike.Data + 4, 1616);  // read as PageCount
  StoreU16(lookalike.Data + 2, 0);     // read as ListOffset
  StoreU16(lookalike.Data, 0);         // high half of FirstListPage
  TZDBBlobReference odd;
  blobs_->WriteBlobValue(kSession, lookalike, odd);
  {
    // The low half of FirstListPage: this page itself, whose list ends early.
    TZDBPageRef page = pages_->GetPage(kSession, odd.PageNo, TZDBCacheCheck::Validate, 11);
    StoreU16(page->GetData() + 22, static_cast<uint16_t>(odd.PageNo));
    StoreI16(page->GetData() + 2, 255);
    page->SetDirty(true);
  }
  odd.ID = 255;
  Commit();

  EXPECT_FALSE(blobs_->LargeValues().LooksLikeLarge(kSession, small));
  EXPECT_TRUE(blobs_->LargeValues().LooksLikeLarge(kSession, large));
  EXPECT_TRUE(blobs_->LargeValues().LooksLikeLarge(kSession, odd));
  ExpectValue(small, 4000, 1);
  ExpectValue(large, 20000, 2);
  TZDBBlobCacheEntry read;
  blobs_->ReadBlobValue(kSession, read, odd);
  ASSERT_EQ(read.DataSize, 100);
  EXPECT_EQ(LoadI32(read.Data + 4), 1616);

  const std::vector<uint8_t> maps = MapPages();
  for (TZDBBlobReference ref : {small, large, odd}) blobs_->FreeBlobValue(kSession, ref);
  Commit();
  EXPECT_NE(MapPages(), maps);
  TZDBKeyPath path;
  EXPECT_FALSE(blobs_->SmallValues().PageIndex().GoFirst(kSession, path));
}

// A damaged large value is refused with a read error and, when it is freed,
// nothing of it is given back.
TEST_F(BlobStoreTest, DamagedLargeValuesAreRefused) {
  enum Damage { PageCount, ListOffsetBeyondThePage, ListEndsEarly, DataPageNamedTwice };
  struct Case {
    Damage damage;
    int32_t readError;  // a page named twice reads (wrong bytes) but is not freed
  };
  for (const Case& c :
       {Case{PageCount, ecBlobValueDamaged}, Case{ListOffsetBeyondThePage, ecBlobValueDamaged},
        Case{ListEndsEarly, ecBlobValueDamaged}, Case{DataPageNamedTwice, 0}}) {
    SCOPED_TRACE(c.damage);
    // 8080 bytes: two data pages, the list on a third page of its own.
    const TZDBBlobReference ref = Write(8080, 7);
    Commit();
    {
      TZDBPageRef first = pages_->GetPage(kSession, ref.PageNo, TZDBCacheCheck::Validate, 11);
      uint8_t* locator = first->GetData() + TZDBBlobPageListLocator::kOffset;
      const int32_t listPage = TZDBBlobPageListLocator::Decode(locator).FirstListPage;
      switch (c.damage) {
        case PageCount:
          StoreI32(locator + 6, 3);
          break;
        case ListOffsetBeyondThePage:
          StoreU16(locator + 4, 4060);
          break;
        case ListEndsEarly:
          // One entry fits behind offset 4052; the list page has no successor.
          StoreU16(locator + 4, 4052);
          break;
        case DataPageNamedTwice: {
          TZDBPageRef list =
              pages_->GetPage(kSession, listPage, TZDBCacheCheck::Validate, ptTableBlob);
          StoreI32(list->GetData() + 4, ref.PageNo);
          list->SetDirty(true);
          break;
        }
      }
      first->SetDirty(true);
    }
    Commit();
    TZDBBlobCacheEntry read;
    EXPECT_EQ(NativeErrorOf([&] { blobs_->ReadBlobValue(kSession, read, ref); }), c.readError);
    EXPECT_EQ(read.Data == nullptr, c.readError != 0);
    TZDBBlobReference gone = ref;
    EXPECT_EQ(NativeErrorOf([&] { blobs_->FreeBlobValue(kSession, gone); }), ecBlobValueDamaged);
    const std::vector<int32_t>* removed = pages_->RemovedPagesOf(kSession);
    EXPECT_TRUE(removed == nullptr || removed->empty());
  }
}

}  // namespace
}  // namespace zdb::test
