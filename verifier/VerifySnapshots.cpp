// The monthly snapshot test: the latest written month of every snapshot
// key against its owner's running totals (step 1, walking the snapshots
// from the end backwards), and every owner's snapshot looked up from the
// owner (step 2).
//
// A Snapshot row holds one year of one key; month m keeps its item count,
// value, paid and replacement in the four fields from XM0050 + 40(m - 1)
// and its written flag 35 further on.

#include "platform/rtl/DateTime.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "schema/SnapshotFields.h"
#include "schema/SystemFields.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

namespace {

using schema::snapshot::MonthFields;

// The fields of month 1 to 12.
const MonthFields& FieldsOfMonth(int month) {
  // Months counts from 0, so month 1 reads element 0 and month 12 element 11. A month of 0 would
  // wrap to a huge index, so callers keep to 1 to 12.
  return schema::snapshot::Months[static_cast<size_t>(month - 1)];
}

// One set of totals, read either from an owner's row or from one month of a snapshot. A fresh one
// is all zero, which also stands for "nothing found".
struct Figures {
  int64_t Count = 0;
  rtl::Currency Value, Paid, Replacement;
};

// An entity's stored totals of a snapshot role.
struct RoleFields {
  char Role;
  schema::IntField Count;
  schema::MoneyField Value, Paid, Replacement;
};
// Walked in this order by step 2, once per entity, and searched by letter through RoleOf in step
// 1. The letter is the text a snapshot row carries in its Role field.
constexpr RoleFields kRoles[8] = {
    {'F', schema::lists::BenefactorItems, schema::lists::BenefactorValue,
     schema::lists::BenefactorPaid, schema::lists::BenefactorReplacement},
    {'B', schema::lists::BeneficiaryItems, schema::lists::BeneficiaryValue,
     schema::lists::BeneficiaryPaid, schema::lists::BeneficiaryReplacement},
    {'2', schema::lists::Beneficiary2Items, schema::lists::Beneficiary2Value,
     schema::lists::Beneficiary2Paid, schema::lists::Beneficiary2Replacement},
    {'G', schema::lists::BorrowerItems, schema::lists::BorrowerValue, schema::lists::BorrowerPaid,
     schema::lists::BorrowerReplacement},
    {'Y', schema::lists::BuyerItems, schema::lists::BuyerValue, schema::lists::BuyerPaid,
     schema::lists::BuyerReplacement},
    {'A', schema::lists::MadeByItems, schema::lists::MadeByValue, schema::lists::MadeByPaid,
     schema::lists::MadeByReplacement},
    {'M', schema::lists::MerchantItems, schema::lists::MerchantValue, schema::lists::MerchantPaid,
     schema::lists::MerchantReplacement},
    {'N', schema::lists::OwnerItems, schema::lists::OwnerValue, schema::lists::OwnerPaid,
     schema::lists::OwnerReplacement},
};

// Points into kRoles, so the result stays valid for the whole run. The answer is null for a letter
// the table lacks, and the caller has to test for that.
const RoleFields* RoleOf(char role) {
  for (const RoleFields& r : kRoles)
    if (r.Role == role) return &r;
  return nullptr;
}

// Identifies whose totals a snapshot row holds. The year is left out on purpose: the rows of one
// key for different years compare equal, which lets the run treat them as one group.
struct SnapshotKey {
  int32_t Book = 0;
  std::string Letter;
  int32_t Parent = 0;
  int32_t Entry = 0;
  std::string Role;

  static SnapshotKey Of(const VerifyTable& s) {
    return {s.Int(schema::snapshot::Book), s.Text(schema::snapshot::ListType),
            s.Int(schema::snapshot::Parent), s.Int(schema::snapshot::Entry),
            s.Text(schema::snapshot::Role)};
  }
  bool operator==(const SnapshotKey&) const = default;
};

// The state of one run of the test.
class SnapshotRun {
 public:
  // Keeps a reference to the table and moves its cursor, so the table must outlive the run. The
  // year and month are fixed here and limit each search to months no later than today.
  SnapshotRun(VerifyTable& snapshot, int todayYear, int todayMonth)
      : s_(snapshot), todayYear_(todayYear), todayMonth_(todayMonth) {}

  // A reference to the run's own figures, which the next search overwrites. Compare or copy them
  // before searching again.
  const Figures& Found() const { return found_; }
  int FoundYear() const { return foundYear_; }

