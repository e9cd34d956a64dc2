/*
 * Keeps the covered items of a policy, claim or warranty in step between the database and the
 * window's grid. Attaching or detaching locates the item and the entry, copies the item's figures
 * into a plain struct and writes the dependent rows inside one transaction; counts, grid, browser
 * and editor follow only after its commit. The same helpers serve both directions by a sign of +1
 * or -1. The data module's cursors are shared state: Lists stands on the entry shown, while
 * Lists20 is moved about for copies, targets and claims. Two load routines rebuild the grid from
 * the cross references or, for a closed claim, from History.
 */
#include "app/jobs/CoveredItems.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Snapshots.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/Today.h"
#include "app/items/EditorListSync.h"
#include "app/jobs/ItemFigures.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/HistoryFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

bool CoveredItemsChanged = false;

namespace {

const TStateReset kChangedReset([] { CoveredItemsChanged = false; });

namespace books = schema::books;
namespace cross = schema::cross;
namespace items = schema::items;
namespace lists = schema::lists;
namespace sys = schema::system;
using rowfields::AddInt;
using rowfields::AddMoney;
using rowfields::AddToPair;

// Insert, sort and search all have to use this one order, as the binary searches work only on rows
// sorted by the very comparison they search with.
bool NameBefore(const std::string& a, const std::string& b) {
  return a < b;
}

}  // namespace

// ---- The rows.

int32_t TCoveredRows::InsertItemRow(std::string_view name, std::string_view description,
                                    bool hasAmount, rtl::Currency amount, TAmountKind kind) {
  // The values follow the member order of TCoveredRow, with Key third and Kind before Amount;
  // moving a member there means changing this list too.
  TCoveredRow row{std::string(name),
                  std::string(description),
                  rtl::AnsiUpperCase(name),
                  hasAmount,
                  kind,
                  amount};
  // The first key not smaller is the place: "Lamp" added to APPLE and PEAR gets the key LAMP and
  // goes in at index 1. A name that is there already gets the new row in front of it.
  const auto at = std::lower_bound(
      rows_.begin(), rows_.end(), row.Key,
      [](const TCoveredRow& r, const std::string& key) { return NameBefore(r.Key, key); });
  if (hasAmount) CoveredTotal += amount;
  const auto placed = rows_.insert(at, std::move(row));
  // Counted from the iterator that insert returns, since the insertion may move the rows in memory
  // and leave `at` invalid.
  return static_cast<int32_t>(placed - rows_.begin());
}

// Key is worked out here, so a caller need not fill it. The rows are out of order until Sort is
// called, and until then InsertItemRow must not be used.
void TCoveredRows::Append(TCoveredRow row) {
  row.Key = rtl::AnsiUpperCase(row.Name);
  if (row.HasAmount) CoveredTotal += row.Amount;
  rows_.push_back(std::move(row));
}

void TCoveredRows::Sort() {
  // Stable, so rows with equal keys, such as several "*ERROR" rows, stay in the order in which
  // they were appended.
  std::stable_sort(rows_.begin(), rows_.end(), [](const TCoveredRow& a, const TCoveredRow& b) {
    return NameBefore(a.Key, b.Key);
  });
}

int32_t TCoveredRows::Find(std::string_view name) const {
  const std::string key = rtl::AnsiUpperCase(name);
  const auto at = std::lower_bound(
      rows_.begin(), rows_.end(), key,
      [](const TCoveredRow& r, const std::string& k) { return NameBefore(r.Key, k); });
  // The search stops at the first key that is not smaller, so equality still has to be tested:
  // LAMP sought among APPLE and PEAR stops at PEAR.
  if (at != rows_.end() && at->Key == key) return static_cast<int32_t>(at - rows_.begin());
  // Rows the opening could not sort in by their own name ("*ERROR").
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Key == key) return static_cast<int32_t>(i);
  return -1;
}

int32_t TCoveredRows::DeleteItemRow(std::string_view name) {
  const int32_t at = Find(name);
  if (at < 0) return -1;
  const TCoveredRow& row = rows_[static_cast<size_t>(at)];
  // Has to come before the erase, because `row` refers into the vector and is no longer valid
  // afterwards.
  if (row.HasAmount) CoveredTotal -= row.Amount;
  rows_.erase(rows_.begin() + at);
  return at;
}

