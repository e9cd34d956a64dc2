/*
 * Connects a program's BLOB stream to the one the cursor opens for the field. The constructor gets
 * the engine stream and registers itself as owner, the reads and writes pass through, and the
 * destructor closes the BLOB and reports a change. Should the engine stream go first, Release cuts
 * the link and the later calls do nothing.
 */
#include "engine/dataset/ZDBBLOBStream.h"

#include <utility>

#include "engine/dataset/ZDBDataSet.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "platform/db/FieldClasses.h"

namespace zdb {

TZDBBLOBStream::TZDBBLOBStream(db::TField* field, db::TBlobStreamMode mode) {
  dataSet_ = dynamic_cast<TZDBDataSet*>(field->DataSet());
  if (!dataSet_) throw EZDBException(ecGuardReleaseBlob, "Nil pointer occured");
  if (mode != db::bmRead && dataSet_->ReadOnly())
    throw EZDBException(ecBlobStreamReadOnly, "Dataset is in read only mode");
  field_ = dataSet_->FieldByName(field->FieldName());
  engine_ = dataSet_->OpenBlobOnCursor(field_, mode);
  if (!engine_) return;
  engine_->Owner = this;
  SetBlockSize(engine_->BlockSize());
  // Goes through SetSize, so opening for writing marks the value modified even if nothing is
  // written afterwards.
  if (mode == db::bmWrite) SetSize(0);
}

TZDBBLOBStream::~TZDBBLOBStream() {
  if (!engine_) return;
  // The flag is read and the link cut before ReleaseBlob closes the engine stream.
  modified_ = engine_->Modified;
  engine_->Owner = nullptr;
  engine_ = nullptr;
  try {
    dataSet_->ReleaseBlob(field_);
    if (modified_) {
      if (field_->IsBlob()) static_cast<db::TBlobField*>(field_)->SetModified(true);
      dataSet_->DataEvent(db::deFieldChange, field_);
    }
  } catch (const std::exception& e) {
    db::HandleException(e);
  }
}

void TZDBBLOBStream::Release() {
  // With the pointer gone, a second call and the destructor both return early.
  TZDBLocalBLOBStream* engine = std::exchange(engine_, nullptr);
  if (!engine) return;
  modified_ = engine->Modified;
}

int32_t TZDBBLOBStream::Read(void* buffer, int32_t count) {
  return engine_ ? engine_->Read(buffer, count) : 0;
}

int32_t TZDBBLOBStream::Write(const void* buffer, int32_t count) {
  if (!engine_) return 0;
  const int32_t written = engine_->Write(buffer, count);
  if (written > 0) engine_->Modified = true;
  return written;
}

int64_t TZDBBLOBStream::Seek(int64_t offset, rtl::TSeekOrigin origin) {
  return engine_ ? engine_->Seek(offset, origin) : 0;
}

int64_t TZDBBLOBStream::Size() {
  return engine_ ? engine_->Size() : 0;
}

void TZDBBLOBStream::SetSize(int64_t newSize) {
  if (!engine_) return;
  engine_->SetSize(newSize);
  // Only a size that really took effect counts as a change.
  if (engine_->Size() == newSize) engine_->Modified = true;
}

}  // namespace zdb
