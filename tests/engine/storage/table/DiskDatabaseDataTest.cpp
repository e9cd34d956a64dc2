// The disk database data: catalogue creation, connecting sessions in both
// modes, connection slots between processes, the table list, commit and
// rollback.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBOpenDatabases.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::CatalogDiskTest;
using test::DiskSession;
using test::HarnessTableData;
using test::NativeErrorOf;

class DiskDatabaseDataTest : public CatalogDiskTest {};

TEST_F(DiskDatabaseDataTest, NewDatabaseHasAnEmptyCatalogue) {
  CreateDatabase(7);
  // Page 2 is the system directory: kind 2, then kind 1.
  std::vector<uint8_t> dir = StoredPage(2);
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(LoadI16(dir.data() + TZDBPageHeader::kPageType), ptFileSystemDirectory);
  const uint8_t* entries = dir.data() + 40 + 10;
  EXPECT_EQ(LoadI32(dir.data() + 40 + 1), 10);
  EXPECT_EQ(entries[0], kSessionsFileEntry);
  EXPECT_EQ(entries[5], kTableListEntry);
  std::vector<uint8_t> sessions = StoredPage(LoadI32(entries + 1));
  EXPECT_EQ(LoadI16(sessions.data() + TZDBPageHeader::kPageType), ptActiveSessionList);
  EXPECT_EQ(LoadI32(sessions.data() + 40 + 1), 7);

  auto data = NewData(500);
  DiskSession session(data.get());
  data->ConnectSession(&session);
  EXPECT_TRUE(data->IsOpen());
  EXPECT_EQ(data->MaxConnections(), 7);
  EXPECT_EQ(data->PageSize(), 4096);
  EXPECT_EQ(data->PagesPerExtent(), 8);
  EXPECT_EQ(data->SystemDirectory()->FindEntry(3), -1);
  std::vector<std::string> names{"x"};
  data->GetTableNames(names);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(session.NeedsRepair());
  data->DisconnectSession(&session);
  EXPECT_FALSE(data->IsOpen());
}

#if ZDB_SECTION_CHECKS
// The page manager of an open database is told the database's section.
TEST_F(DiskDatabaseDataTest, ItsPageManagerRunsOnlyInsideTheSection) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CreateDatabase();
  auto data = NewData();
  DiskSession session(data.get());
  data->ConnectSession(&session);
  TZDBDiskPageManager* manager = data->DiskPageManager();
  EXPECT_DEATH(manager->GetNextObjectID(), "without it");
  EXPECT_DEATH(manager->GetPage(0, 2, TZDBCacheCheck::Validate, kAnyPageType), "without it");
  {
    TZDBSectionGuard guard(data->Section());
    EXPECT_EQ(manager->GetNextObjectID(), 1);
  }
  EXPECT_EQ(data->GetNextObjectID(), 2);
  data->DisconnectSession(&session);
}
#endif

TEST_F(DiskDatabaseDataTest, SessionsShareOneOpenFile) {
  CreateDatabase();
  auto data = NewData();
  DiskSession a(data.get()), b(data.get());
  data->ConnectSession(&a);
  TZDBDiskPageManager* manager = data->DiskPageManager();
  data->ConnectSession(&b);
  EXPECT_EQ(data->DiskPageManager(), manager);
  EXPECT_EQ(a.SessionID(), 0);
  EXPECT_EQ(b.SessionID(), 0);
  EXPECT_TRUE(data->HoldsAllSlots());

  // A multi-user session cannot join a single-user open.
  DiskSession c(data.get(), true);
  EXPECT_EQ(NativeErrorOf([&] { data->ConnectSession(&c); }), ecDiskDatabaseMixedModes);
  EXPECT_EQ(data->SessionCount(), 2);

  data->DisconnectSession(&a);
  EXPECT_TRUE(data->IsOpen());
  data->DisconnectSession(&b);
  EXPECT_FALSE(data->IsOpen());
  EXPECT_FALSE(data->HoldsAllSlots());

  // The object is reusable; the list of open databases releases it once
  // no session is left.
  TZDBOpenDatabases list;
  TZDBDatabaseData* raw = list.Add(std::move(data));
  DiskSession d(raw);
  raw->ConnectSession(&d);
  EXPECT_FALSE(list.ReleaseIfUnused(raw));
  EXPECT_EQ(list.Find([&](TZDBDatabaseData& x) { return &x == raw; }), raw);
  raw->DisconnectSession(&d);
  EXPECT_TRUE(list.ReleaseIfUnused(raw));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.ReleaseIfUnused(raw));  // no longer listed
}

