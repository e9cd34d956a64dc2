// Memory tables through their table data: updates and deletes with their
// index keys, BLOB values that survive a cancelled edit, emptying,
// dropping, and the record index kept by a real table against a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/btree/ZDBIndex.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/record/ZDBMemoryRecordManager.h"
#include "engine/storage/table/ZDBMemoryEngine.h"
#include "engine/storage/table/ZDBProcessDatabaseData.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace zdb {
namespace {

using test::AddField;
using test::CreateIntTable;
using test::InsertInts;
using test::NativeErrorOf;
using test::StepAll;
using test::TableCursor;

class MemoryTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.SetSessionID(0);
    cursor_.SetSession(&session_);
  }
  TZDBTableData& IntTable() {
    return CreateIntTable(db_, cursor_, "T", {"ID", "A"}, {{"IA", {"A"}}});
  }
  void Position(int32_t slot) {
    cursor_.RestorePosition({false, false, {slot, 0}});
    ASSERT_EQ(cursor_.GetRecord(grmCurrent), grrFound);
  }
  // The IDs in IA order.
  std::vector<int32_t> ByA() {
    cursor_.UseIndex("IA");
    std::vector<int32_t> ids = StepAll(cursor_, true);
    cursor_.UseIndex("");
    return ids;
  }

  TZDBProcessDatabaseData db_{TZDBTableKind::Memory};
  test::TestSession session_;
  TableCursor cursor_;
};

TEST_F(MemoryTableTest, UpdatesMoveKeysAndADeletedSlotTakesNoUpdate) {
  IntTable();
  for (int32_t i = 0; i < 5; ++i) InsertInts(cursor_, {i, 10 * i});
  EXPECT_EQ(ByA(), (std::vector<int32_t>{0, 1, 2, 3, 4}));

  Position(1);
  std::vector<uint8_t> old(cursor_.RecordBuffer(),
                           cursor_.RecordBuffer() + cursor_.Layout().RecordBufferSize);
  cursor_.SetOldRecordBuffer(old.data());
  cursor_.SetInts({1, 99});
  ASSERT_TRUE(cursor_.Update());
  EXPECT_EQ(ByA(), (std::vector<int32_t>{0, 2, 3, 4, 1}));

  // Slot 3 deleted, then updated through a cursor that still names it: the
  // update answers False and writes no key for it.
  Position(3);
  ASSERT_TRUE(cursor_.Delete());
  cursor_.RestorePosition({cursor_.Bof(), cursor_.Eof(), {3, 0}});
  cursor_.SetInts({3, 5});
  cursor_.SetOldRecordBuffer(nullptr);
  EXPECT_FALSE(cursor_.Update());
  EXPECT_EQ(ByA(), (std::vector<int32_t>{0, 2, 4, 1}));
  EXPECT_EQ(cursor_.GetRecordCount(), 4);
}

TEST_F(MemoryTableTest, DeletingMovesToTheNextRecordElseThePriorElseBeforeTheFirst) {
  IntTable();
  for (int32_t i = 0; i < 3; ++i) InsertInts(cursor_, {i, i});
  struct Step {
    int32_t slot;
    bool bof;
    int32_t next;
  };
  for (const Step& s : {Step{1, false, 2}, Step{2, false, 0}, Step{0, true, -1}}) {
    Position(s.slot);
    ASSERT_TRUE(cursor_.Delete());
    EXPECT_EQ(cursor_.Bof(), s.bof) << s.slot;
    EXPECT_FALSE(cursor_.Eof());
    if (!s.bof) {
      EXPECT_EQ(cursor_.CurrentRecordID().PageNo, s.next);
    }
  }
  EXPECT_EQ(cursor_.GetRecordCount(), 0);
  // Empty again: the next record takes slot 0.
  EXPECT_EQ(InsertInts(cursor_, {7, 7}).PageNo, 0);
}

TEST_F(MemoryTableTest, PhysicalRecordNumbersSkipHoles) {
  TZDBTableData& table = IntTable();
  for (int32_t i = 0; i < 10; ++i) InsertInts(cursor_, {i, i});
  Position(8);
  ASSERT_TRUE(cursor_.Delete());
  cursor_.SetRecNo(9);
  EXPECT_EQ(cursor_.CurrentRecordID().PageNo, 9);
  EXPECT_EQ(cursor_.GetRecNo(), 9);
  EXPECT_EQ(table.GetRecordNoLimit(0), 10);
  // Beyond the count: SetRecNo clips to the last record.
  cursor_.SetRecNo(50);
  EXPECT_EQ(cursor_.CurrentRecordID().PageNo, 9);
}

