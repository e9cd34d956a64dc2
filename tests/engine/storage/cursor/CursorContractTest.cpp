// The cursor's contract, one table of cases run over each engine: a
// database file, the in-process "MEMORY" database and the "TEMP" database.
// Table-level operations and their errors, records written and searched
// through the cursor only, the result codes of conflicting sessions,
// indexes, BLOB streams and their owners, value conversions and copies,
// filters and locates, and 10,000 rows held against a model. What only one
// engine does stays with that engine's tests (LocalCursorTest for the
// in-process databases, LocalCursorDiskTest for files).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/rtl/Variant.h"
#include "tests/engine/storage/CursorTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;
using test::OpenCursor;
using test::OpenTableCursor;

enum class Engine { Disk, Memory, Temporary };

class CursorContractTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Disk) test::FileSession(file_)->CreateDatabase();
    Connect(session_);
  }
  void TearDown() override {
    // The built-in databases live as long as the process: leave them empty.
    if (GetParam() == Engine::Disk || !session_.IsConnected()) return;
    std::vector<std::string> names;
    session_.GetTableNames(names);
    for (const std::string& name : names) {
      TZDBLocalCursor cursor;
      cursor.SetSession(&session_);
      cursor.SetTableName(name);
      cursor.DeleteTable();
    }
  }
  // Connects a session to the test's database.
  void Connect(TZDBLocalSession& session) {
    switch (GetParam()) {
      case Engine::Disk:
        session.DatabaseName = "Inventory";
        session.DatabaseFileName = file_;
        break;
      case Engine::Memory:
        session.DatabaseName = "MEMORY";
        break;
      case Engine::Temporary:
        session.DatabaseName = "TEMP";
        break;
    }
    session.SetConnected(true);
  }
  // The native code an engine raises where the in-process ones and files
  // raise their own.
  int32_t CodeOf(int32_t inProcess, int32_t file) const {
    return GetParam() == Engine::Disk ? file : inProcess;
  }
  OpenCursor Items() {
    test::CreateItemTable(session_, "Items");
    return OpenTableCursor(session_, "Items");
  }

  test::TempFolder folder_;
  std::string file_ = folder_.File("contract.dbo");
  TZDBLocalSession session_;
};

// The cases that change stored records, run over the engines whose tables
// take edits and deletes through the cursor ("TEMP" tables hold query
// results, which are only inserted: LocalCursorTest).
class CursorEditContractTest : public CursorContractTest {};

TEST_P(CursorContractTest, TableLevelOperationsAndTheirErrors) {
  TZDBLocalCursor cursor;
  cursor.SetSession(&session_);
  cursor.SetTableName("Items");
  EXPECT_EQ(NativeErrorOf([&] { cursor.OpenTable(nullptr, nullptr, nullptr); }),
            CodeOf(ecCursorOpenUnknownTable, ecCatalogTableNotFound));
  EXPECT_FALSE(cursor.IsOpen());
  EXPECT_EQ(NativeErrorOf([&] { cursor.DeleteTable(); }), ecCursorDeleteNoTable);
  EXPECT_EQ(NativeErrorOf([&] { cursor.EmptyTable(); }), ecCursorEmptyNoTable);
  EXPECT_EQ(NativeErrorOf([&] { cursor.RenameTable("Other"); }), ecCursorRenameNoTable);

  test::CreateItemTable(session_, "Items");
  test::CreateItemTable(session_, "Other");
  EXPECT_TRUE(session_.TableExists("items"));

  struct Rename {
    const char* from;
    const char* to;
    int32_t code;
  };
  const Rename renames[] = {
      {"Items", "ITEMS", 0},                          // a change of letter case only
      {"ITEMS", "ITEMS", ecCursorRenameTableItself},  // into itself
      {"ITEMS", "other", ecCursorRenameTableExists},  // onto another table
      {"ITEMS", "Stock", 0},
      {"Items", "Stock2", ecCursorRenameNoTable},  // gone under its old name
  };
  for (const Rename& r : renames) {
    cursor.SetTableName(r.from);
    EXPECT_EQ(NativeErrorOf([&] { cursor.RenameTable(r.to); }), r.code) << r.from << "->" << r.to;
    if (r.code == 0) {
      EXPECT_EQ(cursor.TableName(), r.to);
    }
  }
  std::vector<std::string> names;
  session_.GetTableNames(names);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Other", "Stock"}));

  // An open table is not renamed or deleted under its cursor; the failed
  // operation leaves the cursor closed.
  OpenCursor open = OpenTableCursor(session_, "Stock");
  ASSERT_EQ(open.InsertItem(1, "a", 1), rcOK);
  cursor.SetTableName("Stock");
  EXPECT_EQ(NativeErrorOf([&] { cursor.RenameTable("Stock3"); }),
            CodeOf(ecTableRenameInUse, ecDiskTableExclusiveCursors));
  EXPECT_EQ(NativeErrorOf([&] { cursor.DeleteTable(); }), ecTableDeleteInUse);
  EXPECT_FALSE(cursor.IsOpen());
  EXPECT_EQ(open->GetRecordCount(), 1);
  if (GetParam() == Engine::Disk) {
    // A table of a file is emptied only with no other cursor in it.
    EXPECT_EQ(NativeErrorOf([&] { cursor.EmptyTable(); }), ecDiskTableExclusiveCursors);
    EXPECT_EQ(open->GetRecordCount(), 1);
    open->CloseTable();
    cursor.EmptyTable();
  } else {
    cursor.EmptyTable();
    EXPECT_EQ(open->GetRecordCount(), 0);
    open->CloseTable();
  }
  OpenCursor emptied = OpenTableCursor(session_, "Stock");
  EXPECT_EQ(emptied->GetRecordCount(), 0);
  emptied->CloseTable();
  cursor.DeleteTable();
  EXPECT_FALSE(session_.TableExists("Stock"));
  // A table created again over an existing one starts empty.
  test::CreateItemTable(session_, "Other");
  EXPECT_TRUE(session_.TableExists("Other"));
}

