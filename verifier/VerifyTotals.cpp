// The bookset and book total tests: the bookset's totals against its books,
// its entry counters against the list entries, and the bookset's and each
// book's totals against the items.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

// Checks the stored totals of bookset 0 and its books by adding them up again and reporting each
// difference. ReadTotals lifts a stored row into a Totals, Read turns the current item row into
// figures that AddItem gathers, and Differences compares two Totals into flags from which the
// tests write their lines; the list test counts rows instead. The tests share the tables of dm_
// and move their current rows and indexes, so a caller's position is lost. Two of them search the
// bookset by the index already in effect, which the first test sets to the primary one.
ItemFigures ItemFigures::Read(const VerifyTable& items) {
  ItemFigures f;
  f.Value = items.Money(schema::items::CurrentValue);
  f.Paid = items.Money(schema::items::PaidAmount);
  f.Replacement = items.Money(schema::items::ReplacementValue);
  // Worked out for every item, claimed or not; AddItem uses it only under status C. With the
  // repair flag set, a repair cost of 40 counts even when the replacement value is 100; with the
  // flag clear, the 100 counts.
  f.ClaimAmount = items.Flag(schema::items::ClaimRepair) ? items.Money(schema::items::RepairCost)
                                                         : f.Replacement;
  f.Volume = VolumeOf(items.Int(schema::items::HeightFeet), items.Int(schema::items::HeightInches),
                      items.Int(schema::items::LengthFeet), items.Int(schema::items::LengthInches),
                      items.Int(schema::items::WidthFeet), items.Int(schema::items::WidthInches));
  f.Weight.Add(items.Int(schema::items::Pounds), items.Int(schema::items::Ounces));
  const std::string status = items.Text(schema::items::Status);
  // Only the first character counts. An empty status becomes a blank, which belongs to no status
  // group, so the item still enters the general totals and a message can print its status as a
  // visible character.
  f.Status = status.empty() ? ' ' : status[0];
  return f;
}

namespace {

// The status groups with an amount and a count, in the order their lines
// are written: gift, lost, own, recycle, sell, sold, stolen, trash.
constexpr char kStatusCodes[8] = {'2', '3', '1', '4', '5', '6', '7', '8'};
// Indexed like kStatusCodes, as are kStatusTitles and the status arrays of Totals and
// TotalsFields. A change of order in one must be made in all of them, or amounts are reported
// under another status's name.
constexpr const char* kStatusNames[8] = {"gift", "lost", "own",    "recycle",
                                         "sell", "sold", "stolen", "trash"};
// The same names in the same order, capitalised because the bookset and book test begins its lines
// with them.
constexpr const char* kStatusTitles[8] = {"Gift", "Lost", "Own",    "Recycle",
                                          "Sell", "Sold", "Stolen", "Trash"};

// Gives the position in kStatusCodes, not the digit itself: '1' gives 2, the own group, and '2'
// gives 0, the gift group. Codes without a group, such as '9', 'C' or a blank, give -1, which the
// caller must test before using it as an index.
int StatusGroup(char status) {
  for (int i = 0; i < 8; ++i)
    if (kStatusCodes[i] == status) return i;
  return -1;
}

// Whether an item's status word (IT0066, the word the item list shows)
// names its status: empty always does (older rows keep none), an owned
// item's may read OWN.
bool StatusWordFits(char status, const std::string& word) {
  // Tested before the status, so an empty word passes even with a status that the table below does
  // not know.
  if (word.empty()) return true;
  static constexpr std::pair<char, const char*> kWords[] = {
      {'1', "OWN"},  {'2', "GIFT"},   {'3', "LOST"},  {'4', "RECYCLE"}, {'5', "SELL"},
      {'6', "SOLD"}, {'7', "STOLEN"}, {'8', "TRASH"}, {'9', "DELETE"},  {'C', "CLAIM"}};
  // The comparison is exact, letter case included: status '1' accepts OWN but not Own.
  for (const auto& [code, name] : kWords)
    if (code == status) return word == name;
  // A status outside the table has no fitting word, so a blank status with any word at all is
  // reported as a mismatch.
  return false;
}

// The totals of a bookset or book row, stored or recounted.
struct Totals {
  // Counts are 64 bits wide although the fields are read as 32-bit numbers, which leaves room for
  // sums over many books.
  int64_t Items = 0;
  rtl::Currency Value, Paid, Replacement;
  VolumePair Volume;
  WeightPair Weight;
  // Two different measures of the claimed items: ClaimAmount gathers the repair cost or
  // replacement value chosen in Read, ClaimValue their current value.
  rtl::Currency ClaimAmount, ClaimValue;
  int64_t ClaimItems = 0;
  std::array<rtl::Currency, 8> StatusAmount{};
  // The braces matter: without them the counts of a local Totals would start with indeterminate
  // values, and both AddItem and Add build on what is there.
  std::array<int64_t, 8> StatusCount{};

