// The Snapshot table: monthly totals per book (0 for the bookset), list
// type, entry, role and year; eight fields, then twelve months of five
// fields, month m named XM(0050 + 40(m-1)), XM(0060 + ...), XM(0070 + ...),
// XM(0080 + ...), XM(0085 + ...). "ByYear" orders by year first, then as
// the primary key.
//
// The Values table: the value history of an item, keyed by bookset,
// upper-case item name and record number; eight fields, then twelve slots
// of sixteen fields, slot k named by adding 100(k-1) to the numbers of
// slot 1 (CV0070 to CV0160).
#include "schema/Schema.h"

namespace schema {
namespace {

using namespace fields;

// clang-format off
constexpr FieldSpec kSnapshotFields[] = {
    Int32("XM0010"),  // book number (0 = bookset-wide); key part 1
    Str("XM0020", 1),  // list-type letter of the entry; key part 2
    Int32("XM0024"),  // sub-key of the entry (place number of a room, else 0); key part 3
    Int32("XM0025"),  // entry number; key part 4
    // role letter for entity snapshots ("F" benefactor, "B" beneficiary, "2" contingent
    // beneficiary, "G" borrower, "Y" buyer, "A" manufacturer, "M" merchant, "N" owner), "0" for all
    // other entries; key part 5
    Str("XM0030", 1),
    Int16("XM0040"),  // year of the snapshot; key part 6
    DateTime("XM0043"),  // date-time the snapshot row was created
    DateTime("XM0046"),  // written as a zero date-time
    // January
    Int32("XM0050"),  // number of items at the last update of the month
    Money("XM0060"),  // total current value
    Money("XM0070"),  // total amount paid
    Money("XM0080"),  // total replacement cost
    Bool("XM0085"),  // month written (true once the month holds figures)
    // February
    Int32("XM0090"),
    Money("XM0100"),
    Money("XM0110"),
    Money("XM0120"),
    Bool("XM0125"),
    // March
    Int32("XM0130"),
    Money("XM0140"),
    Money("XM0150"),
    Money("XM0160"),
    Bool("XM0165"),
    // April
    Int32("XM0170"),
    Money("XM0180"),
    Money("XM0190"),
    Money("XM0200"),
    Bool("XM0205"),
    // May
    Int32("XM0210"),
    Money("XM0220"),
    Money("XM0230"),
    Money("XM0240"),
    Bool("XM0245"),
    // June
    Int32("XM0250"),
    Money("XM0260"),
    Money("XM0270"),
    Money("XM0280"),
    Bool("XM0285"),
    // July
    Int32("XM0290"),
    Money("XM0300"),
    Money("XM0310"),
    Money("XM0320"),
    Bool("XM0325"),
    // August
    Int32("XM0330"),
    Money("XM0340"),
    Money("XM0350"),
    Money("XM0360"),
    Bool("XM0365"),
    // September
    Int32("XM0370"),
    Money("XM0380"),
    Money("XM0390"),
    Money("XM0400"),
    Bool("XM0405"),
    // October
    Int32("XM0410"),
    Money("XM0420"),
    Money("XM0430"),
    Money("XM0440"),
    Bool("XM0445"),
    // November
    Int32("XM0450"),
    Money("XM0460"),
    Money("XM0470"),
    Money("XM0480"),
    Bool("XM0485"),
    // December
    Int32("XM0490"),
    Money("XM0500"),
    Money("XM0510"),
    Money("XM0520"),
    Bool("XM0525"),
};
// clang-format on

constexpr IndexSpec kSnapshotIndexes[] = {
    {"idxPrimaryKey", "XM0010;XM0020;XM0024;XM0025;XM0030;XM0040", ixPrimary},
    {"ByType", "XM0020;XM0024;XM0025", 0},
    {"ByYear", "XM0040;XM0010;XM0020;XM0024;XM0025;XM0030", 0},
};

// clang-format off
constexpr FieldSpec kValuesFields[] = {
    Int32("CV0010"),  // bookset number; key part 1
    Str("CV0030", 24),  // item name in upper case (IT0020); key part 2
    // record number of the item's value history (1, 2, ...; a new record when 12 slots are full);
    // key part 3
    Int32("CV0040"),
    // record 1: number of rows of the item; every other row: its own record number
    Int32("CV0050"),
    Bool("CV0060"),  // written false when the record is created
    DateTime("CV0062"),  // date-time the record was created
    DateTime("CV0064"),  // written as a zero date
    DateTime("CV0065"),  // written as a zero date
    // value-change slot 1
    DateTime("CV0070"),  // date of the value change (a change on the same date replaces the slot)
    // slot flag, written false; the value-change report prints it in its first flag column (RT0700)
    Bool("CV0071"),
    // start date of the value type (standard types IT0690, business types IT0550)
    DateTime("CV0072"),
    DateTime("CV0074"),  // end date of the value type (IT0700 or IT0680)
    Int16("CV0080"),  // value type 1-11 (IT0600)
    Int16("CV0085"),  // update type (standard types IT0710, business types IT0650)
    Money("CV0090"),  // current value before the change
    Money("CV0100"),  // current value after the change
    DateTime("CV0105"),  // purchase date of the item, else its acquired date
    Float("CV0110"),  // percent (IT0540)
    Int16("CV0120"),  // years (IT0590)
    Money("CV0130"),  // base amount (standard types IT0720, business types IT0580)
    Money("CV0140"),  // final value (IT0620)
    Money("CV0150"),  // fixed amount (IT0630)
    Int16("CV0155"),  // end-of-year month (IT0655)
    Bool("CV0160"),  // slot in use
    // value-change slot 2
    DateTime("CV0170"),
    Bool("CV0171"),
    DateTime("CV0172"),
    DateTime("CV0174"),
    Int16("CV0180"),
    Int16("CV0185"),
    Money("CV0190"),
    Money("CV0200"),
    DateTime("CV0205"),
    Float("CV0210"),
    Int16("CV0220"),
    Money("CV0230"),
    Money("CV0240"),
    Money("CV0250"),
    Int16("CV0255"),
    Bool("CV0260"),
    // value-change slot 3
    DateTime("CV0270"),
    Bool("CV0271"),
    DateTime("CV0272"),
    DateTime("CV0274"),
    Int16("CV0280"),
    Int16("CV0285"),
    Money("CV0290"),
    Money("CV0300"),
    DateTime("CV0305"),
    Float("CV0310"),
    Int16("CV0320"),
    Money("CV0330"),
    Money("CV0340"),
    Money("CV0350"),
    Int16("CV0355"),
    Bool("CV0360"),
    // value-change slot 4
    DateTime("CV0370"),
    Bool("CV0371"),
    DateTime("CV0372"),
    DateTime("CV0374"),
    Int16("CV0380"),
    Int16("CV0385"),
    Money("CV0390"),
    Money("CV0400"),
    DateTime("CV0405"),
    Float("CV0410"),
    Int16("CV0420"),
    Money("CV0430"),
    Money("CV0440"),
    Money("CV0450"),
    Int16("CV0455"),
    Bool("CV0460"),
    // value-change slot 5
    DateTime("CV0470"),
    Bool("CV0471"),
    DateTime("CV0472"),
    DateTime("CV0474"),
    Int16("CV0480"),
    Int16("CV0485"),
    Money("CV0490"),
    Money("CV0500"),
    DateTime("CV0505"),
    Float("CV0510"),
    Int16("CV0520"),
    Money("CV0530"),
    Money("CV0540"),
    Money("CV0550"),
    Int16("CV0555"),
    Bool("CV0560"),
    // value-change slot 6
    DateTime("CV0570"),
    Bool("CV0571"),
    DateTime("CV0572"),
    DateTime("CV0574"),
    Int16("CV0580"),
    Int16("CV0585"),
    Money("CV0590"),
    Money("CV0600"),
    DateTime("CV0605"),
    Float("CV0610"),
    Int16("CV0620"),
    Money("CV0630"),
    Money("CV0640"),
    Money("CV0650"),
    Int16("CV0655"),
    Bool("CV0660"),
    // value-change slot 7
    DateTime("CV0670"),
    Bool("CV0671"),
    DateTime("CV0672"),
    DateTime("CV0674"),
    Int16("CV0680"),
    Int16("CV0685"),
    Money("CV0690"),
    Money("CV0700"),
    DateTime("CV0705"),
    Float("CV0710"),
    Int16("CV0720"),
    Money("CV0730"),
    Money("CV0740"),
    Money("CV0750"),
    Int16("CV0755"),
    Bool("CV0760"),
    // value-change slot 8
    DateTime("CV0770"),
    Bool("CV0771"),
    DateTime("CV0772"),
    DateTime("CV0774"),
    Int16("CV0780"),
    Int16("CV0785"),
    Money("CV0790"),
    Money("CV0800"),
    DateTime("CV0805"),
    Float("CV0810"),
    Int16("CV0820"),
    Money("CV0830"),
    Money("CV0840"),
    Money("CV0850"),
    Int16("CV0855"),
    Bool("CV0860"),
    // value-change slot 9
    DateTime("CV0870"),
    Bool("CV0871"),
    DateTime("CV0872"),
    DateTime("CV0874"),
    Int16("CV0880"),
    Int16("CV0885"),
    Money("CV0890"),
    Money("CV0900"),
    DateTime("CV0905"),
    Float("CV0910"),
    Int16("CV0920"),
    Money("CV0930"),
    Money("CV0940"),
    Money("CV0950"),
    Int16("CV0955"),
    Bool("CV0960"),
    // value-change slot 10
    DateTime("CV0970"),
    Bool("CV0971"),
    DateTime("CV0972"),
    DateTime("CV0974"),
    Int16("CV0980"),
    Int16("CV0985"),
    Money("CV0990"),
    Money("CV1000"),
    DateTime("CV1005"),
    Float("CV1010"),
    Int16("CV1020"),
    Money("CV1030"),
    Money("CV1040"),
    Money("CV1050"),
    Int16("CV1055"),
    Bool("CV1060"),
    // value-change slot 11
    DateTime("CV1070"),
    Bool("CV1071"),
    DateTime("CV1072"),
    DateTime("CV1074"),
    Int16("CV1080"),
    Int16("CV1085"),
    Money("CV1090"),
    Money("CV1100"),
    DateTime("CV1105"),
    Float("CV1110"),
    Int16("CV1120"),
    Money("CV1130"),
    Money("CV1140"),
    Money("CV1150"),
    Int16("CV1155"),
    Bool("CV1160"),
    // value-change slot 12
    DateTime("CV1170"),
    Bool("CV1171"),
    DateTime("CV1172"),
    DateTime("CV1174"),
    Int16("CV1180"),
    Int16("CV1185"),
    Money("CV1190"),
    Money("CV1200"),
    DateTime("CV1205"),
    Float("CV1210"),
    Int16("CV1220"),
    Money("CV1230"),
    Money("CV1240"),
    Money("CV1250"),
    Int16("CV1255"),
    Bool("CV1260"),
};
// clang-format on

constexpr IndexSpec kValuesIndexes[] = {
    {"idxPrimaryKey", "CV0010;CV0030;CV0040", ixPrimary},
};

}  // namespace

constinit const TableSpec kSnapshotTable = {
    "zd018012", "Snapshot", kSnapshotFields, kSnapshotIndexes, {}};
constinit const TableSpec kValuesTable = {"zd018024", "Values", kValuesFields, kValuesIndexes, {}};

}  // namespace schema
