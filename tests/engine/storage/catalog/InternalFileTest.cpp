// Transacted internal files over a page storage in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/catalog/ZDBInternalFile.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb {
namespace {

using test::MemoryStoragePageManager;
using test::NativeErrorOf;

constexpr int32_t kSession = kEngineSessionID;

std::vector<uint8_t> Pattern(int32_t size, uint8_t seed = 1) {
  std::vector<uint8_t> v(static_cast<size_t>(size));
  for (int32_t i = 0; i < size; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + seed);
  return v;
}

// The page numbers of the chain, read from storage after a commit.
std::vector<int32_t> StoredChain(MemoryStoragePageManager& pm, int32_t first) {
  std::vector<int32_t> chain;
  for (int32_t p = first; p >= 0 && chain.size() < 100;) {
    chain.push_back(p);
    p = LoadI32(pm.stored.at(p).data() + TZDBPageHeader::kNextPageNo);
  }
  return chain;
}

TZDBInternalFileHeader StoredHeader(MemoryStoragePageManager& pm, int32_t first) {
  return TZDBInternalFileHeader::Decode(pm.stored.at(first).data() + kPageHeaderSize);
}

TEST(InternalFileTest, PagesNeededAtTheDefaultPageSize) {
  // 4096-byte pages hold 4056 data bytes, 10 of them the file header.
  EXPECT_EQ(PagesNeeded(0, 4056), 1);
  EXPECT_EQ(PagesNeeded(4046, 4056), 1);
  EXPECT_EQ(PagesNeeded(4047, 4056), 2);
  EXPECT_EQ(PagesNeeded(2 * 4056 - 10, 4056), 2);
  EXPECT_EQ(PagesNeeded(2 * 4056 - 9, 4056), 3);
}

// Sizes around the page boundaries of 128-byte pages (88 data bytes): the
// chain has exactly the pages the content needs, every byte comes back, and
// rewriting with a size that needs fewer pages ends the chain on the page
// holding the last byte.
TEST(InternalFileTest, ChainFollowsPageBoundarySizes) {
  struct Case {
    int32_t size;
    size_t pages;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {78, 1}, {79, 2}, {166, 2}, {167, 3}, {400, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    MemoryStoragePageManager pm(128);
    TZDBInternalDBTransactedAccessFile file(&pm, ptTableMetaData);
    file.CreateFile(kSession);
    auto data = Pattern(c.size);
    file.WriteFile(kSession, data.data(), 0, 0, c.size);
    pm.ApplyChanges(kSession);

    EXPECT_EQ(StoredChain(pm, file.GetStartPageNo()).size(), c.pages);
    TZDBInternalFileHeader h = StoredHeader(pm, file.GetStartPageNo());
    EXPECT_EQ(h.HeaderSize, 10);
    EXPECT_EQ(h.Size, c.size);
    EXPECT_EQ(h.UncompressedSize, c.size);
    EXPECT_EQ(h.Compression, 0);

    // Read back by another session.
    std::vector<uint8_t> back(static_cast<size_t>(c.size));
    file.ReadFile(0, back.data(), TZDBCacheCheck::Validate, c.size);
    EXPECT_EQ(back, data);
    std::vector<uint8_t> content;
    file.ReadContent(0, TZDBCacheCheck::Validate, content);
    EXPECT_EQ(content, data);
  }
}

// A stored file is never rewritten past its first page in place: its tail
// goes to new pages, written first; the first page, holding the size and
// the link to them, is written after an ordering point; the old tail is
// freed after another. A commit cut anywhere leaves the old file or the new
// one. Pages the session allocated since its commit are written again in
// place, and a one-page file stays one page rewritten in place.
TEST(InternalFileTest, RewritingAStoredFileReplacesItsTailBeforeItsFirstPage) {
  MemoryStoragePageManager pm(128);
  TZDBInternalDBTransactedAccessFile file(&pm, ptTableMetaData);
  file.CreateFile(kSession);
  auto big = Pattern(300);  // 4 pages
  file.WriteFile(kSession, big.data(), 0, 0, 300);
  pm.ApplyChanges(kSession);
  const std::vector<int32_t> before = StoredChain(pm, file.GetStartPageNo());
  ASSERT_EQ(before.size(), 4u);

  auto small = Pattern(100, 9);  // 2 pages
  file.WriteFile(kSession, small.data(), 0, 0, 100);
  // Written again before the commit: the new tail page is reused.
  file.WriteFile(kSession, small.data(), 0, 0, 100);
  EXPECT_EQ(*pm.RemovedPagesOf(kSession), (std::vector<int32_t>{before[1], before[2], before[3]}));
  pm.log.clear();
  pm.ApplyChanges(kSession);
  const std::vector<int32_t> after = StoredChain(pm, file.GetStartPageNo());
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);
  const auto str = [](int32_t n) { return std::to_string(n); };
  EXPECT_EQ(pm.log,
            (std::vector<std::string>{
                "write " + str(after[1]), "sync 30514", "write " + str(before[0]), "sync 30515",
                "free " + str(before[1]), "free " + str(before[2]), "free " + str(before[3])}));
  EXPECT_EQ(StoredHeader(pm, file.GetStartPageNo()).Size, 100);
  std::vector<uint8_t> back(100);
  file.ReadFile(kSession, back.data(), TZDBCacheCheck::Validate, 100);
  EXPECT_EQ(back, small);

  // Growing takes new pages and keeps every byte.
  file.WriteFile(kSession, big.data(), 0, 0, 300);
  pm.ApplyChanges(kSession);
  EXPECT_EQ(StoredChain(pm, file.GetStartPageNo()).size(), 4u);
  std::vector<uint8_t> again(300);
  file.ReadFile(kSession, again.data(), TZDBCacheCheck::Validate, 300);
  EXPECT_EQ(again, big);

  // One page before and after: written in place, no link, no ordering.
  auto tiny = Pattern(20, 3);
  file.WriteFile(kSession, tiny.data(), 0, 0, 20);
  pm.ApplyChanges(kSession);
  file.WriteFile(kSession, Pattern(30, 4).data(), 0, 0, 30);
  pm.log.clear();
  pm.ApplyChanges(kSession);
  EXPECT_EQ(pm.log, (std::vector<std::string>{"write " + str(before[0])}));
}

TEST(InternalFileTest, CompressedRoundTrip) {
  // Repetitive content compresses well; every algorithm stores the
  // compressed length in Size and the plain length in UncompressedSize.
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>("table metadata "[i % 15]);
  for (uint8_t algorithm : {uint8_t{1}, uint8_t{2}}) {
    SCOPED_TRACE(static_cast<int>(algorithm));
    MemoryStoragePageManager pm(128);
    TZDBInternalDBTransactedAccessFile file(&pm, ptTableMetaData);
    file.CreateFile(kSession);
    file.WriteFile(kSession, data.data(), 6, algorithm, 5000);
    pm.ApplyChanges(kSession);

    TZDBInternalFileHeader h = StoredHeader(pm, file.GetStartPageNo());
    EXPECT_EQ(h.Compression, algorithm);
    EXPECT_EQ(h.UncompressedSize, 5000);
    EXPECT_GT(h.Size, 0);
    EXPECT_LT(h.Size, 5000);
    EXPECT_EQ(StoredChain(pm, file.GetStartPageNo()).size(),
              static_cast<size_t>(PagesNeeded(h.Size, 88)));
    EXPECT_EQ(file.GetUncompressedSize(kSession), 5000);

    std::vector<uint8_t> back(5000);
    file.ReadFile(kSession, back.data(), TZDBCacheCheck::Validate, 5000);
    EXPECT_EQ(back, data);
    // Fewer bytes: the start of the decompressed content.
    std::vector<uint8_t> head(20);
    file.ReadFile(kSession, head.data(), TZDBCacheCheck::Validate, 20);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), data.begin()));
    EXPECT_EQ(NativeErrorOf(
                  [&] { file.ReadFile(kSession, back.data(), TZDBCacheCheck::Validate, 5001); }),
              ecInternalFileReadSize);
  }
}

