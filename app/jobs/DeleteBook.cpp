/*
 * Deletes one book of the current bookset with its items and takes their figures out of the
 * bookset. A first pass ends the job if an item is on a claim. The items are then deleted one by
 * one while their figures are summed in memory per list entry, and the sums are written once per
 * entry, followed by the book's and the bookset's totals. The book's own list entries, links,
 * snapshots and pictures go next. The book row goes last, and only if its totals have come down to
 * zero, which checks the whole run. The steps share the data module's cursors, so several of them
 * locate their row again.
 */
#include "app/jobs/DeleteBook.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Measures.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/jobs/ItemFigures.h"
#include "app/jobs/JobRows.h"
#include "app/jobs/JobWrites.h"
#include "app/jobs/Recovery.h"
#include "app/jobs/RecoveryEntries.h"
#include "app/jobs/RecoverySnapshots.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SnapshotFields.h"
#include "schema/SystemFields.h"
#include "schema/ValuesFields.h"

namespace app {

using namespace rowfields;

namespace {

// The journal's job step of the bookset becomes "2": the deletion ended.
void MarkJournalDone() {
  // Without the bookset's record there is no journal to mark. The row is only posted here; the
  // callers commit it.
  if (!FindBooksetRecord(CurrentBookset, "")) return;
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  jobrows::SetText(system, schema::system::JobState, "2");
  jobrows::PostIfModified(system);
}

// The words of the role snapshots' messages, by role letter.
const char* RoleWord(char role) {
  switch (role) {
    case 'F':
      return "benefactor";
    case 'B':
      return "beneficiary";
    case '2':
      return "contingent beneficiary";
    case 'G':
      return "borrower";
    case 'Y':
      return "buyer";
    case 'A':
      return "manufacturer";
    case 'M':
      return "merchant";
    default:
      return "owner";
  }
}

// What one bookset-level entry loses with the book's items.
struct TEntryLoss {
  // Kept from the moment the box is first met, because boxed items take their place and room from
  // the box.
  int32_t BoxPlace = 0, BoxRoom = 0;  // a box's location
  // Each item taken out counts once in Items and once in either Loose or Boxed, so the two add up
  // to Items.
  int64_t Items = 0, Loose = 0, Boxed = 0;
  rtl::Currency Value, Paid, Replacement;
  int64_t CubicInches = 0, Ounces = 0;
  struct TRole {
    rtl::Currency Value, Paid, Replacement;
    int64_t Count = 0;
  };
  // Filled for entities only; role 1 lies in slot 0 and role 8 in slot 7.
  std::array<TRole, 8> Roles{};
};

// One object serves one deletion: the sums gather in its members from the first item on and are
// never set back, so Run is to be called once.
class TBookDeletion {
 public:
  TBookDeletion(TfrmRecovery& window, int32_t book) : window_(window), book_(book) {}

  void Run();

 private:
  // Ends the program when the book has an item on a claim (nothing is
  // deleted then).
  void RefuseClaimItems();
  void DeleteBookItems();
  void DeleteItem(const TItemFigures& item);
  // The entry's loss; a missing entry is the serious error "0192", or
  // nullptr when it is not required.
  TEntryLoss* EntryOf(TListType letter, int32_t number, int32_t subKey, bool required);
  // `roleIndex` is 1 to 8 for an entity and 0 for the other types. `required` false passes over an
  // entry that does not exist.
  void TakeOut(TListType letter, int32_t roleIndex, int32_t number, int32_t subKey,
               const TItemFigures& item, bool boxed, bool required = true);
  void WriteEntryLosses();
  void WriteEntityRoleSnapshots(const TEntryKey& key);
  void SubtractFromBook();
  void SubtractFromBookset();
  int32_t DeleteRows(zdb::TZDBTable& cursor, std::string_view index,
                     const schema::IntField& booksetField, const schema::IntField& bookField);
  bool NoAmountsLeft();

