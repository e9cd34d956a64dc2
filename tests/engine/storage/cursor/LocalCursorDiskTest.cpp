// The local cursor and session over database files, end to end through the
// cursor only: a single-user file written, closed and opened again; two
// multi-user sessions of one process on one file; a second process holding
// the table and record locks of a shared file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBDiskTableData.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/storage/CursorTestSupport.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::CheckTableIntegrity;
using test::OpenCursor;
using test::OpenTableCursor;
using test::TempFolder;

class LocalCursorDiskTest : public ::testing::Test {
 protected:
  std::unique_ptr<TZDBLocalSession> Session(const std::string& sessionName = "",
                                            bool multiUser = false) {
    return test::FileSession(file_, sessionName, multiUser);
  }
  void CreateFileWithItems() {
    Session()->CreateDatabase();
    auto s = Session();
    s->SetConnected(true);
    test::CreateItemTable(*s, "Items");
    s->SetConnected(false);
  }
  // The sessions of a walk that another cursor changes between its steps, on
  // a fresh file: the walking session and, in multi-user mode, another
  // connection; commits without syncs (durability is not what the walks check).
  struct TWalkSessions {
    std::unique_ptr<TZDBLocalSession> walking;
    std::unique_ptr<TZDBLocalSession> other;
  };
  TWalkSessions FreshWalkSessions(bool multiUser) {
    std::remove(file_.c_str());
    CreateFileWithItems();
    TWalkSessions sessions;
    sessions.walking = Session("W", multiUser);
    sessions.walking->SetConnected(true);
    if (multiUser) {
      sessions.other = Session("C", true);
      sessions.other->SetConnected(true);
    }
    for (TZDBLocalSession* s : {sessions.walking.get(), sessions.other.get()}) {
      if (s) dynamic_cast<TZDBDiskDatabaseData&>(*s->DatabaseData()).SetCommitSyncs(false);
    }
    return sessions;
  }

  TempFolder folder_;
  std::string file_ = folder_.File("inventory.dbo");
};

// Budgets that give up soon on another connection's locks.
void GiveShortBudgets(OpenCursor& cursor) {
  TZDBCursorRetryBudgets budgets;
  budgets.Post.Tries = 3;
  budgets.Delete.Tries = 3;
  budgets.EditTable.Tries = 3;
  budgets.Record.Tries = 2;
  cursor->SetBudgets(budgets);
}

std::string NameOf(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "n%05d", n);
  return text;
}

// 10,000 rows with two indexes written through the cursor; the file closed
// and opened again; the tables pass the integrity check, and counts, key
// searches and ranges agree with the model.
TEST_F(LocalCursorDiskTest, TenThousandRowsSurviveClosingTheFile) {
  CreateFileWithItems();
  std::map<int32_t, std::string> model;
  {
    auto s = Session();
    s->SetConnected(true);
    OpenCursor items = OpenTableCursor(*s, "Items");
    std::mt19937 random(5);
    s->StartTransaction();
    for (int32_t id = 1; id <= 10000; ++id) {
      const std::string name = NameOf(static_cast<int32_t>(random() % 4000));
      ASSERT_EQ(items.InsertItem(id, name, id % 13), rcOK);
      model[id] = name;
      if (id % 1000 == 0) {
        s->Commit(true);
        s->StartTransaction();
      }
    }
    s->Commit(true);
    // Some changed, some deleted, outside a transaction.
    items->SetIndexName("ByID");
    for (int32_t id = 7; id <= 10000; id += 97) {
      ASSERT_TRUE(items.Seek(0, id));
      if (id % 2) {
        items.KeepOld();
        items.SetText(1, "changed");
        items->EditRecord();
        items->PostRecord(false);
        model[id] = "changed";
      } else {
        items->DeleteRecord();
        model.erase(id);
      }
      ASSERT_EQ(items->ResultCode(), rcOK) << id;
    }
    items->CloseTable();
    s->SetConnected(false);
  }
  auto s = Session();
  s->SetConnected(true);
  OpenCursor items = OpenTableCursor(*s, "Items");
  ASSERT_NO_THROW(CheckTableIntegrity(*items));
  EXPECT_EQ(items->GetRecordCount(), static_cast<int64_t>(model.size()));
  items->SetIndexName("ByID");
  for (int32_t id = 0; id <= 10001; id += 11) {
    ASSERT_EQ(items.Seek(0, id), model.count(id) == 1) << id;
    if (model.count(id)) {
      EXPECT_EQ(items.Text(1), model[id]);
    }
  }
  items->SetIndexName("ByName");
  std::vector<uint8_t> low(items->Layout().RecordBufferSize),
      high(items->Layout().RecordBufferSize);
  for (const auto& [from, to] :
       {std::pair{"n00100", "n00200"}, {"changed", "changed"}, {"a", "n00001"}, {"n03990", "z"}}) {
    std::copy_n(items.TextKey(1, from), low.size(), low.begin());
    std::copy_n(items.TextKey(1, to), high.size(), high.begin());
    items->SetRange(low.data(), high.data(), 1, 1, false, false);
    std::multiset<std::string> expected;
    for (const auto& [id, name] : model) {
      if (name >= from && name <= to) expected.insert(name);
    }
    std::multiset<std::string> seen;
    items->First();
    while (items.Next()) seen.insert(items.Text(1));
    EXPECT_EQ(seen, expected) << from << ".." << to;
    EXPECT_EQ(items->GetRecordCount(), static_cast<int64_t>(expected.size()));
  }
}

