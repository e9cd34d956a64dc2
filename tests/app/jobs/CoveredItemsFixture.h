// The covered-items tests: the jobs' fixture with its policies in force
// (Home Policy 1 and Auto 2 to the end of 2024), the open claims Storm (3)
// and Hail (4) on Home Policy with their event on 1 June 2024, a second
// warranty Gold (2), and two more items on Home Policy in the kitchen: the
// stolen Bike and the Shelf without height (3 lb 4 oz). Lamp was bought on
// 1 March 2024. The readers of the figures the tests compare.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/jobs/CoveredItems.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "schema/UnitPair.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {

// An entry's figures: count, value, paid, replacement, claim amount and the
// volume and weight pairs.
struct TEntryFigures {
  // Count changes by one for each item on an entry, whatever its kind. ClaimAmount moves for
  // claims only and stays zero for policies and warranties.
  int32_t Count = 0;
  rtl::Currency Value, Paid, Replacement, ClaimAmount;
  // Kept as one total in the smallest unit, not as the stored pair, so that sums need no carry: 13
  // lb 14 oz is 222 ounces.
  int64_t CubicInches = 0, Ounces = 0;
  bool operator==(const TEntryFigures&) const = default;
};
// Lets a failed EXPECT_EQ print both sides as readable figures. GoogleTest finds it because it
// stands in the namespace of the type.
inline std::ostream& operator<<(std::ostream& out, const TEntryFigures& f) {
  return out << f.Count << " items, " << rtl::CurrToStr(f.Value) << " / " << rtl::CurrToStr(f.Paid)
             << " / " << rtl::CurrToStr(f.Replacement) << ", claimed "
             << rtl::CurrToStr(f.ClaimAmount) << ", " << f.CubicInches << " in3, " << f.Ounces
             << " oz";
}

// An item's figures.
struct TItemRow {
  // ClaimAmount is already settled here: ItemAt has chosen between the item's own claim figure and
  // its replacement value.
  rtl::Currency Value, Paid, Replacement, ClaimAmount;
  int64_t CubicInches = 0, Ounces = 0;
  rtl::TDateTime Bought = 0;
};

// The claim and status groups of the bookset and the book, summed.
struct TClaimGroups {
  // Two rows are added together, so one item filed on a claim moves ClaimCount by 2 and ClaimValue
  // by twice its value.
  rtl::Currency ClaimAmount, ClaimValue, OwnValue;
  int64_t ClaimCount = 0, OwnCount = 0, StolenCount = 0;
  bool operator==(const TClaimGroups&) const = default;
};

// Works out the figures a test expects, without the job's help: sign is +1 for an item that joins
// the entry and -1 for one that leaves. Shelf joining a claim gives one more item, 10 more value,
// 15 more replacement and 52 more ounces (3 x 16 + 4).
inline void AddTo(TEntryFigures& f, const TItemRow& item, bool claim, int sign) {
  f.Count += sign;
  f.Value += item.Value * sign;
  f.Paid += item.Paid * sign;
  f.Replacement += item.Replacement * sign;
  // Policies and warranties stop here: their volume and weight are expected to stay as they were
  // when an item comes or goes.
  if (!claim) return;
  f.ClaimAmount += item.ClaimAmount * sign;
  f.CubicInches += item.CubicInches * sign;
  f.Ounces += item.Ounces * sign;
}

