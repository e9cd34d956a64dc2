// The zero list types test: the unassigned entries (number 0) of
// categories, places and policies recount, in work fields of their own
// rows, the items that lack such an assignment, and their stored totals are
// compared with them. The work fields are the only thing the verifier
// writes.
//
// The walk over the items adds to sums held in memory, one per zero entry,
// and each entry's sums are written once the walk is over: the file ends up
// as if every item had been posted to its entries one by one, with one post
// per entry instead of several per item.
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/foundation/ZDBTransactionGuard.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

namespace {

bool IsZeroEntry(const VerifyTable& lists) {
  if (lists.Int(schema::lists::Entry) != 0) return false;
  const std::string letter = lists.Text(schema::lists::ListType);
  return letter == "C" || letter == "P" || letter == "I";
}

const char* EntryName(char letter) {
  return letter == 'C' ? "Category" : letter == 'P' ? "Place" : "Insurance";
}

struct WorkTotals {
  int64_t Count = 0;
  rtl::Currency Value, Paid, Replacement;
  VolumePair Volume;
  WeightPair Weight;
};

// Zero entries by (book, letter).
using ZeroEntries = std::map<std::pair<int32_t, char>, WorkTotals>;

// The pounds' work field holds 16 bits, less than the unassigned items of a
// large book weigh: a heavier sum is stored at the field's limit, and the
// comparison's report takes the walk's own sum.
int32_t StoredWorkPounds(int64_t pounds) {
  return static_cast<int32_t>(std::clamp<int64_t>(pounds, INT16_MIN, INT16_MAX));
}

// The pounds the walk summed for the entry the lists cursor stands on, or
// what its work field holds for an entry the walk did not sum.
int64_t WorkPoundsOf(const VerifyTable& lists, const ZeroEntries& entries) {
  if (lists.Int(schema::lists::Parent) == 0) {
    const auto entry =
        entries.find({lists.Int(schema::lists::Book), lists.Text(schema::lists::ListType)[0]});
    if (entry != entries.end()) return entry->second.Weight.Whole;
  }
  return lists.Int(schema::lists::WorkPounds);
}

}  // namespace

