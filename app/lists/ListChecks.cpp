/*
 * Decides whether a list entry may be deleted and carries a changed name into the per-book copies.
 * EntryUse picks the routine of a letter, which combines up to three kinds of evidence: stored
 * totals in the given row, references found by scanning other entries on Lists20, and item links
 * found on Cross. The scans share one loop, AnyMasterRow, and depend on the index order to know
 * where a letter's rows end. Lists20 and Cross are shared cursors, so a caller cannot rely on
 * their position afterwards.
 */
#include "app/lists/ListChecks.h"

#include <initializer_list>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/main/BooksetSettings.h"
#include "schema/CrossFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

namespace lists = schema::lists;

namespace {

// One pass over the bookset-wide rows of a letter; true at the first row
// that `hit` accepts.
template <class Hit>
bool AnyMasterRow(TListType letter, Hit hit) {
  // The index is set again even when the table was already open, because another user of this
  // shared cursor may have left it on a different one.
  zdb::TZDBTable& list = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(list, schema::lists::PrimaryIndex);
  list.SetIndexName(schema::lists::PrimaryIndex);
  const std::string type = ToText(letter);
  // A partial key of bookset, book 0 and letter finds the first row of the group; no such row
  // means no hit.
  if (!list.LocateKey({CurrentBookset, 0, type})) return false;
  // The field objects are fetched once, before the loop, instead of by name for each row.
  db::TField* bookset = rowfields::Field(list, lists::Bookset);
  db::TField* book = rowfields::Field(list, lists::Book);
  db::TField* kind = rowfields::Field(list, lists::ListType);
  for (; !list.Eof(); list.Next()) {
    // The primary index keeps the group's rows together, so the first row outside it ends the
    // scan.
    if (bookset->AsInteger() != CurrentBookset || book->AsInteger() != 0 ||
        kind->AsString() != type)
      return false;
    if (hit(list)) return true;
  }
  return false;
}

// Tells whether some row of the letter holds this number in the field. True means referenced, the
// reverse of what the InUse functions return.
bool Refers(TListType letter, const schema::IntField& field, int32_t number) {
  return AnyMasterRow(letter,
                      [&](zdb::TZDBTable& row) { return rowfields::Int(row, field) == number; });
}

}  // namespace

// The && stops at the first letter with a reference, so the later scans run only while the entity
// still looks free.
bool EntityInUse(int32_t entity) {
  return !Refers(TListType::Policy, lists::Provider, entity) &&
         !Refers(TListType::Claim, lists::Adjuster, entity) &&
         !Refers(TListType::Warranty, lists::Provider, entity);
}

bool PlaceInUse(int32_t place) {
  return !Refers(TListType::Room, lists::RoomPlace, place) &&
         !Refers(TListType::Box, lists::BoxPlace, place);
}

bool RoomInUse(int32_t room) {
  return RoomOfPlaceInUse(Settings.RoomListPlace, room);
}

// Both fields must match in the same box row, because the room number is tested together with its
// place: room 3 of place 1 is not held by a box in room 3 of place 2.
bool RoomOfPlaceInUse(int32_t place, int32_t room) {
  return !AnyMasterRow(TListType::Box, [&](zdb::TZDBTable& box) {
    return rowfields::Int(box, lists::BoxRoom) == room &&
           rowfields::Int(box, lists::BoxPlace) == place;
  });
}

bool ZoneInUse(int32_t zone) {
  return !Refers(TListType::Box, lists::BoxZone, zone);
}

bool PolicyInUse(int32_t policy) {
  return !Refers(TListType::Claim, lists::ClaimPolicy, policy);
}

bool EntryHasItemLinks(TListType letter, int32_t number, int32_t parent) {
  zdb::TZDBTable& cross = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(cross, schema::cross::PrimaryIndex);
  // Lands on the first row at or after the key, which may belong to another entry. With links only
  // for entry 9, a search for entry 7 stops on 9, so the row has to be checked.
  cross.LocateNearestKey({CurrentBookset, ToText(letter), parent, number});
  return IsItemLinkOf(cross, letter, number, parent);
}