void TCoveredRows::Clear() {
  rows_.clear();
  // Append and InsertItemRow only add to the total, so a new load has to start from zero.
  CoveredTotal = {};
}

const std::string& TCoveredEntry::EntryName() const {
  switch (ListLetter) {
    case TListType::Claim:
      return ClaimName;
    case TListType::Warranty:
      return WarrantyName;
    default:
      return PolicyName;
  }
}

// ---- Finding the rows.

bool LocateCoveredEntry(const TCoveredEntry& entry) {
  zdb::TZDBTable& l = *DataMod->Lists;
  const char letter = ToChar(entry.ListLetter);
  // A row in edit (a claim's shown coverage) is kept; any other is read
  // afresh.
  if (l.Active() && l.State() == db::dsEdit &&
      rowfields::Int(l, lists::Bookset) == CurrentBookset && rowfields::Int(l, lists::Book) == 0 &&
      rowfields::Letter(l, lists::ListType) == letter && rowfields::Int(l, lists::Parent) == 0 &&
      rowfields::Int(l, lists::Entry) == entry.EntryNo)
    return true;
  // Book 0 in the key means the bookset-level row; the copies kept per book carry the book's
  // number in that place.
  l.SetIndexName(lists::PrimaryIndex);
  return l.LocateKey({CurrentBookset, 0, std::string(1, letter), 0, entry.EntryNo});
}

bool LocateCoveredItem(std::string_view name) {
  zdb::TZDBTable& it = *DataMod->Items;
  TDataMod::OpenOnFirstUse(it, items::PrimaryIndex.Name);
  it.SetIndexName(items::ByItemAllIndex);
  // The key holds no book, so the item is found in whichever book it lies. The cursor stays on it,
  // and ReadItem and the edits that follow work on that row.
  return it.LocateKey({CurrentBookset, rtl::AnsiUpperCase(name)});
}

