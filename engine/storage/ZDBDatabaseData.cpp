#include "engine/storage/ZDBDatabaseData.h"

#include <algorithm>

#include "engine/storage/ZDBPageManager.h"
#include "platform/rtl/Collation.h"

namespace zdb {

TZDBDatabaseData::~TZDBDatabaseData() {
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
  if (it != Sessions.end()) Sessions.erase(it);
}

int32_t TZDBDatabaseData::SessionCount() {
  TZDBSectionGuard lock(Section);
  return static_cast<int32_t>(Sessions.size());
}

bool TZDBDatabaseData::FreeIfUnused() {
  // Counted inside the section, destroyed outside it: the section dies with
  // the object.
  if (SessionCount() != 0) return false;
  delete this;
  return true;
}

void TZDBDatabaseData::GetTableNames(std::vector<std::string>& names) {
  TZDBSectionGuard lock(Section);
  for (const auto& table : TableDatas) names.push_back(table->TableName);
}

bool TZDBDatabaseData::TableExists(std::string_view tableName) {
  TZDBSectionGuard lock(Section);
  std::vector<std::string> names;
  GetTableNames(names);
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return rtl::AnsiSameText(n, tableName); });
}

void TZDBDatabaseData::CommitTransaction(int32_t sessionID, bool) {
  TZDBSectionGuard lock(Section);
  if (PageManager) PageManager->ApplyChanges(sessionID);
}

void TZDBDatabaseData::RollbackTransaction(int32_t sessionID) {
  TZDBSectionGuard lock(Section);
  if (PageManager) PageManager->CancelChanges(sessionID);
  for (const auto& table : TableDatas) table->RollbackTransaction(sessionID);
}

}  // namespace zdb