  // The latest written month of the current row up to today.
  bool ReadLatestRecordedMonth() {
    // Set before the year is tested, so FoundYear tells the year of the row read even when the
    // answer is false.
    foundYear_ = s_.Int(schema::snapshot::Year);
    if (foundYear_ > todayYear_) return false;
    // An earlier year is searched from December, the current one from today's month. With today in
    // March 2024, a 2024 row is tried for months 3, 2, 1 and a 2023 row for 12 down to 1. The
    // first written month met is therefore the latest.
    const int last = foundYear_ < todayYear_ ? 12 : todayMonth_;
    for (int m = last; m >= 1; --m) {
      const MonthFields& f = FieldsOfMonth(m);
      if (!s_.Flag(f.Written)) continue;
      foundMonth_ = m;
      found_ = {s_.Int(f.ItemCount), s_.Money(f.CurrentValue), s_.Money(f.PaidAmount),
                s_.Money(f.ReplacementValue)};
      return true;
    }
    return false;
  }

  // Backwards to the next key with a written month; false once the start
  // of the table was reached.
  bool StepBackToNextKey() {
    // Cleared first, so a search that finds no written month leaves zeros and not the figures of
    // the key before.
    foundMonth_ = foundYear_ = 0;
    found_ = {};
    bool atStart = false;
    for (;;) {
      // The very first search tests the row the cursor already stands on, because the caller has
      // just gone to the last row. Moving first would skip that row.
      if (!firstSearch_) {
        s_.Prior();
        if (s_.Bof()) {
          atStart = true;
          break;
        }
        // Passes over the older years of the key already reported. A key is saved only once a
        // written month was found, so a year without one does not stop the search from trying the
        // same key's earlier year.
        if (SnapshotKey::Of(s_) == saved_) continue;
      }
      firstSearch_ = false;
      if (ReadLatestRecordedMonth()) break;
    }
    // Reads the row the loop stopped on once more and remembers its key for the next call. At the
    // start of the table Prior leaves the cursor on the first row, so there is still a row to
    // read.
    if (ReadLatestRecordedMonth()) saved_ = SnapshotKey::Of(s_);
    return !atStart;
  }

  // Forwards over the rows of the key the cursor stands on.
  bool ReadLatestFiguresForKey() {
    found_ = {};
    foundYear_ = foundMonth_ = 0;
    // Taken before the cursor moves, as the loop compares the following rows with it. Afterwards
    // the cursor may stand on another key's row.
    const SnapshotKey key = SnapshotKey::Of(s_);
    bool any = false;
    // Later months overwrite earlier ones, so the last written month wins. This relies on the rows
    // of a key standing together in year order. With today in March 2024, month 12 of 2023 is
    // replaced by month 1 and then month 2 of 2024 if those are written.
    for (; !s_.Eof() && SnapshotKey::Of(s_) == key; s_.Next()) {
      const int year = s_.Int(schema::snapshot::Year);
      if (year > todayYear_) break;
      for (int m = 1; m <= 12; ++m) {
        if (year == todayYear_ && m > todayMonth_) break;
        const MonthFields& f = FieldsOfMonth(m);
        if (!s_.Flag(f.Written)) continue;
        found_ = {s_.Int(f.ItemCount), s_.Money(f.CurrentValue), s_.Money(f.PaidAmount),
                  s_.Money(f.ReplacementValue)};
        foundYear_ = year;
        foundMonth_ = m;
        any = true;
      }
    }
    return any;
  }

  // The role comes before the letter here, though the index has them the other way round. Both are
  // strings, so a swapped call would still compile.
  bool FindSnapshotFigures(int32_t book, int32_t parent, int32_t entry, const std::string& role,
                           const std::string& letter) {
    // The key is given without its year, so rows of the key match whatever their year. This needs
    // the snapshot's primary index to be current. On a miss the figures are cleared, so an earlier
    // owner's totals cannot be taken for this one's.
    if (!s_.LocateKey({book, letter, parent, entry, role}) ||
        s_.Int(schema::snapshot::Year) > todayYear_) {
      found_ = {};
      return false;
    }
    return ReadLatestFiguresForKey();
  }