// Two multi-user sessions of one process on one file: each its own
// database data and connection slot; the second finds the first's changes
// and its conflicts are reported, not overwritten.
// A table of the file that no cursor holds open has not read its
// definitions: dropping it, directly or by creating it again, reads them
// first, so that the session forgets its fields' sequence values.
TEST_F(LocalCursorDiskTest, TablesNoCursorHoldsAreDroppedAndCreatedAgain) {
  CreateFileWithItems();
  auto s = Session();
  s->SetConnected(true);
  std::vector<int32_t> fieldIDs;
  {
    OpenCursor items = OpenTableCursor(*s, "Items");
    ASSERT_EQ(items.InsertItem(1, "a", 1), rcOK);
    for (int32_t i = 0; i < items->FieldDefs().GetCount(); ++i) {
      fieldIDs.push_back(items->FieldDefs().GetFieldDef(i)->ObjectID);
      s->StoreSequenceValue(fieldIDs.back(), 7);
    }
  }
  test::CreateItemTable(*s, "Items");
  for (const int32_t id : fieldIDs) EXPECT_EQ(s->FindSequenceValueByID(id), nullptr) << id;
  EXPECT_EQ(OpenTableCursor(*s, "Items")->GetRecordCount(), 0);

  TZDBLocalCursor cursor;
  cursor.SetSession(s.get());
  cursor.SetTableName("Items");
  cursor.DeleteTable();
  EXPECT_FALSE(s->TableExists("Items"));
  s->SetConnected(false);
  s->SetConnected(true);
  EXPECT_FALSE(s->TableExists("Items"));
}

// The cursors of a table share one copy of its field and constraint
// definitions: a rename through one of them, or the key constraint of a
// unique index it adds, is what every cursor opened after it shows (a
// rename in the physical and the visible list, by which it reads and
// projects), while a cursor opened before keeps the field definitions it
// opened with.
TEST_F(LocalCursorDiskTest, ACursorOpenedAfterARenameShowsTheNewName) {
  CreateFileWithItems();
  auto s = Session();
  s->SetConnected(true);
  OpenCursor before = OpenTableCursor(*s, "Items");
  ASSERT_EQ(before.InsertItem(1, "a", 5), rcOK);
  before->RenameField("QTY", "Count");
  EXPECT_EQ(before->FieldDefs().GetFieldDef(2)->Name, "QTY");
  OpenCursor after = OpenTableCursor(*s, "Items");
  EXPECT_EQ(after->FieldDefs().GetFieldDef(2)->Name, "Count");
  EXPECT_EQ(after->VisibleFieldDefs().GetFieldDef(2)->Name, "Count");
  after->SetProjection({"Count"}, {""});
  after->First();
  ASSERT_EQ(after->GetRecord(grmNext), grrFound);
  int32_t count = 0;
  after->GetFieldData(0, &count, after->RecordBuffer());
  EXPECT_EQ(count, 5);

  const int32_t constraints = after->ConstraintDefs().GetCount();
  TZDBIndexDef unique;
  unique.Name = "ByCount";
  unique.SetColumns({"Count"}, {""}, {""});
  unique.Unique = 1;
  before->AddIndex(unique);
  OpenCursor last = OpenTableCursor(*s, "Items");
  ASSERT_EQ(last->ConstraintDefs().GetCount(), constraints + 1);
  EXPECT_EQ(last->ConstraintDefs().Get(constraints)->Name, "C_Unique$Count");
  s->SetConnected(false);
}