// Eof and IsEmpty are tested first, so fields are read only when the cursor stands on a row.
bool IsItemLinkOf(const zdb::TZDBTable& cross, TListType letter, int32_t number, int32_t parent) {
  return !cross.Eof() && !cross.IsEmpty() &&
         rowfields::Int(cross, schema::cross::Bookset) == CurrentBookset &&
         rowfields::Letter(cross, schema::cross::ListType) == ToChar(letter) &&
         rowfields::Int(cross, schema::cross::Parent) == parent &&
         rowfields::Int(cross, schema::cross::Entry) == number;
}

namespace {

// Amounts are compared with a default Currency. A single field that differs from zero is enough,
// negative ones included, and nothing is summed, so opposite values cannot cancel out.
bool AnyNonZero(const zdb::TZDBTable& row, std::initializer_list<schema::IntField> counts,
                std::initializer_list<schema::MoneyField> amounts) {
  for (const schema::IntField& count : counts)
    if (rowfields::Int(row, count) != 0) return true;
  for (const schema::MoneyField& amount : amounts)
    if (rowfields::Money(row, amount) != rtl::Currency()) return true;
  return false;
}

int32_t NumberOf(const zdb::TZDBTable& row) {
  return rowfields::Int(row, lists::Entry);
}

}  // namespace

// The totals come first because they are already in the row at hand; Cross is searched only when
// all of them are zero.
TEntryUse CategoryUse(const zdb::TZDBTable& row) {
  if (AnyNonZero(row,
                 {lists::ItemCount, lists::CubicFeet, lists::CubicInches, lists::ItemsLocated,
                  lists::LooseItems, lists::BoxedItems, lists::Pounds, lists::Ounces},
                 {lists::CurrentValue, lists::PaidAmount, lists::ReplacementValue}))
    return TEntryUse::Totals;
  if (EntryHasItemLinks(TListType::Category, NumberOf(row))) return TEntryUse::ItemLinks;
  return TEntryUse::Free;
}

TEntryUse EntityUse(const zdb::TZDBTable& row) {
  // EntityInUse answers true for a free entity, hence the negation here and in the place, policy
  // and room routines.
  if (!EntityInUse(NumberOf(row))) return TEntryUse::Referenced;
  if (EntryHasItemLinks(TListType::Entity, NumberOf(row))) return TEntryUse::ItemLinks;
  return TEntryUse::Free;
}

// Unlike the other routines with totals, this one leaves the replacement value out of the test.
TEntryUse PlaceUse(const zdb::TZDBTable& row) {
  if (!PlaceInUse(NumberOf(row))) return TEntryUse::Referenced;
  if (AnyNonZero(row,
                 {lists::RoomCount, lists::BoxesLocated, lists::ItemCount, lists::CubicFeet,
                  lists::CubicInches, lists::ItemsLocated, lists::LooseItems, lists::BoxedItems,
                  lists::Pounds, lists::Ounces},
                 {lists::CurrentValue, lists::PaidAmount}))
    return TEntryUse::Totals;
  if (EntryHasItemLinks(TListType::Place, NumberOf(row))) return TEntryUse::ItemLinks;
  return TEntryUse::Free;
}

TEntryUse PolicyUse(const zdb::TZDBTable& row) {
  if (AnyNonZero(row,
                 {lists::ItemCount, lists::CubicFeet, lists::CubicInches, lists::ItemsLocated,
                  lists::LooseItems, lists::BoxedItems, lists::Pounds, lists::Ounces},
                 {lists::CurrentValue, lists::PaidAmount, lists::ReplacementValue}))
    return TEntryUse::Totals;
  // Claims are scanned only once the policy's own totals are zero, so Totals is the answer when
  // both reasons hold.
  if (!PolicyInUse(NumberOf(row))) return TEntryUse::Referenced;
  if (EntryHasItemLinks(TListType::Policy, NumberOf(row))) return TEntryUse::ItemLinks;
  return TEntryUse::Free;
}

TEntryUse WarrantyUse(const zdb::TZDBTable& row) {
  if (EntryHasItemLinks(TListType::Warranty, NumberOf(row))) return TEntryUse::ItemLinks;
  return TEntryUse::Free;
}