  // Counts one item into the general totals and then into at most one further group, claim or
  // status. An owned item worth 100 raises Items by 1, Value by 100, StatusAmount[2] by 100 and
  // StatusCount[2] by 1.
  void AddItem(const ItemFigures& f) {
    ++Items;
    Value += f.Value;
    Paid += f.Paid;
    Replacement += f.Replacement;
    Volume.Add(f.Volume);
    Weight.Add(f.Weight);
    // A claimed item ends here. Its figures go to the three claim totals and to none of the eight
    // status groups.
    if (f.Status == 'C') {
      ClaimAmount += f.ClaimAmount;
      ClaimValue += f.Value;
      ++ClaimItems;
      return;
    }
    const int group = StatusGroup(f.Status);
    // A status without a group leaves the item in the general totals only, so the status counts
    // and claim count together may come to less than Items.
    if (group < 0) return;
    // Status amounts gather the current value whatever the status; for a sold item, too, it is
    // neither the paid amount nor the replacement value.
    StatusAmount[static_cast<size_t>(group)] += f.Value;
    ++StatusCount[static_cast<size_t>(group)];
  }
  // Adds totals that are already summed, used to combine the stored rows of the books. No item is
  // looked at here, so the bookset can agree with its books while a book disagrees with its items;
  // that is left to the book test.
  void Add(const Totals& o) {
    Items += o.Items;
    Value += o.Value;
    Paid += o.Paid;
    Replacement += o.Replacement;
    Volume.Add(o.Volume);
    Weight.Add(o.Weight);
    ClaimAmount += o.ClaimAmount;
    ClaimValue += o.ClaimValue;
    ClaimItems += o.ClaimItems;
    for (size_t i = 0; i < 8; ++i) {
      StatusAmount[i] += o.StatusAmount[i];
      StatusCount[i] += o.StatusCount[i];
    }
  }
};

// Where a row keeps its totals.
struct TotalsFields {
  // The two constants below fill this struct by position. Moving a member, or swapping two of the
  // same type in a constant, still compiles but reads the wrong fields.
  schema::IntField Items;
  schema::MoneyField Value, Paid, Replacement;
  schema::IntField Feet, Inches, Pounds, Ounces;
  schema::MoneyField ClaimAmount, ClaimValue;
  schema::IntField ClaimItems;
  std::array<schema::MoneyField, 8> StatusAmount;
  std::array<schema::IntField, 8> StatusCount;
};

// The two inner lists follow the order of kStatusCodes: gift, lost, own, recycle, sell, sold,
// stolen, trash.
constexpr TotalsFields kBooksetFields = {
    schema::system::ItemCount,
    schema::system::CurrentValue,
    schema::system::PaidAmount,
    schema::system::ReplacementValue,
    schema::system::CubicFeet,
    schema::system::CubicInches,
    schema::system::Pounds,
    schema::system::Ounces,
    schema::system::ClaimAmount,
    schema::system::ClaimValue,
    schema::system::ClaimItems,
    {schema::system::GiftAmount, schema::system::LostAmount, schema::system::OwnAmount,
     schema::system::RecycleAmount, schema::system::SellAmount, schema::system::SoldAmount,
     schema::system::StolenAmount, schema::system::TrashAmount},
    {schema::system::GiftItems, schema::system::LostItems, schema::system::OwnItems,
     schema::system::RecycleItems, schema::system::SellItems, schema::system::SoldItems,
     schema::system::StolenItems, schema::system::TrashItems}};
// The same layout over the fields of a book row, which lets ReadTotals and Differences serve both
// kinds of row.
constexpr TotalsFields kBookFields = {
    schema::books::ItemCount,
    schema::books::CurrentValue,
    schema::books::PaidAmount,
    schema::books::ReplacementValue,
    schema::books::CubicFeet,
    schema::books::CubicInches,
    schema::books::Pounds,
    schema::books::Ounces,
    schema::books::ClaimAmount,
    schema::books::ClaimValue,
    schema::books::ClaimItems,
    {schema::books::GiftAmount, schema::books::LostAmount, schema::books::OwnAmount,
     schema::books::RecycleAmount, schema::books::SellAmount, schema::books::SoldAmount,
     schema::books::StolenAmount, schema::books::TrashAmount},
    {schema::books::GiftItems, schema::books::LostItems, schema::books::OwnItems,
     schema::books::RecycleItems, schema::books::SellItems, schema::books::SoldItems,
     schema::books::StolenItems, schema::books::TrashItems}};

// Reads the table's current row, so the caller must have found it first; the position does not
// change. The fields of f must belong to the table of t, since a constant of another table is not
// found.
Totals ReadTotals(const VerifyTable& t, const TotalsFields& f) {
  Totals s;
  s.Items = t.Int(f.Items);
  s.Value = t.Money(f.Value);
  s.Paid = t.Money(f.Paid);
  s.Replacement = t.Money(f.Replacement);
  // The pair is taken as stored, feet as the whole and inches as the part, with no carry made
  // here. The weight below is treated likewise.
  s.Volume = {t.Int(f.Feet), t.Int(f.Inches)};
  s.Weight = {t.Int(f.Pounds), t.Int(f.Ounces)};
  s.ClaimAmount = t.Money(f.ClaimAmount);
  s.ClaimValue = t.Money(f.ClaimValue);
  s.ClaimItems = t.Int(f.ClaimItems);
  for (size_t i = 0; i < 8; ++i) {
    s.StatusAmount[i] = t.Money(f.StatusAmount[i]);
    s.StatusCount[i] = t.Int(f.StatusCount[i]);
  }
  return s;
}

// The groups compared, in the order of the difference lines.
enum Group {
  // The values from here to gOunces are 0 to 7 and serve as indexes into kGeneralLines. A new
  // value among them needs a line at the same place there.
  gItems,
  gValue,
  gPaid,
  gReplacement,
  gFeet,
  gInches,
  gPounds,
  gOunces,
  gClaimAmount,
  gClaimValue,
  gClaimItems,
  // With gStatus at 11, the own group, i = 2, has its amount at 15 and its count at 16.
  gStatus,  // amount of status group i: gStatus + 2i, count: gStatus + 2i + 1
  // Eight groups of two flags make the 16, so gCount is 27 and the last index used is 11 + 2 * 7 +
  // 1 = 26. Another status group would need two more.
  gCount = gStatus + 16,
};

// Compares exactly, with no tolerance, and the result does not depend on which side is the stored
// one. The flags are indexed by Group.
std::array<bool, gCount> Differences(const Totals& a, const Totals& b) {
  std::array<bool, gCount> d{};
  d[gItems] = a.Items != b.Items;
  d[gValue] = a.Value != b.Value;
  d[gPaid] = a.Paid != b.Paid;
  d[gReplacement] = a.Replacement != b.Replacement;
  // Whole and part are compared separately, so the same volume kept as 1 foot 0 inches and as 0
  // feet 1728 inches differs in both flags. Both sides must therefore split their totals the same
  // way.
  d[gFeet] = a.Volume.Whole != b.Volume.Whole;
  d[gInches] = a.Volume.Part != b.Volume.Part;
  d[gPounds] = a.Weight.Whole != b.Weight.Whole;
  d[gOunces] = a.Weight.Part != b.Weight.Part;
  d[gClaimAmount] = a.ClaimAmount != b.ClaimAmount;
  d[gClaimValue] = a.ClaimValue != b.ClaimValue;
  d[gClaimItems] = a.ClaimItems != b.ClaimItems;
  for (size_t i = 0; i < 8; ++i) {
    d[gStatus + 2 * i] = a.StatusAmount[i] != b.StatusAmount[i];
    d[gStatus + 2 * i + 1] = a.StatusCount[i] != b.StatusCount[i];
  }
  return d;
}

// True when at least one flag is set; the tests use it to choose between passing and failing.
bool Any(const std::array<bool, gCount>& d) {
  for (bool b : d)
    if (b) return true;
  return false;
}

// Indexed by the Group values gItems to gOunces. The item tests take only the volume and weight
// lines from here, because they write their money lines along with both amounts.
const char* const kGeneralLines[8] = {
    "Total items are not equal...",        "Total current values are not equal...",
    "Total amounts paid are not equal...", "Total replacement costs are not equal...",
    "Cubic feet totals are not equal...",  "Cubic inch totals are not equal...",
    "Pound totals are not equal...",       "Ounce totals are not equal..."};

}  // namespace

