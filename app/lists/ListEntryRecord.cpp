/*
 * Adds, changes and deletes list entries, and carries their names and counts to the tables that
 * repeat them. Each of the service's three writes drops the editor's display buffer, opens one
 * roll-up transaction, does its work on Lists and the related tables, commits, and then puts the
 * cursor where the editor goes on showing. An exception on the way skips the commit, so the entry,
 * its counters and its copies stand or fall together. Rows are found through the ByName index,
 * whose key holds the name in its KeyName form. A list type adds its own fields and rows through
 * the service's hooks, which run inside the transaction.
 */
#include "app/lists/ListEntryRecord.h"

#include <stdexcept>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/LocationMoves.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/lists/ListChecks.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "schema/CrossFields.h"
#include "schema/DeliveredRows.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/SnapshotFields.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

namespace lists = schema::lists;
namespace sys = schema::system;

// The System row of the bookset, or the error that names it.
void LocateSystemRow() {
  // Besides testing for the row, this leaves DataMod->System standing on it, which Add relies on
  // when it edits the counters.
  if (!FindBooksetRecord(CurrentBookset, ""))
    throw std::runtime_error("the System row of bookset " + std::to_string(CurrentBookset) +
                             " is missing");
}

// The cursor on "ByName" at the entry's master row; the operation ends when
// it is gone (another window deleted it meanwhile).
zdb::TZDBTable& MasterRow(zdb::TZDBTable& lists, TListType letter, int32_t parent,
                          std::string_view name) {
  // A missing row is raised and not answered, so that Change and Delete leave before their commit.
  if (!LocateListEntry(lists, letter, parent, name))
    throw std::runtime_error("the list entry " + std::string(name) + " is missing");
  return lists;
}

// The editor's display row (a new entry's buffer in add mode) is not the
// row written.
void LeaveDisplayRow(zdb::TZDBTable& lists) {
  // Whatever was typed into the display buffer is dropped; the values to write come from the
  // TListEntry. The cursor must be out of insert or edit state before it is moved to the row that
  // is written.
  if (lists.State() == db::dsInsert || lists.State() == db::dsEdit) lists.Cancel();
}

void WriteCommonFields(zdb::TZDBTable& row, const TListEntry& entry) {
  // The key form and the name as typed are written together. If they drifted apart,
  // LocateListEntry would look for a key that the row does not have.
  rowfields::SetText(row, lists::UpperName, schema::KeyName(entry.Name));
  rowfields::SetText(row, lists::Name, entry.Name);
  rowfields::SetText(row, lists::Description, entry.Description);
}

}  // namespace

const TListCounters& ListCountersOf(TListType letter) {
  // Static, since the function answers a reference that callers hold while they work.
  static const TListCounters kCategory{sys::NextCategory, sys::CategoryCount};
  static const TListCounters kCondition{sys::NextCondition, sys::ConditionCount};
  static const TListCounters kPolicy{sys::NextPolicy, sys::PolicyCount};
  static const TListCounters kPlace{sys::NextPlace, sys::PlaceCount};
  static const TListCounters kEntity{sys::NextEntity, sys::EntityCount};
  static const TListCounters kRoom{sys::NextRoom, sys::RoomCount};
  static const TListCounters kZone{sys::NextZone, sys::ZoneCount};
  static const TListCounters kBox{sys::NextBox, sys::BoxCount};
  static const TListCounters kClaim{sys::NextClaim, sys::ClaimCount};
  static const TListCounters kWarranty{sys::NextWarranty, sys::WarrantyCount};
  switch (letter) {
    case TListType::Category:
      return kCategory;
    case TListType::Condition:
      return kCondition;
    case TListType::Policy:
      return kPolicy;
    case TListType::Place:
      return kPlace;
    case TListType::Entity:
      return kEntity;
    case TListType::Room:
      return kRoom;
    case TListType::Zone:
      return kZone;
    case TListType::Box:
      return kBox;
    case TListType::Claim:
      return kClaim;
    case TListType::Warranty:
      return kWarranty;
    default:
      break;
  }
  // Add and Delete fetch their counters before the transaction starts, so a letter that is no list
  // type fails with nothing written.
  throw std::invalid_argument(std::string("no list type ") + ToChar(letter));
}

bool LocateListEntry(zdb::TZDBTable& lists, TListType letter, int32_t parent,
                     std::string_view name) {
  // The index is switched only when another one is active. The key below has the parts of ByName
  // and would make no sense on a different index.
  if (lists.IndexName() != schema::lists::ByNameIndex)
    lists.SetIndexName(schema::lists::ByNameIndex);
  // The second part is the book: 0 is the master row, as opposed to the per-book copies of the
  // same entry. The parent comes before the name, so two places may each have a room called "Den".
  return lists.LocateKey({CurrentBookset, 0, ToText(letter), parent, schema::KeyName(name)});
}