TEST_P(CursorEditContractTest, RecordsWrittenAndSearchedThroughTheCursor) {
  OpenCursor items = Items();
  std::map<int32_t, std::string> model;
  std::mt19937 random(7);
  std::vector<int32_t> ids(500);
  for (int32_t i = 0; i < 500; ++i) ids[static_cast<size_t>(i)] = i * 3;
  std::shuffle(ids.begin(), ids.end(), random);
  for (const int32_t id : ids) {
    const std::string name = "item " + std::to_string(id % 97);
    ASSERT_EQ(items.InsertItem(id, name, id % 5), rcOK);
    // The record id stands behind the data, with the inserted flag.
    EXPECT_EQ(TZDBRecordID::Decode(&items.Buffer[items->Layout().RecordIDOffset]),
              items->CurrentRecordID());
    EXPECT_EQ(items.Buffer[items->Layout().RecordIDOffset + 6], kInsertedBookmarkFlag);
    model[id] = name;
  }
  EXPECT_EQ(items->GetRecordCount(), 500);

  // In key order, both ways.
  items->SetIndexName("ByID");
  items->First();
  std::vector<int32_t> seen;
  while (items.Next()) seen.push_back(*items.Int(0));
  std::vector<int32_t> sorted;
  for (const auto& [id, name] : model) sorted.push_back(id);
  EXPECT_EQ(seen, sorted);
  items->SetRecNo(10);
  EXPECT_EQ(items->GetRecNo(), 10);
  ASSERT_EQ(items->GetRecord(grmCurrent), grrFound);
  EXPECT_EQ(*items.Int(0), sorted[9]);

  // Key searches, then a range of the name index.
  for (const int32_t id : {0, 3, 1497, 1498}) {
    EXPECT_EQ(items.Seek(0, id), model.count(id) == 1) << id;
    if (model.count(id)) {
      EXPECT_EQ(items.Text(1), model[id]);
    }
  }
  items->SetIndexName("ByName");
  std::vector<uint8_t> low(items->Layout().RecordBufferSize),
      high(items->Layout().RecordBufferSize);
  std::copy_n(items.TextKey(1, "item 10"), low.size(), low.begin());
  std::copy_n(items.TextKey(1, "item 12"), high.size(), high.begin());
  items->SetRange(low.data(), high.data(), 1, 1, false, false);
  int64_t expected = 0;
  for (const auto& [id, name] : model) expected += name >= "item 10" && name <= "item 12";
  EXPECT_EQ(items->GetRecordCount(), expected);
  items->CancelRange();
  EXPECT_EQ(items->GetRecordCount(), 500);

  // Update and delete by key.
  items->SetIndexName("ByID");
  ASSERT_TRUE(items.Seek(0, 30));
  items.KeepOld();
  items.SetText(1, "renamed");
  items->EditRecord();
  ASSERT_EQ(items->ResultCode(), rcOK);
  items->PostRecord(false);
  ASSERT_EQ(items->ResultCode(), rcOK);
  ASSERT_TRUE(items.Seek(0, 30));
  EXPECT_EQ(items.Text(1), "renamed");
  ASSERT_TRUE(items.Seek(0, 33));
  items->DeleteRecord();
  ASSERT_EQ(items->ResultCode(), rcOK);
  EXPECT_FALSE(items.Seek(0, 33));
  EXPECT_EQ(items->GetRecordCount(), 499);
}