TEST_F(MemoryTableTest, EmptyingAndDropping) {
  TZDBTableData& table = IntTable();
  for (int32_t i = 0; i < 30; ++i) InsertInts(cursor_, {i, i % 4});
  table.EmptyTable(&cursor_);
  EXPECT_EQ(cursor_.GetRecordCount(), 0);
  EXPECT_TRUE(ByA().empty());
  InsertInts(cursor_, {1, 1});
  EXPECT_EQ(ByA(), std::vector<int32_t>{1});

  EXPECT_EQ(NativeErrorOf([&] { table.DropTable(nullptr, false); }), ecTableDeleteInUse);
  EXPECT_FALSE(table.IsDropped());
  cursor_.Detach();
  table.DropTable(nullptr, false);
  EXPECT_TRUE(table.IsDropped());
  EXPECT_TRUE(db_.ReleaseTableData(&table));
  EXPECT_EQ(db_.TableDataCount(), 0);
}

TEST(MemoryDatabase, ObjectIDsStartAtOneAndAreNeverReused) {
  TZDBProcessDatabaseData db{TZDBTableKind::Memory};
  EXPECT_EQ(db.DatabaseName(), "MEMORY");
  EXPECT_EQ(db.GetNextObjectID(), 1);
  EXPECT_EQ(db.GetNextObjectID(), 2);
}

// A table with a MEMO field, its values written through streams.
class MemoryBlobTest : public MemoryTableTest {
 protected:
  void SetUp() override {
    MemoryTableTest::SetUp();
    cursor_.SetTableName("B");
    TZDBFieldDefs fields;
    AddField(fields, "ID", dtInteger);
    TZDBFieldDef* memo = AddField(fields, "M", dtMemo);
    memo->BlockSize = 64;
    memo->CompressionAlgorithm = 1;  // ZLIB, in blocks of 64 bytes
    memo->CompressionMode = 1;
    TZDBIndexDefs indexes;
    TZDBConstraintDefs constraints;
    table_ = static_cast<TZDBMemoryTableData*>(db_.GetTableData(cursor_));
    table_->CreateTable(&cursor_, fields, indexes, constraints);
    cursor_.Attach(*table_);
  }
  void Write(const std::string& text) {
    auto stream = table_->OpenBLOBStream(cursor_.SessionID(), cursor_.RecordBuffer(),
                                         TZDBLocalBLOBStream::kWrite, 1);
    stream->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    stream->Modified = true;
    table_->WriteBLOBFromStream(cursor_.RecordBuffer(), 1, *stream);
  }
  std::string Read() {
    auto stream = table_->OpenBLOBStream(cursor_.SessionID(), cursor_.RecordBuffer(),
                                         TZDBLocalBLOBStream::kRead, 1);
    std::string text(static_cast<size_t>(stream->Size()), '\0');
    stream->ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return text;
  }
  void Insert(int32_t id, const std::string& text) {
    cursor_.InitRecordBuffer(cursor_.RecordBuffer(), false);
    cursor_.SetInts({id});
    Write(text);
    ASSERT_TRUE(cursor_.Insert());
  }

  TZDBMemoryTableData* table_ = nullptr;
};

TEST_F(MemoryBlobTest, ACancelledEditKeepsTheStoredValue) {
  const std::string first(300, 'a');  // five blocks
  Insert(1, first);
  Insert(2, "second");
  EXPECT_EQ(table_->Blobs().Count(), 2u);
  Position(0);
  EXPECT_EQ(Read(), first);

  // An edit writes a new value into the buffer, then is cancelled.
  Write("edited");
  EXPECT_EQ(Read(), "edited");
  table_->DiscardRecordBLOBCaches(cursor_.RecordBuffer());
  EXPECT_EQ(table_->Blobs().Count(), 2u);
  Position(0);
  EXPECT_EQ(Read(), first);

  // Written twice in one edit, then posted: one value per record remains.
  Write("one");
  Write("two");
  std::vector<uint8_t> old(cursor_.Layout().RecordBufferSize);
  cursor_.SetOldRecordBuffer(old.data());
  ASSERT_TRUE(cursor_.Update());
  EXPECT_EQ(table_->Blobs().Count(), 2u);
  Position(0);
  EXPECT_EQ(Read(), "two");

  // An empty value makes the field NULL; its old value goes at the update.
  Write("");
  EXPECT_TRUE(GetBufferBit(1, cursor_.RecordBuffer()));
  ASSERT_TRUE(cursor_.Update());
  EXPECT_EQ(table_->Blobs().Count(), 1u);

  // A cancelled insert gives its value back; a delete frees the record's.
  cursor_.InitRecordBuffer(cursor_.RecordBuffer(), false);
  Write("never posted");
  table_->FreeRecordBLOBCaches(cursor_.RecordBuffer());
  EXPECT_EQ(table_->Blobs().Count(), 1u);
  Position(1);
  ASSERT_TRUE(cursor_.Delete());
  EXPECT_EQ(table_->Blobs().Count(), 0u);
}

