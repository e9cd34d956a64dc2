/*
 * Holds what the engines share for one open database: the connected sessions and one table data
 * per open table. Each method takes the re-entrant Section, so they can call one another while
 * holding it. A cursor gets its table through GetTableData, which finds or creates it, and
 * ReleaseTableData removes it again once it is unused.
 */
#include "engine/storage/ZDBDatabaseData.h"

#include <algorithm>

#include "engine/storage/ZDBCursor.h"
#include "engine/storage/ZDBPageManager.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

TZDBDatabaseData::~TZDBDatabaseData() {
  // Cleared in the body, while the other members still exist: DatabaseName is declared after
  // TableDatas and would otherwise be destroyed before the tables.
  TableDatas.clear();
}

void TZDBDatabaseData::ConnectSession(TZDBBaseSession* session) {
  TZDBSectionGuard lock(Section);
  Sessions.push_back(session);
  session->SessionID = 0;
}

void TZDBDatabaseData::DisconnectSession(TZDBBaseSession* session) {
  TZDBSectionGuard lock(Section);
  auto it = std::find(Sessions.begin(), Sessions.end(), session);
  // A session that is not in the list is ignored.
  if (it != Sessions.end()) Sessions.erase(it);
}

int32_t TZDBDatabaseData::SessionCount() {
  TZDBSectionGuard lock(Section);
  return static_cast<int32_t>(Sessions.size());
}

TZDBTableData* TZDBDatabaseData::FindTableData(const TZDBCursor& cursor) {
  TZDBSectionGuard lock(Section);
  const std::string name = rtl::AnsiUpperCase(cursor.TableName);
  for (const auto& table : TableDatas) {
    if (rtl::AnsiUpperCase(table->TableName) == name) return table.get();
  }
  return nullptr;
}

TZDBTableData* TZDBDatabaseData::GetTableData(TZDBCursor& cursor) {
  TZDBSectionGuard lock(Section);
  TZDBTableData* table = FindTableData(cursor);
  return table ? table : CreateTableData(cursor);
}

bool TZDBDatabaseData::ReleaseTableData(TZDBTableData* tableData) {
  TZDBSectionGuard lock(Section);
  // Goes on only without cursors and when the table was dropped or need not be kept. The pointer
  // is used before it is looked up, so it must still be alive.
  if (tableData->HasCursors() || !(tableData->IsDropped() || !tableData->KeepWhenUnused())) {
    return false;
  }
  auto it = std::find_if(TableDatas.begin(), TableDatas.end(),
                         [tableData](const auto& t) { return t.get() == tableData; });
  if (it == TableDatas.end()) return false;
  // Out of the list first: the table's destructor may call back here.
  std::unique_ptr<TZDBTableData> doomed = std::move(*it);
  TableDatas.erase(it);
  doomed.reset();
  return true;
}

void TZDBDatabaseData::GetTableNames(std::vector<std::string>& names) {
  TZDBSectionGuard lock(Section);
  for (const auto& table : TableDatas) names.push_back(table->TableName);
}

bool TZDBDatabaseData::TableExists(std::string_view tableName) {
  TZDBSectionGuard lock(Section);
  std::vector<std::string> names;
  // A virtual call, so an engine that keeps a catalogue searches that and not just the open
  // tables.
  GetTableNames(names);
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return rtl::AnsiSameText(n, tableName); });
}

void TZDBDatabaseData::CommitTransaction(int32_t sessionID, bool) {
  TZDBSectionGuard lock(Section);
  // The flush flag has no effect at this level; without a page manager there is nothing to write.
  if (PageManager) PageManager->ApplyChanges(sessionID);
}

void TZDBDatabaseData::RollbackTransaction(int32_t sessionID) {
  TZDBSectionGuard lock(Section);
  if (PageManager) PageManager->CancelChanges(sessionID);
  for (const auto& table : TableDatas) table->RollbackTransaction(sessionID);
}

}  // namespace zdb