namespace {

// The entry of that letter and number at bookset level on Lists20.
bool LocateOnLists20(TListType letter, int32_t number) {
  // Uses Lists20 so that Lists stays on the entry shown. Each call moves the cursor, so a Lists20
  // row in edit has to be posted before the next look-up.
  zdb::TZDBTable& l = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(l, lists::PrimaryIndex.Name);
  l.SetIndexName(lists::PrimaryIndex);
  return l.LocateKey({CurrentBookset, 0, ToText(letter), 0, number});
}

zdb::TZDBTable& BooksetRow(const char* errorId) {
  zdb::TZDBTable& s = *DataMod->System;
  s.SetIndexName(sys::PrimaryIndex);
  // The callers edit the returned row without a check, so a missing bookset has to end here; the
  // error number is the caller's, to tell where it happened.
  if (!s.LocateKey({CurrentBookset}))
    AbortRollUp(errorId, "BOOKSET " + std::to_string(CurrentBookset) + " NOT FOUND");
  return s;
}

zdb::TZDBTable& BookRow(int32_t book, const char* errorId) {
  zdb::TZDBTable& b = *DataMod->Books;
  b.SetIndexName(books::PrimaryIndex);
  if (!b.LocateKey({CurrentBookset, book}))
    AbortRollUp(errorId, "BOOK " + std::to_string(book) + " NOT FOUND");
  return b;
}

// What the routines read of the item row before they change it.
struct TCoveredItem {
  int32_t Book = 0;
  std::string Name;  // as typed
  std::string Key;
  std::string Description;
  // Includes the status the item had before it was attached, which tells MoveClaimTotals whose
  // totals the item leaves.
  TItemFigures Figures;
  bool UseRepair = false;
  rtl::Currency Repair;
  int32_t Claim = 0;
};

// Reads the row the Items cursor stands on. It has to run before that row is edited, as the link
// and the status are overwritten there.
TCoveredItem ReadItem() {
  const zdb::TZDBTable& it = *DataMod->Items;
  TItemFigureFields fields;
  fields.Bind(it);
  TCoveredItem item;
  item.Book = rowfields::Int(it, items::Book);
  item.Name = rowfields::Text(it, items::ItemName);
  item.Key = rowfields::Text(it, items::UpperName);
  item.Description = rowfields::Text(it, items::Description);
  item.Figures = fields.Read();
  item.UseRepair = rowfields::Flag(it, items::ClaimRepair);
  item.Repair = rowfields::Money(it, items::RepairCost);
  item.Claim = rowfields::Int(it, items::Claim);
  return item;
}

// The item's figures into (sign +1) or out of (-1) an entry's row in edit.
void MoveEntryFigures(zdb::TZDBTable& l, TListType letter, const TCoveredItem& item, int sign) {
  const TItemFigures& f = item.Figures;
  const int64_t s = sign;
  AddInt(l, lists::ItemCount, sign);
  AddInt(l, lists::ItemsLocated, sign);  // every item linked, as the recovery counts it
  AddMoney(l, lists::CurrentValue, f.Value * s);
  AddMoney(l, lists::PaidAmount, f.Paid * s);
  AddMoney(l, lists::ReplacementValue, f.Replacement * s);
  if (letter != TListType::Claim) return;
  AddMoney(l, lists::Coverage, f.ClaimAmount * s);
  // The volume is passed as one sum in cubic inches along with the number of inches that make a
  // foot, so no split is needed here; a removal passes the same sum negative. The weight goes the
  // same way in ounces.
  AddToPair(l, lists::CubicFeet, lists::CubicInches, sign * f.CubicInches(),
            schema::kCubicInchesPerFoot);
  AddToPair(l, lists::Pounds, lists::Ounces, sign * f.Ounces(), schema::kOuncesPerPound);
}

// The snapshot of this month of a policy's or warranty's row (claims keep
// none).
void EntrySnapshot(const zdb::TZDBTable& l, TListType letter) {
  if (letter == TListType::Claim) return;
  // Relies on Today being fresh, so both routines call TakeToday before their transaction. It runs
  // after the figures were moved in the row, so the month gets the new amounts.
  UpdateEntrySnapshot(l, Today.Year, Today.Month);
}

// The copy of an entry in the item's book, where the file keeps one, moves
// with the entry: the book-level totals (the not-covered policy's copy is
// what the verifier recounts for the book's items without a policy).
void MoveBookCopy(TListType letter, int32_t number, const TCoveredItem& item, int sign) {
  zdb::TZDBTable& l = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(l, lists::PrimaryIndex.Name);
  l.SetIndexName(lists::PrimaryIndex);
  // An entry without a copy in this book is passed over without a message.
  if (!l.LocateKey({CurrentBookset, item.Book, ToText(letter), 0, number})) return;
  l.Edit();
  MoveEntryFigures(l, letter, item, sign);
  EntrySnapshot(l, letter);
  l.Post();
}

// The item joins (sign +1) or leaves (-1) the claims in the bookset's and
// its book's totals; `group` is the status whose totals it leaves or joins.
void MoveClaimTotals(const TCoveredItem& item, TItemStatus group, int sign,
                     const char* bookErrorId) {
  // Null for a status that has no totals of its own; then only the claim totals change.
  const TStatusTotals* status = StatusTotalsOf(group);
  const int64_t s = sign;
  const rtl::Currency value = item.Figures.Value;
  zdb::TZDBTable& system = BooksetRow("0035");
  system.Edit();
  AddMoney(system, sys::ClaimAmount, item.Figures.ClaimAmount * s);
  AddMoney(system, sys::ClaimValue, value * s);
  AddInt(system, sys::ClaimItems, sign);
  // The status totals move against the claim totals. An item worth 500 that joins a claim adds 500
  // and a count of 1 to the claims and takes both from its former status; with sign -1 the same
  // lines give them back.
  if (status) {
    AddMoney(system, status->SystemAmount, value * (-s));
    AddInt(system, status->SystemCount, -sign);
  }
  system.Post();
  zdb::TZDBTable& book = BookRow(item.Book, bookErrorId);
  book.Edit();
  AddMoney(book, books::ClaimAmount, item.Figures.ClaimAmount * s);
  AddMoney(book, books::ClaimValue, value * s);
  AddInt(book, books::ClaimItems, sign);
  if (status) {
    AddMoney(book, status->BookAmount, value * (-s));
    AddInt(book, status->BookCount, -sign);
  }
  book.Post();
}

void InsertLink(TListType letter, int32_t number, const TCoveredItem& item) {
  zdb::TZDBTable& x = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(x, cross::PrimaryIndex.Name);
  x.Insert();
  rowfields::SetInt(x, cross::Bookset, CurrentBookset);
  rowfields::SetText(x, cross::ListType, ToText(letter));
  rowfields::SetInt(x, cross::Parent, 0);
  rowfields::SetInt(x, cross::Entry, number);
  rowfields::SetInt(x, cross::ItemBook, item.Book);
  // RemoveOneItem finds the link again by the item's book and this upper-case key, so both have to
  // be the values of the item row.
  rowfields::SetText(x, cross::ItemKey, item.Key);
  rowfields::SetText(x, cross::ItemName, item.Name);
  rowfields::SetDate(x, cross::CreatedAt, rtl::Now());
  rowfields::SetDate(x, cross::ChangedAt, 0);
  x.Post();
}

// Each type has a link field of its own, so an item can be on a policy, a claim and a warranty at
// once, but on one entry of each.
const schema::IntField& LinkField(TListType letter) {
  switch (letter) {
    case TListType::Claim:
      return items::Claim;
    case TListType::Warranty:
      return items::Warranty;
    default:
      return items::Policy;
  }
}

// The open browser of the letter repaints.
void RefreshBrowser(TListType letter) {
  TRollUpWindows& windows = RollUpWindows();
  if (!windows.ListWindowOpen(letter)) return;
  windows.SetListWindowRefresh(letter);
  windows.RefreshListWindows({});
}

// `key` has to be in upper case already, as only the editor's name is converted. An editor in
// another mode than View, or on another item, is left alone.
bool EditorViews(std::string_view key) {
  return ItemEditorShown.ItemEditorOpen && ItemEditorShown.ItemEditorMode == TEditorMode::View &&
         rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName) == key;
}

