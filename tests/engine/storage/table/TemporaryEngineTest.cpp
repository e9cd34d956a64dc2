// The temporary engine: records and index pages spilling to nameless files
// under a small forced memory limit, a record read while it still waits in
// the write buffer, tables that stay in memory with DisableTempFiles, BLOB
// values in a grow-only stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/page/ZDBPage.h"
#include "engine/storage/page/ZDBTemporaryPageManager.h"
#include "engine/storage/record/ZDBTemporaryRecordManager.h"
#include "engine/storage/table/ZDBProcessDatabaseData.h"
#include "engine/storage/table/ZDBTemporaryEngine.h"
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

// Drives temporary tables from the bottom layer up: first the memory limit arithmetic, then the
// record and page managers alone, then whole tables through a cursor. Each spilling test passes in
// an available memory small enough that a tenth of it holds only a few records or pages, then
// checks where the data went and reads it back. Table tests keep a fixed order: session and table
// name on the cursor, available memory on the table data, create, attach, insert. Records take
// their number from the order of insertion, counted from zero, and expected results are built from
// that.
constexpr int32_t kSize = 16;

// Puts the value in bytes 0 to 3 and its bitwise complement in bytes 12 to 15, with zeros between.
// A record read from a wrong offset or cut short then fails the comparison in ValueAt instead of
// passing as another number.
std::vector<uint8_t> RecordOf(int32_t value) {
  std::vector<uint8_t> r(kSize, 0);
  StoreI32(r.data(), value);
  StoreI32(r.data() + 12, ~value);
  return r;
}

// Checks the complement at the end of the record before returning the value. The check is an
// EXPECT, so a damaged record is reported and the caller still goes on with the value that was
// read. An error raised by ReadRecordAt passes through to the caller.
int32_t ValueAt(TZDBTemporaryRecordManager& records, int64_t index) {
  std::vector<uint8_t> buffer(kSize);
  records.ReadRecordAt(buffer.data(), index);
  EXPECT_EQ(LoadI32(buffer.data() + 12), ~LoadI32(buffer.data()));
  return LoadI32(buffer.data());
}

// The limit is a tenth of the available memory divided by the unit size, rounded down: 1600 / 10 /
// 16 gives 10, and 2^40 / 10 / 4096 gives 26843545. Results beyond 32 bits are held at INT32_MAX,
// and a unit of zero gives a limit of zero rather than a division.
TEST(TemporaryMemoryLimit, ClampedBeforeItBecomesACount) {
  struct Case {
    int64_t available;
    int64_t unit;
    int32_t limit;
  };
  for (const Case& c : {Case{1600, 16, 10}, Case{0, 16, 0}, Case{INT64_MAX, 1, INT32_MAX},
                        Case{int64_t{1} << 40, 4096, 26843545}, Case{100, 0, 0}}) {
    EXPECT_EQ(TemporaryMemoryLimit(c.available, c.unit), c.limit) << c.available;
  }
}

