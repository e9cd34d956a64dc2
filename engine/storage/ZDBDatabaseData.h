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
#include <vector>

#include "engine/foundation/ZDBCriticalSection.h"
#include "engine/storage/ZDBSession.h"
#include "engine/storage/ZDBTableData.h"

namespace zdb {

class TZDBCursor;
class TZDBPageManager;

class TZDBDatabaseData {
 public:
  TZDBDatabaseData() = default;
  TZDBDatabaseData(const TZDBDatabaseData&) = delete;
  TZDBDatabaseData& operator=(const TZDBDatabaseData&) = delete;
  // Frees every table data.
  virtual ~TZDBDatabaseData();

  void Lock() { Section.Enter(); }
  void Unlock() { Section.Leave(); }

  // Appends the session and gives it session id 0.
  virtual void ConnectSession(TZDBBaseSession* session);
  virtual void DisconnectSession(TZDBBaseSession* session);
  // Appends the name of every open table.
  virtual void GetTableNames(std::vector<std::string>& names);
  virtual void CreateDatabase() {}
  // Makes the engine's table data for the cursor's table and adds it to
  // TableDatas.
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
  // Writes the session's changed pages.
  virtual void CommitTransaction(int32_t sessionID, bool flush);
  // Drops the session's changed pages; every open table then rolls back.
  virtual void RollbackTransaction(int32_t sessionID);
  virtual void FlushBuffers() {}

  // The name compared without regard to case among GetTableNames.
  bool TableExists(std::string_view tableName);
  int32_t SessionCount();

  // Re-entrant: nested operations of one thread take it again freely.
  TZDBCriticalSection Section;
  std::vector<TZDBBaseSession*> Sessions;  // not owned
  std::vector<std::unique_ptr<TZDBTableData>> TableDatas;
  // "MEMORY", "TEMP" or the database file name.
  std::string DatabaseName;
  TZDBPageManager* PageManager = nullptr;
  bool ReadOnly = false;
  bool MultiUser = false;
};

}  // namespace zdb
