/*
 * Decides whether a claim as typed can be accepted, and how its date boxes answer keys and the
 * calendar. A failed check shows its box at once and fills a TClaimRefusal with the message line
 * and the field to focus, so the caller only has to display and move. The checks run in a fixed
 * order and stop at the first failure, because later ones convert dates and read rows that earlier
 * ones have tested. They work on the shared tables of DataMod and move their current rows and
 * indexes. Dates are compared as whole days.
 */
#include "app/lists/ClaimChecks.h"

#include <cmath>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/Calendar.h"
#include "app/lists/ListEntryRecord.h"
#include "app/main/BooksetSettings.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateText.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

// A refusal: its box (a warning, two lines when the second is given) and
// its line.
bool Refuse(TClaimRefusal& refusal, TClaimField focus, const std::string& box,
            const std::string& line, const std::string& second = "") {
  // The box comes first, then the refusal is filled. The constant false lets a check that returns
  // false for "refused" end with a single return statement.
  Warn(box, second);
  refusal = {line, true, focus};
  return false;
}

// Drops the time of day, so 10 May 14:30 and 10 May 00:00 compare as equal.
double Day(rtl::TDateTime date) {
  return std::trunc(date);
}

// The date of a box's text (checked before) in the user's order.
double DayOf(const std::string& text) {
  // The text must already have passed IsValidDateText with the same DayFirstOption; otherwise day
  // and month could be read in a different order from the one tested.
  return Day(UserTextToDate(DayFirstOption, text));
}

// The word of a status inside the status messages, between blanks.
std::string StatusLabel(TClaimStatus status) {
  // The blanks are part of the word: "for" + " PAID " + "status." gives "for PAID status.". Any
  // status but filed and paid reads as CLOSED, so an open claim must not get here.
  switch (status) {
    case TClaimStatus::Filed:
      return " FILED ";
    case TClaimStatus::Paid:
      return " PAID ";
    default:
      return " CLOSED ";
  }
}

bool NamesAnotherClaim(const std::string& name) {
  return ListEntryNameTaken(TListType::Claim, 0, name);
}

}  // namespace

// Built once, on the first call, and shared by reference afterwards. The standard texts are laid
// down first and the claim's own assigned over them, so an assignment must stay below the
// StandardEditorTexts call to have effect.
const TListEditorTexts& ClaimEditorTexts() {
  static const TListEditorTexts texts = [] {
    TListEditorTexts t = StandardEditorTexts(TListType::Claim, "claim", "Claim", "claims", 4);
    t.NameFaultsInOrder = true;
    t.EnterNameIsError = true;
    t.OtherAllowed = kNameCharacters;
    t.EnterNameBox = "You must enter a name for the claim.";
    t.EnterNameLine = " Please enter a name for the claim.";
    t.OnlyZsBox = "The name of a claim cannot consist of only lowercase 'z's.";
    t.OnlyZsLine = " Please enter a valid name for the new claim.";
    t.TooShortBox = "Name entered for the claim is invalid.";
    t.TooShortSecond = "A minimum of four characters is required.";
    t.TooShortLine = " The claim name is invalid - minimum length required is 4 characters.";
    t.FirstCharBox = "First character in the name is invalid.";
    t.FirstCharLine = " First character must be a letter or a number.";
    t.SpecialBox = "Special characters invalid for name";
    t.SpecialLine = " Special characters invalid for name";
    t.ExistsBox = "Claim already exists.";
    t.ExistsLine = " Claim already exists...";
    t.MaximumBox = "Maximum limit has been reached. Additional claims not allowed.";
    t.MaximumLine = " Add failed - number of claims at maximum.";
    t.BooksetMissingBox = "ERROR: Bookset record not found [24]";
    t.BooksetMissingLine = " Add failed - Bookset record not found [01]";
    // The editor's own.
    t.HelpNew = 631;
    t.HelpEdit = 633;
    t.HelpDelete = 635;
    t.HelpDataLoss = 829;
    t.FixedPosition = false;
    t.SwitchesFonts = false;
    t.HidesMovesInAdd = false;
    t.ViewClosesWhenNotFound = false;
    t.EditsShownRow = true;
    t.NameLabel = "Clai&m";
    t.NameLabelView = "Claim";
    t.DescriptionLabelView = "Description";
    t.AddFailedBox = "Add of new Claim failed!";
    t.ChangeFailedLine = " Edit of {NAME} failed.";
    t.AddedLine = " Claim added successfully.";
    t.NoChangesBox = "";
    t.NoChangesBeeps = true;
    t.FirstShownLine = " First claim already displayed.";
    t.LastShownLine = " Last claim already displayed.";
    t.FirstStepLine = " First Claim is displayed";
    t.LastStepLine = " Last Claim is displayed";
    t.FirstNotFoundBox = "ERROR: First claim record not found [93]";
    t.FirstNotFoundLine = " ERROR: First claim record not found.";
    t.DeleteChangedLine = " Changes have been made - delete not allowed.";
    t.DeletedLine = " Delete of {name} was successful.";
    return t;
  }();
  return texts;
}

