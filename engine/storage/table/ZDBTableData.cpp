#include "engine/storage/table/ZDBTableData.h"

#include <algorithm>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBKeyPath.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBSession.h"

namespace zdb {

TZDBTableData::TZDBTableData(TZDBDatabaseData* databaseData, std::string tableName)
    : DatabaseData(databaseData), TableName(std::move(tableName)) {}

TZDBTableData::~TZDBTableData() {
  FieldManager.reset();
  IndexManager.reset();
  ConstraintManager.reset();
  RecordManager.reset();
}

int32_t TZDBTableData::SessionOf(const TZDBCursor* cursor) const {
  return cursor && cursor->Session ? cursor->Session->SessionID() : kEngineSessionID;
}

void TZDBTableData::AssignObjectIDs(TZDBMetaObjectDefs& defs) {
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    defs.Get(i)->ObjectID = DatabaseData->GetNextObjectID();
  }
}

// ---------------------------------------------------------------------------
// Definitions

void TZDBTableData::SetFieldDefs(TZDBFieldDefs& fieldDefs) {
  AssignObjectIDs(fieldDefs);
  if (!FieldManager) FieldManager = std::make_unique<TZDBBaseFieldManager>(this);
  FieldManager->SetFieldDefs(fieldDefs);
}

void TZDBTableData::SetIndexDefs(TZDBIndexDefs& indexDefs) {
  AssignObjectIDs(indexDefs);
  if (!IndexManager) IndexManager = std::make_unique<TZDBBaseIndexManager>(this, PageManager);
  IndexManager->SetIndexDefs(indexDefs);
}

const TZDBFieldDef& TZDBTableData::BLOBStreamField(int32_t fieldNo, int32_t blockSizeCode) const {
  const TZDBFieldDef& field = *FieldManager->FieldDefs().GetFieldDef(fieldNo);
  if (field.BlockSize == 0) {
    throw EZDBException(blockSizeCode, "Stream block size = 0 is not allowed");
  }
  return field;
}

bool TZDBTableData::BLOBStreamStartsEmpty(uint8_t mode, const uint8_t* buffer, int32_t fieldNo) {
  return mode == TZDBLocalBLOBStream::kWrite || !buffer || GetBufferBit(fieldNo, buffer);
}

void TZDBTableData::CheckConstraintKinds(const TZDBConstraintDefs& constraintDefs,
                                         int32_t nativeError) {
  for (int32_t i = 0; i < constraintDefs.GetCount(); ++i) {
    switch (constraintDefs.GetConstraintDef(i)->Kind) {
      case ckPrimaryKey:
      case ckUnique:
      case ckNotNull:
      case ckCheck:
        break;
      default:
        throw EZDBException(nativeError, "Not implemented yet");
    }
  }
}

void TZDBTableData::SetConstraintDefs(TZDBConstraintDefs& constraintDefs) {
  AssignObjectIDs(constraintDefs);
  CheckConstraintKinds(constraintDefs, 30058);
  for (int32_t i = 0; i < constraintDefs.GetCount(); ++i) {
    constraintDefs.GetConstraintDef(i)->Pairs[1].Name = TableName;
  }
  if (!ConstraintManager) ConstraintManager = std::make_unique<TZDBBaseConstraintManager>(this);
  ConstraintManager->ConstraintDefs().Assign(constraintDefs);
  ConstraintManager->NameUnnamedConstraints();
  ConstraintManager->ResolveAllConstraints();
}

void TZDBTableData::InitCursorLayout(TZDBCursor& cursor) {
  const TZDBFieldDefs& fields = FieldManager->FieldDefs();
  cursor.FirstFieldOffset = fields.GetCount() > 0 ? fields.GetFieldDef(0)->MemoryOffset : 0;
  cursor.RecordDataSize = GetRecordSize();
}

int32_t TZDBTableData::GetRecordSize() const {
  if (!FieldManager || FieldManager->FieldDefs().GetCount() == 0) {
    throw EZDBException(10131, "Error creating table - no fields were specified");
  }
  return FieldManager->FieldDefs().GetRecordSize();
}

// ---------------------------------------------------------------------------
// Session changes

void TZDBTableData::ApplySessionChanges(int32_t sessionID, bool inTransaction) {
  if (!inTransaction && PageManager) PageManager->ApplyChanges(sessionID);
}

void TZDBTableData::CancelSessionChanges(int32_t sessionID, bool inTransaction) {
  if (!inTransaction && PageManager) PageManager->CancelChanges(sessionID);
}

