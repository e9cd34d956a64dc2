/*
 * Rewrites snapshot rows, one per subject and year with twelve months of figures, from the totals
 * that the bookset, books and lists hold. Step 1 notes the keys of the current year's rows in a
 * plan and changes nothing in the table. Step 8 walks the subjects, writes their rows and marks
 * them in the plan, then zeroes the noted rows left unmarked. The plan has to exist before the
 * subjects are walked, so step 8 makes one if step 1 did not run. The row writer and step 1 share
 * DataMod->Snapshot and its cursor, under different indexes.
 */
#include "app/jobs/RecoverySnapshots.h"

#include <string>
#include <string_view>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Snapshots.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/jobs/FullRecovery.h"
#include "app/jobs/JobRows.h"
#include "app/jobs/JobWrites.h"
#include "platform/rtl/DateTime.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SnapshotFields.h"
#include "schema/SystemFields.h"

namespace app {

using namespace rowfields;

namespace {

// The order must follow the fields of the primary index: book, letter, parent, entry, role, year.
// The two letters go in as one-character strings. There is no bookset among the parts.
std::vector<rtl::Variant> KeyValues(const TSnapshotKey& k, int32_t year) {
  return {k.Book, std::string(1, k.Letter), k.Parent, k.Entry, std::string(1, k.Role), year};
}

// The clock is read anew at each call, so a recovery that runs past midnight can get another month
// in step 8 than in step 1.
void YearAndMonth(int32_t& year, int32_t& month) {
  uint16_t y = 0, m = 0, d = 0;
  rtl::DecodeDate(rtl::Now(), y, m, d);
  year = y;
  month = m;
}

}  // namespace

// ---- TSnapshotRows

TSnapshotRows::TSnapshotRows() {
  // The sixty field pointers (five for each of twelve months) are looked up once here, so writing
  // a row needs no search by name. Slot 0 is month 1.
  zdb::TZDBTable& s = *DataMod->Snapshot;
  TDataMod::OpenOnFirstUse(s, schema::snapshot::PrimaryIndex);
  for (size_t m = 0; m < 12; ++m) {
    const schema::snapshot::MonthFields& f = schema::snapshot::Months[m];
    months_[m] = {Field(s, f.ItemCount), Field(s, f.CurrentValue), Field(s, f.PaidAmount),
                  Field(s, f.ReplacementValue), Field(s, f.Written)};
  }
}

// The index is set on each call because step 1 leaves the same cursor on the by-year index, where
// this key would not fit.
bool TSnapshotRows::Locate(const TSnapshotKey& key, int32_t year) {
  zdb::TZDBTable& s = *DataMod->Snapshot;
  s.SetIndexName(schema::snapshot::PrimaryIndex);
  return s.LocateKey(KeyValues(key, year));
}

// Months count from 1, and a start of 13 writes nothing. Figures run on to December, so a later
// month already holds the latest known state.
void TSnapshotRows::SetMonths(int32_t from, const TSnapshotFigures& f) {
  for (int32_t m = from; m <= 12; ++m) {
    const TMonth& month = months_[static_cast<size_t>(m - 1)];
    jobrows::SetInt(month.Count, f.Count);
    jobrows::SetMoney(month.Value, f.Value);
    jobrows::SetMoney(month.Paid, f.Paid);
    jobrows::SetMoney(month.Replacement, f.Replacement);
    // The flag is touched only when it is off, so a month already flagged does not make the row
    // count as modified.
    if (!month.Written->AsBoolean()) month.Written->SetAsBoolean(true);
  }
}

bool TSnapshotRows::WriteFound(int32_t month, const TSnapshotFigures& figures, int32_t zeroFrom) {
  zdb::TZDBTable& s = *DataMod->Snapshot;
  s.Edit();
  // Zeroing matters only for months before the one written, as SetMonths overwrites the rest. With
  // zeroFrom 3 and month 5, March to December become 0, then May to December take the figures,
  // which leaves March and April at 0. With both 5 this pass is skipped.
  if (zeroFrom < month) SetMonths(zeroFrom, {});
  SetMonths(month, figures);
  return jobrows::PostIfModified(s);
}

void TSnapshotRows::Insert(const TSnapshotKey& key, int32_t year, int32_t month,
                           const TSnapshotFigures& figures) {
  ReadPriorSnapshot(key.Book, key.Parent, key.Entry, year, month,
                    static_cast<TListType>(key.Letter), key.Role);
  // The prior figures come back through a shared field of DataMod, so they are copied before the
  // new row is begun.
  const TSnapshotFigures carry = DataMod->SnapshotCarry;
  zdb::TZDBTable& s = *DataMod->Snapshot;
  s.Insert();
  // The carried figures go into all twelve months first, and the new ones overwrite from `month`
  // on. For a first write in April, January to March keep the carry and April to December get the
  // new figures. Reversing the two calls would lose the new figures.
  SetMonths(1, carry);
  SetInt(s, schema::snapshot::Book, key.Book);
  SetText(s, schema::snapshot::ListType, std::string(1, key.Letter));
  SetInt(s, schema::snapshot::Parent, key.Parent);
  SetInt(s, schema::snapshot::Entry, key.Entry);
  SetText(s, schema::snapshot::Role, std::string(1, key.Role));
  SetInt(s, schema::snapshot::Year, year);
  rowfields::Field(s, schema::snapshot::CreatedAt)->SetAsDateTime(rtl::Now());
  rowfields::Field(s, schema::snapshot::ZeroDate)->SetAsDateTime(0);
  SetMonths(month, figures);
  s.Post();
}

bool TSnapshotRows::Write(const TSnapshotKey& key, int32_t year, int32_t month,
                          const TSnapshotFigures& figures, int32_t zeroFrom) {
  if (Locate(key, year)) return WriteFound(month, figures, zeroFrom);
  // Zero figures are dropped only when there is no row yet. A row that exists is still written
  // with zeros, or its old figures would stay.
  if (Empty(figures)) return false;
  Insert(key, year, month, figures);
  return true;
}

// ---- The recovery's steps 1 and 8

void TFullRecovery::ResetCurrentYearSnapshots() {
  // A fresh plan replaces an earlier one, and its year and month are fixed here for step 8 to use.
  snapshots_ = std::make_unique<TSnapshotPlan>();
  TSnapshotPlan& plan = *snapshots_;
  YearAndMonth(plan.Year, plan.Month);
  zdb::TZDBTable& s = *DataMod->Snapshot;
  TDataMod::OpenOnFirstUse(s, schema::snapshot::ByYearIndex);
  // The key is the year alone, the first part of the index. With no rows for the year the plan
  // stays valid but empty.
  if (!s.LocateKey({plan.Year})) return;
  db::TField* year = rowfields::Field(s, schema::snapshot::Year);
  for (; !s.Eof() && year->AsInteger() == plan.Year; s.Next()) {
    const TSnapshotKey key{Int(s, schema::snapshot::Book), Letter(s, schema::snapshot::ListType),
                           Int(s, schema::snapshot::Parent), Int(s, schema::snapshot::Entry),
                           Letter(s, schema::snapshot::Role)};
    // False means that no subject has claimed the row yet.
    plan.Rows.emplace(key, false);
  }
}

void TFullRecovery::RecoverSnapshots() {
  if (!snapshots_) ResetCurrentYearSnapshots();
  TJobWrites writes;
  WriteSubjects(writes);
  // What no subject wrote keeps the zeros of step 1 (also when the
  // subjects ended early for want of books or entries).
  TSnapshotRows rows;
  // This pass must follow WriteSubjects, which sets the marks it tests.
  const TSnapshotPlan& plan = *snapshots_;
  for (const auto& [key, written] : plan.Rows) {
    // Marked rows are passed over without a lookup, and a noted row that can no longer be found is
    // left out.
    if (written || !rows.Locate(key, plan.Year)) continue;
    if (rows.WriteFound(plan.Month, {})) writes.Wrote();
  }
  writes.Commit();
}

void TFullRecovery::WriteSubjects(TJobWrites& writes) {
  int32_t year = 0, month = 0;
  YearAndMonth(year, month);
  TSnapshotPlan& plan = *snapshots_;
  TSnapshotRows rows;
  // A row step 1 noted is zeroed from its month, then written.
  auto subject = [&](const TSnapshotKey& key, const TSnapshotFigures& figures) {
    // 13 lies past December, so nothing is zeroed unless the row was noted in step 1.
    int32_t zeroFrom = 13;
    // The noted keys carry no year and stand for rows of plan.Year, so they are matched only while
    // the year is still the same.
    if (year == plan.Year) {
      const auto noted = plan.Rows.find(key);
      if (noted != plan.Rows.end()) {
        // The mark is set even if the write then finds nothing to change. Without it
        // RecoverSnapshots would zero the row just brought up to date.
        noted->second = true;
        zeroFrom = plan.Month;
      }
    }
    if (rows.Write(key, year, month, figures, zeroFrom)) writes.Wrote();
  };

  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(schema::system::PrimaryIndex);
  if (!system.LocateKey({CurrentBookset}))
    ShowAbortBox("0090", "BOOKSET RECORD NOT FOUND.",
                 "BOOKSET = " + std::to_string(CurrentBookset) + ".");
  // The bookset's own totals go under a key of zeros, which keeps them apart from the books, whose
  // numbers start at 25.
  subject(
      {0, '0', 0, 0, '0'},
      {Int(system, schema::system::ItemCount), Money(system, schema::system::CurrentValue),
       Money(system, schema::system::PaidAmount), Money(system, schema::system::ReplacementValue)});

  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::PrimaryIndex);
  // The search may land on a row of another bookset or on no row, hence the test that follows.
  // Leaving here keeps the bookset's row written, while the noted rows of books and entries are
  // zeroed by the caller.
  books.LocateNearestKey({CurrentBookset, 25});
  if (books.IsEmpty() || Int(books, schema::books::Bookset) != CurrentBookset ||
      Int(books, schema::books::Book) < 25) {
    ShowMsgBox("No item books were found for snapshot recovery.", "", msgkind::Warning,
               msgbuttons::Ok);
    return;
  }
  for (; !books.Eof() && Int(books, schema::books::Bookset) == CurrentBookset; books.Next())
    subject(
        {Int(books, schema::books::Book), '0', 0, 0, '0'},
        {Int(books, schema::books::ItemCount), Money(books, schema::books::CurrentValue),
         Money(books, schema::books::PaidAmount), Money(books, schema::books::ReplacementValue)});