// A disk table whose creation fails reports its own error, leaves no table
// of the name (in the process nor in the file) and no table data behind; the
// name can then be used.
TEST_F(LocalCursorDiskTest, ACreateThatFailsReportsItsErrorAndLeavesNothing) {
  CreateFileWithItems();
  auto s = Session();
  s->SetConnected(true);
  struct Field {
    const char* name;
    TZDBSQLDataType type;
    int32_t size;
  };
  struct Case {
    const char* what;
    std::string name;
    std::vector<Field> fields;
    int32_t code;
  };
  const Case cases[] = {
      {"a record too large for a page",
       "Wide",
       {{"A", dtString, 2000}, {"B", dtString, 2000}, {"C", dtString, 2000}},
       ecRecordTooLargeForPage},
      // A memo field made without a block size.
      {"a BLOB block size of 0", "Memos", {{"Memo", dtMemo, 0}}, ecFieldBlobBlockSizeZero},
      {"a name over 255 characters",
       std::string(256, 'T'),
       {{"A", dtInteger, 0}},
       ecDiskTableCreateNameTooLong},
  };
  const auto definitions = [](const std::vector<Field>& list) {
    auto fields = std::make_unique<TZDBFieldDefs>();
    for (const Field& f : list) {
      TZDBFieldDef* def = fields->AddFieldDef();
      def->Name = f.name;
      def->SetDataType(f.type, f.size);
      def->BlockSize = 0;
    }
    return fields;
  };
  const int32_t tableDatas = s->DatabaseData()->TableDataCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TZDBLocalCursor cursor;
    cursor.SetSession(s.get());
    cursor.SetTableName(c.name);
    std::unique_ptr<TZDBFieldDefs> fields = definitions(c.fields);
    TZDBIndexDefs indexes;
    TZDBConstraintDefs constraints;
    EXPECT_EQ(test::NativeErrorOf([&] { cursor.CreateTable(*fields, indexes, constraints); }),
              c.code);
    EXPECT_FALSE(s->TableExists(c.name));
    EXPECT_EQ(s->DatabaseData()->TableDataCount(), tableDatas);
    EXPECT_EQ(cursor.GetTableData(), nullptr);
  }
  // The names are free: tables of them are made, and are in the file.
  std::unique_ptr<TZDBFieldDefs> fields = definitions({{"A", dtString, 20}});
  TZDBIndexDefs indexes;
  TZDBConstraintDefs constraints;
  for (const char* name : {"Wide", "Memos"}) {
    TZDBLocalCursor cursor;
    cursor.SetSession(s.get());
    cursor.SetTableName(name);
    cursor.CreateTable(*fields, indexes, constraints);
  }
  s->SetConnected(false);
  s->SetConnected(true);
  std::vector<std::string> names;
  s->GetTableNames(names);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Items", "Memos", "Wide"}));
}

// A batch through the cursor writes the file at its end, inside the
// database's section; a cancelled batch leaves the table as it was, its
// record count too.
TEST_F(LocalCursorDiskTest, BatchesEndOrAreCancelledThroughTheCursor) {
  CreateFileWithItems();
  {
    auto s = Session();
    s->SetConnected(true);
    OpenCursor items = OpenTableCursor(*s, "Items");
    items->BeginBatchUpdate();
    for (int32_t id = 1; id <= 3; ++id) ASSERT_EQ(items.InsertItem(id, "cancelled", id), rcOK);
    items->CancelBatchUpdate();
    EXPECT_FALSE(items->InBatchUpdate());
    EXPECT_EQ(items->GetRecordCount(), 0);
    items->First();
    EXPECT_FALSE(items.Next());
    items->BeginBatchUpdate();
    for (int32_t id = 4; id <= 5; ++id) ASSERT_EQ(items.InsertItem(id, "kept", id), rcOK);
    items->EndBatchUpdate();
    EXPECT_FALSE(items->InBatchUpdate());
    EXPECT_EQ(items->GetRecordCount(), 2);
  }
  auto s = Session();
  s->SetConnected(true);
  OpenCursor items = OpenTableCursor(*s, "Items");
  EXPECT_EQ(items->GetRecordCount(), 2);
  items->First();
  std::vector<int32_t> ids;
  while (items.Next()) ids.push_back(*items.Int(0));
  EXPECT_EQ(ids, (std::vector<int32_t>{4, 5}));
}

