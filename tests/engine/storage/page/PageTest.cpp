/*
 * Checks the in-memory page layer: page type names and checks, the header bytes of a new page, and
 * the growth of its buffer. Failures are compared by native error number, and in places by message
 * text. The page tests use an in-memory manager with 64-byte pages, so a 40-byte header leaves 24
 * bytes of data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/storage/page/ZDBPage.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb {
namespace {

TEST(PageType, DisplayNamesAndUnknownType) {
  const std::pair<int32_t, const char*> names[] = {
      {0, "Unknown Page"},
      {2, "EAM Page"},
      {3, "PFS Page"},
      {4, "FileSystemDirectory Page"},
      {5, "ActiveSessionList Page"},
      {9, "TableMostUpdated Page"},
      {12, "TableIndex Page"},
  };
  for (auto [type, name] : names) EXPECT_EQ(PageTypeName(type), name) << type;
  std::string message;
  // 13 and -1 lie just outside the range 0 to 12, so both ends of the lookup are tested.
  EXPECT_EQ(test::NativeErrorOf([] { PageTypeName(13); }, &message), 30382);
  EXPECT_NE(message.find("Unknown Page Type: (13)"), std::string::npos) << message;
  EXPECT_EQ(test::NativeErrorOf([] { PageTypeName(-1); }), 30382);
}

TEST(PageType, CheckPageTypeNamesBothTypesWithCallersCode) {
  EXPECT_NO_THROW(CheckPageType(ptPFS, ptPFS, 30423));
  std::string message;
  EXPECT_EQ(test::NativeErrorOf([] { CheckPageType(ptTableRecord, ptPFS, 30424); }, &message),
            30424);
  // rfind with position 0 matches only at the start, so this is a prefix test and text may follow
  // it.
  EXPECT_EQ(
      message.rfind("Wrong page type. Found 'TableRecord Page', but expecting: 'PFS Page'", 0), 0u)
      << message;
  // A type number no page type has is reported as unknown.
  EXPECT_EQ(test::NativeErrorOf([] { CheckPageType(777, ptEAM, 30428); }, &message), 30382);
  EXPECT_NE(message.find("Unknown Page Type: (777)"), std::string::npos) << message;
  // The caller's 30428 never surfaces here: naming the found type fails first, with the lookup's
  // own 30382.
  EXPECT_EQ(test::NativeErrorOf([] { CheckPageType(-3, ptEAM, 30428); }), 30382);
}

TEST(PageHeader, InitialBytes) {
  test::MemoryStoragePageManager manager(64);
  TZDBPage page(&manager);
  page.AllocateBuffer();
  const uint8_t expected[40] = {'Z',  'D',  'B',  'P',  0,    0,    0,    0,    0,    0,
                                0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,
                                0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(std::memcmp(page.GetBuffer(), expected, 40), 0);
  for (int i = 40; i < 64; ++i) EXPECT_EQ(page.GetBuffer()[i], 0) << i;
  EXPECT_EQ(page.NextPageNo(), -1);
  EXPECT_EQ(page.TableID(), -1);

  page.SetModificationID(0x12345678);
  page.SetPageType(ptTableBlob);
  // The setters write straight into the buffer, low byte first: 0x12345678 is stored as 78 56 34
  // 12 in bytes 4 to 7, so checking both ends fixes the byte order.
  EXPECT_EQ(page.GetBuffer()[4], 0x78);
  EXPECT_EQ(page.GetBuffer()[7], 0x12);
  EXPECT_EQ(page.GetBuffer()[8], 11);
  auto decoded = TZDBPageHeader::Decode(page.GetBuffer());
  EXPECT_EQ(decoded.ModificationID, 0x12345678);
  EXPECT_EQ(decoded.PageType, ptTableBlob);
}

TEST(Page, SetBufferSizeGrowsOwnedAndCopiesBorrowed) {
  test::MemoryStoragePageManager manager(64);
  TZDBPage page(&manager);
  // With no buffer yet there is nothing to resize, which has its own error; a size below the
  // current 64 bytes raises another.
  EXPECT_EQ(test::NativeErrorOf([&] { page.SetBufferSize(100); }), 20038);

  page.AllocateBuffer();
  page.GetData()[0] = 42;
  EXPECT_EQ(test::NativeErrorOf([&] { page.SetBufferSize(63); }), 20039);
  page.SetBufferSize(100);
  EXPECT_EQ(page.GetData()[0], 42);
  EXPECT_TRUE(page.OwnsBuffer());

  // A borrowed block is never resized in place: the page takes a copy.
  std::vector<uint8_t> foreign(64, 7);
  TZDBPage borrowed(&manager);
  borrowed.BorrowBuffer(foreign.data());
  borrowed.SetBufferSize(80);
  EXPECT_TRUE(borrowed.OwnsBuffer());
  EXPECT_NE(borrowed.GetBuffer(), foreign.data());
  // Byte 63 is the last of the old block, so the copy covers all of it; the write to byte 0 then
  // must not reach the lender's memory.
  EXPECT_EQ(borrowed.GetBuffer()[63], 7);
  borrowed.GetBuffer()[0] = 1;
  EXPECT_EQ(foreign[0], 7);
}

}  // namespace
}  // namespace zdb
