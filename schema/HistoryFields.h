// The History table's stored fields ("zd018090"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. LinkTables.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::history {

// history kind letter: "L" = item closed on a claim (the only kind written); key part 1
inline constexpr TextField Kind = fields::Str("XH0010", 0, 1);
// upper-case name of the claim the item was closed on; key part 2
inline constexpr TextField ClaimKey = fields::Str("XH0020", 1, 24);
// item name in upper case (IT0020); key part 3
inline constexpr TextField ItemKey = fields::Str("XH0030", 2, 24);
// integer, written as 0 by the history writer
inline constexpr IntField Number = fields::Int32("XH0035", 3);
inline constexpr TextField ItemName = fields::Str("XH0040", 4, 24);  // item name as typed (IT0030)
inline constexpr TextField Description = fields::Str("XH0050", 5, 54);  // item description (IT0040)
// date the item was added (IT0050)
inline constexpr DateField AddedDate = fields::Date("XH0060", 6);
inline constexpr TextField CategoryName = fields::Str("XH0065", 7, 24);  // category name (IT0074)
// date of the history record (closing date)
inline constexpr DateField HistoryDate = fields::Date("XH0070", 8);
inline constexpr TextField RowMark = fields::Str("XH0080", 9, 1);  // set to "1"
// computed value amount of the item (IT0670)
inline constexpr MoneyField ComputedValue = fields::Money("XH0090", 10);
// true when XH0160 holds the purchase date, false when it holds the acquired date
inline constexpr FlagField HasPurchaseDate = fields::Bool("XH0100", 11);
inline constexpr MoneyField CurrentValue = fields::Money("XH0110", 12);  // current value (IT0140)
inline constexpr MoneyField PaidAmount = fields::Money("XH0120", 13);    // amount paid (IT0150)
// replacement cost (IT0160)
inline constexpr MoneyField ReplacementValue = fields::Money("XH0130", 14);
// insurance policy name (from IT0290)
inline constexpr TextField PolicyName = fields::Str("XH0135", 15, 24);
// claim used the repair cost (IT0470)
inline constexpr FlagField ClaimRepair = fields::Bool("XH0140", 16);
inline constexpr MoneyField RepairCost = fields::Money("XH0150", 17);  // repair cost (IT0530)
// warranty name (from IT0480)
inline constexpr TextField WarrantyName = fields::Str("XH0155", 18, 24);
// purchase date (IT0170) or acquired date (IT0325), see XH0100
inline constexpr DateField BoughtDate = fields::Date("XH0160", 19);
// merchant of the item: entity description (SR0060)
inline constexpr TextField MerchantDescription = fields::Str("XH0170", 20, 42);
// merchant of the item: entity name
inline constexpr TextField MerchantName = fields::Str("XH0175", 21, 24);
inline constexpr TextField ModelNumber = fields::Str("XH0180", 22, 20);   // model number (IT0190)
inline constexpr TextField SerialNumber = fields::Str("XH0190", 23, 20);  // serial number (IT0200)
// condition name (from IT0420)
inline constexpr TextField ConditionName = fields::Str("XH0195", 24, 24);
inline constexpr TextField Color = fields::Str("XH0200", 25, 12);      // color (IT0210)
inline constexpr IntField Quantity = fields::Int16("XH0210", 26);      // quantity (IT0220)
inline constexpr IntField HeightFeet = fields::Int16("XH0220", 27);    // height feet (IT0230)
inline constexpr IntField HeightInches = fields::Int16("XH0230", 28);  // height inches (IT0240)
inline constexpr IntField LengthFeet = fields::Int16("XH0240", 29);    // length feet (IT0250)
inline constexpr IntField LengthInches = fields::Int16("XH0250", 30);  // length inches (IT0260)
inline constexpr IntField WidthFeet = fields::Int16("XH0260", 31);     // width feet (IT0270)
inline constexpr IntField WidthInches = fields::Int16("XH0270", 32);   // width inches (IT0280)
inline constexpr IntField Pounds = fields::Int16("XH0280", 33);        // weight pounds (IT3000)
inline constexpr IntField Ounces = fields::Int16("XH0290", 34);        // weight ounces (IT3010)
inline constexpr MoneyField SoldAmount = fields::Money("XH0300", 35);  // sold amount (IT0300)
inline constexpr DateField SoldDate = fields::Date("XH0310", 36);      // sold date (IT0320)
// buyer of the item: entity description (SR0060)
inline constexpr TextField BuyerDescription = fields::Str("XH0320", 37, 42);
// buyer of the item: entity name
inline constexpr TextField BuyerName = fields::Str("XH0325", 38, 24);
inline constexpr DateField AcquiredDate = fields::Date("XH0330", 39);  // acquired date (IT0325)
// benefactor of the item: entity description (SR0060)
inline constexpr TextField BenefactorDescription = fields::Str("XH0340", 40, 42);
// benefactor of the item: entity name
inline constexpr TextField BenefactorName = fields::Str("XH0345", 41, 24);
// owner of the item: entity description (SR0060)
inline constexpr TextField OwnerDescription = fields::Str("XH0350", 42, 42);
// owner of the item: entity name
inline constexpr TextField OwnerName = fields::Str("XH0355", 43, 24);
// manufacturer (made by) of the item: entity description (SR0060)
inline constexpr TextField MadeByDescription = fields::Str("XH0360", 44, 42);
// manufacturer (made by) of the item: entity name
inline constexpr TextField MadeByName = fields::Str("XH0365", 45, 24);
inline constexpr TextField ClaimName = fields::Str("XH0370", 46, 24);  // name of the claim as typed
// claim number the item was closed on (IT0460)
inline constexpr IntField Claim = fields::Int32("XH0375", 47);
// primary beneficiary of the item: entity description (SR0060)
inline constexpr TextField BeneficiaryDescription = fields::Str("XH0380", 48, 42);
// primary beneficiary of the item: entity name
inline constexpr TextField BeneficiaryName = fields::Str("XH0390", 49, 24);
// contingent beneficiary of the item: entity description (SR0060)
inline constexpr TextField Beneficiary2Description = fields::Str("XH0400", 50, 42);
// contingent beneficiary of the item: entity name
inline constexpr TextField Beneficiary2Name = fields::Str("XH0410", 51, 24);
// copy of Items IT0920 (reserved; 0 in a new item)
inline constexpr IntField Copy0920 = fields::Int32("XH0420", 52);
// copy of Items IT0930 (reserved; 0 in a new item)
inline constexpr IntField Copy0930 = fields::Int32("XH0430", 53);
// copy of Items IT0940 (reserved; 0 in a new item)
inline constexpr IntField Copy0940 = fields::Int32("XH0440", 54);
// copy of Items IT1110 (reserved; 0 in a new item)
inline constexpr IntField Copy1110 = fields::Int32("XH0450", 55);
// copy of Items IT1120 (reserved; 0 in a new item)
inline constexpr IntField Copy1120 = fields::Int32("XH0460", 56);
// copy of Items IT1130 (reserved; 0 in a new item)
inline constexpr IntField Copy1130 = fields::Int32("XH0470", 57);
// copy of Items IT1140 (reserved; 0 in a new item)
inline constexpr IntField Copy1140 = fields::Int32("XH0480", 58);
// copy of Items IT1150 (reserved; 0 in a new item)
inline constexpr IntField Copy1150 = fields::Int32("XH0490", 59);
// copy of Items IT1160 (reserved; 0 in a new item)
inline constexpr IntField Copy1160 = fields::Int32("XH0500", 60);
// copy of Items IT1170 (reserved; 0 in a new item)
inline constexpr IntField Copy1170 = fields::Int32("XH0510", 61);
// copy of Items IT1180 (reserved; 0 in a new item)
inline constexpr IntField Copy1180 = fields::Int32("XH0520", 62);
inline constexpr TextField Origin = fields::Str("XH0530", 63, 1);  // item origin letter (IT1210)
// copy of Items IT1220 (reserved; 0 in a new item)
inline constexpr IntField Copy1220 = fields::Int32("XH0540", 64);
// copy of Items IT1230 (reserved; 0 in a new item)
inline constexpr IntField Copy1230 = fields::Int32("XH0550", 65);
inline constexpr TextField Notes = fields::Memo("XH9000", 66);  // item notes (IT9010, memo)
// written as a zero date-time
inline constexpr DateField ZeroDate = fields::DateTime("XH8010", 67);
// date-time the history record was written
inline constexpr DateField WrittenAt = fields::DateTime("XH8000", 68);

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "XH0010;XH0020;XH0030", ixPrimary};

}  // namespace schema::history
