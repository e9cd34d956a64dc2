// A schema table opened through the storage layer's local cursor, for the
// code that writes or reads whole rows without the dataset components: the
// writer of the delivered database and the test fixtures. Rows go in and
// come out as schema rows (Row.h); empty texts and memos are stored NULL
// and a NULL reads as the blank value.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "schema/Row.h"
#include "schema/Schema.h"

namespace zdb {
class TZDBBaseSession;
class TZDBLocalCursor;
}  // namespace zdb

namespace schema {

class SchemaCursor {
 public:
  // Opens the table in the session's database (raises the engine's error
  // when it cannot).
  SchemaCursor(zdb::TZDBBaseSession& session, const TableSpec& table);
  // Closes the table; a failure goes to the engine's error sink.
  ~SchemaCursor();
  SchemaCursor(const SchemaCursor&) = delete;
  SchemaCursor& operator=(const SchemaCursor&) = delete;

  const TableSpec& Table() const { return *table_; }
  zdb::TZDBLocalCursor& Cursor() const { return *cursor_; }

  // Inserts a row of this table; the cursor's result code (0 when stored).
  int32_t Post(const Row& row);
  // Inserts a row of this table; a refusal raises EZDBException with the
  // cursor's code and message.
  void Insert(const Row& row);

  // Reading in the order of an index (empty: storage order), from the
  // start.
  void SetIndex(std::string_view indexName);
  void First();
  // Reads the next row; false at the end.
  bool Next();
  // The row read last.
  Row Current() const;

 private:
  const TableSpec* table_;
  std::unique_ptr<zdb::TZDBLocalCursor> cursor_;
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> old_;
};

// Creates the table (with its indexes and constraints) in the session's
// database, from the engine definitions of the schema.
void CreateSchemaTable(zdb::TZDBBaseSession& session, const TableSpec& table);

}  // namespace schema
