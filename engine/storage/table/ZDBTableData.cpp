/*
 * Gives a table's cursors one place to reach its definitions, records, indexes and BLOB values,
 * and hands the work to four managers and a BLOB store. A manager installed beforehand is used;
 * the calls that set definitions make a plain one when there is none. A stored record passes
 * through the record manager, then the index manager, and is noted in changes_, a journal that is
 * cleared where records may be replaced or restored behind it. cursors_ lists the attached
 * cursors, which get new definitions or drop their selections from here.
 */
#include "engine/storage/table/ZDBTableData.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBKeyPath.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/btree/ZDBIndex.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBBlobStore.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBSession.h"

namespace zdb {

namespace {

// The definition getters return references, so a table without a manager needs empty sets that
// outlive the call.
const TZDBFieldDefs kNoFields;
const TZDBIndexDefs kNoIndexes;
const TZDBConstraintDefs kNoConstraints;

}  // namespace

TZDBTableData::TZDBTableData(TZDBDatabaseData* databaseData, std::string tableName)
    : databaseData_(databaseData),
      section_(databaseData ? &databaseData->Section() : nullptr),
      tableName_(std::move(tableName)) {}

TZDBTableData::~TZDBTableData() {
  fieldManager_.reset();
  indexManager_.reset();
  constraintManager_.reset();
  recordManager_.reset();
}

int32_t TZDBTableData::SessionOf(const TZDBCursor* cursor) {
  return cursor ? cursor->SessionID() : kEngineSessionID;
}

bool TZDBTableData::InTransaction(const TZDBCursor* cursor) {
  return cursor && cursor->Session() && cursor->Session()->InTransaction();
}

// Gives each definition a new id over any it carried, in the caller's own set. The ids come from
// the database, so a table made without one cannot take definitions.
void TZDBTableData::AssignObjectIDs(TZDBMetaObjectDefs& defs) {
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    defs.Get(i)->ObjectID = databaseData_->GetNextObjectID();
  }
}

void TZDBTableData::SetFieldManager(std::unique_ptr<TZDBBaseFieldManager> manager) {
  fieldManager_ = std::move(manager);
}

void TZDBTableData::SetIndexManager(std::unique_ptr<TZDBBaseIndexManager> manager) {
  indexManager_ = std::move(manager);
}

void TZDBTableData::SetConstraintManager(std::unique_ptr<TZDBBaseConstraintManager> manager) {
  constraintManager_ = std::move(manager);
}

void TZDBTableData::SetRecordManager(std::unique_ptr<TZDBBaseRecordManager> manager) {
  recordManager_ = std::move(manager);
}

// ---------------------------------------------------------------------------
// Definitions

const TZDBFieldDefs& TZDBTableData::FieldDefs() const {
  return fieldManager_ ? fieldManager_->FieldDefs() : kNoFields;
}

const TZDBSharedFieldDefs& TZDBTableData::CursorFieldDefs() const {
  return fieldManager_->CursorFieldDefs();
}

std::shared_ptr<const TZDBConstraintDefs> TZDBTableData::CursorConstraintDefs() const {
  if (constraintManager_) return constraintManager_->CursorConstraintDefs();
  auto none = std::make_shared<TZDBConstraintDefs>();
  none->Assign(kNoConstraints);
  return none;
}

const TZDBIndexDefs& TZDBTableData::IndexDefs() const {
  return indexManager_ ? indexManager_->IndexDefs() : kNoIndexes;
}

const TZDBConstraintDefs& TZDBTableData::ConstraintDefs() const {
  return constraintManager_ ? constraintManager_->ConstraintDefs() : kNoConstraints;
}

void TZDBTableData::SetFieldDefs(TZDBFieldDefs& fieldDefs) {
  AssignObjectIDs(fieldDefs);
  // A manager installed beforehand is kept. One installed after this call replaces it together
  // with the definitions it holds, so an engine's own manager has to come first.
  if (!fieldManager_) fieldManager_ = std::make_unique<TZDBBaseFieldManager>(this);
  fieldManager_->SetFieldDefs(fieldDefs);
}