// Two sessions on one table: a record changed or deleted by the other one
// is never overwritten or deleted blindly.
TEST_P(CursorEditContractTest, ConflictsBetweenSessionsLeaveTheirResultCodes) {
  OpenCursor a = Items();
  for (int32_t id = 1; id <= 4; ++id) ASSERT_EQ(a.InsertItem(id, "n", id), rcOK);
  TZDBLocalSession other;
  Connect(other);
  OpenCursor b = OpenTableCursor(other, "Items");
  a->SetIndexName("ByID");
  b->SetIndexName("ByID");
  const auto change = [&](int32_t id, int32_t qty) {
    ASSERT_TRUE(b.Seek(0, id));
    b.KeepOld();
    b.SetInt(2, qty);
    b->PostRecord(false);
    ASSERT_EQ(b->ResultCode(), rcOK);
  };

  // Changed by the other session since read: -4, and the buffer keeps the
  // values being posted.
  ASSERT_TRUE(a.Seek(0, 1));
  a.KeepOld();
  change(1, 100);
  a.SetInt(2, 7);
  a->PostRecord(false);
  EXPECT_EQ(a->ResultCode(), rcChangedForEdit);
  EXPECT_EQ(*a.Int(2), 7);
  ASSERT_TRUE(b.Seek(0, 1));
  EXPECT_EQ(*b.Int(2), 100);

  // Deleted by the other session: -6 for a post, -7 for a delete.
  ASSERT_TRUE(a.Seek(0, 2));
  a.KeepOld();
  ASSERT_TRUE(b.Seek(0, 2));
  b->DeleteRecord();
  ASSERT_EQ(b->ResultCode(), rcOK);
  a->PostRecord(false);
  EXPECT_EQ(a->ResultCode(), rcVanishedForEdit);
  a->DeleteRecord();
  EXPECT_EQ(a->ResultCode(), rcVanishedForDelete);

  // Changed since shown: the delete is refused with -5.
  ASSERT_TRUE(a.Seek(0, 3));
  change(3, 300);
  a->DeleteRecord();
  EXPECT_EQ(a->ResultCode(), rcChangedForDelete);
  EXPECT_TRUE(b.Seek(0, 3));

  // A NOT NULL violation: -8 with the constraint's message kept.
  EXPECT_EQ(a.InsertItem(9, "", 1), rcPrepareFailed);
  EXPECT_NE(a->ErrorMessage().find("NAME"), std::string::npos) << a->ErrorMessage();
  EXPECT_EQ(a.InsertItem(9, "named", 1), rcOK);
  EXPECT_TRUE(a->ErrorMessage().empty());
  EXPECT_EQ(a->GetRecordCount(), 4);
}

TEST_P(CursorContractTest, IndexesThroughTheCursor) {
  OpenCursor items = Items();
  for (int32_t id = 0; id < 30; ++id) ASSERT_EQ(items.InsertItem(id, "n", id % 4), rcOK);
  TZDBIndexDef duplicate;
  duplicate.Name = "byid";
  duplicate.SetColumns({"QTY"}, {""}, {""});
  EXPECT_EQ(NativeErrorOf([&] { items->AddIndex(duplicate); }), ecCursorIndexExists);
  EXPECT_EQ(NativeErrorOf([&] { items->DeleteIndex("NoSuch"); }), ecCursorIndexNotFound);

  TZDBIndexDef byQty;
  byQty.Name = "ByQty";
  byQty.SetColumns({"QTY"}, {"DESC"}, {""});
  items->AddIndex(byQty);
  EXPECT_NE(items->GetIndexDefs()->FindByName("ByQty"), nullptr);
  EXPECT_TRUE(items->IndexExistsOnFields({"QTY"}, {"DESC"}, {""}));
  items->SetIndexName("ByQty");
  items->First();
  ASSERT_TRUE(items.Next());
  EXPECT_EQ(*items.Int(2), 3);
  // Dropping the current index leaves the cursor in storage order.
  items->DeleteIndex("ByQty");
  EXPECT_EQ(items->IndexID(), -1);
  EXPECT_FALSE(items->IndexExistsOnFields({"QTY"}, {"DESC"}, {""}));

  // An ordering by fields holds one record per distinct value.
  items->SetIndexFieldNames({"QTY"}, {""}, {""});
  EXPECT_EQ(items->SortFieldCount(), 1);
  EXPECT_NE(items->IndexID(), -1);
  EXPECT_EQ(items->GetRecordCount(), 4);
  // Another index made through the cursor keeps the cursor on its ordering
  // (the temporary index's name is longer than a short string).
  const int32_t sortedBy = items->IndexID();
  items.AddIndex("ByName2", "NAME");
  EXPECT_EQ(items->IndexID(), sortedBy);
  EXPECT_EQ(items->GetRecordCount(), 4);
  items->SetSortFieldCount(0);
  items->SetIndexName("");
  items->DeleteAllIndexes();
  EXPECT_EQ(items->GetIndexDefs()->GetCount(), 0);
  EXPECT_EQ(items->GetRecordCount(), 30);
}

