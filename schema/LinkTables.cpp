// The History table (copies of items closed on a claim), the Cross table
// (one row per link between an item and a list entry), the Images table
// (per subject a control row with picture number 0 and its pictures from 1,
// chained by IM0090 and IM0100), the Reports work table (emptied and
// refilled before each report) and the MACRS table, which the application
// only ever closes.
#include "schema/Schema.h"

namespace schema {
namespace {

using namespace fields;

// clang-format off
constexpr FieldSpec kHistoryFields[] = {
    // history kind letter: "L" = item closed on a claim (the only kind written); key part 1
    Str("XH0010", 1),
    Str("XH0020", 24),  // upper-case name of the claim the item was closed on; key part 2
    Str("XH0030", 24),  // item name in upper case (IT0020); key part 3
    Int32("XH0035"),  // integer, written as 0 by the history writer
    Str("XH0040", 24),  // item name as typed (IT0030)
    Str("XH0050", 54),  // item description (IT0040)
    Date("XH0060"),  // date the item was added (IT0050)
    Str("XH0065", 24),  // category name (IT0074)
    Date("XH0070"),  // date of the history record (closing date)
    Str("XH0080", 1),  // set to "1"
    Money("XH0090"),  // computed value amount of the item (IT0670)
    // true when XH0160 holds the purchase date, false when it holds the acquired date
    Bool("XH0100"),
    Money("XH0110"),  // current value (IT0140)
    Money("XH0120"),  // amount paid (IT0150)
    Money("XH0130"),  // replacement cost (IT0160)
    Str("XH0135", 24),  // insurance policy name (from IT0290)
    Bool("XH0140"),  // claim used the repair cost (IT0470)
    Money("XH0150"),  // repair cost (IT0530)
    Str("XH0155", 24),  // warranty name (from IT0480)
    Date("XH0160"),  // purchase date (IT0170) or acquired date (IT0325), see XH0100
    Str("XH0170", 42),  // merchant of the item: entity description (SR0060)
    Str("XH0175", 24),  // merchant of the item: entity name
    Str("XH0180", 20),  // model number (IT0190)
    Str("XH0190", 20),  // serial number (IT0200)
    Str("XH0195", 24),  // condition name (from IT0420)
    Str("XH0200", 12),  // color (IT0210)
    Int16("XH0210"),  // quantity (IT0220)
    Int16("XH0220"),  // height feet (IT0230)
    Int16("XH0230"),  // height inches (IT0240)
    Int16("XH0240"),  // length feet (IT0250)
    Int16("XH0250"),  // length inches (IT0260)
    Int16("XH0260"),  // width feet (IT0270)
    Int16("XH0270"),  // width inches (IT0280)
    Int16("XH0280"),  // weight pounds (IT3000)
    Int16("XH0290"),  // weight ounces (IT3010)
    Money("XH0300"),  // sold amount (IT0300)
    Date("XH0310"),  // sold date (IT0320)
    Str("XH0320", 42),  // buyer of the item: entity description (SR0060)
    Str("XH0325", 24),  // buyer of the item: entity name
    Date("XH0330"),  // acquired date (IT0325)
    Str("XH0340", 42),  // benefactor of the item: entity description (SR0060)
    Str("XH0345", 24),  // benefactor of the item: entity name
    Str("XH0350", 42),  // owner of the item: entity description (SR0060)
    Str("XH0355", 24),  // owner of the item: entity name
    Str("XH0360", 42),  // manufacturer (made by) of the item: entity description (SR0060)
    Str("XH0365", 24),  // manufacturer (made by) of the item: entity name
    Str("XH0370", 24),  // name of the claim as typed
    Int32("XH0375"),  // claim number the item was closed on (IT0460)
    Str("XH0380", 42),  // primary beneficiary of the item: entity description (SR0060)
    Str("XH0390", 24),  // primary beneficiary of the item: entity name
    Str("XH0400", 42),  // contingent beneficiary of the item: entity description (SR0060)
    Str("XH0410", 24),  // contingent beneficiary of the item: entity name
    Int32("XH0420"),  // copy of Items IT0920 (reserved; 0 in a new item)
    Int32("XH0430"),  // copy of Items IT0930 (reserved; 0 in a new item)
    Int32("XH0440"),  // copy of Items IT0940 (reserved; 0 in a new item)
    Int32("XH0450"),  // copy of Items IT1110 (reserved; 0 in a new item)
    Int32("XH0460"),  // copy of Items IT1120 (reserved; 0 in a new item)
    Int32("XH0470"),  // copy of Items IT1130 (reserved; 0 in a new item)
    Int32("XH0480"),  // copy of Items IT1140 (reserved; 0 in a new item)
    Int32("XH0490"),  // copy of Items IT1150 (reserved; 0 in a new item)
    Int32("XH0500"),  // copy of Items IT1160 (reserved; 0 in a new item)
    Int32("XH0510"),  // copy of Items IT1170 (reserved; 0 in a new item)
    Int32("XH0520"),  // copy of Items IT1180 (reserved; 0 in a new item)
    Str("XH0530", 1),  // item origin letter (IT1210)
    Int32("XH0540"),  // copy of Items IT1220 (reserved; 0 in a new item)
    Int32("XH0550"),  // copy of Items IT1230 (reserved; 0 in a new item)
    Memo("XH9000"),  // item notes (IT9010, memo)
    DateTime("XH8010"),  // written as a zero date-time
    DateTime("XH8000"),  // date-time the history record was written
};
// clang-format on

constexpr IndexSpec kHistoryIndexes[] = {
    {"idxPrimaryKey", "XH0010;XH0020;XH0030", ixPrimary},
};

// clang-format off
constexpr FieldSpec kCrossFields[] = {
    Int32("XR0010"),  // bookset number; key part 1
    // list-type letter of the entry the item is linked to (C, X, Z, R, P, I, L, W ...); key part 2
    Str("XR0020", 1),
    Int32("XR0024"),  // sub-key of the entry (place number of a room, else 0); key part 3
    Int32("XR0030"),  // entry number (SR0030); key part 4
    Int32("XR0040"),  // book number of the item; key part 5
    Str("XR0050", 24),  // item name in upper case (IT0020); key part 6
    Str("XR0060", 24),  // item name as typed
    DateTime("XR0070"),  // date-time the link was created
    DateTime("XR0080"),  // date-time the link was last changed
};
// clang-format on

constexpr IndexSpec kCrossIndexes[] = {
    {"idxPrimaryKey", "XR0010;XR0020;XR0024;XR0030;XR0040;XR0050", ixPrimary},
    {"ByType", "XR0010;XR0020;XR0024;XR0030", 0},
    {"ByItem", "XR0010;XR0040;XR0050", 0},
    {"ByItem20", "XR0010;XR0050", 0},
};

// clang-format off
constexpr FieldSpec kImagesFields[] = {
    Int32("IM0010"),  // bookset number; key part 1
    Int32("IM0020"),  // subject marker, 0 in every row written; key part 2
    // subject kind letter: "0" item, "B" book, else the list-type letter; key part 3
    Str("IM0030", 1),
    Int32("IM0034"),  // subject sub-key (place number of a room, else 0); key part 4
    Int32("IM0040"),  // subject number (entry or book number; 0 for items); key part 5
    Str("IM0045", 24),  // upper-case item name when the subject is an item (IT0020); key part 6
    Int32("IM0050"),  // image number; 0 = the subject's control record, 1.. = pictures; key part 7
    Bool("IM0055"),  // reserved
    DateTime("IM0060"),  // date-time the picture was added or last edited
    Memo("IM0065"),  // reserved
    Str("IM0070", 48),  // reserved
    // picture lies in the picture folder (\Images\): the file is the image folder plus IM0160;
    // otherwise IM0085 is the full file name
    Bool("IM0080"),
    Memo("IM0085"),  // file name of the picture as loaded (memo)
    // control record: first picture number; picture: previous picture in the sequence
    Int32("IM0090"),
    Int32("IM0100"),  // control record: last picture number; picture: next picture in the sequence
    Bool("IM0110"),  // picture option Adjust Image Size
    Int32("IM0120"),  // control record: number of pictures of the subject
    Int32("IM0130"),  // control record: picture last shown
    Int32("IM0140"),  // reserved
    Int16("IM0150"),  // zoom percent of the picture (0 or less = 100)
    Memo("IM0160"),  // file name of the picture inside the picture folder (\Images\) (memo)
    Bool("IM0170"),  // picture option Autosize Window
    Int16("IM0180"),  // reserved
    Int16("IM0190"),  // reserved
    Int32("IM0200"),  // control record: next picture number to give
    Bool("IM0210"),  // reserved
    Bool("IM0220"),  // reserved
    Int16("IM0230"),  // reserved
    Int16("IM0240"),  // reserved
    DateTime("IM0250"),  // reserved
};
// clang-format on

constexpr IndexSpec kImagesIndexes[] = {
    {"idxPrimaryKey", "IM0010;IM0020;IM0030;IM0034;IM0040;IM0045;IM0050", ixPrimary},
};

// clang-format off
constexpr FieldSpec kReportsFields[] = {
    // first group text of a report line (book key "*ALL" or book name; entry name in list reports)
    Str("RT0010", 24),
    // second group text (category or place name; "zzzzzzzzzzzzzzzzzzzzzzzz" sorts unassigned last)
    Str("RT0020", 24),
    Str("RT0030", 24),  // third group text (room, or upper-case book name)
    Str("RT0040", 24),  // fourth group text (box name; "~NONE" marks an empty box)
    Str("RT0050", 24),  // fifth text of the line
    DateTime("RT0060"),  // date-time the line was written (Now)
    DateTime("RT0070"),  // date of the line
    Int32("RT0210"),  // first number of the line (item or entry number)
    Int32("RT0220"),  // second number (-1 = none)
    Int32("RT0230"),  // third number (-1 = none)
    Int32("RT0240"),  // fourth number
    Int32("RT0250"),  // fifth number
    Str("RT0310", 24),  // text column 1 (book name)
    Str("RT0320", 24),  // text column 2
    Str("RT0330", 24),  // text column 3
    Str("RT0340", 24),  // text column 4
    Str("RT0350", 24),  // text column 5
    Money("RT0400"),  // amount column 1
    Money("RT0410"),  // amount column 2
    Money("RT0420"),  // amount column 3
    Money("RT0430"),  // amount column 4
    Money("RT0440"),  // amount column 5
    Int32("RT0500"),  // integer column 1
    Int32("RT0510"),  // integer column 2
    Int32("RT0520"),  // integer column 3
    Int32("RT0530"),  // integer column 4
    Int32("RT0540"),  // integer column 5
    DateTime("RT0600"),  // date column 1
    DateTime("RT0610"),  // date column 2
    DateTime("RT0620"),  // date column 3
    DateTime("RT0630"),  // date column 4
    DateTime("RT0640"),  // date column 5
    Bool("RT0700"),  // flag column 1
    Bool("RT0710"),  // flag column 2
    Bool("RT0720"),  // flag column 3
    Bool("RT0730"),  // flag column 4
    Bool("RT0740"),  // flag column 5
    Str("RT9000", 8),  // report identifier of value-run lines ("RP0400")
    DateTime("RT9010"),  // date-time column of value-run lines
};
// clang-format on

// The report lines are read in key order; equal group texts occur, so the
// index neither is primary nor refuses equal keys.
constexpr IndexSpec kReportsIndexes[] = {
    {"idxPrimaryKey", "RT0010;RT0020;RT0030;RT0040;RT0050", 0},
};

// A table needs one column; the application reads none.
constexpr FieldSpec kMacrsFields[] = {Int32("MC0010")};

}  // namespace

constinit const TableSpec kHistoryTable = {
    "zd018090", "History", kHistoryFields, kHistoryIndexes, {}};
constinit const TableSpec kCrossTable = {"zd018009", "Cross", kCrossFields, kCrossIndexes, {}};
constinit const TableSpec kImagesTable = {"zd018007", "Images", kImagesFields, kImagesIndexes, {}};
constinit const TableSpec kReportsTable = {
    "zd018027", "Reports", kReportsFields, kReportsIndexes, {}};
constinit const TableSpec kMacrsTable = {"zd018039", "MACRS", kMacrsFields, {}, {}};

}  // namespace schema
