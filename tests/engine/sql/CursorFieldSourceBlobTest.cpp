// MEMO values read for expressions through a cursor of a file table, whose
// reads go through the BLOB cache: a value whose stored form is damaged
// part-way fails to read, read whole or through a filter, and leaves
// nothing cached and nothing of the value behind; sound values read whole
// before and after; a value being edited is read and still posted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/sql/ZDBCursorFieldSource.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/record/ZDBDiskBlobManager.h"
#include "engine/storage/table/ZDBDiskTableData.h"
#include "tests/engine/storage/CursorTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;
using test::OpenCursor;

constexpr int32_t kMemo = 3;

class CursorFieldSourceBlobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_->CreateDatabase();
    session_->SetConnected(true);
    test::CreateItemTable(*session_, "Items");
    items_ = test::OpenTableCursor(*session_, "Items");
  }

  TZDBDiskBlobManager& Blobs() {
    return *dynamic_cast<TZDBDiskTableData&>(*items_->GetTableData()).DiskBlobs();
  }
  void InsertWithMemo(int32_t id, const std::string& memo) {
    items_->InitRecordBuffer(items_.Buffer.data(), true);
    items_.SetInt(0, id);
    items_.SetText(1, "n");
    TZDBLocalBLOBStream* writer = items_->OpenBLOB(kMemo, bmWrite, TZDBRecordState::Inserting);
    writer->WriteBuffer(memo.data(), static_cast<int32_t>(memo.size()));
    writer->Modified = true;
    items_->PostRecord(true);
    ASSERT_EQ(items_->ResultCode(), rcOK);
  }
  // A record whose MEMO holds the given stored (compressed) form as it is.
  void InsertWithStoredForm(int32_t id, const std::vector<uint8_t>& stored,
                            const TZDBBLOBInfo& info) {
    items_->InitRecordBuffer(items_.Buffer.data(), true);
    items_.SetInt(0, id);
    items_.SetText(1, "n");
    items_->GetTableData()->WriteBLOB(kMemo, stored.data(), info, items_.Buffer.data());
    items_->PostRecord(true);
    ASSERT_EQ(items_->ResultCode(), rcOK);
  }
  // The stored form of the MEMO of the record with key id.
  std::vector<uint8_t> StoredForm(int32_t id, TZDBBLOBInfo& info) {
    items_->SetIndexName("ByID");
    EXPECT_TRUE(items_.Seek(0, id));
    const TZDBBLOBBytes bytes =
        items_->GetTableData()->ReadBLOB(items_->SessionID(), kMemo, items_.Buffer.data());
    info = bytes.Info();
    return std::vector<uint8_t>(bytes.Data(), bytes.Data() + info.DataSize);
  }
  // The MEMO of the record with key id as an expression reads it.
  std::string ReadForExpression(int32_t id, std::string& bytes) {
    items_->SetIndexName("ByID");
    EXPECT_TRUE(items_.Seek(0, id));
    TZDBCursorFieldSource(*items_).ReadBlob(items_.Buffer.data(), kMemo, bytes);
    return bytes;
  }

  test::TempFolder folder_;
  std::unique_ptr<TZDBLocalSession> session_ = test::FileSession(folder_.File("memo.dbo"));
  OpenCursor items_;
};

TEST_F(CursorFieldSourceBlobTest, AValueDamagedPartWayLeavesNothingCached) {
  std::string sound;
  for (int32_t i = 0; sound.size() < 3000; ++i) sound += std::to_string(i * 7919 % 10007) + ",";
  InsertWithMemo(1, sound);
  TZDBBLOBInfo info;
  std::vector<uint8_t> stored = StoredForm(1, info);
  ASSERT_GT(info.BlockCount, 2);
  ASSERT_EQ(Blobs().Cache.Count(), 0);

  // Cut short, the stored form fails as the stream opens; its last block
  // overwritten, it fails part-way through the read, the first blocks
  // read.
  struct Damage {
    const char* what;
    int64_t cut;
    bool scramble;
  };
  const Damage damages[] = {{"cut short", 5, false}, {"scrambled", 0, true}};
  int32_t id = 10;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> damaged(stored.begin(), stored.end() - d.cut);
    if (d.scramble) std::memset(damaged.data() + damaged.size() - 12, 0xA5, 12);
    TZDBBLOBInfo damagedInfo = info;
    damagedInfo.DataSize = static_cast<int64_t>(damaged.size());
    InsertWithStoredForm(++id, damaged, damagedInfo);

    // Read twice: a failed read leaves no entry that a second read would
    // take as the value.
    for (int32_t attempt = 0; attempt < 2; ++attempt) {
      std::string bytes = "stale";
      EXPECT_NE(NativeErrorOf([&] { ReadForExpression(id, bytes); }), 0);
      EXPECT_TRUE(bytes.empty());
      EXPECT_EQ(Blobs().Cache.Count(), 0);
      EXPECT_EQ(NativeErrorOf([&] { Blobs().CheckCacheReleased(); }), 0);
    }
    // Through a filter, which reads into the scan's own record buffer.
    items_->SetIndexName("");
    items_->SetFilter("MEMO = 'x'", false, false);
    EXPECT_NE(NativeErrorOf([&] { items_->GetRecordCount(); }), 0);
    items_->ClearFilter();
    EXPECT_EQ(Blobs().Cache.Count(), 0);

    std::string bytes;
    EXPECT_EQ(ReadForExpression(1, bytes), sound);
    EXPECT_EQ(Blobs().Cache.Count(), 0);
  }
}

// An expression that reads the MEMO of the record being edited (a record
// check, say) gets the value written into the buffer, and that value is
// still what the post stores: only unmodified values leave the cache.
TEST_F(CursorFieldSourceBlobTest, AnEditedValueReadForAnExpressionIsStillPosted) {
  InsertWithMemo(1, "old value");
  items_->SetIndexName("ByID");
  ASSERT_TRUE(items_.Seek(0, 1));
  items_.KeepOld();
  items_->EditRecord();
  ASSERT_EQ(items_->ResultCode(), rcOK);
  const std::string edited(2000, 'e');
  TZDBLocalBLOBStream* writer = items_->OpenBLOB(kMemo, bmWrite, TZDBRecordState::Editing);
  writer->WriteBuffer(edited.data(), static_cast<int32_t>(edited.size()));
  writer->Modified = true;
  items_->CloseBLOB(kMemo);

  std::string bytes;
  TZDBCursorFieldSource(*items_).ReadBlob(items_.Buffer.data(), kMemo, bytes);
  EXPECT_EQ(bytes, edited);
  items_->PostRecord(false);
  ASSERT_EQ(items_->ResultCode(), rcOK);
  EXPECT_EQ(Blobs().Cache.Count(), 0);
  EXPECT_EQ(ReadForExpression(1, bytes), edited);
}

}  // namespace
}  // namespace zdb
