// The BLOB streams of the local cursor: opening a stream on a field of the
// record buffer, closing it with its value written back, freeing what is
// left open.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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

TZDBLocalBLOBStream* TZDBLocalCursor::OpenBLOB(bool isInserting, bool isEditing, int32_t fieldNo,
                                               TZDBBLOBOpenMode mode, bool isBrowsing) {
  TZDBTableLock hold(Table(10260));
  if (!(TableData->DatabaseData->IsMultiUser() && IsDiskTable())) {
    return OpenBLOBStream(isInserting, fieldNo, mode);
  }
  if (!LockTable(ltRead, Budgets.BLOBRead, TZDBEditLocks::Ignore)) return nullptr;
  TZDBLocalBLOBStream* stream = nullptr;
  TZDBFirstFailure failure;
  failure.Run([&] {
    if (!isInserting && !isEditing && isBrowsing && BLOBStreams.empty()) {
      // A browsed record may have changed since it was read: its BLOB
      // handles are read again first.
      bool read = false;
      {
        TZDBOnExit restore([&, position = SavePosition()] { RestorePosition(position); });
        Bof = false;
        Eof = false;
        read = ReadCurrentRecord();
      }
      if (!read) return;
    }
    stream = OpenBLOBStream(isInserting, fieldNo, mode);
  });
  failure.Run([&] { UnlockTable(ltRead, {}); });
  failure.Rethrow();
  return stream;
}

TZDBLocalBLOBStream* TZDBLocalCursor::OpenBLOBStream(bool isInserting, int32_t fieldNo,
                                                     TZDBBLOBOpenMode mode) {
  const int32_t count = CountOf(VisibleFieldDefs);
  if (fieldNo < 0 || fieldNo >= count) RaiseBadFieldNo(10110, fieldNo, count);
  if (!IsOpen) throw EZDBException(10113, "Nil pointer occured");
  const int32_t physicalNo = VisibleFieldDefs->GetFieldDef(fieldNo)->PhysicalNo;
  if (mode != bmRead) {
    for (const TZDBLocalBLOBStream* open : BLOBStreams) {
      if (!open) throw EZDBException(10114, "Nil pointer occured");
      if (open->FieldNo() == physicalNo && Writes(*open)) {
        throw EZDBException::CreateFmt(10115,
                                       "BLOB field already opened. FieldNo = %d, FieldName = %s",
                                       physicalNo, FieldDefs->GetFieldDef(physicalNo)->Name);
      }
    }
  }
  BLOBStreams.reserve(BLOBStreams.size() + 1);
  std::unique_ptr<TZDBLocalBLOBStream> stream =
      TableData->OpenBLOBStream(*this, isInserting, static_cast<uint8_t>(mode), physicalNo);
  if (!stream) return nullptr;
  BLOBStreams.push_back(stream.release());
  return BLOBStreams.back();
}

void TZDBLocalCursor::CloseBLOB(int32_t fieldNo) {
  TZDBTableLock hold(Table(10260));
  const int32_t count = CountOf(VisibleFieldDefs);
  if (fieldNo < 0 || fieldNo >= count) RaiseBadFieldNo(10118, fieldNo, count);
  if (!IsOpen) throw EZDBException(10119, "Nil pointer occured");
  const int32_t physicalNo = VisibleFieldDefs->GetFieldDef(fieldNo)->PhysicalNo;
  TZDBFirstFailure failure;
  for (;;) {
    auto at = BLOBStreams.begin();
    for (; at != BLOBStreams.end(); ++at) {
      if (!*at) throw EZDBException(10120, "Nil pointer occured");
      if ((*at)->FieldNo() == physicalNo) break;
    }
    if (at == BLOBStreams.end()) break;
    TZDBLocalBLOBStream* stream = *at;
    // Out of the list first: an owner closing its field again from here
    // finds nothing left to close.
    BLOBStreams.erase(at);
    failure.Run([&] { CloseStream(stream); });
  }
  failure.Rethrow();
}

void TZDBLocalCursor::CloseStream(TZDBLocalBLOBStream* stream) {
  std::unique_ptr<TZDBLocalBLOBStream> owned(stream);
  TZDBBLOBStreamOwner* owner = stream->Owner;
  stream->Owner = nullptr;
  TZDBFirstFailure failure;
  if (TableData) {
    failure.Run([&] {
      if (Writes(*stream)) TableData->WriteBLOBFromStream(*this, stream->FieldNo(), *stream);
      if (!stream->Modified && IsDiskTable()) {
        TableData->FreeBLOBCache(RecordBuffer, stream->FieldNo());
      }
    });
  }
  // The owner goes before the stream it wraps.
  if (owner) failure.Run([&] { owner->Release(); });
  owned.reset();
  failure.Rethrow();
}

void TZDBLocalCursor::FreeBLOBs(bool onlyWritable) {
  TZDBFirstFailure failure;
  for (;;) {
    // Nil entries are dropped; the first stream to free is looked for from
    // the start each time, as closing one may close others of its field.
    BLOBStreams.erase(std::remove(BLOBStreams.begin(), BLOBStreams.end(), nullptr),
                      BLOBStreams.end());
    auto at =
        std::find_if(BLOBStreams.begin(), BLOBStreams.end(),
                     [&](const TZDBLocalBLOBStream* s) { return !onlyWritable || Writes(*s); });
    if (at == BLOBStreams.end()) break;
    TZDBLocalBLOBStream* stream = *at;
    if (TZDBBLOBStreamOwner* owner = stream->Owner) {
      // The owner closes its field through its dataset, which ends in
      // CloseBLOB.
      stream->Owner = nullptr;
      failure.Run([&] { owner->Release(); });
    }
    // A stream its owner did not close (or that has none) is closed here,
    // so that the walk always ends.
    at = std::find(BLOBStreams.begin(), BLOBStreams.end(), stream);
    if (at == BLOBStreams.end()) continue;
    BLOBStreams.erase(at);
    failure.Run([&] { CloseStream(stream); });
  }
  failure.Rethrow();
}

}  // namespace zdb