// The dataset layer asks whether a record would pass the table's
// constraints before it posts it; a unique key is looked up in its index,
// inside the database's section.
TEST_F(LocalCursorDiskTest, ConstraintsAreCheckedBeforeThePost) {
  Session()->CreateDatabase();
  auto s = Session();
  s->SetConnected(true);
  {
    TZDBLocalCursor creator;
    creator.SetSession(s.get());
    creator.SetTableName("Items");
    TZDBFieldDefs fields;
    TZDBIndexDefs indexes;
    TZDBConstraintDefs constraints;
    test::ItemDefinitions(fields, indexes, constraints);
    TZDBConstraintDefUnique* unique = constraints.AddUnique();
    unique->Name = "UniqueID";
    unique->Pairs[2].Name = "ByID";
    unique->Columns.push_back({"ID", 0});
    creator.CreateTable(fields, indexes, constraints);
  }
  OpenCursor items = OpenTableCursor(*s, "Items");
  ASSERT_EQ(items.InsertItem(1, "a", 1), rcOK);
  struct Case {
    int32_t id;
    const char* name;
    bool passes;
  } cases[] = {{1, "b", false}, {2, "b", true}, {2, nullptr, false}};
  for (const Case& c : cases) {
    items->InitRecordBuffer(items.Buffer.data(), true);
    items.SetInt(0, c.id);
    if (c.name) items.SetText(1, c.name);
    EXPECT_EQ(items->ConstraintsSatisfied(true), c.passes) << c.id;
  }
}

TEST_F(LocalCursorDiskTest, TwoMultiUserSessionsOnOneFile) {
  CreateFileWithItems();
  auto a = Session("A", true);
  auto b = Session("B", true);
  a->SetConnected(true);
  b->SetConnected(true);
  ASSERT_NE(a->DatabaseData(), b->DatabaseData());
  OpenCursor ca = OpenTableCursor(*a, "Items");
  OpenCursor cb = OpenTableCursor(*b, "Items");
  for (OpenCursor* c : {&ca, &cb}) GiveShortBudgets(*c);
  for (int32_t id = 1; id <= 3; ++id) ASSERT_EQ(ca.InsertItem(id, "a", id), rcOK);
  ca->SetIndexName("ByID");
  cb->SetIndexName("ByID");
  ASSERT_TRUE(cb.Seek(0, 2));
  EXPECT_EQ(cb.Int(2), 2);

  // B edits record 1: A cannot edit it meanwhile (-12); after B's post A's
  // stale copy is refused (-4).
  ASSERT_TRUE(ca.Seek(0, 1));
  ca.KeepOld();
  ASSERT_TRUE(cb.Seek(0, 1));
  cb.KeepOld();
  cb->EditRecord();
  ASSERT_EQ(cb->ResultCode(), rcOK);
  ca->EditRecord();
  EXPECT_EQ(ca->ResultCode(), rcRecordLocked);
  cb.SetInt(2, 100);
  cb->PostRecord(false);
  ASSERT_EQ(cb->ResultCode(), rcOK);
  ca->EditRecord();
  EXPECT_EQ(ca->ResultCode(), rcChangedForEdit);
  ca.SetInt(2, 7);
  ca->PostRecord(false);
  EXPECT_EQ(ca->ResultCode(), rcChangedForEdit);

  // B deletes record 2; A's post and delete find it gone.
  ASSERT_TRUE(ca.Seek(0, 2));
  ca.KeepOld();
  ASSERT_TRUE(cb.Seek(0, 2));
  cb->DeleteRecord();
  ASSERT_EQ(cb->ResultCode(), rcOK);
  ca->EditRecord();
  EXPECT_EQ(ca->ResultCode(), rcVanishedForEdit);
  ca->PostRecord(false);
  EXPECT_EQ(ca->ResultCode(), rcVanishedForEdit);
  ca->DeleteRecord();
  EXPECT_EQ(ca->ResultCode(), rcVanishedForDelete);
  ca->CloseTable();
  cb->CloseTable();
}

