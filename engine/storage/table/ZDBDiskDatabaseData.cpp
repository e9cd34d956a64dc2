#include "engine/storage/table/ZDBDiskDatabaseData.h"

#include <algorithm>

#include "engine/foundation/ZDBByteLockGuard.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/catalog/ZDBFreeSpaceManager.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/table/ZDBDiskTableData.h"

namespace zdb {

using Guard = TZDBSectionGuard;

TZDBDiskDatabaseData::TZDBDiskDatabaseData() = default;

TZDBDiskDatabaseData::~TZDBDiskDatabaseData() {
  // Tables go before the file they live in.
  FreeTableDatas();
  try {
    CloseDatabaseData();
  } catch (...) {
    ReportError("closing database '%s' failed: %s", DatabaseName(), CurrentExceptionText());
  }
}

TZDBTableListFile& TZDBDiskDatabaseData::OpenTableList(int32_t nativeError) {
  if (!tableList_) throw EZDBException(nativeError, "Pointer is nil");
  return *tableList_;
}

TZDBDiskPageManager& TZDBDiskDatabaseData::OpenPageManager(int32_t nativeError) {
  if (!diskPageManager_) throw EZDBException(nativeError, "Error - database file is not opened.");
  return *diskPageManager_;
}

// ---------------------------------------------------------------------------
// Opening and closing

bool TZDBDiskDatabaseData::OpenDatabaseData(TZDBBaseSession* session) {
  Guard section(Section());
  TZDBOnFailure close([&] { CloseDatabaseData(); });
  diskPageManager_ = std::make_unique<TZDBDiskPageManager>();
  diskPageManager_->SetSection(&Section());
  diskPageManager_->SetCommitSyncs(commitSyncs_);
  diskPageManager_->SetHeldWrites(this);
  SetPageManager(diskPageManager_.get());
  SetMultiUser(session->MultiUser);
  // The open may turn the file read-only and the mode single-user.
  const TZDBOpenResult opened = diskPageManager_->OpenDatabase(
      DatabaseName(), password_,
      {.ReadOnly = IsReadOnly(), .Exclusive = session->Exclusive, .MultiUser = IsMultiUser()});
  SetReadOnly(opened.ReadOnly);
  SetMultiUser(opened.MultiUser);
  password_ = diskPageManager_->GetPasswordRecord();
  pageSize_ = diskPageManager_->GetHeader().PageSize;
  pagesPerExtent_ = diskPageManager_->GetHeader().PagesPerExtent;

  systemDirectory_ = std::make_unique<TZDBSystemDirectory>(diskPageManager_.get());
  systemDirectory_->Load();
  activeSessions_ = std::make_unique<TZDBActiveSessionsFile>(diskPageManager_.get());
  activeSessions_->Open(systemDirectory_->FindEntry(kSessionsFileEntry));
  maxConnections_ = activeSessions_->Slots();
  tableList_ = std::make_unique<TZDBTableListFile>(diskPageManager_.get(), systemDirectory_.get());
  tableList_->Open();
  try {
    ReadTableList(*tableList_);
  } catch (const EZDBException&) {
    // No commit leaves the table list torn (ZDBCatalog.h), but a damaged
    // file may have it so. A file marked for repair connects all the
    // same, so that its repair can be offered; the list is then read again
    // in repair mode, taking what is sound. The sessions file is written
    // once, with the database, and the directory's entries change safely.
    if (!opened.NeedsRepair) throw;
  }
  lockManager_ =
      std::make_unique<TZDBDatabaseTableLockManager>(maxConnections_, diskPageManager_.get());
  return opened.NeedsRepair;
}

void TZDBDiskDatabaseData::CloseDatabaseData() {
  Guard section(Section());
  // Tables kept for a next cursor go before the file they read.
  FreeUnusedTableDatas();
  systemDirectory_.reset();
  tableList_.reset();
  activeSessions_.reset();
  lockManager_.reset();
  singleUserHeld_ = false;
  // Closing the file releases every byte lock this process held on it.
  std::unique_ptr<TZDBDiskPageManager> manager = std::move(diskPageManager_);
  SetPageManager(nullptr);
  if (manager) manager->CloseDatabase();
}

void TZDBDiskDatabaseData::ConnectSession(TZDBBaseSession* session) {
  Guard section(Section());
  const bool opening = !diskPageManager_;
  // A first connect that fails leaves the object closed and reusable.
  TZDBOnFailure close([&] {
    if (opening && SessionCount() == 0) CloseDatabaseData();
  });
  if (opening) {
    SetNeedsRepair(*session, OpenDatabaseData(session));
    session->MultiUser = IsMultiUser();
  }
  if (session->MultiUser != IsMultiUser()) {
    throw EZDBException(ecDiskDatabaseMixedModes,
                        "Cannot open database in multi-user and signle-user mode at the same time");
  }
  if (IsMultiUser()) {
    SetSessionID(*session, activeSessions_->ConnectSlot());
  } else {
    SetSessionID(*session, 0);
    if (!singleUserHeld_) {
      singleUserHeld_ = activeSessions_->LockAllSlots();
      // Another process uses the file: this one only reads.
      if (!singleUserHeld_) SetReadOnly(true);
    }
  }
  AddSession(session);
}

void TZDBDiskDatabaseData::DisconnectSession(TZDBBaseSession* session) {
  Guard section(Section());
  // Its cursors go first: the file and its tables may go with the session.
  // A cursor that fails to close leaves the session connected.
  CloseCursorsOf(session);
  // Also while other sessions stay: the session's changes would stay
  // pending under its id, and the next session given that connection slot
  // would commit them with its own.
  if (session->InTransaction()) session->Rollback();
  const int32_t sessions = SessionCount();
  if (sessions != 0 && activeSessions_) {
    if (session->MultiUser) {
      activeSessions_->DisconnectSlot(session->SessionID());
    } else if (sessions == 1 && singleUserHeld_) {
      activeSessions_->UnlockAllSlots();
      singleUserHeld_ = false;
    }
  }
  RemoveSession(session);
  if (SessionCount() == 0) CloseDatabaseData();
}

void TZDBDiskDatabaseData::CreateDatabase() {
  Guard section(Section());
  auto manager = std::make_unique<TZDBDiskPageManager>();
  manager->SetCommitSyncs(commitSyncs_);
  manager->CreateDatabase(DatabaseName(), password_, static_cast<int16_t>(pageSize_),
                          static_cast<uint16_t>(pagesPerExtent_));
  {
    TZDBSystemDirectory directory(manager.get());
    TZDBActiveSessionsFile sessions(manager.get());
    TZDBTableListFile tableList(manager.get(), &directory);
    directory.CreateFile();
    directory.AddEntry(kSessionsFileEntry, sessions.CreateFile(maxConnections_));
    directory.AddEntry(kTableListEntry, tableList.CreateFile());
    directory.Save();
    manager->ApplyChanges(kEngineSessionID);
  }
  manager->CloseDatabase();
}

// ---------------------------------------------------------------------------
// Transactions

void TZDBDiskDatabaseData::CommitTransaction(int32_t sessionID, bool flush) {
  Guard section(Section());
  if (IsMultiUser() && lockManager_ && !lockManager_->LockModifiedTables(sessionID)) {
    throw EZDBException(ecDiskDatabaseCommitLocks,
                        "Cannot commit changes. Locks of modified tables failed");
  }
  TZDBDatabaseData::CommitTransaction(sessionID, flush);
  if (flush && diskPageManager_) diskPageManager_->FlushFileBuffers();
  if (IsMultiUser() && lockManager_) lockManager_->ReleaseTransactionLocks(sessionID);
}

void TZDBDiskDatabaseData::RollbackTransaction(int32_t sessionID) {
  Guard section(Section());
  if (IsMultiUser() && lockManager_) lockManager_->ReleaseTransactionLocks(sessionID);
  TZDBDatabaseData::RollbackTransaction(sessionID);
}

void TZDBDiskDatabaseData::SetCommitSyncs(bool on) {
  Guard section(Section());
  commitSyncs_ = on;
  if (diskPageManager_) diskPageManager_->SetCommitSyncs(on);
}

void TZDBDiskDatabaseData::FlushBuffers() {
  // Under the section: the last disconnect of another thread may be closing
  // the file and dropping the page manager.
  Guard section(Section());
  if (diskPageManager_) diskPageManager_->FlushFileBuffers();
}

// ---------------------------------------------------------------------------
// Catalogue

void TZDBDiskDatabaseData::GetTableNames(std::vector<std::string>& names) {
  Guard section(Section());
  TZDBTableListFile& list = OpenTableList(ecSessionNoOpenDatabase);
  ReadTableList(list);
  list.TableNames(names);
}

void TZDBDiskDatabaseData::ReadTableList(TZDBTableListFile& list) {
  // A file under repair gives what is sound of a damaged list.
  const TZDBListRead how = GetRepairMode() ? TZDBListRead::Salvage : TZDBListRead::Strict;
  if (!IsMultiUser()) {
    list.Load(how);
    return;
  }
  // Another process may be committing a change of the list: its pages are
  // written one by one, under the database write lock. Read under that
  // lock, the list is always one that some commit wrote whole.
  TZDBDiskPageManager& manager = *diskPageManager_;
  TZDBByteLockGuard lock(manager, &TZDBDiskPageManager::LockWrite,
                         &TZDBDiskPageManager::UnlockWrite, manager.LockRetry());
  if (!lock.Held()) throw EZDBException(ecDatabaseLocked, "Database is locked");
  list.Load(how);
  lock.Release();
}

TZDBTableData* TZDBDiskDatabaseData::CreateTableData(TZDBCursor& cursor) {
  Guard section(Section());
  OpenPageManager(ecSessionNotConnected);
  return AddTableData(std::make_unique<TZDBDiskTableData>(this, cursor.TableName()));
}

void TZDBDiskDatabaseData::ReloadTableList() noexcept {
  Guard section(Section());
  try {
    // Under the write lock in multi-user mode, as every read of the list.
    if (tableList_) ReadTableList(*tableList_);
  } catch (...) {
    ReportError("database '%s': the table list cannot be read: %s", DatabaseName(),
                CurrentExceptionText());
  }
}

int32_t TZDBDiskDatabaseData::GetNextObjectID() {
  Guard section(Section());
  return OpenPageManager(ecSessionNotConnected).GetNextObjectID();
}

bool TZDBDiskDatabaseData::IsEncrypted() {
  Guard section(Section());
  return diskPageManager_ && diskPageManager_->IsEncrypted();
}

void TZDBDiskDatabaseData::AddTable(TZDBTableListRecord record) {
  Guard section(Section());
  TZDBTableListFile& list = OpenTableList(ecSessionNoOpenDatabase);
  if (IsMultiUser()) ReadTableList(list);
  list.AddTable(std::move(record));
  list.Save();
}

TZDBTableListRecord TZDBDiskDatabaseData::FindTable(std::string_view name) {
  Guard section(Section());
  TZDBTableListFile& list = OpenTableList(ecSessionNoOpenDatabase);
  if (IsMultiUser()) ReadTableList(list);
  return list.FindTable(name);
}

void TZDBDiskDatabaseData::DeleteTable(std::string_view name) {
  Guard section(Section());
  TZDBTableListFile& list = OpenTableList(ecDiskDatabaseDeleteTableNoFile);
  if (IsMultiUser()) ReadTableList(list);
  list.DeleteTable(name);
  list.Save();
}

void TZDBDiskDatabaseData::RenameTable(std::string_view oldName, std::string_view newName) {
  Guard section(Section());
  TZDBTableListFile& list = OpenTableList(ecDiskDatabaseRenameTableNoFile);
  if (IsMultiUser()) ReadTableList(list);
  list.RenameTable(oldName, newName);
  list.Save();
}

void TZDBDiskDatabaseData::LockAllTables() {
  Guard section(Section());
  TZDBDiskPageManager& manager = OpenPageManager(ecDiskDatabaseTablesLocked);
  if (!manager.LockRetry().Run([&] { return manager.LockAllTables(); })) {
    throw EZDBException(ecDiskDatabaseTablesLocked, "Database tables are locked");
  }
}

void TZDBDiskDatabaseData::UnlockAllTables() {
  Guard section(Section());
  if (!OpenPageManager(ecDiskDatabaseTablesUnlock).UnlockAllTables()) {
    throw EZDBException(ecDiskDatabaseTablesUnlock, "Cannot unlock database tables");
  }
}

void TZDBDiskDatabaseData::TruncateFreePages() {
  Guard section(Section());
  OpenPageManager(ecSessionNotConnected).TruncateFreePages();
}

void TZDBDiskDatabaseData::NoteSalvage(const std::string& tableName, TZDBTableSalvage salvage) {
  Guard section(Section());
  salvage_[tableName] = std::move(salvage);
}

std::optional<TZDBTableSalvage> TZDBDiskDatabaseData::TakeSalvage(const std::string& tableName) {
  Guard section(Section());
  const auto found = salvage_.find(tableName);
  if (found == salvage_.end()) return std::nullopt;
  TZDBTableSalvage salvage = std::move(found->second);
  salvage_.erase(found);
  return salvage;
}

bool TZDBDiskDatabaseData::GetRepairMode() {
  Guard section(Section());
  return diskPageManager_ && diskPageManager_->FreeSpaceManager() &&
         diskPageManager_->FreeSpaceManager()->RepairMode();
}

void TZDBDiskDatabaseData::RefuseDamagedPages() {
  Guard section(Section());
  if (diskPageManager_) diskPageManager_->SetRefuseDamaged(true);
}

void TZDBDiskDatabaseData::SetRepairMode(bool value) {
  Guard section(Section());
  if (diskPageManager_ && diskPageManager_->FreeSpaceManager()) {
    diskPageManager_->FreeSpaceManager()->SetRepairMode(value);
  }
}

}  // namespace zdb