// ---------------------------------------------------------------------------
// Test 1: the bookset against its books

void Verifier::VerifyBooksetWithAllBooks() {
  VerifyTable& bookset = dm_->Bookset;
  VerifyTable& books = dm_->Books;
  Status(" Test setup in progress...");
  // Must come before the search, because LocateKey compares the leading fields of the index in
  // effect.
  bookset.SetIndexName(schema::system::PrimaryIndex);
  if (!bookset.LocateKey({0})) {
    Failed("Verify Bookset with All Books: FAILED.");
    Status(" Bookset not found: 0");
    return;
  }
  const int64_t storedBooks = bookset.Int(schema::system::BookCount);
  // Copied before the books are walked, so the comparison below works on values and not on the
  // bookset's row.
  const Totals stored = ReadTotals(bookset, kBooksetFields);

  books.SetIndexName(schema::books::PrimaryIndex);
  // A bookset without books finds no row at or after (0, 1): that is the
  // end of its books, even when the control row is the table's last row.
  // Its totals then sum to nothing, which a new inventory's zeros match.
  const bool anyBook =
      books.LocateNearestKey({0, 1}) && !books.Eof() && books.Int(schema::books::Bookset) == 0;
  // Stays 0 when there are no books, and the sums stay empty. The loop tests anyBook as well
  // because a failed nearest search leaves the last row current with the end flag clear, and that
  // row would otherwise be counted as a book.
  int64_t countedBooks = 0;
  Totals sums;
  while (anyBook && !books.Eof() && books.Int(schema::books::Bookset) == 0) {
    Status(" Processing Book: " + books.Text(schema::books::UpperName) + ".");
    ++countedBooks;
    // Adds the book's stored totals, not a recount of its items.
    sums.Add(ReadTotals(books, kBookFields));
    books.Next();
  }

  const std::array<bool, gCount> d = Differences(stored, sums);
  // The number of books is not part of Totals and is compared on its own. Without books, a stored
  // count of 3 or any stored total other than zero still fails the test; the line that no books
  // were found appears only when everything agrees.
  const bool booksDiffer = storedBooks != countedBooks;
  if (booksDiffer) {
    Append("Total books are not equal...");
    Append("Bookset total items: " + Num(storedBooks) + "...");
    Append("Books total items: " + Num(countedBooks) + "...");
  }
  for (int g = gItems; g <= gOunces; ++g)
    if (d[static_cast<size_t>(g)]) Append(kGeneralLines[g]);
  if (d[gClaimAmount]) Append("Claim total amounts are not equal...");
  if (d[gClaimValue]) Append("Claim total values are not equal...");
  if (d[gClaimItems]) Append("Claim total items are not equal...");
  for (size_t i = 0; i < 8; ++i) {
    const std::string title = kStatusTitles[i];
    if (d[gStatus + 2 * i]) Append(title + " total amounts are not equal...");
    if (d[gStatus + 2 * i + 1]) Append(title + " total items are not equal...");
  }
  if (booksDiffer || Any(d))
    Failed("Verify Bookset with All Books: FAILED.");
  else if (!anyBook)
    Append("Verify Bookset with All Books: NO BOOKS FOUND.");
  else
    Append("Verify Bookset with All Books: PASSED.");
  if (anyBook)
    Status(" Verify bookset totals with all books completed.");
  else
    Status(" Books not found for Bookset: " + BooksetKeyName(bookset));
}

