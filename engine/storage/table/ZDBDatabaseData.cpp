/*
 * Keeps the sessions connected to a database and the table data their cursors share, both lists
 * under section_. GetTableData finds or makes the table data for a cursor, and once no cursor uses
 * it ReleaseTableData or FreeUnusedTableDatas can free it. The table data is owned here, the
 * sessions are not. Methods that hold section_ call others that enter it, so it must admit its own
 * thread again. Commit and rollback go to the page manager before the tables.
 */
#include "engine/storage/table/ZDBDatabaseData.h"

#include <algorithm>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

TZDBDatabaseData::~TZDBDatabaseData() {
  FreeTableDatas();
}

void TZDBDatabaseData::ConnectSession(TZDBBaseSession* session) {
  TZDBSectionGuard lock(section_);
  AddSession(session);
  SetSessionID(*session, 0);
}

void TZDBDatabaseData::DisconnectSession(TZDBBaseSession* session) {
  TZDBSectionGuard lock(section_);
  CloseCursorsOf(session);
  RemoveSession(session);
}

void TZDBDatabaseData::CloseCursorsOf(TZDBBaseSession* session) {
  TZDBSectionGuard lock(section_);
  // Gathered first: closing a cursor may release its table data.
  std::vector<TZDBCursor*> cursors;
  for (const auto& table : tableDatas_) {
    for (TZDBCursor* cursor : table->CursorsOf(session)) cursors.push_back(cursor);
  }
  TZDBFirstFailure failure;
  // Each close runs on its own, so one that fails does not keep the later cursors open; the first
  // failure is raised at the end.
  for (TZDBCursor* cursor : cursors) failure.Run([&] { cursor->CloseTable(); });
  failure.Rethrow();
}

void TZDBDatabaseData::AddSession(TZDBBaseSession* session) {
  TZDBSectionGuard lock(section_);
  sessions_.push_back(session);
}

void TZDBDatabaseData::RemoveSession(TZDBBaseSession* session) {
  TZDBSectionGuard lock(section_);
  auto it = std::find(sessions_.begin(), sessions_.end(), session);
  if (it != sessions_.end()) sessions_.erase(it);
}

int32_t TZDBDatabaseData::SessionCount() {
  TZDBSectionGuard lock(section_);
  return static_cast<int32_t>(sessions_.size());
}

bool TZDBDatabaseData::AnyInTransaction() {
  TZDBSectionGuard lock(section_);
  return std::any_of(sessions_.begin(), sessions_.end(),
                     [](const TZDBBaseSession* s) { return s->InTransaction(); });
}

int32_t TZDBDatabaseData::TableDataCount() {
  TZDBSectionGuard lock(section_);
  return static_cast<int32_t>(tableDatas_.size());
}

TZDBTableData* TZDBDatabaseData::AddTableData(std::unique_ptr<TZDBTableData> tableData) {
  TZDBSectionGuard lock(section_);
  // The pointer returned stays good when the vector grows, since that moves the unique_ptrs and
  // not the tables; it ends when the table data is freed.
  tableDatas_.push_back(std::move(tableData));
  return tableDatas_.back().get();
}

void TZDBDatabaseData::FreeTableDatas() {
  TZDBSectionGuard lock(section_);
  tableDatas_.clear();
}

void TZDBDatabaseData::FreeUnusedTableDatas() {
  TZDBSectionGuard lock(section_);
  // Out of the list first: a table's destructor may call back here.
  std::vector<std::unique_ptr<TZDBTableData>> doomed;
  for (auto& table : tableDatas_) {
    // KeepWhenUnused is not asked here, unlike in ReleaseTableData. With A and C unused and B
    // open, the list A, B, C becomes null, B, null, and the erase below leaves B.
    if (!table->HasCursors()) doomed.push_back(std::move(table));
  }
  std::erase(tableDatas_, nullptr);
  doomed.clear();
}

TZDBTableData* TZDBDatabaseData::FindTableData(const TZDBCursor& cursor) {
  TZDBSectionGuard lock(section_);
  for (const auto& table : tableDatas_) {
    if (rtl::AnsiSameUpperCase(table->TableName(), cursor.TableName())) return table.get();
  }
  return nullptr;
}

TZDBTableData* TZDBDatabaseData::GetTableData(TZDBCursor& cursor) {
  TZDBSectionGuard lock(section_);
  // Search and creation share one hold of the section, so no other thread can add the same table
  // between them.
  TZDBTableData* table = FindTableData(cursor);
  return table ? table : CreateTableData(cursor);
}

bool TZDBDatabaseData::ReleaseTableData(TZDBTableData* tableData) {
  TZDBSectionGuard lock(section_);
  // A table marked to be kept stays unless it is dropped, and one with cursors stays in either
  // case. After True the caller's pointer is dead.
  if (tableData->HasCursors() || !(tableData->IsDropped() || !tableData->KeepWhenUnused())) {
    return false;
  }
  auto it = std::find_if(tableDatas_.begin(), tableDatas_.end(),
                         [tableData](const auto& t) { return t.get() == tableData; });
  // A table already moved out of the list is not found, so a call back from its destructor does
  // not free it a second time.
  if (it == tableDatas_.end()) return false;
  // Out of the list first: the table's destructor may call back here.
  std::unique_ptr<TZDBTableData> doomed = std::move(*it);
  tableDatas_.erase(it);
  doomed.reset();
  return true;
}

void TZDBDatabaseData::GetTableNames(std::vector<std::string>& names) {
  TZDBSectionGuard lock(section_);
  for (const auto& table : tableDatas_) names.push_back(table->TableName());
}

bool TZDBDatabaseData::TableExists(std::string_view tableName) {
  TZDBSectionGuard lock(section_);
  std::vector<std::string> names;
  GetTableNames(names);
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return rtl::AnsiSameText(n, tableName); });
}

void TZDBDatabaseData::WriteHeld(int32_t sessionID) {
  TZDBSectionGuard lock(section_);
  for (const auto& table : tableDatas_) table->WriteHeldCounters(sessionID);
}

void TZDBDatabaseData::ForgetHeld(int32_t sessionID) noexcept {
  for (const auto& table : tableDatas_) table->ForgetHeldCounters(sessionID);
}

void TZDBDatabaseData::CommitTransaction(int32_t sessionID, bool) {
  TZDBSectionGuard lock(section_);
  // A failure here raises before any table is told of the commit. Without a page manager the
  // tables are told all the same.
  if (pageManager_) pageManager_->ApplyChanges(sessionID);
  for (const auto& table : tableDatas_) table->TransactionCommitted(sessionID);
}

void TZDBDatabaseData::RollbackTransaction(int32_t sessionID) {
  TZDBSectionGuard lock(section_);
  // A rollback runs to its end whatever fails on the way (pages that a full
  // disk keeps from being freed, a table that cannot read its counters
  // again): the session's changes go, every table is rolled back, and the
  // first failure is raised after.
  TZDBFirstFailure failure;
  // Pages go first, so that a table reading its counters again does so after the session's page
  // changes are cancelled.
  if (pageManager_) failure.Run([&] { pageManager_->CancelChanges(sessionID); });
  for (const auto& table : tableDatas_) {
    failure.Run([&] { table->RollbackTransaction(sessionID); });
  }
  failure.Rethrow();
}

TZDBExpressionServices& TZDBDatabaseData::RequireExpressionServices() const {
  // Callers get a reference and need no null test; a database without the services raises instead.
  if (!expressionServices_)
    throw EZDBException(ecTableConstraintUnsupported, "Not implemented yet");
  return *expressionServices_;
}

}  // namespace zdb