// A walk in key order steps on from where its record stands now, whatever
// changed between two of its steps: a change through another cursor of the
// session, or (multi-user) one committed by another connection with its own
// cache, as another process would. The record the walk stands on or the
// next one deleted, one inserted between them, the next moved away, the
// current moved ahead over two others; each several times, on records
// stored in shuffled order over many pages.
TEST_F(LocalCursorDiskTest, AWalkInKeyOrderFollowsChangesBetweenItsSteps) {
  enum class Change { DeleteCurrent, DeleteNext, InsertBetween, MoveNextAway, MoveCurrentAhead };
  const struct {
    const char* name;
    Change change;
  } changes[] = {{"delete current", Change::DeleteCurrent},
                 {"delete next", Change::DeleteNext},
                 {"insert between", Change::InsertBetween},
                 {"move next away", Change::MoveNextAway},
                 {"move current ahead", Change::MoveCurrentAhead}};
  for (const bool multiUser : {false, true}) {
    for (const auto& c : changes) {
      SCOPED_TRACE(std::string(c.name) + (multiUser ? ", another connection" : ", one session"));
      TWalkSessions sessions = FreshWalkSessions(multiUser);
      auto& walking = sessions.walking;
      auto& other = sessions.other;
      if (multiUser) {
        ASSERT_NE(other->DatabaseData(), walking->DatabaseData());
      }
      OpenCursor changer = OpenTableCursor(multiUser ? *other : *walking, "Items");
      OpenCursor walker = OpenTableCursor(*walking, "Items");
      for (OpenCursor* cursor : {&changer, &walker}) GiveShortBudgets(*cursor);
      std::vector<int32_t> ids;
      for (int32_t id = 10; id <= 3000; id += 10) ids.push_back(id);
      std::shuffle(ids.begin(), ids.end(), std::mt19937(41));
      std::set<int32_t> model;
      (multiUser ? *other : *walking).StartTransaction();
      for (const int32_t id : ids) {
        ASSERT_EQ(changer.InsertItem(id, NameOf(id), id), rcOK);
        model.insert(id);
      }
      (multiUser ? *other : *walking).Commit(true);
      changer->SetIndexName("ByID");
      walker->SetIndexName("ByID");
      const auto rekey = [&](int32_t from, int32_t to) {
        ASSERT_TRUE(changer.Seek(0, from));
        changer.KeepOld();
        changer->EditRecord();
        changer.SetInt(0, to);
        changer->PostRecord(false);
        ASSERT_EQ(changer->ResultCode(), rcOK);
        model.erase(from);
        model.insert(to);
      };
      walker->First();
      std::vector<int32_t> seen;
      std::vector<int32_t> expected;
      int32_t current = INT32_MIN;
      for (int32_t step = 0; walker.Next(); ++step) {
        ASSERT_LT(step, 1000);
        seen.push_back(*walker.Int(0));
        const auto after = model.upper_bound(current);
        expected.push_back(after == model.end() ? -1 : *after);
        current = *walker.Int(0);
        const auto next = model.upper_bound(current);
        if (step % 7 != 3 || next == model.end()) continue;
        switch (c.change) {
          case Change::DeleteCurrent:
          case Change::DeleteNext: {
            const int32_t gone = c.change == Change::DeleteCurrent ? current : *next;
            ASSERT_TRUE(changer.Seek(0, gone));
            changer->DeleteRecord();
            ASSERT_EQ(changer->ResultCode(), rcOK);
            model.erase(gone);
            break;
          }
          case Change::InsertBetween:
            ASSERT_EQ(changer.InsertItem(current + 1, NameOf(current + 1), 0), rcOK);
            model.insert(current + 1);
            break;
          case Change::MoveNextAway:
            rekey(*next, *next + 100000);
            break;
          case Change::MoveCurrentAhead:
            rekey(current, current + 25);
            current += 25;
            break;
        }
      }
      EXPECT_EQ(seen, expected);
      EXPECT_GT(seen.size(), 200u);
      walker->CloseTable();
      changer->CloseTable();
    }
  }
}

