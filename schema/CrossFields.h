// The Cross table's stored fields ("zd018009"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. LinkTables.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::cross {

inline constexpr IntField Bookset = fields::Int32("XR0010", 0);  // bookset number; key part 1
// list-type letter of the entry the item is linked to (C, X, Z, R, P, I, L, W ...); key part 2
inline constexpr TextField ListType = fields::Str("XR0020", 1, 1);
// sub-key of the entry (place number of a room, else 0); key part 3
inline constexpr IntField Parent = fields::Int32("XR0024", 2);
inline constexpr IntField Entry = fields::Int32("XR0030", 3);  // entry number (SR0030); key part 4
// book number of the item; key part 5
inline constexpr IntField ItemBook = fields::Int32("XR0040", 4);
// item name in upper case (IT0020); key part 6
inline constexpr TextField ItemKey = fields::Str("XR0050", 5, 24);
inline constexpr TextField ItemName = fields::Str("XR0060", 6, 24);  // item name as typed
// date-time the link was created
inline constexpr DateField CreatedAt = fields::DateTime("XR0070", 7);
// date-time the link was last changed
inline constexpr DateField ChangedAt = fields::DateTime("XR0080", 8);

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "XR0010;XR0020;XR0024;XR0030;XR0040;XR0050",
                                    ixPrimary};
inline constexpr Index ByTypeIndex{"ByType", "XR0010;XR0020;XR0024;XR0030", 0};
inline constexpr Index ByItemIndex{"ByItem", "XR0010;XR0040;XR0050", 0};
inline constexpr Index ByItem20Index{"ByItem20", "XR0010;XR0050", 0};

}  // namespace schema::cross
