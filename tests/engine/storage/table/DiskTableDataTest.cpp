// The disk table data: tables created, opened, changed, reopened, emptied,
// renamed and dropped in a database file, their stored counters, repair on
// open, batches, transactions and two processes sharing a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/catalog/ZDBInternalFile.h"
#include "engine/storage/record/ZDBDiskBlobManager.h"
#include "engine/storage/record/ZDBDiskRecordManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::CatalogDiskTest;
using test::CheckItems;
using test::DiskCursor;
using test::DiskSession;
using test::ItemModel;
using test::ItemRow;
using test::MakeItem;
using test::NativeErrorOf;

class DiskTableDataTest : public CatalogDiskTest {
 protected:
  void SetUp() override {
    CatalogDiskTest::SetUp();
    CreateDatabase(8);
    Connect();
  }
  void TearDown() override {
    cursors_.clear();
    Disconnect();
    os::TFileFaults::Reset();
    CatalogDiskTest::TearDown();
  }

  void Connect(bool multiUser = false) {
    data_ = NewData(8);
    session_ = std::make_unique<DiskSession>(data_.get(), multiUser);
    data_->ConnectSession(session_.get());
  }
  void Disconnect() {
    if (!data_) return;
    cursors_.clear();
    data_->DisconnectSession(session_.get());
    session_.reset();
    data_.reset();
  }
  void Reopen() {
    Disconnect();
    Connect();
  }
  DiskCursor& Open(const std::string& name = "Items", bool exclusive = false) {
    cursors_.push_back(std::make_unique<DiskCursor>(session_.get(), name));
    cursors_.back()->Open(*data_, exclusive);
    return *cursors_.back();
  }
  void CreateItems(const std::string& name = "Items") {
    test::CreateItemsTable(*data_, *session_, name);
  }
  // Inserts the rows first .. last, each in its own commit.
  static void InsertItems(DiskCursor& cursor, ItemModel& model, int32_t first, int32_t last,
                          int32_t memoEvery = 0) {
    for (int32_t id = first; id <= last; ++id) {
      const ItemRow row = MakeItem(id, 0, memoEvery);
      ASSERT_TRUE(cursor.InsertItem(row)) << id;
      model[id] = row;
    }
  }
  std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    data_->GetTableNames(names);
    return names;
  }
  // The stored indexes of the table, in order.
  static std::vector<std::string> IndexNames(TZDBTableData& table) {
    std::vector<std::string> names;
    const TZDBIndexDefs& defs = table.IndexDefs();
    for (int32_t i = 0; i < defs.GetCount(); ++i) {
      if (defs.GetDef(i)->Temporary == 0) names.push_back(defs.GetDef(i)->Name);
    }
    return names;
  }
  static void CreateIndex(DiskCursor& cursor, const char* name, const char* field) {
    TZDBIndexDef def;
    def.Name = name;
    def.SetColumns({field}, {""}, {""});
    cursor.Table()->CreateIndex(def, &cursor);
  }
  // Drops the table; no cursor may have it open.
  void DropTable(const std::string& name = "Items") {
    DiskCursor cursor(session_.get(), name);
    cursor.Open(*data_);
    cursor.Detach();
    data_->GetTableData(cursor)->DropTable(&cursor, false);
    data_->ReleaseTableData(data_->FindTableData(cursor));
  }

  std::unique_ptr<TZDBDiskDatabaseData> data_;
  std::unique_ptr<DiskSession> session_;
  std::vector<std::unique_ptr<DiskCursor>> cursors_;
};

TEST_F(DiskTableDataTest, RowsAndBothIndexesSurviveAReopen) {
  CreateItems();
  ItemModel model;
  {
    DiskCursor& cursor = Open();
    InsertItems(cursor, model, 1, 10000, 97);
  }
  Reopen();
  DiskCursor& cursor = Open();
  EXPECT_EQ(CheckItems(cursor, model), "");
  for (int32_t id : {1, 97, 5000, 9991, 10000}) {
    ASSERT_TRUE(cursor.SeekID(id)) << id;
    EXPECT_EQ(cursor.Item(), model[id]) << id;
  }
  EXPECT_FALSE(cursor.SeekID(10001));
}

