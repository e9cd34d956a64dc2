/*
 * Holds the one table that describes the ten list types: captions, help and order numbers, System
 * fields, delete texts, and the functions that make a type's record service and editor. Code
 * elsewhere finds a row by its letter, or walks the whole table, instead of switching on the type.
 * The small makers before the table give differing constructors one common signature, so that a
 * row can hold them as plain functions. NewListRecords goes from letter to row to maker, handing
 * the letter on for the services that serve two types.
 */
#include "app/lists/ListTypes.h"

#include "app/datamodel/DataMod.h"
#include "app/lists/Box.h"
#include "app/lists/Category.h"
#include "app/lists/Claim.h"
#include "app/lists/ClaimRecords.h"
#include "app/lists/Entity.h"
#include "app/lists/EntityRecords.h"
#include "app/lists/NewList.h"
#include "app/lists/Policy.h"
#include "app/lists/PolicyRecords.h"
#include "app/lists/Room.h"
#include "app/lists/Warranty.h"
#include "schema/SystemFields.h"

namespace app {

namespace sys = schema::system;

namespace {

// The letter is ignored but must stay in the signature, which has to match LetterRecords for both
// to fit the same table field. A class used here needs a default constructor and passes its own
// letter to TListRecordService.
template <class TRecords>
std::unique_ptr<TListRecordService> Records(TListType) {
  return std::make_unique<TRecords>();
}
// Entities and places, zones and conditions: one service for two letters.
template <class TRecords>
std::unique_ptr<TListRecordService> LetterRecords(TListType letter) {
  // The letter comes from the caller, and it is all that tells a place's service from an entity's,
  // or a zone's from a condition's. A class serving two letters must not go through Records, which
  // would drop it.
  return std::make_unique<TRecords>(letter);
}

// For editors that serve a single letter. They are made without an owner component, so the
// returned unique_ptr alone decides when the form is destroyed.
template <class TEditor>
std::unique_ptr<TListEditor> Editor(TListType) {
  return std::make_unique<TEditor>(nullptr);
}
// Used by both the entity and the place rows; the letter tells the form which of the two it edits.
std::unique_ptr<TListEditor> EntityEditor(TListType letter) {
  return std::make_unique<TfrmEntity>(nullptr, letter);
}
// The box stays on Lists30: its relocation writes places, rooms and zones
// on Lists. (The claim is on Lists30 by its own choice: the policy and
// adjuster look-ups open on Lists.)
std::unique_ptr<TListEditor> BoxEditor(TListType) {
  auto editor = std::make_unique<TfrmBox>(nullptr);
  // Set before the editor is handed out, so that no caller can load or store a box through the
  // default cursor first. Going through the plain Editor maker would lose this step.
  editor->UseCursor(*DataMod->Lists30);
  return editor;
}

// In the order of SC1020. Rooms count in their place's row; their count
// field only stands in.
const std::array<TListTypeRow, 10> kListTypes = {{
    {TListType::Box,
     "Boxes",
     "Box",
     "Boxes",
     600,
     1,
     sys::BoxListColor,
     sys::BoxCount,
     "New Box [Alt+N]",
     "Move Items[Alt+M]",
     "Edit Box [Alt+T]",
     "Delete Box [Alt+D]",
     "View L&ocations",
     {"Box", "DELETE BOX: ", "You are about to permanently delete a box.", 605},
     Records<TBoxRecords>,
     BoxEditor,
     true},
    {TListType::Category,
     "Categories",
     "Category",
     "Categories",
     610,
     2,
     sys::CategoryListColor,
     sys::CategoryCount,
     "New Category [Alt+N]",
     "Move Items[Alt+M]",
     "Edit Category [Alt+T]",
     "Delete Category [Alt+D]",
     "",
     {"Category", "DELETE CATEGORY: ", "You are about to permanently delete a category.", 614},
     Records<TCategoryRecords>,
     Editor<TfrmCategory>,
     false},
    {TListType::Claim,
     "Claims",
     "Claim",
     "Claims",
     630,
     3,
     sys::ClaimListColor,
     sys::ClaimCount,
     "New Claim [Alt+N]",
     "Items [Alt+M]",
     "Edit Claim [Alt+E]",
     "Delete Claim [Alt+D]",
     "View Stat&us && Dates",
     {"Insurance claim", "DELETE CLAIM: ", "You are about to permanently delete a claim.", 635},
     Records<TClaimRecords>,
     Editor<TfrmClaim>,
     true},
    {TListType::Condition,
     "Conditions",
     "Condition",
     "Conditions",
     620,
     4,
     sys::ConditionListColor,
     sys::ConditionCount,
     "New Condition [Alt+N]",
     "",
     "Edit Condition [Alt+T]",
     "Delete Condition [Alt+D]",
     "",
     {"Condition", "DELETE CONDITION: ", "You are about to permanently delete a condition.", 623},
     LetterRecords<TSimpleListRecords>,
     nullptr,
     false},
    {TListType::Entity,
     "Entities",
     "Entity",
     "Entities",
     640,
     5,
     sys::EntityListColor,
     sys::EntityCount,
     "New Entity [Alt+N]",
     "",
     "Edit Entity [Alt+T]",
     "Delete Entity [Alt+D]",
     "",
     {"Entity", "DELETE ENTITY: ", "You are about to permanently delete an entity.", 643},
     LetterRecords<TEntityRecords>,
     EntityEditor,
     true},
    {TListType::Place,
     "Places",
     "Place",
     "Places",
     660,
     6,
     sys::PlaceListColor,
     sys::PlaceCount,
     "New Place [Alt+N]",
     "Move Items[Alt+M]",
     "Edit Place [Alt+T]",
     "Delete Place [Alt+D]",
     "View Bo&xes && Rooms",
     {"Place", "DELETE PLACE: ", "You are about to permanently delete a place.", 665},
     LetterRecords<TEntityRecords>,
     EntityEditor,
     true},
    {TListType::Policy,
     "Insurance",
     "Policy",
     "Policies",
     650,
     7,
     sys::PolicyListColor,
     sys::PolicyCount,
     "New Policy [Alt+N]",
     "Items [Alt+M]",
     "Edit Policy [Alt+T]",
     "Delete Policy [Alt+T]",
     "View Dates && &Coverage",
     {"Insurance Policy", "DELETE POLICY: ", "You are about to permanently delete a policy.", 654},
     Records<TPolicyRecords>,
     Editor<TfrmPolicy>,
     true},
    {TListType::Room,
     "Rooms in ",
     "Room",
     "Rooms",
     670,
     8,
     sys::RoomListColor,
     sys::RoomCount,
     "New Room [Alt+N]",
     "Move Items[Alt+M]",
     "Edit Room [Alt+T]",
     "Delete Room [Alt+D]",
     "View Bo&xes",
     {"Room", "DELETE ROOM: ", "You are about to permanently delete a room.", 673},
     Records<TRoomRecords>,
     Editor<TfrmRoom>,
     true},
    {TListType::Warranty,
     "Warranties",
     "Warranty",
     "Warranties",
     680,
     9,
     sys::WarrantyListColor,
     sys::WarrantyCount,
     "New Warranty [Alt+W]",
     "Items [Alt+M]",
     "Edit Warranty [Alt+T]",
     "Delete Warranty [Alt+D]",
     "View &Warranty Dates",
     {"Warranty", "DELETE WARRANTY: ", "You are about to permanently delete a warranty.", 684},
     Records<TWarrantyRecords>,
     Editor<TfrmWarranty>,
     true},
    {TListType::Zone,
     "Zones",
     "Zone",
     "Zones",
     690,
     10,
     sys::ZoneListColor,
     sys::ZoneCount,
     "New Zone [Alt+N]",
     "",
     "Edit Zone [Alt+T]",
     "Delete Zone [Alt+D]",
     "",
     {"Zone", "DELETE ZONE: ", "You are about to permanently delete a zone.", 694},
     LetterRecords<TSimpleListRecords>,
     nullptr,
     false},
}};

}  // namespace

// Null for a letter without a row, such as None, so test the result before using it. The row
// itself may also hold a null editor maker, as condition and zone do; a caller that wants an
// editor has to check for that as well.
const TListTypeRow* ListTypeOf(TListType letter) {
  // By reference, because the address of the row is returned: a copy would be gone after the loop.
  // The table is constant and lives as long as the program, so callers may keep the pointer.
  for (const TListTypeRow& row : kListTypes)
    if (row.Letter == letter) return &row;
  return nullptr;
}

const std::array<TListTypeRow, 10>& ListTypes() {
  // Handed out by reference in table order, box first and zone last; position in the array is not
  // a letter, so look rows up with ListTypeOf.
  return kListTypes;
}

std::unique_ptr<TListRecordService> NewListRecords(TListType letter) {
  const TListTypeRow* row = ListTypeOf(letter);
  // The maker is called without a null test, so every row must have one, unlike the editor maker.
  // The caller owns the new service, and gets null when the letter has no row.
  return row ? row->MakeRecords(letter) : nullptr;
}

}  // namespace app
