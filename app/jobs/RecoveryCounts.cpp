// Steps 2, 3, 5 and 6 of the full recovery: the counters of books and list
// types, the clearing of every entry's item totals, and the figures that
// places and rooms take from their boxes and rooms.
#include <string>
#include <string_view>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/jobs/FullRecovery.h"
#include "app/jobs/JobRows.h"
#include "app/jobs/Recovery.h"
#include "app/jobs/RecoveryEntries.h"
#include "platform/ui/Forms.h"
#include "schema/BooksFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

using namespace rowfields;

namespace {

// One list type's counters in System and the word its rows are named by.
struct TListCounter {
  TListType Letter;
  schema::IntField CountField;
  schema::IntField NextField;
  const char* Word;
};
// The position of a row here is also its index in TListCounts, and the Word is what the window
// shows before the entry's name.
constexpr TListCounter kListCounters[] = {
    {TListType::Category, schema::system::CategoryCount, schema::system::NextCategory, "Category "},
    {TListType::Condition, schema::system::ConditionCount, schema::system::NextCondition,
     "Condition "},
    {TListType::Policy, schema::system::PolicyCount, schema::system::NextPolicy, "Policy "},
    {TListType::Place, schema::system::PlaceCount, schema::system::NextPlace, "Place "},
    {TListType::Entity, schema::system::EntityCount, schema::system::NextEntity, "Entity "},
    {TListType::Room, schema::system::RoomCount, schema::system::NextRoom, "Room "},
    {TListType::Zone, schema::system::ZoneCount, schema::system::NextZone, "Zone "},
    {TListType::Box, schema::system::BoxCount, schema::system::NextBox, "Box "},
    {TListType::Claim, schema::system::ClaimCount, schema::system::NextClaim, "Claim "},
    {TListType::Warranty, schema::system::WarrantyCount, schema::system::NextWarranty, "Warranty "},
};

const TListCounter* CounterOf(TListType letter) {
  for (const TListCounter& c : kListCounters)
    if (c.Letter == letter) return &c;
  return nullptr;
}

struct TListCounts {
  int32_t Count[std::size(kListCounters)] = {};
  // Starts at 1 so that a type without entries gets 1 as its next number. A row added to the table
  // needs one more 1 here, or its type would start from 0.
  int32_t Next[std::size(kListCounters)] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// The item totals of an entry that a recount clears.
void ClearEntryTotals(TEntry& e) {
  // ClaimAmount, Rooms, Boxes and the role figures are left out; RecountListEntries clears those
  // by the entry's type.
  for (uint8_t f : {figure::Count, figure::Value, figure::Paid, figure::Replacement,
                    figure::AllItems, figure::Loose, figure::Boxed, figure::Usage,
                    figure::CubicFeet, figure::CubicInches, figure::Pounds, figure::Ounces})
    e.Clear(f);
}

}  // namespace

// Walks the bookset's books in primary key order, so the last positive number read gives the next
// one: books 1, 2 and 5 give a count of 3 and a next number of 6. A bookset without books gets 0
// and 1.
void TFullRecovery::RecountBooks() {
  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(schema::system::PrimaryIndex);
  if (!system.LocateKey({bookset_})) {
    BeepForMessage();
    ShowAbortBox("0025", "FATAL ERROR HAS OCCURRED.", "BOOKSET TO RECOVER NOT FOUND.");
  }
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::PrimaryIndex);
  int32_t count = 0, next = 1;
  if (books.LocateKey({bookset_})) {
    for (; !books.Eof() && Int(books, schema::books::Bookset) == bookset_; books.Next()) {
      const int32_t number = Int(books, schema::books::Book);
      if (number <= 0) continue;
      ++count;
      next = number + 1;
    }
  }
  system.Edit();
  jobrows::SetInt(system, schema::system::BookCount, count);
  jobrows::SetInt(system, schema::system::NextBook, next);
  jobrows::PostIfModified(system);
}

