/*
 * Translates the schema's table descriptions into the engine's field, index and constraint
 * definitions. Fields are added before indexes, because each index column looks up its field's
 * type and size among the definitions just made.
 */
#include "schema/EngineDefinitions.h"

#include <memory>
#include <string>
#include <vector>

namespace schema {

using namespace zdb;

TZDBSQLDataType EngineType(FieldType type) {
  switch (type) {
    case FieldType::Int16:
      return dtSmallInt;
    case FieldType::Int32:
      return dtInteger;
    case FieldType::String:
      return dtString;
    case FieldType::Boolean:
      return dtLogical;
    case FieldType::Currency:
      return dtCurrency;
    case FieldType::Float:
      return dtFloat;
    case FieldType::DateTime:
      return dtDateTime;
    case FieldType::Date:
      return dtDate;
    case FieldType::Memo:
      return dtMemo;
  }
  // Reached only by a value outside the cases above; with no default label, compilers can warn
  // when a new FieldType is not handled.
  return dtNone;
}

void BuildEngineDefinitions(const TableSpec& table, TZDBFieldDefs& fieldDefs,
                            TZDBIndexDefs& indexDefs, TZDBConstraintDefs& constraintDefs) {
  // The caller's lists are emptied first, so they end up describing this table alone.
  fieldDefs.Clear();
  indexDefs.Clear();
  constraintDefs.Clear();
  for (const FieldSpec& field : table.Fields) {
    TZDBFieldDef* def = fieldDefs.AddFieldDef();
    def->Name = field.Name;
    def->SetDataType(EngineType(field.Type), field.Size);
    if (field.Required) {
      TZDBConstraintDefNotNull* notNull = constraintDefs.AddNotNull();
      notNull->Pairs[2].Name = field.Name;
    }
  }
  for (const IndexSpec& index : table.Indexes) {
    auto def = std::make_unique<TZDBIndexDef>();
    def->Name = index.Name;
    const std::vector<std::string> names = index.FieldNames();
    // SetColumns gets parallel lists: an index of three fields passes three names, three "ASC" and
    // three case marks.
    const std::vector<std::string> ascending(names.size(), "ASC");
    const std::vector<std::string> cases(names.size(),
                                         index.IsCaseInsensitive() ? "NO_CASE" : "CASE");
    def->SetColumns(names, ascending, cases);
    for (int32_t i = 0; i < def->GetColumnCount(); ++i) {
      TZDBIndexColumn& column = def->GetColumn(i);
      const TZDBFieldDef* field = fieldDefs.FindByName(column.FieldName);
      // Only string columns get a size limit, the field's full MemorySize; a name with no matching
      // field is passed over.
      if (field && IsStringStorageType(field->BaseType)) column.MaxIndexedSize = field->MemorySize;
    }
    def->Primary = index.IsPrimary() ? 1 : 0;
    def->Unique = index.IsUnique() ? 1 : 0;
    // Added once the flags are set and before the move, which leaves def empty.
    AddIndexKeyConstraint(*def, constraintDefs);
    indexDefs.AddDef(std::move(def));
  }
}

}  // namespace schema
