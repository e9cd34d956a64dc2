/*
 * Binds a cursor to the table data of its database and passes table, index, record and search
 * calls on to it. tableData_ is the state they share: it is null while the cursor is not bound,
 * and many calls reach it through Table, which then raises the caller's error code. Work on a
 * whole table runs inside TableOperation, which closes the cursor before and after. Opening ends
 * in Attach and is undone by CloseTable. Index changes end by taking the definitions again, so
 * that the cursor's copies follow the table.
 */
#include "engine/storage/cursor/ZDBLocalCursor.h"

#include <cstring>
#include <memory>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBRetryPolicy.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBExpressionServices.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

TZDBLocalCursor::TZDBLocalCursor() = default;

TZDBLocalCursor::~TZDBLocalCursor() {
  try {
    // An exception must not leave a destructor, so a failing close is reported and dropped here.
    CloseTable();
  } catch (...) {
    ReportError("closing table '%s' failed: %s", tableName_, CurrentExceptionText());
  }
}

// ---------------------------------------------------------------------------
// The session, the database and the table

TZDBLocalSession* TZDBLocalCursor::LocalSession() const {
  // The cast gives null both for a cursor without a session and for a session of another type, so
  // BindDatabase treats the two alike as not connected.
  return dynamic_cast<TZDBLocalSession*>(session_);
}

TZDBDatabaseData& TZDBLocalCursor::BindDatabase() {
  TZDBLocalSession* session = LocalSession();
  databaseData_ = session ? session->DatabaseData() : nullptr;
  if (!databaseData_)
    throw EZDBException(ecSessionNotConnected, "Error - database file is not opened.");
  return *databaseData_;
}

bool TZDBLocalCursor::IsDiskTable() const {
  // An unbound cursor answers false here and in IsTemporaryTable, so a false answer does not prove
  // that the table is of another kind.
  return tableData_ && tableData_->Kind() == TZDBTableKind::Disk;
}

bool TZDBLocalCursor::IsTemporaryTable() const {
  return tableData_ && tableData_->Kind() == TZDBTableKind::Temporary;
}

bool TZDBLocalCursor::MultiUser() const {
  return session_ && session_->MultiUser;
}

bool TZDBLocalCursor::InTransaction() const {
  return session_ && session_->InTransaction();
}

TZDBTableData& TZDBLocalCursor::Table(int32_t code) const {
  if (!tableData_) throw EZDBException(code, "Nil pointer occured");
  return *tableData_;
}

// ---------------------------------------------------------------------------
// Table level

template <class Body>
void TZDBLocalCursor::TableOperation(Body&& body) {
  // The body starts from a closed cursor, and the second CloseTable runs even when the body threw;
  // the first failure is the one that goes out. The database section is held throughout and is
  // taken again inside, by CloseTable and by the DeleteTable that CreateTable calls, so it must
  // allow re-entry by the same thread.
  CloseTable();
  TZDBDatabaseData& db = BindDatabase();
  TZDBSectionGuard hold(db.Section());
  TZDBFirstFailure failure;
  failure.Run([&] { body(db); });
  failure.Run([&] { CloseTable(); });
  failure.Rethrow();
}

void TZDBLocalCursor::RequireTable(TZDBDatabaseData& db, int32_t code) const {
  if (!db.TableExists(tableName_)) {
    throw EZDBException::CreateFmt(code, "Table '%s' not found", tableName_);
  }
}

TZDBTableData& TZDBLocalCursor::BindTableData(TZDBDatabaseData& db, int32_t code) {
  tableData_ = db.GetTableData(*this);
  if (!tableData_) {
    throw EZDBException::CreateFmt(code, "Table not found, table name = %s", tableName_);
  }
  return *tableData_;
}