  TfrmRecovery& window_;
  int32_t book_;
  TJobWrites writes_;
  int32_t year_ = 0, month_ = 0;
  double itemsPerStep_ = 0;
  int32_t stepCounter_ = 0;
  // The sum of all deleted items, taken out of the book's totals and the bookset's alike.
  TBookTotals deleted_;
  int32_t itemsDeleted_ = 0;
  // Pointers to the values stay valid while entries are added, which EntryOf relies on when it
  // hands them out.
  std::unordered_map<TEntryKey, TEntryLoss, TEntryKeyHash> losses_;
  // The map has no fixed order, so the entries are written in the order in which the items first
  // named them.
  std::vector<TEntryKey> lossOrder_;
  // Optional entries that were not found, kept so that each is looked up only once.
  std::unordered_set<TEntryKey, TEntryKeyHash> missing_;
};

// Reads the Books row the cursor stands on, so the caller has to locate the book first. One count
// or amount that is not zero, also a negative one, is enough for false.
bool TBookDeletion::NoAmountsLeft() {
  const zdb::TZDBTable& books = *DataMod->Books;
  for (const schema::IntField& field :
       {schema::books::CubicFeet, schema::books::CubicInches, schema::books::ItemCount,
        schema::books::ClaimItems, schema::books::GiftItems, schema::books::LostItems,
        schema::books::OwnItems, schema::books::RecycleItems, schema::books::SellItems,
        schema::books::SoldItems, schema::books::StolenItems, schema::books::TrashItems,
        schema::books::Pounds, schema::books::Ounces})
    if (Int(books, field) != 0) return false;
  for (const schema::MoneyField& field :
       {schema::books::CurrentValue, schema::books::PaidAmount, schema::books::ReplacementValue,
        schema::books::ClaimAmount, schema::books::GiftAmount, schema::books::LostAmount,
        schema::books::OwnAmount, schema::books::RecycleAmount, schema::books::SellAmount,
        schema::books::SoldAmount, schema::books::StolenAmount, schema::books::TrashAmount})
    if (Money(books, field) != rtl::Currency()) return false;
  return true;
}

void TBookDeletion::RefuseClaimItems() {
  zdb::TZDBTable& items = *DataMod->Items;
  TDataMod::OpenOnFirstUse(items, schema::items::PrimaryIndex);
  // A book without items has nothing to refuse.
  if (!items.LocateKey({CurrentBookset, book_})) return;
  for (; !items.Eof() && Int(items, schema::items::Bookset) == CurrentBookset &&
         Int(items, schema::items::Book) == book_;
       items.Next()) {
    if (Int(items, schema::items::Claim) == 0) continue;
    const std::string name = Text(items, schema::items::UpperName);
    window_.JobDone = false;
    // The journal is marked and committed before the box ends the program; otherwise the next
    // start would take up the same deletion again.
    MarkJournalDone();
    writes_.Commit();
    ShowAbortBox("0054", "ITEM " + name + "FOUND ON CLAIM.", "DELETION OF BOOK DID NOT COMPLETE");
  }
}

TEntryLoss* TBookDeletion::EntryOf(TListType letter, int32_t number, int32_t subKey,
                                   bool required) {
  // The key takes the parent before the number, while the parameters come the other way round.
  // Book 0 stands for the bookset-level entry.
  const TEntryKey key{0, letter, subKey, number};
  const auto known = losses_.find(key);
  // From the second item on, an entry is answered from memory, without a look-up in Lists.
  if (known != losses_.end()) return &known->second;
  if (missing_.count(key)) return nullptr;
  zdb::TZDBTable& lists = *DataMod->Lists;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  const bool found = lists.LocateKey({CurrentBookset, 0, ToText(letter), subKey, number});
  if (!found && !required) {
    missing_.insert(key);
    return nullptr;
  }
  if (!found)
    ShowAbortBox("0192",
                 "GLOBAL LIST TYPE " + ToText(letter) + "-" + std::to_string(number) + " NOT FOUND",
                 "");
  // Creates the loss with all sums at zero. It comes after the look-up, so a missing entry never
  // gets one.
  TEntryLoss& loss = losses_[key];
  if (letter == TListType::Box) {
    loss.BoxPlace = Int(lists, schema::lists::BoxPlace);
    loss.BoxRoom = Int(lists, schema::lists::BoxRoom);
  }
  lossOrder_.push_back(key);
  return &loss;
}

void TBookDeletion::TakeOut(TListType letter, int32_t roleIndex, int32_t number, int32_t subKey,
                            const TItemFigures& item, bool boxed, bool required) {
  TEntryLoss* found = EntryOf(letter, number, subKey, required);
  if (!found) return;
  TEntryLoss& loss = *found;
  ++loss.Items;
  ++(boxed ? loss.Boxed : loss.Loose);
  loss.Value += item.Value;
  loss.Paid += item.Paid;
  loss.Replacement += item.Replacement;
  loss.CubicInches += item.CubicInches();
  loss.Ounces += item.Ounces();
  if (letter == TListType::Entity) {
    // Needs a roleIndex of 1 to 8, as 0 would fall outside the array; the entity loop in
    // DeleteItem is where these values come from.
    TEntryLoss::TRole& role = loss.Roles[static_cast<size_t>(roleIndex - 1)];
    role.Value += item.Value;
    role.Paid += item.Paid;
    role.Replacement += item.Replacement;
    ++role.Count;
  }
}

// Only gathers the losses in memory; the row itself is deleted by DeleteBookItems. The Items
// cursor has to stand on the item, since the links are read from it.
void TBookDeletion::DeleteItem(const TItemFigures& item) {
  const zdb::TZDBTable& items = *DataMod->Items;
  auto field = [&](const schema::IntField& name) { return Int(items, name); };
  TakeOut(TListType::Category, 0, field(schema::items::Category), 0, item, false);
  for (int32_t role = 1; role <= 8; ++role) {
    const int32_t entity = field(EntityRole(role).ItemField);
    // The same entity may be, say, owner and merchant of one item. It is then taken out twice,
    // each time into the slot of that role, and only the role counts are written for entities.
    if (entity > 0) TakeOut(TListType::Entity, role, entity, 0, item, false);
  }
  // The not-covered policy counts the uninsured items, as the category's
  // entry 0 counts those without a category.
  const int32_t policy = field(schema::items::Policy);
  if (policy > 0)
    TakeOut(TListType::Policy, 0, policy, 0, item, false);
  else
    TakeOut(TListType::Policy, 0, 0, 0, item, false, false);
  if (field(schema::items::Claim) > 0)
    TakeOut(TListType::Claim, 0, field(schema::items::Claim), 0, item, false);
  if (field(schema::items::Warranty) > 0)
    TakeOut(TListType::Warranty, 0, field(schema::items::Warranty), 0, item, false);
  const int32_t box = field(schema::items::Box);
  int32_t place = field(schema::items::Place), room = field(schema::items::Room);
  const bool boxed = box > 0;
  if (boxed) {
    TakeOut(TListType::Box, 0, box, 0, item, false);
    // Cannot fail: the box is a required entry, so the line above has either made its loss or
    // ended the program.
    const TEntryLoss& boxLoss = losses_.at({0, TListType::Box, 0, box});
    // The box's location replaces the item's own. An item in box 7, which stands in room 3 of
    // place 2, takes one boxed item from that room and that place.
    place = boxLoss.BoxPlace;
    room = boxLoss.BoxRoom;
  }
  // Rooms are numbered within their place, so the place goes into the key as parent and a room
  // without a place cannot be looked up.
  if (room > 0 && place > 0) TakeOut(TListType::Room, 0, room, place, item, boxed);
  if (place > 0) TakeOut(TListType::Place, 0, place, 0, item, boxed);
  // Zones and conditions lose their items as the full recovery counts
  // them (a zone its items in no box), so that their counts follow the
  // deletion instead of waiting for the next recovery.
  if (!boxed && field(schema::items::Zone) > 0)
    TakeOut(TListType::Zone, 0, field(schema::items::Zone), 0, item, false, false);
  if (field(schema::items::Condition) > 0)
    TakeOut(TListType::Condition, 0, field(schema::items::Condition), 0, item, false, false);
  deleted_.AddItem(item);
}

void TBookDeletion::WriteEntityRoleSnapshots(const TEntryKey& key) {
  const zdb::TZDBTable& lists = *DataMod->Lists;
  TSnapshotRows rows;
  for (const TEntityRole& role : kEntityRoles) {
    // Lists still stands on the entity just posted, so these are the figures left after the loss.
    const TSnapshotFigures figures{Int(lists, role.Count), Money(lists, role.Value),
                                   Money(lists, role.Paid), Money(lists, role.Replacement)};
    const TSnapshotKey snapshot{key.Book, ToChar(TListType::Entity), key.Parent, key.Number,
                                role.Letter};
    if (!rows.Locate(snapshot, year_)) {
      // Without a snapshot row there is nothing to lower; the warning comes only if the entity
      // still has figures in this role.
      if (!TSnapshotRows::Empty(figures))
        Warn(std::string("Snapshot for ") + RoleWord(role.Letter) + " not found.");
      continue;
    }
    if (rows.WriteFound(month_, figures)) writes_.Wrote();
  }
}

void TBookDeletion::WriteEntryLosses() {
  zdb::TZDBTable& lists = *DataMod->Lists;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  TSnapshotRows rows;
  for (const TEntryKey& key : lossOrder_) {
    const TEntryLoss& loss = losses_.at(key);
    const TListType letter = key.Letter;
    // An entry that is no longer there is passed over. The others are written once each, however
    // many of the book's items named them.
    if (!lists.LocateKey({CurrentBookset, 0, ToText(letter), key.Parent, key.Number})) continue;
    lists.Edit();
    // Places and rooms count loose and boxed items apart. A loss of 5 loose and 3 boxed lowers
    // ItemCount by 5, ItemsLocated by 8, LooseItems by 5 and BoxedItems by 3.
    if (letter == TListType::Place || letter == TListType::Room) {
      AddInt(lists, schema::lists::ItemCount, -loss.Loose);
      AddInt(lists, schema::lists::ItemsLocated, -(loss.Loose + loss.Boxed));
      AddInt(lists, schema::lists::LooseItems, -loss.Loose);
      AddInt(lists, schema::lists::BoxedItems, -loss.Boxed);
    } else if (letter != TListType::Entity) {
      AddInt(lists, schema::lists::ItemCount, -loss.Items);
      AddInt(lists, schema::lists::ItemsLocated, -loss.Items);
    }
    if (!IsOneOf(letter, "EOZ")) {
      AddMoney(lists, schema::lists::CurrentValue, -loss.Value);
      AddMoney(lists, schema::lists::PaidAmount, -loss.Paid);
      AddMoney(lists, schema::lists::ReplacementValue, -loss.Replacement);
    }
    // The unassigned category keeps no size.
    if (IsOneOf(letter, "CLPRX") && key.Number != 0) {
      // The loss is passed as one negative sum of cubic inches; the pair of feet and inches is
      // settled in AddToPair.
      AddToPair(lists, schema::lists::CubicFeet, schema::lists::CubicInches, -loss.CubicInches,
                kCubicInchesPerFoot);
      AddToPair(lists, schema::lists::Pounds, schema::lists::Ounces, -loss.Ounces, kOuncesPerPound);
    }
    if (letter == TListType::Entity) {
      for (int32_t index = 1; index <= 8; ++index) {
        const TEntryLoss::TRole& role = loss.Roles[static_cast<size_t>(index - 1)];
        const TEntityRole& fields = EntityRole(index);
        AddMoney(lists, fields.Value, -role.Value);
        AddMoney(lists, fields.Paid, -role.Paid);
        AddMoney(lists, fields.Replacement, -role.Replacement);
        AddInt(lists, fields.Count, -role.Count);
      }
    }
    lists.Post();
    writes_.Wrote();
    if (letter == TListType::Entity) {
      WriteEntityRoleSnapshots(key);
      continue;
    }
    // Zones, conditions, claims and the not-covered policy keep no
    // snapshots.
    if (IsOneOf(letter, "OZL") || (letter == TListType::Policy && key.Number == 0)) continue;
    // Read back from the row after its Post, so the snapshot gets what is left and not what was
    // lost.
    const TSnapshotFigures figures{
        Int(lists, schema::lists::ItemCount), Money(lists, schema::lists::CurrentValue),
        Money(lists, schema::lists::PaidAmount), Money(lists, schema::lists::ReplacementValue)};
    if (!rows.Locate({0, ToChar(letter), key.Parent, key.Number, '0'}, year_)) {
      if (!TSnapshotRows::Empty(figures)) Warn("Snapshot for list type not found [02]");
      continue;
    }
    if (rows.WriteFound(month_, figures)) writes_.Wrote();
  }
}

// The row is lowered even though it is to be deleted, because Run afterwards tests with
// NoAmountsLeft whether the items accounted for all of its totals.
void TBookDeletion::SubtractFromBook() {
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::PrimaryIndex);
  if (!books.LocateKey({CurrentBookset, book_})) return;
  books.Edit();
  // The flag chooses between the fields of Books (false) and those of System (true);
  // SubtractFromBookset runs the same three steps with true.
  TBookTotals t = ReadTotals(books, false);
  t.TakeOut(deleted_);
  WriteTotals(books, false, t);
  jobrows::SetFlag(books, schema::books::RecoveredFlag, false);
  jobrows::SetText(books, schema::books::Notes, "");
  if (jobrows::PostIfModified(books)) writes_.Wrote();
}

void TBookDeletion::SubtractFromBookset() {
  if (!FindBooksetRecord(CurrentBookset, "")) return;
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  TBookTotals t = ReadTotals(system, true);
  t.TakeOut(deleted_);
  WriteTotals(system, true, t);
  if (jobrows::PostIfModified(system)) writes_.Wrote();
  const TSnapshotFigures figures{
      Int(system, schema::system::ItemCount), Money(system, schema::system::CurrentValue),
      Money(system, schema::system::PaidAmount), Money(system, schema::system::ReplacementValue)};
  TSnapshotRows rows;
  if (!rows.Locate({0, '0', 0, 0, '0'}, year_)) {
    // A missing snapshot matters only if the deletion changed something: a book without items
    // gives no warning.
    const bool removed = deleted_.Count != 0 || deleted_.Value != rtl::Currency() ||
                         deleted_.Paid != rtl::Currency() ||
                         deleted_.Replacement != rtl::Currency();
    if (removed) Warn("Snapshot for bookset not found[01]");
    return;
  }
  if (rows.WriteFound(month_, figures)) writes_.Wrote();
}

// The index has to begin with bookset and book, so that the rows to delete lie together; the loop
// ends at the first row of another book. Answers how many rows went.
int32_t TBookDeletion::DeleteRows(zdb::TZDBTable& cursor, std::string_view index,
                                  const schema::IntField& booksetField,
                                  const schema::IntField& bookField) {
  TDataMod::OpenOnFirstUse(cursor, index);
  int32_t deleted = 0;
  if (!cursor.LocateKey({CurrentBookset, book_})) return 0;
  db::TField* bookset = rowfields::Field(cursor, booksetField);
  db::TField* book = rowfields::Field(cursor, bookField);
  while (!cursor.IsEmpty() && !cursor.Eof() && bookset->AsInteger() == CurrentBookset &&
         book->AsInteger() == book_) {
    // The deletion leaves the cursor on the following row, so there is no Next; one would skip
    // every second row.
    cursor.Delete();
    writes_.Wrote();
    ++deleted;
  }
  return deleted;
}

void TBookDeletion::DeleteBookItems() {
  for (zdb::TZDBTable* cursor : {DataMod->Cross, DataMod->Images, DataMod->Snapshot})
    TDataMod::OpenOnFirstUse(*cursor, schema::kPrimaryIndexName);
  TDataMod::OpenOnFirstUse(*DataMod->Values, schema::values::PrimaryIndex);
  uint16_t y = 0, m = 0, d = 0;
  // The date is taken once, so a run that passes midnight at the end of a month still writes all
  // its snapshots to the same month.
  rtl::DecodeDate(rtl::Now(), y, m, d);
  year_ = y;
  month_ = m;
  DataMod->Lists->SetIndexName(schema::lists::PrimaryIndex);
  zdb::TZDBTable& items = *DataMod->Items;
  TDataMod::OpenOnFirstUse(items, schema::items::PrimaryIndex);
  zdb::TZDBTable& books = *DataMod->Books;
  // Reads the name from the Books row that Run located, so this has to come before anything moves
  // that cursor.
  window_.ShowWork("Book " + Text(books, schema::books::Name) + "...");

  TItemFigureFields figures;
  figures.Bind(items);
  zdb::TZDBTable& values = *DataMod->Values;
  if (items.LocateKey({CurrentBookset, book_})) {
    db::TField* bookset = rowfields::Field(items, schema::items::Bookset);
    db::TField* book = rowfields::Field(items, schema::items::Book);
    while (!items.IsEmpty() && !items.Eof() && bookset->AsInteger() == CurrentBookset &&
           book->AsInteger() == book_) {
      if (++stepCounter_ >= itemsPerStep_) {
        window_.StepProgress();
        stepCounter_ = 0;
      }
      // Copied because it is needed after the cursor moves: for the values, for the pictures and
      // for finding the item again.
      const std::string name = Text(items, schema::items::UpperName);
      window_.ShowWork("Delete " + Text(items, schema::items::ItemName) + "...");
      // Has to run while the row still exists, as its figures and links are read here for the last
      // time.
      DeleteItem(figures.Read());
      // The item's value history and pictures go with it.
      if (values.LocateKey({CurrentBookset, name})) {
        while (!values.IsEmpty() && !values.Eof() &&
               Int(values, schema::values::Bookset) == CurrentBookset &&
               Text(values, schema::values::ItemKey) == name) {
          values.Delete();
          writes_.Wrote();
        }
      }
      DeleteEntryImages('0', 0, 0, 0, name);
      // The cursor may have moved with the look-ups of the entries.
      if (!items.LocateKey({CurrentBookset, book_, name})) break;
      items.Delete();
      writes_.Wrote();
      ++itemsDeleted_;
      // Goes back to the first item left in the book. The answer is not needed, as the loop's own
      // tests decide whether the row still belongs to the book.
      items.LocateKey({CurrentBookset, book_});
    }
  }
  // Comes after the loop, when the sums are complete: a category shared by 200 items is written
  // once instead of 200 times.
  WriteEntryLosses();

  window_.ShowWork("Update book totals...");
  SubtractFromBook();
  window_.ShowWork("Update bookset totals...");
  SubtractFromBookset();

  window_.ShowWork("Delete book-specific list types...");
  // The book's own entries go as whole rows, so the losses had to be written only to the
  // bookset-level rows.
  const int32_t entries = DeleteRows(*DataMod->Lists, schema::lists::PrimaryIndex,
                                     schema::lists::Bookset, schema::lists::Book);
  window_.StepProgressBy(5);
  window_.ShowWork("Delete item cross references...");
  // Uses ByItemIndex, under which the links of one book's items lie together; the other index used
  // on Cross starts from the list type.
  const int32_t links = DeleteRows(*DataMod->Cross, schema::cross::ByItemIndex,
                                   schema::cross::Bookset, schema::cross::ItemBook);
  window_.StepProgressBy(5);

  window_.ShowWork("Update deletion totals...");
  if (!FindBooksetRecord(CurrentBookset, "")) {
    Warn("ERROR: Bookset not found [67]");
    window_.JobDone = false;
    return;
  }
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  AddInt(system, schema::system::EntriesDeleted, entries);
  AddInt(system, schema::system::LinksDeleted, links);
  AddInt(system, schema::system::ItemsDeleted, itemsDeleted_);
  if (entries > 0) jobrows::SetFlag(system, schema::system::EntryWasDeleted, true);
  if (jobrows::PostIfModified(system)) writes_.Wrote();
}

void TBookDeletion::Run() {
  zdb::TZDBTable& books = *DataMod->Books;
  TDataMod::OpenOnFirstUse(*DataMod->Snapshot, schema::snapshot::PrimaryIndex);
  books.SetIndexName(schema::books::PrimaryIndex);
  if (!books.LocateKey({CurrentBookset, book_})) {
    // No error in this mode: nothing is left to delete, so only the journal is closed.
    if (window_.Journal.ProcessMode == 1) {
      // Resumed at start: the book went before the journal was marked.
      MarkJournalDone();
      writes_.Commit();
      return;
    }
    ShowMsgBox("ERROR: Item book not found [100]", "", msgkind::Warning, msgbuttons::Ok);
    window_.JobDone = false;
    writes_.Commit();
    return;
  }
  // Copied now, because the closing caption still shows it after the book row is gone.
  const std::string bookName = Text(books, schema::books::Name);
  if (ui::Screen) ui::Screen->SetCursor(ui::crHourGlass);
  window_.SetCaption("Delete Book: " + bookName);
  window_.Label1->SetCaption("Deletion of book in progress...");
  window_.CentreLabel1();
  window_.Label1->Show();
  window_.Flush();
  window_.Label2->SetCaption("");
  // Gives the items about 90 steps of the bar, and the two steps of 5 make up the rest. With 450
  // items the bar moves every 5 items; with 45 the quotient is 0.5, so it moves at each item and
  // the jump to 100 fills the gap.
  itemsPerStep_ = Int(books, schema::books::ItemCount) / 90.0;

  // Has to come before the first deletion, so that a refusal leaves the book whole.
  RefuseClaimItems();
  DeleteBookItems();

  zdb::TZDBTable& snapshot = *DataMod->Snapshot;
  snapshot.SetIndexName(schema::snapshot::PrimaryIndex);
  if (snapshot.LocateKey({book_})) {
    db::TField* book = rowfields::Field(snapshot, schema::snapshot::Book);
    while (!snapshot.IsEmpty() && !snapshot.Eof() && book->AsInteger() == book_) {
      snapshot.Delete();
      writes_.Wrote();
    }
  }
  // These are the pictures of the book itself; those of its items went with each item.
  DeleteEntryImages('B', 0, 0, book_, "");

  books.SetIndexName(schema::books::PrimaryIndex);
  // Located again so that NoAmountsLeft tests this book's row. If an amount is left, the deletions
  // made so far are committed, the book row stays and JobDone is false.
  if (!books.LocateKey({CurrentBookset, book_}) || !NoAmountsLeft()) {
    writes_.Commit();
    BeepForMessage();
    ui::MessageDlg("Book cannot be deleted, amounts exist.", ui::mtWarning, {ui::mbOK});
    if (ui::Screen) ui::Screen->SetCursor(ui::crDefault);
    window_.JobDone = false;
    return;
  }
  books.Delete();
  writes_.Wrote();
  window_.AdvanceProgressTo(100);

  if (!FindBooksetRecord(CurrentBookset, "")) {
    BeepForMessage();
    ShowAbortBox("0191", "FATAL ERROR HAS OCCURRED.", "SYSTEM CONTROL RECORD NOT FOUND.");
  }
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  AddInt(system, schema::system::BookCount, -1);
  AddInt(system, schema::system::BooksDeleted, 1);
  jobrows::SetFlag(system, schema::system::BookWasDeleted, true);
  // Posted together with the book counts, after the book row went. A run cut off between the two
  // finds no book at the next start and is ended by the ProcessMode 1 branch above.
  jobrows::SetText(system, schema::system::JobState, "2");
  system.Post();
  // Comes before the success message, so that it is shown only for committed work.
  writes_.Commit();

  if (ui::Screen) ui::Screen->SetCursor(ui::crDefault);
  window_.SetCaption("Delete Book " + bookName);
  window_.ShowWork("Deletion completed successfully...");
  window_.Flush();
}

}  // namespace

void DeleteItemBook(TfrmRecovery& window) {
  // The book's number comes from the window's journal, so a resumed job finds it in the same place
  // as a new one. The object lives for this call only, and its sums start at zero.
  TBookDeletion(window, window.Journal.JobBook).Run();
}

}  // namespace app
