/*
 * Settles the items of a claim being closed, in phases: each item is copied to a History row, its
 * pictures are filed under the claim, a repaired item goes back to the inventory while a replaced
 * one is deleted, and then the claim's list copies and the replaced items' links go.
 * RunPendingClaimClose loops on the journal's phase, and each step ends by storing the next phase,
 * so a run that stopped midway resumes at the step it had reached. The History rows must come
 * first, because later steps take the items from them. The steps share DataMod's tables and their
 * current rows, so the order of lookups matters.
 */
#include "app/jobs/ClaimClosing.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/jobs/CoveredItems.h"
#include "app/jobs/ItemTakeOut.h"
#include "app/jobs/JobRows.h"
#include "app/jobs/JobWrites.h"
#include "app/lists/ClaimClosingChecks.h"
#include "app/lists/ClaimClosingRun.h"
#include "app/main/BookList.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/HistoryFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

namespace cross = schema::cross;
namespace history = schema::history;
namespace images = schema::images;
namespace items = schema::items;
namespace lists = schema::lists;
namespace sys = schema::system;

// The two ProcessMode values that RunPendingClaimClose accepts; with any other it returns false
// and touches nothing.
constexpr int32_t kResumedClosing = 2;
constexpr int32_t kFreshClosing = 10002;
// The same letter keys the claim's History rows, its list entries and its cross links, so all
// three lookups depend on it.
const std::string kClaimLetter = "L";

// Filled once by RunPendingClaimClose and passed to the steps as const. Resumed decides whether a
// missing row means work already done or an abort.
struct TClosing {
  int32_t Claim = 0;
  std::string DisplayName;  // as the claim's entry shows it
  std::string KeyName;      // upper case: the History rows' key
  bool Resumed = false;
  rtl::TDateTime ClosingDate = 0;
};

// Index and position are set afresh on each call, since other code moves the shared System table.
// Callers edit the returned row at once, so they rely on the abort box not coming back when the
// bookset is missing.
zdb::TZDBTable& SystemRow(const char* errorId) {
  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(sys::PrimaryIndex);
  if (!system.LocateKey({CurrentBookset}))
    ShowAbortBox(errorId, "BOOKSET " + std::to_string(CurrentBookset) + " NOT FOUND.", "");
  return system;
}

// Called as the last act of a step, never before its work: a run stopped earlier finds the old
// phase and repeats the step. The row is posted before the journal in memory changes, so the
// journal does not run ahead of the table.
void SetClaimPhase(char phase, TJobWrites& writes) {
  zdb::TZDBTable& system = SystemRow("0060");
  system.Edit();
  jobrows::SetText(system, sys::JobPhase, std::string(1, phase));
  system.Post();
  writes.Wrote();
  DataMod->Journal.JobPhase = phase;
}

// A deletion counter of the bookset, in the write unit of its deletion.
void AddToSystem(const schema::IntField& field, int32_t count, bool entryDeleted = false) {
  // A zero count leaves the System row unedited, and also leaves the entry-deleted flag unset.
  if (count == 0) return;
  zdb::TZDBTable& system = SystemRow("0060");
  system.Edit();
  rowfields::AddInt(system, field, count);
  if (entryDeleted) jobrows::SetFlag(system, sys::EntryWasDeleted, true);
  system.Post();
}

// The item keys of the claim's History rows and whether each was repaired.
std::vector<std::pair<std::string, bool>> HistoryItems(const TClosing& c) {
  std::vector<std::pair<std::string, bool>> rows;
  zdb::TZDBTable& h = *DataMod->History;
  TDataMod::OpenOnFirstUse(h, history::PrimaryIndex.Name);
  h.SetIndexName(history::PrimaryIndex);
  if (!h.LocateKey({kClaimLetter, c.KeyName})) return rows;
  while (!h.Eof() && rowfields::Text(h, history::Kind) == kClaimLetter &&
         rowfields::Text(h, history::ClaimKey) == c.KeyName) {
    rows.emplace_back(rowfields::Text(h, history::ItemKey),
                      rowfields::Flag(h, history::ClaimRepair));
    h.Next();
  }
  return rows;
}