void TZDBLocalCursor::CreateTable(TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                                  TZDBConstraintDefs& constraintDefs) {
  TableOperation([&](TZDBDatabaseData& db) {
    // An existing table of this name is replaced. DeleteTable is a full TableOperation of its own
    // and leaves the cursor closed, so the table data is fetched afterwards, not before.
    if (db.TableExists(tableName_)) DeleteTable();
    tableData_ = db.GetTableData(*this);
    if (!tableData_) throw EZDBException(ecCursorCreateNoTableData, "Pointer is nil");
    CreateTableOn(db, *tableData_, fieldDefs, indexDefs, constraintDefs);
  });
}

void TZDBLocalCursor::CreateTableOn(TZDBDatabaseData& db, TZDBTableData& table,
                                    TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                                    TZDBConstraintDefs& constraintDefs) {
  // A table that failed half-way is not left behind under its name, and its
  // failure is the one reported. A disk table has undone its own changes
  // already (and refuses a drop without a cursor); an in-process table is
  // dropped first, so that its table data can go.
  TZDBOnFailure undo([&] {
    // CreateTable has bound the table by now, OpenTable has not, hence the comparison. The pointer
    // must be cleared before the release below: the CloseTable that follows would otherwise detach
    // from table data that is gone.
    if (tableData_ == &table) tableData_ = nullptr;
    if (table.Kind() != TZDBTableKind::Disk) table.DropTable(nullptr, true);
    db.ReleaseTableData(&table);
  });
  table.CreateTable(this, fieldDefs, indexDefs, constraintDefs);
}

void TZDBLocalCursor::ReleaseIdleCursors(TZDBDatabaseData& db) {
  // Closing idle cursors can release the table data, so callers bind theirs after this call and
  // keep no earlier pointer.
  if (TZDBTableData* table = db.FindTableData(*this)) table->ReleaseIdleCursors(this);
}

void TZDBLocalCursor::DeleteTable() {
  TableOperation([&](TZDBDatabaseData& db) {
    RequireTable(db, ecCursorDeleteNoTable);
    ReleaseIdleCursors(db);
    TZDBTableData& table = BindTableData(db, ecCursorDeleteNoTableData);
    // This has to come before the drop, while the field definitions that carry the ObjectIDs can
    // still be read.
    if (session_) ForgetSequenceValues(table);
    table.DropTable(this, false);
    if (!IsDiskTable()) {
      // The dropped table goes now; a disk table goes with CloseTable.
      tableData_ = nullptr;
      db.ReleaseTableData(&table);
    }
  });
}

void TZDBLocalCursor::ForgetSequenceValues(TZDBTableData& table) {
  // A disk table that no cursor holds open has not read its definitions
  // from the file yet: it is opened for as long as the fields are read.
  const bool attach = !table.HasDefinitions();
  if (attach) table.AttachCursor(this, AttachOptions());
  TZDBFirstFailure failure;
  failure.Run([&] {
    const TZDBFieldDefs& fields = table.FieldDefs();
    for (int32_t i = 0; i < fields.GetCount(); ++i) {
      session_->RemoveSequenceValue(fields.GetFieldDef(i)->ObjectID);
    }
  });
  // The detach runs even if reading the fields failed, so that the temporary attach above is
  // always paired.
  if (attach) failure.Run([&] { table.DetachCursor(this); });
  failure.Rethrow();
}

void TZDBLocalCursor::EmptyTable() {
  TableOperation([&](TZDBDatabaseData& db) {
    RequireTable(db, ecCursorEmptyNoTable);
    ReleaseIdleCursors(db);
    BindTableData(db, ecCursorEmptyNoTableData).EmptyTable(this);
  });
}

void TZDBLocalCursor::EmptyOpenTable() {
  TZDBTableData& table = Table(ecCursorEmptyNoTableData);
  if (table.Kind() == TZDBTableKind::Disk) {
    // EmptyTable is a TableOperation, so a cursor on a disk table comes back closed and the table
    // reference must not be used after it. On the other kinds the cursor stays open and is put
    // back at the start.
    EmptyTable();
    return;
  }
  TZDBSectionGuard hold(table.Database().Section());
  table.EmptyTable(this);
  // The bitmap was made for records that no longer exist.
  ResetRecordBitmap();
  First();
}