// The rows of the covered-items tests (as the head of this file says).
inline Rows CoveredItemsRows() {
  using verifier::test::Change;
  using verifier::test::Entry;
  Rows rows = RollUpRows();
  // The last day of both policies and both warranties, so the claims' event in June falls within
  // the policy's term.
  const double yearEnd = rtl::EncodeDate(2024, 12, 31);
  for (int policy : {1, 2})
    Change(rows, "Lists",
           {{schema::lists::Book, 0},
            {schema::lists::ListType, "I"},
            {schema::lists::Parent, 0},
            {schema::lists::Entry, policy}},
           {{schema::lists::PolicyStart, static_cast<double>(rtl::EncodeDate(2024, 1, 1))},
            {schema::lists::PolicyEnd, yearEnd},
            {schema::lists::Coverage, 1000}});
  Change(rows, "Lists",
         {{schema::lists::Book, 0},
          {schema::lists::ListType, "W"},
          {schema::lists::Parent, 0},
          {schema::lists::Entry, 1}},
         {{schema::lists::WarrantyStart, static_cast<double>(rtl::EncodeDate(2024, 1, 1))},
          {schema::lists::WarrantyEnd, yearEnd}});
  Change(rows, "Lists",
         {{schema::lists::Book, 0},
          {schema::lists::ListType, "L"},
          {schema::lists::Parent, 0},
          {schema::lists::Entry, 1}},
         {{schema::lists::ClaimPolicy, 1}});
  const double event = rtl::EncodeDate(2024, 6, 1);
  rows.push_back(Entry(0, "L", 0, 3, "Storm",
                       {{schema::lists::Status, "1"},
                        {schema::lists::ClaimPolicy, 1},
                        {schema::lists::ClaimEventDate, event},
                        {schema::lists::Description, "Roof"}}));
  // On the same policy as Storm, so an item can be transferred from claim 3 to claim 4.
  rows.push_back(Entry(0, "L", 0, 4, "Hail",
                       {{schema::lists::Status, "1"},
                        {schema::lists::ClaimPolicy, 1},
                        {schema::lists::ClaimEventDate, event}}));
  rows.push_back(Entry(0, "W", 0, 2, "Gold", {{schema::lists::WarrantyEnd, yearEnd}}));
  // The counts must agree with the entries added above: claims now run up to 4 and warranties up
  // to 2.
  Change(rows, "System", {{schema::system::Bookset, 0}},
         {{schema::system::ClaimCount, 4}, {schema::system::WarrantyCount, 2}});
  Change(rows, "Items", {{schema::items::Book, 25}, {schema::items::UpperName, "LAMP"}},
         {{schema::items::PurchaseDate, static_cast<double>(rtl::EncodeDate(2024, 3, 1))}});
  return rows;
}

class CoveredItemsJobTest : public JobsTest {
 protected:
  Rows StartRows() override { return CoveredItemsRows(); }
  void SetUp() override {
    JobsTest::SetUp();
    AddExtraItems();
  }
  // The file of StartRows with the two more items.
  void Prepare() {
    // The restart goes back to the rows alone, without Bike and Shelf, so these are added again. A
    // test that loops over cases calls this first in each one, so that no case sees the links or
    // totals of the one before.
    Restart(StartRows());
    AddExtraItems();
  }
  void AddExtraItems() {
    // Bike starts in the stolen group, so filing it on a claim must lower StolenCount and leave
    // OwnCount alone.
    TestItem bike{
        .Name = "Bike", .Status = "7", .Policy = 1, .Value = 300, .Paid = 250, .Replacement = 400};
    AddItem(bike);
    TestItem shelf{.Name = "Shelf",
                   .Policy = 1,
                   .Value = 10,
                   .Replacement = 15,
                   .LengthFeet = 2,
                   .WidthFeet = 1,
                   .Pounds = 3,
                   .Ounces = 4};
    AddItem(shelf);
  }

  // The state the covered-items window keeps for the entry, as its
  // opening fills it (rows from the links).
  TCoveredEntry EntryOf(TListType letter, int32_t number) {
    TCoveredEntry entry;
    entry.ListLetter = letter;
    entry.EntryNo = number;
    zdb::TZDBTable& row = At(dm().Lists20, {0, 0, ToText(letter), 0, number});
    // Copied now, because for a claim the same Lists20 cursor moves on to the policy below.
    // Whatever is needed from the claim's row has to be read before that.
    const std::string name = row.FieldByName("SR0050")->AsString();
    if (letter == TListType::Claim) {
      entry.ClaimName = name;
      entry.CoveredClaimCount = row.FieldByName("SR0140")->AsInteger();
      entry.ClaimPolicyNo = row.FieldByName("SR0275")->AsInteger();
      // A claim's entry carries two counts, its own and that of the policy it is filed under, so
      // the policy is looked up as well.
      zdb::TZDBTable& policy = At(dm().Lists20, {0, 0, "I", 0, entry.ClaimPolicyNo});
      entry.PolicyName = policy.FieldByName("SR0050")->AsString();
      entry.CoveredPolicyCount = policy.FieldByName("SR0140")->AsInteger();
    } else if (letter == TListType::Warranty) {
      entry.WarrantyName = name;
    } else {
      entry.PolicyName = name;
      entry.CoveredPolicyCount = row.FieldByName("SR0140")->AsInteger();
    }
    // Comes last, when the letter and number that identify the entry are set.
    LoadRows(entry);
    return entry;
  }
  void LoadRows(TCoveredEntry& entry) { LoadCoveredItems(entry); }

