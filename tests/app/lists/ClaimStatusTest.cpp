// Covers: app/lists/ClaimStatus
// What each claim status offers and leaves open, and the item editor's
// lock on filing or paying a claim it holds: by the claim its item names
// (new, and in edit mode old), by its insurance page, in add and edit mode;
// not in view mode, not for another claim.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/items/EditorListSync.h"
#include "app/lists/ClaimStatus.h"
#include "app/main/MainState.h"
#include "tests/app/datamodel/RollUpFixture.h"
#include "tests/app/items/FakeEditorHost.h"

namespace app::test {
namespace {

using ui::testing::ModalScript;
using S = TClaimStatus;

// Filed goes back to Open or on to Paid, never straight to Closed; an open
// claim may close directly; a paid one reopens or closes; closing and
// closed offer nothing. The fields follow the status; a waiting change
// hides the calendars and closes every field.
TEST(ClaimStatusTest, EachStatusOffersItsChangesAndLeavesItsFieldsOpen) {
  struct Case {
    S status;
    bool waiting;
    const char* buttons;  // Open, Filed, Paid, Closed, Delete
    const char* fields;   // name, details, received, calendars shown, event, filed, received
  } cases[] = {
      {S::Open, false, "-yyyy", "yyyyyyy"},   {S::Filed, false, "y-y--", "--yy--y"},
      {S::Paid, false, "y--y-", "---y---"},   {S::Closing, false, "-----", "---y---"},
      {S::Closed, false, "-----", "---y---"}, {S::Open, true, "-yyyy", "-------"},
  };
  auto yes = [](bool b) { return b ? 'y' : '-'; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.status)) + (c.waiting ? " waiting" : ""));
    const TClaimButtons b = ClaimStatusButtons(c.status);
    EXPECT_EQ(std::string({yes(b.Open), yes(b.Filed), yes(b.Paid), yes(b.Closed), yes(b.Delete)}),
              c.buttons);
    const TClaimFieldStates f = ClaimFieldStates(c.status, c.waiting);
    EXPECT_EQ(std::string({yes(f.Name), yes(f.Details), yes(f.Received), yes(f.CalendarsShown),
                           yes(f.EventCalendar), yes(f.FiledCalendar), yes(f.ReceivedCalendar)}),
              c.fields);
  }
  EXPECT_EQ(ClaimStatusWord('4'), " CLOSING");
  EXPECT_EQ(ClaimStatusWord('7'), " *ERROR");
  // A waiting change shows the whole word of the status it leads to.
  EXPECT_EQ(PendingStatusWord(S::Filed), "   FILED");
  EXPECT_EQ(PendingStatusWord(S::Paid), "   PAID");
  EXPECT_EQ(PendingStatusWord(S::Closing), "CLOSED");
}

class ClaimLockTest : public RollUpTest {
 protected:
  void SetUp() override {
    RollUpTest::SetUp();
    before_ = SetEditorListHost(&host_);
  }
  void TearDown() override {
    SetEditorListHost(before_);
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.ItemEditorMode = TEditorMode::Closed;
    RollUpTest::TearDown();
  }
  TFakeEditorHost host_;
  TEditorListHost* before_ = nullptr;
};

TEST_F(ClaimLockTest, FilingOrPayingIsRefusedWhileTheItemEditorHoldsTheClaim) {
  struct Case {
    const char* what;
    TEditorMode mode;
    const char* newClaim;
    const char* oldClaim;
    bool page;  // the insurance page shows Flood
    S target;
    const char* box1;  // empty: not locked
    const char* box2;
    const char* line;
  };
  const Case cases[] = {
      {"adding an item on it, filed", TEditorMode::Add, "flood", "", false, S::Filed,
       "Claim is locked by the Item Detail window.", "Please close the Item Detail window first.",
       " Claim cannot be FILED. Item in 'Item Detail Window has the claim locked."},
      {"adding an item on it, paid", TEditorMode::Add, "FLOOD", "", false, S::Paid,
       "Claim cannot be changed to PAID! Item on claim is locked by the ITEM DETAIL window.", "",
       " Claim cannot be PAID. Claim locked by the Item Detail window."},
      {"adding, its old claim is no claim yet", TEditorMode::Add, "", "Flood", false, S::Filed, "",
       "", ""},
      {"editing an item that was on it, filed", TEditorMode::Edit, "", "Flood", false, S::Filed,
       "Claim cannot be set to a FILED status.", "Claim locked by the ITEM DETAIL window.",
       " Claim cannot be FILED. Item Detail window has the claim locked."},
      {"editing, the page shows it, paid", TEditorMode::Edit, "", "", true, S::Paid,
       "Claim cannot be set s PAID. Claim locked by ITEM DETAIL window.", "",
       " Claim cannot set to PAID. The claim is locked by the ITEM DETAIL Window."},
      {"another claim", TEditorMode::Edit, "Fire", "Fire", false, S::Filed, "", "", ""},
      {"viewing an item on it", TEditorMode::View, "Flood", "Flood", true, S::Filed, "", "", ""},
      {"the item editor closed", TEditorMode::Closed, "Flood", "Flood", true, S::Paid, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemEditorShown.ItemEditorOpen = c.mode != TEditorMode::Closed;
    ItemEditorShown.ItemEditorMode = c.mode;
    CurrentItem.ClaimName.New = c.newClaim;
    CurrentItem.ClaimName.Old = c.oldClaim;
    host_.Page = c.page ? 7 : 1;
    host_.Fill(TEditorCombo::Combo2, {"Flood", "Fire"}, c.page ? 1 : 2);  // after the separator
    ModalScript script;
    if (*c.box1) ExpectWarning(script, c.box1, c.box2);
    TClaimRefusal refusal;
    EXPECT_EQ(ClaimLockedByItemEditor(c.target, "Flood", refusal), *c.box1 != '\0');
    EXPECT_EQ(refusal.Line, c.line);
    script.Verify();
  }
}

}  // namespace
}  // namespace app::test