// The index steps inside a leaf by moving the entry number of the path it
// handed out, the records ahead of it found in the walk's direction: a step
// the other way right after one, at every position, reads the row before
// (after) the one the walk stands on, and the walk goes on from there.
TEST_F(LocalCursorDiskTest, AWalkInKeyOrderTurnsRoundAtEveryPosition) {
  TWalkSessions sessions = FreshWalkSessions(false);
  OpenCursor items = OpenTableCursor(*sessions.walking, "Items");
  std::vector<int32_t> ids;
  for (int32_t id = 3; id <= 1200; id += 3) ids.push_back(id);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(17));
  sessions.walking->StartTransaction();
  for (const int32_t id : ids) ASSERT_EQ(items.InsertItem(id, NameOf(id), id), rcOK);
  sessions.walking->Commit(true);
  std::sort(ids.begin(), ids.end());
  items->SetIndexName("ByID");
  items->First();
  for (size_t at = 0; at < ids.size(); ++at) {
    ASSERT_TRUE(items.Next());
    ASSERT_EQ(*items.Int(0), ids[at]);
    if (at == 0) continue;
    ASSERT_TRUE(items.Prior());
    ASSERT_EQ(*items.Int(0), ids[at - 1]) << "back from " << ids[at];
    ASSERT_TRUE(items.Next());
    ASSERT_EQ(*items.Int(0), ids[at]) << "on again from " << ids[at - 1];
  }
  EXPECT_FALSE(items.Next());
  items->Last();
  for (size_t at = ids.size(); at-- > 0;) {
    ASSERT_TRUE(items.Prior());
    ASSERT_EQ(*items.Int(0), ids[at]);
    if (at + 1 == ids.size()) continue;
    ASSERT_TRUE(items.Next());
    ASSERT_EQ(*items.Int(0), ids[at + 1]) << "on from " << ids[at];
    ASSERT_TRUE(items.Prior());
    ASSERT_EQ(*items.Int(0), ids[at]) << "back again from " << ids[at + 1];
  }
  EXPECT_FALSE(items.Prior());
  items->CloseTable();
}

// A walk in storage order sees every record it has not reached yet and none
// deleted between two of its steps: the record it stands on, the next one,
// or the next sixty (a whole page of them emptied and let go), through
// another cursor of the session or (multi-user) another connection.
TEST_F(LocalCursorDiskTest, AWalkInStorageOrderSkipsWhatWasDeletedBetweenItsSteps) {
  const struct {
    const char* name;
    int32_t from;  // 0: the record the walk stands on, 1: the next one
    int32_t count;
  } changes[] = {{"delete current", 0, 1}, {"delete next", 1, 1}, {"delete next sixty", 1, 60}};
  for (const bool multiUser : {false, true}) {
    for (const auto& c : changes) {
      SCOPED_TRACE(std::string(c.name) + (multiUser ? ", another connection" : ", one session"));
      TWalkSessions sessions = FreshWalkSessions(multiUser);
      auto& walking = sessions.walking;
      auto& other = sessions.other;
      OpenCursor changer = OpenTableCursor(multiUser ? *other : *walking, "Items");
      OpenCursor walker = OpenTableCursor(*walking, "Items");
      for (OpenCursor* cursor : {&changer, &walker}) GiveShortBudgets(*cursor);
      std::vector<int32_t> ids;
      for (int32_t id = 10; id <= 3000; id += 10) ids.push_back(id);
      std::shuffle(ids.begin(), ids.end(), std::mt19937(43));
      (multiUser ? *other : *walking).StartTransaction();
      for (const int32_t id : ids) ASSERT_EQ(changer.InsertItem(id, NameOf(id), id), rcOK);
      (multiUser ? *other : *walking).Commit(true);
      changer->SetIndexName("ByID");
      std::vector<int32_t> order;
      walker->First();
      while (walker.Next()) order.push_back(*walker.Int(0));
      ASSERT_EQ(order.size(), ids.size());
      std::set<int32_t> deleted;
      std::vector<int32_t> seen;
      walker->First();
      for (size_t at = 0; walker.Next(); ++at) {
        ASSERT_LT(at, order.size());
        seen.push_back(*walker.Int(0));
        while (at < order.size() && order[at] != seen.back()) ++at;
        if (at % 9 != 4) continue;
        for (size_t k = at + c.from; k < std::min(order.size(), at + c.from + c.count); ++k) {
          ASSERT_TRUE(changer.Seek(0, order[k]));
          changer->DeleteRecord();
          ASSERT_EQ(changer->ResultCode(), rcOK);
          deleted.insert(order[k]);
        }
      }
      std::vector<int32_t> expected;
      for (size_t k = 0; k < order.size(); ++k) {
        // A record deleted after the walk read it was seen.
        if (!deleted.contains(order[k]) ||
            std::find(seen.begin(), seen.end(), order[k]) != seen.end()) {
          expected.push_back(order[k]);
        }
      }
      EXPECT_EQ(seen, expected);
      EXPECT_GT(deleted.size(), 20u);
      walker->CloseTable();
      changer->CloseTable();
    }
  }
}