void TZDBTableData::SetIndexDefs(TZDBIndexDefs& indexDefs) {
  AssignObjectIDs(indexDefs);
  if (!indexManager_) indexManager_ = std::make_unique<TZDBBaseIndexManager>(this, pageManager_);
  indexManager_->SetIndexDefs(indexDefs);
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
  // Checked before the manager is made or changed: a refused kind leaves the table's constraints
  // as they were, though the set handed in keeps its new ids.
  CheckConstraintKinds(constraintDefs, ecTableConstraintUnsupported);
  for (int32_t i = 0; i < constraintDefs.GetCount(); ++i) {
    constraintDefs.GetConstraintDef(i)->Pairs[1].Name = tableName_;
  }
  if (!constraintManager_) {
    constraintManager_ = std::make_unique<TZDBBaseConstraintManager>(this);
  }
  constraintManager_->MutableConstraintDefs().Assign(constraintDefs);
  // Both calls work on what the manager holds, so the Assign comes first; unnamed constraints get
  // their names before resolving.
  constraintManager_->NameUnnamedConstraints();
  constraintManager_->ResolveAllConstraints();
}

int64_t TZDBTableData::RecordsRead() const {
  return recordManager_ ? recordManager_->RecordsRead() : 0;
}

int32_t TZDBTableData::GetRecordSize() const {
  if (!fieldManager_ || fieldManager_->FieldDefs().GetCount() == 0) {
    throw EZDBException(ecTableCreateNoFields, "Error creating table - no fields were specified");
  }
  return fieldManager_->FieldDefs().GetRecordSize();
}

int64_t TZDBTableData::RecordCount() const {
  return recordManager_ ? recordManager_->RecordCount() : 0;
}

int32_t TZDBTableData::ChangeCounter() const {
  return recordManager_ ? recordManager_->ChangeCounter() : 0;
}

// ---------------------------------------------------------------------------
// Session changes

void TZDBTableData::ApplySessionChanges(int32_t sessionID, bool inTransaction) {
  if (!inTransaction && pageManager_) pageManager_->ApplyChanges(sessionID);
}

void TZDBTableData::CancelSessionChanges(int32_t sessionID, bool inTransaction) {
  // CancelChanges is given only the session, so inside a transaction it would take the earlier
  // changes along with the failed one; undoing them is left to the session's Rollback.
  if (inTransaction) return;
  // Records the journal names as changed may be back as they were.
  changes_.Clear();
  if (pageManager_) pageManager_->CancelChanges(sessionID);
}

// ---------------------------------------------------------------------------
// Table level

void TZDBTableData::DropTable(TZDBCursor*, bool force) {
  // Only tests that the table may go; nothing is removed here. force skips the test.
  if (!force && HasCursors()) {
    throw EZDBException::CreateFmt(ecTableDeleteInUse,
                                   "Cannot delete table '%s'. Table is open by another dataset",
                                   tableName_);
  }
}

void TZDBTableData::EmptyTable(TZDBCursor* cursor) {
  // The journal names records that are on their way out. Counters and index keys are reset here;
  // the stored records themselves are not touched.
  changes_.Clear();
  fieldManager_->ResetAutoincCounters();
  indexManager_->ClearAllIndexes(SessionOf(cursor));
}

void TZDBTableData::RenameTable(std::string_view newName, TZDBCursor*) {
  if (HasCursors()) {
    throw EZDBException::CreateFmt(ecTableRenameInUse,
                                   "Cannot rename table '%s'. Table is open by another dataset",
                                   tableName_);
  }
  tableName_ = std::string(newName);
}

void TZDBTableData::ReleaseIdleCursors(const TZDBCursor* except) {
  // Each release closes its cursor, which leaves the list: a copy is walked.
  std::vector<TZDBCursor*> idle;
  for (TZDBCursor* cursor : cursors_)
    if (cursor != except && cursor->IsIdle()) idle.push_back(cursor);
  for (TZDBCursor* cursor : idle) cursor->ReleaseIdle();
}