// Leaves the shared Items20 table on the item found; WriteClaimHistory and SettleItem then read
// that current row. The key must already be upper-cased and trimmed as the index holds it.
bool FindItem(const std::string& key) {
  zdb::TZDBTable& item = *DataMod->Items20;
  TDataMod::OpenOnFirstUse(item, items::ByItemAllIndex.Name);
  item.SetIndexName(items::ByItemAllIndex);
  return item.LocateKey({CurrentBookset, key});
}

// Name and description of an entity (none below 1; no description when
// the entity is not found).
std::pair<std::string, std::string> EntityText(int32_t number) {
  // The name lookup also places Lists20 on the entry, so the description has to be read straight
  // after it, before another lookup moves the table.
  const std::string name = ListEntryName(TListType::Entity, number);
  if (name.empty()) return {};
  return {name, rowfields::Text(*DataMod->Lists20, lists::Description)};
}

// The History row of the current Items20 row.
void WriteClaimHistory(const TClosing& c) {
  const zdb::TZDBTable& it = *DataMod->Items20;
  const auto name = [&](TListType letter, const schema::IntField& field) {
    return ListEntryName(letter, rowfields::Int(it, field));
  };
  zdb::TZDBTable& h = *DataMod->History;
  h.Insert();
  using rowfields::SetDate, rowfields::SetFlag, rowfields::SetInt, rowfields::SetMoney,
      rowfields::SetText;
  SetText(h, history::Kind, kClaimLetter);
  SetText(h, history::ClaimKey, c.KeyName);
  SetText(h, history::ItemKey, rowfields::Text(it, items::UpperName));
  SetText(h, history::ItemName, rowfields::Text(it, items::ItemName));
  SetInt(h, history::Number, 0);
  SetText(h, history::Description, rowfields::Text(it, items::Description));
  SetDate(h, history::AddedDate, rowfields::Date(it, items::CreatedAt));
  SetText(h, history::CategoryName, rowfields::Text(it, items::CategoryName));
  SetDate(h, history::HistoryDate, c.ClosingDate);
  SetText(h, history::RowMark, "1");
  SetMoney(h, history::ComputedValue, rowfields::Money(it, items::ComputedValue));
  // A date of 0 means none. An item without a purchase date but acquired on 5 March gets
  // HasPurchaseDate false and 5 March as its BoughtDate, so the flag tells which of the two dates
  // was used.
  const rtl::TDateTime purchased = rowfields::Date(it, items::PurchaseDate);
  SetFlag(h, history::HasPurchaseDate, purchased != 0);
  SetDate(h, history::BoughtDate,
          purchased != 0 ? purchased : rowfields::Date(it, items::AcquiredDate));
  SetMoney(h, history::CurrentValue, rowfields::Money(it, items::CurrentValue));
  SetMoney(h, history::PaidAmount, rowfields::Money(it, items::PaidAmount));
  SetMoney(h, history::ReplacementValue, rowfields::Money(it, items::ReplacementValue));
  SetText(h, history::PolicyName, name(TListType::Policy, items::Policy));
  SetFlag(h, history::ClaimRepair, rowfields::Flag(it, items::ClaimRepair));
  SetMoney(h, history::RepairCost, rowfields::Money(it, items::RepairCost));
  SetText(h, history::WarrantyName, name(TListType::Warranty, items::Warranty));
  SetText(h, history::ModelNumber, rowfields::Text(it, items::ModelNumber));
  SetText(h, history::SerialNumber, rowfields::Text(it, items::SerialNumber));
  SetText(h, history::ConditionName, name(TListType::Condition, items::Condition));
  SetText(h, history::Color, rowfields::Text(it, items::Color));
  const std::pair<const schema::IntField*, const schema::IntField*> ints[] = {
      {&history::Quantity, &items::Quantity},
      {&history::HeightFeet, &items::HeightFeet},
      {&history::HeightInches, &items::HeightInches},
      {&history::LengthFeet, &items::LengthFeet},
      {&history::LengthInches, &items::LengthInches},
      {&history::WidthFeet, &items::WidthFeet},
      {&history::WidthInches, &items::WidthInches},
      {&history::Pounds, &items::Pounds},
      {&history::Ounces, &items::Ounces},
      {&history::Claim, &items::Claim},
      {&history::Copy0920, &items::Reserved0920},
      {&history::Copy0930, &items::Reserved0930},
      {&history::Copy0940, &items::Reserved0940},
      {&history::Copy1110, &items::Reserved1110},
      {&history::Copy1120, &items::Reserved1120},
      {&history::Copy1130, &items::Reserved1130},
      {&history::Copy1140, &items::Reserved1140},
      {&history::Copy1150, &items::Reserved1150},
      {&history::Copy1160, &items::Reserved1160},
      {&history::Copy1170, &items::Reserved1170},
      {&history::Copy1180, &items::Reserved1180},
      {&history::Copy1220, &items::Reserved1220},
      {&history::Copy1230, &items::Reserved1230},
  };
  for (const auto& [to, from] : ints) SetInt(h, *to, rowfields::Int(it, *from));
  SetMoney(h, history::SoldAmount, rowfields::Money(it, items::SoldAmount));
  SetDate(h, history::SoldDate, rowfields::Date(it, items::SoldDate));
  SetDate(h, history::AcquiredDate, rowfields::Date(it, items::AcquiredDate));
  const std::pair<const schema::IntField*,
                  std::pair<const schema::TextField*, const schema::TextField*>>
      roles[] = {
          {&items::Merchant, {&history::MerchantName, &history::MerchantDescription}},
          {&items::Buyer, {&history::BuyerName, &history::BuyerDescription}},
          {&items::Benefactor, {&history::BenefactorName, &history::BenefactorDescription}},
          {&items::Owner, {&history::OwnerName, &history::OwnerDescription}},
          {&items::MadeBy, {&history::MadeByName, &history::MadeByDescription}},
          {&items::Beneficiary, {&history::BeneficiaryName, &history::BeneficiaryDescription}},
          {&items::Beneficiary2, {&history::Beneficiary2Name, &history::Beneficiary2Description}},
      };
  // Each role gives a name and a description; a role with no entity writes two empty texts.
  for (const auto& [role, texts] : roles) {
    const auto [entity, description] = EntityText(rowfields::Int(it, *role));
    SetText(h, *texts.first, entity);
    SetText(h, *texts.second, description);
  }
  SetText(h, history::ClaimName, c.DisplayName);
  SetText(h, history::Origin, rowfields::Text(it, items::Origin));
  SetDate(h, history::WrittenAt, rtl::Now());
  SetDate(h, history::ZeroDate, 0);
  SetText(h, history::Notes, rowfields::Text(it, items::Notes));
  h.Post();
}

