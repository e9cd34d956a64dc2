// The integrity check of a disk table, for the tests of the storage layer
// and of every program above it: each index tree walked page by page
// (entry order, level links, separators) and the stored record count held
// against the record page index. Raises on damage.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/table/ZDBDiskTableData.h"

namespace zdb::test {

inline void CheckTableIntegrity(TZDBDiskTableData& table, const TZDBCursor& cursor) {
  table.CheckIntegrity(cursor.SessionID());
}

// The table the cursor has open, which must be a disk table.
inline void CheckTableIntegrity(const TZDBCursor& cursor) {
  auto* table = dynamic_cast<TZDBDiskTableData*>(cursor.GetTableData());
  if (!table) throw std::logic_error("not a disk table: " + cursor.TableName());
  CheckTableIntegrity(*table, cursor);
}

}  // namespace zdb::test
