#include "app/datamodel/LocationMoves.h"

#include <string_view>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/ReflectItemUpdate.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Snapshots.h"
#include "platform/rtl/DateTime.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"
#include "schema/UnitPair.h"

namespace app {

using namespace rowfields;

namespace {

// Adds one to SC1760, the links deleted.
void CountDeletedLink() {
  if (!FindBooksetRecord(CurrentBookset, "")) return;
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  AddInt(system, schema::system::LinksDeleted, 1);
  system.Post();
}

// One item's part in the totals of the entries it is located at, signed:
// put in (+1) or taken out (-1).
struct TItemShare {
  int32_t Count = 0;
  rtl::Currency Value, Paid, Replacement;
  int64_t CubicInches = 0, Ounces = 0;
  bool Boxed = false;
  // The month of the snapshots written with it.
  int32_t Year = 0, Month = 0;

  // The share of the item row `items` stands on.
  static TItemShare Of(const zdb::TZDBTable& items, TShiftPhase phase, rtl::TDateTime stamp) {
    namespace it = schema::items;
    TItemShare share;
    const int sign = phase == TShiftPhase::TakeOut ? -1 : 1;
    share.Count = sign;
    share.CubicInches =
        sign * int64_t{ItemCubicInches(Int(items, it::HeightFeet), Int(items, it::HeightInches),
                                       Int(items, it::LengthFeet), Int(items, it::LengthInches),
                                       Int(items, it::WidthFeet), Int(items, it::WidthInches))};
    share.Ounces = sign * schema::ItemOunces(Int(items, it::Pounds), Int(items, it::Ounces));
    share.Value = Money(items, it::CurrentValue) * sign;
    share.Paid = Money(items, it::PaidAmount) * sign;
    share.Replacement = Money(items, it::ReplacementValue) * sign;
    share.Boxed = Int(items, it::Box) >= 1;
    uint16_t year = 0, month = 0, day = 0;
    rtl::DecodeDate(stamp, year, month, day);
    share.Year = year;
    share.Month = month;
    return share;
  }
};

// The share on the entry row `lists` is editing or inserting, as that
// letter keeps it, with the row's snapshot; nothing is posted.
void ApplyItemShare(zdb::TZDBTable& lists, TListType letter, const TItemShare& share,
                    bool withSize) {
  AddInt(lists, schema::lists::ItemCount, share.Boxed && IsOneOf(letter, "PRZ") ? 0 : share.Count);
  // SR1110 counts every item there, a zone's too.
  AddInt(lists, schema::lists::ItemsLocated, share.Count);
  if (letter == TListType::Zone) return;
  AddMoney(lists, schema::lists::CurrentValue, share.Value);
  AddMoney(lists, schema::lists::PaidAmount, share.Paid);
  AddMoney(lists, schema::lists::ReplacementValue, share.Replacement);
  if (letter == TListType::Place || letter == TListType::Room)
    AddInt(lists, share.Boxed ? schema::lists::BoxedItems : schema::lists::LooseItems, share.Count);
  if (withSize) ChangeEntrySize(lists, letter, share.CubicInches, share.Ounces);
  if (letter != TListType::Condition &&
      !(letter == TListType::Policy && Int(lists, schema::lists::Entry) == 0))
    UpdateEntrySnapshot(lists, share.Year, share.Month);
}

// One item taken out of or put into its location's entries.
class TLocationShift {
 public:
  TLocationShift(const std::string& itemName, TShiftPhase phase)
      : itemName_(itemName), phase_(phase) {}

  void Run() {
    TDataMod& dm = *DataMod;
    for (zdb::TZDBTable* cursor : {dm.Cross, dm.Items, dm.Snapshot})
      TDataMod::OpenOnFirstUse(*cursor, schema::kPrimaryIndexName);
    dm.Lists->SetIndexName(schema::lists::PrimaryIndex);
    dm.Items->SetIndexName(schema::items::ByItemAllIndex);
    stamp_ = rtl::Now();

    zdb::TZDBTable& items = *dm.Items;
    const std::string itemKey = schema::KeyName(itemName_);
    if (!items.LocateKey({CurrentBookset, itemKey}))
      AbortRollUp("0106", "ITEM '" + itemName_ + "' NOT FOUND.");
    book_ = Int(items, schema::items::Book);
    share_ = TItemShare::Of(items, phase_, stamp_);
    box_ = Int(items, schema::items::Box);
    place_ = Int(items, schema::items::Place);
    room_ = Int(items, schema::items::Room);
    zone_ = Int(items, schema::items::Zone);
    const std::string typedName = Text(items, schema::items::ItemName);

    TRollUpTransaction transaction;
    if (ShiftTotals()) ShiftLinks(itemKey, typedName);
    transaction.Commit();
  }