void TZDBLocalCursor::RenameTable(std::string_view newName) {
  TableOperation([&](TZDBDatabaseData& db) {
    RequireTable(db, ecCursorRenameNoTable);
    ReleaseIdleCursors(db);
    // A change of case alone skips the exists check. "Orders" to "ORDERS" goes through, "Orders"
    // to the name of another table raises ecCursorRenameTableExists, and "Orders" to "Orders" is
    // refused below.
    if (rtl::AnsiUpperCase(newName) != rtl::AnsiUpperCase(tableName_) && db.TableExists(newName)) {
      throw EZDBException::CreateFmt(ecCursorRenameTableExists, "Table %s already exists", newName);
    }
    if (newName == tableName_) {
      throw EZDBException::CreateFmt(ecCursorRenameTableItself,
                                     "Cannot rename table '%s' into itself", tableName_);
    }
    BindTableData(db, ecCursorRenameNoTableData).RenameTable(newName, this);
  });
  // The new name is taken once the whole operation has succeeded. After a failure the cursor still
  // carries the old name, under which the table lookups are made.
  tableName_ = std::string(newName);
}

// ---------------------------------------------------------------------------
// Open and close

void TZDBLocalCursor::OpenTable(TZDBFieldDefs* fieldDefs, TZDBIndexDefs* indexDefs,
                                TZDBConstraintDefs* constraintDefs) {
  // An open cursor is left as it is, even if its options were changed since.
  if (isOpen_) return;
  TZDBDatabaseData& db = BindDatabase();
  TZDBSectionGuard hold(db.Section());
  // Declared after the section guard, so on a failure the close runs first, with the section still
  // held.
  TZDBOnFailure close([&] { CloseTable(); });
  TZDBTableData* table = db.FindTableData(*this);
  if (table && options_.Exclusive) {
    // The last cursor closing may take the table data with it.
    table->ReleaseIdleCursors(this);
    table = db.FindTableData(*this);
  }
  if (!table) {
    if (dynamic_cast<TZDBDiskDatabaseData*>(&db)) {
      // The disk engine reads the table from the file on attach.
      table = db.CreateTableData(*this);
    } else if (!options_.AutoCreate) {
      throw EZDBException::CreateFmt(ecCursorOpenUnknownTable, "Table not found, table name = %s",
                                     tableName_);
    } else {
      table = db.CreateTableData(*this);
      // Definitions the caller left out are replaced by empty lists, since CreateTableOn takes
      // references.
      TZDBFieldDefs noFields;
      TZDBIndexDefs noIndexes;
      TZDBConstraintDefs noConstraints;
      CreateTableOn(db, *table, fieldDefs ? *fieldDefs : noFields,
                    indexDefs ? *indexDefs : noIndexes,
                    constraintDefs ? *constraintDefs : noConstraints);
    }
  }
  Attach(*table);
}

void TZDBLocalCursor::OpenOnTableData(TZDBTableData& tableData) {
  // The database comes from the table data, not from the session, so this way of opening does not
  // go through BindDatabase and its check for a connected session.
  databaseData_ = &tableData.Database();
  TZDBSectionGuard hold(databaseData_->Section());
  TZDBOnFailure close([&] { CloseTable(); });
  Attach(tableData);
  InitFieldDefs();
}

TZDBAttachOptions TZDBLocalCursor::AttachOptions() const {
  TZDBAttachOptions options;
  options.SessionID = SessionID();
  options.InTransaction = InTransaction();
  options.Exclusive = options_.Exclusive;
  options.RepairOnOpen = options_.RepairOnOpen;
  options.DisableTempFiles = options_.DisableTempFiles;
  return options;
}

void TZDBLocalCursor::Attach(TZDBTableData& tableData) {
  // Set before the attach, so that if AttachCursor throws, the caller's CloseTable still finds the
  // table and releases it. DetachCursor can therefore be called for a cursor whose attach did not
  // finish.
  tableData_ = &tableData;
  tableData.AttachCursor(this, AttachOptions());
  // The definitions are taken after the attach because a disk table reads them from the file at
  // that point.
  TakeIndexDefs(tableData.IndexDefs());
  MarkOpened(tableData);
}

