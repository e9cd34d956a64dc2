/*
 * Drives one local cursor over record buffers the table owns: buffer_ holds the record being read
 * or built, old_ the image kept before an edit. Opening sizes both from the cursor's layout and
 * hands them over; reads then fill buffer_ and the field methods take values from it, with eof_
 * and empty_ telling whether its bytes count as a record. created_, together with the Temporary
 * option, marks a table this object must delete, and also gates batching, sorting and parking.
 * Batched rows go round the cursor: they collect in batch_ until FlushBatch appends them, so a
 * flush must come before any read.
 */
#include "engine/sql/ZDBSQLTable.h"

#include <cstring>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/record/ZDBTemporaryRecordManager.h"
#include "engine/storage/table/ZDBTableData.h"
#include "engine/storage/table/ZDBTemporaryEngine.h"

namespace zdb {

TZDBSQLTable::TZDBSQLTable(TZDBLocalSession& session, std::string tableName,
                           const TZDBCursorOptions& options)
    : session_(session) {
  cursor_.SetSession(&session);
  cursor_.SetTableName(tableName);
  cursor_.SetOptions(options);
}

TZDBSQLTable::~TZDBSQLTable() {
  // An exception must not leave a destructor, so a failure is only reported. Park clears created_,
  // which is why a parked table is closed here and not deleted.
  try {
    if (created_ && Temporary()) {
      Delete();
    } else {
      Close();
    }
  } catch (...) {
    ReportError("closing table '%s' failed: %s", TableName(), CurrentExceptionText());
  }
}

bool TZDBSQLTable::Exists() {
  return session_.TableExists(TableName());
}

void TZDBSQLTable::AllocateBuffers() {
  // assign may move the storage, so the cursor is given both addresses again after it. Resizing
  // either vector elsewhere without doing the same would leave the cursor with dangling pointers.
  const auto size = static_cast<size_t>(cursor_.Layout().RecordBufferSize);
  buffer_.assign(size, 0);
  old_.assign(size, 0);
  cursor_.SetRecordBuffer(buffer_.data());
  cursor_.SetOldRecordBuffer(old_.data());
}

void TZDBSQLTable::Open() {
  if (cursor_.IsOpen()) return;
  // The buffers take their size from the cursor's layout, so they are allocated only after the
  // open. Both flags start True because no record has been read yet: GetFieldValue answers NULL
  // until First or VisitAll.
  cursor_.OpenTable(nullptr, nullptr, nullptr);
  cursor_.InitFieldDefs();
  AllocateBuffers();
  eof_ = true;
  empty_ = true;
}

void TZDBSQLTable::Close() {
  condition_.reset();
  if (cursor_.IsOpen()) cursor_.CloseTable();
}

void TZDBSQLTable::Create(TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                          TZDBConstraintDefs& constraintDefs) {
  Close();
  cursor_.CreateTable(fieldDefs, indexDefs, constraintDefs);
  // Set only once the table exists, but before Open, so that a table which then fails to open is
  // still deleted by the destructor.
  created_ = true;
  Open();
}

void TZDBSQLTable::Empty() {
  // Rows still waiting in the batch are dropped, not flushed; otherwise the next FlushBatch would
  // put them into the emptied table.
  batched_ = 0;
  cursor_.EmptyOpenTable();
  if (!cursor_.IsOpen()) {
    Open();
  } else {
    // A dataset that read the result pointed the cursor at buffers of its
    // own, gone with it: the table's own again.
    cursor_.SetRecordBuffer(buffer_.data());
    cursor_.SetOldRecordBuffer(old_.data());
  }
  eof_ = true;
  empty_ = true;
}

bool TZDBSQLTable::Park() {
  if (!created_ || !Temporary() || !cursor_.IsOpen()) return false;
  const TZDBTableData* table = cursor_.GetTableData();
  // The one cursor allowed is this object's own.
  if (!table || table->Kind() != TZDBTableKind::Temporary || table->CursorCount() != 1 ||
      table->IndexDefs().GetCount() != 0 || table->ConstraintDefs().GetCount() != 0)
    return false;
  Empty();
  Close();
  cursor_.SetProjectionFixed(false);
  // Ownership is given up last: if Empty or Close raises, created_ is still True and the
  // destructor deletes the table.
  created_ = false;
  return true;
}

void TZDBSQLTable::OpenCreated() {
  // Set first: a table that fails to open is still deleted with this object.
  created_ = true;
  Open();
}

void TZDBSQLTable::Delete() {
  // Does not look at created_, so a component that merely names a table can delete it. created_ is
  // cleared after the deletion, so a temporary table whose deletion raised is tried again by the
  // destructor.
  Close();
  cursor_.SetProjectionFixed(false);
  cursor_.DeleteTable();
  created_ = false;
}

void TZDBSQLTable::SetFieldProjection(const std::vector<std::string>& fieldNames,
                                      const std::vector<std::string>& aliases) {
  cursor_.SetProjection(fieldNames, aliases);
  // Park and Delete take this mark off again, so the projection does not stay fixed once the table
  // is given up.
  cursor_.SetProjectionFixed(true);
}

int32_t TZDBSQLTable::PhysicalNo(int32_t fieldNo, bool byPhysicalNo) const {
  // A physical number passes through unchecked. A visible one is translated by the projection:
  // with visible fields whose physical numbers are 4 and 2, visible 0 gives 4, 1 gives 2, and 2
  // raises.
  if (byPhysicalNo) return fieldNo;
  const TZDBFieldDefs& visible = cursor_.VisibleFieldDefs();
  if (fieldNo < 0 || fieldNo >= visible.GetCount())
    throw EZDBException::CreateFmt(ecGetFieldInvalidNumber,
                                   "Invalid field number - FieldNo = %d, FieldCount = %d", fieldNo,
                                   visible.GetCount());
  return visible.GetFieldDef(fieldNo)->PhysicalNo;
}

// ---- position ----

void TZDBSQLTable::ReadCurrent(TZDBGetRecordMode mode) {
  // Any answer but grrFound counts as the end. A found record's ID is encoded into the buffer at
  // the layout's offset, as VisitAll also does, so the buffer carries it whichever way the record
  // was reached.
  eof_ = cursor_.GetRecord(mode) != grrFound;
  if (!eof_) cursor_.CurrentRecordID().Encode(buffer_.data() + cursor_.Layout().RecordIDOffset);
}

void TZDBSQLTable::First() {
  cursor_.First();
  ReadCurrent(grmNext);
  // Next leaves empty_ alone, so a table walked past its last record has Eof True but IsEmpty
  // False.
  empty_ = eof_;
}

void TZDBSQLTable::VisitAll(const std::function<bool()>& visit) {
  eof_ = true;
  empty_ = true;
  const int32_t idOffset = cursor_.Layout().RecordIDOffset;
  const bool ended = cursor_.VisitRecords([&] {
    eof_ = false;
    empty_ = false;
    cursor_.CurrentRecordID().Encode(buffer_.data() + idOffset);
    return visit();
  });
  // When visit stops the walk, eof_ stays False and the table stands on that record: stopped at
  // the second of three, the buffer still holds the second. With no records the callback never
  // runs and both flags stay True.
  if (ended) eof_ = true;
}

void TZDBSQLTable::Next() {
  if (eof_) return;
  ReadCurrent(grmNext);
}

int64_t TZDBSQLTable::RecordCount() {
  return cursor_.GetRecordCount();
}

bool TZDBSQLTable::HasRecords() {
  return cursor_.HasRecords();
}

void TZDBSQLTable::GotoBookmark(const TZDBCursorPosition& position) {
  cursor_.RestorePosition(position);
  // At either end there is no record to read again, so only eof_ is restored.
  if (position.Bof || position.Eof) {
    eof_ = position.Eof;
    return;
  }
  ReadCurrent(grmCurrent);
}

// ---- values ----

bool TZDBSQLTable::IsNull(int32_t fieldNo, bool byPhysicalNo) const {
  // A set bit means NULL. For an empty table the test ends at empty_, so the field number is not
  // even checked.
  return empty_ || GetBufferBit(PhysicalNo(fieldNo, byPhysicalNo), buffer_.data());
}

void TZDBSQLTable::GetFieldValue(TZDBVariant& value, int32_t fieldNo, bool byPhysicalNo) {
  const int32_t physicalNo = PhysicalNo(fieldNo, byPhysicalNo);
  const TZDBFieldDef& def = *cursor_.FieldDefs().GetFieldDef(physicalNo);
  if (empty_ || eof_ || GetBufferBit(physicalNo, buffer_.data())) {
    value.Clear(def.BaseType == stMemo ? stString : def.BaseType);
    return;
  }
  if (!IsBlobStorageType(def.BaseType)) {
    // The value points into buffer_, so the next record read changes the bytes under it.
    value.Borrow(buffer_.data() + def.MemoryOffset, def.MemorySize, def.BaseType);
    return;
  }
  TZDBTableData* table = cursor_.GetTableData();
  if (!table) throw EZDBException(ecExprNoFieldSource, "Dataset and AO not assigned");
  // blob_ serves every field of the table, so borrowed MEMO text lasts only until the next MEMO or
  // BLOB value is read, even from another field.
  table->ReadBlobValue(cursor_.SessionID(), buffer_.data(), physicalNo, blob_);
  if (def.BaseType == stBlob) {
    value.Clear(stBlob);
    value.SetValue(blob_.data(), stBlob, static_cast<int32_t>(blob_.size()));
    return;
  }
  const bool wide = def.BaseType == stWideMemo;
  // UTF-16 units take two bytes, so clearing the lowest bit of the size drops an odd trailing
  // byte: 7 bytes become 6, three units.
  if (wide) blob_.resize(blob_.size() & ~size_t{1});
  if (blob_.empty()) {
    value.Clear(wide ? stWideString : stString);
    return;
  }
  // The terminator is counted in the borrowed size: the text "abc" is passed as 4 bytes, three
  // wide units as 8.
  blob_.append(wide ? 2 : 1, '\0');
  value.Borrow(blob_.data(), static_cast<int32_t>(blob_.size()), wide ? stWideString : stString);
}

void TZDBSQLTable::SetFieldValue(TZDBVariant& value, int32_t fieldNo, bool byPhysicalNo) {
  if (value.IsNull()) {
    // Only the NULL bit is set; the field's old bytes stay in the buffer behind it.
    SetBufferBit(true, PhysicalNo(fieldNo, byPhysicalNo), buffer_.data());
    return;
  }
  cursor_.SetFieldValue(value, fieldNo, buffer_.data(), byPhysicalNo);
}

void TZDBSQLTable::WriteFieldValue(const TZDBVariant& value, int32_t physicalNo,
                                   const TZDBFieldDef& def) {
  WriteVariantField(physicalNo, def, value, buffer_.data());
}

void TZDBSQLTable::CopyFieldValueTo(int32_t fieldNo, bool byPhysicalNo, TZDBSQLTable& dest,
                                    int32_t destPhysicalNo) {
  // Without a current record the destination becomes NULL, rather than taking bytes left over in
  // the buffer.
  if (empty_ || eof_) {
    SetBufferBit(true, destPhysicalNo, dest.buffer_.data());
    return;
  }
  cursor_.CopyFieldValue(fieldNo, byPhysicalNo, destPhysicalNo, dest.cursor_);
}

// ---- appending ----

void TZDBSQLTable::Append(bool applyDefaults) {
  cursor_.InitRecordBuffer(buffer_.data(), applyDefaults);
  cursor_.InsertRecord();
}

bool TZDBSQLTable::Post(bool checkConstraints) {
  // False means a constraint failed and nothing was written; any other refusal raises, so True
  // means the record is in the table.
  if (checkConstraints && !cursor_.ConstraintsSatisfied(true)) return false;
  cursor_.PostRecord(true);
  if (cursor_.ResultCode() != rcOK) {
    throw EZDBException::CreateFmt(ecSQLResultRowRefused,
                                   "Cannot write a row of table %s: result %d %s", TableName(),
                                   cursor_.ResultCode(), cursor_.ErrorMessage());
  }
  return true;
}

bool TZDBSQLTable::StartBatch() {
  batched_ = 0;
  TZDBTableData* table = cursor_.GetTableData();
  // The cast below, and the unchecked one in FlushBatch, rely on this test of the table's kind.
  // Batching may therefore go on only after True was answered.
  if (!created_ || !Temporary() || !table || table->Kind() != TZDBTableKind::Temporary)
    return false;
  const TZDBTemporaryRecordManager* records =
      static_cast<TZDBTemporaryTableData*>(table)->Records();
  if (!records) return false;
  batchStride_ = static_cast<size_t>(records->RecordBufferSize());
  // Each slot is filled from the front of a record-sized buffer, so a stride beyond buffer_ would
  // read past its end.
  if (batchStride_ == 0 || batchStride_ > buffer_.size()) return false;
  const size_t size = batchStride_ * kBatchRecords;
  // The block only grows: a stride of 100 needs 64 * 100 = 6400 bytes, and a later stride of 80
  // reuses them.
  if (size > batchSize_) {
    batch_.reset(new uint8_t[size]);
    batchSize_ = size;
  }
  return true;
}

void TZDBSQLTable::StartRewrites() {
  // Needs the stride from StartBatch and the record from Append, so it follows both. Resetting
  // slotsMade_ makes BatchSlot copy the new image into each slot at its first use.
  rewriteStart_.assign(buffer_.begin(),
                       buffer_.begin() + static_cast<std::ptrdiff_t>(batchStride_));
  slotsMade_ = 0;
}

void TZDBSQLTable::FlushBatch() {
  if (batched_ == 0) return;
  const int32_t count = batched_;
  // Cleared before the append, so that rows of a batch that raised are not appended again by a
  // later flush. The slots' bytes stay in place for BatchSlot to reuse.
  batched_ = 0;
  auto& table = static_cast<TZDBTemporaryTableData&>(*cursor_.GetTableData());
  if (table.AppendRecords(cursor_.SessionID(), batch_.get(), count) != count) {
    throw EZDBException::CreateFmt(ecSQLResultRowRefused,
                                   "Cannot write a row of table %s: result %d %s", TableName(),
                                   int32_t{rcInsertRefused}, std::string());
  }
}

// ---- changing records ----

int32_t TZDBSQLTable::Edit() {
  // The image is taken before the edit begins; CancelChange restores the buffer from it.
  std::memcpy(old_.data(), buffer_.data(), buffer_.size());
  cursor_.SetOldRecordBuffer(old_.data());
  cursor_.EditRecord();
  return cursor_.ResultCode();
}

int32_t TZDBSQLTable::PostChange(bool isInsert) {
  cursor_.PostRecord(isInsert);
  // A written record counts as the current one, so an insert into an empty table can be read back
  // at once. A refusal leaves the flags as they were.
  if (cursor_.ResultCode() == rcOK) {
    eof_ = false;
    empty_ = false;
  }
  return cursor_.ResultCode();
}

void TZDBSQLTable::CancelChange(bool wasInserting) {
  cursor_.CancelRecord(wasInserting);
  // old_ holds a matching image only for an edit, so nothing is copied back after an insert.
  if (!wasInserting && !eof_) std::memcpy(buffer_.data(), old_.data(), buffer_.size());
}

int32_t TZDBSQLTable::DeleteCurrent() {
  cursor_.DeleteRecord();
  if (cursor_.ResultCode() != rcOK) return cursor_.ResultCode();
  // The cursor stands where the delete left it: its record is read again.
  ReadCurrent(grmCurrent);
  return rcOK;
}

void TZDBSQLTable::SetBlobBytes(int32_t fieldNo, bool byPhysicalNo, std::string_view bytes) {
  const int32_t physicalNo = PhysicalNo(fieldNo, byPhysicalNo);
  // A BLOB stream is opened by visible number: a physical one is looked
  // up (a visible one is already checked).
  const TZDBFieldDefs& visible = cursor_.VisibleFieldDefs();
  // -1 means not found yet and ends the loop once replaced: physical 4 among visible fields with
  // physical numbers 2 and 4 gives 1. A physical field outside the projection raises.
  int32_t visibleNo = byPhysicalNo ? -1 : fieldNo;
  for (int32_t i = 0; i < visible.GetCount() && visibleNo < 0; ++i)
    if (visible.GetFieldDef(i)->PhysicalNo == physicalNo) visibleNo = i;
  if (visibleNo < 0)
    throw EZDBException::CreateFmt(ecGetFieldInvalidNumber,
                                   "Invalid field number - FieldNo = %d, FieldCount = %d",
                                   physicalNo, visible.GetCount());
  TZDBLocalBLOBStream* stream = cursor_.OpenBLOB(visibleNo, bmWrite, TZDBRecordState::Editing);
  if (!stream) throw EZDBException(ecSQLInsertTableLocked, "Table is locked");
  {
    // The stream goes also when writing fails (the change is then given
    // up by its statement).
    TZDBOnFailure close([&] { cursor_.FreeBLOBs(true); });
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Set even when no bytes were written, so that an empty value still counts as a change.
    stream->Modified = true;
  }
  cursor_.CloseBLOB(visibleNo);
}

void TZDBSQLTable::SetFieldNull(int32_t fieldNo, bool byPhysicalNo) {
  SetBufferBit(true, PhysicalNo(fieldNo, byPhysicalNo), buffer_.data());
}

// ---- order and conditions ----

std::string TZDBSQLTable::EnsureIndexForFields(std::span<const TZDBOrderTerm> order) {
  const TZDBIndexColumnLists columns = IndexColumnLists(order);
  bool created = false;
  std::string name;
  cursor_.FindOrCreateIndexOnFields(columns.Fields, columns.Directions, columns.CaseModes, created,
                                    name);
  // The index found or built becomes the cursor's order; HasIndexForFields only asks and changes
  // nothing.
  cursor_.SetIndexName(name);
  return name;
}

bool TZDBSQLTable::HasIndexForFields(std::span<const TZDBOrderTerm> order) {
  const TZDBIndexColumnLists columns = IndexColumnLists(order);
  return cursor_.IndexExistsOnFields(columns.Fields, columns.Directions, columns.CaseModes);
}

void TZDBSQLTable::AddIndex(TZDBIndexDef& indexDef) {
  cursor_.AddIndex(indexDef);
}

bool TZDBSQLTable::SortRecords(const TZDBIndexDef& order) {
  TZDBTableData* table = cursor_.GetTableData();
  if (!created_ || !Temporary() || !table || table->Kind() != TZDBTableKind::Temporary)
    return false;
  return static_cast<TZDBTemporaryTableData*>(table)->SortRecords(order, cursor_.SessionID());
}

void TZDBSQLTable::SetCursorCondition(std::shared_ptr<const TZDBRecordPredicate> condition) {
  condition_ = std::move(condition);
  // The cursor is given the member, because the parameter was emptied by the move.
  cursor_.SetCondition(condition_);
}

void TZDBSQLTable::SetReadOnlyMark(bool readOnly) {
  // The options are set as a whole, so a copy with one field changed keeps the others.
  TZDBCursorOptions options = cursor_.Options();
  options.ReadOnly = readOnly;
  cursor_.SetOptions(options);
}

}  // namespace zdb
