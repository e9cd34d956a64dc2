/*
 * Runs a database that lives in a file, from the first connect to the last disconnect. The first
 * session opens the page manager, then the system directory, sessions file and table list found
 * through it, and last the lock manager; when the last session leaves, all of it is closed and the
 * object can be opened again. In multi-user mode other processes may change the file, so catalogue
 * operations read the table list again before using it, and a commit locks the modified tables
 * before it writes. Methods hold the re-entrant Section, which is also handed to the page manager.
 */
#include "engine/storage/ZDBDiskDatabaseData.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/ZDBByteLockGuard.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/ZDBCursor.h"
#include "engine/storage/ZDBDiskPageManager.h"
#include "engine/storage/ZDBDiskTableData.h"
#include "engine/storage/ZDBFreeSpaceManager.h"

namespace zdb {

using Guard = TZDBSectionGuard;

TZDBDiskDatabaseData::TZDBDiskDatabaseData() = default;

TZDBDiskDatabaseData::~TZDBDiskDatabaseData() {
  // Tables go before the file they live in.
  TableDatas.clear();
  // An exception leaving a destructor would end the process, so a failed close is only reported on
  // the standard error stream.
  try {
    CloseDatabaseData();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zdb: closing database '%s' failed: %s\n", DatabaseName.c_str(), e.what());
  }
}

// The caller passes the error number, so the same closed state is reported with a different number
// depending on the operation.
TZDBTableListFile& TZDBDiskDatabaseData::OpenTableList(int32_t nativeError) {
  if (!TableList) throw EZDBException(nativeError, "Pointer is nil");
  return *TableList;
}

TZDBDiskPageManager& TZDBDiskDatabaseData::OpenPageManager(int32_t nativeError) {
  if (!diskPageManager_) throw EZDBException(nativeError, "Error - database file is not opened.");
  return *diskPageManager_;
}

// ---------------------------------------------------------------------------
// Opening and closing

void TZDBDiskDatabaseData::OpenDatabaseData(TZDBBaseSession* session, bool exclusive,
                                            bool& needsRepair) {
  Guard section(Section);
  try {
    diskPageManager_ = std::make_unique<TZDBDiskPageManager>();
    // The section and the sync setting are handed over before OpenDatabase, so they already apply
    // while the file is being opened.
    diskPageManager_->SetSection(&Section);
    diskPageManager_->SetCommitSyncs(CommitSyncs);
    PageManager = diskPageManager_.get();
    MultiUser = session->MultiUser;
    // The open may turn the file read-only and the mode single-user.
    const TZDBOpenResult opened = diskPageManager_->OpenDatabase(
        DatabaseName, Password,
        {.ReadOnly = ReadOnly, .Exclusive = exclusive, .MultiUser = MultiUser});
    // What the open settled on replaces what was asked for. ReadTableList and ConnectSession
    // decide by MultiUser, so it must be stored before either goes on.
    ReadOnly = opened.ReadOnly;
    MultiUser = opened.MultiUser;
    needsRepair = opened.NeedsRepair;
    Password = diskPageManager_->GetPasswordRecord();
    // Page size and extent size come from the file's header and overwrite the values set for
    // creating a database.
    PageSize = diskPageManager_->GetHeader().PageSize;
    PagesPerExtent = diskPageManager_->GetHeader().PagesPerExtent;

    SystemDirectory = std::make_unique<TZDBSystemDirectory>(PageManager);
    // Has to be loaded before the next two files, whose first pages are looked up in it.
    SystemDirectory->Load();
    ActiveSessions = std::make_unique<TZDBActiveSessionsFile>(diskPageManager_.get());
    ActiveSessions->Open(SystemDirectory->FindEntry(kSessionsFileEntry));
    // The limit is the number of slots the file really has, not the value configured beforehand.
    // The lock manager below is sized by it.
    MaxConnections = ActiveSessions->Slots;
    TableList = std::make_unique<TZDBTableListFile>(PageManager);
    TableList->Open(SystemDirectory->FindEntry(kTableListEntry));
    try {
      ReadTableList(*TableList);
    } catch (const EZDBException&) {
      // A commit cut short may have left the table list torn (a first page
      // that links to one never written). The file connects all the same,
      // so that its repair can be offered; the list is read again, and
      // fails again, when it is next used. The system directory and the
      // sessions file are written once, with the database: no commit can
      // tear them.
      if (!needsRepair) throw;
    }
    LockManager =
        std::make_unique<TZDBDatabaseTableLockManager>(MaxConnections, diskPageManager_.get());
  } catch (...) {
    // Whatever was built before the failure is torn down, so a failed open looks the same as a
    // database never opened.
    CloseDatabaseData();
    throw;
  }
}

// Also works on an object that is closed or only half opened, since resetting an empty pointer
// does nothing. The helpers go first because they were built on the page manager.
void TZDBDiskDatabaseData::CloseDatabaseData() {
  Guard section(Section);
  SystemDirectory.reset();
  TableList.reset();
  ActiveSessions.reset();
  LockManager.reset();
  SingleUserHeld = false;
  // Closing the file releases every byte lock this process held on it.
  std::unique_ptr<TZDBDiskPageManager> manager = std::move(diskPageManager_);
  PageManager = nullptr;
  if (manager) manager->CloseDatabase();
}

void TZDBDiskDatabaseData::ConnectSession(TZDBBaseSession* session) {
  Guard section(Section);
  // Remembered before anything is opened, because the failure path must tell a first connect from
  // one that joins a database already in use.
  const bool opening = !diskPageManager_;
  try {
    if (opening) {
      bool needsRepair = false;
      OpenDatabaseData(session, session->Exclusive, needsRepair);
      session->NeedsRepair = needsRepair;
      // The open may have changed the mode, so the first session takes over the result and passes
      // the comparison below. A later session must already ask for the mode in use.
      session->MultiUser = MultiUser;
    }
    if (session->MultiUser != MultiUser) {
      throw EZDBException(
          20235, "Cannot open database in multi-user and signle-user mode at the same time");
    }
    if (MultiUser) {
      session->SessionID = ActiveSessions->ConnectSlot();
    } else {
      session->SessionID = 0;
      // The slots are taken once per process: a second single-user session finds SingleUserHeld
      // set and shares the hold.
      if (!SingleUserHeld) {
        SingleUserHeld = ActiveSessions->LockAllSlots();
        // Another process uses the file: this one only reads.
        if (!SingleUserHeld) ReadOnly = true;
      }
    }
    Sessions.push_back(session);
  } catch (...) {
    // A first connect that fails leaves the object closed and reusable.
    if (opening && Sessions.empty()) CloseDatabaseData();
    throw;
  }
}

void TZDBDiskDatabaseData::DisconnectSession(TZDBBaseSession* session) {
  Guard section(Section);
  if (!Sessions.empty() && ActiveSessions) {
    if (session->MultiUser) {
      // The slot is given back while the sessions file is still open; CloseDatabaseData below
      // drops that object.
      ActiveSessions->DisconnectSlot(session->SessionID);
    } else if (Sessions.size() == 1 && SingleUserHeld) {
      ActiveSessions->UnlockAllSlots();
      SingleUserHeld = false;
    }
  }
  auto it = std::find(Sessions.begin(), Sessions.end(), session);
  if (it != Sessions.end()) Sessions.erase(it);
  if (Sessions.empty()) {
    // Must come before the close, which drops the page manager that holds the session's changed
    // pages.
    if (session->InTransaction) session->Rollback();
    CloseDatabaseData();
  }
}

void TZDBDiskDatabaseData::CreateDatabase() {
  Guard section(Section);
  // Uses a page manager of its own, so diskPageManager_ stays as it was and the new database is
  // left closed. A session has to connect to open it.
  auto manager = std::make_unique<TZDBDiskPageManager>();
  manager->SetCommitSyncs(CommitSyncs);
  manager->CreateDatabase(DatabaseName, Password, static_cast<int16_t>(PageSize),
                          static_cast<uint16_t>(PagesPerExtent));
  {
    TZDBSystemDirectory directory(manager.get());
    TZDBActiveSessionsFile sessions(manager.get());
    TZDBTableListFile tableList(manager.get());
    // Comes first because the directory must land on its fixed page; the files created afterwards
    // take later pages, and their numbers become its entries.
    directory.CreateFile();
    directory.AddEntry(kSessionsFileEntry, sessions.CreateFile(MaxConnections));
    directory.AddEntry(kTableListEntry, tableList.CreateFile());
    directory.Save();
    // The directory, sessions and list objects prepare their pages under the engine's session;
    // this writes them. The block then ends, so those objects are gone before the manager is
    // closed.
    manager->ApplyChanges(kEngineSessionID);
  }
  manager->CloseDatabase();
}

// ---------------------------------------------------------------------------
// Transactions

void TZDBDiskDatabaseData::CommitTransaction(int32_t sessionID, bool flush) {
  Guard section(Section);
  // Tried before anything is written, so a refused lock raises 20233 with the session's changes
  // still pending.
  if (MultiUser && LockManager && !LockManager->LockModifiedTables(sessionID)) {
    throw EZDBException(20233, "Cannot commit changes. Locks of modified tables failed");
  }
  TZDBDatabaseData::CommitTransaction(sessionID, flush);
  // Flushing follows the page writes, as it can only cover what has been written by then.
  if (flush && diskPageManager_) diskPageManager_->FlushFileBuffers();
  // The locks are held until the pages are written, so other processes cannot take them between
  // two page writes of one commit. When a write throws, this line is not reached and the locks
  // stay.
  if (MultiUser && LockManager) LockManager->ReleaseTransactionLocks(sessionID);
}

void TZDBDiskDatabaseData::RollbackTransaction(int32_t sessionID) {
  Guard section(Section);
  if (MultiUser && LockManager) LockManager->ReleaseTransactionLocks(sessionID);
  TZDBDatabaseData::RollbackTransaction(sessionID);
}

void TZDBDiskDatabaseData::SetCommitSyncs(bool on) {
  Guard section(Section);
  // Stored as well as passed on, so that a setting made while the database is closed takes effect
  // at the next open or create.
  CommitSyncs = on;
  if (diskPageManager_) diskPageManager_->SetCommitSyncs(on);
}

void TZDBDiskDatabaseData::FlushBuffers() {
  // Under the section: the last disconnect of another thread may be closing
  // the file and dropping the page manager.
  Guard section(Section);
  if (diskPageManager_) diskPageManager_->FlushFileBuffers();
}

// ---------------------------------------------------------------------------
// Catalogue

void TZDBDiskDatabaseData::GetTableNames(std::vector<std::string>& names) {
  Guard section(Section);
  TZDBTableListFile& list = OpenTableList(20129);
  // Reads the list in single-user mode too, so a list that could not be read during the open
  // raises its error here.
  ReadTableList(list);
  list.TableNames(names);
}

void TZDBDiskDatabaseData::ReadTableList(TZDBTableListFile& list) {
  // In single-user mode the list is read without the write lock.
  if (!MultiUser) {
    list.Load();
    return;
  }
  // Another process may be committing a change of the list: its pages are
  // written one by one, under the database write lock. Read under that
  // lock, the list is always one that some commit wrote whole.
  TZDBDiskPageManager& manager = *diskPageManager_;
  TZDBByteLockGuard lock(manager, &TZDBDiskPageManager::LockWrite,
                         &TZDBDiskPageManager::UnlockWrite, manager.LockRetry());
  // Gives up once the retries are used, leaving the records in memory unchanged, since Load has
  // not started.
  if (!lock.Held()) throw EZDBException(20236, "Database is locked");
  list.Load();
  lock.Release();
}

TZDBTableData* TZDBDiskDatabaseData::CreateTableData(TZDBCursor& cursor) {
  Guard section(Section);
  // Called for its check alone: it raises 30399 when the file is not open, before a table data is
  // added.
  OpenPageManager(30399);
  TableDatas.push_back(std::make_unique<TZDBDiskTableData>(this, cursor.TableName));
  return TableDatas.back().get();
}

// Never throws. A failed read is reported on the standard error stream and the earlier records
// stay, because Load replaces them only after reading everything.
void TZDBDiskDatabaseData::ReloadTableList() noexcept {
  Guard section(Section);
  try {
    if (TableList) TableList->Load();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zdb: database '%s': the table list cannot be read: %s\n",
                 DatabaseName.c_str(), e.what());
  }
}

