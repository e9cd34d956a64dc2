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

namespace zdb {

class TZDBDatabaseData;
class TZDBPageManager;

// One connection of a database component to a database: what the database
// data reads and sets on it when it connects and disconnects.
class TZDBBaseSession {
 public:
  TZDBBaseSession() = default;
  TZDBBaseSession(const TZDBBaseSession&) = delete;
  TZDBBaseSession& operator=(const TZDBBaseSession&) = delete;
  virtual ~TZDBBaseSession() = default;

  // Drops the session's changes (its transaction ends).
  virtual void Rollback() = 0;

  std::string DatabaseName;
  std::string DatabaseFileName;
  // The connection slot in the database; -1 until connected.
  int32_t SessionID = -1;
  bool InTransaction = false;
  bool ReadOnly = false;
  bool Exclusive = false;
  int32_t MaxConnections = 500;
  // Table and record locks are taken: other processes share the file.
  bool MultiUser = false;
  std::string SessionName;
  // Set by the first connect when the file was left inconsistent.
  bool NeedsRepair = false;
};

// The data of one open table, shared by the cursors of the process that
// have it open.
class TZDBTableData {
 public:
  TZDBTableData(TZDBDatabaseData* databaseData, std::string tableName)
      : DatabaseData(databaseData), TableName(std::move(tableName)) {}
  TZDBTableData(const TZDBTableData&) = delete;
  TZDBTableData& operator=(const TZDBTableData&) = delete;
  virtual ~TZDBTableData() = default;

  // Rebuilds what the session's dropped changes left stale.
  virtual void RollbackTransaction(int32_t sessionID) = 0;

  TZDBDatabaseData* DatabaseData;
  std::string TableName;
};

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
  // Destroys the object (made with new) when no session is connected; the
  // answer tells whether it did.
  virtual bool FreeIfUnused();
  // Appends the name of every open table.
  virtual void GetTableNames(std::vector<std::string>& names);
  virtual void CreateDatabase() {}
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
