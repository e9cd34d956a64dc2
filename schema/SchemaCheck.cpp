#include "schema/SchemaCheck.h"

#include <string_view>
#include <vector>

#include "engine/foundation/ZDBTypes.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "schema/EngineDefinitions.h"
#include "schema/Schema.h"

namespace schema {

using namespace zdb;

namespace {

std::string Named(const TableSpec& table) {
  std::string text = "table ";
  text.append(table.Name).append(" (").append(table.Component).append(")");
  return text;
}

// "<table>: <what> <name> <how>".
std::string Problem(const TableSpec& table, std::string_view what, std::string_view name,
                    std::string_view how) {
  std::string text = Named(table);
  text.append(": ").append(what).append(" ").append(name).append(" ").append(how);
  return text;
}

std::string TypeText(TZDBSQLDataType type, int32_t size) {
  std::string text = SQLTypeName(type);
  if (size > 0) text.append("(").append(std::to_string(size)).append(")");
  return text;
}

// What of the table's stored fields does not fit ("" when all do).
std::string FieldMismatch(const TableSpec& table, const TZDBFieldDefs& stored) {
  const int32_t count = stored.GetCount();
  for (size_t i = 0; i < table.Fields.size(); ++i) {
    const FieldSpec& field = table.Fields[i];
    const auto at = static_cast<int32_t>(i);
    const TZDBFieldDef* def = at < count ? stored.GetFieldDef(at) : nullptr;
    if (!def || def->Name != field.Name) {
      const TZDBFieldDef* elsewhere = stored.FindByName(field.Name);
      return Problem(table, "field", field.Name, elsewhere ? "is out of its place" : "is missing");
    }
    const int32_t size = field.Type == FieldType::String ? field.Size : 0;
    const int32_t storedSize = field.Type == FieldType::String ? def->Size : 0;
    if (def->AdvancedType != EngineType(field.Type) || storedSize != size) {
      std::string how = "is ";
      how.append(TypeText(def->AdvancedType, storedSize))
          .append(", not ")
          .append(TypeText(EngineType(field.Type), size));
      return Problem(table, "field", field.Name, how);
    }
  }
  return {};
}

std::string IndexMismatch(const TableSpec& table, const TZDBIndexDefs& stored) {
  for (const IndexSpec& index : table.Indexes) {
    const TZDBIndexDef* def = stored.FindByName(index.Name);
    if (!def || def->Temporary) return Problem(table, "index", index.Name, "is missing");
    const std::vector<std::string> fields = index.FieldNames();
    bool same = def->GetColumnCount() == static_cast<int32_t>(fields.size()) &&
                (def->Unique != 0) == index.IsUnique() && (def->Primary != 0) == index.IsPrimary();
    for (int32_t c = 0; same && c < def->GetColumnCount(); ++c) {
      const TZDBIndexColumn& column = def->GetColumn(c);
      same = column.FieldName == fields[static_cast<size_t>(c)] && column.Descending == 0 &&
             (column.CaseInsensitive != 0) == index.IsCaseInsensitive();
    }
    if (!same) return Problem(table, "index", index.Name, "has other keys");
  }
  return {};
}

}  // namespace

std::string DatabaseMismatch(TZDBBaseSession& session) {
  std::vector<std::string> names;
  session.GetTableNames(names);
  for (const TableSpec* table : Tables()) {
    bool found = false;
    for (const std::string& name : names) found = found || name == table->Name;
    if (!found) return Named(*table) + " is missing";
    TZDBLocalCursor cursor;
    cursor.SetSession(&session);
    cursor.SetTableName(table->Name);
    cursor.OpenTable(nullptr, nullptr, nullptr);
    cursor.InitFieldDefs();
    std::string problem = FieldMismatch(*table, cursor.FieldDefs());
    if (problem.empty()) problem = IndexMismatch(*table, cursor.IndexDefs());
    cursor.CloseTable();
    if (!problem.empty()) return problem;
  }
  return {};
}

}  // namespace schema
