// Converters between the three descriptions of a table's fields and indexes
// (ZDBAdvDefs.h): the dataset base's FieldDefs / IndexDefs, the dataset
// layer's lists and the engine's stored definitions.
//
// Each converter clears its target first. Field types go through the SQL
// type table (ZDBFieldTypes.h); sizes only for the types that take a
// declared size. Bounds and NOT NULL live in the engine as constraints: a
// Required field gives a NOT NULL constraint naming it, a field with a
// bound a CHECK constraint with both bounds; a primary or unique index its
// key constraint (AddIndexKeyConstraint).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dataset/ZDBAdvDefs.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "platform/db/FieldDefs.h"

namespace zdb {

// Name (cut to 255 characters), SQL type (30289 for a field type without
// one) and size of each definition.
void FieldDefsToEngineDefs(const db::TFieldDefs& fieldDefs, TZDBFieldDefs& engineDefs);
// Name, field type, size and Required of each definition.
void AdvToFieldDefs(const TZDBAdvFieldDefs& fieldList, db::TFieldDefs& fieldDefs);
void FieldDefsToAdv(const db::TFieldDefs& fieldDefs, TZDBAdvFieldDefs& fieldList);
// The engine fields of fieldList and, unless temporary, the NOT NULL and
// CHECK constraints of its Required and bounded fields; then, also for a
// temporary table, the key constraint of each index of engineIndexDefs.
// The fields and the constraints are cleared first.
void AdvToEngineDefs(const TZDBAdvFieldDefs& fieldList, TZDBFieldDefs& engineFieldDefs,
                     const TZDBIndexDefs& engineIndexDefs, bool temporary,
                     TZDBConstraintDefs& constraints);
// The dataset layer's list of the visible engine fields, with Required and
// the bounds from the constraints (found among physicalDefs by object id:
// 30032 / 30031 when a NOT NULL / CHECK constraint names no field there;
// a constraint of another kind than those and the key ones is 30039).
void EngineToAdv(const TZDBFieldDefs& visibleDefs, const TZDBFieldDefs& physicalDefs,
                 const TZDBConstraintDefs& constraints, TZDBAdvFieldDefs& fieldList);
// FieldDefs of the engine fields; a NOT NULL constraint makes its field
// Required unless it is an autoincrement field.
void EngineToFieldDefs(const TZDBFieldDefs& engineDefs, const TZDBConstraintDefs& constraints,
                       db::TFieldDefs& fieldDefs);
// The names of a field list: "," counts as ";", blanks around names go,
// empty names are skipped.
std::vector<std::string> SplitFieldList(std::string_view text);
// An engine index definition: options as in TZDBAdvIndexDef::Options;
// sizes the ";"-separated size values by column (missing or empty: 20). An
// empty name is 20048, an empty field list 20049, a field the definitions
// lack 20050.
void BuildEngineIndexDef(std::string_view name, std::string_view fields,
                         const TZDBFieldDefs& fieldDefs, std::string_view sizes,
                         std::string_view caseInsFields, std::string_view descFields,
                         bool temporary, uint8_t options, TZDBIndexDef& indexDef);
void AdvIndexToEngineDef(const TZDBAdvIndexDef& adv, const TZDBFieldDefs& fieldDefs,
                         TZDBIndexDef& indexDef);
void AdvIndexListToEngine(const TZDBAdvIndexDefs& indexList, const TZDBFieldDefs& fieldDefs,
                          TZDBIndexDefs& engineIndexDefs);
void AdvIndexToIndexDefs(const TZDBAdvIndexDefs& indexList, db::TIndexDefs& indexDefs);
// ColumnSizes empty and not Temporary.
void IndexDefsToAdv(const db::TIndexDefs& indexDefs, TZDBAdvIndexDefs& indexList);
// Options: unique 2, primary 1; the column lists joined with ";".
void EngineIndexToAdv(const TZDBIndexDef& indexDef, TZDBAdvIndexDef& adv);
void EngineIndexListToAdv(const TZDBIndexDefs& engineIndexDefs, TZDBAdvIndexDefs& indexList);
// A definition of that name exists (compared in upper case).
bool FieldDefsHaveName(const db::TFieldDefs& fieldDefs, std::string_view name);

}  // namespace zdb
