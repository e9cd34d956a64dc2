/*
 * Answers questions about list entries, rooms, books and item names by key searches on the data
 * module's shared cursors, so the index and row a search leaves behind are part of its result.
 * Look-ups of entries, item names and book figures ask the live TLookupMemo first and otherwise
 * search and note the answer, misses included. An entry that was found is also kept in lastFound,
 * from which ShowFoundListEntry can repeat the search when the memo had answered. The positioning
 * routines share one search driven by tables of index keys, and deleting pictures ends with an
 * update of the bookset's System row.
 */
#include "app/datamodel/Lookups.h"

#include <optional>
#include <utility>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/LookupMemo.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "platform/db/Field.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "schema/BooksFields.h"
#include "schema/DeliveredRows.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/ReportsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {
namespace {

// Dereferences the global pointer without a check, so the data module must exist before any
// look-up here is called.
TDataMod& DM() {
  return *DataMod;
}

using rowfields::Field;
using rowfields::Int;
using rowfields::Text;

// Opens Lists20 when closed; answers whether its index was the primary one.
bool OpenLists20() {
  // The index is asked for after the opening and before the caller changes it; EntryNumberByName
  // and ShowFoundListEntry use the answer to decide whether to put the primary index back.
  zdb::TZDBTable& lists20 = *DM().Lists20;
  if (!lists20.Active()) lists20.Open();
  return lists20.IndexName() == schema::lists::PrimaryIndex;
}

// The key fields of each index a positioning routine may meet.
struct TIndexKey {
  // Fields stand in the order of the index's key, because Position hands their values to LocateKey
  // by position.
  std::string_view Index;
  std::vector<schema::FieldSpec> Fields;
};
// The primary index must stay the first entry: Position takes the front of the table as the fields
// that identify one row. An index that is not listed here makes Position end the program when the
// target cursor is set to it.
const std::vector<TIndexKey>& ItemsKeys() {
  static const std::vector<TIndexKey> keys = {
      {schema::items::PrimaryIndex,
       {schema::items::Bookset, schema::items::Book, schema::items::UpperName}},
      {schema::items::ByBoxIndex,
       {schema::items::Bookset, schema::items::Book, schema::items::Box, schema::items::UpperName}},
      {schema::items::ByBoxAllIndex,
       {schema::items::Bookset, schema::items::Box, schema::items::UpperName}},
      {schema::items::ByCategoryIndex,
       {schema::items::Bookset, schema::items::Book, schema::items::Category,
        schema::items::UpperName}},
      {schema::items::ByItemAllIndex, {schema::items::Bookset, schema::items::UpperName}},
      {schema::items::ByPlaceIndex,
       {schema::items::Bookset, schema::items::Book, schema::items::Place,
        schema::items::UpperName}},
      {schema::items::ByRoomIndex,
       {schema::items::Bookset, schema::items::Book, schema::items::Place, schema::items::Room,
        schema::items::UpperName}},
  };
  return keys;
}
// As in ItemsKeys, the primary index comes first. ByType and ByTypeNo have no Book field, so
// Position has to check the book itself after a search on them.
const std::vector<TIndexKey>& ListsKeys() {
  static const std::vector<TIndexKey> keys = {
      {schema::lists::PrimaryIndex,
       {schema::lists::Bookset, schema::lists::Book, schema::lists::ListType, schema::lists::Parent,
        schema::lists::Entry}},
      {schema::lists::ByNameIndex,
       {schema::lists::Bookset, schema::lists::Book, schema::lists::ListType, schema::lists::Parent,
        schema::lists::UpperName}},
      {schema::lists::ByTypeIndex,
       {schema::lists::Bookset, schema::lists::ListType, schema::lists::Parent,
        schema::lists::UpperName}},
      {schema::lists::ByTypeNoIndex,
       {schema::lists::Bookset, schema::lists::ListType, schema::lists::Parent,
        schema::lists::Entry}},
  };
  return keys;
}

// True when the two cursors show rows equal in these fields.
bool SameFields(zdb::TZDBTable& a, zdb::TZDBTable& b,
                const std::vector<schema::FieldSpec>& fields) {
  // Comparing the values as text lets one loop serve number and text fields alike.
  for (const schema::FieldSpec& field : fields) {
    if (Field(a, field)->AsString() != Field(b, field)->AsString()) return false;
  }
  return true;
}

// Searches `target` for the row `source` shows, by the key of the target's
// index; false when it is not there. An index without a known key is a
// serious error. Some indexes leave out the book (Items "ByItemAll", Lists
// "ByType" and "ByTypeNo"), so that one key can hold the rows of several
// books: the walk goes on over the rows of that key to the source's own
// row, and stays on the first of them when none is.
bool Position(zdb::TZDBTable& source, zdb::TZDBTable& target, const std::vector<TIndexKey>& keys,
              std::string_view badIndexId, std::string_view badIndexText) {
  // The target keeps the index it has; only the key values are taken from the source, whose own
  // index does not matter.
  const std::string index = target.IndexName();
  const TIndexKey* primary = &keys.front();
  for (const TIndexKey& key : keys) {
    if (key.Index != index) continue;
    std::vector<rtl::Variant> values;
    values.reserve(key.Fields.size());
    for (const schema::FieldSpec& field : key.Fields)
      values.push_back(Field(source, field)->AsVariant());
    // Without a row for the key there is nothing to walk over, and the caller decides what a miss
    // means.
    if (!target.LocateKey(values)) return false;
    // A hit on the primary index needs no second check. On any other index the row may belong to
    // another book: with Items on ByItemAll and the source showing LAMP of book 3, the search may
    // stop at LAMP of book 1, which differs in Book, so the walk below goes on to book 3.
    if (&key == primary || SameFields(source, target, primary->Fields)) return true;
    // The walk ends at the first row whose index key differs, so it never runs past the rows that
    // share the key.
    for (target.Next(); !target.Eof() && SameFields(source, target, key.Fields); target.Next())
      if (SameFields(source, target, primary->Fields)) return true;
    // The walk has moved the cursor off the first matching row, so the search is repeated to
    // return to it.
    return target.LocateKey(values);
  }
  // Reached only when no entry of the table matches the target's index. ShowAbortBox does not
  // return, which is why no value follows.
  ShowAbortBox(std::string(badIndexId), std::string(badIndexText), index);
}

void PositionItems(zdb::TZDBTable& source, zdb::TZDBTable& target, std::string_view badIndexId,
                   std::string_view notFoundId) {
  // An item shown by one cursor and missing under the other is treated as an inconsistency in the
  // data, not as an ordinary miss.
  if (!Position(source, target, ItemsKeys(), badIndexId, "INVALID INDEX FOR ITEMS."))
    ShowAbortBox(std::string(notFoundId),
                 "ITEM " + Text(source, schema::items::UpperName) + " NOT FOUND.", "");
}

void PositionLists(zdb::TZDBTable& source, zdb::TZDBTable& target, std::string_view badIndexId,
                   std::string_view notFoundId, std::string_view typeLabel) {
  if (!Position(source, target, ListsKeys(), badIndexId, "INVALID INDEX FOR LIST TYPE.")) {
    ShowAbortBox(std::string(notFoundId),
                 "LIST TYPE " + Text(source, schema::lists::UpperName) + " NOT FOUND.",
                 std::string(typeLabel) + Text(source, schema::lists::ListType) + ".");
  }
}

}  // namespace

