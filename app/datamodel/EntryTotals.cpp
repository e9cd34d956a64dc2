/*
 * Adds an item's contribution to the totals of one list entry, by two roads. UpdateEntryTotals
 * hands the roll to an open TTotalsBatch or turns it into adds for PostEntryAdds, which posts the
 * bookset-level row (book 0) through Lists and then, for some letters, the copy of the item's
 * book. PostEntryDelta reads the shared ItemDelta instead and posts a single row of Lists20 at the
 * level asked for. On both roads the row's new totals go into DataMod->SnapshotFigures before
 * UpdateSnapshot is called, and the row is posted after its snapshot, inside a TRollUpTransaction.
 */
#include "app/datamodel/EntryTotals.h"

#include <string_view>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/Measures.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Snapshots.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/TotalsBatch.h"
#include "schema/DeliveredRows.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"

namespace app {

using namespace rowfields;

namespace {

// The values stand in the order of the primary index, so that index must be selected before
// LocateKey. Book 0 names the bookset-level row: room 7 of place 3 is {CurrentBookset, 0, "R", 3,
// 7} there and has 2 in the second position for its copy in book 2.
std::vector<rtl::Variant> EntryKey(int32_t book, TListType letter, int32_t parent, int32_t entry) {
  return {CurrentBookset, book, ToText(letter), parent, entry};
}

// The figures a snapshot of a non-entity row takes.
TSnapshotFigures EntryFigures(const zdb::TZDBTable& lists) {
  // The initialiser goes by position: count, value, paid, replacement. The three amounts share a
  // type, so a swap would compile unnoticed.
  return {Int(lists, schema::lists::ItemCount), Money(lists, schema::lists::CurrentValue),
          Money(lists, schema::lists::PaidAmount), Money(lists, schema::lists::ReplacementValue)};
}

// Adds the four figures to the entity role's fields; answers them after.
TSnapshotFigures AddToRole(zdb::TZDBTable& lists, const TEntityRole& role, int32_t count,
                           rtl::Currency value, rtl::Currency paid, rtl::Currency replacement) {
  AddMoney(lists, role.Value, value);
  AddMoney(lists, role.Paid, paid);
  AddMoney(lists, role.Replacement, replacement);
  AddInt(lists, role.Count, count);
  // Read back after the adds, because a snapshot takes the role's new totals and not the change.
  return {Int(lists, role.Count), Money(lists, role.Value), Money(lists, role.Paid),
          Money(lists, role.Replacement)};
}

}  // namespace

void InsertBookCopy(zdb::TZDBTable& lists, int32_t book, TListType letter, int32_t parent,
                    int32_t entry, const TEntryNames& names) {
  lists.Insert();
  // The defaults go in first, so that the key and names set below stand over them.
  TDataMod::SetListEntryDefaults(lists);
  SetInt(lists, schema::lists::Bookset, CurrentBookset);
  SetInt(lists, schema::lists::Book, book);
  SetText(lists, schema::lists::ListType, ToText(letter));
  SetInt(lists, schema::lists::Parent, parent);
  SetInt(lists, schema::lists::Entry, entry);
  // Here the names argument is ignored. The unassigned place reaches this point from PostEntryAdds
  // without a bookset-level row having been read, so its roll carries no names from one. A policy
  // of entry 0 does take the names passed in.
  if (entry == 0 && (letter == TListType::Category || letter == TListType::Place)) {
    const schema::EntryZeroTexts& texts =
        letter == TListType::Place ? schema::kBookUnassignedPlace : schema::kBookUnassignedCategory;
    SetText(lists, schema::lists::UpperName, texts.KeyName);
    SetText(lists, schema::lists::Name, texts.Name);
    SetText(lists, schema::lists::Description, texts.Description);
  } else {
    SetText(lists, schema::lists::UpperName, names.KeyName);
    SetText(lists, schema::lists::Name, names.Name);
    SetText(lists, schema::lists::Description, names.Description);
  }
}

void ChangeEntrySize(zdb::TZDBTable& lists, TListType letter, int64_t cubicInches, int64_t ounces) {
  if (!IsOneOf(letter, "CLPRX")) return;
  if (Int(lists, schema::lists::Entry) == 0) {
    // The unassigned category and place keep no size.
    for (const schema::IntField& field : {schema::lists::CubicFeet, schema::lists::CubicInches,
                                          schema::lists::Pounds, schema::lists::Ounces})
      SetInt(lists, field, 0);
    return;
  }
  // A change of 0 leaves the stored pair as it is. Otherwise the carry goes into the larger unit:
  // at 1728 cubic inches to the foot, 1 foot 1700 inches plus 100 becomes 2 feet 72 inches.
  if (cubicInches != 0)
    AddToPair(lists, schema::lists::CubicFeet, schema::lists::CubicInches, cubicInches,
              kCubicInchesPerFoot);
  if (ounces != 0)
    AddToPair(lists, schema::lists::Pounds, schema::lists::Ounces, ounces, kOuncesPerPound);
}

namespace {

bool IsLocation(TListType letter) {
  return letter == TListType::Place || letter == TListType::Room;
}

// The adds on the Lists row being edited, with the row's snapshot for this
// month (of Today).
void ApplyEntryAdds(const TEntryRoll& roll, const TEntryAdds& adds) {
  zdb::TZDBTable& lists = *DataMod->Lists;
  TSnapshotFigures& figures = DataMod->SnapshotFigures;
  // Cleared at the start, so that a letter that takes no snapshot leaves zeros here and not the
  // figures of the row posted before.
  figures = {};
  const TListType letter = roll.Letter;
  const int32_t items = adds.Loose + adds.Boxed;
  if (letter == TListType::Entity) {
    // EntityRole indexes its array with RoleIndex - 1 and checks nothing, so the range has to be
    // tested before the call.
    if (roll.RoleIndex < 1 || roll.RoleIndex > 8) return;
    figures = AddToRole(lists, EntityRole(roll.RoleIndex), items, adds.Value, adds.Paid,
                        adds.Replacement);
    // The role letter keeps the snapshots of one entity's roles apart. Book and parent are 0,
    // since entities get no copy per book on this road.
    UpdateSnapshot(0, 0, Int(lists, schema::lists::Entry), Today.Year, Today.Month,
                   TListType::Entity, EntityRoleLetter(roll.RoleIndex), adds.SnapshotEvenWhenEmpty);
    return;
  }
  const bool location = IsLocation(letter);
  // A boxed item counts in its place and room through its box.
  AddInt(lists, schema::lists::ItemCount, location ? adds.Loose : items);
  // SR1110 counts every item there, in every type that counts its items.
  AddInt(lists, schema::lists::ItemsLocated, items);
  // Zones and conditions keep counts alone, so they leave before the amounts, the size and the
  // snapshot.
  if (letter == TListType::Zone || letter == TListType::Condition) return;
  if (location) {
    // With 2 loose and 3 boxed items a room gains 2 in ItemCount, 5 in ItemsLocated, 2 here and 3
    // in BoxedItems.
    AddInt(lists, schema::lists::LooseItems, adds.Loose);
    AddInt(lists, schema::lists::BoxedItems, adds.Boxed);
  }
  AddMoney(lists, schema::lists::CurrentValue, adds.Value);
  AddMoney(lists, schema::lists::PaidAmount, adds.Paid);
  AddMoney(lists, schema::lists::ReplacementValue, adds.Replacement);
  if (letter == TListType::Claim) AddMoney(lists, schema::lists::ClaimAmount, adds.ClaimAmount);
  const int32_t entry = Int(lists, schema::lists::Entry);
  ChangeEntrySize(lists, letter, adds.CubicInches, adds.Ounces);
  // The not-covered policy has its totals by now but takes no snapshot; its figures stay 0.
  if (letter == TListType::Policy && entry == 0) return;
  if (IsOneOf(letter, "CIPRWX")) {
    // Must follow the adds above, as it reads the totals from the row. Book and parent also come
    // from the row, which lets the same code serve the bookset-level row and a book's copy.
    figures = EntryFigures(lists);
    UpdateSnapshot(Int(lists, schema::lists::Book), Int(lists, schema::lists::Parent), entry,
                   Today.Year, Today.Month, letter, '0', adds.SnapshotEvenWhenEmpty);
  }
}

// The copy of the item's book: edited, or inserted from the list-entry
// defaults and the remembered names.
void UpdateBookEntryTotals(const TEntryRoll& roll, const TEntryAdds& adds) {
  zdb::TZDBTable& lists = *DataMod->Lists;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  const bool room = roll.Letter == TListType::Room;
  TRollUpTransaction transaction;
  // This moves the Lists cursor off the bookset-level row, so the caller must have posted that row
  // and saved its names in the roll. Both branches leave the cursor in a state where
  // ApplyEntryAdds can set fields.
  if (lists.LocateKey(EntryKey(roll.BookNo, roll.Letter, roll.Parent, roll.Entry)))
    lists.Edit();
  else
    InsertBookCopy(lists, roll.BookNo, roll.Letter, roll.Parent, roll.Entry, roll.Names);
  // A room's copy names its place.
  if (room) SetInt(lists, schema::lists::RoomPlace, roll.Parent);
  ApplyEntryAdds(roll, adds);
  lists.Post();
  transaction.Commit();
}

}  // namespace

// The whole count goes to one side: ItemCount 1 with Box 5 gives Boxed 1 and Loose 0, with Box 0
// the reverse. SnapshotEvenWhenEmpty keeps its default of false.
TEntryAdds AddsOf(const TEntryRoll& roll) {
  TEntryAdds adds;
  (roll.Box >= 1 ? adds.Boxed : adds.Loose) = roll.ItemCount;
  adds.Value = roll.Value;
  adds.Paid = roll.Paid;
  adds.Replacement = roll.Replacement;
  adds.ClaimAmount = roll.ClaimAmount;
  adds.CubicInches = roll.CubicInches;
  adds.Ounces = roll.Ounces;
  return adds;
}

// The count has to follow the same rule as ItemCount in ApplyEntryAdds: 2 loose and 3 boxed items
// answer 2 for a place or room and 5 for a box.
TSnapshotFigures SnapshotAdds(TListType letter, const TEntryAdds& adds) {
  const int32_t items = adds.Loose + adds.Boxed;
  return {IsLocation(letter) ? adds.Loose : items, adds.Value, adds.Paid, adds.Replacement};
}

void UpdateEntryTotals(TEntryRoll& roll) {
  // With a batch open nothing is posted here; the batch later posts its sums through
  // PostEntryAdds, which does not look for a batch and so cannot queue them again.
  if (TTotalsBatch* batch = TTotalsBatch::Open()) {
    batch->AddEntry(roll);
    return;
  }
  PostEntryAdds(roll, AddsOf(roll));
}

void PostEntryAdds(TEntryRoll& roll, const TEntryAdds& adds) {
  zdb::TZDBTable& lists = *DataMod->Lists;
  // Policies and categories have a bookset-level row for entry 0 as well. For the other letters
  // entry 0 means that the item names no entry, and apart from the place there is nothing to post.
  if (roll.Letter == TListType::Policy || roll.Letter == TListType::Category || roll.Entry != 0) {
    lists.SetIndexName(schema::lists::PrimaryIndex);
    // Located before the transaction starts, so a missing row ends the call with neither level
    // changed.
    if (!lists.LocateKey(EntryKey(0, roll.Letter, roll.Parent, roll.Entry))) {
      Warn("ERROR: Global list type not found [23]");
      return;
    }
    // Handed back through the roll, so that the caller can roll the item into the place and room
    // of its box.
    if (roll.Letter == TListType::Box) {
      roll.BoxPlace = Int(lists, schema::lists::BoxPlace);
      roll.BoxRoom = Int(lists, schema::lists::BoxRoom);
    }
    // Saved now because UpdateBookEntryTotals moves this same cursor and may need the names for a
    // new copy.
    roll.Names = {Text(lists, schema::lists::UpperName), Text(lists, schema::lists::Name),
                  Text(lists, schema::lists::Description)};
    // Spans both levels, so that the commit below comes after the book's copy has been posted too.
    TRollUpTransaction transaction;
    lists.Edit();
    ApplyEntryAdds(roll, adds);
    lists.Post();
    // Policies keep their copies per book too, the not-covered one included,
    // as the job road and the full recovery keep them.
    if (IsOneOf(roll.Letter, "XCPRI")) UpdateBookEntryTotals(roll, adds);
    transaction.Commit();
  } else if (roll.Letter == TListType::Place) {
    // The unassigned place is kept at book level only.
    UpdateBookEntryTotals(roll, adds);
  }
}

void PostEntryDelta(TListType listLetter, int32_t book, int32_t entry, int32_t year,
                    int32_t month) {
  const TItemDelta& delta = DataMod->ItemDelta;
  DataMod->SnapshotFigures = {};
  int32_t parent = 0;
  if (listLetter == TListType::Room) {
    parent = delta.Place;
    // The place is part of a room's key, so without one no room row can be addressed.
    if (parent < 1) {
      AbortRollUp("0048", "PLACE KEY " + std::to_string(parent) + " INVALID FOR ROOM.",
                  "ROOM NUMBER = " + std::to_string(entry));
    }
  }
  zdb::TZDBTable& lists = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(lists, schema::lists::PrimaryIndex);
  lists.SetIndexName(schema::lists::PrimaryIndex);
  const std::string letterText = ToText(listLetter);
  const std::string entryText = letterText + "-" + std::to_string(entry);
  TRollUpTransaction transaction;
  // Tries the row asked for first. If a book's copy is missing, the cursor goes to the book 0 row
  // for the names and then inserts the copy; if the book 0 row itself was asked for, there is
  // nothing to build it from.
  if (lists.LocateKey(EntryKey(book, listLetter, parent, entry))) {
    lists.Edit();
  } else if (book != 0) {
    if (!lists.LocateKey(EntryKey(0, listLetter, parent, entry)))
      AbortRollUp("0052", "GLOBAL LIST TYPE " + entryText + " NOT FOUND");
    // Taken before InsertBookCopy, whose Insert leaves the bookset-level row.
    const TEntryNames names = {Text(lists, schema::lists::UpperName),
                               Text(lists, schema::lists::Name),
                               Text(lists, schema::lists::Description)};
    InsertBookCopy(lists, book, listLetter, parent, entry, names);
  } else {
    AbortRollUp("0049", "GLOBAL LIST TYPE " + entryText + " NOT FOUND",
                "BOOK NUMBER = " + std::to_string(book) + ".");
  }
  // A book's copy of a room names its place, as on the item road.
  if (listLetter == TListType::Room && book != 0) SetInt(lists, schema::lists::RoomPlace, parent);

  if (listLetter == TListType::Place || listLetter == TListType::Room) {
    AddInt(lists, schema::lists::ItemsLocated, delta.ItemCount);
    // A boxed item raises ItemsLocated and BoxedItems but not ItemCount, the same split that
    // ApplyEntryAdds makes.
    if (delta.Box < 1) {
      AddInt(lists, schema::lists::ItemCount, delta.ItemCount);
      AddInt(lists, schema::lists::LooseItems, delta.ItemCount);
    } else {
      AddInt(lists, schema::lists::BoxedItems, delta.ItemCount);
    }
  } else if (listLetter != TListType::Entity) {
    AddInt(lists, schema::lists::ItemCount, delta.ItemCount);
    AddInt(lists, schema::lists::ItemsLocated, delta.ItemCount);
  }
  // Entities keep their amounts per role, further down; conditions and zones keep none.
  if (!IsOneOf(listLetter, "EOZ")) {
    AddMoney(lists, schema::lists::CurrentValue, delta.Value);
    AddMoney(lists, schema::lists::PaidAmount, delta.Paid);
    AddMoney(lists, schema::lists::ReplacementValue, delta.Replacement);
    DataMod->SnapshotFigures = EntryFigures(lists);
    if (IsOneOf(listLetter, "CLPRX") && entry > 0) {
      if (delta.CubicInches != 0) {
        // AddVolumeDelta changes its arguments in place and takes the change from ItemDelta, so
        // the pair passes through locals and is written back.
        int32_t feet = Int(lists, schema::lists::CubicFeet),
                inches = Int(lists, schema::lists::CubicInches);
        AddVolumeDelta(feet, inches);
        SetInt(lists, schema::lists::CubicFeet, feet);
        SetInt(lists, schema::lists::CubicInches, inches);
      }
      if (delta.Ounces != 0) {
        int32_t pounds = Int(lists, schema::lists::Pounds),
                ounces = Int(lists, schema::lists::Ounces);
        AddWeightDelta(pounds, ounces);
        SetInt(lists, schema::lists::Pounds, pounds);
        SetInt(lists, schema::lists::Ounces, ounces);
      }
    }
  }
  if (listLetter == TListType::Claim)
    AddMoney(lists, schema::lists::ClaimAmount, delta.ClaimAmount);
  const int32_t rowBook = Int(lists, schema::lists::Book);
  const int32_t rowParent = Int(lists, schema::lists::Parent);
  const int32_t rowEntry = Int(lists, schema::lists::Entry);
  // The delta's own month is passed on by neither call; a back-dated delta adds the monthly update
  // to the usual one.
  auto snapshot = [&](char role) {
    UpdateSnapshot(rowBook, rowParent, rowEntry, year, month, listLetter, role);
    if (BackdatedBefore(delta, year, month))
      UpdateMonthlySnapshot(rowBook, rowParent, rowEntry, year, month, listLetter, role);
  };
  if (listLetter == TListType::Entity) {
    // The entity receives the item in every role that names it, and each
    // of those roles' snapshots follows (one role's alone would leave the
    // others' behind their totals).
    for (int32_t index = 1; index <= 8; ++index) {
      // An entity 12 that is both maker and merchant matches at index 6 and 7, and gets the
      // snapshots "A" and "M".
      if (ItemDeltaEntity(delta, index) != rowEntry) continue;
      // The shared figures are overwritten at each match, so the snapshot has to follow before the
      // loop goes on.
      DataMod->SnapshotFigures = AddToRole(lists, EntityRole(index), delta.ItemCount, delta.Value,
                                           delta.Paid, delta.Replacement);
      snapshot(EntityRoleLetter(index));
    }
  } else if (!IsOneOf(listLetter, "LOZ")) {
    snapshot('0');
  }
  lists.Post();
  transaction.Commit();
}

}  // namespace app
