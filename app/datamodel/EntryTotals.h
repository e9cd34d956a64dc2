// The totals a list entry keeps of the items that refer to it, and how one
// item's contribution is applied to one entry row: UpdateEntryTotals for the
// item road (ReflectItemUpdate: the bookset-level row through Lists, then
// for boxes, categories, places, rooms and policies the copy of the item's
// book, made on demand), PostEntryDelta for the job road (PostItemDelta: one row at the
// level asked for, through Lists20, with ItemDelta).
//
// What each list type keeps:
//   letter  type       SR0140        SR1110  amounts  SR0285  size  SR1120-1130  snapshot
//   C       category   yes           yes     yes      -       yes   -            yes
//   E       entity     (role fields) -       roles    -       -     -            per role
//   I       policy     yes           yes     yes      -       -     -            not entry 0
//   L       claim      yes           yes     yes      yes     yes   -            no
//   O       condition  yes           yes     -        -       -     -            no
//   P, R    place/room loose items   yes     yes      -       yes   yes          yes
//   W       warranty   yes           yes     yes      -       -     -            yes
//   X       box        yes           yes     yes      -       yes   -            yes
//   Z       zone       yes           yes     -        -       -     -            no
// Amounts are SR0150 value, SR0265 paid, SR0270 replacement; size the
// volume pair (SR0240 cubic feet, SR0250 cubic inches) and the weight pair
// (SR3000 pounds, SR3010 ounces); SR1110 all the items (of a place or room
// the boxed ones too, which SR0140 leaves to their boxes), SR1120 loose,
// SR1130 in boxes: the list editors refuse to delete an entry while its
// SR1110 is not 0. Entry 0 rows are the unassigned entries ("*UNASSIGNED"
// categories and places, "*NOT COVERED" policies); the unassigned category
// and the unassigned place keep no size.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataModRecords.h"
#include "platform/rtl/Currency.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// An entity's totals per role in which items name it (index 1 to 8, the
// order of the roll-ups), with the role's snapshot letter and Items field.
struct TEntityRole {
  char Letter;
  schema::IntField ItemField;
  schema::MoneyField Value;
  schema::MoneyField Paid;
  schema::MoneyField Replacement;
  schema::IntField Count;
};
inline constexpr TEntityRole kEntityRoles[8] = {
    {'F', schema::items::Benefactor, schema::lists::BenefactorValue, schema::lists::BenefactorPaid,
     schema::lists::BenefactorReplacement, schema::lists::BenefactorItems},  // benefactor
    {'B', schema::items::Beneficiary, schema::lists::BeneficiaryValue,
     schema::lists::BeneficiaryPaid, schema::lists::BeneficiaryReplacement,
     schema::lists::BeneficiaryItems},  // beneficiary
    {'2', schema::items::Beneficiary2, schema::lists::Beneficiary2Value,
     schema::lists::Beneficiary2Paid, schema::lists::Beneficiary2Replacement,
     schema::lists::Beneficiary2Items},  // contingent beneficiary
    {'G', schema::items::Borrower, schema::lists::BorrowerValue, schema::lists::BorrowerPaid,
     schema::lists::BorrowerReplacement, schema::lists::BorrowerItems},  // borrower
    {'Y', schema::items::Buyer, schema::lists::BuyerValue, schema::lists::BuyerPaid,
     schema::lists::BuyerReplacement, schema::lists::BuyerItems},  // buyer
    {'A', schema::items::MadeBy, schema::lists::MadeByValue, schema::lists::MadeByPaid,
     schema::lists::MadeByReplacement, schema::lists::MadeByItems},  // made by
    {'M', schema::items::Merchant, schema::lists::MerchantValue, schema::lists::MerchantPaid,
     schema::lists::MerchantReplacement, schema::lists::MerchantItems},  // merchant
    {'N', schema::items::Owner, schema::lists::OwnerValue, schema::lists::OwnerPaid,
     schema::lists::OwnerReplacement, schema::lists::OwnerItems},  // owner
};
inline const TEntityRole& EntityRole(int32_t index) {
  return kEntityRoles[index - 1];
}
inline char EntityRoleLetter(int32_t index) {
  return EntityRole(index).Letter;
}