// With an errorId, a false result never reaches the caller, because ShowAbortBox raises. An empty
// errorId leaves the miss to the caller, as DeleteEntryImages does to report its own error.
bool FindBooksetRecord(int32_t bookset, std::string_view errorId) {
  if (DM().System->LocateKey({bookset})) return true;
  if (!errorId.empty()) {
    ShowNormalCursor();
    ShowAbortBox(std::string(errorId), "BOOKSET RECORD " + std::to_string(bookset) + " NOT FOUND",
                 "");
  }
  return false;
}

// Goes through ReadBookFigures, so a held answer serves here too and Books may then stand on
// another row.
std::string BookNameOf(int32_t bookNo) {
  TBookFigures book;
  if (!ReadBookFigures(bookNo, book)) return {};
  return book.Name;
}

// Always searches, as the held look-ups keep no book numbers by name, and leaves Books on ByName
// even after a miss.
int32_t BookNumberOf(std::string_view bookName) {
  zdb::TZDBTable& books = *DM().Books;
  books.SetIndexName(schema::books::ByNameIndex);
  if (!books.LocateKey({CurrentBookset, schema::KeyName(bookName)})) return -1;
  return Int(books, schema::books::Book);
}

namespace {

// The last look-up of an entry that found one: by name (Upper) or by
// number; Held when the answer came from the held look-ups, so that Lists20
// did not move to it.
struct TFoundEntry {
  bool Held = false;
  bool ByName = false;
  TListType Letter = TListType::None;
  int32_t Parent = 0;
  int32_t Number = 0;
  std::string Upper;
};
// Written only by look-ups that found an entry; a miss leaves the earlier entry in place.
TFoundEntry lastFound;
// The reset puts back a default entry, whose Held is false, so that ShowFoundListEntry then does
// nothing.
const TStateReset kLastFoundReset([] { lastFound = {}; });

// The name as typed of the entry (letter, parent, number) of book 0, on
// Lists20 set to its primary index.
std::string EntryNameByNumber(TListType letter, int32_t parent, int32_t number) {
  // The key below ends in the entry number, so the callers must have set the primary index first;
  // it is not set here.
  zdb::TZDBTable& lists20 = *DM().Lists20;
  TLookupMemo* memo = TLookupMemo::Held();
  if (memo) {
    bool found = false;
    // A null pointer means not known, so the search follows. An entry known to be missing gives a
    // pointer with found false, and the empty name noted for it is returned without a search.
    if (const std::string* name = memo->EntryName(letter, parent, number, found)) {
      if (found) lastFound = {true, false, letter, parent, number, {}};
      return *name;
    }
  }
  const bool found = lists20.LocateKey({CurrentBookset, 0, ToText(letter), parent, number});
  std::string name = found ? Text(lists20, schema::lists::Name) : std::string();
  if (memo) memo->NoteEntryName(letter, parent, number, found, name);
  if (found) lastFound = {false, false, letter, parent, number, {}};
  return name;
}

// The number of the entry (letter, subKey, name) of book 0 on Lists20's
// "ByName"; its index goes back to the primary one when it was there.
int32_t EntryNumberByName(TListType letter, int32_t subKey, std::string_view name) {
  // Must be read before the index changes below, since it decides which index the caller gets
  // back.
  const bool wasPrimary = OpenLists20();
  zdb::TZDBTable& lists20 = *DM().Lists20;
  const std::string upper = schema::KeyName(name);
  TLookupMemo* memo = TLookupMemo::Held();
  if (memo) {
    if (const std::optional<int32_t> known = memo->EntryNumber(letter, subKey, upper)) {
      // A search would leave Lists20 on ByName in this case, so the held answer sets it too and
      // callers see the same index either way.
      if (!wasPrimary) lists20.SetIndexName(schema::lists::ByNameIndex);
      // A known 0 means the entry does not exist, so it is returned but not remembered as found.
      if (*known > 0) lastFound = {true, true, letter, subKey, *known, upper};
      return *known;
    }
  }
  lists20.SetIndexName(schema::lists::ByNameIndex);
  int32_t number = 0;
  const bool found = lists20.LocateKey({CurrentBookset, 0, ToText(letter), subKey, upper});
  // The number is read while the cursor is still on ByName, before the index is switched back.
  if (found) number = Int(lists20, schema::lists::Entry);
  if (wasPrimary) lists20.SetIndexName(schema::lists::PrimaryIndex);
  // Also notes 0 after a miss, so that asking again for an absent name needs no search while the
  // table is unchanged.
  if (memo) memo->NoteEntryNumber(letter, subKey, upper, number);
  if (found) lastFound = {false, true, letter, subKey, number, upper};
  return number;
}

}  // namespace