void TZDBTableData::AttachCursor(TZDBCursor* cursor, const TZDBAttachOptions&) {
  // The list does not own the cursors, so one has to be detached before it is destroyed.
  cursors_.push_back(cursor);
}

void TZDBTableData::DetachCursor(TZDBCursor* cursor) {
  auto it = std::find(cursors_.begin(), cursors_.end(), cursor);
  if (it != cursors_.end()) cursors_.erase(it);
}

void TZDBTableData::RenameField(std::string_view oldName, std::string_view newName) {
  TZDBFieldDefs& fields = fieldManager_->MutableFieldDefs();
  const int32_t at = fields.IndexOfName(oldName);
  if (at < 0)
    throw EZDBException::CreateFmt(ecTableRenameFieldNotFound, "Field '%s' not found", oldName);
  const int32_t taken = fields.IndexOfName(newName);
  // A change of letter case renames the field itself.
  if (taken >= 0 && taken != at) {
    throw EZDBException::CreateFmt(ecTableRenameFieldExists,
                                   "Cannot rename field '%s'. Field '%s' already exists", oldName,
                                   newName);
  }
  // A name is cut at 255 bytes, and the indexes get the cut form, so that their column names still
  // match the field.
  fields.GetFieldDef(at)->Name = std::string(newName.substr(0, 255));
  indexManager_->RenameFieldInIndexes(oldName, fields.GetFieldDef(at)->Name);
}

void TZDBTableData::CreateIndex(TZDBIndexDef& indexDef, TZDBCursor* cursor) {
  const TZDBCursorPosition position = cursor ? cursor->SavePosition() : TZDBCursorPosition{};
  indexManager_->AddIndex(SessionOf(cursor), indexDef);
  // Only an index that lasts brings a key constraint; a temporary one, or one made through a
  // cursor with the Temporary option, does not. DropIndex tests the same, so both sides stay
  // matched.
  if (indexDef.Temporary == 0 && !(cursor && cursor->Options().Temporary)) {
    constraintManager_->AddKeyConstraintForIndex(indexDef);
  }
  if (cursor) cursor->RestorePosition(position);
}

void TZDBTableData::DropIndex(int32_t indexID, TZDBCursor* cursor) {
  // def points into the manager's definitions, so it is used before DropIndex below takes the
  // index out. An unknown id leaves it null: no constraint is looked for and the index manager
  // decides.
  const int32_t at = indexManager_->IndexDefs().IndexOfObjectID(indexID);
  const TZDBIndexDef* def = at >= 0 ? indexManager_->IndexDefs().GetDef(at) : nullptr;
  if (def && def->Temporary == 0 && !(cursor && cursor->Options().Temporary)) {
    constraintManager_->RemoveKeyConstraintForIndex(indexID);
  }
  indexManager_->DropIndex(SessionOf(cursor), indexID);
  // Cursors ordered by it would fail on the gone index (20018).
  if (!constraintManager_) return;
  for (TZDBCursor* attached : cursors_) {
    if (attached->IndexID() == indexID) {
      attached->TakeDefinitions(indexManager_->IndexDefs(), constraintManager_->ConstraintDefs());
    }
  }
}

void TZDBTableData::DropAllIndexes(TZDBCursor* cursor) {
  // The first definition is taken each time, as the rest move down. The loop ends only because
  // DropIndex removes one per pass.
  while (indexManager_->IndexDefs().GetCount() > 0) {
    DropIndex(indexManager_->IndexDefs().GetDef(0)->ObjectID, cursor);
  }
}

