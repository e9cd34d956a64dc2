// The BLOB streams of the local cursor: opening a stream on a field of the
// record buffer, closing it with its value written back, freeing what is
// left open.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

namespace {

bool Writes(const TZDBLocalBLOBStream& stream) {
  return stream.Mode() != TZDBLocalBLOBStream::kRead;
}

}  // namespace

TZDBLocalBLOBStream* TZDBLocalCursor::OpenBLOB(int32_t fieldNo, TZDBBLOBOpenMode mode,
                                               TZDBRecordState state) {
  TZDBTableLock hold(Table(ecCursorNoTableData));
  if (!(tableData_->Database().IsMultiUser() && IsDiskTable())) {
    return OpenBLOBStream(fieldNo, mode);
  }
  if (!LockTable(ltRead, budgets_.BLOBRead, TZDBEditLocks::Ignore)) return nullptr;
  TZDBLocalBLOBStream* stream = nullptr;
  TZDBFirstFailure failure;
  failure.Run([&] {
    if (state == TZDBRecordState::Browsing && blobStreams_.empty()) {
      // A browsed record may have changed since it was read: its BLOB
      // handles are read again first.
      bool read = false;
      {
        TZDBOnExit restore([&, position = SavePosition()] { RestorePosition(position); });
        bof_ = false;
        eof_ = false;
        read = ReadCurrentRecord();
      }
      if (!read) return;
    }
    stream = OpenBLOBStream(fieldNo, mode);
  });
  failure.Run([&] { UnlockTable(ltRead, {}); });
  failure.Rethrow();
  return stream;
}

TZDBLocalBLOBStream* TZDBLocalCursor::OpenBLOBStream(int32_t fieldNo, TZDBBLOBOpenMode mode) {
  const int32_t count = CountOf(visibleFieldDefs_);
  if (fieldNo < 0 || fieldNo >= count) RaiseBadFieldNo(ecCursorOpenBlobFieldNumber, fieldNo, count);
  if (!isOpen_) throw EZDBException(ecCursorOpenBlobNotOpen, "Nil pointer occured");
  const int32_t physicalNo = visibleFieldDefs_->GetFieldDef(fieldNo)->PhysicalNo;
  if (mode != bmRead) {
    for (const std::unique_ptr<TZDBLocalBLOBStream>& open : blobStreams_) {
      if (!open) throw EZDBException(ecCursorOpenBlobNoStream, "Nil pointer occured");
      if (open->FieldNo() == physicalNo && Writes(*open)) {
        throw EZDBException::CreateFmt(ecCursorOpenBlobAlreadyOpen,
                                       "BLOB field already opened. FieldNo = %d, FieldName = %s",
                                       physicalNo, fieldDefs_->GetFieldDef(physicalNo)->Name);
      }
    }
  }
  blobStreams_.reserve(blobStreams_.size() + 1);
  std::unique_ptr<TZDBLocalBLOBStream> stream = tableData_->OpenBLOBStream(
      SessionID(), recordBuffer_, static_cast<uint8_t>(mode), physicalNo);
  if (!stream) return nullptr;
  blobStreams_.push_back(std::move(stream));
  return blobStreams_.back().get();
}

void TZDBLocalCursor::CloseBLOB(int32_t fieldNo) {
  TZDBTableLock hold(Table(ecCursorNoTableData));
  const int32_t count = CountOf(visibleFieldDefs_);
  if (fieldNo < 0 || fieldNo >= count)
    RaiseBadFieldNo(ecCursorCloseBlobFieldNumber, fieldNo, count);
  if (!isOpen_) throw EZDBException(ecCursorCloseBlobNotOpen, "Nil pointer occured");
  const int32_t physicalNo = visibleFieldDefs_->GetFieldDef(fieldNo)->PhysicalNo;
  TZDBFirstFailure failure;
  for (;;) {
    auto at = blobStreams_.begin();
    for (; at != blobStreams_.end(); ++at) {
      if (!*at) throw EZDBException(ecCursorCloseBlobNotFound, "Nil pointer occured");
      if ((*at)->FieldNo() == physicalNo) break;
    }
    if (at == blobStreams_.end()) break;
    // Out of the list first: an owner closing its field again from here
    // finds nothing left to close.
    std::unique_ptr<TZDBLocalBLOBStream> stream = std::move(*at);
    blobStreams_.erase(at);
    failure.Run([&] { CloseStream(std::move(stream)); });
  }
  failure.Rethrow();
}

void TZDBLocalCursor::CloseStream(std::unique_ptr<TZDBLocalBLOBStream> stream) {
  TZDBBLOBStreamOwner* owner = stream->Owner;
  stream->Owner = nullptr;
  TZDBFirstFailure failure;
  if (tableData_) {
    failure.Run([&] {
      if (Writes(*stream)) {
        tableData_->WriteBLOBFromStream(recordBuffer_, stream->FieldNo(), *stream);
      }
      if (!stream->Modified && IsDiskTable()) {
        tableData_->FreeBLOBCache(recordBuffer_, stream->FieldNo());
      }
    });
  }
  // The owner goes before the stream it wraps.
  if (owner) failure.Run([&] { owner->Release(); });
  stream.reset();
  failure.Rethrow();
}

void TZDBLocalCursor::FreeBLOBs(bool onlyWritable) {
  // Every post comes here: a record without open streams has nothing to do.
  if (blobStreams_.empty()) return;
  TZDBFirstFailure failure;
  for (;;) {
    // Nil entries are dropped; the first stream to free is looked for from
    // the start each time, as closing one may close others of its field.
    blobStreams_.erase(std::remove(blobStreams_.begin(), blobStreams_.end(), nullptr),
                       blobStreams_.end());
    auto at = std::find_if(
        blobStreams_.begin(), blobStreams_.end(),
        [&](const std::unique_ptr<TZDBLocalBLOBStream>& s) { return !onlyWritable || Writes(*s); });
    if (at == blobStreams_.end()) break;
    const TZDBLocalBLOBStream* stream = at->get();
    if (TZDBBLOBStreamOwner* owner = (*at)->Owner) {
      // The owner closes its field through its dataset, which ends in
      // CloseBLOB (and frees the stream).
      (*at)->Owner = nullptr;
      failure.Run([&] { owner->Release(); });
    }
    // A stream its owner did not close (or that has none) is closed here,
    // so that the walk always ends.
    at = std::find_if(
        blobStreams_.begin(), blobStreams_.end(),
        [&](const std::unique_ptr<TZDBLocalBLOBStream>& s) { return s.get() == stream; });
    if (at == blobStreams_.end()) continue;
    std::unique_ptr<TZDBLocalBLOBStream> owned = std::move(*at);
    blobStreams_.erase(at);
    failure.Run([&] { CloseStream(std::move(owned)); });
  }
  failure.Rethrow();
}

}  // namespace zdb