std::string ListEntryName(TListType letter, int32_t number) {
  OpenLists20();
  // Set before the number is checked, so that Lists20 ends on the primary index even when 0 or
  // less gives an empty name.
  DM().Lists20->SetIndexName(schema::lists::PrimaryIndex);
  if (number <= 0) return {};
  return EntryNameByNumber(letter, 0, number);
}

int32_t ListEntryNumber(TListType letter, std::string_view name) {
  // Rooms are refused here because their names are searched under a place; RoomNumberOf passes
  // that place as the parent, while this search uses parent 0.
  if (!IsOneOf(letter, "CEILOPWXZ")) return 0;
  if (name == SeparatorText || name == schema::kUnassignedCategory.KeyName) return 0;
  return EntryNumberByName(letter, 0, name);
}

int32_t RoomNumberOf(int32_t placeNo, std::string_view roomName) {
  if (roomName == SeparatorText || placeNo <= 0) return 0;
  return EntryNumberByName(TListType::Room, placeNo, roomName);
}

// Like ListEntryName, sets the index before the checks, but searches with the place as parent.
std::string RoomNameOf(int32_t placeNo, int32_t roomNo) {
  OpenLists20();
  DM().Lists20->SetIndexName(schema::lists::PrimaryIndex);
  if (placeNo <= 0 || roomNo <= 0) return {};
  return EntryNameByNumber(TListType::Room, placeNo, roomNo);
}