// Uses the full key of letter, claim and item, and expects History to be open already. It moves
// the History table, so it must not be called between an Insert and its Post.
bool HasHistory(const TClosing& c, const std::string& itemKey) {
  zdb::TZDBTable& h = *DataMod->History;
  h.SetIndexName(history::PrimaryIndex);
  return h.LocateKey({kClaimLetter, c.KeyName, itemKey});
}

// The phase moves to '2' only when all the links have their row. If a run stops after two of three
// items, the resumed one skips those two and writes the third.
void WriteHistories(const TClosing& c, TJobWrites& writes) {
  const auto links = ClaimItemLinks(c.Claim);
  if (links.empty())
    ShowAbortBox("0065", "FIRST CROSS REFERENCE NOT FOUND.",
                 "CLAIM RECORD = " + std::to_string(c.Claim) + ".");
  for (const auto& [key, typed] : links) {
    if (!FindItem(key)) ShowAbortBox("0064", "ITEM = " + key + " NOT FOUND.", "");
    // Without this test a resumed run would write a second row for an item already copied.
    if (c.Resumed && HasHistory(c, key)) continue;
    WriteClaimHistory(c);
    writes.Wrote();
  }
  SetClaimPhase('2', writes);
}

// The item's picture rows under 0, each filed under the claim: moved for a
// replaced item, copied for a repaired one (a resumed run copies only the
// rows not there yet).
void FilePictures(const TClosing& c, TJobWrites& writes) {
  // The History rows, not the links, name the items here, because they also tell which were
  // repaired.
  const auto rows = HistoryItems(c);
  if (rows.empty())
    ShowAbortBox("0067", "ITEM HISTORY RECORD NOT FOUND.",
                 "CLAIM INDEX NAME = " + c.DisplayName + ".");
  zdb::TZDBTable& pictures = *DataMod->Images;
  TDataMod::OpenOnFirstUse(pictures, images::PrimaryIndex.Name);
  pictures.SetIndexName(images::PrimaryIndex);
  const std::string item0 = "0";
  for (const auto& [key, repaired] : rows) {
    if (!repaired) {
      // The row moves in the index when its key changes: looked up afresh.
      while (pictures.LocateKey({CurrentBookset, 0, item0, 0, 0, key})) {
        pictures.Edit();
        // Changing the marker from 0 to the claim number takes the row out of the key being looked
        // up, which is what ends the loop; it would not end for a claim numbered 0. Rows moved by
        // an earlier run are no longer found under 0, so this branch can be repeated.
        rowfields::SetInt(pictures, images::Marker, c.Claim);
        pictures.Post();
        writes.Wrote();
      }
      continue;
    }
    // The picture numbers are collected before anything is inserted, because the lookups and
    // inserts below move the table away from the row being read.
    std::vector<int32_t> numbers;
    if (pictures.LocateKey({CurrentBookset, 0, item0, 0, 0, key}))
      while (!pictures.Eof() && rowfields::Int(pictures, images::Bookset) == CurrentBookset &&
             rowfields::Int(pictures, images::Marker) == 0 &&
             rowfields::Text(pictures, images::SubjectKind) == item0 &&
             rowfields::Int(pictures, images::SubjectParent) == 0 &&
             rowfields::Int(pictures, images::SubjectNumber) == 0 &&
             rowfields::Text(pictures, images::SubjectItem) == key) {
        numbers.push_back(rowfields::Int(pictures, images::Picture));
        pictures.Next();
      }
    for (int32_t number : numbers) {
      // The first lookup skips a picture already copied; the second goes back to the source row,
      // whose values are read next.
      if (pictures.LocateKey({CurrentBookset, c.Claim, item0, 0, 0, key, number})) continue;
      if (!pictures.LocateKey({CurrentBookset, 0, item0, 0, 0, key, number})) continue;
      std::vector<rtl::Variant> values;
      db::TFields& fields = pictures.Fields();
      // The values are taken before Insert, which makes a new row the current one. Null fields are
      // left unset, and then the marker is overwritten, so the copy differs from its source in
      // that field.
      for (int i = 0; i < fields.Count(); ++i) values.push_back(fields[i]->Value());
      pictures.Insert();
      for (int i = 0; i < fields.Count(); ++i)
        if (!values[static_cast<size_t>(i)].IsNull())
          fields[i]->SetValue(values[static_cast<size_t>(i)]);
      rowfields::SetInt(pictures, images::Marker, c.Claim);
      pictures.Post();
      writes.Wrote();
    }
  }
  SetClaimPhase('3', writes);
}