TListEntry ReadListEntry(const zdb::TZDBTable& lists) {
  // Reads the fields that every list type shares. The key form of the name is left out because it
  // can be made again from Name.
  TListEntry entry;
  entry.Letter = static_cast<TListType>(rowfields::Letter(lists, lists::ListType));
  entry.Parent = rowfields::Int(lists, lists::Parent);
  entry.Number = rowfields::Int(lists, lists::Entry);
  entry.Name = rowfields::Text(lists, lists::Name);
  entry.Description = rowfields::Text(lists, lists::Description);
  entry.CreatedAt = rowfields::Date(lists, lists::CreatedAt);
  return entry;
}

bool ListEntryNameTaken(TListType letter, int32_t parent, std::string_view name) {
  // Uses Lists20 and not the editor's cursor, which holds the entry on display and perhaps an
  // unsaved new one. Moving that cursor for a name test would disturb what the window shows.
  zdb::TZDBTable& lists20 = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(lists20, schema::lists::ByNameIndex);
  return lists20.LocateKey({CurrentBookset, 0, ToText(letter), parent, schema::KeyName(name)});
}

bool IsEntryOf(const zdb::TZDBTable& lists, TListType letter, int32_t parent) {
  // Tells a caller that has moved the cursor whether it still stands on a master row of this list
  // or has run into a neighbouring one. Emptiness is tested first, as an empty table has no row to
  // read.
  return !lists.IsEmpty() && rowfields::Int(lists, lists::Bookset) == CurrentBookset &&
         rowfields::Int(lists, lists::Book) == 0 &&
         rowfields::Letter(lists, lists::ListType) == ToChar(letter) &&
         rowfields::Int(lists, lists::Parent) == parent;
}

TListRecordService::~TListRecordService() = default;

zdb::TZDBTable& TListRecordService::Cursor() const {
  // Without a cursor of its own, the service works on the shared Lists.
  return lists_ ? *lists_ : *DataMod->Lists;
}

void TListRecordService::Add(TListEntry& entry) {
  // The caller supplies the parent, the name and the description; the letter, number and creation
  // time are filled in here, in the caller's object.
  entry.Letter = letter_;
  const TListCounters& counters = ListCountersOf(letter_);
  LeaveDisplayRow(Cursor());
  TRollUpTransaction transaction;
  // The pair first, as every list type numbers its entries; the
  // transaction takes it back with the row when the row fails.
  LocateSystemRow();
  zdb::TZDBTable& system = *DataMod->System;
  try {
    system.Edit();
    // With Next at 42 and Count at 17, the entry gets number 42 and the row is posted with 43 and
    // 18.
    entry.Number = rowfields::Int(system, counters.Next);
    rowfields::SetInt(system, counters.Next, entry.Number + 1);
    rowfields::SetInt(system, counters.Count, rowfields::Int(system, counters.Count) + 1);
    system.Post();
  } catch (const db::EDatabaseError& e) {
    // A database error from this step gets a type of its own, so that a caller can tell it from a
    // failure to write the entry. A missing System row is raised before the try and keeps its own
    // error.
    throw EListCountersFailed(e.what());
  }

  zdb::TZDBTable& lists = Cursor();
  if (lists.IndexName() != schema::lists::ByNameIndex)
    lists.SetIndexName(schema::lists::ByNameIndex);
  entry.CreatedAt = rtl::Now();
  lists.Insert();
  // The defaults go in first, so that the values set below replace them where both touch a field.
  TDataMod::SetListEntryDefaults(lists);
  rowfields::SetInt(lists, lists::Bookset, CurrentBookset);
  rowfields::SetInt(lists, lists::Book, 0);
  rowfields::SetText(lists, lists::ListType, ToText(letter_));
  rowfields::SetInt(lists, lists::Parent, entry.Parent);
  rowfields::SetInt(lists, lists::Entry, entry.Number);
  WriteCommonFields(lists, entry);
  rowfields::SetText(lists, lists::Status, "1");
  rowfields::SetText(lists, lists::Creator, schema::kCreatorStamp);
  rowfields::SetDate(lists, lists::CreatedAt, entry.CreatedAt);
  // The list type's fields must be in the buffer before Post to be saved with the row. Its
  // separate rows follow after Post, when the entry's row and number exist.
  WriteOwnFields(lists, entry);
  lists.Post();
  AddOwnRows(entry);
  transaction.Commit();
  // Back to the new row, wherever AddOwnRows may have left the cursor.
  LocateListEntry(Cursor(), letter_, entry.Parent, entry.Name);
}