// Returns true while the bookset has room for one more claim. With a limit of 50, a count of 49
// passes and 50 is refused. Unlike the same test in ValidateClaim, a missing bookset record is a
// plain refusal here.
bool CheckClaimMaximum(TClaimRefusal& refusal) {
  const TListEditorTexts& t = ClaimEditorTexts();
  // This has to precede the count: ClaimCount below is read from the System table's current row.
  if (!FindBooksetRecord(CurrentBookset, ""))
    return Refuse(refusal, TClaimField::None, t.BooksetMissingBox, t.BooksetMissingLine);
  if (rowfields::Int(*DataMod->System, schema::system::ClaimCount) < Settings.MaxListEntries)
    return true;
  Inform(t.MaximumBox);
  refusal = {t.MaximumLine, true, TClaimField::None};
  return false;
}

// The result is the reverse of ValidateClaim's: true means the event date was refused and refusal
// is filled, false means nothing stands against it. EventDate must already be a valid date text,
// as it is converted at once.
bool CheckEventDateAgainstItems(const TClaimEntry& entry, TClaimRefusal& refusal) {
  namespace cross = schema::cross;
  namespace items = schema::items;
  const double event = DayOf(entry.EventDate);
  zdb::TZDBTable& links = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(links, cross::PrimaryIndex);
  links.SetIndexName(cross::PrimaryIndex);
  const std::string letter = ToText(TListType::Claim);
  // A nearest search can stop on a row of another claim, list type or bookset when this claim has
  // no links, so the row found proves nothing until isLink has compared it.
  links.LocateNearestKey({CurrentBookset, letter, 0, entry.Number});
  // Serves both as the test of the first hit and as the end of the loop. The end-of-table tests
  // stand first so that no field is read without a row.
  auto isLink = [&] {
    return !links.Eof() && !links.IsEmpty() &&
           rowfields::Int(links, cross::Bookset) == CurrentBookset &&
           rowfields::Text(links, cross::ListType) == letter &&
           rowfields::Int(links, cross::Parent) == 0 &&
           rowfields::Int(links, cross::Entry) == entry.Number;
  };
  // Without a linked item there is no date to compare, and the count comparison at the end is not
  // reached.
  if (!isLink()) return false;
  zdb::TZDBTable& item = *DataMod->Items;
  TDataMod::OpenOnFirstUse(item, items::ByItemAllIndex);
  item.SetIndexName(items::ByItemAllIndex);
  int32_t count = 0;
  for (; isLink(); links.Next()) {
    const std::string name = rowfields::Text(links, cross::ItemName);
    // Places the Items table on the linked item; both dates below are read from that row.
    if (!item.LocateKey({CurrentBookset, rowfields::Text(links, cross::ItemKey)}))
      ShowAbortBox("0223", "ITEM " + name + " NOT FOUND.", "FOR CLAIM " + entry.UpperName);
    const rtl::TDateTime purchased = rowfields::Date(item, items::PurchaseDate);
    const rtl::TDateTime acquired = rowfields::Date(item, items::AcquiredDate);
    // The import and older inventories write such items: the user gives
    // the item a date, nothing is damaged.
    if (purchased <= 0 && acquired <= 0) {
      // One of the two dates is enough; only an item with neither is refused. The focus still goes
      // to the event date, since the item can't be edited from this check.
      Warn("Item " + name + " has no purchase or acquired date.",
           "Enter one in the item before the claim is changed.");
      refusal = {" Item " + name + " has no purchase or acquired date.", true,
                 TClaimField::EventDate};
      return true;
    }
    // Purchase is tested before acquired, so when both are too late the message names the
    // purchase. A date not given is skipped. For an event on 10 May, an item bought on 10 May
    // passes and one bought on 12 May is refused.
    for (const auto& [date, word] :
         {std::pair{purchased, "purchase"}, std::pair{acquired, "acquired"}}) {
      if (date <= 0 || Day(date) <= event) continue;
      Warn(std::string("Event date invalid. It is older than the ") + word,
           "date of  " + rtl::DateToStr(date) + "  for item " + "on claim: " + name);
      refusal = {std::string(" Event date older than ") + word + " date for item: " + name, true,
                 TClaimField::EventDate};
      return true;
    }
    // Reached only by items that passed, but a refusal leaves the function, so after the loop this
    // equals the number of link rows.
    ++count;
  }
  // Cross-checks the rows against the count kept with the claim: three links against a count of 4
  // raise the abort box.
  if (count != entry.Items)
    ShowAbortBox("0226", "Number of items found " + std::to_string(count) + " does not match ",
                 "the claim count of " + std::to_string(entry.Items) + ".");
  return false;
}