// An index dropped through one cursor no longer orders another: that one
// goes on in storage order instead of failing on the gone index.
TEST_P(CursorContractTest, AnIndexDroppedElsewhereLeavesTheCursorInStorageOrder) {
  OpenCursor items = Items();
  for (int32_t id = 1; id <= 20; ++id) ASSERT_EQ(items.InsertItem(id, "n", id), rcOK);
  OpenCursor other = OpenTableCursor(session_, "Items");
  other->SetIndexName("ByName");
  ASSERT_TRUE(other->HasIndex());
  items->DeleteIndex("ByName");
  EXPECT_EQ(other->IndexID(), -1);
  other->First();
  int32_t rows = 0;
  while (other.Next()) ++rows;
  EXPECT_EQ(rows, 20);
}

class FakeOwner : public TZDBBLOBStreamOwner {
 public:
  FakeOwner(TZDBCursor& cursor, int32_t fieldNo, int& released)
      : cursor_(cursor), fieldNo_(fieldNo), released_(released) {}
  void Release() override {
    ++released_;
    cursor_.CloseBLOB(fieldNo_);
  }

 private:
  TZDBCursor& cursor_;
  int32_t fieldNo_;
  int& released_;
};

std::string ReadAll(TZDBLocalBLOBStream& stream) {
  std::string text(static_cast<size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  if (!text.empty()) stream.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
  return text;
}

TEST_P(CursorContractTest, BLOBStreamsWriteBackAndOwnersAreReleasedOnce) {
  OpenCursor items = Items();
  const std::string memo(1000, 'm');
  items->InitRecordBuffer(items.Buffer.data(), true);
  items.SetInt(0, 1);
  items.SetText(1, "with memo");
  TZDBLocalBLOBStream* writer = items->OpenBLOB(3, bmWrite, TZDBRecordState::Inserting);
  ASSERT_NE(writer, nullptr);
  writer->WriteBuffer(memo.data(), static_cast<int32_t>(memo.size()));
  writer->Modified = true;
  // A second writer on the field is refused; a reader is not.
  EXPECT_EQ(NativeErrorOf([&] { items->OpenBLOB(3, bmReadWrite, TZDBRecordState::Inserting); }),
            ecBlobStreamWriteReadOnly);
  TZDBLocalBLOBStream* reader = items->OpenBLOB(3, bmRead, TZDBRecordState::Inserting);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(NativeErrorOf([&] { reader->WriteBuffer("x", 1); }), ecBlobStreamWriteReadOnly);
  EXPECT_EQ(NativeErrorOf([&] { items->OpenBLOB(4, bmRead, TZDBRecordState::Inserting); }),
            ecCursorOpenBlobFieldNumber);
  EXPECT_EQ(NativeErrorOf([&] { items->CloseBLOB(-1); }), ecMemoryBlobNoBuffer);
  items->CloseBLOB(3);
  EXPECT_TRUE(items->BLOBStreams().empty());
  items->PostRecord(true);
  ASSERT_EQ(items->ResultCode(), rcOK);

  items->SetIndexName("ByID");
  ASSERT_TRUE(items.Seek(0, 1));
  TZDBLocalBLOBStream* stored = items->OpenBLOB(3, bmRead, TZDBRecordState::Browsing);
  EXPECT_EQ(ReadAll(*stored), memo);

  // FreeBLOBs (writers only) releases the writers' owners, which close
  // their fields through the cursor; a stream without an owner is closed
  // directly; readers stay.
  int released = 0;
  FakeOwner readerOwner(*items, 3, released);
  stored->Owner = &readerOwner;
  TZDBLocalBLOBStream* edit = items->OpenBLOB(3, bmReadWrite, TZDBRecordState::Editing);
  FakeOwner editOwner(*items, 3, released);
  edit->Owner = &editOwner;
  items->FreeBLOBs(true);
  // The writer's owner closed the field: the reader (on the same field)
  // went with it, its owner released once.
  EXPECT_EQ(released, 2);
  EXPECT_TRUE(items->BLOBStreams().empty());
  items->OpenBLOB(3, bmWrite, TZDBRecordState::Other);
  items->OpenBLOB(3, bmRead, TZDBRecordState::Other);
  items->FreeBLOBs(true);
  EXPECT_EQ(items->BLOBStreams().size(), 1u);
  items->FreeBLOBs(false);
  EXPECT_TRUE(items->BLOBStreams().empty());

  // CloseBLOB releasing an owner that closes the field again closes each
  // stream once (the sanitizer build catches a second free).
  released = 0;
  TZDBLocalBLOBStream* again = items->OpenBLOB(3, bmWrite, TZDBRecordState::Editing);
  FakeOwner againOwner(*items, 3, released);
  again->Owner = &againOwner;
  items->CloseBLOB(3);
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(items->BLOBStreams().empty());

  // Streams left open go with the table.
  items->OpenBLOB(3, bmRead, TZDBRecordState::Browsing);
  items->CloseTable();
  EXPECT_TRUE(items->BLOBStreams().empty());
}

// Values the dataset layer exchanges in its own forms survive a post and a
// read back.
TEST_P(CursorContractTest, ConversionsOfTheDatasetFormsSurviveAPost) {
  TZDBLocalCursor create;
  create.SetSession(&session_);
  create.SetTableName("Numbers");
  TZDBFieldDefs fields;
  const auto add = [&](const char* name, TZDBSQLDataType type) {
    TZDBFieldDef* def = fields.AddFieldDef();
    def->Name = name;
    def->SetDataType(type, 0);
  };
  add("S", dtShortInt);
  add("C", dtCardinal);
  add("E", dtExtended);
  add("L", dtLargeInt);
  TZDBIndexDefs indexes;
  TZDBConstraintDefs constraints;
  create.CreateTable(fields, indexes, constraints);
  OpenCursor numbers = OpenTableCursor(session_, "Numbers");

  struct Row {
    int16_t s;
    int64_t c;
    double e;
  };
  const Row rows[] = {{-128, 0, -0.5}, {127, 4000000000LL, 1e300}, {-1, 4294967295LL, 1.25}};
  for (const Row& r : rows) {
    numbers->InitRecordBuffer(numbers.Buffer.data(), false);
    numbers->SetFieldData(0, &r.s, numbers.Buffer.data());
    numbers->SetFieldData(1, &r.c, numbers.Buffer.data());
    numbers->SetFieldData(2, &r.e, numbers.Buffer.data());
    numbers->PostRecord(true);
    ASSERT_EQ(numbers->ResultCode(), rcOK);
  }
  numbers->First();
  for (const Row& r : rows) {
    ASSERT_TRUE(numbers.Next());
    int16_t s = 0;
    int64_t c = 0;
    double e = 0;
    ASSERT_TRUE(numbers->GetFieldData(0, &s, numbers.Buffer.data()));
    ASSERT_TRUE(numbers->GetFieldData(1, &c, numbers.Buffer.data()));
    ASSERT_TRUE(numbers->GetFieldData(2, &e, numbers.Buffer.data()));
    EXPECT_EQ(s, r.s);
    EXPECT_EQ(c, r.c);
    EXPECT_EQ(e, r.e);
    EXPECT_FALSE(numbers->GetFieldData(3, nullptr, numbers.Buffer.data()));
  }

  // Copies: the same type byte for byte, another through a value, NULL as
  // NULL; bad numbers on either side.
  OpenCursor other = OpenTableCursor(session_, "Numbers");
  other->InitRecordBuffer(other.Buffer.data(), false);
  numbers->CopyFieldValue(1, true, 1, *other);
  numbers->CopyFieldValue(0, false, 3, *other);
  numbers->CopyFieldValue(3, false, 2, *other);
  int64_t c = 0;
  int64_t l = 0;
  ASSERT_TRUE(other->GetFieldData(1, &c, other.Buffer.data()));
  ASSERT_TRUE(other->GetFieldData(3, &l, other.Buffer.data()));
  EXPECT_EQ(c, 4294967295LL);
  EXPECT_EQ(l, -1);
  EXPECT_FALSE(other->GetFieldData(2, nullptr, other.Buffer.data()));
  EXPECT_EQ(NativeErrorOf([&] { numbers->CopyFieldValue(4, true, 0, *other); }),
            ecCursorCopySourceFieldNumber);
  EXPECT_EQ(NativeErrorOf([&] { numbers->CopyFieldValue(0, false, 4, *other); }),
            ecCursorCopyDestFieldNumber);
}

// A text copied into a shorter text field of the same type is cut to it,
// into a longer one kept whole; the fields beside the target keep their
// values.
TEST_P(CursorContractTest, TextCopiesFitTheTargetField) {
  struct Field {
    const char* name;
    TZDBSQLDataType type;
    int32_t size;
  };
  const auto create = [&](const char* name, const std::vector<Field>& list) {
    TZDBLocalCursor cursor;
    cursor.SetSession(&session_);
    cursor.SetTableName(name);
    TZDBFieldDefs fields;
    for (const Field& f : list) {
      TZDBFieldDef* def = fields.AddFieldDef();
      def->Name = f.name;
      def->SetDataType(f.type, f.size);
    }
    TZDBIndexDefs indexes;
    TZDBConstraintDefs constraints;
    cursor.CreateTable(fields, indexes, constraints);
    return OpenTableCursor(session_, name);
  };
  OpenCursor source = create("Source", {{"A", dtString, 10}});
  OpenCursor dest = create(
      "Dest", {{"B", dtString, 4}, {"N", dtInteger, 0}, {"C", dtString, 20}, {"M", dtInteger, 0}});
  source->InitRecordBuffer(source.Buffer.data(), false);
  source.SetText(0, "abcdefghij");
  dest->InitRecordBuffer(dest.Buffer.data(), false);
  dest.SetText(0, "wxyz");
  dest.SetInt(1, -1);
  dest.SetText(2, "XXXXXXXXXXXXXXXXXXXX");
  dest.SetInt(3, -1);
  source->CopyFieldValue(0, false, 0, *dest);
  source->CopyFieldValue(0, false, 2, *dest);
  EXPECT_EQ(dest.Text(0), "abcd");
  EXPECT_EQ(dest.Int(1), -1);
  EXPECT_EQ(dest.Text(2), "abcdefghij");
  EXPECT_EQ(dest.Int(3), -1);
  // As stored.
  dest->PostRecord(true);
  ASSERT_EQ(dest->ResultCode(), rcOK);
  dest->First();
  ASSERT_TRUE(dest.Next());
  EXPECT_EQ(dest.Text(0), "abcd");
  EXPECT_EQ(dest.Int(1), -1);
  EXPECT_EQ(dest.Text(2), "abcdefghij");
  EXPECT_EQ(dest.Int(3), -1);
}

// A ranged cursor reads its current record again after an edit moved the
// record's key onto a bound of the range: there for an inclusive bound,
// gone for an exclusive one.
TEST_P(CursorEditContractTest, ARecordEditedOntoABoundOfTheRange) {
  struct Case {
    int32_t bound;
    bool lowExclusive;
    bool highExclusive;
    bool found;
  };
  const Case cases[] = {
      {10, false, false, true},
      {10, true, false, false},
      {20, false, false, true},
      {20, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bound << " " << c.lowExclusive << c.highExclusive);
    const std::string name = "Items" + std::to_string(&c - cases);
    test::CreateItemTable(session_, name);
    OpenCursor items = OpenTableCursor(session_, name);
    for (int32_t id = 1; id <= 30; ++id) {
      if (id == c.bound) continue;
      ASSERT_EQ(items.InsertItem(id, "n", 1), rcOK);
    }
    items->SetIndexName("ByID");
    std::vector<uint8_t> low(items.IntKey(0, 10),
                             items.IntKey(0, 10) + items->Layout().RecordBufferSize);
    std::vector<uint8_t> high(items.IntKey(0, 20),
                              items.IntKey(0, 20) + items->Layout().RecordBufferSize);
    items->SetRange(low.data(), high.data(), 1, 1, c.lowExclusive, c.highExclusive);
    ASSERT_TRUE(items.Seek(0, 15));
    items->EditRecord();
    items.KeepOld();
    items.SetInt(0, c.bound);
    items->PostRecord(false);
    ASSERT_EQ(items->ResultCode(), rcOK);
    EXPECT_EQ(items->GetRecord(grmCurrent) == grrFound, c.found);
  }
}

TEST_P(CursorContractTest, BLOBValuesCopyBetweenTables) {
  OpenCursor items = Items();
  test::CreateItemTable(session_, "Copy");
  OpenCursor copy = OpenTableCursor(session_, "Copy");
  items->InitRecordBuffer(items.Buffer.data(), true);
  items.SetInt(0, 1);
  items.SetText(1, "a");
  TZDBLocalBLOBStream* writer = items->OpenBLOB(3, bmWrite, TZDBRecordState::Inserting);
  writer->WriteBuffer("copied value", 12);
  writer->Modified = true;
  items->PostRecord(true);
  ASSERT_EQ(items->ResultCode(), rcOK);

  copy->InitRecordBuffer(copy.Buffer.data(), true);
  for (int32_t f = 0; f < 4; ++f) items->CopyFieldValue(f, false, f, *copy);
  copy->PostRecord(true);
  ASSERT_EQ(copy->ResultCode(), rcOK);
  copy->First();
  ASSERT_TRUE(copy.Next());
  EXPECT_EQ(copy.Text(1), "a");
  EXPECT_EQ(ReadAll(*copy->OpenBLOB(3, bmRead, TZDBRecordState::Browsing)), "copied value");
}

TEST_P(CursorContractTest, FiltersAndLocatesThroughTheCursor) {
  OpenCursor items = Items();
  for (int32_t id = 1; id <= 50; ++id) {
    ASSERT_EQ(items.InsertItem(id, "name " + std::to_string(id % 5), id % 7), rcOK);
  }
  items->SetFilter("QTY > 3 AND NAME <> 'name 0'", false, false);
  int64_t expected = 0;
  for (int32_t id = 1; id <= 50; ++id) expected += id % 7 > 3 && id % 5 != 0;
  EXPECT_EQ(items->GetRecordCount(), expected);
  items->First();
  while (items.Next()) EXPECT_GT(*items.Int(2), 3);
  items->ClearFilter();
  EXPECT_EQ(items->GetRecordCount(), 50);
  EXPECT_EQ(NativeErrorOf([&] { items->SetFilter("  ", false, false); }), ecExprConditionBlank);

  // The first record in the cursor's order that matches, read.
  items->First();
  ASSERT_TRUE(items->Locate("NAME;QTY", rtl::VarArrayOf({"NAME 2", 0}), true, false));
  EXPECT_EQ(*items.Int(0), 7);
  EXPECT_FALSE(items->Locate("NAME;QTY", rtl::VarArrayOf({"name 2", 9}), false, false));
  items->First();
  EXPECT_TRUE(items->Locate("NAME", rtl::Variant("NAME 2"), true, false)) << "ci indexed";
  items->DeleteIndex("ByName");
  items->First();
  EXPECT_TRUE(items->Locate("NAME", rtl::Variant("NAME 2"), true, false)) << "ci plain";
  TZDBVariant six;
  six.SetAsInteger(6);
  items->First();
  ASSERT_TRUE(items->LocateByValue("QTY", 1, six));
  EXPECT_EQ(*items.Int(0), 6);
}

// Whether the cursor sees a record agrees with its count, asked before the
// count (the search stops at its first record) and after it (the bitmap
// answers), through filters, a range and sort fields, and after a record the
// selection gains.
TEST_P(CursorContractTest, HasRecordsAgreesWithTheCount) {
  OpenCursor items = Items();
  for (int32_t id = 1; id <= 30; ++id) {
    ASSERT_EQ(items.InsertItem(id, "name " + std::to_string(id % 5), id % 7), rcOK);
  }
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    items->ResetRecordBitmap();
    const bool has = items->HasRecords();
    EXPECT_EQ(has, items->GetRecordCount() > 0);
    EXPECT_EQ(items->HasRecords(), has);
  };
  check("plain");
  for (const char* filter : {"QTY > 3", "QTY > 6", "QTY = 6 AND NAME = 'name 4'", "ID < 0"}) {
    items->SetFilter(filter, false, false);
    check(filter);
  }
  // QTY = 6 AND NAME = 'name 4' holds for none of 1..30: the bitmap built
  // by the count answers, until a record the selection gains (through
  // another cursor) outdates it.
  items->SetFilter("QTY = 6 AND NAME = 'name 4'", false, false);
  EXPECT_EQ(items->GetRecordCount(), 0);
  EXPECT_FALSE(items->HasRecords());
  OpenCursor other = OpenTableCursor(session_, "Items");
  ASSERT_EQ(other.InsertItem(41, "name 4", 6), rcOK);
  EXPECT_TRUE(items->HasRecords());
  EXPECT_EQ(items->GetRecordCount(), 1);
  items->ClearFilter();

  items->SetIndexName("ByName");
  for (const auto& [from, to] : {std::pair{"name 1", "name 2"}, std::pair{"name 5", "name 9"}}) {
    std::vector<uint8_t> low(items->Layout().RecordBufferSize),
        high(items->Layout().RecordBufferSize);
    std::copy_n(items.TextKey(1, from), low.size(), low.begin());
    std::copy_n(items.TextKey(1, to), high.size(), high.begin());
    items->SetRange(low.data(), high.data(), 1, 1, false, false);
    check(from);
    items->SetSortFieldCount(1);
    check("distinct names");
    items->SetSortFieldCount(0);
    items->CancelRange();
  }
}