void TZDBLocalCursor::InitFieldDefs() {
  TZDBTableData& table = Table(ecCursorNoTableData);
  // A table with definitions offers a ready pair of lists, physical and visible, for its cursors.
  // Without them the cursor takes its fields from the table's plain list.
  if (table.HasDefinitions()) {
    const TZDBSharedFieldDefs& shared = table.CursorFieldDefs();
    TakeSharedFieldDefs(shared.Fields, shared.Visible);
  } else {
    TakeFieldDefs(table.FieldDefs());
  }
  constraintDefs_ = table.CursorConstraintDefs();
}

void TZDBLocalCursor::CloseTable() {
  // Failures are collected so that the later steps still run, and the first is rethrown at the
  // end. A cursor without a table passes straight to the leftover streams, so calling this on a
  // closed cursor is allowed, and TableOperation relies on that.
  TZDBFirstFailure failure;
  if (tableData_) {
    TZDBDatabaseData& db = tableData_->Database();
    TZDBSectionGuard hold(db.Section());
    // The streams are written back and freed while the table is there.
    failure.Run([&] { FreeBLOBs(false); });
    // The local pointer is needed because the member is cleared before the drop and the release,
    // which both still use the table.
    TZDBTableData* table = tableData_;
    table->DetachCursor(this);
    tableData_ = nullptr;
    recordBitmap_.reset();
    failure.Run([&] {
      // An in-memory or temporary table under AutoCreate lasts no longer than the cursor: it is
      // dropped here, after the detach. The test looks at the cursor's options, not at the kind of
      // the table.
      if (options_.AutoCreate && (options_.InMemory || options_.Temporary)) {
        table->DropTable(this, true);
      }
      db.ReleaseTableData(table);
    });
  }
  // Streams left over (none when the table was there) go without a write.
  for (std::unique_ptr<TZDBLocalBLOBStream>& stream : blobStreams_) {
    // One Run per stream, so that a stream that fails to close does not keep the rest from being
    // closed.
    failure.Run([&] { CloseStream(std::move(stream)); });
  }
  blobStreams_.clear();
  // Comes before the rethrow, so the cursor counts as closed even when the caller gets an
  // exception.
  MarkClosed();
  failure.Rethrow();
}

void TZDBLocalCursor::Lock() {
  Table(ecCursorNoTableData).Lock();
}

void TZDBLocalCursor::Unlock() {
  Table(ecCursorUnlockNoTableData).Unlock();
}

bool TZDBLocalCursor::LockTable(TZDBTableLockType lockType, const TZDBRetryPolicy& budget,
                                TZDBEditLocks editLocks) {
  if (!tableData_) throw EZDBException(ecCursorLockTableNoTableData, "Pointer is nil");
  // The lock is taken in the name of the session, not of this cursor, and UnlockTable names the
  // session in the same way. Lock and Unlock above pass no session.
  return tableData_->LockTable(SessionID(), lockType, budget, editLocks);
}

bool TZDBLocalCursor::UnlockTable(TZDBTableLockType lockType,
                                  const TZDBUnlockTableOptions& options) {
  if (!tableData_) throw EZDBException(ecCursorUnlockTableNoTableData, "Pointer is nil");
  return tableData_->UnlockTable(SessionID(), lockType, options);
}

// ---------------------------------------------------------------------------
// Definitions and indexes

void TZDBLocalCursor::RenameField(std::string_view oldName, std::string_view newName) {
  Table(ecCursorNoTableData).RenameField(oldName, newName);
}

TZDBIndexDefs* TZDBLocalCursor::GetIndexDefs() {
  TZDBTableData& table = Table(ecCursorNoTableData);
  // The list is taken anew on each call. The returned pointer belongs to indexDefs_ and should not
  // be kept across a later refresh.
  TakeIndexDefs(table.IndexDefs());
  return indexDefs_.get();
}