// ---------------------------------------------------------------------------
// Test 2: the entry counters against the master entries

int32_t Verifier::CountMasterEntries(const std::string& letter) {
  // Relies on the caller having set the by-type index. It brings the rows of one bookset and
  // letter together, so the walk can stop at the first row that differs.
  VerifyTable& lists = dm_->Lists;
  // No row for the letter is an ordinary result of 0, which matches a counter of 0.
  if (!lists.LocateKey({0, letter})) return 0;
  int32_t count = 0;
  while (!lists.Eof() && lists.Int(schema::lists::Bookset) == 0 &&
         lists.Text(schema::lists::ListType) == letter) {
    // Only entries of book 0 with a number above 0 are counted; the others are passed over without
    // ending the walk. Rows with book and entry (0, 0), (0, 1), (0, 2) and (25, 1) give 2.
    if (lists.Int(schema::lists::Book) == 0 && lists.Int(schema::lists::Entry) > 0) ++count;
    lists.Next();
  }
  return count;
}

void Verifier::VerifyBooksetWithListTypes() {
  static constexpr struct {
    // Each row ties the letter of a list type to the bookset field that stores its count and to
    // the words of its messages. There are ten rows, and the array and both loops below use that
    // number, so a new type means changing all three.
    const char* Letter;
    schema::IntField Counter;
    const char* ErrorLine;
    const char* Label;
  } kTypes[] = {
      {"X", schema::system::BoxCount, "Box Total is in error...", " Actual boxes: "},
      {"C", schema::system::CategoryCount, "Category total is in error...", " Actual categories: "},
      {"L", schema::system::ClaimCount, "Claim total is in error...", " Actual claims: "},
      {"O", schema::system::ConditionCount, "Condition total is in error...",
       " Actual conditions: "},
      {"E", schema::system::EntityCount, "Entity total is in error...", " Actual entities: "},
      {"P", schema::system::PlaceCount, "Place total is in error...", " Actual places: "},
      {"I", schema::system::PolicyCount, "Policy total is in error...", " Actual policies: "},
      {"R", schema::system::RoomCount, "Room total is in error...", " Actual rooms: "},
      {"W", schema::system::WarrantyCount, "Warranty total is in error...", " Actual warranties: "},
      {"Z", schema::system::ZoneCount, "Zone total is in error...", " Actual zones: "},
  };
  VerifyTable& bookset = dm_->Bookset;
  // Set once for all ten counts; CountMasterEntries searches by bookset and letter and does not
  // set an index itself.
  dm_->Lists.SetIndexName(schema::lists::ByTypeIndex);
  Status(" Test setup in progress...");
  // The bookset is searched by the index it already has, which must lead with the bookset number.
  if (!bookset.LocateKey({0})) {
    Failed("Verify Bookset with List Types: FAILED.");
    Status(" Bookset not found: 0");
    return;
  }
  // All counters are read before any list is counted, in the order of kTypes.
  int32_t counters[10];
  for (size_t i = 0; i < 10; ++i) counters[i] = bookset.Int(kTypes[i].Counter);
  bool failed = false;
  for (size_t i = 0; i < 10; ++i) {
    const int32_t count = CountMasterEntries(kTypes[i].Letter);
    // Equal counts write nothing. A difference writes its two lines and the loop goes on, so one
    // run reports every counter that is wrong.
    if (count == counters[i]) continue;
    Append(kTypes[i].ErrorLine);
    Append("Bookset: " + Num(counters[i]) + kTypes[i].Label + Num(count) + " ...");
    failed = true;
  }
  if (failed)
    Failed("Verify Bookset with List Types: FAILED.");
  else
    Append("Verify Bookset with List Types: PASSED.");
  Status(" Verify bookset with list types completed.");
}

