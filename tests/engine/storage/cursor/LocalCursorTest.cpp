// The local cursor over the in-process databases, where they go beyond the
// cursor's contract that every engine keeps (CursorContractTest): a table
// that lives with its cursor, temporary tables that refuse edits, and
// transactions that neither isolate nor undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "tests/engine/storage/CursorTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;
using test::OpenCursor;
using test::OpenTableCursor;

class LocalCursorTest : public ::testing::Test {
 protected:
  void SetUp() override { Connect(session_, "MEMORY"); }
  void TearDown() override {
    // The built-in databases live as long as the process: leave them empty.
    for (TZDBLocalSession* s : {&session_, &temp_}) {
      if (!s->IsConnected()) continue;
      std::vector<std::string> names;
      s->GetTableNames(names);
      for (const std::string& name : names) {
        TZDBLocalCursor cursor;
        cursor.SetSession(s);
        cursor.SetTableName(name);
        cursor.DeleteTable();
      }
    }
  }
  static void Connect(TZDBLocalSession& session, const char* name) {
    session.DatabaseName = name;
    session.SetConnected(true);
  }
  OpenCursor Items() {
    test::CreateItemTable(session_, "Items");
    return OpenTableCursor(session_, "Items");
  }

  TZDBLocalSession session_;
  TZDBLocalSession temp_;
};

TEST_F(LocalCursorTest, AnAutoCreatedTableLivesWithItsCursor) {
  TZDBFieldDefs fields;
  TZDBIndexDefs indexes;
  TZDBConstraintDefs constraints;
  test::ItemDefinitions(fields, indexes, constraints);
  OpenCursor open;
  open->SetSession(&session_);
  open->SetTableName("Scratch");
  open->SetOptions({.InMemory = true, .AutoCreate = true});
  open->OpenTable(&fields, &indexes, &constraints);
  open->InitFieldDefs();
  open.Bind();
  EXPECT_TRUE(session_.TableExists("Scratch"));
  EXPECT_EQ(open.InsertItem(1, "x", 2), rcOK);
  open->CloseTable();
  EXPECT_FALSE(session_.TableExists("Scratch"));
  EXPECT_FALSE(open->IsOpen());

  // A table that cannot be made is not left behind half made.
  TZDBFieldDefs none;
  EXPECT_EQ(NativeErrorOf([&] { open->OpenTable(&none, &indexes, &constraints); }),
            ecMemoryTableCreate);
  EXPECT_FALSE(session_.TableExists("Scratch"));
  EXPECT_EQ(NativeErrorOf([&] { open->CreateTable(none, indexes, constraints); }),
            ecMemoryTableCreate);
  EXPECT_FALSE(session_.TableExists("Scratch"));
}

TEST_F(LocalCursorTest, TemporaryTablesRefuseEditsAndDeletesWithoutLocking) {
  Connect(temp_, "TEMP");
  test::CreateItemTable(temp_, "Result");
  OpenCursor result = OpenTableCursor(temp_, "Result");
  result->SetOptions({.Temporary = true});
  ASSERT_EQ(result.InsertItem(1, "a", 1), rcOK);
  result->First();
  ASSERT_TRUE(result.Next());
  result->EditRecord();
  EXPECT_EQ(result->ResultCode(), rcEditTemporary);
  result->DeleteRecord();
  EXPECT_EQ(result->ResultCode(), rcDeleteTemporary);
  EXPECT_EQ(result->GetRecordCount(), 1);
  // A constraint is not checked in a temporary table: query results may
  // hold NULLs anywhere.
  EXPECT_EQ(result.InsertItem(2, "", 1), rcOK);
}

// The dataset layer's stream over a local one: releasing it closes its
// field through the cursor, as the dataset does.

// The in-process databases do not isolate transactions: what a session
// writes inside one is found by every session at once, and a commit leaves
// no page change behind.
TEST_F(LocalCursorTest, MemoryTablesWrittenInsideATransaction) {
  OpenCursor items = Items();
  TZDBLocalSession other;
  Connect(other, "MEMORY");
  OpenCursor reader = OpenTableCursor(other, "Items");
  reader->SetIndexName("ByID");
  session_.StartTransaction();
  for (int32_t id = 1; id <= 300; ++id) ASSERT_EQ(items.InsertItem(id, "t", id), rcOK);
  EXPECT_TRUE(reader.Seek(0, 250));
  session_.Commit(false);
  EXPECT_EQ(reader->GetRecordCount(), 300);
  EXPECT_TRUE(reader.Seek(0, 300));
}

// Nor do they undo index changes at a rollback: an index created inside the
// transaction stays, one dropped stays dropped, and the indexes hold every
// record (those of the transaction stay too) and go on working.
TEST_F(LocalCursorTest, IndexChangesOfARolledBackTransactionStayOnInProcessTables) {
  Connect(temp_, "TEMP");
  for (TZDBLocalSession* s : {&session_, &temp_}) {
    SCOPED_TRACE(s->DatabaseName);
    test::CreateItemTable(*s, "Items");
    OpenCursor items = OpenTableCursor(*s, "Items");
    for (int32_t id = 1; id <= 200; ++id) ASSERT_EQ(items.InsertItem(id, "n", id % 17), rcOK);
    s->StartTransaction();
    items.AddIndex("ByQty", "QTY");
    items->DeleteIndex("ByName");
    for (int32_t id = 201; id <= 260; ++id) ASSERT_EQ(items.InsertItem(id, "n", id % 17), rcOK);
    s->Rollback();
    for (int32_t id = 261; id <= 300; ++id) ASSERT_EQ(items.InsertItem(id, "n", id % 17), rcOK);
    EXPECT_EQ(items->GetIndexDefs()->GetCount(), 2);
    EXPECT_EQ(items->GetIndexDefs()->FindByName("ByName"), nullptr);
    for (const char* index : {"ByQty", "ByID"}) {
      items->SetIndexName(index);
      ASSERT_TRUE(items->HasIndex()) << index;
      items->First();
      int32_t rows = 0;
      int32_t last = -1;
      while (items.Next()) {
        const int32_t key = *items.Int(index[2] == 'Q' ? 2 : 0);
        EXPECT_LE(last, key) << index;
        last = key;
        ++rows;
      }
      EXPECT_EQ(rows, 300) << index;
    }
    items->SetIndexName("ByID");
    for (int32_t id : {1, 230, 300}) EXPECT_TRUE(items.Seek(0, id)) << id;
  }
}

}  // namespace
}  // namespace zdb
