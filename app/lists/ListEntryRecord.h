// The record services of the list editors: an entry in memory (TListEntry)
// and the rows it is stored in. A list editor edits a TListEntry; one
// record service per list type (a TListRecordService) loads it from the
// entry's bookset-level Lists row and stores it:
//
//   Add     the System pair (next number + 1, count + 1), the Lists row with
//           the list-row defaults and the entry's fields, the type's own rows
//   Change  the Lists row's name, upper-case name and description (and the
//           type's own fields), the per-book copies, the type's own
//           propagation of a new name (the items' stored names)
//   Delete  the type's dependent rows (snapshots), the entry's pictures,
//           the Lists row, the System count - 1, SC1730 + 1, SC1810, and
//           any per-book copy (DeleteListEntryRow)
//
// Each runs in one TRollUpTransaction: the file holds the whole operation
// or none of it. A failure (a database error, a serious error raised by
// ShowAbortBox) cancels the pending edits of every cursor, rolls back and
// travels on to the editor; a failed addition therefore leaves the System
// count and next number as they were. What the windows show of a change
// (name caches, the item editor's drop-downs, the browsers, the journal) is
// the editor's, after the service returned.
//
// A service writes the entry's row through its cursor on Lists (Cursor():
// the editor's, DataMod->Lists unless the editor's maker gave it another,
// such as Lists30) and leaves that cursor on "ByName" on the entry written
// (Add, Change) or on the row after the deleted one; Lists20 serves the
// name look-ups.
//
// Threads: the GUI thread only; the data module's cursors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/datamodel/Codes.h"
#include "platform/db/Errors.h"
#include "platform/rtl/DateTime.h"
#include "schema/Field.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// An entry as the editor holds it: its key and the fields every list type
// has. The type's own fields are its editor's (written through the hooks).
struct TListEntry {
  TListType Letter = TListType::Category;
  int32_t Parent = 0;  // the place of a room, else 0
  int32_t Number = 0;
  std::string Name;  // as typed; SR0040 is its upper case
  std::string Description;
  rtl::TDateTime CreatedAt = 0;
};

// An addition whose System pair (next number, count) the database refused:
// nothing of the addition is in the file.
class EListCountersFailed : public db::EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// The System row's next-number and count fields of a list type.
struct TListCounters {
  schema::IntField Next;
  schema::IntField Count;
};
// C, O, I, P, E, R, Z, X, L, W; raises for another letter.
const TListCounters& ListCountersOf(TListType letter);

// The cursor on Lists on "ByName" at the bookset-level entry of that name
// (case ignored); nothing moves when there is none.
bool LocateListEntry(zdb::TZDBTable& lists, TListType letter, int32_t parent,
                     std::string_view name);
// The common fields of the row a cursor on Lists stands on.
TListEntry ReadListEntry(const zdb::TZDBTable& lists);
// A bookset-level entry of that name exists (Lists20 on "ByName").
bool ListEntryNameTaken(TListType letter, int32_t parent, std::string_view name);
// The row a cursor on Lists stands on is a bookset-level entry of the
// letter and parent in the current bookset.
bool IsEntryOf(const zdb::TZDBTable& lists, TListType letter, int32_t parent);

class TListRecordService {
 public:
  // missingSystemId: the serious error of a deletion that finds no System
  // row of the bookset.
  explicit TListRecordService(TListType letter, const char* missingSystemId = "0174")
      : letter_(letter), missingSystemId_(missingSystemId) {}
  virtual ~TListRecordService();
  TListRecordService(const TListRecordService&) = delete;
  TListRecordService& operator=(const TListRecordService&) = delete;

  TListType Letter() const { return letter_; }
  const char* MissingSystemId() const { return missingSystemId_; }
  // The cursor on Lists it writes through (null: DataMod->Lists).
  void SetCursor(zdb::TZDBTable* lists) { lists_ = lists; }
  zdb::TZDBTable& Cursor() const;

  // The entry's number is given here; CreatedAt is set to now.
  void Add(TListEntry& entry);
  // `before` is the entry as loaded (its number and old name), `after` the
  // edited one; nothing is written when nothing differs.
  void Change(const TListEntry& before, const TListEntry& after);
  void Delete(const TListEntry& entry);
  // The other list types whose rows the last Delete changed (their open
  // browsers show it at the next refresh pass); empty here.
  virtual std::string DeleteTouched() const { return {}; }

 protected:
  // ---- Hooks of a list type, each inside the operation's transaction.
  // The type's own fields into the Lists row being inserted or edited.
  virtual void WriteOwnFields(zdb::TZDBTable& /*lists*/, const TListEntry& /*entry*/) {}
  // The type's own rows of a new entry, after its Lists row was posted.
  virtual void AddOwnRows(const TListEntry& /*entry*/) {}
  // A new name (or description) reached the master row and its copies: the
  // type's own propagation (the items' stored names).
  virtual void PropagateChange(const TListEntry& /*before*/, const TListEntry& /*after*/) {}
  // The rows that belong to the entry only, before its pictures and row go.
  virtual void DeleteOwnRows(const TListEntry& /*entry*/) {}

 private:
  TListType letter_;
  const char* missingSystemId_;
  zdb::TZDBTable* lists_ = nullptr;
};

// The items' stored name of an entry that got a new name: for every Cross
// row of the entry (bookset, letter, parent, number; the parent is a room's
// place, else 0) the item it links (Items on
// "ByItemAll") gets the new name in `nameField`. Serious errors: `missingId`
// "ITEM = <key> NOT FOUND." when an item is missing, `wrongId` "<WORD> FOR
// ITEM <key> IS WRONG." when its `numberField` is not the entry's number.
struct TItemNameLink {
  TListType Letter;
  schema::IntField NumberField;
  schema::TextField NameField;
  const char* MissingId;
  const char* WrongId;
  const char* Word;  // "CATEGORY", "PLACE", "ROOM", "ZONE"
};
void RenameEntryInItems(const TItemNameLink& link, int32_t number, std::string_view newName,
                        int32_t parent = 0);

// Deletes the Snapshot rows of one entry, of every book, role and year
// (Snapshot on "ByType"); the number deleted.
int32_t DeleteEntrySnapshots(TListType letter, int32_t parent, int32_t number);

}  // namespace app