void TZDBLocalCursor::RefreshDefinitions() {
  TZDBTableData& table = Table(ecCursorNoTableData);
  TakeDefinitions(table.IndexDefs(), table.ConstraintDefs());
}

void TZDBLocalCursor::AddIndex(TZDBIndexDef& indexDef) {
  TZDBTableData& table = Table(ecCursorNoTableData);
  // The check goes by the cursor's own list as it was last taken, not by the table's current one.
  if (indexDefs_ && indexDefs_->FindByName(indexDef.Name)) {
    throw EZDBException::CreateFmt(ecCursorIndexExists,
                                   "Cannot create index '%s'. Index already exists", indexDef.Name);
  }
  table.CreateIndex(indexDef, this);
  RefreshDefinitions();
}

void TZDBLocalCursor::DeleteIndex(std::string_view indexName) {
  TZDBTableData& table = Table(ecCursorNoTableData);
  const TZDBIndexDef* def = indexDefs_ ? indexDefs_->FindByName(indexName) : nullptr;
  if (!def) {
    throw EZDBException::CreateFmt(ecCursorIndexNotFound,
                                   "Cannot delete index '%s'. Index not found", indexName);
  }
  // The table drops by ObjectID, so the name is resolved first. def points into the cursor's list
  // and must not be used after the refresh below.
  table.DropIndex(def->ObjectID, this);
  RefreshDefinitions();
}

void TZDBLocalCursor::DeleteAllIndexes() {
  TZDBTableData& table = Table(ecCursorNoTableData);
  table.DropAllIndexes(this);
  RefreshDefinitions();
}

std::vector<std::string> TZDBLocalCursor::PhysicalFieldNames(
    const std::vector<std::string>& fieldNames) const {
  std::vector<std::string> names = fieldNames;
  if (!fieldDefs_ || !visibleFieldDefs_) return names;
  for (std::string& name : names) {
    // A name that is already physical stays as it is. Otherwise a visible name is replaced by that
    // of the physical field it stands for: a visible "Total" with PhysicalNo 3 becomes the name of
    // physical field 3. A name found in neither list is passed on unchanged, as is a visible field
    // whose PhysicalNo lies outside the physical list.
    if (fieldDefs_->IndexOfName(name) >= 0) continue;
    const TZDBFieldDef* visible = visibleFieldDefs_->FindByName(name);
    if (visible && visible->PhysicalNo >= 0 && visible->PhysicalNo < fieldDefs_->GetCount()) {
      name = fieldDefs_->GetFieldDef(visible->PhysicalNo)->Name;
    }
  }
  return names;
}

void TZDBLocalCursor::FindOrCreateIndexOnFields(const std::vector<std::string>& fieldNames,
                                                const std::vector<std::string>& ascDescList,
                                                const std::vector<std::string>& caseOptions,
                                                bool& created, std::string& indexName) {
  TZDBTableData& table = Table(ecCursorNoTableData);
  table.FindOrCreateIndexOnFields(*this, PhysicalFieldNames(fieldNames), ascDescList, caseOptions,
                                  created, indexName);
  // The table may have just created an index, so the cursor's list is refreshed before the caller
  // looks up the name.
  GetIndexDefs();
}

bool TZDBLocalCursor::IndexExistsOnFields(const std::vector<std::string>& fieldNames,
                                          const std::vector<std::string>& ascDescList,
                                          const std::vector<std::string>& caseOptions) {
  return Table(ecCursorNoTableData)
      .IndexExistsOnFields(*this, PhysicalFieldNames(fieldNames), ascDescList, caseOptions);
}

void TZDBLocalCursor::SetIndexFieldNames(const std::vector<std::string>& fieldNames,
                                         const std::vector<std::string>& ascDescList,
                                         const std::vector<std::string>& caseOptions) {
  // Held until the end, so that the index found or created cannot be changed under the table's
  // lock before the cursor has switched to it.
  TZDBTableLock lock(Table(ecCursorNoTableData));
  bool created = false;
  std::string name;
  FindOrCreateIndexOnFields(fieldNames, ascDescList, caseOptions, created, name);
  SetIndexName(name);
  // Counts the fields that were asked for: two names give 2, whatever index was found for them.
  sortFieldCount_ = static_cast<int32_t>(fieldNames.size());
  ResetRecordBitmap();
}

