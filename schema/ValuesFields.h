// The Values table's stored fields ("zd018024"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. SnapshotValuesTables.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::values {

inline constexpr IntField Bookset = fields::Int32("CV0010", 0);  // bookset number; key part 1
// item name in upper case (IT0020); key part 2
inline constexpr TextField ItemKey = fields::Str("CV0030", 1, 24);
// record number of the item's value history (1, 2, ...; a new record when 12 slots are full); key
// part 3
inline constexpr IntField Record = fields::Int32("CV0040", 2);
// record 1: number of rows of the item; every other row: its own record number
inline constexpr IntField RowCount = fields::Int32("CV0050", 3);
// written false when the record is created
inline constexpr FlagField RecordFlag = fields::Bool("CV0060", 4);
// date-time the record was created
inline constexpr DateField CreatedAt = fields::DateTime("CV0062", 5);
inline constexpr DateField ZeroDate1 = fields::DateTime("CV0064", 6);  // written as a zero date
inline constexpr DateField ZeroDate2 = fields::DateTime("CV0065", 7);  // written as a zero date

// The sixteen fields of one value-change slot.
struct SlotFields {
  DateField ChangeDate;  // date of the value change (a change on the same date replaces the slot)
  // slot flag, written false; the value-change report prints it in its first flag column (RT0700)
  FlagField Flag;
  // start date of the value type (standard types IT0690, business types IT0550)
  DateField StartDate;
  DateField EndDate;       // end date of the value type (IT0700 or IT0680)
  IntField ValueType;      // value type 1-11 (IT0600)
  IntField UpdateType;     // update type (standard types IT0710, business types IT0650)
  MoneyField ValueBefore;  // current value before the change
  MoneyField ValueAfter;   // current value after the change
  DateField PurchaseDate;  // purchase date of the item, else its acquired date
  FloatField Percent;      // percent (IT0540)
  IntField Years;          // years (IT0590)
  MoneyField Base;         // base amount (standard types IT0720, business types IT0580)
  MoneyField Final;        // final value (IT0620)
  MoneyField Fixed;        // fixed amount (IT0630)
  IntField YearEnd;        // end-of-year month (IT0655)
  FlagField InUse;         // slot in use
};

