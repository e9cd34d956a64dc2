/*
 * Carries the addition, deletion or change of one item into what the bookset keeps about it: entry
 * and status totals, links, pictures, value history and the count of deleted links.
 * ReflectItemUpdate runs one TItemReflection, whose two paths share roll_, the signed amounts
 * handed to UpdateEntryTotals, and crossSets_, the links gathered for writing. Amounts come from
 * the global CurrentItem, which must hold the Old and New values beforehand, except that a
 * deletion without FromCurrentItem reads the Items row. Entry totals are rolled first, the
 * gathered links are written after them, and the status totals come last, before Run commits.
 */
#include "app/datamodel/ReflectItemUpdate.h"

#include <cstdlib>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Today.h"
#include "engine/dataset/ZDBEngineError.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"
#include "schema/UnitPair.h"
#include "schema/ValuesFields.h"

namespace app {

using namespace rowfields;

namespace {

// The references rolled before the location, in their order: letter, the
// member of CurrentItem, the Items field, whether entry 0 is rolled on an
// addition or deletion and on a change, and the entity role (1 to 8).
struct TReference {
  TListType Letter;
  TIntPair TCurrentItem::*Member;
  schema::IntField ItemField;
  bool ZeroOnAddDelete;
  bool ZeroOnChange;
  int32_t RoleIndex;
};
// Both paths walk this table, so a reference added here is rolled by both. It then belongs in
// kDeletedReferences too, because a deletion from CurrentItem reads New, and a new entity role
// belongs in kItemRoles, or its link could go while the role still names the entity.
constexpr TReference kReferences[] = {
    {TListType::Category, &TCurrentItem::Category, schema::items::Category, true, true, 0},
    {TListType::Condition, &TCurrentItem::Condition, schema::items::Condition, false, false, 0},
    // The not-covered policy (entry 0) counts the uninsured items whatever
    // the change, as the unassigned category does.
    {TListType::Policy, &TCurrentItem::Policy, schema::items::Policy, true, true, 0},
    {TListType::Claim, &TCurrentItem::Claim, schema::items::Claim, false, false, 0},
    {TListType::Warranty, &TCurrentItem::Warranty, schema::items::Warranty, false, false, 0},
    {TListType::Entity, &TCurrentItem::Benefactor, schema::items::Benefactor, false, false, 1},
    {TListType::Entity, &TCurrentItem::Beneficiary, schema::items::Beneficiary, false, false, 2},
    {TListType::Entity, &TCurrentItem::Beneficiary2, schema::items::Beneficiary2, false, false, 3},
    {TListType::Entity, &TCurrentItem::Borrower, schema::items::Borrower, false, false, 4},
    {TListType::Entity, &TCurrentItem::Buyer, schema::items::Buyer, false, false, 5},
    {TListType::Entity, &TCurrentItem::MadeBy, schema::items::MadeBy, false, false, 6},
    {TListType::Entity, &TCurrentItem::Merchant, schema::items::Merchant, false, false, 7},
    {TListType::Entity, &TCurrentItem::Owner, schema::items::Owner, false, false, 8},
};

// The references whose New value a deletion sets to the Old one.
constexpr TIntPair TCurrentItem::*kDeletedReferences[] = {
    &TCurrentItem::Category,   &TCurrentItem::Condition,   &TCurrentItem::Policy,
    &TCurrentItem::Claim,      &TCurrentItem::Warranty,    &TCurrentItem::DocumentBox,
    &TCurrentItem::Benefactor, &TCurrentItem::Beneficiary, &TCurrentItem::Beneficiary2,
    &TCurrentItem::Borrower,   &TCurrentItem::Buyer,       &TCurrentItem::MadeBy,
    &TCurrentItem::Merchant,   &TCurrentItem::Owner,       &TCurrentItem::Box,
    &TCurrentItem::Place,      &TCurrentItem::Room,        &TCurrentItem::Zone,
};

// Adds count to SC1760, the links deleted, of the bookset's row.
void CountDeletedLinks(int32_t count) {
  if (count == 0) return;
  if (!FindBooksetRecord(CurrentBookset, "")) {
    Warn("ERROR: Bookset not found [56]");
    return;
  }
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  AddInt(system, schema::system::LinksDeleted, count);
  system.Post();
}

// Deletes from the cursor, from the first row of the key on its index,
// every row whose leading fields equal the key; answers how many.
int32_t DeleteRowsOfKey(zdb::TZDBTable& cursor, const std::vector<rtl::Variant>& key,
                        const std::vector<schema::FieldSpec>& fields) {
  // The two lists run in parallel: key[i] is compared with fields[i], so the key needs at least as
  // many values as there are fields. No row of the key gives 0.
  int32_t deleted = 0;
  if (!cursor.LocateKey(key)) return 0;
  auto matches = [&] {
    for (size_t i = 0; i < fields.size(); ++i)
      if (Field(cursor, fields[i])->AsVariant() != key[i]) return false;
    return true;
  };
  // There is no Next here: the loop relies on Delete leaving the cursor on the row that follows.
  // The match is tested again each time, so the first row of another key ends the loop.
  while (!cursor.IsEmpty() && !cursor.Eof() && matches()) {
    cursor.Delete();
    ++deleted;
  }
  return deleted;
}

class TItemReflection {
 public:
  TItemReflection(TItemUpdate operation, int32_t bookNo, int32_t cubicInches,
                  const std::string& itemName)
      : operation_(operation),
        bookNo_(bookNo),
        cubicInches_(cubicInches),
        itemName_(itemName),
        itemKey_(schema::KeyName(itemName)) {
    // Set once, since no later step writes BookNo; the other members of roll_ are filled as the
    // rolls need them.
    roll_.BookNo = bookNo;
  }

