/*
 * Serves an expression's reads straight from one storage cursor and keeps no row data of its own,
 * so the buffer handed out is the one the cursor holds at the time of the call. BLOB values take a
 * separate path through the cursor's table.
 */
#include "engine/sql/ZDBCursorFieldSource.h"

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/rtl/Collation.h"

namespace zdb {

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
  // bytes is already empty here, so a caller that catches the exception finds no value left over
  // from an earlier read.
  if (!table) throw EZDBException(ecExprNoFieldSource, "Dataset and AO not assigned");
  table->ReadBlobValue(cursor_.SessionID(), buffer, fieldNo, bytes);
}

bool TZDBCursorFieldSource::AnswersTo(std::string_view qualifier) const {
  if (qualifiers_.empty()) return true;
  for (const std::string& name : qualifiers_)
    if (rtl::AnsiSameText(name, qualifier)) return true;
  return false;
}

}  // namespace zdb