// The names a book's copy of an entry takes from the bookset-level row.
struct TEntryNames {
  std::string KeyName, Name, Description;
};

// One item's contribution to one entry on the item road, as
// ReflectItemUpdate sets it before each UpdateEntryTotals.
struct TEntryRoll {
  TListType Letter = TListType::None;
  int32_t Entry = 0;
  int32_t Parent = 0;     // the place of a room, else 0
  int32_t Box = 0;        // the item's box (0: loose)
  int32_t BookNo = 0;     // the item's book
  int32_t RoleIndex = 0;  // 1 to 8 for an entity
  int32_t ItemCount = 0;
  rtl::Currency Value, Paid, Replacement, ClaimAmount;
  int64_t CubicInches = 0;  // change of volume
  int64_t Ounces = 0;       // change of weight
  // Read from the last bookset-level row found: a box's place and room for
  // the location roll, and the names a book-level copy takes.
  int32_t BoxPlace = 0;
  int32_t BoxRoom = 0;
  TEntryNames Names;
};

// What rolls add to one entry row: one roll's (AddsOf), or the sum of many
// that a TTotalsBatch holds.
struct TEntryAdds {
  int32_t Loose = 0;  // items not in a box
  int32_t Boxed = 0;  // items in a box (a place or room counts them through it)
  rtl::Currency Value, Paid, Replacement, ClaimAmount;
  int64_t CubicInches = 0;
  int64_t Ounces = 0;
  // The row's snapshot of this year is made also for figures all 0: the
  // rolls summed did not leave the same figures each time, so one of them
  // was not 0 and made it.
  bool SnapshotEvenWhenEmpty = false;
};
TEntryAdds AddsOf(const TEntryRoll& roll);
// The figures of an entry's snapshot that the adds change (SR0140 or the
// role's count, value, paid, replacement).
TSnapshotFigures SnapshotAdds(TListType letter, const TEntryAdds& adds);

// Applies the roll to the entry's bookset-level row (Lists, "idxPrimaryKey"),
// then for "X", "C", "P", "R" and "I" to the copy of the item's book; for a
// place of entry 0 (no place) only the book's unassigned place. A missing
// bookset-level row is the warning "ERROR: Global list type not found [23]"
// and changes nothing. Other letters with entry 0 change nothing. While a
// TTotalsBatch is open, the roll is added to it instead (a box's place and
// room are read all the same).
void UpdateEntryTotals(TEntryRoll& roll);
// UpdateEntryTotals of `adds` on the entry the roll names, also while a
// batch is open (the batch's own posting).
void PostEntryAdds(TEntryRoll& roll, const TEntryAdds& adds);
// The size of the item changed on the Lists row being edited, for the
// letters that keep one ("C", "L", "P", "R", "X"): the volume pair by
// cubicInches, the weight pair by ounces, normalised; entry 0 (the
// unassigned category and place) is kept at no size.
void ChangeEntrySize(zdb::TZDBTable& lists, TListType letter, int64_t cubicInches, int64_t ounces);

// Puts the Lists cursor into insert state with a book's copy of an entry:
// the list-entry defaults, the key (CurrentBookset, book, letter, parent,
// entry) and the names; for the unassigned category or place (entry 0) the
// unassigned names. Nothing is posted.
void InsertBookCopy(zdb::TZDBTable& lists, int32_t book, TListType letter, int32_t parent,
                    int32_t entry, const TEntryNames& names);

// Applies ItemDelta to the row (CurrentBookset, book, letter, parent, entry)
// of Lists20, the parent being ItemDelta.Place for a room; a missing copy of
// a book is made from the bookset-level row, with the snapshots of (year,
// month) and the back-dated months. An entity receives the item in every
// role ItemDelta names it in, each role with its snapshot. Serious errors: "0048" a room without a
// place, "0049" the bookset-level row missing, "0052" the bookset-level row of a missing copy
// missing.
void PostEntryDelta(TListType listLetter, int32_t book, int32_t entry, int32_t year, int32_t month);

}  // namespace app