void SyncEditor(const TCoveredEntry& entry, std::string_view name, std::string_view entryName) {
  switch (entry.ListLetter) {
    case TListType::Claim:
      SyncEditorClaim(name, entryName, entry.PolicyName);
      break;
    case TListType::Warranty:
      SyncEditorWarranty(name, entryName);
      break;
    default:
      // Takes the entry's name before the item's, the other way round from the claim and warranty
      // calls.
      SyncEditorPolicy(entryName, name);
      break;
  }
}

// The claim a policy's item is filed on refuses its removal; answers
// whether it did.
bool RefusedForClaim(const std::string& key, int32_t claim) {
  if (LocateOnLists20(TListType::Claim, claim)) {
    Warn("Item " + key + " cannot be removed. Item is filed on claim " +
             rowfields::Text(*DataMod->Lists20, lists::UpperName),
         "");
  } else {
    Warn("ERROR: Claim not found[126]", "");
  }
  // True also when the claim row is not found: the claim number on the item is enough to refuse,
  // and the look-up only chooses the message.
  return true;
}

}  // namespace

void LoadCoveredItems(TCoveredEntry& entry) {
  TCoveredRows& grid = entry.Grid;
  grid.Clear();
  zdb::TZDBTable& x = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(x, cross::PrimaryIndex.Name);
  x.SetIndexName(cross::ByTypeIndex);
  zdb::TZDBTable& it = *DataMod->Items;
  TDataMod::OpenOnFirstUse(it, items::PrimaryIndex.Name);
  it.SetIndexName(items::ByItemAllIndex);
  const std::string letter = ToText(entry.ListLetter);
  const bool claim = entry.ListLetter == TListType::Claim;
  // ByTypeIndex keeps the links of one entry together, so the loop starts at the first and ends at
  // the first row that differs in bookset, type, parent or number.
  if (x.LocateKey({CurrentBookset, letter, 0, entry.EntryNo})) {
    db::TField* bookset = rowfields::Field(x, cross::Bookset);
    db::TField* type = rowfields::Field(x, cross::ListType);
    db::TField* parent = rowfields::Field(x, cross::Parent);
    db::TField* number = rowfields::Field(x, cross::Entry);
    db::TField* itemKey = rowfields::Field(x, cross::ItemKey);
    db::TField* name = rowfields::Field(it, items::ItemName);
    db::TField* description = rowfields::Field(it, items::Description);
    db::TField* replacement = rowfields::Field(it, items::ReplacementValue);
    db::TField* repair = rowfields::Field(it, items::RepairCost);
    db::TField* useRepair = rowfields::Field(it, items::ClaimRepair);
    for (; !x.Eof() && bookset->AsInteger() == CurrentBookset && type->AsString() == letter &&
           parent->AsInteger() == 0 && number->AsInteger() == entry.EntryNo;
         x.Next()) {
      const std::string key = itemKey->AsString();
      TCoveredRow row;
      if (it.LocateKey({CurrentBookset, key})) {
        // The repair flag counts on a claim only. An item with a replacement cost of 800 and a
        // repair cost of 150 that is to be repaired shows 150 on its claim but 800 on its policy.
        const bool onRepair = claim && useRepair->AsBoolean();
        row.Name = name->AsString();
        row.Description = description->AsString();
        row.HasAmount = true;
        row.Kind = onRepair ? TAmountKind::Repair : TAmountKind::Replace;
        row.Amount = onRepair ? repair->AsCurrency() : replacement->AsCurrency();
      } else {
        // HasAmount stays false, so the row adds nothing to the total; the key that was sought is
        // kept in the description.
        row.Name = "*ERROR";
        row.Description = key + " not found in Item Table";
      }
      grid.Append(std::move(row));
    }
  }
  x.SetIndexName(cross::PrimaryIndex);
  grid.Sort();
}