// 10,000 rows written, changed and deleted through the cursor only, held
// against a model: counts, key searches on both indexes and ranges agree.
TEST_P(CursorEditContractTest, TenThousandRowsAgreeWithAModel) {
  OpenCursor items = Items();
  std::map<int32_t, std::pair<std::string, int32_t>> model;
  std::mt19937 random(11);
  const auto nameOf = [](int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "n%05d", n);
    return std::string(text);
  };
  std::vector<int32_t> ids(10000);
  std::iota(ids.begin(), ids.end(), 1);
  std::shuffle(ids.begin(), ids.end(), random);
  // Written in transactions of 1,000 rows (a file syncs each commit).
  session_.StartTransaction();
  for (const int32_t id : ids) {
    const int32_t qty = static_cast<int32_t>(random() % 1000);
    ASSERT_EQ(items.InsertItem(id, nameOf(static_cast<int32_t>(random() % 3000)), qty), rcOK);
    model[id] = {items.Text(1), qty};
    if (model.size() % 1000 == 0) {
      session_.Commit(true);
      session_.StartTransaction();
    }
  }
  session_.Commit(true);
  items->SetIndexName("ByID");
  // A tenth changed (their names move in the name index), a tenth deleted.
  session_.StartTransaction();
  for (int32_t round = 0; round < 1000; ++round) {
    const int32_t id = 1 + static_cast<int32_t>(random() % 10000);
    if (!model.count(id)) continue;
    ASSERT_TRUE(items.Seek(0, id));
    if (round % 2 == 0) {
      items.KeepOld();
      const std::string name = nameOf(static_cast<int32_t>(random() % 3000));
      items.SetText(1, name);
      items->EditRecord();
      items->PostRecord(false);
      ASSERT_EQ(items->ResultCode(), rcOK);
      model[id].first = name;
    } else {
      items->DeleteRecord();
      ASSERT_EQ(items->ResultCode(), rcOK);
      model.erase(id);
    }
  }
  session_.Commit(true);
  EXPECT_EQ(items->GetRecordCount(), static_cast<int64_t>(model.size()));
  for (int32_t id = 0; id <= 10001; id += 7) {
    ASSERT_EQ(items.Seek(0, id), model.count(id) == 1) << id;
    if (model.count(id)) {
      EXPECT_EQ(items.Text(1), model[id].first);
      EXPECT_EQ(*items.Int(2), model[id].second);
    }
  }
  // Ranges of the name index, bounds in and out.
  items->SetIndexName("ByName");
  std::vector<uint8_t> low(items->Layout().RecordBufferSize),
      high(items->Layout().RecordBufferSize);
  for (int32_t round = 0; round < 20; ++round) {
    const int32_t from = static_cast<int32_t>(random() % 3000);
    const int32_t to = from + static_cast<int32_t>(random() % 200);
    const bool lowOut = round % 2 == 1;
    const bool highOut = round % 3 == 1;
    std::copy_n(items.TextKey(1, nameOf(from)), low.size(), low.begin());
    std::copy_n(items.TextKey(1, nameOf(to)), high.size(), high.begin());
    items->SetRange(low.data(), high.data(), 1, 1, lowOut, highOut);
    std::multiset<std::string> expected;
    for (const auto& [id, row] : model) {
      const bool above = lowOut ? row.first > nameOf(from) : row.first >= nameOf(from);
      const bool below = highOut ? row.first < nameOf(to) : row.first <= nameOf(to);
      if (above && below) expected.insert(row.first);
    }
    EXPECT_EQ(items->GetRecordCount(), static_cast<int64_t>(expected.size()));
    std::multiset<std::string> seen;
    std::string last;
    items->First();
    while (items.Next()) {
      EXPECT_LE(last, items.Text(1));
      last = items.Text(1);
      seen.insert(last);
    }
    EXPECT_EQ(seen, expected) << nameOf(from) << ".." << nameOf(to);
  }
  items->CancelRange();
  EXPECT_EQ(items->GetRecordCount(), static_cast<int64_t>(model.size()));
}

const char* NameOf(Engine engine) {
  switch (engine) {
    case Engine::Disk:
      return "Disk";
    case Engine::Memory:
      return "Memory";
    case Engine::Temporary:
      return "Temporary";
  }
  return "";
}

// A failing case names its engine instead of the parameter's bytes.
void PrintTo(Engine engine, std::ostream* out) {
  *out << NameOf(engine);
}

std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return NameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(Engines, CursorContractTest,
                         ::testing::Values(Engine::Disk, Engine::Memory, Engine::Temporary),
                         EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, CursorEditContractTest,
                         ::testing::Values(Engine::Disk, Engine::Memory), EngineName);

}  // namespace
}  // namespace zdb