// Returns true when the claim can stand; otherwise refusal holds the first failure only. Keep the
// order of the steps: dates are tested as texts before they are converted, and the items and
// policy are searched only once the name, policy and event date are filled in. The entry is
// changed in one respect, its name is trimmed.
bool ValidateClaim(TClaimEntry& entry, TClaimRefusal& refusal) {
  using F = TClaimField;
  const TListEditorTexts& t = ClaimEditorTexts();
  const bool adding = entry.Mode == TListEditorMode::Add;
  // 1. The room for one more.
  if (adding) {
    // Moves System to the bookset's row so that the count read next is this bookset's. The limit
    // is tested here as well as in CheckClaimMaximum, with the same comparison.
    FindBooksetRecord(CurrentBookset, "0209");
    if (rowfields::Int(*DataMod->System, schema::system::ClaimCount) >= Settings.MaxListEntries) {
      Inform(t.MaximumBox);
      refusal = {" " + t.MaximumBox, true, F::None};
      return false;
    }
  }
  // 2, 3. The name.
  entry.Name = std::string(Trim(entry.Name));
  if (const TNameCheck name = CheckNameInOrder(t, entry.Name); !name.Valid) {
    // Only z's: the focus stays.
    refusal = {name.Line, name.Error,
               name.Fault == TNameFault::OnlyZs ? TClaimField::None : TClaimField::Name};
    return false;
  }
  // An edited claim that keeps its name skips the search, which would otherwise find the claim
  // itself and call it a duplicate.
  if ((adding || entry.Name != entry.LoadedName) && NamesAnotherClaim(entry.Name))
    return Refuse(refusal, F::Name, t.ExistsBox, t.ExistsLine);
  // 4, 5. A policy and an event date.
  if (entry.PolicyName.empty())
    return Refuse(refusal, F::Policy, "Insurance policy is required.",
                  " Please select the insurance policy.");
  if (entry.EventDate.empty())
    return Refuse(refusal, F::EventDate, "Event date is required.", " The event date is required.");
  // Everything below that calls DayOf on the event date, the items' check included, depends on
  // this test.
  if (!IsValidDateText(DayFirstOption, entry.EventDate))
    return Refuse(refusal, F::EventDate, "Event date is not valid.",
                  " The event date is not a valid date.");
  // 6. The items' dates.
  if (entry.Mode == TListEditorMode::Edit && CheckEventDateAgainstItems(entry, refusal))
    return false;
  // 7. The other dates, when given, are dates.
  const bool filed = !entry.DateFiled.empty(), received = !entry.DateReceived.empty();
  // An empty date is allowed at this point; whether one is required depends on the status and is
  // settled in step 12.
  if (filed && !IsValidDateText(DayFirstOption, entry.DateFiled))
    return Refuse(refusal, F::DateFiled, "The date the claim was filed is not valid.",
                  " The date the claim was filed is not a valid date.");
  if (received && !IsValidDateText(DayFirstOption, entry.DateReceived))
    return Refuse(refusal, F::DateReceived, "The reimbursement date is not valid.",
                  " The reimbursement date is not a valid date.");
  // 8. Not in the future.
  const double today = Day(rtl::Date());
  const double event = DayOf(entry.EventDate);
  // Today itself is allowed, here and for the two other dates.
  if (event > today)
    return Refuse(refusal, F::EventDate, "Event date cannot be a future date",
                  " The event date cannot be a future date.");
  // 9. Within the policy's period.
  zdb::TZDBTable& policies = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(policies, schema::lists::PrimaryIndex);
  policies.SetIndexName(schema::lists::PrimaryIndex);
  // The entry carries the policy by name while the table's key needs its number, hence the lookup
  // first.
  const int32_t policy = ListEntryNumber(TListType::Policy, entry.PolicyName);
  if (!policies.LocateKey({CurrentBookset, 0, ToText(TListType::Policy), 0, policy}))
    ShowAbortBox("0027", "INSURANCE POLICY NOT FOUND",
                 "INSURANCE POLICY = " + entry.LoadedPolicyName + ".");
  // Both ends of the period count as covered: with a policy from 1 January to 31 December, an
  // event on 31 December passes and one on the next 1 January is refused.
  if (event < Day(rowfields::Date(policies, schema::lists::PolicyStart)) ||
      event > Day(rowfields::Date(policies, schema::lists::PolicyEnd)))
    return Refuse(refusal, F::EventDate, "Event date is outside the policy period.",
                  " The event date is outside the policy period.");
  // 10. The date filed.
  if (filed) {
    const double day = DayOf(entry.DateFiled);
    if (day > today)
      return Refuse(refusal, F::DateFiled, "Date Filed cannot be a future date",
                    " The date the claim was filed cannot be a future date.");
    // Filing on the day of the event is accepted.
    if (day < event)
      return Refuse(refusal, F::DateFiled, "Date Filed (Claim Date) is invalid.",
                    " Date filed cannot be older than the date the event occurred.");
  }
  // 11. The date received: not before the date filed, or without one the
  // event.
  if (received) {
    const double day = DayOf(entry.DateReceived);
    if (day > today)
      return Refuse(refusal, F::DateReceived, "Reimbursement Date cannot be a future date",
                    " The Reimbursement Date cannot be a future date.");
    // The date filed was found above to be no earlier than the event, so comparing with it covers
    // the event too. With an event on 3 May filed on 8 May, money received on 6 May is refused;
    // with no date filed it would pass.
    if (filed && day < DayOf(entry.DateFiled))
      return Refuse(refusal, F::DateReceived, "Reimbursement date is not valid.",
                    " Reimbursement date cannot be older  than the date the claim was filed.");
    if (!filed && day < event)
      return Refuse(refusal, F::DateReceived, "Reimbursement date is not valid.",
                    " Reimbursement date cannot be older than the date the event occurred.");
  }
  // 12. What the status needs.
  const TClaimStatus status = entry.Status;
  // The demands add up: filed needs a claim number, date filed, items and a claim amount; paid and
  // closed need the amount and date received as well. An open claim skips the block and may lack
  // all of these.
  if (IsOneOf(status, "234")) {
    const std::string label = StatusLabel(status);
    // A number of blanks only counts as missing. The trim is for the test alone; the entry keeps
    // its text as typed.
    if (std::string(Trim(entry.ClaimNumber)).empty())
      return Refuse(refusal, F::Number, "Claim number is required for" + label + "status.",
                    " Claim number is required for" + label + "status.");
    if (!filed)
      return Refuse(refusal, F::DateFiled, "Date filed is required for" + label + "status.",
                    " Date filed is required for" + label + "status.");
    // No field gets the focus, here or for the claim amount, because both are kept by the item
    // jobs and can't be typed in this editor.
    if (entry.Items <= 0)
      return Refuse(refusal, F::None, "No items for the claim were found.",
                    " Change of claim status unsuccessful. No claim items found.",
                    "Change of claim status unsuccessful.");
    // A default Currency is zero, so negative amounts are refused along with zero.
    if (entry.ClaimAmount <= rtl::Currency())
      return Refuse(refusal, F::None, "Claim amount cannot be ZERO for" + label + "status.",
                    " Claim amount cannot be ZERO for" + label + "status.");
    if (IsOneOf(status, "34")) {
      if (entry.AmountReceived <= rtl::Currency())
        return Refuse(refusal, F::AmountReceived,
                      "Reimbursement cannot be ZERO for" + label + "status.",
                      " The reimbursement amount cannot be ZERO for" + label + "status.");
      if (!received)
        return Refuse(refusal, F::DateReceived,
                      "Reimbursement date is required for" + label + "status.",
                      " Reimbursement date is required for" + label + "status.");
    }
  }
  return true;
}