  void Run() {
    TDataMod& dm = *DataMod;
    // Both paths use these tables without opening them, so they are opened here, before the
    // transaction begins.
    for (zdb::TZDBTable* cursor :
         {dm.Cross, dm.Images, dm.Items, dm.Lists20, dm.Snapshot, dm.Values, dm.Lists}) {
      TDataMod::OpenOnFirstUse(*cursor, schema::kPrimaryIndexName);
    }
    crossSets_.Clear();
    deletedLinks_ = 0;
    // Commit is reached only when the chosen path returns; an exception on the way skips it.
    // TCrossSets::Write opens another transaction while this one is running.
    TRollUpTransaction transaction;
    if (HasAny(operation_, TItemUpdate::Add | TItemUpdate::Delete))
      AddOrDelete();
    else
      Change();
    transaction.Commit();
  }

 private:
  bool Adding() const { return HasAny(operation_, TItemUpdate::Add); }
  // Where the references are read: CurrentItem (an addition, or a deletion
  // with its values), else the Items row.
  bool FromRecord() const { return Adding() || HasAny(operation_, TItemUpdate::FromCurrentItem); }

  // Only marks a window that is open; the marked windows are brought up to date by the
  // RefreshListWindows call after all entries are rolled, so they don't show half the totals.
  void SetRefresh(TListType letter) {
    TRollUpWindows& windows = RollUpWindows();
    if (windows.ListWindowOpen(letter)) windows.SetListWindowRefresh(letter);
  }

  // One entry of an addition or deletion: rolled when withZero or the
  // entry is above 0, and linked on an addition.
  void RollEntry(TListType letter, int32_t entry, bool withZero, int32_t place = 0) {
    // Parent is set for a room alone, as rooms are numbered under their place: room 3 at place 2
    // rolls with Entry 3 and Parent 2, while category 3 has Parent 0. The amounts already in roll_
    // are left as they are, which lets one set of them serve every entry of the item.
    roll_.Letter = letter;
    roll_.Entry = entry;
    roll_.Parent = letter == TListType::Room && entry > 0 ? place : 0;
    if (withZero || entry > 0) UpdateEntryTotals(roll_);
    if (Adding() && entry > 0) crossSets_.Add(letter, roll_.Parent, entry, Today.DateTime);
    const bool listed = letter == TListType::Box || (entry > 0 && IsOneOf(letter, "CILWPR"));
    if (listed) SetRefresh(letter);
  }