void TListRecordService::Change(const TListEntry& before, const TListEntry& after) {
  LeaveDisplayRow(Cursor());
  TRollUpTransaction transaction;
  // Found by the old name, which is the one the table still holds at this point.
  zdb::TZDBTable& lists = MasterRow(Cursor(), letter_, before.Parent, before.Name);
  lists.Edit();
  WriteCommonFields(lists, after);
  WriteOwnFields(lists, after);
  lists.Post();
  // The comparison is exact, so a change of letter case alone ("Bobby" to "BOBBY") is carried to
  // the copies too. A change in the list type's own fields skips this step and is left to
  // PropagateChange.
  if (before.Name != after.Name || before.Description != after.Description)
    PropagateListEntryName(after.Name, after.Description, letter_, after.Parent, after.Number);
  PropagateChange(before, after);
  transaction.Commit();
  // The key may have changed with the name, so the row is looked up under the new one.
  LocateListEntry(Cursor(), letter_, after.Parent, after.Name);
}

void TListRecordService::Delete(const TListEntry& entry) {
  const TListCounters& counters = ListCountersOf(letter_);
  LeaveDisplayRow(Cursor());
  TRollUpTransaction transaction;
  DeleteOwnRows(entry);
  DeleteEntryImages(ToChar(letter_), 0, entry.Parent, entry.Number, "");
  // Located just before the deletion, so it does not matter where the two steps above left the
  // cursor. A row that is already gone raises an error, and those steps are not committed.
  MasterRow(Cursor(), letter_, entry.Parent, entry.Name).Delete();
  if (!FindBooksetRecord(CurrentBookset, ""))
    AbortRollUp(missingSystemId_, "SYSTEM CONTROL RECORD NOT FOUND");
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  // The Next counter is left alone, so a number is not given out twice. With Next at 43 and Count
  // at 18, deleting entry 42 leaves 43 and 17, and the next addition gets 43.
  rowfields::SetInt(system, counters.Count, rowfields::Int(system, counters.Count) - 1);
  rowfields::SetInt(system, sys::EntriesDeleted, rowfields::Int(system, sys::EntriesDeleted) + 1);
  rowfields::SetFlag(system, sys::EntryWasDeleted, true);
  system.Post();
  // The per-book copies (none for an entry no item book uses).
  DeleteListEntryRow(entry.Parent, entry.Number, letter_);
  transaction.Commit();
  // The row after the deleted one, where the deletion left the cursor.
  zdb::TZDBTable& lists = Cursor();
  if (lists.IndexName() != schema::lists::ByNameIndex)
    lists.SetIndexName(schema::lists::ByNameIndex);
  // The deleted key is gone, so the search settles on the row after it: with Attic, Cellar and
  // Den, deleting Cellar leads to Den. After the last entry of a list, the cursor may stand
  // outside that list, which IsEntryOf can tell.
  lists.LocateNearestKey(
      {CurrentBookset, 0, ToText(letter_), entry.Parent, schema::KeyName(entry.Name)});
}

void RenameEntryInItems(const TItemNameLink& link, int32_t number, std::string_view newName,
                        int32_t parent) {
  // Besides answering, this test leaves Cross on the entry's first link, where the loop starts. An
  // entry without linked items needs no work.
  if (!EntryHasItemLinks(link.Letter, number, parent)) return;
  zdb::TZDBTable& cross = *DataMod->Cross;
  zdb::TZDBTable& items = *DataMod->Items;
  TDataMod::OpenOnFirstUse(items, schema::items::ByItemAllIndex);
  // The body runs before the test because the first link is already known to match. The walk ends
  // at the first Cross row that belongs to another entry.
  do {
    const std::string item = rowfields::Text(cross, schema::cross::ItemKey);
    if (!items.LocateKey({CurrentBookset, item}))
      AbortRollUp(link.MissingId, "ITEM = " + item + " NOT FOUND.");
    // The link and the item must agree before the name is overwritten. If Cross links the item to
    // entry 42 but the item holds 17, the operation is aborted and the item keeps its name.
    if (rowfields::Int(items, link.NumberField) != number)
      AbortRollUp(link.WrongId, std::string(link.Word) + " FOR ITEM " + item + " IS WRONG.");
    items.Edit();
    // Just the copied name changes; the item's entry number, and with it the link, stays as it is.
    rowfields::SetText(items, link.NameField, newName);
    items.Post();
    cross.Next();
  } while (IsItemLinkOf(cross, link.Letter, number, parent));
}

int32_t DeleteEntrySnapshots(TListType letter, int32_t parent, int32_t number) {
  zdb::TZDBTable& snapshot = *DataMod->Snapshot;
  TDataMod::OpenOnFirstUse(snapshot, schema::snapshot::ByTypeIndex);
  int32_t deleted = 0;
  // Each deletion removes the row found, so the same key is looked up again until none is left.
  // With three snapshots the fourth look-up fails and the answer is 3; with none it is 0.
  while (snapshot.LocateKey({ToText(letter), parent, number})) {
    snapshot.Delete();
    ++deleted;
  }
  return deleted;
}

}  // namespace app
