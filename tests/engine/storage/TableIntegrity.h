// The integrity check of a disk table for the tests: every index tree
// walked page by page (entry order, level links, separators) and the stored
// record count held against the record page index. Both throw on damage.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include "engine/storage/btree/ZDBBTree.h"
#include "engine/storage/btree/ZDBBTreeRecordIndex.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBDiskTableData.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBSession.h"

namespace zdb::test {

// Runs inside the database's section, as every engine operation does.
inline void CheckTableIntegrity(TZDBDiskTableData& table, TZDBCursor& cursor) {
  const int32_t sessionID = cursor.Session ? cursor.Session->SessionID() : kEngineSessionID;
  TZDBSectionGuard hold(table.DatabaseData->Section());
  TZDBBaseIndexManager& indexes = *table.IndexManager;
  for (int32_t i = 0; i < indexes.IndexDefs().GetCount(); ++i) {
    auto& index = dynamic_cast<TZDBBTreeRecordIndex&>(
        *indexes.GetIndex(indexes.IndexDefs().GetDef(i)->ObjectID));
    TZDBBTreePage root(indexes.GetIndexPageManager(index.IndexDef), &index.KeyRef);
    root.OpenPage(sessionID, index.IndexDef.RootPageNo);
    TZDBKeyPath path;
    root.CheckIntegrity(sessionID, path);
  }
  table.CheckRecordCount(cursor);
}

}  // namespace zdb::test