  void AddOrDelete() {
    TCurrentItem& item = CurrentItem;
    zdb::TZDBTable& items = *DataMod->Items;
    const bool fromRecord = FromRecord();
    // Besides checking that the item exists, this puts the Items cursor on its row. The amounts,
    // the references and the status are read from there, some of them between rolls, so the cursor
    // must stay on the row until the reference loop is done.
    if (!fromRecord && !items.LocateKey({CurrentBookset, bookNo_, itemKey_})) {
      Warn("ERROR: Item " + itemName_ + " not found [55]");
      return;
    }
    if (Adding()) {
      roll_.CubicInches = item.CubicInches.New;
      roll_.Ounces = schema::ItemOunces(item.Pounds.New, item.Ounces.New);
      roll_.Value = item.CurrentValue.New;
      roll_.Paid = item.PaidAmount.New;
      roll_.Replacement = item.ReplacementValue.New;
      roll_.ClaimAmount = item.ClaimAmount.New;
      roll_.ItemCount = 1;
    } else if (fromRecord) {
      // Widened to 64 bits before the sign is turned, so that the negation cannot overflow. An
      // item of 500 cubic inches rolls as -500, with an ItemCount of -1.
      roll_.CubicInches = -int64_t{item.CubicInches.Old};
      roll_.Ounces = -schema::ItemOunces(item.Pounds.Old, item.Ounces.Old);
      roll_.Value = -item.CurrentValue.Old;
      roll_.Paid = -item.PaidAmount.Old;
      roll_.Replacement = -item.ReplacementValue.Old;
      roll_.ClaimAmount = -item.ClaimAmount.Old;
      roll_.ItemCount = -1;
      // The rest of the call reads the item as it was.
      item.Status.New = item.Status.Old;
      // The reference lambda below reads New for an addition and a deletion alike, so New must
      // first equal Old here. This changes the global CurrentItem, and it stays changed after the
      // call.
      for (TIntPair TCurrentItem::*member : kDeletedReferences)
        (item.*member).New = (item.*member).Old;
    } else {
      // The caller's volume may carry either sign: 500 and -500 both roll as -500. The other
      // amounts come from the Items row.
      roll_.CubicInches = -std::llabs(int64_t{cubicInches_});
      roll_.Ounces =
          -schema::ItemOunces(Int(items, schema::items::Pounds), Int(items, schema::items::Ounces));
      roll_.Value = -Money(items, schema::items::CurrentValue);
      roll_.Paid = -Money(items, schema::items::PaidAmount);
      roll_.Replacement = -Money(items, schema::items::ReplacementValue);
      roll_.ClaimAmount = -ItemClaimAmount(
          Int(items, schema::items::Claim), Flag(items, schema::items::ClaimRepair),
          Money(items, schema::items::RepairCost), Money(items, schema::items::ReplacementValue));
      roll_.ItemCount = -1;
    }
    auto reference = [&](TIntPair TCurrentItem::*member, const schema::IntField& field) {
      return fromRecord ? (item.*member).New : Int(items, field);
    };
    const TItemStatus status = fromRecord
                                   ? ItemStatusOf(item.Status.New)
                                   : static_cast<TItemStatus>(Letter(items, schema::items::Status));
    const int32_t box = reference(&TCurrentItem::Box, schema::items::Box);
    const int32_t place = reference(&TCurrentItem::Place, schema::items::Place);
    const int32_t room = reference(&TCurrentItem::Room, schema::items::Room);
    const int32_t zone = reference(&TCurrentItem::Zone, schema::items::Zone);
    roll_.Box = box;

    // The role is set for the one roll and cleared at once, so that the location's rolls below
    // carry none.
    for (const TReference& r : kReferences) {
      roll_.RoleIndex = r.RoleIndex;
      RollEntry(r.Letter, reference(r.Member, r.ItemField), r.ZeroOnAddDelete);
      roll_.RoleIndex = 0;
    }

    // The location: a boxed item is where its box is.
    if (box != 0) {
      // The box's roll hands back where the box stands through these two members. They are cleared
      // first so that a roll that sets neither reads as no place, and copied out before the next
      // rolls reuse roll_.
      roll_.BoxPlace = roll_.BoxRoom = 0;
      RollEntry(TListType::Box, box, false);
      const int32_t boxPlace = roll_.BoxPlace;
      const int32_t boxRoom = roll_.BoxRoom;
      int32_t parent = 0;
      // A box that stands at no place holds its items in the book's
      // unassigned place, as a change of the item and the full recovery
      // count them.
      RollEntry(TListType::Place, boxPlace, true);
      if (boxPlace > 0) parent = boxPlace;
      // The warning stops nothing: the room is still rolled, under parent 0.
      if (boxRoom > 0 && parent < 1) Warn("ERROR: No place for room [63]");
      if (boxRoom > 0) RollEntry(TListType::Room, boxRoom, false, parent);
    } else {
      // Rolled even when it is 0, so an item without a place counts in the unassigned one. An
      // unboxed item in place 2, room 3 and zone 0 rolls place 2, then room 3 under parent 2, and
      // no zone.
      RollEntry(TListType::Place, place, true);
      if (room > 0 && place < 1)
        Warn(fromRecord ? "ERROR: No place for room [59]" : "ERROR: No place for room [62]");
      RollEntry(TListType::Room, room, false, place);
      RollEntry(TListType::Zone, zone, false);
    }
    // A boxed item keeps a link to its own zone, which counts no total.
    if (Adding() && item.Zone.New > 0)
      crossSets_.Add(TListType::Zone, 0, item.Zone.New, Today.DateTime);
    RollUpWindows().RefreshListWindows({});

    if (!Adding()) {
      // The value history, then the links.
      zdb::TZDBTable& values = *DataMod->Values;
      values.SetIndexName(schema::values::PrimaryIndex);
      // The deleted history rows are not counted; only the link rows below go into deletedLinks_.
      DeleteRowsOfKey(values, {CurrentBookset, itemKey_},
                      {schema::values::Bookset, schema::values::ItemKey});
      zdb::TZDBTable& cross = *DataMod->Cross;
      cross.SetIndexName(schema::cross::ByItemIndex);
      deletedLinks_ += DeleteRowsOfKey(
          cross, {CurrentBookset, bookNo_, itemKey_},
          {schema::cross::Bookset, schema::cross::ItemBook, schema::cross::ItemKey});
    } else {
      crossSets_.Write(bookNo_, itemName_, true);
    }
    // Pictures left under the name go, for an addition as for a deletion.
    DeleteEntryImages('0', 0, 0, 0, itemKey_);
    CountDeletedLinks(deletedLinks_);
    // RollEntry touches only the letter, entry and parent, so roll_ still holds the item's own
    // signed amounts: plus for an addition, minus for a deletion.
    UpdateStatusTotals(status, bookNo_, roll_.Value, roll_.ClaimAmount, roll_.ItemCount);
  }