TEST(TemporaryRecordManager, SpillsToItsFileUnderASmallLimit) {
  // Available memory for ten records in memory.
  for (const int32_t writeBuffer : {1, 3}) {
    SCOPED_TRACE(writeBuffer);
    TZDBTemporaryRecordManager records(kSize, false, 4, writeBuffer, 1600);
    ASSERT_EQ(records.MemoryRecordLimit(), 10);
    TZDBRecordID id;
    // Ten records fill the memory exactly, so no file may exist yet. Ten is not a multiple of the
    // growth step of 4, which is why the capacity checked below shows that the last growth was cut
    // short.
    for (int32_t i = 0; i < 10; ++i) ASSERT_TRUE(records.InsertRecord(0, RecordOf(i).data(), id));
    EXPECT_FALSE(records.HasFile());
    EXPECT_EQ(records.MemoryCapacity(), 10);  // the growth stops at the limit

    // The first file record: the file exists, the record waits in the buffer.
    ASSERT_TRUE(records.InsertRecord(0, RecordOf(10).data(), id));
    EXPECT_EQ(TemporaryRecordNumber(id), 10);
    EXPECT_TRUE(records.HasFile());
    // Even with a write buffer of one the file is still empty here: a record that fills the buffer
    // is not written at once. FileSize counts written bytes only.
    EXPECT_EQ(records.FileSize(), 0);
    EXPECT_EQ(ValueAt(records, 10), 10);

    for (int32_t i = 11; i < 25; ++i) ASSERT_TRUE(records.InsertRecord(0, RecordOf(i).data(), id));
    // Fifteen of the 25 records lie past the memory limit. If one of them still waits in the
    // buffer, the file holds 14 * 16 = 224 bytes.
    EXPECT_EQ(records.FileSize(), int64_t{25 - 10 - records.BufferedCount()} * kSize);
    for (int32_t i = 0; i < 25; ++i) EXPECT_EQ(ValueAt(records, i), i);

    // Stepping both ways over memory, file and buffer.
    uint8_t buffer[kSize];
    TZDBRecordRequest r;
    r.Mode = grmNext;
    // Bof makes the first grmNext land on record 0. The same request is passed again on each turn,
    // so ReadRecord has to carry the position forward in it, and the loop ends once Result is no
    // longer grrFound.
    r.Bof = true;
    r.Buffer = buffer;
    std::vector<int32_t> seen;
    for (records.ReadRecord(0, r); r.Result == grrFound; records.ReadRecord(0, r)) {
      seen.push_back(LoadI32(buffer));
    }
    EXPECT_EQ(seen.size(), 25u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The request still holds the position left by the forward walk, so it is cleared before the
    // backward read starts from the end.
    r = {};
    r.Mode = grmPrior;
    r.Eof = true;
    r.Buffer = buffer;
    records.ReadRecord(0, r);
    EXPECT_EQ(LoadI32(buffer), 24);
    // Record numbers count from 0 but the approximate record number counts from 1, so record 24 is
    // the 25th. Number 25 was never inserted and gives -1.
    EXPECT_EQ(records.GetApproxRecNo(0, TemporaryRecordID(24)), 25);
    EXPECT_EQ(records.GetApproxRecNo(0, TemporaryRecordID(25)), -1);

    // Changing a stored record is refused with a false result, not with an error.
    EXPECT_FALSE(records.UpdateRecord(0, RecordOf(1).data(), TemporaryRecordID(1)));
    EXPECT_FALSE(records.DeleteRecord(0, TemporaryRecordID(1)));
    // Emptying drops the file and restarts the numbering at 0, and the same manager takes records
    // again.
    records.EmptyTable(0);
    EXPECT_FALSE(records.HasFile());
    EXPECT_EQ(records.RecordCount(), 0);
    ASSERT_TRUE(records.InsertRecord(0, RecordOf(5).data(), id));
    EXPECT_EQ(TemporaryRecordNumber(id), 0);
  }
}

// Records appended in blocks go in in their order across chunk edges, the
// memory limit and the write buffer, and each counts as a change, as one
// insert each would.
TEST(TemporaryRecordManager, AppendedBlocksKeepTheirOrderAcrossChunksAndTheLimit) {
  struct Case {
    bool disableTempFiles;
    int32_t growthDelta;
    int32_t writeBuffer;
  };
  for (const Case& c : {Case{false, 4, 3}, Case{false, 3, 1}, Case{true, 4, 3}}) {
    SCOPED_TRACE(::testing::Message() << c.disableTempFiles << " " << c.growthDelta);
    // Available memory for ten records in memory.
    TZDBTemporaryRecordManager records(kSize, c.disableTempFiles, c.growthDelta, c.writeBuffer,
                                       1600);
    int32_t next = 0;
    // The blocks add up to 26 records. The block of 7 holds records 4 to 10, so it crosses the
    // limit of ten: six go to memory and one past it. The block of 13 is longer than either write
    // buffer.
    for (const int32_t block : {1, 3, 7, 13, 2}) {
      std::vector<uint8_t> bytes;
      for (int32_t i = 0; i < block; ++i) {
        const std::vector<uint8_t> r = RecordOf(next + i);
        bytes.insert(bytes.end(), r.begin(), r.end());
      }
      const int32_t changes = records.ChangeCounter();
      ASSERT_EQ(records.AppendRecords(bytes.data(), block), block);
      EXPECT_EQ(records.ChangeCounter(), changes + block);
      next += block;
    }
    ASSERT_EQ(records.RecordCount(), 26);
    // Without temporary files the limit of ten no longer holds records back, and all 26 stay in
    // memory.
    EXPECT_EQ(records.MemoryRecordCount(), c.disableTempFiles ? 26 : 10);
    EXPECT_EQ(records.HasFile(), !c.disableTempFiles);
    for (int32_t i = 0; i < 26; ++i) EXPECT_EQ(ValueAt(records, i), i);
  }
}

TEST(TemporaryRecordManager, StaysInMemoryWithDisableTempFiles) {
  TZDBTemporaryRecordManager records(kSize, true, 4, 3, 1600);
  TZDBRecordID id;
  for (int32_t i = 0; i < 100; ++i) ASSERT_TRUE(records.InsertRecord(0, RecordOf(i).data(), id));
  EXPECT_FALSE(records.HasFile());
  EXPECT_EQ(records.MemoryRecordCount(), 100);
  for (int32_t i = 0; i < 100; i += 9) EXPECT_EQ(ValueAt(records, i), i);
  // A record size of zero is refused by the constructor itself.
  EXPECT_EQ(NativeErrorOf([] { TZDBTemporaryRecordManager zero(0, false, 4, 3); }),
            ecTemporaryRecordSize);
  // Index 100 is one past the last record. The read raises the error before ValueAt reaches its
  // own check.
  EXPECT_EQ(NativeErrorOf([&] { ValueAt(records, 100); }), ecTemporaryRecordRead);
}

TEST(TemporaryPageManager, PagesBeyondTheLimitLiveInTheFile) {
  // Memory for three pages.
  TZDBTemporaryPageManager pages(false, 3 * 4096 * 10);
  pages.SetCacheCapacity(0);  // every read goes to storage
  ASSERT_EQ(pages.MemoryPageLimit(), 3);
  for (int i = 0; i < 5; ++i) {
    TZDBPageRef page = pages.AddNewPage(0, ptTableIndex);
    EXPECT_EQ(page->PageNo(), i);
    // Each page is filled with its number plus one, so page 0 also differs from a page of zeros.
    // The first and last bytes are checked later to show that the whole page came back.
    std::fill(page->GetData(), page->GetData() + 4096, static_cast<uint8_t>(i + 1));
  }
  pages.ApplyChanges(0);
  EXPECT_TRUE(pages.HasFile());
  // Only pages 3 and 4 lie past the limit, yet the file is at least five pages long. Its size
  // therefore cannot be read as the number of pages stored in it.
  EXPECT_GE(pages.FileSize(), 5 * 4096);
  for (int i = 0; i < 5; ++i) {
    TZDBPageRef page = pages.GetPage(0, i, TZDBCacheCheck::None, kAnyPageType);
    EXPECT_EQ(page->GetData()[0], i + 1);
    EXPECT_EQ(page->GetData()[4095], i + 1);
  }
  // A freed memory page is not handed out again: past the limit every new
  // page goes to the file.
  pages.RemovePage(0, 1);
  pages.ApplyChanges(0);
  EXPECT_EQ(pages.AddNewPage(0, ptTableIndex)->PageNo(), 5);
  pages.ApplyChanges(0);
  // Six page numbers were handed out and one was removed, which leaves five.
  EXPECT_EQ(pages.GetPageCount(), 5);
  EXPECT_EQ(NativeErrorOf([&] { pages.GetPage(0, 1, TZDBCacheCheck::None, kAnyPageType); }),
            ecTemporaryPageNotAllocated);

  TZDBTemporaryPageManager memoryOnly(true, 3 * 4096 * 10);
  // The reference is released at once, so no page is still held when the changes are applied.
  // Eight pages are well over the limit of three.
  for (int i = 0; i < 8; ++i) memoryOnly.AddNewPage(0, ptTableIndex).Reset();
  memoryOnly.ApplyChanges(0);
  EXPECT_FALSE(memoryOnly.HasFile());
}

class TemporaryTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.SetSessionID(0);
    cursor_.SetSession(&session_);
  }
  // The name and the option go on the cursor before GetTableData is called with it, and the
  // available memory is set before the table is created, so that storage made with the table can
  // take its limits from it. The cast relies on db_ being of the Temporary kind.
  TZDBTemporaryTableData& Table(int64_t availableMemory, bool disableTempFiles) {
    cursor_.SetTableName("Q");
    cursor_.SetOption(&TZDBCursorOptions::DisableTempFiles, disableTempFiles);
    auto& table = static_cast<TZDBTemporaryTableData&>(*db_.GetTableData(cursor_));
    table.AvailableMemory = availableMemory;
    CreateIntTable(db_, cursor_, "Q", {"ID", "A"}, {{"IA", {"A"}}});
    return table;
  }

  // Members are destroyed in reverse order, so the cursor goes before the session and the database
  // it was set up with. Keep this order.
  TZDBProcessDatabaseData db_{TZDBTableKind::Temporary};
  test::TestSession session_;
  TableCursor cursor_;
};