 private:
  // The entries' totals; false when a missing row ended the shift.
  bool ShiftTotals() {
    if (box_ < 1) {
      if (place_ < 1) {
        if (!ShiftEntryTotals(TListType::Place, book_, 0, true)) return false;
      } else {
        if (!ShiftBoth(TListType::Place, place_)) return false;
        if (room_ > 0 && !ShiftBoth(TListType::Room, room_)) return false;
      }
      // A loose item's zone counts it wherever the item has a place.
      if (zone_ > 0 && !ShiftEntryTotals(TListType::Zone, 0, zone_, false)) return false;
      return true;
    }
    zdb::TZDBTable& lists = *DataMod->Lists;
    if (!lists.LocateKey({CurrentBookset, 0, "X", 0, box_})) {
      ShowWarningBox("Serious error has occurred [003]",
                     "Box " + ListEntryName(TListType::Box, box_) + " not found ", 0, 0,
                     msgkind::Warning);
      return false;
    }
    // A boxed item is where its box is; its zone counts no total.
    place_ = Int(lists, schema::lists::BoxPlace);
    room_ = Int(lists, schema::lists::BoxRoom);
    zone_ = Int(lists, schema::lists::BoxZone);
    if (!ShiftBoth(TListType::Box, box_)) return false;
    if (place_ > 0) {
      if (!ShiftBoth(TListType::Place, place_)) return false;
      if (room_ > 0 && !ShiftBoth(TListType::Room, room_)) return false;
    }
    return true;
  }

  bool ShiftBoth(TListType letter, int32_t entry) {
    return ShiftEntryTotals(letter, 0, entry, true) && ShiftEntryTotals(letter, book_, entry, true);
  }

  // One entry row (book 0: the bookset level).
  bool ShiftEntryTotals(TListType letter, int32_t book, int32_t entry, bool withSize) {
    zdb::TZDBTable& lists = *DataMod->Lists;
    const int32_t parent = letter == TListType::Room ? place_ : 0;
    TRollUpTransaction transaction;
    if (lists.LocateKey({CurrentBookset, book, ToText(letter), parent, entry})) {
      if (book == 0)
        names_ = {Text(lists, schema::lists::UpperName), Text(lists, schema::lists::Name),
                  Text(lists, schema::lists::Description)};
      else
        names_ = {};
      lists.Edit();
    } else if (book == 0) {
      transaction.Commit();
      ShowWarningBox("Serious error has occurred [004]",
                     "Global List Type " + ToText(letter) + std::to_string(entry) + " NOT FOUND ",
                     0, 0, msgkind::Warning);
      return false;
    } else {
      InsertBookCopy(lists, book_, letter, parent, entry, names_);
      // A book's copy of a room names its place, as on the item road.
      if (letter == TListType::Room) SetInt(lists, schema::lists::RoomPlace, parent);
    }

    ApplyItemShare(lists, letter, share_, withSize);
    lists.Post();
    transaction.Commit();
    return true;
  }

  // PutIn inserts the item's links to its location, TakeOut deletes them.
  void ShiftLinks(const std::string& itemKey, const std::string& typedName) {
    zdb::TZDBTable& cross = *DataMod->Cross;
    cross.SetIndexName(schema::cross::PrimaryIndex);
    struct TLink {
      TListType Letter;
      int32_t Parent, Entry;
    };
    for (const TLink& link :
         {TLink{TListType::Box, 0, box_}, TLink{TListType::Place, 0, place_},
          TLink{TListType::Room, place_, room_}, TLink{TListType::Zone, 0, zone_}}) {
      if (link.Entry <= 0) continue;
      const bool there = cross.LocateKey(
          {CurrentBookset, ToText(link.Letter), link.Parent, link.Entry, book_, itemKey});
      if (phase_ == TShiftPhase::PutIn) {
        // A link there already stays as it is.
        if (!there)
          InsertItemLink(cross, link.Letter, link.Parent, link.Entry, book_, itemKey, typedName,
                         stamp_);
      } else if (there) {
        cross.Delete();
        CountDeletedLink();
      }
    }
  }

