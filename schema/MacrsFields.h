// The MACRS table's stored fields ("zd018039"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. LinkTables.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::macrs {

inline constexpr IntField Column = fields::Int32("MC0010", 0);

}  // namespace schema::macrs
