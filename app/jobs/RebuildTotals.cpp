// Step 4 of the full recovery: the items of every book walked once, in key
// order, rebuilding from them alone the totals of the entries they refer to
// (at bookset level and in the copies of their book), the cross
// references, each book's totals and the bookset's, the references that
// name entries no longer there, and the entry names and box locations the
// items repeat.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/jobs/FullRecovery.h"
#include "app/jobs/ItemFigures.h"
#include "app/jobs/JobRows.h"
#include "app/jobs/JobWrites.h"
#include "app/jobs/Recovery.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Forms.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/DeliveredRows.h"
#include "schema/ItemsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

[[noreturn]] void BooksetMissing(int32_t bookset, const char* errorId) {
  ShowWarningBox("BOOKSET REQUIRED FOR RECOVERY", "NOT FOUND.", 0, 54, msgkind::Warning);
  BeepForMessage();
  ShowAbortBox(errorId, "RECOVERY PROCESS HAS FAILED.",
               "BOOKSET " + std::to_string(bookset) + " NOT FOUND.");
}

// The reference fields of an item: the number, and for the locations the
// name the item repeats from its entry.
struct TReferenceField {
  const schema::IntField* Number;
  const schema::TextField* Name;  // or nullptr
};
enum TReferenceSlot : uint8_t {
  rCategory,
  rBox,
  rZone,
  rPlace,
  rRoom,
  rPolicy,
  rCondition,
  rClaim,
  rWarranty,
  rRoles,  // the eight entity roles, in roll-up order
  rCount = rRoles + 8
};
const std::array<TReferenceField, rCount>& ReferenceFields() {
  static const std::array<TReferenceField, rCount> fields = [] {
    std::array<TReferenceField, rCount> f{};
    f[rCategory] = {&schema::items::Category, nullptr};
    f[rBox] = {&schema::items::Box, &schema::items::BoxName};
    f[rZone] = {&schema::items::Zone, &schema::items::ZoneName};
    f[rPlace] = {&schema::items::Place, &schema::items::PlaceName};
    f[rRoom] = {&schema::items::Room, &schema::items::RoomName};
    f[rPolicy] = {&schema::items::Policy, nullptr};
    f[rCondition] = {&schema::items::Condition, nullptr};
    f[rClaim] = {&schema::items::Claim, nullptr};
    f[rWarranty] = {&schema::items::Warranty, nullptr};
    for (int32_t role = 1; role <= 8; ++role)
      f[rRoles + role - 1] = {&EntityRole(role).ItemField, nullptr};
    return f;
  }();
  return fields;
}

// The links of an item, in the order they are collected: letter, the
// reference slot and, for a room, the slot of its place.
struct TLinkOrder {
  TListType Letter;
  uint8_t Slot;
};
constexpr TLinkOrder kLinkOrder[] = {
    {TListType::Category, rCategory},   {TListType::Box, rBox},
    {TListType::Zone, rZone},           {TListType::Room, rRoom},
    {TListType::Place, rPlace},         {TListType::Entity, rRoles + 6},
    {TListType::Policy, rPolicy},       {TListType::Entity, rRoles + 4},
    {TListType::Condition, rCondition}, {TListType::Entity, rRoles + 0},
    {TListType::Entity, rRoles + 1},    {TListType::Entity, rRoles + 2},
    {TListType::Entity, rRoles + 7},    {TListType::Claim, rClaim},
    {TListType::Warranty, rWarranty},   {TListType::Entity, rRoles + 3},
    {TListType::Entity, rRoles + 5},
};

std::string ItemKey(int32_t book, std::string_view name) {
  std::string key(reinterpret_cast<const char*>(&book), sizeof book);
  key.append(name);
  return key;
}

}  // namespace

struct TFullRecovery::TItemWalk {
  TJobWrites writes;
  // Items fields.
  TItemFigureFields figureFields;
  std::array<db::TField*, rCount> numberFields{};
  std::array<db::TField*, rCount> nameFields{};
  db::TField *bookset = nullptr, *book = nullptr, *key = nullptr, *typed = nullptr;

  // The item walked: its references as they are to be stored and whether
  // the row changes.
  int32_t Book = 0;
  std::array<int32_t, rCount> Numbers{};
  std::array<std::string, rCount> Names{};
  bool Changed = false;
  bool Boxed = false;
  TItemFigures Item;
  // The bookset-level entry the last reference found.
  TEntry* Current = nullptr;

  TBookTotals BookTotals;
  TBookTotals BooksetTotals;
  int32_t Books = 0;
  int32_t NextBook = 1;
  int64_t ItemsWalked = 0;