int32_t TZDBDiskDatabaseData::GetNextObjectID() {
  Guard section(Section);
  return OpenPageManager(30399).GetNextObjectID();
}

bool TZDBDiskDatabaseData::IsEncrypted() {
  Guard section(Section);
  return diskPageManager_ && diskPageManager_->IsEncrypted();
}

void TZDBDiskDatabaseData::AddTable(int32_t tableID, std::string_view name,
                                    int32_t metaDataFirstPage, int32_t mostUpdatedFirstPage,
                                    int32_t locksFirstPage) {
  Guard section(Section);
  TZDBTableListFile& list = OpenTableList(20129);
  // Save writes the complete list, so starting from an old copy would erase a table that another
  // process has added since. In single-user mode the copy in memory is used as it is.
  if (MultiUser) ReadTableList(list);
  list.AddTable(tableID, name, metaDataFirstPage, mostUpdatedFirstPage, locksFirstPage);
  // Reached only when AddTable accepted the name; a duplicate throws first and nothing is written.
  // The list goes out under the engine's session, and applying those pages is left to the caller.
  list.Save();
}

void TZDBDiskDatabaseData::FindTable(std::string_view name, int32_t& tableID,
                                     int32_t& metaDataFirstPage, int32_t& mostUpdatedFirstPage,
                                     int32_t& locksFirstPage) {
  Guard section(Section);
  TZDBTableListFile& list = OpenTableList(20129);
  if (MultiUser) ReadTableList(list);
  list.FindTable(name, tableID, metaDataFirstPage, mostUpdatedFirstPage, locksFirstPage);
}