 private:
  VerifyTable& s_;
  int todayYear_;
  int todayMonth_;
  Figures found_;
  int foundYear_ = 0;
  int foundMonth_ = 0;
  // True until the first backward search has looked at the row the caller placed the cursor on.
  bool firstSearch_ = true;
  // Starts with a book of -1, so no row of book 0 or above is taken for a key already handled.
  SnapshotKey saved_{-1, "", -1, -1, ""};
};

// All four figures must match exactly; there is no tolerance for rounding.
bool Equal(const Figures& stored, const Figures& found) {
  return stored.Count == found.Count && stored.Value == found.Value && stored.Paid == found.Paid &&
         stored.Replacement == found.Replacement;
}

// An owner with all four totals at zero may go without a snapshot in step 2.
bool IsZero(const Figures& f) {
  return Equal(f, Figures{});
}

// Reads the row the table's cursor stands on, so the caller must have located the owner first.
Figures Stored(const VerifyTable& t, const schema::IntField& count, const schema::MoneyField& value,
               const schema::MoneyField& paid, const schema::MoneyField& replacement) {
  return {t.Int(count), t.Money(value), t.Money(paid), t.Money(replacement)};
}

// Book 25, letter C, parent 0 and entry 7 give "25-C-0-7". The role is not part of the text; the
// entity message adds it separately.
std::string KeyText(int32_t book, const std::string& letter, int32_t parent, int32_t entry) {
  return Num(book) + "-" + letter + "-" + Num(parent) + "-" + Num(entry);
}

// The two steps of the test over one run of it. Each step writes its
// difference lines and answers whether it found none; the result lines
// are the caller's.
class SnapshotSteps {
 public:
  // The run must be over dm.Snapshot: step 1 reads the key from that table after the run has moved
  // its cursor.
  SnapshotSteps(TVerifyDM& dm, VerifyLogSink& log, SnapshotRun& run)
      : dm_(dm), log_(log), run_(run) {}

  // Step 1: every snapshot key, from the end of the table backwards, held
  // against its owner's stored totals. False in `endedEarly` too when the
  // search met a year after today's (the test ends there).
  bool EveryKeyAgainstItsOwner(int todayYear, bool& endedEarly) {
    VerifyTable& snapshot = dm_.Snapshot;
    // The index has to be set before Last, since it decides which row is last and keeps the rows
    // of one key together for the backward walk.
    snapshot.SetIndexName(schema::snapshot::PrimaryIndex);
    snapshot.Last();
    bool more = run_.StepBackToNextKey();
    if (run_.FoundYear() > todayYear) {
      ReportFutureSnapshot();
      endedEarly = true;
      return false;
    }
    bool passed = true;
    // The first round checks the key under the cursor whatever the first search answered. If that
    // search ran to the start without a written month, the figures are zero and the owner's totals
    // have to be zero too.
    for (bool first = true; first || more; first = false) {
      if (!first) {
        more = run_.StepBackToNextKey();
        if (!more) break;
      }
      // The search left the cursor on the row its figures came from, so key and figures belong
      // together. The check moves the owner tables but not the snapshot cursor, and it goes on
      // after a failure so that later keys are reported as well.
      if (!KeyAgreesWithOwner(SnapshotKey::Of(snapshot))) passed = false;
    }
    return passed;
  }

  // Step 2: every owner's snapshot, looked up from the owner (the bookset,
  // its books, its list entries).
  bool EveryOwnerAgainstItsSnapshot() {
    dm_.Snapshot.SetIndexName(schema::snapshot::PrimaryIndex);
    // The three results are taken before they are combined. Joining the calls directly with &&
    // would skip the later checks after the first failure.
    const bool bookset = BooksetAgainstItsSnapshot();
    const bool books = BooksAgainstTheirSnapshots();
    const bool lists = ListEntriesAgainstTheirSnapshots();
    return bookset && books && lists;
  }

 private:
  void Append(const std::string& line) { log_.Append(line); }

  void ReportFutureSnapshot() {
    VerifyTable& s = dm_.Snapshot;
    Append("ERROR: Future Year Found for Snapshot...");
    Append("ERROR: Future snapshot found...");
    Append("Snapshot: " + KeyText(s.Int(schema::snapshot::Book), s.Text(schema::snapshot::ListType),
                                  s.Int(schema::snapshot::Parent), s.Int(schema::snapshot::Entry)));
    Append("Verify Monthly Snapshots ended early...");
  }