void TZDBTableData::FindOrCreateIndexOnFields(TZDBCursor& cursor,
                                              const std::vector<std::string>& fieldNames,
                                              const std::vector<std::string>& ascDescList,
                                              const std::vector<std::string>& caseOptions,
                                              bool& created, std::string& indexName) {
  TZDBTableLock lock(*this);
  const TZDBCursorPosition position = cursor.SavePosition();
  const int32_t sessionID = cursor.SessionID();
  const bool inTransaction = InTransaction(&cursor);
  // The guards undo in reverse order: on failure the session's changes are cancelled first, then
  // the cursor gets its position back, and the table lock goes last. The position is thus restored
  // on the pages as they finally stand.
  TZDBOnExit restore([&] { cursor.RestorePosition(position); });
  TZDBOnFailure cancel([&] { CancelSessionChanges(sessionID, inTransaction); });
  const int32_t indexID = indexManager_->FindOrCreateTemporaryIndex(
      sessionID, cursor.FieldDefs(), fieldNames, ascDescList, caseOptions, created);
  const int32_t at = indexManager_->IndexDefs().IndexOfObjectID(indexID);
  if (at < 0)
    throw EZDBException::CreateFmt(ecTableIndexIDNotFound, "Cannot find index by ID = %d", indexID);
  indexName = indexManager_->IndexDefs().GetDef(at)->Name;
  ApplySessionChanges(sessionID, inTransaction);
}

bool TZDBTableData::IndexExistsOnFields(TZDBCursor& cursor,
                                        const std::vector<std::string>& fieldNames,
                                        const std::vector<std::string>& ascDescList,
                                        const std::vector<std::string>& caseOptions) {
  TZDBTableLock lock(*this);
  return indexManager_->IndexExistsOnFields(fieldNames, ascDescList, caseOptions,
                                            &cursor.FieldDefs(), cursor.SessionID());
}

// ---------------------------------------------------------------------------
// Changing records

void TZDBTableData::AssignAutoincValues(TZDBBaseSession* session, uint8_t* buffer) {
  ++countersAssigned_;
  fieldManager_->AssignAutoincValues(session, buffer);
}

void TZDBTableData::ApplyDefaultValues(TZDBBaseSession* session, uint8_t* buffer) {
  if (fieldManager_) fieldManager_->ApplyDefaultValues(session, buffer);
}

bool TZDBTableData::CheckConstraints(const TZDBConstraintCheck& check) {
  return constraintManager_->CheckConstraints(check);
}

bool TZDBTableData::RecordImagesEqual(const uint8_t* buffer1, const uint8_t* buffer2) const {
  return fieldManager_->RecordImagesEqual(buffer1, buffer2);
}

TZDBRecordChangeResult TZDBTableData::StoreRecord(const TZDBRecordChange& change) {
  TZDBRecordChangeResult result;
  result.StampBefore = recordManager_->ChangeCounter();
  if (!recordManager_->InsertRecord(change.SessionID, change.Buffer, result.RecordID)) {
    return result;
  }
  result.StampAfter = recordManager_->ChangeCounter();
  // Keys refer to the record by the id InsertRecord gave, so the record comes first. A refused one
  // has returned above with no key written and no note made.
  indexManager_->InsertKeys({change.SessionID, change.Buffer, nullptr, result.RecordID});
  result.Done = true;
  // A new record enters the indexes as a whole, hence kEveryIndex, where a replaced one names just
  // the indexes whose keys moved.
  NoteChange(result, kEveryIndex);
  return result;
}

bool TZDBTableData::ReplaceRecord(const TZDBRecordChange& change, const uint8_t* stored,
                                  uint64_t& movedIndexes) {
  // The stored keys go, then the new ones come; a refused record takes its
  // stored keys back.
  const TZDBCursorRecord replace{change.SessionID, change.Buffer, stored, change.RecordID};
  // true takes the old keys out, false below puts the new ones in. movedIndexes is set by this
  // pass, also when the record is then refused.
  movedIndexes = indexManager_->UpdateKeys(replace, true);
  const bool updated =
      recordManager_->UpdateRecord(change.SessionID, change.Buffer, change.RecordID);
  if (updated) {
    indexManager_->UpdateKeys(replace, false);
  } else {
    // The images trade places, so that stored counts as the new one: if the key was to go from A
    // to B, this pass writes A back.
    indexManager_->UpdateKeys({change.SessionID, stored, change.Buffer, change.RecordID}, false);
  }
  return updated;
}

