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
#include <map>
#include <utility>

#include "engine/foundation/ZDBTransactionGuard.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

namespace {

bool IsZeroEntry(const VerifyTable& lists) {
  if (lists.Int("SR0030") != 0) return false;
  const std::string letter = lists.Text("SR0020");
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
  lists.SetIndexName("idxPrimaryKey");
  if (!lists.LocateKey({0})) {
    Failed("Verify ZERO List Types: FAILED");
    Status(" No List Types were found for bookset: 0");
    return;
  }
  ZeroEntries entries;
  int64_t prepared = 0;
  for (; !lists.Eof() && lists.Int("SR0000") == 0; lists.Next()) {
    if (!IsZeroEntry(lists)) continue;
    Status("Preparing List Record: " + Num(++prepared));
    lists.Edit();
    for (const char* field : {"SR0160", "SR0170", "SR0180", "SR0190", "SR0830"})
      lists.SetInt(field, 0);
    for (const char* field : {"SR0800", "SR0810", "SR0820"}) lists.SetMoney(field, {});
    lists.Post();
    // The items find their entry by (book, letter, 0, 0).
    if (lists.Int("SR0024") == 0) entries[{lists.Int("SR0010"), lists.Text("SR0020")[0]}] = {};
  }

  // Phase 2: the unassigned items summed.
  Status(" Accumulate work total fields from Items...");
  items.SetIndexName("idxPrimaryKey");
  if (!items.LocateNearestKey({0, 25}) || items.Eof() || items.Int("IT0000") != 0 ||
      items.Int("IT0010") <= 24) {
    transaction.Commit();  // the work fields stay cleared
    Append("Verify ZERO List Types: NO ITEMS FOUND.");
    // The single button does not open the bookset: its number names it then.
    VerifyTable& bookset = dm_->Bookset;
    const bool named = bookset.Active() && bookset.LocateKey({0});
    Status(" Items not found for Bookset: " + (named ? BooksetKeyName(bookset) : "0"));
    return;
  }
  for (; !items.Eof() && items.Int("IT0000") == 0; items.Next()) {
    Status(" Processing Item Record: " + items.Text("IT0020"));
    const ItemFigures f = ItemFigures::Read(items);
    const int32_t book = items.Int("IT0010");
    const bool boxed = items.Int("IT0080") != 0;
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
    if (items.Int("IT0070") == 0) add('C');
    if (items.Int("IT0110") == 0) add('P');
    if (items.Int("IT0290") == 0) add('I');
  }
  for (const auto& [key, w] : entries) {
    if (w.Count == 0 && w.Value == rtl::Currency() && w.Paid == rtl::Currency() &&
        w.Replacement == rtl::Currency() && w.Volume.IsZero() && w.Weight.IsZero()) {
      continue;
    }
    if (!lists.LocateKey({0, key.first, std::string(1, key.second), 0, 0})) continue;
    lists.Edit();
    lists.SetMoney("SR0800", w.Value);
    lists.SetMoney("SR0810", w.Paid);
    lists.SetMoney("SR0820", w.Replacement);
    lists.SetInt("SR0830", static_cast<int32_t>(w.Count));
    lists.SetInt("SR0160", static_cast<int32_t>(w.Volume.Whole));
    lists.SetInt("SR0180", static_cast<int32_t>(w.Volume.Part));
    lists.SetInt("SR0170", static_cast<int32_t>(w.Weight.Whole));
    lists.SetInt("SR0190", static_cast<int32_t>(w.Weight.Part));
    lists.Post();
  }

  transaction.Commit();

  // Phase 3: the stored totals against the work fields.
  Status(" Verify Zero List Type Totals...");
  lists.SetIndexName("idxPrimaryKey");
  if (!lists.LocateKey({0})) {
    Failed("Verify ZERO List Types: FAILED");
    Status(" No List Types were found for bookset: 0");
    return;
  }
  for (; !lists.Eof() && lists.Int("SR0000") == 0; lists.Next()) {
    if (!IsZeroEntry(lists)) continue;
    Status(" Processing List Record: " + lists.Text("SR0040"));
    const char letter = lists.Text("SR0020")[0];
    const int64_t listItems = lists.Int("SR0140"), workItems = lists.Int("SR0830");
    const rtl::Currency listValue = lists.Money("SR0150"), workValue = lists.Money("SR0800");
    const rtl::Currency listPaid = lists.Money("SR0265"), workPaid = lists.Money("SR0810");
    const rtl::Currency listReplace = lists.Money("SR0270"), workReplace = lists.Money("SR0820");
    if (listItems == workItems && listValue == workValue && listPaid == workPaid &&
        listReplace == workReplace) {
      continue;
    }
    passed = false;
    const std::string failedLine = std::string("ListType: ") + EntryName(letter) + ":0 " +
                                   "Book: " + Num(lists.Int("SR0010")) + ": FAILED";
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
    if (lists.Int("SR0240") != lists.Int("SR0160"))
      Append("List Feet: " + Num(lists.Int("SR0240")) + " ...");
    if (lists.Int("SR0250") != lists.Int("SR0180")) {
      Append("List Inches: " + Num(lists.Int("SR0250")) + " ...");
      Append("Total Inches: " + Num(lists.Int("SR0180")) + " ...");
    }
    if (lists.Int("SR3000") != lists.Int("SR0170")) {
      Append("List Pounds: " + Num(lists.Int("SR3000")) + " ...");
      Append("Total Pounds: " + Num(lists.Int("SR0170")) + " ...");
    }
    if (lists.Int("SR3010") != lists.Int("SR0190")) {
      Append("List Ounces: " + Num(lists.Int("SR3010")) + " ...");
      Append("Total Ounces: " + Num(lists.Int("SR0190")) + " ...");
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