// ---------------------------------------------------------------------------
// Test 3: the bookset against all its items

void Verifier::VerifyBooksetWithAllItems() {
  VerifyTable& bookset = dm_->Bookset;
  VerifyTable& items = dm_->Items;
  Status(" Setup for verification in progress...");
  // Uses the bookset's current index as it stands. When the row is missing, only the status is set
  // and no result line is written.
  if (!bookset.LocateKey({0})) {
    Status(" Bookset not found: 0");
    return;
  }
  const Totals stored = ReadTotals(bookset, kBooksetFields);
  items.SetIndexName(schema::items::PrimaryIndex);
  // Starts at the first item of book 25 or later. The nearest search may land in another bookset,
  // so the row found is checked as well before it is accepted.
  if (!items.LocateNearestKey({0, 25}) || items.Eof() || items.Int(schema::items::Bookset) != 0 ||
      items.Int(schema::items::Book) <= 24) {
    Append("Verify Bookset with All Books: NO ITEMS FOUND.");
    Status(" Items not found for Bookset: " + BooksetKeyName(bookset));
    return;
  }
  Totals sums;
  // Items whose status word names another status than theirs.
  std::vector<std::string> wrongWords;
  while (!items.Eof() && items.Int(schema::items::Bookset) == 0) {
    // Keeps the items of books up to 24 out of the sums, in step with the search above.
    if (items.Int(schema::items::Book) > 24) {
      Status(" Processing Item: " + items.Text(schema::items::UpperName) + ".");
      const ItemFigures figures = ItemFigures::Read(items);
      sums.AddItem(figures);
      const std::string word = items.Text(schema::items::StatusWord);
      // A wrong word does not change the sums, which follow the status code. It is collected here
      // so that its line can be written after the totals, and it fails the test even when all
      // totals agree.
      if (!StatusWordFits(figures.Status, word))
        wrongWords.push_back("Item " + items.Text(schema::items::UpperName) + " reads " + word +
                             " with the status " + std::string(1, figures.Status) + "...");
    }
    items.Next();
  }
  const std::array<bool, gCount> d = Differences(stored, sums);
  if (!Any(d) && wrongWords.empty()) {
    Append("Verify Bookset with All Items: PASSED.");
    Status(" Verify bookset totals with all items completed.");
    return;
  }
  Failed("Verify Bookset with All Items: FAILED.");
  if (d[gItems]) Append("Total items are not equal...");
  if (d[gValue]) {
    Append("Total current values are not equal...");
    Append("Bookset Total Value = " + Grouped(stored.Value));
    Append("Items Total Value = " + Grouped(sums.Value));
  }
  if (d[gPaid]) {
    Append("Total amounts paid are not equal...");
    Append("Bookset Total Paid = " + Grouped(stored.Paid));
    Append("Items Total Paid = " + Grouped(sums.Paid));
  }
  if (d[gReplacement]) {
    Append("Total replacement costs are not equal...");
    Append("Bookset Total Replace = " + Grouped(stored.Replacement));
    Append("Items Total Replace = " + Grouped(sums.Replacement));
  }
  // Begins at the volume, since the item count and the three money totals were reported above.
  for (int g = gFeet; g <= gOunces; ++g)
    if (d[static_cast<size_t>(g)]) Append(kGeneralLines[g]);
  if (d[gClaimAmount]) {
    Append("Total claim amounts are not equal...");
    Append("Bookset Claim Total = " + Grouped(stored.ClaimAmount));
    Append("Claim Total For Items = " + Grouped(sums.ClaimAmount));
  }
  if (d[gClaimValue]) {
    Append("Total claim values are not equal...");
    Append("Bookset Claim Total Value = " + Grouped(stored.ClaimValue));
    Append("Claim Total For Items = " + Grouped(sums.ClaimValue));
  }
  if (d[gClaimItems]) Append("Total claim items are not equal...");
  for (size_t i = 0; i < 8; ++i) {
    const std::string name = kStatusNames[i];
    if (d[gStatus + 2 * i]) {
      Append("Total " + name + " amounts are not equal...");
      // Only the own group shows both amounts; the other groups get the single line that they
      // differ.
      if (name == "own") {
        Append("Bookset Own Amount = " + Grouped(stored.StatusAmount[i]));
        Append("Items Own Amount = " + Grouped(sums.StatusAmount[i]));
      }
    }
    if (d[gStatus + 2 * i + 1]) {
      Append("Total " + name + " items are not equal...");
      if (name == "own") {
        Append("Bookset Total Owned Items = " + Num(stored.StatusCount[i]));
        Append("Total Items Own = " + Num(sums.StatusCount[i]));
      }
    }
  }
  if (!wrongWords.empty()) {
    Append("Status words are not the items' statuses...");
    for (const std::string& line : wrongWords) Append(line);
  }
  Status(" Verify bookset totals with all items completed.");
}