// Slots 1 to 12: slot k at the numbers of slot 1 plus 100(k-1).
inline constexpr SlotFields Slots[12] = {
    // slot 1
    {fields::DateTime("CV0070", 8), fields::Bool("CV0071", 9), fields::DateTime("CV0072", 10),
     fields::DateTime("CV0074", 11), fields::Int16("CV0080", 12), fields::Int16("CV0085", 13),
     fields::Money("CV0090", 14), fields::Money("CV0100", 15), fields::DateTime("CV0105", 16),
     fields::Float("CV0110", 17), fields::Int16("CV0120", 18), fields::Money("CV0130", 19),
     fields::Money("CV0140", 20), fields::Money("CV0150", 21), fields::Int16("CV0155", 22),
     fields::Bool("CV0160", 23)},
    // slot 2
    {fields::DateTime("CV0170", 24), fields::Bool("CV0171", 25), fields::DateTime("CV0172", 26),
     fields::DateTime("CV0174", 27), fields::Int16("CV0180", 28), fields::Int16("CV0185", 29),
     fields::Money("CV0190", 30), fields::Money("CV0200", 31), fields::DateTime("CV0205", 32),
     fields::Float("CV0210", 33), fields::Int16("CV0220", 34), fields::Money("CV0230", 35),
     fields::Money("CV0240", 36), fields::Money("CV0250", 37), fields::Int16("CV0255", 38),
     fields::Bool("CV0260", 39)},
    // slot 3
    {fields::DateTime("CV0270", 40), fields::Bool("CV0271", 41), fields::DateTime("CV0272", 42),
     fields::DateTime("CV0274", 43), fields::Int16("CV0280", 44), fields::Int16("CV0285", 45),
     fields::Money("CV0290", 46), fields::Money("CV0300", 47), fields::DateTime("CV0305", 48),
     fields::Float("CV0310", 49), fields::Int16("CV0320", 50), fields::Money("CV0330", 51),
     fields::Money("CV0340", 52), fields::Money("CV0350", 53), fields::Int16("CV0355", 54),
     fields::Bool("CV0360", 55)},
    // slot 4
    {fields::DateTime("CV0370", 56), fields::Bool("CV0371", 57), fields::DateTime("CV0372", 58),
     fields::DateTime("CV0374", 59), fields::Int16("CV0380", 60), fields::Int16("CV0385", 61),
     fields::Money("CV0390", 62), fields::Money("CV0400", 63), fields::DateTime("CV0405", 64),
     fields::Float("CV0410", 65), fields::Int16("CV0420", 66), fields::Money("CV0430", 67),
     fields::Money("CV0440", 68), fields::Money("CV0450", 69), fields::Int16("CV0455", 70),
     fields::Bool("CV0460", 71)},
    // slot 5
    {fields::DateTime("CV0470", 72), fields::Bool("CV0471", 73), fields::DateTime("CV0472", 74),
     fields::DateTime("CV0474", 75), fields::Int16("CV0480", 76), fields::Int16("CV0485", 77),
     fields::Money("CV0490", 78), fields::Money("CV0500", 79), fields::DateTime("CV0505", 80),
     fields::Float("CV0510", 81), fields::Int16("CV0520", 82), fields::Money("CV0530", 83),
     fields::Money("CV0540", 84), fields::Money("CV0550", 85), fields::Int16("CV0555", 86),
     fields::Bool("CV0560", 87)},
    // slot 6
    {fields::DateTime("CV0570", 88), fields::Bool("CV0571", 89), fields::DateTime("CV0572", 90),
     fields::DateTime("CV0574", 91), fields::Int16("CV0580", 92), fields::Int16("CV0585", 93),
     fields::Money("CV0590", 94), fields::Money("CV0600", 95), fields::DateTime("CV0605", 96),
     fields::Float("CV0610", 97), fields::Int16("CV0620", 98), fields::Money("CV0630", 99),
     fields::Money("CV0640", 100), fields::Money("CV0650", 101), fields::Int16("CV0655", 102),
     fields::Bool("CV0660", 103)},
    // slot 7
    {fields::DateTime("CV0670", 104), fields::Bool("CV0671", 105), fields::DateTime("CV0672", 106),
     fields::DateTime("CV0674", 107), fields::Int16("CV0680", 108), fields::Int16("CV0685", 109),
     fields::Money("CV0690", 110), fields::Money("CV0700", 111), fields::DateTime("CV0705", 112),
     fields::Float("CV0710", 113), fields::Int16("CV0720", 114), fields::Money("CV0730", 115),
     fields::Money("CV0740", 116), fields::Money("CV0750", 117), fields::Int16("CV0755", 118),
     fields::Bool("CV0760", 119)},
    // slot 8
    {fields::DateTime("CV0770", 120), fields::Bool("CV0771", 121), fields::DateTime("CV0772", 122),
     fields::DateTime("CV0774", 123), fields::Int16("CV0780", 124), fields::Int16("CV0785", 125),
     fields::Money("CV0790", 126), fields::Money("CV0800", 127), fields::DateTime("CV0805", 128),
     fields::Float("CV0810", 129), fields::Int16("CV0820", 130), fields::Money("CV0830", 131),
     fields::Money("CV0840", 132), fields::Money("CV0850", 133), fields::Int16("CV0855", 134),
     fields::Bool("CV0860", 135)},
    // slot 9
    {fields::DateTime("CV0870", 136), fields::Bool("CV0871", 137), fields::DateTime("CV0872", 138),
     fields::DateTime("CV0874", 139), fields::Int16("CV0880", 140), fields::Int16("CV0885", 141),
     fields::Money("CV0890", 142), fields::Money("CV0900", 143), fields::DateTime("CV0905", 144),
     fields::Float("CV0910", 145), fields::Int16("CV0920", 146), fields::Money("CV0930", 147),
     fields::Money("CV0940", 148), fields::Money("CV0950", 149), fields::Int16("CV0955", 150),
     fields::Bool("CV0960", 151)},
    // slot 10
    {fields::DateTime("CV0970", 152), fields::Bool("CV0971", 153), fields::DateTime("CV0972", 154),
     fields::DateTime("CV0974", 155), fields::Int16("CV0980", 156), fields::Int16("CV0985", 157),
     fields::Money("CV0990", 158), fields::Money("CV1000", 159), fields::DateTime("CV1005", 160),
     fields::Float("CV1010", 161), fields::Int16("CV1020", 162), fields::Money("CV1030", 163),
     fields::Money("CV1040", 164), fields::Money("CV1050", 165), fields::Int16("CV1055", 166),
     fields::Bool("CV1060", 167)},
    // slot 11
    {fields::DateTime("CV1070", 168), fields::Bool("CV1071", 169), fields::DateTime("CV1072", 170),
     fields::DateTime("CV1074", 171), fields::Int16("CV1080", 172), fields::Int16("CV1085", 173),
     fields::Money("CV1090", 174), fields::Money("CV1100", 175), fields::DateTime("CV1105", 176),
     fields::Float("CV1110", 177), fields::Int16("CV1120", 178), fields::Money("CV1130", 179),
     fields::Money("CV1140", 180), fields::Money("CV1150", 181), fields::Int16("CV1155", 182),
     fields::Bool("CV1160", 183)},
    // slot 12
    {fields::DateTime("CV1170", 184), fields::Bool("CV1171", 185), fields::DateTime("CV1172", 186),
     fields::DateTime("CV1174", 187), fields::Int16("CV1180", 188), fields::Int16("CV1185", 189),
     fields::Money("CV1190", 190), fields::Money("CV1200", 191), fields::DateTime("CV1205", 192),
     fields::Float("CV1210", 193), fields::Int16("CV1220", 194), fields::Money("CV1230", 195),
     fields::Money("CV1240", 196), fields::Money("CV1250", 197), fields::Int16("CV1255", 198),
     fields::Bool("CV1260", 199)},
};

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "CV0010;CV0030;CV0040", ixPrimary};

}  // namespace schema::values
