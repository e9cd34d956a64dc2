#include "app/datamodel/Snapshots.h"

#include <array>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Forms.h"
#include "schema/Schema.h"

namespace app {

using namespace rowfields;

namespace {

// The five fields of one month.
struct MonthFields {
  std::string Count, Value, Paid, Replacement, Written;
};

const MonthFields& FieldsOfMonth(int32_t month) {
  static const std::array<MonthFields, 12> months = [] {
    std::array<MonthFields, 12> m;
    auto name = [](int n) {
      std::string digits = std::to_string(n);
      return "XM" + std::string(4 - digits.size(), '0') + digits;
    };
    for (int i = 0; i < 12; ++i) {
      const int base = 50 + 40 * i;
      m[static_cast<size_t>(i)] = {name(base), name(base + 10), name(base + 20), name(base + 30),
                                   name(base + 35)};
    }
    return m;
  }();
  return months[static_cast<size_t>(month - 1)];
}

zdb::TZDBTable& OpenSnapshot() {
  zdb::TZDBTable& snapshot = *DataMod->Snapshot;
  TDataMod::OpenOnFirstUse(snapshot, schema::kPrimaryIndexName);
  return snapshot;
}

// Whether the Snapshot row shown has the key (year aside).
bool HasKey(const zdb::TZDBTable& s, int32_t book, char letter, int32_t parent, int32_t entry,
            char role) {
  return Int(s, "XM0010") == book && Letter(s, "XM0020") == letter && Int(s, "XM0024") == parent &&
         Int(s, "XM0025") == entry && Letter(s, "XM0030") == role;
}

std::vector<rtl::Variant> KeyOf(int32_t book, char letter, int32_t parent, int32_t entry,
                                char role) {
  return {book, std::string(1, letter), parent, entry, std::string(1, role)};
}

// Inserts the key's row of `year` with the key's carried December figures
// in every month (ReadPriorSnapshot first); the row stays in insert state.
void InsertCarriedRow(int32_t book, int32_t parent, int32_t entry, int32_t year, char letter,
                      char role) {
  ReadPriorSnapshot(book, parent, entry, year, 0, letter, role);
  zdb::TZDBTable& s = *DataMod->Snapshot;
  const TSnapshotFigures carry = DataMod->SnapshotCarry;
  s.Insert();
  ResetSnapshotXM(1, carry.Count, true, carry.Value, carry.Paid, carry.Replacement);
  SetInt(s, "XM0010", book);
  SetText(s, "XM0020", std::string(1, letter));
  SetInt(s, "XM0024", parent);
  SetInt(s, "XM0025", entry);
  SetText(s, "XM0030", std::string(1, role));
  SetInt(s, "XM0040", year);
  s.FieldByName("XM0043")->SetAsDateTime(rtl::Now());
  s.FieldByName("XM0046")->SetAsDateTime(0);
}

}  // namespace

void UpdateSnapshot(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t month,
                    char listLetter, char role, bool evenWhenEmpty) {
  if (listLetter == 'I' && entry == 0) return;
  if (role != '0' && (listLetter != 'E' || book != 0 || entry < 1))
    AbortRollUp("0090", "SNAPSHOT UPDATE FAILED FOR ENTITY.");
  const TSnapshotFigures figures = DataMod->SnapshotFigures;
  zdb::TZDBTable& s = OpenSnapshot();
  s.SetIndexName(std::string(schema::kPrimaryIndexName));
  std::vector<rtl::Variant> key = KeyOf(book, listLetter, parent, entry, role);
  key.emplace_back(year);
  const bool found = s.LocateKey(key);
  // Empty totals make no row.
  if (!found && !evenWhenEmpty && figures.Count == 0 && figures.Value == rtl::Currency() &&
      figures.Paid == rtl::Currency() && figures.Replacement == rtl::Currency())
    return;
  TRollUpTransaction transaction;
  if (found)
    s.Edit();
  else
    InsertCarriedRow(book, parent, entry, year, listLetter, role);
  ResetSnapshotXM(month, figures.Count, true, figures.Value, figures.Paid, figures.Replacement);
  s.Post();
  transaction.Commit();
}

void ReadPriorSnapshot(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t /*month*/,
                       char listLetter, char role) {
  TSnapshotFigures& carry = DataMod->SnapshotCarry;
  carry = {};
  zdb::TZDBTable& s = OpenSnapshot();
  s.SetIndexName(std::string(schema::kPrimaryIndexName));
  s.LocateNearestKey(KeyOf(book, listLetter, parent, entry, role));
  const MonthFields& december = FieldsOfMonth(12);
  while (!s.IsEmpty() && !s.Eof() && HasKey(s, book, listLetter, parent, entry, role) &&
         Int(s, "XM0040") < year) {
    carry = {Int(s, december.Count), Money(s, december.Value), Money(s, december.Paid),
             Money(s, december.Replacement)};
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
    SetInt(s, f.Count, count);
    SetMoney(s, f.Value, value);
    SetMoney(s, f.Paid, paid);
    SetMoney(s, f.Replacement, replacement);
    s.FieldByName(f.Written)->SetAsBoolean(flag);
  }
}

void AddValueToMonths(int32_t fromMonth, int32_t toMonth) {
  zdb::TZDBTable& s = *DataMod->Snapshot;
  const rtl::Currency value = DataMod->ItemDelta.Value;
  for (int32_t m = fromMonth; m <= toMonth; ++m) AddMoney(s, FieldsOfMonth(m).Value, value);
  s.Post();
}

void UpdateMonthlySnapshot(int32_t book, int32_t parent, int32_t entry, int32_t year, int32_t month,
                           char listLetter, char role) {
  const TItemDelta& delta = DataMod->ItemDelta;
  if (listLetter == 'I' && entry == 0) return;
  if (delta.Value == rtl::Currency()) return;
  const int32_t backYear = delta.Year;
  const int32_t backMonth = delta.Month;
  if ((backYear == year && backMonth >= month) || backYear > year) {
    if (BeepOnMessages) ui::MessageBeep(0);
    AbortRollUp("0203", "MONTHLY SNAPSHOT OPERATION FAILED.",
                "Snapshot-Year=" + std::to_string(backYear) +
                    "Snapshot-Month=" + std::to_string(backMonth));
  }
  zdb::TZDBTable& s = OpenSnapshot();
  s.SetIndexName(std::string(schema::kPrimaryIndexName));
  std::vector<rtl::Variant> key = KeyOf(book, listLetter, parent, entry, role);
  key.emplace_back(backYear);
  TRollUpTransaction transaction;
  if (s.LocateKey(key))
    s.Edit();
  else
    InsertCarriedRow(book, parent, entry, backYear, listLetter, role);
  for (;;) {
    const int32_t rowYear = Int(s, "XM0040");
    if (backYear == year) {
      AddValueToMonths(backMonth, month - 1);
      break;
    }
    if (rowYear == year) {
      if (month >= 2)
        AddValueToMonths(1, month - 1);
      else
        s.Cancel();
      break;
    }
    AddValueToMonths(rowYear == backYear ? backMonth : 1, 12);
    s.Next();
    if (s.Eof() || !HasKey(s, book, listLetter, parent, entry, role) || Int(s, "XM0040") > year)
      break;
    s.Edit();
  }
  transaction.Commit();
}

}  // namespace app
