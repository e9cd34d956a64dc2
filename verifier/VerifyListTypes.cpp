// The list-type totals test: the totals every list entry keeps against the
// items linked to it, and a closed claim's against its history.
#include <unordered_map>

#include "schema/CrossFields.h"
#include "schema/HistoryFields.h"
#include "schema/ListsFields.h"
#include "verifier/ItemIndex.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

namespace {

// The size test makes an empty or longer list type match no set at all, so "CP" is not taken for a
// member of "CPRX".
bool IsOneOf(const std::string& letter, std::string_view letters) {
  return letter.size() == 1 && letters.find(letter[0]) != std::string_view::npos;
}

// The sums of one entry.
struct EntrySums {
  // For links, AllItems is always Unboxed plus Boxed, while Count can be smaller: in a place or
  // room it leaves the boxed items out. A claim summed from history fills Count and leaves these
  // three at zero.
  int64_t Count = 0;
  rtl::Currency Value, Paid, Replacement;
  VolumePair Volume;
  WeightPair Weight;
  int64_t AllItems = 0, Unboxed = 0, Boxed = 0;
  rtl::Currency ClaimAmount;

  // Adds field by field, so a new field must be added here too, or the sums over all books would
  // lose it. The caller also relies on adding rather than replacing, because a place or room
  // starts with a Count of its own.
  void Add(const EntrySums& o) {
    Count += o.Count;
    Value += o.Value;
    Paid += o.Paid;
    Replacement += o.Replacement;
    Volume.Add(o.Volume);
    Weight.Add(o.Weight);
    AllItems += o.AllItems;
    Unboxed += o.Unboxed;
    Boxed += o.Boxed;
    ClaimAmount += o.ClaimAmount;
  }
};

// What the links of one entry in one book add up to: the entry's sums, and
// for a box the sums of the book's items in that box.
struct LinkSums {
  // Entry takes in each link of the key. Box stays zero unless the letter is X, and then takes
  // only the items whose own book and box fields match the key.
  EntrySums Entry;
  EntrySums Box;
};

// An entry of the cross references: letter, parent, number and the book
// of the items linked (-1 for all books).
struct EntryKey {
  char Letter;
  int32_t Parent, Number, Book;
  bool operator==(const EntryKey&) const = default;
};
struct EntryKeyHash {
  // Folds the fields in one after the other, so their order matters: parent 1, number 2 hashes
  // differently from parent 2, number 1. A book of -1 enters as its unsigned 32-bit pattern. Keys
  // that still collide are told apart by operator==, so the hash affects speed and not the sums.
  size_t operator()(const EntryKey& k) const {
    uint64_t h = static_cast<uint8_t>(k.Letter);
    for (int32_t v : {k.Parent, k.Number, k.Book})
      h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(v);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// The links of bookset 0 summed per entry and book, and per entry over all
// books, in one pass over the cross references (in the order they are
// stored: the sums do not depend on it). Entities are left to their own
// test.
class EntryLinks {
 public:
  // Needs the item index only while it runs: the figures are added into the maps and no pointer to
  // an item is kept. After it the maps no longer change, so the pointers returned by Entry and
  // Copy hold as long as this object does.
  EntryLinks(VerifyTable& cross, const ItemIndex& items) {
    cross.SetIndexName("");
    for (cross.First(); !cross.IsEmpty() && !cross.Eof(); cross.Next()) {
      // Without key order, rows of another bookset may lie between those of bookset 0, so they are
      // skipped and do not end the loop.
      if (cross.Int(schema::cross::Bookset) != 0) continue;
      const std::string_view letter = cross.TextView(schema::cross::ListType);
      // The size is tested first because the key below takes letter[0].
      if (letter.size() != 1 || letter == "E") continue;
      const LinkedItem* item =
          items.Find(cross.Int(schema::cross::ItemBook), cross.TextView(schema::cross::ItemKey));
      // A link without an item in the index adds nothing. If the entry's stored totals include
      // such an item, the difference comes out when the two are compared.
      if (!item) continue;
      const EntryKey key{letter[0], cross.Int(schema::cross::Parent),
                         cross.Int(schema::cross::Entry), cross.Int(schema::cross::ItemBook)};
      // The first link of a key creates its zeroed sums, and later ones add to them.
      Add(perBook_[key], key, *item);
    }
    cross.SetIndexName(schema::cross::PrimaryIndex);
    // Folds the books together by replacing the book in the key with -1. An entry C, parent 0,
    // number 7 with 2 links in book 25 and 3 in book 26 gets a Count of 5 under {C, 0, 7, -1}. The
    // Box sums stay behind, as they are compared per book only.
    for (const auto& [key, sums] : perBook_)
      allBooks_[{key.Letter, key.Parent, key.Number, -1}].Add(sums.Entry);
  }

  // The links of a per-book copy (book above 0), or of a master entry
  // (book 0: every book's).
  const EntrySums* Entry(char letter, int32_t parent, int32_t number) const {
    // Null means that no usable link names the entry. The caller then compares the stored totals
    // with sums that received nothing from links.
    const auto it = allBooks_.find({letter, parent, number, -1});
    return it == allBooks_.end() ? nullptr : &it->second;
  }
  const LinkSums* Copy(char letter, int32_t parent, int32_t number, int32_t book) const {
    // The book is part of the key, so a book's copy sees only the links whose items are in that
    // book.
    const auto it = perBook_.find({letter, parent, number, book});
    return it == perBook_.end() ? nullptr : &it->second;
  }

 private:
  // Adds one linked item to the sums of its key. An item in box 4 linked to place 2 raises the
  // place's AllItems, Boxed and money sums by its figures but leaves Count alone. An item with box
  // 0 linked to the same place raises Count, AllItems and Unboxed.
  static void Add(LinkSums& sums, const EntryKey& key, const LinkedItem& item) {
    const bool location = key.Letter == 'P' || key.Letter == 'R';
    const ItemFigures& f = item.Figures;
    EntrySums& s = sums.Entry;
    // An item in a box counts in a place or room through its box.
    if (!location || item.Box == 0) ++s.Count;
    s.Value += f.Value;
    s.Paid += f.Paid;
    s.Replacement += f.Replacement;
    ++s.AllItems;
    if (item.Box <= 0)
      ++s.Unboxed;
    else
      ++s.Boxed;
    // The claim amount is taken only when the item itself names this claim. A link to a claim the
    // item does not name still adds to the other sums.
    if (key.Letter == 'L' && item.Claim == key.Number) s.ClaimAmount += f.ClaimAmount;
    // Policies, warranties, conditions and zones collect no size.
    if (std::string_view("CLPRX").find(key.Letter) != std::string_view::npos) {
      s.Volume.Add(f.Volume);
      s.Weight.Add(f.Weight);
    }
    // Checks the box from the item's side as well: the link leads to the entry, and the item's own
    // fields must name the same book and box. For the key {X, 0, 4, 25} only an item with book 25
    // and box 4 adds here, while any item linked under that key has already been added to Entry.
    if (key.Letter == 'X' && item.Book == key.Book && item.Box == key.Number) {
      EntrySums& b = sums.Box;
      ++b.Count;
      b.Value += f.Value;
      b.Paid += f.Paid;
      b.Replacement += f.Replacement;
      b.Volume.Add(f.Volume);
      b.Weight.Add(f.Weight);
    }
  }

  // Keyed with the book of the linked items, which is what Copy looks up.
  std::unordered_map<EntryKey, LinkSums, EntryKeyHash> perBook_;
  // Keyed with book -1 throughout, which is what Entry looks up.
  std::unordered_map<EntryKey, EntrySums, EntryKeyHash> allBooks_;
};

// What a Lists row stores of the same figures.
struct EntryTotals {
  int64_t Count;
  rtl::Currency Value, Paid, Replacement;
  VolumePair Volume;
  WeightPair Weight;

  // Reads the row the cursor is on, so it must be called before the cursor moves. The values are
  // matched to the fields by position: a field that is moved or inserted above needs the same
  // change here.
  static EntryTotals Read(const VerifyTable& lists) {
    return {lists.Int(schema::lists::ItemCount),
            lists.Money(schema::lists::CurrentValue),
            lists.Money(schema::lists::PaidAmount),
            lists.Money(schema::lists::ReplacementValue),
            {lists.Int(schema::lists::CubicFeet), lists.Int(schema::lists::CubicInches)},
            {lists.Int(schema::lists::Pounds), lists.Int(schema::lists::Ounces)}};
  }
  // Whole and part are compared each for itself, so two sizes that are equal in total but split
  // differently between feet and inches count as unequal.
  template <class Sums>
  bool Equals(const Sums& s) const {
    return Count == s.Count && Value == s.Value && Paid == s.Paid && Replacement == s.Replacement &&
           Volume.Whole == s.Volume.Whole && Volume.Part == s.Volume.Part &&
           Weight.Whole == s.Weight.Whole && Weight.Part == s.Weight.Part;
  }
};

}  // namespace

// Walks the rows in key order and sets each entry's stored totals against sums from one of three
// sources: history for a claim of status "5", the per-book links for a book's copy, and the links
// of all books for a master row. A difference fails the entry but the walk goes on, so the log
// names each failing entry before the verdict.
void Verifier::VerifyListTypesWithAllItems() {
  VerifyTable& lists = dm_->Lists;
  VerifyTable& cross = dm_->CrossRef;
  VerifyTable& history = dm_->History;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  if (!lists.LocateKey({0})) {
    Append("No List Types were found in the bookset.");
    Status(" No List Types were found for bookset: 0");
    return;
  }
  // Each link's item, read once, and every entry's links summed in one
  // pass; Items and CrossRef are left on "idxPrimaryKey".
  const ItemIndex& index = LinkedItems();
  // Built only once a list row is known to exist, so a bookset without rows costs no pass over the
  // cross references.
  const EntryLinks links(cross, index);
  lists.LocateKey({0});
  bool testPassed = true;
  int64_t counted = 0;
  for (; !lists.Eof() && lists.Int(schema::lists::Bookset) == 0; lists.Next()) {
    Status("Processing List Record: " + Num(++counted));
    const std::string letter = lists.Text(schema::lists::ListType);
    const int32_t book = lists.Int(schema::lists::Book);
    const int32_t parent = lists.Int(schema::lists::Parent);
    const int32_t number = lists.Int(schema::lists::Entry);
    const std::string name = lists.Text(schema::lists::UpperName);
    // These rows have already been counted in the status line, so its number is that of rows
    // walked and not of entries compared.
    if (letter == "0" || letter == "E" || number == 0) continue;
    const bool perBook = book > 0;
    // Copies of other types are left out, so the claim branch below is reached only by rows whose
    // book is not above 0.
    if (perBook && !IsOneOf(letter, "CPRX")) continue;

    const bool location = letter == "P" || letter == "R";
    const bool claim = letter == "L";
    const bool bookBox = letter == "X" && perBook;
    const EntryTotals stored = EntryTotals::Read(lists);
    bool entryPassed = true;
    EntrySums sums;
    EntrySums box;
    // A box counts as one item of the place or room it stands in. With 3 boxes located, 5 loose
    // items and 12 boxed ones, Count starts at 3 and the links bring it to 8, which the stored
    // item count must equal. AllItems, Unboxed and Boxed become 17, 5 and 12.
    if (location) sums.Count = lists.Int(schema::lists::BoxesLocated);

    // A claim of this status is summed from history alone, and its links are not consulted.
    if (claim && lists.Text(schema::lists::Status) == "5") {
      history.SetIndexName(schema::history::PrimaryIndex);
      // The claim is found by its upper-case name, not its number. Without history rows the entry
      // fails at once, and the comparisons below still run against zero sums.
      if (!history.LocateKey({"L", name})) {
        Append("No items found in history for claim...");
        entryPassed = false;
      } else {
        // Stops at the first row of another kind or claim, which relies on the index keeping the
        // rows of one claim together.
        while (!history.Eof() && history.Text(schema::history::Kind) == "L" &&
               history.Text(schema::history::ClaimKey) == name) {
          ++sums.Count;
          sums.Value += history.Money(schema::history::CurrentValue);
          sums.Paid += history.Money(schema::history::PaidAmount);
          sums.Replacement += history.Money(schema::history::ReplacementValue);
          // With a replacement value of 300 and a repair cost of 80, a row flagged as a repair
          // adds 80 to the claim amount and an unflagged one 300. Replacement grows by 300 either
          // way.
          sums.ClaimAmount += history.Flag(schema::history::ClaimRepair)
                                  ? history.Money(schema::history::RepairCost)
                                  : history.Money(schema::history::ReplacementValue);
          sums.Volume.Add(VolumeOf(
              history.Int(schema::history::HeightFeet), history.Int(schema::history::HeightInches),
              history.Int(schema::history::LengthFeet), history.Int(schema::history::LengthInches),
              history.Int(schema::history::WidthFeet), history.Int(schema::history::WidthInches)));
          sums.Weight.Add(history.Int(schema::history::Pounds),
                          history.Int(schema::history::Ounces));
          history.Next();
        }
      }
    } else if (perBook) {
      if (const LinkSums* linked = links.Copy(letter[0], parent, number, book)) {
        // Adds to the sums, since those of a place or room already hold its boxes.
        sums.Add(linked->Entry);
        box = linked->Box;
      }
    } else if (const EntrySums* linked = links.Entry(letter[0], parent, number)) {
      sums.Add(*linked);
    }

    // Entries of type O and Z have none of their totals compared in this method and so cannot fail
    // here.
    const bool comparesTotals = !IsOneOf(letter, "OZ");
    // A claim gets no [01] line, but its totals still go through the groups below.
    if (!IsOneOf(letter, "LOZ") && !stored.Equals(sums)) {
      Append("Total item & list type amounts are unequal [01]");
      entryPassed = false;
    }
    if (claim && lists.Money(schema::lists::ClaimAmount) != sums.ClaimAmount) {
      Append("Total claim amounts are not equal...");
      entryPassed = false;
    }
    // A book's copy of a box must agree twice: above with its links, and here with the linked
    // items that name this book and box themselves.
    if (bookBox && !stored.Equals(box)) {
      Append("Box totals for book-specific list are not equal, Book = " + Num(book) +
             " Box = " + Num(number) + "...");
      entryPassed = false;
    }
    if (comparesTotals) {
      const std::string label =
          Num(book) + "-" + letter + "-" + Num(parent) + "-" + Num(number) + "-" + name;
      // Writes the label and two lines for one differing figure and fails the entry. The lines
      // appear in the order of the arguments, and the texts are built at each call, even when the
      // figures agree.
      auto group = [&](bool differs, const std::string& first, const std::string& second) {
        if (!differs) return;
        Append(label);
        Append(first);
        Append(second);
        entryPassed = false;
      };
      // For the count the reason comes before the figures; the groups below write the figures
      // first.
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
      // Feet and inches are separate groups, so a stored 3 feet 10 inches against 4 feet 2 inches
      // writes two blocks of lines.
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
    // The three item counts exist apart from the total above because that total takes a box as one
    // item, whatever it holds.
    if (location) {
      const int64_t all = lists.Int(schema::lists::ItemsLocated);
      const int64_t unboxed = lists.Int(schema::lists::LooseItems);
      const int64_t boxed = lists.Int(schema::lists::BoxedItems);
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
    // One FAILED line per entry, however many of its figures differ.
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
