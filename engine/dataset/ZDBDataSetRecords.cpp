// Record changes of the dataset: edit, insert, post, cancel, delete and a
// whole record added, each turned into the cursor's record operation and
// its result raised; and the BLOBs of the record being shown or changed.
#include <cstring>

#include "engine/dataset/ZDBBLOBStream.h"
#include "engine/dataset/ZDBDataSet.h"
#include "engine/dataset/ZDBEngineError.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Errors.h"

namespace zdb {

namespace {

void RaiseCursorResult(const TZDBCursor& cursor) {
  RaiseEngineResult(cursor.ResultCode(), cursor.ErrorMessage());
}

}  // namespace

void TZDBDataSet::BeginRecordEdit() {
  // A read-only dataset is passed over without an error here; the refusal comes from
  // PostRecordChange. A missing cursor or active buffer raises.
  if (readOnly_) return;
  if (!cursor_) throw EZDBException(ecGuardEditCursor, "Nil pointer occured");
  auto* active = reinterpret_cast<uint8_t*>(ActiveBuffer());
  if (!active) throw EZDBException(ecGuardEditBuffer, "Nil pointer occured");
  // Keeps the record as it was before the edit, which PostRecordChange later hands to the cursor
  // as the old record. With a dataSize_ of 100 this copies 107 bytes, so both buffers must be at
  // least that long.
  std::memcpy(oldRecord_, active, static_cast<size_t>(dataSize_ + 7));
  hasOldRecord_ = true;
  cursor_->SetRecordBuffer(active);
  PlaceCursorOn(active);
  cursor_->EditRecord();
  // An edit the cursor refused leaves no valid old record, so the flag is dropped before the error
  // is raised.
  if (cursor_->ResultCode() != rcOK) {
    hasOldRecord_ = false;
    RaiseCursorResult(*cursor_);
  }
}

void TZDBDataSet::BeginRecordInsert() {
  // Both cases return without an error; PostRecordChange is where they raise.
  if (readOnly_ || !cursor_) return;
  cursor_->InsertRecord();
}

void TZDBDataSet::PostRecordChange() {
  // The base class goes first, so whatever it raises comes ahead of the checks below.
  db::TDataSet::PostRecordChange();
  if (!Active()) throw EZDBException(ecDataSetPostClosed, "Dataset is not opened");
  const bool inserting = State() == db::dsInsert;
  if (!inserting && State() != db::dsEdit)
    throw EZDBException(ecDataSetPostNotEditing, "Dataset is not in insert or edit mode");
  if (readOnly_) throw EZDBException(ecDataSetPostReadOnly, "Dataset is in read only mode");
  if (!cursor_) throw EZDBException(ecGuardPostCursor, "Nil pointer occured");
  uint8_t* buffer = ActiveRecordBuffer();
  cursor_->SetRecordBuffer(buffer);
  // Only an edit has an old record and an existing row to stand on. Without a saved copy the
  // cursor is told so with nullptr, not given stale bytes.
  if (!inserting) {
    cursor_->SetOldRecordBuffer(hasOldRecord_ ? oldRecord_ : nullptr);
    PlaceCursorOn(buffer);
  }
  // Noted before the write, so a post that then fails has been noted as well.
  TZDBRowWrites::Note();
  cursor_->PostRecord(inserting);
  // Called before the result is looked at, because the raise on the next line would otherwise skip
  // it.
  CursorPosChanged();
  if (cursor_->ResultCode() != rcOK) RaiseCursorResult(*cursor_);
  // Reached only after a successful post. A failed one keeps the saved record, so posting again
  // can still supply it.
  if (!inserting) hasOldRecord_ = false;
}

void TZDBDataSet::CancelRecordChange() {
  if (!cursor_) throw EZDBException(ecGuardCancel, "Nil pointer occured");
  // The saved record belongs to the edit being given up and is dropped even when the cursor's
  // cancel fails.
  hasOldRecord_ = false;
  const bool inserting = State() == db::dsInsert;
  // With no active buffer the cancel still goes to the cursor, which then keeps the record buffer
  // it had.
  if (uint8_t* buffer = ActiveRecordBuffer()) {
    cursor_->SetRecordBuffer(buffer);
    if (!inserting) PlaceCursorOn(buffer);
  }
  cursor_->CancelRecord(inserting);
  CursorPosChanged();
  if (cursor_->ResultCode() != rcOK) RaiseCursorResult(*cursor_);
}

void TZDBDataSet::DeleteCurrentRecord() {
  if (!Active()) throw EZDBException(ecDataSetDeleteClosed, "Dataset is not opened");
  if (readOnly_) throw EZDBException(ecDataSetDeleteReadOnly, "Dataset is in read only mode");
  if (!cursor_) throw EZDBException(ecGuardDeleteCursor, "Nil pointer occured");
  auto* active = reinterpret_cast<uint8_t*>(ActiveBuffer());
  if (!active) throw EZDBException(ecGuardDeleteBuffer, "Nil pointer occured");
  // DeleteRecord takes no argument, so the cursor must first be given the active record and placed
  // on it.
  cursor_->SetRecordBuffer(active);
  PlaceCursorOn(active);
  TZDBRowWrites::Note();
  cursor_->DeleteRecord();
  CursorPosChanged();
  if (cursor_->ResultCode() != rcOK) RaiseCursorResult(*cursor_);
}

void TZDBDataSet::AddRecordDirect(char* buffer) {
  if (!Active()) throw EZDBException(ecDataSetAddClosed, "Dataset is not opened");
  if (State() != db::dsInsert)
    throw EZDBException(ecDataSetAddNotInserting, "Dataset is not in insert or edit mode");
  if (readOnly_) throw EZDBException(ecDataSetAddReadOnly, "Dataset is in read only mode");
  if (!cursor_) throw EZDBException(ecGuardAddCursor, "Nil pointer occured");
  // The caller's buffer is posted as a new record in place of the active one; the base class's
  // PostRecordChange is not called on this path.
  cursor_->SetRecordBuffer(reinterpret_cast<uint8_t*>(buffer));
  TZDBRowWrites::Note();
  cursor_->PostRecord(true);
  CursorPosChanged();
  // This one code becomes the dataset base's error with a fixed text; other failures carry the
  // cursor's own code and message.
  if (cursor_->ResultCode() == rcInsertRefused) db::DatabaseError("Error adding record", this);
  if (cursor_->ResultCode() != rcOK) RaiseCursorResult(*cursor_);
}

// ---------------------------------------------------------------------------
// BLOBs

TZDBLocalBLOBStream* TZDBDataSet::OpenBlobOnCursor(db::TField* field, db::TBlobStreamMode mode) {
  if (!cursor_) throw EZDBException(ecGuardReleaseBlob, "Nil pointer occured");
  const db::TDataSetState state = State();
  const bool editing = state == db::dsEdit || state == db::dsInsert;
  // Reading is allowed in any state; both writing modes need a record in edit or insert.
  if (mode != db::bmRead && !editing)
    throw EZDBException(ecDataSetBlobNotEditing, "Dataset not in edit or insert mode");
  const TZDBBLOBOpenMode engineMode = mode == db::bmRead    ? zdb::bmRead
                                      : mode == db::bmWrite ? zdb::bmWrite
                                                            : zdb::bmReadWrite;
  // The cursor has a single record buffer that other calls rely on, so it is put back on every way
  // out, including an exception.
  uint8_t* saved = cursor_->RecordBuffer();
  TZDBOnExit restore([&] { cursor_->SetRecordBuffer(saved); });
  uint8_t* buffer = ActiveRecordBuffer();
  // Field numbers count from one and the cursor's from zero: FieldNo 3 opens cursor field 2.
  const int32_t fieldNo = field->FieldNo() - 1;
  // Without an active buffer there is no record to place the cursor on, so position and buffer
  // stay untouched.
  if (!buffer) return cursor_->OpenBLOB(fieldNo, engineMode, TZDBRecordState::Inserting);
  cursor_->SetRecordBuffer(buffer);
  const TZDBCursorPosition position = cursor_->SavePosition();
  // Guards run in reverse order: the position is restored first, then the saved record buffer.
  TZDBOnExit back([&] { cursor_->RestorePosition(position); });
  PlaceCursorOn(buffer);
  const TZDBRecordState recordState = state == db::dsInsert   ? TZDBRecordState::Inserting
                                      : state == db::dsEdit   ? TZDBRecordState::Editing
                                      : state == db::dsBrowse ? TZDBRecordState::Browsing
                                                              : TZDBRecordState::Other;
  return cursor_->OpenBLOB(fieldNo, engineMode, recordState);
}

std::unique_ptr<rtl::TStream> TZDBDataSet::OpenBlobStream(db::TField* field,
                                                          db::TBlobStreamMode mode) {
  if (mode != db::bmRead && readOnly_)
    throw EZDBException(ecDataSetBlobReadOnly, "Dataset is in read only mode");
  auto stream = std::make_unique<TZDBBLOBStream>(field, mode);
  // The flag stops an OpenBlobStream call made during Refresh from starting another Refresh. The
  // stream is returned either way, even without an engine stream.
  if (!stream->HasEngineStream() && !refreshingForBlob_) {
    refreshingForBlob_ = true;
    TZDBOnExit done([&] { refreshingForBlob_ = false; });
    if (State() == db::dsBrowse) Refresh();
  }
  return stream;
}

void TZDBDataSet::ReleaseBlob(db::TField* field) {
  if (!cursor_) throw EZDBException(ecGuardReleaseBlob, "Nil pointer occured");
  uint8_t* saved = cursor_->RecordBuffer();
  TZDBOnExit restore([&] { cursor_->SetRecordBuffer(saved); });
  // The BLOB is closed against the record being shown or changed; without one, the cursor's
  // present buffer serves.
  if (uint8_t* buffer = ActiveRecordBuffer()) cursor_->SetRecordBuffer(buffer);
  cursor_->CloseBLOB(field->FieldNo() - 1);
}

}  // namespace zdb
