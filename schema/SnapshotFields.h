// The Snapshot table's stored fields ("zd018012"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. SnapshotValuesTables.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::snapshot {

// book number (0 = bookset-wide); key part 1
inline constexpr IntField Book = fields::Int32("XM0010", 0);
// list-type letter of the entry; key part 2
inline constexpr TextField ListType = fields::Str("XM0020", 1, 1);
// sub-key of the entry (place number of a room, else 0); key part 3
inline constexpr IntField Parent = fields::Int32("XM0024", 2);
inline constexpr IntField Entry = fields::Int32("XM0025", 3);  // entry number; key part 4
// role letter for entity snapshots ("F" benefactor, "B" beneficiary, "2" contingent beneficiary,
// "G" borrower, "Y" buyer, "A" manufacturer, "M" merchant, "N" owner), "0" for all other entries;
// key part 5
inline constexpr TextField Role = fields::Str("XM0030", 4, 1);
inline constexpr IntField Year = fields::Int16("XM0040", 5);  // year of the snapshot; key part 6
// date-time the snapshot row was created
inline constexpr DateField CreatedAt = fields::DateTime("XM0043", 6);
inline constexpr DateField ZeroDate = fields::DateTime("XM0046", 7);  // written as a zero date-time

// The five fields of one month of a snapshot row.
struct MonthFields {
  IntField ItemCount;           // number of items at the last update of the month
  MoneyField CurrentValue;      // total current value
  MoneyField PaidAmount;        // total amount paid
  MoneyField ReplacementValue;  // total replacement cost
  FlagField Written;            // month written (true once the month holds figures)
};

// January to December: month m (1-12) at XM(0050 + 40(m-1)) onwards.
inline constexpr MonthFields Months[12] = {
    // January
    {fields::Int32("XM0050", 8), fields::Money("XM0060", 9), fields::Money("XM0070", 10),
     fields::Money("XM0080", 11), fields::Bool("XM0085", 12)},
    // February
    {fields::Int32("XM0090", 13), fields::Money("XM0100", 14), fields::Money("XM0110", 15),
     fields::Money("XM0120", 16), fields::Bool("XM0125", 17)},
    // March
    {fields::Int32("XM0130", 18), fields::Money("XM0140", 19), fields::Money("XM0150", 20),
     fields::Money("XM0160", 21), fields::Bool("XM0165", 22)},
    // April
    {fields::Int32("XM0170", 23), fields::Money("XM0180", 24), fields::Money("XM0190", 25),
     fields::Money("XM0200", 26), fields::Bool("XM0205", 27)},
    // May
    {fields::Int32("XM0210", 28), fields::Money("XM0220", 29), fields::Money("XM0230", 30),
     fields::Money("XM0240", 31), fields::Bool("XM0245", 32)},
    // June
    {fields::Int32("XM0250", 33), fields::Money("XM0260", 34), fields::Money("XM0270", 35),
     fields::Money("XM0280", 36), fields::Bool("XM0285", 37)},
    // July
    {fields::Int32("XM0290", 38), fields::Money("XM0300", 39), fields::Money("XM0310", 40),
     fields::Money("XM0320", 41), fields::Bool("XM0325", 42)},
    // August
    {fields::Int32("XM0330", 43), fields::Money("XM0340", 44), fields::Money("XM0350", 45),
     fields::Money("XM0360", 46), fields::Bool("XM0365", 47)},
    // September
    {fields::Int32("XM0370", 48), fields::Money("XM0380", 49), fields::Money("XM0390", 50),
     fields::Money("XM0400", 51), fields::Bool("XM0405", 52)},
    // October
    {fields::Int32("XM0410", 53), fields::Money("XM0420", 54), fields::Money("XM0430", 55),
     fields::Money("XM0440", 56), fields::Bool("XM0445", 57)},
    // November
    {fields::Int32("XM0450", 58), fields::Money("XM0460", 59), fields::Money("XM0470", 60),
     fields::Money("XM0480", 61), fields::Bool("XM0485", 62)},
    // December
    {fields::Int32("XM0490", 63), fields::Money("XM0500", 64), fields::Money("XM0510", 65),
     fields::Money("XM0520", 66), fields::Bool("XM0525", 67)},
};

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "XM0010;XM0020;XM0024;XM0025;XM0030;XM0040",
                                    ixPrimary};
inline constexpr Index ByTypeIndex{"ByType", "XM0020;XM0024;XM0025", 0};
inline constexpr Index ByYearIndex{"ByYear", "XM0040;XM0010;XM0020;XM0024;XM0025;XM0030", 0};

}  // namespace schema::snapshot
