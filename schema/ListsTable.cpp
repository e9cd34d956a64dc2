// The Lists table: the entries of all ten list types in one table. The type
// letter SR0020 decides what the shared fields mean; book 0 (SR0010) holds
// the bookset-wide entries, a book above 0 their per-book copies; entry
// number 0 is the "*UNASSIGNED" / "*NOT COVERED" entry. Row
// (0, 0, "0", 0, 0) is the control row (version number SR0870, version key
// SR0960). Only this table's name indexes ignore case.
#include "schema/Schema.h"

namespace schema {
namespace {

using namespace fields;

// clang-format off
constexpr FieldSpec kListsFields[] = {
    Int32("SR0000"),  // bookset number; key part 1 of every index (the new-entry defaults put -1)
    // book number; 0 = bookset-wide master entry, above 0 = the per-book copy of an entry
    // (categories, places and policies get entry 0 per book); key part 2
    Int32("SR0010"),
    // list-type letter: C category, X box, Z zone, R room, P place, E entity, I insurance policy, O
    // condition, L claim, W warranty; key part 3
    Str("SR0020", 1),
    Int32("SR0024"),  // sub-key: place number of a room (R); 0 for the other types; key part 4
    // entry number within the type, given from the next-number counter of System (0 = the
    // "*UNASSIGNED"/"*NOT COVERED" entry); key part 5 of idxPrimaryKey
    Int32("SR0030"),
    // entry name in upper case (index ByName, unique per type); 24 "z" is the sort-last sentinel
    // and names of only "z" are refused
    Str("SR0040", 24),
    Str("SR0050", 24),  // entry name as typed
    Str("SR0060", 42),  // description of the entry (policy: "Policy Description")
    // status character; default "1"; claims (L): "1" OPEN, "2" FILED, "3" PAID, "4" CLOSING, "5"
    // CLOSED
    Str("SR0070", 1),
    Str("SR0072", 1),  // box (X): view character of the box's item-list window; default "0"
    // box (X): place number of its location; room (R): place number (same as SR0024)
    Int32("SR0090"),
    // place (P): number of rooms in the place; box (X): room number of its location
    Int32("SR0100"),
    Int32("SR0110"),  // place (P) and room (R): number of boxes located there; box (X): zone number
    // creator stamp: the product name literal "Tallyo" written when the entry is created
    Str("SR0120", 24),
    DateTime("SR0130"),  // date-time the entry was created
    // number of items assigned to the entry; places (P) and rooms (R): items located there that are
    // not in a box, plus one per box located there (see SR0110, SR1110-SR1130)
    Int32("SR0140"),
    Money("SR0150"),  // total current value of the items assigned to the entry
    Bool("SR0154"),  // reserved
    // room (R) and box (X): height, feet; verifier: in the number-0 entries of categories (C),
    // places (P) and policies (I), per book (and book 0 for C and I), its zero-list-types check
    // resets this field to 0 and accumulates the unassigned items into it as a work total (cubic
    // feet, with the carry from SR0180), posting the entry
    Int32("SR0160"),
    // room and box: height, inches (0-11); verifier: in the number-0 entries of categories (C),
    // places (P) and policies (I), per book (and book 0 for C and I), its zero-list-types check
    // resets this field to 0 and accumulates the unassigned items into it as a work total (pounds,
    // with the carry from SR0190), posting the entry
    Int16("SR0170"),
    // room and box: length, feet; verifier: in the number-0 entries of categories (C), places (P)
    // and policies (I), per book (and book 0 for C and I), its zero-list-types check resets this
    // field to 0 and accumulates the unassigned items into it as a work total (cubic inches,
    // 0-1727), posting the entry
    Int32("SR0180"),
    // room and box: length, inches (0-11); verifier: in the number-0 entries of categories (C),
    // places (P) and policies (I), per book (and book 0 for C and I), its zero-list-types check
    // resets this field to 0 and accumulates the unassigned items into it as a work total (ounces,
    // 0-15), posting the entry
    Int16("SR0190"),
    Int32("SR0200"),  // room and box: width, feet
    Int16("SR0210"),  // room and box: width, inches (0-11)
    Int16("SR0220"),  // room and box: usage percent (recomputed by the recovery of totals)
    Float("SR0221"),  // reserved
    Bool("SR0230"),  // room and box: "full" flag
    Int32("SR0240"),  // total volume of the assigned items, cubic feet part
    // total volume of the assigned items, cubic inches part (0-1727; 1728 carry into SR0240)
    Int16("SR0250"),
    Int32("SR0260"),  // insurance policy (I) and warranty (W): provider (entity number)
    Money("SR0265"),  // total amount paid for the assigned items
    Money("SR0270"),  // total replacement cost of the assigned items (policy: "Replacement")
    Int32("SR0275"),  // claim (L): number of the insurance policy the claim is filed on
    Str("SR0280", 24),  // insurance policy (I): policy number as typed ("Policy Number")
    // policy (I): total coverage; claim (L): claim amount (sum over its items); warranty (W):
    // deductible
    Money("SR0285"),
    DateTime("SR0290"),  // policy (I): start date of the policy period
    // policy (I): end date of the policy period; claim (L): date-time the claim was closed (status
    // "5")
    DateTime("SR0300"),
    Bool("SR0310"),  // reserved
    Str("SR0320", 24),  // claim (L): claim number as typed; warranty (W): contract number
    DateTime("SR0330"),  // claim (L): date filed; warranty (W): start date
    DateTime("SR0340"),  // claim (L): date of the event; warranty (W): end date
    Int32("SR0350"),  // claim (L): adjuster (entity number)
    Str("SR0360", 14),  // warranty (W): provider phone
    Str("SR0365", 6),  // warranty (W): phone extension
    Str("SR0366", 20),  // warranty (W): fax
    DateTime("SR0370"),  // claim (L): refund date
    Money("SR0380"),  // claim (L): refund amount ("Amount Received"); warranty (W): cost
    // entity (E): role flag Beneficiary; room (R) and box (X): "limit" flag (size limit on)
    Bool("SR0390"),
    Bool("SR0400"),  // entity (E): role flag Buyer
    Bool("SR0410"),  // entity (E): role flag Merchant
    Bool("SR0420"),  // entity (E): role flag Owner
    Bool("SR0430"),  // entity (E): role flag Insurance provider
    Bool("SR0440"),  // entity (E): role flag Warranty provider
    Bool("SR0441"),  // entity (E): role flag Claims adjuster
    Bool("SR0442"),  // entity (E): role flag Borrower
    Bool("SR0443"),  // entity (E): role flag Manufacturer ("Made By")
    Bool("SR0444"),  // entity (E): role flag Appraiser
    Bool("SR0445"),  // entity (E): role flag Benefactor
    Bool("SR0446"),  // reserved
    Bool("SR0447"),  // reserved
    Bool("SR0448"),  // reserved
    Str("SR0450", 64),  // warranty (W): provider e-mail
    Str("SR0460", 32),  // warranty (W): provider contact
    // entity (E): current value of the items that have this entity as borrower (snapshot role
    // letter "G"); claim (L): coverage of the claim's policy (copied from the policy's SR0285)
    Money("SR0470"),
    Money("SR0480"),  // entity (E): amount paid for the items that have this entity as borrower
    Money("SR0490"),  // entity (E): replacement cost of the items that have this entity as borrower
    // entity (E): number of items that have this entity as borrower; box (X): height of the box's
    // item-list window
    Int32("SR0500"),
    // entity (E): current value of the items that have this entity as buyer (snapshot role letter
    // "Y")
    Money("SR0510"),
    Money("SR0520"),  // entity (E): amount paid for the items that have this entity as buyer
    Money("SR0530"),  // entity (E): replacement cost of the items that have this entity as buyer
    // entity (E): number of items that have this entity as buyer; box (X): left of the box's item-
    // list window
    Int32("SR0540"),
    // entity (E): current value of the items that have this entity as manufacturer (made by)
    // (snapshot role letter "A")
    Money("SR0550"),
    // entity (E): amount paid for the items that have this entity as manufacturer (made by)
    Money("SR0560"),
    // entity (E): replacement cost of the items that have this entity as manufacturer (made by)
    Money("SR0570"),
    // entity (E): number of items that have this entity as manufacturer (made by); box (X): top of
    // the box's item-list window
    Int32("SR0580"),
    // entity (E): current value of the items that have this entity as merchant (snapshot role
    // letter "M")
    Money("SR0590"),
    Money("SR0600"),  // entity (E): amount paid for the items that have this entity as merchant
    Money("SR0610"),  // entity (E): replacement cost of the items that have this entity as merchant
    // entity (E): number of items that have this entity as merchant; box (X): width of the box's
    // item-list window
    Int32("SR0620"),
    // entity (E): current value of the items that have this entity as owner (snapshot role letter
    // "N")
    Money("SR0630"),
    Money("SR0640"),  // entity (E): amount paid for the items that have this entity as owner
    Money("SR0650"),  // entity (E): replacement cost of the items that have this entity as owner
    Int32("SR0660"),  // entity (E): number of items that have this entity as owner
    Str("SR0670", 1),  // reserved
    Float("SR0680"),  // reserved
    Float("SR0690"),  // reserved
    Bool("SR0700"),  // reserved
    Money("SR0710"),  // reserved
    Str("SR0720", 1),  // reserved
    DateTime("SR0730"),  // reserved
    // entity (E): current value of the items that have this entity as benefactor (snapshot role
    // letter "F"); verifier: in the number-0 entries of categories (C), places (P) and policies
    // (I), per book (and book 0 for C and I), its zero-list-types check resets this field to 0 and
    // accumulates the unassigned items into it as a work total (current value IT0140), posting the
    // entry
    Money("SR0800"),
    // entity (E): amount paid for the items that have this entity as benefactor; verifier: in the
    // number-0 entries of categories (C), places (P) and policies (I), per book (and book 0 for C
    // and I), its zero-list-types check resets this field to 0 and accumulates the unassigned items
    // into it as a work total (amount paid IT0150), posting the entry
    Money("SR0810"),
    // entity (E): replacement cost of the items that have this entity as benefactor; verifier: in
    // the number-0 entries of categories (C), places (P) and policies (I), per book (and book 0 for
    // C and I), its zero-list-types check resets this field to 0 and accumulates the unassigned
    // items into it as a work total (replacement cost IT0160), posting the entry
    Money("SR0820"),
    // entity (E): number of items that have this entity as benefactor; verifier: in the number-0
    // entries of categories (C), places (P) and policies (I), per book (and book 0 for C and I),
    // its zero-list-types check resets this field to 0 and accumulates the unassigned items into it
    // as a work total (item count; places count only items not in a box), posting the entry
    Int32("SR0830"),
    // entity (E): current value of the items that have this entity as beneficiary (snapshot role
    // letter "B")
    Money("SR0840"),
    Money("SR0850"),  // entity (E): amount paid for the items that have this entity as beneficiary
    // entity (E): replacement cost of the items that have this entity as beneficiary
    Money("SR0860"),
    // entity (E): number of items that have this entity as beneficiary; in the Lists control
    // record: version number 100 checked by the verifier
    Int32("SR0870"),
    // entity (E): current value of the items that have this entity as contingent beneficiary
    // (snapshot role letter "2")
    Money("SR0880"),
    // entity (E): amount paid for the items that have this entity as contingent beneficiary
    Money("SR0890"),
    // entity (E): replacement cost of the items that have this entity as contingent beneficiary
    Money("SR0900"),
    Int32("SR0910"),  // entity (E): number of items that have this entity as contingent beneficiary
    Bool("SR0920"),  // entity (E): role flag Mover
    Money("SR0930"),  // reserved
    Money("SR0940"),  // reserved
    Money("SR0950"),  // reserved
    // set to 0 by the new-entry defaults; in the Lists control record: version key (32-bit integer
    // compared by the verifier's version test; value left to the implementer)
    Int32("SR0960"),
    Int32("SR0965"),  // reserved
    Bool("SR0970"),  // reserved
    Int32("SR0980"),  // reserved
    Int32("SR0990"),  // reserved
    Int32("SR1000"),  // reserved
    Str("SR1010", 24),  // reserved
    Int32("SR1020"),  // reserved
    Int32("SR1030"),  // reserved
    Int32("SR1040"),  // reserved
    // picture layout of the list detail report, above 0 overrides the default; only the new-entry
    // defaults write it (0)
    Int16("SR1100"),
    Int32("SR1110"),  // place (P) and room (R): number of all items located there, loose and boxed
    Int32("SR1120"),  // place and room: number of items located there that are not in a box
    Int32("SR1130"),  // place and room: number of items located there inside boxes
    Int32("SR1140"),  // reserved
    Int32("SR1150"),  // reserved
    Int32("SR1160"),  // reserved
    Int32("SR1170"),  // reserved
    Int32("SR1180"),  // reserved
    Int32("SR1190"),  // reserved
    Int32("SR1200"),  // reserved
    Int32("SR1210"),  // reserved
    Int32("SR1220"),  // reserved
    DateTime("SR1230"),  // reserved
    Int32("SR1240"),  // reserved
    Int32("SR1250"),  // reserved
    Int32("SR1260"),  // reserved
    Money("SR1270"),  // reserved
    Money("SR1280"),  // reserved
    Money("SR1290"),  // reserved
    Int32("SR1300"),  // reserved
    Money("SR1310"),  // reserved
    Money("SR1320"),  // reserved
    Money("SR1330"),  // reserved
    Int32("SR1340"),  // reserved
    Money("SR1350"),  // reserved
    Money("SR1360"),  // reserved
    Money("SR1370"),  // reserved
    Str("SR1380", 1),  // reserved
    Memo("SR9010"),  // reserved
    Memo("SR3020"),  // reserved
    Int32("SR3000"),  // total weight of the assigned items, pounds part
    // total weight of the assigned items, ounces part (0-15; 16 carry into SR3000)
    Int16("SR3010"),
};
// clang-format on

constexpr IndexSpec kListsIndexes[] = {
    {"idxPrimaryKey", "SR0000;SR0010;SR0020;SR0024;SR0030", ixPrimary},
    {"ByName", "SR0000;SR0010;SR0020;SR0024;SR0040", ixUnique | ixCaseInsensitive},
    {"ByType", "SR0000;SR0020;SR0024;SR0040", ixCaseInsensitive},
    {"ByTypeNo", "SR0000;SR0020;SR0024;SR0030", ixCaseInsensitive},
};

// Policy coverage SR0285 less the replacement cost SR0270 of the covered
// items for a policy ("I"), 0 for every other type; shown as "Difference".
constexpr FieldSpec kListsCalculatedFields[] = {Money("SR7000")};

}  // namespace

constinit const TableSpec kListsTable = {"zd018005", "Lists", kListsFields, kListsIndexes,
                                         kListsCalculatedFields};

}  // namespace schema
