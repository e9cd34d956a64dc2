// A storage cursor as expressions read it: the cursor's fields, its current
// record buffer and the BLOB values of a record buffer, read through the
// cursor's table.
//
// One view is kept on each cursor that an expression was bound to
// (TZDBCursor::ExpressionView), made on first use and freed with the
// cursor; field nodes point at it for as long as they are bound.
#pragma once

#include <cstdint>
#include <string>

#include "engine/sql/ZDBExprSources.h"
#include "engine/storage/table/ZDBExpressionSeam.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

class TZDBCursor;
class TZDBTableData;

class TZDBCursorFieldSource final : public TZDBCursorExpressionView, public TZDBExprFieldSource {
 public:
  explicit TZDBCursorFieldSource(TZDBCursor& cursor) : cursor_(cursor) {}
  TZDBCursorFieldSource(const TZDBCursorFieldSource&) = delete;
  TZDBCursorFieldSource& operator=(const TZDBCursorFieldSource&) = delete;

  // The view kept on cursor, made when there is none; nullptr for nullptr.
  static TZDBCursorFieldSource* Of(TZDBCursor* cursor);

  // The cursor's physical fields (none while it has no definitions).
  const TZDBFieldDefs& GetFieldDefs() const override;
  const TZDBFieldDefs* GetVisibleFieldDefs() const override;
  const uint8_t* GetRecordBuffer() const override;
  int32_t GetRecordBufferSize() const override;
  // The whole value of the field in buffer, through a read stream of the
  // cursor's table (opened while the cursor's record buffer points at
  // buffer); 30196 for a cursor without a table, 20162 for a stored value
  // shorter than its size. The buffer's unmodified cached values are
  // released afterwards, also when the read fails (bytes is then empty).
  void ReadBlob(const uint8_t* buffer, int32_t fieldNo, std::string& bytes) override;

  TZDBCursor& Cursor() const { return cursor_; }

 private:
  void ReadWholeStream(TZDBTableData& table, uint8_t* record, int32_t fieldNo, std::string& bytes);

  TZDBCursor& cursor_;
};

}  // namespace zdb
