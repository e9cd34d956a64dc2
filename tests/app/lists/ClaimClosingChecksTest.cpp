// Covers: app/lists/ClaimClosingChecks, app/lists/CloseClaim
// The checks of Flood's items before it may close (DRILL, repaired, its
// only item), one table of the claim's and the item editor's states; and
// the close box: only "YES" typed closes, whatever button ends the box.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/lists/ClaimClosingChecks.h"
#include "app/lists/CloseClaim.h"
#include "app/main/MainState.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;

class ClaimClosingChecksTest : public RollUpTest {
 protected:
  void TearDown() override {
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.CurrentItemName.clear();
    RollUpTest::TearDown();
  }
  static TClaimEntry Flood() {
    TClaimEntry entry;
    entry.Number = 1;
    entry.UpperName = "FLOOD";
    entry.Items = 1;
    return entry;
  }
  void SetDrill(const char* field, bool value) {
    zdb::TZDBTable& drill = At(dm().Items, {0, 26, "DRILL"});
    drill.Edit();
    drill.FieldByName(field)->SetAsBoolean(value);
    drill.Post();
  }
};

TEST_F(ClaimClosingChecksTest, TheItemsMustBeThereFreeOfTheItemEditorNotOnHoldAndAsMany) {
  struct Case {
    const char* what;
    std::function<void(TClaimEntry&)> set;
    const char* box1;  // empty: no box
    const char* box2;
    const char* line;  // empty: accepted
    bool error;
  };
  const Case cases[] = {
      {"a claim without items", [](TClaimEntry& e) { e.Number = 2; },
       "No items for the claim were found.", "Change to CLOSED status unsuccessful.",
       " There are no items on this claim. Closing invalid.", true},
      {"the item editor shows the item",
       [](TClaimEntry&) {
         ItemEditorShown.ItemEditorOpen = true;
         ItemEditorShown.CurrentItemName = "Drill";
       },
       "Item DRILL is locked by the ITEM DETAIL window.",
       "Close the ITEM DETAIL window before closing the claim.",
       " Closing has FAILED. Item 'DRILL' is locked by the ITEM DETAIL Window.", false},
      {"the item editor shows another item",
       [](TClaimEntry&) {
         ItemEditorShown.ItemEditorOpen = true;
         ItemEditorShown.CurrentItemName = "LAMP";
       },
       "", "", " Closing has FAILED. Item 'DRILL' is locked by the ITEM DETAIL Window.", false},
      {"as many as the claim counts", [](TClaimEntry& e) { e.Items = 2; },
       "Number of items found is not equal to the the number of items specified for the claim.", "",
       " Claim cannot be closed - the number of items found does not match the number "
       "specified by the claim.",
       true},
      {"accepted", [](TClaimEntry&) {}, "", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.CurrentItemName.clear();
    TClaimEntry entry = Flood();
    c.set(entry);
    ModalScript script;
    if (*c.box1) ExpectWarning(script, c.box1, c.box2);
    TClaimRefusal refusal;
    EXPECT_EQ(CheckClaimItemsForClosing(entry, refusal), !*c.line);
    EXPECT_EQ(refusal.Line, c.line);
    if (*c.line) {
      EXPECT_EQ(refusal.Error, c.error);
    }
    script.Verify();
  }
  // On hold: refused; the box only while the item editor shows it (then
  // its lock comes first).
  SetDrill("IT0810", true);
  {
    ModalScript script;
    TClaimEntry entry = Flood();
    TClaimRefusal refusal;
    EXPECT_FALSE(CheckClaimItemsForClosing(entry, refusal));
    EXPECT_EQ(refusal.Line, " Claim cannot be closed because item 'DRILL' is on hold.");
    script.Verify();
  }
  // A link to an item that is gone ends the program.
  SetDrill("IT0810", false);
  At(dm().Items, {0, 26, "DRILL"}).Delete();
  ModalScript script;
  ExpectAbort(script, "0053", "ITEM Drill NOT FOUND.", "FOR CLAIM FLOOD");
  TClaimEntry entry = Flood();
  TClaimRefusal refusal;
  EXPECT_THROW(CheckClaimItemsForClosing(entry, refusal), ESeriousError);
  script.Verify();
}

// What the user types, and how the box ends: only "YES" in capitals
// closes; Cancel empties the text; the box's own close keeps it.
TEST_F(ClaimClosingChecksTest, OnlyYesTypedClosesTheClaimWhateverEndsTheBox) {
  struct Case {
    const char* typed;
    const char* end;  // "ok", "cancel", "close"
    bool closes;
  };
  const Case cases[] = {
      {"YES", "ok", true}, {"YES", "close", true}, {"YES", "cancel", false}, {"yes", "ok", false},
      {"YE", "ok", false}, {"YESS", "ok", true},   {"", "ok", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.end);
    ModalScript script;
    script.Form<TfrmCloseClaim>([&](TfrmCloseClaim& f) {
      EXPECT_EQ(f.Caption(), "Close Claim");
      EXPECT_EQ(f.HelpContext(), 637);
      EXPECT_EQ(f.ActiveControl(), f.edtClose);
      Keys(&f).Type(c.typed);
      EXPECT_EQ(std::string(f.edtClose->Text()), std::string(c.typed).substr(0, 3));
      const std::string end = c.end;
      if (end == "ok")
        Click(f.cmdOK);
      else if (end == "cancel")
        Click(f.cmdCancel);
      else
        f.Close();
      return ui::mrNone;
    });
    if (!c.closes) script.Message("Claim was not closed.", ui::mrOk);
    EXPECT_EQ(ClaimClosingConfirmed(nullptr), c.closes);
    script.Verify();
  }
}

}  // namespace
}  // namespace app::test