// ---------------------------------------------------------------------------
// Table level

void TZDBTableData::DropTable(TZDBCursor*, bool force) {
  if (!force && HasCursors()) {
    throw EZDBException::CreateFmt(
        20017, "Cannot delete table '%s'. Table is open by another dataset", TableName);
  }
}

void TZDBTableData::EmptyTable(TZDBCursor* cursor) {
  FieldManager->ResetAutoincCounters();
  IndexManager->ClearAllIndexes(SessionOf(cursor));
}

void TZDBTableData::RenameTable(std::string_view newName, TZDBCursor*) {
  if (HasCursors()) {
    throw EZDBException::CreateFmt(
        10150, "Cannot rename table '%s'. Table is open by another dataset", TableName);
  }
  TableName = std::string(newName);
}

void TZDBTableData::AttachCursor(TZDBCursor* cursor) {
  Cursors.push_back(cursor);
}

void TZDBTableData::DetachCursor(TZDBCursor* cursor) {
  auto it = std::find(Cursors.begin(), Cursors.end(), cursor);
  if (it != Cursors.end()) Cursors.erase(it);
}

void TZDBTableData::RenameField(std::string_view oldName, std::string_view newName) {
  TZDBFieldDefs& fields = FieldManager->FieldDefs();
  const int32_t at = fields.IndexOfName(oldName);
  if (at < 0) throw EZDBException::CreateFmt(30343, "Field '%s' not found", oldName);
  const int32_t taken = fields.IndexOfName(newName);
  // A change of letter case renames the field itself.
  if (taken >= 0 && taken != at) {
    throw EZDBException::CreateFmt(30344, "Cannot rename field '%s'. Field '%s' already exists",
                                   oldName, newName);
  }
  fields.GetFieldDef(at)->Name = std::string(newName.substr(0, 255));
  IndexManager->RenameFieldInIndexes(oldName, fields.GetFieldDef(at)->Name);
}

void TZDBTableData::CreateIndex(TZDBIndexDef& indexDef, TZDBCursor* cursor) {
  const TZDBCursorPosition position = cursor ? cursor->SavePosition() : TZDBCursorPosition{};
  IndexManager->AddIndex(cursor, indexDef);
  if (indexDef.Temporary == 0 && !(cursor && cursor->Temporary)) {
    ConstraintManager->AddKeyConstraintForIndex(indexDef);
  }
  if (cursor) cursor->RestorePosition(position);
}

void TZDBTableData::DropIndex(int32_t indexID, TZDBCursor* cursor) {
  const int32_t at = IndexManager->IndexDefs().IndexOfObjectID(indexID);
  const TZDBIndexDef* def = at >= 0 ? IndexManager->IndexDefs().GetDef(at) : nullptr;
  if (def && def->Temporary == 0 && !(cursor && cursor->Temporary)) {
    ConstraintManager->RemoveKeyConstraintForIndex(indexID);
  }
  IndexManager->DropIndex(SessionOf(cursor), indexID);
  // Cursors ordered by it would fail on the gone index (20018).
  if (!ConstraintManager) return;
  for (TZDBCursor* attached : Cursors) {
    if (attached->IndexID == indexID) {
      attached->TakeDefinitions(IndexManager->IndexDefs(), ConstraintManager->ConstraintDefs());
    }
  }
}

void TZDBTableData::DropAllIndexes(TZDBCursor* cursor) {
  while (IndexManager->IndexDefs().GetCount() > 0) {
    DropIndex(IndexManager->IndexDefs().GetDef(0)->ObjectID, cursor);
  }
}

void TZDBTableData::FindOrCreateIndexOnFields(TZDBCursor& cursor,
                                              const std::vector<std::string>& fieldNames,
                                              const std::vector<std::string>& ascDescList,
                                              const std::vector<std::string>& caseOptions,
                                              bool& created, std::string& indexName) {
  Lock();
  const TZDBCursorPosition position = cursor.SavePosition();
  const int32_t sessionID = SessionOf(&cursor);
  const bool inTransaction = cursor.Session && cursor.Session->InTransaction();
  try {
    const int32_t indexID = IndexManager->FindOrCreateTemporaryIndex(
        cursor, fieldNames, ascDescList, caseOptions, created);
    const int32_t at = IndexManager->IndexDefs().IndexOfObjectID(indexID);
    if (at < 0) throw EZDBException::CreateFmt(10324, "Cannot find index by ID = %d", indexID);
    indexName = IndexManager->IndexDefs().GetDef(at)->Name;
    ApplySessionChanges(sessionID, inTransaction);
  } catch (...) {
    cursor.RestorePosition(position);
    try {
      CancelSessionChanges(sessionID, inTransaction);
    } catch (...) {
      // The first failure is the one to report.
    }
    Unlock();
    throw;
  }
  cursor.RestorePosition(position);
  Unlock();
}