TEST_F(DiskTableDataTest, UpdatesAndDeletesKeepRecordsIndexesAndMemosInStep) {
  CreateItems();
  ItemModel model;
  DiskCursor& cursor = Open();
  InsertItems(cursor, model, 1, 300, 3);
  for (int32_t id = 1; id <= 300; id += 7) {
    ItemRow row = MakeItem(id, 1, 2);  // memos come, change and go
    ASSERT_TRUE(cursor.UpdateItem(row)) << id;
    model[id] = row;
  }
  for (int32_t id = 2; id <= 300; id += 5) {
    ASSERT_TRUE(cursor.SeekID(id));
    ASSERT_TRUE(cursor.Delete()) << id;
    model.erase(id);
  }
  EXPECT_EQ(CheckItems(cursor, model), "");
  Reopen();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

TEST_F(DiskTableDataTest, DeletingTheOnlyRecordLeavesTheCursorBeforeTheFirst) {
  CreateItems();
  DiskCursor& cursor = Open();
  ASSERT_TRUE(cursor.InsertItem(MakeItem(1)));
  ASSERT_TRUE(cursor.SeekID(1));
  ASSERT_TRUE(cursor.Delete());
  EXPECT_TRUE(cursor.Bof());
  EXPECT_FALSE(cursor.Eof());
  EXPECT_EQ(cursor.Table()->GetPhysicalRecordCount(cursor.SessionID()), 0);
}

// Dropping gives every page of the table back: the free-space map is as it
// was before the table was made, but for the pages of the table list (each
// change of the list writes it to new pages).
TEST_F(DiskTableDataTest, DropFreesEveryPageOfTheTable) {
  Disconnect();
  const auto mapBefore = UsedPagesBesideTableList();
  Connect();
  CreateItems();
  {
    ItemModel model;
    DiskCursor& cursor = Open();
    InsertItems(cursor, model, 1, 2000, 11);
  }
  cursors_.clear();
  DropTable();
  EXPECT_TRUE(TableNames().empty());
  Disconnect();
  EXPECT_TRUE(UsedPagesBesideTableList() == mapBefore);
}

TEST_F(DiskTableDataTest, EmptyTableResetsTheCountersAndFreesTheRows) {
  CreateItems();
  ItemModel model;
  {
    DiskCursor& cursor = Open();
    InsertItems(cursor, model, 1, 500, 5);
  }
  cursors_.clear();
  {
    DiskCursor cursor(session_.get(), "Items");
    TZDBTableData* table = data_->GetTableData(cursor);
    table->EmptyTable(&cursor);
    data_->ReleaseTableData(table);
  }
  Reopen();
  DiskCursor& cursor = Open();
  EXPECT_EQ(CheckItems(cursor, {}), "");
  EXPECT_EQ(cursor.Table()->ChangeCounter(), 0);
  model.clear();
  InsertItems(cursor, model, 1, 10, 2);
  EXPECT_EQ(CheckItems(cursor, model), "");
}

// A table whose last cursor closed keeps its definitions for the next one
// only while nothing changed them behind it: each case closes every cursor
// of the table, does something, and opens it again, which must show the
// rows and indexes the file holds.
TEST_F(DiskTableDataTest, ATableKeptWithoutCursorsIsReadAgainAfterAChange) {
  const std::vector<std::string> stored = {"idxPrimary", "idxName"};
  const std::vector<std::string> withPrice = {"idxPrimary", "idxName", "idxPrice"};
  const auto rename = [&](const std::string& from, const std::string& to) {
    DiskCursor cursor(session_.get(), from);
    TZDBTableData* table = data_->GetTableData(cursor);
    table->RenameTable(to, &cursor);
    data_->ReleaseTableData(table);
  };
  struct Case {
    const char* What;
    std::function<void(ItemModel&)> Between;
    std::vector<std::string> Indexes;
  };
  const Case cases[] = {
      {"nothing", [](ItemModel&) {}, stored},
      {"rows added by another cursor",
       [&](ItemModel& model) { InsertItems(Open(), model, 10, 12, 2); }, stored},
      {"an index made", [&](ItemModel&) { CreateIndex(Open(), "idxPrice", "Price"); }, withPrice},
      {"rows and an index made in a transaction rolled back",
       [&](ItemModel&) {
         session_->StartTransaction();
         ItemModel dropped;
         DiskCursor& cursor = Open();
         InsertItems(cursor, dropped, 10, 12, 2);
         CreateIndex(cursor, "idxPrice", "Price");
         cursors_.clear();
         session_->Rollback();
       },
       stored},
      {"rows added in a transaction committed",
       [&](ItemModel& model) {
         session_->StartTransaction();
         InsertItems(Open(), model, 10, 12, 2);
         cursors_.clear();
         session_->Commit(false);
       },
       stored},
      {"emptied",
       [&](ItemModel& model) {
         DiskCursor cursor(session_.get(), "Items");
         TZDBTableData* table = data_->GetTableData(cursor);
         table->EmptyTable(&cursor);
         data_->ReleaseTableData(table);
         model.clear();
       },
       stored},
      {"dropped and made again with an index more",
       [&](ItemModel& model) {
         DropTable();
         CreateItems();
         CreateIndex(Open(), "idxPrice", "Price");
         model.clear();
       },
       withPrice},
      {"the file closed and opened again under the same database, its rows changed then",
       [&](ItemModel& model) {
         data_->DisconnectSession(session_.get());
         session_ = std::make_unique<DiskSession>(data_.get(), false);
         data_->ConnectSession(session_.get());
         InsertItems(Open(), model, 10, 11);
       },
       stored},
      {"renamed, and another table renamed to its name",
       [&](ItemModel& model) {
         CreateItems("Other");
         model.clear();
         InsertItems(Open("Other"), model, 20, 21);
         cursors_.clear();
         rename("Items", "Gone");
         rename("Other", "Items");
         DropTable("Gone");
       },
       stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    CreateItems();
    ItemModel model;
    InsertItems(Open(), model, 1, 3, 2);
    cursors_.clear();
    c.Between(model);
    cursors_.clear();
    DiskCursor& cursor = Open();
    EXPECT_EQ(CheckItems(cursor, model), "");
    EXPECT_EQ(IndexNames(*cursor.Table()), c.Indexes);
    cursors_.clear();
    DropTable();
  }
}

// Names: a rename keeps the rows; a name in use, a name over 255
// characters and a table open elsewhere are refused, and nothing changes.
TEST_F(DiskTableDataTest, RenameAndItsRefusals) {
  CreateItems("Items");
  CreateItems("Other");
  ItemModel model;
  InsertItems(Open("Items"), model, 1, 20, 4);
  cursors_.clear();

  const auto rename = [&](const std::string& from, const std::string& to) {
    DiskCursor cursor(session_.get(), from);
    TZDBTableData* table = data_->GetTableData(cursor);
    struct Release {
      TZDBDatabaseData* data;
      TZDBTableData* table;
      ~Release() { data->ReleaseTableData(table); }
    } release{data_.get(), table};
    table->RenameTable(to, &cursor);
  };
  rename("Items", "Things");
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"Things", "Other"}));
  EXPECT_EQ(CheckItems(Open("Things"), model), "");

  struct Case {
    std::string from, to;
    int32_t code;
  };
  const std::vector<Case> refusals = {
      {"Other", "Things", ecCatalogRenameExists},
      {"Other", std::string(256, 'x'), ecDiskTableRenameNameTooLong},
      {"Things", "Elsewhere", ecDiskTableExclusiveCursors},  // a cursor has it open
  };
  for (const Case& c : refusals) {
    EXPECT_EQ(NativeErrorOf([&] { rename(c.from, c.to); }), c.code) << c.to.substr(0, 12);
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"Things", "Other"}));
  }
  // 255 characters fit, and the long name finds the table again.
  const std::string longest(255, 'L');
  rename("Other", longest);
  EXPECT_EQ(TableNames().back(), longest);
  EXPECT_NO_THROW(Open(longest));
  EXPECT_EQ(NativeErrorOf([&] { CreateItems(std::string(256, 'y')); }),
            ecDiskTableCreateNameTooLong);
  cursors_.clear();
  EXPECT_EQ(NativeErrorOf([&] { CreateItems("Things"); }), ecCatalogTableExists);
}