// ---------------------------------------------------------------------------
// Records and positions

void TZDBLocalCursor::InitRecordBuffer(uint8_t* buffer, bool applyDefaults) {
  const int32_t count = CountOf(fieldDefs_);
  // One null bit per field, rounded up to whole bytes: 10 fields need (10 + 7) / 8 = 2 bytes.
  // Setting them to 0xFF makes each field null, and the six spare bits are set as well.
  const auto bitmapSize = static_cast<size_t>((count + 7) / 8);
  // The layout was computed with the field definitions: the data size is
  // the record size (bitmap and fields), without a sum per record.
  const auto recordSize = static_cast<size_t>(count > 0 ? layout_.DataSize : 0);
  std::memset(buffer, 0xFF, bitmapSize);
  // The comparison keeps the unsigned subtraction from wrapping round. With 10 fields and a
  // DataSize of 50, bytes 2 to 49 are zeroed.
  if (recordSize > bitmapSize) std::memset(buffer + bitmapSize, 0, recordSize - bitmapSize);
  // Defaults go in last, because the fill above would wipe them out. Cursors with the Temporary
  // option and cursors without a table keep their fields null.
  if (applyDefaults && !options_.Temporary && tableData_) {
    tableData_->ApplyDefaultValues(session_, buffer);
  }
}

void TZDBLocalCursor::FreeRecordBuffer(uint8_t*& buffer) {
  // The table sees the buffer first, while its contents are still there to be read; the base class
  // then frees it.
  if (tableData_ && buffer) tableData_->ReleaseRecordBuffer(buffer);
  TZDBCursor::FreeRecordBuffer(buffer);
}

int64_t TZDBLocalCursor::GetRecordCount() {
  return Table(ecCursorNoTableData).GetRecordCount(*this);
}

bool TZDBLocalCursor::HasRecords() {
  return Table(ecCursorNoTableData).HasRecords(*this);
}

uint8_t TZDBLocalCursor::GetRecord(TZDBGetRecordMode mode) {
  // Every table data's GetRecord takes the table's lock first.
  return Table(ecCursorNoTableData).GetRecord(*this, mode);
}

bool TZDBLocalCursor::VisitRecords(const std::function<bool()>& visit) {
  return Table(ecCursorNoTableData).VisitRecords(*this, visit);
}

void TZDBLocalCursor::SetRecNo(int64_t recNo) {
  Table(ecCursorNoTableData).SetRecNo(*this, recNo);
}

int64_t TZDBLocalCursor::GetRecNo() {
  return Table(ecCursorNoTableData).GetRecNo(*this);
}

void TZDBLocalCursor::First() {
  // This sets flags and reads no record. The position is before the first record, and it takes a
  // later GetRecord to move onto one.
  bof_ = true;
  eof_ = false;
}

void TZDBLocalCursor::Last() {
  // The mirror of First: the cursor stands after the end, not on the last record.
  bof_ = false;
  eof_ = true;
}

