// The list-type totals test: the totals every list entry keeps against the
// items linked to it, and a closed claim's against its history.
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

namespace {

bool IsOneOf(const std::string& letter, std::string_view letters) {
  return letter.size() == 1 && letters.find(letter[0]) != std::string_view::npos;
}

// The sums of one entry.
struct EntrySums {
  int64_t Count = 0;
  rtl::Currency Value, Paid, Replacement;
  VolumePair Volume;
  WeightPair Weight;
  int64_t AllItems = 0, Unboxed = 0, Boxed = 0;
  rtl::Currency ClaimAmount;
};

// What a Lists row stores of the same figures.
struct EntryTotals {
  int64_t Count;
  rtl::Currency Value, Paid, Replacement;
  VolumePair Volume;
  WeightPair Weight;

  static EntryTotals Read(const VerifyTable& lists) {
    return {lists.Int("SR0140"),
            lists.Money("SR0150"),
            lists.Money("SR0265"),
            lists.Money("SR0270"),
            {lists.Int("SR0240"), lists.Int("SR0250")},
            {lists.Int("SR3000"), lists.Int("SR3010")}};
  }
  template <class Sums>
  bool Equals(const Sums& s) const {
    return Count == s.Count && Value == s.Value && Paid == s.Paid && Replacement == s.Replacement &&
           Volume.Whole == s.Volume.Whole && Volume.Part == s.Volume.Part &&
           Weight.Whole == s.Weight.Whole && Weight.Part == s.Weight.Part;
  }
};

}  // namespace