// A repaired item back in the inventory counts in the Own totals of its
// book and the bookset again (the claim's delta took it out of the claim
// group only).
void CountAsOwned(int32_t book, rtl::Currency value) {
  // Names the amount and count fields of the Own status in both Books and System, so the two
  // tables are raised by the same value and by one item each.
  const TStatusTotals* own = StatusTotalsOf(TItemStatus::Own);
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::PrimaryIndex);
  if (!books.LocateKey({CurrentBookset, book}))
    ShowAbortBox("0047", "BOOK " + std::to_string(book) + " NOT FOUND.", "");
  books.Edit();
  rowfields::AddMoney(books, own->BookAmount, value);
  rowfields::AddInt(books, own->BookCount, 1);
  books.Post();
  zdb::TZDBTable& system = SystemRow("0060");
  system.Edit();
  rowfields::AddMoney(system, own->SystemAmount, value);
  rowfields::AddInt(system, own->SystemCount, 1);
  system.Post();
}

// The claim's link to the item, which a repaired item no longer needs.
bool DeleteClaimLink(const TClosing& c, const std::string& key) {
  zdb::TZDBTable& links = *DataMod->Cross;
  links.SetIndexName(cross::PrimaryIndex);
  // The link's key includes the item's book, so Items20 must still stand on the item when this is
  // called. False means no such link, and the caller then leaves the deletion counter alone.
  const int32_t book = rowfields::Int(*DataMod->Items20, items::Book);
  if (!links.LocateKey({CurrentBookset, kClaimLetter, 0, c.Claim, book, key})) return false;
  links.Delete();
  return true;
}

