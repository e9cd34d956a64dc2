// Covers: app/items/EditorListSync
// The open item editor's drop-downs kept in step, on an editor host of
// plain drop-downs over the roll-ups' inventory: an added, renamed and
// removed entry appears, changes or goes in the drop-down of its kind on
// the page shown only, at its sorted place, the selection following a
// rename; rooms only of the chosen place and claims only of the chosen
// policy; a claim's status changes on page 7; the view-mode syncs of the
// viewed item; and nothing at all while no editor is open.
#include "app/items/EditorListSync.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main/MainState.h"
#include "platform/ui/StdCtrls.h"
#include "schema/ListsFields.h"
#include "tests/app/datamodel/RollUpFixture.h"
#include "tests/app/items/FakeEditorHost.h"

namespace app::test {
namespace {

using THost = TFakeEditorHost;

class EditorListSyncTest : public RollUpTest {
 protected:
  void SetUp() override {
    RollUpTest::SetUp();
    // The host already installed is kept, because TearDown has to put it back before host_ is
    // destroyed with the fixture.
    before_ = SetEditorListHost(&host_);
    ItemEditorShown.ItemEditorOpen = true;
    ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
  }
  void TearDown() override {
    SetEditorListHost(before_);
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.ItemEditorMode = TEditorMode::Closed;
    ItemEditorShown.CurrentItemName.clear();
    RollUpTest::TearDown();
  }
  Rows StartRows() override {
    Rows rows = RollUpRows();
    // Puts claim 1 on policy 1. AddEditorListEntry gets just a name and a kind, so a claim's
    // policy has to come from the inventory; the claim filter tests depend on this link.
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
        {{schema::lists::ClaimPolicy, 1}});
    return rows;
  }
  THost host_;
  TEditorListHost* before_ = nullptr;
};

TEST_F(EditorListSyncTest, EachKindChangesItsDropDownOnItsPageOnly) {
  using C = TEditorCombo;
  using K = TNameCacheKind;
  struct Case {
    K kind;
    int32_t page;
    // A list because one kind may feed two drop-downs of a page, as the beneficiary does on page
    // 6.
    std::vector<C> combos;
  };
  // The same control serves different kinds from page to page: Combo1 holds categories on page 1,
  // places on page 2 and policies on page 7. Boxes have two rows because they appear on pages 2
  // and 8 in different controls.
  const Case cases[] = {
      {K::Manufacturer, 1, {C::MadeBy}}, {K::Category, 1, {C::Combo1}},
      {K::Condition, 1, {C::Condition}}, {K::Place, 2, {C::Combo1}},
      {K::Zone, 2, {C::Combo3}},         {K::Box, 2, {C::Box}},
      {K::Box, 8, {C::Combo1}},          {K::Benefactor, 3, {C::Combo3}},
      {K::Merchant, 3, {C::Combo1}},     {K::Buyer, 3, {C::Combo2}},
      {K::Borrower, 6, {C::Combo1}},     {K::Beneficiary, 6, {C::Combo2, C::Combo3}},
      {K::Policy, 7, {C::Combo1}},       {K::Warranty, 7, {C::Combo3}},
      {K::Owner, 8, {C::Combo2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.kind) + " page " + std::to_string(c.page));
    host_.Page = c.page;
    for (C combo : c.combos) host_.Fill(combo, {"Apple", "Pear"}, 2);
    AddEditorListEntry("kiwi", c.kind);
    // The old name is given in another case on purpose: entries are matched ignoring case. Apple,
    // kiwi, Pear becomes Apple, Banana, kiwi, and removing "apple" leaves Banana|kiwi.
    RenameEditorListEntry("PEAR", "Banana", c.kind);
    RemoveEditorListEntry("apple", c.kind);
    for (C combo : c.combos) {
      EXPECT_EQ(THost::Lines(host_.At(combo)), "Banana|kiwi");
      EXPECT_EQ(host_.At(combo)->Text(), "Banana") << "the selection follows the rename";
    }
    // Another page shows: nothing changes.
    host_.Page = c.page == 1 ? 4 : 1;
    // The drop-downs are refilled with the very name to be removed, so just the page check can
    // keep Apple in and Zed out.
    for (C combo : c.combos) host_.Fill(combo, {"Apple"}, 1);
    AddEditorListEntry("Zed", c.kind);
    RemoveEditorListEntry("Apple", c.kind);
    for (C combo : c.combos) EXPECT_EQ(THost::Lines(host_.At(combo)), "Apple");
  }
}

TEST_F(EditorListSyncTest, NamesGoToTheirSortedPlaceAndTheSelectionStaysUnlessRenamed) {
  host_.Page = 2;
  host_.Fill(TEditorCombo::Combo3, {}, 0);
  AddEditorListEntry("North", TNameCacheKind::Zone);  // only the separator: appended
  AddEditorListEntry("South", TNameCacheKind::Zone);  // after every line: appended
  AddEditorListEntry("East", TNameCacheKind::Zone);
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo3)), "East|North|South");
  host_.At(TEditorCombo::Combo3)->SetItemIndex(3);
  RenameEditorListEntry("North", "West", TNameCacheKind::Zone);  // not the selected one
  EXPECT_EQ(host_.At(TEditorCombo::Combo3)->Text(), "South");
  RemoveEditorListEntry("South", TNameCacheKind::Zone);  // the selected one: the separator
  EXPECT_EQ(host_.At(TEditorCombo::Combo3)->ItemIndex(), 0);
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo3)), "East|West");
  // Page 8's document box stays as it is when another box is renamed.
  host_.Page = 8;
  // Box A is selected, so renaming Box B must change the lines without moving the selection.
  host_.Fill(TEditorCombo::Combo1, {"Box A", "Box B"}, 1);
  RenameEditorListEntry("Box B", "Box C", TNameCacheKind::Box);
  EXPECT_EQ(host_.At(TEditorCombo::Combo1)->Text(), "Box A");
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo1)), "Box A|Box C");
}