// A rolled-back transaction leaves the table as the file holds it, seen
// through the cursor: the autoincrement counter and the record count after
// inserts and after the table was emptied, the indexes after one was added
// (the cursor ordered by it is back in storage order), also once the file
// is opened again.
TEST_F(LocalCursorDiskTest, ARollbackLeavesWhatTheFileHolds) {
  Session()->CreateDatabase();
  auto s = Session();
  s->SetConnected(true);
  {
    TZDBFieldDefs fields;
    TZDBFieldDef* counter = fields.AddFieldDef();
    counter->Name = "AUTO";
    counter->SetDataType(dtAutoIncInteger, 0);
    TZDBFieldDef* name = fields.AddFieldDef();
    name->Name = "NAME";
    name->SetDataType(dtString, 20);
    TZDBIndexDefs indexes;
    auto byAuto = std::make_unique<TZDBIndexDef>();
    byAuto->Name = "ByAuto";
    byAuto->SetColumns({"AUTO"}, {""}, {""});
    byAuto->Unique = 1;
    indexes.AddDef(std::move(byAuto));
    TZDBConstraintDefs constraints;
    TZDBLocalCursor creator;
    creator.SetSession(s.get());
    creator.SetTableName("Seq");
    creator.CreateTable(fields, indexes, constraints);
  }
  OpenCursor seq = OpenTableCursor(*s, "Seq");
  // The autoincrement value the new row got.
  const auto insert = [&](const std::string& name) {
    seq->InitRecordBuffer(seq.Buffer.data(), true);
    seq.SetText(1, name);
    seq->InsertRecord();
    seq->PostRecord(true);
    EXPECT_EQ(seq->ResultCode(), rcOK);
    return seq.Int(0).value_or(-1);
  };
  for (int32_t i = 0; i < 5; ++i) insert("kept");
  s->StartTransaction();
  for (int32_t i = 0; i < 10; ++i) insert("gone");
  s->Rollback();
  EXPECT_EQ(seq->GetRecordCount(), 5);
  EXPECT_EQ(insert("after inserts"), 6);

  s->StartTransaction();
  seq->EmptyTable();
  s->Rollback();
  seq.Open();
  EXPECT_EQ(seq->GetRecordCount(), 6);
  EXPECT_EQ(insert("after emptying"), 7);

  s->StartTransaction();
  seq.AddIndex("ByName", "NAME");
  seq->SetIndexName("ByName");
  ASSERT_TRUE(seq->HasIndex());
  s->Rollback();
  EXPECT_EQ(seq->IndexID(), -1);
  EXPECT_EQ(seq->IndexDefs().FindByName("ByName"), nullptr);
  EXPECT_EQ(seq->GetIndexDefs()->GetCount(), 1);
  seq->First();
  int32_t rows = 0;
  while (seq.Next()) ++rows;
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(insert("after the index"), 8);
  seq->CloseTable();
  s->SetConnected(false);

  s->SetConnected(true);
  seq = OpenTableCursor(*s, "Seq");
  EXPECT_EQ(seq->GetRecordCount(), 8);
  EXPECT_EQ(seq->GetIndexDefs()->GetCount(), 1);
  EXPECT_EQ(insert("reopened"), 9);
  ASSERT_NO_THROW(CheckTableIntegrity(*seq));
  seq->CloseTable();
}