void ShowFoundListEntry() {
  // When the last find was a real search, Lists20 was moved by it already and is left alone.
  if (!lastFound.Held) return;
  // Cleared first, so a second call does not search again.
  lastFound.Held = false;
  const bool wasPrimary = OpenLists20();
  zdb::TZDBTable& lists20 = *DM().Lists20;
  const std::string letter = ToText(lastFound.Letter);
  // Repeats the kind of search that the look-up would have made, including the index it would have
  // left: by name, ByName or back to primary; by number, primary.
  if (lastFound.ByName) {
    lists20.SetIndexName(schema::lists::ByNameIndex);
    lists20.LocateKey({CurrentBookset, 0, letter, lastFound.Parent, lastFound.Upper});
    if (wasPrimary) lists20.SetIndexName(schema::lists::PrimaryIndex);
  } else {
    lists20.SetIndexName(schema::lists::PrimaryIndex);
    lists20.LocateKey({CurrentBookset, 0, letter, lastFound.Parent, lastFound.Number});
  }
}

bool ItemNameTaken(std::string_view name) {
  zdb::TZDBTable& all = *DM().Items;
  TDataMod::OpenOnFirstUse(all, schema::items::ByItemAllIndex);
  const std::string upper = schema::KeyName(name);
  TLookupMemo* memo = TLookupMemo::Held();
  if (memo) {
    // Items is open and on its index by now, but its row has not moved.
    if (const std::optional<bool> known = memo->ItemNamed(upper)) return *known;
  }
  const bool taken = all.LocateKey({CurrentBookset, upper});
  if (memo) memo->NoteItemNamed(upper, taken);
  return taken;
}

bool ReadBookFigures(int32_t bookNo, TBookFigures& figures) {
  zdb::TZDBTable& books = *DM().Books;
  // Set before the memo is asked, so Books ends on the primary index whether or not a search is
  // made.
  books.SetIndexName(schema::books::PrimaryIndex);
  TLookupMemo* memo = TLookupMemo::Held();
  if (memo) {
    bool found = false;
    if (const TBookFigures* known = memo->Book(bookNo, found)) {
      if (found) figures = *known;
      return found;
    }
  }
  const bool found = books.LocateKey({CurrentBookset, bookNo});
  // The values are matched to TBookFigures by position, so their order must follow the order of
  // its members.
  if (found)
    figures = {Text(books, schema::books::Name), Int(books, schema::books::YearEndMonth),
               Int(books, schema::books::ItemCount),
               rowfields::Money(books, schema::books::CurrentValue)};
  // After a miss, figures still holds what the caller passed in; the found flag tells Book's later
  // callers not to use it.
  if (memo) memo->NoteBook(bookNo, found, figures);
  return found;
}