  // The change path.
  void Change() {
    TCurrentItem& item = CurrentItem;
    // These three are worked out before the first ChangeEntryTotals, which needs them to tell
    // whether an entry that stays the same has anything to roll.
    weightDelta_ = int64_t{item.NewTotalOunces} - item.OldTotalOunces;
    volumeDelta_ = int64_t{item.CubicInches.New} - item.CubicInches.Old;
    amountsChanged_ = item.CurrentValue.Changed() || item.PaidAmount.Changed() ||
                      item.ReplacementValue.Changed() || item.ClaimAmount.Changed();

    for (const TReference& r : kReferences) {
      roll_.RoleIndex = r.RoleIndex;
      const TIntPair& ref = item.*(r.Member);
      ChangeEntryTotals(ref.Old, ref.New, r.Letter, r.ZeroOnChange);
      if (r.Letter == TListType::Category || r.Letter == TListType::Policy ||
          ((r.Letter == TListType::Claim || r.Letter == TListType::Warranty) &&
           (ref.Old > 0 || ref.New > 0)))
        SetRefresh(r.Letter);
    }

    // The location, through the boxes' rows for a boxed item.
    oldPlace_ = item.Place.Old;
    // Kept as members because ChangeEntryTotals takes them as the parents of the old and new room.
    // They must have their final values, the box's place for a boxed item, before the location
    // loop starts.
    newPlace_ = item.Place.New;
    int32_t oldRoom = item.Room.Old, newRoom = item.Room.New;
    int32_t oldZone = item.Zone.Old, newZone = item.Zone.New;
    zdb::TZDBTable& lists20 = *DataMod->Lists20;
    lists20.SetIndexName(schema::lists::PrimaryIndex);
    // Replaces the item's own place, room and zone with those of the box it is in; without a box
    // they stay as the item has them. An item moved from place 2 into a box standing at place 4,
    // room 1 thus changes from place 2 to 4 and from room 0 to 1. A box whose row is missing
    // aborts the update, as its totals could not be placed.
    auto boxLocation = [&](int32_t box, const char* id, const char* which, int32_t& place,
                           int32_t& room, int32_t& zone) {
      if (box <= 0) return;
      if (!lists20.LocateKey({CurrentBookset, 0, "X", 0, box}))
        AbortRollUp(id, "FATAL ERROR HAS OCCURRED.",
                    std::string(which) + " BOX " + std::to_string(box) + " NOT FOUND.");
      place = Int(lists20, schema::lists::BoxPlace);
      room = Int(lists20, schema::lists::BoxRoom);
      zone = Int(lists20, schema::lists::BoxZone);
    };
    boxLocation(item.Box.Old, "0020", "OLD", oldPlace_, oldRoom, oldZone);
    boxLocation(item.Box.New, "0021", "NEW", newPlace_, newRoom, newZone);
    struct TLocation {
      TListType Letter;
      int32_t Old, New;
      bool WithZero;
    };
    for (const TLocation& l : {TLocation{TListType::Place, oldPlace_, newPlace_, true},
                               TLocation{TListType::Room, oldRoom, newRoom, false},
                               TLocation{TListType::Zone, oldZone, newZone, false},
                               TLocation{TListType::Box, item.Box.Old, item.Box.New, false}}) {
      // Zone is handled apart because its total and its link follow different numbers. An item put
      // from zone 3 into a box that stands in zone 3 passes 3 and 0 to ChangeEntryTotals, so the
      // zone's total loses it, while l.Old equals l.New and the link stays. Links are switched off
      // in that call, or the link would be deleted with the total.
      if (l.Letter == TListType::Zone) {
        // A boxed item counts in no zone, as its addition and deletion
        // have it; its link follows the zone it stands in.
        ChangeEntryTotals(item.Box.Old > 0 ? 0 : l.Old, item.Box.New > 0 ? 0 : l.New,
                          TListType::Zone, false, false);
        if (l.Old != l.New) {
          if (l.Old > 0) DeleteLink(TListType::Zone, 0, l.Old);
          if (l.New > 0) crossSets_.Add(TListType::Zone, 0, l.New, Today.DateTime);
        }
        continue;
      }
      ChangeEntryTotals(l.Old, l.New, l.Letter, l.WithZero);
      if (l.Old > 0 || l.New > 0) SetRefresh(l.Letter);
    }

    // The order matters. The links to drop were found under the Old name during the rolls above,
    // so the rename waits until then. Write looks under the New name, so it runs after the rename
    // and leaves alone a link that has just been moved there.
    RenameItemRows();
    crossSets_.Write(bookNo_, item.ItemName.New);
    CountDeletedLinks(deletedLinks_);
    RollUpWindows().RefreshListWindows({});
    RollUpWindows().RefreshItemLists();

    const TItemStatus oldStatus = ItemStatusOf(item.Status.Old);
    const TItemStatus newStatus = ItemStatusOf(item.Status.New);
    // With the status unchanged only differences are rolled, with a count of 0: a value going from
    // 100 to 120 adds 20. A difference in the claim amount alone is rolled only when the status is
    // Claim. With a changed status, the full old amounts leave one status and the full new ones
    // enter the other.
    if (oldStatus == newStatus) {
      if (item.CurrentValue.Changed() || item.ClaimAmount.Changed()) {
        const rtl::Currency value = item.CurrentValue.New - item.CurrentValue.Old;
        const rtl::Currency claim = item.ClaimAmount.New - item.ClaimAmount.Old;
        if (value != rtl::Currency() ||
            (newStatus == TItemStatus::Claim && claim != rtl::Currency()))
          UpdateStatusTotals(newStatus, bookNo_, value, claim, 0);
      }
    } else {
      UpdateStatusTotals(oldStatus, bookNo_, -item.CurrentValue.Old, -item.ClaimAmount.Old, -1);
      UpdateStatusTotals(newStatus, bookNo_, item.CurrentValue.New, item.ClaimAmount.New, 1);
    }
  }