// Loads the bookset's list rows into entries_, and in the same pass counts the types and clears
// the totals that later steps add up again. The cleared figures change only in memory, while the
// counters go to System at the end.
void TFullRecovery::RecountListEntries() {
  zdb::TZDBTable& lists = *DataMod->Lists;
  // Kept as a fraction so that small tables work too: 3000 rows give a step per 100 rows, 45 rows
  // one per 2, and 10 rows one per row.
  const double rowsPerStep = lists.RecordCount() / 30.0;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  TListCounts counts;
  int32_t rows = 0;
  if (lists.LocateKey({bookset_})) {
    db::TField* bookset = rowfields::Field(lists, schema::lists::Bookset);
    for (; !lists.Eof() && bookset->AsInteger() == bookset_; lists.Next()) {
      TEntry& e = entries_.Read(lists);
      const TEntryKey& k = e.Key;
      // Read has already added the control row to entries_; it is only kept out of the counting
      // and clearing.
      const bool controlRow =
          k.Book == 0 && k.Letter == TListType::None && k.Parent == 0 && k.Number == 0;
      if (controlRow) continue;
      if (k.Book == 0) {
        if (const TListCounter* c = CounterOf(k.Letter)) {
          const size_t i = static_cast<size_t>(c - kListCounters);
          // Number 0 of a category or policy is not counted as an entry; for the other types it
          // is.
          if ((k.Letter != TListType::Category && k.Letter != TListType::Policy) || k.Number != 0)
            ++counts.Count[i];
          if (k.Letter == TListType::Room) {
            // Rooms sort by place first, so the last row need not hold the highest number: rooms 1
            // and 4 of place 1 and room 2 of place 2 give 5, where the last row alone would give
            // 3.
            if (k.Number + 1 > counts.Next[i]) counts.Next[i] = k.Number + 1;
          } else {
            counts.Next[i] = k.Number + 1;
          }
          window_.ShowWork(c->Word + e.Name + "...");
        }
      }
      if (k.Letter == TListType::Place) {
        // These clears depend on the type because the columns are shared: on a box the Rooms
        // column holds the number of its room, which a clear would wipe.
        e.Clear(figure::Rooms);
        e.Clear(figure::Boxes);
      } else if (k.Letter == TListType::Room) {
        e.Clear(figure::Boxes);
      }
      if (k.Letter == TListType::Claim) {
        // A claim that is no longer open keeps the totals it had (but
        // RebuildsClaim).
        if (RebuildsClaim(e.Status)) {
          e.Clear(figure::ClaimAmount);
          ClearEntryTotals(e);
        }
      } else {
        ClearEntryTotals(e);
        if (k.Letter == TListType::Entity)
          for (uint8_t f = figure::Roles; f < figure::Total; ++f) e.Clear(f);
      }
      // A stored key name is normalised again and an empty one is built from the name; a
      // difference is flagged for Write.
      const std::string key =
          e.KeyName.empty() ? schema::KeyName(e.Name) : schema::KeyName(e.KeyName);
      if (key != e.KeyName) {
        e.KeyName = key;
        e.KeyNameChanged = true;
      }
      if (++rows >= rowsPerStep && window_.ProgressBar->Position() < 100) {
        window_.StepProgress();
        rows = 0;
      }
    }
  }
  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(schema::system::PrimaryIndex);
  if (system.LocateKey({bookset_})) {
    system.Edit();
    for (size_t i = 0; i < std::size(kListCounters); ++i) {
      jobrows::SetInt(system, kListCounters[i].CountField, counts.Count[i]);
      jobrows::SetInt(system, kListCounters[i].NextField, counts.Next[i]);
    }
    jobrows::PostIfModified(system);
  }
  window_.Flush();
}

// Adds each box's totals to its place and its room. The boxes must have their own totals back by
// now, since RecountListEntries cleared them. A box worth 120.00 in room 3 of place 2 adds 120.00,
// one item and one box to both.
void TFullRecovery::AddBoxesToLocations() {
  auto addBoxTo = [&](const TEntry& box, TListType letter, int32_t number, int32_t subKey) {
    // A room is found under its place, a place under sub-key 0; a location with no entry is passed
    // over.
    TEntry* location = entries_.Find({0, letter, subKey, number});
    if (!location) return;
    location->AddCount(figure::Count, 1);
    for (uint8_t f : {figure::Value, figure::Paid, figure::Replacement})
      location->AddMoney(f, box.Money(f));
    location->AddCount(figure::Boxes, 1);
    location->AddPair(figure::CubicFeet,
                      schema::VolumePair{box.Now[figure::CubicFeet], box.Now[figure::CubicInches]});
    location->AddPair(figure::Pounds,
                      schema::WeightPair{box.Now[figure::Pounds], box.Now[figure::Ounces]});
  };
  zdb::TZDBTable& boxes = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(boxes, schema::lists::ByNameIndex);
  if (boxes.LocateKey({bookset_, 0, std::string("X")})) {
    for (; !boxes.Eof() && Int(boxes, schema::lists::Bookset) == bookset_ &&
           Int(boxes, schema::lists::Book) == 0 &&
           static_cast<TListType>(Letter(boxes, schema::lists::ListType)) == TListType::Box;
         boxes.Next()) {
      window_.ShowWork("Box " + Text(boxes, schema::lists::Name) + "...");
      // The row gives only the order, the name shown and the key; the figures come from the entry
      // in memory, where the new totals are.
      const TEntry* box = entries_.Find(
          {0, TListType::Box, Int(boxes, schema::lists::Parent), Int(boxes, schema::lists::Entry)});
      if (!box) continue;
      const int32_t place = box->Sr0090, room = box->Sr0100;
      if (place > 0) addBoxTo(*box, TListType::Place, place, 0);
      if (room > 0) addBoxTo(*box, TListType::Room, room, place);
    }
  }
  window_.StepProgressBy(5);
  window_.Flush();
}

// Adds one per room row to its place, starting from the zero that RecountListEntries left there;
// run without that, it would add to the stored count.
void TFullRecovery::CountRoomsPerPlace() {
  zdb::TZDBTable& rooms = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(rooms, schema::lists::ByNameIndex);
  if (rooms.LocateKey({bookset_, 0, std::string("R")})) {
    for (; !rooms.Eof() && Int(rooms, schema::lists::Bookset) == bookset_ &&
           Int(rooms, schema::lists::Book) == 0 &&
           static_cast<TListType>(Letter(rooms, schema::lists::ListType)) == TListType::Room;
         rooms.Next()) {
      window_.ShowWork("Room " + Text(rooms, schema::lists::Name) + "...");
      // The room's place is its key's sub-key, which SR0090 repeats.
      const int32_t place = Int(rooms, schema::lists::Parent);
      if (place <= 0) continue;
      if (TEntry* p = entries_.Find({0, TListType::Place, 0, place})) p->AddCount(figure::Rooms, 1);
    }
  }
  window_.AdvanceProgressTo(100);
  window_.Flush();
}

}  // namespace app