void LoadClosedClaimItems(TCoveredEntry& entry) {
  namespace history = schema::history;
  TCoveredRows& grid = entry.Grid;
  grid.Clear();
  zdb::TZDBTable& h = *DataMod->History;
  TDataMod::OpenOnFirstUse(h, history::PrimaryIndex.Name);
  h.SetIndexName(history::PrimaryIndex);
  // History is searched by the claim's name, not its number. The name is cut to 24 characters, and
  // the loop compares with the cut text as well: a name of 30 characters loses its last 6 in both
  // places.
  const std::string claim =
      rtl::AnsiUpperCase(ListEntryName(TListType::Claim, entry.EntryNo)).substr(0, 24);
  const std::string kind = ToText(TListType::Claim);
  if (h.LocateKey({kind, claim})) {
    for (; !h.Eof() && rowfields::Text(h, history::Kind) == kind &&
           rowfields::Text(h, history::ClaimKey) == claim;
         h.Next()) {
      // Name, description and amounts come from the History row itself, because a replaced item
      // has left the inventory once its claim is closed.
      TCoveredRow row;
      row.Name = rowfields::Text(h, history::ItemName);
      row.Description = rowfields::Text(h, history::Description);
      row.HasAmount = true;
      const bool onRepair = rowfields::Flag(h, history::ClaimRepair);
      row.Kind = onRepair ? TAmountKind::Repair : TAmountKind::Replace;
      row.Amount = rowfields::Money(h, onRepair ? history::RepairCost : history::ReplacementValue);
      grid.Append(std::move(row));
    }
  }
  grid.Sort();
}