  // Moves the item's totals of one reference from its Old entry to its New
  // one (or applies the changed amounts when the entry stays), and its link
  // with them unless told otherwise.
  void ChangeEntryTotals(int32_t oldNo, int32_t newNo, TListType letter, bool withZero,
                         bool links = true) {
    TCurrentItem& item = CurrentItem;
    const bool room = letter == TListType::Room;
    // A changed box counts as a move for place and room even when their numbers are equal, because
    // the roll carries the box as well. An item going from box 5 to box 6, both at place 4, is
    // taken out of place 4 with Box 5 and put back with Box 6.
    const bool sameEntry =
        oldNo == newNo && (item.Box.New == item.Box.Old || (letter != TListType::Place && !room));
    if (sameEntry) {
      const bool unchanged = volumeDelta_ == 0 && weightDelta_ == 0 && !amountsChanged_;
      if (!unchanged && (withZero || newNo >= 1)) {
        if (room && newNo > 0 && oldPlace_ < 1) Warn("ERROR: No place for room [80]");
        roll_.Letter = letter;
        roll_.Entry = newNo;
        roll_.Parent = room ? newPlace_ : 0;
        roll_.Box = item.Box.New;
        // The item stays in the entry, so the count doesn't change and the amounts are
        // differences, New less Old.
        roll_.ItemCount = 0;
        roll_.Value = item.CurrentValue.New - item.CurrentValue.Old;
        roll_.Paid = item.PaidAmount.New - item.PaidAmount.Old;
        roll_.Replacement = item.ReplacementValue.New - item.ReplacementValue.Old;
        roll_.ClaimAmount = item.ClaimAmount.New - item.ClaimAmount.Old;
        roll_.CubicInches = volumeDelta_;
        roll_.Ounces = weightDelta_;
        UpdateEntryTotals(roll_);
      }
      // Cleared on both ways out, since the last reference would otherwise leave its role 8 in
      // roll_ for the location's rolls.
      roll_.RoleIndex = 0;
      return;
    }
    if (withZero || oldNo > 0) {
      if (room && oldNo > 0 && oldPlace_ < 1) Warn("ERROR: No place for room [64]");
      roll_.Letter = letter;
      roll_.Entry = oldNo;
      roll_.Parent = room ? oldPlace_ : 0;
      // The old half must use the old box and, for a room, the old place, so that the totals are
      // taken from where they were once added.
      roll_.Box = item.Box.Old;
      roll_.ItemCount = -1;
      roll_.Value = -item.CurrentValue.Old;
      roll_.Paid = -item.PaidAmount.Old;
      roll_.Replacement = -item.ReplacementValue.Old;
      roll_.ClaimAmount = -item.ClaimAmount.Old;
      roll_.CubicInches = -int64_t{item.CubicInches.Old};
      roll_.Ounces = -schema::ItemOunces(item.Pounds.Old, item.Ounces.Old);
      UpdateEntryTotals(roll_);
      // A link doesn't record the role, so one link serves all roles that name the entity. If
      // buyer 12 is cleared while the owner is still 12, the buyer's total is rolled down but the
      // link stays.
      if (links && oldNo > 0 && (letter != TListType::Entity || !NamedInNewRoles(oldNo)))
        DeleteLink(letter, roll_.Parent, oldNo);
    }
    if (withZero || newNo >= 1) {
      if (room && newNo >= 1 && newPlace_ < 1) Warn("ERROR: No place for room [80]");
      roll_.Letter = letter;
      roll_.Entry = newNo;
      roll_.Parent = room ? newPlace_ : 0;
      roll_.Box = item.Box.New;
      roll_.ItemCount = 1;
      roll_.Value = item.CurrentValue.New;
      roll_.Paid = item.PaidAmount.New;
      roll_.Replacement = item.ReplacementValue.New;
      roll_.ClaimAmount = item.ClaimAmount.New;
      roll_.CubicInches = item.CubicInches.New;
      roll_.Ounces = schema::ItemOunces(item.Pounds.New, item.Ounces.New);
      UpdateEntryTotals(roll_);
      // The link is only gathered here and written after the rename. That way a link dropped by
      // the old half above, as when only the box changes, is put back under the New name.
      if (links && newNo > 0) crossSets_.Add(letter, roll_.Parent, newNo, Today.DateTime);
    }
    roll_.RoleIndex = 0;
  }

