// The roll-ups' tests: the verifier's consistent inventory with a few more
// list entries (a second category, policy and entity, a shed with a loft and
// a box in it, a zone, a condition, a warranty), the data module over it on
// 15 June 2024, the verifier as the judge of every step, the rows that
// changed between two moments, and an item record service as the item
// editor's would be (CurrentItem filled by the test, the Items row written,
// then the roll-ups in the order of the item road).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/ReflectItemUpdate.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "platform/db/Field.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "schema/ImagesFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "schema/ValuesFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/verifier/VerifierFixture.h"
#include "verifier/VerifyOracle.h"

namespace app::test {

using tallyo::test::CurrentFolder;
using tallyo::test::FixtureDatabase;
using tallyo::test::FixtureField;
using verifier::test::Rows;

// The consistent inventory and the entries the item tests refer to, all of
// them without items yet:
//   C 2 Lamps, I 2 Auto, E 2 Bob, P 2 Shed with R 2 Loft and X 2 Box B
//   (Shed/Loft, zone 1), Z 1 North, O 1 Good, W 1 Extended;
// and the books' copies of the entries their items are at.
inline Rows RollUpRows() {
  using verifier::test::Change;
  using verifier::test::Entry;
  Rows rows = verifier::test::ConsistentRows();
  Change(rows, "System", {{schema::system::Bookset, 0}},
         {{schema::system::CategoryCount, 2},
          {schema::system::PolicyCount, 2},
          {schema::system::ConditionCount, 1},
          {schema::system::EntityCount, 2},
          {schema::system::PlaceCount, 2},
          {schema::system::RoomCount, 2},
          {schema::system::ZoneCount, 1},
          {schema::system::BoxCount, 2},
          {schema::system::WarrantyCount, 1}});
  rows.push_back(Entry(0, "C", 0, 2, "Lamps", {}));
  rows.push_back(Entry(0, "I", 0, 2, "Auto", {}));
  rows.push_back(Entry(0, "E", 0, 2, "Bob", {}));
  rows.push_back(Entry(0, "P", 0, 2, "Shed", {{schema::lists::RoomCount, 1}}));
  rows.push_back(Entry(0, "R", 2, 2, "Loft", {{schema::lists::RoomPlace, 2}}));
  rows.push_back(Entry(
      0, "X", 0, 2, "Box B",
      {{schema::lists::BoxPlace, 2}, {schema::lists::BoxRoom, 2}, {schema::lists::BoxZone, 1}}));
  rows.push_back(Entry(0, "Z", 0, 1, "North", {}));
  rows.push_back(Entry(0, "O", 0, 1, "Good", {}));
  rows.push_back(Entry(0, "W", 0, 1, "Extended", {}));
  // The books' copies of the entries their items are at, as the roll-ups
  // would have made them: House, Cellar and Box A in the kitchen (where all
  // their items are, so the copies equal the entries), Home Policy in both
  // books.
  using verifier::test::Snapshot;
  for (const auto& [letter, parent] : {std::pair{"P", 0}, {"R", 1}, {"X", 0}}) {
    schema::Row copy = verifier::test::Find(rows, "Lists",
                                            {{schema::lists::Book, 0},
                                             {schema::lists::ListType, letter},
                                             {schema::lists::Parent, parent},
                                             {schema::lists::Entry, 1}});
    copy.SetInt("SR0010", 25);
    rows.push_back(copy);
    auto money = [&](const char* field) {
      return std::get<rtl::Currency>(copy.Get(field)).ToDouble();
    };
    rows.push_back(Snapshot(25, letter, parent, 1, "0", 2024,
                            {{6, std::get<int32_t>(copy.Get("SR0140")), money("SR0150"),
                              money("SR0265"), money("SR0270")}}));
  }
  rows.push_back(Entry(25, "I", 0, 1, "Home Policy",
                       {{schema::lists::ItemCount, 1},
                        {schema::lists::CurrentValue, 100},
                        {schema::lists::PaidAmount, 80},
                        {schema::lists::ReplacementValue, 120}}));
  rows.push_back(Entry(26, "I", 0, 1, "Home Policy",
                       {{schema::lists::ItemCount, 1},
                        {schema::lists::CurrentValue, 75.5},
                        {schema::lists::PaidAmount, 70},
                        {schema::lists::ReplacementValue, 90}}));
  // Pictures and value history of LAMP, and a picture left under RADIO by
  // an item of that name deleted long ago.
  using verifier::test::Make;
  for (int number : {0, 1})
    rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                   {schema::images::Marker, 0},
                                   {schema::images::SubjectKind, "0"},
                                   {schema::images::SubjectItem, "LAMP"},
                                   {schema::images::Picture, number}}));
  rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                 {schema::images::Marker, 0},
                                 {schema::images::SubjectKind, "0"},
                                 {schema::images::SubjectItem, "RADIO"}}));
  rows.push_back(Make("Values", {{schema::values::Bookset, 0},
                                 {schema::values::ItemKey, "LAMP"},
                                 {schema::values::Record, 1}}));
  rows.push_back(Make("Values", {{schema::values::Bookset, 0},
                                 {schema::values::ItemKey, "RADIO"},
                                 {schema::values::Record, 1}}));
  return rows;
}