TZDBLocalCursor::TFieldCopy TZDBLocalCursor::PlanFieldCopy(int32_t fieldNo, bool byPhysicalNo,
                                                           int32_t destFieldNo,
                                                           TZDBCursor& destCursor) const {
  // Source and destination are numbered differently. fieldNo counts physical or visible fields as
  // byPhysicalNo says, while destFieldNo always counts visible ones; both are then mapped to
  // physical numbers, which give the offsets. The plan rests on the definitions and not on a
  // record's contents.
  const std::shared_ptr<const TZDBFieldDefs>& source =
      byPhysicalNo ? fieldDefs_ : visibleFieldDefs_;
  // With 5 fields the numbers 0 to 4 pass, while -1 and 5 raise.
  if (fieldNo < 0 || fieldNo >= CountOf(source))
    RaiseBadFieldNo(ecCursorCopySourceFieldNumber, fieldNo, CountOf(source));
  const int32_t destCount = destCursor.VisibleFieldDefs().GetCount();
  if (destFieldNo < 0 || destFieldNo >= destCount)
    RaiseBadFieldNo(ecCursorCopyDestFieldNumber, destFieldNo, destCount);
  TFieldCopy copy;
  copy.SourcePhysicalNo =
      byPhysicalNo ? fieldNo : visibleFieldDefs_->GetFieldDef(fieldNo)->PhysicalNo;
  copy.DestFieldNo = destFieldNo;
  copy.DestPhysicalNo = destCursor.VisibleFieldDefs().GetFieldDef(destFieldNo)->PhysicalNo;
  const TZDBFieldDef& from = *fieldDefs_->GetFieldDef(copy.SourcePhysicalNo);
  const TZDBFieldDef& to = *destCursor.FieldDefs().GetFieldDef(copy.DestPhysicalNo);
  copy.SourceOffset = from.MemoryOffset;
  copy.DestOffset = to.MemoryOffset;
  copy.Size = from.MemorySize;
  // Bytes can be copied as they stand when type and size agree; a 20-byte field and a 30-byte one
  // of the same type go through a value instead. BLOB fields are never direct, because their bytes
  // in the buffer mean nothing outside their own table.
  copy.Direct = from.BaseType == to.BaseType && !IsBlobStorageType(from.BaseType) &&
                from.MemorySize == to.MemorySize;
  return copy;
}

void TZDBLocalCursor::CopyFieldValue(int32_t fieldNo, bool byPhysicalNo, int32_t destFieldNo,
                                     TZDBCursor& destCursor) {
  const TFieldCopy copy = PlanFieldCopy(fieldNo, byPhysicalNo, destFieldNo, destCursor);
  const int32_t physicalNo = copy.SourcePhysicalNo;
  const int32_t destPhysicalNo = copy.DestPhysicalNo;
  uint8_t* destBuffer = destCursor.RecordBuffer();
  // A null needs no conversion, so it takes the short way for all pairs of types. A null BLOB can
  // thus go to a field of another type, where a BLOB with a value would raise the cast error
  // below.
  if (copy.Direct || GetBufferBit(physicalNo, recordBuffer_)) {
    CopyPlannedField(copy, destCursor);
    return;
  }
  const TZDBFieldDef& from = *fieldDefs_->GetFieldDef(physicalNo);
  const TZDBFieldDef& to = *destCursor.FieldDefs().GetFieldDef(destPhysicalNo);
  const bool fromBlob = IsBlobStorageType(from.BaseType);
  if (fromBlob) {
    auto* dest = dynamic_cast<TZDBLocalCursor*>(&destCursor);
    // A stored value is copied only into a BLOB field of an open table: its
    // bytes mean nothing elsewhere.
    if (!dest || !dest->tableData_ || !IsBlobStorageType(to.BaseType)) {
      throw EZDBException::CreateFmt(ecConvertCastUnsupported, "Cannot cast from '%s' to '%s'",
                                     StorageTypeName(from.BaseType), StorageTypeName(to.BaseType));
    }
    // The value is read through the source table and written through the destination's table, so
    // the destination record does not share the stored form of the source.
    const TZDBBLOBBytes bytes =
        Table(ecCursorNoTableData).ReadBLOB(SessionID(), physicalNo, recordBuffer_);
    dest->tableData_->WriteBLOB(destPhysicalNo, bytes, destBuffer);
    return;
  }
  TZDBVariant value;
  // The source is read by physical number and the destination set by visible number, which is what
  // the last argument of the two calls tells apart.
  GetFieldValue(value, physicalNo, true);
  destCursor.SetFieldValue(value, destFieldNo, destBuffer, false);
}

int64_t TZDBLocalCursor::GetLastAutoincValue(int32_t fieldNo) {
  return Table(ecCursorNoTableData).GetLastAutoincValue(fieldNo, session_);
}