TEST_F(TemporaryTableTest, ALargeTableSpillsRecordsAndIndexPages) {
  // Memory for 3,333 records of 9 bytes and 7 index pages.
  TZDBTemporaryTableData& table = Table(300000, false);
  const int32_t count = 6000;
  // 7919 and 1000 share no factor, so A takes each value from 0 to 999 exactly six times over 6000
  // rows. The index is thus filled out of order and has many ties.
  for (int32_t i = 0; i < count; ++i) {
    ASSERT_EQ(TemporaryRecordNumber(InsertInts(cursor_, {i, (i * 7919) % 1000})), i);
  }
  EXPECT_TRUE(table.Records()->HasFile());
  EXPECT_TRUE(table.IndexPages()->HasFile());
  EXPECT_EQ(table.GetPhysicalRecordCount(cursor_.SessionID()), count);

  std::vector<int32_t> expected(count);
  for (int32_t i = 0; i < count; ++i) expected[i] = i;
  EXPECT_EQ(StepAll(cursor_, true), expected);
  // The sort is stable because rows with equal A must come out of the index in their order of
  // insertion.
  std::stable_sort(expected.begin(), expected.end(),
                   [](int32_t x, int32_t y) { return (x * 7919) % 1000 < (y * 7919) % 1000; });
  cursor_.UseIndex("IA");
  EXPECT_EQ(StepAll(cursor_, true), expected);
  // Record numbers start at 1, so 4321 stands for element 4320 of the expected order.
  cursor_.SetRecNo(4321);
  ASSERT_EQ(cursor_.GetRecord(grmCurrent), grrFound);
  EXPECT_EQ(*cursor_.Int(0), expected[4320]);

  // Records never change.
  EXPECT_FALSE(cursor_.Update());
  EXPECT_FALSE(cursor_.Delete());
  cursor_.UseIndex("");
  TZDBRecordID at;
  // Going to physical record 0 lands on record 1, as those numbers also start at 1.
  table.GotoPhysicalRecNo(0, 0, at);
  EXPECT_EQ(table.GetPhysicalRecNo(0, at), 1);
  table.GotoPhysicalRecNo(0, 77, at);
  EXPECT_EQ(table.GetPhysicalRecNo(0, at), 77);

  table.EmptyTable(&cursor_);
  EXPECT_FALSE(table.Records()->HasFile());
  EXPECT_EQ(cursor_.GetRecordCount(), 0);
}