  zdb::TZDBTable& lists = *DataMod->Lists;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  // The walk starts at book 0, letter "1", and goes on through the higher books of the bookset.
  lists.LocateNearestKey({CurrentBookset, 0, std::string("1")});
  if (lists.IsEmpty() || Int(lists, schema::lists::Bookset) != CurrentBookset ||
      (Int(lists, schema::lists::Book) == 0 && Text(lists, schema::lists::ListType) < "1")) {
    ShowMsgBox("No list types were found for snapshot recovery.", "", msgkind::Warning,
               msgbuttons::Ok);
    return;
  }
  for (; !lists.Eof() && Int(lists, schema::lists::Bookset) == CurrentBookset; lists.Next()) {
    const char letter = Letter(lists, schema::lists::ListType);
    const int32_t number = Int(lists, schema::lists::Entry);
    // Entries under these letters, and entry 0 of letter I, get no snapshot. If step 1 noted a row
    // for one, it stays unmarked and is zeroed.
    if (letter == 'O' || letter == 'Z' || letter == 'L' || (letter == 'I' && number == 0)) continue;
    const int32_t book = Int(lists, schema::lists::Book),
                  parent = Int(lists, schema::lists::Parent);
    if (letter != 'E') {
      subject(
          {book, letter, parent, number, '0'},
          {Int(lists, schema::lists::ItemCount), Money(lists, schema::lists::CurrentValue),
           Money(lists, schema::lists::PaidAmount), Money(lists, schema::lists::ReplacementValue)});
      continue;
    }
    // An E entry gives one subject per role. The keys differ only in the role letter, and the
    // figures come from that role's own fields, not from the general totals used above.
    for (const TEntityRole& role : kEntityRoles)
      subject({book, 'E', parent, number, role.Letter},
              {Int(lists, role.Count), Money(lists, role.Value), Money(lists, role.Paid),
               Money(lists, role.Replacement)});
  }
}

}  // namespace app