// One item of the claim settled, as one write unit.
void SettleItem(const TClosing& c, const std::string& key, TJobWrites& writes) {
  // Replaced items keep their links until DeleteReplacedLinks, so a resumed run meets them here
  // again after their row has gone. The History row proves that the item was handled; without it,
  // the missing item aborts.
  if (!FindItem(key)) {
    // A resumed closing: an earlier run took the replaced item out.
    if (c.Resumed && HasHistory(c, key)) return;
    ShowAbortBox("0069", "ITEM " + key + " NOT FOUND.", "");
  }
  zdb::TZDBTable& it = *DataMod->Items20;
  // An item that no longer carries this claim's number must not lower the claim's totals, so this
  // stops before any delta is built.
  if (rowfields::Int(it, items::Claim) != c.Claim)
    ShowAbortBox("0070", "ITEM " + rowfields::Text(it, items::UpperName) + " NOT ON CLAIM.",
                 "CLAIM " + std::to_string(c.Claim) + ".");
  const bool repaired = rowfields::Flag(it, items::ClaimRepair);
  // The delta is shared through DataMod, so values left from the item before must go first.
  ClearItemDelta();
  TItemDelta& d = DataMod->ItemDelta;
  if (repaired) {
    // The item stays: only the claim's totals lose it.
    d.Book = rowfields::Int(it, items::Book);
    d.KeepClaimTotals = true;
    d.ItemName = rowfields::Text(it, items::ItemName);
    d.Status = ItemStatusOf(rowfields::Text(it, items::Status));
    // For a repaired item with a current value of 500 and a repair cost of 80, the claim loses 500
    // in value, one item and 80 in amount; CountAsOwned later adds the 500 and one item to the Own
    // totals.
    d.ClaimValue = -rowfields::Money(it, items::CurrentValue);
    d.ClaimItems = -1;
    d.ClaimAmount = -rowfields::Money(it, items::RepairCost);
    d.Claim = rowfields::Int(it, items::Claim);
    d.Backdate = false;
    d.Year = d.Month = 0;
  } else {
    // The replaced item leaves the inventory as a removed one does: out of
    // every entry and role it counts in.
    FillTakeOutDelta(it, d);
  }
  PostItemDelta(Today.Year, Today.Month, Today.Day);
  // Looked up again so that the edit or delete below works on this item, wherever posting the
  // delta left Items20.
  if (!FindItem(key)) ShowAbortBox("0069", "ITEM " + key + " NOT FOUND.", "");
  if (repaired) {
    // Off the claim, the item is owned again: a "C" status without a claim
    // would count it in the claim totals. Its status word and date say so,
    // as when an item leaves a claim by hand (RemoveOneItem).
    const rtl::Currency value = rowfields::Money(it, items::CurrentValue);
    const int32_t book = rowfields::Int(it, items::Book);
    it.Edit();
    rowfields::SetInt(it, items::Claim, 0);
    MarkOwnedAgain(it);
    it.Post();
    CountAsOwned(book, value);
    // Runs after the item's Post, while Items20 is still on its row, because the link's key needs
    // the book. A repaired item without its claim link no longer comes up when SettleItems is
    // resumed.
    if (DeleteClaimLink(c, key)) AddToSystem(sys::LinksDeleted, 1);
  } else {
    // Only the item row goes here; its links are left so that a resumed run can still list it.
    it.Delete();
    AddToSystem(sys::ItemsDeleted, 1);
  }
  // Told once, after the totals, the item row and the counters have all changed, so that they
  // belong to one unit.
  writes.Wrote();
}