TEST_F(DiskTableDataTest, ExclusiveAccessWhileOtherCursorsHaveTheTable) {
  CreateItems();
  DiskCursor& shared = Open();
  DiskCursor exclusive(session_.get(), "Items");
  EXPECT_EQ(NativeErrorOf([&] { exclusive.Open(*data_, true); }), ecDiskTableExclusiveCursors);
  EXPECT_EQ(shared.Table()->CursorCount(), 1u);
  // Opened exclusively first, a second cursor of the same session passes.
  cursors_.clear();
  DiskCursor& first = Open("Items", true);
  DiskCursor& second = Open("Items", true);
  EXPECT_EQ(first.Table(), second.Table());
}

// A table whose stored record count disagrees with its record pages opens
// repaired when asked to, and the repair is stored.
TEST_F(DiskTableDataTest, RepairOnOpenMendsAWrongRecordCount) {
  CreateItems();
  ItemModel model;
  {
    DiskCursor& cursor = Open();
    InsertItems(cursor, model, 1, 700, 9);
    TZDBSectionGuard inside(data_->Section());
    // The stored count, 13 too high: the counter block is ChangeCounter,
    // then the count.
    uint8_t counters[8];
    int32_t offset = 0;
    cursor.Disk().DiskRecords()->SaveCounters(counters, offset);
    StoreI32(counters + 4, LoadI32(counters + 4) + 13);
    offset = 0;
    cursor.Disk().DiskRecords()->LoadCounters(counters, 8, offset);
    cursor.Disk().SaveMostUpdated(session_->SessionID());
    cursor.Disk().ApplySessionChanges(session_->SessionID(), false);
  }
  Reopen();
  {
    DiskCursor& cursor = Open();
    EXPECT_EQ(cursor.Table()->GetPhysicalRecordCount(cursor.SessionID()), 713);
  }
  Reopen();
  {
    DiskCursor cursor(session_.get(), "Items");
    cursor.SetOption(&TZDBCursorOptions::RepairOnOpen, true);
    cursor.Open(*data_);
    EXPECT_EQ(CheckItems(cursor, model), "");
  }
  Reopen();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

// A batch keeps its changes in the session until it ends: no page the file
// had is written (new pages may be taken, the file grows).
TEST_F(DiskTableDataTest, ABatchWritesNothingToTheFileUntilItsEnd) {
  CreateItems();
  ItemModel model;
  DiskCursor& cursor = Open();
  InsertItems(cursor, model, 1, 5, 2);
  const auto pages = [&](int32_t count) {
    std::vector<std::vector<uint8_t>> stored;
    for (int32_t pageNo = 2; pageNo < count; ++pageNo) {
      if (!data_->DiskPageManager()->IsMapPage(pageNo)) stored.push_back(StoredPage(pageNo));
    }
    return stored;
  };
  const int32_t count = data_->DiskPageManager()->GetHeader().TotalPageCount;
  const auto before = pages(count);
  cursor.SetBatch(true);
  InsertItems(cursor, model, 6, 400, 2);
  ASSERT_TRUE(cursor.SeekID(3));
  ASSERT_TRUE(cursor.Delete());
  model.erase(3);
  EXPECT_TRUE(pages(count) == before);
  cursor.SetBatch(false);
  {
    TZDBSectionGuard inside(data_->Section());
    cursor.Table()->ApplySessionChanges(session_->SessionID(), false);
  }
  EXPECT_FALSE(pages(count) == before);
  Reopen();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

// A change whose commit fails leaves nothing behind for the next one to
// commit: the session's pages and the counters come back from the file.
TEST_F(DiskTableDataTest, AFailedInsertIsNotCommittedByTheNextOne) {
  CreateItems();
  ItemModel model;
  DiskCursor& cursor = Open();
  InsertItems(cursor, model, 1, 10, 3);
  // A row that fits the table's pages: the commit's first write fails, and
  // so does its second try.
  os::TFileFaults::FailWrite(1, 28);
  os::TFileFaults::FailWrite(2, 28);
  EXPECT_ANY_THROW(cursor.InsertItem(MakeItem(11)));
  os::TFileFaults::Reset();
  EXPECT_EQ(cursor.Table()->GetPhysicalRecordCount(cursor.SessionID()), 10);
  InsertItems(cursor, model, 12, 12, 1);
  Reopen();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

TEST_F(DiskTableDataTest, TransactionsSpanTables) {
  CreateItems("A");
  CreateItems("B");
  DiskCursor& a = Open("A");
  DiskCursor& b = Open("B");
  ItemModel kept;
  InsertItems(a, kept, 1, 3, 2);
  session_->StartTransaction();
  ItemModel dropped;
  InsertItems(a, dropped, 4, 40, 2);
  InsertItems(b, dropped, 1, 40, 2);
  session_->Rollback();
  EXPECT_EQ(CheckItems(a, kept), "");
  EXPECT_EQ(CheckItems(b, {}), "");

  session_->StartTransaction();
  ItemModel inB;
  InsertItems(a, kept, 4, 40, 2);
  InsertItems(b, inB, 1, 40, 2);
  session_->Commit(false);
  Reopen();
  EXPECT_EQ(CheckItems(Open("A"), kept), "");
  EXPECT_EQ(CheckItems(Open("B"), inB), "");
}

// Inside a transaction the counters of its changes are stored once and then
// kept in memory until the commit: every way the transaction's pages or the
// counters are seen before its end must find them as a write per change
// would have left them.
TEST_F(DiskTableDataTest, CountersHeldByATransactionAreThereWhereverItsPagesAreSeen) {
  enum class Then { Commit, CloseReopenCommit, Rollback, RollbackThenInsert };
  const struct {
    const char* name;
    Then then;
  } cases[] = {
      {"committed", Then::Commit},
      {"the table closed and opened again inside the transaction", Then::CloseReopenCommit},
      {"rolled back", Then::Rollback},
      {"rolled back, then a row inserted on its own", Then::RollbackThenInsert},
  };
  int32_t round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "T" + std::to_string(++round);
    CreateItems(name);
    ItemModel model;
    ItemModel inTransaction;
    {
      DiskCursor& cursor = Open(name);
      InsertItems(cursor, model, 1, 3, 2);
      session_->StartTransaction();
      inTransaction = model;
      InsertItems(cursor, inTransaction, 4, 30, 2);
    }
    if (c.then == Then::CloseReopenCommit) {
      // The last cursor goes: the table's managers with it, the session's
      // pages stay.
      cursors_.clear();
      DiskCursor& again = Open(name);
      EXPECT_EQ(again.Table()->GetPhysicalRecordCount(again.SessionID()), 30);
      InsertItems(again, inTransaction, 31, 40, 2);
    }
    if (c.then == Then::Rollback || c.then == Then::RollbackThenInsert) {
      session_->Rollback();
      if (c.then == Then::RollbackThenInsert) InsertItems(*cursors_.back(), model, 41, 41, 2);
    } else {
      session_->Commit(false);
      model = inTransaction;
    }
    EXPECT_EQ(CheckItems(*cursors_.back(), model), "");
    Reopen();
    EXPECT_EQ(CheckItems(Open(name), model), "");
    {
      TZDBSectionGuard inside(data_->Section());
      EXPECT_NO_THROW(cursors_.back()->Disk().CheckIntegrity(session_->SessionID()));
    }
    cursors_.clear();
  }
}

// ---------------------------------------------------------------------------
// Index changes inside a transaction

enum class IndexChange { Create, Drop, CreateThenInsert };

struct IndexChangeCase {
  const char* Name;
  IndexChange Change;
  bool Commit;
  // Every cursor closed and the table opened again inside the transaction.
  bool ReopenInside = false;
};

void PrintTo(const IndexChangeCase& c, std::ostream* os) {
  *os << c.Name;
}

class DiskTableIndexTransactionTest : public DiskTableDataTest,
                                      public ::testing::WithParamInterface<IndexChangeCase> {
 protected:
  // Rows the cursor steps through from the start, with the days in order.
  static size_t DayOrderedRows(DiskCursor& cursor) {
    cursor.First();
    size_t seen = 0;
    int32_t last = 0;
    test::WalkBound bound;
    while (cursor.GetRecord(grmNext) == grrFound) {
      bound.Step();
      const int32_t day = cursor.Item().Day;
      if (day < last) return 0;
      last = day;
      ++seen;
    }
    return seen;
  }
};

// An index created or dropped inside a transaction. After a commit the
// table has the change; after a rollback it is exactly what the file holds
// (no index on pages given back, no index missing the rows written since),
// a cursor ordered by an index that is gone is back in storage order, and a
// temporary index of the session still orders its cursor. Rows are then
// inserted, changed, deleted and sought, another index is made, every index
// tree and the record count are checked before and after the file is
// opened again, and dropping the table gives back every page.
TEST_P(DiskTableIndexTransactionTest, TheTableIsWhatTheFileHolds) {
  const IndexChangeCase& c = GetParam();
  Disconnect();
  const auto mapBefore = UsedPagesBesideTableList();
  Connect();
  CreateItems();
  ItemModel model;
  DiskCursor* cursor = &Open();
  InsertItems(*cursor, model, 1, 300, 7);
  DiskCursor* sorted = &Open();
  bool created = false;
  std::string byDay;
  cursor->Table()->FindOrCreateIndexOnFields(*sorted, {"Day"}, {""}, {""}, created, byDay);
  ASSERT_TRUE(created);
  sorted->UseIndex(byDay);
  std::vector<std::string> indexes = {"idxPrimary", "idxName"};

  session_->StartTransaction();
  if (c.Change == IndexChange::Drop) {
    cursor->UseIndex("idxName");
    cursor->Table()->DropIndex(cursor->IndexID(), cursor);
  } else {
    CreateIndex(*cursor, "idxPrice", "Price");
  }
  ItemModel inTransaction = model;
  if (c.Change == IndexChange::CreateThenInsert) {
    InsertItems(*cursor, inTransaction, 301, 360, 5);
  }
  if (c.ReopenInside) {
    cursors_.clear();
    cursor = &Open();
    sorted = nullptr;
  }
  DiskCursor& ordered = Open();
  ordered.UseIndex(c.Change == IndexChange::Drop ? "idxName" : "idxPrice");
  if (c.Commit) {
    session_->Commit(false);
    model = inTransaction;
    if (c.Change == IndexChange::Drop) {
      indexes = {"idxPrimary"};
    } else {
      indexes.push_back("idxPrice");
    }
  } else {
    session_->Rollback();
    const TZDBIndexDef* def = cursor->Table()->IndexDefs().FindByName(
        c.Change == IndexChange::Drop ? "idxName" : "idxPrice");
    EXPECT_EQ(ordered.IndexID(), def ? def->ObjectID : -1);
    ordered.First();
    size_t seen = 0;
    test::WalkBound bound;
    while (ordered.GetRecord(grmNext) == grrFound) {
      bound.Step();
      ++seen;
    }
    EXPECT_EQ(seen, model.size());
  }
  TZDBTableData& table = *cursor->Table();
  EXPECT_EQ(IndexNames(table), indexes);
  if (sorted) {
    EXPECT_TRUE(sorted->HasIndex());
    EXPECT_EQ(DayOrderedRows(*sorted), model.size());
  }

  InsertItems(*cursor, model, 400, 520, 6);
  for (int32_t id = 1; id <= 520; id += 9) {
    if (!model.count(id)) continue;
    const ItemRow row = MakeItem(id, 1, 4);
    ASSERT_TRUE(cursor->UpdateItem(row)) << id;
    model[id] = row;
  }
  for (int32_t id = 2; id <= 520; id += 11) {
    if (!model.count(id)) continue;
    ASSERT_TRUE(cursor->SeekID(id));
    ASSERT_TRUE(cursor->Delete()) << id;
    model.erase(id);
  }
  for (int32_t id : {1, 2, 150, 300, 333, 360, 400, 519}) {
    EXPECT_EQ(cursor->SeekID(id), model.count(id) == 1) << id;
  }
  if (sorted) {
    EXPECT_EQ(DayOrderedRows(*sorted), model.size());
  }
  CreateIndex(*cursor, "idxDay", "Day");
  indexes.push_back("idxDay");
  EXPECT_EQ(CheckItems(*cursor, model, indexes), "");
  EXPECT_NO_THROW(test::CheckTableIntegrity(cursor->Disk(), *cursor));

  Reopen();
  DiskCursor& again = Open();
  EXPECT_EQ(IndexNames(*again.Table()), indexes);
  EXPECT_EQ(CheckItems(again, model, indexes), "");
  EXPECT_NO_THROW(test::CheckTableIntegrity(again.Disk(), again));
  cursors_.clear();
  DropTable();
  Disconnect();
  EXPECT_TRUE(UsedPagesBesideTableList() == mapBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiskTableIndexTransactionTest,
    ::testing::Values(IndexChangeCase{"CreateRolledBack", IndexChange::Create, false},
                      IndexChangeCase{"DropRolledBack", IndexChange::Drop, false},
                      IndexChangeCase{"CreateInsertRolledBack", IndexChange::CreateThenInsert,
                                      false},
                      IndexChangeCase{"CreateReopenRolledBack", IndexChange::Create, false, true},
                      IndexChangeCase{"DropReopenRolledBack", IndexChange::Drop, false, true},
                      IndexChangeCase{"CreateCommitted", IndexChange::Create, true},
                      IndexChangeCase{"DropCommitted", IndexChange::Drop, true},
                      IndexChangeCase{"CreateInsertCommitted", IndexChange::CreateThenInsert, true},
                      IndexChangeCase{"CreateReopenCommitted", IndexChange::Create, true, true}),
    [](const ::testing::TestParamInfo<IndexChangeCase>& info) { return info.param.Name; });

// The stored definitions are written whole, from those in memory. While a
// transaction holds changed ones, a field rename (stored at once) and
// another session's index changes are refused: they would store the
// transaction's uncommitted index with them, and its commit would store the
// old definitions over theirs. Nothing changes, the transaction's own
// session goes on, and once it has ended the others go through.
TEST_F(DiskTableDataTest, DefinitionChangesWaitForATransactionThatChangedIndexes) {
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    const std::string name = commit ? "Committed" : "RolledBack";
    Disconnect();
    Connect(true);
    DiskSession other(data_.get(), true);
    data_->ConnectSession(&other);
    CreateItems(name);
    ItemModel model;
    DiskCursor& cursor = Open(name);
    InsertItems(cursor, model, 1, 50, 6);
    TZDBTableData& table = *cursor.Table();
    {
      DiskCursor theirs(&other, name);
      theirs.Open(*data_);
      session_->StartTransaction();
      CreateIndex(cursor, "idxPrice", "Price");
      EXPECT_EQ(NativeErrorOf([&] { table.RenameField("Price", "Cost"); }),
                ecDiskTableDefinitionsInUse);
      EXPECT_EQ(NativeErrorOf([&] { CreateIndex(theirs, "idxMemo", "Memo"); }),
                ecDiskTableDefinitionsInUse);
      theirs.UseIndex("idxName");
      EXPECT_EQ(NativeErrorOf([&] { table.DropIndex(theirs.IndexID(), &theirs); }),
                ecDiskTableDefinitionsInUse);
      EXPECT_EQ(table.FieldDefs().GetFieldDef(test::fPrice)->Name, "Price");
      EXPECT_EQ(IndexNames(table), (std::vector<std::string>{"idxPrimary", "idxName", "idxPrice"}));
      CreateIndex(cursor, "idxDay", "Day");
      if (commit) {
        session_->Commit(false);
      } else {
        session_->Rollback();
      }
      table.RenameField("Price", "Cost");
      theirs.UseIndex("idxName");
      table.DropIndex(theirs.IndexID(), &theirs);
    }
    cursors_.clear();
    data_->DisconnectSession(&other);
    Reopen();
    DiskCursor& again = Open(name);
    EXPECT_EQ(again.Table()->FieldDefs().GetFieldDef(test::fPrice)->Name, "Cost");
    const std::vector<std::string> indexes =
        commit ? std::vector<std::string>{"idxPrimary", "idxPrice", "idxDay"}
               : std::vector<std::string>{"idxPrimary"};
    EXPECT_EQ(IndexNames(*again.Table()), indexes);
    EXPECT_EQ(CheckItems(again, model, indexes), "");
    EXPECT_NO_THROW(test::CheckTableIntegrity(again.Disk(), again));
    cursors_.clear();
  }
}

// A field renamed by its name in another letter case takes the columns of
// its indexes along: the index still serves after the file is opened again.
TEST_F(DiskTableDataTest, ARenameByTheNameInAnotherCaseRenamesTheIndexColumns) {
  CreateItems();
  ItemModel model;
  DiskCursor& cursor = Open();
  InsertItems(cursor, model, 1, 30);
  CreateIndex(cursor, "idxPrice", "Price");
  cursor.Table()->RenameField("PRICE", "Cost");
  const TZDBIndexDef* def = cursor.Table()->IndexDefs().FindByName("idxPrice");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->Columns[0]->FieldName, "Cost");
  cursors_.clear();
  Reopen();
  DiskCursor& again = Open();
  EXPECT_EQ(again.Table()->FieldDefs().GetFieldDef(test::fPrice)->Name, "Cost");
  EXPECT_EQ(CheckItems(again, model, {"idxPrimary", "idxName", "idxPrice"}), "");
}

// A rollback takes the table's change counter back. A record bitmap built
// inside the transaction must not pass for current once later changes have
// brought the counter to the same value.
TEST_F(DiskTableDataTest, ABitmapBuiltInsideARolledBackTransactionIsNotReused) {
  CreateItems();
  ItemModel model;
  DiskCursor& cursor = Open();
  InsertItems(cursor, model, 1, 20);
  DiskCursor& ranged = Open();
  ranged.UseIndex("idxPrimary");
  std::vector<uint8_t> low = ranged.Key({1});
  std::vector<uint8_t> high = ranged.Key({100});
  ranged.SetRange(low.data(), high.data(), 1, 1, false, false);
  TZDBTableData& table = *cursor.Table();
  session_->StartTransaction();
  ItemModel rolledBack;
  InsertItems(cursor, rolledBack, 21, 25);
  EXPECT_EQ(table.GetRecordCount(ranged), 25);
  session_->Rollback();
  InsertItems(cursor, model, 101, 105);
  EXPECT_EQ(table.GetRecordCount(ranged), 20);
  ranged.First();
  int32_t rows = 0;
  test::WalkBound bound;
  while (ranged.GetRecord(grmNext) == grrFound) {
    bound.Step();
    ++rows;
  }
  EXPECT_EQ(rows, 20);
}

TEST_F(DiskTableDataTest, BlobStreamsByMode) {
  CreateItems();
  DiskCursor& cursor = Open();
  const ItemRow row = MakeItem(3, 0, 1);
  ASSERT_FALSE(row.Memo.empty());
  ASSERT_TRUE(cursor.InsertItem(row));
  ASSERT_TRUE(cursor.InsertItem(MakeItem(4)));
  ASSERT_TRUE(cursor.SeekID(3));
  TZDBTableData& table = *cursor.Table();
  for (uint8_t mode : {TZDBLocalBLOBStream::kWrite, TZDBLocalBLOBStream::kRead}) {
    auto stream =
        table.OpenBLOBStream(cursor.SessionID(), cursor.RecordBuffer(), mode, test::fMemo);
    EXPECT_EQ(stream->Size(), mode == TZDBLocalBLOBStream::kWrite ? 0 : int64_t(row.Memo.size()));
    stream.reset();
    table.FreeBLOBCache(cursor.RecordBuffer(), test::fMemo);
  }
  ASSERT_TRUE(cursor.SeekID(4));
  EXPECT_EQ(table
                .OpenBLOBStream(cursor.SessionID(), cursor.RecordBuffer(),
                                TZDBLocalBLOBStream::kRead, test::fMemo)
                ->Size(),
            0);
}

// A stored value opened for reading and writing keeps its bytes and takes
// more behind them: the edit is stored, and the cache holds nothing after.
TEST_F(DiskTableDataTest, AStoredBlobAppendedThroughAStreamIsStored) {
  CreateItems();
  DiskCursor& cursor = Open();
  const ItemRow row = MakeItem(3, 0, 1);
  ASSERT_TRUE(cursor.InsertItem(row));
  ASSERT_TRUE(cursor.SeekID(3));
  TZDBTableData& table = *cursor.Table();
  {
    auto stream = table.OpenBLOBStream(cursor.SessionID(), cursor.RecordBuffer(),
                                       TZDBLocalBLOBStream::kReadWrite, test::fMemo);
    ASSERT_EQ(stream->Size(), int64_t(row.Memo.size()));
    stream->Seek(0, rtl::TSeekOrigin::soEnd);
    const std::string more(70000, 'z');
    stream->WriteBuffer(more.data(), static_cast<int32_t>(more.size()));
    stream->Modified = true;
    table.WriteBLOBFromStream(cursor.RecordBuffer(), test::fMemo, *stream);
  }
  ASSERT_TRUE(cursor.Update());
  ASSERT_TRUE(cursor.SeekID(3));
  EXPECT_EQ(cursor.Blob(test::fMemo), row.Memo + std::string(70000, 'z'));
  EXPECT_EQ(cursor.Disk().DiskBlobs()->Cache.Count(), 0);
}

// Two processes insert into one table in multi-user mode, each row under
// the table's write lock as the cursor takes it: no row is lost.
TEST_F(DiskTableDataTest, TwoProcessesInsertingLoseNothing) {
  CreateItems();
  Disconnect();
  constexpr int32_t kRows = 150;
  const auto writer = [this](int32_t first) {
    return [this, first]() -> int {
      try {
        // Between processes the lock waits are real.
        rtl::SetCurrentSleeper(nullptr);
        rtl::SetCurrentClock(nullptr);
        Connect(true);
        data_->SetCommitSyncs(false);
        DiskCursor& cursor = Open();
        for (int32_t id = first; id < first + kRows; ++id) {
          TZDBTableData& table = *cursor.Table();
          const int32_t session = session_->SessionID();
          TZDBSectionGuard inside(data_->Section());
          // The other process holds the lock for a commit at most: waited
          // for in real time (the engine's sleeper is the tests' clock).
          int tries = 0;
          while (!table.LockTable(session, ltWrite, {1, 0}, TZDBEditLocks::Ignore)) {
            if (++tries == 100000) return 1;
            ::usleep(200);
          }
          table.LoadMostUpdated(session);
          const bool inserted = cursor.InsertItem(MakeItem(id, 0, 10));
          table.UnlockTable(session, ltWrite, {});
          if (!inserted) return 2;
        }

        Disconnect();
        return 0;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "writer %d: %s\n", first, e.what());
        return 3;
      }
    };
  };
  pid_t other = ::fork();
  if (other == 0) {
    int status = 254;
    try {
      status = writer(100000)();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "writer: %s\n", e.what());
    }
    ::_exit(status);
  }
  EXPECT_EQ(InChild(writer(1)), 0);
  int status = 0;
  ::waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Connect();
  ItemModel model;
  for (int32_t id = 1; id < 1 + kRows; ++id) model[id] = MakeItem(id, 0, 10);
  for (int32_t id = 100000; id < 100000 + kRows; ++id) model[id] = MakeItem(id, 0, 10);
  EXPECT_EQ(CheckItems(Open(), model), "");
}