void AddItemToPolicy(TCoveredEntry& entry, std::string_view name) {
  // Set ahead of the checks, so an item that is then refused sets it too.
  CoveredItemsChanged = true;
  const std::string key = rtl::AnsiUpperCase(name);
  if (!LocateCoveredItem(key)) {
    Warn("Error: Item " + key + " not found[132]", "");
    return;
  }
  if (!LocateCoveredEntry(entry)) {
    Warn("Error: Item " + key + " not found[132]", "");
    return;
  }
  TakeToday();
  const TListType letter = entry.ListLetter;
  const bool claim = letter == TListType::Claim;
  const TCoveredItem item = ReadItem();
  std::string entryName;
  {
    // The block holds every write of the attaching. An error that leaves it before Commit leaves
    // the file as it was.
    TRollUpTransaction transaction;
    zdb::TZDBTable& it = *DataMod->Items;
    // The item row stays in edit until its Post near the end of the block, so nothing in between
    // may move the Items cursor.
    it.Edit();
    rowfields::SetInt(it, LinkField(letter), entry.EntryNo);
    if (claim) {
      rowfields::SetText(it, items::Status, ToText(TItemStatus::Claim));
      rowfields::SetText(it, items::StatusWord, "CLAIM");
      rowfields::SetDate(it, items::StatusChangeDate, rtl::DateOf(Today.DateTime));
    }
    zdb::TZDBTable& l = *DataMod->Lists;
    l.Edit();
    MoveEntryFigures(l, letter, item, +1);
    EntrySnapshot(l, letter);
    entryName = rowfields::Text(l, lists::Name);
    l.Post();
    MoveBookCopy(letter, entry.EntryNo, item, +1);
    if (claim) MoveClaimTotals(item, item.Figures.Status, +1, "0042");
    // An item that gets a policy stops being uncovered. One worth 300 put on policy 4 adds 300 to
    // policy 4 and its book copy and takes 300 from entry 0 and its book copy.
    if (letter == TListType::Policy) {
      if (LocateOnLists20(TListType::Policy, 0)) {
        zdb::TZDBTable& nc = *DataMod->Lists20;
        nc.Edit();
        MoveEntryFigures(nc, letter, item, -1);
        EntrySnapshot(nc, letter);
        nc.Post();
      } else {
        // Only tells the user; the transaction goes on and the item is still attached.
        ShowWarningBox("Book-specific *NOT COVERED list type not found",
                       "Procedure: AddItemToPolicy [009]", 0, 0, msgkind::Warning);
      }
      MoveBookCopy(letter, 0, item, -1);
    }
    InsertLink(letter, entry.EntryNo, item);
    it.Post();
    transaction.Commit();
  }
  // Changed only after the commit, so a failed transaction leaves the counts right. Warranties
  // have no count here.
  if (claim) ++entry.CoveredClaimCount;
  if (letter == TListType::Policy) ++entry.CoveredPolicyCount;
  // The same choice of amount as in LoadCoveredItems, so the row looks alike after the window is
  // opened again.
  const bool repair = claim && item.UseRepair;
  const int32_t row = entry.Grid.InsertItemRow(item.Name, item.Description, true,
                                               repair ? item.Repair : item.Figures.Replacement,
                                               repair ? TAmountKind::Repair : TAmountKind::Replace);
  if (entry.View) {
    entry.View->RowsChanged(row);
    entry.View->RemoveButtonsEnabled(true);
  }
  RefreshBrowser(letter);
  if (EditorViews(key)) SyncEditor(entry, item.Name, entryName);
}

void MarkOwnedAgain(zdb::TZDBTable& item) {
  rowfields::SetText(item, items::Status, ToText(TItemStatus::Own));
  rowfields::SetText(item, items::StatusWord, "");
  const rtl::TDateTime bought = rowfields::Date(item, items::PurchaseDate);
  // A purchase date of 0 counts as none. DateOf drops the time of day.
  rowfields::SetDate(item, items::StatusChangeDate,
                     rtl::DateOf(bought > 0 ? bought : rowfields::Date(item, items::AcquiredDate)));
}