void SettleItems(const TClosing& c, TJobWrites& writes) {
  const auto links = ClaimItemLinks(c.Claim);
  // A resumed run may find no links: if all the items were repaired and settled earlier, each link
  // went with its item. A fresh run must have at least one.
  if (links.empty() && !c.Resumed)
    ShowAbortBox("0065", "FIRST CROSS REFERENCE NOT FOUND.",
                 "CLAIM RECORD = " + std::to_string(c.Claim) + ".");
  for (const auto& link : links) SettleItem(c, link.first, writes);
  // The roll-ups leave the book list's rows as they were: the replaced
  // items' books show their counts and values again.
  RebuildOpenBookList();
  SetClaimPhase('4', writes);
}

// Looks up the claim's first entry again after each deletion. With the bookset's own entry and two
// copies, the first two passes each step past the own entry and delete a copy, and the third runs
// into another key and stops. The own entry, with book 0 and parent 0, stays, since the claim
// itself is only marked closed.
void DeleteClaimCopies(const TClosing& c, TJobWrites& writes) {
  zdb::TZDBTable& entries = *DataMod->Lists;
  entries.SetIndexName(lists::ByTypeNoIndex);
  while (entries.LocateKey({CurrentBookset, kClaimLetter, 0, c.Claim})) {
    // The bookset's own entry sorts among its copies: step past it.
    while (!entries.Eof() && rowfields::Int(entries, lists::Bookset) == CurrentBookset &&
           rowfields::Text(entries, lists::ListType) == kClaimLetter &&
           rowfields::Int(entries, lists::Entry) == c.Claim &&
           rowfields::Int(entries, lists::Book) == 0 && rowfields::Int(entries, lists::Parent) == 0)
      entries.Next();
    // The step past the own entry may end at the table's end or on another claim's row, so the key
    // is checked again before deleting.
    if (entries.Eof() || rowfields::Int(entries, lists::Bookset) != CurrentBookset ||
        rowfields::Text(entries, lists::ListType) != kClaimLetter ||
        rowfields::Int(entries, lists::Entry) != c.Claim)
      break;
    entries.Delete();
    AddToSystem(sys::EntriesDeleted, 1, true);
    writes.Wrote();
  }
  SetClaimPhase('5', writes);
}

// Comes after SettleItems, which still needs the links to find its items. The item rows are gone
// by now, so the keys come from History. All the links under a replaced item's key in this bookset
// are deleted, not only the one to the claim; repaired items keep their others.
void DeleteReplacedLinks(const TClosing& c, TJobWrites& writes) {
  const auto rows = HistoryItems(c);
  if (rows.empty()) ShowAbortBox("0085", "Item not found for claim.", "");
  zdb::TZDBTable& links = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(links, cross::ByItem20Index.Name);
  links.SetIndexName(cross::ByItem20Index);
  for (const auto& [key, repaired] : rows) {
    if (repaired) continue;
    if (!links.LocateKey({CurrentBookset, key})) {
      // A resumed closing: an earlier run deleted them.
      if (c.Resumed) continue;
      ShowAbortBox("0086", "First cross reference for item", "not found.");
    }
    // Each deletion is followed by a new lookup of the same key, so the loop ends when no link of
    // the item is left.
    while (links.LocateKey({CurrentBookset, key})) {
      links.Delete();
      AddToSystem(sys::LinksDeleted, 1);
      writes.Wrote();
    }
  }
  SetClaimPhase('6', writes);
}