TEST_F(MemoryBlobTest, ValuesCopiedAsStoredBytes) {
  Insert(1, std::string(100, 'x'));
  Position(0);
  std::vector<uint8_t> other(cursor_.Layout().RecordBufferSize);
  {
    const TZDBBLOBBytes bytes = table_->ReadBLOB(cursor_.SessionID(), 1, cursor_.RecordBuffer());
    EXPECT_EQ(bytes.Info().UncompressedSize, 100);
    EXPECT_EQ(bytes.Info().BlockCount, 2);
    // Into a new record of the same table.
    cursor_.InitRecordBuffer(other.data(), false);
    table_->WriteBLOB(1, bytes, other.data());
  }
  std::copy(other.begin(), other.end(), cursor_.RecordBuffer());
  cursor_.SetInts({2});
  ASSERT_TRUE(cursor_.Insert());
  EXPECT_EQ(Read(), std::string(100, 'x'));
  EXPECT_EQ(table_->Blobs().Count(), 2u);
  // A handle that names nothing.
  StoreU32(cursor_.RecordBuffer() + cursor_.FieldDefs().GetFieldDef(1)->MemoryOffset, 12345);
  EXPECT_EQ(NativeErrorOf([&] { Read(); }), ecMemoryBlobReadStream);
}

// The record index kept by a memory table through random inserts, updates
// and deletes: its order, record numbers and unique-key test match a model.
TEST_F(MemoryTableTest, TheRecordIndexOverARealTable) {
  TZDBTableData& table =
      CreateIntTable(db_, cursor_, "R", {"ID", "A"}, {{"IA", {"A"}}, {"IID", {"ID"}, true}});
  std::mt19937 rng(3);
  std::map<int32_t, std::pair<int32_t, int32_t>> model;  // slot -> (ID, A)
  int32_t nextId = 0;
  for (int round = 0; round < 40; ++round) {
    for (int op = 0; op < 50; ++op) {
      const uint32_t kind = rng() % 4;
      if (kind < 2 || model.empty()) {
        const auto a = static_cast<int32_t>(rng() % 40);
        const TZDBRecordID rid = InsertInts(cursor_, {nextId, a});
        model[rid.PageNo] = {nextId++, a};
        continue;
      }
      auto it = model.begin();
      std::advance(it, rng() % model.size());
      Position(it->first);
      if (kind == 2) {
        ASSERT_TRUE(cursor_.Delete());
        model.erase(it);
      } else {
        std::vector<uint8_t> old(cursor_.RecordBuffer(),
                                 cursor_.RecordBuffer() + cursor_.Layout().RecordBufferSize);
        cursor_.SetOldRecordBuffer(old.data());
        const auto a = static_cast<int32_t>(rng() % 40);
        cursor_.SetInts({it->second.first, a});
        ASSERT_TRUE(cursor_.Update());
        it->second.second = a;
      }
    }
    // (A, slot) order.
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const auto& [slot, row] : model) order.emplace_back(row.second, slot);
    std::sort(order.begin(), order.end());
    std::vector<int32_t> expected;
    for (const auto& [a, slot] : order) expected.push_back(model[slot].first);
    ASSERT_EQ(ByA(), expected) << round;

    // Record numbers in the order of the index, both ways.
    cursor_.UseIndex("IA");
    for (size_t k = 0; k < order.size(); k += 7) {
      cursor_.SetRecNo(static_cast<int64_t>(k) + 1);
      EXPECT_EQ(cursor_.CurrentRecordID().PageNo, order[k].second);
      Position(order[k].second);
      EXPECT_EQ(cursor_.GetRecNo(), static_cast<int64_t>(k) + 1);
    }
    cursor_.UseIndex("");
    // The duplicate test reads the index: under the table's lock, as the
    // constraint check does.
    TZDBTableLock lock(table);
    const int32_t ids = static_cast<const TZDBIndexDef*>(table.IndexDefs().Get(1))->ObjectID;
    std::vector<uint8_t> probe = cursor_.Key({model.begin()->second.first, 0});
    EXPECT_TRUE(table.HasDuplicateKey(ids, 0, probe.data(), true, nullptr));
    probe = cursor_.Key({nextId + 1, 0});
    EXPECT_FALSE(table.HasDuplicateKey(ids, 0, probe.data(), true, nullptr));
  }
}

}  // namespace
}  // namespace zdb
