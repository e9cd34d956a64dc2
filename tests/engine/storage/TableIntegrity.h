// The integrity check of a disk table for the tests: every index tree
// walked page by page (entry order, level links, separators) and the stored
// record count held against the record page index. Both throw on damage.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/table/ZDBDiskTableData.h"

namespace zdb::test {

inline void CheckTableIntegrity(TZDBDiskTableData& table, const TZDBCursor& cursor) {
  table.CheckIntegrity(cursor.SessionID());
}

}  // namespace zdb::test