void TZDBTableData::NoteChange(const TZDBRecordChangeResult& result, uint64_t movedIndexes) {
  if (result.Done)
    changes_.Note(result.StampBefore, result.StampAfter, result.RecordID, movedIndexes);
}

// ---------------------------------------------------------------------------
// Records, BLOBs and transactions

// ---------------------------------------------------------------------------
// BLOB values, through the engine's store

TZDBBlobStore& TZDBTableData::Blobs() {
  TZDBBlobStore* store = BlobStore();
  // Reading and writing need a store and fail here without one; the calls that free or discard ask
  // BlobStore themselves and go on without it, so cleaning up works on a table that has no store.
  if (!store) throw EZDBException(ecTableNoBlobStore, "Pointer is nil");
  return *store;
}

std::unique_ptr<TZDBLocalBLOBStream> TZDBTableData::OpenBLOBStream(int32_t sessionID,
                                                                   uint8_t* buffer, uint8_t mode,
                                                                   int32_t fieldNo) {
  TZDBTableLock lock(*this);
  TZDBBlobStore& blobs = Blobs();
  const TZDBFieldDef& field = blobs.StreamField(fieldNo);
  auto inner = std::make_unique<TZDBTemporaryStream>(DisableTempFiles());
  // Nothing is read for a write, without a record, or when the field's bit in the buffer is set:
  // the stream starts empty, with 0 blocks and size 0.
  if (mode == TZDBLocalBLOBStream::kWrite || !buffer || GetBufferBit(fieldNo, buffer)) {
    return TZDBLocalBLOBStream::Open(field, std::move(inner), true, 0, 0, buffer, mode, fieldNo);
  }
  // Set up just before the read: if ReadStream or Open throws, the store forgets what it read for
  // this field of the buffer.
  TZDBOnFailure forget([&] { blobs.ForgetRead(buffer, fieldNo); });
  TZDBBLOBDescriptor descriptor;
  blobs.ReadStream(sessionID, buffer, fieldNo, *inner, descriptor);
  return TZDBLocalBLOBStream::Open(field, std::move(inner), false, descriptor.BlockCount,
                                   descriptor.UncompressedSize, buffer, mode, fieldNo);
}

void TZDBTableData::WriteBLOBFromStream(uint8_t* buffer, int32_t fieldNo,
                                        TZDBLocalBLOBStream& stream) {
  TZDBTableLock lock(*this);
  Blobs().WriteStream(buffer, fieldNo, stream.Value(), stream.Inner(), stream.Modified);
}

// table_ marks who has to give the value back. The source loses it, so its Release returns at once
// and the value goes back once; fieldNo_ and buffer_ may stay behind, as Release reads them only
// with a table.
TZDBBLOBBytes::TZDBBLOBBytes(TZDBBLOBBytes&& other) noexcept
    : table_(std::exchange(other.table_, nullptr)),
      fieldNo_(other.fieldNo_),
      buffer_(other.buffer_),
      data_(std::exchange(other.data_, nullptr)),
      info_(std::exchange(other.info_, {})) {}

TZDBBLOBBytes& TZDBBLOBBytes::operator=(TZDBBLOBBytes&& other) noexcept {
  if (this != &other) {
    // The value held so far goes back first, while table_, buffer_ and data_ still describe it.
    Release();
    table_ = std::exchange(other.table_, nullptr);
    fieldNo_ = other.fieldNo_;
    buffer_ = other.buffer_;
    data_ = std::exchange(other.data_, nullptr);
    info_ = std::exchange(other.info_, {});
  }
  return *this;
}