  TEntryFigures EntryAt(TListType letter, int32_t number) {
    zdb::TZDBTable& l = At(dm().Lists20, {0, 0, ToText(letter), 0, number});
    auto money = [&](const char* f) { return l.FieldByName(f)->AsCurrency(); };
    auto integer = [&](const char* f) { return l.FieldByName(f)->AsInteger(); };
    TEntryFigures f;
    f.Count = integer("SR0140");
    f.Value = money("SR0150");
    f.Paid = money("SR0265");
    f.Replacement = money("SR0270");
    // Zero for other letters, which matches AddTo leaving the claim amount alone for them.
    f.ClaimAmount = letter == TListType::Claim ? money("SR0285") : rtl::Currency();
    // A cubic foot has 1728 cubic inches. Lamp alone on a claim is stored as 1 and 864, which
    // gives 2592. The widening comes before the multiplication, so a large volume can't overflow
    // 32 bits.
    f.CubicInches = int64_t{integer("SR0240")} * 1728 + integer("SR0250");
    f.Ounces = int64_t{integer("SR3000")} * 16 + integer("SR3010");
    return f;
  }
  // The key is the item's upper-case name, such as "LAMP"; callers convert it first.
  TItemRow ItemAt(int32_t book, const std::string& key) {
    zdb::TZDBTable& it = At(dm().Items20, {0, book, key});
    auto money = [&](const char* f) { return it.FieldByName(f)->AsCurrency(); };
    auto integer = [&](const char* f) { return it.FieldByName(f)->AsInteger(); };
    TItemRow item;
    item.Value = money("IT0140");
    item.Paid = money("IT0150");
    item.Replacement = money("IT0160");
    // The item's own claim amount counts only while its flag is set; otherwise the claim is
    // expected to carry the replacement value.
    item.ClaimAmount = it.FieldByName("IT0470")->AsBoolean() ? money("IT0530") : item.Replacement;
    item.CubicInches = schema::ItemVolume(integer("IT0230"), integer("IT0240"), integer("IT0250"),
                                          integer("IT0260"), integer("IT0270"), integer("IT0280"));
    item.Ounces = schema::ItemOunces(integer("IT3000"), integer("IT3010"));
    item.Bought = it.FieldByName("IT0170")->AsDateTime();
    // A zero date means no purchase date, and the second date field stands in. The tests expect an
    // item taken off its claim to get this date back as its status date.
    if (item.Bought == 0) item.Bought = it.FieldByName("IT0325")->AsDateTime();
    return item;
  }
  std::string TextAt(zdb::TZDBTable* cursor, const std::vector<rtl::Variant>& key,
                     const char* field) {
    return At(cursor, key).FieldByName(field)->AsString();
  }
  rtl::TDateTime DateAt(zdb::TZDBTable* cursor, const std::vector<rtl::Variant>& key,
                        const char* field) {
    return At(cursor, key).FieldByName(field)->AsDateTime();
  }
  TClaimGroups StatusNow(int32_t book) {
    TClaimGroups g;
    // Both rows hold the same groups under different field names, so each lambda below takes the
    // pair of names and picks one by the row in hand.
    for (auto [cursor, key, prefix] :
         {std::tuple{dm().System, std::vector<rtl::Variant>{0}, "SC"},
          std::tuple{dm().Books, std::vector<rtl::Variant>{0, book}, "BK"}}) {
      // Compared as a string, since comparing the bare pointers would not compare the text.
      const bool system = std::string(prefix) == "SC";
      zdb::TZDBTable& row = At(cursor, key);
      auto money = [&](const char* sc, const char* bk) {
        return row.FieldByName(system ? sc : bk)->AsCurrency();
      };
      auto integer = [&](const char* sc, const char* bk) {
        return int64_t{row.FieldByName(system ? sc : bk)->AsInteger()};
      };
      g.ClaimAmount += money("SC2170", "BK0710");
      g.ClaimValue += money("SC2175", "BK0715");
      g.ClaimCount += integer("SC2180", "BK0720");
      g.OwnValue += money("SC2230", "BK0770");
      g.OwnCount += integer("SC2240", "BK0780");
      g.StolenCount += integer("SC2320", "BK0860");
    }
    return g;
  }
  bool HasLink(const std::string& letter, int32_t entry, int32_t book, const std::string& key) {
    zdb::TZDBTable& x = *dm().Cross;
    TDataMod::OpenOnFirstUse(x, "idxPrimaryKey");
    // The index is set on every call because the cursor is shared and the six values below must
    // match the primary key's order: letter, entry, book and item name, with zeros between. The
    // name has to be in upper case here too.
    x.SetIndexName("idxPrimaryKey");
    return x.LocateKey({0, letter, 0, entry, book, key});
  }
};

}  // namespace app::test