// ---------------------------------------------------------------------------
// Test 4: each book against its items

void Verifier::VerifyBookTotalsWithAllItems() {
  VerifyTable& books = dm_->Books;
  VerifyTable& items = dm_->Items;
  Status(" Setup for verification in progress...");
  books.SetIndexName(schema::books::PrimaryIndex);
  // The end flag needs no test here: a failed search returns false and already ends the test.
  // Leaving at this point writes no passed or failed line, only the status.
  if (!books.LocateNearestKey({0, 1}) || books.Int(schema::books::Bookset) != 0) {
    Status(" No books were found for Bookset: 0.");
    return;
  }
  // Orders the items by bookset and book, so that each book's items are adjacent and can be found
  // by one search.
  items.SetIndexName(schema::items::PrimaryIndex);
  bool passed = true;
  int64_t processed = 0;
  while (!books.Eof() && books.Int(schema::books::Bookset) == 0) {
    const Totals stored = ReadTotals(books, kBookFields);
    const int32_t bookNo = books.Int(schema::books::Book);
    const std::string bookName = books.Text(schema::books::UpperName);
    // Declared inside the loop so that each book starts from zero.
    Totals sums;
    // The nearest search lands on a later book when this one has no items: looking for book 26 may
    // find an item of book 27. The equality tests reject that row, and the sums stay empty.
    if (items.LocateNearestKey({0, bookNo}) && items.Int(schema::items::Bookset) == 0 &&
        items.Int(schema::items::Book) == bookNo) {
      while (!items.Eof() && items.Int(schema::items::Book) == bookNo &&
             items.Int(schema::items::Bookset) == 0) {
        Status(" Processing Item: " + items.Text(schema::items::UpperName) + ".");
        sums.AddItem(ItemFigures::Read(items));
        items.Next();
      }
    } else {
      Status(" Items not found for Book: " + bookName);
    }
    // Also done for a book without items, which passes if its stored totals are all zero and fails
    // otherwise.
    const std::array<bool, gCount> d = Differences(stored, sums);
    if (d[gItems]) Append("Total items are not equal...");
    if (d[gValue]) {
      Append("Total current values are not equal...");
      Append("Books Total Value = " + Grouped(stored.Value));
      Append("Items Total Value = " + Grouped(sums.Value));
    }
    if (d[gPaid]) {
      Append("Total amounts paid are not equal...");
      Append("Books Total Paid = " + Grouped(stored.Paid));
      Append("Items Total Paid = " + Grouped(sums.Paid));
    }
    if (d[gReplacement]) {
      Append("Total replacement costs are not equal...");
      Append("Books Total Replace = " + Grouped(stored.Replacement));
      Append("Items Total Replace = " + Grouped(sums.Replacement));
    }
    for (int g = gFeet; g <= gOunces; ++g)
      if (d[static_cast<size_t>(g)]) Append(kGeneralLines[g]);
    // Ends the claim and status lines with the book's name; the general lines above do not carry
    // it.
    const std::string suffix = bookName + " are not equal...";
    if (d[gClaimAmount]) {
      Append("Total claim amounts for " + suffix);
      Append("Book Claim Amount = " + Grouped(stored.ClaimAmount));
      Append("Items Claim Amount = " + Grouped(sums.ClaimAmount));
    }
    if (d[gClaimValue]) Append("Total claim values for " + suffix);
    if (d[gClaimItems]) Append("Total claim items for " + suffix);
    for (size_t i = 0; i < 8; ++i) {
      const std::string name = kStatusNames[i];
      if (d[gStatus + 2 * i]) {
        Append("Total " + name + " amounts for " + suffix);
        if (name == "own") {
          Append("Book Own Amount = " + Grouped(stored.StatusAmount[i]));
          Append("Items Own Amount = " + Grouped(sums.StatusAmount[i]));
        }
      }
      if (d[gStatus + 2 * i + 1]) {
        Append("Total " + name + " items for " + suffix);
        if (name == "own") {
          Append("Book Total Owned Items = " + Num(stored.StatusCount[i]));
          Append("Total Items Own = " + Num(sums.StatusCount[i]));
        }
      }
    }
    if (Any(d)) {
      Failed("Verify Book: " + bookName + " with All Items: FAILED.");
      // Never set back to true, so one failing book fails the whole test while the remaining books
      // are still checked.
      passed = false;
    } else {
      Append("Verify Book: " + bookName + " with All Items: PASSED.");
    }
    // Counts every book visited, including those that failed or have no items.
    ++processed;
    books.Next();
  }
  Append("Total books processed: " + Num(processed) + ".");
  if (passed)
    Append("Verify Book Totals with All Items: PASSED");
  else
    Failed("Verify Book Totals with All Items: FAILED");
  Status(" Verify book totals with all items completed.");
}

}  // namespace verifier