  // An entity keeps its link while another role of the item names it.
  bool NamedInNewRoles(int32_t entity) const {
    for (TIntPair TCurrentItem::*role : kItemRoles)
      if ((CurrentItem.*role).New == entity) return true;
    return false;
  }

  // The item's link to the entry (letter, parent, entry) of its Old name;
  // deleted and counted when there.
  void DeleteLink(TListType letter, int32_t parent, int32_t entry) {
    // The index is set on each call because the key below needs the primary one and other methods
    // leave Cross on ByItemIndex. A link that isn't there is passed over without counting, so an
    // entity dropped from two roles at once counts as one deleted link.
    zdb::TZDBTable& cross = *DataMod->Cross;
    cross.SetIndexName(schema::cross::PrimaryIndex);
    if (!cross.LocateKey({CurrentBookset, ToText(letter), parent, entry, bookNo_,
                          schema::KeyName(CurrentItem.ItemName.Old)}))
      return;
    cross.Delete();
    ++deletedLinks_;
  }

  // A changed name moves the item's links, pictures and value history; a
  // change of case alone retypes the name its links repeat.
  void RenameItemRows() {
    const TCurrentItem& item = CurrentItem;
    const std::string oldKey = schema::KeyName(item.ItemName.Old);
    const std::string newKey = schema::KeyName(item.ItemName.New);
    zdb::TZDBTable& cross = *DataMod->Cross;
    cross.SetIndexName(schema::cross::ByItemIndex);
    if (oldKey == newKey) {
      // A new case only: the links repeat the name as it is typed now.
      if (item.ItemName.Old == item.ItemName.New ||
          !cross.LocateKey({CurrentBookset, bookNo_, oldKey}))
        return;
      // Only ItemName is written, so the rows keep the key that the loop tests. Rows that already
      // have the new spelling are skipped without a write.
      for (; !cross.Eof() && Int(cross, schema::cross::Bookset) == CurrentBookset &&
             Int(cross, schema::cross::ItemBook) == bookNo_ &&
             Text(cross, schema::cross::ItemKey) == oldKey;
           cross.Next()) {
        if (Text(cross, schema::cross::ItemName) == item.ItemName.New) continue;
        cross.Edit();
        SetText(cross, schema::cross::ItemName, item.ItemName.New);
        cross.Post();
      }
      return;
    }
    // Each Post takes the row out of the old key, so the next LocateKey finds another one until
    // none is left. This ends only because the two keys differ, which the branch above has made
    // sure of; the loops for pictures and values work the same way.
    while (cross.LocateKey({CurrentBookset, bookNo_, oldKey})) {
      cross.Edit();
      SetText(cross, schema::cross::ItemKey, newKey);
      SetText(cross, schema::cross::ItemName, item.ItemName.New);
      cross.Post();
    }
    zdb::TZDBTable& images = *DataMod->Images;
    images.SetIndexName(schema::images::PrimaryIndex);
    while (images.LocateKey({CurrentBookset, 0, "0", 0, 0, oldKey})) {
      images.Edit();
      SetText(images, schema::images::SubjectItem, newKey);
      images.Post();
    }
    zdb::TZDBTable& values = *DataMod->Values;
    values.SetIndexName(schema::values::PrimaryIndex);
    while (values.LocateKey({CurrentBookset, oldKey})) {
      values.Edit();
      SetText(values, schema::values::ItemKey, newKey);
      values.Post();
    }
  }

