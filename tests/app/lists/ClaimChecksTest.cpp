// Covers: app/lists/ClaimChecks
// The claim checks as the claim editor will call them: every step of
// ValidateClaim refusing with its boxes, its line and its field, on a
// claim whose policy runs from 1 January 2023 to 31 May 2024 and whose one
// item (the drill) was bought on 15 December 2022, today being 15 June
// 2024; the serious errors of the items' check; the keys of the three date
// boxes and their calendar buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/forms/Calendar.h"
#include "app/lists/ClaimChecks.h"
#include "app/main/BooksetSettings.h"
#include "platform/ui/Buttons.h"
#include "tests/app/lists/ClaimFixture.h"

namespace app::test {
namespace {

using ui::testing::ModalScript;

// Each test starts from an entry that passes ValidateClaim and spoils one thing in it, in the
// entry or in the tables behind it, so that a refusal can be traced to that one change. Boxes are
// announced to a ModalScript before the call, because they open inside it, and the script is
// verified afterwards.
class ClaimChecksTest : public ClaimTest {
 protected:
  // A filed claim with everything filing needs (and paying, past filed).
  static TClaimEntry Filed(TClaimStatus status = TClaimStatus::Filed) {
    // A claim that is only filed has received nothing yet, so its received date and amount are
    // emptied. Paid and Closing keep both, as those statuses require them. The rows that lack one
    // of the papers rely on the rest being complete.
    TClaimEntry e = FloodWithPapers(status);
    if (status == TClaimStatus::Filed) {
      e.DateReceived.clear();
      e.AmountReceived = {};
    }
    return e;
  }
  // A claim being added has no loaded name, so no existing name counts as its own. That is why
  // "flood" is refused here as a duplicate, while Flood itself passes under "  Flood ".
  static TClaimEntry New() {
    TClaimEntry e = Flood();
    e.Mode = TListEditorMode::Add;
    e.Name = "Storm";
    e.LoadedName.clear();
    return e;
  }
};

// The rows follow the order of the steps in ValidateClaim, and the first step that refuses is the
// one that answers. An edit must therefore pass every earlier step to reach its own. 06/16/2024 is
// both in the future and past the policy's end of 31 May, and the answer is the future date, so
// that check has to come before the one of the period.
TEST_F(ClaimChecksTest, ValidateClaimRefusesAtEachStepWithItsBoxLineAndField) {
  using F = TClaimField;
  using Edit = std::function<void(TClaimEntry&)>;
  // One row: a starting entry, the edit that spoils it, and what the refusal must hold. The
  // defaults let an accepted row end after its empty box, and it then also requires an empty line
  // and no focus.
  struct Case {
    const char* what;
    TClaimEntry entry;
    Edit edit;
    // Holds one or two strings, the lines of the warning box. The loop reads no further than the
    // second and passes an empty text where there is only one.
    std::vector<std::string> box = {};  // empty: accepted
    // Compared exactly, including the blank that begins each refusal line.
    std::string line = {};
    F focus = F::None;
    // Compared for refused rows only. The name of only z's is the one row that expects false.
    bool error = true;
  };
  // Rows without a change still need a callable edit, since the loop calls it unconditionally and
  // an empty std::function would throw.
  const auto none = [](TClaimEntry&) {};
  // The accepted rows stand on the limits: both end days of the policy's period count as inside
  // it, while 12/31/2022 and 06/01/2024 are refused further down. The drill's date is a limit too:
  // an event on 12/01/2022 is refused for the purchase, but one on 12/15/2022, the purchase day
  // itself, passes that step and fails at the period. A new claim has no items to compare, so
  // 12/01/2022 goes straight to the period's refusal.
  const Case cases[] = {
      {"an open claim", Flood(), none, {}, "", F::None, true},
      {"event on the period's start", Flood(), [](auto& e) { e.EventDate = "1-1-23"; }, {}},
      {"event on the period's end", Flood(), [](auto& e) { e.EventDate = "5/31/2024"; }, {}},
      {"blanks around the name", Flood(), [](auto& e) { e.Name = "  Flood "; }, {}},
      {"a renamed claim", Flood(), [](auto& e) { e.Name = "Big Flood"; }, {}},
      {"filed today, received on the filing day",
       Filed(TClaimStatus::Paid),
       [](auto& e) { e.DateFiled = e.DateReceived = "06/15/2024"; },
       {}},
      {"filed on the event's day", Filed(), [](auto& e) { e.DateFiled = e.EventDate; }, {}},
      {"closing with all it needs", Filed(TClaimStatus::Closing), none, {}},
      // 1 to 3: the room for it and the name.
      {"no name",
       Flood(),
       [](auto& e) { e.Name = " "; },
       {"You must enter a name for the claim."},
       " Please enter a name for the claim.",
       F::Name,
       true},
      {"only z's",
       Flood(),
       [](auto& e) { e.Name = "zzzz"; },
       {"The name of a claim cannot consist of only lowercase 'z's."},
       " Please enter a valid name for the new claim.",
       F::None,
       false},
      {"three characters",
       Flood(),
       [](auto& e) { e.Name = "Fir"; },
       {"Name entered for the claim is invalid.", "A minimum of four characters is required."},
       " The claim name is invalid - minimum length required is 4 characters.",
       F::Name,
       true},
      {"a hyphen first",
       Flood(),
       [](auto& e) { e.Name = "-Fire"; },
       {"First character in the name is invalid."},
       " First character must be a letter or a number.",
       F::Name,
       true},
      {"a full stop",
       Flood(),
       [](auto& e) { e.Name = "Fire."; },
       {"Special characters invalid for name"},
       " Special characters invalid for name",
       F::Name,
       true},
      {"renamed as another claim",
       Flood(),
       [](auto& e) { e.Name = "FIRE"; },
       {"Claim already exists."},
       " Claim already exists...",
       F::Name,
       true},
      {"a new claim of a claim's name",
       New(),
       [](auto& e) { e.Name = "flood"; },
       {"Claim already exists."},
       " Claim already exists...",
       F::Name,
       true},
      // 4, 5: the policy and the event date.
      {"no policy",
       Flood(),
       [](auto& e) { e.PolicyName.clear(); },
       {"Insurance policy is required."},
       " Please select the insurance policy.",
       F::Policy,
       true},
      {"no event date",
       Flood(),
       [](auto& e) { e.EventDate.clear(); },
       {"Event date is required."},
       " The event date is required.",
       F::EventDate,
       true},
      {"no month 13",
       Flood(),
       [](auto& e) { e.EventDate = "13/01/2024"; },
       {"Event date is not valid."},
       " The event date is not a valid date.",
       F::EventDate,
       true},
      // 6: the item bought after the event; a new claim has no items.
      {"the drill bought later",
       Flood(),
       [](auto& e) { e.EventDate = "12/01/2022"; },
       {"Event date invalid. It is older than the purchase",
        "date of  12/15/2022  for item on claim: Drill"},
       " Event date older than purchase date for item: Drill",
       F::EventDate,
       true},
      {"the drill bought on the event's day",
       Flood(),
       [](auto& e) { e.EventDate = "12/15/2022"; },
       {"Event date is outside the policy period."},
       " The event date is outside the policy period.",
       F::EventDate,
       true},
      {"a new claim before the drill",
       New(),
       [](auto& e) { e.EventDate = "12/01/2022"; },
       {"Event date is outside the policy period."},
       " The event date is outside the policy period.",
       F::EventDate,
       true},
      // 7, 8: the other dates, and the future.
      {"a filing date that is none",
       Flood(),
       [](auto& e) { e.DateFiled = "5/2"; },
       {"The date the claim was filed is not valid."},
       " The date the claim was filed is not a valid date.",
       F::DateFiled,
       true},
      {"a received date that is none",
       Flood(),
       [](auto& e) { e.DateReceived = "2/30/2024"; },
       {"The reimbursement date is not valid."},
       " The reimbursement date is not a valid date.",
       F::DateReceived,
       true},
      {"an event tomorrow",
       Flood(),
       [](auto& e) { e.EventDate = "06/16/2024"; },
       {"Event date cannot be a future date"},
       " The event date cannot be a future date.",
       F::EventDate,
       true},
      // 9: the policy's period.
      {"the day before the period",
       Flood(),
       [](auto& e) { e.EventDate = "12/31/2022"; },
       {"Event date is outside the policy period."},
       " The event date is outside the policy period.",
       F::EventDate,
       true},
      {"the day after it",
       Flood(),
       [](auto& e) { e.EventDate = "06/01/2024"; },
       {"Event date is outside the policy period."},
       " The event date is outside the policy period.",
       F::EventDate,
       true},
      {"a policy without an end",
       Flood(),
       [](auto& e) { e.PolicyName = "Home Policy"; },
       {"Event date is outside the policy period."},
       " The event date is outside the policy period.",
       F::EventDate,
       true},
      // 10, 11: the dates filed and received.
      {"filed tomorrow",
       Flood(),
       [](auto& e) { e.DateFiled = "06/16/2024"; },
       {"Date Filed cannot be a future date"},
       " The date the claim was filed cannot be a future date.",
       F::DateFiled,
       true},
      {"filed before the event",
       Flood(),
       [](auto& e) { e.DateFiled = "04/30/2024"; },
       {"Date Filed (Claim Date) is invalid."},
       " Date filed cannot be older than the date the event occurred.",
       F::DateFiled,
       true},
      {"received tomorrow",
       Flood(),
       [](auto& e) { e.DateReceived = "06/16/2024"; },
       {"Reimbursement Date cannot be a future date"},
       " The Reimbursement Date cannot be a future date.",
       F::DateReceived,
       true},
      {"received before the filing",
       Filed(),
       [](auto& e) { e.DateReceived = "05/01/2024"; },
       {"Reimbursement date is not valid."},
       " Reimbursement date cannot be older  than the date the claim was filed.",
       F::DateReceived,
       true},
      {"received before the event, not filed",
       Flood(),
       [](auto& e) { e.DateReceived = "04/30/2024"; },
       {"Reimbursement date is not valid."},
       " Reimbursement date cannot be older than the date the event occurred.",
       F::DateReceived,
       true},
      // 12: what filing, paying and closing need.
      {"filed without a number",
       Filed(),
       [](auto& e) { e.ClaimNumber = " "; },
       {"Claim number is required for FILED status."},
       " Claim number is required for FILED status.",
       F::Number,
       true},
      {"filed without a date",
       Filed(),
       [](auto& e) { e.DateFiled.clear(); },
       {"Date filed is required for FILED status."},
       " Date filed is required for FILED status.",
       F::DateFiled,
       true},
      {"filed without items",
       Filed(),
       [](auto& e) {
         // The claim becomes a new one because a count of 0 on Flood would disagree with the one
         // item linked to it, and the items' check ends the program on such a disagreement before
         // the needs of filing are reached.
         e.Mode = TListEditorMode::Add;
         // A new claim also needs a name that no other claim has, or the row would risk stopping
         // at the duplicate name.
         e.Name = "Storm";
         // This is the lack the row is about: everything else that filing needs is still in the
         // entry.
         e.Items = 0;
       },
       {"No items for the claim were found.", "Change of claim status unsuccessful."},
       " Change of claim status unsuccessful. No claim items found.",
       F::None,
       true},
      {"filed for nothing",
       Filed(),
       [](auto& e) { e.ClaimAmount = {}; },
       {"Claim amount cannot be ZERO for FILED status."},
       " Claim amount cannot be ZERO for FILED status.",
       F::None,
       true},
      {"paid nothing",
       Filed(TClaimStatus::Paid),
       [](auto& e) { e.AmountReceived = {}; },
       {"Reimbursement cannot be ZERO for PAID status."},
       " The reimbursement amount cannot be ZERO for PAID status.",
       F::AmountReceived,
       true},
      {"closing without a date received",
       Filed(TClaimStatus::Closing),
       [](auto& e) { e.DateReceived.clear(); },
       {"Reimbursement date is required for CLOSED status."},
       " Reimbursement date is required for CLOSED status.",
       F::DateReceived,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is const and the edit changes its argument, so each row works on its own copy.
    TClaimEntry entry = c.entry;
    c.edit(entry);
    ModalScript script;
    // Accepted rows announce no box at all; a refused row announces exactly one, with its second
    // line empty where the row gives none.
    if (!c.box.empty())
      ExpectWarning(script, c.box[0], c.box.size() > 1 ? c.box[1] : std::string());
    // A new refusal for each row, so that a line or focus left by an earlier row cannot satisfy
    // this one.
    TClaimRefusal refusal;
    // The empty box doubles as the sign of acceptance, so a refusal without a box cannot be
    // written as a row of this table.
    EXPECT_EQ(ValidateClaim(entry, refusal), c.box.empty());
    script.Verify();
    EXPECT_EQ(refusal.Line, c.line);
    EXPECT_EQ(refusal.Focus, c.focus);
    if (!c.box.empty()) {
      EXPECT_EQ(refusal.Error, c.error);
    }
  }
}

// Day first: a second number of 31 is no month; the two-digit year is this
// century's.
TEST_F(ClaimChecksTest, DayFirstDatesAreReadDayFirst) {
  // The option has to be set before the first call, as the same texts are read differently under
  // it.
  DayFirstOption = true;
  TClaimEntry entry = Flood();
  // 31 May 2024 is the last day of the policy's period. Passing therefore also proves the century:
  // 1924 would lie outside the period.
  entry.EventDate = "31/05/24";
  TClaimRefusal refusal;
  EXPECT_TRUE(ValidateClaim(entry, refusal)) << refusal.Line;
  // The same day written month first. Since that day was just accepted, only the order of the
  // numbers can be the reason for the refusal.
  entry.EventDate = "05/31/2024";
  ModalScript script;
  ExpectWarning(script, "Event date is not valid.");
  EXPECT_FALSE(ValidateClaim(entry, refusal));
}

// The same two conditions are met through both entry points. At the limit both calls show the box
// and return false; with the row missing, CheckClaimMaximum warns and returns false, while
// ValidateClaim raises a serious error.
TEST_F(ClaimChecksTest, TheClaimLimitAndAMissingBooksetRowStopAnAddition) {
  // The limit counts as reached when the number of claims equals it: with 2 claims and a maximum
  // of 2, a third is refused.
  Settings.MaxListEntries = 2;  // two claims already
  TClaimEntry entry = New();
  TClaimRefusal refusal;
  ModalScript script;
  apptest::ExpectMsgBox(script, "Maximum limit has been reached. Additional claims not allowed.",
                        "", msganswer::Ok);
  EXPECT_FALSE(ValidateClaim(entry, refusal));
  // Announced a second time because each of the two calls shows its own box.
  apptest::ExpectMsgBox(script, "Maximum limit has been reached. Additional claims not allowed.",
                        "", msganswer::Ok);
  EXPECT_FALSE(CheckClaimMaximum(refusal));
  EXPECT_EQ(refusal.Line, " Add failed - number of claims at maximum.");
  script.Verify();
  // The limit is still 2 and still reached from here on, yet the answers change to the missing
  // row, so the row is looked for before the claims are counted against the limit.
  zdb::TZDBTable& system = At(dm().System, {0});
  system.Delete();
  ExpectWarning(script, "ERROR: Bookset record not found [24]");
  EXPECT_FALSE(CheckClaimMaximum(refusal));
  EXPECT_EQ(refusal.Line, " Add failed - Bookset record not found [01]");
  // The 0 in the text is the key of the row just deleted.
  ExpectAbort(script, "0209", "BOOKSET RECORD 0 NOT FOUND", "");
  EXPECT_THROW(ValidateClaim(entry, refusal), ESeriousError);
  script.Verify();
}

// What the items' check cannot go on from (an item the claim's link names
// is gone, or the links and the count disagree) ends the program.
TEST_F(ClaimChecksTest, TheItemsOfTheClaimMustBeThereWithADateAndAsMany) {
  // The damage is done either to the entry (its count) or to the table (the item's row), so both
  // sides of the comparison between claim and items are covered. With a count of 2 and one linked
  // item, the two lines of the message read 1 found and 2 counted.
  struct Case {
    const char* what;
    std::function<void(RollUpTest&, TClaimEntry&)> damage;
    const char* id;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"one item more than counted", [](RollUpTest&, TClaimEntry& e) { e.Items = 2; }, "0226",
       "Number of items found 1 does not match ", "the claim count of 2."},
      {"the drill gone",
       [](RollUpTest&, TClaimEntry&) {
         zdb::TZDBTable& items = *DataMod->Items;
         // The table is opened on its primary key first, because the key located next gives its
         // parts in that index's order.
         TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
         // The key holds the name in capitals, although the message quotes it as Drill. A failed
         // ASSERT leaves only this lambda, which is enough to keep Delete from striking another
         // row.
         ASSERT_TRUE(items.LocateKey({0, 26, "DRILL"}));
         items.Delete();
       },
       "0223", "ITEM Drill NOT FOUND.", "FOR CLAIM FLOOD"},
  };
  // The deleted drill is not put back between cases, so that case has to stay last: any case added
  // after it would find the item gone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TClaimEntry entry = Flood();
    c.damage(*this, entry);
    ModalScript script;
    ExpectAbort(script, c.id, c.line1, c.line2);
    TClaimRefusal refusal;
    EXPECT_THROW(ValidateClaim(entry, refusal), ESeriousError);
    script.Verify();
    // The program was asked to end: the next case starts it again.
    ui::testing::Reset();
  }
}

// An item on the claim with neither a purchase nor an acquired date (the
// import and older inventories write such items) cannot be checked against
// the event date: the claim is refused, naming the item and the dates it
// lacks, and the program goes on.
TEST_F(ClaimChecksTest, AnItemWithoutADateRefusesTheClaimAndTheProgramGoesOn) {
  // Both dates are emptied, since either one alone is enough for the item to pass, as the end of
  // the test shows.
  zdb::TZDBTable& items = At(dm().Items, {0, 26, "DRILL"});
  items.Edit();
  items.FieldByName("IT0170")->Clear();
  items.FieldByName("IT0325")->Clear();
  items.Post();
  // The open claim and the closing one, which has all its papers, get the same refusal: the item's
  // missing date is found whatever the status.
  for (TClaimEntry entry : {Flood(), Filed(TClaimStatus::Closing)}) {
    ModalScript script;
    ExpectWarning(script, "Item Drill has no purchase or acquired date.",
                  "Enter one in the item before the claim is changed.");
    TClaimRefusal refusal;
    EXPECT_FALSE(ValidateClaim(entry, refusal));
    script.Verify();
    EXPECT_EQ(refusal.Line, " Item Drill has no purchase or acquired date.");
    // The focus goes to the claim's event date, the date that could not be compared, although the
    // lack itself is in the item.
    EXPECT_EQ(refusal.Focus, TClaimField::EventDate);
    EXPECT_TRUE(refusal.Error);
  }
  // Given a date, the item passes again.
  items.Edit();
  // Only this one of the two dates is given back, and the claim is accepted again.
  items.FieldByName("IT0325")->SetAsDateTime(rtl::EncodeDate(2022, 12, 15));
  items.Post();
  TClaimEntry flood = Flood();
  TClaimRefusal refusal;
  EXPECT_TRUE(ValidateClaim(flood, refusal)) << refusal.Line;
}

// Every requirement of filing, paying and closing names the status as a
// word between blanks.
TEST_F(ClaimChecksTest, EachStatusRequirementNamesTheStatusBetweenBlanks) {
  using F = TClaimField;
  // The box and the line are stored only up to the status word; the loop adds the rest. For a paid
  // claim "Date filed is required for" becomes "Date filed is required for PAID status."
  struct Need {
    std::function<void(TClaimEntry&)> lack;
    const char* box;  // before the status word
    const char* line;
    F focus;
    bool paidOnly;  // paying and closing only
  };
  // An amount counts as lacking when it is zero. The claim amount moves the focus nowhere, unlike
  // the other four needs.
  const Need needs[] = {
      {[](auto& e) { e.ClaimNumber.clear(); }, "Claim number is required for",
       " Claim number is required for", F::Number, false},
      {[](auto& e) { e.DateFiled.clear(); }, "Date filed is required for",
       " Date filed is required for", F::DateFiled, false},
      {[](auto& e) { e.ClaimAmount = {}; }, "Claim amount cannot be ZERO for",
       " Claim amount cannot be ZERO for", F::None, false},
      {[](auto& e) { e.AmountReceived = {}; }, "Reimbursement cannot be ZERO for",
       " The reimbursement amount cannot be ZERO for", F::AmountReceived, true},
      {[](auto& e) { e.DateReceived.clear(); }, "Reimbursement date is required for",
       " Reimbursement date is required for", F::DateReceived, true},
  };
  // The status Closing is worded CLOSED in the messages, the state the claim is about to take.
  const std::pair<TClaimStatus, const char*> statuses[] = {{TClaimStatus::Filed, "FILED"},
                                                           {TClaimStatus::Paid, "PAID"},
                                                           {TClaimStatus::Closing, "CLOSED"}};
  for (const auto& [status, word] : statuses) {
    for (const Need& need : needs) {
      // A filed claim has neither amount nor date received to begin with, so taking them away
      // would be no lack and nothing would be refused. This leaves 13 combinations: 3 for Filed
      // and 5 each for Paid and Closing.
      if (need.paidOnly && status == TClaimStatus::Filed) continue;
      SCOPED_TRACE(std::string(need.box) + " " + word);
      // Built anew for each need, so that exactly one thing is lacking and the order of the checks
      // cannot hide it.
      TClaimEntry entry = Filed(status);
      need.lack(entry);
      const std::string tail = std::string(" ") + word + " status.";
      ModalScript script;
      ExpectWarning(script, need.box + tail);
      TClaimRefusal refusal;
      EXPECT_FALSE(ValidateClaim(entry, refusal));
      script.Verify();
      EXPECT_EQ(refusal.Line, need.line + tail);
      EXPECT_EQ(refusal.Focus, need.focus);
    }
  }
}

// ClaimDateKey answers two questions about a key: whether the box may take it, and which field
// comes next. The answers exclude each other in these rows: a key that passes moves nothing, and
// Enter is swallowed whether or not it moves.
TEST_F(ClaimChecksTest, TheDateBoxesTakeADatesKeysAndEnterMovesOn) {
  using B = TClaimDateBox;
  using F = TClaimField;
  struct Case {
    B box;
    const char* text;
    char key;
    // With this false, Enter is still kept from the box but the focus stays where it is.
    bool enterMoves;
    // Matters in these rows for Enter in the received box, the last of the dates: it leads to the
    // Filed button while the claim is open and to the Open button once it is paid.
    TClaimStatus status;
    bool pass;
    F moveTo;
  } cases[] = {
      {B::EventDate, "05/01", '/', false, TClaimStatus::Open, true, F::None},
      {B::EventDate, "05/01/2024", '-', false, TClaimStatus::Open, false, F::None},
      {B::DateFiled, "05/01/2024", '4', false, TClaimStatus::Open, true, F::None},
      {B::DateFiled, "05", 'x', false, TClaimStatus::Open, false, F::None},
      {B::DateReceived, "05/01/2024", '\b', true, TClaimStatus::Open, true, F::None},
      {B::DateReceived, "", '\r', false, TClaimStatus::Open, false, F::None},
      {B::EventDate, "", '\r', true, TClaimStatus::Open, false, F::DateFiled},
      {B::DateFiled, "", '\r', true, TClaimStatus::Open, false, F::AmountReceived},
      {B::DateReceived, "", '\r', true, TClaimStatus::Open, false, F::FiledButton},
      {B::DateReceived, "", '\r', true, TClaimStatus::Paid, false, F::OpenButton},
  };
  for (const Case& c : cases) {
    // The key is shown as its number, because to_string turns a char into an int; Enter appears as
    // 13.
    SCOPED_TRACE(std::string(c.text) + " + " + std::to_string(c.key));
    const TClaimDateKey key = ClaimDateKey(c.box, c.text, c.key, c.enterMoves, c.status);
    EXPECT_EQ(key.Pass, c.pass);
    EXPECT_EQ(key.MoveTo, c.moveTo);
  }
}

// The calendars: Accept only where the status lets the date change, the
// box written only in modes A and E, the focus moved on where nothing could
// be accepted; no refund calendar for a claim that received nothing.
TEST_F(ClaimChecksTest, TheCalendarButtonsOfferAcceptWhereTheStatusAllowsIt) {
  using B = TClaimDateBox;
  using F = TClaimField;
  using M = TListEditorMode;
  using S = TClaimStatus;
  // The form and the button get fixed places because the calendar's position is worked out from
  // both.
  ui::TForm form(nullptr);
  form.SetLeft(300);
  form.SetTop(200);
  ui::TSpeedButton button(&form);
  button.SetParent(&form);
  button.SetBounds(150, 40, 22, 22);
  // An amount other than zero, so that the rows for the received date get past the check of the
  // refund and open their calendar.
  const rtl::Currency paid = rtl::Currency::FromDouble(10);
  // Offered is whether Accept is visible, written whether the picked date may go into the box.
  // They differ only in the View row, where a date can be accepted but neither the box nor the
  // focus changes. Where nothing is offered, the focus goes to the amount received for a filed
  // claim and to Okay for a paid or closing one.
  struct Case {
    B box;
    M mode;
    S status;
    bool offered;
    bool written;
    F focus;
  } cases[] = {
      {B::EventDate, M::Edit, S::Open, true, true, F::EventDate},
      {B::EventDate, M::View, S::Open, true, false, F::None},
      {B::EventDate, M::Edit, S::Filed, false, false, F::AmountReceived},
      {B::EventDate, M::Edit, S::Paid, false, false, F::Okay},
      {B::DateFiled, M::Add, S::Open, true, true, F::DateFiled},
      {B::DateFiled, M::Edit, S::Filed, false, false, F::AmountReceived},
      {B::DateFiled, M::Edit, S::Closing, false, false, F::Okay},
      {B::DateReceived, M::Edit, S::Filed, true, true, F::DateReceived},
      {B::DateReceived, M::Edit, S::Paid, false, false, F::Okay},
  };
  for (const Case& c : cases) {
    // The rows have no name, so their index in the table identifies them.
    SCOPED_TRACE(std::to_string(&c - cases));
    ModalScript script;
    // The function runs while ClaimCalendarClick is still waiting for the calendar, so what the
    // box looks like has to be checked here; the result can only be checked after the call.
    script.Form<TFrmCalendar>([&](TFrmCalendar& d) {
      // The button's left edge is at 300 + 150 = 450 and the calendar's at 349. Its top is at 200
      // + 40 + 36 = 276, which is 14 below the lower edge of the button, 22 high.
      EXPECT_EQ(d.Left(), 300 + 150 - 101);
      EXPECT_EQ(d.Top(), 200 + 40 + 36);
      EXPECT_EQ(d.btnAccept->Visible(), c.offered);
      // The calendar opens on the date already in the box, 05/01/2024.
      EXPECT_EQ(d.MonthCalendar1->Date(), rtl::EncodeDate(2024, 5, 1));
      // Another day is picked even where Accept is hidden, so that leaving with Escape shows the
      // pick being dropped.
      d.MonthCalendar1->UserSelect(rtl::EncodeDate(2024, 5, 3));
      ui::testing::Keys(&d).Press(c.offered ? ui::VK_RETURN : ui::VK_ESCAPE);
      return ui::mrNone;
    });
    const TClaimCalendar result =
        ClaimCalendarClick(c.box, button, "05/01/2024", c.mode, c.status, paid);
    script.Verify();
    EXPECT_TRUE(result.Opened);
    EXPECT_EQ(result.Write, c.written);
    // The text follows the calendar and not the mode: in the View row it holds the new date
    // although Write is false. A caller therefore has to look at Write before using it.
    EXPECT_EQ(result.Text, c.offered ? "05/03/2024" : "05/01/2024");
    EXPECT_EQ(result.Focus, c.focus);
  }
  ModalScript script;
  ExpectWarning(script, "Refund date invalid.");
  // The amount is zero here, and the call returns before any calendar opens, so the script
  // announces a warning and no form. The reason comes back in ErrorLine of the result, as this
  // call takes no refusal.
  const TClaimCalendar refused =
      ClaimCalendarClick(B::DateReceived, button, "", M::Edit, S::Open, {});
  script.Verify();
  EXPECT_FALSE(refused.Opened);
  EXPECT_EQ(refused.ErrorLine, " Refund date is invalid when refund amount is zero.");
}

}  // namespace
}  // namespace app::test