bool TZDBTableData::IndexExistsOnFields(TZDBCursor& cursor,
                                        const std::vector<std::string>& fieldNames,
                                        const std::vector<std::string>& ascDescList,
                                        const std::vector<std::string>& caseOptions) {
  Lock();
  bool exists = false;
  try {
    exists = IndexManager->IndexExistsOnFields(fieldNames, ascDescList, caseOptions,
                                               cursor.FieldDefs.get(), SessionOf(&cursor));
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
  return exists;
}

// ---------------------------------------------------------------------------
// Records, BLOBs and transactions

void TZDBTableData::ReleaseRecordBuffer(uint8_t*) {}

void TZDBTableData::FreeBLOBCache(uint8_t*, int32_t) {}

void TZDBTableData::FreeRecordBLOBCaches(uint8_t* buffer) {
  if (!FieldManager->HasBlobFields()) return;
  const TZDBFieldDefs& fields = FieldManager->FieldDefs();
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    if (IsBlobStorageType(fields.GetFieldDef(i)->BaseType)) FreeBLOBCache(buffer, i);
  }
}

int64_t TZDBTableData::GetLastAutoincValue(int32_t, TZDBBaseSession*) {
  return 0;
}

void TZDBTableData::RollbackTransaction(int32_t sessionID) {
  if (!IndexManager) return;
  for (TZDBCursor* cursor : Cursors) {
    if (SessionOf(cursor) == sessionID) IndexManager->RefreshTemporaryIndexes(*cursor);
  }
}

void TZDBTableData::TransactionCommitted(int32_t) {}

void TZDBTableData::RefreshCursorDefinitions() {
  if (!IndexManager || !ConstraintManager) return;
  for (TZDBCursor* cursor : Cursors) {
    cursor->TakeDefinitions(IndexManager->IndexDefs(), ConstraintManager->ConstraintDefs());
  }
}

void TZDBTableData::ForgetCursorSelections() {
  for (TZDBCursor* cursor : Cursors) {
    cursor->ResetRecordBitmap();
    cursor->IndexPositionCache.Invalidate();
  }
}

bool TZDBTableData::HasDuplicateKey(int32_t indexID, int32_t sessionID, const uint8_t* buffer,
                                    bool isInsert, const uint8_t* oldBuffer) {
  if (!RecordManager || RecordManager->RecordCount == 0) return false;
  TZDBIndex* index = IndexManager->GetIndex(indexID);
  if (isInsert || !oldBuffer) return !index->IsKeyFree(sessionID, buffer);
  return !index->IsKeyFreeForUpdate(sessionID, oldBuffer, buffer);
}

int64_t TZDBTableData::PathToPosition(int32_t indexID, const TZDBKeyPath& path) {
  return path.ToPosition(IndexManager->GetIndex(indexID)->GetNodeCapacity());
}

void TZDBTableData::PositionToPath(int32_t indexID, int64_t position, TZDBKeyPath& path) {
  path.FromPosition(position, IndexManager->GetIndex(indexID)->GetNodeCapacity());
}

// ---------------------------------------------------------------------------
// Engine hooks: neutral defaults

bool TZDBTableData::LockTable(int32_t, TZDBTableLockType, const TZDBRetryPolicy&, TZDBEditLocks) {
  return true;
}

bool TZDBTableData::UnlockTable(int32_t, TZDBTableLockType, const TZDBUnlockTableOptions&) {
  return true;
}

bool TZDBTableData::LockRecord(int32_t, const TZDBRecordID&, const TZDBRetryPolicy&) {
  return true;
}

bool TZDBTableData::UnlockRecord(int32_t, const TZDBRecordID&) {
  return true;
}

void TZDBTableData::LoadMostUpdated(int32_t) {}

void TZDBTableData::DiscardRecordBLOBCaches(uint8_t*) {}

void TZDBTableData::Lock() {
  DatabaseData->Lock();
}

void TZDBTableData::Unlock() {
  DatabaseData->Unlock();
}

}  // namespace zdb