bool RemoveOneItem(TCoveredEntry& entry, std::string_view name) {
  CoveredItemsChanged = true;
  const std::string key = rtl::AnsiUpperCase(name);
  if (!LocateCoveredItem(key)) {
    Warn("ERROR: " + key + " not found [124]", "");
    return false;
  }
  const TListType letter = entry.ListLetter;
  const bool claim = letter == TListType::Claim;
  const TCoveredItem item = ReadItem();
  if (claim && item.Claim == 0) {
    Warn("ERROR: Item Claim = 0[135]", "");
    return false;
  }
  // RefusedForClaim answers true, which the negation turns into "not detached". Only policies are
  // held back this way; a warranty gives up its item even while that is on a claim.
  if (letter == TListType::Policy && item.Claim > 0) return !RefusedForClaim(key, item.Claim);
  if (!LocateCoveredEntry(entry)) {
    Warn("ERROR: " + key + " not found [124]", "");
    return false;
  }
  TakeToday();
  const int32_t target = entry.TransferTarget;
  // A claim or warranty without a target hands the item to no entry; a
  // policy's goes to the not-covered entry then.
  const bool hasTarget = target > 0 || letter == TListType::Policy;
  bool linkMissing = false;
  {
    TRollUpTransaction transaction;
    zdb::TZDBTable& it = *DataMod->Items;
    it.Edit();
    rowfields::SetInt(it, LinkField(letter), target);
    // An item handed to another claim keeps its claim status and stays in the claim totals; only a
    // removal without a target gives up both.
    if (claim && target == 0) MarkOwnedAgain(it);
    zdb::TZDBTable& l = *DataMod->Lists;
    l.Edit();
    MoveEntryFigures(l, letter, item, -1);
    EntrySnapshot(l, letter);
    l.Post();
    MoveBookCopy(letter, entry.EntryNo, item, -1);
    zdb::TZDBTable& x = *DataMod->Cross;
    TDataMod::OpenOnFirstUse(x, cross::PrimaryIndex.Name);
    x.SetIndexName(cross::PrimaryIndex);
    if (x.LocateKey({CurrentBookset, ToText(letter), 0, entry.EntryNo, item.Book, item.Key})) {
      x.Delete();
      zdb::TZDBTable& system = BooksetRow("0035");
      system.Edit();
      AddInt(system, sys::LinksDeleted, 1);
      system.Post();
    } else {
      // Only noted here and told after the commit, so no message box stands open inside the
      // transaction. A missing link does not stop the detaching.
      linkMissing = true;
    }
    // Leaving the claims, the item counts as owned again.
    if (claim && target == 0) MoveClaimTotals(item, TItemStatus::Own, -1, "0036");
    if (hasTarget) {
      if (!LocateOnLists20(letter, target)) {
        const char* id = claim ? "0034" : letter == TListType::Warranty ? "0038" : "0029";
        const char* what = claim                           ? "INSURANCE CLAIM NOT FOUND"
                           : letter == TListType::Warranty ? "WARRANTY NOT FOUND"
                                                           : "INSURANCE POLICY NOT FOUND";
        // Ends the routine before Commit, so the figures already taken from the old entry are not
        // kept without a new place for them.
        AbortRollUp(id, what, "cOpenType, RemoveOneItem.");
      }
      zdb::TZDBTable& t = *DataMod->Lists20;
      t.Edit();
      MoveEntryFigures(t, letter, item, +1);
      EntrySnapshot(t, letter);
      t.Post();
      MoveBookCopy(letter, target, item, +1);
      // The not-covered policy, number 0, gets the figures but no cross reference, which is why
      // AddItemToPolicy has no link to delete when an item leaves it.
      if (target > 0) InsertLink(letter, target, item);
    }
    it.Post();
    transaction.Commit();
  }
  if (linkMissing) Warn("ERROR: Cross Ref. " + key + " not found[133]", "");
  if (claim) --entry.CoveredClaimCount;
  if (letter == TListType::Policy) --entry.CoveredPolicyCount;
  const int32_t row = entry.Grid.DeleteItemRow(item.Name);
  if (row < 0) Warn("ERROR: Item " + key + " not found [125]", "");
  if (entry.View) {
    // The deleted row's index now belongs to the row after it. When the last of five rows (index
    // 4) goes, LastItemRow is 3 and that row is selected; when the only row goes, the result is
    // -1, which keeps the selection.
    entry.View->RowsChanged(row < 0 ? -1 : std::min(row, entry.Grid.LastItemRow()));
    if (entry.Grid.Rows().empty()) entry.View->RemoveButtonsEnabled(false);
  }
  RefreshBrowser(letter);
  if (EditorViews(key)) SyncEditor(entry, item.Name, "");
  return true;
}

}  // namespace app
