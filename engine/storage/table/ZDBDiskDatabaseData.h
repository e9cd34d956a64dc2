// One database file as the process sees it.
//
// The file opens when the first session connects and closes when the last
// one leaves. While open the object owns the disk page manager, the
// catalogue (system directory, sessions file, table list; ZDBCatalog.h) and
// the table lock manager (ZDBTableLocks.h).
//
// Modes, settled by the first connect:
//   - multi-user: each session takes a connection slot of the sessions file
//     as its session id; its commits run the table-lock protocol (every
//     transaction lock becomes a write lock, then the session's pages are
//     written, then the transaction and write locks go);
//   - single-user: every session has id 0, and the process takes every slot
//     byte so that no other opener can share the file. When another process
//     holds a slot already, this process goes on read-only.
//
// Every operation runs inside the database data's section,
// the outer lock of the storage engine for this file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/catalog/ZDBCatalog.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "engine/storage/record/ZDBRecordSalvage.h"
#include "engine/storage/table/ZDBDatabaseData.h"

namespace zdb {

class TZDBDiskPageManager;

class TZDBDiskDatabaseData : public TZDBDatabaseData {
 public:
  TZDBDiskDatabaseData();
  // Closes the file when it is still open.
  ~TZDBDiskDatabaseData() override;

  void ConnectSession(TZDBBaseSession* session) override;
  // A session inside a transaction is rolled back first.
  void DisconnectSession(TZDBBaseSession* session) override;
  // The table list, read again from the file.
  void GetTableNames(std::vector<std::string>& names) override;
  // Writes a new database file with an empty catalogue; the file is left
  // closed.
  void CreateDatabase() override;
  // A new TZDBDiskTableData named after the cursor's table; it reads the
  // table from the file when its first cursor attaches.
  TZDBTableData* CreateTableData(TZDBCursor& cursor) override;
  int32_t GetNextObjectID() override;
  void CommitTransaction(int32_t sessionID, bool flush) override;
  void RollbackTransaction(int32_t sessionID) override;
  void FlushBuffers() override;

  // Opens the file and its catalogue in the session's modes (exclusive,
  // multi-user) and answers whether the file needs repair; on any failure
  // everything opened so far is closed again.
  bool OpenDatabaseData(TZDBBaseSession* session);
  void CloseDatabaseData();
  bool IsOpen() const { return diskPageManager_ != nullptr; }

  bool IsEncrypted();
  TZDBDiskPageManager* DiskPageManager() const { return diskPageManager_.get(); }

  // The table list, saved after each change. In multi-user mode each first
  // reads the list again, under the database write lock: another process
  // may have changed it, or be changing it.
  void AddTable(TZDBTableListRecord record);
  TZDBTableListRecord FindTable(std::string_view name);
  void DeleteTable(std::string_view name);
  void RenameTable(std::string_view oldName, std::string_view newName);

  // The database's lock on its table list (creating, dropping and renaming
  // tables); 20210 when it cannot be had within about 90 seconds.
  void LockAllTables();
  void UnlockAllTables();

  // Reads the table list again, after a change of it was dropped.
  void ReloadTableList() noexcept;

  void TruncateFreePages();
  bool GetRepairMode();
  void SetRepairMode(bool value);
  // A file opened as it asked for repair, which is used without one: its
  // damaged pages are refused from now on (TZDBDiskPageManager).
  void RefuseDamagedPages();
  // What the repair's rebuild found in each table opened in repair mode
  // (ZDBRecordSalvage.h), by table name, kept until taken.
  void NoteSalvage(const std::string& tableName, TZDBTableSalvage salvage);
  // The salvage of the table, removed; nullopt when none was noted.
  std::optional<TZDBTableSalvage> TakeSalvage(const std::string& tableName);

  // Settings of a database to create or open, given before the first
  // connect; after an open the file's own (its algorithm, page size,
  // extent size and connection slots).
  const TZDBPassword& GetPasswordRecord() const { return password_; }
  void SetPassword(const TZDBPassword& password) { password_ = password; }
  int32_t MaxConnections() const { return maxConnections_; }
  void SetMaxConnections(int32_t value) { maxConnections_ = value; }
  int32_t PageSize() const { return pageSize_; }
  void SetPageSize(int32_t value) { pageSize_ = value; }
  int32_t PagesPerExtent() const { return pagesPerExtent_; }
  void SetPagesPerExtent(int32_t value) { pagesPerExtent_ = value; }
  // Multi-user sessions share one open file only under the same name.
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(std::string name) { sessionName_ = std::move(name); }

  // Commits sync the file at their two ordering points, so that a power cut
  // cannot leave a damaged file marked consistent (ZDBDiskPageManager.h).
  // Off: faster bulk loads, safe against a killed process only. Taken by the
  // page manager when the file opens; SetCommitSyncs also changes an open
  // one.
  bool CommitSyncs() const { return commitSyncs_; }
  void SetCommitSyncs(bool on);

  // Parts of the open file; nil while it is closed.
  TZDBSystemDirectory* SystemDirectory() const { return systemDirectory_.get(); }
  TZDBActiveSessionsFile* ActiveSessions() const { return activeSessions_.get(); }
  TZDBDatabaseTableLockManager* LockManager() const { return lockManager_.get(); }
  // This process holds every slot byte (single-user mode).
  bool HoldsAllSlots() const { return singleUserHeld_; }

 private:
  TZDBTableListFile& OpenTableList(int32_t nativeError);
  // Reads the table list again; in multi-user mode under the database write
  // lock (20236 when it cannot be had).
  void ReadTableList(TZDBTableListFile& list);
  TZDBDiskPageManager& OpenPageManager(int32_t nativeError);

  std::unique_ptr<TZDBDiskPageManager> diskPageManager_;
  std::unique_ptr<TZDBSystemDirectory> systemDirectory_;
  std::unique_ptr<TZDBActiveSessionsFile> activeSessions_;
  std::unique_ptr<TZDBTableListFile> tableList_;
  std::unique_ptr<TZDBDatabaseTableLockManager> lockManager_;
  TZDBPassword password_;
  int32_t maxConnections_ = 500;
  int32_t pageSize_ = 4096;
  int32_t pagesPerExtent_ = 8;
  bool singleUserHeld_ = false;
  bool commitSyncs_ = true;
  std::string sessionName_;
  std::map<std::string, TZDBTableSalvage> salvage_;
};

}  // namespace zdb