TEST_F(EditorListSyncTest, RoomsOfTheChosenPlaceAndClaimsOfTheChosenPolicyOnly) {
  host_.Page = 2;
  host_.Fill(TEditorCombo::Combo1, {"House", "Shed"}, 1);  // House (place 1)
  host_.Fill(TEditorCombo::Combo2, {});
  // The shed is not the chosen place, so Loft is left out while Cellar, a room of the house, goes
  // in.
  AddEditorListEntry("Loft", TNameCacheKind::Room);  // a room of the shed
  AddEditorListEntry("Cellar", TNameCacheKind::Room);
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo2)), "Cellar");
  // With the separator chosen there is no place, and even a room that was accepted before is
  // refused.
  host_.At(TEditorCombo::Combo1)->SetItemIndex(0);
  host_.Fill(TEditorCombo::Combo2, {});
  AddEditorListEntry("Cellar", TNameCacheKind::Room);
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo2)), "");

  host_.Page = 7;
  host_.Fill(TEditorCombo::Combo1, {"Auto", "Home Policy"}, 1);  // Auto (policy 2)
  host_.Fill(TEditorCombo::Combo2, {});
  AddEditorListEntry("Flood", TNameCacheKind::Claim);  // filed on Home Policy
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo2)), "");
  host_.At(TEditorCombo::Combo1)->SetItemIndex(2);
  AddEditorListEntry("Flood", TNameCacheKind::Claim);
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo2)), "Flood");
}