// The cursor named last is the source: Items moves to the row that Items20 shows. The three
// routines below are named the same way.
void PositionItemsOnItems20() {
  PositionItems(*DM().Items20, *DM().Items, "0152", "0153");
}
void PositionItems20OnItems() {
  PositionItems(*DM().Items, *DM().Items20, "0154", "0155");
}
void PositionListsOnLists20() {
  PositionLists(*DM().Lists20, *DM().Lists, "0156", "0157", "TYPE = CODE ");
}
void PositionLists30OnLists20() {
  PositionLists(*DM().Lists20, *DM().Lists30, "0162", "0163", "TYPE CODE = ");
}

void DeleteEntryImages(char letter, int32_t marker, int32_t subKey, int32_t number,
                       std::string_view name) {
  zdb::TZDBTable& images = *DM().Images;
  // Opened before the memo is asked, because ItemMayHavePictures needs Images open.
  TDataMod::OpenOnFirstUse(images, schema::images::PrimaryIndex);
  const std::string kind(1, letter);
  const std::string upperName = schema::KeyName(name);
  // An addition asks for every new item: the held look-ups know the names
  // that have pictures.
  if (TLookupMemo* memo = TLookupMemo::Held(); memo && letter == '0' && marker == 0 &&
                                               subKey == 0 && number == 0 &&
                                               !memo->ItemMayHavePictures(upperName))
    return;
  int32_t deleted = 0;
  // The search lands on a row of the subject, and the fields are fetched once for the whole loop,
  // as they follow the cursor from row to row.
  if (images.LocateKey({CurrentBookset, marker, kind, subKey, number, upperName})) {
    db::TField* fBookset = Field(images, schema::images::Bookset);
    db::TField* fMarker = Field(images, schema::images::Marker);
    db::TField* fKind = Field(images, schema::images::SubjectKind);
    db::TField* fSubKey = Field(images, schema::images::SubjectParent);
    db::TField* fNumber = Field(images, schema::images::SubjectNumber);
    db::TField* fName = Field(images, schema::images::SubjectItem);
    // The rows of the subject lie together on the index; Delete leaves the
    // cursor on the row after the one it removed.
    while (!images.IsEmpty() && !images.Eof()) {
      // All six key fields are checked on every row, since after a deletion the cursor may stand
      // on the next subject's row, which must be kept.
      if (fBookset->AsInteger() != CurrentBookset || fMarker->AsInteger() != marker ||
          fKind->AsString() != kind || fSubKey->AsInteger() != subKey ||
          fNumber->AsInteger() != number || fName->AsString() != upperName)
        break;
      images.Delete();
      ++deleted;
    }
  }
  // Without deleted rows the System row is neither searched nor written.
  if (deleted == 0) return;
  zdb::TZDBTable& system = *DM().System;
  if (!FindBooksetRecord(CurrentBookset, ""))
    ShowAbortBox("0175", "SYSTEM CONTROL RECORD NOT FOUND.", "");
  system.Edit();
  db::TField* count = Field(system, schema::system::PicturesDeleted);
  // Adds to the count already stored: with 5 there and 3 rows deleted now, it becomes 8.
  count->SetAsInteger(count->AsInteger() + deleted);
  Field(system, schema::system::PictureWasDeleted)->SetAsBoolean(true);
  system.Post();
}

void ClearReportsRow() {
  zdb::TZDBTable& reports = *DM().Reports;
  for (int i = 0; i < reports.FieldCount(); ++i) {
    db::TField* field = reports.Fields()[i];
    // Fields that are not stored in the table, such as calculated ones, are passed over.
    if (field->FieldKind() != db::fkData) continue;
    if (field->FieldName() == schema::reports::WrittenAt.Name) {
      field->SetAsDateTime(rtl::Now());
      continue;
    }
    rowfields::ClearToEmpty(field);
  }
}

}  // namespace app
