// TZDBLocalSession: the in-process engine's session, the connection that a
// database component makes to one database.
//
// Which database: the name "MEMORY" or "TEMP" (exactly so) names the
// process's built-in database of that name; any other name is a database
// file, DatabaseFileName. All sessions of the process that name the same
// file under the same session name share one database data, found in or
// added to the engine-wide list of open databases (ZDBOpenDatabases.h)
// while that list is held; the last session to leave a file frees its
// database data. The built-in databases stay listed until shut-down.
//
// A session that cannot finish connecting is left disconnected, with nothing
// of its attempt kept: a refused password (20298) or a failed open leaves no
// database data behind that no session uses.
//
// Lock order: the list of open databases, then the database data's section.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBTypes.h"
#include "engine/storage/table/ZDBSession.h"

namespace zdb {

class TZDBDatabaseData;
class TZDBDiskDatabaseData;

class TZDBLocalSession : public TZDBBaseSession {
 public:
  // The names of the built-in databases.
  static constexpr std::string_view kMemoryDatabase = "MEMORY";
  static constexpr std::string_view kTemporaryDatabase = "TEMP";

  TZDBLocalSession() = default;
  // Disconnects a session still connected (a failure goes to the error
  // sink).
  ~TZDBLocalSession() override;

  bool IsConnected() override { return databaseData_ != nullptr; }
  // Connect: finds or makes the database data and connects to it; for an
  // encrypted file already open under another password, 20298. Disconnect:
  // leaves the database data and frees a file's once no session is left.
  void SetConnected(bool value) override;
  // The open database file's repair flag; False for other databases.
  bool GetRepairMode() override;
  void SetRepairMode(bool value) override;
  // Writes a new database file (left closed); 20092 when the database is
  // open in this process (always so for "MEMORY" and "TEMP").
  void CreateDatabase() override;
  void EmptyHook() override {}
  void EmptyTextHook(std::string_view) override {}
  // The database's table names. A session that is not connected reads those
  // of a database already open in the process; a file that no session has
  // open raises 20129.
  void GetTableNames(std::vector<std::string>& names) override;
  bool TableExists(std::string_view tableName) override;
  // Inside a transaction already, nothing changes.
  void StartTransaction() override { SetInTransaction(true); }
  // Outside a transaction 20229.
  void Commit(bool flush) override;
  void Rollback() override;
  void FlushBuffers() override;

  TZDBPassword* GetPasswordRecord() { return &Password; }
  // Shrinks the open database file by its free pages at the end; nothing
  // for the built-in databases.
  void TruncateFreePages();

  // The database this session is connected to (not owned: the list of open
  // databases owns it); nil while not connected.
  TZDBDatabaseData* DatabaseData() const { return databaseData_; }

  // Settings (besides those of every session), given before connecting.
  // Asked for when a file is created or opened; after connecting to a file,
  // the file's own.
  TZDBPassword Password;
  int32_t PageSize = 4096;
  int32_t PagesPerExtent = 8;

 protected:
  // Attaches a database data this session was connected to directly, not
  // through the list of open databases (a stand-in engine); disconnecting
  // then leaves it as it leaves any other.
  void AttachDatabaseData(TZDBDatabaseData* data) { databaseData_ = data; }

 private:
  bool NamesMemoryDatabase() const { return DatabaseName == kMemoryDatabase; }
  bool NamesTemporaryDatabase() const { return DatabaseName == kTemporaryDatabase; }
  // The database data is the one this session names.
  bool MatchesDatabaseData(TZDBDatabaseData& data) const;
  // The listed database data this session names, or nullptr. The caller
  // holds the list.
  TZDBDatabaseData* FindDatabaseData() const;
  // A new, listed database data for DatabaseFileName with this session's
  // settings. The caller holds the list.
  TZDBDiskDatabaseData* CreateDiskDatabaseData();
  // The session's database data, connected or not; 20129 for a file that
  // no session has open. The caller holds the list.
  TZDBDatabaseData& BoundDatabaseData() const;
  // Leaves data and frees it when it is a file's and no session is left.
  // The caller holds the list.
  void Leave(TZDBDatabaseData* data);
  TZDBDatabaseData& Connected(int32_t nativeError) const;

  TZDBDatabaseData* databaseData_ = nullptr;
};

}  // namespace zdb
