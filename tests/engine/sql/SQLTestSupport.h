// Tables and results for the SQL tests: a MEMORY table made and filled
// through the SQL layer's table, and a result read back as text.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "tests/common/WalkBound.h"

namespace zdb::test {

// A value of a row: NULL, an integer or a text.
using SQLValue = std::variant<std::monostate, int32_t, std::string>;
// Rows of texts ("NULL" for NULL).
using SQLRows = std::vector<std::vector<std::string>>;

struct SQLColumn {
  const char* Name;
  TZDBSQLDataType Type;
  int32_t Size = 0;
};

// An index over one column.
struct SQLIndex {
  const char* Name;
  const char* Column;
  bool Unique = false;
  // A second column of the key, if any.
  const char* Column2 = nullptr;
};

// A table of the session's database made with the columns, rows and
// indexes.
inline void MakeSQLTable(TZDBLocalSession& session, const char* name,
                         const std::vector<SQLColumn>& columns,
                         const std::vector<std::vector<SQLValue>>& rows,
                         const std::vector<SQLIndex>& indexList = {}) {
  TZDBFieldDefs fields;
  for (const SQLColumn& c : columns) {
    TZDBFieldDef* def = fields.AddFieldDef();
    def->Name = c.Name;
    def->SetDataType(c.Type, c.Size);
  }
  TZDBIndexDefs indexes;
  for (const SQLIndex& index : indexList) {
    TZDBIndexDef* def = indexes.AddIndexDef();
    def->Name = index.Name;
    if (index.Column2) {
      def->SetColumns({index.Column, index.Column2}, {"", ""}, {"", ""});
    } else {
      def->SetColumns({index.Column}, {""}, {""});
    }
    def->Unique = index.Unique ? 1 : 0;
  }
  TZDBConstraintDefs constraints;
  for (int32_t i = 0; i < indexes.GetCount(); ++i)
    AddIndexKeyConstraint(*indexes.GetDef(i), constraints);
  TZDBCursorOptions options;
  options.InMemory = session.DatabaseName == TZDBLocalSession::kMemoryDatabase;
  TZDBSQLTable table(session, name, options);
  table.Create(fields, indexes, constraints);
  TZDBVariant v;
  for (const auto& row : rows) {
    table.Append();
    for (size_t i = 0; i < row.size(); ++i) {
      v.Clear(stNone);
      if (const auto* n = std::get_if<int32_t>(&row[i])) {
        v.SetAsInteger(*n);
      } else if (const auto* s = std::get_if<std::string>(&row[i])) {
        v.SetAsString(*s);
      }
      table.SetFieldValue(v, static_cast<int32_t>(i), true);
    }
    table.Post(false);
  }
}

// Every row of the table's visible fields, as text.
inline SQLRows RowsOf(TZDBSQLTable& table) {
  SQLRows rows;
  TZDBVariant v;
  WalkBound bound;
  for (table.First(); !table.Eof(); table.Next()) {
    bound.Step();
    std::vector<std::string> row;
    for (int32_t i = 0; i < table.FieldCount(); ++i) {
      table.GetFieldValue(v, i, false);
      row.push_back(v.IsNull() ? "NULL" : v.GetAsString());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace zdb::test
