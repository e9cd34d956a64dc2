// The dataset base's field types of the engine's types: a field type for
// each row of the type-name table (SQLFieldTypes, ZDBTypes.h), and the
// lookups between field types and SQL types over those rows. It lives with
// the dataset layer, the only layer that knows the dataset base.
#pragma once

#include <array>

#include "engine/foundation/ZDBTypes.h"
#include "platform/db/FieldType.h"

namespace zdb {

struct TSQLFieldTypeField {
  const char* Name;  // the name of the row of SQLFieldTypes it belongs to
  db::TFieldType FieldType;
};

// Element i belongs to row i of SQLFieldTypes. Several rows share a field
// type; lookups scan in order and the first matching row wins.
extern const std::array<TSQLFieldTypeField, kSQLFieldTypeCount> SQLFieldTypeFields;

// The SQL type of the first row of the field type; raises 30289 for a field
// type without a row.
TZDBSQLDataType FieldTypeToSQLType(db::TFieldType t);
// The field type of the first row of the SQL type; ftUnknown without one.
db::TFieldType SQLTypeToFieldType(TZDBSQLDataType t);

}  // namespace zdb