  const TItemUpdate operation_;
  const int32_t bookNo_;
  // Read only by a deletion that takes its amounts from the Items row.
  const int32_t cubicInches_;
  const std::string itemName_;
  const std::string itemKey_;
  // One record reused for every roll: a member that a step doesn't set keeps its value from the
  // step before.
  TEntryRoll roll_;
  TCrossSets crossSets_;
  int32_t deletedLinks_ = 0;
  // The change path's deltas and the places of the old and new location.
  int64_t weightDelta_ = 0;
  int64_t volumeDelta_ = 0;
  bool amountsChanged_ = false;
  int32_t oldPlace_ = 0;
  int32_t newPlace_ = 0;
};

}  // namespace

// Inserts without looking for an existing link. When the row is refused, the exception goes to the
// caller, which has to cancel the pending row, as TCrossSets::Write does.
void InsertItemLink(zdb::TZDBTable& cross, TListType letter, int32_t parent, int32_t entry,
                    int32_t book, const std::string& itemKey, const std::string& itemName,
                    rtl::TDateTime stamp) {
  cross.Insert();
  SetInt(cross, schema::cross::Bookset, CurrentBookset);
  SetText(cross, schema::cross::ListType, ToText(letter));
  SetInt(cross, schema::cross::Parent, parent);
  SetInt(cross, schema::cross::Entry, entry);
  SetInt(cross, schema::cross::ItemBook, book);
  SetText(cross, schema::cross::ItemKey, itemKey);
  SetText(cross, schema::cross::ItemName, itemName);
  rowfields::Field(cross, schema::cross::CreatedAt)->SetAsDateTime(stamp);
  rowfields::Field(cross, schema::cross::ChangedAt)->SetAsDateTime(0);
  cross.Post();
}

void TCrossSets::Add(TListType letter, int32_t parent, int32_t entry, rtl::TDateTime stamp) {
  // The same link may be asked for several times, for instance by an entity in two roles. The
  // first one is kept with its stamp, and a repeat takes no slot, so it passes even when the array
  // is full.
  for (int i = 0; i < used_; ++i) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    if (s.Letter == letter && s.Parent == parent && s.Entry == entry) return;
  }
  // A full array aborts the update, since leaving the link out would make the links disagree with
  // the totals.
  if (used_ == static_cast<int>(slots_.size()))
    AbortRollUp("0040", "FATAL ERROR HAS OCCURRED.",
                "CROSS SET ARRAY EXCEEDED IN REFLECTITEMUPDATE.");
  slots_[static_cast<size_t>(used_++)] = {letter, parent, entry, stamp};
}