// ---- The date boxes.

TClaimDateKey ClaimDateKey(TClaimDateBox box, std::string_view text, char key, bool enterMoves,
                           TClaimStatus status) {
  // Backspace is let through before the date test, so a wrong character can be removed whatever
  // the box holds.
  if (key == '\b') return {true, TClaimField::None};
  // Enter is swallowed and turned into a move to the next field. When enterMoves is off it falls
  // through to the ordinary key test.
  if (key == '\r' && enterMoves) {
    switch (box) {
      case TClaimDateBox::EventDate:
        return {false, TClaimField::DateFiled};
      case TClaimDateBox::DateFiled:
        return {false, TClaimField::AmountReceived};
      case TClaimDateBox::DateReceived:
        return {false,
                status == TClaimStatus::Open ? TClaimField::FiledButton : TClaimField::OpenButton};
    }
  }
  return {IsDateKeyAllowed(text, key), TClaimField::None};
}

TClaimCalendar ClaimCalendarClick(TClaimDateBox box, const ui::TControl& button,
                                  const std::string& text, TListEditorMode mode,
                                  TClaimStatus status, rtl::Currency amountReceived) {
  using F = TClaimField;
  const bool typing = mode == TListEditorMode::Add || mode == TListEditorMode::Edit;
  TClaimCalendar result;
  // While typing, a refund date needs a refund amount first. The calendar then stays shut and only
  // ErrorLine is set; in the viewing modes it opens regardless.
  if (box == TClaimDateBox::DateReceived && typing && amountReceived == rtl::Currency()) {
    Warn("Refund date invalid.");
    result.ErrorLine = " Refund date is invalid when refund amount is zero.";
    return result;
  }
  const bool open = status == TClaimStatus::Open;
  // Whether a date may be picked or only looked at: the refund date while the claim is open or
  // filed, the event date and date filed only while it is open.
  const bool offer =
      box == TClaimDateBox::DateReceived ? open || status == TClaimStatus::Filed : open;
  const TCalendarPlace place = CalendarPlaceBelow(button);
  const TCalendarPick pick = PickDateFromCalendar(text, place.Left, place.Top, offer);
  result.Opened = true;
  // The text is handed back even when the pick was not accepted; the caller must go by Write
  // before putting it in the box.
  result.Text = pick.Text;
  if (offer) {
    // On a cancelled pick, or in a viewing mode, Write and Focus keep their defaults. An accepted
    // one returns the focus to the box the date belongs to.
    if (pick.Accepted && typing) {
      result.Write = true;
      result.Focus = box == TClaimDateBox::EventDate   ? F::EventDate
                     : box == TClaimDateBox::DateFiled ? F::DateFiled
                                                       : F::DateReceived;
    }
    return result;
  }
  // Reached when the calendar was only for looking. The focus moves on to something usable: for a
  // filed claim from either earlier date to the amount received, for a paid or closed one to OK.
  const bool filedNow = status == TClaimStatus::Filed;
  switch (box) {
    case TClaimDateBox::EventDate:
      result.Focus = open ? F::DateFiled : filedNow ? F::AmountReceived : F::Okay;
      break;
    case TClaimDateBox::DateFiled:
      result.Focus = open || filedNow ? F::AmountReceived : F::Okay;
      break;
    case TClaimDateBox::DateReceived:
      result.Focus = F::Okay;
      break;
  }
  return result;
}

}  // namespace app
