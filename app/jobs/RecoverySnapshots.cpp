#include "app/jobs/RecoverySnapshots.h"

#include <string>
#include <string_view>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/MessageBoxes.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Snapshots.h"
#include "app/jobs/FullRecovery.h"
#include "app/jobs/JobRows.h"
#include "app/jobs/JobWrites.h"
#include "platform/rtl/DateTime.h"
#include "schema/Schema.h"

namespace app {

using namespace rowfields;

namespace {

constexpr std::string_view kPrimary = schema::kPrimaryIndexName;

std::string FieldName(int number) {
  const std::string digits = std::to_string(number);
  return "XM" + std::string(4 - digits.size(), '0') + digits;
}

std::vector<rtl::Variant> KeyValues(const TSnapshotKey& k, int32_t year) {
  return {k.Book, std::string(1, k.Letter), k.Parent, k.Entry, std::string(1, k.Role), year};
}

void YearAndMonth(int32_t& year, int32_t& month) {
  uint16_t y = 0, m = 0, d = 0;
  rtl::DecodeDate(rtl::Now(), y, m, d);
  year = y;
  month = m;
}

}  // namespace

// ---- TSnapshotRows

TSnapshotRows::TSnapshotRows() {
  zdb::TZDBTable& s = *DataMod->Snapshot;
  TDataMod::OpenOnFirstUse(s, kPrimary);
  for (int m = 0; m < 12; ++m) {
    const int base = 50 + 40 * m;
    months_[static_cast<size_t>(m)] = {
        s.FieldByName(FieldName(base)), s.FieldByName(FieldName(base + 10)),
        s.FieldByName(FieldName(base + 20)), s.FieldByName(FieldName(base + 30)),
        s.FieldByName(FieldName(base + 35))};
  }
}

bool TSnapshotRows::Locate(const TSnapshotKey& key, int32_t year) {
  zdb::TZDBTable& s = *DataMod->Snapshot;
  s.SetIndexName(std::string(kPrimary));
  return s.LocateKey(KeyValues(key, year));
}

void TSnapshotRows::SetMonths(int32_t from, const TSnapshotFigures& f) {
  for (int32_t m = from; m <= 12; ++m) {
    const TMonth& month = months_[static_cast<size_t>(m - 1)];
    jobrows::SetInt(month.Count, f.Count);
    jobrows::SetMoney(month.Value, f.Value);
    jobrows::SetMoney(month.Paid, f.Paid);
    jobrows::SetMoney(month.Replacement, f.Replacement);
    if (!month.Written->AsBoolean()) month.Written->SetAsBoolean(true);
  }
}

bool TSnapshotRows::WriteFound(int32_t month, const TSnapshotFigures& figures, int32_t zeroFrom) {
  zdb::TZDBTable& s = *DataMod->Snapshot;
  s.Edit();
  if (zeroFrom < month) SetMonths(zeroFrom, {});
  SetMonths(month, figures);
  return jobrows::PostIfModified(s);
}

void TSnapshotRows::Insert(const TSnapshotKey& key, int32_t year, int32_t month,
                           const TSnapshotFigures& figures) {
  ReadPriorSnapshot(key.Book, key.Parent, key.Entry, year, month, key.Letter, key.Role);
  const TSnapshotFigures carry = DataMod->SnapshotCarry;
  zdb::TZDBTable& s = *DataMod->Snapshot;
  s.Insert();
  SetMonths(1, carry);
  SetInt(s, "XM0010", key.Book);
  SetText(s, "XM0020", std::string(1, key.Letter));
  SetInt(s, "XM0024", key.Parent);
  SetInt(s, "XM0025", key.Entry);
  SetText(s, "XM0030", std::string(1, key.Role));
  SetInt(s, "XM0040", year);
  s.FieldByName("XM0043")->SetAsDateTime(rtl::Now());
  s.FieldByName("XM0046")->SetAsDateTime(0);
  SetMonths(month, figures);
  s.Post();
}

bool TSnapshotRows::Write(const TSnapshotKey& key, int32_t year, int32_t month,
                          const TSnapshotFigures& figures, int32_t zeroFrom) {
  if (Locate(key, year)) return WriteFound(month, figures, zeroFrom);
  if (Empty(figures)) return false;
  Insert(key, year, month, figures);
  return true;
}

// ---- The recovery's steps 1 and 8

void TFullRecovery::ResetCurrentYearSnapshots() {
  snapshots_ = std::make_unique<TSnapshotPlan>();
  TSnapshotPlan& plan = *snapshots_;
  YearAndMonth(plan.Year, plan.Month);
  zdb::TZDBTable& s = *DataMod->Snapshot;
  TDataMod::OpenOnFirstUse(s, "ByYear");
  if (!s.LocateKey({plan.Year})) return;
  db::TField* year = s.FieldByName("XM0040");
  for (; !s.Eof() && year->AsInteger() == plan.Year; s.Next()) {
    const TSnapshotKey key{Int(s, "XM0010"), Letter(s, "XM0020"), Int(s, "XM0024"),
                           Int(s, "XM0025"), Letter(s, "XM0030")};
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
  const TSnapshotPlan& plan = *snapshots_;
  for (const auto& [key, written] : plan.Rows) {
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
    int32_t zeroFrom = 13;
    if (year == plan.Year) {
      const auto noted = plan.Rows.find(key);
      if (noted != plan.Rows.end()) {
        noted->second = true;
        zeroFrom = plan.Month;
      }
    }
    if (rows.Write(key, year, month, figures, zeroFrom)) writes.Wrote();
  };

  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(std::string(kPrimary));
  if (!system.LocateKey({CurrentBookset}))
    ShowAbortBox("0090", "BOOKSET RECORD NOT FOUND.",
                 "BOOKSET = " + std::to_string(CurrentBookset) + ".");
  subject({0, '0', 0, 0, '0'}, {Int(system, "SC1630"), Money(system, "SC1640"),
                                Money(system, "SC1650"), Money(system, "SC1660")});

  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(std::string(kPrimary));
  books.LocateNearestKey({CurrentBookset, 25});
  if (books.IsEmpty() || Int(books, "BK0000") != CurrentBookset || Int(books, "BK0005") < 25) {
    ShowMsgBox("No item books were found for snapshot recovery.", "", msgkind::Warning,
               msgbuttons::Ok);
    return;
  }
  for (; !books.Eof() && Int(books, "BK0000") == CurrentBookset; books.Next())
    subject({Int(books, "BK0005"), '0', 0, 0, '0'},
            {Int(books, "BK0260"), Money(books, "BK0060"), Money(books, "BK0340"),
             Money(books, "BK0330")});

  zdb::TZDBTable& lists = *DataMod->Lists;
  lists.SetIndexName(std::string(kPrimary));
  lists.LocateNearestKey({CurrentBookset, 0, std::string("1")});
  if (lists.IsEmpty() || Int(lists, "SR0000") != CurrentBookset ||
      (Int(lists, "SR0010") == 0 && Text(lists, "SR0020") < "1")) {
    ShowMsgBox("No list types were found for snapshot recovery.", "", msgkind::Warning,
               msgbuttons::Ok);
    return;
  }
  for (; !lists.Eof() && Int(lists, "SR0000") == CurrentBookset; lists.Next()) {
    const char letter = Letter(lists, "SR0020");
    const int32_t number = Int(lists, "SR0030");
    if (letter == 'O' || letter == 'Z' || letter == 'L' || (letter == 'I' && number == 0)) continue;
    const int32_t book = Int(lists, "SR0010"), parent = Int(lists, "SR0024");
    if (letter != 'E') {
      subject({book, letter, parent, number, '0'},
              {Int(lists, "SR0140"), Money(lists, "SR0150"), Money(lists, "SR0265"),
               Money(lists, "SR0270")});
      continue;
    }
    for (const TEntityRole& role : kEntityRoles)
      subject({book, 'E', parent, number, role.Letter},
              {Int(lists, role.Count), Money(lists, role.Value), Money(lists, role.Paid),
               Money(lists, role.Replacement)});
  }
}

}  // namespace app
