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
  IndexManager.reset();
  ownedPageManager_ = std::move(pageManager);
  PageManager = ownedPageManager_.get();
  if (PageManager && DatabaseData) PageManager->SetSection(&DatabaseData->Section());
}

void TZDBProcessTableData::ApplySessionChanges(int32_t sessionID, bool) {
  TZDBTableData::ApplySessionChanges(sessionID, false);
}

void TZDBProcessTableData::CancelSessionChanges(int32_t sessionID, bool) {
  TZDBTableData::CancelSessionChanges(sessionID, false);
}

void TZDBProcessTableData::ApplyFor(TZDBCursor* cursor) {
  const bool inTransaction = cursor && cursor->Session && cursor->Session->InTransaction();
  ApplySessionChanges(SessionOf(cursor), inTransaction);
}

void TZDBProcessTableData::DropTable(TZDBCursor* cursor, bool force) {
  TZDBTableData::DropTable(cursor, force);
  if (!(force && HasCursors())) MarkDropped();
}

void TZDBProcessTableData::AttachCursor(TZDBCursor* cursor) {
  if (cursor) TableName = cursor->TableName;
  TZDBTableData::AttachCursor(cursor);
}

void TZDBProcessTableData::CreateIndex(TZDBIndexDef& indexDef, TZDBCursor* cursor) {
  TZDBTableLock lock(*this);
  TZDBTableData::CreateIndex(indexDef, cursor);
  ApplyFor(cursor);
}

void TZDBProcessTableData::DropIndex(int32_t indexID, TZDBCursor* cursor) {
  TZDBTableLock lock(*this);
  TZDBTableData::DropIndex(indexID, cursor);
  ApplyFor(cursor);
}

void TZDBProcessTableData::CreateTableFrom(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs,
                                           TZDBIndexDefs& indexDefs,
                                           TZDBConstraintDefs& constraintDefs,
                                           int32_t noFieldsCode) {
  if (fieldDefs.GetCount() == 0) {
    throw EZDBException(noFieldsCode, "Error creating table - no fields were specified");
  }
  // The caller normally holds the section already; the indexes' pages
  // need it.
  TZDBSectionGuard lock(DatabaseData->Section());
  if (cursor) TableName = cursor->TableName;
  SetFieldDefs(fieldDefs);
  SetIndexDefs(indexDefs);
  SetConstraintDefs(constraintDefs);
  CreateRecordManager();
  if (cursor) InitCursorLayout(*cursor);
  IndexManager->CreateAllIndexes(cursor);
  ApplyFor(cursor);
}

bool TZDBProcessTableData::InsertCursorRecord(TZDBCursor& cursor) {
  if (!StoreCursorRecord(cursor, SessionOf(&cursor))) return false;
  ApplyFor(&cursor);
  return true;
}

void TZDBProcessTableData::ReleaseStorage() noexcept {
  TZDBSectionGuard lock(DatabaseData->Section());
  try {
    if (RecordManager) EmptyTable(nullptr);
    if (IndexManager) DropAllIndexes(nullptr);
    ApplySessionChanges(kEngineSessionID, false);
  } catch (...) {
    ReportError("table '%s' could not be released: %s", TableName, CurrentExceptionText());
  }
  // The indexes go before the pages they live on.
  IndexManager.reset();
  RecordManager.reset();
}

}  // namespace zdb