  double ItemsPerStep = 0;
  int32_t StepCounter = 0;

  // The links every item is to have.
  struct TLink {
    TListType Letter;
    int32_t Parent;
    int32_t Number;
    bool Seen;
  };
  struct TLinkedItem {
    int32_t Book;
    std::string Key;  // IT0020
    std::string Typed;
    uint32_t First;
    uint8_t Count;
    rtl::TDateTime Created;
  };
  std::vector<TLink> Links;
  std::vector<TLinkedItem> LinkedItems;
  std::unordered_map<std::string, uint32_t> ByItem;

  void Bind(const zdb::TZDBTable& items) {
    figureFields.Bind(items);
    const auto& fields = ReferenceFields();
    for (size_t i = 0; i < fields.size(); ++i) {
      numberFields[i] = rowfields::Field(items, *fields[i].Number);
      nameFields[i] = fields[i].Name ? rowfields::Field(items, *fields[i].Name) : nullptr;
    }
    bookset = rowfields::Field(items, schema::items::Bookset);
    book = rowfields::Field(items, schema::items::Book);
    key = rowfields::Field(items, schema::items::UpperName);
    typed = rowfields::Field(items, schema::items::ItemName);
  }
};

int32_t TFullRecovery::CheckEntryReference(TItemWalk& walk, TListType letter, int32_t subKey,
                                           int32_t number) {
  const bool numberZeroKept = letter == TListType::Policy || letter == TListType::Category;
  if (number == 0 && !numberZeroKept) return 0;
  if (TEntry* entry = entries_.Find({0, letter, subKey, number})) {
    walk.Current = entry;
    return number;
  }
  if (number != 0) {
    walk.Changed = true;
    if (!numberZeroKept) return 0;
    if (TEntry* unassigned = entries_.Find({0, letter, 0, 0})) {
      walk.Current = unassigned;
      return 0;
    }
  }
  // The unassigned category or the not-covered policy is missing: it is
  // made, with the first item it counts.
  TEntry& made = entries_.Make({0, letter, 0, 0});
  made.SetTexts(letter == TListType::Policy ? schema::kNotCoveredPolicy
                                            : schema::kUnassignedCategory);
  walk.Current = &made;
  return 0;
}

namespace {

// One item into one entry (the row of the bookset or of the book).
void AddItemToEntry(TEntry& entry, TListType letter, const TItemFigures& item, bool boxed,
                    int32_t roleIndex) {
  if (letter == TListType::Entity) {
    if (roleIndex < 1 || roleIndex > 8) return;
    const uint8_t role = figure::Role(roleIndex);
    entry.AddMoney(role, item.Value);
    entry.AddMoney(role + 1, item.Paid);
    entry.AddMoney(role + 2, item.Replacement);
    entry.AddCount(role + 3, 1);
    return;
  }
  if (letter != TListType::Place && letter != TListType::Room) {
    entry.AddCount(figure::Count, 1);
    entry.AddCount(figure::AllItems, 1);
  } else if (boxed) {
    entry.AddCount(figure::AllItems, 1);
    entry.AddCount(figure::Boxed, 1);
  } else {
    entry.AddCount(figure::Count, 1);
    entry.AddCount(figure::AllItems, 1);
    entry.AddCount(figure::Loose, 1);
  }
  if (letter == TListType::Condition || letter == TListType::Zone) {
    // Conditions and zones count their items only.
    for (uint8_t f :
         {figure::Value, figure::Paid, figure::Replacement, figure::CubicFeet, figure::CubicInches})
      entry.Clear(f);
    return;
  }
  entry.AddMoney(figure::Value, item.Value);
  entry.AddMoney(figure::Paid, item.Paid);
  entry.AddMoney(figure::Replacement, item.Replacement);
  if (letter == TListType::Claim) entry.AddMoney(figure::ClaimAmount, item.ClaimAmount);
  if (IsOneOf(letter, "CLPRX") && entry.Key.Number != 0) {
    entry.AddPair(figure::CubicFeet, item.Volume);
    entry.AddPair(figure::Pounds, item.Weight);
  }
}

}  // namespace