TEST_F(DiskDatabaseDataTest, The501stSlotIsRefused) {
  CreateDatabase(500);
  auto data = NewData();
  std::vector<std::unique_ptr<DiskSession>> sessions;
  for (int i = 0; i < 500; ++i) {
    sessions.push_back(std::make_unique<DiskSession>(data.get(), true));
    data->ConnectSession(sessions.back().get());
    ASSERT_EQ(sessions.back()->SessionID(), i);
  }
  DiskSession extra(data.get(), true);
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { data->ConnectSession(&extra); }, &message), ecSessionsNoFreeSlot);
  EXPECT_NE(message.find("Maximum connections quantity exceeded"), std::string::npos);

  // A freed slot is handed out again.
  data->DisconnectSession(sessions[7].get());
  data->ConnectSession(&extra);
  EXPECT_EQ(extra.SessionID(), 7);
  data->DisconnectSession(&extra);
  EXPECT_EQ(NativeErrorOf([&] { data->ActiveSessions()->DisconnectSlot(7); }),
            ecSessionsDisconnect);
  for (auto& s : sessions) {
    if (s.get() != sessions[7].get()) data->DisconnectSession(s.get());
  }
  EXPECT_FALSE(data->IsOpen());
}

// A single-user open takes every slot: another process's multi-user connect
// finds none, and its single-user open goes on read-only. The other way
// round, a held slot turns a single-user open read-only.
TEST_F(DiskDatabaseDataTest, SingleUserAgainstMultiUserAcrossProcesses) {
  CreateDatabase(20);
  enum : int { kReadOnly = 1, kHeld = 2, kRefused = 4 };
  auto childOpens = [&](bool multiUser) {
    return InChild([&] {
      auto data = NewData();
      DiskSession session(data.get(), multiUser);
      int code = 0;
      try {
        data->ConnectSession(&session);
      } catch (const EZDBException& e) {
        return e.NativeError() == ecSessionsNoFreeSlot ? kRefused : 100;
      }
      if (data->IsReadOnly()) code |= kReadOnly;
      if (data->HoldsAllSlots()) code |= kHeld;
      data->DisconnectSession(&session);
      return code;
    });
  };

  {
    auto data = NewData();
    DiskSession single(data.get());
    data->ConnectSession(&single);
    ASSERT_TRUE(data->HoldsAllSlots());
    EXPECT_EQ(childOpens(true), kRefused);
    EXPECT_EQ(childOpens(false), kReadOnly);
    data->DisconnectSession(&single);
  }
  {
    auto data = NewData();
    DiskSession multi(data.get(), true);
    data->ConnectSession(&multi);
    EXPECT_EQ(multi.SessionID(), 0);
    EXPECT_EQ(childOpens(false), kReadOnly);
    EXPECT_EQ(childOpens(true), 0);
    data->DisconnectSession(&multi);
  }
  // Nobody holds anything: the child has the file to itself.
  EXPECT_EQ(childOpens(false), kHeld);
}

TEST_F(DiskDatabaseDataTest, FailedFirstConnectLeavesTheObjectReusable) {
  test::WriteWholeFile(path_, std::vector<uint8_t>(5000, 'x'));
  auto data = NewData();
  DiskSession session(data.get());
  EXPECT_NE(NativeErrorOf([&] { data->ConnectSession(&session); }), 0);
  EXPECT_FALSE(data->IsOpen());
  EXPECT_EQ(data->SessionCount(), 0);
  EXPECT_EQ(NativeErrorOf([&] { data->GetNextObjectID(); }), ecSessionNotConnected);

  CreateDatabase();
  data->ConnectSession(&session);
  EXPECT_TRUE(data->IsOpen());
  EXPECT_EQ(data->GetNextObjectID(), 1);
  data->DisconnectSession(&session);
}

