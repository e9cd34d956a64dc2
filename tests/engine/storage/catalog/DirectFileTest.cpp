// Direct internal files: in-place reads and writes across pages, and the
// byte locks on their content, seen from a second handle of the same file.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/catalog/ZDBInternalFile.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::DiskTest;
using test::NativeErrorOf;

class DirectFileTest : public DiskTest {
 protected:
  // A new database holding one direct file of `size` bytes; its first page.
  int32_t CreateWithFile(int32_t size) {
    auto m = Create();
    TZDBInternalDBDirectAccessFile file(m.get(), ptTableLocks);
    file.CreateFile(size);
    m->ApplyChanges(kEngineSessionID);
    return file.GetStartPageNo();
  }
};

TEST_F(DirectFileTest, LocateAcrossPages) {
  int32_t start = CreateWithFile(6000);
  auto r = Open(false, false, true);
  TZDBInternalDBDirectAccessFile file(r.manager.get(), ptTableLocks);
  file.Open(start);
  ASSERT_EQ(file.UsableSize(), 6000);
  ASSERT_EQ(file.Pages().Count(), 2);
  int32_t second = file.Pages()[1];

  struct Case {
    int32_t position;
    int32_t pageNo;
    int32_t offset;
  };
  const Case cases[] = {{0, start, 50},
                        {4045, start, 4095},  // last byte of the first page
                        {4046, second, 40},   // first data byte of the second
                        {5999, second, 40 + 1953},
                        {6000, second, 40 + 1954}};
  for (const Case& c : cases) {
    int32_t pageNo, offset;
    file.Locate(c.position, pageNo, offset);
    EXPECT_EQ(pageNo, c.pageNo) << c.position;
    EXPECT_EQ(offset, c.offset) << c.position;
  }
  int32_t pageNo, offset;
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { file.Locate(6001, pageNo, offset); }, &message),
            ecInternalFileSeek);
  EXPECT_NE(message.find("FileSize=6000. Position=6001"), std::string::npos);
  EXPECT_EQ(NativeErrorOf([&] { file.Locate(-1, pageNo, offset); }), ecInternalFileSeek);
}

TEST_F(DirectFileTest, ReadsAndWritesInPlaceAcrossPages) {
  int32_t start = CreateWithFile(6000);
  std::vector<uint8_t> bytes(30);
  std::iota(bytes.begin(), bytes.end(), uint8_t{1});
  int32_t second;
  {
    auto r = Open(false, false, true);
    TZDBInternalDBDirectAccessFile file(r.manager.get(), ptTableLocks);
    file.Open(start);
    second = file.Pages()[1];
    file.DirectWriteBuffer(bytes.data(), 30, 4030);  // 16 bytes, then 14 on the next page
    // Another open sees the bytes at once: nothing is cached.
    auto other = Open(false, false, true);
    TZDBInternalDBDirectAccessFile view(other.manager.get(), ptTableLocks);
    view.Open(start);
    std::vector<uint8_t> back(30);
    view.DirectReadBuffer(back.data(), 30, 4030);
    EXPECT_EQ(back, bytes);

    std::string message;
    EXPECT_EQ(NativeErrorOf([&] { file.DirectWriteBuffer(bytes.data(), 2, 5999); }, &message),
              ecInternalFileWriteBeyondEnd);
    EXPECT_NE(message.find("FileSize=6000. Position=5999, Count=2"), std::string::npos);
  }
  // Stored where the layout puts them.
  std::vector<uint8_t> first = StoredPage(start);
  std::vector<uint8_t> next = StoredPage(second);
  EXPECT_EQ(std::vector<uint8_t>(first.end() - 16, first.end()),
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16));
  EXPECT_EQ(std::vector<uint8_t>(next.begin() + 40, next.begin() + 54),
            std::vector<uint8_t>(bytes.begin() + 16, bytes.end()));
  EXPECT_EQ(LoadI32(first.data() + TZDBPageHeader::kNextPageNo), second);
  EXPECT_EQ(LoadI32(first.data() + 40 + 1), 6000);
}

TEST_F(DirectFileTest, SinglePageFileUsesItsWholeDataArea) {
  int32_t start = CreateWithFile(500);
  auto r = Open(false, false, true);
  TZDBInternalDBDirectAccessFile file(r.manager.get(), ptTableLocks);
  file.Open(start);
  EXPECT_EQ(file.UsableSize(), 4046);
  EXPECT_EQ(file.GetSize(), 500);
  int32_t pageNo, offset;
  file.Locate(4045, pageNo, offset);
  EXPECT_EQ(offset, 4095);
  EXPECT_EQ(NativeErrorOf([&] { file.Locate(4047, pageNo, offset); }), ecInternalFileSeek);
  // Writes stop at the stored size all the same.
  uint8_t b = 1;
  EXPECT_EQ(NativeErrorOf([&] { file.DirectWriteBuffer(&b, 1, 500); }),
            ecInternalFileWriteBeyondEnd);
}