  const std::string itemName_;
  const TShiftPhase phase_;
  rtl::TDateTime stamp_ = 0;
  int32_t book_ = 0;
  TItemShare share_;
  int32_t box_ = 0, place_ = 0, room_ = 0, zone_ = 0;
  // The names of the bookset-level row read last, for a book's copy.
  TEntryNames names_;
};

}  // namespace

void ShiftItemLocationTotals(const std::string& itemName, TShiftPhase phase) {
  TLocationShift(itemName, phase).Run();
}

namespace {

// A book's copy of a place or a room (parent: the room's place) given one
// boxed item of that book more or less: its amounts, SR1110 and SR1130, its
// size and its snapshot; place 0 is the book's unassigned place, where a
// box without a place keeps its items' amounts. A missing copy is made from
// the bookset-level entry; serious error "0193" when that is missing too.
void ShiftBookLocationTotals(int32_t book, int32_t parent, int32_t entry, TListType letter,
                             const TItemShare& share) {
  zdb::TZDBTable& lists = *DataMod->Lists;
  if (lists.LocateKey({CurrentBookset, book, ToText(letter), parent, entry})) {
    lists.Edit();
  } else {
    TEntryNames names;
    if (entry != 0) {
      if (!lists.LocateKey({CurrentBookset, 0, ToText(letter), parent, entry}))
        AbortRollUp("0193", "Global List Type " + ToText(letter) + "-" + std::to_string(parent) +
                                "-" + std::to_string(entry) + " Not Found.");
      names = {Text(lists, schema::lists::UpperName), Text(lists, schema::lists::Name),
               Text(lists, schema::lists::Description)};
    }
    InsertBookCopy(lists, book, letter, parent, entry, names);
    // A book's copy of a room names its place, as on the item road.
    if (letter == TListType::Room) SetInt(lists, schema::lists::RoomPlace, parent);
  }
  ApplyItemShare(lists, letter, share, true);
  lists.Post();
}

// A link that is not where the item's numbers say: the movers stop with a
// serious error, the box editor warns and goes on.
void LinkMissing(const TBoxItemsMove& how, const char* abortId, const char* warning) {
  if (!how.Shown) AbortRollUp(abortId, "CROSS REFERENCE NOT FOUND");
  ShowMsgBox(warning, "", msgkind::Warning, msgbuttons::Ok);
}

}  // namespace

void MoveBoxContentsLocation(int32_t boxNo, const TBoxItemsMove& how) {
  TDataMod& dm = *DataMod;
  const rtl::TDateTime stamp = rtl::Now();
  zdb::TZDBTable& cross20 = *dm.Cross20;
  // The link of one item is found by its whole key: letter, parent, entry,
  // the item's book and name.
  TDataMod::OpenOnFirstUse(cross20, schema::cross::PrimaryIndex);
  zdb::TZDBTable& lists = *dm.Lists;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  if (!lists.LocateKey({CurrentBookset, 0, "X", 0, boxNo}))
    AbortRollUp("0121", "BOX '" + std::to_string(boxNo) + "' NOT FOUND.");
  const std::string boxName = Text(lists, schema::lists::Name);
  const int32_t newPlace = Int(lists, schema::lists::BoxPlace);
  const int32_t newRoom = Int(lists, schema::lists::BoxRoom);
  const int32_t newZone = Int(lists, schema::lists::BoxZone);
  const std::string placeName =
      newPlace > 0 ? ListEntryName(TListType::Place, newPlace) : std::string();
  const std::string roomName = newRoom > 0 ? RoomNameOf(newPlace, newRoom) : std::string();
  const std::string zoneName =
      newZone > 0 ? ListEntryName(TListType::Zone, newZone) : std::string();

  zdb::TZDBTable& cross = *dm.Cross;
  TDataMod::OpenOnFirstUse(cross, schema::cross::PrimaryIndex);
  if (!cross.LocateKey({CurrentBookset, "X", 0, boxNo})) return;
  zdb::TZDBTable& items = *dm.Items;
  TDataMod::OpenOnFirstUse(items, schema::items::ByItemAllIndex);
  lists.SetIndexName(schema::lists::PrimaryIndex);

  TRollUpTransaction transaction;
  // Moves the item's link of one letter from entry `from` (of parent
  // `oldParent`) to `to` (of `newParent`).
  auto moveLink = [&](TListType letter, int32_t oldParent, int32_t from, int32_t newParent,
                      int32_t to) {
    const int32_t book = Int(items, schema::items::Book);
    const std::string itemKey = Text(items, schema::items::UpperName);
    const std::vector<rtl::Variant> key = {CurrentBookset, ToText(letter), oldParent,
                                           from,           book,           itemKey};
    if (to > 0 && from != 0) {
      if (!cross20.LocateKey(key))
        return LinkMissing(how, "0117", "Cross Reference not found [140]");
      cross20.Edit();
      SetInt(cross20, schema::cross::Entry, to);
      if (letter == TListType::Room) SetInt(cross20, schema::cross::Parent, newParent);
      cross20.Post();
    } else if (to > 0) {
      InsertItemLink(cross20, letter, letter == TListType::Room ? newParent : 0, to, book, itemKey,
                     Text(items, schema::items::ItemName), stamp);
    } else if (from > 0) {
      if (!cross20.LocateKey(key))
        return LinkMissing(how, "0118", "Cross Reference not found [141]");
      cross20.Delete();
      CountDeletedLink();
    }
  };
  auto warn = [](const char* text) { ShowMsgBox(text, "", msgkind::Warning, msgbuttons::Ok); };
  while (!cross.Eof() && Int(cross, schema::cross::Bookset) == CurrentBookset &&
         Letter(cross, schema::cross::ListType) == 'X' && Int(cross, schema::cross::Parent) == 0 &&
         Int(cross, schema::cross::Entry) == boxNo) {
    const std::string itemKey = Text(cross, schema::cross::ItemKey);
    if (!items.LocateKey({CurrentBookset, itemKey}))
      AbortRollUp(how.MissingItemId, "ITEM = " + itemKey + " NOT FOUND.");
    const int32_t oldPlace = Int(items, schema::items::Place);
    const int32_t oldRoom = Int(items, schema::items::Room);
    const int32_t oldZone = Int(items, schema::items::Zone);
    if (Int(items, schema::items::Box) != boxNo)
      AbortRollUp(how.WrongBoxId, "BOX FOR ITEM " + itemKey + " IS WRONG.");
    const TBoxLocation* shown = how.Shown;
    const int32_t book = Int(items, schema::items::Book);
    items.Edit();
    SetText(items, schema::items::BoxName, boxName);
    // The item's totals in its book's copies leave where the box stood
    // (without a place: the book's unassigned place; without a room: none).
    auto shiftBook = [&](TListType letter, int32_t parent, int32_t entry, TShiftPhase phase) {
      if (entry > 0 || letter == TListType::Place)
        ShiftBookLocationTotals(book, parent, entry, letter, TItemShare::Of(items, phase, stamp));
    };

    if (shown && oldPlace != shown->Place) warn("Item mismatch with cross reference for place.");
    SetText(items, schema::items::PlaceName, placeName);
    if (oldPlace != newPlace) {
      moveLink(TListType::Place, 0, oldPlace, 0, newPlace);
      if (shown) {
        shiftBook(TListType::Place, 0, shown->Place, TShiftPhase::TakeOut);
        shiftBook(TListType::Place, 0, newPlace, TShiftPhase::PutIn);
      }
      SetInt(items, schema::items::Place, newPlace);
    }

    if (shown && (oldPlace != shown->Place || oldRoom != shown->Room))
      warn("Item mismatch with cross reference for room");
    SetText(items, schema::items::RoomName, roomName);
    // A room is a room of its place: the same number in another place is
    // another room.
    if (oldPlace != newPlace || oldRoom != newRoom) {
      moveLink(TListType::Room, oldPlace, oldRoom, newPlace, newRoom);
      if (shown) {
        shiftBook(TListType::Room, shown->Place, shown->Room, TShiftPhase::TakeOut);
        shiftBook(TListType::Room, newPlace, newRoom, TShiftPhase::PutIn);
      }
      SetInt(items, schema::items::Room, newRoom);
    }

    if (shown && oldZone != shown->Zone) warn("Item mismatch with cross reference for zone.");
    SetText(items, schema::items::ZoneName, zoneName);
    if (oldZone != newZone) {
      moveLink(TListType::Zone, 0, oldZone, 0, newZone);
      SetInt(items, schema::items::Zone, newZone);
    }
    items.Post();
    cross.Next();
  }
  transaction.Commit();
}

void DeleteListEntryRow(int32_t parent, int32_t number, TListType listLetter) {
  zdb::TZDBTable& lists20 = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(lists20, schema::lists::ByTypeNoIndex);
  const std::string letter = ToText(listLetter);
  int32_t deleted = 0;
  TRollUpTransaction transaction;
  // The bookset-level row and every book's copy share this key.
  if (lists20.LocateKey({CurrentBookset, letter, parent, number})) {
    while (!lists20.IsEmpty() && !lists20.Eof() &&
           Int(lists20, schema::lists::Bookset) == CurrentBookset &&
           static_cast<TListType>(Letter(lists20, schema::lists::ListType)) == listLetter &&
           Int(lists20, schema::lists::Parent) == parent &&
           Int(lists20, schema::lists::Entry) == number) {
      lists20.Delete();
      ++deleted;
    }
  }
  lists20.SetIndexName(schema::lists::PrimaryIndex);
  if (!FindBooksetRecord(CurrentBookset, "")) {
    transaction.Commit();
    ShowMsgBox("ERROR: Bookset not found [19]", "", msgkind::Warning, msgbuttons::Ok);
    return;
  }
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  AddInt(system, schema::system::EntriesDeleted, deleted);
  rowfields::Field(system, schema::system::EntryWasDeleted)->SetAsBoolean(true);
  system.Post();
  transaction.Commit();
}

}  // namespace app
