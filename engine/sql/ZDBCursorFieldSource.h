// A storage cursor as expressions read it: the cursor's fields, its current
// record buffer and the BLOB values of a record buffer, read through the
// cursor's table.
//
// A compiled predicate (ZDBExprPredicate.h) owns the views its field nodes
// are bound to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sql/ZDBExprSources.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

class TZDBCursor;

class TZDBCursorFieldSource final : public TZDBExprFieldSource {
 public:
  // qualifiers: the names a qualified field may give the cursor (none:
  // any).
  explicit TZDBCursorFieldSource(TZDBCursor& cursor, std::vector<std::string> qualifiers = {})
      : cursor_(cursor), qualifiers_(std::move(qualifiers)) {}
  TZDBCursorFieldSource(const TZDBCursorFieldSource&) = delete;
  TZDBCursorFieldSource& operator=(const TZDBCursorFieldSource&) = delete;

  // The cursor's physical fields (none while it has no definitions).
  const TZDBFieldDefs& GetFieldDefs() const override;
  const TZDBFieldDefs* GetVisibleFieldDefs() const override;
  const uint8_t* GetRecordBuffer() const override;
  int32_t GetRecordBufferSize() const override;
  // The whole value of the field in buffer, read for the cursor's session
  // through its table (TZDBTableData::ReadBlobValue: 20162 for a stored
  // value shorter than its size); 30196 for a cursor without a table.
  void ReadBlob(const uint8_t* buffer, int32_t fieldNo, std::string& bytes) override;
  bool AnswersTo(std::string_view qualifier) const override;

  TZDBCursor& Cursor() const { return cursor_; }

 private:
  TZDBCursor& cursor_;
  std::vector<std::string> qualifiers_;
};

}  // namespace zdb