TEST(InternalFileTest, EmptyContentWithCompressionIsStoredPlain) {
  MemoryStoragePageManager pm(128);
  TZDBInternalDBTransactedAccessFile file(&pm, ptTableMetaData);
  file.CreateFile(kSession);
  file.WriteFile(kSession, nullptr, 6, 1, 0);
  std::vector<uint8_t> content{1, 2};
  file.ReadContent(kSession, TZDBCacheCheck::Validate, content);
  EXPECT_TRUE(content.empty());
  pm.CancelChanges(kSession);
}

TEST(InternalFileTest, ChangesFollowTheSessionsTransaction) {
  MemoryStoragePageManager pm(128);
  TZDBInternalDBTransactedAccessFile file(&pm, ptTableMetaData);
  file.CreateFile(kSession);
  auto first = Pattern(50);
  file.WriteFile(kSession, first.data(), 0, 0, 50);
  pm.ApplyChanges(kSession);

  // Session 0 grows the file; session 1 still sees the committed content.
  auto second = Pattern(200, 3);
  file.WriteFile(0, second.data(), 0, 0, 200);
  EXPECT_EQ(file.GetUncompressedSize(1), 50);
  EXPECT_EQ(file.GetUncompressedSize(0), 200);

  pm.CancelChanges(0);
  std::vector<uint8_t> back(50);
  file.ReadFile(0, back.data(), TZDBCacheCheck::Validate, 50);
  EXPECT_EQ(back, first);
  EXPECT_EQ(StoredChain(pm, file.GetStartPageNo()).size(), 1u);
}

