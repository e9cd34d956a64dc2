// The process's two in-process databases, "MEMORY" and "TEMP": one database
// data for both, whose tables are of the memory engine (ZDBMemoryEngine.h)
// or the temporary engine (ZDBTemporaryEngine.h). Nothing is stored but the
// tables themselves: object ids count from 1 for as long as the process
// runs, and a table is made and dropped without a file or a page of the
// database's own (the result tables of queries come and go this way).
#pragma once

#include <cstdint>

#include "engine/storage/table/ZDBDatabaseData.h"

namespace zdb {

class TZDBProcessDatabaseData : public TZDBDatabaseData {
 public:
  // kind: TZDBTableKind::Memory ("MEMORY") or TZDBTableKind::Temporary
  // ("TEMP").
  explicit TZDBProcessDatabaseData(TZDBTableKind kind);

  TZDBTableKind Kind() const { return kind_; }

  TZDBTableData* CreateTableData(TZDBCursor& cursor) override;
  int32_t GetNextObjectID() override;

 private:
  TZDBTableKind kind_;
  int32_t objectIDs_ = 0;
};

}  // namespace zdb
