// The shared state of one open database inside the process: the sessions
// connected to it, the data of its open tables, its page manager, and the
// critical section that serialises all work on it.
//
// The engines derive from TZDBDatabaseData (the disk engine in
// ZDBDiskDatabaseData.h). Lock order, outermost first: a database data's
// Section, then its table lock manager's section, then the memory manager's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/foundation/ZDBCriticalSection.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/table/ZDBSession.h"
#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

class TZDBCursor;
class TZDBExpressionServices;
class TZDBPageManager;

class TZDBDatabaseData : public TZDBHeldWrites {
 public:
  TZDBDatabaseData() = default;
  TZDBDatabaseData(const TZDBDatabaseData&) = delete;
  TZDBDatabaseData& operator=(const TZDBDatabaseData&) = delete;
  // Frees every table data.
  virtual ~TZDBDatabaseData();

  // Re-entrant: nested operations of one thread take it again freely.
  TZDBCriticalSection& Section() { return section_; }
  void Lock() { section_.Enter(); }
  void Unlock() { section_.Leave(); }

  // Appends the session and gives it session id 0.
  virtual void ConnectSession(TZDBBaseSession* session);
  // Closes the session's cursors first (CloseCursorsOf): a cursor must not
  // outlive the tables and the file it holds.
  virtual void DisconnectSession(TZDBBaseSession* session);
  // Closes every cursor of the session that has a table of this database
  // open; the first failure is raised once all were tried (each cursor is
  // closed all the same).
  void CloseCursorsOf(TZDBBaseSession* session);
  // Appends the name of every open table.
  virtual void GetTableNames(std::vector<std::string>& names);
  virtual void CreateDatabase() {}
  // Makes the engine's table data for the cursor's table and lists it
  // (AddTableData).
  virtual TZDBTableData* CreateTableData(TZDBCursor& cursor) = 0;
  // The open table data whose name equals the cursor's table name, without
  // regard to case; nullptr when none.
  TZDBTableData* FindTableData(const TZDBCursor& cursor);
  // FindTableData, else CreateTableData, in one hold of the lock: two
  // cursors opening one table share one table data.
  TZDBTableData* GetTableData(TZDBCursor& cursor);
  // Destroys the table data when no cursor is attached and it was dropped
  // or does not outlive its cursors; True when it did. The one way a table
  // data goes before its database data.
  bool ReleaseTableData(TZDBTableData* tableData);
  // A new object id, unique in the database.
  virtual int32_t GetNextObjectID() = 0;
  // Writes the session's changed pages; every open table is then told.
  virtual void CommitTransaction(int32_t sessionID, bool flush);
  // Drops the session's changed pages; every open table then rolls back.
  virtual void RollbackTransaction(int32_t sessionID);
  virtual void FlushBuffers() {}
  // Every open table's held counters of the session (TZDBHeldWrites, told
  // by the page manager).
  void WriteHeld(int32_t sessionID) override;
  void ForgetHeld(int32_t sessionID) noexcept override;

  // The name compared without regard to case among GetTableNames.
  bool TableExists(std::string_view tableName);
  int32_t SessionCount();
  int32_t TableDataCount();
  // Some connected session has a transaction open.
  bool AnyInTransaction();

  // "MEMORY", "TEMP" or the database file name.
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(std::string name) { databaseName_ = std::move(name); }
  // The page manager of the database's own pages; nil for the in-process
  // engines (each table has its own) and while a file is closed.
  TZDBPageManager* PageManager() const { return pageManager_; }
  // Asked for before the first connect; the open may turn it on (a
  // read-only file, another process using a single-user file).
  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  // The expression layer's services (ZDBExpressionServices.h; not owned),
  // or nullptr; the list of open databases sets them on the data it lists.
  TZDBExpressionServices* ExpressionServices() const { return expressionServices_; }
  void SetExpressionServices(TZDBExpressionServices* services) { expressionServices_ = services; }
  // The services; 30058 "Not implemented yet" without them.
  TZDBExpressionServices& RequireExpressionServices() const;
  // Settled by the first connect.
  bool IsMultiUser() const { return multiUser_; }

 protected:
  // Lists a table data made by CreateTableData (the list owns it) and
  // answers it.
  TZDBTableData* AddTableData(std::unique_ptr<TZDBTableData> tableData);
  // Destroys every table data (a database whose file is about to close).
  void FreeTableDatas();
  // Destroys every table data no cursor has open, those kept for the next
  // cursor among them (their files and managers live on the database's
  // pages, which are about to go).
  void FreeUnusedTableDatas();
  void AddSession(TZDBBaseSession* session);
  // Nothing when the session is not listed.
  void RemoveSession(TZDBBaseSession* session);
  void SetPageManager(TZDBPageManager* pageManager) { pageManager_ = pageManager; }
  void SetMultiUser(bool value) { multiUser_ = value; }
  // What connecting tells a session: its id, and whether the file it opened
  // needs repair.
  static void SetSessionID(TZDBBaseSession& session, int32_t id) { session.SetSessionID(id); }
  static void SetNeedsRepair(TZDBBaseSession& session, bool value) { session.needsRepair_ = value; }

 private:
  TZDBCriticalSection section_;
  std::vector<TZDBBaseSession*> sessions_;  // not owned
  std::vector<std::unique_ptr<TZDBTableData>> tableDatas_;
  std::string databaseName_;
  TZDBPageManager* pageManager_ = nullptr;
  bool readOnly_ = false;
  TZDBExpressionServices* expressionServices_ = nullptr;
  bool multiUser_ = false;
};

}  // namespace zdb
