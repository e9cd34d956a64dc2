// The Reports table's stored fields ("zd018027"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. LinkTables.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::reports {

// first group text of a report line (book key "*ALL" or book name; entry name in list reports)
inline constexpr TextField Group1 = fields::Str("RT0010", 0, 24);
// second group text (category or place name; "zzzzzzzzzzzzzzzzzzzzzzzz" sorts unassigned last)
inline constexpr TextField Group2 = fields::Str("RT0020", 1, 24);
// third group text (room, or upper-case book name)
inline constexpr TextField Group3 = fields::Str("RT0030", 2, 24);
// fourth group text (box name; "~NONE" marks an empty box)
inline constexpr TextField Group4 = fields::Str("RT0040", 3, 24);
inline constexpr TextField Group5 = fields::Str("RT0050", 4, 24);  // fifth text of the line
// date-time the line was written (Now)
inline constexpr DateField WrittenAt = fields::DateTime("RT0060", 5);
inline constexpr DateField LineDate = fields::DateTime("RT0070", 6);  // date of the line
// first number of the line (item or entry number)
inline constexpr IntField Number1 = fields::Int32("RT0210", 7);
inline constexpr IntField Number2 = fields::Int32("RT0220", 8);     // second number (-1 = none)
inline constexpr IntField Number3 = fields::Int32("RT0230", 9);     // third number (-1 = none)
inline constexpr IntField Number4 = fields::Int32("RT0240", 10);    // fourth number
inline constexpr IntField Number5 = fields::Int32("RT0250", 11);    // fifth number
inline constexpr TextField Text1 = fields::Str("RT0310", 12, 24);   // text column 1 (book name)
inline constexpr TextField Text2 = fields::Str("RT0320", 13, 24);   // text column 2
inline constexpr TextField Text3 = fields::Str("RT0330", 14, 24);   // text column 3
inline constexpr TextField Text4 = fields::Str("RT0340", 15, 24);   // text column 4
inline constexpr TextField Text5 = fields::Str("RT0350", 16, 24);   // text column 5
inline constexpr MoneyField Amount1 = fields::Money("RT0400", 17);  // amount column 1
inline constexpr MoneyField Amount2 = fields::Money("RT0410", 18);  // amount column 2
inline constexpr MoneyField Amount3 = fields::Money("RT0420", 19);  // amount column 3
inline constexpr MoneyField Amount4 = fields::Money("RT0430", 20);  // amount column 4
inline constexpr MoneyField Amount5 = fields::Money("RT0440", 21);  // amount column 5
inline constexpr IntField Integer1 = fields::Int32("RT0500", 22);   // integer column 1
inline constexpr IntField Integer2 = fields::Int32("RT0510", 23);   // integer column 2
inline constexpr IntField Integer3 = fields::Int32("RT0520", 24);   // integer column 3
inline constexpr IntField Integer4 = fields::Int32("RT0530", 25);   // integer column 4
inline constexpr IntField Integer5 = fields::Int32("RT0540", 26);   // integer column 5
inline constexpr DateField Date1 = fields::DateTime("RT0600", 27);  // date column 1
inline constexpr DateField Date2 = fields::DateTime("RT0610", 28);  // date column 2
inline constexpr DateField Date3 = fields::DateTime("RT0620", 29);  // date column 3
inline constexpr DateField Date4 = fields::DateTime("RT0630", 30);  // date column 4
inline constexpr DateField Date5 = fields::DateTime("RT0640", 31);  // date column 5
inline constexpr FlagField Flag1 = fields::Bool("RT0700", 32);      // flag column 1
inline constexpr FlagField Flag2 = fields::Bool("RT0710", 33);      // flag column 2
inline constexpr FlagField Flag3 = fields::Bool("RT0720", 34);      // flag column 3
inline constexpr FlagField Flag4 = fields::Bool("RT0730", 35);      // flag column 4
inline constexpr FlagField Flag5 = fields::Bool("RT0740", 36);      // flag column 5
// report identifier of value-run lines ("RP0400")
inline constexpr TextField ReportId = fields::Str("RT9000", 37, 8);
// date-time column of value-run lines
inline constexpr DateField RunAt = fields::DateTime("RT9010", 38);

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
// The report lines are read in key order; equal group texts occur, so the
// index neither is primary nor refuses equal keys.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "RT0010;RT0020;RT0030;RT0040;RT0050", 0};

}  // namespace schema::reports