// The closing's end, for a resumed run: the claim closed, the journal
// finished.
void CloseTheClaim(const TClosing& c, TJobWrites& writes) {
  MarkClaimClosed(c.Claim);
  writes.Wrote();
  SetClaimPhase('7', writes);
}

// Sets the state in the System row and the step in the journal to '2', both only after the claim
// is marked closed.
void FinishJournal(TJobWrites& writes) {
  zdb::TZDBTable& system = SystemRow("0068");
  system.Edit();
  jobrows::SetText(system, sys::JobState, "2");
  system.Post();
  writes.Wrote();
  DataMod->Journal.JobStep = '2';
}

}  // namespace

// Returns true when the item phases are done, and false when no closing is pending or the phase is
// unknown. After a fresh closing, true does not yet mean that the claim is closed.
bool RunPendingClaimClose() {
  TJobJournal& journal = DataMod->Journal;
  if (journal.ProcessMode != kResumedClosing && journal.ProcessMode != kFreshClosing) return false;
  // Must come before the closing date is set and before the item deltas are posted, as both read
  // Today.
  TakeToday();
  TClosing c;
  c.Claim = journal.ClaimToClose;
  c.Resumed = journal.ProcessMode == kResumedClosing;
  c.ClosingDate = Today.DateTime;
  c.DisplayName = ListEntryName(TListType::Claim, c.Claim);
  if (c.DisplayName.empty())
    ShowAbortBox("0066", "CLAIM " + std::to_string(c.Claim) + " NOT FOUND.", "");
  // History is keyed by the upper-cased name, so it must be derived the same way on each run, or a
  // resumed one would not find the rows written earlier.
  c.KeyName = rtl::AnsiUpperCase(c.DisplayName);
  // Opened up front because HasHistory and DeleteClaimLink pick an index without opening their
  // table, and a resumed run may start at a phase that would not have opened it.
  TDataMod::OpenOnFirstUse(*DataMod->Cross, cross::PrimaryIndex.Name);
  TDataMod::OpenOnFirstUse(*DataMod->History, history::PrimaryIndex.Name);
  TDataMod::OpenOnFirstUse(*DataMod->Images, images::PrimaryIndex.Name);
  TDataMod::OpenOnFirstUse(*DataMod->Items20, items::ByItemAllIndex.Name);
  TJobWrites writes;
  // Each step stores the next phase in the journal, and that is what moves the loop on; a step
  // that returned without doing so would be run again without end.
  for (;;) {
    switch (journal.JobPhase) {
      case '1':
        WriteHistories(c, writes);
        break;
      case '2':
        FilePictures(c, writes);
        break;
      case '3':
        SettleItems(c, writes);
        break;
      case '4':
        DeleteClaimCopies(c, writes);
        break;
      case '5':
        DeleteReplacedLinks(c, writes);
        break;
      case '6':
        // A fresh closing's caller writes the claim's status and the end.
        if (!c.Resumed) {
          // The loop is left only through a return, and each one commits first so that the last
          // writes are not left pending.
          writes.Commit();
          return true;
        }
        CloseTheClaim(c, writes);
        break;
      case '7':
        // A run resumed at '7' has its claim marked already, so only the journal is left to
        // finish.
        if (c.Resumed) FinishJournal(writes);
        writes.Commit();
        return true;
      default:
        // A phase no closing writes: left for the user to see.
        writes.Commit();
        return false;
    }
  }
}

// Sets up the journal as a fresh closing at phase '1' and runs it through to '6'. The caller must
// then mark the claim closed and finish the journal, which only a resumed run does by itself.
bool CloseClaimItems(const TCloseClaimRequest& request) {
  TJobJournal& journal = DataMod->Journal;
  // Reset comes first so that nothing of an earlier job stays in the journal; the fields set below
  // would be lost if it came after them.
  journal.Reset();
  journal.ProcessMode = kFreshClosing;
  journal.JobStep = '1';
  journal.JobPhase = '1';
  journal.JobListLetter = 'L';
  journal.ClaimToClose = request.ClaimNo;
  journal.ClaimItemCount = request.ClaimItemCount;
  return RunPendingClaimClose();
}

}  // namespace app