  // An entity role's figures against the snapshot found.
  bool EntityRoleAgrees(const std::string& key, char role) {
    // Expects the lists cursor on the entity and the run's figures already filled for this role.
    // Both steps use it. A role outside kRoles has no stored totals to compare and counts as
    // agreeing.
    const RoleFields* r = RoleOf(role);
    if (!r) return true;
    const VerifyTable& lists = dm_.Lists;
    const Figures stored = Stored(lists, r->Count, r->Value, r->Paid, r->Replacement);
    const Figures& found = run_.Found();
    if (Equal(stored, found)) return true;
    Append("ListType " + key + " EntityType = " + std::string(1, role) + " snapshot in error...");
    Append("List Items = " + Num(stored.Count) + " Snapshot Items = " + Num(found.Count));
    Append("List Value = " + Plain(stored.Value) + " Snapshot Value = " + Plain(found.Value));
    Append("List Paid = " + Plain(stored.Paid) + " Snapshot Paid = " + Plain(found.Paid));
    Append("List Replace = " + Plain(stored.Replacement) +
           " Snapshot Replace = " + Plain(found.Replacement));
    return false;
  }

  // Step 1 for one key: the owner it names found and its totals equal to
  // the key's latest written month.
  bool KeyAgreesWithOwner(const SnapshotKey& key) {
    VerifyTable& bookset = dm_.Bookset;
    VerifyTable& books = dm_.Books;
    VerifyTable& lists = dm_.Lists;
    const Figures& found = run_.Found();
    const std::string keyText = KeyText(key.Book, key.Letter, key.Parent, key.Entry);
    // Letter and role "0" with no parent or entry mark the totals of a whole bookset or book. Book
    // 0 is then the bookset and a higher number that book. A negative book falls through and is
    // reported as an unknown type, as "0" is not among the letters below.
    const bool ownerKey = key.Letter == "0" && key.Parent == 0 && key.Entry == 0 && key.Role == "0";
    if (ownerKey && key.Book == 0) {
      if (!bookset.LocateKey({0})) {
        Append("Bookset not found...");
        return false;
      }
      if (!Equal(Stored(bookset, schema::system::ItemCount, schema::system::CurrentValue,
                        schema::system::PaidAmount, schema::system::ReplacementValue),
                 found)) {
        Append("Bookset snapshot in error...");
        return false;
      }
      return true;
    }
    if (ownerKey && key.Book > 0) {
      if (!books.LocateKey({0, key.Book})) {
        Append("Book " + Num(key.Book) + " not found...");
        return false;
      }
      if (!Equal(Stored(books, schema::books::ItemCount, schema::books::CurrentValue,
                        schema::books::PaidAmount, schema::books::ReplacementValue),
                 found)) {
        Append("Book " + Num(books.Int(schema::books::Book)) + " snapshot in error...");
        return false;
      }
      return true;
    }
    if (key.Letter.empty() ||
        std::string_view("CEIOPRWXZ").find(key.Letter[0]) == std::string_view::npos) {
      Append("Snapshot type unknown: " + key.Letter);
      return false;
    }
    // The role is not part of the list key: an entity has one list row, while its snapshots are
    // kept per role.
    if (!lists.LocateKey({0, key.Book, key.Letter, key.Parent, key.Entry})) {
      Append("ListType " + keyText + "not found...");
      return false;
    }
    // An entity is compared by the totals of the key's role, not by the general ones used below.
    // An empty role becomes a blank, which kRoles does not have, so such a key passes once its
    // entity is found.
    if (key.Letter == "E") return EntityRoleAgrees(keyText, key.Role.empty() ? ' ' : key.Role[0]);
    const Figures stored = Stored(lists, schema::lists::ItemCount, schema::lists::CurrentValue,
                                  schema::lists::PaidAmount, schema::lists::ReplacementValue);
    if (Equal(stored, found)) return true;
    Append("ListType " + keyText + " snapshot in error...");
    if (stored.Count != found.Count)
      Append("List Items: " + Num(stored.Count) + " Total Items: " + Num(found.Count) + "...");
    if (stored.Value != found.Value)
      Append("List Value: " + Plain(stored.Value) + " Total Value: " + Plain(found.Value) + "...");
    if (stored.Paid != found.Paid)
      Append("List Paid: " + Plain(stored.Paid) + " Total Paid: " + Plain(found.Paid) + "...");
    if (stored.Replacement != found.Replacement)
      Append("List Replace: " + Plain(stored.Replacement) + " Total " +
             "Replacement: " + Plain(found.Replacement) + "...");
    return false;
  }