void TFullRecovery::AddItemToEntries(TItemWalk& walk, TListType letter, int32_t book,
                                     int32_t number, int32_t roleIndex) {
  if (!IsOneOf(letter, "CEILOPRWXZ")) return;
  const bool zeroKept = letter == TListType::Policy || letter == TListType::Category;
  // The bookset-level entry: the one the reference's check found.
  TEntry* master = number != 0 || zeroKept ? walk.Current : nullptr;
  if (master) {
    if ((letter == TListType::Place || letter == TListType::Room) && number > 0 && walk.Boxed) {
      // A boxed item's place and room get the rest through its box.
      master->AddCount(figure::AllItems, 1);
      master->AddCount(figure::Boxed, 1);
    } else {
      AddItemToEntry(*master, letter, walk.Item, walk.Boxed, roleIndex);
    }
  }
  // Policies keep their copies per book as the categories do, so that the
  // book's not-covered policy counts its uninsured items.
  if (IsOneOf(letter, "LOEWZ")) return;
  if ((letter == TListType::Room || letter == TListType::Box) && number == 0) return;
  // A room's place is its key's sub-key, which its SR0090 repeats.
  const int32_t subKey = letter == TListType::Room && master ? master->Key.Parent : 0;
  TEntry* copy = entries_.Find({book, letter, subKey, number});
  if (!copy) {
    copy = &entries_.Make({book, letter, subKey, number});
    if (master) {
      copy->KeyName = master->KeyName;
      copy->Name = master->Name;
      copy->Description = master->Description;
    }
    if (number == 0) {
      copy->SetTexts(letter == TListType::Policy     ? schema::kNotCoveredPolicy
                     : letter == TListType::Category ? schema::kBookUnassignedCategory
                                                     : schema::kBookUnassignedPlace);
    }
  }
  if (letter == TListType::Room) copy->NewSr0090 = subKey;
  AddItemToEntry(*copy, letter, walk.Item, walk.Boxed, roleIndex);
}

void TFullRecovery::WalkBookItems(TItemWalk& walk, int32_t bookNo) {
  zdb::TZDBTable& items = *DataMod->Items;
  if (!items.LocateKey({bookset_, bookNo})) return;
  const auto& fields = ReferenceFields();
  for (; !items.Eof() && walk.bookset->AsInteger() == bookset_ && walk.book->AsInteger() == bookNo;
       items.Next()) {
    ++walk.ItemsWalked;
    walk.Item = walk.figureFields.Read();
    walk.BookTotals.AddGeneral(walk.Item);
    const int32_t book = walk.book->AsInteger();
    walk.Book = book;
    if (++walk.StepCounter >= walk.ItemsPerStep) {
      window_.StepProgress();
      walk.StepCounter = 0;
    }
    // Items outside the item books are counted in their book only.
    if (book <= 24) continue;

    std::array<int32_t, rCount>& n = walk.Numbers;
    std::array<std::string, rCount>& names = walk.Names;
    for (size_t i = 0; i < fields.size(); ++i) {
      n[i] = walk.numberFields[i]->AsInteger();
      names[i] = walk.nameFields[i] ? walk.nameFields[i]->AsString() : std::string();
    }
    const std::array<int32_t, rCount> before = n;
    const std::array<std::string, rCount> namesBefore = names;
    walk.Changed = false;
    if (n[rRoom] > 0 && n[rPlace] < 1) n[rRoom] = 0;

    // A reference dropped because its entry is gone takes the name the
    // item repeats from it along.
    auto check = [&](uint8_t slot, TListType letter, int32_t subKey) {
      const int32_t kept = CheckEntryReference(walk, letter, subKey, n[slot]);
      if (kept == 0 && n[slot] != 0 && fields[slot].Name) names[slot].clear();
      n[slot] = kept;
    };
    auto take = [&](uint8_t slot, const std::string& name) { names[slot] = name; };

    check(rCategory, TListType::Category, 0);
    AddItemToEntries(walk, TListType::Category, book, n[rCategory]);
    check(rBox, TListType::Box, 0);
    walk.Boxed = n[rBox] > 0;
    if (walk.Boxed) {
      const TEntry& box = *walk.Current;
      take(rBox, box.Name);
      n[rPlace] = box.Sr0090;
      n[rRoom] = box.Sr0100;
      n[rZone] = box.Sr0110;
    }
    AddItemToEntries(walk, TListType::Box, book, n[rBox]);
    check(rZone, TListType::Zone, 0);
    if (n[rZone] > 0) take(rZone, walk.Current->Name);
    if (!walk.Boxed) AddItemToEntries(walk, TListType::Zone, book, n[rZone]);
    check(rPlace, TListType::Place, 0);
    if (n[rPlace] > 0) take(rPlace, walk.Current->Name);
    AddItemToEntries(walk, TListType::Place, book, n[rPlace]);
    check(rRoom, TListType::Room, n[rPlace]);
    if (n[rRoom] > 0) take(rRoom, walk.Current->Name);
    AddItemToEntries(walk, TListType::Room, book, n[rRoom]);
    check(rPolicy, TListType::Policy, 0);
    AddItemToEntries(walk, TListType::Policy, book, n[rPolicy]);
    check(rCondition, TListType::Condition, 0);
    AddItemToEntries(walk, TListType::Condition, book, n[rCondition]);
    check(rClaim, TListType::Claim, 0);
    // A claim no longer open keeps the totals it had (but RebuildsClaim).
    if (n[rClaim] > 0 && RebuildsClaim(walk.Current->Status))
      AddItemToEntries(walk, TListType::Claim, book, n[rClaim]);
    check(rWarranty, TListType::Warranty, 0);
    AddItemToEntries(walk, TListType::Warranty, book, n[rWarranty]);
    for (int32_t role = 1; role <= 8; ++role) {
      const uint8_t slot = static_cast<uint8_t>(rRoles + role - 1);
      check(slot, TListType::Entity, 0);
      // An entity in two roles of the item has it in both, a beneficiary who is
      // also the contingent one too, as the roll-ups and the verifier count it.
      AddItemToEntries(walk, TListType::Entity, book, n[slot], role);
    }
    RebuildCrossReferences(walk);
    walk.BookTotals.AddStatus(walk.Item);

    if (n != before) walk.Changed = true;
    if (names != namesBefore) walk.Changed = true;
    if (walk.Changed) {
      items.Edit();
      for (size_t i = 0; i < fields.size(); ++i) {
        jobrows::SetInt(walk.numberFields[i], n[i]);
        if (walk.nameFields[i]) jobrows::SetText(walk.nameFields[i], names[i]);
      }
      if (jobrows::PostIfModified(items)) walk.writes.Wrote();
    }
  }
}