void Verifier::VerifyListTypesWithAllItems() {
  VerifyTable& lists = dm_->Lists;
  VerifyTable& cross = dm_->CrossRef;
  VerifyTable& items = dm_->Items;
  VerifyTable& history = dm_->History;
  lists.SetIndexName("idxPrimaryKey");
  if (!lists.LocateKey({0})) {
    Append("No List Types were found in the bookset.");
    Status(" No List Types were found for bookset: 0");
    return;
  }
  bool testPassed = true;
  int64_t counted = 0;
  for (; !lists.Eof() && lists.Int("SR0000") == 0; lists.Next()) {
    Status("Processing List Record: " + Num(++counted));
    const std::string letter = lists.Text("SR0020");
    const int32_t book = lists.Int("SR0010");
    const int32_t parent = lists.Int("SR0024");
    const int32_t number = lists.Int("SR0030");
    const std::string name = lists.Text("SR0040");
    if (letter == "0" || letter == "E" || number == 0) continue;
    const bool perBook = book > 0;
    if (perBook && !IsOneOf(letter, "CPRX")) continue;

    const bool location = letter == "P" || letter == "R";
    const bool claim = letter == "L";
    const bool bookBox = letter == "X" && perBook;
    const bool collectsSize = IsOneOf(letter, "CLPRX");
    const EntryTotals stored = EntryTotals::Read(lists);
    bool entryPassed = true;
    EntrySums sums;
    EntrySums box;
    if (location) sums.Count = lists.Int("SR0110");

    if (claim && lists.Text("SR0070") == "5") {
      history.SetIndexName("idxPrimaryKey");
      if (!history.LocateKey({"L", name})) {
        Append("No items found in history for claim...");
        entryPassed = false;
      } else {
        while (!history.Eof() && history.Text("XH0010") == "L" && history.Text("XH0020") == name) {
          ++sums.Count;
          sums.Value += history.Money("XH0110");
          sums.Paid += history.Money("XH0120");
          sums.Replacement += history.Money("XH0130");
          sums.ClaimAmount +=
              history.Flag("XH0140") ? history.Money("XH0150") : history.Money("XH0130");
          sums.Volume.Add(VolumeOf(history.Int("XH0220"), history.Int("XH0230"),
                                   history.Int("XH0240"), history.Int("XH0250"),
                                   history.Int("XH0260"), history.Int("XH0270")));
          sums.Weight.Add(history.Int("XH0280"), history.Int("XH0290"));
          history.Next();
        }
      }
    } else {
      cross.SetIndexName("idxPrimaryKey");
      items.SetIndexName("idxPrimaryKey");
      // A master entry collects the links of every book, a per-book copy
      // those of its own book.
      const bool found = perBook ? cross.LocateKey({0, letter, parent, number, book})
                                 : cross.LocateKey({0, letter, parent, number});
      for (; found && !cross.Eof(); cross.Next()) {
        if (cross.Int("XR0010") != 0 || cross.Text("XR0020") != letter ||
            cross.Int("XR0024") != parent || cross.Int("XR0030") != number ||
            (perBook && cross.Int("XR0040") != book)) {
          break;
        }
        if (!items.LocateKey({0, cross.Int("XR0040"), cross.Text("XR0050")})) continue;
        const ItemFigures f = ItemFigures::Read(items);
        const int32_t itemBox = items.Int("IT0080");
        // An item in a box counts in a place or room through its box.
        if (!location || itemBox == 0) ++sums.Count;
        sums.Value += f.Value;
        sums.Paid += f.Paid;
        sums.Replacement += f.Replacement;
        ++sums.AllItems;
        if (itemBox <= 0)
          ++sums.Unboxed;
        else
          ++sums.Boxed;
        if (claim && items.Int("IT0460") == number) sums.ClaimAmount += f.ClaimAmount;
        if (collectsSize) {
          sums.Volume.Add(f.Volume);
          sums.Weight.Add(f.Weight);
        }
        if (bookBox && items.Int("IT0010") == book && itemBox == number) {
          ++box.Count;
          box.Value += f.Value;
          box.Paid += f.Paid;
          box.Replacement += f.Replacement;
          box.Volume.Add(f.Volume);
          box.Weight.Add(f.Weight);
        }
      }
    }

    const bool comparesTotals = !IsOneOf(letter, "OZ");
    if (!IsOneOf(letter, "LOZ") && !stored.Equals(sums)) {
      Append("Total item & list type amounts are unequal [01]");
      entryPassed = false;
    }
    if (claim && lists.Money("SR0285") != sums.ClaimAmount) {
      Append("Total claim amounts are not equal...");
      entryPassed = false;
    }
    if (bookBox && !stored.Equals(box)) {
      Append("Box totals for book-specific list are not equal, Book = " + Num(book) +
             " Box = " + Num(number) + "...");
      entryPassed = false;
    }
    if (comparesTotals) {
      const std::string label =
          Num(book) + "-" + letter + "-" + Num(parent) + "-" + Num(number) + "-" + name;
      auto group = [&](bool differs, const std::string& first, const std::string& second) {
        if (!differs) return;
        Append(label);
        Append(first);
        Append(second);
        entryPassed = false;
      };
      group(stored.Count != sums.Count, "Total items are not equal...",
            "List Total: " + Num(stored.Count) + "  Items Total: " + Num(sums.Count) + "...");
      group(stored.Value != sums.Value,
            "ListValue: " + Plain(stored.Value) + " - ItemsValue: " + Plain(sums.Value),
            "Total current values are not equal...");
      group(stored.Paid != sums.Paid,
            "ListPaid: " + Plain(stored.Paid) + " - ItemsPaid: " + Plain(sums.Paid),
            "Total amounts paid are not equal...");
      group(stored.Replacement != sums.Replacement,
            "ListReplace: " + Plain(stored.Replacement) +
                " - ItemsReplace: " + Plain(sums.Replacement),
            "Total replacement costs are not equal...");
      group(stored.Volume.Whole != sums.Volume.Whole,
            "ListFeet: " + Num(stored.Volume.Whole) + " - ItemsFeet: " + Num(sums.Volume.Whole),
            "Cubic feet totals are not equal...");
      group(stored.Volume.Part != sums.Volume.Part,
            "ListInches: " + Num(stored.Volume.Part) + " - ItemsInches: " + Num(sums.Volume.Part),
            "Cubic inch totals are not equal...");
      group(stored.Weight.Whole != sums.Weight.Whole,
            "ListPounds: " + Num(stored.Weight.Whole) + " - ItemsPounds: " + Num(sums.Weight.Whole),
            "Pound totals are not equal...");
      group(stored.Weight.Part != sums.Weight.Part,
            "ListOunces: " + Num(stored.Weight.Part) + " - ItemsOunces: " + Num(sums.Weight.Part),
            "Ounce totals are not equal...");
    }
    const std::string entryName =
        letter + " TypeNo: " + Num(number) + " " + name + " BookNo: " + Num(book);
    if (location) {
      const int64_t all = lists.Int("SR1110");
      const int64_t unboxed = lists.Int("SR1120");
      const int64_t boxed = lists.Int("SR1130");
      if (all != sums.AllItems) {
        Append("Lists.TotalItemsALL: " + Num(all) +
               " - Items.TotalItemsALL: " + Num(sums.AllItems));
        Append("TotalItemsALL UNEQUAL for List Type: " + entryName);
        entryPassed = false;
      }
      if (unboxed != sums.Unboxed) {
        Append("Lists.TotalItemsUnboxed: " + Num(unboxed) +
               " - Items.TotalItemsUnboxed: " + Num(sums.Unboxed));
        Append("TotalItemsUnboxed UNEQUAL for List Type: " + entryName);
        entryPassed = false;
      }
      if (boxed != sums.Boxed) {
        Append("Lists.TotalItemsBoxed: " + Num(boxed) +
               " - Items.TotalItemsBoxed: " + Num(sums.Boxed));
        Append("TotalItemsBoxed UNEQUAL for List Type: " + entryName);
        entryPassed = false;
      }
    }
    if (!entryPassed) {
      Failed("List Type: " + entryName + ": FAILED.");
      testPassed = false;
    }
  }
  if (testPassed)
    Append("Verify List Types with All Items: PASSED");
  else
    Failed("Verify List Types with All Items: FAILED");
  Status(" Verify List Types with All Items completed.");
}

}  // namespace verifier