  // The reverse of step 1: it starts from the owner, so it also notices a missing snapshot. That
  // is a fault only when the stored totals are not all zero.
  bool BooksetAgainstItsSnapshot() {
    VerifyTable& bookset = dm_.Bookset;
    if (!bookset.LocateKey({0})) {
      Append("Bookset not found...");
      return false;
    }
    const Figures stored = Stored(bookset, schema::system::ItemCount, schema::system::CurrentValue,
                                  schema::system::PaidAmount, schema::system::ReplacementValue);
    const bool found = run_.FindSnapshotFigures(0, 0, 0, "0", "0");
    if (!found && !IsZero(stored)) {
      Append("Bookset snapshot not found...");
      return false;
    }
    if (found && !Equal(stored, run_.Found())) {
      Append("Bookset snapshot in error...");
      return false;
    }
    return true;
  }

  bool BooksAgainstTheirSnapshots() {
    VerifyTable& books = dm_.Books;
    // Goes to the first book of bookset 0 numbered 25 or higher; with books 3, 26 and 30 that is
    // 26. The nearest key may belong to another bookset, hence the second test. Having no such
    // book is reported but counts as passed.
    if (!books.LocateNearestKey({0, 25}) || books.Int(schema::books::Bookset) != 0) {
      Append("No user BOOKS were found for snapshot verification...");
      return true;
    }
    bool passed = true;
    for (; !books.Eof() && books.Int(schema::books::Bookset) == 0; books.Next()) {
      const Figures stored = Stored(books, schema::books::ItemCount, schema::books::CurrentValue,
                                    schema::books::PaidAmount, schema::books::ReplacementValue);
      // Moves only the snapshot cursor, so the walk over the books is not disturbed.
      const bool found = run_.FindSnapshotFigures(books.Int(schema::books::Book), 0, 0, "0", "0");
      if (!found && !IsZero(stored)) {
        Append("Snapshot for Book: " + books.Text(schema::books::Name) + " not found...");
        passed = false;
      } else if (found && !Equal(stored, run_.Found())) {
        Append("Snapshot for book: " + books.Text(schema::books::Name) + " in error...");
        passed = false;
      }
    }
    return passed;
  }

  bool ListEntriesAgainstTheirSnapshots() {
    VerifyTable& lists = dm_.Lists;
    // The nearest search starts at type "1" of book 0, passing over rows that sort before it. The
    // walk then runs through all later books until the bookset changes.
    if (!lists.LocateNearestKey({0, 0, "1"}) || lists.Int(schema::lists::Bookset) != 0) {
      Append("No LIST TYPES were found for snapshot verification...");
      return true;
    }
    bool passed = true;
    for (; !lists.Eof() && lists.Int(schema::lists::Bookset) == 0; lists.Next()) {
      const std::string letter = lists.Text(schema::lists::ListType);
      const int32_t entry = lists.Int(schema::lists::Entry);
      // These types and entries numbered 0 are not required to have a snapshot. Where a snapshot
      // names an I, O or Z entry, step 1 still compares it.
      if (letter == "L" || letter == "O" || letter == "Z" || letter == "I" || entry == 0) continue;
      if (!(letter == "E" ? EntityAgainstItsSnapshots() : EntryAgainstItsSnapshot()))
        passed = false;
    }
    return passed;
  }

  // The entry the lists cursor stands on (not an entity).
  bool EntryAgainstItsSnapshot() {
    const VerifyTable& lists = dm_.Lists;
    const std::string letter = lists.Text(schema::lists::ListType);
    const int32_t book = lists.Int(schema::lists::Book);
    const int32_t parent = lists.Int(schema::lists::Parent);
    const int32_t entry = lists.Int(schema::lists::Entry);
    const std::string entryText =
        KeyText(book, letter, parent, entry) + "-" + lists.Text(schema::lists::Name);
    const Figures stored = Stored(lists, schema::lists::ItemCount, schema::lists::CurrentValue,
                                  schema::lists::PaidAmount, schema::lists::ReplacementValue);
    // An entry that is not an entity keeps its snapshot under role "0".
    const bool found = run_.FindSnapshotFigures(book, parent, entry, "0", letter);
    if (!found && !IsZero(stored)) {
      Append("Snapshot for ListType: " + entryText + " not found...");
      return false;
    }
    // Not found at this point means the totals are zero, as the other case has already returned.
    if (!found || Equal(stored, run_.Found())) return true;
    const Figures& f = run_.Found();
    Append("Snapshot for ListType: " + entryText + " in error...");
    Append("List Items = " + Num(stored.Count) + " Snapshot Items = " + Num(f.Count));
    Append("List Value = " + Plain(stored.Value) + " Snapshot Value = " + Plain(f.Value));
    Append("List Paid = " + Plain(stored.Paid) + " Snapshot Paid = " + Plain(f.Paid));
    Append("List Replace = " + Plain(stored.Replacement) +
           " Snapshot Replace = " + Plain(f.Replacement));
    return false;
  }