using apptest::ExpectAbort;

// Expects a warning of the message box, answered OK.
inline void ExpectWarning(ui::testing::ModalScript& script, std::string line1,
                          std::string line2 = {}) {
  apptest::ExpectMsgBox(script, std::move(line1), std::move(line2), msganswer::Ok);
}

// Expects the two-line warning box (ShowWarningBox) with those lines,
// answered OK.
inline void ExpectWarningBox(ui::testing::ModalScript& script, std::string line1,
                             std::string line2) {
  script.Form<TfrmWarning>([=](TfrmWarning& box) {
    EXPECT_EQ(box.lblWarning->Caption(), line1);
    EXPECT_EQ(box.lblWarning2->Caption(), line2);
    ui::testing::Click(box.bbtnOkay);
    return ui::mrNone;
  });
}

// Every row of every table, by table and primary key ("Lists 0/25/C/0/1").
using TableDump = std::map<std::string, std::string>;

inline std::string ValueText(const schema::FieldValue& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>)
          return x;
        else if constexpr (std::is_same_v<T, rtl::Currency>)
          return rtl::CurrToStr(x);
        else if constexpr (std::is_same_v<T, double>)
          return std::to_string(x);
        else
          return std::to_string(x);
      },
      v);
}

// Fields a dump leaves out (table, row, field); none when empty.
using FieldFilter =
    std::function<bool(const schema::TableSpec&, const schema::Row&, const schema::FieldSpec&)>;

inline TableDump Dump(const std::string& dataFolder, const FieldFilter& leaveOut = {}) {
  FixtureDatabase db(dataFolder, FixtureDatabase::Start::Existing);
  TableDump dump;
  for (const schema::TableSpec* table : schema::Tables()) {
    const schema::IndexSpec* primary = table->FindIndex(schema::kPrimaryIndexName);
    int duplicate = 0;
    for (const schema::Row& row : db.Rows(table->Name)) {
      std::string key(table->Component);
      key.push_back(' ');
      std::string content;
      for (const schema::FieldAssignment& a : row.Values()) {
        if (leaveOut && leaveOut(*table, row, *a.Field)) continue;
        content.append(a.Field->Name).append("=").append(ValueText(a.Value)).append(";");
      }
      if (primary && primary->IsPrimary()) {
        bool first = true;
        for (const std::string& field : primary->FieldNames()) {
          if (!first) key.push_back('/');
          key.append(ValueText(row.Get(field)));
          first = false;
        }
      } else {
        key.push_back('#');
        key.append(std::to_string(duplicate++));
      }
      dump[key] = content;
    }
  }
  db.Close();
  return dump;
}

// "+key" added, "-key" removed, "~key" changed.
inline std::set<std::string> Changes(const TableDump& before, const TableDump& after) {
  std::set<std::string> changes;
  auto mark = [](char kind, const std::string& key) {
    std::string line(1, kind);
    line.append(key);
    return line;
  };
  for (const auto& [key, content] : after) {
    const auto old = before.find(key);
    if (old == before.end())
      changes.insert(mark('+', key));
    else if (old->second != content)
      changes.insert(mark('~', key));
  }
  for (const auto& [key, content] : before)
    if (!after.count(key)) changes.insert(mark('-', key));
  return changes;
}