// Sizes and weight are not among the tested fields for a claim.
TEntryUse ClaimUse(const zdb::TZDBTable& row) {
  if (AnyNonZero(row, {lists::ItemCount, lists::ItemsLocated, lists::LooseItems, lists::BoxedItems},
                 {lists::CurrentValue, lists::PaidAmount, lists::ReplacementValue}))
    return TEntryUse::Totals;
  if (EntryHasItemLinks(TListType::Claim, NumberOf(row))) return TEntryUse::ItemLinks;
  return TEntryUse::Free;
}

TEntryUse RoomUse(const zdb::TZDBTable& row) {
  if (AnyNonZero(
          row,
          {lists::BoxesLocated, lists::ItemCount, lists::CubicFeet, lists::CubicInches,
           lists::ItemsLocated, lists::LooseItems, lists::BoxedItems, lists::Pounds, lists::Ounces},
          {lists::CurrentValue, lists::PaidAmount, lists::ReplacementValue}))
    return TEntryUse::Totals;
  // The room's own place, whichever place the rooms window shows.
  const int32_t place = rowfields::Int(row, lists::Parent);
  if (!RoomOfPlaceInUse(place, NumberOf(row))) return TEntryUse::Referenced;
  // The place goes along as the parent, since the link rows of a room are keyed by it; for the
  // other letters the parent is 0.
  if (EntryHasItemLinks(TListType::Room, NumberOf(row), place)) return TEntryUse::ItemLinks;
  return TEntryUse::Free;
}

TEntryUse BoxUse(const zdb::TZDBTable& row) {
  // A box marked full is not empty either.
  if (rowfields::Flag(row, lists::Full) ||
      AnyNonZero(
          row,
          {lists::ItemCount, lists::CubicFeet, lists::CubicInches, lists::Pounds, lists::Ounces},
          {lists::CurrentValue, lists::PaidAmount, lists::ReplacementValue}))
    return TEntryUse::Totals;
  if (EntryHasItemLinks(TListType::Box, NumberOf(row))) return TEntryUse::ItemLinks;
  return TEntryUse::Free;
}

// A letter without a routine is reported Free, so a new list type with references of its own needs
// a case here.
TEntryUse EntryUse(TListType letter, const zdb::TZDBTable& row) {
  switch (letter) {
    case TListType::Category:
      return CategoryUse(row);
    case TListType::Entity:
      return EntityUse(row);
    case TListType::Place:
      return PlaceUse(row);
    case TListType::Policy:
      return PolicyUse(row);
    case TListType::Warranty:
      return WarrantyUse(row);
    case TListType::Claim:
      return ClaimUse(row);
    case TListType::Room:
      return RoomUse(row);
    case TListType::Box:
      return BoxUse(row);
    default:
      return TEntryUse::Free;
  }
}

// Walks the rows of one entry across the books in type and number order. None of the three fields
// written is part of the key used to find the rows, so a write does not move the current row out
// of the scan.
void PropagateListEntryName(std::string_view name, std::string_view description, TListType letter,
                            int32_t subKey, int32_t entryNo) {
  zdb::TZDBTable& list = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(list, schema::lists::ByTypeNoIndex);
  list.SetIndexName(schema::lists::ByTypeNoIndex);
  const std::string type = ToText(letter);
  if (!list.LocateKey({CurrentBookset, type, subKey, entryNo})) return;
  // Computed once, because every copy gets the same upper-case name.
  const std::string upper = schema::KeyName(name);
  for (; !list.Eof(); list.Next()) {
    if (rowfields::Int(list, lists::Bookset) != CurrentBookset ||
        rowfields::Text(list, lists::ListType) != type ||
        rowfields::Int(list, lists::Parent) != subKey ||
        rowfields::Int(list, lists::Entry) != entryNo)
      return;
    // Book 0 is the master row, which the caller writes; it shares the key, so it is skipped
    // rather than ending the loop.
    if (rowfields::Int(list, lists::Book) == 0) continue;
    list.Edit();
    rowfields::SetText(list, lists::UpperName, upper);
    rowfields::SetText(list, lists::Name, name);
    rowfields::SetText(list, lists::Description, description);
    list.Post();
  }
}

}  // namespace app
