#include "engine/sql/ZDBCursorFieldSource.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

TZDBCursorFieldSource* TZDBCursorFieldSource::Of(TZDBCursor* cursor) {
  if (!cursor) return nullptr;
  // Only this layer makes the views, so the one found is of this class.
  if (!cursor->ExpressionView()) {
    cursor->SetExpressionView(std::make_unique<TZDBCursorFieldSource>(*cursor));
  }
  return static_cast<TZDBCursorFieldSource*>(cursor->ExpressionView());
}

const TZDBFieldDefs& TZDBCursorFieldSource::GetFieldDefs() const {
  return cursor_.FieldDefs();
}

const TZDBFieldDefs* TZDBCursorFieldSource::GetVisibleFieldDefs() const {
  return &cursor_.VisibleFieldDefs();
}

const uint8_t* TZDBCursorFieldSource::GetRecordBuffer() const {
  return cursor_.RecordBuffer();
}

int32_t TZDBCursorFieldSource::GetRecordBufferSize() const {
  return cursor_.Layout().RecordBufferSize;
}

void TZDBCursorFieldSource::ReadBlob(const uint8_t* buffer, int32_t fieldNo, std::string& bytes) {
  bytes.clear();
  TZDBTableData* table = cursor_.GetTableData();
  if (!table) throw EZDBException(30196, "Dataset and AO not assigned");
  auto* record = const_cast<uint8_t*>(buffer);
  TZDBFirstFailure failure;
  failure.Run([&] { ReadWholeStream(*table, record, fieldNo, bytes); });
  // Neither the part of a value read so far nor what the read cached for
  // the buffer is kept.
  if (failure.Failed()) std::string().swap(bytes);
  failure.Run([&] { table->ReleaseRecordBuffer(record); });
  failure.Rethrow();
}

void TZDBCursorFieldSource::ReadWholeStream(TZDBTableData& table, uint8_t* record, int32_t fieldNo,
                                            std::string& bytes) {
  std::unique_ptr<TZDBLocalBLOBStream> stream =
      table.OpenBLOBStream(cursor_.SessionID(), record, false, TZDBLocalBLOBStream::kRead, fieldNo);
  const int64_t size = stream->Size();
  bytes.resize(static_cast<size_t>(size));
  stream->Seek(0, rtl::TSeekOrigin::soBeginning);
  for (int64_t done = 0; done < size;) {
    const auto part = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 30));
    if (stream->Read(bytes.data() + done, part) != part) {
      throw EZDBException(20162, "Cannot read BLOB field value");
    }
    done += part;
  }
}

}  // namespace zdb
