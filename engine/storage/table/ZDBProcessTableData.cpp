/*
 * Carries the table work common to the in-process engines on top of the base table data.
 * CreateTableFrom installs the definitions, builds the record manager and the indexes, and then
 * applies the session's page changes; index changes end with the same apply step. ReleaseStorage
 * takes it all down again. The index manager works on the page manager owned here, so it is
 * dropped before those pages are replaced or freed.
 */
#include "engine/storage/table/ZDBProcessTableData.h"

#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBSession.h"

namespace zdb {

TZDBProcessTableData::TZDBProcessTableData(TZDBDatabaseData* databaseData, std::string tableName)
    : TZDBTableData(databaseData, std::move(tableName)) {}

void TZDBProcessTableData::SetOwnedPageManager(std::unique_ptr<TZDBPageManager> pageManager) {
  // Indexes opened on the old page manager go with it.
  SetIndexManager(nullptr);
  // The assignment destroys the previous page manager, so the base's pointer has to be set anew
  // straight after it.
  ownedPageManager_ = std::move(pageManager);
  SetPageManager(ownedPageManager_.get());
  // A null page manager is accepted and leaves the table without one.
  if (PageManager()) PageManager()->SetSection(&Database().Section());
}

void TZDBProcessTableData::SetFieldDefs(TZDBFieldDefs& fieldDefs) {
  SetFieldManager(nullptr);
  TZDBTableData::SetFieldDefs(fieldDefs);
}

void TZDBProcessTableData::SetIndexDefs(TZDBIndexDefs& indexDefs) {
  // The index manager is bound to the page manager of this moment, so SetOwnedPageManager has to
  // come before the index definitions.
  SetIndexManager(std::make_unique<TZDBBaseIndexManager>(this, PageManager()));
  TZDBTableData::SetIndexDefs(indexDefs);
}

void TZDBProcessTableData::SetConstraintDefs(TZDBConstraintDefs& constraintDefs) {
  SetConstraintManager(nullptr);
  TZDBTableData::SetConstraintDefs(constraintDefs);
}

void TZDBProcessTableData::ApplySessionChanges(int32_t sessionID, bool) {
  // The caller's flag is dropped and False passed on, so the base acts as it does outside a
  // transaction.
  TZDBTableData::ApplySessionChanges(sessionID, false);
}

void TZDBProcessTableData::CancelSessionChanges(int32_t sessionID, bool) {
  TZDBTableData::CancelSessionChanges(sessionID, false);
}

TZDBRecordChange TZDBProcessTableData::ChangeBy(const TZDBCursor* cursor) {
  TZDBRecordChange change;
  change.SessionID = SessionOf(cursor);
  change.InTransaction = InTransaction(cursor);
  return change;
}

void TZDBProcessTableData::ApplyFor(const TZDBRecordChange& change) {
  // The flag is handed on, but this class's ApplySessionChanges ignores it: a change inside a
  // transaction is applied as well.
  ApplySessionChanges(change.SessionID, change.InTransaction);
}

void TZDBProcessTableData::DropTable(TZDBCursor* cursor, bool force) {
  TZDBTableData::DropTable(cursor, force);
  // With force and two cursors still attached the table stays unmarked; with force and none
  // attached it is marked.
  if (!(force && HasCursors())) MarkDropped();
}

void TZDBProcessTableData::AttachCursor(TZDBCursor* cursor, const TZDBAttachOptions& options) {
  if (cursor) SetTableName(cursor->TableName());
  TZDBTableData::AttachCursor(cursor, options);
}

void TZDBProcessTableData::CreateIndex(TZDBIndexDef& indexDef, TZDBCursor* cursor) {
  // Held until the changes are applied. If the base call throws, the apply step is skipped and the
  // lock is released on the way out.
  TZDBTableLock lock(*this);
  TZDBTableData::CreateIndex(indexDef, cursor);
  ApplyFor(ChangeBy(cursor));
}

void TZDBProcessTableData::DropIndex(int32_t indexID, TZDBCursor* cursor) {
  TZDBTableLock lock(*this);
  TZDBTableData::DropIndex(indexID, cursor);
  ApplyFor(ChangeBy(cursor));
}

void TZDBProcessTableData::CreateTableFrom(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs,
                                           TZDBIndexDefs& indexDefs,
                                           TZDBConstraintDefs& constraintDefs,
                                           int32_t noFieldsCode) {
  // Tested before anything is replaced, so a refused call leaves the table's name, definitions and
  // managers as they were.
  if (fieldDefs.GetCount() == 0) {
    throw EZDBException(noFieldsCode, "Error creating table - no fields were specified");
  }
  // The caller normally holds the section already; the indexes' pages
  // need it.
  TZDBSectionGuard lock(Database().Section());
  if (cursor) SetTableName(cursor->TableName());
  // Order matters from here on: the definitions and the record manager are in place before the
  // indexes are created, and the page changes are applied last, once the indexes exist.
  SetFieldDefs(fieldDefs);
  SetIndexDefs(indexDefs);
  SetConstraintDefs(constraintDefs);
  CreateRecordManager();
  // A table made just now has no records to index.
  IndexManager()->CreateAllIndexes(SessionOf(cursor), TZDBIndexBuild::Empty);
  ApplyFor(ChangeBy(cursor));
}

void TZDBProcessTableData::ReleaseStorage() noexcept {
  TZDBSectionGuard lock(Database().Section());
  // An exception leaving a noexcept function would end the process, so a failure is reported and
  // the managers are still dropped below.
  try {
    if (RecordManager()) EmptyTable(nullptr);
    if (IndexManager()) DropAllIndexes(nullptr);
    // Emptying and dropping ran without a cursor, so the changes to apply are those of the
    // engine's own session.
    ApplySessionChanges(kEngineSessionID, false);
  } catch (...) {
    ReportError("table '%s' could not be released: %s", TableName(), CurrentExceptionText());
  }
  // The indexes go before the pages they live on.
  SetIndexManager(nullptr);
  SetRecordManager(nullptr);
}

}  // namespace zdb