TEST_F(TemporaryTableTest, WithDisableTempFilesNothingGoesToAFile) {
  TZDBTemporaryTableData& table = Table(300000, true);
  // 6000 records are well past the 3,333 that the same memory allows when files are in use.
  for (int32_t i = 0; i < 6000; ++i) InsertInts(cursor_, {i, i % 10});
  EXPECT_FALSE(table.Records()->HasFile());
  EXPECT_FALSE(table.IndexPages()->HasFile());
  cursor_.UseIndex("IA");
  EXPECT_EQ(cursor_.GetRecordCount(), 6000);
}

TEST_F(TemporaryTableTest, BlobValuesInAStreamThatOnlyGrows) {
  cursor_.SetTableName("M");
  TZDBFieldDefs fields;
  AddField(fields, "ID", dtInteger);
  TZDBFieldDef* memo = AddField(fields, "M", dtMemo);
  memo->BlockSize = 64;
  memo->CompressionAlgorithm = 1;
  memo->CompressionMode = 1;
  TZDBIndexDefs indexes;
  TZDBConstraintDefs constraints;
  auto& table = static_cast<TZDBTemporaryTableData&>(*db_.GetTableData(cursor_));
  table.CreateTable(&cursor_, fields, indexes, constraints);
  cursor_.Attach(table);
  ASSERT_TRUE(table.HasBlobStream());

  // Stores a text as the value of field 1 of the cursor's record buffer. The record itself is not
  // inserted here, so the caller prepares the buffer before and calls Insert after.
  auto write = [&](const std::string& text) {
    auto stream = table.OpenBLOBStream(cursor_.SessionID(), cursor_.RecordBuffer(),
                                       TZDBLocalBLOBStream::kWrite, 1);
    stream->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    stream->Modified = true;
    table.WriteBLOBFromStream(cursor_.RecordBuffer(), 1, *stream);
  };
  // Reads field 1 through the cursor's record buffer, whether that record is stored yet or not.
  // Each call also checks that a stream opened for reading refuses a write.
  auto read = [&] {
    auto stream = table.OpenBLOBStream(cursor_.SessionID(), cursor_.RecordBuffer(),
                                       TZDBLocalBLOBStream::kRead, 1);
    std::string text(static_cast<size_t>(stream->Size()), '\0');
    stream->ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(NativeErrorOf([&] { stream->WriteBuffer("x", 1); }), ecBlobStreamWriteReadOnly);
    return text;
  };
  const std::string long1(500, 'q');
  cursor_.InitRecordBuffer(cursor_.RecordBuffer(), false);
  cursor_.SetInts({1});
  write("first try");
  write(long1);  // the first value stays in the stream, unused
  // Read back while the record is still being inserted.
  EXPECT_EQ(read(), long1);
  ASSERT_TRUE(cursor_.Insert());
  cursor_.InitRecordBuffer(cursor_.RecordBuffer(), false);
  cursor_.SetInts({2});
  write("");
  EXPECT_TRUE(GetBufferBit(1, cursor_.RecordBuffer()));
  ASSERT_TRUE(cursor_.Insert());

  cursor_.First();
  ASSERT_EQ(cursor_.GetRecord(grmNext), grrFound);
  EXPECT_EQ(read(), long1);
  std::vector<uint8_t> copy(cursor_.Layout().RecordBufferSize);
  {
    const TZDBBLOBBytes bytes = table.ReadBLOB(cursor_.SessionID(), 1, cursor_.RecordBuffer());
    EXPECT_EQ(bytes.Info().UncompressedSize, 500);
    cursor_.InitRecordBuffer(copy.data(), false);
    table.WriteBLOB(1, bytes, copy.data());
  }
  std::copy(copy.begin(), copy.end(), cursor_.RecordBuffer());
  EXPECT_EQ(read(), long1);

  // A position that lies outside the stream.
  StoreU64(cursor_.RecordBuffer() + cursor_.FieldDefs().GetFieldDef(1)->MemoryOffset, 1u << 30);
  EXPECT_EQ(NativeErrorOf([&] { read(); }), ecTemporaryBlobReadStreamSeek);

  // Emptied while in use: a new, empty stream takes values again.
  table.EmptyTable(&cursor_);
  ASSERT_TRUE(table.HasBlobStream());
  // The buffer still carries the bad position from above, so it is initialized again before a new
  // value is written.
  cursor_.InitRecordBuffer(cursor_.RecordBuffer(), false);
  write("again");
  EXPECT_EQ(read(), "again");
}