// The windows as the roll-ups see them: which browsers are open, and what
// they were told.
class TRecordingWindows : public TRollUpWindows {
 public:
  std::string OpenLetters;
  std::string RefreshLetters;
  int ListRefreshes = 0;
  TListRefresh LastRefresh;
  int ItemListRefreshes = 0;
  std::vector<std::string> BookLines;

  void BookTotalsChanged(const std::string& bookName, int32_t itemsDelta, rtl::Currency valueDelta,
                         int32_t bookItems, rtl::Currency bookValue) override {
    BookLines.push_back(bookName + " " + std::to_string(itemsDelta) + " " +
                        rtl::CurrToStr(valueDelta) + " " + std::to_string(bookItems) + " " +
                        rtl::CurrToStr(bookValue));
  }
  bool ListWindowOpen(TListType letter) const override {
    return OpenLetters.find(ToChar(letter)) != std::string::npos;
  }
  void SetListWindowRefresh(TListType letter) override {
    if (RefreshLetters.find(ToChar(letter)) == std::string::npos) RefreshLetters += ToChar(letter);
  }
  void RefreshListWindows(const TListRefresh& refresh) override {
    ++ListRefreshes;
    LastRefresh = refresh;
  }
  void RefreshItemLists() override { ++ItemListRefreshes; }
};

// The item as a test describes it (New values of CurrentItem), named field
// by field in the members' order: TestItem{.Name = "Lamp", .Place = 2}.
struct TestItem {
  int32_t Book = 25;
  std::string Name;
  std::string Status = "1";
  int32_t Category = 0, Condition = 0, Policy = 0, Claim = 0, Warranty = 0;
  int32_t Box = 0, Place = 0, Room = 0, Zone = 0;
  // Benefactor, beneficiary, beneficiary 2, borrower, buyer, made by,
  // merchant, owner.
  std::array<int32_t, 8> Roles{};
  double Value = 0, Paid = 0, Replacement = 0, Repair = 0;
  bool ClaimRepair = false;
  int32_t HeightFeet = 0, HeightInches = 0, LengthFeet = 0, LengthInches = 0, WidthFeet = 0,
          WidthInches = 0;
  int32_t Pounds = 0, Ounces = 0;
};

class RollUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    verifier::test::WriteRows(data_, StartRows());
    current_ = std::make_unique<CurrentFolder>(data_);
    OpenDataModule();
    CurrentBookset = 0;
    TakeToday();
    InstallPort<TRollUpWindows>(&windows_);
    CurrentItem.Reset();
  }
  void TearDown() override {
    CloseDataModule();
    current_.reset();
    ResetProgramState();
  }

  void OpenDataModule() {
    dataMod_ = std::make_unique<TDataMod>(nullptr);
    ASSERT_TRUE(dataMod_->DataModCreate());
    DataMod = dataMod_.get();
  }
  // The program ends: the data module and its database component go (the
  // verifier, another program, names its database as the program does).
  void CloseDataModule() {
    if (dataMod_) dataMod_->DataModDestroy();
    dataMod_.reset();
    DataMod = nullptr;
  }

  // The rows the test starts from.
  virtual Rows StartRows() { return RollUpRows(); }

  TDataMod& dm() { return *dataMod_; }

  // Every row of the file now (the data module's connection is closed for
  // it and opened again).
  TableDump DumpNow() {
    dm().CloseTables();
    TableDump dump = Dump(data_);
    dm().ReopenTables();
    return dump;
  }

  // Run All of the verifier on the file: every test passes.
  void ExpectVerified(const std::string& step) {
    SCOPED_TRACE(step);
    CloseDataModule();
    const verifier::VerifyRunResult result =
        verifier::RunAllTests(schema::DatabaseFileIn(data_), &clock_);
    OpenDataModule();
    EXPECT_TRUE(result.Passed) << Joined(result.Lines);
    EXPECT_EQ(result.Error, "");
  }

  // A step of the item road: the rows that changed are exactly `expected`,
  // and the verifier passes.
  template <class Step>
  void ExpectStep(const std::string& name, Step step, const std::set<std::string>& expected) {
    SCOPED_TRACE(name);
    const TableDump before = DumpNow();
    step();
    const TableDump after = DumpNow();
    const std::set<std::string> changes = Changes(before, after);
    EXPECT_EQ(changes, expected) << Joined({changes.begin(), changes.end()});
    ExpectVerified(name);
  }

  // The row of the key on the cursor's primary index (the test fails when
  // there is none); a field of it.
  zdb::TZDBTable& At(zdb::TZDBTable* cursor, const std::vector<rtl::Variant>& key) {
    TDataMod::OpenOnFirstUse(*cursor, "idxPrimaryKey");
    EXPECT_TRUE(cursor->LocateKey(key)) << cursor->Name();
    return *cursor;
  }
  int32_t IntAt(zdb::TZDBTable* cursor, const std::vector<rtl::Variant>& key, const char* field) {
    return At(cursor, key).FieldByName(field)->AsInteger();
  }
  rtl::Currency MoneyAt(zdb::TZDBTable* cursor, const std::vector<rtl::Variant>& key,
                        const char* field) {
    return At(cursor, key).FieldByName(field)->AsCurrency();
  }
  rtl::Currency MoneyAt(zdb::TZDBTable* cursor, const std::vector<rtl::Variant>& key,
                        const schema::MoneyField& field) {
    return rowfields::Money(At(cursor, key), field);
  }
  // The value of month 1 to 12 of a snapshot row.
  static std::string MonthValueField(int month) {
    const std::string digits = std::to_string(60 + 40 * (month - 1));
    return "XM" + std::string(4 - digits.size(), '0') + digits;
  }
  std::vector<rtl::Currency> SnapshotValues(const std::vector<rtl::Variant>& key) {
    zdb::TZDBTable& s = At(dm().Snapshot, key);
    std::vector<rtl::Currency> values;
    for (int month = 1; month <= 12; ++month)
      values.push_back(s.FieldByName(MonthValueField(month))->AsCurrency());
    return values;
  }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  // ---- The item record services as the item road calls the roll-ups.

  // CurrentItem's New values from the test's item (Old kept).
  static void FillNew(const TestItem& t) {
    TCurrentItem& c = CurrentItem;
    c.ItemName.New = t.Name;
    c.Status.New = t.Status;
    c.Category.New = t.Category;
    c.Condition.New = t.Condition;
    c.Policy.New = t.Policy;
    c.Claim.New = t.Claim;
    c.Warranty.New = t.Warranty;
    c.Box.New = t.Box;
    c.Place.New = t.Place;
    c.Room.New = t.Room;
    c.Zone.New = t.Zone;
    for (size_t i = 0; i < 8; ++i) (c.*kItemRoles[i]).New = t.Roles[i];
    c.CurrentValue.New = rtl::Currency::FromStoredDouble(t.Value);
    c.PaidAmount.New = rtl::Currency::FromStoredDouble(t.Paid);
    c.ReplacementValue.New = rtl::Currency::FromStoredDouble(t.Replacement);
    c.RepairCost.New = rtl::Currency::FromStoredDouble(t.Repair);
    c.ClaimRepair.New = t.ClaimRepair;
    c.HeightFeet.New = t.HeightFeet;
    c.HeightInches.New = t.HeightInches;
    c.LengthFeet.New = t.LengthFeet;
    c.LengthInches.New = t.LengthInches;
    c.WidthFeet.New = t.WidthFeet;
    c.WidthInches.New = t.WidthInches;
    c.CubicInches.New = ItemCubicInches(t.HeightFeet, t.HeightInches, t.LengthFeet, t.LengthInches,
                                        t.WidthFeet, t.WidthInches);
    c.Pounds.New = t.Pounds;
    c.Ounces.New = t.Ounces;
    c.ClaimAmount.New =
        ItemClaimAmount(t.Claim, t.ClaimRepair, c.RepairCost.New, c.ReplacementValue.New);
  }

  // Every New value becomes the Old one, as a load after a save does.
  static void Reload() {
    TCurrentItem& c = CurrentItem;
    auto keep = [](auto&... pairs) { ((pairs.Old = pairs.New), ...); };
    keep(c.ItemName, c.Status, c.Category, c.Condition, c.Policy, c.Claim, c.Warranty, c.Box,
         c.Place, c.Room, c.Zone, c.Benefactor, c.Beneficiary, c.Beneficiary2, c.Borrower, c.Buyer,
         c.MadeBy, c.Merchant, c.Owner, c.CurrentValue, c.PaidAmount, c.ReplacementValue,
         c.RepairCost, c.ClaimRepair, c.HeightFeet, c.HeightInches, c.LengthFeet, c.LengthInches,
         c.WidthFeet, c.WidthInches, c.CubicInches, c.Pounds, c.Ounces, c.ClaimAmount);
  }

  // The location names an item row repeats from its entries.
  std::string NameOf(const char* letter, int32_t parent, int32_t number) {
    if (number <= 0) return {};
    zdb::TZDBTable& lists = *dm().Lists20;
    TDataMod::OpenOnFirstUse(lists, "idxPrimaryKey");
    if (!lists.LocateKey({0, 0, letter, parent, number})) return {};
    return lists.FieldByName("SR0050")->AsString();
  }

  // Writes the New values into the item's row on Items20 (inserting it
  // when `insert`).
  void WriteItemRow(bool insert) {
    const TCurrentItem& c = CurrentItem;
    zdb::TZDBTable& items = *dm().Items20;
    TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
    if (insert) {
      items.Insert();
    } else {
      ASSERT_TRUE(items.LocateKey({0, book_, schema::KeyName(c.ItemName.Old)}));
      items.Edit();
    }
    auto setInt = [&](const char* f, int32_t v) { items.FieldByName(f)->SetAsInteger(v); };
    auto setText = [&](const char* f, const std::string& v) {
      items.FieldByName(f)->SetAsString(v);
    };
    auto setMoney = [&](const char* f, rtl::Currency v) { items.FieldByName(f)->SetAsCurrency(v); };
    setInt("IT0000", 0);
    setInt("IT0010", book_);
    setText("IT0020", schema::KeyName(c.ItemName.New));
    setText("IT0030", c.ItemName.New);
    setText("IT0060", c.Status.New);
    // The status word as the program writes it: CLAIM on a claim, else the
    // status's (none for an owned item).
    static const char* const kWords[] = {"",     "GIFT",   "LOST",  "RECYCLE", "SELL",
                                         "SOLD", "STOLEN", "TRASH", "DELETE"};
    const char status = c.Status.New.empty() ? ' ' : c.Status.New[0];
    setText("IT0066", c.Claim.New > 0                  ? "CLAIM"
                      : status >= '1' && status <= '9' ? kWords[status - '1']
                                                       : "");
    setInt("IT0070", c.Category.New);
    setInt("IT0080", c.Box.New);
    setText("IT0084", NameOf("X", 0, c.Box.New));
    setInt("IT0090", c.Zone.New);
    setText("IT0094", NameOf("Z", 0, c.Zone.New));
    setInt("IT0100", c.Room.New);
    setText("IT0120", NameOf("R", c.Place.New, c.Room.New));
    setInt("IT0110", c.Place.New);
    setText("IT0130", NameOf("P", 0, c.Place.New));
    setMoney("IT0140", c.CurrentValue.New);
    setMoney("IT0150", c.PaidAmount.New);
    setMoney("IT0160", c.ReplacementValue.New);
    setInt("IT0290", c.Policy.New);
    setInt("IT0420", c.Condition.New);
    setInt("IT0460", c.Claim.New);
    items.FieldByName("IT0470")->SetAsBoolean(c.ClaimRepair.New);
    setInt("IT0480", c.Warranty.New);
    setMoney("IT0530", c.RepairCost.New);
    setInt("IT0445", c.Benefactor.New);
    setInt("IT0430", c.Beneficiary.New);
    setInt("IT0440", c.Beneficiary2.New);
    setInt("IT0490", c.Borrower.New);
    setInt("IT0310", c.Buyer.New);
    setInt("IT0520", c.MadeBy.New);
    setInt("IT0180", c.Merchant.New);
    setInt("IT0450", c.Owner.New);
    setInt("IT0230", c.HeightFeet.New);
    setInt("IT0240", c.HeightInches.New);
    setInt("IT0250", c.LengthFeet.New);
    setInt("IT0260", c.LengthInches.New);
    setInt("IT0270", c.WidthFeet.New);
    setInt("IT0280", c.WidthInches.New);
    setInt("IT3000", c.Pounds.New);
    setInt("IT3010", c.Ounces.New);
    if (insert) {
      // As an addition writes them: a quantity, the purchase date and the
      // status date.
      setInt("IT0220", 1);
      items.FieldByName("IT0170")->SetAsDateTime(rtl::Date());
      items.FieldByName("IT0065")->SetAsDateTime(rtl::Date());
    }
    items.Post();
  }

  // Adding: the row, then ApplyTotalsDelta and ReflectItemUpdate (9).
  void AddItem(const TestItem& t) {
    CurrentItem.Reset();
    book_ = t.Book;
    FillNew(t);
    const TCurrentItem& c = CurrentItem;
    WriteItemRow(true);
    TakeToday();
    ApplyTotalsDelta(book_, c.CubicInches.New, c.Pounds.New * 16 + c.Ounces.New, 1,
                     c.CurrentValue.New, c.PaidAmount.New, c.ReplacementValue.New);
    ReflectItemUpdate(itemupdate::Added, book_, c.CubicInches.New, c.ItemName.New);
    Reload();
  }

  // Changing the item in CurrentItem to `t`: the row, then the roll-ups (10).
  void ChangeItem(const TestItem& t) {
    FillNew(t);
    TCurrentItem& c = CurrentItem;
    WriteItemRow(false);
    c.OldTotalOunces = c.Pounds.Old * 16 + c.Ounces.Old;
    c.NewTotalOunces = c.Pounds.New * 16 + c.Ounces.New;
    TakeToday();
    ApplyTotalsDelta(book_, c.CubicInches.New - c.CubicInches.Old,
                     c.NewTotalOunces - c.OldTotalOunces, 0,
                     c.CurrentValue.New - c.CurrentValue.Old, c.PaidAmount.New - c.PaidAmount.Old,
                     c.ReplacementValue.New - c.ReplacementValue.Old);
    ReflectItemUpdate(itemupdate::Changed, book_, c.CubicInches.New, c.ItemName.New);
    Reload();
  }

  // Deleting the item in CurrentItem in the editor (12).
  void DeleteItem() {
    const TCurrentItem& c = CurrentItem;
    zdb::TZDBTable& items = *dm().Items20;
    TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
    ASSERT_TRUE(items.LocateKey({0, book_, schema::KeyName(c.ItemName.Old)}));
    items.Delete();
    TakeToday();
    ApplyTotalsDelta(book_, -c.CubicInches.Old, -(c.Pounds.Old * 16 + c.Ounces.Old), -1,
                     -c.CurrentValue.Old, -c.PaidAmount.Old, -c.ReplacementValue.Old);
    ReflectItemUpdate(itemupdate::DeletedInEditor, book_, -c.CubicInches.Old, c.ItemName.Old);
  }

  // Deleting an item from an item list (4): the roll-up reads the row
  // before it goes; ApplyTotalsDelta after.
  void DeleteFromList(int32_t book, const std::string& name) {
    zdb::TZDBTable& items = *dm().Items;
    TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
    ASSERT_TRUE(items.LocateKey({0, book, schema::KeyName(name)}));
    auto i = [&](const char* f) { return items.FieldByName(f)->AsInteger(); };
    auto m = [&](const char* f) { return items.FieldByName(f)->AsCurrency(); };
    const int32_t cubic = ItemCubicInches(i("IT0230"), i("IT0240"), i("IT0250"), i("IT0260"),
                                          i("IT0270"), i("IT0280"));
    const int32_t ounces = i("IT3000") * 16 + i("IT3010");
    const rtl::Currency value = m("IT0140"), paid = m("IT0150"), replacement = m("IT0160");
    TakeToday();
    ReflectItemUpdate(itemupdate::DeletedFromList, book, -cubic, name);
    ASSERT_TRUE(items.LocateKey({0, book, schema::KeyName(name)}));
    items.Delete();
    ApplyTotalsDelta(book, -cubic, -ounces, -1, -value, -paid, -replacement);
  }

  zdb::test::TempFolder folder_;
  std::string data_ = folder_.File("data");
  rtl::TManualClock clock_{verifier::test::FixtureToday()};
  rtl::TScopedClock scopedClock_{clock_};
  std::unique_ptr<CurrentFolder> current_;
  std::unique_ptr<TDataMod> dataMod_;
  TRecordingWindows windows_;
  int32_t book_ = 25;
};

}  // namespace app::test