void TZDBLocalCursor::BeginBatchUpdate() {
  // Inside a transaction this does nothing, so the matching end or cancel finds no batch and
  // returns at once.
  if (!InTransaction()) batchUpdate_ = true;
}

void TZDBLocalCursor::EndBatchUpdate() {
  if (InTransaction() || !batchUpdate_) return;
  if (IsDiskTable()) {
    // IsDiskTable has already shown that tableData_ is not null. If applying the changes throws,
    // batchUpdate_ stays set, so the batch can still be cancelled.
    TZDBTableLock hold(*tableData_);
    tableData_->ApplySessionChanges(SessionID(), false);
  }
  batchUpdate_ = false;
}

void TZDBLocalCursor::CancelBatchUpdate() {
  if (InTransaction() || !batchUpdate_) return;
  // For other kinds of table nothing is undone here; the flag is cleared and that is all.
  if (IsDiskTable()) {
    TZDBTableLock hold(*tableData_);
    tableData_->CancelSessionChanges(SessionID(), false);
    // The record count and counters the batch moved go back with its pages.
    tableData_->LoadMostUpdated(SessionID());
  }
  batchUpdate_ = false;
}

bool TZDBLocalCursor::ConstraintsSatisfied(bool isInsert) {
  // A unique key is looked up in its index: holding the table.
  TZDBTableLock hold(Table(ecCursorNoTableData));
  // TZDBViolation::Answer asks for a broken constraint to come back as the result, which suits a
  // caller that wants to test the record first.
  return tableData_->CheckConstraints({.SessionID = SessionID(),
                                       .Buffer = recordBuffer_,
                                       .OldBuffer = oldRecordBuffer_,
                                       .RecordID = currentRecordID_,
                                       .IsInsert = isInsert,
                                       .OnViolation = TZDBViolation::Answer});
}

// ---------------------------------------------------------------------------
// Filter and search

TZDBExpressionServices& TZDBLocalCursor::Services() {
  // A bound cursor uses its table's database, which also serves one opened by OpenOnTableData
  // without a session. An unbound cursor goes through its session and raises if that is not
  // connected.
  if (tableData_) return tableData_->Database().RequireExpressionServices();
  return BindDatabase().RequireExpressionServices();
}

void TZDBLocalCursor::SetFilter(std::string_view text, bool caseInsensitive, bool partialCompare) {
  // The old filter goes before the new one is compiled. If the text does not compile, the cursor
  // is left without a filter, not with the previous one.
  TakeFilter(nullptr);
  TakeFilter(Services().CompileFilter(*this, text, caseInsensitive, partialCompare));
}

void TZDBLocalCursor::ClearFilter() {
  TakeFilter(nullptr);
}

bool TZDBLocalCursor::Locate(std::string_view fieldNames, const rtl::Variant& keyValues,
                             bool caseInsensitive, bool partialKey) {
  // The condition is owned here and lent to LocateRecord for the length of the call; the cursor's
  // filter is not touched. Compiling can work without a table, but the search itself then raises
  // ecCursorNoTableData.
  const std::unique_ptr<TZDBRecordPredicate> condition =
      Services().CompileKeyCondition(*this, fieldNames, keyValues, caseInsensitive, partialKey);
  return Table(ecCursorNoTableData).LocateRecord(*this, condition.get());
}

bool TZDBLocalCursor::LocateByValue(std::string_view fieldName, uint8_t op,
                                    const TZDBVariant& value) {
  // Works as Locate does, but for one field and one value; op goes to the compiler uninterpreted.
  const std::unique_ptr<TZDBRecordPredicate> condition =
      Services().CompileFieldCondition(*this, fieldName, value, op);
  return Table(ecCursorNoTableData).LocateRecord(*this, condition.get());
}

bool TZDBLocalCursor::FindKey(TZDBScanKind mode) {
  // No key is passed, so what the search compares with must have been set in the cursor
  // beforehand.
  return Table(ecCursorNoTableData).FindKey(*this, mode);
}

}  // namespace zdb