// Records sorted in place read in storage order as an index of the same
// columns reads them: texts past the index's kept bytes, case and accents,
// NULLs, descending and mixed columns, ties in their order of insertion. A
// table with an index, or with records in its file, is not sorted.
TEST(TemporaryTableSort, RecordsSortedInPlaceReadAsTheIndexReadsThem) {
  const std::string longer = "abcdefghijklmnopqrstuvwxyz";
  struct Row {
    int32_t id;
    std::optional<std::string> name;
    int32_t n;
  };
  // Rows 1, 4, 7 and 10 share their first 26 characters, and rows 4 and 10 are equal throughout,
  // as are 2 and 8. Ordered by N ascending, the ids must read 2, 4, 6, 9, 12, then 1, 3, 5, 8, 10,
  // then 7, 11.
  const std::vector<Row> rows = {{1, longer + "-b", 2},  {2, "apple", 1},   {3, std::nullopt, 2},
                                 {4, longer + "-a", 1},  {5, "Apple", 2},   {6, "\xC4pple", 1},
                                 {7, longer, 3},         {8, "apple", 2},   {9, std::nullopt, 1},
                                 {10, longer + "-a", 2}, {11, "banana", 3}, {12, "APPLE", 1}};
  TZDBProcessDatabaseData db{TZDBTableKind::Temporary};
  test::TestSession session;
  session.SetSessionID(0);
  // Creates a table in the shared database and fills it with the rows in their listed order. The
  // returned pointer is not owned by the caller: the table data belongs to the database, which is
  // declared before the cursors and outlives them.
  auto make = [&](TableCursor& cursor, const std::string& name, int64_t availableMemory) {
    cursor.SetSession(&session);
    cursor.SetTableName(name);
    auto& table = static_cast<TZDBTemporaryTableData&>(*db.GetTableData(cursor));
    table.AvailableMemory = availableMemory;
    TZDBFieldDefs fields;
    AddField(fields, "ID", dtInteger);
    AddField(fields, "NAME", dtString, 40);
    AddField(fields, "N", dtInteger);
    TZDBIndexDefs indexes;
    TZDBConstraintDefs constraints;
    table.CreateTable(&cursor, fields, indexes, constraints);
    cursor.Attach(table);
    for (const Row& row : rows) {
      cursor.InitRecordBuffer(cursor.RecordBuffer(), false);
      cursor.SetInts({row.id});
      uint8_t* buffer = cursor.RecordBuffer();
      // A row without a name is left as InitRecordBuffer set it. For the others the bit that marks
      // NULL is cleared, and the whole field is zeroed first so that nothing but zeros follows the
      // text. The longest text has 28 characters and the field allows 40.
      if (row.name) {
        const TZDBFieldDef& def = *cursor.FieldDefs().GetFieldDef(1);
        SetBufferBit(false, 1, buffer);
        std::memset(buffer + def.MemoryOffset, 0, static_cast<size_t>(def.MemorySize));
        std::memcpy(buffer + def.MemoryOffset, row.name->data(), row.name->size());
      }
      SetBufferBit(false, 2, buffer);
      StoreI32(buffer + cursor.FieldDefs().GetFieldDef(2)->MemoryOffset, row.n);
      EXPECT_TRUE(cursor.Insert());
    }
    return &table;
  };
  struct Order {
    std::vector<std::string> fields;
    std::vector<std::string> directions;
    std::vector<std::string> cases;
  };
  const Order orders[] = {
      {{"NAME"}, {"ASC"}, {"CASE"}},
      {{"NAME"}, {"DESC"}, {"CASE"}},
      {{"NAME"}, {"ASC"}, {"NO_CASE"}},
      {{"N"}, {"ASC"}, {"CASE"}},
      {{"N", "NAME"}, {"ASC", "DESC"}, {"CASE", "CASE"}},
      {{"N", "NAME"}, {"DESC", "ASC"}, {"CASE", "NO_CASE"}},
  };
  int32_t tableNo = 0;
  for (const Order& order : orders) {
    TZDBIndexDef def;
    def.Name = "BYORDER";
    def.SetColumns(order.fields, order.directions, order.cases);
    const std::string label = order.fields[0] + " " + order.directions[0] + " " + order.cases[0];
    TableCursor sorted;
    // Both tables live in one database, so the prefix and the running number keep their names
    // apart. An available memory of -1 leaves these twelve records in memory, where they can be
    // sorted.
    TZDBTemporaryTableData* inPlace = make(sorted, "S" + std::to_string(++tableNo), -1);
    ASSERT_TRUE(inPlace->SortRecords(def, 0)) << label;
    TableCursor indexed;
    TZDBTemporaryTableData* byIndex = make(indexed, "X" + std::to_string(tableNo), -1);
    TZDBIndexDef made;
    // CreateIndex gets its own copy, as def is used again below for the sort that must be refused.
    made.Assign(def);
    byIndex->CreateIndex(made, &indexed);
    indexed.UseIndex("BYORDER");
    EXPECT_EQ(StepAll(sorted, true), StepAll(indexed, true)) << label;
    // With the index there the records stay where they are.
    EXPECT_FALSE(byIndex->SortRecords(def, 0)) << label;
    indexed.UseIndex("");
    std::vector<int32_t> stored;
    for (const Row& row : rows) stored.push_back(row.id);
    // The refused sort must not have moved anything: the ids still read 1 to 12.
    EXPECT_EQ(StepAll(indexed, true), stored) << label;
  }
  // Records in the file: not sorted, read as they were put in.
  TableCursor spilled;
  // A tenth of 640 bytes is 64. A record with a text of 40 characters and two 32-bit integers
  // needs at least 48, so at most one fits in memory and the rest spill.
  TZDBTemporaryTableData* large = make(spilled, "F", 10 * 64);
  ASSERT_TRUE(large->Records()->HasFile());
  TZDBIndexDef def;
  def.SetColumns({"N"}, {"ASC"}, {"CASE"});
  EXPECT_FALSE(large->SortRecords(def, 0));
  std::vector<int32_t> stored;
  for (const Row& row : rows) stored.push_back(row.id);
  EXPECT_EQ(StepAll(spilled, true), stored);
}

// Object IDs are handed out one after another, starting at 1 for a new database.
TEST(TemporaryDatabase, NameAndObjectIDs) {
  TZDBProcessDatabaseData db{TZDBTableKind::Temporary};
  EXPECT_EQ(db.DatabaseName(), "TEMP");
  EXPECT_EQ(db.GetNextObjectID(), 1);
  EXPECT_EQ(db.GetNextObjectID(), 2);
}

}  // namespace
}  // namespace zdb
