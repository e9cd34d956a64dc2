// The engine's stored definitions of a schema table: one field definition
// per stored field (EngineType gives its declared type), one index
// definition per index, a NOT NULL constraint per required field and the
// key constraint of each primary or unique index. Whoever creates the
// tables of a database (the delivered file, test fixtures) creates them
// from these.
//
// Text key columns keep the whole text in the key (their indexed size is
// the field's full stored size), so that names equal in their first bytes
// never meet as equal keys; a case-insensitive index ignores case in every
// column.
#pragma once

#include "engine/foundation/ZDBTypes.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "schema/Schema.h"

namespace schema {

zdb::TZDBSQLDataType EngineType(FieldType type);

// Fills the three lists (cleared first) for the table.
void BuildEngineDefinitions(const TableSpec& table, zdb::TZDBFieldDefs& fieldDefs,
                            zdb::TZDBIndexDefs& indexDefs, zdb::TZDBConstraintDefs& constraintDefs);

}  // namespace schema