TEST(InternalFileTest, DeleteFileRemovesEveryPage) {
  MemoryStoragePageManager pm(128);
  TZDBInternalDBTransactedAccessFile file(&pm, ptTableMetaData);
  file.CreateFile(kSession);
  auto data = Pattern(200);
  file.WriteFile(kSession, data.data(), 0, 0, 200);
  pm.ApplyChanges(kSession);
  std::vector<int32_t> chain = StoredChain(pm, file.GetStartPageNo());

  file.DeleteFile(kSession);
  EXPECT_EQ(file.GetStartPageNo(), -1);
  std::vector<int32_t> removed = *pm.RemovedPagesOf(kSession);
  EXPECT_EQ(removed, chain);
}

TEST(InternalFileTest, Refusals) {
  MemoryStoragePageManager pm(128);
  TZDBInternalDBTransactedAccessFile file(&pm, ptTableMetaData);
  std::vector<uint8_t> buf(10);
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { file.GetUncompressedSize(kSession); }, &message),
            ecInternalFileClosedOperation);
  EXPECT_NE(message.find("(GetSize)"), std::string::npos);
  EXPECT_EQ(NativeErrorOf([&] { file.SetSize(kSession, 1, 0, 1); }), ecInternalFileClosedOperation);
  EXPECT_EQ(
      NativeErrorOf([&] { file.ReadFile(kSession, buf.data(), TZDBCacheCheck::Validate, 1); }),
      ecInternalFileClosedOperation);
  EXPECT_EQ(NativeErrorOf([&] { file.WriteFile(kSession, buf.data(), 0, 0, 1); }),
            ecInternalFileClosedOperation);

  file.CreateFile(kSession);
  EXPECT_EQ(NativeErrorOf([&] { file.CreateFile(kSession); }, &message),
            ecInternalFileCreateExists);
  EXPECT_NE(message.find("StartPageNo=" + std::to_string(file.GetStartPageNo())),
            std::string::npos);
  // An unknown algorithm cannot compress.
  EXPECT_EQ(NativeErrorOf([&] { file.WriteFile(kSession, buf.data(), 6, 9, 10); }),
            ecInternalFileCompress);
  pm.CancelChanges(kSession);
}

