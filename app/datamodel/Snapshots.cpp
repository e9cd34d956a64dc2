/*
 * Keeps yearly snapshot rows, each holding twelve months of count, value, paid and replacement
 * figures for one key of book, letter, parent, entry and role. UpdateSnapshot writes current
 * totals from a month through December, while AddBackdatedValue adds an amount to the months
 * before the current one, across years if need be. Both start a missing row from the last earlier
 * December. Figures travel through the data module's SnapshotFigures, SnapshotCarry and ItemDelta,
 * and the row through its shared Snapshot cursor, so the order of calls matters.
 */
#include "app/datamodel/Snapshots.h"

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "platform/rtl/DateTime.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SnapshotFields.h"

namespace app {

using namespace rowfields;

namespace {

using schema::snapshot::MonthFields;

// The fields of month 1 to 12.
const MonthFields& FieldsOfMonth(int32_t month) {
  // Month 1 is element 0; the caller must keep the month within 1 to 12, as it is not checked
  // here.
  return schema::snapshot::Months[static_cast<size_t>(month - 1)];
}

zdb::TZDBTable& OpenSnapshot() {
  zdb::TZDBTable& snapshot = *DataMod->Snapshot;
  TDataMod::OpenOnFirstUse(snapshot, schema::snapshot::PrimaryIndex);
  return snapshot;
}

// Whether the Snapshot row shown has the key (year aside).
bool HasKey(const zdb::TZDBTable& s, int32_t book, TListType letter, int32_t parent, int32_t entry,
            char role) {
  // The year is left out so that a loop can step through the years of one key and stop at the next
  // key.
  return Int(s, schema::snapshot::Book) == book &&
         static_cast<TListType>(Letter(s, schema::snapshot::ListType)) == letter &&
         Int(s, schema::snapshot::Parent) == parent && Int(s, schema::snapshot::Entry) == entry &&
         Letter(s, schema::snapshot::Role) == role;
}

std::vector<rtl::Variant> KeyOf(int32_t book, TListType letter, int32_t parent, int32_t entry,
                                char role) {
  // The order of these values must match the primary index; callers append the year last to find a
  // single row.
  return {book, ToText(letter), parent, entry, std::string(1, role)};
}

// Inserts the key's row of `year` with the key's carried December figures
// in every month (ReadPriorSnapshot first); the row stays in insert state.
void InsertCarriedRow(int32_t book, int32_t parent, int32_t entry, int32_t year, TListType letter,
                      char role) {
  // This moves the shared cursor, so it has to run before Insert puts the new row on it.
  ReadPriorSnapshot(book, parent, entry, year, 0, letter, role);
  zdb::TZDBTable& s = *DataMod->Snapshot;
  const TSnapshotFigures carry = DataMod->SnapshotCarry;
  s.Insert();
  // Starting at month 1 fills the whole year; the caller then overwrites or adds to the months it
  // is concerned with.
  ResetSnapshotXM(1, carry.Count, true, carry.Value, carry.Paid, carry.Replacement);
  SetInt(s, schema::snapshot::Book, book);
  SetText(s, schema::snapshot::ListType, ToText(letter));
  SetInt(s, schema::snapshot::Parent, parent);
  SetInt(s, schema::snapshot::Entry, entry);
  SetText(s, schema::snapshot::Role, std::string(1, role));
  SetInt(s, schema::snapshot::Year, year);
  rowfields::Field(s, schema::snapshot::CreatedAt)->SetAsDateTime(rtl::Now());
  rowfields::Field(s, schema::snapshot::ZeroDate)->SetAsDateTime(0);
}

// Adds `value` to the value of months fromMonth to toMonth of the Snapshot
// row being edited and posts it.
void AddToMonths(int32_t fromMonth, int32_t toMonth, rtl::Currency value) {
  zdb::TZDBTable& s = *DataMod->Snapshot;
  // When fromMonth is past toMonth no month changes, but the row is still posted.
  for (int32_t m = fromMonth; m <= toMonth; ++m) AddMoney(s, FieldsOfMonth(m).CurrentValue, value);
  s.Post();
}

}  // namespace

void UpdateSnapshot(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t month,
                    TListType listLetter, char role, bool evenWhenEmpty) {
  // The not-covered policy gets no snapshot row.
  if (listLetter == TListType::Policy && entry == 0) return;
  // A role other than '0' is accepted only for an entity entry at bookset level, that is book 0
  // and entry 1 or higher.
  if (role != '0' && (listLetter != TListType::Entity || book != 0 || entry < 1))
    AbortRollUp("0090", "SNAPSHOT UPDATE FAILED FOR ENTITY.");
  const TSnapshotFigures figures = DataMod->SnapshotFigures;
  zdb::TZDBTable& s = OpenSnapshot();
  s.SetIndexName(schema::snapshot::PrimaryIndex);
  std::vector<rtl::Variant> key = KeyOf(book, listLetter, parent, entry, role);
  key.emplace_back(year);
  const bool found = s.LocateKey(key);
  // Empty totals make no row.
  if (!found && !evenWhenEmpty && NoFigures(figures)) return;
  TRollUpTransaction transaction;
  if (found)
    s.Edit();
  else
    InsertCarriedRow(book, parent, entry, year, listLetter, role);
  // Months before `month` keep what they hold. With a carried count of 5, a new row written for
  // month 3 with count 8 ends as 5 in months 1 and 2 and 8 in months 3 to 12.
  ResetSnapshotXM(month, figures.Count, true, figures.Value, figures.Paid, figures.Replacement);
  s.Post();
  transaction.Commit();
}

void UpdateEntrySnapshot(const zdb::TZDBTable& lists, int32_t year, int32_t month) {
  namespace l = schema::lists;
  // Overwrites the shared SnapshotFigures, from which UpdateSnapshot takes its totals. The final
  // true makes a row even when the entry's totals are zero.
  DataMod->SnapshotFigures = {Int(lists, l::ItemCount), Money(lists, l::CurrentValue),
                              Money(lists, l::PaidAmount), Money(lists, l::ReplacementValue)};
  UpdateSnapshot(Int(lists, l::Book), Int(lists, l::Parent), Int(lists, l::Entry), year, month,
                 static_cast<TListType>(rowfields::Letter(lists, l::ListType)), '0', true);
}

void ReadPriorSnapshot(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t /*month*/,
                       TListType listLetter, char role) {
  TSnapshotFigures& carry = DataMod->SnapshotCarry;
  // Cleared first, so a key without an earlier year carries zeros.
  carry = {};
  zdb::TZDBTable& s = OpenSnapshot();
  s.SetIndexName(schema::snapshot::PrimaryIndex);
  s.LocateNearestKey(KeyOf(book, listLetter, parent, entry, role));
  const MonthFields& december = FieldsOfMonth(12);
  // Rows of the key come in year order, so the last one read before `year` wins: with rows for
  // 2019 and 2021 and year 2022, the December of 2021 is carried.
  while (!s.IsEmpty() && !s.Eof() && HasKey(s, book, listLetter, parent, entry, role) &&
         Int(s, schema::snapshot::Year) < year) {
    carry = {Int(s, december.ItemCount), Money(s, december.CurrentValue),
             Money(s, december.PaidAmount), Money(s, december.ReplacementValue)};
    s.Next();
  }
}

void ResetSnapshotXM(int32_t month, int32_t count, bool flag, rtl::Currency value,
                     rtl::Currency paid, rtl::Currency replacement, int32_t /*spare*/) {
  if (month < 1 || month > 12)
    AbortRollUp("0171", "INVALID MONTH PASSED TO PROCEDURE:", "ResetSnapshotXM in cDataMod.");
  zdb::TZDBTable& s = *DataMod->Snapshot;
  for (int32_t m = month; m <= 12; ++m) {
    const MonthFields& f = FieldsOfMonth(m);
    SetInt(s, f.ItemCount, count);
    SetMoney(s, f.CurrentValue, value);
    SetMoney(s, f.PaidAmount, paid);
    SetMoney(s, f.ReplacementValue, replacement);
    SetFlag(s, f.Written, flag);
  }
}

void AddValueToMonths(int32_t fromMonth, int32_t toMonth) {
  // The Snapshot row must already be in edit or insert state; it is posted here.
  AddToMonths(fromMonth, toMonth, DataMod->ItemDelta.Value);
}

void UpdateMonthlySnapshot(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t month,
                           TListType listLetter, char role) {
  const TItemDelta& delta = DataMod->ItemDelta;
  if (delta.Value == rtl::Currency()) return;
  AddBackdatedValue(book, parent, entry, year, month, listLetter, role, delta.Year, delta.Month,
                    delta.Value);
}

void AddBackdatedValue(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t month,
                       TListType listLetter, char role, int32_t backYear, int32_t backMonth,
                       rtl::Currency value) {
  if (listLetter == TListType::Policy && entry == 0) return;
  // The back date must lie before the current month: for year 2024 and month 5, 2024/4 passes
  // while 2024/5 and anything in 2025 end in the serious error.
  if ((backYear == year && backMonth >= month) || backYear > year) {
    BeepForMessage();
    AbortRollUp("0203", "MONTHLY SNAPSHOT OPERATION FAILED.",
                "Snapshot-Year=" + std::to_string(backYear) +
                    "Snapshot-Month=" + std::to_string(backMonth));
  }
  zdb::TZDBTable& s = OpenSnapshot();
  s.SetIndexName(schema::snapshot::PrimaryIndex);
  std::vector<rtl::Variant> key = KeyOf(book, listLetter, parent, entry, role);
  key.emplace_back(backYear);
  // One transaction spans the loop, so a failure in a later year also takes back the years already
  // posted.
  TRollUpTransaction transaction;
  if (s.LocateKey(key))
    s.Edit();
  else
    InsertCarriedRow(book, parent, entry, backYear, listLetter, role);
  // Traced for 2022/11 back from 2024/3, with rows for the three years: months 11 and 12 of 2022,
  // all of 2023, then months 1 and 2 of 2024 receive the value. The current month itself is not
  // touched.
  for (;;) {
    const int32_t rowYear = Int(s, schema::snapshot::Year);
    if (backYear == year) {
      AddToMonths(backMonth, month - 1, value);
      break;
    }
    if (rowYear == year) {
      // In January no earlier month of the current year exists, so the open edit is cancelled
      // instead of posted.
      if (month >= 2)
        AddToMonths(1, month - 1, value);
      else
        s.Cancel();
      break;
    }
    AddToMonths(rowYear == backYear ? backMonth : 1, 12, value);
    // AddToMonths has posted the row, so the cursor may move on. Later years are only updated
    // where a row exists; none is inserted for a gap.
    s.Next();
    if (s.Eof() || !HasKey(s, book, listLetter, parent, entry, role) ||
        Int(s, schema::snapshot::Year) > year)
      break;
    // The loop expects its row in edit state on each turn, because AddToMonths ends with a post.
    s.Edit();
  }
  transaction.Commit();
}

}  // namespace app