// The itemName becomes both the key and the spelling stored in the links. The gathered set is not
// emptied, so a caller that reuses it has to clear it first.
void TCrossSets::Write(int32_t bookNo, const std::string& itemName, bool added) const {
  if (used_ == 0) return;
  zdb::TZDBTable& cross = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(cross, schema::cross::PrimaryIndex);
  cross.SetIndexName(schema::cross::PrimaryIndex);
  const std::string itemKey = schema::KeyName(itemName);
  TRollUpTransaction transaction;
  for (int i = 0; i < used_; ++i) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    const std::vector<rtl::Variant> key = {CurrentBookset, ToText(s.Letter), s.Parent,
                                           s.Entry,        bookNo,           itemKey};
    if (!added) {
      if (cross.LocateKey(key)) continue;
      InsertItemLink(cross, s.Letter, s.Parent, s.Entry, bookNo, itemKey, itemName, s.Stamp);
      continue;
    }
    // For an added item the insert is tried first, which saves a lookup per link; the lookup is
    // made only after a refusal.
    try {
      InsertItemLink(cross, s.Letter, s.Parent, s.Entry, bookNo, itemKey, itemName, s.Stamp);
    } catch (const zdb::EZDBEngineError& e) {
      // Refused before anything was written, and the link is there: the
      // key check refused it. Anything else travels on.
      if (e.ErrorCode() != zdb::rcPrepareFailed) throw;
      // The pending row has to be dropped before the cursor can search. If the link isn't found
      // after all, the original exception goes on.
      cross.Cancel();
      if (!cross.LocateKey(key)) throw;
    }
  }
  transaction.Commit();
}

// A change takes both names from CurrentItem and uses neither itemName nor cubicInches; an
// addition or deletion works under itemName.
void ReflectItemUpdate(TItemUpdate operation, int32_t bookNo, int32_t cubicInches,
                       const std::string& itemName) {
  TItemReflection(operation, bookNo, cubicInches, itemName).Run();
}

}  // namespace app