TEST_F(DiskDatabaseDataTest, TableListOperationsPersist) {
  CreateDatabase();
  {
    auto data = NewData();
    DiskSession session(data.get());
    data->ConnectSession(&session);
    data->LockAllTables();
    data->AddTable(test::ListRecord(11, "zd018001", 100));
    data->AddTable(test::ListRecord(12, "zd018002", 200));
    data->AddTable(test::ListRecord(13, "zd018005", 300));
    data->DeleteTable("ZD018002");
    data->RenameTable("zd018005", "zd018099");
    EXPECT_EQ(NativeErrorOf([&] { data->RenameTable("zd018099", "ZD018001"); }),
              ecCatalogRenameExists);
    EXPECT_EQ(NativeErrorOf([&] { data->AddTable(test::ListRecord(14, "ZD018001", 1)); }),
              ecCatalogTableExists);
    CommitEngineSession(*data);
    data->UnlockAllTables();
    data->DisconnectSession(&session);
  }
  auto data = NewData();
  DiskSession session(data.get());
  data->ConnectSession(&session);
  std::vector<std::string> names;
  data->GetTableNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"zd018001", "zd018099"}));
  EXPECT_TRUE(data->TableExists("ZD018099"));
  const TZDBTableListRecord found = data->FindTable("zd018099");
  EXPECT_EQ(test::Pages(found), std::vector<int32_t>({13, 300, 301, 302}));
  data->DisconnectSession(&session);

  // Closed: no table list.
  EXPECT_EQ(NativeErrorOf([&] { data->FindTable("a"); }), ecSessionNoOpenDatabase);
  EXPECT_EQ(NativeErrorOf([&] { data->DeleteTable("a"); }), ecDiskDatabaseDeleteTableNoFile);
  EXPECT_EQ(NativeErrorOf([&] { data->RenameTable("a", "b"); }), ecDiskDatabaseRenameTableNoFile);
}

// Two multi-user opens of one file each change the table list; neither
// loses the other's table.
TEST_F(DiskDatabaseDataTest, MultiUserTableListChangesDoNotOverwriteEachOther) {
  CreateDatabase();
  auto a = NewData();
  auto b = NewData();
  DiskSession sa(a.get(), true), sb(b.get(), true);
  a->ConnectSession(&sa);
  b->ConnectSession(&sb);
  EXPECT_EQ(sa.SessionID(), 0);
  EXPECT_EQ(sb.SessionID(), 1);

  a->LockAllTables();
  // The table-list lock excludes the other open meanwhile.
  EXPECT_EQ(NativeErrorOf([&] { b->LockAllTables(); }), ecDiskDatabaseTablesLocked);
  a->AddTable(test::ListRecord(1, "First", 10));
  CommitEngineSession(*a);
  a->UnlockAllTables();

  b->LockAllTables();
  b->AddTable(test::ListRecord(2, "Second", 20));
  CommitEngineSession(*b);
  b->UnlockAllTables();

  const TZDBTableListRecord found = a->FindTable("second");
  EXPECT_EQ(found.TableID, 2);
  std::vector<std::string> names;
  a->GetTableNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Second"}));
  b->DisconnectSession(&sb);
  a->DisconnectSession(&sa);
}

