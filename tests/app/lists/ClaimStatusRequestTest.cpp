// Covers: app/lists/ClaimStatusRequest
// The claim editor's status buttons on Flood (one item, the drill, on the
// Auto policy of 1 January 2023 to 31 May 2024; today 15 June 2024), one
// table of requests: an open claim closed directly must meet every need of
// a closing; a filed one goes back to open (when the user says so) or on
// to paid; only "YES" typed closes; the item editor's hold refuses filing
// and closing, and paying only a claim still open; a refused change puts
// the old status back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/datamodel/DateTexts.h"
#include "app/lists/ClaimStatusRequest.h"
#include "app/lists/CloseClaim.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "tests/app/lists/ClaimFixture.h"

namespace app::test {
namespace {

using ui::testing::ModalScript;
using S = TClaimStatus;

class ClaimStatusRequestTest : public ClaimTest {
 protected:
  // ItemEditorShown and CurrentItem are shared globals that outlive a test, so a hold set by the
  // last case would otherwise leak into the next test. The base fixture is torn down last.
  void TearDown() override {
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.ItemEditorMode = TEditorMode::Closed;
    ItemEditorShown.CurrentItemName.clear();
    CurrentItem.ClaimName = {};
    ClaimTest::TearDown();
  }
};

// Each row runs in the same order: clear the hold, build a fresh claim, let the row spoil it or
// script its boxes, make the request, then compare both answers and the entry itself.
TEST_F(ClaimStatusRequestTest, EachButtonTestsItsChangeAndKeepsTheOldStatusWhenRefused) {
  // The row carries no accepted flag: an empty word means refused, and that choice also decides
  // whether line and focus are compared with the change or with the refusal.
  struct Case {
    const char* what;
    S from, to;
    std::function<void(TClaimEntry&, ModalScript&)> set;
    const char* word;  // empty: refused
    const char* line;  // the accepted line, or the refusal's
    TClaimField focus;
  };
  // The pointer is captured, not the text, so pass string literals, which outlive the table.
  auto closeBox = [](const char* typed) {
    return [typed](TClaimEntry&, ModalScript& script) {
      // The inner lambda copies typed because it runs only when the request opens the form, after
      // the outer lambda has returned.
      script.Form<TfrmCloseClaim>([typed](TfrmCloseClaim& f) {
        f.edtClose->SetText(typed);
        ui::testing::Click(f.cmdOK);
        return ui::mrNone;
      });
      // The conversion to std::string compares the text; comparing the two pointers would compare
      // addresses. For "yes" the texts differ, so the extra message is expected; for "YES" it is
      // not.
      if (std::string(typed) != "YES") script.Message("Claim was not closed.", ui::mrOk);
    };
  };
  const Case cases[] = {
      {"an open claim closed directly, YES", S::Open, S::Closing, closeBox("YES"), "CLOSED",
       " Claim set to close - select change or okay to close the claim.",
       TClaimField::ChangeButton},
      {"an open claim closed directly, yes", S::Open, S::Closing, closeBox("yes"), "", "",
       TClaimField::None},
      {"an open claim closed without an amount received", S::Open, S::Closing,
       [](TClaimEntry& e, ModalScript& script) {
         // Only the amount is cleared, so the refusal can be put down to it alone.
         e.AmountReceived = {};
         ExpectWarning(script, "Reimbursement cannot be ZERO for CLOSED status.");
       },
       "", " The reimbursement amount cannot be ZERO for CLOSED status.",
       TClaimField::AmountReceived},
      {"closing while the item editor is open", S::Open, S::Closing,
       [](TClaimEntry&, ModalScript&) { ItemEditorShown.ItemEditorOpen = true; }, "",
       " Closing has FAILED. Item 'DRILL' is locked by the ITEM DETAIL Window.", TClaimField::None},
      {"filed back to open, Yes", S::Filed, S::Open,
       [](TClaimEntry&, ModalScript& script) {
         script.Message("Are you sure you want the claim to revert back to an OPEN status?",
                        ui::mrYes);
       },
       "   OPEN", " Claim will be reopened - select CHANGE or OK to save.", TClaimField::Name},
      {"filed back to open, No", S::Filed, S::Open,
       [](TClaimEntry&, ModalScript& script) {
         // Declining is a refusal without a complaint: the line stays empty and no field takes the
         // focus.
         script.Message("Are you sure you want the claim to revert back to an OPEN status?",
                        ui::mrNo);
       },
       "", "", TClaimField::None},
      {"filed on to paid", S::Filed, S::Paid, [](TClaimEntry&, ModalScript&) {}, "   PAID",
       " Claim has been set to PAID - select CHANGE or OKAY to save.", TClaimField::ChangeButton},
      {"filed on to paid while the item editor edits an item on it", S::Filed, S::Paid,
       [](TClaimEntry&, ModalScript&) {
         // The same hold that refuses filing in the last row must let a filed claim go on to paid.
         ItemEditorShown.ItemEditorOpen = true;
         ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
         CurrentItem.ClaimName.Old = "FLOOD";
       },
       "   PAID", " Claim has been set to PAID - select CHANGE or OKAY to save.",
       TClaimField::ChangeButton},
      {"filed on to paid without an amount received", S::Filed, S::Paid,
       [](TClaimEntry& e, ModalScript& script) {
         e.AmountReceived = {};
         ExpectWarning(script, "Reimbursement cannot be ZERO for PAID status.");
       },
       "", " The reimbursement amount cannot be ZERO for PAID status.",
       TClaimField::AmountReceived},
      {"open filed", S::Open, S::Filed, [](TClaimEntry&, ModalScript&) {}, "   FILED",
       " Claim will be set to FILED - select CHANGE or OK to save.", TClaimField::ChangeButton},
      {"filed without items", S::Open, S::Filed,
       [](TClaimEntry& e, ModalScript& script) {
         e.Items = 0;
         ExpectWarning(script, "No items for the claim were found.",
                       "Change to FILED status was unsuccessful.");
       },
       "", " Claim cannot be filed without items selected.", TClaimField::None},
      {"filed while the item editor edits an item on it", S::Open, S::Filed,
       [](TClaimEntry&, ModalScript& script) {
         ItemEditorShown.ItemEditorOpen = true;
         ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
         // New stays empty after the reset at the top of the loop, so the hold rests on the old
         // claim name alone.
         CurrentItem.ClaimName.Old = "FLOOD";
         ExpectWarning(script, "Claim cannot be set to a FILED status.",
                       "Claim locked by the ITEM DETAIL window.");
       },
       "", " Claim cannot be FILED. Item Detail window has the claim locked.", TClaimField::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A row may leave the editor open, and without this reset the next row would start under that
    // hold.
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.ItemEditorMode = TEditorMode::Closed;
    CurrentItem.ClaimName = {};
    // Rows change the amount or the item count, and an accepted request changes the status, so no
    // entry is reused.
    TClaimEntry entry = FloodWithPapers(c.from);
    ModalScript script;
    // This has to come before the request, which meets the scripted boxes while it runs.
    c.set(entry, script);
    TClaimRefusal refusal;
    const TClaimStatusChange change =
        RequestClaimStatus(c.to, entry, "06/01/2024", refusal, nullptr);
    script.Verify();
    EXPECT_EQ(change.Accepted, *c.word != '\0');
    EXPECT_EQ(change.StatusWord, c.word);
    // For "filed on to paid" the word is "   PAID", so the text comes from change; for "filed
    // without items" the word is empty, so it comes from refusal.
    EXPECT_EQ(*c.word ? change.Line : refusal.Line, c.line);
    EXPECT_EQ(*c.word ? change.Focus : refusal.Focus, c.focus);
    // The request works on the caller's entry: open to filed must leave Filed there, while the
    // same request without items must leave Open.
    EXPECT_EQ(entry.Status, *c.word ? c.to : c.from) << "the status the entry holds";
    if (change.Accepted) {
      // Reopening, filing and paying lock the fields; a direct closing is the one accepted change
      // here that does not.
      EXPECT_EQ(change.LockFields, c.to != S::Closing);
    }
  }
}

}  // namespace
}  // namespace app::test
