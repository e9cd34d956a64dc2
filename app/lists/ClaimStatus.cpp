/*
 * Turns a claim's status into what its editor allows and shows: buttons, open fields and status
 * words. These are plain functions of their arguments and touch no shared state.
 * ClaimLockedByItemEditor differs: it reads the item editor's shared state (ItemEditorShown,
 * CurrentItem), shows a box and fills a refusal when that editor holds the claim.
 */
#include "app/lists/ClaimStatus.h"

#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/Messages.h"
#include "app/items/EditorListSync.h"
#include "app/main/MainState.h"
#include "platform/rtl/Cp1252.h"

namespace app {

// The values are given by position, in the order Open, Filed, Paid, Closed, Delete, so reordering
// the struct's members would silently change the rules. A filed claim's {true, false, true, false,
// false} allows reopening and paying only.
TClaimButtons ClaimStatusButtons(TClaimStatus stored) {
  switch (stored) {
    case TClaimStatus::Open:
      return {false, true, true, true, true};
    case TClaimStatus::Filed:
      return {true, false, true, false, false};
    case TClaimStatus::Paid:
      return {true, false, false, true, false};
    default:
      return {};
  }
}

// Starts from a state with every field shut and opens what the status permits. A waiting change
// returns before the status is looked at, so the fields stay shut and the calendars are hidden,
// even for an open claim.
TClaimFieldStates ClaimFieldStates(TClaimStatus status, bool changeWaiting) {
  TClaimFieldStates s;
  if (changeWaiting) {
    s.CalendarsShown = false;
    return s;
  }
  switch (status) {
    case TClaimStatus::Open:
      s.Name = s.Details = s.Received = true;
      s.EventCalendar = s.FiledCalendar = s.ReceivedCalendar = true;
      break;
    case TClaimStatus::Filed:
      s.Received = s.ReceivedCalendar = true;
      break;
    // Paid, closing and closed claims open nothing, but their calendar buttons stay visible.
    default:
      break;
  }
  return s;
}

// The leading spaces belong to the words, so comparing a result with a bare word such as "OPEN"
// fails.
std::string_view ClaimStatusWord(char stored) {
  switch (stored) {
    case '1':
      return "   OPEN";
    case '2':
      return "   FILED";
    case '3':
      return "   PAID";
    case '4':
      return " CLOSING";
    case '5':
      return "CLOSED";
    default:
      return " *ERROR";
  }
}

// Borrows the stored status words, so both displays read alike. Closing takes the default branch
// and gives "CLOSED", where ClaimStatusWord('4') gives " CLOSING".
std::string_view PendingStatusWord(TClaimStatus target) {
  // The whole word of the status the claim takes when it is saved (a
  // closing ends closed).
  switch (target) {
    case TClaimStatus::Open:
      return ClaimStatusWord('1');
    case TClaimStatus::Filed:
      return ClaimStatusWord('2');
    case TClaimStatus::Paid:
      return ClaimStatusWord('3');
    default:
      return ClaimStatusWord('5');
  }
}

// Any target but Filed gets the texts for a payment, so this fits only requests to file or to pay.
// The refusal is left untouched when the answer is false.
bool ClaimLockedByItemEditor(TClaimStatus target, std::string_view loadedName,
                             TClaimRefusal& refusal) {
  if (!ItemEditorShown.ItemEditorOpen || ItemEditorShown.ItemEditorMode == TEditorMode::View)
    return false;
  const bool adding = ItemEditorShown.ItemEditorMode == TEditorMode::Add;
  // An item being moved from one claim to another holds both until it is saved: the new claim by
  // New, the former by Old. An item being added has no former claim, so Old is not compared then.
  const bool holds = rtl::AnsiSameUpperCase(CurrentItem.ClaimName.New, loadedName) ||
                     (!adding && rtl::AnsiSameUpperCase(CurrentItem.ClaimName.Old, loadedName)) ||
                     EditorShowsClaim(loadedName);
  if (!holds) return false;
  const bool filing = target == TClaimStatus::Filed;
  if (adding && filing) {
    Warn("Claim is locked by the Item Detail window.",
         "Please close the Item Detail window first.");
    refusal = {" Claim cannot be FILED. Item in 'Item Detail Window has the claim locked.", true,
               TClaimField::None};
  } else if (adding) {
    Warn("Claim cannot be changed to PAID! Item on claim is locked by the ITEM DETAIL window.");
    refusal = {" Claim cannot be PAID. Claim locked by the Item Detail window.", true,
               TClaimField::None};
  } else if (filing) {
    Warn("Claim cannot be set to a FILED status.", "Claim locked by the ITEM DETAIL window.");
    refusal = {" Claim cannot be FILED. Item Detail window has the claim locked.", true,
               TClaimField::None};
  } else {
    Warn("Claim cannot be set s PAID. Claim locked by ITEM DETAIL window.");
    refusal = {" Claim cannot set to PAID. The claim is locked by the ITEM DETAIL Window.", true,
               TClaimField::None};
  }
  return true;
}

}  // namespace app