void TZDBDiskDatabaseData::DeleteTable(std::string_view name) {
  Guard section(Section);
  TZDBTableListFile& list = OpenTableList(20130);
  if (MultiUser) ReadTableList(list);
  // An unknown name throws here, before Save, so the stored list is not touched.
  list.DeleteTable(name);
  list.Save();
}

void TZDBDiskDatabaseData::RenameTable(std::string_view oldName, std::string_view newName) {
  Guard section(Section);
  TZDBTableListFile& list = OpenTableList(20131);
  if (MultiUser) ReadTableList(list);
  // Throws before changing anything when the old name is missing or the new one belongs to another
  // table.
  list.RenameTable(oldName, newName);
  list.Save();
}

void TZDBDiskDatabaseData::LockAllTables() {
  Guard section(Section);
  TZDBDiskPageManager& manager = OpenPageManager(20210);
  // Repeats the attempt under the page manager's retry setting. The error is 20210 both when the
  // file is closed and when the locks cannot be had, so only the message tells them apart.
  if (!manager.LockRetry().Run([&] { return manager.LockAllTables(); })) {
    throw EZDBException(20210, "Database tables are locked");
  }
}

void TZDBDiskDatabaseData::UnlockAllTables() {
  Guard section(Section);
  if (!OpenPageManager(20211).UnlockAllTables()) {
    throw EZDBException(20211, "Cannot unlock database tables");
  }
}

void TZDBDiskDatabaseData::TruncateFreePages() {
  Guard section(Section);
  OpenPageManager(30399).TruncateFreePages();
}

bool TZDBDiskDatabaseData::GetRepairMode() {
  Guard section(Section);
  // Answers false when the database is closed or has no free space manager.
  return diskPageManager_ && diskPageManager_->FreeSpaceManager() &&
         diskPageManager_->FreeSpaceManager()->RepairMode();
}

void TZDBDiskDatabaseData::SetRepairMode(bool value) {
  Guard section(Section);
  // Ignored without an error while the database is closed; the value is not remembered for the
  // next open.
  if (diskPageManager_ && diskPageManager_->FreeSpaceManager()) {
    diskPageManager_->FreeSpaceManager()->SetRepairMode(value);
  }
}

}  // namespace zdb
