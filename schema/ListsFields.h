// The Lists table's stored fields ("zd018005"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. ListsTable.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::lists {

// bookset number; key part 1 of every index (the new-entry defaults put -1)
inline constexpr IntField Bookset = fields::Int32("SR0000", 0);
// book number; 0 = bookset-wide master entry, above 0 = the per-book copy of an entry (categories,
// places and policies get entry 0 per book); key part 2
inline constexpr IntField Book = fields::Int32("SR0010", 1);
// list-type letter: C category, X box, Z zone, R room, P place, E entity, I insurance policy, O
// condition, L claim, W warranty; key part 3
inline constexpr TextField ListType = fields::Str("SR0020", 2, 1);
// sub-key: place number of a room (R); 0 for the other types; key part 4
inline constexpr IntField Parent = fields::Int32("SR0024", 3);
// entry number within the type, given from the next-number counter of System (0 = the
// "*UNASSIGNED"/"*NOT COVERED" entry); key part 5 of idxPrimaryKey
inline constexpr IntField Entry = fields::Int32("SR0030", 4);
// entry name in upper case (index ByName, unique per type); 24 "z" is the sort-last sentinel and
// names of only "z" are refused
inline constexpr TextField UpperName = fields::Str("SR0040", 5, 24);
inline constexpr TextField Name = fields::Str("SR0050", 6, 24);  // entry name as typed
// description of the entry (policy: "Policy Description")
inline constexpr TextField Description = fields::Str("SR0060", 7, 42);
// status character; default "1"; claims (L): "1" OPEN, "2" FILED, "3" PAID, "4" CLOSING, "5" CLOSED
inline constexpr TextField Status = fields::Str("SR0070", 8, 1);
// box (X): view character of the box's item-list window; default "0"
inline constexpr TextField BoxView = fields::Str("SR0072", 9, 1);
// box (X): place number of its location; room (R): place number (same as SR0024)
inline constexpr IntField BoxPlace = fields::Int32("SR0090", 10);
inline constexpr IntField RoomPlace = BoxPlace;
// place (P): number of rooms in the place; box (X): room number of its location
inline constexpr IntField RoomCount = fields::Int32("SR0100", 11);
inline constexpr IntField BoxRoom = RoomCount;
// place (P) and room (R): number of boxes located there; box (X): zone number
inline constexpr IntField BoxesLocated = fields::Int32("SR0110", 12);
inline constexpr IntField BoxZone = BoxesLocated;
// creator stamp: the product name literal "Tallyo" written when the entry is created
inline constexpr TextField Creator = fields::Str("SR0120", 13, 24);
// date-time the entry was created
inline constexpr DateField CreatedAt = fields::DateTime("SR0130", 14);
// number of items assigned to the entry; places (P) and rooms (R): items located there that are not
// in a box, plus one per box located there (see SR0110, SR1110-SR1130)
inline constexpr IntField ItemCount = fields::Int32("SR0140", 15);
// total current value of the items assigned to the entry
inline constexpr MoneyField CurrentValue = fields::Money("SR0150", 16);
inline constexpr FlagField Reserved0154 = fields::Bool("SR0154", 17);  // reserved
// room (R) and box (X): height, feet; verifier: in the number-0 entries of categories (C), places
// (P) and policies (I), per book (and book 0 for C and I), its zero-list-types check resets this
// field to 0 and accumulates the unassigned items into it as a work total (cubic feet, with the
// carry from SR0180), posting the entry
inline constexpr IntField HeightFeet = fields::Int32("SR0160", 18);
inline constexpr IntField WorkCubicFeet = HeightFeet;
// room and box: height, inches (0-11); verifier: in the number-0 entries of categories (C), places
// (P) and policies (I), per book (and book 0 for C and I), its zero-list-types check resets this
// field to 0 and accumulates the unassigned items into it as a work total (pounds, with the carry
// from SR0190), posting the entry
inline constexpr IntField HeightInches = fields::Int16("SR0170", 19);
inline constexpr IntField WorkPounds = HeightInches;
// room and box: length, feet; verifier: in the number-0 entries of categories (C), places (P) and
// policies (I), per book (and book 0 for C and I), its zero-list-types check resets this field to 0
// and accumulates the unassigned items into it as a work total (cubic inches, 0-1727), posting the
// entry
inline constexpr IntField LengthFeet = fields::Int32("SR0180", 20);
inline constexpr IntField WorkCubicInches = LengthFeet;
// room and box: length, inches (0-11); verifier: in the number-0 entries of categories (C), places
// (P) and policies (I), per book (and book 0 for C and I), its zero-list-types check resets this
// field to 0 and accumulates the unassigned items into it as a work total (ounces, 0-15), posting
// the entry
inline constexpr IntField LengthInches = fields::Int16("SR0190", 21);
inline constexpr IntField WorkOunces = LengthInches;
inline constexpr IntField WidthFeet = fields::Int32("SR0200", 22);  // room and box: width, feet
// room and box: width, inches (0-11)
inline constexpr IntField WidthInches = fields::Int16("SR0210", 23);
// room and box: usage percent (recomputed by the recovery of totals)
inline constexpr IntField UsagePercent = fields::Int16("SR0220", 24);
inline constexpr FloatField Reserved0221 = fields::Float("SR0221", 25);  // reserved
inline constexpr FlagField Full = fields::Bool("SR0230", 26);  // room and box: "full" flag
// total volume of the assigned items, cubic feet part
inline constexpr IntField CubicFeet = fields::Int32("SR0240", 27);
// total volume of the assigned items, cubic inches part (0-1727; 1728 carry into SR0240)
inline constexpr IntField CubicInches = fields::Int16("SR0250", 28);
// insurance policy (I) and warranty (W): provider (entity number)
inline constexpr IntField Provider = fields::Int32("SR0260", 29);
// total amount paid for the assigned items
inline constexpr MoneyField PaidAmount = fields::Money("SR0265", 30);
// total replacement cost of the assigned items (policy: "Replacement")
inline constexpr MoneyField ReplacementValue = fields::Money("SR0270", 31);
// claim (L): number of the insurance policy the claim is filed on
inline constexpr IntField ClaimPolicy = fields::Int32("SR0275", 32);
// insurance policy (I): policy number as typed ("Policy Number")
inline constexpr TextField PolicyNumber = fields::Str("SR0280", 33, 24);
// policy (I): total coverage; claim (L): claim amount (sum over its items); warranty (W):
// deductible
inline constexpr MoneyField Coverage = fields::Money("SR0285", 34);
inline constexpr MoneyField ClaimAmount = Coverage;
inline constexpr MoneyField Deductible = Coverage;
// policy (I): start date of the policy period
inline constexpr DateField PolicyStart = fields::DateTime("SR0290", 35);
// policy (I): end date of the policy period; claim (L): date-time the claim was closed (status "5")
inline constexpr DateField PolicyEnd = fields::DateTime("SR0300", 36);
inline constexpr DateField ClaimClosedAt = PolicyEnd;
inline constexpr FlagField Reserved0310 = fields::Bool("SR0310", 37);  // reserved
// claim (L): claim number as typed; warranty (W): contract number
inline constexpr TextField ClaimNumber = fields::Str("SR0320", 38, 24);
inline constexpr TextField ContractNumber = ClaimNumber;
// claim (L): date filed; warranty (W): start date
inline constexpr DateField ClaimFiled = fields::DateTime("SR0330", 39);
inline constexpr DateField WarrantyStart = ClaimFiled;
// claim (L): date of the event; warranty (W): end date
inline constexpr DateField ClaimEventDate = fields::DateTime("SR0340", 40);
inline constexpr DateField WarrantyEnd = ClaimEventDate;
// claim (L): adjuster (entity number)
inline constexpr IntField Adjuster = fields::Int32("SR0350", 41);
// warranty (W): provider phone
inline constexpr TextField ProviderPhone = fields::Str("SR0360", 42, 14);
// warranty (W): phone extension
inline constexpr TextField ProviderPhoneExtension = fields::Str("SR0365", 43, 6);
inline constexpr TextField ProviderFax = fields::Str("SR0366", 44, 20);  // warranty (W): fax
inline constexpr DateField RefundDate = fields::DateTime("SR0370", 45);  // claim (L): refund date
// claim (L): refund amount ("Amount Received"); warranty (W): cost
inline constexpr MoneyField RefundAmount = fields::Money("SR0380", 46);
inline constexpr MoneyField WarrantyCost = RefundAmount;
// entity (E): role flag Beneficiary; room (R) and box (X): "limit" flag (size limit on)
inline constexpr FlagField IsBeneficiary = fields::Bool("SR0390", 47);
inline constexpr FlagField SizeLimitOn = IsBeneficiary;
inline constexpr FlagField IsBuyer = fields::Bool("SR0400", 48);  // entity (E): role flag Buyer
// entity (E): role flag Merchant
inline constexpr FlagField IsMerchant = fields::Bool("SR0410", 49);
inline constexpr FlagField IsOwner = fields::Bool("SR0420", 50);  // entity (E): role flag Owner
// entity (E): role flag Insurance provider
inline constexpr FlagField IsInsuranceProvider = fields::Bool("SR0430", 51);
// entity (E): role flag Warranty provider
inline constexpr FlagField IsWarrantyProvider = fields::Bool("SR0440", 52);
// entity (E): role flag Claims adjuster
inline constexpr FlagField IsAdjuster = fields::Bool("SR0441", 53);
// entity (E): role flag Borrower
inline constexpr FlagField IsBorrower = fields::Bool("SR0442", 54);
// entity (E): role flag Manufacturer ("Made By")
inline constexpr FlagField IsMadeBy = fields::Bool("SR0443", 55);
// entity (E): role flag Appraiser
inline constexpr FlagField IsAppraiser = fields::Bool("SR0444", 56);
// entity (E): role flag Benefactor
inline constexpr FlagField IsBenefactor = fields::Bool("SR0445", 57);
inline constexpr FlagField Reserved0446 = fields::Bool("SR0446", 58);  // reserved
inline constexpr FlagField Reserved0447 = fields::Bool("SR0447", 59);  // reserved
inline constexpr FlagField Reserved0448 = fields::Bool("SR0448", 60);  // reserved
// warranty (W): provider e-mail
inline constexpr TextField ProviderEmail = fields::Str("SR0450", 61, 64);
// warranty (W): provider contact
inline constexpr TextField ProviderContact = fields::Str("SR0460", 62, 32);
// entity (E): current value of the items that have this entity as borrower (snapshot role letter
// "G"); claim (L): coverage of the claim's policy (copied from the policy's SR0285)
inline constexpr MoneyField BorrowerValue = fields::Money("SR0470", 63);
inline constexpr MoneyField PolicyCoverage = BorrowerValue;
// entity (E): amount paid for the items that have this entity as borrower
inline constexpr MoneyField BorrowerPaid = fields::Money("SR0480", 64);
// entity (E): replacement cost of the items that have this entity as borrower
inline constexpr MoneyField BorrowerReplacement = fields::Money("SR0490", 65);
// entity (E): number of items that have this entity as borrower; box (X): height of the box's
// item-list window
inline constexpr IntField BorrowerItems = fields::Int32("SR0500", 66);
inline constexpr IntField ItemListHeight = BorrowerItems;
// entity (E): current value of the items that have this entity as buyer (snapshot role letter "Y")
inline constexpr MoneyField BuyerValue = fields::Money("SR0510", 67);
// entity (E): amount paid for the items that have this entity as buyer
inline constexpr MoneyField BuyerPaid = fields::Money("SR0520", 68);
// entity (E): replacement cost of the items that have this entity as buyer
inline constexpr MoneyField BuyerReplacement = fields::Money("SR0530", 69);
// entity (E): number of items that have this entity as buyer; box (X): left of the box's item- list
// window
inline constexpr IntField BuyerItems = fields::Int32("SR0540", 70);
inline constexpr IntField ItemListLeft = BuyerItems;
// entity (E): current value of the items that have this entity as manufacturer (made by) (snapshot
// role letter "A")
inline constexpr MoneyField MadeByValue = fields::Money("SR0550", 71);
// entity (E): amount paid for the items that have this entity as manufacturer (made by)
inline constexpr MoneyField MadeByPaid = fields::Money("SR0560", 72);
// entity (E): replacement cost of the items that have this entity as manufacturer (made by)
inline constexpr MoneyField MadeByReplacement = fields::Money("SR0570", 73);
// entity (E): number of items that have this entity as manufacturer (made by); box (X): top of the
// box's item-list window
inline constexpr IntField MadeByItems = fields::Int32("SR0580", 74);
inline constexpr IntField ItemListTop = MadeByItems;
// entity (E): current value of the items that have this entity as merchant (snapshot role letter
// "M")
inline constexpr MoneyField MerchantValue = fields::Money("SR0590", 75);
// entity (E): amount paid for the items that have this entity as merchant
inline constexpr MoneyField MerchantPaid = fields::Money("SR0600", 76);
// entity (E): replacement cost of the items that have this entity as merchant
inline constexpr MoneyField MerchantReplacement = fields::Money("SR0610", 77);
// entity (E): number of items that have this entity as merchant; box (X): width of the box's
// item-list window
inline constexpr IntField MerchantItems = fields::Int32("SR0620", 78);
inline constexpr IntField ItemListWidth = MerchantItems;
// entity (E): current value of the items that have this entity as owner (snapshot role letter "N")
inline constexpr MoneyField OwnerValue = fields::Money("SR0630", 79);
// entity (E): amount paid for the items that have this entity as owner
inline constexpr MoneyField OwnerPaid = fields::Money("SR0640", 80);
// entity (E): replacement cost of the items that have this entity as owner
inline constexpr MoneyField OwnerReplacement = fields::Money("SR0650", 81);
// entity (E): number of items that have this entity as owner
inline constexpr IntField OwnerItems = fields::Int32("SR0660", 82);
inline constexpr TextField Reserved0670 = fields::Str("SR0670", 83, 1);    // reserved
inline constexpr FloatField Reserved0680 = fields::Float("SR0680", 84);    // reserved
inline constexpr FloatField Reserved0690 = fields::Float("SR0690", 85);    // reserved
inline constexpr FlagField Reserved0700 = fields::Bool("SR0700", 86);      // reserved
inline constexpr MoneyField Reserved0710 = fields::Money("SR0710", 87);    // reserved
inline constexpr TextField Reserved0720 = fields::Str("SR0720", 88, 1);    // reserved
inline constexpr DateField Reserved0730 = fields::DateTime("SR0730", 89);  // reserved
// entity (E): current value of the items that have this entity as benefactor (snapshot role letter
// "F"); verifier: in the number-0 entries of categories (C), places (P) and policies (I), per book
// (and book 0 for C and I), its zero-list-types check resets this field to 0 and accumulates the
// unassigned items into it as a work total (current value IT0140), posting the entry
inline constexpr MoneyField BenefactorValue = fields::Money("SR0800", 90);
inline constexpr MoneyField WorkValue = BenefactorValue;
// entity (E): amount paid for the items that have this entity as benefactor; verifier: in the
// number-0 entries of categories (C), places (P) and policies (I), per book (and book 0 for C and
// I), its zero-list-types check resets this field to 0 and accumulates the unassigned items into it
// as a work total (amount paid IT0150), posting the entry
inline constexpr MoneyField BenefactorPaid = fields::Money("SR0810", 91);
inline constexpr MoneyField WorkPaid = BenefactorPaid;
// entity (E): replacement cost of the items that have this entity as benefactor; verifier: in the
// number-0 entries of categories (C), places (P) and policies (I), per book (and book 0 for C and
// I), its zero-list-types check resets this field to 0 and accumulates the unassigned items into it
// as a work total (replacement cost IT0160), posting the entry
inline constexpr MoneyField BenefactorReplacement = fields::Money("SR0820", 92);
inline constexpr MoneyField WorkReplacement = BenefactorReplacement;
// entity (E): number of items that have this entity as benefactor; verifier: in the number-0
// entries of categories (C), places (P) and policies (I), per book (and book 0 for C and I), its
// zero-list-types check resets this field to 0 and accumulates the unassigned items into it as a
// work total (item count; places count only items not in a box), posting the entry
inline constexpr IntField BenefactorItems = fields::Int32("SR0830", 93);
inline constexpr IntField WorkItems = BenefactorItems;
// entity (E): current value of the items that have this entity as beneficiary (snapshot role letter
// "B")
inline constexpr MoneyField BeneficiaryValue = fields::Money("SR0840", 94);
// entity (E): amount paid for the items that have this entity as beneficiary
inline constexpr MoneyField BeneficiaryPaid = fields::Money("SR0850", 95);
// entity (E): replacement cost of the items that have this entity as beneficiary
inline constexpr MoneyField BeneficiaryReplacement = fields::Money("SR0860", 96);
// entity (E): number of items that have this entity as beneficiary; in the Lists control record:
// version number 100 checked by the verifier
inline constexpr IntField BeneficiaryItems = fields::Int32("SR0870", 97);
inline constexpr IntField VersionNumber = BeneficiaryItems;
// entity (E): current value of the items that have this entity as contingent beneficiary (snapshot
// role letter "2")
inline constexpr MoneyField Beneficiary2Value = fields::Money("SR0880", 98);
// entity (E): amount paid for the items that have this entity as contingent beneficiary
inline constexpr MoneyField Beneficiary2Paid = fields::Money("SR0890", 99);
// entity (E): replacement cost of the items that have this entity as contingent beneficiary
inline constexpr MoneyField Beneficiary2Replacement = fields::Money("SR0900", 100);
// entity (E): number of items that have this entity as contingent beneficiary
inline constexpr IntField Beneficiary2Items = fields::Int32("SR0910", 101);
inline constexpr FlagField IsMover = fields::Bool("SR0920", 102);  // entity (E): role flag Mover
inline constexpr MoneyField Reserved0930 = fields::Money("SR0930", 103);  // reserved
inline constexpr MoneyField Reserved0940 = fields::Money("SR0940", 104);  // reserved
inline constexpr MoneyField Reserved0950 = fields::Money("SR0950", 105);  // reserved
// set to 0 by the new-entry defaults; in the Lists control record: version key (32-bit integer
// compared by the verifier's version test; value left to the implementer)
inline constexpr IntField VersionKey = fields::Int32("SR0960", 106);
inline constexpr IntField Reserved0965 = fields::Int32("SR0965", 107);     // reserved
inline constexpr FlagField Reserved0970 = fields::Bool("SR0970", 108);     // reserved
inline constexpr IntField Reserved0980 = fields::Int32("SR0980", 109);     // reserved
inline constexpr IntField Reserved0990 = fields::Int32("SR0990", 110);     // reserved
inline constexpr IntField Reserved1000 = fields::Int32("SR1000", 111);     // reserved
inline constexpr TextField Reserved1010 = fields::Str("SR1010", 112, 24);  // reserved
inline constexpr IntField Reserved1020 = fields::Int32("SR1020", 113);     // reserved
inline constexpr IntField Reserved1030 = fields::Int32("SR1030", 114);     // reserved
inline constexpr IntField Reserved1040 = fields::Int32("SR1040", 115);     // reserved
// picture layout of the list detail report, above 0 overrides the default; only the new-entry
// defaults write it (0)
inline constexpr IntField PictureLayout = fields::Int16("SR1100", 116);
// place (P) and room (R): number of all items located there, loose and boxed
inline constexpr IntField ItemsLocated = fields::Int32("SR1110", 117);
// place and room: number of items located there that are not in a box
inline constexpr IntField LooseItems = fields::Int32("SR1120", 118);
// place and room: number of items located there inside boxes
inline constexpr IntField BoxedItems = fields::Int32("SR1130", 119);
inline constexpr IntField Reserved1140 = fields::Int32("SR1140", 120);      // reserved
inline constexpr IntField Reserved1150 = fields::Int32("SR1150", 121);      // reserved
inline constexpr IntField Reserved1160 = fields::Int32("SR1160", 122);      // reserved
inline constexpr IntField Reserved1170 = fields::Int32("SR1170", 123);      // reserved
inline constexpr IntField Reserved1180 = fields::Int32("SR1180", 124);      // reserved
inline constexpr IntField Reserved1190 = fields::Int32("SR1190", 125);      // reserved
inline constexpr IntField Reserved1200 = fields::Int32("SR1200", 126);      // reserved
inline constexpr IntField Reserved1210 = fields::Int32("SR1210", 127);      // reserved
inline constexpr IntField Reserved1220 = fields::Int32("SR1220", 128);      // reserved
inline constexpr DateField Reserved1230 = fields::DateTime("SR1230", 129);  // reserved
inline constexpr IntField Reserved1240 = fields::Int32("SR1240", 130);      // reserved
inline constexpr IntField Reserved1250 = fields::Int32("SR1250", 131);      // reserved
inline constexpr IntField Reserved1260 = fields::Int32("SR1260", 132);      // reserved
inline constexpr MoneyField Reserved1270 = fields::Money("SR1270", 133);    // reserved
inline constexpr MoneyField Reserved1280 = fields::Money("SR1280", 134);    // reserved
inline constexpr MoneyField Reserved1290 = fields::Money("SR1290", 135);    // reserved
inline constexpr IntField Reserved1300 = fields::Int32("SR1300", 136);      // reserved
inline constexpr MoneyField Reserved1310 = fields::Money("SR1310", 137);    // reserved
inline constexpr MoneyField Reserved1320 = fields::Money("SR1320", 138);    // reserved
inline constexpr MoneyField Reserved1330 = fields::Money("SR1330", 139);    // reserved
inline constexpr IntField Reserved1340 = fields::Int32("SR1340", 140);      // reserved
inline constexpr MoneyField Reserved1350 = fields::Money("SR1350", 141);    // reserved
inline constexpr MoneyField Reserved1360 = fields::Money("SR1360", 142);    // reserved
inline constexpr MoneyField Reserved1370 = fields::Money("SR1370", 143);    // reserved
inline constexpr TextField Reserved1380 = fields::Str("SR1380", 144, 1);    // reserved
inline constexpr TextField Reserved9010 = fields::Memo("SR9010", 145);      // reserved
inline constexpr TextField Reserved3020 = fields::Memo("SR3020", 146);      // reserved
// total weight of the assigned items, pounds part
inline constexpr IntField Pounds = fields::Int32("SR3000", 147);
// total weight of the assigned items, ounces part (0-15; 16 carry into SR3000)
inline constexpr IntField Ounces = fields::Int16("SR3010", 148);

// Calculated by the data module for every row it fetches, not stored: a policy's
// coverage SR0285 less the replacement cost SR0270 of its items, 0 for every other
// type; shown as "Difference".
inline constexpr MoneyField Difference = fields::Money("SR7000", -1);

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "SR0000;SR0010;SR0020;SR0024;SR0030",
                                    ixPrimary};
inline constexpr Index ByNameIndex{"ByName", "SR0000;SR0010;SR0020;SR0024;SR0040",
                                   ixUnique | ixCaseInsensitive};
inline constexpr Index ByTypeIndex{"ByType", "SR0000;SR0020;SR0024;SR0040", ixCaseInsensitive};
inline constexpr Index ByTypeNoIndex{"ByTypeNo", "SR0000;SR0020;SR0024;SR0030", ixCaseInsensitive};

}  // namespace schema::lists
