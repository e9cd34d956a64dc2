/*
 * Makes the table datas of the two in-process databases and numbers their objects. The kind given
 * at construction fixes both the database name and the engine of each table created, and both
 * operations run inside the database's section.
 */
#include "engine/storage/table/ZDBProcessDatabaseData.h"

#include <memory>

#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/table/ZDBMemoryEngine.h"
#include "engine/storage/table/ZDBTemporaryEngine.h"

namespace zdb {

TZDBProcessDatabaseData::TZDBProcessDatabaseData(TZDBTableKind kind) : kind_(kind) {
  SetDatabaseName(kind == TZDBTableKind::Memory ? "MEMORY" : "TEMP");
}

TZDBTableData* TZDBProcessDatabaseData::CreateTableData(TZDBCursor& cursor) {
  TZDBSectionGuard lock(Section());
  if (kind_ == TZDBTableKind::Memory) {
    return AddTableData(std::make_unique<TZDBMemoryTableData>(this, cursor.TableName()));
  }
  return AddTableData(std::make_unique<TZDBTemporaryTableData>(this, cursor.TableName()));
}

int32_t TZDBProcessDatabaseData::GetNextObjectID() {
  TZDBSectionGuard lock(Section());
  // Incremented before it is answered: the first id is 1, the next 2.
  return ++objectIDs_;
}

}  // namespace zdb
