// The checks of a claim before the claim editor writes it, and the entry of
// its three dates (the event, the date filed, the date received). The
// editor hands its boxes over as a TClaimEntry and applies what comes back:
// the message line (in the error colours unless said otherwise) and the
// field to focus. Boxes are shown here.
//
// ValidateClaim, in this order (each failing step ends it):
//    1  mode A: the bookset's System row (else the serious error "0209"),
//       the claim count below the maximum
//    2  the name's rules (ClaimEditorTexts, CheckNameInOrder)
//    3  mode A: no claim of that name; mode E: the same, when the name was
//       changed (letter case counts)
//    4  a policy chosen
//    5  an event date, and a date
//    6  mode E: every item of the claim has a purchase or acquired date, and
//       none was bought or acquired after the event
//       (CheckEventDateAgainstItems)
//    7  a date filed or received that is given is a date
//    8  the event not after today
//    9  the policy's row (else the serious error "0027"), and the event
//       within its period, start and end included (an end of 0 admits none)
//   10  a date filed not after today, nor before the event
//   11  a date received not after today, nor before the date filed (without
//       one, before the event)
//   12  filed, paid or closing ("2", "3", "4"): a claim number, a date filed,
//       items on the claim and a claim amount above 0; paid or closing also
//       an amount received above 0 and a date received
//   13  accepted
// Dates are read in the user's order (DayFirstOption, "-" or "/"); today
// is the date part of now.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/datamodel/Codes.h"
#include "app/lists/ListEditor.h"
#include "platform/rtl/Currency.h"

namespace app {

// The controls of the claim editor a check points at.
enum class TClaimField : char {
  None,
  Name,            // edtClaim
  Policy,          // the policy drop-down
  EventDate,       // edtEventDate
  DateFiled,       // edtDateFiled
  DateReceived,    // edtRefundDate
  Number,          // edtNumber, the claim number
  AmountReceived,  // the amount received
  Okay,            // the OK button
  FiledButton,     // the status buttons Filed and Open
  OpenButton,
  ChangeButton,
};

// What the claim editor shows of the claim being checked.
struct TClaimEntry {
  TListEditorMode Mode = TListEditorMode::Add;
  std::string Name;        // edtClaim; ValidateClaim trims it
  std::string LoadedName;  // as loaded (mode E)
  std::string PolicyName;  // the policy chosen; empty for none
  std::string LoadedPolicyName;
  std::string EventDate, DateFiled, DateReceived;
  std::string ClaimNumber;
  // ClaimEditStatus: the status whose needs apply.
  TClaimStatus Status = TClaimStatus::Open;
  // The claim's row: SR0030, SR0040, SR0140, SR0285, SR0380.
  int32_t Number = 0;
  std::string UpperName;
  int32_t Items = 0;
  rtl::Currency ClaimAmount, AmountReceived;
};

// Why a check refused, for the editor's message line and focus.
struct TClaimRefusal {
  std::string Line;
  bool Error = true;
  TClaimField Focus = TClaimField::None;
};

// The claim editor's texts of the family (its name rules among them).
const TListEditorTexts& ClaimEditorTexts();

// The checks above; false with the refusal when the claim may not be
// written.
bool ValidateClaim(TClaimEntry& entry, TClaimRefusal& refusal);

// Before an addition: the bookset's System row and the claim count.
bool CheckClaimMaximum(TClaimRefusal& refusal);

// Mode E: an item of the claim with neither a purchase nor an acquired
// date, or bought or acquired after the event (true, reported: the box and
// the line name the item, the focus goes to the event date). Serious
// errors: "0223" an item the claim's link names is missing, "0226" the
// items found differ from the claim's count.
bool CheckEventDateAgainstItems(const TClaimEntry& entry, TClaimRefusal& refusal);

// ---- The three date boxes.

enum class TClaimDateBox : char { EventDate, DateFiled, DateReceived };

// A key in a date box (the editor clears its message line first while no
// status change waits): Backspace passes; with Enter moving the focus,
// Enter moves it to `MoveTo` and is dropped; any other key passes by the
// date rule (IsDateKeyAllowed).
struct TClaimDateKey {
  bool Pass = false;
  TClaimField MoveTo = TClaimField::None;
};
TClaimDateKey ClaimDateKey(TClaimDateBox box, std::string_view text, char key, bool enterMoves,
                           TClaimStatus status);

// A calendar button beside a box (the editor clears its message line
// first). The date received's is refused in modes A and E while the amount
// received is 0. The calendar shows below the button (CalendarPlaceBelow)
// and offers Accept for the event and filed dates on an open claim, for the
// date received on an open or filed claim. Accepted in mode A or E, the box
// takes the date and the focus; without Accept the focus moves on.
struct TClaimCalendar {
  bool Opened = false;
  bool Write = false;  // the box takes Text
  std::string Text;
  TClaimField Focus = TClaimField::None;
  std::string ErrorLine;  // a refused calendar's line
};
TClaimCalendar ClaimCalendarClick(TClaimDateBox box, const ui::TControl& button,
                                  const std::string& text, TListEditorMode mode,
                                  TClaimStatus status, rtl::Currency amountReceived);

}  // namespace app