void Verifier::VerifyZeroListTypes() {
  VerifyTable& lists = dm_->Lists;
  VerifyTable& items = dm_->Items;
  bool passed = true;
  // The work fields are cleared and summed in one transaction: one commit
  // instead of one per row, and an error in between leaves them as they
  // were.
  zdb::TZDBTransactionGuard transaction(*dm_->CorvaleDB->Handle());

  // Phase 1: the work fields cleared.
  Status(" Zero out work total fields in Zero List Types...");
  lists.SetIndexName(schema::lists::PrimaryIndex);
  if (!lists.LocateKey({0})) {
    Failed("Verify ZERO List Types: FAILED");
    Status(" No List Types were found for bookset: 0");
    return;
  }
  ZeroEntries entries;
  int64_t prepared = 0;
  for (; !lists.Eof() && lists.Int(schema::lists::Bookset) == 0; lists.Next()) {
    if (!IsZeroEntry(lists)) continue;
    Status("Preparing List Record: " + Num(++prepared));
    lists.Edit();
    for (const schema::IntField& field :
         {schema::lists::WorkCubicFeet, schema::lists::WorkPounds, schema::lists::WorkCubicInches,
          schema::lists::WorkOunces, schema::lists::WorkItems})
      lists.SetInt(field, 0);
    for (const schema::MoneyField& field :
         {schema::lists::WorkValue, schema::lists::WorkPaid, schema::lists::WorkReplacement})
      lists.SetMoney(field, {});
    lists.Post();
    // The items find their entry by (book, letter, 0, 0).
    if (lists.Int(schema::lists::Parent) == 0)
      entries[{lists.Int(schema::lists::Book), lists.Text(schema::lists::ListType)[0]}] = {};
  }

  // Phase 2: the unassigned items summed.
  Status(" Accumulate work total fields from Items...");
  items.SetIndexName(schema::items::PrimaryIndex);
  if (!items.LocateNearestKey({0, 25}) || items.Eof() || items.Int(schema::items::Bookset) != 0 ||
      items.Int(schema::items::Book) <= 24) {
    transaction.Commit();  // the work fields stay cleared
    Append("Verify ZERO List Types: NO ITEMS FOUND.");
    // The single button does not open the bookset: its number names it then.
    VerifyTable& bookset = dm_->Bookset;
    const bool named = bookset.Active() && bookset.LocateKey({0});
    Status(" Items not found for Bookset: " + (named ? BooksetKeyName(bookset) : "0"));
    return;
  }
  for (; !items.Eof() && items.Int(schema::items::Bookset) == 0; items.Next()) {
    Status(" Processing Item Record: " + items.Text(schema::items::UpperName));
    const ItemFigures f = ItemFigures::Read(items);
    const int32_t book = items.Int(schema::items::Book);
    const bool boxed = items.Int(schema::items::Box) != 0;
    auto add = [&](char letter) {
      for (int32_t target : {book, 0}) {
        if (target == 0 && letter == 'P') break;
        const auto entry = entries.find({target, letter});
        if (entry == entries.end()) {
          Append(std::string("ListType: ") + letter + ":0 " + "Book: " + Num(target) +
                 " not found");
          passed = false;
          continue;
        }
        WorkTotals& w = entry->second;
        w.Value += f.Value;
        w.Paid += f.Paid;
        w.Replacement += f.Replacement;
        // An item in a box counts in a place through its box.
        if (target == 0 || letter != 'P' || !boxed) ++w.Count;
        if (target == book) {
          if (!f.Volume.IsZero()) w.Volume.Add(f.Volume);
          if (!f.Weight.IsZero()) w.Weight.Add(f.Weight);
        }
      }
    };
    if (items.Int(schema::items::Category) == 0) add('C');
    if (items.Int(schema::items::Place) == 0) add('P');
    if (items.Int(schema::items::Policy) == 0) add('I');
  }
  for (const auto& [key, w] : entries) {
    if (w.Count == 0 && w.Value == rtl::Currency() && w.Paid == rtl::Currency() &&
        w.Replacement == rtl::Currency() && w.Volume.IsZero() && w.Weight.IsZero()) {
      continue;
    }
    if (!lists.LocateKey({0, key.first, std::string(1, key.second), 0, 0})) continue;
    lists.Edit();
    lists.SetMoney(schema::lists::WorkValue, w.Value);
    lists.SetMoney(schema::lists::WorkPaid, w.Paid);
    lists.SetMoney(schema::lists::WorkReplacement, w.Replacement);
    lists.SetInt(schema::lists::WorkItems, static_cast<int32_t>(w.Count));
    lists.SetInt(schema::lists::WorkCubicFeet, static_cast<int32_t>(w.Volume.Whole));
    lists.SetInt(schema::lists::WorkCubicInches, static_cast<int32_t>(w.Volume.Part));
    lists.SetInt(schema::lists::WorkPounds, StoredWorkPounds(w.Weight.Whole));
    lists.SetInt(schema::lists::WorkOunces, static_cast<int32_t>(w.Weight.Part));
    lists.Post();
  }

  transaction.Commit();

  // Phase 3: the stored totals against the work fields.
  Status(" Verify Zero List Type Totals...");
  lists.SetIndexName(schema::lists::PrimaryIndex);
  if (!lists.LocateKey({0})) {
    Failed("Verify ZERO List Types: FAILED");
    Status(" No List Types were found for bookset: 0");
    return;
  }
  for (; !lists.Eof() && lists.Int(schema::lists::Bookset) == 0; lists.Next()) {
    if (!IsZeroEntry(lists)) continue;
    Status(" Processing List Record: " + lists.Text(schema::lists::UpperName));
    const char letter = lists.Text(schema::lists::ListType)[0];
    const int64_t listItems = lists.Int(schema::lists::ItemCount),
                  workItems = lists.Int(schema::lists::WorkItems);
    const rtl::Currency listValue = lists.Money(schema::lists::CurrentValue),
                        workValue = lists.Money(schema::lists::WorkValue);
    const rtl::Currency listPaid = lists.Money(schema::lists::PaidAmount),
                        workPaid = lists.Money(schema::lists::WorkPaid);
    const rtl::Currency listReplace = lists.Money(schema::lists::ReplacementValue),
                        workReplace = lists.Money(schema::lists::WorkReplacement);
    if (listItems == workItems && listValue == workValue && listPaid == workPaid &&
        listReplace == workReplace) {
      continue;
    }
    passed = false;
    const std::string failedLine = std::string("ListType: ") + EntryName(letter) + ":0 " +
                                   "Book: " + Num(lists.Int(schema::lists::Book)) + ": FAILED";
    const bool policy = letter == 'I';
    if (policy) Failed(failedLine);
    if (listItems != workItems) {
      Append("List Items: " + Num(listItems) + " ...");
      Append("Total Items: " + Num(workItems) + " ...");
    }
    const char* itemWord = policy ? "Items" : "Item";
    if (listValue != workValue) {
      Append("List Total Value: " + Plain(listValue) + " ...");
      Append(std::string(itemWord) + " Total Value: " + Plain(workValue) + " ...");
    }
    if (listPaid != workPaid) {
      Append("List Total Paid: " + Plain(listPaid) + " ...");
      Append(std::string(itemWord) + " Total Paid: " + Plain(workPaid) + " ...");
    }
    if (listReplace != workReplace) {
      Append("List Total Replacement: " + Plain(listReplace) + " ...");
      Append(std::string(itemWord) + " Total Replacement: " + Plain(workReplace) + " ...");
    }
    if (policy) continue;
    // Volume and weight are reported only for an entry that failed above.
    if (lists.Int(schema::lists::CubicFeet) != lists.Int(schema::lists::WorkCubicFeet))
      Append("List Feet: " + Num(lists.Int(schema::lists::CubicFeet)) + " ...");
    if (lists.Int(schema::lists::CubicInches) != lists.Int(schema::lists::WorkCubicInches)) {
      Append("List Inches: " + Num(lists.Int(schema::lists::CubicInches)) + " ...");
      Append("Total Inches: " + Num(lists.Int(schema::lists::WorkCubicInches)) + " ...");
    }
    const int64_t workPounds = WorkPoundsOf(lists, entries);
    if (lists.Int(schema::lists::Pounds) != workPounds) {
      Append("List Pounds: " + Num(lists.Int(schema::lists::Pounds)) + " ...");
      Append("Total Pounds: " + Num(workPounds) + " ...");
    }
    if (lists.Int(schema::lists::Ounces) != lists.Int(schema::lists::WorkOunces)) {
      Append("List Ounces: " + Num(lists.Int(schema::lists::Ounces)) + " ...");
      Append("Total Ounces: " + Num(lists.Int(schema::lists::WorkOunces)) + " ...");
    }
    Failed(failedLine);
  }
  if (passed)
    Append("Verify Zero List Types: PASSED");
  else
    Failed("Verify Zero List Types: FAILED");
  Status(" Verify Zero List Types completed.");
}

}  // namespace verifier