void TZDBBLOBBytes::Release() noexcept {
  // table_ is emptied before the call, so a value is given back at most once, even if that fails.
  TZDBTableData* table = std::exchange(table_, nullptr);
  if (table == nullptr) return;
  // The function is noexcept: an exception let out would end the program, so it is reported
  // instead.
  try {
    // A disk value stays in the buffer's cache until given back, with or
    // without bytes: the store is asked whatever it lent.
    table->FreeBLOB(fieldNo_, data_, buffer_);
  } catch (...) {
    ReportError("table '%s': giving back a BLOB value failed: %s", table->TableName(),
                CurrentExceptionText());
  }
  data_ = nullptr;
  info_ = {};
}

TZDBBLOBBytes TZDBTableData::ReadBLOB(int32_t sessionID, int32_t fieldNo, uint8_t* buffer) {
  TZDBTableLock lock(*this);
  TZDBBLOBBytes bytes;
  Blobs().ReadValue(sessionID, buffer, fieldNo, bytes.data_, bytes.info_);
  // The holder gets its table only after the read has worked, so a failed read gives nothing back.
  // Table and buffer have to outlive the holder, since Release hands the buffer to FreeBLOB.
  bytes.table_ = this;
  bytes.fieldNo_ = fieldNo;
  bytes.buffer_ = buffer;
  return bytes;
}

void TZDBTableData::WriteBLOB(int32_t fieldNo, const uint8_t* data, const TZDBBLOBInfo& info,
                              uint8_t* buffer) {
  TZDBTableLock lock(*this);
  Blobs().WriteValue(buffer, fieldNo, data, info);
}

void TZDBTableData::FreeBLOB(int32_t fieldNo, uint8_t*& data, uint8_t* buffer) {
  TZDBTableLock lock(*this);
  if (TZDBBlobStore* blobs = BlobStore()) {
    blobs->FreeValue(buffer, fieldNo, data);
  } else {
    data = nullptr;
  }
}

void TZDBTableData::FreeBLOBCache(uint8_t* buffer, int32_t fieldNo) {
  TZDBTableLock lock(*this);
  if (TZDBBlobStore* blobs = BlobStore()) blobs->FreePending(buffer, fieldNo);
}

void TZDBTableData::FreeRecordBLOBCaches(uint8_t* buffer) {
  if (!fieldManager_ || !fieldManager_->HasBlobFields()) return;
  const TZDBFieldDefs& fields = fieldManager_->FieldDefs();
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    if (IsBlobStorageType(fields.GetFieldDef(i)->BaseType)) FreeBLOBCache(buffer, i);
  }
}

void TZDBTableData::DiscardRecordBLOBCaches(uint8_t* buffer) {
  TZDBTableLock lock(*this);
  if (TZDBBlobStore* blobs = BlobStore()) blobs->DiscardPending(buffer);
}

void TZDBTableData::ReleaseRecordBuffer(uint8_t* buffer) {
  TZDBTableLock lock(*this);
  if (TZDBBlobStore* blobs = BlobStore()) blobs->ReleaseBuffer(buffer);
}

void TZDBTableData::ReadBlobValue(int32_t sessionID, const uint8_t* record, int32_t fieldNo,
                                  std::string& bytes) {
  bytes.clear();
  // The streams and the release take the buffer as theirs; reading changes
  // no value in it.
  auto* buffer = const_cast<uint8_t*>(record);
  // Runs both steps and keeps the first error: the buffer is released even when the read failed,
  // and the read's error is the one raised. The stream lives inside the first step, so it is gone
  // before the release.
  TZDBFirstFailure failure;
  failure.Run([&] {
    std::unique_ptr<TZDBLocalBLOBStream> stream =
        OpenBLOBStream(sessionID, buffer, TZDBLocalBLOBStream::kRead, fieldNo);
    const int64_t size = stream->Size();
    bytes.resize(static_cast<size_t>(size));
    stream->Seek(0, rtl::TSeekOrigin::soBeginning);
    for (int64_t done = 0; done < size;) {
      // Read takes a 32-bit count, so a large value comes in parts of at most 1 GiB: 2.5 GiB takes
      // 1, 1 and 0.5. An empty value reads nothing.
      const auto part = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 30));
      if (stream->Read(bytes.data() + done, part) != part) {
        throw EZDBException(ecBlobValueNotRead, "Cannot read BLOB field value");
      }
      done += part;
    }
  });
  // Neither the part of a value read so far nor what the read cached for
  // the buffer is kept.
  if (failure.Failed()) std::string().swap(bytes);
  failure.Run([&] { ReleaseRecordBuffer(buffer); });
  failure.Rethrow();
}