// The links of the item walked, kept for the cross-reference table.
void TFullRecovery::RebuildCrossReferences(TItemWalk& walk) {
  const auto& n = walk.Numbers;
  TItemWalk::TLinkedItem item{walk.Book,
                              walk.key->AsString(),
                              walk.typed->AsString(),
                              static_cast<uint32_t>(walk.Links.size()),
                              0,
                              rtl::Now()};
  for (const TLinkOrder& link : kLinkOrder) {
    const int32_t number = n[link.Slot];
    if (number <= 0) continue;
    const int32_t parent = link.Letter == TListType::Room ? n[rPlace] : 0;
    bool known = false;
    for (uint32_t i = item.First; i < walk.Links.size() && !known; ++i) {
      const TItemWalk::TLink& l = walk.Links[i];
      known = l.Letter == link.Letter && l.Parent == parent && l.Number == number;
    }
    if (known) continue;
    if (item.Count == 20) {
      BeepForMessage();
      ShowAbortBox("0040", "FATAL ERROR HAS OCCURRED.", "CROSS SET ARRAY EXCEEDED DURING RESTORE.");
    }
    walk.Links.push_back({link.Letter, parent, number, false});
    ++item.Count;
  }
  walk.ByItem.emplace(ItemKey(walk.Book, item.Key), static_cast<uint32_t>(walk.LinkedItems.size()));
  walk.LinkedItems.push_back(std::move(item));
}