  // The entity the lists cursor stands on: each of its roles.
  bool EntityAgainstItsSnapshots() {
    const VerifyTable& lists = dm_.Lists;
    const std::string letter = lists.Text(schema::lists::ListType);
    const int32_t book = lists.Int(schema::lists::Book);
    const int32_t parent = lists.Int(schema::lists::Parent);
    const int32_t entry = lists.Int(schema::lists::Entry);
    bool passed = true;
    // One lookup per role, each with its own totals, so one entity can write several lines. An
    // entity that is only a merchant needs a snapshot for M alone, as its other totals are zero.
    for (const RoleFields& r : kRoles) {
      const Figures stored = Stored(lists, r.Count, r.Value, r.Paid, r.Replacement);
      // Must come before EntityRoleAgrees, which compares with the figures this lookup leaves in
      // the run.
      if (run_.FindSnapshotFigures(book, parent, entry, std::string(1, r.Role), "E")) {
        if (!EntityRoleAgrees(KeyText(book, letter, parent, entry), r.Role)) passed = false;
      } else if (!IsZero(stored)) {
        Append("Snapshot for ListType: " + KeyText(book, letter, parent, entry) + "-" +
               lists.Text(schema::lists::Name) + " not found...");
        passed = false;
      }
    }
    return passed;
  }

  TVerifyDM& dm_;
  VerifyLogSink& log_;
  SnapshotRun& run_;
};

}  // namespace

void Verifier::VerifyMonthlySnapshots() {
  uint16_t year = 0, month = 0, day = 0;
  // The date is taken once, so both steps work with the same year and month even if midnight
  // passes during the test.
  rtl::DecodeDate(clock_->Now(), year, month, day);
  // An empty table ends the test with neither PASSED nor FAILED. The steps rely on this, because
  // reading a key without a row raises an error.
  if (dm_->Snapshot.RecordCount() == 0) {
    Append("NO SNAPSHOTS FOUND: snapshot table empty...");
    Status(" Verify Monthly Snapshots completed.");
    return;
  }
  // LocateKey searches by the current index, so the owner tables need theirs before either step
  // runs. The steps set the snapshot's index themselves.
  dm_->Bookset.SetIndexName(schema::system::PrimaryIndex);
  dm_->Books.SetIndexName(schema::books::PrimaryIndex);
  dm_->Lists.SetIndexName(schema::lists::PrimaryIndex);
  SnapshotRun run(dm_->Snapshot, year, month);
  SnapshotSteps steps(*dm_, *log_, run);

  bool endedEarly = false;
  const bool keysPassed = steps.EveryKeyAgainstItsOwner(year, endedEarly);
  // Ending early leaves step 2 out altogether.
  if (endedEarly) {
    Failed("Verify Monthly Snapshots (step 1 of 2): FAILED.");
    return;
  }
  if (keysPassed)
    Append("Verify Monthly Snapshots (step 1 of 2): PASSED.");
  else
    Failed("Verify Monthly Snapshots (step 1 of 2): FAILED.");

  // Runs even if step 1 found differences, so one run reports both directions.
  const bool ownersPassed = steps.EveryOwnerAgainstItsSnapshot();
  if (ownersPassed)
    Append("Verify Monthly Snapshots(2 of 2): PASSED.");
  else
    Failed("Verify Monthly Snapshots(2 of 2): FAILED.");
  if (keysPassed && ownersPassed)
    Append("Verify Monthly Snapshots: PASSED");
  else
    Failed("Verify Monthly Snapshots: FAILED");
  Status(" Verify Monthly Snapshots completed.");
}

}  // namespace verifier