int64_t TZDBTableData::GetLastAutoincValue(int32_t, TZDBBaseSession*) {
  return 0;
}

void TZDBTableData::RollbackTransaction(int32_t sessionID) {
  // Entries of other sessions go as well, since the journal is cleared whole. This comes before
  // the test below so that it also happens without an index manager.
  changes_.Clear();
  if (!indexManager_) return;
  // Temporary indexes are refreshed only for a session that still has a cursor on this table.
  if (std::any_of(cursors_.begin(), cursors_.end(),
                  [&](const TZDBCursor* cursor) { return SessionOf(cursor) == sessionID; })) {
    indexManager_->RefreshTemporaryIndexes(sessionID);
  }
}

void TZDBTableData::TransactionCommitted(int32_t) {}

void TZDBTableData::RefreshCursorDefinitions() {
  if (!indexManager_ || !constraintManager_) return;
  for (TZDBCursor* cursor : cursors_) {
    cursor->TakeDefinitions(indexManager_->IndexDefs(), constraintManager_->ConstraintDefs());
  }
}

void TZDBTableData::ForgetCursorSelections() {
  changes_.Clear();
  for (TZDBCursor* cursor : cursors_) {
    // A bitmap numbers records by record number or index position, and either may mean another
    // record by now.
    cursor->ResetRecordBitmap();
    cursor->InvalidateIndexPosition();
  }
}

bool TZDBTableData::HasDuplicateKey(int32_t indexID, int32_t sessionID, const uint8_t* buffer,
                                    bool isInsert, const uint8_t* oldBuffer) {
  if (!recordManager_ || recordManager_->RecordCount() == 0) return false;
  TZDBIndex* index = indexManager_->GetIndex(indexID);
  if (isInsert || !oldBuffer) return !index->IsKeyFree(sessionID, buffer);
  // A record that keeps its key 7 would find its own 7 in the index, so the old image goes along
  // to tell that case apart.
  return !index->IsKeyFreeForUpdate(sessionID, oldBuffer, buffer);
}

int64_t TZDBTableData::PathToPosition(int32_t indexID, const TZDBKeyPath& path) {
  // The node capacity sets the base of a position's digits, so a position is good for the index it
  // was made with and has to be turned back with the same one.
  return path.ToPosition(indexManager_->GetIndex(indexID)->GetNodeCapacity());
}

void TZDBTableData::PositionToPath(int32_t indexID, int64_t position, TZDBKeyPath& path) {
  path.FromPosition(position, indexManager_->GetIndex(indexID)->GetNodeCapacity());
}

// ---------------------------------------------------------------------------
// Engine hooks: neutral defaults

bool TZDBTableData::LockTable(int32_t, TZDBTableLockType, const TZDBRetryPolicy&, TZDBEditLocks) {
  // True without any lock taken: callers go on as if they held it. The same goes for the three
  // calls below.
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

std::vector<TZDBCursor*> TZDBTableData::CursorsOf(const TZDBBaseSession* session) const {
  // The result is a copy, so the caller may close or detach the cursors it walks.
  std::vector<TZDBCursor*> found;
  for (TZDBCursor* cursor : cursors_) {
    if (cursor->Session() == session) found.push_back(cursor);
  }
  return found;
}

}  // namespace zdb
