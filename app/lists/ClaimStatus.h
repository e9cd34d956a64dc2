// The statuses of a claim as its editor offers and shows them: which
// status changes each stored status allows (and whether the claim may be
// deleted), the fields each state leaves open, and the item editor's lock
// on a filing or a payment.
//
//   stored         Open  Filed  Paid  Closed  Delete
//   "1" open        -     yes   yes    yes     yes
//   "2" filed      yes     -    yes     -       -
//   "3" paid       yes     -     -     yes      -
//   "4", "5"        -      -     -      -       -
//
// Threads: the GUI thread only.
#pragma once

#include <string_view>

#include "app/datamodel/Codes.h"
#include "app/lists/ClaimChecks.h"

namespace app {

struct TClaimButtons {
  bool Open = false, Filed = false, Paid = false, Closed = false, Delete = false;
};
// The buttons of a stored status in mode E (all off in the other modes and
// while a change waits).
TClaimButtons ClaimStatusButtons(TClaimStatus stored);

// The fields a state leaves open: the name (open only), the number,
// description, event date and date filed, the amount and date received,
// and the three calendar buttons (hidden only while a change waits).
struct TClaimFieldStates {
  bool Name = false;
  bool Details = false;   // number, description, event date, date filed
  bool Received = false;  // amount received, date received
  bool CalendarsShown = true;
  bool EventCalendar = false, FiledCalendar = false, ReceivedCalendar = false;
};
TClaimFieldStates ClaimFieldStates(TClaimStatus status, bool changeWaiting);

// The status word of a stored status ("   OPEN" ... "CLOSED", " *ERROR"
// for another code) and of a waiting change (the word of the status it
// leads to: "   OPEN", "   FILED", "   PAID", "CLOSED").
std::string_view ClaimStatusWord(char stored);
std::string_view PendingStatusWord(TClaimStatus target);

// Filing, or paying a claim still open, while the item editor (open, not
// viewing) holds the claim: its item names the claim (the new claim name;
// in edit mode also the old), or its insurance page shows it. True with
// the box shown and the refusal's line when it does.
bool ClaimLockedByItemEditor(TClaimStatus target, std::string_view loadedName,
                             TClaimRefusal& refusal);

}  // namespace app