// A session that leaves inside its transaction has its changes rolled back,
// also while other sessions stay connected: its connection slot goes to the
// next session, whose first commit would otherwise write them.
TEST_F(LocalCursorDiskTest, ASessionLeavingInsideATransactionLeavesNothingBehind) {
  CreateFileWithItems();
  auto a = Session("shared", true);
  auto b = Session("shared", true);
  a->SetConnected(true);
  b->SetConnected(true);
  ASSERT_EQ(a->DatabaseData(), b->DatabaseData());
  const int32_t slot = a->SessionID();
  {
    OpenCursor items = OpenTableCursor(*a, "Items");
    a->StartTransaction();
    for (int32_t id = 1; id <= 5; ++id) ASSERT_EQ(items.InsertItem(id, "a", id), rcOK);
    items->CloseTable();
  }
  a->SetConnected(false);
  EXPECT_FALSE(a->InTransaction());
  auto c = Session("shared", true);
  c->SetConnected(true);
  ASSERT_EQ(c->SessionID(), slot);
  {
    OpenCursor items = OpenTableCursor(*c, "Items");
    ASSERT_EQ(items.InsertItem(100, "c", 1), rcOK);
    EXPECT_EQ(items->GetRecordCount(), 1);
    items->CloseTable();
  }
  c->SetConnected(false);
  b->SetConnected(false);
  auto reader = Session();
  reader->SetConnected(true);
  OpenCursor items = OpenTableCursor(*reader, "Items");
  EXPECT_EQ(items->GetRecordCount(), 1);
  ASSERT_NO_THROW(CheckTableIntegrity(*items));
  items->CloseTable();
}

// A second process edits record 1 (its table edit lock and the record lock)
// and holds the table's read lock: this one's edit of the record is refused
// with -12, a delete or a post (which need the table's write lock) with -13,
// within short budgets; once the other process lets go, both go through.
TEST_F(LocalCursorDiskTest, LocksHeldByAnotherProcess) {
  CreateFileWithItems();
  {
    auto s = Session("setup", true);
    s->SetConnected(true);
    OpenCursor items = OpenTableCursor(*s, "Items");
    for (int32_t id = 1; id <= 3; ++id) ASSERT_EQ(items.InsertItem(id, "p", id), rcOK);
    items->CloseTable();
    s->SetConnected(false);
  }
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 1;
    try {
      auto s = Session("child", true);
      s->SetConnected(true);
      OpenCursor items = OpenTableCursor(*s, "Items");
      items->SetIndexName("ByID");
      if (items.Seek(0, 1)) {
        items->EditRecord();
        if (items->ResultCode() == rcOK && items->LockTable(ltRead, {1, 0}, TZDBEditLocks::Ignore))
          code = 0;
      }
      const char byte = static_cast<char>(code);
      (void)!write(ready[1], &byte, 1);
      char go;
      (void)!read(done[0], &go, 1);
      items->UnlockTable(ltRead, {});
      items->CancelRecord(false);
      items->CloseTable();
      s->SetConnected(false);
    } catch (...) {
      code = 2;
      const char byte = static_cast<char>(code);
      (void)!write(ready[1], &byte, 1);
    }
    _exit(code);
  }
  char childState = 9;
  ASSERT_EQ(read(ready[0], &childState, 1), 1);
  ASSERT_EQ(childState, 0);

  // No wait is real: the lock manager's and the cursor's sleeps only move
  // this clock.
  rtl::TManualClock clock;
  rtl::TScopedClock scopedClock(clock);
  auto s = Session("parent", true);
  s->SetConnected(true);
  OpenCursor items = OpenTableCursor(*s, "Items");
  TZDBCursorRetryBudgets budgets;
  budgets.EditTable = {2, 2};
  budgets.Record = {2, 2};
  budgets.Delete = {2, 1};
  items->SetBudgets(budgets);
  items->SetIndexName("ByID");
  ASSERT_TRUE(items.Seek(0, 1));
  items->EditRecord();
  EXPECT_EQ(items->ResultCode(), rcRecordLocked);
  ASSERT_TRUE(items.Seek(0, 3));
  items->DeleteRecord();
  EXPECT_EQ(items->ResultCode(), rcTableLocked);
  EXPECT_EQ(items.InsertItem(4, "refused", 4), rcTableLocked);

  const char go = 1;
  ASSERT_EQ(write(done[1], &go, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Released: now the edit and the delete go through.
  ASSERT_TRUE(items.Seek(0, 1));
  items->EditRecord();
  EXPECT_EQ(items->ResultCode(), rcOK);
  items->CancelRecord(false);
  ASSERT_TRUE(items.Seek(0, 3));
  items->DeleteRecord();
  EXPECT_EQ(items->ResultCode(), rcOK);
  items->CloseTable();
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

}  // namespace
}  // namespace zdb
