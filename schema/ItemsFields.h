// The Items table's stored fields ("zd018016"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. ItemsTable.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::items {

// bookset number; key part 1 of every index
inline constexpr IntField Bookset = fields::Int32("IT0000", 0);
// book number the item belongs to (item books are numbered above 24); key part 2 of idxPrimaryKey
inline constexpr IntField Book = fields::Int32("IT0010", 1);
// item name in upper case; key part 3 of idxPrimaryKey and part 2 of ByItemAll, so an item name is
// unique across all books of the bookset (also the key of its pictures, values, cross references
// and history)
inline constexpr TextField UpperName = fields::Str("IT0020", 2, 24);
// item name as typed (at least 3 characters, first a letter, not only "z"; no item or box of the
// same name)
inline constexpr TextField ItemName = fields::Str("IT0030", 3, 24);
inline constexpr TextField Description = fields::Str("IT0040", 4, 54);  // item description
inline constexpr TextField Reserved0045 = fields::Str("IT0045", 5, 1);  // reserved
// date-time the item was added
inline constexpr DateField CreatedAt = fields::DateTime("IT0050", 6);
// item status code: "1" OWN, "2" GIFT, "3" LOST, "4" RECYCLE, "5" SELL, "6" SOLD, "7" STOLEN, "8"
// TRASH, "9" DELETE, "C" CLAIM
inline constexpr TextField Status = fields::Str("IT0060", 7, 1);
// date the status last changed ("StatusChangeDate")
inline constexpr DateField StatusChangeDate = fields::DateTime("IT0065", 8);
// status word of the last status change: "CLAIM", "GIFT", "LOST", "RECYCLE", "SELL", "SOLD",
// "STOLEN", "TRASH", "DELETE"; empty for OWN
inline constexpr TextField StatusWord = fields::Str("IT0066", 9, 7);
// category number (list type C; 0 = "*UNASSIGNED")
inline constexpr IntField Category = fields::Int32("IT0070", 10);
// category name (copy of the category's SR0050)
inline constexpr TextField CategoryName = fields::Str("IT0074", 11, 24);
// box number (list type X; 0 = not in a box)
inline constexpr IntField Box = fields::Int32("IT0080", 12);
inline constexpr TextField BoxName = fields::Str("IT0084", 13, 24);   // box name
inline constexpr IntField Zone = fields::Int32("IT0090", 14);         // zone number (list type Z)
inline constexpr TextField ZoneName = fields::Str("IT0094", 15, 24);  // zone name
// room number (list type R, within the place IT0110)
inline constexpr IntField Room = fields::Int32("IT0100", 16);
inline constexpr IntField Place = fields::Int32("IT0110", 17);         // place number (list type P)
inline constexpr TextField RoomName = fields::Str("IT0120", 18, 24);   // room name
inline constexpr TextField PlaceName = fields::Str("IT0130", 19, 24);  // place name
// current value ("Current Value"); changed by the appreciation/depreciation calculation
inline constexpr MoneyField CurrentValue = fields::Money("IT0140", 20);
// current value before the edit (compared with IT0140 when the item is saved)
inline constexpr MoneyField ValueBeforeEdit = fields::Money("IT0145", 21);
// amount paid ("Paid Amount"; must be zero when an acquired date is given)
inline constexpr MoneyField PaidAmount = fields::Money("IT0150", 22);
// replacement cost ("Replacement Value"); the claim amount unless IT0470 is set
inline constexpr MoneyField ReplacementValue = fields::Money("IT0160", 23);
inline constexpr DateField PurchaseDate = fields::Date("IT0170", 24);  // purchase date
// merchant (entity number; role letter "M")
inline constexpr IntField Merchant = fields::Int32("IT0180", 25);
inline constexpr TextField ModelNumber = fields::Str("IT0190", 26, 20);   // model number
inline constexpr TextField SerialNumber = fields::Str("IT0200", 27, 20);  // serial number
inline constexpr TextField Color = fields::Str("IT0210", 28, 20);         // color
inline constexpr IntField Quantity = fields::Int32("IT0220", 29);    // quantity (1 for a new item)
inline constexpr IntField HeightFeet = fields::Int16("IT0230", 30);  // height, feet
inline constexpr IntField HeightInches = fields::Int16("IT0240", 31);  // height, inches (0-11)
inline constexpr IntField LengthFeet = fields::Int16("IT0250", 32);    // length, feet
inline constexpr IntField LengthInches = fields::Int16("IT0260", 33);  // length, inches (0-11)
inline constexpr IntField WidthFeet = fields::Int16("IT0270", 34);     // width, feet
// width, inches (0-11); in the Items control record: version number 100 checked by the verifier
inline constexpr IntField WidthInches = fields::Int16("IT0280", 35);
inline constexpr IntField VersionNumber = WidthInches;
// insurance policy number (list type I; 0 = "*NOT COVERED")
inline constexpr IntField Policy = fields::Int32("IT0290", 36);
// sold amount ("Sold Amount")
inline constexpr MoneyField SoldAmount = fields::Money("IT0300", 37);
// buyer (entity number; role letter "Y")
inline constexpr IntField Buyer = fields::Int32("IT0310", 38);
inline constexpr DateField SoldDate = fields::Date("IT0320", 39);  // sold date ("SoldDate")
// acquired date ("AcquiredDate")
inline constexpr DateField AcquiredDate = fields::Date("IT0325", 40);
inline constexpr TextField Location = fields::Str("IT0330", 41, 32);  // documents "Location" text
// documents "DocumentBox" number
inline constexpr IntField DocumentBox = fields::Int32("IT0340", 42);
inline constexpr FlagField Appraisal = fields::Bool("IT0350", 43);  // document held: appraisal
// document held: cancelled check
inline constexpr FlagField CancelledCheck = fields::Bool("IT0360", 44);
inline constexpr FlagField CardReceipt = fields::Bool("IT0370", 45);  // document held: card receipt
inline constexpr FlagField Statement = fields::Bool("IT0380", 46);    // document held: statement
// document held: original receipt
inline constexpr FlagField OriginalReceipt = fields::Bool("IT0390", 47);
// document held: owner's manual
inline constexpr FlagField OwnersManual = fields::Bool("IT0400", 48);
inline constexpr FlagField Photograph = fields::Bool("IT0410", 49);  // document held: photograph
// condition number (list type O)
inline constexpr IntField Condition = fields::Int32("IT0420", 50);
// primary beneficiary (entity number; role letter "B")
inline constexpr IntField Beneficiary = fields::Int32("IT0430", 51);
// contingent beneficiary (entity number; role letter "2")
inline constexpr IntField Beneficiary2 = fields::Int32("IT0440", 52);
// benefactor (entity number; role letter "F")
inline constexpr IntField Benefactor = fields::Int32("IT0445", 53);
// owner (entity number; role letter "N")
inline constexpr IntField Owner = fields::Int32("IT0450", 54);
// claim number the item is filed on (list type L; 0 = none)
inline constexpr IntField Claim = fields::Int32("IT0460", 55);
// claim uses the repair cost: true = claim amount is IT0530, false = IT0160 ("ClaimAction")
inline constexpr FlagField ClaimRepair = fields::Bool("IT0470", 56);
inline constexpr IntField Warranty = fields::Int32("IT0480", 57);  // warranty number (list type W)
// borrower (entity number; role letter "G")
inline constexpr IntField Borrower = fields::Int32("IT0490", 58);
// borrowed date ("BorrowedDate")
inline constexpr DateField BorrowedDate = fields::Date("IT0500", 59);
// returned date ("ReturnedDate")
inline constexpr DateField ReturnedDate = fields::Date("IT0510", 60);
// manufacturer, "Made By" (entity number; role letter "A")
inline constexpr IntField MadeBy = fields::Int32("IT0520", 61);
// repair cost, the claim amount when IT0470 is set (must be above 0)
inline constexpr MoneyField RepairCost = fields::Money("IT0530", 62);
// value change: percent per year ("Percent Change"; at most 999.999)
inline constexpr FloatField PercentChange = fields::Float("IT0540", 63);
// value change, business types: start date
inline constexpr DateField BusinessStartDate = fields::DateTime("IT0550", 64);
inline constexpr MoneyField Reserved0560 = fields::Money("IT0560", 65);    // reserved
inline constexpr DateField Reserved0570 = fields::DateTime("IT0570", 66);  // reserved
inline constexpr IntField Reserved0575 = fields::Int32("IT0575", 67);      // reserved
// value change, business types: base value (cost)
inline constexpr MoneyField BaseValue = fields::Money("IT0580", 68);
// value change: years of the change ("ChangeInYears")
inline constexpr IntField ChangeInYears = fields::Int16("IT0590", 69);
// value change type ("Value Type"): 0 none, 1-6 standard types (percentages and fixed amounts),
// 7-11 business types (straight line, declining balance, double declining, sum-of-years digits)
inline constexpr IntField ValueType = fields::Int16("IT0600", 70);
// value change: date the last change was applied
inline constexpr DateField LastAppliedDate = fields::DateTime("IT0610", 71);
// value change: final (salvage) value ("FinalValue")
inline constexpr MoneyField FinalValue = fields::Money("IT0620", 72);
// value change: fixed amount ("FixedAmount")
inline constexpr MoneyField FixedAmount = fields::Money("IT0630", 73);
// value change: number of changes applied to the item
inline constexpr IntField AppliedChanges = fields::Int16("IT0640", 74);
// value change, business types: update type ("UpdateTypeSVC")
inline constexpr IntField UpdateTypeSVC = fields::Int16("IT0650", 75);
// value change: end-of-year month copied from the item's book (BK0080)
inline constexpr IntField YearEndMonth = fields::Int16("IT0655", 76);
// value change: a change has been applied (set by the calculation, false for a new item)
inline constexpr FlagField ChangeApplied = fields::Bool("IT0660", 77);
// value change: amount computed for the item by the value calculation (copied into history)
inline constexpr MoneyField ComputedValue = fields::Money("IT0670", 78);
// value change, business types: end date
inline constexpr DateField BusinessEndDate = fields::DateTime("IT0680", 79);
// value change, standard types: start date
inline constexpr DateField StandardStartDate = fields::DateTime("IT0690", 80);
// value change, standard types: end date
inline constexpr DateField StandardEndDate = fields::DateTime("IT0700", 81);
// value change, standard types: update type ("UpdateTypeITX")
inline constexpr IntField UpdateTypeITX = fields::Int16("IT0710", 82);
// value change, standard types: base amount
inline constexpr MoneyField StandardWorkAmount = fields::Money("IT0720", 83);
// value change, standard types: starting value of the calculation (set from the current value
// IT0140 when the value type is set up; business types start from IT0580)
inline constexpr MoneyField DerivedWorkAmount = fields::Money("IT0730", 84);
// value change: date of the next scheduled change (zero when none)
inline constexpr DateField NextChangeDate = fields::DateTime("IT0740", 85);
inline constexpr DateField Reserved0742 = fields::DateTime("IT0742", 86);  // reserved
inline constexpr DateField Reserved0744 = fields::DateTime("IT0744", 87);  // reserved
// book number the item was added in
inline constexpr IntField AddedInBook = fields::Int32("IT0800", 88);
inline constexpr FlagField Hold = fields::Bool("IT0810", 89);          // item on hold ("Hold")
inline constexpr FlagField Reserved0820 = fields::Bool("IT0820", 90);  // reserved
// date-time of the last change of the item record
inline constexpr DateField LastChangedAt = fields::DateTime("IT0830", 91);
// value change: current value before the last change
inline constexpr MoneyField ValueBeforeLastChange = fields::Money("IT0840", 92);
// value change: date of the last change (used with IT0840)
inline constexpr DateField LastChangeDate = fields::DateTime("IT0850", 93);
// value type (IT0600) the item had before the last edit that changed its value type; 0 for a new
// item
inline constexpr IntField PreviousValueType = fields::Int16("IT0860", 94);
inline constexpr MoneyField Reserved0870 = fields::Money("IT0870", 95);   // reserved
inline constexpr IntField Reserved0900 = fields::Int32("IT0900", 96);     // reserved
inline constexpr TextField Reserved0910 = fields::Str("IT0910", 97, 24);  // reserved
// reserved; copied into History XH0420 when the item is closed on a claim
inline constexpr IntField Reserved0920 = fields::Int32("IT0920", 98);
// reserved; copied into History XH0430 when the item is closed on a claim
inline constexpr IntField Reserved0930 = fields::Int32("IT0930", 99);
// reserved; copied into History XH0440 when the item is closed on a claim
inline constexpr IntField Reserved0940 = fields::Int32("IT0940", 100);
inline constexpr IntField Reserved0950 = fields::Int32("IT0950", 101);    // reserved
inline constexpr MoneyField Reserved0960 = fields::Money("IT0960", 102);  // reserved
inline constexpr MoneyField Reserved0970 = fields::Money("IT0970", 103);  // reserved
inline constexpr MoneyField Reserved0980 = fields::Money("IT0980", 104);  // reserved
inline constexpr MoneyField Reserved0990 = fields::Money("IT0990", 105);  // reserved
inline constexpr IntField Reserved1000 = fields::Int32("IT1000", 106);    // reserved
inline constexpr IntField Reserved1010 = fields::Int32("IT1010", 107);    // reserved
inline constexpr IntField Reserved1020 = fields::Int32("IT1020", 108);    // reserved
// set to 0 when an item is added; in the Items control record: version key (32-bit integer compared
// by the verifier's version test; value left to the implementer)
inline constexpr IntField VersionKey = fields::Int32("IT1030", 109);
// An item added with a status that takes it away (gift, lost, recycle,
// sold, stolen, trash) keeps its location aside here: box, place, room,
// zone.
inline constexpr IntField AsideBox = Reserved1000;
inline constexpr IntField AsidePlace = Reserved1010;
inline constexpr IntField AsideRoom = Reserved1020;
inline constexpr IntField AsideZone = VersionKey;
inline constexpr IntField Reserved1100 = fields::Int16("IT1100", 110);  // reserved
// reserved; copied into History XH0450 when the item is closed on a claim
inline constexpr IntField Reserved1110 = fields::Int32("IT1110", 111);
// reserved; copied into History XH0460 when the item is closed on a claim
inline constexpr IntField Reserved1120 = fields::Int32("IT1120", 112);
// reserved; copied into History XH0470 when the item is closed on a claim
inline constexpr IntField Reserved1130 = fields::Int32("IT1130", 113);
// reserved; copied into History XH0480 when the item is closed on a claim
inline constexpr IntField Reserved1140 = fields::Int32("IT1140", 114);
// reserved; copied into History XH0490 when the item is closed on a claim
inline constexpr IntField Reserved1150 = fields::Int32("IT1150", 115);
// reserved; copied into History XH0500 when the item is closed on a claim
inline constexpr IntField Reserved1160 = fields::Int32("IT1160", 116);
// reserved; copied into History XH0510 when the item is closed on a claim
inline constexpr IntField Reserved1170 = fields::Int32("IT1170", 117);
// reserved; copied into History XH0520 when the item is closed on a claim
inline constexpr IntField Reserved1180 = fields::Int32("IT1180", 118);
inline constexpr FlagField Reserved1200 = fields::Bool("IT1200", 119);  // reserved
// reserved; never read or written
inline constexpr IntField Reserved1205 = fields::Int32("IT1205", 120);
// item origin letter, "A" when added in the item editor (copied into History XH0530)
inline constexpr TextField Origin = fields::Str("IT1210", 121, 1);
// reserved; copied into History XH0540 when the item is closed on a claim
inline constexpr IntField Reserved1220 = fields::Int32("IT1220", 122);
// reserved; copied into History XH0550 when the item is closed on a claim
inline constexpr IntField Reserved1230 = fields::Int32("IT1230", 123);
inline constexpr IntField Reserved1300 = fields::Int16("IT1300", 124);     // reserved
inline constexpr IntField Reserved1310 = fields::Int16("IT1310", 125);     // reserved
inline constexpr TextField Reserved1320 = fields::Str("IT1320", 126, 64);  // reserved
inline constexpr TextField Reserved1330 = fields::Str("IT1330", 127, 64);  // reserved
inline constexpr IntField Reserved1340 = fields::Int32("IT1340", 128);     // reserved
inline constexpr IntField Reserved1350 = fields::Int32("IT1350", 129);     // reserved
inline constexpr IntField Reserved1360 = fields::Int32("IT1360", 130);     // reserved
inline constexpr IntField Reserved1370 = fields::Int32("IT1370", 131);     // reserved
inline constexpr IntField Reserved1380 = fields::Int32("IT1380", 132);     // reserved
inline constexpr IntField Reserved1390 = fields::Int32("IT1390", 133);     // reserved
inline constexpr IntField Reserved1400 = fields::Int32("IT1400", 134);     // reserved
inline constexpr IntField Reserved1410 = fields::Int32("IT1410", 135);     // reserved
inline constexpr IntField Reserved1420 = fields::Int32("IT1420", 136);     // reserved
inline constexpr IntField Reserved1430 = fields::Int32("IT1430", 137);     // reserved
inline constexpr IntField Reserved1440 = fields::Int32("IT1440", 138);     // reserved
inline constexpr IntField Reserved1450 = fields::Int32("IT1450", 139);     // reserved
inline constexpr IntField Reserved1460 = fields::Int32("IT1460", 140);     // reserved
inline constexpr TextField Reserved1470 = fields::Str("IT1470", 141, 24);  // reserved
inline constexpr TextField Reserved1480 = fields::Str("IT1480", 142, 24);  // reserved
inline constexpr TextField Reserved1490 = fields::Str("IT1490", 143, 68);  // reserved
inline constexpr TextField Reserved1500 = fields::Str("IT1500", 144, 36);  // reserved
inline constexpr FlagField Reserved1510 = fields::Bool("IT1510", 145);     // reserved
inline constexpr IntField Reserved1520 = fields::Int16("IT1520", 146);     // reserved
inline constexpr IntField Reserved1530 = fields::Int16("IT1530", 147);     // reserved
inline constexpr IntField Reserved1540 = fields::Int16("IT1540", 148);     // reserved
inline constexpr TextField Reserved1550 = fields::Str("IT1550", 149, 24);  // reserved
inline constexpr IntField Reserved1560 = fields::Int32("IT1560", 150);     // reserved
inline constexpr IntField Reserved1570 = fields::Int16("IT1570", 151);     // reserved
inline constexpr TextField Reserved1580 = fields::Str("IT1580", 152, 36);  // reserved
inline constexpr TextField Reserved1590 = fields::Str("IT1590", 153, 36);  // reserved
inline constexpr IntField Reserved1600 = fields::Int32("IT1600", 154);     // reserved
inline constexpr IntField Reserved1610 = fields::Int32("IT1610", 155);     // reserved
inline constexpr TextField Reserved1620 = fields::Str("IT1620", 156, 64);  // reserved
inline constexpr TextField Reserved1630 = fields::Str("IT1630", 157, 64);  // reserved
inline constexpr TextField Reserved1640 = fields::Str("IT1640", 158, 64);  // reserved
inline constexpr IntField Reserved1700 = fields::Int16("IT1700", 159);     // reserved
inline constexpr IntField Pounds = fields::Int16("IT3000", 160);           // weight, pounds
inline constexpr IntField Ounces = fields::Int16("IT3010", 161);           // weight, ounces (0-15)
inline constexpr FlagField Reserved9000 = fields::Bool("IT9000", 162);     // reserved
inline constexpr TextField Notes = fields::Memo("IT9010", 163);  // item notes (memo, "Items Notes")

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "IT0000;IT0010;IT0020", ixPrimary};
inline constexpr Index ByItemAllIndex{"ByItemAll", "IT0000;IT0020", 0};
inline constexpr Index ByBoxAllIndex{"ByBoxAll", "IT0000;IT0080;IT0020", 0};
inline constexpr Index ByBoxIndex{"ByBox", "IT0000;IT0010;IT0080;IT0020", 0};
inline constexpr Index ByCategoryIndex{"ByCategory", "IT0000;IT0010;IT0070;IT0020", 0};
inline constexpr Index ByPlaceIndex{"ByPlace", "IT0000;IT0010;IT0110;IT0020", 0};
inline constexpr Index ByRoomIndex{"ByRoom", "IT0000;IT0010;IT0110;IT0100;IT0020", 0};

}  // namespace schema::items
