/*
 * Passes emptied temporary tables from one statement to the next by name. Keep parks a table,
 * which ends its component's duty to delete it, and records its session, name and fields; Take
 * matches those and opens the table through a new component that takes the duty over. Between the
 * two only the entry in spares_ knows the table, so the destructor deletes whatever is left, and
 * the sessions must still exist then.
 */
#include "engine/sql/ZDBSpareTables.h"

#include "engine/foundation/ZDBErrorSink.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

namespace {

// The table's fields are those asked for: what a result table is made of.
bool SameFields(const TZDBFieldDefs& kept, const TZDBFieldDefs& wanted) {
  // Fields are compared by position, so the same columns in another order do not match.
  if (kept.GetCount() != wanted.GetCount()) return false;
  for (int32_t i = 0; i < kept.GetCount(); ++i) {
    const TZDBFieldDef& a = *kept.GetFieldDef(i);
    const TZDBFieldDef& b = *wanted.GetFieldDef(i);
    if (a.AdvancedType != b.AdvancedType || a.Size != b.Size || a.Name != b.Name ||
        a.CompressionAlgorithm != b.CompressionAlgorithm ||
        a.CompressionMode != b.CompressionMode || a.BlockSize != b.BlockSize)
      return false;
  }
  return true;
}

}  // namespace

TZDBSpareTables::~TZDBSpareTables() {
  for (const Spare& spare : spares_) {
    // Caught per table, so one failure does not keep the rest from being deleted. Delete is called
    // outright because this component did not create the table and would only close it.
    try {
      TZDBCursorOptions options;
      options.Temporary = true;
      options.DisableTempFiles = spare.DisableTempFiles;
      TZDBSQLTable table(*spare.Session, spare.TableName, options);
      table.Delete();
    } catch (...) {
      ReportError("deleting table '%s' failed: %s", spare.TableName, CurrentExceptionText());
    }
  }
}

std::unique_ptr<TZDBSQLTable> TZDBSpareTables::Take(TZDBLocalSession& session,
                                                    const TZDBFieldDefs& fields,
                                                    const TZDBCursorOptions& options) {
  for (auto it = spares_.begin(); it != spares_.end(); ++it) {
    if (it->Session != &session || it->DisableTempFiles != options.DisableTempFiles ||
        !SameFields(*it->Fields, fields))
      continue;
    std::string name = std::move(it->TableName);
    // The entry goes before the open is tried, so a table deleted after a failed open is not
    // offered again.
    spares_.erase(it);
    auto table = std::make_unique<TZDBSQLTable>(session, std::move(name), options);
    try {
      table->OpenCreated();
    } catch (...) {
      // A table that cannot be opened again is deleted with its component;
      // the statement makes a new one.
      return nullptr;
    }
    return table;
  }
  return nullptr;
}

void TZDBSpareTables::Keep(std::unique_ptr<TZDBSQLTable> table) noexcept {
  if (!table) return;
  try {
    TZDBTableData* data = table->Cursor().GetTableData();
    if (spares_.size() < kMaxKept && data && data->HasDefinitions()) {
      Spare spare{.Session = &table->Session(),
                  .TableName = table->TableName(),
                  .Fields = data->CursorFieldDefs().Fields,
                  .DisableTempFiles = table->Cursor().Options().DisableTempFiles};
      // Room is made before Park: once parked, the table is deleted by nobody but this list, so
      // push_back must not fail for want of memory.
      spares_.reserve(kMaxKept);
      if (spare.Fields && table->Park()) spares_.push_back(std::move(spare));
    }
  } catch (...) {
    // Not kept: deleted below, as it would have been.
  }
  // A parked table is merely closed by this; one that was not parked is deleted if its component
  // created it as temporary.
  table.reset();
}

}  // namespace zdb