// Another process holds the table: open shared with a write lock (a post in
// progress), or open exclusively. Reads that cannot have the read lock
// answer "not found" or raise "Table is locked" after their retries, an
// exclusive open and a drop are refused, and the refused drop drops
// nothing.
TEST_F(DiskTableDataTest, AnotherProcessHoldingTheTableRefusesWhatConflicts) {
  CreateItems();
  ItemModel model;
  InsertItems(Open(), model, 1, 5);
  Disconnect();
  for (const bool exclusive : {false, true}) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
      int status = 1;
      try {
        Connect(true);
        DiskCursor& cursor = Open("Items", exclusive);
        if (!exclusive) {
          TZDBSectionGuard inside(data_->Section());
          if (!cursor.Table()->LockTable(session_->SessionID(), ltWrite, {1, 0},
                                         TZDBEditLocks::Ignore))
            ::_exit(2);
        }
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        char got;
        (void)!::read(done[0], &got, 1);
        status = 0;
      } catch (...) {
      }
      ::_exit(status);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    Connect(true);
    if (exclusive) {
      DiskCursor cursor(session_.get(), "Items");
      EXPECT_EQ(NativeErrorOf([&] { cursor.Open(*data_); }), ecDiskTableLocked);
    } else {
      DiskCursor& cursor = Open();
      TZDBTableData& table = *cursor.Table();
      cursor.First();
      EXPECT_EQ(table.GetRecord(cursor, grmNext), grrNotFound);
      std::vector<uint8_t> key = cursor.Key({1});
      cursor.UseIndex("idxPrimary");
      cursor.SetSearchKey(key.data(), 1);
      EXPECT_EQ(NativeErrorOf([&] { table.FindKey(cursor, skEqual); }), ecDiskTableFindKeyLocked);
      cursor.SetSearchKey(nullptr, 0);
      EXPECT_EQ(NativeErrorOf([&] { table.SetRecNo(cursor, 1); }), ecDiskTableSetRecNoLocked);
      EXPECT_EQ(NativeErrorOf([&] { table.GetPhysicalRecordCount(cursor.SessionID()); }),
                ecDiskTableRecordCountLocked);
      cursors_.clear();
      DiskCursor alone(session_.get(), "Items");
      EXPECT_EQ(NativeErrorOf([&] { alone.Open(*data_, true); }), ecDiskTableExclusiveUser);
      // A drop needs the table to itself: refused, it drops nothing.
      DiskCursor dropper(session_.get(), "Items");
      TZDBTableData* target = data_->GetTableData(dropper);
      EXPECT_EQ(NativeErrorOf([&] { target->DropTable(&dropper, false); }),
                ecDiskTableExclusiveUser);
      data_->ReleaseTableData(target);
      EXPECT_EQ(TableNames(), std::vector<std::string>{"Items"});
    }
    Disconnect();
    (void)!::write(done[1], &byte, 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  }
  Connect();
  EXPECT_EQ(CheckItems(Open(), model), "");
}

}  // namespace
}  // namespace zdb