TEST_F(EditorListSyncTest, AClaimsStatusReachesTheClaimDropDownOfItsPolicy) {
  host_.Page = 7;
  host_.Fill(TEditorCombo::Combo1, {"Home Policy"}, 1);
  host_.Fill(TEditorCombo::Combo2, {"Flood"}, 1);
  // Marks Flood as the item's own claim, which decides how a reopening is handled below: another
  // claim returns to the drop-down, the item's own is passed to the host.
  CurrentItem.ClaimName.New = "Flood";
  SyncEditorClaimStatus(TClaimStatusAction::Added, "Fire", "Home Policy");
  SyncEditorClaimStatus(TClaimStatusAction::Added, "Storm", "Auto");  // another policy
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo2)), "Fire|Flood");
  // A filed claim leaves the drop-down.
  SyncEditorClaimStatus(TClaimStatusAction::Filed, "Fire", "Home Policy");
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo2)), "Flood");
  SyncEditorClaimStatus(TClaimStatusAction::Reopened, "Fire",
                        "Home Policy");  // not the item's: back
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo2)), "Fire|Flood");
  SyncEditorClaimStatus(TClaimStatusAction::Reopened, "Flood", "Home Policy");  // the item's, shown
  EXPECT_EQ(host_.Reopened, 1);
  EXPECT_TRUE(EditorShowsClaim("FLOOD"));
  EXPECT_FALSE(EditorShowsClaim("Fire"));
  // Page 7 is no longer shown, so no claim counts as shown, yet reopening the item's own claim
  // still reaches the host.
  host_.Page = 3;
  EXPECT_FALSE(EditorShowsClaim("Flood"));
  SyncEditorClaimStatus(TClaimStatusAction::Reopened, "Flood", "Home Policy");
  EXPECT_EQ(host_.Reopened, 2);
  ItemEditorShown.ItemEditorMode = TEditorMode::View;
  SyncEditorClaimStatus(TClaimStatusAction::Reopened, "Flood", "Home Policy");
  EXPECT_EQ(host_.Reopened, 2) << "nothing in view mode";
}

TEST_F(EditorListSyncTest, ViewModeSyncsFollowTheViewedItemOnly) {
  ItemEditorShown.ItemEditorMode = TEditorMode::View;
  ItemEditorShown.CurrentItemName = "Lamp";
  host_.Page = 1;
  host_.Fill(TEditorCombo::Combo1, {"Lamps", "Tools"}, 1);
  // The item is matched ignoring case, and the new category goes both to the drop-down and to the
  // current item.
  SyncEditorCategory("LAMP", "Tools");
  EXPECT_EQ(host_.At(TEditorCombo::Combo1)->Text(), "Tools");
  EXPECT_EQ(CurrentItem.CategoryName.New, "Tools");
  SyncEditorCategory("TOASTER", "Lamps");  // another item
  // The item matches here, so the page alone stops the call; page 1's Combo1 holds categories, not
  // policies.
  SyncEditorPolicy("Auto", "LAMP");        // another page
  EXPECT_EQ(host_.At(TEditorCombo::Combo1)->Text(), "Tools");
  // An empty category selects the separator, and the item stores the separator's text rather than
  // an empty name.
  SyncEditorCategory("Lamp", "");
  EXPECT_EQ(host_.At(TEditorCombo::Combo1)->ItemIndex(), 0);
  EXPECT_EQ(CurrentItem.CategoryName.New, std::string(SeparatorText));
  EXPECT_EQ(host_.Remembered, "20");
  host_.Page = 7;
  // Currency is scaled by 10,000, so 300000 is 30; true marks the amount as a repair.
  SyncEditorClaimValue(true, rtl::Currency::FromScaled(300000));
  EXPECT_EQ(host_.ClaimValue, "repair 30");
  ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
  host_.Page = 1;
  SyncEditorCategory("Lamp", "Tools");
  EXPECT_EQ(host_.At(TEditorCombo::Combo1)->ItemIndex(), 0) << "view mode only";
}

TEST_F(EditorListSyncTest, NothingHappensWhileNoEditorIsOpen) {
  host_.Page = 1;
  host_.Fill(TEditorCombo::Combo1, {"Tools"}, 1);
  // Host, page and Edit mode stay as they were, so the open flag alone has to stop the changes.
  ItemEditorShown.ItemEditorOpen = false;
  AddEditorListEntry("Lamps", TNameCacheKind::Category);
  RemoveEditorListEntry("Tools", TNameCacheKind::Category);
  EXPECT_EQ(THost::Lines(host_.At(TEditorCombo::Combo1)), "Tools");
  EXPECT_FALSE(EditorShowsClaim("Tools"));
}

}  // namespace
}  // namespace app::test
