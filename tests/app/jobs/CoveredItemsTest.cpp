// Covers: app/jobs/CoveredItems
// Attaching items to a policy, a claim and a warranty and detaching them
// again, with and without a transfer target: the item's link and status,
// the entry's totals, the not-covered policy, the links, the bookset's and
// book's claim and status totals, the grid's rows and total; after every
// step the verifier passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/jobs/CoveredItems.h"
#include "platform/rtl/DateTime.h"
#include "tests/app/jobs/CoveredItemsFixture.h"

namespace app::test {
namespace {

struct Case {
  const char* Label;
  TListType Letter;
  int32_t Entry;
  const char* Item;  // attached, then detached
  int32_t Target;    // of the detach
  const char* Link;  // the item's field of the link
};

class CoveredItemsTest : public CoveredItemsJobTest {};

TEST_F(CoveredItemsTest, AttachAndDetachKeepEveryTotalInStep) {
  const Case cases[] = {
      {"policy, to the not-covered entry", TListType::Policy, 1, "Toaster", 0, "IT0290"},
      {"policy, to another policy", TListType::Policy, 1, "Toaster", 2, "IT0290"},
      {"claim, off the claims", TListType::Claim, 3, "Lamp", 0, "IT0460"},
      {"claim, to another claim", TListType::Claim, 3, "Lamp", 4, "IT0460"},
      {"warranty, to none", TListType::Warranty, 1, "Toaster", 0, "IT0480"},
      {"warranty, to another warranty", TListType::Warranty, 1, "Toaster", 2, "IT0480"},
      // Entry 1 as the target, and a claim 1: a number is an entry from 1 on.
      {"policy, to policy 1", TListType::Policy, 2, "Toaster", 1, "IT0290"},
      {"claim, to claim 1", TListType::Claim, 3, "Lamp", 1, "IT0460"},
      {"claim 1, off the claims", TListType::Claim, 1, "Lamp", 0, "IT0460"},
      {"warranty, to warranty 1", TListType::Warranty, 2, "Toaster", 1, "IT0480"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Prepare();
    const std::string key = rtl::AnsiUpperCase(c.Item);
    const std::string letter = ToText(c.Letter);
    const bool claim = c.Letter == TListType::Claim;
    const int32_t book = 25;
    const TEntryFigures entryBefore = EntryAt(c.Letter, c.Entry);
    const TEntryFigures notCoveredBefore = EntryAt(TListType::Policy, 0);
    const TItemRow item = ItemAt(book, key);
    const TClaimGroups before = StatusNow(book);
    const int32_t linksDeleted = IntAt(dm().System, {0}, "SC1760");

    TCoveredEntry entry = EntryOf(c.Letter, c.Entry);
    const rtl::Currency shownBefore = entry.Grid.CoveredTotal;
    AddItemToPolicy(entry, c.Item);
    EXPECT_EQ(IntAt(dm().Items20, {0, book, key}, c.Link), c.Entry);
    TEntryFigures gained = entryBefore;
    AddTo(gained, item, claim, +1);
    EXPECT_EQ(EntryAt(c.Letter, c.Entry), gained);
    EXPECT_TRUE(HasLink(letter, c.Entry, book, key));
    ASSERT_EQ(entry.Grid.Find(c.Item), entry.Grid.Find(key));
    ASSERT_GE(entry.Grid.Find(c.Item), 0);
    EXPECT_EQ(entry.Grid.CoveredTotal, shownBefore + item.Replacement);
    if (c.Letter == TListType::Policy) {
      TEntryFigures lost = notCoveredBefore;
      AddTo(lost, item, false, -1);
      EXPECT_EQ(EntryAt(TListType::Policy, 0), lost);
    } else {
      EXPECT_EQ(EntryAt(TListType::Policy, 0), notCoveredBefore);
    }
    if (claim) {
      EXPECT_EQ(TextAt(dm().Items20, {0, book, key}, "IT0060"), "C");
      EXPECT_EQ(TextAt(dm().Items20, {0, book, key}, "IT0066"), "CLAIM");
      EXPECT_EQ(DateAt(dm().Items20, {0, book, key}, "IT0065"), rtl::EncodeDate(2024, 6, 15));
      const TClaimGroups after = StatusNow(book);
      EXPECT_EQ(after.ClaimAmount - before.ClaimAmount, item.Replacement * 2);  // bookset and book
      EXPECT_EQ(after.ClaimValue - before.ClaimValue, item.Value * 2);
      EXPECT_EQ(after.ClaimCount - before.ClaimCount, 2);
      EXPECT_EQ(before.OwnValue - after.OwnValue, item.Value * 2);
      EXPECT_EQ(before.OwnCount - after.OwnCount, 2);
    } else {
      EXPECT_EQ(StatusNow(book), before);
    }
    ExpectVerified(std::string(c.Label) + ": attached");

    entry = EntryOf(c.Letter, c.Entry);
    LoadRows(entry);
    entry.TransferTarget = c.Target;
    const TEntryFigures targetBefore = c.Target > 0 ? EntryAt(c.Letter, c.Target) : TEntryFigures{};
    EXPECT_TRUE(RemoveOneItem(entry, c.Item));
    EXPECT_EQ(IntAt(dm().Items20, {0, book, key}, c.Link), c.Target);
    EXPECT_EQ(EntryAt(c.Letter, c.Entry), entryBefore);
    EXPECT_FALSE(HasLink(letter, c.Entry, book, key));
    EXPECT_EQ(IntAt(dm().System, {0}, "SC1760"), linksDeleted + 1);
    EXPECT_LT(entry.Grid.Find(c.Item), 0);
    if (c.Target > 0) {
      TEntryFigures gainedTarget = targetBefore;
      AddTo(gainedTarget, item, claim, +1);
      EXPECT_EQ(EntryAt(c.Letter, c.Target), gainedTarget);
      EXPECT_TRUE(HasLink(letter, c.Target, book, key));
    }
    // The not-covered policy has the item back only when it left every
    // policy, and never a link.
    if (c.Letter == TListType::Policy && c.Target == 0) {
      EXPECT_EQ(EntryAt(TListType::Policy, 0), notCoveredBefore);
    }
    EXPECT_FALSE(HasLink("I", 0, book, key));
    if (claim && c.Target == 0) {
      EXPECT_EQ(TextAt(dm().Items20, {0, book, key}, "IT0060"), "1");
      EXPECT_EQ(TextAt(dm().Items20, {0, book, key}, "IT0066"), "");
      EXPECT_EQ(DateAt(dm().Items20, {0, book, key}, "IT0065"), item.Bought);
      EXPECT_EQ(StatusNow(book), before);
    } else if (claim) {
      EXPECT_EQ(TextAt(dm().Items20, {0, book, key}, "IT0060"), "C");
    }
    ExpectVerified(std::string(c.Label) + ": detached");
  }
}

// A stolen item filed on a claim leaves the stolen group and comes back
// as owned: the groups always match the items.
TEST_F(CoveredItemsTest, AStolenItemOnAClaimLeavesItsOwnStatusGroup) {
  TCoveredEntry entry = EntryOf(TListType::Claim, 3);
  const TClaimGroups before = StatusNow(25);
  AddItemToPolicy(entry, "bike");
  const TClaimGroups filed = StatusNow(25);
  EXPECT_EQ(before.StolenCount - filed.StolenCount, 2);
  EXPECT_EQ(filed.OwnCount, before.OwnCount);
  ExpectVerified("stolen bike on the claim");

  entry = EntryOf(TListType::Claim, 3);
  LoadRows(entry);
  EXPECT_TRUE(RemoveOneItem(entry, "Bike"));
  const TClaimGroups back = StatusNow(25);
  EXPECT_EQ(back.StolenCount, filed.StolenCount);
  EXPECT_EQ(back.OwnCount - before.OwnCount, 2);
  EXPECT_EQ(TextAt(dm().Items20, {0, 25, "BIKE"}, "IT0060"), "1");
  ExpectVerified("bike off the claim");
}

// Volume counts on a claim only for an item with all three dimensions;
// its weight counts anyway.
TEST_F(CoveredItemsTest, AnItemWithOneDimensionZeroAddsNoVolumeToAClaim) {
  TCoveredEntry entry = EntryOf(TListType::Claim, 3);
  AddItemToPolicy(entry, "Shelf");
  EXPECT_EQ(IntAt(dm().Lists20, {0, 0, "L", 0, 3}, "SR0240"), 0);
  EXPECT_EQ(IntAt(dm().Lists20, {0, 0, "L", 0, 3}, "SR0250"), 0);
  EXPECT_EQ(IntAt(dm().Lists20, {0, 0, "L", 0, 3}, "SR3000"), 3);
  EXPECT_EQ(IntAt(dm().Lists20, {0, 0, "L", 0, 3}, "SR3010"), 4);
  AddItemToPolicy(entry, "Lamp");  // 1 x 1 x 1 1/2 ft, 10 lb 10 oz
  EXPECT_EQ(IntAt(dm().Lists20, {0, 0, "L", 0, 3}, "SR0240"), 1);
  EXPECT_EQ(IntAt(dm().Lists20, {0, 0, "L", 0, 3}, "SR0250"), 864);
  EXPECT_EQ(IntAt(dm().Lists20, {0, 0, "L", 0, 3}, "SR3000"), 13);
  EXPECT_EQ(IntAt(dm().Lists20, {0, 0, "L", 0, 3}, "SR3010"), 14);
  ExpectVerified("shelf and lamp on the claim");
}

// The refusals change nothing at all.
TEST_F(CoveredItemsTest, RefusedItemsLeaveTheFileAsItWas) {
  const TableDump before = StableNow();
  {
    ui::testing::ModalScript script;
    ExpectWarning(script, "Error: Item NOTHING not found[132]");
    ExpectWarning(script, "Item DRILL cannot be removed. Item is filed on claim FLOOD");
    ExpectWarning(script, "ERROR: Item Claim = 0[135]");
    TCoveredEntry policy = EntryOf(TListType::Policy, 1);
    AddItemToPolicy(policy, "Nothing");
    LoadRows(policy);
    EXPECT_FALSE(RemoveOneItem(policy, "Drill"));
    TCoveredEntry claim = EntryOf(TListType::Claim, 3);
    EXPECT_FALSE(RemoveOneItem(claim, "Lamp"));
    script.Verify();
  }
  EXPECT_EQ(Differences(before, StableNow()), "");
}

// A transfer to a target that is not there ends the program with nothing
// of the item written.
TEST_F(CoveredItemsTest, AMissingTransferTargetEndsTheProgramWithNothingWritten) {
  const TableDump before = StableNow();
  TCoveredEntry entry = EntryOf(TListType::Warranty, 1);
  AddItemToPolicy(entry, "Toaster");
  const TableDump attached = StableNow();
  entry = EntryOf(TListType::Warranty, 1);
  LoadRows(entry);
  entry.TransferTarget = 9;
  {
    ui::testing::ModalScript script;
    ExpectAbort(script, "0038", "WARRANTY NOT FOUND", "cOpenType, RemoveOneItem.");
    EXPECT_THROW(RemoveOneItem(entry, "Toaster"), ESeriousError);
    script.Verify();
  }
  ui::testing::Reset();
  EXPECT_EQ(Differences(attached, StableNow()), "");
  EXPECT_GE(entry.Grid.Find("Toaster"), 0);
  EXPECT_NE(Differences(before, attached), "");
}

// The rows stand in the order of their upper-case names and keep their
// total.
TEST(CoveredRowsTest, RowsStandInNameOrderAndKeepTheirTotal) {
  TCoveredRows rows;
  const auto money = [](double v) { return rtl::Currency::FromDouble(v); };
  EXPECT_EQ(rows.InsertItemRow("apple", "", true, money(1), TAmountKind::Replace), 0);
  EXPECT_EQ(rows.InsertItemRow("Cherry", "", true, money(2), TAmountKind::Replace), 1);
  EXPECT_EQ(rows.InsertItemRow("banana", "", true, money(4), TAmountKind::Repair), 1);
  rows.InsertItemRow("*ERROR", "X not found in Item Table", false, {}, TAmountKind::Replace);
  std::vector<std::string> names;
  for (const TCoveredRow& r : rows.Rows()) names.push_back(r.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"*ERROR", "apple", "banana", "Cherry"}));
  EXPECT_EQ(rows.CoveredTotal, money(7));
  EXPECT_EQ(rows.LastItemRow(), 3);
  EXPECT_EQ(rows.DeleteItemRow("BANANA"), 2);
  EXPECT_EQ(rows.CoveredTotal, money(3));
  EXPECT_EQ(rows.DeleteItemRow("banana"), -1);
  EXPECT_EQ(rows.CoveredTotal, money(3));
}

}  // namespace
}  // namespace app::test