// Locks belong to the handle: a second open of the file sees them.
TEST_F(DirectFileTest, ByteLocksAcrossPages) {
  int32_t start = CreateWithFile(6000);
  auto a = Open(false, false, true);
  auto b = Open(false, false, true);
  TZDBInternalDBDirectAccessFile fa(a.manager.get(), ptTableLocks);
  TZDBInternalDBDirectAccessFile fb(b.manager.get(), ptTableLocks);
  fa.Open(start);
  fb.Open(start);

  ASSERT_TRUE(fa.LockByte(4050));  // on the second page
  EXPECT_FALSE(fb.LockByte(4050));
  EXPECT_TRUE(fb.IsByteLocked(4050));
  EXPECT_FALSE(fb.IsByteLocked(4049));
  struct Case {
    int32_t position;
    int32_t count;
    bool locked;
  };
  const Case cases[] = {{4000, 51, true},   // ends on the locked byte of the next page
                        {4000, 50, false},  // ends just before it
                        {4050, 1, true},   {4051, 100, false}, {0, 6000, true}, {10, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(fb.IsRegionLocked(c.position, c.count), c.locked) << c.position << "+" << c.count;
  }

  // The file's own lock is the first byte of its first page.
  ASSERT_TRUE(fa.LockFile());
  EXPECT_FALSE(fb.LockFile());
  EXPECT_TRUE(fa.UnlockFile());
  EXPECT_TRUE(fb.LockFile());
  EXPECT_TRUE(fb.UnlockFile());

  EXPECT_TRUE(fa.UnlockByte(4050));
  EXPECT_FALSE(fb.IsRegionLocked(0, 6000));
}

TEST_F(DirectFileTest, Refusals) {
  int32_t start = CreateWithFile(6000);
  auto r = Open(false, false, true);
  TZDBInternalDBDirectAccessFile closed(r.manager.get(), ptTableLocks);
  uint8_t b = 0;
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { closed.GetSize(); }), ecInternalFileClosed);
  EXPECT_EQ(NativeErrorOf([&] { closed.DirectReadBuffer(&b, 1, 0); }), ecInternalFileClosed);
  EXPECT_EQ(NativeErrorOf([&] { closed.LockByte(0); }, &message), ecInternalFileClosed);
  EXPECT_NE(message.find("(LockByte)"), std::string::npos);

  TZDBInternalDBDirectAccessFile wrongType(r.manager.get(), ptActiveSessionList);
  EXPECT_EQ(NativeErrorOf([&] { wrongType.Open(start); }, &message), ecInternalFilePageType);
  EXPECT_NE(message.find("found: 7 but expecting: 5"), std::string::npos);
  EXPECT_EQ(wrongType.GetStartPageNo(), -1);

  TZDBInternalDBDirectAccessFile file(r.manager.get(), ptTableLocks);
  file.Open(start);
  EXPECT_EQ(NativeErrorOf([&] { file.CreateFile(10); }), ecInternalFileExists);
}

TEST_F(DirectFileTest, ChainShorterThanItsSizeIsRefused) {
  int32_t start = CreateWithFile(100);
  // The stored size claims a second page the chain does not have.
  test::PatchFile(path_, 380 + static_cast<size_t>(start) * 4096 + 40 + 1, {0x70, 0x17, 0, 0});
  auto r = Open(false, false, true);
  TZDBInternalDBDirectAccessFile file(r.manager.get(), ptTableLocks);
  EXPECT_EQ(NativeErrorOf([&] { file.Open(start); }), ecInternalFileSeek);
  EXPECT_EQ(file.GetStartPageNo(), -1);
}

TEST_F(DirectFileTest, DeleteFileRemovesTheChain) {
  int32_t start = CreateWithFile(9000);  // three pages
  auto r = Open(false, false, true);
  TZDBInternalDBDirectAccessFile file(r.manager.get(), ptTableLocks);
  file.Open(start);
  std::vector<int32_t> pages(file.Pages().Items(), file.Pages().Items() + file.Pages().Count());
  ASSERT_EQ(pages.size(), 3u);
  file.DeleteFile();
  EXPECT_EQ(file.GetStartPageNo(), -1);
  EXPECT_EQ(*r.manager->RemovedPagesOf(kEngineSessionID), pages);
  r.manager->ApplyChanges(kEngineSessionID);
}

}  // namespace
}  // namespace zdb