void TFullRecovery::RebuildListTotals() {
  TItemWalk walk;
  zdb::TZDBTable& items = *DataMod->Items;
  zdb::TZDBTable& books = *DataMod->Books;
  zdb::TZDBTable& system = *DataMod->System;
  TDataMod::OpenOnFirstUse(items, schema::items::PrimaryIndex);
  walk.Bind(items);
  const int32_t position = window_.ProgressBar->Position();
  if (position < 90) walk.ItemsPerStep = (items.RecordCount() - 1) / double(90 - position);

  system.SetIndexName(schema::system::PrimaryIndex);
  if (!system.LocateKey({bookset_})) BooksetMissing(bookset_, "0081");
  books.SetIndexName(schema::books::PrimaryIndex);
  if (books.LocateKey({bookset_})) {
    for (; !books.Eof() && rowfields::Int(books, schema::books::Bookset) == bookset_;
         books.Next()) {
      window_.ShowWork("Book " + rowfields::Text(books, schema::books::Name) + "...");
      walk.BookTotals = {};
      const int32_t number = rowfields::Int(books, schema::books::Book);
      if (number == 0) continue;
      WalkBookItems(walk, number);
      if (number > 0) {
        walk.BooksetTotals.AddBook(walk.BookTotals);
        ++walk.Books;
        walk.NextBook = number + 1;
      }
      if (ReadTotals(books, false) == walk.BookTotals) continue;
      books.Edit();
      WriteTotals(books, false, walk.BookTotals);
      if (jobrows::PostIfModified(books)) walk.writes.Wrote();
    }
  }
  window_.AdvanceProgressTo(90);
  window_.Flush();

  // The cross references: a link still wanted keeps its row, any other
  // row goes, and the missing ones are made.
  zdb::TZDBTable& cross = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(cross, schema::cross::PrimaryIndex);
  db::TField* xBookset = rowfields::Field(cross, schema::cross::Bookset);
  db::TField* xLetter = rowfields::Field(cross, schema::cross::ListType);
  db::TField* xParent = rowfields::Field(cross, schema::cross::Parent);
  db::TField* xNumber = rowfields::Field(cross, schema::cross::Entry);
  db::TField* xBook = rowfields::Field(cross, schema::cross::ItemBook);
  db::TField* xKey = rowfields::Field(cross, schema::cross::ItemKey);
  db::TField* xTyped = rowfields::Field(cross, schema::cross::ItemName);
  // Read first, delete after: a delete of the table's last row leaves the
  // cursor on the row before it, which a walk would then see twice.
  std::string probe;
  std::vector<std::vector<rtl::Variant>> unwanted;
  // In storage order: the walk needs none, and following an index costs
  // several times the reading.
  cross.SetIndexName("");
  for (cross.First(); !cross.IsEmpty() && !cross.Eof(); cross.Next()) {
    bool wanted = false;
    if (xBookset->AsInteger() == bookset_) {
      probe = ItemKey(xBook->AsInteger(), xKey->AsString());
      const auto found = walk.ByItem.find(probe);
      if (found != walk.ByItem.end()) {
        TItemWalk::TLinkedItem& item = walk.LinkedItems[found->second];
        const std::string letter = xLetter->AsString();
        const int32_t parent = xParent->AsInteger(), number = xNumber->AsInteger();
        for (uint32_t i = item.First; i < item.First + item.Count && !wanted; ++i) {
          TItemWalk::TLink& l = walk.Links[i];
          if (l.Seen || letter.size() != 1 || ToChar(l.Letter) != letter[0] || l.Parent != parent ||
              l.Number != number)
            continue;
          l.Seen = true;
          wanted = true;
          if (xTyped->AsString() != item.Typed) {
            cross.Edit();
            jobrows::SetText(xTyped, item.Typed);
            cross.Post();
            walk.writes.Wrote();
          }
        }
      }
    }
    if (!wanted)
      unwanted.push_back({xBookset->AsInteger(), xLetter->AsString(), xParent->AsInteger(),
                          xNumber->AsInteger(), xBook->AsInteger(), xKey->AsString()});
  }
  cross.SetIndexName(schema::cross::PrimaryIndex);
  for (const std::vector<rtl::Variant>& key : unwanted) {
    if (!cross.LocateKey(key)) continue;
    cross.Delete();
    walk.writes.Wrote();
  }
  for (const TItemWalk::TLinkedItem& item : walk.LinkedItems) {
    for (uint32_t i = item.First; i < item.First + item.Count; ++i) {
      const TItemWalk::TLink& l = walk.Links[i];
      if (l.Seen) continue;
      cross.Insert();
      xBookset->SetAsInteger(bookset_);
      xLetter->SetAsString(ToText(l.Letter));
      xParent->SetAsInteger(l.Parent);
      xNumber->SetAsInteger(l.Number);
      xBook->SetAsInteger(item.Book);
      xKey->SetAsString(item.Key);
      xTyped->SetAsString(item.Typed);
      rowfields::Field(cross, schema::cross::CreatedAt)->SetAsDateTime(item.Created);
      rowfields::Field(cross, schema::cross::ChangedAt)->SetAsDateTime(0);
      cross.Post();
      walk.writes.Wrote();
    }
  }
  WriteBooksetTotals(walk);
  walk.writes.Commit();
}

void TFullRecovery::WriteBooksetTotals(TItemWalk& walk) {
  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(schema::system::PrimaryIndex);
  if (!system.LocateKey({bookset_})) BooksetMissing(bookset_, "0043");
  system.Edit();
  int32_t books = walk.Books, next = walk.NextBook;
  if (next < 25) {
    books = 0;
    next = 25;
  }
  jobrows::SetInt(system, schema::system::BookCount, books);
  jobrows::SetInt(system, schema::system::NextBook, next);
  jobrows::SetInt(system, schema::system::LinksDeleted, 0);
  WriteTotals(system, true, walk.BooksetTotals);
  if (jobrows::PostIfModified(system)) walk.writes.Wrote();
}

}  // namespace app
