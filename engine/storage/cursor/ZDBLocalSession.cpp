#include "engine/storage/cursor/ZDBLocalSession.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBOpenDatabases.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

namespace {

// Two names of one database file. File names are compared as the file
// system compares them, exactly: on a case-sensitive file system two names
// that differ in case are two files, and sharing one open database between
// them would write to the wrong one. Relative names are taken from the
// current folder, so "./a.dbo" and "a.dbo" are one file.
std::filesystem::path FileKey(std::string_view name) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(name), error);
  if (error) path = std::filesystem::path(name);
  return path.lexically_normal();
}

}  // namespace

TZDBLocalSession::~TZDBLocalSession() {
  if (!databaseData_) return;
  try {
    SetConnected(false);
  } catch (...) {
    ReportError("disconnecting a session from '%s' failed: %s", DatabaseName,
                CurrentExceptionText());
  }
}

// ---------------------------------------------------------------------------
// Choosing the database

bool TZDBLocalSession::MatchesDatabaseData(TZDBDatabaseData& data) const {
  if (NamesMemoryDatabase()) return rtl::AnsiUpperCase(data.DatabaseName()) == kMemoryDatabase;
  if (NamesTemporaryDatabase())
    return rtl::AnsiUpperCase(data.DatabaseName()) == kTemporaryDatabase;
  auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(&data);
  return disk != nullptr && FileKey(disk->DatabaseName()) == FileKey(DatabaseFileName) &&
         rtl::AnsiUpperCase(disk->SessionName()) == rtl::AnsiUpperCase(SessionName);
}

TZDBDatabaseData* TZDBLocalSession::FindDatabaseData() const {
  return OpenDatabases().Find([this](TZDBDatabaseData& data) { return MatchesDatabaseData(data); });
}

TZDBDiskDatabaseData* TZDBLocalSession::CreateDiskDatabaseData() {
  auto data = std::make_unique<TZDBDiskDatabaseData>();
  data->SetDatabaseName(DatabaseFileName);
  data->SetReadOnly(ReadOnly);
  data->SetMaxConnections(MaxConnections);
  data->SetPassword(Password);
  data->SetPageSize(PageSize);
  data->SetPagesPerExtent(PagesPerExtent);
  data->SetSessionName(SessionName);
  return static_cast<TZDBDiskDatabaseData*>(OpenDatabases().Add(std::move(data)));
}

TZDBDatabaseData& TZDBLocalSession::BoundDatabaseData() const {
  if (databaseData_) return *databaseData_;
  TZDBDatabaseData* data = FindDatabaseData();
  if (!data) throw EZDBException(ecSessionNoOpenDatabase, "Pointer is nil");
  return *data;
}

TZDBDatabaseData& TZDBLocalSession::Connected(int32_t nativeError) const {
  if (!databaseData_) throw EZDBException(nativeError, "Error - database file is not opened.");
  return *databaseData_;
}

// ---------------------------------------------------------------------------
// Connecting

void TZDBLocalSession::Leave(TZDBDatabaseData* data) {
  // The database data stays set during the disconnect: the last session's open
  // transaction is rolled back through it. A failed disconnect leaves the
  // session connected.
  data->DisconnectSession(this);
  databaseData_ = nullptr;
  // A file's database data goes with its last session; the built-in ones
  // stay listed for the life of the process.
  if (dynamic_cast<TZDBDiskDatabaseData*>(data)) OpenDatabases().ReleaseIfUnused(data);
}

void TZDBLocalSession::SetConnected(bool value) {
  if (value == IsConnected()) return;
  auto hold = OpenDatabases().Hold();
  if (!value) {
    Leave(databaseData_);
    return;
  }

  TZDBDatabaseData* data = FindDatabaseData();
  if (!data) data = CreateDiskDatabaseData();
  // A file that failed to open is not kept listed for nobody.
  RunUndoingOnFailure([&] { data->ConnectSession(this); },
                      [&] {
                        if (dynamic_cast<TZDBDiskDatabaseData*>(data)) {
                          OpenDatabases().ReleaseIfUnused(data);
                        }
                      });
  databaseData_ = data;
  ReadOnly = data->IsReadOnly();
  auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(data);
  if (!disk) return;
  const TZDBSecret& filePassword = disk->GetPasswordRecord().Password;
  if (disk->IsEncrypted() && !filePassword.empty() && filePassword != Password.Password) {
    // Never leave a working connection made without the right password.
    Leave(data);
    throw EZDBException(ecSessionWrongPassword, "Database password is invalid.");
  }
  Password = disk->GetPasswordRecord();
  PageSize = disk->PageSize();
  PagesPerExtent = disk->PagesPerExtent();
  MaxConnections = disk->MaxConnections();
}

void TZDBLocalSession::CreateDatabase() {
  auto hold = OpenDatabases().Hold();
  if (FindDatabaseData()) {
    throw EZDBException(ecSessionDatabaseOpen, "Cannot create database. Database is already open");
  }
  TZDBDiskDatabaseData* data = CreateDiskDatabaseData();
  TZDBFirstFailure failure;
  failure.Run([&] { data->CreateDatabase(); });
  failure.Run([&] { OpenDatabases().ReleaseIfUnused(data); });
  failure.Rethrow();
}

// ---------------------------------------------------------------------------
// The open database

bool TZDBLocalSession::GetRepairMode() {
  auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(databaseData_);
  return disk != nullptr && disk->GetRepairMode();
}

void TZDBLocalSession::SetRepairMode(bool value) {
  if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(databaseData_)) disk->SetRepairMode(value);
}

void TZDBLocalSession::GetTableNames(std::vector<std::string>& names) {
  auto hold = OpenDatabases().Hold();
  BoundDatabaseData().GetTableNames(names);
}

bool TZDBLocalSession::TableExists(std::string_view tableName) {
  auto hold = OpenDatabases().Hold();
  return BoundDatabaseData().TableExists(tableName);
}

void TZDBLocalSession::Commit(bool flush) {
  if (!InTransaction()) {
    throw EZDBException(ecSessionNotInTransaction,
                        "Database is not within a transaction. Cannot perform operation");
  }
  Connected(ecSessionNotConnected).CommitTransaction(SessionID(), flush);
  SetInTransaction(false);
}

void TZDBLocalSession::Rollback() {
  if (!InTransaction()) {
    throw EZDBException(ecSessionNotInTransaction,
                        "Database is not within a transaction. Cannot perform operation");
  }
  // The transaction ends also when its rollback fails part-way (the
  // database data rolls back what it can and marks the file for repair):
  // later changes must not join a transaction that is gone.
  TZDBOnExit end([&] { SetInTransaction(false); });
  Connected(ecSessionNotConnected).RollbackTransaction(SessionID());
}

void TZDBLocalSession::FlushBuffers() {
  if (databaseData_) databaseData_->FlushBuffers();
}

void TZDBLocalSession::TruncateFreePages() {
  if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(&Connected(ecSessionNotConnected))) {
    disk->TruncateFreePages();
  }
}

}  // namespace zdb
