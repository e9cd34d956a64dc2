// What the two in-process engines (the "MEMORY" and "TEMP" databases) share
// in their table data: a page manager of their own for the table's indexes,
// tables that outlive their cursors until dropped, creation from the
// definitions, index changes and inserts that are applied at once outside
// a transaction.
//
// A table of these engines is freed by its database data once it is dropped
// and no cursor is attached (TZDBDatabaseData::ReleaseTableData). An engine
// destructor calls ReleaseStorage first, while its overrides still run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

class TZDBProcessTableData : public TZDBTableData {
 public:
  TZDBProcessTableData(TZDBDatabaseData* databaseData, std::string tableName);

  bool KeepWhenUnused() const override { return true; }
  // The session's page changes applied (dropped) inside a transaction too:
  // these engines do not isolate transactions, their records are in place
  // at once, and no commit of the database applies a table's own pages.
  void ApplySessionChanges(int32_t sessionID, bool inTransaction) override;
  void CancelSessionChanges(int32_t sessionID, bool inTransaction) override;
  // The base check (20017 while cursors are attached, unless force); then
  // the table is marked dropped unless force left cursors on it.
  void DropTable(TZDBCursor* cursor, bool force) override;
  // The table takes the cursor's table name.
  void AttachCursor(TZDBCursor* cursor, const TZDBAttachOptions& options) override;
  // Under the table lock, then the cursor's session's changes applied.
  void CreateIndex(TZDBIndexDef& indexDef, TZDBCursor* cursor) override;
  void DropIndex(int32_t indexID, TZDBCursor* cursor) override;

 protected:
  // A new field manager; the base's work.
  void SetFieldDefs(TZDBFieldDefs& fieldDefs) override;
  // A new index manager on the table's own pages (temporary indexes too);
  // the base's work.
  void SetIndexDefs(TZDBIndexDefs& indexDefs) override;
  // A new constraint manager; the base's work.
  void SetConstraintDefs(TZDBConstraintDefs& constraintDefs) override;
  // The page manager of the table's indexes (owned); PageManager points at
  // it.
  void SetOwnedPageManager(std::unique_ptr<TZDBPageManager> pageManager);
  // The change's session's page changes applied outside a transaction.
  void ApplyFor(const TZDBRecordChange& change);
  // The session of a change made by the cursor (the engine's without one).
  static TZDBRecordChange ChangeBy(const TZDBCursor* cursor);
  // CreateTable's work: noFieldsCode without fields; then the definitions,
  // the record manager, every index, applying.
  void CreateTableFrom(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                       TZDBConstraintDefs& constraintDefs, int32_t noFieldsCode);
  // Empties the table, drops its indexes and managers; for destructors
  // (failures are reported on the standard error stream).
  void ReleaseStorage() noexcept;

 private:
  std::unique_ptr<TZDBPageManager> ownedPageManager_;
};

}  // namespace zdb
