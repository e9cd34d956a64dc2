// The Items table: the items of a bookset, keyed by bookset, book and
// upper-case name (unique in the bookset), with the number and the name of
// each list entry they refer to, status, dates, amounts, sizes, documents,
// insurance and claim data and the parameters and results of their value
// type (IT0540 to IT0850). Row (0, 0, "000000") is the control row (version
// number IT0280, version key IT1030).
#include "schema/Schema.h"

namespace schema {
namespace {

using namespace fields;

// clang-format off
constexpr FieldSpec kItemsFields[] = {
    Int32("IT0000"),  // bookset number; key part 1 of every index
    // book number the item belongs to (item books are numbered above 24); key part 2 of
    // idxPrimaryKey
    Int32("IT0010"),
    // item name in upper case; key part 3 of idxPrimaryKey and part 2 of ByItemAll, so an item name
    // is unique across all books of the bookset (also the key of its pictures, values, cross
    // references and history)
    Str("IT0020", 24),
    // item name as typed (at least 3 characters, first a letter, not only "z"; no item or box of
    // the same name)
    Str("IT0030", 24),
    Str("IT0040", 54),  // item description
    Str("IT0045", 1),  // reserved
    DateTime("IT0050"),  // date-time the item was added
    // item status code: "1" OWN, "2" GIFT, "3" LOST, "4" RECYCLE, "5" SELL, "6" SOLD, "7" STOLEN,
    // "8" TRASH, "9" DELETE, "C" CLAIM
    Str("IT0060", 1),
    DateTime("IT0065"),  // date the status last changed ("StatusChangeDate")
    // status word of the last status change: "CLAIM", "GIFT", "LOST", "RECYCLE", "SELL", "SOLD",
    // "STOLEN", "TRASH", "DELETE"; empty for OWN
    Str("IT0066", 7),
    Int32("IT0070"),  // category number (list type C; 0 = "*UNASSIGNED")
    Str("IT0074", 24),  // category name (copy of the category's SR0050)
    Int32("IT0080"),  // box number (list type X; 0 = not in a box)
    Str("IT0084", 24),  // box name
    Int32("IT0090"),  // zone number (list type Z)
    Str("IT0094", 24),  // zone name
    Int32("IT0100"),  // room number (list type R, within the place IT0110)
    Int32("IT0110"),  // place number (list type P)
    Str("IT0120", 24),  // room name
    Str("IT0130", 24),  // place name
    // current value ("Current Value"); changed by the appreciation/depreciation calculation
    Money("IT0140"),
    Money("IT0145"),  // current value before the edit (compared with IT0140 when the item is saved)
    Money("IT0150"),  // amount paid ("Paid Amount"; must be zero when an acquired date is given)
    // replacement cost ("Replacement Value"); the claim amount unless IT0470 is set
    Money("IT0160"),
    Date("IT0170"),  // purchase date
    Int32("IT0180"),  // merchant (entity number; role letter "M")
    Str("IT0190", 20),  // model number
    Str("IT0200", 20),  // serial number
    Str("IT0210", 20),  // color
    Int32("IT0220"),  // quantity (1 for a new item)
    Int16("IT0230"),  // height, feet
    Int16("IT0240"),  // height, inches (0-11)
    Int16("IT0250"),  // length, feet
    Int16("IT0260"),  // length, inches (0-11)
    Int16("IT0270"),  // width, feet
    // width, inches (0-11); in the Items control record: version number 100 checked by the verifier
    Int16("IT0280"),
    Int32("IT0290"),  // insurance policy number (list type I; 0 = "*NOT COVERED")
    Money("IT0300"),  // sold amount ("Sold Amount")
    Int32("IT0310"),  // buyer (entity number; role letter "Y")
    Date("IT0320"),  // sold date ("SoldDate")
    Date("IT0325"),  // acquired date ("AcquiredDate")
    Str("IT0330", 32),  // documents "Location" text
    Int32("IT0340"),  // documents "DocumentBox" number
    Bool("IT0350"),  // document held: appraisal
    Bool("IT0360"),  // document held: cancelled check
    Bool("IT0370"),  // document held: card receipt
    Bool("IT0380"),  // document held: statement
    Bool("IT0390"),  // document held: original receipt
    Bool("IT0400"),  // document held: owner's manual
    Bool("IT0410"),  // document held: photograph
    Int32("IT0420"),  // condition number (list type O)
    Int32("IT0430"),  // primary beneficiary (entity number; role letter "B")
    Int32("IT0440"),  // contingent beneficiary (entity number; role letter "2")
    Int32("IT0445"),  // benefactor (entity number; role letter "F")
    Int32("IT0450"),  // owner (entity number; role letter "N")
    Int32("IT0460"),  // claim number the item is filed on (list type L; 0 = none)
    // claim uses the repair cost: true = claim amount is IT0530, false = IT0160 ("ClaimAction")
    Bool("IT0470"),
    Int32("IT0480"),  // warranty number (list type W)
    Int32("IT0490"),  // borrower (entity number; role letter "G")
    Date("IT0500"),  // borrowed date ("BorrowedDate")
    Date("IT0510"),  // returned date ("ReturnedDate")
    Int32("IT0520"),  // manufacturer, "Made By" (entity number; role letter "A")
    Money("IT0530"),  // repair cost, the claim amount when IT0470 is set (must be above 0)
    Float("IT0540"),  // value change: percent per year ("Percent Change"; at most 999.999)
    DateTime("IT0550"),  // value change, business types: start date
    Money("IT0560"),  // reserved
    DateTime("IT0570"),  // reserved
    Int32("IT0575"),  // reserved
    Money("IT0580"),  // value change, business types: base value (cost)
    Int16("IT0590"),  // value change: years of the change ("ChangeInYears")
    // value change type ("Value Type"): 0 none, 1-6 standard types (percentages and fixed amounts),
    // 7-11 business types (straight line, declining balance, double declining, sum-of-years digits)
    Int16("IT0600"),
    DateTime("IT0610"),  // value change: date the last change was applied
    Money("IT0620"),  // value change: final (salvage) value ("FinalValue")
    Money("IT0630"),  // value change: fixed amount ("FixedAmount")
    Int16("IT0640"),  // value change: number of changes applied to the item
    Int16("IT0650"),  // value change, business types: update type ("UpdateTypeSVC")
    Int16("IT0655"),  // value change: end-of-year month copied from the item's book (BK0080)
    // value change: a change has been applied (set by the calculation, false for a new item)
    Bool("IT0660"),
    // value change: amount computed for the item by the value calculation (copied into history)
    Money("IT0670"),
    DateTime("IT0680"),  // value change, business types: end date
    DateTime("IT0690"),  // value change, standard types: start date
    DateTime("IT0700"),  // value change, standard types: end date
    Int16("IT0710"),  // value change, standard types: update type ("UpdateTypeITX")
    Money("IT0720"),  // value change, standard types: base amount
    // value change, standard types: starting value of the calculation (set from the current value
    // IT0140 when the value type is set up; business types start from IT0580)
    Money("IT0730"),
    DateTime("IT0740"),  // value change: date of the next scheduled change (zero when none)
    DateTime("IT0742"),  // reserved
    DateTime("IT0744"),  // reserved
    Int32("IT0800"),  // book number the item was added in
    Bool("IT0810"),  // item on hold ("Hold")
    Bool("IT0820"),  // reserved
    DateTime("IT0830"),  // date-time of the last change of the item record
    Money("IT0840"),  // value change: current value before the last change
    DateTime("IT0850"),  // value change: date of the last change (used with IT0840)
    // value type (IT0600) the item had before the last edit that changed its value type; 0 for a
    // new item
    Int16("IT0860"),
    Money("IT0870"),  // reserved
    Int32("IT0900"),  // reserved
    Str("IT0910", 24),  // reserved
    Int32("IT0920"),  // reserved; copied into History XH0420 when the item is closed on a claim
    Int32("IT0930"),  // reserved; copied into History XH0430 when the item is closed on a claim
    Int32("IT0940"),  // reserved; copied into History XH0440 when the item is closed on a claim
    Int32("IT0950"),  // reserved
    Money("IT0960"),  // reserved
    Money("IT0970"),  // reserved
    Money("IT0980"),  // reserved
    Money("IT0990"),  // reserved
    Int32("IT1000"),  // reserved
    Int32("IT1010"),  // reserved
    Int32("IT1020"),  // reserved
    // set to 0 when an item is added; in the Items control record: version key (32-bit integer
    // compared by the verifier's version test; value left to the implementer)
    Int32("IT1030"),
    Int16("IT1100"),  // reserved
    Int32("IT1110"),  // reserved; copied into History XH0450 when the item is closed on a claim
    Int32("IT1120"),  // reserved; copied into History XH0460 when the item is closed on a claim
    Int32("IT1130"),  // reserved; copied into History XH0470 when the item is closed on a claim
    Int32("IT1140"),  // reserved; copied into History XH0480 when the item is closed on a claim
    Int32("IT1150"),  // reserved; copied into History XH0490 when the item is closed on a claim
    Int32("IT1160"),  // reserved; copied into History XH0500 when the item is closed on a claim
    Int32("IT1170"),  // reserved; copied into History XH0510 when the item is closed on a claim
    Int32("IT1180"),  // reserved; copied into History XH0520 when the item is closed on a claim
    Bool("IT1200"),  // reserved
    Int32("IT1205"),  // reserved; never read or written
    // item origin letter, "A" when added in the item editor (copied into History XH0530)
    Str("IT1210", 1),
    Int32("IT1220"),  // reserved; copied into History XH0540 when the item is closed on a claim
    Int32("IT1230"),  // reserved; copied into History XH0550 when the item is closed on a claim
    Int16("IT1300"),  // reserved
    Int16("IT1310"),  // reserved
    Str("IT1320", 64),  // reserved
    Str("IT1330", 64),  // reserved
    Int32("IT1340"),  // reserved
    Int32("IT1350"),  // reserved
    Int32("IT1360"),  // reserved
    Int32("IT1370"),  // reserved
    Int32("IT1380"),  // reserved
    Int32("IT1390"),  // reserved
    Int32("IT1400"),  // reserved
    Int32("IT1410"),  // reserved
    Int32("IT1420"),  // reserved
    Int32("IT1430"),  // reserved
    Int32("IT1440"),  // reserved
    Int32("IT1450"),  // reserved
    Int32("IT1460"),  // reserved
    Str("IT1470", 24),  // reserved
    Str("IT1480", 24),  // reserved
    Str("IT1490", 68),  // reserved
    Str("IT1500", 36),  // reserved
    Bool("IT1510"),  // reserved
    Int16("IT1520"),  // reserved
    Int16("IT1530"),  // reserved
    Int16("IT1540"),  // reserved
    Str("IT1550", 24),  // reserved
    Int32("IT1560"),  // reserved
    Int16("IT1570"),  // reserved
    Str("IT1580", 36),  // reserved
    Str("IT1590", 36),  // reserved
    Int32("IT1600"),  // reserved
    Int32("IT1610"),  // reserved
    Str("IT1620", 64),  // reserved
    Str("IT1630", 64),  // reserved
    Str("IT1640", 64),  // reserved
    Int16("IT1700"),  // reserved
    Int16("IT3000"),  // weight, pounds
    Int16("IT3010"),  // weight, ounces (0-15)
    Bool("IT9000"),  // reserved
    Memo("IT9010"),  // item notes (memo, "Items Notes")
};
// clang-format on

constexpr IndexSpec kItemsIndexes[] = {
    {"idxPrimaryKey", "IT0000;IT0010;IT0020", ixPrimary},
    {"ByItemAll", "IT0000;IT0020", 0},
    {"ByBoxAll", "IT0000;IT0080;IT0020", 0},
    {"ByBox", "IT0000;IT0010;IT0080;IT0020", 0},
    {"ByCategory", "IT0000;IT0010;IT0070;IT0020", 0},
    {"ByPlace", "IT0000;IT0010;IT0110;IT0020", 0},
    {"ByRoom", "IT0000;IT0010;IT0110;IT0100;IT0020", 0},
};

}  // namespace

constinit const TableSpec kItemsTable = {"zd018016", "Items", kItemsFields, kItemsIndexes, {}};

}  // namespace schema