// Damaged stored forms give errors, never reads past the chain.
TEST(InternalFileTest, DamagedFilesAreReported) {
  // No shared cache: every read sees the stored bytes.
  MemoryStoragePageManager pm(128, 0);
  TZDBInternalDBTransactedAccessFile file(&pm, ptTableMetaData);
  file.CreateFile(kSession);
  auto data = Pattern(100);
  file.WriteFile(kSession, data.data(), 0, 0, 100);
  pm.ApplyChanges(kSession);
  uint8_t* header = pm.stored.at(file.GetStartPageNo()).data() + kPageHeaderSize;

  // A size far beyond the two pages of the chain.
  StoreI32(header + TZDBInternalFileHeader::kSizeField, 1 << 30);
  StoreI32(header + TZDBInternalFileHeader::kUncompressedSize, 1 << 30);
  std::vector<uint8_t> content;
  EXPECT_EQ(NativeErrorOf([&] { file.ReadContent(0, TZDBCacheCheck::Validate, content); }),
            ecInternalFileRead);
  std::vector<uint8_t> buf(200);
  EXPECT_EQ(NativeErrorOf([&] { file.ReadFile(1, buf.data(), TZDBCacheCheck::Validate, 200); }),
            ecInternalFileRead);

  // Compressed bytes that do not decode.
  StoreI32(header + TZDBInternalFileHeader::kSizeField, 100);
  StoreI32(header + TZDBInternalFileHeader::kUncompressedSize, 1000);
  header[TZDBInternalFileHeader::kCompression] = 1;
  EXPECT_EQ(NativeErrorOf([&] { file.ReadContent(2, TZDBCacheCheck::Validate, content); }),
            ecInternalFileDecompress);
  // Compressed, with a stored size that is not positive or that the chain
  // does not hold: refused before anything is sized by it.
  for (int32_t size : {-1, 0, INT32_MIN, 1 << 30}) {
    SCOPED_TRACE(size);
    StoreI32(header + TZDBInternalFileHeader::kSizeField, size);
    EXPECT_EQ(NativeErrorOf([&] { file.ReadContent(2, TZDBCacheCheck::Validate, content); }),
              ecInternalFileDecompress);
    EXPECT_EQ(NativeErrorOf([&] { file.ReadFile(2, buf.data(), TZDBCacheCheck::Validate, 200); }),
              ecInternalFileDecompress);
  }
  StoreI32(header + TZDBInternalFileHeader::kSizeField, 100);
  // Compressed, but no content before compression: nothing to read, and
  // the stored bytes are not the content.
  StoreI32(header + TZDBInternalFileHeader::kUncompressedSize, 0);
  file.ReadContent(2, TZDBCacheCheck::Validate, content);
  EXPECT_TRUE(content.empty());

  // A chain that loops back to its first page is deleted once per page.
  StoreI32(
      pm.stored.at(StoredChain(pm, file.GetStartPageNo())[1]).data() + TZDBPageHeader::kNextPageNo,
      file.GetStartPageNo());
  file.DeleteFile(3);
  EXPECT_EQ(pm.RemovedPagesOf(3)->size(), 2u);
}

// Compressed content that decodes to a length other than the header's, by
// as little as one byte either way: the file is damaged, never read short
// (the reader would copy past the decoded bytes) nor cut.
TEST(InternalFileTest, ContentDecodingToAnotherLengthThanItsHeaderSaysIsDamage) {
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>("table metadata "[i % 15]);
  const struct {
    const char* what;
    int32_t promised;
  } cases[] = {{"one byte short", 5001}, {"two bytes short", 5002}, {"one byte long", 4999}};
  for (uint8_t algorithm : {uint8_t{1}, uint8_t{2}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", algorithm " + std::to_string(algorithm));
      MemoryStoragePageManager pm(128, 0);
      TZDBInternalDBTransactedAccessFile file(&pm, ptTableMetaData);
      file.CreateFile(kSession);
      file.WriteFile(kSession, data.data(), 6, algorithm, 5000);
      pm.ApplyChanges(kSession);
      uint8_t* header = pm.stored.at(file.GetStartPageNo()).data() + kPageHeaderSize;
      StoreI32(header + TZDBInternalFileHeader::kUncompressedSize, c.promised);
      std::vector<uint8_t> content;
      EXPECT_EQ(NativeErrorOf([&] { file.ReadContent(1, TZDBCacheCheck::Validate, content); }),
                ecInternalFileDecompress);
      std::vector<uint8_t> buf(static_cast<size_t>(c.promised));
      EXPECT_EQ(NativeErrorOf(
                    [&] { file.ReadFile(1, buf.data(), TZDBCacheCheck::Validate, c.promised); }),
                ecInternalFileDecompress);
    }
  }
}