// A multi-user read of the table list while another open commits a change
// of it: the commit writes the list's pages one by one under the database
// write lock, and the read waits for that lock, so it never returns the new
// first page with the old rest.
TEST_F(DiskDatabaseDataTest, MultiUserTableListReadsNeverSeeAHalfWrittenCommit) {
  CreateDatabase();
  auto reader = NewData();
  auto writer = NewData();
  DiskSession r(reader.get(), true), w(writer.get(), true);
  reader->ConnectSession(&r);
  writer->ConnectSession(&w);
  auto addTables = [&](int from, int to) {
    writer->LockAllTables();
    for (int i = from; i < to; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "T%d", i);
      writer->AddTable(test::ListRecord(i, name, i));
    }
    CommitEngineSession(*writer);
    writer->UnlockAllTables();
  };
  addTables(0, 10);
  std::vector<std::string> names;
  reader->GetTableNames(names);
  ASSERT_EQ(names.size(), 10u);
  const std::vector<uint8_t> before = Bytes();

  // 16 records no longer fit the list's first page.
  addTables(10, 16);
  const std::vector<uint8_t> after = Bytes();
  const int32_t first = reader->SystemDirectory()->FindEntry(kTableListEntry);
  const size_t firstPage = 380 + static_cast<size_t>(first) * 4096;
  ASSERT_GE(before.size(), firstPage + 4096);

  // The commit half way, as another process would have it: State 1, the
  // list's first page written, the page it now links to not yet; the writer
  // holds the write lock.
  test::WriteWholeFile(path_, before);
  {
    TZDBSectionGuard inside(writer->Section());
    ASSERT_TRUE(writer->DiskPageManager()->LockWrite());
  }
  std::vector<uint8_t> torn(after.begin(), after.begin() + 76);
  torn[42] = 1;
  test::PatchFile(path_, 0, torn);
  test::PatchFile(
      path_, firstPage,
      std::vector<uint8_t>(after.begin() + static_cast<std::ptrdiff_t>(firstPage),
                           after.begin() + static_cast<std::ptrdiff_t>(firstPage) + 4096));
  EXPECT_EQ(NativeErrorOf([&] { reader->GetTableNames(names); }), ecDatabaseLocked);
  EXPECT_EQ(NativeErrorOf([&] { reader->FindTable("T3"); }), ecDatabaseLocked);

  // The commit ends: the reader sees the whole new list.
  test::PatchFile(path_, 0, after);
  {
    TZDBSectionGuard inside(writer->Section());
    ASSERT_TRUE(writer->DiskPageManager()->UnlockWrite());
  }
  reader->GetTableNames(names);
  EXPECT_EQ(names.size(), 16u);
  const TZDBTableListRecord found = reader->FindTable("T15");
  EXPECT_EQ(found.TableID, 15);
  writer->DisconnectSession(&w);
  reader->DisconnectSession(&r);
}

TEST_F(DiskDatabaseDataTest, CommitAndRollback) {
  CreateDatabase();
  auto data = std::make_unique<test::HarnessDiskData>();
  data->SetDatabaseName(path_);
  std::vector<int32_t> rollbacks;
  data->AddTableData(std::make_unique<HarnessTableData>(data.get(), "T", &rollbacks));
  DiskSession session(data.get());
  data->ConnectSession(&session);
  TZDBDiskPageManager* manager = data->DiskPageManager();
  // The pages are changed as a table of the database would change them.
  TZDBSectionGuard inside(data->Section());

  const int32_t counter = StoredHeader().ChangeCounter;
  int32_t pageNo = NewPage(*manager, 5);
  data->CommitTransaction(0, true);
  EXPECT_EQ(StoredHeader().ChangeCounter, counter + 1);
  EXPECT_EQ(StoredPage(pageNo)[40], 5);

  SetFirst(*manager, pageNo, 9);
  data->RollbackTransaction(0);
  EXPECT_EQ(rollbacks, std::vector<int32_t>{0});
  EXPECT_EQ(First(*manager, pageNo), 5);
  EXPECT_EQ(StoredHeader().ChangeCounter, counter + 1);

  // The last session leaving inside a transaction rolls it back.
  SetFirst(*manager, pageNo, 7);
  session.StartTransaction();
  data->DisconnectSession(&session);
  EXPECT_EQ(session.Rollbacks, 1);
  EXPECT_EQ(rollbacks, (std::vector<int32_t>{0, 0}));
  EXPECT_FALSE(data->IsOpen());
  EXPECT_EQ(StoredPage(pageNo)[40], 5);
}

}  // namespace
}  // namespace zdb