// A chain that loops back on itself, under a stored size larger than its
// pages hold: no walk may go round the loop, reading the same page twice as
// content, writing content over the file header, or giving a page of the
// file back to free space. Reads refuse the file; a write replaces the tail
// as far as the loop and stores the new content whole.
TEST(InternalFileTest, LoopingChainsAreWalkedOnce) {
  struct Fixture {
    MemoryStoragePageManager pm{128, 0};
    TZDBInternalDBTransactedAccessFile file{&pm, ptTableMetaData};
    std::vector<int32_t> chain;
  };
  // Two pages (A, B); loopFrom's NextPageNo pointed back at A; the header
  // claims `size` bytes.
  auto make = [](Fixture& f, size_t loopFrom, int32_t size) {
    f.file.CreateFile(kSession);
    auto data = Pattern(100);
    f.file.WriteFile(kSession, data.data(), 0, 0, 100);
    f.pm.ApplyChanges(kSession);
    f.chain = StoredChain(f.pm, f.file.GetStartPageNo());
    StoreI32(f.pm.stored.at(f.chain[loopFrom]).data() + TZDBPageHeader::kNextPageNo, f.chain[0]);
    uint8_t* header = f.pm.stored.at(f.chain[0]).data() + kPageHeaderSize;
    StoreI32(header + TZDBInternalFileHeader::kSizeField, size);
    StoreI32(header + TZDBInternalFileHeader::kUncompressedSize, size);
  };

  {
    SCOPED_TRACE("reading");
    Fixture f;
    make(f, 1, 1000);
    std::vector<uint8_t> content;
    EXPECT_EQ(NativeErrorOf([&] { f.file.ReadContent(0, TZDBCacheCheck::Validate, content); }),
              ecInternalFileRead);
    std::vector<uint8_t> buf(1000);
    EXPECT_EQ(
        NativeErrorOf([&] { f.file.ReadFile(0, buf.data(), TZDBCacheCheck::Validate, 1000); }),
        ecInternalFileRead);
  }
  {
    SCOPED_TRACE("growing");
    Fixture f;
    make(f, 1, 1000);
    auto data = Pattern(2000);
    f.file.WriteFile(0, data.data(), 0, 0, 2000);
    // The tail as far as the loop: B alone leaves; A is the file.
    EXPECT_EQ(*f.pm.RemovedPagesOf(0), (std::vector<int32_t>{f.chain[1]}));
    f.pm.ApplyChanges(0);
    std::vector<uint8_t> back(2000);
    f.file.ReadFile(0, back.data(), TZDBCacheCheck::Validate, 2000);
    EXPECT_EQ(back, data);
  }
  {
    SCOPED_TRACE("shrinking");
    Fixture f;
    make(f, 1, 1000);
    auto data = Pattern(10, 5);
    f.file.WriteFile(0, data.data(), 0, 0, 10);
    EXPECT_EQ(*f.pm.RemovedPagesOf(0), (std::vector<int32_t>{f.chain[1]}));
    f.pm.ApplyChanges(0);
    std::vector<uint8_t> back(10);
    f.file.ReadFile(0, back.data(), TZDBCacheCheck::Validate, 10);
    EXPECT_EQ(back, data);
  }
  {
    SCOPED_TRACE("a first page linking to itself");
    Fixture f;
    make(f, 0, 100);  // A -> A
    auto data = Pattern(150);
    f.file.WriteFile(0, data.data(), 0, 0, 150);
    EXPECT_TRUE(f.pm.RemovedPagesOf(0)->empty());
    f.pm.ApplyChanges(0);
    EXPECT_EQ(StoredHeader(f.pm, f.file.GetStartPageNo()).HeaderSize, 10);
    std::vector<uint8_t> back(150);
    f.file.ReadFile(0, back.data(), TZDBCacheCheck::Validate, 150);
    EXPECT_EQ(back, data);
  }
}

}  // namespace
}  // namespace zdb
